// The row classes of the styles the module offers.
#pragma once

#include <string>
#include <vector>

#include "kxdevcore/kxdevcore_grid.h"
#include "kxdevcore/kxdevcore_images.h"
#include "kxdevcore/kxdevcore_undo.h"
#include "props/props_internal.h"

namespace kxdv::props {

// The flat page's adjustment of an edit field's style words.
void AdjustEditStyle(DWORD* style, DWORD* exStyle);

// The item list interface of a row, on the row's count: the row's AddListItem,
// RemoveListItem and ClearListItems do the work.
template <class Row>
class ListPartOf final : public IKX_ListProperty {
 public:
  explicit ListPartOf(Row* row) : row_(row) {}
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override { return row_->QueryInterface(iid, object); }
  STDMETHODIMP_(ULONG) AddRef() override { return row_->AddRef(); }
  STDMETHODIMP_(ULONG) Release() override { return row_->Release(); }
  STDMETHODIMP AddItem(IKcString* text, int select) override {
    return text ? row_->AddListItem(Text(text), select) : E_INVALIDARG;
  }
  STDMETHODIMP RemoveItem(IKcString* text) override { return text ? row_->RemoveListItem(Text(text)) : E_INVALIDARG; }
  STDMETHODIMP ClearItems() override { return row_->ClearListItems(); }

 private:
  Row* row_;
};

class CKX_BooleanProperty : public CKX_Property {
 public:
  CKX_BooleanProperty();
  STDMETHODIMP ApplyDescription(IKcPropBag* bag) override;
  STDMETHODIMP CreateLabel() override;
  STDMETHODIMP CreateEditor() override;
  STDMETHODIMP Move(int x, int y, int width, int height, int labelsOnTop) override;
  STDMETHODIMP SetValueAsString(IKcString* value) override;
  STDMETHODIMP GetValueAsString(IKcString** value) override;
  STDMETHODIMP SetValueAsBool(int value) override;
  STDMETHODIMP GetValueAsBool(int* value) override;
  STDMETHODIMP OnChildMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

 protected:
  int LabelShown(int show) const override;

 private:
  void ShowLabelRow(int show);
  void FocusMark(bool draw);
  std::wstring true_, false_, unknown_;
};

class CKX_EditTextProperty : public CKX_Property {
 public:
  STDMETHODIMP ApplyDescription(IKcPropBag* bag) override;
  STDMETHODIMP CreateEditor() override;
  STDMETHODIMP Commit() override;
  STDMETHODIMP OnChildMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  int multiline_ = 0, readOnly_ = 0, password_ = 0, lower_ = 0;
  long maximum_ = 0;
  int lines_ = 4;
  int grid_ = 0;
};

class CKX_StaticTextProperty : public CKX_Property {
 public:
  STDMETHODIMP ApplyDescription(IKcPropBag* bag) override;
  STDMETHODIMP CreateEditor() override;
  STDMETHODIMP RegisterWindows() override;
  STDMETHODIMP SetValueAsString(IKcString* value) override;
  STDMETHODIMP Move(int x, int y, int width, int height, int labelsOnTop) override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  int LineCount() const;
  void FitLines();
  int mode_ = 0;
  int sunken_ = 0;
};

class CKX_DividerProperty : public CKX_Property {
 public:
  ~CKX_DividerProperty() override;
  STDMETHODIMP CreateLabel() override { return S_OK; }
  STDMETHODIMP CreateEditor() override;
  STDMETHODIMP OnChildMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;

 private:
  int madeEditor_ = 0;
};

class CKX_CommandProperty : public CKX_Property {
 public:
  STDMETHODIMP CreateLabel() override { return S_OK; }
  STDMETHODIMP CreateEditor() override;
  STDMETHODIMP Move(int x, int y, int width, int height, int labelsOnTop) override;
  STDMETHODIMP SetValueAsString(IKcString*) override { return S_OK; }
  STDMETHODIMP GetValueAsString(IKcString** value) override;
  STDMETHODIMP OnChildMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;

 private:
  int preferred_ = 0;
};

class CKX_NumberProperty : public CKX_Property {
 public:
  STDMETHODIMP ApplyDescription(IKcPropBag* bag) override;
  STDMETHODIMP CreateEditor() override;
  STDMETHODIMP SetValueAsString(IKcString* value) override;
  STDMETHODIMP GetValueAsString(IKcString** value) override;
  STDMETHODIMP Commit() override;
  STDMETHODIMP OnChildMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  int slider_ = 0;
  std::wstring minimum_ = L"0", maximum_ = L"65535";
  int increment_ = 1;
  int modified_ = 0;
  double low_ = 0, high_ = 65535;
  int readOnly_ = 0, grid_ = 0;
  std::wstring shown_;  // the text last set, back when the field is emptied
};

class CKX_SingleChoiceProperty : public CKX_Property {
 public:
  CKX_SingleChoiceProperty() : listPart_(this) {}
  ~CKX_SingleChoiceProperty() override;
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
  STDMETHODIMP_(ULONG) AddRef() override { return CKX_Property::AddRef(); }
  STDMETHODIMP_(ULONG) Release() override { return CKX_Property::Release(); }
  // The item list: a TAB in the text separates the item from its value.
  HRESULT AddListItem(const std::wstring& text, int select);
  HRESULT RemoveListItem(const std::wstring& text);
  HRESULT ClearListItems() {
    ClearItems();
    return S_OK;
  }
  STDMETHODIMP ApplyDescription(IKcPropBag* bag) override;
  STDMETHODIMP CreateEditor() override;
  STDMETHODIMP Move(int x, int y, int width, int height, int labelsOnTop) override;
  STDMETHODIMP SetValueAsString(IKcString* value) override;
  STDMETHODIMP GetValueAsString(IKcString** value) override;
  STDMETHODIMP Commit() override;
  STDMETHODIMP OnChildMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;
  // Adds an item (and its value) before or after the editor exists.
  HRESULT AddItem(const std::wstring& text, int select);
  // Removes every item (and its value).
  void ClearItems();

 protected:
  // A drop-down list draws its state from its style; its list takes the state with it.
  bool StateInStyle(HWND* partner) const override;

 private:
  HWND EditField() const;
  ListPartOf<CKX_SingleChoiceProperty> listPart_;
  int listBox_ = 0, sort_ = 0, editable_ = 0, grid_ = 0, simple_ = 0;
  int hasValues_ = 0;
  std::vector<std::wstring> items_, values_;
  // The values of the items in the editor, by index.
  std::vector<std::wstring> editorValues_;
  HWND edit_ = nullptr;
};

class CKX_ColorProperty : public CKX_Property {
 public:
  STDMETHODIMP ApplyDescription(IKcPropBag* bag) override;
  STDMETHODIMP CreateEditor() override;
  STDMETHODIMP Move(int x, int y, int width, int height, int labelsOnTop) override;
  STDMETHODIMP SetValueAsString(IKcString* value) override;
  STDMETHODIMP GetValueAsString(IKcString** value) override;
  STDMETHODIMP OnChildMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;

 private:
  int transparent_ = 0, listBox_ = 0;
};

// The small square button beside a row that shows whether the owner has an expression
// for the property and lets the user define one.
class CKX_ExprProperty : public CKX_Property {
 public:
  STDMETHODIMP CreateLabel() override { return S_OK; }
  STDMETHODIMP CreateEditor() override;
  STDMETHODIMP Move(int x, int y, int width, int height, int labelsOnTop) override;
  STDMETHODIMP SetValueAsString(IKcString*) override { return S_OK; }
  STDMETHODIMP GetValueAsString(IKcString** value) override;
  STDMETHODIMP OnChildMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;

 private:
  void Ask();
  int needsQuery_ = 1;
  int hasExpression_ = 0;
};

class CKX_DateTimeProperty : public CKX_Property {
 public:
  STDMETHODIMP ApplyDescription(IKcPropBag* bag) override;
  STDMETHODIMP CreateEditor() override;
  STDMETHODIMP SetValueAsString(IKcString* value) override;
  STDMETHODIMP GetValueAsString(IKcString** value) override;
  STDMETHODIMP Commit() override;
  STDMETHODIMP OnChildMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  int kind_ = 2;
  int modified_ = 0;
};

// A member of an enumerated type of the run time's system group, named with its "!".
class CKX_EnumProperty : public CKX_Property {
 public:
  STDMETHODIMP ApplyDescription(IKcPropBag* bag) override;
  STDMETHODIMP CreateEditor() override;
  STDMETHODIMP Move(int x, int y, int width, int height, int labelsOnTop) override;
  STDMETHODIMP SetValueAsString(IKcString* value) override;
  STDMETHODIMP GetValueAsString(IKcString** value) override;
  STDMETHODIMP SetValueAsLong(long value) override;
  STDMETHODIMP GetValueAsLong(long* value) override;
  STDMETHODIMP OnChildMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;

 private:
  UINT Message(UINT combo, UINT list) const { return listBox_ ? list : combo; }
  uint32_t type_ = 0;
  int listBox_ = 0;
};

class CKX_MultiChoiceProperty : public CKX_Property {
 public:
  CKX_MultiChoiceProperty() : listPart_(this) {}
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
  STDMETHODIMP_(ULONG) AddRef() override { return CKX_Property::AddRef(); }
  STDMETHODIMP_(ULONG) Release() override { return CKX_Property::Release(); }
  // The item list of the editor: ticked when `check` is set.
  HRESULT AddListItem(const std::wstring& text, int check);
  HRESULT RemoveListItem(const std::wstring& text);
  HRESULT ClearListItems();
  STDMETHODIMP ApplyDescription(IKcPropBag* bag) override;
  STDMETHODIMP CreateEditor() override;
  STDMETHODIMP SetValueAsString(IKcString* value) override;
  STDMETHODIMP GetValueAsString(IKcString** value) override;
  STDMETHODIMP OnChildMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;

 private:
  std::wstring ItemText(int index) const;
  ListPartOf<CKX_MultiChoiceProperty> listPart_;
  std::wstring items_;
  int hasItems_ = 0, readOnly_ = 0, lines_ = 4, sort_ = 0;
};

// A row whose value is typed in an edit field or chosen by its "..." button (F2 in the
// field does the same): the styles that browse override Browse.
class CKX_BrowseAndEditProperty : public CKX_Property {
 public:
  ~CKX_BrowseAndEditProperty() override;
  STDMETHODIMP ApplyDescription(IKcPropBag* bag) override;
  STDMETHODIMP CreateEditor() override;
  STDMETHODIMP SetVisible(int show) override;
  STDMETHODIMP SetEnabled(int enable) override;
  STDMETHODIMP Move(int x, int y, int width, int height, int labelsOnTop) override;
  STDMETHODIMP Commit() override;
  STDMETHODIMP GetLastWindow(HWND* window) override;
  STDMETHODIMP PlaceInTabOrder() override;
  STDMETHODIMP RegisterWindows() override;
  STDMETHODIMP OnChildMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  // Runs the style's choosing; a new value is set and reported.
  virtual HRESULT Browse() { return S_OK; }

 protected:
  // Sets the chosen value and tells the owner.
  void Chosen(const std::wstring& value);
  // The button drawn as a drop-down arrow.
  void DrawArrowButton(const DRAWITEMSTRUCT* item);
  HWND button_ = nullptr;
  int arrowButton_ = 0;
  int buttonWidth_ = 0;
  int readOnly_ = 0;
  long maximum_ = 0;
};

// A file chosen in the file dialog, with the caption, extension and filter of the
// description or of its ui word.
class CKX_FileProperty : public CKX_BrowseAndEditProperty {
 public:
  STDMETHODIMP ApplyDescription(IKcPropBag* bag) override;
  HRESULT Browse() override;

 private:
  std::wstring caption_, extension_, filter_;
  int multiple_ = 0;
  // The ui word's kind (its index in the kinds' table), -1 for a row without one.
  int kind_ = -1;
};

// A text field whose arrow button drops a menu of fixed entries; an entry's value goes in
// at the caret, or replaces the text.
class CKX_EditMenuProperty : public CKX_BrowseAndEditProperty {
 public:
  CKX_EditMenuProperty() : listPart_(this), itemsPart_(this) {}
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
  STDMETHODIMP_(ULONG) AddRef() override { return CKX_Property::AddRef(); }
  STDMETHODIMP_(ULONG) Release() override { return CKX_Property::Release(); }
  STDMETHODIMP ApplyDescription(IKcPropBag* bag) override;
  STDMETHODIMP CreateEditor() override;
  HRESULT Browse() override;
  HRESULT AddListItem(const std::wstring& text, int select);
  HRESULT RemoveListItem(const std::wstring&) { return E_NOTIMPL; }
  HRESULT ClearListItems();

 private:
  HRESULT ReadLists(IKcPropBag* bag);
  // The menu's entries as an owner reads them: the items and the values, each joined
  // with "|" (null when the row has none).
  class ItemsPart final : public IKX_ListPropertyItems {
   public:
    explicit ItemsPart(CKX_EditMenuProperty* row) : row_(row) {}
    STDMETHODIMP QueryInterface(REFIID iid, void** object) override { return row_->QueryInterface(iid, object); }
    STDMETHODIMP_(ULONG) AddRef() override { return row_->AddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return row_->Release(); }
    STDMETHODIMP GetItemsText(IKcString** items) override { return row_->JoinedText(row_->items_, items); }
    STDMETHODIMP GetValuesText(IKcString** values) override {
      if (!values) return E_INVALIDARG;
      *values = nullptr;
      return row_->hasValues_ ? row_->JoinedText(row_->values_, values) : S_OK;
    }

   private:
    CKX_EditMenuProperty* row_;
  };
  HRESULT JoinedText(const std::vector<std::wstring>& list, IKcString** out) const;
  ListPartOf<CKX_EditMenuProperty> listPart_;
  ItemsPart itemsPart_;
  std::vector<std::wstring> items_, values_;
  int hasItems_ = 0, hasValues_ = 0;
  int replaceSelection_ = 1;
};

// A text field whose "..." button asks the owner (command 1) for a new value.
class CKX_EditDialogProperty : public CKX_BrowseAndEditProperty {
 public:
  HRESULT Browse() override;
};

// A date, time or date-and-time picker control.
class CKX_DatePickerProperty : public CKX_Property {
 public:
  STDMETHODIMP ApplyDescription(IKcPropBag* bag) override;
  STDMETHODIMP CreateEditor() override;
  STDMETHODIMP SetValueAsString(IKcString* value) override;
  STDMETHODIMP GetValueAsString(IKcString** value) override;
  STDMETHODIMP Commit() override;
  STDMETHODIMP OnChildMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  int kind_ = 2;
  int changed_ = 0;
  int setting_ = 0;
  SYSTEMTIME last_{};
};

class CKX_PictureProperty;

// The picture row's edit field, laid over the combo box's selection field.
class CKX_PictureEditWnd : public KXWnd {
 public:
  explicit CKX_PictureEditWnd(CKX_PictureProperty* row) : row_(row) { autoDelete = 0; }
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  CKX_PictureProperty* row_;
};

// A stock picture ("Name!") chosen in an owner-drawn list with its image, or the name of
// an image file typed or chosen in the file dialog.
class CKX_PictureProperty : public CKX_BrowseAndEditProperty {
 public:
  explicit CKX_PictureProperty(int filterIndex = 1);
  ~CKX_PictureProperty() override;
  STDMETHODIMP ApplyDescription(IKcPropBag* bag) override;
  STDMETHODIMP CreateEditor() override;
  STDMETHODIMP SetEnabled(int enable) override;
  STDMETHODIMP Move(int x, int y, int width, int height, int labelsOnTop) override;
  STDMETHODIMP SetValueAsString(IKcString* value) override;
  STDMETHODIMP GetValueAsString(IKcString** value) override;
  STDMETHODIMP Commit() override;
  STDMETHODIMP OnChildMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  HRESULT Browse() override;

  // What the edit field's wrapper reaches.
  HWND Combo() const { return editor_; }
  HWND Edit() const { return edit_; }
  int Grid() const { return grid_; }
  HWND ListWindow() const { return parent_; }
  IKX_PropertyCallBack* CallBack() const { return callback_; }
  void TakeTyped();
  void Report() { ReportChanged(); }
  // The entry names, by number.
  std::wstring EntryName(int number) const;

 private:
  struct Entry {
    std::wstring name;
    int number;
    int kind;  // 'b', 'c' or 'i'
  };
  void FillList();
  void BuildFilter();
  void DrawItem(const DRAWITEMSTRUCT* item);
  void SelectionChanged(bool report);
  void TypeAhead(bool select);
  int ComboWidth();
  void PlaceEditField();
  int kinds_ = 0;
  std::wstring filter_, patterns_;
  HWND edit_ = nullptr;
  CKX_PictureEditWnd editWnd_;
  int editHeight_ = 0;
  // The button's width for a row wide enough, and the least the edit field keeps.
  int buttonRoom_ = 0, dotsWidth_ = 0, leastEdit_ = 0;
  int custom_ = 0, customImage_ = -1;
  std::vector<Entry> entries_;
  int secondLists_ = 0;
  int visibleList_ = 0, grid_ = 0, getSize_ = 0;
  int filterIndex_ = 1;
  IKX_SysImageService* system_ = nullptr;
  IKX_ImageService* images_ = nullptr;
};

// The name of a library object of one object type, chosen in the library's open-object
// dialog.
class CKX_KXObjectProperty : public CKX_BrowseAndEditProperty {
 public:
  STDMETHODIMP ApplyDescription(IKcPropBag* bag) override;
  HRESULT Browse() override;

 private:
  HRESULT TakeChosen(const std::wstring& chosen);
  HRESULT BrowseSolution();
  ISyServiceProvider* Host() const;
  void Tell(UINT id);
  std::wstring typeName_;
  int code_ = -1;
  int currentTarget_ = 0;
};

struct CFontPropertySet;
class CFontPropertySizeEdit;

// One row of a font: the face, size and sample rows have editors of their own; every
// other part hosts a row of another style and stands as that row's list and callback.
class CKX_FontProperty : public CKX_Property {
 public:
  CKX_FontProperty();
  ~CKX_FontProperty() override;
  STDMETHODIMP ApplyDescription(IKcPropBag* bag) override;
  STDMETHODIMP Initialize(IKcString* name, int labelsOnTop, IKcPropBag* bag, IKX_PropertyListWindow* list,
                          IKX_Property** out) override;
  STDMETHODIMP Create(HWND parent, HWND after, int x, int y, int* width, int* height, IKcString* name, int labelsOnTop,
                      IKcPropBag* bag, IKX_PropertyListWindow* list, IKX_Property** out) override;
  STDMETHODIMP CreateWindows(HWND parent, HWND after, int x, int y, int* width, int* height,
                             IKX_PropertyListWindow* list) override;
  STDMETHODIMP CreateEditor() override;
  STDMETHODIMP SetVisible(int show) override;
  STDMETHODIMP GetVisible(int* shown) override;
  STDMETHODIMP SetEnabled(int enable) override;
  STDMETHODIMP GetEnabled(int* enabled) override;
  STDMETHODIMP SetFocus() override;
  STDMETHODIMP SetValueAsString(IKcString* value) override;
  STDMETHODIMP GetValueAsString(IKcString** value) override;
  STDMETHODIMP SetValueAsLong(long value) override;
  STDMETHODIMP GetValueAsLong(long* value) override;
  STDMETHODIMP SetValueAsBool(int value) override;
  STDMETHODIMP GetValueAsBool(int* value) override;
  STDMETHODIMP Commit() override;
  STDMETHODIMP Move(int x, int y, int width, int height, int labelsOnTop) override;
  STDMETHODIMP OnChildMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;
  STDMETHODIMP GetSize(int* width, int* height, int withLabel) override;
  STDMETHODIMP GetLastWindow(HWND* window) override;
  STDMETHODIMP GetLabel(IKX_Property** label) override;

  // What the set reaches of a row.
  int Part() const { return part_; }
  HWND Editor() const { return editor_; }
  IKX_Property* Hosted() const { return hosted_; }
  IKX_PropertyControl* HostedControl() const { return hostedControl_; }
  void TellOwner(IKX_Property* row);
  void RebuildSample();
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  IKX_UndoManager* UndoManager() const;
  void AddSampleAndMessage();
  std::wstring group_;
  long order_ = 0;
  class ListPart;
  bool Own() const { return part_ == 0 || part_ == 1 || part_ == 12; }
  void DrawSample(const DRAWITEMSTRUCT* item);
  int part_ = -1;
  std::wstring setName_;
  CFontPropertySet* set_ = nullptr;
  IKcPropBag* bag_ = nullptr;
  IKX_PropertyControl* hostedControl_ = nullptr;
  IKX_Property* hosted_ = nullptr;
  ListPart* listPart_ = nullptr;
  HFONT sampleFont_ = nullptr;
  CFontPropertySizeEdit* sizeEdit_ = nullptr;
};

}  // namespace kxdv::props
