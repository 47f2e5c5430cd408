// Enumeration names from the string table.
#include "graph/graph_names.h"

#include <windows.h>

#include <wchar.h>

#include "control/dialog_common.h"

namespace {

// Turns enumeration codes into string-table text and back. Each row of gTables ties a base id and
// two code ranges to one static buffer; qfcppEnumName fills that buffer and returns it, while
// qfcppEnumCode loads its candidates into a local array and so leaves names already handed out
// intact. Part kinds and column types follow id rules of their own and have their own static
// buffers.
struct NameTable {
  UINT base;
  int32_t getFirst, getLast;      // codes the getter answers
  int32_t parseFirst, parseLast;  // codes the parser tries
  int capacity;
  wchar_t* buffer;
};

wchar_t gTic[29], gScaleType[29], gScaleValue[29], gLegend[15], gSymbol[31], gSort[63], gAxisType[63], gTimeUnit[63],
    gFontStyle[63], gTextElement[63], gGraphType[63], gPartKind[39], gColumnType[63];

// The rows must stay in the order of QFCPPNAMETABLE, whose value is the index here; that is why
// base 2400 stands last. In the 2500 row the getter also answers code 0, which the parser does not
// try.
NameTable gTables[] = {
    {1800, 0, 88, 0, 3, 29, gTic},        {1900, 0, 88, 0, 2, 29, gScaleType},  {2000, 0, 88, 0, 3, 29, gScaleValue},
    {2100, 0, 4, 0, 4, 15, gLegend},      {2500, 0, 13, 1, 13, 31, gSymbol},    {2600, 0, 2, 0, 2, 63, gSort},
    {2700, 1, 5, 1, 5, 63, gAxisType},    {2800, 0, 9, 0, 9, 63, gTimeUnit},    {2900, 0, 3, 0, 3, 63, gFontStyle},
    {4500, 1, 9, 1, 9, 63, gTextElement}, {2400, 0, 17, 0, 17, 63, gGraphType},
};

// The string into `buffer`; false (buffer empty) without one.
bool load(UINT id, wchar_t* buffer, int capacity) {
  buffer[0] = 0;
  return LoadStringW(gvDialogModule(), id, buffer, capacity) > 0;
}

}  // namespace

const wchar_t* qfcppEnumName(QFCPPNAMETABLE which, int32_t code) {
  if (which < 0 || static_cast<size_t>(which) >= sizeof(gTables) / sizeof(gTables[0])) return nullptr;
  const NameTable& table = gTables[which];
  if (code < table.getFirst || code > table.getLast) return nullptr;
  return load(table.base + static_cast<UINT>(code), table.buffer, table.capacity) ? table.buffer : nullptr;
}

int32_t qfcppEnumCode(QFCPPNAMETABLE which, const wchar_t* name) {
  if (!name || which < 0 || static_cast<size_t>(which) >= sizeof(gTables) / sizeof(gTables[0])) return 99;
  const NameTable& table = gTables[which];
  wchar_t candidate[64];
  // Going upwards settles duplicates: a time-unit name carried by both 0 and 9 comes back as 0.
  for (int32_t code = table.parseFirst; code <= table.parseLast; ++code)
    if (load(table.base + static_cast<UINT>(code), candidate, 64) && wcscmp(candidate, name) == 0) return code;
  return 99;
}

const wchar_t* qfcppPartKindName(int32_t code) {
  // The two id ranges overlap: code 12 and code 50 both load string 1612.
  const int32_t id = code < 50 ? 1600 + code : 1562 + code;
  if (id < 0 || !load(static_cast<UINT>(id), gPartKind, 39)) gPartKind[0] = 0;
  return gPartKind;
}

int32_t qfcppSymbolCode(int32_t code) {
  if (code < 0) return 99;
  if (code <= 13) return code;
  // Taking 1 off before the remainder keeps multiples of 13 on symbol 13: 14 gives 1, 26 gives 13,
  // 27 gives 1.
  return (code - 1) % 13 + 1;
}

int32_t qfcppValueColumnType(int32_t type, const wchar_t** out) {
  // Indexed by type - 1 and not in id order: type 3 loads 3605, type 4 loads 3603.
  static const UINT kIds[] = {3601, 3602, 3605, 3603, 3604};
  if (out) *out = nullptr;
  if (type < 1 || type > 5 || !load(kIds[type - 1], gColumnType, 63)) return -1;
  if (out) *out = gColumnType;
  return 0;
}
