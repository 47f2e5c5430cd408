// kx_add_test: OLESERVER
// An `ole(` gob's container options set through the engine's exports: stored with the gob
// and, once the gob has a control, given to the control; a gob the report does not have
// and a handle that is no report are refused.
#include <gtest/gtest.h>
#include <windows.h>

#include <stdint.h>

#include "control/tests/paint_fixture.h"
#include "core/band_record.h"
#include "gobs/gob_ole_control.h"
#include "gvnetengine/gvnetengine.h"
#include "kxsupport/utf8.h"
#include "ole/ole_control.h"
#include "ole/tests/ole_test_server.h"

extern "C" int32_t GV_STDCALL gvOleInsertObject(GVInstance* instance, const wchar_t* object, const wchar_t* classText);
extern "C" int32_t GV_STDCALL gvOleSetContentsAllowed(GVInstance* instance, const wchar_t* object, int32_t value);
extern "C" int32_t GV_STDCALL gvOleSetDisplayType(GVInstance* instance, const wchar_t* object, int32_t value);
extern "C" int32_t GV_STDCALL gvOleSetLinkUpdate(GVInstance* instance, const wchar_t* object, int32_t value);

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

TEST(OleOptions, StoredWithTheGobAndGivenToItsControl) {
  RegisterTestServer();
  painttest::Control control{kReport, 120, 80};
  ASSERT_TRUE(control.ok()) << kxsupport::Narrow(control.error);
  GVOleGobRecord* gob = OleGob(control.instance);
  ASSERT_NE(gob, nullptr);
  // Without a control: stored with the gob.
  EXPECT_EQ(gvOleSetContentsAllowed(control.instance, L"o", 1), 0);
  EXPECT_EQ(gvOleSetDisplayType(control.instance, L"O", 0), 0);
  EXPECT_EQ(gvOleSetLinkUpdate(control.instance, L"o", 1), 0);
  EXPECT_EQ(gob->contentsAllowed, 1);
  EXPECT_EQ(gob->displayType, 0);
  EXPECT_EQ(gob->linkUpdateOptions, 1);
  // With a control: given to it too.
  ASSERT_EQ(gvOleInsertObject(control.instance, L"o", L"KxTest.Drawing"), 0);
  KXOLECONTROL* held = gvOleGobControl(gob);
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(gvOleSetContentsAllowed(control.instance, L"o", 0), 0);
  EXPECT_EQ(held->contentsAllowed, 0);
  EXPECT_EQ(gvOleSetLinkUpdate(control.instance, L"o", 0), 0);
  EXPECT_EQ(held->linkUpdate, 0);
  EXPECT_EQ(gob->linkUpdateOptions, 0);
  // Refused: no such gob, no report.
  EXPECT_EQ(gvOleSetContentsAllowed(control.instance, L"nothing", 2), -1);
  EXPECT_EQ(gvOleSetDisplayType(control.instance, nullptr, 1), -1);
  EXPECT_EQ(gvOleSetLinkUpdate(reinterpret_cast<GVInstance*>(&control), L"o", 1), GV_ERR_NOT_REPORT);
}

}  // namespace
