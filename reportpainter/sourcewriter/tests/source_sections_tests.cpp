// The section writers over painter records made here: the table section of every
// retrieval kind, column names of every shape, column types and flags, arguments, sort, every edit-style block and the
// check box's texts, graph type codes, the crosstab clause, the trailing blank and the 3-D
// switch read once.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kxcommon/kc_pool.h"
#include "layout/column_controls.h"
#include "layout/control_kinds.h"
#include "layout/control_record.h"
#include "layout/data_definition.h"
#include "layout/report_records.h"
#include "sourcewriter/source_sections.h"

namespace {

// Fixture that gives each test its own pool, zeroed layout and painter, and a writer. The painter
// holds plain pointers to the pool and the layout, so a test sets up its input by filling those
// members, runs a section writer, and compares the text gathered so far.
class Sections : public ::testing::Test {
 protected:
  void SetUp() override {
    pool_ = KcPoolCreate(0);
    ASSERT_NE(pool_, nullptr);
    painter_.pool = pool_;
    painter_.layout = &layout_;
    Fresh();
  }
  // The writer goes before the pool, because it was made from a painter that points at that pool.
  // Swapping the two would leave the writer to be freed after its pool is gone.
  void TearDown() override {
    pgvFreeSourceWriter(writer_);
    KcPoolDestroy(pool_);
  }
  // Replaces the writer, so the next section starts from empty text instead of being appended to
  // the last one. Strings made by Dup belong to the pool and outlive this call. On the first call,
  // from SetUp, the old writer is still null.
  void Fresh() {
    pgvFreeSourceWriter(writer_);
    writer_ = pgvNewSourceWriter(&painter_, GV_SCRATCH_BYTES);
    ASSERT_NE(writer_, nullptr);
  }
  // A null text reads as empty, since building a std::wstring from a null pointer is undefined. A
  // case that writes nothing can therefore be compared with an empty string.
  std::wstring Text() const { return writer_->text ? writer_->text : L""; }
  // The copy lives in the pool until TearDown, so callers don't free it. Null stays null.
  wchar_t* Dup(const wchar_t* text) { return text ? KcPoolStrDup(pool_, text, nullptr) : nullptr; }
  // A column record whose kind field NAME holds VALUE.
  void SetField(GvControlRecord* record, const wchar_t* name, const wchar_t* value) {
    // The index is looked up by the record's kind, so the kind must be set before this is called.
    // The assertion keeps a negative index from being used, but it leaves only this helper; the
    // calling test runs on.
    const int at = pgvKindFieldIndex(record->kind, name);
    ASSERT_GE(at, 0) << name;
    record->kindValues[at] = Dup(value);
  }

  KCPOOL pool_ = nullptr;
  GvLayoutRecord layout_{};
  GvPainterContext painter_{};
  GvSourceWriter* writer_ = nullptr;
};

// Every member other than name and type stays zero, so a test sets just what it needs. The name is
// not copied: it points at the caller's text, usually a literal, and must not be written through.
GvColumnEntry Column(const wchar_t* name, int16_t type) {
  GvColumnEntry column{};
  column.name = const_cast<wchar_t*>(name);
  column.type = type;
  return column;
}

TEST_F(Sections, TableSectionOfEveryRetrievalKind) {
  // The last column has type 0 and later gets a compute expression; its expected text has compute=
  // where the others have type=.
  GvColumnEntry columns[] = {Column(L"id", GV_COLUMN_LONG), Column(L"_hidden", GV_COLUMN_CHAR),
                             Column(L"amount", GV_COLUMN_DECIMAL), Column(L"total", 0)};
  // The flags differ when they are zero: key and update vanish from the text, while
  // updatewhereclause is written as no for the other three columns.
  columns[0].key = columns[0].update = columns[0].updateWhereClause = 1;
  columns[0].dbName = const_cast<wchar_t*>(L"t.\"id\"");
  columns[1].charLength = 20;
  // The tilde is doubled in the written text, while the TAB characters pass through unchanged.
  columns[1].values = const_cast<wchar_t*>(L"A\ta/B~\tb");
  columns[1].criteriaDialog = 1;
  columns[2].decimals = 2;
  columns[2].initial = const_cast<wchar_t*>(L"0");
  columns[3].compute = const_cast<wchar_t*>(L"id * 2 + \"x\"");
  GvWebServiceSource web{};
  web.wsdl = const_cast<wchar_t*>(L"http://h/s?wsdl");
  web.method = const_cast<wchar_t*>(L"Get");
  web.resultSetParameter = 3;
  struct Case {
    int16_t kind;
    const wchar_t* source;
    const wchar_t* retrieval;
    // Separates the two unbound rows, which are otherwise the same: with 1 the unbound clause is
    // written, with 0 nothing stands in its place.
    int16_t unboundGiven = 0;
  } cases[] = {
      {GV_SOURCE_SELECT, L"select \"id\" from t", L"retrieve=\"select ~\"id~\" from t\" "},
      {GV_SOURCE_PROCEDURE, L"execute p;1", L"procedure=\"execute p;1\" "},
      {GV_SOURCE_UNBOUND, nullptr, L"unbound = \"yes\" ", 1},
      // A table that names no source is written without one.
      {GV_SOURCE_UNBOUND, nullptr, L""},
      {GV_SOURCE_WEBSERVICE, nullptr, L"webservice=(WSDL=\"http://h/s?wsdl\" method=\"Get\"  resultsetparm=3) \r\n"},
  };
  // Shared by all rows, as the retrieval clause follows the columns and leaves them unchanged.
  // Each column ends with a line break and a blank; that blank comes before the closing
  // parenthesis when no clause follows.
  const std::wstring columnsText =
      L"table(column=(type=long update=yes updatewhereclause=yes key=yes name=id dbname=\"t.~\"id~\"\" )\r\n "
      L"column=(type=char(20) updatewhereclause=no name=_hidden values=\"A\ta/B~~\tb\" criteria.dialog=yes)\r\n "
      L"column=(type=decimal(2) updatewhereclause=no name=amount initial=\"0\" )\r\n "
      L"column=(compute=\"id * 2 + ~\"x~\"\" updatewhereclause=no name=total )\r\n ";
  for (const Case& c : cases) {
    Fresh();
    GvDataDefinition data{};
    data.columns = columns;
    data.columnCount = 4;
    data.sourceKind = c.kind;
    data.unboundGiven = c.unboundGiven;
    data.source = const_cast<wchar_t*>(c.source);
    // Set for each kind, so the rows also show that the web service is written for its own kind
    // alone.
    data.webService = &web;
    // A zero here would add data.storage=disk to the text, as the update test expects.
    data.rowsInMemory = 1;
    pgvWriteTable(writer_, &data);
    EXPECT_EQ(Text(), columnsText + c.retrieval + L")\r\n") << c.kind;
  }
}

// Every name the engine reads is written back: a word as it is, any other name quoted and
// escaped; an unnamed column's default name ("2=c") is left out.
TEST_F(Sections, TableColumnNamesOfEveryShape) {
  // Dots, underscores and accented letters leave a name bare. A leading digit, a blank, # or $
  // brings quotes, and inside them a quote becomes ~\" and a tilde ~~. Digits followed by = mark a
  // default name, with one digit or more; an empty name is left out too.
  const struct {
    const wchar_t* name;
    const wchar_t* written;
  } cases[] = {
      {L"emp_id", L"name=emp_id "},
      {L"_under", L"name=_under "},
      {L"a.b", L"name=a.b "},
      {L"\u00e9t\u00e9", L"name=\u00e9t\u00e9 "},
      {L"3c", L"name=\"3c\" "},
      {L"9", L"name=\"9\" "},
      {L"a b", L"name=\"a b\" "},
      {L"#1", L"name=\"#1\" "},
      {L"a$b", L"name=\"a$b\" "},
      {L"x\"y~z", L"name=\"x~\"y~~z\" "},
      {L"2=c", L""},
      {L"12=t.c", L""},
      {L"", L""},
  };
  for (const auto& c : cases) {
    Fresh();
    GvColumnEntry column = Column(c.name, GV_COLUMN_LONG);
    GvDataDefinition data{};
    data.columns = &column;
    data.columnCount = 1;
    data.rowsInMemory = 1;
    pgvWriteTable(writer_, &data);
    EXPECT_EQ(Text(), std::wstring(L"table(column=(type=long updatewhereclause=no ") + c.written + L")\r\n )\r\n")
        << c.name;
  }
}

TEST_F(Sections, TableUpdateFilterArgumentsAndSort) {
  GvDataDefinition data{};
  data.sourceKind = GV_SOURCE_SELECT;
  data.source = const_cast<wchar_t*>(L"select 1");
  data.language = const_cast<wchar_t*>(L"en");
  data.updateAllowed = 1;
  data.updateTable = const_cast<wchar_t*>(L"dbo.t");
  data.updateWhere = 2;
  data.retrieveAsNeeded = 1;
  data.rowsInMemory = 0;
  data.filter = const_cast<wchar_t*>(L"a > \"1\"");
  // The entries lie directly behind the list header, so the list is laid over a raw block with
  // room for three more entries. The alignas is needed because a plain byte array may start at any
  // address. The sort list below is built likewise.
  alignas(GvArgumentList) unsigned char argumentBlock[sizeof(GvArgumentList) + 3 * sizeof(GvArgument)] = {};
  auto* arguments = reinterpret_cast<GvArgumentList*>(argumentBlock);
  arguments->count = 3;
  arguments->entries[0] = {const_cast<wchar_t*>(L"a_id"), GV_ARGUMENT_NUMBER};
  // The list flag is combined with the base type and turns string into stringlist.
  arguments->entries[1] = {const_cast<wchar_t*>(L"a_names"), GV_ARGUMENT_STRING | GV_ARGUMENT_LIST};
  arguments->entries[2] = {const_cast<wchar_t*>(L"a_\"q"), GV_ARGUMENT_DATE};
  data.arguments = arguments;
  alignas(GvSortList) unsigned char sortBlock[sizeof(GvSortList) + 2 * sizeof(GvSortKey)] = {};
  auto* sort = reinterpret_cast<GvSortList*>(sortBlock);
  sort->count = sort->count2 = 2;
  // The second member picks the direction: 1 is written as D and 0 as A, so these two keys give
  // \"a D b A \", with a blank after each key.
  sort->keys[0] = {const_cast<wchar_t*>(L"a"), 1};
  sort->keys[1] = {const_cast<wchar_t*>(L"b"), 0};
  data.sort = sort;
  pgvWriteTable(writer_, &data);
  EXPECT_EQ(Text(),
            L"table(retrieve=\"select 1\" language=\"en\" update=\"dbo.t\" updatewhere=2 updatekeyinplace=no "
            L"retrieve.asneeded=yes data.storage=disk filter=\"a > ~\"1~\"\" "
            L"arguments=((\"a_id\", number),(\"a_names\", stringlist),(\"a_~\"q\", date))  sort=\"a D b A \" )\r\n");
  // No arguments and no sort entries write neither.
  Fresh();
  // The lists stay attached and still hold their old entries; a zero count alone must suppress the
  // clauses. For the sort, count2 is still 2, so count is what decides. The filter is likewise
  // empty, not null.
  arguments->count = 0;
  sort->count = 0;
  data.filter = const_cast<wchar_t*>(L"");
  pgvWriteTable(writer_, &data);
  EXPECT_EQ(Text().find(L"arguments="), std::wstring::npos);
  EXPECT_EQ(Text().find(L"sort="), std::wstring::npos);
  EXPECT_EQ(Text().find(L"filter="), std::wstring::npos);
}

TEST_F(Sections, EditStyleKindByPrecedence) {
  // The kind is not simply the lowest bit. The rows fix this order: 0x01 first, then 0x80 and 0x40
  // ahead of 0x02, then 0x04, 0x10, 0x08 and 0x20. So 0x82 gives 0x80, and 0x18 gives 0x10. High
  // bits don't count: 0x40000000 alone gives 0.
  struct Case {
    uint32_t style;
    unsigned kind;
  } cases[] = {{0, 0},       {0x01, 0x01}, {0x03, 0x01}, {0x82, 0x80}, {0x42, 0x40},       {0x06, 0x02},   {0x14, 0x04},
               {0x18, 0x10}, {0x28, 0x08}, {0x20, 0x20}, {0xFF, 0x01}, {0x80000020, 0x20}, {0x40000000, 0}};
  for (const Case& c : cases) EXPECT_EQ(pgvEditStyleKind(c.style), c.kind) << std::hex << c.style;
}

TEST_F(Sections, EveryEditStyleBlock) {
  // The high style bits change meaning with the kind: 0x40000000 is lower case for an edit but the
  // 3-D look for radio buttons. The limit text moves as well, to edit.limit, radiobuttons.columns
  // or editmask.spinincr. An edit without a format leaves that attribute out, while an edit mask
  // writes an empty mask.
  struct Case {
    uint32_t style;
    const wchar_t* limit;
    const wchar_t* format;
    const wchar_t* written;
  } cases[] = {
      {GV_EDIT_EDIT, L"5", nullptr, L"edit.limit=5 edit.case=any edit.autoselect=no "},
      {GV_EDIT_EDIT | 0x80000000u | 0x20000000 | 0x10000000 | 0x40000, L"0", L"##\"x\"",
       L"edit.limit=0 edit.case=upper edit.format=\"##~\"x~\"\" edit.autoselect=yes edit.password=yes "
       L"edit.useellipsis=yes "},
      {GV_EDIT_EDIT | GV_EDIT_DDLB | 0x40000000, nullptr, nullptr, L"edit.limit=0 edit.case=lower edit.autoselect=no "},
      {GV_EDIT_RICHEDIT | 0x80000000u | 0x80000 | 0x4000000, L"9", nullptr,
       L"richedit.limit=9 richedit.focusrectangle=yes richedit.autoselect=yes richedit.required=yes "
       L"richedit.displayonly=yes "},
      {GV_EDIT_INKEDIT | 0x200000, nullptr, nullptr,
       L"inkedit.limit=0 inkedit.autoselect=no inkedit.displayonly=yes "
       L"ink.antialiased=no "},
      {GV_EDIT_DDLB | 0x80000000u | 0x2000000 | 0x8000000, L"3", nullptr,
       L"ddlb.limit=3 ddlb.sorted=yes ddlb.allowedit=no ddlb.case=upper ddlb.showlist=yes "},
      {GV_EDIT_CHECKBOX | 0x80000000u | 0x20000000, nullptr, nullptr,
       L"checkbox.text=\"\" checkbox.on=\" \" checkbox.off=\" \" checkbox.lefttext=yes checkbox.scale=no "
       L"checkbox.threed=yes "},
      {GV_EDIT_DDDW | 0x80000000u | 0x100000, L"2", nullptr,
       L"ddgv.name=none ddgv.displaycolumn=none ddgv.datacolumn=none ddgv.percentwidth=0 ddgv.lines=0 "
       L"ddgv.limit=2 ddgv.allowedit=yes ddgv.useasborder=no ddgv.case=any "},
      {GV_EDIT_DDDW, nullptr, nullptr,
       L"ddgv.name=none ddgv.displaycolumn=none ddgv.datacolumn=none ddgv.percentwidth=0 ddgv.lines=0 "
       L"ddgv.limit=0 ddgv.allowedit=no ddgv.useasborder=no ddgv.case=any ddgv.autoretrieve=no "},
      {GV_EDIT_RADIOBUTTONS | 0x40000000, L"4", nullptr,
       L"radiobuttons.columns=4 radiobuttons.scale=no radiobuttons.threed=yes "},
      {GV_EDIT_EDITMASK | 0x2000000 | 0x20000000, L"5", L"##~#",
       L"editmask.ddcalendar=yes editmask.spin=yes editmask.mask=\"##~~#\" editmask.spinincr=5 "},
      {GV_EDIT_EDITMASK, nullptr, nullptr, L"editmask.mask=\"\" "},
      {0, L"5", nullptr, L""},
  };
  for (const Case& c : cases) {
    Fresh();
    GvControlRecord record{};
    // Must come before SetField, which finds edit.limit and edit.format through the kind.
    record.kind = GV_KIND_COLUMN;
    record.editStyle = c.style;
    if (c.limit) SetField(&record, L"edit.limit", c.limit);
    if (c.format) SetField(&record, L"edit.format", c.format);
    pgvWriteEditStyle(writer_, &record, nullptr);
    EXPECT_EQ(Text(), c.written) << std::hex << c.style;
  }
}

TEST_F(Sections, CheckBoxTextsOfTheValuesText) {
  // The part before a TAB is the text, single slashes part the values, and a double slash stands
  // for one literal slash. So A//B, TAB, yes//no/off/other/more gives text A/B, on yes/no, off off
  // and other other; the fifth value is dropped. Without a TAB no text is written, and outer
  // slashes are ignored.
  struct Case {
    const wchar_t* values;
    const wchar_t* written;
  } cases[] = {
      {nullptr, L"checkbox.text=\"\" checkbox.on=\" \" checkbox.off=\" \" "},
      {L"", L"checkbox.text=\"\" checkbox.on=\" \" checkbox.off=\" \" "},
      {L"Done\tY/N", L"checkbox.text=\"Done\" checkbox.on=\"Y\" checkbox.off=\"N\" "},
      {L"Y/N", L"checkbox.on=\"Y\" checkbox.off=\"N\" "},
      {L"/Y/N/", L"checkbox.on=\"Y\" checkbox.off=\"N\" "},
      {L"A//B\tyes//no/off/other/more",
       L"checkbox.text=\"A/B\" checkbox.on=\"yes/no\" checkbox.off=\"off\" "
       L"checkbox.other=\"other\" "},
      {L"say \"x\"\ton", L"checkbox.text=\"say ~\"x~\"\" checkbox.on=\"on\" "},
      // The check box type's layout: each value with the display text before a TAB.
      {L"Flag\tY/Flag\tN", L"checkbox.text=\"Flag\" checkbox.on=\"Y\" checkbox.off=\"N\" "},
      {L"a//b\tY/a//b\tN/a//b\t?", L"checkbox.text=\"a/b\" checkbox.on=\"Y\" checkbox.off=\"N\" checkbox.other=\"?\" "},
  };
  for (const Case& c : cases) {
    Fresh();
    pgvWriteCheckBoxTexts(writer_, c.values);
    EXPECT_EQ(Text(), c.written) << (c.values ? "values" : "null");
  }
}

TEST_F(Sections, GraphTypeCodes) {
  // The sampled codes 0, 5 and 13 go up by one, 14 jumps to 17, and 15 and 16 stay as they are.
  // Values outside the range, on either side, fall back to 7.
  const int cases[][2] = {{0, 1}, {5, 6}, {13, 14}, {14, 17}, {15, 15}, {16, 16}, {17, 7}, {-1, 7}};
  for (const auto& c : cases) EXPECT_EQ(pgvGraphTypeCode(c[0]), c[1]) << c[0];
}

TEST_F(Sections, CrosstabClauseAndTrailingSections) {
  GvControlRecord crosstab{};
  crosstab.kind = GV_KIND_CROSSTAB;
  crosstab.flagByte = 0x80;
  SetField(&crosstab, L"columns", L"year");
  SetField(&crosstab, L"rows", L"\"dept\"");
  SetField(&crosstab, L"values", L"sum(x for crosstab)");
  alignas(GvTextList) unsigned char block[sizeof(GvTextList) + sizeof(wchar_t*)] = {};
  auto* sources = reinterpret_cast<GvTextList*>(block);
  sources->count = 2;
  sources->texts[0] = const_cast<wchar_t*>(L"a");
  sources->texts[1] = const_cast<wchar_t*>(L"b");
  crosstab.crosstabSources = sources;
  // The writer was made before this assignment and still sees the crosstab, because it is reached
  // through the painter's layout pointer.
  layout_.crosstab = &crosstab;
  pgvAppendCrosstab(writer_);
  EXPECT_EQ(Text(),
            L" crosstab(band = foreground  crosstabonly = yes \r\n columns = \"year\" rows = \"~\"dept~\"\" "
            L"values = \"sum(x for crosstab)\" sourcenames = \"a, b\")");
  // Without sparse names the trailing sections are one blank; with them the sparse clause.
  Fresh();
  // The crosstab is still attached here, yet the result is one blank: its clause comes from
  // pgvAppendCrosstab, not from the settings.
  pgvWriteSettings(writer_);
  EXPECT_EQ(Text(), L" ");
  Fresh();
  layout_.sparse = Dup(L"a, b");
  pgvWriteSettings(writer_);
  EXPECT_EQ(Text(), L"\r\nsparse(names=\"a, b\") ");
  layout_.sparse = nullptr;
  // The crosstab record is local to this test, while layout_ lives on into TearDown, so the
  // pointer is cleared before the record goes away.
  layout_.crosstab = nullptr;
}

TEST_F(Sections, WebSettingsSections) {
  // Without the report records no web section is written.
  pgvWriteSettings(writer_);
  EXPECT_EQ(Text(), L" ");
  GvReportRecords records{};
  records.html.border = 1;
  records.html.pagingMethod = 2;
  records.html.clientEvents = 1;
  painter_.records = &records;
  Fresh();
  pgvWriteSettings(writer_);
  // Searching backwards from position 0 can match only at the start, so this checks that the text
  // begins with the two sections in this order.
  EXPECT_EQ(Text().rfind(L"htmltable(border=\"1\" )\r\nhtmlgen(clientevents=\"1\" ", 0), 0u) << Text().c_str();
  EXPECT_NE(Text().find(L"pagingmethod=2 "), std::wstring::npos);
  EXPECT_NE(Text().find(L"xhtmlgen() cssgen("), std::wstring::npos);
  EXPECT_EQ(Text().find(L"import.xml("), std::wstring::npos);
  // Cell padding 0 is left out, unless it has an expression.
  EXPECT_EQ(Text().find(L"cellpadding"), std::wstring::npos);
  // Entry 4 belongs to the cell padding. With an expression the attribute appears even though its
  // value is 0, written as the value, then ~t, then the expression.
  records.html.tableExpressions[4] = Dup(L"if(a>1,2,0)");
  records.import.trace = 1;
  Fresh();
  pgvWriteSettings(writer_);
  EXPECT_NE(Text().find(L"cellpadding=\"0~tif(a>1,2,0)\" "), std::wstring::npos);
  EXPECT_NE(Text().find(L"import.xml(trace=yes )\r\n"), std::wstring::npos);
  // The records are local, so the painter must not keep pointing at them after the test body ends.
  painter_.records = nullptr;
}

TEST_F(Sections, ViewportSwitchIsReadOnce) {
  // This call fixes the answer for the process if nothing asked earlier. Its value depends on the
  // environment of the run, so the next line sets the opposite, and a second read of the variable
  // would show up as a changed result.
  const int first = pgvViewport3dEnabled();
  SetEnvironmentVariableW(L"KX12_POSTKX12ENABLED", first ? L"false" : L"TRUE");
  EXPECT_EQ(pgvViewport3dEnabled(), first);
  // A null value removes the variable from this process, so the setting made here does not reach
  // later tests.
  SetEnvironmentVariableW(L"KX12_POSTKX12ENABLED", nullptr);
}

}  // namespace
