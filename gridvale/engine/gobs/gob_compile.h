// The section readers of the gob kinds. Each is called after "kind(" was taken,
// reads the attribute list up to (not including) the closing ")", builds the
// record and places it in its band: 0 with the record, or 1 with `*record` null
// (the context's error text set, or left empty for the section loop to record
// the position of the token that failed).
#pragma once

#include "core/gob_record.h"
#include "expr/syntax_context.h"

int gvSyntaxParseBitmap(GVCompileContext* context, GVGobRecord** record);
int gvColumnCompile(GVCompileContext* context, GVGobRecord** record);
int gvSyntaxParseCompute(GVCompileContext* context, GVGobRecord** record);
int gvSyntaxParseEllipse(GVCompileContext* context, GVGobRecord** record);
int gvCompileLineGob(GVCompileContext* context, GVGobRecord** record);
int gvCompileRectGob(GVCompileContext* context, GVGobRecord** record);
int gvCompileRoundRectGob(GVCompileContext* context, GVGobRecord** record);
int gvCompileTextGob(GVCompileContext* context, GVGobRecord** record);
int gvSyntaxParseGroupBox(GVCompileContext* context, GVGobRecord** record);
// The crosstab definition: no attribute is required; its dynamic byte is the compile's.
int gvSyntaxParseCrosstabGob(GVCompileContext* context, GVGobRecord** record);
int gvSyntaxParseButton(GVCompileContext* context, GVGobRecord** record);

// The data type (column type code) of a computed field's expression kind:
// 35 -> 2, 39 -> 4, 40 -> 5, 41 -> 3, 299 -> 10, anything else 1.
int gvComputeDataType(uint16_t expressionKind);

// The section reader of every gob kind (GVGobKind): 0 on success, 1 on failure; the new
// record is stored in `*record` when it is not null.
int gvSyntaxParseGobSection(GVCompileContext* context, uint16_t kind, GVGobRecord** record);
// The background attributes that band and group sections read: 1 read and stored, 0
// error, -1 the next word is no background attribute (pushed back). `settings` is the
// 88-byte background block of a band record.
int gvSyntaxTakeBackgroundAttribute(GVCompileContext* context, void* settings);
// The same for the HEADER.- and TRAILER.-prefixed names of a group section (kind 2
// header band, 3 trailer band); `owner` is null during a compile.
int gvSyntaxTakeGroupBandBackground(GVCompileContext* context, void* owner, void* settings, int kind);
