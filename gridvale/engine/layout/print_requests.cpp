/*
 * Keeps one process-wide table pointer that both request functions read, and routes the print
 * service's dialog operation through it.
 */
#include "layout/print_requests.h"

#include <atomic>

#include "layout/print_service.h"

namespace {

std::atomic<const GVPrintRequests*> installed{nullptr};

}  // namespace

void gvSetPrintRequests(const GVPrintRequests* requests) { installed.store(requests); }

HDC gvRequestPrintDialog(GVGridvale* report) {
  // Loaded once, so the null tests and the call use the same table even if another is installed
  // meanwhile.
  const GVPrintRequests* requests = installed.load();
  return requests && requests->printDialog ? requests->printDialog(report) : nullptr;
}

HWND gvRequestPrintCancelDialog(HWND owner, const wchar_t* caption) {
  const GVPrintRequests* requests = installed.load();
  return requests && requests->cancelDialog ? requests->cancelDialog(owner, caption) : nullptr;
}

HDC GVPrintService::RunPrintDialog() { return gvRequestPrintDialog(report_); }
