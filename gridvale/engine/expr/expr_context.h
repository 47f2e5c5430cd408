// The expression context of an instance: what the parser knows of the report
// (columns, named objects, retrieval arguments, the host's function hook).
#pragma once

#include <stdint.h>

#include "core/host_hooks.h"
#include "kxcommon/kc_hash.h"
#include "kxcommon/kc_pool.h"
#include "core/table_args.h"

// One column as the parser sees it.
struct GVExprColumnEntry {
  uint8_t type;        // column type code (1 char, 2 number, 3 datetime, 4 date, 5 time, ...)
  uint8_t referenced;  // set whenever an expression reads the column
  wchar_t* name;       // the table's own (lower-cased) name, or null
  int32_t number;      // 1-based column number
  int32_t width;       // display width in characters
};

// An entry of the alternative named-value table (kind 2 entries are named values).
struct GVExprNamedValue {
  wchar_t* name;
  uint16_t kind;
  uint16_t type;  // 1 text, 3 date, 5 time, 10 decimal, else number
};

// The host-variable list consulted when the table has no retrieval arguments.
struct GVExprHostVar {
  wchar_t* name;
  uint8_t type;  // 1 to 12 are searched
};

struct GVExprHostVarList {
  uint16_t count;
  GVExprHostVar entries[1];
};

struct GVExprContext {
  KCPOOL pool;  // the instance's pool and sub-pool: every node is allocated there
  KCSUBPOOL sub;
  const wchar_t* text;              // the text to parse, set by the caller
  int32_t resultLength;             // of the last parse
  uint8_t resultKind;               // of the last parse (1 string and others, 2 number,
                                    // 3 date, 5 time, 10 decimal)
  uint16_t columnBound;             // number of columns plus one
  uint16_t groupCount;              // group levels of the report
  KCHASH columnNames;               // lower-cased column name -> column entry
  KCHASH namedObjects;              // the report's gob records by lower-cased name
  KCHASH namedValues;               // alternative named values (GVExprNamedValue), or null
  GVRetrieveArgList* retrieveArgs;  // the table's retrieval arguments, or null
  GVExprHostVarList* hostVars;      // or null
  GVHostFunctionHook externalHook;  // or null
  GVExprColumnEntry columns[1];     // indexed by column number; entry 0 is not used
};

// What the instance's table gives for one column.
struct GVExprColumnSource {
  uint8_t type;
  wchar_t* name;  // the table's own name text, lower-cased in place; may be null
  int32_t width;
};

// What gvExprContextInit reads from the instance and its table.
struct GVExprContextSetup {
  KCPOOL pool;
  KCSUBPOOL sub;
  uint16_t columnCount;
  GVExprColumnSource* columns;  // columnCount entries, for columns 1 to columnCount
  uint16_t groupCount;
  KCHASH namedObjects;
  GVRetrieveArgList* retrieveArgs;
  GVHostFunctionHook externalHook;
};

// Builds a context, replacing `previous` (its hash table is destroyed and its
// block freed; null when there is none). Null when the pool is null, the column
// count leaves no room for the bound or memory runs out (`previous` is freed
// then too).
GVExprContext* gvExprContextInit(const GVExprContextSetup& setup, GVExprContext* previous);
void gvExprContextFree(GVExprContext* context);

// Key functions of the column-name table and of an alternative named-value table
// (KC_HASH_NOCASE tables whose entries are GVExprColumnEntry and GVExprNamedValue).
const wchar_t* gvExprColumnNameKey(const void* entry);
const wchar_t* gvExprNamedValueKey(const void* entry);
