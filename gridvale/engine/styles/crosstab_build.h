// The crosstab computation: the distinct column values of the source rows become
// column groups (one data column per value expression), the distinct row keys become
// crosstab rows, and every cell holds the value expression over the source rows of
// its row key and column value. Keys are tuples of the level texts, so no joining
// character can make two keys one. At most 300 result columns are made; a column
// value that does not fit is dropped and marks the build as overflowed.
#pragma once

#include <emmintrin.h>
#include <stdint.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "kxcommon/kc_decimal.h"

// Most result columns (row columns and data columns) a crosstab holds.
constexpr int kGVCrosstabColumnLimit = 300;

// One key level's or one cell's value: null, a number or a text, with the text a
// header or a key shows. A number may come without its text (keys and totals do):
// Shown() writes it ("%.15g") where it is shown, once for each distinct key. A number
// of a decimal expression (a cell, or a cell's aggregate) is exact: it keeps its
// decimal beside the nearest double, and is shown and written by the decimal.
struct GVCrosstabValue {
  enum Kind : uint8_t { Null = 0, Number = 1, Text = 2 } kind = Null;
  bool exact = false;  // beside the kind, so that a crosstab's many cells take less room
  double number = 0;
  KcDecimal decimal{};
  std::wstring text;

  static GVCrosstabValue OfNumber(double value, std::wstring shown);
  // An exact number; a null decimal gives a null value.
  static GVCrosstabValue OfDecimal(const KcDecimal& value);
  static GVCrosstabValue OfText(std::wstring value);
  // The text shown: a number's own text, else its decimal's plain form or its "%.15g" form.
  std::wstring Shown() const;
};
// Orders keys: nulls first, then numbers by value, then texts by code point.
int gvCrosstabCompareValues(const GVCrosstabValue& a, const GVCrosstabValue& b);

// One key level's value as the computation reads it from a source row: null, a number,
// or a text the source keeps unchanged until the computation ends, so that no text is
// copied for each row.
struct GVCrosstabKey {
  double number = 0;
  const wchar_t* text = nullptr;
  GVCrosstabValue::Kind kind = GVCrosstabValue::Null;

  // -0 is taken as 0, so that equal keys show the same text: the value with every bit
  // cleared where it equals 0, any other value (a NaN too) as it is. In the vector registers:
  // the select the compiler makes of "value == 0 ? 0.0 : value" goes through memory.
  static GVCrosstabKey OfNumber(double value) {
    const __m128d number = _mm_set_sd(value);
    const double kept = _mm_cvtsd_f64(_mm_andnot_pd(_mm_cmpeq_sd(number, _mm_setzero_pd()), number));
    return {kept, nullptr, GVCrosstabValue::Number};
  }
  static GVCrosstabKey OfText(const wchar_t* value) { return {0, value ? value : L"", GVCrosstabValue::Text}; }
  // The key as a value (a number without its text).
  GVCrosstabValue Value() const;
};
// Orders keys as gvCrosstabCompareValues orders their values.
int gvCrosstabCompareKeys(const GVCrosstabKey& a, const GVCrosstabKey& b);

// How a value combines the rows of its cell: one of the aggregates over each row's
// number (nulls left out), or None for a value the source works out over the rows.
enum class GVCrosstabFold : uint8_t { None, Sum, Max, Min, Count, Avg };

// A running aggregate of one cell. Rows of a decimal expression add up exactly
// (AddDecimal): the cell's value is then the decimal sum, maximum, minimum or average.
struct GVCrosstabTotal {
  double total = 0;
  int32_t counted = 0;     // rows that gave a number
  KcDecimal exactTotal{};  // the decimal aggregate while `inexact` is not set
  bool inexact = false;    // a row came as a double, or the decimal aggregate did not fit
  void Add(GVCrosstabFold fold, double number);
  void AddDecimal(GVCrosstabFold fold, const KcDecimal& number);

  // The cell's value: null when no row gave a number (a count: 0). Numbers come
  // without their text, written where they are shown.
  GVCrosstabValue Value(GVCrosstabFold fold) const;

 private:
  void AddApproximate(GVCrosstabFold fold, double number);
};

// Where GVCrosstabSource::ReadRows puts one value's numbers for a block of source rows:
// entry i is the block's row i. An exact value's rows give decimals, another's
// doubles; present[i] is 0 where the row gives null. A value the build does not fold
// has neither array.
struct GVCrosstabRowValues {
  double* numbers = nullptr;
  KcDecimal* decimals = nullptr;
  uint8_t* present = nullptr;
};

// What the computation reads of the source rows.
class GVCrosstabSource {
 public:
  virtual ~GVCrosstabSource() = default;
  virtual int32_t RowCount() const = 0;
  // Column expression `level` (0 = outermost) at source row `row`.
  virtual GVCrosstabKey ColumnKey(int level, int32_t row) = 0;
  // Row expression `level` (0 = outermost) at `row`.
  virtual GVCrosstabKey RowKey(int level, int32_t row) = 0;
  // Source rows `first` to first + count - 1 read in one pass, row by row: row i's
  // column keys (outermost first) into keys[i * stride], keys[i * stride + 1], ..., its
  // row keys after them, and for each value v with arrays in values[v] (one entry per
  // value) the row's number (RowNumber) or decimal (RowDecimal). By default one
  // ColumnKey, RowKey, RowNumber or RowDecimal call each.
  virtual void ReadRows(int32_t first, int32_t count, int columnLevels, int rowLevels, GVCrosstabKey* keys,
                        size_t stride, const GVCrosstabRowValues* values, int valueCount);
  // Value expression `value` over the rows of one cell (the group's last row last).
  virtual GVCrosstabValue Value(int value, const std::vector<int32_t>& rows) = 0;
  // The aggregate of value `value` when the build adds up its cells itself from each
  // row's number (RowNumber, or RowDecimal for an exact value, as ReadRows reads them);
  // None: the build asks Value for every cell.
  virtual GVCrosstabFold Fold(int) { return GVCrosstabFold::None; }
  // The number source row `row` gives a folded value: false for a null.
  virtual bool RowNumber(int, int32_t, double*) { return false; }
  // True when value `value` is a decimal expression, whose rows the build then adds up
  // exactly from RowDecimal.
  virtual bool Exact(int) { return false; }
  // The decimal source row `row` gives a folded decimal value: false for a null.
  virtual bool RowDecimal(int, int32_t, KcDecimal*) { return false; }
};

// One result column.
struct GVCrosstabColumn {
  std::wstring name;                   // unique among the build's columns and the names it was given
  bool rowColumn = false;              // a row expression's column
  int position = 0;                    // row column: its row level; data column: its value index
  int group = -1;                      // data column: its column value
  int closedLevels = 0;                // outer column levels that end with this column
  std::vector<std::wstring> headers;   // data column: the level texts, outermost first
  std::vector<GVCrosstabValue> cells;  // one per crosstab row
};

struct GVCrosstabShape {
  int columnLevels = 1;
  int rowLevels = 1;
  int valueCount = 1;
  std::vector<std::wstring> rowNames;    // the row columns' names before they are made unique
  std::vector<std::wstring> valueStems;  // the data columns' stems, one per value
  std::vector<std::wstring> takenNames;  // names no generated column may take (lower case compared)
  int limit = kGVCrosstabColumnLimit;
  // Told the status text of each pass as it starts (168 columns, 169 rows), when set.
  std::function<void(int)> status;
};

class GVCrosstabBuild {
 public:
  explicit GVCrosstabBuild(GVCrosstabShape shape) : shape_(std::move(shape)) {}

  // Runs both passes over every source row. False when the shape is not usable
  // (no level or value, names missing).
  bool Compute(GVCrosstabSource& source);
  // The one column group a definition over no rows stands for: a data column per
  // value, with blank headers and no cells. Only a build without groups takes it.
  void AddPlaceholderGroup();

  const std::vector<GVCrosstabColumn>& Columns() const { return columns_; }
  int32_t RowCount() const { return rows_; }
  int GroupCount() const { return static_cast<int>(groupKeys_.size()); }
  // Set when a column value was dropped for the column limit.
  bool Overflowed() const { return overflow_; }
  // The first result column of the column value whose level texts are `headers`, or -1.
  int FindGroup(const std::vector<std::wstring>& headers) const;
  // The headers of every data column run together as the crosstabdata texts keep them:
  // one text per data column, its level texts separated by tabs.
  std::vector<std::wstring> HeaderTexts() const;

 private:
  std::wstring UniqueName(const std::wstring& stem);
  void AddGroup(const std::vector<GVCrosstabValue>& key);

  GVCrosstabShape shape_;
  std::vector<GVCrosstabColumn> columns_;
  std::vector<std::vector<std::wstring>> groupKeys_;
  std::map<std::wstring, int> taken_;       // lower-case names given out or reserved
  std::map<std::wstring, int> nextSuffix_;  // lower-case stem: its last suffix tried
  int32_t rows_ = 0;
  bool overflow_ = false;
};
