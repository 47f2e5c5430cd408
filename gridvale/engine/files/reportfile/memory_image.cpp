// The instance's memory image: the complete save into a memory storage written as a
// block, and the rebuild of an instance from that block.
#include "files/reportfile/memory_image.h"

#include "core/instance.h"
#include "core/instance_api.h"
#include "files/reportfile/qfr_file.h"
#include "files/storage/storage.h"
#include "files/reportfile/loaders.h"
#include "kxcommon/kc_pool.h"
#include "layout/layout_visitor.h"
#include "model/gridvale.h"
#include "model/report_file.h"
#include "rowstore/table_data.h"

namespace {

constexpr int16_t kCompositeStyle = 5;
// Mode bits of a running control that a rebuilt instance starts without (0x10: a
// row-focus notification being sent).
constexpr uint32_t kClearedModeBits = 0x10 | 0x800;

// Datetime and date columns hold the same values in a memory image.
uint8_t comparedType(uint8_t type) { return type == GV_COL_DATE ? uint8_t{GV_COL_DATETIME} : type; }

bool sameColumns(const GVInstance* a, const GVInstance* b) {
  const GVTableData* left = a->rowData;
  const GVTableData* right = b->rowData;
  if (!left || !right) return !left && !right;
  const int count = left->ColumnCount();
  if (count != right->ColumnCount()) return false;
  for (int n = 1; n <= count; ++n)
    if (comparedType(left->columns[n].type) != comparedType(right->columns[n].type)) return false;
  return true;
}

// The old view kept over the new report.
void takeView(GVInstance* made, const GVInstance* old) {
  made->style = old->style;
  made->stateFlags = old->stateFlags;
  made->modeFlags = old->modeFlags;
  made->viewFlags = old->viewFlags;
  made->topRow = old->topRow;
  made->splitOffset = old->splitOffset;
  made->horizontalPosition = old->horizontalPosition;
  made->horizontalPosition2 = old->horizontalPosition2;
}

}  // namespace

void gvLayOutDataOnlyNested(GVInstance* instance) {
  if ((instance->style & GV_STYLE_DATA_ONLY) && instance->nestedBlock && instance->report)
    gvRunLayout(instance->report, nullptr, 0);
}

int32_t gvSaveToMemoryImage(GVInstance* instance, void** block, int32_t* size) {
  if (block) *block = nullptr;
  if (size) *size = 0;
  if (!block || !size || !gvIsKnownInstance(instance) || !instance->report) return -1;
  IStorage* storage = nullptr;
  if (FAILED(gvNewMemoryStorage(nullptr, 0, 0, &storage)) || !storage) return -1;
  gvLayOutDataOnlyNested(instance);
  void* bytes = nullptr;
  uint32_t length = 0;
  if (instance->report->SaveToStorage(storage, 1) >= 0)
    bytes = gvSaveStorageToBlob(storage, instance->pool, nullptr, &length);
  storage->Release();
  if (!bytes || length > 0x7FFFFFFFu) {
    if (bytes) KcPoolFree(instance->pool, bytes);
    return -1;
  }
  *block = bytes;
  *size = static_cast<int32_t>(length);
  return 0;
}

int32_t gvCreateFromMemoryImage(GVInstance* oldInstance, const void* bytes, void* context, int32_t length,
                                IStorage** storage, GVInstance** instance) {
  if (storage) *storage = nullptr;
  if (instance) *instance = nullptr;
  if (!storage || !instance || !bytes || length <= 0) return -1;
  IStorage* node = nullptr;
  if (FAILED(gvLoadStorageFromBlob(bytes, static_cast<uint32_t>(length), 0, 0, 0, 0, &node)) || !node) return -1;
  GVInstance* old = gvIsKnownInstance(oldInstance) ? oldInstance : nullptr;
  // The old instance gives up the image it was itself rebuilt from.
  if (auto* record = old ? static_cast<GVReportFileRecord*>(old->reportFile) : nullptr) {
    if (record->rootNode) record->rootNode->Release();
    record->rootNode = nullptr;
  }
  GVInstance* made = gvLoadFromQFRStorage(node, context, length, node);
  if (!made) {
    node->Release();
    return -1;
  }
  int32_t result = GV_IMAGE_NEW_LAYOUT;
  if (old && old->presentationStyle == made->presentationStyle && sameColumns(old, made)) {
    takeView(made, old);
    result = GV_IMAGE_SAME_LAYOUT;
  } else {
    if (old && made->presentationStyle != kCompositeStyle) result = GV_IMAGE_OTHER_LAYOUT;
    if (old) made->style = old->style;
  }
  made->hostCallback = nullptr;
  made->hostHandler = nullptr;
  made->modeFlags &= ~kClearedModeBits;
  // The record keeps a reference of its own; the caller gets another.
  if (GVReportFileRecord* record = gvQFRRecord(made, 1)) {
    if (record->rootNode) record->rootNode->Release();
    node->AddRef();
    record->rootNode = node;
  }
  *storage = node;
  *instance = made;
  return result;
}
