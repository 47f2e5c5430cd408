// Row data: the row buffers and row records, and the inline DATA rows of report
// source read into the initial data set.
#include "rowdata/table_syntax.h"
#include "rowdata/tests/table_fixture.h"

#include <locale.h>
#include <math.h>

#include "kxcommon/kc_datetime.h"
#include "kxcommon/kc_decimal.h"
#include "model/band_records.h"
#include "expr/section_readers.h"
#include "expr/syntax_context.h"
#include "model/report_syntax.h"
#include "rowstore/item_values.h"
#include "rowstore/row_slabs.h"

namespace {

using tabletest::Narrow;
using tabletest::TableFixture;

// --- row buffers ----------------------------------------------------------------------

class RowBuffers : public TableFixture {
 protected:
  // Column 1 is the key, column 2 a text and column 3 a blob. The key matters for the state bits,
  // and the blob for the row index kept inside its value.
  void SetUp() override {
    TableFixture::SetUp();
    ASSERT_EQ(Compile(L"column=(type=long key=yes dbname=\"k\" name=k) column=(type=char(5) dbname=\"s\" name=s) "
                      L"column=(type=blob dbname=\"b\" name=b)"),
              0);
  }
  // The value is allocated from the instance because a buffer stores the pointer itself, not a
  // copy. A local variable would dangle once the test moved on.
  int32_t* Long(int32_t v) {
    auto* p = static_cast<int32_t*>(gvInstanceAlloc(instance, sizeof(int32_t)));
    *p = v;
    return p;
  }
  GVRowHeader* Header(GVDataBuffer* buffer, int32_t row) { return gvRowHeader(buffer->RowAt(row)); }
};

TEST_F(RowBuffers, AppendKeepsOneFreeSlotAndGrowsInSteps) {
  GVDataBuffer* primary = Table()->primary;
  // AppendRow returns the index of the new row. Ninety-nine rows fill all but one slot of the
  // first 100.
  for (int i = 0; i < 99; ++i) ASSERT_EQ(primary->AppendRow(primary->NewRow(i)), i);
  EXPECT_EQ(primary->capacity, 100);
  // The 100th row would use up the free slot, so the array grows by 100 at once.
  ASSERT_EQ(primary->AppendRow(primary->NewRow(99)), 99);  // the 100th row
  EXPECT_EQ(primary->capacity, 200);

  GVDataBuffer* deleted = Table()->deleted;
  // The deleted buffer starts with 10 slots but grows by 100 as well: nine rows still fit, and the
  // tenth makes it 110.
  for (int i = 0; i < 9; ++i) ASSERT_GE(deleted->AppendRow(primary->rows[i]), 0);
  EXPECT_EQ(deleted->capacity, 10);
  deleted->AppendRow(primary->rows[9]);
  EXPECT_EQ(deleted->capacity, 110);
  deleted->Reset();  // the deleted buffer shares the records: only its array goes
  EXPECT_EQ(deleted->rows, nullptr);
}

TEST_F(RowBuffers, NewRowsGetIdsAndPositionsAndTheirViewsWhenLaidOut) {
  // Three rows share one detail band of height 20, so rows 0 to 2 lie at offset 0 and row 3 starts
  // the next band at 20.
  instance->rowsPerDetail = 3;
  instance->units = 1;
  instance->detailBand->height = 20;
  GVDataBuffer* primary = Table()->primary;
  // Setting an item at the index just past the last row appends that row, which is how these tests
  // fill the buffer.
  for (int i = 0; i < 4; ++i) ASSERT_EQ(primary->SetItemAt(i, 1, Long(i)), 0);
  EXPECT_EQ(primary->rowCount, 4);
  const int32_t expected[4] = {0, 0, 0, 20};
  for (int i = 0; i < 4; ++i) {
    GVRowHeader* h = Header(primary, i);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->rowId, i + 1);
    EXPECT_EQ(h->views, nullptr) << "a stored row carries no view until it is laid out";
    // Offset and height can be asked for before a layout exists. They are computed from the row's
    // index and the band, and the layout made later must agree with them.
    EXPECT_EQ(gvRowYOffset(Table(), i), expected[i]);
    EXPECT_EQ(gvRowHeight(Table(), i), 20);
  }
  for (int i = 0; i < 4; ++i) {
    GVRowLayout* layout = gvMakeOwnLayout(Table(), primary, i);
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(Header(primary, i)->views[0], layout);
    EXPECT_EQ(layout->instance, instance);
    EXPECT_EQ(layout->height, 20);
    EXPECT_EQ(layout->yOffset, expected[i]);
    EXPECT_EQ(gvMakeOwnLayout(Table(), primary, i), layout) << "laid out once";
  }
  // A row that follows laid-out rows is laid out with them.
  ASSERT_EQ(primary->SetItemAt(4, 1, Long(4)), 0);
  ASSERT_NE(Header(primary, 4)->views, nullptr);
  EXPECT_EQ(Header(primary, 4)->views[0]->yOffset, 20);
  // Index 5 is past the five rows. Unlike SetItemAt, asking for a layout there does not append a
  // row.
  EXPECT_EQ(gvMakeOwnLayout(Table(), primary, 5), nullptr);
  EXPECT_EQ(Table()->lastRowId, 5);
  // Row ids count from 1 and indexes from 0, so id 3 is found at index 2.
  EXPECT_EQ(primary->FindRowById(3), 2);
  EXPECT_EQ(primary->FindRowById(99), -1);
  // Five rows exist, so index 5 could be appended, but 7 would leave a gap and is refused.
  EXPECT_NE(primary->SetItemAt(7, 1, nullptr), 0);  // beyond the end
  EXPECT_NE(primary->SetItemAt(0, 4, nullptr), 0);  // no such column
}

TEST_F(RowBuffers, TrackedChangesKeepTheFirstOriginal) {
  GVDataBuffer* primary = Table()->primary;
  int32_t* first = Long(1);
  // SetItemAt records no change. Only the tracked form below saves originals, counts changes and
  // sets state bits.
  ASSERT_EQ(primary->SetItemAt(0, 1, first), 0);
  ASSERT_EQ(primary->SetItemAt(0, 2, nullptr), 0);
  EXPECT_EQ(primary->HasOriginals(0), 0);
  ASSERT_EQ(primary->SetItemTracked(0, 1, Long(2)), 0);
  // The second change must not save 2 as an original, since the value the row started with is 1.
  // The change count still goes up to 2.
  ASSERT_EQ(primary->SetItemTracked(0, 1, Long(3)), 0);
  GVRowHeader* h = Header(primary, 0);
  EXPECT_EQ(h->state, GV_ROW_MODIFIED | GV_ROW_KEY_CHANGED);
  EXPECT_EQ(h->changeCount, 2);
  EXPECT_EQ(*static_cast<int32_t*>(primary->GetItem(0, 1)), 3);
  // The saved original is the very pointer stored first, so tracking moves the old value aside and
  // does not free it.
  EXPECT_EQ(primary->GetItemVersion(0, 1, 1), first);  // the value before the first change
  EXPECT_EQ(primary->GetItemVersion(0, 2, 1), nullptr);
  EXPECT_EQ(primary->CountChangedRows(), 1);
  primary->DropOriginal(0, 1);
  // With its original dropped, a column answers with its current value, here 3. The same fallback
  // explains the null for column 2, which was never changed.
  EXPECT_EQ(*static_cast<int32_t*>(primary->GetItemVersion(0, 1, 1)), 3);
  primary->ClearKeyChanged(0);
  primary->ClearModified(0);
  EXPECT_EQ(primary->AnyStateBit(0), 0);
  primary->DropOriginals(0);
  EXPECT_EQ(primary->HasOriginals(0), 0);

  // A new row keeps no originals, and a key change only marks it modified.
  ASSERT_EQ(primary->SetItemAt(1, 1, Long(5)), 0);
  // The row is marked new by hand, after an untracked set, so that the next change runs as it
  // would on an inserted row.
  Header(primary, 1)->state = GV_ROW_NEW;
  ASSERT_EQ(primary->SetItemTracked(1, 1, Long(6)), 0);
  EXPECT_EQ(Header(primary, 1)->state, GV_ROW_NEW | GV_ROW_MODIFIED);
  EXPECT_EQ(primary->HasOriginals(1), 0);
}

TEST_F(RowBuffers, RemoveAndInsertMoveRowsBlobsAndPositions) {
  instance->units = 1;
  instance->detailBand->height = 10;
  GVDataBuffer* primary = Table()->primary;
  for (int i = 0; i < 3; ++i) ASSERT_EQ(primary->SetItemAt(i, 1, Long(i)), 0);
  // The layouts are made before any row is moved, so the offsets have to be updated in place.
  // Otherwise they would be computed afresh from the new indexes and prove nothing.
  for (int i = 0; i < 3; ++i) ASSERT_NE(gvMakeOwnLayout(Table(), primary, i), nullptr);
  // -1 is no valid row index, so the 1 found after the removal must have been written by the
  // buffer.
  int32_t* blob = Long(-1);  // a blob value starts with the index of its row
  ASSERT_EQ(primary->SetItemAt(2, 3, blob), 0);
  // The pointer is taken first because removal drops the row from the array without freeing its
  // record. The test then owns the only way back to it.
  void** removed = primary->RowAt(1);
  primary->RemoveRowAt(1);
  EXPECT_EQ(primary->rowCount, 2);
  // The blob's row has moved from index 2 to 1, and the index inside the value has to follow.
  EXPECT_EQ(*blob, 1);
  // The slot past the new end is cleared, so the last row is not reachable twice.
  EXPECT_EQ(primary->rows[2], nullptr);
  // Insert positions count from 1 while RemoveRowAt counts from 0: position 1 puts the row at
  // index 0. The last argument is the height by which the rows after it move down.
  EXPECT_EQ(primary->InsertRowAt(1, removed, 10), 0);
  EXPECT_EQ(primary->rowCount, 3);
  EXPECT_EQ(primary->RowAt(0), removed);
  EXPECT_EQ(Header(primary, 0)->views[0]->yOffset, 0);
  EXPECT_EQ(Header(primary, 1)->views[0]->yOffset, 10);
  // With three rows, position 0 lies before the first and 5 beyond the end. Both are refused, and
  // the count stays at 3.
  EXPECT_EQ(primary->InsertRowAt(0, removed, 0), -1);
  EXPECT_EQ(primary->InsertRowAt(5, removed, 0), -1);
  primary->RemoveRowAt(7);  // out of range: nothing happens
  EXPECT_EQ(primary->rowCount, 3);
}

TEST_F(RowBuffers, RowRecordsShareSlabsAndAnEmptiedTableGivesThemBack) {
  GVDataBuffer* primary = Table()->primary;
  primary->AllocRows();
  // The row array gets its full size before the first measurement, so that the later figures show
  // the row records alone.
  primary->Grow(2000);
  KcPoolStatsRecord before{}, filled{}, emptied{};
  KcPoolStats(instance->pool, &before);
  // Null values keep other allocations out of the count.
  for (int i = 0; i < 2000; ++i) ASSERT_EQ(primary->SetItemAt(i, 2, nullptr), 0);
  KcPoolStats(instance->pool, &filled);
  EXPECT_LT(filled.count - before.count, 20u) << "rows are carved from a few slabs, not a block each";
  const size_t record = sizeof(void*) * static_cast<size_t>(Table()->slotsPerRow) + sizeof(GVRowHeader);
  // Allows two bytes of overhead for each of the 2000 rows, plus room for 64 unused records in
  // slabs that are not full.
  EXPECT_LE(filled.alloc - before.alloc, 2000 * (record + 2) + 64 * record);

  // A freed row's record serves the next row; the last one gives the slabs back.
  void** second = primary->RowAt(1);
  primary->FreeRowBlock(1);
  // The record was already freed by the call above. Freeing it again must not put it on offer
  // twice, or two rows would later share one record.
  gvFreeRowRecord(instance, second);  // a second free is ignored
  primary->rows[1] = primary->NewRow(1);
  EXPECT_EQ(primary->RowAt(1), second);
  // The freed record is in use again by row 1, so this request has to get a different one.
  void** next = gvAllocRowRecord(instance, record);
  EXPECT_NE(next, second);
  next[0] = next + 1;  // a live record's slot 0 points into it
  gvFreeRowRecord(instance, next);
  primary->FreeRows();
  KcPoolStats(instance->pool, &emptied);
  // The block count returns to what it was before the first row, which holds only if the slabs
  // themselves are released and not just their records.
  EXPECT_EQ(emptied.count, before.count);
  EXPECT_EQ(emptied.alloc, before.alloc);
  // FreeRows leaves the count as it was. It is cleared here so that later cleanup does not walk
  // rows that are gone.
  primary->rowCount = 0;
}

TEST_F(RowBuffers, FilterBufferTakesRowsAndExpression) {
  GVFilterBuffer* filter = Table()->filter;
  GVFilterBuffer other;
  EXPECT_EQ(other.instance, nullptr);
  other.Attach(instance, Table());
  EXPECT_EQ(other.storageKind, Table()->storageKind);
  // The node lives on the stack, so the table's filter must let go of it before the test ends.
  GVExprNode node = {GV_EXPR_VALUE_BOOLEAN, 0};
  filter->filterExpression = &node;
  filter->filterPending = 1;
  // With 0 as second argument the rows and the pending mark are taken but not the expression. The
  // default, used further down, takes the expression too.
  other.TakeRows(*filter, 0);
  EXPECT_EQ(other.filterExpression, nullptr);
  EXPECT_EQ(other.filterPending, 1u);
  other.TakeRows(*filter);
  EXPECT_EQ(other.filterExpression, &node);
  filter->filterExpression = nullptr;
  // Both buffers now point at one row array. Clearing this side before the destructor runs leaves
  // the array to the table's filter.
  other.rows = nullptr;  // shared, not its own
  EXPECT_EQ(Table()->BufferByKind(2), filter);
  EXPECT_EQ(Table()->BufferByKind(3), nullptr);
}

// --- inline DATA rows ---------------------------------------------------------------------

class DataRows : public TableFixture {
 protected:
  // Reads `values` (the text after "data(") into the compiled table; the closing
  // ")" must be the next token afterwards when the read succeeds.
  int Read(const std::wstring& values) {
    Open(values + L")");
    return gvSyntaxReadData(&ctx);
  }
  // Rows count from 0 and columns from 1. A missing row and a null value both give nullptr, so a
  // test has to check savedRowCount before it reads null as a value.
  void* Value(int32_t row, int column) const {
    GVTableData* t = Table();
    if (row >= t->savedRowCount || !t->savedRows || !t->savedRows[row]) return nullptr;
    return t->savedRows[row][column];
  }
};

TEST_F(DataRows, EveryColumnTypeIsConvertedIntoTheInitialDataSet) {
  // The blob is column 6 and the computed column 9. Neither takes a token, so nine values fill a
  // row of eleven columns.
  ASSERT_EQ(Compile(L"column=(type=char(10) dbname=\"s\") column=(type=number dbname=\"n\") "
                    L"column=(type=datetime dbname=\"dt\") column=(type=date dbname=\"d\") "
                    L"column=(type=time dbname=\"t\") column=(type=blob dbname=\"b\") "
                    L"column=(type=decimal(2) dbname=\"dec\") column=(type=real dbname=\"r\") "
                    L"column=(compute=\"1\") column=(type=long dbname=\"l\") column=(type=ulong dbname=\"u\")"),
            0);
  // A date, one blank and a time are one date-time token: a comma keeps them apart.
  ASSERT_EQ(Read(L"\"abc\" 1.5 2024-01-15 10:30:00 2024-02-29, 12:05:06.250000 1.006 2.5 -7 4000000000,\r\n"
                 L"null, -1.5, 2024-01-15, 2024-03-01 08:00:00, 23:59, -3.14159, 1e2, NULL, Null"),
            0);
  // The reader stops in front of the closing parenthesis and leaves it for its caller.
  EXPECT_EQ(KcLexNextKind(ctx.scanner), KC_LEX_CLOSE);
  GVTableData* t = Table();
  ASSERT_EQ(t->savedRowCount, 2);
  EXPECT_EQ(t->primary->rowCount, 0);  // the rows moved to the initial data set
  EXPECT_EQ(t->primary->rows, nullptr);
  EXPECT_STREQ(static_cast<wchar_t*>(Value(0, 1)), L"abc");
  EXPECT_DOUBLE_EQ(*static_cast<double*>(Value(0, 2)), 1.5);
  const auto* dt = static_cast<KcDateTime*>(Value(0, 3));
  ASSERT_NE(dt, nullptr);
  // Years count from 1900 and months from 0, so 2024-01-15 is stored as 124, 0 and 15.
  EXPECT_EQ(dt->year, 124);
  EXPECT_EQ(dt->month, 0);
  EXPECT_EQ(dt->day, 15);
  EXPECT_EQ(dt->hour, 10);
  EXPECT_EQ(dt->minute, 30);
  const auto* d = static_cast<KcDateTime*>(Value(0, 4));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->month, 1);
  EXPECT_EQ(d->day, 29);
  const auto* tm = static_cast<KcDateTime*>(Value(0, 5));
  ASSERT_NE(tm, nullptr);
  EXPECT_EQ(tm->hour, 12);
  EXPECT_EQ(tm->second, 6);
  EXPECT_EQ(tm->microseconds, 250000);
  EXPECT_EQ(Value(0, 6), nullptr);  // blobs are not read
  wchar_t text[KC_DEC_TEXT_SIZE];
  ASSERT_NE(Value(0, 7), nullptr);
  KcDecToText(text, static_cast<KcDecimal*>(Value(0, 7)));
  // 1.006 is rounded to 1.01 and not cut to 1.00. In the second row -3.14159 becomes -3.14.
  EXPECT_STREQ(text, L"1.01");  // scaled to the column's two places
  EXPECT_FLOAT_EQ(*static_cast<float*>(Value(0, 8)), 2.5f);
  EXPECT_EQ(Value(0, 9), nullptr);  // computed columns are not read
  EXPECT_EQ(*static_cast<int32_t*>(Value(0, 10)), -7);
  // Above 2147483647, the largest signed 32-bit value, so the token must not pass through a signed
  // long.
  EXPECT_EQ(*static_cast<uint32_t*>(Value(0, 11)), 4000000000u);

  EXPECT_EQ(Value(1, 1), nullptr);  // null
  EXPECT_DOUBLE_EQ(*static_cast<double*>(Value(1, 2)), -1.5);
  const auto* onlyDate = static_cast<KcDateTime*>(Value(1, 3));
  ASSERT_NE(onlyDate, nullptr);  // a date token for a date-time column
  EXPECT_EQ(onlyDate->day, 15);
  const auto* fromDateTime = static_cast<KcDateTime*>(Value(1, 4));
  ASSERT_NE(fromDateTime, nullptr);  // a date-time token for a date column
  EXPECT_EQ(fromDateTime->month, 2);
  EXPECT_EQ(static_cast<KcDateTime*>(Value(1, 5))->minute, 59);
  KcDecToText(text, static_cast<KcDecimal*>(Value(1, 7)));
  EXPECT_STREQ(text, L"-3.14");
  EXPECT_FLOAT_EQ(*static_cast<float*>(Value(1, 8)), 100.0f);
  EXPECT_EQ(Value(1, 10), nullptr);
  EXPECT_EQ(Value(1, 11), nullptr);
}

TEST_F(DataRows, NumbersReadTheSameWhateverTheCrtLocale) {
  ASSERT_EQ(Compile(L"column=(type=number dbname=\"n\")"), 0);
  const char* previous = setlocale(LC_NUMERIC, nullptr);
  // The text is copied because a later setlocale call may overwrite the buffer it returned.
  std::string saved = previous ? previous : "C";
  // The locale may not be installed. The test then runs under the current one, and the failure
  // message tells which case it was.
  const bool comma = setlocale(LC_NUMERIC, "German_Germany.1252") != nullptr;
  instance->decimalChar = L',';
  // The minus sign and the number are separate tokens here, and the dot stays the decimal point
  // although both the CRT and the instance use a comma.
  const int result = Read(L"- 1.5");
  // The locale belongs to the whole process, so it is restored before the first ASSERT, which
  // could leave the test early and pass it on to later tests.
  setlocale(LC_NUMERIC, saved.c_str());
  ASSERT_EQ(result, 0);
  ASSERT_EQ(Table()->savedRowCount, 1);
  EXPECT_DOUBLE_EQ(*static_cast<double*>(Value(0, 1)), -1.5) << (comma ? "comma locale" : "C locale");
}

TEST_F(DataRows, ValuesThatDoNotFitStopTheDataWithError) {
  ASSERT_EQ(Compile(L"column=(type=char(10) dbname=\"s\") column=(type=number dbname=\"n\") "
                    L"column=(type=date dbname=\"d\") column=(type=time dbname=\"t\")"),
            0);
  // The row count includes the row in which reading stopped, if it had received a value. A bad
  // first value therefore leaves 0 rows, while "a" followed by a bad number leaves 1. In the case
  // with "b" the first row is complete and the second fails at its time, so it is 2.
  static const struct {
    const wchar_t* values;
    int32_t rows;
  } cases[] = {
      {L"2024-01-01", 0},                     // a date for a string column
      {L"12", 0},                             // a number for a string column
      {L"\"a\" \"b\"", 1},                    // a string for a number column
      {L"\"a\" 1 10:00", 1},                  // a time for a date column
      {L"\"a\" 1 2024-01-01 2024-01-01", 1},  // a date for a time column
      {L"\"a\" 1 2024-02-31", 1},             // a date neither parse accepts
      {L"\"a\" nothing", 1},                  // a word other than null
      {L"\"a\" - \"x\"", 1},                  // "-" without a number
      {L"\"a\" 1 2024-01-01, 10:00 \"b\" 2 2024-01-02, -1", 2},
      {L"\"a\" 1 2024-01-01 10:00 \"b\"", 1},  // a date-time token, then a string for the time
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.values));
    // The same table is read again for each case, so a new read must replace the rows of the one
    // before.
    EXPECT_EQ(Read(c.values), 1);
    // The rows read so far stay as the initial data set.
    EXPECT_EQ(Table()->savedRowCount, c.rows);
    EXPECT_EQ(Table()->primary->rowCount, 0);
  }
}

TEST_F(DataRows, SeparatorsEndAndStorage) {
  ASSERT_EQ(Compile(L"column=(type=long dbname=\"a\") column=(type=long dbname=\"b\") data.storage=disk"), 0);
  // The rows are 1, 2 and 3, 4. After the 4 a comma is taken, but another comma follows where a
  // value should be, so the data ends there without an error and 5 and 6 stay unread.
  ASSERT_EQ(Read(L"1 2 3,4,,5 6"), 0);                  // blanks or commas; "," ends the data when no value follows it
  EXPECT_EQ(KcLexNextKind(ctx.scanner), KC_LEX_PUNCT);  // the second "," was given back
  EXPECT_EQ(Table()->savedRowCount, 2);
  EXPECT_EQ(*static_cast<int32_t*>(Value(1, 2)), 4);
  // A disk table must have its own storage kind back on both the table and the primary buffer once
  // the rows have been read.
  EXPECT_EQ(Table()->storageKind, 1);  // restored after the read
  EXPECT_EQ(Table()->primary->storageKind, 1);
  ASSERT_EQ(Read(L""), 0);
  EXPECT_EQ(Table()->savedRowCount, 0);
  // A partial row still counts as a row.
  ASSERT_EQ(Read(L"7"), 0);
  EXPECT_EQ(Table()->savedRowCount, 1);
  EXPECT_EQ(Value(0, 2), nullptr);
}

TEST_F(DataRows, OnlyComputedColumnsReadNothing) {
  // A computed column and a blob take no tokens, so a row could be filled without ever moving
  // forward in the text. The reader has to return before it starts a row.
  ASSERT_EQ(Compile(L"column=(compute=\"1\") column=(type=blob dbname=\"b\")"), 0);
  Open(L"1 2 3)");
  EXPECT_EQ(gvSyntaxReadData(&ctx), 0);
  EXPECT_EQ(KcLexNextKind(ctx.scanner), KC_LEX_INTEGER);  // no token taken
  EXPECT_EQ(Table()->savedRowCount, 0);
}

TEST_F(DataRows, WithoutATableTheReaderRefuses) {
  // No table was compiled for this instance. The reader returns 1, as it does for a context that
  // is zeroed throughout.
  Open(L"1)");
  EXPECT_EQ(gvSyntaxReadData(&ctx), 1);
  GVCompileContext empty{};
  EXPECT_EQ(gvSyntaxReadData(&empty), 1);
}

TEST_F(DataRows, MalformedDataNeverCrashes) {
  ASSERT_EQ(Compile(L"column=(type=char(3) dbname=\"s\") column=(type=decimal(3) dbname=\"d\") "
                    L"column=(type=ulong dbname=\"u\")"),
            0);
  // Far longer than any number the column types can hold, and used for the number, signed and
  // ulong positions.
  const std::wstring longNumber(5000, L'9');
  for (const std::wstring& text :
       {std::wstring(L"\"unterminated"), std::wstring(L"\"a\" ") + longNumber, std::wstring(L"\"a\" - ") + longNumber,
        std::wstring(L"\"a\" 1 ") + longNumber, std::wstring(L"-"), std::wstring(L"\"a\" -"),
        std::wstring(L"\"a\" 1.5e999 1"), std::wstring(L"\"a\" 1 -1"), std::wstring(L"\"toolongvalue\" 1 1")}) {
    SCOPED_TRACE(Narrow(text.substr(0, 40)));
    const int result = Read(text);
    // Either outcome is accepted. What counts is that the reader comes back with one of its two
    // results for unfinished strings, lone signs, overflowing numbers and texts longer than their
    // column.
    EXPECT_TRUE(result == 0 || result == 1);
  }
}

}  // namespace

namespace {

// Whole report sources through the report compiler.
class WholeReports : public ::testing::Test {
 protected:
  void TearDown() override {
    // A failed compile leaves the pointer null, so there is nothing to destroy.
    if (instance) gvDestroyInstance(instance);
  }
  // The sections before the table are fixed, so a test supplies the table and data text alone. The
  // instance pointer is overwritten without destroying the old one: call this again in a test only
  // after a compile that returned null.
  GVInstance* CompileReport(const std::wstring& tableAndData) {
    const std::wstring source =
        L"release 12;\r\ngridvale(units=1)\r\nheader(height=10)\r\ndetail(height=20)\r\n"
        L"summary(height=0)\r\nfooter(height=0)\r\n" +
        tableAndData;
    // Cleared first, so that a text found after the call comes from this compile and not from the
    // one before.
    error[0] = 0;
    instance = gvCompile(source.c_str(), error, nullptr, nullptr);
    return instance;
  }
  GVInstance* instance = nullptr;
  wchar_t error[GV_SYNTAX_ERROR_SIZE];
};

TEST_F(WholeReports, TableAndDataSectionsBuildTheRowsOfTheReport) {
  // Six values make three rows, since the computed column takes none. Commas and blanks both
  // separate values, as in "cy" -3.
  ASSERT_NE(CompileReport(L"table(column=(type=char(10) dbname=\"e.name\" name=name key=yes)\r\n"
                          L"column=(type=number dbname=\"e.pay\" name=pay)\r\n"
                          L"column=(compute=\"pay * 2\" name=double_pay)\r\n"
                          L"retrieve=\"select name, pay from e where pay > :low\" arguments=((\"low\", number)))\r\n"
                          L"data(\"ann\", 10.5, \"bob\", null, \"cy\" -3)\r\n"),
            nullptr)
      << Narrow(error);
  GVTableData* t = instance->rowData;
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->ColumnCount(), 3);
  EXPECT_EQ(t->sourceKind, GV_SOURCE_SELECT);
  ASSERT_EQ(t->savedRowCount, 3);
  EXPECT_STREQ(static_cast<wchar_t*>(t->savedRows[2][1]), L"cy");
  EXPECT_DOUBLE_EQ(*static_cast<double*>(t->savedRows[2][2]), -3.0);
  EXPECT_EQ(t->savedRows[1][2], nullptr);
}

TEST_F(WholeReports, WrittenReportsCompileToTheSameTable) {
  ASSERT_NE(CompileReport(L"table(column=(type=char(10) dbname=\"e.name\" name=name key=yes update=yes)\r\n"
                          L"column=(type=decimal(2) dbname=\"e.pay\" name=pay validation=\"pay > 0\")\r\n"
                          L"column=(compute=\"pay * 2\" name=double_pay)\r\n"
                          L"retrieve=\"select name, pay from e where pay > :low\" update=\"e\" updatewhere=1 "
                          L"arguments=((\"low\", number)) sort=\"name A\" filter=\"pay > 1\")\r\n"),
            nullptr)
      << Narrow(error);
  wchar_t* first = gvWriteReportSyntax(instance, nullptr);
  ASSERT_NE(first, nullptr);
  // The text is copied out and freed at once, because its memory belongs to the pool of the
  // instance that is destroyed further down.
  const std::wstring text1 = first;
  KcPoolFree(instance->pool, first);
  const std::wstring::size_type at = text1.find(L"table(");
  ASSERT_NE(at, std::wstring::npos) << Narrow(text1);
  // The writer adds an updatewhereclause that the source did not have, and two blanks before the
  // parenthesis. The exact text is pinned here.
  EXPECT_NE(text1.find(L"column=(compute=\"pay * 2\" updatewhereclause=yes name=double_pay  )"), std::wstring::npos)
      << Narrow(text1);
  gvDestroyInstance(instance);
  instance = gvCompile(text1.c_str(), error, nullptr, nullptr);
  ASSERT_NE(instance, nullptr) << Narrow(error) << "\n" << Narrow(text1);
  wchar_t* second = gvWriteReportSyntax(instance, nullptr);
  ASSERT_NE(second, nullptr);
  // Since the writer adds such defaults, its first output is compared with its second and not with
  // the source. Equal texts mean that nothing was lost in compiling the written form.
  EXPECT_EQ(text1, std::wstring(second)) << Narrow(text1);
  KcPoolFree(instance->pool, second);
}

TEST_F(WholeReports, ErrorsOfTheSectionsFailTheCompile) {
  // "tape" is no storage kind the table section accepts. The error of a section must reach the
  // caller both as a null instance and as a text.
  EXPECT_EQ(CompileReport(L"table(column=(type=char(10) dbname=\"a\") data.storage=tape)\r\n"), nullptr);
  EXPECT_NE(error[0], 0);
  // A date for a string column makes the data reader return 1, and that has to fail the whole
  // report, not just end its rows.
  EXPECT_EQ(CompileReport(L"table(column=(type=char(10) dbname=\"a\"))\r\ndata(2024-01-01)\r\n"), nullptr);
  EXPECT_NE(error[0], 0);
  // The select names :x, but no arguments are declared for it, unlike :low in the reports above.
  EXPECT_EQ(CompileReport(L"table(retrieve=\"select :x\")\r\n"), nullptr);
}

}  // namespace
