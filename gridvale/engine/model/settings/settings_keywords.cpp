// The keyword tables of the settings sections, the records of an instance and the
// settings objects over them.
#include <wchar.h>

#include <new>

#include "core/instance.h"
#include "model/describe_paths_internal.h"
#include "model/settings/settings.h"
#include "model/settings/settings_internal.h"
#include "model/modify.h"

// Maps the settings sections and their keywords to numeric tokens, finds or creates the record
// behind a section, and wraps such a record in an object that describes, modifies and writes it.
// gvSettingsKindOf turns a section name into a kind, and the kind selects the keyword table that
// yields the token. gvSettingsRecord leads from a kind to the record belonging to an instance. The
// settings objects carry only work on a kind and a record pointer and pass calls on to shared
// functions, so a record has to exist before gvNewSettingsObject can build an object over it.
const GVKeywordEntry gvHtmlTableKeywords[GV_HTMLTABLE_KEYWORD_COUNT] = {
    {L"BORDER", GV_HTMLTABLE_BORDER, 1},
    {L"CELLPADDING", GV_HTMLTABLE_CELLPADDING, 1},
    {L"CELLSPACING", GV_HTMLTABLE_CELLSPACING, 1},
    {L"GENERATECSS", GV_HTMLTABLE_GENERATECSS, 1},
    {L"NOWRAP", GV_HTMLTABLE_NOWRAP, 1},
    {L"STYLESHEET", GV_HTMLTABLE_STYLESHEET, 1},
    {L"WIDTH", GV_HTMLTABLE_WIDTH, 1},
};

// The array is sized by its COUNT constant, and gvSettingsTables passes that constant on as the
// number of rows. A new keyword needs the constant raised with it: one row too many does not
// compile, while one too few leaves a zeroed row with a null name inside the range handed to
// gvLookupKeyword. The rows are in alphabetical order.
const GVKeywordEntry gvHtmlGenKeywords[GV_HTMLGEN_KEYWORD_COUNT] = {
    {L"BROWSER", GV_HTMLGEN_BROWSER, 1},
    {L"CLIENTCALLBACKABLE", GV_HTMLGEN_CLIENTCALLBACKABLE, 0},
    {L"CLIENTCOMPUTEDFIELDS", GV_HTMLGEN_CLIENTCOMPUTEDFIELDS, 1},
    {L"CLIENTEVENTS", GV_HTMLGEN_CLIENTEVENTS, 1},
    {L"CLIENTFORMATTING", GV_HTMLGEN_CLIENTFORMATTING, 1},
    {L"CLIENTSCRIPTABLE", GV_HTMLGEN_CLIENTSCRIPTABLE, 1},
    {L"CLIENTVALIDATION", GV_HTMLGEN_CLIENTVALIDATION, 1},
    {L"COMMONJSFILE", GV_HTMLGEN_COMMONJSFILE, 1},
    {L"CONTROLDISABLE", GV_HTMLGEN_CONTROLDISABLE, 0},
    {L"CONTROLSASKXSTYLE", GV_HTMLGEN_CONTROLSASKXSTYLE, 0},
    {L"DATEJSFILE", GV_HTMLGEN_DATEJSFILE, 1},
    {L"DISABLEDATACONTEXT", GV_HTMLGEN_DISABLEDATACONTEXT, 0},
    {L"DISABLEROWSELECTEDSTATE", GV_HTMLGEN_DISABLEROWSELECTEDSTATE, 0},
    {L"DISPLAYONLY", GV_HTMLGEN_DISPLAYONLY, 0},
    {L"DOUBLECLICKEDEVENT", GV_HTMLGEN_DOUBLECLICKEDEVENT, 0},
    {L"DYNAMICEVENTHOOK", GV_HTMLGEN_DYNAMICEVENTHOOK, 0},
    {L"ENCODESELFLINKARGS", GV_HTMLGEN_ENCODESELFLINKARGS, 1},
    {L"EXEMPTEDSCRIPTCALLBACKDDGV", GV_HTMLGEN_EXEMPTEDSCRIPTCALLBACKDDGV, 0},
    {L"FIRSTONPAGE", GV_HTMLGEN_FIRSTONPAGE, 1},
    {L"FOURGLWEB", GV_HTMLGEN_FOURGLWEB, 1},
    {L"GENERATEDDGVFRAMES", GV_HTMLGEN_GENERATEDDGVFRAMES, 1},
    {L"GENERATEJAVASCRIPT", GV_HTMLGEN_GENERATEJAVASCRIPT, 1},
    {L"HIGHLIGHTTEXT", GV_HTMLGEN_HIGHLIGHTTEXT, 0},
    {L"HTMLVERSION", GV_HTMLGEN_HTMLVERSION, 1},
    {L"KXNETBUTTONRENDERING", GV_HTMLGEN_KXNETBUTTONRENDERING, 0},
    {L"KXNETREADONLYEVENTS", GV_HTMLGEN_KXNETREADONLYEVENTS, 0},
    {L"MASTEROBJECTNAME", GV_HTMLGEN_MASTEROBJECTNAME, 0},
    {L"NETSCAPELAYERS", GV_HTMLGEN_NETSCAPELAYERS, 1},
    {L"NUMBERJSFILE", GV_HTMLGEN_NUMBERJSFILE, 1},
    {L"OBJECTNAME", GV_HTMLGEN_OBJECTNAME, 1},
    {L"PAGECALLBACKRENDERING", GV_HTMLGEN_PAGECALLBACKRENDERING, 0},
    {L"PAGESIZE", GV_HTMLGEN_PAGESIZE, 1},
    {L"PAGINGMETHOD", GV_HTMLGEN_PAGINGMETHOD, 1},
    {L"QUERYMODERENDERING", GV_HTMLGEN_QUERYMODERENDERING, 0},
    {L"RBUTTONDOWNEVENT", GV_HTMLGEN_RBUTTONDOWNEVENT, 0},
    {L"RENDERBACKGROUND", GV_HTMLGEN_RENDERBACKGROUND, 0},
    {L"RENDERFOREGROUND", GV_HTMLGEN_RENDERFOREGROUND, 0},
    {L"RENDERGOBSINZEROHEIGHTBAND", GV_HTMLGEN_RENDERGOBSINZEROHEIGHTBAND, 0},
    {L"RENDERGRAPH", GV_HTMLGEN_RENDERGRAPH, 0},
    {L"RESOURCEBASE", GV_HTMLGEN_RESOURCEBASE, 1},
    {L"SCRIPTCALLBACKDDGV", GV_HTMLGEN_SCRIPTCALLBACKDDGV, 0},
    {L"SELFLINK", GV_HTMLGEN_SELFLINK, 1},
    {L"SELFLINKARGS", GV_HTMLGEN_SELFLINKARGS, 1},
    {L"SHAREDATARENDERING", GV_HTMLGEN_SHAREDATARENDERING, 0},
    {L"SHAREDATARENDERINGASSLAVE", GV_HTMLGEN_SHAREDATARENDERINGASSLAVE, 0},
    {L"STANDARDCOMPLIANT", GV_HTMLGEN_STANDARDCOMPLIANT, 0},
    {L"STRINGJSFILE", GV_HTMLGEN_STRINGJSFILE, 1},
    {L"SUPPRESSDYNAMICOPTIONS", GV_HTMLGEN_SUPPRESSDYNAMICOPTIONS, 0},
    {L"SUPPRESSEDITEDITFORMAT", GV_HTMLGEN_SUPPRESSEDITEDITFORMAT, 0},
    {L"TABINDEXBASE", GV_HTMLGEN_TABINDEXBASE, 1},
    {L"TREEVIEWMINUSICONURL", GV_HTMLGEN_TREEVIEWMINUSICONURL, 0},
    {L"TREEVIEWPLUSICONURL", GV_HTMLGEN_TREEVIEWPLUSICONURL, 0},
    {L"USERJSFILE", GV_HTMLGEN_USERJSFILE, 1},
};

const GVKeywordEntry gvXhtmlGenKeywords[GV_XHTMLGEN_KEYWORD_COUNT] = {{L"BROWSER", GV_XHTMLGEN_BROWSER, 1}};

const GVKeywordEntry gvCssGenKeywords[GV_CSSGEN_KEYWORD_COUNT] = {
    {L"PUBLISHPATH", GV_CSSGEN_PUBLISHPATH, 1},
    {L"RESOURCEBASE", GV_CSSGEN_RESOURCEBASE, 1},
    {L"SESSIONSPECIFIC", GV_CSSGEN_SESSIONSPECIFIC, 1},
};

const GVKeywordEntry gvXmlGenKeywords[GV_XMLGEN_KEYWORD_COUNT] = {
    {L"INLINE", GV_XMLGEN_INLINE, 1},
    {L"PUBLISHPATH", GV_XMLGEN_PUBLISHPATH, 1},
    {L"RESOURCEBASE", GV_XMLGEN_RESOURCEBASE, 1},
};

// Serves two sections, because the jsgen row of gvSettingsTables points here as well. A token from
// this table does not tell xsltgen from jsgen, so code that handles it has to look at the kind
// too.
const GVKeywordEntry gvXsltGenKeywords[GV_XSLTGEN_KEYWORD_COUNT] = {
    {L"PUBLISHPATH", GV_XSLTGEN_PUBLISHPATH, 1},
    {L"RESOURCEBASE", GV_XSLTGEN_RESOURCEBASE, 1},
};

const GVKeywordEntry gvExportXmlKeywords[GV_EXPORTXML_KEYWORD_COUNT] = {
    {L"EXPANDEMPTYTAGS", GV_EXPORTXML_EXPANDEMPTYTAGS, 0},     {L"HEADGROUPS", GV_EXPORTXML_HEADGROUPS, 1},
    {L"INCLUDEWHITESPACE", GV_EXPORTXML_INCLUDEWHITESPACE, 1}, {L"METADATATYPE", GV_EXPORTXML_METADATATYPE, 1},
    {L"SAVEMETADATA", GV_EXPORTXML_SAVEMETADATA, 1},           {L"TEMPLATE", GV_EXPORTXML_TEMPLATE, 1},
    {L"TEMPLATECOUNT", GV_EXPORTXML_TEMPLATECOUNT, 1},         {L"USETEMPLATE", GV_EXPORTXML_USETEMPLATE, 1},
};

// Has no row in gvSettingsTables, so gvSettingsKindOf cannot lead to it and gvSettingsModifyRecord
// does not search it. The same holds for gvXhtmlTemplateItemKeywords.
const GVKeywordEntry gvXmlTemplateItemKeywords[GV_XMLITEM_KEYWORD_COUNT] = {
    {L"COMMENT", GV_XMLITEM_COMMENT, 1},
    {L"ENCODING", GV_XMLITEM_ENCODING, 1},
    {L"INTERNALSUBSET", GV_XMLITEM_INTERNALSUBSET, 1},
    {L"NAME", GV_XMLITEM_NAME, 1},
    {L"OPTIONS", GV_XMLITEM_OPTIONS, 1},
    {L"PUBLICID", GV_XMLITEM_PUBLICID, 1},
    {L"SYSTEMID", GV_XMLITEM_SYSTEMID, 1},
    {L"XML", GV_XMLITEM_XML, 1},
};

const GVKeywordEntry gvImportXmlKeywords[GV_IMPORTXML_KEYWORD_COUNT] = {
    {L"TRACE", GV_IMPORTXML_TRACE, 1},
    {L"TRACEFILE", GV_IMPORTXML_TRACEFILE, 1},
    {L"USETEMPLATE", GV_IMPORTXML_USETEMPLATE, 1},
};

const GVKeywordEntry gvExportXhtmlKeywords[GV_EXPORTXHTML_KEYWORD_COUNT] = {
    {L"TEMPLATE", GV_EXPORTXHTML_TEMPLATE, 1},
    {L"TEMPLATECOUNT", GV_EXPORTXHTML_TEMPLATECOUNT, 1},
    {L"USETEMPLATE", GV_EXPORTXHTML_USETEMPLATE, 1},
};

const GVKeywordEntry gvXhtmlTemplateItemKeywords[GV_XHTMLITEM_KEYWORD_COUNT] = {
    {L"COMMENT", GV_XHTMLITEM_COMMENT, 1},
    {L"NAME", GV_XHTMLITEM_NAME, 1},
    {L"XHTML", GV_XHTMLITEM_XHTML, 1},
};

// Several of these names contain a dot of their own. gvSettingsModifyRecord hands the name to the
// lookup in one piece, so with the section export.pdf the name has to be NATIVEPDF.CUSTOMSIZE, not
// CUSTOMSIZE.
const GVKeywordEntry gvExportPdfKeywords[GV_EXPORTPDF_KEYWORD_COUNT] = {
    {L"DISTILL.CUSTOMPOSTSCRIPT", GV_EXPORTPDF_CUSTOMPOSTSCRIPT, 1},
    {L"METHOD", GV_EXPORTPDF_METHOD, 1},
    {L"NATIVEPDF.CUSTOMORIENTATION", GV_EXPORTPDF_CUSTOMORIENTATION, 1},
    {L"NATIVEPDF.CUSTOMSIZE", GV_EXPORTPDF_CUSTOMSIZE, 1},
    {L"NATIVEPDF.IMAGEFORMAT", GV_EXPORTPDF_IMAGEFORMAT, 1},
    {L"NATIVEPDF.MASTERPASSWORD", GV_EXPORTPDF_MASTERPASSWORD, 1},
    {L"NATIVEPDF.PDFSTANDARD", GV_EXPORTPDF_PDFSTANDARD, 1},
    {L"NATIVEPDF.RESTRICTIONS", GV_EXPORTPDF_RESTRICTIONS, 1},
    {L"NATIVEPDF.USEPRINTSPEC", GV_EXPORTPDF_USEPRINTSPEC, 1},
    {L"NATIVEPDF.USERPASSWORD", GV_EXPORTPDF_USERPASSWORD, 1},
    {L"XSLFOP.PRINT", GV_EXPORTPDF_XSLFOPPRINT, 1},
};

// The position of a row must equal its kind. gvSettingsModifyRecord indexes this array with the
// kind, while gvSettingsKindOf searches by section name and returns the kind field. A row moved
// out of enum order would make the two disagree, and names would be looked up among another
// section's keywords.
const GVSettingsTable gvSettingsTables[GV_SETTINGS_COUNT] = {
    {GV_SETTINGS_HTMLTABLE, L"htmltable", L"htmltable.", gvHtmlTableKeywords, GV_HTMLTABLE_KEYWORD_COUNT},
    {GV_SETTINGS_HTMLGEN, L"htmlgen", L"htmlgen.", gvHtmlGenKeywords, GV_HTMLGEN_KEYWORD_COUNT},
    {GV_SETTINGS_XHTMLGEN, L"xhtmlgen", L"xhtmlgen.", gvXhtmlGenKeywords, GV_XHTMLGEN_KEYWORD_COUNT},
    {GV_SETTINGS_CSSGEN, L"cssgen", L"cssgen.", gvCssGenKeywords, GV_CSSGEN_KEYWORD_COUNT},
    {GV_SETTINGS_XMLGEN, L"xmlgen", L"xmlgen.", gvXmlGenKeywords, GV_XMLGEN_KEYWORD_COUNT},
    {GV_SETTINGS_XSLTGEN, L"xsltgen", L"xsltgen.", gvXsltGenKeywords, GV_XSLTGEN_KEYWORD_COUNT},
    {GV_SETTINGS_JSGEN, L"jsgen", L"jsgen.", gvXsltGenKeywords, GV_XSLTGEN_KEYWORD_COUNT},
    {GV_SETTINGS_EXPORT_XML, L"export.xml", L"export.xml.", gvExportXmlKeywords, GV_EXPORTXML_KEYWORD_COUNT},
    {GV_SETTINGS_IMPORT_XML, L"import.xml", L"import.xml.", gvImportXmlKeywords, GV_IMPORTXML_KEYWORD_COUNT},
    {GV_SETTINGS_EXPORT_PDF, L"export.pdf", L"export.pdf.", gvExportPdfKeywords, GV_EXPORTPDF_KEYWORD_COUNT},
    {GV_SETTINGS_EXPORT_XHTML, L"export.xhtml", L"export.xhtml.", gvExportXhtmlKeywords, GV_EXPORTXHTML_KEYWORD_COUNT},
};

// Compares the whole head with the section names, so "export.xml" gives GV_SETTINGS_EXPORT_XML
// while "export" alone gives -1. A caller must test for -1 before casting the result to
// GVSettingsKind, as gvModifySettings does.
int gvSettingsKindOf(const wchar_t* head) {
  if (!head) return -1;
  // Every dotted report path asks this of its head: ASCII letters are folded inline.
  for (const GVSettingsTable& table : gvSettingsTables)
    if (gvSameWord(head, table.section)) return table.kind;
  return -1;
}

// --- records of an instance ---------------------------------------------------------------

GVHTMLGenState* gvNewHtmlGenState(GVInstance* instance) {
  auto* state = static_cast<GVHTMLGenState*>(gvInstanceAlloc(instance, sizeof(GVHTMLGenState)));
  // The reset accepts null, so a failed allocation passes straight through and the caller receives
  // null.
  gvResetHtmlGenState(state);
  return state;
}

// Puts a state block back to its starting values. The assignment overwrites text pointers without
// freeing them, so texts stored by storeSwitch have to be released before a used block is reset.
void gvResetHtmlGenState(GVHTMLGenState* state) {
  if (!state) return;
  *state = GVHTMLGenState{};
  // These three and postedActionRow start at -1, not at the zero left by the assignment above.
  // modifyWeb later returns leading[2] to this same -1 when the page size changes.
  state->leading[0] = state->leading[1] = state->leading[2] = -1;
  state->postedActionRow = -1;
}

namespace {

// Finds or creates the record held in one of the instance's untyped fields. The field is passed by
// reference so that a new record is attached to the instance here. No constructor runs: the memory
// is used as gvInstanceAlloc delivers it, so Record has to be a type that can live with that.
template <class Record>
Record* instanceRecord(GVInstance* instance, void*& field, int create) {
  if (!instance) return nullptr;
  // An existing record wins even when create is set, so repeated calls return the same pointer and
  // leave its contents alone. With create 0 a missing record gives null and nothing is allocated.
  if (field || !create) return static_cast<Record*>(field);
  auto* record = static_cast<Record*>(gvInstanceAlloc(instance, sizeof(Record)));
  // A failed allocation stores null, which is what the field held before, so a later call can try
  // again.
  field = record;
  return record;
}

}  // namespace

GVHTMLTableRecord* gvHtmlTableRecord(GVInstance* instance, int create) {
  return instance ? instanceRecord<GVHTMLTableRecord>(instance, instance->htmlTableSettings, create) : nullptr;
}

// Like the other record getters, but a new record also receives its state block, and the two are
// created together or not at all. A record that was already there is returned as it is, even if
// its state is null; stateOf fills that gap when a change needs the block.
GVHTMLGenRecord* gvHtmlGenRecord(GVInstance* instance, int create) {
  if (!instance) return nullptr;
  // Has to be read before instanceRecord runs, because that call fills the field. Afterwards a new
  // record could not be told from an old one, and the state of an old one would be replaced.
  const bool existed = instance->htmlGenSettings != nullptr;
  GVHTMLGenRecord* record = instanceRecord<GVHTMLGenRecord>(instance, instance->htmlGenSettings, create);
  if (record && !existed) {
    record->state = gvNewHtmlGenState(instance);
    if (!record->state) {
      // A record without its state block would be half made: give it up.
      KcPoolFree(instance->pool, record);
      // Clears the pointer to the record just freed; otherwise the next call would find the field
      // set and return released memory.
      instance->htmlGenSettings = nullptr;
      return nullptr;
    }
  }
  return record;
}

GVXHTMLGenRecord* gvXhtmlGenRecord(GVInstance* instance, int create) {
  return instance ? instanceRecord<GVXHTMLGenRecord>(instance, instance->xhtmlGenSettings, create) : nullptr;
}

GVCSSGenRecord* gvCssGenRecord(GVInstance* instance, int create) {
  return instance ? instanceRecord<GVCSSGenRecord>(instance, instance->cssGenSettings, create) : nullptr;
}

GVXMLGenRecord* gvXmlGenRecord(GVInstance* instance, int create) {
  return instance ? instanceRecord<GVXMLGenRecord>(instance, instance->xmlGenSettings, create) : nullptr;
}

GVXSLTGenRecord* gvXsltGenRecord(GVInstance* instance, int create) {
  return instance ? instanceRecord<GVXSLTGenRecord>(instance, instance->xsltGenSettings, create) : nullptr;
}

GVJSGenRecord* gvJsGenRecord(GVInstance* instance, int create) {
  return instance ? instanceRecord<GVJSGenRecord>(instance, instance->jsGenSettings, create) : nullptr;
}

// The result is untyped and its real type depends on the kind. Callers must cast it to the type
// that belongs to the same kind, as gvNewSettingsObject and gvSettingsModifyRecord do. Null means
// that there is no record and create was 0, that creation failed, or that the kind is unknown.
void* gvSettingsRecord(GVInstance* instance, GVSettingsKind kind, int create) {
  switch (kind) {
    case GV_SETTINGS_HTMLTABLE:
      return gvHtmlTableRecord(instance, create);
    case GV_SETTINGS_HTMLGEN:
      return gvHtmlGenRecord(instance, create);
    case GV_SETTINGS_XHTMLGEN:
      return gvXhtmlGenRecord(instance, create);
    case GV_SETTINGS_CSSGEN:
      return gvCssGenRecord(instance, create);
    case GV_SETTINGS_XMLGEN:
      return gvXmlGenRecord(instance, create);
    case GV_SETTINGS_XSLTGEN:
      return gvXsltGenRecord(instance, create);
    case GV_SETTINGS_JSGEN:
      return gvJsGenRecord(instance, create);
    case GV_SETTINGS_EXPORT_XML:
      return gvExportXmlList(instance, create);
    case GV_SETTINGS_IMPORT_XML:
      return gvImportXmlList(instance, create);
    case GV_SETTINGS_EXPORT_PDF:
      return gvExportPdfList(instance, create);
    case GV_SETTINGS_EXPORT_XHTML:
      return gvExportXhtmlList(instance, create);
    default:
      return nullptr;
  }
}

// --- the settings objects ------------------------------------------------------------------

int GVSettingsObject::Describe(GVDescribeContext* context, const wchar_t* attribute) {
  return gvAnswerAsSlot(gvSettingsDescribe(kind_, record_, context, attribute));
}

// Translates the general modify context into the one used by the settings code. The result is that
// of gvSettingsModifyRecord: 1 for a change made, 0 for a refused one and -1 for a name the
// section does not know.
int GVSettingsObject::Modify(GVModifyContext* context, const wchar_t* attribute) {
  if (!context) return 0;
  // A redirected crosstab changes its own settings and carries them into its source.
  GVSettingsModify modify = {};
  modify.pool = context->pool;
  modify.sub = context->sub;
  modify.scanner = context->scanner;
  // With a crosstabDisplay the roles swap: the display becomes the instance to change and
  // context->instance becomes the source. Without one, context->instance is changed directly and
  // the source stays null, which turns off all carrying in crosstabWithSource.
  modify.instance = context->crosstabDisplay ? context->crosstabDisplay : context->instance;
  modify.crosstabSource = context->crosstabDisplay ? context->instance : nullptr;
  const int result = ModifySettings(&modify, attribute);
  // The flag needs both a successful change and the mark that modifyWeb sets; a result of 0 or -1
  // leaves it untouched.
  if (result > 0 && modify.carriedToSource) context->flags.crosstabSynced = 1;
  return result;
}

int GVSettingsObject::ModifySettings(GVSettingsModify* modify, const wchar_t* attribute) {
  return gvSettingsModifyRecord(kind_, record_, modify, attribute);
}

int GVSettingsObject::WriteSyntax(GVWriteContext* context) {
  gvSettingsWriteRecord(kind_, record_, context);
  // Reports 0 in all cases, as the writer's outcome is not passed on.
  return 0;
}

// Builds the object type that matches the kind over an existing record. Null can mean a missing
// record, an unknown kind or lack of memory, and the caller cannot tell which.
GVSettingsObject* gvNewSettingsObject(GVInstance* instance, GVSettingsKind kind) {
  // Create is 0 on purpose: asking for an object must not bring a section into being that the
  // instance does not have.
  void* record = gvSettingsRecord(instance, kind, 0);
  if (!record) return nullptr;
  switch (kind) {
    case GV_SETTINGS_HTMLTABLE:
      return new (std::nothrow) GVHTMLTable(static_cast<GVHTMLTableRecord*>(record));
    case GV_SETTINGS_HTMLGEN:
      return new (std::nothrow) GVHTMLGen(static_cast<GVHTMLGenRecord*>(record));
    case GV_SETTINGS_XHTMLGEN:
      return new (std::nothrow) GVXHTMLGen(static_cast<GVXHTMLGenRecord*>(record));
    case GV_SETTINGS_CSSGEN:
      return new (std::nothrow) GVCSSGen(static_cast<GVCSSGenRecord*>(record));
    case GV_SETTINGS_XMLGEN:
      return new (std::nothrow) GVXMLGen(static_cast<GVXMLGenRecord*>(record));
    case GV_SETTINGS_XSLTGEN:
      return new (std::nothrow) GVXSLTGen(static_cast<GVXSLTGenRecord*>(record));
    case GV_SETTINGS_JSGEN:
      return new (std::nothrow) GVJSGen(static_cast<GVJSGenRecord*>(record));
    case GV_SETTINGS_EXPORT_XML:
      return new (std::nothrow) GVXMLExport(static_cast<CGV_ExportDataXMLTemplateList*>(record));
    case GV_SETTINGS_IMPORT_XML:
      return new (std::nothrow) GVXMLImport(static_cast<CGV_ImportDataXMLTemplateList*>(record));
    case GV_SETTINGS_EXPORT_PDF:
      return new (std::nothrow) GVPDFExport(static_cast<CGV_ExportDataPDF*>(record));
    case GV_SETTINGS_EXPORT_XHTML:
      return new (std::nothrow) GVXHTMLExport(static_cast<CGV_ExportDataXHTMLTemplateList*>(record));
    default:
      return nullptr;
  }
}

// Gives an instance the records it lacks. Existing ones are kept, so a second call does not reset
// anything. Failed allocations are not reported; such a section simply stays without a record.
void gvCreateGeneratorSettings(GVInstance* instance) {
  if (!instance) return;
  // Relies on the enum: the kinds from HTMLTABLE to JSGEN must be contiguous and must not include
  // the export and import kinds, which follow their own conditions below.
  for (int kind = GV_SETTINGS_HTMLTABLE; kind <= GV_SETTINGS_JSGEN; ++kind)
    gvSettingsRecord(instance, static_cast<GVSettingsKind>(kind), 1);
  // The three export lists are added only when the chain is empty. If it already holds something,
  // none of them is added, not even one that is missing.
  if (!gvExportChain(instance)) {
    gvExportXmlList(instance, 1);
    gvExportPdfList(instance, 1);
    gvExportXhtmlList(instance, 1);
  }
  // Comes after the export step because a new import list takes its first template from the export
  // XML list. If that list is absent, the import list is still created but gets no first template
  // here. An import list that already exists keeps its own.
  if (!gvImportXmlList(instance, 0)) {
    CGV_ImportDataXMLTemplateList* imported = gvImportXmlList(instance, 1);
    CGV_ExportDataXMLTemplateList* exported = gvExportXmlList(instance, 0);
    if (imported && exported) imported->SetFirst(gvImportView(exported->First()));
  }
}
