// Storages of report files: the memory storage tree with its platform-independent
// image, and the wrappers through which the report-file code walks compound files and
// memory trees alike.
//
// Memory trees answer the standard IStorage and IStream slots. A root of kind 3 lives in
// memory and is serialised only into a blob; a root of kind 1 is tied to an image file and
// writes itself there on Commit. Readers of images refuse anything that does not fit the
// bytes that are there: a refusal is a negative status and a null tree, never a read past
// the end.
#pragma once

#include <windows.h>
#include <objidl.h>

#include <cstdint>

#include "kxcommon/kc_pool.h"

// Backing kinds of a memory tree's root, as its Stat type and the image record them.
enum : DWORD { GV_STORAGE_FILE = 1, GV_STORAGE_MEMORY = 3 };

// A root of kind 3 named by `name`, or "Temp"; 0.
HRESULT gvNewMemoryStorage(const wchar_t* name, DWORD ignored1, DWORD ignored2, IStorage** out);
// The image of a memory tree's root (banner, tree, trailer) copied into a block of `pool`;
// null with length 0 for a node that is not a root of this implementation, or when memory
// is short.
void* gvSaveStorageToBlob(IStorage* root, KCPOOL pool, KCSUBPOOL sub, uint32_t* length);
// A new root of kind 3 named "Temp" read from an image; negative and null when the image
// is refused.
HRESULT gvLoadStorageFromBlob(const void* bytes, uint32_t length, DWORD ignored1, DWORD ignored2, DWORD ignored3,
                              DWORD ignored4, IStorage** out);
// A root of kind 1 whose image file is created at once: at `path`, or without one a new
// temporary file ("gve" prefix) in the temporary folder. 0 or E_FAIL (out null).
HRESULT gvCreateImageStorageFile(const wchar_t* path, DWORD mode, DWORD reserved, IStorage** out);
// A compound file through the OLE open, any other file read as a storage image (the file
// is closed again; a later Commit rewrites it from the tree). A compound file whose header
// or sector chains do not fit the file is refused with STG_E_DOCFILECORRUPT before the
// OLE open sees it.
HRESULT gvOpenStorageFile(const wchar_t* path, IStorage* priority, DWORD mode, SNB exclusions, DWORD reserved,
                          IStorage** out);

// The report-file code's view of a storage: IStorage's slots, with wrappers in place of
// the storages and streams passed in or handed out.
class GVStream;
class GVStorage {
 public:
  virtual ~GVStorage() = default;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
  virtual HRESULT CreateStream(const OLECHAR* name, DWORD mode, DWORD reserved1, DWORD reserved2, GVStream** out) = 0;
  virtual HRESULT OpenStream(const OLECHAR* name, void* reserved1, DWORD mode, DWORD reserved2, GVStream** out) = 0;
  virtual HRESULT CreateStorage(const OLECHAR* name, DWORD mode, DWORD reserved1, DWORD reserved2, GVStorage** out) = 0;
  virtual HRESULT OpenStorage(const OLECHAR* name, GVStorage* priority, DWORD mode, SNB exclusions, DWORD reserved,
                              GVStorage** out) = 0;
  virtual HRESULT CopyTo(DWORD count, const IID* interfaces, SNB exclusions, GVStorage* destination) = 0;
  virtual HRESULT MoveElementTo(const OLECHAR* name, GVStorage* destination, const OLECHAR* newName, DWORD flags) = 0;
  virtual HRESULT Commit(DWORD flags) = 0;
  virtual HRESULT Revert() = 0;
  virtual HRESULT EnumElements(DWORD reserved1, void* reserved2, DWORD reserved3, IEnumSTATSTG** out) = 0;
  virtual HRESULT DestroyElement(const OLECHAR* name) = 0;
  virtual HRESULT RenameElement(const OLECHAR* oldName, const OLECHAR* newName) = 0;
  virtual HRESULT SetElementTimes(const OLECHAR* name, const FILETIME* created, const FILETIME* accessed,
                                  const FILETIME* modified) = 0;
  virtual HRESULT SetClass(REFCLSID clsid) = 0;
  virtual HRESULT SetStateBits(DWORD bits, DWORD mask) = 0;
  virtual HRESULT Stat(STATSTG* stat, DWORD flags) = 0;

  IStorage* node() const { return node_; }

 protected:
  GVStorage(IStorage* node, bool owns) : node_(node), owns_(owns) {}
  IStorage* node_;
  bool owns_;
};

class GVStream {
 public:
  virtual ~GVStream() = default;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
  virtual HRESULT Read(void* buffer, ULONG count, ULONG* read) = 0;
  virtual HRESULT Write(const void* data, ULONG count, ULONG* written) = 0;
  virtual HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) = 0;
  virtual HRESULT SetSize(ULARGE_INTEGER size) = 0;
  virtual HRESULT CopyTo(GVStream* destination, ULARGE_INTEGER count, ULARGE_INTEGER* read,
                         ULARGE_INTEGER* written) = 0;
  virtual HRESULT Commit(DWORD flags) = 0;
  virtual HRESULT Revert() = 0;
  virtual HRESULT LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD type) = 0;
  virtual HRESULT UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD type) = 0;
  virtual HRESULT Stat(STATSTG* stat, DWORD flags) = 0;
  virtual HRESULT Clone(GVStream** out) = 0;

  IStream* node() const { return node_; }

 protected:
  GVStream(IStream* node, bool owns) : node_(node), owns_(owns) {}
  IStream* node_;
  bool owns_;
};

// Wrappers that forward every slot to the node they hold; Release releases the node only
// when the wrapper owns it, and deletes the wrapper (each wrapper is released once).
class GVWinStorage final : public GVStorage {
 public:
  GVWinStorage(IStorage* node, bool owns) : GVStorage(node, owns) {}
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT CreateStream(const OLECHAR* name, DWORD mode, DWORD reserved1, DWORD reserved2, GVStream** out) override;
  HRESULT OpenStream(const OLECHAR* name, void* reserved1, DWORD mode, DWORD reserved2, GVStream** out) override;
  HRESULT CreateStorage(const OLECHAR* name, DWORD mode, DWORD reserved1, DWORD reserved2, GVStorage** out) override;
  HRESULT OpenStorage(const OLECHAR* name, GVStorage* priority, DWORD mode, SNB exclusions, DWORD reserved,
                      GVStorage** out) override;
  HRESULT CopyTo(DWORD count, const IID* interfaces, SNB exclusions, GVStorage* destination) override;
  HRESULT MoveElementTo(const OLECHAR* name, GVStorage* destination, const OLECHAR* newName, DWORD flags) override;
  HRESULT Commit(DWORD flags) override;
  HRESULT Revert() override;
  HRESULT EnumElements(DWORD reserved1, void* reserved2, DWORD reserved3, IEnumSTATSTG** out) override;
  HRESULT DestroyElement(const OLECHAR* name) override;
  HRESULT RenameElement(const OLECHAR* oldName, const OLECHAR* newName) override;
  HRESULT SetElementTimes(const OLECHAR* name, const FILETIME* created, const FILETIME* accessed,
                          const FILETIME* modified) override;
  HRESULT SetClass(REFCLSID clsid) override;
  HRESULT SetStateBits(DWORD bits, DWORD mask) override;
  HRESULT Stat(STATSTG* stat, DWORD flags) override;
};

class GVWinStream final : public GVStream {
 public:
  GVWinStream(IStream* node, bool owns) : GVStream(node, owns) {}
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT Read(void* buffer, ULONG count, ULONG* read) override;
  HRESULT Write(const void* data, ULONG count, ULONG* written) override;
  HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override;
  HRESULT SetSize(ULARGE_INTEGER size) override;
  HRESULT CopyTo(GVStream* destination, ULARGE_INTEGER count, ULARGE_INTEGER* read, ULARGE_INTEGER* written) override;
  HRESULT Commit(DWORD flags) override;
  HRESULT Revert() override;
  HRESULT LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD type) override;
  HRESULT UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD type) override;
  HRESULT Stat(STATSTG* stat, DWORD flags) override;
  HRESULT Clone(GVStream** out) override;
};

// 0; E_INVALIDARG for no node; E_FAIL when no wrapper can be made (out null).
HRESULT gvWrapStorage(IStorage* node, bool owns, GVStorage** out);
HRESULT gvWrapStream(IStream* node, bool owns, GVStream** out);
// gvOpenStorageFile, its node wrapped (owning); the open's status.
HRESULT gvOpenStorage(const wchar_t* path, GVStorage* priority, DWORD mode, SNB exclusions, DWORD reserved,
                      GVStorage** out);
// A new compound file (StgCreateDocfile), wrapped (owning); the creation's status.
HRESULT gvCreateStorageFile(const wchar_t* path, DWORD mode, DWORD reserved, GVStorage** out);
// A wrapper over a root of `kind` read from the storage image file at `path`; 0, or
// E_FAIL when the file cannot be opened or read. Only roots are read this way: a parent
// gives STG_E_INVALIDPARAMETER.
HRESULT gvOpenImageStorage(const wchar_t* path, IStorage* parent, DWORD kind, GVStorage** out);
