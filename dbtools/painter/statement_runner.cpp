// The painter's statement runner: runs the statement list a database-interface request
// left in the connection's record, publishing each statement to the activity log.
#include <windows.h>

#include <cwchar>
#include <cwctype>

#include "kxdbtools/kxdbtools.h"
#include "painter/wait_cursor.h"

namespace {

// "DBI n" (blanks allowed before the number): the request number, or -1.
int RequestNumber(const wchar_t* text) {
  if (wcsncmp(text, L"DBI", 3) != 0) return -1;
  const wchar_t* p = text + 3;
  while (*p == L' ' || *p == L'\t') ++p;
  if (!iswdigit(*p)) return -1;
  long value = 0;
  for (; iswdigit(*p); ++p) {
    value = value * 10 + (*p - L'0');
    if (value > 0x7FFFFFFF) return -1;
  }
  while (*p == L' ' || *p == L'\t') ++p;
  return *p ? -1 : static_cast<int>(value);
}

// A step's outcome: an error code of 100 (no row) counts as success.
bool Succeeded(KcDbTransaction* t, int done) {
  if (t->errorCode == KC_DB_NO_ROW) {
    KcDbResetError(t);
    return true;
  }
  if (t->errorCode != KC_DB_OK && t->errorCode != KC_DB_END_OF_ROWS) return false;
  if (!done) {
    // A failure the interface did not describe still stops the run.
    t->errorCode = KC_DB_ERROR;
    return false;
  }
  return true;
}

}  // namespace

KXDBAPI int __stdcall PDT_ExecuteDBIRequest(IKX_Publisher* publisher, IKX_DBConnection* connection,
                                            KX_DBPainterContext* context, HWND) {
  KcDbTransaction* t = nullptr;
  if (!connection || FAILED(connection->GetTransaction(&t)) || !t) return 0;
  // The list is taken off the record while it runs: a request it names may write a list
  // of its own there.
  KCLIST list = t->statementList;
  // In log-only mode the activity log captures the list: nothing runs.
  if (!list || t->logOnly) return 0;
  t->statementList = nullptr;
  int ran = 0;
  kxdb::WaitCursor wait;
  while (auto* text = static_cast<wchar_t*>(KcListFirst(list))) {
    bool ok;
    const int request = RequestNumber(text);
    if (request >= 0) {
      t->requestCode = request;
      ok = Succeeded(t, KcDbRequest(t));
    } else {
      wchar_t* squished = context ? PDX_SquishSyntax(context, text) : nullptr;
      const wchar_t* statement = squished ? squished : text;
      if (publisher) {
        KX_DBStatementNotice notice = {statement, 0, connection};
        int32_t answer = 0;
        publisher->PublishEx(nullptr, KX_DBN_STATEMENT, &notice, &answer);
      }
      ok = Succeeded(t, KcDbExecImmediate(t, statement));
      if (squished) KcPoolFree(context->pool, squished);
    }
    if (!ok) break;
    KcListFirst(list);
    KcListRemoveCurrent(list);
    KcPoolFree(t->pool, text);
    ran = 1;
  }
  // What was not run stays on the record, unless a request wrote a list of its own.
  if (!t->statementList) {
    t->statementList = list;
  } else {
    KcListDestroyWithItems(list);
  }
  return ran;
}
