// The BIFF2 worksheet: BOF, CODEPAGE (the ANSI code page, so that readers decode the
// labels; a label holds up to 255 bytes of it, and a text that needs more or has
// characters outside it fails the save, naming the cell, rather than be cut or get a
// near letter), DIMENSIONS, a COLWIDTH per column, the heading and data cells (LABEL for
// texts and dates, NUMBER for numbers and decimals), EOF. Rows and columns are
// numbered in 16 bits and column widths address 8-bit columns: a report that needs
// more sheet rows or columns than that is refused before the file is made.
#include "files/saveas/excel_data_renderer.h"

#include <windows.h>

#include <wchar.h>

#include <iterator>
#include <new>

#include "core/instance.h"
#include "core/messages.h"
#include "files/saveas/save_as_request.h"
#include "kxcommon/kc_data_writer.h"
#include "kxcommon/kc_decimal.h"
#include "kxcommon/kc_format.h"
#include "kxcommon/kc_savefile.h"
#include "rowstore/table_data.h"

namespace {

enum : uint16_t {
  kBiffDimensions = 0x0000,
  kBiffNumber = 0x0003,
  kBiffLabel = 0x0004,
  kBiffBof = 0x0009,
  kBiffEof = 0x000A,
  kBiffColWidth = 0x0024,
  kBiffCodePage = 0x0042,
};

constexpr uint16_t kBiffVersion = 2;
constexpr uint16_t kBiffWorksheet = 0x0010;
constexpr int kLabelBytes = 255;
// Centred, with borders on all four sides.
constexpr uint8_t kHeadingAlignment = 0x7A;
constexpr int32_t kSheetRows = 0xFFFF;  // last row + 1 must fit DIMENSIONS' 16 bits
constexpr int kSheetColumns = 256;      // COLWIDTH's 8-bit column
constexpr int32_t kWidthLimit = 255;

constexpr uint16_t kWorkbookRefused = 1160;

void put16(uint8_t* at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value & 0xFF);
  at[1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

// The checks before either renderer begins: -1 at once when they fail.
bool beginSheet(GVSaveAsRequest* request, const GVInstance* instance) {
  return instance && gvSaveAsRowCount(instance) <= GV_SHEET_ROW_LIMIT && gvBeginSaveAs(request);
}

// Whether a decimal reads back from the sheet's double as the same number.
bool doubleHolds(const KcDecimal* value, double number) {
  KcDecimal back = {};
  return KcDecFromDouble(&back, number) == 0 && KcDecCompare(&back, value) == 0;
}

}  // namespace

GVExcelDataRenderer::GVExcelDataRenderer(GVInstance* instance, GVSaveAsRequest* request)
    : GVSaveFileRenderer(instance, request) {}

void GVExcelDataRenderer::WriteRecord(uint16_t id, const void* data, uint16_t length) {
  uint8_t head[4];
  put16(head, id);
  put16(head + 2, length);
  WriteBytes(head, sizeof head);
  if (length) WriteBytes(data, length);
}

void GVExcelDataRenderer::OpenSheet(int columns) {
  const bool headings = (Request()->Flags() & GV_SAVEAS_HEADINGS) != 0;
  const int32_t sheetRows = gvSaveAsRowCount(Instance()) + (headings ? 1 : 0);
  // Rows and columns the sheet's records cannot number: no sheet can be made of them.
  if (sheetRows > kSheetRows || columns > kSheetColumns) throw GVSaveAsOpenException{};
  OpenOutput(columns, KC_SAVE_KIND_WORKSHEET);
  uint8_t bof[4];
  put16(bof, kBiffVersion);
  put16(bof + 2, kBiffWorksheet);
  WriteRecord(kBiffBof, bof, sizeof bof);
  uint8_t codePage[2];
  put16(codePage, GetACP());
  WriteRecord(kBiffCodePage, codePage, sizeof codePage);
  uint8_t dimensions[8] = {};
  put16(dimensions + 2, static_cast<uint32_t>(sheetRows));
  put16(dimensions + 6, static_cast<uint32_t>(columns));
  WriteRecord(kBiffDimensions, dimensions, sizeof dimensions);
}

void GVExcelDataRenderer::WriteLabel(uint16_t row, uint16_t column, const wchar_t* text, bool heading,
                                     int32_t reportRow) {
  uint8_t label[8 + kLabelBytes + 1] = {};
  put16(label, row);
  put16(label + 2, column);
  if (heading) label[6] = kHeadingAlignment;
  const wchar_t* value = text ? text : L"";
  const int length = static_cast<int>(wcslen(value));
  // One byte more than a label holds tells a text that is too long.
  const int bytes = KcMultiByteCut(CP_ACP, value, length, reinterpret_cast<char*>(label + 8), kLabelBytes + 1);
  GVSaveAsCellFault fault = GV_SAVEAS_CELL_TOO_LONG;
  bool refused = bytes > kLabelBytes;
  if (!refused && bytes > 0) {
    wchar_t back[kLabelBytes + 1];
    const int units =
        MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<const char*>(label + 8), bytes, back, kLabelBytes);
    refused = units != length || wmemcmp(back, value, static_cast<size_t>(length)) != 0;
    fault = GV_SAVEAS_CELL_UNMAPPABLE;
  }
  if (refused) {
    gvSaveAsRefuseCell(Instance(), reportRow, Request()->CurrentColumn(), fault, L"worksheet");
    throw GVSaveAsCellException{};
  }
  const uint8_t used = static_cast<uint8_t>(bytes > 0 ? bytes : 0);
  label[7] = used;
  WriteRecord(kBiffLabel, label, static_cast<uint16_t>(8 + used));
}

void GVExcelDataRenderer::WriteNumber(uint16_t row, uint16_t column, double value) {
  uint8_t number[15] = {};
  put16(number, row);
  put16(number + 2, column);
  memcpy(number + 7, &value, sizeof value);
  WriteRecord(kBiffNumber, number, sizeof number);
}

void GVExcelDataRenderer::WriteHeading(int position) {
  GVSaveAsRequest* request = Request();
  KcSaveFile* output = OutputRecord();
  request->PrepareColumn(position);
  const bool headings = (output->flags & KC_SAVE_HEADINGS) != 0;
  const int32_t taken = output->current;
  output->current = (output->current + 1) % output->columns;
  if (headings && output->current == 0) ++output->rows;
  KcSaveColumn& column = output->descriptors[taken];
  column.kind = request->Kind();
  if (column.heading) KcPoolFree(output->pool, column.heading);
  column.heading = KcPoolStrDup(output->pool, request->Heading(), output->subPool);
  int32_t width = request->Width();
  const int32_t headingLength = request->Heading() ? static_cast<int32_t>(wcslen(request->Heading())) : 0;
  if (headings && headingLength > width) width = headingLength;
  if (width > kWidthLimit) width = kWidthLimit;
  if (width < 0) width = 0;
  column.width = width;
  output->totalWidth += width;
  uint8_t colWidth[4];
  colWidth[0] = static_cast<uint8_t>(position);
  colWidth[1] = static_cast<uint8_t>(position);
  put16(colWidth + 2, static_cast<uint32_t>(width) * 256);
  WriteRecord(kBiffColWidth, colWidth, sizeof colWidth);
  if (headings) WriteLabel(0, static_cast<uint16_t>(position), request->Heading(), true, 0);
}

void GVExcelDataRenderer::WriteCell(int32_t row, int position) {
  GVSaveAsRequest* request = Request();
  KcSaveFile* output = OutputRecord();
  request->FetchValue(row, position);
  const auto sheetRow = static_cast<uint16_t>(output->rows);
  const int32_t taken = output->current;
  output->current = (output->current + 1) % output->columns;
  if (output->current == 0) ++output->rows;
  const auto column = static_cast<uint16_t>(position);
  try {
    if (const void* value = request->Value()) {
      wchar_t text[100];
      switch (output->descriptors[taken].kind) {
        case KC_SAVE_STRING:
          WriteLabel(sheetRow, column, static_cast<const wchar_t*>(value), false, row + 1);
          break;
        case KC_SAVE_NUMBER:
          WriteNumber(sheetRow, column, *static_cast<const double*>(value));
          break;
        case KC_SAVE_DECIMAL: {
          const auto* decimal = static_cast<const KcDecimal*>(value);
          double number = 0;
          KcDecToDouble(&number, decimal);
          if (!doubleHolds(decimal, number)) {
            gvSaveAsRefuseCell(Instance(), row + 1, request->CurrentColumn(), GV_SAVEAS_CELL_VALUE, L"worksheet");
            throw GVSaveAsCellException{};
          }
          WriteNumber(sheetRow, column, number);
          break;
        }
        case KC_SAVE_DATE:
          KcFormatDateTime(text, 99, output->dateFormat, static_cast<const KcDateTime*>(value), 0);
          WriteLabel(sheetRow, column, text, false, row + 1);
          break;
        case KC_SAVE_DATETIME:
        case KC_SAVE_TIME: {
          const auto* moment = static_cast<const KcDateTime*>(value);
          const wchar_t* format =
              output->descriptors[taken].kind == KC_SAVE_TIME ? output->timeFormat : output->dateTimeFormat;
          KcFormatDateTime(text, 99, format, moment, 0);
          AppendFraction(text, std::size(text), moment->microseconds);
          WriteLabel(sheetRow, column, text, false, row + 1);
          break;
        }
        default:
          throw GVSaveAsColumnException{};
      }
    }
  } catch (...) {
    request->ReleaseValue();
    throw;
  }
  request->ReleaseValue();
}

int GVExcelDataRenderer::Render() {
  GVSaveAsRequest* request = Request();
  GVInstance* instance = Instance();
  gvSaveAsClearRefusal(instance);
  if (!beginSheet(request, instance)) return -1;
  return RunSteps([&]() -> int32_t {
    const int columns = request->BuildColumnMap();
    OpenSheet(columns);
    for (int position = 0; position < columns; ++position) WriteHeading(position);
    const int32_t rows = gvSaveAsRowCount(instance);
    for (int32_t row = 0; row < rows; ++row)
      for (int position = 0; position < columns; ++position) WriteCell(row, position);
    WriteRecord(kBiffEof, nullptr, 0);
    // The sheet is whole only when its last bytes reached the file.
    return CloseOutput() ? rows : -1;
  });
}

GVExcel12DataRenderer::GVExcel12DataRenderer(GVInstance* instance, int mode, GVSaveAsRequest* request)
    : GVRenderingEngine(instance, request), mode_(mode) {}

int GVExcel12DataRenderer::BindInterop() {
  // The workbook writer is a .NET module that is neither shipped nor installed here;
  // loading a module by that name could run whatever a folder on the search path holds.
  GVInstance* instance = Instance();
  if (instance) {
    if (instance->saveAsErrorText) KcPoolFree(instance->pool, instance->saveAsErrorText);
    instance->saveAsErrorText =
        gvLoadMessage(instance->pool, instance->subPool, kWorkbookRefused, 0, mode_ ? L".xlsb" : L".xlsx");
  }
  return 0;
}

int GVExcel12DataRenderer::Render() {
  GVSaveAsRequest* request = Request();
  if (!beginSheet(request, Instance())) return -1;
  try {
    request->BuildColumnMap();
    BindInterop();
  } catch (const GVSaveAsContentException&) {
  } catch (const std::bad_alloc&) {
  }
  request->End();
  return -1;
}
