// The layout and the report's expressions following a change of the report's column list:
// the controls of removed columns go, the others take their columns' new indexes, and the
// expressions that no longer compile over the new columns are commented out or dropped.
#pragma once

#include "layout/painter_context.h"

// Applies the column list change given by `indexMap` (old column index -> new index, -1
// for a removed column; `mapCount` entries) to the layout's column controls: a control of
// a removed column (or of an index outside the map) is deleted with its record and layout
// column; every other one takes its new index and is rebuilt in place with its font,
// colours and position, so a renamed column's control shows the column as it now is.
// Then, over the report as the painter would now write it, each expression that no longer
// compiles is repaired and told with a warning box: a computed field's expression (3620)
// and the filter (3621, as a condition) become comments ("/* " ... " */"; one already a
// comment is left alone); the sort keys that no longer compile go, a list left empty with
// them (3628, once); a group level's break expressions that no longer compile go, a level
// left without any groups by the constant 1, and its bands show its new break expressions
// (3629 with the level number); an OLE control's client name that is no longer a string
// expression becomes a comment (3622). A rich-text report has no column controls: only its
// computed input fields are checked (3620). `ignored` is not used. The number of controls
// deleted; -1 without a canvas (a layout for rich text) or map.
int pgvApplyColumnSpecification(GvPainterContext* context, int ignored, const int* indexMap, int mapCount);

// Reads the canvas again from the report as it is now written, so that the layout's own
// writer (the preview's report, the next change) starts from the new columns; the report
// keeps its name (an untitled one stays untitled). Nothing when the report cannot be
// written.
void pgvReloadWrittenReport(GvPainterContext* context);
