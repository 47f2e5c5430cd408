// Column-list requests and argument lists of generated reports: the records the report
// generator reads, made from the wizard's column-list text or from a data-source
// description whose columns and arguments are managed type names.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <wchar.h>

#include "kxcommon/kc_decimal.h"
#include "kxcommon/kc_pool.h"

#ifdef __cplusplus
#include <string>
#include <utility>
#include <vector>
#endif

// Column type codes.
#define GV_COLTYPE_STRING 1
#define GV_COLTYPE_NUMBER 2
#define GV_COLTYPE_DATETIME 3
#define GV_COLTYPE_DATE 4
#define GV_COLTYPE_TIME 5
#define GV_COLTYPE_DECIMAL 10
#define GV_COLTYPE_REAL 11
#define GV_COLTYPE_LONG 12
#define GV_COLTYPE_ULONG 13

#pragma pack(push, 1)
// One column of a column-list request (3099 bytes).
typedef struct GvColumnListEntry {
  wchar_t name[1536];     // byte 0: at most 512 characters
  uint8_t type;           // byte 3072
  int32_t lengthOrKind;   // byte 3073: 8 unless set
  uint8_t reserved1[4];   // byte 3077
  int16_t decimals;       // byte 3081
  uint8_t reserved2[12];  // byte 3083
  int32_t key;            // byte 3095
} GvColumnListEntry;

// The request: a 42-byte header, then `count` entries and one spare.
typedef struct GvColumnListRequest {
  uint8_t reserved[4];
  int16_t count;                 // byte 4
  const void* sourceFields[5];   // byte 6: the description's first five fields
  const wchar_t* sourceText;     // byte 26: the description's text at its byte 24
  const wchar_t* argumentText;   // byte 30
  int32_t sourceField32;         // byte 34
  int32_t argumentIndex;         // byte 38
  GvColumnListEntry entries[1];  // byte 42
} GvColumnListRequest;

// One retrieval argument (460 bytes): type codes 1 number, 3 string, 5 date-time, 7 date,
// 9 time, 11 decimal, each list the next even code.
typedef struct GvRetrieveArgument {
  wchar_t name[128];  // byte 0: at most 127 characters
  uint8_t type;       // byte 256
  uint8_t padding[3];
  wchar_t value[100];  // byte 260: the argument's third item in the source (at most 99 characters)
} GvRetrieveArgument;

// The argument list: the count twice, then `count` entries and one spare.
typedef struct GvRetrieveArgumentList {
  int16_t count;
  int16_t countCopy;
  GvRetrieveArgument entries[1];
} GvRetrieveArgumentList;
#pragma pack(pop)

static_assert(sizeof(GvColumnListEntry) == 3099, "a column entry is 3099 bytes");
static_assert(offsetof(GvColumnListEntry, lengthOrKind) == 3073, "length at byte 3073");
static_assert(offsetof(GvColumnListEntry, decimals) == 3081, "decimals at byte 3081");
static_assert(offsetof(GvColumnListEntry, key) == 3095, "key flag at byte 3095");
static_assert(offsetof(GvColumnListRequest, entries) == 42, "the entries follow a 42-byte header");
static_assert(sizeof(GvRetrieveArgument) == 460, "an argument entry is 460 bytes");
static_assert(offsetof(GvRetrieveArgument, value) == 260, "the third item at byte 260");
static_assert(offsetof(GvRetrieveArgumentList, entries) == 4, "the arguments follow the two counts");

// A data-source description of the data source choosers: five fields (for a web service:
// assembly, namespace, class name, method, method definition), the column text (entries
// "TYPE NAME" separated by commas), a text, the argument text (entries "TYPE:NAME"
// separated by commas), a field and the index of the argument left out.
typedef struct GvDataSourceDescription {
  const void* fields[5];
  const wchar_t* columnText;    // byte 20
  const wchar_t* text;          // byte 24
  const wchar_t* argumentText;  // byte 28
  int32_t field32;              // byte 32
  int32_t argumentIndex;        // byte 36
} GvDataSourceDescription;
static_assert(offsetof(GvDataSourceDescription, argumentText) == 28, "argument text at byte 28");

// The type code of a wizard type name ("string", "decimal", "number", "long", "ulong",
// "real", "date", "time", "datetime", compared exactly); any other gives 1.
int pgvColumnTypeCode(const wchar_t* name);
// Whether a text begins with one of the managed type names the generator knows.
int pgvIsKnownManagedType(const wchar_t* text);
// The argument type of a managed type name of `length` characters, compared without
// regard to case (0: a type that cannot be a retrieval argument), or -1 for a name the
// table does not hold.
int pgvManagedArgumentType(const wchar_t* name, size_t length);
// The request of a wizard column-list text: groups each ended by the three characters
// comma, backslash, "t", whose comma-separated fields are the
// name, the type name, the length (strings), the decimals (decimals) and "K" for a key.
// A null text gives an empty request; null when the pool has no room or the text is no
// such list (a last group without its end, a group or field over 259 characters).
GvColumnListRequest* pgvParseColumnListText(KCPOOL pool, KCSUBPOOL sub, const wchar_t* text);
// The request of a data-source description: one column for each column entry whose type
// is a known managed type, in order. Null without a description or room.
GvColumnListRequest* pgvBuildColumnListFromSource(KCPOOL pool, KCSUBPOOL sub, const GvDataSourceDescription* source);
// The argument list of a description: each argument entry of a known managed type but the
// one at the argument index; null when none remains.
GvRetrieveArgumentList* pgvBuildArgumentListFromSource(KCPOOL pool, KCSUBPOOL sub,
                                                       const GvDataSourceDescription* source);

// The typed value of one grid cell. Before a read the decimal holds the canonical zero
// (its word at byte 14 is 512), the date's year 0x8001 (-32767) and its hour 255.
typedef struct GvCellDateTime {
  int32_t reserved;
  int16_t year;
  uint8_t month, day, hour, minute, second;
} GvCellDateTime;
typedef struct GvCellSnapshot {
  int32_t isNull;
  double number;            // types 2, 11, 12, 13
  wchar_t* text;            // types 1 and 6
  KcDecimal decimal;        // type 10
  GvCellDateTime dateTime;  // types 3, 4, 5
} GvCellSnapshot;

// A snapshot before its value is read: not null, zero, no text, the presets above.
void pgvCellSnapshotReset(GvCellSnapshot* snapshot);
// Whether two cells of the type hold the same value: 1 equal, 0 different. Two nulls are
// equal and one null is different; texts compare exactly (a missing text as empty);
// numbers and decimals (as doubles) numerically; type 3 by year, month, day, hour, minute
// and second, 4 by the date and 5 by the time; any other type, or a missing snapshot,
// compares as different.
int pgvCellSnapshotEqual(const GvCellSnapshot* a, const GvCellSnapshot* b, int type);

#ifdef __cplusplus
// The most characters a code table's display or data value keeps.
#define GV_CODE_TABLE_ITEM_CHARS 300
// One pair of a code table: the display value and the data value.
typedef std::pair<std::wstring, std::wstring> GvCodePair;
// The pairs of a code-table text, read as a code-table grid is filled: a leading "/" is
// skipped, "//" stands for "/", a TAB moves from the display value to the data value, a
// single "/" ends the pair; a pair without a TAB has an empty data value. Each value is cut
// at GV_CODE_TABLE_ITEM_CHARS characters.
std::vector<GvCodePair> pgvParseCodeTable(const wchar_t* text);
// The code-table text of the pairs: display TAB data "/" for each, "/" inside a value
// written twice and a data value "NULL!" written "null!". Reading it back gives the pairs.
std::wstring pgvCodeTableText(const std::vector<GvCodePair>& pairs);

// A ":name" reference of a statement or call text: where its name starts and how long it is.
struct GvArgumentReference {
  size_t at;
  size_t length;
};
// The references of the text, left to right: a colon outside quotes (' or ") followed by a
// first character `first` accepts, the name running on over the characters `part` accepts.
std::vector<GvArgumentReference> pgvArgumentReferences(const std::wstring& text, bool (*first)(wchar_t),
                                                       bool (*part)(wchar_t));
// The first referenced name that names none of the arguments (case ignored), or empty.
std::wstring pgvFirstUnknownArgument(const std::wstring& text, const GvRetrieveArgumentList* arguments,
                                     bool (*first)(wchar_t), bool (*part)(wchar_t));
#endif
