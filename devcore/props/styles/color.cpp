// The Color row: kxcommon's colour list in a drop-down or an always-open list; the
// value is the selected colour as decimal text.
#include <windows.h>

#include <cwchar>

#include "kxcommon/kc_colorcombo.h"
#include "props/row_styles.h"

namespace kxdv::props {

STDMETHODIMP CKX_ColorProperty::ApplyDescription(IKcPropBag* bag) {
  if (FAILED(ReadBool(bag, L"showtransparent", &transparent_))) return E_INVALIDARG;
  if (FAILED(ReadBool(bag, L"visiblelist", &listBox_))) return E_INVALIDARG;
  return S_OK;
}

STDMETHODIMP CKX_ColorProperty::CreateEditor() {
  DWORD style = WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP;
  style |= listBox_ ? LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS
                    : CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS;
  DWORD exStyle = 0;
  AdjustEditStyle(&style, &exStyle);
  const TEXTMETRICW metrics = FontMetrics(font_);
  const int item = metrics.tmHeight + metrics.tmInternalLeading;
  editor_ = CreateWindowExW(exStyle, listBox_ ? L"listbox" : L"combobox", L"", style, x_, EditorY(), width_,
                            listBox_ ? 6 * textHeight_ : 20 * textHeight_, parent_, nullptr, Module(), nullptr);
  if (!editor_) return E_FAIL;
  SendMessageW(editor_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  if (listBox_) {
    SendMessageW(editor_, LB_SETITEMHEIGHT, 0, item);
    RECT box{};
    GetWindowRect(editor_, &box);
    height_ = box.bottom - box.top;
  } else {
    SendMessageW(editor_, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), item);
    SendMessageW(editor_, CB_SETITEMHEIGHT, 0, item);
    height_ = item + 6;
  }
  KcColorComboInit(context_, editor_, 0, transparent_);
  SendMessageW(editor_, listBox_ ? LB_SETCURSEL : CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  return S_OK;
}

STDMETHODIMP CKX_ColorProperty::Move(int x, int y, int width, int height, int labelsOnTop) {
  if (listBox_) return CKX_Property::Move(x, y, width, height, labelsOnTop);
  return MoveDropDown(x, y, width, labelsOnTop);
}

STDMETHODIMP CKX_ColorProperty::GetValueAsString(IKcString** value) {
  if (!value) return E_INVALIDARG;
  *value = nullptr;
  if (!editor_) return valuePending_ ? NewString(Text(pending_), value) : E_FAIL;
  const auto selected = static_cast<int>(SendMessageW(editor_, listBox_ ? LB_GETCURSEL : CB_GETCURSEL, 0, 0));
  if (selected < 0) return E_FAIL;
  const auto colour =
      static_cast<int32_t>(SendMessageW(editor_, listBox_ ? LB_GETITEMDATA : CB_GETITEMDATA, selected, 0));
  return NewString(std::to_wstring(colour), value);
}

STDMETHODIMP CKX_ColorProperty::SetValueAsString(IKcString* value) {
  if (!value) return E_INVALIDARG;
  const std::wstring text = Text(value);
  if (!WholeNumberOrEmpty(text)) return E_FAIL;
  if (!editor_) return SetPendingValue(value);
  if (text.empty()) {
    SendMessageW(editor_, listBox_ ? LB_SETCURSEL : CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    return S_OK;
  }
  KcColorComboSelect(editor_, static_cast<uint32_t>(wcstoll(text.c_str(), nullptr, 10)));
  return S_OK;
}

STDMETHODIMP CKX_ColorProperty::OnChildMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                               LRESULT* result) {
  if (window != editor_ || !result) return E_INVALIDARG;
  *result = 0;
  if (message == WM_DRAWITEM) {
    KcColorComboDrawItem(editor_, reinterpret_cast<const DRAWITEMSTRUCT*>(lparam));
    *result = 1;
    return S_OK;
  }
  if (message == WM_COMMAND && HIWORD(wparam) == 1) {
    ReportChanged();
    return S_OK;
  }
  return 1;
}

}  // namespace kxdv::props
