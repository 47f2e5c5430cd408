// The statements of database web services as their editor and node write them, and the
// freeing of event entries.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kxdbtools/kxdbtools.h"
#include "procedures/web_services.h"

namespace {

using namespace kxdb::procedures;

// Checks the generated service statements against their complete text, and the freeing of event
// entries against the pool's block count. This helper turns plain names into the argument list
// that ArgumentText reads; its records point into its own strings, so the list is good only as
// long as the helper lives. The pool test compares statistics from before the list exists and
// after it is freed, which makes a forgotten block show up as a difference.
struct Arguments {
  std::vector<std::wstring> names;
  std::vector<KcDbProcedureArg> records;
  KCPOOL pool = KcPoolCreate(0);
  KCLIST list = KcListCreate(pool, nullptr);
  // The records are sized from names, not from the moved-from parameter, which works because names
  // is declared first and so initialised first.
  explicit Arguments(std::vector<std::wstring> given) : names(std::move(given)), records(names.size()) {
    for (size_t i = 0; i < names.size(); ++i) {
      records[i].name = names[i].data();
      KcListAppend(list, &records[i]);
    }
  }
  // The list was created in the pool, so it must be destroyed while the pool still exists.
  ~Arguments() {
    KcListDestroy(list);
    KcPoolDestroy(pool);
  }
};

// The mixed case shows that the colon is decided for each name by itself, and the last case that
// an empty list still gives a pair of brackets.
TEST(WebServiceStatements, ArgumentsAreMarkedUnlessTheyCarryTheirOwnPrefix) {
  const struct {
    std::vector<std::wstring> names;
    const wchar_t* text;
  } cases[] = {
      {{L"@a", L"b"}, L"(@a,:b)"},
      {{L"@a", L"@b"}, L"(@a,@b)"},
      {{L"x"}, L"(:x)"},
      {{}, L"()"},
  };
  for (const auto& c : cases) {
    Arguments arguments(c.names);
    EXPECT_EQ(ArgumentText(arguments.list), c.text);
  }
}

TEST(WebServiceStatements, CreateAndAlterAreWrittenWithTheirClauses) {
  ServiceDefinition d;
  d.name = L"ws_p";
  d.procedure = L"p";
  d.authorization = true;
  d.secure = false;
  d.user = L"NULL";
  d.hasArguments = true;
  d.arguments = L"(@a,@b)";
  EXPECT_EQ(DishStatement(nullptr, d, false),
            L"CREATE SERVICE \"ws_p\" TYPE 'DISH' GROUP \"ws_p\" FORMAT 'CONCRETE' AUTHORIZATION ON SECURE OFF "
            L"USER NULL;");
  // The SOAP service is named service/procedure and ends in a call, while the DISH service carries
  // the bare name and a group. The two spaces before AUTHORIZATION are part of the expected text.
  EXPECT_EQ(SoapStatement(nullptr, d, false),
            L"CREATE SERVICE \"ws_p/p\" TYPE 'SOAP' FORMAT 'CONCRETE'  AUTHORIZATION ON SECURE OFF USER NULL AS "
            L"CALL p (@a,@b);");
  d.authorization = false;
  d.secure = true;
  d.user = L"alice";
  // The argument text is still set from above, so this proves that the flag alone decides whether
  // it is written.
  d.hasArguments = false;
  EXPECT_EQ(DishStatement(nullptr, d, true),
            L"ALTER SERVICE \"ws_p\" TYPE 'DISH' GROUP \"ws_p\" FORMAT 'CONCRETE' AUTHORIZATION OFF SECURE ON "
            L"USER alice;");
  EXPECT_EQ(SoapStatement(nullptr, d, true),
            L"ALTER SERVICE \"ws_p/p\" TYPE 'SOAP' FORMAT 'CONCRETE'  AUTHORIZATION OFF SECURE ON USER alice AS "
            L"CALL p;");
}

TEST(WebServiceStatements, QuotesInsideAServiceNameAreDoubledAndNothingIsCut) {
  EXPECT_EQ(DropServiceText(L"a\"b/p"), L"DROP SERVICE \"a\"\"b/p\"");
  const std::wstring longName(128, L'n');
  const std::wstring procedure(300, L'p');
  // The quoted name is 128 + 1 + 300 = 429 characters long, which a short fixed buffer would cut.
  EXPECT_EQ(DropServiceText(longName + L"/" + procedure), L"DROP SERVICE \"" + longName + L"/" + procedure + L"\"");
}

TEST(EventEntries, FreeingTheListFreesEveryTextAndEntry) {
  KCPOOL pool = KcPoolCreate(0);
  KcPoolStatsRecord before{};
  // Taken before the list is created, so the list's own blocks must be gone as well for the counts
  // to match.
  KcPoolStats(pool, &before);
  KCLIST list = KcListCreate(pool, nullptr);
  for (int i = 0; i < 3; ++i) {
    auto* e = static_cast<KcDbEvent*>(KcPoolAlloc(pool, sizeof(KcDbEvent), nullptr));
    *e = KcDbEvent{};
    e->owner = KcPoolStrDup(pool, L"owner", nullptr);
    e->event = KcPoolStrDup(pool, L"ddl_command_start", nullptr);
    // The middle entry has no handler, so freeing also meets a null text.
    e->handler = i == 1 ? nullptr : KcPoolStrDup(pool, L"f", nullptr);
    e->comment = KcPoolStrDup(pool, L"c", nullptr);
    e->definition = KcPoolStrDup(pool, L"CREATE EVENT TRIGGER x", nullptr);
    e->texts = KcListCreate(pool, nullptr);
    KcListAppend(e->texts, KcPoolStrDup(pool, L"CREATE TABLE", nullptr));
    KcListAppend(list, e);
  }
  // One entry alone keeps its block when asked.
  auto* kept = static_cast<KcDbEvent*>(KcListFirst(list));
  KcListRemoveCurrent(list);
  // With 0 the texts are freed and their pointers nulled but the block stays allocated, so it can
  // still be read below and is then freed by hand.
  FreeEventEntry(pool, kept, 0);
  EXPECT_EQ(kept->owner, nullptr);
  EXPECT_EQ(kept->texts, nullptr);
  KcPoolFree(pool, kept);
  FreeEventList(pool, list);
  // Null lists and entries must be accepted without effect.
  FreeEventList(pool, nullptr);
  FreeEventEntry(pool, nullptr, 1);
  KcPoolStatsRecord after{};
  KcPoolStats(pool, &after);
  // Compared before the pool is destroyed, while a leftover block can still be counted.
  EXPECT_EQ(after.count, before.count);
  KcPoolDestroy(pool);
}

}  // namespace
