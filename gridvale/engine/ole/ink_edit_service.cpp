// The ink edit service's editor parts (ink_edit_service.h).
#include "ole/ink_edit_service.h"

#include <richedit.h>

#include "core/gob_record.h"
#include "ole/call_guard.h"

namespace {

// Bit in the settings' flags. gvInkEditorHoldsCell tests it when a cell is left, and
// gvApplyInkEditSettings clears it once the settings have been pushed.
constexpr uint16_t kSettingsChanged = 0x10;

// Lets a call with no useful result run under kxGuarded, which works on an HRESULT. The answer is
// dropped, so callers learn nothing about a failure.
template <typename Call>
void guarded(Call call) {
  kxGuarded([&] {
    call();
    return S_OK;
  });
}

}  // namespace

std::wstring gvInkFactoidText(const wchar_t* factoid) {
  if (!factoid || !*factoid) return L"DEFAULT";
  std::wstring text = factoid;
  // Three characters or more are needed for the change: "a+b" becomes "a|b", while "a+" is passed
  // on unchanged.
  if (text.size() > 2)
    for (wchar_t& c : text)
      if (c == L'+') c = L'|';
  return text;
}

// The result lacks WS_VISIBLE, so showing the window is left to others. Each bit of the code adds
// one style: 0x1200000 is 0x1000000 plus 0x200000 and gives WS_VSCROLL and ES_READONLY on top of
// the fixed ones.
uint32_t gvInkEditorStyle(uint32_t code, bool rtl, uint32_t* exStyle) {
  uint32_t style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | ES_MULTILINE;
  if (rtl) style |= ES_RIGHT;
  if (code & 0x4000000u) style |= ES_AUTOVSCROLL;
  if (code & 0x8000000u) style |= ES_AUTOHSCROLL;
  if (code & 0x200000u) style |= ES_READONLY;
  if (code & 0x2000000u) style |= WS_HSCROLL;
  if (code & 0x1000000u) style |= WS_VSCROLL;
  if (exStyle) *exStyle = rtl ? (WS_EX_RIGHT | WS_EX_RTLREADING) : 0;
  return style;
}

GVAxInkEdit* gvNewInkEditor(HWND controlWindow) {
  if (!controlWindow || !IsWindow(controlWindow)) return nullptr;
  auto* host = new GVAxInkEdit();
  // A container whose control has no window is as useless as none, so both cases end in Destroy,
  // the same way gvDeleteInkEditor frees a finished one.
  if (!host->Create(0, 0, 10, 10, controlWindow, WS_CHILD | WS_VISIBLE, 0) || !host->EditWindow()) {
    host->Destroy();
    return nullptr;
  }
  return host;
}

void gvAttachInkEditor(GVAxInkEdit* host, HWND controlWindow, int entry) {
  HWND edit = host ? host->EditWindow() : nullptr;
  if (!edit) return;
  // The control's present mask is read first and the new bit is added to it, because
  // EM_SETEVENTMASK replaces the whole mask.
  const LRESULT mask = SendMessageW(edit, EM_GETEVENTMASK, 0, 0);
  if (!(mask & ENM_REQUESTRESIZE)) SendMessageW(edit, EM_SETEVENTMASK, 0, mask | ENM_REQUESTRESIZE);
  // The entry number itself is stored as the handle value. It is not a pointer, so nothing has to
  // be freed with the property.
  SetPropW(edit, L"gvprop", reinterpret_cast<HANDLE>(static_cast<INT_PTR>(entry)));
  ShowWindow(host->Window(), SW_HIDE);
  // The editor is placed over cells like the other editors, in the control window's
  // pixels: the control's window leaves the hidden container for the control window.
  SetParent(edit, controlWindow);
  host->SetOldProc(reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(gvInkEditCtrlWndProc))));
  // Sent after the procedure is replaced, so that gvInkEditCtrlWndProc is the one to receive it,
  // with the container in lParam.
  SendMessageW(edit, GV_INKEDIT_ATTACH, 0, reinterpret_cast<LPARAM>(host));
}

void gvApplyInkEditSettings(GVAxInkEdit* host, GVColumnGobRecord* column, uint32_t style, uint32_t exStyle,
                            COLORREF back) {
  HWND edit = host ? host->EditWindow() : nullptr;
  CKXInkEdit* ink = host ? host->Edit() : nullptr;
  if (!edit || !ink || !column) return;
  SetWindowLongW(edit, GWL_STYLE, static_cast<LONG>(style));
  SetWindowLongW(edit, GWL_EXSTYLE, static_cast<LONG>(exStyle));
  // Windows caches the frame; SWP_FRAMECHANGED makes new border and scroll bar styles take effect
  // without moving or resizing the window.
  SetWindowPos(edit, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
  SendMessageW(edit, 0x2111, 0x1000000, reinterpret_cast<LPARAM>(edit));
  // editSettings is untyped, and the edit-style bit tells whether it holds ink-edit settings.
  // Without the bit the pointer stays null and the defaults below apply.
  auto* settings =
      (column->editStyle & GV_EDIT_STYLE_INKEDIT) ? static_cast<GVInkEditSettings*>(column->editSettings) : nullptr;
  const bool rtl = (column->head.flags & GV_GOB_FLAG_RIGHTTOLEFT) != 0;
  guarded([&] {
    ink->put_Locked((style & ES_READONLY) != 0);
    ink->put_BackColor(static_cast<long>(back));
    ink->put_RTL(rtl);
    if (settings) {
      ink->put_RecognitionTimeout(settings->recognitionTimer);
      ink->put_InkMode(settings->inkMode);
    }
    ink->put_Factoid(gvInkFactoidText(settings ? settings->factoid : nullptr).c_str());
    ink->put_InkInsertMode(0);
    ink->put_UseMouseForInput(settings && (settings->flags & GV_INKEDIT_USEMOUSEFORINPUT));
    // The pen settings hang on the column separately from the edit settings; a column without them
    // leaves the control's pen as it is.
    if (auto* pen = static_cast<const GVColumnInkSettings*>(column->inkSettings)) {
      ink->put_PenTip(pen->penTip);
      ink->put_InkColor(pen->color);
      ink->put_InkHeight(pen->height);
      ink->put_InkWidth(pen->width);
      ink->put_InkTransparency(pen->transparency);
      ink->put_InkAntiAliased(pen->flags & 0x1);
      ink->put_IgnorePressure(pen->flags & 0x4);
    }
  });
  if (settings) settings->flags &= static_cast<uint16_t>(~kSettingsChanged);
}

void gvApplyInkBackColor(GVAxInkEdit* host, COLORREF back) {
  if (CKXInkEdit* ink = host ? host->Edit() : nullptr) guarded([&] { ink->put_BackColor(static_cast<long>(back)); });
}

bool gvInkEditorHoldsCell(GVAxInkEdit* host, GVColumnGobRecord* column) {
  CKXInkEdit* ink = host ? host->Edit() : nullptr;
  if (!ink || !column) return false;
  // Only a control with a recognizer recognizes.
  bool recognizer = false;
  long status = 0;
  kxGuarded([&] {
    recognizer = ink->get_Recognizer();
    if (recognizer) status = ink->get_Status();
    return S_OK;
  });
  if (!recognizer) return false;
  // A non-zero status wins over the changed flag: the cell is held and no second recognition is
  // started.
  if (status != 0) return true;
  auto* settings =
      (column->editStyle & GV_EDIT_STYLE_INKEDIT) ? static_cast<GVInkEditSettings*>(column->editSettings) : nullptr;
  // The flag stays set here, since only applying the settings clears it, and the cell may be left
  // even though recognition was just requested.
  if (settings && (settings->flags & kSettingsChanged)) guarded([&] { ink->Recognize(); });
  return false;
}

void gvDeleteInkEditor(void* host) {
  if (host) static_cast<GVAxInkEdit*>(host)->Destroy();
}
