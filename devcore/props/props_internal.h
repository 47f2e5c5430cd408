// The property sheet framework inside the module: the description parser, the row and
// style bases every property style derives from, and the table of the styles a new list
// registers.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kxdevcore/kxdevcore_props.h"
#include "module/dv_module.h"
#include "ui/kxwnd.h"

namespace kxdv::props {

// ---- Descriptions.

// A new bag of the pairs before the first malformed one: E_FAIL (and no bag) for an
// empty text or one without a pair.
HRESULT ParseDescription(const wchar_t* text, IKcPropBag** out);
// The pieces between "|" (empty pieces count): E_INVALIDARG for a null text.
HRESULT SplitList(const wchar_t* text, std::vector<std::wstring>* out);
// "true" 1, "false" 0 in any case; E_INVALIDARG for other text (flag untouched).
HRESULT ParseBool(const wchar_t* value, int* flag);
// The style a data type stands for, with the keys it adds set in the bag; E_INVALIDARG
// for a name that is neither a data type nor an enumerated type of the session.
HRESULT DeriveStyle(SyIdeContext* context, const wchar_t* dataType, std::wstring* style, IKcPropBag* bag);
// A decimal number as the list reads `order`: blanks, one sign, digits up to the first
// other character; 0 for text that starts with none.
long ReadDecimal(const wchar_t* text);
// Whether a text is empty or a whole decimal number with nothing after it, as number and
// colour rows take their values.
bool WholeNumberOrEmpty(const std::wstring& text);

// A description as a list reads it for a row: the pairs of its bag in key order (the
// defaults the list adds included) and the style its rows take. Never changed once made.
// Descriptions that differ only in the value of one pair (a font set's own number) share
// the other pairs: `pairs` holds them, and the pair at `ownIndex` takes `ownValue`.
using DescriptionPair = std::pair<std::wstring, std::wstring>;
// The keys the list reads from every row's description, found once when it is read.
enum class ListKey { Label, Help, Group, Expression, Order, Divider, Count };
struct SharedDescription {
  static constexpr size_t kNoOwnValue = static_cast<size_t>(-1);
  std::shared_ptr<const std::vector<DescriptionPair>> pairs;
  size_t ownIndex = kNoOwnValue;
  std::wstring ownValue;
  std::wstring style;
  // A row was made from the description without a fault: the next rows of it are made
  // when first needed.
  mutable int rowMade = 0;

  size_t Count() const { return pairs ? pairs->size() : 0; }
  const std::wstring& KeyAt(size_t index) const { return (*pairs)[index].first; }
  const std::wstring& ValueAt(size_t index) const { return index == ownIndex ? ownValue : (*pairs)[index].second; }
  // The index of a key, or kNoOwnValue when absent.
  size_t IndexOf(const wchar_t* key) const;
  // The value of a key the list reads, null when absent.
  const wchar_t* Text(ListKey key) const {
    const size_t index = listKeys[static_cast<size_t>(key)];
    return index == kNoOwnValue ? nullptr : ValueAt(index).c_str();
  }
  // Finds the keys the list reads among the pairs.
  void FindListKeys();
  size_t listKeys[static_cast<size_t>(ListKey::Count)] = {};
};
// The shared form of a bag's pairs with the style: E_OUTOFMEMORY, or E_FAIL for a bag
// that does not give its pairs back.
HRESULT ReadDescription(IKcPropBag* bag, const std::wstring& style, std::shared_ptr<const SharedDescription>* out);
// The value of a key of the shared pairs, null when absent (as BagText reads their bag).
const wchar_t* SharedText(const SharedDescription& description, const wchar_t* key);
// A new bag that reads the shared pairs until it is first changed, when it copies them
// and changes its copy: rows that write into their bag change no other row's.
HRESULT MakeDescriptionBag(std::shared_ptr<const SharedDescription> shared, IKcPropBag** out);

// The descriptions a list has read, by row name and description text (the defaults a
// description takes come from the row's name). A description that differs from one kept
// for its name only in its font set's value is made from the kept one's pairs.
class DescriptionCache {
 public:
  // The description kept for the pair (or made from one kept), or null. The string
  // object of the text, when there is one, is kept with it: string objects never change,
  // so the same object again has the same text.
  std::shared_ptr<const SharedDescription> Find(const std::wstring& name, IKcString* object, const wchar_t* text);
  void Keep(const std::wstring& name, IKcString* object, const wchar_t* text,
            std::shared_ptr<const SharedDescription> description);
  void Clear() {
    entries_.clear();
    count_ = 0;
  }

 private:
  static constexpr size_t kMostEntries = 2048;
  static constexpr size_t kMostPerName = 4;
  struct Releaser {
    void operator()(IKcString* object) const { object->Release(); }
  };
  struct Exact {
    std::wstring text;
    std::unique_ptr<IKcString, Releaser> object;  // the text's string object, or null
    std::shared_ptr<const SharedDescription> description;
  };
  // The text of a description kept for its font set around that value, with its index.
  struct Template {
    std::wstring before, after;
    size_t index = SharedDescription::kNoOwnValue;
    std::shared_ptr<const SharedDescription> description;
  };
  struct Slot {
    std::vector<Exact> exact;  // newest last
    Template fontSet;
  };
  std::unordered_map<std::wstring, Slot> entries_;
  size_t count_ = 0;
};

// The value of a key, null when absent.
const wchar_t* BagText(IKcPropBag* bag, const wchar_t* key);
// A bool option: untouched when absent, E_INVALIDARG for a value that is no bool.
HRESULT ReadBool(IKcPropBag* bag, const wchar_t* key, int* flag);
bool EqualsNoCase(const wchar_t* a, const wchar_t* b);
// The next key=value pair of a description from `p` (of its `n` characters): the "="
// at `at`, the pair ending at `end` (its TAB or the text's end); false where the pairs end
// (no more text, no "=", or an empty or missing key).
bool NextDescriptionPair(const wchar_t* text, size_t n, size_t p, size_t* at, size_t* end);
// The library's open-object dialog for objects of `kind`: S_OK with the chosen name, E_FAIL
// when the user cancels or there is no library.
HRESULT OpenObjectDialog(SyIdeContext* context, int kind, HWND owner, const std::wstring& initial,
                         std::wstring* chosen);
std::wstring Lower(const wchar_t* text);

// The text of a string object ("" for none).
std::wstring Text(IKcString* object);
// A new string object of the text (E_OUTOFMEMORY).
HRESULT NewString(const std::wstring& text, IKcString** out);

// The text of a window.
std::wstring WindowText(HWND window);
// Moves a child window without redrawing, unless it is in that place already. A drop-down
// combo box's height is its drop-down's, which its window rectangle does not show, so
// only its position and width are compared; one whose list was given that height before
// (`listAsTall`) and keeps its width is only moved, without laying its parts out again.
void PlaceWindow(HWND window, int x, int y, int width, int height, bool dropDown = false, bool listAsTall = false);
// Puts a child window after another in the z-order (HWND_TOP and HWND_BOTTOM as for
// SetWindowPos), unless it is there already.
void PlaceAfter(HWND window, HWND after);
// The metrics of the font on the screen.
TEXTMETRICW FontMetrics(HFONT font);
// The size of the text in the font on the screen, and the font's metrics when asked.
SIZE TextExtent(HFONT font, const std::wstring& text, TEXTMETRICW* metrics = nullptr);
// The character height of the font on the screen.
int CharHeight(HFONT font);

// ---- Rows.

// The base of every row: the two interfaces on one count and the wrapper of the editor
// window, which sees the editor's messages once attached.
class CKX_Property : public IKX_Property, public IKX_PropertyControl, public KXWnd {
 public:
  CKX_Property();

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;

  // IKX_Property.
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
  STDMETHODIMP GetName(IKcString** name) override;
  STDMETHODIMP CreateLabel() override;
  STDMETHODIMP ApplyDescription(IKcPropBag* bag) override;
  STDMETHODIMP CreateEditor() override;
  STDMETHODIMP AttachEditor() override;
  STDMETHODIMP PlaceInTabOrder() override;
  STDMETHODIMP RegisterWindows() override;
  STDMETHODIMP SetPendingValue(IKcString* value) override;
  STDMETHODIMP ApplyPendingState() override;

  // The row shows an empty value from now on, as a row just made does; its field is
  // emptied when it is next set, or by EmptyNow when nothing sets it before (the list,
  // while its drawing is off, empties a row it shows again so: a value set then takes the
  // field at once).
  void EmptyLater();
  void EmptyNow();
  // Hides the row but leaves its label shown until HideKeptLabel, for a row put in its
  // place to take the label over (TradeLabels); false, nothing done, when it cannot.
  // `inputFree`: the caller knows no window of the row holds the focus or the mouse.
  bool HideKeepingLabel(bool inputFree = false);
  void HideKeptLabel();
  // Whether the row's label and another's show the same: the same text and state in the
  // same place of the same page (whether shown or not aside).
  bool SameLabelAs(const CKX_Property& other) const;
  // Trades labels with another row (see SameLabelAs).
  void TradeLabels(CKX_Property& other);

  // IKX_PropertyControl.
  STDMETHODIMP Create(HWND parent, HWND after, int x, int y, int* width, int* height, IKcString* name, int labelsOnTop,
                      IKcPropBag* bag, IKX_PropertyListWindow* list, IKX_Property** out) override;
  STDMETHODIMP Initialize(IKcString* name, int labelsOnTop, IKcPropBag* bag, IKX_PropertyListWindow* list,
                          IKX_Property** out) override;
  STDMETHODIMP CreateWindows(HWND parent, HWND after, int x, int y, int* width, int* height,
                             IKX_PropertyListWindow* list) override;
  STDMETHODIMP Move(int x, int y, int width, int height, int labelsOnTop) override;
  STDMETHODIMP OnChildMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;
  STDMETHODIMP GetSize(int* width, int* height, int withLabel) override;
  STDMETHODIMP GetLastWindow(HWND* window) override;
  STDMETHODIMP GetLabel(IKX_Property** label) override;
  STDMETHODIMP DeferCreation() override;

  // KXWnd: the focus notice, then the editor's own procedure.
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  int OnFinalMessage() override;

 protected:
  ~CKX_Property() override;

  // The y of the editor (below a label shown above).
  int EditorY() const { return labelsOnTop_ ? y_ + labelHeight_ : y_; }
  void ReportChanged();
  // Takes the geometry and font common to Create and CreateWindows: E_FAIL without a font.
  HRESULT TakeGeometry(HWND parent, HWND after, int x, int y, int width, int height, IKX_PropertyListWindow* list);
  HRESULT BuildWindows();
  int TotalHeight() const { return labelsOnTop_ ? labelHeight_ + height_ : height_; }
  // The value set before the editor exists, or the empty text when none was.
  std::wstring PendingText() const { return valuePending_ ? Text(pending_) : std::wstring(); }
  // The list's style flags (0 when it does not answer).
  uint16_t ListStyle() const;
  // Whether the label row shows with the row shown or hidden.
  virtual int LabelShown(int show) const { return show; }
  // A drop-down editor's move: the label first, the window as tall as its list.
  HRESULT MoveDropDown(int x, int y, int width, int labelsOnTop);
  // Whether the editor draws its enabled state from its style alone, and the window that
  // takes the state with it (or null); such a row's state changes in the styles while its
  // page is not drawn (see SetEnabled).
  virtual bool StateInStyle(HWND* partner) const {
    *partner = nullptr;
    return false;
  }

  SyIdeContext* context_ = nullptr;
  HWND parent_ = nullptr;
  HWND editor_ = nullptr;
  HWND after_ = nullptr;
  int x_ = 0, y_ = 0, width_ = 0, height_ = 0;
  int labelsOnTop_ = 0;
  int labelHeight_ = 0;
  int textHeight_ = 0;
  // The drop-down field last placed by MoveDropDown and the list height it was given.
  HWND droppedFor_ = nullptr;
  int droppedHeight_ = 0;
  HFONT font_ = nullptr;
  std::wstring name_, label_, help_;
  IKX_PropertyListWindow* list_ = nullptr;
  IKX_PropertyCallBack* callback_ = nullptr;
  IKX_PropertyControl* labelRow_ = nullptr;
  int visible_ = 1;
  IKcString* pending_ = nullptr;
  int valuePending_ = 0;
  int disablePending_ = 0;
  int deferred_ = 0;
  // The value is empty, its field not emptied yet (see EmptyLater).
  int emptyPending_ = 0;

 private:
  // The label's window, when it is a plain static text (null otherwise).
  HWND StaticLabel() const;
  // Whether one of the windows holds the focus or the mouse (asked of the system once).
  static bool HoldsInput(std::initializer_list<HWND> windows);
  // The enabled state set in the windows' styles, without the messages that would only
  // draw them again: false (nothing changed) when the page is drawn now or a window of the
  // row cannot take it so.
  bool EnableUnseen(int enable);
  // The row's windows (its label too, when asked) hidden in their styles, as above.
  bool HideUnseen(bool withLabel = true, bool inputFree = false);
  LONG references_ = 1;
};

// A stateless factory of one property class.
template <class Row>
class CKX_PropertyStyleOf final : public IKX_PropertyStyle {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IKX_PropertyStyle)) {
      *object = static_cast<IKX_PropertyStyle*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&references_); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) {
      this->~CKX_PropertyStyleOf();
      KcDelete(this);
    }
    return left;
  }
  STDMETHODIMP CreateProperty(IKX_PropertyControl** out) override {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    Row* row = nullptr;
    try {
      row = new Row();
    } catch (...) {
      return E_OUTOFMEMORY;
    }
    *out = static_cast<IKX_PropertyControl*>(row);
    return S_OK;
  }
  // Rows that take a start value (the picture's first file filter) are made with it.
  STDMETHODIMP CreatePropertyEx(IKX_PropertyControl** out, int value) override {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if constexpr (std::is_constructible_v<Row, int>) {
      Row* row = nullptr;
      try {
        row = new Row(value);
      } catch (...) {
        return E_OUTOFMEMORY;
      }
      *out = static_cast<IKX_PropertyControl*>(row);
      return S_OK;
    } else {
      (void)value;
      return E_NOTIMPL;
    }
  }
  static HRESULT Make(IKX_PropertyStyle** out) {
    void* block = KcNew(sizeof(CKX_PropertyStyleOf));
    *out = block ? new (block) CKX_PropertyStyleOf() : nullptr;
    return *out ? S_OK : E_OUTOFMEMORY;
  }

 private:
  LONG references_ = 1;
};

// The styles a new list registers, in their order; `statictext` comes last and is the
// list's label style.
struct StyleEntry {
  const wchar_t* name;
  HRESULT (*make)(IKX_PropertyStyle** out);
};
const std::vector<StyleEntry>& Styles();

}  // namespace kxdv::props
