/*
 * Forwards report, tree and nested-extent requests through one installed table of function
 * pointers; when the table or the entry is missing, the call gives its fallback: false, null, 1,
 * nothing or -1.
 */
#include "model/style_requests.h"

#include <atomic>

namespace {

// Only the pointer is kept, so the table must outlive its use.
std::atomic<const GVStyleRequests*> installed{nullptr};

}  // namespace

void gvSetStyleRequests(const GVStyleRequests* requests) { installed.store(requests); }

bool gvRequestStyleReport(GVInstance* instance, GVGridvale** made) {
  // Loading once keeps test and call on the same table if another thread installs one meanwhile.
  const GVStyleRequests* requests = installed.load();
  return requests && requests->makeReport ? requests->makeReport(instance, made) : false;
}

GVVisualObject* gvRequestTree(GVInstance* instance) {
  const GVStyleRequests* requests = installed.load();
  return requests && requests->makeTree ? requests->makeTree(instance) : nullptr;
}

int gvRequestParseTree(GVCompileContext* context) {
  const GVStyleRequests* requests = installed.load();
  return requests && requests->parseTree ? requests->parseTree(context) : 1;
}

void gvRequestTreeImageHooks() {
  const GVStyleRequests* requests = installed.load();
  if (requests && requests->installTreeImageHooks) requests->installTreeImageHooks();
}

int32_t gvRequestNestedExtent(GVInstance* parent, GVGobRecord* object, int32_t row) {
  const GVStyleRequests* requests = installed.load();
  return requests && requests->nestedExtentForRow ? requests->nestedExtentForRow(parent, object, row) : -1;
}
