// The facade's XHTML output: the page as text (with its style sheet as a companion file)
// and the page and style documents for a caller that writes them itself.
#include <wchar.h>

#include <memory>
#include <new>

#include "control/report_ops.h"
#include "core/instance.h"
#include "expr/syntax_writer.h"
#include "model/gridvale.h"
#include "files/gridvale_renderer.h"
#include "model/settings/settings_records.h"
#include "xhtml/xhtml_gen_args.h"
#include "xhtml/xhtml_renderer.h"
#include "xhtml/xhtml_writer.h"

namespace {

// The instance flag of a web generation, raised for one run.
class WebScope {
 public:
  explicit WebScope(GVInstance* instance) : instance_(instance) { instance_->viewFlags |= GV_VIEW_WEB_PAGES; }
  ~WebScope() { instance_->viewFlags &= ~GV_VIEW_WEB_PAGES; }
  WebScope(const WebScope&) = delete;
  WebScope& operator=(const WebScope&) = delete;

 private:
  GVInstance* instance_;
};

// Graph reports without graphs, composite, OLE and rich-text reports have no page.
bool Renderable(const GVInstance* instance, const GVXHTMLGenArgs* args) {
  const int style = instance->presentationStyle;
  return !((style == GV_PRESENTATION_GRAPH && !args->renderGraphs) || style == GV_PRESENTATION_COMPOSITE ||
           style == GV_PRESENTATION_OLE || style == GV_PRESENTATION_RICHTEXT);
}

// One run of the absolute-position layout over `instance`; `output` (may be null) takes
// the page text. The renderer is handed back for the caller to take its documents.
std::unique_ptr<GVXHTMLAbsPositionRenderer> Run(GVInstance* instance, const GVXHTMLRunOptions& options,
                                                GVTextBuffer* output) {
  std::unique_ptr<GVXHTMLGenArgs> args(new (std::nothrow) GVXHTMLGenArgs(instance, options));
  if (!args || !args->writer || !Renderable(instance, args.get())) return nullptr;
  if (instance->report) args->writer->scriptSink = instance->report->ScriptSink();
  std::unique_ptr<GVXHTMLAbsPositionRenderer> renderer(new (std::nothrow) GVXHTMLAbsPositionRenderer(args.get()));
  if (!renderer) return nullptr;
  args.release();  // the renderer's now
  WebScope web(instance);
  GVTextLayoutDriver({renderer.get(), instance}).Run(output, 0);
  return renderer;
}

}  // namespace

int32_t GVGridvaleRenderer::GenerateXHTML(void** document, void** secondDocument) {
  if (document) *document = nullptr;
  if (secondDocument) *secondDocument = nullptr;
  GVInstance* instance = report_ ? report_->Instance() : nullptr;
  if (!instance) return GV_OUTPUT_NOTHING;
  GVXHTMLRunOptions options;
  options.xslMode = 1;
  options.documentsOnly = 1;
  std::unique_ptr<GVXHTMLAbsPositionRenderer> renderer = Run(instance, options, nullptr);
  if (!renderer) return GV_OUTPUT_NOTHING;
  GVXHTML10* writer = renderer->Args()->writer;
  IKcXmlDocument* page = writer->PageDocument();
  IKcXmlDocument* css = writer->CssDocument();
  const int32_t result = page ? 0 : GV_OUTPUT_NOTHING;
  if (page && document) {
    page->AddRef();
    *document = page;
  }
  if (page && css && secondDocument) {
    css->AddRef();
    *secondDocument = css;
  }
  return result;
}

void GVGridvaleRenderer::GenerateXHTMLText(int mode, KCPOOL pool, KCSUBPOOL subPool, void*, void*, void*,
                                           wchar_t** text, uint32_t* length, uint32_t* capacity) {
  GVInstance* instance = report_ ? report_->Instance() : nullptr;
  if (!instance || !text || !length || !capacity || (mode != 0 && mode != 1)) return;
  GVXHTMLRunOptions options;
  options.xslMode = mode;
  GVTextBuffer page = {};
  // Client-side paging renders one more row, new and unchanged, at the end: the template
  // the client makes its new rows from. It is deleted again after the first pass.
  const GVHTMLGenRecord* gen = mode == 1 && !instance->window ? gvHtmlGenRecord(instance, 0) : nullptr;
  int32_t templateRow = 0;
  if (gen && gen->pagingMethod == GV_PAGING_XMLCLIENTSIDE && instance->presentationStyle != GV_PRESENTATION_CROSSTAB) {
    templateRow = gvReportInsertRow(report_, 0, 0);
    if (templateRow > 0) {
      gvSetItemStatus(report_, templateRow, 0, 0, 2);  // new
      gvSetItemStatus(report_, templateRow, 0, 0, 0);  // not modified
      options.templateRow = 1;
    }
  }
  std::unique_ptr<GVXHTMLAbsPositionRenderer> first = Run(instance, options, &page);
  const bool clientSide = first && mode == 1 && first->Args()->pagingMethod == GV_PAGING_XMLCLIENTSIDE;
  // The transform statements the page gathered go to the host's sink once.
  if (GVXHTML10* writer = first ? first->Args()->writer : nullptr; writer && writer->scriptSink) {
    if (!writer->sinkText.empty()) writer->scriptSink(nullptr, 0, writer->sinkText.c_str());
    writer->sinkText.clear();
  }
  first.reset();
  if (templateRow > 0) gvReportDeleteRow(report_, templateRow, 0);
  options.templateRow = 0;
  // Client-side paging: the first pass wrote every row's data; a second pass over the
  // page's rows writes the style sheet that shows them.
  if (clientSide) {
    GVXHTMLRunOptions second = options;
    second.secondPass = 1;
    GVTextBuffer scratch = {};
    Run(instance, second, &scratch);
    KcTextBufFree(&scratch);
  }
  KCPOOL target = pool ? pool : instance->pool;
  KCSUBPOOL targetSub = pool ? subPool : instance->subPool;
  // An empty output takes the page's own storage as a block of the pool; text already
  // there has the page appended.
  const uint32_t pageLength = static_cast<uint32_t>(page.length);
  uint32_t blockCapacity = 0;
  wchar_t* handed = page.text && page.length > 0 && !*text && *length == 0 && target
                        ? KcTextBufToPool(&page, target, targetSub, &blockCapacity)
                        : nullptr;
  if (handed) {
    *text = handed;
    *length = pageLength;
    *capacity = blockCapacity;
  } else if (page.text && page.length > 0) {
    gvBufAppendTextOf(target, targetSub, text, capacity, length, page.text, pageLength);
  }
  KcTextBufFree(&page);
}
