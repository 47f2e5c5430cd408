// kx_add_test: DATABASE
// The blob statements through kxcommon's exports: binary columns of one row written and
// read back whole, in chunks, against SQLite and PostgreSQL (those cases skip without a
// server); the row's condition bound, names quoted, and unsafe conditions refused.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "db_test_connection.h"
#include "kxcommon/kc_db.h"

namespace {

using namespace kxdbtest;

// Bytes that no text conversion keeps: every byte value, NULs and high bytes among them.
std::vector<unsigned char> Pattern(size_t size, unsigned seed) {
  std::vector<unsigned char> bytes(size);
  uint32_t x = seed * 2654435761u + 1;
  for (size_t i = 0; i < size; ++i) {
    x = x * 1103515245u + 12345u;
    bytes[i] = static_cast<unsigned char>(x >> 16);
  }
  if (size > 2) bytes[0] = 0, bytes[1] = 0xFF;
  return bytes;
}

class BlobTest : public DbConnectionTest {
 protected:
  BlobTest() : DbConnectionTest(TempDatabasePath(L"kx_blob_")) {}

  void SetUp() override {
    DbConnectionTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    const std::wstring binary = GetParam().postgres ? L"bytea" : L"blob";
    Exec(L"DROP TABLE IF EXISTS kx_docs");
    Exec(L"CREATE TABLE kx_docs (id integer primary key, title varchar(20), \"the doc\" " + binary + L", ink " +
         binary + L")");
    Exec(L"INSERT INTO kx_docs (id, title) VALUES (1, 'one')");
    Exec(L"INSERT INTO kx_docs (id, title) VALUES (2, 'it''s two')");
  }

  void TearDown() override {
    if (t_ != nullptr) Exec(L"DROP TABLE IF EXISTS kx_docs");
    DbConnectionTest::TearDown();
  }

  void Exec(const std::wstring& sql) { EXPECT_TRUE(DbConnectionTest::Exec(sql)); }

  // A bind list of the given key values (long) and texts.
  KCLIST Keys(std::initializer_list<int32_t> longs, std::initializer_list<std::wstring> texts = {}) {
    KCLIST list = KcListCreate(pool_, nullptr);
    for (int32_t value : longs) {
      auto& buffer = store_.emplace_back(80, 0);
      std::memcpy(buffer.data(), &value, sizeof value);
      KcDbBind* b = NewBind(list, KC_DB_HOST_LONG, buffer.data());
      b->bufferSize = 80;
    }
    for (const std::wstring& text : texts) {
      auto& buffer = store_.emplace_back((text.size() + 1) * sizeof(wchar_t), 0);
      std::memcpy(buffer.data(), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
      KcDbBind* b = NewBind(list, KC_DB_HOST_VARCHAR, buffer.data());
      b->indicator = b->length = static_cast<int32_t>(text.size());
    }
    return list;
  }

  // The column's bytes at the row, or "null" / "none" for a null value / no block.
  std::string Read(const wchar_t* column, const wchar_t* where, KCLIST binds, int* result = nullptr) {
    void* block = nullptr;
    const int ok = KcDbSelectBlob(t_, pool_, column, L"kx_docs", where, binds, &block);
    if (result) *result = ok;
    if (!ok) return "error";
    if (!block) return "null";
    uint32_t length = 0;
    std::memcpy(&length, block, 4);
    std::string bytes(static_cast<const char*>(block) + 4, length);
    KcPoolFree(pool_, block);
    return bytes;
  }

  KcDbBind* NewBind(KCLIST list, int32_t host, void* value) {
    auto* b = static_cast<KcDbBind*>(KcPoolAlloc(pool_, sizeof(KcDbBind), nullptr));
    std::memset(b, 0, sizeof *b);
    b->value = value;
    b->hostType = host;
    KcListAppend(list, b);
    return b;
  }

  static std::string Text(const std::vector<unsigned char>& bytes) { return std::string(bytes.begin(), bytes.end()); }

  std::deque<std::vector<unsigned char>> store_;
};

INSTANTIATE_TEST_SUITE_P(Databases, BlobTest, ::testing::Values(Backend{"SQLite", false}, Backend{"PostgreSQL", true}),
                         BackendName);

// Blobs of every size class, a chunk's edges among them, written and read back whole;
// the other row and the other column keep what they had.
TEST_P(BlobTest, WrittenAndReadBack) {
  for (size_t size : {size_t{0}, size_t{1}, size_t{65535}, size_t{65536}, size_t{65537}, size_t{300000}}) {
    const std::vector<unsigned char> bytes = Pattern(size, static_cast<unsigned>(size));
    ASSERT_TRUE(KcDbUpdateBlob(t_, L"the doc", L"kx_docs", L"id = ?", Keys({1}), bytes.data(),
                               static_cast<uint32_t>(bytes.size())))
        << size << ": " << Msg(t_);
    ASSERT_TRUE(KcDbCommit(t_));
    const std::string back = Read(L"the doc", L"id = ?", Keys({1}));
    EXPECT_EQ(back.size(), bytes.size()) << size;
    EXPECT_TRUE(back == Text(bytes)) << size;
  }
  EXPECT_EQ(Read(L"the doc", L"id = ?", Keys({2})), "null");
  EXPECT_EQ(Read(L"ink", L"id = ?", Keys({1})), "null");
  // A second column written on its own keeps the first one's bytes.
  const std::vector<unsigned char> ink = Pattern(4000, 7);
  ASSERT_TRUE(KcDbUpdateBlob(t_, L"ink", L"kx_docs", L"id = ? and title = ?", Keys({2}, {L"it's two"}), ink.data(),
                             static_cast<uint32_t>(ink.size())))
      << Msg(t_);
  KcDbCommit(t_);
  EXPECT_TRUE(Read(L"ink", L"title = ?", Keys({}, {L"it's two"})) == Text(ink));
  EXPECT_EQ(Read(L"the doc", L"id = ?", Keys({1})).size(), 300000u);
}

// A condition that finds no row: the read answers end of rows, the write "no row".
TEST_P(BlobTest, MissingRow) {
  int result = -1;
  EXPECT_EQ(Read(L"the doc", L"id = ?", Keys({9}), &result), "error");
  EXPECT_EQ(result, 0);
  EXPECT_EQ(t_->errorCode, KC_DB_END_OF_ROWS);
  const unsigned char byte = 5;
  EXPECT_FALSE(KcDbUpdateBlob(t_, L"the doc", L"kx_docs", L"id = ?", Keys({9}), &byte, 1));
  EXPECT_EQ(t_->errorCode, KC_DB_NO_ROW) << Msg(t_);
}

// Refused before anything reaches the database: a ";" outside quotes, an unclosed quote,
// no condition, no names, values that do not match the markers. A ";" inside a quoted
// text is no statement end.
TEST_P(BlobTest, RefusedStatements) {
  const unsigned char byte = 5;
  const struct {
    const wchar_t* column;
    const wchar_t* where;
  } cases[] = {
      {L"the doc", L"id = 1; DROP TABLE kx_docs"},
      {L"the doc", L"title = 'x"},
      {L"the doc", L""},
      {L"the doc", nullptr},
      {L"", L"id = 1"},
      {L"the doc", L"id = ? and title = ?"},  // one value for two markers
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(KcDbUpdateBlob(t_, c.column, L"kx_docs", c.where, Keys({1}), &byte, 1))
        << Narrow(c.where ? c.where : L"(null)");
    EXPECT_EQ(t_->errorCode, KC_DB_ERROR);
    EXPECT_EQ(Read(c.column, c.where, Keys({1})), "error");
  }
  EXPECT_EQ(Read(L"title", L"title = 'a;b' or id = ?", Keys({1})), "one");
  // The table is still there with its rows.
  EXPECT_EQ(Read(L"title", L"id = ?", Keys({2})), "it's two");
}

}  // namespace
