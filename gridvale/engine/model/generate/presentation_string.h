// The presentation string of report generation: clauses that choose the style and
// tune the options of a GVSyntaxGenContext. gvGenOptionDefaults sets the defaults,
// gvGenParsePresentation reads the string and, when it was read without error, runs
// gvGenOptionFinish, which completes margins and print margins.
#pragma once

#include "model/generate/syntax_generator.h"

void gvGenOptionDefaults(GVSyntaxGenContext* gen);
// 1 when the whole text was read; else 0 with message 98 kept and copied to the caller's
// error record (the options read before the error stay). A null or empty text keeps the
// defaults and is not completed.
int gvGenParsePresentation(GVSyntaxGenContext* gen, const wchar_t* text);
void gvGenOptionFinish(GVSyntaxGenContext* gen);
