// The export options, the three renderers, the default template and the render scope.
#include "files/xml/xml_renderers.h"

#include <stdio.h>
#include <wctype.h>

#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "core/instance.h"
#include "expr/attr_eval.h"
#include "model/settings/template_lists.h"
#include "files/xml/export_lookups.h"
#include "files/xml/template_parsers_internal.h"
#include "files/xml/xml_schema_internal.h"
#include "files/xml/xml_service.h"
#include "core/gob_record.h"
#include "model/band_records.h"
#include "model/gridvale.h"
#include "rowstore/table_data.h"

namespace {

// The value of one of the list's switches: its expression for the current row, else
// the constant.
int32_t SwitchValue(GVInstance* instance, GVExprNode* attribute, IKcString* expression, int32_t constant) {
  // The constant gives way only when the expression has both its text and its parsed node; with
  // one of the two missing the constant stands. Whatever the expression yields comes back as
  // exactly 1 or 0.
  if (attribute && expression) return gvEvalAttrBool(instance, attribute) ? 1 : 0;
  return constant;
}

// Both branches of the default template use this test, so blob columns and columns flagged as
// removed get no element there.
bool Exportable(const GVColumnEntry& column) { return !column.IsBlob() && !(column.flags & GV_COLF_REMOVED); }

// The element's text is its own name, so `city` gives `<city>city</city>`. The text matters as
// much as the tag: the schema generator looks it up to find the control or column that gives the
// type.
void AppendElement(std::wstring* text, const std::wstring& name) {
  *text += L"<" + name + L">" + name + L"</" + name + L">";
}

// The first value of the export in progress that XML cannot hold, described; the
// outermost render scope owns it.
thread_local std::wstring* t_valueFailure = nullptr;

// The code point at `at` (advancing it); -1 for a surrogate without its partner.
long NextCode(const std::wstring& text, size_t& at) {
  // The index moves on before any test, so even a bad unit is consumed and the loops in
  // GVXMLHoldsText and GVXMLCheckValue come to an end.
  const wchar_t unit = text[at++];
  if (unit >= 0xD800 && unit <= 0xDBFF) {
    // A pair is consumed as one character: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
    // 0x1F600. The bounds test comes first because a high surrogate may be the last unit.
    if (at < text.size() && text[at] >= 0xDC00 && text[at] <= 0xDFFF)
      return 0x10000 + ((unit - 0xD800) << 10) + (text[at++] - 0xDC00);
    // Only the high surrogate has been consumed here; the unit after it is judged by itself on the
    // next call.
    return -1;
  }
  // A low surrogate that gets this far has no high one before it, since a matched one is consumed
  // together with its partner above.
  return unit >= 0xDC00 && unit <= 0xDFFF ? -1 : unit;
}

// The -1 that NextCode gives for a lone surrogate lies in none of these ranges, so it is refused
// without a test of its own.
bool IsXmlChar(long code) {
  return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
         (code >= 0xE000 && code <= 0xFFFD) || code >= 0x10000;
}

// A data export whose template made no document writes nothing, and says so.
HRESULT NoDocument(GVInstance* instance) {
  // A text left by an earlier step is kept, because it is nearer to the cause than this general
  // sentence.
  const wchar_t* earlier = GVXMLLastErrorText(instance);
  if (!earlier || !*earlier) GVXMLSetLastErrorText(instance, L"The export template makes no XML document");
  return E_FAIL;
}

// The document's messages after a write failed become the instance's last XML error
// text, unless an earlier step left one.
void NoteWriteFailure(GVInstance* instance, GVXML* document) {
  if (!instance || !document) return;
  const wchar_t* earlier = GVXMLLastErrorText(instance);
  if (earlier && *earlier) return;
  GVXMLStringRef errors;
  document->GetErrorText(errors.Out());
  const wchar_t* text = GVXMLText(errors.Get());
  // The fixed sentence stands in when the document has no message of its own, so a failed write
  // still leaves a text to show.
  GVXMLSetLastErrorText(instance, text && *text ? text : L"The XML document could not be written");
}

}  // namespace

bool GVXMLHoldsEveryCharacter(const CKX_String& encoding) {
  const wchar_t* name = encoding.GetText();
  if (!name || !*name) return true;
  // Case does not matter, so `utf-8` matches, but the spelling does: a name outside these four,
  // such as `UTF8`, counts as an encoding that may lack characters.
  for (const wchar_t* unicode : {L"UTF-8", L"UTF-16", L"UTF-16LE", L"UTF-16BE"})
    if (_wcsicmp(name, unicode) == 0) return true;
  return false;
}

// --- options --------------------------------------------------------------------------

GVXMLExportOptions::GVXMLExportOptions(GVInstance* instance) : instance(instance) {
  GVXMLNames::Init();
  GVInstance* settings = instance;
  // A report without an export template list keeps the defaults of the record: no metadata, group
  // heads on, no added whitespace and no expanded empty tags.
  if (CGV_ExportDataXMLTemplateList* list = GVXMLGetExportTemplateList(settings)) {
    metadataType = list->GetMetaDataType();
    saveMetadata = list->GetSaveMetaData();
    headGroups =
        SwitchValue(instance, list->HeadGroupsAttribute(), list->GetHeadGroupsExpression(), list->GetHeadGroups());
    includeWhitespace = SwitchValue(instance, list->IncludeWhitespaceAttribute(),
                                    list->GetIncludeWhitespaceExpression(), list->GetIncludeWhitespace());
    // This switch has no constant to fall back on; without an expression the record's default of 0
    // stays.
    if (list->ExpandEmptyTagsAttribute())
      expandEmptyTags = gvEvalAttrBool(instance, list->ExpandEmptyTagsAttribute()) ? 1 : 0;
  }
  if (IGV_ExportDataXMLTemplate* current = GVXMLCurrentTemplate(instance)) {
    templateText.Set(current->GetXml());
    templateName.Set(current->GetName());
    // The template's options are read for XML Schema metadata only. With none or a DTD, the root
    // name, prefix and URI stay empty at this point.
    if (metadataType == 1) ReadSchemaOptions(current->GetOptions());
  }
  version.AssignText(nullptr, L"1.0");
  // This has to follow ReadSchemaOptions, so that a root name from the template is kept and
  // `table` only fills the gap.
  if (!rootName.HasText()) rootName.AssignText(nullptr, L"table");
}

GVXMLExportOptions::~GVXMLExportOptions() {
  // A nested export writes into its parent's document, so only options without a parent delete it.
  // The generator goes after the document it points to, so a generator's destructor must not touch
  // the document.
  if (!parentOptions) delete document;
  delete schema;
}

CKX_String GVXMLExportOptions::EffectiveEncoding() const {
  if (encoding.HasText()) return encoding;
  CKX_String out;
  GVXMLDefaultEncoding(&out);
  return out;
}

// The options are themselves a small XML text: each `schema` element directly under its root may
// hold `rootname`, `prefix` and `uri`. Empty text, or text that does not parse, leaves the fields
// as they were and reports nothing.
void GVXMLExportOptions::ReadSchemaOptions(IKcString* text) {
  if (!text || !*GVXMLText(text)) return;
  GVXML scratch;
  if (FAILED(scratch.LoadText(text))) return;
  GVXMLNodeRef root;
  if (FAILED(scratch.GetDocumentElement(root.Out())) || !root) return;
  GVXMLForEachChild(root.Get(), [&](IKcXmlNode* schemaNode) {
    if (GVXMLNodeType(schemaNode) != KC_XML_ELEMENT || GVXMLNodeName(schemaNode) != L"schema") return;
    GVXMLForEachChild(schemaNode, [&](IKcXmlNode* item) {
      if (GVXMLNodeType(item) != KC_XML_ELEMENT) return;
      const std::wstring name = GVXMLNodeName(item);
      // Names are matched with their case and other elements are passed over. When a name occurs
      // twice, the later value replaces the earlier one.
      CKX_String* field = name == L"rootname" ? &rootName
                          : name == L"prefix" ? &namespacePrefix
                          : name == L"uri"    ? &namespaceUri
                                              : nullptr;
      if (!field) return;
      GVXMLStringRef value;
      scratch.GetElementText(item, value.Out());
      field->Set(value.Get());
    });
  });
}

// --- the base --------------------------------------------------------------------------

GVXMLRendererBase::GVXMLRendererBase(GVXMLExportOptions* options)
    : instance_(options ? options->instance : nullptr), options_(options) {}

// The options' destructor in turn frees the document and the schema generator, so pointers reached
// through Options() end with the renderer.
GVXMLRendererBase::~GVXMLRendererBase() { delete options_; }

// Given template text goes straight to Build. Otherwise a root name is settled first, a default
// template is made from it, and that text is stored as if it had been given.
HRESULT GVXMLRendererBase::Render() {
  if (!options_) return E_POINTER;
  if (options_->templateText.HasText()) return Build();
  if (!options_->templateName.HasText()) {
    // The report control's name as the host gave it (its host text), where that makes
    // an XML name; else "data".
    const wchar_t* host = instance_ && instance_->report ? instance_->report->HostText(0) : nullptr;
    const CKX_String candidate(host && *host ? host : L"");
    if (host && *host && GVXMLIsValidName(candidate.GetObject())) options_->templateName = candidate;
    else options_->templateName.AssignText(nullptr, L"data");
  }
  CKX_String text;
  const HRESULT status = BuildDefaultTemplate(options_->templateName.GetObject(), &text);
  if (FAILED(status)) return status;
  // Build takes the template from the options and from nowhere else, so the default text has to be
  // stored before the call.
  options_->templateText = text;
  return Build();
}

HRESULT GVXMLRendererBase::BuildDefaultTemplate(IKcString* rootName, CKX_String* out) {
  const std::wstring text =
      GVXMLDefaultTemplateText(instance_, GVXMLTextOf(rootName), GVXMLTextOf(options_->version.GetObject()));
  out->AssignText(nullptr, text.c_str());
  // The template text has at least its XML declaration and root element, so an empty result means
  // the copy could not be made.
  return out->IsEmpty() ? E_OUTOFMEMORY : S_OK;
}

// For root `data`, columns `a` and `b` and no groups, the body is `<data><data_row
// __kxband="detail"><a>a</a><b>b</b></data_row></data>`. The band attribute marks the element that
// repeats.
std::wstring GVXMLDefaultTemplateText(GVInstance* instance_, const std::wstring& root, const std::wstring& version) {
  std::wstring text = L"<?xml version=\"" + version + L"\" encoding=\"UTF-16LE\" standalone=\"no\"?><" + root + L">";
  GVTableData* data = instance_ ? instance_->rowData : nullptr;
  // Without row data the count is 0, which keeps the column loops below from reading `data`
  // through a null pointer.
  const int columns = data ? data->ColumnCount() : 0;
  if (instance_ && instance_->groups) {
    text += L"<" + root + L"_row>";
    // Columns are numbered from 1, so slot 0 is unused and the vector needs one more entry than
    // there are columns.
    std::vector<bool> written(static_cast<size_t>(columns) + 1, false);
    std::vector<std::wstring> ends;
    int level = 1;
    // With groups on `region` and `city` and a further column `amount`, the row holds `region`,
    // then `data_group1` (band `group`) with `city`, then inside it `data_group2` (band `detail`)
    // with `amount`. The last record in the chain is the one that becomes the detail band.
    for (const GVGroupRecord* group = instance_->groups; group; group = group->next, ++level) {
      for (uint16_t b = 0; b < group->byCount; ++b) {
        const auto* value = reinterpret_cast<const GVExprValue*>(group->by[b]);
        GVGobRecord* control = value ? GVXMLFindControl(instance_, value->text) : nullptr;
        // A grouping value that is not a plain column control adds no element, yet its group still
        // opens a level below.
        if (!control || control->kind != GV_GOB_COLUMN) continue;
        const int column = reinterpret_cast<GVColumnGobRecord*>(control)->columnNumber;
        // Marking the column here keeps the detail band from listing it a second time.
        if (column >= 1 && column <= columns) written[static_cast<size_t>(column)] = true;
        AppendElement(&text, control->name ? control->name : L"");
      }
      const std::wstring name = root + L"_group" + std::to_wstring(level);
      text += L"<" + name + L" __kxband=\"" + (group->next ? L"group" : L"detail") + L"\">";
      // Each end tag goes in front of the earlier ones, so after two groups the list reads
      // `</data_group2>`, `</data_group1>`, and writing it in order closes the innermost element
      // first.
      ends.insert(ends.begin(), L"</" + name + L">");
    }
    // No group element has been closed yet, so the remaining columns land inside the innermost
    // one, the detail band.
    for (int c = 1; c <= columns; ++c)
      if (!written[static_cast<size_t>(c)] && Exportable(data->columns[c]) && data->columns[c].name)
        AppendElement(&text, data->columns[c].name);
    for (const std::wstring& end : ends) text += end;
    text += L"</" + root + L"_row>";
  } else {
    text += L"<" + root + L"_row __kxband=\"detail\">";
    for (int c = 1; c <= columns; ++c)
      if (Exportable(data->columns[c]) && data->columns[c].name) AppendElement(&text, data->columns[c].name);
    text += L"</" + root + L"_row>";
  }
  return text + L"</" + root + L">";
}

HRESULT GVXMLRendererBase::LoadTemplate(GVXML* scratch) {
  const HRESULT status = scratch->LoadText(options_->templateText.GetObject());
  if (SUCCEEDED(status)) return status;
  GVXMLStringRef errors;
  scratch->GetErrorText(errors.Out());
  GVXMLSetLastErrorText(instance_, GVXMLText(errors.Get()));
  return status;
}

// --- the data document ------------------------------------------------------------------

HRESULT GVXMLRenderer::Build() {
  if (!options_->templateText.HasText()) return S_OK;
  GVXML scratch;
  HRESULT status = LoadTemplate(&scratch);
  if (FAILED(status)) return status;
  std::unique_ptr<GVXMLGVTemplateParser> parser;
  // A grouped report gets the group parser only while head groups are on; with them off its rows
  // go through the plain parser like those of an ungrouped report.
  if (instance_ && instance_->groups && options_->headGroups) parser.reset(new GVXMLGVGroupTemplateParser(options_));
  else parser.reset(new GVXMLGVTemplateParser(options_));
  status = parser->Parse(&scratch);
  // Metadata that goes into a separate file is not made here; only a schema or DTD inside the
  // document continues past this line.
  if (FAILED(status) || options_->metadataType == 0 || options_->saveMetadata != 0) return status;
  // The group parser takes the band markers out of the template it read; the schema is
  // made from the template as written.
  GVXML fresh;
  status = fresh.LoadText(options_->templateText.GetObject());
  if (SUCCEEDED(status)) status = parser->WriteSchema(&fresh, options_->document, 0);
  return status;
}

// The current template's own subset comes first and the options' DTD text is used only when that
// is empty. With both empty the document is left as it is.
HRESULT GVXMLRenderer::ApplyInternalSubset() {
  IGV_ExportDataXMLTemplate* current = GVXMLCurrentTemplate(instance_);
  std::wstring subset = current ? GVXMLText(current->GetInternalSubset()) : L"";
  if (subset.empty()) subset = GVXMLTextOf(options_->dtdText.GetObject());
  if (subset.empty()) return S_OK;
  // The brackets are added here, so the stored subset is the bare declarations: `<!ELEMENT a ANY>`
  // is passed on as `[<!ELEMENT a ANY>]`.
  const CKX_String text((L"[" + subset + L"]").c_str());
  GVXMLRef<IKcXmlDocumentType> docType;
  return options_->document->SetInternalSubset(text.GetObject(), docType.Out());
}

HRESULT GVXMLRenderer::RenderToFile(IKcString* path, IKcString* encoding) {
  // This test must stay first, because ApplyInternalSubset and the saving below use the document
  // without checking it.
  if (!options_->document) return NoDocument(instance_);
  ApplyInternalSubset();
  // Rows kept as text are not nodes of the document. SaveFile would write the marker in their
  // place, so they need the path that joins the parts.
  if (!options_->rowMarker.empty()) return RowsToFile(path, encoding);
  const HRESULT status =
      options_->document->SaveFile(path, encoding, options_->includeWhitespace, options_->expandEmptyTags);
  if (FAILED(status)) NoteWriteFailure(instance_, options_->document);
  return status;
}

// The document must exist, which RenderToParts and RenderToFile check before they get here.
// Nothing may change the options' `rowText` while the caller still uses `rows`, which views it
// without a copy.
HRESULT GVXMLRenderer::Parts(IKcString* encoding, CKX_String* document, std::wstring_view* head,
                             std::wstring_view* rows, std::wstring_view* tail) {
  *head = *rows = *tail = std::wstring_view();
  // SaveText has no argument for empty tags as SaveFile has, so the wish is set on the document
  // before its text is made.
  if (options_->expandEmptyTags) options_->document->SetOutputOptions(KC_XML_EXPAND_EMPTY_TAGS);
  GVXMLStringRef text;
  HRESULT status = options_->document->SaveText(options_->includeWhitespace, encoding, text.Out());
  if (FAILED(status)) {
    NoteWriteFailure(instance_, options_->document);
    return status;
  }
  document->Set(text.Get());
  const wchar_t* written = document->GetText();
  *head = std::wstring_view(written ? written : L"");
  // Without a marker `head` is already the whole text, and the two other views stay empty.
  if (options_->rowMarker.empty()) return S_OK;
  const wchar_t* earlier = GVXMLLastErrorText(instance_);
  const bool noted = earlier && *earlier;
  // A character the rows could not hold fails the export even though the document around them was
  // written well. An error text that is already there is kept.
  if (!options_->rowFailure.empty()) {
    if (!noted) GVXMLSetLastErrorText(instance_, options_->rowFailure.c_str());
    return E_FAIL;
  }
  // For the text `<r>@@</r>` and the marker `@@`, `head` becomes `<r>` and `tail` becomes `</r>`.
  // The tail has to be cut first, as it is taken from `head` before that is shortened.
  const size_t at = head->find(options_->rowMarker);
  if (at == std::wstring_view::npos) {
    if (!noted) GVXMLSetLastErrorText(instance_, L"The XML document could not be written");
    return E_FAIL;
  }
  *tail = head->substr(at + options_->rowMarker.size());
  *head = head->substr(0, at);
  *rows = options_->rowText;
  return S_OK;
}

HRESULT GVXMLRenderer::RenderToParts(CKX_String* document, std::wstring_view* head, std::wstring_view* rows,
                                     std::wstring_view* tail) {
  *head = *rows = *tail = std::wstring_view();
  if (!options_->document) return NoDocument(instance_);
  ApplyInternalSubset();
  // The encoding comes from the options here, whereas RenderToFile takes the one its caller
  // passes.
  const CKX_String encoding = options_->EffectiveEncoding();
  return Parts(encoding.GetObject(), document, head, rows, tail);
}

HRESULT GVXMLRenderer::RenderToString(CKX_String* out) {
  CKX_String document;
  std::wstring_view head, rows, tail;
  const HRESULT status = RenderToParts(&document, &head, &rows, &tail);
  // A result in one piece is handed on without joining. After a failure the same line passes on
  // whatever text was made so far, which is empty if there was no document.
  if (FAILED(status) || options_->rowMarker.empty()) {
    out->Set(document.GetObject());
    return status;
  }
  std::wstring whole;
  whole.reserve(head.size() + rows.size() + tail.size());
  whole.append(head).append(rows).append(tail);
  out->AssignText(nullptr, whole.c_str());
  return status;
}

HRESULT GVXMLRenderer::RowsToFile(IKcString* path, IKcString* encoding) {
  // As the document writes a file: the text in the encoding (UTF-8 when none is
  // named), with a declaration of it in front unless that is UTF-8 or the document
  // has one.
  std::wstring name = GVXMLText(encoding);
  if (name.empty()) name = L"UTF-8";
  // The same name goes to Parts and to the file writer, so the encoding used for the document's
  // text and that of the file agree.
  const CKX_String target(name.c_str());
  CKX_String document;
  std::wstring_view head, rows, tail;
  // The three views look into `document` and the options' `rowText`, so both must stay untouched
  // until the text is joined below.
  HRESULT status = Parts(target.GetObject(), &document, &head, &rows, &tail);
  if (FAILED(status)) return status;
  std::wstring whole;
  if (_wcsicmp(name.c_str(), L"UTF-8") != 0) {
    // The declaration, if any, is the first node at the top level, reached here through the root
    // element's parent. For UTF-16 and a document without one, `<?xml version="1.0"
    // encoding="UTF-16"?>` and a line break go in front.
    GVXMLNodeRef root, top, first;
    options_->document->GetDocumentElement(root.Out());
    if (root) root->GetParentNode(top.Out());
    if (top) top->GetFirstChild(first.Out());
    if (!first || GVXMLNodeType(first.Get()) != KC_XML_DECLARATION)
      whole = L"<?xml version=\"1.0\" encoding=\"" + name + (first ? L"\"?>\r\n" : L"\"?>");
  }
  whole.reserve(whole.size() + head.size() + rows.size() + tail.size());
  whole.append(head).append(rows).append(tail);
  // Swapping with an empty string gives the memory back, which `clear` need not do, so a large
  // export does not hold its rows twice during the write. `rows` is no longer valid from here, and
  // the renderer cannot write its rows again.
  std::wstring().swap(options_->rowText);
  const CKX_String body(whole.c_str());
  std::wstring().swap(whole);
  status = options_->document->WriteTextFile(body.GetObject(), path, target.GetObject());
  if (FAILED(status)) {
    const wchar_t* earlier = GVXMLLastErrorText(instance_);
    if (!earlier || !*earlier)
      GVXMLSetLastErrorText(instance_, (L"The file cannot be created: " + GVXMLTextOf(path)).c_str());
  }
  return status;
}

// --- XML Schema and DTD ------------------------------------------------------------------

HRESULT GVXSDRenderer::Build() {
  if (!options_->templateText.HasText()) return S_OK;
  GVXML scratch;
  HRESULT status = LoadTemplate(&scratch);
  if (FAILED(status)) return status;
  // One loaded template serves both steps here, where GVXMLRenderer::Build loads it a second time
  // for the schema.
  GVXMLSchemaGVTemplateParser parser(options_);
  status = parser.Prepare(&scratch);
  if (SUCCEEDED(status)) status = parser.WriteSchema(&scratch);
  return status;
}

HRESULT GVXSDRenderer::RenderToFile(IKcString* path, IKcString* encoding) {
  // A missing document counts as success and no file is made, unlike in the data renderer, which
  // reports an error.
  if (!options_->document) return S_OK;
  return options_->document->SaveFile(path, encoding, options_->includeWhitespace, 0);
}

HRESULT GVXSDRenderer::RenderToString(CKX_String* out) {
  if (!options_->document) return S_OK;
  GVXMLStringRef text;
  const CKX_String encoding = options_->EffectiveEncoding();
  const HRESULT status = options_->document->SaveText(options_->includeWhitespace, encoding.GetObject(), text.Out());
  // The text is passed on before the status is looked at, so the caller has to go by the status
  // and not by whether `out` holds something.
  out->Set(text.Get());
  return status;
}

// The DTD is plain text from the options, not a document tree; the local GVXML serves only to
// write the file.
HRESULT GVDTDRenderer::RenderToFile(IKcString* path, IKcString* encoding) {
  std::wstring name = GVXMLText(encoding);
  if (name.empty()) name = L"UTF-16LE";
  const std::wstring text = L"<?xml version=\"" + GVXMLTextOf(options_->version.GetObject()) + L"\" encoding=\"" +
                            name + L"\"?>" + GVXMLTextOf(options_->dtdText.GetObject());
  // The capitals are for the writer alone. The declaration was composed above, so it keeps the
  // encoding's name as the caller spelled it.
  for (wchar_t& c : name) c = static_cast<wchar_t>(towupper(c));
  const CKX_String body(text.c_str()), upper(name.c_str());
  GVXML writer;
  return writer.WriteTextFile(body.GetObject(), path, upper.GetObject());
}

// The declared encoding is fixed, because the result is a wide string; the options' own encoding
// plays no part here.
HRESULT GVDTDRenderer::RenderToString(CKX_String* out) {
  const std::wstring text = L"<?xml version=\"" + GVXMLTextOf(options_->version.GetObject()) +
                            L"\" encoding=\"UTF-16LE\"?>" + GVXMLTextOf(options_->dtdText.GetObject());
  out->AssignText(nullptr, text.c_str());
  return S_OK;
}

// --- the scope ---------------------------------------------------------------------------

HRESULT GVRenderScope::Run() {
  if (!renderer_) return E_POINTER;
  std::wstring failure;
  // A nested export finds the pointer already set. It then neither clears the error text nor
  // reports the value itself, but leaves both to the scope that began the export.
  const bool outermost = t_valueFailure == nullptr;
  if (outermost) {
    // The pointer refers to a local string, so it must be cleared before this function returns.
    t_valueFailure = &failure;
    GVXMLSetLastErrorText(instance_, nullptr);
  }
  // Every scope keeps its own saved row, so a nested run that starts again at row 0 gives the
  // outer export its row back.
  const int32_t saved = instance_ ? instance_->evalRow : 0;
  if (instance_) instance_->evalRow = 0;
  HRESULT status = E_FAIL;
  try {
    status = renderer_->Render();
  } catch (...) {
    status = E_FAIL;
  }
  if (instance_) instance_->evalRow = saved;
  if (outermost) {
    t_valueFailure = nullptr;
    // A noted value takes precedence over a text the render left, and it turns a render that
    // reported success into a failure.
    if (!failure.empty()) {
      GVXMLSetLastErrorText(instance_, failure.c_str());
      if (SUCCEEDED(status)) status = E_FAIL;
    }
  }
  return status;
}

bool GVXMLHoldsText(const std::wstring& text) {
  for (size_t at = 0; at < text.size();) {
    const wchar_t unit = text[at];
    // Units from 0x20 to 0xD7FF are complete, valid characters, so ordinary text is passed without
    // decoding.
    if (unit >= 0x20 && unit < 0xD800) {
      ++at;
      continue;
    }
    if (!IsXmlChar(NextCode(text, at))) return false;
  }
  return true;
}

bool GVXMLCheckValue(const std::wstring& text, int32_t row, const std::wstring& owner) {
  for (size_t at = 0; at < text.size();) {
    const long code = NextCode(text, at);
    if (IsXmlChar(code)) continue;
    // Only the first bad value is described, since the string is no longer empty afterwards.
    // Outside a render scope the pointer is null and the caller just gets false.
    if (t_valueFailure && t_valueFailure->empty()) {
      wchar_t character[32];
      // This text is 31 characters long and fills the buffer of 32 with its terminator, so longer
      // wording needs a larger buffer.
      if (code < 0) swprintf(character, 32, L"a surrogate without its partner");
      else swprintf(character, 32, L"the character U+%04lX", code);
      // For row 3, owner `column city` and code 1 the message starts `Row 3, column city: the
      // value holds the character U+0001`. With row 0 the owner stands first and gets the capital.
      std::wstring where = row > 0 ? L"Row " + std::to_wstring(row) + L", " + owner : owner;
      if (!where.empty()) where[0] = static_cast<wchar_t>(towupper(where[0]));
      *t_valueFailure = where + L": the value holds " + character + L", which XML cannot hold";
    }
    return false;
  }
  return true;
}
