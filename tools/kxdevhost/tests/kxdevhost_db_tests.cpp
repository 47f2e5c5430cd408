// kxdevhost's shared connections and table listings against a real SQLite file and
// the PostgreSQL test cluster (those cases skip without it).
#include <windows.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "kxcommon/kc_db.h"
#include "kxsupport/odbc.h"
#include "kxsupport/pgtest.h"
#include "kxsupport/process.h"
#include "kxsupport/temp.h"
#include "kxsupport/utf8.h"

namespace {

using Lines = std::vector<std::string>;

Lines Split(const std::string& text) {
  Lines lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::wstring Quoted(const std::wstring& connect) {
  std::wstring params = L"ConnectString='";
  for (wchar_t c : connect) params += c == L'\'' ? std::wstring(L"''") : std::wstring(1, c);
  return params + L"'";
}

// Runs statements on a database of its own connection.
void Exec(const std::wstring& connect, const std::wstring& user, const std::wstring& password,
          const std::vector<std::wstring>& statements) {
  KCPOOL pool = KcPoolCreate(0);
  KcDbTransaction* t = nullptr;
  KcDbTransInit(pool, L"ODBC", L"", user.c_str(), password.c_str(), Quoted(connect).c_str(), 0, &t);
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(KcDbConnect(t, L"", L"", L"", 0), 1) << kxsupport::Narrow(t->message);
  for (const std::wstring& sql : statements) {
    KcDbExecImmediate(t, sql.c_str());
    KcDbCommit(t);
  }
  KcDbRelease(t);
  KcPoolDestroy(pool);
}

class KxdevhostDbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ini_ = kxsupport::FreshTempPath(L"kxdvdb", L"host.ini");
    path_ = kxsupport::FreshTempPath(L"kxdvdb", L"host.db");
    lite_ = L"DRIVER=SQLite3;Timeout=5000;Database=" + kxsupport::DriverPath(path_);
    Exec(lite_, L"", L"",
         {L"create table kx_orders (id integer primary key)", L"create table kx_People (id integer)",
          L"create view kx_view as select id from kx_orders"});
  }
  void TearDown() override {
    DeleteFileW(ini_.c_str());
    DeleteFileW(path_.c_str());
  }

  Lines Run(const std::vector<std::wstring>& args, DWORD* exitCode = nullptr) {
    std::vector<std::wstring> all{L"--ini", ini_};
    all.insert(all.end(), args.begin(), args.end());
    kxsupport::ProcessRun run = kxsupport::RunProcess(kxsupport::ProgramDir() + L"kxdevhost.exe", all);
    if (exitCode) *exitCode = run.exitCode;
    else EXPECT_EQ(run.exitCode, 0u) << run.out;
    return Split(run.out);
  }

  std::wstring ini_, path_, lite_;
};

// Connections are added current, kept in the order they were made current, and the one
// that waited longest goes at capacity with its record closed; removing the current one
// makes the previous one current first.
TEST_F(KxdevhostDbTest, CurrentConnectionsAndEviction) {
  DWORD code = 0;
  const Lines out = Run({L"--db-capacity",
                         L"2",
                         L"--db-add",
                         L"a",
                         lite_,
                         L"--db-add",
                         L"b",
                         lite_,
                         L"--db-current",
                         L"a",
                         L"--db-current",
                         L"a",
                         L"--db-add",
                         L"c",
                         lite_,
                         L"--db-count",
                         L"--db-tables",
                         L"b",
                         L"--db-remove",
                         L"c",
                         L"--db-remove",
                         L"a",
                         L"--db-count",
                         L"--db-remove",
                         L"a"},
                        &code);
  EXPECT_EQ(code, 2u);
  const Lines expected = {// a
                          "notify 0x00025001 a", "broadcast 0x404 0", "notify 0x00025003 a", "0x00000000",
                          // b
                          "notify 0x00025001 b", "broadcast 0x404 0", "notify 0x00025003 b", "0x00000000",
                          // a current again, then once more (quiet)
                          "broadcast 0x404 0", "notify 0x00025003 a", "0x00000000", "0x00000000",
                          // c: b waited longest
                          "notify 0x00025002 b", "notify 0x00025001 c", "broadcast 0x404 0", "notify 0x00025003 c",
                          "0x00000000", "2"};
  ASSERT_GE(out.size(), expected.size());
  EXPECT_EQ(Lines(out.begin(), out.begin() + expected.size()), expected);
  // b is gone: --db-tables b ends the program with a message.
  EXPECT_EQ(out.size(), expected.size());

  const Lines removal = Run({L"--db-add", L"a", lite_, L"--db-add", L"c", lite_, L"--db-remove", L"c", L"--db-remove",
                             L"a", L"--db-count", L"--db-remove", L"a", L"--db-current", L"x"});
  const Lines tail(removal.begin() + 8, removal.end());
  EXPECT_EQ(tail, (Lines{"broadcast 0x404 0", "notify 0x00025003 a", "notify 0x00025002 c", "0x00000000",
                         "notify 0x00025003", "broadcast 0x404 0", "notify 0x00025002 a", "0x00000000", "0",
                         "0x80070490", "notify 0x00025003", "broadcast 0x404 0", "0x00000000"}));
}

// In a single-library mode the IDE hears of an eviction; disconnecting drops them all.
TEST_F(KxdevhostDbTest, EvictionInSingleLibraryModeAndDisconnectAll) {
  const Lines out = Run({L"--mode", L"2", L"--db-capacity", L"1", L"--db-add", L"a", lite_, L"--db-add", L"b", lite_,
                         L"--db-disconnect-all", L"--db-count"});
  EXPECT_EQ(Lines(out.begin() + 4, out.end()),
            (Lines{"broadcast 0x419 1", "notify 0x00025003", "broadcast 0x404 0", "notify 0x00025002 a",
                   "notify 0x00025001 b", "broadcast 0x404 0", "notify 0x00025003 b", "0x00000000", "notify 0x00025004",
                   "0x00000000", "0"}));
}

// A connection that fails says why without its password; bad settings and unknown
// connections of the table operations end the program (exit code 2, a message on stderr).
TEST_F(KxdevhostDbTest, BadConnectionsAndSettings) {
  const Lines out = Run({L"--db-add", L"bad", L"DRIVER={No Such Driver};UID=me;PWD=Hush'42", L"--db-count"});
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].rfind("0x80004005 ", 0), 0u) << out[0];
  EXPECT_GT(out[0].size(), 12u);
  EXPECT_EQ(out[0].find("Hush"), std::string::npos) << out[0];
  EXPECT_EQ(out[1], "0");
  struct Case {
    std::vector<std::wstring> args;
    const char* message;
  } cases[] = {
      {{L"--db-capacity", L"0"}, "--db-capacity takes a number from 1 on"},
      {{L"--db-capacity", L"two"}, "is not a number"},
      {{L"--db-count", L"--db-capacity", L"3"}, "comes before the first connection"},
      {{L"--db-tables", L"nobody"}, "there is no connection nobody"},
      {{L"--db-find", L"nobody", L"-"}, "missing TABLE"},
  };
  for (const Case& c : cases) {
    DWORD code = 0;
    Run(c.args, &code);
    EXPECT_EQ(code, 2u) << c.message;
  }
}

// The SQLite file's own catalogue: tables only, no owners, names found without case.
TEST_F(KxdevhostDbTest, SqliteCatalogue) {
  EXPECT_EQ(Run({L"--db-add", L"s", lite_, L"--db-tables", L"s", L"--db-find", L"s", L"-", L"KX_PEOPLE", L"--db-find",
                 L"s", L"main", L"kx_orders", L"--db-find", L"s", L"-", L"kx_view"}),
            (Lines{"notify 0x00025001 s", "broadcast 0x404 0", "notify 0x00025003 s", "0x00000000", "kx_People",
                   "kx_orders", "kx_People", "", ""}));
}

// The PostgreSQL database is shared by every test program: only this test's tables count.
TEST_F(KxdevhostDbTest, PostgresCatalogue) {
  const kxsupport::PgSettings pg = kxsupport::ReadPgSettings();
  if (!pg.ok) GTEST_SKIP() << pg.reason;
  Exec(pg.connect, pg.user, pg.password,
       {L"drop table if exists kx_dh_b", L"drop table if exists \"kx_dh_A\"", L"create table \"kx_dh_A\" (id integer)",
        L"create table kx_dh_b (id integer)"});
  const std::wstring connect = pg.connect + L";UID=" + pg.user + L";PWD=" + pg.password;
  const Lines out = Run({L"--db-add", L"p",       connect,      L"--db-tables", L"p", L"--db-find", L"p",
                         L"-",        L"kx_dh_a", L"--db-find", L"p",           L"-", L"kx_dh_A",   L"--db-find",
                         L"p",        L"public",  L"kx_dh_b",   L"--db-find",   L"p", L"other",     L"kx_dh_b"});
  Exec(pg.connect, pg.user, pg.password, {L"drop table kx_dh_b", L"drop table \"kx_dh_A\""});
  ASSERT_GE(out.size(), 8u);
  EXPECT_EQ(out[3], "0x00000000");
  Lines own;
  for (size_t i = 4; i + 4 < out.size(); ++i)
    if (out[i].find(".kx_dh_") != std::string::npos) own.push_back(out[i]);
  EXPECT_EQ(own, (Lines{"public.kx_dh_A", "public.kx_dh_b"}));
  EXPECT_EQ(Lines(out.end() - 4, out.end()), (Lines{"", "public.kx_dh_A", "public.kx_dh_b", ""}));
  for (const std::string& line : out) EXPECT_EQ(line.find(kxsupport::Narrow(pg.password)), std::string::npos);
}

}  // namespace

namespace {

std::wstring IniValue(const std::wstring& ini, const wchar_t* key) {
  wchar_t value[64] = {};
  GetPrivateProfileStringW(L"Database", key, L"(none)", value, 64, ini.c_str());
  return value;
}

// The page "Object Colors": the stored colours shown, "&Default" back to the defaults
// (and nothing to change the second time), Apply writing them all and the painters told.
TEST_F(KxdevhostDbTest, LayoutColorPage) {
  WritePrivateProfileStringW(L"Database", L"JoinColor", L"65280", ini_.c_str());
  const Lines out = Run({L"--colors", L"Database", L"--color-default", L"--color-default", L"--color",
                         L"BackgroundColor", L"255", L"--color-apply", L"--colors", L"database"});
  const Lines shown = {"BackgroundColor 1073741824 enabled",
                       "TableHeaderColor 8421504 enabled",
                       "TableHeaderTextColor 33554432 enabled",
                       "TableDetailColor 67108864 enabled",
                       "TableColumnNameTextColor 33554432 enabled",
                       "TableDetailTextColor 8388608 enabled",
                       "IndexKeyLineColor 255 enabled",
                       "PrimaryKeyLineColor 32768 enabled",
                       "ForeignKeyLineColor 16711680 enabled",
                       "JoinColor 65280 enabled",
                       "AssumedJoinColor 16711680 enabled"};
  ASSERT_EQ(out.size(), 27u);
  EXPECT_EQ(Lines(out.begin(), out.begin() + 11), shown);
  EXPECT_EQ(Lines(out.begin() + 11, out.begin() + 16), (Lines{"changed", "unchanged", "", "broadcast 0x42e 0", "1"}));
  Lines again = shown;
  again[0] = "BackgroundColor 255 enabled";
  again[9] = "JoinColor 255 enabled";
  EXPECT_EQ(Lines(out.begin() + 16, out.end()), again);
  EXPECT_EQ(IniValue(ini_, L"BackgroundColor"), L"255");
  EXPECT_EQ(IniValue(ini_, L"JoinColor"), L"255");
  EXPECT_EQ(IniValue(ini_, L"TableDetailColor"), L"67108864");
}

// Another painter's page leaves the background alone: shown disabled, not reset by
// "&Default" and not written by Apply.
TEST_F(KxdevhostDbTest, LayoutColorPageOfAnotherPainter) {
  WritePrivateProfileStringW(L"Database", L"BackgroundColor", L"0", ini_.c_str());
  const Lines out = Run({L"--colors", L"Pipeline", L"--color", L"BackgroundColor", L"255", L"--color-default",
                         L"--color", L"JoinColor", L"0", L"--color-apply"});
  ASSERT_EQ(out.size(), 16u);
  EXPECT_EQ(out[0], "BackgroundColor 0 disabled");
  EXPECT_EQ(out[9], "JoinColor 255 enabled");
  EXPECT_EQ(Lines(out.begin() + 11, out.end()), (Lines{"", "unchanged", "", "broadcast 0x42e 0", "1"}));
  EXPECT_EQ(IniValue(ini_, L"BackgroundColor"), L"0");
  EXPECT_EQ(IniValue(ini_, L"JoinColor"), L"0");
  DWORD code = 0;
  Run({L"--color-apply"}, &code);
  EXPECT_EQ(code, 2u);
  Run({L"--colors", L"Database", L"--color", L"NoSuchColor", L"1"}, &code);
  EXPECT_EQ(code, 2u);
}

}  // namespace
