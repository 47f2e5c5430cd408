// The memory storage tree: storage and stream nodes answering IStorage and IStream.
#include <algorithm>
#include <cstring>
#include <new>

#include "files/storage/storage_internal.h"
#include "core/com_object.h"

namespace {

// Shared by the streams of all trees, not kept per tree. Zero means no cap; any other value limits
// the bytes one stream may hold in memory when GVMemStream::append adds to it.
size_t g_memoryCap = 0;

// Null is refused, while an empty name passes.
bool validName(const wchar_t* name) { return name && wcslen(name) <= kStorageNameChars; }

template <class Node>
void fillStatus(Node* node, DWORD type) {
  // Borrows the buffer of the node's own name, so the name must be set before this call and must
  // not change afterwards.
  node->status.pwcsName = const_cast<wchar_t*>(node->name.c_str());
  node->status.type = type;
}

// The status record handed out, its name a task-allocator copy unless not wanted.
HRESULT copyStatus(const STATSTG& kept, const std::wstring& name, STATSTG* out, DWORD flags) {
  if (!out) return STG_E_INVALIDPOINTER;
  *out = kept;
  // The kept record points at the node's own name. Clearing it first means that neither the
  // no-name case nor a failed allocation hands that inner pointer to a caller, who would then free
  // it.
  out->pwcsName = nullptr;
  if (flags & STATFLAG_NONAME) return S_OK;
  // The terminator is counted too: a name of 4 characters takes (4 + 1) * 2 = 10 bytes.
  size_t bytes = (name.size() + 1) * sizeof(wchar_t);
  auto* copy = static_cast<wchar_t*>(CoTaskMemAlloc(bytes));
  if (!copy) return STG_E_INSUFFICIENTMEMORY;
  memcpy(copy, name.c_str(), bytes);
  out->pwcsName = copy;
  return S_OK;
}

// A temporary file that the system deletes when its handle closes, whatever ends the run.
HANDLE createSpillFile() {
  wchar_t folder[MAX_PATH + 1];
  wchar_t path[MAX_PATH + 1];
  DWORD n = GetTempPathW(MAX_PATH + 1, folder);
  // GetTempPathW returns the size it needs when the buffer is too small, so a result above
  // MAX_PATH means that no folder was written. With 0 as its number, GetTempFileNameW also creates
  // the file, which is why the open below has to accept an existing one.
  if (n == 0 || n > MAX_PATH || !GetTempFileNameW(folder, L"KXGV", 0, path)) return INVALID_HANDLE_VALUE;
  HANDLE file = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  // Without an open handle there is no delete-on-close, so the file made by GetTempFileNameW has
  // to be removed by hand.
  if (file == INVALID_HANDLE_VALUE) DeleteFileW(path);
  return file;
}

bool writeAll(HANDLE file, const void* bytes, uint32_t count) {
  DWORD done = 0;
  return count == 0 || (WriteFile(file, bytes, count, &done, nullptr) && done == count);
}

}  // namespace

// Takes effect at the next append; bytes already held in memory are not moved.
void gvSetStorageMemoryCap(size_t bytes) { g_memoryCap = bytes; }

// ---- streams ----

HRESULT GVMemStream::QueryInterface(REFIID iid, void** out) {
  return gvQueryOwnInterface<IStream>(this, iid, &IID_IStream, out, E_NOTIMPL);
}

ULONG GVMemStream::AddRef() { return refs.Add(); }

// The last release takes the stream out of its parent's list only if it is still linked;
// CreateStream and gvDestroyStorageTree clear that flag when they have removed it themselves. The
// parent's count drops here in both cases, so a replaced stream that a caller still holds is
// counted until it is let go.
ULONG GVMemStream::Release() {
  LONG left = refs.Drop();
  if (left > 0) return static_cast<ULONG>(left);
  if (parent) {
    if (linked) {
      auto& list = parent->streams;
      list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    if (parent->streamCount) --parent->streamCount;
  }
  // Closing the handle also deletes the spill file.
  if (spill != INVALID_HANDLE_VALUE) CloseHandle(spill);
  delete this;
  return 0;
}

// Adds bytes at the end, wherever the read cursor stands. The bytes live either in the vector or,
// once moved, in the spill file, and they do not move back. False means that the stream's length
// is unchanged.
bool GVMemStream::append(const void* bytes, uint32_t count) {
  if (count == 0) return true;
  // Lengths are 32 bits wide; comparing with the room left avoids a sum that would wrap.
  if (length > UINT32_MAX - count) return false;
  if (spill != INVALID_HANDLE_VALUE) {
    LARGE_INTEGER end{};
    // readAt moves the same file pointer, so the end has to be sought again before writing.
    if (!SetFilePointerEx(spill, end, nullptr, FILE_END) || !writeAll(spill, bytes, count)) return false;
    length += count;
    return true;
  }
  // The cap is inclusive: with a cap of 1000 and 900 bytes held, 100 more fit and 101 do not.
  bool fits = g_memoryCap == 0 || size_t(length) + count <= g_memoryCap;
  if (fits) {
    try {
      // Grown geometrically: a stream written in many pieces is copied a few times, not
      // once per piece.
      const size_t need = size_t(length) + count;
      if (data.capacity() < need) {
        size_t grown = std::max(need, data.capacity() * 2);
        // Doubling must not reserve past the cap. With a capacity of 4096 and 5000 bytes needed,
        // doubling gives 8192, but a cap of 6000 brings that down to 6000.
        if (g_memoryCap != 0) grown = std::min(grown, std::max(need, size_t(g_memoryCap)));
        data.reserve(grown);
      }
    } catch (const std::bad_alloc&) {
      fits = false;
    }
  }
  // The reserve above has already made the room, so neither call below allocates, and memory
  // cannot run out here, outside the try block.
  if (fits) {
    const auto* p = static_cast<const uint8_t*>(bytes);
    data.resize(length);
    data.insert(data.end(), p, p + count);
    length += count;
    return true;
  }
  // Memory is short: only a file-backed tree moves the data out to a spill file.
  GVMemStorage* root = parent ? parent->root() : nullptr;
  if (!root || root->kind != GV_STORAGE_FILE) return false;
  HANDLE file = createSpillFile();
  if (file == INVALID_HANDLE_VALUE) return false;
  // Old and new bytes both go to the file before the stream is switched over. If either write
  // fails, closing the handle discards the file and the vector still holds the old content.
  if (!writeAll(file, data.data(), length) || !writeAll(file, bytes, count)) {
    CloseHandle(file);
    return false;
  }
  spill = file;
  // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
  std::vector<uint8_t>().swap(data);
  length += count;
  return true;
}

bool GVMemStream::readAt(uint32_t offset, void* into, uint32_t count) {
  // Written as a subtraction so that offset plus count cannot wrap. With a length of 100 and an
  // offset of 90, a count of 10 passes and 11 is refused.
  if (offset > length || count > length - offset) return false;
  if (spill == INVALID_HANDLE_VALUE) {
    if (count) memcpy(into, data.data() + offset, count);
    return true;
  }
  LARGE_INTEGER at{};
  at.QuadPart = offset;
  DWORD done = 0;
  return SetFilePointerEx(spill, at, nullptr, FILE_BEGIN) &&
         (count == 0 || (ReadFile(spill, into, count, &done, nullptr) && done == count));
}

HRESULT GVMemStream::Read(void* buffer, ULONG count, ULONG* read) {
  if (read) *read = 0;
  if (!buffer) return STG_E_INVALIDPOINTER;
  // A read at the end is shortened, not refused: with 100 bytes and the cursor at 90, a request
  // for 20 gives 10, and the next gives 0, both with S_OK. The first test also covers a cursor
  // left past the end by SetSize, where the subtraction would wrap.
  uint32_t n = cursor >= length ? 0 : std::min<uint32_t>(count, length - cursor);
  if (n && !readAt(cursor, buffer, n)) return STG_E_READFAULT;
  cursor += n;
  if (read) *read = n;
  return S_OK;
}

HRESULT GVMemStream::Write(const void* bytes, ULONG count, ULONG* written) {
  if (written) *written = 0;
  if (!bytes && count) return STG_E_INVALIDPOINTER;
  // S_FALSE is a success code to FAILED(), so callers have to compare with S_OK, as both CopyTo
  // methods do.
  if (!append(bytes, count)) return S_FALSE;
  if (written) *written = count;
  return S_OK;
}

// With no seeking, the cursor moves only through Read and goes back to the start in
// GVMemStorage::OpenStream.
HRESULT GVMemStream::Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) { return E_NOTIMPL; }

// The length follows the new size, so that no read goes past the bytes kept.
HRESULT GVMemStream::SetSize(ULARGE_INTEGER size) {
  if (size.QuadPart > UINT32_MAX) return STG_E_INVALIDFUNCTION;
  auto n = static_cast<uint32_t>(size.QuadPart);
  if (spill != INVALID_HANDLE_VALUE) {
    LARGE_INTEGER at{};
    at.QuadPart = n;
    if (!SetFilePointerEx(spill, at, nullptr, FILE_BEGIN) || !SetEndOfFile(spill)) return STG_E_MEDIUMFULL;
  } else {
    try {
      data.resize(n);
    } catch (const std::bad_alloc&) {
      return STG_E_INSUFFICIENTMEMORY;
    }
  }
  length = n;
  return S_OK;
}

// Copies from the first byte, not from the cursor, and leaves the cursor where it was. A count
// beyond the length is cut to it; 40000 bytes travel as chunks of 16384, 16384 and 7232.
HRESULT GVMemStream::CopyTo(IStream* dest, ULARGE_INTEGER count, ULARGE_INTEGER* read, ULARGE_INTEGER* written) {
  if (read) read->QuadPart = 0;
  if (written) written->QuadPart = 0;
  if (!dest) return STG_E_INVALIDPOINTER;
  uint32_t total = static_cast<uint32_t>(std::min<ULONGLONG>(count.QuadPart, length));
  uint8_t chunk[16384];
  uint32_t done = 0, put = 0;
  HRESULT hr = S_OK;
  while (done < total) {
    uint32_t n = std::min<uint32_t>(sizeof chunk, total - done);
    if (!readAt(done, chunk, n)) {
      hr = STG_E_READFAULT;
      break;
    }
    done += n;
    ULONG w = 0;
    hr = dest->Write(chunk, n, &w);
    put += w;
    if (hr != S_OK || w != n) break;
  }
  if (read) read->QuadPart = done;
  if (written) written->QuadPart = put;
  return hr;
}

HRESULT GVMemStream::Commit(DWORD) { return E_NOTIMPL; }
HRESULT GVMemStream::Revert() { return E_NOTIMPL; }
HRESULT GVMemStream::LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) { return STG_E_INVALIDFUNCTION; }
HRESULT GVMemStream::UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) { return STG_E_INVALIDFUNCTION; }

HRESULT GVMemStream::Stat(STATSTG* stat, DWORD flags) {
  // append and SetSize update only the length, so the size in the status record is brought up to
  // date here.
  status.cbSize.QuadPart = length;
  return copyStatus(status, name, stat, flags);
}

HRESULT GVMemStream::Clone(IStream** out) {
  if (out) *out = nullptr;
  return E_NOTIMPL;
}

// ---- storages ----

GVMemStorage* GVMemStorage::root() {
  GVMemStorage* node = this;
  while (node->parent) node = node->parent;
  return node;
}

GVMemStorage* gvMemStorageOf(IStorage* node) {
  // Our nodes carry our operation table; another implementation's carry theirs.
  static GVMemStorage probe;
  // Compares the operation-table pointer at the start of each object. This has to come before the
  // cast, which is valid only for our own nodes.
  if (!node || *reinterpret_cast<void**>(node) != *reinterpret_cast<void**>(&probe)) return nullptr;
  return static_cast<GVMemStorage*>(node);
}

HRESULT gvNewStorageNode(GVMemStorage** out, const wchar_t* name, GVMemStorage* parent, DWORD kind) {
  *out = nullptr;
  if (!validName(name)) return STG_E_INVALIDNAME;
  auto* node = new (std::nothrow) GVMemStorage;
  if (!node) return STG_E_INSUFFICIENTMEMORY;
  node->name = name;
  node->parent = parent;
  if (parent) {
    // A child ignores the kind passed in. Whether its streams may spill depends on the root's
    // kind, which append looks up.
    node->kind = GV_STORAGE_FILE;
    parent->children.push_back(node);
    ++parent->childCount;
  } else {
    node->kind = kind;
    // Only a root owns a pool; gvDestroyStorageTree destroys it with the root.
    node->pool = KcPoolCreate(0);
    if (node->pool) KcPoolSetName(node->pool, L"NewStorage");
  }
  fillStatus(node, node->kind);
  *out = node;
  return S_OK;
}

HRESULT gvNewStreamNode(GVMemStream** out, const wchar_t* name, GVMemStorage* storage) {
  *out = nullptr;
  if (!validName(name)) return STG_E_INVALIDNAME;
  auto* node = new (std::nothrow) GVMemStream;
  if (!node) return STG_E_INSUFFICIENTMEMORY;
  node->name = name;
  node->parent = storage;
  fillStatus(node, STGTY_STREAM);
  storage->streams.push_back(node);
  ++storage->streamCount;
  *out = node;
  return S_OK;
}

// Returns 1 if it closed the file and 0 if none was open. Resetting the handle makes a repeated
// call harmless.
int gvFinishStorageBacking(GVMemStorage* root) {
  if (root->file == INVALID_HANDLE_VALUE) return 0;
  CloseHandle(root->file);
  root->file = INVALID_HANDLE_VALUE;
  return 1;
}

// Works from the leaves up: streams first, since their release still touches this node's count,
// then the child storages, then the node itself. Children are destroyed whatever their reference
// count, so a pointer to one must not be used once its parent is gone.
void gvDestroyStorageTree(GVMemStorage* node) {
  while (!node->streams.empty()) {
    GVMemStream* stream = node->streams.back();
    node->streams.pop_back();
    // The stream has just left the list, so its release must not look for it there.
    stream->linked = false;
    stream->Release();
  }
  while (!node->children.empty()) gvDestroyStorageTree(node->children.back());
  if (node->parent) {
    // A child replaced by a namesake has left the list already.
    auto& list = node->parent->children;
    auto at = std::find(list.begin(), list.end(), node);
    if (at != list.end()) {
      // The parent's loop over its children ends only because each child removes itself here.
      list.erase(at);
      --node->parent->childCount;
    }
  } else {
    gvFinishStorageBacking(node);
    KcPoolDestroy(node->pool);
  }
  delete node;
}

HRESULT GVMemStorage::QueryInterface(REFIID iid, void** out) {
  return gvQueryOwnInterface<IStorage>(this, iid, &IID_IStorage, out, E_NOTIMPL);
}

ULONG GVMemStorage::AddRef() { return refs.Add(); }

ULONG GVMemStorage::Release() {
  LONG left = refs.Drop();
  if (left > 0) return static_cast<ULONG>(left);
  gvDestroyStorageTree(this);
  return 0;
}

HRESULT GVMemStorage::CreateStream(LPCOLESTR name, DWORD, DWORD reserved1, DWORD reserved2, IStream** out) {
  if (out) *out = nullptr;
  if (!name || !out || reserved1 || reserved2) return STG_E_INVALIDPARAMETER;
  if (!validName(name)) return STG_E_INVALIDNAME;
  // Names are compared exactly, case included. A stream of the same name is unlinked and loses the
  // tree's reference, but a caller still holding it can go on using it.
  auto old = std::find_if(streams.begin(), streams.end(), [&](GVMemStream* s) { return s->name == name; });
  if (old != streams.end()) {
    GVMemStream* replaced = *old;
    streams.erase(old);
    replaced->linked = false;
    replaced->Release();
  }
  GVMemStream* stream = nullptr;
  HRESULT hr = gvNewStreamNode(&stream, name, this);
  if (FAILED(hr)) return hr;
  // This reference belongs to the caller, whose release then leaves the stream in the tree.
  stream->AddRef();
  *out = stream;
  return S_OK;
}

HRESULT GVMemStorage::OpenStream(LPCOLESTR name, void* reserved1, DWORD, DWORD reserved2, IStream** out) {
  if (out) *out = nullptr;
  if (!name || !out || reserved1 || reserved2) return STG_E_INVALIDPARAMETER;
  for (GVMemStream* s : streams) {
    if (s->name == name) {
      // The node itself is handed out, not a separate view, so opening it again also rewinds it
      // for those who already hold it.
      s->cursor = 0;
      s->AddRef();
      *out = s;
      return S_OK;
    }
  }
  return STG_E_FILENOTFOUND;
}

HRESULT GVMemStorage::CreateStorage(LPCOLESTR name, DWORD, DWORD reserved1, DWORD reserved2, IStorage** out) {
  if (out) *out = nullptr;
  if (!out || reserved1 || reserved2) return STG_E_INVALIDPARAMETER;
  // A null name ends here with STG_E_INVALIDNAME, whereas CreateStream answers
  // STG_E_INVALIDPARAMETER.
  if (!validName(name)) return STG_E_INVALIDNAME;
  auto old = std::find_if(children.begin(), children.end(), [&](GVMemStorage* c) { return c->name == name; });
  if (old != children.end()) {
    GVMemStorage* replaced = *old;
    children.erase(old);
    // Counted down here because gvDestroyStorageTree lowers the count only for a child it still
    // finds in the list.
    --childCount;
    replaced->Release();
  }
  GVMemStorage* child = nullptr;
  HRESULT hr = gvNewStorageNode(&child, name, this, GV_STORAGE_FILE);
  if (FAILED(hr)) return hr;
  child->AddRef();
  *out = child;
  return S_OK;
}

HRESULT GVMemStorage::OpenStorage(LPCOLESTR name, IStorage* priority, DWORD, SNB exclusions, DWORD reserved,
                                  IStorage** out) {
  if (out) *out = nullptr;
  if (!name || !out || priority || exclusions || reserved) return STG_E_INVALIDPARAMETER;
  for (GVMemStorage* c : children) {
    if (c->name == name) {
      c->AddRef();
      *out = c;
      return S_OK;
    }
  }
  return STG_E_FILENOTFOUND;
}

// Copies this level's streams, then calls itself for each child. It stops at the first failure and
// leaves in the destination what was already copied.
HRESULT GVMemStorage::CopyTo(DWORD count, const IID*, SNB exclusions, IStorage* dest) {
  if (!dest) return STG_E_INVALIDPOINTER;
  if (dest == static_cast<IStorage*>(this)) return E_FAIL;
  if (count || exclusions) return STG_E_INVALIDPARAMETER;
  const DWORD mode = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_WRITE;
  for (GVMemStream* s : streams) {
    IStream* to = nullptr;
    HRESULT hr = dest->CreateStream(s->name.c_str(), mode, 0, 0, &to);
    if (FAILED(hr)) return hr;
    ULARGE_INTEGER all{};
    all.QuadPart = s->length;
    hr = s->CopyTo(to, all, nullptr, nullptr);
    to->Release();
    // A short write arrives as S_FALSE, which the caller's FAILED() test would miss, so it is
    // turned into a real error.
    if (hr != S_OK) return FAILED(hr) ? hr : STG_E_WRITEFAULT;
  }
  for (GVMemStorage* c : children) {
    IStorage* to = nullptr;
    HRESULT hr = dest->CreateStorage(c->name.c_str(), STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, 0, &to);
    if (FAILED(hr)) return hr;
    hr = c->CopyTo(0, nullptr, nullptr, to);
    to->Release();
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT GVMemStorage::MoveElementTo(LPCOLESTR, IStorage*, LPCOLESTR, DWORD) { return E_NOTIMPL; }

HRESULT GVMemStorage::Commit(DWORD) {
  // Only the root of a file-backed tree can be committed; the image covers the whole tree.
  if (parent) return E_FAIL;
  if (kind != GV_STORAGE_FILE) return E_NOTIMPL;
  // Every commit writes the whole image from the file's start, so a second one replaces
  // the first rather than following it.
  if (file == INVALID_HANDLE_VALUE) {
    // The root's name serves as the path. An existing file is emptied at the first commit, not
    // when the storage is created, and the handle stays open for later commits until
    // gvFinishStorageBacking closes it.
    file = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return E_FAIL;
  }
  LARGE_INTEGER start{};
  // Cutting the file to nothing keeps the tail of a longer earlier image from remaining behind a
  // shorter new one.
  if (!SetFilePointerEx(file, start, nullptr, FILE_BEGIN) || !SetEndOfFile(file)) return E_FAIL;
  GVImageSink sink(file);
  return gvWriteStorageImage(this, sink) ? S_OK : STG_E_WRITEFAULT;
}

HRESULT GVMemStorage::Revert() { return E_NOTIMPL; }
HRESULT GVMemStorage::EnumElements(DWORD, void*, DWORD, IEnumSTATSTG** out) {
  if (out) *out = nullptr;
  return E_NOTIMPL;
}
HRESULT GVMemStorage::DestroyElement(LPCOLESTR) { return E_NOTIMPL; }
HRESULT GVMemStorage::RenameElement(LPCOLESTR, LPCOLESTR) { return E_NOTIMPL; }
HRESULT GVMemStorage::SetElementTimes(LPCOLESTR, const FILETIME*, const FILETIME*, const FILETIME*) {
  return E_NOTIMPL;
}

HRESULT GVMemStorage::SetClass(REFCLSID clsid) {
  // Kept in the status record, from which Stat hands it out.
  status.clsid = clsid;
  return S_OK;
}

// Reports success but stores nothing, so Stat shows no change.
HRESULT GVMemStorage::SetStateBits(DWORD, DWORD) { return S_OK; }

HRESULT GVMemStorage::Stat(STATSTG* stat, DWORD flags) { return copyStatus(status, name, stat, flags); }
