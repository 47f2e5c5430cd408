// The SingleChoice row: one value from a drop-down list or an always-open list box, the
// stored value of each item kept beside its text, optionally typed in freely.
#include <windows.h>

#include <algorithm>

#include "kxcommon/kc_checklist.h"
#include "kxruntime/rt_model.h"
#include "props/row_styles.h"

namespace kxdv::props {

namespace {

// The edit field of an editable row's combo box: Enter in a modified field commits the
// typed text, as in the other editable rows. The wrapper frees itself with its window or
// when the row detaches it.
class CSingleChoiceEdit final : public KXWnd {
 public:
  explicit CSingleChoiceEdit(CKX_SingleChoiceProperty* row) : row_(row) {}
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    if ((message == WM_KEYDOWN || message == WM_KEYUP) && wparam == VK_RETURN) {
      // Commit clears the modified flag, so the key-up that follows a committed key-down reports
      // nothing more. Only the key-up is kept from the edit field.
      row_->Commit();
      if (message == WM_KEYUP) return 0;
    }
    return KXWnd::WindowProc(message, wparam, lparam);
  }

 private:
  // Holds no reference. The row's destructor detaches the wrapper if the window still exists, so
  // that no later key message uses a destroyed row.
  CKX_SingleChoiceProperty* row_;
};

}  // namespace

CKX_SingleChoiceProperty::~CKX_SingleChoiceProperty() {
  if (edit_ && IsWindow(edit_)) {
    if (KXWnd* wrapper = KXWnd::FromHandle(edit_)) wrapper->Detach();
  }
}

STDMETHODIMP CKX_SingleChoiceProperty::ApplyDescription(IKcPropBag* bag) {
  // "edit" must be read first because it decides what "visiblelist" means: for an editable row it
  // selects a combo box whose list stays open (simple_), otherwise a plain list box (listBox_).
  if (FAILED(ReadBool(bag, L"edit", &editable_))) return E_INVALIDARG;
  if (editable_) {
    if (FAILED(ReadBool(bag, L"visiblelist", &simple_))) return E_INVALIDARG;
    bag->Remove(L"visiblelist");
  } else if (FAILED(ReadBool(bag, L"visiblelist", &listBox_))) {
    return E_INVALIDARG;
  }
  if (FAILED(ReadBool(bag, L"sort", &sort_))) return E_INVALIDARG;
  int grid = grid_;
  if (SUCCEEDED(ReadBool(bag, L"grid", &grid))) grid_ = grid;
  if (const wchar_t* images = BagText(bag, L"images")) {
    std::vector<std::wstring> pieces;
    if (FAILED(SplitList(images, &pieces)) || pieces.size() < 2) return E_FAIL;
    // The bitmap is loaded only to prove that the resource exists, and is freed at once. A missing
    // one fails the whole description.
    HBITMAP bitmap = LoadBitmapW(Module(), MAKEINTRESOURCEW(ReadDecimal(pieces[0].c_str())));
    if (!bitmap) return E_FAIL;
    DeleteObject(bitmap);
  }
  if (const wchar_t* items = BagText(bag, L"items")) {
    if (FAILED(SplitList(items, &items_))) return E_OUTOFMEMORY;
    // Values are read only when there are items, and must match them one to one: three items with
    // two values are refused. hasValues_ is set only after that check.
    if (const wchar_t* values = BagText(bag, L"values")) {
      if (FAILED(SplitList(values, &values_))) return E_OUTOFMEMORY;
      if (values_.size() != items_.size()) return E_INVALIDARG;
      hasValues_ = 1;
    }
  }
  return S_OK;
}

// Finds the edit control inside the combo box. It is null before the editor exists and for rows
// that are not editable, and Commit relies on that to do nothing for them.
HWND CKX_SingleChoiceProperty::EditField() const {
  return editor_ && editable_ ? FindWindowExW(editor_, nullptr, L"edit", nullptr) : nullptr;
}

// Builds the list box or combo box, then moves the items gathered so far into it. From then on the
// control holds the texts and editorValues_ the stored values, with the same index for both.
STDMETHODIMP CKX_SingleChoiceProperty::CreateEditor() {
  DWORD style = WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP;
  DWORD exStyle = 0;
  int windowHeight;
  const wchar_t* windowClass;
  if (listBox_) {
    style |= LBS_NOTIFY | (sort_ ? LBS_SORT : 0);
    height_ = 6 * textHeight_;
    windowHeight = height_;
    windowClass = L"listbox";
  } else {
    style |= editable_ ? (simple_ ? CBS_SIMPLE : CBS_DROPDOWN) | CBS_AUTOHSCROLL : CBS_DROPDOWNLIST;
    if (sort_) style |= CBS_SORT;
    height_ = 3 * textHeight_ / 2;
    // For a combo box the creation height includes the dropped list, so it is far larger than the
    // row: with a text height of 16 it is 320, while height_ starts at 24.
    windowHeight = 20 * textHeight_;
    windowClass = L"combobox";
  }
  AdjustEditStyle(&style, &exStyle);
  editor_ = CreateWindowExW(exStyle, windowClass, L"", style, x_, EditorY(), width_, windowHeight, parent_, nullptr,
                            Module(), nullptr);
  if (!editor_) return E_FAIL;
  SendMessageW(editor_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  RECT box{};
  GetWindowRect(editor_, &box);
  // A list box may shrink itself to show whole lines only, so its real height is read back. For a
  // combo box, index -1 asks for the height of the selection field, not of a list line.
  if (listBox_) height_ = box.bottom - box.top;
  else height_ = static_cast<int>(SendMessageW(editor_, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0)) + 6;
  edit_ = EditField();
  if (edit_) {
    try {
      (new CSingleChoiceEdit(this))->Attach(edit_);
    } catch (...) {
      return E_OUTOFMEMORY;
    }
  }
  std::vector<std::wstring> items, values;
  // The swap empties the waiting lists, which are not used again while the editor exists; AddItem
  // then writes to the control directly.
  items.swap(items_);
  values.swap(values_);
  for (size_t i = 0; i < items.size(); ++i) {
    const UINT add = listBox_ ? LB_ADDSTRING : CB_ADDSTRING;
    const auto index = static_cast<int>(SendMessageW(editor_, add, 0, reinterpret_cast<LPARAM>(items[i].c_str())));
    if (index < 0) return E_FAIL;
    const std::wstring value = hasValues_ ? values[i] : items[i];
    // A sorting control chooses the position itself, so the value goes in at the index it
    // returned. Adding "pear" (1) and then "apple" (2) to a sorted list gives index 0 both times,
    // and editorValues_ becomes 2, 1, in step with apple, pear.
    if (static_cast<size_t>(index) >= editorValues_.size()) editorValues_.push_back(value);
    else editorValues_.insert(editorValues_.begin() + index, value);
  }
  return S_OK;
}

// Answers true only for a drop-down list that is currently closed, and then gives its list window
// as the partner. In all other cases the partner is null.
bool CKX_SingleChoiceProperty::StateInStyle(HWND* partner) const {
  *partner = nullptr;
  // A field one types in keeps a state of its own; an open list is the field.
  if (!editor_ || listBox_ || editable_) return false;
  COMBOBOXINFO parts{};
  parts.cbSize = sizeof(parts);
  if (!GetComboBoxInfo(editor_, &parts) || !parts.hwndList || SendMessageW(editor_, CB_GETDROPPEDSTATE, 0, 0))
    return false;
  *partner = parts.hwndList;
  return true;
}

HRESULT CKX_SingleChoiceProperty::AddItem(const std::wstring& text, int select) {
  if (!editor_) {
    items_.push_back(text);
    // Once the row has values, an item without one gets its own text, so both lists stay the same
    // length. Before the editor exists, select has no effect.
    if (hasValues_) values_.push_back(text);
    return S_OK;
  }
  const auto index = static_cast<int>(
      SendMessageW(editor_, listBox_ ? LB_ADDSTRING : CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())));
  if (index < 0) return E_FAIL;
  // The new item's value is its own text until AddListItem replaces it.
  editorValues_.insert(editorValues_.begin() + (index <= static_cast<int>(editorValues_.size()) ? index : 0), text);
  if (select) SendMessageW(editor_, listBox_ ? LB_SETCURSEL : CB_SETCURSEL, index, 0);
  return S_OK;
}

STDMETHODIMP CKX_SingleChoiceProperty::QueryInterface(REFIID iid, void** object) {
  if (object && IsEqualIID(iid, IID_IKX_ListProperty)) {
    *object = static_cast<IKX_ListProperty*>(&listPart_);
    // The list interface is a part of this row, so the reference is counted on the row and keeps
    // both alive.
    AddRef();
    return S_OK;
  }
  return CKX_Property::QueryInterface(iid, object);
}

HRESULT CKX_SingleChoiceProperty::AddListItem(const std::wstring& text, int select) {
  // Only the first tab divides: "Red\t255" shows Red and stores 255, and in "a\tb\tc" the value is
  // "b\tc".
  const size_t tab = text.find(L'\t');
  if (tab == std::wstring::npos) return AddItem(text, select);
  const std::wstring item = text.substr(0, tab), value = text.substr(tab + 1);
  if (!editor_) {
    // The stored values keep step with the items once one has a value.
    if (!hasValues_) values_ = items_;
    // Items added earlier stand for themselves: after "A" and "B", adding "C\t3" leaves the values
    // A, B, 3.
    hasValues_ = 1;
    items_.push_back(item);
    values_.push_back(value);
    return S_OK;
  }
  const HRESULT hr = AddItem(item, select);
  if (FAILED(hr)) return hr;
  hasValues_ = 1;
  // AddItem does not return the position, so the control is asked where the text now is, and the
  // value stored there is replaced.
  const auto index = static_cast<int>(SendMessageW(editor_, listBox_ ? LB_FINDSTRINGEXACT : CB_FINDSTRINGEXACT,
                                                   static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(item.c_str())));
  if (index >= 0 && static_cast<size_t>(index) < editorValues_.size())
    editorValues_[static_cast<size_t>(index)] = value;
  return S_OK;
}

HRESULT CKX_SingleChoiceProperty::RemoveListItem(const std::wstring& text) {
  if (!editor_) {
    for (size_t i = 0; i < items_.size(); ++i) {
      if (items_[i] != text) continue;
      // Only the first match is removed. The value at the same index must go too, or each later
      // item would be paired with its neighbour's value; values_ is empty when no item has a
      // value.
      items_.erase(items_.begin() + static_cast<long>(i));
      if (i < values_.size()) values_.erase(values_.begin() + static_cast<long>(i));
      return S_OK;
    }
    return E_INVALIDARG;
  }
  const auto index = static_cast<int>(SendMessageW(editor_, listBox_ ? LB_FINDSTRINGEXACT : CB_FINDSTRINGEXACT,
                                                   static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str())));
  if (index < 0) return E_INVALIDARG;
  SendMessageW(editor_, listBox_ ? LB_DELETESTRING : CB_DELETESTRING, static_cast<WPARAM>(index), 0);
  // Index i of editorValues_ belongs to line i of the control, so both deletions have to use the
  // same index.
  if (static_cast<size_t>(index) < editorValues_.size()) editorValues_.erase(editorValues_.begin() + index);
  return S_OK;
}

// Empties both the waiting lists and the control. hasValues_ is left as it was, so if it is set,
// items added later still get a stored value.
void CKX_SingleChoiceProperty::ClearItems() {
  items_.clear();
  values_.clear();
  editorValues_.clear();
  if (editor_) SendMessageW(editor_, listBox_ ? LB_RESETCONTENT : CB_RESETCONTENT, 0, 0);
}

STDMETHODIMP CKX_SingleChoiceProperty::Move(int x, int y, int width, int height, int labelsOnTop) {
  // Only a list box uses the height it is given; a combo box row is placed without it.
  if (listBox_) return CKX_Property::Move(x, y, width, height, labelsOnTop);
  return MoveDropDown(x, y, width, labelsOnTop);
}

STDMETHODIMP CKX_SingleChoiceProperty::GetValueAsString(IKcString** value) {
  if (!value) return E_INVALIDARG;
  if (!editor_) {
    if (hasValues_) return NewString(values_.empty() ? std::wstring() : values_[0], value);
    return NewString(PendingText(), value);
  }
  const auto count = static_cast<int>(SendMessageW(editor_, listBox_ ? LB_GETCOUNT : CB_GETCOUNT, 0, 0));
  if (editable_) {
    const std::wstring text = WindowText(editor_);
    // Typed text that equals an item exactly becomes that item's stored value; other text is
    // returned as it is. With items Small and Large stored as 1 and 2, "Large" gives "2" and
    // "Medium" gives "Medium".
    if (hasValues_) {
      for (int i = 0; i < count && static_cast<size_t>(i) < editorValues_.size(); ++i) {
        const auto length = static_cast<int>(SendMessageW(editor_, CB_GETLBTEXTLEN, i, 0));
        // The extra character takes the terminating null that the control writes, and the resize
        // removes it again. A length of -1, the control's error answer, is treated as 0.
        std::wstring item(static_cast<size_t>(length > 0 ? length : 0) + 1, L'\0');
        SendMessageW(editor_, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item.data()));
        item.resize(static_cast<size_t>(length > 0 ? length : 0));
        if (item == text) return NewString(editorValues_[static_cast<size_t>(i)], value);
      }
    }
    return NewString(text, value);
  }
  const auto selected = static_cast<int>(SendMessageW(editor_, listBox_ ? LB_GETCURSEL : CB_GETCURSEL, 0, 0));
  // With nothing selected the control answers -1, and the value is an empty string.
  if (selected < 0 || static_cast<size_t>(selected) >= editorValues_.size()) return NewString(L"", value);
  return NewString(editorValues_[selected], value);
}

STDMETHODIMP CKX_SingleChoiceProperty::SetValueAsString(IKcString* value) {
  if (!value) return E_INVALIDARG;
  if (!editor_) return SetPendingValue(value);
  const std::wstring text = Text(value);
  int found = -1;
  // The search goes through the stored values, not the texts on screen, and stops at the first
  // match. Selecting by index works because editorValues_ runs in the control's order.
  for (size_t i = 0; i < editorValues_.size() && found < 0; ++i)
    if (editorValues_[i] == text) found = static_cast<int>(i);
  if (found < 0 && editable_) {
    SetWindowTextW(editor_, text.c_str());
    return S_OK;
  }
  // When no value matches in a row that is not editable, found is -1, which clears the selection.
  SendMessageW(editor_, listBox_ ? LB_SETCURSEL : CB_SETCURSEL, static_cast<WPARAM>(found), 0);
  return S_OK;
}

STDMETHODIMP CKX_SingleChoiceProperty::Commit() {
  HWND edit = EditField();
  // Returns 1 when there is nothing to commit. That is also a success code, so callers must
  // compare with S_OK, as OnChildMessage does.
  if (!edit || !SendMessageW(edit, EM_GETMODIFY, 0, 0)) return 1;
  // Cleared before reporting, so a second Commit that the report sets off, for example through a
  // loss of focus, finds nothing to do.
  SendMessageW(edit, EM_SETMODIFY, FALSE, 0);
  ReportChanged();
  return S_OK;
}

STDMETHODIMP CKX_SingleChoiceProperty::OnChildMessage(HWND window, UINT message, WPARAM wparam, LPARAM,
                                                      LRESULT* result) {
  if (window != editor_ || !result) return E_INVALIDARG;
  if (message == WM_COMMAND) {
    const UINT code = HIWORD(wparam);
    // CBN_SELCHANGE and LBN_SELCHANGE have the same value, so this test serves both kinds of
    // control.
    if (code == CBN_SELCHANGE) {
      // A combo box sends this notice before its edit field shows the new choice. The text is
      // therefore put there first, so that an editable row's value, read during ReportChanged, is
      // the new one.
      if (grid_ && !listBox_) {
        const auto selected = static_cast<int>(SendMessageW(editor_, CB_GETCURSEL, 0, 0));
        const auto length = static_cast<int>(SendMessageW(editor_, CB_GETLBTEXTLEN, selected, 0));
        if (selected >= 0 && length >= 0) {
          std::wstring text(static_cast<size_t>(length) + 1, L'\0');
          SendMessageW(editor_, CB_GETLBTEXT, selected, reinterpret_cast<LPARAM>(text.data()));
          text.resize(static_cast<size_t>(length));
          SetWindowTextW(editor_, text.c_str());
        }
      }
      ReportChanged();
      *result = 0;
      return S_OK;
    }
    // The list box test is needed because the number of CBN_KILLFOCUS means LBN_SETFOCUS in a list
    // box. Commit stands last since it acts as well as tests.
    if (code == CBN_KILLFOCUS && !listBox_ && Commit() == S_OK) {
      *result = 0;
      return S_OK;
    }
  }
  *result = 0;
  // 1 tells the caller that the message was not handled here.
  return 1;
}

}  // namespace kxdv::props

namespace kxdv::props {

// ---- MultiChoice: items ticked in kxcommon's check list, the value their texts
// joined by "|".

STDMETHODIMP CKX_MultiChoiceProperty::ApplyDescription(IKcPropBag* bag) {
  if (const wchar_t* items = BagText(bag, L"items")) {
    // Kept as one string and split only when the editor is created. Until then there is no list to
    // change, and the list methods fail.
    items_ = items;
    hasItems_ = 1;
  }
  if (const wchar_t* lines = BagText(bag, L"lines")) lines_ = static_cast<int>(ReadDecimal(lines));
  if (FAILED(ReadBool(bag, L"readonly", &readOnly_)) || FAILED(ReadBool(bag, L"sort", &sort_))) return E_INVALIDARG;
  return S_OK;
}

STDMETHODIMP CKX_MultiChoiceProperty::CreateEditor() {
  // The class must be registered before the window can be created from it.
  KcCheckListRegisterClass();
  // Owner drawing sends the draw messages to the parent, which is why OnChildMessage has to pass
  // them back. LBS_HASSTRINGS makes an owner-drawn list keep its texts, without which ItemText
  // could not read them.
  DWORD style = WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | LBS_NOINTEGRALHEIGHT | LBS_OWNERDRAWFIXED |
                LBS_NOTIFY | LBS_HASSTRINGS;
  if (readOnly_) style |= LBS_NOSEL;
  if (sort_) style |= LBS_SORT;
  DWORD exStyle = 0;
  AdjustEditStyle(&style, &exStyle);
  // LBS_NOINTEGRALHEIGHT keeps the list from shrinking to whole lines, so this height need not be
  // read back. Five lines of 16 give 84.
  height_ = lines_ * textHeight_ + 4;
  editor_ = CreateWindowExW(exStyle, KC_CHECKLIST_CLASS, L"", style, x_, EditorY(), width_, height_, parent_, nullptr,
                            Module(), nullptr);
  if (!editor_) return E_FAIL;
  SendMessageW(editor_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  SendMessageW(editor_, LB_SETITEMHEIGHT, 0, textHeight_);
  std::vector<std::wstring> items;
  if (hasItems_ && SUCCEEDED(SplitList(items_.c_str(), &items)))
    for (const std::wstring& item : items)
      SendMessageW(editor_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
  return S_OK;
}

STDMETHODIMP CKX_MultiChoiceProperty::QueryInterface(REFIID iid, void** object) {
  if (object && IsEqualIID(iid, IID_IKX_ListProperty)) {
    *object = static_cast<IKX_ListProperty*>(&listPart_);
    // Counts on the row itself, as listPart_ lives inside it.
    AddRef();
    return S_OK;
  }
  return CKX_Property::QueryInterface(iid, object);
}

HRESULT CKX_MultiChoiceProperty::AddListItem(const std::wstring& text, int check) {
  // Unlike a single choice row, this one does not gather items before its editor exists; they can
  // come only from the description.
  if (!editor_) return E_FAIL;
  const auto index = static_cast<int>(SendMessageW(editor_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())));
  if (index < 0) return E_FAIL;
  if (check) SendMessageW(editor_, 0x1400, static_cast<WPARAM>(index), 1);
  return S_OK;
}

HRESULT CKX_MultiChoiceProperty::RemoveListItem(const std::wstring& text) {
  if (!editor_) return E_FAIL;
  const auto index = static_cast<int>(
      SendMessageW(editor_, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str())));
  if (index < 0) return E_INVALIDARG;
  SendMessageW(editor_, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
  return S_OK;
}

HRESULT CKX_MultiChoiceProperty::ClearListItems() {
  if (!editor_) return E_FAIL;
  SendMessageW(editor_, LB_RESETCONTENT, 0, 0);
  return S_OK;
}

// Needs an existing editor, which its callers check first. An empty item and a failed read both
// give an empty string.
std::wstring CKX_MultiChoiceProperty::ItemText(int index) const {
  // Read at its full length: an item of any length comes back whole.
  const auto length = static_cast<int>(SendMessageW(editor_, LB_GETTEXTLEN, index, 0));
  if (length <= 0) return L"";
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  SendMessageW(editor_, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(length));
  return text;
}

STDMETHODIMP CKX_MultiChoiceProperty::GetValueAsString(IKcString** value) {
  if (!value) return E_INVALIDARG;
  if (!editor_) return NewString(PendingText(), value);
  std::wstring joined;
  bool first = true;
  const auto count = static_cast<int>(SendMessageW(editor_, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    // The texts come out in list order, not in the order they were ticked: Red, Green, Blue with
    // Blue and then Red ticked gives "Red|Blue".
    if (SendMessageW(editor_, KC_CHECKLIST_GETCHECK, i, 0) != 1) continue;
    // The flag, rather than a test for an empty result, decides on the separator: an empty first
    // item followed by A still gives "|A".
    joined += (first ? L"" : L"|") + ItemText(i);
    first = false;
  }
  return NewString(joined, value);
}

STDMETHODIMP CKX_MultiChoiceProperty::SetValueAsString(IKcString* value) {
  if (!value) return E_INVALIDARG;
  if (!editor_) return SetPendingValue(value);
  std::vector<std::wstring> parts;
  if (FAILED(SplitList(Text(value).c_str(), &parts))) return E_OUTOFMEMORY;
  const auto count = static_cast<int>(SendMessageW(editor_, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    const std::wstring item = ItemText(i);
    // Each item is set or cleared, so old ticks do not survive. Parts that match no item are
    // ignored, and items with equal text are ticked together.
    const bool tick = std::find(parts.begin(), parts.end(), item) != parts.end();
    SendMessageW(editor_, KC_CHECKLIST_SETCHECK, i, tick ? 1 : 0);
  }
  return S_OK;
}

STDMETHODIMP CKX_MultiChoiceProperty::OnChildMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                                     LRESULT* result) {
  if (window != editor_ || !result) return E_INVALIDARG;
  // These come from the check list itself by way of its parent. They are handed back with both
  // parameters untouched, and its answer is passed on.
  if (message == WM_DRAWITEM || message == WM_DELETEITEM) {
    *result = SendMessageW(editor_, message, wparam, lparam);
    return S_OK;
  }
  // lparam points to an NMHDR only for WM_NOTIFY, so the message must be tested before it is read.
  if (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lparam)->code == static_cast<UINT>(KC_CHECKLIST_CHANGED)) {
    ReportChanged();
    *result = 0;
    return S_OK;
  }
  *result = 0;
  return 1;
}

}  // namespace kxdv::props

namespace kxdv::props {

// ---- Enum: the members of a system enumeration as "name!" items, each item's data its
// value.

STDMETHODIMP CKX_EnumProperty::ApplyDescription(IKcPropBag* bag) {
  const wchar_t* name = BagText(bag, L"systemtype");
  RtSession* session = context_ ? context_->session : nullptr;
  // A session is required here, and CreateEditor later uses context_ and its session without
  // testing them, so the editor may be created only after this method has succeeded.
  if (!name || !*name || !session) return E_INVALIDARG;
  RtClassGroup* group = RtSystemGroup(session);
  int status = 0;
  type_ = RtFindTypeByName(session, group, name, 0, &status);
  // The name must be found and must also be an enumerated type, because CreateEditor lists the
  // members of type_.
  if (type_ == RT_NO_ENTRY || !RtIsEnumeratedType(session, group, type_)) return E_INVALIDARG;
  if (FAILED(ReadBool(bag, L"visiblelist", &listBox_))) return E_INVALIDARG;
  if (const wchar_t* images = BagText(bag, L"images")) {
    std::vector<std::wstring> pieces;
    if (FAILED(SplitList(images, &pieces)) || pieces.size() < 2) return E_FAIL;
    HBITMAP bitmap = LoadBitmapW(Module(), MAKEINTRESOURCEW(ReadDecimal(pieces[0].c_str())));
    if (!bitmap) return E_FAIL;
    DeleteObject(bitmap);
  }
  return S_OK;
}

STDMETHODIMP CKX_EnumProperty::CreateEditor() {
  DWORD style = WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | (listBox_ ? LBS_NOTIFY : CBS_DROPDOWNLIST);
  DWORD exStyle = 0;
  AdjustEditStyle(&style, &exStyle);
  editor_ = CreateWindowExW(exStyle, listBox_ ? L"listbox" : L"combobox", L"", style, x_, EditorY(), width_,
                            listBox_ ? 6 * textHeight_ : 20 * textHeight_, parent_, nullptr, Module(), nullptr);
  if (!editor_) return E_FAIL;
  SendMessageW(editor_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  RECT box{};
  GetWindowRect(editor_, &box);
  // Measured as in the single choice row: the real size of a list box, or a combo box's selection
  // field plus 6.
  height_ = listBox_ ? box.bottom - box.top
                     : static_cast<int>(SendMessageW(editor_, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0)) + 6;
  RtSession* session = context_->session;
  RtClassGroup* group = RtSystemGroup(session);
  const wchar_t* member = nullptr;
  int32_t value = 0;
  // Members are asked for by number from 0 until the call no longer answers 1, so their count need
  // not be known.
  for (uint32_t i = 0; RtReflectEnumValue(session, group, type_, i, &member, &value) == 1; ++i) {
    // The member's name and its "!", however long the name.
    const std::wstring text = std::wstring(member ? member : L"") + L"!";
    const auto index = static_cast<int>(
        SendMessageW(editor_, Message(CB_ADDSTRING, LB_ADDSTRING), 0, reinterpret_cast<LPARAM>(text.c_str())));
    if (index < 0) return E_FAIL;
    // The number is stored with the item itself, so no separate list has to follow the control's
    // order. A member "left" with value 0 becomes the item "left!" with data 0.
    SendMessageW(editor_, Message(CB_SETITEMDATA, LB_SETITEMDATA), index, value);
  }
  return S_OK;
}

STDMETHODIMP CKX_EnumProperty::Move(int x, int y, int width, int height, int labelsOnTop) {
  // As in the single choice row, the given height matters only to a list box.
  return listBox_ ? CKX_Property::Move(x, y, width, height, labelsOnTop) : MoveDropDown(x, y, width, labelsOnTop);
}

STDMETHODIMP CKX_EnumProperty::GetValueAsString(IKcString** value) {
  if (!value) return E_INVALIDARG;
  if (!editor_) return NewString(PendingText(), value);
  const auto selected = static_cast<int>(SendMessageW(editor_, Message(CB_GETCURSEL, LB_GETCURSEL), 0, 0));
  // No selection is not an error here and gives an empty string, whereas GetValueAsLong fails in
  // the same state.
  if (selected < 0) return NewString(L"", value);
  const auto length = static_cast<int>(SendMessageW(editor_, Message(CB_GETLBTEXTLEN, LB_GETTEXTLEN), selected, 0));
  std::wstring text(static_cast<size_t>(length > 0 ? length : 0) + 1, L'\0');
  SendMessageW(editor_, Message(CB_GETLBTEXT, LB_GETTEXT), selected, reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(length > 0 ? length : 0));
  return NewString(text, value);
}

STDMETHODIMP CKX_EnumProperty::SetValueAsString(IKcString* value) {
  if (!value) return E_INVALIDARG;
  if (!editor_) return SetPendingValue(value);
  const std::wstring text = Text(value);
  const auto count = static_cast<int>(SendMessageW(editor_, Message(CB_GETCOUNT, LB_GETCOUNT), 0, 0));
  int found = -1;
  for (int i = 0; i < count && found < 0; ++i) {
    const auto length = static_cast<int>(SendMessageW(editor_, Message(CB_GETLBTEXTLEN, LB_GETTEXTLEN), i, 0));
    std::wstring item(static_cast<size_t>(length > 0 ? length : 0) + 1, L'\0');
    SendMessageW(editor_, Message(CB_GETLBTEXT, LB_GETTEXT), i, reinterpret_cast<LPARAM>(item.data()));
    item.resize(static_cast<size_t>(length > 0 ? length : 0));
    // The whole item text must match, with its "!": "left!" selects that member, but "left" finds
    // nothing and the selection is cleared through -1.
    if (item == text) found = i;
  }
  SendMessageW(editor_, Message(CB_SETCURSEL, LB_SETCURSEL), static_cast<WPARAM>(found), 0);
  return S_OK;
}

STDMETHODIMP CKX_EnumProperty::GetValueAsLong(long* value) {
  if (!value) return E_INVALIDARG;
  *value = 0;
  if (!editor_) return E_FAIL;
  const auto selected = static_cast<int>(SendMessageW(editor_, Message(CB_GETCURSEL, LB_GETCURSEL), 0, 0));
  // *value has already been set to 0, so a caller that overlooks the failure reads 0 and not a
  // leftover number.
  if (selected < 0) return E_FAIL;
  const auto data = static_cast<long>(SendMessageW(editor_, Message(CB_GETITEMDATA, LB_GETITEMDATA), selected, 0));
  if (data == -1) return E_FAIL;
  *value = data;
  return S_OK;
}

STDMETHODIMP CKX_EnumProperty::SetValueAsLong(long value) {
  if (!editor_) return E_FAIL;
  const auto count = static_cast<int>(SendMessageW(editor_, Message(CB_GETCOUNT, LB_GETCOUNT), 0, 0));
  for (int i = 0; i < count; ++i) {
    // The first item with this number is selected if several share it. If none has it, the call
    // fails and the selection stays as it was.
    if (static_cast<long>(SendMessageW(editor_, Message(CB_GETITEMDATA, LB_GETITEMDATA), i, 0)) == value) {
      SendMessageW(editor_, Message(CB_SETCURSEL, LB_SETCURSEL), i, 0);
      return S_OK;
    }
  }
  return E_FAIL;
}

STDMETHODIMP CKX_EnumProperty::OnChildMessage(HWND window, UINT message, WPARAM wparam, LPARAM, LRESULT* result) {
  if (window != editor_ || !result) return E_INVALIDARG;
  *result = 0;
  // Handles one notification code for both kinds of control. Anything else from the editor returns
  // 1 with *result at 0.
  if (message == WM_COMMAND && HIWORD(wparam) == 1) {
    ReportChanged();
    return S_OK;
  }
  return 1;
}

}  // namespace kxdv::props
