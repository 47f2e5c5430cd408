// kx_add_test: DATABASE
// The key clause of blob statements against hostile texts, on SQLite and PostgreSQL: quotes
// and doubled quotes, ";" inside and outside quotes, references to no column, names far
// longer than any column's, numbers past every column, and null key values. Every clause
// either selects its row or is refused with a message; the shown form writes references as
// literals and leaves quoted parts alone; the table keeps its rows whatever the clause.
#include "rowdata/tests/update_fixture.h"

#include <random>
#include <string>
#include <vector>

#include "kxcommon/kc_db.h"
#include "rowdata/blob_statements.h"

namespace {

using namespace updatetest;

class BlobClauseFuzz : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    const std::wstring binary = IsPg() ? L"BYTEA" : L"BLOB";
    Table({L"DROP TABLE IF EXISTS kx_fz",
           L"CREATE TABLE kx_fz (id INTEGER PRIMARY KEY, title VARCHAR(40), doc " + binary + L")",
           L"INSERT INTO kx_fz (id, title) VALUES (1, 'it''s; one'), (2, NULL)",
           IsPg() ? L"UPDATE kx_fz SET doc = decode('4B58', 'hex') WHERE id = 1"
                  : L"UPDATE kx_fz SET doc = X'4B58' WHERE id = 1"});
    Open(
        Report(L"column=(type=long key=yes name=id dbname=\"id\") column=(type=char(40) name=title "
               L"dbname=\"title\") column=(type=blob name=doc dbname=\"doc\")",
               L"select id, title from kx_fz order by id", L"update=\"kx_fz\""));
    ASSERT_EQ(host_.Retrieve(), 2);
    t_ = HostTransaction();
    ASSERT_NE(t_, nullptr);
  }

  // Reads row `row`'s doc by the clause: the outcome, with a message for a refusal.
  int Read(const std::wstring& clause, int32_t row = 0) {
    std::wstring error;
    const int outcome = gvBlobReadColumn(host_.instance, t_, row, 3, L"kx_fz", clause.c_str(), &error);
    if (outcome == GV_BLOB_FAILED) {
      EXPECT_FALSE(error.empty()) << Narrow(clause);
    }
    KcDbResetError(t_);
    return outcome;
  }
  std::wstring Shown(const std::wstring& clause, int32_t row = 0) {
    std::wstring out;
    EXPECT_TRUE(gvBlobShownClause(host_.instance, t_, clause.c_str(), row, &out)) << Narrow(clause);
    return out;
  }
  int Rows() { return static_cast<int>(rows_->Query(L"SELECT id FROM kx_fz").size()); }

  KcDbTransaction* t_ = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Databases, BlobClauseFuzz, ::testing::Values(L"sqlite", L"postgresql"),
                         [](const auto& info) { return Narrow(info.param); });

// Each case: the clause, its shown form for the row, and what reading by it gives.
TEST_P(BlobClauseFuzz, HostileClausesSelectTheirRowOrAreRefused) {
  const std::wstring longName(5000, L'n');
  struct Case {
    std::wstring clause;
    int32_t row;
    std::wstring shown;
    int outcome;
  };
  const Case cases[] = {
      {L"id = :id", 0, L"id = 1", GV_BLOB_DONE},
      {L"id = :#1 and title = :title", 0, L"id = 1 and title = 'it''s; one'", GV_BLOB_DONE},
      {L"id = :1 and title = 'it''s; one'", 0, L"id = 1 and title = 'it''s; one'", GV_BLOB_DONE},
      {L"id = :id; DROP TABLE kx_fz", 0, L"id = 1; DROP TABLE kx_fz", GV_BLOB_FAILED},
      {L"id = :id;", 0, L"id = 1;", GV_BLOB_FAILED},
      {L"title = 'open", 0, L"title = 'open", GV_BLOB_FAILED},
      {L"title = ':title' or id = :id", 0, L"title = ':title' or id = 1", GV_BLOB_DONE},
      {L"title is :title and id = :id", 1, L"title is NULL and id = 2", GV_BLOB_DONE},
      {L"id = :" + longName, 0, L"id = ", GV_BLOB_FAILED},
      {L"id = :99999999999999999999", 0, L"id = ", GV_BLOB_FAILED},
      {L"id = :4", 0, L"id = ", GV_BLOB_FAILED},
      {L"id = 1 :", 0, L"id = 1 :", GV_BLOB_FAILED},
      {L"id = 3", 0, L"id = 3", GV_BLOB_NO_ROW},
      {L"", 0, L"", GV_BLOB_FAILED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.clause.substr(0, 80)));
    EXPECT_EQ(Shown(c.clause, c.row), c.shown);
    EXPECT_EQ(Read(c.clause, c.row), c.outcome);
  }
  EXPECT_EQ(Rows(), 2);
}

// Clauses put together at random from the pieces hostile texts are made of: no crash and
// no hang, a clean answer for every one, and the table as it was.
TEST_P(BlobClauseFuzz, RandomClausesAreAnsweredCleanly) {
  const std::vector<std::wstring> pieces = {L"id = ",
                                            L":id",
                                            L":#1",
                                            L":#",
                                            L":",
                                            L":title",
                                            L":9",
                                            L"'",
                                            L"''",
                                            L";",
                                            L" or ",
                                            L" and ",
                                            L"1",
                                            L"NULL",
                                            L"--",
                                            L"/*",
                                            L"*/",
                                            L"(",
                                            L")",
                                            L"\x00e9",
                                            L":\x00e9t\x00e9",
                                            L"DROP TABLE kx_fz",
                                            L" ",
                                            L"title = ",
                                            std::wstring(300, L'x'),
                                            L":" + std::wstring(2000, L'z'),
                                            L"\\",
                                            L"%",
                                            L"?"};
  std::mt19937 random(20261230);
  int answered = 0;
  for (int round = 0; round < 300; ++round) {
    std::wstring clause;
    const int count = 1 + static_cast<int>(random() % 8);
    for (int i = 0; i < count; ++i) clause += pieces[random() % pieces.size()];
    const int32_t row = static_cast<int32_t>(random() % 2);
    std::wstring shown;
    ASSERT_TRUE(gvBlobShownClause(host_.instance, t_, clause.c_str(), row, &shown));
    const int outcome = Read(clause, row);
    EXPECT_TRUE(outcome == GV_BLOB_DONE || outcome == GV_BLOB_NO_ROW || outcome == GV_BLOB_FAILED);
    // A ";" outside quotes never reaches the database.
    bool quoted = false, bare = false;
    for (wchar_t c : shown) {
      if (c == L'\'') quoted = !quoted;
      else if (c == L';' && !quoted) bare = true;
    }
    if (bare) {
      EXPECT_EQ(outcome, GV_BLOB_FAILED) << Narrow(clause.substr(0, 200));
    }
    ++answered;
  }
  EXPECT_EQ(answered, 300);
  EXPECT_EQ(Rows(), 2);
  // The rows' cells are as the database has them after the reads that found them.
  EXPECT_EQ(Read(L"id = :id", 0), GV_BLOB_DONE);
}

}  // namespace
