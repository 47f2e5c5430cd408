// The preview view's commands over its report run: the rich-text editing messages, copy,
// close, print, Insert Row with its undo unit, Update (refused for rows the preview does
// not own), import, filter and sort, find, print preview and its rulers and zoom, the
// report zoom, Save Rows As, crosstab, mail and the rows' description; for rich text the
// header and footer editing and the insertion of a file.
#include "shell/preview_commands.h"

#include <windows.h>

#include <string>

#include "gvengine/gve_control.h"
#include "gvnetengine/gvnetengine.h"
#include "kxsystem.h"
#include "layout/painter_utils.h"
#include "shell/layout_report_commands.h"
#include "shell/run_window.h"

namespace gvd {

namespace {

// Engine control messages.
constexpr UINT kAcceptText = GV_MSG_ACCEPT_TEXT;
// Rich-text messages of the control.
constexpr UINT kRichTextPaste = 3001;
constexpr UINT kRichTextCopy = 3002;
constexpr UINT kRichTextCut = 3003;
constexpr UINT kRichTextClear = 3011;
constexpr UINT kRichTextUndo = 3041;
constexpr UINT kRichTextFind = 3123;
constexpr UINT kRichTextFindNext = 3124;
constexpr UINT kRichTextFindPrevious = 3125;
constexpr UINT kRichTextReplace = 3126;
constexpr UINT kRichTextInsertFile = 3000;
constexpr UINT kRichTextEditHeaderFooter = 3027;

// The frame menu's Header/Footer item.
constexpr UINT kHeaderFooterItem = 20011;

// Strings.
constexpr UINT kInsertRowText = 5500;
constexpr UINT kUpdateRefused = 5449;

// Published before Save Rows As: a subscriber answering 1 saves the rows itself.
constexpr uint32_t kSaveRowsAsAsked = 35046;

LRESULT Send(GvReportRun* run, UINT message, WPARAM w = 0, LPARAM l = 0) {
  return run->control && IsWindow(run->control) ? SendMessageW(run->control, message, w, l) : 0;
}

void Focus(GvReportRun* run) {
  if (run->control && IsWindow(run->control)) SetFocus(run->control);
}

// "Refresh" of the command table: the row status in the painter frame's panes.
void RowStatus(GvReportRun* run) { pgvtShowRowStatus(run, run->painterFrame); }

bool RichText(GvReportRun* run) { return run->processing == 7; }

// Insert Row (before the current row) or an appended row: one "Preview Insert Row" unit
// for the new row.
void InsertRow(PreviewCommandHost* host, GvReportRun* run, LPARAM before) {
  const long row = pgvtInsertRow(run, before);
  if (row > 0 && !RichText(run)) {
    IKX_Undo* unit = nullptr;
    if (SUCCEEDED(host->CommandInsertRowUndo(static_cast<int>(row), kInsertRowText, &unit)) && unit) {
      host->CommandAddUndo(unit);
      unit->Release();
    }
  }
  Focus(run);
  host->CommandRefresh();
  RowStatus(run);
}

// Update: rows shared with the data view, or stored rows, are not the preview's to save.
void Update(PreviewCommandHost* host, GvReportRun* run) {
  if (run->sharesDataViewRows || run->holdsStoredData) {
    SyMessageBoxText(run->ide, run->owner, run->title ? run->title : L"", pgvtString(kUpdateRefused).c_str(),
                     MB_ICONWARNING);
    return;
  }
  pgvtUpdate(run);
  host->CommandClearUndo();
}

void Import(PreviewCommandHost* host, GvReportRun* run) {
  pgvtImportRows(run);
  host->CommandClearUndo();
  RowStatus(run);
}

void Find(GvReportRun* run, UINT command) {
  if (RichText(run)) {
    Send(run, command == 20001 ? kRichTextFind : command == 20002 ? kRichTextFindNext : kRichTextFindPrevious);
    return;
  }
  run->find.pool = run->pool;
  run->find.sub = run->sub;
  run->find.ide = run->ide;
  run->find.control = run->control;
  run->find.mode = static_cast<int16_t>(command - 20000);
  gvFindIt(run->owner, &run->find);
  if (command == 20001) Focus(run);
}

// Header/Footer: the frame menu's item is checked while the header or the footer is
// edited. Checked before: back to the detail; else the band chosen is edited, and a
// cancelled choice leaves the item unchecked.
void HeaderFooter(GvReportRun* run) {
  HMENU menu = SyGetFrameMenu(nullptr, run->painterFrame);
  const UINT state = menu ? GetMenuState(menu, kHeaderFooterItem, MF_BYCOMMAND) : UINT(-1);
  const bool wasChecked = state != UINT(-1) && (state & MF_CHECKED);
  if (menu) CheckMenuItem(menu, kHeaderFooterItem, MF_BYCOMMAND | (wasChecked ? MF_UNCHECKED : MF_CHECKED));
  if (wasChecked) {
    Send(run, kRichTextEditHeaderFooter, 0, 0);
    return;
  }
  int32_t header = 1;
  if (pgvtHeadFootDialog(run->owner, &header) == 1) {
    Send(run, kRichTextEditHeaderFooter, 1, header == 1 ? 1 : 0);
  } else if (menu) {
    CheckMenuItem(menu, kHeaderFooterItem, MF_BYCOMMAND | MF_UNCHECKED);
  }
}

// A rich-text document file chosen goes into the document in the format of its
// extension; a name without one inserts nothing.
void InsertFile(GvReportRun* run) {
  wchar_t path[257] = L"";
  if (!pgvAskFileName(run->owner, path, nullptr, 2)) return;
  const int format = pgvRichTextFileFormat(path);
  if (format) Send(run, kRichTextInsertFile, static_cast<WPARAM>(format), reinterpret_cast<LPARAM>(path));
}

// Save Rows As over the run's connection; a subscriber of 35046 may take the save.
void SaveRowsAs(PreviewCommandHost* host, GvReportRun* run) {
  if (!pgvtTransactionForRows(run)) return;
  if (Send(run, kAcceptText) < 0) return;
  if (host->CommandPublish(kSaveRowsAsAsked, run->control) == 1) return;
  const uint32_t mode = run->ide ? run->ide->mode : 0;
  pgvtSaveRowsAs(run, (mode & 0x8) ? 999 : (mode & 0x20000) ? 888 : 0);
  Focus(run);
}

// The commands that need the run; false for an id that is none of them.
bool RunCommand(PreviewCommandHost* host, GvReportRun* run, UINT command) {
  const bool active = host->CommandActive();
  const bool selected = host->CommandSelected();
  switch (command) {
    case 1258:
      Send(run, kRichTextUndo);
      return true;
    case 1260:
    case 1264:
    case 1266:
      if (active) Send(run, command == 1260 ? kRichTextCut : command == 1264 ? kRichTextClear : kRichTextPaste);
      return true;
    case 1262:
      if (!active) return true;
      if (RichText(run)) Send(run, kRichTextCopy);
      else pgvtCopySelection(run);
      return true;
    case 1430:
    case 2008:
    case 2138:
      // The view goes once this command has returned.
      if (pgvtQueryCloseMsg(run, nullptr)) PostMessageW(run->owner, WM_COMMAND, kPreviewCloseCommand, 0);
      return true;
    case 1438:
      // The printer check, the row status, the print dialog and the print.
      if (active) pgvtPrintReport(run, 1);
      return true;
    case 1546:
      if (active) InsertRow(host, run, Send(run, GV_MSG_CURRENT_ROW));
      return true;
    case 1996:
      if (selected) Update(host, run);
      return true;
    case 2014:
      if (selected) Import(host, run);
      return true;
    case 2130:
      if (!run->context && selected) pgvtFilterRows(run);
      return true;
    case 2136:
      if (!run->context && selected) {
        pgvtSortRows(run);
        Focus(run);
        RowStatus(run);
      }
      return true;
    case 20001:
    case 20002:
    case 20003:
      if (active) Find(run, command);
      return true;
    case 20004:
      pgvtTogglePrintPreview(run);
      RowStatus(run);
      return true;
    case 20005:
      pgvtToggleRulers(run);
      RowStatus(run);
      return true;
    case 20006:
      pgvtPrintPreviewZoom(run);
      RowStatus(run);
      return true;
    case 20007:
      SaveRowsAs(host, run);
      return true;
    case 20008:
      if (active && RichText(run)) Send(run, kRichTextReplace);
      return true;
    case 20009:
      if (pgvtCrosstab(run)) RowStatus(run);
      return true;
    case 20010:
      pgvtMailReport(run, run->painterFrame);
      Focus(run);
      return true;
    case 20011:
      HeaderFooter(run);
      return true;
    case 20025:
      if (RichText(run)) InsertFile(run);
      return true;
    case 20012:
      if (active) {
        pgvtZoomDialog(run->owner, run->control, 1, run->ide);
        RowStatus(run);
      }
      return true;
    case 20026:
      pgvtDescribeRows(run->owner, run->control, run->ide);
      return true;
    default:
      return false;
  }
}

// The control's notifications of the command table that add rows: Tab past the last cell
// and a move after the last row append a row.
bool ControlNotification(PreviewCommandHost* host, GvReportRun* run, UINT code) {
  switch (code) {
    case GV_NOTIFY_TAB_OUT:
    case GV_NOTIFY_ROW_AFTER_LAST:
      if (host->CommandActive() && !run->noRowInsert) InsertRow(host, run, 99999);
      return true;
    default:
      return false;
  }
}

}  // namespace

LRESULT pgvPreviewCommand(PreviewCommandHost* host, UINT command, UINT code) {
  if (!host) return 0;
  if (command == kPreviewCloseCommand) {
    // Nothing of the view is touched after its host closed it.
    host->CommandClose();
    return 0;
  }
  GvReportRun* run = host->CommandRun();
  if (!run || !run->control) return 0;
  const bool handled =
      command == GV_RUN_CONTROL_ID ? ControlNotification(host, run, code) : RunCommand(host, run, command);
  host->CommandRunDone();
  if (handled && run->ide && run->painterFrame && IsWindow(run->painterFrame))
    SyRefreshCommandUI(run->ide, run->painterFrame);
  return 0;
}

}  // namespace gvd
