// The posted web context: parser, replay and actions.
#include "html/posted_context.h"

int gvWebActionToken(const wchar_t*) { return -1; }
int gvSetWebContextSecret(GVInstance*, const void*, int) { return 0; }
int gvAppendContextTag(GVTextBuffer*, GVInstance*, const wchar_t*, int) { return KC_TEXTBUF_OK; }
int gvApplyPostedContext(GVInstance*, const wchar_t*, int32_t*, wchar_t**) { return -5; }
int gvApplyWebContext(GVInstance*, const wchar_t*, const wchar_t*) { return -5; }
