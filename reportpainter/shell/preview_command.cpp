// The Preview command: a new run request for the report as it stands, the preview view
// shown, and a retrieval asked of the frame when the setting wants one and the preview
// holds no rows yet.
#include <windows.h>

#include "layout/painter_context.h"
#include "layout/preview_request.h"
#include "shell/painter.h"

namespace gvd {

namespace {

// The preview control's message that answers its number of rows.
constexpr UINT kRowCount = 1320;
// The frame's Retrieve command.
constexpr UINT kRetrieve = 20029;
// Published to the views: the preview's report control.
constexpr uint32_t kPreviewControl = 35018;

}  // namespace

void CKXWS_GridvalePainter::Preview() {
  if (!context_) return;
  SyIdeContext* ide = context_->ide;
  // The preview is made without retrieving; the retrieval, when wanted, is asked after.
  const bool retrieve = SyProfileGetInt(ide, L"gridvale", L"previewretrieve", 1) != 0;
  if (retrieve) SyProfileWriteString(ide, L"gridvale", L"PreviewRetrieve", L"0");
  pgvBuildPreviewRequest(context_);
  ChangeViewState(L"GVPR", 3);
  HWND control = nullptr;
  Publish(kPreviewControl, &control);
  if (retrieve && control && IsWindow(control) && SendMessageW(control, kRowCount, 0, 0) < 1)
    PostMessageW(frame_, WM_COMMAND, kRetrieve, 0);
  SyProfileWriteString(ide, L"gridvale", L"PreviewRetrieve", retrieve ? L"1" : L"0");
  void* record[2] = {context_->displayName, context_};
  if (frame_) SendMessageW(frame_, 3201, 0, reinterpret_cast<LPARAM>(record));
}

}  // namespace gvd
