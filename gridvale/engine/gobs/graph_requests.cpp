/*
 * Keeps the graph table behind one atomic pointer, with a do-nothing table standing in for null.
 */
#include "gobs/graph_requests.h"

#include <atomic>

namespace {

void* noGraph(GVInstance*, GVGobRecord*, int32_t, int32_t, HDC) { return nullptr; }
int32_t paintNothing(void*, HDC, int32_t, int32_t, int32_t, int32_t) { return -1; }
void freeNothing(GVInstance*, GVGobRecord*) {}
void noViewWindow(void*) {}

const GVGraphGobRequests noGraphs = {noGraph, paintNothing, freeNothing, noViewWindow};

// Constant-initialized, so start-up cannot reset a table installed by another static initializer.
std::atomic<const GVGraphGobRequests*> installed{nullptr};

}  // namespace

void gvSetGraphGobRequests(const GVGraphGobRequests* requests) { installed.store(requests); }

const GVGraphGobRequests& gvGraphGobRequests() {
  // Loaded once, so the test and the dereference see the same pointer.
  const GVGraphGobRequests* requests = installed.load();
  return requests ? *requests : noGraphs;
}
