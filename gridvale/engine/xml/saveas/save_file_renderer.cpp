// The save-file renderers' shared steps.
#include "xml/saveas/save_file_renderer.h"

#include "kxcommon/kc_savefile.h"
#include "model/instance.h"
#include "rowdata/table_data.h"
#include "xml/saveas/save_as_request.h"

// Holds the steps a save-file renderer shares: beginning the request, opening one output record
// sized by the row count, and closing it. The record is the state between them, and CloseOutput
// clears it, so the render's end, Reset and the destructor may each close in turn. A missing
// instance, missing rows or a negative count all give 0 here.
int32_t gvSaveAsRowCount(const GVInstance* instance) {
  const GVTableData* data = instance ? instance->rowData : nullptr;
  const int32_t count = data ? data->RowCount(0) : 0;
  return count > 0 ? count : 0;
}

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
  KcSaveFile* record = KcSaveFileOpen(instance->pool, instance->subPool, request->FileName(), gvSaveAsRowCount(instance),
                                      columns, static_cast<uint32_t>(request->Flags()), request->Encoding(), 0);
  // Throwing before SetOutputRecord leaves no half-made record for CloseOutput to find.
  if (!record) throw GVSaveAsOpenException{};
  record->kind = kind;
  SetOutputRecord(record);
}

int GVSaveFileRenderer::CloseOutput() {
  KcSaveFile* record = OutputRecord();
  if (!record) return 0;
  // The encoding is read from the request, so the request must outlive any open output, including
  // when the destructor closes it.
  const int written = KcTextFileClose(record->file, 1, Request()->Encoding());
  // Cleared so that KcSaveFileFree does not see a file that is already closed.
  record->file = nullptr;
  KcSaveFileFree(record);
  SetOutputRecord(nullptr);
  return written;
}
