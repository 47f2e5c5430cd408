// The settings sections of a report: the seven web generation settings
// (htmltable, htmlgen, xhtmlgen, cssgen, xmlgen, xsltgen, jsgen) and the four
// export and import settings (export.xml, import.xml, export.pdf, export.xhtml).
//
// For each: the section reader the syntax compiler calls after the keyword and
// "(", the writer of the section, the settings object of the report object with
// its Describe and Modify answers by attribute name (the name after the object's
// prefix, such as "border" of "htmltable.border"), and the keyword tables.
//
// Result conventions: section readers 0 read, 1 syntax error; Describe -1 not a
// keyword, 1 answered, 0 known but not answerable; Modify -1 not a keyword, 1
// changed, 0 failed. A settings object without its record or list answers "?"
// to Describe and fails Modify.
#pragma once

#include <stdint.h>

#include "model/settings/template_lists.h"
#include "kxcommon/kc_lex.h"
#include "kxcommon/kc_pool.h"
#include "model/describe.h"
#include "core/object.h"
#include "expr/syntax_context.h"

struct GVInstance;
struct GVDescribeContext;
// The records of the web generation settings, laid out in settings_records.h (the
// HTML and XHTML generation read them). The client-script settings share the XSLT record.
struct GVHTMLTableRecord;
struct GVHTMLGenRecord;
struct GVXHTMLGenRecord;
struct GVCSSGenRecord;
struct GVXMLGenRecord;
struct GVXSLTGenRecord;
typedef GVXSLTGenRecord GVJSGenRecord;
struct GVWriteContext;
struct GVExprContext;

// The settings objects in the order the report writes them.
enum GVSettingsKind : int16_t {
  GV_SETTINGS_HTMLTABLE = 0,
  GV_SETTINGS_HTMLGEN,
  GV_SETTINGS_XHTMLGEN,
  GV_SETTINGS_CSSGEN,
  GV_SETTINGS_XMLGEN,
  GV_SETTINGS_XSLTGEN,
  GV_SETTINGS_JSGEN,
  GV_SETTINGS_EXPORT_XML,
  GV_SETTINGS_IMPORT_XML,
  GV_SETTINGS_EXPORT_PDF,
  GV_SETTINGS_EXPORT_XHTML,
  GV_SETTINGS_COUNT
};

// ---------------------------------------------------------------------------
// Keyword tables (sorted; name, token, listed)

enum : int16_t {
  GV_HTMLTABLE_BORDER = 0,
  GV_HTMLTABLE_CELLPADDING,
  GV_HTMLTABLE_CELLSPACING,
  GV_HTMLTABLE_GENERATECSS,
  GV_HTMLTABLE_NOWRAP,
  GV_HTMLTABLE_STYLESHEET,
  GV_HTMLTABLE_WIDTH,
  GV_HTMLTABLE_KEYWORD_COUNT
};

enum : int16_t {
  GV_HTMLGEN_BROWSER = 0,
  GV_HTMLGEN_CLIENTCALLBACKABLE,
  GV_HTMLGEN_CLIENTEVENTS,
  GV_HTMLGEN_CLIENTVALIDATION,
  GV_HTMLGEN_CLIENTCOMPUTEDFIELDS,
  GV_HTMLGEN_CLIENTFORMATTING,
  GV_HTMLGEN_CLIENTSCRIPTABLE,
  GV_HTMLGEN_COMMONJSFILE,
  GV_HTMLGEN_CONTROLDISABLE,
  GV_HTMLGEN_CONTROLSASKXSTYLE,
  GV_HTMLGEN_DATEJSFILE,
  GV_HTMLGEN_DISABLEDATACONTEXT,
  GV_HTMLGEN_DISABLEROWSELECTEDSTATE,
  GV_HTMLGEN_DISPLAYONLY,
  GV_HTMLGEN_DOUBLECLICKEDEVENT,
  GV_HTMLGEN_DYNAMICEVENTHOOK,
  GV_HTMLGEN_ENCODESELFLINKARGS,
  GV_HTMLGEN_EXEMPTEDSCRIPTCALLBACKDDGV,
  GV_HTMLGEN_FIRSTONPAGE,
  GV_HTMLGEN_FOURGLWEB,
  GV_HTMLGEN_GENERATEDDGVFRAMES,
  GV_HTMLGEN_GENERATEJAVASCRIPT,
  GV_HTMLGEN_HIGHLIGHTTEXT,
  GV_HTMLGEN_HTMLVERSION,
  GV_HTMLGEN_MASTEROBJECTNAME,
  GV_HTMLGEN_NETSCAPELAYERS,
  GV_HTMLGEN_NUMBERJSFILE,
  GV_HTMLGEN_OBJECTNAME,
  GV_HTMLGEN_PAGECALLBACKRENDERING,
  GV_HTMLGEN_PAGESIZE,
  GV_HTMLGEN_PAGINGMETHOD,
  GV_HTMLGEN_KXNETBUTTONRENDERING,
  GV_HTMLGEN_KXNETREADONLYEVENTS,
  GV_HTMLGEN_QUERYMODERENDERING,
  GV_HTMLGEN_RBUTTONDOWNEVENT,
  GV_HTMLGEN_RENDERBACKGROUND,
  GV_HTMLGEN_RENDERFOREGROUND,
  GV_HTMLGEN_RENDERGOBSINZEROHEIGHTBAND,
  GV_HTMLGEN_RENDERGRAPH,
  GV_HTMLGEN_RESOURCEBASE,
  GV_HTMLGEN_SCRIPTCALLBACKDDGV,
  GV_HTMLGEN_SELFLINK,
  GV_HTMLGEN_SELFLINKARGS,
  GV_HTMLGEN_SHAREDATARENDERING,
  GV_HTMLGEN_SHAREDATARENDERINGASSLAVE,
  GV_HTMLGEN_STANDARDCOMPLIANT,
  GV_HTMLGEN_STRINGJSFILE,
  GV_HTMLGEN_SUPPRESSDYNAMICOPTIONS,
  GV_HTMLGEN_SUPPRESSEDITEDITFORMAT,
  GV_HTMLGEN_TABINDEXBASE,
  GV_HTMLGEN_TREEVIEWMINUSICONURL,
  GV_HTMLGEN_TREEVIEWPLUSICONURL,
  GV_HTMLGEN_USERJSFILE,
  GV_HTMLGEN_KEYWORD_COUNT
};

enum : int16_t { GV_XHTMLGEN_BROWSER = 0, GV_XHTMLGEN_KEYWORD_COUNT };
enum : int16_t {
  GV_CSSGEN_PUBLISHPATH = 0,
  GV_CSSGEN_RESOURCEBASE,
  GV_CSSGEN_SESSIONSPECIFIC,
  GV_CSSGEN_KEYWORD_COUNT
};
enum : int16_t { GV_XMLGEN_INLINE = 0, GV_XMLGEN_PUBLISHPATH, GV_XMLGEN_RESOURCEBASE, GV_XMLGEN_KEYWORD_COUNT };
// xsltgen and jsgen share one table.
enum : int16_t { GV_XSLTGEN_PUBLISHPATH = 0, GV_XSLTGEN_RESOURCEBASE, GV_XSLTGEN_KEYWORD_COUNT };

enum : int16_t {
  GV_EXPORTXML_EXPANDEMPTYTAGS = 0,
  GV_EXPORTXML_HEADGROUPS,
  GV_EXPORTXML_INCLUDEWHITESPACE,
  GV_EXPORTXML_METADATATYPE,
  GV_EXPORTXML_SAVEMETADATA,
  GV_EXPORTXML_TEMPLATE,
  GV_EXPORTXML_USETEMPLATE,
  GV_EXPORTXML_TEMPLATECOUNT,
  GV_EXPORTXML_KEYWORD_COUNT
};
enum : int16_t {
  GV_XMLITEM_COMMENT = 0,
  GV_XMLITEM_ENCODING,
  GV_XMLITEM_INTERNALSUBSET,
  GV_XMLITEM_NAME,
  GV_XMLITEM_OPTIONS,
  GV_XMLITEM_PUBLICID,
  GV_XMLITEM_SYSTEMID,
  GV_XMLITEM_XML,
  GV_XMLITEM_KEYWORD_COUNT
};
enum : int16_t { GV_IMPORTXML_TRACE = 0, GV_IMPORTXML_TRACEFILE, GV_IMPORTXML_USETEMPLATE, GV_IMPORTXML_KEYWORD_COUNT };
enum : int16_t {
  GV_EXPORTXHTML_TEMPLATE = 0,
  GV_EXPORTXHTML_USETEMPLATE,
  GV_EXPORTXHTML_TEMPLATECOUNT,
  GV_EXPORTXHTML_KEYWORD_COUNT
};
enum : int16_t { GV_XHTMLITEM_COMMENT = 0, GV_XHTMLITEM_NAME, GV_XHTMLITEM_XHTML, GV_XHTMLITEM_KEYWORD_COUNT };
enum : int16_t {
  GV_EXPORTPDF_CUSTOMPOSTSCRIPT = 0,
  GV_EXPORTPDF_METHOD,
  GV_EXPORTPDF_XSLFOPPRINT,
  GV_EXPORTPDF_CUSTOMSIZE,
  GV_EXPORTPDF_CUSTOMORIENTATION,
  GV_EXPORTPDF_PDFSTANDARD,
  GV_EXPORTPDF_USEPRINTSPEC,
  GV_EXPORTPDF_IMAGEFORMAT,
  GV_EXPORTPDF_MASTERPASSWORD,
  GV_EXPORTPDF_RESTRICTIONS,
  GV_EXPORTPDF_USERPASSWORD,
  GV_EXPORTPDF_KEYWORD_COUNT
};

extern const GVKeywordEntry gvHtmlTableKeywords[GV_HTMLTABLE_KEYWORD_COUNT];
extern const GVKeywordEntry gvHtmlGenKeywords[GV_HTMLGEN_KEYWORD_COUNT];
extern const GVKeywordEntry gvXhtmlGenKeywords[GV_XHTMLGEN_KEYWORD_COUNT];
extern const GVKeywordEntry gvCssGenKeywords[GV_CSSGEN_KEYWORD_COUNT];
extern const GVKeywordEntry gvXmlGenKeywords[GV_XMLGEN_KEYWORD_COUNT];
extern const GVKeywordEntry gvXsltGenKeywords[GV_XSLTGEN_KEYWORD_COUNT];
extern const GVKeywordEntry gvExportXmlKeywords[GV_EXPORTXML_KEYWORD_COUNT];
extern const GVKeywordEntry gvXmlTemplateItemKeywords[GV_XMLITEM_KEYWORD_COUNT];
extern const GVKeywordEntry gvImportXmlKeywords[GV_IMPORTXML_KEYWORD_COUNT];
extern const GVKeywordEntry gvExportXhtmlKeywords[GV_EXPORTXHTML_KEYWORD_COUNT];
extern const GVKeywordEntry gvXhtmlTemplateItemKeywords[GV_XHTMLITEM_KEYWORD_COUNT];
extern const GVKeywordEntry gvExportPdfKeywords[GV_EXPORTPDF_KEYWORD_COUNT];

// One settings object's section keyword, attribute prefix and keyword table.
struct GVSettingsTable {
  GVSettingsKind kind;
  const wchar_t* section;  // "htmltable", "export.xml", ...
  const wchar_t* prefix;   // "htmltable.", "export.xml.", ...
  const GVKeywordEntry* keywords;
  int16_t count;
};
// The eleven, in GVSettingsKind order.
extern const GVSettingsTable gvSettingsTables[GV_SETTINGS_COUNT];
// The kind whose section keyword is `head` (any case), or -1.
int gvSettingsKindOf(const wchar_t* head);

// ---------------------------------------------------------------------------
// Section readers (after the keyword and "("; up to, not including, ")")

int16_t gvSyntaxHtmlTable(GVCompileContext* context);
int16_t gvSyntaxHtmlGen(GVCompileContext* context);
int16_t gvSyntaxXhtmlGen(GVCompileContext* context);
int16_t gvSyntaxCssGen(GVCompileContext* context);
int16_t gvSyntaxXmlGen(GVCompileContext* context);
int16_t gvSyntaxXsltGen(GVCompileContext* context);
int16_t gvSyntaxJsGen(GVCompileContext* context);
int16_t gvSyntaxExportXml(GVCompileContext* context);
int16_t gvSyntaxImportXml(GVCompileContext* context);
int16_t gvSyntaxExportPdf(GVCompileContext* context);
int16_t gvSyntaxExportXhtml(GVCompileContext* context);
// One "(" item = "text" ... ")" template group of export.xml or export.xhtml: the
// new template, or null (a malformed group, which the section reports).
CGV_ExportDataXMLTemplate* gvSyntaxXmlTemplate(GVCompileContext* context);
CGV_ExportDataXHTMLTemplate* gvSyntaxXhtmlTemplate(GVCompileContext* context);
// The reader of a section kind.
int16_t gvSyntaxSettingsSection(GVCompileContext* context, GVSettingsKind kind);

// ---------------------------------------------------------------------------
// Writers

// Every settings section the instance has, in the report's order.
void gvWriteSettingsSyntax(GVWriteContext* context);
// One section from the instance's record or list (nothing when it has none).
void gvWriteSettingsSection(GVWriteContext* context, GVSettingsKind kind);

// ---------------------------------------------------------------------------
// Modify

// 1 when `name` can name the page's client object: [A-Za-z_][A-Za-z0-9_]*; 0 for
// anything else, the empty text and null included. Element ids and script variables are
// built from it, so no other character may reach the page.
int gvIsClientObjectName(const wchar_t* name);

// What a settings Modify reads from and changes: the modify text's scanner after
// the attribute name (the "=" not yet taken), the instance whose settings change,
// and, for a crosstab report, the instance of its source report, into which the
// htmlgen changes marked for it and htmltable.width are carried as well.
struct GVSettingsModify {
  KCPOOL pool;    // the instance's pool
  KCSUBPOOL sub;  // the modify's working sub-pool (the scanner's tokens)
  KCLEX scanner;
  GVInstance* instance;
  GVInstance* crosstabSource;  // or null
  int16_t carriedToSource;     // set to 1 after a change was carried into the source
};

// ---------------------------------------------------------------------------
// Describe and modify by object head ("htmltable", "export.xml", ...)

// Describe of `name` of the settings object `head` of the context's instance: not
// its own when `head` is no settings object or `name` not its keyword, failed when
// the instance has no record for the object (the report has no such object), else
// the object's answer. The scanner stands after the name (template items read
// "[n].item").
GVAnswer gvDescribeSettings(GVDescribeContext* context, const wchar_t* head, const wchar_t* name);
// Modify of the same; the "=" and the value are read from the modify's scanner.
int gvModifySettings(GVSettingsModify* modify, const wchar_t* head, const wchar_t* name);
// The listed attribute names of the settings objects the instance has, each with
// its prefix, continuing the answer line (a TAB before each name).
int gvDescribeSettingsAttributeNames(GVDescribeContext* context);

// What htmltable.stylesheet answers: the style sheet the HTML generation makes
// for the report, appended to the answer. The HTML generation installs it; until
// then the answer is empty.
typedef GVAnswer (*GVStyleSheetGenerator)(GVDescribeContext* context, GVInstance* instance);
void gvSetStyleSheetGenerator(GVStyleSheetGenerator generator);

// ---------------------------------------------------------------------------
// The settings objects of the report object

class GVSettingsObject : public GVObject {
 public:
  int Describe(GVDescribeContext* context, const wchar_t* attribute) override;  // 1
  // The report's modify: the value is read from the context's scanner; a
  // redirected crosstab changes its own settings and carries the marked ones into
  // its source.
  int Modify(GVModifyContext* context, const wchar_t* attribute) override;  // 2
  int WriteSyntax(GVWriteContext* context) override;                        // 3
  int ModifySettings(GVSettingsModify* modify, const wchar_t* attribute);

  GVSettingsKind Kind() const { return kind_; }
  void* RecordPointer() const { return record_; }

 protected:
  GVSettingsObject(GVSettingsKind kind, void* record) : kind_(kind), record_(record) {}

 private:
  GVSettingsKind kind_;
  void* record_;  // the record or list; the object owns nothing of it
};

class GVHTMLTable final : public GVSettingsObject {
 public:
  explicit GVHTMLTable(GVHTMLTableRecord* record) : GVSettingsObject(GV_SETTINGS_HTMLTABLE, record) {}
  GVHTMLTableRecord* Record() const { return static_cast<GVHTMLTableRecord*>(RecordPointer()); }
};
class GVHTMLGen final : public GVSettingsObject {
 public:
  explicit GVHTMLGen(GVHTMLGenRecord* record) : GVSettingsObject(GV_SETTINGS_HTMLGEN, record) {}
  GVHTMLGenRecord* Record() const { return static_cast<GVHTMLGenRecord*>(RecordPointer()); }
};
class GVXHTMLGen final : public GVSettingsObject {
 public:
  explicit GVXHTMLGen(GVXHTMLGenRecord* record) : GVSettingsObject(GV_SETTINGS_XHTMLGEN, record) {}
  GVXHTMLGenRecord* Record() const { return static_cast<GVXHTMLGenRecord*>(RecordPointer()); }
};
class GVCSSGen final : public GVSettingsObject {
 public:
  explicit GVCSSGen(GVCSSGenRecord* record) : GVSettingsObject(GV_SETTINGS_CSSGEN, record) {}
  GVCSSGenRecord* Record() const { return static_cast<GVCSSGenRecord*>(RecordPointer()); }
};
class GVXMLGen final : public GVSettingsObject {
 public:
  explicit GVXMLGen(GVXMLGenRecord* record) : GVSettingsObject(GV_SETTINGS_XMLGEN, record) {}
  GVXMLGenRecord* Record() const { return static_cast<GVXMLGenRecord*>(RecordPointer()); }
};
class GVXSLTGen final : public GVSettingsObject {
 public:
  explicit GVXSLTGen(GVXSLTGenRecord* record) : GVSettingsObject(GV_SETTINGS_XSLTGEN, record) {}
  GVXSLTGenRecord* Record() const { return static_cast<GVXSLTGenRecord*>(RecordPointer()); }
};
class GVJSGen final : public GVSettingsObject {
 public:
  explicit GVJSGen(GVJSGenRecord* record) : GVSettingsObject(GV_SETTINGS_JSGEN, record) {}
  GVJSGenRecord* Record() const { return static_cast<GVJSGenRecord*>(RecordPointer()); }
};
class GVXMLExport final : public GVSettingsObject {
 public:
  explicit GVXMLExport(CGV_ExportDataXMLTemplateList* list) : GVSettingsObject(GV_SETTINGS_EXPORT_XML, list) {}
  CGV_ExportDataXMLTemplateList* List() const { return static_cast<CGV_ExportDataXMLTemplateList*>(RecordPointer()); }
};
class GVXMLImport final : public GVSettingsObject {
 public:
  explicit GVXMLImport(CGV_ImportDataXMLTemplateList* list) : GVSettingsObject(GV_SETTINGS_IMPORT_XML, list) {}
  CGV_ImportDataXMLTemplateList* List() const { return static_cast<CGV_ImportDataXMLTemplateList*>(RecordPointer()); }
};
class GVPDFExport final : public GVSettingsObject {
 public:
  explicit GVPDFExport(CGV_ExportDataPDF* list) : GVSettingsObject(GV_SETTINGS_EXPORT_PDF, list) {}
  CGV_ExportDataPDF* List() const { return static_cast<CGV_ExportDataPDF*>(RecordPointer()); }
};
class GVXHTMLExport final : public GVSettingsObject {
 public:
  explicit GVXHTMLExport(CGV_ExportDataXHTMLTemplateList* list) : GVSettingsObject(GV_SETTINGS_EXPORT_XHTML, list) {}
  CGV_ExportDataXHTMLTemplateList* List() const {
    return static_cast<CGV_ExportDataXHTMLTemplateList*>(RecordPointer());
  }
};

// The instance's record or list of a kind (with `create`, made when missing).
void* gvSettingsRecord(GVInstance* instance, GVSettingsKind kind, int create);
// A new settings object of the kind over the instance's record or list; null when
// the instance has none (or memory is exhausted). The caller owns the object.
GVSettingsObject* gvNewSettingsObject(GVInstance* instance, GVSettingsKind kind);
// Makes every missing web record, the export chain (XML, PDF, XHTML lists) when
// the instance has none, and the import list: the report's generator set-up.
void gvCreateGeneratorSettings(GVInstance* instance);

// ---------------------------------------------------------------------------
// The paging state of the HTML generation

// Its first three words: the first row on page (0-based, -1 never set), the saved
// copy of it, the page size in detail rows (-1 never computed). Made with the htmlgen
// record when missing; null without memory.
// The parent's paging state copied into a nested child's for one page (the child keeps its
// page size, its own posted and host blocks, and starts at its first row).
void gvHtmlCopyPagingState(GVInstance* parent, GVInstance* child);
int32_t* gvHtmlPagingWords(GVInstance* instance);
// The htmlgen pageSize setting evaluated at the current row; 0 when missing or below 0.
int32_t gvHtmlPageSizeSetting(GVInstance* instance);
// The htmlgen generateJavaScript setting at the current row: 1 on (also when missing), 0 off.
int gvHtmlGenerateJavaScript(GVInstance* instance);
