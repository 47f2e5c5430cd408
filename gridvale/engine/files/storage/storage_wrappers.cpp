// GVWinStorage and GVWinStream: the report-file code's storages and streams, forwarding
// to an OLE compound-file element or a node of the memory tree.
#include <new>

#include "files/storage/storage_internal.h"

namespace {

// Hands an operation's new node out as an owning wrapper. A storage whose wrapper cannot
// be made is released and the caller gets none, with the operation's success.
template <class Wrapper, class Base, class Node>
void handOut(Node* node, Base** out) {
  *out = nullptr;
  // A success that left no node ends here too: the caller then sees the operation's success beside
  // a null *out.
  if (!node) return;
  auto* wrapper = new (std::nothrow) Wrapper(node, true);
  if (!wrapper) {
    node->Release();
    return;
  }
  *out = wrapper;
}

// Unwraps an argument before it goes to a node, which knows only the OLE interfaces. A null
// wrapper gives a null node, so an optional argument such as the priority storage stays absent.
IStorage* nodeOf(GVStorage* s) { return s ? s->node() : nullptr; }
IStream* nodeOf(GVStream* s) { return s ? s->node() : nullptr; }

// The two overloads let wrapResult pick storage or stream by the node's type. Both pass true for
// ownership.
HRESULT wrap(IStorage* node, GVStorage** out) { return gvWrapStorage(node, true, out); }
HRESULT wrap(IStream* node, GVStream** out) { return gvWrapStream(node, true, out); }

// An opened or created node wrapped (owning); the node is released when no wrapper can be
// made, and the failure is the caller's. The node is taken by reference: it is read only
// after the operation that fills it has run.
template <class Node, class Wrapper>
HRESULT wrapResult(HRESULT hr, Node* const& node, Wrapper** out) {
  *out = nullptr;
  if (FAILED(hr)) return hr;
  // From here the wrapping's code replaces the operation's, so a success code other than S_OK
  // comes back as S_OK. A success with a null node fails with E_INVALIDARG, and the next line's
  // test keeps Release off that null.
  hr = wrap(node, out);
  if (FAILED(hr) && node) node->Release();
  return hr;
}

}  // namespace

ULONG GVWinStorage::AddRef() { return node_->AddRef(); }

// The wrapper keeps no count of its own: one call gives back the node's reference, if owned, and
// deletes the wrapper whatever count the node has left. A borrowed node is not touched and 0 is
// reported.
ULONG GVWinStorage::Release() {
  ULONG left = owns_ ? node_->Release() : 0;
  delete this;
  return left;
}

HRESULT GVWinStorage::CreateStream(const OLECHAR* name, DWORD mode, DWORD reserved1, DWORD reserved2, GVStream** out) {
  // Refused before the node is called, so no stream is created that nobody could release.
  if (!out) return STG_E_INVALIDPOINTER;
  IStream* node = nullptr;
  return wrapResult(node_->CreateStream(name, mode, reserved1, reserved2, &node), node, out);
}

HRESULT GVWinStorage::OpenStream(const OLECHAR* name, void* reserved1, DWORD mode, DWORD reserved2, GVStream** out) {
  if (!out) return STG_E_INVALIDPOINTER;
  IStream* node = nullptr;
  return wrapResult(node_->OpenStream(name, reserved1, mode, reserved2, &node), node, out);
}

HRESULT GVWinStorage::CreateStorage(const OLECHAR* name, DWORD mode, DWORD reserved1, DWORD reserved2,
                                    GVStorage** out) {
  if (!out) return STG_E_INVALIDPOINTER;
  IStorage* node = nullptr;
  HRESULT hr = node_->CreateStorage(name, mode, reserved1, reserved2, &node);
  // Unlike the stream calls, this returns the node's own result even when no wrapper could be
  // made, so a caller has to test *out as well as the result.
  if (SUCCEEDED(hr)) handOut<GVWinStorage>(node, out);
  else *out = nullptr;
  return hr;
}

HRESULT GVWinStorage::OpenStorage(const OLECHAR* name, GVStorage* priority, DWORD mode, SNB exclusions, DWORD reserved,
                                  GVStorage** out) {
  if (!out) return STG_E_INVALIDPOINTER;
  IStorage* node = nullptr;
  // A priority storage reaches the node unwrapped. A memory tree refuses any that is not null with
  // STG_E_INVALIDPARAMETER.
  HRESULT hr = node_->OpenStorage(name, nodeOf(priority), mode, exclusions, reserved, &node);
  if (SUCCEEDED(hr)) handOut<GVWinStorage>(node, out);
  else *out = nullptr;
  return hr;
}

HRESULT GVWinStorage::CopyTo(DWORD count, const IID* interfaces, SNB exclusions, GVStorage* destination) {
  // The two sides may be of different kinds: a memory tree can copy itself into a compound file,
  // because the destination arrives as a plain IStorage.
  return node_->CopyTo(count, interfaces, exclusions, nodeOf(destination));
}

HRESULT GVWinStorage::MoveElementTo(const OLECHAR* name, GVStorage* destination, const OLECHAR* newName, DWORD flags) {
  return node_->MoveElementTo(name, nodeOf(destination), newName, flags);
}

HRESULT GVWinStorage::Commit(DWORD flags) { return node_->Commit(flags); }
HRESULT GVWinStorage::Revert() { return node_->Revert(); }
// The enumerator is handed out just as the node gives it, without a wrapper.
HRESULT GVWinStorage::EnumElements(DWORD reserved1, void* reserved2, DWORD reserved3, IEnumSTATSTG** out) {
  return node_->EnumElements(reserved1, reserved2, reserved3, out);
}
HRESULT GVWinStorage::DestroyElement(const OLECHAR* name) { return node_->DestroyElement(name); }
HRESULT GVWinStorage::RenameElement(const OLECHAR* oldName, const OLECHAR* newName) {
  return node_->RenameElement(oldName, newName);
}
HRESULT GVWinStorage::SetElementTimes(const OLECHAR* name, const FILETIME* created, const FILETIME* accessed,
                                      const FILETIME* modified) {
  return node_->SetElementTimes(name, created, accessed, modified);
}
HRESULT GVWinStorage::SetClass(REFCLSID clsid) { return node_->SetClass(clsid); }
HRESULT GVWinStorage::SetStateBits(DWORD bits, DWORD mask) { return node_->SetStateBits(bits, mask); }
HRESULT GVWinStorage::Stat(STATSTG* stat, DWORD flags) { return node_->Stat(stat, flags); }

ULONG GVWinStream::AddRef() { return node_->AddRef(); }

// Ownership works as in the storage wrapper, but the result is 0 even when other references to the
// node remain.
ULONG GVWinStream::Release() {
  if (owns_) node_->Release();
  delete this;
  return 0;
}

HRESULT GVWinStream::Read(void* buffer, ULONG count, ULONG* read) { return node_->Read(buffer, count, read); }
HRESULT GVWinStream::Write(const void* data, ULONG count, ULONG* written) { return node_->Write(data, count, written); }
HRESULT GVWinStream::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) {
  return node_->Seek(move, origin, position);
}
HRESULT GVWinStream::SetSize(ULARGE_INTEGER size) { return node_->SetSize(size); }
HRESULT GVWinStream::CopyTo(GVStream* destination, ULARGE_INTEGER count, ULARGE_INTEGER* read,
                            ULARGE_INTEGER* written) {
  return node_->CopyTo(nodeOf(destination), count, read, written);
}
HRESULT GVWinStream::Commit(DWORD flags) { return node_->Commit(flags); }
HRESULT GVWinStream::Revert() { return node_->Revert(); }
HRESULT GVWinStream::LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD type) {
  return node_->LockRegion(offset, count, type);
}
HRESULT GVWinStream::UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD type) {
  return node_->UnlockRegion(offset, count, type);
}
HRESULT GVWinStream::Stat(STATSTG* stat, DWORD flags) { return node_->Stat(stat, flags); }

HRESULT GVWinStream::Clone(GVStream** out) {
  if (!out) return STG_E_INVALIDPOINTER;
  IStream* node = nullptr;
  // The clone is a second node with a wrapper of its own, to be released separately from this one.
  // A memory stream answers E_NOTIMPL, and *out is then null.
  return wrapResult(node_->Clone(&node), node, out);
}

// With owns true the wrapper takes over the caller's reference and gives it back in Release; with
// false the node has to outlive the wrapper. On failure the reference stays with the caller, which
// is why wrapResult releases it.
HRESULT gvWrapStorage(IStorage* node, bool owns, GVStorage** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (!node) return E_INVALIDARG;
  *out = new (std::nothrow) GVWinStorage(node, owns);
  return *out ? S_OK : E_FAIL;
}

HRESULT gvWrapStream(IStream* node, bool owns, GVStream** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (!node) return E_INVALIDARG;
  *out = new (std::nothrow) GVWinStream(node, owns);
  return *out ? S_OK : E_FAIL;
}

HRESULT gvOpenStorage(const wchar_t* path, GVStorage* priority, DWORD mode, SNB exclusions, DWORD reserved,
                      GVStorage** out) {
  if (!out) return STG_E_INVALIDPARAMETER;
  *out = nullptr;
  IStorage* node = nullptr;
  // Both kinds of file come through here: a compound file gives an OLE storage and an image file
  // gives a memory tree. The wrapper hides which; gvMemStorageOf on its node tells.
  HRESULT hr = gvOpenStorageFile(path, nodeOf(priority), mode, exclusions, reserved, &node);
  return wrapResult(hr, node, out);
}

HRESULT gvCreateStorageFile(const wchar_t* path, DWORD mode, DWORD reserved, GVStorage** out) {
  if (!out) return STG_E_INVALIDPARAMETER;
  *out = nullptr;
  IStorage* node = nullptr;
  // Makes compound files only. With a null path the system creates a temporary file under a unique
  // name.
  HRESULT hr = StgCreateDocfile(path, mode, reserved, &node);
  return wrapResult(hr, node, out);
}

HRESULT gvOpenImageStorage(const wchar_t* path, IStorage* parent, DWORD kind, GVStorage** out) {
  if (!out) return STG_E_INVALIDPARAMETER;
  *out = nullptr;
  // An image opens as a root of its own, so a parent is refused, like a null path, before any file
  // is touched.
  if (!path || parent) return STG_E_INVALIDPARAMETER;
  GVMemStorage* root = nullptr;
  // Every failure of the reader becomes E_FAIL; its own code does not reach the caller.
  if (FAILED(gvReadImageFile(path, kind, &root))) return E_FAIL;
  // The cast makes a temporary pointer. It lives until the whole expression ends, so wrapResult's
  // reference to it stays valid.
  return wrapResult(S_OK, static_cast<IStorage*>(root), out);
}
