// Neutral bodies of the style and object writers until they are written: every style
// writer fails without a message, the attribute writers write nothing.
#include "model/generate/syntax_generator.h"

int gvGenTabularFromSelect(GVSyntaxGenContext*) { return 0; }
int gvGenTabularFromDesc(GVSyntaxGenContext*) { return 0; }
int gvGenFormFromSelect(GVSyntaxGenContext*) { return 0; }
int gvGenFormFromDesc(GVSyntaxGenContext*) { return 0; }
int gvGenLabelFromSelect(GVSyntaxGenContext*) { return 0; }
int gvGenLabelFromDesc(GVSyntaxGenContext*) { return 0; }
int gvGenGraphFromSelect(GVSyntaxGenContext*) { return 0; }
int gvGenGraphFromDesc(GVSyntaxGenContext*) { return 0; }
int gvGenOleFromSelect(GVSyntaxGenContext*) { return 0; }
int gvGenOleFromDesc(GVSyntaxGenContext*) { return 0; }
int gvGenGroupFromSelect(GVSyntaxGenContext*) { return 0; }
int gvGenGroupFromDesc(GVSyntaxGenContext*) { return 0; }
int gvGenTreeFromSelect(GVSyntaxGenContext*) { return 0; }
int gvGenTreeFromDesc(GVSyntaxGenContext*) { return 0; }
int gvGenCrosstabFromDesc(GVSyntaxGenContext*) { return 0; }
void gvGenWriteColumnAttrs(GVSyntaxGenContext*, const GVSelectColumn*) {}
void gvGenWriteTextAttrs(GVSyntaxGenContext*) {}
void gvGenWriteComputeAttrs(GVSyntaxGenContext*) {}
int32_t gvGenMeasureText(GVSyntaxGenContext*, const wchar_t*, int, int32_t* height,
                         int32_t* width) {
  if (height) *height = 0;
  if (width) *width = 0;
  return 0;
}
int gvGenWriteEditStyle(GVSyntaxGenContext*, const wchar_t*) { return 0; }
int gvGenWriteValues(GVSyntaxGenContext*, const wchar_t*) { return 0; }
int32_t gvGenWriteCrosstabColumn(GVSyntaxGenContext*, int, int, int32_t) { return 0; }
int32_t gvGenWriteCrosstabCompute(GVSyntaxGenContext*, int, int32_t, int32_t, int) {
  return 0;
}
