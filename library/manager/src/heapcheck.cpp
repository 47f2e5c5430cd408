// The heap log and what goes into it: error and exception reports, block descriptions,
// dumps, the checks of debug blocks, the fatal report, the summary and the low-memory
// warning.
#include "heap_internal.h"

#include "kxcommon/kc_base.h"

#include <algorithm>
#include <cstdarg>

namespace kxheap {
namespace {

constexpr char kUnderscores[] = "_______________________________________________________________________________";
// 79 underscores plus the terminator make the 80 bytes asserted here.
static_assert(sizeof kUnderscores == 80);

// Atomic because the callback may be replaced while other threads are logging.
std::atomic<KxHeapLogCallback> g_logCallback{nullptr};

// Locks this thread holds through lockAll (nested calls count).
thread_local int t_allLocks = 0;

// Text beyond 1399 characters is cut off. Callers that print file paths bound them in the format,
// so that the fields after the path still fit.
void vlogf(const char* format, va_list args) {
  char line[1400];
  vsnprintf(line, sizeof line, format, args);
  logLine(line);
}

// The line, title and message go out as three separate logLine calls. Another thread's output can
// land between them unless this thread holds every lock through lockAll.
void vreport(const char* title, const char* format, va_list args) {
  char message[400];
  vsnprintf(message, sizeof message, format, args);
  logLine(kUnderscores);
  logLine(title);
  logLine(message);
}

// Gives null for a null or unreadable pointer, which lets callers fall back to a label, "void*" or
// "?" when a debug prefix holds a bad address.
const char* readableText(const char* text) { return text && isReadable(text, 1) ? text : nullptr; }

// Both separators count, so "src\lib/a.c" gives "a.c". A path without a separator is returned
// whole, and the result points into the argument.
const char* baseName(const char* path) {
  const char* name = path;
  for (const char* p = path; *p; ++p)
    if (*p == '\\' || *p == '/') name = p + 1;
  return name;
}

// Every debug block, checked; the locks are taken unless a fatal report runs.
bool checkEveryBlock(bool takeLocks) {
  Heap& h = heap();
  if (takeLocks) lockAll();
  bool ok = true;
  // Each link is tested with isHeapBlock before it is followed, so a damaged link ends the walk
  // instead of leading into foreign memory.
  for (uint8_t* b = h.debugList; b && isHeapBlock(b);) {
    uint8_t* next = ptrAt<uint8_t>(b, kOffDebugNext);
    // checkBlock stands to the left of && so that it still runs after an earlier block has failed.
    // The other order would skip every block behind the first broken one.
    ok = checkBlock(b) && ok;
    b = next;
  }
  if (takeLocks) unlockAll();
  return ok;
}

}  // namespace

void openLog() {
  Heap& h = heap();
  wchar_t path[MAX_PATH * 2];
  DWORD n = GetEnvironmentVariableW(L"KX_HEAP_LOGFILENAME", path, MAX_PATH * 2);
  // The API returns 0 for an unset variable and the needed size when the buffer is too small. In
  // both cases no file is opened, and logLine uses the callback if there is one.
  if (n == 0 || n >= MAX_PATH * 2) return;
  wchar_t overwrite[16];
  DWORD m = GetEnvironmentVariableW(L"KX_HEAP_LOGFILE_OVERWRITE", overwrite, 16);
  // Appending needs a value that is set, shorter than 16 characters and not starting with T or t.
  // "false" appends; "TRUE" or an unset variable starts the file afresh.
  bool append = m > 0 && m < 16 && overwrite[0] != L'T' && overwrite[0] != L't';
  h.logFile = _wfopen(path, append ? L"a" : L"w");
}

void closeLog() {
  Heap& h = heap();
  if (h.logFile) fclose(h.logFile);
  // With the pointer cleared, later lines go to the callback instead of a closed file.
  h.logFile = nullptr;
}

// An open log file takes precedence over the callback, and with neither the line is dropped. The
// callback gets the line without a newline.
void logLine(const char* line) {
  Heap& h = heap();
  if (h.logFile) {
    // lockAll already holds the log lock for this thread, and a spin lock keeps no owner, so
    // taking it again would spin forever.
    if (t_allLocks == 0) h.logLock.lock();
    fputs(line, h.logFile);
    fputc('\n', h.logFile);
    // Flushed line by line, because a fatal report may end the process right after its last line.
    fflush(h.logFile);
    if (t_allLocks == 0) h.logLock.unlock();
  } else if (KxHeapLogCallback cb = g_logCallback.load()) {
    if (t_allLocks == 0) h.logLock.lock();
    // The callback runs under the log lock, so it must not log through the heap itself: that call
    // would wait for the lock its own thread holds.
    cb(line);
    if (t_allLocks == 0) h.logLock.unlock();
  }
}

void logf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vlogf(format, args);
  va_end(args);
}

void errorReport(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vreport("KX Heap Manager Error:", format, args);
  va_end(args);
}

void exceptionReport(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vreport("KX Heap Manager Exception:", format, args);
  va_end(args);
}

// The constant false lets a check write "return misuse(...)". That return is reached only in quiet
// mode, since fatal otherwise ends the process.
bool misuse(void* block, const char* format, ...) {
  va_list args;
  va_start(args, format);
  vreport("KX Heap Manager Error:", format, args);
  va_end(args);
  fatal(block);
  return false;
}

bool tracing() { return heap().settings.trace; }

void trace(const char* label, void* user) {
  if (heap().settings.trace) describe(label, user);
}

void lockAll() {
  // Only the outermost call takes the locks. Two nested calls raise the count to 2, and the first
  // unlockAll then lowers it to 1 and releases nothing.
  if (t_allLocks++ > 0) return;
  Heap& h = heap();
  h.globalLock.lock();
  for (SpinLock& l : h.parentLocks) l.lock();
  // Only the slots and small classes in use are locked. unlockAll walks the same bounds, so
  // slotCount and smallClasses must not change in between.
  for (uint32_t s = 0; s < h.slotCount; ++s)
    for (int c = 0; c < h.smallClasses; ++c) h.slots[s].cls[c].lock.lock();
  h.regionLock.lock();
  h.buddyLock.lock();
  h.vmLock.lock();
  h.logLock.lock();
}

void unlockAll() {
  if (--t_allLocks > 0) return;
  Heap& h = heap();
  h.globalLock.unlock();
  for (SpinLock& l : h.parentLocks) l.unlock();
  for (uint32_t s = 0; s < h.slotCount; ++s)
    for (int c = 0; c < h.smallClasses; ++c) h.slots[s].cls[c].lock.unlock();
  h.regionLock.unlock();
  h.buddyLock.unlock();
  h.vmLock.unlock();
  h.logLock.unlock();
}

// Writes one line for a block. Debug blocks add type, file and line from their prefix; others show
// only label and size, and a freed or foreign address shows size 0.
void describe(const char* label, void* user) {
  Heap& h = heap();
  // isHeapBlock must come first, as it tells whether the header word can be read. The result also
  // guards the flag tests below: kFreeWord has all four flag bits set, so a freed block would
  // otherwise pass for a debug block.
  bool live = isHeapBlock(user) && word(user, kOffHeader) != kFreeWord;
  uint32_t header = live ? word(user, kOffHeader) : kFreeWord;
  // Without a label the link word decides: zero gives "parent", anything else "  child".
  if (!label) label = live && word(user, kOffLink) ? "  child" : "parent";
  unsigned long size = live ? currentSizeOf(user) : 0;
  if (live && (header & kDebugBit)) {
    const char* routine = label;
    // The labels "alloc" and "free" are replaced by the routine name recorded in the prefix, if it
    // can be read. Other labels are printed as given.
    if (std::strcmp(label, "alloc") == 0) {
      if (const char* r = readableText(ptrAt<const char>(user, kOffAllocRoutine))) routine = r;
    } else if (std::strcmp(label, "free") == 0) {
      if (const char* r = readableText(ptrAt<const char>(user, kOffFreeRoutine))) routine = r;
    }
    const char* typeName = readableText(ptrAt<const char>(user, kOffTypeName));
    const char* file = readableText(ptrAt<const char>(user, kOffSourceFile));
    const char* shown = file ? (h.settings.showFullPath ? file : baseName(file)) : "?";
    logf("%p  %s %s (size %lu, file %.800s, line %d)", user, routine, typeName ? typeName : "void*", size, shown,
         static_cast<int>(word(user, kOffSourceLine)));
  } else {
    logf("%p  %s (size %lu)", user, label, size);
  }
}

void hexDump(const void* address, size_t length) {
  if (!isReadable(address, length)) {
    logf("%p: (%lu bytes not readable)", address, static_cast<unsigned long>(length));
    return;
  }
  const auto* bytes = static_cast<const uint8_t*>(address);
  // Each row covers 20 bytes, so a length of 45 gives rows of 20, 20 and 5. The hex digits start
  // at column 18 and the text at column 59; padding keeps the text aligned in a short last row. A
  // full row ends at 79 characters, within the 96 of the buffer.
  for (size_t offset = 0; offset < length; offset += 20) {
    size_t count = std::min<size_t>(20, length - offset);
    char line[96];
    int n = snprintf(line, sizeof line, "%p:", static_cast<const void*>(bytes + offset));
    while (n < 18) line[n++] = ' ';
    for (size_t i = 0; i < count; ++i) n += snprintf(line + n, sizeof line - n, "%02X", bytes[offset + i]);
    while (n < 59) line[n++] = ' ';
    for (size_t i = 0; i < count; ++i) {
      uint8_t c = bytes[offset + i];
      // Control characters print as dots, and so do bytes 0x80 to 0x9F, which fall below 32 once
      // the top bit is masked off.
      line[n++] = ((c & 0x7F) < 32 || c == 127) ? '.' : static_cast<char>(c);
    }
    line[n] = 0;
    logLine(line);
  }
}

bool checkBlock(void* user) {
  Heap& h = heap();
  // The block under report is passed over, or the walk inside fatal would report it a second time.
  if (!user || user == h.underReport.load()) return true;
  if (!isHeapBlock(user)) return misuse(user, "check: block was previously freed");
  uint32_t header = word(user, kOffHeader);
  if (header == kFreeWord) return misuse(user, "check: block was previously freed");
  // Blocks without the debug bit carry no guards, so a readable, live header is all that is
  // checked for them.
  if (!(header & kDebugBit)) return true;
  // A debug block has the child and large bits set as well. If one is missing, the header word was
  // damaged, and the fields behind it are not used.
  if (!(header & kChildBit)) return misuse(user, "check: debug block is missing child header (bad block prefix)");
  if (!(header & kLargeBit)) return misuse(user, "check: debug block is missing large header (bad block prefix)");
  uint32_t size = word(user, kOffCurrentSize);
  // This must precede the guard test, which uses the size to find the end of the block.
  if (size > word(user, kOffMaximumSize))
    return misuse(user, "check: current size exceeds maximum size (bad large header)");
  if (h.settings.checkGuardSuffix) {
    // The guard is two copies of the sequence number right behind the current size. For sequence 7
    // and size 10, the words at user + 10 and user + 14 must both be 7. Differing words mean the
    // suffix was overwritten; equal words that do not match the prefix point to the prefix. memcpy
    // is used because the end need not be aligned.
    uint8_t* end = static_cast<uint8_t*>(user) + size;
    uint32_t first, second;
    std::memcpy(&first, end, 4);
    std::memcpy(&second, end + 4, 4);
    if (first != second) return misuse(user, "check: invalid guard suffix (address: %p)", static_cast<void*>(end + 4));
    if (first != word(user, kOffSequence))
      return misuse(user, "check: invalid guard prefix (address: %p)",
                    static_cast<void*>(static_cast<uint8_t*>(user) + kOffSequence));
  }
  return true;
}

bool checkAllBlocks() {
  Heap& h = heap();
  // Only every checkInterval-th call does the walk. With an interval of 3, two calls return true
  // unchecked, and the third resets the counter and checks.
  uint32_t count = h.checkCount.fetch_add(1, std::memory_order_relaxed) + 1;
  if (count < h.settings.checkInterval) return true;
  h.checkCount.store(0, std::memory_order_relaxed);
  return checkEveryBlock(h.fatalDepth.load() == 0);
}

// Dumps the block, then checks the others, then stops the process unless quiet. A null block skips
// the dumps but still gets the walk.
void fatal(void* block) {
  Heap& h = heap();
  // Only the outermost report walks the other blocks. A broken block found on that walk comes back
  // here through checkBlock and misuse, and the depth keeps it from starting a walk of its own.
  bool first = h.fatalDepth.fetch_add(1) == 0;
  auto* user = static_cast<uint8_t*>(block);
  bool live = user && isHeapBlock(user) && word(user, kOffHeader) != kFreeWord;
  uint32_t header = live ? word(user, kOffHeader) : kFreeWord;
  bool debugBlock = live && (header & kDebugBit);
  if (user && user != h.underReport.load()) {
    if (!live) {
      logLine("\n----------------- Block Header (Freed block)\n");
      hexDump(user + kOffHeader, 8);
    } else if (header & kDebugBit) {
      logLine("\n----------------- Block Header (Debug)\n");
      hexDump(user - kDebugPrefix, kDebugPrefix);
    } else if (header & kLargeBit) {
      logLine("\n----------------- Block Header (Large)\n");
      hexDump(user - kLargePrefix, kLargePrefix);
    } else if (header & kChildBit) {
      logLine("\n----------------- Block Header (Child)\n");
      hexDump(user - kSmallPrefix, kSmallPrefix);
    } else {
      logLine("\n----------------- Block Header\n");
      hexDump(user + kOffHeader, 8);
    }
    uint32_t size = live ? currentSizeOf(user) : 0;
    if (live) {
      logLine("\n----------------- User Buffer\n");
      // At most kDumpLimit bytes are shown: a block of 500 bytes prints 200 and notes 300 omitted.
      hexDump(user, std::min(size, kDumpLimit));
      if (size > kDumpLimit)
        logf("                  ... [%lu bytes omitted]", static_cast<unsigned long>(size - kDumpLimit));
    }
    if (debugBlock || !live) {
      logLine("\n----------------- Guard Suffix\n");
      hexDump(live ? user + size : user + kOffHeader, 8);
    }
    logLine("\n----------------- Data Type and Source File Information\n");
    describe(nullptr, user);
    void* none = nullptr;
    // The exchange succeeds only while no block is marked, so a nested report leaves the outer
    // block's mark in place.
    h.underReport.compare_exchange_strong(none, user);
  }
  if (first) {
    logLine(kUnderscores);
    logLine("Now checking all other heap blocks...");
    // Runs without taking locks, since the thread that hit the error may already hold some of
    // them.
    checkEveryBlock(false);
    const char* file = debugBlock ? readableText(ptrAt<const char>(user, kOffSourceFile)) : nullptr;
    if (file) {
      logLine("\nPlease check usage of heap blocks allocated at:\n");
      logf(" file: %.900s", file);
      logf(" line: %lu", static_cast<unsigned long>(word(user, kOffSourceLine)));
    } else if (h.settings.debug) {
      logLine("\nPlease check usage of heap blocks allocated using KxHeap_alloc.");
    } else {
      logLine("\nPlease set environment variable KX_HEAP_DEBUG=true and re-test.");
    }
  }
  h.fatalDepth.fetch_sub(1);
  // Outside quiet mode this does not return: it breaks into the debugger and, if continued, ends
  // the process with exit code 3.
  if (!KcIsQuiet()) {
    DebugBreak();
    TerminateProcess(GetCurrentProcess(), 3);
  }
  // Quiet: the caller fails the operation and the process goes on, so that a later
  // misuse gets a report of its own.
  if (first) h.underReport.store(nullptr);
}

// Mode 2 prints only the tables, mode 1 lists the debug blocks with a dump of each, and other
// modes list them without dumps. All locks are held throughout, so that the counts belong
// together.
void summary(int mode) {
  Heap& h = heap();
  lockAll();
  if (mode != 2) {
    for (uint8_t* b = h.debugList; b && isHeapBlock(b); b = ptrAt<uint8_t>(b, kOffDebugNext)) {
      describe(nullptr, b);
      if (mode == 1) hexDump(b, std::min(currentSizeOf(b), kDumpLimit));
    }
  }
  using U = unsigned long long;
  logLine(kUnderscores);
  logLine("KX Heap Summary:");
  logLine(kUnderscores);
  logLine("#blocks  #blocks  #blocks  #bytes     #bytes     #bytes     size index | range");
  logLine("free     in use   total    free       in use     total");
  const char* separator = "________ ________ ________ __________ __________ __________ ___________________";
  logLine(separator);
  U totalFree = 0, totalUsed = 0, freeBytes = 0, usedBytes = 0;
  U smallFree = 0, smallUsed = 0;
  // Small blocks are counted with their overhead: 64 + 8 bytes in debug mode, otherwise 16. A
  // block of a 32-byte class thus counts as 104 or 48 bytes.
  uint32_t smallPrefix = h.settings.debug ? kDebugPrefix + kGuardSize : kSmallPrefix;
  for (int c = 0; c < h.classCount; ++c) {
    U nFree = 0, nUsed = 0, per;
    bool small = c < h.smallClasses;
    if (small) {
      for (const Slot& s : h.slots) {
        nFree += s.cls[c].freeCount.load();
        nUsed += s.cls[c].inUse.load();
      }
      per = h.classSize[c] + smallPrefix;
      smallFree += nFree * per;
      smallUsed += nUsed * per;
    } else {
      nFree = h.buddyFreeCount[c] + cachedBlocksOf(h, c);  // cached blocks are free to callers
      nUsed = h.buddyInUse[c].load();
      per = h.classSize[c];
    }
    if (nFree + nUsed == 0) continue;
    // A row's range is the request sizes it serves, so buddy classes give up the 72 reserved
    // bytes. For neighbouring buddy classes of 4096 and 8192 bytes, the second row reads
    // 4025..8120.
    U low = c == 0 ? 0 : U(h.classSize[c - 1]) + 1 - (small ? 0 : kLargeReserve);
    U high = U(h.classSize[c]) - (small ? 0 : kLargeReserve);
    logf("%-8llu %-8llu %-8llu %-10llu %-10llu %-10llu %02d | %llu..%llu", nFree, nUsed, nFree + nUsed, nFree * per,
         nUsed * per, (nFree + nUsed) * per, c, low, high);
    totalFree += nFree;
    totalUsed += nUsed;
    freeBytes += nFree * per;
    usedBytes += nUsed * per;
  }
  // The count columns of this row hold the number of regions, not blocks, and the regions enter
  // the free total as such.
  U regions = h.smallRegions.load(), unused = h.smallUnusedBytes.load();
  if (unused) {
    logf("%-8llu %-8llu %-8llu %-10llu %-10llu %-10llu unused small blocks", regions, 0ull, regions, unused, 0ull,
         unused);
    totalFree += regions;
    freeBytes += unused;
  }
  U wasteCount = h.buddyWasteCount, waste = h.buddyWasteBytes;
  if (waste) {
    logf("%-8llu %-8llu %-8llu %-10llu %-10llu %-10llu buddy system waste", wasteCount, 0ull, wasteCount, waste, 0ull,
         waste);
    totalFree += wasteCount;
    freeBytes += waste;
  }
  logLine(separator);
  logf("%-8llu %-8llu %-8llu %-10llu %-10llu %-10llu VM size: %llu", totalFree, totalUsed, totalFree + totalUsed,
       freeBytes, usedBytes, freeBytes + usedBytes, U(h.reservedBytes.load()));
  logLine(kUnderscores);
  U committed = h.committedBytes.load(), smallBytes = h.smallBlockBytes.load(), permanent = h.permanentBytes.load();
  logf("committed bytes: %llu (total)", committed);
  logf("in small blocks: %llu (unused), %llu (free), %llu (in use)", unused, smallFree, smallUsed);
  // Cross-checks two records of the same memory: the per-slot counters times block size against
  // the running byte total.
  if (smallFree + smallUsed != smallBytes)
    logf("*** discrepancy: free + in use = %llu, should be %llu", smallFree + smallUsed, smallBytes);
  // Large blocks in use have no counter of their own; they are what remains of the committed bytes
  // after all other uses. The comparison below keeps the unsigned subtraction from wrapping.
  U accounted = permanent + smallBytes + unused + h.cacheBytes;
  logf("in large blocks: %llu (in use)", committed > accounted ? committed - accounted : 0ull);
  logf("permanent bytes: %llu", permanent);
  logLine(kUnderscores);
  unlockAll();
}

void lowMemoryCheck() {
  Heap& h = heap();
  if (!h.settings.memLowThreshold) return;
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  if (!GlobalMemoryStatusEx(&status)) return;
  uint64_t available = status.ullAvailVirtual;
  if (available >= h.settings.memLowThreshold) return;
  {
    Guard g(h.globalLock);
    // After the first warning, only a new low warns again. With a threshold of 100 MB, 90 MB
    // warns, 95 MB stays silent and 80 MB warns again.
    if (h.lowMemoryWarned && available >= h.lastLowMemoryLevel) return;
    h.lowMemoryWarned = true;
    // The cast loses nothing, because the value is below the 32-bit threshold here.
    h.lastLowMemoryLevel = static_cast<uint32_t>(available);
  }
  // The global lock is released by now, as it has to be: summary takes it again through lockAll.
  logLine("KX HEAP WARNING: Available virtual memory at low level");
  logf("Total Virtual Memory = %llu bytes", static_cast<unsigned long long>(status.ullTotalVirtual));
  logf("Available Virtual Memory = %llu bytes", static_cast<unsigned long long>(available));
  summary(2);
  if (h.talHeapDump) h.talHeapDump(2);
}

}  // namespace kxheap

using namespace kxheap;

KXHEAPAPI void KxHeap_log(const char* line) {
  ensureStarted();
  logLine(line ? line : "");
}

KXHEAPAPI void KxHeap_error(const char* format, ...) {
  ensureStarted();
  if (!format) return;
  va_list args;
  va_start(args, format);
  // Variable arguments cannot be passed on to errorReport, so the list goes straight to vreport.
  vreport("KX Heap Manager Error:", format, args);
  va_end(args);
}

KXHEAPAPI void KxHeap_exception(const char* format, ...) {
  ensureStarted();
  if (!format) return;
  va_list args;
  va_start(args, format);
  vreport("KX Heap Manager Exception:", format, args);
  va_end(args);
}

// Uses ensureStarted rather than enter, so that checking one block does not also set off the
// periodic check.
KXHEAPAPI void KxHeap_check(void* block) {
  ensureStarted();
  checkBlock(block);
}

// Goes through the interval counter too: with a checkInterval above 1, a call may only count and
// check nothing.
KXHEAPAPI void KxHeap_checkAll(void) {
  ensureStarted();
  checkAllBlocks();
}

KXHEAPAPI void KxHeap_fatal(void* block) {
  ensureStarted();
  fatal(block);
}

KXHEAPAPI void KxHeap_describeBlock(const char* word, void* block) {
  ensureStarted();
  describe(word, block);
}

KXHEAPAPI void KxHeap_hexDump(const void* address, size_t length) {
  ensureStarted();
  hexDump(address, length);
}

KXHEAPAPI void KxHeap_dump(int mode) {
  ensureStarted();
  summary(mode);
}

KXHEAPAPI void KxHeap_lowMemoryCheck(void) {
  ensureStarted();
  lowMemoryCheck();
}

// Does not start the heap, so a callback can be in place before the first operation. Null removes
// it.
KXHEAPAPI void KxHeap_setLogCallback(KxHeapLogCallback callback) { g_logCallback.store(callback); }
