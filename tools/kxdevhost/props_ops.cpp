// kxdevhost --props: one property list over the client of a frame window at 0,0, made
// by the first operation (or "new"). The host keeps a reference to every row it added,
// and its callback prints what the owner hears: "changed NAME VALUE", "command NAME
// CODE". The texts that describe rows and their values (add's and add-deferred's DESC,
// add-res's FILL, add-item's TEXT and set's V) take \t, \r, \n and \\ as escapes; every
// other argument (names, typed text, answers, paths) stands as given. Printed values show
// control characters so.
#include "host_ops.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <deque>
#include <map>

#include "kxdevcore/kxdevcore_props.h"
#include "kxsupport/messages.h"
#include "kxsystem_solution.h"

namespace kxdevhost {

namespace {

HMODULE g_module = nullptr;
// The parent window of the list. It is the host's own frame, the window given to PropsUseList(),
// or the test tool's window after "test". g_borrowed tells whether it may be destroyed here.
HWND g_frame = nullptr;
// The host's own frame while g_frame is the test tool's window.
HWND g_testOwner = nullptr;
// Holds one reference, taken by NewList() or PropsUseList() and given up in PropsShutdown() or
// when another list takes its place.
IKX_PropertyList* g_list = nullptr;
// Rows by name, filled by the adding operations and by Row() when it finds one in the list. The
// references held here are released before the list's own.
std::map<std::wstring, IKX_Property*> g_rows;
// How many of the next changes OnPropertyChanged() still answers with E_FAIL; "refuse N" sets it.
int g_refuse = 0;
// The list and its owner window are a view's (not destroyed here).
bool g_borrowed = false;
// The owner's answers to command 1, in order: a text stored as the command's result, or
// "-" for a refusal.
std::deque<std::wstring> g_commandAnswers;

// The reverse of Escaped(). A backslash is doubled so that a printed value is not ambiguous: a tab
// prints as \t, while a backslash followed by the letter t prints as \\t.
std::wstring Shown(const std::wstring& text) {
  std::wstring out;
  for (wchar_t c : text) {
    if (c == L'\t') out += L"\\t";
    else if (c == L'\r') out += L"\\r";
    else if (c == L'\n') out += L"\\n";
    else if (c == L'\\') out += L"\\\\";
    else out += c;
  }
  return out;
}

// A pair is read as a whole, so in \\t the two backslashes give one and the t stays a letter. A
// backslash before another character, or at the end of the text, stands as it is: \x stays \x.
std::wstring Escaped(const std::wstring& text) {
  std::wstring out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'\\' && i + 1 < text.size()) {
      const wchar_t c = text[i + 1];
      if (c == L't' || c == L'r' || c == L'n' || c == L'\\') {
        out += c == L't' ? L'\t' : c == L'r' ? L'\r' : c == L'n' ? L'\n' : L'\\';
        ++i;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

// Holds a string object for the length of a call. If the object can't be made the process exits
// with code 2, so users need no null test. It must not be copied, because each copy's destructor
// would release the same reference.
struct Text {
  IKcString* object = nullptr;
  explicit Text(const std::wstring& text) {
    if (FAILED(KcStringCreate(text.c_str(), &object)) || !object) exit(2);
  }
  ~Text() { object->Release(); }
};

// Copies the text out, so the result outlives the object. The caller still has to release the
// object. A null object or a failed read gives an empty string.
std::wstring Of(IKcString* object) {
  const wchar_t* text = nullptr;
  if (!object || FAILED(object->GetText(&text)) || !text) return L"";
  return text;
}

std::wstring NameOf(IKX_Property* row) {
  IKcString* name = nullptr;
  if (!row || FAILED(row->GetName(&name))) return L"";
  const std::wstring text = Of(name);
  name->Release();
  return text;
}

// An empty value and a failed read both return an empty string; `status` tells them apart, which
// "get" needs to print "error" and the code.
std::wstring ValueOf(IKX_Property* row, HRESULT* status = nullptr) {
  IKcString* value = nullptr;
  const HRESULT hr = row->GetValueAsString(&value);
  if (status) *status = hr;
  if (FAILED(hr)) return L"";
  const std::wstring text = Of(value);
  value->Release();
  return text;
}

// The owner's callback.
class Owner final : public IKX_PropertyCallBack {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IKX_PropertyCallBack)) return E_NOINTERFACE;
    *object = this;
    return S_OK;
  }
  // The one Owner is a static object, so the counts are fixed numbers and a Release() never
  // deletes it. That is also why QueryInterface() hands out the pointer without an AddRef().
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  // The line is printed before the answer is chosen, so a refused change is heard too. After
  // "refuse 2" the next two changes get E_FAIL and the third S_OK.
  STDMETHODIMP OnPropertyChanged(IKX_Property* row) override {
    HostLine(L"changed " + NameOf(row) + L" " + Shown(ValueOf(row)));
    UndoFileChange(g_module, NameOf(row));
    if (g_refuse > 0) {
      --g_refuse;
      return E_FAIL;
    }
    return S_OK;
  }
  STDMETHODIMP OnPropertyCommand(IKX_Property* row, int code, KX_PropertyCommand* command) override {
    std::wstring line = L"command " + NameOf(row) + L" " + std::to_wstring(code);
    // Row and column are printed when either is not 0, so 0,0 looks the same as a command without
    // a cell.
    if (command && (command->row || command->column))
      line += L" " + std::to_wstring(command->row) + L" " + std::to_wstring(command->column);
    HostLine(line);
    // Only command 1 with a place for its result uses up an answer. Other codes, and command 1
    // with an empty queue, return S_OK and leave the result as it was.
    if (code != 1 || !command || !command->result || g_commandAnswers.empty()) return S_OK;
    const std::wstring answer = g_commandAnswers.front();
    g_commandAnswers.pop_front();
    if (answer == L"-") return E_FAIL;
    return KcStringCreate(answer.c_str(), command->result);
  }
  STDMETHODIMP OnPropertyFocus(IKX_Property*) override { return S_OK; }
  STDMETHODIMP EditExpression(IKX_Property* row) override {
    HostLine(L"expr-edit " + NameOf(row));
    return S_OK;
  }
  // Answers 1, which is S_FALSE: a success code that says there is no expression, with the pointer
  // set to null.
  STDMETHODIMP GetExpression(IKX_Property* row, IUnknown** expression) override {
    HostLine(L"expr-get " + NameOf(row));
    if (expression) *expression = nullptr;
    return 1;
  }
};

Owner g_owner;

// Set when another program took the foreground from the frame: the list's editors lost the
// focus (and committed what they held) for a reason of the desktop's, not the run's.
bool g_foregroundLost = false;
// The STATIC class's own procedure, which FrameProc() hands each message on to. NewList() sets it
// when it subclasses the frame.
WNDPROC g_frameProc = nullptr;

// WM_ACTIVATEAPP with a zero wparam says that a window of another program is being activated. The
// flag is kept until PropsShutdown() reports and clears it.
LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_ACTIVATEAPP && !wparam) g_foregroundLost = true;
  return CallWindowProcW(g_frameProc, window, message, wparam, lparam);
}

// Replaces the current list and its frame. PropsShutdown() also drops the rows and the queued
// command answers, so answers have to be queued after the list exists.
HRESULT NewList(int width, int height, uint16_t style) {
  PropsShutdown();
  RECT outer{0, 0, width, height};
  // Width and height are meant for the client area. The rectangle grows by the borders and the
  // caption, and its left and top turn negative, so the outer size is right - left and bottom -
  // top.
  AdjustWindowRectEx(&outer, WS_OVERLAPPEDWINDOW, FALSE, 0);
  g_frame =
      CreateWindowExW(0, L"STATIC", L"kxdevhost", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, outer.right - outer.left,
                      outer.bottom - outer.top, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!g_frame) Fail(L"the frame cannot be made");
  g_frameProc =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrW(g_frame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FrameProc)));
  // Shown without being activated, so that making the list does not take the focus from the window
  // that has it.
  ShowWindow(g_frame, SW_SHOWNOACTIVATE);
  using CreateFn = HRESULT (*)(ISyServiceProvider*, HWND, int, int, int, int, IKX_PropertyList**);
  auto create = reinterpret_cast<CreateFn>(reinterpret_cast<void*>(GetProcAddress(g_module, "KX_CreatePropertyList")));
  if (!create) Fail(L"kxdevcore.dll has no KX_CreatePropertyList");
  const HRESULT hr = create(nullptr, g_frame, 0, 0, width, height, &g_list);
  if (SUCCEEDED(hr) && g_list) {
    // The callback is set before any row is added, so the owner can hear the rows from the first
    // one on. Style 0 makes no call and leaves the list's own default.
    g_list->SetCallBack(&g_owner);
    if (style) g_list->SetStyle(style);
  }
  return hr;
}

// Operations get the list through here, so the first one makes a 300 by 400 list when "new" was
// not used. Some call it and drop the result, just to be sure that the windows exist.
IKX_PropertyList* List() {
  AnswerDialogs();
  if (!g_list && FAILED(NewList(300, 400, 0))) Fail(L"the property list cannot be made");
  return g_list;
}

// Looks in g_rows first and then asks the list, which also finds rows this host did not add. A row
// found that way is stored with the reference FindProperty() returned, and is released with the
// others.
IKX_Property* Row(const std::wstring& name) {
  auto found = g_rows.find(name);
  if (found != g_rows.end()) return found->second;
  IKX_Property* row = nullptr;
  Text key(name);
  if (FAILED(List()->FindProperty(key.object, &row)) || !row) Fail(L"there is no row " + name);
  g_rows[name] = row;
  return row;
}

// The row's value editor: its last window, or the edit inside an editable combo.
HWND Editor(IKX_Property* row) {
  // A row that does not offer IKX_PropertyControl gives a null window, which the callers test or
  // pass on.
  IKX_PropertyControl* control = nullptr;
  HWND window = nullptr;
  if (SUCCEEDED(row->QueryInterface(IID_IKX_PropertyControl, reinterpret_cast<void**>(&control))) && control) {
    control->GetLastWindow(&window);
    control->Release();
  }
  return window;
}

// Finds the window that takes typed text, starting from the row's editor. A combo box beside a
// button or inside a grid is followed by a second call to reach its edit. If no rule fits, the
// window comes back unchanged, so null in gives null out.
HWND TextField(HWND editor) {
  wchar_t kind[64] = {};
  GetClassNameW(editor, kind, 64);
  // A browse button follows its row's edit field.
  if (_wcsicmp(kind, L"button") == 0) {
    HWND before = GetWindow(editor, GW_HWNDPREV);
    wchar_t previous[64] = {};
    if (before) GetClassNameW(before, previous, 64);
    if (_wcsicmp(previous, L"edit") == 0) return before;
    if (_wcsicmp(previous, L"combobox") == 0) return TextField(before);
  }
  if (_wcsicmp(kind, L"combobox") == 0) {
    // A combo box without an edit child, as a drop-down list is, falls through and is itself the
    // field.
    if (HWND edit = FindWindowExW(editor, nullptr, L"edit", nullptr)) return edit;
  }
  // A grid's live cell editor.
  if (_wcsicmp(kind, L"CKX_GridProperty") == 0) {
    for (HWND child = GetWindow(editor, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      wchar_t cell[64] = {};
      GetClassNameW(child, cell, 64);
      if (_wcsicmp(cell, L"edit") == 0) return child;
      if (_wcsicmp(cell, L"combobox") == 0) return TextField(child);
    }
  }
  return editor;
}

// Goes down from g_frame through the list window to its tab strip, so after "test" it finds the
// strip in the tool's window. Null when either window is missing.
HWND Tabs() {
  HWND listWindow = FindWindowExW(g_frame, nullptr, L"KX_PropertyListClass170", nullptr);
  return listWindow ? FindWindowExW(listWindow, nullptr, WC_TABCONTROLW, nullptr) : nullptr;
}

// The shown page of the list.
HWND Page() {
  // The pages are children of the tab strip. IsWindowVisible() also asks about the parents, so a
  // hidden frame has no shown page.
  HWND tabs = Tabs();
  for (HWND child = tabs ? GetWindow(tabs, GW_CHILD) : nullptr; child; child = GetWindow(child, GW_HWNDNEXT))
    if (IsWindowVisible(child)) return child;
  return nullptr;
}

// A second add under the same name releases the earlier row and takes its place in g_rows. If the
// add fails, the earlier row stays. The result code is printed in both cases.
void Add(const std::wstring& name, const std::wstring& description, bool deferred) {
  Text key(name), text(description);
  IKX_Property* row = nullptr;
  const HRESULT hr = deferred ? List()->AddPropertyDeferred(key.object, text.object, &row)
                              : List()->AddProperty(key.object, text.object, &row);
  if (SUCCEEDED(hr) && row) {
    auto old = g_rows.find(name);
    if (old != g_rows.end()) old->second->Release();
    g_rows[name] = row;
  }
  HostLine(HexCode(static_cast<uint32_t>(hr)));
}

std::wstring Resource(UINT id) {
  const wchar_t* text = nullptr;
  // With a buffer size of 0, LoadStringW stores a pointer to the string inside the module's
  // resources and returns its length. That text need not end in a zero, so the copy goes by the
  // length. An id without a string gives an empty text.
  const int length = LoadStringW(g_module, id, reinterpret_cast<wchar_t*>(&text), 0);
  return length > 0 && text ? std::wstring(text, static_cast<size_t>(length)) : std::wstring();
}

// "%s" fields filled in order.
std::wstring Fill(const std::wstring& text, const std::vector<std::wstring>& fills) {
  std::wstring out;
  size_t used = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'%' && i + 1 < text.size() && text[i + 1] == L's') {
      // A field without a fill becomes empty and fills left over are ignored: "%s-%s" with the one
      // fill "a" gives "a-".
      out += used < fills.size() ? fills[used++] : L"";
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Adds a row for each resource string from `first` to `last` that reads as a description, named
// "r" and its id, such as r120. Refusals are gathered and printed after the totals, one line each.
void Catalogue(long first, long last) {
  int added = 0;
  std::vector<std::wstring> refused;
  for (long id = first; id <= last; ++id) {
    std::wstring text = Resource(static_cast<UINT>(id));
    // A string without "=" describes no row. This also passes over ids that have no string, since
    // Resource() gives an empty text for them.
    if (text.find(L'=') == std::wstring::npos) continue;
    const std::wstring name = L"r" + std::to_wstring(id);
    // The same three fills serve each string: for id 120 the fields become 120, 0 and Font in
    // order. A string with fewer fields leaves the rest unused.
    if (text.find(L"%s") != std::wstring::npos) text = Fill(text, {std::to_wstring(id), L"0", L"Font"});
    else if (_wcsicmp(text.c_str(), L"") != 0 && text.find(L"FontProperty=") != std::wstring::npos)
      text += L"\tFontSet=" + std::to_wstring(id);
    Text key(name), description(text);
    IKX_Property* row = nullptr;
    const HRESULT hr = List()->AddProperty(key.object, description.object, &row);
    if (SUCCEEDED(hr) && row) {
      g_rows[name] = row;
      ++added;
    } else {
      refused.push_back(L"refused " + std::to_wstring(id) + L" " + HexCode(static_cast<uint32_t>(hr)));
    }
  }
  HostLine(L"added " + std::to_wstring(added) + L" refused " + std::to_wstring(refused.size()));
  for (const std::wstring& line : refused) HostLine(line);
}

void Key(HWND target, const std::wstring& key) {
  struct Named {
    const wchar_t* name;
    WORD key;
    bool control;
    bool shift;
  };
  // Names are compared exactly, in lower case and with the modifiers in this order:
  // "shift+ctrl+tab" is unknown.
  static const Named kKeys[] = {
      {L"enter", VK_RETURN, false, false},
      {L"ctrl+enter", VK_RETURN, true, false},
      {L"tab", VK_TAB, false, false},
      {L"shift+tab", VK_TAB, false, true},
      {L"ctrl+tab", VK_TAB, true, false},
      {L"ctrl+shift+tab", VK_TAB, true, true},
      {L"f2", VK_F2, false, false},
      {L"f4", VK_F4, false, false},
      {L"up", VK_UP, false, false},
      {L"down", VK_DOWN, false, false},
      {L"escape", VK_ESCAPE, false, false},
      {L"home", VK_HOME, false, false},
      {L"end", VK_END, false, false},
      {L"delete", VK_DELETE, false, false},
      {L"ctrl+up", VK_UP, true, false},
      {L"ctrl+down", VK_DOWN, true, false},
      {L"shift+space", VK_SPACE, false, true},
  };
  const Named* named = nullptr;
  for (const Named& k : kKeys)
    if (key == k.name) named = &k;
  if (!named) Fail(L"unknown key " + key);
  // PressKey() reports whether the key reached the target. One that got lost ends in Fail(), so
  // that it is not taken for a key without effect.
  if (!kxsupport::PressKey(target, named->key, named->control, named->shift))
    Fail(L"the key " + key + L" never arrived");
}

// An argument as given.
std::wstring Take(const std::vector<std::wstring>& args, size_t& next, const wchar_t* what) {
  return TakeArgument(args, next, what);
}

// A description or value text, its escapes applied.
std::wstring TakeText(const std::vector<std::wstring>& args, size_t& next, const wchar_t* what) {
  return Escaped(TakeArgument(args, next, what));
}

long Number(const std::vector<std::wstring>& args, size_t& next, const wchar_t* what) {
  return TakeNumber(args, next, what);
}

// Prints a window onto a canvas of its own client size (controls clip in device
// coordinates), copies it to its place in the frame's client within its parents' clip,
// then its visible children, the bottom of the z-order first.
void PrintTree(HWND window, HDC dc, const RECT& clip) {
  // A hidden window ends the walk here, and its children are not visited.
  if (!IsWindowVisible(window)) return;
  RECT client{};
  GetClientRect(window, &client);
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  ScreenToClient(g_frame, &origin);
  // The window's place in the frame's client, cut by what its parents show. A window of 100 by 50
  // at 10,20 has the place 10,20,110,70; under a clip of 0,0,80,60 the visible part is
  // 10,20,80,60, and 70 by 40 pixels are copied back.
  RECT place{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom}, visible{};
  if (client.right > 0 && client.bottom > 0 && IntersectRect(&visible, &place, &clip)) {
    HDC own = CreateCompatibleDC(dc);
    HBITMAP canvas = CreateCompatibleBitmap(dc, client.right, client.bottom);
    HGDIOBJ old = SelectObject(own, canvas);
    // The canvas starts with what is already painted beneath the window, so a control that does
    // not fill its background shows its parent through.
    BitBlt(own, 0, 0, client.right, client.bottom, dc, origin.x, origin.y, SRCCOPY);
    SendMessageW(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(own), 0);
    SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(own), PRF_CLIENT | PRF_ERASEBKGND);
    BitBlt(dc, visible.left, visible.top, visible.right - visible.left, visible.bottom - visible.top, own,
           visible.left - origin.x, visible.top - origin.y, SRCCOPY);
    // The canvas has to leave the device context first, as a bitmap can't be deleted while it is
    // selected into one.
    SelectObject(own, old);
    DeleteObject(canvas);
    DeleteDC(own);
  }
  std::vector<HWND> children;
  // GetWindow() walks from the top of the z-order down. The handles are gathered first so that the
  // loop below can go backwards and paint the topmost child last.
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    children.push_back(child);
  // The children are clipped to this window's visible part. When that is empty, they are visited
  // but copy nothing.
  for (auto it = children.rbegin(); it != children.rend(); ++it) PrintTree(*it, dc, visible);
}

// The frame's client as a 24-bit BMP file.
bool Paint(const std::wstring& path) {
  RECT client{};
  GetClientRect(g_frame, &client);
  Canvas canvas(client.right, client.bottom);
  // The frame itself is not printed, only its children, so the client gets the button face colour
  // as its ground.
  FillRect(canvas.dc(), &client, GetSysColorBrush(COLOR_BTNFACE));
  for (HWND child = GetWindow(g_frame, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    PrintTree(child, canvas.dc(), client);
  return canvas.Save(path);
}

bool Optional(const std::vector<std::wstring>& args, size_t next) { return HasArgument(args, next); }

}  // namespace

// Dispatches messages until the queue stays quiet, for windows that paint or post with a delay.
// Rounds 0 to 4 sleep even when idle, so it takes at least 5 x 20 = 100 ms. It gives up after 40
// rounds, so a window that keeps posting can't hold it forever.
void Settle() {
  for (int round = 0; round < 40; ++round) {
    MSG message;
    bool any = false;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      any = true;
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    if (!any && round > 4) return;
    Sleep(20);
  }
}

// `box` is in screen coordinates. The copy takes whatever the screen shows there, including other
// windows on top, so callers raise and settle theirs first where that matters. An empty box
// returns false and writes no file.
bool SaveScreen(const RECT& box, const std::wstring& path) {
  const int width = box.right - box.left, height = box.bottom - box.top;
  if (width <= 0 || height <= 0) return false;
  Canvas canvas(width, height);
  HDC screen = GetDC(nullptr);
  const bool copied = BitBlt(canvas.dc(), 0, 0, width, height, screen, box.left, box.top, SRCCOPY) != FALSE;
  ReleaseDC(nullptr, screen);
  return copied && canvas.Save(path);
}

// The host's solution service and object picker in one object: the target and the open
// solution it tells, and the name the picker answers ("-" for none of each).
class Solution final : public ISySolutionService, public ISyObjectPicker {
 public:
  Solution(std::wstring target, std::wstring open, std::wstring picked)
      : target_(std::move(target)), open_(std::move(open)), picked_(std::move(picked)) {}
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    // Both bases derive from IUnknown, so the cast picks one of them. IUnknown has to give the
    // same pointer each time, since COM compares objects by it.
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_ISySolutionService))
      *object = static_cast<ISySolutionService*>(this);
    else if (IsEqualIID(iid, IID_ISyObjectPicker)) *object = static_cast<ISyObjectPicker*>(this);
    else {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }
  // The target is the solution object itself, told by its name.
  STDMETHODIMP GetCurrentTarget(IUnknown** target) override {
    if (!target) return E_POINTER;
    *target = nullptr;
    // No target is not an error: "-" answers S_OK with a null pointer.
    if (target_ == L"-") return S_OK;
    *target = static_cast<ISySolutionService*>(this);
    // The pointer handed out carries its own reference, which the caller gives back.
    AddRef();
    return S_OK;
  }
  // "-" answers S_OK with a null string. Otherwise the caller owns the new string and frees it.
  STDMETHODIMP GetOpenSolution(BSTR* solution) override {
    if (!solution) return E_POINTER;
    *solution = open_ == L"-" ? nullptr : SysAllocString(open_.c_str());
    return S_OK;
  }
  // Prints what the picker was asked, with the target shown by this object's own target name or
  // "-" for a null one. With "-" as the picked name it still returns S_OK and a library, and only
  // the null name tells that nothing was picked.
  STDMETHODIMP PickObject(BSTR type, IUnknown* target, long, long, BSTR* library, BSTR* name) override {
    if (!library || !name) return E_POINTER;
    HostLine(L"pick-object " + std::wstring(type ? type : L"") + L" " + (target ? target_ : L"-"));
    *library = SysAllocString(L"solution.kxl");
    *name = picked_ == L"-" ? nullptr : SysAllocString(picked_.c_str());
    return S_OK;
  }

 private:
  // Starts at 1 for the creator. The "solution" operation drops that reference after registering
  // both services.
  LONG references_ = 1;
  std::wstring target_, open_, picked_;
};

// Points the operations at a list that lives in a view. The owner window is only borrowed, and no
// callback is set on the list, so this host's Owner is not attached to it here.
void PropsUseList(IKX_PropertyList* list, HWND owner) {
  for (auto& entry : g_rows) entry.second->Release();
  g_rows.clear();
  // The new list gains its reference before the old one loses its own, so passing the current list
  // again can't bring its count to zero in between.
  if (list) list->AddRef();
  if (g_list) g_list->Release();
  if (g_frame && !g_borrowed) DestroyWindow(g_frame);
  g_list = list;
  g_frame = owner;
  g_borrowed = true;
}

// Called at the end, and by NewList() before each new list. Rows go first, then the list, then the
// frame that holds its windows. It can run twice, since the pointers are null and the maps empty
// after the first time.
void PropsShutdown() {
  // Only a caller that asks for it (by the environment) reads the note.
  if (g_foregroundLost && GetEnvironmentVariableW(L"KXDEVHOST_NOTE_FOREGROUND", nullptr, 0) > 0)
    HostLine(L"foreground lost");
  g_foregroundLost = false;
  g_commandAnswers.clear();
  for (auto& entry : g_rows) entry.second->Release();
  g_rows.clear();
  if (g_list) g_list->Release();
  g_list = nullptr;
  if (g_frame && !g_borrowed) DestroyWindow(g_frame);
  g_frame = nullptr;
  g_borrowed = false;
  // Set only after "test", when g_frame was the tool's window. The frame that the tool's window
  // replaced is then destroyed here.
  if (g_testOwner) DestroyWindow(g_testOwner);
  g_testOwner = nullptr;
}

// Takes one operation with its arguments from `args`, leaves `next` after them and prints the
// answer. Most operations print one line with a result code or an empty line. Lines from the
// owner's callback can come before it, because the list calls back while the operation runs.
void PropsOperation(HMODULE devcore, const std::vector<std::wstring>& args, size_t& next) {
  // Set before the operation is chosen: NewList(), Resource(), "test" and the owner's callback all
  // use this module.
  g_module = devcore;
  const std::wstring op = Take(args, next, L"OPERATION");
  auto hex = [](HRESULT hr) { HostLine(HexCode(static_cast<uint32_t>(hr))); };
  if (op == L"new") {
    long width = 300, height = 400, style = 0;
    // W and H are given together or not at all, and STYLE only after both.
    if (Optional(args, next)) {
      width = Number(args, next, L"W");
      height = Number(args, next, L"H");
      if (Optional(args, next)) style = Number(args, next, L"STYLE");
    }
    hex(NewList(static_cast<int>(width), static_cast<int>(height), static_cast<uint16_t>(style)));
  } else if (op == L"add" || op == L"add-deferred") {
    // Declarators are evaluated from left to right, so NAME is taken before DESC.
    const std::wstring name = Take(args, next, L"NAME"), description = TakeText(args, next, L"DESC");
    Add(name, description, op == L"add-deferred");
  } else if (op == L"add-res") {
    const std::wstring name = Take(args, next, L"NAME");
    const long id = Number(args, next, L"ID");
    std::vector<std::wstring> fills;
    while (Optional(args, next)) fills.push_back(TakeText(args, next, L"FILL"));
    Add(name, Fill(Resource(static_cast<UINT>(id)), fills), false);
  } else if (op == L"add-catalogue") {
    const long first = Number(args, next, L"A"), last = Number(args, next, L"B");
    Catalogue(first, last);
  } else if (op == L"groups") {
    Text text(Take(args, next, L"GROUPS"));
    hex(List()->SetGroups(text.object));
  } else if (op == L"defer") {
    hex(List()->DeferWindowCreation());
  } else if (op == L"pending") {
    hex(List()->CreatePendingWindows());
  } else if (op == L"remove") {
    hex(List()->RemoveProperty(Row(Take(args, next, L"NAME")), 1));
  } else if (op == L"clear") {
    hex(List()->Clear());
  } else if (op == L"style") {
    hex(List()->SetStyle(static_cast<uint16_t>(Number(args, next, L"F"))));
  } else if (op == L"get-style") {
    uint16_t flags = 0;
    List()->GetStyle(&flags);
    wchar_t text[16];
    swprintf(text, 16, L"0x%04x", flags);
    HostLine(text);
  } else if (op == L"select") {
    Text name(Take(args, next, L"G"));
    hex(List()->SelectGroup(name.object));
  } else if (op == L"group") {
    IKcString* name = nullptr;
    const HRESULT hr = List()->GetCurrentGroup(&name);
    // Only S_OK prints a name. Another success code, like a failure, prints as its code.
    HostLine(hr == S_OK ? Of(name) : HexCode(static_cast<uint32_t>(hr)));
    if (name) name->Release();
  } else if (op == L"show-group") {
    Text name(Take(args, next, L"G"));
    hex(List()->ShowGroup(name.object, static_cast<int>(Number(args, next, L"0|1"))));
  } else if (op == L"hide-empty") {
    hex(List()->HideEmptyGroups());
  } else if (op == L"command-answer") {
    // Queues one answer for a later command 1. The text is kept as given, without escapes, and
    // OnPropertyCommand() takes the answers in the order they were queued.
    g_commandAnswers.push_back(Take(args, next, L"TEXT|-"));
    HostLine(L"");
  } else if (op == L"add-item") {
    IKX_Property* row = Row(Take(args, next, L"NAME"));
    Text text(TakeText(args, next, L"TEXT"));
    const int select = Optional(args, next) ? static_cast<int>(Number(args, next, L"1")) : 0;
    IKX_ListProperty* items = nullptr;
    // A row that is not a list fails here, and the code of the failed query is what gets printed.
    HRESULT hr = row->QueryInterface(IID_IKX_ListProperty, reinterpret_cast<void**>(&items));
    if (SUCCEEDED(hr) && items) {
      hr = items->AddItem(text.object, select);
      items->Release();
    }
    hex(hr);
  } else if (op == L"solution") {
    // The host's solution service and object picker, registered in its service provider.
    const std::wstring target = Take(args, next, L"TARGET|-"), open = Take(args, next, L"OPEN|-");
    auto* solution = new Solution(target, open, Take(args, next, L"PICKED|-"));
    ISyServiceProvider* host = SyGetWorkspace();
    if (!host) Fail(L"the host has no service provider");
    // One object serves both interfaces, so it is registered twice, each time through the base
    // that belongs to the id.
    host->RegisterService(IID_ISySolutionService, static_cast<ISySolutionService*>(solution));
    host->RegisterService(IID_ISyObjectPicker, static_cast<ISyObjectPicker*>(solution));
    host->Release();
    solution->Release();
    HostLine(L"");
  } else if (op == L"refuse") {
    g_refuse = static_cast<int>(Number(args, next, L"N"));
    HostLine(L"");
  } else if (op == L"get") {
    HRESULT hr = S_OK;
    const std::wstring value = ValueOf(Row(Take(args, next, L"NAME")), &hr);
    HostLine(FAILED(hr) ? L"error " + HexCode(static_cast<uint32_t>(hr)) : Shown(value));
  } else if (op == L"set") {
    IKX_Property* row = Row(Take(args, next, L"NAME"));
    Text value(TakeText(args, next, L"V"));
    hex(row->SetValueAsString(value.object));
  } else if (op == L"long") {
    long value = 0;
    const HRESULT hr = Row(Take(args, next, L"NAME"))->GetValueAsLong(&value);
    HostLine(HexCode(static_cast<uint32_t>(hr)) + L" " + std::to_wstring(value));
  } else if (op == L"bool") {
    int value = 0;
    const HRESULT hr = Row(Take(args, next, L"NAME"))->GetValueAsBool(&value);
    HostLine(HexCode(static_cast<uint32_t>(hr)) + L" " + std::to_wstring(value));
  } else if (op == L"visible" || op == L"enable") {
    IKX_Property* row = Row(Take(args, next, L"NAME"));
    const int flag = static_cast<int>(Number(args, next, L"0|1"));
    hex(op == L"visible" ? row->SetVisible(flag) : row->SetEnabled(flag));
  } else if (op == L"state") {
    IKX_Property* row = Row(Take(args, next, L"NAME"));
    int shown = 0, enabled = 0;
    row->GetVisible(&shown);
    row->GetEnabled(&enabled);
    HostLine(std::wstring(shown ? L"shown" : L"hidden") + (enabled ? L" enabled" : L" disabled"));
  } else if (op == L"type") {
    IKX_Property* row = Row(Take(args, next, L"NAME"));
    const std::wstring text = Take(args, next, L"TEXT");
    HWND field = TextField(Editor(row));
    if (!field) Fail(L"the row has no window");
    wchar_t kind[64] = {};
    GetClassNameW(field, kind, 64);
    if (_wcsicmp(kind, DATETIMEPICK_CLASSW) == 0) {
      // A picker takes "yyyy-mm-dd hh:mm:ss" as the user's choice and notifies as it does.
      NMDATETIMECHANGE change{};
      // Parts missing from the end of TEXT stay 0: "2024-03-05" sets the date with the time
      // 00:00:00.
      swscanf(text.c_str(), L"%hu-%hu-%hu %hu:%hu:%hu", &change.st.wYear, &change.st.wMonth, &change.st.wDay,
              &change.st.wHour, &change.st.wMinute, &change.st.wSecond);
      change.dwFlags = GDT_VALID;
      change.nmhdr = {field, static_cast<UINT_PTR>(GetDlgCtrlID(field)), static_cast<UINT>(DTN_DATETIMECHANGE)};
      // Setting the time by message sends no notice to the parent, so the line after it sends the
      // one a user's choice would cause.
      SendMessageW(field, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&change.st));
      SendMessageW(GetParent(field), WM_NOTIFY, change.nmhdr.idFrom, reinterpret_cast<LPARAM>(&change));
      HostLine(L"");
      // This branch returns early, so it empties the queue itself, as the end of the function does
      // for the others.
      kxsupport::PumpMessages();
      return;
    }
    SetFocus(field);
    // Selects the whole text so that the first character typed replaces it. An empty TEXT sends no
    // character and leaves the old text in place, selected.
    SendMessageW(field, EM_SETSEL, 0, -1);
    for (wchar_t c : text) SendMessageW(field, WM_CHAR, c, 1);
    HostLine(L"");
  } else if (op == L"key") {
    IKX_Property* row = Row(Take(args, next, L"NAME"));
    HWND field = TextField(Editor(row));
    if (!field) Fail(L"the row has no window");
    Key(field, Take(args, next, L"KEY"));
    HostLine(L"");
  } else if (op == L"leave") {
    IKX_Property* row = Row(Take(args, next, L"NAME"));
    HWND field = TextField(Editor(row));
    // The field gets the focus first, so that it has one to lose when the frame takes it in the
    // next step.
    if (field) SetFocus(field);
    SetFocus(g_frame);
    HostLine(L"");
  } else if (op == L"browse") {
    IKX_Property* row = Row(Take(args, next, L"NAME"));
    HWND button = Editor(row);
    // A grid's button is its live cell editor's.
    wchar_t kind[64] = {};
    GetClassNameW(button, kind, 64);
    // In a grid only a direct child button counts, so the cell that owns the button has to be in
    // edit mode.
    if (_wcsicmp(kind, L"CKX_GridProperty") == 0) button = FindWindowExW(button, nullptr, L"button", nullptr);
    if (!button) Fail(L"the row has no button");
    // The click is sent to the parent as the notice a button would send; the button itself gets no
    // message and its look does not change.
    SendMessageW(GetParent(button), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                 reinterpret_cast<LPARAM>(button));
    HostLine(L"");
  } else if (op == L"click") {
    HWND button = Editor(Row(Take(args, next, L"NAME")));
    // Unlike "browse", this goes through the button itself, which sends its own notice. An
    // automatic check box also changes its mark this way.
    SendMessageW(button, BM_CLICK, 0, 0);
    HostLine(L"");
  } else if (op == L"pick") {
    HWND box = Editor(Row(Take(args, next, L"NAME")));
    const long index = Number(args, next, L"I");
    wchar_t kind[64] = {};
    GetClassNameW(box, kind, 64);
    // A picture row's list sits before its browse button.
    if (_wcsicmp(kind, L"button") == 0 && GetWindow(box, GW_HWNDPREV)) {
      box = GetWindow(box, GW_HWNDPREV);
      GetClassNameW(box, kind, 64);
    }
    const bool list = _wcsicmp(kind, L"listbox") == 0;
    // Setting the selection by message does not notify the parent, so the change notice follows by
    // hand, with the code that fits the control. Index -1 clears the selection.
    SendMessageW(box, list ? LB_SETCURSEL : CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageW(GetParent(box), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(box), list ? LBN_SELCHANGE : CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(box));
    HostLine(L"");
  } else if (op == L"tick") {
    HWND box = Editor(Row(Take(args, next, L"NAME")));
    const long index = Number(args, next, L"I"), mark = Number(args, next, L"0|1");
    SendMessageW(box, 0x1400, static_cast<WPARAM>(index), mark);
    // The notice the check list sends when the user changes a mark.
    NMHDR header{box, static_cast<UINT_PTR>(GetDlgCtrlID(box)), static_cast<UINT>(-1100)};
    SendMessageW(GetParent(box), WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
    HostLine(L"");
  } else if (op == L"wheel") {
    const long delta = Number(args, next, L"DELTA");
    const long keys = Optional(args, next) ? Number(args, next, L"KEYS") : 0;
    HWND page = Page();
    // The casts keep the sign of DELTA in the high word: -120 becomes 0xFF88, which the page reads
    // back as -120. Without a shown page nothing is sent and the position prints as 0.
    if (page) SendMessageW(page, WM_MOUSEWHEEL, MAKEWPARAM(keys, static_cast<WORD>(static_cast<int16_t>(delta))), 0);
    SCROLLINFO info{sizeof(info), SIF_POS};
    if (page) GetScrollInfo(page, SB_VERT, &info);
    HostLine(L"scroll " + std::to_wstring(info.nPos));
  } else if (op == L"names") {
    IKX_PropertyEnum* rows = nullptr;
    std::vector<std::wstring> names;
    if (SUCCEEDED(List()->EnumProperties(&rows)) && rows) {
      IKX_Property* row = nullptr;
      while (rows->Next(1, &row, nullptr) == S_OK && row) {
        names.push_back(NameOf(row));
        row->Release();
      }
      rows->Release();
    }
    // Sorted, so that the output does not depend on the order in which the list enumerates its
    // rows.
    std::sort(names.begin(), names.end());
    std::wstring line;
    for (size_t i = 0; i < names.size(); ++i) line += (i ? L"|" : L"") + names[i];
    HostLine(line);
  } else if (op == L"tabs") {
    List();
    HWND tabs = Tabs();
    const int count = TabCtrl_GetItemCount(tabs);
    std::wstring line = L"tabs " + std::to_wstring(count) + L" " + std::to_wstring(TabCtrl_GetCurSel(tabs)) + L" ";
    for (int i = 0; i < count; ++i) {
      wchar_t text[260] = {};
      TCITEMW item{};
      item.mask = TCIF_TEXT;
      item.pszText = text;
      item.cchTextMax = 260;
      TabCtrl_GetItem(tabs, i, &item);
      line += (i ? L"|" : L"") + std::wstring(text);
    }
    HostLine(line);
  } else if (op == L"windows") {
    List();
    HWND page = Page();
    // Lists the direct children of the shown page from the top of the z-order down; windows inside
    // them, such as the edit of a combo box, are not listed.
    for (HWND child = page ? GetWindow(page, GW_CHILD) : nullptr; child; child = GetWindow(child, GW_HWNDNEXT)) {
      wchar_t kind[64] = {}, text[512] = {};
      GetClassNameW(child, kind, 64);
      GetWindowTextW(child, text, 512);
      RECT box{};
      GetWindowRect(child, &box);
      // Two points map the rectangle as a whole from screen to frame coordinates, so the printed
      // places do not depend on where the frame stands.
      MapWindowPoints(nullptr, g_frame, reinterpret_cast<POINT*>(&box), 2);
      wchar_t head[160];
      swprintf(head, 160, L"win %ls %ld %ld %ld %ld ", kind, box.left, box.top, box.right - box.left,
               box.bottom - box.top);
      HostLine(head + std::wstring(IsWindowVisible(child) ? L"shown" : L"hidden") +
               (IsWindowEnabled(child) ? L" enabled " : L" disabled ") + Shown(text));
    }
  } else if (op == L"expression") {
    // Presses the row's expression button, the button after its value editor.
    HWND editor = Editor(Row(Take(args, next, L"NAME")));
    // The next window in z-order is taken as the button, and its class is checked before it is
    // pressed.
    HWND button = editor ? GetWindow(editor, GW_HWNDNEXT) : nullptr;
    wchar_t kind[64] = {};
    if (button) GetClassNameW(button, kind, 64);
    if (_wcsicmp(kind, L"button") != 0) Fail(L"the row has no expression button");
    SendMessageW(GetParent(button), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                 reinterpret_cast<LPARAM>(button));
    HostLine(L"");
  } else if (op == L"kind") {
    // The window class of the row's editor.
    wchar_t kind[64] = {};
    if (HWND editor = Editor(Row(Take(args, next, L"NAME")))) GetClassNameW(editor, kind, 64);
    HostLine(kind[0] ? kind : L"none");
  } else if (op == L"size") {
    IKX_Property* row = Row(Take(args, next, L"NAME"));
    RECT box{};
    GetWindowRect(Editor(row), &box);
    HostLine(std::to_wstring(box.right - box.left) + L" " + std::to_wstring(box.bottom - box.top));
  } else if (op == L"metrics") {
    List();
    HWND tabs = Tabs();
    auto font = reinterpret_cast<HFONT>(SendMessageW(tabs, WM_GETFONT, 0, 0));
    HDC dc = GetDC(tabs);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(tabs, dc);
    HostLine(L"font " + std::to_wstring(metrics.tmHeight) + L" " + std::to_wstring(metrics.tmInternalLeading) + L" " +
             std::to_wstring(metrics.tmAveCharWidth));
  } else if (op == L"test") {
    // The test tool's window takes the frame's place for the reading operations.
    List();
    using TestFn = HRESULT (*)(HWND);
    auto test = reinterpret_cast<TestFn>(reinterpret_cast<void*>(GetProcAddress(g_module, "TestPropertyList")));
    if (!test) Fail(L"kxdevcore.dll has no TestPropertyList");
    const HRESULT hr = test(g_frame);
    // Codes from 0 up print as plain numbers and failures as hex codes.
    HostLine(hr < 0 ? HexCode(static_cast<uint32_t>(hr)) : std::to_wstring(hr));
    kxsupport::PumpMessages();
    if (HWND tool = FindWindowW(L"TestPropertyList", L"TestPropertyList")) {
      // Kept from the first "test" only. On a second one g_frame is already the tool's window, and
      // storing that would lose the frame to be destroyed.
      if (!g_testOwner) g_testOwner = g_frame;
      g_frame = tool;
    }
  } else if (op == L"paint") {
    // A path stands as given: its backslashes ("C:\\users\\root\\Temp") are no escapes.
    List();
    HostLine(Paint(WinePathOf(TakeArgument(args, next, L"PATH"))) ? L"" : L"error");
  } else if (op == L"tab") {
    // The user's choice of tab I: the strip's selection and the notice it sends its parent.
    List();
    HWND tabs = Tabs();
    const long index = Number(args, next, L"I");
    if (!tabs) Fail(L"the list has no tab strip");
    // Like the other selection messages, this sends no notice by itself. Without the TCN_SELCHANGE
    // below, the list would not hear that it has to change pages.
    TabCtrl_SetCurSel(tabs, static_cast<int>(index));
    NMHDR header{tabs, static_cast<UINT_PTR>(GetDlgCtrlID(tabs)), static_cast<UINT>(TCN_SELCHANGE)};
    SendMessageW(GetParent(tabs), WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
    HostLine(L"");
  } else if (op == L"screen") {
    // The frame's client as the screen shows it, after its windows have painted.
    List();
    const std::wstring path = WinePathOf(TakeArgument(args, next, L"PATH"));
    // The picture is taken from the screen, so a window above the frame would be in it. Raising
    // without activation leaves the focus, and with it a value being edited, alone.
    SetWindowPos(g_frame, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
    RedrawWindow(g_frame, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Settle();
    RECT client{};
    GetClientRect(g_frame, &client);
    MapWindowPoints(g_frame, nullptr, reinterpret_cast<POINT*>(&client), 2);
    HostLine(SaveScreen(client, path) ? L"" : L"error");
  } else {
    Fail(L"unknown --props operation " + op);
  }
  // Handles what the operation posted before the next one starts, so notices that come late are
  // printed here, after the operation's own line.
  kxsupport::PumpMessages();
}

}  // namespace kxdevhost
