// The group export-template parser: one element per group around the rows of the
// group, nested as deep as the template marks bands.
#include <limits.h>

#include "core/instance.h"
#include "files/xml/export_lookups.h"
#include "files/xml/template_parsers_internal.h"
#include "files/xml/xml_renderers.h"
#include "files/xml/xml_service.h"
#include "rowdata/group_breaks.h"
#include "rowstore/table_data.h"

// Turns the template into two item trees and writes the document from them. What stands before the
// first band marker is written at once for the first row and recorded under header_; the marked
// element and its following siblings go to root_, with a detail item for each deeper marker.
// RenderBands then walks the rows, rendering root_ again and again and replaying header_ when a
// group outside the band levels breaks. Parsing must finish before rendering starts, because
// BreakLevel depends on the final markerCount_.
GVXMLGVGroupTemplateParser::GVXMLGVGroupTemplateParser(GVXMLExportOptions* options)
    : GVXMLGVTemplateParser(options), header_(new GVXMLGroupElementItem(options->templateName)) {}

GVXMLGVGroupTemplateParser::~GVXMLGVGroupTemplateParser() = default;

// Row 0 stands for the whole table here: if it has no group record, the breaks are computed before
// parsing, since BreakLevel reads them during rendering. Exceptions stop here and become E_FAIL.
HRESULT GVXMLGVGroupTemplateParser::Parse(GVXML* templateDocument) {
  try {
    // The rows of a report whose group runs were never found get them now.
    if (instance_ && gvGroupNodes(instance_) && RowCount() > 0 && !gvRowGroupRecord(instance_, 0))
      gvComputeGroupBreaks(instance_, 0);
    return ParseDocument(templateDocument, true);
  } catch (...) {
    return E_FAIL;
  }
}

// INT_MAX means that no group starts at the row, so it lies above any band level. With 3 groups
// and 2 counted markers, starting levels 0, 1 and 2 give 0, 1 and 2, and the 0 asks for a new
// header.
int32_t GVXMLGVGroupTemplateParser::BreakLevel(int32_t row) const {
  GVGroupRowRecord* record = gvRowGroupRecord(instance_, row);
  if (!record || !record->starting) return INT_MAX;
  int32_t groups = 0;
  for (GVGroupNode* node = gvGroupNodes(instance_); node; node = node->next) ++groups;
  // Band levels pair with group levels from the innermost out; a break of a group
  // outside every band level writes the header again.
  return record->starting->level - (groups - markerCount_) + 1;
}

HRESULT GVXMLGVGroupTemplateParser::ParseRootChildren(GVXML*, IKcXmlNode* templateRoot) {
  bool done = false;
  ParseHeaderGroup(templateRoot, header_.get(), outputRoot_.Get(), &done);
  return S_OK;
}

// Each node is written to the output and also kept as an item, so that RenderHeader can repeat it
// for a later row. `done` is shared by the whole recursion: once a marked element has been
// handled, the outer loops stop too.
void GVXMLGVGroupTemplateParser::ParseHeaderGroup(IKcXmlNode* templateNode, GVXMLGroupElementItem* header,
                                                  IKcXmlNode* outputParent, bool* done) {
  std::vector<GVXMLNodeRef> children;
  GVXMLForEachChild(templateNode, [&](IKcXmlNode* child) { children.push_back(GVXMLNodeRef::Borrow(child)); });
  for (size_t index = 0; index < children.size() && !*done; ++index) {
    IKcXmlNode* child = children[index].Get();
    switch (GVXMLNodeType(child)) {
      case KC_XML_ELEMENT: {
        const CKX_String name = Prefixed() ? ItemName(GVXMLNodeName(child)) : GVXMLMake(GVXMLNodeName(child));
        GVXMLNodeRef element;
        // An element that cannot be created is skipped together with its children.
        if (FAILED(output_->CreateElement(name.GetObject(), element.Out())) || !element) continue;
        GVXMLAppend(outputParent, element.Get());
        auto item = std::make_unique<GVXMLGroupElementItem>(name);
        GVXMLGroupElementItem* group = item.get();
        header->children.push_back(std::move(item));
        GVXMLNodeRef marker;
        for (TemplateAttribute& attribute : AttributesOf(child)) {
          if (attribute.marker) {
            marker = attribute.node;
            continue;
          }
          group->attributes.push_back(ApplyAttribute(attribute, element.Get()));
        }
        if (!marker) {
          ParseHeaderGroup(child, group, element.Get(), done);
          continue;
        }
        // The marker goes before ParseBand reads this same element again, so the outermost marked
        // element becomes plain content of root_ and does not add to markerCount_. This changes
        // the template document.
        template_->RemoveAttributeNode(child, marker.Get());
        ParseBand(templateNode, root_.get(), static_cast<int>(index));
        // The element was created and recorded before its marker was seen. Both copies are taken
        // back, because the bands will write it for their rows.
        outputParent->RemoveChild(element.Get(), nullptr);
        header->children.pop_back();
        // Remembers which header element holds the bands, so that a repeated header can tell
        // RenderBands where to continue.
        header->bandContainer = 1;
        RenderBands(outputParent);
        *done = true;
        return;
      }
      case KC_XML_TEXT: {
        bool nillable = false;
        header->children.push_back(EmitHeaderText(child, outputParent, &nillable));
        if (nillable) header->nillable = 1;
        break;
      }
      case KC_XML_CDATA: {
        GVXMLStringRef text;
        template_->GetCDATAText(child, text.Out());
        auto item = std::make_unique<GVXMLGVExprCDATASectionItem>(instance_, CKX_String::Attach(text.Get()));
        GVXMLNodeRef node;
        item->Emit(output_, outputParent, nullptr, node.Out());
        if (node) GVXMLAppend(outputParent, node.Get());
        header->children.push_back(std::move(item));
        break;
      }
      case KC_XML_PROCESSING_INSTRUCTION:
      case KC_XML_COMMENT: {
        std::unique_ptr<GVXMLItem> kept;
        CopyNode(child, outputParent, &kept);
        if (kept) header->children.push_back(std::move(kept));
        break;
      }
      default:
        break;
    }
  }
}

// Parses the children from index `first` on into `parent`. A marked child takes itself and its
// following siblings into a nested detail item.
void GVXMLGVGroupTemplateParser::ParseBand(IKcXmlNode* templateNode, GVXMLElementItem* parent, int first) {
  std::vector<GVXMLNodeRef> children;
  GVXMLForEachChild(templateNode, [&](IKcXmlNode* child) { children.push_back(GVXMLNodeRef::Borrow(child)); });
  for (size_t index = static_cast<size_t>(first); index < children.size(); ++index) {
    IKcXmlNode* child = children[index].Get();
    if (GVXMLNodeType(child) != KC_XML_ELEMENT) {
      // Everything but elements reads as in the plain row part.
      ParseContentNode(child, parent);
      continue;
    }
    const CKX_String name = ItemName(GVXMLNodeName(child));
    auto item = std::make_unique<GVXMLElementItem>(name);
    GVXMLNodeRef marker;
    for (TemplateAttribute& attribute : AttributesOf(child)) {
      if (attribute.marker) {
        ++markerCount_;
        marker = attribute.node;
        continue;
      }
      item->attributes.push_back(AttributeItem(attribute.name, attribute.value));
    }
    if (marker) {
      template_->RemoveAttributeNode(child, marker.Get());
      // The level is saved before the recursion, as deeper markers raise markerCount_ further: the
      // first counted marker gets 1, one nested in it 2.
      const int32_t level = markerCount_;
      auto content = std::make_unique<GVXMLElementItem>(name);
      // The recursion starts at the same index. With its marker removed, the child now reads as an
      // ordinary element, which is what ends the recursion.
      ParseBand(templateNode, content.get(), static_cast<int>(index));
      parent->children.push_back(std::make_unique<GVXMLGroupDetailItem>(this, std::move(content), level));
      // The recursion has consumed the remaining siblings, so continuing the loop would add them
      // twice.
      return;
    }
    GVXMLElementItem* element = item.get();
    parent->children.push_back(std::move(item));
    ParseBand(child, element, 0);
  }
}

// Replays one recorded header item for the 0-based `row`; Emit and FinishElement get the 1-based
// number. An item that emits no node is dropped with its children.
void GVXMLGVGroupTemplateParser::RenderHeader(GVXMLItem* item, IKcXmlNode* parent, int32_t row, GVXMLNodeRef* out) {
  int32_t at = row + 1;
  GVXMLNodeRef node;
  item->Emit(output_, parent, &at, node.Out());
  if (!node) return;
  GVXMLAppend(parent, node.Get());
  if (item->Kind() == GV_XMLITEM_ELEMENT) {
    auto* group = static_cast<GVXMLGroupElementItem*>(item);
    bool empty = false;
    for (auto& child : group->children) {
      GVXMLNodeRef childNode;
      RenderHeader(child.get(), node.Get(), row, &childNode);
      if (child->Kind() == GV_XMLITEM_CONTROL) empty = !childNode || GVXMLNodeValue(childNode.Get()).empty();
    }
    if (group->bandContainer) bandTarget_ = node;
    FinishElement(group, node.Get(), empty, row + 1);
  }
  if (out) *out = std::move(node);
}

void GVXMLGVGroupTemplateParser::RenderBands(IKcXmlNode* parent) {
  const int32_t rows = RowCount();
  IKcXmlNode* target = parent;
  for (int32_t cur = 0; cur < rows;) {
    // Row 0 is left out because ParseHeaderGroup has already written its header.
    if (cur > 0 && BreakLevel(cur) <= 0) {
      // Cleared first, so that rows cannot land in the container of the previous header.
      bandTarget_.Reset();
      for (auto& item : header_->children) RenderHeader(item.get(), outputRoot_.Get(), cur, nullptr);
      // When the marked element stands directly under the template root, the container is header_
      // itself, which is not replayed as an item. bandTarget_ then stays empty and the bands go to
      // the output root or `parent`.
      target = bandTarget_ ? bandTarget_.Get() : header_->children.empty() ? parent : outputRoot_.Get();
    }
    int32_t row = cur + 1;
    for (auto& item : root_->children) RenderItem(output_, item.get(), target, &row, nullptr);
    // Items may advance `row` past the rows they used. Starting at cur 0, `row` is 1; if they
    // raise it to 4, the next pass begins at index 4. The fallback to cur + 1 keeps the loop
    // moving.
    cur = row > cur ? row : cur + 1;
  }
}
