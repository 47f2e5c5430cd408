// The graph's Data page: no items are added and every expression is refused.
#include "propertymodel/graph/graph_type.h"

void CMT_GV_TYPE_graphGob::BuildDataPage() {}

int32_t CMT_GV_TYPE_graphGob::ApplyAxisExpression(IKcString*, int32_t) { return 0; }

int32_t CMT_GV_TYPE_graphGob::CheckExpression(GvExpressionCheck*) { return 0; }
