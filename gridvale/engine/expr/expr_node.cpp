// Node codes: type classes, block sizes, and the walks that free and copy trees.
#include "expr/expr_node.h"

#include <array>
#include <cstring>
#include <initializer_list>

#include "expr/expr_internal.h"
#include "expr/tree_helpers_walk_internal.h"

namespace {

// One run of node codes, with both ends included. A single code is written with the same number
// twice, as in {34, 34}.
struct Span {
  uint16_t first, last;
};

// Writes the class into each entry of the given runs: {93, 96} sets entries 93, 94, 95 and 96. A
// later call overwrites an earlier one where runs overlap. The index is not checked, so no run may
// go past 359, the last entry of the table.
void mark(std::array<uint8_t, 360>& table, std::initializer_list<Span> spans, uint8_t value) {
  for (const Span& s : spans)
    for (unsigned c = s.first; c <= s.last; ++c) table[c] = value;
}

// Gives the table that maps a node code to its type class. The lambda fills it once, on the first
// call, and later calls return the same array.
const std::array<uint8_t, 360>& classTable() {
  static const std::array<uint8_t, 360> table = [] {
    std::array<uint8_t, 360> t;
    // Number is the starting value, so a code that no run below names counts as a number; 24 and
    // 29 get their class this way. A new code with another result type needs an entry in one of
    // the runs.
    t.fill(GV_CLASS_NUMBER);
    mark(t,
         {{0, 23},
          {34, 34},
          {44, 46},
          {146, 146},
          {149, 154},
          {156, 156},
          {186, 186},
          {245, 246},
          {248, 249},
          {251, 257},
          {271, 271},
          {286, 291},
          {333, 334},
          {338, 338}},
         GV_CLASS_BOOLEAN);
    mark(t, {{25, 25},   {30, 30},   {37, 37},   {43, 43},   {72, 72},   {76, 76},   {84, 84},   {88, 88},   {93, 96},
             {98, 100},  {102, 107}, {127, 127}, {139, 141}, {144, 144}, {147, 147}, {157, 157}, {180, 181}, {183, 183},
             {188, 189}, {195, 195}, {199, 199}, {205, 205}, {210, 210}, {214, 214}, {232, 232}, {236, 236}, {240, 240},
             {259, 259}, {278, 281}, {283, 283}, {297, 297}, {332, 332}, {340, 340}},
         GV_CLASS_STRING);
    mark(t, {{26, 26},   {28, 28},   {31, 31},   {33, 33},   {39, 39},   {41, 41},   {73, 73},   {77, 77},   {85, 85},
             {89, 89},   {129, 130}, {160, 161}, {176, 177}, {179, 179}, {184, 184}, {196, 196}, {200, 200}, {202, 202},
             {206, 206}, {211, 211}, {215, 215}, {233, 233}, {237, 237}, {241, 241}, {260, 260}},
         GV_CLASS_DATE);
    mark(t, {{27, 27},   {32, 32},   {40, 40},   {74, 74},   {78, 78},   {86, 86},   {90, 90},
             {134, 135}, {162, 162}, {178, 178}, {187, 187}, {197, 197}, {201, 201}, {203, 203},
             {207, 207}, {212, 212}, {216, 216}, {234, 234}, {238, 238}, {242, 242}, {261, 261}},
         GV_CLASS_TIME);
    mark(t, {{42, 42}, {166, 166}}, GV_CLASS_BITMAP);
    mark(t, {{284, 285}, {292, 296}, {299, 303}, {306, 321}, {324, 331}, {335, 337}}, GV_CLASS_DECIMAL);
    mark(t, {{349, 350}}, GV_CLASS_PAINT);
    mark(t, {{356, 357}}, GV_CLASS_RICHTEXT);
    mark(t, {{358, 359}}, GV_CLASS_RICHTEXTFILE);
    // Codes without a type of their own have to be listed here, or they would keep the number
    // class from the fill. Code 175 is among them, the answer of the keyword search for an unknown
    // word.
    mark(t,
         {{36, 36},
          {38, 38},
          {60, 61},
          {63, 70},
          {79, 82},
          {91, 91},
          {145, 145},
          {155, 155},
          {167, 167},
          {170, 170},
          {175, 175},
          {219, 227},
          {247, 247},
          {304, 305},
          {322, 323},
          {339, 339}},
         GV_CLASS_NONE);
    return t;
  }();
  return table;
}

// Linear search through the runs, both ends included. The runs need no order, and an empty list
// gives false.
bool in(uint16_t code, std::initializer_list<Span> spans) {
  for (const Span& s : spans)
    if (code >= s.first && code <= s.last) return true;
  return false;
}

}  // namespace

namespace gvexpr {

// Decides which struct a node's block is read as; sizing, freeing and copying all cast by this
// answer. The first test that matches wins, and what is left is split by operand count. A new code
// with its own layout therefore needs an entry here, and also in the -1 list of
// gvExprOperandCount.
Family familyOf(uint16_t code) {
  if (code > GV_EXPR_LAST_CODE) return Family::None;
  // Codes of one family are not all neighbours: the column codes 24 to 28 have class number,
  // string, date, time and date, while the decimal one is 285. The same split recurs in the
  // families below.
  if (in(code, {{24, 28}, {167, 167}, {285, 285}})) return Family::Column;
  switch (code) {
    case 29:
      return Family::NumberLiteral;
    case 30:
      return Family::StringLiteral;
    case 31:
    case 32:
    case 33:
      return Family::DateTimeLiteral;
    case 335:
      return Family::DecimalLiteral;
    case 182:
      return Family::List;
    case 250:
      return Family::ValueList;
    case 148:
      return Family::Short;
    default:
      break;
  }
  if (in(code, {{34, 43}, {247, 247}, {299, 299}, {350, 350}, {357, 357}, {359, 359}})) return Family::Value;
  if (in(code, {{258, 261}, {317, 317}})) return Family::Case;
  if (isAggregateCode(code)) return Family::Aggregate;
  if (in(code, {{209, 216}, {319, 319}, {321, 321}})) return Family::Ranked;
  if (in(code, {{191, 201}, {311, 314}, {91, 91}, {170, 170}, {323, 323}, {336, 336}})) return Family::Short;
  if (in(code, {{228, 238}, {327, 330}})) return Family::Crosstab3;
  if (in(code, {{204, 207}, {301, 301}})) return Family::Named;
  if (in(code, {{239, 242}, {331, 331}})) return Family::Short;
  if (in(code, {{183, 187}, {337, 337}})) return Family::External;
  // Only plain nodes get this far: a bare header when there are no operands, else a header
  // followed by child pointers. Code 52 has count 0 and becomes None; code 0 has count 2 and
  // becomes Operator.
  if (gvExprOperandCount(code) == 0) return Family::None;
  return Family::Operator;
}

// Covers only the codes stored as GVExprAggregate. The ranked codes and the few short ones that
// gvExprHasAggregate also accepts are left out, because familyOf uses this answer to choose the
// struct.
bool isAggregateCode(uint16_t code) {
  return in(code, {{53, 59},
                   {71, 78},
                   {83, 90},
                   {171, 174},
                   {217, 218},
                   {300, 300},
                   {302, 303},
                   {306, 309},
                   {315, 316},
                   {320, 320},
                   {325, 326}});
}

}  // namespace gvexpr

using gvexpr::Family;
using gvexpr::familyOf;

// The class by code alone. For nodes whose type depends on their contents, such as lists and codes
// 262 to 268, gvExprResultType gives the real answer.
GVExprTypeClass gvExprCodeClass(uint16_t code) {
  // Keeps the index inside the 360 entries of the table.
  if (code > GV_EXPR_LAST_CODE) return GV_CLASS_NONE;
  return static_cast<GVExprTypeClass>(classTable()[code]);
}

// The type of a node's result, taken from its contents where the code does not settle it, else
// from the class table. A null node has no type.
GVExprTypeClass gvExprResultType(const GVExprNode* node) {
  if (!node) return GV_CLASS_NONE;
  uint16_t code = node->code;
  if (code == GV_EXPR_LIST) {
    auto* list = reinterpret_cast<const GVExprList*>(node);
    // A list takes the type of its first value; the others are not compared with it. An empty list
    // has no first value to read and gives GV_CLASS_NONE.
    return list->count ? gvExprResultType(list->values[0]) : GV_CLASS_NONE;
  }
  if (code == GV_EXPR_VALUE_LIST)
    return static_cast<GVExprTypeClass>(reinterpret_cast<const GVExprValueList*>(node)->elementClass);
  // These codes pass on the type of their first operand. Code 265 over a string literal (30) gives
  // string, although the table holds number for 265. Each of the seven has at least one operand,
  // so the slot exists.
  if (code >= 262 && code <= 268) return gvExprResultType(reinterpret_cast<const GVExprOperator*>(node)->operands[0]);
  return gvExprCodeClass(code);
}

// The number of child pointers directly after the header of a plain node. -1 means that no such
// count applies: the code is out of range, or its family has its own struct and perhaps a count
// stored in the node.
int gvExprOperandCount(uint16_t code) {
  if (code > GV_EXPR_LAST_CODE) return -1;
  if (in(code, {{52, 52},
                {60, 70},
                {79, 82},
                {130, 130},
                {134, 134},
                {147, 147},
                {168, 169},
                {175, 175},
                {190, 190},
                {208, 208},
                {219, 227},
                {243, 244},
                {270, 270},
                {276, 276},
                {304, 305},
                {322, 322},
                {339, 339},
                {341, 347},
                {351, 355}}))
    return 0;
  if (in(code,
         {{0, 23},    {44, 45},   {48, 51},   {94, 96},   {103, 103}, {115, 115}, {118, 118}, {123, 123}, {126, 126},
          {129, 129}, {135, 135}, {137, 137}, {139, 141}, {146, 146}, {159, 159}, {179, 180}, {249, 249}, {251, 253},
          {262, 262}, {271, 271}, {278, 280}, {286, 291}, {293, 296}, {324, 324}, {332, 333}, {338, 338}}))
    return 2;
  if (in(code, {{100, 101},
                {143, 145},
                {177, 177},
                {202, 203},
                {248, 248},
                {254, 257},
                {269, 269},
                {272, 272},
                {281, 282},
                {318, 318},
                {334, 334}}))
    return 3;
  if (in(code, {{102, 102}, {157, 158}, {283, 283}})) return 4;
  // Every other code of the other families answers -1; the rest hold one child.
  static const std::initializer_list<Span> others = {
      {24, 43},   {53, 59},   {71, 78},   {83, 91},   {148, 148}, {167, 167}, {170, 174}, {182, 187}, {191, 201},
      {204, 207}, {209, 218}, {228, 242}, {247, 247}, {250, 250}, {258, 261}, {285, 285}, {299, 303}, {306, 309},
      {311, 317}, {319, 321}, {323, 323}, {325, 331}, {335, 337}, {350, 350}, {357, 357}, {359, 359}};
  if (in(code, others)) return -1;
  // The default for a code in none of the lists, for example 46. A code added without an entry
  // above is thus taken to have one child, and its block is sized for that.
  return 1;
}

// Blocks of the Value family are cut to the member the code uses, so another member of `value`
// must not be read or written. Code 34 needs 2 bytes after the base, code 36 needs 2 * 4 + 2 = 10,
// and code 42 ends where `value` begins.
size_t gvExprValueSize(uint16_t code) {
  const size_t base = offsetof(GVExprValue, value);
  switch (code) {
    case 34:
      return base + sizeof(uint16_t);
    case 35:
      return base + 2 * sizeof(double);
    case 36:
      return base + 2 * sizeof(int32_t) + sizeof(uint16_t);
    case 37:
    case 350:
    case 357:
    case 359:
      return base + 2 * sizeof(wchar_t*);
    case 38:
    case 43:
      return base + 2 * sizeof(wchar_t*) + sizeof(uint32_t);
    case 39:
    case 40:
    case 41:
      return base + 2 * sizeof(KcDateTime);
    case 299:
      return base + 2 * sizeof(KcDecimal);
    case 247:
      return offsetof(GVExprValue, shared);
    default:
      return base;  // 42 and the rest: no value fields
  }
}

// The exact byte size of a node's own block, without its children, texts or lists. Families with a
// variable tail read their `count` from the node, so it must be set and still match the
// allocation. gvExprCopyTree allocates and copies this many bytes.
size_t gvExprNodeSize(const GVExprNode* node) {
  if (!node) return 0;
  uint16_t code = node->code;
  switch (familyOf(code)) {
    case Family::None:
      return sizeof(GVExprNode);
    case Family::Column:
      return sizeof(GVExprColumnRef);
    case Family::NumberLiteral:
      return sizeof(GVExprNumberLiteral);
    case Family::StringLiteral:
      return sizeof(GVExprStringLiteral);
    case Family::DateTimeLiteral:
      return sizeof(GVExprDateTimeLiteral);
    case Family::DecimalLiteral:
      return sizeof(GVExprDecimalLiteral);
    case Family::Operator:
      // The count cannot be -1 here, because familyOf has already sorted out each code that
      // answers -1. Should the two fall out of step, the cast would wrap and the size would come
      // out one pointer smaller than the header.
      return sizeof(GVExprNode) + sizeof(GVExprNode*) * static_cast<size_t>(gvExprOperandCount(code));
    case Family::ValueList:
      return offsetof(GVExprValueList, elements) +
             sizeof(GVExprNode*) * reinterpret_cast<const GVExprValueList*>(node)->count;
    case Family::Case:
      return offsetof(GVExprCase, pairs) + sizeof(GVExprWhenPair) * reinterpret_cast<const GVExprCase*>(node)->count;
    case Family::Aggregate:
      return sizeof(GVExprAggregate);
    case Family::Ranked:
      return sizeof(GVExprRanked);
    case Family::Short:
      return sizeof(GVExprCrosstabValue);
    case Family::Crosstab3:
      return sizeof(GVExprCrosstabValue3);
    case Family::Named:
      return sizeof(GVExprNamedRef);
    case Family::External:
      return offsetof(GVExprExternalCall, arguments) +
             sizeof(GVExprNode*) * reinterpret_cast<const GVExprExternalCall*>(node)->count;
    case Family::List:
      return offsetof(GVExprList, values) + sizeof(GVExprNode*) * reinterpret_cast<const GVExprList*>(node)->count;
    case Family::Value:
      return gvExprValueSize(code);
  }
  return sizeof(GVExprNode);
}

namespace gvexpr {

// Gives the address of the pointer, not the list, so that gvExprCopyTree can replace it in the
// copy. Null means the family has no such field; a non-null result may still point to a null list.
GVExprDistinctList** distinctOf(GVExprNode* node) {
  switch (familyOf(node->code)) {
    case Family::Aggregate:
      return &reinterpret_cast<GVExprAggregate*>(node)->distinct;
    case Family::Ranked:
      return &reinterpret_cast<GVExprRanked*>(node)->distinct;
    default:
      return nullptr;
  }
}

// Texts a node owns, besides those of its children.
template <typename Visit>
void forEachText(GVExprNode* node, Visit&& visit) {
  // The visitor gets the address of each text pointer: freeing reads it, copying overwrites it. A
  // text field missing here would leak on free and leave a copy pointing into the original's
  // memory.
  switch (familyOf(node->code)) {
    case Family::Named:
      visit(&reinterpret_cast<GVExprNamedRef*>(node)->name);
      break;
    case Family::External:
      visit(&reinterpret_cast<GVExprExternalCall*>(node)->name);
      break;
    case Family::Crosstab3:
      visit(&reinterpret_cast<GVExprCrosstabValue3*>(node)->valueName);
      break;
    case Family::List:
      visit(&reinterpret_cast<GVExprList*>(node)->text);
      break;
    case Family::Value: {
      auto* v = reinterpret_cast<GVExprValue*>(node);
      visit(&v->text);
      switch (node->code) {
        case 37:
        case 38:
        case 43:
        case 350:
        case 357:
        case 359:
          // Both fields may point to one text. It is then visited only as the constant, since a
          // second visit would free it twice. The test has to come before either visit, as the
          // visitor may change the pointers.
          if (v->value.text.cached != v->value.text.constant) visit(&v->value.text.cached);
          visit(&v->value.text.constant);
          break;
        default:
          break;
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace gvexpr

int gvExprHasAggregate(const GVExprNode* tree) {
  if (!tree) return 0;
  uint16_t code = tree->code;
  // Ranked codes and the short codes 91, 170, 323 and 336 count as aggregates here, in addition to
  // isAggregateCode.
  if (gvexpr::isAggregateCode(code) || (code >= 209 && code <= 216) || code == 319 || code == 321 || code == 91 ||
      code == 170 || code == 323 || code == 336)
    return 1;
  int found = 0;
  // The cast only satisfies the walk's signature; the visitor changes nothing.
  gvExprForEachChild(
      const_cast<GVExprNode*>(tree),
      [&](GVExprNode** child) {
        // The walk itself is not stopped by a hit, so `found` spares the remaining children the
        // descent.
        if (!found && gvExprHasAggregate(*child)) found = 1;
      },
      GVAggregateChildren::Operands);
  return found;
}

// Frees the expression of each entry and then the block that holds the entries. An entry may be
// null, as after a failed copy, since gvExprFreeTree ignores null.
void gvExprFreeDistinctList(KCPOOL pool, GVExprDistinctList* list) {
  if (!list) return;
  for (unsigned i = 0; i < list->count; ++i) gvExprFreeTree(pool, list->entries[i].expression);
  KcPoolFree(pool, list);
}

void gvExprFreeSortKeyList(KCPOOL pool, GVExprSortKeyList* list) {
  if (!list) return;
  for (unsigned i = 0; i < list->count; ++i) gvExprFreeTree(pool, list->keys[i].value);
  KcPoolFree(pool, list);
}

// Frees what the node owns first and the node last, because each step reads its code, counts or
// pointers. The caller's own pointer to the tree is left dangling.
void gvExprFreeTree(KCPOOL pool, GVExprNode* tree) {
  if (!tree || !pool) return;
  gvExprForEachChild(
      tree, [&](GVExprNode** child) { gvExprFreeTree(pool, *child); }, GVAggregateChildren::Operands);
  if (GVExprDistinctList** distinct = gvexpr::distinctOf(tree)) gvExprFreeDistinctList(pool, *distinct);
  gvexpr::forEachText(tree, [&](wchar_t** text) { KcPoolFree(pool, *text); });
  // The token is reference counted and may be shared with copies of this node, so it is released
  // and not freed like a text.
  if (tree->code == GV_EXPR_STRING) KcLexRelease(pool, reinterpret_cast<GVExprStringLiteral*>(tree)->token);
  KcPoolFree(pool, tree);
}

namespace {

// Copies the list with its expressions. `ok` is only ever set to false, so the caller has to check
// it even when a list comes back: a failed entry stays null in an otherwise usable list that can
// be freed.
GVExprDistinctList* copyDistinct(KCPOOL pool, KCSUBPOOL sub, const GVExprDistinctList* list, bool& ok) {
  if (!list) return nullptr;
  size_t bytes = offsetof(GVExprDistinctList, entries) + sizeof(GVExprDistinctEntry) * list->count;
  auto* copy = static_cast<GVExprDistinctList*>(KcPoolAlloc(pool, bytes, sub));
  if (!copy) {
    ok = false;
    return nullptr;
  }
  std::memcpy(copy, list, bytes);
  for (unsigned i = 0; i < list->count; ++i) {
    // Drops the original's pointer taken over by the memcpy before anything can fail; otherwise
    // freeing a partial copy would free the original's expression.
    copy->entries[i].expression = nullptr;
    if (list->entries[i].expression) {
      copy->entries[i].expression = gvExprCopyTree(pool, sub, list->entries[i].expression);
      if (!copy->entries[i].expression) ok = false;
    }
  }
  return copy;
}

}  // namespace

// Deep copy from `pool`, all or nothing. Null comes back both for a null tree and for a failure,
// so a caller that must tell them apart tests the original first, as the child step below does.
GVExprNode* gvExprCopyTree(KCPOOL pool, KCSUBPOOL sub, const GVExprNode* tree) {
  if (!tree || !pool) return nullptr;
  size_t bytes = gvExprNodeSize(tree);
  auto* copy = static_cast<GVExprNode*>(KcPoolAlloc(pool, bytes, sub));
  if (!copy) return nullptr;
  // From here until the steps below are done, the copy holds the original's pointers. It must not
  // be freed or returned before each of them is replaced or cleared.
  std::memcpy(copy, tree, bytes);
  bool ok = true;
  // Children, texts and lists are replaced one by one; on a failure the ones not
  // copied yet are cleared so that the partial copy can be freed safely.
  gvExprForEachChild(
      copy,
      [&](GVExprNode** child) {
        const GVExprNode* original = *child;
        *child = nullptr;
        // A child that was null stays null and is no failure. After a failure the remaining
        // children are only cleared.
        if (original && ok) {
          *child = gvExprCopyTree(pool, sub, original);
          if (!*child) ok = false;
        }
      },
      GVAggregateChildren::Operands);
  if (GVExprDistinctList** distinct = gvexpr::distinctOf(copy)) {
    const GVExprDistinctList* original = *distinct;
    *distinct = nullptr;
    if (ok) *distinct = copyDistinct(pool, sub, original, ok);
  }
  // A text shared between the cached and the constant value stays shared.
  wchar_t* sharedOriginal = nullptr;
  wchar_t* sharedCopy = nullptr;
  if (copy->code == 37 || copy->code == 38 || copy->code == 43 || copy->code == 350 || copy->code == 357 ||
      copy->code == 359) {
    auto* v = reinterpret_cast<GVExprValue*>(copy);
    // Remembers the shared text before the walk below changes the pointers. When both are null
    // this stays null and nothing needs mending later.
    if (v->value.text.cached == v->value.text.constant) sharedOriginal = v->value.text.constant;
  }
  gvexpr::forEachText(copy, [&](wchar_t** text) {
    const wchar_t* original = *text;
    *text = nullptr;
    if (original && ok) {
      *text = KcPoolStrDup(pool, original, sub);
      if (!*text) ok = false;
      if (original == sharedOriginal) sharedCopy = *text;
    }
  });
  // The walk skipped `cached` because it equalled `constant`, so it still points to the original's
  // text. With both at P and the constant now copied to Q, `cached` becomes Q too; left at P,
  // freeing the copy would see two different texts and free P as well. After a failure it becomes
  // null.
  if (sharedOriginal) reinterpret_cast<GVExprValue*>(copy)->value.text.cached = sharedCopy;
  if (copy->code == GV_EXPR_STRING) {
    auto* literal = reinterpret_cast<GVExprStringLiteral*>(copy);
    // Taken even when `ok` is already false, because gvExprFreeTree below releases the token.
    // Without this reference the release would use up the one held by the original.
    if (literal->token) KcLexAddRef(literal->token);
  }
  if (!ok) {
    gvExprFreeTree(pool, copy);
    return nullptr;
  }
  return copy;
}
