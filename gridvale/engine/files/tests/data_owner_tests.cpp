// Item access through the data owner: items, computed fields and column types read and
// set through gvtool as a host does on a plain report (bad rows and columns, texts the
// column's type refuses), reads in query mode reaching the data rows, accessors on a
// nested child that cannot be attached, and where a child's bands are placed inside
// the object that shows it.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "control/report_ops.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "files/reportfile/loaders.h"
#include "kxcommon/kc_pool.h"
#include "kxsupport/process.h"
#include "kxsupport/temp.h"
#include "kxsupport/utf8.h"
#include "model/gridvale.h"
#include "expr/syntax_context.h"
#include "rowdata/query_mode.h"
#include "rowstore/item_access.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"
#include "styles/data_owner.h"
#include "styles/nested.h"
#include "styles/nested_layout.h"

namespace {

using kxsupport::Narrow;

// Four columns of different types, two computed fields (1001 a string, 1002 a number).
const char kReport[] =
    "release 17;\n"
    "gridvale(units=1 processing=0)\n"
    "header(height=0) detail(height=20) summary(height=0) footer(height=0)\n"
    "table(column=(type=char(10) name=who dbname=\"who\") column=(type=date name=day dbname=\"day\")\n"
    " column=(type=long name=qty dbname=\"qty\") column=(type=decimal(2) name=price dbname=\"price\")\n"
    " retrieve=\"select who, day, qty, price from t\")\n"
    "column(band=detail id=1 x=\"1\" y=\"1\" height=\"18\" width=\"50\" name=who)\n"
    "column(band=detail id=2 x=\"60\" y=\"1\" height=\"18\" width=\"50\" name=day)\n"
    "column(band=detail id=3 x=\"120\" y=\"1\" height=\"18\" width=\"50\" name=qty)\n"
    "compute(band=detail expression=\"who + '!'\" x=\"180\" y=\"1\" height=\"18\" width=\"50\" name=shout)\n"
    "compute(band=detail expression=\"qty * 2\" x=\"240\" y=\"1\" height=\"18\" width=\"50\" name=twice)\n"
    "data(\"ann\" 2024-01-02 3 1.50, \"bob\" null 4 2.25)\n";

std::string Gvtool(const std::vector<std::wstring>& operations) {
  std::vector<std::wstring> args = {L"-"};
  args.insert(args.end(), operations.begin(), operations.end());
  const kxsupport::ProcessRun run = kxsupport::RunProcess(kxsupport::ProgramDir() + L"gvtool.exe", args, kReport);
  EXPECT_EQ(run.exitCode, 0u) << run.out;
  return run.out;
}

struct Case {
  std::vector<std::wstring> operation;
  const char* printed;
};

// Runs every case's operation in one session and compares the lines one by one.
void RunCases(const std::vector<Case>& cases) {
  std::vector<std::wstring> args;
  for (const Case& c : cases) args.insert(args.end(), c.operation.begin(), c.operation.end());
  const std::string out = Gvtool(args);
  size_t start = 0;
  for (const Case& c : cases) {
    const size_t end = out.find('\n', start);
    ASSERT_NE(end, std::string::npos) << out;
    EXPECT_EQ(out.substr(start, end - start), c.printed) << Narrow(c.operation[0]) << " " << Narrow(c.operation[1]);
    start = end + 1;
  }
}

TEST(DataOwner, ItemsAndComputedFieldsOfAPlainReport) {
  RunCases({
      {{L"--item", L"1", L"1"}, "ann"},
      {{L"--item", L"2", L"qty"}, "4"},
      {{L"--item", L"2", L"2"}, "! -6"},     // null
      {{L"--item", L"1", L"1001"}, "ann!"},  // the first computed field at row 1
      {{L"--item", L"2", L"1002"}, "8"},
      {{L"--item", L"2", L"twice"}, "8"},
      {{L"--item", L"3", L"1"}, "! -1"},  // no row 3
      {{L"--item", L"0", L"1001"}, "! -1"},
      {{L"--item", L"1", L"9"}, "! -2"},     // no column 9
      {{L"--item", L"1", L"1009"}, "! -2"},  // no computed field 9
      {{L"--column-type", L"1"}, "1"},
      {{L"--column-type", L"2"}, "4"},
      {{L"--column-type", L"4"}, "10"},
      {{L"--column-type", L"1001"}, "1"},  // a string expression
      {{L"--column-type", L"1002"}, "2"},
      {{L"--column-type", L"0"}, "-2"},
      {{L"--column-type", L"5"}, "-2"},
  });
}

// Each type converts the text its own way; a text the type refuses sets nothing.
TEST(DataOwner, SetItemFromTextByTheColumnsType) {
  RunCases({
      {{L"--item-set", L"1", L"who", L"cid"}, "0"},
      {{L"--item", L"1", L"who"}, "cid"},
      {{L"--item-set", L"2", L"day", L"2025-07-08"}, "0"},
      {{L"--item", L"2", L"day"}, "7/8/2025"},
      {{L"--item-set", L"2", L"day", L"Jan 31, 2024"}, "0"},  // the second parser's form
      {{L"--item", L"2", L"day"}, "1/31/2024"},
      {{L"--item-set", L"1", L"day", L"no such day"}, "-5"},
      {{L"--item", L"1", L"day"}, "1/2/2024"},
      {{L"--item-set", L"1", L"day", L"2024-02-30"}, "-5"},
      {{L"--item-set", L"1", L"qty", L"12"}, "0"},
      {{L"--item", L"1", L"qty"}, "12"},
      {{L"--item-set", L"1", L"qty", L"twelve"}, "-4"},
      {{L"--item", L"1", L"qty"}, "12"},
      {{L"--item-set", L"2", L"price", L"3.5"}, "0"},
      {{L"--item-set", L"3", L"qty", L"1"}, "-1"},
      {{L"--item-set", L"1", L"9", L"1"}, "-2"},
      {{L"--item-set", L"1", L"1001", L"x"}, "-2"},  // computed fields take no values
      {{L"--item", L"1", L"1002"}, "24"},            // recomputed from the new quantity
  });
}

// --- the report object's accessors -----------------------------------------------------------

GVInstance* Compile() {
  wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
  const std::wstring source = kxsupport::FromUtf8(kReport).value_or(L"");
  GVInstance* instance = gvCompile(source.c_str(), error, nullptr, nullptr);
  EXPECT_NE(instance, nullptr) << Narrow(error);
  if (instance) {
    EXPECT_EQ(instance->report->InitData(), 1);
  }
  return instance;
}

std::wstring ItemText(GVGridvale* report, int32_t row, int32_t column) {
  wchar_t text[64] = {};
  int32_t length = 64;
  const int32_t result = gvGetItemString(report, row, column, 0, 0, text, &length);
  return result == 0 ? std::wstring(text) : L"<" + std::to_wstring(result) + L">";
}

// A read in query mode reaches the data rows; the report stays in query mode with its
// criteria as they were.
TEST(DataOwner, QueryModeIsLeftForTheReadAndRestored) {
  GVInstance* instance = Compile();
  ASSERT_NE(instance, nullptr);
  GVQueryMode query(instance);
  ASSERT_EQ(query.Toggle(0), 1);
  ASSERT_TRUE(instance->stateFlags & GV_STATE_QUERY_MODE);
  ASSERT_EQ(gvItemSetString(instance->rowData, instance, 0, 1, 1, L"= 'bob'"), 0);
  ASSERT_EQ(query.SetCriteria(L"= 'bob'", 0, 1), 0);

  EXPECT_EQ(ItemText(instance->report, 2, 1), L"bob");
  EXPECT_EQ(ItemText(instance->report, 1, 1001), L"ann!");
  double qty = 0;
  EXPECT_EQ(gvGetItemValue(instance->report, 1, 3, &qty, 2, 0, 0), 0);
  EXPECT_EQ(qty, 3);

  EXPECT_TRUE(instance->stateFlags & GV_STATE_QUERY_MODE);
  wchar_t* criteria = nullptr;
  ASSERT_EQ(gvItemGetText(instance->rowData, instance, 0, 1, 1, &criteria, 0, 0, nullptr, instance->pool, 0, nullptr),
            0);
  EXPECT_STREQ(criteria, L"= 'bob'");
  KcPoolFree(instance->pool, criteria);
  gvDestroyInstance(instance);
}

// A set item of a rich-text report is announced to its window with 3102 (column, row);
// a refused set is not.
std::vector<std::pair<WPARAM, LPARAM>> heard;

LRESULT CALLBACK Listen(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == 3102) heard.emplace_back(w, l);
  return DefWindowProcW(window, message, w, l);
}

TEST(DataOwner, RichTextReportHearsOfASetItem) {
  WNDCLASSW type{};
  type.lpszClassName = L"kxDataOwnerProbe";
  type.hInstance = GetModuleHandleW(nullptr);
  type.lpfnWndProc = Listen;
  RegisterClassW(&type);
  HWND window =
      CreateWindowW(type.lpszClassName, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, type.hInstance, nullptr);
  ASSERT_NE(window, nullptr);
  GVInstance* instance = Compile();
  ASSERT_NE(instance, nullptr);
  instance->window = window;
  instance->presentationStyle = GV_PRESENTATION_RICHTEXT;
  const int32_t seven = 7;
  EXPECT_EQ(gvSetItem(instance->report, 2, 3, 12, 0, &seven), 0);
  EXPECT_EQ(gvSetItem(instance->report, 5, 3, 12, 0, &seven), -1);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].first, 3u);
  EXPECT_EQ(heard[0].second, 2);
  instance->window = nullptr;
  gvDestroyInstance(instance);
  DestroyWindow(window);
}

// A nested child holds rows only while attached; when its parent has none it cannot be
// attached, and every accessor and row change answers -5.
TEST(DataOwner, NestedChildWithoutParentRowsHasNoOwner) {
  GVInstance* parent = Compile();
  GVInstance* child = Compile();
  ASSERT_NE(parent, nullptr);
  ASSERT_NE(child, nullptr);
  parent->rowData->primary->rowCount = 0;
  GVNestedContext context{};
  context.head.parent = parent;
  context.parentRow = -1;
  child->nestedBlock = &context;
  child->modeFlags |= GV_MODE_NESTED_CHILD;
  GVGridvale* report = child->report;
  double number = 0;
  int32_t isNull = 0;
  const int32_t one = 1;
  EXPECT_EQ(ItemText(report, 1, 1), L"<-5>");
  EXPECT_EQ(ItemText(report, 1, 1001), L"<-5>");
  EXPECT_EQ(gvGetItemValue(report, 1, 3, &number, 2, 0, 0), -5);
  EXPECT_EQ(gvGetItemLength(report, 1, 1, 0, 0), -5);
  EXPECT_EQ(gvGetItemStatus(report, 1, 0, 0), -5);
  EXPECT_EQ(gvGetColumnType(report, 1), -5);
  EXPECT_EQ(gvIsItemNull(report, 1, 1, 0, 0, &isNull), -5);
  EXPECT_EQ(gvSetItem(report, 1, 3, 12, 0, &one), -5);
  EXPECT_EQ(gvSetItemStatus(report, 1, 0, 0, 1), -5);
  EXPECT_EQ(gvSetItemFromText(report, 1, 1, 0, L"x"), -5);
  EXPECT_EQ(gvReportInsertRow(report, 0, 0), -5);  // row changes go through the owner too
  EXPECT_EQ(gvReportDeleteRow(report, 1, 0), -5);
  EXPECT_EQ(child->rowData->primary->rowCount, 2);
  child->modeFlags &= ~GV_MODE_NESTED_CHILD;
  child->nestedBlock = nullptr;
  parent->rowData->primary->rowCount = 2;
  gvDestroyInstance(child);
  gvDestroyInstance(parent);
}

// Item access through the owner of a nested child loaded from a library: an access
// attaches the child to parent row 0 for its duration, fails while the child is
// attached to another row, and gives the child back afterwards.
TEST(DataOwner, NestedChildItemsAreReachedThroughParentRowZero) {
  const std::wstring folder = kxsupport::FreshTempPath(L"gvowner", L"");
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring library = folder + L"\\kids.kxl";
  const std::string kid =
      "release 17;\ngridvale(units=1 processing=0)\n"
      "header(height=0) detail(height=20) summary(height=0) footer(height=0)\n"
      "table(column=(type=char(10) name=v dbname=\"v\"))\n"
      "column(band=detail id=1 x=\"1\" y=\"1\" height=\"18\" width=\"50\" name=v)\n"
      "data(\"x1\", \"x2\")\n";
  DeleteFileW(library.c_str());  // a run that stopped early may have left it
  ASSERT_EQ(kxsupport::RunProcess(kxsupport::ProgramDir() + L"kxlibtool.exe", {L"create", library}).exitCode, 0u);
  ASSERT_EQ(
      kxsupport::RunProcess(kxsupport::ProgramDir() + L"gvtool.exe", {L"-", L"--save-library", library, L"kid"}, kid)
          .out,
      "1\n");

  wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
  GVInstance* parent = gvCompile(
      L"release 17;\ngridvale(units=1 processing=0)\n"
      L"header(height=0) detail(height=40) summary(height=0) footer(height=0)\n"
      L"table(column=(type=long name=id dbname=\"id\"))\n"
      L"report(band=detail x=\"60\" y=\"1\" height=\"30\" width=\"200\" name=kid dataobject=\"kid\")\n"
      L"data(1, 2)\n",
      error, nullptr, nullptr);
  ASSERT_NE(parent, nullptr) << Narrow(error);
  ASSERT_EQ(parent->report->InitData(), 1);
  const wchar_t* paths[] = {library.c_str()};
  ASSERT_EQ(gvApplyLibraryList(parent, paths, 1), 0);
  GVGobRecord* object = gvNestedFindObject(parent, L"kid");
  ASSERT_NE(object, nullptr);
  ASSERT_EQ(GVNestedReport::RetrieveForRow(parent, object, 0, 1, nullptr), 1);
  ASSERT_EQ(GVNestedReport::RetrieveForRow(parent, object, 1, 1, nullptr), 1);
  GVInstance* child = gvNestedChildOf(parent, object);
  ASSERT_NE(child, nullptr);

  EXPECT_EQ(ItemText(child->report, 2, 1), L"x2");
  EXPECT_EQ(gvSetItemFromText(child->report, 1, 1, 0, L"y1"), 0);
  {
    GVNestedReport holder;
    ASSERT_EQ(holder.Attach(parent, gvNestedObjectNumber(object) - 1, 1, GV_NESTED_BAND_DETAIL, object), child);
    EXPECT_EQ(ItemText(child->report, 1, 1), L"<-5>");  // row 1 holds the child
  }
  EXPECT_EQ(ItemText(child->report, 1, 1), L"y1");
  EXPECT_EQ(gvNestedContextOf(child)->useCount, 0);

  gvDestroyInstance(parent);
  DeleteFileW(library.c_str());
  RemoveDirectoryW(folder.c_str());
}

// --- placing a child's bands ------------------------------------------------------------------

// A child of one 20-pixel header, a 16-pixel detail and a 10-pixel footer.
GVInstance* CompileChild() {
  wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
  GVInstance* child = gvCompile(
      L"release 17;\ngridvale(units=1 processing=0)\n"
      L"header(height=20) detail(height=16) summary(height=0) footer(height=10)\n"
      L"table(column=(type=long name=n dbname=\"n\"))\n",
      error, nullptr, nullptr);
  EXPECT_NE(child, nullptr) << Narrow(error);
  return child;
}

std::string Box(const GVBandRecord* band) {
  RECT box{};
  if (!band->clipRegion || GetRgnBox(band->clipRegion, &box) == ERROR) return "none";
  auto text = [](const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
  };
  const RECT rect = {band->layout[0], band->layout[1], band->layout[2], band->layout[3]};
  return text(rect) + " " + text(box);
}

// Each band as "rectangle region" (left, top, right, bottom): headers stack from the
// object's top, the footer ends at the object's bottom (a growing object's at the
// update box's), the detail lies between with its first row's strip; a summary object
// may begin above the update box; a right-to-left device mirrors the regions only. A
// growing object in the parent's detail sits inside its bounded ancestor, or puts its
// footer below its last row on its last page and above the ancestors' footers before.
TEST(DataOwner, ChildBandsArePlacedInsideTheObject) {
  struct Case {
    const char* name;
    int automatic, summary, rightToLeft;
    LONG updateTop;
    const char *header, *detail, *footer, *content;
    int detailObject = 0, bounded = 0, lastPage = 0;
  };
  const Case cases[] = {
      {"fixed", 0, 0, 0, 0, "10,100,212,120 10,99,212,120", "10,121,212,291 10,120,212,291",
       "10,290,212,300 10,289,212,300", "10,100,212,300"},
      {"automatic", 1, 0, 0, 0, "10,100,212,120 10,99,212,120", "10,121,212,390 10,120,212,390",
       "10,390,212,400 10,389,212,400", "10,100,212,400"},
      {"right to left", 0, 0, 1, 0, "10,100,212,120 188,99,390,120", "10,121,212,291 188,120,390,291",
       "10,290,212,300 188,289,390,300", "10,100,212,300"},
      {"below the update top", 0, 0, 0, 110, "10,110,212,120 10,109,212,120", "10,121,212,291 10,120,212,291",
       "10,290,212,300 10,289,212,300", "10,110,212,300"},
      {"summary object", 0, 1, 0, 110, "10,100,212,120 10,99,212,120", "10,121,212,291 10,120,212,291",
       "10,290,212,300 10,289,212,300", "10,100,212,300"},
      // Objects in the parent's detail band: the first child row at 150 (16 high).
      {"detail, fixed", 0, 0, 0, 0, "10,100,212,120 10,99,212,120", "10,134,212,291 10,133,212,291",
       "10,290,212,300 10,289,212,300", "10,100,212,300", 1},
      {"detail, bounded", 1, 0, 0, 0, "10,120,212,140 10,119,212,140", "10,141,212,341 10,140,212,341",
       "10,340,212,350 10,339,212,350", "10,120,212,350", 1, 1},
      {"detail, last page", 1, 0, 0, 0, "10,0,212,20 10,-1,212,20", "10,134,212,250 10,133,212,250",
       "10,250,212,260 10,249,212,260", "10,0,212,260", 1, 0, 1},
      {"detail, other page", 1, 0, 0, 0, "10,0,212,20 10,-1,212,20", "10,134,212,365 10,133,212,365",
       "10,365,212,375 10,364,212,375", "10,0,212,375", 1},
  };
  GVInstance* child = CompileChild();
  ASSERT_NE(child, nullptr);
  for (const Case& c : cases) {
    GVNestedPlacement in{};
    in.object = {10, 100, 210, 300};
    in.update = {0, c.updateTop, 400, 400};
    in.clipBox = {0, c.summary ? 0 : c.updateTop, 400, 400};
    in.automaticHeight = c.automatic;
    in.inSummary = c.summary;
    in.firstRowHeight = 16;
    in.rootClientWidth = 400;
    in.rightToLeft = c.rightToLeft;
    in.inDetail = c.detailObject;
    in.firstRowY = 150;
    in.bounded = c.bounded;
    in.boundedTop = 120;
    in.boundedBottom = 350;
    in.lastPage = c.lastPage;
    in.contentEnd = 250;
    in.ancestorsFooter = 25;
    GVNestedClip clip{};
    ASSERT_EQ(gvNestedPlaceBands(child, in, &clip), 1) << c.name;
    EXPECT_EQ(Box(child->headerBands), c.header) << c.name;
    EXPECT_EQ(Box(child->detailBand), c.detail) << c.name;
    EXPECT_EQ(Box(child->footerBand), c.footer) << c.name;
    const RECT& r = clip.content;
    EXPECT_EQ(std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
                  std::to_string(r.bottom),
              c.content)
        << c.name;
    EXPECT_EQ(Box(child->summaryBand), "none") << c.name;
  }
  gvDestroyInstance(child);
}

}  // namespace
