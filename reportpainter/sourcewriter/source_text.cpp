// The two entry points of the text form: the whole report source and the crosstab-only
// source, each one writer context walked through the section writers in their order.
#include "canvas/kxdraw.h"
#include "layout/painter_utils.h"
#include "sourcewriter/source_sections.h"

namespace {

constexpr UINT kTooLarge = 3979;
// About what a control's section takes in the text form.
constexpr int kCharsPerObject = 1024;

int Finish(GvSourceWriter* w, wchar_t** out) {
  int length = 0;
  wchar_t* text = pgvTakeSourceText(w, &length);
  if (!text) return 0;
  *out = text;
  return length;
}

}  // namespace

int pgvWriteRichTextSource(GvSourceWriter* writer);

int pgvPrepareSource(GvPainterContext* painter, wchar_t** out) {
  if (!out) return 0;
  *out = nullptr;
  GvSourceWriter* w = pgvNewSourceWriter(painter, GV_SCRATCH_BYTES);
  if (!w) return 0;
  pgvWriterReserveForCanvas(w, kCharsPerObject);
  if (painter->style == 7) {
    if (!pgvWriteRichTextSource(w)) {
      pgvFreeSourceWriter(w);
      pgvMessageBox(painter, nullptr, MB_OK, kTooLarge);
      return 0;
    }
    return Finish(w, out);
  }
  pgvWriteReportHeader(w);
  if (painter->canvas) pgvWriteControls(w, kxDrawGetGobFirst(painter->canvas));
  if (painter->style == 4) pgvAppendCrosstab(w);
  pgvWriteSettings(w);
  return Finish(w, out);
}

int pgvPrepareCrosstabSource(GvPainterContext* painter, wchar_t** out) {
  if (!out) return 0;
  *out = nullptr;
  GvSourceWriter* w = pgvNewSourceWriter(painter, GV_CROSSTAB_SCRATCH_BYTES);
  if (!w) return 0;
  pgvWriteReportHeader(w);
  pgvAppendCrosstab(w);
  pgvWriteSettings(w);
  return Finish(w, out);
}
