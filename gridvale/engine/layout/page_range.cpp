// The page-range reader of the print settings.
#include "layout/page_range.h"

#include <errno.h>
#include <wchar.h>

#include "kxcommon/kc_lex.h"

namespace {

class Scanner {
 public:
  Scanner(KCPOOL pool, const wchar_t* text) : pool_(pool), lex_(KcLexOpen(pool, 0, text)) {}
  ~Scanner() {
    if (lex_) KcLexClose(lex_);
  }
  Scanner(const Scanner&) = delete;
  Scanner& operator=(const Scanner&) = delete;
  bool ok() const { return lex_ != nullptr; }
  bool AtEnd() { return KcLexNextKind(lex_) == KC_LEX_END; }

  // A page number: 1 with the value, 0 (nothing consumed) when no integer follows or
  // it does not fit 32 bits.
  int TakeNumber(int32_t* value) {
    KcLexToken* token = KcLexTakeValue(lex_, KC_LEX_INTEGER);
    if (!token) return 0;
    errno = 0;
    wchar_t* end = nullptr;
    const long long number = wcstoll(token->text, &end, 10);
    const bool fits = errno == 0 && end && *end == 0 && number <= INT32_MAX;
    KcLexRelease(pool_, token);
    if (!fits) return 0;
    *value = static_cast<int32_t>(number);
    return 1;
  }

  // 1 when the next token is the punctuation character (it is consumed), else 0 with
  // the token given back.
  int TakeSeparator(wchar_t character) {
    KcLexToken* token = KcLexTakeValue(lex_, KC_LEX_PUNCT);
    if (!token) return 0;
    if (token->text[0] == character && token->text[1] == 0) {
      KcLexRelease(pool_, token);
      return 1;
    }
    if (!KcLexPushBack(lex_, token, 1)) KcLexRelease(pool_, token);
    return 0;
  }

 private:
  KCPOOL pool_;
  KCLEX lex_;
};

}  // namespace

int gvParsePageRange(KCPOOL pool, const wchar_t* text, std::vector<GVPageSpan>* spans) {
  if (!text || !*text) return 1;
  Scanner scanner(pool, text);
  if (!scanner.ok()) return 0;
  while (!scanner.AtEnd()) {
    GVPageSpan span{};
    if (!scanner.TakeNumber(&span.first)) return 0;
    span.last = span.first;
    if (scanner.TakeSeparator(L',')) {
      spans->push_back(span);
      continue;
    }
    if (scanner.TakeSeparator(L'-')) {
      if (!scanner.TakeNumber(&span.last)) return 0;
      spans->push_back(span);
      if (!scanner.TakeSeparator(L',') && !scanner.AtEnd()) return 0;
      continue;
    }
    // A single page directly followed by the next number starts the next entry.
    spans->push_back(span);
  }
  return 1;
}

int gvPageInSpans(const GVPageSpan* spans, int32_t count, int32_t page) {
  for (int32_t i = 0; i < count; ++i)
    if (spans[i].first <= page && page <= spans[i].last) return 1;
  return 0;
}
