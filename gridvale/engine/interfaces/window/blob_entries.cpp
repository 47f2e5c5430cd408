// The host entry points of blob columns: a row's table-blob and ink-picture cells read
// from and written to the database tables their controls name, the key clause as the
// statements show it, and a cell's bytes put in and taken out.
#include <windows.h>

#include <string.h>
#include <wchar.h>

#include <string>
#include <type_traits>
#include <vector>

#include "control/report_ops.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "core/recovery.h"
#include "core/band_record.h"
#include "expr/eval.h"
#include "gobs/blob_cells.h"
#include "gobs/ink_cell_site.h"
#include "gobs/gob_embedded.h"
#include "ole/ole_control.h"
#include "gvnetengine/gvnetengine.h"
#include "ole/ole_blob.h"
#include "rowdata/blob_statements.h"
#include "rowdata/blob_values.h"
#include "rowdata/retrieve_db.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace {

void copyMessage(const std::wstring& text, wchar_t* message, int32_t capacity) {
  if (!message || capacity < 1) return;
  wcsncpy(message, text.c_str(), static_cast<size_t>(capacity - 1));
  message[capacity - 1] = L'\0';
}

// The table of a known instance with the 1-based row in its primary buffer, or null.
GVTableData* rowTable(GVInstance* instance, int32_t row) {
  GVTableData* data = instance->rowData;
  return data && data->primary && row >= 1 && row <= data->primary->rowCount ? data : nullptr;
}

int32_t runRow(GVInstance* instance, int32_t row, int32_t column, bool write, wchar_t* message, int32_t capacity) {
  if (message && capacity > 0) message[0] = L'\0';
  if (!gvIsKnownInstance(instance)) return GV_ERR_NOT_REPORT;
  return gvRecover<int32_t>(instance, -1, [&]() -> int32_t {
    GVTableData* data = rowTable(instance, row);
    if (!data) return -1;
    if (column < 0 || column > data->ColumnCount()) return -1;
    const std::vector<GVBlobColumnTarget> targets = gvBlobColumnTargets(data, column);
    if (column && targets.empty()) return -1;
    std::wstring error;
    // A live ink control hands back what the pen wrote before its cell is written.
    if (write)
      for (const GVBlobColumnTarget& target : targets) gvInkBlobWriting(instance, row - 1, target.column);
    const int done = gvBlobRunRow(instance, row - 1, targets, write, &error);
    // Cells read again hold the database's objects: their old objects and files go.
    if (!write)
      for (const GVBlobColumnTarget& target : targets) {
        gvBlobCellForget(instance, row - 1, target.column);
        gvInkBlobChanged(instance, row - 1, target.column);
      }
    if (!done) copyMessage(error, message, capacity);
    return done;
  });
}

// The table blob of blob column `column`, or null.
GVTableBlobGobRecord* tableBlobOf(GVInstance* instance, int32_t column) {
  GVTableBlobGobRecord* found = nullptr;
  gvForEachBand(instance, [&](GVBandRecord* band) {
    for (GVGobRecord* gob = band ? band->firstGob : nullptr; gob && !found; gob = gob->next) {
      auto* blob = reinterpret_cast<GVTableBlobGobRecord*>(gob);
      if (gob->kind == GV_GOB_TABLEBLOB && blob->id == column) found = blob;
    }
  });
  return found;
}

// An expression's text for a 0-based row; empty without one.
std::wstring textFor(GVInstance* instance, const GVExprNode* tree, int32_t row) {
  if (!tree) return std::wstring();
  GVEvalContext context;
  gvEvalContextInit(&context, instance, row, GV_EVAL_PRIMARY);
  GVTextValue* value = gvEvalString(tree, &context);
  std::wstring text = value ? value->text : L"";
  if (value) gvTextRelease(instance, value);
  return text;
}

// Whether blob column `column` has an OLE table blob.
bool oleColumn(GVInstance* instance, int32_t column) {
  GVTableData* data = instance->rowData;
  return data && column >= 1 && column <= data->ColumnCount() && data->columns[column].IsBlob() &&
         gvOleTableBlobOf(instance, column);
}

// Whether a cell's object may be made, placed or activated: not in a nested child
// report, and only once the text typed into the current cell went to its item.
bool pendingEditAccepted(GVInstance* instance) {
  if (instance->modeFlags & GV_MODE_NESTED_CHILD) return false;
  return gvReportAcceptText(instance->report) == 1;
}

// A container code as the OLE control functions give it: the code in the high half, the
// class in the low half, -1 for the refusals callers expect (a class not allowed).
int32_t packed(int32_t code) {
  if (code == 0) return 0;
  const int32_t kind = code == KX_OLE_CLASS_NOT_ALLOWED ? -1 : -9;
  return static_cast<int32_t>((static_cast<uint32_t>(code) << 16) | (static_cast<uint32_t>(kind) & 0xFFFFu));
}

// The cells' work: memory running out there ends the call with `failure`, never crosses
// the module's boundary.
template <class F>
int32_t cellWork(int32_t failure, F&& work) noexcept {
  try {
    return work();
  } catch (...) {
    return failure;
  }
}

}  // namespace

extern "C" {

int32_t GV_STDCALL gvTableBlobRead(GVInstance* instance, int32_t row, int32_t column, wchar_t* message,
                                   int32_t capacity) {
  return runRow(instance, row, column, false, message, capacity);
}

int32_t GV_STDCALL gvTableBlobWrite(GVInstance* instance, int32_t row, int32_t column, wchar_t* message,
                                    int32_t capacity) {
  return runRow(instance, row, column, true, message, capacity);
}

int32_t GV_STDCALL gvTableBlobWhere(GVInstance* instance, int32_t row, int32_t column, wchar_t* buffer,
                                    int32_t capacity) {
  if (buffer && capacity > 0) buffer[0] = L'\0';
  if (!buffer || capacity < 1) return -1;
  if (!gvIsKnownInstance(instance)) return GV_ERR_NOT_REPORT;
  return gvRecover<int32_t>(instance, -1, [&]() -> int32_t {
    GVTableData* data = rowTable(instance, row);
    if (!data || column < 1 || column > data->ColumnCount()) return -1;
    const std::vector<GVBlobColumnTarget> targets = gvBlobColumnTargets(data, column);
    if (targets.empty()) return -1;
    const GVBlobColumnTarget& target = targets.front();
    GVDbStatement own{};
    KcDbTransaction* t = static_cast<KcDbTransaction*>(data->hostTransaction);
    if (!t && gvDbTransactionInit(instance, &own)) t = own.transaction;
    std::wstring shown;
    const bool ok = t && gvBlobShownClause(instance, t, target.clause, row - 1, &shown);
    if (own.transaction) gvDbStatementClose(&own);
    if (!ok) return -1;
    copyMessage(shown, buffer, capacity);
    return static_cast<int32_t>(shown.size());
  });
}

int32_t GV_STDCALL gvTableBlobSetData(GVInstance* instance, int32_t row, int32_t column, const void* bytes,
                                      int32_t length) {
  if (!gvIsKnownInstance(instance)) return GV_ERR_NOT_REPORT;
  if (length < 0 || (length > 0 && !bytes)) return -1;
  return gvRecover<int32_t>(instance, -1, [&]() -> int32_t {
    GVTableData* data = rowTable(instance, row);
    if (!data || column < 1 || column > data->ColumnCount() || !data->columns[column].IsBlob()) return -1;
    GVBlobValue* value = gvNewBlobValue(instance, bytes, static_cast<uint32_t>(length));
    if (!value) return -1;
    value->rowIndex = row - 1;
    if (data->primary->SetItemTracked(row - 1, column, value) != 0) {
      KcPoolFree(instance->pool, value);
      return -1;
    }
    gvBlobCellForget(instance, row - 1, column);  // the cell's object was of the old bytes
    gvInkBlobChanged(instance, row - 1, column);
    return 1;
  });
}

int32_t GV_STDCALL gvTableBlobGetData(GVInstance* instance, int32_t row, int32_t column, void* buffer,
                                      int32_t capacity) {
  if (!gvIsKnownInstance(instance)) return GV_ERR_NOT_REPORT;
  return gvRecover<int32_t>(instance, -1, [&]() -> int32_t {
    GVTableData* data = rowTable(instance, row);
    if (!data || column < 1 || column > data->ColumnCount() || !data->columns[column].IsBlob()) return -1;
    auto* value = static_cast<GVBlobValue*>(data->primary->GetItem(row - 1, column));
    if (!value) return -2;
    const int32_t length = static_cast<int32_t>(value->length);
    if (buffer && capacity > 0)
      memcpy(buffer, value->bytes, static_cast<size_t>(capacity < length ? capacity : length));
    data->primary->ReleaseItem(row - 1, column, value);
    return length;
  });
}

int32_t GV_STDCALL gvTableBlobInsert(GVInstance* instance, int32_t row, int32_t column) {
  if (!gvIsKnownInstance(instance)) return GV_ERR_NOT_REPORT;
  if (rowTable(instance, row) && oleColumn(instance, column) && !pendingEditAccepted(instance)) return -2;
  // The object's code runs outside the report's recovery: its faults are guarded.
  std::wstring classText, file;
  const int32_t found = gvRecover<int32_t>(instance, -1, [&]() -> int32_t {
    GVTableData* data = rowTable(instance, row);
    if (!data || column < 1 || column > data->ColumnCount() || !data->columns[column].IsBlob()) return -1;
    GVTableBlobGobRecord* blob = tableBlobOf(instance, column);
    if (!blob || blob->fileType != GV_BLOB_FILE_OLE) return -1;
    // A template that names a file gives the object of that file; else the class.
    const std::wstring given = textFor(instance, blob->templateName, row - 1);
    if (!given.empty() && GetFileAttributesW(given.c_str()) != INVALID_FILE_ATTRIBUTES) file = given;
    classText = textFor(instance, blob->oleClass, row - 1);
    if (classText.empty() && file.empty()) classText = given;
    return 0;
  });
  if (found != 0) return found;
  std::vector<uint8_t> bytes;
  const int32_t made = kxOleBlobNewObject(classText.c_str(), file.c_str(), &bytes);
  if (made != 0) return made;
  return gvTableBlobSetData(instance, row, column, bytes.data(), static_cast<int32_t>(bytes.size())) == 1 ? 0 : -1;
}

int32_t GV_STDCALL gvTableBlobInfo(GVInstance* instance, int32_t row, int32_t column, wchar_t* buffer,
                                   int32_t capacity) {
  if (buffer && capacity > 0) buffer[0] = L'\0';
  if (!gvIsKnownInstance(instance)) return GV_ERR_NOT_REPORT;
  return gvRecover<int32_t>(instance, -1, [&]() -> int32_t {
    GVTableData* data = rowTable(instance, row);
    if (!data || column < 1 || column > data->ColumnCount() || !data->columns[column].IsBlob()) return -1;
    auto* value = static_cast<GVBlobValue*>(data->primary->GetItem(row - 1, column));
    const int32_t length = value ? kxOleBlobDescribe(value->bytes, value->length, buffer, capacity)
                                 : kxOleBlobDescribe(nullptr, 0, buffer, capacity);
    data->primary->ReleaseItem(row - 1, column, value);
    return length;
  });
}

int32_t GV_STDCALL gvTableBlobActivate(GVInstance* instance, int32_t row, int32_t column, int32_t verb) {
  if (!gvIsKnownInstance(instance)) return GV_ERR_NOT_REPORT;
  const bool cell = gvRecover<int32_t>(
      instance, 0, [&]() -> int32_t { return rowTable(instance, row) && oleColumn(instance, column); });
  if (!cell) return -1;
  if (!pendingEditAccepted(instance)) return -2;
  // The object's code runs outside the report's recovery: its faults are guarded.
  return cellWork(-1, [&] { return packed(gvBlobCellActivate(instance, row - 1, column, verb)); });
}

int32_t GV_STDCALL gvTableBlobControlAt(GVInstance* instance, int32_t row, int32_t column, RECT* rect) {
  if (rect) *rect = RECT{};
  if (!gvIsKnownInstance(instance)) return GV_ERR_NOT_REPORT;
  if (!rowTable(instance, row) || !oleColumn(instance, column)) return -1;
  if (!pendingEditAccepted(instance)) return 0;
  return cellWork(-1, [&]() -> int32_t {
    RECT placed = {};
    if (!gvBlobCellControlAt(instance, row - 1, column, &placed, nullptr)) return 0;
    if (rect) *rect = placed;
    return 1;
  });
}

int32_t GV_STDCALL gvTableBlobStoreCell(GVInstance* instance, int32_t row, int32_t column, int32_t mark) {
  if (!gvIsKnownInstance(instance)) return GV_ERR_NOT_REPORT;
  if (!rowTable(instance, row) || !oleColumn(instance, column)) return -1;
  return cellWork(-1, [&]() -> int32_t {
    GVBlobCell* cell = gvBlobCellAt(instance, row - 1, column);
    if (!cell || !cell->control) return -1;
    return gvTableBlobStore(cell, mark != 0);
  });
}

int32_t GV_STDCALL gvTableBlobCellFile(GVInstance* instance, int32_t row, int32_t column, wchar_t* buffer,
                                       int32_t capacity) {
  if (buffer && capacity > 0) buffer[0] = L'\0';
  if (!gvIsKnownInstance(instance)) return GV_ERR_NOT_REPORT;
  if (!rowTable(instance, row) || !oleColumn(instance, column)) return -1;
  return cellWork(-1, [&]() -> int32_t {
    const GVBlobCell* cell = gvBlobCellAt(instance, row - 1, column);
    if (!cell) return -2;
    copyMessage(cell->dataFile, buffer, capacity);
    return static_cast<int32_t>(cell->dataFile.size());
  });
}

int32_t GV_STDCALL gvTableBlobReleaseCell(GVInstance* instance, int32_t row, int32_t column) {
  if (!gvIsKnownInstance(instance)) return GV_ERR_NOT_REPORT;
  return cellWork(-1, [&]() -> int32_t {
    if (row == 0) {
      const int32_t count = gvBlobCellCount(instance);
      gvReleaseBlobCells(instance);
      return count;
    }
    if (!rowTable(instance, row) || !oleColumn(instance, column)) return -1;
    return gvBlobCellForget(instance, row - 1, column);
  });
}

}  // extern "C"

static_assert(std::is_same_v<decltype(&gvTableBlobRead), GV_PFN_gvTableBlobRead>);
static_assert(std::is_same_v<decltype(&gvTableBlobWrite), GV_PFN_gvTableBlobWrite>);
static_assert(std::is_same_v<decltype(&gvTableBlobWhere), GV_PFN_gvTableBlobWhere>);
static_assert(std::is_same_v<decltype(&gvTableBlobSetData), GV_PFN_gvTableBlobSetData>);
static_assert(std::is_same_v<decltype(&gvTableBlobGetData), GV_PFN_gvTableBlobGetData>);
static_assert(std::is_same_v<decltype(&gvTableBlobInsert), GV_PFN_gvTableBlobInsert>);
static_assert(std::is_same_v<decltype(&gvTableBlobInfo), GV_PFN_gvTableBlobInfo>);
static_assert(std::is_same_v<decltype(&gvTableBlobActivate), GV_PFN_gvTableBlobActivate>);
static_assert(std::is_same_v<decltype(&gvTableBlobControlAt), GV_PFN_gvTableBlobControlAt>);
static_assert(std::is_same_v<decltype(&gvTableBlobStoreCell), GV_PFN_gvTableBlobStoreCell>);
static_assert(std::is_same_v<decltype(&gvTableBlobCellFile), GV_PFN_gvTableBlobCellFile>);
static_assert(std::is_same_v<decltype(&gvTableBlobReleaseCell), GV_PFN_gvTableBlobReleaseCell>);
