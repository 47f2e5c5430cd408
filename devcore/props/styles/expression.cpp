// The expression button of a row: a 14 x 14 owner-drawn square whose mark shows whether
// the owner has an expression for the property; a click asks the owner to edit it.
#include <windows.h>

#include "props/row_styles.h"

namespace kxdv::props {

// BS_OWNERDRAW makes Windows send the painting to the parent as WM_DRAWITEM, which this row
// answers in OnChildMessage.
STDMETHODIMP CKX_ExprProperty::CreateEditor() {
  height_ = 14;
  editor_ = CreateWindowExW(0, L"button", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, x_, y_, 14, 14,
                            parent_, nullptr, Module(), nullptr);
  if (!editor_) return E_FAIL;
  SendMessageW(editor_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  return S_OK;
}

// The size and label arguments are ignored because the square keeps its 14 x 14 size. A position
// given before the window exists is kept for CreateEditor.
STDMETHODIMP CKX_ExprProperty::Move(int x, int y, int, int, int) {
  x_ = x;
  y_ = y;
  if (editor_) SetWindowPos(editor_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return S_OK;
}

STDMETHODIMP CKX_ExprProperty::GetValueAsString(IKcString** value) {
  if (!value) return E_INVALIDARG;
  return NewString(L"", value);
}

// Only the presence of an expression counts, so the returned object is released at once. No
// callback, a failed call or a null object all give 0. Clearing needsQuery_ keeps later paints
// from asking the owner again.
void CKX_ExprProperty::Ask() {
  IUnknown* expression = nullptr;
  hasExpression_ = callback_ && SUCCEEDED(callback_->GetExpression(this, &expression)) && expression ? 1 : 0;
  if (expression) expression->Release();
  needsQuery_ = 0;
}

STDMETHODIMP CKX_ExprProperty::OnChildMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                              LRESULT* result) {
  if (window != editor_ || !result) return CKX_Property::OnChildMessage(window, message, wparam, lparam, result);
  if (message == WM_COMMAND && HIWORD(wparam) == BN_CLICKED) {
    // A failed edit leaves the mark as it was. After a successful one the owner is asked afresh,
    // since the edit may have added or removed the expression.
    if (callback_ && SUCCEEDED(callback_->EditExpression(this))) {
      Ask();
      InvalidateRect(editor_, nullptr, TRUE);
      UpdateWindow(editor_);
    }
    *result = 0;
    return S_OK;
  }
  if (message == WM_DRAWITEM) {
    if (needsQuery_) Ask();
    const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
    RECT box = item->rcItem;
    const bool pressed = (item->itemState & ODS_SELECTED) != 0;
    DrawEdge(item->hDC, &box, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_SOFT | BF_MIDDLE);
    // In a 14 x 14 box the inset of 3 leaves an 8 x 8 mark, which moves one pixel right and down
    // while the button is pressed.
    RECT face{box.left + 3, box.top + 3, box.right - 3, box.bottom - 3};
    if (pressed) OffsetRect(&face, 1, 1);
    // A filled mark with an expression, an open one without.
    HBRUSH mark = CreateSolidBrush(GetSysColor(COLOR_BTNTEXT));
    if (hasExpression_) FillRect(item->hDC, &face, mark);
    else FrameRect(item->hDC, &face, mark);
    DeleteObject(mark);
    if (item->itemState & ODS_FOCUS) {
      RECT focus = face;
      InflateRect(&focus, 1, 1);
      DrawFocusRect(item->hDC, &focus);
    }
    *result = 1;
    return S_OK;
  }
  return CKX_Property::OnChildMessage(window, message, wparam, lparam, result);
}

}  // namespace kxdv::props
