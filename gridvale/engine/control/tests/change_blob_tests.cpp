// The change blob: the data blob and cursor it is built in (their encodings and their
// slots), the rows it carries from one report into another with their states and
// originals, and the blocks it refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "control/change_blob_internal.h"
#include "control/data_blob_internal.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "core/gob_record.h"
#include "kxcommon/kc_pool.h"
#include "model/gridvale.h"
#include "expr/syntax_context.h"
#include "rowdata/blob_values.h"
#include "rowdata/filter_sort.h"
#include "rowdata/row_edit.h"
#include "rowdata/tests/retrieve_fixture.h"
#include "rowstore/item_access.h"
#include "rowstore/item_values.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace {

// The type of the third column is left to the caller, so one block taken from a date report can be
// offered to a datetime or a number report that is otherwise identical. An empty data text gives a
// report with the same columns and no rows.
std::wstring Report(const wchar_t* dateType, const wchar_t* data) {
  return std::wstring(
             L"release 17;\r\ngridvale(processing=0)\r\ndetail(height=60)\r\n"
             L"table(column=(type=long name=id dbname=\"id\" key=yes update=yes) "
             L"column=(type=char(10) name=s dbname=\"s\" update=yes) column=(type=") +
         dateType +
         L" name=d dbname=\"d\" update=yes) column=(type=decimal(2) name=m dbname=\"m\" update=yes) update=\"t\")\r\n" +
         data;
}

// Three rows of four values, read in column order: id, s, d, m. Row 2 has a null date and row 3 a
// null decimal, so nulls are part of the test data.
const wchar_t kRows[] = L"data(1, \"ann\", 2024-01-15, 1.5, 2, \"bob\", null, 2.25, 3, \"cy\", 2024-03-01, null)\r\n";

// Returns null when the syntax does not compile; InitData runs only on a report that did. The
// caller owns the result: the fixture destroys what is put into a and b, other reports are
// destroyed by their test.
GVInstance* Open(const std::wstring& source) {
  wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
  GVInstance* instance = gvCompile(source.c_str(), error, nullptr, nullptr);
  if (instance) instance->report->InitData();
  return instance;
}

// The current text of one item. Rows and columns count from 1, and kind picks the buffer: 0 for
// the rows shown, 1 for the deleted ones. Null and failure come back as marked texts, so neither
// can pass for an empty string.
std::wstring Text(GVInstance* instance, int kind, int32_t row, int column) {
  wchar_t buffer[64] = {};
  wchar_t* text = buffer;
  const int result =
      gvItemGetText(instance->rowData, instance, kind, row, column, &text, 0, 64, nullptr, nullptr, 0, nullptr);
  return result == GV_ITEM_NULL ? L"<null>" : result == GV_ITEM_OK ? std::wstring(buffer) : L"<error>";
}

// A new blob written by `write`, and its body (the bytes after the header).
template <class Write>
std::vector<uint8_t> Body(Write write) {
  GVBlobRef<GV_IMI_BLOB> blob(gvNewDataBlob());
  if (!blob) return {};
  write(blob.get());
  const uint8_t* data = gvBlobData(blob.get());
  // The bytes are copied out because data points into the blob, which the reference gives up on
  // return.
  return std::vector<uint8_t>(data + GV_BLOB_HEADER, data + blob->Length());
}

// A cursor over a body as the change image reader makes one: a blob holding the bytes,
// read from its start.
struct BodyCursor {
  // The given bytes go behind the new blob's own header, so positions reported by the cursor are
  // GV_BLOB_HEADER plus the offset in the bytes. The cursor is made only after they are in place.
  explicit BodyCursor(const std::vector<uint8_t>& bytes) : blob(gvNewDataBlob()) {
    gvBlobPutBytes(blob.get(), bytes.data(), static_cast<uint32_t>(bytes.size()));
    cursor = blob->NewTypedCursor();
  }
  // The destructor body runs before the members are destroyed, so the cursor is released while the
  // blob reference is still held.
  ~BodyCursor() {
    if (cursor) cursor->Release();
  }
  GVBlobRef<GV_IMI_BLOB> blob;
  GV_IMI_BLOB_ITER* cursor = nullptr;
};

// The report's change image as bytes (the block freed), and the rows it carries.
std::vector<uint8_t> TakeChanges(GVInstance* instance, int32_t* rows) {
  void* block = nullptr;
  const int32_t length = gvGetChanges(instance, &block, rows);
  EXPECT_GT(length, 0);
  std::vector<uint8_t> bytes;
  if (block) bytes.assign(static_cast<uint8_t*>(block), static_cast<uint8_t*>(block) + length);
  // The block belongs to the pool of the report that made it, so it has to be freed before that
  // report is destroyed. Callers work on the copy, which outlives both.
  if (block) KcPoolFree(instance->pool, block);
  return bytes;
}

// Holds up to two reports, a as the usual source and b as the receiver. A test that opens neither
// leaves them null and TearDown passes over them, so tests must not destroy a or b themselves.
class ChangeBlob : public ::testing::Test {
 protected:
  void TearDown() override {
    for (GVInstance* instance : {a, b})
      if (instance) gvDestroyInstance(instance);
  }
  // Report a with edits: row 1 changed, row 2 deleted, a new row.
  std::vector<uint8_t> Changes(int32_t* rows) {
    a = Open(Report(L"date", kRows));
    EXPECT_NE(a, nullptr);
    EXPECT_EQ(gvItemSetString(a->rowData, a, 0, 1, 2, L"changed"), 0);
    // The order of the edits fixes the row numbers. Deleting row 2 leaves ids 1 and 3, so the row
    // added next becomes row 3. The row with id 3 is untouched and does not travel: the image
    // carries the changed, the deleted and the new row.
    EXPECT_EQ(gvDeleteRow(a, 2, 0), 1);
    EXPECT_EQ(gvInsertRow(a, 0, 0, 0), 3);
    const int32_t id = 4;
    // Giving the new row an id turns it from merely new into new and modified, the status the
    // receiving report is checked for.
    EXPECT_EQ(gvItemSetLong(a->rowData, a, 0, 3, 1, &id), 0);
    return TakeChanges(a, rows);
  }
  GVInstance* a = nullptr;
  GVInstance* b = nullptr;
};

// A string is a 32-bit count of UTF-16 units with the terminator included, then the units, high
// byte first: "abc" has count 4 and takes 4 + 8 bytes. The count 0xFFFFFFFF stands for a null
// string, which keeps it apart from an empty one, whose count is 1.
TEST_F(ChangeBlob, BigEndianEncodings) {
  EXPECT_EQ(Body([](GV_IMI_BLOB* b) { gvBlobPutString(b, L"abc"); }),
            (std::vector<uint8_t>{0, 0, 0, 4, 0, 0x61, 0, 0x62, 0, 0x63, 0, 0}));
  EXPECT_EQ(Body([](GV_IMI_BLOB* b) { gvBlobPutString(b, nullptr); }), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}));
  const std::vector<uint8_t> numbers = Body([](GV_IMI_BLOB* b) {
    EXPECT_EQ(gvBlobPutU32BE(b, 0x01020304u), GV_BLOB_HEADER + 4);
    gvBlobPutU16BE(b, 0xABCD);
    gvBlobPutDouble(b, 1.0);
  });
  EXPECT_EQ(numbers, (std::vector<uint8_t>{1, 2, 3, 4, 0xAB, 0xCD, 0x3F, 0xF0, 0, 0, 0, 0, 0, 0}));
  BodyCursor read(numbers);
  uint32_t word = 0;
  uint16_t half = 0;
  double d = 0;
  EXPECT_EQ(read.cursor->GetU32(&word), GV_BLOB_OK);
  EXPECT_EQ(word, 0x01020304u);
  EXPECT_EQ(read.cursor->GetU16(&half), GV_BLOB_OK);
  EXPECT_EQ(half, 0xABCD);
  EXPECT_EQ(read.cursor->GetDouble(&d), GV_BLOB_OK);
  EXPECT_EQ(d, 1.0);
  // The three values took 4 + 2 + 8 = 14 bytes, so nothing is left for a fourth, and the failed
  // read leaves the position at the end.
  EXPECT_EQ(read.cursor->GetU32(&word), GV_BLOB_SHORT);
  EXPECT_EQ(read.cursor->Position(), GV_BLOB_HEADER + 14);

  BodyCursor strings(Body([](GV_IMI_BLOB* b) {
    gvBlobPutString(b, L"abc");
    gvBlobPutString(b, L"");
    gvBlobPutString(b, nullptr);
  }));
  KCPOOL pool = KcPoolCreate(0);
  for (const wchar_t* expected : {L"abc", L"", static_cast<const wchar_t*>(nullptr)}) {
    // The pointer starts out as a value that is not null, so the last round proves that GetString
    // stores null for a null string and does not just leave the variable alone.
    wchar_t* text = reinterpret_cast<wchar_t*>(1);
    EXPECT_EQ(strings.cursor->GetString(pool, nullptr, &text), GV_BLOB_OK);
    if (expected) {
      ASSERT_NE(text, nullptr);
      EXPECT_STREQ(text, expected);
      KcPoolFree(pool, text);
    } else {
      EXPECT_EQ(text, nullptr);
    }
  }
  KcPoolDestroy(pool);
}

// Each getter short of bytes answers GV_BLOB_SHORT and leaves the position; only the
// string and counted-bytes getters have taken their count by then.
TEST_F(ChangeBlob, GettersShortOfBytesMoveNothing) {
  KCPOOL pool = KcPoolCreate(0);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    std::function<uint32_t(GV_IMI_BLOB_ITER*)> get;
    // The bytes after the header that the failed call has used up: 4 where a count was read first,
    // otherwise 0.
    uint32_t consumed;
  };
  uint8_t b;
  uint16_t h;
  uint32_t w;
  double d;
  KcDecimal m;
  KcDateTime t;
  // Both start as null and are checked after each case, which shows that a getter running short
  // hands out no partial buffer.
  wchar_t* text = nullptr;
  void* block = nullptr;
  // Each input ends before its value does: the string counts 3 units, or 6 bytes, and only 3 bytes
  // follow. The huge counts test the size arithmetic: 0xFFFFFFFE units doubled to bytes do not fit
  // in 32 bits, and adding room for a prefix to 0xFFFFFFFF wraps round. The huge string uses
  // 0xFFFFFFFE because 0xFFFFFFFF would be read as a null string.
  const Case cases[] = {
      {"byte", {}, [&](GV_IMI_BLOB_ITER* c) { return c->GetByte(&b); }, 0},
      {"u16", {1}, [&](GV_IMI_BLOB_ITER* c) { return c->GetU16(&h); }, 0},
      {"u32", {1, 2, 3}, [&](GV_IMI_BLOB_ITER* c) { return c->GetU32(&w); }, 0},
      {"double", std::vector<uint8_t>(7, 1), [&](GV_IMI_BLOB_ITER* c) { return c->GetDouble(&d); }, 0},
      {"decimal", std::vector<uint8_t>(15, 1), [&](GV_IMI_BLOB_ITER* c) { return c->GetDecimal(&m); }, 0},
      {"date-time", std::vector<uint8_t>(10, 1), [&](GV_IMI_BLOB_ITER* c) { return c->GetDateTime(&t); }, 0},
      {"string", {0, 0, 0, 3, 0, 0x61, 0}, [&](GV_IMI_BLOB_ITER* c) { return c->GetString(pool, nullptr, &text); }, 4},
      {"huge string",
       {0xFF, 0xFF, 0xFF, 0xFE, 0, 0x61},
       [&](GV_IMI_BLOB_ITER* c) { return c->GetString(pool, nullptr, &text); },
       4},
      {"counted",
       {0, 0, 0, 3, 1, 2},
       [&](GV_IMI_BLOB_ITER* c) { return c->GetCountedBytes(pool, nullptr, &block); },
       4},
      {"huge counted",
       {0xFF, 0xFF, 0xFF, 0xFF, 1},
       [&](GV_IMI_BLOB_ITER* c) { return c->GetCountedBytes(pool, nullptr, &block); },
       4},
      {"raw", {1, 2}, [&](GV_IMI_BLOB_ITER* c) { return c->GetBytes(pool, nullptr, &block, 3); }, 0},
  };
  for (const Case& c : cases) {
    BodyCursor read(c.bytes);
    EXPECT_EQ(c.get(read.cursor), GV_BLOB_SHORT) << c.name;
    EXPECT_EQ(read.cursor->Position(), GV_BLOB_HEADER + c.consumed) << c.name;
    EXPECT_EQ(text, nullptr) << c.name;
    EXPECT_EQ(block, nullptr) << c.name;
  }
  BodyCursor counted({0, 0, 0, 2, 7, 8});
  ASSERT_EQ(counted.cursor->GetCountedBytes(pool, nullptr, &block), GV_BLOB_OK);
  // The block handed out is not the wire form: the count is now little-endian, and a zero follows
  // the bytes. Two bytes therefore give 4 + 2 + 1 = 7.
  EXPECT_EQ(std::vector<uint8_t>(static_cast<uint8_t*>(block), static_cast<uint8_t*>(block) + 7),
            (std::vector<uint8_t>{2, 0, 0, 0, 7, 8, 0}));
  KcPoolDestroy(pool);
}

// The objects are used through their tables alone: the slots sit where their numbers say.
TEST_F(ChangeBlob, BlobAndCursorSlotsAreLaidOutInOrder) {
  using Slot = void (*)();
  using Word = uint32_t(STDMETHODCALLTYPE*)(void*);
  using WordArg = int32_t(STDMETHODCALLTYPE*)(void*, uint32_t);
  using Maker = void*(STDMETHODCALLTYPE*)(void*);
  using Getter = uint32_t(STDMETHODCALLTYPE*)(void*, void*);
  using Strings = uint32_t(STDMETHODCALLTYPE*)(void*, KCPOOL, KCSUBPOOL, wchar_t**);
  // Reads the table pointer at the start of the object and takes its nth entry. The calls below
  // pass the object as an explicit first argument, so a method inserted or moved in the interface
  // makes them reach the wrong function.
  auto slot = [](void* object, int n) { return (*reinterpret_cast<Slot**>(object))[n]; };

  GV_IMI_BLOB* blob = gvNewDataBlob();
  ASSERT_NE(blob, nullptr);
  EXPECT_EQ(reinterpret_cast<Word>(slot(blob, 4))(blob), GV_BLOB_HEADER);
  // This adds 5000 to the length without moving the place of the next write. The advance by 3 and
  // the string that follow therefore land at offset 13, where the typed cursor finds the string
  // after skipping 3.
  EXPECT_EQ(reinterpret_cast<WordArg>(slot(blob, 14))(blob, 5000), 0);
  EXPECT_EQ(blob->Length(), GV_BLOB_HEADER + 5000);
  EXPECT_EQ(reinterpret_cast<WordArg>(slot(blob, 11))(blob, 3), 0);  // advance
  gvBlobPutString(blob, L"x");
  EXPECT_EQ(reinterpret_cast<Word>(slot(blob, 13))(blob), 1u);             // typed
  reinterpret_cast<void(STDMETHODCALLTYPE*)(void*)>(slot(blob, 8))(blob);  // prepare reading
  EXPECT_EQ(reinterpret_cast<Word>(slot(blob, 9))(blob), 1u);

  // Slot 5: a raw cursor at 0 reads the header.
  void* raw = reinterpret_cast<Maker>(slot(blob, 5))(blob);
  ASSERT_NE(raw, nullptr);
  uint32_t word = 0;
  EXPECT_EQ(reinterpret_cast<Getter>(slot(raw, 16))(raw, &word), GV_BLOB_OK);
  EXPECT_EQ(word, 0x000A4D49u);  // 10, "MI"
  // On a cursor slot 9 is the position, which is 4 after one 32-bit read; on the blob the same
  // number is a different method.
  EXPECT_EQ(reinterpret_cast<Word>(slot(raw, 9))(raw), 4u);
  EXPECT_EQ(reinterpret_cast<Word>(slot(raw, 4))(raw), blob->Length());
  reinterpret_cast<Word>(slot(raw, 2))(raw);

  // Slot 12: a typed cursor at 10 reads the string written after the advance.
  void* typed = reinterpret_cast<Maker>(slot(blob, 12))(blob);
  ASSERT_NE(typed, nullptr);
  EXPECT_EQ(reinterpret_cast<Word>(slot(typed, 9))(typed), GV_BLOB_HEADER);
  EXPECT_EQ(reinterpret_cast<WordArg>(slot(typed, 7))(typed, 3), static_cast<int32_t>(GV_BLOB_OK));  // skip
  KCPOOL pool = KcPoolCreate(0);
  wchar_t* text = nullptr;
  EXPECT_EQ(reinterpret_cast<Strings>(slot(typed, 11))(typed, pool, nullptr, &text), GV_BLOB_OK);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, L"x");
  KcPoolDestroy(pool);
  reinterpret_cast<Word>(slot(typed, 2))(typed);
  // Both cursors have been released by now, so a count of 0 also shows that neither left a
  // reference on the blob.
  EXPECT_EQ(reinterpret_cast<Word>(slot(blob, 2))(blob), 0u);  // the last release destroys it
}

// A blob whose header says its values are untyped gives cursors that refuse characters
// and strings but read everything else.
TEST_F(ChangeBlob, AnUntypedHeaderRefusesCharactersAndStrings) {
  GVBlobRef<GV_IMI_BLOB> blob(gvNewDataBlob());
  ASSERT_TRUE(blob);
  // Takes the blob back to its start, so the ten bytes written next replace its own header instead
  // of following it. Without this the blob would still count as typed.
  blob->PrepareReading();
  const uint8_t header[GV_BLOB_HEADER] = {0, 10, 'M', 'I', 'B', 'L', 'O', 'B', 0, 0};
  gvBlobPutBytes(blob.get(), header, sizeof header);
  gvBlobPutString(blob.get(), L"ab");
  GVBlobRef<GV_IMI_BLOB_ITER> cursor(blob->NewTypedCursor());
  ASSERT_TRUE(cursor);
  EXPECT_EQ(blob->IsTyped(), 0);
  wchar_t* text = nullptr;
  wchar_t unit = 0;
  EXPECT_EQ(cursor->GetString(nullptr, nullptr, &text), GV_BLOB_UNTYPED);
  EXPECT_EQ(cursor->GetChar(&unit), GV_BLOB_UNTYPED);
  uint32_t count = 0;
  // The refused calls took nothing: the count of the string is still the next value, 3 for two
  // letters and the terminator.
  EXPECT_EQ(cursor->GetU32(&count), GV_BLOB_OK);
  EXPECT_EQ(count, 3u);
}

TEST_F(ChangeBlob, AReportWithoutChangesHandsOutNothing) {
  a = Open(Report(L"date", kRows));
  ASSERT_NE(a, nullptr);
  // Both results start with values that cannot be right, so the checks show that the call itself
  // clears them when there is nothing to hand out.
  void* block = reinterpret_cast<void*>(1);
  int32_t rows = 7;
  EXPECT_EQ(gvGetChanges(a, &block, &rows), -1);
  EXPECT_EQ(block, nullptr);
  EXPECT_EQ(rows, 0);
}

TEST_F(ChangeBlob, ChangedRowsTravelIntoAnotherReportWithTheirStates) {
  int32_t rows = 0;
  const std::vector<uint8_t> bytes = Changes(&rows);
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(rows, 3);
  // The block starts with its identification.
  BodyCursor read(bytes);
  wchar_t* magic = nullptr;
  ASSERT_EQ(read.cursor->GetString(nullptr, nullptr, &magic), GV_BLOB_OK);
  ASSERT_NE(magic, nullptr);
  EXPECT_STREQ(magic, L"Korvexstudio ChangeBlob");
  // With no pool given, the text came from the process heap and has to go back there.
  HeapFree(GetProcessHeap(), 0, magic);

  b = Open(Report(L"date", L""));
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(gvSetChanges(b, bytes.data(), static_cast<int32_t>(bytes.size())), 0);
  GVTableData* data = b->rowData;
  // The unchanged row with id 3 was not in the image, so b shows only the changed and the new row;
  // the deleted one goes into buffer 1 and not among the rows shown.
  ASSERT_EQ(gvItemRowCount(data, 0), 2);
  ASSERT_EQ(gvItemRowCount(data, 1), 1);
  EXPECT_EQ(Text(b, 0, 1, 2), L"changed");
  EXPECT_EQ(gvItemRowStatus(data, b, 0, 1), GV_ROWSTATUS_MODIFIED);
  EXPECT_EQ(gvItemIsModified(data, b, 0, 1, 2), 1);
  wchar_t original[32] = {};
  wchar_t* text = original;
  // The 1 after the text pointer asks for the original value instead of the current one. It must
  // travel too, or the receiver could not tell what the item held before the edit.
  EXPECT_EQ(gvItemGetText(data, b, 0, 1, 2, &text, 1, 32, nullptr, nullptr, 0, nullptr), GV_ITEM_OK);
  EXPECT_STREQ(original, L"ann");
  EXPECT_EQ(Text(b, 0, 1, 4), L"1.5");
  EXPECT_EQ(gvItemRowStatus(data, b, 0, 2), GV_ROWSTATUS_NEW_MODIFIED);
  EXPECT_EQ(Text(b, 0, 2, 1), L"4");
  EXPECT_EQ(Text(b, 0, 2, 2), L"<null>");
  EXPECT_EQ(Text(b, 1, 1, 2), L"bob");
  EXPECT_EQ(Text(b, 1, 1, 3), L"<null>");
  EXPECT_EQ(Text(b, 1, 1, 4), L"2.25");

  // Taken back into the report it came from, every row is found again by its id.
  ASSERT_EQ(gvSetChanges(a, bytes.data(), static_cast<int32_t>(bytes.size())), 0);
  // Still 3 and 1: rows that are already there are matched, not added. Appending them would have
  // given 5 rows shown and 2 deleted.
  EXPECT_EQ(gvItemRowCount(a->rowData, 0), 3);
  EXPECT_EQ(gvItemRowCount(a->rowData, 1), 1);
}

TEST_F(ChangeBlob, TableBlobCellsTravelWithEveryByte) {
  // The report syntax makes no table-blob controls: the column is bound to one by hand.
  const wchar_t source[] =
      L"release 17;\r\ngridvale(processing=0)\r\ndetail(height=60)\r\n"
      L"table(column=(type=long name=id dbname=\"id\" key=yes update=yes) "
      L"column=(type=blob name=pic dbname=\"pic\") update=\"t\")\r\n";
  GVGobRecord control = {};
  control.kind = GV_GOB_TABLEBLOB;
  a = Open(std::wstring(source) + L"data(1, 2, 3)\r\n");
  b = Open(source);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // The columns point at a local variable, so the binding is taken off again at the end of the
  // test, before TearDown destroys the reports. The columns array is indexed by column number, so
  // entry 2 is pic.
  for (GVInstance* instance : {a, b}) instance->rowData->columns[2].boundControl = &control;
  // Zeros at the start, inside and at the end would shorten the value if any step handled it as
  // text.
  const std::vector<uint8_t> binary = {0, 'b', 0, 0xFF, 0, 0};
  std::vector<uint8_t> large(1 << 20);
  // Each run of 256 bytes differs from the one before by one: byte 0 is 0 and byte 256 is 1792 +
  // 1, or 1 in eight bits. A lost or repeated run of that size would therefore show up in the
  // comparison.
  for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<uint8_t>(i * 7 + i / 256);
  const std::vector<const std::vector<uint8_t>*> cells = {&binary, &large, nullptr};
  for (int32_t row = 0; row < 3; ++row) {
    const std::vector<uint8_t>* cell = cells[static_cast<size_t>(row)];
    if (cell) {
      // gvSetItemRaw counts rows from 0, while the gvItem functions count from 1, hence row here
      // and row + 1 below. The third row gets no value, so its cell stays null and must arrive as
      // null.
      ASSERT_EQ(gvSetItemRaw(a, row, 2, gvNewBlobValue(a, cell->data(), static_cast<uint32_t>(cell->size()))), 0);
    }
    const int32_t id = 10 + row;
    ASSERT_EQ(gvItemSetLong(a->rowData, a, 0, row + 1, 1, &id), 0);  // the row is changed
  }
  int32_t rows = 0;
  const std::vector<uint8_t> image = TakeChanges(a, &rows);
  ASSERT_EQ(rows, 3);
  // The first row's cell: marker 0, n = 6 + 4, its count little-endian, the bytes, a zero.
  const std::vector<uint8_t> first = {0, 0, 0, 0, 10, 6, 0, 0, 0, 0, 'b', 0, 0xFF, 0, 0, 0};
  EXPECT_NE(std::search(image.begin(), image.end(), first.begin(), first.end()), image.end());

  ASSERT_EQ(gvSetChanges(b, image.data(), static_cast<int32_t>(image.size())), 0);
  ASSERT_EQ(gvItemRowCount(b->rowData, 0), 3);
  for (int32_t row = 0; row < 3; ++row) {
    const std::vector<uint8_t>* cell = cells[static_cast<size_t>(row)];
    const auto* value = static_cast<const GVBlobValue*>(b->rowData->primary->rows[row][2]);
    if (!cell) {
      EXPECT_EQ(value, nullptr) << row;
      continue;
    }
    ASSERT_NE(value, nullptr) << row;
    EXPECT_EQ(value->rowIndex, row);
    EXPECT_TRUE(std::vector<uint8_t>(value->bytes, value->bytes + value->length) == *cell) << row;
  }
  // Taken again out of the report that received it, the image carries the same cells.
  int32_t again = 0;
  const std::vector<uint8_t> second = TakeChanges(b, &again);
  EXPECT_EQ(second.size(), image.size());
  EXPECT_NE(std::search(second.begin(), second.end(), first.begin(), first.end()), second.end());
  EXPECT_NE(std::search(second.begin(), second.end(), large.begin(), large.end()), second.end());

  // A count that disagrees with n is a malformed image; nothing is merged for the row.
  std::vector<uint8_t> damaged = image;
  const auto at = std::search(damaged.begin(), damaged.end(), first.begin(), first.end());
  ASSERT_NE(at, damaged.end());
  // Byte 5 of the cell is the low byte of its inner count. It now says 7 while n is still 10,
  // which allows only 10 - 4 = 6. The iterator points into the copy, so image stays intact.
  at[5] = 7;
  GVInstance* c = Open(source);
  ASSERT_NE(c, nullptr);
  c->rowData->columns[2].boundControl = &control;
  EXPECT_EQ(gvSetChanges(c, damaged.data(), static_cast<int32_t>(damaged.size())), -1);
  EXPECT_EQ(gvItemRowCount(c->rowData, 0), 0);
  c->rowData->columns[2].boundControl = nullptr;
  gvDestroyInstance(c);
  for (GVInstance* instance : {a, b}) instance->rowData->columns[2].boundControl = nullptr;
}

TEST_F(ChangeBlob, BlocksThatDoNotFitAreRefused) {
  int32_t rows = 0;
  std::vector<uint8_t> bytes = Changes(&rows);
  ASSERT_FALSE(bytes.empty());
  b = Open(Report(L"datetime", L""));  // a date column takes a date-time column's values
  ASSERT_NE(b, nullptr);
  // A null block and an empty one are told apart: -5 for the pointer, -1 for a length that holds
  // no image.
  EXPECT_EQ(gvSetChanges(b, nullptr, 10), -5);
  EXPECT_EQ(gvSetChanges(b, bytes.data(), 0), -1);

  std::vector<uint8_t> otherVersion = bytes;
  // "Version 17.0" begins after the identification (4 + 24 x 2 bytes) and its count.
  const size_t version = 4 + 48 + 4;
  // Characters 8, 9 and 11 of the version text are changed, each in the low byte of its unit,
  // which turns 17.0 into 12.5 with the length unchanged. The block is still accepted, so the
  // version does not decide whether it is taken.
  otherVersion[version + 2 * 8 + 1] = '1';
  otherVersion[version + 2 * 9 + 1] = '2';
  otherVersion[version + 2 * 11 + 1] = '5';
  EXPECT_EQ(gvSetChanges(b, otherVersion.data(), static_cast<int32_t>(otherVersion.size())), 0);
  EXPECT_EQ(gvItemRowCount(b->rowData, 0), 2);

  std::vector<uint8_t> wrongMagic = bytes;
  // Bytes 0 to 3 are the count, so byte 5 is the low half of the first letter of the
  // identification.
  wrongMagic[5] = 'X';
  // Its columns match the block, so what is refused below is the block and not the report. The cut
  // at 3 ends inside the first count, the one at 60 inside the version text that begins at 56, and
  // the last lacks a single byte.
  GVInstance* c = Open(Report(L"date", L""));
  EXPECT_EQ(gvSetChanges(c, wrongMagic.data(), static_cast<int32_t>(wrongMagic.size())), -1);
  // Every cut of the block is refused without reading past it.
  for (size_t cut : {size_t{3}, size_t{60}, size_t{90}, bytes.size() - 1})
    EXPECT_EQ(gvSetChanges(c, bytes.data(), static_cast<int32_t>(cut)), -1) << cut;
  gvDestroyInstance(c);

  GVInstance* numbers = Open(Report(L"number", L""));
  // A sound block whose column types do not fit gives -3, apart from the -1 of a malformed one,
  // and no row is merged.
  EXPECT_EQ(gvSetChanges(numbers, bytes.data(), static_cast<int32_t>(bytes.size())), -3);
  EXPECT_EQ(gvItemRowCount(numbers->rowData, 0), 0);
  gvDestroyInstance(numbers);
}

// --- images of retrieved rows ----------------------------------------------------------

const wchar_t kCreate[] =
    L"CREATE TABLE t (id INTEGER, s VARCHAR(40), n DOUBLE PRECISION, dt TIMESTAMP, d DATE, tm TIME, "
    L"dec NUMERIC(10,2), r REAL, l INTEGER, u BIGINT)";
// Row 2 is null in every column but its id, row 3 has letters outside ASCII and negative numbers,
// and row 6 has an empty string, which must not turn into a null on the way.
const wchar_t* const kTableRows[] = {
    L"INSERT INTO t VALUES (1, 'ann', 1.5, '2024-01-15 10:30:00', '2024-02-29', '12:05:06', 1.25, 2.5, -7, 2000000000)",
    L"INSERT INTO t VALUES (2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)",
    L"INSERT INTO t VALUES (3, 'Zo\u00EB \u6771\u4EAC', -3, '1999-12-31 23:59:59', '2000-01-01', '00:00:01', -0.5, "
    L"0.25, 42, 1)",
    L"INSERT INTO t VALUES (4, 'dee', 4, '2001-01-01 01:01:01', '2001-01-02', '01:02:03', 4.5, 4.25, 4, 4)",
    L"INSERT INTO t VALUES (5, 'eve', 5, NULL, '2005-05-05', NULL, 5.5, NULL, 5, 5)",
    L"INSERT INTO t VALUES (6, '', 6, '2006-06-06 06:06:06', NULL, '06:06:06', NULL, 6, 6, 6)",
};
// The columns stand in the order of the select list. Only id is a key, and it has no update=yes,
// while the other nine have it.
const wchar_t kRetrieved[] =
    L"release 17;\r\ngridvale(processing=0)\r\ndetail(height=60)\r\ntable("
    L"column=(type=long name=id dbname=\"id\" key=yes) column=(type=char(40) name=s dbname=\"s\" update=yes) "
    L"column=(type=number name=n dbname=\"n\" update=yes) column=(type=datetime name=dt dbname=\"dt\" update=yes) "
    L"column=(type=date name=d dbname=\"d\" update=yes) column=(type=time name=tm dbname=\"tm\" update=yes) "
    L"column=(type=decimal(2) name=dec dbname=\"dec\" update=yes) column=(type=real name=r dbname=\"r\" update=yes) "
    L"column=(type=long name=l dbname=\"l\" update=yes) column=(type=ulong name=u dbname=\"u\" update=yes) "
    L"retrieve=\"select id, s, n, dt, d, tm, dec, r, l, u from t order by id\" update=\"t\")\r\n";
// Of the retrieved rows this hides ids 4 and 5. The inserted row gets id 7, so it stays in view.
const wchar_t kFilter[] = L"id < 4 or id > 5";

// Everything a buffer shows of its rows: per row its status and each column's current
// and original text.
std::vector<std::wstring> BufferState(GVInstance* instance, int kind) {
  // Two reports agree on a buffer when these lines are equal, so the order of the rows counts as
  // well. With ten columns a line holds the status and 20 texts, current before original for each
  // column.
  std::vector<std::wstring> out;
  GVTableData* data = instance->rowData;
  const int32_t rows = gvItemRowCount(data, kind);
  for (int32_t r = 1; r <= rows; ++r) {
    std::wstring line = L"status " + std::to_wstring(gvItemRowStatus(data, instance, kind, r));
    for (int c = 1; c <= data->ColumnCount(); ++c)
      for (int original : {0, 1}) {
        wchar_t buffer[128] = {};
        wchar_t* text = buffer;
        const int result =
            gvItemGetText(data, instance, kind, r, c, &text, original, 128, nullptr, nullptr, 0, nullptr);
        line += L" | " + (result == GV_ITEM_NULL ? std::wstring(L"<null>")
                          : result == GV_ITEM_OK ? buffer
                                                 : L"<error>");
      }
    out.push_back(line);
  }
  return out;
}

class RetrievedChanges : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string reason;
    auto db = retrievetest::TestDatabase(L"sqlite", L"kx_changes_", &path_, &reason);
    ASSERT_TRUE(db) << reason;
    db_ = *db;
    ASSERT_TRUE(retrievetest::MakeTable(db_, L"t", kCreate, kTableRows));
  }
  void TearDown() override {
    // Both reports are closed before the database file is deleted, so that no connection of theirs
    // still holds it.
    edited_.Close();
    fresh_.Close();
    if (!path_.empty()) DeleteFileW(path_.c_str());
  }
  void Retrieve(retrievetest::RetrieveHost& host) {
    std::string error;
    ASSERT_TRUE(host.Open(kRetrieved, &error)) << error;
    host.Connect(db_);
    // A failed ASSERT ends only this helper, not the test that called it, which is why callers
    // check what they got afterwards.
    ASSERT_EQ(host.Retrieve(), 6) << retrievetest::Narrow(host.Message());
  }
  // The edited report's image: items edited (one to null), a row deleted, a row
  // inserted, two rows filtered of which one was edited first.
  std::vector<uint8_t> EditedImage(int32_t* rows) {
    Retrieve(edited_);
    // Until the delete, row numbers equal ids, so the edits by row number come first. The delete
    // leaves five rows and the insert makes row 6. The filter comes last: it moves ids 4 and 5
    // out, and only the edited id 4 travels, since id 5 has no change.
    GVInstance* a = edited_.instance;
    EXPECT_EQ(gvItemSetString(a->rowData, a, 0, 1, 2, L"changed"), 0);
    const double n = 9.75;
    EXPECT_EQ(gvItemSetDouble(a->rowData, a, 0, 3, 3, &n), 0);
    EXPECT_EQ(gvItemSetNull(a->rowData, a, 0, GV_COL_DECIMAL, 1, 7), 0);
    EXPECT_EQ(gvItemSetString(a->rowData, a, 0, 4, 2, L"filtered"), 0);
    EXPECT_EQ(gvDeleteRow(a, 2, 0), 1);
    const int32_t inserted = gvInsertRow(a, 0, 0, 0);
    EXPECT_EQ(inserted, 6);
    const int32_t id = 7;
    EXPECT_EQ(gvItemSetLong(a->rowData, a, 0, inserted, 1, &id), 0);
    EXPECT_EQ(gvItemSetString(a->rowData, a, 0, inserted, 2, L"new"), 0);
    EXPECT_EQ(gvSetFilterText(a, kFilter), 0);
    EXPECT_EQ(gvFilter(a, 0, 0), 2);  // rows 4 and 5
    return TakeChanges(a, rows);
  }
  // A fresh retrieve of the same rows under the same filter.
  GVInstance* Fresh() {
    Retrieve(fresh_);
    // The edits were never written to the database, so this report starts from the original rows.
    // The same filter has to run before the image is applied, otherwise ids 4 and 5 would sit in
    // buffer 0 and the buffers could not match.
    gvSetFilterText(fresh_.instance, kFilter);
    gvFilter(fresh_.instance, 0, 0);
    return fresh_.instance;
  }

  retrievetest::Database db_;
  std::wstring path_;
  retrievetest::RetrieveHost edited_, fresh_;
};

TEST_F(RetrievedChanges, AnImageAppliedToAFreshRetrieveGivesTheSameBuffers) {
  int32_t rows = 0;
  const std::vector<uint8_t> image = EditedImage(&rows);
  ASSERT_FALSE(image.empty());
  EXPECT_EQ(rows, 5);  // rows 1 and 3, the deleted, the inserted and the edited filtered row
  GVInstance* b = Fresh();
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(gvSetChanges(b, image.data(), static_cast<int32_t>(image.size())), 0);
  for (int kind : {0, 1, 2}) EXPECT_EQ(BufferState(b, kind), BufferState(edited_.instance, kind)) << "buffer " << kind;
}

// Cut at every length, one bit flipped anywhere, counts and lengths set to extremes:
// each image is taken or refused, never read past, and the report stays usable.
TEST_F(RetrievedChanges, DamagedImagesAreRefusedCleanly) {
  int32_t rows = 0;
  const std::vector<uint8_t> image = EditedImage(&rows);
  ASSERT_FALSE(image.empty());
  GVInstance* b = Fresh();
  ASSERT_NE(b, nullptr);
  auto apply = [&](std::vector<uint8_t> bytes) {
    // A block of its own, so that the checked heap sees any read past its end.
    void* block = HeapAlloc(GetProcessHeap(), 0, bytes.size() ? bytes.size() : 1);
    memcpy(block, bytes.data(), bytes.size());
    const int result = gvSetChanges(b, block, static_cast<int32_t>(bytes.size()));
    HeapFree(GetProcessHeap(), 0, block);
    return result;
  };
  // No proper beginning of the image may pass for a whole one, so each cut has to give -1, with no
  // other result allowed.
  for (size_t cut = 1; cut < image.size(); ++cut)
    ASSERT_EQ(apply(std::vector<uint8_t>(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(cut))), -1) << cut;
  // Steps of 3 keep the run short and still reach each place within a byte: bits 0, 3, 6, 9, 12,
  // 15, 18 and 21 fall on places 0, 3, 6, 1, 4, 7, 2 and 5.
  for (size_t bit = 0; bit < image.size() * 8; bit += 3) {
    std::vector<uint8_t> flipped = image;
    flipped[bit / 8] ^= static_cast<uint8_t>(1u << (bit % 8));
    const int result = apply(flipped);
    // Success is allowed here, because a flipped bit inside a cell's value can leave a well-formed
    // image with different data.
    ASSERT_TRUE(result == 0 || result == -1 || result == -3) << bit << " gave " << result;
  }
  // Every aligned word set to the extremes a count or length can take.
  for (size_t at = 0; at + 4 <= image.size(); ++at)
    for (uint32_t extreme : {0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 0x40000000u}) {
      // The offset goes up by one byte at a time, so a count is hit wherever it lies. The word is
      // written high byte first, as the image stores counts. Doubling 0x80000000 for UTF-16 would
      // give 0 in 32 bits, so a size computed that way would look small enough.
      std::vector<uint8_t> bytes = image;
      for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(extreme >> (24 - 8 * i));
      const int result = apply(bytes);
      ASSERT_TRUE(result == 0 || result == -1 || result == -3) << at << " gave " << result;
    }
  // The same report took all these images one after another and some were accepted, so its exact
  // contents are not predictable; it only has to answer and still hold rows.
  EXPECT_GE(gvItemRowCount(b->rowData, 0), 1);
}

}  // namespace
