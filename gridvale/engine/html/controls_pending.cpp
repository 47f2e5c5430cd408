// Neutral bodies of the page renderer's control operations until their own files
// (control_names.cpp, input_controls.cpp, control_styles.cpp) land; each writes
// nothing and answers its neutral value.
#include "html/html_page_renderer.h"

int32_t* GVHTMLRenderer::WriteLabelOutlines(int32_t* greatestExtent) { return greatestExtent; }
void GVHTMLRenderer::WriteTextControl(GVGobRecord*, GVTextStyle*, const wchar_t*, const GVHtmlLink*, GVExprNode*,
                                      GVExprNode*, int) {}
void GVHTMLRenderer::WriteQuerySortColumn(GVGobRecord*, GVTextStyle*, const wchar_t*) {}
void GVHTMLRenderer::WriteDropDownListColumn(GVGobRecord*, GVTextStyle*, const wchar_t*) {}
void GVHTMLRenderer::WriteDDGVColumn(GVGobRecord*, GVTextStyle*, const wchar_t*) {}
void GVHTMLRenderer::WriteRadioButtons(GVGobRecord*, GVTextStyle*, const wchar_t*, int) {}
void GVHTMLRenderer::WriteCheckBox(GVGobRecord*, GVTextStyle*, const wchar_t*, int) {}
void GVHTMLRenderer::WriteEditMaskColumn(GVGobRecord*, GVTextStyle*, const wchar_t*) {}
void GVHTMLRenderer::WriteEditColumn(GVGobRecord*, GVTextStyle*, const wchar_t*) {}
void GVHTMLRenderer::WriteInkEditColumn(GVGobRecord*, GVTextStyle*, const wchar_t*) {}
void GVHTMLRenderer::WriteColumn(GVGobRecord*, GVTextStyle*, const wchar_t*) {}
void GVHTMLRenderer::WriteColumnPicture(GVGobRecord*, GVTextStyle*, const wchar_t*) {}
void GVHTMLRenderer::WriteCompute(GVGobRecord*, GVTextStyle*, const wchar_t*) {}
void GVHTMLRenderer::WriteComputePicture(GVGobRecord*, GVTextStyle*, const wchar_t*) {}
void GVHTMLRenderer::WritePicture(GVGobRecord*, GVTextStyle*, const wchar_t*) {}
void GVHTMLRenderer::WriteButton(GVGobRecord*, GVTextStyle*, const wchar_t*) {}
void GVHTMLRenderer::WriteGroupBox(GVGobRecord*, GVTextStyle*, const wchar_t*) {}
void GVHTMLRenderer::WriteLine(GVGobRecord*, GVTextStyle*) {}
void GVHTMLRenderer::WriteColumnDefinition(GVTextBuffer*, int32_t, GVGobRecord*) {}
void GVHTMLRenderer::WriteColumnCreation(GVTextBuffer*, int32_t, const void*) {}
void GVHTMLRenderer::GrowForBorder(GVTextStyle*, int) {}
void GVHTMLRenderer::OffsetForBorder(GVTextStyle*, int) {}
void GVHTMLRenderer::PrepareControl(GVGobRecord*, GVTextStyle*, GVTextBuffer*, int32_t, int32_t, const GVTextStyle*) {}
