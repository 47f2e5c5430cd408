// The print job of the print service, the module's cancel state and the job's
// message pump.
#include "layout/print_service.h"

#include <algorithm>
#include <new>
#include <vector>

#include "control/paint_service.h"
#include "model/gridvale.h"
#include "model/instance.h"

namespace {

// One job runs at a time on the user-interface thread; these belong to it.
int g_printCancelled = 0;
HWND g_cancelDialog = nullptr;

}  // namespace

int gvPrintCancelled() { return g_printCancelled; }
void gvSetPrintCancelled(int cancelled) { g_printCancelled = cancelled ? 1 : 0; }
HWND gvPrintCancelDialog() { return g_cancelDialog; }

int gvPrintPumpMessages() {
  MSG message;
  while (!g_printCancelled && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // The host's own loop must still see it once the job has ended.
      g_printCancelled = 1;
      PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    if (g_cancelDialog && IsDialogMessageW(g_cancelDialog, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return g_printCancelled ? 0 : 1;
}

BOOL CALLBACK gvPrintAbortProc(HDC, int) { return gvPrintPumpMessages(); }

int GVPrintService::ParsePageRanges(int32_t* count, GVPageSpan** list) const {
  *count = 0;
  *list = nullptr;
  GVInstance* instance = report_ ? report_->Instance() : nullptr;
  if (!instance) return 1;
  std::vector<GVPageSpan> spans;
  const int whole = gvParsePageRange(instance->pool, instance->print.pageRange, &spans);
  if (!spans.empty()) {
    *list = new (std::nothrow) GVPageSpan[spans.size()];
    if (!*list) return 0;
    std::copy(spans.begin(), spans.end(), *list);
    *count = static_cast<int32_t>(spans.size());
  }
  return whole;
}

intptr_t GVPrintService::PrintJob(int, HDC, int) { return GV_PRINT_FAILED; }

// --- the report object's forwarders ---------------------------------------------------------

intptr_t GVGridvale::PrintJob(int showCancelDialog, HDC dc, int usePrintDialog) {
  return printService_ ? printService_->PrintJob(showCancelDialog, dc, usePrintDialog) : 0;
}

int GVGridvale::CancelPrint() {
  if (!printService_) return 0;
  if (!instance_ || !(instance_->stateFlags & GV_STATE_PRINTING)) return -1;
  g_printCancelled = 1;
  instance_->printStatus |= GV_PRINT_STATUS_ABORT;
  return 1;
}
