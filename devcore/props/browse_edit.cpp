// The BrowseAndEdit row base: an edit field with a "..." button at its right end.
#include <windows.h>

#include "props/row_styles.h"

namespace kxdv::props {

CKX_BrowseAndEditProperty::~CKX_BrowseAndEditProperty() {
  // The edit goes first, unbound: the focus that leaves the button reaches no row.
  if (editor_ && IsWindow(editor_)) {
    HWND edit = editor_;
    Detach();
    editor_ = nullptr;
    DestroyWindow(edit);
  }
  if (button_ && IsWindow(button_)) DestroyWindow(button_);
}

STDMETHODIMP CKX_BrowseAndEditProperty::ApplyDescription(IKcPropBag* bag) {
  if (FAILED(ReadBool(bag, L"readonly", &readOnly_))) return E_INVALIDARG;
  if (const wchar_t* text = BagText(bag, L"max")) maximum_ = ReadDecimal(text);
  return S_OK;
}

STDMETHODIMP CKX_BrowseAndEditProperty::CreateEditor() {
  height_ = 3 * textHeight_ / 2;
  const std::wstring dots = String(50071);
  TEXTMETRICW metrics{};
  const SIZE size = TextExtent(font_, dots, &metrics);
  buttonWidth_ = size.cx + 2 * metrics.tmAveCharWidth;
  const DWORD buttonStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (arrowButton_ ? BS_OWNERDRAW : 0);
  button_ = CreateWindowExW(0, L"button", dots.c_str(), buttonStyle, x_ + width_ - buttonWidth_, EditorY(),
                            buttonWidth_, height_, parent_, nullptr, Module(), nullptr);
  if (!button_) return E_FAIL;
  SendMessageW(button_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL | (readOnly_ ? ES_READONLY : 0);
  DWORD exStyle = 0;
  AdjustEditStyle(&style, &exStyle);
  editor_ = CreateWindowExW(exStyle, L"edit", L"", style, x_, EditorY(), width_ - buttonWidth_ - 4, height_, parent_,
                            nullptr, Module(), nullptr);
  if (!editor_) return E_FAIL;
  SendMessageW(editor_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  if (maximum_ > 0) SendMessageW(editor_, EM_LIMITTEXT, static_cast<WPARAM>(maximum_), 0);
  return S_OK;
}

STDMETHODIMP CKX_BrowseAndEditProperty::SetVisible(int show) {
  const HRESULT hr = CKX_Property::SetVisible(show);
  if (button_) ShowWindow(button_, visible_ ? SW_SHOWNA : SW_HIDE);
  return hr;
}

STDMETHODIMP CKX_BrowseAndEditProperty::SetEnabled(int enable) {
  if (button_) EnableWindow(button_, enable ? TRUE : FALSE);
  return CKX_Property::SetEnabled(enable);
}

STDMETHODIMP CKX_BrowseAndEditProperty::Move(int x, int y, int width, int height, int labelsOnTop) {
  labelsOnTop_ = labelsOnTop ? 1 : 0;
  if (labelRow_ && list_) list_->MoveLabel(labelRow_, x, y);
  x_ = x;
  y_ = y;
  width_ = width;
  height_ = labelsOnTop_ ? height - labelHeight_ : height;
  if (editor_) PlaceWindow(editor_, x_, EditorY(), width_ - buttonWidth_ - 4, height_);
  if (button_) PlaceWindow(button_, x_ + width_ - buttonWidth_, EditorY(), buttonWidth_, height_);
  return S_OK;
}

STDMETHODIMP CKX_BrowseAndEditProperty::Commit() {
  if (!editor_ || !SendMessageW(editor_, EM_GETMODIFY, 0, 0)) return 1;
  SendMessageW(editor_, EM_SETMODIFY, FALSE, 0);
  ReportChanged();
  return S_OK;
}

STDMETHODIMP CKX_BrowseAndEditProperty::GetLastWindow(HWND* window) {
  if (!window) return E_INVALIDARG;
  *window = button_ ? button_ : editor_;
  return S_OK;
}

STDMETHODIMP CKX_BrowseAndEditProperty::PlaceInTabOrder() {
  CKX_Property::PlaceInTabOrder();
  if (button_ && editor_) PlaceAfter(button_, editor_);
  return S_OK;
}

STDMETHODIMP CKX_BrowseAndEditProperty::RegisterWindows() {
  HRESULT hr = CKX_Property::RegisterWindows();
  if (SUCCEEDED(hr) && button_ && list_) hr = list_->RegisterWindow(this, button_);
  return hr;
}

STDMETHODIMP CKX_BrowseAndEditProperty::OnChildMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                                       LRESULT* result) {
  if (!result || (window != editor_ && window != button_)) return E_INVALIDARG;
  *result = 0;
  if (message == WM_COMMAND && window == editor_ && HIWORD(wparam) == EN_KILLFOCUS && Commit() == S_OK) return S_OK;
  if (message == WM_COMMAND && window == button_ && HIWORD(wparam) == BN_CLICKED) return Browse();
  if (message == WM_DRAWITEM && window == button_ && arrowButton_) {
    DrawArrowButton(reinterpret_cast<const DRAWITEMSTRUCT*>(lparam));
    *result = TRUE;
    return S_OK;
  }
  if (window == button_) return S_OK;
  return CKX_Property::OnChildMessage(window, message, wparam, lparam, result);
}

LRESULT CKX_BrowseAndEditProperty::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_KEYDOWN && wparam == VK_F2) {
    Browse();
    return 0;
  }
  if (message == WM_KEYDOWN && wparam == VK_RETURN) Commit();
  if (message == WM_KEYUP && wparam == VK_RETURN) {
    Commit();
    return 0;
  }
  return CKX_Property::WindowProc(message, wparam, lparam);
}

void CKX_BrowseAndEditProperty::DrawArrowButton(const DRAWITEMSTRUCT* item) {
  if (!item) return;
  const bool pressed = (item->itemState & ODS_SELECTED) != 0;
  RECT box = item->rcItem;
  DrawEdge(item->hDC, &box, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_ADJUST);
  RECT face = item->rcItem;
  InflateRect(&face, -3, -3);
  if (pressed) OffsetRect(&face, 1, 1);
  FillRect(item->hDC, &face, GetSysColorBrush(COLOR_BTNFACE));
  const int w = face.right - face.left, h = face.bottom - face.top;
  if (w > 0 && h > 0) {
    // The menu arrow glyph is a monochrome mask: black where the arrow is.
    HDC glyph = CreateCompatibleDC(item->hDC);
    HBITMAP bits = CreateCompatibleBitmap(item->hDC, w, h);
    HGDIOBJ old = SelectObject(glyph, bits);
    RECT all{0, 0, w, h};
    DrawFrameControl(glyph, &all, DFC_MENU, DFCS_MENUARROW);
    BitBlt(item->hDC, face.left, face.top, w, h, glyph, 0, 0, SRCAND);
    SelectObject(glyph, old);
    DeleteObject(bits);
    DeleteDC(glyph);
  }
  if (item->itemState & ODS_FOCUS) {
    InflateRect(&face, 1, 1);
    DrawFocusRect(item->hDC, &face);
  }
}

void CKX_BrowseAndEditProperty::Chosen(const std::wstring& value) {
  if (editor_) {
    SetWindowTextW(editor_, value.c_str());
    SendMessageW(editor_, EM_SETMODIFY, FALSE, 0);
  }
  ReportChanged();
}

}  // namespace kxdv::props
