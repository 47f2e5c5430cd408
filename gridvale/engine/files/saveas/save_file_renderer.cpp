// The save-file renderers' shared steps.
#include "files/saveas/save_file_renderer.h"

#include <wchar.h>

#include <string>

#include "core/instance.h"
#include "core/messages.h"
#include "files/saveas/save_as_request.h"
#include "files/xml/xml_renderers.h"
#include "kxcommon/kc_data_writer.h"
#include "kxcommon/kc_savefile.h"
#include "rowstore/table_data.h"

namespace {

// Messages of a refused cell: the cell, then what its value lacks.
constexpr uint16_t kCellInRow = 1170;
constexpr uint16_t kCellInHeading = 1171;
// Indexed directly by GVSaveAsCellFault, so the order must follow the enum: 0 (too long) gives
// 1172, 1 (unmappable) gives 1173 and 2 (value) gives 1174. A new fault needs its message added
// here in the same position.
constexpr uint16_t kFaultMessages[] = {1172, 1173, 1174};

// Keeps the two places that hold a refusal in step. The old text is freed before the new one is
// copied, so `text` must not point into saveAsErrorText itself. A null `text` leaves
// saveAsErrorText null.
void setRefusal(GVInstance* instance, const wchar_t* text) {
  if (instance->saveAsErrorText) KcPoolFree(instance->pool, instance->saveAsErrorText);
  instance->saveAsErrorText = text ? KcPoolStrDup(instance->pool, text, instance->subPool) : nullptr;
  GVXMLSetLastErrorText(instance, text);
}

}  // namespace

void gvSaveAsRefuseCell(GVInstance* instance, int32_t row, int column, GVSaveAsCellFault fault, const wchar_t* format) {
  const GVTableData* data = instance ? instance->rowData : nullptr;
  if (!data) return;
  std::wstring name;
  // Table columns count from 1. An index outside the range does not stop the report: the cell is
  // then named by its number, such as "col_0".
  if (column >= 1 && column <= data->ColumnCount()) {
    const GVColumnEntry& entry = data->columns[column];
    if (entry.name && entry.name[0]) name = entry.name;
    else if (entry.dbName && entry.dbName[0]) name = entry.dbName;
  }
  if (name.empty()) name = L"col_" + std::to_wstring(column);
  wchar_t* cell =
      row > 0 ? gvLoadMessage(instance->pool, instance->subPool, kCellInRow, 0, static_cast<long>(row), name.c_str())
              : gvLoadMessage(instance->pool, instance->subPool, kCellInHeading, 0, name.c_str());
  // The cell's description becomes the first argument of the fault's message, so the finished text
  // begins with the row and column.
  wchar_t* text = gvLoadMessage(instance->pool, instance->subPool, kFaultMessages[fault], 0, cell ? cell : L"",
                                format ? format : L"");
  // Must run before the frees below, because setRefusal copies from `text`.
  setRefusal(instance, text);
  if (cell) KcPoolFree(instance->pool, cell);
  if (text) KcPoolFree(instance->pool, text);
}

// Tests by a round trip: the text goes to the ANSI code page and back, and must return unchanged.
// A character replaced by "?" on the way comes back different and gives false. Null and empty text
// count as held.
bool gvSaveAsAnsiHolds(const wchar_t* text) {
  const int length = text ? static_cast<int>(wcslen(text)) : 0;
  if (length == 0) return true;
  std::string bytes(static_cast<size_t>(length) * 2 + 2, '\0');
  const int used = KcMultiByteCut(CP_ACP, text, length, bytes.data(), static_cast<int>(bytes.size()));
  if (used <= 0) return false;
  std::wstring back(static_cast<size_t>(length) + 1, L'\0');
  const int units = MultiByteToWideChar(CP_ACP, 0, bytes.data(), used, back.data(), length + 1);
  // With an explicit byte count MultiByteToWideChar adds no terminator, so `units` compares
  // directly with `length`.
  return units == length && back.compare(0, static_cast<size_t>(length), text) == 0;
}

void gvSaveAsClearRefusal(GVInstance* instance) {
  if (instance) setRefusal(instance, nullptr);
}

int32_t gvSaveAsRowCount(const GVInstance* instance) {
  const GVTableData* data = instance ? instance->rowData : nullptr;
  const int32_t count = data ? data->RowCount(0) : 0;
  return count > 0 ? count : 0;
}

// Exceptions other than these two pass through to the caller.
bool gvBeginSaveAs(GVSaveAsRequest* request) {
  if (!request) return false;
  try {
    request->Begin();
    return true;
  } catch (const GVSaveAsQueryException&) {
  } catch (const GVSaveAsEditException&) {
  }
  return false;
}

GVSaveFileRenderer::GVSaveFileRenderer(GVInstance* instance, GVSaveAsRequest* request)
    : GVRenderingEngine(instance, request) {}

// An open output needs Request() for its encoding, so the request must outlive the renderer.
GVSaveFileRenderer::~GVSaveFileRenderer() { CloseOutput(); }

int GVSaveFileRenderer::DrawTextDirect(HDC dc, const wchar_t* text, int length, RECT* rect, UINT format) {
  return GVRenderingEngine::DrawTextDirect(dc, text, length, rect, format);
}

void GVSaveFileRenderer::Reset() {
  CloseOutput();
  GVRenderingEngine::Reset();
}

void GVSaveFileRenderer::OpenOutput(int columns, int32_t kind) {
  GVSaveAsRequest* request = Request();
  GVInstance* instance = Instance();
  KcSaveFile* record =
      KcSaveFileOpen(instance->pool, instance->subPool, request->FileName(), gvSaveAsRowCount(instance), columns,
                     static_cast<uint32_t>(request->Flags()), request->Encoding(), 0);
  if (!record) throw GVSaveAsOpenException{};
  record->kind = kind;
  SetOutputRecord(record);
}

// May be called repeatedly: the record is cleared at the end, so a second call returns 0. RunSteps
// relies on this after a refused cell, closing once before it deletes the file and once more on
// the common way out.
int GVSaveFileRenderer::CloseOutput() {
  KcSaveFile* record = OutputRecord();
  if (!record) return 0;
  const int written = KcTextFileClose(record->file, 1, Request()->Encoding());
  record->file = nullptr;
  KcSaveFileFree(record);
  SetOutputRecord(nullptr);
  return written;
}
