// Describe of the settings objects: the answers by attribute name.
#include <stdlib.h>
#include <wchar.h>

#include <initializer_list>

#include "core/instance.h"
#include "model/settings/settings.h"
#include "model/settings/settings_internal.h"
#include "model/settings/settings_records.h"
#include "model/describe.h"

namespace {

// Answers requests for single settings attributes. A name is looked up in the keyword table of its
// object, and the token found picks the field, list getter or state switch whose value is appended
// to the describe context. gvDescribeSettings resolves the head word and fetches the record from
// the instance; gvSettingsDescribe then hands it to the describer of its kind. Template requests
// go on reading an index and an item word from the context's scanner. NotMine means the name
// belongs elsewhere, Failed that the request cannot be met. The generator below is the only
// changeable state and is set from outside.
GVStyleSheetGenerator styleSheetGenerator = nullptr;

// Gives null both for a missing object and for a failed GetText, so callers need one test only.
// The pointer comes from the object itself and is not freed here.
const wchar_t* textOf(IKcString* object) {
  const wchar_t* text = nullptr;
  if (!object || FAILED(object->GetText(&text))) return nullptr;
  return text;
}

// The enumerated answer of a value, "?" outside the names given.
GVAnswer answerName(GVDescribeContext* context, int32_t value, std::initializer_list<const wchar_t*> names) {
  // The position in the list is the stored value, so the order of the names is part of the
  // contract. With three names, value 1 passes the first and answers the second; 3 or -1 matches
  // nothing and ends at "?".
  int32_t index = 0;
  for (const wchar_t* name : names) {
    if (index++ == value) {
      gvDescribeAppend(context, name);
      return GVAnswer::Answered;
    }
  }
  gvDescribeAppend(context, L"?");
  return GVAnswer::Answered;
}

// A number inside 0..high, else "!".
GVAnswer answerRange(GVDescribeContext* context, int32_t value, int32_t high) {
  // Both ends count as inside: with high 6, the values 0 and 6 are appended as numbers, while 7
  // and -1 give "!". The result is Answered either way.
  if (value >= 0 && value <= high) gvDescribeAppendLong(context, value);
  else gvDescribeAppend(context, L"!");
  return GVAnswer::Answered;
}

// --- template items --------------------------------------------------------------

void releaseToken(GVDescribeContext* context, KcLexToken* token) {
  if (token) KcLexRelease(context->pool, token);
}

// Takes one punctuation token and releases it whether it matches or not. A wrong token is
// therefore not given back, which suits readItemPath, where a mismatch ends the request as
// malformed.
bool takePunct(GVDescribeContext* context, const wchar_t* text) {
  KcLexToken* token = KcLexTakeValue(context->scanner, KC_LEX_PUNCT);
  const bool match = token && wcscmp(token->text, text) == 0;
  releaseToken(context, token);
  return match;
}

// "[" n "]" "." item after the name TEMPLATE: the item word's token (in `items`)
// and the template number; 1 read, -1 no "[" (given back), 0 malformed.
int readItemPath(GVDescribeContext* context, const GVKeywordEntry* items, int16_t count, int* number, int16_t* item) {
  // For the rest of a request such as [2].Name the steps leave 2 in number and the keyword index
  // of Name in item. Both are only meaningful when the result is 1, since number is already set
  // when a later part turns out malformed.
  KCLEX scanner = context->scanner;
  KcLexToken* open = KcLexTakeValue(scanner, KC_LEX_PUNCT);
  if (!open) return -1;
  if (wcscmp(open->text, L"[") != 0) {
    // The token belongs to the scanner again once the push back succeeds; only a refused one is
    // released here, so it is neither leaked nor released twice.
    if (!KcLexPushBack(scanner, open, 1)) releaseToken(context, open);
    return -1;
  }
  releaseToken(context, open);
  KcLexToken* digits = KcLexTakeValue(scanner, KC_LEX_INTEGER);
  if (!digits) return 0;
  // The number is read from its first ten characters at most.
  wchar_t cut[11] = {};
  // wcsncpy adds no terminator when it copies the full ten characters; the eleventh element,
  // zeroed above, ends the string. A text 123456789012 is thus read as 1234567890.
  wcsncpy(cut, digits->text, 10);
  releaseToken(context, digits);
  *number = static_cast<int>(wcstol(cut, nullptr, 10));
  if (!takePunct(context, L"]") || !takePunct(context, L".")) return 0;
  KcLexToken* word = KcLexTakeValue(scanner, KC_LEX_WORD);
  if (!word) return 0;
  *item = gvLookupKeyword(word->text, items, count);
  releaseToken(context, word);
  // An item word outside the keyword table leaves a negative index and counts as malformed, so
  // after a result of 1 the callers can use item without testing its sign.
  return *item >= 0 ? 1 : 0;
}

// The n-th template (from 1; 1 or less the first), or null past the end.
template <class Template>
Template* nthTemplate(Template* first, int number) {
  // For number 3 the loop takes two steps and stops at the third template. For 0 it takes none and
  // returns the first. On a chain of two, number 3 ends with null, which the callers turn into
  // Failed.
  Template* at = first;
  for (int n = 1; at && n < number; ++n) {
    Template* next = nullptr;
    at->GetNext(&next);
    at = next;
  }
  return at;
}

// Separates three outcomes of the path: no index gives an empty answer, a malformed path or an
// index past the end gives Failed, and a good path appends the chosen text.
GVAnswer describeXmlTemplateItem(GVDescribeContext* context, IGV_ExportDataXMLTemplate* first) {
  int number = 0;
  int16_t item = -1;
  const int path = readItemPath(context, gvXmlTemplateItemKeywords, GV_XMLITEM_KEYWORD_COUNT, &number, &item);
  if (path < 0) {
    // Without an index the request names no item: an empty answer.
    gvDescribeAppend(context, L"");
    return GVAnswer::Answered;
  }
  // A path of 0 must not reach nthTemplate: number may still be 0 then, and that would select the
  // first template.
  IGV_ExportDataXMLTemplate* at = path ? nthTemplate(first, number) : nullptr;
  if (!at) return GVAnswer::Failed;
  IKcString* text = nullptr;
  switch (item) {
    case GV_XMLITEM_COMMENT:
      text = at->GetComment();
      break;
    case GV_XMLITEM_ENCODING:
      text = at->GetEncoding();
      break;
    case GV_XMLITEM_INTERNALSUBSET:
      text = at->GetInternalSubset();
      break;
    case GV_XMLITEM_NAME:
      text = at->GetName();
      break;
    case GV_XMLITEM_OPTIONS:
      text = at->GetOptions();
      break;
    case GV_XMLITEM_PUBLICID:
      text = at->GetPublicId();
      break;
    case GV_XMLITEM_SYSTEMID:
      text = at->GetSystemId();
      break;
    case GV_XMLITEM_XML:
      text = at->GetXml();
      break;
    default:
      return GVAnswer::Failed;
  }
  // A text that is not set goes on as null, not as an empty string, so the two stay distinct up to
  // gvDescribeAppend.
  gvDescribeAppend(context, textOf(text));
  return GVAnswer::Answered;
}

// Follows the same steps as the XML variant, with its own keyword table and three texts to choose
// from.
GVAnswer describeXhtmlTemplateItem(GVDescribeContext* context, IGV_ExportDataXHTMLTemplate* first) {
  int number = 0;
  int16_t item = -1;
  const int path = readItemPath(context, gvXhtmlTemplateItemKeywords, GV_XHTMLITEM_KEYWORD_COUNT, &number, &item);
  if (path < 0) {
    // Without an index the request names no item: an empty answer.
    gvDescribeAppend(context, L"");
    return GVAnswer::Answered;
  }
  IGV_ExportDataXHTMLTemplate* at = path ? nthTemplate(first, number) : nullptr;
  if (!at) return GVAnswer::Failed;
  // The last branch takes every item other than the comment and the name. A keyword added to the
  // table needs a branch of its own here, or it would answer with the XHTML text.
  IKcString* text = item == GV_XHTMLITEM_COMMENT ? at->GetComment()
                    : item == GV_XHTMLITEM_NAME  ? at->GetName()
                                                 : at->GetXhtml();
  gvDescribeAppend(context, textOf(text));
  return GVAnswer::Answered;
}

// --- the objects -------------------------------------------------------------------

GVAnswer describeWeb(GVSettingsKind kind, void* record, GVDescribeContext* context, int16_t token) {
  // Keywords with an attribute field are settled here for all web kinds. What follows handles just
  // the tokens that gvFindSettingsAttr does not know.
  if (const GVSettingsAttr* attr = gvFindSettingsAttr(kind, token)) {
    gvDescribeAppendValue(context, *gvSettingsAttrSlot(record, attr), nullptr);
    return GVAnswer::Answered;
  }
  if (kind == GV_SETTINGS_HTMLTABLE) {
    // The style sheet the HTML generation makes for the report, not the stored text.
    if (styleSheetGenerator) return styleSheetGenerator(context, context->instance);
    gvDescribeAppend(context, L"");
    return GVAnswer::Answered;
  }
  // For the remaining kinds the attribute fields are all there is to answer, so a token without
  // one fails. The cast below relies on this test.
  if (kind != GV_SETTINGS_HTMLGEN) return GVAnswer::Failed;
  auto* html = static_cast<GVHTMLGenRecord*>(record);
  switch (token) {
    case GV_HTMLGEN_PAGINGMETHOD:
      return answerName(context, html->pagingMethod, {L"PostBack!", L"Callback!", L"XMLClientSide!"});
    case GV_HTMLGEN_SELFLINK:
      // The two self link answers tell a missing link, "?", from a link that has no argument text,
      // which gives an empty string.
      if (html->selfLink) gvDescribeAppendValue(context, html->selfLink->first, nullptr);
      else gvDescribeAppend(context, L"?");
      return GVAnswer::Answered;
    case GV_HTMLGEN_SELFLINKARGS:
      gvDescribeAppend(context, html->selfLink ? (html->selfLink->text ? html->selfLink->text : L"") : L"?");
      return GVAnswer::Answered;
    default:
      break;
  }
  const GVHtmlGenSwitch* entry = gvFindHtmlGenSwitch(token);
  // A switch can be listed and still not be open to Describe; its answered mark decides. This test
  // also holds back the one inverted entry of the table, so the boolean below is appended without
  // regard to the inverted mark. An inverted entry that is to be answered would need its value
  // flipped here.
  if (!entry || !entry->answered) return GVAnswer::Failed;
  if (!html->state) {
    gvDescribeAppend(context, L"?");
    return GVAnswer::Answered;
  }
  // The offset counts bytes from the start of the state block, hence the char pointer. The text
  // mark then says whether a string pointer or a 32-bit flag lies there, and must agree with the
  // type of the field.
  const char* field = reinterpret_cast<const char*>(html->state) + entry->offset;
  if (entry->text) {
    const wchar_t* text = *reinterpret_cast<wchar_t* const*>(field);
    gvDescribeAppend(context, text ? text : L"");
  } else {
    gvDescribeAppendBoolean(context, *reinterpret_cast<const uint32_t*>(field) != 0);
  }
  return GVAnswer::Answered;
}

// Attribute settings are appended as expressions, the two enumerations by name, and templates
// through the item path. The context's scanner is used only for the template request.
GVAnswer describeExportXml(CGV_ExportDataXMLTemplateList* list, GVDescribeContext* context, int16_t token) {
  switch (token) {
    case GV_EXPORTXML_EXPANDEMPTYTAGS:
      gvDescribeAppendValue(context, list->ExpandEmptyTagsAttribute(), nullptr);
      return GVAnswer::Answered;
    case GV_EXPORTXML_HEADGROUPS:
      gvDescribeAppendValue(context, list->HeadGroupsAttribute(), nullptr);
      return GVAnswer::Answered;
    case GV_EXPORTXML_INCLUDEWHITESPACE:
      gvDescribeAppendValue(context, list->IncludeWhitespaceAttribute(), nullptr);
      return GVAnswer::Answered;
    case GV_EXPORTXML_USETEMPLATE:
      gvDescribeAppendValue(context, list->UseTemplateAttribute(), nullptr);
      return GVAnswer::Answered;
    case GV_EXPORTXML_METADATATYPE:
      return answerName(context, list->GetMetaDataType(), {L"XMLNone!", L"XMLSchema!", L"XMLDTD!"});
    case GV_EXPORTXML_SAVEMETADATA:
      return answerName(context, list->GetSaveMetaData(), {L"MetaDataInternal!", L"MetaDataExternal!"});
    case GV_EXPORTXML_TEMPLATECOUNT:
      gvDescribeAppendLong(context, gvTemplateCount(list->First()));
      return GVAnswer::Answered;
    case GV_EXPORTXML_TEMPLATE:
      if (!list->First()) {
        // With no template at all the request fails before the index is read, so
        // describeXmlTemplateItem is never given a null first template.
        gvDescribeAppend(context, L"?");
        return GVAnswer::Failed;
      }
      return describeXmlTemplateItem(context, list->First());
    default:
      return GVAnswer::Failed;
  }
}

// The trace settings are plain members of the list, not expressions, so they are appended
// directly; a trace file that is not set answers as an empty string.
GVAnswer describeImportXml(CGV_ImportDataXMLTemplateList* list, GVDescribeContext* context, int16_t token) {
  switch (token) {
    case GV_IMPORTXML_TRACE:
      gvDescribeAppendBoolean(context, list->trace != 0);
      return GVAnswer::Answered;
    case GV_IMPORTXML_TRACEFILE:
      gvDescribeAppend(context, list->traceFile ? list->traceFile : L"");
      return GVAnswer::Answered;
    case GV_IMPORTXML_USETEMPLATE:
      gvDescribeAppendValue(context, list->UseTemplateAttribute(), nullptr);
      return GVAnswer::Answered;
    default:
      return GVAnswer::Failed;
  }
}

// Works as describeExportXml does, but knows just the template choice, the count and the template
// items.
GVAnswer describeExportXhtml(CGV_ExportDataXHTMLTemplateList* list, GVDescribeContext* context, int16_t token) {
  switch (token) {
    case GV_EXPORTXHTML_USETEMPLATE:
      gvDescribeAppendValue(context, list->UseTemplateAttribute(), nullptr);
      return GVAnswer::Answered;
    case GV_EXPORTXHTML_TEMPLATECOUNT:
      gvDescribeAppendLong(context, gvTemplateCount(list->First()));
      return GVAnswer::Answered;
    case GV_EXPORTXHTML_TEMPLATE:
      if (!list->First()) {
        gvDescribeAppend(context, L"?");
        return GVAnswer::Failed;
      }
      return describeXhtmlTemplateItem(context, list->First());
    default:
      return GVAnswer::Failed;
  }
}

// Numbers outside their range answer "!" instead of the stored value. The limits 6, 2, 5 and 3 are
// the same ones the image reader applies when it loads these settings, so both places must change
// together.
GVAnswer describeExportPdf(CGV_ExportDataPDF* list, GVDescribeContext* context, int16_t token) {
  switch (token) {
    case GV_EXPORTPDF_CUSTOMPOSTSCRIPT:
      gvDescribeAppendValue(context, list->CustomPostScriptAttribute(), nullptr);
      return GVAnswer::Answered;
    case GV_EXPORTPDF_XSLFOPPRINT:
      gvDescribeAppendValue(context, list->XslfopPrintAttribute(), nullptr);
      return GVAnswer::Answered;
    case GV_EXPORTPDF_METHOD:
      return answerName(context, list->GetMethod(), {L"Distill!", L"XSLFOP!", L"NativePDF!"});
    case GV_EXPORTPDF_CUSTOMSIZE:
      return answerRange(context, list->GetCustomSize(), 6);
    case GV_EXPORTPDF_CUSTOMORIENTATION:
      return answerRange(context, list->GetCustomOrientation(), 2);
    case GV_EXPORTPDF_PDFSTANDARD:
      return answerRange(context, list->GetPdfStandard(), 5);
    case GV_EXPORTPDF_IMAGEFORMAT:
      return answerRange(context, list->GetImageFormat(), 3);
    case GV_EXPORTPDF_USEPRINTSPEC: {
      const int32_t value = list->GetUsePrintSpec();
      gvDescribeAppend(context, value == 1 ? L"yes" : value == 0 ? L"no" : L"!");
      return GVAnswer::Answered;
    }
    case GV_EXPORTPDF_MASTERPASSWORD:
    case GV_EXPORTPDF_USERPASSWORD:
      // A password is never given away, set or not.
      gvDescribeAppend(context, nullptr);
      return GVAnswer::Answered;
    case GV_EXPORTPDF_RESTRICTIONS: {
      // The stored text is answered word for word, but only if the permission table evaluates it
      // to zero or more. A negative result gives "!", and a text that is not set goes on as null.
      const wchar_t* text = textOf(list->GetRestrictions());
      if (!text) gvDescribeAppend(context, nullptr);
      else gvDescribeAppend(context, gvPdfPermissionTable()->Evaluate(text) >= 0 ? text : L"!");
      return GVAnswer::Answered;
    }
    default:
      return GVAnswer::Failed;
  }
}

}  // namespace

GVAnswer gvSettingsDescribe(GVSettingsKind kind, void* record, GVDescribeContext* context, const wchar_t* name) {
  // The kind is checked before it is used as an index into gvSettingsTables.
  if (kind < 0 || kind >= GV_SETTINGS_COUNT || !context || !name) return GVAnswer::NotMine;
  const GVSettingsTable& table = gvSettingsTables[kind];
  const int16_t token = gvLookupKeyword(name, table.keywords, table.count);
  if (token < 0) return GVAnswer::NotMine;
  // Tested after the keyword, so an unknown name stays NotMine even without a record, and only a
  // known one answers "?".
  if (!record) {
    gvDescribeAppend(context, L"?");
    return GVAnswer::Answered;
  }
  switch (kind) {
    case GV_SETTINGS_EXPORT_XML:
      // A cast from void pointer adjusts nothing, so record must have been made from a pointer to
      // this very list class, not from one to its base.
      return describeExportXml(static_cast<CGV_ExportDataXMLTemplateList*>(record), context, token);
    case GV_SETTINGS_IMPORT_XML:
      return describeImportXml(static_cast<CGV_ImportDataXMLTemplateList*>(record), context, token);
    case GV_SETTINGS_EXPORT_PDF:
      return describeExportPdf(static_cast<CGV_ExportDataPDF*>(record), context, token);
    case GV_SETTINGS_EXPORT_XHTML:
      return describeExportXhtml(static_cast<CGV_ExportDataXHTMLTemplateList*>(record), context, token);
    default:
      return describeWeb(kind, record, context, token);
  }
}

// The name is tested before the record is fetched. A foreign name is therefore NotMine, leaving it
// open to others, while a known name on an instance without the record is Failed.
GVAnswer gvDescribeSettings(GVDescribeContext* context, const wchar_t* head, const wchar_t* name) {
  const int kind = gvSettingsKindOf(head);
  if (kind < 0 || !context) return GVAnswer::NotMine;
  const auto settings = static_cast<GVSettingsKind>(kind);
  const GVSettingsTable& table = gvSettingsTables[kind];
  if (!name || gvLookupKeyword(name, table.keywords, table.count) < 0) return GVAnswer::NotMine;
  // A report without the record has no such object: the request fails.
  void* record = gvSettingsRecord(context->instance, settings, 0);
  return record ? gvSettingsDescribe(settings, record, context, name) : GVAnswer::Failed;
}

// Appends the attribute names of the objects the instance has, in the order of kOrder. One failed
// append turns the result to 0, but the remaining objects are still visited.
int gvDescribeSettingsAttributeNames(GVDescribeContext* context) {
  if (!context || !context->instance) return 0;
  static const GVSettingsKind kOrder[] = {GV_SETTINGS_HTMLTABLE,  GV_SETTINGS_HTMLGEN,      GV_SETTINGS_EXPORT_XML,
                                          GV_SETTINGS_IMPORT_XML, GV_SETTINGS_EXPORT_XHTML, GV_SETTINGS_EXPORT_PDF,
                                          GV_SETTINGS_CSSGEN,     GV_SETTINGS_JSGEN,        GV_SETTINGS_XHTMLGEN,
                                          GV_SETTINGS_XMLGEN,     GV_SETTINGS_XSLTGEN};
  int result = 1;
  for (GVSettingsKind kind : kOrder) {
    if (!gvSettingsRecord(context->instance, kind, 0)) continue;
    const GVSettingsTable& table = gvSettingsTables[kind];
    if (!gvDescribeAttributeNames(context, table.keywords, table.count, 0, table.prefix)) result = 0;
  }
  return result;
}

// Passing null removes the generator; the HTML table request then answers with an empty string.
void gvSetStyleSheetGenerator(GVStyleSheetGenerator generator) { styleSheetGenerator = generator; }
