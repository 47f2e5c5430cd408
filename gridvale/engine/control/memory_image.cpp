// The instance's memory image: the complete save into a memory storage written as a
// block, and the rebuild of an instance from that block.
#include "control/memory_image.h"

#include <stdint.h>

#include "control/instance_api.h"
#include "interfaces/window/loaders.h"
#include "kxcommon/kc_pool.h"
#include "layout/layout_visitor.h"
#include "model/gridvale.h"
#include "model/instance.h"
#include "model/report_file.h"
#include "rowdata/table_data.h"
#include "xml/reportfile/qfr_file.h"
#include "xml/storage/storage.h"

namespace {

// Create, read-write, exclusive.
constexpr DWORD kImageMode = 0x1012;
// Mode bits a rebuilt instance never inherits from its image: a row-focus notification
// that was being sent, and the bit beside the OLE row objects.
constexpr uint32_t kClearedModeBits = GV_MODE_ROW_FOCUS_SENDING | 0x800;
constexpr int16_t kStyleWithoutOldView = 5;

// Same column count, and each column of the same storage type (date-time and date
// counting as one).
bool sameColumns(const GVInstance* a, const GVInstance* b) {
  const GVTableData* x = a->rowData;
  const GVTableData* y = b->rowData;
  if (!x || !y) return !x && !y;
  if (x->ColumnCount() != y->ColumnCount()) return false;
  auto kind = [](int type) { return type == GV_COL_DATE ? GV_COL_DATETIME : type; };
  for (int c = 1; c <= x->ColumnCount(); ++c)
    if (kind(x->columns[c].type) != kind(y->columns[c].type)) return false;
  return true;
}

// The old instance's view: where its rows and panes stand.
void takeView(GVInstance* to, const GVInstance* from) {
  to->style = from->style;
  to->stateFlags = from->stateFlags;
  to->modeFlags = from->modeFlags;
  to->viewFlags = from->viewFlags;
  to->topRow = from->topRow;
  to->splitOffset = from->splitOffset;
  to->verticalPosition = from->verticalPosition;
  to->horizontalPosition = from->horizontalPosition;
  to->horizontalPosition2 = from->horizontalPosition2;
  to->tallRowOffset = from->tallRowOffset;
  to->zoom = from->zoom;
}

// The storage a report loaded from a file keeps, released.
void releaseKeptStorage(GVInstance* instance) {
  GVReportFileRecord* record = gvQFRRecord(instance, 0);
  if (record && record->rootNode) {
    record->rootNode->Release();
    record->rootNode = nullptr;
  }
}

// The caller's reference on the storage passed to the instance's record; false (the
// reference left with the caller) when no record can be made.
bool keepStorage(GVInstance* instance, IStorage* storage) {
  GVReportFileRecord* record = gvQFRRecord(instance, 1);
  if (!record) return false;
  if (record->rootNode == storage) {
    // The loader keeps it already, with a reference of its own.
    storage->Release();
    return true;
  }
  if (record->rootNode) record->rootNode->Release();
  record->rootNode = storage;
  return true;
}

}  // namespace

int32_t gvSaveToMemoryImage(GVInstance* instance, void** block, int32_t* size) {
  if (block) *block = nullptr;
  if (size) *size = 0;
  if (!block || !size || !gvIsKnownInstance(instance) || !instance->report) return -1;
  IStorage* storage = nullptr;
  if (FAILED(gvNewMemoryStorage(nullptr, kImageMode, 0, &storage)) || !storage) return -1;
  // A data-only report that holds nested reports has no pages until it is laid out.
  if ((instance->style & GV_STYLE_DATA_ONLY) && instance->nestedBlock) gvRunLayout(instance->report, nullptr, 0);
  int32_t result = -1;
  // With row headers, so that the rows keep their states, ids and originals.
  if (instance->report->SaveToStorage(storage, 1) >= 0) {
    uint32_t length = 0;
    void* bytes = gvSaveStorageToBlob(storage, instance->pool, instance->subPool, &length);
    if (bytes && length > 0 && length <= INT32_MAX) {
      *block = bytes;
      *size = static_cast<int32_t>(length);
      result = 0;
    } else if (bytes) {
      KcPoolFree(instance->pool, bytes);
    }
  }
  storage->Release();
  return result;
}

int32_t gvCreateFromMemoryImage(GVInstance* oldInstance, const void* bytes, void* context, int32_t length,
                                IStorage** storage, GVInstance** instance) {
  if (storage) *storage = nullptr;
  if (instance) *instance = nullptr;
  if (!bytes || length <= 0 || !storage || !instance) return -1;
  if (oldInstance && !gvIsKnownInstance(oldInstance)) oldInstance = nullptr;
  IStorage* image = nullptr;
  if (FAILED(gvLoadStorageFromBlob(bytes, static_cast<uint32_t>(length), 0, 0, 0, 0, &image)) || !image) return -1;
  if (oldInstance) releaseKeptStorage(oldInstance);
  GVInstance* created = gvLoadFromQFRStorage(image, context, length, nullptr);
  if (!created) {
    image->Release();
    return -1;
  }
  int32_t result = GV_IMAGE_NEW_LAYOUT;
  if (oldInstance && oldInstance->presentationStyle == created->presentationStyle && sameColumns(oldInstance, created)) {
    takeView(created, oldInstance);
    result = GV_IMAGE_SAME_LAYOUT;
  } else {
    if (created->rowData) created->rowData->tabColumnGobCount = 0;
    created->lastTabIndex = 0;
    if (oldInstance) {
      if (created->presentationStyle != kStyleWithoutOldView) result = GV_IMAGE_OTHER_LAYOUT;
      created->style = oldInstance->style;
    }
  }
  created->hostCallback = nullptr;
  created->modeFlags &= ~kClearedModeBits;
  // The new instance keeps the storage; its release releases it.
  if (!keepStorage(created, image)) {
    gvDestroyInstance(created);
    image->Release();
    return -1;
  }
  *storage = image;
  *instance = created;
  return result;
}

int32_t GVGridvale::SaveToMemoryImage(void** block, int32_t* size) {
  return gvSaveToMemoryImage(Instance(), block, size);
}
