#include "styles/crosstab_build.h"

#include <windows.h>

#include <algorithm>
#include <numeric>

#include "styles/crosstab_names.h"

namespace {

using Key = std::vector<GVCrosstabValue>;

int compareKeys(const Key& a, const Key& b) {
  for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    if (int c = gvCrosstabCompareValues(a[i], b[i])) return c;
  return 0;
}

std::vector<std::wstring> textsOf(const Key& key) {
  std::vector<std::wstring> texts;
  texts.reserve(key.size());
  for (const GVCrosstabValue& value : key) texts.push_back(value.Shown());
  return texts;
}

std::wstring lower(std::wstring text) {
  if (!text.empty()) CharLowerBuffW(&text[0], static_cast<DWORD>(text.size()));
  return text;
}

}  // namespace

GVCrosstabValue GVCrosstabValue::OfNumber(double value, std::wstring shown) {
  GVCrosstabValue out;
  out.kind = Number;
  out.number = value;
  out.text = std::move(shown);
  return out;
}

std::wstring GVCrosstabValue::Shown() const {
  if (kind != Number || !text.empty()) return text;
  wchar_t buffer[64];
  swprintf(buffer, 64, L"%.15g", number);
  return buffer;
}

GVCrosstabValue GVCrosstabValue::OfText(std::wstring value) {
  GVCrosstabValue out;
  out.kind = Text;
  out.text = std::move(value);
  return out;
}

int gvCrosstabCompareValues(const GVCrosstabValue& a, const GVCrosstabValue& b) {
  if (a.kind != b.kind) return a.kind < b.kind ? -1 : 1;
  if (a.kind == GVCrosstabValue::Number) return a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
  if (a.kind == GVCrosstabValue::Text) return a.text.compare(b.text) < 0 ? -1 : (a.text == b.text ? 0 : 1);
  return 0;
}

std::wstring GVCrosstabBuild::UniqueName(const std::wstring& stem) {
  // The stem itself when free, else the first free "stem_n"; every name given out is
  // taken, compared without regard to case.
  std::wstring name = stem;
  int& next = nextSuffix_[lower(stem)];
  while (taken_.count(lower(name))) name = stem + L"_" + std::to_wstring(++next);
  taken_[lower(name)] = 0;
  return name;
}

bool GVCrosstabBuild::Compute(GVCrosstabSource& source) {
  const GVCrosstabShape& s = shape_;
  if (s.columnLevels < 1 || s.rowLevels < 1 || s.valueCount < 1) return false;
  if (static_cast<int>(s.rowNames.size()) != s.rowLevels || static_cast<int>(s.valueStems.size()) != s.valueCount)
    return false;
  columns_.clear();
  groupKeys_.clear();
  taken_.clear();
  nextSuffix_.clear();
  rows_ = 0;
  overflow_ = false;
  for (const std::wstring& name : s.takenNames) taken_[lower(name)] = 0;
  for (int level = 0; level < s.rowLevels; ++level) {
    GVCrosstabColumn column;
    column.name = UniqueName(s.rowNames[level]);
    column.rowColumn = true;
    column.position = level;
    columns_.push_back(std::move(column));
  }

  const int32_t n = source.RowCount();
  std::vector<Key> columnKeys(n), rowKeys(n);
  for (int32_t r = 0; r < n; ++r) {
    for (int level = 0; level < s.columnLevels; ++level) columnKeys[r].push_back(source.ColumnKey(level, r));
    for (int level = 0; level < s.rowLevels; ++level) rowKeys[r].push_back(source.RowKey(level, r));
  }

  // Columns pass: the rows in column-key order, one column group per distinct key.
  if (s.status) s.status(168);
  std::vector<int32_t> order(n);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](int32_t a, int32_t b) { return compareKeys(columnKeys[a], columnKeys[b]) < 0; });
  std::vector<std::pair<int32_t, int32_t>> groupRanges;  // start and end in `order`
  for (int32_t start = 0; start < n;) {
    int32_t end = start + 1;
    while (end < n && compareKeys(columnKeys[order[start]], columnKeys[order[end]]) == 0) ++end;
    // A column value that does not fit is dropped, and that is always remembered.
    if (static_cast<int>(columns_.size()) + s.columnLevels * s.valueCount > s.limit) {
      overflow_ = true;
      break;
    }
    if (!groupRanges.empty()) {
      // Every outer level whose text changes here closes at the previous group's last column.
      const Key& before = columnKeys[order[groupRanges.back().first]];
      const Key& now = columnKeys[order[start]];
      for (int level = 0; level + 1 < s.columnLevels; ++level)
        if (gvCrosstabCompareValues(before[level], now[level]) != 0) {
          columns_.back().closedLevels = s.columnLevels - 1 - level;
          break;
        }
    }
    groupRanges.emplace_back(start, end);
    AddGroup(columnKeys[order[end - 1]]);
    groupKeys_.back() = textsOf(columnKeys[order[start]]);
    start = end;
  }
  if (!groupRanges.empty()) columns_.back().closedLevels = s.columnLevels - 1;

  // Rows pass: within each column value, one cell per distinct row key; a row key met
  // for the first time makes a crosstab row with empty cells in every data column.
  if (s.status) s.status(169);
  std::map<std::vector<std::wstring>, int32_t> rowIndex;
  for (size_t g = 0; g < groupRanges.size(); ++g) {
    std::vector<int32_t> rows(order.begin() + groupRanges[g].first, order.begin() + groupRanges[g].second);
    std::stable_sort(rows.begin(), rows.end(),
                     [&](int32_t a, int32_t b) { return compareKeys(rowKeys[a], rowKeys[b]) < 0; });
    const int first = s.rowLevels + static_cast<int>(g) * s.valueCount;
    for (size_t start = 0; start < rows.size();) {
      size_t end = start + 1;
      while (end < rows.size() && compareKeys(rowKeys[rows[start]], rowKeys[rows[end]]) == 0) ++end;
      const std::vector<int32_t> cellRows(rows.begin() + start, rows.begin() + end);
      const Key& key = rowKeys[rows[end - 1]];
      auto found = rowIndex.emplace(textsOf(key), rows_);
      if (found.second) {
        for (GVCrosstabColumn& column : columns_) {
          column.cells.push_back(column.rowColumn ? key[column.position] : GVCrosstabValue());
          if (column.rowColumn) column.cells.back().text = column.cells.back().Shown();
        }
        ++rows_;
      }
      const int32_t at = found.first->second;
      for (int value = 0; value < s.valueCount; ++value)
        columns_[first + value].cells[at] = source.Value(value, cellRows);
      start = end;
    }
  }
  return true;
}

void GVCrosstabBuild::AddGroup(const std::vector<GVCrosstabValue>& key) {
  const GVCrosstabShape& s = shape_;
  const int group = static_cast<int>(groupKeys_.size());
  groupKeys_.emplace_back();
  std::vector<std::wstring> headers;
  for (int level = 0; level < s.columnLevels; ++level) headers.push_back(gvCrosstabHeaderText(key[level].Shown()));
  for (int value = 0; value < s.valueCount; ++value) {
    GVCrosstabColumn column;
    column.name = UniqueName(s.valueStems[value]);
    column.position = value;
    column.group = group;
    column.headers = headers;
    column.cells.resize(rows_);
    columns_.push_back(std::move(column));
  }
}

int GVCrosstabBuild::FindGroup(const std::vector<std::wstring>& headers) const {
  for (size_t g = 0; g < groupKeys_.size(); ++g) {
    const std::vector<std::wstring>& key = groupKeys_[g];
    bool same = key.size() == headers.size();
    for (size_t level = 0; same && level < key.size(); ++level)
      same = gvCrosstabHeaderText(key[level]) == headers[level];
    if (same) return shape_.rowLevels + static_cast<int>(g) * shape_.valueCount;
  }
  return -1;
}

std::vector<std::wstring> GVCrosstabBuild::HeaderTexts() const {
  std::vector<std::wstring> texts;
  for (const GVCrosstabColumn& column : columns_) {
    if (column.rowColumn) continue;
    std::wstring text;
    for (size_t level = 0; level < column.headers.size(); ++level) {
      if (level) text += L'\t';
      text += column.headers[level];
    }
    texts.push_back(std::move(text));
  }
  return texts;
}
