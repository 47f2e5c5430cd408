// Escaping texts for the report source syntax.
#include "graph/source_escape.h"

int bgrEscapeQuotes(const wchar_t* source, wchar_t* output, int32_t size) {
  if (!source || !output) return -1;
  if (size <= 0) return -2;
  int32_t at = 0;
  const int32_t room = size - 1;
  for (; *source; ++source) {
    const bool escaped = *source == L'"' || *source == L'~';
    // With size 4 the text a"" has room for 3 units: a, then ~" fill it; the second quote needs 2
    // more, so the copy ends there with -3.
    if (at + (escaped ? 2 : 1) > room) {
      output[at] = 0;
      return escaped ? -3 : 0;
    }
    if (escaped) output[at++] = L'~';
    output[at++] = *source;
  }
  output[at] = 0;
  return 0;
}
