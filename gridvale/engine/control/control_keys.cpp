// The keyboard of the control window: which keys navigate, which characters go on to
// the current cell's editor, and which trigger an object's mnemonic.
#include <wctype.h>

#include <string>

#include "control/cell_editor_internal.h"
#include "control/control_keys_internal.h"
#include "control/control_object.h"
#include "control/edit_table.h"
#include "control/editor_service.h"
#include "control/paint_service.h"
#include "control/report_ops.h"
#include "core/instance_api.h"
#include "core/notify.h"
#include "core/gob_record.h"
#include "layout/navigation.h"
#include "layout/scroll_manager.h"
#include "model/gridvale.h"
#include "rowdata/code_tables.h"
#include "rowstore/table_data.h"

namespace {

// Takes the window's key and character messages and turns each into a scroll, a typed character,
// an option change or a notification. OnKeyDown deals with keys that navigate or press, while
// OnChar offers a character first to the current cell's editor, then treats a space as a click,
// and last hands it to OnSysKey as a mnemonic. Both choose by the current column's edit style.
// Scrolls and notifications can end the instance, so the handlers keep window and instance in
// locals and ask gvIsLiveInstance after such calls.
constexpr uint32_t kMaskAEnter = 0x80;
constexpr uint32_t kMaskAClick = 0x10000;

// A text's mnemonic character (after the last single ampersand), 0 for none.
wchar_t mnemonicOf(const wchar_t* text) {
  wchar_t found = 0;
  for (const wchar_t* p = text; p && *p; ++p) {
    if (*p != L'&') continue;
    if (p[1] == L'&') {
      ++p;  // a literal ampersand
      continue;
    }
    // A later mark replaces an earlier one, so "&Save && E&xit" gives x. An ampersand at the end
    // of the text marks nothing and keeps what was found.
    if (p[1]) found = p[1];
  }
  return found;
}

wchar_t folded(wchar_t c) {
  wchar_t text[2] = {c, 0};
  CharUpperBuffW(text, 1);
  return text[0];
}

constexpr uint32_t kDdlbAllowEdit = 1u << 30;
constexpr uint32_t kDddwAllowEdit = 1u << 31;

bool isButton(const GVGobRecord* record) { return record && record->kind == GV_GOB_BUTTON; }

// 1 when a drop-down column takes typed text.
bool allowsEdit(uint32_t code) {
  const uint32_t kind = code & GV_EDIT_STYLE_MASK;
  return (kind == GV_EDIT_STYLE_DDLB && (code & kDdlbAllowEdit)) ||
         (kind == GV_EDIT_STYLE_DDDW && (code & kDddwAllowEdit));
}

}  // namespace

GVKeyModifiers gvKeyModifiers() {
  GVKeyModifiers keys;
  BYTE state[256] = {};
  // One call copies all key states; bit 0x80 of a byte means the key is down, while the low bit
  // only tells a toggle.
  if (GetKeyboardState(state)) {
    keys.shift = (state[VK_SHIFT] & 0x80) != 0;
    keys.ctrl = (state[VK_CONTROL] & 0x80) != 0;
    keys.alt = (state[VK_MENU] & 0x80) != 0;
  } else {
    keys.shift = GetKeyState(VK_SHIFT) < 0;
    keys.ctrl = GetKeyState(VK_CONTROL) < 0;
    keys.alt = GetKeyState(VK_MENU) < 0;
  }
  return keys;
}

int gvFindMnemonic(const wchar_t* text, wchar_t character) {
  const wchar_t mnemonic = mnemonicOf(text);
  // Both must be nonzero; otherwise a text without a mnemonic would match character 0.
  return mnemonic && character && folded(mnemonic) == folded(character) ? 1 : 0;
}

GVColumnGobRecord* gvKeysCurrentColumn(GVInstance* instance, int32_t* row) {
  GVTableData* data = instance ? instance->rowData : nullptr;
  // The row is stored even when the column comes back null, and is -1 without row data.
  if (row) *row = data ? data->currentRow : -1;
  const int32_t column = instance && instance->report ? gvReportCurrentColumn(instance->report) : 0;
  // Column numbers start at 1, so 0 stands for no current column and ColumnCount() itself is still
  // a valid index.
  if (!data || column < 1 || column > data->ColumnCount()) return nullptr;
  GVGobRecord* record = data->columns[column].boundControl;
  return record && record->kind == GV_GOB_COLUMN ? reinterpret_cast<GVColumnGobRecord*>(record) : nullptr;
}

uint32_t gvKeysEditCode(GVInstance* instance, const GVColumnGobRecord* column) {
  if (!column) return 0;
  return (column->editStyle & GV_EDIT_STYLE_MASK) ? column->editStyle : gvColumnEditCode(instance, column);
}

int GVGridvaleCtrl::PressFocusedButton() {
  GVGobRecord* record = CurrentTabObject();
  if (!isButton(record) || !report_) return 0;
  GVInstance* instance = instance_;
  const int32_t marker = instance->clickedRow;
  // While ButtonAction runs, a button in the detail band has the current row as its clicked row;
  // other buttons leave clickedRow as it was. The old value is put back afterwards if the instance
  // still lives.
  if (report_->BandOfObject(record) == instance->detailBand && instance->rowData)
    instance->clickedRow = instance->rowData->currentRow;
  instance->lastObject = record;
  instance->lastObjectRow = instance->rowData ? instance->rowData->currentRow : -1;
  ButtonAction(report_->FindGob(record));
  if (gvIsLiveInstance(instance, window_)) instance->clickedRow = marker;
  return 1;
}

LRESULT GVGridvaleCtrl::OnKeyDown(LPARAM keyData, WPARAM key) {
  GVInstance* instance = instance_;
  if (!instance || !report_) return 0;
  HWND window = window_;
  const GVColumnGobRecord* column = gvKeysCurrentColumn(instance, nullptr);
  const uint32_t kind = gvKeysEditCode(instance, column) & GV_EDIT_STYLE_MASK;
  GVPaintService* paint = report_->PaintService();
  const int32_t rows = gvReportRowCount(report_);
  switch (key) {
    case VK_RETURN:
      // The host hears of Enter first: a nonzero answer ends the key here, so neither the focused
      // button nor navigation sees it.
      if (gvNotifyWanted(instance, 0, kMaskAEnter)) {
        const int32_t answer = gvNotify(instance, GV_NOTIFY_ENTER);
        if (!gvIsLiveInstance(instance, window) || answer) return 1;
      }
      if (PressFocusedButton()) return 1;
      return Navigate(keyData, key);
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
      // A radio-button column steps its option; up and down only on a one-row report.
      if (kind == GV_EDIT_STYLE_RADIOBUTTONS && paint && (key == VK_LEFT || key == VK_RIGHT || rows == 1)) {
        // RadioButtonHit takes these negative codes where a mouse click passes its point. With
        // five rows Right sends -2 but Down goes to Navigate; with one row Down sends -2 as well.
        const int step = key == VK_LEFT || key == VK_UP ? -1 : -2;
        paint->RadioButtonHit(step, step);
        return 1;
      }
      return Navigate(keyData, key);
    case VK_TAB:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
      return Navigate(keyData, key);
    case VK_ESCAPE:
      SendMessageW(window, GV_MSG_RESTORE_EDIT_TEXT, 0, 0);
      return 0;
    default:
      return 0;
  }
}

LRESULT GVGridvaleCtrl::OnChar(WPARAM character) {
  GVInstance* instance = instance_;
  if (!instance || !report_) return 0;
  HWND window = window_;
  const wchar_t c = static_cast<wchar_t>(character);
  int32_t row = -1;
  GVColumnGobRecord* column = gvKeysCurrentColumn(instance, &row);
  const uint32_t code = gvKeysEditCode(instance, column);
  const uint32_t kind = code & GV_EDIT_STYLE_MASK;
  HWND editor = column && row >= 0 ? gvReportEditControlWindow(report_) : nullptr;
  if (editor && !IsWindow(editor)) editor = nullptr;
  // Tab has already navigated in OnKeyDown, so its character is kept out of the editor.
  if (editor && c != L'\t') {
    const bool typed = kind == GV_EDIT_STYLE_EDIT || kind == GV_EDIT_STYLE_EDITMASK || kind == GV_EDIT_STYLE_INKEDIT ||
                       allowsEdit(code);
    GVEditService* edits = report_->EditService();
    // Enter is typed only where the edit service makes it a new line. Otherwise an editable
    // drop-down still gets it below, and an edit column goes on to the mnemonic search.
    if (typed && (c != L'\r' || (edits && edits->EnterMakesNewLine()))) {
      DWORD start = 0, end = 0;
      // The selection is read before the scroll and set again after it, since moving to the row
      // may change it and a typed character replaces whatever is selected.
      SendMessageW(editor, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
      KeepCurrentRow();
      if (!gvIsLiveInstance(instance, window)) return 1;
      SendMessageW(editor, EM_SETSEL, start, end);
      SendMessageW(editor, EM_SCROLLCARET, 0, 0);
      ReplayCharacter(editor, c);
      return 1;
    }
    if (kind == GV_EDIT_STYLE_DDLB || kind == GV_EDIT_STYLE_DDDW) {
      KeepCurrentRow();
      if (!gvIsLiveInstance(instance, window)) return 1;
      ReplayCharacter(editor, c);
      return 1;
    }
  }
  // A space comes this far only when no editor took it, for instance on a check box or a
  // radio-button column.
  if (c == L' ') {
    if (instance->rowsPerDetail > 1 && column && scrollManager_)
      scrollManager_->Scroll(GV_NAV_TO_COLUMN, column->columnNumber);
    else KeepCurrentRow();
    if (!gvIsLiveInstance(instance, window)) return 1;
    if (PressFocusedButton()) return 1;
    GVPaintService* paint = report_->PaintService();
    if (column && kind == GV_EDIT_STYLE_CHECKBOX) {
      if (paint) paint->CheckBoxHit(-1, -1);
      return 1;
    }
    if (!column && gvNotifyWanted(instance, 0, kMaskAClick)) {
      instance->clickedRow = row + 1;
      instance->clickedObject = nullptr;
      instance->eventArgs[0] = instance->eventArgs[1] = 0;
      // The event counts rows from 1, as in SetMouseEventArgs: row index 4 is sent as 5, and no
      // row (-1) as 0.
      instance->eventArgs[2] = static_cast<uint32_t>(row + 1);
      gvNotify(instance, GV_NOTIFY_CLICKED);
      if (gvIsLiveInstance(instance, window)) instance->clickedRow = -1;
    }
    return 1;
  }
  if (editor) {
    KeepCurrentRow();
    if (!gvIsLiveInstance(instance, window)) return 1;
  }
  const int taken = OnSysKey(character);
  instance->stateFlags &= ~GV_STATE_SYSKEY_TAKEN;
  return taken;
}

void GVGridvaleCtrl::ReplayCharacter(HWND editor, wchar_t c) {
  // The editor sees the key as from the keyboard: a simulated key-down that raises no
  // second key event, the character, and the key-up.
  const WPARAM key = static_cast<WPARAM>(folded(c));
  SendMessageW(editor, GV_EDIT_SIMULATED_KEYDOWN, key, 1);
  SendMessageW(editor, WM_CHAR, c, 1);
  // Repeat count 1 with bits 30 and 31 set, which in WM_KEYUP mean that the key was down and is
  // now released.
  SendMessageW(editor, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
}

int GVGridvaleCtrl::OnSysKey(WPARAM key) {
  GVInstance* instance = instance_;
  const wchar_t c = static_cast<wchar_t>(key);
  if (!instance || !report_ || !c || gvReportRowCount(report_) < 1) return 0;
  HWND window = window_;
  GVTableData* data = instance->rowData;
  GVPaintService* paint = report_->PaintService();
  // The first matching detail column in index order wins, so of two columns with the same mnemonic
  // the later one is not reached by it.
  for (int16_t i = 0; data && data->columnGobIndex && i < data->columnGobCount; ++i) {
    GVGobRecord* record = data->columnGobIndex[i];
    if (!record || record->kind != GV_GOB_COLUMN || report_->BandOfObject(record) != instance->detailBand) continue;
    auto* column = reinterpret_cast<GVColumnGobRecord*>(record);
    const uint32_t kind = gvKeysEditCode(instance, column) & GV_EDIT_STYLE_MASK;
    int option = -1;
    bool found = column->accelerator && folded(static_cast<wchar_t>(column->accelerator)) == folded(c);
    if (!found && kind == GV_EDIT_STYLE_CHECKBOX && column->editSettings)
      found = gvFindMnemonic(static_cast<const GVCheckboxSettings*>(column->editSettings)->text, c) != 0;
    if (!found && kind == GV_EDIT_STYLE_RADIOBUTTONS) {
      // The first option with the mnemonic gives the index, counted from 0: with "&Red" and
      // "&Blue", b finds option 1.
      if (const GVCodeTable* options = gvBuildValueList(instance, column->columnNumber))
        for (int16_t n = 0; n < options->count && !found; ++n)
          if (gvFindMnemonic(options->entries[n].display, c)) {
            found = true;
            option = n;
          }
    }
    if (!found) continue;
    if (scrollManager_) scrollManager_->Scroll(GV_NAV_TO_COLUMN, column->columnNumber);
    if (!gvIsLiveInstance(instance, window)) return 1;
    instance->stateFlags |= GV_STATE_SYSKEY_TAKEN;
    // The scroll may leave another column current, and then no value is changed. A radio-button
    // column found by its accelerator still has option -1, so it only becomes current, while a
    // check box is hit either way.
    if (gvKeysCurrentColumn(instance, nullptr) == column && paint) {
      if (kind == GV_EDIT_STYLE_CHECKBOX) paint->CheckBoxHit(-1, -1);
      else if (kind == GV_EDIT_STYLE_RADIOBUTTONS && option >= 0) paint->RadioButtonHit(-3, option);
    }
    return 1;
  }
  // Buttons take mnemonics once button objects carry their texts.
  return 0;
}

LRESULT GVGridvaleCtrl::Navigate(LPARAM keyData, WPARAM key) {
  if (!scrollManager_) return 0;
  const GVKeyModifiers keys = gvKeyModifiers();
  scrollManager_->HandleKey(key, keyData, keys.shift ? 1 : 0, keys.ctrl ? 1 : 0, keys.alt ? 1 : 0);
  return 1;
}

void GVGridvaleCtrl::KeepCurrentRow() {
  GVInstance* instance = instance_;
  GVTableData* data = instance ? instance->rowData : nullptr;
  // Scrolls to the row that is already current, to bring it back into view. GV_NAV_TO_ROW counts
  // from 1, so index 4 is passed as 5. Callers must check afterwards that the instance still
  // lives.
  if (scrollManager_ && data) scrollManager_->Scroll(GV_NAV_TO_ROW, data->currentRow + 1);
}
