// The row base: the fixed order in which a row builds its windows, text values, pending
// state before the windows exist, visibility, enabling and focus.
#include <windows.h>

#include <cwchar>
#include <utility>

#include "props/props_internal.h"

namespace kxdv::props {

CKX_Property::CKX_Property() { autoDelete = 0; }

CKX_Property::~CKX_Property() {
  if (labelRow_) labelRow_->Release();
  labelRow_ = nullptr;
  if (editor_ && IsWindow(editor_)) {
    HWND editor = editor_;
    // The wrapper lets go first, so the destruction reaches no half-destroyed row.
    Detach();
    editor_ = nullptr;
    DestroyWindow(editor);
  }
  if (pending_) pending_->Release();
}

STDMETHODIMP CKX_Property::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IKX_Property)) {
    *object = static_cast<IKX_Property*>(this);
  } else if (IsEqualIID(iid, IID_IKX_PropertyControl)) {
    *object = static_cast<IKX_PropertyControl*>(this);
  } else {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

STDMETHODIMP_(ULONG) CKX_Property::AddRef() { return InterlockedIncrement(&references_); }

STDMETHODIMP_(ULONG) CKX_Property::Release() {
  const LONG left = InterlockedDecrement(&references_);
  if (left == 0) delete this;
  return left;
}

uint16_t CKX_Property::ListStyle() const {
  uint16_t flags = 0;
  IKX_PropertyList* list = nullptr;
  if (list_ && SUCCEEDED(list_->QueryInterface(IID_IKX_PropertyList, reinterpret_cast<void**>(&list))) && list) {
    list->GetStyle(&flags);
    list->Release();
  }
  return flags;
}

void CKX_Property::ReportChanged() {
  if (callback_) callback_->OnPropertyChanged(this);
}

// ---- IKX_Property.

// ---- State changes on a page not drawn.
//
// A page whose list has its drawing off (or lies under a hidden window) shows nothing of
// what changes on it, and is drawn whole when it shows again. There a window's enabled or
// hidden state is set in its style alone: EnableWindow and ShowWindow would add only the
// messages that draw it again or move the focus and the mouse away, each a round trip to
// the window system. Windows holding the focus or the mouse take the usual way.

HWND CKX_Property::StaticLabel() const {
  // The unseen paths below write a label's style directly, which suits a plain static control;
  // another class gives null and sends the caller the usual way. Eight characters hold "static"
  // and its end, and a longer class name is cut to seven characters, which cannot match.
  HWND label = nullptr;
  if (!labelRow_ || FAILED(labelRow_->GetLastWindow(&label)) || !label) return nullptr;
  wchar_t name[8] = {};
  return GetClassNameW(label, name, 8) && _wcsicmp(name, L"static") == 0 ? label : nullptr;
}

// Answers true when the system cannot tell, which sends the caller the usual way. IsChild covers
// the parts of a compound control, such as the edit field inside a combo box.
bool CKX_Property::HoldsInput(std::initializer_list<HWND> windows) {
  GUITHREADINFO input{};
  input.cbSize = sizeof(input);
  if (!GetGUIThreadInfo(GetCurrentThreadId(), &input)) return true;
  for (HWND window : windows) {
    if (!window) continue;
    for (HWND held : {input.hwndFocus, input.hwndCapture})
      if (held && (held == window || IsChild(window, held))) return true;
  }
  return false;
}

namespace {

// A style write sends the window WM_STYLECHANGING and WM_STYLECHANGED, so an unchanged style is
// not written.
void SetStyleBit(HWND window, DWORD bit, bool on) {
  const DWORD style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
  const DWORD wanted = on ? style | bit : style & ~bit;
  if (wanted != style) SetWindowLongW(window, GWL_STYLE, static_cast<LONG>(wanted));
}

}  // namespace

// False means nothing was touched and the caller must use EnableWindow. For that reason the tests
// stand before the first style write. The editor, its partner and the label then get the same
// state in one pass.
bool CKX_Property::EnableUnseen(int enable) {
  HWND partner = nullptr;
  if (!parent_ || IsWindowVisible(parent_) || !StateInStyle(&partner)) return false;
  HWND label = StaticLabel();
  if (labelRow_ && !label) return false;
  // Disabling takes the focus and the mouse from a window: one holding them goes the usual way.
  if (!enable && HoldsInput({editor_, partner, label})) return false;
  for (HWND window : {editor_, partner, label})
    if (window) SetStyleBit(window, WS_DISABLED, !enable);
  return true;
}

// Needs an editor, which SetVisible and HideKeepingLabel have checked. inputFree says the caller
// already knows that neither focus nor mouse is held here and spares the question to the system.
// As in EnableUnseen, false is returned before a style is written.
bool CKX_Property::HideUnseen(bool withLabel, bool inputFree) {
  if (!parent_ || IsWindowVisible(parent_)) return false;
  HWND label = withLabel ? StaticLabel() : nullptr;
  if ((withLabel && labelRow_ && !label) || (!inputFree && HoldsInput({editor_, label}))) return false;
  // The label row keeps its own record of being shown.
  auto* labelRow = withLabel ? dynamic_cast<CKX_Property*>(labelRow_) : nullptr;
  if (withLabel && labelRow_ && (!labelRow || labelRow->editor_ != label)) return false;
  // SetVisible returns early when its visible_ already matches, so the label row's field must
  // follow the style; otherwise a later SetVisible(1) on it would leave the label hidden.
  if (labelRow) {
    SetStyleBit(label, WS_VISIBLE, false);
    labelRow->visible_ = 0;
  }
  SetStyleBit(editor_, WS_VISIBLE, false);
  return true;
}

// Hides the editor and leaves the label standing for a row that may soon take its place. It
// applies where the label would hide along with the row (LabelShown(0) is 0), and HideKeptLabel
// has to finish the work later.
bool CKX_Property::HideKeepingLabel(bool inputFree) {
  if (!visible_ || deferred_ || !editor_ || !StaticLabel() || LabelShown(0) != 0 || !HideUnseen(false, inputFree))
    return false;
  visible_ = 0;
  if (list_) list_->OnPropertyVisibilityChanged(this, 0);
  return true;
}

void CKX_Property::HideKeptLabel() {
  IKX_Property* label = nullptr;
  if (labelRow_ && SUCCEEDED(labelRow_->QueryInterface(IID_IKX_Property, reinterpret_cast<void**>(&label))) && label) {
    label->SetVisible(0);
    label->Release();
  }
}

// Two labels are alike when place, size, styles, font and text agree. WS_VISIBLE is masked out
// because one of them may be shown while the other is hidden. The comparisons of handles and sizes
// come first, the messages and texts last.
bool CKX_Property::SameLabelAs(const CKX_Property& other) const {
  const HWND mine = StaticLabel(), theirs = other.StaticLabel();
  if (!mine || !theirs || parent_ != other.parent_ || labelHeight_ != other.labelHeight_ ||
      labelsOnTop_ != other.labelsOnTop_ || GetParent(mine) != GetParent(theirs))
    return false;
  RECT a{}, b{};
  GetWindowRect(mine, &a);
  GetWindowRect(theirs, &b);
  const auto style = [](HWND window) { return GetWindowLongW(window, GWL_STYLE) & ~WS_VISIBLE; };
  return EqualRect(&a, &b) && style(mine) == style(theirs) &&
         GetWindowLongW(mine, GWL_EXSTYLE) == GetWindowLongW(theirs, GWL_EXSTYLE) &&
         SendMessageW(mine, WM_GETFONT, 0, 0) == SendMessageW(theirs, WM_GETFONT, 0, 0) &&
         WindowText(mine) == WindowText(theirs);
}

// Moves no window, so both labels must stand in the same place, which SameLabelAs tells. Each row
// then owns the other's label and releases that one when it goes.
void CKX_Property::TradeLabels(CKX_Property& other) {
  std::swap(labelRow_, other.labelRow_);
  std::swap(labelHeight_, other.labelHeight_);
}

// Before the windows exist this records the wish, unless the row is a deferred one being shown,
// whose windows are then made. With windows, a row on an unseen page is hidden by style; otherwise
// label and editor are shown or hidden, and the list moves the rows below.
STDMETHODIMP CKX_Property::SetVisible(int show) {
  show = show ? 1 : 0;
  if (show == visible_) return S_OK;
  if (deferred_ && show) {
    deferred_ = 0;
    // visible_ is 1 while the deferred windows are made, as for a shown row, and goes back to 0 so
    // that the code below carries out the change from hidden to shown.
    visible_ = 1;
    if (list_) list_->CreateDeferredProperty(this);
    visible_ = 0;
  } else if (!editor_) {
    visible_ = show;
    return S_OK;
  }
  if (!show && LabelShown(0) == 0 && HideUnseen()) {
    visible_ = 0;
    if (list_) list_->OnPropertyVisibilityChanged(this, 0);
    return S_OK;
  }
  if (labelRow_) {
    IKX_Property* label = nullptr;
    if (SUCCEEDED(labelRow_->QueryInterface(IID_IKX_Property, reinterpret_cast<void**>(&label))) && label) {
      label->SetVisible(LabelShown(show));
      label->Release();
    }
  }
  if (editor_) ShowWindow(editor_, show ? SW_SHOWNA : SW_HIDE);
  visible_ = show;
  // Told last: the list measures the label column over the rows whose GetVisible answers 1, so
  // visible_ must already hold the new state.
  if (list_) list_->OnPropertyVisibilityChanged(this, show);
  return S_OK;
}

STDMETHODIMP CKX_Property::GetVisible(int* shown) {
  if (!shown) return E_INVALIDARG;
  *shown = visible_;
  return S_OK;
}

STDMETHODIMP CKX_Property::SetEnabled(int enable) {
  if (!editor_) {
    disablePending_ = enable ? 0 : 1;
    return S_OK;
  }
  if (EnableUnseen(enable)) {
    if (list_) list_->OnPropertyEnabled(this, enable ? 1 : 0);
    return S_OK;
  }
  EnableWindow(editor_, enable ? TRUE : FALSE);
  if (labelRow_) {
    IKX_Property* label = nullptr;
    if (SUCCEEDED(labelRow_->QueryInterface(IID_IKX_Property, reinterpret_cast<void**>(&label))) && label) {
      label->SetEnabled(enable);
      label->Release();
    }
  }
  if (list_) list_->OnPropertyEnabled(this, enable ? 1 : 0);
  return S_OK;
}

STDMETHODIMP CKX_Property::GetEnabled(int* enabled) {
  if (!enabled) return E_INVALIDARG;
  *enabled = editor_ ? (IsWindowEnabled(editor_) ? 1 : 0) : (disablePending_ ? 0 : 1);
  return S_OK;
}

STDMETHODIMP CKX_Property::SetFocus() {
  // With 1 as the last argument WM_NEXTDLGCTL takes a window handle, and the dialog code then
  // looks after the default button as well, which a bare SetFocus would not.
  if (editor_ && parent_) SendMessageW(parent_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(editor_), 1);
  return S_OK;
}

STDMETHODIMP CKX_Property::SetValueAsString(IKcString* value) {
  if (!editor_) return SetPendingValue(value);
  emptyPending_ = 0;
  SetWindowTextW(editor_, Text(value).c_str());
  return S_OK;
}

// Leaves the old text in the window and makes GetValueAsString answer an empty one. A value set
// before EmptyNow clears the flag, and the window is then written once instead of twice.
void CKX_Property::EmptyLater() {
  if (!editor_) return;
  emptyPending_ = 1;
  // As emptied: nothing typed before is left to commit.
  SendMessageW(editor_, EM_SETMODIFY, FALSE, 0);
}

void CKX_Property::EmptyNow() {
  if (!emptyPending_) return;
  StringHandle empty(L"");
  SetValueAsString(empty.get());
  emptyPending_ = 0;
}

// Three sources in turn: a row waiting to be emptied reads as empty, a row without windows gives
// its pending value, and otherwise the window's text counts. With neither window nor pending value
// the text is empty.
STDMETHODIMP CKX_Property::GetValueAsString(IKcString** value) {
  if (!value) return E_INVALIDARG;
  if (emptyPending_ && editor_) return NewString(std::wstring(), value);
  if (!editor_ && valuePending_) return NewString(Text(pending_), value);
  return NewString(editor_ ? WindowText(editor_) : std::wstring(), value);
}

STDMETHODIMP CKX_Property::SetValueAsLong(long value) {
  StringHandle text(std::to_wstring(value));
  if (!text.get()) return E_OUTOFMEMORY;
  return SetValueAsString(text.get());
}

// "12" gives 12 and S_OK, an empty text gives 0 and S_OK, and "12px" stores 12 but answers E_FAIL
// because wcstol stopped before the end.
STDMETHODIMP CKX_Property::GetValueAsLong(long* value) {
  if (!value) return E_INVALIDARG;
  *value = 0;
  StringHandle text;
  const HRESULT hr = GetValueAsString(text.out());
  if (FAILED(hr)) return hr;
  const std::wstring digits = Text(text.get());
  wchar_t* end = nullptr;
  *value = wcstol(digits.c_str(), &end, 10);
  return end && *end ? E_FAIL : S_OK;
}

STDMETHODIMP CKX_Property::SetValueAsBool(int value) {
  StringHandle text(value ? L"true" : L"false");
  if (!text.get()) return E_OUTOFMEMORY;
  return SetValueAsString(text.get());
}

STDMETHODIMP CKX_Property::GetValueAsBool(int* value) {
  if (!value) return E_INVALIDARG;
  StringHandle text;
  if (FAILED(GetValueAsString(text.out()))) return E_FAIL;
  int flag = 0;
  if (FAILED(ParseBool(text.text(), &flag))) return E_FAIL;
  *value = flag;
  return S_OK;
}

STDMETHODIMP CKX_Property::Commit() { return S_OK; }

STDMETHODIMP CKX_Property::GetName(IKcString** name) {
  if (!name) return E_INVALIDARG;
  return NewString(name_, name);
}

// after_ moves on to the label's window, so PlaceInTabOrder later puts the editor directly behind
// its label. A row with an empty label text makes no label row.
STDMETHODIMP CKX_Property::CreateLabel() {
  if (label_.empty() || !list_) return S_OK;
  StringHandle text(label_);
  int height = 0;
  IKX_PropertyControl* row = nullptr;
  const HRESULT hr = list_->CreateLabel(text.get(), parent_, after_, x_, y_, &height, &row);
  if (FAILED(hr)) return hr;
  if (labelRow_) labelRow_->Release();
  labelRow_ = row;
  labelHeight_ = height;
  HWND last = nullptr;
  if (row && SUCCEEDED(row->GetLastWindow(&last)) && last) after_ = last;
  return S_OK;
}

STDMETHODIMP CKX_Property::ApplyDescription(IKcPropBag*) { return S_OK; }

STDMETHODIMP CKX_Property::CreateEditor() { return S_OK; }

STDMETHODIMP CKX_Property::AttachEditor() {
  if (editor_) Attach(editor_);
  return S_OK;
}

STDMETHODIMP CKX_Property::PlaceInTabOrder() {
  if (editor_) PlaceAfter(editor_, after_);
  return S_OK;
}

STDMETHODIMP CKX_Property::RegisterWindows() { return list_ && editor_ ? list_->RegisterWindow(this, editor_) : S_OK; }

// The new value gets its reference before the old one is released, which matters when both are the
// same object. valuePending_ is a flag of its own because a null value can be pending too.
STDMETHODIMP CKX_Property::SetPendingValue(IKcString* value) {
  if (value) value->AddRef();
  if (pending_) pending_->Release();
  pending_ = value;
  valuePending_ = 1;
  return S_OK;
}

// Both pending marks are cleared before they are acted on. If there is still no editor,
// SetValueAsString and SetEnabled simply record them again.
STDMETHODIMP CKX_Property::ApplyPendingState() {
  if (valuePending_) {
    IKcString* value = pending_;
    pending_ = nullptr;
    valuePending_ = 0;
    SetValueAsString(value);
    if (value) value->Release();
  }
  if (disablePending_) {
    disablePending_ = 0;
    SetEnabled(0);
  }
  return S_OK;
}

// ---- IKX_PropertyControl.

HRESULT CKX_Property::TakeGeometry(HWND parent, HWND after, int x, int y, int width, int height,
                                   IKX_PropertyListWindow* list) {
  parent_ = parent;
  after_ = after;
  x_ = x;
  y_ = y;
  width_ = width;
  height_ = height;
  list_ = list;
  HFONT font = nullptr;
  if (FAILED(list->GetFont(&font)) || !font) return E_FAIL;
  font_ = font;
  textHeight_ = CharHeight(font);
  return S_OK;
}

// The order matters: the label comes first because it moves after_, the editor must exist before
// it can be attached, placed and registered, and a failure stops the rest. Windows made up to then
// stay with the row until it is destroyed.
HRESULT CKX_Property::BuildWindows() {
  HRESULT hr = CreateLabel();
  if (SUCCEEDED(hr)) hr = CreateEditor();
  if (SUCCEEDED(hr)) hr = AttachEditor();
  if (SUCCEEDED(hr)) hr = PlaceInTabOrder();
  if (SUCCEEDED(hr)) hr = RegisterWindows();
  return FAILED(hr) ? hr : S_OK;
}

STDMETHODIMP CKX_Property::Initialize(IKcString* name, int labelsOnTop, IKcPropBag* bag, IKX_PropertyListWindow* list,
                                      IKX_Property** out) {
  if (!list || !out) return E_INVALIDARG;
  *out = nullptr;
  name_ = Text(name);
  labelsOnTop_ = labelsOnTop ? 1 : 0;
  list_ = list;
  context_ = SyGetIdeContext();
  IKX_PropertyCallBack* callback = nullptr;
  if (SUCCEEDED(list->QueryInterface(IID_IKX_PropertyCallBack, reinterpret_cast<void**>(&callback))) && callback) {
    // callback_ and list_ are kept uncounted. The list owns its rows, and counted pointers back
    // would keep both alive for good.
    callback_ = callback;
    callback->Release();
  }
  const wchar_t* label = BagText(bag, L"label");
  label_ = label ? label : L"";
  const wchar_t* help = BagText(bag, L"help");
  help_ = help ? help : String(50070);
  const HRESULT hr = ApplyDescription(bag);
  if (FAILED(hr)) return hr;
  *out = static_cast<IKX_Property*>(this);
  AddRef();
  return S_OK;
}

// Does the work of Initialize and of making the windows in one call, for a page that already
// exists. width and height go in as the room offered and come back as the size taken. On failure
// the reference from Initialize is released, and the creation reference is left to the caller.
STDMETHODIMP CKX_Property::Create(HWND parent, HWND after, int x, int y, int* width, int* height, IKcString* name,
                                  int labelsOnTop, IKcPropBag* bag, IKX_PropertyListWindow* list, IKX_Property** out) {
  if (!list || !out || !width || !height) return E_INVALIDARG;
  IKX_Property* row = nullptr;
  HRESULT hr = Initialize(name, labelsOnTop, bag, list, &row);
  *out = nullptr;
  if (FAILED(hr)) return hr;
  hr = TakeGeometry(parent, after, x, y, *width, *height, list);
  if (SUCCEEDED(hr)) hr = BuildWindows();
  if (FAILED(hr)) {
    row->Release();
    return hr;
  }
  *width = width_;
  *height = TotalHeight();
  *out = row;
  return S_OK;
}

STDMETHODIMP CKX_Property::CreateWindows(HWND parent, HWND after, int x, int y, int* width, int* height,
                                         IKX_PropertyListWindow* list) {
  if (!list || !width || !height) return E_INVALIDARG;
  HRESULT hr = TakeGeometry(parent, after, x, y, *width, *height, list);
  if (SUCCEEDED(hr)) hr = BuildWindows();
  if (FAILED(hr)) return hr;
  *width = width_;
  *height = TotalHeight();
  ApplyPendingState();
  return S_OK;
}

STDMETHODIMP CKX_Property::Move(int x, int y, int width, int height, int labelsOnTop) {
  labelsOnTop_ = labelsOnTop ? 1 : 0;
  if (labelRow_ && list_) list_->MoveLabel(labelRow_, x, y);
  x_ = x;
  y_ = y;
  width_ = width;
  // height covers the label as well when it stands on top: 33 with a label of 15 leaves 18 for the
  // editor.
  height_ = labelsOnTop_ ? height - labelHeight_ : height;
  if (editor_) PlaceWindow(editor_, x_, EditorY(), width_, height_);
  return S_OK;
}

// The height passed is 20 text heights: 13 gives 260. PlaceWindow is also told whether this same
// window already got that height, and a new editor, having another handle, does not count as
// sized.
HRESULT CKX_Property::MoveDropDown(int x, int y, int width, int labelsOnTop) {
  labelsOnTop_ = labelsOnTop ? 1 : 0;
  if (labelRow_ && list_) list_->MoveLabel(labelRow_, x, y);
  x_ = x;
  y_ = y;
  width_ = width;
  if (!editor_) return S_OK;
  const int dropped = 20 * textHeight_;
  PlaceWindow(editor_, x_, EditorY(), width_, dropped, true, droppedFor_ == editor_ && droppedHeight_ == dropped);
  droppedFor_ = editor_;
  droppedHeight_ = dropped;
  return S_OK;
}

STDMETHODIMP CKX_Property::OnChildMessage(HWND window, UINT, WPARAM, LPARAM, LRESULT* result) {
  if (!result || window != editor_) return E_INVALIDARG;
  *result = 0;
  return 1;
}

STDMETHODIMP CKX_Property::GetSize(int* width, int* height, int withLabel) {
  if (width) *width = width_;
  if (height) *height = withLabel && labelsOnTop_ ? height_ + labelHeight_ : height_;
  return S_OK;
}

STDMETHODIMP CKX_Property::GetLastWindow(HWND* window) {
  if (!window) return E_INVALIDARG;
  *window = editor_;
  return S_OK;
}

STDMETHODIMP CKX_Property::GetLabel(IKX_Property** label) {
  if (!label) return E_INVALIDARG;
  *label = nullptr;
  if (labelRow_) labelRow_->QueryInterface(IID_IKX_Property, reinterpret_cast<void**>(label));
  return S_OK;
}

STDMETHODIMP CKX_Property::DeferCreation() {
  deferred_ = 1;
  return S_OK;
}

// ---- The editor's messages.

LRESULT CKX_Property::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_SETFOCUS && callback_) callback_->OnPropertyFocus(this);
  return KXWnd::WindowProc(message, wparam, lparam);
}

// The window is gone, so the handles are cleared and the setters go back to keeping pending
// values.
int CKX_Property::OnFinalMessage() {
  editor_ = nullptr;
  window = nullptr;
  previous = nullptr;
  return 0;
}

}  // namespace kxdv::props
