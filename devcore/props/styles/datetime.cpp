// The DateTime row: a date, a time or both in the masked edit with a fixed pattern.
#include <windows.h>

#include "kxcommon/kc_maskedit.h"
#include "props/row_styles.h"

namespace kxdv::props {

namespace {

const wchar_t* const kPatterns[] = {L"yyyy-mm-dd", L"hh:mm:ss.ffffff", L"yyyy-mm-dd hh:mm:ss.ffffff"};
const int kKinds[] = {KC_MASK_DATE, KC_MASK_TIME, KC_MASK_DATETIME};

}  // namespace

STDMETHODIMP CKX_DateTimeProperty::ApplyDescription(IKcPropBag* bag) {
  const wchar_t* ui = BagText(bag, L"ui");
  if (EqualsNoCase(ui, L"date")) kind_ = 0;
  else if (EqualsNoCase(ui, L"time")) kind_ = 1;
  else if (EqualsNoCase(ui, L"datetime")) kind_ = 2;
  else return E_INVALIDARG;
  return S_OK;
}

STDMETHODIMP CKX_DateTimeProperty::CreateEditor() {
  KcEditMaskRegisterClass();
  DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_TABSTOP;
  DWORD exStyle = 0;
  AdjustEditStyle(&style, &exStyle);
  height_ = textHeight_ * 3 / 2;
  KcEditMaskCreateInfo info{};
  info.pool = context_ ? context_->pool : nullptr;
  info.mask = kPatterns[kind_];
  info.dataKind = kKinds[kind_];
  info.options = 0x12;
  editor_ = CreateWindowExW(exStyle, KC_MASKEDIT_CLASS, L"", style, x_, EditorY(), width_, height_, parent_, nullptr,
                            Module(), &info);
  if (!editor_) return E_FAIL;
  SendMessageW(editor_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  return S_OK;
}

STDMETHODIMP CKX_DateTimeProperty::GetValueAsString(IKcString** value) {
  if (!value) return E_INVALIDARG;
  if (!editor_) return NewString(PendingText(), value);
  // The text as the pattern shows it; places not typed leave the value empty.
  wchar_t text[64] = {};
  if (KcEditMaskGetValueText(editor_, text, 64) < 0) text[0] = L'\0';
  if (!text[0]) return NewString(L"", value);
  KcEditMaskGetText(editor_, text, 64);
  return NewString(text, value);
}

STDMETHODIMP CKX_DateTimeProperty::SetValueAsString(IKcString* value) {
  if (!value) return E_INVALIDARG;
  if (!editor_) return SetPendingValue(value);
  KcEditMaskSetText(editor_, Text(value).c_str());
  modified_ = 0;
  return S_OK;
}

STDMETHODIMP CKX_DateTimeProperty::Commit() {
  if (!modified_) return 1;
  modified_ = 0;
  ReportChanged();
  return S_OK;
}

STDMETHODIMP CKX_DateTimeProperty::OnChildMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                                  LRESULT* result) {
  if (window == editor_ && result && message == WM_COMMAND) {
    if (HIWORD(wparam) == EN_CHANGE) modified_ = 1;
    if ((HIWORD(wparam) == EN_KILLFOCUS || HIWORD(wparam) == 0x0904) && Commit() == S_OK) {
      *result = 0;
      return S_OK;
    }
  }
  return CKX_Property::OnChildMessage(window, message, wparam, lparam, result);
}

LRESULT CKX_DateTimeProperty::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_KEYUP && wparam == VK_RETURN) {
    Commit();
    return 0;
  }
  return CKX_Property::WindowProc(message, wparam, lparam);
}

}  // namespace kxdv::props
