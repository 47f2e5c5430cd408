// A rich-text report's window: one document per row, its input fields filled from the
// rows, shown again when rows come or go, and painted on WM_PRINTCLIENT.
#include <windows.h>

#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "control/report_ops.h"
#include "control/tests/paint_fixture.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "expr/syntax_context.h"
#include "gvnetengine/gvnetengine.h"
#include "kxrichtext/kxrichtext.h"
#include "kxsupport/utf8.h"
#include "model/gridvale.h"

extern "C" IKX_GV_ExternalFunctions* GV_STDCALL CreateExternalFunctions();

namespace {

std::wstring Report(const std::wstring& detail, const std::wstring& data = L"\"ann\" 1, \"bob\" 2, \"cy\" 3") {
  return L"release 17;\r\ngridvale(processing=7)\r\n" + detail +
         L"table(column=(type=char(20) name=who dbname=\"who\") column=(type=long name=n dbname=\"n\") "
         L"retrieve=\"select who, n from t\")\r\n"
         L"column(band=detail id=1 name=Who)\r\ncolumn(band=detail id=2 name=N)\r\n"
         L"compute(band=detail name=Twice expression=\"n * 2\")\r\n"
         L"data(" +
         data + L")\r\n";
}

// The report compiled and shown in its window.
class Shown {
 public:
  explicit Shown(const std::wstring& source) {
    painttest::EnsureModule();
    wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
    instance_ = gvCompile(source.c_str(), error, nullptr, nullptr);
    ext_ = CreateExternalFunctions();
    if (!instance_ || !ext_) {
      message_ = kxsupport::Narrow(error);
      return;
    }
    if (ext_->lpVtbl->CreateControl(ext_, L"", L"", WS_POPUP, 0, 0, 300, 400, nullptr, 0, 0, instance_, &window_) !=
            1 ||
        !window_)
      message_ = "no window";
  }
  ~Shown() {
    // The window takes the instance with it.
    if (window_ && IsWindow(window_)) DestroyWindow(window_);
    else if (instance_) gvDestroyInstance(instance_);
    if (ext_) ext_->lpVtbl->Release(ext_);
  }
  Shown(const Shown&) = delete;
  Shown& operator=(const Shown&) = delete;

  const std::string& Message() const { return message_; }
  // Whether the module made the window one of its controls.
  bool HasControl() const { return window_ && GetPropW(window_, KXRTC_STATE_PROPERTY); }
  GVInstance* Instance() const { return instance_; }
  HWND Window() const { return window_; }

  // The document's plain text, as the control gives it.
  std::wstring Text() const {
    const LRESULT length = SendMessageW(window_, KXRTC_MSG_PLAIN_LENGTH, 0, 0);
    if (length < 0) return L"?";
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    SendMessageW(window_, KXRTC_MSG_GET_PLAIN, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(wcslen(text.c_str()));
    return text;
  }

  // The window painted by WM_PRINTCLIENT into a white 32-bit picture, its rows top down.
  std::vector<uint32_t> Picture(int* width, int* height) const {
    RECT client = {};
    GetClientRect(window_, &client);
    *width = client.right;
    *height = client.bottom;
    BITMAPINFO info = {};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), *width, -*height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    memset(bits, 0xFF, static_cast<size_t>(*width) * *height * 4);
    SendMessageW(window_, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    GdiFlush();
    const auto* pixel = static_cast<const uint32_t*>(bits);
    std::vector<uint32_t> out(pixel, pixel + static_cast<size_t>(*width) * *height);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return out;
  }

 private:
  GVInstance* instance_ = nullptr;
  IKX_GV_ExternalFunctions* ext_ = nullptr;
  HWND window_ = nullptr;
  std::string message_;
};

#define SHOW(name, source)                               \
  Shown name(source);                                    \
  ASSERT_TRUE(name.Message().empty()) << name.Message(); \
  if (!name.HasControl()) GTEST_SKIP() << "the rich-text module is not there"

}  // namespace

// Each row's document is the report's text with its input fields' values: columns by
// their display text, computed fields evaluated for the row, names in any letter case;
// a name that is no field stays as it is, and a value in an RTF text is shown as it is
// whatever characters RTF gives a meaning. Without a text each row names its fields.
TEST(RichTextReportWindow, EachRowFillsTheDocumentsInputFields) {
  struct Case {
    const char* what;
    std::wstring source;
    std::wstring text;
  };
  const Case cases[] = {
      {"no text", Report(L""),
       L"who: ann\r\nn: 1\r\ntwice: 2\r\n\r\nwho: bob\r\nn: 2\r\ntwice: 4\r\n\r\nwho: cy\r\nn: 3\r\ntwice: 6\r\n"},
      {"plain text", Report(L"detail(text=\"<<WHO>> has <<n>>, twice <<Twice>> <<nobody>> <<n\")\r\n"),
       L"ann has 1, twice 2 <<nobody>> <<n\r\nbob has 2, twice 4 <<nobody>> <<n\r\ncy has 3, twice 6 <<nobody>> <<n"},
      {"RTF text",
       Report(L"detail(text=\"{\\rtf1\\ansi \\b <<who>>\\b0 : <<n>>\\par}\")\r\n", L"\"a{b}\\c\" 1, \"x\" 22"),
       L"a{b}\\c: 1\r\n\r\nx: 22\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SHOW(shown, c.source);
    EXPECT_EQ(kxsupport::Narrow(shown.Text()), kxsupport::Narrow(c.text));
  }
}

// Rows inserted, deleted or edited after the window was made are shown at its next
// paint.
TEST(RichTextReportWindow, RowsAsTheyAreNowAreShownAtTheNextPaint) {
  SHOW(shown, Report(L"detail(text=\"[<<who>>]\")\r\n"));
  EXPECT_EQ(kxsupport::Narrow(shown.Text()), "[ann]\r\n[bob]\r\n[cy]");
  GVGridvale* report = shown.Instance()->report;
  ASSERT_EQ(gvReportDeleteRow(report, 2, 0), 1);
  ASSERT_GT(gvReportInsertRow(report, 0, 0), 0);
  int width = 0, height = 0;
  shown.Picture(&width, &height);
  EXPECT_EQ(kxsupport::Narrow(shown.Text()), "[ann]\r\n[cy]\r\n[]");
}

// WM_PRINTCLIENT paints the documents: each row's red name is a band of red ink of its
// own, in the rows' order, and nothing is drawn below the last row.
TEST(RichTextReportWindow, ThePaintShowsEveryRowsDocument) {
  SHOW(shown, Report(L"detail(text=\"{\\rtf1\\ansi{\\colortbl;\\red255\\green0\\blue0;}\\fs28\\cf1 "
                     L"<<who>>WWW\\cf0\\par}\")\r\n"));
  int width = 0, height = 0;
  const std::vector<uint32_t> pixels = shown.Picture(&width, &height);
  ASSERT_GT(width, 0);
  std::vector<std::pair<int, int>> bands;  // red rows: first and last line
  int lastInk = -1;
  for (int y = 0; y < height; ++y) {
    bool red = false;
    for (int x = 0; x < width; ++x) {
      const uint32_t p = pixels[static_cast<size_t>(y) * width + x] & 0xFFFFFF;
      const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      red = red || (r > 180 && g < 100 && b < 100);
      if (p != 0xFFFFFF) lastInk = y;
    }
    // A line's bands of antialiased ink a pixel or two apart (a descender) are one.
    if (red && (bands.empty() || bands.back().second < y - 3)) bands.push_back({y, y});
    else if (red) bands.back().second = y;
  }
  ASSERT_EQ(bands.size(), 3u);
  // Three documents of one line each: the same height and the same step apart.
  EXPECT_NEAR(bands[1].first - bands[0].first, bands[2].first - bands[1].first, 1);
  EXPECT_LE(lastInk, bands[2].second + 2);
  EXPECT_LT(bands[2].second, height / 2);
}

// In print preview the window shows the pages as the printer gets them: one white sheet
// per row's document on a grey ground, each sheet holding its row's red ink and nothing
// else; leaving the preview paints the documents again, as before it.
TEST(RichTextReportWindow, ThePreviewShowsEachRowsSheet) {
  SHOW(shown, Report(L"detail(text=\"{\\rtf1\\ansi{\\colortbl;\\red255\\green0\\blue0;}\\fs96\\cf1 "
                     L"<<who>>WWW\\cf0\\par}\")\r\n"));
  // Room for three sheets of A4 or letter at a fifth of their size.
  MoveWindow(shown.Window(), 0, 0, 300, 800, FALSE);
  int width = 0, height = 0;
  const std::vector<uint32_t> before = shown.Picture(&width, &height);
  shown.Instance()->previewZoom = 20;
  SendMessageW(shown.Window(), KXRTC_MSG_SETTINGS, 1, 0);
  ASSERT_NE(shown.Instance()->stateFlags & GV_STATE_PRINT_PREVIEW, 0u) << "the control told the engine";
  const std::vector<uint32_t> preview = shown.Picture(&width, &height);
  // The sheets: runs of lines whose left column (past the gap) is white.
  const int column = 150;  // right of the ink, inside a sheet a fifth of A4 or letter wide
  std::vector<std::pair<int, int>> sheets, reds;
  for (int y = 0; y < height; ++y) {
    const bool white = (preview[static_cast<size_t>(y) * width + column] & 0xFFFFFF) == 0xFFFFFF;
    if (white && (sheets.empty() || sheets.back().second != y - 1)) sheets.push_back({y, y});
    else if (white) sheets.back().second = y;
    bool red = false;
    for (int x = 0; x < width; ++x) {
      const uint32_t p = preview[static_cast<size_t>(y) * width + x] & 0xFFFFFF;
      red = red || (((p >> 16) & 0xFF) > 160 && ((p >> 8) & 0xFF) < 120 && (p & 0xFF) < 120);
    }
    if (red && (reds.empty() || reds.back().second < y - 3)) reds.push_back({y, y});
    else if (red) reds.back().second = y;
  }
  if (sheets.empty()) GTEST_SKIP() << "no printer to preview on";
  ASSERT_EQ(sheets.size(), 3u);
  ASSERT_EQ(reds.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_GE(reds[i].first, sheets[i].first) << i;
    EXPECT_LE(reds[i].second, sheets[i].first + (sheets[i].second - sheets[i].first) / 4) << i;
  }
  SendMessageW(shown.Window(), KXRTC_MSG_SETTINGS, 0, 0);
  EXPECT_EQ(shown.Instance()->stateFlags & GV_STATE_PRINT_PREVIEW, 0u);
  const std::vector<uint32_t> after = shown.Picture(&width, &height);
  int differ = 0, top = height, bottom = -1, left = width, right = -1;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (after[static_cast<size_t>(y) * width + x] != before[static_cast<size_t>(y) * width + x]) {
        ++differ;
        top = std::min(top, y), bottom = std::max(bottom, y), left = std::min(left, x), right = std::max(right, x);
      }
  EXPECT_EQ(differ, 0) << "the documents again after the preview: " << left << "," << top << " - " << right << ","
                       << bottom;
}
