// The text save-as renderer: headings, then one line per row, cells separated by a
// tab; strings that would break the line or begin with a quote go between quotes. In
// the ANSI encoding a string with characters the code page lacks fails the save,
// naming its cell, rather than be written with replacements.
#include "files/saveas/text_data_renderer.h"

#include <wchar.h>

#include <iterator>
#include <new>

#include "core/instance.h"
#include "files/saveas/save_as_request.h"
#include "kxcommon/kc_format.h"
#include "kxcommon/kc_savefile.h"
#include "kxcommon/kc_textbuf.h"
#include "rowstore/table_data.h"

namespace {

// A string needs quotes when it begins with one or holds a tab or a line break;
// quotes elsewhere in a plain string stay as they are.
bool needsQuotes(const wchar_t* text) { return text[0] == L'"' || wcspbrk(text, L"\t\r\n") != nullptr; }

}  // namespace

GVTextDataRenderer::GVTextDataRenderer(GVInstance* instance, GVSaveAsRequest* request)
    : GVSaveFileRenderer(instance, request) {}

void GVTextDataRenderer::WriteHeading(int position) {
  GVSaveAsRequest* request = Request();
  KcSaveFile* output = OutputRecord();
  request->PrepareColumn(position);
  const int32_t taken = output->current;
  output->current = (output->current + 1) % output->columns;
  KcSaveColumn& column = output->descriptors[taken];
  column.kind = request->Kind();
  if (column.heading) KcPoolFree(output->pool, column.heading);
  column.heading = KcPoolStrDup(output->pool, request->Heading(), output->subPool);
  column.width = request->Width();
  output->totalWidth += column.width;
  if (output->flags & KC_SAVE_HEADINGS) {
    WriteText(request->Heading());
    WriteText(output->current == 0 ? L"\r\n" : L"\t");
  }
}

void GVTextDataRenderer::WriteCell(int32_t row, int position) {
  GVSaveAsRequest* request = Request();
  KcSaveFile* output = OutputRecord();
  request->FetchValue(row, position);
  if (const void* value = request->Value()) {
    if (output->descriptors[output->current].kind == KC_SAVE_STRING && request->Encoding() == KC_SAVE_ANSI &&
        !gvSaveAsAnsiHolds(static_cast<const wchar_t*>(value))) {
      const int32_t column = request->CurrentColumn();
      request->ReleaseValue();
      gvSaveAsRefuseCell(Instance(), row + 1, column, GV_SAVEAS_CELL_UNMAPPABLE, L"text");
      throw GVSaveAsCellException{};
    }
    wchar_t text[100];
    switch (output->descriptors[output->current].kind) {
      case KC_SAVE_STRING: {
        const auto* string = static_cast<const wchar_t*>(value);
        if (!needsQuotes(string)) {
          WriteText(string);
          break;
        }
        GVTextBuffer quoted = {};
        bool built = KcTextBufAppendChar(&quoted, L'"') == KC_TEXTBUF_OK;
        for (const wchar_t* at = string; built && *at; ++at) {
          if (*at == L'"') built = KcTextBufAppendChar(&quoted, L'"') == KC_TEXTBUF_OK;
          if (built) built = KcTextBufAppendChar(&quoted, *at) == KC_TEXTBUF_OK;
        }
        if (built) built = KcTextBufAppendChar(&quoted, L'"') == KC_TEXTBUF_OK;
        try {
          // Without memory for the quoted copy nothing of the cell is written.
          if (!built) throw GVSaveAsWriteException{0};
          WriteText(quoted.text);
        } catch (...) {
          KcTextBufFree(&quoted);
          request->ReleaseValue();
          throw;
        }
        KcTextBufFree(&quoted);
        break;
      }
      case KC_SAVE_NUMBER:
        KcFormatNumber(text, 30, output->numberFormat, *static_cast<const double*>(value), 0);
        WriteText(text);
        break;
      case KC_SAVE_DECIMAL:
        KcFormatDec(text, 30, output->numberFormat, static_cast<const KcDecimal*>(value), 0);
        WriteText(text);
        break;
      case KC_SAVE_DATE:
        KcFormatDateTime(text, 99, output->dateFormat, static_cast<const KcDateTime*>(value), 0);
        WriteText(text);
        break;
      case KC_SAVE_DATETIME:
      case KC_SAVE_TIME: {
        const auto* moment = static_cast<const KcDateTime*>(value);
        const wchar_t* format =
            output->descriptors[output->current].kind == KC_SAVE_TIME ? output->timeFormat : output->dateTimeFormat;
        KcFormatDateTime(text, 99, format, moment, 0);
        AppendFraction(text, std::size(text), moment->microseconds);
        WriteText(text);
        break;
      }
      default:
        request->ReleaseValue();
        throw GVSaveAsColumnException{};
    }
  }
  output->current = (output->current + 1) % output->columns;
  if (output->current == 0) ++output->rows;
  WriteText(output->current > 0 ? L"\t" : L"\r\n");
  request->ReleaseValue();
}

int GVTextDataRenderer::Render() {
  GVSaveAsRequest* request = Request();
  gvSaveAsClearRefusal(Instance());
  if (!Instance() || !gvBeginSaveAs(request)) return -1;
  return RunSteps([&]() -> int32_t {
    const int columns = request->BuildColumnMap();
    OpenOutput(columns, KC_SAVE_KIND_TEXT);
    for (int position = 0; position < columns; ++position) WriteHeading(position);
    const int32_t rows = gvSaveAsRowCount(Instance());
    for (int32_t row = 0; row < rows; ++row)
      for (int position = 0; position < columns; ++position) WriteCell(row, position);
    // What stayed in the buffer may still be refused: that is a failed save too.
    return CloseOutput() ? rows : -1;
  });
}
