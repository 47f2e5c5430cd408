// The report property pages' shared protocol.
#include "dialogs/property_page.h"

#include <prsht.h>

#include <cwchar>

#include "canvas/canvas_module.h"
#include "dialogs/drag_lists.h"
#include "gvengine/gve_control.h"
#include "gvnetengine/gvnetengine.h"
#include "kxcommon/kc_dialogs.h"
#include "kxsystem.h"

namespace {

// The buffer ends up as an empty string when the id is 0 or the string cannot be loaded, so
// callers can use it without a check. The capacity counts characters, including the terminating
// null.
void LoadText(UINT id, wchar_t* out, int capacity) {
  out[0] = L'\0';
  if (id && LoadStringW(kxgvd::Module(), id, out, capacity) <= 0) out[0] = L'\0';
}

HWND SheetOf(HWND page) { return GetParent(page); }

}  // namespace

void pgvFillPageDescription(PROPSHEETPAGEW* page, GvPainterContext* painter, int templateId, DLGPROC procedure,
                            GvPropertyPage* record, UINT titleId, wchar_t title[32]) {
  (void)painter;
  LoadText(titleId, title, 32);
  *page = PROPSHEETPAGEW{};
  // The size tells the common controls which fields are present; the first-version size leaves out
  // those added later.
  page->dwSize = PROPSHEETPAGEW_V1_SIZE;
  page->dwFlags = PSP_USETITLE | PSP_HASHELP;
  page->hInstance = kxgvd::Module();
  page->pszTemplate = MAKEINTRESOURCEW(templateId);
  page->pfnDlgProc = procedure;
  // Only the pointer is stored, so the caller's title buffer must live as long as the description
  // is in use. The same holds for the caption in pgvFillSheetHeader.
  page->pszTitle = title;
  page->lParam = reinterpret_cast<LPARAM>(record);
}

void pgvFillSheetHeader(PROPSHEETHEADERW* header, GvPainterContext* painter, UINT captionId, wchar_t caption[128],
                        PROPSHEETPAGEW* pages, int count, int start) {
  LoadText(captionId, caption, 128);
  *header = PROPSHEETHEADERW{};
  header->dwSize = PROPSHEETHEADERW_V1_SIZE;
  // With this flag the sheet reads the descriptions in ppsp and not an array of page handles. The
  // start page is a zero-based index into them.
  header->dwFlags = PSH_PROPSHEETPAGE;
  header->hwndParent = painter ? (painter->frame ? painter->frame : painter->viewWindow) : nullptr;
  header->hInstance = kxgvd::Module();
  header->pszCaption = caption;
  header->nPages = static_cast<UINT>(count);
  header->nStartPage = static_cast<UINT>(start);
  header->ppsp = pages;
}

// Has to run before the other page functions are of use, since pgvPageRecord reads back what is
// stored here.
GvPropertyPage* pgvPageAttach(HWND page, LPARAM description) {
  return static_cast<GvPropertyPage*>(KcDlgSetData(page, description));
}

GvPropertyPage* pgvPageRecord(HWND page) { return static_cast<GvPropertyPage*>(KcDlgGetData(page)); }

void pgvPageChanged(HWND page, int changed) {
  if (HWND sheet = SheetOf(page))
    SendMessageW(sheet, changed ? GV_PSM_CHANGED : GV_PSM_UNCHANGED, reinterpret_cast<WPARAM>(page), 0);
}

// Without a notice, handlers or an attached record it returns FALSE with handled at 0, as for a
// code it does not know.
INT_PTR pgvPageNotify(HWND page, const NMHDR* notice, const GvPageHandlers* handlers, int* handled) {
  if (handled) *handled = 0;
  GvPropertyPage* record = pgvPageRecord(page);
  if (!notice || !handlers || !record) return FALSE;
  const UINT code = notice->code;
  switch (code) {
    case PSN_HELP:
      if (handled) *handled = 1;
      if (handlers->helpTopic) SyShowHelp(record->ide, static_cast<UINT>(handlers->helpTopic));
      KcDlgDefaultMessage(page, WM_NOTIFY);
      return TRUE;
    // Both codes validate and read the page, but only PSN_APPLY goes on to the update callback.
    // Leaving a tab therefore fills the page's private data without updating the report through
    // the callback.
    case PSN_KILLACTIVE:
    case PSN_APPLY: {
      if (handled) *handled = 1;
      HWND sheet = SheetOf(page);
      // A sheet being torn down is not visible: nothing is read.
      if (!sheet || !IsWindowVisible(sheet)) return FALSE;
      // Taken before the read handler runs, so the decision to update rests on the state the page
      // had when the notification came.
      const bool dirty = KcPropPageIsDirty(page) != 0;
      // A clean page with GV_PAGE_SKIP_UNCHANGED stops here. A clean page without the flag is
      // still read and can refuse, but its update callback is not called.
      if ((handlers->skip && handlers->skip(record)) || (!dirty && (record->flags & GV_PAGE_SKIP_UNCHANGED)))
        return TRUE;
      const bool apply = code == PSN_APPLY;
      if (handlers->read && !handlers->read(page, record, apply ? 1 : 0)) {
        // The sheet takes the answer from DWLP_MSGRESULT, not from the return value: 1 keeps the
        // user on this page, and TRUE only says that the result has been set.
        SetWindowLongPtrW(page, DWLP_MSGRESULT, 1);
        return TRUE;
      }
      if (apply && dirty) {
        if (record->update) record->update(record);
        pgvPageChanged(page, 0);
      }
      SetWindowLongPtrW(page, DWLP_MSGRESULT, 0);
      return TRUE;
    }
    case PSN_SETACTIVE:
      if (handled) *handled = 1;
      // Done before the activate handler, so a change that handler reports is not wiped out again.
      if (handlers->cleanOnActivate && !KcPropPageIsDirty(page)) pgvPageChanged(page, 0);
      if (handlers->activate) handlers->activate(page, record);
      return TRUE;
    default:
      return FALSE;
  }
}

// The answer alone cannot tell an unknown code from a handled one, because PSN_APPLY on a hidden
// sheet also returns FALSE. The known flag separates the two.
INT_PTR pgvPageNotifyAnswer(HWND page, const NMHDR* notice, const GvPageHandlers* handlers, INT_PTR otherwise) {
  int known = 0;
  const INT_PTR answer = pgvPageNotify(page, notice, handlers, &known);
  return known ? answer : otherwise;
}

int pgvDragListCommand(HWND page, GvDragLists* lists, int id, int code, INT_PTR* handled) {
  const bool either = id == GV_LIST_TARGET || id == GV_LIST_SOURCE;
  if (either && code == GV_NOTIFY_ENTER) {
    GveSetActionCode(GetDlgItem(page, id), 1, 0);
    // Posted, not sent, so the list finishes its own notification before the sheet acts on OK and
    // possibly closes.
    PostMessageW(GetParent(page), WM_COMMAND, IDOK, 0);
    *handled = TRUE;
    return 1;
  }
  if (either && code == GV_NOTIFY_CLICKED) {
    pgvDragBegin(lists, id);
    *handled = TRUE;
    return 1;
  }
  // Unlike the two cases above, this one returns 1 without touching handled, so the caller's
  // answer stays as it was.
  if (id == GV_LIST_TARGET && (code == GV_NOTIFY_ITEM_CHANGED || code == GV_NOTIFY_EDIT_CHANGED)) {
    pgvPageChanged(page, 1);
    return 1;
  }
  return 0;
}

INT_PTR pgvDialogCancelOrHelp(HWND dialog, int id, int helpId, SyIdeContext* ide, int topic) {
  if (id == IDCANCEL) {
    EndDialog(dialog, 0);
    return TRUE;
  }
  if (id == helpId) {
    SyShowHelp(ide, static_cast<UINT>(topic));
    return TRUE;
  }
  return FALSE;
}
