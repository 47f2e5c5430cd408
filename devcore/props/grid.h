// The Grid row: a table value edited in an owner-painted grid window inside the row,
// with an optional header, numbered rows and in-place cell editors that are rows of
// other styles. The grid is its editors' list window and callback.
#pragma once

#include <string>
#include <vector>

#include "kxdevcore/kxdevcore_images.h"
#include "props/grid_values.h"
#include "props/props_internal.h"

namespace kxdv::props {

// Keeps a table as one flat vector of cell strings beside a vector of columns, and finds rows by
// arithmetic. Cell() turns row and column into an index, RowTop() turns a row into a vertical
// position, and the new-row helpers decide whether the last row is an entry line. The same object
// is a property row and the host of its cell editors, so it joins both roles under one reference
// count and answers several host calls with E_NOTIMPL.
class CKX_GridProperty : public CKX_Property, public IKX_PropertyListWindow, public IKX_PropertyCallBack {
 public:
  CKX_GridProperty();
  ~CKX_GridProperty() override;

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
  // The added interfaces declare AddRef and Release too; this one override serves every base, so a
  // reference taken through one can be released through another.
  STDMETHODIMP_(ULONG) AddRef() override { return CKX_Property::AddRef(); }
  STDMETHODIMP_(ULONG) Release() override { return CKX_Property::Release(); }

  // IKX_Property.
  STDMETHODIMP ApplyDescription(IKcPropBag* bag) override;
  STDMETHODIMP CreateEditor() override;
  STDMETHODIMP AttachEditor() override { return S_OK; }
  STDMETHODIMP SetValueAsString(IKcString* value) override;
  STDMETHODIMP GetValueAsString(IKcString** value) override;
  STDMETHODIMP Commit() override;
  // The list window's CreateLabel overload below would hide the inherited one by name; this
  // forwarder keeps the version without parameters callable on the class.
  STDMETHODIMP CreateLabel() override { return CKX_Property::CreateLabel(); }
  STDMETHODIMP Move(int x, int y, int width, int height, int labelsOnTop) override;

  // IKX_PropertyListWindow, for the cell editors.
  STDMETHODIMP GetHost(ISyServiceProvider** host) override;
  STDMETHODIMP GetFont(HFONT* font) override;
  STDMETHODIMP CreateLabel(IKcString*, HWND, HWND, int, int, int*, IKX_PropertyControl**) override { return E_NOTIMPL; }
  STDMETHODIMP MoveLabel(IKX_PropertyControl*, int, int) override { return E_NOTIMPL; }
  STDMETHODIMP OnPropertyResized(IKX_PropertyControl*) override { return E_NOTIMPL; }
  STDMETHODIMP OnPropertyVisibilityChanged(IKX_PropertyControl*, int) override { return E_NOTIMPL; }
  STDMETHODIMP OnPropertyEnabled(IKX_PropertyControl*, int) override { return E_NOTIMPL; }
  // Reports success although nothing is recorded, unlike the neighbouring calls that refuse.
  STDMETHODIMP RegisterWindow(IKX_PropertyControl*, HWND) override { return S_OK; }
  STDMETHODIMP CreateDeferredProperty(IKX_PropertyControl*) override { return E_NOTIMPL; }

  // IKX_PropertyCallBack, for the cell editors.
  STDMETHODIMP OnPropertyChanged(IKX_Property* editor) override;
  STDMETHODIMP OnPropertyCommand(IKX_Property* editor, int code, KX_PropertyCommand* command) override;
  STDMETHODIMP OnPropertyFocus(IKX_Property* editor) override;
  STDMETHODIMP EditExpression(IKX_Property*) override { return E_NOTIMPL; }
  STDMETHODIMP GetExpression(IKX_Property*, IUnknown**) override { return E_NOTIMPL; }

  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

  enum ColumnKind { kText, kPicture, kSingle, kStatic, kDialog, kNumber };
  struct Column {
    int kind = kText;
    int x = 0, width = 0, cellHeight = 0;
    int editable = 1;
    // A raw pointer: copying a Column copies it without adding a reference, so copies must not
    // each release it.
    IKcPropBag* bag = nullptr;
  };

 private:
  enum MouseState { kIdle = 0, kEditing = 1, kRowSelected = 2, kDragging = 3 };
  int Count() const { return static_cast<int>(columns_.size()); }
  // Cells lie row by row: with 3 columns, row 2, column 1 is index 7. There is no range check, and
  // the reference dies when cells_ reallocates.
  std::wstring& Cell(int row, int column) { return cells_[static_cast<size_t>(row * Count() + column)]; }
  bool HasNewRowLine() const { return rowsSelectable_ && !readOnly_ && !dragOnly_; }
  // The entry line is counted in rows_: with rows_ at 4 it is row 3. The last test matters for an
  // empty grid, where row -1 would otherwise equal rows_ - 1.
  bool IsNewRowLine(int row) const { return HasNewRowLine() && row == rows_ - 1 && rows_ > 0; }
  // With a row height of 20, a header of 18 and a scroll of 30, row 2 starts at 40 + 18 - 30 = 28.
  // A negative result lies above the window's top edge.
  int RowTop(int row) const { return row * rowHeight_ + headerHeight_ - scroll_; }
  int VisibleHeight() const;
  int MeasureColumn(Column& column);
  HRESULT StyleOf(const Column& column, IKX_PropertyStyle** style);
  void Layout();
  void Paint(HDC dc);
  void DrawCell(HDC dc, const Column& column, const std::wstring& text, RECT box);
  void DrawPicture(HDC dc, const std::wstring& name, const RECT& box);
  void EndEdit(bool commit);
  void BeginEdit(int row, int column, bool focus);
  RECT EditorRect(int column, RECT cell) const;
  void MoveCell(bool forward, bool tab);
  void SelectRow(int row);
  void MoveRow(int to, bool tellNow);
  void DeleteRow();
  void AddRow();
  void UpdateScroll();
  void ScrollIntoView(int row);
  void ScrollTo(int position);
  void RepaintRow(int row);
  void Tell();
  HRESULT ApplyValue(const std::wstring& text);
  bool HitTest(POINT point, int* row, int* column) const;
  int FirstEditable() const;

  std::vector<std::wstring> styles_, headers_, cells_;
  std::vector<Column> columns_;
  int hasHeaders_ = 0;
  int form_ = kGridTypdef;
  int dragOnly_ = 0, readOnly_ = 0, rowsSelectable_ = 1, rowNumbers_ = 1, textCells_ = 0;
  int lines_ = 4;
  int rows_ = 0;
  int dragOrigin_ = -1;
  int scroll_ = 0;
  // All zero at first, so RowTop() gives the same position for every row until rowHeight_ is set.
  int rowHeight_ = 0, numberWidth_ = 0, headerHeight_ = 0;
  // -1 stands for no cell and must not reach Cell(), which would turn it into a huge index.
  int currentRow_ = -1, currentColumn_ = -1;
  UINT_PTR timer_ = 0;
  HWND header_ = nullptr;
  int movedWhileDragging_ = 0;
  int changing_ = 0;
  int deferredSet_ = 0;
  std::wstring deferredValue_;
  IKX_PropertyControl* cellEditor_ = nullptr;
  IKX_Property* cellRow_ = nullptr;
  int mouse_ = kIdle;
  int timerStep_ = 0;
};

}  // namespace kxdv::props
