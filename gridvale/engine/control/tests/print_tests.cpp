// kx_add_test: FOCUS PRINTER
// The print job through a real control window and the "KX PostScript" printer: the
// page-range reader, the entry points' refusals, and a host that acts from inside the
// job's events. The printed pages themselves are read on the Linux side
// (print_pages_check.py).
#include <gtest/gtest.h>
#include <windows.h>

#include <stdint.h>

#include <random>
#include <string>
#include <vector>

#include "control/control_object.h"
#include "control/tests/paint_fixture.h"
#include "core/instance.h"
#include "core/notify.h"
#include "kxsupport/temp.h"
#include "layout/page_range.h"
#include "layout/print_service.h"
#include "model/gridvale.h"

namespace {

// --- the page-range reader ------------------------------------------------------------------

class PageRange : public ::testing::Test {
 protected:
  void SetUp() override { pool = KcPoolCreate(0); }
  void TearDown() override { KcPoolDestroy(pool); }
  KCPOOL pool = nullptr;
};

std::wstring Spans(const std::vector<GVPageSpan>& spans) {
  std::wstring text;
  for (const GVPageSpan& span : spans) {
    if (!text.empty()) text += L' ';
    text += std::to_wstring(span.first) + L'-' + std::to_wstring(span.last);
  }
  return text;
}

TEST_F(PageRange, ReadsPagesAndSpans) {
  const struct {
    const wchar_t* text;
    int whole;
    const wchar_t* spans;
  } cases[] = {
      {L"", 1, L""},
      {L"3", 1, L"3-3"},
      {L"1,3-5,8", 1, L"1-1 3-5 8-8"},
      {L" 2 - 3 , 7 ", 1, L"2-3 7-7"},
      {L"4 6", 1, L"4-4 6-6"},  // a number after a page starts the next entry
      {L"2,", 1, L"2-2"},
      {L"2-", 0, L""},             // a span needs its last page
      {L"1,2-4x", 0, L"1-1 2-4"},  // what came before the fault is kept
      {L"-3", 0, L""},
      {L"a", 0, L""},
      {L"1.5", 0, L""},
      {L"2147483647", 1, L"2147483647-2147483647"},
      {L"2147483648", 0, L""},  // beyond 32 bits
      {L"99999999999999999999-1", 0, L""},
  };
  for (const auto& c : cases) {
    std::vector<GVPageSpan> spans;
    EXPECT_EQ(gvParsePageRange(pool, c.text, &spans), c.whole) << c.text;
    EXPECT_EQ(Spans(spans), c.spans) << c.text;
  }
  std::vector<GVPageSpan> none;
  EXPECT_EQ(gvParsePageRange(pool, nullptr, &none), 1);
  const GVPageSpan spans[] = {{2, 3}, {7, 7}};
  EXPECT_EQ(gvPageInSpans(spans, 2, 3), 1);
  EXPECT_EQ(gvPageInSpans(spans, 2, 4), 0);
  EXPECT_EQ(gvPageInSpans(spans, 2, 7), 1);
}

// Random texts are read or refused, never more spans than the text has numbers.
TEST_F(PageRange, RandomTextsAreReadOrRefused) {
  std::mt19937 random(17);
  const wchar_t alphabet[] = L"0123456789,- -,x.\t~'\"";
  for (int round = 0; round < 5000; ++round) {
    std::wstring text;
    const int length = static_cast<int>(random() % 40);
    for (int i = 0; i < length; ++i) text += alphabet[random() % (std::size(alphabet) - 1)];
    std::vector<GVPageSpan> spans;
    const int whole = gvParsePageRange(pool, text.c_str(), &spans);
    ASSERT_TRUE(whole == 0 || whole == 1) << round;
    size_t numbers = 0;
    for (size_t i = 0; i < text.size(); ++i)
      if (iswdigit(text[i]) && (i == 0 || !iswdigit(text[i - 1]))) ++numbers;
    ASSERT_LE(spans.size(), numbers) << round;
    for (const GVPageSpan& span : spans) ASSERT_GE(span.first, 0) << round;
  }
}

// --- the job ------------------------------------------------------------------------------

std::wstring ReportSource(int rows) {
  painttest::Source source;
  source.bands = L"header(height=20)\r\ndetail(height=20)\r\nsummary(height=0)\r\nfooter(height=20)\r\n";
  for (int i = 1; i <= rows; ++i) source.rows += L"\"Row " + std::to_wstring(i) + L"\" ";
  source.sections = L"column(band=detail id=1 x=\"10\" y=\"2\" height=\"16\" width=\"120\" name=a)\r\n";
  return painttest::TextOf(source);
}

// The host of the tests: records each print event and does what the test asks at one.
struct Host {
  struct Event {
    int code;
    uint32_t first, second;
  };
  std::vector<Event> events;
  int answerPage = 0;  // 2324 for this page answers 1
  int actOnPage = 0;   // at 2324 for this page, `act` runs
  void (*act)(Host*) = nullptr;
  GVInstance* instance = nullptr;
  HWND window = nullptr;
  int32_t nested = 0;  // what the act's own call gave

  static LRESULT CALLBACK Callback(HWND, UINT, WPARAM wParam, LPARAM, void*, uint32_t data) {
    Host* host = reinterpret_cast<Host*>(static_cast<uintptr_t>(data));
    const int code = HIWORD(wParam);
    if (code < GV_NOTIFY_PRINT_START || code > GV_NOTIFY_PRINT_END) return 0;
    GVInstance* in = host->instance;
    host->events.push_back({code, in->eventArgs[0], in->eventArgs[1]});
    if (code == GV_NOTIFY_PRINT_PAGE) {
      if (static_cast<int>(in->eventArgs[0]) == host->answerPage) gvSetNotifyAnswer(in, 1);
      if (static_cast<int>(in->eventArgs[0]) == host->actOnPage && host->act) host->act(host);
    }
    return 0;
  }
  int Count(int code) const {
    int n = 0;
    for (const Event& e : events) n += e.code == code;
    return n;
  }
};

class PrintJob : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(control.ok()) << control.error;
    host.instance = control.instance;
    host.window = control.window;
    gvSetHostCallback(control.instance, &Host::Callback, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&host)));
    path = kxsupport::FreshTempPath(L"gvprint", L"job.ps");
  }
  void TearDown() override { DeleteFileW(path.c_str()); }
  int32_t Print() {
    GVInstance* in = control.instance;
    in->print.fileName = gvInstanceStrDup(in, path.c_str());
    return gvPrint(in, 0, nullptr);
  }
  bool Printed() const { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

  painttest::Control control{ReportSource(120), 300, 200};
  Host host;
  std::wstring path;
};

TEST_F(PrintJob, ThePrintMessagePrintsThroughTheWindow) {
  control.instance->print.fileName = gvInstanceStrDup(control.instance, path.c_str());
  EXPECT_EQ(SendMessageW(control.window, GV_MSG_PRINT, 0, 0), GV_PRINT_DONE);
  EXPECT_TRUE(Printed());
  EXPECT_EQ(host.Count(GV_NOTIFY_PRINT_PAGE), 3);
}

TEST_F(PrintJob, PrintsIntoTheHostsFileAndTellsTheHost) {
  ASSERT_EQ(Print(), GV_PRINT_DONE);
  EXPECT_TRUE(Printed());
  // The print file served one document.
  EXPECT_EQ(control.instance->print.fileName, nullptr);
  ASSERT_EQ(host.Count(GV_NOTIFY_PRINT_START), 1);
  EXPECT_EQ(host.events.front().first, 3u);
  EXPECT_EQ(host.Count(GV_NOTIFY_PRINT_PAGE), 3);
  EXPECT_EQ(host.events.back().code, GV_NOTIFY_PRINT_END);
  EXPECT_EQ(host.events.back().first, 3u);
  // The screen state is back.
  EXPECT_FALSE(control.instance->stateFlags & GV_STATE_PRINTING);
  EXPECT_EQ(control.instance->resolutionY, control.instance->screenResolutionY);
  EXPECT_EQ(control.instance->currentPrintPage, 0);
  EXPECT_TRUE(IsWindowEnabled(control.window));
}

TEST_F(PrintJob, ASkippedPageLeavesTheCount) {
  host.answerPage = 2;
  ASSERT_EQ(Print(), GV_PRINT_DONE);
  EXPECT_EQ(host.Count(GV_NOTIFY_PRINT_PAGE), 3);
  EXPECT_EQ(host.events.back().first, 2u);
}

// A job asked for from inside the running job's events is refused; the first goes on.
TEST_F(PrintJob, ASecondJobWhileOneRunsIsRefused) {
  host.actOnPage = 2;
  host.act = [](Host* h) { h->nested = gvPrint(h->instance, 0, nullptr); };
  ASSERT_EQ(Print(), GV_PRINT_DONE);
  EXPECT_EQ(host.nested, GV_PRINT_FAILED);
  EXPECT_EQ(host.events.back().first, 3u);
}

// A host that destroys the control in an event ends the job; nothing touches the
// freed instance (the checked heap would see it).
TEST_F(PrintJob, AHostThatDestroysTheControlEndsTheJob) {
  host.actOnPage = 2;
  host.act = [](Host* h) { DestroyWindow(h->window); };
  EXPECT_EQ(Print(), GV_PRINT_FAILED);
  EXPECT_FALSE(IsWindow(control.window));
  // Only the events before the destruction reached the host.
  EXPECT_EQ(host.Count(GV_NOTIFY_PRINT_END), 0);
  EXPECT_EQ(host.Count(GV_NOTIFY_PRINT_PAGE), 2);
  // The next job on another report is not refused as if one still ran.
  painttest::Control other{ReportSource(3), 300, 200};
  ASSERT_TRUE(other.ok());
  other.instance->print.fileName = gvInstanceStrDup(other.instance, path.c_str());
  EXPECT_EQ(gvPrint(other.instance, 0, nullptr), GV_PRINT_DONE);
}

// Uncollated copies the driver prints: the one pass is copy 1.
TEST_F(PrintJob, DriverCopiesArePrintedAsCopyOne) {
  control.instance->print.copies = 3;
  control.instance->modeFlags &= ~GV_MODE_PRINT_COLLATE;
  control.instance->flags1 |= GV_F1_PRINT_DRIVER_COPIES;
  ASSERT_EQ(Print(), GV_PRINT_DONE);
  ASSERT_EQ(host.Count(GV_NOTIFY_PRINT_PAGE), 3);
  for (const Host::Event& e : host.events)
    if (e.code == GV_NOTIFY_PRINT_PAGE) {
      EXPECT_EQ(e.second, 1u);
    }
}

// Collated copies (the default) are passes of the engine's.
TEST_F(PrintJob, EngineCopiesArePasses) {
  control.instance->print.copies = 2;
  control.instance->flags1 |= GV_F1_PRINT_DRIVER_COPIES;
  ASSERT_EQ(Print(), GV_PRINT_DONE);
  ASSERT_EQ(host.Count(GV_NOTIFY_PRINT_PAGE), 6);
  EXPECT_EQ(host.events.back().first, 6u);
  EXPECT_EQ(host.events[4].second, 2u);  // the second pass's first page
}

TEST_F(PrintJob, CancelFromAnEventEndsTheJob) {
  EXPECT_EQ(gvCancelPrint(control.instance->report), -1);  // not printing
  host.actOnPage = 1;
  host.act = [](Host* h) { h->nested = gvCancelPrint(h->instance->report); };
  EXPECT_EQ(Print(), GV_PRINT_FAILED);
  EXPECT_EQ(host.nested, 1);
  EXPECT_EQ(host.Count(GV_NOTIFY_PRINT_PAGE), 1);
  EXPECT_FALSE(control.instance->stateFlags & GV_STATE_PRINTING);
}

// The modeless cancel dialog names the page under way; its Cancel button ends the job.
TEST_F(PrintJob, TheCancelDialogCancels) {
  host.actOnPage = 2;
  host.act = [](Host* h) {
    HWND dialog = gvPrintCancelDialog();
    wchar_t text[128] = {};
    if (dialog) GetDlgItemTextW(dialog, 147, text, 128);
    h->nested = dialog && wcscmp(text, L"Preparing page 1 of 3.") == 0 ? 1 : 0;
    if (dialog) PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  };
  GVInstance* in = control.instance;
  in->print.fileName = gvInstanceStrDup(in, path.c_str());
  EXPECT_EQ(gvPrint(in, 1, nullptr), GV_PRINT_FAILED);
  EXPECT_EQ(host.nested, 1);
  EXPECT_EQ(gvPrintCancelDialog(), nullptr);
  EXPECT_EQ(host.Count(GV_NOTIFY_PRINT_PAGE), 2);
  EXPECT_TRUE(IsWindowEnabled(control.window));
}

// While the job runs the window shows the picture it had when the job began.
TEST_F(PrintJob, TheWindowShowsItsSnapshotWhilePrinting) {
  host.actOnPage = 1;
  host.act = [](Host* h) {
    HBITMAP snapshot = h->instance->screenSnapshot;
    if (!snapshot) return;
    painttest::Dib during(300, 200);
    SendMessageW(h->window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(during.dc()), PRF_CLIENT);
    HDC memory = CreateCompatibleDC(during.dc());
    HGDIOBJ old = SelectObject(memory, snapshot);
    // Every pixel is the snapshot's, and the snapshot shows the rows' text.
    int same = 1, ink = 0;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 300; ++x) {
        const COLORREF pixel = GetPixel(memory, x, y) & 0xFFFFFF;
        if (pixel != (during.Pixel(x, y) & 0xFFFFFF)) same = 0;
        if (pixel != RGB(255, 255, 255)) ++ink;
      }
    SelectObject(memory, old);
    DeleteDC(memory);
    h->nested = same && ink > 0;
  };
  ASSERT_EQ(Print(), GV_PRINT_DONE);
  EXPECT_EQ(host.nested, 1);
  EXPECT_EQ(control.instance->screenSnapshot, nullptr);
}

TEST_F(PrintJob, ANestedChildIsRefusedAndTheScreenScaleIsOne) {
  EXPECT_EQ(gvPrintScaleFactor(control.instance->report), 1.0L);
  control.instance->modeFlags |= GV_MODE_NESTED_CHILD;
  EXPECT_EQ(gvPrint(control.instance, 0, nullptr), GV_PRINT_FAILED);
  EXPECT_EQ(gvPrintEx(control.instance, 0, nullptr), GV_PRINT_FAILED);
  control.instance->modeFlags &= ~GV_MODE_NESTED_CHILD;
  EXPECT_TRUE(host.events.empty());
  EXPECT_FALSE(Printed());
}

}  // namespace

namespace {

// A handed-in printer context: the job draws the pages into the host's document. With
// print.overrideprintjob the context takes the report's settings (landscape here) for
// the job and is given back with the driver's (portrait); without it the host's
// settings stay throughout.
TEST_F(PrintJob, AHandedContextTakesTheReportsSettingsForTheJobOnly) {
  struct Case {
    bool override;
    bool landscapeDuringJob;
  };
  for (const Case& c : {Case{true, true}, Case{false, false}}) {
    HDC dc = CreateDCW(L"winspool", L"KX PostScript", nullptr, nullptr);
    ASSERT_NE(dc, nullptr);
    ASSERT_LT(GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES)) << "the driver's default is portrait";
    GVInstance* in = control.instance;
    in->print.orientation = 1;
    if (c.override) in->flags1 |= GV_F1_PRINT_OVERRIDEPRINTJOB;
    else in->flags1 &= ~GV_F1_PRINT_OVERRIDEPRINTJOB;
    static HDC handed;
    handed = dc;
    host.events.clear();
    host.actOnPage = 1;
    host.act = [](Host* h) { h->nested = GetDeviceCaps(handed, HORZRES) > GetDeviceCaps(handed, VERTRES) ? 1 : 0; };
    DOCINFOW info = {sizeof(info), L"handed", path.c_str(), nullptr, 0};
    ASSERT_GT(StartDocW(dc, &info), 0);
    EXPECT_EQ(gvPrintJob(in->report, 0, dc, 0), GV_PRINT_DONE);
    EndDoc(dc);
    EXPECT_EQ(host.nested, c.landscapeDuringJob ? 1 : 0) << "override " << c.override;
    EXPECT_LT(GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES)) << "override " << c.override;
    EXPECT_GE(host.Count(GV_NOTIFY_PRINT_PAGE), 1);
    // No printer names are left behind.
    EXPECT_EQ(in->printerDevice, nullptr);
    DeleteDC(dc);
  }
  EXPECT_TRUE(Printed());
}

}  // namespace
