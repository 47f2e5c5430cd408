// What the files of a run share: values read from the source, the slots they are bound
// from, the destination's prepared statements and the state of an open retrieval.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kxcommon/kc_datetime.h"
#include "pipeline_internal.h"

// A value as read: its text (numbers and dates in their plain text form, binary data as
// "0x" hex text) and, for a date or time, the value itself.
struct PlValue {
  bool null = false;
  bool binary = false;
  bool hasDateTime = false;
  KcDateTime dateTime{};
  std::wstring text;
};

// A value in the form a parameter of the destination column's type is bound from.
struct PlSlot {
  bool null = false;
  int32_t host = KC_DB_HOST_VARCHAR;
  int32_t sub = 0;
  int32_t decimals = 0;
  int32_t chars = 0;
  std::vector<unsigned char> bytes;
};

// A statement of one record prepared once and run with new values per row.
struct PlStatement {
  KcDbTransaction* record = nullptr;
  std::wstring sql;
  std::vector<KcDbBind> binds;
  KCLIST list = nullptr;
  bool prepared = false;
  bool Prepare(KcDbTransaction* t, const std::wstring& text, size_t markers);
  bool Run(std::vector<PlSlot>& slots);
  ~PlStatement();
};

struct PlRun {
  KcDbTransaction* reader = nullptr;  // the record the retrieval runs on
  bool ownReader = false;             // a clone of the source record, released with the run
  KcDbTransaction* second = nullptr;  // a second statement on the destination (update)
  KCLIST columns = nullptr;           // the retrieval's columns (the reader's)
  std::vector<void*> buffers;         // their fetch buffers (pipeline pool)
  std::unique_ptr<PlStatement> arguments;
  bool open = false;
  bool ddlPending = false;  // a create or replace waits for the retrieval
  bool callerTransaction = false;
  KcDbTransaction* ddlConnection = nullptr;
  ~PlRun();
};

bool PlReadSourceValue(const KcDbColumn* column, PlValue* out);
bool PlMakeSlot(const PlValue& value, const ColumnDescription& column, PlSlot* slot, std::wstring* problem);
bool PlInitialValue(const ColumnDescription& column, PlValue* out);
void PlFreeRun(PipelineDefinition* pipeline);
// The error-row grid of the run: made on the first failed row (when the meter names a
// painter window), a row added per failed row, read back before the rows are applied.
void PlErrorGridAddRow(PipelineDefinition* pipeline, const PipelineErrorRow* row);
void PlErrorGridReadBack(PipelineDefinition* pipeline);
void PlErrorGridRefill(PipelineDefinition* pipeline);
