// The XHTML renderer's nested reports: each row's child rendered as a page document of its
// own (sharing the parent's style document and class table) and imported at the control's
// place on the parent's page; in XSLT mode the page walk moves it into the row's data.
#include <memory>
#include <new>

#include "core/gob_record.h"
#include "core/instance.h"
#include "expr/attr_eval.h"
#include "gobs/gob_nested.h"
#include "html/control_styles.h"
#include "html/text_style.h"
#include "styles/nested.h"
#include "xhtml/xhtml_gen_args.h"
#include "xhtml/xhtml_renderer.h"
#include "xhtml/xhtml_writer.h"

void GVXHTMLRenderer::PrepareNestedReport(GVGobRecord* control, GVTextStyle* style, int32_t row) {
  nestedDocuments_.erase(control);
  gvControlPosition(instance_, control, style);
  // Its border takes the thin-border corrections of PrepareControl.
  GVExprNode* border = reinterpret_cast<GVReportGobRecord*>(control)->border;
  style->borderStyle = static_cast<int16_t>(border ? gvEvalAttrLong(instance_, border) : 0);
  if (!args_ || !args_->writer || row < 0) return;
  GVNestedReport holder;
  GVInstance* child = holder.AttachRetrieved(instance_, control, row);
  if (!child) return;
  GVXHTMLRunOptions options;
  options.nested = 1;
  options.documentsOnly = args_->documentsOnly;
  options.parentFormName = args_->objectName;
  options.cssDocument = args_->writer->CssDocument();
  options.classTable = args_->writer->ClassTable();
  options.nestedRowOffset = row - (firstRow_ > 0 ? firstRow_ : 0);
  std::unique_ptr<GVXHTMLGenArgs> childArgs(new (std::nothrow) GVXHTMLGenArgs(child, options));
  if (!childArgs || !childArgs->writer) return;
  std::unique_ptr<GVXHTMLAbsPositionRenderer> renderer(new (std::nothrow) GVXHTMLAbsPositionRenderer(childArgs.get()));
  if (!renderer) return;
  childArgs.release();  // the renderer's now
  GVTextLayoutDriver({renderer.get(), child}).Run(nullptr, 0);
  if (IKcXmlDocument* document = renderer->Args()->writer->PageDocument()) {
    document->AddRef();
    nestedDocuments_[control].Reset(document);
  }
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
