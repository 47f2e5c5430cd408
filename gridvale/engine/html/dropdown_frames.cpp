// The drop-down frames of a page: a drop-down report's rows rendered from its child
// instance into a hidden block that the client script shows under the column's field.
#include <wchar.h>

#include <new>
#include <string>

#include "core/instance.h"
#include "core/module_init.h"
#include "model/settings/settings_records.h"
#include "html/element_writer.h"
#include "html/html_layout_renderers.h"
#include "html/html_page_renderer.h"
#include "html/style_sheet_writers.h"
#include "html/text_renderer.h"
#include "html/web_gen_args.h"
#include "model/gridvale.h"
#include "rowstore/table_data.h"

namespace {

// A child background with either of these bits is not passed on as a colour; the frame then stays
// white.
constexpr uint32_t kColourWords = 0x60000000u;

// Appends up to the terminator; null appends nothing.
void add(GVTextBuffer* out, const wchar_t* text) { KcTextBufAppend(out, text ? text : L"", -1); }

// parent "_" column as an attribute value.
void addElementId(GVTextBuffer* out, const wchar_t* parent, const wchar_t* column) {
  // "page" and "city" give "page_city". The callers add the suffixes "_frame", "_ddgv" and
  // "_ddgv_rows", so the ids of one column share a prefix.
  gvHtmlAppendAttribute(out, parent ? parent : L"");
  KcTextBufAppendChar(out, L'_');
  gvHtmlAppendAttribute(out, column ? column : L"");
}

}  // namespace

// Appends, in this order, a hidden iframe, the opening of the hidden block, its frame script, the
// rows or a placeholder, and the closing tag. `script`, when given, collects the same statements
// without their script tags. Both buffers are appended to, never cleared.
void GVHTMLRenderer::WriteDDGVFrame(GVInstance* child, GVTextBuffer* html, const GVTextBuffer* rows,
                                    GVTextBuffer* script, const wchar_t* parent, const wchar_t* column, int32_t width,
                                    int32_t height, int32_t limit, int32_t count) {
  if (!child || !html || !genArgs_ || !genArgs_->writer || !instance_) return;
  GVHTML32* writer = genArgs_->writer;
  add(html, L"<iframe src=\"javascript:false;\" id=\"");
  addElementId(html, parent, column);
  add(html,
      L"_frame\" marginheight=\"0\" marginwidth=\"0\" noresize frameborder=\"0\" scrolling=\"no\" "
      L"style=\"position:absolute;display:none;\"></iframe>\r\n");

  add(html, L"<div id=\"");
  addElementId(html, parent, column);
  add(html, L"_ddgv\" selected=\"");
  // No row data or no current row yet gives 0.
  const int32_t current = child->rowData ? child->rowData->currentRow : 0;
  add(html, std::to_wstring(current > 0 ? current : 0).c_str());
  add(html, L"\" style=\"position:absolute;display:none;width:");
  wchar_t length[32] = {};
  GVHTMLFormatLength(width, instance_->units, length);
  add(html, length);
  add(html, L";height:");
  // Hosts other than the web server kind get a frame no taller than the rows need.
  const int32_t shown = limit > 0 && limit < height ? limit + 20 : height;
  GVHTMLFormatLength(shown, instance_->units, length);
  add(html, length);
  add(html, L";z-index:32767;border:1px solid black;overflow:auto;background-color:");
  wchar_t colour[32] = L"#FFFFFF";
  if (!(child->background.color & kColourWords))
    writer->ColorText(static_cast<int32_t>(child->background.color), colour);
  // An empty colour text would leave the style without a value, so white takes its place.
  if (!colour[0]) wcscpy(colour, L"#FFFFFF");
  add(html, colour);
  add(html, L";\" ");

  templateArgs_.Init(-1, -1, column);
  // A count of 1 or more from the caller wins; 0 or a negative one falls back to the child's row
  // count, or 0 without data.
  templateArgs_.numbers[0] = count >= 1 ? count : (child->rowData ? child->rowData->RowCount(0) : 0);
  // The focus events test and call the parent's page object, which the frame belongs to.
  const std::wstring owner = parent ? parent : L"";
  templateArgs_.string = owner.c_str();
  // Expanded while the div tag is still open, as the events are attributes of it; the ">" may only
  // follow afterwards.
  writer->ExpandAttributes(templateText_, L"InputEventsDDGV", &templateArgs_, html);
  // `owner` is local while the template arguments outlive this call, so the pointer is taken back
  // before the frame section is expanded.
  templateArgs_.string = nullptr;
  add(html, L">\r\n");

  GVTextBuffer frame = {};
  // Expanded once into a buffer of its own, so that the page and `script` get identical text.
  writer->ExpandSection(templateText_, L"DropDownGVFrame", &templateArgs_, &frame);
  add(html, L"<script language=\"JavaScript\">\r\n");
  KcTextBufAppendBuf(html, &frame);
  add(html, L"\r\n</script>\r\n");
  if (script) {
    KcTextBufAppendBuf(script, &frame);
    add(script, L"\r\n");
  }
  KcTextBufFree(&frame);

  const GVHTMLGenState* state = genArgs_->pagingState;
  const wchar_t* exempted = state ? state->exemptedScriptCallbackDDGV : nullptr;
  // Rows are left for the client to fetch only when `count` is negative, the report has a resource
  // locator, callbacks are on and the column is not the exempted one (compared without case). A
  // count of 0 still writes the rows now.
  const bool later = report_ && report_->HasResourceLocator() && state && state->scriptCallbackDDGV && count < 0 &&
                     !(exempted && column && _wcsicmp(exempted, column) == 0);
  if (later) {
    // An empty block under the "_ddgv_rows" id stands in for the rows; `rows` is ignored here even
    // when given.
    add(html, L"<STYLE ID=\"htmlgv_stylesheet\" TYPE=\"text/css\"> </STYLE><div id=\"");
    addElementId(html, parent, column);
    add(html, L"_ddgv_rows\" \r\n\r\n\r\n</div>");
  } else if (rows) {
    KcTextBufAppendBuf(html, rows);
  }
  add(html, L"</div>");
  // Comes after the block's closing tag, so that its elements exist when the hook runs.
  if (genArgs_->containerBlock && gvModule().htmlDynamicEventHook) {
    const std::wstring hook =
        std::wstring(genArgs_->objectName ? genArgs_->objectName : L"") + L".hookElementsEvent();";
    add(html, L"<script language=\"JavaScript\">\r\n");
    add(html, hook.c_str());
    add(html, L"\r\n</script>");
    if (script) {
      add(script, hook.c_str());
      add(script, L"\r\n");
    }
  }
  add(html, L"\r\n");
}

// Renders the whole child report into `rows` and answers 1, or 0 when an argument is missing or
// memory runs out; `contentHeight` is then 0.
int gvGenerateNestedHTML(GVInstance* child, const GVHTMLGenArgs* parentArgs, GVTextBuffer* rows,
                         int32_t* contentHeight) {
  if (contentHeight) *contentHeight = 0;
  if (!child || !child->report || !rows || !parentArgs) return 0;
  auto* args = new (std::nothrow) GVHTMLGenArgs(child);
  if (!args) return 0;
  // The rows are a plain table inside the frame, for the parent's browser.
  args->webPage = 0;
  args->inputForm = 0;
  args->generateJavaScript = 0;
  // The browser is known from the parent's request, so its flags are copied before the renderer is
  // built on the arguments.
  args->isExplorer = parentArgs->isExplorer;
  args->isNetscape = parentArgs->isNetscape;
  args->isOpera = parentArgs->isOpera;
  args->browserVersion = parentArgs->browserVersion;
  args->dynamicPage = parentArgs->dynamicPage;
  GVHTMLTableRenderer renderer(args, -1, -1, 8, 8, 1);  // owns the arguments
  GVTextLayoutDriver({&renderer, child}).Run(rows, 0);
  // The height is known only after the driver has run, and must be read while the renderer lives.
  if (contentHeight) *contentHeight = renderer.GetContentHeight();
  return 1;
}

// Renders just the list of one column instead of the whole report. The answer tells whether `rows`
// holds text at the end, so a buffer that was not empty before the call gives 1 as well.
int gvGenerateNestedHTMLText(GVInstance* instance, GVGobRecord* column, const GVHTMLGenArgs* parentArgs,
                             GVTextBuffer* rows) {
  if (!instance || !instance->report || !column || !rows || !parentArgs) return 0;
  // The row ids inside the frame carry the page's object name, which the client script looks up.
  auto* args = new (std::nothrow) GVHTMLGenArgs(instance, parentArgs->objectName);
  if (!args) return 0;
  args->webPage = 0;
  args->inputForm = 0;
  args->generateJavaScript = 0;
  GVHTMLTableRenderer renderer(args, -1, -1, 8, 8, 1);  // owns the arguments
  // The renderer has to begin the report before it can write the column's list; no layout driver
  // does it here.
  renderer.BeginReport(instance);
  renderer.WriteColumnList(column, rows);
  return rows->length > 0 ? 1 : 0;
}
