// The facade's text save-as: the encoding a host chose, the target completed
// (through the save-as dialog where the request lacks one) and the text renderer.
#include <windows.h>

#include <wchar.h>

#include <vector>

#include "files/saveas/save_as_request.h"
#include "files/saveas/text_data_renderer.h"
#include "gvnetengine/gvnetengine.h"
#include "model/gridvale.h"
#include "files/gridvale_renderer.h"

int32_t GVGridvaleRenderer::SaveAsEncoded(GVSaveAsRecord* request, int32_t encoding) {
  const int32_t saved = saveEncoding_;
  saveEncoding_ = encoding;
  const int32_t result = SaveAs(request);
  saveEncoding_ = saved;
  return result;
}

int32_t GVGridvaleRenderer::SaveAsChosen(GVSaveAsRecord* request) {
  GVInstance* instance = report_ ? report_->Instance() : nullptr;
  if (!instance || !request) return GV_OUTPUT_NOT_POSSIBLE;
  GVSaveAsRequest saveAs(instance, L"", request->type, saveEncoding_);
  saveAs.SetFlags(saveAs.Flags() | (request->flags & ~GV_SAVEAS_NAME_ONLY));
  // Without a file name the target is always asked; a cancel has written nothing.
  if (!CompleteSaveAsTarget(&saveAs)) return GV_OUTPUT_FILE_ERROR;
  wcsncpy(request->fileName, saveAs.FileName(), 255);
  request->fileName[255] = L'\0';
  request->type = saveAs.Type();
  request->flags = saveAs.Flags();
  return WriteSaveAs(&saveAs);
}

int GVGridvaleRenderer::CompleteSaveAsTarget(GVSaveAsRequest* request) {
  // The dialog may move the current folder; the caller's stays.
  const DWORD length = GetCurrentDirectoryW(0, nullptr);
  std::vector<wchar_t> folder(length + 1, L'\0');
  const bool kept = length > 0 && GetCurrentDirectoryW(length + 1, folder.data()) > 0;
  const int complete = request->CompleteTarget();
  if (kept) SetCurrentDirectoryW(folder.data());
  return complete;
}

int32_t GVGridvaleRenderer::SaveAsText(GVSaveAsRequest* request) {
  request->SetFlags(request->Flags() | GV_SAVEAS_TEXT_TYPE);
  GVTextDataRenderer renderer(request->Instance(), request);
  return renderer.Render();
}
