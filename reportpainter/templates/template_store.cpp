/*
 * Turns the template being edited into a stored entry of the report's template lists and back.
 * Saving writes the document to a single line of text, updates or adds the entry and then loads it
 * again, so the editor goes on with what a later load would give. Loading looks for the named
 * template, then the one in use, then the first, and builds a default when the list is empty: a
 * skeleton from the report's columns for XML, a stripped copy of the engine's rendering for XHTML.
 * The item tree is rebuilt from the XML document after each parse, and messages for the user are
 * left in lastError beside the returned status.
 */
#include "templates/template_store.h"

#include <cwchar>
#include <cwctype>
#include <string_view>

#include "canvas/canvas_module.h"
#include "canvas/kxdraw.h"
#include "gvengine/gve_control.h"
#include "gvengine/gve_object.h"
#include "layout/control_record.h"
#include "layout/data_definition.h"
#include "layout/painter_utils.h"
#include "layout/registered_services.h"
#include "layout/report_records.h"
#include "sourcewriter/source_sections.h"
#include "templates/template_strings.h"

// The answer points into one static buffer shared by all calls, so it must be copied before the
// next message is asked for. An id without a string gives an empty text, not null.
const wchar_t* pgvTemplateMessage(int id) {
  static wchar_t text[1024];
  text[0] = L'\0';
  if (LoadStringW(kxgvd::Module(), static_cast<UINT>(id), text, 1024) <= 0) text[0] = L'\0';
  return text;
}

namespace {

// Holds one reference to an engine string for the length of a scope. It cannot be copied, because
// two holders would release the same reference twice. get() lends the pointer without adding a
// reference, and it is null when the string could not be made.
class Str {
 public:
  explicit Str(const wchar_t* text) : held_(pgvTemplateString(text)) {}
  explicit Str(const std::wstring& text) : held_(pgvTemplateString(text.c_str())) {}
  Str(const Str&) = delete;
  Str& operator=(const Str&) = delete;
  ~Str() {
    if (held_) held_->Release();
  }
  IKcString* get() const { return held_; }

 private:
  IKcString* held_;
};

// Caps names, comments and schema options at 255 characters, the bound they are kept to in the
// document.
std::wstring Limited(const std::wstring& text) { return text.size() > 255 ? text.substr(0, 255) : text; }

// Escapes the three characters a value may not hold in XML text.
std::wstring Escaped(const std::wstring& text) {
  // The text is walked once, so the ampersands of the references written here are not escaped
  // again: "R&D" becomes "R&amp;D". Line breaks are written as references because a parser would
  // otherwise normalize them.
  std::wstring out;
  for (wchar_t c : text) {
    if (c == L'&') out += L"&amp;";
    else if (c == L'<') out += L"&lt;";
    else if (c == L'"') out += L"&quot;";
    else if (c == L'>') out += L"&gt;";
    else if (c == L'\r') out += L"&#13;";
    else if (c == L'\n') out += L"&#10;";
    else out += c;
  }
  return out;
}

// N counts the literal's terminating null, so N - 1 characters are compared. `at` must not lie
// beyond the end of the text: the subtraction is unsigned and would wrap to a huge length.
template <size_t N>
bool StartsAt(std::wstring_view text, size_t at, const wchar_t (&what)[N]) {
  if (text.size() - at < N - 1) return false;
  for (size_t i = 0; i < N - 1; ++i)
    if (text[at + i] != what[i]) return false;
  return true;
}

// The written document without line breaks: inside text and attribute values they become
// character references (so that they survive a load); a CDATA section is closed before a
// break, the break written as a reference and the section opened again after it (a
// script's line comment must still end at its line); elsewhere (between attributes, in
// comments, processing instructions and the document type) they go. With `html` an empty
// element other than HTML's void ones is written with its end tag: a browser reads "<div/>"
// as a div left open.
bool VoidHtmlElement(std::wstring_view name) {
  // The comparison is exact and the names are lower case, so an element written as "BR" is not
  // taken for a void one.
  static const wchar_t* const kVoid[] = {L"area",  L"base", L"br",   L"col",   L"embed",  L"hr",    L"img",
                                         L"input", L"link", L"meta", L"param", L"source", L"track", L"wbr"};
  for (const wchar_t* known : kVoid)
    if (name == known) return true;
  return false;
}

// Appends the text without breaks to `out`. The text is walked once; what it keeps goes in
// runs, cut only where a break or an empty element's end is written otherwise.
void AppendWithoutBreaks(std::wstring_view text, bool html, std::wstring& out) {
  // `at` is the reading position and `kept` the start of what is still owed to `out`. Whatever
  // lies between them is copied unchanged at the next cut, so a replacement has to go through cut,
  // or directly follow one, to land in the right place.
  const size_t size = text.size();
  size_t at = 0;
  size_t kept = 0;  // the start of the run not yet appended
  // The number of elements open at `at`. It decides what becomes of a break in character data: a
  // reference inside the root element, nothing before or after it.
  int depth = 0;
  // The run up to `end`, then `with` in place of the characters up to `next`.
  const auto cut = [&](size_t end, std::wstring_view with, size_t next) {
    out.append(text, kept, end - kept);
    out.append(with);
    kept = next;
  };
  const auto isBreak = [&](size_t i) { return text[i] == L'\r' || text[i] == L'\n'; };
  // Moves `at` behind the end marker, or to the end of the text when the marker is missing, so the
  // outer loop cannot stall on an unfinished construct.
  const auto dropBreaksUntil = [&](const wchar_t* end) {
    const size_t found = text.find(end, at);
    const size_t stop = found == std::wstring_view::npos ? size : found + wcslen(end);
    for (; at < stop; ++at)
      if (isBreak(at)) cut(at, {}, at + 1);
  };
  while (at < size) {
    const wchar_t c = text[at];
    if (c == L'<') {
      // Most tags are an element's: the character after "<" tells them from the rest.
      const wchar_t second = at + 1 < size ? text[at + 1] : L'\0';
      if (second == L'!' && StartsAt(text, at, L"<!--")) {
        dropBreaksUntil(L"-->");
      } else if (second == L'!' && StartsAt(text, at, L"<![CDATA[")) {
        // The end is looked up before any break is rewritten. The closing and reopening marks go
        // to `out` and not into `text`, so the positions found here remain valid.
        const size_t found = text.find(L"]]>", at);
        const size_t stop = found == std::wstring_view::npos ? size : found + 3;
        for (; at < stop; ++at)
          if (isBreak(at)) cut(at, text[at] == L'\r' ? L"]]>&#13;<![CDATA[" : L"]]>&#10;<![CDATA[", at + 1);
      } else if (second == L'?') {
        dropBreaksUntil(L"?>");
      } else if (second == L'!') {
        // The document type, with an internal subset between brackets.
        int depth = 0;
        // In this branch `depth` counts the brackets of the internal subset and hides the element
        // depth outside. A ">" ends the document type only outside quotes and brackets; those that
        // close the declarations within the subset are passed over.
        wchar_t quote = 0;
        for (; at < size; ++at) {
          const wchar_t d = text[at];
          if (isBreak(at)) cut(at, {}, at + 1);
          if (quote) {
            if (d == quote) quote = 0;
          } else if (d == L'"' || d == L'\'') {
            quote = d;
          } else if (d == L'[') {
            ++depth;
          } else if (d == L']') {
            --depth;
          } else if (d == L'>' && depth <= 0) {
            ++at;
            break;
          }
        }
      } else {
        // A tag: breaks in quoted values are kept as references.
        if (second == L'/') --depth;
        else depth += 1;
        // Remembers where the tag began, because whether the element is empty, and its name
        // therefore needed again, is known only at the closing ">".
        const size_t tagStart = at;
        wchar_t quote = 0;
        for (; at < size; ++at) {
          const wchar_t d = text[at];
          if (isBreak(at)) {
            cut(at, quote ? (d == L'\r' ? L"&#13;" : L"&#10;") : L"", at + 1);
            continue;
          }
          if (quote) {
            if (d == quote) quote = 0;
          } else if (d == L'"' || d == L'\'') {
            quote = d;
          } else if (d == L'>') {
            // This is reached outside quotes only, so a value ending in a slash is not mistaken
            // for an empty element: its closing quote stands between the slash and the ">". The
            // opening tag was counted above, so an empty element takes its one back.
            if (at > 0 && text[at - 1] == L'/') {
              --depth;  // an empty element
              if (html) {
                // The name runs from behind the "<" to the first white space, slash or ">".
                size_t nameEnd = tagStart + 1;
                while (nameEnd < size && !iswspace(text[nameEnd]) && text[nameEnd] != L'/' && text[nameEnd] != L'>')
                  ++nameEnd;
                const std::wstring_view name = text.substr(tagStart + 1, nameEnd - tagStart - 1);
                if (!VoidHtmlElement(name)) {
                  // "/>" becomes "></name>".
                  cut(at - 1, L"></", at + 1);
                  // For "<div/>" the cut has just written "<div" and "></" and set `kept` behind
                  // the ">", so name and bracket can be appended directly, giving "<div></div>".
                  out.append(name);
                  out += L'>';
                }
              }
            }
            ++at;
            break;
          }
        }
      }
      continue;
    }
    // Character data: outside the root element a break is only layout.
    if (isBreak(at)) {
      // A carriage return and a line feed are handled one by one, so a pair inside an element
      // becomes two references and both characters are there again after a load.
      cut(at, depth > 0 ? (c == L'\r' ? L"&#13;" : L"&#10;") : L"", at + 1);
      ++at;
      continue;
    }
    // The first step forward is unconditional, which guarantees progress; the loop then runs on to
    // the next tag or break without copying.
    ++at;
    while (at < size && text[at] != L'<' && !isBreak(at)) ++at;
  }
  // What follows the last cut is still owed; for a text without any replacement this copies the
  // whole of it.
  out.append(text, kept, size - kept);
}

// The declaration comes with a reference the caller must release. Null stands for a missing item,
// an item of another kind or a node that does not offer the interface.
IKcXmlDeclaration* DeclarationOf(TemplateItem* item) {
  IKcXmlDeclaration* declaration = nullptr;
  if (!item || item->kind != XmlDeclaration || !item->node ||
      FAILED(item->node->QueryInterface(IID_IKcXmlDeclaration, reinterpret_cast<void**>(&declaration))))
    return nullptr;
  return declaration;
}

// Collects depth first, so the groups come in document order. The pointers are borrowed from the
// item tree and hold as long as its items do.
void CollectGroupStarts(const std::vector<std::unique_ptr<TemplateItem>>& items, std::vector<TemplateItem*>* out) {
  for (const auto& item : items) {
    if (item->kind == GroupHeaderStartElement) out->push_back(item.get());
    CollectGroupStarts(item->children, out);
  }
}

// A null value removes the marker again. pgvSerializeTemplate sets the markers just before writing
// and takes them away after, so that they stand in the stored text but not in the edited document.
HRESULT SetMarker(TemplateItem* item, const wchar_t* value) {
  IKcXmlElement* element = nullptr;
  if (!item || !item->node || FAILED(item->node->QueryInterface(IID_IKcXmlElement, reinterpret_cast<void**>(&element))))
    return E_FAIL;
  Str name(GV_TEMPLATE_BAND_MARKER);
  HRESULT status;
  if (value) {
    Str text(value);
    status = element->SetAttribute(name.get(), text.get());
  } else {
    status = element->RemoveAttribute(name.get());
  }
  element->Release();
  return status;
}

// The top level alone is searched, since a document type cannot stand inside an element.
TemplateItem* DocumentTypeItem(const GvTemplateDocument* document) {
  for (const auto& item : document->Items())
    if (item->kind == DocumentType) return item.get();
  return nullptr;
}

// The search is asked of the list's first entry, so an empty list has nothing to ask and gives
// null, as do a missing list and a failed search. The callers use the entry without releasing it.
IGV_DataTemplateEntry* FindTemplate(IGV_DataTemplateList* list, const std::wstring& name) {
  if (!list) return nullptr;
  auto* first = static_cast<IGV_DataTemplateEntry*>(list->GetFirstTemplate());
  if (!first) return nullptr;
  Str wanted(name);
  IGV_DataTemplateEntry* found = nullptr;
  if (FAILED(first->FindByName(wanted.get(), &found))) return nullptr;
  return found;
}

// After a template was added or deleted: the report is modified and the property list lists
// the "Use Template" choices again.
void Notify(GvTemplateDocument* document) {
  // XML templates serve export and import alike, so a change to them concerns two properties, a
  // change to an XHTML template one. Without a painter there is no report to mark.
  GvPainterContext* painter = document->Painter();
  if (!painter) return;
  painter->modified = 1;
  if (document->Xhtml()) {
    pgvNotifyReportProperty(painter, L"Export.XHTML.UseTemplate");
  } else {
    pgvNotifyReportProperty(painter, L"Export.XML.UseTemplate");
    pgvNotifyReportProperty(painter, L"Import.XML.UseTemplate");
  }
}

}  // namespace

// The document is changed for the time of writing: its declared encoding gives way to the native
// one and marker attributes are added. Both are undone before the result is looked at, so a failed
// write leaves no trace. The original encoding is handed back in `declared`, with `hasDeclared`
// telling whether there was one, because the text no longer shows it.
HRESULT pgvSerializeTemplate(GvTemplateDocument* document, std::wstring* text, std::wstring* declared,
                             bool* hasDeclared) {
  text->clear();
  declared->clear();
  *hasDeclared = false;
  if (!document || !document->Document()) return E_FAIL;
  // An XML declaration can only be the very first item, so no other is examined.
  TemplateItem* declarationItem = document->FirstTop();
  if (declarationItem && declarationItem->kind == XmlDeclaration) {
    if (IKcXmlDeclaration* declaration = DeclarationOf(declarationItem)) {
      IKcString* encoding = nullptr;
      if (declaration->GetEncoding(&encoding) == S_OK && encoding) {
        *declared = pgvTemplateText(encoding);
        *hasDeclared = true;
        encoding->Release();
      }
      declaration->Release();
    }
    if (*hasDeclared) document->ReplaceDeclarationEncoding(declarationItem, GveGetNativeEncoding(), false);
  } else {
    declarationItem = nullptr;
  }
  TemplateItem* detail = document->FindDetailStart(document->FirstTop());
  // The markers carry into the text which element starts the detail and which ones start groups,
  // something the plain XML does not tell.
  if (detail) SetMarker(detail, L"detail");
  std::vector<TemplateItem*> groups;
  CollectGroupStarts(document->Items(), &groups);
  for (TemplateItem* group : groups) SetMarker(group, L"group");
  IKcString* written = nullptr;
  const HRESULT status = document->Document()->WriteToString(0, nullptr, &written);
  // Removed before the status is tested: an early return above this point would leave the markers
  // in the user's document.
  for (TemplateItem* group : groups) SetMarker(group, nullptr);
  if (detail) SetMarker(detail, nullptr);
  if (*hasDeclared) document->ReplaceDeclarationEncoding(declarationItem, declared->c_str(), false);
  // A write that reports success but delivers no string counts as a failure too.
  if (FAILED(status) || !written) {
    if (written) written->Release();
    return FAILED(status) ? status : E_FAIL;
  }
  // U+FEFF, then the written text read in place.
  const wchar_t* chars = nullptr;
  if (FAILED(written->GetText(&chars)) || !chars) chars = L"";
  // The view points into `written`, which therefore must not be released until AppendWithoutBreaks
  // has copied from it.
  const std::wstring_view writtenText(chars);
  // Room for the byte order mark and the text as written; the string still grows when breaks turn
  // into the longer references.
  text->reserve(writtenText.size() + 2);
  *text = L"\xFEFF";
  AppendWithoutBreaks(writtenText, document->Xhtml(), *text);
  written->Release();
  return S_OK;
}

// NewDocument comes before the stored text is read, so after a failure the former content is not
// there to return to. pgvLoadTemplate deals with this by building a default when the document's
// own template fails.
HRESULT pgvParseTemplate(GvTemplateDocument* document, IGV_DataTemplateEntry* stored) {
  HRESULT status = document->NewDocument(false);
  if (FAILED(status)) return status;
  // The stored text after its byte order mark, copied once.
  IKcString* storedText = stored ? stored->GetText() : nullptr;
  const wchar_t* chars = nullptr;
  // A missing entry or missing text is parsed as an empty string, and so ends in the same failure
  // handling as a damaged one.
  if (!storedText || FAILED(storedText->GetText(&chars)) || !chars) chars = L"";
  // pgvSerializeTemplate puts this mark in front; the parser is given the text behind it.
  if (chars[0] == 0xFEFF) ++chars;
  Str source(chars);
  IKcXmlDocument* dom = document->Document();
  status = dom->ParseText(source.get());
  IKcXmlErrorList* errors = nullptr;
  std::wstring messages;
  // The messages are collected whatever ParseText answered, since errors may be listed even when
  // it succeeds. They are joined with line breaks for display.
  if (SUCCEEDED(dom->GetErrors(&errors)) && errors) {
    int count = 0;
    errors->GetCount(&count);
    for (int i = 0; i < count; ++i) {
      IKcXmlError* error = nullptr;
      if (FAILED(errors->GetItem(i, &error)) || !error) continue;
      IKcString* message = nullptr;
      error->GetMessageText(&message);
      if (!messages.empty()) messages += L"\r\n";
      messages += pgvTemplateText(message);
      if (message) message->Release();
      error->Release();
    }
    errors->Release();
  }
  if (FAILED(status)) {
    document->lastError = messages;
    // Without listed errors the document's own failure text is the next source for a message.
    if (document->lastError.empty()) {
      IKcString* failure = nullptr;
      if (dom->GetFailureText(&failure) == S_OK) document->lastError = pgvTemplateText(failure);
      if (failure) failure->Release();
    }
    return status;
  }
  int children = 0;
  dom->HasChildNodes(&children);
  // A parse that succeeds but leaves no node at all gives nothing to build items from.
  if (!children) return E_UNEXPECTED;
  document->lastError = messages;
  // A listed error fails the load even after a successful parse, and does so before any items are
  // built.
  if (!messages.empty()) return E_FAIL;
  status = document->BuildItems(dom, nullptr, nullptr, nullptr);
  if (FAILED(status)) return status;
  // Encoding, document type ids and subset are stored for XML templates alone, as pgvSaveTemplate
  // shows, so for XHTML the text is the whole template.
  if (document->Xhtml() || !stored) return S_OK;
  TemplateItem* first = document->FirstTop();
  const std::wstring encoding = pgvTemplateText(stored->GetEncoding());
  // Undoes the exchange made when saving. A template declaring "iso-8859-1" is stored with the
  // native encoding in its text and "iso-8859-1" beside it; here the declaration gets its own
  // encoding back.
  if (first && first->kind == XmlDeclaration && !encoding.empty())
    document->ReplaceDeclarationEncoding(first, encoding.c_str(), true);
  IKcString* ids[3] = {stored->GetPublicId(), stored->GetSystemId(), stored->GetInternalSubset()};
  // One id or subset is enough to require a document type. When the parsed text has none, an empty
  // one is made for the stored values to go into.
  if (ids[0] || ids[1] || ids[2]) {
    TemplateItem* type = DocumentTypeItem(document);
    if (!type) {
      TemplateItem* root = nullptr;
      for (const auto& item : document->Items())
        if (item->kind == RootElement) root = item.get();
      // insertBefore tells the document where the next item goes: a document type must precede the
      // root element. It is cleared again afterwards so that later additions are not placed there.
      document->insertBefore = root;
      document->editItem = nullptr;
      document->SetDocumentType(&type, nullptr, nullptr, nullptr, nullptr);
      document->insertBefore = nullptr;
    }
    if (type) {
      IKcString** fields[3] = {&type->publicId, &type->systemId, &type->internalSubset};
      // The item owns its three strings, so the old one is released and the new one gets a
      // reference of its own beside the entry's. A null value clears the field.
      for (int i = 0; i < 3; ++i) {
        if (*fields[i]) (*fields[i])->Release();
        *fields[i] = ids[i];
        if (ids[i]) ids[i]->AddRef();
      }
    }
  }
  return S_OK;
}

// With no option set the result is empty, and pgvSaveTemplate then stores no options at all.
// Otherwise just the filled ones are written: prefix "x" and root name "data" without a URI give a
// schema element with a prefix and a rootname child.
std::wstring pgvBuildSchemaOptions(const GvTemplateDocument* document) {
  if (document->schemaPrefix.empty() && document->schemaUri.empty() && document->schemaRootName.empty())
    return std::wstring();
  std::wstring out = std::wstring(L"<?xml version=\"1.0\" encoding=\"") + GveGetNativeEncoding() + L"\"?>";
  out += L"<options><schema>";
  const auto element = [&out](const wchar_t* name, const std::wstring& value) {
    if (!value.empty()) out += std::wstring(L"<") + name + L">" + Escaped(value) + L"</" + name + L">";
  };
  element(L"prefix", document->schemaPrefix);
  element(L"uri", document->schemaUri);
  element(L"rootname", document->schemaRootName);
  return out + L"</schema></options>";
}

// Reads what pgvBuildSchemaOptions writes. Options that are missing or cannot be parsed are passed
// over silently, and a field without an element in the text is not touched.
void pgvApplySchemaOptions(GvTemplateDocument* document, const wchar_t* options) {
  IKcXmlService* service = document->Service();
  if (!service || !options || !options[0]) return;
  IKcXmlDocument* dom = nullptr;
  if (FAILED(service->CreateDocument(&dom)) || !dom) return;
  Str text(options);
  IKcXmlNode* root = nullptr;
  if (SUCCEEDED(dom->ParseText(text.get())) && dom->GetDocumentElement(&root) == S_OK && root) {
    IKcXmlNode* schema = nullptr;
    root->GetFirstChild(&schema);
    for (int guard = 0; schema && guard < 100000; ++guard) {
      int type = 0;
      schema->GetNodeType(&type);
      IKcString* name = nullptr;
      schema->GetNodeName(&name);
      // Other nodes beside the schema element, such as white space or comments, are skipped.
      if (type == KC_XML_ELEMENT && pgvTemplateText(name) == L"schema") {
        IKcXmlNode* child = nullptr;
        schema->GetFirstChild(&child);
        for (int inner = 0; child && inner < 100000; ++inner) {
          IKcString* childName = nullptr;
          child->GetNodeName(&childName);
          const std::wstring key = pgvTemplateText(childName);
          if (childName) childName->Release();
          // Maps the child's name to the field it fills; an unknown name gives null and the child
          // is ignored.
          std::wstring* field = key == L"prefix"     ? &document->schemaPrefix
                                : key == L"uri"      ? &document->schemaUri
                                : key == L"rootname" ? &document->schemaRootName
                                                     : nullptr;
          if (field) {
            IKcString* value = nullptr;
            child->GetTextContent(&value);
            *field = Limited(pgvTemplateText(value));
            if (value) value->Release();
          }
          // The sibling must be fetched while this node is still held; only then is its reference
          // given up.
          IKcXmlNode* next = nullptr;
          child->GetNextSibling(&next);
          child->Release();
          child = next;
        }
        // Not null only when the guard stopped the walk: the node fetched last still holds a
        // reference. The same goes for `schema` below.
        if (child) child->Release();
      }
      if (name) name->Release();
      IKcXmlNode* next = nullptr;
      schema->GetNextSibling(&next);
      schema->Release();
      schema = next;
    }
    if (schema) schema->Release();
  }
  if (root) root->Release();
  dom->Release();
}

// The list is borrowed: callers do not release it, and it lasts as long as the set in the
// painter's records. Null when there is no document, painter or records. Imports are XML whatever
// the document's kind; exports follow it.
IGV_DataTemplateList* pgvTemplateList(GvTemplateDocument* document, bool import) {
  GvPainterContext* painter = document ? document->Painter() : nullptr;
  if (!painter || !painter->records) return nullptr;
  GveTemplateSet* set = import ? painter->records->importTemplates : painter->records->exportTemplates;
  IGV_DataTemplateList* list =
      GveTemplateSetList(set, import ? GVE_LIST_XML : (document->Xhtml() ? GVE_LIST_XHTML : GVE_LIST_XML));
  if (list) list->Release();  // the set keeps it
  return list;
}

// Builds the smallest XML template: a declaration, a root element and one element inside it marked
// as the start of the detail. Without a painter it stops after the root element.
HRESULT pgvNewTemplate(GvTemplateDocument* document) {
  HRESULT status = document->NewDocument(true);
  if (FAILED(status)) return status;
  status = document->SetXmlDeclaration(nullptr, nullptr, nullptr, nullptr);
  if (SUCCEEDED(status)) status = document->SetRootElement(nullptr, nullptr);
  if (FAILED(status)) return status;
  GvPainterContext* painter = document->Painter();
  if (!painter) return S_OK;
  TemplateItem* root = nullptr;
  for (const auto& item : document->Items())
    if (item->kind == RootElement) root = item.get();
  // A report named "orders" gets the element "orders_row"; one without a name gets "row".
  const std::wstring row = document->reportName.empty() ? L"row" : document->reportName + L"_row";
  TemplateItem* made = nullptr;
  // Both fields steer the Add calls, so they are cleared lest something left from an earlier edit
  // redirect this one.
  document->editItem = nullptr;
  document->insertBefore = nullptr;
  status = document->AddElement(&made, row.c_str(), root, nullptr);
  if (SUCCEEDED(status)) status = document->SetDetailStart(made);
  return status;
}

namespace {

// An element named `name` under `parent` holding a text that is `text`.
HRESULT AddNamedText(GvTemplateDocument* document, TemplateItem* parent, const wchar_t* name, const wchar_t* text) {
  // The element is made first because the text needs it as its parent. When AddText fails, the
  // empty element stays behind and the caller gets the status.
  TemplateItem* element = nullptr;
  document->editItem = nullptr;
  document->insertBefore = nullptr;
  HRESULT status = document->AddElement(&element, name, parent, nullptr);
  if (FAILED(status)) return status;
  document->insertBefore = nullptr;
  return document->AddText(nullptr, text, element, nullptr);
}

// Splits at commas, drops blanks and passes over empty parts: "region, city,,zip" gives region,
// city and zip. A null list gives none.
std::vector<std::wstring> GroupColumns(const wchar_t* columns) {
  std::vector<std::wstring> out;
  std::wstring current;
  for (const wchar_t* at = columns; at && *at; ++at) {
    if (*at == L',') {
      if (!current.empty()) out.push_back(current);
      current.clear();
    } else if (*at != L' ') {
      current += *at;
    }
  }
  if (!current.empty()) out.push_back(current);
  return out;
}

}  // namespace

namespace {

std::wstring NodeName(IKcXmlNode* node) {
  IKcString* name = nullptr;
  node->GetNodeName(&name);
  std::wstring text = pgvTemplateText(name);
  if (name) name->Release();
  return text;
}

// Where "dataForm" stands in the value of the document element's name attribute; -1 when
// the element has no such attribute, an empty one or one without it.
int DataFormPosition(IKcXmlDocument* dom) {
  // The position equals the length of what stands before the word: "rpt_dataForm" gives 4 and
  // "dataForm" gives 0. Zero is thus a valid answer, and absence must be tested as -1.
  IKcXmlNode* root = nullptr;
  if (!dom || dom->GetDocumentElement(&root) != S_OK || !root) return -1;
  int position = -1;
  IKcXmlElement* element = nullptr;
  if (SUCCEEDED(root->QueryInterface(IID_IKcXmlElement, reinterpret_cast<void**>(&element))) && element) {
    Str name(L"name");
    IKcString* value = nullptr;
    element->GetAttribute(name.get(), &value);
    const std::wstring text = pgvTemplateText(value);
    if (value) value->Release();
    const size_t at = text.find(L"dataForm");
    if (!text.empty() && at != std::wstring::npos) position = static_cast<int>(at);
    element->Release();
  }
  root->Release();
  return position;
}

// The attributes of the engine's rendering a default XHTML template keeps.
bool KeptAttribute(const std::wstring& name, bool div) {
  // A div may also keep its class and id; on other elements these go with the rest. The marker
  // attribute stays, since it is what tells the bands apart.
  return name == L"name" || name == L"src" || name == L"type" || name == L"value" || name == GV_TEMPLATE_BAND_MARKER ||
         (div && (name == L"class" || name == L"id"));
}

// Declared ahead because the two functions call each other: an element strips its children, and
// those that are elements strip theirs.
HRESULT StripChildren(IKcXmlNode* parent);

HRESULT StripElement(IKcXmlNode* node) {
  IKcXmlElement* element = nullptr;
  if (FAILED(node->QueryInterface(IID_IKcXmlElement, reinterpret_cast<void**>(&element))) || !element) return E_FAIL;
  const bool div = NodeName(node) == L"div";
  int count = 0;
  node->GetAttributeCount(&count);
  // Removing shifts the later attributes down. With name, style and src at 0 to 2, dropping style
  // moves src to 1; stepping `i` back makes the loop look at 1 again, and the lowered count keeps
  // it from running past the end.
  for (int i = 0; i < count; ++i) {
    IKcXmlNode* attribute = nullptr;
    if (FAILED(node->GetAttributeItem(i, &attribute)) || !attribute) continue;
    if (!KeptAttribute(NodeName(attribute), div)) {
      IKcXmlNode* removed = nullptr;
      if (SUCCEEDED(element->RemoveAttributeNode(attribute, &removed))) {
        --i;  // the next attribute took this one's place
        --count;
      }
      if (removed) removed->Release();
    }
    attribute->Release();
  }
  element->Release();
  return StripChildren(node);
}

// Walks the children: processing instructions, comments, the document type and the XML
// declaration go; elements lose the attributes a template does not keep.
HRESULT StripChildren(IKcXmlNode* parent) {
  IKcXmlNode* child = nullptr;
  parent->GetFirstChild(&child);
  while (child) {
    // The sibling is fetched before the child may be removed, as a node taken out of the tree no
    // longer leads to it.
    IKcXmlNode* next = nullptr;
    child->GetNextSibling(&next);
    int type = 0;
    child->GetNodeType(&type);
    HRESULT status = S_OK;
    switch (type) {
      case KC_XML_ELEMENT:
        status = StripElement(child);
        break;
      case KC_XML_TEXT:
      case KC_XML_CDATA:
      case KC_XML_ENTITY_REFERENCE:
      case KC_XML_ENTITY:
        break;
      case KC_XML_PROCESSING_INSTRUCTION:
      case KC_XML_COMMENT:
      case KC_XML_DOCUMENT_TYPE:
      case KC_XML_DECLARATION: {
        IKcXmlNode* removed = nullptr;
        status = parent->RemoveChild(child, &removed);
        if (removed) removed->Release();
        break;
      }
      default:
        // A kind of node that has no place here stops the walk with a failure; what was removed
        // before stays removed.
        status = E_FAIL;
    }
    child->Release();
    if (FAILED(status)) {
      // At this point the next sibling is the one reference still held, and it would leak with an
      // early return.
      if (next) next->Release();
      return status;
    }
    child = next;
  }
  return S_OK;
}

// The report control the reference rendering is asked of: a hidden control over the report
// compiled from the painter's current source.
struct ReferenceControl {
  GveObject* object = nullptr;
  HWND control = nullptr;
  // The window goes first, because it was created over the object and must not outlive it.
  ~ReferenceControl() {
    if (control) DestroyWindow(control);
    if (object) GveDestroyObject(object);
  }
};

// The rendering is fetched before NewDocument, so a report that cannot be rendered leaves the
// current document in place.
HRESULT BuildDefaultXhtml(GvTemplateDocument* document) {
  HRESULT status = pgvLoadReferenceDocument(document);
  if (FAILED(status)) return status;
  status = document->NewDocument(true);
  if (FAILED(status)) return status;
  IKcXmlNode* element = nullptr;
  if (document->referenceDocument->GetDocumentElement(&element) != S_OK || !element) return E_UNEXPECTED;
  IKcXmlDocument* dom = document->Document();
  IKcXmlNode* copy = nullptr;
  // A node belongs to the document that made it, so the root is imported as a deep copy before it
  // is appended. The stripping then works on the copy, and the reference document keeps its
  // attributes.
  status = dom->ImportNode(element, 1, &copy);
  element->Release();
  if (SUCCEEDED(status) && copy) {
    IKcXmlNode* appended = nullptr;
    status = dom->AppendChild(copy, &appended);
    if (appended) appended->Release();
  }
  if (copy) copy->Release();
  if (FAILED(status)) return status;
  // Must precede BuildItems, or items would be made for nodes that are about to be removed.
  status = pgvStripReferenceCopy(dom);
  if (FAILED(status)) return status;
  document->templatePrefixLength = DataFormPosition(document->referenceDocument);
  status = document->BuildItems(dom, nullptr, nullptr, nullptr);
  // A default that was just built counts as unchanged until the user edits it.
  document->modified = 0;
  return status;
}

}  // namespace

// Accepts a document or an element and strips below it; text and entity nodes have nothing to
// strip and succeed as they are. The node passed in is not itself removed.
HRESULT pgvStripReferenceCopy(IKcXmlNode* node) {
  if (!node) return E_POINTER;
  int type = 0;
  node->GetNodeType(&type);
  if (type == KC_XML_DOCUMENT) return StripChildren(node);
  if (type == KC_XML_ELEMENT) return StripElement(node);
  return type == KC_XML_TEXT || type == KC_XML_CDATA || type == KC_XML_ENTITY_REFERENCE || type == KC_XML_ENTITY
             ? S_OK
             : E_FAIL;
}

HRESULT pgvLoadReferenceDocument(GvTemplateDocument* document) {
  GvPainterContext* painter = document->Painter();
  if (!painter) return E_FAIL;
  wchar_t* source = nullptr;
  pgvPrepareSource(painter, &source);
  if (!source) return E_FAIL;
  ReferenceControl reference;
  reference.object = GveCreateFromSyntax(source, nullptr, painter->ide ? painter->ide->session : nullptr, 0);
  // The source was allocated from the painter's pool and is needed for compiling alone, so it goes
  // back at once, before the result is tested.
  KcPoolFree(painter->pool, source);
  if (!reference.object) return E_FAIL;
  reference.control = GveCreateControl(GVE_CONTROL_CLASS, L"", 0, 0, 0, 0, 0, painter->canvas, 0,
                                       GetModuleHandleW(nullptr), reference.object);
  if (!reference.control) return E_FAIL;
  IKcXmlDocument* rendered = nullptr;
  IUnknown* extra = nullptr;
  const int32_t answer = GveGetXhtmlDocument(reference.control, &rendered, &extra);
  // This answer is told apart from other failures: the caller gets E_NOTIMPL and lastError is not
  // touched.
  if (answer == -5) return E_NOTIMPL;
  if (answer != 0 || !rendered) {
    if (rendered) rendered->Release();
    if (extra) extra->Release();
    document->lastError = pgvTemplateMessage(GV_TEMPLATE_ERROR_SERVICE);
    return E_FAIL;
  }
  // The former rendering is given up only now that the new one is there, so a failure above keeps
  // the old reference usable.
  if (document->referenceDocument) document->referenceDocument->Release();
  if (document->referenceExtra) document->referenceExtra->Release();
  // The document takes over both references; the control and its object are destroyed when
  // `reference` goes out of scope.
  document->referenceDocument = rendered;
  document->referenceExtra = extra;
  document->referencePrefixLength = DataFormPosition(rendered);
  return S_OK;
}

// For XML the skeleton of pgvNewTemplate is filled with one element per column, nested by group
// level, followed by one for each nested report.
HRESULT pgvBuildDefaultTemplate(GvTemplateDocument* document) {
  if (document->Xhtml()) return BuildDefaultXhtml(document);
  HRESULT status = pgvNewTemplate(document);
  if (FAILED(status)) return status;
  GvPainterContext* painter = document->Painter();
  if (!painter) return status;
  TemplateItem* current = document->FindDetailStart(document->FirstTop());
  GvDataDefinition* data = painter->layout ? painter->layout->data : nullptr;
  if (current && data && data->columns) {
    std::vector<std::wstring> placed;
    if (data->levelCount > 0 && data->levels) {
      // The row element made by pgvNewTemplate stops being the detail start, which moves to the
      // innermost group element in the loop below.
      document->ClearDetailStart(current);
      // With two levels in a report "r", r_row takes the columns of level 1 and the child
      // r_group1, which starts a group; r_group1 takes the columns of level 2 and the child
      // r_group2, which becomes the detail start. `current` ends there, so the remaining columns
      // go into it.
      for (int level = 0; level < data->levelCount; ++level) {
        for (const std::wstring& column : GroupColumns(data->levels[level].columns)) {
          int kind = 0;
          // Names in the group list that are not column controls are skipped here and not noted as
          // placed, so the loop below may still add them as plain columns.
          if (!document->FindControlByName(column.c_str(), &kind) || kind != GV_KIND_COLUMN) continue;
          placed.push_back(column);
          status = AddNamedText(document, current, column.c_str(), column.c_str());
          if (FAILED(status)) return status;
        }
        wchar_t name[600];
        swprintf(name, 600, L"%ls_group%d", document->reportName.c_str(), level + 1);
        TemplateItem* made = nullptr;
        document->editItem = nullptr;
        document->insertBefore = nullptr;
        status = document->AddElement(&made, name, current, nullptr);
        if (FAILED(status)) return status;
        current = made;
        if (level + 1 < data->levelCount) document->SetGroupHeaderStart(made);
        else document->SetDetailStart(made);
      }
    }
    for (int i = 0; i < data->columnCount; ++i) {
      const GvColumnEntry& column = data->columns[i];
      if (!column.name || column.type == 7) continue;
      bool done = false;
      // A column already put into a group element must not be repeated in the detail.
      for (const std::wstring& name : placed) done = done || name == column.name;
      if (done) continue;
      status = AddNamedText(document, current, column.name, column.name);
      if (FAILED(status)) break;
    }
  }
  if (current && painter->canvas) {
    int guard = 0;
    for (KXDrawGob* gob = kxDrawGetGobFirst(painter->canvas); gob && guard < 1000000;
         gob = kxDrawGetGobNext(painter->canvas, gob), ++guard) {
      auto* record = static_cast<GvControlRecord*>(kxDrawGetUserData(painter->canvas, gob));
      if (!record || record->kind != GV_KIND_REPORT || !record->name) continue;
      // The element is named after the nested report's data object where there is one, while its
      // text is always the control's name: a control "dw_1" showing "d_items" gives an element
      // d_items holding dw_1.
      const wchar_t* object = record->nested && record->nested->dataObject ? record->nested->dataObject : record->name;
      status = AddNamedText(document, current, object, record->name);
      if (FAILED(status)) break;
    }
  }
  document->modified = 0;
  return status;
}

// A name passed in must exist. Without one the template marked as in use is taken, then the list's
// first, and with an empty list a default is built.
HRESULT pgvLoadTemplate(GvTemplateDocument* document, const wchar_t* name) {
  IGV_DataTemplateList* list = pgvTemplateList(document, false);
  std::wstring chosen = name ? name : L"";
  if (chosen.empty() && list) chosen = pgvTemplateText(list->GetUseTemplate());
  auto* stored = list ? static_cast<IGV_DataTemplateEntry*>(list->GetFirstTemplate()) : nullptr;
  if (stored && !chosen.empty()) {
    IGV_DataTemplateEntry* found = FindTemplate(list, chosen);
    // Only a name the caller asked for is an error when missing; a stale "in use" name falls back
    // to the first template.
    if (!found && name && name[0]) {
      document->lastError = pgvFormatString(GV_TEMPLATE_NOT_FOUND, name);
      return E_INVALIDARG;
    }
    if (found) stored = found;
  } else if (name && name[0]) {
    document->lastError = pgvFormatString(GV_TEMPLATE_NOT_FOUND, name);
    return E_INVALIDARG;
  }
  if (!stored) return pgvBuildDefaultTemplate(document);
  // Kept before the parse, which starts a new document, to tell below whether the failing template
  // is the one already being edited.
  const std::wstring ownName = document->templateName;
  HRESULT status = pgvParseTemplate(document, stored);
  if (SUCCEEDED(status)) {
    document->templateName = Limited(pgvTemplateText(stored->GetName()));
    document->templateComment = Limited(pgvTemplateText(stored->GetComment()));
    if (!document->Xhtml()) pgvApplySchemaOptions(document, pgvTemplateText(stored->GetOptions()).c_str());
    document->modified = 0;
    return status;
  }
  const std::wstring involved = !chosen.empty() ? chosen : pgvTemplateText(stored->GetName());
  const std::wstring note = pgvFormatString(GV_TEMPLATE_PARSE_ERROR, involved.c_str());
  std::wstring error = document->lastError.empty() ? note : document->lastError + L"\r\n" + note;
  // Opening a different template by name has failed: the caller gets the error, and no default is
  // put in its place.
  if (name && name[0] && ownName != name) {
    document->lastError = error;
    return status;
  }
  // For the document's own template, or a load without a name, the editor still needs something to
  // show, so a default is built. The parse failure is returned all the same, so a failing status
  // here can come with a usable document.
  const HRESULT built = pgvBuildDefaultTemplate(document);
  // Set after the build, which may write a message of its own over it.
  document->lastError = error;
  return FAILED(built) ? built : status;
}

HRESULT pgvSaveTemplate(GvTemplateDocument* document, const wchar_t* name, const wchar_t* comment) {
  // An empty or null name or comment leaves the document's present one in force; saving without
  // any name is refused.
  if (name && name[0]) document->templateName = Limited(name);
  if (comment && comment[0]) document->templateComment = Limited(comment);
  if (document->templateName.empty()) return E_INVALIDARG;
  GvPainterContext* painter = document->Painter();
  if (!painter || !painter->records) return E_FAIL;
  std::wstring text, declared;
  bool hasDeclared = false;
  // The text is written before the lists are touched, so a document that cannot be serialized
  // changes nothing in the store.
  HRESULT status = pgvSerializeTemplate(document, &text, &declared, &hasDeclared);
  if (FAILED(status)) return status;
  const bool xhtml = document->Xhtml();
  const std::wstring options = xhtml ? std::wstring() : pgvBuildSchemaOptions(document);
  TemplateItem* type = DocumentTypeItem(document);
  // A report without templates has no sets yet. An XML template needs the import set as well,
  // because its name is listed there too.
  if (!painter->records->exportTemplates) painter->records->exportTemplates = GveNewExportTemplateSet();
  if (!xhtml && !painter->records->importTemplates) painter->records->importTemplates = GveNewImportTemplateSet();
  IGV_DataTemplateList* list = pgvTemplateList(document, false);
  if (!list) return E_FAIL;
  // An existing entry is updated where it stands and keeps its place in the list; a name not found
  // leads to a new entry, which is linked in after it was filled.
  IGV_DataTemplateEntry* entry = FindTemplate(list, document->templateName);
  const bool made = entry == nullptr;
  if (made) {
    status = xhtml ? GveCreateXhtmlTemplate(&entry) : GveCreateXmlTemplate(&entry);
    if (FAILED(status) || !entry) return E_FAIL;
    Str templateName(document->templateName);
    entry->SetName(templateName.get());
  }
  Str storedText(text), storedComment(document->templateComment);
  entry->SetText(storedText.get());
  entry->SetComment(storedComment.get());
  if (!xhtml) {
    Str storedOptions(options), storedEncoding(declared);
    entry->SetOptions(options.empty() ? nullptr : storedOptions.get());
    entry->SetEncoding(hasDeclared ? storedEncoding.get() : nullptr);
    // Without a document type the three values are set to null, which clears what an earlier save
    // may have stored.
    entry->SetPublicId(type ? type->publicId : nullptr);
    entry->SetSystemId(type ? type->systemId : nullptr);
    entry->SetInternalSubset(type ? type->internalSubset : nullptr);
  }
  if (made) {
    auto* first = static_cast<IGV_DataTemplateEntry*>(list->GetFirstTemplate());
    // A new template goes second, after the list's first.
    status = first ? first->InsertAfter(entry) : (list->SetFirstTemplate(entry), S_OK);
    if (FAILED(status) || list->GetFirstTemplate() == nullptr) {
      // Takes the new entry out again when it could not be linked into the list.
      entry->Remove();
      return E_FAIL;
    }
    if (!xhtml) {
      // The import list chooses among the XML templates by name.
      IGV_DataTemplateList* import = pgvTemplateList(document, true);
      if (import && !FindTemplate(import, document->templateName))
        GveTemplateSetAddTemplate(painter->records->importTemplates, GVE_LIST_XML, document->templateName.c_str());
    }
  }
  document->modified = 0;
  Notify(document);
  // A copy, because loading assigns document->templateName while it still reads the name it was
  // given. The result of that load is the result of the save, so a template that was stored but
  // does not parse back reports a failure.
  const std::wstring reload = document->templateName;
  return pgvLoadTemplate(document, reload.c_str());
}

// A null name means the document's own template. A template that does not exist and a No to the
// question both give S_OK, so success does not prove that something was removed.
HRESULT pgvDeleteTemplate(GvTemplateDocument* document, const wchar_t* name, bool ask) {
  const std::wstring wanted = name ? std::wstring(name) : document->templateName;
  if (wanted.empty()) return E_INVALIDARG;
  IGV_DataTemplateList* list = pgvTemplateList(document, false);
  IGV_DataTemplateEntry* entry = FindTemplate(list, wanted);
  if (!entry) return S_OK;
  if (ask && pgvMessageBox(document->Painter(), nullptr, MB_ICONQUESTION | MB_YESNO, GV_TEMPLATE_DELETE_QUERY,
                           wanted.c_str()) != IDYES)
    return S_OK;
  // A list must not go on naming a deleted template as the one in use; the choice is cleared if it
  // was this one and left alone otherwise.
  const auto clearUse = [&wanted](IGV_DataTemplateList* of) {
    if (of && pgvTemplateText(of->GetUseTemplate()) == wanted) of->SetUseTemplate(nullptr);
  };
  if (!document->Xhtml()) {
    IGV_DataTemplateList* import = pgvTemplateList(document, true);
    // An XML template is also listed for import under the same name, so that entry goes with it.
    if (IGV_DataTemplateEntry* imported = FindTemplate(import, wanted)) imported->Remove();
    clearUse(import);
  }
  clearUse(list);
  entry->Remove();
  Notify(document);
  // The document has lost its stored form, so another is loaded: the one in use, else the first,
  // else a default. Deleting some other template leaves the document as it is.
  if (!name || wanted == document->templateName) return pgvLoadTemplate(document, nullptr);
  return S_OK;
}

// Gives one line per stored template, in the list's order, with a bar between name and comment:
// "orders|Monthly export". An empty or missing list gives an empty text.
std::wstring pgvListTemplates(GvTemplateDocument* document) {
  std::wstring out;
  IGV_DataTemplateList* list = pgvTemplateList(document, false);
  auto* at = list ? static_cast<IGV_DataTemplateEntry*>(list->GetFirstTemplate()) : nullptr;
  for (int guard = 0; at && guard < 100000; ++guard) {
    out += pgvTemplateText(at->GetName()) + L"|" + pgvTemplateText(at->GetComment()) + L"\n";
    IGV_DataTemplateEntry* next = nullptr;
    if (FAILED(at->GetNext(&next))) break;
    at = next;
  }
  return out;
}
