// The drop-down report column until its writer lands: it writes nothing.
#include "html/html_page_renderer.h"

void GVHTMLRenderer::WriteDDGVColumn(GVGobRecord*, GVTextStyle*, const wchar_t*) {}
