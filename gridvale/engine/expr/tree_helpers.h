// Walkers over whole compiled expression trees that do not evaluate them (besides
// the text of a tree's value): collecting the aggregates, columns, retrieval
// arguments and host functions a tree uses, freeing trees whose subtrees may be
// shared, comparing and copying trees, and the display text of a value or of a
// computed field.
//
// The node shapes are those of expr_node.h; gvExprHasAggregate, gvExprNodeSize and
// the plain gvExprFreeTree / gvExprCopyTree live there.
#pragma once

#include <stdint.h>

#include "expr/expr_node.h"
#include "kxcommon/kc_list.h"
#include "kxcommon/kc_pool.h"

struct GVInstance;
struct GVComputeGobRecord;

// The record the collectors share: what they find is appended to `list`.
struct GVExprCollector {
  GVInstance* instance;
  KCPOOL pool;
  KCSUBPOOL sub;
  KCLIST list;
};

// Every aggregate leaf bound to an aggregate table (191-201, 228-238, 311-314, 327-330).
void gvExprCollectAggregates(GVExprCollector* collector, const GVExprNode* tree);
// Every column reference (24-28, 285).
void gvExprCollectColumnRefs(GVExprCollector* collector, const GVExprNode* tree);
// Every retrieval-argument reference by name (204-207, 301).
void gvExprCollectArgRefs(GVExprCollector* collector, const GVExprNode* tree);
// The name of every host-function call (183-187, 337), at most 256 characters, with
// ".fun" appended, as texts of the collector's pool.
void gvExprCollectFunctionNames(GVExprCollector* collector, const GVExprNode* tree);

// The names a tree refers to, in tree order, as texts of the collector's pool: the file
// of every bitmap() of a literal text, and every host-function call's name with ".fun".
void gvExprCollectReferenceNames(GVExprCollector* collector, const GVExprNode* tree);

// Frees a tree into the instance's pool, each node once even where subtrees are
// shared (a cumulative aggregate and the operand beside it).
void gvExprFree(GVInstance* instance, GVExprNode* tree);

// Moves every column reference of a tree `offset` rows further (a label clone's copy
// reads the row at its position), clamped to the reference's 16 bits.
void gvExprSetRowOffset(GVExprNode* tree, int32_t offset);

// 1 when the two trees are structurally equal (two null trees are). Nodes that
// stand for run-time state (52, 175, 247, 304, 305, 322, 339) are never equal.
int gvExprEqual(const GVExprNode* a, const GVExprNode* b);

// Renaming of names while copying into another report (a crosstab's operation):
// answers the new name for `name` (the copy keeps a pool copy of it), or null to
// keep the name.
struct GVExprRenamer {
  const wchar_t* (*rename)(void* context, const wchar_t* name);
  void* context;
};

// A deep copy in the instance's pool with every string duplicated; names of string
// constants, text constants, host calls, argument references and crosstab values go
// through the renamer when one is given. Nodes that hold run-time state (bound
// aggregate references, sort keys, ...) cannot be copied and leave null in their
// parent's place. Null for a null tree or when the root cannot be copied.
GVExprNode* gvExprCopy(GVInstance* instance, const GVExprNode* tree, const GVExprRenamer* renamer);
// The node structure copied, sharing every string with the source (names of host
// calls excepted, which are duplicated); the user of the clone settles which tree
// releases the shared strings.
GVExprNode* gvExprClone(GVInstance* instance, const GVExprNode* tree);

// The value of a typed value node at the instance's current evaluation row (the
// last row when it is beyond the rows) as a new pool text: booleans "true" or
// "false", numbers with the default number format, texts as they are, dates, times
// and date-times with the edit masks of the instance (times with their fraction),
// decimals with the number format; an empty text for other nodes.
wchar_t* gvExprToText(GVInstance* instance, const GVExprNode* tree);

// A computed field's value formatted with its display format into a new pool block
// of 1,024 characters (larger for longer texts), which the caller frees; the
// formatter's result word (the colour) through `result` (may be null).
wchar_t* gvFormatComputeText(GVInstance* instance, const GVComputeGobRecord* field, uint32_t* result);
// The same with the locale-aware formatters and the report's locale.
wchar_t* gvFormatComputeTextLocale(GVInstance* instance, const GVComputeGobRecord* field, uint32_t* result);
