// kx_add_test: OLESERVER
// ActiveX controls over the test server's KxTest.Control: the event interface found from
// its type information, both sinks connected, what the control logs of the container at
// a save (ambients, events, the extended control's names), and the answers of the
// ambient, event and extended-control dispatches.
#include <gtest/gtest.h>
#include <ocidl.h>
#include <ole2.h>
#include <olectl.h>
#include <windows.h>

#include <stdint.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "ole/activex_sites.h"
#include "ole/layer/ole_thread.h"
#include "ole/ole_control.h"
#include "ole/tests/host_site.h"
#include "ole/tests/ole_test_server.h"

namespace {

// Drives a KXOLECONTROL with a host site of the tests and the classes of a test server, and checks
// both what the control is told and what its sites answer. The server is registered once for the
// suite; the log, window and control are made anew for each test, so no test depends on another.
// Some tests insert a server class and read the control's state or log, while others call the
// ambient, event, extended and control sites directly with no object inserted. The host's answers
// are steered through the fields of site_, which the sites consult at each call.
const CLSID kControlClass = {0x6B1F3A10, 0x2C4D, 0x4E5F, {0x9A, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC1}};
const CLSID kDrawingClass = {0x6B1F3A10, 0x2C4D, 0x4E5F, {0x9A, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0xD1}};
// Must be the id that the type information of the control class names as its event interface,
// since the first test compares the two.
const IID kEventInterface = {0x6B1F3A10, 0x2C4D, 0x4E5F, {0x9A, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC5}};

// A log that cannot be opened gives an empty list, so the comparison fails instead of the test
// crashing. The file is read as binary, hence both line-end characters are stripped. A line of
// more than 511 characters would come back in pieces.
std::vector<std::string> ReadLines(const std::wstring& path) {
  std::vector<std::string> lines;
  FILE* f = _wfopen(path.c_str(), L"rb");
  if (!f) return lines;
  char line[512];
  while (fgets(line, sizeof line, f)) {
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    lines.push_back(text);
  }
  fclose(f);
  return lines;
}

class ActiveX : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterTestServer(&server_); }
  static void TearDownTestSuite() { UnregisterTestServer(server_); }
  void SetUp() override {
    log_ = StartTestServerLog(L"kx_activex_tests.log");
    // The thread is attached before the control is made. A failed ASSERT leaves SetUp at once,
    // which is why TearDown tests control_ for null.
    ASSERT_EQ(roiAttachThread(), 0);
    window_ =
        CreateWindowW(L"STATIC", L"host", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    site_.window = site_.hostWindow = site_.frameWindow = window_;
    ASSERT_EQ(KXOLECONTROL::Create(&control_), 0);
    control_->SetSite(&site_);
  }
  void TearDown() override {
    // The reverse of SetUp: the control goes while its window still exists and its thread is still
    // attached.
    if (control_) control_->Delete();
    DestroyWindow(window_);
    roiDetachThread();
    SetEnvironmentVariableW(L"KX_TESTOLE_LOG", nullptr);
    DeleteFileW(log_.c_str());
  }
  // Saves the control as a container does and gives its bytes.
  std::string Save() {
    IPersistStreamInit* persist = nullptr;
    EXPECT_EQ(control_->object->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&persist)), S_OK);
    if (!persist) return {};
    IStream* stream = nullptr;
    // TRUE makes the stream free its memory with its last release.
    CreateStreamOnHGlobal(nullptr, TRUE, &stream);
    EXPECT_EQ(persist->Save(stream, TRUE), S_OK);
    persist->Release();
    STATSTG stat = {};
    stream->Stat(&stat, STATFLAG_NONAME);
    std::string bytes(static_cast<size_t>(stat.cbSize.QuadPart), '\0');
    LARGE_INTEGER start = {};
    // Saving left the position at the end, where Read would give 0 bytes. The size was taken from
    // Stat, so the string has room for the whole stream.
    stream->Seek(start, STREAM_SEEK_SET, nullptr);
    ULONG read = 0;
    stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read);
    stream->Release();
    return bytes;
  }
  // VariantInit overwrites the value without freeing it, so a caller that got a string must clear
  // it before it asks again.
  HRESULT Ambient(DISPID id, VARIANT* value, WORD flags = DISPATCH_PROPERTYGET) {
    VariantInit(value);
    DISPPARAMS none = {};
    return control_->controlSites.ambient.Invoke(id, IID_NULL, 0, flags, &none, value, nullptr, nullptr);
  }
  static inline HMODULE server_ = nullptr;
  std::wstring log_;
  HWND window_ = nullptr;
  HostSite site_;
  KXOLECONTROL* control_ = nullptr;
};

TEST_F(ActiveX, AControlsEventsAreConnectedAndItsContainerAnswers) {
  // Named before the insertion and the saves, so that the control can read the name back: it is
  // the DisplayName line of the log.
  control_->controlSites.SetName(L"kxctl");
  ASSERT_EQ(control_->InsertOleControl(kControlClass), 0);
  EXPECT_TRUE(control_->IsControl());
  // 0 means that the event interface was found and connected. The next test shows the other
  // outcome, where a code stands here though the insertion succeeded.
  EXPECT_EQ(control_->eventConnection, 0);
  EXPECT_TRUE(IsEqualIID(control_->controlSites.eventInterface, kEventInterface));
  // A cookie of 0 stands for no connection, as the checks after ReleaseObject show.
  EXPECT_NE(control_->controlSites.eventCookie, 0u);
  EXPECT_NE(control_->controlSites.propertyCookie, 0u);
  EXPECT_EQ(control_->controlSites.controlInfoValid, 1);
  wchar_t type[64] = {};
  EXPECT_EQ(control_->GetUserType(type, 64), 0);
  EXPECT_STREQ(type, L"KX Test Control");

  // Each save makes the control question its container again and adds five lines to the log, ten
  // in all. Only design mode differs between the two, and the saved bytes must not depend on it.
  EXPECT_EQ(Save(), "Caption=kx;");
  site_.designMode = 1;
  EXPECT_EQ(Save(), "Caption=kx;");
  // The numbers are the answers the control got. EventGet is DISP_E_MEMBERNOTFOUND, as a property
  // read on the event sink is refused. The first ExtNames is DISP_E_UNKNOWNNAME with the ids
  // 0x8001CC00 and -1, the same answer that the extended control's test expects for Left with an
  // unknown name.
  EXPECT_EQ(ReadLines(log_), (std::vector<std::string>{
                                 "UserMode=-1", "DisplayName=kxctl", "EventMethod=0x00000000", "EventGet=0x80020003",
                                 "ExtNames=0x80020006 0x8001CC00 0xFFFFFFFF",
                                 "UserMode=0",  // the painter
                                 "DisplayName=kxctl", "EventMethod=0x00000000", "EventGet=0x80020003",
                                 "ExtNames=0x80004005",  // no extended control in design mode
                             }));

  // Released, the control has no listener left.
  control_->ReleaseObject();
  EXPECT_EQ(control_->controlSites.eventCookie, 0u);
  EXPECT_EQ(control_->controlSites.propertyCookie, 0u);
  EXPECT_TRUE(IsEqualIID(control_->controlSites.eventInterface, IID{}));
}

TEST_F(ActiveX, WithoutAnEventInterfaceNothingIsConnected) {
  // The drawing made as a control has no class information: inserted all the same.
  ASSERT_EQ(control_->InsertOleControl(kDrawingClass), 0);
  // The lookup's code is kept here and does not fail the insertion, so an object without class
  // information can still be used. Calling the lookup again gives the same code.
  EXPECT_EQ(control_->eventConnection, KX_OLE_NO_CLASS_INFO);
  EXPECT_EQ(kxOleFindEventInterface(control_), KX_OLE_NO_CLASS_INFO);
  EXPECT_EQ(control_->controlSites.eventCookie, 0u);
  EXPECT_EQ(control_->controlSites.propertyCookie, 0u);
}

TEST_F(ActiveX, AmbientProperties) {
  VARIANT value;
  // A method call, or an interface other than IID_NULL, is refused.
  EXPECT_EQ(Ambient(DISPID_AMBIENT_USERMODE, &value, DISPATCH_PROPERTYGET | DISPATCH_METHOD), DISP_E_MEMBERNOTFOUND);
  DISPPARAMS none = {};
  EXPECT_EQ(control_->controlSites.ambient.Invoke(DISPID_AMBIENT_USERMODE, IID_IDispatch, 0, DISPATCH_PROPERTYGET,
                                                  &none, &value, nullptr, nullptr),
            E_INVALIDARG);
  // Refused rows state a type too, for the value left behind differs: the font and the unknown id
  // -999 leave a false VT_BOOL, while the scale units, name and alignment leave VT_EMPTY.
  const struct {
    DISPID id;
    int32_t designMode;
    HRESULT answer;
    VARTYPE type;
    LONG value;
  } cases[] = {
      {DISPID_AMBIENT_USERMODE, 0, S_OK, VT_BOOL, VARIANT_TRUE},
      {DISPID_AMBIENT_USERMODE, 1, S_OK, VT_BOOL, VARIANT_FALSE},
      {DISPID_AMBIENT_UIDEAD, 1, S_OK, VT_BOOL, VARIANT_TRUE},
      {DISPID_AMBIENT_LOCALEID, 0, S_OK, VT_I4, 0x400},
      {DISPID_AMBIENT_MESSAGEREFLECT, 0, S_OK, VT_BOOL, VARIANT_TRUE},
      {DISPID_AMBIENT_SHOWHATCHING, 0, S_OK, VT_BOOL, VARIANT_FALSE},
      {DISPID_AMBIENT_DISPLAYASDEFAULT, 0, S_OK, VT_BOOL, VARIANT_FALSE},
      {DISPID_AMBIENT_AUTOCLIP, 0, S_OK, VT_BOOL, VARIANT_TRUE},
      {DISPID_AMBIENT_FONT, 0, DISP_E_MEMBERNOTFOUND, VT_BOOL, VARIANT_FALSE},
      {DISPID_AMBIENT_SCALEUNITS, 0, DISP_E_MEMBERNOTFOUND, VT_EMPTY, 0},
      {DISPID_AMBIENT_DISPLAYNAME, 0, DISP_E_MEMBERNOTFOUND, VT_EMPTY, 0},  // no name
      {DISPID_AMBIENT_TEXTALIGN, 0, DISP_E_MEMBERNOTFOUND, VT_EMPTY, 0},    // the host does not say
      {-999, 0, DISP_E_MEMBERNOTFOUND, VT_BOOL, VARIANT_FALSE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    // Set from each row, so no row inherits the mode of the one before it.
    site_.designMode = c.designMode;
    EXPECT_EQ(Ambient(c.id, &value), c.answer);
    EXPECT_EQ(value.vt, c.type);
    // Values are compared for VT_BOOL and VT_I4 alone; the 0 in the VT_EMPTY rows is a filler.
    // VARIANT_TRUE is -1, and boolVal widens to the same -1.
    if (c.type == VT_BOOL) {
      EXPECT_EQ(value.boolVal, c.value);
    }
    if (c.type == VT_I4) {
      EXPECT_EQ(value.lVal, c.value);
    }
  }
  site_.designMode = 0;
  // Text alignment: 1 centre gives 2, 2 right gives 3, anything else 1 (left).
  site_.textAlignServed = 1;
  for (const auto& [host, ambient] : {std::pair{0, 1}, std::pair{1, 2}, std::pair{2, 3}, std::pair{7, 1}}) {
    site_.textAlign = host;
    ASSERT_EQ(Ambient(DISPID_AMBIENT_TEXTALIGN, &value), S_OK);
    EXPECT_EQ(value.vt, VT_I2);
    EXPECT_EQ(value.iVal, ambient) << host;
  }
  // Colours: the host's engine colour resolved, low 24 bits; unserved is the window's.
  ASSERT_EQ(Ambient(DISPID_AMBIENT_BACKCOLOR, &value), S_OK);
  EXPECT_EQ(value.lVal, static_cast<LONG>(GetSysColor(COLOR_WINDOW) & 0xFFFFFF));
  site_.colorsServed = 1;
  // 0x00123456 has nothing above its low 24 bits and comes back as it is. 0x04000000 is an engine
  // code that resolves to the button face, as ColourRule also checks.
  site_.foreColor = 0x00123456;
  site_.backColor = 0x04000000;
  ASSERT_EQ(Ambient(DISPID_AMBIENT_FORECOLOR, &value), S_OK);
  EXPECT_EQ(value.lVal, 0x00123456);
  ASSERT_EQ(Ambient(DISPID_AMBIENT_BACKCOLOR, &value), S_OK);
  EXPECT_EQ(value.lVal, static_cast<LONG>(GetSysColor(COLOR_BTNFACE) & 0xFFFFFF));
  control_->controlSites.SetName(L"ctl");
  ASSERT_EQ(Ambient(DISPID_AMBIENT_DISPLAYNAME, &value), S_OK);
  // ASSERT and not EXPECT, since the next line follows bstrVal, which is a pointer only when the
  // type is VT_BSTR.
  ASSERT_EQ(value.vt, VT_BSTR);
  EXPECT_STREQ(value.bstrVal, L"ctl");
  // Frees the string before the next Ambient call overwrites the variant.
  VariantClear(&value);
  // While the object is being released nothing is answered, and nothing fails.
  control_->controlSites.releasing = 1;
  EXPECT_EQ(Ambient(DISPID_AMBIENT_USERMODE, &value), S_OK);
  EXPECT_EQ(value.vt, VT_EMPTY);
  // Put back so that TearDown deletes the control from its normal state.
  control_->controlSites.releasing = 0;
}

// The expected colours are asked of the system at run time because they follow the user's
// settings. Engine codes with a high bit name a system colour, and 0x08000000 carries its index in
// the low bits: COLOR_HIGHLIGHT is 13, so 0x0800000D gives the highlight colour. -1 has every bit
// set, those of the other codes included, and must still give the desktop colour. A plain colour
// such as 0x00FF8000 passes unchanged.
TEST_F(ActiveX, ColourRule) {
  const struct {
    int32_t engine;
    COLORREF rgb;
  } cases[] = {{-1, GetSysColor(COLOR_BACKGROUND)},
               {0x02000000, GetSysColor(COLOR_WINDOWTEXT)},
               {0x10000000, GetSysColor(COLOR_APPWORKSPACE)},
               {0x40000000, GetSysColor(COLOR_WINDOW)},
               {0x04000000, GetSysColor(COLOR_BTNFACE)},
               {0x08000000 | COLOR_HIGHLIGHT, GetSysColor(COLOR_HIGHLIGHT)},
               {0x00FF8000, 0x00FF8000}};
  for (const auto& c : cases) EXPECT_EQ(kxOleResolveColor(c.engine), c.rgb) << std::hex << c.engine;
}

TEST_F(ActiveX, EventsAreTakenAndDropped) {
  KXIEVENTDISPATCH& events = control_->controlSites.events;
  DISPPARAMS none = {};
  // The sink looks at the kind of call and not at the id: a zero, negative or unknown id is taken
  // as well as 1. With the same id 1 a property read is refused below.
  for (DISPID id : {1, 0, -5, 999})
    EXPECT_EQ(events.Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr), S_OK) << id;
  EXPECT_EQ(events.Invoke(1, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, nullptr, nullptr, nullptr),
            DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(events.Invoke(1, IID_IDispatch, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr), E_INVALIDARG);
  // Set by hand because no control is inserted here. A control that connects asks the sink for its
  // own event interface, so the sink must answer to this id with its IDispatch.
  control_->controlSites.eventInterface = kEventInterface;
  void* out = nullptr;
  ASSERT_EQ(events.QueryInterface(kEventInterface, &out), S_OK);
  EXPECT_EQ(out, static_cast<IDispatch*>(&events));
  // Balances the reference of the successful query; the refused one below gives none.
  events.Release();
  EXPECT_EQ(events.QueryInterface(IID_IOleClientSite, &out), E_NOINTERFACE);
}

TEST_F(ActiveX, TheExtendedControlKnowsItsNamesOnly) {
  IDispatch* extended = nullptr;
  ASSERT_EQ(control_->controlSites.controlSite.GetExtendedControl(&extended), S_OK);
  ASSERT_EQ(extended, static_cast<IDispatch*>(&control_->controlSites.extended));
  // Names are looked up one by one: an unknown name gets -1 and makes the whole answer
  // DISP_E_UNKNOWNNAME, but the others still get their ids. So `bar` with `TOP` gives -1 and
  // 0x8001CC01. `Left` and `x` share one id.
  const struct {
    const wchar_t* names[2];
    HRESULT answer;
    DISPID ids[2];
  } cases[] = {
      {{L"Left", L"x"}, S_OK, {static_cast<DISPID>(0x8001CC00), static_cast<DISPID>(0x8001CC00)}},
      {{L"Left", L"foo"}, DISP_E_UNKNOWNNAME, {static_cast<DISPID>(0x8001CC00), -1}},
      {{L"HWND", L"Name"}, S_OK, {static_cast<DISPID>(0x8001CC04), static_cast<DISPID>(0x80010000)}},
      {{L"bar", L"TOP"}, DISP_E_UNKNOWNNAME, {-1, static_cast<DISPID>(0x8001CC01)}},
  };
  for (const auto& c : cases) {
    // Starts at 0, so a -1 found afterwards was written by the call.
    DISPID ids[2] = {};
    LPOLESTR names[2] = {const_cast<LPOLESTR>(c.names[0]), const_cast<LPOLESTR>(c.names[1])};
    EXPECT_EQ(extended->GetIDsOfNames(IID_NULL, names, 2, 0, ids), c.answer);
    EXPECT_EQ(ids[0], c.ids[0]);
    EXPECT_EQ(ids[1], c.ids[1]);
  }
  // With no names to look up, null arrays are accepted.
  EXPECT_EQ(extended->GetIDsOfNames(IID_NULL, nullptr, 0, 0, nullptr), S_OK);
  DISPPARAMS none = {};
  // The id was just handed out for `Left`, yet reading it is refused: names resolve, values are
  // not served.
  EXPECT_EQ(extended->Invoke(0x8001CC00, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, nullptr, nullptr, nullptr),
            DISP_E_MEMBERNOTFOUND);
  extended->Release();
  site_.designMode = 1;
  // A pointer that is not null, so that the check below proves the out value is cleared on
  // failure. Design mode is what makes the call fail, as in the last log line of the first test.
  extended = reinterpret_cast<IDispatch*>(1);
  EXPECT_EQ(control_->controlSites.controlSite.GetExtendedControl(&extended), E_FAIL);
  EXPECT_EQ(extended, nullptr);
}

TEST_F(ActiveX, TheControlSiteConvertsAndLocks) {
  KXIOLECONTROLSITE& site = control_->controlSites.controlSite;
  HDC dc = GetDC(window_);
  const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
  ReleaseDC(window_, dc);
  // 2540 HIMETRIC are one inch, so x must come back as the screen's dots per inch, for example
  // 96.0 at 96 dpi.
  POINTL himetric = {2540, 1270};
  POINTF container = {};
  ASSERT_EQ(site.TransformCoords(&himetric, &container, XFORMCOORDS_HIMETRICTOCONTAINER), S_OK);
  EXPECT_EQ(container.x, static_cast<float>(dpi));
  // The fraction must be cut off before converting. At 96 dpi, 96.75 becomes 96 and gives 2540;
  // rounding up to 97 would give about 2567.
  container = {static_cast<float>(dpi) + 0.75f, 0};
  ASSERT_EQ(site.TransformCoords(&himetric, &container, XFORMCOORDS_CONTAINERTOHIMETRIC), S_OK);
  EXPECT_EQ(himetric.x, 2540);
  EXPECT_EQ(site.TransformCoords(nullptr, &container, 0), E_POINTER);
  EXPECT_EQ(site.LockInPlaceActive(TRUE), S_OK);
  EXPECT_EQ(site.LockInPlaceActive(TRUE), S_OK);
  EXPECT_EQ(control_->controlSites.lockCount, 2);
  // Three unlocks against two locks: the count goes 2, 1, 0 and stays at 0 instead of falling to
  // -1.
  site.LockInPlaceActive(FALSE);
  site.LockInPlaceActive(FALSE);
  site.LockInPlaceActive(FALSE);
  EXPECT_EQ(control_->controlSites.lockCount, 0);
  EXPECT_EQ(site.TranslateAccelerator(nullptr, 0), E_NOTIMPL);
  // The test drawing has no property pages.
  ASSERT_EQ(control_->InsertNew(L"KxTest.Drawing"), 0);
  // The caller of the site gets a plain E_FAIL; the particular reason is kept in lastPageCode.
  EXPECT_EQ(site.ShowPropertyFrame(), E_FAIL);
  EXPECT_EQ(control_->controlSites.lastPageCode, KX_OLE_NO_PROPERTY_PAGES);  // the caption was found first
  // Takes the place of the drawing, so the client site is queried below with a real control
  // inserted.
  ASSERT_EQ(control_->InsertOleControl(kControlClass), 0);
  wchar_t caption[32] = {};
  EXPECT_GT(LoadStringW(GetModuleHandleW(nullptr), 8010, caption, 32), 0);  // the tests carry the string table
  EXPECT_STREQ(caption, L"Properties");
  // The client site hands out the control sites.
  void* out = nullptr;
  ASSERT_EQ(control_->sites.client.QueryInterface(IID_IOleControlSite, &out), S_OK);
  EXPECT_EQ(out, static_cast<IOleControlSite*>(&site));
  // Each successful query on the client site adds a reference, given back here before the next
  // one.
  control_->sites.client.Release();
  ASSERT_EQ(control_->sites.client.QueryInterface(IID_IDispatch, &out), S_OK);
  EXPECT_EQ(out, static_cast<IDispatch*>(&control_->controlSites.ambient));
  control_->sites.client.Release();
  ASSERT_EQ(control_->sites.client.QueryInterface(IID_ISimpleFrameSite, &out), S_OK);
  control_->sites.client.Release();
  // Starts at 5, so the 0 expected below shows that the filter writes the result itself.
  LRESULT result = 5;
  EXPECT_EQ(control_->controlSites.simpleFrame.PreMessageFilter(window_, WM_COMMAND, 0, 0, &result, nullptr), S_OK);
  EXPECT_EQ(result, 0);  // no in-place window to reflect it to
  EXPECT_EQ(control_->controlSites.simpleFrame.PostMessageFilter(window_, WM_COMMAND, 0, 0, &result, 0), S_FALSE);
}

}  // namespace
