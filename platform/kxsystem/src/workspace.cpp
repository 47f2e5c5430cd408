// The workspace model and its targets. A target lives over its target file (a key file):
// its "type", "title", "description" and "liblist", the key "Projects" with one list entry
// per project, "Assemblies" likewise, and the properties set on it; each change is written
// to the file at once. A target also keeps the table of the .NET types made known to it,
// and hands out its settings stores: a local one in the registry and its own file.
// The workspace keeps the targets, the default one and the current one, and answers for the
// open workspace file.
#include <windows.h>

#include <cwctype>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "file_properties.h"
#include "kxcommon/kc_path.h"
#include "kxnetmeta/kxnetmeta.h"
#include "kxs_internal.h"
#include "kxsystem_workspace.h"

namespace {

// Keeps targets as COM objects over their key files, and a workspace that holds references to
// them. SyLoadTarget opens a key file and gives the key to a Target, whose getters read it on
// demand and whose setters change it and then commit. Workspace owns its targets through targets_,
// while the default and current pointers borrow from that list, so code that drops or swaps a
// target must adjust them too. Builds, runs and activations go to the host as events.
// TargetSettings hands out a target's stores and keeps the target alive meanwhile.
const wchar_t* const kKinds[] = {L"KX",   L"WEB", L"JSPWEB", L"DNWIN",     L"DNWEB",
                                 L"DNWS", L"DNA", L"HBX",    L"APPSERVER", L"NWWS"};

using kxs::Text;

// A settings key over a target file's key (or one of its children) that writes the file
// after each change, so that what a store's user sets is kept without a commit of its own.
// One opened to read refuses changes.
class WriteThroughKey final : public kxs::Counted<ISySettingsKey> {
 public:
  WriteThroughKey(ISySettingsKey* inner, ISySettingsCommit* file, bool writable)
      : Counted(IID_IUnknown), inner_(inner), file_(file), writable_(writable) {
    // The wrapper takes references of its own, so whoever passes the two pointers in still has to
    // release theirs, as Wrap and QueryService do.
    inner_->AddRef();
    file_->AddRef();
  }
  ~WriteThroughKey() override {
    inner_->Release();
    file_->Release();
  }
  STDMETHODIMP CreateChild(IKcString* path, DWORD access, ISySettingsKey** child) override {
    if (!writable_) return Refuse(child);
    return Wrap(inner_->CreateChild(path, access, child), child);
  }
  STDMETHODIMP OpenChild(IKcString* path, DWORD access, ISySettingsKey** child) override {
    // Opening a child is allowed in a read-only store too. The child inherits writable_, so
    // changes stay refused at every level below.
    return Wrap(inner_->OpenChild(path, access, child), child);
  }
  STDMETHODIMP DeleteChild(IKcString* name) override {
    return writable_ ? Written(inner_->DeleteChild(name)) : E_ACCESSDENIED;
  }
  STDMETHODIMP EnumChild(int index, IKcString** name) override { return inner_->EnumChild(index, name); }
  STDMETHODIMP EnumValue(int index, IKcString** name, IKcString** value) override {
    return inner_->EnumValue(index, name, value);
  }
  STDMETHODIMP GetPath(IKcString** path) override { return inner_->GetPath(path); }
  STDMETHODIMP SetValue(IKcString* name, IKcString* value) override {
    return writable_ ? Written(inner_->SetValue(name, value)) : E_ACCESSDENIED;
  }
  STDMETHODIMP GetAccess(DWORD* access) override { return inner_->GetAccess(access); }
  STDMETHODIMP HasValue(IKcString* name) override { return inner_->HasValue(name); }
  STDMETHODIMP GetValue(IKcString* name, IKcString** value) override { return inner_->GetValue(name, value); }
  STDMETHODIMP GetValueCount(int* count) override { return inner_->GetValueCount(count); }
  STDMETHODIMP GetChildCount(int* count) override { return inner_->GetChildCount(count); }
  STDMETHODIMP DeleteValue(IKcString* name) override {
    return writable_ ? Written(inner_->DeleteValue(name)) : E_ACCESSDENIED;
  }

 private:
  static HRESULT Refuse(ISySettingsKey** child) {
    // Cleared so that a caller that looks at the pointer after the refusal finds null and not an
    // old value.
    if (child) *child = nullptr;
    return E_ACCESSDENIED;
  }
  HRESULT Wrap(HRESULT hr, ISySettingsKey** child) {
    if (FAILED(hr) || !child || !*child) return hr;
    // The wrapper holds its own reference to the child, so the plain one is released whether or
    // not the wrapper could be made. Without memory the caller gets null and E_OUTOFMEMORY.
    ISySettingsKey* wrapped = new (std::nothrow) WriteThroughKey(*child, file_, writable_);
    (*child)->Release();
    *child = wrapped;
    return wrapped ? hr : E_OUTOFMEMORY;
  }
  // After an accepted change the commit's result is what counts, so a change that the file did not
  // take is reported as a failure. A change that failed leaves the file alone.
  HRESULT Written(HRESULT hr) { return SUCCEEDED(hr) ? file_->Commit() : hr; }

  ISySettingsKey* inner_;
  ISySettingsCommit* file_;
  bool writable_;
};

// A registry key's name for a file path: "\" becomes "/".
std::wstring KeyNameOf(std::wstring path) {
  // A backslash separates registry keys, so a path used unchanged would become a chain of nested
  // keys. "C:\a\b.kxt" turns into "C:/a/b.kxt", a single key name.
  for (wchar_t& c : path)
    if (c == L'\\') c = L'/';
  return path;
}

// A pool copy of each list entry of the key `name` below `key`, appended to `list`.
HRESULT ReadEntries(ISySettingsKey* key, const wchar_t* name, KCLIST list) {
  if (!list) return E_INVALIDARG;
  SyIdeContext* context = SyGetIdeContext();
  if (!context) return E_UNEXPECTED;
  IKcString* childName = nullptr;
  ISySettingsKey* child = nullptr;
  HRESULT hr = KcStringCreate(name, &childName);
  // A file without the key stands for an empty list: hr keeps its success and the caller's list is
  // left as it was.
  if (SUCCEEDED(hr) && FAILED(key->OpenChild(childName, KEY_READ, &child))) child = nullptr;
  if (childName) childName->Release();
  if (FAILED(hr) || !child) return hr;
  for (int index = 0; SUCCEEDED(hr); ++index) {
    IKcString *entryName = nullptr, *value = nullptr;
    // Running out of values is the normal way out of the loop, so a failure here is not passed on
    // in hr.
    if (FAILED(child->EnumValue(index, &entryName, &value))) break;
    // List entries are the values without a name; named values under the same key are passed over.
    if (Text(entryName).empty()) {
      // The text must outlive the string objects released below, so it is copied into the
      // context's pool. The copies are the caller's to free, as GetRunnableProjects does with
      // KcPoolFree.
      wchar_t* copy = KcPoolStrDup(context->pool, Text(value).c_str(), nullptr);
      if (!copy || !KcListAppend(list, copy)) hr = E_OUTOFMEMORY;
    }
    entryName->Release();
    value->Release();
  }
  child->Release();
  return hr;
}

// The .NET types of a target by qualified name (names compared exactly).
class TypeTable final : public kxs::Counted<ISyTypeTable> {
 public:
  TypeTable() : Counted(IID_IUnknown) {}
  ~TypeTable() override {
    for (auto& entry : types_) entry.second->Release();
  }
  STDMETHODIMP FindType(IKcString* name, IUnknown** type) override {
    if (!type) return E_POINTER;
    *type = nullptr;
    // An unknown name gives S_FALSE with a null type, which SUCCEEDED lets through; callers need
    // to check the pointer or compare with S_OK.
    const auto found = types_.find(Text(name));
    if (found == types_.end()) return S_FALSE;
    *type = found->second;
    (*type)->AddRef();
    return S_OK;
  }
  STDMETHODIMP AddType(IKcString* name, IUnknown* type) override {
    const std::wstring key = Text(name);
    if (key.empty() || !type) return E_INVALIDARG;
    try {
      // The new reference is taken before the old one is dropped, so adding the same object again
      // under its name cannot destroy it. If the map cannot grow, the handler gives the reference
      // back.
      type->AddRef();
      IUnknown*& slot = types_[key];
      if (slot) slot->Release();
      slot = type;
      return S_OK;
    } catch (...) {
      type->Release();
      return E_OUTOFMEMORY;
    }
  }
  STDMETHODIMP GetTypeCount(int* count) override {
    if (!count) return E_POINTER;
    *count = static_cast<int>(types_.size());
    return S_OK;
  }

 private:
  std::map<std::wstring, IUnknown*> types_;
};

// One object behind seven interfaces, with a single reference count. Nothing read from the key is
// cached: kind, title, lists and properties are fetched from key_ on each call, so a change made
// through a settings store shows at once.
class Target final : public ISyTarget,
                     public ISyTargetInfo,
                     public ISyTargetProperties,
                     public ISyTargetRunProject,
                     public ISyTargetAssemblies,
                     public IKX_Target,
                     public IKX_DNTarget {
 public:
  // Takes over the caller's reference to the key without an AddRef; the destructor releases it.
  Target(std::wstring path, ISySettingsKey* key) : path_(std::move(path)), key_(key) {}
  ~Target() {
    if (entries_) entries_->Release();
    if (types_) types_->Release();
    key_->Release();
  }
  const std::wstring& Path() const { return path_; }

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    // IUnknown is answered with the ISyTarget base each time, as COM tells objects apart by that
    // pointer and the class has several IUnknown bases.
    if (IsEqualIID(iid, IID_IUnknown)) *object = static_cast<ISyTarget*>(this);
    if (IsEqualIID(iid, IID_ISyTargetInfo)) *object = static_cast<ISyTargetInfo*>(this);
    if (IsEqualIID(iid, IID_ISyTargetProperties)) *object = static_cast<ISyTargetProperties*>(this);
    if (IsEqualIID(iid, IID_ISyTargetRunProject)) *object = static_cast<ISyTargetRunProject*>(this);
    if (IsEqualIID(iid, IID_ISyTargetAssemblies)) *object = static_cast<ISyTargetAssemblies*>(this);
    if (IsEqualIID(iid, IID_IKX_Target)) *object = static_cast<IKX_Target*>(this);
    if (IsEqualIID(iid, IID_IKX_DNTarget)) *object = static_cast<IKX_DNTarget*>(this);
    // The folder interface is there just for kinds 1, 2 and 4 (WEB, JSPWEB, DNWEB), and the server
    // interface below for kind 8 (APPSERVER). The kind is read from the file at each query, so the
    // answer follows the "type" value.
    if (IsEqualIID(iid, IID_ISyTargetFolder)) {
      int kind = -1;
      GetKind(&kind);
      if (kind == 1 || kind == 2 || kind == 4) *object = static_cast<ISyTarget*>(this);
    }
    if (IsEqualIID(iid, IID_ISyTargetServer)) {
      int kind = -1;
      GetKind(&kind);
      if (kind == 8) *object = static_cast<ISyTarget*>(this);
    }
    if (!*object) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&references_); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG left = InterlockedDecrement(&references_);
    // Deletes through the final class itself, which is why the destructor need not be virtual.
    if (left == 0) delete this;
    return left;
  }
  STDMETHODIMP Reserved4() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved5() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved8() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved9() override { return E_NOTIMPL; }
  STDMETHODIMP FullRebuild() override { return Tell(L"rebuild full"); }
  STDMETHODIMP Debug() override { return Tell(L"debug"); }
  STDMETHODIMP Run() override { return Tell(L"run"); }
  STDMETHODIMP BuildIncremental() override { return Tell(L"rebuild incremental"); }
  // What the host carries out for the target: the step, the target file beside it.
  HRESULT Tell(const wchar_t* step) const {
    // The event names the step and the target file. S_OK means that it was reported and says
    // nothing about how the build or run went.
    kxs::Report(KXS_EVENT_BUILD, 0, 0, 0, path_.c_str(), step);
    return S_OK;
  }

  STDMETHODIMP GetPath(IKcString** path) override {
    if (!path) return E_POINTER;
    return KcStringCreate(path_.c_str(), path);
  }
  STDMETHODIMP ShowProperties(HWND owner) override {
    return kxs::ShowKeyFileProperties(owner, path_, key_, L"Target Properties");
  }
  STDMETHODIMP GetRoot(IKcString** root) override {
    if (!root) return E_POINTER;
    *root = nullptr;
    // Kinds outside the web group have no root and answer as if the interface were not there, here
    // and in SetRoot.
    if (!IsWebTarget()) return E_NOINTERFACE;
    const std::wstring stored = Value(L"Root");
    const std::wstring folder = Folder();
    // Without a stored root, or without a folder to resolve it against, the stored text goes back
    // as it is.
    if (stored.empty() || folder.empty()) return KcStringCreate(stored.c_str(), root);
    wchar_t* absolute = KcPathMakeAbsolute(stored.c_str(), folder.c_str());
    if (!absolute) return E_OUTOFMEMORY;
    const HRESULT hr = KcStringCreate(absolute, root);
    KcDelete(absolute);
    return hr;
  }
  STDMETHODIMP SetRoot(IKcString* root) override {
    if (!IsWebTarget()) return E_NOINTERFACE;
    std::wstring text = Text(root);
    const std::wstring folder = Folder();
    // The file holds the root relative to its own folder, the reverse of what GetRoot does, so the
    // two conversions must stay a pair. An empty text is stored unchanged and so clears the root.
    if (!text.empty() && !folder.empty()) {
      wchar_t* relative = KcPathMakeRelative(text.c_str(), folder.c_str());
      if (!relative) return E_OUTOFMEMORY;
      text = relative;
      KcDelete(relative);
    }
    IKcString *name = nullptr, *value = nullptr;
    HRESULT hr = KcStringCreate(L"Root", &name);
    if (SUCCEEDED(hr)) hr = KcStringCreate(text.c_str(), &value);
    if (SUCCEEDED(hr)) hr = key_->SetValue(name, value);
    if (value) value->Release();
    if (name) name->Release();
    // The key is changed first and the file written after; a value that could not be set is not
    // followed by a commit.
    return SUCCEEDED(hr) ? Commit() : hr;
  }
  STDMETHODIMP GetSettings(ISyServiceProvider** provider) override;
  STDMETHODIMP GetKind(int* kind) override {
    if (!kind) return E_POINTER;
    const std::wstring type = Value(L"type");
    *kind = -1;
    // The kind is the index in kKinds, compared without regard to case: "web" gives 1 and
    // "APPSERVER" gives 8. A missing or unknown type gives -1 and still S_OK. Other code tests
    // these numbers directly, so the order of the table must not change.
    for (int i = 0; i < static_cast<int>(sizeof kKinds / sizeof kKinds[0]); ++i)
      if (_wcsicmp(type.c_str(), kKinds[i]) == 0) *kind = i;
    return S_OK;
  }

  STDMETHODIMP GetDescription(IKcString** text) override {
    if (!text) return E_POINTER;
    return KcStringCreate(Value(L"description").c_str(), text);
  }
  STDMETHODIMP GetTitle(IKcString** text) override {
    if (!text) return E_POINTER;
    std::wstring title = Value(L"title");
    if (title.empty()) {
      // Without a stored title the file name stands in: "C:\apps\sales.kxt" gives "sales". The
      // test for dot > 0 keeps a name such as ".kxt" from becoming empty.
      const size_t slash = path_.find_last_of(L"\\/:");
      title = path_.substr(slash == std::wstring::npos ? 0 : slash + 1);
      const size_t dot = title.find_last_of(L'.');
      if (dot != std::wstring::npos && dot > 0) title.resize(dot);
    }
    return KcStringCreate(title.c_str(), text);
  }

  STDMETHODIMP GetLibraryList(IKcString** list) override {
    if (!list) return E_POINTER;
    *list = nullptr;
    // The file keeps the list relative to its own folder, and callers get it resolved against that
    // folder. An empty list, or a target path without a folder, is returned as stored.
    const std::wstring relative = Value(L"liblist");
    const size_t slash = path_.find_last_of(L"\\/");
    const std::wstring folder = slash == std::wstring::npos ? std::wstring() : path_.substr(0, slash + 1);
    if (relative.empty() || folder.empty()) return KcStringCreate(relative.c_str(), list);
    wchar_t* absolute = KcPathMakeAbsolute(relative.c_str(), folder.c_str());
    if (!absolute) return E_OUTOFMEMORY;
    const HRESULT hr = KcStringCreate(absolute, list);
    KcDelete(absolute);
    return hr;
  }
  STDMETHODIMP GetProjects(KCLIST list) override { return ReadEntries(key_, L"Projects", list); }
  STDMETHODIMP SetProjects(KCLIST list) override { return WriteEntries(L"Projects", list); }
  STDMETHODIMP SetProperty(IKcString* name, IKcString* value) override {
    // An unnamed value is how this file format marks a list entry, so a property has to have a
    // name.
    if (Text(name).empty()) return E_INVALIDARG;
    const HRESULT hr = key_->SetValue(name, value);
    return SUCCEEDED(hr) ? Commit() : hr;
  }

  STDMETHODIMP GetRunnableProjects(KCLIST list) override {
    if (!list) return E_INVALIDARG;
    SyIdeContext* context = SyGetIdeContext();
    // A temporary list takes the full entries, so that the caller's list receives just the
    // runnable ones, in a shortened form.
    KCLIST projects = context ? KcListCreate(context->pool, nullptr) : nullptr;
    if (!projects) return E_OUTOFMEMORY;
    HRESULT hr = GetProjects(projects);
    // "MARK&NAME&LIBRARY" runs as "NAME&LIBRARY".
    for (void* item = KcListFirst(projects); item; item = KcListNext(projects)) {
      auto* entry = static_cast<wchar_t*>(item);
      const wchar_t* amp = wcschr(entry, L'&');
      // Two ampersands are required: "M&app&main.kcl" is added as "app&main.kcl", while
      // "app&main.kcl" has one and is left out.
      if (SUCCEEDED(hr) && amp && wcschr(amp + 1, L'&')) {
        wchar_t* copy = KcPoolStrDup(context->pool, amp + 1, nullptr);
        if (!copy || !KcListAppend(list, copy)) hr = E_OUTOFMEMORY;
      }
      // Runs for each entry, also after a failure or for one left out, because the entries are
      // pool copies made by GetProjects. This is why the loop goes on when hr has failed.
      KcPoolFree(context->pool, entry);
    }
    KcListDestroy(projects);
    return hr;
  }
  STDMETHODIMP GetRunProject(IKcString** library, IKcString** name, int* set, void** reserved) override {
    if (!library || !name) return E_POINTER;
    *library = *name = nullptr;
    if (reserved) *reserved = nullptr;
    const std::wstring runName = Value(L"RunProjectName"), runLibrary = Value(L"RunProjectLib");
    // The name alone decides whether a run project is set; a missing library is handed back as "".
    if (set) *set = runName.empty() ? 0 : 1;
    if (runName.empty()) return S_FALSE;
    HRESULT hr = KcStringCreate(runLibrary.c_str(), library);
    if (SUCCEEDED(hr)) hr = KcStringCreate(runName.c_str(), name);
    return hr;
  }

  STDMETHODIMP GetAssemblies(KCLIST list) override { return ReadEntries(key_, L"Assemblies", list); }
  STDMETHODIMP SetAssemblies(KCLIST list) override { return WriteEntries(L"Assemblies", list); }
  STDMETHODIMP Reserved6() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved7() override { return E_NOTIMPL; }
  STDMETHODIMP ShowAssemblies(HWND owner) override {
    constexpr const wchar_t* kCaption = L".NET Assemblies";
    // A read-only file is not written over (the key file's commit would replace it).
    const DWORD attributes = GetFileAttributesW(path_.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
      const std::wstring text = L"Target file '" + path_ + L"' is read-only - cannot complete operation.";
      SyMessageBoxText(SyGetIdeContext(), owner, kCaption, text.c_str(), MB_OK | MB_ICONEXCLAMATION);
      return HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
    }
    try {
      const std::vector<std::wstring> before = Entries(L"Assemblies");
      std::vector<std::wstring> after = before;
      // A cancelled dialog and an unchanged list both end here, before the key or the file is
      // touched.
      if (!kxs::EditAssemblies(owner, path_, &after) || after == before) return S_FALSE;
      // The key is changed before the file is written, so a failure in either step has to be
      // undone: the old entries are put back below, the user is told, and the first error is
      // returned.
      HRESULT hr = ReplaceEntries(L"Assemblies", after);
      if (SUCCEEDED(hr)) hr = Commit();
      if (SUCCEEDED(hr)) return S_OK;
      // The model keeps what the file still holds.
      ReplaceEntries(L"Assemblies", before);
      const std::wstring text = L"Cannot write the target file '" + path_ + L"'.";
      SyMessageBoxText(SyGetIdeContext(), owner, kCaption, text.c_str(), MB_OK | MB_ICONEXCLAMATION);
      return hr;
    } catch (...) {
      return E_OUTOFMEMORY;
    }
  }
  // What the .NET metadata model asks of a target: the IDE's service provider as its context,
  // and its register of assembly entries (kept while the target lives).
  STDMETHODIMP GetContext(IUnknown** context) override {
    if (!context) return E_POINTER;
    *context = kxs::TheHost().context.services;
    // Without a service provider the call still succeeds, with a null context.
    if (*context) (*context)->AddRef();
    return S_OK;
  }
  STDMETHODIMP GetDNAEntries(IKcObjectList** entries) override {
    if (!entries) return E_POINTER;
    *entries = nullptr;
    // The list is made at the first request and then shared: later callers get the same object,
    // each with a reference of its own.
    if (!entries_ && FAILED(KcObjectListCreate(&entries_))) {
      entries_ = nullptr;
      return E_OUTOFMEMORY;
    }
    *entries = entries_;
    entries_->AddRef();
    return S_OK;
  }
  STDMETHODIMP SetDNAEntries(IKcObjectList* entries) override {
    // The new list gets its reference before the old one loses its own, so setting the list
    // already held does no harm. Null drops the list, and the next GetDNAEntries makes a fresh
    // one.
    if (entries) entries->AddRef();
    if (entries_) entries_->Release();
    entries_ = entries;
    return S_OK;
  }
  STDMETHODIMP GetTypeTable(ISyTypeTable** table) override {
    if (!table) return E_POINTER;
    *table = nullptr;
    // Made on first use, with the target keeping the initial reference and the caller getting
    // another. Types added through one caller are therefore seen by the others.
    if (!types_) types_ = new (std::nothrow) TypeTable();
    if (!types_) return E_OUTOFMEMORY;
    *table = types_;
    types_->AddRef();
    return S_OK;
  }

 private:
  // A value that is missing or cannot be read gives "", which the callers treat as not set.
  std::wstring Value(const wchar_t* name) const {
    IKcString *valueName = nullptr, *value = nullptr;
    std::wstring text;
    if (SUCCEEDED(KcStringCreate(name, &valueName)) && SUCCEEDED(key_->GetValue(valueName, &value))) text = Text(value);
    if (value) value->Release();
    if (valueName) valueName->Release();
    return text;
  }
  // Setters call this after changing key_, as the change reaches the file through the commit
  // interface and not through SetValue.
  HRESULT Commit() {
    ISySettingsCommit* commit = nullptr;
    HRESULT hr = key_->QueryInterface(IID_ISySettingsCommit, reinterpret_cast<void**>(&commit));
    if (SUCCEEDED(hr)) {
      hr = commit->Commit();
      commit->Release();
    }
    return hr;
  }
  // The list entries of the key `name` (none without the key).
  std::vector<std::wstring> Entries(const wchar_t* name) const {
    std::vector<std::wstring> entries;
    IKcString* childName = nullptr;
    ISySettingsKey* child = nullptr;
    if (SUCCEEDED(KcStringCreate(name, &childName)) && FAILED(key_->OpenChild(childName, KEY_READ, &child)))
      child = nullptr;
    if (childName) childName->Release();
    // The same walk as in ReadEntries, but into strings of its own, so that ShowAssemblies can
    // compare the lists before and after and put the old one back.
    for (int index = 0; child; ++index) {
      IKcString *entryName = nullptr, *value = nullptr;
      if (FAILED(child->EnumValue(index, &entryName, &value))) break;
      if (Text(entryName).empty()) entries.push_back(Text(value));
      entryName->Release();
      value->Release();
    }
    if (child) child->Release();
    return entries;
  }
  // Replaces the key `name` by one list entry per text, in the model only.
  HRESULT ReplaceEntries(const wchar_t* name, const std::vector<std::wstring>& entries) {
    IKcString* childName = nullptr;
    ISySettingsKey* child = nullptr;
    HRESULT hr = KcStringCreate(name, &childName);
    if (SUCCEEDED(hr)) {
      // The result is ignored because the key may not exist yet. Deleting first is what makes this
      // a replacement; otherwise the new entries would join the old ones.
      key_->DeleteChild(childName);
      hr = key_->CreateChild(childName, KEY_READ | KEY_WRITE, &child);
    }
    for (size_t i = 0; SUCCEEDED(hr) && i < entries.size(); ++i) {
      IKcString* value = nullptr;
      hr = KcStringCreate(entries[i].c_str(), &value);
      if (SUCCEEDED(hr)) {
        // A null name adds a further entry in a key file, in the order of the vector. A registry
        // key would instead overwrite its default value each time, so this works over a key file
        // alone.
        hr = child->SetValue(nullptr, value);
        value->Release();
      }
    }
    if (child) child->Release();
    if (childName) childName->Release();
    return hr;
  }
  // Replaces the key `name` by one list entry per text of the list, and writes the file.
  HRESULT WriteEntries(const wchar_t* name, KCLIST list) {
    if (!list) return E_INVALIDARG;
    // The texts are copied out first; the list and its items stay the caller's.
    std::vector<std::wstring> entries;
    for (void* item = KcListFirst(list); item; item = KcListNext(list))
      entries.emplace_back(static_cast<const wchar_t*>(item));
    const HRESULT hr = ReplaceEntries(name, entries);
    return SUCCEEDED(hr) ? Commit() : hr;
  }

  bool IsWebTarget() {
    int kind = -1;
    GetKind(&kind);
    // The kinds for which QueryInterface offers the folder or the server interface; the two places
    // must agree.
    return kind == 1 || kind == 2 || kind == 4 || kind == 8;
  }
  // The target file's folder with its last backslash, or "".
  std::wstring Folder() const {
    // The backslash is kept: "C:\apps\sales.kxt" gives "C:\apps\".
    const size_t slash = path_.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path_.substr(0, slash + 1);
  }

  // TargetSettings reads path_ and key_ directly to open the two stores.
  friend class TargetSettings;
  LONG references_ = 1;
  std::wstring path_;
  ISySettingsKey* key_;
  TypeTable* types_ = nullptr;
  IKcObjectList* entries_ = nullptr;  // the assembly entries, made on first use
};

// An unchecked downcast: an ISyTarget passed to the workspace must be a Target from this module,
// as SyLoadTarget makes them.
Target* AsTarget(ISyTarget* target) { return static_cast<Target*>(target); }

// A target's settings provider: its local store and its own, by id.
class TargetSettings final : public kxs::Counted<ISyServiceProvider> {
 public:
  // The reference keeps the target, and with it key_, alive for as long as a caller holds the
  // provider.
  explicit TargetSettings(Target* target) : Counted(IID_IUnknown), target_(target) { target_->AddRef(); }
  ~TargetSettings() override { target_->Release(); }
  STDMETHODIMP QueryService(REFIID id, void** service) override {
    if (!service) return E_POINTER;
    *service = nullptr;
    IID store{};
    auto* key = reinterpret_cast<ISySettingsKey**>(service);
    for (int number : {4, 5}) {
      // Stores 4 and 5 are the same registry key under the current user, one per target path; 4
      // opens it to read, 5 with full access. The key is created when missing, so even a first
      // read finds one.
      if (SyStoreInterfaceId(number, &store) && IsEqualIID(id, store))
        return kxs::OpenRegistryKey(HKEY_CURRENT_USER,
                                    kxs::RegistryRoot() + L"\\TargetSettings\\" + KeyNameOf(target_->path_),
                                    number == 4 ? KEY_READ : KEY_ALL_ACCESS, true, key);
    }
    for (int number : {8, 9}) {
      if (SyStoreInterfaceId(number, &store) && IsEqualIID(id, store)) {
        ISySettingsCommit* file = nullptr;
        // Stores 8 and 9 lie over the target's own file, and just 9 may change it. They share key_
        // with the target, so what is set through a store is visible in the target's getters
        // without reloading.
        HRESULT hr = target_->key_->QueryInterface(IID_ISySettingsCommit, reinterpret_cast<void**>(&file));
        if (FAILED(hr)) return hr;
        *key = new (std::nothrow) WriteThroughKey(target_->key_, file, number == 9);
        // The wrapper has its own reference by now, so the one from QueryInterface is given back
        // whether or not the wrapper was made.
        file->Release();
        return *key ? S_OK : E_OUTOFMEMORY;
      }
    }
    return E_NOINTERFACE;
  }
  STDMETHODIMP RegisterService(REFIID, IUnknown*) override { return E_NOTIMPL; }
  STDMETHODIMP RevokeService(REFIID) override { return E_NOTIMPL; }

 private:
  Target* target_;
};

// Defined after TargetSettings because it needs the complete class. The provider starts with one
// reference, the caller's.
STDMETHODIMP Target::GetSettings(ISyServiceProvider** provider) {
  if (!provider) return E_POINTER;
  *provider = new (std::nothrow) TargetSettings(this);
  return *provider ? S_OK : E_OUTOFMEMORY;
}

class TargetEnum final : public kxs::Counted<ISyTargetEnum> {
 public:
  explicit TargetEnum(std::vector<ISyTarget*> targets) : Counted(IID_IUnknown), targets_(std::move(targets)) {
    // Works on the member, as the parameter has been moved from. The enumerator has its own list
    // and references, so targets added or removed later do not disturb a walk in progress.
    for (ISyTarget* target : targets_) target->AddRef();
  }
  ~TargetEnum() override {
    for (ISyTarget* target : targets_) target->Release();
  }
  STDMETHODIMP Next(ULONG count, ISyTarget** target, ULONG* fetched) override {
    if (fetched) *fetched = 0;
    if (!target) return E_POINTER;
    *target = nullptr;
    // One target is handed out per call, with a reference for the caller. With two targets held,
    // the first two calls return S_OK and the third S_FALSE with a null pointer.
    if (count < 1 || next_ >= targets_.size()) return S_FALSE;
    *target = targets_[next_++];
    (*target)->AddRef();
    if (fetched) *fetched = 1;
    return S_OK;
  }

 private:
  std::vector<ISyTarget*> targets_;
  size_t next_ = 0;
};

// The model also answers for the open workspace file (the host's).
class Workspace final : public ISyWorkspace, public ISyWorkspaceFile {
 public:
  Workspace() = default;
  virtual ~Workspace() {
    for (ISyTarget* target : targets_) target->Release();
  }
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_ISyWorkspace)) *object = static_cast<ISyWorkspace*>(this);
    else if (IsEqualIID(iid, IID_ISyWorkspaceFile)) *object = static_cast<ISyWorkspaceFile*>(this);
    else return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&references_); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return left;
  }

  STDMETHODIMP GetWorkspaceName(IKcString** name) override {
    if (!name) return E_POINTER;
    *name = nullptr;
    std::wstring file = kxs::TheHost().workspaceFile;
    if (file.empty()) return E_FAIL;
    const size_t dot = file.find_last_of(L'.');
    const size_t slash = file.find_last_of(L"\\/");
    // Cuts the extension and keeps the folder: "C:\w\app.kxw" gives "C:\w\app". A dot before the
    // last slash belongs to a folder, and one right after it begins the name, so neither is cut.
    if (dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash + 1)) file.resize(dot);
    return KcStringCreate(file.c_str(), name);
  }
  STDMETHODIMP GetPath(IKcString** path) override {
    if (!path) return E_POINTER;
    *path = nullptr;
    const std::wstring& file = kxs::TheHost().workspaceFile;
    return file.empty() ? E_FAIL : KcStringCreate(file.c_str(), path);
  }
  STDMETHODIMP ShowProperties(HWND owner) override {
    // Works on a copy, so the path stays the same while the dialog is open even if the host's
    // changes.
    const std::wstring file = kxs::TheHost().workspaceFile;
    return file.empty() ? E_FAIL : kxs::ShowWorkspaceProperties(owner, file, this);
  }

  STDMETHODIMP Reserved4() override { return E_NOTIMPL; }
  STDMETHODIMP GetWorkspacePath(IKcString** path) override { return GetPath(path); }
  STDMETHODIMP Reserved8() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved13() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved17() override { return E_NOTIMPL; }
  STDMETHODIMP GetTargetContainer(IUnknown** container) override {
    if (!container) return E_POINTER;
    *container = static_cast<ISyWorkspace*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHODIMP Reserved19() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved20() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved21() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved22() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved23() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved24() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved25() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved26() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved27() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved28() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved29() override { return E_NOTIMPL; }

  STDMETHODIMP GetTargetCount(int* count) override {
    if (!count) return E_POINTER;
    *count = static_cast<int>(targets_.size());
    return S_OK;
  }
  STDMETHODIMP AddTarget(ISyTarget* target) override {
    if (!target) return E_INVALIDARG;
    try {
      for (ISyTarget*& held : targets_) {
        // A target for a file already held takes the place of the old object, at the same position
        // in the list, so one file is not held twice through this method.
        if (_wcsicmp(AsTarget(held)->Path().c_str(), AsTarget(target)->Path().c_str()) == 0) {
          if (held == target) return S_OK;
          // The new target is referenced and the borrowed default and current pointers are moved
          // over before the old one is released; in the other order they could point at a
          // destroyed object.
          target->AddRef();
          Replace(held, target);
          held->Release();
          held = target;
          return S_OK;
        }
      }
      // The list grows before the reference is taken, so running out of memory leaves the count as
      // it was.
      targets_.push_back(target);
    } catch (...) {
      return E_OUTOFMEMORY;
    }
    target->AddRef();
    return S_OK;
  }
  STDMETHODIMP SetTargets(KCLIST paths) override {
    if (!paths) return E_INVALIDARG;
    // The new targets are loaded into a list of their own, and the old ones stay in place until
    // that is complete. A path that cannot be loaded is skipped, and the result is then S_FALSE
    // with the remaining targets set.
    std::vector<ISyTarget*> loaded;
    HRESULT hr = S_OK;
    try {
      for (void* item = KcListFirst(paths); item; item = KcListNext(paths)) {
        ISyTarget* target = nullptr;
        IKcString* path = nullptr;
        if (SUCCEEDED(KcStringCreate(static_cast<const wchar_t*>(item), &path)) &&
            SUCCEEDED(SyLoadTarget(nullptr, path, &target, nullptr)))
          loaded.push_back(target);
        else hr = S_FALSE;
        if (path) path->Release();
      }
    } catch (...) {
      for (ISyTarget* target : loaded) target->Release();
      return E_OUTOFMEMORY;
    }
    for (ISyTarget* target : targets_) target->Release();
    targets_ = std::move(loaded);
    // Both pointers borrowed from the list just released, so they must go with it; the caller
    // chooses a default and a current target anew.
    default_ = current_ = nullptr;
    return hr;
  }
  STDMETHODIMP FindTarget(IKcString* path, ISyTarget** target) override {
    if (!target) return E_POINTER;
    *target = nullptr;
    const std::wstring wanted = Text(path);
    for (ISyTarget* held : targets_) {
      if (_wcsicmp(AsTarget(held)->Path().c_str(), wanted.c_str()) == 0) {
        held->AddRef();
        *target = held;
        return S_OK;
      }
    }
    return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
  }
  STDMETHODIMP EnumTargets(ISyTargetEnum** targets) override {
    if (!targets) return E_POINTER;
    *targets = new (std::nothrow) TargetEnum(targets_);
    return *targets ? S_OK : E_OUTOFMEMORY;
  }
  STDMETHODIMP SetDefaultTarget(ISyTarget* target) override { return Choose(target, &default_); }
  STDMETHODIMP GetDefaultTarget(ISyTarget** target) override { return Hand(default_, target); }
  STDMETHODIMP SetCurrentTarget(ISyTarget* target) override { return Choose(target, &current_); }
  STDMETHODIMP GetCurrentTarget(ISyTarget** target) override { return Hand(current_, target); }
  STDMETHODIMP GetApplicationObject(IUnknown** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    // Having no current target is S_FALSE here, whereas GetCurrentTarget answers E_FAIL for the
    // same state.
    if (!current_) return S_FALSE;
    *object = static_cast<ISyTarget*>(current_);
    (*object)->AddRef();
    return S_OK;
  }
  STDMETHODIMP GetTargetFlag(ISyTarget* target, int* flag) override {
    if (!flag) return E_POINTER;
    *flag = target && target == default_ ? 1 : 0;
    return S_OK;
  }
  STDMETHODIMP RemoveTarget(ISyTarget* target) override {
    const size_t index = IndexOf(target);
    if (index == targets_.size()) return E_INVALIDARG;
    // The held object is used from here on, since the caller may have passed another object for
    // the same file.
    ISyTarget* held = targets_[index];
    // The file first: when it cannot be written the model keeps the target too.
    const std::wstring& file = kxs::TheHost().workspaceFile;
    if (!file.empty()) {
      const HRESULT hr = kxs::RemoveWorkspaceTarget(file, AsTarget(held)->Path());
      if (FAILED(hr)) return hr;
    }
    // The borrowed pointers are cleared before the release below, which may destroy the target.
    if (default_ == held) default_ = nullptr;
    if (current_ == held) current_ = nullptr;
    targets_.erase(targets_.begin() + static_cast<std::ptrdiff_t>(index));
    held->Release();
    return S_OK;
  }
  STDMETHODIMP ActivateTarget(ISyTarget* target) override {
    const size_t index = IndexOf(target);
    if (index == targets_.size()) return E_INVALIDARG;
    // Only the host is told; the current target stays what it was until SetCurrentTarget is
    // called.
    return AsTarget(targets_[index])->Tell(L"activate");
  }
  STDMETHODIMP IncrementalBuildWorkspace() override { return BuildAll(false); }
  STDMETHODIMP FullBuildWorkspace() override { return BuildAll(true); }
  STDMETHODIMP PrepareDebug(ISyTarget* target) override {
    const size_t index = IndexOf(target);
    if (index == targets_.size()) return E_INVALIDARG;
    return AsTarget(targets_[index])->Tell(L"prepare debug");
  }

 private:
  void Replace(ISyTarget* from, ISyTarget* to) {
    if (default_ == from) default_ = to;
    if (current_ == from) current_ = to;
  }
  // The target must belong to the workspace; one not yet in it is taken in.
  HRESULT Choose(ISyTarget* target, ISyTarget** slot) {
    if (!target) return E_INVALIDARG;
    // Brings the target into the list first, replacing an older object for the same file if there
    // is one, because the slot holds no reference of its own.
    const HRESULT hr = AddTarget(target);
    if (FAILED(hr)) return hr;
    for (ISyTarget* held : targets_)
      if (_wcsicmp(AsTarget(held)->Path().c_str(), AsTarget(target)->Path().c_str()) == 0) *slot = held;
    return S_OK;
  }
  // The index of the held target of the target's file, or the number of targets.
  size_t IndexOf(ISyTarget* target) const {
    // The size serves as "not found", so callers must compare with it before they use the index. A
    // null target is never found.
    if (!target) return targets_.size();
    for (size_t i = 0; i < targets_.size(); ++i)
      if (targets_[i] == target ||
          _wcsicmp(AsTarget(targets_[i])->Path().c_str(), AsTarget(target)->Path().c_str()) == 0)
        return i;
    return targets_.size();
  }
  HRESULT BuildAll(bool full) {
    if (targets_.empty()) return S_FALSE;
    // A copy: a build may not change the list it walks.
    std::vector<ISyTarget*> targets = targets_;
    // Each target in the copy gets a reference, so one removed from the workspace during the walk
    // stays valid until its turn is over. Results of the single builds are not collected.
    for (ISyTarget* target : targets) target->AddRef();
    for (ISyTarget* target : targets) {
      if (full) target->FullRebuild();
      else target->BuildIncremental();
      target->Release();
    }
    return S_OK;
  }
  static HRESULT Hand(ISyTarget* target, ISyTarget** out) {
    if (!out) return E_POINTER;
    *out = target;
    // The out pointer is set to null before the failure is returned, so callers can test either
    // one.
    if (!target) return E_FAIL;
    target->AddRef();
    return S_OK;
  }

  LONG references_ = 1;
  std::vector<ISyTarget*> targets_;
  ISyTarget* default_ = nullptr;  // held through targets_
  ISyTarget* current_ = nullptr;
};

}  // namespace

// On success the caller owns the one reference the new target starts with.
KXSAPI HRESULT SyLoadTarget(ISyServiceProvider*, IKcString* path, ISyTarget** target, void*) {
  if (!target) return E_POINTER;
  *target = nullptr;
  const std::wstring file = Text(path);
  if (file.empty()) return E_INVALIDARG;
  ISySettingsKey* key = nullptr;
  // Opened for reading and writing because the target's setters use this same key for as long as
  // it lives.
  const HRESULT hr = SyOpenKeyFile(file.c_str(), KEY_READ | KEY_WRITE, &key);
  if (FAILED(hr)) return hr;
  *target = new (std::nothrow) Target(file, key);
  if (*target) return S_OK;
  // The key passes to the target when that is made; without a target it must be released here.
  key->Release();
  return E_OUTOFMEMORY;
}

KXSAPI HRESULT KX_CreateTarget(IKcString* path, IUnknown* container, ISyTarget** target, void*) {
  if (!target) return E_INVALIDARG;
  *target = nullptr;
  // The container must be given but is not used beyond this check: the new target is not added to
  // a workspace.
  if (!container || Text(path).empty()) return E_INVALIDARG;
  return SyLoadTarget(nullptr, path, target, nullptr);
}

KXSAPI int SyOpenDesignerProject(ISyServiceProvider*, IKcString* path, int* opened) {
  if (opened) *opened = 0;
  const std::wstring file = Text(path);
  // A path that does not exist gives -1, with `opened` at 0 and the host's project left unchanged.
  if (file.empty() || GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES) return -1;
  // Naming the file to the host is the whole of opening it here; its contents are not read.
  KxsHostSetProject(file.c_str());
  if (opened) *opened = 1;
  return 0;
}

namespace kxs {

ISyWorkspace* MakeWorkspace() { return new (std::nothrow) Workspace; }

// The path of the current target's file, or "".
std::wstring CurrentTargetPath() {
  std::wstring path;
  SyIdeContext* context = SyGetIdeContext();
  ISyWorkspace* workspace = nullptr;
  ISyTarget* target = nullptr;
  // The workspace is found through the context's services. Each step runs only if the one before
  // it succeeded, so without a context, a workspace or a current target the path stays "".
  if (context && context->services &&
      SUCCEEDED(context->services->QueryService(IID_ISyWorkspace, reinterpret_cast<void**>(&workspace))) &&
      SUCCEEDED(workspace->GetCurrentTarget(&target))) {
    IKcString* text = nullptr;
    if (SUCCEEDED(target->GetPath(&text))) path = Text(text);
    if (text) text->Release();
  }
  // Released separately because the workspace may have been found while the current target was
  // not.
  if (target) target->Release();
  if (workspace) workspace->Release();
  return path;
}

}  // namespace kxs
