// The spreadsheet save-as renderers: a report's rows as a BIFF2 worksheet written
// record by record, and the workbook renderer of the Excel 12 types, which needs an
// outside interop module that this platform does not have.
#pragma once

#include <stdint.h>

#include "layout/screen_renderer.h"

class GVSaveAsRequest;
struct GVInstance;

// The most rows either renderer takes.
constexpr int32_t GV_SHEET_ROW_LIMIT = 1048576;

class GVExcelDataRenderer : public GVRenderingEngine {
 public:
  GVExcelDataRenderer(GVInstance* instance, GVSaveAsRequest* request);
  ~GVExcelDataRenderer() override;

  // Forwarded to the base's own drawing.
  int DrawTextDirect(HDC dc, const wchar_t* text, int length, RECT* rect, UINT format) override;
  // The rows written, or -1.
  int Render() override;
  // Closes an open output, then the base's reset.
  void Reset() override;

 private:
  GVSaveAsRequest* Request() const { return static_cast<GVSaveAsRequest*>(Output()); }
  void OpenOutput(int columns);
  void WriteHeading(int position);
  void WriteCell(int32_t row, int position);
  // A LABEL of the text cut to 255 bytes of the ANSI code page.
  void WriteLabel(uint16_t row, uint16_t column, const wchar_t* text, bool heading);
  void WriteNumber(uint16_t row, uint16_t column, double value);
  void WriteRecord(uint16_t id, const void* data, uint16_t length);
  // Closes and frees the output: 1 when every byte reached the file.
  int CloseOutput();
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
