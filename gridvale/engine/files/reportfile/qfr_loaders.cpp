// The report-file loaders: the reader choice, a report from a file or storage, its
// children when first needed, its OLE objects and its data.
#include <stdio.h>
#include <string.h>
#include <wchar.h>

#include <functional>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "core/instance.h"
#include "core/instance_api.h"
#include "files/reportfile/data_streams.h"
#include "files/reportfile/data_streams_internal.h"
#include "files/reportfile/qfr_internal.h"
#include "gobs/gob_ole_data.h"
#include "kxcommon/kc_pool.h"
#include "ole/ole_control.h"

namespace {

// Returns null when memory is short, because the allocation does not throw. The choosers below
// turn that null into E_OUTOFMEMORY. The caller owns the reader and gives it up through Release,
// as GVReaderHold does.
GVQFRFile* newReader(bool unicode) {
  if (unicode) return new (std::nothrow) GVUnicodeQFRFile();
  return new (std::nothrow) GVAnsiQFRFile();
}

// The first 12 bytes of a named stream: the open's status; `read` tells whether all 12
// were there.
HRESULT probe(GVStorage* storage, const wchar_t* name, uint8_t* header, ULONG size, bool* read) {
  *read = false;
  // Success here means just that the stream opened. A stream shorter than `size` still gives a
  // success status with `read` false, so a caller must look at both before using the header.
  GVStream* raw = nullptr;
  HRESULT hr = storage->OpenStream(name, nullptr, GV_QFR_OPEN_READ, 0, &raw);
  if (FAILED(hr) || !raw) return FAILED(hr) ? hr : E_FAIL;
  // The stream is opened share-exclusive, so it has to be closed on return: the load that follows
  // opens the same "FSInfo" or "object" again and would be refused while this one is held.
  GVStreamHold stream(raw);
  *read = gvQFRReadExact(stream.get(), header, size);
  return hr;
}

// Copied rather than cast, so the bytes need no particular alignment. The value is taken in the
// machine's own byte order.
uint32_t word(const uint8_t* at) {
  uint32_t value;
  memcpy(&value, at, 4);
  return value;
}

// Runs `work` on the file at `path` and passes on its status, or gives E_FAIL when the path is
// null, empty or cannot be opened. The storage is released as soon as `work` returns, so `work`
// must take its own reference to anything that outlives the call.
HRESULT withPath(const wchar_t* path, const std::function<HRESULT(GVStorage*)>& work) {
  GVStorage* raw = nullptr;
  if (!path || !path[0] || FAILED(gvOpenStorage(path, nullptr, GV_QFR_FILE_READ, nullptr, 0, &raw)) || !raw)
    return E_FAIL;
  GVStorageHold file(raw);
  return work(file.get());
}

// The FSInfo name, terminated within its 64 units.
std::wstring fsInfoName(const GVFSInfo& info) { return std::wstring(info.name, wcsnlen(info.name, 63)); }

// Tells whether the tree has no name by which it could be opened again. A failing Stat counts as
// memory, which makes the caller keep the node instead of a path. `path` is filled when the answer
// is false and left alone otherwise.
bool isMemoryRoot(GVStorage* root, std::wstring* path) {
  STATSTG status{};
  if (FAILED(root->Stat(&status, STATFLAG_DEFAULT))) return true;
  const bool memory = status.type == GV_STORAGE_MEMORY || !status.pwcsName || !status.pwcsName[0];
  if (!memory) path->assign(status.pwcsName);
  // With STATFLAG_DEFAULT the name is allocated for the caller, so it is freed on both outcomes,
  // after `path` has taken its copy.
  CoTaskMemFree(status.pwcsName);
  return memory;
}

// The streams and storages of `from` copied into `to` element by element: the memory
// tree's streams write only at their end, so the system's CopyTo cannot fill them. A
// storage that lists no elements (a memory tree) copies itself with its own CopyTo.
bool copyElements(GVStorage* from, GVStorage* to, int depth) {
  // The top call has depth 0, so nine levels (0 to 8) are copied. A storage nested deeper makes
  // the whole copy fail, since the false result travels up through every level.
  if (depth > 8) return false;
  IEnumSTATSTG* elements = nullptr;
  if (FAILED(from->EnumElements(0, nullptr, 0, &elements)) || !elements)
    return SUCCEEDED(from->CopyTo(0, nullptr, nullptr, to));
  bool ok = true;
  STATSTG status{};
  ULONG fetched = 0;
  // A failure inside the loop clears `ok` instead of returning, so that the element's name is
  // still freed and the enumerator still released.
  while (ok && elements->Next(1, &status, &fetched) == S_OK && fetched == 1) {
    const wchar_t* name = status.pwcsName ? status.pwcsName : L"";
    if (status.type == STGTY_STREAM) {
      GVStream* raw = nullptr;
      std::vector<uint8_t> bytes;
      ok = SUCCEEDED(from->OpenStream(name, nullptr, GV_QFR_OPEN_READ, 0, &raw)) && raw;
      if (ok) {
        GVStreamHold stream(raw);
        // The whole-read limit applies here too: one stream above 64 MiB fails the copy, and the
        // report then goes without its memory copy.
        ok = gvQFRReadWhole(stream.get(), &bytes) && gvQFRWriteStream(to, name, bytes.data(), bytes.size());
      }
    } else if (status.type == STGTY_STORAGE) {
      GVStorage* source = nullptr;
      GVStorage* target = nullptr;
      // Each step runs only while `ok` holds, and a hold over a null pointer releases nothing, so
      // a failed open or create falls through to the cleanup below.
      ok = SUCCEEDED(from->OpenStorage(name, nullptr, GV_QFR_OPEN_READ, nullptr, 0, &source)) && source;
      GVStorageHold sourceHold(source);
      ok = ok && SUCCEEDED(to->CreateStorage(name, GV_QFR_CREATE, 0, 0, &target)) && target;
      GVStorageHold targetHold(target);
      ok = ok && copyElements(source, target, depth + 1);
    }
    CoTaskMemFree(status.pwcsName);
    status.pwcsName = nullptr;
  }
  elements->Release();
  return ok;
}

// A copy of a file's "gvstg" in a memory tree, or null when it cannot be made.
IStorage* memoryCopyOf(GVStorage* children) {
  // The caller receives the one reference to the new tree. The wrapper made with `false` does not
  // take that reference over, which is why `target` and `memory` are released separately on
  // failure, and `target` alone on success.
  IStorage* memory = nullptr;
  if (FAILED(gvNewMemoryStorage(L"gvstg", 0, 0, &memory)) || !memory) return nullptr;
  GVStorage* target = nullptr;
  if (FAILED(gvWrapStorage(memory, false, &target)) || !target) {
    memory->Release();
    return nullptr;
  }
  bool copied = false;
  try {
    // Running out of memory counts as a failed copy. The report still loads, and its children are
    // then read from the file by path.
    copied = copyElements(children, target, 0);
  } catch (const std::bad_alloc&) {
    copied = false;
  }
  target->Release();
  if (!copied) {
    memory->Release();
    return nullptr;
  }
  return memory;
}

// The root of the file a report was loaded from (the node kept, else the path opened).
GVStorage* openRoot(const GVReportFileRecord* record) {
  // The caller owns the wrapper returned. A kept node goes before the path, because a tree in
  // memory has no path to reopen; the reference held by the record itself stays untouched.
  GVStorage* raw = nullptr;
  if (record->rootNode) {
    if (FAILED(gvWrapStorage(record->rootNode, false, &raw))) return nullptr;
  } else if (!record->path || FAILED(gvOpenStorage(record->path, nullptr, GV_QFR_FILE_READ, nullptr, 0, &raw))) {
    return nullptr;
  }
  return raw;
}

// The definition of `storage`: the object image "object[_C]", else its compiled source.
GVInstance* loadDefinition(GVQFRFile* reader, GVStorage* storage, void* context, int32_t child, bool* fromImage) {
  *fromImage = false;
  // `child` is -1 for the report itself, giving "object", or a child's number: 3 gives "object_3".
  // The "object" stream must exist even when the source is what gets compiled, since a failed open
  // ends the load with null.
  std::vector<uint8_t> object;
  const std::wstring objectName = gvQFRChildElement(L"object", child);
  GVStream* raw = nullptr;
  if (FAILED(storage->OpenStream(objectName.c_str(), nullptr, GV_QFR_OPEN_READ, 0, &raw)) || !raw) return nullptr;
  {
    // The inner block closes the exclusive stream before anything else is read. An unreadable or
    // too large stream leaves `object` empty, and the empty bytes go through the same image check
    // as any others.
    GVStreamHold stream(raw);
    if (!gvQFRReadWhole(stream.get(), &object)) object.clear();
  }
  if (GVInstance* instance = gvQFRInstanceFromObject(object)) {
    *fromImage = true;
    instance->runtimeContext = context;
    return instance;
  }
  // Reached when the bytes are no current image. `fromImage` stays false here, so LoadFileBlob
  // does not put the FSInfo name on a report compiled from source.
  return reader->LoadSource(storage, context, child);
}

// The loaded report's fields as every load leaves them.
void adopt(GVInstance* instance, void* context) {
  instance->runtimeContext = context;
  // A report from a file finds its children in the file, not in libraries.
  instance->libraryList = nullptr;
  instance->libraryCount = 0;
}

// `lookup` is kept untyped in the record. The two places here that fill it, LoadFileBlob and
// LoadGV, both store a GVQFRChildTable, and this cast relies on that.
GVQFRChildTable* childTable(GVReportFileRecord* record) { return static_cast<GVQFRChildTable*>(record->lookup); }

}  // namespace

// --- reader choice ---------------------------------------------------------------------------

HRESULT gvQFRReaderFromStorage(GVStorage* storage, GVQFRFile** reader) {
  if (!reader) return E_INVALIDARG;
  *reader = nullptr;
  if (!storage) return E_FAIL;
  uint8_t header[sizeof(GVFSInfo)] = {};
  bool read = false;
  HRESULT hr = probe(storage, L"FSInfo", header, sizeof header, &read);
  bool unicode;
  // "FSInfo" decides when it can be opened, by the 16-bit version at byte 2. An "FSInfo" too short
  // to fill the structure selects the ANSI reader.
  if (SUCCEEDED(hr)) {
    uint16_t version;
    memcpy(&version, header + 2, 2);
    unicode = read && version > GV_QFR_FSINFO_UTF16_ABOVE;
  } else {
    // Without "FSInfo" the first two words of "object" decide: version 999 still selects the ANSI
    // reader, 1000 the Unicode one. A header under 12 bytes selects ANSI, and with neither stream
    // there is no reader at all.
    hr = probe(storage, L"object", header, 12, &read);
    if (FAILED(hr)) return E_FAIL;
    unicode = read && gvQFRVersion4(word(header), word(header + 4)) > 999;
  }
  *reader = newReader(unicode);
  return *reader ? hr : E_OUTOFMEMORY;
}

HRESULT gvQFRReaderFromPath(const wchar_t* path, GVQFRFile** reader) {
  // Cleared before the file is touched, so the caller sees null even when the path cannot be
  // opened and the chooser does not run.
  if (reader) *reader = nullptr;
  return withPath(path, [&](GVStorage* file) { return gvQFRReaderFromStorage(file, reader); });
}

HRESULT gvQFRReaderFromNode(IStorage* node, GVQFRFile** reader) {
  if (reader) *reader = nullptr;
  GVStorage* raw = nullptr;
  // The temporary wrapper goes away on return; the reader chosen keeps no tie to the storage it
  // was chosen from.
  if (!node || FAILED(gvWrapStorage(node, false, &raw)) || !raw) return E_FAIL;
  GVStorageHold storage(raw);
  return gvQFRReaderFromStorage(storage.get(), reader);
}

HRESULT gvSelectQFRReader(GVStorage* storage, const wchar_t* stream, GVQFRFile** reader) {
  if (!reader) return E_INVALIDARG;
  *reader = nullptr;
  if (!storage || !stream) return E_FAIL;
  uint8_t header[12] = {};
  bool read = false;
  HRESULT hr = probe(storage, stream, header, sizeof header, &read);
  if (FAILED(hr)) return E_FAIL;
  // Versions 1 to 99 select the ANSI reader and everything else the Unicode one. A header that is
  // too short counts as -1 and so gives Unicode, the opposite of gvQFRReaderFromStorage, which
  // falls back to ANSI.
  const int32_t version = read ? gvQFRVersion3(word(header), word(header + 4)) : -1;
  *reader = newReader(!(version >= 1 && version <= 99));
  return *reader ? hr : E_OUTOFMEMORY;
}

HRESULT gvOpenQFRFile(const wchar_t* path, const wchar_t* stream, GVQFRFile** reader) {
  if (reader) *reader = nullptr;
  return withPath(path, [&](GVStorage* file) { return gvSelectQFRReader(file, stream, reader); });
}

// --- loading a report ------------------------------------------------------------------------

GVInstance* GVQFRFile::LoadFile(const wchar_t* path, void* context) {
  GVInstance* instance = nullptr;
  // The status is dropped: a file that cannot be opened and a definition that cannot be loaded
  // both reach the caller as a null instance.
  withPath(path, [&](GVStorage* file) {
    instance = LoadFileBlob(nullptr, context, 0, file);
    return S_OK;
  });
  return instance;
}

// Loads the definition first, then what depends on it: the name, the OLE objects and the record
// from which children are found later. Missing "FSInfo", "olestg" or "gvstg" is accepted, while a
// failed definition, name copy or record gives null. The first and third arguments are not used.
GVInstance* GVQFRFile::LoadFileBlob(void*, void* context, int32_t, GVStorage* storage) {
  if (!storage) return nullptr;
  GVFSInfo info{};
  bool haveInfo = false;
  {
    uint8_t bytes[sizeof(GVFSInfo)];
    bool read = false;
    if (SUCCEEDED(probe(storage, L"FSInfo", bytes, sizeof bytes, &read)) && read) {
      memcpy(&info, bytes, sizeof info);
      haveInfo = true;
    }
  }
  bool fromImage = false;
  GVInstance* instance = loadDefinition(this, storage, context, -1, &fromImage);
  if (!instance) return nullptr;
  adopt(instance, context);
  const std::wstring name = haveInfo ? fsInfoName(info) : std::wstring();
  // FSInfo supplies the name for a report taken from its object image. An empty name leaves
  // `entryName` as the image load set it.
  if (fromImage && !name.empty()) {
    instance->entryName = gvInstanceStrDup(instance, name.c_str());
    if (!instance->entryName) {
      gvDestroyInstance(instance);
      return nullptr;
    }
  }
  GVStorage* ole = nullptr;
  if (SUCCEEDED(storage->OpenStorage(L"olestg", nullptr, GV_QFR_OPEN_READ, nullptr, 0, &ole)) && ole) {
    // The hold closes "olestg" at the end of this block, so the share-exclusive open is not still
    // in force when a later load or save opens it. Child -1 selects the report's own "ole_N"
    // streams.
    GVStorageHold oleHold(ole);
    LoadOleObjects(oleHold.get(), instance, -1);
  }
  GVStorage* children = nullptr;
  if (SUCCEEDED(storage->OpenStorage(L"gvstg", nullptr, GV_QFR_OPEN_READ, nullptr, 0, &children)) && children) {
    GVStorageHold childHold(children);
    GVReportFileRecord* record = gvQFRRecord(instance, 1);
    if (!record) {
      gvDestroyInstance(instance);
      return nullptr;
    }
    std::wstring path;
    // A record that already knows its origin keeps it. Otherwise a path is stored for a file, or
    // the node for a tree without a name; LoadGV and openRoot work from whichever is set.
    if (!record->path && !record->rootNode) {
      if (!isMemoryRoot(storage, &path)) {
        record->path = _wcsdup(path.c_str());
      } else {
        // A tree only the caller can name: its children are read from the node kept.
        record->rootNode = storage->node();
        // The record needs its own reference, because the caller may release the storage as soon
        // as the report is loaded.
        record->rootNode->AddRef();
      }
    }
    // The children's definitions of a file are kept in memory: a save over the same
    // file, which empties it first, still finds those of children never shown.
    if (!record->childNode && !record->rootNode) record->childNode = memoryCopyOf(childHold.get());
    GVStream* lookup = nullptr;
    // The record takes the table over. When it cannot be read here the report still loads with
    // `lookup` null, and LoadGV tries again at the first child.
    if (!record->lookup && SUCCEEDED(childHold->OpenStream(L"gvlookup", nullptr, GV_QFR_OPEN_READ, 0, &lookup)) &&
        lookup) {
      GVStreamHold lookupHold(lookup);
      GVQFRChildTable* table = nullptr;
      if (ReadChildTable(lookupHold.get(), &table) == 1) record->lookup = table;
    }
  }
  return instance;
}

// Gives the definition alone: no name, OLE objects or child record are read, so a report loaded
// this way gets no origin from here to load children from.
GVInstance* GVQFRFile::LoadStorage(GVStorage* storage, void* context) {
  if (!storage) return nullptr;
  bool fromImage = false;
  GVInstance* instance = loadDefinition(this, storage, context, -1, &fromImage);
  if (instance) adopt(instance, context);
  return instance;
}

// Loads one child's definition: its name is turned into a number through "gvlookup", and the
// number picks "object_N" or "source_N" inside "gvstg". Returns null when the report has no known
// origin, the name is empty or unknown, or the definition cannot be loaded.
GVInstance* GVQFRFile::LoadGV(GVInstance* instance, const wchar_t* child) {
  GVReportFileRecord* record = gvQFRRecord(instance, 0);
  if (!record || !child || !child[0] || (!record->path && !record->rootNode && !record->childNode)) return nullptr;
  // With the table already read, an unknown name is refused before any storage is opened.
  if (record->lookup && !childTable(record)->Find(child)) return nullptr;
  GVStorageHold root;
  GVStorage* raw = nullptr;
  // The memory copy goes first, so the file is not needed for the definition. `root` stays null on
  // this path and is opened further down for the OLE objects.
  if (record->childNode) {
    if (FAILED(gvWrapStorage(record->childNode, false, &raw)) || !raw) return nullptr;
  } else {
    root.reset(openRoot(record));
    if (!root || FAILED(root->OpenStorage(L"gvstg", nullptr, GV_QFR_OPEN_READ, nullptr, 0, &raw)) || !raw)
      return nullptr;
  }
  GVStorageHold children(raw);
  if (!record->lookup) {
    GVStream* lookup = nullptr;
    if (FAILED(children->OpenStream(L"gvlookup", nullptr, GV_QFR_OPEN_READ, 0, &lookup)) || !lookup) return nullptr;
    GVStreamHold lookupHold(lookup);
    GVQFRChildTable* table = nullptr;
    if (ReadChildTable(lookupHold.get(), &table) != 1) return nullptr;
    // Kept for the report's later children, which then skip this read.
    record->lookup = table;
  }
  const uint16_t number = childTable(record)->Find(child);
  // 0 is the table's answer for a name it does not hold, so an entry stored with number 0 cannot
  // be loaded either.
  if (!number) return nullptr;
  bool fromImage = false;
  GVInstance* loaded = loadDefinition(this, children.get(), instance->runtimeContext, number, &fromImage);
  if (!loaded) return nullptr;
  adopt(loaded, instance->runtimeContext);
  // "olestg" lies beside "gvstg" in the root, not in the memory copy, so the file itself is needed
  // here. If it can no longer be opened, the child is returned without its OLE data.
  if (!root) root.reset(openRoot(record));
  GVStorage* ole = nullptr;
  if (root && SUCCEEDED(root->OpenStorage(L"olestg", nullptr, GV_QFR_OPEN_READ, nullptr, 0, &ole)) && ole) {
    GVStorageHold oleHold(ole);
    LoadOleObjects(oleHold.get(), loaded, number);
  }
  return loaded;
}

// Uses the reader kept in the owner's record, so a child is read in the same form as its report.
// Null when the owner has no record or no reader.
GVInstance* gvQFRLoadChild(GVInstance* owner, const wchar_t* name) {
  GVReportFileRecord* record = gvQFRRecord(owner, 0);
  if (!record || !record->reader) return nullptr;
  return static_cast<GVQFRFile*>(record->reader)->LoadGV(owner, name);
}

void GVQFRFile::LoadOleObjects(GVStorage* oleStorage, GVInstance* instance, int32_t child) {
  if (!oleStorage || !instance) return;
  // The stream of each numbered gob of this report (or child) in "olestg", by name: "ole_N"
  // or "ole_N_C" (storage trees in memory enumerate no elements).
  std::vector<std::pair<std::wstring, int32_t>> streams;
  for (const GVOleGobRecord* gob : gvOleGobsOf(instance)) {
    // Gobs without a positive number have no stream. Gob 2 of the report itself is looked up as
    // "ole_2", and gob 2 of child 3 as "ole_2_3".
    if (gob->binaryIndex <= 0) continue;
    wchar_t name[40];
    if (child < 0) swprintf(name, 40, L"ole_%d", static_cast<int>(gob->binaryIndex));
    else swprintf(name, 40, L"ole_%d_%d", static_cast<int>(gob->binaryIndex), static_cast<int>(child));
    GVStream* probe = nullptr;
    if (FAILED(oleStorage->OpenStream(name, nullptr, GV_QFR_OPEN_READ, 0, &probe)) || !probe) continue;
    // Closed at once, since the open is share-exclusive and the second pass opens the same stream
    // again to read it.
    probe->Release();
    streams.emplace_back(name, gob->binaryIndex);
  }
  // OLE data starts a server of the file's choosing: every gob keeps its data, and an
  // object is made only when the host allows OLE data and the class it names.
  const bool allowed = gvQFROleDataAllowed() != 0;
  for (const auto& [name, number] : streams) {
    // Each gob is looked up again by number, so no pointer from the first pass is held while
    // objects are being made.
    GVOleGobRecord* gob = gvOleGobByNumber(instance, number);
    std::vector<uint8_t> bytes;
    uint32_t length = 0;
    if (!gob) continue;
    if (!gvQFRReadStream(oleStorage, name.c_str(), &bytes) || bytes.size() < sizeof length) {
      gvQFRWarn(L"An OLE object stream of the report file cannot be read.");
      continue;
    }
    memcpy(&length, bytes.data(), sizeof length);
    // The stream is a 32-bit length followed by exactly that many bytes: one of 104 bytes must
    // begin with 100. The size check above keeps this subtraction from wrapping. A stream that
    // fails is skipped with a warning and the others are still loaded.
    if (length != bytes.size() - sizeof length) {
      gvQFRWarn(L"An OLE object stream of the report file has a wrong length: it is skipped.");
      continue;
    }
    // The block is still handed to the gob, so a later save can write the data back although no
    // object was made from it.
    if (!allowed) {
      gvOleGobKeepBlock(gob, bytes.data() + sizeof length, length);
      gvQFRWarn(L"OLE objects of the report file are kept, not loaded: the host does not allow OLE data.");
      continue;
    }
    const int32_t code = gvOleGobLoadBlock(gob, bytes.data() + sizeof length, length);
    if (code == KX_OLE_CLASS_NOT_ALLOWED)
      gvQFRWarn(L"An OLE object of the report file is kept, not loaded: the host does not allow its class.");
    else if (code != 0) gvQFRWarn(L"An OLE object of the report file cannot be loaded.");
  }
}

// --- data ------------------------------------------------------------------------------------

int32_t GVQFRFile::LoadData(GVStorage* storage, GVInstance* instance, int rowHeaders) {
  if (!storage || !instance) return GV_QFR_STREAM;
  GVReportFileRecord* record = gvQFRRecord(instance, 0);
  // A report that has no origin yet takes this storage as its root, with a reference of its own.
  // One loaded from a file or tree keeps the origin it has.
  if (record && !record->path && !record->rootNode && storage->node()) {
    record->rootNode = storage->node();
    record->rootNode->AddRef();
  }
  // Passing the reader's text form along lets the Unicode and ANSI readers share the same data
  // functions; the forwarders below do likewise.
  return gvQFRLoadData(storage, instance, rowHeaders, static_cast<GVQFRTextForm>(TextForm()));
}

int32_t GVQFRFile::LoadNestedData(GVStorage* storage, GVInstance* child, const wchar_t* reportPath,
                                  const wchar_t* rowPath, int32_t nestedIndex, int32_t parentRow) {
  return gvQFRLoadNestedData(storage, child, reportPath, rowPath, nestedIndex, parentRow,
                             static_cast<GVQFRTextForm>(TextForm()));
}

int32_t GVQFRFile::LoadDataStream(GVInstance* instance, const wchar_t* path, const wchar_t* stream) {
  return gvQFRLoadDataStream(instance, path, stream, static_cast<GVQFRTextForm>(TextForm()));
}

int32_t GVQFRFile::LoadNestedRows(GVInstance* child, IStorage* storage, const wchar_t* stream, int) {
  GVStorage* raw = nullptr;
  if (!storage || FAILED(gvWrapStorage(storage, false, &raw)) || !raw) return GV_QFR_MISSING;
  GVStorageHold wrapped(raw);
  GVStream* in = nullptr;
  if (!stream || FAILED(wrapped->OpenStream(stream, nullptr, GV_QFR_OPEN_READ, 0, &in)) || !in) return GV_QFR_STREAM;
  GVStreamHold input(in);
  GVStorage* nested = nullptr;
  // "neststg" is optional: if it cannot be opened, `nested` stays null and the rows are read
  // without it.
  wrapped->OpenStorage(L"neststg", nullptr, GV_QFR_OPEN_READ, nullptr, 0, &nested);
  GVStorageHold nestedHold(nested);
  try {
    // Exceptions are turned into a status here, so none reaches the caller, and the holds release
    // the stream and both storages on the way out.
    return ReadData(input.get(), child, nestedHold.get(), wrapped.get(), GV_QFR_BUFFER_PRIMARY);
  } catch (...) {
    return GV_QFR_STREAM;
  }
}

int32_t GVQFRFile::LoadData(GVInstance* instance, IStorage* storage) {
  GVStorage* raw = nullptr;
  if (!storage || FAILED(gvWrapStorage(storage, false, &raw)) || !raw) return GV_QFR_MISSING;
  GVStorageHold wrapped(raw);
  GVStream* data = nullptr;
  // No readable "data": nothing to load.
  if (FAILED(wrapped->OpenStream(L"data", nullptr, GV_QFR_OPEN_READ, 0, &data)) || !data) return 0;
  // This open just tests that "data" is there. It must be closed before LoadData, because a
  // share-exclusive stream cannot be opened a second time.
  data->Release();
  try {
    return LoadData(wrapped.get(), instance, gvQFRRowHeaders(instance));
  } catch (...) {
    return GV_QFR_STREAM;
  }
}

// --- the reader slots ------------------------------------------------------------------------

int32_t GVQFRFile::ReadData(GVStream* stream, GVInstance* instance, GVStorage* nested, GVStorage* file, int32_t kind) {
  return gvQFRReadData(stream, instance, nested, file, kind, static_cast<GVQFRTextForm>(TextForm()));
}

int32_t GVQFRFile::ReadDropDownData(GVGridvale* report, GVGob* column, GVStorage* storage) {
  return gvQFRReadDropDownData(report, column, storage, static_cast<GVQFRTextForm>(TextForm()));
}

int32_t GVQFRFile::ReadOriginalData(GVStream* stream, GVInstance* instance, int32_t kind, GVStorage* file) {
  return gvQFRReadOriginalData(stream, instance, kind, file, static_cast<GVQFRTextForm>(TextForm()));
}

// Current files.

int32_t GVUnicodeQFRFile::ReadChildTable(GVStream* lookup, GVQFRChildTable** table) {
  // An entry is 42 UTF-16 units (84 bytes) and then the 16-bit number at byte 84, which makes the
  // 86 bytes of kGVQFRChildEntry.
  return gvQFRReadChildEntries(
      lookup, kGVQFRChildEntry, kGVQFRChildName * sizeof(wchar_t),
      [](const uint8_t* at, std::wstring* name) {
        wchar_t units[kGVQFRChildName] = {};
        memcpy(units, at, sizeof units);
        // At most 41 units are taken, so an entry whose 42 units are all filled, with no
        // terminator, still gives a bounded name. This matches the cut that Add makes.
        name->assign(units, wcsnlen(units, kGVQFRChildNameChars));
        return true;
      },
      table);
}

GVInstance* GVUnicodeQFRFile::LoadSource(GVStorage* storage, void* context, int32_t child) {
  const std::wstring name = gvQFRChildElement(L"source", child);
  std::vector<uint8_t> bytes;
  // An odd byte count cannot be UTF-16 text and is refused, as is a stream that is missing or
  // above the whole-read limit.
  if (!storage || !gvQFRReadStream(storage, name.c_str(), &bytes) || bytes.size() % sizeof(wchar_t)) return nullptr;
  // The stream holds no terminator, so the string supplies it: 10 bytes become 5 characters and
  // the closing null that gvQFRCompile reads up to.
  std::wstring text(bytes.size() / sizeof(wchar_t), L'\0');
  if (!bytes.empty()) memcpy(text.data(), bytes.data(), bytes.size());
  return gvQFRCompile(text.c_str(), context);
}
