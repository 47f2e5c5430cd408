// The XHTML page renderer: the page frame, band regions, control preparation and the
// controls; and the absolute-position layout.
#include "xhtml/xhtml_renderer.h"

#include <windows.h>

#include <wchar.h>

#include <algorithm>
#include <mutex>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "core/band_record.h"
#include "core/gob_record.h"
#include "core/instance.h"
#include "core/module_init.h"
#include "control/edit_table.h"
#include "control/report_ops.h"
#include "core/units.h"
#include "expr/attr_eval.h"
#include "expr/expr_node.h"
#include "expr/tree_helpers.h"
#include "gobs/gob_nested.h"
#include "html/control_styles.h"
#include "html/element_writer.h"
#include "html/html_page_renderer.h"
#include "html/script_template.h"
#include "html/text_style.h"
#include "kxcommon/kc_serial.h"
#include "kxcommon/kc_text.h"
#include "layout/colours.h"
#include "model/geometry.h"
#include "model/gridvale.h"
#include "model/layout_state.h"
#include "model/settings/settings_records.h"
#include "rowdata/code_tables.h"
#include "rowstore/item_access.h"
#include "rowstore/table_data.h"
#include "xhtml/css_writer.h"
#include "xhtml/template_parser.h"
#include "xhtml/xhtml_gen_args.h"
#include "xhtml/xhtml_writer.h"
#include "xhtml/xslt_generator.h"

namespace {

constexpr int16_t kNoTabOrder = 32766;
constexpr uint32_t kEditPassword = 0x10000000u;
constexpr uint32_t kEditNoSoftWrap = 0x8000000u;  // also: a multi-line input shows one line less
constexpr uint32_t kShowsNames = 0x20u;           // instance state: controls show their names
constexpr uint32_t kEditDisplayOnly = 0x200000u;
constexpr uint32_t kEditCodeTableDisplay = 0x10u;
constexpr uint32_t kEditLeftText = 0x80000000u;
constexpr size_t kControlNameSize = 423;
constexpr size_t kBandNameSize = 255;
// The rules' text a page's style elements take at a time (a style element holds about
// 150000 characters): several elements' worth, so that little of it is left over to move
// to the front of the text after each hand-over.
constexpr size_t kStyleTextChunk = 0x100000;

int32_t Rows(const GVInstance* instance) {
  const int32_t rows = instance && instance->rowData ? gvItemRowCount(instance->rowData, 0) : 0;
  return rows > 0 ? rows : 0;
}

int32_t AttrLong(GVInstance* instance, GVExprNode* attribute, int32_t fallback) {
  return attribute ? gvEvalAttrLong(instance, attribute) : fallback;
}

bool TreeStyle(const GVInstance* instance) {
  return instance->presentationStyle == GV_PRESENTATION_TREE ||
         instance->presentationStyle == GV_PRESENTATION_GRID_TREE;
}

std::wstring Cut(const std::wstring& text, size_t limit) { return text.size() > limit ? text.substr(0, limit) : text; }

// The room of a location the resource locator gives for a picture file.
constexpr int kLocatedNameSize = 1024;

// The report shows its controls' names in place of their data.
bool ShowsNames(const GVInstance* instance) { return (instance->stateFlags & 0x20u) != 0; }

// An attribute whose value the rows compute, not a constant.
bool IsComputed(const GVExprNode* attribute) {
  const auto* value = reinterpret_cast<const GVExprValue*>(attribute);
  return value && (value->evaluate || value->tree);
}

// A computed field whose value is a picture: a bitmap expression, unless the report
// shows the controls' names.
bool IsBitmapCompute(const GVInstance* instance, const GVGobRecord* control) {
  const auto* value =
      reinterpret_cast<const GVExprValue*>(reinterpret_cast<const GVComputeGobRecord*>(control)->expression);
  return value && value->head.code == GV_EXPR_VALUE_BITMAP && !(instance && ShowsNames(instance));
}

// A control text whose "&" are mnemonic marks: "&&" is one "&", "&nbsp;" a no-break
// space, any other "&" is dropped.
std::wstring LabelText(const wchar_t* text) {
  std::wstring out;
  for (const wchar_t* p = text; p && *p; ++p) {
    if (*p != L'&') {
      out += *p;
    } else if (p[1] == L'&') {
      out += L'&';
      ++p;
    } else if (wcsncmp(p, L"&nbsp;", 6) == 0) {
      out += L'\u00A0';
      p += 5;
    }
  }
  return out;
}

// The colour a band's background names, -1 none or transparent.
int32_t BandColour(GVInstance* instance, GVBandRecord* band) {
  auto* block = reinterpret_cast<GVBackgroundBlock*>(band->background);
  if (!block->slot[GV_BG_COLOR]) return -1;
  const uint32_t colour = static_cast<uint32_t>(gvAttrLong(instance, block->slot[GV_BG_COLOR]));
  if (gvIsTransparentColor(colour)) return -1;
  return static_cast<int32_t>(colour);
}

// The row script's storage one page leaves for the next. A page's rows write megabytes
// of script, and storage the process takes afresh costs a page fault every 4 KB when it is
// first written; storage up to kKeptRowScript characters is kept for the next page.
constexpr int32_t kKeptRowScript = 8 * 1024 * 1024;

class KeptRowScript {
 public:
  ~KeptRowScript() { KcTextBufFree(&kept_); }
  // Storage kept from an earlier page into an empty buffer without storage.
  void Take(GVTextBuffer* into) {
    if (into->text) return;
    std::lock_guard<std::mutex> hold(lock_);
    std::swap(*into, kept_);
    into->length = 0;
    if (into->text) into->text[0] = 0;
  }
  // Keeps the buffer's storage when there is room for it, else frees it; empties it.
  void Give(GVTextBuffer* from) {
    if (from->text && from->front == 0 && from->capacity <= kKeptRowScript) {
      std::lock_guard<std::mutex> hold(lock_);
      if (!kept_.text || kept_.capacity < from->capacity) std::swap(*from, kept_);
    }
    KcTextBufFree(from);
  }

 private:
  std::mutex lock_;
  GVTextBuffer kept_ = {};
};

KeptRowScript& RowScriptStorage() {
  static KeptRowScript storage;
  return storage;
}

}  // namespace

GVXHTMLRenderer::GVXHTMLRenderer(GVXHTMLGenArgs* args) : args_(args) {
  const wchar_t* name = args && args->objectName && *args->objectName ? args->objectName : nullptr;
  dataFormName_ = std::wstring(args ? (name ? name : L"") : L"Default") + L"_dataForm";
}

GVXHTMLRenderer::~GVXHTMLRenderer() {
  RowScriptStorage().Give(&rowScript_);
  KcTextBufFree(&rowKey_);
  KcTextBufFree(&eventText_);
  delete args_;
}

int32_t GVXHTMLRenderer::PixelsToOutputUnits(int32_t pixels) const {
  if (!instance_ || instance_->units == GV_UNITS_PIXELS) return pixels;
  return gvUnitsToThousandthsY(instance_, gvPixelsToUnitsY(instance_, pixels));
}

int32_t GVXHTMLRenderer::UnitsToOutputUnits(int32_t units) const {
  if (!instance_) return units;
  if (instance_->units == GV_UNITS_PIXELS) return units;
  return gvUnitsToThousandthsY(instance_, units);
}

void GVXHTMLRenderer::BeginReport(GVInstance* instance) {
  instance_ = instance;
  report_ = instance ? instance->report : nullptr;
  RowScriptStorage().Take(&rowScript_);
  for (ConvertedLength& kept : convertedLengths_) kept.known = false;
  for (GVControlFontKept& kept : keptFonts_) kept.font = nullptr;
  keptColumns_.clear();
  rowScript_.length = 0;
  if (rowScript_.text) rowScript_.text[0] = 0;
  fullRowScript_ = {};
  detailRowsBegun_.clear();
  if (!args_ && instance) {
    GVXHTMLRunOptions options;
    options.xslMode = 1;
    args_ = new (std::nothrow) GVXHTMLGenArgs(instance, options);
  }
  writtenSections_.clear();
  if (pageSections_) writtenSections_ = *pageSections_;
  nestedSections_.clear();
  includedLibraries_.clear();
  if (args_) templateArgs_.reset(new (std::nothrow) GVHTMLTemplateArgs(static_cast<const GVWebGenArgs*>(args_)));
  if (args_ && args_->writer) onePixel_ = std::max(PixelsToOutputUnits(1), 1);
  TakeTreeState();
}

int32_t GVXHTMLRenderer::PageRows() const {
  // The facade's template row shows only with the client-side paging it was made for.
  const bool hidden = args_ && args_->templateRow && args_->pagingMethod != GV_PAGING_XMLCLIENTSIDE;
  return std::max(Rows(instance_) - (hidden ? 1 : 0), 0);
}

bool GVXHTMLRenderer::IsTemplateRow(int32_t row) const {
  return args_ && args_->templateRow && args_->pagingMethod == GV_PAGING_XMLCLIENTSIDE && row >= 0 &&
         row == Rows(instance_) - 1;
}

void GVXHTMLRenderer::GetRowRange(int32_t* first, int32_t* end, int32_t* step) {
  const int32_t rows = PageRows();
  const int32_t perDetail = instance_ && instance_->rowsPerDetail > 0 ? instance_->rowsPerDetail : 1;
  int32_t f = 0, e = rows;
  bool paged = args_ && args_->pageSize != 0 && !args_->documentsOnly && !args_->nested;
  if (paged && instance_ && TreeStyle(instance_) && rows < 101) paged = false;
  if (paged) {
    f = args_->firstRowOnPage;
    const bool labels = instance_->presentationStyle == GV_PRESENTATION_LABEL;
    e = labels && perDetail > 1 ? f + perDetail : f + perDetail * args_->pageSize;
    if (e > rows) e = rows;
  } else if (args_ && args_->inputForm && args_->firstRow != -1) {
    f = args_->firstRow;
    e = args_->lastRow == -1 ? rows : args_->lastRow;
  }
  firstRow_ = f;
  endRow_ = e;
  const bool allRows = args_ && args_->pagingMethod == 2 && !args_->secondPass;
  if (first) *first = allRows ? 0 : f;
  if (end) *end = allRows ? rows : e;
  if (step) *step = perDetail;
}

void GVXHTMLRenderer::BeginDocument() {
  currentRow_ = -1;
  summaryWritten_ = false;
  GVXHTML10* writer = args_ ? args_->writer : nullptr;
  if (!writer) return;
  const bool frame = !args_->documentsOnly && !args_->nested;
  const bool dataForm = frame && !args_->fourGLWeb;
  // The data form stands inside the root: the root is then a div, so forms never nest.
  if (writer->CreatePageDocument(dataFormName_.c_str(), !frame || dataForm ? 1 : 0) < 0) return;
  if (writer->BeginStyleSheet() < 0) return;
  // The control script and the submit form stand before the data form; a nested child's
  // client objects stand in its own page. A run without its row script (an XSLT page's
  // callback answer, the style pass of client-side paging) has no page script either: its
  // controls keep the client definitions of the page the client holds.
  if (!args_->documentsOnly && args_->generateJavaScript && !args_->rowScriptSuppressed) {
    WritePageScript();
    if (args_->rowFocusIndicator) WriteRowFocusIndicator();
  }
  // A client-callbackable page stands in a div the client finds by the object name.
  if (frame && args_->containerBlock && !args_->xslMode &&
      writer->BeginDiv(nullptr, nullptr, nullptr, nullptr, args_->objectName ? args_->objectName : L"") >= 0)
    callbackDivOpen_ = 1;
  if (dataForm && writer->BeginForm(dataFormName_.c_str(), nullptr, L"", L"onsubmit=\"{return false;}\"") >= 0)
    formOpen_ = 1;
}

void GVXHTMLRenderer::BeginRow(int32_t row, int section) {
  // The bands after the last row of a page that is not the report's last: in Callback
  // paging, and in the second pass of client-side paging, every page shows the summary.
  const int32_t rows = PageRows();
  if (row == currentRow_ && row >= 0 && !summaryWritten_ && args_ &&
      (args_->pagingMethod == GV_PAGING_CALLBACK ||
       (args_->pagingMethod == GV_PAGING_XMLCLIENTSIDE && args_->secondPass)) &&
      instance_ && instance_->summaryBand && instance_->summaryBand->firstGob) {
    const int32_t perDetail = instance_->rowsPerDetail > 0 ? instance_->rowsPerDetail : 1;
    if (row + perDetail >= endRow_ && row + perDetail < rows && rows > 0) {
      summaryWritten_ = true;
      RenderBand(instance_->summaryBand, row, 0);
    }
  }
  currentRow_ = row == 0 && rows == 0 ? -1 : row;
  sectionFlag_ = section;
  if (section == 0 && args_ && !args_->documentsOnly && instance_ && (args_->inputForm || args_->clientScriptable) &&
      FirstBeginOfRow(row))
    WriteClientRow(row);
}

void GVXHTMLRenderer::EndRow(int32_t, int) {}

bool GVXHTMLRenderer::FirstBeginOfRow(int32_t row) {
  // The driver begins each detail at its first row; the detail's region begins the other
  // rows of an N-up or label detail, a label's row once for each of its shown controls.
  const int32_t perDetail = instance_->rowsPerDetail > 1 ? instance_->rowsPerDetail : 1;
  if (detailRowsBegun_.empty() || row < detailFirstRow_ || row >= detailFirstRow_ + perDetail) {
    if (row < detailFirstRow_ && !detailRowsBegun_.empty()) return false;
    detailFirstRow_ = row;
    detailRowsBegun_.assign(static_cast<size_t>(perDetail), 0);
  }
  uint8_t& begun = detailRowsBegun_[static_cast<size_t>(row - detailFirstRow_)];
  if (begun) return false;
  begun = 1;
  return true;
}

void GVXHTMLRenderer::WriteClientRow(int32_t row) {
  const int32_t before = rowScript_.length;
  if (args_->inputForm || args_->clientScriptable) WriteRowCreation(&rowScript_, row);
  // The template row of a client-side first pass has no row information.
  if (args_->clientScriptable && !IsTemplateRow(row))
    WriteRowInfoCreation(&rowScript_, row, rowScript_.length > before);
}

void GVXHTMLRenderer::WriteRowFocusIndicator() {
  GVXHTML10* writer = args_ ? args_->writer : nullptr;
  if (!writer || !instance_ || !args_->generateJavaScript || !args_->rowFocusIndicator) return;
  const std::wstring name = args_->objectName ? args_->objectName : L"";
  // An XSLT page keeps the markers beside the transformed page, where the client finds them.
  const auto placed = [this, writer](int32_t status) {
    if (status < 0 || !AsText()) return;
    GVXmlRef<IKcXmlNode> element(writer->LastElement());
    if (element) element->AddRef();
    writer->MoveToRawText(element.get());
  };
  if (instance_->rowFocusKind == 1) {
    static const wchar_t* const kSides[4][2] = {
        {L"_rowfocusindicator_left",
         L" style=\"POSITION:absolute; WIDTH:0px; HEIGHT:0px; BACKGROUND-COLOR:transparent; BORDER-LEFT:1px dotted; "
         L"OVERFLOW: hidden; VISIBILITY: hidden;\""},
        {L"_rowfocusindicator_top",
         L" style=\"POSITION:absolute; WIDTH:0px; HEIGHT:0px; BACKGROUND-COLOR:transparent; BORDER-TOP:1px dotted; "
         L"OVERFLOW: hidden; VISIBILITY: hidden;\""},
        {L"_rowfocusindicator_right",
         L" style=\"POSITION:absolute; WIDTH:0px; HEIGHT:0px; BACKGROUND-COLOR:transparent; BORDER-RIGHT:1px dotted; "
         L"OVERFLOW: hidden; VISIBILITY: hidden;\""},
        {L"_rowfocusindicator_bottom",
         L" style=\"POSITION:absolute; WIDTH:0px; HEIGHT:0px; BACKGROUND-COLOR:transparent; BORDER-BOTTOM:1px "
         L"dotted; OVERFLOW: hidden; VISIBILITY: hidden;\""},
    };
    for (const auto& side : kSides) {
      const int32_t status = writer->BeginDiv(nullptr, side[1], nullptr, nullptr, (name + side[0]).c_str());
      if (status >= 0) writer->EndDiv();
      placed(status);
    }
    return;
  }
  GVTextBuffer attributes = {};
  KcTextBufAppend(&attributes, L" id=\"", -1);
  gvHtmlAppendAttribute(&attributes, name.c_str());
  KcTextBufAppend(&attributes,
                  L"_rowfocusindicator\" style=\"POSITION:absolute; LEFT:0px; TOP:0px; VISIBILITY: hidden;\"", -1);
  placed(writer->Image(nullptr, instance_->rowFocusPictureName ? instance_->rowFocusPictureName : L"", L"Focus", -1, -1,
                       attributes.text, nullptr));
  KcTextBufFree(&attributes);
}

// --- context and row data ------------------------------------------------------------------

GVClientRowsArgs GVXHTMLRenderer::PageRowsArgs() {
  GVClientRowsArgs rows;
  rows.instance = instance_;
  rows.keyScratch = &rowKey_;
  rows.expander = &expander_;
  rows.xhtml = &rowsForm_;
  if (!args_) return rows;
  rows.objectName = args_->objectName;
  rows.firstRowOnPage = args_->firstRowOnPage;
  rows.serial = args_->serial;
  if (args_->disableDataContext) rows.flags |= GV_CLIENTROWS_DISABLE_DATA_CONTEXT;
  if (args_->disableRowSelectedState) rows.flags |= GV_CLIENTROWS_DISABLE_SELECTED_STATE;
  rowsForm_.clientSidePaging = args_->pagingMethod == GV_PAGING_XMLCLIENTSIDE;
  rowsForm_.templateRow = args_->templateRow ? Rows(instance_) - 1 : -1;
  rowsForm_.scriptEscape = &GVXHTML10::AppendScriptEscaped;
  return rows;
}

GVClientRowsArgs GVXHTMLRenderer::ClientRowsArgs() {
  GVClientRowsArgs rows = PageRowsArgs();
  if (!args_) return rows;
  rowsForm_.serialBase = args_->serialBase;
  rowsForm_.generationCount = args_->generationCount;
  static const int32_t kNoNode = -1;
  BuildTreeList();
  rowsForm_.treeLevels = treeLevels_.size() == treeNodes_.size() && !treeLevels_.empty() ? treeLevels_.data() : nullptr;
  rowsForm_.treeNodes = !treeNodes_.empty() ? treeNodes_.data() : treeListGiven_ ? &kNoNode : nullptr;
  rowsForm_.treeNodeCount = static_cast<int32_t>(treeNodes_.size());
  rowsForm_.selectedNode = selectedNode_.empty() ? nullptr : selectedNode_.c_str();
  // A selected row shows the detail band's background.
  GVBandRecord* detail = instance_ ? instance_->detailBand : nullptr;
  const int32_t colour = detail && detail->height > 0 ? BandColour(instance_, detail) : -1;
  highlightColour_ = colour < 0 || !args_->writer ? L"transparent" : args_->writer->ColorText(colour);
  rows.highlightColor = highlightColour_.c_str();
  return rows;
}

GVClientRowsArgs GVXHTMLRenderer::RowArgs(int32_t row) {
  // A row's calls ask for no tree list, and for the highlight only on a selected row:
  // those are left as the context found them.
  GVClientRowsArgs rows = PageRowsArgs();
  rows.sections = &rowSections_;
  if (!args_) return rows;
  // The columns kept from the client, found once a page.
  const int32_t columns = instance_ && instance_->rowData ? instance_->rowData->ColumnCount() : 0;
  if (keptColumns_.size() != static_cast<size_t>(columns) + 1) {
    keptColumns_.assign(static_cast<size_t>(columns) + 1, 0);
    for (int32_t c = 1; c <= columns; ++c) keptColumns_[c] = gvColumnKeptFromClient(instance_, c) ? 1 : 0;
  }
  rows.keptColumns = keptColumns_.data();
  rows.keptColumnCount = columns;
  rows.highlightColor = L"transparent";
  if (instance_ && instance_->report && gvReportIsRowSelected(instance_->report, row + 1) == 1) {
    GVBandRecord* detail = instance_->detailBand;
    const int32_t colour = detail && detail->height > 0 ? BandColour(instance_, detail) : -1;
    highlightColour_ = colour < 0 || !args_->writer ? L"transparent" : args_->writer->ColorText(colour);
    rows.highlightColor = highlightColour_.c_str();
  }
  return rows;
}

void GVXHTMLRenderer::SetTreeState(const int32_t* nodes, int32_t count, const wchar_t* selectedNode) {
  treeNodes_.assign(nodes, nodes + (nodes && count > 0 ? count : 0));
  treeLevels_.clear();
  selectedNode_ = selectedNode ? selectedNode : L"";
}

void GVXHTMLRenderer::WriteContextChanges(GVTextBuffer* buffer) {
  GVClientRowWriter(ClientRowsArgs()).WriteContextChanges(buffer);
}
void GVXHTMLRenderer::WriteContextEscaped(GVTextBuffer* buffer, const wchar_t* text) {
  gvAppendContextEscaped(buffer, text, -1, true);
}
void GVXHTMLRenderer::WriteContextValue(GVTextBuffer* buffer, int kind, int32_t row, int column) {
  GVClientRowWriter(ClientRowsArgs()).WriteContextValue(buffer, kind, row, column);
}
void GVXHTMLRenderer::WriteClientValue(GVTextBuffer* buffer, int kind, int32_t row, int column, int singleQuote) {
  GVClientRowWriter(ClientRowsArgs()).WriteClientValue(buffer, kind, row, column, singleQuote != 0);
}
void GVXHTMLRenderer::WriteRowKey(GVTextBuffer* buffer, int kind, int32_t row) {
  GVClientRowWriter(ClientRowsArgs()).WriteRowKey(buffer, kind, row);
}
void GVXHTMLRenderer::WriteContext(GVTextBuffer* buffer) { GVClientRowWriter(ClientRowsArgs()).WriteContext(buffer); }
void GVXHTMLRenderer::WriteRowCreation(GVTextBuffer* buffer, int32_t row) {
  GVClientRowWriter(RowArgs(row)).WriteRowCreation(buffer, row);
}
void GVXHTMLRenderer::WriteRowInfoCreation(GVTextBuffer* buffer, int32_t row, int created) {
  GVClientRowWriter(RowArgs(row)).WriteRowInfoCreation(buffer, row, created != 0);
}

void GVXHTMLRenderer::WriteRegionAttributes(GVTextBuffer* buffer, GVBandRecord* band) {
  if (!buffer || !args_) return;
  const bool events = args_->generateJavaScript && templateArgs_;
  if (!events && (!args_->xslMode || args_->documentsOnly)) return;
  // The template row's detail is row -1, which no page shows and the client copies.
  int32_t row = currentRow_;
  if (IsTemplateRow(row)) row = band && instance_ && band == instance_->detailBand ? -1 : Rows(instance_) - 2;
  const int32_t start = buffer->length;
  if (events) {
    templateArgs_->Init(row, -1, L"gridvale");
    int32_t id = 0, level = 0;
    GetBandInfo(band, &id, &level);
    templateArgs_->numbers[1] = id;
    templateArgs_->numbers[2] = level;
    Expand(L"RegionEvents", buffer);
  }
  // A documents-only run's regions carry no row. An XSLT page's region carries one: the
  // section's own (of the same row) when it wrote one, else the row's given here. The data
  // document numbers the template row of client-side paging by its place: its region
  // carries a row only when the events are not the client's.
  const bool templateRow = IsTemplateRow(currentRow_);
  const wchar_t* sectionRow = buffer->text && buffer->length > start ? wcsstr(buffer->text + start, L" row=") : nullptr;
  if (args_->documentsOnly || (args_->xslMode && templateRow)) {
    if (sectionRow) {
      buffer->length = static_cast<int32_t>(sectionRow - buffer->text);
      buffer->text[buffer->length] = 0;
      sectionRow = nullptr;
    }
  }
  const bool rowGiven = templateRow ? !args_->generateJavaScript || !args_->clientEvents : !sectionRow;
  if (args_->xslMode && !args_->documentsOnly && rowGiven) {
    const std::wstring text = L" row=\"" + gvXHTMLDecimal(row) + L"\"";
    KcTextBufAppend(buffer, text.c_str(), static_cast<int>(text.size()));
  }
}

void GVXHTMLRenderer::EndDocument(GVTextBuffer* output) {
  GVXHTML10* writer = args_ ? args_->writer : nullptr;
  if (!writer || !writer->PageDocument()) return;
  if (formOpen_) {
    writer->EndForm();
    formOpen_ = 0;
  }
  if (args_->documentsOnly) return;
  if (callbackDivOpen_) {
    writer->EndDiv();
    callbackDivOpen_ = 0;
  }
  // The calendar frame stands inside the page's root, so that the page stays one element.
  if (!args_->nested && args_->inputForm && args_->generateJavaScript) WriteCalendarFrame();
  // The second pass of client-side paging only writes the style sheet.
  if (args_->generateJavaScript && !args_->secondPass) WriteRowScript();
  const std::wstring object = args_->objectName ? args_->objectName : L"";
  if ((args_->firstGeneration || args_->refreshStyleFiles) && !args_->nested && writer->StyleDocument()) {
    GVCSSWriter css(instance_);
    // Without a file to publish to, the rules stand in the page. The position rules still
    // waiting as text are formatted from there.
    const bool embedded = TreeStyle(instance_) || args_->useResourceLocator || args_->cssPath.empty();
    if (embedded) {
      // The style elements are made as the rules' text comes, a few pieces at a time.
      writer->BeginStyleText((object + L"_stylesheet").c_str());
      const GVCSSTextTaker take = [writer](std::wstring* text, bool end) { return writer->StyleText(text, end); };
      if (css.WriteInParts(writer->StyleDocument(), kStyleTextChunk, take, &writer->PendingRules(),
                           &writer->WaitingSelectors()) < 0 &&
          css.ErrorCode())
        writer->ReportError(css.ErrorCode(), E_FAIL);
    } else {
      int second = 0;
      if (css.WriteToFiles(writer->StyleDocument(), args_->cssPath.c_str(), args_->css2Path.c_str(), &second,
                           &writer->PendingRules(), &writer->WaitingSelectors()) < 0)
        writer->ReportError(css.ErrorCode(), E_FAIL);
      if (second && !args_->css2Url.empty())
        writer->StyleSheetLink(args_->css2Url.c_str(), (object + L"_stylesheet1").c_str());
      if (!args_->cssUrl.empty()) writer->StyleSheetLink(args_->cssUrl.c_str(), (object + L"_stylesheet").c_str());
    }
  } else if (!args_->nested && !args_->cssUrl.empty()) {
    writer->StyleSheetLink(args_->cssUrl.c_str(), (object + L"_stylesheet").c_str());
  }
  // A page whose transform could not be made is still written, without it: the failure
  // has been reported.
  if (args_->xslMode) WriteTransform(output);
  const bool callback = args_->pagingMethod == GV_PAGING_CALLBACK;
  const bool finish =
      !args_->xslMode || ((!callback || args_->firstGeneration || args_->refreshStyleFiles) && !args_->secondPass);
  if (!args_->nested && output && finish) {
    if (args_->xslMode) writer->FinishRaw(output);
    else writer->Finish(output);
  }
}

bool GVXHTMLRenderer::AsText() const { return args_ && args_->xslMode && !args_->documentsOnly && !args_->nested; }

namespace {

// A published file's component as the publish messages name it: its name after the page's
// root name.
std::wstring Component(const std::wstring& path, const std::wstring& root) {
  const size_t slash = path.find_last_of(L"\\/");
  const std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
  return !root.empty() && name.rfind(root, 0) == 0 ? name.substr(root.size()) : name;
}

}  // namespace

void GVXHTMLRenderer::WriteTransform(GVTextBuffer* output) {
  GVXHTML10* writer = args_->writer;
  const bool clientSide = args_->pagingMethod == GV_PAGING_XMLCLIENTSIDE;
  const bool callback = args_->pagingMethod == GV_PAGING_CALLBACK;
  const int32_t perDetail = instance_->rowsPerDetail > 0 ? instance_->rowsPerDetail : 1;
  GVXSLTSettings settings;
  settings.xmlService = args_->xmlService;
  settings.rowsPerDetail = perDetail;
  settings.isTree = TreeStyle(instance_) ? 1 : 0;
  settings.treePictureByExpression = RowsPictureByExpression() ? 1 : 0;
  settings.isStyle9 = instance_->presentationStyle == GV_PRESENTATION_GRID_TREE ? 1 : 0;
  settings.isLabel = instance_->presentationStyle == GV_PRESENTATION_LABEL ? 1 : 0;
  settings.pageSize = args_->pageSize;
  settings.oldExplorerXsl = args_->oldExplorerXsl;
  settings.rootName = args_->rootName;
  settings.xslUrl = args_->xslUrl;
  settings.objectName = args_->objectName ? args_->objectName : L"";
  settings.collapsePicture = args_->collapsePicture ? args_->collapsePicture : L"";
  settings.expandPicture = args_->expandPicture ? args_->expandPicture : L"";
  settings.pagingMethod = args_->pagingMethod;
  settings.firstRowOnPage = args_->firstRowOnPage;
  settings.rowCount = PageRows();
  settings.heldEdits = heldEdits_.get();
  settings.deferredFragment = writer->DeferredFragment();
  GVXSLTGenerator generator(settings);
  HRESULT status = generator.Status();
  if (status >= 0) status = generator.GenerateNode(reinterpret_cast<IKcXmlNode*>(writer->PageDocument()));
  if (status >= 0 && clientSide && !args_->secondPass && perDetail > 1 && settings.rowCount % perDetail != 1)
    status = generator.SplitLastDetail();
  if (status >= 0 && (args_->firstGeneration || args_->refreshStyleFiles) && !(clientSide && !args_->secondPass) &&
      !args_->xslPath.empty()) {
    status = generator.SaveStyleSheet(args_->xslPath.c_str());
    if (status < 0)
      writer->ReportError(GV_XHTML_MSG_PUBLISH_LOCATION, status, Component(args_->xslPath, args_->rootName));
  }
  if (status >= 0 && (!callback || args_->firstGeneration || args_->refreshStyleFiles) && !args_->secondPass) {
    templateArgs_->Init(-1, -1);
    std::wstring data;
    GVTextBuffer escaped = {};
    bool inlined = false, dataWritten = false;
    if (args_->inlineXmlData) {
      if (generator.GetDataDocumentText(&data) >= 0) {
        GVXHTML10::AppendScriptEscaped(&escaped, data.c_str());
        templateArgs_->body = escaped.text ? escaped.text : L"";
        inlined = dataWritten = true;
      }
    } else {
      dataWritten = !args_->xmlPath.empty() && generator.SaveDataDocument(args_->xmlPath.c_str()) >= 0;
      if (!dataWritten)
        writer->ReportError(GV_XHTML_MSG_PUBLISH_LOCATION, E_FAIL, Component(args_->xmlPath, args_->rootName));
      templateArgs_->body = args_->xmlUrl.c_str();
    }
    templateArgs_->action = args_->xslUrl.c_str();
    templateArgs_->displayFormat = args_->clientName.c_str();
    int32_t levels = 0;
    for (GVGroupRecord* group = instance_->groups; group; group = group->next)
      levels = std::max<int32_t>(levels, group->level);
    templateArgs_->numbers[0] = settings.isTree ? levels + 2 : 0;
    const wchar_t* section = args_->geckoTransform         ? (inlined ? L"TransformInlineMozilla" : L"TransformMozilla")
                             : args_->oldExplorerTransform ? L"TransformMSXML25"
                             : inlined                     ? L"TransformInlineMSXML40"
                                                           : L"TransformMSXML40";
    GVTextBuffer transform = {};
    Expand(section, &transform);
    if (writer->scriptSink) writer->SinkTransform(section, transform.text ? transform.text : L"");
    writer->WriteRawLine(transform.text ? transform.text : L"");
    KcTextBufFree(&transform);
    KcTextBufFree(&escaped);
    std::wstring foreground;
    if (dataWritten && generator.GetForegroundText(&foreground) == S_OK && !foreground.empty())
      writer->WriteRawLine(foreground.c_str());
    return;
  }
  if (callback && output) {
    // A callback answers the data with the row script inside the root element.
    std::wstring data;
    generator.GetDataDocumentText(&data);
    const size_t end = data.rfind(L'<');
    std::wstring script(fullRowScript_);
    // A CDATA section cannot hold its own end: it is split there.
    for (size_t at = script.find(L"]]>"); at != std::wstring::npos; at = script.find(L"]]>", at + 15))
      script.replace(at, 3, L"]]]]><![CDATA[>");
    const std::wstring text =
        end == std::wstring::npos ? data : data.substr(0, end) + L"<![CDATA[" + script + L"]]>" + data.substr(end);
    KcTextBufAppend(output, text.c_str(), static_cast<int>(text.size()));
  }
}

// --- names and bands ---------------------------------------------------------------------

const wchar_t* GVXHTMLRenderer::GetGridvaleName() {
  bandName_ = Cut(std::wstring(args_ && args_->objectName ? args_->objectName : L"") + L"_gridvale", kBandNameSize);
  return bandName_.c_str();
}

const wchar_t* GVXHTMLRenderer::GetBandName(GVBandRecord* band, int32_t row) {
  // Made in the renderer's own string: a page names the region of every row.
  std::wstring& name = bandName_;
  name.clear();
  if (!band || !instance_) return nullptr;
  const auto decimal = [&name](long long value) {
    wchar_t digits[kDecimalTextSize];
    name.append(digits, static_cast<size_t>(gvHtmlDecimalText(digits, value)));
  };
  if (args_ && args_->objectName) name = args_->objectName;
  bool named = true;
  if (band == instance_->detailBand) {
    name += L"_detail_";
    decimal(row);
  } else if (band == instance_->footerBand) {
    name += L"_footer";
  } else if (band == instance_->summaryBand) {
    name += L"_summary";
  } else if (band == instance_->backgroundBand) {
    name += L"_background";
  } else if (band == instance_->foregroundBand) {
    name += L"_foreground";
  } else {
    named = false;
    for (GVBandRecord* header = instance_->headerBands; header && !named; header = header->next)
      if (header == band) {
        name += L"_header";
        if (band->headerIndex > 0) decimal(band->headerIndex + 1);
        named = true;
      }
    int level = 1;
    for (GVGroupRecord* group = instance_->groups; group && !named; group = group->next, ++level) {
      if (&group->header != band && &group->trailer != band) continue;
      name += &group->header == band ? L"_groupheader" : L"_grouptrailer";
      decimal(level);
      name += L'_';
      decimal(row);
      named = true;
    }
  }
  if (!named) {
    name.clear();
    return nullptr;
  }
  if (name.size() > kBandNameSize) name.resize(kBandNameSize);
  return name.c_str();
}

void GVXHTMLRenderer::GetBandInfo(GVBandRecord* band, int32_t* id, int32_t* level) {
  int32_t bandId = 5;
  if (instance_ && band) {
    bool header = false;
    for (const GVBandRecord* h = instance_->headerBands; h; h = h->next) header = header || h == band;
    if (band == instance_->detailBand) bandId = 0;
    else if (header || band == instance_->backgroundBand || band == instance_->foregroundBand) bandId = 1;
    else if (band == instance_->footerBand) bandId = 2;
    else if (band == instance_->summaryBand) bandId = 3;
    else
      for (GVGroupRecord* group = instance_->groups; group; group = group->next)
        if (&group->header == band || &group->trailer == band) {
          bandId = &group->header == band ? 4 : 5;
          if (level) *level = group->level;
          break;
        }
  }
  if (id) *id = bandId;
}

const wchar_t* GVXHTMLRenderer::GetControlName(GVGobRecord* control, GVTextStyle*, int32_t index) {
  // Made in the renderer's own string: a page names every control of every row.
  std::wstring& id = controlName_;
  const auto decimal = [&id](long long value) {
    wchar_t digits[kDecimalTextSize];
    id.append(digits, static_cast<size_t>(gvHtmlDecimalText(digits, value)));
  };
  id.clear();
  if (args_) id += args_->clientName;
  id += L'_';
  if (control && control->name && *control->name) {
    id += control->name;
  } else {
    id += L"no_name_";
    decimal(static_cast<long long>(KcNextSerial()));
  }
  const int16_t shortIndex = static_cast<int16_t>(index);
  const bool rowBound = control && instance_ && args_ && !args_->documentsOnly &&
                        (control->band == instance_->detailBand || (TreeStyle(instance_) && sectionFlag_ == 0));
  if (rowBound) {
    if (shortIndex >= 0) {
      id += L'_';
      decimal(shortIndex);
    }
    id += L'_';
    decimal(static_cast<long long>(currentRow_) - firstRow_);
  } else if (args_ && args_->nested) {
    id += L"_nested";
  } else if (shortIndex >= 0) {
    id += L'_';
    decimal(shortIndex);
  }
  if (id.size() > kControlNameSize) id.resize(kControlNameSize);
  return id.c_str();
}

// --- controls ---------------------------------------------------------------------------

int GVXHTMLRenderer::IsControlShown(GVGobRecord* control, GVTextStyle* style, int32_t limit) {
  if (!control || !instance_) return 0;
  const bool autoDetail = control->band == instance_->detailBand && instance_->detailBand->autoSize;
  if (!autoDetail && style && limit > 0 && limit < style->y) return 0;
  switch (control->kind) {
    case GV_GOB_ELLIPSE:
    case GV_GOB_ROUNDRECTANGLE:
    case GV_GOB_TABLEBLOB:
    case GV_GOB_CROSSTAB:
    case GV_GOB_OLE:
    case GV_GOB_INKPIC:
      return 0;
    case GV_GOB_LINE:
      if (!style || style->height == 0) return 0;
      break;
    case GV_GOB_GRAPH:
      // An image always; painted for the page only when graphs are rendered.
      if (!args_) return 0;
      break;
    case GV_GOB_BUTTON: {
      const int32_t action = AttrLong(instance_, reinterpret_cast<GVButtonGobRecord*>(control)->action, 0);
      if (action >= 4 && action <= 7) break;
      if (action >= 10 && action <= 13) {
        if (!args_ || !args_->inputForm) return 0;
        break;
      }
      if (action >= 18 && action <= 20) {
        if (!args_ || !args_->queryModeRendering) return 0;
        break;
      }
      if (action >= 3 && action <= 20 && (!args_ || !args_->kxNetButtonRendering)) return 0;
      break;
    }
    default:
      break;
  }
  return gvGobIsVisible(instance_, control);
}

void GVXHTMLRenderer::RenderControl(GVGobRecord* control, GVTextStyle* style, const wchar_t* text, int heading) {
  if (IsControlShown(control, style, 0)) WriteControl(control, style, text, heading);
}

void GVXHTMLRenderer::WriteControl(GVGobRecord* control, GVTextStyle* style, const wchar_t* text, int heading) {
  if (!control || !style) return;
  if (!text) text = L"";
  // A user template shapes the control's element: its style first, its settings after. A
  // detail control takes the template's style on the page's first row only.
  GVXHTMLTemplateParser* parser = args_ && args_->writer ? args_->writer->TemplateParser() : nullptr;
  if (parser) {
    const std::wstring name = GetControlName(control, nullptr, -1);
    const bool detail = instance_ && control->band == instance_->detailBand;
    parser->SetCurrent(name.c_str(), detail ? 1 : 0, currentRow_ - firstRow_);
  }
  const GVXmlRef<IKcXmlNode> before = [&] {
    GVXmlRef<IKcXmlNode> last;
    if (parser && args_->writer->LastElement()) {
      args_->writer->LastElement()->AddRef();
      last.Reset(args_->writer->LastElement());
    }
    return last;
  }();
  WriteControlElement(control, style, text, heading);
  IKcXmlNode* written = parser ? args_->writer->LastElement() : nullptr;
  if (written && written != before.get()) parser->ApplyToTree(written);
  if (parser) parser->SetCurrent(nullptr, 1, 0);
}

void GVXHTMLRenderer::WriteControlElement(GVGobRecord* control, GVTextStyle* style, const wchar_t* text, int heading) {
  switch (control->kind) {
    case GV_GOB_BITMAP:
      WritePicture(control, style, text);
      break;
    case GV_GOB_COLUMN:
      if (currentRow_ >= 0) WriteColumn(control, style, text);
      break;
    case GV_GOB_COMPUTE:
      WriteCompute(control, style, text);
      break;
    case GV_GOB_LINE:
      WriteLine(control, style);
      break;
    case GV_GOB_RECTANGLE:
      WriteRectangle(control, style);
      break;
    case GV_GOB_TEXT:
      WriteText(control, style, text, heading);
      break;
    case GV_GOB_GRAPH:
      WriteGraph(control, style);
      break;
    case GV_GOB_BUTTON:
      WriteButton(control, style, text);
      break;
    case GV_GOB_GROUPBOX:
      WriteGroupBox(control, style, text);
      break;
    case GV_GOB_REPORT:
      WriteNestedReport(control, style);
      break;
    default:
      break;
  }
}

namespace {

// The link, value-is-HTML and tooltip attributes a control kind shown as text has.
struct TextAttributes {
  const GVHtmlLink* link = nullptr;
  GVExprNode* valueIsHtml = nullptr;
};

TextAttributes TextAttributesOf(GVGobRecord* control) {
  switch (control->kind) {
    case GV_GOB_COLUMN: {
      auto* column = reinterpret_cast<GVColumnGobRecord*>(control);
      return {column->htmlLink, column->valueIsHtml};
    }
    case GV_GOB_COMPUTE: {
      auto* compute = reinterpret_cast<GVComputeGobRecord*>(control);
      return {compute->htmlLink, compute->valueIsHtml};
    }
    case GV_GOB_TEXT: {
      auto* text = reinterpret_cast<GVTextGobRecord*>(control);
      return {text->htmlLink, text->valueIsHtml};
    }
    default:
      return {};
  }
}

// The height attribute of a column, computed field or text (null for other kinds).
GVExprNode* HeightAttribute(GVGobRecord* control) {
  switch (control->kind) {
    case GV_GOB_COLUMN:
      return reinterpret_cast<GVColumnGobRecord*>(control)->height;
    case GV_GOB_COMPUTE:
      return reinterpret_cast<GVComputeGobRecord*>(control)->height;
    case GV_GOB_TEXT:
      return reinterpret_cast<GVTextGobRecord*>(control)->height;
    default:
      return nullptr;
  }
}

constexpr uint16_t kNoClipFlag = 0x800;

// A tooltip as the attribute text of a "title" (empty for none). An attribute text's value
// is quoted by a quote it does not hold; a tooltip holding both has its double quotes made
// single.
std::wstring TitleAttributeText(std::wstring title) {
  if (title.empty()) return title;
  const bool doubles = title.find(L'"') != std::wstring::npos;
  const wchar_t quote = doubles && title.find(L'\'') == std::wstring::npos ? L'\'' : L'"';
  if (quote == L'"') std::replace(title.begin(), title.end(), L'"', L'\'');
  return L" title=" + std::wstring(1, quote) + title + std::wstring(1, quote);
}

// A label text as markup: "&&" is the entity of one "&", "&nbsp;" a no-break space, any
// other "&" (a mnemonic mark) is dropped.
std::wstring LabelMarkup(const wchar_t* text) {
  std::wstring out;
  for (const wchar_t* p = text; p && *p; ++p) {
    if (*p != L'&') {
      out += *p;
    } else if (p[1] == L'&') {
      out += L"&amp;";
      ++p;
    } else if (wcsncmp(p, L"&nbsp;", 6) == 0) {
      out += L"&#160;";
      p += 5;
    }
  }
  return out;
}

}  // namespace

std::wstring GVXHTMLRenderer::TooltipAttribute(GVGobRecord* control) {
  return control && control->tooltip[GV_TIP_TIP] ? TitleAttributeText(TooltipText(control)) : std::wstring();
}

void GVXHTMLRenderer::WriteTextControl(GVGobRecord* control, GVTextStyle* style, const wchar_t* text, int label) {
  const TextAttributes attributes = TextAttributesOf(control);
  WriteTextControl(control, style, text, attributes.link, attributes.valueIsHtml, control->tooltip[GV_TIP_TIP], label,
                   0);
}

bool GVXHTMLRenderer::BeginLinkAnchor(const std::wstring& id, const GVHtmlLink* link, const wchar_t* events,
                                      const wchar_t* title) {
  const wchar_t* url = link && link->link ? gvEvalAttrString(instance_, link->link) : nullptr;
  if (!url || !url[0]) return false;
  std::wstring address = url;
  if (link->count) {
    GVTextBuffer arguments = {};
    const bool added = address.find(L'?') == std::wstring::npos;
    if (added) address += L'?';
    AppendLinkArguments(&arguments, link, added ? 1 : 0);
    if (arguments.text) address.append(arguments.text, static_cast<size_t>(arguments.length));
    KcTextBufFree(&arguments);
  }
  const wchar_t* target = link->target ? gvEvalAttrString(instance_, link->target) : nullptr;
  const std::wstring targetText = target ? target : L"";
  return args_->writer->BeginAnchor(id.c_str(), address.c_str(), targetText.empty() ? nullptr : targetText.c_str(),
                                    events, title) >= 0;
}

void GVXHTMLRenderer::WriteTextControl(GVGobRecord* control, GVTextStyle* style, const wchar_t* text,
                                       const GVHtmlLink* link, GVExprNode* valueIsHtml, GVExprNode* tooltip, int label,
                                       int heading) {
  GVXHTML10* writer = args_->writer;
  if (!text) text = L"";
  const std::wstring id = GetControlName(control, style, -1);
  GVEvalRowScope scope(instance_, currentRow_ >= 0 ? currentRow_ : 0);
  std::wstring events;
  if (BeginEvents(control, control->kind == GV_GOB_COLUMN, !*text)) {
    const wchar_t* section = L"TextEvents";
    std::wstring sortColumn;
    if (heading) section = SortEvents(control, style, &sortColumn);
    events = EventText(section);
    templateArgs_->action = nullptr;
    templateArgs_->string = nullptr;
    events += TreeMarker(control);
  }
  // A text clipped to its box: a box of one line breaks its words anywhere.
  const bool clipped =
      (control->kind == GV_GOB_COLUMN || control->kind == GV_GOB_COMPUTE || control->kind == GV_GOB_TEXT) &&
      !(control->flags & kNoClipFlag) && gvModule().htmlClipText;
  if (clipped) {
    style->overflow = 2;
    const bool heightTaken = style->height == -1;
    if (heightTaken) style->height = UnitsToOutputUnits(AttrLong(instance_, HeightAttribute(control), 0));
    if (style->fontPixelHeight == 0 || style->height < 2 * PixelsToOutputUnits(LineHeightOf(style)))
      style->wordBreak = 1;
    if (heightTaken) GrowForBorder(style, 2);
  }
  const std::wstring titleAttribute = tooltip ? TitleAttributeText(TooltipText(control)) : std::wstring();
  if (writer->BeginDiv(id.c_str(), events.empty() ? nullptr : events.c_str(), style,
                       titleAttribute.empty() ? nullptr : titleAttribute.c_str(), id.c_str()) < 0)
    return;
  const bool anchor = BeginLinkAnchor(id, link, nullptr, nullptr);
  if (style->height != 0) {
    if (valueIsHtml && gvEvalAttrBool(instance_, valueIsHtml))
      writer->AppendMarkup(label ? LabelMarkup(text).c_str() : text, args_->xslMode ? 1 : 0);
    else writer->AppendText(label ? LabelText(text).c_str() : text);
  }
  if (anchor) writer->EndAnchor();
  writer->EndDiv();
}

void GVXHTMLRenderer::WriteText(GVGobRecord* control, GVTextStyle* style, const wchar_t* text, int heading) {
  const TextAttributes attributes = TextAttributesOf(control);
  WriteTextControl(control, style, text, attributes.link, attributes.valueIsHtml, control->tooltip[GV_TIP_TIP], 1,
                   heading);
}

void GVXHTMLRenderer::WriteColumn(GVGobRecord* control, GVTextStyle* style, const wchar_t* text) {
  auto* column = reinterpret_cast<GVColumnGobRecord*>(control);
  if (column->columnFlags & GV_COLUMN_BITMAPNAME) return WriteColumnPicture(control, style, text);
  // The text stays as it is either way: the page's serializer escapes a text once, and
  // WriteTextControl writes a value-is-HTML text as markup.
  if (column->head.flags & GV_GOB_FLAG_RIGHTTOLEFT) style->rtl = 1;
  const uint32_t kind = column->editStyle & GV_EDIT_STYLE_MASK;
  if (!args_->inputForm) {
    style->readOnly = 1;
    if (kind == GV_EDIT_STYLE_RADIOBUTTONS) WriteRadioButtons(control, style, text, 1);
    else if (kind == GV_EDIT_STYLE_CHECKBOX) WriteCheckBox(control, style, text, 1);
    else WriteTextControl(control, style, text, 0);
    return;
  }
  const bool editable = !style->readOnly && style->tabIndex != kNoTabOrder;
  if (kind == GV_EDIT_STYLE_DDLB) WriteDropDownListColumn(control, style, text);
  else if (kind == GV_EDIT_STYLE_DDDW) WriteDDGVColumn(control, style, text);
  else if (kind == GV_EDIT_STYLE_RADIOBUTTONS) WriteRadioButtons(control, style, text, 0);
  else if (kind == GV_EDIT_STYLE_CHECKBOX) WriteCheckBox(control, style, text, 0);
  else if (kind == GV_EDIT_STYLE_EDIT && editable) WriteEditColumn(control, style, text);
  else if (kind == GV_EDIT_STYLE_INKEDIT && editable) WriteEditMaskColumn(control, style, text);
  else if (kind == GV_EDIT_STYLE_EDITMASK && editable) WriteCalendarColumn(control, style, text);
  else WriteTextControl(control, style, text, 0);
}

void GVXHTMLRenderer::WriteEditColumn(GVGobRecord* control, GVTextStyle* style, const wchar_t* text) {
  auto* column = reinterpret_cast<GVColumnGobRecord*>(control);
  GVXHTML10* writer = args_->writer;
  const GVXHTMLAttributeLayout* layout = nullptr;
  const std::wstring_view* holes = nullptr;
  if (!style->multiLine && EditEventLayout(control, &layout, &holes)) {
    // The events' attributes are set from their layout, without their text.
    // A tooltip's title follows the marker; a control without one makes no text for it.
    std::wstring extra = TreeMarker(control);
    if (control->tooltip[GV_TIP_TIP]) extra += TooltipAttribute(control);
    const wchar_t* more = extra.empty() ? nullptr : extra.c_str();
    const wchar_t* id = GetControlName(control, style, -1);
    const int32_t size = InputSize(style);
    const int32_t limit = column->limit > 0 ? column->limit : 0;
    if (column->editStyle & kEditPassword) writer->PasswordField(id, size, limit, text, style, *layout, holes, more);
    else writer->TextField(id, size, limit, text, style, *layout, holes, more);
    return;
  }
  const std::wstring& events = EditEvents(control, !style->multiLine);
  const wchar_t* eventText = events.empty() ? nullptr : events.c_str();
  // The name stays in the renderer's string: the writer asks the renderer nothing.
  const wchar_t* id = GetControlName(control, style, -1);
  const std::wstring title = TooltipAttribute(control);
  const wchar_t* titleText = title.empty() ? nullptr : title.c_str();
  if (style->multiLine)
    return WriteEditArea(id, style, text, eventText, titleText, !(column->editStyle & kEditNoSoftWrap));
  if (WriteUnreadEdit(control, style, id, text, eventText, (column->editStyle & kEditPassword) != 0)) return;
  const int32_t size = InputSize(style);
  const int32_t limit = column->limit > 0 ? column->limit : 0;
  if (column->editStyle & kEditPassword) writer->PasswordField(id, size, limit, text, style, eventText, titleText);
  else writer->TextField(id, size, limit, text, style, eventText, titleText);
}

// An ink edit: a text input, or a text area when it is multi-line, with an edit's events.
void GVXHTMLRenderer::WriteEditMaskColumn(GVGobRecord* control, GVTextStyle* style, const wchar_t* text) {
  auto* column = reinterpret_cast<GVColumnGobRecord*>(control);
  const std::wstring events = BeginEvents(control, true) ? EventText(EditArguments(control)) : std::wstring();
  const wchar_t* eventText = events.empty() ? nullptr : events.c_str();
  const std::wstring id = GetControlName(control, style, -1);
  const std::wstring title = TooltipAttribute(control);
  const wchar_t* titleText = title.empty() ? nullptr : title.c_str();
  if (style->multiLine)
    return WriteEditArea(id.c_str(), style, text, eventText, titleText, !(column->editStyle & kEditNoSoftWrap));
  args_->writer->TextField(id.c_str(), InputSize(style), column->limit > 0 ? column->limit : 0, text, style, eventText,
                           titleText);
}

int32_t GVXHTMLRenderer::InputSize(const GVTextStyle* style) {
  // The widths of the fonts' characters, kept converted.
  return style->avgCharWidth > 0 ? style->width / std::max(OutputLength(style->avgCharWidth), 1) : 0;
}

void GVXHTMLRenderer::WriteEditArea(const wchar_t* id, GVTextStyle* style, const wchar_t* text, const wchar_t* events,
                                    const wchar_t* title, bool softWrap) {
  GVXHTML10* writer = args_->writer;
  if (writer->BeginTextArea(id, style->lineCount, -1, softWrap ? 1 : 0, events, style, title) < 0) return;
  writer->AppendText(text);
  writer->EndTextArea();
}

// A check box in the column's div: the box, and the edit style's text as its label on the
// side the edit style says (a box without a label text is centred). A click sets the
// box's value to the on or off value and reaches the client's row.
void GVXHTMLRenderer::WriteCheckBox(GVGobRecord* control, GVTextStyle* style, const wchar_t* text, int readOnly) {
  GVXHTML10* writer = args_->writer;
  auto* column = reinterpret_cast<GVColumnGobRecord*>(control);
  const auto* settings = static_cast<const GVCheckboxSettings*>(column->editSettings);
  const wchar_t* on = settings && settings->on ? settings->on : L"";
  const bool checked = wcscmp(text, on) == 0;
  const std::wstring events = CheckBoxEvents(control);
  const std::wstring id = GetControlName(control, style, -1);
  const std::wstring marker = TreeMarker(control);
  if (writer->BeginDiv(id.c_str(), marker.empty() ? nullptr : marker.c_str(), style, nullptr, id.c_str()) < 0) return;
  const bool locked = readOnly || style->readOnly || style->tabIndex == kNoTabOrder;
  const int32_t tabIndex = style->tabIndex == kNoTabOrder ? -1 : style->tabIndex;
  const int32_t inner = style->height - PixelsToOutputUnits(2);
  const int32_t side = std::min(PixelsToOutputUnits(14), inner);
  GVTextStyle box = *style;
  box.styleId = static_cast<int32_t>(KcNextSerial());
  box.textColor = box.backColor = -1;
  box.borderStyle = -1;
  box.font[0] = 0;
  box.x = 0;
  box.y = onePixel_;
  box.width = box.height = side > 0 ? side : PixelsToOutputUnits(14);
  GVTextStyle label = *style;
  label.styleId = static_cast<int32_t>(KcNextSerial());
  label.alignment = 0;
  label.transparent = 1;
  label.borderStyle = -1;
  label.y = onePixel_;
  label.height = std::max(std::min(PixelsToOutputUnits(style->fontPixelHeight), inner), 0);
  label.width = std::max(style->width - box.width, 0);
  const std::wstring labelText = LabelText(settings ? settings->text : nullptr);
  const std::wstring tooltip = TitleAttributeText(TooltipText(control));
  const std::wstring labelId = id + L"_content";
  const auto writeLabel = [&] {
    // The style sheet of an XSLT page makes one template of the box's div for every row.
    if (args_->xslMode) {
      writer->AppendText(labelText.c_str());
    } else if (writer->BeginDiv(labelId.c_str(), nullptr, &label, nullptr, labelId.c_str()) >= 0) {
      writer->AppendText(labelText.c_str());
      writer->EndDiv();
    }
  };
  const auto writeBox = [&] {
    writer->CheckBox(id.c_str(), text, checked ? 1 : 0, events.empty() ? nullptr : events.c_str(), tabIndex,
                     locked ? 1 : 0, tooltip.empty() ? nullptr : tooltip.c_str(), &box, (id + L"_css").c_str());
  };
  const bool leftText = (column->editStyle & kEditLeftText) != 0;
  if (labelText.empty()) {
    // Only the box, in the middle of the column.
    box.x = std::max((style->width - box.width) / 2, 0);
    writeBox();
  } else if (leftText) {
    label.x = 0;
    box.rtl = 1;
    writeLabel();
    writeBox();
  } else {
    label.x = box.width;
    writeBox();
    writeLabel();
  }
  writer->EndDiv();
}

std::wstring GVXHTMLRenderer::ColumnDataText(GVGobRecord* control) const {
  auto* column = reinterpret_cast<GVColumnGobRecord*>(control);
  std::wstring data;
  wchar_t* item = nullptr;
  if (instance_ && instance_->report &&
      gvGetItemStringEx(instance_->report, currentRow_ + column->rowInDetail + 1, column->columnNumber, 0, 0, &item,
                        nullptr, nullptr, nullptr) == 0 &&
      item) {
    data = item;
    KcPoolFree(instance_->pool, item);
  }
  return data;
}

// A select of the column's code table: one option per entry, the stored value selected; a
// value outside the table is one more option, selected, so that a post sends it back.
void GVXHTMLRenderer::WriteDropDownListColumn(GVGobRecord* control, GVTextStyle* style, const wchar_t* text) {
  auto* column = reinterpret_cast<GVColumnGobRecord*>(control);
  if (style->readOnly || style->tabIndex == kNoTabOrder) {
    WriteTextControl(control, style, text, 0);
    return;
  }
  const GVCodeTable* table = gvBuildValueList(instance_, column->columnNumber);
  if (!table || table->count <= 0) {
    WriteEditColumn(control, style, text);
    return;
  }
  if (args_->controlDisable) style->enabled = 0;
  GVXHTML10* writer = args_->writer;
  const std::wstring id = GetControlName(control, style, -1);
  // The names a report shows stand in place of the stored value.
  const std::wstring value = ShowsNames(instance_) ? std::wstring(text) : ColumnDataText(control);
  const std::wstring events = ListEvents(control);
  ShiftSelectForBorder(style);
  const std::wstring title = TooltipAttribute(control);
  if (writer->BeginSelect(id.c_str(), events.empty() ? nullptr : events.c_str(), style,
                          title.empty() ? nullptr : title.c_str()) < 0)
    return;
  bool selected = false;
  // A report that shows its controls' names lists no entries, only the name.
  const int16_t entries = ShowsNames(instance_) ? 0 : table->count;
  for (int16_t i = 0; i < entries; ++i) {
    const GVCodeEntry& entry = table->entries[i];
    const wchar_t* data = entry.data ? entry.data : L"";
    const bool here = !selected && value == data;
    selected = selected || here;
    if (writer->Option(data, here ? 1 : 0, 0) < 0) break;
    writer->AppendText(entry.display ? entry.display : L"");
    writer->EndOption();
  }
  // The XSLT style sheet lists the first rows' options: a value outside them is marked so
  // that its row still shows it.
  if (!selected && writer->Option(value.c_str(), 1, args_->xslMode ? 1 : 0) >= 0) {
    writer->AppendText(value.c_str());
    writer->EndOption();
  }
  writer->EndSelect();
}

void GVXHTMLRenderer::WriteDDGVColumn(GVGobRecord* control, GVTextStyle* style, const wchar_t* text) {
  auto* column = reinterpret_cast<GVColumnGobRecord*>(control);
  if (style->readOnly || style->tabIndex == kNoTabOrder) {
    WriteTextControl(control, style, text, 0);
    return;
  }
  const GVTableData* data = instance_ ? instance_->rowData : nullptr;
  const wchar_t* columnName = data && column->columnNumber >= 1 && column->columnNumber <= data->ColumnCount()
                                  ? data->columns[column->columnNumber].name
                                  : nullptr;
  const auto* settings = static_cast<const GVDddwSettings*>(column->editSettings);
  // The child the column's editor holds; without one the list holds only the column's text.
  GVInstance* child = report_ && columnName ? gvReportGetChild(report_, columnName) : nullptr;
  GVGridvale* childReport = child ? child->report : nullptr;
  const int32_t displayColumn =
      childReport && settings && settings->displayColumn ? gvLookupName(childReport, settings->displayColumn) : 0;
  const int32_t dataColumn =
      childReport && settings && settings->dataColumn ? gvLookupName(childReport, settings->dataColumn) : 0;
  // A report that shows its controls' names lists none of the child's rows.
  const int32_t rows = child && child->rowData && !ShowsNames(instance_) ? child->rowData->RowCount(0) : 0;
  if (args_->controlDisable) style->enabled = 0;
  GVXHTML10* writer = args_->writer;
  const std::wstring id = GetControlName(control, style, -1);
  const std::wstring shown = text ? text : L"";
  const std::wstring events = ListEvents(control);
  ShiftSelectForBorder(style);
  const std::wstring title = TooltipAttribute(control);
  if (writer->BeginSelect(id.c_str(), events.empty() ? nullptr : events.c_str(), style,
                          title.empty() ? nullptr : title.c_str()) < 0)
    return;
  auto item = [&](int32_t row, int32_t item, std::wstring* out) {
    wchar_t buffer[257] = {};
    int32_t length = 257;
    if (item <= 0 || gvGetItemString(childReport, row, item, 0, 0, buffer, &length) != 0) return false;
    *out = buffer;
    return true;
  };
  std::vector<std::pair<std::wstring, std::wstring>> options;  // data value, display text
  for (int32_t row = 1; displayColumn > 0 && dataColumn > 0 && row <= rows; ++row) {
    std::wstring display, value;
    if (item(row, displayColumn, &display) && item(row, dataColumn, &value)) options.emplace_back(value, display);
  }
  // The row whose display text is the column's text, else the row of the column's value
  // (a column shown by its stored value).
  size_t chosen = options.size();
  for (size_t i = 0; i < options.size() && chosen == options.size(); ++i)
    if (options[i].second == shown) chosen = i;
  const std::wstring stored = chosen == options.size() && !options.empty() ? ColumnDataText(control) : L"";
  for (size_t i = 0; i < options.size() && chosen == options.size(); ++i)
    if (options[i].first == stored) chosen = i;
  for (size_t i = 0; i < options.size(); ++i) {
    if (writer->Option(options[i].first.c_str(), i == chosen ? 1 : 0, 0) < 0) break;
    writer->AppendText(options[i].second.c_str());
    writer->EndOption();
  }
  const bool selected = chosen < options.size();
  if (!selected && writer->Option(shown.c_str(), 1, args_->xslMode ? 1 : 0) >= 0) {
    writer->AppendText(shown.c_str());
    writer->EndOption();
  }
  writer->EndSelect();
}

// The code table's entries as radio inputs with their labels, laid out in the edit style's
// columns top to bottom inside the column's div. Editable buttons share one group name; a
// read-only group numbers its buttons and names the group for the client.
void GVXHTMLRenderer::WriteRadioButtons(GVGobRecord* control, GVTextStyle* style, const wchar_t* text, int readOnly) {
  auto* column = reinterpret_cast<GVColumnGobRecord*>(control);
  const GVCodeTable* table = gvBuildValueList(instance_, column->columnNumber);
  const int count = table ? table->count : 0;
  if (count <= 0) {
    WriteTextControl(control, style, text, 0);
    return;
  }
  GVXHTML10* writer = args_->writer;
  const std::wstring id = GetControlName(control, style, -1);
  const std::wstring value = ColumnDataText(control);
  const std::wstring events = RadioEvents(control);
  const std::wstring tooltip = TitleAttributeText(TooltipText(control));
  style->alignment = 0;
  if (writer->BeginDiv(id.c_str(), nullptr, style, nullptr, id.c_str()) < 0) return;
  const bool locked = readOnly || style->readOnly || style->tabIndex == kNoTabOrder;
  const int32_t tabIndex = style->tabIndex == kNoTabOrder ? -1 : style->tabIndex;
  const int across = column->limit > 0 ? column->limit : 1;
  const int down = std::max((count + across - 1) / across, 1);
  const int32_t columnWidth = style->width / across;
  const int32_t rowHeight = (style->height - PixelsToOutputUnits(2)) / down;
  const int32_t box = std::max(std::min(PixelsToOutputUnits(14), rowHeight), onePixel_);
  // One line of the label's font: a longer label is clipped there rather than wrapping
  // over the button below it.
  const int32_t labelHeight = PixelsToOutputUnits(style->fontPixelHeight + (style->fontPixelHeight + 3) / 4);
  const bool leftText = (column->editStyle & kEditLeftText) != 0;
  for (int i = 0; i < count; ++i) {
    const GVCodeEntry& entry = table->entries[i];
    const int row = i % down;
    const int across_i = i / down;
    if (TreeStyle(instance_) && row == 0 && across_i > 0) writer->LineBreak();
    const int32_t left = PixelsToOutputUnits(3) + across_i * columnWidth;
    const wchar_t* data = entry.data ? entry.data : L"";
    const std::wstring name = GetControlName(control, style, locked ? i : -1);
    const std::wstring group = locked ? GetControlName(control, style, -1) : std::wstring();
    const std::wstring number = gvXHTMLDecimal(i);
    GVTextStyle button = *style;
    button.styleId = static_cast<int32_t>(KcNextSerial());
    button.textColor = button.backColor = -1;
    button.borderStyle = -1;
    button.width = button.height = box;
    button.y = row * rowHeight + (box < rowHeight ? (rowHeight - box) / 2 : 0);
    GVTextStyle label = *style;
    label.styleId = static_cast<int32_t>(KcNextSerial());
    label.borderStyle = -1;
    label.width = std::max(columnWidth - box, 0);
    label.height = labelHeight > 0 ? labelHeight : rowHeight;
    label.y = row * rowHeight;
    label.overflow = 2;
    // The label stands left of its button with the left-text option, else right of it.
    button.x = leftText ? left - PixelsToOutputUnits(3) + label.width : left;
    label.x = leftText ? left - PixelsToOutputUnits(3) : left + box;
    const std::wstring labelId = name + L"_content_" + number;
    // The style sheet of an XSLT page makes one template of the group's div for every row:
    // its labels are plain texts and its buttons take no styles of their own.
    const bool plain = args_->xslMode != 0;
    const auto writeLabel = [&] {
      if (plain) {
        writer->AppendText(LabelText(entry.display).c_str());
      } else if (writer->BeginDiv(labelId.c_str(), nullptr, &label, nullptr, labelId.c_str()) >= 0) {
        writer->AppendText(LabelText(entry.display).c_str());
        writer->EndDiv();
      }
    };
    if (leftText) writeLabel();
    writer->RadioButton(name.c_str(), data, value == data ? 1 : 0, events.empty() ? nullptr : events.c_str(), tabIndex,
                        locked ? 1 : 0, tooltip.empty() ? nullptr : tooltip.c_str(), plain ? nullptr : &button,
                        plain ? nullptr : (name + L"_css_" + number).c_str(), group.empty() ? nullptr : group.c_str());
    if (!leftText) writeLabel();
  }
  writer->EndDiv();
}

void GVXHTMLRenderer::WriteCompute(GVGobRecord* control, GVTextStyle* style, const wchar_t* text) {
  if (IsBitmapCompute(instance_, control)) return WriteComputePicture(control, style, text);
  // A field the client computes is a read-only input the client writes its value into.
  GVGobState* state = args_->inputForm && report_ ? report_->EnsureObjectState(control) : nullptr;
  if (!state || !(state->flags & GV_GOBSTATE_CLIENT_DEFINED)) {
    WriteTextControl(control, style, text, 0);
    return;
  }
  style->readOnly = 1;
  const std::wstring events = ComputeEvents(control);
  const std::wstring id = GetControlName(control, style, -1);
  const int32_t size =
      style->avgCharWidth > 0 ? style->width / std::max(PixelsToOutputUnits(style->avgCharWidth), 1) : 0;
  const std::wstring title = TooltipAttribute(control);
  args_->writer->TextField(id.c_str(), size, 0, text, style, events.empty() ? nullptr : events.c_str(),
                           title.empty() ? nullptr : title.c_str());
}

void GVXHTMLRenderer::WritePicture(GVGobRecord* control, GVTextStyle* style, const wchar_t* fileName) {
  const auto* picture = reinterpret_cast<GVBitmapGobRecord*>(control);
  WritePictureControl(control, style, fileName, picture->htmlLink, true, false);
}

void GVXHTMLRenderer::WriteColumnPicture(GVGobRecord* control, GVTextStyle* style, const wchar_t* fileName) {
  WritePictureControl(control, style, fileName, reinterpret_cast<GVColumnGobRecord*>(control)->htmlLink, true, true);
}

void GVXHTMLRenderer::WriteComputePicture(GVGobRecord* control, GVTextStyle* style, const wchar_t* fileName) {
  WritePictureControl(control, style, fileName, reinterpret_cast<GVComputeGobRecord*>(control)->htmlLink, false, false);
}

void GVXHTMLRenderer::WritePictureControl(GVGobRecord* control, GVTextStyle* style, const wchar_t* fileName,
                                          const GVHtmlLink* link, bool tooltip, bool list) {
  std::wstring source = fileName ? fileName : L"";
  if (!source.empty() && report_ && report_->HasResourceLocator()) {
    std::vector<wchar_t> located(kLocatedNameSize + 1, L'\0');
    if (report_->CallResourceLocator(source.c_str(), located.data(), kLocatedNameSize, 1, 1) && located[0])
      source = located.data();
  }
  std::replace(source.begin(), source.end(), L'\\', L'/');
  // The address rule of the HTML pages: a script or data address is left out.
  if (!gvHtmlIsSafeUrl(source.c_str())) source.clear();
  const std::wstring id = GetControlName(control, style, -1);
  // A linked picture stands in its anchor, with the anchor's events and the tooltip.
  bool anchor = false;
  if (link && link->link) {
    const std::wstring events = TextEvents(control, L"AnchorEvents");
    const std::wstring title = tooltip && control ? TitleAttributeText(TooltipText(control)) : std::wstring();
    anchor =
        BeginLinkAnchor(id, link, events.empty() ? nullptr : events.c_str(), title.empty() ? nullptr : title.c_str());
  }
  const wchar_t* attributes = nullptr;
  const bool netscape = args_->isNetscape != 0;
  int32_t pixels[4] = {};
  if (instance_ && control && (netscape || list)) {
    const int32_t at =
        currentRow_ + (control->kind == GV_GOB_COLUMN ? reinterpret_cast<GVColumnGobRecord*>(control)->rowInDetail : 0);
    GVEvalRowScope scope(instance_, at >= 0 ? at : 0);
    gvGobRectValues(instance_, control, pixels);
  }
  if (args_->xslMode && instance_ && TreeStyle(instance_)) {
    // A tree's rows share one template: a column picture is as high as its row's column,
    // and a picture whose visibility the rows compute is marked for the style sheet's test.
    if (list) style->height = PixelsToOutputUnits(pixels[3]);
    else if (IsComputed(control->visible)) attributes = L"visexp=\"visexp\"";
  }
  // Netscape takes the image's own size in pixels.
  const int32_t width = netscape ? pixels[2] - pixels[0] : -1, height = netscape ? pixels[3] : -1;
  args_->writer->Image(id.c_str(), source.c_str(), L"", height, width, attributes, style);
  if (anchor) args_->writer->EndAnchor();
}

bool GVXHTMLRenderer::DisplayGraphSize(GVGobRecord* control, int32_t* width, int32_t* height) const {
  if (!instance_ || !control || !(control->flags & GV_GOB_FLAG_SIZETODISPLAY)) return false;
  if (report_ && report_->HasResourceLocator()) return false;
  const GVLayoutState* state = gvLayoutStateIfAny(instance_);
  if (!state || state->displayWidth <= 0 || state->displayHeight == 0) return false;
  *width = state->displayWidth;
  *height = state->displayHeight;
  return true;
}

void GVXHTMLRenderer::WriteGraph(GVGobRecord* control, GVTextStyle* style) {
  const std::wstring id = GetControlName(control, style, -1);
  // The graph painted at its size in pixels for the current row, offered to the host: the
  // report's display size for a graph that fills it, else its own.
  int32_t width = 0, height = 0;
  if (!DisplayGraphSize(control, &width, &height) && instance_ && control) {
    int32_t values[4] = {};
    gvGobRectValues(instance_, control, values);
    width = values[2] - values[0];
    height = values[3];
  }
  // Painted and named by the host when graphs are rendered, else an empty image.
  const std::wstring source = args_->renderGraphs
                                  ? gvGraphPictureSource(report_, control, width, height, id.c_str(), currentRow_)
                                  : std::wstring();
  const bool netscape = args_->isNetscape != 0;
  args_->writer->Image(id.c_str(), source.c_str(), L"", netscape ? height : -1, netscape ? width : -1, nullptr, style);
  gvFreeRowGraphs(instance_, control);
}

namespace {

constexpr int kButtonPictureSize = 512, kLocatedPictureSize = 1024;

// The link of a button's action on a page without client script: the self link for the
// current row with its arguments, then the action and the whole page context.
std::wstring ButtonActionLink(GVXHTMLRenderer* renderer, const wchar_t* action) {
  GVXHTMLGenArgs* args = renderer->Args();
  GVInstance* instance = renderer->Instance();
  const auto* selfLink = static_cast<const GVNamedExprList*>(args->selfLink);
  const wchar_t* self = selfLink && selfLink->first ? gvEvalAttrString(instance, selfLink->first) : nullptr;
  GVTextBuffer link = {};
  KcTextBufAppend(&link, self && *self ? self : L"****** ERROR NO SELF LINK SPECIFIED! ******", -1);
  KcTextBufAppendChar(&link, wcschr(link.text, L'?') ? L'&' : L'?');
  for (uint16_t i = 0; selfLink && i < selfLink->count; ++i) {
    const GVNamedExpr& argument = selfLink->entries[i];
    const wchar_t* value = argument.value ? gvEvalAttrString(instance, argument.value) : nullptr;
    KcTextBufAppend(&link, argument.name ? argument.name : L"", -1);
    KcTextBufAppendChar(&link, L'=');
    if (value) GVXHTML10::AppendUrlEncoded(&link, value);
    else KcTextBufAppend(&link, L"NULL", -1);
    KcTextBufAppendChar(&link, L'&');
  }
  const std::wstring object = args->objectName ? args->objectName : L"";
  KcTextBufAppend(&link, (object + L"_action=").c_str(), -1);
  GVXHTML10::AppendUrlEncoded(&link, action);
  KcTextBufAppend(&link, (L"&" + object + L"_context=").c_str(), -1);
  GVTextBuffer context = {};
  renderer->WriteContext(&context);
  GVXHTML10::AppendUrlEncoded(&link, context.text ? context.text : L"");
  KcTextBufFree(&context);
  std::wstring text(link.text ? link.text : L"", static_cast<size_t>(link.length));
  KcTextBufFree(&link);
  return text;
}

}  // namespace

void GVXHTMLRenderer::WriteButton(GVGobRecord* control, GVTextStyle* style, const wchar_t* text) {
  if (!control || control->kind != GV_GOB_BUTTON || !style || !args_ || !args_->writer || !instance_) return;
  GVXHTML10* writer = args_->writer;
  auto* button = reinterpret_cast<GVButtonGobRecord*>(control);
  if (!(button->buttonFlags & GV_BUTTON_ENABLED)) style->enabled = 0;
  GVEvalRowScope scope(instance_, currentRow_ >= 0 ? currentRow_ : instance_->evalRow);
  const int32_t code = AttrLong(instance_, button->action, 0);
  const wchar_t* action = gvHtmlButtonAction(code, args_->kxNetButtonRendering, args_->queryModeRendering);
  const std::wstring id = GetControlName(control, style, -1);
  if (!args_->generateJavaScript) {
    // Without client script only an action button is written: a link that posts it.
    if (!action) return;
    const std::wstring link = ButtonActionLink(this, action);
    if (writer->BeginAnchor(id.c_str(), link.c_str(), nullptr, nullptr, nullptr) < 0) return;
    writer->AppendText(LabelText(text).c_str());
    writer->EndAnchor();
    return;
  }
  // Client-side paging moves through the rows it holds on a press; a tree's per-row
  // button is made a template of its row by the style sheet.
  const bool clientPaging = args_->pagingMethod == GV_PAGING_XMLCLIENTSIDE && args_->isExplorer &&
                            ((code >= 4 && code <= 7) || (code >= 10 && code <= 12));
  const std::wstring marker = clientPaging ? std::wstring() : TreeMarker(control);
  std::wstring events;
  if (BeginEvents(control, false)) {
    templateArgs_->action = action ? action : L"";
    events = EventText(clientPaging     ? L"CSPagingButtonEvents"
                       : marker.empty() ? L"ButtonEvents"
                                        : L"DetailBandButtonEvents");
    templateArgs_->action = nullptr;
  }
  events += marker;
  const std::wstring label = LabelText(text);
  const wchar_t* const attributes = events.empty() ? nullptr : events.c_str();
  // A picture: the action's own picture, or the button's through the host's locator.
  wchar_t located[kLocatedPictureSize] = {};
  bool pictured = false;
  if (action && (button->buttonFlags & GV_BUTTON_DEFAULTPICTURE)) {
    pictured = true;
    if (args_->ResolveResource((std::wstring(action) + L".gif").c_str(), located, kButtonPictureSize) != 0)
      located[0] = L'\0';
  } else {
    const wchar_t* value = button->fileName ? gvEvalAttrString(instance_, button->fileName) : nullptr;
    const std::wstring picture = value ? value : L"";
    pictured = !picture.empty();
    if (pictured &&
        !(report_ && report_->CallResourceLocator(picture.c_str(), located, kLocatedPictureSize, 1, 1) && located[0]) &&
        args_->ResolveResource(picture.c_str(), located, kButtonPictureSize) != 0)
      located[0] = L'\0';
  }
  located[kLocatedPictureSize - 1] = L'\0';
  if (!pictured) {
    writer->Button(id.c_str(), label.c_str(), attributes, style);
    return;
  }
  // A picture that cannot be found, or an address that would run script, gives no button.
  if (!located[0] || !gvHtmlIsSafeUrl(located)) return;
  writer->PushButton(id.c_str(), located, label.c_str(), attributes, style);
}

void GVXHTMLRenderer::WriteGroupBox(GVGobRecord* control, GVTextStyle* style, const wchar_t* text) {
  GVXHTML10* writer = args_->writer;
  const wchar_t* caption = text ? text : L"";
  // A frame filled with the default text colour writes its text colour without a font.
  if (gvResolveColor(GV_COLOR_WINDOWTEXT) == gvResolveColor(static_cast<uint32_t>(style->backColor)))
    style->colorWithoutFont = 1;
  // The caption is written as it is, its "&" included. Its size in the style's font, else
  // from its characters.
  SIZE measured = {};
  int32_t captionWidth = 0, captionHeight = 0;
  if (MeasureText(style, caption, &measured)) {
    captionWidth = PixelsToOutputUnits(measured.cx);
    captionHeight = PixelsToOutputUnits(measured.cy);
  } else {
    captionWidth = PixelsToOutputUnits(style->avgCharWidth * static_cast<int32_t>(wcslen(caption)));
    captionHeight = PixelsToOutputUnits(2 + style->fontPixelHeight);
  }
  const std::wstring events = TextEvents(control);
  const wchar_t* eventText = events.empty() ? nullptr : events.c_str();
  GVTextStyle frame = *style, label = *style;
  frame.styleId = static_cast<int32_t>(KcNextSerial());
  label.styleId = static_cast<int32_t>(KcNextSerial());
  label.width = captionWidth;
  label.height = captionHeight;
  const std::wstring id = GetControlName(control, style, -1);
  const std::wstring captionId = GetControlName(control, style, 0);
  // A caption wider than the frame is cut at the frame's edge.
  const auto cutToFrame = [&](int32_t room) {
    if (frame.width < label.width + PixelsToOutputUnits(12)) {
      label.width = room;
      label.overflow = 2;
    }
  };
  if (args_->isExplorer && args_->browserVersion > 3) {
    // A field set draws its own frame: a plain box and a window background are left to it.
    if (frame.borderStyle == 2) frame.borderStyle = -1;
    if (style->transparent || (static_cast<uint32_t>(frame.backColor) & (GV_COLOR_WINDOW | GV_COLOR_TRANSPARENT)))
      frame.backColor = -1;
    if (frame.borderStyle == -1 && frame.backColor == -1) {
      frame.y -= PixelsToOutputUnits(11);
      frame.height -= PixelsToOutputUnits(6);
    }
    frame.height = std::max(frame.height, PixelsToOutputUnits(30));
    if (writer->BeginFieldSet(id.c_str(), eventText, &frame, id.c_str()) < 0) return;
    label.borderStyle = -1;
    if (style->transparent) label.backColor = -1;
    // The legend stands in the field set's flow, on its top line: it has no place of its own.
    label.x = label.y = label.fontPixelHeight = -1;
    label.absolute = 0;
    cutToFrame(frame.width - PixelsToOutputUnits(12));
    if (writer->BeginLegend(captionId.c_str(), nullptr, &label, captionId.c_str()) >= 0) {
      writer->AppendText(caption);
      writer->EndLegend();
    }
    writer->EndFieldSet();
    return;
  }
  // Other browsers: a bordered block whose top line runs through the caption's middle,
  // and the caption over it.
  const int32_t half = PixelsToOutputUnits(style->fontPixelHeight / 2);
  frame.y += half + PixelsToOutputUnits(1);
  frame.height -= half;
  if (writer->BeginDiv(id.c_str(), eventText, &frame, nullptr, id.c_str()) < 0) return;
  writer->EndDiv();
  // The caption has no box of its own and paints its background over the frame's line.
  label.x = style->x + PixelsToOutputUnits(9);
  label.tabIndex = -1;
  label.borderStyle = 0;
  label.transparent = 0;
  label.ownBackground = 1;
  if (label.backColor == -1 || gvIsTransparentColor(static_cast<uint32_t>(label.backColor)))
    label.backColor = static_cast<int32_t>(gvResolveColor(instance_ ? instance_->background.color : GV_COLOR_WINDOW));
  cutToFrame(frame.width - PixelsToOutputUnits(12));
  if (writer->BeginDiv(captionId.c_str(), nullptr, &label, nullptr, captionId.c_str()) < 0) return;
  writer->AppendText(caption);
  writer->EndDiv();
}

void GVXHTMLRenderer::WriteLine(GVGobRecord*, GVTextStyle* style) {
  args_->writer->HorizontalRule(style, static_cast<uint32_t>(args_->nestedRowOffset));
}

void GVXHTMLRenderer::WriteRectangle(GVGobRecord* control, GVTextStyle* style) {
  const std::wstring id = GetControlName(control, style, -1);
  const std::wstring events = TextEvents(control);
  GVXHTML10* writer = args_->writer;
  if (writer->BeginDiv(id.c_str(), events.empty() ? nullptr : events.c_str(), style, nullptr, id.c_str()) >= 0)
    writer->EndDiv();
}

// --- control preparation ---------------------------------------------------------------------

void GVXHTMLRenderer::PrepareControl(GVGobRecord* control, GVTextStyle* style, GVTextBuffer* text, int32_t row,
                                     int32_t bandBackground) {
  text->length = 0;
  if (text->text) text->text[0] = 0;
  if (!control || !style || !instance_) return;
  const int netscape = args_ && args_->isNetscape ? 1 : 0;
  const int32_t evalRow = row >= 0 ? row : 0;
  // The kinds whose border the thin-border option corrects.
  bool bordered = false;
  // A report showing its controls' names instead of their data.
  const bool names = (instance_->stateFlags & kShowsNames) != 0;
  int32_t nestedHeight = -1;  // a nested report's page height, in page units
  switch (control->kind) {
    case GV_GOB_REPORT:
      nestedHeight = PrepareNestedReport(control, style, row);
      bordered = true;
      break;
    case GV_GOB_COLUMN: {
      auto* column = reinterpret_cast<GVColumnGobRecord*>(control);
      uint32_t colour = 0;
      const int32_t at = row + column->rowInDetail;
      // A row outside the buffer shows nothing and leaves the style as it was.
      // The colour a display format names is the text's colour.
      if (!gvHtmlColumnValueText(instance_, at, column, text, &colour, GV_COLUMN_TEXT_PAGE | GV_COLUMN_TEXT_XHTML_MASK))
        return;
      if (names) {
        // The control's name, else its column's.
        colour = 0;
        text->length = 0;
        if (text->text) text->text[0] = 0;
        const GVTableData* data = instance_->rowData;
        const wchar_t* name = control->name;
        if ((!name || !*name) && column->columnNumber >= 1 && column->columnNumber <= data->ColumnCount())
          name = data->columns[column->columnNumber].name;
        if (name) KcTextBufAppend(text, name, -1);
      } else if ((column->editStyle & GV_EDIT_STYLE_MASK) == GV_EDIT_STYLE_CHECKBOX && instance_->report) {
        // A check box shows its state: its value is the data, not its label.
        colour = 0;
        wchar_t* item = nullptr;
        text->length = 0;
        if (text->text) text->text[0] = 0;
        if (gvGetItemStringEx(instance_->report, at + 1, column->columnNumber, 0, 0, &item, nullptr, nullptr,
                              nullptr) == 0 &&
            item) {
          KcTextBufAppend(text, item, -1);
          KcPoolFree(instance_->pool, item);
        }
      }
      // The sort row of a query page holds no criterion of its own.
      if ((instance_->stateFlags & GV_STATE_QUERY_MODE) && instance_->querySort && at == 0 && text->text &&
          text->text[0] == L'(') {
        text->length = 0;
        text->text[0] = 0;
      }
      GVEvalRowScope scope(instance_, at);
      gvControlPosition(instance_, control, style);
      style->borderStyle = static_cast<int16_t>(AttrLong(instance_, column->border, 0));
      bordered = true;
      // A browser of script level 4 takes focus order 32766 as "no tab stop"; others can
      // only show such a column read-only.
      const bool scriptLevel4 = netscape ? args_->browserVersion > 4 : args_ && args_->dynamicPage;
      // In query mode the row decides: the sort row and a column whose criteria override
      // its edit style are edited otherwise than the column's own style says.
      const uint32_t editKind = (instance_->stateFlags & GV_STATE_QUERY_MODE)
                                    ? gvColumnEditKindAtRow(instance_, at, column->columnNumber, column)
                                    : column->editStyle;
      style->readOnly = ((editKind & kEditDisplayOnly) && !(editKind & kEditCodeTableDisplay)) ||
                                AttrLong(instance_, column->protect, 0) != 0 ||
                                (column->tabSequence == kNoTabOrder && !scriptLevel4)
                            ? 1
                            : 0;
      if (column->tabSequence != kNoTabOrder) {
        // The row's place in 16 bits, folded into the positive indexes: a negative one
        // would take the column out of the page's tab order.
        const int32_t perDetail = instance_->rowsPerDetail > 0 ? instance_->rowsPerDetail : 1;
        const int32_t columns = instance_->rowData ? instance_->rowData->ColumnCount() : 0;
        int32_t index =
            ((at / perDetail) * columns * perDetail + column->tabSequence / 10 + (args_ ? args_->tabIndexBase : 0)) &
            0xFFFF;
        if (index > 32767) index -= 32768;
        style->tabIndex = static_cast<int16_t>(index);
      } else if (scriptLevel4) {
        style->tabIndex = kNoTabOrder;
      }
      ApplyFont(netscape, style, column->font, column->color, column->alignment, &column->background, bandBackground,
                static_cast<int32_t>(colour));
      // A solid, lowered or raised box is drawn in black around coloured text.
      if (style->borderStyle >= 2 && style->borderStyle <= 4 && style->textColor != 0) style->borderColor = 0;
      const int32_t line = LineHeightOf(style);
      style->multiLine = instance_->presentationStyle != GV_PRESENTATION_GRID_TREE && style->height >= 2 * line ? 1 : 0;
      style->lineCount =
          static_cast<int16_t>(style->multiLine ? style->height / line - ((editKind & kEditNoSoftWrap) ? 1 : 0) : 1);
      // A one-line text on a page that shows values only, or in a detail band that grows to
      // its content, may wrap: the region grows by the lines it is estimated to take.
      if (!style->multiLine &&
          ((instance_->detailBand && instance_->detailBand->autoSize) || (args_ && args_->displayOnly)))
        EstimateWrap(text, style);
      break;
    }
    case GV_GOB_COMPUTE: {
      auto* compute = reinterpret_cast<GVComputeGobRecord*>(control);
      GVEvalRowScope scope(instance_, evalRow);
      uint32_t colour = 0;
      if (names) {
        // The control's name, else its expression's text.
        const auto* expression = reinterpret_cast<const GVExprValue*>(compute->expression);
        const wchar_t* name = control->name && *control->name ? control->name : expression ? expression->text : nullptr;
        if (name) KcTextBufAppend(text, name, -1);
      } else {
        GVPoolText value(instance_, gvFormatComputeTextLocale(instance_, compute, &colour));
        // Netscape collapses blanks: they are written as no-break spaces.
        if (value.get() && netscape) gvSpacesToNbsp(text, value.get(), -1, -1);
        else if (value.get()) KcTextBufAppend(text, value.get(), -1);
      }
      gvControlPosition(instance_, control, style);
      style->borderStyle = static_cast<int16_t>(AttrLong(instance_, compute->border, 0));
      bordered = true;
      // A field the client computes takes its value from the page's script, not by tabbing.
      GVGobState* state = args_ && args_->inputForm && report_ ? report_->EnsureObjectState(control) : nullptr;
      if (state && (state->flags & GV_GOBSTATE_CLIENT_DEFINED)) style->tabIndex = 32765;
      ApplyFont(netscape, style, compute->font, compute->color, compute->alignment, &compute->background,
                bandBackground, static_cast<int32_t>(colour));
      break;
    }
    case GV_GOB_TEXT: {
      auto* record = reinterpret_cast<GVTextGobRecord*>(control);
      GVEvalRowScope scope(instance_, evalRow);
      const wchar_t* value = names && control->name && *control->name ? control->name
                             : record->text                           ? gvEvalAttrString(instance_, record->text)
                                                                      : nullptr;
      if (value) KcTextBufAppend(text, value, -1);
      gvControlPosition(instance_, control, style);
      style->borderStyle = static_cast<int16_t>(AttrLong(instance_, record->border, 0));
      bordered = true;
      ApplyFont(netscape, style, record->font, record->color, record->alignment, &record->background, bandBackground,
                0);
      break;
    }
    case GV_GOB_BUTTON: {
      auto* button = reinterpret_cast<GVButtonGobRecord*>(control);
      GVEvalRowScope scope(instance_, evalRow);
      const wchar_t* value = button->text ? gvEvalAttrString(instance_, button->text) : nullptr;
      if (value) KcTextBufAppend(text, value, -1);
      gvControlPosition(instance_, control, style);
      ApplyFont(netscape, style, button->font, button->color, button->hTextAlign, nullptr, bandBackground, 0);
      // A button's alignment attribute counts 1 left, 2 right, others centred.
      style->alignment = static_cast<int16_t>(style->alignment == 1 ? 0 : style->alignment == 2 ? 1 : 2);
      style->transparent = 0;
      style->backColor = 0x4000000;  // button face
      break;
    }
    case GV_GOB_BITMAP: {
      auto* picture = reinterpret_cast<GVBitmapGobRecord*>(control);
      GVEvalRowScope scope(instance_, evalRow);
      const wchar_t* value = ShowsNames(instance_) && control->name && *control->name ? control->name
                             : picture->fileName ? gvEvalAttrString(instance_, picture->fileName)
                                                 : nullptr;
      if (value) KcTextBufAppend(text, value, -1);
      gvControlPosition(instance_, control, style);
      // A picture's shadow box and raised border are drawn solid and lowered; the 3D
      // borders take two pixels under the thin-border option.
      int16_t kind = static_cast<int16_t>(AttrLong(instance_, picture->border, 0));
      if (kind == 1) kind = 2;
      else if (kind == 3) kind = 6;
      style->borderStyle = kind;
      style->borderWidth = gvModule().htmlThinBorder && kind != 0 && kind != 2 && kind != 4 && kind != -1 ? 2 : 1;
      style->backColor = -1;  // a picture paints its own background
      bordered = true;
      break;
    }
    case GV_GOB_GRAPH: {
      GVEvalRowScope scope(instance_, evalRow);
      int32_t width = 0, height = 0;
      if (DisplayGraphSize(control, &width, &height)) {
        style->x = style->y = 0;
        style->width = width;
        style->height = height;
      } else {
        gvControlPosition(instance_, control, style);
      }
      // A graph sized to the report's display has no border.
      if (!(control->flags & GV_GOB_FLAG_SIZETODISPLAY)) {
        style->borderStyle =
            static_cast<int16_t>(AttrLong(instance_, reinterpret_cast<GVGraphGobRecord*>(control)->border, 0));
        bordered = true;
      }
      break;
    }
    case GV_GOB_GROUPBOX: {
      // The frame is drawn by WriteGroupBox: its border is taken as it is.
      auto* group = reinterpret_cast<GVGroupBoxGobRecord*>(control);
      GVEvalRowScope scope(instance_, evalRow);
      const wchar_t* caption = ShowsNames(instance_) && control->name && *control->name ? control->name
                               : group->text ? gvEvalAttrString(instance_, group->text)
                                             : nullptr;
      if (caption) KcTextBufAppend(text, caption, -1);
      gvControlPosition(instance_, control, style);
      ApplyFont(netscape, style, group->font, group->color, nullptr, &group->background, bandBackground, 0);
      style->borderStyle = static_cast<int16_t>(AttrLong(instance_, group->border, 0));
      style->borderWidth = 1;
      break;
    }
    case GV_GOB_LINE: {
      // A horizontal line is a rule of its pen's colour and width; any other is not shown.
      auto* line = reinterpret_cast<GVLineGobRecord*>(control);
      GVEvalRowScope scope(instance_, evalRow);
      const int32_t x1 = AttrLong(instance_, line->x1, 0), x2 = AttrLong(instance_, line->x2, 0);
      const int32_t y1 = AttrLong(instance_, line->y1, 0), y2 = AttrLong(instance_, line->y2, 0);
      style->x = std::min(x1, x2);
      style->y = y1;
      style->width = std::abs(x2 - x1);
      if (y1 != y2) {
        style->height = 0;
        break;
      }
      const int32_t pen = AttrLong(instance_, line->pen.style, 0);
      style->height = pen == 0 ? AttrLong(instance_, line->pen.width, 0) : pen == 5 ? 0 : -1;
      style->textColor = AttrLong(instance_, line->pen.color, 0);
      style->colorWithoutFont = 1;
      break;
    }
    case GV_GOB_RECTANGLE: {
      // The pen draws the border in the text colour, the brush fills the box.
      auto* rect = reinterpret_cast<GVRectGobRecord*>(control);
      GVEvalRowScope scope(instance_, evalRow);
      gvControlPosition(instance_, control, style);
      style->textColor =
          static_cast<int32_t>(gvResolveColor(static_cast<uint32_t>(AttrLong(instance_, rect->pen.color, 0))));
      int32_t back =
          static_cast<int32_t>(gvResolveColor(static_cast<uint32_t>(AttrLong(instance_, rect->brush.color, 0))));
      // A background of 0 is written transparent and one of -1 not at all: a black or
      // white brush stays painted.
      if (back == 0) back = 1;
      else if (back == -1) back = -2;
      style->backColor = back;
      if (AttrLong(instance_, rect->brush.hatch, 0) == 7) style->transparent = 1;
      const int32_t pen = AttrLong(instance_, rect->pen.style, 0);
      style->borderStyle = static_cast<int16_t>(pen >= 0 && pen <= 4 ? 2 : 0);
      style->borderWidth = pen == 0 ? std::max(AttrLong(instance_, rect->pen.width, 0), 1) : 1;
      style->colorWithoutFont = 1;
      wcscpy(style->font, L"DUMMY");  // a box that holds no text
      break;
    }
    case GV_GOB_ELLIPSE:
    case GV_GOB_ROUNDRECTANGLE: {
      // Shapes the page does not draw keep their place and size.
      GVEvalRowScope scope(instance_, evalRow);
      gvControlPosition(instance_, control, style);
      break;
    }
    default:
      // Every other kind shows nothing and leaves the style as it was.
      return;
  }
  // Positions are page pixels; the page writes its own length units.
  for (int32_t* length : {&style->x, &style->y, &style->width, &style->height})
    if (*length != -1) *length = OutputLength(*length);
  if (nestedHeight >= 0) style->height = nestedHeight;
  const int32_t unbordered = style->height;
  if (bordered && style->borderStyle != 0 && style->borderStyle != -1 && gvModule().htmlThinBorder) {
    ApplyThinBorder(style);
    GrowForBorder(OffsetForBorder(style, 3), 3);
    // A bordered text of a grid, crosstab or grid tree keeps its designed height.
    if (control->kind == GV_GOB_TEXT && GridLikeStyle()) style->height = unbordered;
  }
}

void GVXHTMLRenderer::EstimateWrap(GVTextBuffer* text, const GVTextStyle* style) {
  if (style->avgCharWidth <= 0 || !text->text) return;
  // The control shows the text without its outer blanks.
  text->length = KcStrTrim(text->text, KC_TRIM_LEADING | KC_TRIM_TRAILING);
  const wchar_t* s = text->text;
  const int32_t length = text->length;
  const int32_t perLine = style->width / style->avgCharWidth;
  if (length <= perLine) return;
  // A line breaks at a blank or, in a text with no blank left, at a "-".
  auto next = [s, length](int32_t from) -> int32_t {
    for (int32_t i = from; i < length; ++i)
      if (s[i] == L' ') return i;
    for (int32_t i = from; i < length; ++i)
      if (s[i] == L'-') return i;
    return -1;
  };
  int32_t breaks = 0, start = 0, remaining = length;
  do {
    int32_t found = next(start + 1), last = -1;
    while (found >= 0 && found <= start + perLine) {
      last = found;
      found = next(found + 1);
    }
    if (last < 0 && found < 0) break;  // a last word that cannot break
    ++breaks;
    if (last >= 0 && found < 0) break;  // the rest fits after this break
    const int32_t at = last >= 0 ? last : found;
    remaining -= at - start;
    start = at;
  } while (remaining > perLine);
  const int32_t extra = PixelsToOutputUnits(breaks * style->fontPixelHeight);
  if (extra > textHeightMax_) textHeightMax_ = extra;
}

bool GVXHTMLRenderer::GridLikeStyle() const {
  const int kind = instance_ ? instance_->presentationStyle : 0;
  return kind == GV_PRESENTATION_GRID || kind == GV_PRESENTATION_CROSSTAB || kind == GV_PRESENTATION_GRID_TREE;
}

int32_t GVXHTMLRenderer::CountWrappedLines(const wchar_t* text, int32_t width, int wordWrap, int32_t maxLines) {
  return gvCountWrappedLines(text, width, wordWrap, maxLines);
}

GVTextStyle* GVXHTMLRenderer::GrowForBorder(GVTextStyle* style, int which) {
  if (!style || !gvModule().htmlThinBorder || !args_ || !args_->isExplorer || GridLikeStyle()) return style;
  if (args_->pagingState && args_->pagingState->standardCompliant) return style;
  const int32_t w = onePixel_;
  int32_t grow = 0;
  bool heightOnly = false;
  switch (style->borderStyle) {
    case 1:
    case 3:
      grow = 6 * w;
      break;
    case 4:
      grow = w;
      heightOnly = true;
      break;
    case 2:
    case 5:
    case 6:
    case 7:
    case 8:
      grow = 3 * w;
      break;
    default:
      return style;
  }
  if ((which & 1) && !heightOnly && style->width != -1) style->width += grow;
  if ((which & 2) && style->height != -1) style->height += grow;
  return style;
}

GVTextStyle* GVXHTMLRenderer::OffsetForBorder(GVTextStyle* style, int which) {
  if (!style || !gvModule().htmlThinBorder || !args_ || GridLikeStyle()) return style;
  const int32_t w = onePixel_;
  const int kind = style->borderStyle;
  int32_t back = 0;
  if (args_->isExplorer) {
    if (kind == 1 || kind == 3) back = 2 * w;
    else if (kind == 2 || (kind >= 5 && kind <= 8)) back = w;
  } else if (kind >= 1 && kind <= 8 && kind != 4) {
    back = 2 * w;
  }
  if (!back) return style;
  auto shift = [back](int32_t& measure) {
    if (measure != -1) measure = measure > back ? measure - back : 0;
  };
  if (which & 1) shift(style->x);
  if (which & 2) shift(style->y);
  return style;
}

void GVXHTMLRenderer::ApplyThinBorder(GVTextStyle* style) {
  if (!style || !gvModule().htmlThinBorder) return;
  switch (style->borderStyle) {
    case 0:
    case 1:
    case 3:
    case -1:
      return;
    case 2:
    case 4:
      style->borderWidth = 1;
      return;
    default:
      if (args_ && args_->isExplorer) style->borderWidthKind = 1;
      else style->borderWidth = 2;
      return;
  }
}

void GVXHTMLRenderer::ShiftSelectForBorder(GVTextStyle* style) {
  if (style->borderStyle != 0) return;
  style->borderStyle = 5;
  OffsetForBorder(style, 2);
  style->borderStyle = 0;
}

GVControlFontKept* GVXHTMLRenderer::KeptFont(const GVFontRecord* font) {
  // By the record's address: records are pointer-aligned.
  return &keptFonts_[(reinterpret_cast<uintptr_t>(font) / sizeof(void*)) % kKeptFonts];
}

void GVXHTMLRenderer::ApplyFont(int netscape, GVTextStyle* style, const GVFontRecord* font, GVExprNode* colour,
                                GVExprNode* alignment, const GVGobBackground* background, int32_t bandBackground,
                                int32_t textColour) {
  if (args_ && args_->stylesSuppressed) return;
  gvApplyControlFont(instance_, netscape, style, font, colour, alignment, background, bandBackground, textColour,
                     KeptFont(font));
}

HFONT GVXHTMLRenderer::CreateStyleFont(HDC dc, const GVTextStyle* style) {
  // The style's pixel height is of a 96 dpi screen (gvApplyControlFont); the weight is the
  // face's own.
  return gvCreateStyleFont(dc, style, 96, FW_DONTCARE);
}

int GVXHTMLRenderer::MeasureText(const GVTextStyle* style, const wchar_t* text, SIZE* size) {
  if (!size) return 0;
  *size = SIZE{};
  if (!text || !*text) return 1;
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return 0;
  HFONT font = CreateStyleFont(dc, style);
  int measured = 0;
  if (font) {
    HGDIOBJ old = SelectObject(dc, font);
    measured = GetTextExtentPoint32W(dc, text, static_cast<int>(wcslen(text)), size) ? 1 : 0;
    SelectObject(dc, old);
    DeleteObject(font);
  }
  DeleteDC(dc);
  if (!measured) *size = SIZE{};
  return measured;
}

int32_t GVXHTMLRenderer::LineHeightOf(const GVTextStyle* style) {
  // Every row asks again with the same few fonts: each is measured once.
  for (const MeasuredLine& known : measuredLines_)
    if (known.pixelHeight == style->fontPixelHeight && known.italic == style->italic &&
        known.underline == style->underline && known.strikeout == style->strikeout && known.font == style->font)
      return known.height;
  SIZE blank = {};
  int32_t height = MeasureText(style, L" ", &blank) ? blank.cy : 0;
  if (height <= 0) height = style->fontPixelHeight > 0 ? style->fontPixelHeight : 1;
  measuredLines_.push_back(
      {style->fontPixelHeight, style->italic, style->underline, style->strikeout, height, std::wstring(style->font)});
  return height;
}

int32_t GVXHTMLRenderer::OutputLength(int32_t pixels) {
  // Controls keep their places and sizes from row to row: the lengths converted last are
  // kept, by their pixels.
  ConvertedLength& kept = convertedLengths_[static_cast<uint32_t>(pixels) % kConvertedLengths];
  if (!kept.known || kept.pixels != pixels) kept = {pixels, PixelsToOutputUnits(pixels), true};
  return kept.units;
}

// --- the absolute-position layout ---------------------------------------------------------------

int GVXHTMLAbsPositionRenderer::WantsBackground() { return args_ ? args_->renderBackground : 0; }
int GVXHTMLAbsPositionRenderer::WantsForeground() { return args_ ? args_->renderForeground : 0; }
int GVXHTMLAbsPositionRenderer::WantsLayerBands() { return args_ ? args_->layerBands : 0; }

void GVXHTMLAbsPositionRenderer::BeginDocument() {
  GVXHTMLRenderer::BeginDocument();
  total_ = maxRight_ = regionCount_ = detailCount_ = 0;
  containerOpen_ = 0;
  if (args_ && args_->writer && args_->containerBlock && !args_->xslMode && !args_->documentsOnly && !args_->nested) {
    const std::wstring name = GetGridvaleName();
    if (args_->writer->BeginDiv(nullptr, nullptr, nullptr, nullptr, name.c_str()) >= 0) containerOpen_ = 1;
  }
}

void GVXHTMLAbsPositionRenderer::RenderBand(GVBandRecord* band, int32_t row, int section) {
  GVTextRegion* region = CreateRegion(band);
  if (!region) return;
  region->RenderRows(row, section, GV_TEXT_NO_END_ROW);
  delete region;
}

GVTextRegion* GVXHTMLAbsPositionRenderer::CreateRegion(GVBandRecord* band) {
  return new (std::nothrow) GVXHTMLAbsPositionRegion(this, band);
}

std::wstring GVXHTMLAbsPositionRenderer::ContainerStyle() const {
  GVXHTML10* writer = args_->writer;
  std::wstring text = args_->nested ? L"position:absolute; height:" : L"position:relative; height:";
  const int32_t height = instance_->presentationStyle == GV_PRESENTATION_GRAPH
                             ? UnitsToOutputUnits(gvPixelsToUnitsY(instance_, instance_->clientHeight))
                             : total_;
  text += writer->FormatLength(height);
  int32_t right = maxRight_;
  if (right > 0 && instance_->presentationStyle == GV_PRESENTATION_GRID_TREE)
    right += instance_->units == GV_UNITS_PIXELS ? 2 : 40;
  text += L"; width:" + (right > 0 ? writer->FormatLength(right) + L";" : std::wstring(L"100%;"));
  const uint32_t colour = instance_->background.color;
  if (colour & (0x40000000u | 0x20000000u)) {
    if (args_->isExplorer) text += L";background-color:transparent;";
  } else {
    text += L";background-color:" + writer->ColorText(static_cast<int32_t>(colour)) + L";";
  }
  const int style = instance_->presentationStyle;
  if (style == GV_PRESENTATION_GRID || style == GV_PRESENTATION_CROSSTAB || style == GV_PRESENTATION_GRID_TREE)
    text += L"border-style:ridge;border-width:1px;overflow:hidden;";
  return text;
}

void GVXHTMLAbsPositionRenderer::EndDocument(GVTextBuffer* output) {
  GVXHTML10* writer = args_ ? args_->writer : nullptr;
  // A tree grid's grid lines follow its rows on the page and in the caller's documents; the
  // XSLT generator copies them into its style sheet instead.
  if (writer && writer->DeferredFragment() && (!args_->xslMode || args_->documentsOnly))
    writer->AppendDeferredFragment();
  // Lines begun on a page whose rows gave them no height (a page without rows) reach its
  // bottom: else each would show as a speck of its border.
  if (writer && !args_->stylesSuppressed && writer->RulesWithoutHeight() > 0)
    writer->VerticalRuleStyle(total_, writer->RulesWithoutHeight(), static_cast<uint32_t>(args_->nestedRowOffset));
  if (writer && writer->PageDocument() && instance_ && !args_->documentsOnly) {
    const std::wstring style = ContainerStyle();
    GVXmlText name(L"style"), value(style);
    if (containerOpen_) {
      GVXmlRef<IKcXmlElement> container;
      if (writer->CurrentNode())
        writer->CurrentNode()->QueryInterface(IID_IKcXmlElement, reinterpret_cast<void**>(container.out()));
      if (!container || container->SetAttribute(name.get(), value.get()) < 0)
        writer->ReportError(GV_XHTML_MSG_STYLE_RULE, E_FAIL);
      writer->EndDiv();
      containerOpen_ = 0;
    } else if (GVXmlRef<IKcXmlElement> root = writer->RootElement()) {
      GVXmlText id(L"id"), page(GetGridvaleName());
      if (root->SetAttribute(name.get(), value.get()) < 0 || root->SetAttribute(id.get(), page.get()) < 0)
        writer->ReportError(GV_XHTML_MSG_STYLE_RULE, E_FAIL);
    }
  }
  GVXHTMLRenderer::EndDocument(output);
}

GVXHTMLAbsPositionRegion::GVXHTMLAbsPositionRegion(GVXHTMLAbsPositionRenderer* renderer, GVBandRecord* band)
    : renderer_(renderer), instance_(renderer->Instance()), band_(band) {}

GVXHTMLAbsPositionRegion::~GVXHTMLAbsPositionRegion() { KcTextBufFree(&text_); }

void GVXHTMLAbsPositionRegion::RenderRows(int32_t row, int section, int32_t endRow) {
  GVXHTMLGenArgs* args = renderer_->Args();
  if (!args || !args->writer || !instance_ || !band_ || row == GV_TEXT_PAGE_BREAK_ROW) return;
  GVXHTML10* writer = args->writer;
  const int32_t onePixel = renderer_->OnePixel();
  const bool layer = band_ == instance_->backgroundBand || band_ == instance_->foregroundBand;
  int32_t height = renderer_->UnitsToOutputUnits(band_->height);
  if (!band_->firstGob && height < onePixel) return;
  if (args->nested && Rows(instance_) == 0 && (section || band_ == instance_->footerBand)) return;
  GVTextStyle region;
  region.Reset();
  const int32_t colour = BandColour(instance_, band_);
  region.backColor = colour == -1 ? 0x20000000 : colour;
  region.transparent = colour == -1 ? 1 : 0;
  // A nested report's child and a report holding nested reports show no selected rows.
  const bool noSelection = (instance_->modeFlags & (GV_MODE_NESTED_CHILD | GV_MODE_HAS_NESTED)) != 0;
  if (band_ == instance_->detailBand && instance_->rowsPerDetail <= 1 && !TreeStyle(instance_) &&
      !args->documentsOnly && !noSelection && row >= 0 && instance_->report &&
      gvReportIsRowSelected(instance_->report, row + 1) == 1) {
    region.backColor = static_cast<int32_t>(GetSysColor(COLOR_HIGHLIGHT));
    region.transparent = 0;
  }
  if (height < onePixel && !layer && instance_->presentationStyle != GV_PRESENTATION_GRAPH) region.overflow = 2;
  int32_t& total = renderer_->Total();
  int32_t top = total;
  // A layer band of no height lies over the page: it moves nothing below it.
  const bool flowing = !(layer && band_->height == 0);
  if (!flowing) {
    height = renderer_->UnitsToOutputUnits(gvPixelsToUnitsY(instance_, instance_->clientHeight));
    top = 0;
  } else {
    if (TreeStyle(instance_)) top = -1;
    total += height;
  }
  GVTextBuffer attributes = {};
  renderer_->WriteRegionAttributes(&attributes, band_);
  // A plain page leaves the rows of collapsed nodes out of sight.
  if (TreeStyle(instance_) && !args->xslMode && !args->documentsOnly && !renderer_->PlainTreeBandShown(band_, row))
    KcTextBufAppend(&attributes, L" style=\"display:none\"", -1);

  // A grid-like page has a vertical grid line at each control right of the band's
  // leftmost one.
  const bool gridLines = args->gridStyle && !args->stylesSuppressed;
  int32_t leftmost = INT32_MAX;
  // The controls' styles first: the region grows to the lowest of them when its band
  // slides.
  // Kept by the region from row to row, with the room of their texts.
  size_t count = 0;
  // Without styles nothing is measured: the band keeps its designed height.
  const bool measured = !args->stylesSuppressed;
  int32_t& extra = renderer_->TextHeightMax();
  extra = 0;
  sliders_.clear();
  for (GVGobRecord* control = band_->firstGob; control; control = control->next) {
    if (count == prepared_.size()) prepared_.emplace_back();
    Prepared& item = prepared_[count++];
    item.control = control;
    item.style.Reset();
    if (measured && control->kind == GV_GOB_REPORT) {
      // A nested report ending below the band makes the band as high as it needs.
      renderer_->MeasureNestedReportHeight(control, &item.style, &text_, row, region.backColor);
      const int32_t bottom = item.style.y + item.style.height;
      if (bottom > height) {
        if (flowing) total += bottom - height;
        height = bottom;
      }
      if (item.style.slideHeight > 0) sliders_.push_back(count - 1);
    } else {
      renderer_->PrepareControl(control, &item.style, &text_, row, region.backColor);
    }
    item.text.assign(text_.text ? text_.text : L"", static_cast<size_t>(text_.length));
    // A control the page gives no place has no left edge.
    if (gridLines && item.style.x != -1) leftmost = std::min(leftmost, item.style.x);
  }
  if (!sliders_.empty()) SlideControls(count, &height, flowing);
  // The rows of a band's wrapped one-line texts.
  if (measured && extra > 0 && section == 0 && !TreeStyle(instance_)) {
    height += extra;
    if (flowing) total += extra;
  }
  extra = 0;

  region.absolute = 1;
  region.x = 0;
  region.y = top;
  region.width = -1;
  region.height = height;
  const wchar_t* id = renderer_->GetBandName(band_, row);
  std::wstring& bandId = id_;
  bandId.assign(id ? id : L"");
  const bool numbered = band_ == instance_->detailBand && (args->xslMode || args->documentsOnly);
  // The page's first region holds its grid lines, which reach down to its last row.
  const bool firstRegion = renderer_->RegionCount() == 0 && renderer_->DetailCount() == 0;
  int32_t number = 0;
  if (numbered) {
    const int32_t perDetail = instance_->rowsPerDetail > 0 ? instance_->rowsPerDetail : 1;
    number = renderer_->DetailCount()++ * perDetail;
  } else {
    number = renderer_->RegionCount()++;
  }
  const int opened =
      writer->BeginBandDiv(static_cast<uint32_t>(number), attributes.text, &region, numbered ? L"detail" : nullptr,
                           bandId.empty() ? nullptr : bandId.c_str(), static_cast<uint32_t>(args->nestedRowOffset));
  KcTextBufFree(&attributes);
  if (opened < 0) return;
  const bool labels = instance_->presentationStyle == GV_PRESENTATION_LABEL && band_ == instance_->detailBand;
  if (labels) renderer_->WriteLabelOutlines(nullptr);
  // A group row of a tree has the icons that expand and collapse it.
  if (TreeStyle(instance_) && (args->xslMode || !args->documentsOnly))
    for (GVGroupRecord* group = instance_->groups; group; group = group->next)
      if (&group->header == band_) renderer_->WriteTreeExpandIcons(group->level, band_->height);
  // Its node pictures, and each row's after its groups' levels.
  if (TreeStyle(instance_)) renderer_->WriteBandNodeIcons(band_);
  const int32_t saved = renderer_->CurrentRow();
  const int32_t across = band_ == instance_->detailBand && instance_->rowsPerDetail > 1 ? instance_->rowsPerDetail : 1;
  std::vector<bool>& begun = begun_;
  begun.assign(static_cast<size_t>(across), false);
  begun[0] = true;
  uint32_t lines = 0;
  int32_t labelPosition = 0;
  GVTextStyle lineStyle;
  for (size_t i = 0; i < count; ++i) {
    Prepared& item = prepared_[i];
    int32_t controlRow = row;
    if (across > 1 && item.control->kind == GV_GOB_COLUMN) {
      const int32_t offset = std::clamp(reinterpret_cast<GVColumnGobRecord*>(item.control)->rowInDetail, 0, across - 1);
      if (row + offset >= endRow) continue;
      if (!begun[offset]) {
        renderer_->BeginRow(row + offset, 0);
        begun[offset] = true;
      }
      controlRow = row + offset;
      renderer_->SetCurrentRow(controlRow);
    } else if (labels && across > 1 &&
               (!item.control->visible || gvEvalAttrLong(instance_, item.control->visible) != 0)) {
      // Each shown control of a detail of several labels takes the next label's client row.
      renderer_->BeginRow(row + labelPosition, 0);
      if (++labelPosition >= across || row + labelPosition >= endRow) labelPosition = 0;
    }
    const bool placed = !args->stylesSuppressed && renderer_->IsControlShown(item.control, &item.style, 0);
    if (placed) renderer_->MaxRight() = std::max(renderer_->MaxRight(), item.style.x + item.style.width);
    const bool line = gridLines && placed && item.style.x != leftmost;
    if (line) ++lines;
    // The first region's line takes the control's place; the control keeps its own style.
    const bool begin = line && firstRegion;
    if (begin) lineStyle = item.style;
    renderer_->RenderControl(item.control, &item.style, item.text.c_str(), section);
    if (begin) writer->BeginVerticalRule(lines, &lineStyle, static_cast<uint32_t>(args->nestedRowOffset));
    renderer_->SetCurrentRow(saved);
  }
  // The region's last row gives the lines the page's height down to it.
  if (lines > 0 && row + across >= endRow)
    writer->VerticalRuleStyle(total, lines, static_cast<uint32_t>(args->nestedRowOffset));
  writer->EndBandDiv();
}

void GVXHTMLAbsPositionRegion::SlideControls(size_t count, int32_t* height, bool flowing) {
  int32_t& total = renderer_->Total();
  for (size_t i = 0; i < count; ++i) {
    Prepared& item = prepared_[i];
    GVTextStyle& style = item.style;
    if (style.x == -1 || style.y == -1) continue;
    // A text's reach is that of its text, not of its box.
    int32_t width = style.width;
    const uint16_t kind = item.control->kind;
    if ((kind == GV_GOB_TEXT || kind == GV_GOB_COLUMN || kind == GV_GOB_COMPUTE) && !item.text.empty()) {
      SIZE size = {};
      if (renderer_->MeasureText(&style, item.text.c_str(), &size) && size.cx > 0)
        width = renderer_->PixelsToOutputUnits(size.cx);
    }
    int32_t shift = 0;
    for (size_t s : sliders_) {
      const GVTextStyle& slider = prepared_[s].style;
      if (s == i || style.y < slider.y + slider.height - slider.slideHeight) continue;
      if (style.x + width > slider.x && style.x < slider.x + slider.width) shift += slider.slideHeight;
    }
    if (shift == 0) continue;
    style.y += shift;
    const int32_t bottom = style.y + (style.height > 0 ? style.height : 0);
    if (bottom > *height) {
      if (flowing) total += bottom - *height;
      *height = bottom;
    }
  }
}

int32_t* GVXHTMLRenderer::WriteLabelOutlines(int32_t* greatestExtent) {
  if (greatestExtent) *greatestExtent = 0;
  if (!instance_ || !args_ || !args_->writer || instance_->presentationStyle != GV_PRESENTATION_LABEL ||
      instance_->rowsPerDetail <= 0)
    return greatestExtent;
  const bool pixels = instance_->units == GV_UNITS_PIXELS;
  const auto across = [&](int32_t units) { return pixels ? units : gvUnitsToThousandthsX(instance_, units); };
  const auto down = [&](int32_t units) { return pixels ? units : gvUnitsToThousandthsY(instance_, units); };
  const GVLabelSettings& label = instance_->label;
  const int32_t width = across(label.width), height = down(label.height);
  const int32_t gapX = across(label.columnsSpacing), gapY = down(label.rowsSpacing);
  const int32_t margin = across(instance_->print.marginLeft);
  // A page with a left margin draws the outlines one pixel in, clear of the page's edge.
  const int32_t shift = gvUnitsToPixelsX(instance_, instance_->print.marginLeft) > 0 ? onePixel_ : 0;
  const int32_t columns = label.columns > 0 ? label.columns : 1;
  const std::wstring name = args_->objectName ? args_->objectName : L"";
  const int32_t serial = labelSerial_++;
  GVTextStyle outline;
  int32_t greatest = 0;
  for (int32_t n = 0; n < instance_->rowsPerDetail; ++n) {
    outline.Reset();
    outline.width = width;
    outline.height = height;
    outline.transparent = 1;
    outline.borderWidth = 1;
    outline.textColor = 0;
    outline.borderStyle = 2;
    wcscpy(outline.font, L"8pt \"MS Sans Serif\", sans-serif");
    const int32_t column = (n + 1) % columns ? (n + 1) % columns : columns;
    outline.x = (column - 1) * (width + gapX) + shift;
    outline.y = n / columns * (height + gapY);
    wchar_t id[160];
    swprintf(id, sizeof id / sizeof *id, L"%.120ls_label%x%x", name.c_str(), static_cast<unsigned>(serial),
             static_cast<unsigned>(n));
    if (args_->writer->BeginDiv(id, nullptr, &outline, nullptr, id) >= 0) args_->writer->EndDiv();
    greatest = std::max(greatest, outline.x + margin);
  }
  if (greatestExtent) *greatestExtent = greatest;
  return greatestExtent;
}
