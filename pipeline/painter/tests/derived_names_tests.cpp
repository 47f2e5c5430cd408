// kx_add_test: DATABASE
// The destination's identifier length as the destination database tells it: a destination
// derived for PostgreSQL cuts table and column names at 63 characters (a quoted name keeps
// its closing quote), one for SQLite keeps them up to 128; the owner is the connection's
// login, and the types are the destination's own.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kxcommon/kc_db.h"
#include "kxpipeline/kxpipeline.h"
#include "kxsupport/odbc.h"
#include "kxsupport/pgtest.h"
#include "painter/derived_destination.h"

namespace {

// The name becomes part of the test's name, where GoogleTest accepts only letters, digits and
// underscores. The flag picks the connection as well as the expected limit.
struct Destination {
  const char* name;
  bool postgres;
};

// Hangs a live connection on a painter record that is otherwise nearly empty, so the derivation
// has a real database to ask for limit, quote and types. The source needs no connection, as its
// description is built by hand.
class DerivedNames : public ::testing::TestWithParam<Destination> {
 protected:
  void SetUp() override {
    pool_ = KcPoolCreate(0);
    std::wstring connect, user, password;
    if (GetParam().postgres) {
      kxsupport::PgSettings pg = kxsupport::ReadPgSettings();
      // A skip leaves SetUp before the transaction exists, but TearDown still runs, which is why
      // it tests each member before releasing it.
      if (!pg.ok) GTEST_SKIP() << pg.reason;
      connect = pg.connect;
      user = pg.user;
      password = pg.password;
    } else {
      wchar_t dir[MAX_PATH + 1] = {};
      GetTempPathW(MAX_PATH + 1, dir);
      // The process id keeps runs at the same time apart, and a file left behind under the same id
      // is deleted before connecting.
      path_ = std::wstring(dir) + L"kxpp_names" + std::to_wstring(GetCurrentProcessId()) + L".db";
      DeleteFileW(path_.c_str());
      connect = L"DRIVER=SQLite3;Timeout=5000;Database=" + kxsupport::DriverPath(path_);
    }
    std::wstring quoted;
    // The connect string is placed between single quotes, so a quote inside it is doubled; a'b
    // becomes a''b and does not end the value early.
    for (wchar_t c : connect) quoted += c == L'\'' ? std::wstring(L"''") : std::wstring(1, c);
    const std::wstring params = L"ConnectString='" + quoted + L"'";
    ASSERT_EQ(KcDbTransInit(pool_, L"ODBC", L"", user.c_str(), password.c_str(), params.c_str(), 0, &t_), 1);
    ASSERT_EQ(KcDbConnect(t_, L"", L"", L"", 0), 1) << kxsupport::Narrow(t_->message);
    // For SQLite the user is empty and the login may stay null, so the owner is compared only
    // where there is one.
    if (!user.empty() && !t_->userName) t_->userName = KcPoolStrDup(pool_, user.c_str(), nullptr);
    // The two records have no initializers, so they hold nothing usable until this point.
    std::memset(&painter_, 0, sizeof(painter_));
    std::memset(&pipeline_, 0, sizeof(pipeline_));
    painter_.pool = pipeline_.pool = pool_;
    painter_.subPool = pipeline_.subPool = KcSubPoolOpen(pool_);
    painter_.pipeline = &pipeline_;
    pipeline_.destinationConnection = t_;
  }
  void TearDown() override {
    // The transaction goes before the pool it was created with, and the database file last, once
    // the connection no longer holds it.
    if (t_) KcDbRelease(t_);
    if (pool_) KcPoolDestroy(pool_);
    if (!path_.empty()) DeleteFileW(path_.c_str());
  }

  // The type text says varchar(20) so that the test can look for "(20)" in the destination's own
  // type, whatever that type is called.
  TableDescription* Source(const std::wstring& table, const std::wstring& column) {
    const size_t bytes = sizeof(ColumnDescription) + PL_TABLE_HEADER_BYTES;
    auto* d = static_cast<TableDescription*>(KcPoolAlloc(pool_, bytes, painter_.subPool));
    std::memset(d, 0, bytes);
    d->columns = reinterpret_cast<ColumnDescription*>(reinterpret_cast<uint8_t*>(d) + PL_TABLE_HEADER_BYTES);
    d->columnCount = 1;
    d->tableName = KcPoolStrDup(pool_, table.c_str(), painter_.subPool);
    ColumnDescription& c = d->columns[0];
    c.name = KcPoolStrDup(pool_, column.c_str(), painter_.subPool);
    c.typeText = KcPoolStrDup(pool_, L"varchar(20)", painter_.subPool);
    c.typeId = PL_TYPE_VARCHAR;
    c.width = 20;
    c.length = 21;
    c.hasWidth = 1;
    c.columnClass = PL_CLASS_OTHER;
    return d;
  }

  KCPOOL pool_ = nullptr;
  KcDbTransaction* t_ = nullptr;
  std::wstring path_;
  PipelinePainter painter_;
  PipelineDefinition pipeline_;
};

TEST_P(DerivedNames, NamesAreCutAtTheDestinationsIdentifierLength) {
  // Both names have 100 characters: PostgreSQL cuts them to 63, while SQLite's 128 leaves them
  // whole.
  const size_t limit = GetParam().postgres ? 63 : 128;
  EXPECT_EQ(kxpp::DestinationNameLimit(t_), static_cast<int>(limit));
  const std::wstring table(100, L't'), column(100, L'c');
  TableDescription* derived = kxpp::DeriveDestination(&painter_, Source(table, column));
  ASSERT_NE(derived, nullptr);
  EXPECT_EQ(std::wstring(derived->tableName), table.substr(0, limit));
  EXPECT_EQ(std::wstring(derived->columns[0].name), column.substr(0, limit));
  ASSERT_NE(derived->columns[0].typeText, nullptr);
  EXPECT_NE(std::wstring(derived->columns[0].typeText).find(L"(20)"), std::wstring::npos)
      << derived->columns[0].typeText;
  if (t_->userName) {
    EXPECT_STREQ(derived->owner, t_->userName);
  }

  // A name that needs quotes keeps its closing quote when it is cut.
  const std::wstring spaced = L"a b " + std::wstring(150, L'x');
  derived = kxpp::DeriveDestination(&painter_, Source(L"orders", spaced));
  ASSERT_NE(derived, nullptr);
  const std::wstring made = derived->columns[0].name;
  ASSERT_EQ(made.size(), limit);
  EXPECT_EQ(made.front(), kxpp::QuoteOf(t_));
  EXPECT_EQ(made.back(), kxpp::QuoteOf(t_));
}

INSTANTIATE_TEST_SUITE_P(Destinations, DerivedNames,
                         ::testing::Values(Destination{"sqlite", false}, Destination{"postgres", true}),
                         [](const ::testing::TestParamInfo<Destination>& info) { return info.param.name; });

}  // namespace
