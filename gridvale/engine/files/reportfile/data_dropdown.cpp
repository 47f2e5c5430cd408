// The rows of drop-down children in report files: one "dataddgv" stream per column object
// with a drop-down report, written after the primary buffer's rows and read back into the
// child its editor holds, or into the child an editor makes later from the file.
#include <stdio.h>
#include <wchar.h>

#include <string>
#include <vector>

#include "control/edit_table.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "files/reportfile/data_streams_internal.h"
#include "files/reportfile/qfr_file.h"
#include "files/reportfile/qfr_internal.h"
#include "files/storage/storage.h"
#include "gobs/gob_objects.h"
#include "core/gob_record.h"
#include "kxcommon/kc_pool.h"
#include "model/gridvale.h"
#include "rowdata/retrieve_driver.h"
#include "styles/nested.h"

namespace {

const GVColumnGobRecord* dropDownColumn(GVGob* gob) {
  const GVGobRecord* record = gob ? gob->Record() : nullptr;
  if (!record || record->kind != GV_GOB_COLUMN) return nullptr;
  const auto* column = reinterpret_cast<const GVColumnGobRecord*>(record);
  return (column->editStyle & GV_EDIT_STYLE_MASK) == GV_EDIT_STYLE_DDDW ? column : nullptr;
}

// "dataddgv_<depth>_<column>_<row slot>", and "_<row path>" for a report that is itself
// a nested child.
std::wstring dropDownName(GVInstance* instance, const GVColumnGobRecord* column) {
  wchar_t head[64];
  swprintf(head, std::size(head), L"dataddgv_%d_%d_%ld", gvNestedReportDepth(instance, 0),
           static_cast<int>(column->columnNumber), static_cast<long>(column->rowInDetail));
  std::wstring name = head;
  if (gvNestedContextOf(instance)) {
    if (wchar_t* path = gvNestedRowPath(instance, nullptr, instance)) {
      if (path[0]) name += L"_" + std::wstring(path);
      KcPoolFree(instance->pool, path);
    }
  }
  return name.size() > 646 ? name.substr(0, 646) : name;
}

// The child a column's editor entry holds, or null.
GVInstance* editorChild(GVInstance* instance, const GVColumnGobRecord* column) {
  const GVEditEntry* entry = gvEditEntryAt(instance, column->editIndex);
  GVInstance* child = entry ? entry->dropDownInstance : nullptr;
  return child && gvIsKnownInstance(child) && child->rowData ? child : nullptr;
}

// The child's rows replaced by the stream's (without row headers, as they were written).
int32_t readChildRows(GVStream* stream, GVInstance* child, GVQFRTextForm form) {
  gvTableClearData(child, 0);
  int32_t status;
  {
    GVRowHeaderScope headers(child, 0);
    status = gvQFRReadData(stream, child, nullptr, nullptr, GV_QFR_BUFFER_PRIMARY, form);
  }
  gvQFRRefreshRows(child, 0);
  return status;
}

// The kept "neststg" of the file the report (or its root) was loaded from, or null.
GVStorage* keptNested(GVInstance* owner, GVReportFileRecord** recordOut) {
  const GVNestedContext* context = gvNestedContextOf(owner);
  GVReportFileRecord* record = gvQFRRecord(context && context->root ? context->root : owner, 0);
  if (recordOut) *recordOut = record;
  GVStorage* raw = nullptr;
  if (!record || !record->nestedNode || !record->reader || FAILED(gvWrapStorage(record->nestedNode, false, &raw)))
    return nullptr;
  return raw;
}

// A drop-down child no editor has made keeps the rows the file gave it: its stream is
// copied from the kept "neststg". 0 when copied or none is kept, 1 when the copy failed.
int copyKeptRows(GVInstance* instance, const GVColumnGobRecord* column, GVStorage* nested) {
  GVStorageHold kept(keptNested(instance, nullptr));
  if (!kept) return 0;
  const std::wstring name = dropDownName(instance, column);
  GVStreamHold stream(gvQFROpenStream(kept.get(), name.c_str()));
  if (!stream) return 0;
  std::vector<uint8_t> bytes;
  return gvQFRReadWhole(stream.get(), &bytes) && gvQFRWriteStream(nested, name.c_str(), bytes.data(), bytes.size()) ? 0
                                                                                                                    : 1;
}

struct ReadWalk {
  GVStorage* storage;
  GVQFRTextForm form;
};

}  // namespace

int gvQFRSaveDropDownData(GVGridvale* report, GVGob* gob, void* nested) {
  const GVColumnGobRecord* column = dropDownColumn(gob);
  GVInstance* instance = report ? report->Instance() : nullptr;
  GVInstance* child = column && instance ? editorChild(instance, column) : nullptr;
  if (!child) return column && instance ? copyKeptRows(instance, column, static_cast<GVStorage*>(nested)) : 0;
  GVStream* stream = gvQFRCreateStream(static_cast<GVStorage*>(nested), dropDownName(instance, column).c_str());
  if (!stream) return 1;
  int32_t status;
  {
    GVRowHeaderScope headers(child, 0);
    status = gvQFRWriteData(stream, nullptr, child, GV_QFR_BUFFER_PRIMARY, nullptr);
  }
  stream->Release();
  return status == 0 ? 0 : 1;
}

int gvQFRReadDropDownData(GVGridvale* report, GVGob* gob, GVStorage* storage, GVQFRTextForm form) {
  const GVColumnGobRecord* column = dropDownColumn(gob);
  GVInstance* instance = report ? report->Instance() : nullptr;
  if (!column || !instance) return 0;
  const GVEditEntry* entry = gvEditEntryAt(instance, column->editIndex);
  if (!entry) return 0;
  // A report in a window fills the child of its drop-down window, a window-less one the
  // child its editor entry keeps.
  GVInstance* child = editorChild(instance, column);
  if (instance->window && entry->dropDownWindow && !child) return 1;
  if (!child) return 0;
  GVStream* stream = gvQFROpenStream(storage, dropDownName(instance, column).c_str());
  if (!stream) return 1;
  const int32_t status = readChildRows(stream, child, form);
  stream->Release();
  return status == 0 ? 0 : 1;
}

int32_t gvQFRWriteDropDownRows(GVStorage* storage, GVInstance* instance) {
  if (!storage || !instance || !instance->report) return 0;
  return instance->report->FindGobIf(storage, gvQFRSaveDropDownData, GV_GOB_COLUMN) ? GV_QFR_FAILED : 0;
}

int32_t gvQFRReadDropDownRows(GVStorage* storage, GVInstance* instance, GVQFRTextForm form) {
  if (!storage || !instance || !instance->report) return 0;
  ReadWalk walk{storage, form};
  auto read = [](GVGridvale* report, GVGob* gob, void* argument) {
    const auto* w = static_cast<const ReadWalk*>(argument);
    return gvQFRReadDropDownData(report, gob, w->storage, w->form);
  };
  return instance->report->FindGobIf(&walk, read, GV_GOB_COLUMN) ? GV_QFR_FAILED : 0;
}

bool gvQFRLoadKeptDropDownRows(GVInstance* owner, const GVColumnGobRecord* column, GVInstance* child) {
  if (!owner || !column || !child || !child->rowData) return false;
  GVReportFileRecord* record = nullptr;
  GVStorageHold nested(keptNested(owner, &record));
  if (!nested) return false;
  GVStreamHold stream(gvQFROpenStream(nested.get(), dropDownName(owner, column).c_str()));
  if (!stream) return false;
  return readChildRows(stream.get(), child,
                       static_cast<GVQFRTextForm>(static_cast<GVQFRFile*>(record->reader)->TextForm())) == 0;
}
