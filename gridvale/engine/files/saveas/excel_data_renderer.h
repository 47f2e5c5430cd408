// The spreadsheet save-as renderers: a report's rows as a BIFF2 worksheet written
// record by record (its labels hold the ANSI code page only: a text it cannot hold
// fails the save naming the cell), and the workbook renderer of the Excel 12 types, which needs an
// outside interop module that this platform does not have.
#pragma once

#include <stdint.h>

#include "files/saveas/save_file_renderer.h"

class GVSaveAsRequest;
struct GVInstance;

// The most rows either renderer takes.
constexpr int32_t GV_SHEET_ROW_LIMIT = 1048576;

class GVExcelDataRenderer : public GVSaveFileRenderer {
 public:
  GVExcelDataRenderer(GVInstance* instance, GVSaveAsRequest* request);

  // The rows written, or -1.
  int Render() override;

 private:
  // The output record and the sheet's first records.
  void OpenSheet(int columns);
  void WriteHeading(int position);
  void WriteCell(int32_t row, int position);
  // A LABEL of the text in the ANSI code page. A text longer than 255 bytes or with
  // characters the code page lacks is refused: the cell (report row `reportRow` from 1,
  // 0 for the heading) is named and GVSaveAsCellException thrown.
  void WriteLabel(uint16_t row, uint16_t column, const wchar_t* text, bool heading, int32_t reportRow);
  void WriteNumber(uint16_t row, uint16_t column, double value);
  void WriteRecord(uint16_t id, const void* data, uint16_t length);
};

// Types 22 (mode 0, .xlsx) and 23 (mode 1, .xlsb): no interop module can be bound
// here, so Render answers -1 with the reason in the instance's error text, after
// beginning and ending the request, and writes nothing.
class GVExcel12DataRenderer : public GVRenderingEngine {
 public:
  GVExcel12DataRenderer(GVInstance* instance, int mode, GVSaveAsRequest* request);

  int Render() override;

 private:
  GVSaveAsRequest* Request() const { return static_cast<GVSaveAsRequest*>(Output()); }
  // 1 when the interop module is bound: never on this platform, which has none.
  int BindInterop();

  int mode_;
};
