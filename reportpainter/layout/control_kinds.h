// The attributes of each control kind that its painter record keeps beside the common
// part: the kind's own values and expressions, the flags word, the kind's flag byte, the
// enabled expression and the transparency pair.
#pragma once

#include "gvengine/gve_walk.h"
#include "layout/control_record.h"
#include "layout/painter_context.h"

// The attribute names whose value and expression a record of the painter kind keeps, in
// the order of its kindValues; null with count 0 for a kind without any.
const wchar_t* const* pgvKindFieldNames(int kind, int* count);
// Whether controls of the painter kind have a tab sequence.
int pgvKindHasTabOrder(int kind);
// Where the attribute stands among the kind's fields, or -1.
int pgvKindFieldIndex(int kind, const wchar_t* name);
// The kind's value of the attribute as loaded, or null.
const wchar_t* pgvKindField(const GvControlRecord* record, const wchar_t* name);
// Where the record keeps the kind's value of the attribute (a pool text the caller may
// replace), or null for a record without one.
wchar_t** pgvKindFieldSlot(GvControlRecord* record, const wchar_t* name);
// Reads the kind's fields, the flags word's slide, hide and focus bits, the flag byte, the
// enabled expression and the transparency pair of the walk's item into the record.
void pgvLoadKindFields(GvPainterContext* context, GveWalk* walk, int item, GvControlRecord* record);
// The report's crosstab definition (a crosstab report's crosstab.columns, .rows, .values and
// .sourcenames) as a record of kind 15 with the crosstab-only bit, or null.
GvControlRecord* pgvLoadCrosstabDefinition(GvPainterContext* context, GveWalk* walk);
// The 32-bit transparency value of a transparency pair: the transparency in the high 16
// bits, the second value in the low 16 bits.
int32_t pgvTransparencyValue(int transparency, int second);
