// External slots over report files and storage blobs: a report made from a report file,
// row data loaded from a storage (also one of the older single-byte form), and row data
// saved into and loaded from a memory storage's block.
#include <windows.h>

#include "files/reportfile/memory_image.h"
#include "core/instance.h"
#include "files/reportfile/ansi_report_data.h"
#include "files/storage/storage.h"
#include "interfaces/tables/external_slots_internal.h"
#include "files/reportfile/loaders.h"
#include "kxcommon/kc_pool.h"
#include "model/gridvale.h"
#include "model/report_file.h"

namespace {

constexpr int32_t kNoBlob = -1;

template <class T>
void Put(T* out, T value) {
  if (out) *out = value;
}

}  // namespace

int32_t GV_STDCALL gvExtLoadAnsiReportData(GVExternal*, GVInstance* instance, void* storage) {
  GVInstance* live = gvExtLive(instance);
  if (!live || !live->report) return 0;
  return gvExtRun(live, 0, [&] { return gvLoadAnsiReportData(live->report, static_cast<IStorage*>(storage)); });
}

int32_t GV_STDCALL gvExtCreateFromReportFile(GVExternal*, const wchar_t* path, void* context,
                                             GVInstance** outInstance) {
  Put<GVInstance*>(outInstance, nullptr);
  GVInstance* instance = gvCreateFromQFRFile(path, context);
  if (instance) instance->hostOwned = 1;  // the host destroys it (DestroyInstance)
  if (outInstance) *outInstance = instance;
  return 1;
}

int32_t GV_STDCALL gvExtLoadDataFromStorage(GVExternal*, GVInstance* instance, void* storage, int32_t) {
  GVInstance* live = gvExtLive(instance);
  if (!live) return 0;
  return gvLoadDataFromStorage(storage, live, 1);
}

int32_t GV_STDCALL gvExtSaveDataToMemory(GVExternal*, GVInstance* instance, void** outBlob, int32_t* outSize,
                                         int32_t* outStatus) {
  Put<void*>(outBlob, nullptr);
  if (!outBlob || !outSize) {
    Put(outStatus, kGvExtNoInstance);
    return 0;
  }
  GVInstance* live = gvExtLive(instance);
  if (!live || !live->report) {
    *outSize = GV_ERR_NO_INSTANCE;
    Put(outStatus, kGvExtNoInstance);
    return 0;
  }
  *outSize = 0;
  IStorage* storage = nullptr;
  if (FAILED(gvNewMemoryStorage(nullptr, 0, 0, &storage)) || !storage) {
    Put<int32_t>(outStatus, GV_REPORTFILE_NO_STREAM);
    return 0;
  }
  const int32_t status = gvExtRun(live, GV_REPORTFILE_NO_STREAM, [&] {
    gvLayOutDataOnlyNested(live);
    int32_t saved = live->report->SaveDataToStorage(storage, 1);
    if (saved != 0) return saved;
    uint32_t length = 0;
    void* blob = gvSaveStorageToBlob(storage, live->pool, nullptr, &length);
    if (!blob || length > 0x7FFFFFFFu) {
      if (blob) KcPoolFree(live->pool, blob);
      return int32_t{GV_REPORTFILE_NO_STREAM};
    }
    *outBlob = blob;
    *outSize = static_cast<int32_t>(length);
    return int32_t{0};
  });
  storage->Release();
  Put(outStatus, status);
  return 1;
}

int32_t GV_STDCALL gvExtLoadDataFromMemory(GVExternal*, GVInstance* instance, const void* blob, int32_t length,
                                           int32_t* outStatus) {
  // A negative length is no block size a host could mean.
  if (!blob || length <= 0) {
    Put(outStatus, kNoBlob);
    return 0;
  }
  GVInstance* live = gvExtLive(instance);
  if (!live) {
    Put(outStatus, kGvExtNoInstance);
    return 0;
  }
  IStorage* storage = nullptr;
  if (FAILED(gvLoadStorageFromBlob(blob, static_cast<uint32_t>(length), 0, 0, 0, 0, &storage)) || !storage) {
    Put(outStatus, kNoBlob);
    return 0;
  }
  const int32_t status = gvLoadDataFromStorage(storage, live, 1);
  storage->Release();
  Put(outStatus, status);
  return 1;
}
