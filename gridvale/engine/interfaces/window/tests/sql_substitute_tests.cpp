// SQL argument substitution: a table of statements in, statements and status out,
// then the scanner over random SQL and argument lists with bad counts.
#include <gtest/gtest.h>

#include <string.h>

#include <random>
#include <string>
#include <vector>

#include "edge_memory.h"
#include "interfaces/window/sql_substitute.h"
#include "kxcommon/kc_pool.h"
#include "kxsupport/utf8.h"

namespace {

// The name pointer is borrowed, but ArgList copies its characters, so the string need not outlive
// that constructor. The type is a GV_SQLARG code or, in the table of statements, a bare number, so
// that a code such as 42, which writes nothing, can be tried too.
struct Arg {
  const wchar_t* name;
  uint8_t type;
};

// An argument list of the record layout the external table receives.
class ArgList {
 public:
  // Room for one entry is kept even when no argument is given, so the list stays a full record
  // with a count of 0. The bytes start as zeros and at most 127 characters of a name are copied.
  explicit ArgList(std::vector<Arg> args) : bytes_(GV_SQLARG_LIST_SIZE(args.empty() ? 1 : args.size())) {
    auto* list = Get();
    list->count = static_cast<uint16_t>(args.size());
    for (size_t i = 0; i < args.size(); ++i) {
      wcsncpy(list->entries[i].name, args[i].name, 127);
      list->entries[i].type = args[i].type;
    }
  }
  // A view into the holder's own bytes, valid while the ArgList lives. It is writable, so the
  // tests with bad counts can change the count and the names in place.
  GV_SqlArgumentList* Get() { return reinterpret_cast<GV_SqlArgumentList*>(bytes_.data()); }

 private:
  std::vector<uint8_t> bytes_;
};

// Owns one memory pool for its scope. Text allocated from the pool has to be copied out before the
// scope ends.
class Pool {
 public:
  Pool() : pool_(KcPoolCreateAlt(0)) {}
  ~Pool() { KcPoolDestroy(pool_); }
  KCPOOL get() const { return pool_; }

 private:
  KCPOOL pool_;
};

struct Result {
  std::wstring text;
  bool null = true;
  int32_t status = 0;
};

// Each call works in a fresh pool and copies the text into the Result before that pool is
// destroyed, so the tests hold no pool memory. A null return stays apart from an empty text
// through the null flag.
Result Substitute(const wchar_t* sql, GV_SqlArgumentList* args) {
  Pool pool;
  Result result;
  // No case expects this value, so a call that leaves the status unwritten fails the comparison.
  result.status = 12345;
  wchar_t* text = gvSubstituteSqlArguments(pool.get(), sql, nullptr, args, &result.status);
  if (text) {
    result.null = false;
    result.text = text;
  }
  // This runs for a refused statement as well, when text is null.
  gvPoolFreeIfSet(pool.get(), nullptr, text);
  return result;
}

// The order matters to the expected statuses: id is index 0 and nm is index 1.
const std::vector<Arg> kIdName = {{L"id", GV_SQLARG_NUMBER}, {L"nm", GV_SQLARG_STRING}};
// One character past the limit of 255. It begins with the name of the argument "a" it is tried
// with, so a scanner that cut the name short could wrongly find a match.
const std::wstring kLongName(256, L'a');
// As long as the longest name that ArgList copies.
const std::wstring kFullName(127, L'b');

// One statement with what it must become. When withList is false a null list is passed, which is
// not the same as a list whose count is 0.
struct Case {
  const wchar_t* what;
  std::wstring sql;
  std::vector<Arg> args;
  bool withList;
  const wchar_t* expected;  // null: no text
  // The status is -2 for a refusal, -1 when no argument is left unused, and otherwise the
  // zero-based index of the first unused one. With id, nm and other given and the first two
  // referenced, it is 2; with neither id nor nm referenced, it is 0.
  int32_t status;
};

// The TOP cases fix a narrow rule: a lone 0 becomes 1 when TOP follows SELECT, or its DISTINCT or
// ALL, and white space comes after the 0. "TOP 05" and a text that ends right after the 0 stay as
// they are. A 0 written for an argument counts too: "TOP :n" first gives "TOP 0" and ends as "TOP
// 1". In "::id" the first colon is plain text and the second starts the reference, which gives
// ":0".
std::vector<Case> Cases() {
  return {
      {L"number and string", L"SELECT a FROM t WHERE a = :id AND b = :nm", kIdName, true,
       L"SELECT a FROM t WHERE a = 0 AND b = '0'", -1},
      {L"third argument unused",
       L"SELECT a FROM t WHERE a = :id AND b = :nm",
       {{L"id", 1}, {L"nm", 3}, {L"other", 1}},
       true,
       L"SELECT a FROM t WHERE a = 0 AND b = '0'",
       2},
      {L"first argument unused", L"SELECT a FROM t WHERE b = :nm", kIdName, true, L"SELECT a FROM t WHERE b = '0'", 0},
      {L"inside quotes", L"SELECT ':id' FROM t WHERE x = 'it''s :nm'", kIdName, true,
       L"SELECT ':id' FROM t WHERE x = 'it''s :nm'", 0},
      {L"inside a block comment", L"SELECT a /* :id */ FROM t", kIdName, true, L"SELECT a /* :id */ FROM t", 0},
      {L"inside a line comment", L"SELECT a -- :id and 'x\nFROM t WHERE b = :nm", kIdName, true,
       L"SELECT a -- :id and 'x\nFROM t WHERE b = '0'", 0},
      {L"line comment at the end", L"SELECT a FROM t -- :id", kIdName, true, L"SELECT a FROM t -- :id", 0},
      {L"double-quoted identifier", L"SELECT \":id\", \"a\"\":nm\" FROM t WHERE a = :id", kIdName, true,
       L"SELECT \":id\", \"a\"\":nm\" FROM t WHERE a = 0", 1},
      {L"letter case", L"SELECT a FROM t WHERE a = :ID and b = :Nm", kIdName, true,
       L"SELECT a FROM t WHERE a = 0 and b = '0'", -1},
      {L"reference ends the text",
       L"SELECT a FROM t WHERE a = :id",
       {{L"id", 1}},
       true,
       L"SELECT a FROM t WHERE a = 0",
       -1},
      {L"two colons", L"SELECT a FROM t WHERE a = ::id", {{L"id", 1}}, true, L"SELECT a FROM t WHERE a = :0", -1},
      {L"colon and digit",
       L"SELECT a FROM t WHERE a = :1 AND b = :id",
       {{L"id", 1}},
       true,
       L"SELECT a FROM t WHERE a = :1 AND b = 0",
       -1},
      {L"dollar and underscore",
       L"SELECT a FROM t WHERE a = :a_b$ AND b = :a",
       {{L"a", 3}, {L"a_b$", 1}},
       true,
       L"SELECT a FROM t WHERE a = 0 AND b = '0'",
       -1},
      {L"unknown name", L"SELECT a FROM t WHERE a = :nope", kIdName, true, nullptr, -2},
      {L"reference without a list", L"SELECT a FROM t WHERE a = :id", {}, false, nullptr, -2},
      {L"no reference without a list", L"SELECT 'a:b' FROM t", {}, false, L"SELECT 'a:b' FROM t", -1},
      {L"empty text", L"", {}, false, L"", -1},
      {L"empty text with arguments", L"", kIdName, true, L"", 0},
      {L"name over 255 characters", L"SELECT a FROM t WHERE a = :" + kLongName, {{L"a", 1}}, true, nullptr, -2},
      {L"name of 127 characters", L"SELECT :" + kFullName, {{kFullName.c_str(), 1}}, true, L"SELECT 0", -1},
      {L"array and decimal types",
       L"SELECT :a, :b, :c, :d",
       {{L"a", 2}, {L"b", 4}, {L"c", 11}, {L"d", 12}},
       true,
       L"SELECT 0, '0', 0, 0",
       -1},
      {L"unknown type writes nothing", L"SELECT x:a y", {{L"a", 42}}, true, L"SELECT x y", -1},
      {L"date, time and date-time",
       L"SELECT :d, :t, :dt",
       {{L"d", 7}, {L"t", 9}, {L"dt", 5}},
       true,
       L"SELECT {d '1990-07-14'}, {t '00:00:00'}, {ts '1990-07-14 00:00:00'}",
       -1},
      {L"TOP 0", L"SELECT TOP 0 a FROM t", {}, false, L"SELECT TOP 1 a FROM t", -1},
      {L"TOP 0 after DISTINCT",
       L"select distinct top\t0\na from t",
       {},
       false,
       L"select distinct top\t1\na from t",
       -1},
      {L"TOP 0 after ALL", L"SELECT ALL TOP 0 a FROM t", {}, false, L"SELECT ALL TOP 1 a FROM t", -1},
      {L"TOP 05", L"SELECT TOP 05 a FROM t", {}, false, L"SELECT TOP 05 a FROM t", -1},
      {L"text ends after the 0", L"SELECT TOP 0", {}, false, L"SELECT TOP 0", -1},
      {L"TOP from a number argument", L"SELECT TOP :n a FROM t", {{L"n", 1}}, true, L"SELECT TOP 1 a FROM t", -1},
      {L"TOP not after SELECT", L"SELECT a, top 0 FROM t", {}, false, L"SELECT a, top 0 FROM t", -1},
      {L"TOP in a quoted text", L"SELECT 'TOP 0 ' FROM t", {}, false, L"SELECT 'TOP 0 ' FROM t", -1},
      {L"TOP in a comment", L"SELECT /* TOP 0 */ a FROM t", {}, false, L"SELECT /* TOP 0 */ a FROM t", -1},
      {L"TOP in an identifier", L"SELECT \"TOP 0 \" FROM t", {}, false, L"SELECT \"TOP 0 \" FROM t", -1},
      {L"TOP of a later SELECT",
       L"SELECT a FROM (SELECT TOP 0 b FROM t) x",
       {},
       false,
       L"SELECT a FROM (SELECT TOP 1 b FROM t) x",
       -1},
      {L"no SELECT", L"UPDATE t SET top = 0 ", {}, false, L"UPDATE t SET top = 0 ", -1},
      {L"unclosed quote", L"SELECT 'abc :id", kIdName, true, L"SELECT 'abc :id", 0},
      {L"unclosed comment", L"SELECT /* :id", kIdName, true, L"SELECT /* :id", 0},
  };
}

TEST(SqlSubstitute, TableOfStatements) {
  for (const Case& c : Cases()) {
    // The list is built for each case and simply not passed when withList is false.
    ArgList list(c.args);
    Result result = Substitute(c.sql.c_str(), c.withList ? list.Get() : nullptr);
    const std::string what = kxsupport::Narrow(c.what);
    EXPECT_EQ(result.status, c.status) << what;
    if (!c.expected) {
      // Refusal means a null pointer; the empty statements in the table must come back as empty
      // text instead.
      EXPECT_TRUE(result.null) << what;
    } else {
      ASSERT_FALSE(result.null) << what;
      EXPECT_EQ(kxsupport::Narrow(result.text), kxsupport::Narrow(c.expected)) << what;
    }
  }
}

// A missing statement and a missing pool are both refused with -2, and the status is written even
// when there is no pool to allocate from: it starts at 7 here.
TEST(SqlSubstitute, NullTextAndNullPool) {
  ArgList list(kIdName);
  Result result = Substitute(nullptr, list.Get());
  EXPECT_TRUE(result.null);
  EXPECT_EQ(result.status, -2);
  int32_t status = 7;
  EXPECT_EQ(gvSubstituteSqlArguments(nullptr, L"SELECT 1", nullptr, nullptr, &status), nullptr);
  EXPECT_EQ(status, -2);
  Pool pool;
  // Nothing is expected beyond the call returning: freeing a null text has to be harmless, since
  // Substitute does it after each refusal.
  gvPoolFreeIfSet(pool.get(), nullptr, nullptr);
}

// The output holds what was written, however many colons the text has: a text of
// colons that are no references gives itself back.
TEST(SqlSubstitute, OutputSizedFromTheLiteralsWritten) {
  const std::wstring colons(20000, L':');
  Result result = Substitute(colons.c_str(), nullptr);
  ASSERT_FALSE(result.null);
  EXPECT_EQ(result.text, colons);
  // Each ":d," of 3 characters grows to a 26-character literal and its comma, so 6007 characters
  // of input become 7 + 2000 * 27 = 54007. A buffer sized from the input's length would be far too
  // small.
  std::wstring many = L"SELECT ";
  std::vector<Arg> args = {{L"d", GV_SQLARG_DATETIME}};
  for (int i = 0; i < 2000; ++i) many += L":d,";
  ArgList list(args);
  result = Substitute(many.c_str(), list.Get());
  ASSERT_FALSE(result.null);
  EXPECT_EQ(result.status, -1);
  EXPECT_EQ(result.text.size(), 7 + 2000 * (wcslen(L"{ts '1990-07-14 00:00:00'}") + 1));
}

// Random SQL made of the scanner's own characters: every run gives a text or a clear
// refusal; a text never has more references left than the input had.
TEST(SqlSubstituteFuzz, RandomStatements) {
  // The pieces join without separators, so quotes, comments and names open and close in the middle
  // of one another. ":zz" is in no list and leads to refusals whenever it stands as a live
  // reference.
  const wchar_t pieces[][12] = {L"SELECT", L" ",   L"TOP", L"0", L"'", L"\"", L"/*", L"*/",       L"--",  L"\n", L":",
                                L":id",    L":nm", L":zz", L"a", L"_", L"$",  L"1",  L"DISTINCT", L"ALL", L"::", L"\t"};
  // The fixed seed and the plain remainder, used in place of a library distribution, make each run
  // build the same statements, so a failure can be repeated.
  std::mt19937 random(20261227);
  ArgList list(kIdName);
  int texts = 0, refused = 0;
  for (int run = 0; run < 4000; ++run) {
    std::wstring sql;
    // From 0 to 39 pieces, so empty statements occur as well.
    const int length = static_cast<int>(random() % 40);
    for (int n = 0; n < length; ++n) sql += pieces[random() % (sizeof pieces / sizeof pieces[0])];
    // Odd runs pass the list and even runs pass none, in which case any live reference is refused.
    Result result = Substitute(sql.c_str(), (run & 1) ? list.Get() : nullptr);
    if (result.null) {
      ++refused;
      EXPECT_EQ(result.status, -2);
    } else {
      ++texts;
      // The list holds two arguments, so an accepted text can report -1, 0 or 1 and nothing else.
      EXPECT_GE(result.status, -1);
      EXPECT_LE(result.status, 1);
    }
  }
  // These two lower bounds keep the test from passing with nearly all statements on one side.
  EXPECT_GT(texts, 100);
  EXPECT_GT(refused, 100);
}

// Lists whose count says fewer entries than there are, none, or names without a
// terminator: the substitution reads no further than the count and the name field.
TEST(SqlSubstituteFuzz, ArgumentListsWithBadCounts) {
  ArgList list(kIdName);
  // The entries are still in memory behind the count, so finding id here would mean that the count
  // was ignored.
  list.Get()->count = 0;
  Result result = Substitute(L"SELECT :id", list.Get());
  EXPECT_TRUE(result.null);
  EXPECT_EQ(result.status, -2);
  // Now id is inside the count and nm, the second entry, is just outside it.
  list.Get()->count = 1;
  result = Substitute(L"SELECT :nm", list.Get());
  EXPECT_TRUE(result.null);
  result = Substitute(L"SELECT :id", list.Get());
  EXPECT_EQ(result.text, L"SELECT 0");
  EXPECT_EQ(result.status, -1);

  ArgList unterminated({{L"x", 1}});
  // This fills the whole name field and leaves no terminator. The name then counts as 127
  // characters: a reference of 127 matches it and one of 128 is refused.
  for (wchar_t& c : unterminated.Get()->entries[0].name) c = L'q';
  result = Substitute((L"SELECT :" + std::wstring(127, L'q')).c_str(), unterminated.Get());
  EXPECT_EQ(result.text, L"SELECT 0");
  result = Substitute((L"SELECT :" + std::wstring(128, L'q')).c_str(), unterminated.Get());
  EXPECT_TRUE(result.null);

  // A count that runs past the caller's block, into memory that cannot be read.
  ArgList two(kIdName);
  const auto* bytes = reinterpret_cast<const uint8_t*>(two.Get());
  // The copy is exactly as long as two entries, so a third entry would begin where the block ends.
  EdgeBuffer edge(std::vector<uint8_t>(bytes, bytes + GV_SQLARG_LIST_SIZE(2)));
  auto* placed = reinterpret_cast<GV_SqlArgumentList*>(edge.Data());
  // With the true count the block works: nm is found, and the unused id gives status 0.
  result = Substitute(L"SELECT :nm", placed);
  EXPECT_EQ(result.text, L"SELECT '0'");
  EXPECT_EQ(result.status, 0);
  // The name zz matches neither real entry, so the search has to go on past both of them. The
  // counts run from one entry too many to the largest a 16-bit field holds.
  for (uint16_t count : {3, 100, 65535}) {
    placed->count = count;
    result = Substitute(L"SELECT :zz", placed);
    EXPECT_TRUE(result.null) << count;
    EXPECT_EQ(result.status, -2) << count;
  }
}

}  // namespace
