// The report object's Describe slot: the path after "gridvale." routed to a band,
// a group, the table, or answered from the report's own attribute table.
#include <windows.h>

#include <string.h>
#include <wchar.h>
#include <wctype.h>

#include <iterator>
#include <string>

#include "core/gob_record.h"
#include "core/instance.h"
#include "model/settings/settings.h"
#include "model/settings/viewport3d.h"
#include "kxcommon/kc_pool.h"
#include "core/units.h"
#include "model/bands.h"
#include "model/describe_internal.h"
#include "model/describe_paths_internal.h"
#include "model/gridvale.h"
#include "model/gridvale_keywords_internal.h"
#include "model/output_facade.h"
#include "model/rich_text_settings.h"
#include "model/report_syntax.h"
#include "model/syntax_sections.h"
#include "rowdata/table_describe.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace {

// What "objects.group" answers: a fixed text of the engine's own.
constexpr wchar_t kObjectsGroupText[] = L"Gridvale report engine";

// Switches the context to the crosstab display instance for one attribute, and back.
class DisplayScope {
 public:
  // The instance is remembered whether or not it is switched, so the destructor can restore it
  // without knowing which happened. Without a crosstab display the context stays where it is.
  DisplayScope(GVDescribeContext* context, bool applies) : context_(context), saved_(context->instance) {
    if (applies && context->crosstabDisplay) context->instance = context->crosstabDisplay;
  }
  ~DisplayScope() { context_->instance = saved_; }
  // A copy would put the instance back at the end of its own lifetime, possibly while the original
  // scope is still in use.
  DisplayScope(const DisplayScope&) = delete;
  DisplayScope& operator=(const DisplayScope&) = delete;

 private:
  GVDescribeContext* context_;
  GVInstance* saved_;
};

// The attributes a crosstab answers itself while its source answers the rest.
bool answeredByDisplay(int16_t token, int style) {
  // A token missing from this switch is answered by the context's own instance. A new attribute
  // that depends on the displayed rows, the scrolling or the selection has to be added here.
  switch (token) {
    case GV_RPT_DATA:
    case GV_RPT_DATA_HTML:
    case GV_RPT_DATA_HTMLTABLE:
    case GV_RPT_DATA_XHTML:
    case GV_RPT_DATA_XML:
    case GV_RPT_DATA_XMLDTD:
    case GV_RPT_DATA_XMLSCHEMA:
    case GV_RPT_DATA_XMLWEB:
    case GV_RPT_DATA_XSLFO:
    case GV_RPT_SYNTAX_DATA:
    case GV_RPT_FONT_BIAS:
    case GV_RPT_HELP_COMMAND:
    case GV_RPT_HELP_FILE:
    case GV_RPT_HELP_TYPEID:
    case GV_RPT_HELP_TYPEID_IMPORTFILE:
    case GV_RPT_HELP_TYPEID_RETRIEVE_ARGUMENT:
    case GV_RPT_HELP_TYPEID_RETRIEVE_CRITERIA:
    case GV_RPT_HELP_TYPEID_SAVEAS:
    case GV_RPT_HELP_TYPEID_SETCROSSTAB:
    case GV_RPT_HELP_TYPEID_SETFILTER:
    case GV_RPT_HELP_TYPEID_SETSORT:
    case GV_RPT_HELP_TYPEID_SETSORTEXPR:
    case GV_RPT_HORIZONTALSCROLLMAXIMUM:
    case GV_RPT_HORIZONTALSCROLLMAXIMUM2:
    case GV_RPT_HORIZONTALSCROLLPOSITION:
    case GV_RPT_HORIZONTALSCROLLPOSITION2:
    case GV_RPT_HORIZONTALSCROLLSPLIT:
    case GV_RPT_VERTICALSCROLLMAXIMUM:
    case GV_RPT_VERTICALSCROLLPOSITION:
    case GV_RPT_SELECTED:
    case GV_RPT_SELECTED_DATA:
    case GV_RPT_STORAGE:
    case GV_RPT_STORAGEFULL:
      return true;
    case GV_RPT_FIRSTROWONPAGE:
    case GV_RPT_LASTROWONPAGE:
      // For the rich-text style, RowOnPage asks the instance's window instead of the table, so the
      // context is not switched to the display.
      return style != GV_PRESENTATION_RICHTEXT;
    default:
      return false;
  }
}

// Answers one attribute token by appending to the context. The helpers append a value and return
// 0, which lets a case of Answer be a single return. The context must already point at the right
// instance, since the answers are read from there.
class ReportAnswer {
 public:
  ReportAnswer(GVDescribeContext* context) : c_(context) {}

  // 0 answered, 1 failed.
  int Answer(int16_t token);

 private:
  // Read from the context at each call and not kept, so it follows the instance that DisplayScope
  // has put in place.
  GVInstance* I() const { return c_->instance; }
  int Long(long value) {
    gvDescribeAppendLong(c_, value);
    return 0;
  }
  // The bool parameter turns any nonzero flag test into true, so callers can pass an expression
  // such as flags & mask without comparing it with 0.
  int Boolean(bool flag) {
    gvDescribeAppendBoolean(c_, flag ? 1 : 0);
    return 0;
  }
  int Text(const wchar_t* text) {
    gvDescribeAppend(c_, text);
    return 0;
  }
  // Only a null text gives the absent answer, which is appended without escaping. An empty text
  // counts as present.
  int Escaped(const wchar_t* text, const wchar_t* absent) {
    if (!text) return Text(absent);
    wchar_t* escaped = gvDescribeEscape(c_, text);
    // gvDescribeAppend is given the text before it goes back to the pool; the two steps cannot be
    // swapped.
    gvDescribeAppend(c_, escaped);
    if (escaped) KcPoolFree(c_->pool, escaped);
    return 0;
  }
  // The report's XSL-FO document, as its output facade writes it.
  int XslFoDocument(GVGridvale* report) {
    IGVGridvaleRenderer* facade = report ? report->Renderer() : nullptr;
    GVInstance* instance = report ? report->Instance() : nullptr;
    // Fails before anything is appended when the report has no renderer or no instance.
    if (!facade || !instance) return 1;
    wchar_t* text = nullptr;
    uint32_t length = 0, capacity = 0;
    // The document is written with the instance's pool, so it is freed to that pool below and not
    // to the context's.
    facade->GenerateXSLFO(instance->pool, instance->subPool, &text, &length, &capacity);
    gvDescribeAppend(c_, text);
    if (text) KcPoolFree(instance->pool, text);
    return 0;
  }
  int Printer();
  int RowOnPage(bool last);
  int RichText(int16_t token);
  int Storage(bool full);
  int ColumnCount();
  int Syntax();

  GVDescribeContext* c_;
};

int ReportAnswer::Printer() {
  // The name of the printer the report prints to, when a device context can be
  // made for it now.
  const wchar_t* name = I()->print.printerName;
  wchar_t fallback[256] = {};
  // Without a printer name in the print settings, the Windows default printer is used. The size
  // passed counts characters, not bytes, and a name that does not fit in the 256 makes the call
  // fail, which answers "?".
  if (!name || !name[0]) {
    DWORD size = static_cast<DWORD>(std::size(fallback));
    if (!GetDefaultPrinterW(fallback, &size)) return Text(L"?");
    // name now points into the local array, which is valid until Text has appended it at the end
    // of this method.
    name = fallback;
  }
  // The device context serves only as a test and is deleted at once. A printer named in the
  // settings still answers "?" when no context can be made for it.
  HDC dc = CreateDCW(L"WINSPOOL", name, nullptr, nullptr);
  if (!dc) return Text(L"?");
  DeleteDC(dc);
  return Text(name);
}

// Finds the first or last row on the page from one of two sources: the window of a rich-text
// report, or the shown rows kept in the table data. Without a window or a table the answer is 0.
int ReportAnswer::RowOnPage(bool last) {
  if (I()->presentationStyle == GV_PRESENTATION_RICHTEXT) {
    const LRESULT row = I()->window ? SendMessageW(I()->window, 3096, last ? 1 : 0, 0) : 0;
    return Long(static_cast<long>(row));
  }
  const GVTableData* data = I()->rowData;
  if (!data) return Long(0);
  const int32_t shown = last ? data->lastShownRow : data->firstShownRow;
  // Shown rows are kept from 0 and answered from 1, so 0 becomes 1 and -1, no row, becomes 0.
  int32_t row = shown + 1;
  const int32_t count = data->RowCount(0);
  // Keeps the answer within the rows there are: a last shown row of 11 becomes 12 and, with 10
  // rows, is answered as 10. An empty table answers 0.
  if (row > count) row = count;
  if (row < 0) row = 0;
  return Long(row);
}

// The rich-text settings answer through the rich-text control, and only for the
// rich-text style.
int ReportAnswer::RichText(int16_t token) {
  // Under another style these attributes fail instead of answering a default.
  if (I()->presentationStyle != GV_PRESENTATION_RICHTEXT) return 1;
  struct Code {
    int16_t token;
    WPARAM code;
  };
  // Pairs an attribute with the code sent as the first message parameter. Read-only and
  // display-only share a code, so they give the same answer.
  static const Code kCodes[] = {
      {GV_RPT_RICHTEXT_BACKCOLOR, 3082},
      {GV_RPT_RICHTEXT_INPUTFIELDBACKCOLOR, 3083},
      {GV_RPT_RICHTEXT_HEADERFOOTER, 3076},
      {GV_RPT_RICHTEXT_INPUTFIELDSVISIBLE, 3077},
      {GV_RPT_RICHTEXT_INPUTFIELDNAMESVISIBLE, 3079},
      {GV_RPT_RICHTEXT_WORDWRAP, 3072},
      {GV_RPT_RICHTEXT_POPMENU, 3080},
      {GV_RPT_RICHTEXT_PICTUREFRAME, 3078},
      {GV_RPT_RICHTEXT_READONLY, 3087},
      {GV_RPT_RICHTEXT_DISPLAYONLY, 3087},
      {GV_RPT_RICHTEXT_RETURNSVISIBLE, 3073},
      {GV_RPT_RICHTEXT_RULERBAR, 3085},
      {GV_RPT_RICHTEXT_SPACESVISIBLE, 3074},
      {GV_RPT_RICHTEXT_TABBAR, 3084},
      {GV_RPT_RICHTEXT_TABSVISIBLE, 3075},
      {GV_RPT_RICHTEXT_CONTROLCHARSVISIBLE, 3128},
      {GV_RPT_RICHTEXT_TOOLBAR, 3086},
      {GV_RPT_RICHTEXT_STATUSBAR, 3089},
  };
  for (const Code& entry : kCodes) {
    if (entry.token != token) continue;
    // Without a window the value is 0, so a colour answers 0 and the other settings answer no.
    const LRESULT value = I()->window ? SendMessageW(I()->window, 3071, entry.code, 0) : 0;
    // The two colours are answered as numbers; the remaining settings only tell zero from nonzero.
    if (token == GV_RPT_RICHTEXT_BACKCOLOR || token == GV_RPT_RICHTEXT_INPUTFIELDBACKCOLOR)
      return Long(static_cast<long>(value));
    return Boolean(value != 0);
  }
  // Reached for a token without a row in kCodes; an attribute added to the range tested in Answer
  // needs a row here too.
  return 1;
}

// Answers the statistics of the instance's pool: the total alone, or the four figures as one text.
int ReportAnswer::Storage(bool full) {
  KcPoolStatsRecord stats = {};
  KcPoolStats(I()->pool, &stats);
  if (!full) return Long(static_cast<long>(stats.total));
  // The labels and commas take 26 characters and four int values at most 11 each, 70 in all, so 96
  // leaves room for the terminating null.
  wchar_t text[96];
  wsprintfW(text, L"Total:%d,Count:%d,Alloc:%d,Free:%d", static_cast<int>(stats.total), static_cast<int>(stats.count),
            static_cast<int>(stats.alloc), static_cast<int>(stats.free));
  return Text(text);
}

// Counts the columns that have not been removed, since data->ColumnCount() includes the removed
// ones: 5 columns with 2 removed answer 3. Blob and computed columns count, and a report without a
// table answers 0.
int ReportAnswer::ColumnCount() {
  const GVTableData* data = I()->rowData;
  long count = 0;
  for (int c = 1; data && c <= data->ColumnCount(); ++c)
    if (!(data->columns[c].flags & GV_COLF_REMOVED)) ++count;
  return Long(count);
}

// Writes the report's source into a buffer of its own, then either hands that buffer to the
// context or appends its text and frees it. Nothing is added to the answer when writing fails.
int ReportAnswer::Syntax() {
  GVWriteContext written;
  if (!gvWriteReportSyntaxTo(&written, I(), nullptr)) return 1;
  if (!written.buffer) return 1;
  // The source as the first answer, in the pool and sub-pool the answer is made in,
  // becomes the answer as written rather than a copy of it.
  const KCSUBPOOL answerSub = c_->instanceAsked ? c_->instanceAsked->subPool : nullptr;
  // All three tests are needed. An answer already begun would be overwritten, and a buffer from
  // another pool or sub-pool would not match the place the answer is kept in.
  if (!c_->answer && c_->pool == written.pool && answerSub == written.sub) {
    // Ownership passes to the context here, so this path must not call gvWriteContextFree.
    // Capacity and length move along with the buffer they describe.
    c_->answer = written.buffer;
    c_->capacity = written.capacity;
    c_->length = written.length;
    return 0;
  }
  gvDescribeAppend(c_, written.buffer);
  // On this path the context has received the text through gvDescribeAppend, so the written buffer
  // is still this method's to free.
  gvWriteContextFree(&written);
  return 0;
}

// Answers a token in one switch, mostly straight from fields of the instance. The instance is read
// once at entry and the references below are bound to it, so DisplayScope must have done its work
// before the call.
int ReportAnswer::Answer(int16_t token) {
  GVInstance* in = I();
  const GVInstanceBackground& bg = in->background;
  const GVPrintSettings& print = in->print;
  const GVLabelSettings& label = in->label;
  GVGridvale* report = in->report;
  switch (token) {
    // --- numbers ---
    case GV_RPT_BRUSHMODE:
      // The stored mode goes through gvValidBrushMode, so the answer is what that function makes
      // of it and not the raw field.
      return Long(gvValidBrushMode(bg.brushMode));
    case GV_RPT_COLOR:
      return Long(static_cast<long>(bg.color));
    case GV_RPT_TRANSPARENCY:
      return Long(bg.transparency);
    case GV_RPT_GRADIENT_ANGLE:
      return Long(bg.gradientAngle);
    case GV_RPT_GRADIENT_COLOR:
      return Long(static_cast<long>(bg.gradientColor));
    case GV_RPT_GRADIENT_FOCUS:
      return Long(bg.gradientFocus);
    case GV_RPT_GRADIENT_SCALE:
      return Long(bg.gradientScale);
    case GV_RPT_GRADIENT_SPREAD:
      return Long(bg.gradientSpread);
    case GV_RPT_GRADIENT_TRANSPARENCY:
      return Long(bg.gradientTransparency);
    case GV_RPT_GRADIENT_REPETITION_COUNT:
      return Long(static_cast<long>(bg.gradientRepetitionCount));
    case GV_RPT_GRADIENT_REPETITION_LENGTH:
      return Long(static_cast<long>(bg.gradientRepetitionLength));
    case GV_RPT_GRADIENT_REPETITION_MODE:
      return Long(bg.gradientRepetitionMode);
    case GV_RPT_PICTURE_BLUR:
      return Long(bg.pictureBlur);
    case GV_RPT_PICTURE_CLIP_BOTTOM:
      return Long(bg.pictureClipBottom);
    case GV_RPT_PICTURE_CLIP_LEFT:
      return Long(bg.pictureClipLeft);
    case GV_RPT_PICTURE_CLIP_RIGHT:
      return Long(bg.pictureClipRight);
    case GV_RPT_PICTURE_CLIP_TOP:
      return Long(bg.pictureClipTop);
    case GV_RPT_PICTURE_MODE:
      return Long(bg.pictureMode);
    case GV_RPT_PICTURE_SCALE_X:
      return Long(bg.pictureScaleX);
    case GV_RPT_PICTURE_SCALE_Y:
      return Long(bg.pictureScaleY);
    case GV_RPT_PICTURE_TRANSPARENCY:
      return Long(bg.pictureTransparency);
    case GV_RPT_PROCESSING:
      return Long(in->presentationStyle);
    case GV_RPT_UNITS:
      return Long(in->units);
    case GV_RPT_TIMER_INTERVAL:
      return Long(static_cast<long>(in->timerIntervalSetting));
    case GV_RPT_ROWS_PER_DETAIL:
      return Long(in->rowsPerDetail);
    case GV_RPT_FONT_BIAS:
      return Long(in->fontBias);
    case GV_RPT_LABEL_WIDTH:
      return Long(label.width);
    case GV_RPT_LABEL_HEIGHT:
      return Long(label.height);
    case GV_RPT_LABEL_COLUMNS:
      return Long(label.columns);
    case GV_RPT_LABEL_COLUMNS_SPACING:
      return Long(label.columnsSpacing);
    case GV_RPT_LABEL_ROWS:
      return Long(label.rows);
    case GV_RPT_LABEL_ROWS_SPACING:
      return Long(label.rowsSpacing);
    case GV_RPT_LABEL_ELLIPSE_HEIGHT:
      return Long(label.ellipseHeight);
    case GV_RPT_LABEL_ELLIPSE_WIDTH:
      return Long(label.ellipseWidth);
    case GV_RPT_GRID_LINES:
      return Long(in->gridLines);
    case GV_RPT_ROW_RESIZE:
      return Long(in->rowResize);
    case GV_RPT_HELP_COMMAND:
      return Long(0);  // no help settings are kept yet
    case GV_RPT_PRINT_MARGIN_LEFT:
      return Long(print.marginLeft);
    case GV_RPT_PRINT_MARGIN_RIGHT:
      return Long(print.marginRight);
    case GV_RPT_PRINT_MARGIN_TOP:
      return Long(print.marginTop);
    case GV_RPT_PRINT_MARGIN_BOTTOM:
      return Long(print.marginBottom);
    case GV_RPT_PRINT_ORIENTATION:
      return Long(print.orientation);
    case GV_RPT_PRINT_PAPER_SIZE:
      return Long(print.paperSize);
    case GV_RPT_PRINT_PAPER_SOURCE:
      return Long(print.paperSource);
    case GV_RPT_PRINT_COLOR:
      return Long(print.color);
    case GV_RPT_PRINT_DUPLEX:
      return Long(print.duplex);
    case GV_RPT_PRINT_QUALITY:
      return Long(print.quality);
    case GV_RPT_PRINT_SCALE:
      return Long(print.scale);
    case GV_RPT_PRINT_COLUMNS:
      return Long(print.columns);
    case GV_RPT_PRINT_COLUMNS_WIDTH:
      return Long(print.columnsWidth);
    case GV_RPT_PRINT_PAGE_RANGEINCLUDE:
      return Long(print.pageRangeInclude);
    case GV_RPT_PRINT_CUSTOMPAGE_WIDTH:
      return Long(in->customPageWidth);
    case GV_RPT_PRINT_CUSTOMPAGE_LENGTH:
      return Long(in->customPageLength);
    case GV_RPT_PRINT_COPIES:
      // A count below 1 is answered as 1, so an unset 0 reads as one copy while 3 stays 3.
      return Long(print.copies < 1 ? 1 : print.copies);
    // An unset zoom answers 100.
    case GV_RPT_PRINT_PREVIEW_ZOOM:
      return Long(in->previewZoom ? in->previewZoom : 100);
    case GV_RPT_ZOOM:
      return Long(in->zoom ? in->zoom : 100);

    // --- yes / no ---
    case GV_RPT_PRINT_BUTTONS:
      return Boolean(in->viewFlags & GV_VIEW_PRINT_BUTTONS);
    case GV_RPT_PRINT_CANUSEDEFAULTPRINTER:
      return Boolean(in->flags1 & GV_F1_PRINT_CANUSEDEFAULTPRINTER);
    case GV_RPT_PRINT_CLIPTEXT:
      return Boolean(in->flags1 & GV_F1_PRINT_CLIPTEXT);
    case GV_RPT_PRINT_COLLATE:
      return Boolean(in->modeFlags & GV_MODE_PRINT_COLLATE);
    case GV_RPT_PRINT_OVERRIDEPRINTJOB:
      return Boolean(in->flags1 & GV_F1_PRINT_OVERRIDEPRINTJOB);
    case GV_RPT_PRINT_PREVIEW:
      return Boolean(in->stateFlags & GV_STATE_PRINT_PREVIEW);
    case GV_RPT_PRINT_PREVIEW_BACKGROUND:
      return Boolean(in->viewFlags & GV_VIEW_PRINT_PREVIEW_BACKGROUND);
    case GV_RPT_PRINT_PREVIEW_BUTTONS:
      return Boolean(in->viewFlags & GV_VIEW_PRINT_PREVIEW_BUTTONS);
    case GV_RPT_PRINT_PREVIEW_OUTLINE:
      return Boolean(in->viewFlags & GV_VIEW_PRINT_PREVIEW_OUTLINE);
    case GV_RPT_PRINT_PREVIEW_RULERS:
      return Boolean(in->stateFlags & GV_STATE_PREVIEW_RULERS);
    case GV_RPT_PRINT_BACKGROUND:
      return Boolean(in->viewFlags & GV_VIEW_PRINT_BACKGROUND);
    case GV_RPT_PRINT_PROMPT:
      return Boolean(in->modeFlags & GV_MODE_PRINT_PROMPT);
    case GV_RPT_SELECTED_MOUSE:
      return Boolean(in->stateFlags & GV_STATE_SELECTED_MOUSE);
    case GV_RPT_LABEL_TOPDOWN:
      return Boolean(label.topDown != 0);
    case GV_RPT_LABEL_SHEET:
      return Boolean(label.sheet != 0);
    case GV_RPT_GRID_COLUMNMOVE:
      return Boolean(in->modeFlags & GV_MODE_GRID_COLUMNMOVE);
    case GV_RPT_HTMLGV:
      return Boolean(in->viewFlags & GV_VIEW_HTMLGV);
    case GV_RPT_QUERYMODE:
      return Boolean(in->stateFlags & GV_STATE_QUERY_MODE);
    case GV_RPT_RETRIEVE_ASNEEDED:
      // A report without table data answers no instead of failing.
      return Boolean(in->rowData && (in->rowData->flags & GV_TABLE_RETRIEVE_ASNEEDED));
    case GV_RPT_NESTED:
      // Either mark is enough: the nested style bit or the mode bit of a nested child.
      return Boolean((in->style & GV_STYLE_NESTED) || (in->modeFlags & GV_MODE_NESTED_CHILD));
    case GV_RPT_NOUSERPROMPT:
      return Boolean(in->modeFlags & GV_MODE_NOUSERPROMPT);
    case GV_RPT_HIDEGRAYLINE:
      return Boolean(in->viewFlags & GV_VIEW_HIDEGRAYLINE);
    case GV_RPT_SHOWBACKCOLORONXP:
      return Boolean(in->viewFlags & GV_VIEW_SHOWBACKCOLORONXP);
    // Settings only a modify sets, which the instance does not keep yet: their
    // unset value.
    case GV_RPT_READONLY:
    case GV_RPT_REPLACETABWITHSPACE:
    case GV_RPT_SHOWDEFINITION:
    case GV_RPT_SYNTAX_MODIFIED:
    case GV_RPT_SCROLLBYPAGE:
      return Boolean(false);
    case GV_RPT_QUERYSORT:
      return Boolean(in->querySort != 0);

    // --- texts ---
    case GV_RPT_HELP_FILE:
    case GV_RPT_HELP_TYPEID:
    case GV_RPT_HELP_TYPEID_IMPORTFILE:
    case GV_RPT_HELP_TYPEID_RETRIEVE_ARGUMENT:
    case GV_RPT_HELP_TYPEID_RETRIEVE_CRITERIA:
    case GV_RPT_HELP_TYPEID_SAVEAS:
    case GV_RPT_HELP_TYPEID_SETCROSSTAB:
    case GV_RPT_HELP_TYPEID_SETFILTER:
    case GV_RPT_HELP_TYPEID_SETSORT:
    case GV_RPT_HELP_TYPEID_SETSORTEXPR:
      // The help texts are answered as empty and count as answered, so a caller can tell them from
      // an unknown attribute.
      return Text(L"");
    case GV_RPT_SPARSE:
      // An unset text is answered as empty here and for the locale, and neither is escaped.
      return Text(in->sparseText ? in->sparseText : L"");
    case GV_RPT_MESSAGE_TITLE:
      return Escaped(in->messageTitle, L"?");
    case GV_RPT_LOCALE:
      return Text(in->localeName ? in->localeName : L"");
    case GV_RPT_OLE_CLIENT_CLASS:
      // The OLE client texts are kept in the table data, so a missing table and a missing text
      // both answer "?".
      return Escaped(in->rowData ? in->rowData->oleClientClass : nullptr, L"?");
    case GV_RPT_OLE_CLIENT_NAME:
      return Escaped(in->rowData ? in->rowData->oleClientName : nullptr, L"?");
    case GV_RPT_PRINT_DOCUMENTNAME:
      return Escaped(print.documentName, L"?");
    case GV_RPT_LABEL_NAME:
      return Escaped(label.name, L"?");
    case GV_RPT_PRINT_FILENAME:
      // A null is replaced by an empty text first, so a missing file name or page range answers
      // empty and not the "?" of the texts above.
      return Escaped(print.fileName ? print.fileName : L"", L"");
    case GV_RPT_PRINT_PAGE_RANGE:
      return Escaped(print.pageRange ? print.pageRange : L"", L"");
    case GV_RPT_POINTER:
      // The pointer is held as an expression node, not as text, so it is appended by the routine
      // that also writes the crosstab's expression lists.
      gvDescribeAppendValue(c_, static_cast<const GVExprNode*>(in->mousePointer), nullptr);
      return 0;
    case GV_RPT_PICTURE_FILE:
      return Text(bg.pictureFile ? bg.pictureFile : L"?");
    case GV_RPT_LABEL_SHAPE:
      // Shape 5 is a rectangle and 3 an oval; any other value, including one never set, answers
      // "roundrectangle".
      return Text(label.shape == 5 ? L"rectangle" : label.shape == 3 ? L"oval" : L"roundrectangle");
    case GV_RPT_PRINT_PRINTERNAME:
    case GV_RPT_PRINTER:
      return Printer();
    case GV_RPT_TYPE:
    case GV_RPT_NAME:
      // Type and name both answer this fixed word, whichever report is asked.
      return Text(L"gridvale");
    case GV_RPT_STORAGE:
      return Storage(false);
    case GV_RPT_STORAGEFULL:
      return Storage(true);
    case GV_RPT_STORAGEPAGESIZE: {
      const uint32_t size = KcPoolPageSize(in->pool);
      // Only the two exact page sizes have names; any other size answers "default".
      return Text(size == 32767 ? L"medium" : size == 65535 ? L"large" : L"default");
    }
    case GV_RPT_COLUMN_COUNT:
      return ColumnCount();
    case GV_RPT_SYNTAX:
      return Syntax();

    // --- the view ---
    // The scroll manager's positions, in the report's unit (0 for a report it does
    // not scroll).
    case GV_RPT_HORIZONTALSCROLLMAXIMUM:
      // Positions are held in pixels and converted on the way out, with the X conversion for
      // horizontal values and the Y conversion for vertical ones.
      return Long(gvPixelsToUnitsX(in, in->horizontalMaximum));
    case GV_RPT_HORIZONTALSCROLLMAXIMUM2:
      return Long(gvPixelsToUnitsX(in, in->horizontalMaximum2));
    case GV_RPT_HORIZONTALSCROLLPOSITION:
      return Long(gvPixelsToUnitsX(in, in->horizontalPosition));
    case GV_RPT_HORIZONTALSCROLLPOSITION2:
      return Long(gvPixelsToUnitsX(in, in->horizontalPosition2));
    case GV_RPT_HORIZONTALSCROLLSPLIT:
      // A split of 0 or less answers 0 without any conversion.
      return Long(in->splitOffset > 0 ? gvPixelsToUnitsX(in, in->splitOffset) : 0);
    case GV_RPT_VERTICALSCROLLMAXIMUM:
      return Long(gvPixelsToUnitsY(in, in->verticalMaximum));
    case GV_RPT_VERTICALSCROLLPOSITION:
      // The report supplies this position in its own units, so no pixel conversion is applied
      // here.
      return Long(report->VerticalScrollUnits());
    case GV_RPT_FIRSTROWONPAGE:
      return RowOnPage(false);
    case GV_RPT_LASTROWONPAGE:
      return RowOnPage(true);
    case GV_RPT_SELECTED:
    case GV_RPT_SELECTED_DATA: {
      // The control object's selection texts; a window-less report appends nothing.
      GVGridvale* report = in->report;
      wchar_t* text = !report                    ? nullptr
                      : token == GV_RPT_SELECTED ? report->SelectedCellsText()
                                                 : report->SelectedCellsValues();
      if (text) {
        gvDescribeAppend(c_, text);
        // The selection text is the caller's to free, and it goes back to the instance's pool.
        // With no text the attribute still counts as answered, with nothing appended.
        KcPoolFree(in->pool, text);
      }
      return 0;
    }

    // --- crosstab ---
    case GV_RPT_CROSSTAB_STATICMODE:
      // answeredByDisplay does not list this attribute, so the context has not been switched. The
      // display's flag is therefore read directly, ahead of the instance's own.
      if (c_->crosstabDisplay) return Boolean(c_->crosstabDisplay->crosstabStaticMode != 0);
      // Without a display, the flag is answered only for an instance that has a crosstab source,
      // or one of crosstab style whose table holds crosstab data. Others fail.
      if (in->crosstabSource ||
          (in->presentationStyle == GV_PRESENTATION_CROSSTAB && in->rowData && in->rowData->crosstabData))
        return Boolean(in->crosstabStaticMode != 0);
      return 1;
    case GV_RPT_CROSSTAB_DYNAMIC:
    case GV_RPT_CROSSTAB_IGNORENEW: {
      auto* crosstab = report ? reinterpret_cast<GVCrosstabGobRecord*>(report->FindCrosstabObject()) : nullptr;
      if (!crosstab) return 1;
      // The two attributes are opposites read from one field. With dynamic at 1, the dynamic
      // attribute answers yes and ignorenew no; with 0 the answers change places.
      return Boolean((token == GV_RPT_CROSSTAB_DYNAMIC) == (crosstab->dynamic != 0));
    }
    case GV_RPT_CROSSTAB_COLUMNS:
    case GV_RPT_CROSSTAB_ROWS:
    case GV_RPT_CROSSTAB_VALUES:
    case GV_RPT_CROSSTAB_SOURCENAMES: {
      // The definition of the report's crosstab object; a report without one fails.
      auto* crosstab = report ? reinterpret_cast<GVCrosstabGobRecord*>(report->FindCrosstabObject()) : nullptr;
      if (!crosstab) return 1;
      // The source names are plain text and get escaped; the other three attributes are expression
      // lists and are written as values.
      if (token == GV_RPT_CROSSTAB_SOURCENAMES) return Escaped(crosstab->sourceNames, L"");
      const GVExprNode* list = token == GV_RPT_CROSSTAB_COLUMNS ? crosstab->columns
                               : token == GV_RPT_CROSSTAB_ROWS  ? crosstab->rows
                                                                : crosstab->values;
      gvDescribeAppendValue(c_, list, nullptr);
      return 0;
    }

    // --- lists ---
    case GV_RPT_ATTRIBUTES:
      return gvDescribeAttributeList(c_);
    case GV_RPT_OBJECTS:
      // The last argument is visualOnly: 0 includes the table's columns, while the visual list
      // below passes 1 and gets the gobs alone.
      return gvDescribeObjectList(report, c_, 0);
    case GV_RPT_VISUALOBJECTS:
      return gvDescribeObjectList(report, c_, 1);
    case GV_RPT_BANDS:
      return gvDescribeBandList(report, c_);
    case GV_RPT_DATA:
      return gvDescribeData(c_);
    case GV_RPT_SYNTAX_DATA:
      return gvDescribeSyntaxData(c_);
    case GV_RPT_DATA_HTML:
    case GV_RPT_DATA_HTMLTABLE:
    case GV_RPT_DATA_XHTML:
    case GV_RPT_DATA_XMLWEB:
    case GV_RPT_DATA_XML:
    case GV_RPT_DATA_XMLDTD:
    case GV_RPT_DATA_XMLSCHEMA:
      return 1;  // the renderer facade that writes these documents is not part of the engine yet
    case GV_RPT_DATA_XSLFO:
      return XslFoDocument(report);

    default:
      // The range test relies on the rich-text tokens being numbered without a gap from the back
      // colour to word wrap. A token placed outside that span never reaches RichText.
      if (token >= GV_RPT_RICHTEXT_BACKCOLOR && token <= GV_RPT_RICHTEXT_WORDWRAP &&
          token != GV_RPT_RICHTEXT_INITIALFILE)
        return RichText(token);
      // grid.color, crosstab.dynamic, crosstab.ignorenew, richtext.initialfile,
      // queryclear, datastoreheight, datastorewidth, pushcutcontroltonextpage and a
      // bare header or trailer cannot be described.
      return 1;
  }
}

// header.N.attribute / trailer.N.attribute: group N answers.
GVAnswer describeGroupPath(GVGridvale* report, GVDescribeContext* context, const wchar_t* path) {
  std::wstring attribute;
  // Digits are not enforced, so "header.2.color" and "header.2x.color" both reach group 2, with
  // "header.color" as the attribute to answer.
  GVGroup* group = gvGroupOfPath(report, path, false, &attribute);
  // Both a missing group and an attribute the group does not know become a failure, so the caller
  // tries nothing else for such a path.
  return group && gvDescribeGroup(context, group, attribute.c_str()) == GVAnswer::Answered ? GVAnswer::Answered
                                                                                           : GVAnswer::Failed;
}

// header [ n ] . word: the numbered header band answers; not this path when no "["
// follows.
GVAnswer describeNumberedHeader(GVGridvale* report, GVDescribeContext* context) {
  // Takes the rest of the path from the scanner, token by token, since the attribute text holds
  // only the word "header". The tokens taken are released on each way out.
  KCLEX scanner = context->scanner;
  KcLexToken* open = KcLexTakeValue(scanner, KC_LEX_PUNCT);
  if (!open) return GVAnswer::NotMine;
  if (wcscmp(open->text, L"[") != 0) {
    // The token goes back to the scanner, so whoever reads next still finds it. Once "[" has been
    // accepted nothing is pushed back, which is why later mismatches fail instead of answering
    // NotMine.
    KcLexPushBack(scanner, open, 1);
    return GVAnswer::NotMine;
  }
  KcLexRelease(context->pool, open);
  KcLexToken* number = KcLexTakeValue(scanner, KC_LEX_INTEGER);
  // The number is converted before its token is released, because the digits are part of the
  // token.
  const int index = number ? _wtoi(number->text) : 0;
  if (number) KcLexRelease(context->pool, number);
  if (!number) return GVAnswer::Failed;
  KcLexToken* close = KcLexTakeValue(scanner, KC_LEX_PUNCT);
  // The text is compared first and the token released after, whether or not it matched; the dot
  // below is handled in the same way.
  const bool closed = close && wcscmp(close->text, L"]") == 0;
  if (close) KcLexRelease(context->pool, close);
  if (!closed) return GVAnswer::Failed;
  KcLexToken* dot = KcLexTakeValue(scanner, KC_LEX_PUNCT);
  const bool dotted = dot && wcscmp(dot->text, L".") == 0;
  if (dot) KcLexRelease(context->pool, dot);
  if (!dotted) return GVAnswer::Failed;
  KcLexToken* word = KcLexTakeValue(scanner, KC_LEX_WORD);
  if (!word) return GVAnswer::Failed;
  GVHeaderBand* band = report->FirstHeaderBand();
  // Counts from 1, so index 3 takes two steps. An index past the last band ends on null, and one
  // below 1 would stay on the first band, hence the separate test of index below.
  for (int n = 1; band && n < index; ++n) band = band->next;
  const GVAnswer answer = index >= 1 && band ? gvDescribeBand(context, band, word->text) : GVAnswer::Failed;
  // The band's describer reads the word's text, so the token is released only after the answer has
  // been made.
  KcLexRelease(context->pool, word);
  // A numbered header band that does not know the word: no other object does.
  return answer == GVAnswer::Answered ? GVAnswer::Answered : GVAnswer::Failed;
}

// The sub-object named by the head of a path, through its own describer, as it
// answers; failed for a settings object, tree or viewport the report does not have;
// not its own when the head names no sub-object.
GVAnswer describeSubObject(GVGridvale* report, GVDescribeContext* context, const std::wstring& head,
                           const wchar_t* rest) {
  // Band, table and settings answers are passed on unchanged. A NotMine from one of them lets the
  // caller look up the whole path among the report's own attributes.
  if (gvPathHeadIs(head, L"detail")) return gvDescribeBand(context, report->DetailBand(), rest);
  // A plain "header" means the first header band; the others are reached by number through
  // describeNumberedHeader.
  if (gvPathHeadIs(head, L"header")) return gvDescribeBand(context, report->FirstHeaderBand(), rest);
  if (gvPathHeadIs(head, L"footer")) return gvDescribeBand(context, report->FooterBand(), rest);
  if (gvPathHeadIs(head, L"summary")) return gvDescribeBand(context, report->SummaryBand(), rest);
  if (gvPathHeadIs(head, L"table")) return gvDescribeTable(context, report->Table(), rest);
  // The whole head is passed on as well, since it can be two words such as "export.xml" and tells
  // which settings are meant.
  if (gvSettingsKindOf(head.c_str()) >= 0) return gvDescribeSettings(context, head.c_str(), rest);
  if (gvPathHeadIs(head, L"tree")) {
    GVVisualObject* tree = report->Tree();
    // The tree's Describe signals success with 1, the reverse of the int functions here that
    // return 0 when answered.
    return tree && tree->Describe(context, rest) == 1 ? GVAnswer::Answered : GVAnswer::Failed;
  }
  if (gvPathHeadIs(head, L"viewport3d")) {
    const GVAnswer answer = gvDescribeViewport3D(context, rest);
    // NotMine is turned into a failure, so an unknown viewport attribute is not looked up in the
    // report's own table.
    return answer == GVAnswer::NotMine ? GVAnswer::Failed : answer;
  }
  return GVAnswer::NotMine;
}

}  // namespace

// Tries the forms of a path in a fixed order: a numbered header band, a numbered group, a named
// section, "objects.group", and last the report's own attributes. A form that answers NotMine
// passes the path on; a failure ends the search. Returns 1 when the path or the context cannot be
// used.
int gvDescribeGridvale(GVGridvale* report, GVDescribeContext* context, const wchar_t* attribute) {
  if (!context || !attribute || !context->instance) return 1;
  // The report of the context's instance is preferred, and the one passed in serves only when the
  // instance has none.
  GVGridvale* addressed = context->instance->report ? context->instance->report : report;
  if (!addressed) return 1;

  // Only the bare word gets here, since a dotted path such as "header.color" does not compare
  // equal.
  if (gvSameWord(attribute, L"header")) {
    const GVAnswer numbered = describeNumberedHeader(addressed, context);
    // A bare "header" without a bracket goes on; having no dot, it ends at the keyword lookup
    // below.
    if (numbered != GVAnswer::NotMine) return gvAnswerAsReport(numbered);
  }
  const wchar_t* dot = wcschr(attribute, L'.');
  // An ASCII digit is told inline: the run-time's iswdigit takes a locale lookup a call.
  if (dot && (dot[1] < 0x80 ? dot[1] >= L'0' && dot[1] <= L'9' : iswdigit(dot[1]) != 0)) {
    // gvGroupOfPath skips 8 characters for any path that does not begin with "header.", so the
    // head has to be checked before the call. A digit after another head, as in "detail.1", fails
    // at once.
    if (_wcsnicmp(attribute, L"header.", 7) != 0 && _wcsnicmp(attribute, L"trailer.", 8) != 0) return 1;
    return gvAnswerAsReport(describeGroupPath(addressed, context, attribute));
  }
  std::wstring head;
  const wchar_t* rest = nullptr;
  // For "detail.color" the head is "detail" and the rest "color". A dotted path whose head is no
  // section stays whole for the lookups below, as attribute names may contain dots themselves.
  if (dot && gvSplitSectionPath(attribute, dot, &head, &rest)) {
    const GVAnswer answer = describeSubObject(addressed, context, head, rest);
    if (answer != GVAnswer::NotMine) return gvAnswerAsReport(answer);
  }
  if (gvSameWord(attribute, L"objects.group")) {
    gvDescribeAppend(context, kObjectsGroupText);
    return 0;
  }
  const int16_t token = gvLookupKeyword(attribute, gvGridvaleKeywords, gvGridvaleKeywordCount);
  // A negative token means that the report has no attribute of this name.
  if (token < 0) return 1;
  // The token is looked up first because it decides whether to switch, and the style is read while
  // the original instance is still in place. The scope must be a named variable: a temporary would
  // switch back before Answer runs.
  DisplayScope scope(context, answeredByDisplay(token, context->instance->presentationStyle));
  return ReportAnswer(context).Answer(token);
}
