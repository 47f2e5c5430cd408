// The table data record of an instance: the compiled table section, its column
// entries, the three row buffers and the run-time state of the rows. One pool
// block: the head, then (column count + 1) column entries, entry 0 describing the
// row header. Adding a column reallocates the block, so holders reread the
// instance's record after such a change. The table object that describes, modifies
// and writes the section is rowdata/table_object.h.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "core/column_types.h"
#include "core/table_args.h"

struct GVInstance;
struct GVGobRecord;
struct GVExprNode;
struct GVExprSortKey;
struct GVExprSortKeyList;
class GVDataBuffer;
class GVDeleteBuffer;
class GVFilterBuffer;
class GVTable;

// Column flags.
enum : uint16_t {
  GV_COLF_KEY = 0x8000,
  GV_COLF_UPDATABLE = 0x4000,
  GV_COLF_REMOVED = 0x2000,
  GV_COLF_NOT_IN_WHERE = 0x0800,
  GV_COLF_CRITERIA_DIALOG = 0x0400,
  GV_COLF_IDENTITY = 0x0200,
  GV_COLF_BINARYHEX = 0x0080,
};

// Table flags (GVTableData::flags).
enum : uint32_t {
  GV_TABLE_UPDATE_KEY_IN_PLACE = 0x40000000u,
  GV_TABLE_ROW_SELECTION = 0x20000000u,
  GV_TABLE_RETRIEVE_CANCEL = 0x10000000u,
  GV_TABLE_RETRIEVE_ASNEEDED = 0x08000000u,
  GV_TABLE_CURSOR_OPEN = 0x04000000u,
  GV_TABLE_RETRIEVE_STATE2 = 0x02000000u,
  GV_TABLE_RETRIEVE_STATE1 = 0x01000000u,
  GV_TABLE_ROWS_CHANGED = 0x00400000u,
};

// Data source kinds (GVTableData::sourceKind).
enum : uint8_t {
  GV_SOURCE_NONE = 1,
  GV_SOURCE_SELECT = 2,
  GV_SOURCE_PROCEDURE = 3,
  GV_SOURCE_UNBOUND = 4,
  GV_SOURCE_WEBSERVICE = 5,
};

// A sort criterion: the key (a typed value node) and the order byte (bit 0
// descending, bit 1 code-unit string comparison). The criteria list is the
// expression engine's sort key list: a 16-bit count, then the criteria.
typedef GVExprSortKey GVSortCriterion;
typedef GVExprSortKeyList GVSortCriteria;

// A colon-prefixed variable of the SQL text.
struct GVBindVariable {
  wchar_t* name;          // colon included
  void* value;            // filled at retrieval
  int16_t argumentIndex;  // the retrieval argument of the same name
};

struct GVBindVariableList {
  uint16_t count;
  GVBindVariable entries[1];
};

// The key columns: a 16-bit count, then column numbers in column order.
struct GVKeyColumnList {
  uint16_t count;
  uint16_t columns[1];
};

// Crosstab data texts: a 16-bit count, then the texts (entries may be null).
struct GVTextList {
  uint16_t count;
  wchar_t* texts[1];
};

// A web service: the retrieval source or an update method's target.
struct GVWebServiceDesc {
  wchar_t* assembly;
  wchar_t* nameSpace;
  wchar_t* className;
  wchar_t* method;
  wchar_t* methodDefinition;
  uint32_t reserved;
  wchar_t* structureName;
  wchar_t* inputParms;
  wchar_t* wsdl;
  int32_t resultSetParm;  // -1 when not given
};

// Sources and versions of an update method's argument mapping.
enum : uint8_t {
  GV_MAP_COLUMN = 1,
  GV_MAP_COMPUTE = 2,
  GV_MAP_EXPRESSION = 3,
  GV_MAP_UNUSED = 6,
};
enum : uint8_t { GV_MAP_IN = 1, GV_MAP_OUT = 2, GV_MAP_INOUT = 3 };
enum : uint16_t { GV_MAP_ORIGINAL = 4, GV_MAP_NEW = 5 };

struct GVMethodArgument {
  uint8_t source;       // GV_MAP_COLUMN ... GV_MAP_UNUSED
  uint8_t direction;    // GV_MAP_IN, GV_MAP_OUT, GV_MAP_INOUT
  uint16_t column;      // filled by gvResolveMethodArguments; 0 unresolved
  uint16_t version;     // GV_MAP_ORIGINAL or GV_MAP_NEW
  wchar_t* columnName;  // column or compute name
  wchar_t* argumentName;
  GVExprNode* expression;  // source 3 only
};

struct GVMethodArgumentList {
  uint16_t count;
  GVMethodArgument entries[1];
};

// Kinds of an update method.
enum : uint16_t { GV_METHOD_SQL = 0, GV_METHOD_PROCEDURE = 1, GV_METHOD_WEBSERVICE = 3 };

struct GVUpdateMethod {
  uint16_t kind;
  void* target;  // procedure name (wchar_t*) for kind 1, GVWebServiceDesc* for kind 3
  GVMethodArgumentList* arguments;

  wchar_t* ProcedureName() const { return kind == GV_METHOD_PROCEDURE ? static_cast<wchar_t*>(target) : nullptr; }
  GVWebServiceDesc* WebService() const {
    return kind == GV_METHOD_WEBSERVICE ? static_cast<GVWebServiceDesc*>(target) : nullptr;
  }
};

struct GVUpdateMethods {
  GVUpdateMethod* deleteMethod;
  GVUpdateMethod* insertMethod;
  GVUpdateMethod* updateMethod;
};

struct GVColumnEntry {
  void* dependenciesA;  // expressions that read the column
  void* dependenciesB;
  GVGobRecord* boundControl;  // the gob that shows the column, or null
  wchar_t* name;
  wchar_t* dbName;
  wchar_t* dbAlias;
  void* compute;  // text while compiling, then the expression tree; non-null: computed
  wchar_t* initial;
  wchar_t* valuesText;
  void* codeTable;
  GVExprNode* validation;
  GVExprNode* validationMessage;
  uint32_t reserved;
  int32_t number;  // 1-based position in the section
  int32_t size;
  int16_t crosstabSource;
  uint8_t type;
  uint8_t decimals;
  uint16_t flags;

  bool IsComputed() const { return compute != nullptr; }
  bool IsBlob() const { return type == GV_COL_BLOB || type == GV_COL_BLOB2; }
};

struct GVTableData {
  void* hostTransaction;
  GVSortCriteria* sortCriteria;
  GVBindVariableList* bindVariables;
  GVRetrieveArgList* retrieveArgs;
  GVKeyColumnList* keyColumns;
  wchar_t* updateTable;
  GVUpdateMethods* updateMethods;
  void* currentTransaction;
  void* cursorTransaction;
  int32_t lastErrorCode;
  wchar_t* lastErrorText;
  uint16_t storageKind;  // 0 memory, 1 temporary row file
  void* rowFile;
  void* otherDependencies;
  int32_t nestedFetchCount;
  void* queryCriteria;
  GVInstance* instance;
  GVTable* table;
  wchar_t* sqlText;  // every bind variable replaced by U+0001
  wchar_t* connection[8];
  wchar_t* language;
  int32_t profileValue;
  void* findExpression;
  int32_t findWord;
  void* aggregateExpressions;
  void* aggregateResults;
  wchar_t* sortSequence;
  wchar_t* oleClientClass;
  wchar_t* oleClientName;
  int32_t currentRow;
  int32_t firstShownRow;
  int32_t lastShownRow;          // negative when none is shown
  int32_t textLimit;             // the largest column size: the text-length limit
  GVGobRecord** columnGobIndex;  // the slot array of the column gobs
  int32_t savedRowCount;
  void*** savedRows;  // the initial data set: one value array per row, entry 0 unused
  void* sharingList;
  GVInstance* primaryInstance;
  GVTextList* crosstabData;
  int16_t viewsPerRow;
  int16_t ownViewIndex;
  int16_t currentColumnGob;  // -1 none
  int16_t tabColumnGobCount;
  int16_t columnGobCount;
  int16_t slotsPerRow;  // column count + 1
  int16_t computedCount;
  int16_t blobCount;
  int16_t removedCount;
  uint16_t allocatedSlots;
  int16_t updateWhere;
  uint32_t flags;
  GVDeleteBuffer* deleted;
  GVFilterBuffer* filter;
  GVDataBuffer* primary;
  GVWebServiceDesc* webService;
  void* webServiceRuntime;
  void* connectionObject;  // the host's interface object of an "ADO.NET" source, or null
  uint8_t sourceKind;      // GV_SOURCE_*
  void* retrieveValues;
  int32_t lastRowId;
  // Counted while the section is read: the computed columns of the table's tail
  // (the columns after the last one that is neither computed nor a blob), and the
  // blob columns among them after the first computed one. The end of a report
  // compile turns those computed columns into computed fields and sets both to 0.
  int16_t expressionCount;
  int16_t trailingCount;
  GVColumnEntry columns[1];  // allocatedSlots entries, entry 0 the row header

  // The number of columns (entry 0 excluded).
  int ColumnCount() const { return slotsPerRow > 0 ? slotsPerRow - 1 : 0; }
  // The object of the current column's slot, or null when none is current.
  GVGobRecord* CurrentColumnGob() const {
    return columnGobIndex && currentColumnGob >= 0 && currentColumnGob < columnGobCount
               ? columnGobIndex[currentColumnGob]
               : nullptr;
  }
  // The row count of buffer kind 0 primary, 1 deleted, 2 filter; 0 for another kind.
  int32_t RowCount(int bufferKind) const;
  // The buffer of kind 0 primary, 1 deleted, 2 filter; null for another kind.
  GVDataBuffer* BufferByKind(int bufferKind) const;
  void SetUpdateKeyInPlace(int flag);
  void SetRetrieveAsNeeded(int flag);
};

// Bytes of a table record with `columnCount` columns besides entry 0.
inline size_t gvTableDataBytes(int columnCount) {
  return offsetof(GVTableData, columns) + sizeof(GVColumnEntry) * static_cast<size_t>(columnCount + 1);
}

// A zeroed table record with `columnCount` column entries (numbered from 1) and the
// row-header entry, linked to the instance and stored as its row data. Null when
// the count is negative or too large, or the pool is exhausted.
GVTableData* gvNewTableData(GVInstance* instance, int columnCount);
