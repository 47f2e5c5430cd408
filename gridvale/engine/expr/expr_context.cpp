// Building the expression context from the table's columns.
#include "expr/expr_context.h"

#include <windows.h>

#include <cstddef>
#include <cstring>

#include "core/table_prime.h"
#include "expr/expr_internal.h"

// Fills one pool block with an entry for each table column and indexes the named ones in a
// case-insensitive hash table. The hash refers to entries inside that block and reads their keys
// through the first function here, so gvExprContextFree destroys the hash before it releases the
// block.
const wchar_t* gvExprColumnNameKey(const void* entry) { return static_cast<const GVExprColumnEntry*>(entry)->name; }

const wchar_t* gvExprNamedValueKey(const void* entry) { return static_cast<const GVExprNamedValue*>(entry)->name; }

void gvExprContextFree(GVExprContext* context) {
  if (!context) return;
  if (context->columnNames) KcHashDestroy(context->columnNames);
  KcPoolFree(context->pool, context);
}

GVExprContext* gvExprContextInit(const GVExprContextSetup& setup, GVExprContext* previous) {
  gvExprContextFree(previous);
  // The bound must fit a uint16_t: 65,534 columns give 65,535, while one more would wrap to zero.
  if (!setup.pool || setup.columnCount >= 0xFFFF || (setup.columnCount && !setup.columns)) return nullptr;
  unsigned bound = setup.columnCount + 1u;
  size_t bytes = offsetof(GVExprContext, columns) + sizeof(GVExprColumnEntry) * bound;
  auto* context = static_cast<GVExprContext*>(KcPoolAlloc(setup.pool, bytes, setup.sub));
  if (!context) return nullptr;
  // Zeroing leaves namedValues, hostVars and text null until a caller sets them.
  std::memset(context, 0, bytes);
  context->pool = setup.pool;
  context->sub = setup.sub;
  context->resultKind = 1;
  context->columnBound = static_cast<uint16_t>(bound);
  context->groupCount = setup.groupCount;
  context->namedObjects = setup.namedObjects;
  context->retrieveArgs = setup.retrieveArgs;
  context->externalHook = setup.externalHook;
  // A quarter of spare room is requested: 10 columns give a bound of 11 and ask for a prime from
  // 13.
  context->columnNames =
      KcHashCreate(gvNextTablePrime(bound + bound / 4), &gvExprColumnNameKey, KC_HASH_NOCASE, 0, setup.pool, setup.sub);
  if (!context->columnNames) {
    KcPoolFree(setup.pool, context);
    return nullptr;
  }
  for (unsigned n = 1; n < bound; ++n) {
    const GVExprColumnSource& source = setup.columns[n - 1];
    GVExprColumnEntry& entry = context->columns[n];
    entry.type = source.type;
    entry.name = source.name;
    entry.number = static_cast<int32_t>(n);
    entry.width = source.width;
    // Columns without a name stay out of the hash and can be found by number only.
    if (entry.name && *entry.name) {
      CharLowerW(entry.name);
      KcHashInsert(context->columnNames, &entry);  // a repeated name keeps its first column
    }
  }
  return context;
}
