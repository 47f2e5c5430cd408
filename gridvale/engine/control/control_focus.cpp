// The focus of the control window and the notifications and colours of its child
// windows: the cell editors, the drop-down lists and the split view's static child.
#include <wchar.h>

#include <string>
#include <vector>

#include "control/control_keys_internal.h"
#include "control/control_object.h"
#include "control/edit_table.h"
#include "control/editor_service.h"
#include "control/list_child.h"
#include "control/report_ops.h"
#include "core/instance_api.h"
#include "core/module_init.h"
#include "core/notify.h"
#include "core/gob_record.h"
#include "expr/attr_eval.h"
#include "kxrichtext/kxrichtext.h"
#include "layout/navigation.h"
#include "layout/scroll_manager.h"
#include "model/gridvale.h"
#include "rowstore/table_data.h"

namespace {

// The A and B in these names pick the word gvNotifyWanted tests: A masks are passed with 0, B
// masks with 1. Mixing them up would test an unrelated bit.
constexpr uint32_t kMaskAFocusLost = 0x20000;
constexpr uint32_t kMaskBFocusGot = 0x40000000u;
constexpr uint32_t kMaskAEditChanged = 0x40000000u;
// The engine is putting a text into the editor: its change notifications are its own.
constexpr int kFirstEditorId = 10;
constexpr int kQueryStaticId = 7;
constexpr int kQueryEditId = 9;
constexpr uint32_t kDdlbShowList = 1u << 27;
constexpr uint32_t kDddwShowList = 1u << 28;
constexpr UINT kTimerRefresh = 1;
constexpr int kOwnSplitter = 2;  // places of the split view's statics in ownScrollBars
constexpr int kOwnCorner = 4;
constexpr UINT kListScrolledUp = 2306;
constexpr UINT kListScrolledDown = 2307;

uint32_t argumentWord(const void* pointer) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer)); }

// A failed call leaves the buffer zeroed, so the name comes back empty and matches none of the
// classes compared below.
std::wstring classOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, static_cast<int>(std::size(name)));
  return name;
}

bool isClass(const std::wstring& name, const wchar_t* wanted) { return _wcsicmp(name.c_str(), wanted) == 0; }

// The whole text of a window.
std::wstring windowText(HWND window) {
  const int length = GetWindowTextLengthW(window);
  if (length <= 0) return std::wstring();
  std::vector<wchar_t> text(static_cast<size_t>(length) + 1, L'\0');
  const int copied = GetWindowTextW(window, text.data(), length + 1);
  // The copied count decides the length, because GetWindowTextLengthW may report more than the
  // text really has.
  return std::wstring(text.data(), static_cast<size_t>(copied < 0 ? 0 : copied));
}

// The drop-down list of the current cell's editor, or null.
HWND currentDropDown(GVInstance* instance) {
  // The window is checked again because the entry can still hold a handle whose window is gone.
  // The list returned may be hidden.
  const GVEditEntry* entry = gvCurrentEditEntry(instance);
  return entry && entry->dropDownWindow && IsWindow(entry->dropDownWindow) ? entry->dropDownWindow : nullptr;
}

}  // namespace

LRESULT GVGridvaleCtrl::OnSetFocus(HWND lost) {
  GVInstance* instance = instance_;
  if (!instance) return 0;
  HWND window = window_;
  // Read before the flag is set, so the host hears of the focus once per entry. Coming back from
  // the editor finds the flag still set, since OnKillFocus leaves it alone for moves inside the
  // control.
  const bool had = (instance->stateFlags & GV_STATE_HAS_FOCUS) != 0;
  instance->stateFlags |= GV_STATE_HAS_FOCUS;
  WalkFocusItems();
  HWND editor = report_ ? gvReportEditControlWindow(report_) : nullptr;
  if (editor && (!IsWindow(editor) || !IsWindowVisible(editor))) editor = nullptr;
  // SetFocus runs this window's WM_KILLFOCUS before it returns; the editor counts as inside the
  // control there, so the focus flag survives. Handlers may also end the instance meanwhile, hence
  // the check that follows.
  if (editor && !(instance->stateFlags & GV_STATE_PRINT_PREVIEW)) SetFocus(editor);
  if (!gvIsLiveInstance(instance, window)) return 0;
  if (lost != window && lost != editor) RefreshCurrentItem();
  if (!had && gvNotifyWanted(instance, 1, kMaskBFocusGot)) gvNotify(instance, GV_NOTIFY_FOCUS_GOT);
  return 0;
}

// Looks for the first tab object that can take the focus, beginning with the current one and
// wrapping round. With 5 objects and the current one at 3, the order is 3, 4, 0, 1, 2. A current
// index out of range starts at 0.
void GVGridvaleCtrl::WalkFocusItems() {
  GVInstance* instance = instance_;
  const int32_t count = instance->tabObjectCount;
  if (!instance->tabObjects || count <= 0) return;
  const int32_t row = instance->rowData ? instance->rowData->currentRow : 0;
  const int32_t start = currentTab_ < 0 || currentTab_ >= count ? 0 : currentTab_;
  for (int32_t step = 0; step < count; ++step) {
    const auto index = static_cast<int16_t>((start + step) % count);
    GVGobRecord* record = TabObject(index);
    if (!record || !gvObjectTakesFocus(instance, record, row)) continue;
    if (index != currentTab_) SetCurrentTab(index);
    // Read only after SetCurrentTab, which may have changed it. An empty rectangle gives nothing
    // to aim at, so the whole window is repainted; otherwise one extra pixel on each side is
    // included.
    RECT focus = focusRect_;
    if (IsRectEmpty(&focus)) {
      InvalidateRect(window_, nullptr, FALSE);
    } else {
      InflateRect(&focus, 1, 1);
      InvalidateRect(window_, &focus, FALSE);
    }
    return;
  }
  // Nothing can take the focus: the editor stays on the current row's column.
  SetCurrentTab(-1);
  gvPlaceEditControl(instance);
}

LRESULT GVGridvaleCtrl::OnKillFocus(HWND gaining) {
  GVInstance* instance = instance_;
  if (!instance) return 0;
  HWND window = window_;
  HWND dropDown = currentDropDown(instance);
  // The list is tested separately because a pop-up is not a child of the control, so IsChild on
  // the control alone would miss it. A null `gaining` counts as leaving the control.
  const bool ours = gaining && (gaining == window || IsChild(window, gaining) ||
                                (dropDown && (gaining == dropDown || IsChild(dropDown, gaining))));
  // The focus moving into the editor or the list stays within the control.
  if (ours && !(instance->stateFlags & GV_STATE_PRINT_PREVIEW)) return 0;
  OnHide();
  // Pairs with OnSetFocus: the lost notification goes out only if the flag was set, so a second
  // kill without a focus between them stays silent.
  const bool had = (instance->stateFlags & GV_STATE_HAS_FOCUS) != 0;
  instance->stateFlags &= ~GV_STATE_HAS_FOCUS;
  InvalidateRect(window, nullptr, FALSE);
  RefreshCurrentItem();
  if (had && gvNotifyWanted(instance, 0, kMaskAFocusLost)) gvNotify(instance, GV_NOTIFY_FOCUS_LOST);
  return 0;
}

void GVGridvaleCtrl::OnEnable(BOOL enabled) {
  for (HWND child = GetWindow(window_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    EnableWindow(child, enabled);
}

// Closes the current cell's drop-down list, unless its edit style asks for the list to stay shown.
// Each show-list bit counts only together with its own style, so bit 27 means nothing here for a
// DDDW column. Other edit styles leave early.
void GVGridvaleCtrl::OnHide() {
  GVInstance* instance = instance_;
  if (!instance || !instance->editTable) return;
  const GVColumnGobRecord* column = gvKeysCurrentColumn(instance, nullptr);
  const uint32_t code = gvKeysEditCode(instance, column);
  const uint32_t kind = code & GV_EDIT_STYLE_MASK;
  const bool listShown =
      (kind == GV_EDIT_STYLE_DDLB && (code & kDdlbShowList)) || (kind == GV_EDIT_STYLE_DDDW && (code & kDddwShowList));
  if ((kind != GV_EDIT_STYLE_DDLB && kind != GV_EDIT_STYLE_DDDW) || listShown) return;
  if (HWND list = currentDropDown(instance))
    if (IsWindowVisible(list)) ShowWindow(list, SW_HIDE);
}

LRESULT GVGridvaleCtrl::OnCommand(HWND, int id, int code, HWND sender) {
  GVInstance* instance = instance_;
  // Menu and accelerator commands carry no sender window and end here.
  if (!instance || !sender || !IsWindow(sender)) return 0;
  const bool queryMode = (instance->stateFlags & GV_STATE_QUERY_MODE) != 0;
  const std::wstring name = classOf(sender);
  const bool inkChange = code == EN_CHANGE && !queryMode && isClass(name, L"INKTEXTBOX");
  // Ids below 10 are not cell editors. The exceptions are 7 and 9 in query mode and an ink box's
  // change outside it; id 7 outside query mode, for example, is dropped unless it is such a
  // change.
  if (id < kFirstEditorId && !(queryMode && (id == kQueryStaticId || id == kQueryEditId)) && !inkChange) return 0;
  HWND window = window_;
  if (code == EN_CHANGE && (isClass(name, L"edit") || isClass(name, L"KXEDIT170") || isClass(name, L"INKTEXTBOX")))
    return EditChanged(sender);
  // The rich-text editor tells of its edits in its own code.
  if (code == KXRTC_NOTIFY_MODIFIED && isClass(name, KXRTC_WINDOW_CLASS)) return EditChanged(sender);
  if (sender == currentDropDown(instance) || isClass(name, GV_WINDOW_CLASS_LISTBOX) || isClass(name, L"listbox")) {
    if (code == static_cast<int>(kListScrolledUp) || code == static_cast<int>(kListScrolledDown)) {
      // The list ran past its first or last entry: the current cell moves on instead.
      const int action = code == static_cast<int>(kListScrolledDown) ? GV_NAV_NEXT_COLUMN : GV_NAV_PRIOR_COLUMN;
      // Without a scroll manager the move counts as stopped, so the host is still told that the
      // list ran past its end.
      const int32_t stopped = scrollManager_ ? scrollManager_->Scroll(action, 0) : 1;
      if (!gvIsLiveInstance(instance, window)) return 0;
      if (stopped || !report_ || gvReportRowCount(report_) < 1) gvNotify(instance, GV_NOTIFY_LIST_SCROLLED_PAST);
      return 0;
    }
    if (code == LBN_SELCHANGE) {
      HWND editor = report_ ? gvReportEditControlWindow(report_) : nullptr;
      if (!editor) return 0;
      std::vector<wchar_t> text;
      // An engine list and a plain list box need different messages for the selected text, but
      // both paths leave it in `text` or return without touching the editor.
      if (gvIsListChild(sender)) {
        // The engine's own drop-down list answers its own messages, not the list box's.
        text.assign(GV_LIST_TEXT_CHARS + 1, L'\0');
        if (SendMessageW(sender, GV_LIST_SELECTED_TEXT, text.size(), reinterpret_cast<LPARAM>(text.data())) < 0)
          return 0;
      } else {
        const LRESULT selected = SendMessageW(sender, LB_GETCURSEL, 0, 0);
        // A missing selection is turned into LB_ERR, so one test covers both failures. The length
        // excludes the terminator, hence the extra character below.
        const LRESULT length = selected < 0 ? LB_ERR : SendMessageW(sender, LB_GETTEXTLEN, selected, 0);
        if (length < 0) return 0;
        text.assign(static_cast<size_t>(length) + 1, L'\0');
        if (SendMessageW(sender, LB_GETTEXT, selected, reinterpret_cast<LPARAM>(text.data())) < 0) return 0;
      }
      text.back() = L'\0';
      SetWindowTextW(editor, text.data());
      // Set here rather than left to EditChanged, because a multi-line edit control sends no
      // EN_CHANGE for a text set this way.
      instance->stateFlags |= GV_STATE_EDIT_TEXT_STALE;
      // Posted, not sent, so the text is accepted only after the list's own notification has
      // returned.
      PostMessageW(window, GV_MSG_ACCEPT_TEXT, 0, 0);
    }
  }
  return 0;
}

LRESULT GVGridvaleCtrl::EditChanged(HWND editor) {
  GVInstance* instance = instance_;
  if (instance->stateFlags & GV_STATE_ENGINE_SETS_TEXT) return 0;
  // Marked before asking whether the host listens: the typed text must count as not yet accepted
  // either way.
  instance->stateFlags |= GV_STATE_EDIT_TEXT_STALE;
  int32_t row = -1;
  const GVColumnGobRecord* column = gvKeysCurrentColumn(instance, &row);
  if (!column || !gvNotifyWanted(instance, 0, kMaskAEditChanged)) return 0;
  HWND window = window_;
  // Caret, scroll position and text are taken before the host runs, to be compared with the
  // editor's state afterwards.
  DWORD start = 0, end = 0;
  SendMessageW(editor, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  const LRESULT firstShown = SendMessageW(editor, EM_GETFIRSTVISIBLELINE, 0, 0);
  const std::wstring text = windowText(editor);
  const wchar_t* columnName = column->head.name;
  if (!columnName && instance->rowData) columnName = instance->rowData->columns[column->columnNumber].name;
  gvSetEventText(instance, columnName);
  // Rows are counted from 0 here and from 1 in the event, so row 4 is reported as 5. Argument 2
  // refers to the local `text`, which must therefore stay alive until gvNotify returns.
  instance->eventArgs[0] = static_cast<uint32_t>(row + 1);
  instance->eventArgs[1] = argumentWord(instance->eventText);
  instance->eventArgs[2] = argumentWord(text.c_str());
  instance->eventArgs[3] = static_cast<uint32_t>(column->columnNumber);
  gvNotify(instance, GV_NOTIFY_EDIT_CHANGED);
  if (!gvIsLiveInstance(instance, window)) return 0;
  // The host may have moved on or set a text of its own: the caret goes back only into
  // the same editor at the same cell.
  int32_t rowAfter = -1;
  // Equal ends mean a bare caret; a real selection is never put back.
  if (start == end && gvKeysCurrentColumn(instance, &rowAfter) == column && rowAfter == row &&
      gvReportEditControlWindow(report_) == editor) {
    // An editor the handler left as it was (its text, caret and scrolling) has its caret
    // there already: setting it again would only ask the window server to move the caret.
    DWORD startAfter = 0, endAfter = 0;
    SendMessageW(editor, EM_GETSEL, reinterpret_cast<WPARAM>(&startAfter), reinterpret_cast<LPARAM>(&endAfter));
    // The cheap comparisons come first, so the text is fetched again only when caret and scrolling
    // are both unchanged.
    if (startAfter != start || endAfter != end || SendMessageW(editor, EM_GETFIRSTVISIBLELINE, 0, 0) != firstShown ||
        windowText(editor) != text)
      SendMessageW(editor, EM_SETSEL, start, end);
  }
  return 0;
}

HBRUSH GVGridvaleCtrl::OnCtlColor(HWND control, HDC dc, int kind) {
  GVInstance* instance = instance_;
  if (!instance || !control) return nullptr;
  if (kind == 6 &&
      (control == instance->ownScrollBars[kOwnSplitter] || control == instance->ownScrollBars[kOwnCorner])) {
    // The split view's statics: one scroll-bar coloured brush for every control.
    if (!gvModule().scrollBarBrush) gvModule().scrollBarBrush = CreateSolidBrush(GetSysColor(COLOR_SCROLLBAR));
    SetTextColor(dc, GetSysColor(COLOR_SCROLLBAR));
    SetBkColor(dc, GetSysColor(COLOR_SCROLLBAR));
    return gvModule().scrollBarBrush;
  }
  const GVEditEntry* entry = gvCurrentEditEntry(instance);
  if (kind == 2) return entry && control == entry->dropDownWindow ? entry->brush : nullptr;
  int32_t row = -1;
  GVColumnGobRecord* column = gvKeysCurrentColumn(instance, &row);
  if (!column || row < 0 || control != gvReportEditControlWindow(report_)) return nullptr;
  // The colour expressions are evaluated against evalRow, so it is pointed at the edited row and
  // put back afterwards. The column's offset within the detail is added: row 6 with offset 1
  // evaluates as row 7.
  const int32_t savedRow = instance->evalRow;
  instance->evalRow = row + column->rowInDetail;
  const COLORREF text = gvSystemColorWord(static_cast<uint32_t>(gvEvalAttrLong(instance, column->color)));
  GVEditService* edits = report_->EditService();
  const COLORREF back = edits ? edits->ColumnBackColorAtRow(column, instance->evalRow) : GetSysColor(COLOR_WINDOW);
  instance->evalRow = savedRow;
  SetTextColor(dc, text);
  SetBkColor(dc, back);
  // Windows paints with the returned brush after this method ends and does not free it. It is
  // therefore kept in the object and replaced only when the background colour changes, not on each
  // call.
  if (!editBrush_ || editBrushColor_ != back) {
    if (editBrush_) DeleteObject(editBrush_);
    editBrush_ = CreateSolidBrush(back);
    editBrushColor_ = back;
  }
  return editBrush_;
}

LRESULT GVGridvaleCtrl::OnTimer(UINT_PTR id) {
  GVInstance* instance = instance_;
  if (!instance || !report_) return 0;
  // Ticks other than the instance's scroll timer are ignored.
  if (id == kTimerRefresh || id != instance->scrollTimer || !scrollManager_) return 0;
  // Auto-scroll while the mouse drags outside the rows.
  POINT point = {};
  GetCursorPos(&point);
  ScreenToClient(window_, &point);
  const int32_t rows = gvReportRowCount(report_);
  const int32_t current = instance->rowData ? instance->rowData->currentRow : -1;
  // Each tick asks for one row at most. With 10 rows the downward move stops at current row 9, the
  // upward one at 0; without row data `current` is -1 and neither branch runs.
  if (point.y < 0 && current > 0) scrollManager_->ScrollPriorRow();
  else if (point.y > instance->clientHeight && current >= 0 && current < rows - 1) scrollManager_->ScrollNextRow();
  return 0;
}
