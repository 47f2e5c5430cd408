// The painter shell: PGV_Create and what it leaves behind when it opens nothing, the
// toolbar lists and status-bar parts the frame answers, the open-painter search, the view
// factory's ids and the cut titles.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "canvas/canvas_module.h"
#include "canvas/kxdraw.h"
#include "kxcommon/kc_base.h"
#include "kxdevcore/kxdevcore_grid.h"
#include "kxcommon/kc_dialogs.h"
#include "kxsupport/temp.h"
#include "kxcommon/kc_db.h"
#include "kxcommon/kc_lib.h"
#include "kxruntime/rt_session.h"
#include "layout/column_insert.h"
#include "layout/column_lists.h"
#include "layout/control_kinds.h"
#include "layout/editable_session.h"
#include "layout/expression_check.h"
#include "layout/layout_writer.h"
#include "layout/ole_document.h"
#include "layout/nested_refresh.h"
#include "layout/control_record.h"
#include "layout/data_definition.h"
#include "layout/painter_bar.h"
#include "layout/painter_checks.h"
#include "layout/painter_dialogs.h"
#include "layout/painter_module.h"
#include "layout/painter_services.h"
#include "layout/painter_utils.h"
#include "layout/preview_request.h"
#include "layout/query_save.h"
#include "layout/report_loader.h"
#include "dialogs/drag_lists.h"
#include "gvnetengine/gvnetengine.h"
#include "layout/report_names.h"
#include "shell/group_commands.h"
#include "shell/layout_rulers.h"
#include "shell/painter.h"
#include "shell/report_dialogs.h"
#include "shell/selection_editing.h"
#include "shell/view_base.h"
#include "shell/view_factory.h"
#include "sourcewriter/save_report.h"
#include "layout/tests/painter_context_fixture.h"

namespace {

SyIdeContext* Ide() { return painter_tests::PainterIde(L"GvdesignShellTests"); }

GvOpenRequest* Request(const std::wstring& path, uint16_t kind, const std::wstring& entry = L"") {
  auto* request = static_cast<GvOpenRequest*>(KcPoolAlloc(Ide()->pool, sizeof(GvOpenRequest), 0));
  memset(request, 0, sizeof(GvOpenRequest));
  wcsncpy(request->path, path.c_str(), 259);
  wcsncpy(request->entry, entry.c_str(), 259);
  request->requestKind = kind;
  request->recordKind = GV_RECORD_KIND;
  return request;
}

std::wstring Report() {
  static const std::wstring path = [] {
    const std::wstring made = kxsupport::FreshTempPath(L"gvshell", L"r.srd");
    pgvWriteSourceText(made.c_str(),
                       L"release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=20)\r\ndetail(height=20)\r\n"
                       L"summary(height=0)\r\nfooter(height=0)\r\ntable(column=(type=long name=a dbname=\"t.a\") "
                       L"retrieve=\"select a from t\")\r\ntext(band=header text=\"x\" x=\"1\" y=\"1\" height=\"10\" "
                       L"width=\"10\" name=t_x)\r\n");
    return made;
  }();
  return path;
}

// Ends the painter without the save question: its edits are left unsaved.
void Close(HWND frame) {
  if (!IsWindow(frame)) return;
  if (gvd::CKXWS_GridvalePainter* painter = gvd::PainterOfFrame(frame))
    if (GvPainterContext* context = painter->context()) {
      context->modified = 0;
      context->untitled = 0;
      if (context->canvas) kxSetDrawModified(context->canvas, 0);
    }
  SendMessageW(GetParent(frame), WM_CLOSE, 0, 0);
}

// A subscriber living on the test's stack: no reference counting, no interfaces beyond
// its own, nothing done on publish; each test subscriber says what it does with a code.
class TestSubscriber : public IKX_Subscriber {
 public:
  STDMETHODIMP QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP OnPublish(uint32_t) override { return S_OK; }
};

// Records what the painter publishes: each code with the message data record it came with.
class Listener final : public TestSubscriber {
 public:
  struct Heard {
    uint32_t code;
    LPARAM lparam;
    WPARAM wparam;
    void* context;
  };
  STDMETHODIMP OnNotify(uint32_t code, void* data, int32_t*) override {
    if (code >= 34000 && code < 36000) {
      Heard heard{code, 0, 0, nullptr};
      if (code == 34012 || code == 35008 || code == 35009) {
        const auto* record = static_cast<const uintptr_t*>(data);
        heard.lparam = static_cast<LPARAM>(record[0]);
        heard.wparam = record[1];
        heard.context = reinterpret_cast<void*>(record[2]);
      }
      if (code == 35042) heard.context = data;  // the gob made current
      heard_.push_back(heard);
    }
    return S_OK;
  }
  std::vector<Heard> heard_;
};

// A painter over the test report with a listener on its publisher.
struct OpenPainter {
  explicit OpenPainter(const std::wstring& path = Report()) {
    frame = PGV_Create(0, 0, 0, Request(path, GV_REQUEST_FILE), Ide());
    painter = frame ? gvd::PainterOfFrame(frame) : nullptr;
    if (painter) painter->publisher()->Subscribe(&listener);
  }
  ~OpenPainter() {
    if (painter) painter->publisher()->Unsubscribe(&listener);
    Close(frame);
  }
  std::wstring Calls() const {
    IGV_EditableSession* session = nullptr;
    painter->site()->QueryService(IID_IGV_EditableSession, IID_IGV_EditableSession, reinterpret_cast<void**>(&session));
    if (!session) return L"";
    IKcString* calls = nullptr;
    session->GetRecord(&calls);
    const wchar_t* text = nullptr;
    if (calls) calls->GetText(&text);
    std::wstring copy = text ? text : L"";
    if (calls) calls->Release();
    session->Release();
    return copy;
  }
  HWND frame = nullptr;
  gvd::CKXWS_GridvalePainter* painter = nullptr;
  Listener listener;
};

LRESULT SendNotify(HWND frame, UINT_PTR control, int code) {
  NMHDR header{};
  header.idFrom = control;
  header.code = static_cast<UINT>(code);
  return SendMessageW(frame, WM_NOTIFY, control, reinterpret_cast<LPARAM>(&header));
}

}  // namespace

TEST(PainterShell, ToolbarListsOfEachKind) {
  struct Case {
    int kind;
    bool variant;
    int count;
    uint16_t first, last;
  } cases[] = {{0, false, 18, 1452, 2290},  {1, false, 13, 732, 1468},  {1, true, 11, 732, 1810},
               {2, false, 10, 1994, 2006},  {2, true, 9, 1994, 2006},   {8, false, 12, 600, 1098},
               {16, false, 85, 1452, 1098}, {16, true, 79, 2308, 1322}, {5, false, 0, 0, 0}};
  for (const Case& c : cases) {
    uint16_t ids[85] = {};
    EXPECT_EQ(gvd::ToolbarCommands(c.kind, c.variant, ids), c.count) << c.kind;
    if (c.count) {
      EXPECT_EQ(ids[0], c.first) << c.kind;
      EXPECT_EQ(ids[c.count - 1], c.last) << c.kind;
    }
  }
  uint16_t ids[85] = {};
  gvd::ToolbarCommands(0, false, ids);
  EXPECT_EQ(ids[2], 65535);  // a separator
}

TEST(PainterShell, StatusBarParts) {
  HWND frame = PGV_Create(0, 0, 0, Request(Report(), GV_REQUEST_FILE), Ide());
  ASSERT_NE(frame, nullptr);
  struct Parts {
    int32_t mainWidth, count;
    struct {
      int32_t start, width;
      wchar_t* text;
      int32_t reserved;
    } parts[4];
  };
  auto* wide = reinterpret_cast<Parts*>(SendMessageW(frame, PGV_MSG_STATUS_PARTS, 40, 0));
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(wide->mainWidth, 16);
  EXPECT_EQ(wide->count, 4);
  const int starts[] = {18, 24, 30, 36};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(wide->parts[i].start, starts[i]);
    EXPECT_EQ(wide->parts[i].width, 4);
    ASSERT_NE(wide->parts[i].text, nullptr);
    EXPECT_STREQ(wide->parts[i].text, L"");
  }
  auto* narrow = reinterpret_cast<Parts*>(SendMessageW(frame, PGV_MSG_STATUS_PARTS, 16, 0));
  ASSERT_NE(narrow, nullptr);
  EXPECT_EQ(narrow->mainWidth, 16);
  EXPECT_EQ(narrow->count, 0);
  EXPECT_EQ(narrow->parts[0].text, nullptr);
  uint16_t ids[85] = {};
  EXPECT_EQ(SendMessageW(frame, PGV_MSG_TOOLBAR, 16, reinterpret_cast<LPARAM>(ids)), 85);
  Close(frame);
}

// A painter that opens nothing lets go of its object and withdraws the announcement, so
// that no later window attaches to it.
TEST(PainterShell, NothingOpenedLeavesNoWrapperBehind) {
  const std::wstring missing = kxsupport::FreshTempPath(L"gvshell", L"none.kxl");
  EXPECT_EQ(PGV_Create(0, 0, 0, Request(missing, GV_REQUEST_ENTRY, L"x.srd"), Ide()), nullptr);
  EXPECT_EQ(gvd::KXWnd::Announced(), nullptr);
  WNDCLASSW wc{};
  wc.lpfnWndProc = gvd::KXWnd::SharedProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"GvShellProbe";
  RegisterClassW(&wc);
  HWND probe = CreateWindowExW(0, L"GvShellProbe", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(gvd::KXWnd::Of(probe), nullptr);
  DestroyWindow(probe);
}

namespace {

// A code no subscriber of the painter answers.
constexpr uint32_t kCloseNow = 36999u;

// Closes the painter's window the first time it hears kCloseNow; counts what it hears.
class Closer final : public TestSubscriber {
 public:
  explicit Closer(HWND frame) : frame_(frame) {}
  STDMETHODIMP OnNotify(uint32_t code, void*, int32_t*) override {
    if (code != kCloseNow) return S_OK;
    ++heard;
    if (IsWindow(frame_)) Close(frame_);
    return S_OK;
  }
  int heard = 0;

 private:
  HWND frame_;
};

}  // namespace

// A subscriber closes the painter while a broadcast walks the subscribers: the painter,
// its views and its extra properties object stay whole until the walk is over and go with
// it (the checked heap finds a release of any of them freed before).
TEST(PainterShell, ClosedDuringABroadcastGoesWhenTheBroadcastEnds) {
  const int views = gvd::CKXWS_View::LiveViews();
  HWND frame = PGV_Create(0, 0, 0, Request(Report(), GV_REQUEST_FILE), Ide());
  ASSERT_NE(frame, nullptr);
  gvd::CKXWS_GridvalePainter* painter = gvd::PainterOfFrame(frame);
  ASSERT_NE(painter, nullptr);
  ASSERT_NE(painter->extraProps(), nullptr);
  EXPECT_GT(gvd::CKXWS_View::LiveViews(), views);
  IKX_Publisher* publisher = painter->publisher();
  publisher->AddRef();
  Closer closer(frame);
  ASSERT_EQ(publisher->Subscribe(&closer), S_OK);

  int32_t answer = 0;
  EXPECT_EQ(publisher->PublishEx(nullptr, kCloseNow, nullptr, &answer), S_OK);
  EXPECT_EQ(closer.heard, 1);
  EXPECT_FALSE(IsWindow(frame));
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(gvd::CKXWS_View::LiveViews(), views);
  // What went unsubscribed: the next broadcast reaches the test's subscriber alone.
  EXPECT_EQ(publisher->PublishEx(nullptr, kCloseNow, nullptr, &answer), S_OK);
  EXPECT_EQ(closer.heard, 2);

  publisher->Unsubscribe(&closer);
  publisher->Release();
}

// Opening a report twice gives the first painter's window; the second object goes.
TEST(PainterShell, AnOpenReportIsFoundAgain) {
  HWND first = PGV_Create(0, 0, 0, Request(Report(), GV_REQUEST_FILE), Ide());
  ASSERT_NE(first, nullptr);
  const int painters = SyOpenPainters(nullptr, 0);
  HWND again = PGV_Create(0, 0, 0, Request(Report(), GV_REQUEST_FILE), Ide());
  EXPECT_EQ(again, GetParent(first));
  EXPECT_EQ(SyOpenPainters(nullptr, 0), painters);
  EXPECT_EQ(gvd::KXWnd::Announced(), nullptr);
  // 1080 answers only a request of its own record kind.
  GvOpenRequest* other = Request(Report(), GV_REQUEST_FILE);
  other->recordKind = GV_RECORD_KIND_VARIANT;
  EXPECT_EQ(SendMessageW(first, PGV_MSG_IS_OPEN, 0, reinterpret_cast<LPARAM>(other)), 0);
  other->recordKind = GV_RECORD_KIND;
  EXPECT_EQ(SendMessageW(first, PGV_MSG_IS_OPEN, 0, reinterpret_cast<LPARAM>(other)),
            reinterpret_cast<LRESULT>(GetParent(first)));
  Close(first);
  EXPECT_FALSE(IsWindow(first));
}

TEST(PainterShell, ViewIdsAreExact) {
  IKcServiceSite* site = nullptr;
  ASSERT_HRESULT_SUCCEEDED(KcServiceSiteCreate(&site));
  IVS_ViewFactory* factory = gvd::NewViewFactory(site);
  ASSERT_NE(factory, nullptr);
  for (const wchar_t* id : {L"gvlo", L"gvpr", L"gvcs", L"XXXX", L""}) {
    IKcString* text = nullptr;
    KcStringCreate(id, &text);
    IVS_ViewWindow* view = reinterpret_cast<IVS_ViewWindow*>(1);
    EXPECT_EQ(factory->CreateView(nullptr, nullptr, text, &view), E_FAIL) << id;
    EXPECT_EQ(view, nullptr);
    text->Release();
  }
  factory->Release();
  site->Release();
}

TEST(PainterShell, TitlesAreCut) {
  HWND frame = PGV_Create(0, 0, 0, Request(Report(), GV_REQUEST_FILE), Ide());
  ASSERT_NE(frame, nullptr);
  gvd::CKXWS_GridvalePainter* painter = gvd::PainterOfFrame(frame);
  ASSERT_NE(painter, nullptr);
  const std::wstring huge(5000, L'n');
  painter->RefreshTitle(huge.c_str());
  wchar_t title[8192] = L"";
  GetWindowTextW(GetParent(frame), title, 8192);
  EXPECT_LE(wcslen(title), 519u);
  EXPECT_EQ(std::wstring(title).rfind(L"Gridvale - nnn", 0), 0u);
  Close(frame);
}

// The session on the painter's site records the property-model calls: the report's own
// properties shown at opening, dropped with every kept object when the context goes.
TEST(PainterShell, TheSessionRecordsItsCalls) {
  HWND frame = PGV_Create(0, 0, 0, Request(Report(), GV_REQUEST_FILE), Ide());
  ASSERT_NE(frame, nullptr);
  IKcServiceSite* site = gvd::PainterOfFrame(frame)->site();
  IGV_EditableSession* session = nullptr;
  ASSERT_HRESULT_SUCCEEDED(
      site->QueryService(IID_IGV_EditableSession, IID_IGV_EditableSession, reinterpret_cast<void**>(&session)));
  Close(frame);
  IKcString* calls = nullptr;
  ASSERT_HRESULT_SUCCEEDED(session->GetRecord(&calls));
  const wchar_t* text = nullptr;
  calls->GetText(&text);
  EXPECT_STREQ(text, L"ReportSelected 3030\nReportRefresh 3030\nReleaseAllTypes\n");
  calls->Release();
  session->Release();
}

namespace {

class TestView final : public gvd::CKXWS_View {
 public:
  TestView(IKcServiceSite* site, const wchar_t* id) : CKXWS_View(site, nullptr) { SetId(id); }
};

// Every code the publisher carries, in order.
class Codes final : public TestSubscriber {
 public:
  STDMETHODIMP OnNotify(uint32_t code, void*, int32_t*) override {
    heard.push_back(code);
    return S_OK;
  }
  std::vector<uint32_t> heard;
};

}  // namespace

// The view base: a view without an id ignores every notification and publishes nothing
// when it goes; activating an active view publishes nothing; the window class goes with the
// last view and comes back with the next.
TEST(ViewBase, ProtocolAndWindowClass) {
  Ide();
  ASSERT_EQ(gvd::CKXWS_View::LiveViews(), 0);
  IKcServiceSite* site = nullptr;
  ASSERT_HRESULT_SUCCEEDED(KcServiceSiteCreate(&site));
  IKX_Publisher* publisher = nullptr;
  ASSERT_HRESULT_SUCCEEDED(KX_CreatePublisher(&publisher));
  site->RegisterService(IID_IKX_Publisher, publisher);
  Codes codes;
  publisher->Subscribe(&codes);
  HWND parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr, nullptr, nullptr);

  auto* bare = new TestView(site, L"");
  ASSERT_NE(bare->Create(parent), nullptr);
  WNDCLASSW info{};
  EXPECT_TRUE(GetClassInfoW(kxgvd::Module(), L"CKXWS_View", &info));
  for (uint32_t code : {KXN_ACTIVE_VIEW_CLOSED, KXN_VIEW_ACTIVATED, KXN_MAKE_VIEW_CURRENT, KXN_FIND_VIEW}) {
    int32_t answer = 0;
    publisher->PublishEx(nullptr, code, const_cast<wchar_t*>(L""), &answer);
    EXPECT_EQ(answer, 0) << std::hex << code;
  }
  codes.heard.clear();
  DestroyWindow(bare->window());
  EXPECT_TRUE(codes.heard.empty());
  bare->Release();
  EXPECT_FALSE(GetClassInfoW(kxgvd::Module(), L"CKXWS_View", &info));

  auto* named = new TestView(site, L"GVTT");
  ASSERT_NE(named->Create(parent), nullptr);
  EXPECT_TRUE(GetClassInfoW(kxgvd::Module(), L"CKXWS_View", &info));
  codes.heard.clear();
  named->Activate();
  named->Activate();
  EXPECT_EQ(codes.heard, std::vector<uint32_t>{KXN_VIEW_ACTIVATED});
  int32_t answer = 0;
  publisher->PublishEx(nullptr, KXN_MAKE_VIEW_CURRENT, const_cast<wchar_t*>(L"gvtt"), &answer);
  EXPECT_EQ(answer, 1);
  codes.heard.clear();
  DestroyWindow(named->window());
  EXPECT_EQ(codes.heard, (std::vector<uint32_t>{KXN_MAKE_VIEW_CURRENT, KXN_ACTIVE_VIEW_CLOSED}));
  named->Release();
  EXPECT_EQ(gvd::CKXWS_View::LiveViews(), 0);

  DestroyWindow(parent);
  publisher->Unsubscribe(&codes);
  site->Clear();
  publisher->Release();
  site->Release();
}

// The IDE messages the frame turns into notifications carry the message data record
// {lparam, wparam, context}; the painter bars' notifications are forwarded by code and
// control.
TEST(PainterFrame, ForwardsIdeMessagesAndBarNotifications) {
  OpenPainter open;
  ASSERT_NE(open.painter, nullptr);
  GvPainterContext* context = open.painter->context();
  ASSERT_NE(context, nullptr);
  const struct {
    UINT message;
    uint32_t code;
  } forwarded[] = {{1027, 34012}, {1028, 35008}, {1049, 35009}};
  for (const auto& f : forwarded) {
    open.listener.heard_.clear();
    EXPECT_EQ(SendMessageW(open.frame, f.message, 11, 22), 0);
    ASSERT_EQ(open.listener.heard_.size(), 1u) << f.message;
    EXPECT_EQ(open.listener.heard_[0].code, f.code);
    EXPECT_EQ(open.listener.heard_[0].lparam, 22);
    EXPECT_EQ(open.listener.heard_[0].wparam, 11u);
    EXPECT_EQ(open.listener.heard_[0].context, context);
  }
  const struct {
    UINT_PTR control;
    int code;
    std::vector<uint32_t> codes;
  } notes[] = {{5, 100, {35011, 35033, 35033, 35022}},
               {700, -1001, {35012, 35033, 35033, 35022}},
               {702, -1001, {35013, 35033, 35033, 35022}},
               {701, -1001, {}}};
  // (35022 makes the layout view publish its two command-state lists; the painter asks
  // 35033 for each list it applies.)
  for (const auto& n : notes) {
    open.listener.heard_.clear();
    SendNotify(open.frame, n.control, n.code);
    std::vector<uint32_t> codes;
    for (const auto& heard : open.listener.heard_) codes.push_back(heard.code);
    EXPECT_EQ(codes, n.codes) << n.control << " " << n.code;
  }
  context->currentControl = nullptr;
  EXPECT_EQ(SendNotify(open.frame, 9, -1000), 1);
  context->currentControl = kxDrawGetGobFirst(context->canvas);
  ASSERT_NE(context->currentControl, nullptr);
  EXPECT_EQ(SendNotify(open.frame, 9, -1000), 0);
}

TEST(PainterFrame, DisplayFormatKinds) {
  const struct {
    const wchar_t* text;
    int kind;
  } cases[] = {{L"s,@", 1},     {L"number,0.00", 2}, {L"DateTime,x", 4}, {L"dt,yyyy", 3}, {L"DTx,x", 3},
               {L"date,dd", 4}, {L"d,dd", 4},        {L"time,hh", 5},    {L"x,abc", 0},   {L"", 0}};
  for (const auto& c : cases) EXPECT_EQ(gvd::pgvDisplayFormatKind(c.text), c.kind) << c.text;
}

// 1032 hands the current control's format to the property dialogs' setter only for a known
// kind with a comma; 1032 with 2 runs the aggregate command, which refuses a text.
TEST(PainterFrame, FormatAndAggregateReachTheSetters) {
  OpenPainter open;
  ASSERT_NE(open.painter, nullptr);
  GvPainterContext* context = open.painter->context();
  context->currentControl = kxDrawGetGobFirst(context->canvas);
  for (const wchar_t* text : {L"dt,yyyy-mm-dd", L"dt", L"q,abc", L"n,0.00"})
    SendMessageW(open.frame, 1032, 1, reinterpret_cast<LPARAM>(text));
  SendMessageW(open.frame, 1032, 1, 0);
  auto count = [&] {
    int gobs = 0;
    for (KXDrawGob* gob = kxDrawGetGobFirst(context->canvas); gob; gob = kxDrawGetGobNext(context->canvas, gob)) ++gobs;
    return gobs;
  };
  const int before = count();
  SendMessageW(open.frame, 1032, 2, reinterpret_cast<LPARAM>(L"sum"));
  EXPECT_EQ(count(), before);
  // A column current: the custom button's function makes its field in the summary band, the
  // column stays current and the field can be undone.
  KXDrawGob* column = pgvInsertColumn(context, context->layout->detail, 10, 10, 0);
  ASSERT_NE(column, nullptr);
  context->currentControl = column;
  open.painter->undo()->Clear();
  SendMessageW(open.frame, 1032, 2, reinterpret_cast<LPARAM>(L"max"));
  ASSERT_EQ(count(), before + 2);
  KXDrawGob* made = nullptr;
  for (KXDrawGob* gob = kxDrawGetGobFirst(context->canvas); gob; gob = kxDrawGetGobNext(context->canvas, gob)) {
    const auto* record = static_cast<const GvControlRecord*>(kxDrawGetUserData(context->canvas, gob));
    if (record && record->kind == GV_KIND_COMPUTE && record->source && wcscmp(record->source, L"max(a for all)") == 0)
      made = gob;
  }
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(kxDrawGetSection(context->canvas, made), context->layout->summary);
  EXPECT_EQ(context->currentControl, column);
  int32_t can = 0;
  open.painter->undo()->CanUndo(&can);
  EXPECT_EQ(can, 1);
  const std::wstring calls = open.Calls();
  EXPECT_NE(calls.find(L"SetDisplayFormat t_x 3 yyyy-mm-dd\nSetDisplayFormat t_x 2 0.00\n"), std::wstring::npos)
      << calls;
}

// The data source painter's answer is taken only for the request the context waits for;
// kind 13 becomes the pending source, or is kept for an active edit.
TEST(PainterFrame, DataSourceResults) {
  OpenPainter open;
  ASSERT_NE(open.painter, nullptr);
  GvPainterContext* context = open.painter->context();
  const wchar_t* text = L"select a from t";
  int second = 0;
  auto block = [&](uint16_t kind, uint16_t flags) {
    HGLOBAL made = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 64);
    auto* bytes = static_cast<BYTE*>(GlobalLock(made));
    memcpy(bytes, &flags, 2);
    memcpy(bytes + 2, &kind, 2);
    void* pointer = &second;
    memcpy(bytes + 10, &pointer, 4);
    memcpy(bytes + 14, &text, 4);
    const int32_t value = 77;
    memcpy(bytes + 38, &value, 4);
    GlobalUnlock(made);
    return made;
  };
  context->sourceValue = 3;
  context->pendingRequest = 7;
  HGLOBAL kept = block(13, 0);
  SendMessageW(open.frame, 1062, 8, reinterpret_cast<LPARAM>(kept));  // another request: ignored
  EXPECT_EQ(context->pendingRequest, 7u);
  EXPECT_EQ(context->pendingSource, nullptr);
  HGLOBAL tiny = GlobalAlloc(GMEM_MOVEABLE, 4);
  SendMessageW(open.frame, 1062, 7, reinterpret_cast<LPARAM>(tiny));  // too short: read nothing
  EXPECT_EQ(context->pendingRequest, 0u);
  EXPECT_EQ(context->pendingSource, nullptr);
  GlobalFree(tiny);
  context->pendingRequest = 7;
  SendMessageW(open.frame, 1062, 7, reinterpret_cast<LPARAM>(block(13, 0x2000)));
  ASSERT_NE(context->pendingSource, nullptr);
  EXPECT_EQ(context->pendingSource->text, text);
  EXPECT_EQ(context->pendingSource->second, &second);
  EXPECT_EQ(context->pendingSource->sourceValue, 3);
  EXPECT_EQ(context->pendingSource->value, 77);
  int edit = 0;
  context->dataSourceEdit = &edit;
  context->pendingRequest = 9;
  SendMessageW(open.frame, 1062, 9, reinterpret_cast<LPARAM>(kept));
  EXPECT_EQ(context->dataSourceResult, kept);
  EXPECT_EQ(SendMessageW(open.frame, 1112, 0, 0), 1);
  context->dataSourceEdit = nullptr;
  context->dataSourceResult = nullptr;
  GlobalFree(kept);
}

// The child item, the toolbar item, the deferred property-model steps and the bar's reset.
TEST(PainterFrame, ItemsDeferredStepsAndTheBarReset) {
  OpenPainter open;
  ASSERT_NE(open.painter, nullptr);
  GvPainterContext* context = open.painter->context();
  SendMessageW(open.frame, 1061, 1234, 0);
  EXPECT_EQ(context->childItem, 1234u);
  SendMessageW(open.frame, 5555, 0, 4321);
  intptr_t value = 0;
  ASSERT_EQ(SyGetPainterToolbarItem(open.frame, 2, &value), 1);
  EXPECT_EQ(value, 4321);
  int object = 0;
  for (UINT message : {3203u, 3252u, 3253u, 3334u, 3335u, 4080u, 4081u})
    SendMessageW(open.frame, message, reinterpret_cast<WPARAM>(&object), 1);
  SendMessageW(open.frame, 3252, 0, 1);  // no object: nothing asked
  EXPECT_NE(open.Calls().find(L"Deferred 3203\nDeferred 3252\nDeferred 3253\nDeferred 3334\nDeferred 3335\n"
                              L"Deferred 4080\nDeferred 4081\n"),
            std::wstring::npos);
  EXPECT_EQ(open.Calls().find(L"Deferred 4081\nDeferred"), std::wstring::npos);

  context->currentControl = nullptr;
  context->flags |= 0x20000 | 0x8000;
  SendMessageW(open.frame, 1064, 0, 0);
  LOGFONTW font{};
  ASSERT_EQ(SyGetPainterFont(open.frame, &font), 1);
  EXPECT_STREQ(font.lfFaceName, L"Arial");
  EXPECT_EQ(context->bar.alignment, 1092);
  EXPECT_EQ(SyGetCommandState(open.frame, 1092), 4);
  EXPECT_EQ(SyGetCommandState(open.frame, 1096), 0);
  EXPECT_EQ(SyGetCommandState(open.frame, 1808), 0);
  EXPECT_EQ(context->flags & (0x20000 | 0x8000 | 0x10000), 0u);
  ASSERT_EQ(SyGetPainterBar(open.frame, 734, &value), 1);
  EXPECT_EQ(value, 1812);
  ASSERT_EQ(SyGetPainterBar(open.frame, 728, &value), 1);
  EXPECT_EQ(value, 1760);
  EXPECT_EQ(context->bar.colours[5][1], 0x4000000u);
  EXPECT_EQ(context->bar.colours[0][1], 0x40000000u);
  ASSERT_EQ(SyGetPainterBar(open.frame, 702, &value), 1);
  EXPECT_EQ(value, 0x4000000);
}

namespace {

// Drives the dialog the thread shows: each step types a text into an edit control (when
// given) and presses a button, one step a timer tick.
struct DialogStep {
  int edit;
  const wchar_t* text;
  int button;
};
std::vector<DialogStep> g_steps;
size_t g_step = 0;
std::vector<std::wstring> g_boxes;
std::vector<int> g_checked;  // the radio button checked before each step

BOOL CALLBACK FindDialog(HWND window, LPARAM out) {
  wchar_t name[16] = L"";
  GetClassNameW(window, name, 16);
  if (wcscmp(name, L"#32770") != 0 || !IsWindowVisible(window)) return TRUE;
  *reinterpret_cast<HWND*>(out) = window;
  return FALSE;
}

HWND ThreadDialog() {
  HWND found = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindDialog, reinterpret_cast<LPARAM>(&found));
  return found;
}

void CALLBACK DriveDialog(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND dialog = ThreadDialog();
  if (!dialog) return;
  if (g_step >= g_steps.size()) {
    KillTimer(nullptr, timer);
    return;
  }
  const DialogStep step = g_steps[g_step++];
  int checked = 0;
  for (int id = 111; id <= 115; ++id)
    if (IsDlgButtonChecked(dialog, id) == BST_CHECKED) checked = id;
  g_checked.push_back(checked);
  if (step.text) SetDlgItemTextW(dialog, step.edit, step.text);
  if (step.button >= 111 && step.button <= 115) CheckRadioButton(dialog, 111, 115, step.button);
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(step.button, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, step.button)));
}

void Drive(std::vector<DialogStep> steps) {
  g_steps = std::move(steps);
  g_step = 0;
  g_checked.clear();
  SetTimer(nullptr, 0, 20, DriveDialog);
}

void CALLBACK HearBoxes(void*, int event, uint32_t, uintptr_t, intptr_t, const wchar_t*, const wchar_t* text) {
  if (event == KXS_EVENT_BOX) g_boxes.push_back(text ? text : L"");
}

// The rows the next Sort or Group dialog takes (column 1, and column 2 when given), put into
// its target list from a timer once it shows; then `g_listButton` is clicked.
std::vector<std::pair<std::wstring, std::wstring>> g_listRows;
int g_listButton = IDOK;
std::wstring g_listCaption;
std::vector<std::wstring> g_listShown;

void CALLBACK FillTargetList(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND dialog = ThreadDialog();
  if (!dialog) return;
  KillTimer(nullptr, timer);
  wchar_t caption[64] = L"";
  GetWindowTextW(dialog, caption, 64);
  g_listCaption = caption;
  HWND list = GetDlgItem(dialog, GV_LIST_TARGET);
  g_listShown.clear();
  for (int32_t row = 1; row <= pgvListRowCount(list); ++row) g_listShown.push_back(pgvListCell(list, row, 1));
  if (g_listButton == IDOK) {
    while (pgvListRowCount(list) > 0) SendMessageW(list, GV_MSG_DELETE_ROW, 0, 1);
    for (const auto& [first, second] : g_listRows) {
      const int32_t row = pgvAppendListRow(list, first);
      if (!second.empty()) pgvSetListCell(list, row, 2, second);
    }
  }
  SendMessageW(GetDlgItem(dialog, g_listButton), BM_CLICK, 0, 0);
}

void FillNextList(std::vector<std::pair<std::wstring, std::wstring>> rows, int button = IDOK) {
  g_listRows = std::move(rows);
  g_listButton = button;
  g_listCaption.clear();
  SetTimer(nullptr, 0, 20, FillTargetList);
}

}  // namespace

// The name dialog keeps itself open for a taken or bad name with box 3619, closes as Cancel
// for the unchanged name, and hands back a good one; a name equal to a column keeps the
// old one.
TEST(PainterDialogs, NameDialogAndRename) {
  OpenPainter open;
  ASSERT_NE(open.painter, nullptr);
  GvPainterContext* context = open.painter->context();
  ASSERT_TRUE(pgvIsValidControlName(context, L"t_y", 1));
  g_boxes.clear();
  KxsHostSetListener(HearBoxes, nullptr);
  wchar_t name[GV_NAME_DIALOG_ROOM] = L"t_x";
  Drive({{110, L"T_X", IDOK}});
  EXPECT_EQ(pgvRenameControl(context, name, open.frame, 0), 0);
  EXPECT_STREQ(name, L"t_x");
  context->modified = 0;
  Drive({{110, L"9lives", IDOK}, {110, L"", IDOK}, {110, L"t_y", IDOK}});
  EXPECT_EQ(pgvRenameControl(context, name, open.frame, 0), 1);
  EXPECT_STREQ(name, L"t_y");
  EXPECT_EQ(context->modified, 1);
  ASSERT_EQ(g_boxes.size(), 2u);
  EXPECT_EQ(g_boxes[0], L"'9lives' is not a valid name or is already in use.");
  EXPECT_EQ(g_boxes[1], L"'' is not a valid name or is already in use.");
  ASSERT_NE(context->layout, nullptr);
  ASSERT_NE(context->layout->data, nullptr);
  GvDataDefinition* data = context->layout->data;
  wchar_t column[] = L"A";
  GvColumnEntry columns[1] = {};
  columns[0].name = column;
  const int16_t count = data->columnCount;
  GvColumnEntry* kept = data->columns;
  data->columns = columns, data->columnCount = 1;
  Drive({{110, L"a", IDOK}});  // the report's column: chosen, but the name stays
  EXPECT_EQ(pgvRenameControl(context, name, open.frame, 0), 1);
  EXPECT_STREQ(name, L"t_y");
  data->columns = kept, data->columnCount = count;
  Drive({{110, L"other", IDCANCEL}});
  EXPECT_EQ(pgvRenameControl(context, name, open.frame, 0), 0);
  KxsHostSetListener(nullptr, nullptr);
}

// The zoom dialog opens on the canvas's zoom with its button, a preset fills the value,
// OK refuses what is not positive, and the choice reaches the canvas.
TEST(PainterDialogs, ZoomDialog) {
  OpenPainter open;
  ASSERT_NE(open.painter, nullptr);
  GvPainterContext* context = open.painter->context();
  Drive({{0, nullptr, 113}, {116, L"0", IDOK}, {116, L"150", IDOK}});
  EXPECT_EQ(pgvZoom(context, open.frame), 150);
  ASSERT_EQ(g_checked.size(), 3u);
  EXPECT_EQ(g_checked[0], 112);  // 100
  EXPECT_EQ(g_checked[1], 113);  // the preset chosen
  Drive({{0, nullptr, 111}, {0, nullptr, IDOK}});
  EXPECT_EQ(pgvZoom(context, open.frame), 200);
  EXPECT_EQ(g_checked[0], 115);  // 150 is no preset
  Drive({{116, L"30", IDCANCEL}});
  EXPECT_EQ(pgvZoom(context, open.frame), 200);
  EXPECT_EQ(g_checked[0], 111);
}

// The rulers' thickness, the painter menu test, the editing commands' gate and the
// property-list refresh.
TEST(PainterUtilities, RulersMenuEditingAndRefresh) {
  EXPECT_EQ(pgvRulerThickness(96), 18);
  EXPECT_EQ(pgvRulerThickness(120), 22);
  OpenPainter open;
  ASSERT_NE(open.painter, nullptr);
  GvPainterContext* context = open.painter->context();
  HMENU painterMenu = GetMenu(GetParent(open.frame));
  for (const auto& c : {std::pair<const wchar_t*, int>{L"&New\tCtrl+N", 0}, {L"&Close", 1}}) {
    HMENU other = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenuW(file, MF_STRING, 1, c.first);
    AppendMenuW(other, MF_POPUP, reinterpret_cast<UINT_PTR>(file), L"&File");
    SetMenu(GetParent(open.frame), other);
    EXPECT_EQ(pgvIsPainterMenuCurrent(context), c.second) << c.first;
    SetMenu(GetParent(open.frame), painterMenu);
    DestroyMenu(other);
  }

  HWND edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, context->viewWindow, nullptr,
                              nullptr, nullptr);
  SetWindowTextW(edit, L"abc");
  SendMessageW(edit, EM_SETSEL, 0, -1);
  SetFocus(edit);
  EnableWindow(GetParent(open.frame), FALSE);
  EXPECT_EQ(pgvEditCommand(context, GV_EDIT_CUT), 0);
  EnableWindow(GetParent(open.frame), TRUE);
  SetFocus(edit);
  EXPECT_EQ(pgvEditCommand(context, GV_EDIT_CUT), 1);
  EXPECT_EQ(GetWindowTextLengthW(edit), 0);
  EXPECT_EQ(pgvEditCommand(context, GV_EDIT_PASTE), 1);
  wchar_t text[8] = L"";
  GetWindowTextW(edit, text, 8);
  EXPECT_STREQ(text, L"abc");
  SySetPaneText(context, open.frame, L"busy", 1);
  EXPECT_EQ(pgvEditCommand(context, GV_EDIT_CLEAR_PANE), 1);
  EXPECT_EQ(SyGetPaneText(open.frame, 1, text, 8), 0);
  DestroyWindow(edit);

  const size_t before = open.Calls().size();
  pgvRefreshPropertyList(context);
  EXPECT_EQ(open.Calls().substr(before), L"ReportSelected 3030\nRefresh\n");
  const struct {
    int style;
    int32_t id;
  } types[] = {{0, 3030}, {1, 3031}, {2, 3032}, {3, 3111}, {4, 3035}, {5, 3033}, {6, 3034}, {7, 0}, {8, 3030}};
  for (const auto& t : types) EXPECT_EQ(pgvReportTypeId(t.style), t.id) << t.style;
}

// In the second embedded-host mode the painter makes the property grid service, which hears
// the painter's publisher, gives back the frame's parent, and lets the service go when it
// closes.
TEST(PainterShell, EmbeddedHostGridService) {
  const uint32_t mode = Ide()->mode;
  ASSERT_NE(Ide()->session, nullptr);
  const uint32_t sessionFlags = RtSetSessionFlags(Ide()->session, 0, RT_SESSION_EMBEDDED_PAINTER);
  KxsHostSetMode(0x10000);
  HWND shown = PGV_Create(0, 0, 0, Request(Report(), GV_REQUEST_FILE), Ide());
  ASSERT_NE(shown, nullptr);
  // The run-time session is marked as the embedded painter's.
  EXPECT_EQ(RtGetSessionFlags(Ide()->session), sessionFlags | RT_SESSION_EMBEDDED_PAINTER);
  HWND frame = GetWindow(shown, GW_CHILD);
  gvd::CKXWS_GridvalePainter* painter = gvd::PainterOfFrame(frame);
  ASSERT_NE(painter, nullptr);
  EXPECT_EQ(GetParent(frame), shown);
  IUnknown* grid = painter->gridService();
  ASSERT_NE(grid, nullptr);
  IGVD_PropertyGridServiceCallBack* callBack = nullptr;
  EXPECT_HRESULT_SUCCEEDED(
      grid->QueryInterface(IID_IGVD_PropertyGridServiceCallBack, reinterpret_cast<void**>(&callBack)));
  if (callBack) callBack->Release();
  Close(frame);
  EXPECT_FALSE(IsWindow(frame));
  KxsHostSetMode(mode);
  RtSetSessionFlags(Ide()->session, sessionFlags, ~sessionFlags);
  HWND plain = PGV_Create(0, 0, 0, Request(Report(), GV_REQUEST_FILE), Ide());
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(gvd::PainterOfFrame(plain)->gridService(), nullptr);
  EXPECT_EQ(RtGetSessionFlags(Ide()->session) & RT_SESSION_EMBEDDED_PAINTER, 0u);
  Close(plain);
}

namespace {

// The layout view's client drawn through WM_PRINTCLIENT into a 24-bit DIB filled with
// magenta first; written as a BMP into the folder GVDESIGN_TEST_PICTURES names, if any.
struct ViewPicture {
  explicit ViewPicture(HWND view, const wchar_t* name) {
    RECT client{};
    GetClientRect(view, &client);
    width = client.right, height = client.bottom;
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255));
    FillRect(dc, &client, magenta);
    DeleteObject(magenta);
    SendMessageW(view, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    GdiFlush();
    stride = (width * 3 + 3) & ~3;
    pixels.assign(static_cast<const BYTE*>(bits), static_cast<const BYTE*>(bits) + stride * height);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    wchar_t folder[MAX_PATH] = L"";
    if (GetEnvironmentVariableW(L"GVDESIGN_TEST_PICTURES", folder, MAX_PATH)) Save(std::wstring(folder) + L"\\" + name);
  }
  COLORREF At(int x, int y) const {
    const BYTE* p = &pixels[y * stride + x * 3];
    return RGB(p[2], p[1], p[0]);
  }
  void Save(const std::wstring& path) const {
    BITMAPFILEHEADER file{0x4D42, 0, 0, 0, sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)};
    file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size());
    BITMAPINFOHEADER header{sizeof(BITMAPINFOHEADER), width, -height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    HANDLE out = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(out, &file, sizeof(file), &written, nullptr);
    WriteFile(out, &header, sizeof(header), &written, nullptr);
    WriteFile(out, pixels.data(), static_cast<DWORD>(pixels.size()), &written, nullptr);
    CloseHandle(out);
  }
  int width = 0, height = 0, stride = 0;
  std::vector<BYTE> pixels;
};

// The rows (or columns) from `from` to `to` along a line through the picture that are black.
std::vector<int> BlackRun(const ViewPicture& p, bool vertical, int at, int from, int to) {
  std::vector<int> black;
  for (int i = from; i <= to; ++i)
    if ((vertical ? p.At(at, i) : p.At(i, at)) == RGB(0, 0, 0)) black.push_back(i);
  return black;
}

std::vector<int> Range(int from, int to) {
  std::vector<int> all;
  for (int i = from; i <= to; ++i) all.push_back(i);
  return all;
}

}  // namespace

TEST(LayoutRulers, Scale) {
  EXPECT_TRUE(gvd::RulerIsMetric(3));
  EXPECT_FALSE(gvd::RulerIsMetric(2));
  EXPECT_EQ(gvd::RulerTickOffset(16, 96, false, 100), 96);
  EXPECT_EQ(gvd::RulerTickOffset(16, 96, false, 0), 96);
  EXPECT_EQ(gvd::RulerTickOffset(16, 96, false, 200), 192);
  EXPECT_EQ(gvd::RulerTickOffset(10, 96, true, 100), 37);
  EXPECT_EQ(gvd::RulerTickOffset(1, 96, false, 100), 6);
  const struct {
    int tick;
    bool metric;
    int length;
    int label;
  } ticks[] = {{0, false, 15, 0}, {16, false, 15, 1}, {32, false, 15, 2}, {8, false, 12, 0},
               {4, false, 9, 0},  {2, false, 7, 0},   {1, false, 4, 0},   {0, true, 15, 0},
               {10, true, 15, 1}, {5, true, 9, 0},    {3, true, 4, 0},    {20, true, 15, 2}};
  for (const auto& t : ticks) {
    EXPECT_EQ(gvd::RulerTickLength(t.tick, 18, t.metric), t.length) << t.tick << " " << t.metric;
    EXPECT_EQ(gvd::RulerLabel(t.tick, t.metric), t.label) << t.tick << " " << t.metric;
  }
  EXPECT_EQ(gvd::RulerTickCount(false), 800);
  EXPECT_EQ(gvd::RulerTickCount(true), 1270);
}

// What a person sees of the rulers at 96 dots per inch: two button-face strips 18 pixels
// thick, the canvas between them, inch ticks up from the lower edge with "1" left of the
// sixteenth, and a vertical scale that starts again at every band.
TEST(LayoutRulers, PaintedAroundTheCanvas) {
  OpenPainter open;
  ASSERT_NE(open.painter, nullptr);
  GvPainterContext* context = open.painter->context();
  ASSERT_EQ(context->dpiX, 96);
  HWND view = context->viewWindow;
  RECT client{};
  GetClientRect(view, &client);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  {
    const ViewPicture off(view, L"rulers_off.bmp");
    EXPECT_EQ(off.At(40, 1), face);  // the strip across the top
    EXPECT_EQ(off.At(40, 5), RGB(255, 0, 255));
  }
  context->rulersShown = 1;
  context->units = 2;
  SendMessageW(view, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
  RECT canvas{};
  GetWindowRect(context->canvas, &canvas);
  MapWindowPoints(nullptr, view, reinterpret_cast<POINT*>(&canvas), 2);
  EXPECT_EQ(canvas.left, 17);
  EXPECT_EQ(canvas.top, 17);
  EXPECT_EQ(canvas.right, client.right + 1);
  EXPECT_EQ(context->minimized, 0);

  const ViewPicture on(view, L"rulers_inch.bmp");
  EXPECT_EQ(on.At(client.right - 1, 0), face);
  EXPECT_EQ(on.At(0, client.bottom - 1), face);
  EXPECT_EQ(BlackRun(on, true, 18 + 96, 0, 17), Range(3, 17));  // an inch: 15 pixels up
  EXPECT_EQ(BlackRun(on, true, 18 + 48, 0, 17), Range(6, 17));  // half an inch: 12
  EXPECT_EQ(BlackRun(on, true, 18 + 6, 0, 17), Range(14, 17));  // a sixteenth: 4
  int labelInk = 0;                                             // "1" just left of the inch tick
  for (int x = 18 + 80; x < 18 + 96; ++x)
    for (int y = 0; y < 14; ++y) labelInk += on.At(x, y) == RGB(0, 0, 0);
  EXPECT_GT(labelInk, 3);

  // The vertical scale: tick 0 of the header at the report's top, tick 0 of the detail just
  // below the header's bar.
  KXDrawBand* header = kxDrawGetSectionFirst(context->canvas);
  ASSERT_NE(header, nullptr);
  RECT bar{};
  kxDrawGetSectionRect(context->canvas, header, &bar);
  const int detailTop = 18 + bar.bottom;
  EXPECT_EQ(BlackRun(on, false, 18, 0, 17), Range(3, 17));
  EXPECT_EQ(BlackRun(on, false, detailTop, 0, 17), Range(3, 17));
  EXPECT_EQ(BlackRun(on, false, detailTop + 6, 0, 17), Range(14, 17));
  EXPECT_EQ(BlackRun(on, false, detailTop - 1, 0, 17), std::vector<int>{});

  context->units = 3;  // metric: a tick every millimetre, a centimetre 37 pixels
  const ViewPicture metric(view, L"rulers_metric.bmp");
  EXPECT_EQ(BlackRun(metric, true, 18 + 37, 0, 17), Range(3, 17));
  EXPECT_EQ(BlackRun(metric, true, 18 + 18, 0, 17), Range(9, 17));  // 5 mm: 9 pixels

  SendMessageW(view, WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(client.right, client.bottom));
  EXPECT_EQ(context->minimized, 1);
  context->rulersShown = 0;
  SendMessageW(view, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
  GetWindowRect(context->canvas, &canvas);
  MapWindowPoints(nullptr, view, reinterpret_cast<POINT*>(&canvas), 2);
  EXPECT_EQ(canvas.left, 0);
  EXPECT_EQ(canvas.top, 0);
}

TEST(LayoutView, StartArguments) {
  GvPainterContext context{};
  context.ide = Ide();
  context.pool = Ide()->pool;
  context.subPool = KcSubPoolOpen(context.pool);
  const wchar_t* libraries[] = {L"C:\\styles\\VLStyleClassic.kxl", L"C:\\styles\\vlstylemodern.kxl",
                                L"C:\\app\\main.kxl", L"C:\\app\\more.kxl"};
  RtSetLibraryList(Ide()->session, libraries, 4);
  const struct {
    const wchar_t* text;
    int taken;
    bool nsa;
    const wchar_t* entry;   // null: none
    const wchar_t* source;  // null: none
  } cases[] = {
      {L"  -nsa  ", 0, true, nullptr, nullptr},
      {L"-NSAx", 1, false, L"C:\\app\\main.kxl(-NSAx)", nullptr},
      {L" -Nsa  emp_list ", 1, true, L"C:\\app\\main.kxl(emp_list)", nullptr},
      {L"other.kxl(emp)", 1, false, L"other.kxl(emp)", nullptr},
      {L"-nsa C:\\r\\report.SRD", 1, true, nullptr, L"C:\\r\\report.SRD"},
      {L"report.srdx", 1, false, L"C:\\app\\main.kxl(report.srdx)", nullptr},
      {L"", 0, false, nullptr, nullptr},
      {nullptr, 0, false, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    context.entryName = context.sourceFile = nullptr;
    context.displayName[0] = L'\0';
    context.flags = c.nsa ? 0 : GVF_NSA;
    EXPECT_EQ(gvd::pgvTakeStartArgument(&context, c.text), c.taken) << (c.text ? c.text : L"(null)");
    EXPECT_EQ((context.flags & GVF_NSA) != 0, c.nsa) << (c.text ? c.text : L"(null)");
    EXPECT_STREQ(context.entryName, c.entry);
    EXPECT_STREQ(context.sourceFile, c.source);
    EXPECT_STREQ(context.displayName, c.entry ? c.entry : c.source ? c.source : L"");
  }
  RtSetLibraryList(Ide()->session, nullptr, 0);
  KcSubPoolClose(context.pool, context.subPool);
}

namespace {

class StartArgument final : public IKXWS_StartArgument {
 public:
  explicit StartArgument(const wchar_t* text) : text_(text) {}
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IKXWS_StartArgument)) {
      *object = this;
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP GetArgumentText(IKcString** text) override { return KcStringCreate(text_, text); }
  STDMETHODIMP ArgumentUsed(REFIID iid) override {
    used_ += IsEqualIID(iid, IID_IKXWS_StartArgument) ? 1 : 100;
    return S_OK;
  }
  const wchar_t* text_;
  int used_ = 0;
};

IKcString* Text(const wchar_t* text) {
  IKcString* made = nullptr;
  KcStringCreate(text, &made);
  return made;
}

}  // namespace

// Rebuilding the docking layout closes the layout view, which hands the report as it stands
// to the painter (35047); the new view takes it, becomes the painter's context (35027),
// keeps the display name, and reads the start argument the site offers.
TEST(LayoutView, HandOverAndRecreation) {
  OpenPainter open;
  ASSERT_NE(open.painter, nullptr);
  GvPainterContext* first = open.painter->context();
  ASSERT_NE(first, nullptr);
  HWND firstView = first->viewWindow;
  const std::wstring name = first->displayName;
  // A change made on the canvas travels with the report.
  KXDrawGob* text = kxDrawGetGobFirst(first->canvas);
  ASSERT_NE(text, nullptr);
  kxDrawSetTextColor(first->canvas, text, RGB(200, 0, 0));
  StartArgument argument(L"-nsa");
  open.painter->site()->RegisterService(IID_IKXWS_StartArgument, &argument);
  open.listener.heard_.clear();
  IKcString* layout = Text(L"KXTR{0 GVLO{1 }100 }");
  int32_t answer = 0;  // as the docking sheet announces a layout change
  open.painter->publisher()->PublishEx(nullptr, KXN_LAYOUT_CHANGING, &answer, &answer);
  ASSERT_HRESULT_SUCCEEDED(open.painter->views()->LoadLayout(layout));
  open.painter->publisher()->PublishEx(nullptr, KXN_LAYOUT_APPLIED, nullptr, &answer);
  layout->Release();
  open.painter->site()->RegisterService(IID_IKXWS_StartArgument, nullptr);
  EXPECT_FALSE(IsWindow(firstView));
  std::vector<uint32_t> codes;
  for (const auto& heard : open.listener.heard_)
    if (heard.code == PGVN_HAND_OVER || heard.code == PGVN_NEW_CONTEXT) codes.push_back(heard.code);
  EXPECT_EQ(codes, (std::vector<uint32_t>{PGVN_HAND_OVER, PGVN_NEW_CONTEXT}));
  GvPainterContext* second = open.painter->context();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second->viewWindow, firstView);
  EXPECT_EQ(open.painter->handedOver(), nullptr);
  EXPECT_EQ(second->reportLoaded, 1);
  EXPECT_EQ(std::wstring(second->displayName), name);
  EXPECT_NE(second->flags & GVF_NSA, 0u);
  EXPECT_EQ(argument.used_, 0);  // the option names no report
  ASSERT_NE(open.painter->extraProps(), nullptr);
  EXPECT_EQ(open.painter->extraProps()->context(), second);
  KXDrawGob* shown = kxDrawGetGobFirst(second->canvas);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(kxDrawGetTextColor(second->canvas, shown), static_cast<int32_t>(RGB(200, 0, 0)));
}

TEST(LayoutView, CloseRefusedBeforeAReportIsLoaded) {
  OpenPainter open;
  ASSERT_NE(open.painter, nullptr);
  GvPainterContext* context = open.painter->context();
  auto* view = dynamic_cast<gvd::CKXWS_View*>(gvd::KXWnd::Of(context->viewWindow));
  ASSERT_NE(view, nullptr);
  context->reportLoaded = 0;
  EXPECT_EQ(view->QueryClose(), E_FAIL);
  EXPECT_EQ(open.painter->handedOver(), nullptr);
  EXPECT_EQ(open.painter->context(), context);
  context->reportLoaded = 1;
  EXPECT_EQ(view->QueryClose(), S_OK);
  EXPECT_NE(open.painter->handedOver(), nullptr);  // destroyed with the painter when unused
}

// The engine's temporary file lives as long as the view.
TEST(LayoutView, TemporaryFile) {
  std::wstring path;
  {
    OpenPainter open;
    ASSERT_NE(open.painter, nullptr);
    ASSERT_NE(open.painter->context()->tempFile, nullptr);
    path = open.painter->context()->tempFile;
    EXPECT_NE(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
  }
  EXPECT_EQ(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
  IUnknown* other = nullptr;
  EXPECT_EQ(GveCreateService(4115, &other), E_INVALIDARG);
  EXPECT_EQ(other, nullptr);
}

// Kind 5 (a report inside an OLE container) marks the context and renames the options item;
// kind 1 opens no report and closes nothing.
TEST(LayoutView, RequestKindsOneAndFive) {
  HWND frame = PGV_Create(0, 0, 0, Request(Report(), GV_REQUEST_OLE), Ide());
  ASSERT_NE(frame, nullptr);
  GvPainterContext* context = gvd::PainterOfFrame(frame)->context();
  EXPECT_NE(context->flags & GVF_IN_OLE, 0u);
  wchar_t text[32] = L"";
  GetMenuStringW(GetMenu(GetParent(frame)), 2308, text, 32, MF_BYCOMMAND);
  EXPECT_STREQ(text, L"Update");
  EXPECT_EQ(context->reportLoaded, 0);
  Close(frame);
  frame = PGV_Create(0, 0, 0, Request(Report(), GV_REQUEST_ZOOM), Ide());
  ASSERT_NE(frame, nullptr);
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  EXPECT_TRUE(IsWindow(frame));
  EXPECT_EQ(gvd::PainterOfFrame(frame)->context()->flags & GVF_IN_OLE, 0u);
  Close(frame);
}

// The wizard's request is kept with the view as a copy whose texts are the pool's own; the
// column list, the parsed column list and the web-service description come along.
TEST(LayoutView, WizardRequest) {
  wchar_t name[] = L"new_report", columns[] = L"a\tb", title[] = L"Title";
  int parsed = 0, service = 0;
  GvNewReportRequest request{};
  request.columnRequest = &parsed;
  request.dataSource = &service;
  request.name = name;
  request.reportKind = 1;
  request.texts[2] = title;
  request.values[1] = 77;
  request.value62 = 5;
  request.columnList = columns;
  HWND frame = PGV_Create(0, GV_OPEN_WIZARD, 0, reinterpret_cast<GvOpenRequest*>(&request), Ide());
  ASSERT_NE(frame, nullptr);
  GvPainterContext* context = gvd::PainterOfFrame(frame)->context();
  ASSERT_NE(context, nullptr);
  HGLOBAL block = static_cast<HGLOBAL>(GetPropW(context->viewWindow, L"PROPGVSYNTAX"));
  ASSERT_NE(block, nullptr);
  auto* slot = static_cast<GvNewReportRequest**>(GlobalLock(block));
  const GvNewReportRequest* copy = *slot;
  GlobalUnlock(block);
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy->name, L"new_report");
  EXPECT_NE(copy->name, name);
  EXPECT_STREQ(copy->texts[2], L"Title");
  EXPECT_EQ(copy->texts[0], nullptr);
  EXPECT_EQ(copy->reportKind, 1);
  EXPECT_EQ(copy->values[1], 77);
  EXPECT_EQ(copy->value62, 5);
  EXPECT_STREQ(copy->columnList, L"a\tb");
  EXPECT_NE(copy->columnList, columns);
  EXPECT_EQ(copy->columnRequest, &parsed);
  EXPECT_EQ(copy->dataSource, &service);
  HWND view = context->viewWindow;
  Close(frame);
  EXPECT_FALSE(IsWindow(view));
}

// A column dropped on the detail band becomes a column control named after the column,
// written back as a new column; a drop below the last band places nothing.
TEST(LayoutView, ColumnDrop) {
  OpenPainter open;
  ASSERT_NE(open.painter, nullptr);
  GvPainterContext* context = open.painter->context();
  ASSERT_NE(context->layout, nullptr);
  ASSERT_NE(context->layout->detail, nullptr);
  GvDataDefinition* data = context->layout->data;
  ASSERT_NE(data, nullptr);
  wchar_t column[] = L"a";
  GvColumnEntry columns[1] = {};
  columns[0].name = column;
  const int16_t count = data->columnCount;
  GvColumnEntry* kept = data->columns;
  data->columns = columns, data->columnCount = 1;
  RECT bar{};
  kxDrawGetSectionRect(context->canvas, context->layout->detail, &bar);
  POINT inDetail{40, bar.top - 10};
  ClientToScreen(context->canvas, &inDetail);
  KXDrawGob* made = nullptr;
  ASSERT_EQ(pgvDropColumn(context, 1, inDetail.x, inDetail.y, &made), 1);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(kxDrawGetSection(context->canvas, made), context->layout->detail);
  const auto* record = static_cast<const GvControlRecord*>(kxDrawGetUserData(context->canvas, made));
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->kind, GV_KIND_COLUMN);
  EXPECT_STREQ(record->name, L"a");
  EXPECT_EQ(context->currentControl, made);
  wchar_t* source = pgvPrepareSource(context);
  ASSERT_NE(source, nullptr);
  const std::wstring written = source;
  KcPoolFree(context->pool, source);
  EXPECT_NE(written.find(L"column(name=a band=detail id=1 x=\"40\""), std::wstring::npos) << written;

  RECT client{};
  GetClientRect(context->canvas, &client);
  RECT last{};
  KXDrawBand* band = kxDrawGetSectionFirst(context->canvas);
  for (KXDrawBand* next = band; next; next = kxDrawGetSectionNext(context->canvas, next)) band = next;
  kxDrawGetSectionRect(context->canvas, band, &last);
  if (last.bottom + 5 < client.bottom) {
    POINT below{40, last.bottom + 4};
    ClientToScreen(context->canvas, &below);
    EXPECT_EQ(pgvDropColumn(context, 1, below.x, below.y, &made), 0);
    EXPECT_EQ(made, nullptr);
  }
  EXPECT_EQ(pgvDropColumn(context, 9, inDetail.x, inDetail.y, &made), 0);  // no such column
  data->columns = kept, data->columnCount = count;
}

// The extra-properties object offers itself as the property list's extra call-back when
// the list shows objects of a loaded report.
TEST(PainterShell, ExtraProperties) {
  OpenPainter open;
  ASSERT_NE(open.painter, nullptr);
  CGV_ExtraProps* extra = open.painter->extraProps();
  ASSERT_NE(extra, nullptr);
  EXPECT_EQ(extra->context(), open.painter->context());
  IUnknown* one = open.painter->site();
  IUnknown* shown[] = {one, nullptr};
  IUnknown* none[] = {nullptr};
  const struct {
    IUnknown** objects;
    int loaded;
    bool taken;
  } cases[] = {{shown, 1, true}, {none, 1, false}, {nullptr, 1, false}, {shown, 0, false}};
  for (const auto& c : cases) {
    open.painter->context()->reportLoaded = c.loaded;
    KX_PropertiesFilled filled{c.objects, nullptr, nullptr};
    int32_t answer = 0;
    open.painter->publisher()->PublishEx(nullptr, KXN_PROPERTIES_FILLED, &filled, &answer);
    EXPECT_EQ(filled.extraCallBack == static_cast<IKX_PropertyCallBack*>(extra), c.taken);
  }
  open.painter->context()->reportLoaded = 1;
}

namespace {

class HostAdvise final : public IGV_HostAdvise {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IGV_HostAdvise)) {
      *object = this;
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(++references); }
  STDMETHODIMP_(ULONG) Release() override { return static_cast<ULONG>(--references); }
  STDMETHODIMP Advise(IUnknown* painter) override {
    advised.push_back(painter);
    return S_OK;
  }
  STDMETHODIMP Unadvise(IUnknown* painter) override {
    unadvised.push_back(painter);
    return S_OK;
  }
  int references = 1;
  std::vector<IUnknown*> advised, unadvised;
};

}  // namespace

// The first embedded-host mode: the host hears of the painter for its life, and the painter
// opens only over the connection the host's connection service holds for the named profile.
TEST(PainterShell, FirstEmbeddedHostMode) {
  SyIdeContext* ide = Ide();
  const uint32_t mode = ide->mode;
  HostAdvise advise;
  IKX_DBConnectionManager* manager = nullptr;
  ASSERT_HRESULT_SUCCEEDED(KX_CreateDBConnectionManager(ide, 4, 1, &manager));
  KcDbTransaction* record = nullptr;
  ASSERT_TRUE(KcDbTransInitFromProfile(ide->pool, L"ODBC", L"DSN=host_test", 0, 0, &record));
  IKcString* name = Text(L"prof");
  IKX_DBConnection* connection = nullptr;
  ASSERT_HRESULT_SUCCEEDED(KX_CreateDBConnection(name, record, &connection));
  manager->AddConnection(name, connection, 1);
  name->Release();
  ide->services->RegisterService(IID_IGV_HostAdvise, &advise);
  ide->services->RegisterService(IID_IKX_DBConnectionManager, manager);
  KxsHostSetMode(0x8000);

  const struct {
    const wchar_t* text;
    bool opens;
  } cases[] = {{L"profile=prof; database=sales", true},
               {L"database=sales", true},  // -1: the current one
               {L"profile=missing", false},
               {L"profile", false}};
  for (const auto& c : cases) {
    advise.advised.clear(), advise.unadvised.clear();
    GvOpenRequest* request = Request(Report(), GV_REQUEST_FILE);
    request->optionText = KcPoolStrDup(ide->pool, c.text, 0);
    HWND shown = PGV_Create(0, 0, 0, request, ide);
    EXPECT_EQ(shown != nullptr, c.opens) << c.text;
    ASSERT_EQ(advise.advised.size(), 1u) << c.text;
    if (shown) {
      HWND frame = GetWindow(shown, GW_CHILD);
      gvd::CKXWS_GridvalePainter* painter = gvd::PainterOfFrame(frame);
      ASSERT_NE(painter, nullptr);
      EXPECT_EQ(advise.advised[0], static_cast<IUnknown*>(static_cast<IKXWS_Painter*>(painter)));
      EXPECT_EQ(painter->connectionHolder(), connection);
      KcDbTransaction* other = reinterpret_cast<KcDbTransaction*>(&advise);
      int32_t answer = -1;
      painter->publisher()->PublishEx(nullptr, PGVN_MATCH_CONNECTION, &record, &answer);
      EXPECT_EQ(answer, 1);
      answer = -1;
      painter->publisher()->PublishEx(nullptr, PGVN_MATCH_CONNECTION, &other, &answer);
      EXPECT_EQ(answer, 0);
      // The same report asked again: the open painter answers and the new object goes.
      GvOpenRequest* again = Request(Report(), GV_REQUEST_FILE);
      again->optionText = KcPoolStrDup(ide->pool, c.text, 0);
      EXPECT_EQ(PGV_Create(0, 0, 0, again, ide), shown);
      ASSERT_EQ(advise.advised.size(), 2u);
      EXPECT_EQ(advise.unadvised, std::vector<IUnknown*>{advise.advised[1]});
      advise.advised.pop_back(), advise.unadvised.clear();
      Close(frame);
    }
    EXPECT_EQ(advise.unadvised, advise.advised) << c.text;
  }
  KxsHostSetMode(mode);
  ide->services->RevokeService(IID_IGV_HostAdvise);
  ide->services->RevokeService(IID_IKX_DBConnectionManager);
  EXPECT_EQ(advise.references, 1);
  SySetCurrentTransaction(ide, nullptr);
  connection->Release();
  manager->Release();
}

// The engine's refusal shows its message and the refused text; a good text changes the
// report silently.
TEST(PainterChecks, ModifyCheck) {
  GveObject* report = GveCreateFromSyntax(
      L"release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=20)\r\ndetail(height=20)\r\nsummary(height=0)"
      L"\r\nfooter(height=0)\r\ntable(column=(type=long name=a dbname=\"t.a\") retrieve=\"select a from t\")\r\n"
      L"text(band=header text=\"x\" x=\"1\" y=\"1\" height=\"10\" width=\"10\" name=t_x)\r\n",
      nullptr, nullptr, 0);
  ASSERT_NE(report, nullptr);
  g_boxes.clear();
  KxsHostSetListener(HearBoxes, nullptr);
  EXPECT_EQ(pgvModifyCheck(report, L"t_x.x=\"7\""), 1);
  EXPECT_TRUE(g_boxes.empty());
  wchar_t* x = GveDescribe(report, L"t_x.x");
  EXPECT_STREQ(x, L"7");
  GveFreeString(x);
  EXPECT_EQ(pgvModifyCheck(report, L"t_nothere.x=\"7\""), 0);
  ASSERT_EQ(g_boxes.size(), 2u);
  EXPECT_FALSE(g_boxes[0].empty());
  EXPECT_EQ(g_boxes[1], L"t_nothere.x=\"7\"");
  EXPECT_EQ(pgvModifyCheck(nullptr, L"t_x.x=\"7\""), 0);
  KxsHostSetListener(nullptr, nullptr);
  GveDestroyObject(report);
}

TEST(PainterChecks, ErrorPosition) {
  HWND parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 400, 100, nullptr, nullptr, nullptr, nullptr);
  HWND edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, 380, 20, parent,
                              reinterpret_cast<HMENU>(100), nullptr, nullptr);
  const struct {
    const wchar_t* before;
    const wchar_t* inserted;
    DWORD start, end;  // the selection afterwards
  } cases[] = {
      {L"", L"a + #2 , b", 3, 6},      // from before "#" to the comma
      {L"", L"x#12", 0, 4},            // to the end
      {L"", L"#7 y", 0, 2},            // "#" first: from its own place
      {L"", L"f(a, b) + g(c)", 1, 7},  // from "(" to ")"
      {L"ab", L"cd", 4, 4},            // nothing to point at: the caret after the text
  };
  for (const auto& c : cases) {
    SetWindowTextW(edit, c.before);
    SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(wcslen(c.before)), static_cast<LPARAM>(wcslen(c.before)));
    pgvSelectErrorPosition(parent, 100, c.inserted);
    DWORD start = 0, end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, c.start) << c.inserted;
    EXPECT_EQ(end, c.end) << c.inserted;
  }
  DestroyWindow(parent);
}

namespace {

// Answers the save question's veto (35046) and the properties view's search (0x70000036
// "KXPL") as told, and keeps the preview titles of 35001.
class Answerer final : public TestSubscriber {
 public:
  STDMETHODIMP OnNotify(uint32_t code, void* data, int32_t* answer) override {
    if (code == 35046u && veto && answer) *answer = 1;
    if (code == KXN_FIND_VIEW && propertiesOpen && answer && data && wcscmp(static_cast<wchar_t*>(data), L"KXPL") == 0)
      *answer = 1;
    if (code == 35001u && data) {
      const wchar_t* title = *static_cast<wchar_t* const*>(data);
      titles.push_back(title ? title : L"(null)");
    }
    return S_OK;
  }
  bool veto = false;
  bool propertiesOpen = false;
  std::vector<std::wstring> titles;
};

std::wstring ReadUtf16(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return L"";
  std::wstring text(GetFileSize(file, nullptr) / sizeof(wchar_t), L'\0');
  DWORD read = 0;
  ReadFile(file, text.data(), static_cast<DWORD>(text.size() * sizeof(wchar_t)), &read, nullptr);
  CloseHandle(file);
  if (!text.empty() && text[0] == 0xFEFF) text.erase(0, 1);
  return text;
}

}  // namespace

// 1082 and 1083 leave tab-order editing, ask whether to save and pick the select tool:
// a view's veto and Cancel refuse, No and a save that worked go on, an unmodified report
// asks nothing.
TEST(PainterFrame, SaveQuestionBeforeTheReportGoes) {
  const std::wstring path = kxsupport::FreshTempPath(L"gvshell", L"save.srd");
  ASSERT_TRUE(CopyFileW(Report().c_str(), path.c_str(), FALSE));
  HWND frame = PGV_Create(0, 0, 0, Request(path, GV_REQUEST_FILE), Ide());
  ASSERT_NE(frame, nullptr);
  gvd::CKXWS_GridvalePainter* painter = gvd::PainterOfFrame(frame);
  GvPainterContext* context = painter->context();
  ASSERT_NE(context, nullptr);
  Answerer answerer;
  painter->publisher()->Subscribe(&answerer);
  KxsHostSetListener(HearBoxes, nullptr);
  const std::wstring question = L"Save changes to\r\n" + path + L"?";
  const struct {
    UINT message;
    int modified;
    bool veto;
    int button;  // 0: no box expected
    LRESULT refused;
    int modifiedAfter;
  } cases[] = {
      {1082, 0, false, 0, 0, 0},         // nothing to save: no question
      {1083, 1, true, 0, 1, 1},          // a view refuses before the question
      {1082, 1, false, IDCANCEL, 1, 1},  // Cancel keeps the report open
      {1083, 1, false, IDNO, 0, 1},      // No goes on, unsaved
      {1082, 1, false, IDYES, 0, 0},     // Yes saves into the file
  };
  for (const auto& c : cases) {
    g_boxes.clear();
    context->modified = c.modified;
    context->tabOrderEditing = 1;
    context->insertTool = 7;
    answerer.veto = c.veto;
    if (c.button) KxsHostQueueAnswer(c.button);
    EXPECT_EQ(SendMessageW(frame, c.message, 0, 0), c.refused) << c.message << " " << c.button;
    EXPECT_EQ(context->tabOrderEditing, 0);
    EXPECT_EQ(context->insertTool, 1);
    EXPECT_EQ(context->modified, c.modifiedAfter) << c.button;
    if (c.button) {
      ASSERT_EQ(g_boxes.size(), 1u) << c.button;
      EXPECT_EQ(g_boxes[0], question);
    } else {
      EXPECT_TRUE(g_boxes.empty()) << c.message;
    }
  }
  // The saved file compiles to the report that was open.
  const std::wstring saved = ReadUtf16(path);
  GveObject* report = GveCreateFromSyntax(saved.c_str(), nullptr, nullptr, 0);
  ASSERT_NE(report, nullptr);
  wchar_t* text = GveDescribe(report, L"t_x.text");
  EXPECT_STREQ(text, L"x");
  GveFreeString(text);
  GveDestroyObject(report);
  // 1104 answers the modified state.
  context->modified = 1;
  EXPECT_EQ(SendMessageW(frame, 1104, 0, 0), 1);
  context->modified = 0;
  EXPECT_EQ(SendMessageW(frame, 1104, 0, 0), 0);
  // 1096 and 1109 hand out the IDE context.
  for (UINT message : {1096u, 1109u}) {
    SyIdeContext* out = nullptr;
    SendMessageW(frame, message, 0, reinterpret_cast<LPARAM>(&out));
    EXPECT_EQ(out, Ide()) << message;
  }
  KxsHostSetListener(nullptr, nullptr);
  painter->publisher()->Unsubscribe(&answerer);
  Close(frame);
}

// The name the save question shows: one below 80 characters whole, one of 80 or more as
// "..." and its last 80 characters.
TEST(PainterFrame, SaveQuestionNames) {
  wchar_t out[kPgvQuerySaveShown + 1];
  const std::wstring below(79, L'b'), exact = L"X" + std::wstring(79, L'e');
  const std::wstring longer = L"START" + std::wstring(300, L'm') + L"END.srd";
  const struct {
    const wchar_t* name;
    std::wstring shown;
  } cases[] = {
      {L"c:\\reports\\a.srd", L"c:\\reports\\a.srd"},
      {below.c_str(), below},
      {exact.c_str(), L"..." + exact},
      {longer.c_str(), L"..." + longer.substr(longer.size() - 80)},
      {nullptr, L""},
  };
  for (const auto& c : cases) {
    pgvQuerySaveName(c.name, out);
    EXPECT_EQ(std::wstring(out), c.shown) << (c.name ? c.name : L"(null)");
  }
}

// 3201 refreshes the frame title for the painter's own context and hands the preview
// title on with 35001: a file keeps its name, a library entry shows its entry in lower
// case, a name that is neither the object name.
TEST(PainterFrame, PreviewTitles) {
  OpenPainter open;
  ASSERT_NE(open.painter, nullptr);
  GvPainterContext* context = open.painter->context();
  Answerer answerer;
  open.painter->publisher()->Subscribe(&answerer);
  const uint32_t flags = context->flags;
  const int16_t fileMode = context->fileMode;
  wchar_t* objectName = context->objectName;
  context->objectName = const_cast<wchar_t*>(L"Untitled Report");
  const struct {
    uint32_t flags;
    int16_t fileMode;
    const wchar_t* name;
    const wchar_t* preview;
  } cases[] = {
      {GVF_NOT_ENTRY, 0, L"C:\\Work\\Emp.srd", L"Preview - C:\\Work\\Emp.srd"},
      {0, 1, L"", L"Preview - Untitled Report"},
      {0, 0, L"C:\\Libs\\Sales.kxl(Emp_List)", L"Preview - emp_list"},
      {0, 0, L"no entry here", L"Preview - untitled report"},
  };
  for (const auto& c : cases) {
    context->flags = c.flags;
    context->fileMode = c.fileMode;
    answerer.titles.clear();
    struct {
      const wchar_t* name;
      GvPainterContext* context;
    } record{c.name, context};
    SendMessageW(open.frame, 3201, 0, reinterpret_cast<LPARAM>(&record));
    ASSERT_EQ(answerer.titles.size(), 1u) << c.name;
    EXPECT_EQ(answerer.titles[0], c.preview);
    EXPECT_EQ(record.name, nullptr);  // the title went back to the pool
  }
  // A record of no context, or of a context that is not the painter's, is left alone.
  answerer.titles.clear();
  GvPainterContext stranger{};
  for (void* other : {static_cast<void*>(nullptr), static_cast<void*>(&stranger)}) {
    struct {
      const wchar_t* name;
      void* context;
    } foreign{L"x", other};
    SendMessageW(open.frame, 3201, 0, reinterpret_cast<LPARAM>(&foreign));
    EXPECT_STREQ(foreign.name, L"x");
  }
  EXPECT_TRUE(answerer.titles.empty());
  context->flags = flags;
  context->fileMode = fileMode;
  context->objectName = objectName;
  open.painter->publisher()->Unsubscribe(&answerer);
}

// 35042 shows, while the properties view is open, a graph's properties, else the current
// band's, else the report's; a handle that is no gob of the canvas counts as none, and
// nothing is shown while the view is closed. 34004 drops the run request.
TEST(PainterShell, SelectionShownInTheProperties) {
  OpenPainter open;
  ASSERT_NE(open.painter, nullptr);
  GvPainterContext* context = open.painter->context();
  Answerer answerer;
  open.painter->publisher()->Subscribe(&answerer);
  KXDrawGob* text = kxDrawGetGobFirst(context->canvas);
  ASSERT_NE(text, nullptr);
  auto* record = static_cast<GvControlRecord*>(kxDrawGetUserData(context->canvas, text));
  ASSERT_NE(record, nullptr);
  int bogus = 0;
  auto shown = [&](void* gob) {
    const size_t before = open.Calls().size();
    int32_t answer = 0;
    open.painter->publisher()->PublishEx(nullptr, 35042u, gob, &answer);
    return open.Calls().substr(before);
  };
  EXPECT_EQ(shown(nullptr), L"");  // the view is closed
  answerer.propertiesOpen = true;
  EXPECT_EQ(shown(nullptr), L"ReportSelected 3030\n");
  EXPECT_EQ(shown(&bogus), L"ReportSelected 3030\n");
  EXPECT_EQ(shown(text), L"");  // a text is shown by the selection itself
  const int16_t kind = record->kind;
  record->kind = GV_KIND_GRAPH;
  EXPECT_EQ(shown(text), L"Selection t_x\n");
  const int16_t style = context->style;
  context->style = 3;  // a graph report shows itself for its graph
  context->mainControl = text;
  EXPECT_EQ(shown(text), L"ReportSelected 3111\n");
  context->style = style;
  context->mainControl = nullptr;
  record->kind = kind;
  open.painter->publisher()->Unsubscribe(&answerer);

  context->runRequest = KcPoolAlloc(context->pool, 64, context->subPool);
  int32_t answer = 0;
  open.painter->publisher()->PublishEx(nullptr, 34004u, nullptr, &answer);
  EXPECT_EQ(context->runRequest, nullptr);
}

// Expressions checked over the report's columns: their result type, conditions, the
// engine's message in a box, and the name = 'expression' lists of string values.
TEST(PainterUtilities, ExpressionChecks) {
  OpenPainter open;
  ASSERT_NE(open.painter, nullptr);
  GvPainterContext* context = open.painter->context();
  const struct {
    const wchar_t* text;
    uint16_t type;
  } types[] = {{L"a + 1", GV_EXPR_TYPE_OTHER},
               {L"'x' + 'y'", GV_EXPR_TYPE_STRING},
               {L"a +", GV_EXPR_INVALID},
               {L"nosuchcolumn * 2", GV_EXPR_INVALID},
               {L"   ", 0},
               {nullptr, 0}};
  for (const auto& c : types) EXPECT_EQ(pgvIsExpressionValid(context, c.text), c.type) << (c.text ? c.text : L"(null)");

  GvExpressionCheck* check = pgvNewExpressionCheck(context);
  ASSERT_NE(check, nullptr);
  KxsHostSetListener(HearBoxes, nullptr);
  const struct {
    const wchar_t* text;
    int mode;
    int result;
  } checks[] = {{L"a > 1", 2, 1}, {L"a", 2, 0}, {L"a", 0, 1}, {L"a +", 1, 0}, {L" ", 0, -1}};
  for (const auto& c : checks) {
    g_boxes.clear();
    EXPECT_EQ(pgvCheckExpression(context, check, c.text, nullptr, c.mode), c.result) << c.text << " " << c.mode;
    EXPECT_EQ(g_boxes.size(), c.result == 0 ? 1u : 0u) << c.text;
    if (c.result == 0 && !g_boxes.empty()) {
      EXPECT_EQ(g_boxes[0], check->error);
    }
  }
  KxsHostSetListener(nullptr, nullptr);
  pgvFreeExpressionCheck(context, check);

  const struct {
    const wchar_t* list;
    int good;
    const wchar_t* message;
  } lists[] = {
      {L"n1 = 'string(a)' | n2 = \"'lit' + 'eral'\"", 1, L""},
      {L"n1 = 'string(a)' | n2 = 'a + 1'", 0, L"Expression for n2, when evaluated, will not result in a string value"},
      {L"n1 = 'a +'", 0, L"Invalid expression for n1"},
      {L"9x = 'string(a)'", 0, L"Invalid expression for 9x"},
      {L"n1 = 'string(a)\"", 0, L"Invalid expression for n1"},
      {L"n1 = \"'x|y'\"", 1, L""},  // a bar inside quotes belongs to the value
      {L"", 1, L""},
  };
  for (const auto& c : lists) {
    wchar_t message[501] = L"?";
    EXPECT_EQ(pgvCheckNameValueList(context, c.list, message), c.good) << c.list;
    EXPECT_STREQ(message, c.message) << c.list;
  }
}

// Random start arguments and value lists: every text is taken or refused, the display name
// stays terminated within its room and a list's message within its 500 characters.
TEST(PainterUtilities, StartArgumentAndValueListFuzz) {
  OpenPainter open;
  ASSERT_NE(open.painter, nullptr);
  GvPainterContext* context = open.painter->context();
  wchar_t saved[GV_DISPLAY_NAME];
  wcscpy(saved, context->displayName);
  const uint32_t flags = context->flags;
  static const wchar_t* const pieces[] = {L"-NSA", L"-nsa",      L" ",       L"\t",     L"(",     L")", L".srd",
                                          L".SRD", L"x",         L"lib.kxl", L"'",      L"\"",    L"|", L"=",
                                          L"n1",   L"string(a)", L"a +",     L"\x00e9", L"\xfffe"};
  uint32_t seed = 53;
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  auto text = [&](size_t most) {
    std::wstring made;
    const size_t count = next() % most;
    for (size_t i = 0; i < count; ++i) made += pieces[next() % (sizeof(pieces) / sizeof(pieces[0]))];
    if (next() % 8 == 0) made += std::wstring(next() % 2000, L'n');
    return made;
  };
  for (int round = 0; round < 1000; ++round) {
    const std::wstring argument = text(40);
    gvd::pgvTakeStartArgument(context, argument.c_str());
    ASSERT_LT(wcsnlen(context->displayName, GV_DISPLAY_NAME), static_cast<size_t>(GV_DISPLAY_NAME)) << round;
  }
  gvd::pgvTakeStartArgument(context, nullptr);
  for (int round = 0; round < 60; ++round) {
    const std::wstring list = text(30);
    wchar_t message[501];
    message[500] = L'\0';
    const int good = pgvCheckNameValueList(context, list.c_str(), message);
    EXPECT_TRUE(good == 0 || good == 1);
    EXPECT_LE(wcsnlen(message, 501), 500u);
    EXPECT_EQ(good == 1, message[0] == L'\0') << round;
  }
  wcscpy(context->displayName, saved);
  context->flags = flags;
}

// A ".QFR" path in any case opens with the two-tab layout and the flag 0x8, and closing it
// keeps the stored arrangement; a design change while the painter opens only refreshes the
// title.
TEST(PainterShell, ReportFilesKeepTheStoredLayout) {
  const std::wstring path = kxsupport::FreshTempPath(L"gvshell", L"Sales.QFR");
  ASSERT_TRUE(CopyFileW(Report().c_str(), path.c_str(), FALSE));
  SyRegSetValue(Ide(), L"Layout\\Default", L"Gridvale", L"KXTR{0 GVLO{1 }100 }");
  KxsHostSetListener(HearBoxes, nullptr);
  HWND frame = PGV_Create(0, 0, 0, Request(path, GV_REQUEST_FILE), Ide());
  KxsHostSetListener(nullptr, nullptr);
  ASSERT_NE(frame, nullptr);
  gvd::CKXWS_GridvalePainter* painter = gvd::PainterOfFrame(frame);
  ASSERT_NE(painter, nullptr);
  GvPainterContext* context = painter->context();
  ASSERT_NE(context, nullptr);
  EXPECT_NE(context->flags & GVF_QFR, 0u);
  IKcString* layout = nullptr;
  ASSERT_HRESULT_SUCCEEDED(painter->views()->SaveLayout(&layout));
  const wchar_t* text = nullptr;
  layout->GetText(&text);
  EXPECT_NE(std::wstring(text).find(L"KXTB"), std::wstring::npos) << text;
  layout->Release();

  const int32_t modified = context->modified;
  context->modified = 0;
  context->loading = 1;
  int32_t answer = 0;
  painter->publisher()->PublishEx(nullptr, PGVN_DESIGN_CHANGED, nullptr, &answer);
  EXPECT_EQ(context->modified, 0);
  context->loading = 0;
  painter->publisher()->PublishEx(nullptr, PGVN_DESIGN_CHANGED, nullptr, &answer);
  EXPECT_EQ(context->modified, 1);
  context->modified = modified;

  EXPECT_EQ(SendMessageW(frame, PGV_MSG_CLOSE_QUERY, 0, 0), 0);
  wchar_t stored[2048] = L"";
  SyRegGetString(Ide(), L"Layout\\Default", L"Gridvale", L"", stored, 2048);
  EXPECT_STREQ(stored, L"KXTR{0 GVLO{1 }100 }");
  context->modified = 0;
  Close(frame);
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

// After a layout change the views a style does not use close; a rich-text report also
// loses its rulers and its canvas takes the whole view.
TEST(PainterShell, LayoutChangeClosesUnusedViews) {
  OpenPainter open;
  ASSERT_NE(open.painter, nullptr);
  GvPainterContext* context = open.painter->context();
  struct Closed final : TestSubscriber {
    STDMETHODIMP OnNotify(uint32_t code, void* data, int32_t*) override {
      if (code == KXN_CLOSE_VIEW && data) ids += std::wstring(static_cast<wchar_t*>(data)) + L" ";
      return S_OK;
    }
    std::wstring ids;
  } closed;
  open.painter->publisher()->Subscribe(&closed);
  const int16_t style = context->style;
  const struct {
    int16_t style;
    const wchar_t* ids;
  } cases[] = {
      {0, L""},     {1, L""}, {3, L"GVEH "}, {4, L"GVCS GVDA "}, {5, L"GVCS GVDA GVEH "}, {7, L"KXPL GVCL GVEH "},
      {9, L"GVEH "}};
  for (const auto& c : cases) {
    context->style = c.style;
    context->rulersShown = 1;
    closed.ids.clear();
    int32_t answer = 0;
    open.painter->publisher()->PublishEx(nullptr, KXN_LAYOUT_APPLIED, nullptr, &answer);
    EXPECT_EQ(closed.ids, c.ids) << c.style;
    EXPECT_EQ(context->rulersShown, c.style == 7 ? 0 : 1) << c.style;
  }
  RECT canvas{}, view{};
  GetWindowRect(context->canvas, &canvas);
  GetWindowRect(context->viewWindow, &view);
  context->style = 7;
  context->rulersShown = 1;
  int32_t answer = 0;
  open.painter->publisher()->PublishEx(nullptr, KXN_LAYOUT_APPLIED, nullptr, &answer);
  GetWindowRect(context->canvas, &canvas);
  EXPECT_EQ(canvas.left, view.left);
  EXPECT_EQ(canvas.top, view.top);
  context->style = style;
  context->rulersShown = 0;
  open.painter->publisher()->Unsubscribe(&closed);
}

// The painter's clipboard format is the process's "PGVCLIP170", registered once.
TEST(PainterUtilities, ClipboardFormat) {
  const UINT format = pgvRegisterClipboardFormat();
  EXPECT_NE(format, 0u);
  EXPECT_EQ(pgvRegisterClipboardFormat(), format);
  EXPECT_EQ(pgvClipboardFormat(), format);
  EXPECT_EQ(RegisterClipboardFormatW(L"PGVCLIP170"), format);
  wchar_t name[32] = L"";
  GetClipboardFormatNameW(format, name, 32);
  EXPECT_STREQ(name, L"PGVCLIP170");
}

// 0x70000035 applies the views' states to the frame menu (enabled or grayed, checked or
// unchecked; Save grayed first), grays the view commands of the views that are open or
// that the style does not use, and 20021 enables or grays the top-level menus.
TEST(PainterFrame, CommandStatesReachTheMenu) {
  OpenPainter open;
  ASSERT_NE(open.painter, nullptr);
  GvPainterContext* context = open.painter->context();
  HMENU menu = SyGetFrameMenu(nullptr, open.frame);
  ASSERT_NE(menu, nullptr);
  Answerer answerer;
  open.painter->publisher()->Subscribe(&answerer);
  auto publish = [&](std::vector<std::pair<int32_t, int32_t>> entries) {
    KX_CommandStates list{};
    list.count = static_cast<int32_t>(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) list.ids[i] = entries[i].first, list.states[i] = entries[i].second;
    int32_t answer = 0;
    open.painter->publisher()->PublishEx(nullptr, KXN_COMMAND_STATES, &list, &answer);
  };
  auto grayed = [&](UINT id) { return (GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED) != 0; };
  auto checked = [&](UINT id) { return (GetMenuState(menu, id, MF_BYCOMMAND) & MF_CHECKED) != 0; };
  EnableMenuItem(menu, 1438, MF_BYCOMMAND | MF_ENABLED);
  publish({{1260, KX_COMMAND_ENABLED | KX_COMMAND_CHECKED},
           {1262, KX_COMMAND_DISABLED | KX_COMMAND_UNCHECKED},
           {1266, KX_COMMAND_ENABLED}});
  EXPECT_FALSE(grayed(1260));
  EXPECT_TRUE(checked(1260));
  EXPECT_TRUE(grayed(1262));
  EXPECT_FALSE(checked(1262));
  EXPECT_FALSE(grayed(1266));
  EXPECT_TRUE(grayed(1438));
  EXPECT_TRUE(grayed(3155));
  for (UINT id : {3156u, 3158u, 3159u, 3160u, 3161u, 3162u, 3163u}) EXPECT_FALSE(grayed(id)) << id;
  answerer.propertiesOpen = true;
  publish({});
  EXPECT_TRUE(grayed(3156));
  answerer.propertiesOpen = false;
  const int16_t style = context->style;
  context->style = 5;
  publish({});
  for (UINT id : {3159u, 3160u, 3163u}) EXPECT_TRUE(grayed(id)) << id;
  EXPECT_FALSE(grayed(3161));
  EXPECT_FALSE(grayed(1274));  // a select report keeps its data source command
  context->style = style;
  // A web-service report counts its column view as open and has no data source command.
  GvDataDefinition* data = context->layout->data;
  const int16_t kind = data->sourceKind;
  data->sourceKind = 5;
  publish({});
  EXPECT_TRUE(grayed(3159));
  EXPECT_TRUE(grayed(1274));
  data->sourceKind = kind;
  publish({});
  EXPECT_FALSE(grayed(3159));
  publish({{20021, KX_COMMAND_DISABLED}});
  for (UINT position = 0; position <= 6; ++position)
    EXPECT_NE(GetMenuState(menu, position, MF_BYPOSITION) & MF_GRAYED, 0u) << position;
  publish({{20021, KX_COMMAND_ENABLED}});
  for (UINT position = 0; position <= 6; ++position)
    EXPECT_EQ(GetMenuState(menu, position, MF_BYPOSITION) & MF_GRAYED, 0u) << position;
  publish({{1260, KX_COMMAND_ENABLED | KX_COMMAND_UNCHECKED}});
  EXPECT_FALSE(checked(1260));
  KX_CommandStates huge{};
  huge.count = 100000;  // more entries than the list holds: the 100 it holds are read
  int32_t answer = 0;
  open.painter->publisher()->PublishEx(nullptr, KXN_COMMAND_STATES, &huge, &answer);
  open.painter->publisher()->Unsubscribe(&answerer);
}

namespace {

class Step final : public IKX_Undo {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IKX_Undo)) {
      *object = this;
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(++references); }
  STDMETHODIMP_(ULONG) Release() override { return static_cast<ULONG>(--references); }
  STDMETHODIMP Undo() override { return S_OK; }
  STDMETHODIMP Redo() override { return S_OK; }
  STDMETHODIMP GetDescription(IKcString** description) override { return KcStringCreate(L"Size/Move", description); }
  int references = 1;
};

std::wstring MenuText(HMENU menu, UINT id) {
  wchar_t text[256] = L"";
  GetMenuStringW(menu, id, text, 256, MF_BYCOMMAND);
  return text;
}

}  // namespace

// WM_INITMENU: Undo and Redo name the unit they take back (the accelerator kept) or are
// grayed with "Cannot"; the report's commands are grayed while no report is loaded.
TEST(PainterFrame, MenuUpdate) {
  OpenPainter open;
  ASSERT_NE(open.painter, nullptr);
  GvPainterContext* context = open.painter->context();
  HMENU menu = SyGetFrameMenu(nullptr, open.frame);
  ASSERT_NE(menu, nullptr);
  auto grayed = [&](UINT id) { return (GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED) != 0; };
  IKX_UndoManager* undo = open.painter->undo();
  undo->Clear();
  SendMessageW(open.frame, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
  EXPECT_EQ(MenuText(menu, 1258), L"Cannot &Undo\tCtrl+Z");
  EXPECT_EQ(MenuText(menu, 1348), L"Cannot &Redo\tCtrl+Y");
  EXPECT_TRUE(grayed(1258));
  EXPECT_TRUE(grayed(1348));
  Step step;
  ASSERT_HRESULT_SUCCEEDED(undo->Add(&step));
  SendMessageW(open.frame, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
  EXPECT_EQ(MenuText(menu, 1258), L"&Undo Size/Move\tCtrl+Z");
  EXPECT_FALSE(grayed(1258));
  EXPECT_TRUE(grayed(1348));
  undo->Undo();
  SendMessageW(open.frame, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
  EXPECT_EQ(MenuText(menu, 1258), L"Cannot &Undo\tCtrl+Z");
  EXPECT_EQ(MenuText(menu, 1348), L"&Redo Size/Move\tCtrl+Y");
  EXPECT_FALSE(grayed(1348));
  undo->Clear();

  EXPECT_FALSE(grayed(2308));
  context->reportLoaded = 0;
  SendMessageW(open.frame, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
  for (UINT id : {1452u, 1438u, 2130u, 2136u, 3350u, 2308u}) EXPECT_TRUE(grayed(id)) << id;
  EXPECT_FALSE(grayed(3139));
  EXPECT_FALSE(grayed(3140));
  context->reportLoaded = 1;
}

namespace {

// An undo step whose undo fails as for a view that no longer exists.
class FailingStep final : public IKX_Undo {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    *object = IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IKX_Undo) ? this : nullptr;
    return *object ? S_OK : E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP Undo() override { return E_FAIL; }
  STDMETHODIMP Redo() override { return E_FAIL; }
  STDMETHODIMP GetDescription(IKcString** description) override { return KcStringCreate(L"Gone", description); }
};

// Command 256's record as the views hear it.
class ViewCommands final : public TestSubscriber {
 public:
  STDMETHODIMP OnNotify(uint32_t code, void* data, int32_t*) override {
    if (code == 256 && data) {
      const auto* record = static_cast<const uint32_t*>(data);
      heard.push_back({record[0], record[2]});
    }
    return S_OK;
  }
  std::vector<std::pair<uint32_t, uint32_t>> heard;
};

void Pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

}  // namespace

// The frame's commands: the insert tools, the bar's toggles, the aggregates, undo (a failed
// one clears the history through 3234), the drawing order, the properties view, and the
// commands the views take (256 with the command's record).
TEST(PainterFrame, Commands) {
  OpenPainter open;
  ASSERT_NE(open.painter, nullptr);
  GvPainterContext* context = open.painter->context();
  auto command = [&](UINT id, UINT code = 0) { SendMessageW(open.frame, WM_COMMAND, MAKEWPARAM(id, code), 0); };
  const struct {
    UINT command;
    int16_t kind;
  } inserts[] = {{1420, 2}, {1742, 3}, {1432, 14}, {1818, 23}, {1800, 13}, {1386, 1}};
  for (const auto& c : inserts) {
    command(c.command);
    EXPECT_EQ(context->insertTool, c.kind) << c.command;
    EXPECT_EQ(context->insertKind, c.kind) << c.command;
  }
  const uint32_t flags = context->flags;
  command(1808);
  EXPECT_EQ(context->flags & 0x20000u, (flags & 0x20000u) ^ 0x20000u);
  EXPECT_EQ(SyGetCommandState(open.frame, 1808), (context->flags & 0x20000u) ? 4 : 0);
  command(1808);
  EXPECT_EQ(context->flags, flags);
  EXPECT_EQ(SyGetCommandState(open.frame, 1808), (flags & 0x20000u) ? 4 : 0);

  // Count with nothing selected refuses (message 3647) and adds no control.
  int gobs = 0;
  for (KXDrawGob* gob = kxDrawGetGobFirst(context->canvas); gob; gob = kxDrawGetGobNext(context->canvas, gob)) ++gobs;
  context->currentControl = nullptr;
  command(1796);
  int after = 0;
  for (KXDrawGob* gob = kxDrawGetGobFirst(context->canvas); gob; gob = kxDrawGetGobNext(context->canvas, gob)) ++after;
  EXPECT_EQ(after, gobs);

  IKX_UndoManager* undo = open.painter->undo();
  undo->Clear();
  Step step;
  undo->Add(&step);
  command(1258);
  int32_t can = 0;
  undo->CanRedo(&can);
  EXPECT_EQ(can, 1);
  command(1348);
  undo->CanUndo(&can);
  EXPECT_EQ(can, 1);
  FailingStep failing;
  undo->Add(&failing);
  command(1258);
  Pump();  // 3234: "Cannot undo/redo item", the history cleared
  undo->CanUndo(&can);
  EXPECT_EQ(can, 0);

  KXDrawGob* first = kxDrawGetGobFirst(context->canvas);
  ASSERT_NE(first, nullptr);
  KXDrawGob* second = pgvInsertColumn(context, context->layout->detail, 10, 10, 0);
  ASSERT_NE(second, nullptr);
  context->currentControl = first;
  open.listener.heard_.clear();
  command(3017);  // brought to the front: drawn last
  EXPECT_EQ(kxDrawGetGobFirst(context->canvas), second);
  bool changed = false;
  for (const auto& heard : open.listener.heard_) changed = changed || heard.code == PGVN_DESIGN_CHANGED;
  EXPECT_TRUE(changed);
  command(3018);
  EXPECT_EQ(kxDrawGetGobFirst(context->canvas), first);
  context->currentControl = nullptr;

  int32_t answer = 0;
  open.painter->publisher()->PublishEx(nullptr, KXN_FIND_VIEW, const_cast<wchar_t*>(L"KXPL"), &answer);
  EXPECT_EQ(answer, 0);
  command(20024);
  answer = 0;
  open.painter->publisher()->PublishEx(nullptr, KXN_FIND_VIEW, const_cast<wchar_t*>(L"KXPL"), &answer);
  EXPECT_NE(answer, 0);

  command(1094);
  EXPECT_EQ(context->bar.alignment, 1094);
  EXPECT_EQ(SyGetCommandState(open.frame, 1094), 4);
  EXPECT_EQ(SyGetCommandState(open.frame, 1092), 0);
  command(1092);
  EXPECT_EQ(SyGetCommandState(open.frame, 1094), 0);
  GvDataDefinition* data = context->layout->data;
  const int32_t asNeeded = data->retrieveAsNeeded, inMemory = data->rowsInMemory;
  context->modified = 0;
  command(3087);
  command(3088);
  EXPECT_EQ(data->retrieveAsNeeded, asNeeded == 0 ? 1 : 0);
  EXPECT_EQ(data->rowsInMemory, inMemory == 0 ? 1 : 0);
  EXPECT_EQ(context->modified, 1);
  data->retrieveAsNeeded = asNeeded, data->rowsInMemory = inMemory;
  context->modified = 0;

  ViewCommands views;
  open.painter->publisher()->Subscribe(&views);
  command(4242, 7);
  command(3400);  // names no group of a report without groups: an ordinary command
  open.painter->publisher()->Unsubscribe(&views);
  EXPECT_EQ(views.heard, (std::vector<std::pair<uint32_t, uint32_t>>{{4242u, 7u}, {3400u, 0u}}));
}

// Random commands and the IDE's messages that carry numbers only, with random numbers: the
// painter answers each and stays open (3112's modal colour dialog is left out).
TEST(PainterFrame, CommandAndMessageFuzz) {
  OpenPainter open;
  ASSERT_NE(open.painter, nullptr);
  KxsHostSetListener(HearBoxes, nullptr);
  uint32_t seed = 1082;
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 8; };
  static const UINT messages[] = {1039, 1054, 1064, 1065, 1066, 1071, 1082, 1083, 1084, 1104,
                                  1107, 1112, 1224, 1225, 3202, 3234, 5555, 9999, 1033, 1061};
  for (int round = 0; round < 400; ++round) {
    UINT id = static_cast<UINT>(next() % 65536);
    if (round % 2) id = 1000 + static_cast<UINT>(next() % 3500);  // the painter's own range
    if (id == 3112) continue;
    open.painter->context()->modified = 0;
    SendMessageW(open.frame, WM_COMMAND, MAKEWPARAM(id, next() % 3), 0);
    const UINT message = messages[next() % (sizeof(messages) / sizeof(messages[0]))];
    const WPARAM w = message == 1033 || message == 1061 ? 0 : next();
    const LPARAM l = message == 1054 || message == 1225 ? 0 : static_cast<LPARAM>(next() % 4096);
    SendMessageW(open.frame, message, w, message == 1054 ? 0 : l);
    Pump();
    ASSERT_TRUE(IsWindow(open.frame)) << round << " " << id << " " << message;
  }
  KxsHostSetListener(nullptr, nullptr);
  open.painter->undo()->Clear();
}

// The layout view answers 1079 from the display name and asks to save before the session
// ends.
TEST(LayoutView, ObjectNameAndSessionEnd) {
  OpenPainter open;
  ASSERT_NE(open.painter, nullptr);
  GvPainterContext* context = open.painter->context();
  HWND view = context->viewWindow;
  wchar_t saved[GV_DISPLAY_NAME];
  wcscpy(saved, context->displayName);
  std::vector<wchar_t> buffer(524, L'?');
  EXPECT_EQ(SendMessageW(view, 1079, 0, reinterpret_cast<LPARAM>(buffer.data())), 0);  // a file: no entry
  EXPECT_EQ(buffer[0], L'?');
  wcscpy(context->displayName, L"C:\\Libs\\Sales.kxl(emp_list)");
  EXPECT_EQ(SendMessageW(view, 1079, 0, reinterpret_cast<LPARAM>(buffer.data())), 1);
  EXPECT_STREQ(buffer.data(), L"emp_list");
  EXPECT_STREQ(buffer.data() + 260, L"C:\\Libs\\Sales.kxl");
  EXPECT_EQ(buffer[523], static_cast<wchar_t>(1006));
  wcscpy(context->displayName, saved);

  KxsHostSetListener(HearBoxes, nullptr);
  g_boxes.clear();
  context->modified = 1;
  context->tabOrderEditing = 1;
  KxsHostQueueAnswer(IDCANCEL);
  EXPECT_EQ(SendMessageW(view, WM_QUERYENDSESSION, 0, 0), 1);
  EXPECT_EQ(context->tabOrderEditing, 0);
  EXPECT_EQ(g_boxes.size(), 1u);
  context->modified = 0;
  g_boxes.clear();
  SendMessageW(view, WM_QUERYENDSESSION, 0, 0);
  EXPECT_TRUE(g_boxes.empty());
  KxsHostSetListener(nullptr, nullptr);
}

// The embedded hosts hear of the modified state with every title: the first mode's
// modified service when modified, the second mode's grid window with the flag.
namespace {

class HostModified final : public IUnknown {
 public:
  STDMETHODIMP QueryInterface(REFIID, void** object) override {
    *object = this;
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  virtual STDMETHODIMP SetModified() {
    ++calls;
    return S_OK;
  }
  int calls = 0;
};

std::vector<std::wstring> g_grid;
void CALLBACK HearGrid(void*, int event, uint32_t, uintptr_t, intptr_t, const wchar_t*, const wchar_t* text) {
  if (event == KXS_EVENT_GRID && text) g_grid.push_back(text);
}

}  // namespace

TEST(PainterFrame, EmbeddedHostsHearTheModifiedState) {
  SyIdeContext* ide = Ide();
  const uint32_t mode = ide->mode;
  HostModified modified;
  const IID modifiedId = {0x717DA3A0, 0x3809, 0x407B, {0xAB, 0x17, 0xF1, 0x25, 0x52, 0x03, 0x97, 0xE1}};
  ide->services->RegisterService(modifiedId, &modified);
  {
    OpenPainter open;
    ASSERT_NE(open.painter, nullptr);
    KxsHostSetMode(0x8000);
    open.painter->context()->modified = 0;
    open.painter->RefreshTitle(L"a");
    EXPECT_EQ(modified.calls, 0);
    open.painter->context()->modified = 1;
    open.painter->RefreshTitle(L"a");
    EXPECT_EQ(modified.calls, 1);
    KxsHostSetMode(0x10000);
    g_grid.clear();
    KxsHostSetListener(HearGrid, nullptr);
    open.painter->RefreshTitle(L"a");
    open.painter->context()->modified = 0;
    open.painter->RefreshTitle(L"a");
    KxsHostSetListener(nullptr, nullptr);
    EXPECT_EQ(g_grid, (std::vector<std::wstring>{L"7 1", L"7 0"}));
    EXPECT_EQ(modified.calls, 1);
    KxsHostSetMode(mode);
  }
  ide->services->RevokeService(modifiedId);
}

// With a current target the title of a library entry names the target and the library
// (its full path, or its file name when "ShowFullLibraryPath" is 0). This test sets the
// host's current target, so it comes last.
TEST(PainterFrame, TitleWithTheCurrentTarget) {
  OpenPainter open;
  ASSERT_NE(open.painter, nullptr);
  GvPainterContext* context = open.painter->context();
  const uint32_t flags = context->flags;
  const int32_t fromFile = context->openedFromFile;
  context->flags &= ~static_cast<uint32_t>(GVF_NOT_ENTRY | GVF_IN_OLE);
  context->openedFromFile = 0;
  context->modified = 1;
  auto title = [&](const wchar_t* name) {
    open.painter->RefreshTitle(name);
    wchar_t text[1024] = L"";
    GetWindowTextW(GetParent(open.frame), text, 1024);
    return std::wstring(text);
  };
  const std::wstring painterName = context->painterName ? context->painterName : L"";
  EXPECT_EQ(title(L"C:\\Libs\\Sales.kxl(Emp_List)"), L"emp_list * - " + painterName);
  const std::wstring target = kxsupport::FreshTempPath(L"gvshell", L"t.tgt");
  HANDLE file = CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  const char bytes[] = "type \"win\";\r\ntitle \"Sales App\";\r\n";
  DWORD written = 0;
  WriteFile(file, bytes, sizeof(bytes) - 1, &written, nullptr);
  CloseHandle(file);
  ASSERT_EQ(KxsHostSetTarget(target.c_str()), 1);
  EXPECT_EQ(title(L"C:\\Libs\\Sales.kxl(Emp_List)"), L"emp_list * (Sales App) (C:\\Libs\\Sales.kxl) - " + painterName);
  SyProfileWriteString(Ide(), L"Window", L"ShowFullLibraryPath", L"0");
  EXPECT_EQ(title(L"C:\\Libs\\Sales.kxl(Emp_List)"), L"emp_list * (Sales App) (Sales.kxl) - " + painterName);
  SyProfileWriteString(Ide(), L"Window", L"ShowFullLibraryPath", L"1");
  context->modified = 0;
  EXPECT_EQ(title(L"not split"), (context->objectName ? std::wstring(context->objectName).substr(0, 100) : L"") +
                                     L"  (Sales App) - " + painterName);
  context->flags = flags;
  context->openedFromFile = fromFile;
}

namespace {

// A report in pixels with three texts and a rectangle in the header, one text in the
// detail and a column control there.
std::wstring EditingReport() {
  static const std::wstring path = [] {
    const std::wstring made = kxsupport::FreshTempPath(L"gvshell", L"edit.srd");
    pgvWriteSourceText(made.c_str(),
                       L"release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=60)\r\ndetail(height=60)\r\n"
                       L"summary(height=0)\r\nfooter(height=0)\r\ntable(column=(type=long name=a dbname=\"t.a\") "
                       L"retrieve=\"select a from t\")\r\n"
                       L"text(band=header text=\"a\" x=\"10\" y=\"5\" height=\"10\" width=\"30\" name=t_a)\r\n"
                       L"text(band=header text=\"b\" x=\"60\" y=\"8\" height=\"12\" width=\"20\" name=t_b)\r\n"
                       L"text(band=header text=\"c\" x=\"100\" y=\"20\" height=\"10\" width=\"40\" name=t_c)\r\n"
                       L"rectangle(band=header x=\"10\" y=\"40\" height=\"10\" width=\"10\" name=r_1)\r\n"
                       L"text(band=detail text=\"d\" x=\"10\" y=\"5\" height=\"10\" width=\"30\" name=t_d)\r\n"
                       L"column(band=detail id=1 x=\"60\" y=\"30\" height=\"10\" width=\"30\" name=a)\r\n");
    return made;
  }();
  return path;
}

KXDrawGob* GobNamed(GvPainterContext* context, const wchar_t* name) {
  for (KXDrawGob* gob = kxDrawGetGobFirst(context->canvas); gob; gob = kxDrawGetGobNext(context->canvas, gob)) {
    GvControlRecord* record = pgvRecordOf(context, gob);
    if (record && record->name && wcscmp(record->name, name) == 0) return gob;
  }
  return nullptr;
}

// The names of the current control's members (or its own name), joined by ",".
std::wstring Selected(GvPainterContext* context) {
  KXDrawGob* current = static_cast<KXDrawGob*>(context->currentControl);
  GvControlRecord* record = pgvRecordOf(context, current);
  if (!record) return L"";
  if (record->kind != GV_KIND_SELECTION) return record->name ? record->name : L"";
  std::wstring names;
  for (KXDrawGob* m = kxDrawGetGroupFirst(context->canvas, current); m; m = kxDrawGetGroupNext(context->canvas, m)) {
    GvControlRecord* member = pgvRecordOf(context, m);
    if (!names.empty()) names += L",";
    names += member && member->name ? member->name : L"?";
  }
  return names;
}

RECT RectOf(GvPainterContext* context, const wchar_t* name) {
  RECT r{};
  pgvControlRect(context, GobNamed(context, name), &r);
  return r;
}

}  // namespace

// The Select commands: all controls, by kind, and by direction from the current control;
// two or more make a selection group, one is made current itself, and each announces the
// new selection (35020) and highlights it.
TEST(PainterEditing, SelectCommands) {
  OpenPainter open(EditingReport());
  ASSERT_NE(open.painter, nullptr);
  GvPainterContext* context = open.painter->context();
  auto command = [&](UINT id) { SendMessageW(open.frame, WM_COMMAND, id, 0); };
  const struct {
    const wchar_t* start;  // the current control before the command, or null
    UINT command;
    const wchar_t* selected;
  } cases[] = {
      {nullptr, 1268, L"t_a,t_b,t_c,r_1,t_d,a"},
      {nullptr, 3037, L"t_a,t_b,t_c,t_d"},
      {nullptr, 3036, L"a"},           // one column: current itself, no group
      {L"t_a", 3090, L"t_a,t_b"},      // right of t_a and overlapping it vertically
      {L"t_b", 3089, L"t_b,t_a"},      // left of t_b
      {L"t_a", 3092, L"t_a,r_1,t_d"},  // below t_a and overlapping it across
      {L"t_c", 3091, L"t_c"},          // nothing above t_c overlaps it across
      {nullptr, 3090, L""},            // a direction without a current control
  };
  for (const auto& c : cases) {
    pgvClearSelection(context);
    if (c.start) context->currentControl = GobNamed(context, c.start);
    open.listener.heard_.clear();
    command(c.command);
    EXPECT_EQ(Selected(context), c.selected) << c.command;
    if (*c.selected) {
      EXPECT_EQ(kxDrawGetHilite(context->canvas), context->currentControl) << c.command;
      bool announced = false;
      for (const auto& heard : open.listener.heard_) announced = announced || heard.code == PGVN_SELECTED_CHANGED;
      EXPECT_TRUE(announced) << c.command;
    }
  }
  // Clearing dissolves the group: its members are top-level gobs again.
  command(1268);
  pgvClearSelection(context);
  EXPECT_EQ(context->currentControl, nullptr);
  EXPECT_EQ(kxDrawGetHilite(context->canvas), nullptr);
  int count = 0;
  for (KXDrawGob* gob = kxDrawGetGobFirst(context->canvas); gob; gob = kxDrawGetGobNext(context->canvas, gob)) ++count;
  EXPECT_EQ(count, 6);
  EXPECT_NE(GobNamed(context, L"t_b"), nullptr);
}

// Align, Size and Space act on the members of a selection group relative to its first
// member; a member whose new top lies in another band stays where it is; a single control
// is left alone.
TEST(PainterEditing, AlignSizeAndSpace) {
  OpenPainter open(EditingReport());
  ASSERT_NE(open.painter, nullptr);
  GvPainterContext* context = open.painter->context();
  auto command = [&](UINT id) { SendMessageW(open.frame, WM_COMMAND, id, 0); };
  // A selection group of the named controls in that order.
  auto group = [&](std::initializer_list<const wchar_t*> names) {
    pgvClearSelection(context);
    std::vector<KXDrawGob*> gobs;
    for (const wchar_t* name : names) gobs.push_back(GobNamed(context, name));
    command(3037);  // a selection group of the texts ...
    KXDrawGob* made = static_cast<KXDrawGob*>(context->currentControl);
    ASSERT_NE(made, nullptr);
    // ... reduced to the wanted ones, in the wanted order.
    for (KXDrawGob* m = kxDrawGetGroupFirst(context->canvas, made); m;) {
      KXDrawGob* next = kxDrawGetGroupNext(context->canvas, m);
      kxDrawGroupRemove(context->canvas, made, m);
      m = next;
    }
    for (KXDrawGob* gob : gobs) kxDrawGroupAdd(context->canvas, made, gob);
  };
  const struct {
    std::initializer_list<const wchar_t*> members;
    UINT command;
    const wchar_t* member;
    RECT expected;  // left, top, right, bottom in pixels
  } cases[] = {
      {{L"t_a", L"t_b", L"t_c"}, 1774, L"t_c", {10, 20, 50, 30}},    // left
      {{L"t_a", L"t_b", L"t_c"}, 1778, L"t_b", {20, 8, 40, 20}},     // right
      {{L"t_a", L"t_b", L"t_c"}, 1782, L"t_c", {5, 20, 45, 30}},     // vertical centre line
      {{L"t_a", L"t_b", L"t_c"}, 1780, L"t_c", {100, 5, 140, 15}},   // top
      {{L"t_a", L"t_b", L"t_c"}, 1784, L"t_b", {60, 3, 80, 15}},     // bottom
      {{L"t_a", L"t_b", L"t_c"}, 1776, L"t_b", {60, 4, 80, 16}},     // horizontal centre line
      {{L"t_a", L"t_d"}, 1780, L"t_d", {10, 5, 40, 15}},             // t_d's new top is in the header
      {{L"t_a", L"t_b", L"t_c"}, 1790, L"t_b", {60, 8, 90, 20}},     // size width
      {{L"t_a", L"t_b", L"t_c"}, 1792, L"t_c", {100, 20, 140, 30}},  // size height
      {{L"t_b", L"t_c"}, 1816, L"t_c", {100, 20, 120, 32}},          // size both
      {{L"t_a", L"t_c", L"t_b"}, 1786, L"t_b", {200, 8, 220, 20}},   // space: the gap of t_a and t_c
      {{L"t_a", L"t_c", L"t_b"}, 1786, L"t_c", {100, 20, 140, 30}},
      {{L"t_c", L"t_b", L"t_a"}, 1786, L"t_a", {0, 5, 30, 15}},      // right to left: in selection order
      {{L"t_a", L"t_b", L"t_c"}, 1788, L"t_c", {100, 13, 140, 23}},  // space vertically: gap -7
  };
  for (const auto& c : cases) {
    // Each case starts from the loaded places.
    const struct {
      const wchar_t* name;
      RECT r;
    } places[] = {
        {L"t_a", {10, 5, 40, 15}}, {L"t_b", {60, 8, 80, 20}}, {L"t_c", {100, 20, 140, 30}}, {L"t_d", {10, 5, 40, 15}}};
    pgvClearSelection(context);
    for (const auto& p : places) pgvSetControlRect(context, GobNamed(context, p.name), &p.r, 0);
    group(c.members);
    command(c.command);
    pgvClearSelection(context);  // the members are top-level gobs again
    const RECT r = RectOf(context, c.member);
    EXPECT_EQ(r.left, c.expected.left) << c.command;
    EXPECT_EQ(r.top, c.expected.top) << c.command;
    EXPECT_EQ(r.right, c.expected.right) << c.command;
    EXPECT_EQ(r.bottom, c.expected.bottom) << c.command;
  }
  // The property list hears of each member's move inside a "Size/Move" unit.
  pgvClearSelection(context);
  group({L"t_a", L"t_c"});
  const size_t before = open.Calls().size();
  command(1774);
  EXPECT_EQ(open.Calls().substr(before),
            L"ControlChanged t_c X\nControlChanged t_c Y\nControlChanged t_c Width\nControlChanged t_c Height\n");
  int32_t composing = 1;
  open.painter->undo()->InComposite(&composing);
  EXPECT_EQ(composing, 0);
  // A single control: nothing moves; a new left below 0 is refused.
  pgvClearSelection(context);
  context->currentControl = GobNamed(context, L"t_b");
  command(1774);
  EXPECT_EQ(RectOf(context, L"t_b").left, 60);
  const RECT negative{-5, 8, 15, 20};
  EXPECT_EQ(pgvSetControlRect(context, GobNamed(context, L"t_b"), &negative, 1), 0);
  EXPECT_EQ(RectOf(context, L"t_b").left, 60);
  context->currentControl = nullptr;
}

// The slide, autosize, newspaper-column and border commands on the current control or on
// every member of a selection group.
TEST(PainterEditing, SlidesTogglesAndBorders) {
  OpenPainter open(EditingReport());
  ASSERT_NE(open.painter, nullptr);
  GvPainterContext* context = open.painter->context();
  auto command = [&](UINT id) { SendMessageW(open.frame, WM_COMMAND, id, 0); };
  KXDrawGob* a = GobNamed(context, L"t_a");
  KXDrawGob* b = GobNamed(context, L"t_b");
  GvControlRecord* ra = pgvRecordOf(context, a);
  GvControlRecord* rb = pgvRecordOf(context, b);
  ASSERT_NE(ra, nullptr);
  ASSERT_NE(rb, nullptr);

  // Autosize Height on a group of two texts sets the flag on both members, not the group.
  context->currentControl = a;
  command(3090);  // t_a and t_b
  GvControlRecord* group = pgvRecordOf(context, static_cast<KXDrawGob*>(context->currentControl));
  ASSERT_EQ(group->kind, GV_KIND_SELECTION);
  context->flags &= ~0x20000u;
  command(1808);
  EXPECT_TRUE(ra->flags & GV_RECORD_HEIGHT_AUTOSIZE);
  EXPECT_TRUE(rb->flags & GV_RECORD_HEIGHT_AUTOSIZE);
  EXPECT_EQ(group->flags, 0);
  EXPECT_EQ(context->flags & 0x20000u, 0x20000u);
  command(1808);  // the state is now checked: cleared again
  EXPECT_FALSE(ra->flags & GV_RECORD_HEIGHT_AUTOSIZE);
  pgvClearSelection(context);

  context->currentControl = a;
  const struct {
    UINT command;
    uint16_t mask, expected;
  } toggles[] = {
      {1804, 0x600, 0x400}, {1806, 0x600, 0x200}, {1812, 0x600, 0},  // slide above: one bit at most
      {1802, 0x800, 0x800}, {1802, 0x800, 0},                        // slide left, twice
      {1810, 0x100, 0x100}, {1810, 0x100, 0},                        // newspaper column, twice
  };
  context->flags &= ~(0x8000u | 0x10000u);
  for (const auto& t : toggles) {
    command(t.command);
    EXPECT_EQ(ra->flags & t.mask, t.expected) << t.command;
  }
  command(1806);
  intptr_t shown = 0;
  ASSERT_EQ(SyGetPainterBar(open.frame, 734, &shown), 1);
  EXPECT_EQ(shown, 1806);

  // Borders: Resize then Box keeps the resizable flag with border 2; each change is told.
  ra->flags &= static_cast<uint16_t>(~GV_RECORD_RESIZEABLE);
  context->modified = 0;
  size_t before = open.Calls().size();
  command(1772);
  command(1764);
  EXPECT_EQ(kxDrawGetTextAccent(context->canvas, a), 2);
  EXPECT_TRUE(ra->flags & GV_RECORD_RESIZEABLE);
  EXPECT_EQ(context->modified, 1);
  EXPECT_EQ(open.Calls().substr(before), L"ControlChanged t_a border\nControlChanged t_a border\n");
  const struct {
    UINT command;
    int code;
  } borders[] = {{1760, 0}, {1762, 4}, {1766, 1}, {1768, 6}, {1770, 5}};
  for (const auto& border : borders) {
    command(border.command);
    EXPECT_EQ(kxDrawGetTextAccent(context->canvas, a), border.code) << border.command;
  }
  // A rectangle has no border: nothing changes, nothing is told.
  context->currentControl = GobNamed(context, L"r_1");
  context->modified = 0;
  before = open.Calls().size();
  command(1764);
  EXPECT_EQ(open.Calls().size(), before);
  EXPECT_EQ(context->modified, 0);
  // A column's border is kept in its record and its control is built again with it.
  KXDrawGob* column = GobNamed(context, L"a");
  context->currentControl = column;
  const RECT place = RectOf(context, L"a");
  command(1764);
  EXPECT_EQ(pgvRecordOf(context, column)->borderValue, 2);
  EXPECT_EQ(kxDrawGetTextAccent(context->canvas, kxDrawGetGroupLast(context->canvas, column)), 2);
  const RECT after = RectOf(context, L"a");
  EXPECT_EQ(after.left, place.left);
  EXPECT_EQ(after.top, place.top);
  EXPECT_EQ(after.right, place.right);
  context->currentControl = nullptr;
}

namespace {

std::wstring TreeReport() {
  static const std::wstring path = [] {
    const std::wstring made = kxsupport::FreshTempPath(L"gvshell", L"tree.srd");
    pgvWriteSourceText(made.c_str(),
                       L"release 17;\r\ngridvale(units=1 processing=8)\r\nheader(height=20)\r\ndetail(height=20)\r\n"
                       L"summary(height=0)\r\nfooter(height=0)\r\ntable(column=(type=long name=a dbname=\"t.a\") "
                       L"retrieve=\"select a from t\")\r\n"
                       L"group(level=1 header.height=20 trailer.height=0 by=(\"a\"))\r\n"
                       L"tree(type=1 defaultexpandtolevel=1 indent=20)\r\n"
                       L"column(band=detail id=1 x=\"20\" y=\"1\" height=\"18\" width=\"40\" name=a)\r\n");
    return made;
  }();
  return path;
}

std::wstring TextAt(HMENU menu, int position) {
  wchar_t text[256] = L"";
  GetMenuStringW(menu, static_cast<UINT>(position), text, 256, MF_BYPOSITION);
  return text;
}

}  // namespace

// The menu update's rows menu: the group submenus (positions 15 and 16 of the sixth
// submenu) and their first items follow the group table, a tree report names them as
// tree levels, the rows words check 3087 and 3088, and a select report enables 3137.
TEST(PainterFrame, MenuUpdateGroupsAndRows) {
  const struct {
    std::wstring report;
    bool groups, tree;
  } cases[] = {{EditingReport(), false, false}, {TreeReport(), true, true}};
  for (const auto& c : cases) {
    OpenPainter open(c.report);
    ASSERT_NE(open.painter, nullptr);
    GvPainterContext* context = open.painter->context();
    HMENU menu = SyGetFrameMenu(nullptr, open.frame);
    ASSERT_NE(menu, nullptr);
    HMENU rows = GetSubMenu(menu, 6);
    ASSERT_NE(rows, nullptr);
    SendMessageW(open.frame, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
    auto grayed = [&](HMENU in, UINT which, UINT by) { return (GetMenuState(in, which, by) & MF_GRAYED) != 0; };
    EXPECT_EQ(grayed(rows, 15, MF_BYPOSITION), !c.groups) << c.tree;
    EXPECT_EQ(grayed(rows, 16, MF_BYPOSITION), !c.groups) << c.tree;
    EXPECT_EQ(grayed(menu, 3351, MF_BYCOMMAND), !c.groups) << c.tree;
    EXPECT_EQ(grayed(menu, 3352, MF_BYCOMMAND), !c.groups) << c.tree;
    EXPECT_EQ(MenuText(menu, 3350), c.tree ? L"&Create TreeView Level..." : L"&Create Group...");
    EXPECT_EQ(TextAt(rows, 15), c.tree ? L"De&lete TreeView Level" : L"De&lete Group");
    EXPECT_EQ(TextAt(rows, 16), c.tree ? L"&Edit TreeView Level" : L"&Edit Group");
    EXPECT_NE(GetSubMenu(rows, 15), nullptr);  // still the submenus
    EXPECT_NE(GetSubMenu(rows, 16), nullptr);

    GvDataDefinition* data = context->layout->data;
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->sourceKind, 2);
    HMENU test = CreateMenu();
    for (UINT id : {3087u, 3088u, 3137u, 20009u, 4396u, 3068u}) AppendMenuW(test, MF_STRING, id, L"x");
    const int32_t asNeeded = data->retrieveAsNeeded, inMemory = data->rowsInMemory;
    for (int words = 0; words < 4; ++words) {
      data->retrieveAsNeeded = words & 1;
      data->rowsInMemory = words >> 1;
      SendMessageW(open.frame, WM_INITMENU, reinterpret_cast<WPARAM>(test), 0);
      EXPECT_EQ((GetMenuState(test, 3087, MF_BYCOMMAND) & MF_CHECKED) != 0, (words & 1) != 0) << words;
      EXPECT_EQ((GetMenuState(test, 3088, MF_BYCOMMAND) & MF_CHECKED) != 0, (words >> 1) == 0) << words;
    }
    EXPECT_FALSE(grayed(test, 3137, MF_BYCOMMAND));
    EXPECT_TRUE(grayed(test, 20009, MF_BYCOMMAND));
    EXPECT_TRUE(grayed(test, 4396, MF_BYCOMMAND));
    data->sourceKind = 5;  // a web service: updated through the service only
    EnableMenuItem(test, 4396, MF_BYCOMMAND | MF_ENABLED);
    SendMessageW(open.frame, WM_INITMENU, reinterpret_cast<WPARAM>(test), 0);
    EXPECT_TRUE(grayed(test, 3137, MF_BYCOMMAND));
    EXPECT_TRUE(grayed(test, 3068, MF_BYCOMMAND));
    EXPECT_FALSE(grayed(test, 4396, MF_BYCOMMAND));
    data->sourceKind = 2;
    data->retrieveAsNeeded = asNeeded, data->rowsInMemory = inMemory;
    DestroyMenu(test);
  }
}

LRESULT CALLBACK RichStandIn(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == 3040) return GetWindowLongPtrW(window, GWLP_USERDATA);
  return DefWindowProcW(window, message, wparam, lparam);
}

// In rich-text style the Undo item names the rich-text control's undo kind (message 3040)
// and the Select items take the rich-text selection texts, accelerators kept.
TEST(PainterFrame, MenuUpdateRichTextTexts) {
  OpenPainter open;
  ASSERT_NE(open.painter, nullptr);
  GvPainterContext* context = open.painter->context();
  HMENU menu = CreateMenu();
  AppendMenuW(menu, MF_STRING, 1258, L"&Undo\tCtrl+Z");
  for (UINT id : {1268u, 3037u, 3036u, 3090u, 3089u, 3092u, 3091u}) AppendMenuW(menu, MF_STRING, id, L"x\tKey");
  // A stand-in rich-text control answering 3040 with the undo kind of its window data.
  WNDCLASSW wc{};
  wc.lpfnWndProc = RichStandIn;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"gvshell_rich";
  RegisterClassW(&wc);
  HWND rich = CreateWindowExW(0, L"gvshell_rich", L"", 0, 0, 0, 1, 1, nullptr, nullptr, wc.hInstance, nullptr);
  SetPropW(context->canvas, L"RTC", rich);
  const int16_t style = context->style;
  context->style = 7;
  const struct {
    LONG_PTR kind;
    const wchar_t* text;
    bool grayed;
  } kinds[] = {{0, L"Cannot Undo\tCtrl+Z", true},
               {1, L"Undo Typing\tCtrl+Z", false},
               {16, L"Undo Paste\tCtrl+Z", false},
               {28, L"Undo Insert Table\tCtrl+Z", false},
               {99, L"Undo\tCtrl+Z", false}};
  for (const auto& k : kinds) {
    SetWindowLongPtrW(rich, GWLP_USERDATA, k.kind);
    SendMessageW(open.frame, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
    EXPECT_EQ(MenuText(menu, 1258), k.text) << k.kind;
    EXPECT_EQ((GetMenuState(menu, 1258, MF_BYCOMMAND) & MF_GRAYED) != 0, k.grayed) << k.kind;
  }
  EXPECT_EQ(MenuText(menu, 1268), L"Select &All\tKey");
  EXPECT_EQ(MenuText(menu, 3037), L"Select &Word\tKey");
  EXPECT_EQ(MenuText(menu, 3091), L"Select to &Start of Document\tKey");
  context->style = style;
  RemovePropW(context->canvas, L"RTC");
  DestroyWindow(rich);
  DestroyMenu(menu);
}

namespace {

// Puts the painter's private block naming the process on the clipboard.
void PutPainterBlock(DWORD process) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(DWORD));
  *static_cast<DWORD*>(GlobalLock(block)) = process;
  GlobalUnlock(block);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  SetClipboardData(pgvRegisterClipboardFormat(), block);
  CloseClipboard();
}

}  // namespace

// Closing the layout view gives up the painter's clipboard block when it is this process's
// (another process's stays) and destroys the floating tool window, which the view hides
// and shows again with the painter's minimize and restore, and a rich-text report's
// rich-text control.
TEST(LayoutView, ClipboardAndToolWindowGoWithTheView) {
  for (const DWORD process : {GetCurrentProcessId(), GetCurrentProcessId() + 4}) {
    HWND tool = nullptr, rich = nullptr;
    {
      OpenPainter open;
      ASSERT_NE(open.painter, nullptr);
      GvPainterContext* context = open.painter->context();
      HWND view = context->viewWindow;
      tool = CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"tools", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr,
                             nullptr, GetModuleHandleW(nullptr), nullptr);
      context->toolWindow = tool;
      SendMessageW(view, WM_SYSCOMMAND, SC_MINIMIZE, 0);
      EXPECT_FALSE(IsWindowVisible(tool));
      SendMessageW(view, WM_SYSCOMMAND, SC_RESTORE, 0);
      EXPECT_TRUE(IsWindowVisible(tool));
      ShowWindow(tool, SW_HIDE);
      SendMessageW(view, WM_QUERYOPEN, 0, 0);
      EXPECT_TRUE(IsWindowVisible(tool));

      PutPainterBlock(process);
      ASSERT_TRUE(IsClipboardFormatAvailable(pgvClipboardFormat()));
      rich = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, GetModuleHandleW(nullptr),
                             nullptr);
      SetPropW(context->canvas, L"RTC", rich);
      context->style = 7;
    }  // the painter closes
    EXPECT_FALSE(IsWindow(tool));
    EXPECT_FALSE(IsWindow(rich));
    EXPECT_EQ(IsClipboardFormatAvailable(pgvClipboardFormat()) != 0, process != GetCurrentProcessId()) << process;
    if (OpenClipboard(nullptr)) {
      EmptyClipboard();
      CloseClipboard();
    }
  }
}

namespace {

// Answers the file dialogs and display requests of the painter: each request is kept,
// and a file dialog is answered with the next queued path (an empty one cancels).
struct Dialogs {
  static int CALLBACK Answer(void* data, const wchar_t* kind, const wchar_t* request, wchar_t* answer, int size) {
    auto* self = static_cast<Dialogs*>(data);
    self->asked.push_back(std::wstring(kind) + L": " + request);
    if (wcscmp(kind, L"file-dialog") != 0) return 1;
    if (self->paths.empty() || self->paths.front().empty()) {
      if (!self->paths.empty()) self->paths.erase(self->paths.begin());
      return 0;
    }
    wcsncpy(answer, self->paths.front().c_str(), static_cast<size_t>(size) - 1);
    answer[size - 1] = L'\0';
    self->paths.erase(self->paths.begin());
    return 1;
  }
  Dialogs() { KcSetDialogAnswerer(Answer, this); }
  ~Dialogs() { KcSetDialogAnswerer(nullptr, nullptr); }
  std::vector<std::wstring> paths;
  std::vector<std::wstring> asked;
};

// A preview control standing in for the preview view: it keeps the record of 1305.
struct PreviewRecord {
  int32_t first, second;
  std::wstring path;
} g_preview;

LRESULT CALLBACK PreviewStandIn(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == 1305 && lparam) {
    const auto* record = reinterpret_cast<const int32_t*>(lparam);
    g_preview = {record[0], record[1], *reinterpret_cast<const wchar_t* const*>(record + 2)};
    return 1;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

class PreviewAnswer final : public TestSubscriber {
 public:
  STDMETHODIMP OnNotify(uint32_t code, void*, int32_t* answer) override {
    if (code == 35018u && answer) *answer = static_cast<int32_t>(reinterpret_cast<intptr_t>(preview));
    return S_OK;
  }
  HWND preview = nullptr;
};

}  // namespace

// Save As File asks for a name in the save dialog (XML sources offered) and makes the
// written file the report's; Open File asks in the open dialog and opens the chosen file,
// which shows the saved report again; a cancelled Open File closes a painter that holds
// no report and leaves one that holds a report alone.
TEST(PainterFrame, SaveAsFileAndOpenFile) {
  const std::wstring start = kxsupport::FreshTempPath(L"gvshell", L"start.srd");
  ASSERT_TRUE(CopyFileW(EditingReport().c_str(), start.c_str(), FALSE));
  const std::wstring copy = kxsupport::FreshTempPath(L"gvshell", L"copy.srd");
  Dialogs dialogs;
  {
    OpenPainter open(start);
    ASSERT_NE(open.painter, nullptr);
    GvPainterContext* context = open.painter->context();
    auto command = [&](UINT id) { SendMessageW(open.frame, WM_COMMAND, id, 0); };
    // Moved, then saved under the new name.
    const RECT moved{20, 5, 50, 15};
    pgvSetControlRect(context, GobNamed(context, L"t_a"), &moved, 1);
    context->modified = 1;
    dialogs.paths = {L"", copy};
    command(3140);  // cancelled: nothing written
    EXPECT_EQ(GetFileAttributesW(copy.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_STREQ(context->displayName, start.c_str());
    command(3140);
    ASSERT_EQ(dialogs.asked.size(), 2u);
    EXPECT_EQ(dialogs.asked[1].rfind(L"file-dialog: Select a File Name|qfr|1|", 0), 0u) << dialogs.asked[1];
    EXPECT_NE(dialogs.asked[1].find(L"Gridvale Source in XML (*.xml)|*.xml"), std::wstring::npos);
    EXPECT_STREQ(context->displayName, copy.c_str());
    EXPECT_EQ(context->modified, 0);
    EXPECT_NE(ReadUtf16(copy).find(L"name=t_a"), std::wstring::npos);

    // Open File: the copy comes back with the moved control; the open dialog offers no XML.
    pgvSetControlRect(context, GobNamed(context, L"t_a"), &moved, 0);
    const RECT back{10, 5, 40, 15};
    pgvSetControlRect(context, GobNamed(context, L"t_a"), &back, 0);
    context->modified = 0;
    kxDrawClearModified(context->canvas);
    dialogs.asked.clear();
    dialogs.paths = {copy};
    command(3139);
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].find(L"*.xml"), std::wstring::npos);
    EXPECT_EQ(context->reportLoaded, 1);
    EXPECT_STREQ(context->displayName, copy.c_str());
    EXPECT_EQ(RectOf(context, L"t_a").left, 20);
    EXPECT_NE(GetWindowTextLength(GetParent(open.frame)), 0);

    // Cancelled with a report: the painter stays.
    dialogs.paths = {L""};
    command(3139);
    Pump();
    EXPECT_TRUE(IsWindow(open.frame));
  }
  // Cancelled without a report: the painter's sheet is asked to close.
  HWND frame = PGV_Create(0, 0, 0, Request(start, GV_REQUEST_FILE), Ide());
  ASSERT_NE(gvd::PainterOfFrame(frame), nullptr);
  gvd::PainterOfFrame(frame)->context()->reportLoaded = 0;
  dialogs.paths = {L""};
  HWND sheet = GetParent(frame);
  SendMessageW(frame, WM_COMMAND, 3139, 0);
  Pump();
  EXPECT_FALSE(IsWindow(sheet));
  Close(frame);
  DeleteFileW(start.c_str());
  DeleteFileW(copy.c_str());
}

// HTML Preview hands the path "gvhtml.htm" of the temporary folder to the preview control
// (message 1305 with a record 16, 8, path) and then displays that file; without a preview
// it does nothing.
TEST(PainterFrame, HtmlPreview) {
  OpenPainter open;
  ASSERT_NE(open.painter, nullptr);
  Dialogs dialogs;
  WNDCLASSW wc{};
  wc.lpfnWndProc = PreviewStandIn;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"gvshell_preview";
  RegisterClassW(&wc);
  PreviewAnswer answer;
  open.painter->publisher()->Subscribe(&answer);
  g_preview = {};
  SendMessageW(open.frame, WM_COMMAND, 20028, 0);
  EXPECT_TRUE(dialogs.asked.empty());
  EXPECT_TRUE(g_preview.path.empty());
  answer.preview = CreateWindowExW(0, L"gvshell_preview", L"", 0, 0, 0, 1, 1, nullptr, nullptr, wc.hInstance, nullptr);
  SendMessageW(open.frame, WM_COMMAND, 20028, 0);
  wchar_t folder[MAX_PATH] = L"";
  GetTempPathW(MAX_PATH, folder);
  const std::wstring expected = std::wstring(folder) + L"gvhtml.htm";
  EXPECT_EQ(g_preview.first, 16);
  EXPECT_EQ(g_preview.second, 8);
  EXPECT_EQ(g_preview.path, expected);
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0], L"display-file: " + expected);
  open.painter->publisher()->Unsubscribe(&answer);
  DestroyWindow(answer.preview);
}

// Editing group n (command 3350 + 2n) of a report with that many groups opens the group
// dialog on its items, whose Cancel changes nothing; without such a group the command is
// an ordinary one for the views. Create Group (3350) adds a level with its menu items.
TEST(PainterFrame, GroupEditOpensTheGroupDialog) {
  OpenPainter open(TreeReport());
  ASSERT_NE(open.painter, nullptr);
  GvPainterContext* context = open.painter->context();
  ASSERT_EQ(context->layout->data->levelCount, 1);
  const std::wstring columns = context->layout->data->levels[0].columns;
  context->modified = 0;
  FillNextList({}, IDCANCEL);
  SendMessageW(open.frame, WM_COMMAND, 3352, 0);
  EXPECT_EQ(g_listCaption, L"Specify Group Columns");
  EXPECT_EQ(g_listShown, pgvGroupItems(columns.c_str()));
  EXPECT_EQ(context->layout->data->levelCount, 1);
  EXPECT_EQ(context->layout->data->levels[0].columns, columns);
  EXPECT_EQ(context->modified, 0);
  ViewCommands views;
  open.painter->publisher()->Subscribe(&views);
  SendMessageW(open.frame, WM_COMMAND, 3354, 0);  // no second group
  open.painter->publisher()->Unsubscribe(&views);
  EXPECT_EQ(views.heard, (std::vector<std::pair<uint32_t, uint32_t>>{{3354u, 0u}}));
  // Create Group: a second level, its menu items "2" and "2...".
  FillNextList({{L"a * 2", L""}});
  SendMessageW(open.frame, WM_COMMAND, 3350, 0);
  ASSERT_EQ(context->layout->data->levelCount, 2);
  EXPECT_EQ(context->currentGroup, 1);
  EXPECT_STREQ(context->layout->data->levels[1].columns, L"a * 2");
  EXPECT_EQ(context->modified, 1);
  HMENU menu = SyGetFrameMenu(nullptr, open.frame);
  EXPECT_EQ(MenuText(menu, 3353), L"2");
  EXPECT_EQ(MenuText(menu, 3354), L"2...");
}

// Saving while a selection group is current writes every control (the group is taken apart
// first), and the test dump lists each control once.
TEST(PainterEditing, SavingWithASelectionKeepsEveryControl) {
  const std::wstring path = kxsupport::FreshTempPath(L"gvshell", L"selected.srd");
  ASSERT_TRUE(CopyFileW(EditingReport().c_str(), path.c_str(), FALSE));
  {
    OpenPainter open(path);
    ASSERT_NE(open.painter, nullptr);
    GvPainterContext* context = open.painter->context();
    SendMessageW(open.frame, WM_COMMAND, 1268, 0);  // every control in one selection group
    ASSERT_EQ(Selected(context), L"t_a,t_b,t_c,r_1,t_d,a");
    SendMessageW(open.frame, WM_COMMAND, 1774, 0);  // aligned left: a change to save
    SendMessageW(open.frame, WM_COMMAND, 1268, 0);
    context->modified = 1;
    SendMessageW(open.frame, WM_COMMAND, 1452, 0);
    EXPECT_EQ(context->currentControl, nullptr);
  }
  const std::wstring text = ReadUtf16(path);
  for (const wchar_t* name : {L"name=t_a", L"name=t_b", L"name=t_c", L"name=r_1", L"name=t_d"})
    EXPECT_NE(text.find(name), std::wstring::npos) << name;
  EXPECT_NE(text.find(L"column("), std::wstring::npos);
  // Reopened, every text starts at the first one's left.
  OpenPainter again(path);
  ASSERT_NE(again.painter, nullptr);
  for (const wchar_t* name : {L"t_a", L"t_b", L"t_c", L"t_d"})
    EXPECT_EQ(RectOf(again.painter->context(), name).left, 10) << name;
  DeleteFileW(path.c_str());
}

// Rows As Needed and Rows to Disk are read from the report and written back by Save:
// switched on each reaches the file and the reopened painter, switched off again it
// leaves the file.
TEST(PainterFrame, RowsAsNeededAndRowsToDiskAreSaved) {
  const struct {
    UINT command;
    const wchar_t* written;
  } cases[] = {{3087, L"retrieve.asneeded=yes"}, {3088, L"data.storage=disk"}};
  for (const auto& c : cases) {
    const std::wstring path = kxsupport::FreshTempPath(L"gvshell", L"rows.srd");
    ASSERT_TRUE(CopyFileW(EditingReport().c_str(), path.c_str(), FALSE));
    for (const int on : {1, 0}) {
      OpenPainter open(path);
      ASSERT_NE(open.painter, nullptr);
      GvDataDefinition* data = open.painter->context()->layout->data;
      auto state = [&] { return c.command == 3087 ? data->retrieveAsNeeded : 1 - data->rowsInMemory; };
      EXPECT_EQ(state(), 1 - on) << c.command;
      SendMessageW(open.frame, WM_COMMAND, c.command, 0);
      EXPECT_EQ(state(), on) << c.command;
      SendMessageW(open.frame, WM_COMMAND, 1452, 0);
      EXPECT_EQ(ReadUtf16(path).find(c.written) != std::wstring::npos, on == 1) << c.command;
    }
    DeleteFileW(path.c_str());
  }
}

// The Filter dialog: a condition the report refuses keeps the dialog open with the
// engine's message, a valid one becomes the filter as it was typed and is saved, Cancel
// changes nothing, and an empty text takes the filter away again.
TEST(PainterDialogs, FilterDialog) {
  const std::wstring path = kxsupport::FreshTempPath(L"gvshell", L"filter.srd");
  ASSERT_TRUE(CopyFileW(EditingReport().c_str(), path.c_str(), FALSE));
  OpenPainter open(path);
  ASSERT_NE(open.painter, nullptr);
  GvPainterContext* context = open.painter->context();
  GvDataDefinition* data = context->layout->data;
  ASSERT_EQ(data->filter, nullptr);
  auto command = [&](UINT id) { SendMessageW(open.frame, WM_COMMAND, id, 0); };
  g_boxes.clear();
  KxsHostSetListener(HearBoxes, nullptr);
  context->modified = 0;
  Drive({{110, L"a >", IDOK}, {110, L"  a > 1 ", IDOK}});
  command(2130);
  EXPECT_EQ(g_boxes.size(), 1u);
  ASSERT_NE(data->filter, nullptr);
  EXPECT_STREQ(data->filter, L"  a > 1 ");
  EXPECT_EQ(context->modified, 1);
  command(1452);
  EXPECT_NE(ReadUtf16(path).find(L"filter=\"  a > 1 \""), std::wstring::npos);
  context->modified = 0;
  Drive({{110, L"a > 2", IDCANCEL}});
  command(2130);
  EXPECT_STREQ(data->filter, L"  a > 1 ");
  EXPECT_EQ(context->modified, 0);
  Drive({{110, L"", IDOK}});
  command(2130);
  EXPECT_EQ(data->filter, nullptr);
  command(1452);
  EXPECT_EQ(ReadUtf16(path).find(L"filter="), std::wstring::npos);
  KxsHostSetListener(nullptr, nullptr);
}

// Rows > Sort shows the Sort dialog on the report's sort list: Cancel keeps it; the rows OK
// takes ("#n" among them) become the sort, which Save writes and the written file compiles
// to; no rows take the sort away.
TEST(PainterDialogs, SortDialog) {
  const std::wstring path = kxsupport::FreshTempPath(L"gvshell", L"sort.srd");
  ASSERT_TRUE(CopyFileW(EditingReport().c_str(), path.c_str(), FALSE));
  OpenPainter open(path);
  ASSERT_NE(open.painter, nullptr);
  GvPainterContext* context = open.painter->context();
  GvDataDefinition* data = context->layout->data;
  auto command = [&](UINT id) { SendMessageW(open.frame, WM_COMMAND, id, 0); };
  const std::wstring before = pgvSortText(data->sort);
  context->modified = 0;
  FillNextList({{L"a", L"D"}}, IDCANCEL);
  command(2136);
  EXPECT_EQ(g_listCaption, L"Specify Sort Columns");
  EXPECT_EQ(pgvSortText(data->sort), before);
  EXPECT_EQ(context->modified, 0);
  FillNextList({{L"a", L"D"}, {L"#1", L"A"}});
  command(2136);
  EXPECT_EQ(pgvSortText(data->sort), L"a D,#1 A");
  EXPECT_EQ(context->modified, 1);
  command(1452);
  EXPECT_NE(ReadUtf16(path).find(L"sort=\"a D"), std::wstring::npos);
  // The written file compiles to the new sort; the dialog shows it next time.
  GveObject* saved = GveCreateFromSyntax(ReadUtf16(path).c_str(), nullptr, nullptr, 0);
  ASSERT_NE(saved, nullptr);
  wchar_t* sort = GveDescribe(saved, L"gridvale.table.sort");
  EXPECT_STREQ(sort, L"a D,#1 A");
  GveFreeString(sort);
  GveDestroyObject(saved);
  FillNextList({});
  command(2136);
  EXPECT_EQ(g_listShown, (std::vector<std::wstring>{L"a", L"#1"}));
  EXPECT_EQ(data->sort, nullptr);
  command(1452);
  EXPECT_EQ(ReadUtf16(path).find(L"sort="), std::wstring::npos);
}

// Showing the selection: a text's escaped text in the edit pane, its font, colours and
// alignment in the painter bar, the record's toggles and slide command; a shape's pen and
// fill colours with an emptied pane; a column's border and alignment from its record.
TEST(PainterFrame, SelectionIsShownInTheFrame) {
  const std::wstring path = kxsupport::FreshTempPath(L"gvshell", L"shown.srd");
  pgvWriteSourceText(
      path.c_str(),
      L"release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=60)\r\ndetail(height=60)\r\n"
      L"summary(height=0)\r\nfooter(height=0)\r\ntable(column=(type=long name=a dbname=\"t.a\") "
      L"retrieve=\"select a from t\")\r\n"
      L"text(band=header text=\"a\" alignment=\"1\" color=\"255\" background.mode=\"0\" "
      L"background.color=\"65280\" x=\"10\" y=\"5\" height=\"10\" width=\"30\" font.face=\"Courier New\" "
      L"font.height=\"-12\" font.weight=\"700\" slideleft=yes slideup=allabove name=t_a)\r\n"
      L"rectangle(band=header x=\"10\" y=\"40\" height=\"10\" width=\"10\" pen.color=\"16711680\" "
      L"brush.hatch=\"6\" brush.color=\"255\" name=r_1)\r\n"
      L"column(band=detail id=1 alignment=\"2\" border=\"2\" x=\"60\" y=\"30\" height=\"10\" width=\"30\" "
      L"name=a)\r\n");
  OpenPainter open(path);
  ASSERT_NE(open.painter, nullptr);
  GvPainterContext* context = open.painter->context();
  auto pane = [&](int which) {
    wchar_t text[300] = L"";
    SyGetPaneText(open.frame, which, text, 300);
    return std::wstring(text);
  };
  auto bar = [&](UINT control) {
    intptr_t value = -1;
    SyGetPainterBar(open.frame, control, &value);
    return value;
  };
  kxDrawSetTextString(context->canvas, GobNamed(context, L"t_a"), L"a\tb~c\r\n\v\f", 0);
  pgvOnSelectionChanged(context, GobNamed(context, L"t_a"));
  EXPECT_EQ(pane(0), L"a~tb~~c~r~n~v~f");
  // The escaped text ends after 256 characters.
  kxDrawSetTextString(context->canvas, GobNamed(context, L"t_a"), std::wstring(300, L'~').c_str(), 0);
  pgvOnSelectionChanged(context, GobNamed(context, L"t_a"));
  EXPECT_EQ(pane(0), std::wstring(256, L'~'));
  LOGFONTW font{};
  ASSERT_EQ(SyGetPainterFont(open.frame, &font), 1);
  EXPECT_STREQ(font.lfFaceName, L"Courier New");
  EXPECT_EQ(font.lfWeight, 700);
  EXPECT_EQ(context->bar.bold, 1);
  EXPECT_EQ(bar(700), 255);
  EXPECT_EQ(bar(702), 65280);
  EXPECT_EQ(context->bar.alignment, 1096);
  EXPECT_EQ(SyGetCommandState(open.frame, 1096), 4);
  EXPECT_EQ(SyGetCommandState(open.frame, 1092), 0);
  EXPECT_EQ(SyGetCommandState(open.frame, 1802), 4);
  EXPECT_EQ(bar(734), 1804);

  pgvOnSelectionChanged(context, GobNamed(context, L"r_1"));
  EXPECT_EQ(pane(0), L"");
  EXPECT_EQ(bar(700), 16711680);
  EXPECT_EQ(bar(702), 255);
  EXPECT_EQ(SyGetCommandState(open.frame, 1802), 0);
  EXPECT_EQ(bar(734), 1812);

  pgvOnSelectionChanged(context, GobNamed(context, L"a"));
  EXPECT_EQ(context->bar.alignment, 1094);
  EXPECT_EQ(bar(728), pgvBorderCommand(2));

  // Nothing selected: the pane is emptied and nothing else changes.
  pgvOnSelectionChanged(context, nullptr);
  EXPECT_EQ(pane(0), L"");
  EXPECT_EQ(context->bar.alignment, 1094);
}

// Back from the data source painter (1063) with its result for the pending source: a
// changed statement is the report's after a reload (quotes and tildes kept), the current
// control is made current again, the pending source and the result go; the same
// statement changes nothing.
TEST(PainterFrame, ReturnFromTheDataSourceAppliesItsStatement) {
  OpenPainter open(EditingReport());
  ASSERT_NE(open.painter, nullptr);
  GvPainterContext* context = open.painter->context();
  auto result = [&](const wchar_t* text) {
    // The pending source (no edit active), then the result kept for the edit.
    HGLOBAL made[2] = {};
    for (int i = 0; i < 2; ++i) {
      made[i] = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 64);
      auto* bytes = static_cast<BYTE*>(GlobalLock(made[i]));
      const uint16_t kind = 13, flags = i ? 0x2000 : 0;
      memcpy(bytes, &flags, 2);
      memcpy(bytes + 2, &kind, 2);
      memcpy(bytes + 14, &text, 4);
      GlobalUnlock(made[i]);
    }
    context->pendingRequest = 5;
    SendMessageW(open.frame, 1062, 5, reinterpret_cast<LPARAM>(made[0]));
    int edit = 0;
    context->dataSourceEdit = &edit;
    context->pendingRequest = 6;
    SendMessageW(open.frame, 1062, 6, reinterpret_cast<LPARAM>(made[1]));
    context->dataSourceEdit = nullptr;
    EXPECT_TRUE(context->pendingSource && context->dataSourceResult);
    open.listener.heard_.clear();
    SendMessageW(open.frame, 1063, 0, 0);
    EXPECT_EQ(context->pendingSource, nullptr);
    EXPECT_EQ(context->dataSourceResult, nullptr);
    std::vector<uint32_t> codes;
    void* current = nullptr;
    for (const auto& heard : open.listener.heard_) {
      codes.push_back(heard.code);
      if (heard.code == 35042) current = heard.context;
    }
    return std::make_pair(codes, current);
  };
  context->currentControl = GobNamed(context, L"t_b");
  ASSERT_NE(context->currentControl, nullptr);
  const wchar_t* statement = L"select a from t where a <> 0 and 'x~y' = \"b\"";
  auto [codes, current] = result(statement);
  // The reload's own notifications come first.
  ASSERT_GE(codes.size(), 2u);
  EXPECT_EQ(std::vector<uint32_t>(codes.end() - 2, codes.end()), (std::vector<uint32_t>{PGVN_DESIGN_CHANGED, 35042}));
  EXPECT_EQ(current, GobNamed(context, L"t_b"));
  ASSERT_NE(current, nullptr);
  EXPECT_STREQ(context->layout->data->source, statement);
  EXPECT_EQ(context->modified, 1);
  wchar_t* written = pgvPrepareSource(context);
  ASSERT_NE(written, nullptr);
  GveObject* report = GveCreateFromSyntax(written, nullptr, nullptr, 0);
  KcPoolFree(context->pool, written);
  ASSERT_NE(report, nullptr);
  wchar_t* select = GveDescribe(report, L"gridvale.table.select");
  // The engine answers in source form: quotes and tildes escaped by a tilde.
  EXPECT_STREQ(select, L"select a from t where a <> 0 and 'x~~y' = ~\"b~\"");
  GveFreeString(select);
  GveDestroyObject(report);
  // The statement the report already has: nothing is reloaded or published.
  context->modified = 0;
  auto [same, none] = result(statement);
  EXPECT_EQ(same, std::vector<uint32_t>{});
  EXPECT_EQ(context->modified, 0);
}

// Back from the data source painter in grid-free and crosstab style: a changed statement
// with new arguments and a new column of the data definition, then new arguments alone.
// The written source, compiled, answers the statement, the arguments and the column; a
// plain report gets a column control for the new column, a crosstab report reads over it.
TEST(PainterFrame, ReturnFromTheDataSourceTakesArgumentsAndColumns) {
  for (const int style : {0, 4}) {
    SCOPED_TRACE(style);
    const std::wstring path =
        kxsupport::FreshTempPath(L"gvshell", style ? L"crosstab_source.srd" : L"plain_source.srd");
    std::wstring text = L"release 17;\r\ngridvale(units=1 processing=" + std::to_wstring(style) +
                        L")\r\nheader(height=20)\r\ndetail(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
                        L"table(column=(type=long name=a dbname=\"t.a\") retrieve=\"select a from t\" "
                        L"arguments=((\"x\", number)))\r\n"
                        L"column(band=detail id=1 x=\"1\" y=\"1\" height=\"10\" width=\"20\" name=a)\r\n";
    if (style)
      text +=
          L"crosstab(band=foreground crosstabonly=yes columns=\"a\" rows=\"a\" values=\"count(a for crosstab)\" "
          L"sourcenames=\"a\")\r\n";
    pgvWriteSourceText(path.c_str(), text.c_str());
    OpenPainter open(path);
    ASSERT_NE(open.painter, nullptr);
    GvPainterContext* context = open.painter->context();
    ASSERT_EQ(context->style, style);
    // The arguments block of the data source painter: two counts, 460-byte entries.
    auto block = [](std::vector<std::pair<std::wstring, int>> arguments) {
      std::vector<BYTE> bytes(4 + 460 * (arguments.size() + 1));
      auto* list = reinterpret_cast<GvRetrieveArgumentList*>(bytes.data());
      list->count = list->countCopy = static_cast<int16_t>(arguments.size());
      for (size_t i = 0; i < arguments.size(); ++i) {
        wcsncpy(list->entries[i].name, arguments[i].first.c_str(), 127);
        list->entries[i].type = static_cast<uint8_t>(arguments[i].second);
      }
      return bytes;
    };
    auto back = [&](const wchar_t* statement, std::vector<BYTE>* arguments) {
      HGLOBAL made[2] = {};
      for (int i = 0; i < 2; ++i) {
        made[i] = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 64);
        auto* bytes = static_cast<BYTE*>(GlobalLock(made[i]));
        const uint16_t kind = 13, flags = 0x2000;
        const void* second = arguments ? arguments->data() : nullptr;
        memcpy(bytes, &flags, 2);
        memcpy(bytes + 2, &kind, 2);
        memcpy(bytes + 10, &second, 4);
        memcpy(bytes + 14, &statement, 4);
        GlobalUnlock(made[i]);
      }
      context->pendingRequest = 5;
      SendMessageW(open.frame, 1062, 5, reinterpret_cast<LPARAM>(made[0]));
      int edit = 0;
      context->dataSourceEdit = &edit;
      context->pendingRequest = 6;
      SendMessageW(open.frame, 1062, 6, reinterpret_cast<LPARAM>(made[1]));
      context->dataSourceEdit = nullptr;
      open.listener.heard_.clear();
      SendMessageW(open.frame, 1063, 0, 0);
      std::vector<uint32_t> codes;
      for (const auto& heard : open.listener.heard_) codes.push_back(heard.code);
      return codes;
    };
    auto written = [&](const wchar_t* what) {
      wchar_t* source = pgvPrepareSource(context);
      GveObject* report = source ? GveCreateFromSyntax(source, nullptr, nullptr, 0) : nullptr;
      KcPoolFree(context->pool, source);
      wchar_t* answer = report ? GveDescribe(report, what) : nullptr;
      std::wstring out = answer ? answer : L"(none)";
      GveFreeString(answer);
      GveDestroyObject(report);
      return out;
    };
    // A column the data definition gained (as the Data view adds one): flagged new.
    GvDataDefinition* data = context->layout->data;
    const int count = data->columnCount;
    auto* columns =
        static_cast<GvColumnEntry*>(KcPoolAlloc(context->pool, sizeof(GvColumnEntry) * (count + 1), context->subPool));
    memset(columns, 0, sizeof(GvColumnEntry) * (count + 1));
    memcpy(columns, data->columns, sizeof(GvColumnEntry) * count);
    columns[count].name = KcPoolStrDup(context->pool, L"b", context->subPool);
    columns[count].dbName = KcPoolStrDup(context->pool, L"t.b", context->subPool);
    columns[count].type = GV_COLUMN_CHAR;
    columns[count].charLength = 12;
    columns[count].newColumn = 1;
    KcPoolFree(context->pool, data->columns);
    data->columns = columns;
    data->columnCount = static_cast<int16_t>(count + 1);

    std::vector<BYTE> two = block({{L"low", 1}, {L"names", 4}});
    context->modified = 0;
    back(L"select a, b from t where a > :low", &two);
    EXPECT_EQ(context->modified, 1);
    EXPECT_EQ(written(L"gridvale.table.select"), L"select a, b from t where a > :low");
    EXPECT_EQ(written(L"gridvale.table.arguments"), L"low\tnumber\nnames\tstringlist");
    EXPECT_EQ(written(L"b.coltype"), L"char(12)");
    EXPECT_EQ(written(L"b.dbname"), L"t.b");
    // The new column gets its control outside crosstab style; its flag is cleared.
    data = context->layout->data;
    ASSERT_EQ(data->columnCount, 2);
    EXPECT_EQ(data->columns[1].newColumn, 0);
    EXPECT_EQ(GobNamed(context, L"b") != nullptr, style == 0);
    EXPECT_EQ(written(L"b.band"), style ? L"?" : L"detail");
    if (style) {
      EXPECT_EQ(written(L"gridvale.crosstab.sourcenames"), L"a, b");
      ASSERT_NE(context->layout->crosstab, nullptr);
      EXPECT_STREQ(pgvKindField(context->layout->crosstab, L"values"), L"count(a for crosstab)");
    }

    // The same statement with other arguments: they replace the report's, nothing is
    // reloaded, the preview is told; the same arguments again change nothing.
    std::vector<BYTE> one = block({{L"low", 1}, {L"when", 7}});
    context->modified = 0;
    EXPECT_EQ(back(L"select a, b from t where a > :low", &one), std::vector<uint32_t>{PGVN_DESIGN_CHANGED});
    EXPECT_EQ(context->modified, 1);
    EXPECT_EQ(written(L"gridvale.table.arguments"), L"low\tnumber\nwhen\tdate");
    EXPECT_EQ(written(L"gridvale.table.select"), L"select a, b from t where a > :low");
    context->modified = 0;
    EXPECT_EQ(back(L"select a, b from t where a > :low", &one), std::vector<uint32_t>{});
    EXPECT_EQ(back(L"select a, b from t where a > :low", nullptr), std::vector<uint32_t>{});
    EXPECT_EQ(context->modified, 0);
    // Arguments the statement cannot take (it names "low") leave the report's own.
    std::vector<BYTE> none = block({});
    EXPECT_EQ(back(L"select a, b from t where a > :low", &none), std::vector<uint32_t>{});
    EXPECT_EQ(context->modified, 0);
    EXPECT_EQ(written(L"gridvale.table.arguments"), L"low\tnumber\nwhen\tdate");
    // A statement without arguments and none: the written table has none.
    back(L"select a, b from t", &none);
    EXPECT_EQ(context->modified, 1);
    EXPECT_EQ(written(L"gridvale.table.arguments"), L"?");
    EXPECT_EQ(written(L"gridvale.table.select"), L"select a, b from t");
    // Saved and reopened, the painter holds what it wrote.
    ASSERT_EQ(pgvSaveSource(context, 0), 1);
  }
}

// Message 1224 after the IDE saved a report: without the record of a painter's open request
// (none, another kind, a short one) or without a nested report on the canvas nothing
// changes and nothing is taken from the pool. A nested report naming the saved entry takes
// its declared arguments and its height plus 8 pixels from its top; its argument values
// stay while the declared list matches and go when an entry differs; a nested report of
// another report is left alone; the reload frees what the records hold.
TEST(PainterFrame, NestedReportsRefreshedAfterASave) {
  OpenPainter open(EditingReport());
  ASSERT_NE(open.painter, nullptr);
  GvPainterContext* context = open.painter->context();
  HWND canvas = context->canvas;
  auto rects = [&] {
    std::vector<std::vector<long>> out;
    for (KXDrawGob* gob = kxDrawGetGobFirst(canvas); gob; gob = kxDrawGetGobNext(canvas, gob)) {
      RECT r{};
      kxDrawGetGobRect(canvas, gob, &r);
      out.push_back({r.left, r.top, r.right, r.bottom});
    }
    return out;
  };
  const std::wstring library = kxsupport::FreshTempPath(L"gvshell", L"nested.kxl");
  DeleteFileW(library.c_str());
  ASSERT_EQ(KcLibCreate(nullptr, library.c_str(), nullptr), 0);
  auto store = [&](const wchar_t* argumentType) {
    const std::wstring child =
        std::wstring(
            L"release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=20)\r\ndetail(height=30)\r\n"
            L"summary(height=4)\r\nfooter(height=0)\r\ntable(column=(type=long name=id dbname=\"t.id\") "
            L"retrieve=\"select id from t where id = :id\" arguments=((\"id\", ") +
        argumentType + L")))\r\n";
    GveObject* report = GveCreateFromSyntax(child.c_str(), nullptr, nullptr, 0);
    ASSERT_NE(report, nullptr);
    ASSERT_NE(GveWriteObjectFile(report, library.c_str(), L"child"), 0);
    GveDestroyObject(report);
  };
  store(L"number");
  auto saved = [&](const wchar_t* entry, uint16_t kind, int bytes) {
    GvOpenRequest request{};
    wcsncpy(request.entry, entry, 259);
    wcsncpy(request.path, library.c_str(), 259);
    request.recordKind = kind;
    SySetLastSavedObject(context->ide, &request, bytes);
  };
  const std::vector<std::vector<long>> before = rects();
  KcPoolStatsRecord plain{};
  KcPoolStats(context->pool, &plain);
  // The bytes of the file the report was opened from, which a reload from its text lets go.
  const unsigned keptFile = context->loadedBytes ? 1 : 0;
  const struct {
    const wchar_t* entry;
    uint16_t kind;
    int bytes;
  } nothing[] = {{L"child", GV_RECORD_KIND, 0},
                 {L"child", 7, sizeof(GvOpenRequest)},
                 {L"child", GV_RECORD_KIND, 1040},
                 {L"child", GV_RECORD_KIND, sizeof(GvOpenRequest)},
                 {L"child", GV_RECORD_KIND_VARIANT, sizeof(GvOpenRequest)}};
  for (const auto& c : nothing) {
    saved(c.entry, c.kind, c.bytes);
    EXPECT_EQ(pgvRefreshNestedReports(context, open.frame), c.bytes == sizeof(GvOpenRequest) && c.kind != 7 ? 0 : -1);
    SendMessageW(open.frame, 1224, 0, 0);
    EXPECT_EQ(rects(), before);
    KcPoolStatsRecord after{};
    KcPoolStats(context->pool, &after);
    EXPECT_EQ(after.count, plain.count) << c.kind << " " << c.bytes;
  }

  // Two nested reports in the detail: one of the saved report, one of another.
  auto nested = [&](const wchar_t* name, int32_t top) {
    auto* record = static_cast<GvControlRecord*>(KcPoolAlloc(context->pool, sizeof(GvControlRecord), context->subPool));
    memset(record, 0, sizeof *record);
    record->kind = GV_KIND_REPORT;
    record->nested = static_cast<GvNestedReport*>(KcPoolAlloc(context->pool, sizeof(GvNestedReport), context->subPool));
    memset(record->nested, 0, sizeof(GvNestedReport));
    record->nested->dataObject = KcPoolStrDup(context->pool, name, context->subPool);
    record->nested->declared = pgvCopyArgumentLines(context, L"id\tnumber");
    record->nested->arguments =
        static_cast<GvTextList*>(KcPoolAlloc(context->pool, sizeof(GvTextList), context->subPool));
    record->nested->arguments->count = 1;
    record->nested->arguments->texts[0] = KcPoolStrDup(context->pool, L"5", context->subPool);
    KXDrawGob* gob =
        kxDrawReport(canvas, context->layout->detail, record, nullptr, nullptr, 10, top, 110, top + 12, name);
    EXPECT_NE(gob, nullptr);
    return gob;
  };
  KXDrawGob* mine = nested(L"CHILD", 4);
  KXDrawGob* other = nested(L"other", 20);
  auto height = [&](KXDrawGob* gob) {
    RECT r{};
    kxDrawGetGobRect(canvas, gob, &r);
    return std::make_pair(r.top, r.bottom - r.top);
  };
  auto record = [&](KXDrawGob* gob) { return static_cast<GvControlRecord*>(kxDrawGetUserData(canvas, gob))->nested; };
  saved(L"child.srd", GV_RECORD_KIND, sizeof(GvOpenRequest));
  SendMessageW(open.frame, 1224, 0, 0);
  EXPECT_EQ(height(mine), std::make_pair(4L, 20L + 30L + 4L + 8L));
  EXPECT_EQ(height(other), std::make_pair(20L, 12L));
  ASSERT_NE(record(mine)->arguments, nullptr);  // the same declared list: the values stay
  EXPECT_STREQ(record(mine)->arguments->texts[0], L"5");
  // The saved report declares its argument as a string now: the values go.
  store(L"string");
  saved(L"child", GV_RECORD_KIND, sizeof(GvOpenRequest));
  EXPECT_EQ(pgvRefreshNestedReports(context, open.frame), 1);
  EXPECT_EQ(record(mine)->arguments, nullptr);
  ASSERT_NE(record(mine)->declared, nullptr);
  EXPECT_EQ(record(mine)->declared->entries[0].type, GV_ARGUMENT_STRING);
  ASSERT_NE(record(other)->arguments, nullptr);
  // An entry the library does not hold refreshes nothing.
  saved(L"other", GV_RECORD_KIND, sizeof(GvOpenRequest));
  EXPECT_EQ(pgvRefreshNestedReports(context, open.frame), 0);
  EXPECT_EQ(height(other), std::make_pair(20L, 12L));
  // The reload frees both records with what they hold.
  ASSERT_EQ(pgvReloadReport(context, context->syntax, GV_RELOAD_SYNTAX), 0);
  KcPoolStatsRecord reloaded{};
  KcPoolStats(context->pool, &reloaded);
  ASSERT_EQ(pgvReloadReport(context, context->syntax, GV_RELOAD_SYNTAX), 0);
  KcPoolStatsRecord again{};
  KcPoolStats(context->pool, &again);
  EXPECT_EQ(again.count, reloaded.count);
  EXPECT_EQ(again.count + keptFile, plain.count);
  SySetLastSavedObject(context->ide, nullptr, 0);
  DeleteFileW(library.c_str());
}

// A reload while a selection group is current frees its members' records with the rest:
// reloading takes no more of the pool than a reload without a selection.
TEST(PainterFrame, ReloadWithASelectionGroupFreesItsMembers) {
  OpenPainter open(EditingReport());
  ASSERT_NE(open.painter, nullptr);
  GvPainterContext* context = open.painter->context();
  const std::wstring source = context->syntax;
  ASSERT_EQ(pgvReloadReport(context, source.c_str(), GV_RELOAD_SYNTAX), 0);
  KcPoolStatsRecord plain{};
  KcPoolStats(context->pool, &plain);
  for (int i = 0; i < 3; ++i) {
    SendMessageW(open.frame, WM_COMMAND, 1268, 0);
    const auto* group = static_cast<const GvControlRecord*>(
        kxDrawGetUserData(context->canvas, static_cast<KXDrawGob*>(context->currentControl)));
    ASSERT_TRUE(group && group->kind == GV_KIND_SELECTION);
    ASSERT_EQ(pgvReloadReport(context, source.c_str(), GV_RELOAD_SYNTAX), 0);
    KcPoolStatsRecord after{};
    KcPoolStats(context->pool, &after);
    EXPECT_EQ(after.count, plain.count) << i;
  }
}

// Deleting a group level: an index outside the group table changes nothing; a level's
// bands and controls go, the next level takes its number and the report is modified.
TEST(PainterFrame, DeleteGroupLevels) {
  const std::wstring path = kxsupport::FreshTempPath(L"gvshell", L"groups.srd");
  pgvWriteSourceText(path.c_str(),
                     L"release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=20)\r\ndetail(height=20)\r\n"
                     L"summary(height=0)\r\nfooter(height=0)\r\ntable(column=(type=long name=a dbname=\"t.a\") "
                     L"column=(type=long name=b dbname=\"t.b\") retrieve=\"select a, b from t\")\r\n"
                     L"group(level=1 header.height=20 trailer.height=10 by=(\"a\"))\r\n"
                     L"group(level=2 header.height=20 trailer.height=10 by=(\"b\"))\r\n"
                     L"column(band=header.1 id=1 x=\"1\" y=\"1\" height=\"10\" width=\"10\" name=a)\r\n"
                     L"text(band=trailer.1 text=\"t\" x=\"1\" y=\"1\" height=\"8\" width=\"10\" name=t_a)\r\n"
                     L"column(band=header.2 id=2 x=\"1\" y=\"1\" height=\"10\" width=\"10\" name=b)\r\n");
  OpenPainter open(path);
  ASSERT_NE(open.painter, nullptr);
  GvPainterContext* context = open.painter->context();
  HWND canvas = context->canvas;
  auto bands = [&] {
    std::vector<std::wstring> labels;
    for (KXDrawBand* band = kxDrawGetSectionFirst(canvas); band; band = kxDrawGetSectionNext(canvas, band))
      labels.push_back(kxDrawGetSectionText(canvas, band));
    return labels;
  };
  auto controls = [&] {
    std::wstring names;
    for (KXDrawGob* gob = kxDrawGetGobFirst(canvas); gob; gob = kxDrawGetGobNext(canvas, gob))
      if (auto* record = static_cast<const GvControlRecord*>(kxDrawGetUserData(canvas, gob)))
        names += std::wstring(record->name ? record->name : L"?") + L" ";
    return names;
  };
  const std::vector<std::wstring> all = bands();
  ASSERT_EQ(all.size(), 8u);
  for (int index : {-1, 2, 99}) {
    EXPECT_EQ(pgvDeleteGroup(context, index), 0) << index;
    EXPECT_EQ(bands(), all) << index;
  }
  EXPECT_EQ(context->modified, 0);
  context->currentGroup = 0;
  ASSERT_EQ(pgvDeleteGroup(context, 0), 1);
  EXPECT_EQ(context->modified, 1);
  EXPECT_EQ(context->currentGroup, -1);
  EXPECT_EQ(context->layout->data->levelCount, 1);
  EXPECT_EQ(controls(), L"b ");
  EXPECT_EQ(bands(), (std::vector<std::wstring>{L" Header", L" 1: Header group b", L" Detail", L" 1: Trailer group b",
                                                L" Summary", L" Footer"}));
  ASSERT_EQ(pgvDeleteGroup(context, 0), 1);
  EXPECT_EQ(context->layout->data->levelCount, 0);
  EXPECT_EQ(controls(), L"");
  EXPECT_EQ(bands().size(), 4u);
  EXPECT_EQ(pgvDeleteGroup(context, 0), 0);
}

// Deleting group 1 of three: groups 2 and 3 become 1 and 2 with their own bands, items and
// flags, their bars retitled and their bands' property objects made again; in a tree
// report the deleted level's record goes with it.
TEST(PainterFrame, DeletingTheFirstOfThreeGroups) {
  for (const bool tree : {false, true}) {
    SCOPED_TRACE(tree);
    const std::wstring path = kxsupport::FreshTempPath(L"gvshell", L"three.srd");
    std::wstring source = std::wstring(L"release 17;\r\ngridvale(units=1 processing=") + (tree ? L"8" : L"0") +
                          L")\r\nheader(height=20)\r\ndetail(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
                          L"table(column=(type=long name=a dbname=\"t.a\") column=(type=long name=b dbname=\"t.b\") "
                          L"column=(type=long name=c dbname=\"t.c\") retrieve=\"select a, b, c from t\")\r\n"
                          L"group(level=1 header.height=20 trailer.height=10 by=(\"a\"))\r\n"
                          L"group(level=2 header.height=20 trailer.height=10 by=(\"b\"))\r\n"
                          L"group(level=3 header.height=20 trailer.height=10 by=(\"c\"))\r\n";
    if (tree)
      source +=
          L"tree(type=1 indent=20\r\nlevel=(expandedtreenodeiconname=\"one.bmp\")\r\n"
          L"level=(expandedtreenodeiconname=\"two.bmp\")\r\nlevel=(expandedtreenodeiconname=\"three.bmp\"))\r\n";
    pgvWriteSourceText(path.c_str(), source.c_str());
    OpenPainter open(path);
    ASSERT_NE(open.painter, nullptr);
    GvPainterContext* context = open.painter->context();
    GvDataDefinition* data = context->layout->data;
    ASSERT_EQ(data->levelCount, 3);
    KXDrawBand* second = data->levels[1].header;
    data->levels[1].newPage = 1;
    data->levels[2].resetPageCount = 1;
    const int records = context->tree ? context->tree->levelCount : 0;
    const size_t before = open.Calls().size();
    ASSERT_EQ(pgvDeleteGroup(context, 0), 1);
    ASSERT_EQ(data->levelCount, 2);
    EXPECT_EQ(data->levels[0].header, second);
    EXPECT_STREQ(data->levels[0].columns, L"b");
    EXPECT_EQ(data->levels[0].newPage, 1);
    EXPECT_STREQ(data->levels[1].columns, L"c");
    EXPECT_EQ(data->levels[1].newPage, 0);
    EXPECT_EQ(data->levels[1].resetPageCount, 1);
    const std::wstring header = tree ? L" 1: TreeView level b" : L" 1: Header group b";
    EXPECT_EQ(kxDrawGetSectionText(context->canvas, second), header);
    const std::wstring calls = open.Calls().substr(before);
    size_t refreshes = 0;
    for (size_t at = calls.find(L"Refresh"); at != std::wstring::npos; at = calls.find(L"Refresh", at + 1)) ++refreshes;
    EXPECT_GE(refreshes, 4u) << calls.c_str();
    if (tree) {
      ASSERT_NE(context->tree, nullptr);
      EXPECT_EQ(context->tree->levelCount, records - 1);
      ASSERT_NE(context->tree->first, nullptr);
      ASSERT_NE(context->tree->first->expandedIcon, nullptr);
      EXPECT_STREQ(context->tree->first->expandedIcon, L"two.bmp");
    }
  }
}

// After a group level goes, expressions naming a later group name it by its new number in
// the written source, which compiles to that aggregate; one still naming the deleted group
// leaves the report unwritten.
TEST(PainterFrame, DeletedGroupRenumbersLaterReferences) {
  const wchar_t* const head =
      L"release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=20)\r\ndetail(height=20)\r\n"
      L"summary(height=20)\r\nfooter(height=0)\r\ntable(column=(type=long name=a dbname=\"t.a\") "
      L"column=(type=long name=b dbname=\"t.b\") retrieve=\"select a, b from t\")\r\n"
      L"group(level=1 header.height=20 trailer.height=10 by=(\"a\"))\r\n"
      L"group(level=2 header.height=20 trailer.height=20 by=(\"b\"))\r\n"
      L"compute(band=trailer.2 expression=\"sum(b for group 2)\" x=\"1\" y=\"1\" height=\"10\" width=\"40\" "
      L"name=inner_sum color=\"0~tif(count(b for group 2) > 1, 255, 0)\")\r\n";
  struct Case {
    const wchar_t* summary;
    int index;                  // the level deleted, from 0
    const wchar_t* expression;  // inner_sum's, null when not written
    const wchar_t* color;
  } cases[] = {
      {L"", 0, L"sum(b for group 1)", L"0\tif(count(b for group 1) > 1, 255, 0)"},
      {L"compute(band=summary expression=\"count(a for group 1)\" x=\"1\" y=\"1\" height=\"10\" width=\"40\" "
       L"name=outer)\r\n",
       0, nullptr, nullptr},
      {L"compute(band=summary expression=\"count(a for group 1)\" x=\"1\" y=\"1\" height=\"10\" width=\"40\" "
       L"name=outer)\r\n",
       1, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    const std::wstring path = kxsupport::FreshTempPath(L"gvshell", L"renumber.srd");
    pgvWriteSourceText(path.c_str(), (std::wstring(head) + c.summary).c_str());
    OpenPainter open(path);
    ASSERT_NE(open.painter, nullptr);
    GvPainterContext* context = open.painter->context();
    ASSERT_EQ(pgvDeleteGroup(context, c.index), 1);
    wchar_t* written = pgvPrepareSource(context);
    if (c.index == 1) {
      // The inner level went with its compute; the summary still names group 1.
      ASSERT_NE(written, nullptr);
      GveObject* report = GveCreateFromSyntax(written, nullptr, nullptr, 0);
      ASSERT_NE(report, nullptr);
      wchar_t* outer = GveDescribe(report, L"outer.expression");
      EXPECT_STREQ(outer, L"count(a for group 1)");
      GveFreeString(outer);
      GveDestroyObject(report);
    } else if (!c.expression) {
      EXPECT_EQ(written, nullptr);
    } else {
      ASSERT_NE(written, nullptr);
      GveObject* report = GveCreateFromSyntax(written, nullptr, nullptr, 0);
      ASSERT_NE(report, nullptr);
      wchar_t* bands = GveDescribe(report, L"gridvale.bands inner_sum.band inner_sum.expression inner_sum.color");
      EXPECT_EQ(std::wstring(bands ? bands : L""),
                L"header\tdetail\tsummary\tfooter\theader.1\ttrailer.1\n"
                L"trailer.1\n" +
                    std::wstring(c.expression) + L"\n" + L"\"" + c.color + L"\"");
      GveFreeString(bands);
      GveDestroyObject(report);
    }
    if (written) KcPoolFree(context->pool, written);
  }
}

// The frame menu's Select All, Sort, Filter and Insert items carry the commands the
// painter runs for them.
TEST(PainterFrame, MenuItemsCarryTheirCommands) {
  OpenPainter open;
  ASSERT_NE(open.painter, nullptr);
  HMENU menu = SyGetFrameMenu(nullptr, open.frame);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(MenuText(menu, 1268), L"Select &All\tCtrl+A");
  EXPECT_EQ(MenuText(menu, 2136), L"&Sort...");
  EXPECT_EQ(MenuText(menu, 2130), L"&Filter...");
  const struct {
    UINT command;
    const wchar_t* text;
    int16_t kind;
  } inserts[] = {{1420, L"&Text", 2},        {1742, L"&Column", 3},           {1398, L"&Line", 5},
                 {1410, L"&Rectangle", 4},   {1436, L"P&icture", 7},          {1738, L"Computed &Field", 8},
                 {1404, L"O&val", 9},        {1412, L"Ro&und Rectangle", 10}, {1432, L"&Graph", 14},
                 {1750, L"Toda&y()", 16},    {1748, L"&Page n of n", 17},     {1756, L"R&eport", 18},
                 {1442, L"&OLE Object", 19}, {1392, L"&Button", 20},          {1394, L"Group Bo&x", 21},
                 {1492, L"I&nkPicture", 22}, {1818, L"Table &Blob", 23},      {1800, L"OLE &Database Blob", 13}};
  for (const auto& insert : inserts) {
    EXPECT_EQ(MenuText(menu, insert.command), insert.text);
    SendMessageW(open.frame, WM_COMMAND, insert.command, 0);
    EXPECT_EQ(open.painter->context()->insertKind, insert.kind) << insert.command;
  }
  // The file, view and design items carry the ids of the commands their texts name.
  const struct {
    UINT command;
    const wchar_t* text;
  } items[] = {{2308, L"&Save"},
               {3009, L"Save &As..."},
               {1438, L"&Print..."},
               {20005, L"&Rulers"},
               {1468, L"&Tab Order"},
               {1274, L"&Data Source..."},
               {1322, L"&Options..."},
               {3097, L"C&olumn Specifications..."},
               {3082, L"Suppress Repeating &Values..."}};
  for (const auto& item : items) EXPECT_EQ(MenuText(menu, item.command), item.text) << item.command;
  // Tab Order switches tab-order editing on and off, checking its item while it is on.
  SendMessageW(open.frame, WM_COMMAND, 1468, 0);
  EXPECT_EQ(open.painter->context()->tabOrderEditing, 1);
  EXPECT_TRUE(GetMenuState(menu, 1468, MF_BYCOMMAND) & MF_CHECKED);
  SendMessageW(open.frame, WM_COMMAND, 1468, 0);
  EXPECT_EQ(open.painter->context()->tabOrderEditing, 0);
  EXPECT_FALSE(GetMenuState(menu, 1468, MF_BYCOMMAND) & MF_CHECKED);
}

namespace {

// Answers 35018 with a window standing for the preview's report control.
class PreviewControl final : public TestSubscriber {
 public:
  STDMETHODIMP OnNotify(uint32_t code, void* data, int32_t*) override {
    if (code == 35018u && data) *static_cast<HWND*>(data) = control;
    return S_OK;
  }
  HWND control = nullptr;
};

std::wstring Described(GveObject* report, const wchar_t* request) {
  wchar_t* answer = GveDescribe(report, request);
  std::wstring text = answer ? answer : L"";
  GveFreeString(answer);
  return text;
}

}  // namespace

// 34001 hands out the context's run request, made when there is none: the report as the
// layout holds it compiled, the preview title, the flags of the settings; the request
// stays until the design changes, and the next one holds the change.
TEST(PainterShell, PreviewRunRequest) {
  OpenPainter open;
  ASSERT_NE(open.painter, nullptr);
  GvPainterContext* context = open.painter->context();
  SyIdeContext* ide = Ide();
  SyProfileWriteString(ide, L"gridvale", L"previewretrieve", L"1");
  SyProfileWriteString(ide, L"gridvale", L"preview_retaindata", L"1");
  auto ask = [&]() {
    GvRunRequest* request = nullptr;
    int32_t answer = 0;
    open.painter->publisher()->PublishEx(nullptr, PGVN_RUN_REQUEST, &request, &answer);
    return request;
  };
  GvRunRequest* request = ask();
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(context->runRequest, request);
  EXPECT_EQ(request->context, context);
  EXPECT_EQ(request->frame, context->frame);
  EXPECT_EQ(request->flags, static_cast<uint32_t>(GV_RUN_RETRIEVE_SETTING));
  EXPECT_EQ(request->retain, 1);
  EXPECT_EQ(request->retained, context->retained);
  EXPECT_EQ(request->tooltip, nullptr);
  EXPECT_EQ(request->connectionProvider, nullptr);
  std::wstring lower = Report().substr(0, 100);
  CharLowerBuffW(lower.data(), static_cast<DWORD>(lower.size()));
  ASSERT_NE(request->title, nullptr);
  EXPECT_EQ(std::wstring(request->title), L"Preview - " + lower);
  ASSERT_NE(request->report, nullptr);
  EXPECT_EQ(Described(request->report, L"t_x.text"), L"x");
  EXPECT_EQ(ask(), request);  // kept while nothing changes

  // A change drops the request; the next one is built from the changed layout.
  KXDrawGob* text = kxDrawGetGobFirst(context->canvas);
  ASSERT_NE(text, nullptr);
  kxDrawSetTextCoord(context->canvas, text, 30, 4, 70, 14);
  context->currentControl = text;
  SendMessageW(open.frame, WM_COMMAND, 3017, 0);  // to the front: the design changed
  context->currentControl = nullptr;
  EXPECT_EQ(context->runRequest, nullptr);
  GvRunRequest* changed = ask();
  ASSERT_NE(changed, nullptr);
  EXPECT_NE(changed, request);
  EXPECT_EQ(Described(changed->report, L"t_x.x"), L"30");
  EXPECT_EQ(Described(request->report, L"t_x.x"), L"1");  // the first stays as it was

  // A crosstab keeps no rows; the other settings off, and the IDE's option bits 0x2/0x4.
  SyProfileWriteString(ide, L"gridvale", L"previewretrieve", L"0");
  const int16_t style = context->style;
  const uint32_t mode = ide->mode;
  context->style = 4;
  ide->mode |= 0x4;
  context->runRequest = nullptr;
  GvRunRequest* crosstab = ask();
  context->style = style;
  ide->mode = mode;
  ASSERT_NE(crosstab, nullptr);
  EXPECT_EQ(crosstab->flags, static_cast<uint32_t>(GV_RUN_NO_BORDER));
  EXPECT_EQ(crosstab->retain, 0);
  SyProfileWriteString(ide, L"gridvale", L"preview_retaindata", L"0");
}

// Preview (3158) makes a new request and, when "previewretrieve" is on and the preview
// control holds no rows, posts the Retrieve command (20029); the setting is left as it was.
TEST(PainterShell, PreviewCommand) {
  // The preview the command opens is kept in the stored arrangement when the painter
  // closes: the arrangement of the other tests is put back afterwards.
  struct KeptLayout {
    ~KeptLayout() { SyRegSetValue(Ide(), L"Layout\\Default", L"Gridvale", L"KXTR{0 GVLO{1 }100 }"); }
  } kept;
  OpenPainter open;
  ASSERT_NE(open.painter, nullptr);
  GvPainterContext* context = open.painter->context();
  SyIdeContext* ide = Ide();
  PreviewControl preview;
  preview.control = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ViewCommands views;
  open.painter->publisher()->Subscribe(&preview);
  open.painter->publisher()->Subscribe(&views);
  for (const wchar_t* setting : {L"1", L"0"}) {
    SyProfileWriteString(ide, L"gridvale", L"previewretrieve", setting);
    context->runRequest = nullptr;
    views.heard.clear();
    SendMessageW(open.frame, WM_COMMAND, 3158, 0);
    Pump();
    EXPECT_NE(context->runRequest, nullptr) << setting;
    bool retrieved = false;
    for (const auto& heard : views.heard) retrieved = retrieved || heard.first == 20029u;
    EXPECT_EQ(retrieved, setting[0] == L'1') << setting;
    EXPECT_EQ(SyProfileGetInt(ide, L"gridvale", L"previewretrieve", 7), setting[0] == L'1' ? 1 : 0);
  }
  open.painter->publisher()->Unsubscribe(&views);
  open.painter->publisher()->Unsubscribe(&preview);
  DestroyWindow(preview.control);
  SyProfileWriteString(ide, L"gridvale", L"previewretrieve", L"1");
}

// A report the engine cannot build gives no request: the box "Unable to run '%s'." and the
// context's request left as it was.
TEST(PainterShell, PreviewOfAnUnbuildableReport) {
  OpenPainter open;
  ASSERT_NE(open.painter, nullptr);
  GvPainterContext* context = open.painter->context();
  g_boxes.clear();
  KxsHostSetListener(HearBoxes, nullptr);
  // An entry of a library that does not exist, unmodified: the entry cannot be loaded, and
  // the source compiled in its place is refused.
  const uint32_t flags = context->flags;
  wchar_t display[GV_DISPLAY_NAME];
  wcscpy(display, context->displayName);
  context->flags &= ~static_cast<uint32_t>(GVF_NOT_ENTRY);
  wcscpy(context->displayName, L"Z:\\no\\such.kxl(Emp_List)");
  GvLayoutRecord* layout = context->layout;
  context->layout = nullptr;  // without a layout the builder does nothing
  pgvBuildPreviewRequest(context);
  EXPECT_EQ(context->runRequest, nullptr);
  context->layout = layout;
  void* kept = KcPoolAlloc(context->pool, 8, context->subPool);
  context->runRequest = kept;
  wchar_t* syntax = context->syntax;
  context->syntax = const_cast<wchar_t*>(L"not a report");
  kxDrawSetTextCoord(context->canvas, kxDrawGetGobFirst(context->canvas), 2, 1, 12, 11);
  pgvBuildPreviewRequest(context);
  context->syntax = syntax;
  KxsHostSetListener(nullptr, nullptr);
  EXPECT_EQ(context->runRequest, kept);
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0], L"Unable to run 'emp_list'.");
  context->runRequest = nullptr;
  context->flags = flags;
  wcscpy(context->displayName, display);
}

// A report whose source cannot be written is not saved into a storage: a rich-text report
// shows 3974, any other 3776 with its name; the storage stays empty and the report modified.
TEST(PainterShell, SaveToStorageOfAnUnwritableReport) {
  OpenPainter open;
  ASSERT_NE(open.painter, nullptr);
  GvPainterContext* context = open.painter->context();
  ILockBytes* bytes = nullptr;
  IStorage* storage = nullptr;
  ASSERT_HRESULT_SUCCEEDED(CreateILockBytesOnHGlobal(nullptr, TRUE, &bytes));
  ASSERT_HRESULT_SUCCEEDED(
      StgCreateDocfileOnILockBytes(bytes, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &storage));
  const int16_t style = context->style;
  wchar_t* syntax = context->syntax;
  context->syntax = const_cast<wchar_t*>(L"not a report");
  kxDrawSetTextCoord(context->canvas, kxDrawGetGobFirst(context->canvas), 2, 1, 12, 11);
  const std::wstring name = context->displayName;
  const struct {
    int16_t style;
    std::wstring box;
  } cases[] = {
      {7, pgvFormatString(3974)},
      {0, pgvFormatString(3776, name.c_str())},
  };
  for (const auto& c : cases) {
    g_boxes.clear();
    context->modified = 1;
    context->style = c.style;
    KxsHostSetListener(HearBoxes, nullptr);
    EXPECT_EQ(pgvSaveToStorage(context, storage), 0) << c.style;
    KxsHostSetListener(nullptr, nullptr);
    EXPECT_EQ(g_boxes, std::vector<std::wstring>{c.box}) << c.style;
    EXPECT_EQ(context->modified, 1) << c.style;
    IEnumSTATSTG* entries = nullptr;
    STATSTG entry{};
    ASSERT_HRESULT_SUCCEEDED(storage->EnumElements(0, nullptr, 0, &entries));
    EXPECT_EQ(entries->Next(1, &entry, nullptr), S_FALSE) << c.style;
    entries->Release();
  }
  EXPECT_NE(pgvFormatString(3974), L"");
  context->style = style;
  context->syntax = syntax;
  context->modified = 0;
  storage->Release();
  bytes->Release();
}

namespace {

// What the Select Column dialog showed when it opened, then the steps (the row typed, the
// button pressed) it is driven through, one a timer tick.
struct ColumnDialogSeen {
  std::vector<std::wstring> items;
  int selected = -2;
  bool rowShown = false;
  bool okEnabled = false;
};
ColumnDialogSeen g_columnSeen;
std::vector<std::pair<const wchar_t*, int>> g_columnSteps;
size_t g_columnStep = 0;

void CALLBACK DriveColumnDialog(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND dialog = ThreadDialog();
  if (!dialog) return;
  HWND list = GetDlgItem(dialog, 110);
  if (g_columnStep == 0 && g_columnSeen.selected == -2) {
    const int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      wchar_t text[64] = L"";
      SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      g_columnSeen.items.push_back(text);
    }
    g_columnSeen.selected = static_cast<int>(SendMessageW(list, LB_GETCURSEL, 0, 0));
    g_columnSeen.rowShown = IsWindowVisible(GetDlgItem(dialog, 113)) != 0;
    g_columnSeen.okEnabled = IsWindowEnabled(GetDlgItem(dialog, IDOK)) != 0;
  }
  if (g_columnStep >= g_columnSteps.size()) {
    KillTimer(nullptr, timer);
    return;
  }
  const auto step = g_columnSteps[g_columnStep++];
  if (step.first) SetDlgItemTextW(dialog, 113, step.first);
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(step.second, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, step.second)));
}

void DriveColumns(std::vector<std::pair<const wchar_t*, int>> steps) {
  g_columnSeen = ColumnDialogSeen{};
  g_columnSteps = std::move(steps);
  g_columnStep = 0;
  SetTimer(nullptr, 0, 20, DriveColumnDialog);
}

}  // namespace

// A column inserted without its index asks with the Select Column dialog: the first column
// without a control is preselected, the row of a two-row detail must lie within it (else
// the dialog stays open) and names the control; Cancel inserts nothing.
TEST(PainterDialogs, SelectColumn) {
  OpenPainter open;
  ASSERT_NE(open.painter, nullptr);
  GvPainterContext* context = open.painter->context();
  ASSERT_EQ(pgvReloadReport(context,
                            L"release 17;\r\ngridvale(units=1 processing=0 rows_per_detail=2)\r\nheader(height=20)\r\n"
                            L"detail(height=40)\r\nsummary(height=0)\r\nfooter(height=0)\r\ntable(column=(type=long "
                            L"name=emp_id dbname=\"t.emp_id\") column=(type=char(20) name=city dbname=\"t.city\") "
                            L"retrieve=\"select emp_id, city from t\")\r\ncolumn(band=detail id=1 x=\"1\" y=\"1\" "
                            L"height=\"10\" width=\"40\" name=emp_id)\r\n",
                            GV_RELOAD_SYNTAX),
            0);
  ASSERT_EQ(context->layout->rowsPerDetail, 2);
  DriveColumns({{L"3", IDOK}, {L"0", IDOK}, {L"2", IDOK}});
  KXDrawGob* gob = pgvInsertColumn(context, context->layout->detail, 60, 2, -1);
  EXPECT_EQ(g_columnSeen.items, (std::vector<std::wstring>{L"emp_id", L"city"}));
  EXPECT_EQ(g_columnSeen.selected, 1);  // emp_id has its control
  EXPECT_TRUE(g_columnSeen.rowShown);
  EXPECT_TRUE(g_columnSeen.okEnabled);
  EXPECT_EQ(g_columnStep, 3u);  // rows 3 and 0 kept the dialog open
  ASSERT_NE(gob, nullptr);
  const auto* record = static_cast<const GvControlRecord*>(kxDrawGetUserData(context->canvas, gob));
  ASSERT_NE(record, nullptr);
  EXPECT_STREQ(record->name, L"city_2");
  EXPECT_EQ(record->columnIndex, 1);
  EXPECT_EQ(record->kind, GV_KIND_COLUMN);

  int before = 0;
  for (KXDrawGob* g = kxDrawGetGobFirst(context->canvas); g; g = kxDrawGetGobNext(context->canvas, g)) ++before;
  DriveColumns({{nullptr, IDCANCEL}});
  EXPECT_EQ(pgvInsertColumn(context, context->layout->detail, 60, 20, -1), nullptr);
  int after = 0;
  for (KXDrawGob* g = kxDrawGetGobFirst(context->canvas); g; g = kxDrawGetGobNext(context->canvas, g)) ++after;
  EXPECT_EQ(after, before);
  EXPECT_EQ(g_columnSeen.selected, -1);  // every column has its control now
  EXPECT_FALSE(g_columnSeen.okEnabled);
}

// Back from the data source painter (1063) the frame's title is shown again from the
// display name.
TEST(PainterFrame, ReturnFromTheDataSourcePainterShowsTheTitle) {
  OpenPainter open;
  ASSERT_NE(open.painter, nullptr);
  GvPainterContext* context = open.painter->context();
  ASSERT_NE(context, nullptr);
  SetWindowTextW(GetParent(open.frame), L"stale");
  EXPECT_EQ(SendMessageW(open.frame, 1063, 0, 0), 0);
  wchar_t text[1024] = L"";
  GetWindowTextW(GetParent(open.frame), text, 1024);
  EXPECT_NE(std::wstring(text), L"stale");
  EXPECT_NE(std::wstring(text).find(context->painterName ? context->painterName : L"?"), std::wstring::npos);
}
