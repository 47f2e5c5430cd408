// The settings records of the binary object image.
#include "model/settings/settings_image.h"

#include <initializer_list>
#include <vector>

#include "core/instance.h"
#include "expr/expr_image.h"
#include "model/settings/settings.h"
#include "model/settings/settings_records.h"
#include "model/object_image.h"
#include "model/settings/viewport3d.h"

namespace {

using W = GVImageWriter;
using R = GVImageReader;
using B = GVImageBlock;
using V = GVImageView;
// Turns settings records and template lists into blocks of the binary object image and back. A
// writer claims a block for its object, returns the reference at once if the block exists already,
// and otherwise puts values at fixed offsets. The matching reader accepts only a fresh reference,
// reads the same offsets through a view and reports the finished object with Done. Export lists
// form a chain from XML to PDF to XHTML, with the next record's reference at offset 0. Lengths and
// offsets must change on both sides together. gvInstallSettingsImageHooks registers the pairs with
// the object image code.
constexpr GVImageKind kKind = GVImageKind::Settings;

// --- writing ------------------------------------------------------------------------

uint32_t writeText(W* writer, IKcString* text) {
  // A missing text object and a failed GetText both give reference 0.
  const wchar_t* value = nullptr;
  if (!text || FAILED(text->GetText(&value))) return 0;
  return writer->AddString(value);
}

// Writes a record made of attribute values only, in order, then 4 bytes 0.
uint32_t writeAttrRecord(W* writer, const void* record, std::initializer_list<const GVExprNode*> values) {
  if (!writer || !record) return 0;
  // Four bytes for each value and four more at the end: one value makes 8 bytes, two make 12 and
  // three make 16. These are the lengths the readers ask for, so adding a value means changing the
  // reader's length too.
  const B block = writer->AddBlock(record, kKind, static_cast<uint32_t>(values.size() * 4 + 4));
  // The record was given a block earlier, so it is not filled again, and objects that refer to it
  // share one reference.
  if (block.existing) return block.ref;
  uint32_t offset = 0;
  for (const GVExprNode* value : values) {
    // The position in the list alone decides the offset. readAttrRecord must be given the members
    // in this same order.
    writer->Put32(block, offset, gvObjectImageWriteExpr(writer, value));
    offset += 4;
  }
  return block.ref;
}

// The first list of the chain `list` is in.
CGV_DataTemplateList* chainHead(CGV_DataTemplateList* list) {
  // The guard ends the walk after 64 steps, so a chain that loops back cannot hang the writer. It
  // also means that a list further from the head than that would not reach it.
  for (int guard = 0; list && list->Previous() && guard < 64; ++guard) list = list->Previous();
  return list;
}

// A block for a list, or for a list the chain lacks (its defaults) a block of its own.
B listBlock(W* writer, const CGV_DataTemplateList* list, uint32_t length) {
  // The block is keyed by the address of the base class. Readers register the lists under the same
  // base pointer with Done, so one list is known by one address on both sides.
  return list ? writer->AddBlock(list, kKind, length) : writer->NewBlock(length);
}

// Templates of a list, each once (a chain that comes back to itself ends).
template <class Template>
std::vector<Template*> templatesOf(Template* first) {
  std::vector<Template*> templates;
  for (Template* at = first; at;) {
    // The search over all earlier templates is quadratic, but it finds a loop to any earlier
    // template, not just to the first.
    for (Template* seen : templates)
      if (seen == at) return templates;
    templates.push_back(at);
    Template* next = nullptr;
    at->GetNext(&next);
    at = next;
  }
  return templates;
}

// Reserves every template's block, then fills them: the next and previous links
// and the texts from offset 8.
template <class Template, class Fill>
uint32_t writeTemplates(W* writer, Template* first, uint32_t length, Fill fill) {
  // All blocks are claimed before any is filled, because a template's next link needs the
  // reference of a block that comes later. With three templates the second gets the third's
  // reference at 0 and the first's at 4; the outer ends get 0.
  const std::vector<Template*> templates = templatesOf(first);
  std::vector<B> blocks;
  for (Template* at : templates) blocks.push_back(writer->AddBlock(at, kKind, length));
  for (size_t i = 0; i < blocks.size(); ++i) {
    // A block that existed before keeps its contents, links included.
    if (blocks[i].existing) continue;
    writer->Put32(blocks[i], 0, i + 1 < blocks.size() ? blocks[i + 1].ref : 0);
    writer->Put32(blocks[i], 4, i > 0 ? blocks[i - 1].ref : 0);
    fill(blocks[i], templates[i]);
  }
  // No templates give reference 0, which readTemplates takes as an empty chain.
  return blocks.empty() ? 0 : blocks[0].ref;
}

// Two links and eight texts of four bytes make the 40 bytes.
uint32_t writeXmlTemplates(W* writer, IGV_ExportDataXMLTemplate* first) {
  return writeTemplates(writer, first, 40, [writer](const B& block, IGV_ExportDataXMLTemplate* at) {
    // The array order is the layout: name at 8, comment at 12, and so on to the options at 36.
    // gvObjectImageReadXmlExport reads the texts back by these offsets.
    IKcString* texts[] = {at->GetName(),           at->GetComment(),  at->GetXml(),
                          at->GetEncoding(),       at->GetPublicId(), at->GetSystemId(),
                          at->GetInternalSubset(), at->GetOptions()};
    uint32_t offset = 8;
    for (IKcString* text : texts) {
      writer->Put32(block, offset, writeText(writer, text));
      offset += 4;
    }
  });
}

// Two links and three texts fill the 20 bytes.
uint32_t writeXhtmlTemplates(W* writer, IGV_ExportDataXHTMLTemplate* first) {
  return writeTemplates(writer, first, 20, [writer](const B& block, IGV_ExportDataXHTMLTemplate* at) {
    writer->Put32(block, 8, writeText(writer, at->GetName()));
    writer->Put32(block, 12, writeText(writer, at->GetComment()));
    writer->Put32(block, 16, writeText(writer, at->GetXhtml()));
  });
}

// Writes the last record of the export chain. The PDF record passes its own reference as previous,
// which goes to offset 4. A missing list still gets a block, holding no more than that link.
uint32_t writeXhtmlList(W* writer, CGV_ExportDataXHTMLTemplateList* list, uint32_t previous) {
  const B block = listBlock(writer, list, 16);
  if (block.existing) return block.ref;
  writer->Put32(block, 4, previous);
  if (list) {
    writer->Put32(block, 8, gvObjectImageWriteExpr(writer, list->UseTemplateAttribute()));
    writer->Put32(block, 12, writeXhtmlTemplates(writer, list->First()));
  }
  return block.ref;
}

// Writes the PDF record and then the XHTML record it leads to. The list and the head can each be
// null; the XHTML list is looked up from the head, not from the PDF list.
uint32_t writePdf(W* writer, CGV_ExportDataPDF* list, CGV_DataTemplateList* head, uint32_t previous) {
  const B block = listBlock(writer, list, 44);
  if (block.existing) return block.ref;
  writer->Put32(block, 4, previous);
  if (list) {
    // The method takes 16 bits and the next value starts at 12, so the two bytes at 10 are not
    // used. The four settings from 20 to 26 are packed without gaps.
    writer->Put16(block, 8, static_cast<uint16_t>(list->GetMethod()));
    writer->Put32(block, 12, gvObjectImageWriteExpr(writer, list->CustomPostScriptAttribute()));
    writer->Put32(block, 16, gvObjectImageWriteExpr(writer, list->XslfopPrintAttribute()));
    writer->Put16(block, 20, static_cast<uint16_t>(list->GetCustomSize()));
    writer->Put16(block, 22, static_cast<uint16_t>(list->GetCustomOrientation()));
    writer->Put16(block, 24, static_cast<uint16_t>(list->GetPdfStandard()));
    writer->Put16(block, 26, static_cast<uint16_t>(list->GetImageFormat()));
    writer->Put32(block, 28, static_cast<uint32_t>(list->GetUsePrintSpec()));
  }
  auto* xhtml = head ? static_cast<CGV_ExportDataXHTMLTemplateList*>(head->Find(GV_LIST_XHTML)) : nullptr;
  // Done last because the XHTML record needs this block's reference for its previous link, while
  // offset 0 here needs the reference that comes back.
  writer->Put32(block, 0, writeXhtmlList(writer, xhtml, block.ref));
  return block.ref;
}

// --- reading ------------------------------------------------------------------------

// A fresh settings record of at least `length` bytes to build, or none (reference
// 0, a refused image: false).
bool lookupFresh(R* reader, uint32_t reference, uint32_t length) {
  // Any result other than Fresh counts as none, and a reference of 0 is not looked up at all.
  // Callers that have defaults for 0 must therefore test for it first.
  return reader && reference && reader->Lookup(reference, kKind, length, false, nullptr) == R::Look::Fresh;
}

// Reads a record of attribute values (offsets 0, 4, ...) into the fields.
template <class Record>
Record* readAttrRecord(R* reader, uint32_t reference, uint32_t length,
                       std::initializer_list<GVExprNode * Record::*> fields) {
  if (!reader) return nullptr;
  // Reference 0 stands for a record with no stored values, so the memory is returned as allocated
  // and nothing is read.
  if (!reference) return static_cast<Record*>(reader->Alloc(sizeof(Record)));
  if (!lookupFresh(reader, reference, length)) return nullptr;
  GVImageBuild build(*reader, reference);
  const V view = build.View();
  auto* record = static_cast<Record*>(reader->Alloc(sizeof(Record)));
  if (!record) return nullptr;
  uint32_t offset = 0;
  // Pointers to members let one loop fill records of different types: the first field named takes
  // offset 0, the second 4, the third 8.
  for (GVExprNode* Record::*field : fields) {
    record->*field = gvObjectImageReadExpr(reader, view.Ref(offset));
    offset += 4;
  }
  // Tested once after the loop instead of after each expression. Done is not reached on failure,
  // so an incomplete record is never reported as finished.
  if (reader->Failed()) return nullptr;
  build.Done(record);
  return record;
}

// Returns a holder by value. In the callers that temporary lives to the end of the setter call, so
// the object handed to the setter is still valid there.
CKX_String readText(R* reader, const V& view, uint32_t offset) {
  wchar_t* text = reader->ReadText(view.Ref(offset));
  CKX_String holder(text);
  // The holder made its own copy; the pool copy is not kept.
  if (text) KcPoolFree(reader->instance->pool, text);
  return holder;
}

// Reads a chain of templates from `first` on, each in its own build; the first of
// the chain, or null (with the image refused on a damaged one).
template <class Template, class Fill>
Template* readTemplates(R* reader, uint32_t first, uint32_t length, Fill fill) {
  Template* head = nullptr;
  Template* last = nullptr;
  // The stored next link at offset 0 drives the loop; the previous link at 4 is not read, since
  // InsertAfter joins the templates as they are made.
  for (uint32_t at = first; at && !reader->Failed();) {
    // Ends the chain at a reference that is not fresh. What was read so far is returned, and the
    // caller must ask the reader whether it failed.
    if (!lookupFresh(reader, at, length)) break;
    GVImageBuild build(*reader, at);
    const V view = build.View();
    Template* made = Template::Create();
    if (!made) {
      reader->Fail(L"Out of memory.");
      break;
    }
    fill(made, view);
    // Inserting after the last template keeps the stored order. The first one has nothing to
    // follow and becomes the head.
    if (last) last->InsertAfter(made);
    else head = made;
    last = made;
    build.Done(made);
    at = view.Ref(0);
  }
  return head;
}

// The XHTML list of a PDF record's next reference (defaults for 0), or null.
CGV_ExportDataXHTMLTemplateList* readXhtmlList(R* reader, uint32_t reference) {
  if (reference && !lookupFresh(reader, reference, 16)) return nullptr;
  CGV_ExportDataXHTMLTemplateList* list = CGV_ExportDataXHTMLTemplateList::Create();
  if (!list) {
    reader->Fail(L"Out of memory.");
    return nullptr;
  }
  // A list just created already has the defaults, so without a reference there is nothing to build
  // or report.
  if (!reference) return list;
  GVImageBuild build(*reader, reference);
  const V view = build.View();
  list->SetUseTemplateAttribute(gvObjectImageReadExpr(reader, view.Ref(8)));
  // The templates go into the list even if reading stopped early. The check below then needs to
  // release only the list.
  list->SetFirst(readTemplates<CGV_ExportDataXHTMLTemplate>(reader, view.Ref(12), 20,
                                                            [reader](CGV_ExportDataXHTMLTemplate* made, const V& item) {
                                                              made->SetName(readText(reader, item, 8).GetObject());
                                                              made->SetComment(readText(reader, item, 12).GetObject());
                                                              made->SetXhtml(readText(reader, item, 16).GetObject());
                                                            }));
  // The list comes from Create and not from the reader's Alloc, so it has to be released by hand
  // on failure.
  if (reader->Failed()) {
    list->Release();
    return nullptr;
  }
  build.Done(static_cast<CGV_DataTemplateList*>(list));
  return list;
}

// Puts a stored number outside 0..high back to 0: with high 6, 7 becomes 0 and 6 stays.
int32_t inRange(int32_t value, int32_t high) { return value >= 0 && value <= high ? value : 0; }

}  // namespace

// --- the web generation records ---------------------------------------------------------

uint32_t gvObjectImageWriteHtmlTable(GVImageWriter* writer, const GVHTMLTableRecord* record) {
  if (!writer || !record) return 0;
  // Six expressions and one text, four bytes each, fill the 28 bytes.
  const B block = writer->AddBlock(record, kKind, 28);
  if (block.existing) return block.ref;
  writer->Put32(block, 0, gvObjectImageWriteExpr(writer, record->generateCSS));
  writer->Put32(block, 4, gvObjectImageWriteExpr(writer, record->noWrap));
  writer->Put32(block, 8, gvObjectImageWriteExpr(writer, record->border));
  writer->Put32(block, 12, gvObjectImageWriteExpr(writer, record->cellSpacing));
  writer->Put32(block, 16, gvObjectImageWriteExpr(writer, record->cellPadding));
  // The style sheet is the one plain string of the record, so it goes through AddString and comes
  // back through ReadText, not as an expression.
  writer->Put32(block, 20, writer->AddString(record->styleSheet));
  writer->Put32(block, 24, gvObjectImageWriteExpr(writer, record->width));
  return block.ref;
}

// Lays the record out in fixed parts: eight expressions at 0 to 28, the self link at 32, twelve
// expressions at 36 to 80, the paging method in 16 bits at 84 and one more expression at 88. The
// state block is not written.
uint32_t gvObjectImageWriteHtmlGen(GVImageWriter* writer, const GVHTMLGenRecord* record) {
  if (!writer || !record) return 0;
  const B block = writer->AddBlock(record, kKind, 100);
  if (block.existing) return block.ref;
  // The order here must equal that of the leading array in gvObjectImageReadHtmlGen. A swap on one
  // side would load one setting as another without any error.
  const GVExprNode* leading[] = {record->generateJavaScript,   record->clientEvents,     record->clientValidation,
                                 record->clientComputedFields, record->clientFormatting, record->clientScriptable,
                                 record->firstOnPage,          record->pageSize};
  uint32_t offset = 0;
  for (const GVExprNode* value : leading) {
    writer->Put32(block, offset, gvObjectImageWriteExpr(writer, value));
    offset += 4;
  }
  writer->Put32(block, 32, gvObjectImageWriteNamedExpressions(writer, record->selfLink));
  const GVExprNode* trailing[] = {record->encodeSelfLinkArgs, record->objectName,     record->browser,
                                  record->htmlVersion,        record->resourceBase,   record->commonJSFile,
                                  record->dateJSFile,         record->numberJSFile,   record->stringJSFile,
                                  record->userJSFile,         record->netscapeLayers, record->tabIndexBase};
  // Starts behind the self link reference, which fills 32 to 35.
  offset = 36;
  for (const GVExprNode* value : trailing) {
    writer->Put32(block, offset, gvObjectImageWriteExpr(writer, value));
    offset += 4;
  }
  writer->Put16(block, 84, record->pagingMethod);
  writer->Put32(block, 88, gvObjectImageWriteExpr(writer, record->generateDDGVFrames));
  return block.ref;
}

uint32_t gvObjectImageWriteXhtmlGen(GVImageWriter* writer, const GVXHTMLGenRecord* record) {
  return record ? writeAttrRecord(writer, record, {record->browser}) : 0;
}

// The resource base comes first, ahead of the publish path, unlike in the attribute table for this
// record. The reader names its members in the same order.
uint32_t gvObjectImageWriteCssGen(GVImageWriter* writer, const GVCSSGenRecord* record) {
  return record ? writeAttrRecord(writer, record, {record->resourceBase, record->publishPath, record->sessionSpecific})
                : 0;
}

uint32_t gvObjectImageWriteXmlGen(GVImageWriter* writer, const GVXMLGenRecord* record) {
  return record ? writeAttrRecord(writer, record, {record->resourceBase, record->publishPath, record->inlineData}) : 0;
}

// Two values and the closing zero make the 12 bytes that gvObjectImageReadXsltGen asks for.
uint32_t gvObjectImageWriteXsltGen(GVImageWriter* writer, const GVXSLTGenRecord* record) {
  return record ? writeAttrRecord(writer, record, {record->resourceBase, record->publishPath}) : 0;
}

// Passing the record on without a cast works only while both names stand for one type; if they
// part, this pair needs a layout of its own.
uint32_t gvObjectImageWriteJsGen(GVImageWriter* writer, const GVJSGenRecord* record) {
  return gvObjectImageWriteXsltGen(writer, record);
}

// Reference 0 gives an empty record, a reference that is not fresh gives null, and a failure while
// reading gives null without Done.
GVHTMLTableRecord* gvObjectImageReadHtmlTable(GVImageReader* reader, uint32_t reference) {
  if (!reader) return nullptr;
  if (!reference) return static_cast<GVHTMLTableRecord*>(reader->Alloc(sizeof(GVHTMLTableRecord)));
  if (!lookupFresh(reader, reference, 28)) return nullptr;
  GVImageBuild build(*reader, reference);
  const V view = build.View();
  auto* record = static_cast<GVHTMLTableRecord*>(reader->Alloc(sizeof(GVHTMLTableRecord)));
  if (!record) return nullptr;
  record->generateCSS = gvObjectImageReadExpr(reader, view.Ref(0));
  record->noWrap = gvObjectImageReadExpr(reader, view.Ref(4));
  record->border = gvObjectImageReadExpr(reader, view.Ref(8));
  record->cellSpacing = gvObjectImageReadExpr(reader, view.Ref(12));
  record->cellPadding = gvObjectImageReadExpr(reader, view.Ref(16));
  record->styleSheet = reader->ReadText(view.Ref(20));
  record->width = gvObjectImageReadExpr(reader, view.Ref(24));
  if (reader->Failed()) return nullptr;
  build.Done(record);
  return record;
}

// Even a record without a stored block gets a state block, so a record returned from here has a
// non-null state. That is why the allocation comes before the test for reference 0.
GVHTMLGenRecord* gvObjectImageReadHtmlGen(GVImageReader* reader, uint32_t reference) {
  if (!reader) return nullptr;
  if (reference && !lookupFresh(reader, reference, 100)) return nullptr;
  auto* record = static_cast<GVHTMLGenRecord*>(reader->Alloc(sizeof(GVHTMLGenRecord)));
  // The state block is run-time state: every load starts a new one.
  if (record) record->state = gvNewHtmlGenState(reader->instance);
  if (!record || !record->state) {
    reader->Fail(L"Out of memory.");
    return nullptr;
  }
  if (!reference) return record;
  GVImageBuild build(*reader, reference);
  const V view = build.View();
  // Addresses of the fields, where the writer has the values, in the writer's order.
  GVExprNode** leading[] = {&record->generateJavaScript,   &record->clientEvents,     &record->clientValidation,
                            &record->clientComputedFields, &record->clientFormatting, &record->clientScriptable,
                            &record->firstOnPage,          &record->pageSize};
  uint32_t offset = 0;
  for (GVExprNode** field : leading) {
    *field = gvObjectImageReadExpr(reader, view.Ref(offset));
    offset += 4;
  }
  record->selfLink = gvObjectImageReadNamedExpressions(reader, view.Ref(32));
  GVExprNode** trailing[] = {&record->encodeSelfLinkArgs, &record->objectName,     &record->browser,
                             &record->htmlVersion,        &record->resourceBase,   &record->commonJSFile,
                             &record->dateJSFile,         &record->numberJSFile,   &record->stringJSFile,
                             &record->userJSFile,         &record->netscapeLayers, &record->tabIndexBase};
  offset = 36;
  for (GVExprNode** field : trailing) {
    *field = gvObjectImageReadExpr(reader, view.Ref(offset));
    offset += 4;
  }
  record->pagingMethod = view.U16(84);
  record->generateDDGVFrames = gvObjectImageReadExpr(reader, view.Ref(88));
  // One test covers the expressions, the self link and the paging method read above.
  if (reader->Failed()) return nullptr;
  build.Done(record);
  return record;
}

GVXHTMLGenRecord* gvObjectImageReadXhtmlGen(GVImageReader* reader, uint32_t reference) {
  return readAttrRecord<GVXHTMLGenRecord>(reader, reference, 8, {&GVXHTMLGenRecord::browser});
}

GVCSSGenRecord* gvObjectImageReadCssGen(GVImageReader* reader, uint32_t reference) {
  return readAttrRecord<GVCSSGenRecord>(
      reader, reference, 16,
      {&GVCSSGenRecord::resourceBase, &GVCSSGenRecord::publishPath, &GVCSSGenRecord::sessionSpecific});
}

// The length of 16 is three values and the closing four bytes, which are not read.
GVXMLGenRecord* gvObjectImageReadXmlGen(GVImageReader* reader, uint32_t reference) {
  return readAttrRecord<GVXMLGenRecord>(
      reader, reference, 16,
      {&GVXMLGenRecord::resourceBase, &GVXMLGenRecord::publishPath, &GVXMLGenRecord::inlineData});
}

GVXSLTGenRecord* gvObjectImageReadXsltGen(GVImageReader* reader, uint32_t reference) {
  return readAttrRecord<GVXSLTGenRecord>(reader, reference, 12,
                                         {&GVXSLTGenRecord::resourceBase, &GVXSLTGenRecord::publishPath});
}

GVJSGenRecord* gvObjectImageReadJsGen(GVImageReader* reader, uint32_t reference) {
  return gvObjectImageReadXsltGen(reader, reference);
}

// --- the export chain ----------------------------------------------------------------------

uint32_t gvObjectImageWriteXmlExport(GVImageWriter* writer, CGV_DataTemplateList* chain) {
  // The caller may pass any list of the chain, because the walk goes back to its head first. A
  // null chain gives a null head and so reference 0.
  CGV_DataTemplateList* head = chainHead(chain);
  if (!writer || !head) return 0;
  auto* list = static_cast<CGV_ExportDataXMLTemplateList*>(head->Find(GV_LIST_XML));
  // The XML record is written even if the chain has no XML list, since the PDF and XHTML records
  // can only be reached through it.
  const B block = listBlock(writer, list, 24);
  if (block.existing) return block.ref;
  if (list) {
    writer->Put32(block, 4, gvObjectImageWriteExpr(writer, list->UseTemplateAttribute()));
    writer->Put32(block, 8, gvObjectImageWriteExpr(writer, list->HeadGroupsAttribute()));
    writer->Put32(block, 12, gvObjectImageWriteExpr(writer, list->IncludeWhitespaceAttribute()));
    writer->Put16(block, 16, static_cast<uint16_t>(list->GetMetaDataType()));
    writer->Put16(block, 18, static_cast<uint16_t>(list->GetSaveMetaData()));
    writer->Put32(block, 20, writeXmlTemplates(writer, list->First()));
  }
  // Runs whether or not an XML list exists. The block's own reference is passed along as the
  // previous link of the PDF record.
  writer->Put32(block, 0, writePdf(writer, static_cast<CGV_ExportDataPDF*>(head->Find(GV_LIST_PDF)), head, block.ref));
  return block.ref;
}

// Writes the PDF record when it is not reached through the XML record; previous is the reference
// to store as its back link. The head is found from the list itself, so that the XHTML list can be
// looked up.
uint32_t gvObjectImageWritePdfExport(GVImageWriter* writer, CGV_ExportDataPDF* list, uint32_t previous) {
  if (!writer || !list) return 0;
  return writePdf(writer, list, chainHead(list), previous);
}

// Returns a PDF list with an XHTML list appended in every successful case. Reference 0 yields both
// with their defaults.
CGV_ExportDataPDF* gvObjectImageReadPdfExport(GVImageReader* reader, uint32_t reference) {
  if (!reader) return nullptr;
  if (reference && !lookupFresh(reader, reference, 44)) return nullptr;
  CGV_ExportDataPDF* list = CGV_ExportDataPDF::Create();
  if (!list) {
    reader->Fail(L"Out of memory.");
    return nullptr;
  }
  if (!reference) {
    CGV_ExportDataXHTMLTemplateList* xhtml = readXhtmlList(reader, 0);
    if (!xhtml) {
      // The XHTML list is not appended yet, so releasing the PDF list is all the clean-up needed.
      list->Release();
      return nullptr;
    }
    list->Append(xhtml);
    return list;
  }
  GVImageBuild build(*reader, reference);
  const V view = build.View();
  list->SetMethod(view.I16(8));
  list->SetCustomPostScriptAttribute(gvObjectImageReadExpr(reader, view.Ref(12)));
  list->SetXslfopPrintAttribute(gvObjectImageReadExpr(reader, view.Ref(16)));
  // The limits are those Describe uses for its range answers, so a loaded value never shows there
  // as "!".
  list->SetCustomSize(inRange(view.I16(20), 6));
  list->SetCustomOrientation(inRange(view.I16(22), 2));
  list->SetPdfStandard(inRange(view.I16(24), 5));
  list->SetUsePrintSpec(view.I32(28));
  list->SetImageFormat(inRange(view.I16(26), 3));
  // Skipped once the reader has failed; the null then leads into the same clean-up as a failed
  // XHTML read.
  CGV_ExportDataXHTMLTemplateList* xhtml = reader->Failed() ? nullptr : readXhtmlList(reader, view.Ref(0));
  if (!xhtml) {
    list->Release();
    // The XHTML reader can return null just because its reference was not fresh. Fail is called
    // here so that the loss of the list counts as a failure of the reader, with no message added.
    reader->Fail(nullptr);
    return nullptr;
  }
  list->Append(xhtml);
  build.Done(static_cast<CGV_DataTemplateList*>(list));
  return list;
}

// Builds the whole export chain from the end: the PDF reader appends the XHTML list to its own,
// and the result is appended here. Unlike the PDF record, reference 0 gives null and no defaults.
CGV_ExportDataXMLTemplateList* gvObjectImageReadXmlExport(GVImageReader* reader, uint32_t reference) {
  if (!lookupFresh(reader, reference, 24)) return nullptr;
  CGV_ExportDataXMLTemplateList* list = CGV_ExportDataXMLTemplateList::Create();
  if (!list) {
    reader->Fail(L"Out of memory.");
    return nullptr;
  }
  GVImageBuild build(*reader, reference);
  const V view = build.View();
  list->SetUseTemplateAttribute(gvObjectImageReadExpr(reader, view.Ref(4)));
  list->SetHeadGroupsAttribute(gvObjectImageReadExpr(reader, view.Ref(8)));
  list->SetIncludeWhitespaceAttribute(gvObjectImageReadExpr(reader, view.Ref(12)));
  list->SetMetaDataType(view.I16(16));
  list->SetSaveMetaData(view.I16(18));
  // The offsets 8 to 36 in the filler match the order of the text array in writeXmlTemplates.
  list->SetFirst(readTemplates<CGV_ExportDataXMLTemplate>(
      reader, view.Ref(20), 40, [reader](CGV_ExportDataXMLTemplate* made, const V& item) {
        made->SetName(readText(reader, item, 8).GetObject());
        made->SetComment(readText(reader, item, 12).GetObject());
        made->SetXml(readText(reader, item, 16).GetObject());
        made->SetEncoding(readText(reader, item, 20).GetObject());
        made->SetPublicId(readText(reader, item, 24).GetObject());
        made->SetSystemId(readText(reader, item, 28).GetObject());
        made->SetInternalSubset(readText(reader, item, 32).GetObject());
        made->SetOptions(readText(reader, item, 36).GetObject());
      }));
  // The chain always goes on with the PDF list, which brings the XHTML list.
  CGV_ExportDataPDF* pdf = reader->Failed() ? nullptr : gvObjectImageReadPdfExport(reader, view.Ref(0));
  if (!pdf) {
    list->Release();
    reader->Fail(nullptr);
    return nullptr;
  }
  list->Append(pdf);
  build.Done(static_cast<CGV_DataTemplateList*>(list));
  return list;
}

// --- the import list ----------------------------------------------------------------------

uint32_t gvObjectImageWriteImportXml(GVImageWriter* writer, CGV_ImportDataXMLTemplateList* list) {
  if (!writer || !list) return 0;
  // The cast to the base keeps the block's key equal to the pointer the reader passes to Done.
  const B block = writer->AddBlock(static_cast<CGV_DataTemplateList*>(list), kKind, 16);
  if (block.existing) return block.ref;
  writer->Put32(block, 4, gvObjectImageWriteExpr(writer, list->UseTemplateAttribute()));
  // Any nonzero trace value is stored as 1, and the reader reduces it in the same way.
  writer->Put32(block, 8, list->trace ? 1 : 0);
  writer->Put32(block, 12, list->traceFile ? writer->AddString(list->traceFile) : 0);
  return block.ref;
}

// Accepts records from 8 bytes on, although the writer makes 16. A short record gives its template
// attribute and leaves the trace settings as Create set them.
CGV_ImportDataXMLTemplateList* gvObjectImageReadImportXml(GVImageReader* reader, uint32_t reference) {
  if (!lookupFresh(reader, reference, 8)) return nullptr;
  CGV_ImportDataXMLTemplateList* list = CGV_ImportDataXMLTemplateList::Create();
  if (!list) {
    reader->Fail(L"Out of memory.");
    return nullptr;
  }
  GVImageBuild build(*reader, reference);
  const V view = build.View();
  list->SetUseTemplateAttribute(gvObjectImageReadExpr(reader, view.Ref(4)));
  // The trace settings follow in the records this engine writes.
  if (view.Has(8, 8)) {
    list->trace = view.U32(8) ? 1 : 0;
    list->traceFile = reader->ReadText(view.Ref(12));
  }
  if (reader->Failed()) {
    list->Release();
    return nullptr;
  }
  // The templates are not stored with the import list; it is given a view of the instance's XML
  // export templates. The export list must therefore be loaded and in the instance before this
  // runs, or the import list gets no templates.
  if (CGV_ExportDataXMLTemplateList* exported = gvExportXmlList(reader->instance, 0))
    list->SetFirst(gvImportView(exported->First()));
  build.Done(static_cast<CGV_DataTemplateList*>(list));
  return list;
}

// --- the 3-D viewport settings -------------------------------------------------------------

uint32_t gvObjectImageWriteViewport3D(GVImageWriter* writer, const GVViewportRecord* record) {
  if (!writer || !record) return 0;
  const B block = writer->AddBlock(record, kKind, 96);
  if (block.existing) return block.ref;
  // Treats the twelve integers from cameraDistance on as one array. They must stay adjacent 32-bit
  // members in this order; a member put between them would shift what is stored.
  const int32_t* integers = &record->cameraDistance;
  for (uint32_t i = 0; i < 12; ++i) writer->Put32(block, 4 * i, static_cast<uint32_t>(integers[i]));
  // The expressions follow the integers: the first at 48, the last at 48 + 44 = 92, which ends the
  // block at 96.
  for (uint32_t i = 0; i < 12; ++i) writer->Put32(block, 48 + 4 * i, gvObjectImageWriteExpr(writer, record->values[i]));
  return block.ref;
}

// Reads the twelve integers and twelve expressions back from the same offsets. Reference 0 gives
// null here, not an empty record.
GVViewportRecord* gvObjectImageReadViewport3D(GVImageReader* reader, uint32_t reference) {
  if (!lookupFresh(reader, reference, 96)) return nullptr;
  GVImageBuild build(*reader, reference);
  const V view = build.View();
  auto* record = static_cast<GVViewportRecord*>(reader->Alloc(sizeof(GVViewportRecord)));
  if (!record) return nullptr;
  int32_t* integers = &record->cameraDistance;
  for (uint32_t i = 0; i < 12; ++i) integers[i] = view.I32(4 * i);
  for (uint32_t i = 0; i < 12; ++i) record->values[i] = gvObjectImageReadExpr(reader, view.Ref(48 + 4 * i));
  // The integers have no range check; only a failure of the reader rejects the record.
  if (reader->Failed()) return nullptr;
  build.Done(record);
  return record;
}

// --- the hooks ------------------------------------------------------------------------------

namespace {

// Wraps a typed writer and reader as hooks that work on void pointers. Both functions are template
// arguments, so the lambdas capture nothing and each pair gets its own instantiation.
template <class Record, uint32_t (*Write)(GVImageWriter*, const Record*), Record* (*Read)(GVImageReader*, uint32_t)>
GVImageRecordHooks hooksOf() {
  return {[](GVImageWriter* writer, const void* record) { return Write(writer, static_cast<const Record*>(record)); },
          [](GVImageReader* reader, uint32_t reference) -> void* { return Read(reader, reference); }};
}

}  // namespace

// Must run before an image with settings is written or read through these hooks. Each slot has to
// be paired with functions for the record type kept there, since the void pointers hide a mismatch
// from the compiler.
void gvInstallSettingsImageHooks() {
  gvObjectImageSetRecordHooks(GV_IMAGE_HTMLTABLE,
                              hooksOf<GVHTMLTableRecord, gvObjectImageWriteHtmlTable, gvObjectImageReadHtmlTable>());
  gvObjectImageSetRecordHooks(GV_IMAGE_HTMLGEN,
                              hooksOf<GVHTMLGenRecord, gvObjectImageWriteHtmlGen, gvObjectImageReadHtmlGen>());
  gvObjectImageSetRecordHooks(GV_IMAGE_XHTMLGEN,
                              hooksOf<GVXHTMLGenRecord, gvObjectImageWriteXhtmlGen, gvObjectImageReadXhtmlGen>());
  gvObjectImageSetRecordHooks(GV_IMAGE_CSSGEN,
                              hooksOf<GVCSSGenRecord, gvObjectImageWriteCssGen, gvObjectImageReadCssGen>());
  gvObjectImageSetRecordHooks(GV_IMAGE_XMLGEN,
                              hooksOf<GVXMLGenRecord, gvObjectImageWriteXmlGen, gvObjectImageReadXmlGen>());
  gvObjectImageSetRecordHooks(GV_IMAGE_XSLTGEN,
                              hooksOf<GVXSLTGenRecord, gvObjectImageWriteXsltGen, gvObjectImageReadXsltGen>());
  gvObjectImageSetRecordHooks(GV_IMAGE_VIEWPORT,
                              hooksOf<GVViewportRecord, gvObjectImageWriteViewport3D, gvObjectImageReadViewport3D>());
  gvObjectImageSetRecordHooks(GV_IMAGE_JSGEN,
                              hooksOf<GVJSGenRecord, gvObjectImageWriteJsGen, gvObjectImageReadJsGen>());
  // The instance keeps the first list of its chain and its import list.
  gvObjectImageSetRecordHooks(
      GV_IMAGE_EXPORT_TEMPLATES,
      {[](GVImageWriter* writer, const void* chain) {
         // The pointer is taken as the base class, so the instance must hold the chain as a
         // CGV_DataTemplateList pointer. The const is cast away because the writer takes a list
         // that is not const.
         return gvObjectImageWriteXmlExport(writer, static_cast<CGV_DataTemplateList*>(const_cast<void*>(chain)));
       },
       [](GVImageReader* reader, uint32_t reference) -> void* {
         // Converts to the base before the pointer becomes void, so that a later cast back to the
         // base class is valid. Returning the derived pointer directly would lose any adjustment
         // between the two.
         return static_cast<CGV_DataTemplateList*>(gvObjectImageReadXmlExport(reader, reference));
       }});
  gvObjectImageSetRecordHooks(
      GV_IMAGE_IMPORT_TEMPLATES,
      {[](GVImageWriter* writer, const void* list) {
         // Goes through the base in two steps, as the stored pointer is one to the base; only the
         // second cast can adjust the address to the derived list.
         auto* base = static_cast<CGV_DataTemplateList*>(const_cast<void*>(list));
         return gvObjectImageWriteImportXml(writer, static_cast<CGV_ImportDataXMLTemplateList*>(base));
       },
       [](GVImageReader* reader, uint32_t reference) -> void* {
         return static_cast<CGV_DataTemplateList*>(gvObjectImageReadImportXml(reader, reference));
       }});
}
