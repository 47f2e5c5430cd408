// The graph object (kind 9): the `graph(` section that places a business graph in a
// band. Its keyword tables, compile, describe, modify, written syntax and the value
// walks; the graph built from the rows is the graph folder's (graph/graph_gob_build.h).
#pragma once

#include <stdint.h>

#include "gobs/gob_objects.h"
#include "core/gob_record.h"
#include "expr/describe_context.h"
#include "expr/modify_context.h"
#include "expr/syntax_context.h"

struct GVGobView;

extern const GVGobKeywordTable gvGraphKeywords;         // 114 entries
extern const GVGobKeywordTable gvGraphDisplayKeywords;  // the 18 names after a display prefix

// The `graph(` section: 0 with the record placed in its band, or 1 and no record.
int gvCompileGraphGob(GVCompileContext* context, GVGobRecord** out);
// Describe (0 answered, 1 not) and modify (0 done, 1 refused) of a graph object.
int gvDescribeGraphGob(GVDescribeContext* context, GVGobRecord* record, const wchar_t* attribute);
int gvModifyGraphGob(GVModifyContext* context, GVGobRecord* record, const wchar_t* attribute);
// Binds the object-range aggregates of a graph object's values list and notes their
// index range in the record (after the list was made or read again); nothing for
// another kind.
void gvGraphGobBindAggregates(GVInstance* instance, GVGobRecord* gob);
// The slots of a graph's record for the shared modify.
void gvGraphGobView(GVGobRecord* gob, GVGobView* view);

// Expected kinds of a graph's value slots (GV_ATTR_*, or GV_EXPR_LIST for the lists).
// Calls `visit` for every value slot of the record, display blocks and axes included.
void gvForEachGraphValueSlot(GVGraphGobRecord* record, void (*visit)(GVExprNode** slot, uint16_t kind, void* argument),
                             void* argument);

// The display blocks by element order: category, category labels, values, values
// labels, series, series labels, title, legend, pie. Null for another index.
GVGraphDispBlock* gvGraphDisplayBlock(GVGraphGobRecord* record, int index);

class GVGraphGob : public GVGob {
 public:
  explicit GVGraphGob(GVGobRecord* record) : GVGob(record) {}
  int Accept(IGVVisitor* visitor) override { return visitor->VisitGraph(this); }
  int WriteSyntax(GVWriteContext* context) override;
};
