// The services of the layout-only and database-components hosts: the layout-only host's
// new-report target and notices, the database-components host's object and its query
// resources. Each is answered only while the context is in its host's mode.
#include <windows.h>

#include <new>
#include <string>
#include <vector>

#include "kxcommon/kc_dialogs.h"
#include "kxhostservices.h"
#include "kxs_internal.h"

namespace {

using kxs::Counted;

// QueryHostService tests these bits with &, so a mode of 0x18000 would answer for both hosts, and
// a mode with neither bit gets E_NOINTERFACE for each id.
constexpr uint32_t kLayoutHost = 0x10000;
constexpr uint32_t kComponentHost = 0x8000;

// An empty text gives S_FALSE and a null string. SUCCEEDED accepts S_FALSE, so a caller has to
// look at the pointer before using it.
HRESULT NewString(const std::wstring& text, IKcString** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (text.empty()) return S_FALSE;
  return KcStringCreate(text.c_str(), out);
}

// Keeps no state: both getters ask SyGetWizardTarget again at each call, so the answer follows the
// current target.
class LayoutHostTarget final : public Counted<ISyLayoutHostTarget> {
 public:
  LayoutHostTarget() : Counted(IID_ISyLayoutHostTarget) {}
  STDMETHODIMP Reserved3() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved4() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved5() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved6() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved7() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved8() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved9() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved10() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved11() override { return E_NOTIMPL; }
  STDMETHODIMP GetLibraryPath(IKcString** path) override {
    const wchar_t* library = nullptr;
    // Null is passed for the outputs that are not wanted. When no library is written the pointer
    // stays null, is taken as an empty text and ends as S_FALSE.
    SyGetWizardTarget(SyGetIdeContext(), &library, nullptr, nullptr);
    return NewString(library ? library : L"", path);
  }
  STDMETHODIMP Reserved13() override { return E_NOTIMPL; }
  STDMETHODIMP GetEntryName(IKcString** name) override {
    const wchar_t* entry = nullptr;
    SyGetWizardTarget(SyGetIdeContext(), nullptr, &entry, nullptr);
    return NewString(entry ? entry : L"", name);
  }
};

// The notices of a host, told to the listener under the host's name.
class HostNotify final : public Counted<ISyHostNotify> {
 public:
  // The host name is kept as a bare pointer and must outlive the object; QueryHostService passes
  // string literals.
  HostNotify(const IID& iid, const wchar_t* host, bool advised) : Counted(iid), host_(host), advised_(advised) {}
  // The sink is neither stored nor referenced. S_OK just acknowledges it, and notices travel
  // through Notify to the listener.
  STDMETHODIMP Advise(IUnknown*) override { return advised_ ? S_OK : E_NOTIMPL; }
  STDMETHODIMP Unadvise(IUnknown*) override { return advised_ ? S_OK : E_NOTIMPL; }
  STDMETHODIMP Reserved5() override { return E_NOTIMPL; }
  STDMETHODIMP Notify(IUnknown*, uint32_t code, void* data, int32_t* answer) override {
    // The answer is fixed at 0 before the report, and the listener is not given this pointer, so
    // it cannot change it.
    if (answer) *answer = 0;
    kxs::Report(KXS_EVENT_NOTIFY, code, reinterpret_cast<uintptr_t>(data), 0, host_, nullptr);
    return S_OK;
  }

 private:
  const wchar_t* host_;
  bool advised_;
};

// One state serves all QueryResources objects, so a file resolved through one object is read back
// through another. `set` tells an empty folder from no folder at all: with an empty one, "sales"
// becomes the relative path "sales.qry".
struct QueryResourceState {
  bool set = false;
  std::wstring folder;
  std::wstring chosen;  // the last choice
  std::wstring resolved;
};

QueryResourceState& Resources() {
  static QueryResourceState state;
  return state;
}

// The file of a resource name, or empty.
std::wstring ResourcePath(const wchar_t* name) {
  const QueryResourceState& state = Resources();
  const std::wstring text = name ? name : L"";
  if (text.empty()) return std::wstring();
  // A name with a separator or a colon is already a path. It is returned as it stands, without
  // ".qry", and works even when no folder is set.
  if (text.find_first_of(L"\\/:") != std::wstring::npos) return text;
  if (!state.set) return std::wstring();
  std::wstring path = state.folder;
  if (!path.empty() && path.back() != L'\\' && path.back() != L'/') path += L'\\';
  path += text;
  // With folder "C:\q", "sales" gives "C:\q\sales.qry", while "sales.v2" already holds a dot and
  // gives "C:\q\sales.v2".
  if (text.find(L'.') == std::wstring::npos) path += L".qry";
  return path;
}

// The UTF-8 text of a file (a mark at its start left out), or false when it cannot be read.
bool ReadTextFile(const std::wstring& path, std::wstring* text) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size{};
  // Files of 16 MiB (16,777,216 bytes) or more are refused, which also keeps the casts of the size
  // to DWORD and int below lossless.
  bool ok = GetFileSizeEx(file, &size) && size.QuadPart < (16 << 20);
  std::string bytes;
  if (ok) {
    bytes.resize(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    // An empty file counts as read without a ReadFile call; a read that returns fewer bytes than
    // the size is a failure.
    ok = bytes.empty() ||
         (ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) && read == bytes.size());
  }
  CloseHandle(file);
  if (!ok) return false;
  if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);
  text->clear();
  if (bytes.empty()) return true;
  // The first call measures and the second fills. Without MB_ERR_INVALID_CHARS, malformed UTF-8
  // does not make the conversion fail.
  const int units = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  if (units <= 0) return false;
  text->resize(static_cast<size_t>(units));
  MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), text->data(), units);
  return true;
}

class QueryResources final : public Counted<ISyQueryResources> {
 public:
  QueryResources() : Counted(IID_ISyQueryResources) {}
  STDMETHODIMP Reserved3() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved4() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved5() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved6() override { return E_NOTIMPL; }
  STDMETHODIMP GetResolvedPath(IKcString** path) override { return NewString(Resources().resolved, path); }
  STDMETHODIMP Reserved8() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved9() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved10() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved11() override { return E_NOTIMPL; }
  STDMETHODIMP ChooseFile(int32_t flag, const wchar_t* title, const wchar_t* filter,
                          const wchar_t* extension) override {
    try {
      QueryResourceState& state = Resources();
      // Cleared before anything can fail, so after a cancelled dialog or a flag other than 1
      // GetChosenPath gives S_FALSE and not an older choice.
      state.chosen.clear();
      if (flag != 1) return S_FALSE;
      // The dialog's filter pieces are separated by "|".
      std::wstring pieces = filter ? filter : L"";
      while (!pieces.empty() && pieces.back() == L',') pieces.pop_back();
      // "Queries,*.qry," has lost its last comma by now and becomes "Queries|*.qry".
      for (wchar_t& c : pieces)
        if (c == L',') c = L'|';
      KcFileDialogRequest request{};
      SyIdeContext* context = SyGetIdeContext();
      request.owner = context ? context->mainWindow : nullptr;
      request.title = title;
      request.defaultExtension = extension;
      // Points into `pieces`, which therefore must stay unchanged until the dialog returns.
      request.filter = pieces.c_str();
      request.filterIndex = 1;
      std::vector<wchar_t> answer(MAX_PATH + 1, L'\0');
      if (!KcFileDialog(&request, answer.data(), static_cast<int>(answer.size())) || !answer[0]) return S_FALSE;
      state.chosen = answer.data();
      return S_OK;
    } catch (...) {
      // C++ exceptions must not leave a COM method, so whatever is thrown is turned into a result
      // code here.
      return E_OUTOFMEMORY;
    }
  }
  STDMETHODIMP Reserved13() override { return E_NOTIMPL; }
  STDMETHODIMP GetChosenPath(IKcString** path) override { return NewString(Resources().chosen, path); }
  STDMETHODIMP Resolve(const wchar_t* name) override {
    try {
      if (!name || !name[0]) return E_INVALIDARG;
      const std::wstring path = ResourcePath(name);
      if (path.empty()) return E_FAIL;
      // Stored only on success: a failed Resolve leaves the earlier path in place. The file itself
      // is not looked for, so the path may name one that does not exist.
      Resources().resolved = path;
      return S_OK;
    } catch (...) {
      return E_OUTOFMEMORY;
    }
  }
  STDMETHODIMP GetProperty(const wchar_t* name, const wchar_t* space, const wchar_t* property,
                           IKcString** value) override {
    if (!value) return E_POINTER;
    *value = nullptr;
    try {
      // Both names must match exactly, case included; another space or property is answered with
      // S_FALSE, not an error.
      if (!space || !property || wcscmp(space, L"com.talvern.stf") != 0 ||
          wcscmp(property, L"com.talvern.stf.property.params") != 0)
        return S_FALSE;
      const std::wstring path = ResourcePath(name);
      std::wstring text;
      // The parameters lie beside the resource: "sales" in "C:\q" is read from
      // "C:\q\sales.qry.params". A file that is missing or empty gives S_FALSE too.
      if (path.empty() || !ReadTextFile(path + L".params", &text)) return S_FALSE;
      return NewString(text, value);
    } catch (...) {
      return E_OUTOFMEMORY;
    }
  }
};

}  // namespace

namespace kxs {

// Makes a new object at each call and writes `service` only on success. The stored pointer is the
// object's IUnknown base, which the caller takes as the interface it asked for; that holds while
// each interface derives singly from IUnknown and so shares its address.
HRESULT QueryHostService(REFIID id, uint32_t mode, void** service) {
  IUnknown* made = nullptr;
  if ((mode & kLayoutHost) && IsEqualIID(id, IID_ISyLayoutHostTarget))
    made = static_cast<ISyLayoutHostTarget*>(new (std::nothrow) LayoutHostTarget);
  else if ((mode & kLayoutHost) && IsEqualIID(id, IID_ISyLayoutHostNotify))
    made = static_cast<ISyHostNotify*>(new (std::nothrow) HostNotify(IID_ISyLayoutHostNotify, L"layout-host", false));
  else if ((mode & kComponentHost) && IsEqualIID(id, IID_ISyComponentHost))
    made = static_cast<ISyHostNotify*>(new (std::nothrow) HostNotify(IID_ISyComponentHost, L"component-host", true));
  else if ((mode & kComponentHost) && IsEqualIID(id, IID_ISyQueryResources))
    made = static_cast<ISyQueryResources*>(new (std::nothrow) QueryResources);
  else return E_NOINTERFACE;
  if (!made) return E_OUTOFMEMORY;
  *service = made;
  return S_OK;
}

}  // namespace kxs

KXSAPI void KxsHostSetQueryResources(const wchar_t* folder) {
  try {
    QueryResourceState& state = Resources();
    // The whole state is replaced, so the chosen and resolved paths of the former folder are
    // dropped too. A null folder stops bare names from resolving, while names that are paths still
    // do.
    state = QueryResourceState{};
    state.set = folder != nullptr;
    state.folder = folder ? folder : L"";
  } catch (...) {
  }
}
