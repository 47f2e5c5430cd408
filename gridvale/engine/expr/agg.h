// Aggregates: the range lists that bound aggregate nodes live in, their result
// arrays, the family of routines that compute one aggregate over a run of rows,
// the DISTINCT filter and the sorted-value arrays of LARGE, SMALL, MEDIAN and
// MODE, and the evaluation of the lists range by range.
//
// Aggregates are never evaluated where they stand in a tree. Binding
// (gvExprBindAggregates) moves each aggregate node into the list of its range and
// leaves a GVAggregateRef in its place; the lists are computed in bulk whenever
// the rows of a range change, and the evaluators read the stored results through
// the reference nodes (the GVAggregateHooks of eval.h, installed here).
//
//   range            list kept in                    results kept in
//   -1 whole report  the table data record            the table data record
//   -2 page          the instance's expression state  the same
//   -3 object        the instance's expression state  the same (one list for all objects)
//   group level N    the group node of level N        every row of the group
//
// Everything runs on the thread that owns the instance; evaluation moves the
// evaluation context's current row, so a context serves one evaluation at a time.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "expr/eval.h"
#include "expr/expr_node.h"
#include "kxcommon/kc_datetime.h"
#include "kxcommon/kc_decimal.h"
#include "kxcommon/kc_hash.h"

struct GVInstance;
struct GVTableData;
struct GVGobRecord;
struct GVGroupNode;
class GVDataBuffer;

// The aggregate node the parser makes (LARGE and SMALL use GVExprRanked, which
// begins the same way). Its flag word carries the compute-once marks.
typedef GVExprAggregate GVAggregateNode;

enum : uint16_t {
  GV_AGG_COMPUTE_ONCE = 0x4000,  // compute on the next evaluation of the list, then freeze
  GV_AGG_FROZEN = 0x2000,        // skipped by list evaluation
};

// The aggregates of one range.
struct GVAggregateList {
  int16_t count;
  int16_t hasCumulative;   // 1 once a cumulative sum was added: entries are never reused then
  GVExprNode* entries[1];  // `count` aggregate nodes (GVAggregateNode or GVExprRanked)
};

// One result slot per list entry, null until first computed. A slot holds, by the
// entry's token: a double (number results and every COUNT but 325), a
// GVTextValue (text results; null for no text), a KcDateTime (date and time
// results), a KcDecimal (decimal results, COUNT 325 included) or a
// GVCumulativeValues record (59, 303). Blocks of the instance's pool.
struct GVAggregateResults {
  int16_t count;
  void* entries[1];
};

// A value of a sorted-value array, after its row number.
union GVSortedValue {
  GVTextValue* text;
  double number;
  KcDateTime datetime;
  KcDecimal decimal;
};

struct GVSortedEntry {
  int32_t row;
  GVSortedValue value;
};

// The values of an expression over a range, sorted ascending, nulls first.
struct GVSortedValues {
  GVSortedEntry** entries;  // sorted pointers into `storage`
  GVSortedEntry* storage;
  uint32_t count;
  uint16_t descending;  // always 0 here
  uint16_t kind;        // GVExprTypeClass: 0 text, 1 number, 5 time, 6 date, 9 decimal
};

// The DISTINCT filter of one walk over a range.
struct GVDistinctFilter {
  GVEvalContext* context;
  const GVExprNode* node;  // the aggregate
  KCHASH keys;             // key texts seen so far (the entry is the text)
};

// --- token facts ----------------------------------------------------------------------

// 1 for the tokens of the aggregate family (LARGE and SMALL included).
int gvIsAggregateToken(uint16_t token);
// The class of the aggregate's result (COUNT is a number, 325 a decimal); the
// class of a text, date, time or decimal form otherwise; GV_CLASS_NONE for
// another token.
GVExprTypeClass gvAggregateResultClass(uint16_t token);
// 1 for the cumulative sums 59 and 303.
int gvIsCumulativeToken(uint16_t token);
// The reference code left in a tree for the token: 91 plain, 170 cumulative
// number, 323 cumulative decimal, 336 decimal result.
uint16_t gvAggregateRefCode(uint16_t token);

// --- the members --------------------------------------------------------------------

// Computes the aggregate over rows [first, end) of the context's buffer into `out`
// (class set, text held by `out`); the context's row is moved. Returns 1, or 0 for
// a token outside the family. Cumulative sums give the running value at the
// context's row on entry (clamped to the range).
int gvComputeAggregate(GVEvalContext* context, const GVExprNode* node, int32_t first, int32_t end, GVEvalResult* out);
// The cumulative members: fills (or reuses, when its row range matches) the
// record in `*slot` with the running values of [first, end).
void gvComputeCumulative(GVEvalContext* context, const GVExprNode* node, int32_t first, int32_t end,
                         GVCumulativeValues** slot);

// --- DISTINCT and sorted values --------------------------------------------------------

void gvDistinctBegin(GVDistinctFilter* filter, GVEvalContext* context, const GVExprNode* node, int32_t first,
                     int32_t end);
// 1 when the context's current row is accepted (its key is new, or it cannot be
// made), 0 for a duplicate.
int gvDistinctAccept(GVDistinctFilter* filter);
void gvDistinctEnd(GVDistinctFilter* filter);

// The values of `expression` over [first, end), sorted ascending (nulls first);
// left-out rows and rows rejected by the node's DISTINCT list hold null. Null
// when the context's buffer has no rows.
GVSortedValues* gvCollectSortedValues(const GVExprNode* node, GVEvalContext* context, const GVExprNode* expression,
                                      int32_t first, int32_t end);
// The null entries at the start; 0 when every entry is null.
uint32_t gvCountLeadingNulls(const GVSortedValues* values);
int gvCompareSortedValues(const GVSortedValues* values, const GVSortedEntry* a, const GVSortedEntry* b);
void gvFreeSortedValues(GVEvalContext* context, GVSortedValues* values);

// --- lists and results --------------------------------------------------------------

// The list of a range (the group node's for a level), or null when there is none.
GVAggregateList* gvAggregateListOf(GVInstance* instance, int16_t range);
// Appends a node to a list (growing it in the instance's pool); the new index, or
// -1 when memory runs out.
int gvAggregateListAppend(GVInstance* instance, GVAggregateList** list, GVExprNode* node);

// Keeps `results` when its count equals the list's; otherwise frees it with what
// it owns and gives a zeroed array of the list's count (null for an empty list).
GVAggregateResults* gvPrepareAggregateResults(GVInstance* instance, GVAggregateResults* results,
                                              const GVAggregateList* list);
// Frees an array and the values it owns (texts and cumulative records through
// their reference counts).
void gvFreeAggregateResults(GVInstance* instance, GVAggregateResults* results);

// Evaluates every entry of the list into its slot over [first, end), honouring the
// compute-once marks. Returns the list's count.
int gvEvaluateAggregateList(GVEvalContext* context, const GVAggregateList* list, GVAggregateResults* results,
                            int32_t first, int32_t end);

// The page list over the shown rows, or the pending mark while nothing can be seen.
void gvEvaluatePageAggregates(GVInstance* instance);
// The object list entries [firstEntry, endEntry) over [firstRow, endRow), marks not
// consulted: what a graph, crosstab or OLE object does for each category or cell.
void gvEvaluateObjectAggregates(GVInstance* instance, int firstEntry, int endEntry, int32_t firstRow, int32_t endRow);
// The entries a graph (9), crosstab (10) or OLE (12) gob keeps in the object list,
// over [firstRow, endRow). Nothing for other kinds.
void gvEvaluateGobAggregates(GVInstance* instance, GVGobRecord* gob, int32_t firstRow, int32_t endRow);
// The object list entries [firstEntry, endEntry) computed for groups of rows while the
// caller meets each row once, in place of a walk over each group: sums and averages (53,
// 54) of a number column of the row itself, without DISTINCT. Begin answers false when an
// entry is of another kind (the caller then walks each group with
// gvEvaluateObjectAggregates); Store gives the object results what that walk would.
class GVGroupedObjectAggregates {
 public:
  bool Begin(GVInstance* instance, int firstEntry, int endEntry);
  // Row `row` of the primary buffer joins group `group` (groups numbered from 0).
  void Add(int32_t group, int32_t row);
  void Store(int32_t group);

 private:
  struct Entry {
    int index;
    uint16_t token;
    const GVExprNode* argument;
    int column;  // the number column read from the row record's slot, or 0 to evaluate
  };
  GVInstance* instance_ = nullptr;
  GVEvalContext context_{};
  const GVDataBuffer* buffer_ = nullptr;  // the rows read, when every entry reads its slot
  bool direct_ = false;
  std::vector<Entry> entries_;
  std::vector<double> sums_;  // group * entries + entry
  std::vector<int32_t> counts_;
};

// The group lists of `node` and every deeper node over [start row, end), stored at
// the start row and copied into every other row of the run.
void gvComputeGroupAggregates(GVInstance* instance, GVGroupNode* node, int32_t end);
// Every group run again from the recorded breaks.
void gvRecomputeGroupAggregates(GVInstance* instance);

// The stored result array for a range at a row of a buffer: the table's for -1,
// the page and object arrays, a row's array for a group level; null when missing.
GVAggregateResults* gvAggregateResultsAt(GVInstance* instance, int16_t range, int32_t row, int bufferKind);

// --- binding ---------------------------------------------------------------------

// Replaces every aggregate node of the tree at `*tree` by a reference node and
// moves the node into the list of its range (an equal entry is reused and the new
// node freed, except for cumulative sums, LARGE, SMALL and the object range).
// Returns the number of aggregates met.
int gvExprBindAggregates(GVInstance* instance, GVExprNode** tree);

// Widens [*first, *end) (empty when equal) by the object-range aggregate references of a
// bound tree; 1 when it found one.
int gvExprObjectAggregateRange(const GVExprNode* tree, int32_t* first, int32_t* end);

// Gives `to` the page, object and group aggregate lists of `from` (a report of the same
// definition) that it lacks, entry for entry, so that the aggregate references `to`
// took over bound from `from` find their entries. 1 when every list was copied, 0 when
// one could not be.
int gvCopyAggregateLists(GVInstance* to, GVInstance* from);

// Installs the evaluators' aggregate hooks (done by every entry point here too).
void gvInstallAggregateHooks();
