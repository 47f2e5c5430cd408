/*
 * Builds the text of an export section by laying the current values of a template set over the
 * section text kept at load. The kept text is cut into attributes without decoding them, so what
 * the set does not hold is copied back character for character. The values read from the set form
 * an ordered list, and the merge replaces, inserts or drops attributes by that list. If the set
 * has no list, or reading it throws, the kept text is returned unchanged. A set still at its
 * defaults creates no section where none was kept.
 */
#include "sourcewriter/export_sections.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <utility>
#include <vector>

#include "gvengine/gve_templates.h"
#include "layout/report_records.h"

namespace {

bool Blank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }

// One attribute of a section as written: its name folded to lower case and its whole text.
struct RawAttribute {
  // Lower case because it is matched against the lower-case names of the managed list. An empty
  // name marks an attribute the merge inserted itself.
  std::wstring name;
  // Runs from the first letter of the name to the end of the value, with the original case,
  // spacing and escapes: "Method = 1" stays exactly that while its name is "method".
  std::wstring raw;
};

// The attributes of the section's outer group, each with its text as it stands.
std::vector<RawAttribute> RawAttributes(const std::wstring& text) {
  std::vector<RawAttribute> out;
  // Empty kept text has no parenthesis and yields no attributes, which is how a brand new section
  // starts.
  const size_t open = text.find(L'(');
  if (open == std::wstring::npos) return out;
  const size_t size = text.size();
  size_t at = open + 1;
  while (at < size) {
    while (at < size && Blank(text[at])) ++at;
    // Groups inside a value are consumed whole below, so a closing parenthesis met here is the end
    // of the section.
    if (at >= size || text[at] == L')') break;
    const size_t start = at;
    RawAttribute attribute;
    while (at < size && !Blank(text[at]) && text[at] != L'=' && text[at] != L'(' && text[at] != L')')
      attribute.name += static_cast<wchar_t>(towlower(text[at++]));
    while (at < size && Blank(text[at])) ++at;
    if (at < size && text[at] == L'=') {
      ++at;
      while (at < size && Blank(text[at])) ++at;
    }
    if (at < size && text[at] == L'"') {
      // A tilde takes the next character with it, so the quote in ~" does not end the value.
      for (++at; at < size && text[at] != L'"'; ++at)
        if (text[at] == L'~' && at + 1 < size) ++at;
      if (at < size) ++at;
    } else if (at < size && text[at] == L'(') {
      // Finds the matching parenthesis by depth, ignoring those inside quotes. In
      // template=(xml="f(x" name="a") the inner parenthesis is quoted, so the depth goes 1, 0 and
      // the group ends at the last character.
      int depth = 0;
      bool quoted = false;
      for (; at < size; ++at) {
        const wchar_t c = text[at];
        if (quoted) {
          if (c == L'~' && at + 1 < size) ++at;
          else if (c == L'"') quoted = false;
        } else if (c == L'"') {
          quoted = true;
        } else if (c == L'(') {
          ++depth;
        } else if (c == L')' && --depth == 0) {
          ++at;
          break;
        }
      }
    } else {
      while (at < size && !Blank(text[at]) && text[at] != L')') ++at;
    }
    if (at == start) {
      ++at;  // a stray character
      continue;
    }
    attribute.raw = text.substr(start, at - start);
    out.push_back(std::move(attribute));
  }
  return out;
}

// Puts text into the form that is read back from quotes: a"b becomes a~"b and a line break becomes
// ~r~n. Null gives an empty string. The tilde itself must be doubled, or a literal "~t" in the
// text would be read back as a TAB.
std::wstring Escaped(const wchar_t* text) {
  std::wstring out;
  for (; text && *text; ++text) {
    switch (*text) {
      case L'"':
        out += L"~\"";
        break;
      case L'~':
        out += L"~~";
        break;
      case L'\r':
        out += L"~r";
        break;
      case L'\n':
        out += L"~n";
        break;
      case L'\t':
        out += L"~t";
        break;
      default:
        out += *text;
    }
  }
  return out;
}

// Null stands for both "no string object" and "the text could not be read"; callers treat either
// as not set. An empty text is not null and counts as set.
const wchar_t* TextOf(IKcString* text) {
  const wchar_t* value = nullptr;
  if (!text || FAILED(text->GetText(&value))) return nullptr;
  return value;
}

// name="TEXT~tEXPRESSION", or empty with neither.
std::wstring TextAttribute(const wchar_t* name, IKcString* text, IKcString* expression) {
  const wchar_t* value = TextOf(text);
  const wchar_t* formula = TextOf(expression);
  if (!value && !formula) return std::wstring();
  // With an expression but no text, the quotes open straight onto the separator:
  // useTemplate="~tEXPRESSION".
  std::wstring out = std::wstring(name) + L"=\"" + Escaped(value);
  // The separator is added outside Escaped; passed through it, "~t" would turn into "~~t" and no
  // longer part the two halves.
  if (formula) out += L"~t" + Escaped(formula);
  return out + L"\"";
}

// name=N, as the engine writes its plain numbers.
std::wstring NumberAttribute(const wchar_t* name, int32_t value) {
  return std::wstring(name) + L"=" + std::to_wstring(value);
}

// name="N", or name="N~tEXPRESSION" with an expression: a value that may carry one.
std::wstring ValueAttribute(const wchar_t* name, int32_t value, IKcString* expression) {
  const wchar_t* formula = TextOf(expression);
  std::wstring out = std::wstring(name) + L"=\"" + std::to_wstring(value);
  // A value of 1 with the expression a > 0 gives "1~ta > 0" inside the quotes.
  if (formula) out += L"~t" + Escaped(formula);
  return out + L"\"";
}

// The order of the pairs matters as well as their content: it decides where Merge places an
// attribute that the kept section lacks.
typedef std::vector<std::pair<std::wstring, std::wstring>> Managed;  // lower-case name, text

// The kept section with the managed attributes written over it, in the kept order; one it
// lacks goes where the engine writes it, before the first kept attribute that follows it in
// the managed order, else before the templates (the engine reads the settings first), so
// that the next load keeps the same order; a managed attribute with an empty text is left
// out.
std::wstring Merge(const wchar_t* opening, const std::wstring& kept, const Managed& managed,
                   const std::vector<std::wstring>* items = nullptr) {
  // Marks the managed attributes that are dealt with, so that each is written at most once even if
  // the kept section repeats it.
  std::vector<bool> written(managed.size(), false);
  std::vector<RawAttribute> attributes = RawAttributes(kept);
  // With the list's templates given, they replace the kept ones, after the settings.
  if (items)
    attributes.erase(std::remove_if(attributes.begin(), attributes.end(),
                                    [](const RawAttribute& attribute) { return attribute.name == L"template"; }),
                     attributes.end());
  // The managed attributes the kept section lacks go before its first template.
  size_t templates = attributes.size();
  // Stops at the first template, or leaves the index at the end when there is none. Everything
  // before it counts as settings.
  for (size_t i = 0; i < attributes.size() && templates == attributes.size(); ++i)
    if (attributes[i].name == L"template") templates = i;
  for (size_t i = 0; i < managed.size(); ++i) {
    bool present = false;
    for (const RawAttribute& attribute : attributes) present = present || attribute.name == managed[i].first;
    if (present) continue;
    // Marked even when the text is empty: there is nothing to insert and nothing left to replace
    // later.
    written[i] = true;
    if (managed[i].second.empty()) continue;
    // Looks for the first kept setting that comes later in the managed order. If method and
    // nativepdf.customsize are kept, distill.custompostscript goes in at index 1, then
    // xslfop.print at index 2, still before customsize. With no such setting the place is just
    // before the templates.
    size_t at = templates;
    for (size_t a = 0; a < templates && at == templates; ++a)
      for (size_t j = i + 1; j < managed.size(); ++j)
        if (attributes[a].name == managed[j].first) at = a;
    // The empty name keeps the inserted text from matching a managed name, so the output loop
    // copies it as it stands.
    attributes.insert(attributes.begin() + static_cast<std::ptrdiff_t>(at), RawAttribute{L"", managed[i].second});
    // The insertion is at or before the first template, which has therefore moved one place on.
    ++templates;
  }
  std::wstring out = opening;
  for (const RawAttribute& attribute : attributes) {
    size_t found = managed.size();
    for (size_t i = 0; i < managed.size(); ++i)
      if (managed[i].first == attribute.name) found = i;
    if (found == managed.size()) {
      out += attribute.raw + L" ";
      continue;
    }
    // An attribute whose new text is empty disappears from its kept place. This is how a cleared
    // useTemplate is removed from the source.
    if (!written[found] && !managed[found].second.empty()) out += managed[found].second + L" ";
    written[found] = true;
  }
  // The kept templates were erased above, so the list's templates are the only ones written, and
  // an empty list leaves none.
  if (items)
    for (const std::wstring& item : *items) out += item + L" ";
  return out + L")";
}

// One template as the engine writes it: template=(comment="..." ... ), each field that is
// set, XML templates with their encoding, ids, subset and options.
std::wstring TemplateItem(IGV_DataTemplateEntry* entry, bool xhtml) {
  // The order of the field calls below is the order in the source. A field with an empty text is
  // still written, as comment="", but one without a text is skipped.
  std::wstring out = L"template=(";
  const auto field = [&out](const wchar_t* key, IKcString* value) {
    const wchar_t* text = TextOf(value);
    if (text) out += std::wstring(key) + L"=\"" + Escaped(text) + L"\" ";
  };
  field(L"comment", entry->GetComment());
  if (xhtml) {
    field(L"name", entry->GetName());
    field(L"xhtml", entry->GetText());
  } else {
    field(L"encoding", entry->GetEncoding());
    field(L"internalsubset", entry->GetInternalSubset());
    field(L"name", entry->GetName());
    field(L"publicid", entry->GetPublicId());
    field(L"systemid", entry->GetSystemId());
    field(L"xml", entry->GetText());
    field(L"options", entry->GetOptions());
  }
  // Each field ends in a blank; the last is removed so that the closing parenthesis follows
  // directly. With no field set the text ends in "(" and is left alone.
  if (out.back() == L' ') out.pop_back();
  return out + L")";
}

// The list's templates in chain order (at most 100,000).
std::vector<std::wstring> TemplateItems(IGV_DataTemplateList* list, bool xhtml) {
  std::vector<std::wstring> out;
  auto* at = static_cast<IGV_DataTemplateEntry*>(list->GetFirstTemplate());
  // The bound ends the walk even if the chain loops back on itself. A failed step also ends it and
  // keeps the templates gathered so far.
  for (int guard = 0; at && guard < 100000; ++guard) {
    out.push_back(TemplateItem(at, xhtml));
    IGV_DataTemplateEntry* next = nullptr;
    if (FAILED(at->GetNext(&next))) break;
    at = next;
  }
  return out;
}

// Returns null when the writer, its painter or the records are missing, so callers can pass on
// whatever they have.
GveTemplateSet* SetOf(GvSourceWriter* writer, bool exportSet) {
  const GvReportRecords* records = writer && writer->painter ? writer->painter->records : nullptr;
  if (!records) return nullptr;
  return exportSet ? records->exportTemplates : records->importTemplates;
}

}  // namespace

std::wstring pgvExportSection(GvSourceWriter* writer, const wchar_t* opening) {
  if (!writer || !opening) return std::wstring();
  const std::wstring kept = pgvKeptSection(writer, opening);
  // The comparison ignores case and includes the parenthesis. An opening that is neither xml nor
  // pdf is taken as xhtml.
  const int kind = _wcsicmp(opening, L"export.xml(") == 0   ? GVE_LIST_XML
                   : _wcsicmp(opening, L"export.pdf(") == 0 ? GVE_LIST_PDF
                                                            : GVE_LIST_XHTML;
  IGV_DataTemplateList* list = GveTemplateSetList(SetOf(writer, true), kind);
  if (!list) return kept;
  Managed managed;
  // Becomes true when something in the set differs from its default. It matters only when no
  // section was kept.
  bool changed = false;
  std::vector<std::wstring> templates;
  try {
    if (kind == GVE_LIST_PDF) {
      auto* pdf = static_cast<IGV_ExportDataPDFProperties*>(list->GetExtension());
      if (pdf) {
        // Listed in the order the engine writes them, as Merge relies on. The first of each pair
        // is lower case for matching, even where the written name is not, as with
        // distill.customPostScript.
        managed = {
            {L"method", NumberAttribute(L"method", pdf->GetMethod())},
            {L"distill.custompostscript", ValueAttribute(L"distill.customPostScript", pdf->GetCustomPostScript(),
                                                         pdf->GetCustomPostScriptExpression())},
            {L"xslfop.print", ValueAttribute(L"xslfop.print", pdf->GetXslfopPrint(), pdf->GetXslfopPrintExpression())},
            {L"nativepdf.customsize", NumberAttribute(L"nativepdf.customsize", pdf->GetCustomSize())},
            {L"nativepdf.customorientation",
             NumberAttribute(L"nativepdf.customorientation", pdf->GetCustomOrientation())},
            {L"nativepdf.pdfstandard", NumberAttribute(L"nativepdf.pdfstandard", pdf->GetPdfStandard())},
            {L"nativepdf.useprintspec",
             std::wstring(L"nativepdf.useprintspec=") + (pdf->GetUsePrintSpec() == 1 ? L"yes" : L"no")},
            {L"nativepdf.imageformat", NumberAttribute(L"nativepdf.imageformat", pdf->GetImageFormat())}};
        // These tests must cover the same properties as the list above: one that is left out here
        // could be changed without a new section being written for it.
        changed = pdf->GetMethod() != 0 || pdf->GetCustomPostScript() != 0 || pdf->GetCustomPostScriptExpression() ||
                  pdf->GetXslfopPrint() != 0 || pdf->GetXslfopPrintExpression() || pdf->GetCustomSize() != 0 ||
                  pdf->GetCustomOrientation() != 0 || pdf->GetPdfStandard() != 0 || pdf->GetUsePrintSpec() == 1 ||
                  pdf->GetImageFormat() != 0;
      }
    } else {
      // The text is empty when the list has neither a template name nor an expression, and Merge
      // then drops a kept useTemplate.
      managed.emplace_back(L"usetemplate",
                           TextAttribute(L"useTemplate", list->GetUseTemplate(), list->GetUseTemplateExpression()));
      changed = list->GetUseTemplate() || list->GetUseTemplateExpression();
      templates = TemplateItems(list, kind == GVE_LIST_XHTML);
      changed = changed || !templates.empty();
      if (kind == GVE_LIST_XML) {
        if (auto* xml = static_cast<IGV_ExportDataXMLTemplateListProp*>(list->GetExtension())) {
          managed.emplace_back(L"headgroups",
                               ValueAttribute(L"headGroups", xml->GetHeadGroups(), xml->GetHeadGroupsExpression()));
          managed.emplace_back(L"includewhitespace", ValueAttribute(L"includewhitespace", xml->GetIncludeWhitespace(),
                                                                    xml->GetIncludeWhitespaceExpression()));
          managed.emplace_back(L"metadatatype", NumberAttribute(L"metadatatype", xml->GetMetaDataType()));
          managed.emplace_back(L"savemetadata", NumberAttribute(L"savemetadata", xml->GetSaveMetaData()));
          // headGroups is the exception among these defaults: it starts at 1, so 0 counts as a
          // change, while the other three start at 0.
          changed = changed || xml->GetHeadGroups() != 1 || xml->GetHeadGroupsExpression() ||
                    xml->GetIncludeWhitespace() != 0 || xml->GetIncludeWhitespaceExpression() ||
                    xml->GetMetaDataType() != 0 || xml->GetSaveMetaData() != 0;
        }
      }
    }
  } catch (...) {
    // The list has to be released on this path too. Returning the kept text means a half-read set
    // never reaches the source.
    list->Release();
    return kept;
  }
  list->Release();
  // A kept section is rewritten even when every value is at its default, since the kept text may
  // still hold older values.
  if (kept.empty() && !changed) return std::wstring();
  // The PDF kind passes no item list, which tells Merge to leave any kept templates where they
  // are.
  return Merge(opening, kept, managed, kind == GVE_LIST_PDF ? nullptr : &templates);
}

// Reads only this attribute from the import set's XML list. The trailing blank is added only to
// real text, so an empty result stays empty and can be appended as it is.
std::wstring pgvImportUseTemplate(GvSourceWriter* writer) {
  IGV_DataTemplateList* list = GveTemplateSetList(SetOf(writer, false), GVE_LIST_XML);
  if (!list) return std::wstring();
  std::wstring out = TextAttribute(L"useTemplate", list->GetUseTemplate(), list->GetUseTemplateExpression());
  list->Release();
  return out.empty() ? out : out + L" ";
}
