// Sorting: the sort text with its quick form, the key list, the row comparison and
// the sort run.
#include <windows.h>

#include <string.h>
#include <wchar.h>
#include <wctype.h>

#include <new>
#include <string>
#include <vector>

#include "core/instance.h"
#include "core/instance_api.h"
#include "expr/comparators.h"
#include "expr/eval.h"
#include "expr/expr_node.h"
#include "expr/expr_parser.h"
#include "kxcommon/kc_pool.h"
#include "kxcommon/kc_sort.h"
#include "rowdata/control_requests.h"
#include "rowdata/filter_sort.h"
#include "rowdata/group_breaks.h"
#include "rowdata/visible_rows.h"
#include "rowstore/item_values.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace {

// A name of exactly 389 characters still passes; one more makes the quick form give up, and the
// general parser gets the text.
constexpr int kMaxNameChars = 389;
// Five digits keep the value well inside an int for _wtoi: "99999A" is read and then range-tested,
// "123456A" is refused at its sixth digit.
constexpr int kMaxNumberDigits = 5;

// A key rewritten to a direct column comparison keeps the expression it replaced.
struct BoundKey {
  // Has to stay the first member: gvBindSortKeys stores the address of key.head in the sort key
  // and later casts it back to a BoundKey.
  GVColumnKey key;
  GVExprNode* original;
};

// A range test, so it holds only while the column key codes lie together between these two and no
// expression code falls among them.
bool isColumnKeyCode(uint16_t code) { return code >= GV_KEY_COLUMN_NUMBER && code <= GV_KEY_COLUMN_ULONG; }

// The direct comparison of a plain column reference key, or 0 when it has none.
uint16_t directComparison(const GVTableData* data, const GVExprNode* key, uint16_t* column) {
  if (!key) return 0;
  const auto* value = reinterpret_cast<const GVExprValue*>(key);
  switch (key->code) {
    case GV_EXPR_VALUE_NUMBER:
    case GV_EXPR_VALUE_STRING:
    case GV_EXPR_VALUE_STRING_TYPED:
    case GV_EXPR_VALUE_DATE:
    case GV_EXPR_VALUE_TIME:
    case GV_EXPR_VALUE_DATETIME:
    case GV_EXPR_VALUE_DECIMAL:
      break;
    default:
      return 0;
  }
  // The key's code gives only its value type. The tree below it must be a bare column node, since
  // a computed expression has no stored column value to compare.
  const GVExprNode* tree = value->tree;
  if (!tree) return 0;
  switch (tree->code) {
    case GV_EXPR_COLUMN_NUMBER:
    case GV_EXPR_COLUMN_STRING:
    case GV_EXPR_COLUMN_DATE:
    case GV_EXPR_COLUMN_TIME:
    case GV_EXPR_COLUMN_DATETIME:
    case GV_EXPR_COLUMN_DECIMAL:
      break;
    default:
      return 0;
  }
  const auto* ref = reinterpret_cast<const GVExprColumnRef*>(tree);
  // cacheKey reads nothing but rows[r][column], so a reference with rowOffset or original set
  // stays with the evaluator. The range test also guards the columns[] access below.
  if (ref->rowOffset != 0 || ref->original != 0 || ref->column < 1 || ref->column > data->ColumnCount()) return 0;
  const uint8_t type = data->columns[ref->column].type;
  *column = ref->column;
  if (key->code == GV_EXPR_VALUE_STRING || key->code == GV_EXPR_VALUE_STRING_TYPED)
    return tree->code == GV_EXPR_COLUMN_STRING && (type == GV_COL_CHAR || type == GV_COL_TIMESTAMP)
               ? GV_KEY_COLUMN_STRING
               : 0;
  // A number key on a decimal column is compared as decimals. A decimal key on a number, real,
  // long or ulong column gets 0 and is evaluated for each comparison instead.
  if (key->code == GV_EXPR_VALUE_NUMBER || key->code == GV_EXPR_VALUE_DECIMAL) {
    if (tree->code != GV_EXPR_COLUMN_NUMBER && tree->code != GV_EXPR_COLUMN_DECIMAL) return 0;
    switch (type) {
      case GV_COL_NUMBER:
        return key->code == GV_EXPR_VALUE_NUMBER ? GV_KEY_COLUMN_NUMBER : 0;
      case GV_COL_DECIMAL:
        return GV_KEY_COLUMN_DECIMAL;
      case GV_COL_REAL:
        return key->code == GV_EXPR_VALUE_NUMBER ? GV_KEY_COLUMN_REAL : 0;
      case GV_COL_LONG:
        return key->code == GV_EXPR_VALUE_NUMBER ? GV_KEY_COLUMN_LONG : 0;
      case GV_COL_ULONG:
        return key->code == GV_EXPR_VALUE_NUMBER ? GV_KEY_COLUMN_ULONG : 0;
      default:
        return 0;
    }
  }
  if (type != GV_COL_DATETIME && type != GV_COL_DATE && type != GV_COL_TIME) return 0;
  // The node picks the comparison, not the column type: a date node on a datetime column gives
  // GV_KEY_COLUMN_DATE, so its moments go to gvCompareDate.
  switch (tree->code) {
    case GV_EXPR_COLUMN_DATETIME:
      return GV_KEY_COLUMN_DATETIME;
    case GV_EXPR_COLUMN_DATE:
      return GV_KEY_COLUMN_DATE;
    case GV_EXPR_COLUMN_TIME:
      return GV_KEY_COLUMN_TIME;
    default:
      return 0;
  }
}

GVEvalContext evalContext(const GVSortContext* sort) {
  GVEvalContext context;
  context.instance = sort->instance;
  context.table = sort->table;
  context.row = sort->row;
  context.bufferKind = GV_EVAL_PRIMARY;
  return context;
}

// --- the quick form --------------------------------------------------------------------

class KeyList {
 public:
  explicit KeyList(GVInstance* instance) : instance_(instance) {}
  // Frees whatever was not released, so every early return of parseQuickForm drops the keys
  // collected up to then.
  ~KeyList() { gvExprFreeSortKeyList(instance_->pool, list_); }
  KeyList(const KeyList&) = delete;
  KeyList& operator=(const KeyList&) = delete;

  // Takes over `value` only when it returns true; after false the caller still owns the tree and
  // must free it.
  bool Append(GVExprNode* value, uint8_t order) {
    const uint16_t count = list_ ? list_->count : 0;
    // The count is 16 bits wide: at 65535 keys the increment below would wrap to 0.
    if (count == 0xFFFF) return false;
    const size_t bytes = offsetof(GVExprSortKeyList, keys) + sizeof(GVExprSortKey) * (count + 1u);
    auto* grown = static_cast<GVExprSortKeyList*>(KcPoolRealloc(instance_->pool, list_, bytes, instance_->subPool));
    if (!grown) return false;
    list_ = grown;
    // The first allocation holds no count yet, so the known one is written before it is used; for
    // a new list that is 0.
    list_->count = count;
    list_->keys[count].value = value;
    list_->keys[count].order = order;
    ++list_->count;
    return true;
  }
  // Passes ownership to the caller and leaves the destructor nothing to free; null when no key was
  // appended.
  GVExprSortKeyList* Release() {
    GVExprSortKeyList* list = list_;
    list_ = nullptr;
    return list;
  }

 private:
  GVInstance* instance_;
  GVExprSortKeyList* list_ = nullptr;
};

// Ignores case and passes over unnamed columns; the first match wins. Columns count from 1, so 0
// can mean not found.
int columnByName(const GVTableData* data, const std::wstring& name) {
  for (int c = 1; c <= data->ColumnCount(); ++c)
    if (data->columns[c].name && lstrcmpiW(data->columns[c].name, name.c_str()) == 0) return c;
  return 0;
}

// The keys of the quick form, or null when the text is not in it.
GVExprSortKeyList* parseQuickForm(GVInstance* instance, const wchar_t* text) {
  // For "name A, 3D", Name collects the word and skips the blank, Order takes A and appends an
  // ascending key, Between passes the comma, Number reads 3 and Order takes D for a descending
  // key. Anything that does not fit returns null, and gvParseSortCriteria then gives the whole
  // text to the general parser.
  GVTableData* data = instance->rowData;
  GVExprContext* context = instance->exprContext;
  if (!context) return nullptr;
  enum class State { Between, Number, Name, Order };
  State state = State::Between;
  KeyList keys(instance);
  std::wstring token;
  int column = 0;
  for (const wchar_t* p = text;; ++p) {
    const wchar_t c = *p;
    switch (state) {
      case State::Between:
        // The text may end only between keys: "name A" ends here, while a bare "name" reaches its
        // end in Order and is refused.
        if (c == 0) return keys.Release();
        if (iswspace(c) || c == L',') continue;
        if (iswdigit(c)) {
          token.assign(1, c);
          state = State::Number;
          continue;
        }
        if (iswalpha(c)) {
          token.assign(1, c);
          state = State::Name;
          continue;
        }
        return nullptr;
      case State::Number:
        if (iswdigit(c)) {
          if (static_cast<int>(token.size()) >= kMaxNumberDigits) return nullptr;
          token += c;
          continue;
        }
        column = _wtoi(token.c_str());
        state = State::Order;
        --p;  // the letter must follow at once
        continue;
      case State::Name:
        if (iswalnum(c) || c == L'$' || c == L'_') {
          if (static_cast<int>(token.size()) >= kMaxNameChars) return nullptr;
          token += c;
          continue;
        }
        while (*p == L' ' || *p == L'\t') ++p;
        column = columnByName(data, token);
        state = State::Order;
        // p stands on the first character after the blanks. The step back cancels the loop's ++p,
        // so Order examines that character, and a terminating zero is refused there instead of
        // being stepped over.
        --p;
        continue;
      case State::Order: {
        // One letter is the whole order word. In "name asc" the A completes the key, "sc" is then
        // read as a name without an order, and the text is refused here.
        if (c != L'A' && c != L'a' && c != L'D' && c != L'd') return nullptr;
        // Catches the 0 of an unknown name as well as a number out of range, before columns[] is
        // indexed.
        if (column < 1 || column > data->ColumnCount()) return nullptr;
        const GVColumnEntry& entry = data->columns[column];
        if (entry.IsComputed() || entry.IsBlob()) return nullptr;
        GVExprNode* value = gvExprParseSortKey(context, column);
        if (!value) return nullptr;
        if (!keys.Append(value, c == L'D' || c == L'd' ? 1 : 0)) {
          gvExprFreeTree(instance->pool, value);
          return nullptr;
        }
        state = State::Between;
        continue;
      }
    }
  }
}

// --- the sort run ------------------------------------------------------------------------

// One key's values read once for every row, so that a sort compares without reading
// the rows again (a row file read per comparison would dominate a disk sort).
struct CachedKey {
  uint16_t code = 0;  // GV_KEY_COLUMN_*, or 0: the key is evaluated per comparison
  // Copied from the sort key: bit value 1 is descending, bit value 2 compares strings ordinally.
  uint8_t order = 0;
  // Set only when code is 0; the tree stays owned by the table's key list.
  const GVExprNode* expression = nullptr;
  std::vector<uint8_t> isNull;
  std::vector<double> numbers;        // number
  std::vector<int64_t> integers;      // long, ulong
  std::vector<float> reals;           // real
  std::vector<KcDecimal> decimals;    // decimal
  std::vector<KcDateTime> moments;    // datetime, date, time
  std::vector<const wchar_t*> texts;  // strings: the slot itself (memory) or the arena
  std::vector<uint32_t> offsets;      // strings read from the row file: arena offsets
};

struct SortRun {
  GVSortContext context;
  std::vector<CachedKey> keys;
  // Zero-terminated texts one after another. Keys hold offsets into it, not pointers, because
  // growing the vector moves its storage.
  std::vector<wchar_t> arena;
  void*** rows;  // the rows as they stood before the sort
  bool arenaTexts = false;
};

// Fills the one vector that fits key.code, indexed by the row's position in the primary buffer. It
// must run before any row moves, or the indexes would name other rows.
void cacheKey(SortRun& run, CachedKey& key, uint16_t column) {
  GVDataBuffer* primary = run.context.table->primary;
  GVInstance* instance = run.context.instance;
  const int32_t count = primary->rowCount;
  const uint16_t storage = primary->storageKind;
  key.isNull.assign(static_cast<size_t>(count), 0);
  switch (key.code) {
    case GV_KEY_COLUMN_NUMBER:
      key.numbers.assign(static_cast<size_t>(count), 0);
      break;
    case GV_KEY_COLUMN_LONG:
    case GV_KEY_COLUMN_ULONG:
      key.integers.assign(static_cast<size_t>(count), 0);
      break;
    case GV_KEY_COLUMN_REAL:
      key.reals.assign(static_cast<size_t>(count), 0);
      break;
    case GV_KEY_COLUMN_DECIMAL:
      key.decimals.assign(static_cast<size_t>(count), KcDecimal{});
      break;
    case GV_KEY_COLUMN_STRING:
      if (storage == 0) key.texts.assign(static_cast<size_t>(count), nullptr);
      else key.offsets.assign(static_cast<size_t>(count), 0);
      break;
    default:
      key.moments.assign(static_cast<size_t>(count), KcDateTime{});
      break;
  }
  for (int32_t r = 0; r < count; ++r) {
    void* slot = primary->rows[r][column];
    if (!slot) {
      key.isNull[static_cast<size_t>(r)] = 1;
      continue;
    }
    // Strings held in memory are referenced, not copied, so they need no fetch and no release.
    if (key.code == GV_KEY_COLUMN_STRING && storage == 0) {
      key.texts[static_cast<size_t>(r)] = static_cast<const wchar_t*>(slot);
      continue;
    }
    void* value = gvFetchItemValue(instance, column, storage, slot);
    // A value that cannot be fetched counts as null and sorts like an empty slot.
    if (!value) {
      key.isNull[static_cast<size_t>(r)] = 1;
      continue;
    }
    const size_t i = static_cast<size_t>(r);
    switch (key.code) {
      case GV_KEY_COLUMN_NUMBER:
        key.numbers[i] = *static_cast<double*>(value);
        break;
      case GV_KEY_COLUMN_LONG:
        key.integers[i] = *static_cast<int32_t*>(value);
        break;
      case GV_KEY_COLUMN_ULONG:
        // Widened without a sign, so 4294967295 stays above 1 and long and ulong can share one
        // 64-bit comparison.
        key.integers[i] = *static_cast<uint32_t*>(value);
        break;
      case GV_KEY_COLUMN_REAL:
        key.reals[i] = *static_cast<float*>(value);
        break;
      case GV_KEY_COLUMN_DECIMAL:
        key.decimals[i] = *static_cast<KcDecimal*>(value);
        break;
      case GV_KEY_COLUMN_STRING: {
        const auto* text = static_cast<const wchar_t*>(value);
        // The terminating zero is copied too: "ab" and then "c" get the offsets 0 and 3.
        key.offsets[i] = static_cast<uint32_t>(run.arena.size());
        run.arena.insert(run.arena.end(), text, text + wcslen(text) + 1);
        run.arenaTexts = true;
        break;
      }
      default:
        key.moments[i] = *static_cast<KcDateTime*>(value);
        break;
    }
    // The value has been copied by now, so no cached key points into what is released here.
    gvReleaseItemValue(instance, column, storage, value);
  }
}

int compareCached(const SortRun& run, const CachedKey& key, size_t a, size_t b, int* hadNull) {
  const bool nullA = key.isNull[a] != 0, nullB = key.isNull[b] != 0;
  if (nullA || nullB) {
    *hadNull = 1;
    // Two nulls are equal, which lets the next key decide; a single null comes first.
    return nullA == nullB ? 0 : nullA ? -1 : 1;
  }
  *hadNull = 0;
  switch (key.code) {
    case GV_KEY_COLUMN_NUMBER:
      return gvCompareDouble(&key.numbers[a], &key.numbers[b], nullptr);
    case GV_KEY_COLUMN_LONG:
    case GV_KEY_COLUMN_ULONG:
      return key.integers[a] < key.integers[b] ? -1 : key.integers[a] > key.integers[b] ? 1 : 0;
    case GV_KEY_COLUMN_REAL:
      return gvCompareReal(&key.reals[a], &key.reals[b], nullptr);
    case GV_KEY_COLUMN_DECIMAL:
      return gvCompareDecimal(&key.decimals[a], &key.decimals[b], nullptr);
    case GV_KEY_COLUMN_DATETIME:
      return gvCompareDateTime(&key.moments[a], &key.moments[b], nullptr);
    case GV_KEY_COLUMN_DATE:
      return gvCompareDate(&key.moments[a], &key.moments[b], nullptr);
    case GV_KEY_COLUMN_TIME:
      return gvCompareTime(&key.moments[a], &key.moments[b], nullptr);
    case GV_KEY_COLUMN_STRING: {
      // texts is filled only for rows held in memory and then has one entry per row, so an empty
      // vector means the strings are in the arena.
      const wchar_t* x = key.texts.empty() ? run.arena.data() + key.offsets[a] : key.texts[a];
      const wchar_t* y = key.texts.empty() ? run.arena.data() + key.offsets[b] : key.texts[b];
      return (key.order & 2) ? gvCompareStringOrdinal(x, y, nullptr) : gvCompareString(x, y, nullptr);
    }
    default:
      return 0;
  }
}

// The comparison of two row indexes of the run.
int compareIndexes(void* context, const void* a, const void* b) {
  const auto& run = *static_cast<const SortRun*>(context);
  // The items are row numbers carried as pointers and are not dereferenced; row 0 arrives as a
  // null pointer.
  const size_t x = reinterpret_cast<uintptr_t>(a), y = reinterpret_cast<uintptr_t>(b);
  for (const CachedKey& key : run.keys) {
    int hadNull = 0;
    int result;
    if (key.code) {
      result = compareCached(run, key, x, y, &hadNull);
    } else {
      GVEvalContext context = evalContext(&run.context);
      result = gvCompareRowsByExpr(&context, key.expression, run.rows[x], run.rows[y], &hadNull, key.order & 2);
    }
    // Later keys count only on a tie. A descending key turns the result around unless a null
    // decided it: 5 against 9 goes from -1 to 1, but null against 9 stays -1, so nulls lead in
    // both orders.
    if (result != 0) return (key.order & 1) && !hadNull ? -result : result;
  }
  return 0;
}

}  // namespace

// A list already at *where is freed on success, so the pointer must be null or hold a list from
// this instance's pool.
int gvParseSortCriteria(GVInstance* instance, const wchar_t* text, GVExprSortKeyList** where, int general) {
  GVTableData* data = instance ? instance->rowData : nullptr;
  if (!data) return -1;
  // Without a text the user is asked through the control's sort dialog; a report
  // without a control, or one that suppresses dialogs, has nobody to ask.
  if (!text) {
    wchar_t* asked = gvRequestSortText(instance);
    // The instance may be gone once the dialog returns, so it is looked up again before its
    // members are used.
    if (!asked || !gvIsKnownInstance(instance)) return -1;
    // A dialog without criteria answers a blank: no sort.
    const bool none = wcsspn(asked, L" ") == wcslen(asked);
    const int result = gvParseSortCriteria(instance, none ? L"" : asked, where, general);
    KcPoolFree(instance->pool, asked);
    return result;
  }
  GVExprSortKeyList** target = where ? where : &data->sortCriteria;
  GVExprSortKeyList* list = nullptr;
  if (text[0]) {
    list = parseQuickForm(instance, text);
    if (!list) {
      GVExprContext* context = instance->exprContext;
      if (!context) return -1;
      // The general parser reads its input from the context. The old pointer is put back even when
      // parsing fails, so the context does not keep pointing at the caller's text.
      const wchar_t* saved = context->text;
      context->text = text;
      list = gvExprParseSortList(context, general);
      context->text = saved;
      if (!list) return -1;
    }
  }
  instance->stateFlags |= GV_FILTER_SORT_CHANGED;
  // Reached only with an accepted or empty text, which is why a refused one leaves the old list in
  // place.
  gvExprFreeSortKeyList(instance->pool, *target);
  // A list without keys is stored as null, the same state that an empty text gives.
  if (list && list->count == 0) {
    gvExprFreeSortKeyList(instance->pool, list);
    list = nullptr;
  }
  *target = list;
  return 1;
}

// Calls come in pairs around a sort: between them key.value may point to a BoundKey, and the
// expression it replaced is reachable only through `original`.
void gvBindSortKeys(GVInstance* instance, int bind) {
  GVTableData* data = instance ? instance->rowData : nullptr;
  GVExprSortKeyList* keys = data ? data->sortCriteria : nullptr;
  if (!keys) return;
  for (uint16_t i = 0; i < keys->count; ++i) {
    GVExprSortKey& key = keys->keys[i];
    if (!key.value) continue;
    if (bind) {
      uint16_t column = 0;
      const uint16_t code = directComparison(data, key.value, &column);
      if (!code) continue;
      auto* bound = static_cast<BoundKey*>(gvInstanceAlloc(instance, sizeof(BoundKey)));
      // Running out of memory here does not stop the sort: the key keeps its expression and is
      // evaluated for each comparison.
      if (!bound) continue;
      bound->key.head.code = code;
      bound->key.column = column;
      bound->original = key.value;
      key.value = &bound->key.head;
    } else if (isColumnKeyCode(key.value->code)) {
      // Only rewritten keys carry a column key code, so restoring a list that was not bound
      // changes nothing.
      auto* bound = reinterpret_cast<BoundKey*>(key.value);
      key.value = bound->original;
      KcPoolFree(instance->pool, bound);
    }
  }
}

// Follows the same order and null rules as compareIndexes, but takes the row records themselves
// and reads the table's key list on every call, without cached values.
int gvCompareSortRows(void* context, const void* rowA, const void* rowB) {
  const auto* sort = static_cast<const GVSortContext*>(context);
  const GVExprSortKeyList* keys = sort && sort->table ? sort->table->sortCriteria : nullptr;
  if (!keys || keys->count == 0) return 0;
  GVEvalContext eval = evalContext(sort);
  auto** a = static_cast<void**>(const_cast<void*>(rowA));
  auto** b = static_cast<void**>(const_cast<void*>(rowB));
  for (uint16_t i = 0; i < keys->count; ++i) {
    const GVExprSortKey& key = keys->keys[i];
    if (!key.value) continue;
    int hadNull = 0;
    const int result = gvCompareRowsByExpr(&eval, key.value, a, b, &hadNull, key.order & 2);
    if (result != 0) return (key.order & 1) && !hadNull ? -result : result;
  }
  return 0;
}

int gvSort(GVInstance* instance, int layout) {
  GVTableData* data = instance ? instance->rowData : nullptr;
  if (!data || !data->sortCriteria || data->sortCriteria->count == 0 || !data->primary ||
      data->primary->rowCount <= 0 || !data->primary->rows)
    return 0;
  GVDataBuffer* primary = data->primary;
  const int32_t count = primary->rowCount;
  try {
    SortRun run;
    run.context = GVSortContext{instance, data, 0, 0};
    run.rows = primary->rows;
    // Must come before the keys are copied below: the rewritten code is what tells a column to
    // cache from an expression to evaluate.
    gvBindSortKeys(instance, 1);
    const GVExprSortKeyList* keys = data->sortCriteria;
    run.keys.resize(keys->count);
    for (uint16_t i = 0; i < keys->count; ++i) {
      CachedKey& key = run.keys[i];
      const GVExprSortKey& source = keys->keys[i];
      key.order = source.order;
      if (source.value && isColumnKeyCode(source.value->code)) {
        key.code = source.value->code;
        cacheKey(run, key, reinterpret_cast<const GVColumnKey*>(source.value)->column);
      } else {
        key.expression = source.value;
      }
    }
    // The sort moves these row numbers, not the rows, so the cached values can stay in place and
    // keep their indexes.
    std::vector<void*> order(static_cast<size_t>(count));
    for (int32_t r = 0; r < count; ++r)
      order[static_cast<size_t>(r)] = reinterpret_cast<void*>(static_cast<uintptr_t>(r));
    // Rows under evaluation are read in place: keep a copy of the array as it stands.
    std::vector<void**> before(primary->rows, primary->rows + count);
    run.rows = before.data();
    // KcSortItems gets a 16-bit count; the limit of 16000 keeps the cast from cutting it.
    const int sorted = count > GV_SORT_SMALL_LIMIT
                           ? KcSortItemsLarge(&run, order.data(), static_cast<uint32_t>(count), compareIndexes)
                           : KcSortItems(&run, order.data(), static_cast<uint16_t>(count), compareIndexes);
    // Restored before the result is tested, so a failed sort also leaves the key list as it was.
    // The rows have not been moved at that point.
    gvBindSortKeys(instance, 0);
    if (!sorted) return 0;
    // order[r] is the old position of the row that now belongs at r: {2, 0, 1} turns X, Y, Z into
    // Z, X, Y. The source has to be the copy, since the loop overwrites primary->rows.
    for (int32_t r = 0; r < count; ++r)
      primary->rows[r] = before[reinterpret_cast<uintptr_t>(order[static_cast<size_t>(r)])];
  } catch (const std::bad_alloc&) {
    // Memory can run out after the keys were rewritten, so they are restored here too. Nothing
    // allocates once rows are being written back, so their old order is intact.
    gvBindSortKeys(instance, 0);
    return 0;
  }
  if (layout && instance->report && !(instance->modeFlags & GV_MODE_NESTED_CHILD)) gvRequestLayout(instance);
  return 1;
}

int gvSortAndRedraw(GVInstance* instance) {
  // A null instance gives 0 here, so the members below are touched only after a completed sort.
  const int sorted = gvSort(instance, 1);
  if (sorted) {
    // The old index would now name a different row, so the position returns to the first row,
    // index 0, and the view to the top.
    if (instance->rowData) instance->rowData->currentRow = instance->rowData->primary->rowCount > 0 ? 0 : -1;
    instance->topRow = 0;
    gvComputeVisibleRows(instance, 0);
    gvRecalcAggregates(instance);
  }
  return sorted;
}
