// A nested child's rows on the pages of its printed parent. A child taller than the
// rest of its parent's page continues on the next page: each of its rows that would
// cross the bottom of a page starts at the top of the next one, so that no row is cut
// by the page or printed on two pages. The parent's layout pass counts the rows with
// their moves in the child's extent, the painter draws them where they were moved.
#pragma once

#include <windows.h>
#include <stdint.h>

#include <vector>

struct GVInstance;
struct GVGobRecord;

// The height of the rows area of a page while `parent` is printed with page breaks
// (not in preview, not into a native document) and its last layout pass placed its
// nested reports' rows on such pages, else 0. A nested parent prints on the pages of
// its outermost report, while that report does so.
int32_t gvNestedParentPageHeight(const GVInstance* parent);

// The context the pass that placed `parent`'s rows on pages measured them with (the
// printer's), while `gvNestedParentPageHeight` is above 0; else null. A child measures
// its rows on it, so that its extent counts the rows as the printed page draws them.
HDC gvNestedParentPageDC(const GVInstance* parent);

// Device y `y` of the page being painted for `parent`, as y within its page's rows area
// (0 to page height - 1), while `gvNestedParentPageHeight` is above 0; else 0.
int32_t gvNestedPageY(const GVInstance* parent, int32_t y);

// Where the rows of the child of `object` for `row` begin, as y within the parent's
// page (0 to page height - 1): from the row's place on its page, the object's y in the
// row and the child's header height.
int32_t gvNestedRowsPageY(GVInstance* parent, GVGobRecord* object, int32_t row, int32_t childHeader);

// The extent in pixels of the child's rows with their group bands (from the top of its
// detail to the bottom of its last row and the trailers after it) when the first begins
// at `start`, y within a page of `page` pixels: each row (each line of an N-up detail,
// with the group headers before it) that would cross the bottom of a page moves to the
// top of the next. With `moves`, each row's move from its laid-out place. Without page
// breaks (`page` below 1) no row moves.
int64_t gvNestedRowsOnPages(GVInstance* child, int64_t start, int32_t page, std::vector<int32_t>* moves);
