// The data entry points of report files: a file's or a storage's rows loaded into a
// report, a report's rows saved into a file or a storage, a file's data emptied or
// copied, the data version. The work is the report-file data streams'; these check the
// handles and let no exception out.
#include <objidl.h>

#include <type_traits>

#include "core/instance.h"
#include "core/instance_api.h"
#include "files/reportfile/data_streams.h"
#include "files/reportfile/qfr_file.h"
#include "files/storage/storage.h"
#include "files/reportfile/loaders.h"

namespace {

constexpr int32_t kMissing = GV_ERR_NOT_REPORT;

// A caller's storage wrapped without owning it; null for none.
class CallerStorage {
 public:
  explicit CallerStorage(void* node) {
    if (node && FAILED(gvWrapStorage(static_cast<IStorage*>(node), false, &storage_))) storage_ = nullptr;
  }
  ~CallerStorage() {
    if (storage_) storage_->Release();
  }
  CallerStorage(const CallerStorage&) = delete;
  CallerStorage& operator=(const CallerStorage&) = delete;
  GVStorage* get() const { return storage_; }

 private:
  GVStorage* storage_ = nullptr;
};

// Files whose data version is below 100 keep single-byte text.
GVQFRTextForm formOf(GVStorage* storage) {
  const int32_t version = gvQFRDataVersion(storage);
  return version >= 1 && version <= 99 ? GV_QFR_TEXT_SINGLE_BYTE : GV_QFR_TEXT_UTF16;
}

int32_t loadData(GVStorage* storage, GVInstance* instance, int32_t rowHeaders) {
  return static_cast<int16_t>(gvQFRLoadData(storage, instance, rowHeaders ? 1 : 0, formOf(storage)));
}

}  // namespace

extern "C" {

int32_t GV_STDCALL gvLoadDataFromStorage(void* storage, GVInstance* instance, int32_t flag) {
  try {
    if (!storage || !gvIsKnownInstance(instance)) return kMissing;
    CallerStorage wrapped(storage);
    if (!wrapped.get()) return -8;
    return loadData(wrapped.get(), instance, flag);
  } catch (...) {
    return -8;
  }
}

int32_t GV_STDCALL gvLoadDataFromFile(GVInstance* instance, const wchar_t* path) {
  try {
    if (!path || !path[0] || !gvIsKnownInstance(instance)) return kMissing;
    GVStorage* file = nullptr;
    // A file that cannot be opened is a failure, not an empty load.
    if (FAILED(gvOpenStorage(path, nullptr, STGM_SHARE_DENY_WRITE | STGM_READ, nullptr, 0, &file)) || !file) return -8;
    const int32_t status = loadData(file, instance, instance->rowHeaderSaves);
    // The file is closed: nested children go back to their database.
    gvQFRForgetNestedStorage(gvQFRRecord(instance, 0));
    file->Release();
    return status;
  } catch (...) {
    return -8;
  }
}

int32_t GV_STDCALL gvSetQFRRowHeaders(GVInstance* instance, int32_t on) {
  if (!gvIsKnownInstance(instance)) return kMissing;
  instance->rowHeaderSaves = on ? 1 : 0;
  return 0;
}

int32_t GV_STDCALL gvGetQFRDataVersion(const wchar_t* path) {
  try {
    if (!path) return -1;
    GVStorage* file = nullptr;
    if (FAILED(gvOpenStorage(path, nullptr, STGM_SHARE_DENY_WRITE | STGM_READ, nullptr, 0, &file)) || !file) return -1;
    const int32_t version = gvQFRDataVersion(file);
    file->Release();
    return version;
  } catch (...) {
    return -1;
  }
}

int32_t GV_STDCALL gvSaveQFRData(const wchar_t* path, HWND window) {
  try {
    return static_cast<int16_t>(gvQFRSaveDataToFile(path, window));
  } catch (...) {
    return -8;
  }
}

int32_t GV_STDCALL gvSaveQFRDataToStorage(void* storage, HWND window) {
  try {
    if (!storage) return kMissing;
    CallerStorage wrapped(storage);
    return static_cast<int16_t>(gvQFRSaveWindowDataToStorage(wrapped.get(), window));
  } catch (...) {
    return -8;
  }
}

int32_t GV_STDCALL gvCopyQFRData(const wchar_t* source, const wchar_t* target, int32_t, int32_t) {
  try {
    return static_cast<int16_t>(gvQFRCopyFileData(target, source));
  } catch (...) {
    return -8;
  }
}

int32_t GV_STDCALL gvCopyQFRDataBetweenStorages(void* source, void* target, int32_t, int32_t) {
  try {
    if (!source || !target) return kMissing;
    CallerStorage from(source), to(target);
    return static_cast<int16_t>(gvQFRCopyData(to.get(), from.get()));
  } catch (...) {
    return -8;
  }
}

}  // extern "C"

static_assert(std::is_same_v<decltype(&gvLoadDataFromStorage), GV_PFN_gvLoadDataFromStorage>);
static_assert(std::is_same_v<decltype(&gvLoadDataFromFile), GV_PFN_gvLoadDataFromFile>);
static_assert(std::is_same_v<decltype(&gvSetQFRRowHeaders), GV_PFN_gvSetQFRRowHeaders>);
static_assert(std::is_same_v<decltype(&gvGetQFRDataVersion), GV_PFN_gvGetQFRDataVersion>);
static_assert(std::is_same_v<decltype(&gvSaveQFRData), GV_PFN_gvSaveQFRData>);
static_assert(std::is_same_v<decltype(&gvSaveQFRDataToStorage), GV_PFN_gvSaveQFRDataToStorage>);
static_assert(std::is_same_v<decltype(&gvCopyQFRData), GV_PFN_gvCopyQFRData>);
static_assert(std::is_same_v<decltype(&gvCopyQFRDataBetweenStorages), GV_PFN_gvCopyQFRDataBetweenStorages>);
