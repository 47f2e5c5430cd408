// kx_add_test: FOCUS PRINTER
// Print preview on a report control: the sheet, rulers and margin markers painted
// through WM_PRINTCLIENT, the zoom that fits the sheet into the window, margins
// dragged on the rulers by real mouse messages, and the print dialog driven from a
// second thread as a user would.
//
// The reports name a printer that does not exist, so the preview shows a Letter page
// at screen resolution (816 x 1056 pixels at 96 dpi) whatever printers are installed.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <thread>
#include <vector>

#include "control/control_object.h"
#include "control/dialog_common.h"
#include "control/report_ops.h"
#include "control/tests/paint_fixture.h"
#include "core/instance.h"
#include "core/notify.h"
#include "kxcommon/kc_pool.h"
#include "kxsupport/dialog_script.h"
#include "kxsupport/utf8.h"
#include "layout/page_layout.h"
#include "layout/print_preview.h"
#include "layout/print_service.h"
#include "model/gridvale.h"
#include "model/modify.h"

namespace {

using painttest::Control;
using painttest::Dib;

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGrey = RGB(128, 128, 128);

// A report in pixels with empty bands, margins of `margin` pixels, in preview.
std::wstring PreviewSource(const std::wstring& extra, int margin = 48) {
  const std::wstring m = std::to_wstring(margin);
  return L"release 17;\r\ngridvale(units=1 processing=0 color=16777215 print.printername=\"kx no such printer\" "
         L"print.margin.left=" +
         m + L" print.margin.right=" + m + L" print.margin.top=" + m + L" print.margin.bottom=" + m + L" " + extra +
         L")\r\nheader(height=0)\r\ndetail(height=10)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
         L"table(column=(type=char(20) name=a dbname=\"a\") retrieve=\"select a from t\")\r\n"
         L"data(\"x\" \"y\")\r\n";
}

std::wstring Describe(GVInstance* instance, const wchar_t* request) {
  wchar_t* answer = gvReportDescribe(instance->report, request);
  std::wstring text = answer ? answer : L"";
  if (answer) KcPoolFree(instance->pool, answer);
  return text;
}

void Modify(GVInstance* instance, const wchar_t* text) {
  wchar_t* error = gvModify(instance->report, text);
  EXPECT_EQ(error, nullptr) << kxsupport::Narrow(error ? error : L"");
  if (error) KcPoolFree(instance->pool, error);
}

SIZE PreviewPage(GVInstance* instance) {
  const GVLayoutState* state = gvLayoutStateIfAny(instance);
  return state ? SIZE{state->previewPageWidth, state->previewPageHeight} : SIZE{0, 0};
}

// Black pixels of column x between y0 and y1.
int BlackInColumn(const Dib& dib, int x, int y0, int y1) { return dib.Count(kBlack, x, y0, x + 1, y1); }

TEST(PreviewSheet, IsAWhiteLetterPageFramedByEighteenPixelRulers) {
  Control c(PreviewSource(L"print.preview=yes"), 900, 600);
  ASSERT_TRUE(c.ok()) << kxsupport::Narrow(c.error);
  Modify(c.instance, L"gridvale.print.preview.rulers=yes");
  EXPECT_EQ(gvPreviewRulerSize(c.instance, 0), 18);
  EXPECT_EQ(gvPreviewRulerSize(c.instance, 1), 18);
  // The Letter page at 100 % plus a ruler on each side.
  const SIZE page = PreviewPage(c.instance);
  EXPECT_EQ(page.cx, 816 + 2 * 18);
  EXPECT_EQ(page.cy, 1056 + 2 * 18);

  Dib dib(900, 600);
  c.Print(dib);
  // The sheet's frame at the rulers' inner edges, white inside.
  EXPECT_EQ(dib.Pixel(18, 300), kBlack);
  EXPECT_EQ(dib.Pixel(300, 18), kBlack);
  EXPECT_EQ(dib.Pixel(600, 400), kWhite);
  EXPECT_EQ(dib.Pixel(834, 300), kBlack);  // the right edge: 18 + 816
  EXPECT_EQ(dib.Pixel(860, 300), GetSysColor(COLOR_BTNFACE));
  // Inch rulers (the report is in pixels): the inch tick at x = 18 + 96 reaches
  // 7/8 of the ruler up, the sixteenth's tick next to the frame a quarter of it.
  EXPECT_EQ(BlackInColumn(dib, 18 + 96, 0, 18), 15 - 1);
  EXPECT_EQ(BlackInColumn(dib, 18 + 6, 0, 18), 4 - 1);
  EXPECT_EQ(BlackInColumn(dib, 18 + 48, 19, 40), 0) << "no tick inside the sheet";
  // The inch's number stands left of its tick.
  EXPECT_GT(dib.CountNot(GetSysColor(COLOR_BTNFACE), 18 + 96 - 12, 0, 18 + 96, 10), 0);
  // Margin markers: grey arrows on the top ruler at the left margin (18 + 48).
  EXPECT_GT(dib.Count(kGrey, 18 + 48 - 5, 0, 18 + 48 + 6, 18), 0);
  EXPECT_EQ(dib.Count(kGrey, 300, 0, 400, 18), 0);
}

TEST(PreviewSheet, WithoutRulersTheSheetStartsAtTheWindowEdge) {
  Control c(PreviewSource(L"print.preview=yes"), 900, 600);
  ASSERT_TRUE(c.ok()) << kxsupport::Narrow(c.error);
  EXPECT_EQ(gvPreviewRulerSize(c.instance, 0), 0);
  EXPECT_EQ(PreviewPage(c.instance).cx, 816);
  Dib dib(900, 600);
  c.Print(dib);
  EXPECT_EQ(dib.Pixel(0, 300), kBlack);
  EXPECT_EQ(dib.Pixel(100, 300), kWhite);
  EXPECT_EQ(dib.Count(kGrey, 0, 0, 900, 600), 0);
  // Rulers switched on afterwards move the sheet in.
  Modify(c.instance, L"gridvale.print.preview.rulers=yes");
  EXPECT_EQ(Describe(c.instance, L"gridvale.print.preview.rulers"), L"yes");
  EXPECT_EQ(PreviewPage(c.instance).cx, 816 + 36);
}

struct FitCase {
  const char* name;
  int width, height;
  int zoom;  // described
};

TEST(PreviewSheet, FitShrinksOnlyASheetLargerThanTheWindowBothWays) {
  // The sheet with rulers is 852 x 1092.
  const FitCase cases[] = {
      {"larger both ways", 300, 300, 300 * 100 / 1092},
      {"wider window", 600, 300, 300 * 100 / 1092},
      {"larger only in height", 900, 300, 100},
      {"fits", 900, 1200, 100},
  };
  for (const FitCase& k : cases) {
    Control c(PreviewSource(L"print.preview=yes"), k.width, k.height);
    ASSERT_TRUE(c.ok()) << kxsupport::Narrow(c.error);
    Modify(c.instance, L"gridvale.print.preview.rulers=yes gridvale.print.preview.zoom=-1");
    EXPECT_EQ(Describe(c.instance, L"gridvale.print.preview.zoom"), std::to_wstring(k.zoom)) << k.name;
  }
}

TEST(PreviewSheet, AFittedSheetIsDrawnAtItsZoomWithEveryOtherTick) {
  Control c(PreviewSource(L"print.preview=yes"), 300, 300);
  ASSERT_TRUE(c.ok()) << kxsupport::Narrow(c.error);
  Modify(c.instance, L"gridvale.print.preview.rulers=yes gridvale.print.preview.zoom=-1");
  const int zoom = 300 * 100 / 1092;  // 27
  const SIZE page = PreviewPage(c.instance);
  EXPECT_EQ(page.cx, 816 * zoom / 100 + 36);
  Dib dib(300, 300);
  c.Print(dib);
  const int right = page.cx - 18;  // the frame's right edge
  EXPECT_EQ(dib.Pixel(right, 150), kBlack);
  EXPECT_EQ(dib.Pixel(right + 20, 150), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(dib.Pixel(100, 150), kWhite);
  // Below 50 % the odd sixteenths have no tick: the first is at 1/16 inch.
  const int sixteenth = 18 + 1 * (816 * zoom / 100) / 136;
  const int eighth = 18 + 2 * (816 * zoom / 100) / 136;
  EXPECT_EQ(BlackInColumn(dib, sixteenth, 0, 17), 0);
  EXPECT_GT(BlackInColumn(dib, eighth, 0, 17), 0);
}

// --- margins dragged with the mouse -------------------------------------------------------

using painttest::Drag;
using painttest::Post;
using painttest::Pump;

struct DragCase {
  const char* name;
  int x1, y1, x2, y2;
  const wchar_t* attribute;
  const wchar_t* value;
};

TEST(PreviewMargins, DragOnTheRulersWritesTheMarginBack) {
  // Margins of 48 pixels: the left marker stands at 18 + 48, the top one likewise.
  const DragCase cases[] = {
      {"left on the top ruler", 66, 9, 200, 9, L"gridvale.print.margin.left", L"183"},
      {"left on the bottom ruler", 66, 1092 - 9, 100, 1092 - 9, L"gridvale.print.margin.left", L"83"},
      {"top on the left ruler", 9, 66, 9, 150, L"gridvale.print.margin.top", L"133"},
      // Past the right margin it stops one pixel short of it: 816 - 48 - 1.
      {"left past the right margin", 66, 9, 820, 9, L"gridvale.print.margin.left", L"767"},
      // The right marker at 852 - 18 - 48: dragged 100 to the left.
      {"right", 786, 9, 686, 9, L"gridvale.print.margin.right", L"148"},
      {"beside a marker nothing moves", 120, 9, 300, 9, L"gridvale.print.margin.left", L"48"},
  };
  for (const DragCase& k : cases) {
    Control c(PreviewSource(L"print.preview=yes"), 900, 1200);
    ASSERT_TRUE(c.ok()) << kxsupport::Narrow(c.error);
    Modify(c.instance, L"gridvale.print.preview.rulers=yes");
    Drag(c.window, k.x1, k.y1, k.x2, k.y2);
    EXPECT_EQ(Describe(c.instance, k.attribute), k.value) << k.name;
    EXPECT_EQ(c.instance->previewDragKind, 0) << k.name;
    EXPECT_FALSE(c.instance->stateFlags & GV_STATE_CAPTURE) << k.name;
  }
}

TEST(PreviewMargins, TheMovedMarginMovesItsMarkerAndTellsTheHost) {
  Control c(PreviewSource(L"print.preview=yes"), 900, 1200);
  ASSERT_TRUE(c.ok()) << kxsupport::Narrow(c.error);
  Modify(c.instance, L"gridvale.print.preview.rulers=yes");
  c.instance->eventMask = GV_EVENT_MASK_PREVIEW_MARGIN;
  // The host's callback hears the control's notifications.
  struct Seen {
    static LRESULT CALLBACK Callback(HWND, UINT, WPARAM wParam, LPARAM, void*, uint32_t data) {
      if (HIWORD(wParam) == GV_NOTIFY_PREVIEW_MARGIN) ++*reinterpret_cast<int*>(static_cast<uintptr_t>(data));
      return 0;
    }
  };
  int events = 0;
  gvSetHostCallback(c.instance, &Seen::Callback, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&events)));
  Drag(c.window, 66, 9, 150, 9);
  EXPECT_EQ(events, 1);
  EXPECT_EQ(Describe(c.instance, L"gridvale.print.margin.left"), L"133");
  EXPECT_EQ(c.instance->previewMargins[0], 18 + 133);
  EXPECT_EQ(gvPreviewMarginAt(c.instance, 18 + 133, 9), GV_PREVIEW_DRAG_LEFT);
  EXPECT_EQ(gvPreviewMarginAt(c.instance, 66, 9), 0);
}

// --- the print dialog ------------------------------------------------------------------------

// A dialog script served on a watcher thread while `open` runs; the recorded lines.
template <class F>
std::vector<std::wstring> Scripted(const std::wstring& script, F open) {
  std::vector<std::wstring> lines;
  {
    kxsupport::DialogScript watcher(
        script, [&](const std::wstring& line) { lines.push_back(line); }, 0, 2000);
    open();
  }
  return lines;
}

// A report of five pages of one row each, and a print file the host set.
std::wstring DialogReport() {
  return L"release 17;\r\ngridvale(units=1 processing=0 print.filename=\"host.ps\")\r\n"
         L"header(height=0)\r\ndetail(height=2000)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
         L"table(column=(type=char(20) name=a dbname=\"a\") retrieve=\"select a from t\")\r\n"
         L"data(\"1\" \"2\" \"3\" \"4\" \"5\")\r\n";
}

// Controls of the system's print dialog.
constexpr int kAllPages = 1056, kPageRange = 1058, kFromPage = 1152, kToPage = 1153, kCopies = 1154;
constexpr int kPrintToFile = 1040;
// The edit of the save dialog's file name box (a combo box of id 1148).
HWND FileNameEdit(HWND dialog) {
  struct Search {
    static BOOL CALLBACK Match(HWND window, LPARAM data) {
      wchar_t kind[16] = {};
      GetClassNameW(window, kind, 16);
      if (GetDlgCtrlID(window) != 1148 || wcscmp(kind, L"Edit") != 0) return TRUE;
      *reinterpret_cast<HWND*>(data) = window;
      return FALSE;
    }
  };
  HWND edit = nullptr;
  EnumChildWindows(dialog, &Search::Match, reinterpret_cast<LPARAM>(&edit));
  return edit;
}

bool HasPrinter() {
  wchar_t name[300] = {};
  DWORD size = 300;
  return GetDefaultPrinterW(name, &size) != 0;
}

TEST(PrintDialog, ConfirmedPagesAndCopiesGoIntoTheSettings) {
  if (!HasPrinter()) GTEST_SKIP() << "the prefix has no printer";
  Control c(DialogReport(), 300, 200);
  ASSERT_TRUE(c.ok()) << kxsupport::Narrow(c.error);
  HDC dc = nullptr;
  // The user picks pages 1 to 1 and two copies and confirms. The page radio button is
  // checked by message: a click on it loops in Wine's radio group walk.
  std::wstring caption;
  std::thread user([&] {
    HWND dialog = nullptr;
    for (int wait = 0; wait < 250 && !dialog; ++wait) {
      Sleep(20);
      dialog = kxsupport::FindProcessDialog(L"Print");
    }
    if (!dialog) return;
    wchar_t text[64] = {};
    GetWindowTextW(dialog, text, 64);
    caption = text;
    SendDlgItemMessageW(dialog, kAllPages, BM_SETCHECK, BST_UNCHECKED, 0);
    SendDlgItemMessageW(dialog, kPageRange, BM_SETCHECK, BST_CHECKED, 0);
    SetDlgItemTextW(dialog, kFromPage, L"1");
    SetDlgItemTextW(dialog, kToPage, L"1");
    SetDlgItemTextW(dialog, kCopies, L"2");
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
  });
  dc = gvRunPrintDialog(c.instance->report);
  user.join();
  EXPECT_EQ(caption, L"Print");
  ASSERT_NE(dc, nullptr);
  DeleteDC(dc);
  EXPECT_EQ(Describe(c.instance, L"gridvale.print.page.range"), L"1-1");
  EXPECT_EQ(Describe(c.instance, L"gridvale.print.copies"), L"2");
  // The host's print file survives a dialog that did not print to a file.
  EXPECT_EQ(Describe(c.instance, L"gridvale.print.filename"), L"host.ps");
  EXPECT_EQ(Describe(c.instance, L"gridvale.print.preview"), L"no");
  std::wstring printer(300, L'\0');
  DWORD size = 300;
  GetDefaultPrinterW(printer.data(), &size);
  printer.resize(wcslen(printer.c_str()));
  EXPECT_EQ(Describe(c.instance, L"gridvale.print.printername"), printer);
}

// Waits (bounded) for this process's dialog with the caption.
HWND WaitForDialog(const wchar_t* caption) {
  HWND dialog = nullptr;
  for (int wait = 0; wait < 250 && !dialog; ++wait) {
    Sleep(20);
    dialog = kxsupport::FindProcessDialog(caption);
  }
  return dialog;
}

TEST(PrintDialog, PrintToFileReplacesTheHostsFileWithTheChosenOne) {
  if (!HasPrinter()) GTEST_SKIP() << "the prefix has no printer";
  Control c(DialogReport(), 300, 200);
  ASSERT_TRUE(c.ok()) << kxsupport::Narrow(c.error);
  wchar_t folder[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, folder);
  const std::wstring chosen = std::wstring(folder) + L"kx-preview-out";
  bool asked = false;
  std::thread user([&] {
    HWND print = WaitForDialog(L"Print");
    if (!print) return;
    SendDlgItemMessageW(print, kPrintToFile, BM_SETCHECK, BST_CHECKED, 0);
    PostMessageW(print, WM_COMMAND, IDOK, 0);
    HWND save = WaitForDialog(L"Print to file");
    if (!save) return;
    asked = true;
    SetWindowTextW(FileNameEdit(save), chosen.c_str());
    PostMessageW(save, WM_COMMAND, IDOK, 0);
  });
  HDC dc = gvRunPrintDialog(c.instance->report);
  user.join();
  EXPECT_TRUE(asked);
  ASSERT_NE(dc, nullptr);
  DeleteDC(dc);
  // The print-file filter was chosen: the name gains ".prn".
  EXPECT_EQ(kxsupport::Narrow(c.instance->print.fileName ? c.instance->print.fileName : L""),
            kxsupport::Narrow(chosen + L".prn"));
}

// A range the settings held before is gone once the user confirms "All pages".
TEST(PrintDialog, AllPagesClearsAnEarlierRange) {
  if (!HasPrinter()) GTEST_SKIP() << "the prefix has no printer";
  Control c(DialogReport(), 300, 200);
  ASSERT_TRUE(c.ok()) << kxsupport::Narrow(c.error);
  Modify(c.instance, L"gridvale.print.page.range='2-3'");
  ASSERT_EQ(Describe(c.instance, L"gridvale.print.page.range"), L"2-3");
  bool shown = false;
  std::thread user([&] {
    HWND dialog = WaitForDialog(L"Print");
    if (!dialog) return;
    shown = true;
    SendDlgItemMessageW(dialog, kPageRange, BM_SETCHECK, BST_UNCHECKED, 0);
    SendDlgItemMessageW(dialog, kAllPages, BM_SETCHECK, BST_CHECKED, 0);
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
  });
  HDC dc = gvRunPrintDialog(c.instance->report);
  user.join();
  EXPECT_TRUE(shown);
  ASSERT_NE(dc, nullptr);
  DeleteDC(dc);
  EXPECT_EQ(Describe(c.instance, L"gridvale.print.page.range"), L"");
  int32_t count = -1;
  GVPageSpan* spans = nullptr;
  EXPECT_EQ(c.instance->report->PrintService()->ParsePageRanges(&count, &spans), 1);
  delete[] spans;
  EXPECT_EQ(count, 0) << "every page prints";
}

TEST(PrintDialog, CancelledChangesNothing) {
  if (!HasPrinter()) GTEST_SKIP() << "the prefix has no printer";
  Control c(DialogReport(), 300, 200);
  ASSERT_TRUE(c.ok()) << kxsupport::Narrow(c.error);
  HDC dc = reinterpret_cast<HDC>(1);
  Scripted(L"1152=1;1153=1;1154=3;2", [&] { dc = gvRunPrintDialog(c.instance->report); });
  EXPECT_EQ(dc, nullptr);
  EXPECT_EQ(Describe(c.instance, L"gridvale.print.page.range"), L"");
  EXPECT_EQ(Describe(c.instance, L"gridvale.print.copies"), L"1");
  EXPECT_EQ(Describe(c.instance, L"gridvale.print.filename"), L"host.ps");
}

TEST(PrintDialog, NoDialogWhileTheReportAsksNoUser) {
  Control c(DialogReport(), 300, 200);
  ASSERT_TRUE(c.ok()) << kxsupport::Narrow(c.error);
  Modify(c.instance, L"gridvale.nouserprompt=yes");
  const auto lines = Scripted(L"1", [&] { EXPECT_EQ(gvRunPrintDialog(c.instance->report), nullptr); });
  EXPECT_TRUE(lines.empty());
}

}  // namespace
