// The report model's part of the compile: the section keywords with their readers, the
// report, band and group sections, the section loop, the end-of-compile passes, the
// report object's keyword table.
#pragma once

#include <stdint.h>

#include "expr/section_readers.h"
#include "expr/syntax_context.h"

struct GVBandRecord;
struct GVGobRecord;

// The 42 section keywords, sorted, and one reader per token (null: no reader
// built yet, which fails the compile with message 93).
extern const GVKeywordEntry gvSectionKeywords[GV_SECTION_COUNT];
extern const GVSectionReader gvSectionReaders[GV_SECTION_COUNT];

// The report, band and group sections and the section loop itself; 0 on success, 1 on failure.
int gvSyntaxParseSections(GVCompileContext* context);
int gvSyntaxParseGridvaleSection(GVCompileContext* context);
int gvSyntaxParseDetail(GVCompileContext* context);
int gvSyntaxParseFooter(GVCompileContext* context);
int gvSyntaxParseSummary(GVCompileContext* context);
int gvSyntaxParseHeader(GVCompileContext* context, int index);
int gvSyntaxParseGroup(GVCompileContext* context);
int gvSyntaxParseSparse(GVCompileContext* context);

// The band record named by a band reference (detail, header[N], footer, summary,
// background, foreground, header.N, trailer.N); null with the flag set on error. The
// gob readers reach it through gobs/report_requests.h.
GVBandRecord* gvSyntaxTakeBand(GVCompileContext* context, int16_t* error);

// The end of the compile.
// Gives every recorded field's format the data type its expression resolved to. A
// format shared with other objects is replaced by the field's own copy first, so the
// others keep their type.
void gvSyntaxSettleComputeTypes(GVCompileContext* context);
void gvSyntaxConvertExprColumns(GVCompileContext* context);
void gvSyntaxBindGobExpressions(GVCompileContext* context, GVGobRecord* first);
// The end-of-compile pass; 0 (nothing in it fails the compile).
int gvSyntaxFinish(GVCompileContext* context);

// "(" items ")": column numbers or quoted expressions; null on error.
GVExprNode** gvSyntaxTakeGroupBy(GVCompileContext* context, uint16_t* count);

// The report object's keyword table (173 names; also used by describe and modify).
extern const GVKeywordEntry gvGridvaleKeywords[];
extern const int16_t gvGridvaleKeywordCount;
// The brush modes 1-6 are kept, any other code gives 0.
int gvValidBrushMode(int code);
