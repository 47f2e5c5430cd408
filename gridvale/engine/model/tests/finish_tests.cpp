// The end of a compile: computed table columns get their compiled expressions,
// types and lengths; expressions that name objects read later resolve in the
// second parse; the expression columns of the table's tail become computed
// fields; Bind finds out whether the report has its own tab order.
#include <gtest/gtest.h>

#include <float.h>

#include <string>

#include <vector>

#include "expr/expr_node.h"
#include "gobs/gob_objects.h"
#include "core/gob_record.h"
#include "model/gridvale.h"
#include "model/tests/report_sources.h"
#include "rowstore/table_data.h"

using reportsources::Compiled;
using reportsources::Narrow;
using reportsources::Written;

namespace {

// The columns argument is spliced in after the four retrieved columns and before the retrieve
// clause, so a computed column in it gets number 5 or higher and its text must end with its own
// line break. The rest argument follows the table's closing parenthesis, which means that objects
// in it are read after the table's expressions.
std::wstring report(const std::wstring& columns, const std::wstring& rest = L"") {
  return L"release 17;\r\ngridvale(units=1 processing=1)\r\n"
         L"table(column=(type=number dbname=\"qty\" name=qty)\r\n"
         L"column=(type=decimal(2) dbname=\"price\" name=price)\r\n"
         L"column=(type=char(20) dbname=\"label\" name=label)\r\n"
         L"column=(type=date dbname=\"day\" name=day)\r\n" +
         columns + L"retrieve=\"select qty, price, label, day from item\")\r\n" + rest;
}

// The table's column array is indexed from 1 to ColumnCount() inclusive. Columns without a name
// are skipped, and a failed compile gives null just as an unknown name does, so callers assert the
// instance first to tell the two apart. The result points into the table's own array and is not a
// copy.
const GVColumnEntry* column(const Compiled& c, const wchar_t* name) {
  const GVTableData* table = c.instance ? c.instance->rowData : nullptr;
  for (int n = 1; table && n <= table->ColumnCount(); ++n)
    if (table->columns[n].name && std::wstring(table->columns[n].name) == name) return &table->columns[n];
  return nullptr;
}

// Null passes through, both for a missing entry and for an entry without a compute value, so a
// test can chain this onto column() and assert once on the result.
const GVExprValue* computeOf(const GVColumnEntry* entry) {
  return entry ? static_cast<const GVExprValue*>(entry->compute) : nullptr;
}

// One expression and what its column should hold after the compile. A code of 0 means that the
// node code is not compared for that case.
struct TypedCase {
  const wchar_t* expression;
  uint8_t type;
  uint16_t code;
};

TEST(FinishComputedColumns, TypesAndLengthsComeFromTheParse) {
  // Between them the cases cover arithmetic, string concatenation and bare column references. The
  // column day is declared as type=date and its case expects GV_COL_DATETIME, while price keeps
  // its decimal type instead of widening to number.
  const TypedCase cases[] = {
      {L"qty * 2", GV_COL_NUMBER, 35},
      {L"label + '!'", GV_COL_CHAR, 0},
      {L"day", GV_COL_DATETIME, 0},
      {L"price", GV_COL_DECIMAL, 299},
  };
  for (const TypedCase& t : cases) {
    // Each expression is placed between double quotes in the source, so a case may use
    // single-quoted strings but not a bare double quote, which would end the attribute early.
    Compiled c(report(std::wstring(L"column=(compute=\"") + t.expression + L"\" name=c)\r\n"));
    ASSERT_NE(c.instance, nullptr) << Narrow(c.error);
    const GVColumnEntry* entry = column(c, L"c");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->type, t.type) << Narrow(t.expression);
    const GVExprValue* value = computeOf(entry);
    ASSERT_NE(value, nullptr);
    // A clear placeholder flag shows that the text was really parsed. The text comparison below
    // cannot show this, because a placeholder keeps its text as well.
    EXPECT_EQ(value->head.flags & GV_EXPR_FLAG_PLACEHOLDER, 0) << Narrow(t.expression);
    EXPECT_STREQ(value->text, t.expression);
    if (t.code) {
      EXPECT_EQ(value->head.code, t.code) << Narrow(t.expression);
    }
    if (t.type == GV_COL_NUMBER) {
      EXPECT_EQ(entry->size, 8);
      // The same node is read through a second struct type, which relies on GVExprValue and
      // GVAttrValue agreeing in layout. For qty * 2, whose result depends on the row, the constant
      // slot is expected to hold DBL_MAX and not a computed number.
      EXPECT_EQ(reinterpret_cast<const GVAttrValue*>(value)->value.number.constant, DBL_MAX);
    }
    // Only a positive length is required, so this does not pin down how the length of label + '!'
    // follows from the char(20) of label.
    if (t.type == GV_COL_CHAR) {
      EXPECT_GT(entry->size, 0);
    }
  }
}

// The table comes before the compute object in the source, so later_total is still unknown when
// the column's expression is first met. The finished column must look just like one that parsed at
// once: no placeholder flag, code 35 as for qty * 2, and a number of 8 bytes.
TEST(FinishComputedColumns, ExpressionNamingALaterObjectParsesInTheSecondPass) {
  Compiled c(report(L"column=(compute=\"later_total + 1\" name=c)\r\n",
                    L"compute(band=detail expression=\"qty * 3\" x=\"1\" y=\"1\" height=\"10\" width=\"50\" "
                    L"name=later_total)\r\n"));
  ASSERT_NE(c.instance, nullptr) << Narrow(c.error);
  const GVColumnEntry* entry = column(c, L"c");
  ASSERT_NE(entry, nullptr);
  const GVExprValue* value = computeOf(entry);
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->head.flags & GV_EXPR_FLAG_PLACEHOLDER, 0);
  EXPECT_EQ(value->head.code, 35);
  EXPECT_EQ(entry->type, GV_COL_NUMBER);
  EXPECT_EQ(entry->size, 8);
}

// The text fails for two reasons, an unknown name and a missing right operand, so reading the
// later objects cannot rescue it.
TEST(FinishComputedColumns, AnExpressionThatNeverParsesStaysAPlaceholder) {
  // Nothing at the end of a compile fails it: the column keeps its text as a
  // placeholder, typed as a string so it is never read as a kept text.
  Compiled c(report(L"column=(compute=\"no_such_name + \" name=c)\r\n"));
  ASSERT_NE(c.instance, nullptr) << Narrow(c.error);
  const GVColumnEntry* entry = column(c, L"c");
  ASSERT_NE(entry, nullptr);
  const GVExprValue* value = computeOf(entry);
  ASSERT_NE(value, nullptr);
  EXPECT_NE(value->head.flags & GV_EXPR_FLAG_PLACEHOLDER, 0);
  EXPECT_EQ(entry->type, GV_COL_CHAR);
  // The trailing blank belongs to the expected text. A placeholder keeps what was between the
  // quotes unchanged, and the written syntax below has to repeat it with that blank.
  EXPECT_STREQ(value->text, L"no_such_name + ");
  EXPECT_NE(Written(c.instance).find(L"compute=\"no_such_name + \""), std::wstring::npos);
}

// This is the counterpart to the placeholder case. Without quotes the value ends after qty, and
// the leftover "* 2" breaks the syntax of the report source itself, so the compile returns no
// instance. A bad expression inside proper quotes does not have that effect.
TEST(FinishComputedColumns, AMalformedComputeAttributeGivesTheCompileError) {
  Compiled c(report(L"column=(compute=qty * 2 name=c)\r\n"));
  EXPECT_EQ(c.instance, nullptr);
  EXPECT_NE(c.error.find(L"incorrect syntax"), std::wstring::npos) << Narrow(c.error);
}

TEST(FinishComputedColumns, WrittenSyntaxRoundTrips) {
  // The three columns cover a plain expression, one with embedded quotes and one that needs the
  // second parse. In the second, each ~" stands for a double quote inside the quoted attribute;
  // without the tilde the attribute would end there.
  const std::wstring source = report(
      L"column=(compute=\"qty * 2\" name=twice)\r\ncolumn=(compute=\"label + '~\"x~\"'\" name=quoted)\r\n"
      L"column=(compute=\"later_total + price\" name=late)\r\n",
      L"compute(band=detail expression=\"qty * 3\" x=\"1\" y=\"1\" height=\"10\" width=\"50\" "
      L"name=later_total)\r\n");
  Compiled first(source);
  ASSERT_NE(first.instance, nullptr) << Narrow(first.error);
  const std::wstring written = Written(first.instance);
  ASSERT_FALSE(written.empty());
  EXPECT_NE(written.find(L"compute=\"qty * 2\""), std::wstring::npos) << Narrow(written);
  EXPECT_NE(written.find(L"compute=\"later_total + price\""), std::wstring::npos) << Narrow(written);
  Compiled second(written);
  ASSERT_NE(second.instance, nullptr) << Narrow(second.error);
  // The second writing is compared with the first and not with the hand-written source, whose
  // layout and attribute order may differ from what the writer produces. What must hold is that
  // writing and compiling again changes nothing further.
  EXPECT_EQ(Written(second.instance), written);
  for (const wchar_t* name : {L"twice", L"quoted", L"late"}) {
    const GVColumnEntry* a = column(first, name);
    const GVColumnEntry* b = column(second, name);
    ASSERT_TRUE(a && b) << Narrow(name);
    EXPECT_EQ(a->type, b->type) << Narrow(name);
    EXPECT_EQ(a->size, b->size) << Narrow(name);
  }
  // The lookup needs no null check here, because the assertion in the loop above has already left
  // the test if the column is missing. A number plus a decimal is expected to give a number.
  EXPECT_EQ(column(first, L"late")->type, GV_COL_NUMBER);
}

// --- expression columns become computed fields ----------------------------------------

// A report over columns a (number), b (char) and the given further ones, then the
// given objects.
std::wstring exprReport(const std::wstring& columns, const std::wstring& objects, const std::wstring& clause = L"") {
  // The clause goes inside the gridvale parentheses directly after processing=0, so it must start
  // with a blank. Columns a and b take numbers 1 and 2, so the first one a test adds is number 3,
  // the id its column object has to use.
  return L"release 17;\r\ngridvale(units=1 processing=0" + clause +
         L")\r\nheader(height=20)\r\ndetail(height=40)\r\n"
         L"summary(height=0)\r\nfooter(height=0)\r\n"
         L"table(column=(type=number dbname=\"t.a\" name=a)\r\n"
         L"column=(type=char(10) dbname=\"t.b\" name=b)\r\n" +
         columns + L"retrieve=\"select a, b from t\")\r\n" + objects;
}

// The id is the column's number in the table as the source declares it, before any expression
// column is taken out. The fixed position 1, 2, 10, 30 is what the attribute test later looks for
// on the computed field. Further attributes in more land before the closing parenthesis.
std::wstring columnObject(int id, const wchar_t* name, const std::wstring& more = L"") {
  return L"column(band=detail id=" + std::to_wstring(id) + L" x=\"1\" y=\"2\" height=\"10\" width=\"30\" name=" + name +
         L" " + more + L")\r\n";
}

// Every gob record of the detail band, in list order.
std::vector<GVGobRecord*> detailGobs(const Compiled& c) {
  std::vector<GVGobRecord*> gobs;
  // The instance is used without a check, so a test must assert that the compile succeeded before
  // it calls this or gobNamed.
  for (GVGobRecord* gob = c.instance->detailBand->firstGob; gob; gob = gob->next) gobs.push_back(gob);
  return gobs;
}

// The search covers the detail band alone and compares exact names; an object in another band
// gives null.
GVGobRecord* gobNamed(const Compiled& c, const wchar_t* name) {
  for (GVGobRecord* gob : detailGobs(c))
    if (gob->name && std::wstring(gob->name) == name) return gob;
  return nullptr;
}

std::wstring columnNames(const Compiled& c) {
  std::wstring names;
  const GVTableData* table = c.instance->rowData;
  for (int n = 1; n <= table->ColumnCount(); ++n) {
    // Separators go in front of each name but the first, so the result can be compared directly
    // with a list such as "a,b,pic". An unnamed column shows up as "?" and still takes its place
    // in the list.
    if (!names.empty()) names += L",";
    names += table->columns[n].name ? table->columns[n].name : L"?";
  }
  return names;
}

// The node is read as an integer attribute without a look at its code, so this suits attributes
// written as plain integers. A missing node gives -1, a value none of the tests expect, so an
// absent attribute fails the comparison instead of crashing.
int32_t constantOf(const GVExprNode* value) {
  return value ? reinterpret_cast<const GVAttrValue*>(value)->value.integer.constant : -1;
}

// A table layout with its objects, and what should be left in the table and in the detail band
// once the compile has finished.
struct LayoutCase {
  const char* what;
  std::wstring columns;
  std::wstring objects;
  const wchar_t* remaining;  // the table's columns afterwards
  const wchar_t* fields;     // the detail gobs that are computed fields, in band order
};

TEST(FinishExpressionColumns, TrailingComputedColumnsShownByObjectsBecomeComputedFields) {
  // In the blob case twice, pic and thrice start as columns 3, 4 and 5. Both computed ones leave,
  // so pic moves down to number 3 and its object must follow. In the case after it, twice stays as
  // column 3 because no object shows it, while thrice, column 4, becomes a field.
  const LayoutCase cases[] = {
      {"two trailing expression columns",
       L"column=(compute=\"a * 2\" name=twice)\r\ncolumn=(compute=\"b + '!'\" name=loud)\r\n",
       columnObject(1, L"a") + columnObject(3, L"twice") + columnObject(4, L"loud"), L"a,b", L"twice,loud"},
      {"a computed column before a retrieved one is no expression column",
       L"column=(compute=\"a * 2\" name=twice)\r\ncolumn=(type=long dbname=\"t.c\" name=c)\r\n",
       columnObject(3, L"twice") + columnObject(4, L"c"), L"a,b,twice,c", L""},
      {"blob columns among them stay and move down",
       L"column=(compute=\"a * 2\" name=twice)\r\ncolumn=(type=blob dbname=\"t.pic\" name=pic)\r\n"
       L"column=(compute=\"a * 3\" name=thrice)\r\n",
       columnObject(3, L"twice") + columnObject(4, L"pic") + columnObject(5, L"thrice"), L"a,b,pic", L"twice,thrice"},
      {"an expression column no object shows stays in the table",
       L"column=(compute=\"a * 2\" name=twice)\r\ncolumn=(compute=\"a * 3\" name=thrice)\r\n",
       columnObject(4, L"thrice"), L"a,b,twice", L"thrice"},
      {"no expression columns", L"", columnObject(1, L"a") + columnObject(2, L"b"), L"a,b", L""},
  };
  for (const LayoutCase& t : cases) {
    SCOPED_TRACE(t.what);
    Compiled c(exprReport(t.columns, t.objects));
    ASSERT_NE(c.instance, nullptr) << Narrow(c.error);
    EXPECT_EQ(columnNames(c), t.remaining);
    std::wstring fields;
    for (GVGobRecord* gob : detailGobs(c)) {
      // Column objects share the band with the new fields, so the kind decides which names are
      // collected. The band order is kept, which lets the expected list also prove the order of
      // the fields.
      if (gob->kind != GV_GOB_COMPUTE) continue;
      if (!fields.empty()) fields += L",";
      fields += gob->name;
    }
    EXPECT_EQ(fields, t.fields);
    const GVTableData* table = c.instance->rowData;
    // The count must be back at zero even when a computed column stays behind, as in the second
    // and fourth cases.
    EXPECT_EQ(table->expressionCount, 0);
    // A row has one slot more than the table has columns, so this must shrink together with the
    // table when columns leave.
    EXPECT_EQ(table->slotsPerRow, table->ColumnCount() + 1);
    int computed = 0;
    for (int n = 1; n <= table->ColumnCount(); ++n) {
      // The stored number and the array index have to agree after the move; a blob column that
      // kept its old number 4 at index 3 would fail here.
      EXPECT_EQ(table->columns[n].number, n);
      if (table->columns[n].IsComputed()) ++computed;
    }
    EXPECT_EQ(table->computedCount, computed);
    // Every column object shows a column the table still has, by its new number.
    for (GVGobRecord* gob : detailGobs(c)) {
      if (gob->kind != GV_GOB_COLUMN) continue;
      // The cast to the column record is valid only because the kind was checked just above. The
      // number is then range-checked before it is used as an index, so a stale number ends the
      // test instead of reading past the array.
      const int n = reinterpret_cast<GVColumnGobRecord*>(gob)->columnNumber;
      ASSERT_TRUE(n >= 1 && n <= table->ColumnCount()) << Narrow(gob->name);
      EXPECT_STREQ(table->columns[n].name, gob->name);
    }
    // And the written report compiles to the same text again.
    const std::wstring written = Written(c.instance);
    Compiled again(written);
    ASSERT_NE(again.instance, nullptr) << Narrow(again.error) << "\n" << Narrow(written);
    EXPECT_EQ(Written(again.instance), written);
    // The written text now has fields where the source had expression columns. Compiling it must
    // leave the same table columns, so the conversion has nothing more to do the second time.
    EXPECT_EQ(columnNames(again), t.remaining);
  }
}

TEST(FinishExpressionColumns, TheFieldTakesTheColumnObjectsPlaceAndAttributes) {
  // A text object on each side of the column object makes a change of place visible: a field
  // appended to the end of the band would come after t_after.
  Compiled c(exprReport(
      L"column=(compute=\"a * 2\" name=twice)\r\n",
      L"text(band=detail text=\"before\" x=\"1\" y=\"1\" height=\"5\" width=\"5\" name=t_before)\r\n" +
          columnObject(3, L"twice",
                       L"alignment=\"1\" border=\"2\" color=\"255\" format=\"#,##0.00\" visible=\"1\" tag=\"tg\" "
                       L"pointer=\"Cross!\" font.face=\"Arial\" font.height=\"-9\" background.mode=\"1\" "
                       L"background.color=\"65280\" crosstab.repeat=yes lineremove=yes multiline=yes "
                       L"html.link=\"x.htm\" tooltip.tip=\"hint\" slideleft=yes") +
          L"text(band=detail text=\"after\" x=\"1\" y=\"1\" height=\"5\" width=\"5\" name=t_after)\r\n"));
  ASSERT_NE(c.instance, nullptr) << Narrow(c.error);
  const std::vector<GVGobRecord*> gobs = detailGobs(c);
  ASSERT_EQ(gobs.size(), 3u);
  EXPECT_STREQ(gobs[0]->name, L"t_before");
  EXPECT_STREQ(gobs[2]->name, L"t_after");
  ASSERT_EQ(gobs[1]->kind, GV_GOB_COMPUTE);
  // The list is linked both ways and the band keeps its tail, so putting a new record in place of
  // the old one has to update the next record's back link too. A walk along next alone would not
  // notice a stale one.
  EXPECT_EQ(gobs[1]->previous, gobs[0]);
  EXPECT_EQ(gobs[2]->previous, gobs[1]);
  EXPECT_EQ(c.instance->detailBand->lastGob, gobs[2]);
  const auto* field = reinterpret_cast<const GVComputeGobRecord*>(gobs[1]);
  EXPECT_STREQ(field->head.name, L"twice");
  EXPECT_EQ(field->head.band, c.instance->detailBand);
  EXPECT_NE(field->head.flags & GV_GOB_FLAG_SLIDELEFT, 0);
  EXPECT_NE(field->head.visible, nullptr);
  EXPECT_NE(field->head.tag, nullptr);
  EXPECT_NE(field->head.pointer, nullptr);
  EXPECT_NE(field->head.tooltip[GV_TIP_TIP], nullptr);
  // These four values come from columnObject, the remaining ones from the attribute text given
  // above.
  EXPECT_EQ(constantOf(field->x), 1);
  EXPECT_EQ(constantOf(field->y), 2);
  EXPECT_EQ(constantOf(field->height), 10);
  EXPECT_EQ(constantOf(field->width), 30);
  EXPECT_EQ(constantOf(field->alignment), 1);
  EXPECT_EQ(constantOf(field->border), 2);
  EXPECT_EQ(constantOf(field->color), 255);
  ASSERT_NE(field->font, nullptr);
  EXPECT_NE(field->background.mode, nullptr);
  EXPECT_EQ(field->crosstabRepeat, 1);
  EXPECT_EQ(field->lineRemove, 1);
  EXPECT_EQ(field->multiLine, 1);
  EXPECT_NE(field->htmlLink, nullptr);
  // The field does not keep the column object's id of 3; it gets a new one above 1000, clear of
  // the column numbers used here.
  EXPECT_GT(field->id, 1000);
  ASSERT_NE(field->expression, nullptr);
  EXPECT_EQ(field->expression->code, GV_ATTR_NUMBER);
  EXPECT_STREQ(reinterpret_cast<const GVExprValue*>(field->expression)->text, L"a * 2");
  ASSERT_NE(field->format, nullptr);
  EXPECT_STREQ(reinterpret_cast<const GVExprValue*>(field->format)->text, L"#,##0.00");
  // The type sits in the low byte of extra, so the mask drops the upper bits before the
  // comparison. It has to be the type of a * 2, a number.
  EXPECT_EQ(reinterpret_cast<const GVExprValue*>(field->format)->value.text.extra & 0xFF, GV_COL_NUMBER);

  // The report object sees a computed field, also by name.
  GVGridvale* report = c.instance->report;
  ASSERT_NE(report, nullptr);
  // The name tables are rebuilt first, since the lookup by name below is meant to find the new
  // record and not the column object it replaced.
  ASSERT_EQ(report->RebuildNameTables(), 1);
  EXPECT_EQ(report->FindObjectByName(L"twice"), gobs[1]);
  GVGob* gob = report->FindGob(gobs[1]);
  ASSERT_NE(gob, nullptr);
  EXPECT_NE(dynamic_cast<GVComputeGob*>(gob), nullptr);

  const std::wstring written = Written(c.instance);
  // The table column's form is compute="..." while the object's form is compute(...) with the text
  // under expression=. The first must be gone, or the next compile would see the expression twice.
  EXPECT_EQ(written.find(L"compute=\"a * 2\""), std::wstring::npos) << Narrow(written);
  EXPECT_NE(written.find(L"compute(name=twice visible=\"1\" pointer=\"Cross!\" tag=\"tg\" slideleft=yes band=detail "),
            std::wstring::npos)
      << Narrow(written);
  EXPECT_NE(written.find(L"format=\"#,##0.00\" expression=\"a * 2\" alignment=\"1\" border=\"2\""), std::wstring::npos)
      << Narrow(written);
  Compiled again(written);
  ASSERT_NE(again.instance, nullptr) << Narrow(again.error);
  EXPECT_EQ(Written(again.instance), written);
}

TEST(FinishExpressionColumns, EveryRowOfAnNUpLayoutGetsItsOwnField) {
  // Both objects name column 3, one for each row of the two-row detail, so a single table column
  // has to supply two fields.
  Compiled c(
      exprReport(L"column=(compute=\"a * 2\" name=twice)\r\n",
                 columnObject(3, L"twice_1", L"row_in_detail=1") + columnObject(3, L"twice_2", L"row_in_detail=2"),
                 L" rows_per_detail=2"));
  ASSERT_NE(c.instance, nullptr) << Narrow(c.error);
  auto* first = reinterpret_cast<GVComputeGobRecord*>(gobNamed(c, L"twice_1"));
  auto* second = reinterpret_cast<GVComputeGobRecord*>(gobNamed(c, L"twice_2"));
  ASSERT_TRUE(first && second);
  ASSERT_EQ(first->head.kind, GV_GOB_COMPUTE);
  ASSERT_EQ(second->head.kind, GV_GOB_COMPUTE);
  // Each holds its own expression, so that changing one leaves the other alone.
  EXPECT_NE(first->expression, second->expression);
  EXPECT_EQ(second->expression->code, GV_ATTR_NUMBER);
  EXPECT_STREQ(reinterpret_cast<const GVExprValue*>(second->expression)->text, L"a * 2");
  EXPECT_NE(first->id, second->id);
  // The column leaves the table once, after both objects have been served.
  EXPECT_EQ(columnNames(c), L"a,b");
}

TEST(FinishExpressionColumns, AnExpressionNamingALaterObjectIsParsedForTheField) {
  // When the table is read, later is unknown and the column is only a placeholder. The field made
  // from it must carry the parsed expression and not a copy of that placeholder. The column object
  // gives no format, yet the field is expected to have one.
  Compiled c(exprReport(L"column=(compute=\"later + 1\" name=twice)\r\n",
                        columnObject(3, L"twice") +
                            L"compute(band=detail expression=\"a * 3\" x=\"1\" y=\"1\" height=\"10\" width=\"50\" "
                            L"name=later)\r\n"));
  ASSERT_NE(c.instance, nullptr) << Narrow(c.error);
  auto* field = reinterpret_cast<GVComputeGobRecord*>(gobNamed(c, L"twice"));
  ASSERT_NE(field, nullptr);
  ASSERT_EQ(field->head.kind, GV_GOB_COMPUTE);
  EXPECT_EQ(field->expression->flags & GV_EXPR_FLAG_PLACEHOLDER, 0);
  EXPECT_EQ(field->expression->code, GV_ATTR_NUMBER);
  // The format's type follows the field's number result, not the string type the
  // column had while its expression could not be parsed.
  ASSERT_NE(field->format, nullptr);
  EXPECT_EQ(reinterpret_cast<const GVExprValue*>(field->format)->value.text.extra & 0xFF, GV_COL_NUMBER);
}

// A field whose type is settled at the end shares its format text with a text field: it
// gets a format of its own, and the text field's format keeps its type.
TEST(FinishComputedFields, ASettledTypeLeavesASharedFormatAlone) {
  auto compute = [](const wchar_t* name, const wchar_t* expression) {
    return std::wstring(L"compute(band=detail expression=\"") + expression +
           L"\" format=\"0.00\" x=\"1\" y=\"1\" height=\"10\" width=\"50\" name=" + name + L")\r\n";
  };
  // All three fields use the format text "0.00". The field label is text from the start, but early
  // names an object read after it, so its number type is known only at the end. Changing a shared
  // format node in place would turn the format of label into a number format as well.
  Compiled c(
      exprReport(L"", compute(L"label", L"b + '!'") + compute(L"early", L"later + 1") + compute(L"later", L"a * 3")));
  ASSERT_NE(c.instance, nullptr) << Narrow(c.error);
  auto* label = reinterpret_cast<GVComputeGobRecord*>(gobNamed(c, L"label"));
  auto* early = reinterpret_cast<GVComputeGobRecord*>(gobNamed(c, L"early"));
  ASSERT_TRUE(label && early && label->format && early->format);
  EXPECT_EQ(reinterpret_cast<const GVExprValue*>(early->format)->value.text.extra & 0xFF, GV_COL_NUMBER);
  EXPECT_EQ(reinterpret_cast<const GVExprValue*>(label->format)->value.text.extra & 0xFF, GV_COL_CHAR);
}

// --- the explicit tab order -------------------------------------------------------------

struct TabCase {
  const char* what;
  std::wstring objects;
  // The value expected from both ExplicitTabOrder() and HasExplicitTabOrder() once Bind has run.
  int flag;
};

TEST(ExplicitTabOrder, SetByAnObjectWithItsOwnTabSequence) {
  // Both strings stop before the closing parenthesis, so each case adds its own tabsequence and
  // closes the object.
  const std::wstring text = L"text(band=detail text=\"t\" x=\"1\" y=\"1\" height=\"5\" width=\"5\" name=t ";
  const std::wstring field = L"compute(band=detail expression=\"a\" x=\"1\" y=\"1\" height=\"5\" width=\"5\" name=f ";
  // The values sit on the edges of the range that counts: 1 and 32765 set the flag, while 0, 32766
  // and -3 leave it clear. A column's tab sequence of 10 lies inside the range and still does not
  // count.
  const TabCase cases[] = {
      {"a text with tab sequence 1", text + L"tabsequence=1)\r\n", 1},
      {"a text with tab sequence 32765", text + L"tabsequence=32765)\r\n", 1},
      {"a computed field with tab sequence 7", field + L"tabsequence=7)\r\n", 1},
      {"tab sequence 0", text + L"tabsequence=0)\r\n", 0},
      {"the end mark 32766", text + L"tabsequence=32766)\r\n", 0},
      {"a negative tab sequence", text + L"tabsequence=-3)\r\n", 0},
      {"columns are not examined", columnObject(1, L"a", L"tabsequence=10"), 0},
      {"no object", L"", 0},
  };
  for (const TabCase& t : cases) {
    SCOPED_TRACE(t.what);
    Compiled c(exprReport(L"", t.objects));
    ASSERT_NE(c.instance, nullptr) << Narrow(c.error);
    GVGridvale* report = c.instance->report;
    ASSERT_NE(report, nullptr);
    // The flag is still 0 after the compile, even for the cases that end at 1, which shows that
    // Bind is what sets it.
    EXPECT_EQ(report->ExplicitTabOrder(), 0);
    EXPECT_EQ(report->Bind(), 1);
    EXPECT_EQ(report->ExplicitTabOrder(), t.flag);
    EXPECT_EQ(report->HasExplicitTabOrder(), t.flag);
  }
}

// Returning 0 lets the walk go on, so this predicate records each gob it is offered and accepts
// none. The argument must point to a std::wstring, to which the names are appended.
int recordAll(GVGridvale*, GVGob* gob, void* argument) {
  auto* names = static_cast<std::wstring*>(argument);
  *names += gob->Name() ? gob->Name() : L"?";
  *names += L" ";
  return 0;
}

// The name is recorded before the test, so the gob that ends the walk also appears in the list.
int stopAtStop(GVGridvale* report, GVGob* gob, void* argument) {
  recordAll(report, gob, argument);
  return gob->Name() && std::wstring(gob->Name()) == L"stop";
}

TEST(ExplicitTabOrder, GobWalkOrderAndKindFilter) {
  auto text = [](const wchar_t* band, const wchar_t* name) {
    return std::wstring(L"text(band=") + band + L" text=\"t\" x=\"1\" y=\"1\" height=\"5\" width=\"5\" name=" + name +
           L")\r\n";
  };
  // The objects are declared in a mixed band order on purpose. The walk must go foreground,
  // header, detail, footer, summary, background, and inside the detail band it keeps the declared
  // order a, de, stop.
  Compiled c(exprReport(L"", text(L"background", L"bg") + text(L"summary", L"su") + text(L"footer", L"fo") +
                                 columnObject(1, L"a") + text(L"detail", L"de") + text(L"detail", L"stop") +
                                 text(L"header", L"he") + text(L"foreground", L"fg")));
  ASSERT_NE(c.instance, nullptr) << Narrow(c.error);
  GVGridvale* report = c.instance->report;
  ASSERT_NE(report, nullptr);
  std::wstring all;
  // A kind of 0 applies no filter, and a walk in which nothing is accepted returns null.
  EXPECT_EQ(report->FindGobIf(&all, recordAll, 0), nullptr);
  EXPECT_EQ(all, L"fg he a de stop fo su bg ");
  // The walk ends at the first gob the predicate accepts.
  std::wstring stopped;
  GVGob* found = report->FindGobIf(&stopped, stopAtStop, 0);
  ASSERT_NE(found, nullptr);
  EXPECT_STREQ(found->Name(), L"stop");
  EXPECT_EQ(stopped, L"fg he a de stop ");
  std::wstring texts;
  EXPECT_EQ(report->FindGobIf(&texts, recordAll, GV_GOB_TEXT | 0x100), nullptr);  // the low byte counts
  // Compared with the full walk, only a is gone, since it is a column and not a text.
  EXPECT_EQ(texts, L"fg he de stop fo su bg ");
  // Without a predicate the call returns null instead of trying to call it.
  EXPECT_EQ(report->FindGobIf(&texts, nullptr, 0), nullptr);
}

}  // namespace
