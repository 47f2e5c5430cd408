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
#include "kxsupport/temp.h"
#include "layout/editable_session.h"
#include "layout/layout_writer.h"
#include "shell/painter.h"
#include "shell/view_factory.h"

namespace {

SyIdeContext* Ide() {
  static SyIdeContext* ide = [] {
    KcSetQuiet(1);
    SyIdeContext* made = KxsHostCreate(0);
    kxgvd::SetModule(GetModuleHandleW(nullptr));
    KXGVD_Init(GetModuleHandleW(nullptr));
    wchar_t root[64];
    swprintf(root, 64, L"Software\\GvdesignShellTests\\%lu", GetCurrentProcessId());
    KxsHostSetRegistryRoot(root);
    SyRegSetValue(made, L"Layout\\Default", L"Gridvale", L"KXTR{0 GVLO{1 }100 }");
    return made;
  }();
  return ide;
}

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

void Close(HWND frame) {
  if (IsWindow(frame)) SendMessageW(GetParent(frame), WM_CLOSE, 0, 0);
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
  for (const wchar_t* id : {L"gvlo", L"GVPR", L"GVCS", L"XXXX", L""}) {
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
// properties shown at opening, every kept object dropped when the context goes.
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
  EXPECT_STREQ(text, L"ReportSelected 3030\nReleaseAllTypes\n");
  calls->Release();
  session->Release();
}
