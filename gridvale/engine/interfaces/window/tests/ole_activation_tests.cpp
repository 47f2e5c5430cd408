// kx_add_test: OLESERVER
// An `ole(` gob's drawing UI-activated in place in the report's host window through the
// engine's exports, the report's UI-active object recorded by its site, and the activation
// ended and the active window fitted through the external table's slots 33 and 34, and an
// ActiveX control told the report's design mode.
#include <gtest/gtest.h>
#include <windows.h>

#include <ocidl.h>
#include <stdint.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "control/tests/paint_fixture.h"
#include "core/band_record.h"
#include "gobs/gob_ole_control.h"
#include "gobs/ole_object_site.h"
#include "gvnetengine/gvnetengine.h"
#include "kxsupport/utf8.h"
#include "ole/ole_allow_list.h"
#include "ole/ole_control.h"
#include "ole/tests/ole_test_server.h"

extern "C" IKX_GV_ExternalFunctions* GV_STDCALL CreateExternalFunctions();
extern "C" int32_t GV_STDCALL gvOleInsertObject(GVInstance* instance, const wchar_t* object, const wchar_t* classText);
extern "C" int32_t GV_STDCALL gvOleObjectVerb(GVInstance* instance, const wchar_t* object, int32_t kind, int32_t verb);
extern "C" int32_t GV_STDCALL gvWndSetDesignMode(HWND window, int32_t on);
extern "C" int32_t GV_STDCALL gvOleGetObjectData(GVInstance* instance, const wchar_t* object, void* buffer,
                                                 int32_t capacity);
extern "C" int32_t GV_STDCALL gvOleSetObjectData(GVInstance* instance, const wchar_t* object, const void* bytes,
                                                 int32_t length, int32_t load);

namespace {

const wchar_t kReport[] =
    L"release 17;\r\ngridvale(units=1 processing=0 color=16777215)\r\n"
    L"header(height=40)\r\ndetail(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
    L"table(column=(type=char(10) name=a dbname=\"a\"))\r\n"
    L"ole(band=header x=\"10\" y=\"4\" height=\"30\" width=\"40\" name=o)\r\n";

GVOleGobRecord* OleGob(GVInstance* instance) {
  GVOleGobRecord* found = nullptr;
  gvForEachBand(instance, [&](GVBandRecord* band) {
    for (GVGobRecord* gob = band ? band->firstGob : nullptr; gob && !found; gob = gob->next)
      if (gob->kind == GV_GOB_OLE) found = reinterpret_cast<GVOleGobRecord*>(gob);
  });
  return found;
}

class OleActivation : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterTestServer(); }
  void SetUp() override {
    ASSERT_TRUE(control.ok()) << kxsupport::Narrow(control.error);
    gob = OleGob(control.instance);
    ASSERT_NE(gob, nullptr);
    external = CreateExternalFunctions();
    ASSERT_NE(external, nullptr);
  }
  void TearDown() override {
    if (external) external->lpVtbl->Release(external);
  }
  HWND InPlaceWindow() const { return FindWindowExW(control.parent, nullptr, L"KxTestInPlace", nullptr); }
  int32_t UIDeactivate(HWND window, int32_t noRetry = 0) {
    int32_t out = -99;
    EXPECT_EQ(external->lpVtbl->OleUIDeactivate(external, window, noRetry, nullptr, &out), 1);
    return out;
  }

  painttest::Control control{kReport, 120, 80};
  GVOleGobRecord* gob = nullptr;
  IKX_GV_ExternalFunctions* external = nullptr;
};

TEST_F(OleActivation, AnObjectActiveInPlaceIsEndedThroughTheExternalTable) {
  ASSERT_EQ(gvOleInsertObject(control.instance, L"o", L"KxTest.Drawing"), 0);
  painttest::Dib dib(120, 80);
  control.Print(dib);                          // the gob's box is known once drawn
  EXPECT_EQ(UIDeactivate(control.window), 0);  // nothing is UI-active
  EXPECT_EQ(gvOleUIActiveGob(control.instance), nullptr);

  ASSERT_EQ(gvOleObjectVerb(control.instance, L"o", 3, 0), 0);
  HWND shown = InPlaceWindow();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(gvOleUIActiveGob(control.instance), gob);
  KXOLECONTROL* held = gvOleGobControl(gob);
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held->sites.uiActive, 1);

  // Slot 34 fits the active object's window to its parent's client area.
  EXPECT_EQ(external->lpVtbl->OleFitActiveObject(external, control.window), 1);
  RECT client = {}, place = {};
  GetClientRect(control.parent, &client);
  GetClientRect(shown, &place);
  EXPECT_EQ(place.right, client.right);
  EXPECT_EQ(place.bottom, client.bottom);

  // Slot 33 ends the activation: the object's window goes, the report has no active object.
  EXPECT_EQ(UIDeactivate(control.window), 1);
  EXPECT_FALSE(IsWindow(shown));
  EXPECT_EQ(gvOleUIActiveGob(control.instance), nullptr);
  EXPECT_EQ(held->sites.inPlaceActive, 0);
  EXPECT_EQ(UIDeactivate(control.window), 0);
  // A window that is no report, and none.
  EXPECT_EQ(UIDeactivate(control.parent), 0);
  EXPECT_EQ(UIDeactivate(nullptr), 0);
  EXPECT_EQ(external->lpVtbl->OleFitActiveObject(external, control.window), 1);
}

// An object that leaves in-place activation by itself is no longer the report's active one.
TEST_F(OleActivation, AnObjectEndingItsOwnActivationIsForgotten) {
  ASSERT_EQ(gvOleInsertObject(control.instance, L"o", L"KxTest.Drawing"), 0);
  painttest::Dib dib(120, 80);
  control.Print(dib);
  ASSERT_EQ(gvOleObjectVerb(control.instance, L"o", 3, 0), 0);
  ASSERT_EQ(gvOleUIActiveGob(control.instance), gob);
  ASSERT_EQ(gvOleObjectVerb(control.instance, L"o", 8, 0), 0);
  EXPECT_EQ(InPlaceWindow(), nullptr);
  EXPECT_EQ(gvOleUIActiveGob(control.instance), nullptr);
  EXPECT_EQ(UIDeactivate(control.window), 0);
}

// An ActiveX control in a report's gob: its ambients come from the report's site (run
// mode, the gob's name), its events have a listener and its extended control its names,
// as the control logs them when it is saved.
TEST_F(OleActivation, AControlInAReportHearsItsAmbients) {
  const std::wstring log = StartTestServerLog(L"kx_ole_activation.log");
  ASSERT_EQ(gvOleInsertObject(control.instance, L"o", L"{6B1F3A10-2C4D-4E5F-9A01-0000000000C1}"), 0);
  KXOLECONTROL* held = gvOleGobControl(gob);
  ASSERT_NE(held, nullptr);
  ASSERT_TRUE(held->IsControl());
  EXPECT_EQ(held->eventConnection, 0);
  IPersistStreamInit* persist = nullptr;
  ASSERT_EQ(held->object->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&persist)), S_OK);
  IStream* stream = nullptr;
  ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &stream), S_OK);
  EXPECT_EQ(persist->Save(stream, TRUE), S_OK);
  stream->Release();
  persist->Release();
  SetEnvironmentVariableW(L"KX_TESTOLE_LOG", nullptr);
  std::vector<std::string> lines;
  if (FILE* f = _wfopen(log.c_str(), L"rb")) {
    char line[256];
    while (fgets(line, sizeof line, f)) {
      std::string text(line);
      while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
      lines.push_back(text);
    }
    fclose(f);
  }
  DeleteFileW(log.c_str());
  EXPECT_EQ(lines, (std::vector<std::string>{"UserMode=-1", "DisplayName=o", "EventMethod=0x00000000",
                                             "EventGet=0x80020003", "ExtNames=0x80020006 0x8001CC00 0xFFFFFFFF"}));
}

// Design mode through the report window: the site answers it, and the report's ActiveX
// control hears the ambient user mode change and reads the new mode; run mode again the
// same way. A window that is no report is refused.
TEST_F(OleActivation, AControlHearsTheReportsDesignMode) {
  const std::wstring log = StartTestServerLog(L"kx_ole_design_mode.log");
  ASSERT_EQ(gvOleInsertObject(control.instance, L"o", L"{6B1F3A10-2C4D-4E5F-9A01-0000000000C1}"), 0);
  KXOLECONTROL* held = gvOleGobControl(gob);
  ASSERT_NE(held, nullptr);
  ASSERT_TRUE(held->IsControl());
  auto siteMode = [&] {
    int32_t mode = -1, failed = -1;
    held->site->vtbl->GetDesignMode(held->site, &mode, &failed);
    EXPECT_EQ(failed, 0);
    return mode;
  };
  EXPECT_EQ(siteMode(), 0);
  EXPECT_EQ(gvWndSetDesignMode(control.window, 1), 0);
  EXPECT_EQ(siteMode(), 1);
  EXPECT_EQ(held->designMode, 1);
  EXPECT_EQ(gvWndSetDesignMode(control.window, 0), 0);
  EXPECT_EQ(siteMode(), 0);
  EXPECT_EQ(held->designMode, 0);
  EXPECT_EQ(gvWndSetDesignMode(control.parent, 1), GV_ERR_NOT_REPORT);
  EXPECT_EQ(gvWndSetDesignMode(nullptr, 1), GV_ERR_NOT_REPORT);
  EXPECT_EQ(siteMode(), 0);
  SetEnvironmentVariableW(L"KX_TESTOLE_LOG", nullptr);
  std::vector<std::string> lines;
  if (FILE* f = _wfopen(log.c_str(), L"rb")) {
    char line[256];
    while (fgets(line, sizeof line, f)) {
      std::string text(line);
      while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
      if (text.rfind("AmbientChange", 0) == 0) lines.push_back(text);
    }
    fclose(f);
  }
  DeleteFileW(log.c_str());
  EXPECT_EQ(lines, (std::vector<std::string>{"AmbientChange UserMode=0", "AmbientChange UserMode=-1"}));
}

// The gob's data asked for right after the insert, with no message handled between: the
// object's compound file, of its class, which a fresh gob loads again.
TEST_F(OleActivation, AnObjectsDataIsGivenRightAfterItsInsert) {
  const struct {
    const wchar_t* classText;
    CLSID clsid;
  } cases[] = {
      {L"KxTest.Drawing", {0x6B1F3A10, 0x2C4D, 0x4E5F, {0x9A, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0xD1}}},
      {L"{6B1F3A10-2C4D-4E5F-9A01-0000000000C1}",
       {0x6B1F3A10, 0x2C4D, 0x4E5F, {0x9A, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC1}}},
  };
  ASSERT_EQ(roiSetOleAllowList(L"KxTest.Drawing|KxTest.Control"), 2);
  for (const auto& c : cases) {
    const std::string name = kxsupport::Narrow(c.classText);
    ASSERT_EQ(gvOleInsertObject(control.instance, L"o", c.classText), 0) << name;
    const int32_t length = gvOleGetObjectData(control.instance, L"o", nullptr, 0);
    ASSERT_GT(length, 512) << name;
    std::string bytes(static_cast<size_t>(length), '\0');
    ASSERT_EQ(gvOleGetObjectData(control.instance, L"o", bytes.data(), length), length) << name;
    CLSID named = CLSID_NULL;
    EXPECT_TRUE(roiOleBlockClass(bytes.data(), static_cast<uint32_t>(length), &named)) << name;
    EXPECT_TRUE(IsEqualCLSID(named, c.clsid)) << name;
    // A report made by the host without a window, given the data and asked for it again.
    wchar_t error[512] = {};
    GVInstance* bare = nullptr;
    external->lpVtbl->Create(external, kReport, nullptr, error, 0, &bare);
    ASSERT_NE(bare, nullptr) << name;
    external->lpVtbl->InitData(external, bare);
    EXPECT_EQ(gvOleSetObjectData(bare, L"o", bytes.data(), length, 1), 0) << name;
    EXPECT_GT(gvOleGetObjectData(bare, L"o", nullptr, 0), 512) << name;
    EXPECT_EQ(gvOleInsertObject(bare, L"o", c.classText), 0) << name;
    EXPECT_GT(gvOleGetObjectData(bare, L"o", nullptr, 0), 512) << name;
    external->lpVtbl->DestroyInstance(external, bare);
  }
  roiSetOleAllowList(nullptr);
}

}  // namespace
