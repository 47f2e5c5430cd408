// The layout view's report-level commands.
#include "shell/layout_report_commands.h"

#include <cwchar>
#include <cwctype>
#include <string>

#include "canvas/canvas_module.h"
#include "canvas/kxdraw.h"
#include "kxcommon/kc_base.h"
#include "kxcommon/kc_dialogs.h"
#include "layout/editable_session.h"
#include "layout/ole_document.h"
#include "layout/ole_objects.h"
#include "layout/painter_dialogs.h"
#include "layout/painter_utils.h"
#include "layout/query_save.h"
#include "shell/file_commands.h"
#include "shell/layout_print.h"
#include "shell/selection_editing.h"
#include "sourcewriter/save_report.h"

namespace {

// The library painter's open-object record.
struct OpenObjectRecord {
  // PL_OpenObjectDlg fills this record through a bare pointer, so the order, types and sizes of
  // the fields are a binary contract with kxlibrary.dll and cannot be changed on this side alone.
  wchar_t entry[260];
  wchar_t library[260];
  int32_t status;
  int32_t mode;
};

}  // namespace

int pgvPrintCommand(GvPainterContext* context, HWND owner) {
  if (!context) return 0;
  // The message is for a missing printer only; when the device context cannot be made,
  // pgvPrintDefinition returns 0 and nothing is shown.
  if (pgvPrinterAvailable()) return pgvPrintDefinition(context);
  SyMessageBox(context->ide, owner, context->painterName ? context->painterName : L"", MB_ICONEXCLAMATION,
               kxgvd::Module(), 3727);
  return 0;
}

int pgvZoomCommand(GvPainterContext* context, HWND owner) {
  if (!context || !context->canvas) return 0;
  const int current = kxDrawZoom(context->canvas, 0);
  wchar_t told[16], answer[16] = L"";
  swprintf(told, 16, L"%d", current);
  int ok = 0;
  if (KcDialogAsk(L"zoom", told, answer, 16, &ok)) {
    wchar_t* end = nullptr;
    const long chosen = wcstol(answer, &end, 10);
    // The whole text must be a number: "150" passes, "150%" and "" do not. Zero has to be refused
    // as well, because kxDrawZoom with 0 only reads the zoom.
    if (!ok || end == answer || *end || chosen < 1 || chosen > 999) return 0;
    kxDrawZoom(context->canvas, chosen);
    return 1;
  }
  // Tested after the host had its chance to answer, and before the modal dialog, which would wait
  // for a user who is not there.
  if (KcIsQuiet()) return 0;
  const int chosen = pgvZoomDialog(context, owner);
  if (!chosen) return 0;
  kxDrawZoom(context->canvas, chosen);
  return 1;
}

int pgvOpenObjectDialog(SyIdeContext* ide, int kind, HWND owner, std::wstring* entry, std::wstring* library) {
  using OpenFn = void* (*)(void*, SyIdeContext*, int, HWND);
  // Loaded at the first call and kept for the life of the process, so the function address stays
  // valid; a failed load is remembered too and makes later calls return 0.
  static HMODULE module = LoadLibraryW(L"kxlibrary.dll");
  auto open =
      module ? reinterpret_cast<OpenFn>(reinterpret_cast<void*>(GetProcAddress(module, "PL_OpenObjectDlg"))) : nullptr;
  if (!open || !entry || !library) return 0;
  // Zeroed because status 0 means success: if the dialog writes nothing, the empty names still
  // make the call report no choice.
  OpenObjectRecord record{};
  open(&record, ide, kind, owner);
  record.entry[259] = record.library[259] = L'\0';
  if (record.status != 0 || !record.entry[0] || !record.library[0]) return 0;
  *entry = record.entry;
  *library = record.library;
  return 1;
}

int pgvChooseReport(GvPainterContext* context, HWND owner, wchar_t* name, int room) {
  if (!context || !name || room <= 0) return 0;
  // Cleared before anything is asked, so a cancelled or overlong library choice leaves an empty
  // string.
  name[0] = L'\0';
  if (context->fileMode == 1) return pgvChooseDataSourceFile(context, name, room, 0, owner);
  std::wstring entry, library;
  if (!pgvOpenObjectDialog(context->ide, context->simplified ? 25 : 1, owner, &entry, &library)) return 0;
  const std::wstring chosen = library + L"(" + entry + L")";
  // `room` leaves out the terminator: library "a.kxl" and entry "r_main" give 13 characters, which
  // fit a room of 13 in a buffer of 14. Two names of 259 would need 520 and are refused at room
  // 360.
  if (chosen.size() > static_cast<size_t>(room)) return 0;  // a name that does not fit opens nothing
  wmemcpy(name, chosen.c_str(), chosen.size() + 1);
  return 1;
}

int pgvMakeColorTransparent(GvPainterContext* context, void* gob) {
  if (!context || !context->canvas || !gob) return 0;
  auto* picture = static_cast<KXDrawGob*>(gob);
  const GvControlRecord* record = pgvRecordOf(context, picture);
  if (!record || record->kind != GV_KIND_PICTURE) return 0;
  uint32_t color = 0;
  if (!kxDrawGetBitmapPixel(context->canvas, picture, &color)) return 0;
  kxDrawSetBitmapTransparentColor(context->canvas, picture, color);
  pgvNotifyControlChanged(context, record, picture, L"transparentcolor");
  return 1;
}

HWND pgvRichTextWindow(GvPainterContext* context) {
  if (!context || context->style != 7 || !context->canvas) return nullptr;
  HWND rich = static_cast<HWND>(GetPropW(context->canvas, L"RTC"));
  return rich && IsWindow(rich) ? rich : nullptr;
}

LRESULT pgvRichTextFindCommand(GvPainterContext* context, int command) {
  HWND rich = pgvRichTextWindow(context);
  if (!rich) return 0;
  // Any command other than the first three becomes 3126, replace, so the caller must pass only the
  // four find commands.
  const UINT message = command == 20001 ? 3123 : command == 20002 ? 3124 : command == 20003 ? 3125 : 3126;
  return SendMessageW(rich, message, 0, 0);
}

int pgvRichTextFileFormat(const wchar_t* path) {
  if (!path) return 0;
  // The dot is sought after the last backslash, so "C:\v1.2\notes" has no extension and gives 0,
  // while "notes." has an empty one and gives 1.
  const wchar_t* slash = wcsrchr(path, L'\\');
  const wchar_t* file = slash ? slash + 1 : path;
  const wchar_t* dot = wcsrchr(file, L'.');
  if (!dot) return 0;
  std::wstring extension(dot + 1);
  for (wchar_t& c : extension) c = static_cast<wchar_t>(towlower(c));
  if (extension == L"rtf") return 3;
  if (extension == L"htm" || extension == L"html") return 7;
  if (extension == L"doc") return 8;
  return 1;
}

int pgvRichTextFileCommand(GvPainterContext* context, HWND owner) {
  HWND rich = pgvRichTextWindow(context);
  if (!rich) return 0;
  wchar_t path[257] = L"";
  if (!pgvAskFileName(owner, path, nullptr, 2)) return 0;
  const int format = pgvRichTextFileFormat(path);
  if (!format) return 0;
  // SendMessageW returns only after the control has handled the message, so the local path buffer
  // lives long enough. The control's answer is dropped: 1 means sent, not loaded.
  SendMessageW(rich, 3000, static_cast<WPARAM>(format), reinterpret_cast<LPARAM>(path));
  return 1;
}

LRESULT pgvRichTextCaptionCommand(GvPainterContext* context) {
  HWND rich = pgvRichTextWindow(context);
  if (!rich) return 0;
  const LRESULT answer = SendMessageW(rich, 3065, reinterpret_cast<WPARAM>(context),
                                      reinterpret_cast<LPARAM>(context->painterName ? context->painterName : L""));
  if (answer) {
    context->modified = 1;
    InvalidateRect(context->canvas, nullptr, TRUE);
  }
  return answer;
}

int pgvReportMayClose(GvPainterContext* context, HWND viewWindow) {
  if (!context) return 0;
  // This mode bit lets the report close without the save question and without the check for an
  // object active in place.
  if (context->ide && (context->ide->mode & 0x8000)) return 0;
  int refuse = 0;
  // pgvQuerySave is nonzero on a refusal. Inside an OLE container that does not keep the report
  // open: the view window is notified and refuse stays 0.
  if (context->flags & GVF_IN_OLE) {
    if (pgvQuerySave(context)) PGV_ole_notify(viewWindow, 0);
  } else if (pgvQuerySave(context)) {
    // A refusal here also skips the in-place step below, so an embedded object is not deactivated
    // for a close that will not happen.
    refuse = 1;
  }
  // An object active in place that does not leave its activation keeps the report open.
  if (!refuse && (context->flags & GVF_OLE_IN_PLACE) && pgvOleActiveGob(context) &&
      pgvOleMenuCommand(context, 16, 0) == 0)
    refuse = 1;
  return refuse;
}
