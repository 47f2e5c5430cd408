// The export sections of the report source as the painter's template sets hold them: the
// section kept at load with the values of the sets written over it (its templates and
// every attribute the sets do not hold stay as kept).
#pragma once

#include <string>

#include "sourcewriter/source_writer.h"

// "export.xml(...)", "export.pdf(...)" or "export.xhtml(...)" (the opening as given) in the
// engine's source form; empty when the report writes no such section (none kept and every
// value of the set at its default).
std::wstring pgvExportSection(GvSourceWriter* writer, const wchar_t* opening);
// The import section's use-template attribute ("useTemplate=\"...\" "), empty when none.
std::wstring pgvImportUseTemplate(GvSourceWriter* writer);
