// The change blob: its big-endian encodings, the rows it carries from one report into
// another with their states and originals, and the blocks it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/change_blob_internal.h"
#include "control/instance_api.h"
#include "kxcommon/kc_pool.h"
#include "model/gridvale.h"
#include "model/instance.h"
#include "model/syntax_context.h"
#include "rowdata/item_access.h"
#include "rowdata/row_buffers.h"
#include "rowdata/row_edit.h"
#include "rowdata/table_data.h"

namespace {

std::wstring Report(const wchar_t* dateType, const wchar_t* data) {
  return std::wstring(L"release 17;\r\ngridvale(processing=0)\r\ndetail(height=60)\r\n"
                      L"table(column=(type=long name=id dbname=\"id\" key=yes update=yes) "
                      L"column=(type=char(10) name=s dbname=\"s\" update=yes) column=(type=") +
         dateType +
         L" name=d dbname=\"d\" update=yes) column=(type=decimal(2) name=m dbname=\"m\" update=yes) update=\"t\")\r\n" + data;
}

const wchar_t kRows[] = L"data(1, \"ann\", 2024-01-15, 1.5, 2, \"bob\", null, 2.25, 3, \"cy\", 2024-03-01, null)\r\n";

GVInstance* Open(const std::wstring& source) {
  wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
  GVInstance* instance = gvCompile(source.c_str(), error, nullptr, nullptr);
  if (instance) instance->report->InitData();
  return instance;
}

std::wstring Text(GVInstance* instance, int kind, int32_t row, int column) {
  wchar_t buffer[64] = {};
  wchar_t* text = buffer;
  const int result = gvItemGetText(instance->rowData, instance, kind, row, column, &text, 0, 64, nullptr, nullptr, 0, nullptr);
  return result == GV_ITEM_NULL ? L"<null>" : result == GV_ITEM_OK ? std::wstring(buffer) : L"<error>";
}

std::vector<uint8_t> Bytes(const GVDataBlob& blob) { return blob.Bytes(); }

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
    EXPECT_EQ(gvDeleteRow(a, 2, 0), 1);
    EXPECT_EQ(gvInsertRow(a, 0, 0, 0), 3);
    const int32_t id = 4;
    EXPECT_EQ(gvItemSetLong(a->rowData, a, 0, 3, 1, &id), 0);
    void* block = nullptr;
    const int32_t length = gvGetChanges(a, &block, rows);
    EXPECT_GT(length, 0);
    std::vector<uint8_t> bytes;
    if (block) bytes.assign(static_cast<uint8_t*>(block), static_cast<uint8_t*>(block) + length);
    if (block) KcPoolFree(a->pool, block);
    return bytes;
  }
  GVInstance* a = nullptr;
  GVInstance* b = nullptr;
};

TEST_F(ChangeBlob, BigEndianEncodings) {
  GVDataBlob blob;
  blob.PutString(L"abc");
  EXPECT_EQ(Bytes(blob), (std::vector<uint8_t>{0, 0, 0, 4, 0, 0x61, 0, 0x62, 0, 0x63, 0, 0}));
  GVDataBlob null;
  null.PutString(nullptr);
  EXPECT_EQ(Bytes(null), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}));
  GVDataBlob numbers;
  EXPECT_EQ(numbers.PutU32(0x01020304u), 4u);
  numbers.PutU16(0xABCD);
  numbers.PutDouble(1.0);
  EXPECT_EQ(Bytes(numbers), (std::vector<uint8_t>{1, 2, 3, 4, 0xAB, 0xCD, 0x3F, 0xF0, 0, 0, 0, 0, 0, 0}));
  GVDataBlobCursor cursor(numbers.Bytes().data(), numbers.Length());
  uint32_t word = 0;
  uint16_t half = 0;
  double d = 0;
  EXPECT_EQ(cursor.GetU32(&word), GV_BLOB_OK);
  EXPECT_EQ(word, 0x01020304u);
  EXPECT_EQ(cursor.GetU16(&half), GV_BLOB_OK);
  EXPECT_EQ(half, 0xABCD);
  EXPECT_EQ(cursor.GetDouble(&d), GV_BLOB_OK);
  EXPECT_EQ(d, 1.0);
  EXPECT_EQ(cursor.GetU32(&word), GV_BLOB_SHORT);
  std::wstring text;
  bool isNull = false;
  GVDataBlobCursor strings(blob.Bytes().data(), blob.Length());
  EXPECT_EQ(strings.GetString(&text, &isNull), GV_BLOB_OK);
  EXPECT_EQ(text, L"abc");
  EXPECT_FALSE(isNull);
}

TEST_F(ChangeBlob, AReportWithoutChangesHandsOutNothing) {
  a = Open(Report(L"date", kRows));
  ASSERT_NE(a, nullptr);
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
  GVDataBlobCursor cursor(bytes.data(), bytes.size());
  std::wstring magic;
  ASSERT_EQ(cursor.GetString(&magic, nullptr), GV_BLOB_OK);
  EXPECT_EQ(magic, L"Korvexstudio ChangeBlob");

  b = Open(Report(L"date", L""));
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(gvSetChanges(b, bytes.data(), static_cast<int32_t>(bytes.size())), 0);
  GVTableData* data = b->rowData;
  ASSERT_EQ(gvItemRowCount(data, 0), 2);
  ASSERT_EQ(gvItemRowCount(data, 1), 1);
  EXPECT_EQ(Text(b, 0, 1, 2), L"changed");
  EXPECT_EQ(gvItemRowStatus(data, b, 0, 1), GV_ROWSTATUS_MODIFIED);
  EXPECT_EQ(gvItemIsModified(data, b, 0, 1, 2), 1);
  wchar_t original[32] = {};
  wchar_t* text = original;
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
  EXPECT_EQ(gvItemRowCount(a->rowData, 0), 3);
  EXPECT_EQ(gvItemRowCount(a->rowData, 1), 1);
}

TEST_F(ChangeBlob, BlocksThatDoNotFitAreRefused) {
  int32_t rows = 0;
  std::vector<uint8_t> bytes = Changes(&rows);
  ASSERT_FALSE(bytes.empty());
  b = Open(Report(L"datetime", L""));  // a date column takes a date-time column's values
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(gvSetChanges(b, nullptr, 10), -5);
  EXPECT_EQ(gvSetChanges(b, bytes.data(), 0), -1);

  std::vector<uint8_t> otherVersion = bytes;
  // "Version 17.0" begins after the identification (4 + 24 x 2 bytes) and its count.
  const size_t version = 4 + 48 + 4;
  otherVersion[version + 2 * 8 + 1] = '1';
  otherVersion[version + 2 * 9 + 1] = '2';
  otherVersion[version + 2 * 11 + 1] = '5';
  EXPECT_EQ(gvSetChanges(b, otherVersion.data(), static_cast<int32_t>(otherVersion.size())), 0);
  EXPECT_EQ(gvItemRowCount(b->rowData, 0), 2);

  std::vector<uint8_t> wrongMagic = bytes;
  wrongMagic[5] = 'X';
  GVInstance* c = Open(Report(L"date", L""));
  EXPECT_EQ(gvSetChanges(c, wrongMagic.data(), static_cast<int32_t>(wrongMagic.size())), -1);
  // Every cut of the block is refused without reading past it.
  for (size_t cut : {size_t{3}, size_t{60}, size_t{90}, bytes.size() - 1})
    EXPECT_EQ(gvSetChanges(c, bytes.data(), static_cast<int32_t>(cut)), -1) << cut;
  gvDestroyInstance(c);

  GVInstance* numbers = Open(Report(L"number", L""));
  EXPECT_EQ(gvSetChanges(numbers, bytes.data(), static_cast<int32_t>(bytes.size())), -3);
  EXPECT_EQ(gvItemRowCount(numbers->rowData, 0), 0);
  gvDestroyInstance(numbers);
}

}  // namespace
