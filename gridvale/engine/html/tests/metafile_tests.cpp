// The report saved as a picture draws what the screen draws: the enhanced metafile played
// back into a bitmap against the control painted into one of the same size, and the
// texts a whole-report picture holds, every row's included, with the window's view
// unchanged afterwards.
#include <gtest/gtest.h>
#include <windows.h>

#include <stdlib.h>

#include <string>
#include <vector>

#include "control/tests/paint_fixture.h"
#include "core/instance.h"
#include "html/metafile_save.h"
#include "kxsupport/temp.h"
#include "kxsupport/utf8.h"
#include "model/gridvale.h"

namespace {

using kxsupport::Narrow;
using painttest::Control;
using painttest::Dib;
using painttest::Source;

// A header text, two columns with borders and colours, and `rows` rows "rN", N * 10.
Source Report(int rows) {
  Source source;
  source.bands =
      L"header(height=24 color=\"12632256\")\r\ndetail(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\n";
  source.columns = L"column=(type=char(20) name=a dbname=\"a\") column=(type=long name=n dbname=\"n\")";
  for (int row = 1; row <= rows; ++row)
    source.rows += (row > 1 ? L", \"r" : L"\"r") + std::to_wstring(row) + L"\", " + std::to_wstring(row * 10);
  source.sections =
      L"text(band=header text=\"Name\" x=\"4\" y=\"2\" height=\"18\" width=\"80\" font.face=\"Arial\" "
      L"font.height=\"-10\" color=\"128\")\r\n"
      L"column(band=detail id=1 x=\"4\" y=\"1\" height=\"18\" width=\"80\" border=\"2\" font.face=\"Arial\" "
      L"font.height=\"-10\")\r\n"
      L"column(band=detail id=2 x=\"90\" y=\"1\" height=\"18\" width=\"60\" alignment=\"1\" font.face=\"Arial\" "
      L"font.height=\"-10\" color=\"16711680\")\r\n";
  return source;
}

// The picture played back at its own size: the frame the metafile keeps (hundredths of
// a millimetre) mapped to the reference device's pixels.
void Play(HENHMETAFILE picture, const Dib& dib) {
  ENHMETAHEADER header = {};
  ASSERT_TRUE(GetEnhMetaFileHeader(picture, sizeof(header), &header));
  auto pixels = [](LONG frame, LONG device, LONG millimetres) {
    return static_cast<LONG>(frame * static_cast<double>(device) / (millimetres * 100.0) + 0.5);
  };
  const RECT rect = {pixels(header.rclFrame.left, header.szlDevice.cx, header.szlMillimeters.cx),
                     pixels(header.rclFrame.top, header.szlDevice.cy, header.szlMillimeters.cy),
                     pixels(header.rclFrame.right, header.szlDevice.cx, header.szlMillimeters.cx),
                     pixels(header.rclFrame.bottom, header.szlDevice.cy, header.szlMillimeters.cy)};

  ASSERT_TRUE(PlayEnhMetaFile(dib.dc(), picture, &rect));
  GdiFlush();
}

int CALLBACK CollectText(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM texts) {
  if (record->iType == EMR_EXTTEXTOUTW) {
    const auto* text = reinterpret_cast<const EMREXTTEXTOUTW*>(record);
    const auto* chars =
        reinterpret_cast<const wchar_t*>(reinterpret_cast<const BYTE*>(record) + text->emrtext.offString);
    reinterpret_cast<std::vector<std::wstring>*>(texts)->emplace_back(chars, text->emrtext.nChars);
  }
  return 1;
}

std::vector<std::wstring> Texts(HENHMETAFILE picture) {
  std::vector<std::wstring> texts;
  EnumEnhMetaFile(nullptr, picture, CollectText, &texts, nullptr);
  return texts;
}

bool Near(COLORREF a, COLORREF b) {
  return abs(GetRValue(a) - GetRValue(b)) <= 48 && abs(GetGValue(a) - GetGValue(b)) <= 48 &&
         abs(GetBValue(a) - GetBValue(b)) <= 48;
}

// A picture of the control's size played back equals the control painted at that size,
// but for a few pixels of text smoothing; it is not the background alone.
TEST(MetafilePicture, PlayedBackItMatchesTheScreen) {
  const int width = 200, height = 110;
  Control control(Report(4), width, height);
  ASSERT_TRUE(control.ok()) << Narrow(control.error);
  Dib screen(width, height);
  control.Print(screen);
  HENHMETAFILE picture = GVMetafileSnapshot::CreateFor(control.instance, width, height);
  ASSERT_NE(picture, nullptr);
  Dib played(width, height);
  Play(picture, played);
  DeleteEnhMetaFile(picture);
  if (const char* keep = getenv("KX_KEEP_PICTURES")) {
    const std::wstring folder = kxsupport::FromUtf8(keep).value_or(L".");
    screen.WriteBmp(folder + L"\\metafile_screen.bmp");
    played.WriteBmp(folder + L"\\metafile_played.bmp");
  }
  int differing = 0, dark = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      if (!Near(screen.Pixel(x, y), played.Pixel(x, y))) ++differing;
      const COLORREF pixel = played.Pixel(x, y);
      if (GetRValue(pixel) + GetGValue(pixel) + GetBValue(pixel) < 200) ++dark;
    }
  EXPECT_LT(differing, width * height / 200) << differing << " pixels differ";
  EXPECT_GT(dark, 100) << "the picture holds no drawn text";
  // The header band's grey and the blue number column are where the screen has them.
  EXPECT_EQ(played.Pixel(190, 4), screen.Pixel(190, 4));
}

// The whole-report picture of a report scrolled down holds every row from the first,
// the header once; the window keeps its scroll position and paints as before.
TEST(MetafilePicture, TheWholeReportIsDrawnAndTheViewKept) {
  const int width = 200, height = 90;
  Control control(Report(30), width, height);
  ASSERT_TRUE(control.ok()) << Narrow(control.error);
  SendMessageW(control.window, WM_VSCROLL, SB_PAGEDOWN, 0);
  SendMessageW(control.window, WM_VSCROLL, SB_PAGEDOWN, 0);
  const int32_t topRow = control.instance->topRow;
  const int32_t position = control.instance->verticalPosition;
  ASSERT_GT(topRow, 0);
  Dib before(width, height);
  control.Print(before);

  const std::wstring path = kxsupport::FreshTempPath(L"gvmetafile", L"whole.emf");
  ASSERT_EQ(gvSaveReportPicture(control.instance->report, path.c_str(), 21), 30);
  HENHMETAFILE picture = GetEnhMetaFileW(path.c_str());
  ASSERT_NE(picture, nullptr);
  ENHMETAHEADER header = {};
  GetEnhMetaFileHeader(picture, sizeof(header), &header);
  EXPECT_GE(header.rclBounds.bottom - header.rclBounds.top + 1, 24 + 30 * 20);
  const std::vector<std::wstring> texts = Texts(picture);
  DeleteEnhMetaFile(picture);
  DeleteFileW(path.c_str());
  auto count = [&](const std::wstring& text) {
    int n = 0;
    for (const std::wstring& t : texts) n += t == text;
    return n;
  };
  EXPECT_EQ(count(L"Name"), 1);
  for (int row = 1; row <= 30; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(count(L"r" + std::to_wstring(row)), 1);
    EXPECT_EQ(count(std::to_wstring(row * 10)), 1);
  }

  EXPECT_EQ(control.instance->topRow, topRow);
  EXPECT_EQ(control.instance->verticalPosition, position);
  Dib after(width, height);
  control.Print(after);
  int differing = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) differing += before.Pixel(x, y) != after.Pixel(x, y);
  EXPECT_EQ(differing, 0);
}

// A rich-text column's document is in the picture as the screen shows it: its red word
// is red there too.
TEST(MetafilePicture, RichTextCellsAreDrawnIntoThePicture) {
  const wchar_t source[] =
      L"release 17;\r\ngridvale(units=1 processing=0 color=16777215)\r\n"
      L"header(height=0)\r\ndetail(height=40)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
      L"table(column=(type=char(400) name=doc dbname=\"doc\"))\r\n"
      L"column(band=detail id=1 x=\"0\" y=\"4\" height=\"30\" width=\"150\" name=doc richedit.limit=0)\r\n"
      L"data(\"{\\rtf1\\ansi{\\colortbl;\\red255\\green0\\blue0;}\\fs28\\cf1 RED\\cf0  black\\par}\")\r\n";
  const int width = 160, height = 40;
  Control control(source, width, height);
  ASSERT_TRUE(control.ok()) << Narrow(control.error);
  HENHMETAFILE picture = GVMetafileSnapshot::CreateFor(control.instance, width, height);
  ASSERT_NE(picture, nullptr);
  Dib played(width, height);
  Play(picture, played);
  DeleteEnhMetaFile(picture);
  int red = 0, dark = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const COLORREF p = played.Pixel(x, y);
      red += GetRValue(p) > 180 && GetGValue(p) < 90 && GetBValue(p) < 90;
      dark += GetRValue(p) < 90 && GetGValue(p) < 90 && GetBValue(p) < 90;
    }
  EXPECT_GT(red, 20);
  EXPECT_GT(dark, 20);
}

}  // namespace
