// Expression checks of the painter.
#include "layout/expression_check.h"

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <cwctype>
#include <new>
#include <string>
#include <vector>

#include "layout/painter_utils.h"
#include "layout/table_section.h"

namespace {

// A null pointer counts as blank, as do empty text and text of white space only.
bool Blank(const wchar_t* text) {
  if (!text) return true;
  for (; *text; ++text)
    if (!iswspace(*text)) return false;
  return true;
}

std::wstring Trimmed(const std::wstring& text) {
  size_t from = 0, to = text.size();
  while (from < to && iswspace(text[from])) ++from;
  while (to > from && iswspace(text[to - 1])) --to;
  return text.substr(from, to - from);
}

// The first character must be a letter, so "a_1$" passes while "_a", "1a" and the empty name fail.
bool IsNameToken(const std::wstring& name) {
  if (name.empty() || !iswalpha(name[0])) return false;
  for (wchar_t c : name)
    if (!iswalnum(c) && c != L'_' && c != L'$') return false;
  return true;
}

// Splits at the bars outside quotes.
std::vector<std::wstring> Entries(const wchar_t* text) {
  // The list starts with one empty entry, so empty text yields one entry rather than none, and a
  // trailing bar adds an empty last one. The quotes stay in the entries: a='x|y'|b="z" gives
  // a='x|y' and b="z". A quote left open takes in every later bar.
  std::vector<std::wstring> entries(1);
  wchar_t quote = 0;
  for (const wchar_t* p = text; *p; ++p) {
    if (quote) {
      if (*p == quote) quote = 0;
    } else if (*p == L'\'' || *p == L'"') {
      quote = *p;
    } else if (*p == L'|') {
      entries.emplace_back();
      continue;
    }
    entries.back() += *p;
  }
  return entries;
}

// The text is cut at 500 characters and then ended with a null, so a non-null buffer must hold at
// least 501 wide characters.
void Message(wchar_t* out, UINT id, const std::wstring& name) {
  if (!out) return;
  const std::wstring text = pgvFormatString(id, name.c_str()).substr(0, 500);
  wmemcpy(out, text.c_str(), text.size() + 1);
}

}  // namespace

// The caller owns the report returned and must end it with GveDestroyObject. A context without an
// IDE creates it with a null session.
GveObject* pgvNewCheckReport(GvPainterContext* context, const wchar_t* source) {
  if (!context || !source) return nullptr;
  GveObject* report = GveCreateFromSyntax(source, nullptr, context->ide ? context->ide->session : nullptr, 0);
  // The name tables come with the data side: without it the engine knows the columns and
  // the retrieval arguments but none of the report's named objects.
  if (report) GveInitData(report);
  return report;
}

namespace {

// A check record in the context's pool over `report` (destroyed when there is no room).
GvExpressionCheck* NewCheckOver(GvPainterContext* context, GveObject* report) {
  // Takes over the report in every case: it ends up in the record or is destroyed here, so callers
  // need no cleanup of their own when null comes back.
  if (!report) return nullptr;
  auto* check =
      static_cast<GvExpressionCheck*>(KcPoolAlloc(context->pool, sizeof(GvExpressionCheck), context->subPool));
  if (!check) {
    GveDestroyObject(report);
    return nullptr;
  }
  memset(check, 0, sizeof(GvExpressionCheck));
  check->pool = context->pool;
  check->report = report;
  return check;
}

}  // namespace

GvExpressionCheck* pgvNewExpressionCheck(GvPainterContext* context) {
  if (!context || !context->pool || !context->reportLoaded || !context->syntax) return nullptr;
  return NewCheckOver(context, pgvNewCheckReport(context, context->syntax));
}

// Works on a copy of the syntax with the given arguments put into its table section, so the
// context's own source is left as it was. An exception while copying or editing ends as null, like
// a refused argument list.
GvExpressionCheck* pgvNewExpressionCheckOver(GvPainterContext* context, const GvArgumentList* arguments) {
  if (!context || !context->pool || !context->reportLoaded || !context->syntax) return nullptr;
  std::wstring syntax;
  try {
    syntax = context->syntax;
    if (!pgvSetTableArguments(&syntax, arguments)) return nullptr;
  } catch (...) {
    return nullptr;
  }
  return NewCheckOver(context, pgvNewCheckReport(context, syntax.c_str()));
}

// For records from pgvNewExpressionCheck and pgvNewExpressionCheckOver, which live in the
// context's pool. One from pgvTakeExpressionCheck is heap memory and goes back through
// pgvGiveBackExpressionCheck instead.
void pgvFreeExpressionCheck(GvPainterContext* context, GvExpressionCheck* check) {
  if (!check) return;
  GveDestroyObject(check->report);
  if (context && context->pool) KcPoolFree(context->pool, check);
}

// One text's answer over a kept record's report.
struct GvKeptAnswer {
  std::wstring text;
  int valid;
  int isString;
  int isNumber;
  std::wstring error;  // the engine's message when not valid
};

// A kept check record, its report and the source and session it was made with, and the
// answers its report gave.
struct GvKeptCheck {
  GvExpressionCheck check;  // first: a taken record is its kept record
  // An own copy made with _wcsdup, so it can still be compared after the context's syntax has been
  // replaced.
  wchar_t* source;
  void* session;
  std::vector<GvKeptAnswer> answers;
};

namespace {

void* SessionOf(const GvPainterContext* context) { return context->ide ? context->ide->session : nullptr; }

// Compares the source by content, not by pointer: a reloaded but identical syntax keeps the record
// usable, while any edit or another session makes it stale.
bool MadeFromCurrentSource(const GvPainterContext* context, const GvKeptCheck* kept) {
  return context->reportLoaded && context->syntax && kept->source && kept->session == SessionOf(context) &&
         wcscmp(kept->source, context->syntax) == 0;
}

void DestroyKept(GvKeptCheck* kept) {
  if (!kept) return;
  GveDestroyObject(kept->check.report);
  free(kept->source);
  delete kept;
}

}  // namespace

// Lends out the kept record while it still matches the source, otherwise destroys it and builds a
// new one. The caller holds the record until it hands it to pgvGiveBackExpressionCheck.
GvExpressionCheck* pgvTakeExpressionCheck(GvPainterContext* context) {
  if (!context) return nullptr;
  GvKeptCheck* kept = context->keptCheck;
  // The slot is emptied first, so a second take before the give-back builds its own record instead
  // of sharing this one.
  context->keptCheck = nullptr;
  if (kept && MadeFromCurrentSource(context, kept)) return &kept->check;
  DestroyKept(kept);
  if (!context->pool || !context->reportLoaded || !context->syntax) return nullptr;
  kept = new (std::nothrow) GvKeptCheck{};
  if (!kept) return nullptr;
  kept->source = _wcsdup(context->syntax);
  kept->session = SessionOf(context);
  kept->check.pool = context->pool;
  kept->check.report = pgvNewCheckReport(context, kept->source);
  // A failed copy of the source also ends here, because pgvNewCheckReport returns null for a null
  // source.
  if (!kept->check.report) {
    DestroyKept(kept);
    return nullptr;
  }
  return &kept->check;
}

// Keeps the record for the next take only if the slot is empty and the source has not changed
// meanwhile; otherwise it is destroyed. The caller must not use it afterwards in either case.
void pgvGiveBackExpressionCheck(GvPainterContext* context, GvExpressionCheck* check) {
  if (!check) return;
  auto* kept = reinterpret_cast<GvKeptCheck*>(check);
  // The record only borrowed the caller's text, which may be gone by the next take.
  kept->check.text = nullptr;
  if (context && !context->keptCheck && MadeFromCurrentSource(context, kept)) context->keptCheck = kept;
  else DestroyKept(kept);
}

void pgvDropKeptExpressionCheck(GvPainterContext* context) {
  if (!context) return;
  DestroyKept(context->keptCheck);
  context->keptCheck = nullptr;
}

// Needs a record from pgvTakeExpressionCheck: the cast below reaches the answers stored behind the
// check, which a pool record does not have. Null text is checked as empty text.
int pgvCheckExpressionKinds(GvExpressionCheck* check, const wchar_t* text, int* isString, int* isNumber) {
  if (isString) *isString = 0;
  if (isNumber) *isNumber = 0;
  if (!check) return 0;
  if (!text) text = L"";
  auto* kept = reinterpret_cast<GvKeptCheck*>(check);
  for (const GvKeptAnswer& answer : kept->answers) {
    if (answer.text != text) continue;
    // A remembered failure puts its message back into the record, so the caller finds the same
    // error text as after a real check.
    if (!answer.valid) {
      const size_t length = std::min<size_t>(answer.error.size(), 255);
      wmemcpy(check->error, answer.error.c_str(), length);
      check->error[length] = L'\0';
    }
    if (isString) *isString = answer.isString;
    if (isNumber) *isNumber = answer.isNumber;
    return answer.valid;
  }
  int valid = 0, string = 0, number = 0;
  if (GveCheckExpression(check->report, text, GVE_EXPR_ANY, check->error, 256) == 1) {
    wchar_t ignored[2];
    valid = 1;
    // The kind checks write to a scratch buffer, leaving the record's error alone. String is asked
    // first and rules out number, so at most one of the two flags is set.
    string = GveCheckExpression(check->report, text, GVE_EXPR_STRING, ignored, 2) == 1;
    number = !string && GveCheckExpression(check->report, text, GVE_EXPR_NUMBER, ignored, 2) == 1;
  } else {
    check->error[255] = L'\0';
  }
  // A few texts are kept: the painter asks the same ones again while a report is open.
  try {
    // At 64 answers the whole list is emptied, which bounds both the memory and the linear search
    // above. If storing fails, the answer is still returned and is merely worked out again next
    // time.
    if (kept->answers.size() >= 64) kept->answers.clear();
    kept->answers.push_back({text, valid, string, number, valid ? std::wstring() : std::wstring(check->error)});
  } catch (...) {
  }
  if (isString) *isString = string;
  if (isNumber) *isNumber = number;
  return valid;
}

namespace {

// 1 valid (the type set), 0 invalid (the message kept), -1 no report.
int Check(GvExpressionCheck* check, const wchar_t* text, int kind) {
  // Only the pointer is stored, so the text must outlive the record's use of it.
  check->text = text;
  check->resultType = 0;
  const int valid = GveCheckExpression(check->report, text, kind, check->error, 256);
  if (valid != 1) return valid;
  wchar_t ignored[2];
  check->resultType =
      kind == GVE_EXPR_STRING || GveCheckExpression(check->report, text, GVE_EXPR_STRING, ignored, 2) == 1
          ? GV_EXPR_TYPE_STRING
          : GV_EXPR_TYPE_OTHER;
  return 1;
}

}  // namespace

// Blank text gives 0, a failed check or a missing report GV_EXPR_INVALID, and anything else the
// result type. Each call builds and destroys a whole report.
uint16_t pgvIsExpressionValid(GvPainterContext* context, const wchar_t* text) {
  if (Blank(text)) return 0;
  GvExpressionCheck* check = pgvNewExpressionCheck(context);
  if (!check) return GV_EXPR_INVALID;
  const uint16_t type = Check(check, text, GVE_EXPR_ANY) == 1 ? check->resultType : GV_EXPR_INVALID;
  pgvFreeExpressionCheck(context, check);
  return type;
}

// Returns -1 for blank text, 1 for valid and 0 otherwise. Mode 2 demands a boolean expression. The
// message box appears only after a failed check; a null record gives 0 silently.
int pgvCheckExpression(GvPainterContext* context, GvExpressionCheck* check, const wchar_t* text, HWND owner, int mode) {
  if (Blank(text)) return -1;
  if (!check) return 0;
  if (Check(check, text, mode == 2 ? GVE_EXPR_BOOLEAN : GVE_EXPR_ANY) == 1) return 1;
  if (!owner && context) owner = context->viewWindow;
  SyMessageBoxText(context ? context->ide : SyGetIdeContext(), owner,
                   context && context->painterName ? context->painterName : L"", check->error, MB_ICONSTOP);
  return 0;
}

// Expects entries such as a='x'|b="y" and stops at the first bad one, whose name goes into the
// message. Blank text is a good, empty list, but a trailing bar fails because its empty entry has
// no name.
int pgvCheckNameValueList(GvPainterContext* context, const wchar_t* text, wchar_t* message) {
  if (message) message[0] = L'\0';
  if (Blank(text)) return 1;
  GvExpressionCheck* check = pgvNewExpressionCheck(context);
  int good = 1;
  for (const std::wstring& entry : Entries(text)) {
    // The first equals sign splits the entry, so a='x=1' has the value 'x=1'. Without one, the
    // whole entry is the name and the empty value fails the quote test.
    const size_t equals = entry.find(L'=');
    const std::wstring name = Trimmed(entry.substr(0, equals));
    const std::wstring value = equals == std::wstring::npos ? L"" : Trimmed(entry.substr(equals + 1));
    // The length test keeps a lone quote character from matching itself as both opening and
    // closing quote.
    const bool quoted = value.size() >= 2 && (value[0] == L'\'' || value[0] == L'"') && value.back() == value[0];
    // A missing check record is tested here too, so the first entry is then reported as bad.
    if (!IsNameToken(name) || !quoted || !check) {
      Message(message, 3235, name);
      good = 0;
      break;
    }
    const std::wstring expression = value.substr(1, value.size() - 2);
    if (Check(check, expression.c_str(), GVE_EXPR_ANY) != 1) {
      Message(message, 3235, name);
      good = 0;
      break;
    }
    // The text between the quotes is itself an expression and must yield a string: a valid one of
    // another type gets message 3236 instead of 3235.
    if (check->resultType != GV_EXPR_TYPE_STRING) {
      Message(message, 3236, name);
      good = 0;
      break;
    }
  }
  pgvFreeExpressionCheck(context, check);
  return good;
}
