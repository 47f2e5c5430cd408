// Database interface: the statement list that statement-writing requests fill.

#include "db_dialect.h"

#include <cwchar>

namespace kxdb {

Dialect DialectOf(const State& s) {
  if (!s.connection || !s.connection->connected) return Dialect::Generic;
  return s.connection->dialect;
}

bool StartStatements(KcDbTransaction* t) {
  if (t->statementList != nullptr) {
    // The pointer is cleared before the new list is made, so a failed KcListCreate leaves null,
    // not a freed list, and the next QueueStatement tries again.
    KcListDestroyWithItems(t->statementList);
    t->statementList = nullptr;
  }
  t->statementList = KcListCreate(t->pool, t->subPool);
  if (t->statementList == nullptr) {
    SetError(t, KC_DB_ERROR, L"Out of memory in the database interface.");
    return false;
  }
  return true;
}

bool FitsStatement(KcDbTransaction* t, std::wstring_view text) {
  if (text.size() <= kStatementLimit) return true;
  wchar_t message[160];
  // _snwprintf writes no terminator when the text fills its count, so the last of the 160 cells is
  // kept for the one set below.
  _snwprintf(message, 159, L"The statement is %u characters long, longer than the %u a statement may have.",
             static_cast<unsigned>(text.size()), static_cast<unsigned>(kStatementLimit));
  message[159] = L'\0';
  SetError(t, KC_DB_ERROR, message);
  return false;
}

bool QueueStatement(KcDbTransaction* t, std::wstring_view text) {
  if (text.empty()) {
    SetError(t, KC_DB_ERROR, L"An empty statement was to be written.");
    return false;
  }
  // Both checks come before the list is made or a copy taken, so a refused text changes nothing on
  // the record.
  if (!FitsStatement(t, text)) return false;
  if (t->statementList == nullptr && !StartStatements(t)) return false;
  wchar_t* copy = PoolText(t, text);
  if (copy == nullptr || !KcListAppend(t->statementList, copy)) {
    // The list did not take the copy, so nothing else would free it before the pool goes.
    if (copy != nullptr) KcPoolFree(t->pool, copy);
    SetError(t, KC_DB_ERROR, L"Out of memory in the database interface.");
    return false;
  }
  return true;
}

bool QueueRequest(KcDbTransaction* t, int32_t code) {
  wchar_t text[24];
  // Code 252 gives "DBI 252"; the longest, "DBI -2147483648", is 15 characters and fits.
  _snwprintf(text, 23, L"DBI %d", code);
  text[23] = L'\0';
  return QueueStatement(t, text);
}

}  // namespace kxdb
