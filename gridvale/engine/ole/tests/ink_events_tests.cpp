// The ink picture's event sink over a recording ink picture: its connection, pen events
// posted as button messages at the cell's place, and the stroke's end handing the cell's
// ink to the site.
#include <gtest/gtest.h>
#include <ocidl.h>
#include <ole2.h>
#include <windows.h>

#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include "ole/ink_events.h"
#include "ole/layer/ole_thread.h"
#include "ole/ole_control.h"
#include "ole/tests/host_site.h"

namespace {

// The ink of the recording picture: Save gives its bytes and records its arguments.
struct InkDouble : IDispatch {
  std::string bytes = "KXIK-ink";
  std::vector<LONG> saveArguments;
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    *out = nullptr;
    if (iid != IID_IUnknown && iid != IID_IDispatch) return E_NOINTERFACE;
    *out = this;
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT, LCID, DISPID* ids) override {
    if (_wcsicmp(names[0], L"Save") != 0) return DISP_E_UNKNOWNNAME;
    ids[0] = 12;
    return S_OK;
  }
  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result, EXCEPINFO*, UINT*) override {
    if (id != 12 || !result) return DISP_E_MEMBERNOTFOUND;
    for (UINT i = params->cArgs; i-- > 0;) saveArguments.push_back(params->rgvarg[i].lVal);
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
    void* data = nullptr;
    SafeArrayAccessData(array, &data);
    memcpy(data, bytes.data(), bytes.size());
    SafeArrayUnaccessData(array);
    result->vt = VT_ARRAY | VT_UI1;
    result->parray = array;
    return S_OK;
  }
};

// A recording ink picture: its event point, its "Ink" property.
struct InkPictureDouble : IConnectionPointContainer, IConnectionPoint, IDispatch {
  IUnknown* sink = nullptr;
  int advised = 0, unadvised = 0;
  bool hasEvents = true;
  InkDouble ink;

  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    *out = nullptr;
    if (iid == IID_IUnknown || iid == IID_IConnectionPointContainer)
      *out = static_cast<IConnectionPointContainer*>(this);
    else if (iid == IID_IConnectionPoint) *out = static_cast<IConnectionPoint*>(this);
    else if (iid == IID_IDispatch) *out = static_cast<IDispatch*>(this);
    else return E_NOINTERFACE;
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  // IConnectionPointContainer
  STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints**) override { return E_NOTIMPL; }
  STDMETHODIMP FindConnectionPoint(REFIID iid, IConnectionPoint** out) override {
    *out = nullptr;
    if (!hasEvents || iid != DIID_KXIInkPictureEvents) return CONNECT_E_NOCONNECTION;
    *out = this;
    return S_OK;
  }
  // IConnectionPoint
  STDMETHODIMP GetConnectionInterface(IID* out) override {
    *out = DIID_KXIInkPictureEvents;
    return S_OK;
  }
  STDMETHODIMP GetConnectionPointContainer(IConnectionPointContainer** out) override {
    *out = this;
    return S_OK;
  }
  STDMETHODIMP Advise(IUnknown* given, DWORD* cookie) override {
    IUnknown* asked = nullptr;
    if (FAILED(given->QueryInterface(DIID_KXIInkPictureEvents, reinterpret_cast<void**>(&asked))))
      return CONNECT_E_CANNOTCONNECT;
    sink = asked;
    ++advised;
    *cookie = 77;
    return S_OK;
  }
  STDMETHODIMP Unadvise(DWORD cookie) override {
    if (cookie != 77) return CONNECT_E_NOCONNECTION;
    ++unadvised;
    sink = nullptr;
    return S_OK;
  }
  STDMETHODIMP EnumConnections(IEnumConnections**) override { return E_NOTIMPL; }
  // IDispatch: the "Ink" property.
  STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT, LCID, DISPID* ids) override {
    if (_wcsicmp(names[0], L"Ink") != 0) return DISP_E_UNKNOWNNAME;
    ids[0] = 3;
    return S_OK;
  }
  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS*, VARIANT* result, EXCEPINFO*, UINT*) override {
    if (id != 3 || !(flags & DISPATCH_PROPERTYGET) || !result) return DISP_E_MEMBERNOTFOUND;
    result->vt = VT_DISPATCH;
    result->pdispVal = &ink;
    return S_OK;
  }
};

class InkEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(roiAttachThread(), 0);
    window_ =
        CreateWindowW(L"STATIC", L"report", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    site_.window = site_.hostWindow = window_;
    ASSERT_EQ(KXOLECONTROL::Create(&control_), 0);
    control_->SetSite(&site_);
    control_->sites.position = {100, 40, 180, 90};  // the cell's place in the window
    Drain();
  }
  void TearDown() override {
    for (const ROISAVEDDATA& saved : site_.saved) CoTaskMemFree(saved.block);
    control_->Delete();
    DestroyWindow(window_);
    roiDetachThread();
  }
  void Drain() {
    MSG message;
    while (PeekMessageW(&message, window_, 0, 0, PM_REMOVE)) {
    }
  }
  // Fires an event with 32-bit arguments given in their declared order.
  static HRESULT Fire(IDispatch* sink, DISPID id, std::vector<LONG> arguments) {
    std::vector<VARIANT> values(arguments.size());
    for (size_t i = 0; i < arguments.size(); ++i) {
      VariantInit(&values[i]);
      values[i].vt = VT_I4;
      values[i].lVal = arguments[arguments.size() - 1 - i];  // last first
    }
    DISPPARAMS params = {values.empty() ? nullptr : values.data(), nullptr, static_cast<UINT>(values.size()), 0};
    return sink->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
  }
  std::vector<MSG> Posted() {
    std::vector<MSG> posted;
    MSG message;
    while (PeekMessageW(&message, window_, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) posted.push_back(message);
    return posted;
  }
  HWND window_ = nullptr;
  HostSite site_;
  KXOLECONTROL* control_ = nullptr;
};

TEST_F(InkEvents, TheSinkConnectsOnceAndLeavesOnItsEnd) {
  InkPictureDouble picture;
  {
    KXInkPicEventSink sink(control_, &control_->ink.sinkBusy);
    ASSERT_TRUE(sink.Connect(static_cast<IConnectionPointContainer*>(&picture)));
    EXPECT_EQ(sink.Cookie(), 77u);
    EXPECT_EQ(picture.sink, static_cast<IUnknown*>(static_cast<IDispatch*>(&sink)));
    // A second connection fails and leaves the first alone.
    EXPECT_FALSE(sink.Connect(static_cast<IConnectionPointContainer*>(&picture)));
    EXPECT_EQ(picture.advised, 1);
    EXPECT_TRUE(sink.Connected());
    void* out = nullptr;
    EXPECT_EQ(sink.QueryInterface(IID_IDispatch, nullptr), E_POINTER);
    EXPECT_EQ(sink.QueryInterface(IID_IMarshal, &out), E_NOINTERFACE);  // no free-threaded marshaler
    EXPECT_EQ(sink.AddRef(), 1u);
    EXPECT_EQ(sink.Release(), 1u);
  }
  EXPECT_EQ(picture.unadvised, 1);
  picture.hasEvents = false;
  KXInkPicEventSink other(control_, &control_->ink.sinkBusy);
  EXPECT_FALSE(other.Connect(static_cast<IConnectionPointContainer*>(&picture)));
  EXPECT_FALSE(other.Connected());
}

TEST_F(InkEvents, PenButtonsArePostedAtTheCellsPlace) {
  KXInkPicEventSink sink(control_, &control_->ink.sinkBusy);
  const struct {
    DISPID id;
    LONG button;
    int32_t busy;
    UINT posted;  // 0 nothing
  } cases[] = {
      {KX_INK_EVENT_MOUSE_DOWN, 1, 1, WM_LBUTTONDOWN},
      {KX_INK_EVENT_MOUSE_UP, 1, 0, WM_LBUTTONUP},
      {KX_INK_EVENT_MOUSE_DOWN, 2, 1, WM_RBUTTONDOWN},
      {KX_INK_EVENT_MOUSE_UP, 2, 0, WM_RBUTTONUP},
      {KX_INK_EVENT_MOUSE_DOWN, 4, 1, 0},  // the middle button: busy, nothing posted
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id * 10 + c.button);
    EXPECT_EQ(Fire(&sink, c.id, {c.button, 0, 5, 7, 0}), S_OK);
    EXPECT_EQ(control_->ink.sinkBusy, c.busy);
    const std::vector<MSG> posted = Posted();
    if (!c.posted) {
      EXPECT_TRUE(posted.empty());
      continue;
    }
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].message, c.posted);
    EXPECT_EQ(posted[0].wParam, 0u);
    EXPECT_EQ(LOWORD(posted[0].lParam), 105);
    EXPECT_EQ(HIWORD(posted[0].lParam), 47);
  }
  // Events of other kinds are taken and change nothing.
  for (DISPID id :
       std::vector<DISPID>{KX_INK_EVENT_ONE_ARGUMENT, KX_INK_EVENT_NO_ARGUMENT, KX_INK_EVENT_FOUR_ARGUMENTS, 99})
    EXPECT_EQ(Fire(&sink, id, {1, 2, 3, 4}), S_OK);
  EXPECT_TRUE(Posted().empty());
  // Without a control the busy flag still follows the pen.
  sink.Unbind();
  EXPECT_EQ(Fire(&sink, KX_INK_EVENT_MOUSE_DOWN, {1, 0, 5, 7, 0}), S_OK);
  EXPECT_EQ(control_->ink.sinkBusy, 1);
  EXPECT_TRUE(Posted().empty());
}

TEST_F(InkEvents, AStrokesEndHandsTheCellsInkToTheSite) {
  InkPictureDouble picture;
  KXInkPictureSource source(static_cast<IConnectionPointContainer*>(&picture));
  KXInkPicEventSink sink(control_, &control_->ink.sinkBusy);
  control_->ink.sinkBusy = 1;
  // No ink source, then no active cell: nothing is handed over.
  EXPECT_EQ(Fire(&sink, KX_INK_EVENT_STROKE, {0, 0, 0}), S_OK);
  EXPECT_EQ(control_->ink.sinkBusy, 0);
  control_->ink.live = &source;
  EXPECT_EQ(Fire(&sink, KX_INK_EVENT_STROKE, {0, 0, 0}), S_OK);
  EXPECT_TRUE(site_.saved.empty());
  control_->ink.activeRow = 3;
  control_->ink.activeColumn = 2;
  EXPECT_EQ(Fire(&sink, KX_INK_EVENT_STROKE, {0, 0, 0}), S_OK);
  ASSERT_EQ(site_.saved.size(), 1u);
  EXPECT_EQ(site_.saved[0].row, 3);
  EXPECT_EQ(site_.saved[0].column, 2);
  const auto* block = static_cast<const char*>(site_.saved[0].block);
  ASSERT_NE(block, nullptr);
  int32_t length = 0;
  memcpy(&length, block, 4);
  EXPECT_EQ(std::string(block + 4, static_cast<size_t>(length)), "KXIK-ink");
  EXPECT_EQ(picture.ink.saveArguments, (std::vector<LONG>{0, 0}));  // default format and compression
  control_->ink.live = nullptr;
}

}  // namespace
