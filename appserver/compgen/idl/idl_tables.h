// The two tables of one IDL generation run: the sequence and array types the interfaces
// use (defined afterwards as typedefs of the package's module) and every script of the
// run's classes, from which an overloaded name is told.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "kxframework/kxg_heap.h"
#include "kxframework/kxg_string_list.h"

class KXOCGTypedefTable {
 public:
  KXG_HEAP_OPERATORS
  KXOCGTypedefTable();
  KXOCGTypedefTable(const KXOCGTypedefTable&) = delete;
  KXOCGTypedefTable& operator=(const KXOCGTypedefTable&) = delete;
  ~KXOCGTypedefTable();

  // A sequence entry of the element type: 0, or KXG_FAIL when the entry could not be made
  // at the position of the count (the table is then unchanged).
  HRESULT AddSequence(const wchar_t* name, const wchar_t* elementType);
  // An array entry with `dimensionCount` sizes; as AddSequence.
  HRESULT AddArray(const wchar_t* name, const wchar_t* elementType, int32_t dimensionCount, const int32_t* sizes);
  // The index of the entry of that name (exact), or -1.
  int FindByName(const wchar_t* name) const;
  // The index of the first sequence entry of that element type (exact), or -1.
  int FindSequence(const wchar_t* elementType) const;
  void Reset();
  int32_t GetCount() const { return count_; }

  // Per entry; KXG_FAIL for an index not below the count (and, for DimensionSize, a
  // dimension not below the entry's count or an entry that is no array).
  HRESULT IsArray(int index, int* isArray) const;
  HRESULT DimensionCount(int index, int32_t* dimensions) const;
  HRESULT DimensionSize(int index, int dimension, int32_t* size) const;
  HRESULT Name(int index, const wchar_t** name) const;
  HRESULT ElementType(int index, const wchar_t** type) const;

  // The entry as a typedef line of the module: "\ttypedef sequence < T > NAME;" or
  // "\ttypedef T NAME[3][4];". Empty for an index not below the count.
  std::wstring TypedefLine(int index) const;

 private:
  bool Grow();
  void FreeEntries();

  KXGStringList names_;
  KXGStringList elementTypes_;
  int32_t* isArray_ = nullptr;
  int32_t* dimensionCounts_ = nullptr;
  int32_t** dimensionSizes_ = nullptr;  // owned per entry; null for sequences
  int32_t capacity_ = 0;
  int32_t count_ = 0;
};

class KXOCGOverloadTable {
 public:
  KXG_HEAP_OPERATORS
  KXOCGOverloadTable();
  KXOCGOverloadTable(const KXOCGOverloadTable&) = delete;
  KXOCGOverloadTable& operator=(const KXOCGOverloadTable&) = delete;
  ~KXOCGOverloadTable() = default;

  // The number of entries after adding one (a missing signature as ""); -1 for a missing
  // name or when memory runs out.
  int Add(const wchar_t* scriptName, const wchar_t* signature, const wchar_t* className);
  // The index of the entry equal in all three (exact), or -1.
  int Find(const wchar_t* scriptName, const wchar_t* signature, const wchar_t* className) const;
  // 1 when an entry has the same name and class name but another signature, else 0.
  int IsOverloaded(const wchar_t* scriptName, const wchar_t* signature, const wchar_t* className) const;
  int GetCount() const { return names_.GetCount(); }

 private:
  KXGStringList names_;
  KXGStringList signatures_;
  KXGStringList classNames_;
};
