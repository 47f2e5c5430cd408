// kxlibdir's own heap: size classes with per-thread free lists for small blocks, a
// Fibonacci buddy system for large ones, parent/child block families, memory pools
// and pool sets, and the heap log with its checks, traces and reports.
//
// Every function may be called from any thread. The heap starts on first use and
// reads its settings (KX_HEAP_*, KX_POOL_THRESHOLD, KX_MEMLOW_WARNING_THRESHOLD)
// from the environment at that moment.
//
// Misuse (double free, bad adoption, bad resize, broken guards) writes a report to
// the heap log and stops at a breakpoint. In quiet mode (KX_QUIET=1) the breakpoint
// is left out: the operation writes the report and fails (null, or no effect).
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define KXHEAP_EXTERN_C extern "C"
#else
#define KXHEAP_EXTERN_C
#endif

#ifdef KXLIBDIR_BUILD
#define KXHEAPAPI KXHEAP_EXTERN_C __declspec(dllexport)
#else
#define KXHEAPAPI KXHEAP_EXTERN_C __declspec(dllimport)
#endif

// What a debug block remembers of its origin; reports print it. The strings must
// outlive every block allocated with the record.
typedef struct KxTypeRecord {
  const char* typeName;
  const char* allocRoutine;
  const char* freeRoutine;
  const char* sourceFile;
  int line;
} KxTypeRecord;

// ---- Heap blocks ------------------------------------------------------------------

// Starts the heap (done by every operation when needed).
KXHEAPAPI void KxHeap_init(void);
// A block of at least `size` bytes, adopted by `parent` when one is given; null on
// failure (after an exception report and the heap summary in the log).
KXHEAPAPI void* KxHeap_alloc(size_t size, const KxTypeRecord* type, void* parent);
// Frees a block, its children first. Null is ignored.
KXHEAPAPI void KxHeap_free(void* block);
// Resizes in place within [minimum, maximum] (see KxHeap_size); null when pages
// could not be committed or the new size is out of range.
KXHEAPAPI void* KxHeap_resize(void* block, size_t currentSize, size_t newSize, size_t minimum, size_t maximum);
// The block's current size and the range of sizes its class can hold in place.
KXHEAPAPI void KxHeap_size(void* block, size_t* currentSize, size_t* minimum, size_t* maximum);
// Makes `child` (and its own children) children of `parent`; gives the child.
KXHEAPAPI void* KxHeap_adopt(void* child, void* parent);
// The parent of a block, the owning pool record of a pool block, or null.
KXHEAPAPI void* KxHeap_parent(void* block);
// A plain block with the "malloc" type record and no parent (object creation).
KXHEAPAPI void* KxHeap_malloc(size_t size);

// ---- Checks, traces and reports -----------------------------------------------------

// One line to the heap log (a newline is added).
KXHEAPAPI void KxHeap_log(const char* line);
// Error (misuse, corruption) and exception (failed allocation) report headers with
// the formatted message (at most 399 characters).
KXHEAPAPI void KxHeap_error(const char* format, ...);
KXHEAPAPI void KxHeap_exception(const char* format, ...);
// Checks one debug block (fatal report when broken) / every debug block.
KXHEAPAPI void KxHeap_check(void* block);
KXHEAPAPI void KxHeap_checkAll(void);
// The fatal report for a block (or null), then the breakpoint stop (not when quiet).
KXHEAPAPI void KxHeap_fatal(void* block);
// Logs the description line of a block; `word` null chooses "parent" or "  child".
KXHEAPAPI void KxHeap_describeBlock(const char* word, void* block);
// Logs `length` bytes from `address`, 20 per line.
KXHEAPAPI void KxHeap_hexDump(const void* address, size_t length);
// Mode 2: the heap summary only; 1: every debug block with a dump, then the summary;
// other modes: every debug block's description line, then the summary.
KXHEAPAPI void KxHeap_dump(int mode);
// Warns in the log when available virtual memory falls below the threshold.
KXHEAPAPI void KxHeap_lowMemoryCheck(void);
// Where log lines go when no log file is named (null to remove).
typedef void (*KxHeapLogCallback)(const char* line);
KXHEAPAPI void KxHeap_setLogCallback(KxHeapLogCallback callback);

// ---- Settings, size classes and statistics (tools and tests) -------------------------

typedef struct KxHeapSettings {
  uint32_t heapSize;         // KX_HEAP_SIZE
  uint32_t maxSlot;          // KX_HEAP_MP_MAX_SLOT
  uint32_t mpMaxSize;        // KX_HEAP_MP_MAX_SIZE (0 when not set)
  int32_t largestSlotClass;  // from KX_HEAP_MP_MAX_SIZE: classes above it use slot 0
  uint32_t poolThreshold;    // KX_POOL_THRESHOLD
  uint32_t memLowThreshold;  // KX_MEMLOW_WARNING_THRESHOLD
  int32_t debug;             // KX_HEAP_DEBUG
  int32_t check;             // KX_HEAP_CHECK
  int32_t trace;             // KX_HEAP_TRACE
  int32_t showFullPath;      // KX_HEAP_SHOW_FULL_PATH
  int32_t checkGuardSuffix;  // KX_HEAP_CHECK_GUARD_SUFFIX
  uint32_t checkInterval;    // KX_HEAP_CHECK_INTERVAL
  int32_t allocInit;         // KX_HEAP_ALLOC_INIT, -1 when not set
  int32_t freeFill;          // KX_HEAP_FREE_FILL, -1 when not set
  int32_t printSizeIndex;    // KX_HEAP_PRINT_SIZEINDEX, -1 when not set
  int32_t poolCheck;         // KX_HEAP_POOL_CHECK
  int32_t logOverwrite;      // KX_HEAP_LOGFILE_OVERWRITE
  int32_t logFileOpen;       // KX_HEAP_LOGFILENAME named a file that could be opened
  uint32_t pageSize;
  uint32_t processors;
} KxHeapSettings;

typedef struct KxHeapStats {
  uint32_t reservedBytes;
  uint32_t committedBytes;
  uint32_t smallBlockBytes;   // carved from small-block regions
  uint32_t smallUnusedBytes;  // of small regions not carved yet
  uint32_t smallRegions;
  uint32_t buddyWasteBytes;
  uint32_t buddyWasteCount;
  uint32_t permanentBytes;  // committed in pool buffers
  uint32_t debugBlocks;     // debug blocks in use
  uint32_t cachedBlocks;    // freed large blocks kept committed for reuse
  uint32_t cachedBytes;     // committed in them
} KxHeapStats;

typedef struct KxHeapClassStats {
  uint32_t size;        // the class size
  uint32_t freeBlocks;  // on free lists (all thread slots)
  uint32_t usedBlocks;  // handed out
} KxHeapClassStats;

KXHEAPAPI void KxHeap_getSettings(KxHeapSettings* settings);
KXHEAPAPI void KxHeap_getStats(KxHeapStats* stats);
// 0 for a class number out of range.
KXHEAPAPI int KxHeap_getClassStats(int sizeClass, KxHeapClassStats* stats);
KXHEAPAPI int KxHeap_classCount(void);
KXHEAPAPI uint32_t KxHeap_classSize(int sizeClass);
// The class a request of `size` bytes gets, -1 above the largest.
KXHEAPAPI int KxHeap_classOf(size_t size);
// Drops the whole heap (every block, pool and reservation) and starts it again from
// the environment. Only for a process where nothing holds heap blocks any more.
KXHEAPAPI void KxHeap_restart(void);

// ---- Memory pools -------------------------------------------------------------------

enum { KX_POOL_CLASSES = 31 };

typedef struct PoolBuffer PoolBuffer;

// A pool: owns every block allocated in it; one free frees them all.
typedef struct MemoryPool {
  uint32_t size;  // accounted bytes
  struct MEM_POOL* owner;
  PoolBuffer* fullBuffers;
  PoolBuffer* currentBuffer[KX_POOL_CLASSES];
  void* freeList[KX_POOL_CLASSES];
  uint32_t lock[KX_POOL_CLASSES];
} MemoryPool;

typedef struct MEM_POOL {
  MemoryPool* pool;
  uint32_t fixedSize;  // MemAllocFS block size
  uint32_t lock;       // guards the settings words below
  uint32_t blockSize;
  uint32_t limit;
  uint32_t flags;
  uint32_t reserved[5];
} MEM_POOL;

enum { MEM_ZERO = 0x1, MEM_NOMOVE = 0x8 };

KXHEAPAPI MemoryPool* allocPool(MEM_POOL* owner);
KXHEAPAPI void* allocFromPool(size_t size, const KxTypeRecord* type, MemoryPool* pool);
KXHEAPAPI void freePool(MemoryPool* pool);
KXHEAPAPI uint32_t poolSize(MemoryPool* pool);

KXHEAPAPI MEM_POOL* MemPoolInit(uint32_t flags);
KXHEAPAPI void* MemAllocPtr(MEM_POOL* pool, size_t size, uint32_t flags);
KXHEAPAPI void* MemAllocFS(MEM_POOL* pool);
KXHEAPAPI void* MemReAllocPtr(void* block, size_t size, uint32_t flags);
KXHEAPAPI int MemFreePtr(void* block);
KXHEAPAPI int MemPoolFree(MEM_POOL* pool);

// ---- Pool sets with named sub-pools -----------------------------------------------

typedef struct KxSubPool {
  struct KxSubPool* prev;
  struct KxSubPool* next;
  MEM_POOL* pool;
  char* name;  // 64 bytes, "@SP@..."
} KxSubPool;

typedef struct KxPoolSet {
  MEM_POOL* pool;  // the default sub-pool's
  uint32_t blockSize;
  uint32_t word8000;
  uint32_t word0;
  KxSubPool* ring;  // the default node first
  uint32_t subPools;
} KxPoolSet;

KXHEAPAPI KxPoolSet* KxPoolSetCreate(uint32_t blockSize);
KXHEAPAPI void* KxPoolAlloc(KxPoolSet* set, size_t size, KxSubPool* subPool);
KXHEAPAPI void* KxPoolRealloc(KxPoolSet* set, void* block, size_t size, KxSubPool* subPool);
KXHEAPAPI void KxPoolFree(KxPoolSet* set, void* block);
KXHEAPAPI char* KxPoolStrdup(KxPoolSet* set, const char* text, KxSubPool* subPool);
KXHEAPAPI void KxPoolSetDestroy(KxPoolSet* set);
KXHEAPAPI KxSubPool* KxPoolNewSubpool(KxPoolSet* set, uint32_t blockSize, uint32_t flags);
