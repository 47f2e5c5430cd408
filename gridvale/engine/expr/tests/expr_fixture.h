// A report as the expression parser sees it: typed columns with names, a named
// object table of gob records, retrieval arguments and a host function hook.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/messages.h"
#include "expr/expr_lexer_internal.h"
#include "expr/expr_parser.h"
#include "core/gob_record.h"
#include "kxcommon/kc_hash.h"
#include "kxcommon/kc_pool.h"

namespace exprtest {

// The host function hook: knows "myfunc" (number), "mystr" (string), "mydec"
// (decimal) and "badtype" (an unknown result type); remembers the last call.
struct HookLog {
  std::wstring name;
  std::vector<uint16_t> types;
  // Raised before the hook looks at its arguments, so calls that are answered with 0 count as
  // well.
  int calls = 0;
};
// A local static in an inline function is one object for the whole program. It outlives a single
// test, which is why SetUp overwrites it with an empty log.
inline HookLog& hookLog() {
  static HookLog log;
  return log;
}
// Answers type queries only: with `values` null and `evaluate` zero it writes an int32 type code
// through `result` and returns 1. A request to evaluate, or an unknown name, returns 0 and leaves
// `result` untouched, though the call is logged either way.
inline int testHook(const wchar_t* name, int count, const uint16_t* types, void** values, void* result, int evaluate) {
  HookLog& log = hookLog();
  ++log.calls;
  log.name = name;
  log.types.assign(types, types + count);
  if (values || evaluate) return 0;
  int32_t* type = static_cast<int32_t*>(result);
  // "amount" is also the name of column 2, so a test can tell a call from a column reference by
  // the parenthesis alone.
  if (log.name == L"myfunc" || log.name == L"amount") *type = 1;
  else if (log.name == L"mystr") *type = 6;
  else if (log.name == L"mydec") *type = 5;
  else if (log.name == L"badtype") *type = 99;
  else return 0;
  return 1;
}

// The key callback of the object table. Entries are whole column or compute records read here
// through GVGobRecord, which relies on `head` being at their start.
inline const wchar_t* gobName(const void* entry) { return static_cast<const GVGobRecord*>(entry)->name; }

class ExprFixture : public ::testing::Test {
 protected:
  KCPOOL pool = nullptr;
  KCHASH objects = nullptr;
  GVExprContext* ctx = nullptr;
  // Kept so that a test can check by pointer which object a reference was bound to.
  GVGobRecord* nameObject = nullptr;

  // Columns: 1 name char(20), 2 amount number, 3 price decimal, 4 hired date,
  // 5 start time, 6 stamp datetime, 7 pic blob, 8 qty long.
  void SetUp() override {
    pool = KcPoolCreate(0);
    ASSERT_NE(pool, nullptr);
    // A column's number is its place here plus one. A row put in the middle shifts the numbers
    // used by addColumnObject below and by the lexer tests.
    static const struct {
      uint8_t type;
      const wchar_t* name;
      int32_t width;
    } columns[] = {{1, L"Name", 20}, {2, L"amount", 8}, {10, L"price", 16}, {4, L"hired", 12},
                   {5, L"start", 8}, {3, L"stamp", 20}, {7, L"pic", 0},     {12, L"qty", 8}};
    std::vector<GVExprColumnSource> sources;
    for (const auto& c : columns) sources.push_back({c.type, KcPoolStrDup(pool, c.name, nullptr), c.width});
    objects = KcHashCreate(31, &gobName, KC_HASH_NOCASE, 0, pool, nullptr);
    // Shares its name with column 1, whereas "amount_t" matches no column and can reach column 2
    // only through its object.
    nameObject = addColumnObject(L"name", 1);
    addColumnObject(L"amount_t", 2);
    // The value code decides the code of a reference: the lexer tests expect 204 for "total" (35)
    // and 205 for "label" (37).
    addCompute(L"total", 35, 0);
    addCompute(L"label", 37, 0);
    addCompute(L"pending", 35, GV_EXPR_FLAG_PLACEHOLDER);
    auto* args = static_cast<GVRetrieveArgList*>(
        KcPoolAlloc(pool, offsetof(GVRetrieveArgList, entries) + 4 * sizeof(GVRetrieveArg), nullptr));
    args->count = 4;
    args->entries[0] = {KcPoolStrDup(pool, L"arg_s", nullptr), nullptr, 1, 0};
    args->entries[1] = {KcPoolStrDup(pool, L"arg_n", nullptr), nullptr, 2, 0};
    args->entries[2] = {KcPoolStrDup(pool, L"arg_d", nullptr), nullptr, 4, 0};
    args->entries[3] = {KcPoolStrDup(pool, L"arg_list", nullptr), nullptr, 2, 1};
    GVExprContextSetup setup{pool, nullptr,  static_cast<uint16_t>(sources.size()), sources.data(), 2, objects,
                             args, &testHook};
    ctx = gvExprContextInit(setup, nullptr);
    ASSERT_NE(ctx, nullptr);
    hookLog() = HookLog();
  }

  // The context and the table go before the pool they were made in. Names, records and nodes are
  // not freed singly but left to KcPoolDestroy.
  void TearDown() override {
    gvExprContextFree(ctx);
    KcHashDestroy(objects);
    KcPoolDestroy(pool);
  }

  GVGobRecord* addColumnObject(const wchar_t* name, int16_t column) {
    auto* gob = static_cast<GVColumnGobRecord*>(KcPoolAlloc(pool, 316, nullptr));
    std::memset(gob, 0, 316);
    gob->head.kind = GV_GOB_COLUMN;
    gob->head.name = KcPoolStrDup(pool, name, nullptr);
    gob->columnNumber = column;
    // The name must be set before this, since the table gets its key by calling gobName on the
    // record.
    KcHashInsert(objects, gob);
    return &gob->head;
  }

  void addCompute(const wchar_t* name, uint16_t valueCode, uint16_t flags) {
    auto* gob = static_cast<GVComputeGobRecord*>(KcPoolAlloc(pool, sizeof(GVComputeGobRecord), nullptr));
    std::memset(gob, 0, sizeof(*gob));
    gob->head.kind = GV_GOB_COMPUTE;
    gob->head.name = KcPoolStrDup(pool, name, nullptr);
    // Allocated at the full GVExprValue size, although only the code and flags of its node part
    // are set; its tree stays null.
    auto* value = static_cast<GVExprNode*>(KcPoolAlloc(pool, sizeof(GVExprValue), nullptr));
    std::memset(value, 0, sizeof(GVExprValue));
    value->code = valueCode;
    value->flags = flags;
    gob->expression = value;
    KcHashInsert(objects, gob);
  }

  struct Parsed {
    GVExprNode* node;
    std::wstring error;
  };

  // gvExprParse over the text.
  Parsed value(const wchar_t* text, uint16_t expected = 175, int withDefault = 0) {
    wchar_t error[GV_EXPR_ERROR_SIZE];
    // Filled with a non-zero pattern so that a terminator the parser did not write cannot pass for
    // an empty message. The buffer is turned into a wstring even after a successful parse, so
    // gvExprParse has to terminate it then too.
    std::memset(error, 0xCC, sizeof(error));
    ctx->text = text;
    GVExprNode* node = gvExprParse(ctx, expected, withDefault, error);
    return {node, error};
  }

  // The expression tree of a text parsed as any type.
  GVExprNode* tree(const wchar_t* text) {
    Parsed p = value(text);
    // A non-fatal check, as a function that returns a value cannot use ASSERT. Callers get null
    // after a failure, which codeOf and child accept.
    EXPECT_NE(p.node, nullptr) << "text: " << testing::PrintToString(std::wstring(text))
                               << " error: " << testing::PrintToString(p.error);
    return p.node ? reinterpret_cast<GVExprValue*>(p.node)->tree : nullptr;
  }

  // The number of the first message of a whole-text parse (0 when none).
  uint16_t messageOf(const wchar_t* text) {
    GVExprParser parser;
    if (!gvExprParserOpen(&parser, ctx, text)) return 0xFFFF;
    GVExprNode* node = gvExprParseExpression(&parser);
    // A tree may be complete before the text is, so anything left over counts as an error. When
    // there is no node, the number set by the parser itself is kept.
    if (node && !KcLexTakeToken(parser.scanner, KC_LEX_END)) gvExprFail(&parser, GV_MSG_EXPR_NOT_VALID);
    uint16_t number = parser.errorNumber;
    gvExprParserClose(&parser);
    return number;
  }

  std::wstring message(uint16_t id) {
    // The loaded text belongs to the pool, so it is copied into the wstring before being freed.
    wchar_t* text = gvLoadMessage(pool, nullptr, id, 0);
    std::wstring out = text ? text : L"";
    KcPoolFree(pool, text);
    return out;
  }
};

inline GVExprNode* child(GVExprNode* node, int index) {
  return node ? reinterpret_cast<GVExprOperator*>(node)->operands[index] : nullptr;
}
// 0xFFFF stands for a missing node, so a failed parse shows up as a wrong code in the comparison
// instead of a crash.
inline uint16_t codeOf(const GVExprNode* node) { return node ? node->code : 0xFFFF; }

}  // namespace exprtest
