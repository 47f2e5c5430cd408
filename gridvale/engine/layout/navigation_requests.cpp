/*
 * Passes the layout's requests on through one atomic table pointer that all instances share. Each
 * request loads the pointer once, so its null checks and its call use the same table even when
 * another thread installs a different one in between.
 */
#include "layout/navigation_requests.h"

#include <atomic>

namespace {

std::atomic<const GVNavigationRequests*> installed{nullptr};

}  // namespace

void gvSetNavigationRequests(const GVNavigationRequests* requests) { installed.store(requests); }

int32_t gvRequestCurrentItem(const GVInstance* instance) {
  const GVNavigationRequests* requests = installed.load();
  return requests && requests->currentItem ? requests->currentItem(instance) : -1;
}

void gvRequestSelectCells(GVInstance* instance, const wchar_t* range) {
  const GVNavigationRequests* requests = installed.load();
  if (requests && requests->selectCells) requests->selectCells(instance, range);
}

int32_t gvRequestDiscardRows(GVInstance* instance, int32_t start, int32_t end, int32_t buffer) {
  const GVNavigationRequests* requests = installed.load();
  return requests && requests->discardRows ? requests->discardRows(instance, start, end, buffer) : -1;
}
