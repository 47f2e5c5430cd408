// The section readers of the settings sections. Each is called after the keyword
// and "(", reads "name = value" pairs up to the first token that is not a word,
// and leaves the closing ")" to the compiler. Values are stored only when the
// whole section was read; a repeated section replaces what the earlier one gave,
// keywords it leaves out falling back to their defaults.
//
// Values replaced by a repeated section are not freed here: during a compile the
// constant table may still hand them to later attributes. They go with the pool.
#include <stdint.h>
#include <string.h>
#include <wchar.h>

#include "core/instance.h"
#include "model/settings/settings.h"
#include "model/settings/settings_internal.h"
#include "expr/syntax_context.h"

namespace {

// Looks in three places in order: the compile's own context, then the instance's, then a newly
// initialised one. The result is kept in the compile context, so later sections of the same
// compile return at the first test. It must succeed before attribute values are read.
bool ensureExprContext(GVCompileContext* context) {
  if (context->exprContext) return true;
  GVInstance* instance = context->instance;
  context->exprContext = instance->exprContext ? instance->exprContext : gvExprContextInit(instance);
  return context->exprContext != nullptr;
}

// An attribute value of the kind from a quoted text, shared with equal constants
// of the compile; false when no text follows.
bool takeAttribute(GVCompileContext* context, uint16_t kind, GVExprNode** value) {
  int16_t error = 0;
  GVExprNode* taken = gvSyntaxTakeExpression(context, &error, kind);
  // Both signs of failure are tested, so `*value` is written only on success and a failed read
  // leaves the caller's variable as it was.
  if (error || !taken) return false;
  *value = gvSyntaxInternConstant(context, taken);
  return true;
}

// An integer that the 16-bit field of the object image holds (either spelling); a
// larger one is an error rather than a value cut when the report is saved.
int takeShort(GVCompileContext* context, int32_t* value) {
  // The range joins the signed and unsigned 16-bit ranges, so -1 and 65535 are both accepted and
  // 65536 is not. The result follows the reader's convention of 0 for success, so callers test it
  // the other way round from takeAttribute.
  return gvSyntaxTakeIntegerIn(context, value, INT16_MIN, UINT16_MAX);
}

// The next word looked up in `table`: its token, -1 for a word not in it (the
// word consumed; `word` gets its text when asked), -2 when no word follows.
int16_t takeKeyword(GVCompileContext* context, const GVKeywordEntry* table, int16_t count, bool* isPaging = nullptr) {
  // The two negative results must stay distinct: the section loops end normally on -2, while -1
  // makes them fail.
  KcLexToken* word = gvSyntaxTake(context, KC_LEX_WORD);
  if (!word) return -2;
  const int16_t token = gvLookupKeyword(word->text, table, count);
  // Set only for a word the table lacks, compared without regard to case. It has to happen before
  // the drop below, because it still reads the word's text.
  if (isPaging) *isPaging = token < 0 && _wcsicmp(word->text, L"paging") == 0;
  gvSyntaxDrop(context, word);
  return token;
}

// --- the web generation settings ------------------------------------------------------

int16_t readWebSection(GVCompileContext* context, GVSettingsKind kind) {
  // Returns 0 when the section was read and 1 on failure. It works in two phases: the loop gathers
  // everything into locals, then the tail builds the self link and writes the record. Every
  // failing return comes before the first write to the record's fields, so keep new checks above
  // that point.
  if (!context || !context->instance) return 1;
  void* record = gvSettingsRecord(context->instance, kind, 1);
  if (!record || !ensureExprContext(context)) return 1;
  const GVSettingsTable& table = gvSettingsTables[kind];
  // Starts all null, and that null is what later clears an attribute the section leaves out. The
  // token is used directly as the index, so the size must cover the largest keyword table.
  GVExprNode* values[GV_HTMLGEN_KEYWORD_COUNT] = {};  // by token; every table is smaller
  wchar_t* styleSheet = nullptr;
  int32_t pagingMethod = 0;
  GVExprNode* selfLink = nullptr;
  wchar_t* selfLinkArgs = nullptr;
  bool selfLinkGiven = false;

  for (;;) {
    bool isPaging = false;
    // Only the XML data section passes the flag. In every other kind "paging" stays an unknown
    // word and fails the section just below.
    const int16_t token =
        takeKeyword(context, table.keywords, table.count, kind == GV_SETTINGS_XMLGEN ? &isPaging : nullptr);
    if (token == -2) break;
    if (token < 0 && !isPaging) return 1;
    // A paging item comes back with token -1, so it skips the lookup and must never reach
    // `values[token]`.
    const GVSettingsAttr* attr = isPaging ? nullptr : gvFindSettingsAttr(kind, token);
    const bool special =
        (kind == GV_SETTINGS_HTMLTABLE && token == GV_HTMLTABLE_STYLESHEET) ||
        (kind == GV_SETTINGS_HTMLGEN &&
         (token == GV_HTMLGEN_PAGINGMETHOD || token == GV_HTMLGEN_SELFLINK || token == GV_HTMLGEN_SELFLINKARGS));
    // The run-time switches of htmlgen are modify-only.
    if (!isPaging && !attr && !special) return 1;
    if (!gvSyntaxTakeEquals(context)) return 1;
    if (isPaging) {
      // Earlier writers put a paging item here; it is read and means nothing.
      int32_t ignored = 0;
      // The integer must still be consumed, or the loop would find it where the next keyword is
      // expected and end the section early. A value that is not an integer fails the section.
      if (gvSyntaxTakeInteger(context, &ignored)) return 1;
      continue;
    }
    if (attr) {
      // A keyword given twice in one section simply overwrites its slot, so the last value wins.
      if (!takeAttribute(context, attr->kind, &values[token])) return 1;
      continue;
    }
    // Only the special keywords get this far. The table section has just one, so its kind alone
    // decides; the remaining branches belong to the HTML generation.
    if (kind == GV_SETTINGS_HTMLTABLE) {
      styleSheet = gvSyntaxTakeString(context);
      if (!styleSheet) return 1;
    } else if (token == GV_HTMLGEN_PAGINGMETHOD) {
      if (takeShort(context, &pagingMethod)) return 1;
    } else if (token == GV_HTMLGEN_SELFLINK) {
      if (!takeAttribute(context, GV_ATTR_TEXT, &selfLink)) return 1;
      // Either keyword sets this flag, so a link is also made when only the arguments are given;
      // its `first` is then null.
      selfLinkGiven = true;
    } else {
      selfLinkArgs = gvSyntaxTakeString(context);
      if (!selfLinkArgs) return 1;
      selfLinkGiven = true;
    }
  }

  // Built after the loop because the link and its arguments may come in either order. Without
  // either keyword it stays null, and storing that null drops the link of an earlier section.
  GVNamedExprList* link = nullptr;
  if (selfLinkGiven) {
    link = gvNewSelfLink(context->instance);
    if (!link) return 1;
    link->first = selfLink;
    link->text = selfLinkArgs;
    if (selfLinkArgs) {
      int16_t error = 0;
      // The parser gets the new list and hands one back, so go on with the returned pointer and
      // not the one passed in.
      link = gvSyntaxParseNamedExpressions(context, &error, selfLinkArgs, link);
      if (error || !link) return 1;
    }
  }

  const GVSettingsAttrList attrs = gvSettingsAttrs(kind);
  // Walks every attribute of the kind, not just those given. If a table section names only
  // `border`, the slots of `cellSpacing`, `cellPadding` and the others receive null, which means
  // not set.
  for (int i = 0; i < attrs.count; ++i) *gvSettingsAttrSlot(record, &attrs.attrs[i]) = values[attrs.attrs[i].token];
  if (kind == GV_SETTINGS_HTMLTABLE) {
    static_cast<GVHTMLTableRecord*>(record)->styleSheet = styleSheet;
  } else if (kind == GV_SETTINGS_HTMLGEN) {
    auto* html = static_cast<GVHTMLGenRecord*>(record);
    // The cast folds the two accepted spellings together: -1 and 65535 both become 65535. A
    // section without the keyword stores 0, GV_PAGING_POSTBACK.
    html->pagingMethod = static_cast<uint16_t>(pagingMethod);
    html->selfLink = link;
    // An existing state block is reused, so pointers to it stay valid. If a new one cannot be
    // made, the reset below is skipped and the section still succeeds.
    if (!html->state) html->state = gvNewHtmlGenState(context->instance);
    if (GVHTMLGenState* state = html->state) {
      state->leading[0] = state->leading[1] = state->leading[2] = -1;
      state->fourGLWeb = 0;
    }
  }
  return 0;
}

// --- template groups ------------------------------------------------------------------

// Reads "(" item = "text" ... ")" into `texts` (indexed by item token); false for a
// malformed group. The texts are instance-pool copies the caller frees.
bool readTemplateGroup(GVCompileContext* context, const GVKeywordEntry* items, int16_t count, wchar_t** texts) {
  // On false the array may already hold texts from the items read before the error, so the caller
  // has to free it in both cases.
  if (!gvSyntaxTakeToken(context, KC_LEX_OPEN)) return false;
  for (;;) {
    // Tested before each item, so an empty group "()" is accepted and leaves every text null.
    if (gvSyntaxTakeToken(context, KC_LEX_CLOSE)) return true;
    const int16_t token = takeKeyword(context, items, count);
    // Any negative token fails here, -2 as well: unlike a section, a group has to end with its own
    // ")".
    if (token < 0 || !gvSyntaxTakeEquals(context)) return false;
    wchar_t* text = gvSyntaxTakeString(context);
    if (!text) return false;
    // A repeated item replaces the earlier text, which is held only by this array and can be freed
    // at once.
    if (texts[token]) KcPoolFree(context->pool, texts[token]);
    texts[token] = text;
  }
}

void freeTexts(GVCompileContext* context, wchar_t** texts, int count) {
  for (int i = 0; i < count; ++i) {
    if (texts[i]) KcPoolFree(context->pool, texts[i]);
    // Clearing the slot makes a second call on the same array harmless.
    texts[i] = nullptr;
  }
}

// A string object of a text, null for none.
IKcString* stringOf(const wchar_t* text, CKX_String* holder) {
  *holder = CKX_String(text);
  // The object comes from the caller's holder and not from a local that would end here. Each call
  // replaces the holder's string, so use the object before calling again with the same holder.
  return holder->GetObject();
}

// Frees a chain of templates read by a section that then failed.
template <class Template>
void removeChain(Template* first) {
  while (first) {
    // The successor is fetched before the removal, since the current template must not be used
    // after it.
    Template* next = nullptr;
    first->GetNext(&next);
    first->Remove();
    first = next;
  }
}

// A repeated template section replaces the templates: the import list, which
// shows the XML list's first template, must follow.
void followImportList(GVInstance* instance) {
  // Both lists are asked for without creating them; if either is missing there is nothing to keep
  // in step.
  CGV_ImportDataXMLTemplateList* imported = gvImportXmlList(instance, 0);
  CGV_ExportDataXMLTemplateList* exported = gvExportXmlList(instance, 0);
  if (imported && exported) imported->SetFirst(gvImportView(exported->First()));
}

}  // namespace

// Reads one parenthesised group and returns a template not yet linked to any list, or null on
// failure. The caller chains it and must remove it if its section fails later.
CGV_ExportDataXMLTemplate* gvSyntaxXmlTemplate(GVCompileContext* context) {
  if (!context) return nullptr;
  wchar_t* texts[GV_XMLITEM_KEYWORD_COUNT] = {};
  const bool read = readTemplateGroup(context, gvXmlTemplateItemKeywords, GV_XMLITEM_KEYWORD_COUNT, texts);
  CGV_ExportDataXMLTemplate* made = read ? CGV_ExportDataXMLTemplate::Create() : nullptr;
  if (made) {
    // One holder serves all the setters in turn, because each one has taken its argument before
    // the next string is made. An item left out arrives as a null text.
    CKX_String holder;
    made->SetName(stringOf(texts[GV_XMLITEM_NAME], &holder));
    made->SetComment(stringOf(texts[GV_XMLITEM_COMMENT], &holder));
    made->SetXml(stringOf(texts[GV_XMLITEM_XML], &holder));
    made->SetEncoding(stringOf(texts[GV_XMLITEM_ENCODING], &holder));
    made->SetPublicId(stringOf(texts[GV_XMLITEM_PUBLICID], &holder));
    made->SetSystemId(stringOf(texts[GV_XMLITEM_SYSTEMID], &holder));
    made->SetInternalSubset(stringOf(texts[GV_XMLITEM_INTERNALSUBSET], &holder));
    made->SetOptions(stringOf(texts[GV_XMLITEM_OPTIONS], &holder));
  }
  // Runs for success and failure alike, and only after the setters have read the texts.
  freeTexts(context, texts, GV_XMLITEM_KEYWORD_COUNT);
  return made;
}

// Works like the XML template reader, with its own item table and three texts.
CGV_ExportDataXHTMLTemplate* gvSyntaxXhtmlTemplate(GVCompileContext* context) {
  if (!context) return nullptr;
  wchar_t* texts[GV_XHTMLITEM_KEYWORD_COUNT] = {};
  const bool read = readTemplateGroup(context, gvXhtmlTemplateItemKeywords, GV_XHTMLITEM_KEYWORD_COUNT, texts);
  CGV_ExportDataXHTMLTemplate* made = read ? CGV_ExportDataXHTMLTemplate::Create() : nullptr;
  if (made) {
    CKX_String holder;
    made->SetName(stringOf(texts[GV_XHTMLITEM_NAME], &holder));
    made->SetComment(stringOf(texts[GV_XHTMLITEM_COMMENT], &holder));
    made->SetXhtml(stringOf(texts[GV_XHTMLITEM_XHTML], &holder));
  }
  freeTexts(context, texts, GV_XHTMLITEM_KEYWORD_COUNT);
  return made;
}

// --- export.xml -------------------------------------------------------------------------

int16_t gvSyntaxExportXml(GVCompileContext* context) {
  // Gathers values and a private chain of new templates, and touches the list only after the loop.
  // A failing section therefore leaves the earlier templates in place.
  if (!context || !context->instance) return 1;
  CGV_ExportDataXMLTemplateList* list = gvExportXmlList(context->instance, 1);
  if (!list || !ensureExprContext(context)) return 1;
  GVExprNode* useTemplate = nullptr;
  GVExprNode* headGroups = nullptr;
  GVExprNode* expandEmptyTags = nullptr;
  GVExprNode* includeWhitespace = nullptr;
  int32_t metaDataType = 0;
  int32_t saveMetaData = 0;
  CGV_ExportDataXMLTemplate* first = nullptr;
  CGV_ExportDataXMLTemplate* last = nullptr;
  // Captures by reference, so it removes whatever chain exists at the moment of the call,
  // including none. Failures inside the loop must go through it, or the templates read so far
  // would be left behind.
  auto fail = [&]() -> int16_t {
    removeChain<IGV_ExportDataXMLTemplate>(first);
    return 1;
  };

  for (;;) {
    const int16_t token = takeKeyword(context, gvExportXmlKeywords, GV_EXPORTXML_KEYWORD_COUNT);
    if (token == -2) break;
    // The template count is in the keyword table but is refused in a section; the templates
    // themselves determine it.
    if (token < 0 || token == GV_EXPORTXML_TEMPLATECOUNT || !gvSyntaxTakeEquals(context)) return fail();
    bool good = true;
    switch (token) {
      case GV_EXPORTXML_EXPANDEMPTYTAGS:
        good = takeAttribute(context, GV_ATTR_BOOLEAN, &expandEmptyTags);
        break;
      case GV_EXPORTXML_HEADGROUPS:
        good = takeAttribute(context, GV_ATTR_BOOLEAN, &headGroups);
        break;
      case GV_EXPORTXML_INCLUDEWHITESPACE:
        good = takeAttribute(context, GV_ATTR_BOOLEAN, &includeWhitespace);
        break;
      case GV_EXPORTXML_METADATATYPE:
        good = takeShort(context, &metaDataType) == 0;
        break;
      case GV_EXPORTXML_SAVEMETADATA:
        good = takeShort(context, &saveMetaData) == 0;
        break;
      case GV_EXPORTXML_USETEMPLATE:
        good = takeAttribute(context, GV_ATTR_TEXT, &useTemplate);
        break;
      case GV_EXPORTXML_TEMPLATE: {
        CGV_ExportDataXMLTemplate* added = gvSyntaxXmlTemplate(context);
        good = added != nullptr;
        if (added) {
          // Appending at the tail keeps the source order. With templates A, B and C, `first` stays
          // A while `last` moves on to C.
          if (last) last->InsertAfter(added);
          else first = added;
          last = added;
        }
        break;
      }
      default:
        good = false;
        break;
    }
    if (!good) return fail();
  }

  // The old templates go before the new chain is set. With no template in the section `first` is
  // null and the list ends up empty.
  list->RemoveTemplates();
  list->SetUseTemplateAttribute(useTemplate);
  list->SetHeadGroupsAttribute(headGroups);
  list->SetExpandEmptyTagsAttribute(expandEmptyTags);
  list->SetIncludeWhitespaceAttribute(includeWhitespace);
  list->SetMetaDataType(metaDataType);
  list->SetSaveMetaData(saveMetaData);
  list->SetFirst(first);
  // Has to come after SetFirst, because it reads the export list's first template.
  followImportList(context->instance);
  return 0;
}

// --- import.xml -------------------------------------------------------------------------

int16_t gvSyntaxImportXml(GVCompileContext* context) {
  if (!context || !context->instance) return 1;
  CGV_ImportDataXMLTemplateList* list = gvImportXmlList(context->instance, 1);
  if (!list || !ensureExprContext(context)) return 1;
  // These locals need no clean-up on failure: this section reads no templates of its own, only
  // settings.
  GVExprNode* useTemplate = nullptr;
  int trace = 0;
  wchar_t* traceFile = nullptr;
  for (;;) {
    const int16_t token = takeKeyword(context, gvImportXmlKeywords, GV_IMPORTXML_KEYWORD_COUNT);
    if (token == -2) break;
    if (token < 0 || !gvSyntaxTakeEquals(context)) return 1;
    if (token == GV_IMPORTXML_TRACE) {
      int16_t error = 0;
      trace = gvSyntaxTakeBoolean(context, &error);
      if (error) return 1;
    } else if (token == GV_IMPORTXML_TRACEFILE) {
      // An earlier file name in the same section has not been stored anywhere yet, so it can be
      // freed before the next is read.
      if (traceFile) KcPoolFree(context->pool, traceFile);
      traceFile = gvSyntaxTakeString(context);
      if (!traceFile) return 1;
    } else if (!takeAttribute(context, GV_ATTR_TEXT, &useTemplate)) {
      return 1;
    }
  }
  list->SetUseTemplateAttribute(useTemplate);
  // The import list shows the export list's templates. If no export list exists yet, the export
  // section sets this link later through followImportList.
  if (CGV_ExportDataXMLTemplateList* exported = gvExportXmlList(context->instance, 0))
    list->SetFirst(gvImportView(exported->First()));
  list->trace = trace ? 1 : 0;
  if (traceFile) list->traceFile = traceFile;
  return 0;
}

// --- export.xhtml -----------------------------------------------------------------------

int16_t gvSyntaxExportXhtml(GVCompileContext* context) {
  if (!context || !context->instance) return 1;
  CGV_ExportDataXHTMLTemplateList* list = gvExportXhtmlList(context->instance, 1);
  if (!list || !ensureExprContext(context)) return 1;
  GVExprNode* useTemplate = nullptr;
  CGV_ExportDataXHTMLTemplate* first = nullptr;
  CGV_ExportDataXHTMLTemplate* last = nullptr;
  for (;;) {
    const int16_t token = takeKeyword(context, gvExportXhtmlKeywords, GV_EXPORTXHTML_KEYWORD_COUNT);
    if (token == -2) break;
    // The tests short-circuit, so "=" is taken only after an accepted keyword. Every failure, from
    // here or from the branches below, meets in the single exit that removes the chain.
    bool good = token >= 0 && token != GV_EXPORTXHTML_TEMPLATECOUNT && gvSyntaxTakeEquals(context);
    if (good && token == GV_EXPORTXHTML_USETEMPLATE) {
      good = takeAttribute(context, GV_ATTR_TEXT, &useTemplate);
    } else if (good) {
      CGV_ExportDataXHTMLTemplate* added = gvSyntaxXhtmlTemplate(context);
      good = added != nullptr;
      if (added) {
        if (last) last->InsertAfter(added);
        else first = added;
        last = added;
      }
    }
    if (!good) {
      removeChain<IGV_ExportDataXHTMLTemplate>(first);
      return 1;
    }
  }
  // Reached only after a complete read; as in the XML export, the old templates are removed before
  // the new chain is set.
  list->RemoveTemplates();
  list->SetUseTemplateAttribute(useTemplate);
  list->SetFirst(first);
  return 0;
}

// --- export.pdf -------------------------------------------------------------------------

namespace {

// A value outside 0 to `high` becomes 0 instead of failing the section or being cut to the limit:
// with a high of 6, 6 stays 6, while 7 and -1 both give 0.
int32_t inRange(int32_t value, int32_t high) { return value >= 0 && value <= high ? value : 0; }

}  // namespace

int16_t gvSyntaxExportPdf(GVCompileContext* context) {
  if (!context || !context->instance) return 1;
  CGV_ExportDataPDF* list = gvExportPdfList(context->instance, 1);
  if (!list || !ensureExprContext(context)) return 1;
  GVExprNode* customPostScript = nullptr;
  GVExprNode* xslfopPrint = nullptr;
  // Starts at 0, so an integer item left out is stored as 0. Only the slots of the five tokens
  // sharing a case below are ever filled.
  int32_t numbers[GV_EXPORTPDF_KEYWORD_COUNT] = {};  // the integer items by token
  int32_t usePrintSpec = 0;
  for (;;) {
    const int16_t token = takeKeyword(context, gvExportPdfKeywords, GV_EXPORTPDF_KEYWORD_COUNT);
    if (token == -2) break;
    // Passwords and restrictions are never part of a source.
    const bool secret = token == GV_EXPORTPDF_MASTERPASSWORD || token == GV_EXPORTPDF_USERPASSWORD ||
                        token == GV_EXPORTPDF_RESTRICTIONS;
    if (token < 0 || secret || !gvSyntaxTakeEquals(context)) return 1;
    switch (token) {
      case GV_EXPORTPDF_CUSTOMPOSTSCRIPT:
        if (!takeAttribute(context, GV_ATTR_BOOLEAN, &customPostScript)) return 1;
        break;
      case GV_EXPORTPDF_XSLFOPPRINT:
        if (!takeAttribute(context, GV_ATTR_BOOLEAN, &xslfopPrint)) return 1;
        break;
      case GV_EXPORTPDF_USEPRINTSPEC: {
        int16_t error = 0;
        usePrintSpec = gvSyntaxTakeBoolean(context, &error);
        if (error) return 1;
        break;
      }
      case GV_EXPORTPDF_METHOD:
      case GV_EXPORTPDF_CUSTOMSIZE:
      case GV_EXPORTPDF_CUSTOMORIENTATION:
      case GV_EXPORTPDF_PDFSTANDARD:
      case GV_EXPORTPDF_IMAGEFORMAT:
        if (takeShort(context, &numbers[token])) return 1;
        break;
      default:
        return 1;
    }
  }
  // Writing starts after the last possible failure, so the object never gets half a section. The
  // method is passed on as read, while the other four numbers go through inRange.
  list->SetMethod(numbers[GV_EXPORTPDF_METHOD]);
  list->SetCustomPostScriptAttribute(customPostScript);
  list->SetXslfopPrintAttribute(xslfopPrint);
  list->SetCustomSize(inRange(numbers[GV_EXPORTPDF_CUSTOMSIZE], 6));
  list->SetCustomOrientation(inRange(numbers[GV_EXPORTPDF_CUSTOMORIENTATION], 2));
  list->SetPdfStandard(inRange(numbers[GV_EXPORTPDF_PDFSTANDARD], 5));
  list->SetUsePrintSpec(usePrintSpec == 1 ? 1 : 0);
  list->SetImageFormat(inRange(numbers[GV_EXPORTPDF_IMAGEFORMAT], 3));
  return 0;
}

// --- the web sections and the dispatch ------------------------------------------------------

int16_t gvSyntaxHtmlTable(GVCompileContext* context) { return readWebSection(context, GV_SETTINGS_HTMLTABLE); }
int16_t gvSyntaxHtmlGen(GVCompileContext* context) { return readWebSection(context, GV_SETTINGS_HTMLGEN); }
int16_t gvSyntaxXhtmlGen(GVCompileContext* context) { return readWebSection(context, GV_SETTINGS_XHTMLGEN); }
int16_t gvSyntaxCssGen(GVCompileContext* context) { return readWebSection(context, GV_SETTINGS_CSSGEN); }
int16_t gvSyntaxXmlGen(GVCompileContext* context) { return readWebSection(context, GV_SETTINGS_XMLGEN); }
int16_t gvSyntaxXsltGen(GVCompileContext* context) { return readWebSection(context, GV_SETTINGS_XSLTGEN); }
int16_t gvSyntaxJsGen(GVCompileContext* context) { return readWebSection(context, GV_SETTINGS_JSGEN); }

// Chooses the reader by kind and passes its result on: 0 for a section read, 1 for failure or an
// unknown kind.
int16_t gvSyntaxSettingsSection(GVCompileContext* context, GVSettingsKind kind) {
  switch (kind) {
    case GV_SETTINGS_EXPORT_XML:
      return gvSyntaxExportXml(context);
    case GV_SETTINGS_IMPORT_XML:
      return gvSyntaxImportXml(context);
    case GV_SETTINGS_EXPORT_PDF:
      return gvSyntaxExportPdf(context);
    case GV_SETTINGS_EXPORT_XHTML:
      return gvSyntaxExportXhtml(context);
    default:
      // Relies on the web kinds lying together in the enum between these two. A kind added inside
      // that range goes to readWebSection, which indexes the settings tables with it.
      if (kind >= GV_SETTINGS_HTMLTABLE && kind <= GV_SETTINGS_JSGEN) return readWebSection(context, kind);
      return 1;
  }
}

// The block comes from the instance and may be null, so callers check it before filling `first`
// and `text`.
GVNamedExprList* gvNewSelfLink(GVInstance* instance) {
  return static_cast<GVNamedExprList*>(gvInstanceAlloc(instance, sizeof(GVNamedExprList)));
}
