// Rows that show rather than edit: the static text (wrapped, shortened or plain), the
// divider line with its caption and the command button that calls the owner.
#include <windows.h>

#include "props/row_styles.h"

namespace kxdv::props {

namespace {

// The divider font (the list font in bold) while a divider window exists.
HFONT g_dividerFont = nullptr;
// Counts the dividers that have made a window, not fonts. The font is created as this leaves 0 and
// deleted as it returns to 0.
int g_dividerFonts = 0;

}  // namespace

// ---- StaticText.

STDMETHODIMP CKX_StaticTextProperty::ApplyDescription(IKcPropBag* bag) {
  // The position in this table becomes mode_, which also indexes kStyles in CreateEditor, so both
  // tables must keep the same order: "path" is 2 and picks SS_PATHELLIPSIS there.
  static const wchar_t* const kModes[] = {L"wrap", L"ellipsis", L"path", L"label", L"simple"};
  if (const wchar_t* ui = BagText(bag, L"ui")) {
    int found = -1;
    for (int i = 0; i < 5 && found < 0; ++i)
      if (EqualsNoCase(ui, kModes[i])) found = i;
    // Unknown text is refused before mode_ is touched. A bag without "ui" leaves the mode as it
    // was.
    if (found < 0) return E_INVALIDARG;
    mode_ = found;
  }
  if (FAILED(ReadBool(bag, L"sunken", &sunken_))) return E_FAIL;
  return S_OK;
}

STDMETHODIMP CKX_StaticTextProperty::CreateEditor() {
  // Indexed by mode_. Mode 3 is the one static style without SS_NOPREFIX, so an ampersand in its
  // text marks a mnemonic instead of being drawn.
  static const DWORD kStyles[] = {ES_READONLY | ES_MULTILINE, SS_ENDELLIPSIS | SS_NOPREFIX,
                                  SS_PATHELLIPSIS | SS_NOPREFIX, SS_ENDELLIPSIS, SS_SIMPLE | SS_NOPREFIX};
  DWORD style = WS_CHILD | WS_VISIBLE | kStyles[mode_];
  height_ = textHeight_;
  // The wrapping edit ignores "sunken", because FitLines works with a height that is an exact
  // multiple of textHeight_.
  if (mode_ != 0 && sunken_) {
    style |= SS_SUNKEN;
    height_ += 3;
  }
  editor_ = CreateWindowExW(0, mode_ == 0 ? L"edit" : L"static", L"", style, x_, EditorY(), width_, height_, parent_,
                            nullptr, Module(), nullptr);
  if (!editor_) return E_FAIL;
  SendMessageW(editor_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  return S_OK;
}

STDMETHODIMP CKX_StaticTextProperty::RegisterWindows() { return S_OK; }

// The edit control counts lines after wrapping at its present width, so the answer is good only
// until the text or the width changes. Without a window it is 1.
int CKX_StaticTextProperty::LineCount() const {
  return editor_ ? static_cast<int>(SendMessageW(editor_, EM_GETLINECOUNT, 0, 0)) : 1;
}

// A wrapping text takes as many lines as it needs and tells the list.
void CKX_StaticTextProperty::FitLines() {
  const int lines = LineCount();
  const int wanted = (lines > 0 ? lines : 1) * textHeight_;
  // An unchanged height returns here, so the list is told only of real changes. With textHeight_
  // 16, three lines want 48; going from 48 to 48 does nothing.
  if (wanted == height_) return;
  height_ = wanted;
  SetWindowPos(editor_, nullptr, 0, 0, width_, height_, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (list_) list_->OnPropertyResized(this);
}

STDMETHODIMP CKX_StaticTextProperty::SetValueAsString(IKcString* value) {
  // Only a wrapping row that already has its window is written directly here; the base class
  // handles the rest.
  if (!editor_ || mode_ != 0) return CKX_Property::SetValueAsString(value);
  emptyPending_ = 0;
  SetWindowTextW(editor_, Text(value).c_str());
  // Must follow the new text, since the line count is read back from the control.
  FitLines();
  return S_OK;
}

STDMETHODIMP CKX_StaticTextProperty::Move(int x, int y, int width, int height, int labelsOnTop) {
  // A "label" row keeps its own height_ and ignores the one passed in, as well as labelsOnTop. It
  // is placed at y itself, not at EditorY().
  if (mode_ == 3) {
    x_ = x;
    y_ = y;
    width_ = width;
    if (editor_) PlaceWindow(editor_, x_, y_, width_, height_);
    return S_OK;
  }
  CKX_Property::Move(x, y, width, height, labelsOnTop);
  // A new width wraps the text differently, so the height is worked out again after the base has
  // moved the row.
  if (mode_ == 0 && editor_) FitLines();
  return S_OK;
}

LRESULT CKX_StaticTextProperty::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  // Makes the read-only edit behave like a static: arrow cursor, button presses swallowed before
  // the edit can take the focus or start a selection, and DLGC_STATIC as its dialog code.
  if (mode_ == 0) {
    switch (message) {
      case WM_SETCURSOR:
        ::SetCursor(LoadCursorW(nullptr, IDC_ARROW));
        return TRUE;
      case WM_LBUTTONDOWN:
      case WM_RBUTTONDOWN:
        return 0;
      case WM_GETDLGCODE:
        return DLGC_STATIC;
      default:
        break;
    }
  }
  return CKX_Property::WindowProc(message, wparam, lparam);
}

// ---- Divider.

CKX_DividerProperty::~CKX_DividerProperty() {
  // madeEditor_ is tested first, so a divider that never made a window does not lower the count.
  // Only the last counted one deletes the font.
  if (madeEditor_ && --g_dividerFonts == 0 && g_dividerFont) {
    // The window goes first: it still names the font.
    if (editor_ && IsWindow(editor_)) SendMessageW(editor_, WM_SETFONT, 0, FALSE);
    DeleteObject(g_dividerFont);
    g_dividerFont = nullptr;
  }
}

STDMETHODIMP CKX_DividerProperty::CreateEditor() {
  height_ = 2 * textHeight_;
  // SS_OWNERDRAW makes the parent receive WM_DRAWITEM, which OnChildMessage paints. The label is
  // stored as the window text and read back there.
  editor_ = CreateWindowExW(0, L"static", label_.c_str(), WS_CHILD | WS_VISIBLE | SS_OWNERDRAW, x_, y_, width_, height_,
                            parent_, nullptr, Module(), nullptr);
  if (!editor_) return E_FAIL;
  // A row may create its window more than once but is counted once, to match the single decrement
  // in the destructor.
  if (!madeEditor_) {
    madeEditor_ = 1;
    // The first divider's font_ supplies the face and size for all that share the bold font.
    if (g_dividerFonts++ == 0) {
      LOGFONTW face{};
      GetObjectW(font_, sizeof(face), &face);
      face.lfWeight = FW_BOLD;
      g_dividerFont = CreateFontIndirectW(&face);
    }
  }
  SendMessageW(editor_, WM_SETFONT, reinterpret_cast<WPARAM>(g_dividerFont ? g_dividerFont : font_), FALSE);
  return S_OK;
}

STDMETHODIMP CKX_DividerProperty::OnChildMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                                 LRESULT* result) {
  if (window != editor_ || !result || message != WM_DRAWITEM)
    return CKX_Property::OnChildMessage(window, message, wparam, lparam, result);
  const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
  HDC dc = item->hDC;
  RECT box = item->rcItem;
  // Asks the parent for the brush it gives static controls, so the divider blends with its
  // background. The brush is borrowed and must not be deleted here.
  auto brush = reinterpret_cast<HBRUSH>(
      SendMessageW(parent_, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(editor_)));
  if (!brush) brush = GetSysColorBrush(COLOR_BTNFACE);
  FillRect(dc, &box, brush);
  const int line = (box.top + box.bottom) / 2;
  HPEN pen = CreatePen(PS_SOLID, 2, GetSysColor(COLOR_WINDOWTEXT));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  MoveToEx(dc, box.left - 1, line, nullptr);
  LineTo(dc, box.right, line);
  // The pen has to be out of the device context before it can be deleted.
  SelectObject(dc, oldPen);
  DeleteObject(pen);
  const std::wstring text = WindowText(editor_);
  if (!text.empty()) {
    HGDIOBJ oldFont = SelectObject(dc, g_dividerFont ? g_dividerFont : font_);
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    RECT caption{box.left + 4, line - size.cy / 2, box.left + size.cx + 10, line + (size.cy - size.cy / 2)};
    // Wipes out the stretch of line behind the caption; the line must therefore be drawn first.
    FillRect(dc, &caption, brush);
    SetBkMode(dc, TRANSPARENT);
    const bool enabled = IsWindowEnabled(editor_) != FALSE;
    // Disabled text is embossed: a highlight copy one pixel down and right, then the
    // shadow-coloured text over it.
    if (!enabled) {
      RECT shifted = caption;
      OffsetRect(&shifted, 1, 1);
      SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
      DrawTextW(dc, text.c_str(), -1, &shifted, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    SetTextColor(dc, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_BTNSHADOW));
    DrawTextW(dc, text.c_str(), -1, &caption, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, oldFont);
  }
  *result = 1;
  return S_OK;
}

// ---- Command.

STDMETHODIMP CKX_CommandProperty::CreateEditor() {
  TEXTMETRICW metrics{};
  const SIZE size = TextExtent(font_, label_, &metrics);
  const int average = metrics.tmAveCharWidth;
  // At least 25 average characters wide, plus two as margin. With an average of 6, a 90 pixel
  // label gives 150 + 12 = 162, and a 200 pixel label gives 212.
  preferred_ = (size.cx > 25 * average ? size.cx : 25 * average) + 2 * average;
  height_ = 2 * textHeight_;
  editor_ = CreateWindowExW(0, L"button", label_.c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP, x_, y_,
                            preferred_ < width_ ? preferred_ : width_, height_, parent_, nullptr, Module(), nullptr);
  if (!editor_) return E_FAIL;
  SendMessageW(editor_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  return S_OK;
}

STDMETHODIMP CKX_CommandProperty::Move(int x, int y, int width, int height, int) {
  x_ = x;
  y_ = y;
  width_ = width;
  height_ = height;
  // The cap is applied again for each new width: a button preferring 162 is 120 wide in a row of
  // 120 and returns to 162 when there is room.
  if (editor_) PlaceWindow(editor_, x_, y_, preferred_ < width_ ? preferred_ : width_, height_);
  return S_OK;
}

STDMETHODIMP CKX_CommandProperty::GetValueAsString(IKcString** value) {
  if (!value) return E_INVALIDARG;
  return NewString(L"", value);
}

STDMETHODIMP CKX_CommandProperty::OnChildMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                                 LRESULT* result) {
  if (window == editor_ && result && message == WM_COMMAND && HIWORD(wparam) == BN_CLICKED) {
    // The owner gets code 1 and no command block, so its handler must accept a null command. Its
    // return value is not used; the click counts as handled either way.
    if (callback_) callback_->OnPropertyCommand(this, 1, nullptr);
    *result = 0;
    return S_OK;
  }
  return CKX_Property::OnChildMessage(window, message, wparam, lparam, result);
}

}  // namespace kxdv::props
