// The visible rich-text editors of a report: the in-place editor of rich-text columns,
// an entry of the instance's edit-control table like the other editors' (shared by every
// rich-text column), and the editor shown over a table-blob cell.
#include <windows.h>

#include <stdint.h>

#include "control/edit_table.h"
#include "control/editor_service.h"
#include "control/paint_cells_internal.h"
#include "control/richtext_host.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "core/module_init.h"
#include "core/notify.h"
#include "core/gob_record.h"
#include "kxrichtext/kxrichtext.h"
#include "model/gridvale.h"
#include "rowstore/table_data.h"

namespace {

// Editor option bits of the rich-text edit style.
constexpr uint32_t kOptionAutoSelect = 0x80000000u;
constexpr uint32_t kOptionDisplayOnly = 0x4000000u;
constexpr uint32_t kOptionVScrollBar = 0x8000000u;
// Option bits of a table blob's editor.
constexpr uint32_t kBlobDisplayOnly = 0x1, kBlobVScrollBar = 0x2, kBlobAutoSelect = 0x4;

// Told to the control window whose blob editor shows another value or hides.
constexpr uint32_t kEventBlobEditorHidden = 0x800;
constexpr int kBlobEditorId = 10;

// Each option is sent in both its on and off form, because one editor serves several columns and
// would otherwise keep the settings of the column before.
void sendOptions(HWND editor, bool autoSelect, bool displayOnly, bool vscroll) {
  SendMessageW(editor, autoSelect ? KXRTC_MSG_AUTOSELECT_ON : KXRTC_MSG_AUTOSELECT_OFF, 0, 0);
  SendMessageW(editor, KXRTC_MSG_SET_OPTION, KXRTC_OPT_DISPLAYONLY, displayOnly ? 1 : 0);
  SendMessageW(editor, KXRTC_MSG_SET_OPTION, KXRTC_OPT_VSCROLLBAR, vscroll ? 1 : 0);
}

// Accepts a null instance, so callers can use it as their only test before touching the window.
bool controlWindowOf(const GVInstance* instance) { return instance && instance->window && IsWindow(instance->window); }

}  // namespace

// An editor window of the control window: hidden, options applied; null when the
// module or the control window is missing.
HWND GVRichTextHost::CreateEditorWindow(GVInstance* instance, int id) {
  if (!controlWindowOf(instance) || !gvRichTextModule()) return nullptr;
  // The record and the parameter block live on the stack and are gone when this function returns,
  // so the control has to take what it needs from them during creation.
  GVRichTextCreateRecord record{};
  record.fields[13] = 1;  // byte 52: an editor
  record.fields[39] = 1;  // byte 156: an editor
  uint8_t parameters[GV_RTH_CONTROL_PARAMS_SIZE] = {};
  record.controlParams = parameters;
  // A mirrored control would mirror the editor's text too: the editor lays itself out.
  const LONG_PTR exStyle = GetWindowLongPtrW(instance->window, GWL_EXSTYLE);
  // A child takes its mirroring from the parent at creation, so changing the parent for just that
  // moment is enough. The old style is put back even if no editor was created.
  const bool unmirror = (exStyle & WS_EX_LAYOUTRTL) && !(exStyle & WS_EX_NOINHERITLAYOUT);
  if (unmirror) SetWindowLongPtrW(instance->window, GWL_EXSTYLE, exStyle | WS_EX_NOINHERITLAYOUT);
  // Created without WS_VISIBLE and with no size, so nothing shows until the editor is placed.
  HWND editor = CreateWindowExW(0, KXRTC_WINDOW_CLASS, L"", WS_CHILD | WS_TABSTOP, 0, 0, 0, 0, instance->window,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), gvModule().module, &record);
  if (unmirror) SetWindowLongPtrW(instance->window, GWL_EXSTYLE, exStyle);
  if (editor) gvRichTextApplyOptions(editor);
  return editor;
}

int GVRichTextHost::CreateColumnEditor(GVGobRecord* object, void*) {
  // Returns 0 when the column gets no rich-text editor, 1 when it has one or is left alone for
  // now, and -1 when the entry made here is the first in the edit table.
  GVInstance* instance = report_ ? report_->Instance() : nullptr;
  if (!instance || !object || object->kind != GV_GOB_COLUMN) return 0;
  auto* column = reinterpret_cast<GVColumnGobRecord*>(object);
  const uint32_t code = column->editStyle;
  if (!(code & GV_EDIT_STYLE_RICHEDIT)) return 0;
  int32_t row = -1;
  // While another column is current in a row, nothing is changed: the shared editor would be given
  // this column's options in the middle of that edit.
  const GVColumnGobRecord* current = gvcells::CurrentColumn(instance, &row);
  if (row >= 0 && current && current != column) return 1;
  // A column that holds its editor keeps it: placement asks on every paint.
  if (GVEditEntry* held = gvEditEntryAt(instance, column->editIndex);
      held && held->useCount > 0 && (held->editCode & GV_EDIT_STYLE_RICHEDIT) &&
      (!controlWindowOf(instance) || (held->editWindow && IsWindow(held->editWindow))))
    return 1;

  // One editor window serves every rich-text column.
  for (int i = 0; i < gvEditEntryCount(instance); ++i) {
    GVEditEntry* entry = gvEditEntryAt(instance, i);
    if (!entry->richTextEditor || !entry->editWindow || !IsWindow(entry->editWindow)) continue;
    column->editIndex = static_cast<int16_t>(i);
    // The brush was kept for the entry's previous use; it is deleted before the pointer is
    // cleared, as the GDI handle would otherwise leak.
    if (entry->brush) DeleteObject(entry->brush);
    entry->brush = nullptr;
    entry->editCode = code;
    // The count covers every column pointing at this entry, which is why the new column adds to it
    // instead of resetting it.
    ++entry->useCount;
    sendOptions(entry->editWindow, code & kOptionAutoSelect, code & kOptionDisplayOnly, code & kOptionVScrollBar);
    return 1;
  }

  HWND editor = nullptr;
  // Taken before the append, so it equals the position of the new entry: with 3 entries present
  // the index is 3 and the window id 13.
  const int index = gvEditEntryCount(instance);
  // Without a control window the entry is still added, only with no editor. Once a window exists,
  // neither the held-entry test nor the search above accepts such an entry, and a real editor is
  // made.
  if (controlWindowOf(instance)) {
    editor = CreateEditorWindow(instance, index + 10);
    if (!editor) {
      // Without the control module the column is edited as plain text.
      column->editStyle = (code & ~static_cast<uint32_t>(GV_EDIT_STYLE_RICHEDIT)) | GV_EDIT_STYLE_EDIT;
      // The rich-edit bit is already gone from the column's style, so later calls leave at the
      // style test and do not try the module again.
      gvCreateEditControl(instance, column, 0);
      return 0;
    }
  }
  GVEditEntry* entry = gvEditEntryAt(instance, gvAppendEditEntry(instance));
  if (!entry) {
    // The editor has no entry to own it yet, so it must be destroyed here.
    if (editor) DestroyWindow(editor);
    return 0;
  }
  column->editIndex = static_cast<int16_t>(index);
  entry->editCode = code;
  entry->useCount = 1;
  entry->editWindow = editor;
  // The same window goes into both fields; richTextEditor is what marks the entry as one that
  // other rich-text columns may share.
  entry->richTextEditor = editor;
  if (editor) {
    // The property names the entry, as every editor window's does.
    SetPropW(editor, MAKEINTATOM(gvModule().notifyAtom), reinterpret_cast<HANDLE>(static_cast<intptr_t>(index)));
    ShowWindow(editor, SW_HIDE);
    entry->oldWindowProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(editor, GWLP_WNDPROC));
  }
  // With the first entry in the table there can be no earlier edit to preserve, so the
  // current-edit state is set to none.
  if (gvEditEntryCount(instance) == 1) {
    instance->stateFlags |= GV_STATE_EDITOR_HIDDEN;
    instance->currentEdit = -1;
    instance->editWindow = nullptr;
    return -1;
  }
  return 1;
}

void GVRichTextHost::ShowBlobEditor(GVGobRecord* object, int32_t row, int flag, const RECT& cell) {
  GVInstance* instance = report_ ? report_->Instance() : nullptr;
  if (!instance || !object) return;
  // Moving to another object or row first hides the editor and sends the control window the old
  // cell's value; staying on the same cell skips this.
  if (activeObject_ && (activeObject_ != object || activeRow_ != row) && activeEditor_) {
    ShowWindow(activeEditor_, SW_HIDE);
    if (controlWindowOf(instance))
      SendMessageW(instance->window, GV_MSG_OLE_NOTICE, 0, reinterpret_cast<LPARAM>(activeValue_));
  }
  // The handle can be stale if the editor was destroyed along with its parent, so it is tested and
  // the window made again when needed.
  if (!activeEditor_ || !IsWindow(activeEditor_)) activeEditor_ = CreateEditorWindow(instance, kBlobEditorId);
  if (!activeEditor_) return;
  const int width = cell.right - cell.left;
  const int height = static_cast<int16_t>(cell.bottom) - static_cast<int16_t>(cell.top);
  MoveWindow(activeEditor_, cell.left, cell.top, width, height, TRUE);
  HDC dc = GetDC(activeEditor_);
  const int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSX) : 0;
  if (dc) ReleaseDC(activeEditor_, dc);
  // The width is sent in twips, 1440 to the inch. At 96 dpi a pixel is 15 of them, so 200 pixels
  // give 3000; 15 is also the fallback when no dpi can be read.
  SendMessageW(activeEditor_, KXRTC_MSG_SET_WIDTH, 0, (dpi > 0 ? 1440 / dpi : 15) * width);
  // Switched off for every cell, because further down it is only ever switched on; a display-only
  // cell would otherwise lock the next one.
  SendMessageW(activeEditor_, KXRTC_MSG_SET_OPTION, KXRTC_OPT_DISPLAYONLY, 0);
  if (activeValue_ && activeObject_ == object && activeRow_ == row)
    SendMessageW(activeEditor_, KXRTC_MSG_LOAD_DOCUMENT, KXRTC_VALUE_DOCUMENT, reinterpret_cast<LPARAM>(activeValue_));
  ShowWindow(activeEditor_, SW_SHOW);
  // The column editor is retired here, so that it and the blob editor are not both active.
  if (instance->rowData) instance->rowData->currentColumnGob = -1;
  instance->stateFlags |= GV_STATE_EDITOR_HIDDEN;
  gvHideEditControl(report_);
  SendMessageW(activeEditor_, KXRTC_MSG_CLEAR, 0, 0);
  const uint32_t options = static_cast<uint32_t>(flag);
  if (options & kBlobAutoSelect) SendMessageW(activeEditor_, KXRTC_MSG_AUTOSELECT_ON, 0, 0);
  if (options & kBlobDisplayOnly) SendMessageW(activeEditor_, KXRTC_MSG_SET_OPTION, KXRTC_OPT_DISPLAYONLY, 1);
  SendMessageW(activeEditor_, KXRTC_MSG_SET_OPTION, KXRTC_OPT_VSCROLLBAR, (options & kBlobVScrollBar) ? 1 : 0);
  gvRichTextApplyOptions(activeEditor_);
  SetFocus(activeEditor_);
  activeObject_ = object;
  activeRow_ = row;
}

void GVRichTextHost::HideBlobEditor() {
  GVInstance* instance = report_ ? report_->Instance() : nullptr;
  if (!instance || !activeObject_) return;
  // The state is copied and cleared before any window call. Hiding and sending messages can lead
  // back into this function, and a nested call then finds no active object and returns.
  GVGobRecord* object = activeObject_;
  const int32_t row = activeRow_;
  void* value = activeValue_;
  activeObject_ = nullptr;
  activeRow_ = -1;
  activeValue_ = nullptr;
  if (activeEditor_ && IsWindow(activeEditor_)) ShowWindow(activeEditor_, SW_HIDE);
  if (!controlWindowOf(instance)) return;
  HWND window = instance->window;
  SendMessageW(window, GV_MSG_OLE_NOTICE, 0, reinterpret_cast<LPARAM>(value));
  // The handler of the message just sent may have destroyed the instance, so it is checked again
  // before its event mask, and before the object's name is read. The event is raised only if the
  // mask asks for it.
  if (!gvIsLiveInstance(instance, window) || !(instance->eventMask & kEventBlobEditorHidden)) return;
  gvSetEventText(instance, object->name);
  instance->eventArgs[0] = static_cast<uint32_t>(row + 2);
  instance->eventArgs[1] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(instance->eventText));
  gvNotify(instance, GV_NOTIFY_BLOB_EDITOR_HIDDEN);
}
