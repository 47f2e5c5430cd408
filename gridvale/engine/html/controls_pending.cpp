// Neutral bodies of the page renderer's control operations until their own files
// (control_names.cpp, input_controls.cpp, control_styles.cpp) land; each writes
// nothing and answers its neutral value.
#include "html/html_page_renderer.h"

int32_t* GVHTMLRenderer::WriteLabelOutlines(int32_t* greatestExtent) { return greatestExtent; }
void GVHTMLRenderer::WriteDDGVColumn(GVGobRecord*, GVTextStyle*, const wchar_t*) {}
void GVHTMLRenderer::WriteColumnPicture(GVGobRecord*, GVTextStyle*, const wchar_t*) {}
void GVHTMLRenderer::WriteCompute(GVGobRecord*, GVTextStyle*, const wchar_t*) {}
void GVHTMLRenderer::WriteComputePicture(GVGobRecord*, GVTextStyle*, const wchar_t*) {}
void GVHTMLRenderer::WritePicture(GVGobRecord*, GVTextStyle*, const wchar_t*) {}
void GVHTMLRenderer::WriteButton(GVGobRecord*, GVTextStyle*, const wchar_t*) {}
void GVHTMLRenderer::WriteGroupBox(GVGobRecord*, GVTextStyle*, const wchar_t*) {}
void GVHTMLRenderer::GrowForBorder(GVTextStyle*, int) {}
void GVHTMLRenderer::OffsetForBorder(GVTextStyle*, int) {}
