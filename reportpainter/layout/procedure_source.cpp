// Stored-procedure calls as report data sources: telling them from SELECTs and declaring
// them with their result-set number.
#include "layout/procedure_source.h"

#include <cwchar>
#include <cwctype>

int pgvIsProcedureCall(const wchar_t* text) {
  if (!text) return 0;
  while (*text && iswspace(*text)) ++text;
  if (iswdigit(*text)) return 1;
  return _wcsnicmp(text, L"execute", 7) == 0 ? 1 : 0;
}

int pgvProcedureResultSet(const wchar_t* text, const wchar_t** rest) {
  if (rest) *rest = text;
  if (!text || !iswdigit(*text)) return 1;
  int number = 0, digits = 0;
  while (digits < 5 && iswdigit(*text)) {
    number = number * 10 + (*text++ - L'0');
    ++digits;
  }
  while (*text == L' ' || *text == L'\t') ++text;
  if (rest) *rest = text;
  return number > 0 ? number : 1;
}

int pgvDeclareProcedure(KcDbTransaction* transaction, const wchar_t* text) {
  if (!transaction || !text) return 0;
  const wchar_t* call = text;
  const int resultSet = pgvProcedureResultSet(text, &call);
  return KcDbDeclareProcedure(transaction, call, resultSet);
}
