#include "gobs/report_requests.h"

#include <atomic>

#include "core/gob_record.h"
#include "core/instance.h"

namespace {

std::atomic<const GVReportRequests*> installed{nullptr};

}  // namespace

void gvSetReportRequests(const GVReportRequests* requests) { installed.store(requests); }

GVExprNode* gvWrittenVisibility(const GVInstance* instance, const GVGobRecord* record) {
  if (!record) return nullptr;
  if (instance && instance->report && instance->presentationStyle == GV_PRESENTATION_LABEL &&
      !(record->flags & GV_GOB_FLAG_LABEL_PLACED)) {
    const GVReportRequests* requests = installed.load();
    if (requests && requests->designedVisibility) return requests->designedVisibility(instance, record);
  }
  return record->visible;
}
