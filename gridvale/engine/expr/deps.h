// Expression dependencies and repaint scheduling.
//
// For every source of change (a column's value, the shown rows, the clock, the
// row set, the current row) a list holds the gobs whose expressions read it. The
// lists are filled by walking the compiled trees of a gob's attributes (which also
// binds their aggregates), and a change repaints exactly the gobs of its list.
//
//   list                          kept in                    repainted when
//   one per column                the column entry (A list)  the column changes in a row
//   shown rows                    the expression state       the first or last shown row changes
//   clock                         the expression state       time passes (TODAY, NOW)
//   row set                       the table data record      rows are inserted, deleted, sorted...
//   current row                   the expression state       the current row changes
//
// Repainting only schedules: it invalidates the area of a gob in the rows where it
// is shown; the paint cycle of the window draws it later.
#pragma once

#include <stdint.h>

struct GVInstance;
struct GVTableData;
struct GVGobRecord;
struct GVExprNode;

// One list entry, a block of the instance's pool. New entries go to the head; a
// list never holds two consecutive entries of one gob.
struct GVExprDependency {
  GVExprDependency* next;
  GVExprDependency* previous;  // null for the first entry
  GVGobRecord* gob;
  int16_t column;  // the column gob's column while a computed column is registered
  uint16_t flags;  // GV_DEP_OTHER_ROW and what callers of gvExprDependsLink OR in
};

enum : uint16_t { GV_DEP_OTHER_ROW = 0x8000 };  // the gob reads a column at another row

// Column flag: the column's computed expression holds an aggregate.
enum : uint16_t { GV_COLF_HOLDS_AGGREGATE = 0x1000 };
// Table flag: an expression uses ISSELECTED, so selection changes repaint.
enum : uint32_t { GV_TABLE_SELECTION_USED = 0x80000000u };

// --- the lists ---------------------------------------------------------------------------

// The first entry of each list (null when empty or missing).
GVExprDependency* gvColumnDependencies(const GVTableData* table, int column);
GVExprDependency* gvShownRowDependencies(const GVInstance* instance);
GVExprDependency* gvClockDependencies(const GVInstance* instance);
GVExprDependency* gvRowSetDependencies(const GVTableData* table);
GVExprDependency* gvCurrentRowDependencies(const GVInstance* instance);

// Links the gob at the head of the list whose head word is `head`: a head entry of
// the same gob takes the flags instead. The entry, or null when memory runs out.
GVExprDependency* gvExprDependsLink(void** head, GVGobRecord* gob, GVInstance* instance, uint16_t flags);

// --- registration -------------------------------------------------------------------

// Registers every expression-valued attribute of the gob (binding its aggregates).
// A null gob is ignored.
void gvExprDependsAddGob(GVInstance* instance, GVGobRecord* gob);
// Unlinks and frees every entry of the gob from every list.
void gvExprDependsRemoveGob(GVInstance* instance, GVGobRecord* gob);
// Walks one tree (an expression or an attribute value) for the gob.
void gvExprDependsAddExpr(GVInstance* instance, GVGobRecord* gob, GVExprNode* expression);
// Registers every gob of every band of the report, as the end of a compile does;
// registering again replaces what the gobs had.
void gvExprDependsAddReport(GVInstance* instance);

// --- repainting --------------------------------------------------------------------

// Schedules the repaint of one gob in a row (-1: every row in which it is shown);
// `border` widens the area by the gob's border.
void gvInvalidateGob(GVInstance* instance, GVGobRecord* gob, int32_t row, int border);
// gvInvalidateGob for every gob of a list (a list whose gob reads other rows
// repaints the whole window first).
void gvInvalidateGobList(GVInstance* instance, const GVExprDependency* list, int32_t row);

// What a repaint scheduled: a gob's area in a row, or the whole window (`gob`
// null, row -1). The paint service installs an observer to learn of them; the
// window is invalidated whether or not one is installed.
typedef void (*GVRepaintObserver)(GVInstance* instance, const GVGobRecord* gob, int32_t row);
void gvSetRepaintObserver(GVRepaintObserver observer);
