#include "styles/crosstab_build.h"

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <numeric>
#include <unordered_map>

#include "styles/crosstab_names.h"

namespace {

using Key = std::vector<GVCrosstabValue>;

// The keys of every source row of one kind, level by level, in one array.
class KeyTable {
 public:
  KeyTable(int levels, int32_t rows)
      : levels_(levels), values_(static_cast<size_t>(levels) * static_cast<size_t>(rows)) {}
  GVCrosstabValue& At(int32_t row, int level) { return values_[Index(row, level)]; }
  const GVCrosstabValue& At(int32_t row, int level) const { return values_[Index(row, level)]; }
  Key Of(int32_t row) const {
    const auto first = values_.begin() + static_cast<std::ptrdiff_t>(Index(row, 0));
    return Key(first, first + levels_);
  }
  int Compare(int32_t a, int32_t b) const {
    for (int level = 0; level < levels_; ++level)
      if (int c = gvCrosstabCompareValues(At(a, level), At(b, level))) return c;
    return 0;
  }

 private:
  size_t Index(int32_t row, int level) const {
    return static_cast<size_t>(row) * static_cast<size_t>(levels_) + static_cast<size_t>(level);
  }
  int levels_;
  std::vector<GVCrosstabValue> values_;
};

// A hash of a row's key that equal keys share (a number's 0 and -0 included).
size_t hashKey(const KeyTable& keys, int levels, int32_t row) {
  size_t h = 0;
  for (int level = 0; level < levels; ++level) {
    const GVCrosstabValue& v = keys.At(row, level);
    size_t one = static_cast<size_t>(v.kind);
    if (v.kind == GVCrosstabValue::Number) one ^= std::hash<double>()(v.number);
    else if (v.kind == GVCrosstabValue::Text) one ^= std::hash<std::wstring>()(v.text);
    h = h * 1000003u ^ one;
  }
  return h;
}

// Each row's dense rank among the distinct keys in key order (equal keys, equal rank),
// and the number of distinct keys: the rows are told apart by hashing and only the
// distinct keys are sorted.
int32_t rankKeys(const KeyTable& keys, int levels, int32_t n, std::vector<int32_t>* rank) {
  auto hash = [&](int32_t row) { return hashKey(keys, levels, row); };
  auto equal = [&](int32_t a, int32_t b) { return keys.Compare(a, b) == 0; };
  std::unordered_map<int32_t, int32_t, decltype(hash), decltype(equal)> distinct(64, hash, equal);
  std::vector<int32_t> firstRows;  // one row per distinct key, in order of appearance
  rank->assign(static_cast<size_t>(n), 0);
  for (int32_t r = 0; r < n; ++r) {
    // Looked up first: a node is made for a new key only.
    auto found = distinct.find(r);
    if (found == distinct.end()) {
      found = distinct.emplace(r, static_cast<int32_t>(firstRows.size())).first;
      firstRows.push_back(r);
    }
    (*rank)[static_cast<size_t>(r)] = found->second;
  }
  std::vector<int32_t> sorted(firstRows.size());
  std::iota(sorted.begin(), sorted.end(), 0);
  std::sort(sorted.begin(), sorted.end(),
            [&](int32_t a, int32_t b) { return keys.Compare(firstRows[a], firstRows[b]) < 0; });
  std::vector<int32_t> rankOf(firstRows.size());
  for (size_t i = 0; i < sorted.size(); ++i) rankOf[static_cast<size_t>(sorted[i])] = static_cast<int32_t>(i);
  for (int32_t& value : *rank) value = rankOf[static_cast<size_t>(value)];
  return static_cast<int32_t>(firstRows.size());
}

// The rows ordered by rank, rows of one rank in their own order (a counting sort).
std::vector<int32_t> orderByRank(const std::vector<int32_t>& rank, int32_t ranks) {
  std::vector<int32_t> start(static_cast<size_t>(ranks) + 1, 0);
  for (int32_t value : rank) ++start[static_cast<size_t>(value) + 1];
  for (size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
  std::vector<int32_t> order(rank.size());
  for (size_t r = 0; r < rank.size(); ++r)
    order[static_cast<size_t>(start[static_cast<size_t>(rank[r])]++)] = static_cast<int32_t>(r);
  return order;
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
  if (a.kind == GVCrosstabValue::Text) {
    const int c = a.text.compare(b.text);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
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
  KeyTable columnKeys(s.columnLevels, n), rowKeys(s.rowLevels, n);
  for (int32_t r = 0; r < n; ++r) {
    for (int level = 0; level < s.columnLevels; ++level) columnKeys.At(r, level) = source.ColumnKey(level, r);
    for (int level = 0; level < s.rowLevels; ++level) rowKeys.At(r, level) = source.RowKey(level, r);
  }

  // Columns pass: the rows in column-key order, one column group per distinct key.
  if (s.status) s.status(168);
  std::vector<int32_t> columnRank;
  const std::vector<int32_t> order = orderByRank(columnRank, rankKeys(columnKeys, s.columnLevels, n, &columnRank));
  std::vector<std::pair<int32_t, int32_t>> groupRanges;  // start and end in `order`
  for (int32_t start = 0; start < n;) {
    int32_t end = start + 1;
    while (end < n && columnRank[order[start]] == columnRank[order[end]]) ++end;
    // A column value that does not fit is dropped, and that is always remembered.
    if (static_cast<int>(columns_.size()) + s.columnLevels * s.valueCount > s.limit) {
      overflow_ = true;
      break;
    }
    if (!groupRanges.empty()) {
      // Every outer level whose text changes here closes at the previous group's last column.
      const int32_t before = order[groupRanges.back().first];
      const int32_t now = order[start];
      for (int level = 0; level + 1 < s.columnLevels; ++level)
        if (gvCrosstabCompareValues(columnKeys.At(before, level), columnKeys.At(now, level)) != 0) {
          columns_.back().closedLevels = s.columnLevels - 1 - level;
          break;
        }
    }
    groupRanges.emplace_back(start, end);
    AddGroup(columnKeys.Of(order[end - 1]));
    groupKeys_.back() = textsOf(columnKeys.Of(order[start]));
    start = end;
  }
  if (!groupRanges.empty()) columns_.back().closedLevels = s.columnLevels - 1;

  // Rows pass: within each column value, one cell per distinct row key; a row key met
  // for the first time makes a crosstab row with empty cells in every data column.
  // Row keys are ranked once over all rows (equal keys, equal rank), and each rank
  // knows the crosstab row of its level texts, so the cells compare numbers only.
  if (s.status) s.status(169);
  std::vector<int32_t> rank;
  const int32_t ranks = rankKeys(rowKeys, s.rowLevels, n, &rank);
  const std::vector<int32_t> byRowKey = orderByRank(rank, ranks);
  std::vector<int32_t> textOfRank(static_cast<size_t>(ranks));  // rank -> index of its level texts
  std::map<std::vector<std::wstring>, int32_t> textIndex;
  for (int32_t i = 0; i < n; ++i) {
    if (i > 0 && rank[byRowKey[i - 1]] == rank[byRowKey[i]]) continue;
    auto found = textIndex.emplace(textsOf(rowKeys.Of(byRowKey[i])), static_cast<int32_t>(textIndex.size()));
    textOfRank[static_cast<size_t>(rank[byRowKey[i]])] = found.first->second;
  }
  std::vector<int32_t> rowOfText(textIndex.size(), -1);
  std::vector<int32_t> rows, cellRows;
  for (size_t g = 0; g < groupRanges.size(); ++g) {
    rows.assign(order.begin() + groupRanges[g].first, order.begin() + groupRanges[g].second);
    std::stable_sort(rows.begin(), rows.end(), [&](int32_t a, int32_t b) { return rank[a] < rank[b]; });
    const int first = s.rowLevels + static_cast<int>(g) * s.valueCount;
    for (size_t start = 0; start < rows.size();) {
      size_t end = start + 1;
      while (end < rows.size() && rank[rows[start]] == rank[rows[end]]) ++end;
      cellRows.assign(rows.begin() + static_cast<std::ptrdiff_t>(start),
                      rows.begin() + static_cast<std::ptrdiff_t>(end));
      const int32_t last = rows[end - 1];
      int32_t& at = rowOfText[static_cast<size_t>(textOfRank[static_cast<size_t>(rank[last])])];
      if (at < 0) {
        for (GVCrosstabColumn& column : columns_) {
          column.cells.push_back(column.rowColumn ? rowKeys.At(last, column.position) : GVCrosstabValue());
          if (column.rowColumn) column.cells.back().text = column.cells.back().Shown();
        }
        at = rows_++;
      }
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
