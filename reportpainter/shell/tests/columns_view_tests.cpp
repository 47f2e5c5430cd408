// The columns view's rules over a painter context with a report loaded:
// type texts and codes, the stored rows a type change keeps or drops, the escaping of
// typed values in modify texts, appended and inserted columns named name_1, name_2 ...,
// deletions, the edits of each grid column (refused ones leaving the definition as it was,
// also under random texts), the grid's layout texts, the view's title, and the control
// list's sort order.
#include <windows.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <random>
#include <string>
#include <vector>

#include "canvas/kxdraw.h"
#include "layout/control_record.h"
#include "layout/data_definition.h"
#include "layout/layout_writer.h"
#include "layout/report_loader.h"
#include "layout/tests/painter_context_fixture.h"
#include "shell/columns_view.h"
#include "shell/control_list_view.h"

namespace {

const wchar_t kSource[] =
    L"release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=20)\r\ndetail(height=20)\r\n"
    L"summary(height=0)\r\nfooter(height=0)\r\n"
    L"table(column=(type=long name=b dbname=\"b\") column=(type=char(20) name=s dbname=\"s\") "
    L"column=(type=date name=d dbname=\"d\"))\r\n"
    L"text(band=header text=\"first\" x=\"10\" y=\"2\" height=\"16\" width=\"60\" name=t_first tag=\"zeta\")\r\n"
    L"text(band=header text=\"second\" x=\"90\" y=\"2\" height=\"16\" width=\"60\" name=Mixed)\r\n"
    L"column(band=detail id=1 x=\"10\" y=\"2\" height=\"16\" width=\"60\" name=b tag=\"Alpha\")\r\n"
    L"line(band=detail x1=\"1\" y1=\"18\" x2=\"100\" y2=\"18\" name=l_one)\r\n";

class ColumnSpec : public painter_tests::PainterContextTest {
 protected:
  void SetUp() override {
    PainterContextTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(pgvReloadReport(&context_, kSource, GV_RELOAD_SYNTAX), 0);
    ASSERT_NE(Data(), nullptr);
    ASSERT_EQ(Data()->columnCount, 3);
  }
  GvDataDefinition* Data() { return context_.layout ? context_.layout->data : nullptr; }
  const GvColumnEntry& Column(int i) { return Data()->columns[i]; }
  std::wstring Name(int i) { return Column(i).name ? Column(i).name : L"(null)"; }
  // Every column's name, database name, type, length and decimals.
  std::wstring Snapshot() {
    std::wstring out;
    for (int i = 0; i < Data()->columnCount; ++i) {
      const GvColumnEntry& c = Column(i);
      out += std::wstring(c.name ? c.name : L"-") + L"/" + (c.dbName ? c.dbName : L"-") + L"/" +
             std::to_wstring(c.type) + L"/" + std::to_wstring(c.charLength) + L"/" + std::to_wstring(c.decimals) +
             L"/" + (c.initial ? c.initial : L"-") + L"/" + (c.validation ? c.validation : L"-") + L";";
    }
    return out;
  }
  void SetTrailing(const wchar_t* text) {
    if (Data()->trailing) KcPoolFree(context_.pool, Data()->trailing);
    Data()->trailing = KcPoolStrDup(context_.pool, text, context_.subPool);
  }
};

}  // namespace

TEST(ColumnSpecTexts, TypeCodesAndTexts) {
  const struct {
    const wchar_t* text;
    int code;
  } codes[] = {{L"string", 1}, {L"decimal", 10}, {L"number", 2}, {L"long", 12},    {L"ulong", 13},
               {L"real", 11},  {L"date", 4},     {L"time", 5},   {L"datetime", 3}, {L"timestamp", 6},
               {L"String", 1}, {L"blob", 1},     {L"", 1},       {nullptr, 1}};
  for (const auto& c : codes) EXPECT_EQ(gvd::pgvColumnSpecTypeCode(c.text), c.code) << (c.text ? c.text : L"null");

  const struct {
    int16_t type;
    int32_t length;
    int16_t decimals;
    int sourceKind;
    const wchar_t* text;
  } texts[] = {{1, 20, 0, GV_SOURCE_SELECT, L"char(20)"},   {1, 20, 0, GV_SOURCE_UNBOUND, L"string"},
               {10, 0, 2, GV_SOURCE_SELECT, L"decimal(2)"}, {10, 0, 2, GV_SOURCE_PROCEDURE, L"decimal"},
               {2, 0, 0, GV_SOURCE_SELECT, L"number"},      {3, 0, 0, GV_SOURCE_UNBOUND, L"datetime"},
               {4, 0, 0, GV_SOURCE_UNBOUND, L"date"},       {5, 0, 0, GV_SOURCE_UNBOUND, L"time"},
               {6, 0, 0, GV_SOURCE_UNBOUND, L"timestamp"},  {11, 0, 0, GV_SOURCE_UNBOUND, L"real"},
               {12, 0, 0, GV_SOURCE_UNBOUND, L"long"},      {13, 0, 0, GV_SOURCE_UNBOUND, L"ulong"},
               {7, 0, 0, GV_SOURCE_UNBOUND, L"???"}};
  for (const auto& t : texts) {
    GvColumnEntry column{};
    column.type = t.type;
    column.charLength = t.length;
    column.decimals = t.decimals;
    EXPECT_EQ(gvd::pgvColumnSpecTypeText(column, t.sourceKind), t.text) << t.type;
  }
}

TEST(ColumnSpecTexts, GridObjectsByStyleAndSource) {
  EXPECT_STREQ(gvd::pgvColumnFieldsObject(4, GV_SOURCE_SELECT), L"view_column_fields_crosstab");
  EXPECT_STREQ(gvd::pgvColumnFieldsObject(0, GV_SOURCE_SELECT), L"view_column_fields");
  EXPECT_STREQ(gvd::pgvColumnFieldsObject(1, GV_SOURCE_UNBOUND), L"view_column_fields_external");
  EXPECT_STREQ(gvd::pgvColumnFieldsObject(0, GV_SOURCE_PROCEDURE), L"view_column_fields_external");
}

// Which type changes keep the stored rows.
TEST(ColumnSpecTexts, TypeChangesKeepOrDropTheRows) {
  const struct {
    int from, to, kept;
  } cases[] = {{4, 1, 1},   {5, 1, 1},  {3, 1, 1},   {2, 1, 0}, {12, 1, 0}, {2, 10, 1}, {10, 2, 1},
               {11, 12, 1}, {13, 2, 1}, {13, 11, 1}, {1, 2, 0}, {4, 2, 0},  {4, 3, 1},  {5, 3, 0},
               {2, 3, 0},   {1, 13, 0}, {2, 13, 0},  {3, 4, 0}, {6, 6, 1},  {1, 1, 1},  {1, 6, 0}};
  for (const auto& c : cases) EXPECT_EQ(gvd::pgvColumnSpecKeepsRows(c.from, c.to), c.kept) << c.from << L"->" << c.to;
}

// Typed values keep the engine's quotes: the tilde, double and single quotes escaped.
TEST(ColumnSpecTexts, ModifyTextsEscapeTypedValues) {
  const struct {
    const wchar_t* in;
    const wchar_t* out;
  } escapes[] = {{L"", L""},    {L"plain", L"plain"},  {L"a\"b", L"a~\"b"}, {L"it's", L"it~'s"},
                 {L"~", L"~~"}, {L"~\"'", L"~~~\"~'"}, {nullptr, L""}};
  for (const auto& e : escapes) EXPECT_EQ(gvd::pgvEscapeModifyValue(e.in), e.out) << (e.in ? e.in : L"null");

  GvColumnEntry column{};
  column.name = const_cast<wchar_t*>(L"amount");
  column.initial = const_cast<wchar_t*>(L"say \"hi\"");
  column.validation = const_cast<wchar_t*>(L"amount > 0 and code <> 'x'");
  column.criteriaDialog = 1;
  EXPECT_EQ(gvd::pgvColumnSpecModifyText(column, 5), L"amount.criteria.dialog=YES");
  EXPECT_EQ(gvd::pgvColumnSpecModifyText(column, 6), L"amount.initial=\"say ~\"hi~\"\"");
  EXPECT_EQ(gvd::pgvColumnSpecModifyText(column, 7), L"amount.validation=\"amount > 0 and code <> ~'x~'\"");
  EXPECT_EQ(gvd::pgvColumnSpecModifyText(column, 8), L"amount.validationmsg=\"\"");
  EXPECT_EQ(gvd::pgvColumnSpecModifyText(column, 1), L"");
  column.criteriaDialog = 0;
  EXPECT_EQ(gvd::pgvColumnSpecModifyText(column, 5), L"amount.criteria.dialog=NO");
  column.name = nullptr;
  EXPECT_EQ(gvd::pgvColumnSpecModifyText(column, 6), L"");
}

// The grid's modify texts: columns 6 to 8 hidden together, and a column shown by the type
// column's text.
TEST(ColumnSpecTexts, GridLayoutTexts) {
  EXPECT_EQ(gvd::pgvColumnSpecHiddenColumnsText(), L"#6.visible=0 #7.visible=0 #8.visible=0");
  EXPECT_EQ(gvd::pgvColumnSpecVisibleWhenText(3, 2, L"string"), L"#3.visible=\"1\tif(#2 = 'string',1,0)\"");
  EXPECT_EQ(gvd::pgvColumnSpecVisibleWhenText(4, 2, L"decimal"), L"#4.visible=\"1\tif(#2 = 'decimal',1,0)\"");
}

// The view's title by how the report is held: in an OLE container, as a file or no
// library entry (the name as given), or as a library entry (its entry without the
// extension, else the display name or the object name, lower-cased).
TEST_F(ColumnSpec, TitleByHowTheReportIsHeld) {
  const std::wstring longName = L"D_" + std::wstring(120, L'X');
  const struct {
    uint32_t flags;
    int16_t fileMode;
    const wchar_t* name;
    const wchar_t* display;
    const wchar_t* object;
    std::wstring title;
  } cases[] = {
      {GVF_IN_OLE, 0, L"ignored", L"Shown", L"Sheet1", L"Report in Sheet1"},
      {GVF_IN_OLE, 0, nullptr, L"Shown", nullptr, L"Report in Shown"},
      {0, 1, L"C:\\Reports\\Sales.SRD", L"", L"d_obj", L"Column Definitions - C:\\Reports\\Sales.SRD"},
      {GVF_NOT_ENTRY, 0, nullptr, L"", L"D_Obj", L"Column Definitions - D_Obj"},
      {0, 0, L"C:\\Lib\\App.kxl(D_Orders)", L"", nullptr, L"Column Definitions - d_orders"},
      {0, 0, nullptr, L"Untitled Report", nullptr, L"Column Definitions - untitled report"},
      {0, 0, nullptr, L"", longName.c_str(), L"Column Definitions - d_" + std::wstring(97, L'x')},
  };
  wchar_t* const savedObject = context_.objectName;
  const uint32_t savedFlags = context_.flags;
  const int16_t savedMode = context_.fileMode;
  for (const auto& c : cases) {
    context_.flags = (savedFlags & ~(GVF_IN_OLE | GVF_NOT_ENTRY)) | c.flags;
    context_.fileMode = c.fileMode;
    wcsncpy(context_.displayName, c.display, GV_DISPLAY_NAME - 1);
    context_.objectName = c.object ? KcPoolStrDup(context_.pool, c.object, context_.subPool) : nullptr;
    EXPECT_EQ(gvd::pgvColumnSpecTitle(&context_, c.name), c.title) << (c.name ? c.name : L"null");
    if (context_.objectName) KcPoolFree(context_.pool, context_.objectName);
  }
  context_.objectName = savedObject;
  context_.flags = savedFlags;
  context_.fileMode = savedMode;
  context_.displayName[0] = L'\0';
  EXPECT_EQ(gvd::pgvColumnSpecTitle(nullptr, L"x"), L"");
}

// Three appended columns are name_1, name_2 and name_3, each string(10); only the last
// carries the new-column flag; the stored rows go; the undo copies hold the definition
// before and after.
TEST_F(ColumnSpec, AppendedColumnsAreNamedInTurn) {
  SetTrailing(L"data(1 \"x\" 2020-01-01)");
  for (int n = 1; n <= 3; ++n) {
    GvDataDefinition *before = nullptr, *after = nullptr;
    const int at = gvd::pgvColumnSpecInsert(&context_, gvd::pgvColumnSpecRowCount(Data()) + 1, &before, &after);
    ASSERT_EQ(at, 2 + n);
    ASSERT_NE(before, nullptr);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(before->columnCount, 2 + n);
    EXPECT_EQ(after->columnCount, 3 + n);
    EXPECT_STREQ(after->columns[at].name, Column(at).name);
    EXPECT_NE(after->columns[at].name, Column(at).name);  // a copy
  }
  EXPECT_EQ(Data()->columnCount, 6);
  for (int i = 0; i < 3; ++i) {
    const GvColumnEntry& c = Column(3 + i);
    const std::wstring name = L"name_" + std::to_wstring(i + 1);
    EXPECT_EQ(Name(3 + i), name);
    EXPECT_STREQ(c.dbName, name.c_str());
    EXPECT_EQ(c.type, 1);
    EXPECT_EQ(c.charLength, 10);
    EXPECT_EQ(c.decimals, 0);
    EXPECT_EQ(c.updateWhereClause, 1);
    EXPECT_EQ(c.newColumn, i == 2 ? 1 : 0) << name;
  }
  EXPECT_EQ(Name(0), L"b");
  EXPECT_EQ(Name(2), L"d");
  EXPECT_EQ(Data()->trailing, nullptr);
  EXPECT_EQ(context_.modified, 1);

  // The report the painter hands on (to the preview, to the next layout) holds all three.
  GveObject* report = pgvBuildSavedReport(&context_);
  ASSERT_NE(report, nullptr);
  const wchar_t* asked[] = {L"gridvale.column.count", L"#4.name", L"#5.name", L"#6.name", L"#6.coltype", L"#1.name"};
  const wchar_t* expected[] = {L"6", L"name_1", L"name_2", L"name_3", L"char(10)", L"b"};
  for (size_t i = 0; i < 6; ++i) {
    wchar_t* answer = GveDescribe(report, asked[i]);
    EXPECT_STREQ(answer, expected[i]) << asked[i];
    GveFreeString(answer);
  }
  GveDestroyObject(report);
}

// A name a column's database name already holds is skipped; an insert before row 1 puts
// the column first; rows beyond the end are refused.
TEST_F(ColumnSpec, InsertedColumnsSkipTakenNamesAndTakeTheirRow) {
  KcPoolFree(context_.pool, Data()->columns[1].dbName);
  Data()->columns[1].dbName = KcPoolStrDup(context_.pool, L"NAME_1", context_.subPool);
  EXPECT_EQ(gvd::pgvColumnSpecFreeName(&context_, Data(), -1), L"name_2");
  EXPECT_EQ(gvd::pgvColumnSpecFreeName(&context_, Data(), 1), L"name_1");
  EXPECT_EQ(gvd::pgvColumnSpecInsert(&context_, 1, nullptr, nullptr), 0);
  EXPECT_EQ(Name(0), L"name_2");
  EXPECT_EQ(Name(1), L"b");
  EXPECT_EQ(gvd::pgvColumnSpecInsert(&context_, 0, nullptr, nullptr), -1);
  EXPECT_EQ(gvd::pgvColumnSpecInsert(&context_, 6, nullptr, nullptr), -1);
  EXPECT_EQ(Data()->columnCount, 4);
}

TEST_F(ColumnSpec, DeletedColumnsLeaveTheOthersInOrder) {
  SetTrailing(L"data(1 \"x\" 2020-01-01)");
  GvDataDefinition *before = nullptr, *after = nullptr;
  ASSERT_EQ(gvd::pgvColumnSpecDelete(&context_, 2, &before, &after), 1);
  EXPECT_EQ(Data()->columnCount, 2);
  EXPECT_EQ(Name(0), L"b");
  EXPECT_EQ(Name(1), L"d");
  EXPECT_EQ(Data()->trailing, nullptr);
  ASSERT_NE(before, nullptr);
  EXPECT_EQ(before->columnCount, 3);
  EXPECT_STREQ(before->columns[1].name, L"s");
  EXPECT_STREQ(before->trailing, L"data(1 \"x\" 2020-01-01)");
  EXPECT_EQ(after->columnCount, 2);
  EXPECT_EQ(gvd::pgvColumnSpecDelete(&context_, 3, nullptr, nullptr), 0);
  EXPECT_EQ(gvd::pgvColumnSpecDelete(&context_, 0, nullptr, nullptr), 0);
}

// A type change keeps the stored rows only when the values still read: date to string
// keeps them, string to number drops them; any type but string clears the length.
TEST_F(ColumnSpec, TypeChangesKeepOrDropTheStoredRows) {
  const struct {
    int row;
    const wchar_t* type;
    bool kept;
    int16_t code;
    int32_t length;
  } cases[] = {{1, L"decimal", true, 10, 0}, {3, L"datetime", true, 3, 0}, {3, L"string", true, 1, 0},
               {2, L"number", false, 2, 0},  {1, L"date", false, 4, 0},    {2, L"ulong", false, 13, 0},
               {2, L"real", true, 11, 0},    {2, L"string", false, 1, 0},  {3, L"time", false, 5, 0}};
  for (const auto& c : cases) {
    SetTrailing(L"data(1 \"x\" 2020-01-01)");
    const int at = gvd::pgvColumnSpecEntryOfRow(Data(), c.row);
    ASSERT_GE(at, 0);
    ASSERT_EQ(gvd::pgvColumnSpecSetType(&context_, c.row, c.type), 1);
    EXPECT_EQ(Data()->trailing != nullptr, c.kept) << c.row << L" " << c.type;
    EXPECT_EQ(Column(at).type, c.code);
    EXPECT_EQ(Column(at).charLength, c.length) << c.row << L" " << c.type;
  }
  // String keeps its length.
  Data()->columns[1].charLength = 30;
  ASSERT_EQ(gvd::pgvColumnSpecSetType(&context_, 2, L"string"), 1);
  EXPECT_EQ(Column(1).charLength, 30);
}

// Each grid column's edit: what is taken, what is refused (and then changes nothing). A
// name borne by a control is refused as typed: the control "mixed" refuses "mixed" but
// not "MIXED", which the column takes lower-cased.
TEST_F(ColumnSpec, EditsByGridColumn) {
  const struct {
    int row, column;
    const wchar_t* text;
    int taken;
    const wchar_t* modify;
  } cases[] = {{1, 1, L"column", 0, L""},
               {1, 1, L"1abc", 0, L""},
               {1, 1, L"s", 0, L""},
               {1, 1, L"S", 0, L""},
               {1, 1, L"t_first", 0, L""},
               {1, 1, L"mixed", 0, L""},
               {1, 1, L"", 0, L""},
               {1, 1, L"Total", 1, L""},
               {1, 1, L"MIXED", 1, L""},
               {2, 3, L"45", 1, L""},
               {2, 3, L"1234567890", 0, L""},
               {2, 4, L"x1", 0, L""},
               {2, 5, L"1", 1, L"s.criteria.dialog=YES"},
               {2, 5, L"yes", 1, L"s.criteria.dialog=NO"},
               {2, 6, L"a\"b'c", 1, L"s.initial=\"a~\"b~'c\""},
               {2, 6, L"", 1, L"s.initial=\"\""},
               {2, 7, L"s <> 'x'", 1, L"s.validation=\"s <> ~'x~'\""},
               {2, 7, L"nosuchcolumn + ", 0, L""},
               {2, 8, L"'Bad: ' + s", 1, L"s.validationmsg=\"~'Bad: ~' + s\""},
               {3, 9, L"b", 0, L""},
               {3, 9, L"d_new", 1, L""},
               {4, 1, L"x", 0, L""},
               {1, 10, L"x", 0, L""}};
  for (const auto& c : cases) {
    const std::wstring before = Snapshot();
    std::wstring modify, name;
    EXPECT_EQ(gvd::pgvColumnSpecEdit(&context_, c.row, c.column, c.text, &modify, &name), c.taken)
        << c.row << L"," << c.column << L" " << c.text;
    EXPECT_EQ(modify, c.modify) << c.row << L"," << c.column << L" " << c.text;
    if (!c.taken) {
      EXPECT_EQ(Snapshot(), before) << c.text;
    }
  }
  EXPECT_EQ(Name(0), L"mixed");
  EXPECT_EQ(Column(1).charLength, 45);
  EXPECT_EQ(Column(1).criteriaDialog, 0);
  EXPECT_STREQ(Column(2).dbName, L"d_new");
  EXPECT_EQ(Name(2), L"d");
}

// A database name given to a column without a name names it, lower-cased.
TEST_F(ColumnSpec, ADatabaseNameNamesAnUnnamedColumn) {
  KcPoolFree(context_.pool, Data()->columns[2].name);
  Data()->columns[2].name = nullptr;
  std::wstring modify, name;
  ASSERT_EQ(gvd::pgvColumnSpecEdit(&context_, 3, 9, L"Due_Date", &modify, &name), 1);
  EXPECT_EQ(name, L"due_date");
  EXPECT_EQ(Name(2), L"due_date");
  EXPECT_STREQ(Column(2).dbName, L"Due_Date");
}

// Random texts into every cell: nothing crashes, and a refused text changes nothing.
TEST_F(ColumnSpec, RandomCellTextsAreTakenOrLeaveTheDefinition) {
  std::mt19937 random(55);
  const wchar_t alphabet[] = L"abcXYZ_019 ~\"'()+-*/<>=.,;:!#$%&\\\t\x00e9\x4e2d";
  for (int round = 0; round < 600; ++round) {
    std::wstring text;
    const int length = static_cast<int>(random() % 24);
    for (int i = 0; i < length; ++i) text += alphabet[random() % (sizeof alphabet / sizeof(wchar_t) - 1)];
    const int row = static_cast<int>(random() % 5);  // 0 and 4 are no rows
    const int column = static_cast<int>(random() % 11);
    const std::wstring before = Snapshot();
    std::wstring modify, name;
    const int taken = gvd::pgvColumnSpecEdit(&context_, row, column, text.c_str(), &modify, &name);
    if (!taken) {
      EXPECT_EQ(Snapshot(), before) << row << L"," << column << L" " << text;
      EXPECT_TRUE(modify.empty());
    }
    ASSERT_EQ(Data()->columnCount, 3);
  }
}

// The control list's order: name clicks cycle name up, name down, kind and name up, kind
// and name down; the tag column puts tagged controls first, by tag without regard to case.
TEST_F(ColumnSpec, ControlListOrder) {
  int32_t ascending = 1, nameOnly = 1, tag = 1;
  const struct {
    int column;
    int32_t ascending, nameOnly, tag;
  } clicks[] = {{0, 0, 1, 1}, {0, 1, 0, 1}, {0, 0, 0, 1}, {0, 1, 1, 1}, {1, 1, 1, 0}, {1, 1, 1, 1}, {2, 1, 1, 1}};
  for (const auto& c : clicks) {
    gvd::pgvControlListNextSort(c.column, &ascending, &nameOnly, &tag);
    EXPECT_EQ(ascending, c.ascending);
    EXPECT_EQ(nameOnly, c.nameOnly);
    EXPECT_EQ(tag, c.tag);
  }

  auto gob = [this](const wchar_t* name) -> LPARAM {
    for (KXDrawGob* g = kxDrawGetGobFirst(context_.canvas); g; g = kxDrawGetGobNext(context_.canvas, g))
      if (auto* r = static_cast<GvControlRecord*>(kxDrawGetUserData(context_.canvas, g));
          r && r->name && _wcsicmp(r->name, name) == 0)
        return reinterpret_cast<LPARAM>(g);
    return 0;
  };
  GvControlListSort sort{};
  sort.context = &context_;
  wcscpy(sort.kinds[GV_KIND_TEXT], L"Text");
  wcscpy(sort.kinds[GV_KIND_COLUMN], L"Column");
  wcscpy(sort.kinds[GV_KIND_LINE], L"Line");
  const struct {
    int column, ascending, nameOnly;
    const wchar_t *a, *b;
    int sign;
  } cases[] = {
      {0, 1, 1, L"b", L"t_first", -1},  {0, 0, 1, L"b", L"t_first", 1},      {0, 1, 1, L"mixed", L"MIXED", 0},
      {0, 1, 0, L"t_first", L"b", 1},   {0, 1, 0, L"b", L"l_one", -1},       {0, 0, 0, L"b", L"l_one", 1},
      {1, 1, 1, L"b", L"t_first", -1},  {1, 1, 1, L"t_first", L"l_one", -1}, {1, 0, 1, L"t_first", L"l_one", 1},
      {1, 1, 1, L"l_one", L"mixed", 0}, {2, 1, 1, L"b", L"t_first", 0}};
  for (const auto& c : cases) {
    sort.column = c.column;
    sort.ascending = c.ascending;
    sort.nameOnly = c.nameOnly;
    ASSERT_NE(gob(c.a), 0) << c.a;
    const int result = GVControlListViewCompareFunction(gob(c.a), gob(c.b), reinterpret_cast<LPARAM>(&sort));
    EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.column << L" " << c.a << L" " << c.b;
  }
  EXPECT_EQ(GVControlListViewCompareFunction(gob(L"b"), gob(L"l_one"), 0), 0);
}

namespace {

const wchar_t kRowsSource[] =
    L"release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=20)\r\ndetail(height=20)\r\n"
    L"summary(height=0)\r\nfooter(height=0)\r\n"
    L"table(column=(type=long name=b dbname=\"b\") column=(type=char(20) name=s dbname=\"s\") "
    L"column=(type=long name=n dbname=\"n\"))\r\n"
    L"column(band=detail id=1 x=\"10\" y=\"2\" height=\"16\" width=\"60\" name=b)\r\n"
    L"column(band=detail id=3 x=\"90\" y=\"2\" height=\"16\" width=\"60\" name=n)\r\n"
    L"data(1, \"one\", 10, 2, \"two\", 20,)\r\n";

// The definition's columns after each change, as the report the painter writes holds
// them: the modify requests remove columns (with their controls, the controls after them
// renumbered), renamed and retyped columns keep their places, new ones follow the last,
// and the stored rows are the definition's.
class WrittenColumns : public ColumnSpec {
 protected:
  void SetUp() override {
    painter_tests::PainterContextTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(pgvReloadReport(&context_, kRowsSource, GV_RELOAD_SYNTAX), 0);
    ASSERT_NE(Data(), nullptr);
    ASSERT_EQ(Data()->columnCount, 3);
    ASSERT_NE(Data()->trailing, nullptr);
  }
  // The answers of the written report, read back from its source, one a line.
  std::wstring Written(const wchar_t* const* requests) {
    wchar_t* source = pgvPrepareSource(&context_);
    if (!source) return L"(no source)";
    GveObject* report = GveCreateFromSyntax(source, nullptr, nullptr, 0);
    KcPoolFree(context_.pool, source);
    if (!report) return L"(no report)";
    GveInitData(report);
    std::wstring out;
    for (const wchar_t* const* request = requests; *request; ++request) {
      wchar_t* answer = GveDescribe(report, *request);
      out += std::wstring(answer ? answer : L"(null)") + L"\n";
      GveFreeString(answer);
    }
    GveDestroyObject(report);
    return out;
  }
};

}  // namespace

TEST_F(WrittenColumns, ColumnChangesReachTheWrittenReport) {
  enum Change { kNone, kDelete, kRename, kRetype, kRenameShown, kRows, kDeleteAppend, kInsertFirst, kTypedLength };
  const struct {
    Change change;
    const wchar_t* expected;  // count, columns, #1-#3 coltype, b.id, n.id, rows
  } cases[] = {
      {kNone, L"3\nb\ts\tn\nlong\nchar(20)\nlong\n1\n3\ndata( 1,\"one\", 10, 2,\"two\", 20,) "},
      {kDelete, L"2\nb\tn\nlong\nlong\n!\n1\n2\ndata() "},
      {kRename, L"3\nb\ttext\tn\nlong\nchar(20)\nlong\n1\n3\ndata( 1,\"one\", 10, 2,\"two\", 20,) "},
      {kRetype, L"3\nb\ts\tn\nlong\nnumber\nlong\n1\n3\ndata() "},
      {kRenameShown, L"3\ntotal\ts\tn\nlong\nchar(20)\nlong\n1\n3\ndata( 1,\"one\", 10, 2,\"two\", 20,) "},
      {kRows, L"3\nb\ts\tn\nlong\nchar(20)\nlong\n1\n3\ndata( 5,\"five\", 50,) "},
      {kDeleteAppend, L"3\nb\tn\tname_1\nlong\nlong\nchar(10)\n1\n2\ndata() "},
      {kInsertFirst, L"4\nb\ts\tn\tname_1\nlong\nchar(20)\nlong\n1\n3\ndata() "},
      {kTypedLength, L"3\nb\ts\tn\nlong\nchar(8)\nlong\n1\n3\ndata( 1,\"one\", 10, 2,\"two\", 20,) "},
  };
  const wchar_t* const requests[] = {L"gridvale.column.count",
                                     L"gridvale.table.columns",
                                     L"#1.coltype",
                                     L"#2.coltype",
                                     L"#3.coltype",
                                     L"b.id",
                                     L"n.id",
                                     L"gridvale.syntax.data",
                                     nullptr};
  for (const auto& c : cases) {
    ASSERT_EQ(pgvReloadReport(&context_, kRowsSource, GV_RELOAD_SYNTAX), 0);
    std::wstring modify, name;
    switch (c.change) {
      case kNone:
        break;
      case kDelete:
        ASSERT_EQ(gvd::pgvColumnSpecDelete(&context_, 2, nullptr, nullptr), 1);
        break;
      case kRename:
        ASSERT_EQ(gvd::pgvColumnSpecEdit(&context_, 2, 1, L"Text", &modify, &name), 1);
        break;
      case kRetype:
        ASSERT_EQ(gvd::pgvColumnSpecEdit(&context_, 2, 2, L"number", &modify, &name), 1);
        break;
      case kRenameShown:
        ASSERT_EQ(gvd::pgvColumnSpecEdit(&context_, 1, 1, L"total", &modify, &name), 1);
        break;
      case kRows:
        SetTrailing(L"data(5, \"five\", 50,)");
        Data()->rowsChanged = 1;
        break;
      case kDeleteAppend:
        ASSERT_EQ(gvd::pgvColumnSpecDelete(&context_, 2, nullptr, nullptr), 1);
        ASSERT_EQ(gvd::pgvColumnSpecInsert(&context_, 3, nullptr, nullptr), 2);
        break;
      case kInsertFirst:
        ASSERT_EQ(gvd::pgvColumnSpecInsert(&context_, 1, nullptr, nullptr), 0);
        break;
      case kTypedLength:
        ASSERT_EQ(gvd::pgvColumnSpecEdit(&context_, 2, 3, L"8", &modify, &name), 1);
        break;
    }
    EXPECT_EQ(Written(requests), std::wstring(c.expected) + L"\n") << c.change;
  }
}
