// Database interface: the requests of the painter's edit styles. Request 218 deletes a
// named style (t->detail.text) from our catalogue: its rows and its one-row entry, in
// one transaction; the record's cache of stored edit styles is read again afterwards.

#include <string>

#include "db_dialect.h"

namespace kxdb {

namespace {

// "'text'" with quotes doubled.
std::wstring Literal(const wchar_t* text) {
  std::wstring out = L"'";
  for (const wchar_t* p = text; *p; ++p) {
    if (*p == L'\'') out += L'\'';
    out += *p;
  }
  out += L'\'';
  return out;
}

bool DeleteEditStyle(KcDbTransaction* t, State& s) {
  const wchar_t* name = t->detail.text;
  if (name == nullptr || *name == L'\0') {
    SetError(t, KC_DB_ERROR, L"No edit style was named.");
    return false;
  }
  if (ConnectedState(t) == nullptr) return false;
  std::wstring statements[2];
  int count = 0;
  if (HasCatalogTable(t, s, L"kx_catalog_editstyle_rows"))
    statements[count++] = L"delete from kx_catalog_editstyle_rows where name = " + Literal(name);
  if (HasCatalogTable(t, s, L"kx_catalog_editstyles"))
    statements[count++] = L"delete from kx_catalog_editstyles where name = " + Literal(name);
  ClearError(t);
  for (int i = 0; i < count; ++i) {
    if (!FitsStatement(t, statements[i])) return false;
    if (!KcDbExecImmediate(t, statements[i].c_str()) && t->errorCode != KC_DB_NO_ROW) {
      const std::wstring message = t->message;
      const int32_t code = t->errorCode;
      KcDbRollback(t);
      SetError(t, code, message);
      return false;
    }
  }
  if (!KcDbCommit(t)) return false;
  ClearError(t);
  s.editStyles.reset();
  return true;
}

}  // namespace

int StyleRequests(KcDbTransaction* t, State& s, int32_t code) {
  switch (code) {
    case KC_DB_REQ_DELETE_EDIT_STYLE:
      return DeleteEditStyle(t, s) ? 1 : 0;
    default:
      return -1;
  }
}

}  // namespace kxdb

KCAPI int KcDbReloadEditStyles(KcDbTransaction* t) {
  kxdb::State* s = kxdb::StateOf(t);
  if (s == nullptr) return 0;
  s->editStyles.reset();
  return KcDbLoadEditStyles(t);
}
