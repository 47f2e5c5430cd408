/*
 * Passes requests from the row-data layer up to whatever table of callbacks is installed. One
 * pointer serves all instances, and each function loads it, checks the callback it needs and
 * either calls it or gives the answer for nobody being there.
 */
#include "rowdata/control_requests.h"

#include <atomic>

namespace {

// Atomic, and loaded once per request into a local, so the check and the call use the same table
// even if another is installed in between. Only the pointer is kept.
std::atomic<const GVControlRequests*> installed{nullptr};

}  // namespace

void gvSetControlRequests(const GVControlRequests* requests) { installed.store(requests); }

// *arguments is left alone when nobody is asked, so it means something only after a 1.
int gvRequestRetrieveArguments(GVInstance* instance, GVRetrieveValues** arguments) {
  const GVControlRequests* requests = installed.load();
  return requests && requests->askRetrieveArguments ? requests->askRetrieveArguments(instance, arguments) : 0;
}

wchar_t* gvRequestFilterText(GVInstance* instance) {
  const GVControlRequests* requests = installed.load();
  // Null stands for a cancelled dialog as well as for nobody asked; callers can't tell them apart.
  return requests && requests->askFilterText ? requests->askFilterText(instance) : nullptr;
}

wchar_t* gvRequestSortText(GVInstance* instance) {
  const GVControlRequests* requests = installed.load();
  return requests && requests->askSortText ? requests->askSortText(instance) : nullptr;
}

// Clears *text before asking, so `text` must not be null and a 0 with no callback leaves a null
// text.
int gvRequestEditorValue(GVInstance* instance, wchar_t** text) {
  const GVControlRequests* requests = installed.load();
  *text = nullptr;
  return requests && requests->editorValue ? requests->editorValue(instance, text) : 0;
}

void gvRequestLayout(GVInstance* instance) {
  const GVControlRequests* requests = installed.load();
  if (requests && requests->layOutReport) requests->layOutReport(instance);
}

GVTable* gvRequestReportTable(const GVInstance* instance) {
  const GVControlRequests* requests = installed.load();
  return requests && requests->reportTable ? requests->reportTable(instance) : nullptr;
}

// The name is passed on as it is; lower-casing it is up to the caller.
const GVGobRecord* gvRequestReportObject(const GVInstance* instance, const wchar_t* lowerName) {
  const GVControlRequests* requests = installed.load();
  return requests && requests->reportObject ? requests->reportObject(instance, lowerName) : nullptr;
}

void gvRequestRowsCleared(GVInstance* instance) {
  const GVControlRequests* requests = installed.load();
  if (requests && requests->rowsCleared) requests->rowsCleared(instance);
}

// With no callback the answer is 0 and *result is not written, so the caller goes on with the
// usual retrieve.
int gvRequestCrosstabRetrieve(GVInstance* instance, int redraw, int32_t* result) {
  const GVControlRequests* requests = installed.load();
  return requests && requests->crosstabRetrieve ? requests->crosstabRetrieve(instance, redraw, result) : 0;
}

void gvRequestPlaceEditor(GVInstance* instance) {
  const GVControlRequests* requests = installed.load();
  if (requests && requests->placeEditor) requests->placeEditor(instance);
}
