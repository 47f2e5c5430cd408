// The report's output facade: each operation checks the report's state, picks a
// renderer, runs it through the layout driver and hands the text out (XHTML:
// files/xhtml/xhtml_output.cpp).
#include "files/gridvale_renderer.h"

#include <windows.h>

#include <wchar.h>

#include <new>
#include <optional>
#include <string>

#include "control/control_object.h"
#include "control/dialog_common.h"
#include "core/instance.h"
#include "expr/attr_eval.h"
#include "files/import/import_dbase.h"
#include "files/import/import_text.h"
#include "files/import/import_xml.h"
#include "files/pdf/pdf_saver.h"
#include "files/reportfile/data_streams.h"
#include "files/reportfile/qfr_file.h"
#include "core/gob_record.h"
#include "html/metafile_save.h"
#include "html/plain_text_renderer.h"
#include "html/text_renderer.h"
#include "core/wait_cursor.h"
#include "model/band_records.h"
#include "model/gridvale.h"
#include "expr/syntax_writer.h"
#include "rowdata/accept_text.h"
#include "rowdata/group_breaks.h"
#include "rowdata/retrieve_driver.h"
#include "rowdata/visible_rows.h"
#include "rowstore/item_access.h"
#include "rowstore/item_values.h"
#include "rowstore/table_data.h"

#include "html/posted_context.h"

#include "files/saveas/save_as_request.h"
#include "files/saveas/text_data_renderer.h"
#include "model/settings/settings.h"
#include "model/settings/settings_records.h"
#include "html/element_writer.h"
#include "html/html_layout_renderers.h"
#include "html/web_gen_args.h"
#include "styles/nested.h"

namespace {

// The longest client object name a nested page is given.
constexpr size_t kNestedNameLimit = 390;

// An instance flag raised for one operation and cleared on every way out.
class FlagScope {
 public:
  // A null instance is accepted and makes the scope do nothing. The flag is cleared at the end,
  // not put back to its earlier state, so an inner scope for the same flag and instance would end
  // the outer one early.
  FlagScope(GVInstance* instance, uint32_t flag) : instance_(instance), flag_(flag) {
    if (instance_) instance_->viewFlags |= flag_;
  }
  ~FlagScope() {
    if (instance_) instance_->viewFlags &= ~flag_;
  }
  // A copy would clear the flag when it goes, while the first scope still needs it.
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  GVInstance* instance_;
  uint32_t flag_;
};

// The wait cursor while a file is written, the old one put back.
class WaitCursor {
 public:
  // SetCursor returns the cursor it replaces, which is what the destructor puts back.
  WaitCursor() : old_(SetCursor(LoadCursorW(nullptr, IDC_WAIT))) {}
  ~WaitCursor() { SetCursor(old_); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  HCURSOR old_;
};

// A null instance, a report without row data and a negative count all give 0, so callers can use
// the result as the index of the next row to append.
int32_t RowCount(const GVInstance* instance) {
  const int32_t rows = instance && instance->rowData ? gvItemRowCount(instance->rowData, 0) : 0;
  return rows > 0 ? rows : 0;
}

// The value-array kinds a column type takes.
bool KindFits(int16_t kind, int type) {
  // Text fits every column type here, and LoadRowsFromValues then takes out the few types that
  // text cannot fill. A datetime value may go into a date or a time column, but a date only into a
  // date column and a time only into a time column.
  switch (kind) {
    case GV_VALUE_TEXT:
      return true;
    case GV_VALUE_DOUBLE:
    case GV_VALUE_INT16:
    case GV_VALUE_INT32:
    case GV_VALUE_INT32B:
      return type == GV_COL_NUMBER;
    case GV_VALUE_DATETIME:
      return type == GV_COL_DATETIME || type == GV_COL_DATE || type == GV_COL_TIME;
    case GV_VALUE_DATE:
      return type == GV_COL_DATE;
    case GV_VALUE_TIME:
      return type == GV_COL_TIME;
    default:
      return false;
  }
}

// Grid, crosstab and grid-tree reports are laid out as grids.
bool GridLike(const GVInstance* instance) {
  return instance->presentationStyle == GV_PRESENTATION_GRID ||
         instance->presentationStyle == GV_PRESENTATION_CROSSTAB ||
         instance->presentationStyle == GV_PRESENTATION_GRID_TREE;
}

// 1 when the report's only named control is a graph in the foreground band.
bool OnlyForegroundGraph(const GVInstance* instance) {
  // Only the first object of the band is looked at. It must have a name, or the one named control
  // counted would be some other object.
  if (instance->namedObjectCount != 1 || !instance->foregroundBand) return false;
  const GVGobRecord* first = instance->foregroundBand->firstGob;
  return first && first->kind == GV_GOB_GRAPH && first->name;
}

// How one page is asked for: the page flags of RenderHTMLPage and what the parts and
// the nested pages add.
struct PageRequest {
  // Clears both the web page and the input form in the arguments, while notWebPage clears the web
  // page alone.
  int omitTitle = 0;
  int notWebPage = 0;
  int inputForm = -1;  // -1 as the arguments find it
  int nested = 0;
  // Null or empty leaves the target that the arguments already have.
  const wchar_t* postTarget = nullptr;
  int32_t firstRow = -1;  // 0-based, -1 none
  int32_t lastRow = -1;
  int32_t firstColumn = -1;  // the table layout's column range, -1 all
  int32_t lastColumn = -1;
  const wchar_t* fallbackName = nullptr;  // object name when the settings give none
};

// The layout of a page, or null when nothing of the report can be rendered.
GVHTMLRenderer* ChooseHTMLRenderer(GVInstance* instance, GVHTMLGenArgs* args, const PageRequest& request) {
  // Reads webPage, html40 and renderGraphs, so RenderPageBody has to put the request into the
  // arguments before it calls this.
  const int style = instance->presentationStyle;
  // A report without named objects is still laid out when a whole web page is asked for. Style 3
  // is refused only while graphs are not rendered.
  if ((instance->namedObjectCount == 0 && !args->webPage) || (style == 3 && !args->renderGraphs) || style == 5 ||
      style == 6 || style == 7)
    return nullptr;
  const bool grid = GridLike(instance);
  // Built only on the paths that return it. The requested column range reaches no other layout, so
  // a grid or positioned page ignores it.
  auto table = [&] {
    return new (std::nothrow) GVHTMLTableRenderer(args, request.firstColumn, request.lastColumn, 8, 8, 1);
  };
  // A report with a resource locator never gets the grid renderer: it is positioned under HTML 4.0
  // and a table otherwise. A grid that is not a whole web page is a table in either case.
  if (instance->report && instance->report->HasResourceLocator()) {
    if (args->html40 && !(grid && !args->webPage)) return new (std::nothrow) GVHTMLAbsPositionRenderer(args);
    return table();
  }
  // Has to come before the plain grid test, since such a report is a grid as well and would be
  // caught there.
  if (grid && OnlyForegroundGraph(instance)) {
    args->pageSize = -1;
    return new (std::nothrow) GVHTMLAbsPositionRenderer(args);
  }
  if (grid) return new (std::nothrow) GVHTMLGridRenderer(args);
  if (args->html40) return new (std::nothrow) GVHTMLAbsPositionRenderer(args);
  return table();
}

// The page through the chosen renderer into `page`: true when a renderer wrote it.
// Without one, `bareTable` writes the bare table of all columns instead.
bool RenderPageBody(GVInstance* instance, const PageRequest& request, GVTextBuffer* page, bool bareTable) {
  // The arguments have one owner on each path: the chosen renderer deletes them with itself, the
  // bare table renderer does the same at the end of its block, and without either they are deleted
  // here. Deleting them anywhere else would free them twice.
  auto* args = new (std::nothrow) GVHTMLGenArgs(instance, request.fallbackName);
  if (!args) return false;
  args->selectionHighlight = 1;
  // The order matters: an input form given in the request is set last and wins over what omitTitle
  // cleared. GenerateHTMLParts counts on the request's value to get a form on a page that is no
  // web page.
  if (request.omitTitle || request.notWebPage) args->webPage = 0;
  if (request.omitTitle) args->inputForm = 0;
  if (request.inputForm >= 0) args->inputForm = request.inputForm;
  args->nestedPage = request.nested;
  args->firstRow = request.firstRow;
  args->lastRow = request.lastRow;
  if (request.postTarget && *request.postTarget) {
    // The copy includes the terminating null. If it cannot be allocated, the target stays null and
    // the page is still written.
    const size_t length = wcslen(request.postTarget);
    args->postTarget = new (std::nothrow) wchar_t[length + 1];
    if (args->postTarget) wmemcpy(args->postTarget, request.postTarget, length + 1);
  }
  GVGridvale* report = instance->report;
  if (args->writer && report) args->writer->scriptSink = report->ScriptSink();
  // A renderer that could not be allocated is also null here, so that case takes the same way as a
  // report with no layout.
  if (GVHTMLRenderer* renderer = ChooseHTMLRenderer(instance, args, request)) {
    if (report && report->HtmlOptionWord() == 0) renderer->SetFreeRowGraphs(0);
    // The trailer is written after the whole layout has run and before the renderer is deleted,
    // because it belongs at the end of the same buffer.
    GVTextLayoutDriver({renderer, instance}).Run(page, 0);
    renderer->WriteTrailer(page);
    delete renderer;  // the arguments go with it
    return true;
  }
  if (bareTable) {
    // The function still returns false after a bare table, since the result tells whether a chosen
    // renderer wrote the page, not whether the buffer holds text.
    args->generateCSS = 0;
    GVHTMLTableRenderer bare(args, -1, -1, 8, 8, 1);
    bare.WriteBareTable(instance, page);
  } else {
    delete args;
  }
  return false;
}

// The client object name of a report: its htmlgen objectName for the current row
// with "-" made "_", "htmlgv" when it gives none.
std::wstring ClientObjectName(GVInstance* instance) {
  // The evaluated name is copied before the change, so the attribute's own string stays as it is.
  // For example "sales-2024" gives "sales_2024", which a script can use as one identifier where
  // the hyphen would read as a minus.
  const GVHTMLGenRecord* gen = gvHtmlGenRecord(instance, 0);
  const wchar_t* name = gen && gen->objectName ? gvEvalAttrString(instance, gen->objectName) : nullptr;
  std::wstring text = name && *name ? name : L"htmlgv";
  for (wchar_t& c : text)
    if (c == L'-') c = L'_';
  return text;
}

}  // namespace

// Returns null when the memory runs out, so the result has to be tested.
GVGridvaleRenderer* gvCreateGridvaleRenderer(GVGridvale* report) {
  return new (std::nothrow) GVGridvaleRenderer(report);
}

namespace {

IGVGridvaleRenderer* makeFacade(GVGridvale* report) { return gvCreateGridvaleRenderer(report); }

// The core is given the address of this table, not a temporary, so it has to last as long as the
// program.
const GVOutputRequests outputRequests = {makeFacade};

}  // namespace

// Installed while the program starts; the core's link options keep this object in every
// program that links the core.
extern "C" const bool gvOutputFacadeSetUp = (gvSetOutputRequests(&outputRequests), true);

// The page of the PDF type only.
int32_t GVGridvaleRenderer::PDFPageSize(GVSaveAsRecord* request) {
  // 19 is the type that WriteSaveAs gives to the PDF saver. For a null request or any other type
  // the result is 0 and the width and height in the request stay untouched.
  if (!request || request->type != 19) return 0;
  return GVPDFSaver(report_).PageSize(&request->pageWidth, &request->pageHeight);
}

// --- HTML pages ---------------------------------------------------------------------------

wchar_t* GVGridvaleRenderer::GenerateHTML(KCPOOL pool, KCSUBPOOL subPool, const wchar_t* nestedName) {
  // A missing report, instance or name, or a name that finds no nested object, ends in the same
  // null result.
  GVInstance* instance = report_ ? report_->Instance() : nullptr;
  GVGobRecord* object = instance && nestedName ? gvNestedFindObject(instance, nestedName) : nullptr;
  if (!object) return nullptr;
  // The child serves the parent's current row (0-based; the first when there is none).
  const int32_t current = instance->rowData ? instance->rowData->currentRow : 0;
  // The child instance comes from this holder and is used until the text has been copied, so the
  // holder stays in the scope of the whole function.
  GVNestedReport holder;
  GVInstance* child = holder.AttachRetrieved(instance, object, current > 0 ? current : 0);
  GVGridvale* childReport = child ? child->report : nullptr;
  if (!childReport) return nullptr;
  // A child that has its own script sink keeps it; only one without takes over the parent's.
  if (!childReport->ScriptSink()) childReport->SetScriptSink(report_->ScriptSink());
  // Has to happen before the child is rendered, so that its page is written with the parent's
  // paging state.
  gvHtmlCopyPagingState(instance, child);
  PageRequest request;
  request.omitTitle = 1;
  request.notWebPage = 1;
  request.inputForm = 0;
  request.nested = 1;
  // The parent's name in front keeps the children of different parents apart: object "orders" in a
  // report without an objectName becomes "htmlgv_orders".
  std::wstring name = ClientObjectName(instance) + L"_" + object->name;
  if (name.size() > kNestedNameLimit) name.resize(kNestedNameLimit);
  // Points into the local string, which must not change or go away before RenderPageBody returns.
  // That is why the name is cut first.
  request.fallbackName = name.c_str();
  GVTextBuffer page = {};
  {
    // The flag is raised on the child, not on the parent, and only while the child is rendered. No
    // bare table is asked for, so a child without a layout leaves the buffer empty and the result
    // null.
    FlagScope web(child, GV_VIEW_WEB_PAGES);
    RenderPageBody(child, request, &page, false);
  }
  wchar_t* text = nullptr;
  if (page.length > 0 && page.text) {
    // The buffer's length does not count the terminating null, so one more character is allocated
    // and copied.
    const size_t bytes = (static_cast<size_t>(page.length) + 1) * sizeof(wchar_t);
    // The text belongs to the caller's pool. Without a pool nothing can be handed out and the
    // result is null, even though the page was rendered.
    text = static_cast<wchar_t*>(pool ? KcPoolAlloc(pool, bytes, subPool) : nullptr);
    if (text) wmemcpy(text, page.text, static_cast<size_t>(page.length) + 1);
  }
  KcTextBufFree(&page);
  return text;
}

void GVGridvaleRenderer::GenerateHTMLDefault(int omitTitle, int notWebPage, KCPOOL pool, KCSUBPOOL subPool,
                                             wchar_t** text, uint32_t* length, uint32_t* capacity, wchar_t** second,
                                             uint32_t* secondLength, uint32_t* secondCapacity) {
  // Only fills the parameter. With a null buffer RenderHTMLPage hands the page out through text,
  // length and capacity and leaves this at 0.
  int wrote = 0;
  RenderHTMLPage(omitTitle, notWebPage, pool, subPool, text, length, capacity, second, secondLength, secondCapacity,
                 &wrote, nullptr);
}

int32_t GVGridvaleRenderer::GenerateHTMLParts(wchar_t** page, wchar_t** second, const wchar_t* postTarget,
                                              int32_t firstRow, int32_t lastRow, int32_t firstColumn,
                                              int32_t lastColumn) {
  // Both outputs are cleared before the first return, so after a refusal the caller finds null and
  // no old pointer.
  if (page) *page = nullptr;
  if (second) *second = nullptr;
  GVInstance* instance = report_ ? report_->Instance() : nullptr;
  if (!instance || instance->presentationStyle == GV_PRESENTATION_GRAPH) return GV_OUTPUT_NOTHING;
  PageRequest request;
  // The title is not omitted by this, because omitTitle would also switch off the input form that
  // the next line asks for.
  request.notWebPage = 1;
  request.inputForm = 1;
  request.postTarget = postTarget;
  // The first row changes from 1-based to 0-based and the last is passed on as given: rows 3 to 5
  // become 2 and 5. A first row below 1 or a last row of 0 or less becomes -1, no limit.
  request.firstRow = firstRow >= 1 ? firstRow - 1 : -1;
  request.lastRow = lastRow > 0 ? lastRow : -1;
  // A missing column limit becomes 0 or 1000 here, not the -1 that stands for all columns
  // elsewhere.
  request.firstColumn = firstColumn < 1 ? 0 : firstColumn;
  request.lastColumn = lastColumn <= 0 ? 1000 : lastColumn;
  GVTextBuffer text = {};
  bool rendered = false;
  {
    FlagScope web(instance, GV_VIEW_WEB_PAGES);
    rendered = RenderPageBody(instance, request, &text, false);
  }
  if (rendered) {
    // A page that was rendered but came out empty is handed out as an empty string, so it differs
    // from a refused one, which leaves null. The copies are made through the instance and outlive
    // the buffer freed below.
    if (page) *page = gvInstanceStrDup(instance, text.text ? text.text : L"");
    if (second) *second = gvInstanceStrDup(instance, L"  ");
  }
  KcTextBufFree(&text);
  return rendered ? 0 : GV_OUTPUT_NOTHING;
}

void GVGridvaleRenderer::RenderHTMLPage(int omitTitle, int notWebPage, KCPOOL pool, KCSUBPOOL subPool, wchar_t** text,
                                        uint32_t* length, uint32_t* capacity, wchar_t**, uint32_t*, uint32_t*,
                                        int* wroteToBuffer, GVTextBuffer* buffer) {
  // Cleared before the instance is tested, so an early return reads as nothing written.
  if (wroteToBuffer) *wroteToBuffer = 0;
  GVInstance* instance = report_ ? report_->Instance() : nullptr;
  if (!instance) return;
  FlagScope web(instance, GV_VIEW_WEB_PAGES);
  GVTextBuffer page = {};
  const bool webPage = !omitTitle && !notWebPage;
  if (!webPage) {
    // The title pair stands even without a title.
    KcTextBufAppend(&page, L"<title>", -1);
    // The title goes in unchanged and comes from the instance, not from the arguments of the page.
    if (instance->messageTitle) KcTextBufAppend(&page, instance->messageTitle, -1);
    KcTextBufAppend(&page, L"</title>\r\n", -1);
  }
  PageRequest request;
  request.omitTitle = omitTitle;
  request.notWebPage = notWebPage;
  // The result is not needed: with the bare table allowed, a report without a layout still gives a
  // page, and what counts below is the text in the buffer.
  RenderPageBody(instance, request, &page, true);
  // The buffer comes first when both ways out are given, but only together with wroteToBuffer.
  // That is set to 1 even for an empty page.
  if (buffer && wroteToBuffer) {
    KcTextBufAppendBuf(buffer, &page);
    *wroteToBuffer = 1;
  } else if (page.text && page.length > 0 && text && length && capacity) {
    // An empty output takes the page's own storage as a block of the caller's pool;
    // text already there has the page appended.
    const uint32_t pageLength = static_cast<uint32_t>(page.length);
    uint32_t blockCapacity = 0;
    // Taking over the storage saves a copy but needs a pool and an output without text. When it is
    // not possible or fails, null leads to the append below, so the caller gets the page either
    // way.
    wchar_t* handed = !*text && *length == 0 && pool ? KcTextBufToPool(&page, pool, subPool, &blockCapacity) : nullptr;
    if (handed) {
      *text = handed;
      *length = pageLength;
      *capacity = blockCapacity;
    } else {
      // Appends behind the text that is already there and updates the pointer, capacity and length
      // together.
      gvBufAppendTextOf(pool, subPool, text, capacity, length, page.text, static_cast<size_t>(page.length));
    }
  }
  KcTextBufFree(&page);
}

int32_t GVGridvaleRenderer::SaveAsHTMLFile(const wchar_t* fileName, int wrapper) {
  GVInstance* instance = report_ ? report_->Instance() : nullptr;
  if (!instance || !fileName || !*fileName) return GV_OUTPUT_FILE_ERROR;
  GVTextBuffer page = {};
  int wrote = 0;
  // The wrapper decides both page flags. With it, a whole web page is rendered and no title pair
  // is written; without it, the page is a part that starts with the title pair.
  RenderHTMLPage(!wrapper, !wrapper, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &wrote,
                 &page);
  GVTextBuffer file = {};
  if (wrapper) KcTextBufAppend(&file, L"<HTML>\n<BODY>\n", -1);
  KcTextBufAppendBuf(&file, &page);
  if (wrapper) KcTextBufAppend(&file, L"\n</BODY>\n</HTML>\n", -1);
  KcTextBufFree(&page);
  int32_t result = GV_OUTPUT_FILE_ERROR;
  if (KCFILE out = KcFileCreate(fileName)) {
    int first = 1;
    // A page without text counts as written and leaves an empty file.
    const int written = file.length == 0 ? KC_FILE_OK
                                         : KcFileWriteText(instance->pool, out, file.text, file.length, nullptr, &first,
                                                           KC_TEXT_UTF8BOM);
    // The file is closed before it may be deleted, since Windows does not normally delete a file
    // through its name while it is open. A failed write thus leaves no half file behind.
    KcFileClose(out);
    // Success gives the number of rows, so 0 means a report without rows and not a failure.
    if (written == KC_FILE_OK) result = RowCount(instance);
    else KcFileDelete(fileName);
  }
  KcTextBufFree(&file);
  return result;
}

// --- save-as --------------------------------------------------------------------------

int32_t GVGridvaleRenderer::SaveAs(GVSaveAsRecord* request) {
  GVInstance* instance = report_ ? report_->Instance() : nullptr;
  if (!instance || !request) return GV_OUTPUT_NOT_POSSIBLE;
  // With this flag nothing is saved: the target is completed and the resulting name, type and
  // flags go back into the caller's record.
  const bool nameOnly = (request->flags & GV_SAVEAS_NAME_ONLY) != 0;
  // The record holds a fixed array, so it is terminated here before anything reads it as a string.
  request->fileName[255] = L'\0';
  GVSaveAsRequest saveAs(instance, request->fileName, request->type, saveEncoding_);
  // The caller's flags are added to those the request already has. The name-only bit is taken out
  // because it concerns this method alone and must not reach the writers.
  saveAs.SetFlags(saveAs.Flags() | (request->flags & ~GV_SAVEAS_NAME_ONLY));
  if (!CompleteSaveAsTarget(&saveAs)) return GV_OUTPUT_NOT_POSSIBLE;
  if (nameOnly) {
    // wcsncpy writes no terminating null when the name has 255 characters or more, hence the next
    // line.
    wcsncpy(request->fileName, saveAs.FileName(), 255);
    request->fileName[255] = L'\0';
    // The sign carries the headings back to the caller: type 2 with headings returns as -2,
    // without them as 2.
    request->type = (saveAs.Flags() & GV_SAVEAS_HEADINGS) ? -saveAs.Type() : saveAs.Type();
    request->flags = saveAs.Flags();
    return 1;
  }
  return WriteSaveAs(&saveAs);
}

int32_t GVGridvaleRenderer::WriteSaveAs(GVSaveAsRequest* request) {
  GVInstance* instance = report_ ? report_->Instance() : nullptr;
  if (!instance || !request) return GV_OUTPUT_NOT_POSSIBLE;
  GVSaveAsRequest& saveAs = *request;
  // Stays until the method returns, so the cursor covers whichever writer is chosen below.
  WaitCursor wait;
  const int32_t type = saveAs.Type();
  const wchar_t* fileName = saveAs.FileName();
  switch (type) {
    case 13:
    case 21:
      return SaveAsPicture(fileName, type);
    case 14:
      return SaveAsHTMLFile(fileName, 0);
    case 16:
      return SaveAsHTMLFile(fileName, 1);
    case 17:
      return SaveAsXMLFile(fileName);
    case 1:
      return SaveAsExcel(&saveAs);
    case 22:
    case 23:
      // Passes 0 for type 22 and 1 for type 23.
      return SaveAsWorkbook(&saveAs, type - 22);
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 15:
    case 20:
      return SaveAsDataFile(&saveAs);
    case 18:
      return SaveAsXSLFOFile(fileName);
    case 19:
      return GVPDFSaver(report_).SaveAsPDF(fileName);
    // A report file: the complete save into a storage image file.
    case 12: {
      // Only a negative result is an error. Zero and above goes back to the caller as it is.
      const int32_t saved = gvSaveReportImageFile(fileName, instance, gvQFRRowHeadersAsked(instance));
      return saved < 0 ? GV_OUTPUT_FILE_ERROR : saved;
    }
    default:
      break;
  }
  // Type 2 and every code outside the list: tab-separated text.
  return SaveAsText(&saveAs);
}

int32_t GVGridvaleRenderer::SaveAsPicture(const wchar_t* fileName, int type) {
  GVInstance* instance = report_ ? report_->Instance() : nullptr;
  if (!instance) return GV_OUTPUT_FILE_ERROR;
  return gvSaveReportPicture(report_, fileName, type);
}

// --- plain text -----------------------------------------------------------------------

int32_t GVGridvaleRenderer::GenerateTextMode2(const wchar_t* fileName, const wchar_t* separator, const wchar_t* quote,
                                              const wchar_t* lineEnd, int keepLineBreaks) {
  return GenerateText(fileName, separator, quote, lineEnd, keepLineBreaks, KC_TEXT_UTF8BOM);
}

int32_t GVGridvaleRenderer::GenerateText(const wchar_t* fileName, const wchar_t* separator, const wchar_t* quote,
                                         const wchar_t* lineEnd, int keepLineBreaks, int encoding) {
  GVInstance* instance = report_ ? report_->Instance() : nullptr;
  if (!instance || !fileName || !*fileName) return GV_OUTPUT_FILE_ERROR;
  // Checked before the file is created, so an unknown encoding does not touch a file that already
  // has this name.
  if (encoding < KC_TEXT_ANSI || encoding > KC_TEXT_UTF8) return GV_OUTPUT_FILE_ERROR;
  FlagScope textFile(instance, GV_VIEW_PLAIN_TEXT);
  KCFILE file = KcFileCreate(fileName);
  if (!file) return GV_OUTPUT_FILE_ERROR;
  int failed = 0;
  {
    // The renderer holds the open file, so it lives in its own block and is gone before the file
    // is closed. Its error state is read while it still exists.
    GVASCIIRenderer renderer(instance, file, separator, quote, lineEnd, keepLineBreaks, encoding);
    // No buffer is given because this renderer writes to the file itself.
    GVTextLayoutDriver({&renderer, instance}).Run(nullptr, 1);
    failed = renderer.WriteError();
  }
  KcFileClose(file);
  if (failed) {
    // A file that was written only in part is removed after closing, so the name never stands for
    // incomplete text.
    KcFileDelete(fileName);
    return GV_OUTPUT_FILE_ERROR;
  }
  return 1;
}

// --- rows from a value array ------------------------------------------------------------

int32_t GVGridvaleRenderer::LoadRowsFromValues(const GVValueArrayRequest* request) {
  GVInstance* instance = report_ ? report_->Instance() : nullptr;
  GVTableData* data = instance ? instance->rowData : nullptr;
  // Negative counts are refused here, so the loops below need no further test of them.
  if (!data || !request || request->columnCount < 0 || request->rowCount < 0) return GV_OUTPUT_VALUE_COLUMNS;
  if (request->rowCount > 0 && (!request->rows || !request->columns)) return GV_OUTPUT_VALUE_COLUMNS;
  // Fields are checked before any row changes, so a refused array loads nothing.
  const int columns = data->ColumnCount();
  // A reset replaces all the data, so the array must have exactly as many fields as the report has
  // columns. Without a reset fewer will do and fill the first ones: 3 fields over 5 columns fill
  // columns 1 to 3.
  if (request->flags & GV_VALUES_RESET) {
    if (columns != request->columnCount) return GV_OUTPUT_VALUE_COLUMNS;
  } else if (request->columnCount > columns) {
    return GV_OUTPUT_VALUE_COLUMNS;
  }
  for (int c = 0; c < request->columnCount; ++c) {
    // Column entries count from 1 and the request's fields from 0, so field 0 belongs to entry 1.
    const int type = data->columns[c + 1].type;
    if (!KindFits(request->columns[c].kind, type)) return GV_OUTPUT_VALUE_KIND;
    // KindFits accepts text for every type, so the types that cannot be made from text are refused
    // here.
    if (request->columns[c].kind == GV_VALUE_TEXT &&
        (type == GV_COL_TIMESTAMP || type == GV_COL_BLOB || type == GV_COL_BLOB2 || type == 9))
      return GV_OUTPUT_VALUE_KIND;
  }
  // Comes after all the field checks and before the row count is read, because the first new row
  // goes behind whatever rows are left.
  if (request->flags & GV_VALUES_RESET) gvReset(instance);

  int32_t row = RowCount(instance);
  for (int32_t r = 0; r < request->rowCount; ++r, ++row) {
    // A null row pointer stands for a row in which every given column is null, just as a null
    // value does for one column.
    const void* const* values = request->rows[r];
    for (int c = 0; c < request->columnCount; ++c) {
      const int column = c + 1;
      const GVColumnEntry& entry = data->columns[column];
      const void* value = values ? values[c] : nullptr;
      void* block = nullptr;
      if (value) {
        switch (request->columns[c].kind) {
          case GV_VALUE_TEXT: {
            std::wstring text = static_cast<const wchar_t*>(value);
            // The column's size counts the terminating null, so a size of 11 keeps 10 characters.
            // Longer text is cut and not refused.
            if (entry.type == GV_COL_CHAR && entry.size > 1 && text.size() > static_cast<size_t>(entry.size - 1))
              text.resize(static_cast<size_t>(entry.size - 1));
            int accepted = 0;
            // A refused text ends the load only for date, time and datetime columns. For the other
            // types the block that the conversion returned is stored.
            block = gvConvertItemText(instance, text.c_str(), row, column, nullptr, &accepted, 1);
            if (!accepted && (entry.type == GV_COL_DATETIME || entry.type == GV_COL_DATE || entry.type == GV_COL_TIME))
              return GV_OUTPUT_VALUE_DATE;
            break;
          }
          case GV_VALUE_DOUBLE:
          case GV_VALUE_INT16:
          case GV_VALUE_INT32:
          case GV_VALUE_INT32B: {
            const int16_t kind = request->columns[c].kind;
            // The kind tells how wide the value behind the pointer is, so reading it as another
            // type would give a wrong number. Whatever the width, the column stores a double, so
            // an int16 of 7 becomes 7.0.
            const double number = kind == GV_VALUE_DOUBLE  ? *static_cast<const double*>(value)
                                  : kind == GV_VALUE_INT16 ? *static_cast<const int16_t*>(value)
                                                           : *static_cast<const int32_t*>(value);
            if (auto* stored = static_cast<double*>(gvInstanceAlloc(instance, sizeof(double)))) {
              *stored = number;
              block = stored;
            }
            break;
          }
          default: {
            // The date, time and datetime kinds all arrive as a full KcDateTime, so even a time
            // needs a month from 1 to 12. The caller's value is copied and left unchanged.
            KcDateTime moment = *static_cast<const KcDateTime*>(value);
            if (moment.month < 1 || moment.month > 12) return GV_OUTPUT_VALUE_DATE;
            // Stored months count from 0, so December goes from 12 to 11. The range test has to
            // come first, or a month of 0 would leave the range here.
            moment.month = static_cast<decltype(moment.month)>(moment.month - 1);
            if (auto* stored = static_cast<KcDateTime*>(gvInstanceAlloc(instance, sizeof(KcDateTime)))) {
              *stored = moment;
              block = stored;
            }
            break;
          }
        }
      }
      // Also called with a null block, so a missing value is stored as null and the column is not
      // skipped.
      gvSetItemRaw(instance, row, column, block);
    }
  }
  // Without this flag the rows are stored but groups, visible rows and the display are not brought
  // up to date. The order counts: visible rows are computed from the new grouping, and the refresh
  // then shows them.
  if (request->flags & GV_VALUES_REFRESH) {
    gvRecalcAndRegroup(instance);
    gvComputeVisibleRows(instance, 0);
    report_->Refresh();
  }
  return 0;
}

// --- the posted page ------------------------------------------------------------------

int16_t GVGridvaleRenderer::ApplyWebContext(const wchar_t* action, const wchar_t* context) {
  GVInstance* instance = report_ ? report_->Instance() : nullptr;
  if (!instance) return static_cast<int16_t>(GV_OUTPUT_NOTHING);
  // An error code and the result of the posted action both go back through the same 16-bit value.
  return static_cast<int16_t>(gvApplyWebContext(instance, action, context));
}

// --- import -----------------------------------------------------------------------------

int32_t GVGridvaleRenderer::ImportChosenFile(const GVImportRequest* proposal) {
  GVInstance* instance = report_ ? report_->Instance() : nullptr;
  GVGridvaleCtrl* control = nullptr;
  // The file dialog belongs to the control, so a report that runs without one gives the same
  // answer as a user who cancels.
  if (!instance || !gvControlOfInstance(instance, &control) || !control) return GV_OUTPUT_CANCELLED;
  void* answer = nullptr;
  if (!control->ImportFileDialog(&answer) || !answer) return GV_OUTPUT_CANCELLED;
  auto* chosen = static_cast<GVImportDialogRequest*>(answer);
  // Sets the name and the type flags. The name still belongs to the dialog's answer, so that must
  // not be freed before the import is done.
  GVImportRequest request = {chosen->fileName, chosen->typeFlags};
  request.startRow = chosen->startRow;
  request.endRow = chosen->endRow;
  request.startColumn = chosen->startColumn;
  request.endColumn = chosen->endColumn;
  request.targetColumn = chosen->targetColumn;
  if (proposal) {
    // The caller's part of the source, and its format when it names one (else the
    // chosen file's extension decides).
    const int format = -proposal->typeFlags & (GV_IMPORT_TEXT | GV_IMPORT_DBASE | GV_IMPORT_XML | GV_IMPORT_CSV);
    if (format) request.typeFlags = static_cast<int16_t>(format | GV_IMPORT_FILE);
    // The rows and columns of the proposal replace those from the dialog, so of the user's answer
    // only the file, and perhaps its type, is used.
    request.startRow = proposal->startRow;
    request.endRow = proposal->endRow;
    request.startColumn = proposal->startColumn;
    request.endColumn = proposal->endColumn;
    request.targetColumn = proposal->targetColumn;
  }
  const int32_t result = ImportFile(&request);
  // Freed only after ImportFile has returned, because the request borrowed the name. The answer
  // and its name are separate blocks of the instance's pool, and the name has to go first since it
  // is reached through the answer.
  if (chosen->fileName) KcPoolFree(instance->pool, chosen->fileName);
  KcPoolFree(instance->pool, chosen);
  return result;
}

int32_t GVGridvaleRenderer::ImportFile(const GVImportRequest* request) {
  GVInstance* instance = report_ ? report_->Instance() : nullptr;
  if (!instance) return 0;
  // Without a request the user chooses the file.
  if (!request) return ImportChosenFile(nullptr);
  // A negative flag word asks the user for the file only.
  if (request->typeFlags < 0) return ImportChosenFile(request);
  // Not negative from here on, so the bits can be tested directly.
  const int flags = request->typeFlags;
  // A format bit decides before the source in the low byte, in this fixed order if several are
  // set. So 0x802 becomes 0x800, while a plain 2 has no format and stays 2.
  int type = flags & 0x100   ? 0x100
             : flags & 0x400 ? 0x400
             : flags & 0x200 ? 0x200
             : flags & 0x800 ? 0x800
                             : flags & 0xFF;
  uint16_t readerFlags = static_cast<uint16_t>(flags);
  if (type == 4) {
    // By the extension, compared without case.
    const wchar_t* name = request->fileName ? request->fileName : L"";
    // A dot that is followed by a path separator belongs to a folder: in C:\data.v1\rows the last
    // dot starts no extension.
    const wchar_t* dot = wcsrchr(name, L'.');
    if (dot && wcspbrk(dot, L"\\/")) dot = nullptr;
    if (dot && _wcsicmp(dot, L".txt") == 0) type = GV_IMPORT_TEXT;
    else if (dot && _wcsicmp(dot, L".dbf") == 0) type = GV_IMPORT_DBASE;
    else if (dot && _wcsicmp(dot, L".xml") == 0) type = GV_IMPORT_XML;
    else if (dot && _wcsicmp(dot, L".csv") == 0) type = GV_IMPORT_CSV;
    if (type == 4) {
      // The failure is reported with its reason before the code is returned, and no reader has
      // been started by then.
      gvReportImportFailure(instance, GV_OUTPUT_IMPORT_EXTENSION,
                            L"the file name ends in none of .txt, .csv, .dbf and .xml");
      return GV_OUTPUT_IMPORT_EXTENSION;
    }
    // The flags are built anew from the format found, because the value 4 asks for a choice by
    // extension and names no source for the reader. A .csv name gives the CSV format with the file
    // bit.
    readerFlags = static_cast<uint16_t>(type | GV_IMPORT_FILE);
  } else if (type != GV_IMPORT_CLIPBOARD && type != GV_IMPORT_STRING && type != GV_IMPORT_FILE &&
             type != GV_IMPORT_TEXT && type != GV_IMPORT_CSV && type != GV_IMPORT_DBASE && type != GV_IMPORT_XML) {
    gvReportImportFailure(instance, GV_OUTPUT_IMPORT_TYPE, L"the flags name no import format or source kind");
    return GV_OUTPUT_IMPORT_TYPE;
  }
  // A file name without an extension that names no file gets the reader's.
  std::wstring named = request->fileName ? request->fileName : L"";
  // Limited to file sources, so a clipboard or string request never has an extension added.
  if ((readerFlags & GV_IMPORT_FILE) && !named.empty()) {
    const size_t base = named.find_last_of(L"\\/");
    // Only the part after the last separator is searched, so C:\data.v1\rows counts as having no
    // extension and becomes rows.txt for a text import. A file that exists under the bare name is
    // read as it is.
    if (named.find(L'.', base == std::wstring::npos ? 0 : base + 1) == std::wstring::npos &&
        GetFileAttributesW(named.c_str()) == INVALID_FILE_ATTRIBUTES)
      named += type == GV_IMPORT_DBASE ? L".dbf"
               : type == GV_IMPORT_XML ? L".xml"
               : type == GV_IMPORT_CSV ? L".csv"
                                       : L".txt";
  }
  std::optional<GVCursor> wait;
  // A report without a window shows no wait cursor. The optional lives until the method returns,
  // so the cursor stays for the whole run of the reader.
  if (instance->window) wait.emplace(IDC_WAIT);
  // The name points into the local string, which therefore has to live until the reader has run. A
  // null name stays null and does not turn into an empty one. A start row below 1 means the first
  // row.
  const GVImportRequestData data = {request->fileName ? named.c_str() : nullptr,
                                    readerFlags,
                                    request->startRow < 1 ? 1 : request->startRow,
                                    request->endRow,
                                    request->startColumn,
                                    request->endColumn,
                                    request->targetColumn};
  if (type == GV_IMPORT_XML) return GVImportDataXML(instance, instance->pool, instance->subPool, data).Run();
  if (type == GV_IMPORT_DBASE) return GVImportDataDBF(instance, instance->pool, instance->subPool, data).Run();
  // Takes all that is left: tab-separated and comma-separated text, and a source given without a
  // format. The reader tells them apart by the flags in its data.
  return GVImportDataTXT(instance, instance->pool, instance->subPool, data).Run();
}
