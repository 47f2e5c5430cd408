// Expression trees in the binary object image: one block per node, children and
// texts as references, and the small list records that hold nodes.
#pragma once

#include <stdint.h>

#include "expr/expr_node.h"
#include "core/image_format.h"

struct GVNamedExprList;

// An expression array record: a 16-bit count, 16 bits zero, the nodes.
struct GVExprArray {
  uint16_t count;
  uint16_t reserved;
  GVExprNode* entries[1];
};

// Writes a node (once per address for typed values, which attributes share; every
// other node belongs to one parent) with its subtree; 0 for null.
uint32_t gvObjectImageWriteExpr(GVImageWriter* writer, const GVExprNode* node);
// Rebuilds an attribute value with its subtree. The node must be a typed value
// (codes 34 to 43, 247, 299, 350, 357, 359) or an expression list (182), which every
// holder of attribute values reads as one; anything else refuses the image. A node
// read from an image has no flags; the value kinds that cache their result are
// marked for evaluation. A typed value reached from several places is one node
// again, marked shared.
GVExprNode* gvObjectImageReadExpr(GVImageReader* reader, uint32_t ref);
// The same for a node of any code (list entries that are no attribute values).
GVExprNode* gvObjectImageReadNode(GVImageReader* reader, uint32_t ref);

// 1 for the codes an attribute value may have.
int gvExprIsAttributeValueCode(uint16_t code);

// 1 for the codes of the aggregate nodes the aggregate lists hold.
int gvExprIsAggregateNodeCode(uint16_t code);

// The reference-counted token record of a string constant: the count, the text.
uint32_t gvObjectImageWriteTokenRecord(GVImageWriter* writer, const KcLexToken* token);
KcLexToken* gvObjectImageReadTokenRecord(GVImageReader* reader, uint32_t ref);

// A named-expression list (also the HTML link records of gobs): two nodes, a text,
// a 16-bit count and 16 bits zero, then (name text, node) pairs.
uint32_t gvObjectImageWriteNamedExpressions(GVImageWriter* writer, const GVNamedExprList* list);
GVNamedExprList* gvObjectImageReadNamedExpressions(GVImageReader* reader, uint32_t ref);

uint32_t gvObjectImageWriteExprArray(GVImageWriter* writer, const GVExprArray* array);
GVExprArray* gvObjectImageReadExprArray(GVImageReader* reader, uint32_t ref);
// Only the size of a null-slot array is stored; it reads back with empty slots.
uint32_t gvObjectImageWriteNullArray(GVImageWriter* writer, const GVExprArray* array);
GVExprArray* gvObjectImageReadNullArray(GVImageReader* reader, uint32_t ref);
// Sort key list: a 16-bit count, 16 bits zero, then (node, order byte, 3 zero bytes).
uint32_t gvObjectImageWriteSortKeyList(GVImageWriter* writer, const GVExprSortKeyList* list);
GVExprSortKeyList* gvObjectImageReadSortKeyList(GVImageReader* reader, uint32_t ref);
// Distinct list: a 16-bit count, 16 bits zero, then (node, 16-bit type class, 2 zero bytes).
uint32_t gvObjectImageWriteDistinctList(GVImageWriter* writer, const GVExprDistinctList* list);
GVExprDistinctList* gvObjectImageReadDistinctList(GVImageReader* reader, uint32_t ref);
