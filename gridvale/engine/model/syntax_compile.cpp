// The syntax compiler: report source text to a new instance with its report
// object. Header lines, the release statement, the section loop and its dispatch,
// and the simple sections (COMBINE, SPARSE).
#include <windows.h>

#include <string.h>
#include <wchar.h>

#include "core/instance.h"
#include "core/instance_api.h"
#include "core/messages.h"
#include "expr/expr_parser.h"
#include "gobs/gob_compile.h"
#include "model/settings/settings.h"
#include "model/settings/viewport3d.h"
#include "kxcommon/kc_base.h"
#include "core/message_box.h"
#include "model/gridvale.h"
#include "model/style_requests.h"
#include "expr/section_readers.h"
#include "expr/syntax_context.h"
#include "model/syntax_internal.h"
#include "model/syntax_sections.h"
#include "rowdata/table_syntax.h"
#include "rowstore/table_data.h"
#include "rowdata/ws_generate.h"

namespace {

int readCombine(GVCompileContext*, int16_t, int) { return 0; }  // the content must be empty
int readNever(GVCompileContext*, int16_t, int) { return 1; }    // CUSTOM, TABLECOLUMN
int readGridvale(GVCompileContext* context, int16_t, int) { return gvSyntaxParseGridvaleSection(context); }
int readDetail(GVCompileContext* context, int16_t, int) { return gvSyntaxParseDetail(context); }
int readFooter(GVCompileContext* context, int16_t, int) { return gvSyntaxParseFooter(context); }
int readSummary(GVCompileContext* context, int16_t, int) { return gvSyntaxParseSummary(context); }
int readHeader(GVCompileContext* context, int16_t, int index) { return gvSyntaxParseHeader(context, index); }
int readGroup(GVCompileContext* context, int16_t, int) { return gvSyntaxParseGroup(context); }
int readSparse(GVCompileContext* context, int16_t, int) { return gvSyntaxParseSparse(context); }
int readTable(GVCompileContext* context, int16_t, int) { return gvCompileTable(context); }
int readData(GVCompileContext* context, int16_t, int) { return gvSyntaxReadData(context); }

// The generator, export and import settings sections.
int readSettings(GVCompileContext* context, int16_t section, int) {
  const int kind = gvSettingsKindOf(gvSectionKeywords[section].name);
  return kind >= 0 && gvSyntaxSettingsSection(context, static_cast<GVSettingsKind>(kind)) == 0 ? 0 : 1;
}

int readViewport(GVCompileContext* context, int16_t, int) { return gvCompileViewport3D(context); }

// The gob kind each graphic-object section makes.
int readGob(GVCompileContext* context, int16_t section, int) {
  uint16_t kind;
  switch (section) {
    case GV_SECTION_BITMAP:
      kind = 0;
      break;
    case GV_SECTION_COLUMN:
      kind = 1;
      break;
    case GV_SECTION_COMPUTE:
      kind = 2;
      break;
    case GV_SECTION_ELLIPSE:
    case GV_SECTION_OVAL:
      kind = 3;
      break;
    case GV_SECTION_LINE:
      kind = 4;
      break;
    case GV_SECTION_RECTANGLE:
      kind = 5;
      break;
    case GV_SECTION_ROUNDRECTANGLE:
      kind = 6;
      break;
    case GV_SECTION_TEXT:
      kind = 7;
      break;
    case GV_SECTION_TABLEBLOB:
      kind = 8;
      break;
    case GV_SECTION_GRAPH:
      kind = 9;
      break;
    case GV_SECTION_CROSSTAB:
      kind = 10;
      break;
    case GV_SECTION_REPORT:
      kind = 11;
      break;
    case GV_SECTION_OLE:
      kind = 12;
      break;
    case GV_SECTION_BUTTON:
      kind = 13;
      break;
    case GV_SECTION_GROUPBOX:
      kind = 14;
      break;
    case GV_SECTION_INKPIC:
      kind = 15;
      break;
    default:
      return 1;
  }
  return gvSyntaxParseGobSection(context, kind, nullptr);
}

int readTree(GVCompileContext* context, int16_t, int) { return gvRequestParseTree(context); }

// Pool label of a compile's pool and sub-pool.
constexpr wchar_t kCompileLabel[] = L"gvCompile";
constexpr wchar_t kHeaderMark[] = L"$KXExport";

}  // namespace

// One reader per section keyword, with the folder that owns the objects it makes
// (expr/section_readers.h declares the readers by owner). A section without a reader
// is null: the compile then fails with the syntax message.
const GVSectionReader gvSectionReaders[GV_SECTION_COUNT] = {
    /* BITMAP */ readGob,             // gobs
    /* BUTTON */ readGob,             // gobs
    /* COLUMN */ readGob,             // gobs
    /* COMBINE */ readCombine,        // model
    /* COMPUTE */ readGob,            // gobs
    /* CROSSTAB */ readGob,           // gobs
    /* CSSGEN */ readSettings,        // xml
    /* CUSTOM */ readNever,           // model
    /* DATA */ readData,              // rowdata
    /* DETAIL */ readDetail,          // model
    /* ELLIPSE */ readGob,            // gobs
    /* EXPORT.PDF */ readSettings,    // xml
    /* EXPORT.XHTML */ readSettings,  // xml
    /* EXPORT.XML */ readSettings,    // xml
    /* FOOTER */ readFooter,          // model
    /* GRAPH */ readGob,              // gobs
    /* GRIDVALE */ readGridvale,      // model
    /* GROUP */ readGroup,            // model
    /* GROUPBOX */ readGob,           // gobs
    /* HEADER */ readHeader,          // model
    /* HTMLGEN */ readSettings,       // xml
    /* HTMLTABLE */ readSettings,     // xml
    /* IMPORT.XML */ readSettings,    // xml
    /* INKPIC */ readGob,             // gobs
    /* JSGEN */ readSettings,         // xml
    /* LINE */ readGob,               // gobs
    /* OLE */ readGob,                // gobs
    /* OVAL */ readGob,               // gobs
    /* RECTANGLE */ readGob,          // gobs
    /* REPORT */ readGob,             // gobs
    /* ROUNDRECTANGLE */ readGob,     // gobs
    /* SPARSE */ readSparse,          // model
    /* SUMMARY */ readSummary,        // model
    /* TABLE */ readTable,            // rowdata
    /* TABLEBLOB */ readGob,          // gobs
    /* TABLECOLUMN */ readNever,      // model
    /* TEXT */ readGob,               // gobs
    /* TREE */ readTree,              // styles
    /* VIEWPORT3D */ readViewport,    // model
    /* XHTMLGEN */ readSettings,      // xml
    /* XMLGEN */ readSettings,        // xml
    /* XSLTGEN */ readSettings,       // xml
};

// --- the section loop -------------------------------------------------------------

namespace {

// The loop's body for one section; 0 read, 1 failed.
int parseOneSection(GVCompileContext* context) {
  KcLexToken* word = gvSyntaxTake(context, KC_LEX_WORD);
  if (!word) return 1;
  int index = 1;
  bool indexed = false;
  if (KcLexToken* punct = gvSyntaxTake(context, KC_LEX_PUNCT)) {
    const bool open = wcscmp(punct->text, L"[") == 0;
    const bool openNegative = wcscmp(punct->text, L"[-") == 0;
    gvSyntaxDrop(context, punct);
    if (open || openNegative) {
      int32_t value = 0;
      if (gvSyntaxTakeInteger(context, &value)) {
        gvSyntaxDrop(context, word);
        return 1;
      }
      if (openNegative) value = -value;
      KcLexToken* close = gvSyntaxTake(context, KC_LEX_PUNCT);
      bool closed = false;
      if (close && wcscmp(close->text, L"]") == 0) closed = true;
      else if (close && wcscmp(close->text, L"])") == 0) closed = KcLexBackUp(context->scanner, 1) != 0;
      gvSyntaxDrop(context, close);
      if (!closed) {
        gvSyntaxDrop(context, word);
        return 1;
      }
      index = value;
      indexed = true;
    }
  }
  const int16_t section = gvLookupKeyword(word->text, gvSectionKeywords, GV_SECTION_COUNT);
  gvSyntaxDrop(context, word);
  if (section < 0) return 1;
  if (!gvSyntaxTakeToken(context, KC_LEX_OPEN)) return 1;
  if (indexed && section != GV_SECTION_HEADER) return 1;
  GVSectionReader reader = gvSectionReaders[section];
  if (!reader || reader(context, section, index) != 0) return 1;
  if (!gvSyntaxTakeToken(context, KC_LEX_CLOSE)) return 1;
  return 0;
}

}  // namespace

int gvSyntaxParseSections(GVCompileContext* context) {
  if (!context || !context->scanner) return 1;
  while (KcLexNextKind(context->scanner) != KC_LEX_END) {
    if (parseOneSection(context)) return gvSyntaxSetErrorPosition(context);
  }
  if (!context->instance || !context->instance->rowData) return gvSyntaxSetErrorPosition(context);
  return gvSyntaxFinish(context) ? 1 : 0;
}

// --- SPARSE -----------------------------------------------------------------------

int gvSyntaxParseSparse(GVCompileContext* context) {
  wchar_t* names = nullptr;
  for (;;) {
    KcLexToken* word = gvSyntaxTake(context, KC_LEX_WORD);
    if (!word) break;
    const bool isNames = _wcsicmp(word->text, L"NAMES") == 0;
    gvSyntaxDrop(context, word);
    if (!isNames || !gvSyntaxTakeEquals(context)) return 1;
    wchar_t* text = gvSyntaxTakeString(context);
    if (!text) return 1;
    if (names) KcPoolFree(context->pool, names);
    names = text;
  }
  if (!names) return 1;
  GVInstance* instance = context->instance;
  if (instance->sparseText) KcPoolFree(context->pool, instance->sparseText);
  instance->sparseText = names;
  return 0;
}

// --- the compile ------------------------------------------------------------------

namespace {

// Through the engine's message box, which stays silent for quiet hosts, NOUSERPROMPT and
// window-less instances.
void showError(const GVInstance* instance, const wchar_t* text) {
  KCPOOL pool = instance ? instance->pool : nullptr;
  wchar_t* caption = pool ? gvLoadMessage(pool, 0, GV_MSG_TITLE_ERROR, 0) : nullptr;
  gvMessageBox(instance, text, caption ? caption : L"Gridvale Error", MB_TASKMODAL | MB_ICONWARNING, IDOK);
  if (caption) KcPoolFree(pool, caption);
}

// Skips the "$KXExport" header lines, each ended by CR LF, LF or a CR alone; null when one
// has no line end.
const wchar_t* skipHeaderLines(const wchar_t* text) {
  const size_t markLength = wcslen(kHeaderMark);
  while (wcsncmp(text, kHeaderMark, markLength) == 0) {
    const wchar_t* end = wcspbrk(text, L"\r\n");
    if (!end) return nullptr;
    text = end[0] == L'\r' && end[1] == L'\n' ? end + 2 : end + 1;
  }
  return text;
}

// The report compile (gvCompile of expr/syntax_context.h).
GVInstance* compileReport(const wchar_t* source, wchar_t* errorBuffer, const GVHostHooks* host) {
  if (!source || !*source) return nullptr;
  GVInstance* instance = gvNewInstance(host);
  if (!instance) {
    if (errorBuffer) errorBuffer[0] = 0;
    return nullptr;
  }
  GVCompileContext context;
  memset(&context, 0, sizeof(context));
  context.pool = instance->pool;
  KcPoolSetName(context.pool, kCompileLabel);
  context.sub = KcSubPoolOpen(context.pool);
  if (context.sub) KcSubPoolSetName(context.pool, context.sub, kCompileLabel);
  context.instance = instance;
  context.constants = gvSyntaxCreateConstantTable(&context);
  context.placeholders = KcListCreate(context.pool, context.sub);
  context.computeTypes = KcListCreate(context.pool, context.sub);
  context.fonts = KcListCreate(context.pool, context.sub);
  context.levelsAsWritten = 1;
  context.deferred = 1;
  instance->nameTable = KcHashCreate(503, &gvRecordNameKey, KC_HASH_NOCASE, 0, context.pool, context.sub);
  // Until the table section builds the real one, expressions see no columns.
  context.exprContext = gvExprContextInit(instance);

  bool ran = false;
  if (!context.sub || !context.constants || !context.placeholders || !context.fonts || !instance->nameTable ||
      !context.exprContext) {
    gvSyntaxSetErrorMessage(&context, GV_MSG_OUT_OF_MEMORY);
    if (!context.errorText[0]) wcscpy(context.errorText, L"Out of memory.");
  } else if (const wchar_t* text = skipHeaderLines(source); !text) {
    gvSyntaxSetErrorMessage(&context, GV_MSG_BAD_RELEASE);
  } else if (!(context.scanner = KcLexOpen(context.pool, context.sub, text))) {
    wcscpy(context.errorText, L"Out of memory.");
  } else {
    context.release = static_cast<float>(gvSyntaxTakeRelease(&context));
    if (!gvSyntaxReleaseAccepted(context.release)) {
      gvSyntaxSetErrorMessage(&context, GV_MSG_BAD_RELEASE);
    } else {
      ran = true;
      gvSyntaxParseSections(&context);
    }
  }

  if (ran) {
    GVGridvale* report = nullptr;
    gvCreateGridvaleObject(instance, &report);
    instance->report = report;
  }
  if (context.scanner) KcLexClose(context.scanner);
  context.scanner = nullptr;
  // The name table lived in the compile's sub-pool; Bind rebuilds it.
  instance->nameTable = nullptr;
  if (instance->exprContext) instance->exprContext->namedObjects = nullptr;

  if (!context.errorText[0]) {
    if (errorBuffer) errorBuffer[0] = 0;
    // A web-service report's proxy assemblies; what the generation says is the
    // compile's text, the compile stays successful.
    gvGenerateWebServiceAssemblies(context.pool, context.sub, errorBuffer, instance);
    KcSubPoolClose(context.pool, context.sub);
    return instance;
  }
  if (errorBuffer) {
    wcsncpy(errorBuffer, context.errorText, GV_SYNTAX_ERROR_SIZE - 1);
    errorBuffer[GV_SYNTAX_ERROR_SIZE - 1] = 0;
  } else {
    showError(instance, context.errorText);
  }
  gvDestroyInstance(instance);
  return nullptr;
}

}  // namespace

// Installed while the program starts (the core's link options take this object into
// every program that links the core).
extern "C" const bool gvReportCompileSetUp = (gvSetReportCompiler(compileReport), true);
