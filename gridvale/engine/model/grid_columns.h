// The grid column table of grid, crosstab and grid-tree reports: one entry per
// column or computed field of the detail band, in the order the columns are shown,
// each with the gobs of the other bands that move and size with it. The table
// packs the columns side by side from the left edge (Layout), and the grid painter,
// the mouse handling and the tab order read it.
//
// The table is one zeroed block of the instance pool: a 36-byte head and one
// 14-byte entry per column, in 2-byte packing.
#pragma once

#include <windows.h>

#include <stddef.h>
#include <stdint.h>

#include "kxcommon/kc_list.h"

class GVGridvale;
class GVGob;
struct GVExprNode;
struct GVGobRecord;
struct GVInstance;

#pragma pack(push, 2)

struct GVGridColumnEntry {
  GVGob* gob;             // the column or computed field of the detail band that makes the column
  KCLIST gobs;            // the gobs attached to the column (GVGob*), the defining gob among them
  int32_t visible;        // the column is shown
  int16_t designedWidth;  // pixels; -1 until the first measurement

  // The defining gob's x in pixels, less the tree indent for the first column.
  int32_t X(GVGridvale* report, int firstColumn) const;
  // The column's width in pixels; with `measure` "width.autosize" measures the
  // column's content (on `dc`, or the control window's when null).
  int16_t Width(GVGridvale* report, int firstColumn, HDC dc, int measure);
};

struct GVGridColumnTable {
  GVGridvale* report;
  int16_t current;  // -1 none: the column a mouse move or resize works on
  int16_t target;   // -1 none: where the current column is to be moved
  int16_t resize;   // -1 none
  uint16_t drag;    // a column header is dragged (not a column edge)
  uint32_t needsRebuild;
  uint16_t paintFlag;
  uint16_t rightPane;  // the last drop position lay in the right pane
  int16_t count;       // columns up to and including the last visible one
  int16_t total;       // count plus the trailing hidden columns
  uint32_t anyAutoSize3;
  uint32_t anyAutoSize12;
  uint32_t renumbering;  // a column move lays the grid out again
  GVGridColumnEntry entries[1];

  void Init(GVGob* const* gobs, int n);
  void Reset();
  void ClearLists();
  // Takes the other table's indexes, words, counts and each entry's gob and list.
  void CopyFrom(const GVGridColumnTable* other);
  void AttachGob(int index, GVGob* gob);
  // Appends an entry for the gob; the caller made the block large enough.
  void AppendColumn(GVGob* gob);

  GVGridColumnEntry* EntryAt(int index) { return &entries[index]; }
  int LastIndex() const { return count - 1; }
  GVGob* ColumnGob(int index) const { return entries[index].gob; }
  GVGob* LastColumnGob() const { return count > 0 ? entries[count - 1].gob : nullptr; }
  int IsColumnGob(int index, const GVGob* gob) const { return entries[index].gob == gob ? 1 : 0; }
  // The attached gobs of an entry through the list's own cursor; null at the end.
  GVGob* FirstGob(int index);
  GVGob* NextGob(int index);
  GVGob* CurrentFirstGob() { return HasCurrent() ? FirstGob(current) : nullptr; }
  GVGob* CurrentNextGob() { return HasCurrent() ? NextGob(current) : nullptr; }
  GVGob* CurrentColumnGob() const { return HasCurrent() ? entries[current].gob : nullptr; }
  // The entry whose defining gob is `gob`, or -1.
  int IndexOfColumnGob(const GVGob* gob) const;
  // The entry whose list holds `gob`, or -1.
  int IndexOfAttachedGob(const GVGob* gob) const;

  void ClearCurrent() { current = -1; }
  int HasNoCurrent() const { return current < 0 ? 1 : 0; }
  int HasCurrent() const { return current >= 0 ? 1 : 0; }
  int ClearResize() {
    resize = -1;
    return -1;
  }
  int HasNoResize() const { return resize < 0 ? 1 : 0; }
  int HasResize() const { return resize >= 0 ? 1 : 0; }
  void ClearDrag() { drag = 0; }
  void SetDrag() { drag = 1; }
  void ClearPaintFlag() { paintFlag = 0; }
  void SetPaintFlag() { paintFlag = 1; }
  void MarkNeedsRebuild() { needsRebuild = 1; }

  // Assigns the gobs of the bands to the columns (carrying the old table's lists
  // over when given), then sizes, lays out and hides as the columns ask.
  void AssignGobs(GVGridColumnTable* old, int layOut);
  void ApplyVisibility();
  void TrimHiddenColumns();
  void ScanAutoSize();
  // After a gob modify: 1 when a defining gob's constant visibility no longer
  // matches its entry (the table must be built again), else 0.
  int OnGobModified(GVGob* gob);
  // 1 when the column of `gob` measured at `row` is wider than its designed width.
  int AutoSizeGrows(GVGob* gob, int32_t row, HDC dc);
  int RenumberTabOrder();
  int RenumberTabOrderAll();
  void UpdateTabOrder();
  // Moves column `current` to stand before column `target`; 1 when moved.
  int MoveColumn();
  // A width value written as default, tab, expression takes its measured width as
  // the default and keeps the expression.
  void FixWidthText(GVExprNode* width);
  // Packs the columns from x = 2 and writes the x and width of every attached gob.
  void Layout(int keepShapes, HDC dc);
};

#pragma pack(pop)

#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(GVGridColumnEntry) == 14, "a grid column entry is 14 bytes");
static_assert(offsetof(GVGridColumnTable, entries) == 36 && sizeof(GVGridColumnTable) == 50,
              "the grid column table head is 36 bytes");
#endif

// A zeroed table for `columns` entries (at least one) from the instance pool with its
// report set; null when the pool fails.
GVGridColumnTable* gvGridColumnTableCreate(size_t baseSize, GVGridvale* report, int columns);
void gvGridColumnTableFree(GVGridColumnTable* table);
void gvGridColumnTableFreeAt(GVGridColumnTable** table);
// The instance's table, or null (other styles, or not made yet).
GVGridColumnTable* gvGridColumnTableOf(const GVInstance* instance);

// Builds the instance's table from the detail band's columns and computed fields
// (grid styles only, and only when the instance has none).
void gvBuildGridColumnTable(GVGridvale* report, GVGridColumnTable* old);
// Builds the table again after a modify, carrying the attached gobs over unless the
// old table is marked for a rebuild.
void gvRebuildGridColumnTable(GVGridvale* report);

// Takes a gob that is being destroyed out of every list of the instance's table
// and marks the table for a rebuild; 1 when the instance has a table.
int gvGridColumnsForgetGob(GVInstance* instance, GVGob* gob);

// The order of grid columns: a column hidden by a constant "visible" of 0 after the
// others, then by x; the two forms compare entries and pointers to entries.
int gvCompareGridColumns(void* instance, const void* a, const void* b);
int gvCompareGridColumnPointers(void* instance, const void* a, const void* b);

// --- the x and width values of gobs, as the grid moves and sizes them ---------------

// Where a gob kind keeps its x and width values (a line: x1 and x2); null slots for
// kinds whose record keeps none.
struct GVGridSlots {
  GVExprNode** x;
  GVExprNode** width;
  GVExprNode** x2;
  bool line;
};
GVGridSlots gvGridSlotsOf(GVGobRecord* record);
// Writes a horizontal value in three places: the cached result (pixels), the
// constant (report units) and its text, the decimal constant followed by the old
// text from its first tab on (`keepTail`) or alone. A shared value gets its own
// copy first. Nothing for a missing value.
void gvGridWriteX(GVInstance* instance, GVExprNode** slot, int32_t pixels, int keepTail);
// The tree indent of the instance's levels (0 without a tree definition).
int32_t gvGridTreeIndentPixels(const GVInstance* instance, int level);
int32_t gvGridTreeIndentUnits(const GVInstance* instance, int level);
// 1 when the gob's "visible" is a constant (no expression) that gives 0.
int gvGridVisibleIsConstantZero(GVInstance* instance, GVGobRecord* record);
