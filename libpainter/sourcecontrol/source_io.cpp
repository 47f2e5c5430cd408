// Source I/O objects: whether a file is write-protected, and its read-only attribute
// set or cleared. The file object works on plain files; the library object stands for
// objects kept in libraries and supports none of the operations.
#include <new>

#include "sourcecontrol_internal.h"

namespace kxscc {

namespace {

// Hands out reference-counted objects that read or change a path's attributes, and uses the file
// object to answer whether a workspace's or target's file may be edited. Both create functions
// make an object holding one reference and pass it through Hand, which trades that reference for
// the caller's. Editable makes a file object for a single question and releases it again. Both
// edit checks end there, the target check after asking the host's engine for a status. Where no
// answer can be had, such as no workspace, no path or an exception, the file counts as editable.
class FileIO final : public IKX_SourceControlIOObject {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IKX_SourceControlIOObject)) return E_NOINTERFACE;
    *object = static_cast<IKX_SourceControlIOObject*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }
  STDMETHODIMP_(ULONG) Release() override {
    const long left = InterlockedDecrement(&refs_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }
  STDMETHODIMP IsReadOnly(const wchar_t* name, void* other, int* flag) override {
    if (!flag) return E_POINTER;
    DWORD attributes = 0;
    // The result can be ignored: with a non-null output pointer GetAttributes returns S_OK, and a
    // path it cannot read gives 0, which reads here as not read-only.
    GetAttributes(name, other, &attributes);
    *flag = attributes & FILE_ATTRIBUTE_READONLY ? 1 : 0;
    return S_OK;
  }
  STDMETHODIMP SetReadOnly(const wchar_t* name, void* other, int flag) override {
    DWORD attributes = 0;
    // The current attributes are read first so that the others survive the write: 0x21 (archive
    // and read-only) with flag 0 is written back as 0x20.
    GetAttributes(name, other, &attributes);
    attributes =
        flag ? attributes | FILE_ATTRIBUTE_READONLY : attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
    return SetAttributes(name, other, attributes);
  }
  STDMETHODIMP GetAttributes(const wchar_t* name, void*, DWORD* attributes) override {
    if (!attributes) return E_POINTER;
    // INVALID_FILE_ATTRIBUTES has all bits set and would pass for read-only, so it is turned into
    // 0.
    const DWORD read = name ? GetFileAttributesW(name) : INVALID_FILE_ATTRIBUTES;
    *attributes = read == INVALID_FILE_ATTRIBUTES ? 0 : read;
    return S_OK;
  }
  STDMETHODIMP SetAttributes(const wchar_t* name, void*, DWORD attributes) override {
    return name && SetFileAttributesW(name, attributes) ? S_OK : E_FAIL;
  }

 private:
  ~FileIO() = default;
  // Starts at 1 for the creator, which is the reference Hand releases.
  long refs_ = 1;
};

class LibraryIO final : public IKX_SourceControlIOObject {
 public:
  explicit LibraryIO(IUnknown* host) : host_(host) {
    // The host may be null; otherwise it is held until the destructor runs.
    if (host_) host_->AddRef();
  }
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IKX_SourceControlIOObject)) return E_NOINTERFACE;
    *object = static_cast<IKX_SourceControlIOObject*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }
  STDMETHODIMP_(ULONG) Release() override {
    const long left = InterlockedDecrement(&refs_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }
  // The flag is left unwritten, so a caller must look at the result before reading it.
  STDMETHODIMP IsReadOnly(const wchar_t*, void*, int*) override { return E_FAIL; }
  STDMETHODIMP SetReadOnly(const wchar_t*, void*, int) override { return E_FAIL; }
  STDMETHODIMP GetAttributes(const wchar_t*, void*, DWORD*) override { return E_NOTIMPL; }
  STDMETHODIMP SetAttributes(const wchar_t*, void*, DWORD) override { return E_NOTIMPL; }

 private:
  ~LibraryIO() {
    if (host_) host_->Release();
  }
  long refs_ = 1;
  IUnknown* host_;
};

// The query raises the count from 1 to 2 and the release brings it back to 1, now the caller's. If
// the query fails, the same release deletes the object.
template <class T>
HRESULT Hand(T* made, IKX_SourceControlIOObject** out) {
  if (!made) return E_OUTOFMEMORY;
  const HRESULT result = made->QueryInterface(IID_IKX_SourceControlIOObject, reinterpret_cast<void**>(out));
  made->Release();
  return result;
}

}  // namespace

}  // namespace kxscc

extern "C" HRESULT KX_CreateSourceIOFile(IKX_SourceControlIOObject** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  return kxscc::Hand(new (std::nothrow) kxscc::FileIO, out);
}

extern "C" HRESULT KX_CreateSourceIOKXL(IUnknown* host, IKX_SourceControlIOObject** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  return kxscc::Hand(new (std::nothrow) kxscc::LibraryIO(host), out);
}

namespace {

// 1 unless the file is reported write-protected.
int Editable(const wchar_t* file) {
  IKX_SourceControlIOObject* io = nullptr;
  if (FAILED(KX_CreateSourceIOFile(&io)) || !io) return 1;
  int readOnly = 0;
  const HRESULT asked = io->IsReadOnly(file, nullptr, &readOnly);
  io->Release();
  return FAILED(asked) || !readOnly ? 1 : 0;
}

}  // namespace

// Whether the open workspace's file may be edited: 1 unless it is write-protected.
extern "C" int KX_IsWorkspaceEditable(IUnknown*) {
  try {
    ISyServiceProvider* workspace = SyGetWorkspace();
    if (!workspace) return 1;
    workspace->Release();
    wchar_t file[MAX_PATH + 1] = {};
    if (!SyGetWorkspaceFileName(file, MAX_PATH + 1)) return 1;
    return Editable(file);
  } catch (...) {
    return 1;
  }
}

// Whether a target's file may be edited: not when the engine the host answers knows it
// controlled and not checked out by this user, nor when it is write-protected.
extern "C" int KX_IsTargetEditable(IUnknown* host, ISyTarget* target) {
  if (!target) return 1;
  try {
    IKcString* path = nullptr;
    const wchar_t* file = nullptr;
    // The path object is held until the last use of its text, so each way out releases it only
    // after that.
    if (FAILED(target->GetPath(&path)) || !path || FAILED(path->GetText(&file)) || !file) {
      if (path) path->Release();
      return 1;
    }
    int result = 1;
    IKX_SourceControlOperations* operations = nullptr;
    if (host &&
        SUCCEEDED(host->QueryInterface(IID_IKX_SourceControlOperations, reinterpret_cast<void**>(&operations))) &&
        operations) {
      int32_t status = 0;
      const wchar_t* names[] = {file};
      // A status of 0x1 gives 0 at once. An uncontrolled file (0), a failed query, or -1, whose
      // set bits include the by-user one, goes on to the attribute test.
      if (operations->Status(1, names, 0, &status, nullptr, nullptr) == S_OK && status != 0 &&
          !(status & SCC_STATUS_OUTBYUSER))
        result = 0;
      operations->Release();
    }
    if (result) result = Editable(file);
    path->Release();
    return result;
  } catch (...) {
    return 1;
  }
}
