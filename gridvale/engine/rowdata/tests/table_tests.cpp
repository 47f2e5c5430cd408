// The table section: compile of columns, keys, update settings, arguments, data
// sources and methods; the writer and round trips; malformed input.
#include "rowdata/tests/table_fixture.h"

#include <wchar.h>

#include "expr/expr_node.h"

namespace {

using tabletest::Narrow;
using tabletest::TableFixture;

// Compiles pieces of table-section text into the instance's table record, checks the fields that
// come out, and then checks the text the writer makes from such a record. Compile adds the
// section's closing ")" itself and gives 0 only if that token is next after a successful compile.
// Each call works on the same instance and installs a new record, so Table() and Column() must be
// read again after it. The writer tests go one step further: they compile, write, and in the round
// trips compile the written text again and compare the two writings.
const GVExprValue* valueOf(const void* node) { return static_cast<const GVExprValue*>(node); }

template <size_t N>
void expectSorted(const GVKeywordEntry (&table)[N]) {
  // Neighbours must compare strictly less, so a name listed twice fails just as a wrong order
  // does.
  for (size_t i = 1; i < N; ++i)
    EXPECT_LT(gvKeywordCompare(table[i - 1].name, table[i].name), 0)
        << Narrow(table[i - 1].name) << " before " << Narrow(table[i].name);
  // A result of 0 or more means the word was found. This runs the real lookup over each entry, the
  // first and last included, where a search with wrong bounds would miss.
  for (size_t i = 0; i < N; ++i) EXPECT_GE(gvLookupKeyword(table[i].name, table, static_cast<int16_t>(N)), 0);
}

// A keyword added out of order could be missed by the search although it stands in the table, so a
// new keyword table belongs in this list too.
TEST(TableKeywords, TablesAreSortedForTheBinarySearch) {
  expectSorted(gvTableKeywords);
  expectSorted(gvTableColumnKeywords);
  expectSorted(gvTableTypeWords);
  expectSorted(gvTableArgumentTypeWords);
  expectSorted(gvTableWebServiceKeywords);
  expectSorted(gvTableMappingKeywords);
}

class TableCompile : public TableFixture {};

// The size of a char column is one more than its declared length: char(10) gives 11 and char(0)
// gives 1. The decimals of a decimal column are capped, so decimal(40) ends with 30. Type words
// are accepted in either case, and ulong and unsignedlong give the same code.
TEST_F(TableCompile, EveryColumnTypeGivesItsCodeSizeAndDecimals) {
  static const struct {
    const wchar_t* word;
    uint8_t type;
    int32_t size;
    uint8_t decimals;
  } cases[] = {
      {L"char(10)", 1, 11, 0},    {L"CHAR(0)", 1, 1, 0},        {L"number", 2, 8, 0},    {L"datetime", 3, 12, 0},
      {L"date", 4, 12, 0},        {L"time", 5, 12, 0},          {L"timestamp", 6, 0, 0}, {L"blob", 7, 0, 0},
      {L"decimal(2)", 10, 16, 2}, {L"decimal(40)", 10, 16, 30}, {L"real", 11, 4, 0},     {L"long", 12, 4, 0},
      {L"ulong", 13, 4, 0},       {L"unsignedlong", 13, 4, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.word));
    ASSERT_EQ(Compile(std::wstring(L"column=(type=") + c.word + L" dbname=\"t.c\" name=c)"), 0);
    // The count stays 1 on each pass because a compile starts a new record instead of adding to
    // the one before.
    EXPECT_EQ(Table()->ColumnCount(), 1);
    EXPECT_EQ(Column(1).type, c.type);
    EXPECT_EQ(Column(1).size, c.size);
    EXPECT_EQ(Column(1).decimals, c.decimals);
    EXPECT_EQ(Table()->blobCount, c.type == GV_COL_BLOB ? 1 : 0);
  }
}

// Even an empty section leaves a usable record: the row header entry at index 0 and the three row
// buffers. Real columns therefore start at index 1, and slotsPerRow is 1 with no column at all.
TEST_F(TableCompile, RowHeaderEntryBuffersAndDefaults) {
  ASSERT_EQ(Compile(L""), 0);
  GVTableData* t = Table();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->slotsPerRow, 1);
  EXPECT_EQ(t->columns[0].type, GV_COL_ROWHEADER);
  EXPECT_EQ(t->columns[0].size, 26);
  EXPECT_EQ(t->sourceKind, GV_SOURCE_NONE);
  EXPECT_EQ(t->viewsPerRow, 1);
  ASSERT_NE(t->primary, nullptr);
  ASSERT_NE(t->deleted, nullptr);
  ASSERT_NE(t->filter, nullptr);
  EXPECT_EQ(t->primary->Kind(), 0);
  EXPECT_EQ(t->deleted->Kind(), 1);
  EXPECT_EQ(t->filter->Kind(), 2);
  // Of the three buffers only the primary one tracks positions.
  EXPECT_EQ(t->primary->tracksPositions, 1u);
  EXPECT_EQ(t->deleted->tracksPositions, 0u);
  EXPECT_EQ(t->instance, instance);
}

TEST_F(TableCompile, FlagsKeysNamesAndPositions) {
  // The id= values 7 and 1 are there to be overruled: columns are numbered by their place in the
  // section.
  ASSERT_EQ(Compile(L"column=(type=long key=yes update=yes identity=yes dbname=\"e.id\" name=Emp_ID id=7 )\r\n"
                    L"column=(type=char(20) updatewhereclause=no criteria.dialog=yes binaryhex=true "
                    L"dbname=\"e.name\" name=\"Full Name\" initial=\"x\" values=\"A\tB/\" dbalias=\"al\")\r\n"
                    L"column=(compute=\"emp_id * 2\" key=yes name=twice)\r\n"
                    L"column=(type=number key=TRUE dbname=\"e.n\" id=1)"),
            0);
  GVTableData* t = Table();
  ASSERT_EQ(t->ColumnCount(), 4);
  EXPECT_EQ(Column(1).flags, GV_COLF_KEY | GV_COLF_UPDATABLE | GV_COLF_IDENTITY);
  // The where flag is stored inverted: updatewhereclause=no sets GV_COLF_NOT_IN_WHERE, so a column
  // that says nothing has no such bit.
  EXPECT_EQ(Column(2).flags, GV_COLF_NOT_IN_WHERE | GV_COLF_CRITERIA_DIALOG | GV_COLF_BINARYHEX);
  // The criteria flag of column 2 is also set on the row header entry, so entry 0 alone tells that
  // some column has it.
  EXPECT_EQ(t->columns[0].flags & GV_COLF_CRITERIA_DIALOG, GV_COLF_CRITERIA_DIALOG);
  EXPECT_STREQ(Column(1).name, L"emp_id");  // a word is lower-cased
  // A string keeps its blanks; the expression context lower-cases every name.
  EXPECT_STREQ(Column(2).name, L"full name");
  EXPECT_STREQ(Column(2).dbAlias, L"al");
  EXPECT_STREQ(Column(2).initial, L"x");
  EXPECT_STREQ(Column(2).valuesText, L"A\tB/");
  for (int c = 1; c <= 4; ++c) EXPECT_EQ(Column(c).number, c);  // id= does not survive
  // The computed column keeps its text and has no type until the end of the compile.
  EXPECT_STREQ(static_cast<const wchar_t*>(Column(3).compute), L"emp_id * 2");
  EXPECT_EQ(Column(3).type, 0);
  EXPECT_EQ(t->computedCount, 1);
  ASSERT_NE(t->keyColumns, nullptr);
  ASSERT_EQ(t->keyColumns->count, 2);  // computed columns are never key columns
  // The list holds column numbers, not positions among the keys: columns 1, 3 and 4 say key=yes,
  // and the computed column 3 is left out, which gives 1 and 4.
  EXPECT_EQ(t->keyColumns->columns[0], 1);
  EXPECT_EQ(t->keyColumns->columns[1], 4);
}

// A computed column needs neither a type nor a database name, while a database column needs both.
// In the case without ")" the one that Compile appends closes the group, and the section is then
// left without its own.
TEST_F(TableCompile, ColumnGroupRules) {
  static const struct {
    const wchar_t* text;
    int ok;
  } cases[] = {
      {L"column=(compute=\"1\")", 1},
      {L"column=(type=number)", 0},                        // no database name
      {L"column=(dbname=\"a\")", 0},                       // no type
      {L"column=(type=varchar dbname=\"a\")", 0},          // unknown type word
      {L"column=(type=number dbname=\"a\" colour=1)", 0},  // unknown attribute
      {L"column=(type=number dbname=\"a\" key=maybe)", 0},
      {L"column=(type=char dbname=\"a\")", 0},  // char needs its size
      {L"column=(type=char(-3) dbname=\"a\")", 0},
      {L"column=(type=number dbname=\"a\"", 0},  // no ")"
      {L"column=type=number dbname=\"a\")", 0},
      {L"column=(type=number dbname=a)", 0},  // database name is a string
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.text));
    // Only success or failure is compared, so the cases do not depend on which error code a fault
    // gives.
    EXPECT_EQ(Compile(c.text) == 0, c.ok == 1);
  }
}

// The accepted range of updatewhere ends at 2, and -1 is accepted as well. The method words SP and
// SQL match in either case, but WS must be in capitals.
TEST_F(TableCompile, SectionAttributesAndTheirErrors) {
  static const struct {
    const wchar_t* text;
    int ok;
  } cases[] = {
      {L"data.storage=Disk", 1},
      {L"data.storage=MEMORY", 1},
      {L"data.storage=tape", 0},
      {L"updatewhere=2", 1},
      {L"updatewhere=3", 0},
      {L"updatewhere=-1", 1},
      {L"columns=\"x\"", 0},
      {L"gridcolumns=\"x\"", 0},
      {L"select=\"x\"", 0},
      {L"sqlselect=\"x\"", 0},
      {L"colour=1", 0},
      {L"retrieve=select", 0},
      {L"retrieve.asneeded=perhaps", 0},
      {L"update.type=xml", 0},
      {L"update.type=ws", 0},  // WS only in capitals
      {L"update.type=WS", 1},
      {L"insert.type=sp", 1},
      {L"delete.type=Sql", 1},
      {L"data=\"ignored\"", 1},
      {L"workcolumn=(type=number dbname=\"w\")", 0},
      {L"filter(1)=\"1=1\"", 0},
      {L"crosstabdata(1=\"x\"", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.text));
    EXPECT_EQ(Compile(c.text) == 0, c.ok == 1);
  }
  ASSERT_EQ(Compile(L"data.storage=disk updatewhere=1 updatekeyinplace=yes retrieve.asneeded=yes "
                    L"update=\"emp\" language=\"sql\" sort.sequence=\"binary\""),
            0);
  GVTableData* t = Table();
  EXPECT_EQ(t->storageKind, 1);
  // The storage setting has to reach the table and all three buffers, since each buffer keeps its
  // own copy.
  EXPECT_EQ(t->primary->storageKind, 1);
  EXPECT_EQ(t->deleted->storageKind, 1);
  EXPECT_EQ(t->filter->storageKind, 1);
  EXPECT_EQ(t->updateWhere, 1);
  // Compared as a whole, not bit by bit, so a stray extra flag would fail here.
  EXPECT_EQ(t->flags, GV_TABLE_UPDATE_KEY_IN_PLACE | GV_TABLE_RETRIEVE_ASNEEDED);
  EXPECT_STREQ(t->updateTable, L"emp");
  EXPECT_STREQ(t->language, L"sql");
  EXPECT_STREQ(t->sortSequence, L"binary");
}

// The limit is 1000 columns without the row header entry, and computed columns count towards it.
// They are used here because they make the shortest valid group.
TEST_F(TableCompile, MoreThanAThousandColumnsFail) {
  std::wstring many;
  for (int i = 0; i < 1000; ++i) many += L"column=(compute=\"1\")";
  EXPECT_EQ(Compile(many), 0);
  EXPECT_EQ(Table()->ColumnCount(), 1000);
  EXPECT_NE(Compile(many + L"column=(compute=\"1\")"), 0);
}

TEST_F(TableCompile, DataSourceKinds) {
  ASSERT_EQ(Compile(L"unbound=\"no\""), 0);
  // The presence of the attribute decides, not its value: unbound="no" still makes the source
  // unbound.
  EXPECT_EQ(Table()->sourceKind, GV_SOURCE_UNBOUND);
  ASSERT_EQ(Compile(L"procedure=\"1 exec p :a\" arguments=((\"a\", number))"), 0);
  EXPECT_EQ(Table()->sourceKind, GV_SOURCE_PROCEDURE);
  // The bind variable :a is replaced by the single character 1 in the stored text; its name is
  // kept apart from the text.
  EXPECT_STREQ(Table()->sqlText, L"1 exec p \x0001");
  ASSERT_EQ(Compile(L"webservice=(WSDL=\"http://h/s?wsdl\" assembly=\"a.dll\" namespace=\"n\" classname=\"c\" "
                    L"method=\"m\" methoddefinition=\"md\" structurename=\"s\" inputparms=\"i\")"),
            0);
  GVTableData* t = Table();
  EXPECT_EQ(t->sourceKind, GV_SOURCE_WEBSERVICE);
  ASSERT_NE(t->webService, nullptr);
  EXPECT_STREQ(t->webService->wsdl, L"http://h/s?wsdl");
  EXPECT_STREQ(t->webService->assembly, L"a.dll");
  EXPECT_STREQ(t->webService->nameSpace, L"n");
  EXPECT_STREQ(t->webService->className, L"c");
  EXPECT_STREQ(t->webService->method, L"m");
  EXPECT_STREQ(t->webService->methodDefinition, L"md");
  EXPECT_STREQ(t->webService->structureName, L"s");
  EXPECT_STREQ(t->webService->inputParms, L"i");
  // An attribute that was not given leaves -1, which cannot be mistaken for a parameter number of
  // 0.
  EXPECT_EQ(t->webService->resultSetParm, -1);
  // A bad group ends early, keeping what it read, and never fails by itself.
  ASSERT_EQ(Compile(L"webservice=(method=\"m\" resultsetparm=2 assembly=1) "), 2);
}

TEST_F(TableCompile, BindVariablesBecomeMarksAndMustNameArguments) {
  const std::wstring sql = L"retrieve=\"SELECT a FROM t WHERE a = :Dept AND b = ':dept' /* :x */ AND c = :dept_2\" ";
  ASSERT_EQ(Compile(sql + L"arguments=((\"DEPT\", number), (\"Dept_2\", stringlist, \"x\"))"), 0);
  GVTableData* t = Table();
  EXPECT_EQ(t->sourceKind, GV_SOURCE_SELECT);
  // Two marks for two variables: the marks carry no number, so the first belongs to entry 0, the
  // second to entry 1, and the order of the list must follow the text.
  EXPECT_STREQ(t->sqlText, L"SELECT a FROM t WHERE a = \x0001 AND b = ':dept' /* :x */ AND c = \x0001");
  ASSERT_NE(t->bindVariables, nullptr);
  ASSERT_EQ(t->bindVariables->count, 2);
  // The entry keeps the colon and the spelling of the statement, not that of the argument "DEPT"
  // it was matched to.
  EXPECT_STREQ(t->bindVariables->entries[0].name, L":Dept");
  EXPECT_EQ(t->bindVariables->entries[0].argumentIndex, 0);
  EXPECT_EQ(t->bindVariables->entries[1].argumentIndex, 1);
  ASSERT_NE(t->retrieveArgs, nullptr);
  // A list type is split in two: stringlist gives the string type plus listFlag 1.
  EXPECT_EQ(t->retrieveArgs->entries[1].type, GV_ARG_STRING);
  EXPECT_EQ(t->retrieveArgs->entries[1].listFlag, 1);
  EXPECT_STREQ(t->retrieveArgs->entries[1].secondText, L"x");
  // Without the arguments the section fails, with its record installed.
  EXPECT_EQ(Compile(sql), 1);
  ASSERT_NE(Table(), nullptr);
  EXPECT_EQ(Table()->sourceKind, GV_SOURCE_SELECT);
  // A name longer than the scanner keeps is cut, not overrun.
  const std::wstring longName(2000, L'n');
  // The result is 1 because no argument carries the name; the list of bind variables can be read
  // all the same.
  EXPECT_EQ(Compile(L"retrieve=\"select :" + longName + L"\""), 1);
  ASSERT_NE(Table()->bindVariables, nullptr);
  EXPECT_EQ(wcslen(Table()->bindVariables->entries[0].name), static_cast<size_t>(GV_BIND_NAME_MAX));
}

// The faults are a missing comma, an unknown type word, a name without quotes, a missing ")" and
// an entry without its own parentheses.
TEST_F(TableCompile, ArgumentListErrors) {
  for (const wchar_t* text : {L"arguments=((\"a\" number))", L"arguments=((\"a\", text))", L"arguments=((a, number))",
                              L"arguments=((\"a\", number)", L"arguments=(\"a\", number)"}) {
    SCOPED_TRACE(Narrow(text));
    EXPECT_NE(Compile(text), 0);
  }
  // A comma after the last entry is allowed and adds no empty argument, so the count is 2.
  ASSERT_EQ(Compile(L"arguments=((\"a\", datetimelist), (\"b\", decimal),)"), 0);
  EXPECT_EQ(Table()->retrieveArgs->count, 2);
  EXPECT_EQ(Table()->retrieveArgs->entries[0].type, GV_ARG_DATETIME);
}

// One section sets all three methods in different states of completeness. Whether a method
// survives depends on its kind and web service, not on its name alone.
TEST_F(TableCompile, UpdateMethodsAndArgumentMappings) {
  ASSERT_EQ(
      Compile(L"column=(type=long dbname=\"emp.id\" name=id) column=(type=char(5) dbname=\"emp.nm\" name=nm)"
              L"update.type=SP update.method=\"upd_emp\" "
              L"update.arguments=((\"p_id\", COLUMN=(\"emp.id\", ORIG, IN)), (\"p_nm\", column=(\"nm\", new, inout)),"
              L" (\"p_c\", COMPUTE=(\"c1\")), (\"p_e\", EXPRESSION=(\"1 + 2\")), (\"p_u\", UNUSED),) "
              L"delete.webservice=(method=\"del\") insert.method=\"dropped\" "),
      0);
  GVUpdateMethods* m = Table()->updateMethods;
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->insertMethod, nullptr);  // a name without kind or web service is dropped
  ASSERT_NE(m->deleteMethod, nullptr);
  EXPECT_EQ(m->deleteMethod->kind, GV_METHOD_SQL);  // web service without kind: kind 0, no service
  EXPECT_EQ(m->deleteMethod->WebService(), nullptr);
  ASSERT_NE(m->updateMethod, nullptr);
  EXPECT_EQ(m->updateMethod->kind, GV_METHOD_PROCEDURE);
  EXPECT_STREQ(m->updateMethod->ProcedureName(), L"upd_emp");
  GVMethodArgumentList* args = m->updateMethod->arguments;
  ASSERT_NE(args, nullptr);
  // Five entries although the list ends with a comma, which adds none.
  ASSERT_EQ(args->count, 5);
  EXPECT_EQ(args->entries[0].source, GV_MAP_COLUMN);
  EXPECT_EQ(args->entries[0].version, GV_MAP_ORIGINAL);
  EXPECT_EQ(args->entries[0].direction, GV_MAP_IN);
  // The text in COLUMN= may be either name of a column: "emp.id" is found as the database name of
  // column 1 and "nm" as the name of column 2. The words around it match in either case, as the
  // second mapping shows.
  EXPECT_EQ(args->entries[0].column, 1);  // resolved by database name
  EXPECT_EQ(args->entries[1].version, GV_MAP_NEW);
  EXPECT_EQ(args->entries[1].direction, GV_MAP_INOUT);
  EXPECT_EQ(args->entries[1].column, 2);  // resolved by name
  EXPECT_EQ(args->entries[2].source, GV_MAP_COMPUTE);
  // 0 is the row header's index, so it can stand for "no column" in a mapping that is not of the
  // column kind.
  EXPECT_EQ(args->entries[2].column, 0);
  EXPECT_EQ(args->entries[3].source, GV_MAP_EXPRESSION);
  EXPECT_NE(args->entries[3].expression, nullptr);
  EXPECT_EQ(args->entries[4].source, GV_MAP_UNUSED);

  // The faults are an unknown version word, a missing ")", an unknown source word, no comma after
  // the parameter name and no comma between two mappings.
  for (const wchar_t* text :
       {L"update.arguments=((\"a\", COLUMN=(\"x\", OLD, IN)))", L"update.arguments=((\"a\", COLUMN=(\"x\", NEW, IN))",
        L"update.arguments=((\"a\", SOMETHING))", L"update.arguments=((\"a\" UNUSED))",
        L"update.arguments=((\"a\", UNUSED) (\"b\", UNUSED))"}) {
    SCOPED_TRACE(Narrow(text));
    EXPECT_NE(Compile(text), 0);
  }
  // With type WS the web service group is kept, unlike the delete method above, whose group came
  // without a kind.
  ASSERT_EQ(Compile(L"insert.type=WS insert.webservice=(method=\"ins\" resultsetparm=3)"), 0);
  GVUpdateMethod* insert = Table()->updateMethods->insertMethod;
  ASSERT_NE(insert, nullptr);
  ASSERT_NE(insert->WebService(), nullptr);
  EXPECT_STREQ(insert->WebService()->method, L"ins");
  EXPECT_EQ(insert->WebService()->resultSetParm, 3);
}

// The form without an index is index 0. The list grows to the highest index plus one, so index 2
// gives a count of 3, and the place that was skipped holds null: a reader must expect null
// entries.
TEST_F(TableCompile, CrosstabDataByIndex) {
  ASSERT_EQ(Compile(L"crosstabdata=\"first\" crosstabdata(2)=\"third\""), 0);
  GVTextList* list = Table()->crosstabData;
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count, 3);
  EXPECT_STREQ(list->texts[0], L"first");
  EXPECT_EQ(list->texts[1], nullptr);
  EXPECT_STREQ(list->texts[2], L"third");
  // An index below zero or as large as 70000 fails the section, so the list is not grown to a size
  // taken from bad text.
  EXPECT_NE(Compile(L"crosstabdata(-1)=\"x\""), 0);
  EXPECT_NE(Compile(L"crosstabdata(70000)=\"x\""), 0);
}

// An expression that does not compile does not fail the section. Its node keeps the expected kind
// and the source text but has a null tree, so code that evaluates a node must look at the tree and
// not just at the node.
TEST_F(TableCompile, ExpressionsCompileOrLeaveEmptyNodes) {
  ASSERT_EQ(Compile(L"column=(type=number dbname=\"a\" name=a validation=\"a > 0\" validationmsg=\"'bad'\") "
                    L"column=(type=char(3) dbname=\"b\" name=b validation=\"nonsense(\" validationmsg=\"\") "
                    L"sort=\"a D, b\" filter=\"a <\""),
            0);
  // valueOf casts without checking, so the code in the node's head is tested before the rest is
  // relied on.
  const GVExprValue* valid = valueOf(Column(1).validation);
  ASSERT_NE(valid, nullptr);
  EXPECT_EQ(valid->head.code, GV_EXPR_VALUE_BOOLEAN);
  EXPECT_NE(valid->tree, nullptr);
  ASSERT_NE(Column(1).validationMessage, nullptr);
  EXPECT_EQ(Column(1).validationMessage->code, GV_EXPR_VALUE_STRING);
  const GVExprValue* broken = valueOf(Column(2).validation);
  ASSERT_NE(broken, nullptr);
  EXPECT_EQ(broken->head.code, GV_EXPR_VALUE_BOOLEAN);
  EXPECT_EQ(broken->tree, nullptr);
  EXPECT_STREQ(broken->text, L"nonsense(");
  EXPECT_EQ(Column(2).validationMessage, nullptr);  // an empty message leaves none
  GVSortCriteria* sort = Table()->sortCriteria;
  ASSERT_NE(sort, nullptr);
  ASSERT_EQ(sort->count, 2);
  // Order 1 is descending, from "a D"; 0 is ascending, which "b" gets for lack of a suffix.
  EXPECT_EQ(sort->keys[0].order, 1);
  EXPECT_EQ(sort->keys[1].order, 0);
  // The filter expression hangs on the filter buffer, not on the table record.
  ASSERT_NE(Table()->filter->filterExpression, nullptr);
  EXPECT_EQ(Table()->filter->filterExpression->code, GV_EXPR_VALUE_BOOLEAN);
  EXPECT_EQ(valueOf(Table()->filter->filterExpression)->tree, nullptr);
  // The new context knows the columns by name for later expressions.
  ASSERT_NE(ctx.exprContext, nullptr);
  // The bound is one past the last column number: two columns give 3, as entry 0 is the row
  // header.
  EXPECT_EQ(ctx.exprContext->columnBound, 3);
  // A sort that yields no criteria keeps one empty ascending key.
  ASSERT_EQ(Compile(L"sort=\"no_such_column\""), 0);
  ASSERT_NE(Table()->sortCriteria, nullptr);
  ASSERT_EQ(Table()->sortCriteria->count, 1);
  EXPECT_EQ(Table()->sortCriteria->keys[0].value->flags & GV_EXPR_FLAG_PLACEHOLDER, GV_EXPR_FLAG_PLACEHOLDER);
}

// Most texts stop in the middle of a group, at different depths. The ")" that Compile appends then
// turns up where a name, value or comma is due.
TEST_F(TableCompile, MalformedSectionsNeverCrash) {
  static const wchar_t* texts[] = {
      L"column",
      L"column=",
      L"column=(",
      L"column=(type",
      L"column=(type=",
      L"column=(type=char(",
      L"column=(type=char(5",
      L"arguments=(",
      L"arguments=((",
      L"arguments=((\"a\",",
      L"retrieve=",
      L"update.arguments=(",
      L"update.arguments=((\"a\", COLUMN=(",
      L"webservice=(",
      L"webservice=(method=",
      L"webservice=(resultsetparm=",
      L"crosstabdata(",
      L"sort=\"\"",
      L"filter=\"\"",
      L"=",
      L"\"",
      L"(((",
      L"column=(type=number dbname=\"a\" name=\"\")",
      L"retrieve=\":\"",
      L"retrieve=\"'unterminated :a\"",
      L"retrieve=\"/* :a\"",
      L"column=(type=decimal(99999999999) dbname=\"a\")",
  };
  for (const wchar_t* text : texts) {
    SCOPED_TRACE(Narrow(text));
    const int result = Compile(text);
    // Accepted or refused is left open; what counts is that the call returns. All texts run on one
    // instance, so a record left damaged by one text can also show up in the next pass.
    EXPECT_GE(result, 0);
  }
}

class TableWriter : public TableFixture {};

// The writer uses its own fixed order of attributes, not that of the input: updatewhereclause
// comes after the flags in each group, and its default yes is written out. The stored size 11 goes
// back to char(10), and a column without a name gets no name= at all.
TEST_F(TableWriter, ColumnsAreWrittenInTheirOrderWithTypesAndFlags) {
  ASSERT_EQ(Compile(L"column=(type=char(10) key=yes update=yes dbname=\"e.nm\" name=nm) "
                    L"column=(type=decimal(2) updatewhereclause=no identity=yes binaryhex=yes dbname=\"e.amt\") "
                    L"column=(compute=\"nm + 'x'\" name=c)"),
            0);
  const std::wstring text = Write();
  EXPECT_EQ(text,
            L"table(column=(type=char(10) key=yes update=yes updatewhereclause=yes name=nm dbname=\"e.nm\"  )\r\n"
            L"column=(type=decimal(2) identity=yes binaryhex=yes updatewhereclause=no dbname=\"e.amt\"  )\r\n"
            L"column=(compute=\"nm + 'x'\" updatewhereclause=yes name=c  )\r\n"
            L")\r\n");
}

TEST_F(TableWriter, RemovedColumnsAreSkippedAndColumnsRenumbered) {
  ASSERT_EQ(Compile(L"column=(type=long dbname=\"a\" name=a) column=(type=long dbname=\"b\" name=b) "
                    L"column=(type=long dbname=\"c\" name=c)"),
            0);
  // The entry stays in the array with its flag set, so the indexes of the columns after it do not
  // move.
  Column(2).flags |= GV_COLF_REMOVED;
  const std::wstring text = Write();
  // The search text cannot match dbname="b" by accident, because a quote follows the equals sign
  // there.
  EXPECT_EQ(text.find(L"name=b"), std::wstring::npos);
  EXPECT_EQ(Column(1).number, 1);
  EXPECT_EQ(Column(2).number, 0);
  // Writing changes the live table: the removed column gets number 0 and c goes from 3 to 2, while
  // its index stays 3. After a write, number and index may differ.
  EXPECT_EQ(Column(3).number, 2);
}

TEST_F(TableWriter, SortSuffixRules) {
  // Three spellings of a key: no suffix, a column number and a lower-case suffix. They come out
  // with a capital A or D, and "#2" stays a number instead of becoming the column's name.
  ASSERT_EQ(Compile(L"column=(type=long dbname=\"a\" name=a) column=(type=long dbname=\"colD\" name=\"colD\") "
                    L"column=(type=long dbname=\"b\" name=bb) sort=\"a, #2 D, bb d\""),
            0);
  // "#2" is two characters: it always takes the suffix.
  const std::wstring text = Write();
  EXPECT_NE(text.find(L" sort=\"a A, #2 D, bb D\"\r\n"), std::wstring::npos) << Narrow(text);
}

TEST_F(TableWriter, DataSourceMethodsSettingsArgumentsAndFilter) {
  // The web service at the end competes with the SELECT for the data source, and its method name
  // "never" is chosen so that a search can prove its absence.
  ASSERT_EQ(Compile(L"column=(type=long dbname=\"t.id\" name=id key=yes update=yes) "
                    L"retrieve=\"select id from t where id = :id and x = '~\"q~\"'\" "
                    L"update=\"t\" updatewhere=2 updatekeyinplace=yes retrieve.asneeded=yes data.storage=disk "
                    L"arguments=((\"id\", number), (\"l\", stringlist, \"s\")) filter=\"id > 1\" "
                    L"update.type=SP update.method=\"p\" update.arguments=((\"a\", COLUMN=(\"t.id\", ORIG, OUT)), "
                    L"(\"b\", UNUSED)) "
                    L"delete.type=SQL insert.type=WS insert.webservice=(method=\"m\" resultsetparm=-1) "
                    L"webservice=(method=\"never\")"),
            0);
  const std::wstring text = Write();
  // The stored mark has to become :id again and the inner quotes have to be escaped with ~ again,
  // or the written section would not compile to the same statement.
  EXPECT_NE(text.find(L" retrieve=\"select id from t where id = :id and x = '~\"q~\"'\"\r\n "), std::wstring::npos)
      << Narrow(text);
  EXPECT_NE(text.find(L" insert.method.type = WS insert.webservice = ( method=\"m\" resultsetparm=-1)\r\n"),
            std::wstring::npos)
      << Narrow(text);
  EXPECT_NE(text.find(L" delete.method.type = SQL\r\n"), std::wstring::npos);
  // The section was read with update.type and update.arguments but is written with
  // update.method.type and update.method.arguments, so the compiler has to accept both spellings.
  EXPECT_NE(text.find(L" update.method.type = SP update.method = \"p\" update.method.arguments = "
                      L"( ( \"a\", COLUMN=(\"t.id\", ORIG, OUT)), ( \"b\", UNUSED) )\r\n"),
            std::wstring::npos)
      << Narrow(text);
  EXPECT_NE(text.find(L" update=\"t\" updatewhere=2 updatekeyinplace=yes\r\n"), std::wstring::npos);
  EXPECT_NE(text.find(L" retrieve.asneeded=yes\r\n"), std::wstring::npos);
  EXPECT_NE(text.find(L" data.storage=disk\r\n"), std::wstring::npos);
  EXPECT_NE(text.find(L" arguments=((\"id\", number), (\"l\", stringlist,\"s\"))\r\n"), std::wstring::npos)
      << Narrow(text);
  EXPECT_NE(text.find(L" filter=\"id > 1\"\r\n"), std::wstring::npos);
  EXPECT_EQ(text.find(L"never"), std::wstring::npos);  // a SELECT source wins over the web service
}

// The first writing may differ from the source, since order, case and defaults are normalised, so
// the source itself is never compared. From then on the text must not change.
TEST_F(TableWriter, WriteCompileWriteIsStable) {
  static const wchar_t* sections[] = {
      L"column=(type=char(10) key=yes update=yes dbname=\"e.nm\" name=nm validation=\"len(nm) > 0\" "
      L"validationmsg=\"'name ~\"required~\"'\" initial=\"a~~b\" values=\"One\t1/Two\t2/\") "
      L"column=(type=decimal(4) dbname=\"e.amt\" name=\"Amount\" updatewhereclause=no criteria.dialog=yes) "
      L"column=(type=datetime dbname=\"e.ts\" name=ts) column=(type=blob dbname=\"e.pic\" name=pic) "
      L"column=(type=ulong dbname=\"e.u\" name=u) column=(compute=\"nm + '!'\" name=shout) "
      L"retrieve=\"select * from e where nm = :nm\" arguments=((\"nm\", string)) update=\"e\" updatewhere=1 "
      L"sort=\"nm A, #2 D\" filter=\"nm <> 'x'\" language=\"en\"",
      L"column=(type=number dbname=\"a\" name=a) procedure=\"exec p :a\" arguments=((\"a\", numberlist, \"x\")) "
      L"update.type=SP update.method=\"up\" update.arguments=((\"pa\", COLUMN=(\"a\", NEW, INOUT)), (\"pc\", "
      L"COMPUTE=(\"c\")), (\"pe\", EXPRESSION=(\"a + 1\"))) delete.type=SQL",
      L"column=(type=time dbname=\"a\" name=a) unbound=\"yes\" data.storage=disk retrieve.asneeded=yes",
      L"column=(type=date dbname=\"a\" name=a) webservice=(WSDL=\"w\" assembly=\"as\" namespace=\"ns\" "
      L"classname=\"cl\" method=\"me\" methoddefinition=\"md\" structurename=\"st\" inputparms=\"ip\" resultsetparm=4) "
      L"update.type=WS update.webservice=(method=\"u\") insert.type=SQL",
      L"sort=\"nothing_here\" filter=\"broken(\"",
  };
  for (const wchar_t* section : sections) {
    SCOPED_TRACE(Narrow(section));
    ASSERT_EQ(Compile(section), 0);
    const std::wstring first = Write();
    // Rewrite puts the table compiled from the first writing in place of the one under test, so
    // this compares two separate records.
    const std::wstring second = Rewrite(first);
    EXPECT_EQ(first, second) << Narrow(first) << "\n---\n" << Narrow(second);
    // A third pass catches text that grows or loses an escape only on a later round, such as the
    // ~~ in the initial value.
    EXPECT_EQ(Rewrite(second), second);
  }
}

TEST_F(TableWriter, WriteArgumentsAndSortAlone) {
  ASSERT_EQ(Compile(L"column=(type=long dbname=\"a\" name=a) arguments=((\"x\", date)) sort=\"a D\""), 0);
  GVTable table(instance, Table());
  GVWriteContext w;
  // The context must start zeroed, because the writers append to whatever buffer and length they
  // find.
  memset(&w, 0, sizeof(w));
  w.pool = instance->pool;
  w.instance = instance;
  EXPECT_EQ(table.WriteArguments(&w), 0);
  // Both calls append to the same buffer, so the order of the calls is the order of the text.
  EXPECT_EQ(table.WriteSort(&w), 0);
  ASSERT_NE(w.buffer, nullptr);
  EXPECT_STREQ(w.buffer, L" arguments=((\"x\", date))\r\n sort=\"a D\"\r\n");
  // The buffer comes from the instance's pool and is left to the caller to free, as the fixture's
  // Write does too.
  KcPoolFree(w.pool, w.buffer);
}

}  // namespace
