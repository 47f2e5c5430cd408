// kx_add_test: DATABASE FOCUS
// The preview view over a run request of the painter with a real SQLite file: the
// request's retained rows shown without retrieving, kept when Retrieve rebuilds a report
// previewed from the painter's design; the rebuild itself (the painter's design, then a
// retrieval when asked); bad retained data showing no rows; an object active in place
// holding the painter open until it ends; the painter closed while the preview retrieves. The run window over a request
// of the painter: Retrieve rebuilding its report from the painter's design with the retained rows.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <string>

#include "canvas/canvas_module.h"
#include "gvengine/gve_control.h"
#include "gvengine/gve_object.h"
#include "gvnetengine/gvnetengine.h"
#include "kxcommon/kc_base.h"
#include "kxcommon/kc_db.h"
#include "kxcommon/kc_pool.h"
#include "kxcommon/kc_string.h"
#include "kxsupport/odbc.h"
#include "kxsupport/temp.h"
#include "layout/layout_writer.h"
#include "layout/preview_request.h"
#include "shell/painter.h"
#include "shell/preview_view.h"
#include "shell/report_run.h"
#include "shell/run_window.h"
#include "shell/tests/painter_views.h"
#include "shell/tests/run_host.h"

namespace {

using painter_tests::OpenView;

SyIdeContext* Ide() { return painter_tests::RunHost(true, L"GvdesignPreviewRunTests"); }

// The painter's design: a header text t_design; the run request's own report names its
// header text t_request, so the describe answers tell which one the control shows.
std::wstring Report(const wchar_t* text) {
  return std::wstring(
             L"release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=20)\r\ndetail(height=20)\r\n"
             L"summary(height=0)\r\nfooter(height=0)\r\ntable(column=(type=char(20) name=a dbname=\"a\") "
             L"column=(type=long name=n dbname=\"n\") retrieve=\"select a, n from t order by n\")\r\n"
             L"text(band=header text=\"x\" x=\"1\" y=\"1\" height=\"10\" width=\"10\" name=") +
         text + L")\r\ncolumn(band=detail id=1 x=\"4\" y=\"1\" height=\"18\" width=\"100\" name=a)\r\n";
}

class PreviewRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(Ide(), nullptr);
    database_ = kxsupport::FreshTempPath(L"gvprun", L"rows.db");
    ini_ = kxsupport::FreshTempPath(L"gvprun", L"kx.ini");
    source_ = kxsupport::FreshTempPath(L"gvprun", L"design.srd");
    const std::wstring connect = L"DRIVER=SQLite3;Timeout=5000;Database=" + kxsupport::DriverPath(database_);
    KCPOOL pool = KcPoolCreate(0);
    KcDbTransaction* t = nullptr;
    KcDbTransInit(pool, L"ODBC", L"", L"", L"", (L"ConnectString='" + connect + L"'").c_str(), 0, &t);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(KcDbConnect(t, L"", L"", L"", 0), 1);
    KcDbExecImmediate(t, L"create table t (a varchar(20), n integer primary key)");
    KcDbExecImmediate(t, L"insert into t values ('db1', 1)");
    KcDbExecImmediate(t, L"insert into t values ('db2', 2)");
    KcDbExecImmediate(t, L"insert into t values ('db3', 3)");
    KcDbCommit(t);
    KcDbRelease(t);
    KcPoolDestroy(pool);
    WritePrivateProfileStringW(L"Database", L"ConnectString", (L"ConnectString='" + connect + L"'").c_str(),
                               ini_.c_str());
    WritePrivateProfileStringW(L"gridvale", L"previewretrieve", L"0", ini_.c_str());
    KxsHostSetSettingsFile(ini_.c_str());
    pgvWriteSourceText(source_.c_str(), Report(L"t_design").c_str());
    // The painter opens with its layout view only (a closed painter keeps its views).
    SyRegSetValue(Ide(), L"Layout\\Default", L"Gridvale", L"KXTR{0 GVLO{1 }100 }");
    OpenPainter();
    report_ = GveCreateFromSyntax(Report(L"t_request").c_str(), nullptr, nullptr, 0);
    ASSERT_NE(report_, nullptr);
  }

  // The painter over the design file, with its one layout view showing the design.
  void OpenPainter() {
    auto* open = static_cast<GvOpenRequest*>(KcPoolAlloc(Ide()->pool, sizeof(GvOpenRequest), 0));
    memset(open, 0, sizeof(GvOpenRequest));
    wcsncpy(open->path, source_.c_str(), 259);
    open->requestKind = GV_REQUEST_FILE;
    open->recordKind = GV_RECORD_KIND;
    frame_ = PGV_Create(0, 0, 0, open, Ide());
    ASSERT_NE(frame_, nullptr);
    painter_ = gvd::PainterOfFrame(frame_);
    ASSERT_NE(painter_, nullptr);
    ASSERT_NE(painter_->context(), nullptr);
    ASSERT_NE(painter_->context()->reportLoaded, 0);
    ASSERT_EQ(
        painter_->site()->QueryService(IID_IKX_Publisher, IID_IKX_Publisher, reinterpret_cast<void**>(&publisher_)),
        S_OK);
  }

  // The painter's window closed while the test still holds the preview and the publisher.
  void ForgetClosedPainter() {
    if (preview_) preview_->Release();
    preview_ = nullptr;
    if (publisher_) publisher_->Release();
    publisher_ = nullptr;
    painter_ = nullptr;
    frame_ = nullptr;
  }

  void TearDown() override {
    if (preview_) preview_->Release();
    if (publisher_) publisher_->Release();
    if (painter_) {
      painter_->context()->modified = 0;
      painter_->context()->runRequest = nullptr;
    }
    if (frame_) SendMessageW(GetParent(frame_), WM_CLOSE, 0, 0);
    GveDestroyObject(report_);
    if (retained_) KcPoolFree(Ide()->pool, retained_);
    KxsHostSetSettingsFile(nullptr);
    DeleteFileW(ini_.c_str());
    DeleteFileW(database_.c_str());
    DeleteFileW(source_.c_str());
  }

  int32_t Publish(uint32_t code, void* data) {
    int32_t answer = 0;
    publisher_->PublishEx(nullptr, code, data, &answer);
    return answer;
  }

  // A pool block with the bytes given.
  void Retain(const void* bytes, size_t size) {
    retained_ = KcPoolAlloc(Ide()->pool, size, 0);
    memcpy(retained_, bytes, size);
  }
  void RetainText(const std::wstring& text) { Retain(text.c_str(), (text.size() + 1) * sizeof(wchar_t)); }

  // The preview over the test's request (the painter hands it out for 34001).
  HWND OpenPreview(uint32_t flags, int retain) {
    request_ = GvRunRequest{};
    request_.report = report_;
    request_.context = painter_->context();
    request_.title = const_cast<wchar_t*>(L"Rows");
    request_.flags = flags;
    request_.retained = retained_;
    request_.retain = retain;
    request_.frame = frame_;
    painter_->context()->runRequest = &request_;
    preview_ = OpenView(painter_, L"GVPR");
    return Control();
  }

  HWND Control() {
    HWND control = nullptr;
    Publish(35018, &control);
    return control;
  }

  static long Rows(HWND control) { return static_cast<long>(SendMessageW(control, GV_MSG_ROW_COUNT, 0, 0)); }

  static std::wstring Describe(HWND control, const std::wstring& request) {
    wchar_t* answer = GveDescribeWindow(control, request.c_str());
    std::wstring value = answer ? answer : L"";
    GveFreeString(answer);
    return value;
  }

  std::wstring database_, ini_, source_;
  HWND frame_ = nullptr;
  gvd::CKXWS_GridvalePainter* painter_ = nullptr;
  IVS_View* preview_ = nullptr;
  IKX_Publisher* publisher_ = nullptr;
  GveObject* report_ = nullptr;
  void* retained_ = nullptr;
  GvRunRequest request_{};
};

const wchar_t kTwoRows[] = L"data(\"kept1\" 10 \"kept2\" 20 )";

TEST_F(PreviewRunTest, RetainedRowsShownAndKeptAcrossTheRebuild) {
  RetainText(kTwoRows);
  HWND control = OpenPreview(GV_RUN_FROM_PAINTER, 1);
  ASSERT_NE(control, nullptr);
  // The request's report with the retained rows, not retrieved.
  EXPECT_EQ(Rows(control), 2);
  EXPECT_EQ(Describe(control, L"evaluate('a', 1)"), L"kept1");
  EXPECT_EQ(Describe(control, L"evaluate('string(n)', 2)"), L"20");
  EXPECT_EQ(Describe(control, L"t_request.name"), L"t_request");
  // Retrieve rebuilds from the painter's design: a new control with the retained rows
  // again, so nothing is retrieved.
  EXPECT_EQ(Publish(35039, nullptr), 1);
  HWND rebuilt = Control();
  ASSERT_NE(rebuilt, nullptr);
  EXPECT_FALSE(IsWindow(control));
  EXPECT_EQ(Describe(rebuilt, L"t_design.name"), L"t_design");
  EXPECT_EQ(Describe(rebuilt, L"t_request.name"), L"!");
  EXPECT_EQ(Rows(rebuilt), 2);
  EXPECT_EQ(Describe(rebuilt, L"evaluate('a', 2)"), L"kept2");
  // The caller's block is the caller's: the view kept a copy.
  EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(retained_)), kTwoRows);
}

TEST_F(PreviewRunTest, RebuildRetrievesWhenAskedAndNoRowsAreKept) {
  const struct {
    uint32_t flags;
    const wchar_t* setting;
    long rows;
  } cases[] = {
      {GV_RUN_FROM_PAINTER, L"0", 0},
      {GV_RUN_FROM_PAINTER | GV_RUN_RETRIEVE, L"0", 3},
      {GV_RUN_FROM_PAINTER, L"1", 3},
  };
  for (const auto& c : cases) {
    WritePrivateProfileStringW(L"gridvale", L"previewretrieve", c.setting, ini_.c_str());
    HWND control = OpenPreview(c.flags, 0);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(Rows(control), 0);
    Publish(35039, nullptr);
    HWND rebuilt = Control();
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(Describe(rebuilt, L"t_design.name"), L"t_design") << c.flags;
    EXPECT_EQ(Rows(rebuilt), c.rows) << c.flags << " " << c.setting;
    if (c.rows) {
      EXPECT_EQ(Describe(rebuilt, L"evaluate('a', 3)"), L"db3");
    }
    preview_->Close();
    preview_->Release();
    preview_ = nullptr;
  }
}

// The painter is closed (a close waiting in the queue) while the preview retrieves: the
// retrieval dispatches it between rows, the painter and its views go, and the Retrieve
// that was running returns over what is gone without touching it. Both the plain
// retrieval and the one after a rebuild from the painter's design.
TEST_F(PreviewRunTest, ThePainterClosedDuringARetrievalEndsIt) {
  WritePrivateProfileStringW(L"gridvale", L"previewretrieve", L"0", ini_.c_str());
  for (uint32_t flags : {0u, static_cast<uint32_t>(GV_RUN_FROM_PAINTER | GV_RUN_RETRIEVE)}) {
    SCOPED_TRACE(flags);
    if (!frame_) OpenPainter();
    HWND control = OpenPreview(flags, 0);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(Rows(control), 0);
    HWND frame = frame_;
    painter_->context()->modified = 0;
    ASSERT_TRUE(PostMessageW(GetParent(frame), WM_CLOSE, 0, 0));
    Publish(35039, nullptr);
    EXPECT_FALSE(IsWindow(frame));
    EXPECT_FALSE(IsWindow(control));
    ForgetClosedPainter();
  }
}

TEST_F(PreviewRunTest, RetrievedRowsBecomeTheRetainedRows) {
  RetainText(L"data()");
  HWND control = OpenPreview(GV_RUN_FROM_PAINTER, 1);
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(Rows(control), 0);
  // Retrieved into the request's report (no rebuild: the flag goes), then rebuilt: the
  // rebuilt control shows the rows retrieved, from the view's retained copy.
  request_.flags = 0;
  Publish(35039, nullptr);
  EXPECT_EQ(Rows(Control()), 3);
  request_.flags = GV_RUN_FROM_PAINTER;
  Publish(35039, nullptr);
  HWND rebuilt = Control();
  EXPECT_NE(rebuilt, control);
  EXPECT_EQ(Describe(rebuilt, L"t_design.name"), L"t_design");
  EXPECT_EQ(Rows(rebuilt), 3);
  EXPECT_EQ(Describe(rebuilt, L"evaluate('a', 1)"), L"db1");
  EXPECT_EQ(Describe(rebuilt, L"evaluate('string(n)', 3)"), L"3");
}

TEST_F(PreviewRunTest, BadRetainedDataShowsNoRows) {
  // No rows from what is no rows text; only rows reach the control, so a clause after them
  // changes nothing of its report.
  const struct {
    const char* name;
    std::wstring text;
    bool ended;
    long rows;
  } cases[] = {
      {"not rows", L"garbage(1 2 3)", true, 0},
      {"empty", L"", true, 0},
      {"no end within the block", L"data(\"x\" 1)", false, 0},
      {"a clause after the rows",
       L"data(\"x\" 1) text(band=header text=\"e\" x=\"1\" y=\"1\" height=\"9\" width=\"9\" name=extra)", true, 1},
  };
  for (const auto& c : cases) {
    RetainText(c.text);
    if (!c.ended) {
      // Every character of the block, to its last byte, is text.
      const size_t characters = KcPoolBlockSize(Ide()->pool, retained_) / sizeof(wchar_t);
      wmemset(static_cast<wchar_t*>(retained_) + c.text.size(), L' ', characters - c.text.size());
    }
    HWND control = OpenPreview(0, 1);
    ASSERT_NE(control, nullptr) << c.name;
    EXPECT_EQ(Rows(control), c.rows) << c.name;
    if (c.rows) {
      EXPECT_EQ(Describe(control, L"evaluate('a', 1)"), L"x") << c.name;
    }
    EXPECT_EQ(Describe(control, L"extra.name"), L"!") << c.name;
    EXPECT_EQ(Describe(control, L"t_request.name"), L"t_request") << c.name;
    preview_->Close();
    preview_->Release();
    preview_ = nullptr;
    KcPoolFree(Ide()->pool, retained_);
    retained_ = nullptr;
  }
}

TEST_F(PreviewRunTest, AnObjectActiveInPlaceHoldsThePainterOpen) {
  HWND control = OpenPreview(0, 0);
  ASSERT_NE(control, nullptr);
  HWND view = GetParent(control);
  EXPECT_EQ(Publish(PGVN_MAY_CLOSE, nullptr), 0);
  // The control tells an object active in place: the close waits for its end.
  SendMessageW(view, WM_COMMAND, MAKEWPARAM(5007, GV_NOTIFY_OLE_UI_ACTIVATE), reinterpret_cast<LPARAM>(control));
  EXPECT_EQ(Publish(PGVN_MAY_CLOSE, nullptr), 1);
  SendMessageW(view, WM_COMMAND, MAKEWPARAM(5007, GV_NOTIFY_OLE_UI_DEACTIVATE), reinterpret_cast<LPARAM>(control));
  EXPECT_EQ(Publish(PGVN_MAY_CLOSE, nullptr), 0);
}

// The preview's in-place steps through the control's in-place frame record: the opening
// verb leaves the frame the painter's own (no MDI frame), the activation names the painter frame as the window
// that makes room, and two pop-ups of the painter's menu (positions 0 and 4) are shared.
// Design mode and run mode keep the object active; its end lets the painter close.
TEST_F(PreviewRunTest, AnObjectActiveInPlaceSharesThePaintersMenus) {
  HWND control = OpenPreview(0, 0);
  ASSERT_NE(control, nullptr);
  HWND view = GetParent(control);
  auto notify = [&](int code) {
    SendMessageW(view, WM_COMMAND, MAKEWPARAM(5007, code), reinterpret_cast<LPARAM>(control));
  };
  GVInPlaceFrameRecord* record = GveInPlaceFrameInfo(control);
  ASSERT_NE(record, nullptr);
  HMENU menu = SyGetFrameMenu(nullptr, frame_);
  ASSERT_NE(menu, nullptr);
  ASSERT_GT(GetMenuItemCount(menu), 4);
  notify(GV_NOTIFY_OLE_OPENING);
  EXPECT_EQ(record->topLevelFrame, 0);  // the painter stands in no multiple-document frame
  notify(GV_NOTIFY_OLE_UI_ACTIVATE);
  EXPECT_EQ(record->movedChild, frame_);
  EXPECT_EQ(Publish(PGVN_MAY_CLOSE, nullptr), 1);
  notify(GV_NOTIFY_OLE_GET_FRAME_MENU);
  EXPECT_EQ(record->frameMenu, reinterpret_cast<HMENU>(static_cast<intptr_t>(2)));
  GVInPlaceMenuEntry entries[2];
  memset(entries, 0xCD, sizeof entries);
  record->objectMenu = entries;
  record->frameMenu = reinterpret_cast<HMENU>(entries);
  notify(GV_NOTIFY_OLE_FRAME_MENU_SET);
  const int positions[] = {0, 4};
  for (int i = 0; i < 2; ++i) {
    wchar_t title[200] = {};
    GetMenuStringW(menu, positions[i], title, 200, MF_BYPOSITION);
    EXPECT_EQ(entries[i].popup, GetSubMenu(menu, positions[i])) << i;
    EXPECT_EQ(entries[i].flags, GetMenuState(menu, positions[i], MF_BYPOSITION) & 0xFFu) << i;
    EXPECT_STREQ(entries[i].caption, title) << i;
    EXPECT_EQ(entries[i].group, i * 2) << i;
  }
  record->objectMenu = nullptr;
  record->frameMenu = nullptr;
  Publish(34016, nullptr);
  Publish(34017, nullptr);
  EXPECT_EQ(Publish(PGVN_MAY_CLOSE, nullptr), 1);
  notify(GV_NOTIFY_OLE_UI_DEACTIVATE);
  EXPECT_EQ(Publish(PGVN_MAY_CLOSE, nullptr), 0);
  EXPECT_EQ(record->movedChild, frame_);
}

// A run window previewing the painter's design (flag 0x20) shows the request's report
// first; Retrieve builds the report from the painter's design, and the request's retained
// rows come back into the new control.
TEST_F(PreviewRunTest, TheRunWindowRebuildsFromThePainter) {
  for (bool kept : {false, true}) {
    SCOPED_TRACE(kept);
    if (kept) RetainText(kTwoRows);
    GvRunRequest request{};
    request.report = report_;
    request.context = painter_->context();
    request.title = const_cast<wchar_t*>(L"Design");
    request.flags = GV_RUN_FROM_PAINTER;
    request.retained = retained_;
    request.retain = kept ? 1 : 0;
    HWND sheet = PGVT_Create(nullptr, GV_RUN_MODE_PREVIEW, 0, &request, Ide());
    ASSERT_NE(sheet, nullptr);
    GvReportRun* run = PGVT_RunOfWindow(sheet);
    ASSERT_NE(run, nullptr);
    ASSERT_NE(run->control, nullptr);
    EXPECT_EQ(Describe(run->control, L"t_design.name"), L"!");
    SendMessageW(run->owner, WM_COMMAND, 1994, 0);
    ASSERT_NE(run->control, nullptr);
    EXPECT_EQ(run->rebuilding, 0);
    EXPECT_EQ(run->printPreview, 0);
    EXPECT_EQ(Describe(run->control, L"t_design.name"), L"t_design");
    EXPECT_EQ(Describe(run->control, L"t_request.name"), L"!");
    EXPECT_EQ(Rows(run->control), kept ? 2 : 0);
    if (kept) {
      EXPECT_EQ(Describe(run->control, L"evaluate('a', 2)"), L"kept2");
    }
    // Rebuilt again: the design once more, the rows kept still there.
    SendMessageW(run->owner, WM_COMMAND, 1994, 0);
    EXPECT_EQ(Describe(run->control, L"t_design.name"), L"t_design");
    EXPECT_EQ(Rows(run->control), kept ? 2 : 0);
    // The run's frame goes (the painter's frame stays).
    DestroyWindow(run->owner);
    ASSERT_TRUE(IsWindow(frame_));
    if (retained_) KcPoolFree(Ide()->pool, retained_);
    retained_ = nullptr;
  }
}

}  // namespace
