// Neutral bodies of the page renderer's client-script operations (client formats,
// control definitions, the page-script header and expression functions) until they
// land beside the regional formats and the script template.
#include "html/html_page_renderer.h"

#include "kxcommon/kc_textbuf.h"

void GVHTMLRenderer::WriteComputeDefinition(GVTextBuffer*, int32_t, GVGobRecord*) {}
void GVHTMLRenderer::WriteControlDefinitions(GVTextBuffer*, int32_t, const std::vector<GVGobRecord*>&) {}
void GVHTMLRenderer::WritePageScript() {}
void GVHTMLRenderer::WriteExpressionFunction(GVTextBuffer*, const wchar_t*, const wchar_t*, GVExprNode*, int,
                                             GVTextBuffer* outName) {
  if (outName) KcTextBufAppend(outName, L"null", -1);
}
