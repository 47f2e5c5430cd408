// Token names and the text dump of a parser's tables.
#include <windows.h>

#include <stdarg.h>
#include <stdio.h>

#include <string>

#include "parser/gr_parser.h"

namespace {

// Indexed by section number, so the order must match the GR_SEC constants: gr_dump_tables uses one
// index for the name, the header slots and the data.
const char* const k_section_names[GR_SECTION_COUNT] = {
    "funmap", "yyexca", "yyact", "yypact", "yypgo", "yyr1", "yyr2", "yychk", "yydef", "toklist", "toktext",
};

void append_format(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

// One call adds at most 127 characters. vsnprintf returns the full length even when it cuts the
// text, so a result of 200 must be reduced to 127 before appending; a negative result adds
// nothing.
void append_format(std::string& out, const char* format, ...) {
  char line[128];
  va_list args;
  va_start(args, format);
  const int n = vsnprintf(line, sizeof(line), format, args);
  va_end(args);
  if (n > 0) out.append(line, static_cast<size_t>(n) < sizeof(line) ? static_cast<size_t>(n) : sizeof(line) - 1);
}

// The default case serves the token text, the one section not named above it.
const void* section_data(const gr_tables* t, int section) {
  switch (section) {
    case GR_SEC_FUNMAP:
      return t->funmap;
    case GR_SEC_YYEXCA:
      return t->yyexca;
    case GR_SEC_YYACT:
      return t->yyact;
    case GR_SEC_YYPACT:
      return t->yypact;
    case GR_SEC_YYPGO:
      return t->yypgo;
    case GR_SEC_YYR1:
      return t->yyr1;
    case GR_SEC_YYR2:
      return t->yyr2;
    case GR_SEC_YYCHK:
      return t->yychk;
    case GR_SEC_YYDEF:
      return t->yydef;
    case GR_SEC_TOKLIST:
      return t->toklist;
    default:
      return t->toktext;
  }
}

}  // namespace

const char* gr_token_name(const cm_parser* parser, int token) {
  if (parser == nullptr || parser->tables == nullptr) return "";
  // Token numbers start at GR_FIRST_TOKEN, so that token has index 0. Literal characters and the
  // end token 0 fall outside the list and give an empty name.
  const int index = token - GR_FIRST_TOKEN;
  if (index < 0 || index >= gr_token_count(parser)) return "";
  return parser->tables->toktext + parser->tables->toklist[index];
}

// The whole text is built in memory first and then written, so a return of 0 after a failed write
// can leave part of it in the file.
int gr_dump_tables(const cm_parser* parser, void* file) {
  if (parser == nullptr || parser->tables == nullptr || file == nullptr || file == INVALID_HANDLE_VALUE) return 0;
  const gr_tables* t = parser->tables;
  std::string out;
  append_format(out, "yynprod     = %d\r\n", static_cast<int>(t->header[0]));
  append_format(out, "yylast      = %d\r\n", static_cast<int>(t->header[1]));
  // Header slots 0 and 1 hold the two counts; after them each section has a pair, its offset at 2
  // + 2s and its length in bytes at 3 + 2s.
  for (int s = 0; s < GR_SECTION_COUNT; ++s)
    append_format(out, "%-7s loc = %10ld, len = %10ld\r\n", k_section_names[s], static_cast<long>(t->header[2 + 2 * s]),
                  static_cast<long>(t->header[3 + 2 * s]));
  // The token text is left out of this loop because it holds characters and not 16-bit values; it
  // is printed as names further down.
  for (int s = 0; s < GR_SEC_TOKTEXT; ++s) {
    append_format(out, "\r\n%s:\r\n", k_section_names[s]);
    const auto* values = static_cast<const int16_t*>(section_data(t, s));
    const int count = t->header[3 + 2 * s] / 2;
    for (int i = 0; i < count; ++i) {
      append_format(out, "%6d ", static_cast<int>(values[i]));
      if (i % 10 == 9) out += "\r\n";
    }
  }
  append_format(out, "\r\n%s\r\n", "toknames:");
  const int tokens = gr_token_count(parser);
  for (int i = 0; i < tokens; ++i) {
    // The precision cuts long names to 15 characters so that the four columns stay aligned.
    append_format(out, "%-15.15s ", t->toktext + t->toklist[i]);
    if (i % 4 == 3) out += "\r\n";
  }
  size_t done = 0;
  while (done < out.size()) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(out.size() - done > 65536 ? 65536 : out.size() - done);
    // WriteFile may take less than it was offered, so the loop goes on from what was written. A
    // successful write of zero bytes counts as a failure, since the loop would otherwise never
    // end.
    if (!WriteFile(static_cast<HANDLE>(file), out.data() + done, chunk, &written, nullptr) || written == 0) return 0;
    done += written;
  }
  return 1;
}
