// The typedef table and the overload table of an IDL generation run.
#include "idl_tables.h"

#include <cstring>
#include <cwchar>

#include <kxcommon/kc_pool.h>

namespace {

// Names and types are short: item buffers of 48 characters, regrown for longer ones.
constexpr int kTextStep = 32;

// Room for `entries` values of T with every byte zero, or null when KcNew fails; the caller frees
// it with KcDelete. T has to be a type for which zero bytes are a valid value, here int32_t and
// int32_t*.
template <class T>
T* NewZeroed(int32_t entries) {
  auto* block = static_cast<T*>(KcNew(static_cast<size_t>(entries) * sizeof(T)));
  if (block) memset(block, 0, static_cast<size_t>(entries) * sizeof(T));
  return block;
}

// Exact and case-sensitive. A null equals nothing, not even another null, so it can never count as
// a match in the searches below.
bool Same(const wchar_t* a, const wchar_t* b) { return a && b && wcscmp(a, b) == 0; }

}  // namespace

KXOCGTypedefTable::KXOCGTypedefTable() {
  names_.SetGrowStep(kTextStep);
  elementTypes_.SetGrowStep(kTextStep);
}

KXOCGTypedefTable::~KXOCGTypedefTable() { FreeEntries(); }

// Frees the size arrays of the first count_ entries before the block that holds their pointers,
// then returns to the state of a new table, so that Grow can start again from capacity 0. The two
// string lists are not touched here.
void KXOCGTypedefTable::FreeEntries() {
  for (int32_t i = 0; i < count_; ++i) {
    if (dimensionSizes_ && dimensionSizes_[i]) KcDelete(dimensionSizes_[i]);
  }
  if (isArray_) KcDelete(isArray_);
  if (dimensionCounts_) KcDelete(dimensionCounts_);
  if (dimensionSizes_) KcDelete(dimensionSizes_);
  isArray_ = dimensionCounts_ = nullptr;
  dimensionSizes_ = nullptr;
  capacity_ = count_ = 0;
}

// The lists are emptied together with the entries because AddArray demands that a new name lands
// at position count_, which is 0 again after this.
void KXOCGTypedefTable::Reset() {
  FreeEntries();
  names_.Clear();
  elementTypes_.Clear();
}

// Adds room for ten more entries. All three blocks are obtained before a member changes, so a
// failure leaves the table as it was.
bool KXOCGTypedefTable::Grow() {
  const int32_t grown = capacity_ + 10;
  auto* flags = NewZeroed<int32_t>(grown);
  auto* counts = NewZeroed<int32_t>(grown);
  auto* sizes = NewZeroed<int32_t*>(grown);
  if (!flags || !counts || !sizes) {
    if (flags) KcDelete(flags);
    if (counts) KcDelete(counts);
    if (sizes) KcDelete(sizes);
    return false;
  }
  // On the first growth the old blocks are null and there is nothing to copy. The copy of
  // dimensionSizes_ takes over the pointers to the size arrays, which is why only the old pointer
  // block is freed below and not the arrays.
  if (count_ > 0) {
    memcpy(flags, isArray_, static_cast<size_t>(count_) * sizeof(int32_t));
    memcpy(counts, dimensionCounts_, static_cast<size_t>(count_) * sizeof(int32_t));
    memcpy(sizes, dimensionSizes_, static_cast<size_t>(count_) * sizeof(int32_t*));
  }
  if (isArray_) KcDelete(isArray_);
  if (dimensionCounts_) KcDelete(dimensionCounts_);
  if (dimensionSizes_) KcDelete(dimensionSizes_);
  isArray_ = flags;
  dimensionCounts_ = counts;
  dimensionSizes_ = sizes;
  capacity_ = grown;
  return true;
}

HRESULT KXOCGTypedefTable::AddSequence(const wchar_t* name, const wchar_t* elementType) {
  return AddArray(name, elementType, -1, nullptr);
}

HRESULT KXOCGTypedefTable::AddArray(const wchar_t* name, const wchar_t* elementType, int32_t dimensionCount,
                                    const int32_t* sizes) {
  // dimensionCount -1 marks a sequence (from AddSequence).
  const bool array = dimensionCount >= 0;
  // A dimension count of 0 is accepted without sizes and makes an array entry with no brackets in
  // its line.
  if (!name || !elementType || (array && dimensionCount > 0 && !sizes)) return KXG_FAIL;
  // Growing comes before the lists are touched, so a failure here needs no undoing.
  if (count_ >= capacity_ && !Grow()) return KXG_FAIL;
  int32_t* copied = nullptr;
  if (array && dimensionCount > 0) {
    // The entry keeps its own copy of the sizes, so the caller's array need not outlive the call.
    copied = NewZeroed<int32_t>(dimensionCount);
    if (!copied) return KXG_FAIL;
    memcpy(copied, sizes, static_cast<size_t>(dimensionCount) * sizeof(int32_t));
  }
  // Both lists must take the entry at the count, or neither keeps it.
  if (names_.Add(name) != count_) {
    if (copied) KcDelete(copied);
    return KXG_FAIL;
  }
  // The name is already in names_ at this point. The list is rebuilt from its first count_ names,
  // since an extra one would push the next name to count_ + 1 and make every later add fail.
  if (elementTypes_.Add(elementType) != count_) {
    if (copied) KcDelete(copied);
    KXGStringList kept;
    kept.SetGrowStep(kTextStep);
    for (int32_t i = 0; i < count_; ++i) kept.Add(names_.GetAt(i));
    names_.Clear();
    for (int32_t i = 0; i < count_; ++i) names_.Add(kept.GetAt(i));
    return KXG_FAIL;
  }
  // A sequence is stored as flag 0, 0 dimensions and null sizes. count_ rises only after all slots
  // are filled, so the searches and FreeEntries never meet a half-made entry.
  isArray_[count_] = array ? 1 : 0;
  dimensionCounts_[count_] = array ? dimensionCount : 0;
  dimensionSizes_[count_] = copied;
  ++count_;
  return 0;
}

// A null name ends the loop before its first pass and gives -1.
int KXOCGTypedefTable::FindByName(const wchar_t* name) const {
  for (int32_t i = 0; name && i < count_; ++i) {
    if (Same(names_.GetAt(i), name)) return i;
  }
  return -1;
}

int KXOCGTypedefTable::FindSequence(const wchar_t* elementType) const {
  for (int32_t i = 0; elementType && i < count_; ++i) {
    // Arrays of the same element type are passed over: with entry 0 an array of long and entry 1 a
    // sequence of long, the answer for "long" is 1.
    if (!isArray_[i] && Same(elementTypes_.GetAt(i), elementType)) return i;
  }
  return -1;
}

HRESULT KXOCGTypedefTable::IsArray(int index, int* isArray) const {
  if (index < 0 || index >= count_ || !isArray) return KXG_FAIL;
  *isArray = isArray_[index];
  return 0;
}

HRESULT KXOCGTypedefTable::DimensionCount(int index, int32_t* dimensions) const {
  if (index < 0 || index >= count_ || !dimensions) return KXG_FAIL;
  *dimensions = dimensionCounts_[index];
  return 0;
}

HRESULT KXOCGTypedefTable::DimensionSize(int index, int dimension, int32_t* size) const {
  // A sequence is refused here because its size pointer is null. The dimension check after it does
  // the same for an array of 0 dimensions.
  if (index < 0 || index >= count_ || !size || !isArray_[index]) return KXG_FAIL;
  if (dimension < 0 || dimension >= dimensionCounts_[index]) return KXG_FAIL;
  *size = dimensionSizes_[index][dimension];
  return 0;
}

HRESULT KXOCGTypedefTable::Name(int index, const wchar_t** name) const {
  if (index < 0 || index >= count_ || !name) return KXG_FAIL;
  *name = names_.GetAt(index);
  return 0;
}

HRESULT KXOCGTypedefTable::ElementType(int index, const wchar_t** type) const {
  if (index < 0 || index >= count_ || !type) return KXG_FAIL;
  *type = elementTypes_.GetAt(index);
  return 0;
}

std::wstring KXOCGTypedefTable::TypedefLine(int index) const {
  if (index < 0 || index >= count_) return std::wstring();
  std::wstring line = L"\ttypedef ";
  if (!isArray_[index]) {
    line += L"sequence < ";
    line += elementTypes_.GetAt(index);
    line += L" > ";
    line += names_.GetAt(index);
  } else {
    line += elementTypes_.GetAt(index);
    line += L' ';
    line += names_.GetAt(index);
    // Sizes are written in stored order, so the element type long, the name a and the sizes 3 and
    // 4 give "\ttypedef long a[3][4];".
    for (int32_t d = 0; d < dimensionCounts_[index]; ++d) {
      line += L'[' + std::to_wstring(dimensionSizes_[index][d]) + L']';
    }
  }
  line += L';';
  return line;
}

KXOCGOverloadTable::KXOCGOverloadTable() {
  names_.SetGrowStep(kTextStep);
  signatures_.SetGrowStep(kTextStep);
  classNames_.SetGrowStep(kTextStep);
}

// Equal entries are not refused. A repeated one adds to the count, but Find still answers the
// first, and IsOverloaded ignores it because its signature is the same.
int KXOCGOverloadTable::Add(const wchar_t* scriptName, const wchar_t* signature, const wchar_t* className) {
  if (!scriptName) return -1;
  const int at = names_.GetCount();
  if (names_.Add(scriptName) != at) return -1;
  // The || stops at a failed signature, so the class name may not have been tried. The rebuild
  // covers both cases by keeping just the first `at` entries of each list.
  if (signatures_.Add(signature ? signature : L"") != at || classNames_.Add(className ? className : L"") != at) {
    // Keep the three lists in step: rebuild them without the partial entry.
    KXGStringList names, signatures, classes;
    for (int i = 0; i < at; ++i) {
      names.Add(names_.GetAt(i));
      signatures.Add(signatures_.GetAt(i));
      classes.Add(classNames_.GetAt(i));
    }
    names_.Clear();
    signatures_.Clear();
    classNames_.Clear();
    for (int i = 0; i < at; ++i) {
      names_.Add(names.GetAt(i));
      signatures_.Add(signatures.GetAt(i));
      classNames_.Add(classes.GetAt(i));
    }
    return -1;
  }
  return at + 1;
}

int KXOCGOverloadTable::Find(const wchar_t* scriptName, const wchar_t* signature, const wchar_t* className) const {
  if (!scriptName) return -1;
  // Add stores a missing signature or class name as "", so a null is looked up as "" here and in
  // IsOverloaded.
  const wchar_t* wantedSignature = signature ? signature : L"";
  const wchar_t* wantedClass = className ? className : L"";
  for (int i = 0; i < names_.GetCount(); ++i) {
    if (Same(names_.GetAt(i), scriptName) && Same(signatures_.GetAt(i), wantedSignature) &&
        Same(classNames_.GetAt(i), wantedClass)) {
      return i;
    }
  }
  return -1;
}

// The asked signature need not be in the table. With of_a stored for class n_x under the
// signatures "I" and "S", asking for either gives 1; asking for of_a in a class n_y with no
// entries gives 0.
int KXOCGOverloadTable::IsOverloaded(const wchar_t* scriptName, const wchar_t* signature,
                                     const wchar_t* className) const {
  if (!scriptName) return 0;
  const wchar_t* wantedSignature = signature ? signature : L"";
  const wchar_t* wantedClass = className ? className : L"";
  for (int i = 0; i < names_.GetCount(); ++i) {
    if (Same(names_.GetAt(i), scriptName) && Same(classNames_.GetAt(i), wantedClass) &&
        !Same(signatures_.GetAt(i), wantedSignature)) {
      return 1;
    }
  }
  return 0;
}
