// The rows of nested children in report files: one "datanest" stream per parent row and
// nested object, written beside the parent's rows and read back with them, so that a
// report loaded from a file shows its nested children without a database.
#include <stdio.h>
#include <wchar.h>

#include <string>

#include "kxcommon/kc_pool.h"
#include "model/instance.h"
#include "rowdata/retrieve_driver.h"
#include "rowdata/row_buffers.h"
#include "rowdata/table_data.h"
#include "styles/nested.h"
#include "xml/reportfile/data_streams_internal.h"
#include "xml/storage/storage.h"

namespace {

// "datanest_<number>_<object index>", then "_" and the child's report path and "_" and
// its row path when it is itself nested deeper.
std::wstring nestedName(GVInstance* parent, GVInstance* child, int32_t row, int objectIndex) {
  GVDataBuffer* primary = parent->rowData->primary;
  long number = static_cast<long>(row) + 1;
  // With row headers kept, and a presentation style other than 5, the name carries the row's
  // identity instead of its position: a row at index 0 whose header has rowId 6 becomes
  // "datanest_7_0" for object index 0. A row without a header keeps the position number.
  if (gvQFRRowHeaders(parent) && parent->presentationStyle != 5)
    if (const GVRowHeader* header = gvRowHeader(primary->RowAt(row))) number = static_cast<long>(header->rowId) + 1;
  wchar_t head[48];
  swprintf(head, std::size(head), L"datanest_%ld_%d", number, objectIndex);
  std::wstring name = head;
  if (gvNestedContextOf(parent)) {
    // The report path goes in before the row path, the order gvQFRLoadNestedData also uses. An
    // empty path adds no underscore but is still freed to the child's pool; only a null one is
    // skipped.
    for (auto path : {gvNestedReportPath(child, nullptr, child), gvNestedRowPath(child, nullptr, child)}) {
      if (!path) continue;
      if (path[0]) name += L"_" + std::wstring(path);
      KcPoolFree(child->pool, path);
    }
  }
  // The cut at 646 characters must stay equal to the one in gvQFRLoadNestedData, or long names
  // would be written and looked up differently.
  return name.size() > 646 ? name.substr(0, 646) : name;
}

}  // namespace

void gvQFRWriteNestedRows(GVDataWriter& out, GVStorage* nested, GVInstance* parent, int32_t kind, int32_t row) {
  if (kind != GV_QFR_BUFFER_PRIMARY || out.Failed()) return;
  struct Walk {
    GVStorage* nested;
    GVInstance* parent;
    int32_t row;
  } walk{nested, parent, row};
  // The lambda captures nothing, so the storage, parent and row reach it through the Walk pointer.
  gvNestedForEachRowObject(parent, row, [](GVGobRecord* object, void* argument) {
    const auto* w = static_cast<const Walk*>(argument);
    const int objectIndex = gvNestedObjectNumber(object) - 1;
    GVNestedReport holder;
    GVInstance* child = holder.Attach(w->parent, objectIndex, w->row, gvNestedBandCode(w->parent, object), object);
    if (!child) return;
    GVStream* stream = gvQFRCreateStream(w->nested, nestedName(w->parent, child, w->row, objectIndex).c_str());
    if (!stream) return;
    const int saved = gvQFRRowHeaders(child);
    // The child takes on the parent's row headers while its rows are written; afterwards they are
    // cleared only if the child did not have them before.
    if (gvQFRRowHeaders(w->parent)) gvQFRSetRowHeaders(child);
    gvQFRWriteRows(stream, w->nested, child, GV_QFR_BUFFER_PRIMARY, nullptr);
    if (!saved) gvQFRClearRowHeaders(child);
    stream->Release();
  }, &walk);
}

int32_t gvQFRLoadNestedData(GVStorage* storage, GVInstance* child, const wchar_t* reportPath,
                            const wchar_t* rowPath, int32_t nestedIndex, int32_t parentRow,
                            GVQFRTextForm form) {
  if (!storage || !child || !child->rowData) return GV_QFR_NO_ARGUMENT;
  wchar_t head[48];
  // The number here is always parentRow + 1, so for a stream named by rowId the caller has to pass
  // that rowId as parentRow.
  swprintf(head, std::size(head), L"datanest_%ld_%d", static_cast<long>(parentRow) + 1, static_cast<int>(nestedIndex));
  std::wstring name = head;
  for (const wchar_t* part : {reportPath, rowPath})
    if (part && part[0]) name += L"_" + std::wstring(part);
  if (name.size() > 646) name.resize(646);
  GVStream* stream = gvQFROpenStream(storage, name.c_str());
  // A second lookup tries the name as gvQFRStripUnderscores rewrites it; a negative answer from
  // that call skips the attempt.
  if (!stream) {
    wchar_t stripped[648];
    if (gvQFRStripUnderscores(name.c_str(), stripped, std::size(stripped)) >= 0)
      stream = gvQFROpenStream(storage, stripped);
  }
  if (!stream) return GV_QFR_FAILED;
  // Clearing waits until a stream is open, so a missing stream leaves the child's rows as they
  // were. A read that fails later does not bring them back.
  gvTableClearData(child, 0);
  const int32_t status = gvQFRReadData(stream, child, storage, storage, GV_QFR_BUFFER_PRIMARY, form);
  stream->Release();
  return status;
}
