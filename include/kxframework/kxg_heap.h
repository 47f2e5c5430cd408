// The generator framework's objects live on the shared run-time heap (KcNew, KcDelete), so
// one made in one module may be freed in another. Classes whose first virtual slot is a
// deleting destructor declare it as `Destroy(int freeSelf)`: it runs the C++ destructor of
// the object's own class and, when `freeSelf` is 1, gives the memory back.
#pragma once

#include <cstddef>
#include <new>

#include <kxcommon/kc_pool.h>

// The framework's failure code, shared by the generator family; 0 is success.
#define KXG_FAIL ((long)0x80043C00L)
// A class parser's refusals: a system class, a visual class.
#define KXG_SYSTEM_OBJECT ((long)0x80043C01L)
#define KXG_VISUAL_OBJECT ((long)0x80043C02L)

// Class-level allocation on the shared heap; a failed allocation gives null (new-expressions
// of these classes must be checked).
#define KXG_HEAP_OPERATORS                                                  \
  static void* operator new(size_t bytes) noexcept { return KcNew(bytes); } \
  static void* operator new(size_t, void* place) noexcept { return place; } \
  static void operator delete(void* block) noexcept { KcDelete(block); }    \
  static void operator delete(void*, void*) noexcept {}

// The body of every `Destroy` override: the object's own destructor (which runs its bases'
// destructors), then the memory when `freeSelf` is nonzero.
template <class T>
inline void KXGDestroy(T* self, int freeSelf) {
  self->~T();
  if (freeSelf) KcDelete(self);
}
