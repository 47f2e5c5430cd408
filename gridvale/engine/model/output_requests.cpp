/*
 * Keeps one table of callbacks in an atomic pointer and makes a report's output facade through it,
 * or returns null.
 */
#include "model/output_facade.h"

#include <atomic>

namespace {

std::atomic<const GVOutputRequests*> installed{nullptr};

}  // namespace

void gvSetOutputRequests(const GVOutputRequests* requests) { installed.store(requests); }

IGVGridvaleRenderer* gvRequestOutputFacade(GVGridvale* report) {
  const GVOutputRequests* requests = installed.load();
  return requests && requests->makeFacade ? requests->makeFacade(report) : nullptr;
}
