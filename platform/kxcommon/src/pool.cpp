// Placeholder pools over the C heap; replaced by the real pool allocator.
#include "kxcommon/kc_pool.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <set>

struct KcPool { std::set<void*> blocks; };
struct KcSubPool { int unused; };

KCAPI KCPOOL KcPoolCreateAlt(uint32_t) { return new (std::nothrow) KcPool; }
KCAPI KCPOOL KcPoolCreate(uint32_t) { return new (std::nothrow) KcPool; }
KCAPI void KcPoolDestroy(KCPOOL pool) {
  if (!pool) return;
  for (void* b : pool->blocks) free(b);
  delete pool;
}
KCAPI void KcPoolSetName(KCPOOL, const wchar_t*) {}
KCAPI void* KcPoolAlloc(KCPOOL pool, size_t bytes, KCSUBPOOL) {
  void* b = malloc(bytes ? bytes : 1);
  if (b) pool->blocks.insert(b);
  return b;
}
KCAPI void KcPoolFree(KCPOOL pool, void* block) {
  if (!block) return;
  pool->blocks.erase(block);
  free(block);
}
KCAPI void* KcPoolRealloc(KCPOOL pool, void* block, size_t bytes, KCSUBPOOL sub) {
  if (!block) return KcPoolAlloc(pool, bytes, sub);
  pool->blocks.erase(block);
  void* b = realloc(block, bytes ? bytes : 1);
  pool->blocks.insert(b ? b : block);
  return b;
}
KCAPI wchar_t* KcPoolStrDup(KCPOOL pool, const wchar_t* text, KCSUBPOOL sub) {
  if (!text) return nullptr;
  size_t n = (wcslen(text) + 1) * sizeof(wchar_t);
  void* b = KcPoolAlloc(pool, n, sub);
  if (b) memcpy(b, text, n);
  return static_cast<wchar_t*>(b);
}
KCAPI size_t KcPoolBlockSize(KCPOOL, const void*) { return 0; }
KCAPI KCSUBPOOL KcSubPoolOpen(KCPOOL) { return new KcSubPool{}; }
KCAPI void KcSubPoolClose(KCPOOL, KCSUBPOOL sub) { delete sub; }
KCAPI void KcSubPoolSetName(KCPOOL, KCSUBPOOL, const wchar_t*) {}
KCAPI void* KcNew(size_t bytes) { return calloc(1, bytes ? bytes : 1); }
KCAPI void KcDelete(void* block) { free(block); }
