// The layout's column controls following a change of the report's column list: the
// controls of removed columns go, the others take their columns' new indexes.
#pragma once

#include "layout/painter_context.h"

// Applies the column list change given by `indexMap` (old column index -> new index, -1
// for a removed column; `mapCount` entries) to the layout's column controls: a control of
// a removed column (or of an index outside the map) is deleted with its record and layout
// column; every other one takes its new index and is rebuilt in place with its font,
// colours and position, so a renamed column's control shows the column as it now is.
// `ignored` is not used. The number of controls deleted; -1 without a canvas or map.
int pgvApplyColumnSpecification(GvPainterContext* context, int ignored, const int* indexMap, int mapCount);
