// The report operations that the function tables and entry points forward to, on
// window-less instances: the result codes callers rely on, and the behaviour of the
// operations built for them (finding rows, moving rows between buffers and reports,
// detail heights, row ids, value lists, validation rules, connection texts).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "control/report_ops.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "kxcommon/kc_pool.h"
#include "kxsupport/utf8.h"
#include "model/gridvale.h"
#include "expr/syntax_context.h"
#include "rowstore/item_access.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace {

using kxsupport::Narrow;

// Three columns with an object each: a coded name, a required quantity, a note; three
// rows; an SQL source, so that connection texts are kept.
const wchar_t kReport[] =
    L"release 17;\r\ngridvale(processing=0)\r\ndetail(height=60)\r\n"
    L"table(column=(type=char(20) name=name dbname=\"name\" values=\"Ann~tann/Bob~tbob/\")\r\n"
    L" column=(type=long name=qty dbname=\"qty\")\r\n"
    L" column=(type=char(10) name=note dbname=\"note\")\r\n"
    L" retrieve=\"select name, qty, note from t\")\r\n"
    L"column(band=detail id=1 x=\"1\" y=\"1\" height=\"10\" width=\"40\" name=name ddlb.limit=0)\r\n"
    L"column(band=detail id=2 x=\"50\" y=\"1\" height=\"10\" width=\"40\" name=qty edit.required=yes border=\"2\")\r\n"
    L"column(band=detail id=3 x=\"100\" y=\"1\" height=\"10\" width=\"40\" name=note)\r\n"
    L"data(\"ann\", 1, \"x\", \"bob\", null, \"y\", \"cid\", 3, null)\r\n";

// Column numbers start at 1 and follow the order of the table columns in kReport, so kQty is 2 and
// kNote is 3. Reordering the columns there means reordering these names too.
enum { kName = 1, kQty, kNote };

// Compiles a report source and loads its data. A syntax error is reported with the compiler's own
// message and yields nullptr, but does not stop the calling test, so each caller has to assert the
// result before using it. The caller owns the instance and ends it with gvDestroyInstance.
GVInstance* Compile(const wchar_t* source) {
  wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
  GVInstance* instance = gvCompile(source, error, nullptr, nullptr);
  EXPECT_NE(instance, nullptr) << Narrow(error);
  if (instance) {
    // A failed load is recorded, yet the instance is still returned, because EXPECT does not leave
    // the function.
    EXPECT_EQ(instance->report->InitData(), 1);
  }
  return instance;
}

// Each test gets a freshly compiled instance, so rows, filters and rules changed by one test do
// not reach the next. `report` is borrowed from the instance and is never released on its own.
class ReportOps : public ::testing::Test {
 protected:
  // A fatal failure here makes gtest skip the test body but still run TearDown, which is why
  // TearDown checks `instance` for null.
  void SetUp() override {
    instance = Compile(kReport);
    ASSERT_NE(instance, nullptr);
    report = instance->report;
    ASSERT_EQ(gvReportRowCount(report), 3);
  }
  void TearDown() override {
    for (GVInstance* other : others) gvDestroyInstance(other);
    if (instance) gvDestroyInstance(instance);
  }
  // Reads an item of the fixture's report as text. When there is no text the result code comes
  // back in angle brackets, so one string comparison covers both outcomes: a null item reads as
  // "<-6>". The text is copied before its block goes back to the instance's pool.
  std::wstring Text(int32_t row, int32_t column, int32_t buffer = 0) {
    wchar_t* text = nullptr;
    const int32_t result = gvGetItemStringEx(report, row, column, buffer, 0, &text, nullptr, nullptr, nullptr);
    std::wstring out = result == 0 && text ? text : L"<" + std::to_wstring(result) + L">";
    if (text) KcPoolFree(instance->pool, text);
    return out;
  }
  // Lists the name column of a whole buffer in row order, each name followed by a space and a
  // missing text shown as "-". The untouched report gives "ann bob cid ", so expected strings need
  // the trailing space. It takes the report as a parameter because rows are also moved into a
  // second one, and each text must go back to the pool of the instance it came from.
  std::wstring Names(GVGridvale* of, int32_t buffer = 0) {
    std::wstring out;
    for (int32_t r = 1; r <= of->Instance()->rowData->RowCount(buffer); ++r) {
      wchar_t* text = nullptr;
      gvGetItemStringEx(of, r, kName, buffer, 0, &text, nullptr, nullptr, nullptr);
      // The separator has to be a std::wstring: the left operand is a plain pointer, and two
      // pointers cannot be added.
      out += (text ? text : L"-") + std::wstring(L" ");
      if (text) KcPoolFree(of->Instance()->pool, text);
    }
    return out;
  }
  GVInstance* instance = nullptr;
  GVGridvale* report = nullptr;
  // Further instances a test compiles. Once pushed here they are destroyed by TearDown, even if a
  // later assertion ends the test early.
  std::vector<GVInstance*> others;
};

// --- handles ----------------------------------------------------------------------------

TEST(ReportHandles, OnlyALiveInstanceResolves) {
  GVInstance* instance = Compile(kReport);
  ASSERT_NE(instance, nullptr);
  GVGridvale* report = nullptr;
  EXPECT_EQ(gvGetGridvaleObject(instance, &report), 1);
  EXPECT_EQ(report, instance->report);
  // A record that is no instance, and one that was destroyed, count as none.
  GVInstance fake{};
  memcpy(fake.tag, "pgv", 4);
  // The fake even carries a live report pointer, so a lookup that merely followed this field would
  // wrongly succeed.
  fake.report = report;
  EXPECT_EQ(gvGetGridvaleObject(&fake, &report), 0);
  EXPECT_EQ(report, nullptr);
  gvDestroyInstance(instance);
  // The previous lookup left null here. A non-null value shows that the failing call clears the
  // output itself.
  report = reinterpret_cast<GVGridvale*>(1);
  EXPECT_EQ(gvGetGridvaleObject(instance, &report), 0);
  EXPECT_EQ(report, nullptr);
  EXPECT_EQ(gvGetGridvaleFromWindow(nullptr, &report), 0);
}

// --- result codes -----------------------------------------------------------------------

TEST_F(ReportOps, ResultCodes) {
  wchar_t buffer[64];
  int32_t a = 0, b = 0;
  // One call and the code it must return. The call is a std::function because some lambdas capture
  // the local buffer and counters, which a plain function pointer could not hold.
  struct Case {
    const char* what;
    std::function<int32_t(GVGridvale*)> call;
    int32_t expected;
  };
  // The cases run in order on the same report, so none may leave a change that a later one would
  // notice. The last case needs a report without a current item, and therefore also relies on the
  // refused current cell calls above it having set nothing. The same broken expression "qty >"
  // gives -5 when finding a row but -7 when set as a validation rule.
  const Case cases[] = {
      // A null report: -5 everywhere.
      {"row id, null report", [](GVGridvale*) { return gvReportRowId(nullptr, 1, 0); }, -5},
      {"find row, null report", [](GVGridvale*) { return gvReportFindRow(nullptr, L"qty > 0", 1, 3, 0); }, -5},
      {"insert, null report", [](GVGridvale*) { return gvReportInsertRow(nullptr, 0, 0); }, -5},
      {"item, null report", [](GVGridvale*) { return gvGetItemLength(nullptr, 1, 1, 0, 0); }, -5},
      {"validation, null report", [&](GVGridvale*) { return gvReportGetValidationRule(nullptr, 1, buffer, 64); }, -5},
      {"connect text, null report", [&](GVGridvale*) { return gvReportConnectText(nullptr, 2, buffer, 64); }, -5},
      {"current cell, null report", [](GVGridvale*) { return gvReportSetCurrentCell(nullptr, 1, 1); }, -5},
      {"lookup, null report", [](GVGridvale*) { return gvLookupName(nullptr, L"qty"); }, -5},
      // Bad rows.
      {"row id, row 0", [](GVGridvale* r) { return gvReportRowId(r, 0, 0); }, -1},
      {"row id, row 4", [](GVGridvale* r) { return gvReportRowId(r, 4, 0); }, -1},
      {"item, row 4", [](GVGridvale* r) { return gvGetItemLength(r, 4, 1, 0, 0); }, -1},
      {"current cell, row 9", [](GVGridvale* r) { return gvReportSetCurrentCell(r, 9, 1); }, -1},
      {"detail height, start 0", [](GVGridvale* r) { return gvReportSetDetailHeight(r, 0, 2, 80); }, -1},
      // Bad columns.
      {"item, column 9", [](GVGridvale* r) { return gvGetItemLength(r, 1, 9, 0, 0); }, -2},
      {"validation, column 0", [&](GVGridvale* r) { return gvReportGetValidationRule(r, 0, buffer, 64); }, -2},
      {"value list, column 9", [](GVGridvale* r) { return gvReportValueListItemLength(r, 9, 1); }, -2},
      {"type code, column 9", [](GVGridvale* r) { return gvReportColumnTypeCode(r, 9); }, -2},
      {"current cell, column 9", [](GVGridvale* r) { return gvReportSetCurrentCell(r, 1, 9); }, -2},
      // No object, no list, bad index, bad buffer.
      {"value list of a column without one", [](GVGridvale* r) { return gvReportValueListItemLength(r, kQty, 1); }, -4},
      {"value list index 3", [](GVGridvale* r) { return gvReportValueListItemLength(r, kName, 3); }, -15},
      {"set value index 0", [](GVGridvale* r) { return gvReportSetValueListItem(r, kName, L"x", 0); }, -15},
      {"row id, buffer 3", [](GVGridvale* r) { return gvReportRowId(r, 1, 3); }, -5},
      {"find required, buffer 1", [&](GVGridvale* r) { return gvReportFindRequired(r, 1, &a, &b, nullptr, 0); }, -5},
      {"find row, bad expression", [](GVGridvale* r) { return gvReportFindRow(r, L"qty >", 1, 3, 0); }, -5},
      {"validation that does not compile", [](GVGridvale* r) { return gvReportSetValidationRule(r, kQty, L"qty >"); },
       -7},
      {"style code 7", [](GVGridvale* r) { return gvReportSetColumnStyleCode(r, kQty, 7); }, -5},
      {"edit text without a current item", [&](GVGridvale* r) { return gvReportGetEditText(r, buffer, 64); }, -3},
  };
  // EXPECT rather than ASSERT lets the remaining cases run after a mismatch, and `what` tells
  // which one failed.
  for (const Case& c : cases) EXPECT_EQ(c.call(report), c.expected) << c.what;
}

// --- finding rows ---------------------------------------------------------------------------

TEST_F(ReportOps, FindRowForwardsBackwardsAndPerBuffer) {
  // Rows 2 and 3 both match, by 'y' and by a null note, so the direction decides the answer: 1 to
  // 3 meets row 2 first, while a start above the end searches backwards and meets row 3.
  EXPECT_EQ(gvReportFindRow(report, L"note = 'y' or isnull(note)", 1, 3, 0), 2);
  EXPECT_EQ(gvReportFindRow(report, L"note = 'y' or isnull(note)", 3, 1, 0), 3);
  // Only row 3 has quantity 3 and the range ends at row 2. Finding nothing is 0, not a negative
  // error code.
  EXPECT_EQ(gvReportFindRow(report, L"qty = 3", 1, 2, 0), 0);
  EXPECT_EQ(gvReportFindRow(report, L"qty = 3", 1, 99, 0), 3);  // the end is clipped
  // The filtered rows are searched in their own buffer.
  ASSERT_EQ(gvReportSetFilterText(report, L"name <> 'bob'"), 0);
  ASSERT_EQ(gvReportFilter(report), 1);
  // Filtering left "ann" and "cid" in buffer 0, hence the range 1 to 2. "bob" is now row 1 of
  // buffer 2, the filter buffer, and buffer 1 holds deleted rows.
  EXPECT_EQ(gvReportFindRow(report, L"name = 'bob'", 1, 2, 0), 0);
  EXPECT_EQ(gvReportFindRow(report, L"name = 'bob'", 1, 1, 2), 1);
  EXPECT_EQ(gvReportFindRow(report, L"name = 'bob'", 1, 1, 1), 0);  // nothing deleted
}

TEST_F(ReportOps, FindRequiredStopsAtANullRequiredItem) {
  // Both variables go in as the place to start and come back as the place found, so they are set
  // again before each call.
  int32_t row = 1, column = 1;
  wchar_t name[GV_REPORT_NAME_BUFFER] = L"?";
  EXPECT_EQ(gvReportFindRequired(report, 0, &row, &column, name, 0), 1);
  EXPECT_EQ(row, 2);
  EXPECT_EQ(column, kQty);
  EXPECT_STREQ(name, L"qty");
  // Only modified rows: none is.
  row = 1, column = 1;
  EXPECT_EQ(gvReportFindRequired(report, 0, &row, &column, name, 1), 0);
  // When nothing is found the row comes back as 0, which would not be a usable start for another
  // search.
  EXPECT_EQ(row, 0);
  const int32_t three = 3;
  ASSERT_EQ(gvSetItem(report, 2, kQty, 12, 0, &three), 0);
  row = 3, column = 1;
  // The search starts at row 3, whose quantity is 3. Its note is null, but only qty is marked as
  // required, so the null does not count.
  EXPECT_EQ(gvReportFindRequired(report, 0, &row, &column, name, 0), 0);
}

TEST_F(ReportOps, RowIdsRoundTrip) {
  for (int32_t row = 1; row <= 3; ++row) {
    // Ids are positive, which leaves 0 free to mean "no such row" in the reverse lookup.
    const int32_t id = gvReportRowId(report, row, 0);
    ASSERT_GT(id, 0);
    EXPECT_EQ(gvReportRowFromId(report, id, 0), row);
  }
  // The id is taken before row 1 is deleted. Looking it up afterwards shows that it belongs to the
  // row and not to its position.
  const int32_t id = gvReportRowId(report, 2, 0);
  ASSERT_EQ(gvReportDeleteRow(report, 1, 0), 1);
  EXPECT_EQ(gvReportRowFromId(report, id, 0), 1);  // the row moved up, its id stayed
  EXPECT_EQ(gvReportRowFromId(report, 99999, 0), 0);
  // An id of 0 is refused with -1, whereas a possible but unknown id such as 99999 gives 0.
  EXPECT_EQ(gvReportRowFromId(report, 0, 0), -1);
}

// --- moving rows --------------------------------------------------------------------------

TEST_F(ReportOps, RowsTransferCopiesOrMoves) {
  // Copy rows 1-2 to the end of the same buffer: new, modified copies.
  EXPECT_EQ(gvReportRowsTransfer(report, 1, 2, 0, report, 0, 0, 0), 1);
  // The arguments are the source report, first row, last row and buffer, then the target report,
  // the row to insert before, the target buffer and 1 to move or 0 to copy. An insert position of
  // 0 appends, so the copies of rows 1 and 2 become rows 4 and 5.
  EXPECT_EQ(Names(report), L"ann bob cid ann bob ");
  EXPECT_EQ(gvGetItemStatus(report, 4, 0, 0), GV_ROWSTATUS_NEW_MODIFIED);
  EXPECT_EQ(gvGetItemStatus(report, 1, 0, 0), GV_ROWSTATUS_NOT_MODIFIED);
  // Move row 3 before row 1 of the filter buffer: the record itself goes.
  const int32_t id = gvReportRowId(report, 3, 0);
  // The filter buffer is still empty, so inserting before its row 1 simply makes "cid" its first
  // row.
  EXPECT_EQ(gvReportRowsTransfer(report, 3, 3, 0, report, 1, 2, 1), 1);
  EXPECT_EQ(Names(report), L"ann bob ann bob ");
  EXPECT_EQ(Names(report, 2), L"cid ");
  // The unchanged id is the proof that the record was moved and not copied and deleted.
  EXPECT_EQ(gvReportRowId(report, 1, 2), id);
  EXPECT_EQ(gvGetItemStatus(report, 1, 0, 2), GV_ROWSTATUS_NOT_MODIFIED);

  // Into another report with the same columns: copies, the source keeps its rows.
  GVInstance* other = Compile(kReport);
  ASSERT_NE(other, nullptr);
  others.push_back(other);
  EXPECT_EQ(gvReportRowsTransfer(report, 1, 1, 0, other->report, 2, 0, 0), 1);
  // Inserted before row 2, the copied "ann" stands between the target's own "ann" and "bob".
  EXPECT_EQ(Names(other->report), L"ann ann bob cid ");
  // With the move flag set, the rows do leave the source: four rows shrink to the last two, "ann
  // bob".
  EXPECT_EQ(gvReportRowsTransfer(report, 1, 2, 0, other->report, 0, 0, 1), 1);
  EXPECT_EQ(Names(other->report), L"ann ann bob cid ann bob ");
  EXPECT_EQ(Names(report), L"ann bob ");
  int32_t isNull = 0;
  // Row 6 is the "bob" just moved across, whose quantity was null in the source data.
  EXPECT_EQ(gvIsItemNull(other->report, 6, kQty, 0, 0, &isNull), 0);
  EXPECT_EQ(isNull, 1);  // a copied null stays null
  // Moved into the delete buffer, a new row is simply gone; a retrieved row is kept.
  EXPECT_EQ(gvReportRowsTransfer(other->report, 5, 6, 0, other->report, 0, 1, 1), 1);
  // Rows 5 and 6 had come from the other report and count as new here, so the delete buffer keeps
  // no trace of them. Row 1, moved next, came from this report's own data and is kept.
  EXPECT_EQ(gvReportDeletedCount(other->report), 0);
  EXPECT_EQ(gvReportRowsTransfer(other->report, 1, 1, 0, other->report, 0, 1, 1), 1);
  EXPECT_EQ(gvReportDeletedCount(other->report), 1);
  // Bad ranges and targets.
  EXPECT_EQ(gvReportRowsTransfer(report, 3, 3, 0, report, 0, 0, 0), -1);
  // The report is down to two rows by now, which is why row 3 was out of range just above. A
  // reversed range is refused as well, unlike in gvReportFindRow, where it means searching
  // backwards.
  EXPECT_EQ(gvReportRowsTransfer(report, 2, 1, 0, report, 0, 0, 0), -1);
  EXPECT_EQ(gvReportRowsTransfer(report, 1, 1, 0, nullptr, 0, 0, 0), -5);
  EXPECT_EQ(gvReportRowsTransfer(report, 1, 1, 0, report, 0, 3, 0), -5);
}

TEST_F(ReportOps, RowsDiscardFreesForGood) {
  // The end 9 is clipped to row 3, so rows 2 and 3 go. They do not pass through the delete buffer,
  // as the deleted count of 0 shows.
  EXPECT_EQ(gvReportRowsDiscard(report, 2, 9, 0), 1);
  EXPECT_EQ(Names(report), L"ann ");
  EXPECT_EQ(gvReportDeletedCount(report), 0);
  EXPECT_EQ(gvReportRowsDiscard(report, 2, 2, 0), -1);
  // A start of 0 gives -5 here, while a start past the last row gives -1.
  EXPECT_EQ(gvReportRowsDiscard(report, 0, 1, 0), -5);
}

TEST_F(ReportOps, DetailHeightRanges) {
  // The height before any change serves as the reference, so the test depends on comparisons and
  // not on a fixed number of units.
  const int32_t design = gvReportRowExtraHeight(report, 1);
  EXPECT_EQ(gvReportSetDetailHeight(report, 2, 99, 120), 0);  // clipped to the rows
  EXPECT_GT(gvReportRowExtraHeight(report, 2), design);
  EXPECT_EQ(gvReportRowExtraHeight(report, 3), gvReportRowExtraHeight(report, 2));
  EXPECT_EQ(gvReportRowExtraHeight(report, 1), design);
  struct Range {
    int32_t start, end;
  };
  // Only an end past the last row is clipped. A start of 0, a start past the three rows or an end
  // before the start is refused.
  for (const Range r : {Range{0, 1}, Range{4, 4}, Range{3, 2}, Range{1, 0}})
    EXPECT_EQ(gvReportSetDetailHeight(report, r.start, r.end, 80), -1) << r.start << ".." << r.end;
}

// --- columns ------------------------------------------------------------------------------

TEST_F(ReportOps, ValueLists) {
  wchar_t buffer[64];
  int32_t flag = -1;
  EXPECT_EQ(gvReportColumnHasValueList(report, kName, &flag), 0);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(gvReportGetValueListItem(report, kName, buffer, 64, 2), 0);
  EXPECT_STREQ(buffer, L"Bob\tbob");
  // The length covers both halves and the tab but no terminator: 3 + 1 + 3 = 7 for "Bob", tab,
  // "bob". A buffer for the entry needs one character more.
  EXPECT_EQ(gvReportValueListItemLength(report, kName, 2), 7);
  // Replace an entry, append one past the end (a text without a tab is both halves).
  EXPECT_EQ(gvReportSetValueListItem(report, kName, L"Robert\tbob", 2), 0);
  // The list has two entries, so index 9 does not leave a gap: the new entry becomes number 3.
  EXPECT_EQ(gvReportSetValueListItem(report, kName, L"a/b", 9), 0);
  EXPECT_EQ(gvReportGetValueListItem(report, kName, buffer, 64, 2), 0);
  EXPECT_STREQ(buffer, L"Robert\tbob");
  EXPECT_EQ(gvReportGetValueListItem(report, kName, buffer, 64, 3), 0);
  EXPECT_STREQ(buffer, L"a/b\ta/b");
  // A size of 5 leaves room for four characters and the terminator, so the text is cut right after
  // the tab and the call still succeeds.
  EXPECT_EQ(gvReportGetValueListItem(report, kName, buffer, 5, 3), 0);
  EXPECT_STREQ(buffer, L"a/b\t");  // cut to the buffer
  wchar_t* values = gvReportDescribe(report, L"#1.values");
  ASSERT_NE(values, nullptr);
  // A slash ends an entry in this text form, so a slash inside an entry is doubled: "a/b" is
  // written as "a//b" in both halves.
  EXPECT_STREQ(values, L"Ann\tann/Robert\tbob/a//b\ta//b/");
  KcPoolFree(instance->pool, values);
  EXPECT_EQ(gvReportClearColumnValues(report, kName), 0);
  EXPECT_EQ(gvReportColumnHasValueList(report, kName, &flag), 0);
  EXPECT_EQ(flag, 0);
  // Clearing twice is not silent: once the list is gone, the column answers -4 like one that never
  // had a list.
  EXPECT_EQ(gvReportClearColumnValues(report, kName), -4);
}

TEST_F(ReportOps, ValidationRules) {
  // The "?" makes sure the empty text below was really written by the call, which succeeds even
  // though the column has no rule.
  wchar_t buffer[64] = L"?";
  EXPECT_EQ(gvReportGetValidationRule(report, kQty, buffer, 64), 0);
  EXPECT_STREQ(buffer, L"");
  // The rule reads the typed text through gettext(), so it judges the entry before it is stored in
  // the item.
  EXPECT_EQ(gvReportSetValidationRule(report, kQty, L"integer(gettext()) < 10"), 0);
  EXPECT_EQ(gvReportGetValidationRule(report, kQty, buffer, 64), 0);
  EXPECT_STREQ(buffer, L"integer(gettext()) < 10");
  EXPECT_EQ(gvReportValidationRuleLength(report, kQty), 23);
  // The rule is applied to typed text.
  ASSERT_EQ(gvReportSetCurrentCell(report, 1, kQty), 0);
  ASSERT_EQ(gvReportSetEditText(report, L"12"), 0);
  // 12 is not below 10, so the text is refused with -1. The cell stays current, and the next text
  // can be set without choosing the cell again.
  EXPECT_EQ(gvReportAcceptText(report), -1);
  ASSERT_EQ(gvReportSetEditText(report, L"7"), 0);
  EXPECT_EQ(gvReportAcceptText(report), 1);
  EXPECT_EQ(Text(1, kQty), L"7");
  // A failed compile keeps the rule; an empty text removes it.
  EXPECT_EQ(gvReportSetValidationRule(report, kQty, L"qty <"), -7);
  // Still the 23 characters of the earlier rule: the new text replaces the old one only after it
  // has compiled.
  EXPECT_EQ(gvReportValidationRuleLength(report, kQty), 23);
  EXPECT_EQ(gvReportSetValidationRule(report, kQty, L""), 0);
  EXPECT_EQ(gvReportValidationRuleLength(report, kQty), 0);
}

// Typed text is held apart from the item until gvReportAcceptText stores it. The item is read
// before and after that call to show the difference.
TEST_F(ReportOps, AWindowlessEditorKeepsItsPendingText) {
  wchar_t buffer[16];
  ASSERT_EQ(gvReportSetCurrentCell(report, 3, kNote), 0);
  EXPECT_EQ(gvReportCurrentRow(report), 3);
  EXPECT_EQ(gvReportCurrentColumn(report), kNote);
  EXPECT_EQ(gvReportEditTextLength(report), 0);  // the item's own text: null shows empty
  ASSERT_EQ(gvReportSetEditText(report, L"typed"), 0);
  EXPECT_EQ(gvReportGetEditText(report, buffer, 16), 0);
  EXPECT_STREQ(buffer, L"typed");
  // The item is still null, which the helper Text shows as its result code -6 in brackets.
  EXPECT_EQ(Text(3, kNote), L"<-6>");  // not applied yet
  EXPECT_EQ(gvReportAcceptText(report), 1);
  EXPECT_EQ(Text(3, kNote), L"typed");
  // Accepting also drops the pending text, so the next read starts from the item again.
  EXPECT_EQ(instance->pendingEditText, nullptr);
}

TEST_F(ReportOps, ColumnObjectAttributesAndNames) {
  wchar_t buffer[32];
  EXPECT_EQ(gvReportColumnStyleCode(report, kQty), 2);
  EXPECT_EQ(gvReportSetColumnStyleCode(report, kQty, 5), 0);
  EXPECT_EQ(gvReportColumnStyleCode(report, kQty), 5);
  EXPECT_EQ(gvReportSetColumnTextAttribute(report, kQty, L"#,##0"), 0);
  EXPECT_EQ(gvReportColumnTextAttribute(report, kQty, buffer, 32), 0);
  EXPECT_STREQ(buffer, L"#,##0");
  EXPECT_EQ(gvReportColumnTextLength(report, kQty), 5);
  // The tab order gives the previous value back.
  EXPECT_EQ(gvReportSetTabOrder(report, kNote, 30), 0);
  // The setter returns the previous tab order, here the 30 set just before, so its result is not a
  // plain success code.
  EXPECT_EQ(gvReportSetTabOrder(report, kNote, 40), 30);
  int32_t tab = 0;
  // Names are matched without regard to case: "NOTE" finds the column note.
  EXPECT_EQ(gvReportTabOrder(report, L"NOTE", &tab), 0);
  EXPECT_EQ(tab, 40);
  // The lookup stops at a tab, so only "Qty" is compared. An unknown name gives 0, which cannot be
  // mistaken for a column because numbers start at 1.
  EXPECT_EQ(gvLookupName(report, L"Qty\tignored"), kQty);
  EXPECT_EQ(gvLookupName(report, L"nothing"), 0);
  EXPECT_EQ(gvReportColumnTypeCode(report, kName), 1);
  EXPECT_EQ(gvReportColumnTypeCode(report, kQty), 12);
  // The SELECT comes back as written and is replaced through the table.
  wchar_t* select = nullptr;
  ASSERT_EQ(gvReportGetSQLSelect(report, &select), 0);
  EXPECT_STREQ(select, L"select name, qty, note from t");
  // The caller owns the returned text. It has to go back to the pool before `select` is reused for
  // the next read, or the first block could no longer be reached.
  KcPoolFree(instance->pool, select);
  EXPECT_EQ(gvReportSetSQLSelect(report, L"select name, qty, note from t where qty > 1"), 0);
  ASSERT_EQ(gvReportGetSQLSelect(report, &select), 0);
  EXPECT_STREQ(select, L"select name, qty, note from t where qty > 1");
  KcPoolFree(instance->pool, select);
}

// Neither column has a column(...) object or a validation rule here, so a refusal can come only
// from converting the text to the column's number type.
TEST(ReportEditing, AWindowlessInstanceTakesTextForAColumnWithoutObject) {
  GVInstance* instance = Compile(
      L"release 17;\r\ngridvale(processing=0)\r\ndetail(height=60)\r\n"
      L"table(column=(type=long name=a dbname=\"a\") column=(type=long name=b dbname=\"b\"))\r\n"
      L"data(1, 2)\r\n");
  ASSERT_NE(instance, nullptr);
  GVGridvale* report = instance->report;
  ASSERT_EQ(gvReportSetCurrentCell(report, 1, 2), 0);
  EXPECT_EQ(gvReportCurrentColumn(report), 2);
  ASSERT_EQ(gvReportSetEditText(report, L"x"), 0);
  EXPECT_EQ(gvReportAcceptText(report), -1);  // no number
  // The refused "x" left the current cell in place, so new text can follow directly.
  ASSERT_EQ(gvReportSetEditText(report, L"5"), 0);
  EXPECT_EQ(gvReportAcceptText(report), 1);
  double number = 0;
  EXPECT_EQ(gvGetItemValue(report, 1, 2, &number, 2, 0, 0), 0);
  EXPECT_EQ(number, 5);
  gvDestroyInstance(instance);
}

// --- connection texts ---------------------------------------------------------------------

TEST_F(ReportOps, ConnectionTextsAndThePassword) {
  // The position in this array decides the meaning, and the checks below show the mapping: entry 0
  // is read back as GV_CONNECT_TEXT1, entry 2 as GV_CONNECT_TEXT3 and entry 6 as GV_CONNECT_TEXT2.
  // Each text is different so that a swapped pair would show.
  const wchar_t* texts[8] = {L"db", L"ODBC", L"dbpass", L"login", L"secret", L"server", L"user", L"ConnectString='x'"};
  EXPECT_EQ(gvReportSetConnectTexts(report, texts, nullptr), 0);
  wchar_t buffer[64];
  struct Expect {
    int32_t which;
    const wchar_t* text;
  };
  // The password is left out of this list because its getter must refuse; it is checked separately
  // below.
  for (const Expect e :
       {Expect{GV_CONNECT_INTERFACE, L"ODBC"}, Expect{GV_CONNECT_LOGIN, L"login"}, Expect{GV_CONNECT_SERVER, L"server"},
        Expect{GV_CONNECT_TEXT1, L"db"}, Expect{GV_CONNECT_TEXT2, L"user"}, Expect{GV_CONNECT_TEXT3, L"dbpass"},
        Expect{GV_CONNECT_PARAMETERS, L"ConnectString='x'"}}) {
    EXPECT_EQ(gvReportConnectText(report, e.which, buffer, 64), 0) << e.which;
    EXPECT_STREQ(buffer, e.text) << e.which;
    EXPECT_EQ(gvReportConnectTextLength(report, e.which), static_cast<int32_t>(wcslen(e.text)));
  }
  // The login password is kept for the connection but has no getter.
  EXPECT_STREQ(instance->rowData->connection[GV_CONNECT_PASSWORD - 1], L"secret");
  // The filler shows that the refused call empties the buffer itself, so a caller who ignores the
  // result code does not read stale text.
  wcscpy(buffer, L"untouched");
  EXPECT_EQ(gvReportConnectText(report, GV_CONNECT_PASSWORD, buffer, 64), -5);
  EXPECT_STREQ(buffer, L"");
  EXPECT_EQ(gvReportConnectTextLength(report, GV_CONNECT_PASSWORD), -5);
  // Replacing it leaves nothing of the old text in its freed block.
  wchar_t* old = instance->rowData->connection[GV_CONNECT_PASSWORD - 1];
  EXPECT_EQ(gvReportSetConnectText(report, GV_CONNECT_PASSWORD, L"other"), 0);
  EXPECT_NE(std::wstring(old, 6), std::wstring(L"secret"));
  // An interface object is kept only for "ADO.NET".
  int object = 0;
  // The interface is still "ODBC", so the object is ignored without an error: the result is 0 all
  // the same.
  EXPECT_EQ(gvReportSetConnectTexts(report, texts, &object), 0);
  EXPECT_EQ(instance->rowData->connectionObject, nullptr);
  texts[1] = L"ado.net";
  EXPECT_EQ(gvReportSetConnectTexts(report, texts, &object), 0);
  // Written as "ado.net", the name still matches, so case does not matter. The address itself is
  // stored, not a copy of the object.
  EXPECT_EQ(instance->rowData->connectionObject, &object);
}

// This table has no retrieve statement, unlike kReport. Setting a text, reading it and asking for
// its length all answer -5, so a caller cannot mistake such a report for one with empty texts.
TEST(ReportConnection, OnlyAnSqlSourceKeepsConnectionTexts) {
  GVInstance* instance = Compile(
      L"release 17;\r\ngridvale(processing=0)\r\ndetail(height=60)\r\ntable(column=(type=long name=a "
      L"dbname=\"a\"))\r\n");
  ASSERT_NE(instance, nullptr);
  wchar_t buffer[8];
  EXPECT_EQ(gvReportSetConnectText(instance->report, GV_CONNECT_INTERFACE, L"ODBC"), -5);
  EXPECT_EQ(gvReportConnectText(instance->report, GV_CONNECT_INTERFACE, buffer, 8), -5);
  EXPECT_EQ(gvReportConnectTextLength(instance->report, GV_CONNECT_LOGIN), -5);
  gvDestroyInstance(instance);
}

}  // namespace
