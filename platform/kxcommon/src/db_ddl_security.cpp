// Database interface: the requests of the painter's security objects. A create or a drop
// names the object in t->detail.text and runs at once; the free
// requests (302, 306, 310) hand back a list of KcDbObjectEntry records (t->detail.pointer)
// that the object lists made. Users are PostgreSQL's login roles, groups its other roles;
// no database here has logins: their statements reach only the dialect overlay.

#include <string>

#include "db_dialect.h"

namespace kxdb {

namespace {

// Runs "KEYWORD name[ SUFFIX]" at once and commits it; false with the error on the record
// (rolled back).
bool RunNamed(KcDbTransaction* t, const wchar_t* keyword, const wchar_t* suffix) {
  const wchar_t* name = t->detail.text;
  if (name == nullptr || *name == L'\0') {
    SetError(t, KC_DB_ERROR, L"No object was named.");
    return false;
  }
  if (ConnectedState(t) == nullptr) return false;
  const std::optional<std::wstring> quoted = QuotedName(t, name);
  if (!quoted) return false;
  std::wstring statement = std::wstring(keyword) + L" " + *quoted;
  if (suffix) statement += suffix;
  if (!FitsStatement(t, statement)) return false;
  if (!KcDbExecImmediate(t, statement.c_str())) {
    const std::wstring message = t->message;
    const int32_t code = t->errorCode;
    KcDbRollback(t);
    SetError(t, code, message);
    return false;
  }
  if (!KcDbCommit(t)) return false;
  ClearError(t);
  return true;
}

}  // namespace

int SecurityRequests(KcDbTransaction* t, State& s, int32_t code) {
  (void)s;
  switch (code) {
    case KC_DB_REQ_DROP_USER:
    case KC_DB_REQ_DROP_GROUP:
      return RunNamed(t, L"drop role", nullptr) ? 1 : 0;
    case KC_DB_REQ_DROP_LOGIN:
      return RunNamed(t, L"drop login", nullptr) ? 1 : 0;
    case KC_DB_REQ_CREATE_USER:
      return RunNamed(t, L"create role", L" login") ? 1 : 0;
    case KC_DB_REQ_CREATE_GROUP:
      return RunNamed(t, L"create role", L" nologin") ? 1 : 0;
    case KC_DB_REQ_CREATE_LOGIN:
      return RunNamed(t, L"create login", nullptr) ? 1 : 0;
    case KC_DB_REQ_FREE_USERS:
    case KC_DB_REQ_FREE_GROUPS:
    case KC_DB_REQ_FREE_LOGINS:
      KcDbFreeObjectList(t, static_cast<KCLIST>(t->detail.pointer));
      return 1;
    default:
      return -1;
  }
}

}  // namespace kxdb
