// kx_add_test: OLESERVER
// An `ole(` gob of a report draws its object in its box, on screen and into a recording
// context as on paper, or its icon aspect when it is shown as an icon, and leaves the
// band beneath an ActiveX control that shows itself in run mode; a class that cannot be
// had gives a clear code and an empty box. A table blob's cell object is made,
// placed or activated only once the text typed into the current cell was accepted.
// The objects come from the tests' own in-process server, kxtestole.dll, registered here.
#include <gtest/gtest.h>
#include <windows.h>

#include <stdint.h>

#include <string>
#include <vector>

#include "control/edit_table.h"
#include "control/report_ops.h"
#include "control/tests/paint_fixture.h"
#include "core/band_record.h"
#include "gobs/gob_ole_control.h"
#include "gobs/ole_object_site.h"
#include "kxsupport/process.h"
#include "kxsupport/utf8.h"
#include "ole/ole_control.h"
#include "rowdata/accept_text.h"
#include "rowdata/row_edit.h"
#include "ole/tests/ole_test_server.h"

extern "C" int32_t GV_STDCALL gvTableBlobInsert(GVInstance* instance, int32_t row, int32_t column);
extern "C" int32_t GV_STDCALL gvTableBlobActivate(GVInstance* instance, int32_t row, int32_t column, int32_t verb);
extern "C" int32_t GV_STDCALL gvTableBlobControlAt(GVInstance* instance, int32_t row, int32_t column, RECT* rect);
extern "C" int32_t GV_STDCALL gvSetOleAllowList(const wchar_t* list);

namespace {

using painttest::Dib;

constexpr COLORREF kDrawn = 0x000080FF;  // what KxTest.Drawing fills its box with
constexpr COLORREF kWhite = 0x00FFFFFF;
const RECT kBox = {10, 4, 50, 34};  // the gob's box in the control's pixels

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

class OlePaint : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterTestServer(); }
  void SetUp() override {
    ASSERT_TRUE(control.ok()) << kxsupport::Narrow(control.error);
    gob = OleGob(control.instance);
    ASSERT_NE(gob, nullptr);
  }
  // The box holds `inside` everywhere, and the pixels just outside it are white.
  void ExpectBox(const Dib& dib, COLORREF inside) {
    const int area = (kBox.right - kBox.left) * (kBox.bottom - kBox.top);
    EXPECT_EQ(dib.Count(inside, kBox.left, kBox.top, kBox.right, kBox.bottom), area);
    for (int x = kBox.left; x < kBox.right; ++x) {
      EXPECT_EQ(dib.Pixel(x, kBox.top - 1), kWhite) << x;
      EXPECT_EQ(dib.Pixel(x, kBox.bottom), kWhite) << x;
    }
    for (int y = kBox.top; y < kBox.bottom; ++y) {
      EXPECT_EQ(dib.Pixel(kBox.left - 1, y), kWhite) << y;
      EXPECT_EQ(dib.Pixel(kBox.right, y), kWhite) << y;
    }
  }

  explicit OlePaint(const wchar_t* source = kReport) : control{source, 120, 80} {}

  painttest::Control control;
  GVOleGobRecord* gob = nullptr;
};

TEST_F(OlePaint, TheObjectOfAClassIsDrawnInTheGobsBox) {
  const struct {
    const wchar_t* classText;
    int32_t code;
    COLORREF inside;  // white: an empty box
  } cases[] = {
      {L"KxTest.Drawing", 0, kDrawn},
      {L"{6B1F3A10-2C4D-4E5F-9A01-0000000000D1}", 0, kDrawn},
      {L"KxTest.NoSuchClass", KX_OLE_UNKNOWN_PROGID, kWhite},
      {L"{6B1F3A10-2C4D-4E5F-9A01-0000000000EE}", KX_OLE_CONTROL_NOT_CREATED, kWhite},
      {L"{not a class id}", KX_OLE_CONTROL_NOT_CREATED, kWhite},
      {L"", KX_OLE_UNKNOWN_PROGID, kWhite},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(kxsupport::Narrow(c.classText));
    // Each insertion replaces what the gob showed before.
    ASSERT_EQ(gvOleGobInsert(gob, L"KxTest.Drawing"), 0);
    EXPECT_EQ(gvOleGobInsert(gob, c.classText), c.code);
    KXOLECONTROL* held = gvOleGobControl(gob);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->HasObject(), c.code == 0);
    Dib dib(120, 80);
    control.Print(dib);
    ExpectBox(dib, c.inside);
  }
}

TEST_F(OlePaint, ARecordedPageDrawsTheObjectToo) {
  ASSERT_EQ(gvOleGobInsert(gob, L"KxTest.Drawing"), 0);
  HDC screen = GetDC(nullptr);
  const RECT frame = {0, 0, 120 * 2540 / GetDeviceCaps(screen, LOGPIXELSX),
                      80 * 2540 / GetDeviceCaps(screen, LOGPIXELSY)};
  HDC record = CreateEnhMetaFileW(screen, nullptr, &frame, nullptr);
  ReleaseDC(nullptr, screen);
  ASSERT_NE(record, nullptr);
  SendMessageW(control.window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(record), PRF_CLIENT);
  HENHMETAFILE page = CloseEnhMetaFile(record);
  ASSERT_NE(page, nullptr);
  Dib dib(120, 80);
  const RECT all = {0, 0, 120, 80};
  PlayEnhMetaFile(dib.dc(), page, &all);
  DeleteEnhMetaFile(page);
  EXPECT_EQ(dib.Pixel((kBox.left + kBox.right) / 2, (kBox.top + kBox.bottom) / 2), kDrawn);
  EXPECT_EQ(dib.Pixel(kBox.left + 1, kBox.top + 1), kDrawn);
  EXPECT_EQ(dib.Pixel(kBox.right - 2, kBox.bottom - 2), kDrawn);
  EXPECT_NE(dib.Pixel(kBox.right + 3, kBox.bottom + 3), kDrawn);
}

TEST_F(OlePaint, AGobWithoutAnObjectShowsAnEmptyBox) {
  EXPECT_EQ(gvOleGobControl(gob), nullptr);
  Dib dib(120, 80);
  control.Print(dib);
  ExpectBox(dib, kWhite);
  EXPECT_EQ(gvOleGobOpen(gob, L"C:\\no\\such\\file.stg"), KX_OLE_NO_FILE);
  control.Print(dib);
  ExpectBox(dib, kWhite);
}

// The gob's control reports to the report through its site: a new object repaints the
// report window while it is shown, and the site answers its own interface only.
TEST_F(OlePaint, TheGobsSiteRepaintsTheReportWhileItIsShown) {
  Dib dib(120, 80);
  control.Print(dib);
  UpdateWindow(control.window);
  RECT dirty = {};
  ASSERT_FALSE(GetUpdateRect(control.window, &dirty, FALSE));
  ASSERT_EQ(gvOleGobInsert(gob, L"KxTest.Drawing"), 0);
  EXPECT_TRUE(GetUpdateRect(control.window, &dirty, FALSE));
  ValidateRect(control.window, nullptr);

  KXOLECONTROL* held = gvOleGobControl(gob);
  ASSERT_NE(held, nullptr);
  IROIControlSite* site = held->site;
  ASSERT_NE(site, nullptr);
  EXPECT_EQ(gvOleSiteReportWindow(control.instance), control.window);
  int32_t failed = -1, mode = -1;
  EXPECT_EQ(site->vtbl->GetDesignMode(site, &mode, &failed), S_OK);
  EXPECT_EQ(mode, 0);
  EXPECT_EQ(failed, 0);
  COLORREF color = 0;
  site->vtbl->GetBackColor(site, &color, &failed);
  EXPECT_NE(failed, 0);  // not served: the control keeps its default
  // The frame border is the client area of the report's parent.
  RECT rect = {}, client = {};
  EXPECT_EQ(site->vtbl->GetFrameBorder(site, &rect, &failed), S_OK);
  EXPECT_EQ(failed, 0);
  GetClientRect(control.parent, &client);
  EXPECT_TRUE(EqualRect(&rect, &client));
  void* other = reinterpret_cast<void*>(1);
  EXPECT_EQ(site->vtbl->QueryInterface(site, IID_IDispatch, &other), E_NOINTERFACE);
  EXPECT_EQ(other, nullptr);
  void* same = nullptr;
  ASSERT_EQ(site->vtbl->QueryInterface(site, IID_IROIControlSite, &same), S_OK);
  EXPECT_EQ(same, site);
  site->vtbl->Release(site);

  // Hidden, the report is not repainted.
  ShowWindow(control.window, SW_HIDE);
  ASSERT_EQ(gvOleGobInsert(gob, L"KxTest.Drawing"), 0);
  EXPECT_FALSE(GetUpdateRect(control.window, &dirty, FALSE));
  ShowWindow(control.window, SW_SHOW);
}

// gvtool as a host: the gob given its object through the engine's exports, what it holds
// read back, and the painted picture read with the system's bitmap reader.
TEST_F(OlePaint, AHostGivesTheGobItsObjectThroughTheExports) {
  const std::wstring tool = kxsupport::ProgramDir() + L"gvtool.exe";
  ASSERT_NE(GetFileAttributesW(tool.c_str()), INVALID_FILE_ATTRIBUTES);
  wchar_t folder[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, folder);
  const std::wstring report = std::wstring(folder) + L"kx_ole_tool.srd";
  const std::wstring painted = std::wstring(folder) + L"kx_ole_tool.bmp";
  FILE* f = _wfopen(report.c_str(), L"wb");
  ASSERT_NE(f, nullptr);
  const std::string text = kxsupport::Narrow(kReport);
  fwrite(text.data(), 1, text.size(), f);
  fclose(f);
  const auto run = kxsupport::RunProcess(tool, {report,
                                                L"--ole-info",
                                                L"o",
                                                L"--ole-insert",
                                                L"o",
                                                L"KxTest.NoSuchClass",
                                                L"--ole-info",
                                                L"o",
                                                L"--ole-insert",
                                                L"o",
                                                L"KxTest.Drawing",
                                                L"--ole-info",
                                                L"o",
                                                L"--ole-verb",
                                                L"o",
                                                L"1",
                                                L"--ole-verb",
                                                L"o",
                                                L"6",
                                                L"5",
                                                L"--ole-verb",
                                                L"o",
                                                L"9",
                                                L"--ole-insert",
                                                L"nothere",
                                                L"KxTest.Drawing",
                                                L"--paint",
                                                painted,
                                                L"120x80"});
  EXPECT_EQ(run.out, "-\n-4101\n0\t0\t0\t\n0\n1\t0\t0\tKX Test Drawing\n0\n-4109\n-6055\n-1\n\n");
  HBITMAP bitmap = static_cast<HBITMAP>(
      LoadImageW(nullptr, painted.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
  ASSERT_NE(bitmap, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  for (const POINT& p : {POINT{kBox.left, kBox.top}, POINT{30, 20}, POINT{kBox.right - 1, kBox.bottom - 1}})
    EXPECT_EQ(GetPixel(dc, p.x, p.y), kDrawn) << p.x << "," << p.y;
  for (const POINT& p : {POINT{kBox.left - 1, 20}, POINT{kBox.right, 20}, POINT{30, kBox.bottom}})
    EXPECT_EQ(GetPixel(dc, p.x, p.y), kWhite) << p.x << "," << p.y;
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(bitmap);
  DeleteFileW(report.c_str());
  DeleteFileW(painted.c_str());
}

// The same gob shown as an icon, with a manual link and only embedded contents.
const wchar_t kIconReport[] =
    L"release 17;\r\ngridvale(units=1 processing=0 color=16777215)\r\n"
    L"header(height=40)\r\ndetail(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
    L"table(column=(type=char(10) name=a dbname=\"a\"))\r\n"
    L"ole(band=header x=\"10\" y=\"4\" height=\"30\" width=\"40\" name=o displaytype=0 contentsallowed=0 "
    L"linkupdateoptions=1)\r\n";

class IconOlePaint : public OlePaint {
 protected:
  IconOlePaint() : OlePaint(kIconReport) {}
};

// The drawing has no picture in its icon aspect: the box stays empty, where the content
// gob draws the drawing (TheObjectOfAClassIsDrawnInTheGobsBox).
TEST_F(IconOlePaint, AGobShownAsAnIconDrawsItsObjectsIconAspect) {
  ASSERT_EQ(gvOleGobInsert(gob, L"KxTest.Drawing"), 0);
  KXOLECONTROL* held = gvOleGobControl(gob);
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held->DisplayType(), KX_OLE_DISPLAY_ICON);
  EXPECT_EQ(held->drawFormat.dwAspect, static_cast<DWORD>(DVASPECT_ICON));
  EXPECT_EQ(held->contentsAllowed, KX_OLE_CONTENTS_EMBEDDED);
  EXPECT_EQ(held->linkUpdate, KX_OLE_LINK_MANUAL);
  Dib dib(120, 80);
  control.Print(dib);
  ExpectBox(dib, kWhite);
  // Shown as content again, the drawing fills the box.
  EXPECT_EQ(held->SetDisplayType(KX_OLE_DISPLAY_CONTENT), 0);
  control.Print(dib);
  ExpectBox(dib, kDrawn);
}

// The gob over a red header band.
const wchar_t kRedBandReport[] =
    L"release 17;\r\ngridvale(units=1 processing=0 color=16777215)\r\n"
    L"header(height=40 color=\"255\")\r\ndetail(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
    L"table(column=(type=char(10) name=a dbname=\"a\"))\r\n"
    L"ole(band=header x=\"10\" y=\"4\" height=\"30\" width=\"40\" name=o)\r\n";

class RedBandOlePaint : public OlePaint {
 protected:
  RedBandOlePaint() : OlePaint(kRedBandReport) {}
};

// An ActiveX control that is active whenever it is visible shows itself in run mode: the
// report paints nothing over the band beneath its box. In design mode the report draws
// the control's picture there (the test control's is empty, over the context's
// background), and an object that is no such control is drawn in run mode too.
TEST_F(RedBandOlePaint, AControlInRunModeLeavesTheBandBeneathItsBox) {
  constexpr COLORREF kRed = 0x000000FF;
  const int area = (kBox.right - kBox.left) * (kBox.bottom - kBox.top);
  ASSERT_EQ(gvOleGobInsert(gob, L"KxTest.Control"), 0);
  KXOLECONTROL* held = gvOleGobControl(gob);
  ASSERT_NE(held, nullptr);
  ASSERT_TRUE(held->IsControl());
  Dib run(120, 80);
  control.Print(run);
  EXPECT_EQ(run.Count(kRed, kBox.left, kBox.top, kBox.right, kBox.bottom), area);
  EXPECT_EQ(run.Pixel(kBox.left - 1, kBox.top), kRed);

  ASSERT_EQ(gvOleSetDesignMode(control.instance, 1), 0);
  Dib design(120, 80);
  control.Print(design);
  EXPECT_EQ(design.Count(kRed, kBox.left, kBox.top, kBox.right, kBox.bottom), 0);
  EXPECT_EQ(design.Pixel(kBox.left - 1, kBox.top), kRed);

  ASSERT_EQ(gvOleSetDesignMode(control.instance, 0), 0);
  ASSERT_EQ(gvOleGobInsert(gob, L"{6B1F3A10-2C4D-4E5F-9A01-0000000000D1}"), 0);
  Dib drawing(120, 80);
  control.Print(drawing);
  EXPECT_EQ(drawing.Count(kDrawn, kBox.left, kBox.top, kBox.right, kBox.bottom), area);
}

// A checked number beside a table blob of drawings.
const wchar_t kBlobReport[] =
    L"release 17;\r\ngridvale(units=1 processing=0 color=16777215)\r\nheader(height=0)\r\n"
    L"summary(height=0)\r\nfooter(height=0)\r\ndetail(height=50)\r\n"
    L"table(column=(type=long name=id dbname=\"id\" validation=\"integer(gettext()) < 100\" "
    L"validationmsg=\"'too big'\") column=(type=blob name=doc dbname=\"doc\"))\r\n"
    L"column(band=detail id=1 x=\"80\" y=\"5\" height=\"20\" width=\"30\" name=id)\r\n"
    L"tableblob(band=detail id=2 x=\"10\" y=\"5\" height=\"40\" width=\"60\" table=\"t\" "
    L"keyclause=\"id = :id\" clientname=\"kx\" oleclass=\"KxTest.Drawing\")\r\n";

TEST(BlobCellEdits, ACellsObjectIsMadePlacedAndActivatedOnlyOnceTheTypedTextIsAccepted) {
  RegisterTestServer();
  ASSERT_EQ(gvSetOleAllowList(L"KxTest.Drawing"), 1);
  painttest::Control control{kBlobReport, 120, 60};
  ASSERT_TRUE(control.ok()) << kxsupport::Narrow(control.error);
  GVInstance* in = control.instance;
  ASSERT_EQ(gvInsertRow(in, 0, 0, 1), 1);
  in->stateFlags |= GV_STATE_HAS_FOCUS;
  in->eventMask = 0;  // no host here to answer
  ASSERT_EQ(gvReportSetCurrentCell(in->report, 1, 1), 0);
  gvPlaceEditControl(in);
  painttest::Pump();
  HWND editor = in->editWindow;
  ASSERT_NE(editor, nullptr);
  const struct {
    const wchar_t* typed;
    int32_t inserted, activated, placed;
  } cases[] = {{L"500", -2, -2, 0}, {L"42", 0, 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(kxsupport::Narrow(c.typed));
    SetWindowTextW(editor, c.typed);
    in->stateFlags |= GV_STATE_EDIT_CHANGED;  // what the editor's change notice does
    EXPECT_EQ(gvTableBlobInsert(in, 1, 2), c.inserted);
    EXPECT_EQ(gvTableBlobActivate(in, 1, 2, 0), c.activated);
    RECT rect = {};
    EXPECT_EQ(gvTableBlobControlAt(in, 1, 2, &rect), c.placed);
    // The editor keeps its cell and what was typed.
    EXPECT_EQ(in->editWindow, editor);
    EXPECT_TRUE(IsWindowVisible(editor));
    wchar_t shown[16] = {};
    GetWindowTextW(editor, shown, 16);
    EXPECT_EQ(std::wstring(shown), c.typed);
    int32_t row = 0, column = 0;
    gvReportCurrentPosition(in->report, &row, &column);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(column, 1);
  }
  gvSetOleAllowList(L"");
}

}  // namespace
