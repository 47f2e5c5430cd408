// kx_add_test: PRINTER
// The print proxy of window-less reports and the per-row objects of a report: the
// band-state slots, the proxy's passing of events to the owner's host, the release
// of per-row OLE objects.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "control/instance_api.h"
#include "control/module_init.h"
#include "control/notify.h"
#include "layout/print_proxy.h"
#include "layout/tests/layout_fixture.h"
#include "model/per_row_objects.h"

namespace {

using layouttest::Parts;

// The static initialiser runs once per process, so every test can call this first, whatever the
// order or filter.
void EnsureModule() {
  static const bool done = [] {
    gvModuleInit(GetModuleHandleW(nullptr));
    return true;
  }();
  (void)done;
}

using layouttest::Report;

// Adds a third column h, so each row needs three values. The groups break at different rows: h
// changes at the second row while g stays "a", and g changes at the third while h stays "y".
Parts TwoGroups() {
  Parts parts;
  parts.columns += L" column=(type=char(5) name=h dbname=\"h\")";
  parts.rows = L"\"a\" 1 \"x\", \"a\" 2 \"y\", \"b\" 3 \"y\"";
  parts.sections = L"group(level=1 header.height=10 trailer.height=4 by=(\"g\"))\r\n"
                   L"group(level=2 header.height=10 trailer.height=4 by=(\"h\"))\r\n";
  return parts;
}

TEST(RowBandState, EachBandKindHasItsSlot) {
  Report report(TwoGroups());
  ASSERT_TRUE(report.ok()) << layouttest::Narrow(report.error);
  GVGridvale* gv = report.report();
  GVGroup* second = gv->FirstGroup()->next;
  ASSERT_NE(second, nullptr);
  // Starts as a non-null value, so the null found after the call proves that the call wrote it.
  void* list = &list;
  EXPECT_EQ(gv->RowBandState(second->Trailer(), 1, &list, 0), 0) << "no band state before one is made";
  EXPECT_EQ(list, nullptr);

  struct Case {
    GVBand* band;
    int slot;
  };
  const std::vector<Case> cases = {
      {gv->DetailBand(), GV_ROWSTATE_DETAIL},         {gv->FirstHeaderBand(), GV_ROWSTATE_HEADER},
      {gv->FooterBand(), GV_ROWSTATE_FOOTER},         {gv->SummaryBand(), GV_ROWSTATE_SUMMARY},
      {gv->FirstGroup()->Header(), GV_ROWSTATE_GROUP_HEADER}, {second->Trailer(), GV_ROWSTATE_GROUP_TRAILER},
  };
  for (const Case& c : cases) {
    // The last argument 1 creates the row's band state if it has none, whereas the lookup above
    // with 0 left the row without one.
    void** slot = gv->RowBandStateSlot(c.band, 1, 1);
    ASSERT_NE(slot, nullptr) << c.slot;
    auto* state = static_cast<GVRowBandState*>(report.Layout(1)->nestedRecord);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(slot, &state->lists[c.slot]);
    *slot = &state->lists[c.slot];
    // Each slot holds its own address, a value no other slot has, so a band mapped to the wrong
    // slot would be noticed.
    ASSERT_EQ(gv->RowBandState(c.band, 1, &list, 0), 1);
    EXPECT_EQ(list, &state->lists[c.slot]);
  }
  EXPECT_EQ(gv->RowBandState(second->Trailer(), 0, &list, 0), 0) << "another row has its own state";
}

// The detail band of another report, compiled from the same source, is still not a band of this
// one: bands are told apart by identity, not by kind. Row 3 is one past the last of three rows.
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
// The callback is not given the test object, so it finds the log here. While this is null, Host
// ignores every event.
HostLog* g_log = nullptr;

// Records the event before it answers or destroys the owner, since the event words are read from
// the owner. The answer travels through gvSetNotifyAnswer; the returned 7 is a different number,
// so a test would notice if it were taken for the answer.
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
  // The order matters: the module is set up before a control is created, and the property is set
  // last because it needs the window. It holds the owner's instance, which is where the hook
  // learns whom to pass events to.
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
    window = gvCreateControlEx(0, GV_WINDOW_CLASS_REPORT, L"", 0, 0, 0, 0, 0, nullptr, nullptr, gvModule().module,
                               proxy);
    ASSERT_NE(window, nullptr);
    gvSetHostCallback(proxy, &gvPrintProxyEventHook, 0);
    SetPropW(window, GV_PRINT_PROXY_OWNER_PROPERTY, owner->instance);
  }
  void TearDown() override {
    // Cleared first, so that events raised while the window is destroyed are no longer logged.
    g_log = nullptr;
    if (window && IsWindow(window)) DestroyWindow(window);
    // Report's destructor destroys any instance it still holds; without this reset the owner would
    // be destroyed twice.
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
  // Window and lParam are 0 because the owner has no window; the 2 is the proxy's first event
  // word, copied to the owner for the call.
  EXPECT_EQ(log.calls[0], (std::vector<uintptr_t>{0, 2324, 0, 2})) << "as the window-less owner raised it";
  EXPECT_EQ(owner->instance->notifyAnswer, 0u);
  EXPECT_EQ(owner->instance->eventArgs[0], 0u) << "the owner's words are cleared after the event";
}

// The property is the only link from proxy to owner. Without it the hook answers 0 and the host's
// prepared answer of 1 is never asked for. A null window is treated the same way.
TEST_F(ProxyEvents, NothingPassesWithoutTheProperty) {
  RemovePropW(window, GV_PRINT_PROXY_OWNER_PROPERTY);
  log.answer = 1;
  EXPECT_EQ(gvNotify(proxy, 2324), 0);
  EXPECT_TRUE(log.calls.empty());
  EXPECT_EQ(gvPrintProxyEventHook(nullptr, WM_COMMAND, 0, 0, nullptr, 0), 0);
}

// The host sets its answer and then destroys the owner within the same call. The hook must notice
// this, drop the property and leave the answer alone, so the proxy sees 0 rather than 1. The
// second event then finds no owner.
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
  HWND window = gvCreateControlEx(0, GV_WINDOW_CLASS_REPORT, L"", 0, 0, 0, 0, 0, nullptr, nullptr,
                                  gvModule().module, instance);
  ASSERT_NE(window, nullptr);
  instance->modeFlags |= GV_MODE_OLE_ROW_OBJECTS;
  // With 0 the mark must survive, so a later releasing call still knows that there are per-row
  // objects.
  gvReleaseOleRowObjects(window, 0);
  EXPECT_NE(instance->modeFlags & GV_MODE_OLE_ROW_OBJECTS, 0u);
  gvReleaseOleRowObjects(window, 1);
  EXPECT_EQ(instance->modeFlags & GV_MODE_OLE_ROW_OBJECTS, 0u);
  // A null window is accepted and does nothing.
  gvReleaseOleRowObjects(nullptr, 1);
  DestroyWindow(window);
}

}  // namespace
