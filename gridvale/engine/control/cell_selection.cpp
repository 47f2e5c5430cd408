// Cell selection: the blocks of the instance's selection list, the description text,
// the copy of the selected cells and the mouse-driven drag.
#include "control/cell_selection.h"

#include <string.h>
#include <wchar.h>
#include <wctype.h>

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "control/control_object.h"
#include "core/instance.h"
#include "expr/attr_eval.h"
#include "expr/deps.h"
#include "expr/item_text.h"
#include "expr/tree_helpers.h"
#include "gobs/gob_objects.h"
#include "core/gob_record.h"
#include "layout/hit_test.h"
#include "core/units.h"
#include "layout/grid_painter.h"
#include "model/geometry.h"
#include "model/gridvale.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace {

// Keeps a report's selected cells as a list of row-span blocks, each with a list of gobs, reached
// through instance->cellSelection. Blocks arrive either by mouse, through gvBeginCellSelection,
// gvExtendCellSelection and gvEndCellSelection in that order, or as a text that SelectCells hands
// to readDescription. When there are columns to keep, both ways end in normalise, which merges and
// sorts the blocks. The painter, the description text and the copied values then read the same
// list. A list has one cursor, so code called during a walk must not walk that list again.
int32_t primaryRowCount(const GVInstance* instance) {
  const GVTableData* data = instance->rowData;
  return data && data->primary ? data->primary->rowCount : 0;
}

// A block dragged upwards has lastRow below firstRow in number, so loops over rows go through
// spanLow and spanHigh: firstRow 7 and lastRow 3 give 3 and 7.
int32_t spanLow(const GVCellRange* block) { return std::min(block->firstRow, block->lastRow); }
int32_t spanHigh(const GVCellRange* block) { return std::max(block->firstRow, block->lastRow); }

// Accepts the two kinds whose records sortX and cellText can cast. A null gob or one without a
// record gives false.
bool isCellKind(const GVGob* gob) {
  const GVGobRecord* record = gob ? gob->Record() : nullptr;
  return record && (record->kind == GV_GOB_COLUMN || record->kind == GV_GOB_COMPUTE);
}

// Releases the block and its column list, but not the gobs the list points to. The caller must see
// to it that no list keeps the freed block.
void freeBlock(GVInstance* instance, GVCellRange* block) {
  if (!block) return;
  if (block->columns) KcListDestroy(block->columns);
  KcPoolFree(instance->pool, block);
}

// Frees every block of a list and the list.
void freeBlocks(GVInstance* instance, KCLIST list) {
  if (!list) return;
  for (void* item = KcListFirst(list); item; item = KcListNext(list))
    freeBlock(instance, static_cast<GVCellRange*>(item));
  KcListDestroy(list);
}

// Finds the block that a drag or Shift+click extends. The walk moves the list's cursor, and an
// empty list gives null.
GVCellRange* lastBlock(KCLIST list) {
  GVCellRange* last = nullptr;
  for (void* item = KcListFirst(list); item; item = KcListNext(list)) last = static_cast<GVCellRange*>(item);
  return last;
}

// Schedules the repaint of a block's columns in every row of its span.
void invalidateBlock(GVInstance* instance, const GVCellRange* block) {
  if (!block->columns) return;
  // The span is clamped to the existing rows: with 10 rows, a span of 8 to 12 repaints rows 8 and
  // 9. Without rows high is -1 and the loop does not run.
  const int32_t high = std::min(spanHigh(block), primaryRowCount(instance) - 1);
  for (void* item = KcListFirst(block->columns); item; item = KcListNext(block->columns))
    for (int32_t row = std::max(spanLow(block), 0); row <= high; ++row)
      gvInvalidateGob(instance, static_cast<GVGob*>(item)->Record(), row, 0);
}

// Report pixels of a client point: the anchor's y is taken in the rows' own
// coordinates, the current point's with the header bands (as the drag always had it).
POINT reportPoint(const GVInstance* instance, int split, int x, int y, bool anchor) {
  const GVClientOrigin origin = gvClientOriginOf(instance);
  POINT point;
  // With x 500, a right scroll of 200, a split offset of 300 and a frame metric of 4, the frame
  // term is 5 and the result is 500 + 200 - 300 - 5 = 395.
  point.x = split ? x + origin.rightScrollX - origin.splitOffset - GetSystemMetrics(SM_CXFRAME) * 5 / 4
                  : x + origin.leftScrollX;
  point.y = y + instance->verticalPosition;
  // With y 120, a vertical position of 1000 and a header of 60, the anchor becomes 1060 and a
  // current point 1120, so even an unmoved drag covers the header's height.
  if (anchor && instance->report) point.y -= instance->report->HeaderHeight();
  return point;
}

// The x a column sorts by, for its block's first row.
int32_t sortX(GVInstance* instance, const GVGob* gob) {
  // Whatever is not a column is read as a compute record here, so the caller has to check
  // isCellKind first.
  const GVGobRecord* record = gob->Record();
  GVExprNode* x = record->kind == GV_GOB_COLUMN ? reinterpret_cast<const GVColumnGobRecord*>(record)->x
                                                : reinterpret_cast<const GVComputeGobRecord*>(record)->x;
  return x ? gvEvalAttrLong(instance, x) : 0;
}

// Drops blocks without columns, merges blocks over the same rows and sorts each
// block's columns from left to right. The selection is null when nothing is left.
void normalise(GVInstance* instance) {
  KCLIST list = instance->cellSelection;
  if (!list) return;
  for (void* item = KcListFirst(list); item;) {
    auto* block = static_cast<GVCellRange*>(item);
    if (!block->columns || KcListCount(block->columns) == 0) {
      KcListRemoveCurrent(list);
      freeBlock(instance, block);
      item = KcListNext(list);
    } else {
      item = KcListNext(list);
    }
  }
  if (KcListCount(list) == 0) {
    KcListDestroy(list);
    instance->cellSelection = nullptr;
    return;
  }
  // The cursor of one list serves one walk at a time: the blocks are taken out first.
  std::vector<GVCellRange*> blocks;
  for (void* item = KcListFirst(list); item; item = KcListNext(list)) blocks.push_back(static_cast<GVCellRange*>(item));
  // Blocks merge when their low and high rows agree, whatever their direction: 3 to 5 and 5 to 3
  // become one. The later block's columns go to the earlier one, which keeps its place in the
  // list, so lastBlock may give another block afterwards.
  for (size_t i = 0; i < blocks.size(); ++i) {
    GVCellRange* block = blocks[i];
    if (!block) continue;
    for (size_t j = i + 1; j < blocks.size(); ++j) {
      GVCellRange* later = blocks[j];
      if (!later || spanLow(later) != spanLow(block) || spanHigh(later) != spanHigh(block)) continue;
      for (void* item = KcListFirst(later->columns); item; item = KcListNext(later->columns))
        KcListAppend(block->columns, item);
      freeBlock(instance, later);
      blocks[j] = nullptr;
    }
  }
  // Only the list goes here; the vector still holds the blocks. From now on each remaining block
  // must enter the new list or be freed, or its memory is lost to the pool.
  KcListDestroy(list);
  list = KcListCreate(instance->pool, instance->subPool);
  instance->cellSelection = list;
  for (GVCellRange* block : blocks) {
    if (!block) continue;
    if (!list || !KcListAppend(list, block)) {
      freeBlock(instance, block);
      continue;
    }
    block->split = 0;
    std::vector<void*> columns;
    // Merged blocks can share a gob and a description can name one twice. Without this check
    // SelectedCellValues would copy that column twice.
    for (void* item = KcListFirst(block->columns); item; item = KcListNext(block->columns))
      if (std::find(columns.begin(), columns.end(), item) == columns.end()) columns.push_back(item);
    GVEvalRowScope scope(instance, block->firstRow);
    // Equal x values keep the order in which the columns were added, because the sort is stable.
    std::stable_sort(columns.begin(), columns.end(), [&](void* a, void* b) {
      const auto* left = static_cast<const GVGob*>(a);
      const auto* right = static_cast<const GVGob*>(b);
      if (!isCellKind(left) || !isCellKind(right)) return false;
      return sortX(instance, left) < sortX(instance, right);
    });
    KcListDestroy(block->columns);
    block->columns = KcListCreate(instance->pool, instance->subPool);
    for (void* item : columns)
      if (block->columns) KcListAppend(block->columns, item);
  }
  if (list && KcListCount(list) == 0) {
    KcListDestroy(list);
    instance->cellSelection = nullptr;
  }
}

// --- reading the description ----------------------------------------------------------------

bool isNameStart(wchar_t c) { return iswalpha(c) != 0; }
// Digits, $ and _ may follow the first character but not be it: col_1 is read, _col is refused.
bool isNameChar(wchar_t c) { return iswalnum(c) || c == L'$' || c == L'_'; }

// The blocks a description names, as a new list; null with *ok false when the text is
// refused (nothing is left allocated), null with *ok true for a text without blocks.
KCLIST readDescription(GVInstance* instance, const wchar_t* text, bool* ok) {
  *ok = false;
  GVGridvale* report = instance->report;
  const int32_t rows = primaryRowCount(instance);
  KCLIST list = KcListCreate(instance->pool, instance->subPool);
  if (!list || !report) {
    if (list) KcListDestroy(list);
    return nullptr;
  }
  auto refuse = [&]() -> KCLIST {
    // A block joins the list before its names are read, so freeing the list also releases the
    // half-read block and its columns.
    freeBlocks(instance, list);
    return nullptr;
  };
  // A row: at most GV_CELL_ROW_DIGITS digits (blanks around them in the first row),
  // then "/", and the number within the rows. The digits are counted before any
  // arithmetic, so no run of digits can wrap round into range.
  auto readRow = [&](const wchar_t*& p, bool blanks, int32_t* row) -> bool {
    if (blanks)
      while (*p == L' ' || *p == L'\t') ++p;
    int64_t value = 0;
    int digits = 0;
    for (; *p >= L'0' && *p <= L'9'; ++p) {
      // Leading zeros count too: 0000000012 has ten digits and is read as 12, while one more zero
      // refuses the text.
      if (++digits > GV_CELL_ROW_DIGITS) return false;
      value = value * 10 + (*p - L'0');
    }
    if (blanks)
      while (*p == L' ' || *p == L'\t') ++p;
    // Without digits value is still 0 and fails here, as row 0 does. The text counts rows from 1,
    // the block from 0.
    if (*p != L'/' || value < 1 || value > rows) return false;
    ++p;
    *row = static_cast<int32_t>(value - 1);
    return true;
  };
  const wchar_t* p = text;
  // Each pass reads one block: 3/5/id/name gives firstRow 2, lastRow 4 and the gobs of id and
  // name.
  while (*p) {
    int32_t first = 0, last = 0;
    if (!readRow(p, true, &first) || !readRow(p, false, &last) || !isNameStart(*p)) return refuse();
    auto* block = static_cast<GVCellRange*>(KcPoolAlloc(instance->pool, sizeof(GVCellRange), instance->subPool));
    if (!block) return refuse();
    memset(block, 0, sizeof *block);
    block->firstRow = first;
    block->lastRow = last;
    if (!KcListAppend(list, block)) {
      freeBlock(instance, block);
      return refuse();
    }
    for (;;) {
      wchar_t name[GV_CELL_NAME_CHARS + 1];
      int length = 0;
      while (isNameChar(*p)) {
        // The test comes before the write, so a name of exactly GV_CELL_NAME_CHARS characters
        // still leaves room for the terminator.
        if (length == GV_CELL_NAME_CHARS) return refuse();
        name[length++] = *p++;
      }
      name[length] = L'\0';
      if (*p && *p != L'/' && *p != L';') return refuse();
      // Lowering the name makes the lookup independent of the case the caller typed.
      CharLowerW(name);
      GVGobRecord* record = report->FindObjectByName(name);
      GVGob* gob = record ? report->FindGob(record) : nullptr;
      // One unknown name refuses the whole text, so a description is not applied in part.
      if (!gob) return refuse();
      if (!block->columns && !(block->columns = KcListCreate(instance->pool, instance->subPool))) return refuse();
      if (!KcListAppend(block->columns, gob)) return refuse();
      if (*p == L'/') {
        if (!isNameStart(*++p)) return refuse();
        continue;
      }
      break;
    }
    // A digit must follow the semicolon directly: 1/2/a;3/4/b is read, but a blank after the
    // semicolon or a semicolon at the end is refused. The first comparison advances p, and the
    // second looks at the same character.
    if (*p == L';') {
      if (!(*++p >= L'0' && *p <= L'9')) return refuse();
    }
  }
  *ok = true;
  if (KcListCount(list) == 0) {
    KcListDestroy(list);
    return nullptr;
  }
  return list;
}

// --- writing ------------------------------------------------------------------------------

std::wstring columnName(const GVGob* gob) {
  const GVGobRecord* record = gob->Record();
  // Column number 4 without a name is written as #4. readDescription does not accept the fallback
  // forms, since it wants a letter first and no blank inside a name.
  if (record->name && *record->name) return record->name;
  if (record->kind == GV_GOB_COLUMN)
    return L"#" + std::to_wstring(reinterpret_cast<const GVColumnGobRecord*>(record)->columnNumber);
  return L"no name";
}

// Gives an empty string for other gob kinds and for cells without text. The returned string is
// built before the GVPoolText owner of the pool text goes out of scope.
std::wstring cellText(GVInstance* instance, const GVGob* gob, int32_t row) {
  const GVGobRecord* record = gob->Record();
  wchar_t* text = nullptr;
  if (record->kind == GV_GOB_COLUMN) {
    text = gvGetItemText(instance, row, reinterpret_cast<const GVColumnGobRecord*>(record));
  } else if (record->kind == GV_GOB_COMPUTE) {
    const auto* field = reinterpret_cast<const GVComputeGobRecord*>(record);
    GVEvalRowScope scope(instance, row);
    if (field->expression) text = gvExprToText(instance, field->expression);
  }
  GVPoolText owner(instance, text);
  return text ? std::wstring(text) : std::wstring();
}

wchar_t* poolCopy(GVInstance* instance, const std::wstring& text) {
  return KcPoolStrDup(instance->pool, text.c_str(), instance->subPool);
}

}  // namespace

// Tests the pointer alone, so it relies on normalise and ClearSelectedCells setting cellSelection
// to null when nothing is left.
int gvHasCellSelection(const GVInstance* instance) { return instance && instance->cellSelection ? 1 : 0; }

// --- the slots ----------------------------------------------------------------------------

int GVGridvaleCtrl::ClearSelectedCells() {
  GVInstance* instance = instance_;
  if (!instance || !instance->cellSelection) return 0;
  // The repaint is requested first, while the blocks still tell which gobs are affected.
  KCLIST list = instance->cellSelection;
  for (void* item = KcListFirst(list); item; item = KcListNext(list)) {
    auto* block = static_cast<GVCellRange*>(item);
    if (!block->columns) continue;
    for (void* gob = KcListFirst(block->columns); gob; gob = KcListNext(block->columns))
      gvInvalidateGob(instance, static_cast<GVGob*>(gob)->Record(), -1, 0);
  }
  freeBlocks(instance, list);
  // The pointer must be null before UpdateWindow, which can paint at once: ColorSelectedCells
  // would otherwise walk the freed list.
  instance->cellSelection = nullptr;
  if (HWND window = instance->window) {
    if (instance->editRect.left != -1) {
      RECT rect = instance->editRect;
      InflateRect(&rect, 1, 1);
      InvalidateRect(window, &rect, TRUE);
    }
    UpdateWindow(window);
  }
  return 0;
}

// Decides for the row in instance->evalRow, so that must already be the row being drawn. The
// blocks hold GVGob pointers, hence the comparison through Record(). Returns 1 when it changed the
// colours, otherwise 0.
int GVGridvaleCtrl::ColorSelectedCells(GVPaintContext* paint, GVGobRecord* gob) {
  GVInstance* instance = instance_;
  if (!instance || !instance->cellSelection || !paint || !gob || !report_) return 0;
  const int32_t row = instance->evalRow;
  KCLIST list = instance->cellSelection;
  bool selected = false;
  for (void* item = KcListFirst(list); item && !selected; item = KcListNext(list)) {
    auto* block = static_cast<GVCellRange*>(item);
    if (row < spanLow(block) || row > spanHigh(block) || !block->columns) continue;
    for (void* column = KcListFirst(block->columns); column; column = KcListNext(block->columns))
      if (static_cast<GVGob*>(column)->Record() == gob) selected = true;
  }
  if (!selected) return 0;
  report_->SetObjectTextColor(0xFFFFFF, paint);
  paint->backColor = 0;
  paint->backMode = 0;
  // The cell painters that fill by the device context's mode see it opaque too.
  if (paint->dc) {
    SetBkColor(paint->dc, RGB(0, 0, 0));
    SetBkMode(paint->dc, OPAQUE);
  }
  return 1;
}

// Reads the text into a new list before touching the old one, so a refused text (0) leaves the
// current selection as it was. A null or empty text clears the selection and counts as success.
int GVGridvaleCtrl::SelectCells(const wchar_t* range) {
  GVInstance* instance = instance_;
  if (!instance) return 0;
  if (!range || !*range) {
    ClearSelectedCells();
    return 1;
  }
  bool ok = false;
  KCLIST list = readDescription(instance, range, &ok);
  if (!ok) return 0;
  if (!list) {
    ClearSelectedCells();
    return 1;
  }
  freeBlocks(instance, instance->cellSelection);
  instance->cellSelection = list;
  normalise(instance);
  // The whole window is invalidated, which covers the cells that lost the selection as well as the
  // new ones.
  if (instance->window) InvalidateRect(instance->window, nullptr, FALSE);
  return 1;
}

// Writes the anchor's row first, so the drag's direction survives: firstRow 6 and lastRow 2 give
// 7/3/name. Without a selection the result is a copy of an empty string.
wchar_t* GVGridvaleCtrl::SelectedCellPositions() {
  GVInstance* instance = instance_;
  if (!instance) return nullptr;
  std::wstring text;
  if (KCLIST list = instance->cellSelection) {
    for (void* item = KcListFirst(list); item; item = KcListNext(list)) {
      auto* block = static_cast<GVCellRange*>(item);
      if (!block->columns || KcListCount(block->columns) == 0) continue;
      if (!text.empty()) text += L';';
      text += std::to_wstring(block->firstRow + 1) + L"/" + std::to_wstring(block->lastRow + 1);
      for (void* gob = KcListFirst(block->columns); gob; gob = KcListNext(block->columns))
        text += L"/" + columnName(static_cast<GVGob*>(gob));
    }
  }
  return poolCopy(instance, text);
}

// Rows run from low to high whatever the drag's direction, with tabs between columns and line
// breaks between rows. A further block continues on new lines below the previous one, and no break
// follows the last row.
wchar_t* GVGridvaleCtrl::SelectedCellValues() {
  GVInstance* instance = instance_;
  if (!instance) return nullptr;
  std::wstring text;
  // A flag is needed because text can still be empty after the first row, when its single cell is
  // empty; testing the text would then lose a line break.
  bool firstRow = true;
  if (KCLIST list = instance->cellSelection) {
    // Each block's columns are read into an array first: the cell texts walk lists too.
    for (void* item = KcListFirst(list); item; item = KcListNext(list)) {
      auto* block = static_cast<GVCellRange*>(item);
      if (!block->columns) continue;
      std::vector<const GVGob*> columns;
      for (void* gob = KcListFirst(block->columns); gob; gob = KcListNext(block->columns))
        columns.push_back(static_cast<const GVGob*>(gob));
      if (columns.empty()) continue;
      for (int32_t row = spanLow(block); row <= spanHigh(block); ++row) {
        if (!firstRow) text += L"\r\n";
        firstRow = false;
        for (size_t c = 0; c < columns.size(); ++c) {
          if (c) text += L'\t';
          text += cellText(instance, columns[c], row);
        }
      }
    }
  }
  return poolCopy(instance, text);
}

// --- the drag ------------------------------------------------------------------------------

namespace {

// Carries the search through FindGobIf's untyped argument: the block supplies the rows and
// receives the gobs found, and rect is in report pixels.
struct GobSearch {
  GVInstance* instance;
  GVCellRange* block;
  RECT rect;
};

// Adds the gob when its rectangle meets the search rectangle in at least one row of the span.
// Visibility is evaluated once, under the row the caller has set, which is the block's first row.
int gobInRect(GVGridvale* report, GVGob* gob, void* argument) {
  auto* search = static_cast<GobSearch*>(argument);
  GVInstance* instance = search->instance;
  if (!isCellKind(gob)) return 0;
  GVGobRecord* record = gob->Record();
  if (record->visible && gvEvalAttrLong(instance, record->visible) == 0) return 0;
  const int32_t rows = primaryRowCount(instance);
  for (int32_t row = std::max(spanLow(search->block), 0); row <= spanHigh(search->block) && row < rows; ++row) {
    GVEvalRowScope scope(instance, row);
    RECT rect;
    report->GobRect(record, &rect, 0);
    if (gvRectsOverlap(&rect, &search->rect)) {
      GVCellRange* block = search->block;
      if (!block->columns) block->columns = KcListCreate(instance->pool, instance->subPool);
      if (block->columns) KcListAppend(block->columns, gob);
      // One overlapping row is enough; going on would append the gob once for each further row.
      break;
    }
  }
  return 0;  // every gob is visited
}

}  // namespace

// Rebuilds the last block for the new point: the columns found before are dropped and the
// rectangle between anchor and point is searched again. The anchor and firstRow stay as the start
// of the drag set them.
void gvExtendCellSelection(GVGridvaleCtrl* control, int x, int y) {
  GVInstance* instance = control ? control->Instance() : nullptr;
  GVGridvale* report = instance ? instance->report : nullptr;
  if (!report || !instance->cellSelection) return;
  GVCellRange* block = lastBlock(instance->cellSelection);
  if (!block) return;
  if (block->columns) {
    // Must run while the old columns and lastRow are still in place, or cells that a shrinking
    // drag leaves would keep their selected colours.
    invalidateBlock(instance, block);
    KcListDestroy(block->columns);
    block->columns = nullptr;
  }
  const POINT current = reportPoint(instance, block->split, x, y, false);
  block->currentX = current.x;
  block->currentY = current.y;
  const int32_t row = gvRowAtPoint(instance, x, y);
  // A point outside the rows keeps the last valid row, so the span does not jump when the mouse
  // leaves them.
  if (row >= 0 && row < primaryRowCount(instance)) block->lastRow = row;
  GobSearch search = {instance, block, {}};
  search.rect.left = std::min(block->anchorX, block->currentX);
  search.rect.right = std::max(block->anchorX, block->currentX);
  search.rect.top = std::min(block->anchorY, block->currentY);
  search.rect.bottom = std::max(block->anchorY, block->currentY);
  {
    GVEvalRowScope scope(instance, block->firstRow);
    if (instance->gridColumns)
      gvGridObjectsInRect(report, &search.rect, &block->columns, spanLow(block), spanHigh(block));
    else report->FindGobIf(&search, gobInRect, 0);
  }
  invalidateBlock(instance, block);
  if (instance->window) UpdateWindow(instance->window);
}

// Shift extends only when a selection exists; otherwise it starts a block like a plain click. Ctrl
// keeps the earlier blocks, with or without Shift. The new block gets its columns from
// gvExtendCellSelection, so a click selects without any mouse move.
int gvBeginCellSelection(GVGridvaleCtrl* control, WPARAM keys, int x, int y) {
  GVInstance* instance = control ? control->Instance() : nullptr;
  if (!instance || !instance->report) return 1;
  const bool shift = (keys & MK_SHIFT) != 0, ctrl = (keys & MK_CONTROL) != 0;
  if (instance->cellSelection && shift && !ctrl) {
    gvExtendCellSelection(control, x, y);
    return 1;
  }
  if (!ctrl) control->ClearSelectedCells();
  if (!instance->cellSelection && !(instance->cellSelection = KcListCreate(instance->pool, instance->subPool)))
    return 1;
  auto* block = static_cast<GVCellRange*>(KcPoolAlloc(instance->pool, sizeof(GVCellRange), instance->subPool));
  if (!block) return 1;
  // Zeroing makes columns null, which freeBlock and gvExtendCellSelection both test.
  memset(block, 0, sizeof *block);
  block->split = instance->splitOffset > 0 && x >= instance->splitOffset ? 1 : 0;
  const POINT anchor = reportPoint(instance, block->split, x, y, true);
  block->anchorX = block->currentX = anchor.x;
  block->anchorY = block->currentY = anchor.y;
  int32_t row = gvRowAtPoint(instance, x, y);
  // A press outside the rows starts at the current row, or at row 0 without row data.
  if (row < 0 || row >= primaryRowCount(instance)) row = instance->rowData ? instance->rowData->currentRow : 0;
  block->firstRow = block->lastRow = row;
  if (!KcListAppend(instance->cellSelection, block)) {
    freeBlock(instance, block);
    return 1;
  }
  for (void* item = KcListFirst(instance->cellSelection); item; item = KcListNext(instance->cellSelection))
    static_cast<GVCellRange*>(item)->split = block->split;
  gvExtendCellSelection(control, x, y);
  return 1;
}

// Merging waits for the end of the drag, because gvExtendCellSelection needs the dragged block to
// stay last in the list. One block with columns is enough to keep the selection, as normalise
// drops the empty ones.
void gvEndCellSelection(GVGridvaleCtrl* control) {
  GVInstance* instance = control ? control->Instance() : nullptr;
  if (!instance || !instance->cellSelection) return;
  bool anyColumns = false;
  for (void* item = KcListFirst(instance->cellSelection); item; item = KcListNext(instance->cellSelection)) {
    auto* block = static_cast<GVCellRange*>(item);
    if (block->columns && KcListCount(block->columns) > 0) anyColumns = true;
  }
  if (anyColumns) normalise(instance);
  else control->ClearSelectedCells();
}

// --- the report object's forwarders ----------------------------------------------------------

namespace {

// Gives null without an instance or control object, and the forwarders below then do nothing or
// return 0 or null.
GVGridvaleCtrl* controlOf(GVInstance* instance) {
  return instance ? static_cast<GVGridvaleCtrl*>(instance->control) : nullptr;
}

}  // namespace

// Clears the selection and computes nothing anew. The report must not be null, here as in the
// other forwarders, which ask it for its instance unchecked.
void gvRecomputeSelectedCells(GVGridvale* report) {
  if (GVGridvaleCtrl* control = controlOf(report->Instance())) control->ClearSelectedCells();
}

void gvPaintSelectedCells(GVGridvale* report, GVGob* gob, GVPaintContext* paint) {
  GVGridvaleCtrl* control = controlOf(report->Instance());
  if (control && gob) control->ColorSelectedCells(paint, gob->Record());
}

int gvControlSelectCellsText(GVGridvale* report, const wchar_t* text) {
  GVGridvaleCtrl* control = controlOf(report->Instance());
  return control ? control->SelectCells(text) : 0;
}

wchar_t* gvControlSelectedCellsText(GVGridvale* report) {
  GVGridvaleCtrl* control = controlOf(report->Instance());
  return control ? control->SelectedCellPositions() : nullptr;
}

wchar_t* gvControlSelectedCellsValues(GVGridvale* report) {
  GVGridvaleCtrl* control = controlOf(report->Instance());
  return control ? control->SelectedCellValues() : nullptr;
}
