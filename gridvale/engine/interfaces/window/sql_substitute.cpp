// SQL argument substitution: one scan copies the text and replaces each host-variable
// reference outside quotes, identifiers and comments; a second scan over the result
// lifts a row limit of TOP 0 to 1, so that a database still describes the columns.
#include "interfaces/window/sql_substitute.h"

#include <string.h>
#include <wctype.h>

#include <string>
#include <vector>

#include "core/readable_memory.h"
#include "kxcommon/kc_datetime.h"

namespace {

// Longer host-variable names are refused like unknown ones.
constexpr size_t kMaxNameLength = 255;

bool isBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }
bool isNameChar(wchar_t c) { return iswalnum(c) || c == L'_' || c == L'$'; }
bool isWordChar(wchar_t c) { return iswalnum(c) || c == L'_' || c == L'$' || c == L'#' || c == L'@'; }

// Copies a quoted part (its opening quote at `at`) up to its closing quote; a doubled
// quote stays inside. The index after it, or the end.
size_t copyQuoted(const wchar_t* text, size_t at, wchar_t quote, std::wstring* out) {
  size_t i = at + 1;
  while (text[i]) {
    if (text[i] == quote) {
      if (text[i + 1] == quote) {
        i += 2;
        continue;
      }
      ++i;
      break;
    }
    ++i;
  }
  if (out) out->append(text + at, i - at);
  return i;
}

// A comment starting at `at` ("/*" to "*/", or "--" to the end of the line): the index
// after it, or 0 when none starts there.
size_t commentEnd(const wchar_t* text, size_t at) {
  if (text[at] == L'/' && text[at + 1] == L'*') {
    const wchar_t* close = wcsstr(text + at + 2, L"*/");
    return close ? static_cast<size_t>(close - text) + 2 : at + wcslen(text + at);
  }
  if (text[at] == L'-' && text[at + 1] == L'-') {
    const wchar_t* line = wcschr(text + at, L'\n');
    return line ? static_cast<size_t>(line - text) + 1 : at + wcslen(text + at);
  }
  return 0;
}

// The dummy literal of an argument type, written through the transaction's database.
bool dummyLiteral(uint8_t type, KcDbTransaction* transaction, std::wstring* out) {
  KcDateTime value{};
  switch (type) {
    case GV_SQLARG_NUMBER:
    case GV_SQLARG_NUMBER_ARRAY:
    case GV_SQLARG_DECIMAL:
    case GV_SQLARG_DECIMAL_ARRAY:
      *out += L'0';
      return true;
    case GV_SQLARG_STRING:
    case GV_SQLARG_STRING_ARRAY:
      *out += L"'0'";
      return true;
    case GV_SQLARG_DATETIME:
    case GV_SQLARG_DATETIME_ARRAY:
    case GV_SQLARG_DATE:
    case GV_SQLARG_DATE_ARRAY:
      value.year = 90;
      value.month = 6;
      value.day = 14;
      if (type == GV_SQLARG_DATE || type == GV_SQLARG_DATE_ARRAY) value.hour = KC_DT_NO_TIME;
      break;
    case GV_SQLARG_TIME:
    case GV_SQLARG_TIME_ARRAY:
      value.year = KC_DT_NO_DATE;
      break;
    default:
      return true;
  }
  wchar_t literal[64] = {};
  KcDbDateTimeLiteral(transaction, &value, literal, 64);
  *out += literal;
  return true;
}

// The 0-based index of the argument named `name` (any letter case, first match), or -1.
int findArgument(const GV_SqlArgumentList* arguments, const std::wstring& name) {
  if (name.size() > kMaxNameLength) return -1;
  for (int i = 0; i < arguments->count; ++i) {
    wchar_t stored[128];
    memcpy(stored, arguments->entries[i].name, sizeof stored);
    stored[127] = 0;
    if (lstrcmpiW(stored, name.c_str()) == 0) return i;
  }
  return -1;
}

bool sameWord(const wchar_t* at, size_t length, const wchar_t* word) {
  return wcslen(word) == length && _wcsnicmp(at, word, length) == 0;
}

// TOP 0 becomes TOP 1 where TOP is the word right after SELECT [DISTINCT | ALL] in
// plain text.
void liftTopZero(std::wstring& text) {
  enum { kNone, kSelect, kQualifier, kTop } state = kNone;
  const wchar_t* s = text.c_str();
  size_t i = 0;
  while (s[i]) {
    const wchar_t c = s[i];
    if (c == L'\'' || c == L'"') {
      i = copyQuoted(s, i, c, nullptr);
      state = kNone;
    } else if (size_t end = commentEnd(s, i)) {
      i = end;
      state = kNone;
    } else if (isBlank(c)) {
      ++i;
    } else if (isWordChar(c)) {
      size_t end = i;
      while (s[end] && isWordChar(s[end])) ++end;
      const size_t length = end - i;
      if (state == kTop && length == 1 && c == L'0' && isBlank(s[end])) text[i] = L'1';
      if (sameWord(s + i, length, L"SELECT")) state = kSelect;
      else if (state == kSelect && (sameWord(s + i, length, L"DISTINCT") || sameWord(s + i, length, L"ALL")))
        state = kQualifier;
      else if ((state == kSelect || state == kQualifier) && sameWord(s + i, length, L"TOP")) state = kTop;
      else state = kNone;
      i = end;
    } else {
      ++i;
      state = kNone;
    }
  }
}

wchar_t* substitute(KCPOOL pool, const wchar_t* sql, KcDbTransaction* transaction, const GV_SqlArgumentList* arguments,
                    int32_t* status) {
  const int count = arguments ? arguments->count : 0;
  std::vector<char> used(static_cast<size_t>(count), 0);
  std::wstring out;
  out.reserve(wcslen(sql) + 16);
  size_t i = 0;
  while (sql[i]) {
    const wchar_t c = sql[i];
    if (c == L'\'' || c == L'"') {
      i = copyQuoted(sql, i, c, &out);
    } else if (size_t end = commentEnd(sql, i)) {
      out.append(sql + i, end - i);
      i = end;
    } else if (c == L':' && iswalpha(sql[i + 1])) {
      if (!arguments) return nullptr;
      size_t end = i + 1;
      while (sql[end] && isNameChar(sql[end])) ++end;
      const int found = findArgument(arguments, std::wstring(sql + i + 1, end - i - 1));
      if (found < 0) return nullptr;
      used[static_cast<size_t>(found)] = 1;
      dummyLiteral(arguments->entries[found].type, transaction, &out);
      i = end;
    } else {
      out += c;
      ++i;
    }
  }
  liftTopZero(out);

  auto* result = static_cast<wchar_t*>(KcPoolAlloc(pool, (out.size() + 1) * sizeof(wchar_t), nullptr));
  if (!result) return nullptr;
  memcpy(result, out.c_str(), (out.size() + 1) * sizeof(wchar_t));
  *status = -1;
  for (int n = 0; n < count; ++n) {
    if (!used[static_cast<size_t>(n)]) {
      *status = n;
      break;
    }
  }
  return result;
}

}  // namespace

wchar_t* gvSubstituteSqlArguments(KCPOOL pool, const wchar_t* sql, KcDbTransaction* transaction,
                                  const GV_SqlArgumentList* arguments, int32_t* status) {
  int32_t ignored = 0;
  if (!status) status = &ignored;
  *status = -2;
  if (!pool || !sql) return nullptr;
  // A count that runs past the caller's block is refused, not read.
  GVReadableMemory memory;
  if (arguments && (!memory.Has(arguments, 4) || !memory.Has(arguments, GV_SQLARG_LIST_SIZE(arguments->count))))
    return nullptr;
  try {
    return substitute(pool, sql, transaction, arguments, status);
  } catch (...) {
    *status = -2;
    return nullptr;
  }
}

void gvPoolFreeIfSet(KCPOOL pool, KCSUBPOOL, void* block) {
  if (pool && block) KcPoolFree(pool, block);
}
