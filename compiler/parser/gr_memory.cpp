// Memory of a parser: its owner's pool and the parser's sub-pools, traced.
#include <wchar.h>

#include "parser/gr_parser.h"
#include "parser/gr_trace.h"

namespace {

// Addresses are traced as two 16-bit halves; bits above the lower 32 are dropped, so on a 64-bit
// build two blocks can show the same address.
unsigned high_word(const void* p) { return static_cast<unsigned>((reinterpret_cast<uintptr_t>(p) >> 16) & 0xFFFF); }

unsigned low_word(const void* p) { return static_cast<unsigned>(reinterpret_cast<uintptr_t>(p) & 0xFFFF); }

// Cut to 31 bits so that the label never prints as a negative number.
long subpool_label(KCSUBPOOL sub) { return static_cast<long>(reinterpret_cast<uintptr_t>(sub) & 0x7FFFFFFF); }

}  // namespace

void* gr_alloc(cm_parser* parser, size_t bytes, KCSUBPOOL sub) {
  if (parser == nullptr) return nullptr;
  // Traced after the call, so a failed allocation shows up as address 0000:0000.
  void* block = KcPoolAlloc(parser->pool, bytes, sub);
  GR_TRACE(parser, GR_TRACE_MEMORY, L"Allocation: SP = %4ld, Addr = %04x:%04x, Len = %6ld\n", subpool_label(sub),
           high_word(block), low_word(block), static_cast<long>(bytes));
  return block;
}

// A null block is ignored, which lets cleanup code such as free_tables and ~StateStack pass
// pointers that were never set.
void gr_free(cm_parser* parser, void* block) {
  if (parser == nullptr || block == nullptr) return;
  GR_TRACE(parser, GR_TRACE_MEMORY, L"Free      :           Addr = %04x:%04x\n", high_word(block), low_word(block));
  KcPoolFree(parser->pool, block);
}

// The first growth of the raw token buffer passes a null block, so that must work as a plain
// allocation. A move is traced as an allocation with no matching free line, which matters when
// balancing a memory trace.
void* gr_realloc(cm_parser* parser, void* block, size_t bytes, KCSUBPOOL sub) {
  if (parser == nullptr) return nullptr;
  GR_TRACE(parser, GR_TRACE_MEMORY, L"Reallocation:\n");
  void* grown = KcPoolRealloc(parser->pool, block, bytes, sub);
  GR_TRACE(parser, GR_TRACE_MEMORY, L"Allocation: SP = %4ld, Addr = %04x:%04x, Len = %6ld\n", subpool_label(sub),
           high_word(grown), low_word(grown), static_cast<long>(bytes));
  return grown;
}

KCSUBPOOL gr_new_subpool(cm_parser* parser) {
  if (parser == nullptr) return nullptr;
  KCSUBPOOL sub = KcSubPoolOpen(parser->pool);
  GR_TRACE(parser, GR_TRACE_MEMORY, L"GetSubPool  : SP = %4ld\n", subpool_label(sub));
  return sub;
}

void gr_free_subpool(cm_parser* parser, KCSUBPOOL sub) {
  if (parser == nullptr || sub == nullptr) return;
  GR_TRACE(parser, GR_TRACE_MEMORY, L"Free Subpool: SP = %4ld\n", subpool_label(sub));
  KcSubPoolClose(parser->pool, sub);
}

// The traced length is in bytes and includes the terminator: "abc" counts as 8 with 2-byte
// characters.
wchar_t* gr_strdup(cm_parser* parser, const wchar_t* text, KCSUBPOOL sub) {
  if (parser == nullptr || text == nullptr) return nullptr;
  wchar_t* copy = KcPoolStrDup(parser->pool, text, sub);
  GR_TRACE(parser, GR_TRACE_MEMORY, L"Allocation: SP = %4ld, Addr = %04x:%04x, Len = %6ld\n", subpool_label(sub),
           high_word(copy), low_word(copy), static_cast<long>((wcslen(text) + 1) * sizeof(wchar_t)));
  return copy;
}
