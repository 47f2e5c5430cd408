// The Grid row: cells painted by the grid window, one column per sub-style, edited in
// place by a row of the column's style while a cell is current.
#include "props/grid.h"

#include <windows.h>

#include <commctrl.h>

#include <algorithm>

#include "props/row_styles.h"

namespace kxdv::props {

namespace {

const wchar_t kGridClass[] = L"CKX_GridProperty";
// The grid posts this to its own window when a new value arrives during a change notice.
// WindowProc then applies the stored text.
const UINT kApplyDeferred = WM_USER + 100;
const UINT_PTR kScrollTimer = 1;
// Counts the live grid objects. The first one registers the window class and the last one
// unregisters it.
int g_grids = 0;

struct KindName {
  const wchar_t* name;
  int kind;
};
// The names accepted in the "styles" list, compared without regard to case. A name that is not
// here makes ApplyDescription fail.
const KindName kKinds[] = {
    {L"edittext", CKX_GridProperty::kText},       {L"picture", CKX_GridProperty::kPicture},
    {L"singlechoice", CKX_GridProperty::kSingle}, {L"statictext", CKX_GridProperty::kStatic},
    {L"editdialog", CKX_GridProperty::kDialog},   {L"number", CKX_GridProperty::kNumber},
};

// Gives the name of the row style that edits cells of a kind. Null for kStatic makes StyleOf fail,
// so no editor is ever made for such a column.
const wchar_t* EditorStyle(int kind) {
  switch (kind) {
    case CKX_GridProperty::kPicture:
      return L"picture";
    case CKX_GridProperty::kSingle:
      return L"singlechoice";
    case CKX_GridProperty::kDialog:
      return L"editdialog";
    case CKX_GridProperty::kNumber:
      return L"number";
    case CKX_GridProperty::kStatic:
      return nullptr;
    default:
      return L"edittext";
  }
}

}  // namespace

CKX_GridProperty::CKX_GridProperty() {
  if (g_grids++ == 0)
    KXWnd::RegisterClass(kGridClass, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, Module(), nullptr,
                         LoadCursorW(nullptr, IDC_ARROW), COLOR_WINDOW, 0, 0);
}

CKX_GridProperty::~CKX_GridProperty() {
  // The cell editor that goes hands the focus to the grid window: a grid being destroyed
  // reports no focus or change of its own.
  callback_ = nullptr;
  // Passing false drops text not yet committed. This runs while the grid window still exists and
  // before the column bags go, because the cell editor was created with both.
  EndEdit(false);
  if (timer_ && editor_) KillTimer(editor_, kScrollTimer);
  for (Column& column : columns_)
    if (column.bag) column.bag->Release();
  columns_.clear();
  if (editor_ && IsWindow(editor_)) {
    // The handle is kept in a local so that editor_ and window are already null while
    // DestroyWindow runs. Methods called during that time see a grid without a window.
    HWND grid = editor_;
    editor_ = nullptr;
    RemoveObjectProperty(grid);
    window = nullptr;
    DestroyWindow(grid);
  }
  // This has to follow DestroyWindow, since Windows refuses to unregister a class that still has a
  // window.
  if (--g_grids == 0) UnregisterClassW(kGridClass, Module());
}

// Adds the two interfaces through which the cell editors talk to the grid as if it were their
// property list. Other requests go to the base class.
STDMETHODIMP CKX_GridProperty::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (IsEqualIID(iid, IID_IKX_PropertyListWindow)) {
    *object = static_cast<IKX_PropertyListWindow*>(this);
  } else if (IsEqualIID(iid, IID_IKX_PropertyCallBack)) {
    *object = static_cast<IKX_PropertyCallBack*>(this);
  } else {
    return CKX_Property::QueryInterface(iid, object);
  }
  AddRef();
  return S_OK;
}

// ---- The description.

STDMETHODIMP CKX_GridProperty::ApplyDescription(IKcPropBag* bag) {
  // A key missing from the bag leaves its member as it was, while an unknown word under "values",
  // "ui" or "styles" fails the whole call with E_INVALIDARG.
  if (const wchar_t* text = BagText(bag, L"styles")) SplitList(text, &styles_);
  if (const wchar_t* text = BagText(bag, L"headers")) {
    SplitList(text, &headers_);
    hasHeaders_ = 1;
  }
  // The form picks both how ApplyValue splits a value into cells and how GetValueAsString joins
  // them again, so the two have to agree on it.
  if (const wchar_t* text = BagText(bag, L"values")) {
    if (EqualsNoCase(text, L"pipe")) form_ = kGridPipe;
    else if (EqualsNoCase(text, L"typdef")) form_ = kGridTypdef;
    else if (EqualsNoCase(text, L"editmask")) form_ = kGridEditMask;
    else return E_INVALIDARG;
  }
  // The data type is read for the typdef form alone. It sets textCells_, which is handed to both
  // the parser and the formatter.
  if (form_ == kGridTypdef) {
    const wchar_t* type = BagText(bag, L"datatype");
    textCells_ = EqualsNoCase(type, L"string") || EqualsNoCase(type, L"character");
  }
  // Anything below 1 is raised to 1. The number sets the height of the window in rows and the step
  // of Page Up and Page Down.
  if (const wchar_t* text = BagText(bag, L"lines")) lines_ = std::max(1L, ReadDecimal(text));
  // One word is taken, so these modes do not combine. With readonly nothing is edited or moved,
  // with dragonly rows can be moved but cells are not opened, and with noselectrow the mouse
  // neither selects nor drags rows.
  if (const wchar_t* text = BagText(bag, L"ui")) {
    if (EqualsNoCase(text, L"readonly")) readOnly_ = 1;
    else if (EqualsNoCase(text, L"dragonly")) dragOnly_ = 1;
    else if (EqualsNoCase(text, L"noselectrow")) rowsSelectable_ = 0;
    else return E_INVALIDARG;
  }
  if (FAILED(ReadBool(bag, L"rownumbers", &rowNumbers_))) return E_INVALIDARG;
  // The default goes into a copy, so styles_ keeps what was described. Without any style the grid
  // has a single text column.
  std::vector<std::wstring> names = styles_;
  if (names.empty()) names.push_back(L"edittext");
  for (size_t i = 0; i < names.size(); ++i) {
    Column column;
    bool known = false;
    for (const KindName& k : kKinds)
      if (EqualsNoCase(names[i].c_str(), k.name)) {
        column.kind = k.kind;
        known = true;
      }
    if (!known) return E_INVALIDARG;
    // Static cells are only painted. FirstEditable, MoveCell and the mouse press pass over them.
    column.editable = column.kind != kStatic;
    // The bag is held by the column in columns_ until the destructor releases it. It serves first
    // for measuring and then for each editor opened in the column.
    if (FAILED(KcPropBagCreate(&column.bag)) || !column.bag) return E_OUTOFMEMORY;
    columns_.push_back(column);
    Column& added = columns_.back();
    added.bag->SetValue(L"grid", L"true");
    if (added.kind == kPicture) added.bag->SetValue(L"ui", L"BI");
    if (added.kind == kNumber) added.bag->SetValue(L"max", L"32767");
    // The key named by the column's index lists further keys for the column: each is
    // given without its trailing index.
    const std::wstring index = std::to_wstring(i);
    std::vector<std::wstring> keys;
    // For column 1, the list under key "1" may name max1. If max1 holds 50 in the grid's bag, the
    // column's bag gets max = 50.
    if (const wchar_t* list = BagText(bag, index.c_str())) SplitList(list, &keys);
    for (const std::wstring& key : keys) {
      const std::wstring lowered = Lower(key.c_str());
      const wchar_t* value = BagText(bag, lowered.c_str());
      // A key without a value is skipped, and so is one no longer than the index, because cutting
      // the index off would leave no name.
      if (!value || lowered.size() <= index.size()) continue;
      added.bag->SetValue(lowered.substr(0, lowered.size() - index.size()).c_str(), value);
    }
  }
  return S_OK;
}

// ---- The window.

STDMETHODIMP CKX_GridProperty::CreateEditor() {
  const DWORD style = WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP;
  // This height is provisional. The real row height is known only after the columns are measured,
  // and measuring needs this window as the parent of the trial controls.
  if (FAILED(KXWnd::Create(kGridClass, L"", style, 0, x_, EditorY(), width_, lines_ * (textHeight_ + 4), parent_,
                           nullptr, Module())) ||
      !window)
    return E_FAIL;
  editor_ = window;
  SendMessageW(editor_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  const TEXTMETRICW metrics = FontMetrics(font_);
  // Room for three characters of average width plus 4 pixels, so an average of 6 gives 22. Columns
  // start to the right of this strip.
  numberWidth_ = 3 * metrics.tmAveCharWidth + 4;
  if (hasHeaders_) {
    header_ = CreateWindowExW(0, WC_HEADERW, L"", WS_CHILD | WS_BORDER | HDS_HORZ, 0, 0, 0, 0, editor_, nullptr,
                              Module(), nullptr);
    if (header_) {
      SendMessageW(header_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
      // The header control is asked where it would sit in a box as wide as the grid. The height it
      // answers with becomes headerHeight_, which is kept clear above the rows.
      RECT client{0, 0, width_, 100};
      WINDOWPOS place{};
      HDLAYOUT layout{&client, &place};
      SendMessageW(header_, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout));
      SetWindowPos(header_, place.hwndInsertAfter, place.x, place.y, place.cx, place.cy, SWP_SHOWWINDOW);
      headerHeight_ = place.cy;
      // Item 0 covers the row number strip, so item i carries the text of column i - 1. Columns
      // beyond the end of headers_ get an empty heading.
      for (int i = 0; i <= Count(); ++i) {
        std::wstring text = i > 0 && static_cast<size_t>(i - 1) < headers_.size() ? headers_[i - 1] : L"";
        HDITEMW item{};
        item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
        item.fmt = HDF_LEFT | HDF_STRING;
        item.pszText = text.data();
        // Only a starting width; Layout sets the real one below.
        item.cxy = 10;
        SendMessageW(header_, HDM_INSERTITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
      }
    }
  }
  rowHeight_ = textHeight_ + 4;
  // All rows share one height, that of the tallest column. MeasureColumn also stores each column's
  // own cellHeight, which EditorRect needs later.
  for (Column& column : columns_) rowHeight_ = std::max(rowHeight_, MeasureColumn(column));
  // Five lines of 20 pixels under a 22 pixel header give 5 * 20 + 22 + 4 = 126.
  height_ = lines_ * rowHeight_ + headerHeight_ + 4;
  SetWindowPos(editor_, nullptr, 0, 0, width_, height_, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The height is read back so that height_ holds what the window really got. Move uses it from
  // then on.
  RECT box{};
  GetWindowRect(editor_, &box);
  height_ = box.bottom - box.top;
  // An empty grid still has one blank row, so there is a cell to type into. AddRow comes after the
  // measuring because scrolling and repainting depend on rowHeight_.
  cells_.clear();
  rows_ = 0;
  AddRow();
  Layout();
  UpdateScroll();
  if (!readOnly_ && !dragOnly_) {
    const int first = FirstEditable();
    // The first editable cell is opened without focus, so creating the grid does not take the
    // focus from another control.
    if (first >= 0) BeginEdit(0, first, false);
  }
  return S_OK;
}

// The client height below the header, cut off at zero for a window smaller than its header.
// Without a window the answer is also zero.
int CKX_GridProperty::VisibleHeight() const {
  RECT client{};
  if (editor_) GetClientRect(editor_, &client);
  return std::max(0, static_cast<int>(client.bottom) - headerHeight_);
}

int CKX_GridProperty::FirstEditable() const {
  for (int i = 0; i < Count(); ++i)
    if (columns_[static_cast<size_t>(i)].editable) return i;
  return -1;
}

// Looks the style up by name in the table and makes a new object, which the caller has to release.
// If the table has no such style, the column is edited with "edittext" instead.
HRESULT CKX_GridProperty::StyleOf(const Column& column, IKX_PropertyStyle** style) {
  *style = nullptr;
  const wchar_t* name = EditorStyle(column.kind);
  if (!name) return E_FAIL;
  const StyleEntry* fallback = nullptr;
  for (const StyleEntry& entry : Styles()) {
    if (EqualsNoCase(entry.name, name)) return entry.make(style);
    if (EqualsNoCase(entry.name, L"edittext")) fallback = &entry;
  }
  return fallback ? fallback->make(style) : E_FAIL;
}

// Finds the height a column needs by creating a trial control in the grid window, asking for its
// size and releasing it again. The result is stored in the column as well as returned.
int CKX_GridProperty::MeasureColumn(Column& column) {
  if (column.kind == kStatic) return column.cellHeight = textHeight_ + 2;
  IKX_PropertyStyle* style = nullptr;
  IKX_PropertyControl* control = nullptr;
  int height = 0;
  if (SUCCEEDED(StyleOf(column, &style)) && style && SUCCEEDED(style->CreateProperty(&control)) && control) {
    // The mark is in the bag only for the trial control. It is removed below because BeginEdit
    // passes the same bag to the real editor.
    column.bag->SetValue(L"getsize", L"true");
    IKX_Property* row = nullptr;
    StringHandle name(L"");
    int w = 100, h = textHeight_;
    if (SUCCEEDED(control->Create(editor_, nullptr, 0, 0, &w, &h, name.get(), 0, column.bag,
                                  static_cast<IKX_PropertyListWindow*>(this), &row)) &&
        row) {
      control->GetSize(nullptr, &height, 0);
      row->Release();
    }
    column.bag->Remove(L"getsize");
    control->Release();
  }
  if (style) style->Release();
  // Covers a style that could not be made as well as a control that reports no height.
  if (height <= 0) height = textHeight_;
  // Indexed by the column kind, so the order must follow the kind values and a new kind needs its
  // own entry here. Static columns have returned before this point.
  static const int kMargins[] = {2, 1, 2, 2, 2, 0};
  return column.cellHeight = height + kMargins[column.kind];
}

// Shares the width right of the number strip equally among the columns, then brings the header and
// the open cell editor into line. It runs after resizing, moving and scrolling.
void CKX_GridProperty::Layout() {
  if (!editor_ || columns_.empty()) return;
  RECT client{};
  GetClientRect(editor_, &client);
  const int n = Count();
  const int left = std::max(0, static_cast<int>(client.right) - numberWidth_);
  for (int i = 0; i < n; ++i) {
    Column& column = columns_[static_cast<size_t>(i)];
    // Multiplying before dividing spreads the rounding. With 302 pixels for three columns and a
    // strip of 22, the columns start at 22, 122 and 223, each 100 wide.
    column.x = numberWidth_ + i * left / n;
    column.width = left / n;
  }
  if (header_) {
    SetWindowPos(header_, nullptr, 0, 0, client.right, headerHeight_, SWP_NOZORDER | SWP_NOACTIVATE);
    for (int i = 0; i <= n; ++i) {
      HDITEMW item{};
      item.mask = HDI_WIDTH;
      item.cxy = i == 0 ? numberWidth_ : left / n + (i == n ? 1 : 0);
      SendMessageW(header_, HDM_SETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    }
  }
  // The editor is a real child window and does not follow the painted cells by itself. Without
  // this it would stay behind when the grid scrolls.
  if (cellEditor_ && currentRow_ >= 0 && currentColumn_ >= 0) {
    const Column& column = columns_[static_cast<size_t>(currentColumn_)];
    RECT cell{column.x, RowTop(currentRow_), column.x + column.width, RowTop(currentRow_) + rowHeight_ - 1};
    const RECT place = EditorRect(currentColumn_, cell);
    cellEditor_->Move(place.left, place.top, place.right - place.left, place.bottom - place.top, 0);
  }
  InvalidateRect(editor_, nullptr, TRUE);
}

// The given height is ignored: the grid keeps the one worked out in CreateEditor.
STDMETHODIMP CKX_GridProperty::Move(int x, int y, int width, int height, int labelsOnTop) {
  labelsOnTop_ = labelsOnTop ? 1 : 0;
  if (labelRow_ && list_) list_->MoveLabel(labelRow_, x, y);
  x_ = x;
  y_ = y;
  width_ = width;
  // No repaint is asked for here, because Layout invalidates the whole window right after.
  if (editor_) MoveWindow(editor_, x_, EditorY(), width_, height_, FALSE);
  Layout();
  (void)height;
  return S_OK;
}

// ---- Painting.

void CKX_GridProperty::DrawCell(HDC dc, const Column& column, const std::wstring& text, RECT box) {
  // DT_NOPREFIX keeps an ampersand in a cell as an ampersand rather than an underline.
  const UINT flags = DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
  if (column.kind == kStatic) {
    FillRect(dc, &box, GetSysColorBrush(COLOR_BTNFACE));
    box.left += 3;
    DrawTextW(dc, text.c_str(), -1, &box, flags | DT_VCENTER);
    return;
  }
  // Drawn from the top instead of centred, as EditorRect also places this kind's editor one pixel
  // below the top of the cell.
  if (column.kind == kSingle) {
    box.left += 4;
    box.top += 1;
    DrawTextW(dc, text.c_str(), -1, &box, flags);
    return;
  }
  if (column.kind == kPicture && !text.empty()) DrawPicture(dc, text, box);
  // A picture is drawn 6 pixels in and is 16 wide, so text starting at 24 clears it by 2.
  box.left += column.kind == kPicture ? 24 : 4;
  DrawTextW(dc, text.c_str(), -1, &box, flags | DT_VCENTER);
}

void CKX_GridProperty::DrawPicture(HDC dc, const std::wstring& name, const RECT& box) {
  // The IDE's image lists know stock pictures and the files they loaded before.
  ISyServiceProvider* workspace = SyGetWorkspace();
  // Without a workspace the cell simply shows its text.
  if (!workspace) return;
  IKX_SysImageService* system = nullptr;
  IKX_ImageService* images = nullptr;
  workspace->QueryService(IID_IKX_SysImageService, reinterpret_cast<void**>(&system));
  workspace->QueryService(IID_IKX_ImageService, reinterpret_cast<void**>(&images));
  // The two services hold references of their own, so the workspace can go now. They are released
  // at the end.
  workspace->Release();
  int index = -1;
  if (system) {
    StringHandle key(name);
    // The name is tried as a bitmap, then as an icon, then as a cursor. The index is set back to
    // -1 before each further try, so a failed lookup cannot leave a stale value.
    if (FAILED(system->GetBitmapIndex(key.get(), &index)) || index < 0) {
      index = -1;
      if (FAILED(system->GetIconIndex(key.get(), &index)) || index < 0) {
        index = -1;
        system->GetCursorIndex(key.get(), &index);
      }
    }
  }
  HIMAGELIST small = nullptr;
  if (index >= 0 && images && SUCCEEDED(images->GetSmallImageList(&small)) && small)
    ImageList_Draw(small, index, dc, box.left + 6, box.top + (box.bottom - box.top - 16) / 2, ILD_TRANSPARENT);
  if (system) system->Release();
  if (images) images->Release();
}

// Fills the background itself, because WM_ERASEBKGND is answered without erasing. It serves both
// WM_PAINT and WM_PRINTCLIENT.
void CKX_GridProperty::Paint(HDC dc) {
  RECT client{};
  GetClientRect(editor_, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
  HGDIOBJ oldFont = SelectObject(dc, font_);
  SetBkMode(dc, TRANSPARENT);
  HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  HGDIOBJ oldPen = SelectObject(dc, shadow);
  const bool focused = GetFocus() == editor_;
  for (int r = 0; r < rows_; ++r) {
    const int top = RowTop(r);
    if (top + rowHeight_ < headerHeight_ || top > client.bottom) continue;
    // A negative currentColumn_ means the whole row is current rather than a cell. Much of the
    // keyboard and mouse handling turns on this.
    const bool selected = currentColumn_ < 0 && r == currentRow_;
    RECT number{0, top, numberWidth_, top + rowHeight_};
    DrawFrameControl(dc, &number, DFC_BUTTON,
                     DFCS_BUTTONPUSH | (rowsSelectable_ ? 0 : DFCS_FLAT) | (selected ? DFCS_PUSHED : 0));
    if (rowNumbers_) {
      RECT text = number;
      text.right -= 3;
      if (selected) OffsetRect(&text, 1, 1);
      SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
      const std::wstring label = std::to_wstring(r + 1);
      DrawTextW(dc, label.c_str(), -1, &text, DT_RIGHT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    for (int c = 0; c < Count(); ++c) {
      const Column& column = columns_[static_cast<size_t>(c)];
      RECT cell{column.x, top, column.x + column.width, top + rowHeight_ - 1};
      DrawCell(dc, column, Cell(r, c), cell);
    }
    // The line takes the last pixel of the row. The cell boxes above end one pixel earlier, so
    // neither text nor a static cell's fill runs into it.
    MoveToEx(dc, numberWidth_, top + rowHeight_ - 1, nullptr);
    LineTo(dc, client.right, top + rowHeight_ - 1);
    if (selected && focused) {
      RECT whole{0, top, client.right, top + rowHeight_};
      DrawFocusRect(dc, &whole);
    }
  }
  for (const Column& column : columns_) {
    const int right = column.x + column.width - 1;
    // The lines start at the top of row 0, moved up by the scroll position, and end at the bottom
    // of the last row.
    MoveToEx(dc, right, headerHeight_ - scroll_, nullptr);
    LineTo(dc, right, RowTop(rows_));
  }
  // The old pen goes back first, since a pen still selected into a device context must not be
  // deleted.
  SelectObject(dc, oldPen);
  DeleteObject(shadow);
  SelectObject(dc, oldFont);
}

void CKX_GridProperty::RepaintRow(int row) {
  // A negative row is accepted, so callers can pass currentRow_ without checking whether a row is
  // current.
  if (!editor_ || row < 0) return;
  RECT client{};
  GetClientRect(editor_, &client);
  RECT box{0, RowTop(row), client.right, RowTop(row) + rowHeight_};
  InvalidateRect(editor_, &box, TRUE);
}

// ---- Rows and scrolling.

void CKX_GridProperty::AddRow() {
  ++rows_;
  // The cells lie row after row in one vector, and the new ones are empty. With 3 columns, going
  // from 2 to 3 rows grows it from 6 to 9.
  cells_.resize(static_cast<size_t>(rows_ * Count()));
  UpdateScroll();
  RepaintRow(rows_ - 1);
}

// Has to run after a change in the number of rows or in the window height. It pulls scroll_ back
// if the content became shorter than the current position allows.
void CKX_GridProperty::UpdateScroll() {
  if (!editor_) return;
  const int end = std::max(0, rows_ * rowHeight_ - VisibleHeight());
  if (scroll_ > end) ScrollTo(end);
  SCROLLINFO info{sizeof(info), SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL};
  info.nMin = 0;
  // Windows counts the range inclusively, hence the - 1. Ten rows of 20 pixels in a view of 100
  // give a range up to 199 and a page of 100, so the thumb stops at 100, which equals end.
  info.nMax = end > 0 ? rows_ * rowHeight_ - 1 : 0;
  info.nPage = end > 0 ? static_cast<UINT>(VisibleHeight()) : 0;
  info.nPos = scroll_;
  SetScrollInfo(editor_, SB_VERT, &info, TRUE);
}

// Limits the position to the content, so callers may pass values outside it. When it really
// changes, Layout moves the editor and repaints.
void CKX_GridProperty::ScrollTo(int position) {
  const int end = std::max(0, rows_ * rowHeight_ - VisibleHeight());
  position = std::clamp(position, 0, end);
  if (position == scroll_) return;
  scroll_ = position;
  SetScrollPos(editor_, SB_VERT, scroll_, TRUE);
  Layout();
}

void CKX_GridProperty::ScrollIntoView(int row) {
  if (row < 0) return;
  // Scrolls as little as needed. With rows of 20 in a view of 100, row 7 ends at 160, so from
  // position 0 the grid scrolls to 60.
  const int top = row * rowHeight_;
  if (top < scroll_) ScrollTo(top);
  else if (top + rowHeight_ > scroll_ + VisibleHeight()) ScrollTo(top + rowHeight_ - VisibleHeight());
}

void CKX_GridProperty::Tell() {
  if (!callback_) return;
  // While this is set, SetValueAsString only stores a new value. Otherwise the owner's handler
  // could replace cells_ under the method that is still reporting.
  changing_ = 1;
  callback_->OnPropertyChanged(this);
  changing_ = 0;
}

// ---- Editing.

RECT CKX_GridProperty::EditorRect(int column, RECT cell) const {
  const Column& c = columns_[static_cast<size_t>(column)];
  const int inner = cell.bottom - cell.top;
  // An editor is never taller than its cell. In a 23 pixel cell, one of 18 starts 2 pixels down
  // for text and 3 pixels down for a number.
  const int editorHeight = std::min(inner, c.cellHeight);
  RECT place = cell;
  switch (c.kind) {
    case kText:
    case kDialog:
      place.left += 4;
      place.top += (inner - editorHeight) / 2;
      break;
    case kNumber:
      place.left += 4;
      place.top += (inner - editorHeight) / 2 + 1;
      break;
    case kSingle:
      place.left += 1;
      place.top += 1;
      break;
    default:
      place.left += 1;
      break;
  }
  // The single choice and picture editors run down to the bottom of the cell, while the others get
  // just the height worked out above.
  if (c.kind != kSingle && c.kind != kPicture) place.bottom = place.top + editorHeight;
  return place;
}

void CKX_GridProperty::EndEdit(bool commit) {
  if (!cellEditor_) return;
  IKX_PropertyControl* control = cellEditor_;
  IKX_Property* row = cellRow_;
  // currentRow_ and currentColumn_ must still name the edited cell here, because OnPropertyChanged
  // stores the editor's text at that position.
  if (commit && row) row->Commit();
  // Both members are cleared before the releases, so messages arriving while the editor goes away
  // are no longer forwarded to it.
  cellEditor_ = nullptr;
  cellRow_ = nullptr;
  if (row) row->Release();
  control->Release();
  if (mouse_ == kEditing) mouse_ = kIdle;
  if (editor_) InvalidateRect(editor_, nullptr, TRUE);
}

// Opens an editor over a cell and makes that cell current. The focus moves there only if asked
// for.
void CKX_GridProperty::BeginEdit(int row, int column, bool focus) {
  // The old cell is committed before the current position changes. This can append a row, so the
  // range check follows it.
  if (cellEditor_) EndEdit(true);
  else if (currentColumn_ < 0) RepaintRow(currentRow_);
  if (row < 0 || row >= rows_ || column < 0 || column >= Count()) return;
  currentRow_ = row;
  currentColumn_ = column;
  // Scrolling comes before the cell's box is worked out, as it changes where the row lies in the
  // window.
  ScrollIntoView(row);
  Column& c = columns_[static_cast<size_t>(column)];
  RECT cell{c.x, RowTop(row), c.x + c.width, RowTop(row) + rowHeight_ - 1};
  IKX_PropertyStyle* style = nullptr;
  IKX_PropertyControl* control = nullptr;
  if (FAILED(StyleOf(c, &style)) || !style) return;
  const HRESULT made = style->CreateProperty(&control);
  style->Release();
  if (FAILED(made) || !control) return;
  const RECT place = EditorRect(column, cell);
  int w = place.right - place.left, h = place.bottom - place.top;
  StringHandle name(L"");
  IKX_Property* editor = nullptr;
  if (FAILED(control->Create(editor_, nullptr, place.left, place.top, &w, &h, name.get(), 0, c.bag,
                             static_cast<IKX_PropertyListWindow*>(this), &editor)) ||
      !editor) {
    control->Release();
    return;
  }
  // The grid now holds both references until EndEdit releases them.
  cellEditor_ = control;
  cellRow_ = editor;
  StringHandle text(Cell(row, column));
  editor->SetValueAsString(text.get());
  if (focus) editor->SetFocus();
  HWND last = nullptr;
  if (focus && SUCCEEDED(control->GetLastWindow(&last)) && last) ::SetFocus(last);
  mouse_ = kEditing;
}

void CKX_GridProperty::MoveCell(bool forward, bool tab) {
  int row = currentRow_, column = currentColumn_;
  const int n = Count();
  // The step count is bounded so that a grid without an editable column cannot keep the search
  // going. From row 0, column 2 of three columns, a step forward lands on row 1, column 0.
  for (int steps = 0; steps < rows_ * n + 1; ++steps) {
    if (forward) {
      if (++column >= n) {
        column = 0;
        ++row;
      }
    } else if (--column < 0) {
      column = n - 1;
      --row;
    }
    if (row < 0 || row >= rows_) break;
    if (columns_[static_cast<size_t>(column)].editable) {
      BeginEdit(row, column, true);
      return;
    }
  }
  // Enter stops at the ends of the grid.
  if (!tab) return;
  // Past the first or last cell, Tab leaves the grid for the page's next control.
  if (cellRow_) cellRow_->Commit();
  // With a last parameter of 0, the first one is a direction: 0 for the next control, 1 for the
  // previous one.
  if (parent_) SendMessageW(parent_, WM_NEXTDLGCTL, forward ? 0 : 1, 0);
}

void CKX_GridProperty::SelectRow(int row) {
  if (row < 0 || row >= rows_) return;
  // The open cell is committed while currentRow_ still points at its row.
  EndEdit(true);
  const int old = currentRow_;
  // Switches to row mode, where arrow keys select whole rows.
  currentColumn_ = -1;
  currentRow_ = row;
  ::SetFocus(editor_);
  RepaintRow(old);
  RepaintRow(row);
  ScrollIntoView(row);
  mouse_ = kRowSelected;
}

void CKX_GridProperty::MoveRow(int to, bool tellNow) {
  if (readOnly_ || currentRow_ < 0 || to < 0 || to >= rows_ || to == currentRow_) return;
  // The blank line for new rows neither moves nor gives up its place at the end. In a drag-only
  // grid the check does not apply.
  if (!dragOnly_ && (IsNewRowLine(currentRow_) || IsNewRowLine(to))) return;
  const int n = Count();
  // Swapping neighbours one step at a time keeps the order of the rows in between. Moving row 0 of
  // A, B, C, D to 2 gives B, C, A, D.
  while (currentRow_ != to) {
    const int step = to > currentRow_ ? 1 : -1;
    for (int c = 0; c < n; ++c) std::swap(Cell(currentRow_, c), Cell(currentRow_ + step, c));
    RepaintRow(currentRow_);
    currentRow_ += step;
    RepaintRow(currentRow_);
  }
  ScrollIntoView(currentRow_);
  // During a drag the notice is held back and sent once when the button is released.
  if (tellNow) Tell();
  else movedWhileDragging_ = 1;
}

void CKX_GridProperty::DeleteRow() {
  // Works only on a selected row and never on the last one, so at least one row remains.
  // currentRow_ keeps its number and then names the row that followed.
  if (currentColumn_ >= 0 || currentRow_ < 0 || currentRow_ >= rows_ - 1) return;
  const int n = Count();
  // With 3 columns, deleting row 1 erases cells 3 to 5.
  cells_.erase(cells_.begin() + currentRow_ * n, cells_.begin() + (currentRow_ + 1) * n);
  --rows_;
  UpdateScroll();
  InvalidateRect(editor_, nullptr, TRUE);
  Tell();
}

bool CKX_GridProperty::HitTest(POINT point, int* row, int* column) const {
  *row = -1;
  *column = -1;
  // A point on the header or below the last row is no hit. A point on the number strip is a hit
  // with column -1.
  if (point.y < headerHeight_) return false;
  // With a header of 22, rows of 20 and a scroll position of 40, y = 30 gives 48 / 20, which is
  // row 2. The lower limit of 1 prevents a division by zero.
  const int r = (point.y - headerHeight_ + scroll_) / std::max(1, rowHeight_);
  if (r < 0 || r >= rows_) return false;
  *row = r;
  for (int c = 0; c < Count(); ++c) {
    const Column& col = columns_[static_cast<size_t>(c)];
    if (point.x >= col.x && point.x < col.x + col.width) *column = c;
  }
  return true;
}

// ---- Values.

HRESULT CKX_GridProperty::ApplyValue(const std::wstring& text) {
  std::vector<std::wstring> parsed;
  // Parsing comes first, so text that does not parse leaves the grid and its open editor
  // untouched.
  const HRESULT hr = ParseGridValue(form_, textCells_ != 0, text, &parsed);
  if (FAILED(hr)) return hr;
  // The focus has to be read before EndEdit, because closing the editor can take it away.
  HWND focus = GetFocus();
  const bool focused = focus && (focus == editor_ || IsChild(editor_, focus));
  const bool cellCurrent = cellEditor_ != nullptr;
  EndEdit(false);
  const int n = Count();
  const int k = static_cast<int>(parsed.size());
  cells_.clear();
  if (k > 0) {
    // Rounds up to whole rows: 7 values in 3 columns make 3 rows, and the resize pads them to 9
    // cells.
    rows_ = (k - 1) / n + 1;
    parsed.resize(static_cast<size_t>(rows_ * n));
    cells_ = parsed;
    // A single row of empty cells gets no extra line, as it already serves as the blank one.
    const bool content = rows_ > 1 || std::any_of(cells_.begin(), cells_.end(), [](auto& c) { return !c.empty(); });
    if (content && HasNewRowLine()) AddRow();
  } else {
    // No values at all still leave one blank row; the count starts at 0 because AddRow raises it.
    rows_ = 0;
    AddRow();
  }
  cells_.reserve(static_cast<size_t>((rows_ + 10) * n));
  UpdateScroll();
  InvalidateRect(editor_, nullptr, TRUE);
  // The new value may have fewer rows, so the current row is brought back into range before a cell
  // is reopened.
  if (currentRow_ >= rows_) currentRow_ = rows_ - 1;
  if (cellCurrent && currentRow_ >= 0 && currentColumn_ >= 0) BeginEdit(currentRow_, currentColumn_, focused);
  return S_OK;
}

STDMETHODIMP CKX_GridProperty::SetValueAsString(IKcString* value) {
  // Before the window exists there are no cells to fill, so the value is only kept.
  if (!editor_) return SetPendingValue(value);
  const std::wstring text = Text(value);
  if (changing_) {
    // Set from inside the grid's own notice: applied once the notice has returned.
    if (!deferredSet_) PostMessageW(editor_, kApplyDeferred, 0, 0);
    // One posted message covers several sets made during the same notice, and the last text wins.
    deferredSet_ = 1;
    deferredValue_ = text;
    return S_OK;
  }
  return ApplyValue(text);
}

STDMETHODIMP CKX_GridProperty::GetValueAsString(IKcString** value) {
  if (!value) return E_INVALIDARG;
  if (!editor_) return NewString(PendingText(), value);
  std::vector<std::wstring> cells = cells_;
  // The blank line at the end is for typing and not part of the value. Four rows of 3 columns with
  // a blank last line yield 9 cells.
  if (rows_ > 0 && IsNewRowLine(rows_ - 1)) cells.resize(static_cast<size_t>((rows_ - 1) * Count()));
  return NewString(FormatGridValue(form_, textCells_ != 0, cells), value);
}

// Returns 1, the value of S_FALSE, when no cell is being edited.
STDMETHODIMP CKX_GridProperty::Commit() { return cellRow_ ? cellRow_->Commit() : 1; }

// ---- The cell editors' list window and callback.

STDMETHODIMP CKX_GridProperty::GetHost(ISyServiceProvider** host) {
  if (!host) return E_INVALIDARG;
  *host = nullptr;
  return list_ ? list_->GetHost(host) : E_FAIL;
}

STDMETHODIMP CKX_GridProperty::GetFont(HFONT* font) {
  if (!font) return E_INVALIDARG;
  *font = font_;
  return font_ ? S_OK : E_FAIL;
}

// A cell editor reports here. Its text goes into the current cell first, then the grid reports a
// change of its own to its owner.
STDMETHODIMP CKX_GridProperty::OnPropertyChanged(IKX_Property* editor) {
  if (readOnly_ || !editor || currentRow_ < 0 || currentColumn_ < 0) return S_OK;
  IKcString* text = nullptr;
  if (FAILED(editor->GetValueAsString(&text))) return E_FAIL;
  Cell(currentRow_, currentColumn_) = Text(text);
  if (text) text->Release();
  // Once the blank last line has content, another one is added below it.
  if (IsNewRowLine(currentRow_)) AddRow();
  if (!callback_) return S_OK;
  // Marks the notice as Tell does, but here the owner's result goes back to the editor.
  changing_ = 1;
  const HRESULT hr = callback_->OnPropertyChanged(this);
  changing_ = 0;
  return hr;
}

STDMETHODIMP CKX_GridProperty::OnPropertyCommand(IKX_Property*, int code, KX_PropertyCommand* command) {
  if (code != 1) return 0;
  if (command) {
    // Positions are passed on counting from 1, so row 0, column 2 becomes 1 and 3. Column 0 means
    // that no cell is current.
    command->row = currentRow_ + 1;
    command->column = currentColumn_ + 1;
  }
  return callback_ ? callback_->OnPropertyCommand(this, 1, command) : S_OK;
}

STDMETHODIMP CKX_GridProperty::OnPropertyFocus(IKX_Property*) {
  return callback_ ? callback_->OnPropertyFocus(this) : S_OK;
}

// ---- Messages.

LRESULT CKX_GridProperty::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      HDC dc = BeginPaint(window, &paint);
      Paint(dc);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_PRINTCLIENT:
      Paint(reinterpret_cast<HDC>(wparam));
      return 0;
    case WM_ERASEBKGND:
      // Claims the background as erased, since Paint fills it; this avoids a flicker between the
      // two.
      return 1;
    case WM_GETDLGCODE:
      // Without this a dialog would keep Tab, Enter and the arrow keys for itself, and WM_KEYDOWN
      // would not see them.
      return DLGC_WANTALLKEYS;
    case kApplyDeferred:
      if (deferredSet_) {
        // Cleared before the value is applied, so a set made during that work can post a new
        // message.
        deferredSet_ = 0;
        ApplyValue(deferredValue_);
        deferredValue_.clear();
      }
      return 0;
    case WM_SIZE:
      Layout();
      UpdateScroll();
      break;
    case WM_SETFOCUS:
      // An open editor gets the focus passed on. Otherwise a selected row is repainted to show its
      // focus frame, or the current cell is opened again.
      if (cellEditor_) {
        HWND last = nullptr;
        if (SUCCEEDED(cellEditor_->GetLastWindow(&last)) && last) ::SetFocus(last);
      } else if (currentColumn_ < 0 && currentRow_ >= 0) {
        RepaintRow(currentRow_);
      } else if (mouse_ == kIdle && currentRow_ >= 0 && currentColumn_ >= 0 && !readOnly_ && !dragOnly_) {
        BeginEdit(currentRow_, currentColumn_, true);
      }
      if (callback_) callback_->OnPropertyFocus(this);
      return 0;
    case WM_KILLFOCUS:
      if (currentColumn_ < 0) RepaintRow(currentRow_);
      return 0;
    case WM_NEXTDLGCTL: {
      HWND target = reinterpret_cast<HWND>(wparam);
      // A nonzero last parameter means the first one is a window. It gets the focus and its text
      // is selected.
      if (lparam && target) {
        ::SetFocus(target);
        SendMessageW(target, EM_SETSEL, 0, GetWindowTextLengthW(target));
        return 0;
      }
      break;
    }
    case WM_KEYDOWN: {
      if (readOnly_) return 0;
      const bool shift = GetKeyState(VK_SHIFT) < 0, control = GetKeyState(VK_CONTROL) < 0;
      const bool rowMode = currentColumn_ < 0;
      switch (wparam) {
        case VK_TAB:
          if (rowMode) {
            // A selected row has no next cell, so Tab leaves the grid at once.
            if (parent_) SendMessageW(parent_, WM_NEXTDLGCTL, shift ? 1 : 0, 0);
          } else {
            MoveCell(!shift, true);
          }
          return 0;
        case VK_RETURN:
          if (!rowMode) MoveCell(!shift, false);
          return 0;
        case VK_SPACE:
          if (shift && rowsSelectable_) SelectRow(currentRow_);
          return 0;
        case VK_PRIOR:
          SelectRow(std::max(0, currentRow_ - lines_));
          return 0;
        case VK_NEXT:
          SelectRow(std::min(rows_ - 1, currentRow_ + lines_));
          return 0;
        case VK_HOME:
          SelectRow(0);
          return 0;
        case VK_END:
          SelectRow(rows_ - 1);
          return 0;
        case VK_UP:
        case VK_DOWN: {
          const int to = currentRow_ + (wparam == VK_UP ? -1 : 1);
          if (to < 0 || to >= rows_) return 0;
          // In a cell, Up and Down keep the column. In row mode they move the selection, and with
          // Ctrl they move the row itself.
          if (!rowMode) BeginEdit(to, currentColumn_, true);
          else if (control) MoveRow(to, true);
          else SelectRow(to);
          return 0;
        }
        case VK_LEFT:
          if (rowMode && !dragOnly_ && currentRow_ > 0) BeginEdit(currentRow_ - 1, Count() - 1, true);
          return 0;
        case VK_RIGHT:
          if (rowMode && !dragOnly_ && currentRow_ >= 0) {
            const int first = FirstEditable();
            if (first >= 0) BeginEdit(currentRow_, first, true);
          }
          return 0;
        case VK_DELETE:
          if (rowMode && !dragOnly_) DeleteRow();
          return 0;
        default:
          break;
      }
      break;
    }
    case WM_LBUTTONDOWN: {
      POINT point{static_cast<int16_t>(LOWORD(lparam)), static_cast<int16_t>(HIWORD(lparam))};
      int row = -1, column = -1;
      if (!HitTest(point, &row, &column)) {
        ::SetFocus(window);
        return 0;
      }
      // The number strip selects the row, and so does the whole width of a drag-only grid. In a
      // read-only grid the press does nothing.
      if (point.x < numberWidth_ || dragOnly_ || readOnly_) {
        if (rowsSelectable_ && !readOnly_) SelectRow(row);
        return 0;
      }
      // A press on the cell already being edited leaves its editor open.
      if (column >= 0 && columns_[static_cast<size_t>(column)].editable &&
          !(cellEditor_ && row == currentRow_ && column == currentColumn_))
        BeginEdit(row, column, true);
      return 0;
    }
    case WM_MOUSEMOVE: {
      if (!(wparam & MK_LBUTTON) || !rowsSelectable_ || mouse_ == kEditing || currentColumn_ >= 0) break;
      // The casts keep the sign: with the mouse captured, the pointer can be left of or above the
      // window.
      POINT point{static_cast<int16_t>(LOWORD(lparam)), static_cast<int16_t>(HIWORD(lparam))};
      RECT client{};
      GetClientRect(window, &client);
      if (mouse_ != kDragging) {
        int row = -1, column = -1;
        // A drag begins only once the pointer reaches another row, so a plain click does not start
        // one.
        if (!HitTest(point, &row, &column) || row == currentRow_) break;
        SetCapture(window);
        mouse_ = kDragging;
        dragOrigin_ = currentRow_;
        movedWhileDragging_ = 0;
      }
      // Outside the rows' area a timer takes over and moves the row one step every 100
      // milliseconds, even if the mouse is held still. Coming back inside stops it.
      if (point.y < headerHeight_ || point.y > client.bottom) {
        timerStep_ = point.y < headerHeight_ ? -1 : 1;
        if (!timer_) timer_ = SetTimer(window, kScrollTimer, 100, nullptr);
      } else {
        if (timer_) KillTimer(window, kScrollTimer);
        timer_ = 0;
        int row = -1, column = -1;
        if (HitTest(point, &row, &column)) MoveRow(row, false);
      }
      return 0;
    }
    case WM_TIMER:
      if (wparam == kScrollTimer && mouse_ == kDragging) {
        const int to = currentRow_ + timerStep_;
        if (to >= 0 && to < rows_ && (dragOnly_ || !IsNewRowLine(to))) MoveRow(to, false);
      }
      return 0;
    case WM_LBUTTONUP:
      if (mouse_ == kDragging) {
        ReleaseCapture();
        if (timer_) KillTimer(window, kScrollTimer);
        timer_ = 0;
        mouse_ = kRowSelected;
        // The whole drag is reported as one change, and only if a row really moved.
        if (movedWhileDragging_) {
          movedWhileDragging_ = 0;
          Tell();
        }
      }
      return 0;
    case WM_CANCELMODE:
      if (timer_) KillTimer(window, kScrollTimer);
      timer_ = 0;
      if (mouse_ == kDragging) ReleaseCapture();
      mouse_ = kRowSelected;
      break;
    case WM_VSCROLL: {
      // A nonzero parameter means a separate scroll bar control, not the window's own bar.
      if (lparam) break;
      const int page = VisibleHeight();
      int next = scroll_;
      switch (LOWORD(wparam)) {
        case SB_LINEUP:
          next -= rowHeight_;
          break;
        case SB_LINEDOWN:
          next += rowHeight_;
          break;
        case SB_PAGEUP:
          next -= page;
          break;
        case SB_PAGEDOWN:
          next += page;
          break;
        case SB_THUMBTRACK:
          next = HIWORD(wparam);
          break;
        case SB_TOP:
          next = 0;
          break;
        case SB_BOTTOM:
          // Deliberately past the end; ScrollTo limits it.
          next = rows_ * rowHeight_;
          break;
        default:
          return 0;
      }
      if (next != scroll_) {
        // The open cell is committed and closed before the rows move beneath it.
        EndEdit(true);
        ScrollTo(next);
      }
      return 0;
    }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lparam);
      if (header_ && header->hwndFrom == header_) {
        const auto* item = reinterpret_cast<const NMHEADERW*>(lparam);
        // Returning 1 forbids the drag. The number strip and the right edge of the last column
        // stay fixed.
        if (header->code == HDN_BEGINTRACKW || header->code == HDN_BEGINTRACKA)
          return item->iItem <= 0 || item->iItem >= Count() ? 1 : 0;
        if ((header->code == HDN_TRACKW || header->code == HDN_TRACKA) && item->pitem && item->iItem >= 1 &&
            item->iItem < Count()) {
          Column& left = columns_[static_cast<size_t>(item->iItem - 1)];
          Column& right = columns_[static_cast<size_t>(item->iItem)];
          const int edge = right.x + right.width;
          // The two neighbours share a fixed span, and each keeps at least 1 pixel. With left.x at
          // 22 and the right edge at 222, the width can go from 1 to 199.
          const int width = std::clamp(item->pitem->cxy, 1, edge - left.x - 1);
          left.width = width;
          right.x = left.x + width;
          right.width = edge - right.x;
          InvalidateRect(window, nullptr, TRUE);
        }
        return 0;
      }
      [[fallthrough]];
    }
    case WM_COMMAND:
    case WM_DRAWITEM:
    case WM_DELETEITEM:
    case WM_COMPAREITEM:
    case WM_MEASUREITEM:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
    case WM_HSCROLL: {
      // The editor's controls are children of the grid window, so messages meant for their parent
      // arrive here and are handed to the editor.
      if (!cellEditor_) break;
      HWND child = nullptr;
      if (message == WM_NOTIFY) child = reinterpret_cast<const NMHDR*>(lparam)->hwndFrom;
      else if (message == WM_DRAWITEM) child = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam)->hwndItem;
      else if (message == WM_DELETEITEM) child = reinterpret_cast<const DELETEITEMSTRUCT*>(lparam)->hwndItem;
      else if (message == WM_COMPAREITEM) child = reinterpret_cast<const COMPAREITEMSTRUCT*>(lparam)->hwndItem;
      else if (message == WM_MEASUREITEM) child = GetDlgItem(window, static_cast<int>(wparam));
      else child = reinterpret_cast<HWND>(lparam);
      LRESULT result = 0;
      IKX_PropertyControl* editor = cellEditor_;
      // Handling the message can close the editor through EndEdit, so an extra reference keeps it
      // alive until the call returns.
      editor->AddRef();
      const HRESULT hr = editor->OnChildMessage(child, message, wparam, lparam, &result);
      editor->Release();
      // Results 1 and E_INVALIDARG mean the editor did not take the message, which then goes to
      // the base class.
      if (hr != 1 && hr != E_INVALIDARG) return result;
      break;
    }
    default:
      break;
  }
  return CKX_Property::WindowProc(message, wparam, lparam);
}

}  // namespace kxdv::props
