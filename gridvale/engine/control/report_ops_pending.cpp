// Report operations not built yet: each answers as for a null report. Emptied as they
// are built.
#include "control/report_ops.h"


// These entry points give fixed answers and never look at the report they are handed. Status and
// length calls return -5, pointer calls return null, and the two setting words return 0. Calls
// that fill a caller's text buffer first make it an empty string, so a caller that ignores the
// result still reads terminated text. No state is kept between calls, so their order does not
// matter.
int32_t gvReportCurrentRow(GVGridvale*) { return -5; }
int32_t gvReportCurrentColumn(GVGridvale*) { return -5; }
const wchar_t* gvReportCurrentColumnName(GVGridvale*) { return nullptr; }
// The two position outputs are not written, so a caller has to test the result before it reads
// them.
int32_t gvReportCurrentPosition(GVGridvale*, int32_t*, int32_t*) { return -5; }
int32_t gvReportSetCurrentCell(GVGridvale*, int32_t, int32_t) { return -5; }
int32_t gvReportGetEditText(GVGridvale*, wchar_t* buffer, int32_t length) {
  // Both tests are needed: a null buffer or a length of 0 leaves no room even for the terminator.
  // With a length of 1 the terminator alone fits.
  if (buffer && length > 0) buffer[0] = L'\0';
  return -5;
}
int32_t gvReportEditTextLength(GVGridvale*) { return -5; }
int32_t gvReportSetEditText(GVGridvale*, const wchar_t*) { return -5; }
HWND gvReportEditControlWindow(GVGridvale*) { return nullptr; }


int32_t gvReportGetValidationRule(GVGridvale*, int32_t, wchar_t* buffer, int32_t length) {
  if (buffer && length > 0) buffer[0] = L'\0';
  return -5;
}
int32_t gvReportValidationRuleLength(GVGridvale*, int32_t) { return -5; }
int32_t gvReportSetValidationRule(GVGridvale*, int32_t, const wchar_t*) { return -5; }
int32_t gvReportGetValueListItem(GVGridvale*, int32_t, wchar_t* buffer, int32_t length, int32_t) {
  if (buffer && length > 0) buffer[0] = L'\0';
  return -5;
}
int32_t gvReportValueListItemLength(GVGridvale*, int32_t, int32_t) { return -5; }
int32_t gvReportSetValueListItem(GVGridvale*, int32_t, const wchar_t*, int32_t) { return -5; }
int32_t gvReportClearColumnValues(GVGridvale*, int32_t) { return -5; }
// The output is left as the caller set it; -5 is the only signal that there is no answer.
int32_t gvReportColumnHasValueList(GVGridvale*, int32_t, int32_t*) { return -5; }
int32_t gvReportColumnTextAttribute(GVGridvale*, int32_t, wchar_t* buffer, int32_t length) {
  if (buffer && length > 0) buffer[0] = L'\0';
  return -5;
}
int32_t gvReportColumnTextLength(GVGridvale*, int32_t) { return -5; }
int32_t gvReportSetColumnTextAttribute(GVGridvale*, int32_t, const wchar_t*) { return -5; }
int32_t gvReportSetColumnExpression(GVGridvale*, int32_t, const wchar_t*) { return -5; }
int32_t gvReportColumnStyleCode(GVGridvale*, int32_t) { return -5; }
int32_t gvReportSetColumnStyleCode(GVGridvale*, int32_t, int32_t) { return -5; }
int32_t gvReportColumnTypeCode(GVGridvale*, int32_t) { return -5; }
int32_t gvReportSetTabOrder(GVGridvale*, int32_t, int32_t) { return -5; }
// As with the other number outputs here, the tab order variable stays untouched when -5 comes
// back.
int32_t gvReportTabOrder(GVGridvale*, const wchar_t*, int32_t*) { return -5; }

int32_t gvReportConnectText(GVGridvale*, int32_t, wchar_t* buffer, int32_t length) {
  if (buffer && length > 0) buffer[0] = L'\0';
  return -5;
}
int32_t gvReportConnectTextLength(GVGridvale*, int32_t) { return -5; }
int32_t gvReportSetConnectTexts(GVGridvale*, const wchar_t* const*, void*) { return -5; }
int32_t gvReportSetConnectionObject(GVGridvale*, void*) { return -5; }
int32_t gvReportResetTransaction(GVGridvale*) { return -5; }
int32_t gvReportEndDbRequest(GVGridvale*) { return -5; }
int32_t gvReportLastDbError(GVGridvale*, wchar_t* buffer, int32_t length) {
  if (buffer && length > 0) buffer[0] = L'\0';
  return -5;
}
int32_t gvReportLastDbErrorLength(GVGridvale*) { return -5; }
int32_t gvReportCancelDatabaseRequest(GVGridvale*) { return -5; }
int32_t gvReportGetSQLSelect(GVGridvale*, wchar_t** text) {
  // Here the caller passes a pointer variable, not a buffer. It is set to null so that code which
  // later uses or releases the text never meets an uninitialised pointer.
  if (text) *text = nullptr;
  return -5;
}
int32_t gvReportSetSQLSelect(GVGridvale*, const wchar_t*) { return -5; }
const wchar_t* gvReportSQLPreviewText(GVGridvale*) { return nullptr; }
int32_t gvReportSetSQLPreviewText(GVGridvale*, const wchar_t*) { return -5; }

int32_t gvReportSetHostText(GVGridvale*, const wchar_t*) { return -5; }
const wchar_t* gvReportHostText(GVGridvale*) { return nullptr; }
int32_t gvReportSetSecondHostText(GVGridvale*, const wchar_t*) { return -5; }
const wchar_t* gvReportSecondHostText(GVGridvale*) { return nullptr; }
// Zero rather than -5, so the value cannot be told from a setting word with no bits set.
int32_t gvReportSettingWordA(GVGridvale*) { return 0; }
int32_t gvReportSettingWordB(GVGridvale*) { return 0; }
int32_t gvReportRowExtraHeight(GVGridvale*, int32_t) { return -5; }
