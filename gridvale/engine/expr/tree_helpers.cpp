/*
 * Collects from, shifts, compares, copies, frees and formats compiled expression trees, whose
 * nodes are told apart by a numeric code. The walks go through gvExprForEachChild and do not
 * descend below a code above GV_EXPR_LAST_CODE. gvExprCopy and gvExprClone share copyNode, steered
 * by CopyRules, and the way they duplicate or share texts must match what gather later lists for
 * gvExprFree. The text functions evaluate a typed value node at the instance's current row, held
 * to the existing rows, and return the result in a pool block.
 */
#include "expr/tree_helpers.h"

#include <stdint.h>
#include <string.h>
#include <wchar.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/instance.h"
#include "expr/attr_eval.h"
#include "expr/eval.h"
#include "expr/expr_internal.h"
#include "expr/tree_helpers_walk_internal.h"
#include "core/gob_record.h"
#include "kxcommon/kc_format.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"
#include "rowstore/value_format.h"

using gvexpr::Family;
using gvexpr::familyOf;

namespace {

// Both ends of a span count, so {37, 38} matches 37 and 38, and a single code is written with
// equal ends, such as {43, 43}.
bool in(uint16_t code, std::initializer_list<std::pair<uint16_t, uint16_t>> spans) {
  for (const auto& s : spans)
    if (code >= s.first && code <= s.second) return true;
  return false;
}

// Value nodes with these codes keep pool texts in value.text. Freeing and copying ask this before
// touching cached and constant, because other codes keep their constant in another member, such as
// value.datetime.
bool isTextValue(uint16_t code) { return in(code, {{37, 38}, {43, 43}, {350, 350}, {357, 357}, {359, 359}}); }

// --- collecting -------------------------------------------------------------------------

void collect(GVExprCollector* collector, const GVExprNode* node, const std::function<bool(uint16_t)>& wanted,
             const std::function<void(const GVExprNode*)>& take) {
  if (!collector || !node || node->code > GV_EXPR_LAST_CODE) return;
  // A match is taken whole: the walk does not look below it, so a wanted node inside another
  // wanted node is not reported.
  if (wanted(node->code)) {
    take(node);
    return;
  }
  gvExprForEachChild(const_cast<GVExprNode*>(node),
                     [&](GVExprNode** child) { collect(collector, *child, wanted, take); });
}

void appendNode(GVExprCollector* collector, const GVExprNode* node) {
  // The list receives the tree's own node, not a copy, so an entry is valid only as long as the
  // tree. A collector without a list gathers nothing.
  if (collector->list) KcListAppend(collector->list, const_cast<GVExprNode*>(node));
}

}  // namespace

// The spans hold codes such as 191, crosstabsum(1), and 330, crosstabmaxdec(1, 2, 'v').
// sum(amount) has code 53, lies outside them, and the walk goes on into its argument.
void gvExprCollectAggregates(GVExprCollector* collector, const GVExprNode* tree) {
  collect(
      collector, tree,
      [](uint16_t c) {
        return in(c, {{191, 201}, {228, 238}, {311, 314}, {327, 330}});
      },
      [&](const GVExprNode* n) { appendNode(collector, n); });
}

// One entry per occurrence, not per column: amount + amount appends two nodes.
void gvExprCollectColumnRefs(GVExprCollector* collector, const GVExprNode* tree) {
  collect(
      collector, tree,
      [](uint16_t c) {
        return in(c, {{24, 28}, {285, 285}});
      },
      [&](const GVExprNode* n) { appendNode(collector, n); });
}

void gvExprCollectArgRefs(GVExprCollector* collector, const GVExprNode* tree) {
  collect(
      collector, tree,
      [](uint16_t c) {
        return in(c, {{204, 207}, {301, 301}});
      },
      [&](const GVExprNode* n) { appendNode(collector, n); });
}

// Appends a pool text instead of the node: myfunc(1) gives myfunc.fun. As the walk ends at a
// match, f(g(1)) yields f.fun only, while gvExprCollectReferenceNames goes on into the arguments.
void gvExprCollectFunctionNames(GVExprCollector* collector, const GVExprNode* tree) {
  collect(
      collector, tree,
      [](uint16_t c) {
        return in(c, {{183, 187}, {337, 337}});
      },
      [&](const GVExprNode* n) {
        const auto* call = reinterpret_cast<const GVExprExternalCall*>(n);
        if (!collector->list || !collector->pool || !call->name) return;
        // At most 256 characters of the name are read; the suffix is added to what remains.
        std::wstring name(call->name, wcsnlen(call->name, 256));
        name += L".fun";
        if (wchar_t* copy = KcPoolStrDup(collector->pool, name.c_str(), collector->sub))
          KcListAppend(collector->list, copy);
      });
}

namespace {

constexpr uint16_t kBitmapCall = 166;  // bitmap(file)

void appendText(GVExprCollector* collector, const std::wstring& text) {
  if (!collector->list || !collector->pool) return;
  // The list takes over the copy only if the append succeeds. Otherwise nothing would hold the
  // copy, so it is freed here.
  if (wchar_t* copy = KcPoolStrDup(collector->pool, text.c_str(), collector->sub))
    if (!KcListAppend(collector->list, copy)) KcPoolFree(collector->pool, copy);
}

}  // namespace

// Lists files named in bitmap calls as written, and external calls with the .fun suffix. The
// children are visited after a hit as well, so f(g(1)) gives f.fun and then g.fun. Repeated names
// stay repeated.
void gvExprCollectReferenceNames(GVExprCollector* collector, const GVExprNode* tree) {
  if (!collector || !tree || tree->code > GV_EXPR_LAST_CODE) return;
  if (tree->code == kBitmapCall) {
    const GVExprNode* file = reinterpret_cast<const GVExprOperator*>(tree)->operands[0];
    // Only a literal gives a name without evaluation: bitmap('x.bmp') adds x.bmp, while
    // bitmap(name) has a column as operand and leaves token null. An empty literal is skipped by
    // the next check.
    const KcLexToken* token =
        file && file->code == GV_EXPR_STRING ? reinterpret_cast<const GVExprStringLiteral*>(file)->token : nullptr;
    if (token && token->text[0]) appendText(collector, token->text);
  } else if (in(tree->code, {{183, 187}, {337, 337}})) {
    const auto* call = reinterpret_cast<const GVExprExternalCall*>(tree);
    if (call->name) appendText(collector, std::wstring(call->name, wcsnlen(call->name, 256)) + L".fun");
  }
  gvExprForEachChild(const_cast<GVExprNode*>(tree),
                     [&](GVExprNode** child) { gvExprCollectReferenceNames(collector, *child); });
}

// Changes the tree in place and adds to the offset already there: two calls with 1 shift a column
// reference by 2.
void gvExprSetRowOffset(GVExprNode* tree, int32_t offset) {
  if (!tree || tree->code > GV_EXPR_LAST_CODE) return;
  if (in(tree->code, {{24, 28}, {285, 285}})) {
    auto* ref = reinterpret_cast<GVExprColumnRef*>(tree);
    // The sum is formed in 32 bits and held to the int16_t range before it is narrowed: 32000 +
    // 1000 becomes 32767 instead of wrapping to a negative row offset.
    ref->rowOffset = static_cast<int16_t>(std::clamp<int32_t>(ref->rowOffset + offset, INT16_MIN, INT16_MAX));
    return;
  }
  gvExprForEachChild(tree, [&](GVExprNode** child) { gvExprSetRowOffset(*child, offset); });
}

// --- freeing ----------------------------------------------------------------------------

namespace {

// Every block a tree owns, each once: nodes, DISTINCT lists, texts and string tokens.
struct Owned {
  // Holds nodes, texts and tokens alike. Only the first insertion of a pointer succeeds, which
  // keeps a block that is reached twice from being listed twice.
  std::unordered_set<void*> seen;
  std::vector<void*> blocks;
  // Kept apart from blocks because tokens are reference counted: a clone may hold the same token,
  // so it is released and not simply freed.
  std::vector<KcLexToken*> tokens;
  void add(void* block) {
    if (block && seen.insert(block).second) blocks.push_back(block);
  }
};

void gather(GVExprNode* node, Owned& owned) {
  if (!node || owned.seen.count(node)) return;
  // Listed before the code is checked, so a node with an unknown code is still freed itself,
  // although nothing below it is followed.
  owned.add(node);
  if (node->code > GV_EXPR_LAST_CODE) return;
  gvExprForEachChild(node, [&](GVExprNode** child) { gather(*child, owned); });
  switch (familyOf(node->code)) {
    case Family::StringLiteral: {
      KcLexToken* token = reinterpret_cast<GVExprStringLiteral*>(node)->token;
      if (token && owned.seen.insert(token).second) owned.tokens.push_back(token);
      break;
    }
    case Family::Aggregate:
      owned.add(reinterpret_cast<GVExprAggregate*>(node)->distinct);
      break;
    case Family::Ranked:
      owned.add(reinterpret_cast<GVExprRanked*>(node)->distinct);
      break;
    case Family::Named:
      owned.add(reinterpret_cast<GVExprNamedRef*>(node)->name);
      break;
    case Family::External:
      owned.add(reinterpret_cast<GVExprExternalCall*>(node)->name);
      break;
    case Family::Crosstab3:
      owned.add(reinterpret_cast<GVExprCrosstabValue3*>(node)->valueName);
      break;
    case Family::List:
      owned.add(reinterpret_cast<GVExprList*>(node)->text);
      break;
    case Family::Value: {
      auto* v = reinterpret_cast<GVExprValue*>(node);
      owned.add(v->text);
      if (isTextValue(node->code)) {
        // cached and constant may be one and the same block; copyNode even preserves that. Going
        // through add lists it once.
        owned.add(v->value.text.cached);
        owned.add(v->value.text.constant);
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace

// Works in two passes, because freeing during the walk would destroy nodes whose pointers are
// still to be read. Shared subtrees are handled by the seen set. The tree pointer is invalid
// afterwards.
void gvExprFree(GVInstance* instance, GVExprNode* tree) {
  if (!instance || !tree) return;
  Owned owned;
  gather(tree, owned);
  for (KcLexToken* token : owned.tokens) KcLexRelease(instance->pool, token);
  for (void* block : owned.blocks) KcPoolFree(instance->pool, block);
}

// --- equality ---------------------------------------------------------------------------

namespace {

// Two missing texts are equal, but a missing text and an empty one are not. Upper and lower case
// differ.
bool sameText(const wchar_t* a, const wchar_t* b) {
  if (!a || !b) return a == b;
  return wcscmp(a, b) == 0;
}

// Order matters: distinct name, hired is not equal to distinct hired, name. A missing list also
// differs from an empty one.
bool sameDistinct(const GVExprDistinctList* a, const GVExprDistinctList* b) {
  if (!a || !b) return a == b;
  if (a->count != b->count) return false;
  for (unsigned i = 0; i < a->count; ++i)
    if (!gvExprEqual(a->entries[i].expression, b->entries[i].expression)) return false;
  return true;
}

}  // namespace

// Compares structure, not meaning: 1 + 2 and 2 + 1 are unequal, because children are compared in
// order. Two null trees are equal, and a null never equals a node.
int gvExprEqual(const GVExprNode* a, const GVExprNode* b) {
  if (!a || !b) return a == b ? 1 : 0;
  if (a->code != b->code || a->code > GV_EXPR_LAST_CODE) return 0;
  const uint16_t code = a->code;
  // Nodes with these codes are unequal even to themselves, so a result of 0 does not prove that
  // two trees differ.
  if (in(code, {{52, 52}, {175, 175}, {247, 247}, {304, 305}, {322, 322}, {339, 339}})) return 0;
  switch (familyOf(code)) {
    case Family::Column: {
      const auto *x = reinterpret_cast<const GVExprColumnRef*>(a), *y = reinterpret_cast<const GVExprColumnRef*>(b);
      // The row offset belongs to the identity: once gvExprSetRowOffset has moved one of two equal
      // references, they no longer match.
      return x->column == y->column && x->original == y->original && x->rowOffset == y->rowOffset;
    }
    case Family::NumberLiteral:
      return reinterpret_cast<const GVExprNumberLiteral*>(a)->value ==
             reinterpret_cast<const GVExprNumberLiteral*>(b)->value;
    case Family::StringLiteral: {
      const KcLexToken* x = reinterpret_cast<const GVExprStringLiteral*>(a)->token;
      const KcLexToken* y = reinterpret_cast<const GVExprStringLiteral*>(b)->token;
      return sameText(x ? x->text : nullptr, y ? y->text : nullptr);
    }
    case Family::DateTimeLiteral:
      return memcmp(&reinterpret_cast<const GVExprDateTimeLiteral*>(a)->value,
                    &reinterpret_cast<const GVExprDateTimeLiteral*>(b)->value, sizeof(KcDateTime)) == 0;
    case Family::DecimalLiteral: {
      const KcDecimal& x = reinterpret_cast<const GVExprDecimalLiteral*>(a)->value;
      const KcDecimal& y = reinterpret_cast<const GVExprDecimalLiteral*>(b)->value;
      // Whether each value is null is compared as well, so a null decimal cannot equal a real one
      // whatever KcDecCompare returns for the pair.
      return KcDecIsNull(&x) == KcDecIsNull(&y) && KcDecCompare(&x, &y) == 0;
    }
    case Family::Aggregate: {
      const auto *x = reinterpret_cast<const GVExprAggregate*>(a), *y = reinterpret_cast<const GVExprAggregate*>(b);
      return x->range == y->range && gvExprEqual(x->argument, y->argument) && sameDistinct(x->distinct, y->distinct);
    }
    case Family::Ranked: {
      const auto *x = reinterpret_cast<const GVExprRanked*>(a), *y = reinterpret_cast<const GVExprRanked*>(b);
      return x->range == y->range && gvExprEqual(x->argument, y->argument) && gvExprEqual(x->ranking, y->ranking) &&
             gvExprEqual(x->count, y->count) && sameDistinct(x->distinct, y->distinct);
    }
    case Family::Short:
      return memcmp(reinterpret_cast<const uint8_t*>(a) + sizeof(GVExprNode),
                    reinterpret_cast<const uint8_t*>(b) + sizeof(GVExprNode), 4) == 0;
    case Family::Crosstab3: {
      const auto *x = reinterpret_cast<const GVExprCrosstabValue3*>(a),
                 *y = reinterpret_cast<const GVExprCrosstabValue3*>(b);
      return x->valueNumber == y->valueNumber && x->second == y->second && sameText(x->valueName, y->valueName);
    }
    case Family::Named: {
      const auto *x = reinterpret_cast<const GVExprNamedRef*>(a), *y = reinterpret_cast<const GVExprNamedRef*>(b);
      return x->reserved == y->reserved && sameText(x->name, y->name);
    }
    case Family::External: {
      const auto *x = reinterpret_cast<const GVExprExternalCall*>(a),
                 *y = reinterpret_cast<const GVExprExternalCall*>(b);
      if (x->count != y->count || !sameText(x->name, y->name)) return 0;
      for (unsigned i = 0; i < x->count; ++i)
        if (!gvExprEqual(x->arguments[i], y->arguments[i])) return 0;
      return 1;
    }
    case Family::Value: {
      const auto *x = reinterpret_cast<const GVExprValue*>(a), *y = reinterpret_cast<const GVExprValue*>(b);
      if (code == GV_EXPR_VALUE_INTEGER && x->value.integer.unitAxis != y->value.integer.unitAxis) return 0;
      if (code == GV_EXPR_VALUE_STRING_TYPED && (x->value.text.extra & 0xFF) != (y->value.text.extra & 0xFF)) return 0;
      // Two constants are equal by their text.
      if (!x->tree && !y->tree) return sameText(x->text, y->text);
      // If only one side has a tree, the null check of this call gives 0. With two trees the texts
      // play no part, so amount+1 and amount + 1 are equal.
      return gvExprEqual(x->tree, y->tree);
    }
    case Family::None:
      return 1;
    default:
      break;
  }
  // Operators, value lists, CASE and expression lists: the same shape, equal children.
  if (gvExprNodeSize(a) != gvExprNodeSize(b)) return 0;
  if (code == GV_EXPR_VALUE_LIST &&
      reinterpret_cast<const GVExprValueList*>(a)->count != reinterpret_cast<const GVExprValueList*>(b)->count)
    return 0;
  if (code == GV_EXPR_LIST &&
      reinterpret_cast<const GVExprList*>(a)->count != reinterpret_cast<const GVExprList*>(b)->count)
    return 0;
  // The walker hands out the children of one node through a callback, so both sides are gathered
  // first and then compared pair by pair.
  std::vector<GVExprNode*> left, right;
  gvExprForEachChild(const_cast<GVExprNode*>(a), [&](GVExprNode** c) { left.push_back(*c); });
  gvExprForEachChild(const_cast<GVExprNode*>(b), [&](GVExprNode** c) { right.push_back(*c); });
  if (left.size() != right.size()) return 0;
  for (size_t i = 0; i < left.size(); ++i)
    if (!gvExprEqual(left[i], right[i])) return 0;
  return 1;
}

// --- copying ----------------------------------------------------------------------------

namespace {

// Passed unchanged through the whole recursion, so that all levels of one copy follow the same
// mode.
struct CopyRules {
  GVInstance* instance;
  // May be null or lack a rename function; texts then keep their wording.
  const GVExprRenamer* renamer;
  bool shareStrings;  // a clone
};

// A refused node becomes null in copyNode. A refused root makes the whole result null, while a
// refused child leaves a null slot in a copy that is otherwise returned as usual.
bool copyable(uint16_t code, bool clone) {
  if (code > GV_EXPR_LAST_CODE) return false;
  if (in(code, {{52, 52},
                {60, 70},
                {79, 82},
                {91, 91},
                {170, 170},
                {175, 175},
                {219, 227},
                {304, 305},
                {322, 323},
                {336, 336},
                {339, 339}}))
    return false;
  // The modes differ in both directions: a clone refuses 43 and 247 but takes 200 and 201, and a
  // full copy does the opposite.
  if (clone) return !in(code, {{43, 43}, {247, 247}});
  return !in(code, {{200, 201}});
}

// A pool copy of a text, renamed when asked.
wchar_t* copyText(const CopyRules& rules, const wchar_t* text, bool renamed) {
  if (!text) return nullptr;
  // A null answer means there is no new name and the old text stays. The text is duplicated
  // afterwards, so the renamer's own string is not stored in the tree.
  if (renamed && rules.renamer && rules.renamer->rename)
    if (const wchar_t* name = rules.renamer->rename(rules.renamer->context, text)) text = name;
  return gvInstanceStrDup(rules.instance, text);
}

// Builds a separate token with one reference, as the text may be renamed and other holders of the
// source token must not see that. String literals are therefore offered to the renamer too.
KcLexToken* copyToken(const CopyRules& rules, const KcLexToken* token) {
  if (!token) return nullptr;
  const wchar_t* text = token->text;
  if (rules.renamer && rules.renamer->rename)
    if (const wchar_t* name = rules.renamer->rename(rules.renamer->context, text)) text = name;
  const size_t length = wcslen(text);
  // Head and text share one block: abc needs the head plus 4 wide characters, counting the
  // terminator.
  auto* copy = static_cast<KcLexToken*>(
      gvInstanceAlloc(rules.instance, offsetof(KcLexToken, text) + (length + 1) * sizeof(wchar_t)));
  if (!copy) return nullptr;
  copy->refCount = 1;
  wmemcpy(copy->text, text, length + 1);
  return copy;
}

GVExprNode* copyNode(const CopyRules& rules, const GVExprNode* node);

GVExprDistinctList* copyDistinct(const CopyRules& rules, const GVExprDistinctList* list) {
  if (!list) return nullptr;
  const size_t bytes = offsetof(GVExprDistinctList, entries) + sizeof(GVExprDistinctEntry) * list->count;
  auto* copy = static_cast<GVExprDistinctList*>(gvInstanceAlloc(rules.instance, bytes));
  if (!copy) return nullptr;
  // Brings over the count and each entry's class; the expression pointers still belong to the
  // source until the loop replaces them.
  memcpy(copy, list, bytes);
  for (unsigned i = 0; i < list->count; ++i) copy->entries[i].expression = copyNode(rules, list->entries[i].expression);
  return copy;
}

// Copies the bytes of the node first and then replaces, by family, the pointers that must not stay
// the source's. A pointer that is not replaced is shared with the source, so a new family that
// owns memory needs a case here and in gather.
GVExprNode* copyNode(const CopyRules& rules, const GVExprNode* node) {
  if (!node || !copyable(node->code, rules.shareStrings)) return nullptr;
  const size_t bytes = gvExprNodeSize(node);
  auto* copy = static_cast<GVExprNode*>(gvInstanceAlloc(rules.instance, bytes));
  if (!copy) return nullptr;
  memcpy(copy, node, bytes);
  // DISTINCT lists are copied as a whole below; the walk must not reach the source's.
  if (familyOf(copy->code) == Family::Aggregate) reinterpret_cast<GVExprAggregate*>(copy)->distinct = nullptr;
  if (familyOf(copy->code) == Family::Ranked) reinterpret_cast<GVExprRanked*>(copy)->distinct = nullptr;
  // Each slot still points at a source child when the callback runs; the child is read from there
  // and the slot is overwritten with its copy.
  gvExprForEachChild(copy, [&](GVExprNode** child) { *child = copyNode(rules, *child); });
  const bool share = rules.shareStrings;
  switch (familyOf(copy->code)) {
    case Family::StringLiteral: {
      auto* literal = reinterpret_cast<GVExprStringLiteral*>(copy);
      if (share) {
        // The byte copy already carries the token pointer, so only the count has to grow.
        // KcLexRelease in gvExprFree is the counterpart.
        if (literal->token) KcLexAddRef(literal->token);
      } else {
        literal->token = copyToken(rules, literal->token);
      }
      break;
    }
    case Family::Aggregate: {
      auto* a = reinterpret_cast<GVExprAggregate*>(copy);
      const auto* source = reinterpret_cast<const GVExprAggregate*>(node);
      a->distinct = copyDistinct(rules, source->distinct);
      break;
    }
    case Family::Ranked: {
      auto* r = reinterpret_cast<GVExprRanked*>(copy);
      r->distinct = copyDistinct(rules, reinterpret_cast<const GVExprRanked*>(node)->distinct);
      break;
    }
    case Family::Named:
      // A clone keeps the source's pointer, so the name must live as long as the clone is used.
      // The same holds for the crosstab value name and the list and value texts below.
      if (!share) {
        auto* n = reinterpret_cast<GVExprNamedRef*>(copy);
        n->name = copyText(rules, n->name, true);
      }
      break;
    case Family::External: {
      auto* call = reinterpret_cast<GVExprExternalCall*>(copy);
      // Duplicated in both modes; a clone only leaves out the renaming.
      call->name = copyText(rules, call->name, !share);
      break;
    }
    case Family::Crosstab3:
      if (!share) {
        auto* x = reinterpret_cast<GVExprCrosstabValue3*>(copy);
        x->valueName = copyText(rules, x->valueName, true);
      }
      break;
    case Family::List:
      if (!share) {
        auto* list = reinterpret_cast<GVExprList*>(copy);
        list->text = copyText(rules, list->text, false);
      }
      break;
    case Family::Value:
      if (!share) {
        auto* v = reinterpret_cast<GVExprValue*>(copy);
        // Not renamed: the text stays as written even where the renamer changes names inside the
        // tree.
        v->text = copyText(rules, v->text, false);
        if (isTextValue(copy->code)) {
          // Must be read before constant is replaced, or the two would no longer compare equal. If
          // they were one block, the copy also gets one block for both.
          const bool same = v->value.text.cached == v->value.text.constant;
          v->value.text.constant = copyText(rules, v->value.text.constant, true);
          v->value.text.cached = same ? v->value.text.constant : copyText(rules, v->value.text.cached, true);
        }
      }
      break;
    default:
      break;
  }
  return copy;
}

}  // namespace

GVExprNode* gvExprCopy(GVInstance* instance, const GVExprNode* tree, const GVExprRenamer* renamer) {
  if (!instance || !tree) return nullptr;
  return copyNode(CopyRules{instance, renamer, false}, tree);
}

// Shares string tokens by reference count and most other texts by plain pointer, and has no
// renamer. The source must stay alive while the clone is in use.
GVExprNode* gvExprClone(GVInstance* instance, const GVExprNode* tree) {
  if (!instance || !tree) return nullptr;
  return copyNode(CopyRules{instance, nullptr, true}, tree);
}

// --- value texts ------------------------------------------------------------------------

namespace {

// The context at the instance's evaluation row, held to the last row.
GVEvalContext textContext(GVInstance* instance) {
  int32_t row = instance->evalRow;
  const GVTableData* data = instance->rowData;
  const int32_t rows = data && data->primary ? data->primary->rowCount : 0;
  // With 10 rows, an evaluation row of 12 becomes 9; without rows it becomes 0. The next check
  // turns a negative row into 0.
  if (row >= rows) row = rows > 0 ? rows - 1 : 0;
  if (row < 0) row = 0;
  GVEvalContext context{};
  gvEvalContextInit(&context, instance, row, GV_EVAL_PRIMARY);
  return context;
}

// Adds the separator and six digits padded with zeros, so 1500 microseconds are written as 001500.
// A value without a time, or with no microseconds, is left as it is.
void appendTimeFraction(wchar_t* buffer, size_t capacity, const KcDateTime& v) {
  if (v.hour == KC_DT_NO_TIME || v.microseconds == 0) return;
  wchar_t separator[11];
  gvTimeSeparator(separator, 11);
  const size_t used = wcslen(buffer);
  if (used + 1 < capacity)
    swprintf(buffer + used, capacity - used, L"%ls%6.6ld", separator, static_cast<long>(v.microseconds));
}

wchar_t* poolText(GVInstance* instance, const wchar_t* text) {
  return KcPoolStrDup(instance->pool, text ? text : L"", instance->subPool);
}

// The date-time of a typed value node: its expression's, or its constant when the
// expression gives no value (or there is none).
KcDateTime valueDateTime(const GVExprNode* tree, const GVEvalContext* context) {
  KcDateTime v{};
  gvEvalDateTime(&v, tree, context);
  // A time counts as missing by its hour, a date or date-time by its year. A date-time that has a
  // time but no date therefore falls back to its constant.
  const bool missing = tree->code == GV_EXPR_VALUE_TIME ? v.hour == KC_DT_NO_TIME : v.year == KC_DT_NO_DATE;
  if (missing && tree->code >= GV_EXPR_VALUE_DATE && tree->code <= GV_EXPR_VALUE_DATETIME)
    v = reinterpret_cast<const GVExprValue*>(tree)->value.datetime.constant;
  return v;
}

}  // namespace

wchar_t* gvExprToText(GVInstance* instance, const GVExprNode* tree) {
  if (!instance) return nullptr;
  if (!tree) return poolText(instance, L"");
  const GVEvalContext context = textContext(instance);
  switch (tree->code) {
    case 34:
      // Only a result above zero reads as true; zero and negative results both give false.
      return poolText(instance, gvEvalBoolean(tree, &context) > 0 ? L"true" : L"false");
    case 35:
    case 36: {
      if (!instance->numberFormat) return poolText(instance, L"");
      wchar_t out[51] = {};
      const double v = gvEvalNumber(tree, &context);
      // A missing number goes in as 0.0 with KC_FORMAT_NULL, so the formatter learns of it from
      // the flag and never sees the marker value itself.
      KcFormatNumber(out, 51, instance->numberFormat, gvIsNoValue(v) ? 0.0 : v, gvIsNoValue(v) ? KC_FORMAT_NULL : 0);
      return poolText(instance, out);
    }
    case 37:
    case 42:
    case 350:
    case 357:
    case 359: {
      GVTextValue* text = gvEvalString(tree, &context);
      // The copy is made before the release, since gvTextOf may point into the text value.
      wchar_t* copy = poolText(instance, gvTextOf(text));
      gvTextRelease(instance, text);
      return copy;
    }
    case 39:
    case 40:
    case 41: {
      const KcDateTime v = valueDateTime(tree, &context);
      wchar_t out[91] = {};
      // A date-time value that has no time part is written with the date mask, so no empty time is
      // shown.
      const wchar_t* mask = tree->code == 39          ? instance->dateEditMask
                            : tree->code == 40        ? instance->timeEditMask
                            : v.hour == KC_DT_NO_TIME ? instance->dateEditMask
                                                      : instance->datetimeEditMask;
      KcFormatDateTime(out, 91, mask, &v, 0);
      if (tree->code != 39) appendTimeFraction(out, 91, v);
      return poolText(instance, out);
    }
    case 299: {
      KcDecimal v;
      gvEvalDecimal(tree, &context, &v);
      const bool none = KcDecIsNull(&v) != 0;
      if (none) KcDecReset(&v, 0);
      wchar_t out[1024] = {};
      KcFormatDec(out, 1024, instance->numberFormat, &v, none ? KC_FORMAT_NULL : 0);
      return poolText(instance, out);
    }
    default:
      return poolText(instance, L"");
  }
}

namespace {

// Counted in wide characters, not bytes. The limit of 923 in the string case depends on it.
constexpr size_t kComputeCapacity = 1024;

// Unlike gvExprToText, uses the field's own format attribute instead of the instance's masks. The
// returned buffer comes from the pool and passes to the caller; result may be null and otherwise
// receives the formatter's return value, or 0.
wchar_t* formatCompute(GVInstance* instance, const GVComputeGobRecord* field, uint32_t* result) {
  if (result) *result = 0;
  if (!instance) return nullptr;
  auto* buffer = static_cast<wchar_t*>(gvInstanceAlloc(instance, kComputeCapacity * sizeof(wchar_t)));
  if (!buffer) return nullptr;
  const GVExprNode* tree = field ? field->expression : nullptr;
  if (!tree) return buffer;
  const GVEvalContext context = textContext(instance);
  GVExprNode* formatAttr = field->format;
  const auto* formatValue = reinterpret_cast<const GVExprValue*>(formatAttr);
  // A field without a format passes null on. A format attribute with evaluate 0 supplies its
  // cached text; any other is evaluated for this call.
  const wchar_t* format = !formatValue                 ? nullptr
                          : formatValue->evaluate == 0 ? formatValue->value.text.cached
                                                       : gvEvalAttrFormat(instance, formatAttr);
  uint32_t colour = 0;
  switch (tree->code) {
    case 34:
      colour =
          KcFormatString(buffer, kComputeCapacity, format, gvEvalBoolean(tree, &context) > 0 ? L"true" : L"false", 0);
      break;
    case 35:
    case 36: {
      const auto* root = reinterpret_cast<const GVExprValue*>(tree);
      if ((instance->viewFlags & GV_VIEW_XSLFO) && tree->code == 35 && root->tree) {
        // The formatter of the output document fills in page numbers and counts.
        const uint16_t inner = root->tree->code;
        if (inner == 168 || inner == 276) {
          wcscpy(buffer, L"<fo:page-number/>");
          break;
        }
        if (inner == 169) {
          wcscpy(buffer, L"<fo:page-count/>");
          break;
        }
      }
      const double v = gvEvalNumber(tree, &context);
      if (gvIsNoValue(v)) {
        colour = KcFormatNumber(buffer, kComputeCapacity, format, 0, KC_FORMAT_NULL);
        break;
      }
      // A newly compiled format takes precedence and is freed here after use. format is the
      // fallback when compiling gives null, and it is not owned here.
      wchar_t* fresh = gvCompileAttrFormat(instance, formatAttr);
      colour = KcFormatNumber(buffer, kComputeCapacity, fresh ? fresh : format, v, 0);
      if (fresh) KcPoolFree(instance->pool, fresh);
      break;
    }
    case 37:
    case 42:
    case 350:
    case 357:
    case 359: {
      GVTextValue* value = gvEvalString(tree, &context);
      const wchar_t* text = gvTextOf(value);
      // Declared outside the if because text may point into it until the formatting below is done.
      std::wstring located;
      if (tree->code == 42 && text && (instance->stateFlags & GV_STATE_PRINTING) && instance->resourceLocator) {
        // One slot more than the size given to the locator. The last slot is set to zero after the
        // call, so an answer that fills MAX_PATH characters still ends.
        std::vector<wchar_t> answer(MAX_PATH + 1, L'\0');
        if (instance->resourceLocator(text, answer.data(), MAX_PATH, 0, 0)) {
          answer[MAX_PATH] = L'\0';
          located = answer.data();
          text = located.c_str();
        }
      }
      const size_t length = text ? wcslen(text) : 0;
      // The formatter is offered 100 characters beyond the text: 923 makes 1023, within the 1024
      // of the first buffer. From 924 on, a buffer of length + 100 replaces it, and one character
      // less than its size is offered.
      if (length <= 923) {
        colour = KcFormatString(buffer, static_cast<int>(length + 100), format, text, text ? 0 : 1);
      } else if (auto* larger = static_cast<wchar_t*>(gvInstanceAlloc(instance, (length + 100) * sizeof(wchar_t)))) {
        KcPoolFree(instance->pool, buffer);
        buffer = larger;
        colour = KcFormatString(buffer, static_cast<int>(length + 99), format, text, 0);
      }
      gvTextRelease(instance, value);
      break;
    }
    case 39:
    case 40:
    case 41: {
      const KcDateTime v = valueDateTime(tree, &context);
      // Asked after valueDateTime has already tried the constant, so the null flag is set only if
      // the constant has no date or time either.
      const bool none = tree->code == 40 ? v.hour == KC_DT_NO_TIME : v.year == KC_DT_NO_DATE;
      colour = KcFormatDateTime(buffer, kComputeCapacity, format, &v, none ? KC_FORMAT_NULL : 0);
      break;
    }
    case 299: {
      KcDecimal v;
      gvEvalDecimal(tree, &context, &v);
      const bool none = KcDecIsNull(&v) != 0;
      if (none) KcDecReset(&v, 0);
      wchar_t* fresh = gvCompileAttrFormat(instance, formatAttr);
      colour = KcFormatDec(buffer, kComputeCapacity, fresh ? fresh : format, &v, none ? KC_FORMAT_NULL : 0);
      if (fresh) KcPoolFree(instance->pool, fresh);
      break;
    }
    default:
      break;
  }
  if (result) *result = colour;
  return buffer;
}

}  // namespace

wchar_t* gvFormatComputeText(GVInstance* instance, const GVComputeGobRecord* field, uint32_t* result) {
  return formatCompute(instance, field, result);
}

wchar_t* gvFormatComputeTextLocale(GVInstance* instance, const GVComputeGobRecord* field, uint32_t* result) {
  // The run-time's formatters take the locale with the compiled format: the same path.
  return formatCompute(instance, field, result);
}
