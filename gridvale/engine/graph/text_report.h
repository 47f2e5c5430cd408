// The graph's text expressions: a hidden one-row report of the engine's own window
// class whose twenty columns hold the graph's current values (title, names, sums,
// percentages, counts, type) and whose nine computed fields hold the nine display
// expressions. Before a text is drawn the graph stores the current graph, series,
// category or point into the row and reads the element's computed field back.
#pragma once

#include <windows.h>

#include <stddef.h>
#include <stdint.h>

#include "graph/display_definition.h"
#include "graph/graph_value.h"

class BGRGRAPH;

// Display elements 1-9.
enum : int32_t {
  BGR_TEXT_TITLE = 1,
  BGR_TEXT_SERIES_TITLE = 2,
  BGR_TEXT_CATEGORY_TITLE = 3,
  BGR_TEXT_VALUE_TITLE = 4,
  BGR_TEXT_SERIES_LABELS = 5,
  BGR_TEXT_CATEGORY_LABELS = 6,
  BGR_TEXT_VALUE_LABELS = 7,
  BGR_TEXT_LEGEND = 8,
  BGR_TEXT_DATA_LABELS = 9,
};

// Columns of the full report, in order.
enum : int16_t {
  BGR_COL_TITLE = 1,
  BGR_COL_SERIES_TITLE,
  BGR_COL_CATEGORY_TITLE,
  BGR_COL_VALUE_TITLE,
  BGR_COL_SERIES,
  BGR_COL_CATEGORY,
  BGR_COL_VALUE,
  BGR_COL_SUM_GRAPH,
  BGR_COL_SUM_SERIES,
  BGR_COL_SUM_CATEGORY,
  BGR_COL_PERCENT_GRAPH,
  BGR_COL_PERCENT_SERIES,
  BGR_COL_PERCENT_CATEGORY,
  BGR_COL_SERIES_PERCENT,
  BGR_COL_CATEGORY_PERCENT,
  BGR_COL_SERIES_COUNT,
  BGR_COL_CATEGORY_COUNT,
  BGR_COL_GRAPH_TYPE,
  BGR_COL_SERIES_NUMBER,
  BGR_COL_CATEGORY_NUMBER,
};

// What the source text needs of the graph: the data types of the three axes (column
// types of series, category, value) and each element's format and expression.
struct BGRTEXTREPORTSOURCE {
  int32_t seriesType, categoryType, valueType;
  int32_t graphKind;
  const wchar_t* format[9];
  const wchar_t* expression[9];
};

// The built-in expression and computed-field name of element 1-9 (null outside).
// Element 8 shows "category" on pie graphs.
const wchar_t* bgrElementExpression(int32_t element, int32_t graphKind);
const wchar_t* bgrElementFieldName(int32_t element);
// The report graph type number of a graph type: type + 1, but 14 gives 17, 15 and 16 themselves.
int32_t bgrReportGraphType(int32_t type);
// The hidden report's source text for the column subset (0, 7 and 9 all columns; 5
// series, 6 category, 8 by kind) into `output` (`size` units): 0, -1 null argument,
// -2 too small. An escaped expression longer than 8,191 units is cut before an escape pair.
int32_t bgrTextReportSource(const BGRTEXTREPORTSOURCE* source, int32_t subset, wchar_t* output, size_t size);

// Building, lending and destroying the hidden report.
int32_t bgrBuildTextReport(BGRGRAPH* graph, int32_t subset);
int32_t bgrTextReportWindow(BGRGRAPH* graph, HWND* window);
int32_t bgrLendTextReport(BGRGRAPH* graph, HWND parent, HWND* window, int32_t subset);
int32_t bgrDestroyTextReport(BGRGRAPH* graph);
int16_t bgrDisplayColumn(const BGRGRAPH* graph, int32_t element);

// Row stores (row 1).
int32_t bgrStoreGraphRow(BGRGRAPH* graph);
int32_t bgrStoreSeriesRow(BGRGRAPH* graph, int32_t series);
int32_t bgrStoreCategoryRow(BGRGRAPH* graph, int32_t category);
int32_t bgrStoreDataRow(BGRGRAPH* graph, int32_t series, int32_t point);

// 0 compiled, 1 shown literally, -1 neither.
int32_t bgrSetElementExpression(BGRGRAPH* graph, int32_t element, const wchar_t* expression);
int32_t bgrSetElementFormat(BGRGRAPH* graph, int32_t element, const wchar_t* format);
int32_t bgrFillDefaultExpressions(BGRGRAPH* graph);
int32_t bgrResetExpressions(BGRGRAPH* graph);
// The element's display definition in the graph (title, axis titles and value
// displays, legend, data labels); null for another element.
QFCPPDISPLAYDEF* bgrElementDisplay(BGRGRAPH* graph, int32_t element);
// The element's display value read from row 1 of the hidden report by the display
// column's value kind, in the element's display definition (the caller deletes it);
// null when it cannot be made.
QFCPPDATA* bgrDisplayValue(BGRGRAPH* graph, int32_t element);
int32_t bgrDataLabelExtent(BGRGRAPH* graph, HDC attribute, HDC output, int32_t* width, int32_t* height);
