// The expression checks and the function list.
#include "interfaces/window/report_description.h"

int gvInfoVerifyFilter(GVCheckContext*, const wchar_t*) { return 0; }
int gvInfoVerifyCompute(GVCheckContext*, const wchar_t*) { return 0; }
KCLIST gvInfoVerifyStmt(GVCheckContext*, const wchar_t*) { return nullptr; }
void gvFillFunctionList(KCPOOL, HWND, int32_t, int32_t*, KCLIST) {}
