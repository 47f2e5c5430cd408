/*
 * Passes the gob layer's requests up through one process-wide table of function pointers. Each
 * call loads the table pointer once into a local, checks the table and the one member it needs,
 * then calls it or falls back to a fixed answer. No lock is held during the call, so a table that
 * has been replaced must stay valid for calls already running.
 */
#include "gobs/report_requests.h"

#include <atomic>

#include "core/gob_record.h"
#include "core/instance.h"

namespace {

// Constant-initialised to null, so calls made during static start-up already get the fallback
// answers. The default ordering lets a thread that loads the pointer also see the members filled
// in before the store.
std::atomic<const GVReportRequests*> installed{nullptr};

}  // namespace

void gvSetReportRequests(const GVReportRequests* requests) { installed.store(requests); }

// Only an unplaced gob of a label report takes the table's answer, and that answer is final: a
// null from it does not fall back to the record's own visibility.
GVExprNode* gvWrittenVisibility(const GVInstance* instance, const GVGobRecord* record) {
  if (!record) return nullptr;
  if (instance && instance->report && instance->presentationStyle == GV_PRESENTATION_LABEL &&
      !(record->flags & GV_GOB_FLAG_LABEL_PLACED)) {
    const GVReportRequests* requests = installed.load();
    if (requests && requests->designedVisibility) return requests->designedVisibility(instance, record);
  }
  return record->visible;
}

namespace {

const GVReportRequests* table() { return installed.load(); }

}  // namespace

void gvTellTabSequence(GVInstance* instance, GVGobRecord* record, int32_t value) {
  const GVReportRequests* requests = table();
  if (requests && requests->tabSequenceChanged) requests->tabSequenceChanged(instance, record, value);
}

void gvTellFontChanged(GVInstance* instance, GVGobRecord* record) {
  const GVReportRequests* requests = table();
  if (requests && requests->fontChanged) requests->fontChanged(instance, record);
}

void gvTellVisibilityChanging(GVInstance* instance, GVGobRecord* record) {
  const GVReportRequests* requests = table();
  if (requests && requests->keepVisibility) requests->keepVisibility(instance, record);
}

bool gvReportShowsTree(const GVInstance* instance) {
  const GVReportRequests* requests = table();
  return requests && requests->isTreeReport ? requests->isTreeReport(instance) : false;
}

wchar_t* gvModifyInstanceReport(GVInstance* instance, const wchar_t* text) {
  const GVReportRequests* requests = table();
  // Null also comes back when no table takes the modify, so it does not prove the text was
  // applied.
  return requests && requests->modifyReport ? requests->modifyReport(instance, text) : nullptr;
}

void gvReleaseNestedChildren(GVInstance* parent, GVGobRecord* object) {
  const GVReportRequests* requests = table();
  if (requests && requests->releaseNestedChildren) requests->releaseNestedChildren(parent, object);
}

int gvCountNestedObjects(const GVInstance* parent, const GVGobRecord* except) {
  const GVReportRequests* requests = table();
  return requests && requests->countNestedObjects ? requests->countNestedObjects(parent, except) : 0;
}

void gvMarkNestedStale(GVInstance* parent) {
  const GVReportRequests* requests = table();
  if (requests && requests->markNestedStale) requests->markNestedStale(parent);
}

int gvNestedReportLoads(GVInstance* instance, const wchar_t* name) {
  const GVReportRequests* requests = table();
  return requests && requests->nestedCanLoad ? requests->nestedCanLoad(instance, name) : 0;
}

GVBandRecord* gvRequestTakeBand(GVCompileContext* context, int16_t* error) {
  const GVReportRequests* requests = table();
  if (requests && requests->takeBand) return requests->takeBand(context, error);
  // Separates "nobody reads bands" from a plain null; `error` itself may be null.
  if (error) *error = 1;
  return nullptr;
}
