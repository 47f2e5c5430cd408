// The OLE data dialog.
#include "dialogs/ole_data_dialog.h"

#include <cwctype>
#include <string>
#include <vector>

#include "canvas/canvas_module.h"
#include "canvas/kxdraw.h"
#include "dialogs/dialog_property.h"
#include "dialogs/drag_lists.h"
#include "gvengine/gve_control.h"
#include "gvengine/gve_object.h"
#include "gvnetengine/gvnetengine.h"
#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_pool.h"
#include "layout/control_kinds.h"
#include "layout/control_record.h"
#include "layout/expression_check.h"
#include "layout/layout_context.h"
#include "layout/painter_utils.h"
#include "layout/registered_services.h"
#include "layout/report_names.h"
#include "kxsystem.h"

namespace {

const wchar_t kProperty[] = L"POLEDLG";
constexpr int kTargetCaption = 116;

struct OleDataRecord {
  GvPainterContext* painter = nullptr;
  KXDrawGob* control = nullptr;
  int16_t kind = 1;  // 1 group by, 2 target data
  GvExpressionCheck* check = nullptr;
  GvDragLists lists{};
  bool ole = false;  // the control is an OLE object
};

OleDataRecord* RecordOf(HWND dialog) { return static_cast<OleDataRecord*>(GetPropW(dialog, kProperty)); }

// The control record's list of the kind: its slot, or null for a control of another kind.
wchar_t** Slot(OleDataRecord* record) {
  if (!record->painter || !record->painter->canvas || !record->control) return nullptr;
  auto* control = static_cast<GvControlRecord*>(kxDrawGetUserData(record->painter->canvas, record->control));
  if (!control || control->kind != GV_KIND_OLE) return nullptr;
  const int index = pgvKindFieldIndex(control->kind, record->kind == 1 ? L"groupby" : L"target");
  if (index < 0 || index >= GV_KIND_FIELDS) return nullptr;
  return &control->kindValues[index];
}

bool Blank(const std::wstring& text) {
  for (wchar_t c : text)
    if (!iswspace(c)) return false;
  return true;
}

void Init(HWND dialog, OleDataRecord* record) {
  pgvDragListsOpen(&record->lists, dialog, record->painter);
  pgvDragListsBegin(&record->lists);
  wchar_t** slot = Slot(record);
  record->ole = slot != nullptr;
  if (record->ole) {
    pgvFillColumnList(record->painter, GetDlgItem(dialog, GV_LIST_SOURCE), nullptr, GV_NAMES_REPORT | GV_NAMES_COLUMNS);
    const wchar_t* text = *slot;
    if (text && !Blank(text) && record->check) {
      int count = 0;
      wchar_t error[256] = {};
      wchar_t** items = GveParseExpressionList(record->check->report, text, &count, error, 256);
      HWND target = GetDlgItem(dialog, GV_LIST_TARGET);
      for (int n = 0; items && n < count; ++n) pgvAppendListRow(target, items[n]);
      GveFreeExpressionList(items, count);
    }
  }
  pgvDragListsFinish(&record->lists);
  const std::wstring word = pgvFormatString(record->kind == 1 ? 3243 : 3244);
  SetDlgItemTextW(dialog, kTargetCaption, word.c_str());
  std::wstring caption = pgvFormatString(3242);
  const size_t at = caption.find(L"%s");
  if (at != std::wstring::npos) caption.replace(at, 2, word);
  SetWindowTextW(dialog, caption.c_str());
  KcDlgCenter(dialog);
}

// OK: the rows joined with ", ", checked as an expression list, stored. False keeps the
// dialog open with the list as it is.
bool Apply(HWND dialog, OleDataRecord* record) {
  wchar_t** slot = Slot(record);
  if (!slot) return true;
  HWND target = GetDlgItem(dialog, GV_LIST_TARGET);
  GveSendMessage(target, GV_MSG_ACCEPT_TEXT, 0, 0);
  std::wstring text;
  const int32_t rows = pgvListRowCount(target);
  for (int32_t row = 1; row <= rows; ++row) {
    if (row > 1) text += L", ";
    text += pgvListCell(target, row, 1);
  }
  if (rows > 0) {
    if (Blank(text)) {
      pgvMessageBox(record->painter, dialog, MB_ICONEXCLAMATION, 3766);
      return false;
    }
    int count = 0;
    wchar_t error[512] = {};
    wchar_t** items =
        record->check ? GveParseExpressionList(record->check->report, text.c_str(), &count, error, 512) : nullptr;
    if (!items) {
      std::wstring message = error;
      std::wstring tail = pgvFormatString(3876);
      const size_t at = tail.find(L"%ls");
      if (at != std::wstring::npos) tail.replace(at, 3, text);
      message += tail;
      GvPainterContext* painter = record->painter;
      SyMessageBoxText(painter->ide, dialog, painter->painterName ? painter->painterName : L"", message.c_str(),
                       MB_ICONSTOP);
      return false;
    }
    GveFreeExpressionList(items, count);
  }
  GvPainterContext* painter = record->painter;
  if (*slot) KcPoolFree(painter->pool, *slot);
  *slot = rows > 0 ? KcPoolStrDup(painter->pool, text.c_str(), painter->subPool) : nullptr;
  painter->modified = 1;
  return true;
}

void End(HWND dialog, int result) {
  RemovePropW(dialog, kProperty);
  EndDialog(dialog, result);
}

int RunDialog(GvPainterContext* painter, void* control, int kind) {
  return pgvRunOleDataDialog(painter, control, kind);
}
const int kRegistered = (pgvSetOleDataRunner(&RunDialog), 1);

}  // namespace

extern "C" {

INT_PTR CALLBACK PGV_OleProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: {
      auto* record = reinterpret_cast<OleDataRecord*>(lparam);
      if (!record) return TRUE;
      SetPropW(dialog, kProperty, record);
      Init(dialog, record);
      return TRUE;
    }
    case WM_SETCURSOR:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP: {
      OleDataRecord* record = RecordOf(dialog);
      if (!record) break;
      GvDropResult dropped = GV_DROP_NONE;
      if (pgvDragMouse(&record->lists, message, lparam, nullptr, &dropped)) return TRUE;
      break;
    }
    case WM_COMMAND: {
      OleDataRecord* record = RecordOf(dialog);
      const int id = LOWORD(wparam), code = HIWORD(wparam);
      if (id == IDOK && record) {
        if (Apply(dialog, record)) End(dialog, 1);
        return TRUE;
      }
      if (id == IDCANCEL) {
        End(dialog, 0);
        return TRUE;
      }
      if (!record || !record->ole) break;
      if ((id == GV_LIST_TARGET || id == GV_LIST_SOURCE) && code == GV_NOTIFY_CLICKED) {
        pgvDragBegin(&record->lists, id);
        return TRUE;
      }
      if ((id == GV_LIST_TARGET || id == GV_LIST_SOURCE) && code == GV_NOTIFY_ENTER) {
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        return TRUE;
      }
      if (id == GV_LIST_TARGET && code == GV_NOTIFY_DOUBLE_CLICKED) {
        pgvEditClickedRow(dialog, record->painter, record->check, 0, false);
        return TRUE;
      }
      break;
    }
    case WM_DESTROY:
      RemovePropW(dialog, kProperty);
      break;
    default:
      break;
  }
  return FALSE;
}

}  // extern "C"

int pgvRunOleDataDialog(GvPainterContext* painter, void* control, int kind) {
  (void)kRegistered;
  if (!painter || (kind != 1 && kind != 2)) return 0;
  OleDataRecord record;
  record.painter = painter;
  record.control = static_cast<KXDrawGob*>(control);
  record.kind = static_cast<int16_t>(kind);
  record.check = pgvNewExpressionCheck(painter);
  GveRegisterControlClass();  // the template's report controls
  const int result = pgvDialogRun(3490, painter->viewWindow, &PGV_OleProc, &record);
  pgvDragListsClose(&record.lists);
  if (record.check) pgvFreeExpressionCheck(painter, record.check);
  return result == 1 ? 1 : 0;
}

extern "C" int32_t __stdcall PGV_OleDataDialog(HWND window, const wchar_t* object, int32_t kind) {
  GvPainterContext* painter = nullptr;
  for (HWND at = window; at && !painter; at = GetParent(at)) painter = pgvContextOfWindow(at);
  if (!painter || !painter->canvas || !object) return -1;
  for (KXDrawGob* gob = kxDrawGetGobFirst(painter->canvas); gob; gob = kxDrawGetGobNext(painter->canvas, gob)) {
    auto* record = static_cast<GvControlRecord*>(kxDrawGetUserData(painter->canvas, gob));
    if (record && record->name && _wcsicmp(record->name, object) == 0) return pgvRunOleDataDialog(painter, gob, kind);
  }
  return -1;
}
