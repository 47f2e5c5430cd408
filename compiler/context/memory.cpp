// The compiler's memory: blocks and sub-pools of the context's pool. Every operation is
// traced in category 4 while tracing is on for the context (the global switch or the
// context channel's own), an address as its high and low 16-bit halves.
#include <cwchar>

#include "context/cm_context.h"

namespace {

// Passes allocation, release, reallocation, string copying and sub-pool calls on to the context's
// pool and traces them. Select is the shared gate: it tests whether tracing is on and points the
// trace at this context's channel before anything is printed. Allocation results are returned as
// the pool gave them, so callers test for null.
constexpr int kTraceMemory = 4;

bool Select(cm_context* context) {
  if (!cm_tracing(context)) return false;
  KcTraceSelect(context->trace);
  return true;
}

// Together with Low this prints address 0x12345678 as 1234:5678. Address bits above the low 32 are
// not shown.
unsigned High(const void* block) { return static_cast<unsigned>(reinterpret_cast<uintptr_t>(block) >> 16) & 0xFFFF; }
unsigned Low(const void* block) { return static_cast<unsigned>(reinterpret_cast<uintptr_t>(block)) & 0xFFFF; }
long Number(KCSUBPOOL sub) { return static_cast<long>(reinterpret_cast<intptr_t>(sub)); }

void TraceAllocation(cm_context* context, const wchar_t* format, KCSUBPOOL sub, const void* block, size_t bytes) {
  if (Select(context))
    KcTracePrint(kTraceMemory, format, Number(sub), High(block), Low(block), static_cast<long>(bytes));
}

void TraceFree(cm_context* context, const wchar_t* format, const void* block) {
  if (Select(context)) KcTracePrint(kTraceMemory, format, High(block), Low(block));
}

}  // namespace

void* cm_alloc(cm_context* context, size_t bytes, KCSUBPOOL sub) {
  void* block = KcPoolAlloc(context->pool, bytes, sub);
  TraceAllocation(context, L"Allocation: SP = %4ld, Addr = %04x:%04x, Len = %6ld\n", sub, block, bytes);
  return block;
}

// The trace follows the release, which works because it formats the pointer's value and does not
// read the block.
void cm_free(cm_context* context, void* block) {
  KcPoolFree(context->pool, block);
  TraceFree(context, L"Free      :           Addr = %04x:%04x\n", block);
}

// Traced as a free of the old address and an allocation of the new one, so the records can be
// matched with those of cm_alloc and cm_free.
void* cm_realloc(cm_context* context, void* block, size_t bytes, KCSUBPOOL sub) {
  void* grown = KcPoolRealloc(context->pool, block, bytes, sub);
  if (Select(context)) KcTracePrint(kTraceMemory, L"Reallocation:\n");
  TraceFree(context, L"Free        :           Addr = %04x:%04x\n", block);
  TraceAllocation(context, L"Allocation  : SP = %4ld, Addr = %04x:%04x, Len = %6ld\n", sub, grown, bytes);
  return grown;
}

wchar_t* cm_strdup(cm_context* context, const wchar_t* text, KCSUBPOOL sub) {
  if (!text) return nullptr;
  // Counts the terminator: "ab" takes 3 characters, 6 bytes with Windows' 2-byte wchar_t.
  const size_t bytes = (std::wcslen(text) + 1) * sizeof(wchar_t);
  auto* copy = static_cast<wchar_t*>(KcPoolAlloc(context->pool, bytes, sub));
  TraceAllocation(context, L"Allocation: SP = %4ld, Addr = %04x:%04x, Len = %6ld\n", sub, copy, bytes);
  if (copy) std::wmemcpy(copy, text, bytes / sizeof(wchar_t));
  return copy;
}

KCSUBPOOL cm_get_subpool(cm_context* context) {
  KCSUBPOOL sub = KcSubPoolOpen(context->pool);
  if (Select(context)) KcTracePrint(kTraceMemory, L"GetSubPool  : SP = %4ld\n", Number(sub));
  return sub;
}

// A null sub-pool is ignored, so a caller may pass one that was not opened.
void cm_free_subpool(cm_context* context, KCSUBPOOL sub) {
  if (!sub) return;
  if (Select(context)) KcTracePrint(kTraceMemory, L"Free Subpool: SP = %4ld\n", Number(sub));
  KcSubPoolClose(context->pool, sub);
}
