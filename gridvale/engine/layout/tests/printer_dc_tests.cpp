// kx_add_test: PRINTER
// The printer device context: paper sizes, the printers to try, the "devices" lookup,
// the device mode made from the print settings and the margin arithmetic. The contexts
// are made for the prefix's "KX PostScript" printer.
#include <gtest/gtest.h>

#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

#include <random>
#include <string>

#include "core/instance.h"
#include "kxcommon/kc_pool.h"
#include "kxsupport/utf8.h"
#include "layout/paper_sizes.h"
#include "layout/print_service.h"
#include "layout/printer_dc.h"
#include "layout/tests/layout_fixture.h"
#include "core/units.h"

namespace {

const wchar_t kPrinter[] = L"KX PostScript";

struct PaperCase {
  int32_t kind;
  int orientation;
  int32_t width, height;
};

TEST(PaperSizes, KindsBecomePixelsAtTheDeviceResolution) {
  const GVPaperSizeTable& table = GVPaperSizeTable::Instance();
  EXPECT_EQ(41u, table.Count());
  const PaperCase cases[] = {
      {9, GVPaperSizeTable::kPortrait, 793, 1122},  // A4: 793.46 and 1122.74 truncated
      {2, GVPaperSizeTable::kDefault, 816, 1056},   // a landscape kind turns upright
      {2, GVPaperSizeTable::kLandscape, 1056, 816}, {1, GVPaperSizeTable::kLandscape, 1056, 816},
      {99, GVPaperSizeTable::kPortrait, 816, 1056},                     // unknown: letter
      {0, GVPaperSizeTable::kDefault, 816, 1056},   {35, 7, 665, 472},  // other orientations keep the table's
  };
  for (const PaperCase& c : cases) {
    int32_t w = 0, h = 0;
    EXPECT_EQ(1, table.PageSizeAt(&w, &h, c.kind, c.orientation, 96, 96));
    EXPECT_EQ(c.width, w) << "kind " << c.kind << " orientation " << c.orientation;
    EXPECT_EQ(c.height, h) << "kind " << c.kind << " orientation " << c.orientation;
  }
  // A context gives its own resolution: the printer's is not the screen's.
  HDC dc = CreateDCW(L"winspool", kPrinter, nullptr, nullptr);
  ASSERT_NE(nullptr, dc);
  int32_t w = 0, h = 0;
  table.PageSizePixels(&w, &h, 9, GVPaperSizeTable::kPortrait, dc);
  const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
  EXPECT_EQ(static_cast<int32_t>(dpi * 8.26 + 0.5), w);
  DeleteDC(dc);
}

TEST(PrinterList, TheDefaultPrinterComesFirst) {
  GVPrinterList list;
  ASSERT_EQ(1, gvGetDefaultPrinter(&list));
  ASSERT_EQ(1u, list.size());
  EXPECT_EQ(std::wstring(kPrinter), list[0].device);
  EXPECT_FALSE(list[0].driver.empty());
  GVPrinterList spooled;
  ASSERT_EQ(1, gvEnumPrinters(&spooled));
  bool found = false;
  for (const GVPrinterInfo& p : spooled) found = found || (p.device == kPrinter && p.driver == L"winspool");
  EXPECT_TRUE(found);
  const GVPrinterList tried = gvPrintersToTry();
  ASSERT_FALSE(tried.empty());
  EXPECT_EQ(std::wstring(kPrinter), tried[0].device);
}

// A compiled report whose instance the printer context reads.
class PrinterContext : public ::testing::Test {
 protected:
  PrinterContext() : report_(layouttest::Parts{}) {}
  void SetUp() override {
    ASSERT_TRUE(report_.ok()) << layouttest::Narrow(report_.error);
    in_ = report_.instance;
  }
  void TearDown() override {
    if (in_) gvFreePrinterNames(in_);
    if (in_ && in_->print.printerName) KcPoolFree(in_->pool, in_->print.printerName);
    if (in_) in_->print.printerName = nullptr;
  }
  void Name(const wchar_t* name) {
    if (in_->print.printerName) KcPoolFree(in_->pool, in_->print.printerName);
    in_->print.printerName = name ? KcPoolStrDup(in_->pool, name, in_->subPool) : nullptr;
  }
  // The context's page in inches x 100 (physical size over resolution).
  static std::pair<int, int> PageHundredths(HDC dc) {
    return {GetDeviceCaps(dc, PHYSICALWIDTH) * 100 / GetDeviceCaps(dc, LOGPIXELSX),
            GetDeviceCaps(dc, PHYSICALHEIGHT) * 100 / GetDeviceCaps(dc, LOGPIXELSY)};
  }

  layouttest::Report report_;
  GVInstance* in_ = nullptr;
};

// A "devices" entry of a printer that does not exist, removed again afterwards.
class DevicesEntry {
 public:
  DevicesEntry(const wchar_t* name, const wchar_t* value) : name_(name) {
    WriteProfileStringW(L"devices", name, value);
  }
  ~DevicesEntry() { WriteProfileStringW(L"devices", name_.c_str(), nullptr); }

 private:
  std::wstring name_;
};

TEST_F(PrinterContext, TheDevicesEntryGivesDriverAndPort) {
  DevicesEntry entry(L"KX Absent Printer", L"winspool,C:\\kxprint\\absent.ps");
  Name(L"KX Absent Printer");
  HDC dc = gvCreatePrinterDC(in_, 0);
  if (dc) DeleteDC(dc);
  ASSERT_NE(nullptr, in_->printerDevice);
  EXPECT_STREQ(L"KX Absent Printer", in_->printerDevice);
  EXPECT_STREQ(L"winspool", in_->printerDriver);
  EXPECT_STREQ(L"C:\\kxprint\\absent.ps", in_->printerPort);
}

TEST_F(PrinterContext, AnUnknownPrinterFallsBackOnlyWhenAllowed) {
  Name(L"KX No Such Printer");
  EXPECT_EQ(nullptr, gvCreatePrinterDC(in_, 0));
  int noPrinter = 0;
  HDC any = gvAnyPrinterDC(in_, &noPrinter);
  ASSERT_NE(nullptr, any);  // the first installed printer
  EXPECT_EQ(1, noPrinter);
  DeleteDC(any);

  in_->flags1 |= GV_F1_PRINT_CANUSEDEFAULTPRINTER;
  HDC dc = gvCreatePrinterDC(in_, 0);
  ASSERT_NE(nullptr, dc);
  EXPECT_STREQ(kPrinter, in_->printerDevice);
  DeleteDC(dc);

  Name(nullptr);  // no name: the default printer
  in_->flags1 &= ~GV_F1_PRINT_CANUSEDEFAULTPRINTER;
  dc = gvCreatePrinterDC(in_, 0);
  ASSERT_NE(nullptr, dc);
  EXPECT_STREQ(kPrinter, in_->printerDevice);
  DeleteDC(dc);
}

TEST_F(PrinterContext, OrientationAndPaperReachTheContext) {
  Name(kPrinter);
  struct Case {
    int16_t orientation, paper;
    int width, height;  // inches x 100
  } const cases[] = {
      {2, 9, 826, 1169},
      {1, 9, 1169, 826},
      {2, 1, 850, 1100},
      {1, 1, 1100, 850},
  };
  for (const Case& c : cases) {
    in_->print.orientation = c.orientation;
    in_->print.paperSize = c.paper;
    HDC dc = gvCreatePrinterDC(in_, 0);
    ASSERT_NE(nullptr, dc);
    const auto page = PageHundredths(dc);
    EXPECT_NEAR(c.width, page.first, 2) << "orientation " << c.orientation << " paper " << c.paper;
    EXPECT_NEAR(c.height, page.second, 2) << "orientation " << c.orientation << " paper " << c.paper;
    EXPECT_EQ(c.width > c.height, GetDeviceCaps(dc, HORZRES) > GetDeviceCaps(dc, VERTRES));
    DeleteDC(dc);
  }
}

TEST_F(PrinterContext, NoSettingNeedsNoDeviceMode) {
  Name(kPrinter);
  // A landscape report first: the driver's defaults must not keep its orientation.
  in_->print.orientation = 1;
  HDC dc = gvCreatePrinterDC(in_, 0);
  ASSERT_NE(nullptr, dc);
  DeleteDC(dc);
  in_->print.orientation = 0;
  dc = gvCreatePrinterDC(in_, 0);
  ASSERT_NE(nullptr, dc);
  EXPECT_LT(GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES));
  DeleteDC(dc);
  DEVMODEW* defaults = nullptr;
  EXPECT_EQ(nullptr, gvBuildDevMode(in_, 0, &defaults));
  ASSERT_NE(nullptr, defaults);  // the driver's defaults are read all the same
  EXPECT_STREQ(kPrinter, defaults->dmDeviceName);
  KcPoolFree(in_->pool, defaults);

  in_->print.orientation = 1;
  in_->print.scale = 50;
  DEVMODEW* mode = gvBuildDevMode(in_, 0, &defaults);
  ASSERT_NE(nullptr, mode);
  EXPECT_EQ(DMORIENT_LANDSCAPE, mode->dmOrientation);
  EXPECT_TRUE(mode->dmFields & DM_ORIENTATION);
  ASSERT_NE(nullptr, defaults);
  EXPECT_EQ(DMORIENT_PORTRAIT, defaults->dmOrientation);  // as read before the settings
  KcPoolFree(in_->pool, mode);
  KcPoolFree(in_->pool, defaults);
}

TEST_F(PrinterContext, CopiesGoToTheDriverWhenItTakesThem) {
  Name(kPrinter);
  HDC dc = gvCreatePrinterDC(in_, 0);  // names the device for the capability query
  ASSERT_NE(nullptr, dc);
  DeleteDC(dc);
  const int most = static_cast<int>(DeviceCapabilitiesW(kPrinter, in_->printerPort, DC_COPIES, nullptr, nullptr));
  in_->print.copies = 3;
  in_->modeFlags &= ~GV_MODE_PRINT_COLLATE;  // collated copies are the engine's passes
  DEVMODEW* mode = gvBuildDevMode(in_, 0, nullptr);
  ASSERT_NE(nullptr, mode);
  EXPECT_EQ(most >= 3, (in_->flags1 & GV_F1_PRINT_DRIVER_COPIES) != 0);
  if (most >= 3) {
    EXPECT_EQ(3, mode->dmCopies);
  }
  KcPoolFree(in_->pool, mode);
  // Collated copies (and those of the print dialog) are the engine's: none in the device mode.
  in_->modeFlags |= GV_MODE_PRINT_COLLATE;
  EXPECT_EQ(nullptr, gvBuildDevMode(in_, 0, nullptr));
}

TEST_F(PrinterContext, LabelsOnARollAskForTheirPaperLength) {
  Name(kPrinter);
  HDC dc = gvReportPrinterDC(in_->report, 0);  // through the report's print service
  ASSERT_NE(nullptr, dc);
  DeleteDC(dc);
  // Three label rows of 1000 pixels with 100 below each, and 100 above and below them.
  in_->presentationStyle = GV_PRESENTATION_LABEL;
  in_->label.sheet = 0;
  in_->label.height = 1000;
  in_->label.rowsSpacing = 100;
  in_->label.rows = 3;
  in_->print.marginTop = in_->print.marginBottom = 100;
  EXPECT_EQ(3500 * 254 / 96, gvLabelPaperLength(in_));  // tenths of a millimetre
  // The roll needs a device mode (Wine's driver keeps its own paper's length in it).
  DEVMODEW* mode = gvBuildDevMode(in_, 0, nullptr);
  ASSERT_NE(nullptr, mode);
  KcPoolFree(in_->pool, mode);
  in_->label.sheet = 1;
  EXPECT_EQ(nullptr, gvBuildDevMode(in_, 0, nullptr));
}

struct MarginCase {
  const char* name;
  int32_t left, top, right, bottom;  // thousandths of an inch
  GVPrintBorder border;              // pixels
  int32_t height, width;             // pixels
  int16_t expected[4];
};

TEST_F(PrinterContext, MarginsAreThePrinterPixelsLessTheBorder) {
  in_->units = GV_UNITS_THOUSANDTHS_INCH;
  in_->stateFlags |= GV_STATE_PRINTING;
  in_->resolutionX = in_->resolutionY = 300;
  in_->zoom = 200;  // the view's zoom is no part of a margin
  const MarginCase cases[] = {
      {"an inch less a quarter-inch border",
       1000,
       1000,
       1000,
       1000,
       {75, 75, 75, 75},
       3300,
       2550,
       {225, 225, 225, 225}},
      {"no margins, no border", 0, 0, 0, 0, {0, 0, 0, 0}, 3300, 2550, {0, 0, 0, 0}},
      {"a border wider than the margin", 100, 100, 100, 100, {75, 75, 75, 75}, 3300, 2550, {0, 0, 0, 0}},
      {"printable width from the left margin", 1000, 0, -6000, 0, {0, 0, 0, 0}, 3300, 2400, {300, 0, 300, 0}},
      {"printable height from the top margin", 0, 500, 0, -10000, {0, 50, 0, 60}, 3300, 2550, {0, 100, 0, 90}},
      {"printable width past the page", 1000, 0, -9000, 0, {0, 0, 0, 0}, 3300, 2400, {300, 0, 0, 0}},
      {"left and right meet the page width", 4000, 0, 4000, 0, {0, 0, 0, 0}, 3300, 2400, {0, 0, 0, 0}},
      {"top and bottom cross the page height", 0, 6000, 0, 6000, {0, 0, 0, 0}, 3300, 2400, {0, 0, 0, 0}},
  };
  for (const MarginCase& c : cases) {
    in_->print.marginLeft = c.left;
    in_->print.marginTop = c.top;
    in_->print.marginRight = c.right;
    in_->print.marginBottom = c.bottom;
    gvComputeMarginsWith(in_, c.border, c.height, c.width);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(c.expected[i], in_->printMarginPixels[i]) << c.name << " side " << i;
  }
  EXPECT_EQ(200, in_->zoom);
  // Without margins by style every side is 0.
  in_->print.marginLeft = in_->print.marginTop = 1000;
  in_->style |= GV_STYLE_NO_PRINT_MARGINS;
  gvComputeMarginsWith(in_, GVPrintBorder{}, 3300, 2550);
  for (int16_t margin : in_->printMarginPixels) EXPECT_EQ(0, margin);
}

TEST_F(PrinterContext, TheBorderIsTheDevicesUnprintableArea) {
  HDC dc = CreateDCW(L"winspool", kPrinter, nullptr, nullptr);
  ASSERT_NE(nullptr, dc);
  const GVPrintBorder border = gvPrintableBorder(dc);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETX), border.left);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH) - GetDeviceCaps(dc, PHYSICALOFFSETX) - GetDeviceCaps(dc, HORZRES),
            border.right);
  in_->units = GV_UNITS_THOUSANDTHS_INCH;
  in_->stateFlags |= GV_STATE_PRINTING;
  in_->resolutionX = static_cast<int16_t>(GetDeviceCaps(dc, LOGPIXELSX));
  in_->resolutionY = static_cast<int16_t>(GetDeviceCaps(dc, LOGPIXELSY));
  in_->print.marginLeft = 2000;
  gvComputeMargins(in_, dc, GetDeviceCaps(dc, VERTRES), GetDeviceCaps(dc, HORZRES));
  EXPECT_EQ(in_->resolutionX * 2 - border.left, in_->printMarginPixels[0]);
  DeleteDC(dc);
}

// Random "devices" values: every one names a printer or none, and never harms the host.
TEST_F(PrinterContext, FuzzedDevicesValuesAreRefusedOrUsed) {
  std::mt19937 random(1702);
  const wchar_t alphabet[] = L"winspool,,, :\\.psKX\x00e9\x4e2d%;\"=\t";
  const int letters = static_cast<int>(std::size(alphabet) - 1);
  const wchar_t* name = L"KX Fuzzed Printer";
  Name(name);
  for (int round = 0; round < 150; ++round) {
    std::wstring value;
    const int length = static_cast<int>(random() % (round % 10 == 0 ? 400 : 40));
    for (int i = 0; i < length; ++i) value += alphabet[random() % letters];
    DevicesEntry entry(name, value.c_str());
    in_->flags1 = (random() & 1) ? in_->flags1 | GV_F1_PRINT_CANUSEDEFAULTPRINTER
                                 : in_->flags1 & ~GV_F1_PRINT_CANUSEDEFAULTPRINTER;
    HDC dc = gvCreatePrinterDC(in_, 0);
    if (dc) {
      EXPECT_GT(GetDeviceCaps(dc, HORZRES), 0) << layouttest::Narrow(value);
      DeleteDC(dc);
    }
    if (in_->printerDevice) {
      EXPECT_LT(wcslen(in_->printerDevice), 300u);
    }
  }
}

// Random device-mode settings: each is taken, clamped or left to the driver, and the
// context is made all the same.
TEST_F(PrinterContext, FuzzedDeviceModeSettingsStillGiveAContext) {
  std::mt19937 random(1703);
  Name(kPrinter);
  auto any16 = [&]() { return static_cast<int16_t>(random()); };
  auto small = [&](int range) { return static_cast<int16_t>(static_cast<int>(random() % (2 * range + 1)) - range); };
  for (int round = 0; round < 120; ++round) {
    GVPrintSettings& p = in_->print;
    const bool wild = round % 3 == 0;
    p.orientation = wild ? any16() : small(3);
    if (p.orientation == 3) p.orientation = 0;  // 3 with a prompt would show the driver's dialog
    p.paperSize = wild ? any16() : small(260);
    p.paperSource = wild ? any16() : small(20);
    p.copies = wild ? any16() : small(5);
    p.quality = wild ? any16() : small(6);
    p.color = wild ? any16() : small(3);
    p.duplex = wild ? any16() : small(4);
    p.scale = wild ? any16() : small(400);
    in_->customPageWidth = static_cast<int32_t>(random());
    in_->customPageLength = wild ? static_cast<int32_t>(random()) : small(3000);
    HDC dc = gvCreatePrinterDC(in_, 1);
    ASSERT_NE(nullptr, dc) << "round " << round;
    EXPECT_GT(GetDeviceCaps(dc, HORZRES), 0) << "round " << round;
    EXPECT_GT(GetDeviceCaps(dc, VERTRES), 0) << "round " << round;
    DeleteDC(dc);
  }
}

// Writes one page for each orientation and paper named in KX_PAPER_CASES
// ("name:orientation:paper,...") into the folder KX_PAPER_DIR, for the Linux-side
// check of the page sizes (paper_check.py); skipped without them.
TEST_F(PrinterContext, PagesForThePaperCheck) {
  const char* folder = getenv("KX_PAPER_DIR");
  const char* list = getenv("KX_PAPER_CASES");
  if (!folder || !list) GTEST_SKIP() << "run by paper_check.py";
  Name(kPrinter);
  std::string cases = list;
  for (size_t from = 0; from < cases.size();) {
    size_t end = cases.find(',', from);
    if (end == std::string::npos) end = cases.size();
    const std::string item = cases.substr(from, end - from);
    from = end + 1;
    char name[64] = {};
    int orientation = 0, paper = 0;
    ASSERT_EQ(3, sscanf(item.c_str(), "%63[^:]:%d:%d", name, &orientation, &paper)) << item;
    in_->print.orientation = static_cast<int16_t>(orientation);
    in_->print.paperSize = static_cast<int16_t>(paper);
    HDC dc = gvCreatePrinterDC(in_, 0);
    ASSERT_NE(nullptr, dc) << item;
    const std::wstring path = kxsupport::FromUtf8(std::string(folder) + "\\" + name + ".ps").value_or(L"");
    DOCINFOW doc{sizeof(DOCINFOW), L"paper", path.c_str(), nullptr, 0};
    ASSERT_GT(StartDocW(dc, &doc), 0) << item;
    StartPage(dc);
    const std::wstring text = kxsupport::FromUtf8(item).value_or(L"page");
    TextOutW(dc, 100, 100, text.c_str(), static_cast<int>(text.size()));
    EndPage(dc);
    EndDoc(dc);
    DeleteDC(dc);
  }
}

}  // namespace
