// The conditional-compilation preprocessor: a script's text is copied with the lines of
// false branches and the directive lines left out, every line end kept so that line
// numbers stay. Directives ("#if [not] defined NAME then", "#elseif ...", "#else",
// "#end if") start a line or follow a semicolon; a token reader of its own hands them to
// the preprocessor grammar (resource 2002), whose actions keep the open conditions.
#include <cwchar>
#include <cwctype>
#include <string>
#include <string_view>
#include <vector>

#include "context/cm_context.h"
#include "context/cm_hooks.h"
#include "context/cm_module.h"
#include "kxcommon/kc_list.h"
#include "kxruntime/rt_group.h"
#include "kxruntime/rt_session.h"
#include "messages/cm_errors.h"
#include "parser/gr_parser.h"
#include "parser/gr_trace.h"

namespace {

constexpr int kPreprocessorGrammar = 2002;
constexpr int kTraceTokens = 76;
constexpr int kMaxToken = 299;

enum Token {
  kOr = 258,
  kAnd,
  kNot,
  kTrue,
  kFalse,
  kCr,
  kDefine,
  kUndefine,
  kIf,
  kElse,
  kElseIf,
  kEnd,
  kComment,
  kIdentifier,
  kMisc,
  kThen,
  kDefined
};

enum Message { kMsgBadIf = 817, kMsgBadElseIf = 818, kMsgEndIfExpected = 819, kMsgUnexpected = 820, kMsgSyntax = 821 };

struct Condition {
  bool taken = false;
  bool active = false;
};

struct Preprocessor {
  cm_context* context = nullptr;
  cm_parser* parser = nullptr;
  RtClassGroup* group = nullptr;
  // The run: the text, the read position, the output and the open conditions.
  const wchar_t* text = nullptr;
  size_t at = 0;
  std::wstring output;
  std::vector<Condition> conditions;
  bool directive = false;
  bool lineStart = true;
  int line = 1;
  int tokenLine = 1;  // the line of the last token handed to the grammar
  bool notFlag = false;
  int errorId = 0;
  int errorLine = 0;        // the line the error action met its directive on
  bool tokenGiven = false;  // the grammar wants one line at least: a text without tokens gets one
};

// The run in progress (the token function of the parser takes no argument).
Preprocessor* g_run = nullptr;

bool Copying(const Preprocessor& p) { return p.conditions.empty() || p.conditions.back().active; }
void Copy(Preprocessor& p, const wchar_t* from, size_t count) {
  if (Copying(p)) p.output.append(from, count);
}

wchar_t Peek(const Preprocessor& p, size_t ahead = 0) {
  for (size_t i = 0; i <= ahead; ++i)
    if (!p.text[p.at + i]) return 0;
  return p.text[p.at + ahead];
}

// ASCII characters are told apart here; the C runtime's locale-aware look-up is asked only
// about the others.
bool IdentifierStart(wchar_t c) {
  if (c < 0x80)
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || c == L'_' || c == L'#' || c == L'$' || c == L'%';
  return std::iswalpha(c);
}
bool IdentifierPart(wchar_t c) {
  if (c < 0x80) return IdentifierStart(c) || (c >= L'0' && c <= L'9') || c == L'-';
  return std::iswalpha(c) || std::iswdigit(c);
}

// A line end at the position (CR LF, CR or LF): its length, 0 for none.
size_t LineEnd(const Preprocessor& p) {
  if (Peek(p) == L'\r') return Peek(p, 1) == L'\n' ? 2 : 1;
  return Peek(p) == L'\n' ? 1 : 0;
}

// Takes a line end: always copied and counted.
void TakeLineEnd(Preprocessor& p, size_t length) {
  p.output.append(p.text + p.at, length);
  p.at += length;
  ++p.line;
  p.lineStart = true;
}

void Trace(const cm_context* context, const wchar_t* format, const wchar_t* text = L"") {
  if (cm_tracing(context) && KcTraceCategoryEnabled(kTraceTokens)) KcTracePrint(kTraceTokens, format, text);
}

// A quoted string in copy mode: "~" escapes, "&" before line ends joins lines.
void CopyString(Preprocessor& p) {
  const wchar_t quote = Peek(p);
  Copy(p, p.text + p.at, 1);
  ++p.at;
  while (wchar_t c = Peek(p)) {
    if (c == L'~' && Peek(p, 1)) {
      Copy(p, p.text + p.at, 2);
      p.at += 2;
    } else if (c == L'&' && (Peek(p, 1) == L'\r' || Peek(p, 1) == L'\n')) {
      Copy(p, p.text + p.at, 1);
      ++p.at;
      while (size_t n = LineEnd(p)) TakeLineEnd(p, n);
    } else if (LineEnd(p)) {
      return;  // an unterminated string ends at its line end
    } else {
      Copy(p, p.text + p.at, 1);
      ++p.at;
      if (c == quote) return;
    }
  }
}

// A block comment in copy mode, nested comments counted; its line ends always kept.
void CopyComment(Preprocessor& p) {
  int depth = 0;
  while (Peek(p)) {
    if (Peek(p) == L'/' && Peek(p, 1) == L'*') {
      ++depth;
      Copy(p, p.text + p.at, 2);
      p.at += 2;
    } else if (Peek(p) == L'*' && Peek(p, 1) == L'/') {
      Copy(p, p.text + p.at, 2);
      p.at += 2;
      if (--depth == 0) return;
    } else if (size_t n = LineEnd(p)) {
      TakeLineEnd(p, n);
    } else {
      Copy(p, p.text + p.at, 1);
      ++p.at;
    }
  }
}

// Whether `word` is the lower-case ASCII `keyword` in any letter case; the letters fold as
// _wcsicmp folds them, ASCII ones directly and any other through the C runtime.
bool WordIs(std::wstring_view word, const wchar_t* keyword) {
  for (wchar_t c : word) {
    const wchar_t k = *keyword++;
    if (!k) return false;
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c + (L'a' - L'A'));
    else if (c >= 0x80) c = static_cast<wchar_t>(std::towlower(c));
    if (c != k) return false;
  }
  return !*keyword;
}

int Scan(Preprocessor& p);

// The next token for the grammar; 0 at the end of the text, -1 for a token too long.
int NextToken() {
  Preprocessor& p = *g_run;
  const int line = p.line;
  const int token = Scan(p);
  // A line end belongs to the line it ends.
  p.tokenLine = token == kCr ? line : p.line;
  if (token == 0 && !p.tokenGiven) {
    p.tokenGiven = true;
    return kMisc;
  }
  p.tokenGiven = true;
  return token;
}

int Scan(Preprocessor& p) {
  for (;;) {
    const wchar_t c = Peek(p);
    if (!c) return 0;
    if (size_t n = LineEnd(p)) {
      TakeLineEnd(p, n);
      if (p.directive) {
        p.directive = false;
        Trace(p.context, L"Token = CR\n");
        return kCr;
      }
      continue;
    }
    if (c == L' ' || c == L'\t' || c == L'\f') {
      if (!p.directive) Copy(p, p.text + p.at, 1);
      ++p.at;
      continue;
    }
    const bool atLineStart = p.lineStart;
    p.lineStart = false;
    if (c == L';') {
      if (!p.directive) Copy(p, p.text + p.at, 1);
      ++p.at;
      p.lineStart = true;
      if (p.directive) {
        p.directive = false;
        Trace(p.context, L"Token = CR\n");
        return kCr;
      }
      continue;
    }
    if (c == L'/' && Peek(p, 1) == L'/') {
      const size_t start = p.at;
      while (Peek(p) && !LineEnd(p)) ++p.at;
      if (p.directive) return kComment;
      Copy(p, p.text + start, p.at - start);
      continue;
    }
    if (c == L'/' && Peek(p, 1) == L'*') {
      if (p.directive) {
        p.at += 2;
        return kMisc;
      }
      CopyComment(p);
      continue;
    }
    if (c == L'"' || c == L'\'') {
      if (p.directive) {
        ++p.at;
        return kMisc;
      }
      CopyString(p);
      continue;
    }
    if (IdentifierStart(c)) {
      const size_t start = p.at;
      while (IdentifierPart(Peek(p))) ++p.at;
      // A directive's word longer than a token may be ends the text; in copy mode every
      // word is copied whatever its length, so no script text is lost.
      if (p.directive && p.at - start > kMaxToken) return -1;
      const std::wstring_view word(p.text + start, p.at - start);
      if (!p.directive) {
        // Only a word at a line's start can open a directive, and each begins with "#".
        const bool candidate = atLineStart && word[0] == L'#';
        const int directive = !candidate                 ? 0
                              : WordIs(word, L"#if")     ? kIf
                              : WordIs(word, L"#else")   ? kElse
                              : WordIs(word, L"#elseif") ? kElseIf
                              : WordIs(word, L"#end")    ? kEnd
                                                         : 0;
        if (directive) {
          p.directive = true;
          Trace(p.context, directive == kIf     ? L"Token = IF\n"
                           : directive == kElse ? L"Token = ELSE\n"
                           : directive == kEnd  ? L"Token = END\n"
                                                : L"Token = ELSEIF\n");
          return directive;
        }
        Copy(p, p.text + start, p.at - start);
        continue;
      }
      if (WordIs(word, L"then")) return kThen;
      if (WordIs(word, L"defined")) return kDefined;
      if (WordIs(word, L"if")) return kIf;
      struct Reserved {
        const wchar_t* text;
        int token;
      };
      static const Reserved reserved[] = {
          {L"and", kAnd}, {L"false", kFalse}, {L"not", kNot}, {L"or", kOr}, {L"true", kTrue}};
      for (const Reserved& r : reserved)
        if (WordIs(word, r.text)) {
          Trace(p.context, L"Reserved Token = %s\n", r.text);
          return r.token;
        }
      if (word[0] == L'#') return kMisc;
      std::wstring lower(word);
      for (wchar_t& ch : lower) ch = static_cast<wchar_t>(std::towlower(ch));
      Trace(p.context, L"Token = IDENT = \"%s\"\n", lower.c_str());
      if (lower == L"debug") p.context->uses_debug_symbol = 1;
      wchar_t* value = gr_strdup(p.parser, lower.c_str(), nullptr);
      if (!value || !gr_set_lex_string(p.parser, value)) return -1;
      return kIdentifier;
    }
    // Any other character.
    Copy(p, p.text + p.at, 1);
    ++p.at;
    if (p.directive) Trace(p.context, L"Misc Character Ignored \"%s\"\n", std::wstring(1, c).c_str());
    return kMisc;
  }
}

// The name the test after DEFINED names, taken from the parser's queue.
std::wstring TakeName(Preprocessor& p) {
  wchar_t* text = gr_get_lex_string(p.parser);
  std::wstring name = text ? text : L"";
  gr_free(p.parser, text);
  return name;
}

bool Defined(Preprocessor& p, const std::wstring& name) {
  auto list = static_cast<KCLIST>(p.group ? RtGroupSymbols(p.context->session, p.group) : nullptr);
  if (!list) return false;
  for (void* item = KcListFirst(list); item; item = KcListNext(list))
    if (name == static_cast<const wchar_t*>(item)) return true;
  return false;
}

void Test(Preprocessor& p, Condition& condition, const std::wstring& name) {
  bool result = Defined(p, name);
  if (p.notFlag) result = !result;
  p.notFlag = false;
  condition.active = result;
  if (result) condition.taken = true;
}

// An error action: the first message stays, with the line of its directive.
int Fail(Preprocessor& p, int message) {
  if (!p.errorId) {
    p.errorId = message;
    p.errorLine = p.tokenLine;
  }
  return 0;
}

int Action(void* owner, int action) {
  Preprocessor& p = *static_cast<Preprocessor*>(owner);
  try {
    switch (action) {
      case 0:    // define: a script cannot reach it, the reader makes no DEFINE
      case 1: {  // undefine
        const std::wstring name = TakeName(p);
        auto list = static_cast<KCLIST>(p.group ? RtGroupSymbols(p.context->session, p.group) : nullptr);
        if (!list) return 1;
        if (action == 0) {
          wchar_t* copy =
              KcPoolStrDup(RtSessionPool(p.context->session), name.c_str(), RtSessionSubPool(p.context->session));
          if (copy && !KcListAppend(list, copy)) KcPoolFree(RtSessionPool(p.context->session), copy);
        } else {
          for (void* item = KcListFirst(list); item; item = KcListNext(list))
            if (name == static_cast<const wchar_t*>(item)) KcListRemoveCurrent(list);
        }
        return 1;
      }
      case 2:  // end if
        if (!p.conditions.empty()) p.conditions.pop_back();
        p.notFlag = false;
        return 1;
      case 3:
        return Fail(p, kMsgUnexpected);
      case 4: {  // if
        const std::wstring name = TakeName(p);
        const bool parentActive = Copying(p);
        p.conditions.emplace_back();
        if (parentActive) Test(p, p.conditions.back(), name);
        else p.notFlag = false;
        return 1;
      }
      case 5:
        return Fail(p, kMsgBadIf);
      case 6: {  // elseif
        const std::wstring name = TakeName(p);
        if (p.conditions.empty()) return 1;
        const bool parentActive = p.conditions.size() == 1 || p.conditions[p.conditions.size() - 2].active;
        Condition& condition = p.conditions.back();
        if (condition.taken || !parentActive) {
          p.notFlag = false;
          condition.active = false;
        } else {
          Test(p, condition, name);
        }
        return 1;
      }
      case 7:
        return Fail(p, kMsgBadElseIf);
      case 8: {  // else
        if (p.conditions.empty()) return 1;
        const bool parentActive = p.conditions.size() == 1 || p.conditions[p.conditions.size() - 2].active;
        p.conditions.back().active = !p.conditions.back().taken && parentActive;
        return 1;
      }
      case 9:
        p.notFlag = true;
        return 1;
      default:
        return 1;
    }
  } catch (...) {
    return 0;
  }
}

void NoReport(void*) {}

}  // namespace

void* cm_preproc_create(cm_context* context) {
  uint32_t size = 0;
  const void* grammar = cm_load_grammar(kPreprocessorGrammar, &size);
  cm_parser* parser = gr_init_parser(grammar, size, context->trace, context->pool);
  cm_release_grammar(grammar);
  if (!parser || !parser->tables) {
    if (parser) gr_free_parser(parser);
    return nullptr;
  }
  auto* p = new (std::nothrow) Preprocessor;
  if (!p) {
    gr_free_parser(parser);
    return nullptr;
  }
  p->context = context;
  p->parser = parser;
  return p;
}

void cm_preproc_destroy(cm_context*, void* preprocessor) {
  auto* p = static_cast<Preprocessor*>(preprocessor);
  if (!p) return;
  gr_free_parser(p->parser);
  delete p;
}

bool cm_preproc_passes_through(const cm_context* context, const wchar_t* text) {
  const auto* p = static_cast<const Preprocessor*>(context->preprocessor);
  if (!p) return true;
  // Every directive begins with "#": a text without one is copied whole and its run
  // accepts it. A traced run goes through the grammar, so that its lines are written.
  return !std::wcschr(text, L'#') && !cm_tracing(context) && !gr_trace_on(p->parser);
}

int cm_preproc_run(cm_context* context, RtClassGroup* group, const wchar_t* text, std::wstring& output) {
  auto* p = static_cast<Preprocessor*>(context->preprocessor);
  if (!p) {
    output = text;
    return 1;
  }
  p->group = group;
  p->text = text;
  p->at = 0;
  p->output.clear();
  p->output.reserve(std::wcslen(text));
  p->conditions.clear();
  p->directive = false;
  p->lineStart = true;
  p->line = 1;
  p->notFlag = false;
  p->errorId = 0;
  p->errorLine = 0;
  p->tokenLine = 1;
  p->tokenGiven = false;
  Preprocessor* outer = g_run;
  g_run = p;
  gr_reset(p->parser);
  const int status = gr_parse_basic(p->parser, p, NextToken, Action, NoReport);
  g_run = outer;
  int result = 1;
  if (status != GR_SUCCESS) {
    _cm_compiler_error_ln(context, p->errorId ? p->errorLine : p->line, p->errorId ? p->errorId : kMsgSyntax);
    result = 0;
  } else if (!p->conditions.empty()) {
    _cm_compiler_error_ln(context, p->line, kMsgEndIfExpected);
    result = 0;
  }
  p->conditions.clear();
  p->errorId = 0;
  if (result == 1) output.swap(p->output);
  p->output.clear();
  return result;
}
