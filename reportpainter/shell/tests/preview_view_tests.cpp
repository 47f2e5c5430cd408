// The preview view: made by the painter's view factory over the painter's run request,
// answering the painter's notifications; its command states (all disabled, a rich-text
// report's and every other report's), each a table of the view's and the control's state
// against the states published for the commands.
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "canvas/canvas_module.h"
#include "gvengine/gve_control.h"
#include "kxcommon/kc_base.h"
#include "gvnetengine/gvnetengine.h"
#include "kxcommon/kc_string.h"
#include "kxsupport/temp.h"
#include "layout/layout_writer.h"
#include "layout/preview_request.h"
#include "shell/painter.h"
#include "shell/preview_view.h"
#include "layout/tests/painter_context_fixture.h"
#include "shell/tests/painter_views.h"

namespace {

using painter_tests::OpenView;

SyIdeContext* Ide() { return painter_tests::PainterIde(L"GvdesignPreviewTests"); }

// A painter frame over a fresh report file holding SOURCE (its path in PATH), or null.
HWND OpenPainterOn(const wchar_t* source, std::wstring* path) {
  *path = kxsupport::FreshTempPath(L"gvpreview", L"r.srd");
  // The file has to exist before the request names it, since the painter is given only a path and
  // reads the report source from there.
  pgvWriteSourceText(path->c_str(), source);
  // The request comes from the IDE's pool and not from the stack, so it outlasts this function,
  // which does not free it.
  auto* request = static_cast<GvOpenRequest*>(KcPoolAlloc(Ide()->pool, sizeof(GvOpenRequest), 0));
  memset(request, 0, sizeof(GvOpenRequest));
  // wcsncpy writes no terminator when it cuts a path at 259 characters, so the zeroing above has
  // to come first.
  wcsncpy(request->path, path->c_str(), 259);
  request->requestKind = GV_REQUEST_FILE;
  request->recordKind = GV_RECORD_KIND;
  return PGV_Create(0, 0, 0, request, Ide());
}

// Takes only the first count entries and keeps their order, so a comparison with this vector
// checks the number, the order and any repeats of the ids at once.
std::vector<int32_t> Ids(const GvCommandStates& states) {
  return std::vector<int32_t>(states.ids, states.ids + states.count);
}

// The state of each command (the last entry of an id that is listed twice).
std::map<int32_t, int32_t> Map(const GvCommandStates& states) {
  // A later entry overwrites an earlier one. For the rich-text list this means 20004 reads 1, from
  // index 31, and the 9 at index 16 is lost.
  std::map<int32_t, int32_t> out;
  for (int i = 0; i < states.count; ++i) out[states.ids[i]] = states.states[i];
  return out;
}

}  // namespace

TEST(PreviewStates, AllDisabled) {
  GvCommandStates states{};
  // A stale count that the call must replace: exactly 30 ids are expected afterwards, so a
  // function that appended to the list or left the count alone would fail.
  states.count = 99;
  pgvPreviewAllDisabled(&states);
  EXPECT_EQ(Ids(states), (std::vector<int32_t>{20006, 20005, 20004, 1260,  1264,  1266,  1262,  20012, 1994,  1996,
                                               1934,  2012,  1546,  2014,  20009, 2136,  2130,  2000,  2002,  2006,
                                               2004,  20001, 20002, 20003, 20008, 20025, 20011, 20026, 20007, 20018}));
  // State 2 is the disabled one. The id is printed on failure because the loop index alone would
  // not tell which command is wrong.
  for (int i = 0; i < states.count; ++i) EXPECT_EQ(states.states[i], 2) << states.ids[i];
  // There is no expectation here; the test passes if the call returns on a null pointer.
  pgvPreviewAllDisabled(nullptr);
}

// The rich-text list holds 20004 twice: checked or not as print preview stands, and once
// more at the end as enabled.
TEST(PreviewStates, RichText) {
  GvPreviewState plain{};
  // In this test 7 is the processing value of a rich-text report; the other report kinds go
  // through pgvPreviewStates below.
  plain.processing = 7;
  plain.hasRows = 1;
  plain.hasHeaderFooter = 1;
  GvCommandStates states{};
  pgvPreviewRichTextStates(&plain, &states);
  EXPECT_EQ(Ids(states),
            (std::vector<int32_t>{2000,  2002,  2006,  2004,  20001, 20002, 20003, 20008, 20025, 20018, 20026,
                                  20007, 20011, 20006, 20005, 20012, 20004, 1348,  1258,  1264,  1260,  1262,
                                  1266,  1994,  1996,  1934,  2012,  1546,  2014,  20021, 20022, 20004}));
  // This stops the test on a wrong count, because the next lines read fixed positions up to index
  // 31.
  ASSERT_EQ(states.count, 32);
  EXPECT_EQ(states.states[16], 9);
  EXPECT_EQ(states.states[31], 1);
  // Each case is a change to the plain state and the states it must lead to. The lambdas capture
  // nothing, which lets them convert to plain function pointers. The expected map is partial: ids
  // left out of it are not checked for that case.
  struct Case {
    const char* what;
    void (*change)(GvPreviewState*);
    std::map<int32_t, int32_t> expected;
  };
  // The cases set one condition at a time so that its effect stands alone. Print preview, for
  // example, turns 2000, 20026 and 1994 from 1 to 2 but leaves 20007 and 1546 at 1, while shared
  // rows turn off 1996 and not 1994.
  const Case cases[] = {
      {"plain",
       [](GvPreviewState*) {},
       {{2000, 1},
        {20026, 1},
        {20007, 1},
        {20011, 9},
        {20006, 2},
        {1348, 2},
        {1258, 1},
        {1264, 1},
        {1260, 1},
        {1994, 1},
        {1996, 1},
        {1934, 1},
        {2012, 1},
        {1546, 1},
        {2014, 1},
        {20021, 1}}},
      {"print preview",
       [](GvPreviewState* s) { s->printPreview = 1; },
       {{2000, 2}, {20026, 2}, {20007, 1}, {20011, 10}, {1994, 2}, {1996, 2}, {1934, 2}, {2012, 2}, {1546, 1}}},
      {"header active", [](GvPreviewState* s) { s->headerFooterActive = 1; }, {{20011, 5}}},
      {"no header", [](GvPreviewState* s) { s->hasHeaderFooter = 0; }, {{20011, 10}}},
      {"control answers",
       [](GvPreviewState* s) {
         // The three answers are set together, so this case shows their joint effect on the five
         // ids and not which answer disables which.
         s->answer3038 = s->answer3054 = 1;
         s->answer3053 = 1;
       },
       {{1258, 2}, {1264, 2}, {1260, 2}, {1262, 2}, {1266, 2}}},
      {"no rows, no insert",
       [](GvPreviewState* s) {
         s->hasRows = 0;
         s->noRowInsert = 1;
       },
       {{1934, 2}, {2012, 2}, {1546, 2}, {2014, 2}}},
      {"shared rows", [](GvPreviewState* s) { s->sharesDataViewRows = 1; }, {{1996, 2}, {1994, 1}}},
      {"no border", [](GvPreviewState* s) { s->flags = GV_PREVIEW_NO_BORDER; }, {{1934, 2}, {2012, 2}}},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case keeps one case's change out of the next. The states structure is
    // reused, so every call has to fill it anew.
    GvPreviewState state = plain;
    c.change(&state);
    pgvPreviewRichTextStates(&state, &states);
    const auto got = Map(states);
    for (const auto& [id, value] : c.expected) {
      if (id == 20004) continue;
      EXPECT_EQ(got.at(id), value) << c.what << " " << id;
    }
  }
  // 20004 is read by position here because the map keeps only its last entry. Print preview moves
  // index 16 from 9 to 5, while index 31 stays at 1.
  GvPreviewState preview = plain;
  preview.printPreview = 1;
  pgvPreviewRichTextStates(&preview, &states);
  EXPECT_EQ(states.states[16], 5);
  EXPECT_EQ(states.states[31], 1);
}

TEST(PreviewStates, OtherReports) {
  // No id is repeated in this list of 33, so unlike the rich-text list the map loses nothing and
  // 20004 can be checked in the cases.
  GvPreviewState plain{};
  plain.processing = 0;
  plain.hasRows = 1;
  GvCommandStates states{};
  pgvPreviewStates(&plain, &states);
  EXPECT_EQ(Ids(states),
            (std::vector<int32_t>{2000,  2002,  2006,  2004, 20001, 20002, 20003, 20008, 20025, 20011, 20006,
                                  20005, 20004, 1260,  1264, 1266,  1262,  20012, 1994,  1996,  1934,  2012,
                                  1546,  2014,  20009, 2136, 2130,  20026, 20007, 1438,  20018, 20021, 20022}));
  struct Case {
    const char* what;
    void (*change)(GvPreviewState*);
    std::map<int32_t, int32_t> expected;
  };
  // The processing value picks the kind of report: 0 is the plain one, 4 the crosstab, 5 the
  // composite and 3 the graph. Cases that share a result are told apart by another id: 1934 is 2
  // both without rows and without a border, but only the missing border also takes 20004 to 10.
  const Case cases[] = {
      {"plain",
       [](GvPreviewState*) {},
       {{2000, 1},  {20001, 1}, {20008, 2}, {20011, 2}, {20006, 2}, {20005, 10}, {20004, 9}, {1260, 2},  {1262, 2},
        {20012, 1}, {1994, 1},  {1996, 1},  {1934, 1},  {2012, 1},  {1546, 1},   {2014, 1},  {20009, 2}, {2136, 1},
        {2130, 1},  {20026, 1}, {20007, 1}, {1438, 1},  {20018, 1}, {20021, 1},  {20022, 1}}},
      {"print preview with rulers",
       [](GvPreviewState* s) {
         s->printPreview = 1;
         s->rulers = 1;
       },
       {{20006, 1}, {20005, 5}, {20004, 5}}},
      {"forced preview", [](GvPreviewState* s) { s->forcedPreview = 1; }, {{20004, 10}, {20012, 2}}},
      {"nested reports",
       [](GvPreviewState* s) { s->hasNestedReports = 1; },
       {{20001, 2}, {20003, 2}, {20004, 10}, {1934, 2}, {2012, 2}}},
      {"crosstab",
       [](GvPreviewState* s) { s->processing = 4; },
       {{20001, 2}, {1996, 2}, {1934, 2}, {20009, 1}, {1546, 1}}},
      {"composite",
       [](GvPreviewState* s) { s->processing = 5; },
       {{2136, 2}, {2130, 2}, {20026, 2}, {1996, 1}, {20009, 2}}},
      {"graph", [](GvPreviewState* s) { s->processing = 3; }, {{20012, 2}, {1996, 2}, {1934, 2}, {1546, 2}, {2014, 1}}},
      {"selection", [](GvPreviewState* s) { s->hasSelection = 1; }, {{1262, 1}}},
      {"no retrieve source", [](GvPreviewState* s) { s->noRetrieveSource = 1; }, {{1994, 2}}},
      {"not connected",
       [](GvPreviewState* s) {
         // The connected field counts only once hasConnection is set. The plain state has both at
         // 0 and still gives 1 for 1994 and 1996; with hasConnection at 1 and connected at 0 both
         // become 2.
         s->hasConnection = 1;
         s->connected = 0;
       },
       {{1994, 2}, {1996, 2}}},
      {"connected",
       [](GvPreviewState* s) {
         s->hasConnection = 1;
         s->connected = 1;
       },
       {{1994, 1}, {1996, 1}}},
      {"retrieving", [](GvPreviewState* s) { s->retrieving = 1; }, {{1996, 2}}},
      {"no rows", [](GvPreviewState* s) { s->hasRows = 0; }, {{1934, 2}, {2012, 2}, {2014, 1}}},
      {"no border", [](GvPreviewState* s) { s->flags = GV_PREVIEW_NO_BORDER; }, {{20004, 10}, {1934, 2}}},
  };
  for (const Case& c : cases) {
    GvPreviewState state = plain;
    c.change(&state);
    pgvPreviewStates(&state, &states);
    const auto got = Map(states);
    // at() throws when a command is missing from the list, which fails the test; operator[] could
    // not be used on the const map and would otherwise invent a 0.
    for (const auto& [id, value] : c.expected) EXPECT_EQ(got.at(id), value) << c.what << " " << id;
  }
  // As with the null call above, only the return is tested, this time with a null view state and a
  // real output.
  pgvPreviewStates(nullptr, &states);
}

// The painter's GVPR view: its id, the case-insensitive answer to "is a GVPR view open",
// the painter's run request it holds and the report control it shows over the request's
// report, which the view hands out on 35018.
TEST(PreviewView, ShowsTheRunRequestsReport) {
  ASSERT_NE(Ide(), nullptr);
  std::wstring path;
  HWND frame = OpenPainterOn(
      L"release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=20)\r\ndetail(height=20)\r\n"
      L"summary(height=0)\r\nfooter(height=0)\r\ntable(column=(type=char(10) name=a dbname=\"t.a\") "
      L"retrieve=\"select a from t\")\r\ntext(band=header text=\"a\" x=\"1\" y=\"1\" height=\"10\" "
      L"width=\"10\" name=t_a)\r\n",
      &path);
  ASSERT_NE(frame, nullptr);
  gvd::CKXWS_GridvalePainter* painter = gvd::PainterOfFrame(frame);
  ASSERT_NE(painter, nullptr);
  IVS_View* layout = OpenView(painter, L"GVLO");
  ASSERT_NE(layout, nullptr);
  IVS_View* preview = OpenView(painter, L"GVPR");
  ASSERT_NE(preview, nullptr);
  IVS_ViewWindow* window = nullptr;
  preview->GetViewWindow(&window);
  ASSERT_NE(window, nullptr);
  IKcString* id = nullptr;
  ASSERT_EQ(window->GetViewId(&id), S_OK);
  const wchar_t* text = nullptr;
  // The text is compared before the string object is released, since the pointer belongs to that
  // object.
  id->GetText(&text);
  EXPECT_STREQ(text, L"GVPR");
  id->Release();
  IKX_Publisher* publisher = nullptr;
  ASSERT_EQ(painter->site()->QueryService(IID_IKX_Publisher, IID_IKX_Publisher, reinterpret_cast<void**>(&publisher)),
            S_OK);
  auto publish = [&](uint32_t code, void* data) {
    // The answer starts at 0, so a notification that leaves it untouched reads as 0.
    int32_t answer = 0;
    publisher->PublishEx(nullptr, code, data, &answer);
    return answer;
  };
  const struct {
    const wchar_t* id;
    int answer;
  } finds[] = {{L"gvpr", 1}, {L"GVPR", 1}, {L"GVPX", 0}};
  // The fourth character is the only one that tells the three ids apart in a failure message: r, R
  // or X.
  for (const auto& f : finds)
    EXPECT_EQ(publish(KXN_FIND_VIEW, const_cast<wchar_t*>(f.id)), f.answer) << static_cast<char>(f.id[3]);
  HWND control = nullptr;
  // The control comes back through the data pointer, not through the answer, so the variable's
  // address is passed and its content is checked afterwards.
  publish(35018, &control);
  ASSERT_NE(control, nullptr);
  wchar_t name[32] = L"";
  GetClassNameW(control, name, 32);
  EXPECT_STREQ(name, L"kxgv170");
  // This control id is what the WM_COMMAND messages below carry in their low word.
  EXPECT_EQ(GetDlgCtrlID(control), 5007);
  auto* held = reinterpret_cast<GvRunRequest*>(static_cast<intptr_t>(publish(34019, nullptr)));
  ASSERT_NE(held, nullptr);
  EXPECT_NE(held->report, nullptr);
  // The pointers themselves are compared: the view must hold the painter's own request, not a copy
  // with equal content.
  EXPECT_EQ(held, painter->context()->runRequest);
  EXPECT_EQ(SendMessageW(control, GV_MSG_ROW_COUNT, 0, 0), 0);
  // The report has a data source; no retrieval runs.
  EXPECT_EQ(publish(35033, nullptr), 1);
  // These two zeros are the baseline for the same queries after the started notification, where
  // both must answer 1.
  EXPECT_EQ(publish(35038, nullptr), 0);
  EXPECT_EQ(publish(35043, nullptr), 0);
  // The control's retrieval notifications: started swaps the painter frame's Retrieve
  // button for Cancel (state 0), ended brings Retrieve back.
  HWND view = GetParent(control);
  ASSERT_NE(held->frame, nullptr);
  // The query names the place by its original command 1994 and returns the command now standing
  // there: 1994 for Retrieve, 1998 for Cancel.
  EXPECT_EQ(SyGetFrameToolbarButton(held->frame, 1994), 1994u);
  // The test plays the control's part by sending its parent the notification: control id in the
  // low word, code 768 in the high word, control window in lParam. The view's reaction is thus
  // tested without a database.
  SendMessageW(view, WM_COMMAND, MAKEWPARAM(5007, 768), reinterpret_cast<LPARAM>(control));
  EXPECT_EQ(publish(35038, nullptr), 1);
  EXPECT_EQ(publish(35043, nullptr), 1);
  EXPECT_EQ(SyGetFrameToolbarButton(held->frame, 1994), 1998u);
  EXPECT_EQ(SyGetCommandState(held->frame, 1998), 0);
  SendMessageW(view, WM_COMMAND, MAKEWPARAM(5007, 769), reinterpret_cast<LPARAM>(control));
  EXPECT_EQ(publish(35038, nullptr), 0);
  EXPECT_EQ(SyGetFrameToolbarButton(held->frame, 1994), 1994u);
  // Retrieve while retrieving cancels: the retrieval ends, nothing is retrieved.
  SendMessageW(view, WM_COMMAND, MAKEWPARAM(5007, 768), reinterpret_cast<LPARAM>(control));
  publish(35039, nullptr);
  EXPECT_EQ(publish(35038, nullptr), 0);
  EXPECT_EQ(SyGetFrameToolbarButton(held->frame, 1994), 1994u);
  EXPECT_EQ(SendMessageW(control, GV_MSG_ROW_COUNT, 0, 0), 0);
  // The view's command states reach the painter while it is active.
  publish(KXN_UPDATE_COMMANDS, nullptr);
  publisher->Release();
  window->Release();
  preview->Release();
  layout->Release();
  // The changed mark is cleared before the close so that the painter has no pending change to deal
  // with. The interfaces are released first, while the frame still exists, and the file goes last.
  painter->context()->modified = 0;
  SendMessageW(GetParent(frame), WM_CLOSE, 0, 0);
  DeleteFileW(path.c_str());
}

// An object of the preview's control drawing itself in place holds the control's paint: the
// UI activation (2342) and the frame's activation (2354) turn the control's drawing off, so
// that it paints and prints nothing; the end of the activation (2343) and the frame's
// deactivation (2353) turn it on again.
TEST(PreviewView, AnObjectInPlaceHoldsTheControlsPaint) {
  ASSERT_NE(Ide(), nullptr);
  std::wstring path;
  // The header is 40 high and its text covers only about 1 to 11 in both directions, so the pixel
  // read at (30, 30) shows the background, white by color 16777215.
  HWND frame = OpenPainterOn(
      L"release 17;\r\ngridvale(units=1 processing=0 color=16777215)\r\nheader(height=40)\r\n"
      L"detail(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
      L"table(column=(type=char(10) name=a dbname=\"t.a\") retrieve=\"select a from t\")\r\n"
      L"text(band=header text=\"a\" x=\"1\" y=\"1\" height=\"10\" width=\"10\" name=t_a)\r\n",
      &path);
  ASSERT_NE(frame, nullptr);
  gvd::CKXWS_GridvalePainter* painter = gvd::PainterOfFrame(frame);
  ASSERT_NE(painter, nullptr);
  IVS_View* layout = OpenView(painter, L"GVLO");
  ASSERT_NE(layout, nullptr);
  IVS_View* preview = OpenView(painter, L"GVPR");
  ASSERT_NE(preview, nullptr);
  IKX_Publisher* publisher = nullptr;
  ASSERT_EQ(painter->site()->QueryService(IID_IKX_Publisher, IID_IKX_Publisher, reinterpret_cast<void**>(&publisher)),
            S_OK);
  HWND control = nullptr;
  int32_t answer = 0;
  publisher->PublishEx(nullptr, 35018, &control, &answer);
  ASSERT_NE(control, nullptr);
  ASSERT_NE(GveInPlaceFrameInfo(control), nullptr);
  HWND view = GetParent(control);
  // The control's client printed over black: a pixel of the report's white background.
  auto printed = [&] {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // The bitmap is made from the screen's context because a new memory context holds a monochrome
    // bitmap, and one compatible with that would be monochrome too.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 40, 40);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const RECT all = {0, 0, 40, 40};
    // With black underneath, a control that paints nothing leaves the pixel at 0.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    SendMessageW(control, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
    const COLORREF pixel = GetPixel(dc, 30, 30) & 0xFFFFFF;
    // The bitmap must be out of the context before it is deleted, because GDI does not delete a
    // bitmap that is still selected.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return pixel;
  };
  const COLORREF drawn = printed();
  // If the control drew black here, painting and not painting would look the same and the steps
  // below would prove nothing.
  ASSERT_NE(drawn, 0u);
  // The order matters: painting is on at the start and each step asks for the opposite of the
  // state before it, so no step can pass by doing nothing.
  const struct {
    int code;
    bool paints;
  } steps[] = {
      {GV_NOTIFY_OLE_UI_ACTIVATE, false},
      {GV_NOTIFY_OLE_FRAME_INACTIVE, true},
      {GV_NOTIFY_OLE_FRAME_ACTIVE, false},
      {GV_NOTIFY_OLE_UI_DEACTIVATE, true},
  };
  for (const auto& step : steps) {
    SendMessageW(view, WM_COMMAND, MAKEWPARAM(5007, step.code), reinterpret_cast<LPARAM>(control));
    // The pixel must return to exactly the colour first drawn, not merely to something other than
    // black.
    EXPECT_EQ(printed(), step.paints ? drawn : 0u) << step.code;
  }
  publisher->Release();
  preview->Release();
  layout->Release();
  painter->context()->modified = 0;
  SendMessageW(GetParent(frame), WM_CLOSE, 0, 0);
  DeleteFileW(path.c_str());
}
