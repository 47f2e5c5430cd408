// Windows of the docking service through kxdevcore's exports: a floating window's caption
// follows its view's title and a tab group's window text the title of its tab, at most
// 3999 characters of either; a floating window's close button asks the view; a press on
// a tab becomes a docking drag only once the pointer has moved far enough.
// kx_add_test: FOCUS
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "kxcommon/kc_site.h"
#include "kxdevcore/kxdevcore.h"
#include "kxdevcore/kxdevcore_views.h"
#include "kxsupport/messages.h"

namespace {

const wchar_t kViewClass[] = L"KxdvCaptionTestView";

std::wstring Text(IKcString* text) {
  const wchar_t* chars = nullptr;
  if (!text || FAILED(text->GetText(&chars)) || !chars) return L"";
  return chars;
}

struct StringHandle {
  explicit StringHandle(const std::wstring& text) { KcStringCreate(text.c_str(), &object); }
  ~StringHandle() {
    if (object) object->Release();
  }
  IKcString* object = nullptr;
};

std::wstring WindowText(HWND window) {
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

// A view: a plain child window that leaves its node when destroyed; `refuse` makes it
// refuse to close.
class View final : public IVS_ViewWindow {
 public:
  View(IVS_View* node, HWND parent, std::wstring id) : node_(node), id_(std::move(id)) {
    window_ = CreateWindowExW(0, kViewClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, parent, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
  }
  IVS_View* node() const { return node_; }
  HWND window() const { return window_; }
  bool refuse = false;

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IVS_ViewWindow)) {
      *object = static_cast<IVS_ViewWindow*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++references_; }
  STDMETHODIMP_(ULONG) Release() override {
    const ULONG left = --references_;
    if (!left) delete this;
    return left;
  }
  STDMETHODIMP GetCapabilities(uint32_t* flags) override {
    *flags = 3;
    return S_OK;
  }
  STDMETHODIMP QueryClose() override { return refuse ? E_FAIL : S_OK; }
  STDMETHODIMP Destroy() override {
    if (!window_) return S_OK;
    DestroyWindow(window_);
    window_ = nullptr;
    AddRef();
    node_->Remove();
    Release();
    return S_OK;
  }
  STDMETHODIMP OnShow() override { return S_OK; }
  STDMETHODIMP Move(const RECT* rect) override {
    MoveWindow(window_, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, TRUE);
    return S_OK;
  }
  STDMETHODIMP GetRect(RECT* rect) override {
    GetWindowRect(window_, rect);
    MapWindowPoints(nullptr, GetParent(window_), reinterpret_cast<POINT*>(rect), 2);
    return S_OK;
  }
  STDMETHODIMP SetParent(HWND parent) override {
    ::SetParent(window_, parent);
    return S_OK;
  }
  STDMETHODIMP SetFocus() override { return S_OK; }
  STDMETHODIMP BringToTop() override { return S_OK; }
  STDMETHODIMP GetViewId(IKcString** id) override { return KcStringCreate(id_.c_str(), id); }
  STDMETHODIMP GetState(IKcString** state) override { return KcStringCreate(L"", state); }
  STDMETHODIMP SetState(IKcString*) override { return S_OK; }

 private:
  ~View() = default;
  ULONG references_ = 1;
  IVS_View* node_;  // holds this view
  std::wstring id_;
  HWND window_ = nullptr;
};

// Makes a view for any id and keeps it by id (one reference of its own).
class Factory final : public IVS_ViewFactory {
 public:
  ~Factory() {
    for (auto& made : views) made.second->Release();
  }
  STDMETHODIMP QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP CreateView(IVS_View* node, HWND parent, IKcString* id, IVS_ViewWindow** out) override {
    auto* view = new View(node, parent, Text(id));
    view->AddRef();
    views[Text(id)] = view;
    *out = view;
    return S_OK;
  }
  std::map<std::wstring, View*> views;
};

class DockingWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSW viewClass{};
    viewClass.lpfnWndProc = DefWindowProcW;
    viewClass.hInstance = GetModuleHandleW(nullptr);
    viewClass.lpszClassName = kViewClass;
    RegisterClassW(&viewClass);
    frame_ = CreateWindowExW(0, L"STATIC", L"frame", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 800, 600, nullptr,
                             nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(frame_);
    ASSERT_EQ(KcServiceSiteCreate(&site_), S_OK);
    ASSERT_EQ(KX_CreatePublisher(&publisher_), S_OK);
    site_->RegisterService(IID_IKX_Publisher, publisher_);
    ASSERT_EQ(KX_CreateViewService(site_, frame_, &service_), S_OK);
    service_->SetViewFactory(&factory_);
  }
  void TearDown() override {
    if (service_) {
      StringHandle empty(L"{}");
      service_->LoadLayout(empty.object);
      service_->SetViewFactory(nullptr);
      service_->Release();
    }
    if (publisher_) publisher_->Release();
    if (site_) site_->Release();
    if (frame_) DestroyWindow(frame_);
    kxsupport::PumpMessages();
  }
  HRESULT Load(const std::wstring& layout) {
    StringHandle text(layout);
    const HRESULT status = service_->LoadLayout(text.object);
    kxsupport::PumpMessages();
    return status;
  }
  std::wstring Saved() {
    IKcString* layout = nullptr;
    if (FAILED(service_->SaveLayout(&layout))) return L"error";
    const std::wstring text = Text(layout);
    layout->Release();
    return text;
  }
  View* ViewOf(const std::wstring& id) {
    auto found = factory_.views.find(id);
    return found == factory_.views.end() ? nullptr : found->second;
  }
  // The window that holds a view's window (its container's).
  HWND Holder(const std::wstring& id) {
    View* view = ViewOf(id);
    HWND holder = view ? GetParent(view->window()) : nullptr;
    return holder == frame_ ? nullptr : holder;
  }
  HRESULT SetTitle(const std::wstring& id, const std::wstring& title) {
    StringHandle text(title);
    return ViewOf(id)->node()->SetTitle(text.object);
  }

  HWND frame_ = nullptr;
  IKcServiceSite* site_ = nullptr;
  IKX_Publisher* publisher_ = nullptr;
  IVS_ViewService* service_ = nullptr;
  Factory factory_;
};

}  // namespace

// The floating window's caption is its view's title, cut to 3999 characters as a tab
// group's text is; the close button asks the view, and one that refuses keeps its window.
TEST_F(DockingWindows, FloatingWindowCaption) {
  ASSERT_EQ(Load(L"KXF{0 AAAA{0 }}40 50 340 450 "), S_OK);
  View* view = ViewOf(L"AAAA");
  HWND floating = Holder(L"AAAA");
  ASSERT_TRUE(view && floating);
  EXPECT_EQ(GetWindowLongW(floating, GWL_STYLE) & WS_CAPTION, WS_CAPTION);
  EXPECT_EQ(SetTitle(L"AAAA", L"Objects"), S_OK);
  EXPECT_EQ(WindowText(floating), L"Objects");
  EXPECT_EQ(SetTitle(L"AAAA", L""), S_OK);
  EXPECT_EQ(WindowText(floating), L"");
  EXPECT_EQ(SetTitle(L"AAAA", std::wstring(5000, L't')), S_OK);
  EXPECT_EQ(WindowText(floating), std::wstring(3999, L't'));

  view->refuse = true;
  SendMessageW(floating, WM_SYSCOMMAND, SC_CLOSE, 0);
  kxsupport::PumpMessages();
  EXPECT_TRUE(IsWindow(floating));
  EXPECT_EQ(Saved(), L"KXF{0 AAAA{0 }}40 50 340 450 ");
  view->refuse = false;
  SendMessageW(floating, WM_SYSCOMMAND, SC_CLOSE, 0);
  kxsupport::PumpMessages();
  EXPECT_FALSE(IsWindow(floating));
  EXPECT_EQ(Saved(), L"");
}

// A tab's title reaches its group's window as that window's text, cut to 3999
// characters.
TEST_F(DockingWindows, TabGroupText) {
  ASSERT_EQ(Load(L"KXTR{0 KXTB{0 AAAA{0 }BBBB{0 }1 }100 }"), S_OK);
  HWND group = Holder(L"BBBB");
  ASSERT_TRUE(group);
  EXPECT_EQ(SetTitle(L"BBBB", L"Data"), S_OK);
  EXPECT_EQ(WindowText(group), L"Data");
  EXPECT_EQ(SetTitle(L"BBBB", std::wstring(5000, L't')), S_OK);
  EXPECT_EQ(WindowText(group), std::wstring(3999, L't'));
}

// A press on a tab selects it and holds the pointer; 4 pixels across start nothing, 5
// down start the docking drag of the tab's view (the root container takes the pointer),
// which a cancelled mode ends with the arrangement unchanged.
TEST_F(DockingWindows, TabPressStartsADragAtFivePixels) {
  const std::wstring layout = L"KXTR{0 KXTB{0 AAAA{0 }BBBB{0 }1 }100 }";
  ASSERT_EQ(Load(layout), S_OK);
  HWND group = Holder(L"BBBB");
  HWND root = group ? GetParent(group) : nullptr;
  ASSERT_TRUE(group && root && root != frame_);
  ASSERT_EQ(SetTitle(L"AAAA", L"Alpha"), S_OK);
  ASSERT_EQ(SetTitle(L"BBBB", L"Beta"), S_OK);
  RECT client;
  GetClientRect(group, &client);
  const int x = 14, y = client.bottom - 8;  // on the first tab
  SendMessageW(group, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  EXPECT_EQ(GetCapture(), group);
  EXPECT_EQ(Saved(), L"KXTR{0 KXTB{0 AAAA{0 }BBBB{0 }0 }100 }");
  SendMessageW(group, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x + 4, y));
  SendMessageW(group, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x - 4, y));
  EXPECT_EQ(GetCapture(), group);
  SendMessageW(group, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y + 5));
  EXPECT_EQ(GetCapture(), root);
  SendMessageW(root, WM_CANCELMODE, 0, 0);
  ReleaseCapture();
  kxsupport::PumpMessages();
  EXPECT_EQ(Saved(), L"KXTR{0 KXTB{0 AAAA{0 }BBBB{0 }0 }100 }");
}
