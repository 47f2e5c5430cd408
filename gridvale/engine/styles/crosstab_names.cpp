/*
 * Turns the expression texts of a crosstab definition into names, headers, placeholders and type
 * numbers. Stems and headers of values share one path: the argument is cut out of "f(x for
 * crosstab)", tested as a name and replaced by "val" when it fails. Functions keep no state
 * between calls, so their order does not matter.
 */
#include "styles/crosstab_names.h"

#include <windows.h>

#include <wctype.h>

#include "kxcommon/kc_db.h"
#include "kxcommon/kc_pool.h"

namespace {

bool isAlpha(wchar_t c) { return IsCharAlphaW(c) != FALSE; }

std::wstring lower(const std::wstring& text) {
  std::wstring out = text;
  if (!out.empty()) CharLowerBuffW(&out[0], static_cast<DWORD>(out.size()));
  return out;
}

// `tail` must be given in lower case, since only the end of `text` is lowered before the
// comparison.
bool endsWithNoCase(const std::wstring& text, const std::wstring& tail) {
  return text.size() >= tail.size() && lower(text.substr(text.size() - tail.size())) == tail;
}

// The argument of "f( x for crosstab)": the text after "(" and its blanks up to the
// blank before "for crosstab)", cut at its first blank; empty for any other value.
std::wstring crosstabArgument(const std::wstring& value) {
  // For "sum(amount for crosstab)", 24 characters long, the tail takes 14, so the argument runs
  // from 4 up to 10: "amount". The tail holds no "(", so `open` lies before `end`.
  static const std::wstring kTail = L" for crosstab)";
  const size_t open = value.find(L'(');
  if (open == std::wstring::npos || !endsWithNoCase(value, kTail)) return L"";
  const size_t end = value.size() - kTail.size();
  size_t start = open + 1;
  while (start < end && value[start] == L' ') ++start;
  // "count( for crosstab)" has nothing between the parenthesis and the tail.
  if (start >= end) return L"";
  std::wstring argument = value.substr(start, end - start);
  const size_t blank = argument.find(L' ');
  if (blank != std::wstring::npos) argument.resize(blank);
  return argument;
}

// Falls back to the text unchanged when the pool or the heading cannot be made. The heading lives
// in the pool, so it is copied out before the pool goes.
std::wstring headingOf(const std::wstring& text) {
  KCPOOL pool = KcPoolCreate(0);
  if (!pool) return text;
  std::wstring out = text;
  if (wchar_t* heading = KcMakeHeadingText(pool, nullptr, text.c_str())) {
    out = heading;
    KcPoolFree(pool, heading);
  }
  KcPoolDestroy(pool);
  return out;
}

}  // namespace

// Blanks are not refused: "net amount" is a valid name.
int gvCrosstabValidName(const std::wstring& text) {
  if (text.empty() || text.size() > kGVCrosstabNameLimit || !isAlpha(text[0])) return 0;
  return text.find_first_of(L"\"%'()*+-/:=") == std::wstring::npos ? 1 : 0;
}

int gvCrosstabIsAggregateValue(const std::wstring& value) {
  // The shortest text to pass is like "sum(a)". The prefixes are compared with case, so "SUM(a)"
  // is no aggregate.
  if (value.size() < 6) return 0;
  for (const wchar_t* prefix : {L"sum(", L"max(", L"min(", L"count(", L"avg("})
    if (value.compare(0, wcslen(prefix), prefix) == 0) return 1;
  return 0;
}

std::wstring gvCrosstabValueStem(const std::wstring& value) {
  if (value.find(L'(') == std::wstring::npos) return gvCrosstabValidName(value) ? value : L"val";
  const std::wstring argument = crosstabArgument(value);
  return gvCrosstabValidName(argument) ? argument : L"val";
}

std::wstring gvCrosstabValueHeader(const std::wstring& value) {
  const size_t open = value.find(L'(');
  // A single blank rather than an empty text.
  if (open == std::wstring::npos) return L" ";
  std::wstring function = value.substr(0, open);
  while (!function.empty() && function.back() == L' ') function.pop_back();
  const std::wstring argument = crosstabArgument(value);
  return headingOf(function + L" of " + (gvCrosstabValidName(argument) ? argument : L"val"));
}

std::wstring gvCrosstabHeadingText(const std::wstring& name) { return headingOf(name); }

std::wstring gvCrosstabRowColumnName(const std::wstring& row) { return gvCrosstabValidName(row) ? row : L"row_column"; }

std::wstring gvCrosstabPlaceholder(const std::wstring& column) {
  return gvCrosstabValidName(column) ? L"@" + column : L"@col";
}

int gvCrosstabColumnType(uint16_t resultCode, bool plainDateColumn) {
  switch (resultCode) {
    case 35:
      return 2;
    case 39:
      return 4;
    case 40:
      return 5;
    case 41:
      // The flag matters for this code alone.
      return plainDateColumn ? 4 : 3;
    case 299:
      return 10;
    default:
      return 1;
  }
}

// The result can be escaped again for a quote inside a quote: one `"` becomes `~"`, then `~~~"`.
std::wstring gvCrosstabEscape(const std::wstring& text) {
  std::wstring out;
  out.reserve(text.size());
  for (wchar_t c : text) {
    if (c == L'"' || c == L'~') out += L'~';
    out += c;
  }
  return out;
}

std::wstring gvCrosstabHeaderText(const std::wstring& value) {
  std::wstring out = value;
  // Characters are replaced one for one, so a CR LF pair leaves two blanks.
  for (wchar_t& c : out)
    if (c == L'\t' || c == L'\r' || c == L'\n') c = L' ';
  return out;
}

// Names are gathered aside and handed over only when the whole list is good, so a failure leaves
// `names` empty.
bool gvCrosstabSourceNames(const wchar_t* text, std::vector<std::wstring>* names) {
  if (!names) return false;
  names->clear();
  if (!text) return false;
  std::vector<std::wstring> found;
  std::vector<std::wstring> seen;
  const wchar_t* at = text;
  for (;;) {
    const wchar_t* end = wcschr(at, L',');
    std::wstring name = end ? std::wstring(at, end - at) : std::wstring(at);
    // An empty name, as after a trailing comma, fails here before its first character is read.
    bool good = !name.empty() && name.size() <= kGVCrosstabNameLimit && isAlpha(name[0]);
    for (size_t i = 1; good && i < name.size(); ++i)
      good = isAlpha(name[i]) || iswdigit(name[i]) || name[i] == L'_' || name[i] == L'$';
    // Repeats and reserved words are compared in lower case: "Sales, sales" is refused.
    const std::wstring key = lower(name);
    if (good) good = key != L"column" && key != L"gridvale" && key != L"data";
    for (const std::wstring& earlier : seen) good = good && earlier != key;
    if (!good) return false;
    found.push_back(name);
    seen.push_back(key);
    if (!end) break;
    // Blanks are skipped only here, so one before a comma or at the start of the list makes its
    // name malformed.
    at = end + 1;
    while (*at == L' ') ++at;
  }
  *names = std::move(found);
  return true;
}
