// The nodes of the memory storage tree and the image code that reads and writes them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/com_object.h"
#include "files/storage/storage.h"

struct GVMemStorage;

// The image's fixed values.
constexpr uint32_t kStorageImageTrailer = 0xE100F17Eu;
constexpr uint32_t kStorageImageStreamKind = 2;
// Limits of what a reader accepts (and a writer makes): names up to 32767 characters,
// storages nested up to 256 deep, and 1,000,000 nodes in a tree.
constexpr uint32_t kStorageNameChars = 32767;
constexpr uint32_t kStorageDepthLimit = 256;
constexpr uint32_t kStorageNodeLimit = 1000000;

// For tests: stream data held in memory beyond this many bytes counts as memory that is
// short (0, the default, sets no cap).
void gvSetStorageMemoryCap(size_t bytes);

struct GVMemStream final : IStream {
  std::wstring name;
  STATSTG status{};
  char tag[12] = "KX STREAM";
  GVRefCount refs;
  GVMemStorage* parent = nullptr;
  bool linked = true;
  std::vector<uint8_t> data;
  uint32_t cursor = 0;
  uint32_t length = 0;
  HANDLE spill = INVALID_HANDLE_VALUE;  // deleted when closed

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG count, ULONG* read) override;
  HRESULT STDMETHODCALLTYPE Write(const void* bytes, ULONG count, ULONG* written) override;
  HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* pos) override;
  HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER size) override;
  HRESULT STDMETHODCALLTYPE CopyTo(IStream* dest, ULARGE_INTEGER count, ULARGE_INTEGER* read,
                                   ULARGE_INTEGER* written) override;
  HRESULT STDMETHODCALLTYPE Commit(DWORD flags) override;
  HRESULT STDMETHODCALLTYPE Revert() override;
  HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD type) override;
  HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD type) override;
  HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD flags) override;
  HRESULT STDMETHODCALLTYPE Clone(IStream** out) override;

  // Appends bytes to the memory buffer or the spill file: false when they cannot be kept.
  bool append(const void* bytes, uint32_t count);
  // Reads `count` bytes from the start of the data (memory or spill file) into `into`.
  bool readAt(uint32_t offset, void* into, uint32_t count);
};

struct GVMemStorage final : IStorage {
  std::wstring name;
  STATSTG status{};
  char tag[12] = "KX STORAGE";
  GVRefCount refs;
  GVMemStorage* parent = nullptr;
  std::vector<GVMemStorage*> children;  // creation order; each holds the list's reference
  std::vector<GVMemStream*> streams;
  uint32_t childCount = 0;
  uint32_t streamCount = 0;
  DWORD kind = GV_STORAGE_FILE;
  KCPOOL pool = nullptr;               // roots
  HANDLE file = INVALID_HANDLE_VALUE;  // roots of kind 1 while the image file is open

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE CreateStream(LPCOLESTR name, DWORD mode, DWORD reserved1, DWORD reserved2,
                                         IStream** out) override;
  HRESULT STDMETHODCALLTYPE OpenStream(LPCOLESTR name, void* reserved1, DWORD mode, DWORD reserved2,
                                       IStream** out) override;
  HRESULT STDMETHODCALLTYPE CreateStorage(LPCOLESTR name, DWORD mode, DWORD reserved1, DWORD reserved2,
                                          IStorage** out) override;
  HRESULT STDMETHODCALLTYPE OpenStorage(LPCOLESTR name, IStorage* priority, DWORD mode, SNB exclusions, DWORD reserved,
                                        IStorage** out) override;
  HRESULT STDMETHODCALLTYPE CopyTo(DWORD count, const IID* interfaces, SNB exclusions, IStorage* dest) override;
  HRESULT STDMETHODCALLTYPE MoveElementTo(LPCOLESTR name, IStorage* dest, LPCOLESTR newName, DWORD flags) override;
  HRESULT STDMETHODCALLTYPE Commit(DWORD flags) override;
  HRESULT STDMETHODCALLTYPE Revert() override;
  HRESULT STDMETHODCALLTYPE EnumElements(DWORD reserved1, void* reserved2, DWORD reserved3,
                                         IEnumSTATSTG** out) override;
  HRESULT STDMETHODCALLTYPE DestroyElement(LPCOLESTR name) override;
  HRESULT STDMETHODCALLTYPE RenameElement(LPCOLESTR oldName, LPCOLESTR newName) override;
  HRESULT STDMETHODCALLTYPE SetElementTimes(LPCOLESTR name, const FILETIME* created, const FILETIME* accessed,
                                            const FILETIME* modified) override;
  HRESULT STDMETHODCALLTYPE SetClass(REFCLSID clsid) override;
  HRESULT STDMETHODCALLTYPE SetStateBits(DWORD bits, DWORD mask) override;
  HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD flags) override;

  GVMemStorage* root();
};

// A node of this implementation behind an IStorage, or null.
GVMemStorage* gvMemStorageOf(IStorage* node);

// Node factories: 0, or STG_E_INVALIDNAME for a missing or overlong name. The new node
// holds one reference; a child is appended to its parent's list.
HRESULT gvNewStorageNode(GVMemStorage** out, const wchar_t* name, GVMemStorage* parent, DWORD kind);
HRESULT gvNewStreamNode(GVMemStream** out, const wchar_t* name, GVMemStorage* storage);
// Frees a subtree whatever its references (a root with its backing).
void gvDestroyStorageTree(GVMemStorage* node);
// Closes a file root's image file: 1 when it was open.
int gvFinishStorageBacking(GVMemStorage* root);

// Where image bytes go and come from: a growing buffer or an open file.
class GVImageSink {
 public:
  explicit GVImageSink(std::vector<uint8_t>* buffer) : buffer_(buffer) {}
  explicit GVImageSink(HANDLE file) : file_(file) {}
  bool put(const void* bytes, uint32_t count);
  bool putU32(uint32_t value) { return put(&value, 4); }

 private:
  std::vector<uint8_t>* buffer_ = nullptr;
  HANDLE file_ = INVALID_HANDLE_VALUE;
};

class GVImageSource {
 public:
  GVImageSource(const uint8_t* bytes, uint32_t length) : bytes_(bytes), left_(length) {}
  GVImageSource(HANDLE file, uint64_t length) : file_(file), left_(length) {}
  // False, reading nothing, when fewer than `count` bytes are left.
  bool get(void* into, uint32_t count);
  bool getU32(uint32_t* value) { return get(value, 4); }
  uint64_t left() const { return left_; }

 private:
  const uint8_t* bytes_ = nullptr;
  HANDLE file_ = INVALID_HANDLE_VALUE;
  uint64_t left_;
};

// The whole image of a root: banner, tree, trailer.
bool gvWriteStorageImage(GVMemStorage* root, GVImageSink& sink);
// Reads a whole image into an empty root: S_OK, E_FAIL for a banner not ours, or
// STG_E_DOCFILECORRUPT for anything that does not fit (the root is then emptied).
HRESULT gvReadStorageImage(GVMemStorage* root, GVImageSource& source);

// A new root of `kind` named by `path` read from the image file there; the file is closed
// again. E_FAIL when it cannot be opened, the reader's status otherwise (out null on
// failure).
HRESULT gvReadImageFile(const wchar_t* path, DWORD kind, GVMemStorage** out);
// Checks a compound file before the system's storage code opens it: its header against
// the file's length, and every sector chain its directory reaches (each walked once,
// inside the file, long enough for its stream). S_OK, STG_E_FILENOTFOUND, or
// STG_E_DOCFILECORRUPT for a damaged file.
HRESULT gvCheckCompoundFile(const wchar_t* path);
