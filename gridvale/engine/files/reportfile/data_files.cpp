// A report's data in a file: the data streams of the three buffers saved and loaded in
// the file's order, a file's data emptied or copied, and the data version.
#include <string.h>
#include <wchar.h>

#include <string>

#include "core/instance.h"
#include "core/instance_api.h"
#include "files/reportfile/data_streams_internal.h"
#include "files/reportfile/qfr_file.h"
#include "files/storage/storage.h"
#include "model/gridvale.h"
#include "rowdata/filter_sort.h"
#include "rowdata/group_breaks.h"
#include "rowdata/retrieve_driver.h"
#include "rowdata/share_rows.h"
#include "rowdata/visible_rows.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"
#include "styles/crosstab_source_rows.h"
#include "styles/nested.h"
#include "styles/report_styles.h"

namespace {

constexpr DWORD kCreate = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;  // 0x1012
constexpr DWORD kRead = STGM_SHARE_EXCLUSIVE | STGM_READ;                       // 0x10
constexpr DWORD kFileUpdate = STGM_SHARE_EXCLUSIVE | STGM_READWRITE;            // 0x12
constexpr DWORD kFileRead = STGM_SHARE_DENY_WRITE | STGM_READ;                  // 0x20

// Releases a wrapper when the holder goes.
template <class T>
class Held {
 public:
  explicit Held(T* node = nullptr) : node_(node) {}
  ~Held() { Reset(); }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  void Reset(T* node = nullptr) {
    if (node_) node_->Release();
    node_ = node;
  }
  T* get() const { return node_; }
  explicit operator bool() const { return node_ != nullptr; }

 private:
  T* node_;
};

struct BufferStreams {
  int32_t kind;
  const wchar_t* data;
  const wchar_t* nested;
  const wchar_t* originals;
};
constexpr BufferStreams kBuffers[] = {
    {GV_QFR_BUFFER_PRIMARY, L"data", L"neststg", L"original_data"},
    {GV_QFR_BUFFER_DELETE, L"data_deleted", L"nestdata_deleted", L"original_data_deleted"},
    {GV_QFR_BUFFER_FILTER, L"data_filtered", L"nestdata_filtered", L"original_data_filtered"},
};

int32_t rowCount(const GVInstance* instance, int32_t kind) {
  return instance->rowData ? instance->rowData->RowCount(kind) : 0;
}

}  // namespace

void gvQFRRefreshRows(GVInstance* instance, int rowHeaders) {
  GVTableData* data = instance->rowData;
  if (!data) return;
  const bool filtered = rowCount(instance, GV_QFR_BUFFER_FILTER) > 0;
  if (!rowHeaders && !instance->reportFile) {
    gvSort(instance, 0);
    if (filtered) gvFilter(instance, 0, 0);
  }
  gvComputeGroupBreaks(instance, 1);
  gvRecalcAggregates(instance);
  if (data->sortCriteria || filtered || instance->groupCount > 0 || (instance->modeFlags & GV_MODE_HAS_NESTED) ||
      instance->rowsPerDetail > 1)
    gvComputeGroupBreaks(instance, 0);
  gvComputeVisibleRows(instance, 0);
  gvNotifySharingInstances(instance, 0);
  if (instance->window) InvalidateRect(instance->window, nullptr, FALSE);
}

namespace {

IStorage* memoryCopy(GVStorage* source);

// A compound file's storage is copied into memory: holding it would keep others (the
// owner saving the report back, say) from writing the file. A memory tree's (an image
// file is read into one) is held as it is, with the tree, which its nodes live in.
IStorage* keptNode(GVStorage* storage, GVReportFileRecord* record, const wchar_t* name) {
  Held<GVStorage> nested(gvQFROpenStorage(storage, name));
  if (!nested) return nullptr;
  if (IStorage* copy = memoryCopy(nested.get())) return copy;
  IStorage* node = nested.get()->node();
  node->AddRef();
  if (!record->nestedRoot) {
    record->nestedRoot = storage->node();
    record->nestedRoot->AddRef();
  }
  return node;
}

// A top-level report loaded from a file, or with row headers, keeps "neststg" so that its
// nested and drop-down children read their rows from the file instead of a database, and
// the nested storages of the delete and filter buffers, with the rows read into those
// buffers, so that a row undeleted or unfiltered shows its children from the file too.
void keepNestedStorage(GVStorage* storage, GVInstance* instance, int rowHeaders) {
  if (gvNestedContextOf(instance)) return;
  GVReportFileRecord* record = gvQFRRecord(instance, rowHeaders);
  if (!record) return;
  gvQFRForgetNestedStorage(record);
  record->nestedRowHeaders = rowHeaders != 0;
  record->nestedNode = keptNode(storage, record, L"neststg");
  if (!record->nestedNode) return;
  for (int k = 0; k < 2; ++k) {
    const BufferStreams& b = kBuffers[k + 1];
    const GVDataBuffer* buffer = b.kind == GV_QFR_BUFFER_DELETE ? static_cast<GVDataBuffer*>(instance->rowData->deleted)
                                                                : instance->rowData->filter;
    if (!buffer || buffer->rowCount == 0 || !(record->bufferNodes[k] = keptNode(storage, record, b.nested))) continue;
    try {
      for (int32_t row = 0; row < buffer->rowCount; ++row)
        if (const GVRowHeader* header = gvRowHeader(buffer->RowAt(row))) record->bufferRows[k][header->rowId] = row + 1;
    } catch (...) {
      // Short of memory: the rows left out retrieve their children from a database.
    }
  }
}

// "data" as a lone u32 0.
bool writeEmptyData(GVStorage* storage) {
  Held<GVStream> data(gvQFRCreateStream(storage, L"data"));
  if (!data) return false;
  const uint32_t zero = 0;
  ULONG written = 0;
  return SUCCEEDED(data.get()->Write(&zero, 4, &written)) && written == 4;
}

// Copies a whole stream; false when it cannot be read or written.
bool copyStream(GVStorage* target, GVStorage* source, const wchar_t* name) {
  Held<GVStream> from(gvQFROpenStream(source, name));
  if (!from) return false;
  Held<GVStream> to(gvQFRCreateStream(target, name));
  if (!to) return false;
  STATSTG stat{};
  if (FAILED(from.get()->Stat(&stat, STATFLAG_NONAME))) return false;
  ULARGE_INTEGER read{}, written{};
  return SUCCEEDED(from.get()->CopyTo(to.get(), stat.cbSize, &read, &written)) &&
         read.QuadPart == stat.cbSize.QuadPart && written.QuadPart == stat.cbSize.QuadPart;
}

// A memory tree holding every stream of a storage that lists its elements (compound
// files do; they do not copy into memory trees whole); null when it lists none or a
// stream cannot be copied.
IStorage* memoryCopy(GVStorage* source) {
  IEnumSTATSTG* elements = nullptr;
  if (FAILED(source->EnumElements(0, nullptr, 0, &elements)) || !elements) return nullptr;
  IStorage* node = nullptr;
  GVStorage* raw = nullptr;
  bool copied =
      SUCCEEDED(gvNewMemoryStorage(nullptr, 0, 0, &node)) && node && SUCCEEDED(gvWrapStorage(node, false, &raw)) && raw;
  Held<GVStorage> target(raw);
  STATSTG status{};
  ULONG fetched = 0;
  while (copied && elements->Next(1, &status, &fetched) == S_OK && fetched == 1) {
    if (status.type == STGTY_STREAM && status.pwcsName) copied = copyStream(target.get(), source, status.pwcsName);
    CoTaskMemFree(status.pwcsName);
    status.pwcsName = nullptr;
  }
  elements->Release();
  if (!copied && node) node->Release();
  return copied ? node : nullptr;
}

// Copies a storage when the source has it; false when it is there and cannot be copied.
bool copyStorageIfPresent(GVStorage* target, GVStorage* source, const wchar_t* name) {
  Held<GVStorage> from(gvQFROpenStorage(source, name));
  if (!from) return true;
  Held<GVStorage> to(gvQFRCreateStorage(target, name));
  return to && SUCCEEDED(from.get()->CopyTo(0, nullptr, nullptr, to.get()));
}

GVStorage* openFile(const wchar_t* path, DWORD mode) {
  GVStorage* storage = nullptr;
  if (FAILED(gvOpenStorage(path, nullptr, mode, nullptr, 0, &storage))) return nullptr;
  return storage;
}

GVInstance* windowInstance(HWND window) { return window && IsWindow(window) ? gvInstanceFromWindow(window) : nullptr; }

// A new temporary compound file, committed empty, its path in `path` (MAX_PATH + 1
// characters); null (and no file) when none can be made.
GVStorage* newTempFile(wchar_t* path) {
  wchar_t folder[MAX_PATH + 1] = {};
  const DWORD n = GetTempPathW(MAX_PATH, folder);
  if (n == 0 || n > MAX_PATH || !GetTempFileNameW(folder, L"gvx", 0, path)) return nullptr;
  GVStorage* created = nullptr;
  if (FAILED(gvCreateStorageFile(path, STGM_CREATE | kFileUpdate, 0, &created)) || !created ||
      FAILED(created->Commit(STGC_DEFAULT))) {
    if (created) created->Release();
    DeleteFileW(path);
    return nullptr;
  }
  return created;
}

// Copies a stream from its start to its end into another; false on a failed read or write.
bool copyStream(GVStream* from, GVStream* to) {
  char buffer[16384];
  for (;;) {
    ULONG read = 0;
    if (FAILED(from->Read(buffer, sizeof buffer, &read))) return false;
    if (read == 0) return true;
    ULONG written = 0;
    if (FAILED(to->Write(buffer, read, &written)) || written != read) return false;
  }
}

// The streams a generated crosstab's kept source rows take in a report file: the rows
// as the temporary file keeps them, and the source report's syntax.
constexpr wchar_t kSourceRowsStream[] = L"crosssource";
constexpr wchar_t kSourceSyntaxStream[] = L"crosssyntax";

// The report object of a crosstab report, or null.
GVCrosstabGV* crosstabReport(GVInstance* instance) {
  return instance && instance->report && instance->presentationStyle == GV_PRESENTATION_CROSSTAB
             ? static_cast<GVCrosstabGV*>(instance->report)
             : nullptr;
}

// A generated crosstab's kept source rows and syntax into the report file; nothing for
// a report that keeps none. False when a stream cannot be written.
bool saveKeptSource(GVStorage* storage, GVInstance* instance) {
  GVCrosstabGV* report = crosstabReport(instance);
  if (!report || report->Source().syntax.empty() || report->Source().streamFile.empty()) return true;
  Held<GVStorage> file(openFile(report->Source().streamFile.c_str(), kFileRead));
  Held<GVStream> rows(gvQFROpenStream(file.get(), gvCrosstabSourceStreamName(instance)));
  if (!rows) return true;  // nothing left to keep
  Held<GVStream> kept(gvQFRCreateStream(storage, kSourceRowsStream));
  Held<GVStream> syntax(gvQFRCreateStream(storage, kSourceSyntaxStream));
  if (!kept || !syntax || !copyStream(rows.get(), kept.get())) return false;
  const std::wstring& text = report->Source().syntax;
  const uint32_t length = static_cast<uint32_t>(text.size());
  ULONG written = 0;
  if (FAILED(syntax.get()->Write(&length, sizeof length, &written)) || written != sizeof length) return false;
  const ULONG bytes = static_cast<ULONG>(text.size() * sizeof(wchar_t));
  return SUCCEEDED(syntax.get()->Write(text.data(), bytes, &written)) && written == bytes;
}

// The kept source rows a report file holds for a generated crosstab, into a new
// temporary file the report keeps; nothing when the file holds none.
void loadKeptSource(GVStorage* storage, GVInstance* instance) {
  GVCrosstabGV* report = crosstabReport(instance);
  if (!report) return;
  Held<GVStream> syntax(gvQFROpenStream(storage, kSourceSyntaxStream));
  Held<GVStream> kept(gvQFROpenStream(storage, kSourceRowsStream));
  if (!syntax || !kept) return;
  uint32_t length = 0;
  ULONG read = 0;
  constexpr uint32_t kLongestSyntax = 64u << 20;  // characters
  if (FAILED(syntax.get()->Read(&length, sizeof length, &read)) || read != sizeof length || length == 0 ||
      length > kLongestSyntax)
    return;
  std::wstring text(length, L'\0');
  const ULONG bytes = length * static_cast<ULONG>(sizeof(wchar_t));
  if (FAILED(syntax.get()->Read(text.data(), bytes, &read)) || read != bytes) return;
  wchar_t path[MAX_PATH + 1] = {};
  {
    Held<GVStorage> file(newTempFile(path));
    if (!file) return;
    Held<GVStream> rows(gvQFRCreateStream(file.get(), gvCrosstabSourceStreamName(instance)));
    const bool copied = rows && copyStream(kept.get(), rows.get());
    rows.Reset();
    if (!copied || FAILED(file.get()->Commit(STGC_DEFAULT))) {
      file.Reset();
      DeleteFileW(path);
      return;
    }
  }
  GVCrosstabGV::SourceCache& cache = report->Source();
  if (!cache.streamFile.empty()) DeleteFileW(cache.streamFile.c_str());
  cache.syntax = std::move(text);
  cache.streamFile = path;
}

}  // namespace

GVStream* gvQFROpenStream(GVStorage* storage, const wchar_t* name) {
  GVStream* stream = nullptr;
  if (!storage || FAILED(storage->OpenStream(name, nullptr, kRead, 0, &stream))) return nullptr;
  return stream;
}
GVStream* gvQFRCreateStream(GVStorage* storage, const wchar_t* name) {
  GVStream* stream = nullptr;
  if (!storage || FAILED(storage->CreateStream(name, kCreate, 0, 0, &stream))) return nullptr;
  return stream;
}
GVStorage* gvQFROpenStorage(GVStorage* storage, const wchar_t* name) {
  GVStorage* child = nullptr;
  if (!storage || FAILED(storage->OpenStorage(name, nullptr, kRead, nullptr, 0, &child))) return nullptr;
  return child;
}
GVStorage* gvQFRCreateStorage(GVStorage* storage, const wchar_t* name) {
  GVStorage* child = nullptr;
  if (!storage || FAILED(storage->CreateStorage(name, kCreate, 0, 0, &child))) return nullptr;
  return child;
}

int32_t gvQFRSaveData(GVStorage* storage, GVInstance* instance, int rowHeaders) {
  if (!storage || !instance || !instance->rowData) return GV_QFR_NO_ARGUMENT;
  gvQFRBringInNestedRows(instance);
  for (const BufferStreams& b : kBuffers) {
    if (b.kind != GV_QFR_BUFFER_PRIMARY && rowCount(instance, b.kind) == 0) continue;
    Held<GVStream> data(gvQFRCreateStream(storage, b.data));
    Held<GVStorage> nested(gvQFRCreateStorage(storage, b.nested));
    if (!data || !nested) return GV_QFR_FAILED;
    GVRowHeaderScope headers(instance, rowHeaders);
    if (gvQFRWriteData(data.get(), nested.get(), instance, b.kind, nullptr) != 0) return GV_QFR_FAILED;
  }
  // The original values: primary, then filter, then delete.
  for (const BufferStreams* b : {&kBuffers[0], &kBuffers[2], &kBuffers[1]}) {
    if (b->kind != GV_QFR_BUFFER_PRIMARY && rowCount(instance, b->kind) == 0) continue;
    Held<GVStream> originals(gvQFRCreateStream(storage, b->originals));
    if (!originals || gvQFRWriteOriginalData(originals.get(), instance, b->kind) != 0) return GV_QFR_FAILED;
  }
  return saveKeptSource(storage, instance) ? 0 : GV_QFR_FAILED;
}

int32_t gvQFRLoadData(GVStorage* storage, GVInstance* instance, int rowHeaders, GVQFRTextForm form) {
  if (!storage || !instance || !instance->rowData) return GV_QFR_NO_ARGUMENT;
  Held<GVStream> primary(gvQFROpenStream(storage, L"data"));
  if (!primary) return GV_QFR_FAILED;
  gvReset(instance);
  int32_t status = 0;
  {
    GVRowHeaderScope headers(instance, rowHeaders);
    for (const BufferStreams& b : kBuffers) {
      Held<GVStream> data(b.kind == GV_QFR_BUFFER_PRIMARY ? nullptr : gvQFROpenStream(storage, b.data));
      GVStream* stream = b.kind == GV_QFR_BUFFER_PRIMARY ? primary.get() : data.get();
      if (!stream) continue;
      Held<GVStorage> nested(gvQFROpenStorage(storage, b.nested));
      status = gvQFRReadData(stream, instance, nested.get(), storage, b.kind, form);
      if (status != 0) break;
    }
    for (const BufferStreams* b : {&kBuffers[0], &kBuffers[2], &kBuffers[1]}) {
      if (status != 0) break;
      Held<GVStream> originals(gvQFROpenStream(storage, b->originals));
      if (originals) status = gvQFRReadOriginalData(originals.get(), instance, b->kind, storage, form);
    }
  }
  keepNestedStorage(storage, instance, rowHeaders);
  if (status == 0) loadKeptSource(storage, instance);
  // Whatever was read stays and is shown.
  gvQFRRefreshRows(instance, rowHeaders);
  return status;
}

int32_t gvQFRLoadDataStream(GVInstance* instance, const wchar_t* path, const wchar_t* stream, GVQFRTextForm form) {
  if (!path || !stream) return GV_QFR_NO_ARGUMENT;
  Held<GVStorage> file(openFile(path, kFileRead));
  Held<GVStream> data(gvQFROpenStream(file.get(), stream));
  if (!data) {
    wchar_t stripped[648];
    if (gvQFRStripUnderscores(stream, stripped, std::size(stripped)) >= 0)
      data.Reset(gvQFROpenStream(file.get(), stripped));
  }
  if (!data) return GV_QFR_FAILED;
  GVRowHeaderScope headers(instance, 0);
  return gvQFRReadData(data.get(), instance, nullptr, file.get(), GV_QFR_BUFFER_PRIMARY, form);
}

int32_t gvQFRSaveCrosstabData(const wchar_t* path, GVInstance* instance, const wchar_t* stream) {
  if (!path || !instance || !stream) return GV_QFR_NO_ARGUMENT;
  Held<GVStorage> file(openFile(path, kFileUpdate));
  Held<GVStream> data(gvQFRCreateStream(file.get(), stream));
  if (!data) return GV_QFR_FAILED;
  GVRowHeaderScope headers(instance, 0);
  if (gvQFRWriteData(data.get(), file.get(), instance, GV_QFR_BUFFER_PRIMARY, nullptr) != 0) return GV_QFR_FAILED;
  data.Reset();
  return SUCCEEDED(file.get()->Commit(STGC_DEFAULT)) ? 0 : GV_QFR_FAILED;
}

int32_t gvQFREmptyData(GVStorage* storage, int oleStorage) {
  if (!storage) return GV_QFR_NO_ARGUMENT;
  if (!writeEmptyData(storage)) return GV_QFR_FAILED;
  Held<GVStorage> nested(gvQFRCreateStorage(storage, L"neststg"));
  if (!nested) return GV_QFR_FAILED;
  if (!oleStorage) return 0;
  Held<GVStorage> ole(gvQFRCreateStorage(storage, L"olestg"));
  return ole ? 0 : GV_QFR_FAILED;
}

int32_t gvQFRSaveDataToFile(const wchar_t* path, HWND window) {
  if (!path) return GV_QFR_NO_ARGUMENT;
  GVInstance* instance = nullptr;
  if (window && !(instance = windowInstance(window))) return GV_QFR_NO_ARGUMENT;
  Held<GVStorage> file(openFile(path, kFileUpdate));
  if (!file) return GV_QFR_FAILED;
  int32_t status =
      instance ? gvQFRSaveData(file.get(), instance, instance->rowHeaderSaves) : gvQFREmptyData(file.get(), 1);
  if (status == 0 && FAILED(file.get()->Commit(STGC_DEFAULT))) status = GV_QFR_FAILED;
  return status;
}

int32_t gvQFRSaveWindowDataToStorage(GVStorage* storage, HWND window) {
  if (!storage) return GV_QFR_NO_ARGUMENT;
  if (!window) return gvQFREmptyData(storage, 0);
  GVInstance* instance = windowInstance(window);
  if (!instance) return GV_QFR_NO_ARGUMENT;
  Held<GVStream> data(gvQFRCreateStream(storage, L"data"));
  if (!data) return GV_QFR_FAILED;
  return gvQFRWriteData(data.get(), nullptr, instance, GV_QFR_BUFFER_PRIMARY, nullptr);
}

int32_t gvQFRCopyData(GVStorage* target, GVStorage* source) {
  if (!target || !source) return GV_QFR_NO_ARGUMENT;
  bool copied = copyStream(target, source, L"data");
  for (const wchar_t* name : {L"neststg", L"gvstg", L"olestg"})
    copied = copied && copyStorageIfPresent(target, source, name);
  if (copied) return 0;
  gvQFREmptyData(target, 0);
  return GV_QFR_FAILED;
}

int32_t gvQFRCopyFileData(const wchar_t* target, const wchar_t* source) {
  if (!target || !source) return GV_QFR_NO_ARGUMENT;
  Held<GVStorage> to(openFile(target, kFileUpdate));
  if (!to) return GV_QFR_FAILED;
  Held<GVStorage> from(openFile(source, kFileRead));
  const bool copied =
      from && copyStream(to.get(), from.get(), L"data") && copyStorageIfPresent(to.get(), from.get(), L"neststg");
  if (!copied) gvQFREmptyData(to.get(), 1);
  if (FAILED(to.get()->Commit(STGC_DEFAULT))) return GV_QFR_FAILED;
  return copied ? 0 : GV_QFR_FAILED;
}

int32_t gvQFRDataVersion(GVStorage* storage) {
  Held<GVStream> data(gvQFROpenStream(storage, L"data"));
  if (!data) return -1;
  uint8_t header[12];
  ULONG read = 0;
  if (FAILED(data.get()->Read(header, sizeof header, &read)) || read != sizeof header) return -1;
  return gvQFRVersionDigits(header + 3, 3);
}

int gvQFRStripUnderscores(const wchar_t* name, wchar_t* out, size_t size) {
  if (!out || !size) return -1;
  out[0] = L'\0';
  if (!name) return -1;
  size_t length = 0;
  for (size_t i = 0; name[i] && i < 646; ++i) {
    if (i >= 8 && name[i] == L'_') continue;
    if (length + 1 >= size) {
      out[0] = L'\0';
      return -1;
    }
    out[length++] = name[i];
  }
  out[length] = L'\0';
  return static_cast<int>(length);
}

int32_t gvQFRKeepCrosstabSource(GVInstance* source, const wchar_t* stream, wchar_t* path) {
  if (!source || !stream || !path) return GV_QFR_NO_ARGUMENT;
  path[0] = L'\0';
  wchar_t made[MAX_PATH + 1] = {};
  {
    Held<GVStorage> file(newTempFile(made));
    if (!file) return GV_QFR_FAILED;
  }
  if (gvQFRSaveCrosstabData(made, source, stream) != 0) {
    DeleteFileW(made);
    return GV_QFR_FAILED;
  }
  wcscpy(path, made);
  return 0;
}

int32_t gvQFRReadCrosstabSource(GVInstance* target, const wchar_t* path, const wchar_t* stream) {
  if (!target || !path || !path[0] || !stream) return GV_QFR_NO_ARGUMENT;
  return gvQFRLoadDataStream(target, path, stream, GV_QFR_TEXT_UTF16) == 0 ? 0 : GV_QFR_FAILED;
}

void gvQFRDropCrosstabSource(const wchar_t* path) {
  if (path && path[0]) DeleteFileW(path);
}
