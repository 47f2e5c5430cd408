// The docking view service against the plain work underneath it: SaveLayout of 200
// nodes (a tiled container of 199 views) against appending the same text with a plain
// writer, and LoadLayout of that text (the views made by a factory as child windows)
// against making and destroying 200 plain child windows.
#include <windows.h>

#include <benchmark/benchmark.h>

#include <string>

#include "bench_ratio.h"
#include "kxdevcore/kxdevcore_views.h"
#include "kxsystem.h"

namespace {

// Times two pairs of benchmarks around one view service that is kept for the whole process.
// Service() is built on first use over the Frame() window and makes its views through g_factory,
// whose View objects wrap plain STATIC children. Load() feeds it the text of Layout(): SaveLayout
// needs that load before its timed loop, while LoadLayout repeats it inside. The plain sides do
// comparable work without the service, and main registers the four to take turns.
constexpr int kViews = 199;

// Made once, on the first call, with KxsHostCreate run before the window exists. The popup is
// created without WS_VISIBLE, so the children made under it do not appear on screen.
HWND Frame() {
  static HWND frame = [] {
    KxsHostCreate(0);
    return CreateWindowExW(0, L"STATIC", L"bench", WS_POPUP | WS_CLIPCHILDREN, 0, 0, 1000, 800, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
  }();
  return frame;
}

// A view: a plain child window, its frame told when it goes.
class View final : public IVS_ViewWindow {
 public:
  View(IVS_View* frame, HWND parent, std::wstring id) : frame_(frame), id_(std::move(id)) {
    window_ = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, parent, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
  }
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    *object = IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IVS_ViewWindow) ? this : nullptr;
    if (!*object) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(++references_); }
  STDMETHODIMP_(ULONG) Release() override {
    const long left = --references_;
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }
  STDMETHODIMP GetCapabilities(uint32_t* flags) override {
    *flags = 3;
    return S_OK;
  }
  STDMETHODIMP QueryClose() override { return S_OK; }
  // The frame pointer is copied first and no member is read after Remove, since that call may drop
  // the last reference and delete this view.
  STDMETHODIMP Destroy() override {
    IVS_View* frame = frame_;
    DestroyWindow(window_);
    frame->Remove();
    return S_OK;
  }
  STDMETHODIMP OnShow() override { return S_OK; }
  STDMETHODIMP Move(const RECT* r) override {
    MoveWindow(window_, r->left, r->top, r->right - r->left, r->bottom - r->top, FALSE);
    return S_OK;
  }
  // Answers in the parent's client coordinates, the system Move takes: with the parent's client
  // origin at screen (100, 50), a window at screen (110, 70) gives left 10 and top 20.
  STDMETHODIMP GetRect(RECT* rect) override {
    GetWindowRect(window_, rect);
    MapWindowPoints(nullptr, GetParent(window_), reinterpret_cast<POINT*>(rect), 2);
    return S_OK;
  }
  // The :: reaches the Win32 function, which this method's own name would otherwise hide.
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
  // Starts at 1: that reference belongs to whoever receives the view from CreateView, and the
  // Release that brings it to 0 deletes the object.
  long references_ = 1;
  IVS_View* frame_;
  std::wstring id_;
  HWND window_;
};

class Factory final : public IVS_ViewFactory {
 public:
  STDMETHODIMP QueryInterface(REFIID, void** object) override {
    *object = this;
    return S_OK;
  }
  // The counts are constant because g_factory is a static object that no Release may delete.
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP CreateView(IVS_View* frame, HWND parent, IKcString* id, IVS_ViewWindow** out) override {
    const wchar_t* text = nullptr;
    id->GetText(&text);
    *out = new View(frame, parent, text);
    return S_OK;
  }
};
Factory g_factory;

std::wstring ViewId(int i) {
  wchar_t id[8];
  swprintf(id, 8, L"V%02X", i);
  return id;
}

std::wstring Layout() {
  std::wstring text = L"KXTV{0 ";
  // A node is nine characters, such as "V00{0 }0 ", and the last id is VC6 for 198, so the whole
  // text has 7 + 199 * 9 + 1 = 1799 characters.
  for (int i = 0; i < kViews; ++i) text += ViewId(i) + L"{0 }0 ";
  return text + L"}";
}

IVS_ViewService* Service() {
  static IVS_ViewService* service = [] {
    IKcServiceSite* site = nullptr;
    KcServiceSiteCreate(&site);
    IVS_ViewService* made = nullptr;
    KX_CreateViewService(site, Frame(), &made);
    made->SetViewFactory(&g_factory);
    site->Release();
    return made;
  }();
  return service;
}

void Load(IVS_ViewService* service) {
  IKcString* text = nullptr;
  KcStringCreate(Layout().c_str(), &text);
  service->LoadLayout(text);
  text->Release();
}

void SaveLayout(benchmark::State& state) {
  Load(Service());
  for (auto _ : state) {
    IKcString* text = nullptr;
    Service()->SaveLayout(&text);
    benchmark::DoNotOptimize(text);
    text->Release();
  }
}

void PlainWriter(benchmark::State& state) {
  for (auto _ : state) {
    std::wstring text = L"KXTV{0 ";
    for (int i = 0; i < kViews; ++i) {
      text += ViewId(i);
      text += L"{0 ";
      text += L"}";
      // The pieces must add up to the same node as in Layout(); the number goes through to_wstring
      // so that formatting is paid for here too.
      text += std::to_wstring(0) + L" ";
    }
    text += L"}";
    IKcString* object = nullptr;
    KcStringCreate(text.c_str(), &object);
    benchmark::DoNotOptimize(object);
    object->Release();
  }
}

void LoadLayout(benchmark::State& state) {
  // Building the layout text and its string object falls inside the time. From the second pass on,
  // the service has already loaded the same layout before.
  for (auto _ : state) Load(Service());
}

void PlainWindows(benchmark::State& state) {
  // One more than kViews stands for the container, giving 200 windows.
  HWND windows[kViews + 1];
  for (auto _ : state) {
    for (HWND& window : windows)
      window = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, Frame(), nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    for (HWND window : windows) DestroyWindow(window);
  }
}

}  // namespace

int main(int argc, char** argv) {
  kxbench::RatioTable table;
  // Taking turns spreads a slow spell of the machine over both sides of a ratio.
  for (int run = 0; run < 5; ++run) {
    table.Add("views/save_layout", SaveLayout, 1)->Unit(benchmark::kMicrosecond);
    table.Add("views/plain_writer", PlainWriter, 1)->Unit(benchmark::kMicrosecond);
    table.Add("views/load_layout", LoadLayout, 1)->Unit(benchmark::kMillisecond);
    table.Add("views/plain_windows", PlainWindows, 1)->Unit(benchmark::kMillisecond);
  }
  return table.Run(argc, argv,
                   {{"SaveLayout of 200 nodes / plain writer", "views/save_layout", "views/plain_writer"},
                    {"LoadLayout of 200 nodes / 200 child windows", "views/load_layout", "views/plain_windows"}});
}
