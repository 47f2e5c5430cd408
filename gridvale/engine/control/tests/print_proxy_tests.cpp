// kx_add_test: FOCUS PRINTER
// The print proxy of window-less reports and the per-row objects of a report: the
// band-state slots, the proxy's passing of events to the owner's host, the release
// of per-row OLE objects.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "control/control_create.h"
#include "control/tests/paint_fixture.h"
#include "core/instance_api.h"
#include "core/module_init.h"
#include "core/notify.h"
#include "kxcommon/kc_pool.h"
#include "kxsupport/temp.h"
#include "layout/print_proxy.h"
#include "layout/print_service.h"
#include "layout/tests/layout_fixture.h"
#include "model/per_row_objects.h"
#include "rowdata/filter_sort.h"
#include "rowdata/row_edit.h"
#include "rowstore/item_access.h"

namespace {

using layouttest::Parts;

using painttest::EnsureModule;

using layouttest::Report;

Parts TwoGroups() {
  Parts parts;
  parts.columns += L" column=(type=char(5) name=h dbname=\"h\")";
  parts.rows = L"\"a\" 1 \"x\", \"a\" 2 \"y\", \"b\" 3 \"y\"";
  parts.sections =
      L"group(level=1 header.height=10 trailer.height=4 by=(\"g\"))\r\n"
      L"group(level=2 header.height=10 trailer.height=4 by=(\"h\"))\r\n";
  return parts;
}

TEST(RowBandState, EachBandKindHasItsSlot) {
  Report report(TwoGroups());
  ASSERT_TRUE(report.ok()) << layouttest::Narrow(report.error);
  GVGridvale* gv = report.report();
  GVGroup* second = gv->FirstGroup()->next;
  ASSERT_NE(second, nullptr);
  void* list = &list;
  EXPECT_EQ(gv->RowBandState(second->Trailer(), 1, &list, 0), 0) << "no band state before one is made";
  EXPECT_EQ(list, nullptr);

  struct Case {
    GVBand* band;
    int slot;
  };
  const std::vector<Case> cases = {
      {gv->DetailBand(), GV_ROWSTATE_DETAIL},
      {gv->FirstHeaderBand(), GV_ROWSTATE_HEADER},
      {gv->FooterBand(), GV_ROWSTATE_FOOTER},
      {gv->SummaryBand(), GV_ROWSTATE_SUMMARY},
      {gv->FirstGroup()->Header(), GV_ROWSTATE_GROUP_HEADER},
      {second->Trailer(), GV_ROWSTATE_GROUP_TRAILER},
  };
  for (const Case& c : cases) {
    void** slot = gv->RowBandStateSlot(c.band, 1, 1);
    ASSERT_NE(slot, nullptr) << c.slot;
    auto* state = static_cast<GVRowBandState*>(report.Layout(1)->nestedRecord);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(slot, &state->lists[c.slot]);
    *slot = &state->lists[c.slot];
    ASSERT_EQ(gv->RowBandState(c.band, 1, &list, 0), 1);
    EXPECT_EQ(list, &state->lists[c.slot]);
  }
  EXPECT_EQ(gv->RowBandState(second->Trailer(), 0, &list, 0), 0) << "another row has its own state";
}

TEST(RowBandState, ABandOfNoKindOrNoRowAnswersZero) {
  Report report(TwoGroups());
  Report other(TwoGroups());
  ASSERT_TRUE(report.ok() && other.ok());
  void* list = &list;
  EXPECT_EQ(report.report()->RowBandState(other.report()->DetailBand(), 0, &list, 1), 0);
  EXPECT_EQ(list, nullptr);
  list = &list;
  EXPECT_EQ(report.report()->RowBandState(report.report()->DetailBand(), 3, &list, 1), 0);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(report.report()->RowBandState(nullptr, 0, &list, 1), 0);
}

// --- the proxy's events ---------------------------------------------------------------

struct HostLog {
  std::vector<std::vector<uintptr_t>> calls;  // window, code, lParam, first argument
  GVInstance* owner = nullptr;
  int32_t answer = 0;
  bool destroy = false;
};
HostLog* g_log = nullptr;

LRESULT CALLBACK Host(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void*, uint32_t) {
  if (message != WM_COMMAND || !g_log) return 0;
  g_log->calls.push_back({reinterpret_cast<uintptr_t>(window), HIWORD(wParam), static_cast<uintptr_t>(lParam),
                          g_log->owner->eventArgs[0]});
  gvSetNotifyAnswer(g_log->owner, g_log->answer);
  if (g_log->destroy) {
    gvDestroyInstance(g_log->owner);
    g_log->owner = nullptr;
  }
  return 7;
}

// A window-less owner with the test's host callback, and a proxy control over a
// second compile of the same report with the hook installed and the property set.
class ProxyEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureModule();
    owner = std::make_unique<Report>(TwoGroups());
    ASSERT_TRUE(owner->ok());
    gvSetHostCallback(owner->instance, &Host, 0);
    log.owner = owner->instance;
    g_log = &log;
    wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
    proxy = gvCompile(layouttest::SourceOf(TwoGroups()).c_str(), error, nullptr, nullptr);
    ASSERT_NE(proxy, nullptr);
    window =
        gvCreateControlEx(0, GV_WINDOW_CLASS_REPORT, L"", 0, 0, 0, 0, 0, nullptr, nullptr, gvModule().module, proxy);
    ASSERT_NE(window, nullptr);
    gvSetHostCallback(proxy, &gvPrintProxyEventHook, 0);
    SetPropW(window, GV_PRINT_PROXY_OWNER_PROPERTY, owner->instance);
  }
  void TearDown() override {
    g_log = nullptr;
    if (window && IsWindow(window)) DestroyWindow(window);
    if (!log.owner) owner->instance = nullptr;  // the host destroyed it
  }

  HostLog log;
  std::unique_ptr<Report> owner;
  GVInstance* proxy = nullptr;
  HWND window = nullptr;
};

TEST_F(ProxyEvents, TheOwnersHostSeesTheEventAndItsAnswerReachesTheProxy) {
  log.answer = 1;
  proxy->eventArgs[0] = 2;
  proxy->eventArgs[1] = 1;
  EXPECT_EQ(gvNotify(proxy, 2324), 1) << "the proxy's job sees the host's skip";
  ASSERT_EQ(log.calls.size(), 1u);
  EXPECT_EQ(log.calls[0], (std::vector<uintptr_t>{0, 2324, 0, 2})) << "as the window-less owner raised it";
  EXPECT_EQ(owner->instance->notifyAnswer, 0u);
  EXPECT_EQ(owner->instance->eventArgs[0], 0u) << "the owner's words are cleared after the event";
}

TEST_F(ProxyEvents, NothingPassesWithoutTheProperty) {
  RemovePropW(window, GV_PRINT_PROXY_OWNER_PROPERTY);
  log.answer = 1;
  EXPECT_EQ(gvNotify(proxy, 2324), 0);
  EXPECT_TRUE(log.calls.empty());
  EXPECT_EQ(gvPrintProxyEventHook(nullptr, WM_COMMAND, 0, 0, nullptr, 0), 0);
}

TEST_F(ProxyEvents, AnOwnerDestroyedByItsHostIsNotTouchedAgain) {
  log.answer = 1;
  log.destroy = true;
  EXPECT_EQ(gvNotify(proxy, 2324), 0) << "the proxy keeps its own answer";
  EXPECT_EQ(GetPropW(window, GV_PRINT_PROXY_OWNER_PROPERTY), nullptr);
  EXPECT_EQ(gvNotify(proxy, 2325), 0);
  EXPECT_EQ(log.calls.size(), 1u) << "later events are not passed to a freed owner";
}

// --- per-row OLE objects ----------------------------------------------------------------

TEST(OleRowObjects, OnlyAReleasingCallClearsTheMark) {
  EnsureModule();
  wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
  GVInstance* instance = gvCompile(layouttest::SourceOf(TwoGroups()).c_str(), error, nullptr, nullptr);
  ASSERT_NE(instance, nullptr);
  HWND window =
      gvCreateControlEx(0, GV_WINDOW_CLASS_REPORT, L"", 0, 0, 0, 0, 0, nullptr, nullptr, gvModule().module, instance);
  ASSERT_NE(window, nullptr);
  instance->modeFlags |= GV_MODE_OLE_ROW_OBJECTS;
  gvReleaseOleRowObjects(window, 0);
  EXPECT_NE(instance->modeFlags & GV_MODE_OLE_ROW_OBJECTS, 0u);
  gvReleaseOleRowObjects(window, 1);
  EXPECT_EQ(instance->modeFlags & GV_MODE_OLE_ROW_OBJECTS, 0u);
  gvReleaseOleRowObjects(nullptr, 1);
  DestroyWindow(window);
}

// --- printing through the proxy ----------------------------------------------------------

constexpr int kPrintRows = 90;

// Rows of 24 pixels with a title in the header and "Page n of m" in the footer: a few
// Letter pages.
std::wstring PagedSource() {
  std::wstring rows;
  for (int r = 1; r <= kPrintRows; ++r) rows += (r > 1 ? L", \"row " : L"\"row ") + std::to_wstring(r) + L"\"";
  return L"release 17;\r\ngridvale(units=1 processing=0 color=16777215)\r\n"
         L"header(height=24)\r\ndetail(height=24)\r\nsummary(height=0)\r\nfooter(height=24)\r\n"
         L"table(column=(type=char(20) name=a dbname=\"a\" update=yes) retrieve=\"select a from t\" update=\"t\")\r\n"
         L"data(" +
         rows +
         L")\r\n"
         L"text(band=header text=\"Rows\" x=\"4\" y=\"2\" height=\"20\" width=\"200\" name=t_title)\r\n"
         L"column(band=detail id=1 x=\"4\" y=\"2\" height=\"20\" width=\"200\" name=a)\r\n"
         L"compute(band=footer expression=\"'Page ' + string(page()) + ' of ' + string(pagecount())\" "
         L"x=\"4\" y=\"2\" height=\"20\" width=\"300\" name=c_page)\r\n";
}

// A fresh path for a test's document, removed with it.
struct OutputPath {
  explicit OutputPath(const wchar_t* name) : path(kxsupport::FreshTempPath(L"gvproxy", name)) {}
  ~OutputPath() { DeleteFileW(path.c_str()); }
  operator const std::wstring&() const { return path; }
  std::wstring path;
};

// What the host saw of one job: each print event as code, first and second word.
struct PrintHost {
  GVInstance* instance = nullptr;
  std::vector<std::vector<uint32_t>> events;
  // At the job's start, the rows of the proxy that prints it: per buffer, column 1's texts.
  std::vector<std::vector<std::wstring>> proxyRows;
  int32_t skipPage = 0;     // answered 1 at 2324 for this page
  int32_t destroyPage = 0;  // the host destroys the report at 2324 for this page
};

// Column 1's texts of each buffer of a report.
std::vector<std::vector<std::wstring>> BufferTexts(GVInstance* instance) {
  std::vector<std::vector<std::wstring>> out(3);
  for (int kind : {0, 1, 2})
    for (int32_t r = 1; r <= gvItemRowCount(instance->rowData, kind); ++r) {
      wchar_t buffer[64] = {};
      wchar_t* text = buffer;
      gvItemGetText(instance->rowData, instance, kind, r, 1, &text, 0, 64, nullptr, nullptr, 0, nullptr);
      out[static_cast<size_t>(kind)].push_back(buffer);
    }
  return out;
}

// The instance of the running job's proxy: the hidden top-level control of this thread
// that carries the owner property.
BOOL CALLBACK FindProxy(HWND window, LPARAM out) {
  if (!GetPropW(window, GV_PRINT_PROXY_OWNER_PROPERTY)) return TRUE;
  *reinterpret_cast<GVInstance**>(out) = gvInstanceFromWindow(window);
  return FALSE;
}
GVInstance* RunningProxy() {
  GVInstance* found = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), &FindProxy, reinterpret_cast<LPARAM>(&found));
  return found;
}

LRESULT CALLBACK PrintHostProc(HWND, UINT message, WPARAM wParam, LPARAM, void*, uint32_t data) {
  auto* host = reinterpret_cast<PrintHost*>(static_cast<uintptr_t>(data));
  const int code = HIWORD(wParam);
  if (message != WM_COMMAND || !host || !host->instance || code < 2323 || code > 2325) return 0;
  if (code == 2323)
    if (GVInstance* proxy = RunningProxy()) host->proxyRows = BufferTexts(proxy);
  const uint32_t page = host->instance->eventArgs[0];
  host->events.push_back({static_cast<uint32_t>(code), page, host->instance->eventArgs[1]});
  if (code == 2324 && static_cast<int32_t>(page) == host->skipPage) gvSetNotifyAnswer(host->instance, 1);
  if (code == 2324 && static_cast<int32_t>(page) == host->destroyPage) {
    gvDestroyInstance(host->instance);
    host->instance = nullptr;
  }
  return 0;
}

// One report printed into a file, windowed (a child control of a frame) or window-less,
// with the host's callback asking for the three print events.
class PrintSide {
 public:
  // `dataSide` false leaves a window-less report as compiled, before a host made its
  // data side.
  PrintSide(bool windowed, PrintHost* host, bool dataSide = true) : host_(host) {
    EnsureModule();
    wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
    instance_ = gvCompile(PagedSource().c_str(), error, nullptr, nullptr);
    if (!instance_) return;
    if (windowed) {
      frame_ = painttest::MakeTopLevel(400, 300);
      window_ =
          gvCreateControl(nullptr, L"", WS_CHILD | WS_VISIBLE, 0, 0, 400, 300, frame_, nullptr, nullptr, instance_);
    } else if (dataSide) {
      instance_->report->InitData();
    }
    host_->instance = instance_;
    gvSetHostCallback(instance_, &PrintHostProc, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(host_)));
    gvSetEventMasks(instance_, GV_MASKA_PRINT_START | GV_MASKA_PRINT_PAGE | GV_MASKA_PRINT_END, 0);
  }
  PrintSide(const PrintSide&) = delete;
  PrintSide& operator=(const PrintSide&) = delete;
  ~PrintSide() {
    if (window_ && IsWindow(window_)) DestroyWindow(window_);
    else if (host_->instance) gvDestroyInstance(host_->instance);
    if (frame_) DestroyWindow(frame_);
  }

  bool ok() const { return instance_ && instance_->report; }
  bool hasRows() const { return ok() && instance_->rowData && instance_->rowData->RowCount(0) == kPrintRows; }
  // gvPrintEx without a cancel dialog into `path`: its result.
  int32_t Print(const std::wstring& path) {
    instance_->print.fileName = KcPoolStrDup(instance_->pool, path.c_str(), instance_->subPool);
    return gvPrintEx(instance_, 0, nullptr);
  }
  GVInstance* instance() const { return instance_; }

 private:
  PrintHost* host_;
  GVInstance* instance_ = nullptr;
  HWND frame_ = nullptr;
  HWND window_ = nullptr;
};

long long FileSize(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data = {};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return -1;
  return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// The pages themselves are compared on the Linux side (print_proxy_check.py).
TEST(ProxyPrint, AHostThatSkipsPageTwoLeavesItOutWindowedAndThroughTheProxy) {
  PrintHost windowedHost, proxyHost;
  windowedHost.skipPage = proxyHost.skipPage = 2;
  PrintSide windowed(true, &windowedHost), proxy(false, &proxyHost);
  ASSERT_TRUE(windowed.hasRows() && proxy.hasRows());
  const OutputPath windowedFile(L"windowed.ps"), proxyFile(L"proxy.ps");
  EXPECT_EQ(windowed.Print(windowedFile), 0);
  EXPECT_EQ(proxy.Print(proxyFile), 0);
  EXPECT_GT(FileSize(windowedFile), 0);
  EXPECT_GT(FileSize(proxyFile), 0);
  ASSERT_GE(windowedHost.events.size(), 4u);
  const uint32_t pages = windowedHost.events.front()[1];
  EXPECT_GE(pages, 3u);
  EXPECT_EQ(windowedHost.events.front()[0], 2323u);
  EXPECT_EQ(windowedHost.events.back(), (std::vector<uint32_t>{2325, pages - 1, 0})) << "page 2 was not sent";
  EXPECT_EQ(proxyHost.events, windowedHost.events) << "the proxy's host sees the windowed job's events";
  EXPECT_EQ(proxy.instance()->print.fileName, nullptr) << "the job took the print file";
}

TEST(ProxyPrint, WithoutAHostCallbackTheProxyPrintsAndSetsNoProperty) {
  PrintHost host;
  PrintSide side(false, &host);
  ASSERT_TRUE(side.hasRows());
  gvSetHostCallback(side.instance(), nullptr, 0);
  const OutputPath file(L"quiet.ps");
  EXPECT_EQ(side.Print(file), 0);
  EXPECT_GT(FileSize(file), 0);
  EXPECT_TRUE(host.events.empty());
}

// The print makes the data side the host did not make: the rows the report came with
// print, on the pages the report with its data side prints.
TEST(ProxyPrint, AReportBeforeItsDataSideHasItMadeAndPrintsItsRows) {
  PrintHost bareHost, readyHost;
  PrintSide bare(false, &bareHost, false), ready(false, &readyHost);
  ASSERT_TRUE(bare.ok() && ready.hasRows());
  ASSERT_EQ(bare.instance()->rowData ? bare.instance()->rowData->RowCount(0) : 0, 0) << "no rows before the print";
  const OutputPath bareFile(L"bare.ps"), readyFile(L"ready.ps");
  EXPECT_EQ(bare.Print(bareFile), 0);
  EXPECT_EQ(ready.Print(readyFile), 0);
  EXPECT_GT(FileSize(bareFile), 0) << "a result of 0 is a printed document";
  ASSERT_FALSE(bareHost.proxyRows.empty());
  EXPECT_EQ(bareHost.proxyRows[0].size(), static_cast<size_t>(kPrintRows));
  EXPECT_EQ(bareHost.proxyRows, readyHost.proxyRows);
  EXPECT_EQ(bareHost.events, readyHost.events) << "the same pages were announced and sent";
  EXPECT_TRUE(bare.hasRows()) << "the report keeps the data side the print made";
}

// A print that sends no page answers failure, through the proxy as in a window.
TEST(ProxyPrint, APrintThatSendsNoPageFails) {
  for (bool windowed : {false, true}) {
    PrintHost host;
    PrintSide side(windowed, &host);
    ASSERT_TRUE(side.hasRows());
    side.instance()->print.pageRange = KcPoolStrDup(side.instance()->pool, L"90-99", side.instance()->subPool);
    const OutputPath file(L"none.ps");
    EXPECT_EQ(side.Print(file), GV_PRINT_FAILED) << (windowed ? "windowed" : "window-less");
    ASSERT_FALSE(host.events.empty());
    EXPECT_EQ(host.events.back(), (std::vector<uint32_t>{2325, 0, 0}));
  }
}

TEST(ProxyPrint, AnOwnerItsHostDestroysEndsTheJobWithMinusOne) {
  PrintHost host;
  host.destroyPage = 2;
  PrintSide side(false, &host);
  ASSERT_TRUE(side.hasRows());
  EXPECT_EQ(side.Print(OutputPath(L"destroyed.ps").path), -1);
  EXPECT_EQ(host.instance, nullptr);
  ASSERT_EQ(host.events.size(), 3u) << "nothing reaches the freed owner after page 2's event";
  EXPECT_EQ(host.events.back()[0], 2324u);
}

// The proxy prints the owner's rows as they are now: edited values, filtered rows kept
// aside, and no deleted rows.
TEST(ProxyPrint, TheProxyHoldsTheOwnersRowsWithoutTheDeletedOnes) {
  PrintHost host;
  PrintSide side(false, &host);
  ASSERT_TRUE(side.hasRows());
  GVInstance* owner = side.instance();
  ASSERT_EQ(gvItemSetString(owner->rowData, owner, 0, 1, 1, L"edited"), 0);
  ASSERT_EQ(gvDeleteRow(owner, 2, 0), 1);
  ASSERT_EQ(gvSetFilterText(owner, L"a <> 'row 3'"), 0);
  ASSERT_EQ(gvFilter(owner, 0, 0), 1);
  const OutputPath file(L"edited.ps");
  EXPECT_EQ(side.Print(file), 0);
  std::vector<std::vector<std::wstring>> expected = BufferTexts(owner);
  ASSERT_EQ(expected[1].size(), 1u);
  expected[1].clear();
  EXPECT_EQ(host.proxyRows, expected);
}

TEST(ProxyPrint, OnlyAWindowLessReportPrintsThroughAProxy) {
  PrintHost host;
  PrintSide windowed(true, &host);
  ASSERT_TRUE(windowed.hasRows());
  EXPECT_EQ(gvPrintThroughProxy(windowed.instance(), 0, nullptr), GV_PRINT_FAILED);
  EXPECT_EQ(gvPrintThroughProxy(nullptr, 0, nullptr), GV_PRINT_FAILED);
  EXPECT_TRUE(host.events.empty());
}

}  // namespace
