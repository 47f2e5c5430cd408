// The hidden report of a graph's text expressions: its source, the row stores, the
// element expressions and formats, and the display values read back from it.
#include "graph/text_report.h"

#include <wchar.h>

#include <string>
#include <vector>

#include "control/control_create.h"
#include "control/control_object.h"
#include "control/window_items.h"
#include "core/host_hooks.h"
#include "core/instance_api.h"
#include "expr/syntax_context.h"
#include "graph/graph_axis.h"
#include "graph/graph_model.h"
#include "graph/graph_names.h"
#include "graph/graph_series.h"
#include "graph/graph_text.h"
#include "graph/source_escape.h"
#include "model/gridvale.h"
#include "model/modify.h"

namespace {

// Generates the source of a hidden report, compiles it into a window with a single row and keeps
// that window on the graph. The store functions write graph, series, category or point values into
// the row, and computed fields turn them into display values that are read back. Functions that
// need the window get it through bgrTextReportWindow, which builds it on first use. Order matters:
// percentages divide by sums read back from the row, so the graph row has to be stored before
// series, categories or points. Expressions and formats are changed on the live window by modify
// texts.
constexpr int32_t kRow = 1;
constexpr int32_t kPie = 12, kScatter = 13;
constexpr int32_t kEscapedUnits = 8192;  // an escaped expression keeps at most 8,191 units

struct Column {
  const wchar_t* name;
  int group;  // 0 every subset, 1 series, 2 category, 3 only the full report
};

// The order is fixed by the BGR_COL_ numbers, which are one higher than the index here, and by
// typeOfColumn, which picks types by index. Those numbers describe the full report: a subset that
// leaves out an entry moves the later ones up, so in subset 6, without the series column, category
// is the fifth column instead of the sixth.
const Column kColumns[20] = {
    {L"title", 0},
    {L"seriesaxislabel", 0},
    {L"categoryaxislabel", 0},
    {L"valuesaxislabel", 0},
    {L"series", 1},
    {L"category", 2},
    {L"value", 3},
    {L"sumforgraph", 0},
    {L"sumforseries", 1},
    {L"sumforcategory", 2},
    {L"percentofgraph", 3},
    {L"percentofseries", 3},
    {L"percentofcategory", 3},
    {L"seriespercentofgraph", 1},
    {L"categorypercentofgraph", 2},
    {L"seriescount", 0},
    {L"categorycount", 0},
    {L"graphtype", 0},
    {L"seriesnumber", 1},
    {L"categorynumber", 2},
};

// Indexed by element number minus one, like kExpressions. These names go into the source, are
// looked up for the column numbers after the window is created, and address the fields in modify
// texts, so all three uses depend on the same spelling.
const wchar_t* const kFields[9] = {L"displaytitle",       L"displayseriesLabel", L"displaycategoryLabel",
                                   L"displayvaluesLabel", L"displayseries",      L"displaycategory",
                                   L"displayvalues",      L"displaylegend",      L"displaypie"};

// The last entry decides inside the report: with three series a data label shows the series name,
// with one it shows the point's share of the series. It therefore needs the series count stored in
// the row.
const wchar_t* const kExpressions[9] = {
    L"title",           L"seriesaxislabel", L"categoryaxislabel",
    L"valuesaxislabel", L"series",          L"category",
    L"value",           L"series",          L"if(seriescount > 1, series,string(percentofseries,\"0.00%\"))"};

// Group 3 columns appear only through the default branch, so subsets 5, 6 and 8 lack the value and
// the percentages of a single point. Subset 8 follows the legend, which lists categories on a pie
// and series elsewhere. An unlisted subset number gets every column.
bool inSubset(int group, int32_t subset, int32_t kind) {
  if (group == 0) return true;
  switch (subset) {
    case 5:
      return group == 1;
    case 6:
      return group == 2;
    case 8:
      return kind == kPie ? group == 2 : group == 1;
    default:
      return true;
  }
}

// A text escaped for a double-quoted value of the source syntax, cut before an escape
// pair that would not fit.
std::wstring escaped(const wchar_t* text) {
  if (!text) return std::wstring();
  // Zero-filled, and returned up to the first terminator, so the result is at most 8,191 units
  // long.
  std::vector<wchar_t> out(kEscapedUnits, 0);
  bgrEscapeQuotes(text, out.data(), kEscapedUnits);
  return out.data();
}

std::wstring columnType(int32_t type) {
  const wchar_t* name = nullptr;
  // A type without a column name falls back to a 255-character text column, so the source still
  // gets a type for it.
  return qfcppValueColumnType(type, &name) == 0 && name ? name : L"char(255)";
}

// Takes the zero-based index of kColumns, not a BGR_COL_ number. Everything from index 7 on is a
// sum, percentage, count or number and so is numeric.
int32_t typeOfColumn(int index, const BGRTEXTREPORTSOURCE* s) {
  if (index < 4) return QFCPP_TYPE_TEXT;
  if (index == 4) return s->seriesType;
  if (index == 5) return s->categoryType;
  if (index == 6) return s->valueType;
  return QFCPP_TYPE_NUMBER;
}

int32_t axisType(const BGRAXIS* axis, int32_t fallback) { return axis ? axis->dataType : fallback; }

void setNumber(HWND window, int32_t column, double value) {
  gvWindowSetItem(window, kRow, column, GV_ITEM_VALUE_DOUBLE, &value);
}

double number(HWND window, int32_t column) {
  // Starts at 0 because the result of the read is not checked; if nothing is written, callers see
  // a sum of 0 and their tests against division by zero apply.
  double value = 0;
  gvWindowGetItemValue(window, kRow, column, &value, GV_ITEM_VALUE_DOUBLE, 0, 0);
  return value;
}

void setText(HWND window, int32_t column, const wchar_t* text) {
  gvWindowSetItem(window, kRow, column, GV_ITEM_VALUE_STRING, text ? text : L"");
}

const wchar_t* titleOf(const BGRAXIS* axis) { return axis && axis->title ? axis->title->text.text : L""; }

// Runs a modify on the hidden report: true when it succeeded.
bool modify(HWND window, const std::wstring& text) {
  // A null result means success. Otherwise it is an error text that must be handed back to the
  // window's own free function; its wording is dropped and callers learn only that the modify
  // failed.
  wchar_t* error = gvModifyWindow(window, text.c_str());
  if (!error) return true;
  gvFreeWindowText(window, error);
  return false;
}

}  // namespace

const wchar_t* bgrElementExpression(int32_t element, int32_t graphKind) {
  if (element < 1 || element > 9) return nullptr;
  if (element == BGR_TEXT_LEGEND && graphKind == kPie) return L"category";
  return kExpressions[element - 1];
}

const wchar_t* bgrElementFieldName(int32_t element) {
  return element >= 1 && element <= 9 ? kFields[element - 1] : nullptr;
}

int32_t bgrReportGraphType(int32_t type) {
  if (type == 14) return 17;
  if (type == 15 || type == 16) return type;
  return type + 1;
}

int32_t bgrTextReportSource(const BGRTEXTREPORTSOURCE* s, int32_t subset, wchar_t* output, size_t size) {
  if (!s || !output) return -1;
  std::wstring text =
      L"release 3;\n"
      L"gridvale(units=0 timer_interval=0 color=1073741824 processing=0 "
      L"print.documentname=\"\" print.orientation = 0 "
      L"print.margin.left = 107 print.margin.right = 107 "
      L"print.margin.top = 97 print.margin.bottom = 97 "
      L"print.paper.source = 0 print.paper.size = 0 print.prompt=no )\n "
      L"header(height=1 color=\"536870912\") \n"
      L"summary(height=4 color=\"536870912\") \n"
      L"footer(height=1 color=\"536870912\") \n"
      L"detail(height=10 color=\"536870912\")\n table( ";
  for (int i = 0; i < 20; ++i) {
    if (!inSubset(kColumns[i].group, subset, s->graphKind)) continue;
    text += L"\n column=(type=" + columnType(typeOfColumn(i, s)) + L" name=" + kColumns[i].name + L" dbname=\"" +
            kColumns[i].name + L"\" ) ";
  }
  text += L" ) ";
  // All nine computed fields are written whatever the subset, so each element has a field to look
  // up.
  for (int e = 0; e < 9; ++e) {
    text +=
        L"\n compute(band=detail color=\"0\" alignment=\"0\" border=\"0\" x=\"1835\" y=\"35\" height=\"52\" "
        L"width=\"175\" format=\"";
    text += escaped(s->format[e] ? s->format[e] : L"[General]");
    // The expression sits inside a quoted value, so its own quotes have to be escaped. A null
    // expression becomes an empty string constant, whose two quotes are escaped in the same way.
    text += L"\" expression=\"" + escaped(s->expression[e] ? s->expression[e] : L"\"\"") + L"\" name=" + kFields[e] +
            L" " +
            L"  font.face=\"Tahoma\" font.height=\"-8\" font.weight=\"400\" font.family=\"2\" font.pitch=\"2\""
            L" font.charset=\"0\" background.mode=\"2\" background.color=\"16777215\") ";
  }
  // The extra unit is for the terminator. The text is complete before this test, so a buffer that
  // is too small is left untouched.
  if (text.size() + 1 > size) return -2;
  wmemcpy(output, text.c_str(), text.size() + 1);
  return 0;
}

QFCPPDISPLAYDEF* bgrElementDisplay(BGRGRAPH* graph, int32_t element) {
  if (!graph) return nullptr;
  BGRAXIS* axes[3] = {graph->seriesAxis, graph->categoryAxis, graph->valueAxis};
  switch (element) {
    case BGR_TEXT_TITLE:
      return graph->title ? graph->title->displayDef : nullptr;
    case BGR_TEXT_SERIES_TITLE:
    case BGR_TEXT_CATEGORY_TITLE:
    case BGR_TEXT_VALUE_TITLE: {
      // Relies on titles and labels being numbered in the order series, category, value. Element 3
      // gives index 1, the category axis, and element 6 gives index 1 in the label case below.
      BGRAXIS* axis = axes[element - BGR_TEXT_SERIES_TITLE];
      return axis && axis->title ? axis->title->displayDef : nullptr;
    }
    case BGR_TEXT_SERIES_LABELS:
    case BGR_TEXT_CATEGORY_LABELS:
    case BGR_TEXT_VALUE_LABELS: {
      BGRAXIS* axis = axes[element - BGR_TEXT_SERIES_LABELS];
      return axis ? axis->valueDisplay : nullptr;
    }
    case BGR_TEXT_LEGEND:
      return graph->legend ? graph->legend->display : nullptr;
    case BGR_TEXT_DATA_LABELS:
      return graph->dataLabelDisplay;
    default:
      return nullptr;
  }
}

int32_t bgrBuildTextReport(BGRGRAPH* graph, int32_t subset) {
  if (!graph) return -1;
  // Only an owned window is destroyed. One that was lent out is merely forgotten here, because its
  // borrower may still be using it.
  if (graph->hiddenReport && graph->hiddenReportOwned) DestroyWindow(graph->hiddenReport);
  graph->hiddenReport = nullptr;
  BGRTEXTREPORTSOURCE source{};
  // An axis that does not exist still needs a column type: text for series and category, number
  // for values.
  source.seriesType = axisType(graph->seriesAxis, QFCPP_TYPE_TEXT);
  source.categoryType = axisType(graph->categoryAxis, QFCPP_TYPE_TEXT);
  source.valueType = axisType(graph->valueAxis, QFCPP_TYPE_NUMBER);
  source.graphKind = static_cast<int32_t>(graph->kind);
  for (int32_t e = 1; e <= 9; ++e) {
    QFCPPDISPLAYDEF* display = bgrElementDisplay(graph, e);
    source.format[e - 1] = display ? display->FormatText() : nullptr;
    const wchar_t* expression = display ? display->Expression() : nullptr;
    // A missing or empty expression is replaced by the built-in one for this kind of graph. The
    // source structure only borrows these pointers, so the display definitions must stay unchanged
    // until the text has been written.
    source.expression[e - 1] = expression && *expression ? expression : bgrElementExpression(e, source.graphKind);
  }
  // 163,840 units. Nine formats and nine expressions of at most 8,191 units take 147,438, which
  // leaves 16,402 for the fixed text and the columns.
  std::vector<wchar_t> text(20 * kEscapedUnits, 0);
  if (bgrTextReportSource(&source, subset, text.data(), text.size()) != 0) return -1;
  GVHostHooks hooks{};
  void* hook = graph->ownerHook;
  // The graph's own hook comes first; the host window's is asked for only when there is none.
  // Either way, external functions used in an expression can be resolved when the report is
  // compiled.
  if (!hook && graph->hostWindow) hook = gvWindowExternalFunctionHook(graph->hostWindow);
  hooks.externalFunction = reinterpret_cast<GVHostFunctionHook>(hook);
  wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
  GVInstance* instance = gvCompile(text.data(), error, &hooks, nullptr);
  if (!instance) return -1;
  // A popup of zero size without the visible style, so nothing appears on screen. The host window,
  // if there is one, becomes its owner.
  HWND window =
      gvCreateControl(L"rerizir170", L"", WS_POPUP, 0, 0, 0, 0, graph->hostWindow, nullptr, nullptr, instance);
  if (!window) {
    // No window took the instance over, so it is destroyed here; the later failure path destroys
    // just the window.
    gvDestroyInstance(instance);
    return -1;
  }
  // The store functions all write to row 1, so the report is useless without this row.
  if (SendMessageW(window, GV_MSG_INSERT_ROW, 0, 0) != 1) {
    DestroyWindow(window);
    return -2;
  }
  // Looked up by name because the position of a computed field need not be the same in every
  // column subset.
  for (int32_t e = 1; e <= 9; ++e)
    graph->displayColumns[e - 1] = static_cast<int16_t>(gvWindowLookupName(window, kFields[e - 1]));
  // Set only after every step has succeeded. A failed build leaves the pointer null, so the next
  // request tries again.
  graph->hiddenReport = window;
  graph->hiddenReportOwned = 1;
  return 0;
}

int32_t bgrTextReportWindow(BGRGRAPH* graph, HWND* window) {
  if (window) *window = nullptr;
  if (!graph) return -1;
  // Builds the full column set on first use. An existing report is returned as it is, whichever
  // subset it was built with.
  if (!graph->hiddenReport && bgrBuildTextReport(graph, 0) != 0) return -1;
  if (window) *window = graph->hiddenReport;
  return graph->hiddenReport ? 0 : -1;
}

int32_t bgrLendTextReport(BGRGRAPH* graph, HWND parent, HWND* window, int32_t subset) {
  if (window) *window = nullptr;
  if (!graph) return -1;
  // The subset counts only when no report exists yet; an existing one is lent with the columns it
  // has.
  if (!graph->hiddenReport && bgrBuildTextReport(graph, subset) != 0) return -1;
  if (parent) SetParent(graph->hiddenReport, parent);
  // Gives up ownership but keeps the pointer: the store functions go on writing to the lent
  // window, while bgrDestroyTextReport leaves it alone and returns 1.
  graph->hiddenReportOwned = 0;
  if (window) *window = graph->hiddenReport;
  return 0;
}

int32_t bgrDestroyTextReport(BGRGRAPH* graph) {
  if (!graph) return -1;
  if (!graph->hiddenReportOwned) return 1;
  if (graph->hiddenReport) DestroyWindow(graph->hiddenReport);
  // Cleared so that the next request builds a new report instead of using a destroyed window. A
  // second call then finds nothing to destroy and returns 0.
  graph->hiddenReport = nullptr;
  return 0;
}

int16_t bgrDisplayColumn(const BGRGRAPH* graph, int32_t element) {
  return graph && element >= 1 && element <= 9 ? graph->displayColumns[element - 1] : 0;
}

int32_t bgrStoreGraphRow(BGRGRAPH* graph) {
  HWND window = nullptr;
  if (bgrTextReportWindow(graph, &window) != 0) return -1;
  setText(window, BGR_COL_TITLE, graph->title ? graph->title->text.text : L"");
  setText(window, BGR_COL_SERIES_TITLE, titleOf(graph->seriesAxis));
  setText(window, BGR_COL_CATEGORY_TITLE, titleOf(graph->categoryAxis));
  setText(window, BGR_COL_VALUE_TITLE, titleOf(graph->valueAxis));
  // Series are numbered from 1, and a missing one adds nothing. The total is kept in the row,
  // where the series, category and point stores read it back as their divisor.
  double sum = 0;
  for (int32_t i = 1; i <= graph->SeriesCount(); ++i)
    if (const BGRSERIES* s = graph->SeriesAt(i)) sum += s->Sum();
  setNumber(window, BGR_COL_SUM_GRAPH, sum);
  setNumber(window, BGR_COL_CATEGORY_COUNT, graph->categories ? graph->categories->Count() : 0);
  setNumber(window, BGR_COL_SERIES_COUNT, graph->SeriesCount());
  setNumber(window, BGR_COL_GRAPH_TYPE, bgrReportGraphType(static_cast<int32_t>(graph->type)));
  return 0;
}

int32_t bgrStoreSeriesRow(BGRGRAPH* graph, int32_t index) {
  HWND window = nullptr;
  if (bgrTextReportWindow(graph, &window) != 0) return -1;
  const BGRSERIES* series = bgrGraphSeries(graph, index);
  if (!series) return -2;
  // The series' text object takes precedence; its plain name is used only when there is none.
  setText(window, BGR_COL_SERIES, series->nameText ? series->nameText->text.text : series->Name());
  setNumber(window, BGR_COL_SERIES_NUMBER, index);
  const double sum = series->Sum();
  setNumber(window, BGR_COL_SUM_SERIES, sum);
  const double total = number(window, BGR_COL_SUM_GRAPH);
  // Shares are stored as fractions: a series sum of 30 in a graph total of 120 gives 0.25. A total
  // of 0 is skipped, as it cannot be a divisor.
  if (total != 0) setNumber(window, BGR_COL_SERIES_PERCENT, sum / total);
  return 0;
}

int32_t bgrStoreCategoryRow(BGRGRAPH* graph, int32_t index) {
  HWND window = nullptr;
  if (bgrTextReportWindow(graph, &window) != 0) return -1;
  if (!graph->categories) return -2;
  QFCPPDATA* value = nullptr;
  // A graph with an empty category list is reported as 1, apart from the errors, and nothing is
  // written to the row.
  if (graph->categories->Count() < 1) return 1;
  if (graph->categories->ValueAt(index, &value) != 0 || !value) return -2;
  value->StoreToItem(window, kRow, BGR_COL_CATEGORY);
  setNumber(window, BGR_COL_CATEGORY_NUMBER, index);
  double sum = 0;
  // Adds up the same point number across all series. Points that are missing, marked as having no
  // value or not convertible to a number are left out, so 10, no value and 5 give 15.
  for (int32_t i = 1; i <= graph->SeriesCount(); ++i) {
    const BGRSERIES* s = graph->SeriesAt(i);
    const BGRITEM* item = s ? s->Point(index) : nullptr;
    double v = 0;
    if (item && !item->noValue && item->second && item->second->GetDouble(&v) == 0) sum += v;
  }
  setNumber(window, BGR_COL_SUM_CATEGORY, sum);
  const double total = number(window, BGR_COL_SUM_GRAPH);
  if (total > 0) setNumber(window, BGR_COL_CATEGORY_PERCENT, sum / total);
  return 0;
}

int32_t bgrStoreDataRow(BGRGRAPH* graph, int32_t seriesIndex, int32_t point) {
  HWND window = nullptr;
  if (bgrTextReportWindow(graph, &window) != 0) return -1;
  if (!graph->categories) return -2;
  BGRSERIES* series = bgrGraphSeries(graph, seriesIndex);
  if (!series) return -3;
  // Has to come before the percentages below, because it stores the series sum that they read
  // back.
  bgrStoreSeriesRow(graph, seriesIndex);
  const BGRITEM* item = series->Point(point);
  double value = 0;
  if (item && item->second) {
    item->second->StoreToItem(window, kRow, BGR_COL_VALUE);
    item->second->GetDouble(&value);
  } else {
    // A missing value is stored as null, so the report can tell it from a real 0; the percentages
    // still count it as 0.
    gvWindowSetItemNull(window, kRow, BGR_COL_VALUE);
  }
  if (graph->kind == static_cast<uint32_t>(kScatter)) {
    // A scatter point brings its own first value, which goes into the category column in place of
    // an entry from the category list.
    if (item && item->first) item->first->StoreToItem(window, kRow, BGR_COL_CATEGORY);
  } else {
    bgrStoreCategoryRow(graph, point);
  }
  // With a value of 30 and sums of 120 for the graph, 60 for the series and 40 for the category,
  // the shares are 0.25, 0.5 and 0.75. The graph sum comes from an earlier bgrStoreGraphRow, which
  // this function does not call itself.
  const double graphSum = number(window, BGR_COL_SUM_GRAPH);
  const double seriesSum = number(window, BGR_COL_SUM_SERIES);
  const double categorySum = number(window, BGR_COL_SUM_CATEGORY);
  setNumber(window, BGR_COL_PERCENT_GRAPH, graphSum != 0 ? value / graphSum : 0);
  setNumber(window, BGR_COL_PERCENT_SERIES, seriesSum != 0 ? value / seriesSum : 0);
  if (categorySum > 0) setNumber(window, BGR_COL_PERCENT_CATEGORY, value / categorySum);
  return 0;
}

int32_t bgrSetElementExpression(BGRGRAPH* graph, int32_t element, const wchar_t* expression) {
  const wchar_t* field = bgrElementFieldName(element);
  HWND window = nullptr;
  if (!field || bgrTextReportWindow(graph, &window) != 0) return -1;
  // Null means going back to the expression held in the graph's display definition, or to an empty
  // one if the element has no definition.
  if (!expression) {
    QFCPPDISPLAYDEF* display = bgrElementDisplay(graph, element);
    expression = display ? display->Expression() : L"";
  }
  // Serves twice: as the value of the first modify, which tries the text as an expression, and as
  // the inside of the string constant built when that modify is refused.
  const std::wstring once = escaped(expression);
  if (modify(window, std::wstring(field) + L".expression=\"" + once + L"\"")) return 0;
  // Shown literally: a string constant of the expression language holding the text,
  // its quotes and tildes escaped for the constant and again for the modify.
  const std::wstring constant = L"\"" + once + L"\"";
  if (modify(window, std::wstring(field) + L".expression=\"" + escaped(constant.c_str()) + L"\"")) return 1;
  return -1;
}

int32_t bgrSetElementFormat(BGRGRAPH* graph, int32_t element, const wchar_t* format) {
  const wchar_t* field = bgrElementFieldName(element);
  HWND window = nullptr;
  if (!field || !format || bgrTextReportWindow(graph, &window) != 0) return -1;
  // The outcome is not passed on: 0 tells the caller that the element, the format and the report
  // were there, not that the report accepted the format.
  modify(window, std::wstring(field) + L".format=\"" + escaped(format) + L"\"");
  return 0;
}

int32_t bgrFillDefaultExpressions(BGRGRAPH* graph) {
  if (!graph) return -1;
  for (int32_t e = 1; e <= 9; ++e) {
    QFCPPDISPLAYDEF* display = bgrElementDisplay(graph, e);
    const wchar_t* current = display ? display->Expression() : nullptr;
    // Fills gaps only; an expression that is already set stays. The graph's real kind is passed,
    // so the legend of a pie gets category.
    if (display && (!current || !*current))
      display->SetExpression(bgrElementExpression(e, static_cast<int32_t>(graph->kind)));
  }
  return 0;
}

int32_t bgrResetExpressions(BGRGRAPH* graph) {
  if (!graph) return -1;
  // Unlike bgrFillDefaultExpressions, this overwrites expressions already set and ignores the
  // graph's kind, so even a pie's legend goes back to series.
  for (int32_t e = 1; e <= 9; ++e)
    if (QFCPPDISPLAYDEF* display = bgrElementDisplay(graph, e))
      display->SetExpression(e == BGR_TEXT_LEGEND ? L"series" : bgrElementExpression(e, 0));
  return 0;
}

QFCPPDATA* bgrDisplayValue(BGRGRAPH* graph, int32_t element) {
  HWND window = nullptr;
  // The range test protects the displayColumns index below. The value reflects whatever the row
  // holds now, so the matching store function must have run before.
  if (element < 1 || element > 9 || bgrTextReportWindow(graph, &window) != 0) return nullptr;
  QFCPPDISPLAYDEF* display = bgrElementDisplay(graph, element);
  QFCPPDATA* value = nullptr;
  if (qfcppValueFromItem(graph, display, window, kRow, graph->displayColumns[element - 1], &value) != 0) return nullptr;
  return value;
}

int32_t bgrDataLabelExtent(BGRGRAPH* graph, HDC attribute, HDC output, int32_t* width, int32_t* height) {
  int32_t w = 0, h = 0;
  // Cleared before the graph is tested, so a caller that ignores the result still gets a size of
  // 0.
  if (width) *width = 0;
  if (height) *height = 0;
  if (!graph) return -1;
  // Widths and heights are maximised separately: labels of 40 x 12 and 25 x 16 give 40 x 16, which
  // has room for either. The display value belongs to this code and is deleted once measured; a
  // label without a value does not count.
  auto measure = [&] {
    QFCPPDATA* value = bgrDisplayValue(graph, BGR_TEXT_DATA_LABELS);
    if (!value) return;
    int32_t vw = 0, vh = 0;
    qfcppValueTextExtent(value, attribute, output, &vw, &vh);
    value->Delete();
    w = vw > w ? vw : w;
    h = vh > h ? vh : h;
  };
  // Comes first because the stores below divide by the graph sum, and the built-in label
  // expression tests the series count.
  bgrStoreGraphRow(graph);
  // With one series the built-in label shows each point's share, so every point is stored and
  // measured. With several it shows the series name, so one measurement per series is enough.
  // Either way the row ends up holding the last series or point measured.
  if (graph->SeriesCount() == 1) {
    for (int32_t i = 1; i <= graph->SeriesAt(1)->PointCount(); ++i) {
      bgrStoreDataRow(graph, 1, i);
      measure();
    }
  } else {
    for (int32_t k = 1; k <= graph->SeriesCount(); ++k) {
      bgrStoreSeriesRow(graph, k);
      measure();
    }
  }
  if (width) *width = w;
  if (height) *height = h;
  return 0;
}
