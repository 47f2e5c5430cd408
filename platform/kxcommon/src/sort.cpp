// Stable sorts of item pointers over the caller's comparison.
#include "kxcommon/kc_sort.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

template <class Less>
int StableSort(void** items, uint32_t count, Less less) {
  if (count < 2) return 1;
  if (!items) return 0;
  try {
    std::stable_sort(items, items + count, less);
  } catch (...) {  // nothing here should throw, but nothing may leave the library
    return 0;
  }
  return 1;
}

// Sorts positions stably by item, then orders the runs of equal items by their
// first position: groups in order of appearance, each group in its own order.
int Group(void* context, void** items, uint32_t count, KcSortCompareFn compare) {
  if (count < 2) return 1;
  if (!items || !compare) return 0;
  try {
    std::vector<uint32_t> order(count);
    for (uint32_t i = 0; i < count; ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](uint32_t a, uint32_t b) { return compare(context, items[a], items[b]) < 0; });
    struct Run {
      uint32_t first;  // position of the group's first item in the input
      uint32_t begin, end;
    };
    std::vector<Run> runs;
    for (uint32_t i = 0; i < count;) {
      uint32_t j = i + 1;
      while (j < count && compare(context, items[order[i]], items[order[j]]) == 0) ++j;
      runs.push_back(Run{order[i], i, j});
      i = j;
    }
    std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.first < b.first; });
    std::vector<void*> result;
    result.reserve(count);
    for (const Run& run : runs)
      for (uint32_t k = run.begin; k < run.end; ++k) result.push_back(items[order[k]]);
    std::memcpy(items, result.data(), sizeof(void*) * size_t{count});
  } catch (...) {
    return 0;
  }
  return 1;
}

}  // namespace

KCAPI int KcSortItemsLarge(void* context, void** items, uint32_t count, KcSortCompareFn compare) {
  if (!compare) return count < 2;
  return StableSort(items, count, [context, compare](void* a, void* b) { return compare(context, a, b) < 0; });
}

KCAPI int KcSortItems(void* context, void** items, uint16_t count, KcSortCompareFn compare) {
  return KcSortItemsLarge(context, items, count, compare);
}

KCAPI int KcSortArray(void** items, uint32_t count, KcSortArrayCompareFn compare) {
  if (!compare) return count < 2;
  return StableSort(items, count, [compare](void* a, void* b) { return compare(a, b) < 0; });
}

KCAPI int KcSortItemsGroupedLarge(void* context, void** items, uint32_t count, KcSortCompareFn compare) {
  return Group(context, items, count, compare);
}

KCAPI int KcSortItemsGrouped(void* context, void** items, uint16_t count, KcSortCompareFn compare) {
  return Group(context, items, count, compare);
}
