// The XHTML renderer's nested reports: each row's child rendered as a page document of its
// own (sharing the parent's style document and class table) and imported at the control's
// place on the parent's page; in XSLT mode the page walk moves it into the row's data.
#include <windows.h>

#include <memory>
#include <new>
#include <set>
#include <string>

#include "core/gob_record.h"
#include "core/instance.h"
#include "core/units.h"
#include "expr/attr_eval.h"
#include "gobs/gob_nested.h"
#include "html/control_styles.h"
#include "html/text_style.h"
#include "model/gridvale.h"
#include "model/report_locale.h"
#include "model/settings/settings.h"
#include "styles/nested.h"
#include "xhtml/xhtml_gen_args.h"
#include "xhtml/xhtml_renderer.h"
#include "xhtml/xhtml_writer.h"

int32_t GVXHTMLRenderer::NestedHeight(int32_t childHeight, const GVInstance* child) const {
  if (!instance_ || !child || childHeight < 0) return -1;
  const bool pixels = instance_->units == GV_UNITS_PIXELS, childPixels = child->units == GV_UNITS_PIXELS;
  // A child in pixels on a page in thousandths of an inch takes 11 thousandths a pixel; a
  // child in thousandths on a pixel page is counted at the screen's 96 pixels an inch.
  if (childPixels && !pixels) return childHeight * 11;
  if (!childPixels && pixels) return MulDiv(childHeight, 96, 1000);
  return childHeight;
}

int32_t GVXHTMLRenderer::PrepareNestedReport(GVGobRecord* control, GVTextStyle* style, int32_t row) {
  nestedDocuments_.erase(control);
  gvControlPosition(instance_, control, style);
  // Its border takes the thin-border corrections of PrepareControl.
  GVExprNode* border = reinterpret_cast<GVReportGobRecord*>(control)->border;
  style->borderStyle = static_cast<int16_t>(border ? gvEvalAttrLong(instance_, border) : 0);
  if (!args_ || !args_->writer || row < 0) return -1;
  GVNestedReport holder;
  GVInstance* child = holder.AttachRetrieved(instance_, control, row);
  if (!child) return -1;
  // The child formats as its parent does and hands its scripts to the same host.
  if (!child->localeName && instance_->localeName) gvSetReportLocale(child, instance_->localeName);
  if (child->report && report_) child->report->SetScriptSink(report_->ScriptSink());
  // It pages with the parent's switches, from its own first row.
  gvHtmlCopyPagingState(instance_, child);
  GVXHTMLRunOptions options;
  options.nested = 1;
  options.documentsOnly = args_->documentsOnly;
  options.parentFormName = args_->objectName;
  options.cssDocument = args_->writer->CssDocument();
  options.classTable = args_->writer->ClassTable();
  // The child's scripts are published with the parent's.
  if (!args_->scriptPublishPath.empty()) options.scriptPublishPath = args_->scriptPublishPath.c_str();
  if (!args_->scriptResourceBase.empty()) options.scriptResourceBase = args_->scriptResourceBase.c_str();
  options.nestedRowOffset = row - (firstRow_ > 0 ? firstRow_ : 0);
  std::unique_ptr<GVXHTMLGenArgs> childArgs(new (std::nothrow) GVXHTMLGenArgs(child, options));
  if (!childArgs || !childArgs->writer) return -1;
  std::unique_ptr<GVXHTMLAbsPositionRenderer> renderer(new (std::nothrow) GVXHTMLAbsPositionRenderer(childArgs.get()));
  if (!renderer) return -1;
  childArgs.release();  // the renderer's now
  // The page's script sections stand before the child's: the page's own and those of the
  // children before it.
  std::set<std::wstring> sections = writtenSections_;
  sections.insert(nestedSections_.begin(), nestedSections_.end());
  renderer->TakeWrittenSections(sections);
  GVTextLayoutDriver({renderer.get(), child}).Run(nullptr, 0);
  nestedSections_.insert(renderer->WrittenSections().begin(), renderer->WrittenSections().end());
  IKcXmlDocument* document = renderer->Args()->writer->PageDocument();
  if (!document) return -1;
  document->AddRef();
  nestedDocuments_[control].Reset(document);
  return NestedHeight(renderer->Total(), child);
}

void GVXHTMLRenderer::MeasureNestedReportHeight(GVGobRecord* control, GVTextStyle* style, GVTextBuffer* text,
                                                int32_t row, int32_t bandBackground) {
  if (!control || !style || !instance_) return;
  PrepareControl(control, style, text, row, bandBackground);
  const GVBandRecord* detail = instance_->detailBand;
  if (!(control->flags & GV_GOB_FLAG_HEIGHT_AUTOSIZE) || control->band != detail || !detail || !detail->autoSize)
    return;
  // The designed height, in page units as the prepared one.
  GVTextStyle designed;
  designed.Reset();
  {
    GVEvalRowScope scope(instance_, row >= 0 ? row : 0);
    gvControlPosition(instance_, control, &designed);
  }
  const int32_t d = designed.height != -1 ? PixelsToOutputUnits(designed.height) : 0;
  if (style->height > d) style->slideHeight = style->height - d;
}

void GVXHTMLRenderer::WriteNestedReport(GVGobRecord* control, GVTextStyle* style) {
  const auto found = nestedDocuments_.find(control);
  if (found == nestedDocuments_.end() || !found->second) return;
  const bool treeDetail = instance_ && control->band == instance_->detailBand &&
                          (instance_->presentationStyle == GV_PRESENTATION_TREE ||
                           instance_->presentationStyle == GV_PRESENTATION_GRID_TREE);
  // In XSLT mode the page walk moves the marked page into the row's data.
  if (args_->xslMode) {
    GVXmlRef<IKcXmlNode> root;
    GVXmlRef<IKcXmlElement> element;
    if (found->second->GetDocumentElement(root.out()) == S_OK && root)
      root->QueryInterface(IID_IKcXmlElement, reinterpret_cast<void**>(element.out()));
    GVXmlText name(L"__kxnested"), value(L"1");
    if (!element || element->SetAttribute(name.get(), value.get()) < 0) {
      nestedDocuments_.erase(found);
      return;
    }
  }
  args_->writer->ImportPositionedElement(found->second.get(), style, treeDetail ? 1 : 0);
  nestedDocuments_.erase(found);
}
