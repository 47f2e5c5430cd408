// Opening a nested report's definition in a painter of its own.
#include "shell/nested_open.h"

#include <cwchar>
#include <string>

#include "gvdesign/gvdesign.h"
#include "kxcommon/kc_lib.h"
#include "kxcommon/kc_pool.h"
#include "kxhostservices.h"
#include "kxruntime/rt_session.h"
#include "kxsystem.h"
#include "layout/painter_utils.h"

// Returns 1 on every path, including a record that is no nested report and an entry that was not
// found, so the result does not tell whether a painter opened.
int pgvOpenNestedReport(GvPainterContext* painter, const GvControlRecord* record) {
  const GvNestedReport* nested = record && record->kind == GV_KIND_REPORT ? record->nested : nullptr;
  if (!painter || !nested || !nested->dataObject || !nested->dataObject[0]) return 1;
  SyIdeContext* ide = painter->ide ? painter->ide : SyGetIdeContext();
  auto* request = static_cast<GvOpenRequest*>(KcPoolAlloc(ide->pool, sizeof(GvOpenRequest), 0));
  if (!request) return 1;
  memset(request, 0, sizeof(GvOpenRequest));
  // wcsncpy writes no terminator when the name fills all 259 units, so the memset has to come
  // first to supply it.
  wcsncpy(request->entry, nested->dataObject, 259);
  request->requestKind = GV_REQUEST_ENTRY;
  request->recordKind = GV_RECORD_KIND;
  // The library entries of reports are named with ".gvo" (as "Select Report" lists them).
  const std::wstring entry = std::wstring(nested->dataObject) + L".gvo";
  RtSession* session = ide->session;
  int count = 0;
  wchar_t** libraries = session ? RtGetLibraryList(session, &count) : nullptr;
  bool found = false;
  for (int i = 0; i < count && !found; ++i) {
    // A result of 0 means the entry is present. The first library in list order that holds it
    // wins: for d_items the search is for "d_items.gvo", while the request keeps the plain name.
    if (!libraries[i] || !libraries[i][0] || KcLibEntryPresent(ide->pool, libraries[i], entry.c_str()) != 0) continue;
    wcsncpy(request->path, libraries[i], 259);
    found = true;
  }
  if (libraries) RtSessionFree(session, libraries);
  HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  // Tested before the search result, so the host is notified even when no library held the entry;
  // the request's path is then empty.
  if (ide->mode & 0x10000) {
    // The layout-only host opens the report itself: it hears of the request.
    ISyHostNotify* host = nullptr;
    if (ide->services &&
        SUCCEEDED(ide->services->QueryService(IID_ISyLayoutHostNotify, reinterpret_cast<void**>(&host))) && host) {
      host->Notify(nullptr, 0x70000106, request, nullptr);
      host->Release();
    }
  } else if (found) {
    PGV_Create(0, 0, 0, request, ide);
  } else {
    pgvMessageBox(painter, nullptr, MB_ICONEXCLAMATION, 3238);
  }
  SetCursor(previous);
  return 1;
}
