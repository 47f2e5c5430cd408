// Graph text: escapes, measuring, rotation, alignment, fitting and drawing.
#include "graph/graph_text.h"

int32_t qfcppExpandEscapes(const wchar_t*, wchar_t*, int32_t) { return -1; }
int32_t qfcppCountLines(const wchar_t*) { return 1; }
int32_t qfcppTextSize(QFCPPDISPLAYDEF*, HDC, const wchar_t*, int32_t*, int32_t*) { return 1; }
int32_t qfcppTextExtent(QFCPPDISPLAYDEF*, HDC, HDC, const wchar_t*, int32_t*, int32_t*) { return 1; }
int32_t qfcppTextOffset(QFCPPDISPLAYDEF*, HDC, HDC, const wchar_t*, int32_t, int32_t, int32_t*, int32_t*) { return 1; }
int32_t qfcppLineOffset(QFCPPDISPLAYDEF*, HDC, HDC, int32_t, int32_t*, int32_t*) { return -1; }
int32_t qfcppClipLine(QFCPPDISPLAYDEF*, HDC, HDC, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, wchar_t*,
                      int32_t) {
  return 1;
}
int32_t qfcppFitFont(QFCPPDISPLAYDEF*, HDC, HDC, const wchar_t*, int32_t, int32_t) { return -1; }
int32_t qfcppBeginText(QFCPPDISPLAYDEF*, HDC, HDC, int32_t, int32_t) { return -1; }
int32_t qfcppBeginTextUnoriented(QFCPPDISPLAYDEF*, HDC, HDC, int32_t, int32_t) { return -1; }
int32_t qfcppEndText(QFCPPDISPLAYDEF*, HDC, HDC) { return 0; }
void qfcppNormaliseEscapement(QFCPPDISPLAYDEF*) {}
int32_t qfcppNextLine(wchar_t* output, int32_t size, const wchar_t**) {
  if (output && size > 0) output[0] = 0;
  return 1;
}
UINT qfcppDrawTextFlags(int32_t, int32_t) { return DT_NOCLIP; }
const wchar_t* qfcppRotationName(int32_t) { return nullptr; }
int32_t qfcppValueTextExtent(QFCPPDATA*, HDC, HDC, int32_t* width, int32_t* height) {
  if (width) *width = 0;
  if (height) *height = 0;
  return 1;
}
int32_t qfcppValueFitText(QFCPPDATA*, HDC, HDC, int32_t, int32_t, int32_t, int32_t, int32_t*, int32_t*) { return -2; }
int32_t qfcppValueTextOrigin(QFCPPDATA*, HDC, HDC, int32_t, int32_t, int32_t*, int32_t*, int32_t*, int32_t*) {
  return -1;
}
int32_t qfcppValueDrawText(QFCPPDATA*, HDC, HDC, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                           int32_t) {
  return 0;
}
int32_t qfcppValueDrawTextUnoriented(QFCPPDATA*, HDC, HDC, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                     int32_t, int32_t) {
  return 0;
}
wchar_t* qfcppFormatGeneralNumber(wchar_t*, int32_t, double) { return nullptr; }
