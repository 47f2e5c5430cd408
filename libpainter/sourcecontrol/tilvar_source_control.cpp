// The source-control object of the library API for outside tools: it owns an engine of
// its own, connects it, reads a target, and refreshes the target's libraries from the
// source files its source-control maps list. The Ex variant has its project files made
// available by the file-map tool beside kxlibrary.
#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

#include "entry_import.h"
#include "kxcommon/kc_lib.h"
#include "kxcommon/kc_list.h"
#include "kxcommon/kc_objlist.h"
#include "kxruntime/rt_session.h"
#include "kxtoolapi/kxtoolapi.h"
#include "library_module.h"
#include "project_files.h"
#include "sourcecontrol_internal.h"

// Declared by hand with C linkage, so the linker does not compare parameter types: a change to the
// definition's parameters has to be repeated here.
extern "C" HRESULT KX_CreateSourceControlWith(IUnknown*, IKcString* provider, IKcString* user, IKcString* project,
                                              IKcString* auxProject, IKcString* localRoot, IKcString* extraText,
                                              IKX_SourceControl** out);

namespace {

using kxscc::Engine;

// Bits that combine: 6 is out of date plus import only. SccSetTarget adds kRefreshAll or
// kOutOfDate when the caller gives neither.
constexpr uint32_t kRefreshAll = 1, kOutOfDate = 2, kImportOnly = 4, kExcludeCheckout = 8;
constexpr int kDefaultToolSeconds = 300;

// A null string and a null text both become an empty string, so callers can pass what they were
// given without a test.
std::wstring Text(IKcString* string) {
  const wchar_t* text = nullptr;
  if (string) string->GetText(&text);
  return text ? text : L"";
}

// The caller owns the returned reference and releases it. The result is null when the string could
// not be made.
IKcString* MakeString(const std::wstring& text) {
  IKcString* string = nullptr;
  KcStringCreate(text.c_str(), &string);
  return string;
}

std::wstring Lower(std::wstring text) {
  if (!text.empty()) CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
  return text;
}

// Absolute against the current directory, in its long form when the file exists.
std::wstring Absolute(const std::wstring& path) {
  wchar_t full[1024];
  const DWORD n = GetFullPathNameW(path.c_str(), 1024, full, nullptr);
  // A result of 1024 or more is the size the path would need, not a length; the path is then kept
  // as it was given.
  std::wstring result = n && n < 1024 ? std::wstring(full, n) : path;
  wchar_t longer[1024];
  const DWORD m = GetLongPathNameW(result.c_str(), longer, 1024);
  // GetLongPathNameW fails for a path that does not exist, which leaves the full path from above
  // in place.
  if (m && m < 1024) result.assign(longer, m);
  return result;
}

// The separator itself is dropped: `c:\p\app.kxl` gives `c:\p`. A bare file name gives an empty
// string.
std::wstring FolderOf(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

std::wstring MakeAbsoluteAgainst(const std::wstring& path, const std::wstring& folder) {
  // A drive letter or a leading backslash counts as absolute and the path comes back unchanged.
  // Otherwise `..\lib\a.kxl` against `c:\p\app` becomes `c:\p\lib\a.kxl`.
  if (path.size() > 1 && (path[1] == L':' || path[0] == L'\\')) return path;
  return Absolute(folder + L"\\" + path);
}

void CopyField(wchar_t* field, size_t size, const std::wstring& text) {
  // One character is kept back for the terminator, so a field of 301 takes at most 300 characters
  // and longer text is cut.
  const size_t n = std::min(text.size(), size - 1);
  wmemcpy(field, text.c_str(), n);
  field[n] = L'\0';
}

// The calls build on each other: SccConnect, then SccSetTarget, which fills the application and
// library members, then optionally SccExcludeLibraryList, which shortens refresh_, then
// SccRefreshTarget, which imports what is left, and SccClose at the end. SccRefreshTarget returns
// -13 as long as no target has supplied an application name.
class TilvarSourceControl final : public IKX_TilvarSourceControl {
 public:
  // The caller's info structure is kept by pointer, not copied. The constructor and SccConnect
  // write into it and later methods read it, so it has to outlive this object.
  TilvarSourceControl(IUnknown* host, KXTILVAR_SccConnectProperties* info, const wchar_t* password, bool offline,
                      bool ex)
      : host_(host), info_(info), offline_(offline), ex_(ex) {
    if (host_) host_->AddRef();
    context_ = SyGetIdeContext();
    // Paths are lower-cased for every provider but this one, because the library lists are later
    // searched by exact comparison.
    casePreserving_ = wcscmp(info_->provider, L"CM Synergy") == 0;
    std::wstring local = Absolute(info_->localRoot);
    if (!casePreserving_) local = Lower(local);
    // Cut to what the 301-character field holds before the trailing backslashes go, so a cut that
    // ends on a backslash is trimmed as well. `C:\Work\` becomes `c:\work`.
    local = local.substr(0, 300);
    while (!local.empty() && local.back() == L'\\') local.pop_back();
    CopyField(info_->localRoot, 301, local);
    // With this provider the project is itself a path and gets the same treatment as the local
    // root.
    if (wcscmp(info_->provider, L"KX Native") == 0) {
      std::wstring project = Absolute(info_->project);
      if (!casePreserving_) project = Lower(project);
      project = project.substr(0, 300);
      while (!project.empty() && project.back() == L'\\') project.pop_back();
      CopyField(info_->project, 301, project);
    }
    // The password reaches the engine once; this object keeps no copy of it.
    std::wstring secret = password ? password : L"";
    // Made after the fields were normalized, so the engine receives the same root and project that
    // the structure now holds. A null password is passed on as a null string, an empty one as an
    // empty string.
    IKcString* strings[6] = {MakeString(info_->provider),  MakeString(info_->userId),
                             MakeString(info_->project),   MakeString(info_->auxProject),
                             MakeString(info_->localRoot), password ? MakeString(secret) : nullptr};
    kxscc::WipeText(secret);
    // This object is already handed out as the engine's host here. refs_ starts at 1, so a
    // balanced AddRef and Release during the call cannot delete the object while it is being
    // built. Later methods judge success by engine_ being set.
    KX_CreateSourceControlWith(this, strings[0], strings[1], strings[2], strings[3], strings[4], strings[5], &engine_);
    for (IKcString* string : strings)
      if (string) string->Release();
    // A host that is a service provider finds this object under its interface id until
    // SccClose.
    if (host_ && SUCCEEDED(host_->QueryInterface(IID_ISyServiceProvider, reinterpret_cast<void**>(&services_))) &&
        services_) {
      services_->Release();  // the host is held already
      // Without a registration there is nothing to take back, and a null services_ makes Withdraw
      // return at once.
      if (FAILED(services_->RegisterService(IID_IKX_TilvarSourceControl, this))) services_ = nullptr;
    }
    IKX_SourceControlProperties* settings = Settings();
    if (settings) {
      settings->SetToolMode(1, offline_ ? 1 : 0);
      // Without a log file logLevel_ stays 0, which keeps the messages that test it in this class
      // from being written.
      if (info_->logFile[0]) {
        IKcString* file = MakeString(info_->logFile);
        settings->SetLogFile(file);
        if (file) file->Release();
        settings->SetLogAppend(info_->logAppend);
        settings->SetLogging(1);
        settings->GetLogLevel(&logLevel_);
        settings->SetDiffFiles(1);
        settings->SetDelGenFiles(info_->deleteGeneratedFiles);
      }
      settings->Release();
    }
  }
  // Drops the references that are left. Disconnecting, withdrawing the registration and undoing
  // the file map are the work of SccClose, after which engine_ is already null.
  ~TilvarSourceControl() {
    if (engine_) engine_->Release();
    if (host_) host_->Release();
  }

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    // Both interface ids yield the same pointer, which lets Withdraw recognize this object by
    // comparing IUnknown pointers.
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IKX_TilvarSourceControl)) return E_NOINTERFACE;
    *object = static_cast<IKX_TilvarSourceControl*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }
  STDMETHODIMP_(ULONG) Release() override {
    // The count is kept in a local because refs_ no longer exists once the object is deleted.
    const LONG left = InterlockedDecrement(&refs_);
    if (!left) delete this;
    return static_cast<ULONG>(left);
  }

  STDMETHODIMP SccConnect() override {
    if (!engine_) return -25;
    const HRESULT connected = engine_->Connect();
    // The Ex variant reports 0 whatever Connect and the tool gave, since it works from files on
    // disk. Offline, the tool makes those files available here and SccClose runs it again to undo
    // that.
    if (ex_) {
      if (offline_) RunFileMap(false);
      return 0;
    }
    if (FAILED(connected)) {
      // The low word of an HRESULT is its code: 0x80041B5F gives 0x1B5F, which is 7007, and so
      // returns -23.
      switch (static_cast<uint32_t>(connected) & 0xFFFF) {
        case 7007:
          return -23;
        case 7011:
          return -24;
        case 7043:
          return -26;
        default:
          return -25;
      }
    }
    CKX_SccConnection* connection = nullptr;
    if (FAILED(engine_->GetConnection(&connection)) || !connection) return -25;
    // Success from Connect is not enough: an offline object needs the offline state, and an online
    // one needs the connected state together with a session.
    if (offline_) return connection->state == KX_SCC_OFFLINE ? connected : -25;
    if (connection->state != KX_SCC_CONNECTED || !connection->session) return -25;
    auto* session = static_cast<kxscc::SMS_Session*>(connection->session);
    if (session->provider) {
      // Handed back to the caller through its own structure.
      info_->providerWord = session->provider->capabilities;
      info_->engineWord = session->provider->commentLength;
    }
    return connected;
  }

  // Resolves the refresh flags, gets and reads the target file, makes its library paths absolute,
  // creates missing libraries and sets up the session's library list and default application. The
  // result is 0 or a negative code. The out parameter is cleared first, so it is null after a
  // failure, and the enumerator it receives belongs to the caller.
  STDMETHODIMP SccSetTarget(IKcString* target, uint32_t flags, IKcEnumUnknown** libraries) override {
    if (libraries) *libraries = nullptr;
    if (!target) return -1;
    target_ = Cased(Absolute(Text(target)));
    Log(L"KXTILVAR_SccSetTarget: " + target_);
    std::wstring line = L"Target settings: ";
    // The later steps rely on one of the two refresh choices being set. Flags of 0 become 2 and
    // flags of 4 become 5, while 6 stays 6.
    if (flags & kRefreshAll) {
      line += L"REFRESH ALL ";
      if (flags & kImportOnly) line += L"  |  IMPORT ONLY";
    } else if (flags & kOutOfDate) {
      line += L"REFRESH OUT OF DATE ";
      if (flags & kImportOnly) line += L"  |  IMPORT ONLY";
    } else if (flags & kImportOnly) {
      line += L"IMPORT ONLY | REFRESH ALL (Implicit)";
      flags |= kRefreshAll;
    } else {
      line += L"REFRESH OUT OF DATE (Implicit) ";
      flags |= kOutOfDate;
    }
    if (flags & kExcludeCheckout) line += L"  |  EXCLUDE CHECKOUT ";
    if ((flags & kOutOfDate) && (flags & kImportOnly))
      line += L"\r\nNOTE: Out of date processing will compare the KXL source with objects on local project path.";
    Log(line);
    flags_ = flags;
    if (offline_) {
      // Offline nothing can be fetched, so the sources have to be on disk already. The Ex variant
      // is let through because it does not fetch either.
      if (!(flags & kImportOnly) && !ex_) {
        Log(L"ERROR:  IMPORTONLY is a required refresh option if you connect offline.");
        return -30;
      }
      if (flags & kExcludeCheckout) {
        // The path comes from SetOfflineStatusFile, which therefore has to be called before this
        // method when checked-out items are to be excluded offline.
        if (statusFile_.empty()) {
          Log(L"ERROR:  To use EXCLUDE CHECKOUT when connecting offline, you must call "
              L"KXTILVAR_SccGetConnectProperties.");
          return -31;
        }
        Engine* engine = Owned();
        const HRESULT loaded = engine ? engine->LoadStatusFile(statusFile_) : E_FAIL;
        if (FAILED(loaded)) {
          Log(L"ERROR:  To use EXCLUDE CHECKOUT when connecting offline, " + statusFile_ + L" must exist.");
          return -32;
        }
      }
    }
    // Creates the last folder level for a fetched target. That the call fails for an existing
    // folder does not matter, so its result is not looked at.
    CreateDirectoryW(FolderOf(target_).c_str(), nullptr);
    if ((flags & kImportOnly) || ex_) {
      if (!FileExists(target_)) {
        Log(L"Target file not found: " + target_);
        return -27;
      }
    } else {
      const int fetched = Fetch(target_);
      if (fetched != 0) return fetched;
    }
    std::wstring application, applicationLibrary;
    std::vector<std::wstring> listed;
    if (!SourceControlNS::ReadTargetFile(target_.c_str(), application, applicationLibrary, listed)) {
      Log(L"Unable to obtain required information from the target file.  Operation cannot continue.");
      return -27;
    }
    if (application.empty()) return -28;
    // The reader leaves the application library out of a list read after it.
    if (!applicationLibrary.empty() && std::none_of(listed.begin(), listed.end(), [&](const std::wstring& library) {
          return _wcsicmp(library.c_str(), applicationLibrary.c_str()) == 0;
        }))
      listed.push_back(applicationLibrary);
    const std::wstring folder = FolderOf(target_);
    application_ = application;
    // Relative library paths count from the target's folder, not from the current directory.
    applicationLibrary_ = applicationLibrary.empty() ? L"" : Cased(MakeAbsoluteAgainst(applicationLibrary, folder));
    libraries_.clear();
    Log(L"\tApp Name: " + application_ + L"    App Lib: " + applicationLibrary_);
    Log(L"\tLibrary List: ");
    for (const std::wstring& library : listed) {
      if (library.empty()) continue;
      libraries_.push_back(Cased(MakeAbsoluteAgainst(library, folder)));
      Log(L"\t" + libraries_.back());
    }
    // Starts as the full list. SccExcludeLibraryList removes entries from this copy, while
    // libraries_ keeps all of them for the session's library list. Setting a target again brings
    // excluded libraries back.
    refresh_ = libraries_;
    int result = 0;
    if (!libraries_.empty()) {
      // A library that is not on disk is created empty. The loop goes on after a failure, so the
      // remaining ones are still created before -7 is returned. erase gives the next position,
      // hence no increment in that branch.
      for (auto it = refresh_.begin(); it != refresh_.end();) {
        if (!FileExists(*it) && KcLibCreateEx(context_->pool, it->c_str(), L"", 1) != 0) {
          it = refresh_.erase(it);
          result = -7;
        } else {
          ++it;
        }
      }
      if (result) return result;
      std::vector<const wchar_t*> paths;
      // The array points into the strings of libraries_, which must not change until the call
      // below has returned.
      for (const std::wstring& library : libraries_) paths.push_back(library.c_str());
      RtSetLibraryList(context_->session, paths.data(), static_cast<int>(paths.size()));
      KCLIB library = KcLibOpen(context_->pool, applicationLibrary_.c_str(), KC_LIB_READ, 0);
      if (!library) {
        Log(L"Unable to open application library " + applicationLibrary_);
        return -7;
      }
      const bool present = KcLibEntryFind(library, (application_ + L".apl").c_str()) == 0;
      // Closed before Bootstrap, which imports into this same library.
      KcLibClose(library);
      // An application library without the application's compiled entry, as one just created,
      // first needs that object imported. Otherwise the application can be made the default
      // straight away.
      if (!present) result = Bootstrap();
      else RtSetDefaultApplication(context_->session, applicationLibrary_.c_str(), application_.c_str());
    }
    if (result == 0 && libraries) {
      IKcObjectList* list = nullptr;
      HRESULT made = KcObjectListCreate(&list);
      for (const std::wstring& library : libraries_) {
        IKcString* string = SUCCEEDED(made) ? MakeString(library) : nullptr;
        // After a first failure the string stays null, so the remaining libraries are passed over
        // and the method returns -22. This also keeps a list that could not be created from being
        // used.
        made = string ? list->Append(string) : E_OUTOFMEMORY;
        if (string) string->Release();
      }
      if (SUCCEEDED(made)) made = list->GetEnumerator(libraries);
      if (list) list->Release();
      if (FAILED(made)) return -22;
    }
    return result;
  }

  // All names are checked before any is removed, so a null or empty one leaves the refresh list as
  // it was.
  STDMETHODIMP SccExcludeLibraryList(const wchar_t* const* libraries, int count) override {
    if (count < 1 || !libraries) return -1;
    for (int i = 0; i < count; ++i)
      if (!libraries[i] || !*libraries[i]) return -1;
    Log(L"KXTILVAR_SccExcludeLibraryList: ");
    int result = 0;
    for (int i = 0; i < count; ++i) {
      // The search is exact, so the name has to go through the same case rule as the stored paths.
      // A relative name is resolved against the current directory here.
      const std::wstring path = Cased(Absolute(libraries[i]));
      auto found = std::find(refresh_.begin(), refresh_.end(), path);
      if (found == refresh_.end()) {
        Log(L"\tERROR: " + path + L" not found in library refresh list.");
        // One unknown library does not undo the others: the rest are still excluded and -6 is
        // returned at the end.
        result = -6;
        continue;
      }
      refresh_.erase(found);
      Log(L"\t" + path + L" excluded.");
    }
    return result;
  }

  // Runs in a fixed order: list the items from the maps, drop those that need no import, fetch the
  // sources, import, record versions, delete the fetched files. Dropping an item means clearing
  // its PL_IMPORT_ENTRY flag; it stays in the list, and each later step tests the flag.
  STDMETHODIMP SccRefreshTarget(int kind) override {
    if (!engine_) return -29;
    // The Ex variant does not need a live connection, as its SccConnect reports 0 even when
    // Connect failed.
    if (!ex_) {
      int connected = 0;
      engine_->IsConnected(&connected);
      if (!connected) return -29;
    }
    if (application_.empty()) return -13;
    if (applicationLibrary_.empty()) return -5;
    IKX_SourceControlOperations* operations = Operations();
    if (!operations) return -29;
    Log(std::wstring(L"KXTILVAR_SccRefreshTarget. ") + (kind == 0   ? L"Full Rebuild "
                                                        : kind == 1 ? L"Incremental Rebuild "
                                                                    : L"Migrate and Full Rebuild "));
    int extended = 0;
    operations->SupportsQueryInfoEx(&extended);
    if (refresh_.empty()) {
      operations->Release();
      Log(L"There are no libraries in the Refresh Library List.");
      return 0;
    }
    KCLIST list = KcListCreate(context_->pool, nullptr);
    if (!list) {
      operations->Release();
      return -22;
    }
    BuildImportList(list);
    std::vector<PL_ImportEntry*> items;
    for (void* item = KcListFirst(list); item; item = KcListNext(list))
      items.push_back(static_cast<PL_ImportEntry*>(item));
    // Which items differ from the repository, and the repository's versions.
    uint32_t statusFlags = 0;
    std::vector<int32_t> statuses(items.size(), KX_SCC_STATUS_DIFF_NOT_DONE);
    // The comparison also runs for a full refresh when the provider answers extended queries,
    // because it supplies the versions that WriteVersions records.
    if ((flags_ & kOutOfDate) || extended) {
      // Out of date with import only gives 0x108, out of date alone 0x101, and a full refresh 1.
      statusFlags = (flags_ & kOutOfDate) ? 0x100u | ((flags_ & kImportOnly) ? 8u : 1u) : 1u;
      CompareWithRepository(items, statuses, statusFlags);
    }
    if ((flags_ & kExcludeCheckout) && !items.empty())
      ExcludeCheckedOut(items, (statusFlags & 0x20) ? &statuses : nullptr);
    // Comes after both filters, so no source is fetched for an item that will not be imported.
    if (!(flags_ & kImportOnly) && !ex_) {
      for (PL_ImportEntry* item : items) {
        if (!(item->flags & PL_IMPORT_ENTRY)) continue;
        const wchar_t* names[] = {item->sourceFile};
        if (FAILED(operations->GetLatest(1, names, nullptr)))
          Log(std::wstring(L"Unable to retrieve ") + item->sourceFile + L" from source control provider.");
        else if (logLevel_ > 2) Log(std::wstring(L"SCC GetLatestVersion: ") + item->sourceFile);
      }
    }
    operations->Release();
    int result = 0;
    // Kind 0 gives 2, kind 1 gives 1, kind 2 gives 3, and any other value gives 4.
    const int worker = kind == 1 ? 1 : kind == 0 ? 2 : kind == 2 ? 3 : 4;
    int count = 0;
    for (PL_ImportEntry* item : items)
      if (item->flags & PL_IMPORT_ENTRY) ++count;
    // The count of flagged items just decides whether there is work. The call itself gets the
    // length of the whole list, since unflagged items are still in it. A zero result means errors.
    if (count &&
        !PL_UtilEntryDeleteEx(context_, nullptr, context_->mainWindow, static_cast<int>(items.size()), list, worker)) {
      Log(L"Errors encountered during import/compile.  Check SMS log.");
      result = -22;
    }
    // Has to follow the import, because it goes by the status each item has afterwards. It also
    // runs after errors, so the items that succeeded still get their versions.
    if (extended) WriteVersions(items);
    // The same condition as for the fetch: files found on disk in import-only mode or by the Ex
    // variant are left alone.
    if (info_->deleteGeneratedFiles && !(flags_ & kImportOnly) && !ex_) {
      for (PL_ImportEntry* item : items) {
        if (!(item->flags & PL_IMPORT_ENTRY)) continue;
        // DeleteFileW refuses a read-only file, so the attribute is cleared first.
        SetFileAttributesW(item->sourceFile, FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(item->sourceFile);
      }
    }
    // Freed last, because the pointers in items refer to this list's entries.
    PL_FreeEntryList(context_->pool, list);
    return result;
  }

  // The caller gets a reference of its own to release. After SccClose the out parameter is null
  // and the result is E_NOINTERFACE.
  STDMETHODIMP GetSourceControl(IKX_SourceControl** engine) override {
    if (!engine) return E_POINTER;
    *engine = engine_;
    if (!engine_) {
      Log(L"Unable to obtain required Source Control Interface.    Operation cannot continue.");
      return E_NOINTERFACE;
    }
    engine_->AddRef();
    return S_OK;
  }
  STDMETHODIMP IsImportOnly(int* flag) override {
    // The Ex variant counts as import only whatever flags were set, since it fetches no sources.
    if (!flag) return E_FAIL;
    *flag = ex_ || (flags_ & kImportOnly) ? 1 : 0;
    return S_OK;
  }
  // Everything that logs comes before the engine is released, because Log writes through it. The
  // file map is undone before the disconnect. Once engine_ is null, a further call returns 0 in
  // place of a disconnect result.
  STDMETHODIMP SccClose() override {
    Log(L"KXTILVAR_SccClose");
    if (ex_ && offline_) RunFileMap(true);
    Withdraw();
    if (!engine_) return 0;
    const HRESULT result = engine_->Disconnect();
    engine_->Release();
    engine_ = nullptr;
    return result;
  }
  STDMETHODIMP SccGetLatestVer(int count, const wchar_t* const* files) override {
    Log(L"KXTILVAR_SccGetLatestVer");
    if (!engine_) return 0;
    IKX_SourceControlOperations* operations = Operations();
    if (!operations) return E_NOINTERFACE;
    std::vector<std::wstring> paths;
    for (int i = 0; i < count && files; ++i) {
      if (!files[i]) continue;
      std::wstring path = Absolute(files[i]);
      const size_t slash = path.find_last_of(L'\\');
      // Lower-cases the folder but keeps the file name as it was given: `C:\Work\Main.txt` becomes
      // `c:\work\Main.txt`.
      if (!casePreserving_ && slash != std::wstring::npos) path = Lower(path.substr(0, slash)) + path.substr(slash);
      paths.push_back(path);
      if (logLevel_ > 1) Log(L"\t" + path, 2);
    }
    // Built once paths is complete, since adding to that vector can move its strings and leave
    // earlier pointers dangling.
    std::vector<const wchar_t*> names;
    for (const std::wstring& path : paths) names.push_back(path.c_str());
    const HRESULT result = operations->GetLatest(static_cast<int>(names.size()), names.data(), nullptr);
    operations->Release();
    return result;
  }
  STDMETHODIMP IsOffline(int* flag) override {
    if (!flag) return E_FAIL;
    *flag = offline_ ? 1 : 0;
    return S_OK;
  }
  // Keeps the given path with its extension replaced: `c:\p\app.kxw` becomes `c:\p\app.kxc`, and a
  // path without a dot gets `.kxc` added. The file is not opened until SccSetTarget needs it.
  STDMETHODIMP SetOfflineStatusFile(const wchar_t* path) override {
    if (!path) return E_FAIL;
    statusFile_ = path;
    const size_t dot = statusFile_.find_last_of(L'.');
    statusFile_ = (dot == std::wstring::npos ? statusFile_ + L"." : statusFile_.substr(0, dot + 1)) + L"kxc";
    return S_OK;
  }
  // Ignores the reference count, so no pointer to this object may be used afterwards, whoever
  // holds it.
  STDMETHODIMP_(void) DeleteThis() override { delete this; }

 private:
  // A folder of that name does not count as a file.
  static bool FileExists(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
  }
  std::wstring Cased(const std::wstring& path) const { return casePreserving_ ? path : Lower(path); }

  // Without an engine the text is dropped, so this can be called at any time, also after SccClose.
  void Log(const std::wstring& text, int level = 0) {
    if (Engine* engine = Owned()) engine->Log(text.c_str(), level, 3);
  }
  // The owned engine's object (the engine's own lookup gives it without a reference).
  Engine* Owned() {
    void* self = nullptr;
    // Callers must not release the result, and it is good for as long as engine_ is held.
    if (!engine_ || engine_->QueryInterface(kxscc::IID_KxSourceControlEngine, &self) != S_OK) return nullptr;
    return static_cast<Engine*>(self);
  }
  // Returns a reference that the caller releases, or null when there is no engine or it lacks the
  // interface. Operations works the same way.
  IKX_SourceControlProperties* Settings() {
    IKX_SourceControlProperties* settings = nullptr;
    if (!engine_ ||
        FAILED(engine_->QueryInterface(IID_IKX_SourceControlProperties, reinterpret_cast<void**>(&settings))))
      return nullptr;
    return settings;
  }
  IKX_SourceControlOperations* Operations() {
    IKX_SourceControlOperations* operations = nullptr;
    if (!engine_ ||
        FAILED(engine_->QueryInterface(IID_IKX_SourceControlOperations, reinterpret_cast<void**>(&operations))))
      return nullptr;
    return operations;
  }

  // The file through the engine: 0, -29 without operations, -27 when it was not fetched.
  int Fetch(const std::wstring& file) {
    IKX_SourceControlOperations* operations = Operations();
    if (!operations) {
      Log(kxscc::FormatText(7098, kxscc::LoadText(7099).c_str()));
      return -29;
    }
    const wchar_t* names[] = {file.c_str()};
    const HRESULT fetched = operations->GetLatest(1, names, nullptr);
    operations->Release();
    if (FAILED(fetched)) {
      Log(kxscc::FormatText(7081, file.c_str(), kxscc::LoadText(7099).c_str()));
      return -27;
    }
    return 0;
  }

  // Imports the application object's source into an application library that does not hold it yet,
  // then makes it the session's default. Returns 0, -13 when the source or the list cannot be had,
  // or -29 without operations.
  int Bootstrap() {
    // The session gets a stand-by default application for the import, because the real one is not
    // in its library yet. It is replaced once the import has run.
    RtSetDefaultApplication(context_->session, L"kxruntime", L"__kx_default_application");
    Log(L"Bootstrapping Application...");
    // The source is expected beside the application library: application `app` in `c:\p\app.kxl`
    // is read from `c:\p\app.sra`.
    const std::wstring file = FolderOf(applicationLibrary_) + L"\\" + application_ + L".sra";
    if (flags_ & kImportOnly) {
      if (!FileExists(file)) {
        Log(L"Application object not found: " + file);
        return -13;
      }
    } else if (!ex_) {
      IKX_SourceControlOperations* operations = Operations();
      if (!operations) return -29;
      const wchar_t* names[] = {file.c_str()};
      const HRESULT fetched = operations->GetLatest(1, names, nullptr);
      operations->Release();
      if (FAILED(fetched)) {
        Log(L"ERROR. BootstrapApplication: GetLatestVersion failed for" + file);
        return -13;
      }
    }
    KCLIST list = KcListCreate(context_->pool, nullptr);
    if (!list) return -13;
    PL_AppendImportEntry(context_->pool, list, (application_ + L".sra").c_str(), applicationLibrary_.c_str(),
                         file.c_str(), PL_IMPORT_ENTRY);
    PL_UtilEntryDeleteEx(context_, nullptr, context_->mainWindow, 1, list, 0);
    RtSetDefaultApplication(context_->session, applicationLibrary_.c_str(), application_.c_str());
    PL_FreeEntryList(context_->pool, list);
    // Removes the source just when this method fetched it; a file that was already the user's
    // stays.
    if (!(flags_ & kImportOnly) && !ex_ && info_->deleteGeneratedFiles) {
      SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
      DeleteFileW(file.c_str());
    }
    return 0;
  }

  // One item per entry of each refresh library's map, its source file made absolute
  // against the local root.
  void BuildImportList(KCLIST list) {
    // Trailing backslashes are stripped below because MakeAbsoluteAgainst puts one between root
    // and entry. If the root cannot be read it stays empty.
    std::wstring root;
    if (IKX_SourceControlProperties* settings = Settings()) {
      IKcString* text = nullptr;
      if (SUCCEEDED(settings->GetLocalRoot(&text)) && text) {
        root = Text(text);
        text->Release();
      }
      settings->Release();
    }
    while (!root.empty() && root.back() == L'\\') root.pop_back();
    for (const std::wstring& library : refresh_) {
      const size_t dot = library.find_last_of(L'.');
      // This name serves the log messages; the engine is given the library's path.
      const std::wstring mapFile = (dot == std::wstring::npos ? library + L"." : library.substr(0, dot + 1)) + L"kxg";
      if (logLevel_ >= 2) Log(L"Build import list from map file: " + mapFile, 2);
      IKcString* file = MakeString(library);
      IKX_SourceControlMap* map = nullptr;
      IKcEnumUnknown* entries = nullptr;
      // Each step runs when the one before it succeeded. A library whose map cannot be read is
      // logged and adds no items, and the loop goes on with the next one.
      bool read = file && SUCCEEDED(engine_->GetSourceControlMap(this, file, 0x10, &map)) && map &&
                  map->OpenMap(this, 0) >= 0 && SUCCEEDED(map->ListEntries(&entries)) && entries;
      if (file) file->Release();
      if (read) {
        IUnknown* member = nullptr;
        ULONG fetched = 0;
        while (entries->Next(1, &member, &fetched) == S_OK && fetched == 1) {
          IKX_SourceControlMapEntry* entry = nullptr;
          if (SUCCEEDED(member->QueryInterface(IID_IKX_SourceControlMapEntry, reinterpret_cast<void**>(&entry))) &&
              entry) {
            IKcString* relative = nullptr;
            if (SUCCEEDED(entry->GetEntryPath(&relative)) && relative) {
              // With the root `c:\work`, an entry `gui\main.srw` becomes `c:\work\gui\main.srw`,
              // and `main.srw` is the name given to the import item.
              const std::wstring path = MakeAbsoluteAgainst(Text(relative), root);
              const size_t slash = path.find_last_of(L'\\');
              const std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
              if (PL_AppendImportEntry(context_->pool, list, name.c_str(), library.c_str(), path.c_str(),
                                       PL_IMPORT_ENTRY) &&
                  logLevel_ >= 3)
                Log(library + L"    " + name, 3);
              relative->Release();
            }
            entry->Release();
          }
          member->Release();
        }
        entries->Release();
        map->CloseMap(0);
      } else {
        Log(L"Unable to process map file: " + mapFile);
        Log(library + L" cannot be refreshed.");
      }
      if (map) map->Release();
    }
  }

  // Withdraws the registration with the host when it is still this object's.
  void Withdraw() {
    if (!services_) return;
    IUnknown* registered = nullptr;
    if (SUCCEEDED(services_->QueryService(IID_IKX_TilvarSourceControl, reinterpret_cast<void**>(&registered))) &&
        registered) {
      // Another object may have registered under the same id since, and its registration must
      // stay.
      if (registered == static_cast<IUnknown*>(this)) services_->RevokeService(IID_IKX_TilvarSourceControl);
      registered->Release();
    }
    services_ = nullptr;
  }

  // The engine's comparison of the items with the repository (by versions when the
  // provider answers extended status queries): items that need no import lose their
  // import flag, the repository's versions go into the items.
  void CompareWithRepository(const std::vector<PL_ImportEntry*>& items, std::vector<int32_t>& statuses,
                             uint32_t& statusFlags) {
    KCLIST files = KcListCreate(context_->pool, nullptr);
    IKcObjectList* libraries = nullptr;
    // On this path the items keep their import flags, so without a comparison everything is
    // imported.
    if (!files || FAILED(KcObjectListCreate(&libraries)) || !libraries) {
      if (files) KcListDestroy(files);
      return;
    }
    // Owns the names that the records point to. Both vectors get their full size here and must not
    // grow later, because the list holds the addresses of the records.
    std::vector<std::wstring> entries(items.size());
    std::vector<KX_SccFileEntry> records(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
      entries[i] = items[i]->objectName ? PL_CompiledEntryName(items[i]->objectName) : std::wstring();
      records[i].entryName = entries[i].empty() ? nullptr : entries[i].data();
      records[i].libraryPath = items[i]->library;
      records[i].fileName = items[i]->sourceFile;
      records[i].status = KX_SCC_STATUS_DIFF_NOT_DONE;
      // Bit 1 goes both ways: set, it asks for an import, and when DiffList returns with it
      // cleared the item loses its import flag.
      records[i].flags = (items[i]->flags & PL_IMPORT_ENTRY) ? 1u : 0u;
      KcListAppend(files, &records[i]);
    }
    for (const std::wstring& library : refresh_) {
      if (IKcString* text = MakeString(library)) {
        libraries->Append(text);
        text->Release();
      }
    }
    engine_->DiffList(files, libraries, &statusFlags);
    for (size_t i = 0; i < items.size(); ++i) {
      statuses[i] = records[i].status;
      if (!(records[i].flags & 1u)) items[i]->flags &= ~PL_IMPORT_ENTRY;
      // The version is copied into the pool because the record's own string is freed just below.
      // An item that already has a version keeps it. PL_IMPORT_VERSION marks the copy for
      // WriteVersions.
      if (records[i].version && records[i].version[0] && !items[i]->version) {
        items[i]->version = KcPoolStrDup(context_->pool, records[i].version, nullptr);
        if (items[i]->version) items[i]->flags |= PL_IMPORT_VERSION;
      }
      if (records[i].version) CoTaskMemFree(records[i].version);
    }
    KcListDestroy(files);
    libraries->Release();
  }

  // The versions of the imported items go into their libraries' source-control data, so
  // that the next out-of-date refresh compares against them. A compile failure of the
  // types (7078) still leaves the imported source.
  void WriteVersions(const std::vector<PL_ImportEntry*>& items) {
    if (logLevel_ > 2) Log(L"Refreshing SccMetadata in KXLs ...", 3);
    struct Written {
      std::wstring library, entry, version;
    };
    std::vector<Written> written;
    for (PL_ImportEntry* item : items) {
      if (!(item->flags & PL_IMPORT_ENTRY) || !(item->flags & PL_IMPORT_VERSION) || !item->version) continue;
      // The status is reset in the item itself, so the test on the next line lets it through.
      if (item->status == 7078) item->status = 0;
      if (item->status != 0 || !item->objectName || !item->library) continue;
      const std::wstring entry = PL_CompiledEntryName(item->objectName);
      if (entry.empty()) continue;
      if (logLevel_ > 2) Log(std::wstring(item->library) + L"(" + entry + L")   Version=" + item->version, 3);
      written.push_back({item->library, entry, item->version});
    }
    // Writes library by library, in the order of the refresh list. Library paths are compared
    // without regard to case. A version that cannot be recorded is logged and the others still
    // follow.
    for (const std::wstring& library : refresh_)
      for (const Written& one : written)
        if (lstrcmpiW(one.library.c_str(), library.c_str()) == 0 &&
            KcLibEntrySetRevision(context_->pool, library.c_str(), one.entry.c_str(), one.version.c_str()) != 0)
          Log(L"Unable to record the version of " + library + L"(" + one.entry + L")");
  }

  // Items checked out by this user are left out of the import; the statuses of the
  // comparison serve when it asked the provider already.
  void ExcludeCheckedOut(const std::vector<PL_ImportEntry*>& items, const std::vector<int32_t>* known) {
    if (known) {
      for (size_t i = 0; i < items.size(); ++i)
        if ((*known)[i] >= 0 && ((*known)[i] & 0x1000)) items[i]->flags &= ~PL_IMPORT_ENTRY;
      return;
    }
    KCLIST files = KcListCreate(context_->pool, nullptr);
    if (!files) return;
    // Sized once, as the list keeps the records' addresses.
    std::vector<KX_SccFileEntry> records(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
      records[i].fileName = items[i]->sourceFile;
      records[i].status = KX_SCC_STATUS_DIFF_NOT_DONE;
      records[i].flags = 1;
      KcListAppend(files, &records[i]);
    }
    engine_->RefreshStatusList(files, offline_ ? 2 : 3);
    for (size_t i = 0; i < items.size(); ++i)
      if (records[i].status >= 0 && (records[i].status & 0x1000)) items[i]->flags &= ~PL_IMPORT_ENTRY;
    // Only the statuses are wanted here; the version strings that came with them are the caller's
    // to free.
    for (KX_SccFileEntry& record : records)
      if (record.version) CoTaskMemFree(record.version);
    KcListDestroy(files);
  }

  // The file-map tool beside kxlibrary, by its full path, with "-u " to undo; its time
  // limit is "sccFileMapTimeout" of kx.ini's section "library" (seconds, 300).
  bool RunFileMap(bool undo) {
    wchar_t module[MAX_PATH + 1] = {};
    GetModuleFileNameW(PL_LibraryModule(), module, MAX_PATH + 1);
    const std::wstring tool = FolderOf(module) + L"\\SourceControlFileMap.exe";
    // Gives `"<folder>\SourceControlFileMap.exe" -u "c:\work"` when undoing. The constructor has
    // stripped the root's trailing backslashes; one before the closing quote would be parsed as an
    // escaped quote. CreateProcessW may write to its command line, so the text sits in a
    // modifiable string.
    std::wstring command = L"\"" + tool + L"\" " + (undo ? L"-u " : L"") + L"\"" + info_->localRoot + L"\"";
    const int seconds = SyProfileGetInt(context_, L"library", L"sccFileMapTimeout", kDefaultToolSeconds);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(tool.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
      Log(L"Unable to start " + tool);
      return false;
    }
    CloseHandle(process.hThread);
    // Starts as a failure, so a tool that runs out of time yields false.
    DWORD code = 1;
    // 300 seconds become 300000 milliseconds. A setting of 0 or less means no waiting: a tool that
    // has not ended by then is terminated.
    const DWORD waited = WaitForSingleObject(process.hProcess, seconds > 0 ? static_cast<DWORD>(seconds) * 1000 : 0);
    if (waited == WAIT_OBJECT_0) {
      GetExitCodeProcess(process.hProcess, &code);
      if (code != 0) Log(tool + L" failed with exit code " + std::to_wstring(code));
    } else {
      TerminateProcess(process.hProcess, 1);
      // TerminateProcess returns before the process is gone, so its end is awaited for up to five
      // seconds.
      WaitForSingleObject(process.hProcess, 5000);
      Log(tool + L" did not finish within " + std::to_wstring(seconds) + L" seconds");
    }
    CloseHandle(process.hProcess);
    return waited == WAIT_OBJECT_0 && code == 0;
  }

  LONG refs_ = 1;
  IKX_SourceControl* engine_ = nullptr;
  ISyServiceProvider* services_ = nullptr;  // the host as registered with, until SccClose
  IUnknown* host_;
  // Belongs to the caller, and is both read and written here.
  KXTILVAR_SccConnectProperties* info_;
  SyIdeContext* context_ = nullptr;
  std::wstring target_, application_, applicationLibrary_, statusFile_;
  // All libraries of the target, and those of them still to be refreshed.
  std::vector<std::wstring> libraries_, refresh_;
  int logLevel_ = 0;
  // As resolved by SccSetTarget, including the implied refresh choice.
  uint32_t flags_ = 0;
  bool casePreserving_ = false;
  bool offline_;
  bool ex_;
};

// The object starts with one reference, QueryInterface adds the caller's, and Release drops the
// first. If QueryInterface fails, that Release deletes the object.
HRESULT Make(IUnknown* host, KXTILVAR_SccConnectProperties* info, IKX_TilvarSourceControl** out,
             const wchar_t* password, int offline, bool ex) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!info) return E_INVALIDARG;
  TilvarSourceControl* object = nullptr;
  try {
    object = new TilvarSourceControl(host, info, password, offline != 0, ex);
  } catch (...) {
    return E_OUTOFMEMORY;
  }
  const HRESULT result = object->QueryInterface(IID_IKX_TilvarSourceControl, reinterpret_cast<void**>(out));
  object->Release();
  return result;
}

}  // namespace

// The four entry points differ in two ways: the Ex pair creates the variant that works from files
// on disk, and the forms without extended info pass no password and connect online.
extern "C" HRESULT KX_CreateTilvarSourceControlUsingExtendedInfo(IUnknown* host, KXTILVAR_SccConnectProperties* info,
                                                                 IKX_TilvarSourceControl** out, const wchar_t* password,
                                                                 int32_t offline) {
  return Make(host, info, out, password, offline, false);
}
extern "C" HRESULT KX_CreateTilvarSourceControlUsingInfo(IUnknown* host, KXTILVAR_SccConnectProperties* info,
                                                         IKX_TilvarSourceControl** out) {
  return Make(host, info, out, nullptr, 0, false);
}
extern "C" HRESULT KX_CreateTilvarSourceControlExUsingExtendedInfo(IUnknown* host, KXTILVAR_SccConnectProperties* info,
                                                                   IKX_TilvarSourceControl** out,
                                                                   const wchar_t* password, int32_t offline) {
  return Make(host, info, out, password, offline, true);
}
extern "C" HRESULT KX_CreateTilvarSourceControlExUsingInfo(IUnknown* host, KXTILVAR_SccConnectProperties* info,
                                                           IKX_TilvarSourceControl** out) {
  return Make(host, info, out, nullptr, 0, true);
}
