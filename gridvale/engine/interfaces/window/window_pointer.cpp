// What lies under a point or under the mouse pointer of a report control: the band,
// the row and the object, as texts and numbers for hosts and the function tables,
// and a point made relative to a named object.
#include <stdio.h>
#include <wchar.h>

#include "control/window_guard.h"
#include "core/gob_record.h"
#include "core/units.h"
#include "interfaces/window/window_entries.h"
#include "interfaces/window/window_hit_internal.h"
#include "kxcommon/kc_pool.h"
#include "model/band_records.h"
#include "model/object_names.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace {

// Characters the pointer texts may write, terminator included: the band text, and the
// object text (the longest name and its numbers).
constexpr size_t kBandTextSize = 40;
// The numbers fit the 40 spare characters: kind, column and row take at most 11 characters each as
// 32-bit values, and three tabs and the terminator bring that to 37. The formats cut the name with
// a literal precision of 390, so change that precision and this size together.
constexpr size_t kObjectTextSize = GV_MAX_OBJECT_NAME + 40;

// The rich-text control's private messages.
enum : UINT { kMessageCurrentRow = 3096, kMessageCurrentObject = 3098, kMessageCurrentBand = 3117 };

bool isRichText(const GVInstance* instance) { return instance->presentationStyle == GV_PRESENTATION_RICHTEXT; }

// The mouse pointer in the control's client coordinates.
POINT pointerInClient(const GVInstance* instance) {
  // Starts at 0,0, so a failed GetCursorPos still gives a defined point. Without a window there is
  // nothing to convert against and the point stays in screen coordinates.
  POINT point = {};
  GetCursorPos(&point);
  if (instance->window) ScreenToClient(instance->window, &point);
  return point;
}

// The column an object shows: a column object's, else 0 (table-blob objects, which
// show a blob column, are not compiled yet).
int32_t objectColumn(const GVGobRecord* record) {
  // The kind must be tested before the cast below, because only a record of this kind may be read
  // as a GVColumnGobRecord. A null record, meaning no object was hit, also gives 0.
  if (!record || record->kind != GV_GOB_COLUMN) return 0;
  return reinterpret_cast<const GVColumnGobRecord*>(record)->columnNumber;
}

// The band's name in a pointer text, with the 1-based row.
void nameBand(GVInstance* instance, const GVBandRecord* band, int32_t row, wchar_t* text) {
  // Rows are counted from 0 inside and from 1 in the text: row 4 is shown as 5, and a row of -1 as
  // 0.
  const long shown = static_cast<long>(row) + 1;
  if (band && band == instance->detailBand) {
    swprintf(text, kBandTextSize, L"detail\t%ld", shown);
    return;
  }
  // A null band skips this loop and the other matches, and ends in the background text at the
  // bottom.
  for (const GVBandRecord* header = instance->headerBands; band && header; header = header->next)
    if (header == band) {
      // The first header, index 0, is plain "header"; the second, index 1, becomes "header[2]".
      if (band->headerIndex > 0) swprintf(text, kBandTextSize, L"header[%d]\t%ld", band->headerIndex + 1, shown);
      else swprintf(text, kBandTextSize, L"header\t%ld", shown);
      return;
    }
  // With a null band this can match a report band that is itself null, which is why the test below
  // asks for the band as well as the name.
  const wchar_t* plain = band == instance->footerBand       ? L"footer"
                         : band == instance->summaryBand    ? L"summary"
                         : band == instance->foregroundBand ? L"foreground"
                                                            : nullptr;
  if (band && plain) {
    swprintf(text, kBandTextSize, L"%ls\t%ld", plain, shown);
    return;
  }
  // A group's header and trailer bands lie inside its record, so they are recognised by address.
  // Level 0 gives "header.1" or "trailer.1"; in the tree presentation the header reads
  // "tree.level.1" instead.
  for (const GVGroupRecord* group = instance->groups; band && group; group = group->next) {
    const int number = group->level + 1;
    if (band == &group->header) {
      swprintf(text, kBandTextSize,
               instance->presentationStyle == GV_PRESENTATION_GRID_TREE ? L"tree.level.%d\t%ld" : L"header.%d\t%ld",
               number, shown);
      return;
    }
    if (band == &group->trailer) {
      swprintf(text, kBandTextSize, L"trailer.%d\t%ld", number, shown);
      return;
    }
  }
  swprintf(text, kBandTextSize, L"background\t%ld", shown);
}

}  // namespace

// The text buffer has no size parameter: the caller must provide room for kBandTextSize
// characters. When the window has no instance or no row data, the buffer is left as it was.
int32_t GV_STDCALL gvWndGetBandAtPointer(HWND window, wchar_t* text) {
  GVInstance* instance = gvWndInstance(window);
  if (!instance || !instance->rowData || !text) return GV_ERR_NOT_REPORT;
  text[0] = L'\0';
  return gvWndGuard<int32_t>(instance, GV_ERR_NOT_REPORT, [&]() -> int32_t {
    if (isRichText(instance)) {
      // The control's row number is written as it comes, without the 1 that nameBand adds.
      const long row = static_cast<long>(SendMessageW(window, kMessageCurrentRow, 0, 0));
      const LRESULT code = SendMessageW(window, kMessageCurrentBand, 0, 0);
      const wchar_t* name = code == 0 ? L"detail" : code == 1 ? L"header" : code == 2 ? L"footer" : nullptr;
      // A band code other than 0, 1 or 2 leaves the text empty, yet the call still returns 1.
      if (name) swprintf(text, kBandTextSize, L"%ls\t%ld", name, row);
      return 1;
    }
    const POINT point = pointerInClient(instance);
    GVWndHit hit;
    // The result is not tested, since the band and the row are wanted even where no object lies
    // under the pointer.
    gvWndHitTest(instance, point.x, point.y, &hit);
    nameBand(instance, hit.band, hit.row, text);
    return 1;
  });
}

// The caller's buffer must hold kObjectTextSize characters. It is emptied before the window is
// resolved, so a failure for a bad window leaves an empty text, unlike in gvWndGetBandAtPointer.
int32_t GV_STDCALL gvWndGetObjectAtPointer(HWND window, wchar_t* text) {
  if (!text) return GV_ERR_NOT_REPORT;
  text[0] = L'\0';
  GVInstance* instance = gvWndInstance(window);
  if (!instance) return GV_ERR_NOT_REPORT;
  return gvWndGuard<int32_t>(instance, GV_ERR_NOT_REPORT, [&]() -> int32_t {
    if (isRichText(instance)) {
      const long row = static_cast<long>(SendMessageW(window, kMessageCurrentRow, 0, 0));
      const auto* name = reinterpret_cast<const wchar_t*>(SendMessageW(window, kMessageCurrentObject, 0, 0));
      swprintf(text, kObjectTextSize, L"%.390ls\t%ld", name ? name : L"", row);
      return 1;
    }
    if (!instance->rowData) return GV_ERR_NOT_REPORT;
    const POINT point = pointerInClient(instance);
    GVWndHit hit;
    // Writes kind, name, column and 1-based row, parted by tabs; the column is 0 for an object
    // that is not a column. With no hit or a nameless object the text stays empty and the result
    // is still 1, so callers must look at the text.
    if (gvWndHitTest(instance, point.x, point.y, &hit) > 0 && hit.object->name)
      swprintf(text, kObjectTextSize, L"%ld\t%.390ls\t%ld\t%ld", static_cast<long>(hit.object->kind), hit.object->name,
               static_cast<long>(objectColumn(hit.object)), static_cast<long>(hit.row) + 1);
    return 1;
  });
}

int32_t GV_STDCALL gvWndGetObjectAtPoint(HWND window, int32_t x, int32_t y, wchar_t** name, int32_t* row) {
  GVInstance* instance = gvWndInstance(window);
  if (!instance || !name || !row) return GV_ERR_NOT_REPORT;
  *name = nullptr;
  *row = 0;
  return gvWndGuard<int32_t>(instance, GV_ERR_NOT_REPORT, [&]() -> int32_t {
    GVWndHit hit;
    gvWndHitTest(instance, x, y, &hit);
    *name = gvGetObjectName(instance, hit.object, objectColumn(hit.object));
    *row = hit.row + 1;
    return GV_OK;
  });
}

// Either output may be null. Both are set to 0 before anything can fail, so a return of 0 leaves
// no old values behind.
int32_t GV_STDCALL gvWndRowColumnAtPoint(HWND window, int32_t x, int32_t y, int32_t* row, int16_t* column) {
  if (row) *row = 0;
  if (column) *column = 0;
  GVInstance* instance = gvWndInstance(window);
  if (!instance) return 0;
  return gvWndGuard<int32_t>(instance, 0, [&]() -> int32_t {
    GVWndHit hit;
    gvWndHitTest(instance, x, y, &hit);
    // Only detail rows count here. A hit on row 4 of the detail band gives row 5, and a column of
    // 0 when the object under the point is not a column.
    if (hit.band != instance->detailBand || hit.row < 0) return 0;
    if (row) *row = hit.row + 1;
    if (column) *column = static_cast<int16_t>(objectColumn(hit.object));
    return 1;
  });
}

int32_t GV_STDCALL gvWndObjectAtPoint(HWND window, int32_t x, int32_t y) {
  GVInstance* instance = gvWndInstance(window);
  if (!instance) return 0;
  return gvWndGuard<int32_t>(instance, 0, [&]() -> int32_t {
    GVWndHit hit;
    return gvWndHitTest(instance, x, y, &hit) > 0 ? 0 : 1;
  });
}

// The point is both input and output, as x then y: client coordinates come in, and the offset from
// the object's top left corner goes out. It is unchanged when the name is not found.
int32_t GV_STDCALL gvWndPointToObject(HWND window, const wchar_t* name, int32_t* point, int32_t row) {
  GVInstance* instance = gvWndInstance(window);
  if (!instance || !instance->report || !name || !point) return GV_ERR_NOT_REPORT;
  return gvWndGuard<int32_t>(instance, GV_ERR_NOT_REPORT, [&]() -> int32_t {
    wchar_t key[50];
    // The name is copied because CharLowerW changes its text in place. wcsncpy adds no terminator
    // when the name has 49 characters or more, so the last element is set by hand.
    wcsncpy(key, name, 49);
    key[49] = L'\0';
    CharLowerW(key);
    GVGobRecord* record = instance->report->FindObjectByName(key);
    if (!record) return GV_ERR_NOT_FOUND;
    const int32_t rows = instance->rowData && instance->rowData->primary ? instance->rowData->primary->rowCount : 0;
    // With 10 rows, a row of 0 becomes 1 and a row of 25 becomes 10. With no rows, a positive row
    // is kept as it is.
    if (row <= 0) row = 1;
    else if (row > rows && rows > 0) row = rows;
    const int32_t saved = instance->evalRow;
    // The rectangle is asked for with this row as the evaluation row, which counts from 0. The
    // earlier row is put back straight after, so that later evaluation does not run on the wrong
    // row.
    instance->evalRow = row - 1;
    RECT rect;
    instance->report->GobRect(record, &rect, 0);
    instance->evalRow = saved;
    // The pane must be chosen from the incoming x, before the next line overwrites it. A point
    // beyond the split belongs to the right pane.
    const int rightPane = instance->splitOffset > 0 && point[0] > instance->splitOffset ? 1 : 0;
    point[0] -= gvReportToClientX(instance, rightPane, rect.left, 0);
    // The object's top is relative to its band, so the band's client top is added first: a band at
    // 200 and an object at 10 turn a y of 250 into 40.
    point[1] -= gvWndBandClientTop(instance, record->band) + rect.top;
    return GV_OK;
  });
}
