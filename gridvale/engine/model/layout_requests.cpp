/*
 * Passes the report model's layout, repaint, scroll and column sort requests on to a table of
 * function pointers set at run time. Each request loads the shared atomic pointer once into a
 * local, so its null tests and its call use the same table even if another is installed meanwhile.
 * A missing table or member gives 0 or does nothing.
 */
#include "model/layout_requests.h"

#include <atomic>

namespace {

std::atomic<const GVLayoutRequests*> installed{nullptr};

}  // namespace

// Stores the pointer, not a copy, and replaces the table set before.
void gvSetLayoutRequests(const GVLayoutRequests* requests) { installed.store(requests); }

int32_t gvRequestLayout(GVGridvale* report, HDC target, int flags) {
  const GVLayoutRequests* requests = installed.load();
  return requests && requests->runLayout ? requests->runLayout(report, target, flags) : 0;
}

int gvRequestInvalidateCurrent(GVInstance* instance, HWND window, const RECT* area, BOOL erase) {
  const GVLayoutRequests* requests = installed.load();
  return requests && requests->invalidateCurrent ? requests->invalidateCurrent(instance, window, area, erase) : 0;
}

int gvRequestUpdateCurrent(GVInstance* instance, HWND window) {
  const GVLayoutRequests* requests = installed.load();
  return requests && requests->updateCurrent ? requests->updateCurrent(instance, window) : 0;
}

int gvRequestScroll(GVGridvale* report, int what, int32_t pixels) {
  const GVLayoutRequests* requests = installed.load();
  return requests && requests->scrollTo ? requests->scrollTo(report, what, pixels) : 0;
}

void gvRequestResortGridColumns(GVGridvale* report) {
  const GVLayoutRequests* requests = installed.load();
  if (requests && requests->resortGridColumns) requests->resortGridColumns(report);
}
