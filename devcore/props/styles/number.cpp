// The Number row: a whole number in the masked edit with spin keys, or on a slider, kept
// within its bounds when committed.
#include <windows.h>

#include <commctrl.h>

#include <cwchar>

#include "kxcommon/kc_maskedit.h"
#include "props/row_styles.h"

namespace kxdv::props {

namespace {

// The bound a double stands for in the 32 bits the masked edit and the slider hold.
int32_t Clamp32(double value) {
  if (value <= -2147483648.0) return INT32_MIN;
  if (value >= 2147483647.0) return INT32_MAX;
  return static_cast<int32_t>(value);
}

// A whole decimal number with nothing after it.
bool WholeNumber(const std::wstring& text, long long* value) {
  if (text.empty()) return false;
  wchar_t* end = nullptr;
  *value = wcstoll(text.c_str(), &end, 10);
  return end && !*end && end != text.c_str();
}

}  // namespace

STDMETHODIMP CKX_NumberProperty::ApplyDescription(IKcPropBag* bag) {
  if (const wchar_t* ui = BagText(bag, L"ui")) {
    if (EqualsNoCase(ui, L"slider")) slider_ = 1;
    else if (!EqualsNoCase(ui, L"spinner")) return E_INVALIDARG;
  }
  if (const wchar_t* text = BagText(bag, L"min")) minimum_ = text;
  if (const wchar_t* text = BagText(bag, L"max")) maximum_ = text;
  if (const wchar_t* text = BagText(bag, L"increment")) increment_ = static_cast<int>(ReadDecimal(text));
  if (FAILED(ReadBool(bag, L"readonly", &readOnly_))) return E_FAIL;
  int grid = grid_;
  if (SUCCEEDED(ReadBool(bag, L"grid", &grid))) grid_ = grid;
  low_ = wcstod(minimum_.c_str(), nullptr);
  high_ = wcstod(maximum_.c_str(), nullptr);
  return S_OK;
}

STDMETHODIMP CKX_NumberProperty::CreateEditor() {
  DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (readOnly_ ? WS_DISABLED : 0);
  if (slider_) {
    height_ = textHeight_ * 3 / 2;
    editor_ = CreateWindowExW(0, TRACKBAR_CLASSW, L"", style | TBS_TOOLTIPS, x_, EditorY(), width_, height_, parent_,
                              nullptr, Module(), nullptr);
    if (!editor_) return E_FAIL;
    SendMessageW(editor_, TBM_SETRANGEMIN, FALSE, Clamp32(low_));
    SendMessageW(editor_, TBM_SETRANGEMAX, FALSE, Clamp32(high_));
    SendMessageW(editor_, TBM_SETLINESIZE, 0, increment_);
  } else {
    KcEditMaskRegisterClass();
    style |= WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    DWORD exStyle = 0;
    if (grid_) {
      height_ = textHeight_ + 2;
    } else {
      height_ = textHeight_ * 3 / 2;
      AdjustEditStyle(&style, &exStyle);
    }
    KcEditMaskCreateInfo info{};
    info.pool = context_ ? context_->pool : nullptr;
    info.mask = L"##########0";
    info.dataKind = KC_MASK_NUMBER;
    info.options = KC_MASK_SPIN;
    info.spinMinimum = Clamp32(low_);
    info.spinMaximum = Clamp32(high_);
    info.spinIncrement = increment_;
    info.text = L"";
    editor_ = CreateWindowExW(exStyle, KC_MASKEDIT_CLASS, L"", style, x_, EditorY(), width_, height_, parent_, nullptr,
                              Module(), &info);
    if (!editor_) return E_FAIL;
  }
  SendMessageW(editor_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  return S_OK;
}

STDMETHODIMP CKX_NumberProperty::GetValueAsString(IKcString** value) {
  if (!value) return E_INVALIDARG;
  if (editor_ && slider_) return NewString(std::to_wstring(SendMessageW(editor_, TBM_GETPOS, 0, 0)), value);
  return CKX_Property::GetValueAsString(value);
}

// An empty text shows no value (a selection whose objects differ); a slider keeps its
// place.
STDMETHODIMP CKX_NumberProperty::SetValueAsString(IKcString* value) {
  if (!value) return E_INVALIDARG;
  const std::wstring text = Text(value);
  if (!WholeNumberOrEmpty(text)) return E_FAIL;
  long long number = 0;
  if (!text.empty()) WholeNumber(text, &number);
  if (!editor_) return SetPendingValue(value);
  if (slider_) {
    if (!text.empty()) SendMessageW(editor_, TBM_SETPOS, TRUE, static_cast<LPARAM>(number));
  } else {
    SetWindowTextW(editor_, text.c_str());
  }
  shown_ = text;
  modified_ = 0;
  return S_OK;
}

// An emptied field is no number: nothing is reported and the value shown before comes
// back.
STDMETHODIMP CKX_NumberProperty::Commit() {
  if (!modified_) return 1;
  StringHandle current;
  if (!slider_ && editor_ && WindowText(editor_).empty()) {
    SetWindowTextW(editor_, shown_.c_str());
    modified_ = 0;
    return 1;
  }
  if (SUCCEEDED(GetValueAsString(current.out()))) {
    const double number = wcstod(Text(current.get()).c_str(), nullptr);
    const std::wstring* bound = number < low_ ? &minimum_ : number > high_ ? &maximum_ : nullptr;
    if (bound && editor_) SetWindowTextW(editor_, bound->c_str());
  }
  modified_ = 0;
  ReportChanged();
  return S_OK;
}

STDMETHODIMP CKX_NumberProperty::OnChildMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                                LRESULT* result) {
  if (window == editor_ && result) {
    if (message == WM_COMMAND && HIWORD(wparam) == EN_CHANGE) modified_ = 1;
    if (message == WM_COMMAND && (HIWORD(wparam) == EN_KILLFOCUS || HIWORD(wparam) == 0x0904) && Commit() == S_OK) {
      *result = 0;
      return S_OK;
    }
    if (message == WM_HSCROLL && slider_) {
      ReportChanged();
      *result = 0;
      return S_OK;
    }
  }
  return CKX_Property::OnChildMessage(window, message, wparam, lparam, result);
}

LRESULT CKX_NumberProperty::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (!slider_) {
    // The shift key is asked for only by the keys that need it (each question is a round trip).
    const auto shift = [] { return GetKeyState(VK_SHIFT) < 0; };
    switch (message) {
      case WM_KEYDOWN:
        if (wparam == VK_RETURN) Commit();
        if (grid_ && (wparam == VK_TAB || wparam == VK_RETURN || (wparam == VK_SPACE && shift()))) {
          // A grid cell's keys go to the grid, the list window of its editors.
          PostMessageW(parent_, message, wparam, lparam);
          return 0;
        }
        break;
      case WM_KEYUP:
        if (wparam == VK_RETURN) {
          Commit();
          return 0;
        }
        break;
      case WM_GETDLGCODE:
        if (grid_) return CKX_Property::WindowProc(message, wparam, lparam) | DLGC_WANTALLKEYS;
        break;
      case WM_CHAR:
        if (grid_ && (wparam == L'\t' || wparam == L'\r' || (wparam == L' ' && shift()))) return 0;
        break;
      default:
        break;
    }
  }
  return CKX_Property::WindowProc(message, wparam, lparam);
}

}  // namespace kxdv::props
