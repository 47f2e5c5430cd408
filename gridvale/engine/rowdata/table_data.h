// The table data record of an instance: the compiled table section, its column
// entries, the three row buffers and the run-time state of the rows. One pool
// block: the head, then (column count + 1) column entries, entry 0 describing the
// row header. Adding a column reallocates the block, so holders reread the
// instance's record after such a change.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "model/object.h"
#include "rowdata/table_args.h"

struct GVInstance;
struct GVGobRecord;
struct GVExprNode;
class GVDataBuffer;
class GVDeleteBuffer;
class GVFilterBuffer;
class GVTable;

// Column type codes.
enum : uint8_t {
  GV_COL_CHAR = 1,
  GV_COL_NUMBER = 2,
  GV_COL_DATETIME = 3,
  GV_COL_DATE = 4,
  GV_COL_TIME = 5,
  GV_COL_TIMESTAMP = 6,
  GV_COL_BLOB = 7,
  GV_COL_BLOB2 = 8,
  GV_COL_DECIMAL = 10,
  GV_COL_REAL = 11,
  GV_COL_LONG = 12,
  GV_COL_ULONG = 13,
  GV_COL_ROWHEADER = 17,
};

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

struct GVColumnEntry {
  void* dependenciesA;       // expressions that read the column
  void* dependenciesB;
  GVGobRecord* boundControl; // the gob that shows the column, or null
  wchar_t* name;
  wchar_t* dbName;
  wchar_t* dbAlias;
  void* compute;             // text while compiling, then the expression tree; non-null: computed
  wchar_t* initial;
  wchar_t* valuesText;
  void* codeTable;
  GVExprNode* validation;
  GVExprNode* validationMessage;
  uint32_t reserved;
  int32_t number;            // 1-based position in the section
  int32_t size;
  int16_t crosstabSource;
  uint8_t type;
  uint8_t decimals;
  uint16_t flags;
};

struct GVTableData {
  void* hostTransaction;
  void* sortCriteria;
  void* bindVariables;
  GVRetrieveArgList* retrieveArgs;
  void* keyColumns;
  wchar_t* updateTable;
  void* updateMethods;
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
  wchar_t* sqlText;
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
  int32_t lastShownRow;  // negative when none is shown
  int32_t textLimit;     // the largest column size: the text-length limit
  GVGobRecord** columnGobIndex;  // the slot array of the column gobs
  int32_t savedRowCount;
  void*** savedRows;     // retained rows: one value array per row, entry 0 unused
  void* sharingList;
  GVInstance* primaryInstance;
  void* crosstabData;
  int16_t viewsPerRow;
  int16_t ownViewIndex;
  int16_t currentColumnGob;  // -1 none
  int16_t tabColumnGobCount;
  int16_t columnGobCount;
  int16_t slotsPerRow;       // column count + 1
  int16_t computedCount;
  int16_t blobCount;
  int16_t removedCount;
  uint16_t allocatedSlots;
  int16_t updateWhere;
  uint32_t flags;
  GVDeleteBuffer* deleted;
  GVFilterBuffer* filter;
  GVDataBuffer* primary;
  void* webService;
  void* webServiceRuntime;
  uint8_t sourceKind;  // 1 none, 2 SELECT, 3 procedure, 4 unbound, 5 web service
  void* retrieveValues;
  int32_t lastRowId;
  GVColumnEntry columns[1];  // allocatedSlots entries, entry 0 the row header

  // The number of columns (entry 0 excluded).
  int ColumnCount() const { return slotsPerRow > 0 ? slotsPerRow - 1 : 0; }
  // The row count of buffer kind 0 primary, 1 deleted, 2 filter; 0 for another kind.
  int32_t RowCount(int bufferKind) const;
};

// A zeroed table record with `columnCount` column entries (numbered from 1) and the
// row-header entry, linked to the instance and stored as its row data. Null when
// the count is negative or too large, or the pool is exhausted.
GVTableData* gvNewTableData(GVInstance* instance, int columnCount);

// Rebuilds the table's index of column gobs (kind 1) from the instance's bands:
// room for max(count, (columns + 1) x rows per detail) + 1 entries, in band order.
// Returns 0, or 1 when the pool is exhausted.
int gvIndexColumnGobs(GVInstance* instance);

// The table object: the report object's attribute object for the table section.
class GVTable : public GVObject {
 public:
  GVTable(GVInstance* instance, GVTableData* data);
  ~GVTable() override;

  // Not a table attribute (-1) until the table section answers its own.
  int Describe(GVDescribeContext* context, const wchar_t* attribute) override;
  int Modify(GVModifyContext* context, const wchar_t* attribute) override;
  int WriteSyntax(GVWriteContext* context) override;

  GVInstance* Instance() const { return instance_; }
  GVTableData* Data() const { return data_; }

 private:
  void* strategy_ = nullptr;  // the retrieval strategy, owned
  GVInstance* instance_;
  GVTableData* data_;
};
