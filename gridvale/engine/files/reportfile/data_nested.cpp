// The rows of nested children in report files: one "datanest" stream per parent row and
// nested object, written beside the parent's rows and read back with them, so that a
// report loaded from a file shows its nested children without a database.
#include <stdio.h>
#include <wchar.h>

#include <string>

#include "core/instance.h"
#include "files/reportfile/data_streams_internal.h"
#include "files/reportfile/qfr_file.h"
#include "files/reportfile/qfr_internal.h"
#include "files/storage/storage.h"
#include "gobs/gob_objects.h"
#include "kxcommon/kc_pool.h"
#include "model/gridvale.h"
#include "rowdata/group_breaks.h"
#include "rowdata/retrieve_driver.h"
#include "rowdata/visible_rows.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"
#include "styles/nested.h"

namespace {

constexpr int16_t kCompositeStyle = 5;

GVDataBuffer* bufferOf(GVInstance* parent, int32_t kind) {
  GVTableData* data = parent->rowData;
  return kind == GV_QFR_BUFFER_PRIMARY  ? data->primary
         : kind == GV_QFR_BUFFER_DELETE ? static_cast<GVDataBuffer*>(data->deleted)
                                        : data->filter;
}

// The number a "datanest" name gives row `row` of the parent's buffer `kind`: 1 + its
// position there, or 1 + its row identifier when the rows were saved with their headers
// (composites excepted), which follows the row through sorts and filters.
long nestedRowNumber(GVInstance* parent, int32_t kind, int32_t row, int rowHeaders) {
  if (rowHeaders && parent->presentationStyle != kCompositeStyle)
    if (const GVRowHeader* header = gvRowHeader(bufferOf(parent, kind)->RowAt(row)))
      return static_cast<long>(header->rowId) + 1;
  return static_cast<long>(row) + 1;
}

// The number the save gave a parent row that a load read: rows read without headers
// were numbered by their place in the stream, which is the row identifier the load gave
// them, so that the number follows the row through sorts and inserts as well.
long loadedRowNumber(GVInstance* parent, int32_t row, int rowHeaders) {
  if (rowHeaders && parent->presentationStyle == kCompositeStyle) return static_cast<long>(row) + 1;
  const GVRowHeader* header = gvRowHeader(parent->rowData->primary->RowAt(row));
  if (!header) return static_cast<long>(row) + 1;
  return static_cast<long>(header->rowId) + (rowHeaders ? 1 : 0);
}

// "datanest_<number>_<object index>", then "_" and the child's report path and "_" and
// its row path when it is itself nested deeper.
std::wstring nestedName(GVInstance* parent, GVInstance* child, int32_t kind, int32_t row, int objectIndex) {
  wchar_t head[48];
  swprintf(head, std::size(head), L"datanest_%ld_%d",
           static_cast<long>(nestedRowNumber(parent, kind, row, gvQFRRowHeaders(parent))), objectIndex);
  std::wstring name = head;
  if (gvNestedContextOf(parent)) {
    for (auto path : {gvNestedReportPath(child, nullptr, child), gvNestedRowPath(child, nullptr, child)}) {
      if (!path) continue;
      if (path[0]) name += L"_" + std::wstring(path);
      KcPoolFree(child->pool, path);
    }
  }
  return name.size() > 646 ? name.substr(0, 646) : name;
}

}  // namespace

// The children of a deleted or filtered row keep the entry of their row: they are
// written into that buffer's nested storage under the row's place there.
void gvQFRWriteNestedRows(GVDataWriter& out, GVStorage* nested, GVInstance* parent, int32_t kind, int32_t row) {
  if (out.Failed()) return;
  // A row the load read into the delete or filter buffer keeps the streams the file had.
  gvQFRCopyKeptNestedRows(nested, parent, kind, row);
  struct Walk {
    GVStorage* nested;
    GVInstance* parent;
    int32_t kind;
    int32_t row;
  } walk{nested, parent, kind, row};
  gvNestedForEachRowObject(
      parent, kind, row,
      [](GVGobRecord* object, void* argument) {
        const auto* w = static_cast<const Walk*>(argument);
        const int objectIndex = gvNestedObjectNumber(object) - 1;
        GVNestedReport holder;
        GVInstance* child = holder.AttachBufferRow(w->parent, object, w->kind, w->row);
        if (!child) return;
        GVStream* stream =
            gvQFRCreateStream(w->nested, nestedName(w->parent, child, w->kind, w->row, objectIndex).c_str());
        if (!stream) return;
        {
          GVRowHeaderScope headers(child, gvQFRRowHeaders(w->parent));
          gvQFRWriteRows(stream, w->nested, child, GV_QFR_BUFFER_PRIMARY, nullptr);
        }
        stream->Release();
      },
      &walk);
}

namespace {

struct BringIn {
  GVInstance* parent;
  int depth;
};

// Every primary row's child of one nested object, and their children in turn.
int bringInObject(GVGridvale*, GVGob* gob, void* argument) {
  const auto* walk = static_cast<const BringIn*>(argument);
  GVGobRecord* object = gob ? gob->Record() : nullptr;
  GVInstance* parent = walk->parent;
  if (!object || !parent->rowData) return 0;
  for (int32_t row = 0; row < parent->rowData->RowCount(GV_QFR_BUFFER_PRIMARY); ++row) {
    GVNestedReport holder;
    GVInstance* child = holder.AttachRetrieved(parent, object, row);
    if (child) gvQFRBringInNestedRows(child, walk->depth + 1);
  }
  return 0;
}

}  // namespace

void gvQFRBringInNestedRows(GVInstance* parent, int depth) {
  // Nesting deeper than the recursion test lets through is no report's.
  if (!parent || !parent->report || !(parent->modeFlags & GV_MODE_HAS_NESTED) || depth > 32) return;
  BringIn walk{parent, depth};
  parent->report->FindGobIf(&walk, bringInObject, GV_GOB_REPORT);
}

namespace {

// A row the load read into the delete or filter buffer finds its children in that
// buffer's kept nested storage, under the place it had there: that node, with the
// number in *number; null for the other rows.
IStorage* keptBufferNode(const GVReportFileRecord* record, const GVInstance* root, const GVRowHeader* header,
                         long* number) {
  for (int k = 0; header && k < 2; ++k) {
    auto found = record->bufferRows[k].find(header->rowId);
    if (!record->bufferNodes[k] || found == record->bufferRows[k].end()) continue;
    *number = record->nestedRowHeaders && root->presentationStyle != kCompositeStyle ? header->rowId + 1L
                                                                                     : static_cast<long>(found->second);
    return record->bufferNodes[k];
  }
  return nullptr;
}

// Copies a whole stream from `from` to `to` under `name`; false when it cannot.
bool copyStream(GVStorage* from, const wchar_t* oldName, GVStorage* to, const wchar_t* name) {
  GVStream* source = gvQFROpenStream(from, oldName);
  if (!source) return false;
  GVStream* target = gvQFRCreateStream(to, name);
  STATSTG stat{};
  ULARGE_INTEGER read{}, written{};
  const bool copied = target && SUCCEEDED(source->Stat(&stat, STATFLAG_NONAME)) &&
                      SUCCEEDED(source->CopyTo(target, stat.cbSize, &read, &written)) &&
                      read.QuadPart == stat.cbSize.QuadPart && written.QuadPart == stat.cbSize.QuadPart;
  if (target) target->Release();
  source->Release();
  return copied;
}

}  // namespace

void gvQFRCopyKeptNestedRows(GVStorage* nested, GVInstance* parent, int32_t kind, int32_t row) {
  GVReportFileRecord* record =
      kind != GV_QFR_BUFFER_PRIMARY && !gvNestedContextOf(parent) ? gvQFRRecord(parent, 0) : nullptr;
  if (!record || !record->nestedNode || !parent->report) return;
  const GVRowHeader* header = gvRowHeader(bufferOf(parent, kind)->RowAt(row));
  long keptNumber = 0;
  IStorage* node = keptBufferNode(record, parent, header, &keptNumber);
  if (!node) return;  // rows read into the primary buffer were given their entries
  GVStorage* raw = nullptr;
  if (FAILED(gvWrapStorage(node, false, &raw)) || !raw) return;
  GVStorageHold kept(raw);
  struct Walk {
    GVStorage* kept;
    GVStorage* nested;
    GVInstance* parent;
    int32_t kind, row;
    long keptNumber;
  } walk{kept.get(), nested, parent, kind, row, keptNumber};
  parent->report->FindGobIf(
      &walk,
      [](GVGridvale*, GVGob* gob, void* argument) {
        const auto* w = static_cast<const Walk*>(argument);
        GVGobRecord* object = gob ? gob->Record() : nullptr;
        const int objectIndex = object ? gvNestedObjectNumber(object) - 1 : -1;
        if (objectIndex < 0) return 0;
        // A row whose child holds its rows wrote them itself.
        GVNestedReport holder;
        if (holder.AttachBufferRow(w->parent, object, w->kind, w->row)) return 0;
        wchar_t from[48], to[48];
        swprintf(from, std::size(from), L"datanest_%ld_%d", w->keptNumber, objectIndex);
        swprintf(to, std::size(to), L"datanest_%ld_%d",
                 static_cast<long>(nestedRowNumber(w->parent, w->kind, w->row, gvQFRRowHeaders(w->parent))),
                 objectIndex);
        copyStream(w->kept, from, w->nested, to);
        return 0;
      },
      GV_GOB_REPORT);
}

bool gvQFRLoadKeptNestedRows(GVInstance* root, GVInstance* parent, GVInstance* child, int objectIndex, int32_t row) {
  GVReportFileRecord* record = gvQFRRecord(root, 0);
  if (!record || !record->nestedNode || !record->reader || !parent || !parent->rowData || !child) return false;
  long number = loadedRowNumber(parent, row, record->nestedRowHeaders);
  IStorage* node = parent == root
                       ? keptBufferNode(record, root, gvRowHeader(parent->rowData->primary->RowAt(row)), &number)
                       : nullptr;
  if (!node) node = record->nestedNode;
  GVStorage* raw = nullptr;
  if (FAILED(gvWrapStorage(node, false, &raw)) || !raw) return false;
  GVStorageHold nested(raw);
  wchar_t* paths[2] = {};
  if (gvNestedContextOf(parent)) {
    paths[0] = gvNestedReportPath(child, nullptr, child);
    paths[1] = gvNestedRowPath(child, nullptr, child);
  }
  int32_t status;
  {
    // The streams were written in the mode of the save the parent's rows came from.
    GVRowHeaderScope headers(child, record->nestedRowHeaders);
    status = static_cast<GVQFRFile*>(record->reader)
                 ->LoadNestedData(nested.get(), child, paths[0], paths[1], objectIndex, number - 1);
  }
  for (wchar_t* path : paths)
    if (path) KcPoolFree(child->pool, path);
  if (status != 0) return false;
  gvRecalcAndRegroup(child);
  gvComputeVisibleRows(child, 1);
  return true;
}

int32_t gvQFRLoadNestedData(GVStorage* storage, GVInstance* child, const wchar_t* reportPath, const wchar_t* rowPath,
                            int32_t nestedIndex, int32_t parentRow, GVQFRTextForm form) {
  if (!storage || !child || !child->rowData) return GV_QFR_NO_ARGUMENT;
  wchar_t head[48];
  swprintf(head, std::size(head), L"datanest_%ld_%d", static_cast<long>(parentRow) + 1, static_cast<int>(nestedIndex));
  std::wstring name = head;
  for (const wchar_t* part : {reportPath, rowPath})
    if (part && part[0]) name += L"_" + std::wstring(part);
  if (name.size() > 646) name.resize(646);
  GVStream* stream = gvQFROpenStream(storage, name.c_str());
  if (!stream) {
    wchar_t stripped[648];
    if (gvQFRStripUnderscores(name.c_str(), stripped, std::size(stripped)) >= 0)
      stream = gvQFROpenStream(storage, stripped);
  }
  if (!stream) return GV_QFR_FAILED;
  gvTableClearData(child, 0);
  const int32_t status = gvQFRReadData(stream, child, storage, storage, GV_QFR_BUFFER_PRIMARY, form);
  stream->Release();
  return status;
}
