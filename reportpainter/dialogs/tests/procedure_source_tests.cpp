// The stored-procedure picker's lines, order, execute texts and argument blocks, and the
// "Modify Stored Procedure Data Source" dialog's splitting and joining of execute texts and
// its check of the arguments a text uses.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/procedure_methods_sheet.h"
#include "dialogs/procedure_picker.h"
#include "dialogs/procedure_source_dialog.h"
#include "kxcommon/kc_list.h"
#include "kxcommon/kc_pool.h"

namespace {

// Builds procedure and parameter records in memory, with no database, and compares what the picker
// and dialog functions return with fixed tables of expected values. Parameter lists come from one
// helper class that owns the pool, the list and the records the list points to. The same records
// feed both the execute text and the argument block, and that block is then what the check for
// undefined arguments searches. A last test feeds generated texts to the readers and checks bounds
// instead of exact answers.
KcDbProcedure Procedure(const wchar_t* owner, const wchar_t* name, int32_t number) {
  return KcDbProcedure{const_cast<wchar_t*>(name), const_cast<wchar_t*>(owner), number, 0};
}

// Owns everything a parameter list needs for the length of one test. The list holds pointers into
// args_, so call every Add first and List once: a later Add may move the vector's elements, and a
// second List appends each parameter again. Names are kept as bare pointers and must outlive the
// object.
class Parameters {
 public:
  // The list is created from pool_, so pool_ has to stay declared before list_; members are
  // initialized in declaration order, whatever order is written here.
  Parameters() : pool_(KcPoolCreate(0)), list_(KcListCreate(pool_, nullptr)) {}
  ~Parameters() {
    // The list goes before the pool it was created from.
    KcListDestroy(list_);
    KcPoolDestroy(pool_);
  }
  Parameters(const Parameters&) = delete;
  Parameters& operator=(const Parameters&) = delete;
  Parameters& Add(const wchar_t* name, int32_t hostType, int32_t direction = KC_DB_PARAM_IN) {
    auto& arg = args_.emplace_back();
    arg = KcDbProcedureArg{};
    arg.name = const_cast<wchar_t*>(name);
    arg.hostType = hostType;
    arg.direction = direction;
    return *this;
  }
  KCLIST List() {
    // Addresses are taken only here, once the vector has stopped growing.
    for (auto& arg : args_) KcListAppend(list_, &arg);
    return list_;
  }
  KCPOOL pool() const { return pool_; }

 private:
  KCPOOL pool_;
  KCLIST list_;
  std::vector<KcDbProcedureArg> args_;
};

TEST(ProcedurePicker, ListLinesShowTheOwnerAndANumberFromTwo) {
  const struct {
    const wchar_t* owner;
    int32_t number;
    int32_t own;
    const wchar_t* line;
  } cases[] = {
      {L"kx", 1, 1, L"emps"},        {L"kx", 2, 1, L"emps;2"}, {L"dbo", 1, 0, L"dbo.emps"},
      {L"dbo", 3, 0, L"dbo.emps;3"}, {nullptr, 1, 0, L"emps"}, {nullptr, 2, 0, L"emps;2"},
  };
  // The owner is left out when the item is marked as the user's own or has no owner, and the
  // number is shown from 2 up. So dbo with number 3 gives "dbo.emps;3", while the user's own
  // number 1 gives plain "emps".
  for (const auto& c : cases) {
    const KcDbProcedure p = Procedure(c.owner, L"emps", c.number);
    EXPECT_EQ(pgvProcedureListLine(GvProcedureItem{&p, -1, c.own}), c.line) << c.line;
  }
}

TEST(ProcedurePicker, TheUsersOwnComeFirstByNameThenTheOthersByOwner) {
  const KcDbProcedure procedures[] = {Procedure(L"zed", L"a", 1), Procedure(L"kx", L"b", 1),
                                      Procedure(L"abe", L"z", 1), Procedure(L"kx", L"a", 2),
                                      Procedure(L"kx", L"a", 1),  Procedure(L"abe", L"c", 1)};
  std::vector<GvProcedureItem> items;
  // The own flag is worked out by the caller, here by comparing with "kx"; the sort relies on the
  // flag. "a;2" is put in ahead of "a;1", so the expected order also proves that equal names are
  // sorted by number.
  for (const auto& p : procedures) items.push_back(GvProcedureItem{&p, -1, lstrcmpW(p.owner, L"kx") == 0 ? 1 : 0});
  pgvSortProcedureItems(items);
  std::vector<std::wstring> lines;
  for (const auto& item : items) lines.push_back(pgvProcedureListLine(item));
  EXPECT_EQ(lines, (std::vector<std::wstring>{L"a", L"a;2", L"b", L"abe.c", L"abe.z", L"zed.a"}));
}

// Each parameter becomes "name = :bare name", joined by a comma and a blank. A leading @ stays on
// the left side but is dropped after the colon, so @A gives "@A = :A". Unlike the list lines, the
// text carries the number even when it is 1.
TEST(ProcedurePicker, ExecuteTextsBindEveryParameterWhateverItsDirection) {
  const KcDbProcedure p = Procedure(L"O", L"P", 1);
  {
    Parameters parameters;
    parameters.Add(L"@A", KC_DB_HOST_VARCHAR).Add(L"@B", KC_DB_HOST_LONG);
    EXPECT_EQ(pgvProcedureExecuteText(1, &p, parameters.List()), L"1 execute O.P;1 @A = :A, @B = :B");
  }
  {
    Parameters parameters;
    parameters.Add(L"a", KC_DB_HOST_INTEGER, KC_DB_PARAM_IN)
        .Add(L"b", KC_DB_HOST_DECIMAL, KC_DB_PARAM_INOUT)
        .Add(L"c", KC_DB_HOST_DATE, KC_DB_PARAM_OUT);
    EXPECT_EQ(pgvProcedureExecuteText(1, &p, parameters.List()), L"1 execute O.P;1 a = :a, b = :b, c = :c");
  }
  // Without parameters the text ends in the blank after the number.
  const KcDbProcedure numbered = Procedure(L"dbo", L"rows", 2);
  // A null parameter list is accepted and counts as no parameters.
  EXPECT_EQ(pgvProcedureExecuteText(1, &numbered, nullptr), L"1 execute dbo.rows;2 ");
  const KcDbProcedure ownerless = Procedure(nullptr, L"rows", 1);
  // The first argument becomes the leading result-set number, and a missing owner also drops the
  // dot.
  EXPECT_EQ(pgvProcedureExecuteText(3, &ownerless, nullptr), L"3 execute rows;1 ");
}

TEST(ProcedurePicker, ArgumentBlocksTakeBareNamesAndTheTypesOfTheTable) {
  const struct {
    int32_t hostType;
    uint8_t type;
  } types[] = {{1, 3},  {2, 3},  {14, 3},  {3, 1},   {5, 1}, {6, 1}, {11, 1}, {17, 1}, {19, 1}, {20, 1}, {21, 1},
               {22, 1}, {4, 11}, {23, 11}, {25, 11}, {7, 7}, {8, 9}, {9, 5},  {0, 1},  {15, 1}, {99, 1}};
  // Several host types share one argument type. A host type with no entry of its own falls back to
  // 1, as the made-up 99 shows.
  for (const auto& t : types) EXPECT_EQ(pgvProcedureArgumentType(t.hostType), t.type) << t.hostType;

  // One @ and 200 letters: the block keeps 127 letters, so the @ is removed before the name is cut
  // and does not use up a place. The string must stay alive until the block is built, because Add
  // stores only its pointer.
  const std::wstring longName = L"@" + std::wstring(200, L'n');
  Parameters parameters;
  parameters.Add(L"@A", KC_DB_HOST_VARCHAR).Add(L"b", KC_DB_HOST_DATETIME).Add(longName.c_str(), KC_DB_HOST_DECIMAL);
  GvRetrieveArgumentList* block = pgvProcedureArgumentBlock(parameters.pool(), nullptr, parameters.List());
  // An assertion rather than an expectation, since the lines below read through the pointer.
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->count, 3);
  // The block carries its count twice and both must agree.
  EXPECT_EQ(block->countCopy, 3);
  EXPECT_EQ(std::wstring(block->entries[0].name), L"A");
  EXPECT_EQ(block->entries[0].type, 3);
  EXPECT_EQ(std::wstring(block->entries[1].name), L"b");
  EXPECT_EQ(block->entries[1].type, 5);
  EXPECT_EQ(std::wstring(block->entries[2].name), std::wstring(127, L'n'));
  EXPECT_EQ(block->entries[2].type, 11);
  // The block is returned to the pool it came from while that pool still exists; the helper
  // destroys the pool at the end of the test.
  KcPoolFree(parameters.pool(), block);
  Parameters none;
  // An empty list gives no block at all, so callers must be ready for null and not look for a
  // count of zero.
  EXPECT_EQ(pgvProcedureArgumentBlock(none.pool(), nullptr, none.List()), nullptr);
}

TEST(ProcedureSourceDialog, ExecuteTextsSplitIntoTheResultSetAndTheRest) {
  const struct {
    const wchar_t* text;
    int resultSet;
    const wchar_t* rest;
  } cases[] = {
      {L"1 execute dbo.rows;1 ", 1, L"execute dbo.rows;1 "},
      {L"3 execute dbo.rows;1 @a = :a", 3, L"execute dbo.rows;1 @a = :a"},
      {L"0 execute x", 1, L"execute x"},
      {L"execute x", 1, L"execute x"},
      {L"12   execute x", 12, L"execute x"},
      {L"7", 7, L"7"},
      {L"", 1, L""},
      {nullptr, 1, L""},
      {L"99999999999999999999999999999999999 execute x", 32767, L"99999 execute x"},
  };
  for (const auto& c : cases) {
    // Both outputs start with values no case expects, so a reader that leaves one unwritten fails,
    // even for null or empty text.
    int resultSet = -5;
    std::wstring rest = L"?";
    // A missing or zero number reads as 1, and the blanks after a number are dropped. A text that
    // is only a number is also kept whole as the rest, so "7" gives 7 and "7". The overlong digit
    // run is capped at 32767 and the digits beyond the reader's limit stay in the rest.
    pgvSplitExecuteText(c.text, &resultSet, &rest);
    EXPECT_EQ(resultSet, c.resultSet) << (c.text ? c.text : L"(null)");
    EXPECT_EQ(rest, c.rest) << (c.text ? c.text : L"(null)");
  }
}

TEST(ProcedureSourceDialog, TheResultSetFieldGivesThePrefixOrOne) {
  const struct {
    const wchar_t* field;
    const wchar_t* text;
  } cases[] = {{L"3", L"3 execute x"},  {L"0", L"1 execute x"},     {L"", L"1 execute x"},
               {L"-2", L"1 execute x"}, {L"abc", L"1 execute x"},   {L" 4 ", L"4 execute x"},
               {L"4x", L"1 execute x"}, {L"99999", L"1 execute x"}, {nullptr, L"1 execute x"}};
  // The field counts only when all of it, apart from surrounding blanks, is a positive number in
  // range. "4x" therefore gives 1 and not 4, and 99999 also gives 1, where splitting caps a number
  // that is too large.
  for (const auto& c : cases)
    EXPECT_EQ(pgvJoinExecuteText(c.field, L"execute x"), c.text) << (c.field ? c.field : L"(null)");
}

TEST(ProcedureSourceDialog, EveryArgumentATextUsesMustBeDefined) {
  KCPOOL pool = KcPoolCreate(0);
  Parameters parameters;
  parameters.Add(L"dept", KC_DB_HOST_LONG).Add(L"@name", KC_DB_HOST_VARCHAR);
  // The block stores bare names, which is why "@name" defines the argument that a text uses as
  // ":name".
  GvRetrieveArgumentList* block = pgvProcedureArgumentBlock(pool, nullptr, parameters.List());
  const struct {
    const wchar_t* text;
    const wchar_t* undefined;
  } cases[] = {
      {L"1 execute o.p;1 dept = :dept, @name = :name", L""},
      {L"1 execute o.p;1 dept = :DEPT", L""},
      {L"1 execute o.p;1 dept = :dept, x = :other", L"other"},
      {L"1 execute o.p;1 a = ':quoted', b = \":q2\"", L""},
      {L"1 execute o.p;1 a = ':open", L""},
      {L"1 execute o.p;1 a = :", L""},
      {L"1 execute o.p;1 :deptx", L"deptx"},
      {L"", L""},
  };
  // The answer is the first undefined name without its colon, or empty when there is none. Names
  // match whole and without regard to case: ":DEPT" finds dept, ":deptx" does not. Colons inside
  // single or double quotes are skipped, an unclosed quote hides the rest of the text, and a colon
  // with no name after it is ignored.
  for (const auto& c : cases) EXPECT_EQ(pgvUndefinedExecuteArgument(c.text, block), c.undefined) << c.text;
  // With no block nothing is defined, so the first name used is reported.
  EXPECT_EQ(pgvUndefinedExecuteArgument(L"1 execute o.p;1 a = :dept", nullptr), L"dept");
  KcPoolFree(pool, block);
  KcPoolDestroy(pool);
}

// The result starts with the blank after "execute" and ends before the next blank, so the
// arguments fall away. Only a group of exactly ";0" is removed: ";2" and ";00" stay. A text
// without the word "execute" gives an empty result.
TEST(ProcedureMethods, ThePickedTextKeepsTheProcedureAndItsGroup) {
  const struct {
    const wchar_t* executeText;
    const wchar_t* procedure;
  } cases[] = {
      {L"1 execute dbo.upd;0 @a = :a", L" dbo.upd"},
      {L"1 execute dbo.upd;0", L" dbo.upd"},
      {L"1 execute dbo.upd;2 @a = :a, @b = :b", L" dbo.upd;2"},
      {L"1 execute dbo.upd;1 ", L" dbo.upd;1"},
      {L"1 execute dbo.upd;00 x", L" dbo.upd;00"},
      {L"1 execute dbo.upd", L" dbo.upd"},
      {L"1 exec", L""},
      {L"", L""},
      {nullptr, L""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(pgvMethodProcedureText(c.executeText), c.procedure) << (c.executeText ? c.executeText : L"(null)");
  // The operations' slots of the data definition: update, insert, delete.
  EXPECT_EQ(pgvMethodSlot(1), 0);
  // Operations 2 and 3 map crosswise, to slots 2 and 1, so the slot cannot be had by subtracting
  // one from the operation.
  EXPECT_EQ(pgvMethodSlot(2), 2);
  EXPECT_EQ(pgvMethodSlot(3), 1);
  // Numbers on either side of 1 to 3 give -1, which must not be used as an index.
  EXPECT_EQ(pgvMethodSlot(0), -1);
  EXPECT_EQ(pgvMethodSlot(4), -1);
}

TEST(ProcedureSourceDialog, AnyExecuteTextIsReadWithoutHarm) {
  // Random texts of digits, blanks, quotes, colons, semicolons and names through every reader
  // of execute texts: each gives an answer of its rules, none reads past its text.
  const wchar_t pieces[][12] = {L"1",  L"0", L"99999", L" ",  L"  ", L"execute", L"exec", L":", L"::",   L":a", L"'",
                                L"\"", L";", L";0",    L";2", L"@x", L"dbo.p",   L",",    L"=", L"\r\n", L"\t", L"~"};
  Parameters parameters;
  parameters.Add(L"a", KC_DB_HOST_LONG);
  GvRetrieveArgumentList* block = pgvProcedureArgumentBlock(parameters.pool(), nullptr, parameters.List());
  // A fixed seed gives the same 2000 texts on each run, so a failure can be repeated. The unsigned
  // arithmetic wraps by definition.
  uint32_t seed = 121;
  for (int i = 0; i < 2000; ++i) {
    std::wstring text;
    seed = seed * 1103515245u + 12345u;
    // The high bits are used because the low bits of such a generator repeat after short cycles.
    // Between 0 and 11 pieces are joined, so empty texts occur too.
    const int count = static_cast<int>((seed >> 16) % 12);
    for (int p = 0; p < count; ++p) {
      seed = seed * 1103515245u + 12345u;
      text += pieces[(seed >> 16) % (sizeof(pieces) / sizeof(pieces[0]))];
    }
    int resultSet = 0;
    std::wstring rest;
    pgvSplitExecuteText(text.c_str(), &resultSet, &rest);
    EXPECT_GE(resultSet, 1);
    EXPECT_LE(rest.size(), text.size());
    // The whole text is passed as the field, which is mostly not a number; the prefix is written
    // regardless, so the result is never empty.
    const std::wstring joined = pgvJoinExecuteText(text.c_str(), rest.c_str());
    EXPECT_FALSE(joined.empty());
    const std::wstring undefined = pgvUndefinedExecuteArgument(text.c_str(), block);
    // The block defines a, so that exact name may never be reported. A longer name such as "a1",
    // formed when pieces join, still may.
    EXPECT_NE(undefined, L"a");
    EXPECT_LE(pgvMethodProcedureText(text.c_str()).size(), text.size());
  }
  KcPoolFree(parameters.pool(), block);
}

}  // namespace
