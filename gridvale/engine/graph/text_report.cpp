// The hidden report of a graph's text expressions.
#include "graph/text_report.h"

const wchar_t* bgrElementExpression(int32_t, int32_t) { return nullptr; }
const wchar_t* bgrElementFieldName(int32_t) { return nullptr; }
int32_t bgrReportGraphType(int32_t type) { return type + 1; }
int32_t bgrTextReportSource(const BGRTEXTREPORTSOURCE*, int32_t, wchar_t*, size_t) { return -1; }
int32_t bgrBuildTextReport(BGRGRAPH*, int32_t) { return -1; }
int32_t bgrTextReportWindow(BGRGRAPH*, HWND* window) {
  if (window) *window = nullptr;
  return -1;
}
int32_t bgrLendTextReport(BGRGRAPH*, HWND, HWND* window, int32_t) {
  if (window) *window = nullptr;
  return -1;
}
int32_t bgrDestroyTextReport(BGRGRAPH*) { return 1; }
int16_t bgrDisplayColumn(const BGRGRAPH*, int32_t) { return 0; }
int32_t bgrStoreGraphRow(BGRGRAPH*) { return -1; }
int32_t bgrStoreSeriesRow(BGRGRAPH*, int32_t) { return -2; }
int32_t bgrStoreCategoryRow(BGRGRAPH*, int32_t) { return -2; }
int32_t bgrStoreDataRow(BGRGRAPH*, int32_t, int32_t) { return -2; }
int32_t bgrSetElementExpression(BGRGRAPH*, int32_t, const wchar_t*) { return -1; }
int32_t bgrSetElementFormat(BGRGRAPH*, int32_t, const wchar_t*) { return -1; }
int32_t bgrFillDefaultExpressions(BGRGRAPH*) { return 0; }
int32_t bgrResetExpressions(BGRGRAPH*) { return 0; }
QFCPPDISPLAYDEF* bgrElementDisplay(BGRGRAPH*, int32_t) { return nullptr; }
QFCPPDATA* bgrDisplayValue(BGRGRAPH*, int32_t) { return nullptr; }
int32_t bgrDataLabelExtent(BGRGRAPH*, HDC, HDC, int32_t* width, int32_t* height) {
  if (width) *width = 0;
  if (height) *height = 0;
  return 0;
}
