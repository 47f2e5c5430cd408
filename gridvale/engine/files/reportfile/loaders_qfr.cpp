// The report-file loaders and savers: reports created from QFR files and storages,
// their children, OLE objects and definitions saved, through the report-file object of
// files/reportfile/qfr_file.h. The data entries are the row data streams' until they are
// built there. No exception leaves an entry point.
#include <memory>
#include <type_traits>

#include "core/instance_api.h"
#include "files/reportfile/data_streams.h"
#include "files/reportfile/qfr_file.h"
#include "files/storage/storage.h"
#include "files/reportfile/loaders.h"

namespace {
constexpr int32_t kMissing = GV_ERR_NOT_REPORT;

// The storage and reader holders give back a reference through Release() and do not delete the
// object, which may have other owners.
struct Releaser {
  void operator()(GVStorage* s) const { s->Release(); }
  void operator()(GVQFRFile* f) const { f->Release(); }
};
using StorageHold = std::unique_ptr<GVStorage, Releaser>;
using ReaderHold = std::unique_ptr<GVQFRFile, Releaser>;

// A loaded report keeps the reader it was loaded with (and its file's path) in its record.
GVInstance* keepReader(GVInstance* instance, ReaderHold& reader, const wchar_t* path) {
  // The caller's holder is passed by reference, so the reader changes owner only if the record
  // takes it; otherwise the holder releases it as usual.
  if (!instance) return nullptr;
  GVReportFileRecord* record = gvQFRRecord(instance, 1);
  if (!record) {
    gvDestroyInstance(instance);
    // Without a record there is nowhere to keep the reader, so the load as a whole fails.
    return nullptr;
  }
  // A reader already in the record is left in place. The path is likewise stored only when the
  // record has neither a path nor a root storage, and _wcsdup puts it on the C heap, so it must be
  // released with free.
  if (!record->reader) record->reader = reader.release();
  if (path && !record->path && !record->rootNode) record->path = _wcsdup(path);
  return instance;
}

// The report-file object of an instance, or a new one the holder releases.
class WriterFor {
 public:
  // A reader found in the record is borrowed and stays with the report; a new one is also put in
  // `owned_` and released with this object. get() is null when no new one could be made, so
  // callers test it.
  explicit WriterFor(GVInstance* instance) {
    GVReportFileRecord* record = gvQFRRecord(instance, 0);
    if (record && record->reader) {
      file_ = static_cast<GVQFRFile*>(record->reader);
    } else {
      GVReportFile* made = nullptr;
      if (gvNewUnicodeQFRFile(&made) == 0) owned_.reset(file_ = static_cast<GVQFRFile*>(made));
    }
  }
  GVQFRFile* get() const { return file_; }

 private:
  GVQFRFile* file_ = nullptr;
  ReaderHold owned_;
};

// A negative request means the report's own setting; other values become 0 or 1. So -1 asks the
// report, 0 gives 0 and 2 gives 1.
int rowHeadersOf(GVInstance* instance, int32_t asked) {
  return asked < 0 ? gvQFRRowHeadersAsked(instance) : asked != 0;
}

// Keeps C++ exceptions inside the entry point by turning them into `failed`. Holders made inside
// the work are unwound first, so their references are given back on that path too.
template <class Result, class Work>
Result guarded(Result failed, Work&& work) {
  try {
    return work();
  } catch (...) {
    return failed;
  }
}
}  // namespace

GVInstance* GV_STDCALL gvCreateFromQFRFile(const wchar_t* path, void* context) {
  return guarded(static_cast<GVInstance*>(nullptr), [&]() -> GVInstance* {
    GVQFRFile* raw = nullptr;
    if (FAILED(gvQFRReaderFromPath(path, &raw)) || !raw) return nullptr;
    ReaderHold reader(raw);
    // LoadFile runs while the holder still owns the reader; keepReader moves ownership only once
    // there is a report to keep it.
    return keepReader(reader->LoadFile(path, context), reader, path);
  });
}

GVInstance* GV_STDCALL gvLoadFromQFRStorage(void* storage, void* context, int32_t length, void* outerStorage) {
  return guarded(static_cast<GVInstance*>(nullptr), [&]() -> GVInstance* {
    // The reader is built on the outer storage when one is given, otherwise on `storage` itself.
    // LoadFileBlob still receives `storage` as the source, and no path is recorded because there
    // is no file name.
    IStorage* node = static_cast<IStorage*>(outerStorage ? outerStorage : storage);
    GVStorage* wrapped = nullptr;
    if (!node || FAILED(gvWrapStorage(node, false, &wrapped)) || !wrapped) return nullptr;
    StorageHold hold(wrapped);
    GVQFRFile* raw = nullptr;
    if (FAILED(gvQFRReaderFromStorage(hold.get(), &raw)) || !raw) return nullptr;
    ReaderHold reader(raw);
    return keepReader(reader->LoadFileBlob(storage, context, length, hold.get()), reader, nullptr);
  });
}

GVInstance* GV_STDCALL gvLoadFromStorageObject(void* storage, void* context) {
  return guarded(static_cast<GVInstance*>(nullptr), [&]() -> GVInstance* {
    GVStorage* wrapped = nullptr;
    if (!storage || FAILED(gvWrapStorage(static_cast<IStorage*>(storage), false, &wrapped)) || !wrapped) return nullptr;
    StorageHold hold(wrapped);
    GVQFRFile* raw = nullptr;
    if (FAILED(gvQFRReaderFromStorage(hold.get(), &raw)) || !raw) return nullptr;
    ReaderHold reader(raw);
    // The result does not go through keepReader, so the reference to this reader is given back
    // when the function returns.
    return reader->LoadStorage(hold.get(), context);
  });
}
GVInstance* GV_STDCALL gvLoadChildFromQFR(GVInstance* instance, const wchar_t* child) {
  return guarded(static_cast<GVInstance*>(nullptr), [&]() -> GVInstance* {
    // The instance is checked before its record is looked up. The record's reader is only borrowed
    // here and keeps its owner.
    GVReportFileRecord* record = gvIsKnownInstance(instance) ? gvQFRRecord(instance, 0) : nullptr;
    if (!record || !record->reader) return nullptr;
    return static_cast<GVQFRFile*>(record->reader)->LoadGV(instance, child);
  });
}

void GV_STDCALL gvLoadOleObjectsFromFile(const wchar_t* path, GVInstance* instance) {
  guarded(0, [&]() {
    if (!path || !gvIsKnownInstance(instance)) return 0;
    GVStorage* raw = nullptr;
    if (FAILED(gvOpenStorage(path, nullptr, STGM_SHARE_DENY_WRITE | STGM_READ, nullptr, 0, &raw)) || !raw) return 0;
    StorageHold file(raw);
    GVStorage* ole = nullptr;
    // Compound files require exclusive sharing for a nested storage, unlike the root opened above.
    // The nested holder is declared later, so it is released before the file's.
    if (FAILED(file->OpenStorage(L"olestg", nullptr, STGM_SHARE_EXCLUSIVE | STGM_READ, nullptr, 0, &ole)) || !ole)
      return 0;
    StorageHold oleHold(ole);
    WriterFor reader(instance);
    if (reader.get()) reader.get()->LoadOleObjects(oleHold.get(), instance, -1);
    return 0;
  });
}
void GV_STDCALL gvAttachQFRFile(GVInstance* instance, const wchar_t* path) {
  guarded(0, [&]() {
    if (!path || !path[0] || !gvIsKnownInstance(instance)) return 0;
    GVReportFileRecord* record = gvQFRRecord(instance, 1);
    // The first path wins: a report that already has one is left unchanged. If no reader can be
    // opened for the new path, the path still stays in the record.
    if (!record || record->path) return 0;
    record->path = _wcsdup(path);
    GVQFRFile* raw = nullptr;
    // The new reference passes straight to the record, so no holder is used and nothing is
    // released here.
    if (!record->reader && SUCCEEDED(gvQFRReaderFromPath(path, &raw)) && raw) record->reader = raw;
    return 0;
  });
}

// The second value of the two savers is the report's source text (null: the report's own).
int32_t GV_STDCALL gvSaveQFRFile(const wchar_t* path, int32_t source, GVInstance* instance, int32_t, int32_t) {
  if (!path) return kMissing;
  return guarded(-1, [&]() -> int32_t {
    if (!gvIsKnownInstance(instance)) return kMissing;
    // Only the low 16 bits of the result count, read as signed: 0xFFFF comes back as -1, while 1
    // stays 1.
    return static_cast<int16_t>(
        gvSaveFile(path, reinterpret_cast<const wchar_t*>(static_cast<intptr_t>(source)), instance));
  });
}

int32_t GV_STDCALL gvSaveQFRStorage(void* storage, int32_t source, GVInstance* instance, int32_t, int32_t) {
  if (!storage) return kMissing;
  return guarded(-1, [&]() -> int32_t {
    if (!gvIsKnownInstance(instance)) return kMissing;
    GVStorage* wrapped = nullptr;
    if (FAILED(gvWrapStorage(static_cast<IStorage*>(storage), false, &wrapped)) || !wrapped) return GV_QFR_STREAM;
    StorageHold hold(wrapped);
    const int32_t result = static_cast<int16_t>(
        gvSaveStorageStg(hold.get(), reinterpret_cast<const wchar_t*>(static_cast<intptr_t>(source)), instance));
    // Children are added only after the report itself was written. If they fail the answer is
    // GV_QFR_STREAM, although the report's own part is already in the storage.
    if (result != GV_QFR_WRITTEN) return result;
    // With the children's definitions, as the file save keeps them.
    GVUnicodeQFRFile writer;
    return writer.SaveChildren(hold.get(), instance) == 0 ? result : GV_QFR_STREAM;
  });
}

int32_t GV_STDCALL gvSaveQFRObjects(const wchar_t* path, HWND window) {
  return guarded<int32_t>(GV_QFR_STREAM,
                          [&]() -> int32_t { return static_cast<int16_t>(gvSaveObjects(path, window)); });
}

int32_t GV_STDCALL gvSaveQFROleObjects(const wchar_t* path, HWND window) {
  return guarded<int32_t>(GV_QFR_STREAM,
                          [&]() -> int32_t { return static_cast<int16_t>(gvSaveOleObjectsToFile(path, window)); });
}

static_assert(std::is_same_v<decltype(&gvCreateFromQFRFile), GV_PFN_gvCreateFromQFRFile>);
static_assert(std::is_same_v<decltype(&gvLoadFromQFRStorage), GV_PFN_gvLoadFromQFRStorage>);
static_assert(std::is_same_v<decltype(&gvLoadFromStorageObject), GV_PFN_gvLoadFromStorageObject>);
static_assert(std::is_same_v<decltype(&gvLoadChildFromQFR), GV_PFN_gvLoadChildFromQFR>);
static_assert(std::is_same_v<decltype(&gvLoadOleObjectsFromFile), GV_PFN_gvLoadOleObjectsFromFile>);
static_assert(std::is_same_v<decltype(&gvAttachQFRFile), GV_PFN_gvAttachQFRFile>);
static_assert(std::is_same_v<decltype(&gvSaveQFRFile), GV_PFN_gvSaveQFRFile>);
static_assert(std::is_same_v<decltype(&gvSaveQFRStorage), GV_PFN_gvSaveQFRStorage>);
static_assert(std::is_same_v<decltype(&gvSaveQFRObjects), GV_PFN_gvSaveQFRObjects>);
static_assert(std::is_same_v<decltype(&gvSaveQFROleObjects), GV_PFN_gvSaveQFROleObjects>);

// --- report files (ordinals 540-543) ----------------------------------------------------------

int32_t GV_STDCALL gvSaveReportToStorage(void* storage, GVInstance* instance, int32_t rowHeaders) {
  // Missing arguments have their own code, GV_QFR_MISSING; a failure to wrap the storage or get a
  // writer gives -1.
  if (!storage || !gvIsKnownInstance(instance)) return GV_QFR_MISSING;
  return guarded(-1, [&]() -> int32_t {
    GVStorage* wrapped = nullptr;
    if (FAILED(gvWrapStorage(static_cast<IStorage*>(storage), false, &wrapped)) || !wrapped) return -1;
    StorageHold hold(wrapped);
    WriterFor writer(instance);
    if (!writer.get()) return -1;
    return writer.get()->SaveToStorage(hold.get(), instance, rowHeadersOf(instance, rowHeaders));
  });
}

int32_t GV_STDCALL gvSaveReportToImageFile(const wchar_t* path, GVInstance* instance, int32_t rowHeaders) {
  if (!path || !path[0] || !gvIsKnownInstance(instance)) return GV_QFR_MISSING;
  return guarded(
      -1, [&]() -> int32_t { return gvSaveReportImageFile(path, instance, rowHeadersOf(instance, rowHeaders)); });
}

int32_t GV_STDCALL gvLoadReportFileData(GVInstance* instance, int32_t rowHeaders) {
  if (!gvIsKnownInstance(instance)) return GV_QFR_MISSING;
  return guarded<int32_t>(GV_QFR_STREAM, [&]() -> int32_t {
    GVReportFileRecord* record = gvQFRRecord(instance, 0);
    // Data can be loaded only through the reader kept with the report, and it needs a source: the
    // root storage or the file path.
    if (!record || !record->reader || (!record->path && !record->rootNode)) return GV_QFR_MISSING;
    GVStorage* raw = nullptr;
    // The root storage comes before the path, so a report that has both does not open the file
    // again. The file is opened for reading and denies writers meanwhile.
    if (record->rootNode
            ? FAILED(gvWrapStorage(record->rootNode, false, &raw))
            : FAILED(gvOpenStorage(record->path, nullptr, STGM_SHARE_DENY_WRITE | STGM_READ, nullptr, 0, &raw)))
      return GV_QFR_STREAM;
    if (!raw) return GV_QFR_STREAM;
    StorageHold file(raw);
    return static_cast<int16_t>(
        static_cast<GVQFRFile*>(record->reader)->LoadData(file.get(), instance, rowHeadersOf(instance, rowHeaders)));
  });
}

// The switch takes no instance; the value is handed on as given.
void GV_STDCALL gvAllowReportFileOleData(int32_t allow) { gvQFRAllowOleData(allow); }

static_assert(std::is_same_v<decltype(&gvSaveReportToStorage), GV_PFN_gvSaveReportToStorage>);
static_assert(std::is_same_v<decltype(&gvSaveReportToImageFile), GV_PFN_gvSaveReportToImageFile>);
static_assert(std::is_same_v<decltype(&gvLoadReportFileData), GV_PFN_gvLoadReportFileData>);
static_assert(std::is_same_v<decltype(&gvAllowReportFileOleData), GV_PFN_gvAllowReportFileOleData>);
