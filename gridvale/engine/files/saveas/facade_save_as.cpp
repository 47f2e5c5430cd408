// The facade's text save-as: the encoding a host chose, the target completed
// (through the save-as dialog where the request lacks one) and the text renderer.
#include <windows.h>

#include <vector>

#include "files/saveas/save_as_request.h"
#include "files/saveas/text_data_renderer.h"
#include "model/output_facade.h"

int32_t GVGridvaleRenderer::SaveAsEncoded(GVSaveAsRecord* request, int32_t encoding) {
  const int32_t saved = saveEncoding_;
  saveEncoding_ = encoding;
  const int32_t result = SaveAs(request);
  saveEncoding_ = saved;
  return result;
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
