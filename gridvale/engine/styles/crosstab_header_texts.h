// The header texts a generated crosstab report carries above its grid columns, added
// to its generated source: the value header and the column expressions' names in the
// top header band, every outer column value above the run of data columns it spans,
// a label above every subtotal and, with several values, above every grand total.
// The blank texts the generator left in the last header band are removed.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

struct GVCrosstabColumn;

// One grid column of a generated crosstab, in grid order.
struct GVCrosstabGridColumn {
  enum Kind { Row, Data, Subtotal, GrandTotal };
  std::wstring name;  // its column object or computed field
  Kind kind = Row;
  const GVCrosstabColumn* column = nullptr;  // data column: its build column; subtotal: the closing one
  int value = 0;                             // subtotal, grand total: its value index
  int level = 0;                             // subtotal: its level (2 just outside the innermost)
};

// What the header texts are made from.
struct GVCrosstabHeaderShape {
  std::vector<std::wstring> columnTexts;  // the column expressions as written
  std::vector<std::wstring> valueTexts;   // the value expressions as written
  int32_t onePixel = 1;                   // one pixel in the report's units
};

// A header text's width, set once the report is laid out: the width of the object it
// stands above, or the run of column objects from `first` to `last` plus a pixel.
struct GVCrosstabHeaderWidth {
  std::wstring text;         // the added text
  std::wstring object;       // the grid column's object it stands above
  std::wstring first, last;  // the run it spans, or empty
};

// `syntax` (as the syntax generator writes it: one statement per line, a grid
// column's heading text named after it with "_t" in the last header band) with the
// crosstab's header texts added. Each added text copies the heading text of the grid
// column it stands above, in its band, with its own text and a unique name made from
// "obj"; `widths` gets the width each of them takes once the report is laid out.
std::wstring gvCrosstabAddHeaderTexts(const std::wstring& syntax, const std::vector<GVCrosstabGridColumn>& grid,
                                      const GVCrosstabHeaderShape& shape, std::vector<GVCrosstabHeaderWidth>* widths);

struct GVInstance;
// The modify text that gives the added header texts of a laid-out report their
// widths (empty when there are none or the report does not answer).
std::wstring gvCrosstabHeaderWidthText(GVInstance* report, const std::vector<GVCrosstabHeaderWidth>& widths,
                                       int32_t onePixel);
