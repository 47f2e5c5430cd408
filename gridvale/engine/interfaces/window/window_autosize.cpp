// Sizing a column object to the widest of its items, and the width the report lays out.
#include <stdio.h>

#include "control/report_ops.h"
#include "control/window_guard.h"
#include "core/gob_record.h"
#include "core/units.h"
#include "interfaces/window/window_entries.h"
#include "model/geometry.h"
#include "model/modify.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace {

// The longest item text measured.
constexpr int32_t kItemTextSize = 513;

// The control's device context with the column object's font selected; everything
// is given back when the object ends, whatever was measured.
class MeasuringContext {
 public:
  MeasuringContext(GVInstance* instance, HWND window, const GVGobRecord* gob) : window_(window), dc_(GetDC(window)) {
    if (!dc_) return;
    SetMapMode(dc_, MM_TEXT);
    font_ = gvCreateGobFont(instance, dc_, gob);
    if (font_) previous_ = SelectObject(dc_, font_);
  }
  ~MeasuringContext() {
    if (!dc_) return;
    if (previous_) SelectObject(dc_, previous_);
    if (font_) DeleteObject(font_);
    ReleaseDC(window_, dc_);
  }
  MeasuringContext(const MeasuringContext&) = delete;
  MeasuringContext& operator=(const MeasuringContext&) = delete;

  int32_t Width(const wchar_t* text, int length) const {
    SIZE size = {};
    if (!dc_ || length <= 0 || !GetTextExtentPoint32W(dc_, text, length, &size)) return 0;
    return size.cx;
  }

 private:
  HWND window_;
  HDC dc_;
  HFONT font_ = nullptr;
  HGDIOBJ previous_ = nullptr;
};

}  // namespace

int32_t GV_STDCALL gvWndAutoSizeColumn(HWND window, int32_t column, int32_t rowLimit, int32_t,
                                       const wchar_t* extraText) {
  return gvWndForward<int32_t>(window, GV_ERR_NOT_REPORT, [&](GVGridvale* report) -> int32_t {
    GVInstance* instance = report->Instance();
    GVTableData* data = instance->rowData;
    if (!data || column < 1 || column > data->ColumnCount() || !data->columns[column].boundControl)
      return GV_ERR_COLUMN;
    int32_t width = 4;
    {
      MeasuringContext context(instance, window, data->columns[column].boundControl);
      const int32_t rows = data->primary ? data->primary->rowCount : 0;
      const int32_t last = rowLimit < rows ? rowLimit : rows;
      int32_t widest = width;
      for (int32_t row = 1; row <= last; ++row) {
        wchar_t text[kItemTextSize] = {};
        int32_t length = kItemTextSize;
        if (gvGetItemString(report, row, column, 0, 0, text, &length) != 0) continue;
        const int32_t measured = context.Width(text, static_cast<int>(wcsnlen(text, kItemTextSize)));
        if (measured > widest) widest = measured;
      }
      width = widest;
      if (extraText) width += context.Width(extraText, static_cast<int>(wcslen(extraText)));
    }
    wchar_t modify[64];
    swprintf(modify, 64, L"#%d.width=%ld", column, static_cast<long>(gvPixelsToUnitsX(instance, width)));
    if (wchar_t* error = gvModifyWindow(window, modify)) gvFreeWindowText(window, error);
    return GV_OK;
  });
}

// The N-up columns side by side when the report prints two or more of them, else the
// report's own width; in pixels.
int32_t GV_STDCALL gvWndGetLayoutWidthPixels(HWND window) {
  GVInstance* instance = gvWndInstance(window);
  if (!instance) return GV_ERR_NOT_REPORT;
  const GVPrintSettings& print = instance->print;
  const int32_t width = print.columns >= 2 ? print.columns * print.columnsWidth : instance->reportWidth;
  return gvUnitsToPixelsX(instance, width);
}
