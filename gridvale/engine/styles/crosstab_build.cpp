#include "styles/crosstab_build.h"

#include <windows.h>

#include <math.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <map>
#include <numeric>

#include "styles/crosstab_names.h"

namespace {

using Key = std::vector<GVCrosstabValue>;

// Spreads every bit of `h` over all bits of the result (the 32-bit MurmurHash3
// finalizer): numbers that differ only in a few bits still fall into different slots.
uint32_t mix(uint32_t h) {
  h ^= h >> 16;
  h *= 0x85ebca6bu;
  h ^= h >> 13;
  h *= 0xc2b2ae35u;
  return h ^ (h >> 16);
}

// A hash of a key that equal keys share: the bits of each number folded to 32, or the
// code units of each text (FNV-1a), mixed level by level.
uint32_t hashKey(const GVCrosstabKey* key, int levels) {
  uint32_t h = 0;
  for (int level = 0; level < levels; ++level) {
    const GVCrosstabKey& v = key[level];
    uint32_t one = v.kind;
    if (v.kind == GVCrosstabValue::Number) {
      uint32_t bits[2];
      memcpy(bits, &v.number, sizeof bits);
      one ^= (bits[0] ^ bits[1]) << 2 ^ bits[1] >> 30;
    } else if (v.kind == GVCrosstabValue::Text) {
      uint32_t fnv = 2166136261u;
      for (const wchar_t* c = v.text; *c; ++c) fnv = (fnv ^ static_cast<uint16_t>(*c)) * 16777619u;
      one ^= fnv << 2;
    }
    h = mix(h * 0x9e3779b1u ^ one);
  }
  return h;
}

int compareKeys(const GVCrosstabKey* a, const GVCrosstabKey* b, int levels) {
  for (int level = 0; level < levels; ++level)
    if (int c = gvCrosstabCompareKeys(a[level], b[level])) return c;
  return 0;
}

// True when compareKeys gives 0: every level of the same kind, neither number below the
// other, the texts equal code unit by code unit.
inline bool sameKeys(const GVCrosstabKey* a, const GVCrosstabKey* b, int levels) {
  for (int level = 0; level < levels; ++level) {
    const GVCrosstabKey& x = a[level];
    const GVCrosstabKey& y = b[level];
    if (x.kind != y.kind) return false;
    if (x.kind == GVCrosstabValue::Number) {
      if (x.number < y.number || x.number > y.number) return false;
    } else if (x.kind == GVCrosstabValue::Text) {
      const wchar_t* p = x.text;
      const wchar_t* q = y.text;
      while (*p && *p == *q) ++p, ++q;
      if (*p != *q) return false;
    }
  }
  return true;
}

// The distinct keys of one kind (column or row keys) of the source rows. Each row's key
// is interned as the row is read: told apart by hashing, equal keys get one index. Once
// every row is read, Rank sorts the distinct keys.
class RankedKeys {
 public:
  explicit RankedKeys(int levels) : levels_(levels), table_(64) {}
  int32_t Count() const { return static_cast<int32_t>(keys_.size() / static_cast<size_t>(levels_)); }
  // Level `level` of the key of index `index`, or after Rank of rank `index`.
  const GVCrosstabKey& At(int32_t index, int level) const {
    return keys_[static_cast<size_t>(index) * static_cast<size_t>(levels_) + static_cast<size_t>(level)];
  }
  Key Of(int32_t index) const {
    Key key;
    for (int level = 0; level < levels_; ++level) key.push_back(At(index, level).Value());
    return key;
  }
  // The index of each of `count` keys (keys[0], keys[stride], ..., one value per level)
  // among the distinct keys met so far, into out[0], out[1], ...: a key met for the
  // first time is kept under the next index. A key equal to the one before it takes its
  // index; the others are all hashed before any is looked up.
  void Intern(const GVCrosstabKey* keys, size_t stride, int32_t count, int32_t* out);
  // Sorts the distinct keys, so that At and Of go by rank (no key is interned after
  // that); the index each key had, by rank.
  std::vector<int32_t> Rank();

 private:
  // An open-addressing table of the distinct keys, with their hashes; it is kept at
  // most a quarter full, so that a key is mostly found at its first slot.
  struct Slot {
    uint32_t hash;
    int32_t index = -1;
  };
  int levels_;
  std::vector<GVCrosstabKey> keys_;  // levels_ per distinct key
  std::vector<Slot> table_;
  int32_t last_ = -1;      // the index Intern gave last
  uint32_t lastHash_ = 0;  // its key's hash
  std::vector<uint32_t> hashes_;
  std::vector<uint8_t> repeats_;  // per key of an Intern call: it equals the key before it

  // Intern for keys of `kLevels` levels, or of levels_ when kLevels is 0: the table, the
  // keys and the last index stay in locals from key to key, so that each store of a
  // result does not have them read again.
  template <int kLevels>
  void InternAs(const GVCrosstabKey* keys, size_t stride, int32_t count, int32_t* out);
  // Keeps `key`, of hash `h`, under the next index in the free slot `at`; the index.
  int32_t Add(const GVCrosstabKey* key, uint32_t h, size_t at);
};

void RankedKeys::Intern(const GVCrosstabKey* keys, size_t stride, int32_t count, int32_t* out) {
  if (levels_ == 1) InternAs<1>(keys, stride, count, out);
  else InternAs<0>(keys, stride, count, out);
}

template <int kLevels>
void RankedKeys::InternAs(const GVCrosstabKey* keys, size_t stride, int32_t count, int32_t* out) {
  const int levels = kLevels ? kLevels : levels_;
  const size_t width = static_cast<size_t>(levels);
  hashes_.resize(static_cast<size_t>(count));
  repeats_.resize(static_cast<size_t>(count));
  uint32_t* const hashes = hashes_.data();
  uint8_t* const repeats = repeats_.data();
  for (int32_t i = 0; i < count; ++i) {
    const GVCrosstabKey* key = keys + static_cast<size_t>(i) * stride;
    // Rows often come in runs of one key.
    const bool repeat = i > 0 && sameKeys(key - stride, key, levels);
    repeats[i] = repeat ? 1 : 0;
    if (!repeat) hashes[i] = hashKey(key, levels);
  }
  const Slot* table = table_.data();
  size_t mask = table_.size() - 1;
  const GVCrosstabKey* kept = keys_.data();
  int32_t last = last_;
  uint32_t lastHash = lastHash_;
  for (int32_t i = 0; i < count; ++i) {
    if (repeats[i]) {
      out[i] = out[i - 1];
      continue;
    }
    const GVCrosstabKey* key = keys + static_cast<size_t>(i) * stride;
    const uint32_t h = hashes[i];
    // A key of another hash than the last one's is not the last key.
    if (last >= 0 && lastHash == h && sameKeys(kept + static_cast<size_t>(last) * width, key, levels)) {
      out[i] = last;
      continue;
    }
    lastHash = h;
    size_t at = h & mask;
    int32_t index;
    while ((index = table[at].index) >= 0 &&
           (table[at].hash != h || !sameKeys(kept + static_cast<size_t>(index) * width, key, levels)))
      at = (at + 1) & mask;
    if (index < 0) {
      index = Add(key, h, at);
      table = table_.data();
      mask = table_.size() - 1;
      kept = keys_.data();
    }
    out[i] = last = index;
  }
  last_ = last;
  lastHash_ = lastHash;
}

int32_t RankedKeys::Add(const GVCrosstabKey* key, uint32_t h, size_t at) {
  const size_t width = static_cast<size_t>(levels_);
  const int32_t index = Count();
  table_[at] = {h, index};
  keys_.insert(keys_.end(), key, key + width);
  if (static_cast<size_t>(Count()) * 4 > table_.size()) {
    std::vector<Slot> grown(table_.size() * 2);
    const size_t mask = grown.size() - 1;
    for (const Slot& slot : table_) {
      if (slot.index < 0) continue;
      size_t to = slot.hash & mask;
      while (grown[to].index >= 0) to = (to + 1) & mask;
      grown[to] = slot;
    }
    table_.swap(grown);
  }
  return index;
}

std::vector<int32_t> RankedKeys::Rank() {
  const size_t width = static_cast<size_t>(levels_);
  std::vector<int32_t> sorted(static_cast<size_t>(Count()));
  std::iota(sorted.begin(), sorted.end(), 0);
  std::sort(sorted.begin(), sorted.end(), [&](int32_t a, int32_t b) {
    return compareKeys(&keys_[static_cast<size_t>(a) * width], &keys_[static_cast<size_t>(b) * width], levels_) < 0;
  });
  std::vector<GVCrosstabKey> ordered;
  ordered.reserve(keys_.size());
  for (const int32_t index : sorted) {
    const auto from = keys_.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(index) * width);
    ordered.insert(ordered.end(), from, from + static_cast<std::ptrdiff_t>(width));
  }
  keys_.swap(ordered);
  table_.clear();
  last_ = -1;
  return sorted;
}

// Every index of `indexes` turned into its rank (`order`: the index of each rank).
void toRanks(const std::vector<int32_t>& order, std::vector<int32_t>* indexes) {
  std::vector<int32_t> rankOf(order.size());
  for (size_t rank = 0; rank < order.size(); ++rank)
    rankOf[static_cast<size_t>(order[rank])] = static_cast<int32_t>(rank);
  for (int32_t& index : *indexes) index = rankOf[static_cast<size_t>(index)];
}

// The numbers one aggregate value takes from source rows (see GVCrosstabRowValues):
// doubles, or decimals for an exact value.
struct RowNumbers {
  bool exact = false;
  std::vector<double> numbers;
  std::vector<KcDecimal> decimals;
  std::vector<uint8_t> present;

  void Size(size_t rows) {
    if (exact) decimals.resize(rows);
    else numbers.resize(rows);
    present.resize(rows);
  }
  // Where ReadRows puts the numbers of the rows from entry `at` on.
  GVCrosstabRowValues From(size_t at) {
    if (present.empty()) return {};
    return {exact ? nullptr : &numbers[at], exact ? &decimals[at] : nullptr, &present[at]};
  }
  void AddTo(GVCrosstabTotal* total, GVCrosstabFold fold, size_t at) const {
    if (!present[at]) return;
    if (exact) total->AddDecimal(fold, decimals[at]);
    else total->Add(fold, numbers[at]);
  }
};

constexpr int32_t kBlock = 1024;  // source rows read by one ReadRows call

// Reads every source row once, a block at a time (GVCrosstabSource::ReadRows), and
// interns its column and row keys. `place(first)` gives where the numbers of the block
// from row `first` go (one GVCrosstabRowValues per value); `take(first, count, columns,
// rows)` is told the block's key indexes, and stops the reading by returning false.
template <typename Place, typename Take>
bool readRows(GVCrosstabSource& source, const GVCrosstabShape& s, int32_t n, RankedKeys* columnKeys,
              RankedKeys* rowKeys, Place place, Take take) {
  const size_t width = static_cast<size_t>(s.columnLevels + s.rowLevels);
  std::vector<GVCrosstabKey> keys(static_cast<size_t>(kBlock) * width);
  std::vector<int32_t> columnIndex(static_cast<size_t>(kBlock));
  std::vector<int32_t> rowIndex(static_cast<size_t>(kBlock));
  for (int32_t first = 0; first < n; first += kBlock) {
    const int32_t count = std::min(kBlock, n - first);
    source.ReadRows(first, count, s.columnLevels, s.rowLevels, keys.data(), width, place(first), s.valueCount);
    columnKeys->Intern(keys.data(), width, count, columnIndex.data());
    rowKeys->Intern(keys.data() + s.columnLevels, width, count, rowIndex.data());
    if (!take(first, count, columnIndex.data(), rowIndex.data())) return false;
  }
  return true;
}

// The running aggregates of the cells of one column key, by row key index.
// Without a decimal value, a cell's value keeps only its double aggregate and the rows
// it counted: the running aggregate GVCrosstabTotal::Add keeps, in less room.
struct ColumnCells {
  std::vector<uint8_t> seen;            // the cell has source rows
  std::vector<GVCrosstabTotal> totals;  // one per value of each cell, with a decimal value
  std::vector<double> sums;             // one per value of each cell, without one
  std::vector<int32_t> counts;
};

// The rows of `rows` ordered by rank (below `ranks`), rows of one rank in the order
// `rows` gives them (a counting sort).
std::vector<int32_t> orderByRank(const std::vector<int32_t>& rank, int32_t ranks, const std::vector<int32_t>& rows) {
  std::vector<int32_t> start(static_cast<size_t>(ranks) + 1, 0);
  for (int32_t r : rows) ++start[static_cast<size_t>(rank[static_cast<size_t>(r)]) + 1];
  for (size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
  std::vector<int32_t> order(rows.size());
  for (int32_t r : rows) order[static_cast<size_t>(start[static_cast<size_t>(rank[static_cast<size_t>(r)])]++)] = r;
  return order;
}

// The rows whose column rank is below `groups`, ordered by column rank, then row rank,
// then row: one run of rows per cell.
std::vector<int32_t> orderByCell(const std::vector<int32_t>& columnRank, int32_t groups,
                                 const std::vector<int32_t>& rowRank, int32_t ranks) {
  const size_t n = columnRank.size();
  std::vector<int32_t> rows;
  rows.reserve(n);
  // When there are not many more cells than rows, one counting sort on the cell does it.
  const uint64_t cells = static_cast<uint64_t>(groups) * static_cast<uint64_t>(ranks);
  if (cells <= 4 * static_cast<uint64_t>(n) + 1024) {
    std::vector<int32_t> cell(n, -1);
    for (size_t r = 0; r < n; ++r)
      if (columnRank[r] < groups) {
        cell[r] = columnRank[r] * ranks + rowRank[r];
        rows.push_back(static_cast<int32_t>(r));
      }
    return orderByRank(cell, static_cast<int32_t>(cells), rows);
  }
  for (size_t r = 0; r < n; ++r)
    if (columnRank[r] < groups) rows.push_back(static_cast<int32_t>(r));
  return orderByRank(columnRank, groups, orderByRank(rowRank, ranks, rows));
}

std::vector<std::wstring> textsOf(const Key& key) {
  std::vector<std::wstring> texts;
  texts.reserve(key.size());
  for (const GVCrosstabValue& value : key) texts.push_back(value.Shown());
  return texts;
}

// Adds `number` to the double aggregate `total` of `counted` rows.
inline void addApproximate(GVCrosstabFold fold, double number, double* total, int32_t* counted) {
  if (fold == GVCrosstabFold::Max) *total = *counted ? fmax(*total, number) : number;
  else if (fold == GVCrosstabFold::Min) *total = *counted ? fmin(*total, number) : number;
  else *total += number;
  ++*counted;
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

GVCrosstabValue GVCrosstabValue::OfDecimal(const KcDecimal& value) {
  GVCrosstabValue out;
  double number = 0;
  if (KcDecIsNull(&value) || KcDecToDouble(&number, &value) != KC_DEC_OK) return out;
  out.kind = Number;
  out.number = number;
  out.exact = true;
  out.decimal = value;
  return out;
}

std::wstring GVCrosstabValue::Shown() const {
  if (kind != Number || !text.empty()) return text;
  if (exact) {
    wchar_t plain[KC_DEC_TEXT_SIZE];
    if (KcDecToText(plain, &decimal) == KC_DEC_OK) return plain;
  }
  wchar_t buffer[64];
  swprintf(buffer, 64, L"%.15g", number);
  return buffer;
}

GVCrosstabValue GVCrosstabKey::Value() const {
  if (kind == GVCrosstabValue::Number) return GVCrosstabValue::OfNumber(number, std::wstring());
  if (kind == GVCrosstabValue::Text) return GVCrosstabValue::OfText(text ? text : L"");
  return {};
}

int gvCrosstabCompareKeys(const GVCrosstabKey& a, const GVCrosstabKey& b) {
  if (a.kind != b.kind) return a.kind < b.kind ? -1 : 1;
  if (a.kind == GVCrosstabValue::Number) return a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
  if (a.kind == GVCrosstabValue::Text) {
    // Code unit by code unit, a text before the longer texts it begins.
    const wchar_t* x = a.text;
    const wchar_t* y = b.text;
    while (*x && *x == *y) ++x, ++y;
    const auto cx = static_cast<uint16_t>(*x), cy = static_cast<uint16_t>(*y);
    return cx < cy ? -1 : (cx > cy ? 1 : 0);
  }
  return 0;
}

GVCrosstabValue GVCrosstabValue::OfText(std::wstring value) {
  GVCrosstabValue out;
  out.kind = Text;
  out.text = std::move(value);
  return out;
}

void GVCrosstabSource::ReadRows(int32_t first, int32_t count, int columnLevels, int rowLevels, GVCrosstabKey* keys,
                                size_t stride, const GVCrosstabRowValues* values, int valueCount) {
  for (int32_t i = 0; i < count; ++i, keys += stride) {
    const int32_t r = first + i;
    for (int level = 0; level < columnLevels; ++level) keys[level] = ColumnKey(level, r);
    for (int level = 0; level < rowLevels; ++level) keys[columnLevels + level] = RowKey(level, r);
    for (int value = 0; value < valueCount; ++value) {
      const GVCrosstabRowValues& to = values[value];
      if (to.decimals) to.present[i] = RowDecimal(value, r, &to.decimals[i]) ? 1 : 0;
      else if (to.numbers) to.present[i] = RowNumber(value, r, &to.numbers[i]) ? 1 : 0;
    }
  }
}

void GVCrosstabTotal::AddApproximate(GVCrosstabFold fold, double number) {
  addApproximate(fold, number, &total, &counted);
}

void GVCrosstabTotal::Add(GVCrosstabFold fold, double number) {
  AddApproximate(fold, number);
  inexact = true;
}

void GVCrosstabTotal::AddDecimal(GVCrosstabFold fold, const KcDecimal& number) {
  double approximate = 0;
  KcDecToDouble(&approximate, &number);
  const bool first = counted == 0;
  AddApproximate(fold, approximate);
  if (inexact) return;
  if (first) exactTotal = number;
  else if (fold == GVCrosstabFold::Max && KcDecCompare(&number, &exactTotal) > 0) exactTotal = number;
  else if (fold == GVCrosstabFold::Min && KcDecCompare(&number, &exactTotal) < 0) exactTotal = number;
  else if (fold != GVCrosstabFold::Max && fold != GVCrosstabFold::Min &&
           KcDecAdd(&exactTotal, &exactTotal, &number) != KC_DEC_OK)
    inexact = true;
}

GVCrosstabValue GVCrosstabTotal::Value(GVCrosstabFold fold) const {
  if (fold == GVCrosstabFold::Count) return GVCrosstabValue::OfNumber(counted, std::wstring());
  if (!counted) return {};
  if (!inexact) {
    KcDecimal value = exactTotal;
    KcDecimal rows;
    KcDecFromLong(&rows, counted);
    if (fold != GVCrosstabFold::Avg || KcDecDiv(&value, &exactTotal, &rows) == KC_DEC_OK)
      return GVCrosstabValue::OfDecimal(value);
  }
  return GVCrosstabValue::OfNumber(fold == GVCrosstabFold::Avg ? total / counted : total, std::wstring());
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

  const int32_t n = std::max<int32_t>(source.RowCount(), 0);
  const size_t valueCount = static_cast<size_t>(s.valueCount);
  std::vector<GVCrosstabFold> folds;
  for (int value = 0; value < s.valueCount; ++value) folds.push_back(source.Fold(value));
  std::vector<RowNumbers> numbers(valueCount);
  for (size_t value = 0; value < valueCount; ++value)
    if (folds[value] != GVCrosstabFold::None) numbers[value].exact = source.Exact(static_cast<int>(value));
  std::vector<GVCrosstabRowValues> where(valueCount);

  // One pass over the rows reads their keys, interned as they come, and the numbers of
  // the aggregate values. When every value is an aggregate, the cells are added up as
  // the rows come, each in a slot of its own, as long as the slots are not many more
  // than the rows. Otherwise every row's key indexes and numbers go into arrays, and the
  // cells are made from them once the keys are ranked.
  if (s.status) s.status(168);
  RankedKeys columnKeys(s.columnLevels);
  RankedKeys rowKeys(s.rowLevels);
  std::vector<ColumnCells> cellsOf;  // by column key index, while the cells are added up as the rows come
  bool added = std::count(folds.begin(), folds.end(), GVCrosstabFold::None) == 0;
  bool anyExact = false;
  for (const RowNumbers& one : numbers) anyExact = anyExact || one.exact;
  if (added) {
    for (RowNumbers& one : numbers) one.Size(static_cast<size_t>(kBlock));
    const uint64_t budget = 4 * static_cast<uint64_t>(n) + 1024;
    uint64_t slots = 0;
    auto place = [&](int32_t) {
      for (size_t value = 0; value < valueCount; ++value) where[value] = numbers[value].From(0);
      return where.data();
    };
    // Each value's numbers of the block and its aggregate, read once a block.
    struct From {
      const double* numbers;
      const uint8_t* present;
      GVCrosstabFold fold;
    };
    std::vector<From> from(valueCount);
    auto add = [&](int32_t, int32_t count, const int32_t* columns, const int32_t* rows) {
      if (!anyExact)
        for (size_t value = 0; value < valueCount; ++value)
          from[value] = {numbers[value].numbers.data(), numbers[value].present.data(), folds[value]};
      const From* const each = from.data();
      for (int32_t i = 0; i < count; ++i) {
        const size_t column = static_cast<size_t>(columns[i]);
        if (column >= cellsOf.size()) cellsOf.resize(column + 1);
        ColumnCells& cells = cellsOf[column];
        const size_t row = static_cast<size_t>(rows[i]);
        if (row >= cells.seen.size()) {
          const size_t size = std::max(row + 1, std::min(2 * cells.seen.size(), static_cast<size_t>(rowKeys.Count())));
          slots += static_cast<uint64_t>(size - cells.seen.size()) * valueCount;
          if (slots > budget) return false;
          cells.seen.resize(size);
          if (anyExact) {
            cells.totals.resize(size * valueCount);
          } else {
            cells.sums.resize(size * valueCount);
            cells.counts.resize(size * valueCount);
          }
        }
        if (anyExact) {
          cells.seen[row] = 1;
          for (size_t value = 0; value < valueCount; ++value)
            numbers[value].AddTo(&cells.totals[row * valueCount + value], folds[value], static_cast<size_t>(i));
          continue;
        }
        double* const sums = cells.sums.data() + row * valueCount;
        int32_t* const counts = cells.counts.data() + row * valueCount;
        cells.seen[row] = 1;
        for (size_t value = 0; value < valueCount; ++value) {
          const From& one = each[value];
          if (one.present[i]) addApproximate(one.fold, one.numbers[i], &sums[value], &counts[value]);
        }
      }
      return true;
    };
    added = readRows(source, s, n, &columnKeys, &rowKeys, place, add);
    if (!added) cellsOf.clear();
  }
  std::vector<int32_t> columnRank;  // per source row, without `added`
  std::vector<int32_t> rank;
  if (!added) {
    for (size_t value = 0; value < valueCount; ++value)
      if (folds[value] != GVCrosstabFold::None) numbers[value].Size(static_cast<size_t>(n));
    columnRank.resize(static_cast<size_t>(n));
    rank.resize(static_cast<size_t>(n));
    auto place = [&](int32_t first) {
      for (size_t value = 0; value < valueCount; ++value)
        where[value] = numbers[value].From(static_cast<size_t>(first));
      return where.data();
    };
    auto keep = [&](int32_t first, int32_t count, const int32_t* columns, const int32_t* rows) {
      std::copy(columns, columns + count, columnRank.begin() + first);
      std::copy(rows, rows + count, rank.begin() + first);
      return true;
    };
    readRows(source, s, n, &columnKeys, &rowKeys, place, keep);
  }

  // Columns: one column group per distinct column key, in key order.
  const std::vector<int32_t> columnOrder = columnKeys.Rank();
  int32_t groups = 0;
  for (; groups < columnKeys.Count(); ++groups) {
    // A column value that does not fit is dropped, and that is always remembered.
    if (static_cast<int>(columns_.size()) + s.columnLevels * s.valueCount > s.limit) {
      overflow_ = true;
      break;
    }
    if (groups > 0) {
      // Every outer level whose text changes here closes at the previous group's last column.
      for (int level = 0; level + 1 < s.columnLevels; ++level)
        if (gvCrosstabCompareKeys(columnKeys.At(groups - 1, level), columnKeys.At(groups, level)) != 0) {
          columns_.back().closedLevels = s.columnLevels - 1 - level;
          break;
        }
    }
    AddGroup(columnKeys.Of(groups));
    groupKeys_.back() = textsOf(columnKeys.Of(groups));
  }
  if (groups > 0) columns_.back().closedLevels = s.columnLevels - 1;

  // Rows: within each column value, one cell per distinct row key; a row key met for the
  // first time makes a crosstab row with empty cells in every data column. Each row
  // key's rank knows the crosstab row of its level texts, so the cells compare numbers
  // only.
  if (s.status) s.status(169);
  const std::vector<int32_t> rowOrder = rowKeys.Rank();
  const int32_t ranks = rowKeys.Count();
  std::vector<int32_t> textOfRank(static_cast<size_t>(ranks));  // rank -> index of its level texts
  // Distinct keys of texts only show distinct level texts; a number or a null may show
  // what another key shows.
  bool textsOnly = true;
  for (int32_t k = 0; textsOnly && k < ranks; ++k)
    for (int level = 0; textsOnly && level < s.rowLevels; ++level)
      textsOnly = rowKeys.At(k, level).kind == GVCrosstabValue::Text;
  size_t distinctTexts = static_cast<size_t>(ranks);
  if (textsOnly) {
    std::iota(textOfRank.begin(), textOfRank.end(), 0);
  } else {
    std::map<std::vector<std::wstring>, int32_t> textIndex;
    for (int32_t k = 0; k < ranks; ++k) {
      auto found = textIndex.emplace(textsOf(rowKeys.Of(k)), static_cast<int32_t>(textIndex.size()));
      textOfRank[static_cast<size_t>(k)] = found.first->second;
    }
    distinctTexts = textIndex.size();
  }
  std::vector<int32_t> rowOfText(distinctTexts, -1);
  std::vector<int32_t> rankOfRow;  // the row rank each crosstab row was made for
  rankOfRow.reserve(distinctTexts);
  // The crosstab row of row rank `k`, made when its level texts are met for the first
  // time.
  auto crosstabRow = [&](int32_t k) {
    int32_t& at = rowOfText[static_cast<size_t>(textOfRank[static_cast<size_t>(k)])];
    if (at < 0) {
      rankOfRow.push_back(k);
      at = rows_++;
    }
    return at;
  };
  // Once every crosstab row is made: the cells of all columns, empty but for the row
  // columns' level texts.
  auto makeCells = [&] {
    for (GVCrosstabColumn& column : columns_) {
      column.cells.resize(static_cast<size_t>(rows_));
      if (!column.rowColumn) continue;
      for (int32_t at = 0; at < rows_; ++at) {
        GVCrosstabValue& cell = column.cells[static_cast<size_t>(at)];
        cell = rowKeys.At(rankOfRow[static_cast<size_t>(at)], column.position).Value();
        cell.text = cell.Shown();
      }
    }
  };

  if (added) {
    // The crosstab rows are made in order of column value, then row key; the cells of
    // each column value are then filled in the order their slots lie.
    for (int32_t g = 0; g < groups; ++g) {
      const ColumnCells& cells = cellsOf[static_cast<size_t>(columnOrder[static_cast<size_t>(g)])];
      for (int32_t k = 0; k < ranks; ++k) {
        const size_t row = static_cast<size_t>(rowOrder[static_cast<size_t>(k)]);
        if (row < cells.seen.size() && cells.seen[row]) crosstabRow(k);
      }
    }
    makeCells();
    std::vector<int32_t> rankOf(rowOrder.size());
    for (size_t k = 0; k < rowOrder.size(); ++k) rankOf[static_cast<size_t>(rowOrder[k])] = static_cast<int32_t>(k);
    for (int32_t g = 0; g < groups; ++g) {
      const ColumnCells& cells = cellsOf[static_cast<size_t>(columnOrder[static_cast<size_t>(g)])];
      const int first = s.rowLevels + g * s.valueCount;
      for (size_t row = 0; row < cells.seen.size(); ++row) {
        if (!cells.seen[row]) continue;
        const int32_t at = crosstabRow(rankOf[row]);
        for (size_t value = 0; value < valueCount; ++value) {
          const size_t slot = row * valueCount + value;
          GVCrosstabTotal total;
          if (anyExact) {
            total = cells.totals[slot];
          } else {
            total.total = cells.sums[slot];
            total.counted = cells.counts[slot];
            total.inexact = true;
          }
          columns_[first + static_cast<int>(value)].cells[at] = total.Value(folds[value]);
        }
      }
    }
    return true;
  }

  // Otherwise the rows are ordered by cell and each cell's rows go to its value: an
  // aggregate adds up their numbers in row order, any other value is the source's.
  toRanks(columnOrder, &columnRank);
  toRanks(rowOrder, &rank);
  const std::vector<int32_t> byCell = orderByCell(columnRank, groups, rank, ranks);
  // The crosstab rows are made in the order the cells come.
  for (const int32_t row : byCell) crosstabRow(rank[static_cast<size_t>(row)]);
  makeCells();
  std::vector<int32_t> cellRows;
  for (size_t start = 0; start < byCell.size();) {
    const int32_t g = columnRank[static_cast<size_t>(byCell[start])];
    const int32_t k = rank[static_cast<size_t>(byCell[start])];
    size_t end = start + 1;
    while (end < byCell.size() && rank[static_cast<size_t>(byCell[end])] == k &&
           columnRank[static_cast<size_t>(byCell[end])] == g)
      ++end;
    cellRows.assign(byCell.begin() + static_cast<std::ptrdiff_t>(start),
                    byCell.begin() + static_cast<std::ptrdiff_t>(end));
    const int first = s.rowLevels + g * s.valueCount;
    const int32_t at = crosstabRow(k);
    for (size_t value = 0; value < valueCount; ++value) {
      const GVCrosstabFold fold = folds[value];
      if (fold == GVCrosstabFold::None) {
        columns_[first + static_cast<int>(value)].cells[at] = source.Value(static_cast<int>(value), cellRows);
        continue;
      }
      GVCrosstabTotal total;
      for (int32_t row : cellRows) numbers[value].AddTo(&total, fold, static_cast<size_t>(row));
      columns_[first + static_cast<int>(value)].cells[at] = total.Value(fold);
    }
    start = end;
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

void GVCrosstabBuild::AddPlaceholderGroup() {
  if (!groupKeys_.empty() || rows_ != 0) return;
  AddGroup(std::vector<GVCrosstabValue>(static_cast<size_t>(shape_.columnLevels), GVCrosstabValue::OfText(L"")));
  groupKeys_.back().assign(static_cast<size_t>(shape_.columnLevels), L"");
  columns_.back().closedLevels = shape_.columnLevels - 1;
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
