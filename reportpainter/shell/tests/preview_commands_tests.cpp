// kx_add_test: DATABASE FOCUS
// The preview view's commands over a real SQLite file: Insert Row and the row appended by
// Tab with their undo units; Update saving an edited cell, and refusing while the preview
// shows the data view's rows; print preview and rulers switched with their setting; an
// edit of shared rows told to the data view; the close command closing the view.
#include <windows.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

#include "canvas/canvas_module.h"
#include "gvengine/gve_control.h"
#include "gvengine/gve_object.h"
#include "gvnetengine/gvnetengine.h"
#include "kxcommon/kc_base.h"
#include "kxcommon/kc_db.h"
#include "kxcommon/kc_pool.h"
#include "kxcommon/kc_string.h"
#include "kxdevcore/kxdevcore_undo.h"
#include "kxsupport/odbc.h"
#include "kxsupport/temp.h"
#include "layout/column_lists.h"
#include "layout/layout_writer.h"
#include "layout/painter_services.h"
#include "layout/preview_request.h"
#include "shell/data_view.h"
#include "shell/painter.h"
#include "shell/preview_view.h"
#include "shell/report_run.h"
#include "shell/run_window.h"
#include "shell/tests/painter_views.h"
#include "shell/tests/run_host.h"

namespace {

using painter_tests::OpenView;
using painter_tests::Pump;

SyIdeContext* Ide() { return painter_tests::RunHost(true, L"GvdesignPreviewCommandsTests"); }

// A report over table t that saves its changes to t, keyed by n.
const wchar_t kReport[] =
    L"release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=20)\r\ndetail(height=20)\r\n"
    L"summary(height=0)\r\nfooter(height=0)\r\n"
    L"table(column=(type=char(20) update=yes name=a dbname=\"a\") column=(type=long key=yes name=n dbname=\"n\") "
    L"retrieve=\"select a, n from t order by n\" update=\"t\" updatewhere=0 updatekeyinplace=no)\r\n"
    L"column(band=detail id=1 x=\"4\" y=\"1\" height=\"18\" width=\"100\" tabsequence=10 name=a)\r\n"
    L"column(band=detail id=2 x=\"110\" y=\"1\" height=\"18\" width=\"60\" tabsequence=20 name=n)\r\n";

// Delivers what was posted to the preview's window and its control.

std::wstring Text(IKcString* string) {
  std::wstring text;
  if (string) {
    const wchar_t* chars = nullptr;
    string->GetText(&chars);
    text = chars ? chars : L"";
    string->Release();
  }
  return text;
}

// The message boxes the host shows (their texts), and what the painter publishes.
std::vector<std::wstring> g_boxes;
void CALLBACK HostListener(void*, int event, uint32_t, uintptr_t, intptr_t, const wchar_t*, const wchar_t* text) {
  if (event == KXS_EVENT_BOX) g_boxes.push_back(text ? text : L"");
}

class Heard final : public IKX_Subscriber {
 public:
  STDMETHODIMP QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP OnPublish(uint32_t) override { return S_OK; }
  STDMETHODIMP OnNotify(uint32_t code, void*, int32_t*) override {
    codes.push_back(code);
    return S_OK;
  }
  int Count(uint32_t code) const {
    int count = 0;
    for (uint32_t c : codes) count += c == code;
    return count;
  }
  std::vector<uint32_t> codes;
};

class PreviewCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(Ide(), nullptr);
    g_boxes.clear();
    KxsHostSetListener(HostListener, nullptr);
    database_ = kxsupport::FreshTempPath(L"gvpcmd", L"rows.db");
    ini_ = kxsupport::FreshTempPath(L"gvpcmd", L"kx.ini");
    source_ = kxsupport::FreshTempPath(L"gvpcmd", L"design.srd");
    connect_ = L"DRIVER=SQLite3;Timeout=5000;Database=" + kxsupport::DriverPath(database_);
    Execute({L"create table t (a varchar(20), n integer primary key)", L"insert into t values ('db1', 1)",
             L"insert into t values ('db2', 2)", L"insert into t values ('db3', 3)"});
    WritePrivateProfileStringW(L"Database", L"ConnectString", (L"ConnectString='" + connect_ + L"'").c_str(),
                               ini_.c_str());
    WritePrivateProfileStringW(L"Database", L"StayConnected", L"0", ini_.c_str());
    WritePrivateProfileStringW(L"gridvale", L"previewretrieve", L"0", ini_.c_str());
    KxsHostSetSettingsFile(ini_.c_str());
    pgvWriteSourceText(source_.c_str(), kReport);
    SyRegSetValue(Ide(), L"Layout\\Default", L"Gridvale", L"KXTR{0 GVLO{1 }100 }");
    auto* open = static_cast<GvOpenRequest*>(KcPoolAlloc(Ide()->pool, sizeof(GvOpenRequest), 0));
    memset(open, 0, sizeof(GvOpenRequest));
    wcsncpy(open->path, source_.c_str(), 259);
    open->requestKind = GV_REQUEST_FILE;
    open->recordKind = GV_RECORD_KIND;
    frame_ = PGV_Create(0, 0, 0, open, Ide());
    ASSERT_NE(frame_, nullptr);
    painter_ = gvd::PainterOfFrame(frame_);
    ASSERT_NE(painter_, nullptr);
    // The painter's own layout view shows the design (a second one, holding no report,
    // would close the painter as soon as the retrieval pumps its messages).
    ASSERT_NE(painter_->context(), nullptr);
    ASSERT_NE(painter_->context()->reportLoaded, 0);

    ASSERT_EQ(
        painter_->site()->QueryService(IID_IKX_Publisher, IID_IKX_Publisher, reinterpret_cast<void**>(&publisher_)),
        S_OK);
    ASSERT_EQ(
        painter_->site()->QueryService(IID_IKX_UndoManager, IID_IKX_UndoManager, reinterpret_cast<void**>(&undo_)),
        S_OK);
    report_ = GveCreateFromSyntax(kReport, nullptr, nullptr, 0);
    ASSERT_NE(report_, nullptr);
    request_.report = report_;
    request_.context = painter_->context();
    request_.title = const_cast<wchar_t*>(L"Rows");
    request_.frame = frame_;
    painter_->context()->runRequest = &request_;
    preview_ = OpenView(painter_, L"GVPR");
    ASSERT_NE(preview_, nullptr);
    // The rows of t, retrieved.
    ASSERT_NE(Control(), nullptr);
    ASSERT_EQ(Publish(35039, nullptr), 1);
    control_ = Control();
    ASSERT_NE(control_, nullptr);
    view_ = GetParent(control_);
    Pump(view_);
    ASSERT_EQ(Rows(), 3);
  }

  void TearDown() override {
    if (listening_) publisher_->Unsubscribe(&heard_);
    if (undo_) undo_->Release();
    if (preview_) preview_->Release();
    if (publisher_) publisher_->Release();
    if (painter_) {
      painter_->context()->modified = 0;
      painter_->context()->runRequest = nullptr;
    }
    if (frame_) SendMessageW(GetParent(frame_), WM_CLOSE, 0, 0);
    GveDestroyObject(report_);
    // The IDE's connection is the test's file's: it goes with the file.
    for (int users = 0; users < 16 && Ide()->transaction; ++users) PDX_Signoff(Ide());
    KxsHostSetListener(nullptr, nullptr);
    KxsHostSetSettingsFile(nullptr);
    DeleteFileW(ini_.c_str());
    DeleteFileW(database_.c_str());
    DeleteFileW(source_.c_str());
  }

  void Execute(std::initializer_list<const wchar_t*> statements) {
    KCPOOL pool = KcPoolCreate(0);
    KcDbTransaction* t = nullptr;
    KcDbTransInit(pool, L"ODBC", L"", L"", L"", (L"ConnectString='" + connect_ + L"'").c_str(), 0, &t);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(KcDbConnect(t, L"", L"", L"", 0), 1);
    for (const wchar_t* statement : statements) KcDbExecImmediate(t, statement);
    KcDbCommit(t);
    KcDbRelease(t);
    KcPoolDestroy(pool);
  }

  // The values of column a in t, in the order of n, read with a connection of its own.
  std::wstring Stored() {
    std::wstring values;
    KCPOOL pool = KcPoolCreate(0);
    KcDbTransaction* t = nullptr;
    KcDbTransInit(pool, L"ODBC", L"", L"", L"", (L"ConnectString='" + connect_ + L"'").c_str(), 0, &t);
    if (t && KcDbConnect(t, L"", L"", L"", 0) == 1) {
      GveObject* reader = GveCreateFromSyntax(kReport, nullptr, nullptr, 0);
      HWND control = GveCreateControl(GVE_CONTROL_CLASS, L"", WS_CHILD, 0, 0, 100, 100, frame_, 77, nullptr, reader);
      GveSetTransObjectWindow(control, t);
      SendMessageW(control, GV_MSG_RETRIEVE, 0, 0);
      const long rows = static_cast<long>(SendMessageW(control, GV_MSG_ROW_COUNT, 0, 0));
      for (long row = 1; row <= rows; ++row)
        values += (row > 1 ? L"," : L"") + Describe(control, L"evaluate('a', " + std::to_wstring(row) + L")");
      DestroyWindow(control);
      GveDestroyObject(reader);
      KcDbRelease(t);
    }
    KcPoolDestroy(pool);
    return values;
  }

  int32_t Publish(uint32_t code, void* data) {
    int32_t answer = 0;
    publisher_->PublishEx(nullptr, code, data, &answer);
    return answer;
  }

  void Listen() {
    ASSERT_EQ(publisher_->Subscribe(&heard_), S_OK);
    listening_ = true;
  }

  HWND Control() {
    HWND control = nullptr;
    Publish(35018, &control);
    return control;
  }

  void Command(UINT id, UINT code = 0) {
    SendMessageW(view_, WM_COMMAND, MAKEWPARAM(id, code), 0);
    Pump(view_);
  }

  long Rows() const { return static_cast<long>(SendMessageW(control_, GV_MSG_ROW_COUNT, 0, 0)); }

  // Column a of every row of the preview.
  std::wstring Shown() const {
    std::wstring values;
    for (long row = 1; row <= Rows(); ++row)
      values += (row > 1 ? L"," : L"") +
                Describe(control_, L"evaluate('if(isnull(a), \"-\", a)', " + std::to_wstring(row) + L")");
    return values;
  }

  static std::wstring Describe(HWND control, const std::wstring& request) {
    wchar_t* answer = GveDescribeWindow(control, request.c_str());
    std::wstring value = answer ? answer : L"";
    GveFreeString(answer);
    return value;
  }

  std::wstring LastUndo() {
    IKX_Undo* unit = nullptr;
    if (FAILED(undo_->GetLastUnit(&unit)) || !unit) return L"";
    IKcString* description = nullptr;
    unit->GetDescription(&description);
    unit->Release();
    return Text(description);
  }

  void SetText(long row, const wchar_t* text) {
    GvCellSnapshot value{};
    pgvCellSnapshotReset(&value);
    value.text = const_cast<wchar_t*>(text);
    ASSERT_EQ(gvd::pgvReportControlCells()->write(control_, static_cast<int>(row), 1, 1, &value), 0);
  }

  std::wstring Setting(const wchar_t* name) {
    wchar_t value[40] = L"";
    GetPrivateProfileStringW(L"gridvale", name, L"", value, 40, ini_.c_str());
    return value;
  }

  std::wstring database_, ini_, source_, connect_;
  HWND frame_ = nullptr;
  HWND control_ = nullptr;
  HWND view_ = nullptr;
  gvd::CKXWS_GridvalePainter* painter_ = nullptr;
  IVS_View* preview_ = nullptr;
  IKX_Publisher* publisher_ = nullptr;
  IKX_UndoManager* undo_ = nullptr;
  GveObject* report_ = nullptr;
  GvRunRequest request_{};
  Heard heard_;
  bool listening_ = false;
};

TEST_F(PreviewCommandsTest, InsertedRowsAreUndoneAsOneUnitEach) {
  ASSERT_EQ(Shown(), L"db1,db2,db3");
  // Insert Row right after the retrieval: a row before the current row, the first one the
  // retrieval left current.
  Command(1546);
  EXPECT_EQ(Rows(), 4);
  EXPECT_EQ(Shown(), L"-,db1,db2,db3");
  EXPECT_EQ(LastUndo(), L"Preview Insert Row");
  // Tab past the last cell appends a row, with its own unit.
  Command(5007, GV_NOTIFY_TAB_OUT);
  EXPECT_EQ(Shown(), L"-,db1,db2,db3,-");
  EXPECT_EQ(LastUndo(), L"Preview Insert Row");
  ASSERT_EQ(undo_->Undo(), S_OK);
  EXPECT_EQ(Shown(), L"-,db1,db2,db3");
  ASSERT_EQ(undo_->Undo(), S_OK);
  EXPECT_EQ(Shown(), L"db1,db2,db3");
}

TEST_F(PreviewCommandsTest, UpdateSavesTheEditAndIsRefusedForTheDataViewsRows) {
  SetText(2, L"edited");
  // While the preview shows the data view's rows, nothing is saved.
  Publish(35036, nullptr);
  Command(1996);
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0], L"Update not allowed: Preview view's data is based on the Data view's data.");
  EXPECT_EQ(Stored(), L"db1,db2,db3");
  // Its own rows again: Update saves the edit, and the undo units recorded go (a row
  // inserted and undone leaves its redo).
  Publish(35035, nullptr);
  Command(1546);
  ASSERT_EQ(undo_->Undo(), S_OK);
  int32_t can = 0;
  undo_->CanRedo(&can);
  ASSERT_EQ(can, 1);
  Command(1996);
  EXPECT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(Stored(), L"db1,edited,db3");
  undo_->CanRedo(&can);
  EXPECT_EQ(can, 0);
}

TEST_F(PreviewCommandsTest, PrintPreviewAndRulersSwitchOnAndOff) {
  Command(20005);
  EXPECT_EQ(Describe(control_, L"gridvale.print.preview.rulers"), L"yes");
  EXPECT_EQ(Setting(L"PrintPreviewRulers"), L"yes");
  Command(20005);
  EXPECT_EQ(Describe(control_, L"gridvale.print.preview.rulers"), L"no");
  EXPECT_EQ(Setting(L"PrintPreviewRulers"), L"no");
  // Print preview needs a printer: without one it stays off and the user is told.
  Command(20004);
  if (pgvtPrinterAvailable()) {
    EXPECT_EQ(Describe(control_, L"gridvale.print.preview"), L"yes");
    EXPECT_TRUE(g_boxes.empty());
    Command(20004);
    EXPECT_EQ(Describe(control_, L"gridvale.print.preview"), L"no");
  } else {
    EXPECT_EQ(Describe(control_, L"gridvale.print.preview"), L"no");
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0], L"Windows cannot print due to a problem with the current printer setup.");
  }
}

TEST_F(PreviewCommandsTest, AnEditOfSharedRowsIsToldToTheDataView) {
  Listen();
  const struct {
    bool shared;
    int told;
  } cases[] = {{false, 0}, {true, 1}};
  for (const auto& c : cases) {
    heard_.codes.clear();
    Publish(c.shared ? 35036 : 35035, nullptr);
    Command(5007, GV_NOTIFY_ITEM_CHANGED);
    Command(5007, GV_NOTIFY_FOCUS_LOST);
    EXPECT_EQ(heard_.Count(35030), c.told) << c.shared;
    // Once told, a focus loss without a new edit tells nothing more.
    Command(5007, GV_NOTIFY_FOCUS_LOST);
    EXPECT_EQ(heard_.Count(35030), c.told) << c.shared;
  }
}

TEST_F(PreviewCommandsTest, TheCloseCommandClosesTheView) {
  Command(1430);
  EXPECT_EQ(Control(), nullptr);
  EXPECT_FALSE(IsWindow(control_));
}

}  // namespace
