// The written source of a painter's report as a file, for tools that reach the painter
// through its exports.
#include "layout/layout_context.h"
#include "layout/layout_writer.h"
#include "sourcewriter/source_sections.h"

// Writes the source of the report in the layout view `window` (the whole source, or with
// `crosstab` nonzero the crosstab-only source) to `path` as UTF-16LE with a byte-order mark:
// its length in characters, or -1 when there is no report or the file cannot be written.
extern "C" int32_t __stdcall PGV_WriteSourceFile(HWND window, int32_t crosstab, const wchar_t* path) {
  GvPainterContext* context = window && IsWindow(window) ? pgvContextOfWindow(window) : nullptr;
  if (!context || !context->reportLoaded || !path || !path[0]) return -1;
  wchar_t* text = nullptr;
  const int length = crosstab ? pgvPrepareCrosstabSource(context, &text) : pgvPrepareSource(context, &text);
  if (!text) return -1;
  const int written = pgvWriteSourceText(path, text);
  KcPoolFree(context->pool, text);
  return written ? length : -1;
}
