/*
 * Forwards repaint requests through one process-wide table pointer and answers 0 while the table
 * or the member is null.
 */
#include "core/screen_requests.h"

#include <atomic>

namespace {

std::atomic<const GVScreenRequests*> installed{nullptr};

}  // namespace

void gvSetScreenRequests(const GVScreenRequests* requests) { installed.store(requests); }

int gvRequestInvalidate(GVInstance* instance, HWND window, const RECT* area, BOOL erase) {
  // Loaded once, so the test and the call use the same table even when another is installed in
  // between.
  const GVScreenRequests* requests = installed.load();
  return requests && requests->invalidateWindow ? requests->invalidateWindow(instance, window, area, erase) : 0;
}

int gvRequestUpdate(GVInstance* instance, HWND window) {
  const GVScreenRequests* requests = installed.load();
  return requests && requests->updateWindow ? requests->updateWindow(instance, window) : 0;
}
