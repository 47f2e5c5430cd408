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
