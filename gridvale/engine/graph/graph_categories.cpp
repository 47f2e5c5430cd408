// The category table.
#include "graph/graph_categories.h"

#include "graph/graph_model.h"
#include "graph/graph_series.h"

namespace {

// Keeps a graph's categories as an ordered table of cloned values, numbered from 1, and moves the
// points of the graph's series when a category's position changes. Add hands the value to
// InsertSorted when the table is sorted and otherwise ends in InsertAt or SetAt; the text forms
// wrap their text in a temporary value first. A successful edit marks the graph's picture stale. A
// table without a graph runs the same code, with the point steps doing nothing.
void GV_THISCALL emptyHook(QFCPPMEM*) {}

// Missing items compare equal; descending order negates.
int compareCategories(void* context, const void* a, const void* b) {
  if (!a || !b) return 0;
  const int32_t result = static_cast<const QFCPPDATA*>(a)->Compare(static_cast<const QFCPPDATA*>(b));
  // The context is the sort order that Sort passes in; descending turns a result of 1 into -1.
  return *static_cast<const int32_t*>(context) == BGR_SORT_DESCENDING ? -result : result;
}

}  // namespace

const BGRCATEGORY::Vtbl BGRCATEGORY::kVtbl = {{emptyHook, BGRCATEGORY::DeletingDestructor}};

BGRCATEGORY::BGRCATEGORY(BGRGRAPH* link) noexcept : values(25), graph(link), sortOrder(BGR_SORT_NONE) {
  vtbl = &kVtbl.base;
  values.pool = pool;  // a member table takes its blocks from the category table's pool
  values.subPool = subPool;
}

BGRCATEGORY::BGRCATEGORY(const BGRCATEGORY& other, BGRGRAPH* link) noexcept
    : QFCPPMEM(), values(25), graph(link), sortOrder(other.sortOrder) {
  vtbl = &kVtbl.base;
  values.pool = pool;
  values.subPool = subPool;
  for (int32_t i = 1; i <= other.Count(); ++i) {
    auto* source = static_cast<const QFCPPDATA*>(other.values.GetAt(i));
    QFCPPDATA* copy = source ? source->CloneInto(this) : nullptr;
    // Position 0 appends, so the clones keep the source's order. A clone the table could not take
    // has no other owner and is deleted here.
    if (copy && values.Insert(copy, 0) == 0) copy->Delete();
  }
}

void* GV_THISCALL BGRCATEGORY::DeletingDestructor(QFCPPMEM* self, uint32_t flags) {
  if (auto* table = static_cast<BGRCATEGORY*>(self)) {
    // The table owns its values, so they are deleted while their pointers can still be reached,
    // before the slots and then the table itself go.
    for (int32_t i = table->Count(); i >= 1; --i)
      if (auto* value = static_cast<QFCPPDATA*>(table->values.GetAt(i))) value->Delete();
    table->values.RemoveAll();
  }
  return QFCPPMEM::Destroy(self, flags);
}

void BGRCATEGORY::MarkChanged() {
  if (graph) graph->MarkStale();
}

void BGRCATEGORY::InsertPoints(int32_t position) {
  for (int32_t i = 1; graph && i <= graph->SeriesCount(); ++i)
    if (BGRSERIES* series = graph->SeriesAt(i)) series->InsertEmptyPoint(position);
}

// A series can hold fewer points than there are categories, since appending a category adds no
// point; such a series has nothing to delete at this position.
void BGRCATEGORY::RemovePoints(int32_t position) {
  for (int32_t i = 1; graph && i <= graph->SeriesCount(); ++i)
    if (BGRSERIES* series = graph->SeriesAt(i); series && position <= series->PointCount())
      series->DeletePoint(position);
}

void BGRCATEGORY::SwapPoints(int32_t a, int32_t b) {
  for (int32_t i = 1; graph && i <= graph->SeriesCount(); ++i)
    if (BGRSERIES* series = graph->SeriesAt(i)) series->SwapPoints(a, b);
}

void BGRCATEGORY::ClearPoints() {
  for (int32_t i = 1; graph && i <= graph->SeriesCount(); ++i)
    if (BGRSERIES* series = graph->SeriesAt(i)) series->ClearData();
}

int BGRCATEGORY::SampleData() const { return graph && graph->sampleMode != 0 ? 1 : 0; }

// The caller must Delete the result.
QFCPPTEXT* BGRCATEGORY::TemporaryText(const wchar_t* text) const {
  QFCPPDISPLAYDEF* definition = new (this) QFCPPDISPLAYDEF();
  if (!definition) return nullptr;
  QFCPPTEXT* value = new (this) QFCPPTEXT(definition, text);
  if (!value) {
    // No value has taken the definition over yet, so it must be deleted separately here.
    definition->Delete();
    return nullptr;
  }
  // From here on, deleting the value takes its definition along.
  value->ownsDisplayDef = 1;
  return value;
}

int32_t BGRCATEGORY::ValueAt(int32_t position, QFCPPDATA** out) const {
  if (out) *out = nullptr;
  if (position < 1 || position > Count()) return -1;
  if (out) *out = static_cast<QFCPPDATA*>(values.GetAt(position));
  return 0;
}

int32_t BGRCATEGORY::SortOrder(int32_t* out) const {
  if (out) *out = sortOrder;
  return 0;
}

int32_t BGRCATEGORY::Find(const QFCPPDATA* value) const {
  if (!value) return -1;
  for (int32_t i = 1; i <= Count(); ++i) {
    auto* held = static_cast<const QFCPPDATA*>(values.GetAt(i));
    if (held && held->Compare(value) == 0) return i;
  }
  return -1;
}

int32_t BGRCATEGORY::FindText(const wchar_t* text) const {
  QFCPPTEXT* probe = TemporaryText(text);
  if (!probe) return -1;
  const int32_t found = Find(probe);
  probe->Delete();
  return found;
}

int32_t BGRCATEGORY::SetAt(int32_t position, const QFCPPDATA* value) {
  if (position < 1) return 0;
  if (!value) return -1;
  // With 3 categories, position 9 becomes 4, so an append leaves no gap; the position really used
  // is returned.
  if (position > Count()) position = Count() + 1;
  // The clone is made and stored before the old value is deleted, so a failure leaves the old
  // category in place and the caller may even pass the value held at this very position.
  QFCPPDATA* copy = value->CloneInto(this);
  if (!copy) return -1;
  auto* old = static_cast<QFCPPDATA*>(values.GetAt(position));
  if (values.SetAt(position, copy) == 0) {
    copy->Delete();
    return -1;
  }
  if (old) old->Delete();
  MarkChanged();
  return position;
}

int32_t BGRCATEGORY::SetAtText(int32_t position, const wchar_t* text) {
  QFCPPTEXT* value = TemporaryText(text);
  if (!value) return -1;
  const int32_t result = SetAt(position, value);
  value->Delete();
  return result;
}

int32_t BGRCATEGORY::InsertAt(const QFCPPDATA* value, int32_t position, int unique) {
  if (!value || position < 0) return -1;
  // An equal value is refused here, whereas Add answers with its existing position.
  if (unique && Find(value) > 0) return -1;
  // Appending shifts no category, so it goes through SetAt and skips InsertPoints.
  if (position == 0 || position > Count()) return SetAt(Count() + 1, value);
  QFCPPDATA* copy = value->CloneInto(this);
  if (!copy) return -1;
  if (values.Insert(copy, position) == 0) {
    copy->Delete();
    return -1;
  }
  InsertPoints(position);
  MarkChanged();
  return position;
}

// Returns the existing position when an equal value is met, which keeps a sorted table free of
// duplicates. The scan relies on the table already being in order, and an unsorted table gives -1.
int32_t BGRCATEGORY::InsertSorted(const QFCPPDATA* value) {
  if (!value) return -1;
  if (sortOrder == BGR_SORT_ASCENDING) {
    for (int32_t i = 1; i <= Count(); ++i) {
      const int32_t order = static_cast<const QFCPPDATA*>(values.GetAt(i))->Compare(value);
      // In 2, 5, 9 the value 4 stops at 5 and is inserted at position 2.
      if (order > 0) return InsertAt(value, i, 0);
      if (order == 0) return i;
    }
    return InsertAt(value, 0, 0);
  }
  if (sortOrder == BGR_SORT_DESCENDING) {
    // Scanned from the smallest value up: in 9, 5, 2 the value 4 passes 2, stops at 5 in position
    // 2 and goes in at 3.
    for (int32_t i = Count(); i >= 1; --i) {
      const int32_t order = static_cast<const QFCPPDATA*>(values.GetAt(i))->Compare(value);
      if (order > 0) return InsertAt(value, i + 1, 0);
      if (order == 0) return i;
    }
    // Larger than every held value, so it goes first; an empty table takes the append path
    // instead.
    return InsertAt(value, Count() == 0 ? 0 : 1, 0);
  }
  return -1;
}

int32_t BGRCATEGORY::Add(const QFCPPDATA* value, int32_t position, int unique) {
  if (position < 0 || !value) return -1;
  // A sorted table ignores both the position and the unique flag.
  if (sortOrder == BGR_SORT_ASCENDING || sortOrder == BGR_SORT_DESCENDING) return InsertSorted(value);
  if (unique) {
    const int32_t found = Find(value);
    if (found > 0) return found;
  }
  if (position >= 1 && position <= Count()) return InsertAt(value, position, 0);
  return SetAt(Count() + 1, value);
}

int32_t BGRCATEGORY::AddText(const wchar_t* text, int32_t position, int unique) {
  QFCPPTEXT* value = TemporaryText(text);
  if (!value) return -1;
  const int32_t result = Add(value, position, unique);
  value->Delete();
  return result;
}

int32_t BGRCATEGORY::Remove(const QFCPPDATA* value) {
  const int32_t position = Find(value);
  if (position < 0) return -1;
  // Deleted before RemoveAt, which drops the table's only pointer to it.
  static_cast<QFCPPDATA*>(values.GetAt(position))->Delete();
  values.RemoveAt(position);
  RemovePoints(position);
  MarkChanged();
  return 0;
}

int32_t BGRCATEGORY::Clear() {
  for (int32_t i = Count(); i >= 1; --i)
    if (auto* value = static_cast<QFCPPDATA*>(values.GetAt(i))) value->Delete();
  values.RemoveAll();
  ClearPoints();
  MarkChanged();
  return 0;
}

int32_t BGRCATEGORY::Sort() {
  if (sortOrder != BGR_SORT_ASCENDING && sortOrder != BGR_SORT_DESCENDING) return -1;
  // Sorting a copy of the pointers leaves the real table untouched until each move can be repeated
  // on the points.
  QFCPPREFTABLE* sorted = new (this) QFCPPREFTABLE(values);
  if (!sorted) return -1;
  if (sorted->Count() != Count()) {  // the copy could not hold every slot
    sorted->Delete();
    return -1;
  }
  int32_t order = sortOrder;
  sorted->Sort(&order, compareCategories);
  for (int32_t i = 1; i <= sorted->Count(); ++i) {
    void* wanted = sorted->GetAt(i);
    // Slots before i are already final. For C, A, B sorted to A, B, C, the swaps are 1 with 2,
    // then 2 with 3, each made in the series too. Matching by pointer, not by Compare, keeps equal
    // values with their own points.
    for (int32_t j = i; j <= Count(); ++j) {
      if (values.GetAt(j) != wanted) continue;
      if (j != i) {
        values.Swap(i, j);
        SwapPoints(i, j);
      }
      break;
    }
  }
  sorted->Delete();
  MarkChanged();
  return 0;
}

int32_t BGRCATEGORY::SetSortOrder(int32_t order) {
  if (order == sortOrder) return 0;
  // Stored first, because Sort reads the order from this field. Changing to BGR_SORT_NONE leaves
  // the categories where they stand.
  sortOrder = order;
  MarkChanged();
  const bool remade = SampleData() == 1;
  if (remade) graph->RegenerateSample();
  else if (order == BGR_SORT_ASCENDING || order == BGR_SORT_DESCENDING) Sort();
  return 0;
}
