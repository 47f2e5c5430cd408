// kx_add_test: FOCUS
// The group and sort definitions: a group's items split from its columns text, the
// tree-level records, a group applied to the painter's group table and canvas (and written
// into the saved source), the sort list stored from the sort dialog with its text sent to
// the painter frame, and both dialogs driven as a user drives them: rows dragged between
// their report-control lists, OK, Cancel and the refusals.
#include <windows.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <functional>
#include <string>
#include <vector>

#include "canvas/canvas_module.h"
#include "canvas/kxdraw.h"
#include "dialogs/drag_lists.h"
#include "dialogs/group_dialog.h"
#include "dialogs/property_page.h"
#include "dialogs/sort_dialog.h"
#include "gvdesign/gvdesign.h"
#include "gvengine/gve_control.h"
#include "gvengine/gve_object.h"
#include "gvnetengine/gvnetengine.h"
#include "kxcommon/kc_dialogs.h"
#include "kxsupport/dialog_script.h"
#include "layout/control_record.h"
#include "layout/data_definition.h"
#include "layout/layout_writer.h"
#include "layout/painter_services.h"
#include "layout/registered_services.h"
#include "layout/report_loader.h"
#include "layout/report_names.h"
#include "layout/tests/painter_context_fixture.h"

namespace {

const wchar_t kReport[] =
    L"release 17;\r\ngridvale(units=1 processing=%d)\r\nheader(height=20)\r\ndetail(height=20)\r\n"
    L"summary(height=0)\r\nfooter(height=0)\r\n"
    L"table(column=(type=long name=a dbname=\"t.a\") column=(type=char(20) name=b dbname=\"t.b\") "
    L"column=(type=number name=c dbname=\"t.c\") retrieve=\"select a, b, c from t\" "
    L"arguments=((\"arg_one\", number)))\r\n%ls"
    L"column(band=detail id=1 x=\"1\" y=\"1\" height=\"16\" width=\"40\" name=a)\r\n"
    L"compute(band=detail expression=\"a * 2\" x=\"50\" y=\"1\" height=\"16\" width=\"40\" name=twice)\r\n";

std::wstring Report(int processing, const std::wstring& groups) {
  std::vector<wchar_t> text(8192);
  swprintf(text.data(), text.size(), kReport, processing, groups.c_str());
  return text.data();
}

// The painter frame's messages 3202 as heard: "CODE TEXT".
std::vector<std::wstring> g_frameNotices;
LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == 3202 && lparam) {
    const auto* record = reinterpret_cast<const GvModifyRecord*>(lparam);
    g_frameNotices.push_back(std::to_wstring(record->kind) + L" " + (record->text ? record->text : L""));
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

std::vector<std::wstring> g_boxes;
std::vector<std::wstring> g_helps;
void CALLBACK Hear(void*, int event, uint32_t code, uintptr_t w, intptr_t, const wchar_t*, const wchar_t* text) {
  if (event == KXS_EVENT_BOX) g_boxes.push_back(text ? text : L"");
  if (event == KXS_EVENT_HELP) g_helps.push_back(std::to_wstring(code) + L" " + std::to_wstring(w));
}

// Runs `act` on the first dialog of the process with `caption` once it shows, from a timer
// of this thread (the dialog's modal loop dispatches it).
const wchar_t* g_caption = nullptr;
std::function<void(HWND)> g_act;
void CALLBACK Poll(HWND, UINT, UINT_PTR id, DWORD) {
  HWND dialog = kxsupport::FindProcessDialog(g_caption);
  if (!dialog) return;
  KillTimer(nullptr, id);
  auto act = std::move(g_act);
  g_act = nullptr;
  if (act) act(dialog);
  // A dialog the steps left open is cancelled: a failed step never hangs the test.
  if (IsWindow(dialog)) PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
}
void OnDialog(const wchar_t* caption, std::function<void(HWND)> act) {
  g_caption = caption;
  g_act = std::move(act);
  SetTimer(nullptr, 0, 20, Poll);
}

int PixelsPerInch() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : 96;
}

// The pixel row of a list at which a drop lands before row `row` (first row on page 1).
int DropY(int row) { return ((row - 1) * GV_DRAG_ROW_HEIGHT * PixelsPerInch() + 999) / 1000; }

// The texts of column `column` of a list's rows.
std::vector<std::wstring> Cells(HWND list, int column = 1) {
  std::vector<std::wstring> texts;
  for (int32_t row = 1; row <= pgvListRowCount(list); ++row) texts.push_back(pgvListCell(list, row, column));
  return texts;
}

// Drags row `row` of list `from` and releases the button over row `onto` of the target
// list (0: outside both lists): the click the list hears, then the release the dialog
// hears while it holds the mouse.
void Drag(HWND dialog, int from, int row, int onto, int x = 8) {
  HWND list = GetDlgItem(dialog, from);
  const int y = DropY(row) + PixelsPerInch() * GV_DRAG_ROW_HEIGHT / 2000;
  POINT press{x, y};
  ClientToScreen(list, &press);
  SetCursorPos(press.x, press.y);
  SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  POINT at{8, 0};
  HWND target = GetDlgItem(dialog, GV_LIST_TARGET);
  if (onto > 0) {
    at.y = DropY(onto);
    MapWindowPoints(target, dialog, &at, 1);
  } else {
    RECT box{};
    GetWindowRect(GetDlgItem(dialog, IDOK), &box);
    at = {box.left + 2, box.top + 2};
    ScreenToClient(dialog, &at);
  }
  SendMessageW(dialog, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
}

void Click(HWND dialog, int id) { SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

#define LOAD(source) ASSERT_TRUE(Load(source))

class GroupSort : public painter_tests::PainterContextTest {
 protected:
  void SetUp() override {
    PainterContextTest::SetUp();
    WNDCLASSW type{};
    type.lpfnWndProc = FrameProc;
    type.hInstance = GetModuleHandleW(nullptr);
    type.lpszClassName = L"GroupSortFrame";
    RegisterClassW(&type);
    frame_ = CreateWindowExW(0, L"GroupSortFrame", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
    context_.frame = frame_;
    g_frameNotices.clear();
    g_boxes.clear();
    g_helps.clear();
    KxsHostSetListener(Hear, nullptr);
  }
  void TearDown() override {
    KxsHostSetListener(nullptr, nullptr);
    context_.frame = nullptr;
    DestroyWindow(frame_);
    PainterContextTest::TearDown();
  }
  bool Load(const std::wstring& source) {
    return pgvReloadReport(&context_, source.c_str(), GV_RELOAD_SYNTAX) == 0 && context_.layout &&
           context_.layout->data;
  }
  GvDataDefinition* Data() { return context_.layout->data; }
  std::vector<std::wstring> Bars() {
    std::vector<std::wstring> texts;
    for (KXDrawBand* band = kxDrawGetSectionFirst(context_.canvas); band;
         band = kxDrawGetSectionNext(context_.canvas, band))
      texts.push_back(kxDrawGetSectionText(context_.canvas, band));
    return texts;
  }
  std::vector<std::wstring> Levels() {
    std::vector<std::wstring> levels;
    for (int i = 0; i < Data()->levelCount; ++i)
      levels.push_back(std::wstring(Data()->levels[i].columns ? Data()->levels[i].columns : L"") + L"|" +
                       std::to_wstring(Data()->levels[i].columnCount));
    return levels;
  }
  // The written source loaded again: its group levels as the loader reads them.
  std::vector<std::wstring> WrittenLevels() {
    wchar_t* written = pgvPrepareSource(&context_);
    if (!written) return {L"not written"};
    const std::wstring text = written;
    KcPoolFree(context_.pool, written);
    if (pgvReloadReport(&context_, text.c_str(), GV_RELOAD_SYNTAX) != 0) return {L"not loaded"};
    return Levels();
  }
  HWND frame_ = nullptr;
};

}  // namespace

TEST(GroupItems, SplitAtCommasOutsideParenthesesAndQuotes) {
  const struct {
    const wchar_t* columns;
    std::vector<std::wstring> items;
  } cases[] = {
      {nullptr, {}},
      {L"", {}},
      {L" , ,", {}},
      {L"a", {L"a"}},
      {L"a, b", {L"a", L"b"}},
      {L"a,b ,  c", {L"a", L"b", L"c"}},
      {L"mid(b, 1, 2), a", {L"mid(b, 1, 2)", L"a"}},
      {L"f(g(a, b), c), d", {L"f(g(a, b), c)", L"d"}},
      {L"if(b = 'x,y', 1, 2), a", {L"if(b = 'x,y', 1, 2)", L"a"}},
      {L"b + \"~\",\", a", {L"b + \"~\",\"", L"a"}},
      {L"a), b", {L"a)", L"b"}},
      {L"(a, b", {L"(a, b"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pgvGroupItems(c.columns), c.items) << (c.columns ? c.columns : L"(null)");
    if (c.columns && !c.items.empty()) {
      EXPECT_EQ(pgvGroupItems(pgvJoinGroupItems(c.items).c_str()), c.items);
    }
  }
}

// Tree-level records: a new one goes before the last (the detail's); out-of-range indexes
// are refused; a removed record's neighbours are linked again.
TEST_F(GroupSort, TreeLevelRecords) {
  LOAD(Report(1, L""));
  EXPECT_EQ(pgvGetTreeLevelRecord(&context_, 0), nullptr);
  pgvInsertTreeLevelRecord(&context_);  // no tree definition: nothing
  EXPECT_EQ(pgvRemoveTreeLevelRecord(&context_, 0), 0);
  LOAD(Report(8,
              L"group(level=1 header.height=20 trailer.height=0 by=(\"b\"))\r\n"
              L"group(level=2 header.height=20 trailer.height=0 by=(\"a\"))\r\n"
              L"tree(type=1 indent=20\r\nlevel=(expandedtreenodeiconname=\"one.bmp\")\r\n"
              L"level=(expandedtreenodeiconname=\"leaf.bmp\"))\r\n"));
  ASSERT_NE(context_.tree, nullptr);
  ASSERT_EQ(context_.tree->levelCount, 2);
  GvTreeLevel* first = pgvGetTreeLevelRecord(&context_, 0);
  GvTreeLevel* leaf = pgvGetTreeLevelRecord(&context_, 1);
  ASSERT_TRUE(first && leaf);
  for (int index : {-1, 2, 99}) {
    EXPECT_EQ(pgvGetTreeLevelRecord(&context_, index), nullptr) << index;
    EXPECT_EQ(pgvRemoveTreeLevelRecord(&context_, index), 0) << index;
  }
  pgvInsertTreeLevelRecord(&context_);
  ASSERT_EQ(context_.tree->levelCount, 3);
  GvTreeLevel* made = pgvGetTreeLevelRecord(&context_, 1);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->prior, first);
  EXPECT_EQ(made->next, leaf);
  EXPECT_EQ(leaf->prior, made);
  EXPECT_EQ(made->expandedIcon, nullptr);
  EXPECT_EQ(made->transparentColors[0], 0x20FFFFFFu);
  EXPECT_EQ(made->transparentColors[1], 0x20FFFFFFu);
  EXPECT_EQ(pgvRemoveTreeLevelRecord(&context_, 0), 1);
  EXPECT_EQ(context_.tree->first, made);
  EXPECT_EQ(made->prior, nullptr);
  EXPECT_EQ(context_.tree->levelCount, 2);
  EXPECT_EQ(pgvRemoveTreeLevelRecord(&context_, 1), 1);
  EXPECT_EQ(context_.tree->last, made);
  EXPECT_EQ(made->next, nullptr);
}

// A new group goes inside the innermost one with its bands and bar texts; an existing
// group takes new items; expressions with commas stay one item; both are written into the
// saved source, which loads back with the same levels.
TEST_F(GroupSort, AppliedGroupsAreWrittenAndLoadBack) {
  LOAD(Report(0, L"group(level=1 header.height=20 trailer.height=10 by=(\"a\"))\r\n"));
  ASSERT_EQ(Data()->levelCount, 1);
  EXPECT_EQ(pgvApplyGroup(&context_, -1, {}, nullptr, nullptr), -1);
  EXPECT_EQ(pgvApplyGroup(&context_, 1, {L"b"}, nullptr, nullptr), -1);
  EXPECT_EQ(Data()->groupsChanged, 0);
  context_.modified = 0;
  ASSERT_EQ(pgvApplyGroup(&context_, -1, {L"b", L"mid(b, 1, 2)"}, nullptr, nullptr), 1);
  EXPECT_EQ(context_.modified, 1);
  EXPECT_EQ(Levels(), (std::vector<std::wstring>{L"a|1", L"b, mid(b, 1, 2)|2"}));
  EXPECT_EQ(Bars(), (std::vector<std::wstring>{L" Header", L" 1: Header group a", L" 2: Header group b, mid(b, 1, 2)",
                                               L" Detail", L" 2: Trailer group b, mid(b, 1, 2)", L" 1: Trailer group a",
                                               L" Summary", L" Footer"}));
  EXPECT_EQ(WrittenLevels(), (std::vector<std::wstring>{L"a|1", L"b, mid(b, 1, 2)|2"}));
  const int32_t on = 1;
  ASSERT_EQ(pgvApplyGroup(&context_, 0, {L"c", L"if(a > 1, 'x,y', 'z')"}, &on, nullptr), 0);
  EXPECT_EQ(Data()->levels[0].newPage, 1);
  EXPECT_EQ(Bars()[1], L" 1: Header group c, if(a > 1, 'x,y', 'z')");
  EXPECT_EQ(WrittenLevels(), (std::vector<std::wstring>{L"c, if(a > 1, 'x,y', 'z')|2", L"b, mid(b, 1, 2)|2"}));
  EXPECT_EQ(Data()->levels[0].newPage, 1);
}

// The group columns page's update applies the page's items, group and check boxes as the
// group dialog's OK does; a page without a painter, data, items or such a group applies
// nothing.
TEST_F(GroupSort, GroupPageUpdateAppliesThePagesGroup) {
  LOAD(Report(0, L"group(level=1 header.height=20 trailer.height=10 by=(\"a\"))\r\n"));
  wchar_t b[] = L"b", expression[] = L"mid(b, 1, 2)", c[] = L"c", empty[] = L"";
  wchar_t* two[] = {b, expression};
  wchar_t* one[] = {c, empty};
  wchar_t* blanks[] = {empty};
  GvGroupPageData data{&context_, two, 2, -1, 1, 0};
  GvGroupPage page{};
  page.head.painter = &context_;
  page.head.data = &data;
  page.group = 0;
  const struct {
    const char* what;
    GvPainterContext* painter;
    void* data;
    wchar_t** items;
    int16_t count;
    int16_t index;
  } refused[] = {{"no painter", nullptr, &data, two, 2, -1},     {"no data", &context_, nullptr, two, 2, -1},
                 {"no items", &context_, &data, nullptr, 0, -1}, {"blank items", &context_, &data, blanks, 1, -1},
                 {"no such group", &context_, &data, two, 2, 1}, {"below -1", &context_, &data, two, 2, -2}};
  for (const auto& r : refused) {
    page.head.painter = r.painter;
    page.head.data = r.data;
    data.items = r.items;
    data.count = r.count;
    data.index = r.index;
    EXPECT_EQ(pgvInvokeGroupUpdate(&page), 0) << r.what;
    EXPECT_EQ(Levels(), (std::vector<std::wstring>{L"a|1"})) << r.what;
  }
  EXPECT_EQ(pgvInvokeGroupUpdate(nullptr), 0);
  // A new group with New Page checked; the painter's current group stays.
  page.head.painter = &context_;
  page.head.data = &data;
  data.items = two;
  data.count = 2;
  data.index = -1;
  context_.currentGroup = 0;
  ASSERT_EQ(pgvInvokeGroupUpdate(&page), 1);
  EXPECT_EQ(Levels(), (std::vector<std::wstring>{L"a|1", L"b, mid(b, 1, 2)|2"}));
  EXPECT_EQ(Data()->levels[1].newPage, 1);
  EXPECT_EQ(Data()->levels[1].resetPageCount, 0);
  EXPECT_EQ(context_.currentGroup, 0);
  EXPECT_EQ(Bars()[2], L" 2: Header group b, mid(b, 1, 2)");
  // The first group edited: its items (the blank one left out) and both flags.
  data.items = one;
  data.index = 0;
  data.newPage = 0;
  data.resetPageCount = 1;
  ASSERT_EQ(pgvInvokeGroupUpdate(&page), 1);
  EXPECT_EQ(Data()->levels[0].newPage, 0);
  EXPECT_EQ(Data()->levels[0].resetPageCount, 1);
  EXPECT_EQ(Bars()[1], L" 1: Header group c");
  EXPECT_EQ(WrittenLevels(), (std::vector<std::wstring>{L"c|1", L"b, mid(b, 1, 2)|2"}));
  EXPECT_EQ(Data()->levels[0].resetPageCount, 1);
  EXPECT_EQ(Data()->levels[1].newPage, 1);
}

// The first group of a report without groups goes below its last header band.
TEST_F(GroupSort, FirstGroupFollowsTheHeader) {
  LOAD(Report(0, L""));
  ASSERT_EQ(pgvApplyGroup(&context_, -1, {L"a"}, nullptr, nullptr), 0);
  EXPECT_EQ(Bars(), (std::vector<std::wstring>{L" Header", L" 1: Header group a", L" Detail", L" 1: Trailer group a",
                                               L" Summary", L" Footer"}));
  EXPECT_EQ(WrittenLevels(), (std::vector<std::wstring>{L"a|1"}));
}

// A new tree level in a tree-style report with one group and two level records gets its
// record before the detail's; its header bar is the tree level's.
TEST_F(GroupSort, NewTreeLevelGetsItsRecord) {
  LOAD(Report(8,
              L"group(level=1 header.height=20 trailer.height=0 by=(\"b\"))\r\n"
              L"tree(type=1 indent=20\r\nlevel=(expandedtreenodeiconname=\"one.bmp\"))\r\n"));
  ASSERT_NE(context_.tree, nullptr);
  ASSERT_EQ(context_.tree->levelCount, 1);
  // The detail's record, as the band kind appends it.
  GvTreeLevel* leaf = pgvNewGroupRecord(&context_);
  pgvAppendGroupRecord(&context_, leaf);
  ASSERT_EQ(pgvApplyGroup(&context_, -1, {L"a"}, nullptr, nullptr), 1);
  ASSERT_EQ(context_.tree->levelCount, 3);
  EXPECT_EQ(pgvGetTreeLevelRecord(&context_, 2), leaf);
  EXPECT_EQ(pgvGetTreeLevelRecord(&context_, 1)->expandedIcon, nullptr);
  EXPECT_EQ(Bars()[2], L" 2: TreeView level a");
}

// The row sort's store replaces the list, sends its text to the frame (code 2) and an
// empty dialog removes it; a group's sort sends nothing.
TEST_F(GroupSort, StoredSortListsAndTheirText) {
  LOAD(Report(0, L""));
  GvSortDialog dialog{};
  dialog.expressions = {L"a", L"mid(b, 1, 2)"};
  dialog.orders = {L'A', L'D'};
  pgvStoreSortList(&Data()->sort, &dialog, &context_);
  ASSERT_NE(Data()->sort, nullptr);
  EXPECT_EQ(Data()->sort->count, 2);
  EXPECT_EQ(Data()->sort->count2, 2);
  EXPECT_EQ(pgvSortText(Data()->sort), L"a A,mid(b, 1, 2) D");
  EXPECT_EQ(g_frameNotices, (std::vector<std::wstring>{L"2 a A,mid(b, 1, 2) D"}));
  GvSortList* groupSort = nullptr;
  dialog.group = 2;
  pgvStoreSortList(&groupSort, &dialog, &context_);
  EXPECT_EQ(pgvSortText(groupSort), L"a A,mid(b, 1, 2) D");
  EXPECT_EQ(g_frameNotices.size(), 1u);
  GvSortDialog empty{};
  empty.group = 2;
  pgvStoreSortList(&groupSort, &empty, &context_);
  EXPECT_EQ(groupSort, nullptr);
  pgvStoreSortList(&Data()->sort, &empty, &context_);
  EXPECT_EQ(Data()->sort, nullptr);
  empty.group = 0;
  pgvStoreSortList(&Data()->sort, &empty, &context_);
  EXPECT_EQ(g_frameNotices.back(), L"2 ");
}

// Random group and sort texts: the readers never fail, no item is empty, a stored sort
// list is freed whole, and a source's group line takes any items.
TEST_F(GroupSort, FuzzedGroupAndSortTexts) {
  LOAD(Report(0, L"group(level=1 header.height=20 trailer.height=10 by=(\"a\"))\r\n"));
  const wchar_t alphabet[] = L"ab(),'\"~ \t=1x";
  uint32_t seed = 85;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7fff;
  };
  for (int round = 0; round < 400; ++round) {
    std::wstring text;
    const int length = static_cast<int>(next() % 24);
    for (int i = 0; i < length; ++i) text += alphabet[next() % (sizeof alphabet / sizeof alphabet[0] - 1)];
    const std::vector<std::wstring> items = pgvGroupItems(text.c_str());
    for (const std::wstring& item : items) EXPECT_FALSE(item.empty());
    if (GvSortList* sort = pgvCopySortList(&context_, text.c_str())) {
      GvSortDialog dialog{};
      for (int i = 0; i < sort->count; ++i)
        if (sort->keys[i].column) {
          dialog.expressions.push_back(sort->keys[i].column);
          dialog.orders.push_back(sort->keys[i].direction ? L'D' : L'A');
        }
      dialog.group = 1;
      pgvStoreSortList(&sort, &dialog, &context_);
      GvSortDialog none{};
      none.group = 1;
      pgvStoreSortList(&sort, &none, &context_);
      EXPECT_EQ(sort, nullptr);
    }
    std::wstring source = Report(0, L"group(level=1 header.height=20 trailer.height=10 by=(" + text + L"))\r\n");
    GvGroupLevel level{};
    level.columns = const_cast<wchar_t*>(text.c_str());
    GvDataDefinition data{};
    data.levelCount = 1;
    data.levels = &level;
    pgvSetGroupItems(&source, &data);
  }
}

// The sort dialog shows the sort list and the report's columns and computed fields;
// dragging copies a column in before the drop row, moves a sort entry, and takes one out
// when it is dropped outside the list; OK stores the list and sends its text to the
// frame; Help opens topic 131.
TEST_F(GroupSort, SortDialogDragsAndStores) {
  std::wstring source = Report(0, L"");
  source.replace(source.find(L"retrieve="), 0, L"sort=\"a D\" ");
  LOAD(source);
  ASSERT_EQ(pgvSortText(Data()->sort), L"a D");
  std::vector<std::wstring> shown, names, after;
  OnDialog(L"Specify Sort Columns", [&](HWND dialog) {
    HWND target = GetDlgItem(dialog, GV_LIST_TARGET);
    shown = Cells(target);
    shown.push_back(Cells(target, 2)[0]);
    names = Cells(GetDlgItem(dialog, GV_LIST_SOURCE));
    Drag(dialog, GV_LIST_SOURCE, 2, 2);       // b after a
    Drag(dialog, GV_LIST_SOURCE, 3, 1);       // c before a
    Drag(dialog, GV_LIST_TARGET, 1, 3);       // c between a and b
    Drag(dialog, GV_LIST_TARGET, 3, 0);       // b out of the list
    Drag(dialog, GV_LIST_SOURCE, 4, 0);       // a source row dropped outside: nothing
    Drag(dialog, GV_LIST_TARGET, 1, 1);       // onto its own row: nothing
    Drag(dialog, GV_LIST_TARGET, 1, 0, 200);  // a click in the order column starts no drag
    after = Cells(target);
    Click(dialog, 116);
    Click(dialog, IDOK);
  });
  context_.modified = 0;
  EXPECT_EQ(pgvSortDialog(&context_, &Data()->sort, 0), 1);
  EXPECT_EQ(shown, (std::vector<std::wstring>{L"a", L"D"}));
  EXPECT_EQ(names, (std::vector<std::wstring>{L"a", L"b", L"c", L"twice"}));
  EXPECT_EQ(after, (std::vector<std::wstring>{L"a", L"c"}));
  EXPECT_EQ(pgvSortText(Data()->sort), L"a D,c A");
  EXPECT_EQ(g_frameNotices, (std::vector<std::wstring>{L"2 a D,c A"}));
  EXPECT_EQ(g_helps, (std::vector<std::wstring>{L"0 131"}));
  EXPECT_EQ(context_.modified, 1);
  // The written source sorts so.
  wchar_t* written = pgvPrepareSource(&context_);
  ASSERT_NE(written, nullptr);
  GveObject* report = GveCreateFromSyntax(written, nullptr, nullptr, 0);
  KcPoolFree(context_.pool, written);
  ASSERT_NE(report, nullptr);
  wchar_t* sort = GveDescribe(report, L"gridvale.table.sort");
  EXPECT_STREQ(sort, L"a D,c A");
  GveFreeString(sort);
  GveDestroyObject(report);
}

// An expression the report refuses keeps the dialog open on its row with the engine's
// message; a blank one is emptied and left out; Cancel changes nothing; a group's sort
// takes a column's sum for the group, or its count when the sum is refused, and tells the
// frame nothing; every entry emptied removes the sort.
TEST_F(GroupSort, SortDialogRefusalsCancelAndGroupSort) {
  LOAD(Report(0,
              L"group(level=1 header.height=20 trailer.height=10 by=(\"a\"))\r\n"
              L"group(level=2 header.height=20 trailer.height=10 by=(\"b\"))\r\n"));
  bool open = false;
  bool focused = false;
  HWND list = nullptr;
  std::vector<std::wstring> after;
  OnDialog(L"Specify Sort Columns", [&](HWND dialog) {
    list = GetDlgItem(dialog, GV_LIST_TARGET);
    pgvAppendListRow(list, L"a +");
    pgvAppendListRow(list, L"   ");
    pgvAppendListRow(list, L"b");
    Click(dialog, IDOK);
    open = IsWindow(dialog) != 0;
    // The list or its cell editor.
    focused = GetFocus() == list || IsChild(list, GetFocus());
    pgvSetListCell(list, 1, 1, L"a + 1");
    Click(dialog, IDOK);
    after = Cells(list);
    Click(dialog, IDCANCEL);
  });
  EXPECT_EQ(pgvSortDialog(&context_, &Data()->sort, 0), 0);
  EXPECT_TRUE(open);
  EXPECT_TRUE(focused);
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(Data()->sort, nullptr);
  EXPECT_TRUE(g_frameNotices.empty());
  // A group sort: the sum of a number, the count of a string.
  GvSortList* groupSort = nullptr;
  OnDialog(L"Specify Sort Columns", [&](HWND dialog) {
    Drag(dialog, GV_LIST_SOURCE, 1, 1);
    Drag(dialog, GV_LIST_SOURCE, 2, 2);
    after = Cells(GetDlgItem(dialog, GV_LIST_TARGET));
    Click(dialog, IDOK);
  });
  EXPECT_EQ(pgvSortDialog(&context_, &groupSort, 2), 1);
  EXPECT_EQ(after, (std::vector<std::wstring>{L"sum(a for group 2)", L"count(b for group 2)"}));
  EXPECT_EQ(pgvSortText(groupSort), L"sum(a for group 2) A,count(b for group 2) A");
  EXPECT_TRUE(g_frameNotices.empty());
  OnDialog(L"Specify Sort Columns", [&](HWND dialog) {
    HWND target = GetDlgItem(dialog, GV_LIST_TARGET);
    for (int32_t row = 1; row <= pgvListRowCount(target); ++row) pgvSetListCell(target, row, 1, L"");
    Click(dialog, IDOK);
  });
  EXPECT_EQ(pgvSortDialog(&context_, &groupSort, 2), 1);
  EXPECT_EQ(groupSort, nullptr);
}

// The group dialog: a new group needs an item (message 3969, the dialog stays); dragged
// items become the new innermost group, which is current and written; editing a group
// shows its items and takes the new ones; Cancel changes nothing; Help opens topic 105.
TEST_F(GroupSort, GroupDialogCreatesEditsAndCancels) {
  LOAD(Report(0, L"group(level=1 header.height=20 trailer.height=10 by=(\"a\"))\r\n"));
  bool enabled = true, open = false;
  std::vector<std::wstring> names;
  OnDialog(L"Specify Group Columns", [&](HWND dialog) {
    enabled = IsWindowEnabled(GetDlgItem(dialog, IDOK)) != 0;
    names = Cells(GetDlgItem(dialog, GV_LIST_SOURCE));
    SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    open = IsWindow(dialog) != 0;
    Drag(dialog, GV_LIST_SOURCE, 2, 1);  // b
    Drag(dialog, GV_LIST_SOURCE, 3, 2);  // c
    Click(dialog, 116);
    Click(dialog, IDOK);
  });
  EXPECT_EQ(pgvGroupDialog(&context_, -1), 1);
  EXPECT_FALSE(enabled);
  EXPECT_TRUE(open);
  EXPECT_EQ(g_boxes, (std::vector<std::wstring>{L"Group definition is required"}));
  EXPECT_EQ(names, (std::vector<std::wstring>{L"a", L"b", L"c", L"twice", L"arg_one"}));
  EXPECT_EQ(g_helps, (std::vector<std::wstring>{L"0 105"}));
  EXPECT_EQ(context_.currentGroup, 1);
  EXPECT_EQ(Levels(), (std::vector<std::wstring>{L"a|1", L"b, c|2"}));
  // Cancel after drags: nothing changes.
  const std::vector<std::wstring> bars = Bars();
  context_.modified = 0;
  OnDialog(L"Specify Group Columns", [&](HWND dialog) {
    Drag(dialog, GV_LIST_TARGET, 1, 0);
    Drag(dialog, GV_LIST_SOURCE, 3, 1);
    Click(dialog, IDCANCEL);
  });
  EXPECT_EQ(pgvGroupDialog(&context_, 1), 0);
  EXPECT_EQ(Levels(), (std::vector<std::wstring>{L"a|1", L"b, c|2"}));
  EXPECT_EQ(Bars(), bars);
  EXPECT_EQ(context_.modified, 0);
  // Editing group 2: its items shown, the first taken out, a put first.
  std::vector<std::wstring> shown;
  OnDialog(L"Specify Group Columns", [&](HWND dialog) {
    shown = Cells(GetDlgItem(dialog, GV_LIST_TARGET));
    Drag(dialog, GV_LIST_TARGET, 1, 0);
    Drag(dialog, GV_LIST_SOURCE, 1, 1);
    Click(dialog, IDOK);
  });
  EXPECT_EQ(pgvGroupDialog(&context_, 1), 1);
  EXPECT_EQ(shown, (std::vector<std::wstring>{L"b", L"c"}));
  EXPECT_EQ(Levels(), (std::vector<std::wstring>{L"a|1", L"a, c|2"}));
  EXPECT_EQ(Bars()[2], L" 2: Header group a, c");
  EXPECT_EQ(WrittenLevels(), (std::vector<std::wstring>{L"a|1", L"a, c|2"}));
  // A group index outside the table opens nothing.
  EXPECT_EQ(pgvGroupDialog(&context_, 2), 0);
  EXPECT_EQ(pgvGroupDialog(&context_, -2), 0);
}

namespace {

int g_reads = 0, g_updates = 0, g_readAnswer = 1;
int ReadPage(HWND, GvPropertyPage*, int) {
  ++g_reads;
  return g_readAnswer;
}
int UpdatePage(GvPropertyPage*) { return ++g_updates; }

INT_PTR CALLBACK PageProc(HWND page, UINT message, WPARAM, LPARAM lparam) {
  if (message == WM_INITDIALOG) pgvPageAttach(page, lparam);
  return message == WM_INITDIALOG ? TRUE : FALSE;
}

}  // namespace

// The pages' notifications: nothing is read while the sheet is hidden; an unchanged page
// with bit 0x80 is neither read nor applied; a refused read answers 1 (stay); an apply of a
// changed page calls the update callback once and leaves the page clean; help opens the
// page's topic.
TEST_F(GroupSort, PagesAnswerTheSheetsNotifications) {
  HWND sheet = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr, nullptr, nullptr);
  struct {
    DLGTEMPLATE head;
    WORD menu, type, title;
  } form{};
  form.head.style = WS_CHILD | WS_VISIBLE;
  form.head.cx = 50;
  form.head.cy = 50;
  GvPropertyPage record{};
  record.painter = &context_;
  record.ide = context_.ide;
  record.update = UpdatePage;
  record.flags = GV_PAGE_SKIP_UNCHANGED;
  PROPSHEETPAGEW description{};
  description.lParam = reinterpret_cast<LPARAM>(&record);
  HWND page = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), &form.head, sheet, PageProc,
                                         reinterpret_cast<LPARAM>(&description));
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(pgvPageRecord(page), &record);
  GvPageHandlers handlers{};
  handlers.helpTopic = GV_HELP_GROUP_SORT;
  handlers.read = ReadPage;
  auto notify = [&](UINT code) {
    NMHDR notice{page, 0, code};
    SetWindowLongPtrW(page, DWLP_MSGRESULT, 7);
    const INT_PTR answer = pgvPageNotify(page, &notice, &handlers, nullptr);
    return std::to_wstring(answer) + L" " + std::to_wstring(GetWindowLongPtrW(page, DWLP_MSGRESULT));
  };
  g_reads = g_updates = 0;
  EXPECT_EQ(notify(PSN_APPLY), L"0 7");  // the sheet is hidden
  ShowWindow(sheet, SW_SHOWNA);
  EXPECT_EQ(notify(PSN_KILLACTIVE), L"1 7");  // unchanged, bit 0x80: nothing read
  EXPECT_EQ(g_reads, 0);
  record.flags = 0;
  g_readAnswer = 0;
  EXPECT_EQ(notify(PSN_KILLACTIVE), L"1 1");  // refused: stay on the page
  g_readAnswer = 1;
  EXPECT_EQ(notify(PSN_APPLY), L"1 0");  // read, but not dirty: no update
  EXPECT_EQ(g_updates, 0);
  pgvPageChanged(page, 1);
  EXPECT_NE(KcPropPageIsDirty(page), 0);
  EXPECT_EQ(notify(PSN_APPLY), L"1 0");
  EXPECT_EQ(g_updates, 1);
  EXPECT_EQ(KcPropPageIsDirty(page), 0);
  EXPECT_EQ(notify(PSN_HELP).substr(0, 1), L"1");
  EXPECT_EQ(g_helps, (std::vector<std::wstring>{L"0 131"}));
  EXPECT_EQ(g_reads, 3);
  DestroyWindow(page);
  DestroyWindow(sheet);
}

namespace {

// Whether each watched dialog still had its record's window property once its WM_DESTROY
// had been handled.
HWND g_watched = nullptr;
const wchar_t* g_property = nullptr;
std::vector<bool> g_kept;
LRESULT CALLBACK AfterMessage(int code, WPARAM wparam, LPARAM lparam) {
  const auto* sent = reinterpret_cast<const CWPRETSTRUCT*>(lparam);
  if (code == HC_ACTION && sent && sent->hwnd == g_watched && sent->message == WM_DESTROY)
    g_kept.push_back(GetPropW(sent->hwnd, g_property) != nullptr);
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

}  // namespace

// Both dialogs register their record as a window property while they are open and take it
// away when they are destroyed, after OK and after Cancel alike.
TEST_F(GroupSort, DialogRecordsGoWithTheirWindows) {
  LOAD(Report(0, L"group(level=1 header.height=20 trailer.height=10 by=(\"a\"))\r\n"));
  HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROCRET, AfterMessage, nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  g_kept.clear();
  std::vector<bool> had;
  const struct {
    const wchar_t* caption;
    const wchar_t* property;
    int button;
  } cases[] = {{L"Specify Sort Columns", L"PSORTDLG", IDOK},
               {L"Specify Sort Columns", L"PSORTDLG", IDCANCEL},
               {L"Specify Group Columns", L"PGROUPDLG", IDOK},
               {L"Specify Group Columns", L"PGROUPDLG", IDCANCEL}};
  for (const auto& c : cases) {
    g_property = c.property;
    OnDialog(c.caption, [&](HWND dialog) {
      g_watched = dialog;
      had.push_back(GetPropW(dialog, c.property) != nullptr);
      Click(dialog, c.button);
    });
    if (c.property[1] == L'S') pgvSortDialog(&context_, &Data()->sort, 0);
    else pgvGroupDialog(&context_, 0);
  }
  UnhookWindowsHookEx(hook);
  EXPECT_EQ(had, (std::vector<bool>{true, true, true, true}));
  EXPECT_EQ(g_kept, (std::vector<bool>{false, false, false, false}));
}

// The drop row under the mouse: rows 166 thousandths of an inch high, a point counting for
// the nearest row boundary; past the last shown row the list appends; an empty list takes
// row 1; outside the list there is none. At 96 pixels per inch a point 100 pixels below
// the top of a list showing rows 1 to 10 gives row 7.
TEST_F(GroupSort, DropRowsUnderTheMouse) {
  LOAD(Report(0, L""));
  struct Case {
    int y;  // pixels below the list's top; -1: outside the list
    int rows;
    int32_t drop;  // 0: not over the list
  };
  const int dpi = PixelsPerInch();
  auto expected = [dpi](int y, int rows) {
    if (rows == 0) return 1;
    int pos = (y * 1000 / dpi + 83) / GV_DRAG_ROW_HEIGHT;
    return pos + 1 > rows + 1 ? rows + 1 : pos + 1;
  };
  std::vector<Case> cases = {{0, 12, 1},
                             {7, 12, expected(7, 12)},
                             {8, 12, expected(8, 12)},
                             {100, 12, expected(100, 12)},
                             {150, 3, 4},
                             {20, 0, 1},
                             {-1, 3, 0}};
  if (dpi == 96) {
    EXPECT_EQ(expected(100, 12), 7);
  }
  std::vector<std::wstring> got, want;
  OnDialog(L"Specify Sort Columns", [&](HWND dialog) {
    HWND target = GetDlgItem(dialog, GV_LIST_TARGET);
    HGLOBAL block = static_cast<HGLOBAL>(GetPropW(dialog, L"PSORTDLG"));
    auto** slot = block ? static_cast<GvSortDialog**>(GlobalLock(block)) : nullptr;
    GvSortDialog* sort = slot ? *slot : nullptr;
    if (block) GlobalUnlock(block);
    ASSERT_NE(sort, nullptr);
    for (const Case& c : cases) {
      while (pgvListRowCount(target) > c.rows) SendMessageW(target, GV_MSG_DELETE_ROW, 0, 1);
      while (pgvListRowCount(target) < c.rows) pgvAppendListRow(target, L"a");
      POINT at{8, c.y};
      if (c.y < 0) {
        RECT box{};
        GetClientRect(target, &box);
        at = {box.right + 20, 4};
      }
      ClientToScreen(target, &at);
      int32_t drop = -1;
      const int over = pgvDragTrack(&sort->lists, &drop, 0, &at);
      got.push_back(std::to_wstring(c.y) + L"/" + std::to_wstring(c.rows) + L": " + std::to_wstring(over ? drop : 0));
      want.push_back(std::to_wstring(c.y) + L"/" + std::to_wstring(c.rows) + L": " + std::to_wstring(c.drop));
    }
    Click(dialog, IDCANCEL);
  });
  EXPECT_EQ(pgvSortDialog(&context_, &Data()->sort, 0), 0);
  EXPECT_EQ(got, want);
}

namespace {

std::vector<std::wstring> g_asked;
int CALLBACK AnswerExpression(void*, const wchar_t* kind, const wchar_t* request, wchar_t* answer, int size) {
  g_asked.push_back(std::wstring(kind) + L" " + request);
  wcsncpy(answer, L"mid(b, 1, 2)", static_cast<size_t>(size - 1));
  answer[size - 1] = L'\0';
  return 1;
}

}  // namespace

// A double click on an item of the group list edits it in the expression dialog: the
// dialog is told the item, and its text takes the item's place.
TEST_F(GroupSort, DoubleClickEditsAnItem) {
  LOAD(Report(0, L"group(level=1 header.height=20 trailer.height=10 by=(\"a\"))\r\n"));
  g_asked.clear();
  KcSetDialogAnswerer(AnswerExpression, nullptr);
  std::vector<std::wstring> after;
  OnDialog(L"Specify Group Columns", [&](HWND dialog) {
    HWND target = GetDlgItem(dialog, GV_LIST_TARGET);
    const int y = DropY(1) + PixelsPerInch() * GV_DRAG_ROW_HEIGHT / 2000;
    SendMessageW(target, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(8, y));
    SendMessageW(target, WM_LBUTTONUP, 0, MAKELPARAM(8, y));
    after = Cells(target);
    Click(dialog, IDOK);
  });
  EXPECT_EQ(pgvGroupDialog(&context_, 0), 1);
  KcSetDialogAnswerer(nullptr, nullptr);
  EXPECT_EQ(g_asked, (std::vector<std::wstring>{L"expression a"}));
  EXPECT_EQ(after, (std::vector<std::wstring>{L"mid(b, 1, 2)"}));
  EXPECT_EQ(Levels(), (std::vector<std::wstring>{L"mid(b, 1, 2)|1"}));
}
