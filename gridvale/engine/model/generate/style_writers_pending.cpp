// Neutral bodies of the style and object writers until they are written: every style
// writer fails without a message, the attribute writers write nothing.
#include "model/generate/syntax_generator.h"

int32_t gvGenWriteCrosstabColumn(GVSyntaxGenContext*, int, int, int32_t) { return 0; }
int32_t gvGenWriteCrosstabCompute(GVSyntaxGenContext*, int, int32_t, int32_t, int) {
  return 0;
}
