// The Boolean row (a three-state check box with value texts of its own) and the
// EditText row (an edit field committed on Enter or when the focus leaves).
#include <windows.h>

#include "props/props_internal.h"
#include "props/row_styles.h"

namespace kxdv::props {

// ---- Boolean.

CKX_BooleanProperty::CKX_BooleanProperty() : true_(L"true"), false_(L"false") {}

STDMETHODIMP CKX_BooleanProperty::ApplyDescription(IKcPropBag* bag) {
  if (const wchar_t* text = BagText(bag, L"true")) true_ = text;
  if (const wchar_t* text = BagText(bag, L"false")) false_ = text;
  if (const wchar_t* text = BagText(bag, L"unknown")) unknown_ = text;
  return S_OK;
}

void CKX_BooleanProperty::ShowLabelRow(int show) {
  if (!labelRow_) return;
  IKX_Property* label = nullptr;
  if (SUCCEEDED(labelRow_->QueryInterface(IID_IKX_Property, reinterpret_cast<void**>(&label))) && label) {
    label->SetVisible(show);
    label->Release();
  }
}

STDMETHODIMP CKX_BooleanProperty::CreateLabel() {
  const HRESULT hr = CKX_Property::CreateLabel();
  if (FAILED(hr)) return hr;
  if (labelRow_ && labelsOnTop_) ShowLabelRow(0);
  labelHeight_ = 0;
  return S_OK;
}

STDMETHODIMP CKX_BooleanProperty::CreateEditor() {
  height_ = textHeight_ * 4 / 3;
  editor_ =
      CreateWindowExW(0, L"button", labelsOnTop_ ? label_.c_str() : L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_3STATE,
                      x_, y_, width_, height_, parent_, nullptr, Module(), nullptr);
  if (!editor_) return E_FAIL;
  SendMessageW(editor_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  return S_OK;
}

int CKX_BooleanProperty::LabelShown(int show) const {
  // With labels on top the box shows the label itself.
  return show && (ListStyle() & KX_PROPLIST_LABELS_LEFT) ? 1 : 0;
}

STDMETHODIMP CKX_BooleanProperty::Move(int x, int y, int width, int height, int labelsOnTop) {
  labelsOnTop_ = labelsOnTop ? 1 : 0;
  if (labelsOnTop_) {
    ShowLabelRow(0);
    if (editor_) SetWindowTextW(editor_, label_.c_str());
  } else {
    if (labelRow_ && list_) list_->MoveLabel(labelRow_, x, y);
    if (visible_) ShowLabelRow(1);
    if (editor_) SetWindowTextW(editor_, L"");
  }
  x_ = x;
  y_ = y;
  width_ = width;
  height_ = height;
  if (editor_) PlaceWindow(editor_, x_, y_, width_, height_);
  return S_OK;
}

STDMETHODIMP CKX_BooleanProperty::SetValueAsString(IKcString* value) {
  if (!value) return E_INVALIDARG;
  if (!editor_) return SetPendingValue(value);
  const std::wstring text = Text(value);
  WPARAM state;
  if (EqualsNoCase(text.c_str(), false_.c_str())) state = BST_UNCHECKED;
  else if (EqualsNoCase(text.c_str(), true_.c_str())) state = BST_CHECKED;
  else if (EqualsNoCase(text.c_str(), unknown_.c_str())) state = BST_INDETERMINATE;
  else return E_FAIL;
  SendMessageW(editor_, BM_SETCHECK, state, 0);
  return S_OK;
}

STDMETHODIMP CKX_BooleanProperty::GetValueAsString(IKcString** value) {
  if (!value) return E_INVALIDARG;
  if (!editor_)
    return NewString(valuePending_ && EqualsNoCase(Text(pending_).c_str(), true_.c_str()) ? true_ : false_, value);
  const LRESULT state = SendMessageW(editor_, BM_GETCHECK, 0, 0);
  return NewString(state == BST_INDETERMINATE ? unknown_ : state == BST_CHECKED ? true_ : false_, value);
}

STDMETHODIMP CKX_BooleanProperty::SetValueAsBool(int value) {
  if (!editor_) {
    StringHandle text(value ? true_ : false_);
    return SetPendingValue(text.get());
  }
  SendMessageW(editor_, BM_SETCHECK, value ? BST_CHECKED : BST_UNCHECKED, 0);
  return S_OK;
}

STDMETHODIMP CKX_BooleanProperty::GetValueAsBool(int* value) {
  if (!value) return E_INVALIDARG;
  if (!editor_) {
    *value = valuePending_ && EqualsNoCase(Text(pending_).c_str(), true_.c_str()) ? 1 : 0;
    return S_OK;
  }
  *value = SendMessageW(editor_, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
  return S_OK;
}

STDMETHODIMP CKX_BooleanProperty::OnChildMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                                 LRESULT* result) {
  if (window == editor_ && result && message == WM_COMMAND && HIWORD(wparam) == BN_CLICKED) {
    const LRESULT state = SendMessageW(editor_, BM_GETCHECK, 0, 0);
    SendMessageW(editor_, BM_SETCHECK, state == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
    ReportChanged();
    *result = 0;
    return S_OK;
  }
  return CKX_Property::OnChildMessage(window, message, wparam, lparam, result);
}

void CKX_BooleanProperty::FocusMark(bool draw) {
  RECT box{};
  GetClientRect(editor_, &box);
  box.left -= 2;
  box.right = 15;
  HDC dc = GetDC(editor_);
  HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, box.left, box.top, box.right, box.bottom);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
  if (draw) DrawFocusRect(dc, &box);
  ReleaseDC(editor_, dc);
}

LRESULT CKX_BooleanProperty::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  const bool marks = !labelsOnTop_ && editor_;
  if (marks && message == WM_SETFOCUS) InvalidateRect(editor_, nullptr, TRUE);
  if (marks && message == WM_KILLFOCUS) FocusMark(false);
  const LRESULT result = CKX_Property::WindowProc(message, wparam, lparam);
  if (marks && message == WM_PAINT && editor_ && GetFocus() == editor_) FocusMark(true);
  return result;
}

// ---- EditText.

STDMETHODIMP CKX_EditTextProperty::ApplyDescription(IKcPropBag* bag) {
  if (FAILED(ReadBool(bag, L"multiline", &multiline_))) return E_INVALIDARG;
  if (const wchar_t* text = BagText(bag, L"max")) maximum_ = ReadDecimal(text);
  if (const wchar_t* text = BagText(bag, L"lines")) lines_ = static_cast<int>(ReadDecimal(text));
  if (FAILED(ReadBool(bag, L"readonly", &readOnly_)) || FAILED(ReadBool(bag, L"password", &password_)) ||
      FAILED(ReadBool(bag, L"lower", &lower_)))
    return E_INVALIDARG;
  int grid = grid_;
  if (SUCCEEDED(ReadBool(bag, L"grid", &grid))) grid_ = grid;
  return S_OK;
}

STDMETHODIMP CKX_EditTextProperty::CreateEditor() {
  height_ = (multiline_ ? lines_ * 2 + 1 : 3) * textHeight_ / 2;
  DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
  if (readOnly_) style |= ES_READONLY;
  style |= multiline_ ? WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL : ES_AUTOHSCROLL;
  if (password_) style |= ES_PASSWORD;
  if (lower_) style |= ES_LOWERCASE;
  DWORD exStyle = 0;
  if (grid_) height_ = textHeight_;
  else AdjustEditStyle(&style, &exStyle);
  editor_ = CreateWindowExW(exStyle, L"edit", L"", style, x_, EditorY(), width_, height_, parent_, nullptr, Module(),
                            nullptr);
  if (!editor_) return E_FAIL;
  SendMessageW(editor_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  RECT box{};
  GetWindowRect(editor_, &box);
  height_ = box.bottom - box.top;
  if (maximum_ > 0) SendMessageW(editor_, EM_LIMITTEXT, static_cast<WPARAM>(maximum_), 0);
  return S_OK;
}

STDMETHODIMP CKX_EditTextProperty::Commit() {
  if (!editor_ || !SendMessageW(editor_, EM_GETMODIFY, 0, 0)) return 1;
  SendMessageW(editor_, EM_SETMODIFY, FALSE, 0);
  ReportChanged();
  return S_OK;
}

STDMETHODIMP CKX_EditTextProperty::OnChildMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                                  LRESULT* result) {
  if (window == editor_ && result && message == WM_COMMAND && HIWORD(wparam) == EN_KILLFOCUS && Commit() == S_OK) {
    *result = 0;
    return S_OK;
  }
  return CKX_Property::OnChildMessage(window, message, wparam, lparam, result);
}

LRESULT CKX_EditTextProperty::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  // The shift key is asked for only by the keys that need it: each question is a round trip
  // to the window system, and every message to the field passes here.
  const auto shift = [] { return GetKeyState(VK_SHIFT) < 0; };
  switch (message) {
    case WM_GETDLGCODE:
      if (grid_) return CKX_Property::WindowProc(message, wparam, lparam) | DLGC_WANTALLKEYS;
      break;
    case WM_KEYDOWN:
      if (grid_) {
        if (wparam == VK_RETURN) Commit();
        if (wparam == VK_TAB || wparam == VK_RETURN || wparam == VK_UP || wparam == VK_DOWN ||
            (wparam == VK_SPACE && shift())) {
          PostMessageW(parent_, message, wparam, lparam);
          return 0;
        }
      }
      break;
    case WM_KEYUP:
      if (wparam == VK_RETURN && !(multiline_ && GetKeyState(VK_CONTROL) < 0)) {
        Commit();
        return 0;
      }
      break;
    case WM_CHAR:
      if (grid_ && (wparam == L'\t' || wparam == L'\r' || (wparam == L' ' && shift()))) return 0;
      break;
    default:
      break;
  }
  return CKX_Property::WindowProc(message, wparam, lparam);
}

void AdjustEditStyle(DWORD* style, DWORD* exStyle) {
  // The rows' fields sit on a flat page: a client edge, no extra border.
  *style &= ~static_cast<DWORD>(WS_BORDER);
  *exStyle |= WS_EX_CLIENTEDGE;
}

}  // namespace kxdv::props
