// kx_add_test: OLESERVER
// A host's own control site given to an `ole(` gob's control through the engine's export:
// the control holds a reference on it and sends the object's notices to it; whether the
// object changed is answered from the object's storage persistence.
#include <gtest/gtest.h>
#include <windows.h>

#include <stdint.h>

#include "control/tests/paint_fixture.h"
#include "core/band_record.h"
#include "gobs/gob_ole_control.h"
#include "gvnetengine/gvnetengine.h"
#include "kxsupport/utf8.h"
#include "ole/ole_control.h"
#include "ole/tests/host_site.h"
#include "ole/tests/ole_test_server.h"

extern "C" int32_t GV_STDCALL gvOleInsertObject(GVInstance* instance, const wchar_t* object, const wchar_t* classText);
extern "C" int32_t GV_STDCALL gvOleSetControlSite(GVInstance* instance, const wchar_t* object, IROIControlSite* site);
extern "C" int32_t GV_STDCALL gvOleObjectChanged(GVInstance* instance, const wchar_t* object);

namespace {

const wchar_t kReport[] =
    L"release 17;\r\ngridvale(units=1 processing=0 color=16777215)\r\n"
    L"header(height=40)\r\ndetail(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
    L"table(column=(type=char(10) name=a dbname=\"a\"))\r\n"
    L"ole(band=header x=\"10\" y=\"4\" height=\"30\" width=\"40\" name=o)\r\n";

TEST(OleHostSite, TheControlHoldsTheHostsSiteAndSendsItTheObjectsNotices) {
  RegisterTestServer();
  painttest::Control control{kReport, 120, 80};
  ASSERT_TRUE(control.ok()) << kxsupport::Narrow(control.error);
  HostSite site;  // holds its own reference
  site.vtbl = HostSite::Table();
  EXPECT_EQ(gvOleObjectChanged(control.instance, L"o"), 0);  // the gob holds no object
  ASSERT_EQ(gvOleSetControlSite(control.instance, L"O", &site), 0);
  EXPECT_EQ(site.refs, 2);
  ASSERT_EQ(gvOleInsertObject(control.instance, L"o", L"KxTest.Drawing"), 0);
  EXPECT_GE(site.invalidated, 1);                            // the new object is announced to the host's site
  EXPECT_EQ(gvOleObjectChanged(control.instance, L"o"), 1);  // a new object is unsaved
  // Given again, the site keeps one reference; taken away, none.
  ASSERT_EQ(gvOleSetControlSite(control.instance, L"o", &site), 0);
  EXPECT_EQ(site.refs, 2);
  ASSERT_EQ(gvOleSetControlSite(control.instance, L"o", nullptr), 0);
  EXPECT_EQ(site.refs, 1);
  // Refused: no such gob, no report.
  EXPECT_EQ(gvOleSetControlSite(control.instance, L"nothing", &site), -1);
  EXPECT_EQ(gvOleObjectChanged(control.instance, L"nothing"), -1);
  EXPECT_EQ(gvOleSetControlSite(reinterpret_cast<GVInstance*>(&control), L"o", &site), GV_ERR_NOT_REPORT);
  EXPECT_EQ(site.refs, 1);
}

}  // namespace
