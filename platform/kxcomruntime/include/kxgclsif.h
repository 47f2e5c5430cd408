// kxcomruntime: the C++ classes of the run-time's own types that component servers with
// user-defined data types pass: KXArray<T>, an array of T with its shape (unbounded: one
// dimension from 1; bounded: up to 8 dimensions, each with its bounds), items in row order.
#ifndef KXGCLSIF_H
#define KXGCLSIF_H

#ifndef KXGTYPES_H
#include "kxgtypes.h"
#endif

#ifdef __cplusplus

#include <new>

#define KXARRAY_MAXDIMENSIONS 8

template <class T>
class KXArray {
 public:
  KXArray() : m_pItems(0), m_nCount(0), m_bBounded(FALSE), m_nDimensions(1) {
    for (int i = 0; i < 2 * KXARRAY_MAXDIMENSIONS; ++i) m_aBounds[i] = 0;
  }
  KXArray(const KXArray& other) : m_pItems(0), m_nCount(0), m_bBounded(FALSE), m_nDimensions(1) { *this = other; }
  ~KXArray() { delete[] m_pItems; }
  KXArray& operator=(const KXArray& other) {
    if (this == &other) return *this;
    if (!SetCount(other.m_nCount)) return *this;
    for (KXLONG i = 0; i < m_nCount; ++i) m_pItems[i] = other.m_pItems[i];
    m_bBounded = other.m_bBounded;
    m_nDimensions = other.m_nDimensions;
    for (int i = 0; i < 2 * KXARRAY_MAXDIMENSIONS; ++i) m_aBounds[i] = other.m_aBounds[i];
    return *this;
  }

  // The number of items; a new count keeps the items that fit and default-fills the rest.
  // FALSE when memory runs out (the array is then as it was).
  KXLONG GetCount() const { return m_nCount; }
  KXBOOL SetCount(KXLONG count) {
    if (count < 0) return FALSE;
    T* items = 0;
    if (count) {
      items = new (std::nothrow) T[count];
      if (!items) return FALSE;
      for (KXLONG i = 0; i < count && i < m_nCount; ++i) items[i] = m_pItems[i];
    }
    delete[] m_pItems;
    m_pItems = items;
    m_nCount = count;
    return TRUE;
  }
  T* GetData() { return m_pItems; }
  const T* GetData() const { return m_pItems; }
  T& operator[](KXLONG index) { return m_pItems[index]; }
  const T& operator[](KXLONG index) const { return m_pItems[index]; }

  // The shape: bounded arrays carry 2 x dimensions bounds (lower, upper per dimension).
  KXBOOL IsBounded() const { return m_bBounded; }
  KXINDEX GetDimensionCount() const { return m_nDimensions; }
  const KXLONG* GetBounds() const { return m_aBounds; }
  KXBOOL SetShape(KXBOOL bounded, KXINDEX dimensions, const KXLONG* bounds) {
    if (dimensions < 1 || dimensions > KXARRAY_MAXDIMENSIONS || (bounded && !bounds)) return FALSE;
    m_bBounded = bounded ? TRUE : FALSE;
    m_nDimensions = dimensions;
    for (int i = 0; i < 2 * KXARRAY_MAXDIMENSIONS; ++i) m_aBounds[i] = (bounded && i < 2 * dimensions) ? bounds[i] : 0;
    return TRUE;
  }

 private:
  T* m_pItems;
  KXLONG m_nCount;
  KXBOOL m_bBounded;
  KXINDEX m_nDimensions;
  KXLONG m_aBounds[2 * KXARRAY_MAXDIMENSIONS];
};

#endif  // __cplusplus

#endif  // KXGCLSIF_H
