// The output facade's XSL-FO operations: the document as text, and the file of
// save-as type 18.
#include <exception>

#include "core/instance.h"
#include "files/xslfo/xslfo_renderer.h"
#include "html/text_renderer.h"
#include "kxcommon/kc_file.h"
#include "model/gridvale.h"
#include "files/gridvale_renderer.h"
#include "expr/syntax_writer.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace {

// The document of the instance into `out`: false when the report writes none (no
// named controls, a style that is no page) or memory ran out.
bool GenerateDocument(GVInstance* instance, GVTextBuffer* out) {
  const int style = instance->presentationStyle;
  if (instance->namedObjectCount == 0 || style == 3 || style == 5 || style == 6 || style == 7) return false;
  instance->viewFlags |= GV_VIEW_XSLFO;
  bool done = false;
  try {
    GVXSLFOAbsPositionRenderer renderer;
    GVTextLayoutDriver({&renderer, instance}).Run(out, 0);
    done = !renderer.Failed() && out->length > 0;
  } catch (const std::exception&) {
    done = false;
  }
  instance->viewFlags &= ~GV_VIEW_XSLFO;
  return done;
}

}  // namespace

void GVGridvaleRenderer::GenerateXSLFO(KCPOOL pool, KCSUBPOOL subPool, wchar_t** text, uint32_t* length,
                                       uint32_t* capacity) {
  GVInstance* instance = report_ ? report_->Instance() : nullptr;
  if (!instance || !text || !length || !capacity) return;
  GVTextBuffer document = {};
  if (GenerateDocument(instance, &document)) gvBufAppendText(pool, subPool, text, capacity, length, document.text);
  KcTextBufFree(&document);
}

int32_t GVGridvaleRenderer::SaveAsXSLFOFile(const wchar_t* fileName) {
  GVInstance* instance = report_ ? report_->Instance() : nullptr;
  if (!instance || !fileName || !*fileName) return GV_OUTPUT_FILE_ERROR;
  GVTextBuffer document = {};
  int32_t result = GV_OUTPUT_FILE_ERROR;
  if (GenerateDocument(instance, &document)) {
    if (KCFILE file = KcFileCreate(fileName)) {
      // UTF-16 with its byte-order mark, as the document's declaration says.
      const wchar_t mark = 0xFEFF;
      const uint32_t bytes = static_cast<uint32_t>(document.length) * sizeof(wchar_t);
      const bool written =
          KcFileWrite(file, &mark, sizeof mark) == KC_FILE_OK && KcFileWrite(file, document.text, bytes) == KC_FILE_OK;
      KcFileClose(file);
      if (written) {
        const GVTableData* data = instance->rowData;
        result = data && data->primary ? data->primary->rowCount : 0;
      } else {
        KcFileDelete(fileName);
      }
    }
  }
  KcTextBufFree(&document);
  return result;
}
