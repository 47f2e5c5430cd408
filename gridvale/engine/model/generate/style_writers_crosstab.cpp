// The crosstab's column and computed-field writers: the generator writes no crosstab
// cells, so each writes nothing and answers 0.
#include "model/generate/syntax_generator.h"

int32_t gvGenWriteCrosstabColumn(GVSyntaxGenContext*, int, int, int32_t) { return 0; }
int32_t gvGenWriteCrosstabCompute(GVSyntaxGenContext*, int, int32_t, int32_t, int) { return 0; }
