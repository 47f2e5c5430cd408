// Query mode: a report shows empty criteria rows instead of its data, what the user
// types into them is kept per column and row as criteria tokens, and the next
// retrieval merges them into the retrieve SELECT as a WHERE (and in query-sort mode
// an ORDER) text. Typed values reach the SQL only as typed, quoted literals.
//
// The criteria block lives in the table data (GVTableData::queryCriteria) while
// criteria exist; GVQueryMode is a view of one instance's block, made where needed.
#pragma once

#include <stdint.h>
#include <stddef.h>

struct GVInstance;
struct GVTableData;
struct KcDbTransaction;

class GVQueryMode {
 public:
  explicit GVQueryMode(GVInstance* instance) : instance_(instance) {}

  // 1 when the report may enter query mode, 0 when not.
  int IsAllowed() const;
  // Enters or leaves query mode: 1 done, 0 refused. `resetDisplay` lays the report
  // out again and makes row 1 current.
  int Toggle(int resetDisplay);
  // Turns the sort row of query-sort mode on or off.
  void ToggleSort();
  // Parses a cell's text into its criteria (row from 0, column from 1): 0 accepted,
  // nonzero rejected (the old cell stays for a failed required-column check).
  int SetCriteria(const wchar_t* text, int32_t row, int column);
  // Finds a required criteria column without an "=" criterion, from `firstColumn`:
  // 1 with its 1-based row, column and gob name (`capacity` characters at most), 0 none.
  int FindMissingRequired(int32_t* row, int* column, wchar_t* name, size_t capacity, int32_t firstRow,
                          int firstColumn) const;
  // One more than the last criteria row that holds a token in a visible column (at
  // least 1, 2 with the sort row).
  int32_t CriteriaRowCount() const;
  // Frees every criterion and shows empty criteria rows.
  void Clear();
  // The WHERE condition of the criteria (a new text of the instance's pool), or null
  // when there is none. Names and literals follow the rules of `t` (may be null).
  wchar_t* CriteriaText(KcDbTransaction* t) const;
  // The ORDER text of the sort row, or null.
  wchar_t* SortText(KcDbTransaction* t) const;

 private:
  GVInstance* instance_;
};

// The retrieve statement `statement` with the instance's criteria and sort texts merged
// in (a new pool text), or null when the instance has no criteria to merge.
wchar_t* gvQueryMergedSelect(GVInstance* instance, const wchar_t* statement, KcDbTransaction* t);
// 1 when the report may enter query mode (as GVQueryMode::IsAllowed), else 0.
int gvQueryModeAllowed(GVInstance* instance);
// 1 when a retrieve statement can take query criteria: the engine's select form
// without " UNION ", or a plain SELECT with no union and no nested select (outside
// quoted texts, quoted names and comments); else 0.
int gvStatementTakesCriteria(const wchar_t* text);
// Frees the table's criteria block (its rows, tokens and itself).
void gvQueryFreeCriteria(GVTableData* data);
