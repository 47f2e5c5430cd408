// The save-as request: the target, the column map, and each column's description
// and values as the data renderers read them.
#include "files/saveas/save_as_request.h"

#include <stdio.h>
#include <string.h>
#include <wchar.h>

#include <iterator>

#include "control/control_object.h"
#include "control/dialog_common.h"
#include "control/report_ops.h"
#include "core/instance.h"
#include "kxcommon/kc_pool.h"
#include "model/gridvale.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace {

// The null result stands for both a missing instance and an instance without row data, so callers
// test this one pointer before they touch columns or rows.
GVTableData* tableOf(const GVInstance* instance) { return instance ? instance->rowData : nullptr; }

// The part of a name after its last full stop.
const wchar_t* lastPart(const wchar_t* name) {
  const wchar_t* dot = wcsrchr(name, L'.');
  return dot ? dot + 1 : name;
}

}  // namespace

GVSaveAsRequest::GVSaveAsRequest(GVInstance* instance, const wchar_t* fileName, int32_t type, int32_t encoding)
    : instance_(instance), type_(type), encoding_(encoding) {
  if (fileName) wcsncpy(fileName_, fileName, kFileNameChars);
  // wcsncpy adds no terminator when the name fills all 260 characters, so the extra last element
  // is closed here.
  fileName_[kFileNameChars] = L'\0';
  if (type_ == GV_SAVEAS_SHORT_LIST) {
    dialogFlagA_ = 1;
    type_ = 0;
  } else if (type_ == GV_SAVEAS_EXCEL12_LIST) {
    dialogFlagB_ = 1;
    type_ = 0;
  }
  // The sign carries the headings request: -3 becomes type 3 with the headings bit set, while 3
  // leaves the flags at 0.
  if (type_ < 0) {
    flags_ |= GV_SAVEAS_HEADINGS;
    // The most negative type has no absolute value: it stays outside every list.
    type_ = type_ == INT32_MIN ? INT32_MAX : -type_;
  }
}

// The map goes back to the instance's pool, so the instance must outlive the request.
GVSaveAsRequest::~GVSaveAsRequest() {
  if (columnMap_ && instance_) KcPoolFree(instance_->pool, columnMap_);
}

int GVSaveAsRequest::CompleteTarget() {
  if (type_ == GV_SAVEAS_CLIPBOARD) return 1;
  // Only a request with both a type and a name skips the dialog; a type without a name still asks,
  // and fails where prompts are forbidden.
  if (type_ != 0 && fileName_[0]) return 1;
  if (!instance_ || (instance_->modeFlags & GV_MODE_NOUSERPROMPT)) return 0;
  if (type_ == 0) {
    type_ = GV_SAVEAS_TEXT;
    flags_ = GV_SAVEAS_HEADINGS;
  }
  return AskHost();
}

int GVSaveAsRequest::AskHost() {
  GVGridvaleCtrl* control = nullptr;
  if (!gvControlOfInstance(instance_, &control) || !control) return 0;
  GVSaveAsDialogRequest dialog{};
  // The record was zeroed above, so copying one character less than the array holds keeps the name
  // terminated.
  wcsncpy(dialog.fileName, fileName_, std::size(dialog.fileName) - 1);
  dialog.type = type_;
  dialog.flags = flags_;
  dialog.encoding = encoding_;
  dialog.shortList = dialogFlagA_;
  dialog.excel2007List = dialogFlagB_;
  const int answer = control->SaveRowsAsDialog(&dialog);
  if (answer) SetTarget(dialog.fileName, dialog.type, dialog.flags, dialog.encoding);
  return answer;
}

void GVSaveAsRequest::SetTarget(const wchar_t* fileName, int32_t type, int32_t flags, int32_t encoding) {
  // The stored name is emptied before the copy, so the argument must not point into this request's
  // own name; a null argument leaves the name empty.
  fileName_[0] = L'\0';
  if (fileName) wcsncpy(fileName_, fileName, kFileNameChars);
  fileName_[kFileNameChars] = L'\0';
  type_ = type;
  flags_ = flags;
  // The dialog answers -1 for the types that offer no encoding: the caller's stays.
  if (encoding != KC_SAVE_NO_ENCODING) encoding_ = encoding;
}

// Request types and writer codes are separate numberings that partly cross: type 11 gives 15 and
// type 15 gives 11. Types 1 and 3 to 10 keep their number, and the rest, such as 22, fall back to
// 2.
int32_t GVSaveAsRequest::WriterFormat() const {
  switch (type_) {
    case GV_SAVEAS_CLIPBOARD:
      return 15;
    case GV_SAVEAS_EXCEL5:
      return 11;
    case GV_SAVEAS_XML:
      return 12;
    case GV_SAVEAS_EXCEL8:
      return 13;
    default:
      return type_ == GV_SAVEAS_EXCEL || (type_ >= GV_SAVEAS_CSV && type_ <= GV_SAVEAS_SQL) ? type_ : 2;
  }
}

void GVSaveAsRequest::Begin() {
  GVGridvale* report = instance_ ? instance_->report : nullptr;
  leftQueryMode_ = instance_ && (instance_->stateFlags & GV_STATE_QUERY_MODE) ? 1 : 0;
  if (leftQueryMode_ && (!report || !report->ToggleQueryMode(0))) {
    // Query mode was not left, so the mark is cleared; otherwise a later End would toggle a mode
    // that Begin never changed.
    leftQueryMode_ = 0;
    throw GVSaveAsQueryException{};
  }
  if (report && gvReportAcceptText(report) != 1) {
    // End must run before the throw, because this is where the report gets its query mode back
    // after a refused edit.
    End();
    throw GVSaveAsEditException{};
  }
}

int GVSaveAsRequest::End() {
  if (!leftQueryMode_) return 0;
  // Clearing the mark before the toggle makes a second End return 0 without switching the mode
  // again.
  leftQueryMode_ = 0;
  GVGridvale* report = instance_ ? instance_->report : nullptr;
  return report ? report->ToggleQueryMode(0) : 0;
}

int GVSaveAsRequest::BuildColumnMap() {
  GVTableData* data = tableOf(instance_);
  const int count = data ? data->ColumnCount() : 0;
  if (columnMap_) KcPoolFree(instance_->pool, columnMap_);
  columnMap_ = nullptr;
  // Both counts drop to zero before the allocation, so a failure there leaves an empty map that
  // ColumnAt rejects.
  mapSize_ = mapped_ = 0;
  if (count > 0) {
    columnMap_ = static_cast<int32_t*>(KcPoolAlloc(instance_->pool, sizeof(int32_t) * count, instance_->subPool));
    if (!columnMap_) throw GVSaveAsContentException{};
    mapSize_ = count;
    for (int i = 0; i < count; ++i) columnMap_[i] = -1;
    // Ids run from 1 and the kept ones are packed to the front in table order. With four columns
    // of which the second is a timestamp, the map reads 1, 3, 4, -1 and the result is 3.
    for (int id = 1; id <= count; ++id) {
      const GVColumnEntry& column = data->columns[id];
      if ((column.flags & GV_COLF_REMOVED) || column.type == GV_COL_TIMESTAMP || column.IsBlob()) continue;
      columnMap_[mapped_++] = id;
    }
  }
  if (mapped_ == 0) throw GVSaveAsContentException{};
  return mapped_;
}

int32_t GVSaveAsRequest::ColumnAt(int position) const {
  GVTableData* data = tableOf(instance_);
  if (!data || !columnMap_ || position < 0 || position >= mapSize_) throw GVSaveAsColumnException{};
  const int32_t id = columnMap_[position];
  // Positions past the mapped columns still lie inside the array but hold -1, so this test turns
  // them into the exception.
  if (id < 1 || id > data->ColumnCount()) throw GVSaveAsColumnException{};
  return id;
}

void GVSaveAsRequest::PrepareColumn(int position) {
  const int32_t id = ColumnAt(position);
  const GVColumnEntry& column = tableOf(instance_)->columns[id];
  currentColumn_ = id;
  switch (column.type) {
    case GV_COL_CHAR:
    case GV_COL_BLOB2:
      kind_ = KC_SAVE_STRING;
      // The width leaves one unit of the column's size out: size 21 gives 20, and size 0 stays 0
      // instead of going negative.
      width_ = column.size > 0 ? column.size - 1 : 0;
      break;
    case GV_COL_NUMBER:
    case GV_COL_REAL:
    case GV_COL_LONG:
    case GV_COL_ULONG:
      kind_ = KC_SAVE_NUMBER;
      width_ = 8;
      break;
    case GV_COL_DATETIME:
      kind_ = KC_SAVE_DATETIME;
      width_ = column.size;
      break;
    case GV_COL_DATE:
      kind_ = KC_SAVE_DATE;
      width_ = column.size;
      break;
    case GV_COL_TIME:
      kind_ = KC_SAVE_TIME;
      width_ = column.size;
      break;
    case GV_COL_DECIMAL:
      kind_ = KC_SAVE_DECIMAL;
      width_ = column.decimals;
      break;
    default:
      // BuildColumnMap does not check for a writable type, so an unsupported one surfaces here,
      // with the kind, width and heading of the previous column still in place.
      throw GVSaveAsColumnException{};
  }
  // The database name wins over the column's own name, and only its last part is kept:
  // "staff.city" gives "city". The heading points into the column's string or the request's
  // buffer, so a caller that keeps it past the next PrepareColumn must copy it, as WriteHeading
  // does.
  const wchar_t* name = column.dbName && column.dbName[0] ? column.dbName : column.name;
  if (name && name[0]) {
    heading_ = lastPart(name);
  } else {
    swprintf(generatedHeading_, std::size(generatedHeading_), L"col_%d", static_cast<int>(id));
    heading_ = generatedHeading_;
  }
}

void GVSaveAsRequest::FetchValue(int32_t row, int position) {
  const int32_t id = ColumnAt(position);
  GVTableData* data = tableOf(instance_);
  currentColumn_ = id;
  // Row and column are remembered because ReleaseValue hands them back with the block. Each fetch
  // therefore needs its release before the next FetchValue or PrepareColumn changes them.
  fetchedRow_ = row;
  rawValue_ = data->primary ? data->primary->GetItem(row, id) : nullptr;
  value_ = rawValue_;
  if (!rawValue_) return;
  // Writers read a number as a double, so narrower types are widened into number_, which holds one
  // value until the next fetch. Other types are passed on as the raw block.
  switch (data->columns[id].type) {
    case GV_COL_REAL:
      number_ = *static_cast<const float*>(rawValue_);
      value_ = &number_;
      break;
    case GV_COL_LONG:
      number_ = *static_cast<const int32_t*>(rawValue_);
      value_ = &number_;
      break;
    case GV_COL_ULONG:
      number_ = *static_cast<const uint32_t*>(rawValue_);
      value_ = &number_;
      break;
    default:
      break;
  }
}

void GVSaveAsRequest::ReleaseValue() {
  GVTableData* data = tableOf(instance_);
  // The raw pointer is returned, not value_, which may be the address of number_. Clearing both
  // afterwards makes a repeated call harmless, and a null value has nothing to return.
  if (rawValue_ && data && data->primary) data->primary->ReleaseItem(fetchedRow_, currentColumn_, rawValue_);
  rawValue_ = nullptr;
  value_ = nullptr;
}
