// The property set view ("KXPS") and the property grid service through their exports, over
// model objects of the test's own: a property set with edit formats shown in the view's
// windows, and typed objects whose variables the grid service lists for the host's
// recording grid window.
// kx_add_test: FOCUS
#include <windows.h>
#include <oleauto.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kxdevcore/kxdevcore.h"
#include "kxdevcore/kxdevcore_grid.h"
#include "kxdevcore/kxdevcore_props.h"
#include "kxdevcore/kxdevcore_undo.h"
#include "kxmetamodel.h"
#include "kxsupport/messages.h"
#include "kxsystem.h"

namespace {

// A null object, a failed call and null characters all give an empty string, so a test can compare
// the result directly but cannot tell a missing text from an empty one. The characters are copied,
// so the caller may release the object afterwards; this function does not release it.
std::wstring Text(IKcString* text) {
  const wchar_t* chars = nullptr;
  if (!text || FAILED(text->GetText(&chars)) || !chars) return L"";
  return chars;
}

// The new string's reference passes to whoever receives it: a test releases it, an out parameter
// hands it on, or Listing releases it in its destructor.
IKcString* Make(const std::wstring& text) {
  IKcString* object = nullptr;
  KcStringCreate(text.c_str(), &object);
  return object;
}

// An enumeration of objects made for it, each handed out with a reference of its own.
class Listing final : public IEnumUnknown {
 public:
  // Takes over one reference per item without adding its own, because the destructor releases each
  // item once. PropertySet::Enumerate therefore passes fresh strings and keeps nothing.
  explicit Listing(std::vector<IUnknown*> items) : items_(std::move(items)) {}
  // Even IUnknown is refused, so a caller has to work with the pointer it was given.
  STDMETHODIMP QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++references_; }
  // The count starts at 1 for whoever asked for the enumeration. The remaining count is held in a
  // local because the member is gone after delete; the private destructor keeps a Listing from
  // being made on the stack.
  STDMETHODIMP_(ULONG) Release() override {
    const ULONG left = --references_;
    if (!left) delete this;
    return left;
  }
  // Hands out one item however many are asked for. With two items the calls give S_OK, S_OK, then
  // S_FALSE with a fetched count of 0 and `out` left untouched, so a caller must go by the result
  // or the count.
  STDMETHODIMP Next(ULONG, IUnknown** out, ULONG* fetched) override {
    if (fetched) *fetched = 0;
    if (at_ >= items_.size()) return S_FALSE;
    *out = items_[at_++];
    (*out)->AddRef();
    // The count pointer may be null, so it is tested both here and where it is zeroed.
    if (fetched) *fetched = 1;
    return S_OK;
  }
  STDMETHODIMP Skip(ULONG) override { return E_NOTIMPL; }
  STDMETHODIMP Reset() override { return E_NOTIMPL; }
  STDMETHODIMP Clone(IEnumUnknown**) override { return E_NOTIMPL; }

 private:
  ~Listing() {
    // Releases the items that were never fetched as well; those handed out carry an extra
    // reference from Next, which their receiver releases.
    for (IUnknown* item : items_) item->Release();
  }
  ULONG references_ = 1;
  std::vector<IUnknown*> items_;
  size_t at_ = 0;
};

// A property set: names in order, values and edit formats.
class PropertySet : public IKX_PropertySet {
 public:
  // No reference is added for the caller. That is sound here only because AddRef and Release count
  // nothing.
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    *object = IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IKX_PropertySet) ? this : nullptr;
    return *object ? S_OK : E_NOINTERFACE;
  }
  // Constant answers: the set belongs to the fixture or to the test body, so no Release from the
  // view can delete it. The owner must keep it alive for as long as the view shows it.
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  // A name without a value gives null and E_FAIL, which differs from a stored empty text. In
  // RowsOfTheSet "gamma" is listed but has neither a value nor a format, so both lookups fail for
  // it.
  STDMETHODIMP GetPropertyAsString(IKcString* name, IKcString** value) override {
    auto found = values.find(Text(name));
    *value = found == values.end() ? nullptr : Make(found->second);
    return *value ? S_OK : E_FAIL;
  }
  // Creates the entry when the name is new, but does not add the name to `order`, so Enumerate
  // would not list it. A null value is stored as empty text.
  STDMETHODIMP SetPropertyAsString(IKcString* name, IKcString* value) override {
    values[Text(name)] = Text(value);
    return S_OK;
  }
  STDMETHODIMP DeleteProperty(IKcString*) override { return E_NOTIMPL; }
  // Walks `order`, not the maps, so names come in the sequence the test chose and need no value or
  // format. An empty `order` still succeeds, with a list whose first Next returns S_FALSE.
  STDMETHODIMP Enumerate(IEnumUnknown** names) override {
    std::vector<IUnknown*> items;
    for (const std::wstring& name : order) items.push_back(Make(name));
    *names = new Listing(items);
    return S_OK;
  }
  STDMETHODIMP GetPropertyAsLong(IKcString*, int32_t*) override { return E_NOTIMPL; }
  STDMETHODIMP SetPropertyAsLong(IKcString*, int32_t) override { return E_NOTIMPL; }
  STDMETHODIMP GetPropertyEditFormat(IKcString* name, IKcString** format) override {
    auto found = formats.find(Text(name));
    *format = found == formats.end() ? nullptr : Make(found->second);
    return *format ? S_OK : E_FAIL;
  }
  STDMETHODIMP SetPropertyEditFormat(IKcString* name, IKcString* format) override {
    formats[Text(name)] = Text(format);
    return S_OK;
  }
  // Decides which names the set has. The two maps are looked up by exact spelling, case included.
  std::vector<std::wstring> order;
  std::map<std::wstring, std::wstring> values, formats;
};

// The host handed to the view and to the grid service, which reach the publisher and the undo
// manager by asking it for their interfaces. The fixture fills both pointers before it passes the
// host on and releases them in TearDown; the host itself counts nothing.
class PainterHost final : public IUnknown {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    IUnknown* answer = IsEqualIID(iid, IID_IKX_Publisher)     ? static_cast<IUnknown*>(publisher)
                       : IsEqualIID(iid, IID_IKX_UndoManager) ? static_cast<IUnknown*>(undo)
                                                              : nullptr;
    *object = answer;
    if (!answer) return E_NOINTERFACE;
    // The publisher and the undo manager really are counted, so the caller gets a reference of its
    // own here, unlike with the test's own model objects.
    answer->AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  IKX_Publisher* publisher = nullptr;
  IKX_UndoManager* undo = nullptr;
};

// What the host's grid window was told, one line per call.
std::vector<std::wstring> g_grid;

// Events of other kinds are dropped. A grid call with a null text still adds an empty line, so no
// call goes missing from the record.
void CALLBACK Listen(void*, int event, uint32_t, uintptr_t, intptr_t, const wchar_t*, const wchar_t* text) {
  if (event == KXS_EVENT_GRID) g_grid.push_back(text ? text : L"");
}

class PropertyViews : public ::testing::Test {
 protected:
  // The host and the listener come first. The record is cleared last, so lines from the setup do
  // not show up in a test's expected list.
  void SetUp() override {
    ASSERT_NE(KxsHostCreate(0), nullptr);
    KxsHostSetListener(Listen, nullptr);
    ASSERT_EQ(KX_CreatePublisher(&host_.publisher), S_OK);
    ASSERT_EQ(KX_CreateUndoManager(&host_.undo), S_OK);
    WNDCLASSW frame{};
    frame.lpfnWndProc = DefWindowProcW;
    frame.hInstance = GetModuleHandleW(nullptr);
    frame.lpszClassName = L"PropertyViewsFrame";
    // Runs again for each test in the process. A repeated registration fails because the class
    // already exists, and the window is then created from the earlier one, so the result is not
    // checked.
    RegisterClassW(&frame);
    parent_ = CreateWindowExW(0, frame.lpszClassName, L"", WS_POPUP | WS_VISIBLE, 0, 0, 400, 500, nullptr, nullptr,
                              frame.hInstance, nullptr);
    g_grid.clear();
  }
  void TearDown() override {
    // The window goes first and its messages are pumped while the publisher and the undo manager
    // still exist, so code that runs on destruction can still reach them. The listener is removed
    // last.
    DestroyWindow(parent_);
    kxsupport::PumpMessages();
    host_.undo->Release();
    host_.publisher->Release();
    KxsHostSetListener(nullptr, nullptr);
  }
  int32_t Publish(uint32_t code, void* data) {
    // Starts at -1, so a 0 or 1 that a test expects must have been written during the call.
    int32_t answer = -1;
    host_.publisher->PublishEx(nullptr, code, data, &answer);
    // Work that was posted and not done at once is finished before the caller looks at the windows
    // or at the record.
    kxsupport::PumpMessages();
    return answer;
  }
  PainterHost host_;
  HWND parent_ = nullptr;
};

// ---- The property set view.

struct Window {
  std::wstring kind, text;
  HWND handle;
};

BOOL CALLBACK Collect(HWND window, LPARAM out) {
  wchar_t kind[64] = {}, text[512] = {};
  GetClassNameW(window, kind, 64);
  // Within one process this asks the control itself for its text, so the content of an edit field
  // is found as well as a label. Texts longer than 511 characters are cut.
  GetWindowTextW(window, text, 512);
  reinterpret_cast<std::vector<Window>*>(out)->push_back({kind, text, window});
  // TRUE keeps the enumeration going; FALSE would end it at the first window.
  return TRUE;
}

std::vector<Window> WindowsOf(HWND root) {
  std::vector<Window> found;
  // Reaches windows at any depth, hidden ones too. The result is a snapshot: after a refill its
  // handles may belong to rows that are gone, so look windows up again.
  EnumChildWindows(root, Collect, reinterpret_cast<LPARAM>(&found));
  return found;
}

// Compares the whole text, case included. Since hidden windows count, a false answer means that no
// window has the text any more, not merely that it is out of sight.
bool Shows(HWND root, const std::wstring& text) {
  for (const Window& window : WindowsOf(root))
    if (window.text == text) return true;
  return false;
}

// Rows of every group, shown or not.
// The first window of a kind after the label with the text.
HWND FieldAfter(HWND root, const std::wstring& label, const wchar_t* kind) {
  bool seen = false;
  for (const Window& window : WindowsOf(root)) {
    // Tested before the label check, so the label can never be returned as its own field. If the
    // row has no field of this kind, the search runs on and returns one from a later row.
    if (seen && _wcsicmp(window.kind.c_str(), kind) == 0) return window.handle;
    if (window.text == label) seen = true;
  }
  return nullptr;
}

// The user's typing: the text, then Enter from the keyboard.
void Type(HWND field, const std::wstring& text) {
  // Enter comes as keyboard input, which goes to the focused window, so the field's top window
  // must be in front and the field must have the focus first.
  SetForegroundWindow(GetAncestor(field, GA_ROOT));
  SetFocus(field);
  // Selects the old text so that the first character replaces it; without this the new text would
  // be inserted into the old.
  SendMessageW(field, EM_SETSEL, 0, -1);
  for (wchar_t c : text) SendMessageW(field, WM_CHAR, c, 1);
  EXPECT_TRUE(kxsupport::PressKey(field, VK_RETURN)) << "Enter never arrived";
}

class PropertySetView : public PropertyViews {
 protected:
  // The base fixture must run first, because the host needs its publisher and undo manager and the
  // view needs the parent window. Move then gives the view its area, and the pump lets the layout
  // settle before a test looks for windows.
  void SetUp() override {
    PropertyViews::SetUp();
    ASSERT_EQ(KX_CreateNullView(&frame_), S_OK);
    ASSERT_EQ(KX_CreatePropertySetView(&host_, frame_, parent_, &view_), S_OK);
    ASSERT_NE(view_, nullptr);
    RECT area{0, 0, 400, 500};
    view_->Move(&area);
    kxsupport::PumpMessages();
  }
  void TearDown() override {
    // Destroy comes before the last Release, while the parent window, the publisher and the shown
    // set still exist; the base TearDown takes the first two away afterwards.
    view_->Destroy();
    view_->Release();
    frame_->Release();
    PropertyViews::TearDown();
  }
  IVS_View* frame_ = nullptr;
  IVS_ViewWindow* view_ = nullptr;
  // The view holds the set it shows until it goes.
  PropertySet set;
};

TEST_F(PropertySetView, IdAndTitle) {
  IKcString* id = nullptr;
  ASSERT_EQ(view_->GetViewId(&id), S_OK);
  EXPECT_EQ(Text(id), L"KXPS");
  id->Release();
  // The lower-case spelling finds the view whose id is "KXPS", so the lookup ignores case.
  EXPECT_EQ(Publish(KXN_FIND_VIEW, const_cast<wchar_t*>(L"kxps")), 1);
}

// One row per name, then the two format rows; an empty set shows neither of them, and an
// object without a set leaves the list empty rather than with rows nothing can write to.
TEST_F(PropertySetView, RowsOfTheSet) {
  set.order = {L"alpha", L"beta", L"gamma"};
  set.formats = {{L"alpha", L"Style=EditText\tLabel=Alpha"}, {L"beta", L"Style=EditText\tLabel=Beta"}};
  set.values = {{L"alpha", L"one"}, {L"beta", L"two"}};
  // The publisher passes the pointer on as void*, which loses its type, so it is cast to the
  // expected interface first.
  Publish(KXN_SHOW_OBJECT, static_cast<IUnknown*>(&set));
  EXPECT_TRUE(Shows(parent_, L"Alpha"));
  EXPECT_TRUE(Shows(parent_, L"one"));
  EXPECT_TRUE(Shows(parent_, L"Beta"));
  EXPECT_TRUE(Shows(parent_, L"two"));
  EXPECT_TRUE(Shows(parent_, L"&Property Names:"));
  EXPECT_TRUE(Shows(parent_, L"Property &Format:"));

  PropertySet empty;
  Publish(KXN_SHOW_OBJECT, static_cast<IUnknown*>(&empty));
  EXPECT_FALSE(Shows(parent_, L"Alpha"));
  EXPECT_FALSE(Shows(parent_, L"&Property Names:"));
  EXPECT_FALSE(Shows(parent_, L"Property &Format:"));

  // The full set is shown again so that the checks after the next object prove that its rows were
  // removed; straight after the empty set they would pass without any removal.
  Publish(KXN_SHOW_OBJECT, static_cast<IUnknown*>(&set));
  EXPECT_TRUE(Shows(parent_, L"Alpha"));
  // Refuses every interface, so the view cannot get a property set from it.
  struct Plain final : IUnknown {
    STDMETHODIMP QueryInterface(REFIID, void** object) override {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
  } none;
  Publish(KXN_SHOW_OBJECT, &none);
  EXPECT_FALSE(Shows(parent_, L"Alpha"));
  EXPECT_FALSE(Shows(parent_, L"one"));
  EXPECT_FALSE(Shows(parent_, L"&Property Names:"));
}

// Choosing a name shows its edit format with each TAB as "\t"; a name without a format
// empties the row; storing the text back stores the TAB, and the refill gives the row of
// the name its new description. Editing a value row writes the value into the set.
TEST_F(PropertySetView, EditFormatsAndValues) {
  set.order = {L"alpha", L"beta"};
  set.formats = {{L"alpha", L"Style=EditText\tLabel=Alpha"}, {L"beta", L"Style=EditText\tLabel=Beta"}};
  set.values = {{L"alpha", L"one"}, {L"beta", L"two"}};
  Publish(KXN_SHOW_OBJECT, static_cast<IUnknown*>(&set));
  HWND names = FieldAfter(parent_, L"&Property Names:", L"combobox");
  ASSERT_NE(names, nullptr);
  // Setting the selection by message does not make a combo box notify its parent, so the
  // CBN_SELCHANGE that a user's choice would cause is sent by hand. A name missing from the list
  // gives a negative index and fails the check.
  auto choose = [&](const wchar_t* name) {
    const LRESULT index =
        SendMessageW(names, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name));
    ASSERT_GE(index, 0) << "no choice " << std::string(name, name + wcslen(name));
    SendMessageW(names, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageW(GetParent(names), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(names), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(names));
    kxsupport::PumpMessages();
  };
  choose(L"alpha");
  HWND format = FieldAfter(parent_, L"Property &Format:", L"edit");
  ASSERT_NE(format, nullptr);
  wchar_t shown[256] = {};
  GetWindowTextW(format, shown, 256);
  // The stored format holds a real TAB between EditText and Label; the field shows a backslash and
  // a "t" in its place.
  EXPECT_STREQ(shown, L"Style=EditText\\tLabel=Alpha");

  // Types the two characters backslash and "t" twice; the set must receive two real TABs. The new
  // label then replaces "Alpha" in the list.
  Type(format, L"Style=EditText\\tLabel=First\\tHelp=h");
  EXPECT_EQ(set.formats[L"alpha"], L"Style=EditText\tLabel=First\tHelp=h");
  EXPECT_TRUE(Shows(parent_, L"First"));
  EXPECT_FALSE(Shows(parent_, L"Alpha"));

  // Looked up after the refill, because the windows found before it may have been replaced.
  HWND value = FieldAfter(parent_, L"Beta", L"edit");
  ASSERT_NE(value, nullptr);
  Type(value, L"twenty");
  EXPECT_EQ(set.values[L"beta"], L"twenty");
}

TEST_F(PropertySetView, NameWithoutFormatEmptiesTheFormatRow) {
  set.order = {L"alpha", L"beta"};
  set.formats = {{L"alpha", L"Style=EditText\tLabel=Alpha"}, {L"beta", L"Style=EditText\tLabel=Beta"}};
  Publish(KXN_SHOW_OBJECT, static_cast<IUnknown*>(&set));
  HWND names = FieldAfter(parent_, L"&Property Names:", L"combobox");
  HWND format = FieldAfter(parent_, L"Property &Format:", L"edit");
  ASSERT_NE(names, nullptr);
  ASSERT_NE(format, nullptr);
  // Index 0 is "alpha" and index 1 is "beta". Choosing alpha first fills the format row, so the
  // later check proves that it was emptied and not that it was empty all along.
  SendMessageW(names, CB_SETCURSEL, 0, 0);
  SendMessageW(GetParent(names), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(names), CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(names));
  kxsupport::PumpMessages();
  wchar_t shown[256] = {};
  GetWindowTextW(format, shown, 256);
  EXPECT_STREQ(shown, L"Style=EditText\\tLabel=Alpha");
  // Removed behind the view's back, without a notice. The view has to ask the set again when the
  // name is chosen, gets E_FAIL, and must not keep alpha's text.
  set.formats.erase(L"beta");
  SendMessageW(names, CB_SETCURSEL, 1, 0);
  SendMessageW(GetParent(names), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(names), CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(names));
  kxsupport::PumpMessages();
  GetWindowTextW(format, shown, 256);
  EXPECT_STREQ(shown, L"");
}

// ---- The property grid service over a model of the test's.

#define NOT_IMPLEMENTED(name, ...) \
  STDMETHODIMP name(__VA_ARGS__) override { return E_NOTIMPL; }

// A type of the model: its name, an array mark, and the slots the service does not use.
class TypeBase : public IMT_TypeQuery {
 public:
  // Like the other model objects, this adds no reference; a type lives as a member of its variable
  // or as an Object of the fixture.
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    *object = IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IMT_TypeQuery) ? this : nullptr;
    return *object ? S_OK : E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  // For a variable's type this is the declared type, such as "string"; for an Object it is the
  // object's own name, which appears in the grid line "8 7 d_report 0".
  STDMETHODIMP GetName(IKcString** name) override {
    *name = Make(name_);
    return S_OK;
  }
  // The slots made by the macro fail without touching their out parameters, so a caller must look
  // at the result first.
  NOT_IMPLEMENTED(GetQualifiedName, IKcString**)
  NOT_IMPLEMENTED(GetAncestorType, REFIID, void**)
  NOT_IMPLEMENTED(GetDeclaringType, REFIID, void**)
  NOT_IMPLEMENTED(FindNestedType, IKcString*, REFIID, void**)
  NOT_IMPLEMENTED(GetNestedTypes, REFIID, IEnumUnknown**)
  NOT_IMPLEMENTED(GetOrderedNestedTypes, REFIID, IEnumUnknown**)
  NOT_IMPLEMENTED(FindImplementedInterface, IKcString*, REFIID, void**)
  NOT_IMPLEMENTED(GetImplementedInterfaces, REFIID, IEnumUnknown**)
  STDMETHODIMP FindVariable(IKcString*, REFIID, void**) override { return E_FAIL; }
  NOT_IMPLEMENTED(FindClassVariable, IKcString*, REFIID, void**)
  STDMETHODIMP GetVariables(REFIID, IEnumUnknown**) override { return E_FAIL; }
  NOT_IMPLEMENTED(GetVariableDefSource, IKcString*, IKcString**)
  NOT_IMPLEMENTED(FindFunctionsByName, IKcString*, REFIID, IEnumUnknown**)
  NOT_IMPLEMENTED(FindMethodByDisplaySig, IKcString*, REFIID, void**)
  NOT_IMPLEMENTED(FindMethodByMangledSig, IKcString*, REFIID, void**)
  NOT_IMPLEMENTED(FindEvent, IKcString*, REFIID, void**)
  NOT_IMPLEMENTED(FindEventByID, int32_t, REFIID, void**)
  NOT_IMPLEMENTED(LookupMatchingMethod, IKcString*, IUnknown*, REFIID, void**)
  NOT_IMPLEMENTED(GetMethods, REFIID, IEnumUnknown**)
  NOT_IMPLEMENTED(GetNumEnumElements, int32_t*)
  NOT_IMPLEMENTED(GetEnumerations, REFIID, IEnumUnknown**)
  STDMETHODIMP GetNumArrayDims(int32_t* count) override {
    *count = array_ ? 1 : 0;
    // The result and the count agree: S_OK with 1 for an array, E_FAIL with 0 otherwise, so a
    // caller may go by either.
    return array_ ? S_OK : E_FAIL;
  }
  NOT_IMPLEMENTED(GetArrayInfo, int32_t, int32_t*, int32_t*)
  NOT_IMPLEMENTED(GetLibraryName, IKcString**)
  STDMETHODIMP GetSystemTypeID(int32_t* id) override {
    *id = 7;
    return S_OK;
  }
  NOT_IMPLEMENTED(GetExtraTypeInfo, void**)
  NOT_IMPLEMENTED(GetPropertyValue, int32_t, IKcString**)
  NOT_IMPLEMENTED(SetPropertyValue, int32_t, IKcString*)
  NOT_IMPLEMENTED(GetPropertyExpression, int32_t, IKcString**)
  NOT_IMPLEMENTED(SetPropertyExpression, int32_t, IKcString*)
  NOT_IMPLEMENTED(AttachPropertyList, IKX_PropertyList*, int32_t)
  NOT_IMPLEMENTED(OnPropertyChanged, IKX_PropertyList*, IKX_Property*, int32_t)
  NOT_IMPLEMENTED(OnPropertyCommand, IKX_PropertyList*, IKX_Property*, intptr_t, intptr_t, int32_t)
  NOT_IMPLEMENTED(OnPropertyEdit, IKX_Property*)
  STDMETHODIMP_(void) Destroy(uint32_t) override {}

  std::wstring name_;
  bool array_ = false;
};

// A subscription point: what subscribed, by cookie.
class Notifier : public IMT_Notify {
 public:
  // The callback is asked for the interface named by `iid`, and exactly that pointer is stored, so
  // it may later be cast back from void* to that interface and to no other.
  STDMETHODIMP Subscribe(REFIID iid, IUnknown* callback, uintptr_t* cookie) override {
    void* part = nullptr;
    if (FAILED(callback->QueryInterface(iid, &part)) || !part) return E_NOINTERFACE;
    // The reference from QueryInterface is dropped at once, so the table only borrows its
    // subscribers. Each one must unsubscribe before it goes away.
    static_cast<IUnknown*>(part)->Release();
    *cookie = ++next_;
    subscribers[*cookie] = part;
    return S_OK;
  }
  // An unknown cookie, or one already used to unsubscribe, gives E_FAIL. Cookies count up from 1,
  // so 0 never names a subscription.
  STDMETHODIMP UnSubscribe(uintptr_t cookie) override { return subscribers.erase(cookie) ? S_OK : E_FAIL; }
  std::map<uintptr_t, void*> subscribers;

 private:
  uintptr_t next_ = 0;
};

class Variable;
// An undo unit a variable files for each write.
class Written final : public IKX_Undo {
 public:
  // This class counts references for real, because a unit is made on the heap and handed over to
  // the undo manager.
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    *object = IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IKX_Undo) ? this : nullptr;
    if (!*object) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++references_; }
  STDMETHODIMP_(ULONG) Release() override {
    const ULONG left = --references_;
    if (!left) delete this;
    return left;
  }
  // Undo and Redo restore nothing: the tests look at how writes are grouped into units, not at
  // values coming back.
  STDMETHODIMP Undo() override { return S_OK; }
  STDMETHODIMP Redo() override { return S_OK; }
  // Differs from the "Property Change" that TwoVariablesOneUnit expects, so that test can tell the
  // enclosing unit from a single write.
  STDMETHODIMP GetDescription(IKcString** description) override {
    *description = Make(L"write");
    return S_OK;
  }

 private:
  ULONG references_ = 1;
};

// A variable offers four interfaces and is its own subscription point. It is owned by its Object
// through a unique_ptr, so its reference count is a constant as well, and the undo manager it
// writes to is borrowed from the fixture.
class Variable final : public IMT_VariableQuery, public IMT_VariableModify, public Notifier, public IKX_PropertySet {
 public:
  Variable(std::wstring name, std::wstring type, std::wstring value, IKX_UndoManager* undo)
      : name_(std::move(name)), value_(std::move(value)), undo_(undo) {
    type_.name_ = std::move(type);
  }
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    *object = nullptr;
    // Each interface lies at its own address inside the object, so every answer needs its own
    // cast. IUnknown always goes through IMT_VariableQuery, which keeps the object's identity the
    // same however it is asked for.
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IMT_VariableQuery))
      *object = static_cast<IMT_VariableQuery*>(this);
    else if (IsEqualIID(iid, IID_IMT_VariableModify)) *object = static_cast<IMT_VariableModify*>(this);
    else if (IsEqualIID(iid, IID_IMT_Notify)) *object = static_cast<IMT_Notify*>(this);
    else if (IsEqualIID(iid, IID_IKX_PropertySet)) *object = static_cast<IKX_PropertySet*>(this);
    return *object ? S_OK : E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP GetName(IKcString** name) override {
    *name = Make(name_);
    return S_OK;
  }
  // The type is a member, so the pointer handed out is good for as long as the variable.
  STDMETHODIMP GetType(REFIID iid, void** type) override { return type_.QueryInterface(iid, type); }
  NOT_IMPLEMENTED(GetVariableScope, int32_t*, int32_t*)
  STDMETHODIMP GetInitialValueAsString(IKcString** value) override {
    *value = Make(value_);
    return S_OK;
  }
  NOT_IMPLEMENTED(GetInitialValueAsInt, int32_t*)
  NOT_IMPLEMENTED(GetInitialValueAsBool, int32_t*)
  NOT_IMPLEMENTED(GetExpression, IKcString**)
  NOT_IMPLEMENTED(GetDeclaringType, REFIID, void**)
  NOT_IMPLEMENTED(GetDeclaringMethod, REFIID, void**)
  virtual STDMETHODIMP_(void) Destroy(uint32_t) {}
  NOT_IMPLEMENTED(SetName, IKcString*)
  NOT_IMPLEMENTED(SetType, IUnknown*)
  NOT_IMPLEMENTED(SetScope, int32_t, int32_t)
  // A write files a unit and tells every subscriber, as a painter's model does.
  STDMETHODIMP SetInitialValueAsString(IKcString* value) override {
    // Checked before anything else, so a refused write leaves the value alone, files no unit and
    // tells nobody.
    if (refuse) return E_FAIL;
    value_ = Text(value);
    Written* unit = new Written;
    undo_->Add(unit);
    // Drops the reference the unit was made with; from here it lives by the references the undo
    // manager holds.
    unit->Release();
    // Comes last, so a subscriber that reads the variable from its callback sees the new value.
    Changed();
    return S_OK;
  }
  NOT_IMPLEMENTED(SetInitialValueAsInt, int32_t)
  NOT_IMPLEMENTED(SetInitialValueAsBool, int32_t)
  NOT_IMPLEMENTED(SetExpression, IKcString*)
  STDMETHODIMP GetPropertyAsString(IKcString* name, IKcString** value) override {
    // Serves the extra properties a test puts into `keys`. A variable without the key, such as
    // "title" in FillOfOneObject, answers null and E_FAIL.
    auto found = keys.find(Text(name));
    *value = found == keys.end() ? nullptr : Make(found->second);
    return *value ? S_OK : E_FAIL;
  }
  NOT_IMPLEMENTED(SetPropertyAsString, IKcString*, IKcString*)
  NOT_IMPLEMENTED(DeleteProperty, IKcString*)
  NOT_IMPLEMENTED(Enumerate, IEnumUnknown**)
  NOT_IMPLEMENTED(GetPropertyAsLong, IKcString*, int32_t*)
  NOT_IMPLEMENTED(SetPropertyAsLong, IKcString*, int32_t)
  NOT_IMPLEMENTED(GetPropertyEditFormat, IKcString*, IKcString**)
  NOT_IMPLEMENTED(SetPropertyEditFormat, IKcString*, IKcString*)

  void Set(const std::wstring& value) {
    // A change made by the model itself: subscribers are told, but no undo unit is filed and
    // `refuse` is not looked at, unlike in SetInitialValueAsString.
    value_ = value;
    Changed();
  }
  const std::wstring& value() const { return value_; }
  const std::wstring& nameText() const { return name_; }
  void type_array() { type_.array_ = true; }
  std::map<std::wstring, std::wstring> keys;
  bool refuse = false;

 private:
  void Changed() {
    // Runs over a copy, so a callback may subscribe or unsubscribe without upsetting the loop. The
    // cast holds only for subscribers that asked for IMT_VariableCallback.
    for (auto& entry : std::map<uintptr_t, void*>(subscribers))
      static_cast<IMT_VariableCallback*>(entry.second)->OnVariableChanged(this);
  }
  std::wstring name_;
  TypeBase type_;
  std::wstring value_;
  IKX_UndoManager* undo_;
};

// A model object: its own type, with variables.
class Object final : public TypeBase, public Notifier {
 public:
  explicit Object(const wchar_t* name) { name_ = name; }
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    // Answered here because TypeBase does not know this interface; everything else, IUnknown
    // included, is left to TypeBase.
    if (IsEqualIID(iid, IID_IMT_Notify)) {
      *object = static_cast<IMT_Notify*>(this);
      return S_OK;
    }
    return TypeBase::QueryInterface(iid, object);
  }
  // Notifier leaves the IUnknown methods undefined, so Object defines them for both of its bases.
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP GetVariables(REFIID, IEnumUnknown** out) override {
    std::vector<IUnknown*> list;
    // The cast picks one of the variable's several IUnknown bases. No reference is added although
    // Listing releases each item, which balances only because a Variable's Release does nothing.
    // The requested interface id is ignored.
    for (auto& variable : variables) list.push_back(static_cast<IMT_VariableQuery*>(variable.get()));
    *out = new Listing(list);
    return S_OK;
  }
  STDMETHODIMP FindVariable(IKcString* name, REFIID iid, void** out) override {
    // Ignores case, so "text" finds the variable named "TEXT" in the second object of
    // TwoVariablesOneUnit. The first match wins.
    for (auto& variable : variables)
      if (_wcsicmp(Text(name).c_str(), variable->nameText().c_str()) == 0) return variable->QueryInterface(iid, out);
    *out = nullptr;
    return E_FAIL;
  }
  Variable* Add(const wchar_t* name, const wchar_t* type, const wchar_t* value, IKX_UndoManager* undo) {
    variables.push_back(std::make_unique<Variable>(name, type, value, undo));
    // The pointer stays good when later calls grow the vector, since the vector moves the owners
    // and not the variables themselves.
    return variables.back().get();
  }
  std::vector<std::unique_ptr<Variable>> variables;
};

// The fills' subscriber: keeps the list the last fill published.
class Filled final : public IKX_Subscriber {
 public:
  STDMETHODIMP QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP OnNotify(uint32_t code, void* data, int32_t*) override {
    // The list is kept without a reference and replaced by the next fill. The answer parameter is
    // left alone, so this subscriber does not affect what Publish returns.
    if (code == KXN_PROPERTIES_FILLED) list = static_cast<KX_PropertiesFilled*>(data)->list;
    return S_OK;
  }
  STDMETHODIMP OnPublish(uint32_t) override { return S_OK; }
  IKX_PropertyList* list = nullptr;
};

class GridService : public PropertyViews {
 protected:
  void SetUp() override {
    PropertyViews::SetUp();
    // Subscribed before the service exists, so no fill can be missed.
    host_.publisher->Subscribe(&filled_);
    ASSERT_EQ(KX_CreatePropertyGridService(&host_, &service_), S_OK);
    ASSERT_EQ(service_->QueryInterface(IID_IGVD_PropertyGridServiceCallBack, reinterpret_cast<void**>(&grid_)), S_OK);
    // Creating the service may already reach the grid window, so the record starts afresh here.
    g_grid.clear();
  }
  void TearDown() override {
    grid_->Release();
    IGVD_PropertyGridService* part = nullptr;
    service_->QueryInterface(IID_IGVD_PropertyGridService, reinterpret_cast<void**>(&part));
    // Makes the service let go of the shown objects, which are members of this fixture, before the
    // service is released. Only then is the subscriber taken off the publisher, which the base
    // TearDown releases.
    part->Uninitialize();
    part->Release();
    service_->Release();
    host_.publisher->Unsubscribe(&filled_);
    PropertyViews::TearDown();
  }
  std::wstring Items(const wchar_t* name, bool items = true) {
    BSTR text = nullptr;
    EXPECT_EQ(items ? grid_->GetPropertyItems(name, &text) : grid_->GetPropertyValues(name, &text), S_OK);
    // A null string becomes the text "null", so a row without items can be told from one whose
    // items are empty. The caller frees the string, and SysFreeString accepts null.
    const std::wstring out = text ? text : L"null";
    SysFreeString(text);
    return out;
  }
  IUnknown* service_ = nullptr;
  IGVD_PropertyGridServiceCallBack* grid_ = nullptr;
  Filled filled_;
  // The service holds the shown objects until it is uninitialized.
  Object report{L"d_report"}, first{L"t_1"}, second{L"t_2"};
};

// A fill tells the grid window the object, each row's value and the fill's end; the
// type's subscription holds a type callback that answers and does nothing.
TEST_F(GridService, FillOfOneObject) {
  report.Add(L"title", L"string", L"Sales", host_.undo);
  report.Add(L"width", L"long", L"120", host_.undo);
  // Marked private through its keys, so five variables give only four "9" lines: title, width,
  // tags and font, in the order they were added.
  Variable* hidden = report.Add(L"secret", L"string", L"x", host_.undo);
  hidden->keys[L"PS_AccessQualifier"] = L"private";
  // The array's initial value is an empty text, yet the expected line is "9 tags null": an array
  // shows no value.
  report.Add(L"tags", L"string", L"", host_.undo)->type_array();
  report.Add(L"font", L"string", L"Arial", host_.undo)->keys[L"kx_format"] = L"datatype=string\tstyle=font";
  Publish(KXN_SHOW_OBJECT, static_cast<IMT_TypeQuery*>(&report));
  EXPECT_EQ(g_grid, (std::vector<std::wstring>{L"10", L"8 7 d_report 0", L"11 1", L"9 title Sales", L"9 width 120",
                                               L"9 tags null", L"9 font Arial", L"11 0", L"12"}));
  ASSERT_EQ(report.subscribers.size(), 1u);
  // The cast from void* is valid because Subscribe stored the pointer for the interface that was
  // asked for.
  EXPECT_EQ(static_cast<IMT_TypeCallback*>(report.subscribers.begin()->second)->OnTypeChanged(&report), S_OK);
  EXPECT_EQ(static_cast<IMT_TypeCallback*>(report.subscribers.begin()->second)->OnTypeEvent3(nullptr), S_OK);
  int32_t visible = -1;
  EXPECT_EQ(grid_->IsPropertyVisible(L"secret", &visible), S_OK);
  EXPECT_EQ(visible, 0);

  // A change in the model reaches the grid; one the grid makes does not come back.
  g_grid.clear();
  // Set calls the service back through the variable's subscription; a single row's change gives
  // its value and "12", without the "11" pair of a fill.
  report.variables[0]->Set(L"Costs");
  EXPECT_EQ(g_grid, (std::vector<std::wstring>{L"9 title Costs", L"12"}));
  g_grid.clear();
  // The write goes through SetInitialValueAsString, which notifies subscribers before it returns,
  // so the empty record proves that the service holds back the echo of its own change.
  EXPECT_EQ(grid_->SetPropertyValue(L"width", L"300"), S_OK);
  EXPECT_EQ(report.variables[1]->value(), L"300");
  EXPECT_TRUE(g_grid.empty());
  report.variables[1]->refuse = true;
  // The model's failure reaches the caller, and the undo manager must not be left inside a
  // composite, or later writes would be gathered into it. `composing` starts at 1 so that the 0
  // has to be written.
  EXPECT_EQ(grid_->SetPropertyValue(L"width", L"400"), E_FAIL);
  int32_t composing = 1;
  host_.undo->InComposite(&composing);
  EXPECT_EQ(composing, 0);
}

// Rows of the adapter list: a second row of a name is refused and the first kept; a list
// row's items and values, then its added items; names without a row.
TEST_F(GridService, RowsAndMissingNames) {
  report.Add(L"title", L"string", L"Sales", host_.undo);
  Publish(KXN_SHOW_OBJECT, static_cast<IMT_TypeQuery*>(&report));
  ASSERT_NE(filled_.list, nullptr);
  IKcString* name = Make(L"title");
  IKcString* description = Make(L"datatype=long");
  IKX_Property* row = nullptr;
  // "title" already has a row from the fill, so the call fails and gives no row. The old row still
  // reads "Sales", so the new description did not replace it.
  EXPECT_EQ(filled_.list->AddProperty(name, description, &row), E_INVALIDARG);
  EXPECT_EQ(row, nullptr);
  IKX_Property* kept = nullptr;
  ASSERT_EQ(filled_.list->FindProperty(name, &kept), S_OK);
  IKcString* value = nullptr;
  kept->GetValueAsString(&value);
  EXPECT_EQ(Text(value), L"Sales");
  value->Release();
  kept->Release();
  name->Release();
  description->Release();

  name = Make(L"choice");
  description = Make(L"Style=SingleChoice\tItems=A|B\tValues=1|2");
  ASSERT_EQ(filled_.list->AddProperty(name, description, &row), S_OK);
  EXPECT_EQ(Items(L"choice"), L"A|B");
  EXPECT_EQ(Items(L"choice", false), L"1|2");
  IKX_ListProperty* items = nullptr;
  ASSERT_EQ(row->QueryInterface(IID_IKX_ListProperty, reinterpret_cast<void**>(&items)), S_OK);
  IKcString* x = Make(L"X");
  IKcString* y = Make(L"Y");
  // The first added item replaces the A|B of the description, and the second follows it although
  // both pass 0, giving X|Y. The values 1|2 come from the description and stay.
  items->AddItem(x, 0);
  items->AddItem(y, 0);
  EXPECT_EQ(Items(L"choice"), L"X|Y");
  EXPECT_EQ(Items(L"choice", false), L"1|2");
  // This row has no list, so the string comes back null, with success.
  EXPECT_EQ(Items(L"title"), L"null");
  x->Release();
  y->Release();
  items->Release();
  row->Release();
  name->Release();
  description->Release();

  int32_t flag = -1;
  // Questions about a missing row succeed with cautious answers, read-only and not visible, while
  // the calls that would act on it fail with E_INVALIDARG.
  EXPECT_EQ(grid_->IsPropertyReadOnly(L"missing", &flag), S_OK);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(grid_->IsPropertyVisible(L"missing", &flag), S_OK);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(grid_->IsPropertyReadOnly(L"title", &flag), S_OK);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(Items(L"missing"), L"null");
  EXPECT_EQ(grid_->SetPropertyValue(L"missing", L"1"), E_INVALIDARG);
  EXPECT_EQ(grid_->EditPropertyExpression(L"missing"), E_INVALIDARG);
  BSTR out = nullptr;
  EXPECT_EQ(grid_->RunPropertyCommand(L"missing", &out), E_INVALIDARG);
  EXPECT_EQ(grid_->BrowsePropertyObject(L"missing", &out), E_INVALIDARG);
  EXPECT_EQ(out, nullptr);
}

TEST_F(GridService, FindsItsViewIdWithoutCase) {
  EXPECT_EQ(Publish(KXN_FIND_VIEW, const_cast<wchar_t*>(L"kxpl")), 1);
  // This fixture creates no property set view, so nobody claims that id and the answer is 0.
  EXPECT_EQ(Publish(KXN_FIND_VIEW, const_cast<wchar_t*>(L"KXPS")), 0);
  // No object is shown here, so the record holds no "8" or "9" lines, just the opening "10" and
  // the lines for showing and closing.
  Publish(KXN_SHOW_VIEW, const_cast<wchar_t*>(L"KXPL"));
  Publish(KXN_CLOSE_VIEW, const_cast<wchar_t*>(L"kxpl"));
  EXPECT_EQ(g_grid, (std::vector<std::wstring>{L"10", L"13 1", L"13 0"}));
}

// Two objects: a common variable whose values differ shows no value; setting it writes
// both variables in one "Property Change" unit, and their change notices do not come
// back to the row.
TEST_F(GridService, TwoVariablesOneUnit) {
  first.Add(L"text", L"string", L"left", host_.undo);
  // Present in the first object alone, so it gets no row: the fill expects a single "9" line.
  first.Add(L"only", L"string", L"1", host_.undo);
  second.Add(L"TEXT", L"string", L"right", host_.undo);
  // The list of objects ends with a null pointer, which is how the receiver can find its end.
  IUnknown* objects[] = {static_cast<IMT_TypeQuery*>(&first), static_cast<IMT_TypeQuery*>(&second), nullptr};
  Publish(KXN_SHOW_OBJECTS, objects);
  EXPECT_EQ(g_grid, (std::vector<std::wstring>{L"10", L"8 7 null 1", L"11 1", L"9 text null", L"11 0", L"12"}));
  g_grid.clear();
  EXPECT_EQ(grid_->SetPropertyValue(L"text", L"both"), S_OK);
  EXPECT_EQ(first.variables[0]->value(), L"both");
  EXPECT_EQ(second.variables[0]->value(), L"both");
  // Both variables notified their subscribers during the write, and neither notice reached the
  // grid.
  EXPECT_TRUE(g_grid.empty());
  IKcString* description = nullptr;
  ASSERT_EQ(host_.undo->GetUndoDescription(&description), S_OK);
  EXPECT_EQ(Text(description), L"Property Change");
  description->Release();
  IKX_Undo* unit = nullptr;
  // The last unit must be the composite itself. Its count of 2 is one Written unit per variable,
  // so undoing the edit once covers both objects.
  ASSERT_EQ(host_.undo->GetLastUnit(&unit), S_OK);
  IKX_CompositeUndo* composite = nullptr;
  ASSERT_EQ(unit->QueryInterface(IID_IKX_CompositeUndo, reinterpret_cast<void**>(&composite)), S_OK);
  int32_t count = 0;
  composite->GetCount(&count);
  EXPECT_EQ(count, 2);
  composite->Release();
  unit->Release();
}

}  // namespace
