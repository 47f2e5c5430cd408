// Source-control maps: ".kxg" key files beside the file they describe. A library map
// keeps the section "Objects" (object file -> its library, both relative to the local
// root) and "Libraries" (each library once); a web map keeps "Directories" (each folder
// of a web target's files once). The map file is itself a controlled file: it is fetched
// or checked out before use and added or checked in after a change.
#include <objbase.h>

#include <new>

#include "kxcommon/kc_base.h"
#include "kxcommon/kc_path.h"
#include "sourcecontrol_internal.h"

// Keeps a key file beside a described file and lets callers read or change its entries while a
// source-control engine fetches, checks out, adds or checks in that key file. CreateMap builds a
// Map. OpenMap first synchronizes the file with the provider and then opens the store and its
// sections; the entry calls work on those sections, and CloseMap writes the store to disk before
// it talks to the provider. Engine caches maps by lower-cased path, so callers naming the same
// file share one open state, and FlushMaps closes them together. The C functions at the end build
// uncached maps for target files and use them to fetch a web target's files.
extern "C" HRESULT KX_CreateSourceIOFile(IKX_SourceControlIOObject** out);

namespace kxscc {

namespace {

// The section mask is the other two combined: 0x20019 | 0x20006 = 0x2001F.
constexpr DWORD kReadAccess = 0x20019, kWriteAccess = 0x20006, kSectionAccess = 0x2001F;
const wchar_t kCheckoutComment[] = L"Add/Remove entries in KXG file.";
const wchar_t kNewComment[] = L"New .KXG file";

// A string object of a text (null when memory runs out).
IKcString* Text(const std::wstring& text) {
  // The caller owns the object and must Drop it. The pointer stays null if creation fails, so null
  // is the one failure sign to test for.
  IKcString* object = nullptr;
  KcStringCreate(text.c_str(), &object);
  return object;
}

// Returns a copy, so the object may be released straight afterwards. A null object, a failed read
// and a null text all come back as an empty string, and callers that care must test for empty.
std::wstring TextOf(IKcString* object) {
  const wchar_t* text = nullptr;
  if (!object || FAILED(object->GetText(&text)) || !text) return std::wstring();
  return text;
}

// A path made relative to the local root, or absolute against it.
std::wstring PathFunction(wchar_t* (*function)(const wchar_t*, const wchar_t*), const std::wstring& path,
                          const std::wstring& root) {
  // The path function returns a buffer that is freed here with KcDelete once it is copied. When it
  // returns null the path is passed on unchanged, so the result is then neither shortened nor
  // completed.
  wchar_t* made = function(path.c_str(), root.c_str());
  if (!made) return path;
  std::wstring result(made);
  KcDelete(made);
  return result;
}
std::wstring Relative(const std::wstring& path, const std::wstring& root) {
  return PathFunction(KcPathMakeRelative, path, root);
}
std::wstring Absolute(const std::wstring& path, const std::wstring& root) {
  return PathFunction(KcPathMakeAbsolute, path, root);
}

// Clears the caller's own pointer as well as releasing it, so a second Drop of the same variable,
// or a Drop of one that was never filled, does nothing.
template <class T>
void Drop(T*& object) {
  if (object) object->Release();
  object = nullptr;
}

// The item interface of a browser item, else of the host that stands for it.
IKX_LibraryPainterItem* ItemOf(IUnknown* object, IUnknown* host) {
  // The object is tried first and the host is the fallback; either may be null. The returned
  // interface carries a reference that the caller must release.
  for (IUnknown* candidate : {object, host}) {
    IKX_LibraryPainterItem* item = nullptr;
    if (candidate &&
        SUCCEEDED(candidate->QueryInterface(IID_IKX_LibraryPainterItem, reinterpret_cast<void**>(&item))) && item)
      return item;
  }
  return nullptr;
}

// The exported source file's name of a library entry ("w_main.win" -> "w_main.srw");
// empty for a name of no known kind.
std::wstring SourceName(const std::wstring& entry) {
  // For "w_main.win" the dot is at 6 and the length is 10, so 10 - 6 = 4 (dot plus three letters)
  // passes the test; "w_main." is kept and "sr" and 'w' are added. The kind is compared without
  // regard to case. A name that starts with its last dot, has no dot, or has an extension of
  // another length gives an empty string.
  static const struct {
    const wchar_t* kind;
    wchar_t letter;
  } kKinds[] = {{L"apl", L'a'}, {L"gvo", L'd'}, {L"fun", L'f'}, {L"jjj", L'j'}, {L"men", L'm'}, {L"pip", L'p'},
                {L"qry", L'q'}, {L"str", L's'}, {L"udo", L'u'}, {L"win", L'w'}, {L"xxy", L'x'}};
  const size_t dot = entry.find_last_of(L'.');
  if (dot == 0 || dot == std::wstring::npos || entry.size() - dot != 4) return std::wstring();
  for (const auto& kind : kKinds)
    if (_wcsicmp(entry.c_str() + dot + 1, kind.kind) == 0) return entry.substr(0, dot + 1) + L"sr" + kind.letter;
  return std::wstring();
}

// What a map records of a browser item: a library entry's source file (the library's
// path, a backslash and the source name) with its library, or a file alone; paths
// relative to the local root.
HRESULT ItemValue(IKX_LibraryPainterItem* item, const std::wstring& root, std::wstring& name, std::wstring& library,
                  bool& hasLibrary) {
  // With root C:\work, library C:\work\app\core.lib and entry w_main.win, name becomes
  // app\core.lib\w_main.srw and library becomes app\core.lib. For a plain file library is left
  // untouched, so callers must look at hasLibrary before using it. An entry whose kind SourceName
  // does not know is refused with E_INVALIDARG and is not recorded.
  int entry = 0;
  IKcString* path = nullptr;
  if (FAILED(item->IsLibraryEntry(&entry)) || FAILED(item->GetItemPath(&path)) || !path) return E_FAIL;
  const std::wstring full = TextOf(path);
  Drop(path);
  if (full.empty()) return E_INVALIDARG;
  hasLibrary = entry != 0;
  if (!hasLibrary) {
    name = Relative(full, root);
    return S_OK;
  }
  IKcString* entryName = nullptr;
  if (FAILED(item->GetEntryName(&entryName)) || !entryName) return E_FAIL;
  const std::wstring source = SourceName(TextOf(entryName));
  Drop(entryName);
  if (source.empty()) return E_INVALIDARG;
  name = Relative(full + L"\\" + source, root);
  library = Relative(full, root);
  return S_OK;
}

// The kind of map a target file asks for by its "type": 0 web ("web", "jspweb"), 1 a
// library map, -1 when the file cannot be read or has no "type".
int TargetMapKind(const wchar_t* path) {
  // Reads the target as a key file. The value is lower-cased before the comparison, so "Web"
  // counts as web, and any other text, even an empty one, yields 1. Callers must test for a
  // negative result before treating the number as a yes or no, because -1 is also nonzero.
  ISySettingsKey* key = nullptr;
  if (!path || FAILED(SyOpenKeyFile(path, 0x20019, &key)) || !key) return -1;
  IKcString *name = Text(L"type"), *type = nullptr;
  const HRESULT read = name ? key->GetValue(name, &type) : E_OUTOFMEMORY;
  Drop(name);
  key->Release();
  if (FAILED(read) || !type) return -1;
  const std::wstring kind = Lower(TextOf(type));
  type->Release();
  return kind == L"web" || kind == L"jspweb" ? 0 : 1;
}

// ---- Map entries.

class MapEntry final : public IKX_SourceControlMapEntry, public IKX_SourceControlMapKXEntry {
 public:
  // A null library marks a plain file, which is different from an empty library text: the flag
  // comes from the pointer and not from the string. The new entry starts with one reference that
  // belongs to its creator.
  MapEntry(const std::wstring& root, const std::wstring& path, const std::wstring* library)
      : root_(root), path_(path), library_(library ? *library : std::wstring()), isLibraryEntry_(library != nullptr) {}

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    // IUnknown is answered through the first base, since the class has two interface bases and
    // object identity needs one fixed pointer.
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IKX_SourceControlMapEntry))
      *object = static_cast<IKX_SourceControlMapEntry*>(this);
    else if (isLibraryEntry_ && IsEqualIID(iid, IID_IKX_SourceControlMapKXEntry))
      *object = static_cast<IKX_SourceControlMapKXEntry*>(this);
    else return E_NOINTERFACE;
    // Only reached when an interface was handed out; the plain-file case has already left with
    // E_NOINTERFACE for the library interface, which is how a client tells the two kinds of entry
    // apart.
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }
  STDMETHODIMP_(ULONG) Release() override {
    // The new count is kept in a local because the object, and refs_ with it, is gone after
    // DeleteThis.
    const long left = InterlockedDecrement(&refs_);
    if (left == 0) DeleteThis();
    return static_cast<ULONG>(left);
  }
  STDMETHODIMP GetEntryPath(IKcString** relative) override { return Out(relative, path_); }
  STDMETHODIMP GetEntryFullPath(IKcString** full) override { return Out(full, Absolute(path_, root_)); }
  STDMETHODIMP_(void) DeleteThis() override { delete this; }
  STDMETHODIMP GetEntryFileName(IKcString** name) override {
    // "app\core.lib\w_main.srw" gives "w_main.srw"; a path without a backslash is already the file
    // name.
    const size_t slash = path_.find_last_of(L'\\');
    return Out(name, slash == std::wstring::npos ? path_ : path_.substr(slash + 1));
  }
  STDMETHODIMP GetEntryLibrary(IKcString** relative) override { return Out(relative, library_); }
  STDMETHODIMP GetEntryLibraryFullPath(IKcString** full) override { return Out(full, Absolute(library_, root_)); }

 private:
  static HRESULT Out(IKcString** out, const std::wstring& text) {
    if (!out) return E_POINTER;
    return KcStringCreate(text.c_str(), out);
  }
  // Private, so an entry cannot live on the stack or be deleted from outside; it ends through
  // Release and DeleteThis.
  ~MapEntry() = default;

  long refs_ = 1;
  std::wstring root_, path_, library_;
  bool isLibraryEntry_;
};

// ---- The maps.

class Map final : public IKX_SourceControlMap {
 public:
  Map(Engine* engine, IKcString* described, const std::wstring& file, bool library)
      : file_(file), engine_(engine), library_(library) {
    // The map keeps the engine alive while the engine's cache may keep the map alive. That circle
    // is broken by Engine::ReleaseMaps, which must run before either side can go away.
    engine_->AddRef();
    if (described) {
      described_ = described;
      described_->AddRef();
    }
    // The settings are copied once. A cached map goes on using the root, provider and refresh time
    // it was built with, even if the engine's settings change later.
    const Engine::MapSettings settings = engine_->MapSettingsOf();
    root_ = settings.localRoot;
    provider_ = settings.provider;
    logLevel_ = settings.logLevel;
    refreshMinutes_ = settings.refreshMinutes;
  }

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IKX_SourceControlMap)) return E_NOINTERFACE;
    *object = static_cast<IKX_SourceControlMap*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }
  STDMETHODIMP_(ULONG) Release() override {
    const long left = InterlockedDecrement(&refs_);
    if (left == 0) DeleteThis();
    return static_cast<ULONG>(left);
  }

  STDMETHODIMP IsLibraryMap(int* flag) override {
    if (!flag) return E_POINTER;
    *flag = library_ ? 1 : 0;
    return S_OK;
  }

  STDMETHODIMP IsMapOutOfDate(int* flag) override {
    if (!flag) return E_POINTER;
    *flag = 0;
    // Opening the map for reading already synchronizes it, and newFile_, tested below, is set by
    // that step.
    const HRESULT opened = OpenMap(nullptr, 0);
    if (opened < 0) {
      CloseMap(0);
      return opened;
    }
    if (GetFileAttributesW(file_.c_str()) == INVALID_FILE_ATTRIBUTES) {
      *flag = 1;
    } else if (!newFile_) {
      // Starts as "not done", so a Diff that leaves the status untouched is reported as out of
      // date and not as current.
      int32_t status = KX_SCC_STATUS_DIFF_NOT_DONE;
      engine_->Diff(file_.c_str(), nullptr, nullptr, 0x21, &status, nullptr);
      *flag = status & (SCC_STATUS_OUTOFDATE | KX_SCC_STATUS_DIFF_NOT_DONE) ? 1 : 0;
    }
    CloseMap(0);
    return S_OK;
  }

  STDMETHODIMP GetMapLocalRoot(IKcString** root) override {
    if (!root) return E_POINTER;
    return KcStringCreate(root_.c_str(), root);
  }

  STDMETHODIMP OpenMap(IUnknown* host, int forWriting) override {
    if (store_ && (!forWriting || writeMode_)) return 1;
    CloseMap(0);
    // Must be set before SynchronizeMapFile, which looks at it to decide whether to check the file
    // out. The failure paths below reset it, so that a later CloseMap does not try to undo a
    // checkout for a map that did not open.
    writeMode_ = forWriting ? 1 : 0;
    const HRESULT synchronized = SynchronizeMapFile(host);
    if (synchronized < 0) {
      writeMode_ = 0;
      return synchronized;
    }
    // A new map file, or one to be changed, is opened for writing (its commit makes it).
    const DWORD access = synchronized == 0 && !writeMode_ ? kReadAccess : kWriteAccess;
    const HRESULT opened = SyOpenKeyFile(file_.c_str(), access, &store_);
    if (FAILED(opened)) {
      store_ = nullptr;
      writeMode_ = 0;
      return opened;
    }
    return OpenMapSections();
  }

  STDMETHODIMP CloseMap(int commit) override {
    // CloseMapSections takes no argument, so the commit wish reaches it through committing_. It
    // has to run before the provider calls below, because Add and Checkin send the file that it
    // writes to disk.
    committing_ = commit;
    CloseMapSections();
    committing_ = 0;
    HRESULT result = S_OK;
    // A map opened locally or for reading makes no provider call here. Otherwise there are three
    // outcomes: a committed new file is added, a committed changed file is checked in, and the
    // rest has its checkout undone. So a commit without a change to a controlled map leaves no new
    // revision.
    if (!file_.empty() && writeMode_ && !localOnly_) {
      const wchar_t* names[] = {file_.c_str()};
      uint32_t quiet = KX_SCC_OPTIONS_NO_UI;
      HRESULT rc = S_OK;
      if (commit && newFile_) {
        rc = engine_->Add(1, names, kNewComment, &quiet, nullptr);
        // For this one provider the Add is followed by a Checkin; for the others Add is the last
        // step. newFile_ is cleared only when the steps taken returned S_OK.
        if (rc == S_OK && provider_ == L"Perforce SCM") rc = engine_->Checkin(1, names, kNewComment, &quiet);
        if (rc == S_OK) newFile_ = 0;
      } else if (commit && modified_) {
        rc = engine_->Checkin(1, names, kCheckoutComment, &quiet);
      } else {
        rc = engine_->Uncheckout(1, names, &quiet);
      }
      // Anything but S_OK counts as failure, including positive codes. The mode flags below are
      // reset in either case, so the map is closed afterwards whatever the result.
      if (rc != S_OK) result = E_FAIL;
    }
    writeMode_ = 0;
    modified_ = 0;
    localOnly_ = 0;
    return result;
  }

  STDMETHODIMP GetMapTarget(IKcString** file) override {
    if (!file) return E_POINTER;
    *file = described_;
    // The caller gets its own reference. The result may be null together with S_OK if the map was
    // built without a described file.
    if (described_) described_->AddRef();
    return S_OK;
  }

  STDMETHODIMP AddObject(IUnknown* object, IUnknown* host) override { return ChangeObject(object, host, true); }
  STDMETHODIMP RemoveObject(IUnknown* object, IUnknown* host) override { return ChangeObject(object, host, false); }

  STDMETHODIMP AddEntry(IKcString* file, IKcString* library) override {
    // Needs a map that was opened for writing. Both paths are made relative to the local root
    // first, so the stored entries do not depend on where the root lies.
    if (!writeMode_ || !file) return E_FAIL;
    IKcString* name = Text(Relative(TextOf(file), root_));
    IKcString* value = library ? Text(Relative(TextOf(library), root_)) : nullptr;
    // A null value is fine when no library was given, but means memory ran out when one was; the
    // test keeps the two apart.
    const HRESULT result = name && (value || !library) ? SetMapValue(name, value) : E_OUTOFMEMORY;
    Drop(name);
    Drop(value);
    return result;
  }

  STDMETHODIMP RemoveEntry(IKcString* file) override {
    if (!writeMode_ || !file) return E_FAIL;
    IKcString* name = Text(Relative(TextOf(file), root_));
    const HRESULT result = name ? RemoveMapValue(name) : E_OUTOFMEMORY;
    Drop(name);
    return result;
  }

  STDMETHODIMP FindEntry(IKcString* file, IKcString** relative, IKcString** library) override {
    if (!file || !relative || !library) return E_POINTER;
    *library = nullptr;
    *relative = Text(Relative(TextOf(file), root_));
    // The relative path is handed out before the map is opened, so it can be set even when the
    // call then fails. A file that has no entry gives S_OK with a null library.
    if (!*relative) return E_OUTOFMEMORY;
    const HRESULT opened = OpenMap(nullptr, 0);
    if (opened < 0) return opened;
    const HRESULT result = LookupMapValue(*relative, library);
    // Closes the map only if this call opened it. With a result of 1 someone else has it open,
    // perhaps for writing, and CloseMap(0) would undo that checkout and drop their sections. The
    // two listing methods follow the same rule.
    if (opened == 0) CloseMap(0);
    return result;
  }

  STDMETHODIMP ListEntries(IKcEnumUnknown** entries) override {
    if (!entries) return E_POINTER;
    *entries = nullptr;
    const HRESULT opened = OpenMap(nullptr, 0);
    if (opened < 0) return opened;
    const HRESULT result = EnumerateMapEntries(entries);
    if (opened == 0) CloseMap(0);
    return result;
  }

  STDMETHODIMP ListLibraries(IKcEnumUnknown** libraries) override {
    if (!libraries) return E_POINTER;
    *libraries = nullptr;
    // Only library maps have a "Libraries" section, so a web map answers E_NOTIMPL without being
    // opened. The library paths are the value names in that section and the value texts are not
    // used.
    if (!library_) return E_NOTIMPL;
    const HRESULT opened = OpenMap(nullptr, 0);
    if (opened < 0) return opened;
    IKcObjectList* list = nullptr;
    HRESULT result = KcObjectListCreate(&list);
    for (int i = 0; SUCCEEDED(result) && libraries_; ++i) {
      IKcString *name = nullptr, *value = nullptr;
      if (libraries_->EnumValue(i, &name, &value) != S_OK) break;
      list->Append(name);
      Drop(name);
      Drop(value);
    }
    if (SUCCEEDED(result)) result = list->GetEnumerator(libraries);
    Drop(list);
    if (opened == 0) CloseMap(0);
    return result;
  }

  STDMETHODIMP_(void) DeleteThis() override {
    // A map still open for writing has its checkout undone here, since commit is 0. This needs
    // engine_, so it comes first.
    CloseMap(0);
    Drop(described_);
    Engine* engine = engine_;
    engine_ = nullptr;
    delete this;
    // The engine is released last and through a local copy: the member is gone after the delete,
    // and this may be the reference that kept the engine alive.
    engine->Release();
  }

  STDMETHODIMP OpenMapSections() override {
    if (!store_) return E_FAIL;
    const wchar_t* const names[] = {L"Objects", L"Libraries", L"Directories"};
    ISySettingsKey** sections[] = {&objects_, &libraries_, &directories_};
    HRESULT result = S_OK;
    // A library map runs i = 0 and 1 (Objects, Libraries); a web map runs i = 2 alone
    // (Directories). For writing a missing section is created, while for reading it has to exist
    // or the open fails.
    for (int i = library_ ? 0 : 2; i < (library_ ? 2 : 3); ++i) {
      IKcString* name = Text(names[i]);
      if (!name) return E_OUTOFMEMORY;
      result = writeMode_ ? store_->CreateChild(name, kSectionAccess, sections[i])
                          : store_->OpenChild(name, kSectionAccess, sections[i]);
      Drop(name);
      if (FAILED(result)) {
        *sections[i] = nullptr;
        return result;
      }
    }
    return result;
  }

  // Writes the map file when the map was changed, or when a new map file is committed.
  STDMETHODIMP CloseMapSections() override {
    if (store_ && writeMode_ && (modified_ || (committing_ && newFile_))) {
      ISySettingsCommit* commit = nullptr;
      if (SUCCEEDED(store_->QueryInterface(IID_ISySettingsCommit, reinterpret_cast<void**>(&commit))) && commit) {
        // Local copies can be write-protected, and the read-only attribute would block the write
        // that Commit does. The other attributes are kept.
        SetFileAttributesW(file_.c_str(), GetFileAttributesW(file_.c_str()) & ~FILE_ATTRIBUTE_READONLY);
        commit->Commit();
        commit->Release();
      }
    }
    // Also reached when nothing is open. Drop accepts null and clears the pointers, so closing
    // twice is harmless, and a null store_ is what tells OpenMap that the map is closed.
    Drop(objects_);
    Drop(libraries_);
    Drop(directories_);
    Drop(store_);
    return S_OK;
  }

  STDMETHODIMP SetMapValue(IKcString* name, IKcString* value) override {
    if (!name) return E_POINTER;
    if (library_) {
      if (!objects_) return E_FAIL;
      // An object without a library is stored with an empty text, which EnumerateMapEntries later
      // reads back as "no library". Under "Libraries" the library path is the value name, so a
      // second object of the same library sets the same value again and adds no line.
      IKcString* empty = Text(L"");
      HRESULT result = objects_->SetValue(name, value ? value : empty);
      if (SUCCEEDED(result) && value && libraries_) result = libraries_->SetValue(value, empty);
      Drop(empty);
      modified_ = 1;
      return result;
    }
    if (!directories_) return E_FAIL;
    const std::wstring path = TextOf(name);
    const size_t slash = path.find_last_of(L'\\');
    // "web\img\a.gif" is recorded as the folder "web\img". A file directly in the local root has
    // no folder part, so nothing is stored and the call still succeeds.
    if (slash == std::wstring::npos) return S_OK;
    IKcString* folder = Text(path.substr(0, slash));
    HRESULT result = S_OK;
    // A folder already listed is not written again and leaves modified_ at 0, so adding a file to
    // a known folder does not cause a checkin.
    if (folder && directories_->HasValue(folder) != S_OK) {
      IKcString* empty = Text(L"");
      result = directories_->SetValue(folder, empty);
      Drop(empty);
      modified_ = 1;
    }
    Drop(folder);
    return result;
  }

  STDMETHODIMP RemoveMapValue(IKcString* name) override {
    // A web map stores folders and not files, and other files may still be in the folder, so
    // removing one file changes nothing and succeeds.
    if (!library_) return S_OK;
    if (!objects_ || !name) return E_FAIL;
    // Takes the object out of "Objects"; "Libraries" is not touched, as other objects may name the
    // same library.
    objects_->DeleteValue(name);
    modified_ = 1;
    return S_OK;
  }

  STDMETHODIMP LookupMapValue(IKcString* name, IKcString** value) override {
    if (!value) return E_POINTER;
    *value = nullptr;
    if (!library_ || !objects_ || !name) return S_OK;
    const std::wstring wanted = TextOf(name);
    // Walks the whole section so that the name can be compared without regard to case. The value
    // found passes to the caller with its reference, which is why it is not dropped on that path.
    // No match is S_OK with a null value.
    for (int i = 0;; ++i) {
      IKcString *key = nullptr, *text = nullptr;
      if (objects_->EnumValue(i, &key, &text) != S_OK) break;
      const bool same = _wcsicmp(TextOf(key).c_str(), wanted.c_str()) == 0;
      Drop(key);
      if (same) {
        *value = text;
        return S_OK;
      }
      Drop(text);
    }
    return S_OK;
  }

  STDMETHODIMP EnumerateMapEntries(IKcEnumUnknown** entries) override {
    if (!entries) return E_POINTER;
    *entries = nullptr;
    IKcObjectList* list = nullptr;
    HRESULT result = KcObjectListCreate(&list);
    if (FAILED(result)) return result;
    if (library_) {
      for (int i = 0; objects_; ++i) {
        IKcString *key = nullptr, *value = nullptr;
        if (objects_->EnumValue(i, &key, &value) != S_OK) break;
        const std::wstring library = TextOf(value);
        // An empty stored text becomes a null library pointer, so the entry refuses the library
        // interface. An entry that cannot be allocated is left out of the list, and the listing
        // goes on.
        MapEntry* entry = new (std::nothrow) MapEntry(root_, TextOf(key), library.empty() ? nullptr : &library);
        if (entry) {
          list->Append(static_cast<IKX_SourceControlMapEntry*>(entry));
          entry->Release();
        }
        Drop(key);
        Drop(value);
      }
    } else {
      // The controlled files of each folder, as the provider lists them.
      for (int i = 0; directories_; ++i) {
        IKcString *key = nullptr, *value = nullptr;
        if (directories_->EnumValue(i, &key, &value) != S_OK) break;
        // The map holds folder names relative to the root, while the engine is asked with the full
        // path; the files it returns are made relative again for the entry.
        const std::wstring folder = Absolute(TextOf(key), root_);
        Drop(key);
        Drop(value);
        for (const std::wstring& file : engine_->ListFolderFiles(folder)) {
          MapEntry* entry = new (std::nothrow) MapEntry(root_, Relative(file, root_), nullptr);
          if (!entry) continue;
          // The cast picks one of the two interface bases, because the conversion to IUnknown
          // would otherwise be ambiguous.
          list->Append(static_cast<IKX_SourceControlMapEntry*>(entry));
          entry->Release();
        }
      }
    }
    result = list->GetEnumerator(entries);
    list->Release();
    return result;
  }

 private:
  ~Map() = default;

  void Note(const wchar_t* text) {
    if (logLevel_ > 2) engine_->Log((text + file_).c_str(), 3, 3);
  }

  HRESULT ChangeObject(IUnknown* object, IUnknown* host, bool add) {
    if (!writeMode_) return E_FAIL;
    IKX_LibraryPainterItem* item = ItemOf(object, host);
    if (!item) return E_NOINTERFACE;
    std::wstring name, library;
    bool hasLibrary = false;
    HRESULT result = ItemValue(item, root_, name, library, hasLibrary);
    item->Release();
    if (FAILED(result)) return result;
    IKcString* nameText = Text(name);
    // A library text is made only for adding a library entry. Removal needs the name alone, and a
    // plain file is added with a null value.
    IKcString* value = add && hasLibrary ? Text(library) : nullptr;
    if (!nameText || (add && hasLibrary && !value)) result = E_OUTOFMEMORY;
    else result = add ? SetMapValue(nameText, value) : RemoveMapValue(nameText);
    Drop(nameText);
    Drop(value);
    return result;
  }

  // A tool that maps its files in locally (IsImportOnly of the tool-API host): true when
  // the provider must not be asked.
  static bool LocalOnly(IUnknown* host) {
    IKX_TilvarSourceControl* tool = nullptr;
    if (!host || FAILED(host->QueryInterface(IID_IKX_TilvarSourceControl, reinterpret_cast<void**>(&tool))) || !tool)
      return false;
    int flag = 0;
    const HRESULT asked = tool->IsImportOnly(&flag);
    tool->Release();
    return SUCCEEDED(asked) && flag != 0;
  }

  // 0 the map file is current, 1 it is not controlled (a new file), E_FAIL otherwise.
  HRESULT SynchronizeMapFile(IUnknown* host) {
    if (file_.empty()) return E_FAIL;
    // Decided anew at each open. CloseMap reads it later to know that the provider must be left
    // out there too.
    localOnly_ = LocalOnly(host) ? 1 : 0;
    if (localOnly_) {
      // Nothing is fetched: the map file must be there.
      const DWORD attributes = GetFileAttributesW(file_.c_str());
      if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        engine_->Log((L"KXG Synch FAILED: " + file_).c_str(), 1, 1);
        localOnly_ = 0;
        return E_FAIL;
      }
      newFile_ = 0;
      return S_OK;
    }
    // Stays 1 unless the provider turns out to control the file, so a new map file leaves with
    // result 1. OpenMap takes that as success and opens the file for writing.
    HRESULT result = 1;
    int32_t status = 0;
    const wchar_t* names[] = {file_.c_str()};
    const HRESULT fresh = engine_->GetStatusIfFresh(file_.c_str(), &status, nullptr, refreshMinutes_);
    // The provider is asked again if the cached status is not fresh, does not say controlled, or
    // carries the out-of-date or diff-not-done bit. A status that passes these tests saves both
    // the query and the fetch.
    if (fresh != S_OK || !(status & SCC_STATUS_CONTROLLED) ||
        (status & (KX_SCC_STATUS_DIFF_NOT_DONE | SCC_STATUS_OUTOFDATE))) {
      status = 0;
      // Asked of the provider even while a refresh runs: a status taken from the cache
      // then (possibly restored from the offline status file) could make a controlled
      // map file look new, and its changes would be written over an old copy.
      const HRESULT queried = engine_->Status(1, names, 13 | 0x20, &status, nullptr, nullptr);
      // A failed query, or a status of 0 or -1, is treated as "not controlled" and leads to a new
      // map file.
      if (queried == S_OK && status != 0 && status != -1) {
        uint32_t quiet = KX_SCC_OPTIONS_NO_UI;
        result = engine_->GetLatest(1, names, nullptr);
        // The latest revision is fetched before the checkout, so that changes are made on top of
        // the current content. If the fetch fails, no checkout is tried.
        if (writeMode_ && result == S_OK) result = engine_->Checkout(1, names, kCheckoutComment, &quiet);
        if (result != S_OK) {
          engine_->Log((L"KXG Synch FAILED: " + file_).c_str(), 1, 1);
          result = E_FAIL;
        } else {
          Note(L"KXG Synchronized: ");
        }
        newFile_ = 0;
      } else {
        newFile_ = 1;
      }
    } else {
      result = S_OK;
      // The cached status says the local copy is current, so there is no fetch here; a reader is
      // done and a writer still needs the checkout.
      if (writeMode_) {
        uint32_t quiet = KX_SCC_OPTIONS_NO_UI;
        result = engine_->Checkout(1, names, kCheckoutComment, &quiet);
        if (result != S_OK) result = E_FAIL;
      }
      newFile_ = 0;
      Note(L"KXG PREVIOUSLY Synchronized: ");
    }
    if (newFile_) Note(L"New KXG File: ");
    return result;
  }

  long refs_ = 1;
  std::wstring file_;
  ISySettingsKey* store_ = nullptr;
  Engine* engine_;
  IKcString* described_ = nullptr;
  std::wstring root_, provider_;
  // newFile_ and localOnly_ are set by SynchronizeMapFile, writeMode_ by OpenMap, and modified_ by
  // the calls that change a section. committing_ is nonzero only while CloseMap runs
  // CloseMapSections.
  int newFile_ = 1, writeMode_ = 0, modified_ = 0, committing_ = 0, localOnly_ = 0;
  int logLevel_ = 0, refreshMinutes_ = 10;
  bool library_;
  ISySettingsKey *objects_ = nullptr, *libraries_ = nullptr, *directories_ = nullptr;
};

}  // namespace

bool MapFileName(const std::wstring& described, std::wstring& out) {
  // Keeps size() - 4 below in range. "app.kxt" has its dot at 7 - 4 = 3 and becomes "app.kxg";
  // "page.html" has 'h' at 9 - 4 = 5 and becomes "page.html.kxg", since only a three-letter
  // extension is replaced.
  if (described.size() < 4) return false;
  out = described;
  if (out[out.size() - 4] == L'.') out.replace(out.size() - 3, 3, L"kxg");
  else out += L".kxg";
  return true;
}

// Nothing is read from disk or asked of the provider here; that waits for the first OpenMap. The
// caller receives the map's first reference.
HRESULT CreateMap(Engine* engine, IKcString* described, bool library, IKX_SourceControlMap** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!engine || !described) return E_FAIL;
  std::wstring file;
  if (!MapFileName(TextOf(described), file)) return E_INVALIDARG;
  Map* map = new (std::nothrow) Map(engine, described, file, library);
  if (!map) return E_OUTOFMEMORY;
  *out = map;
  return S_OK;
}

// ---- The engine's map cache.

STDMETHODIMP Engine::GetSourceControlMap(IUnknown*, IKcString* file, uint32_t flags, IKX_SourceControlMap** map) {
  if (!map) return E_FAIL;
  *map = nullptr;
  if (!file || mapsGone_) return E_FAIL;
  // Paths that differ only in case share one map. The flags matter only when the map is first
  // made: a cached map is returned as the kind it was created with.
  const std::wstring key = Lower(TextOf(file));
  for (const auto& [name, cached] : maps_)
    if (name == key) {
      cached->AddRef();
      *map = cached;
      return S_OK;
    }
  IKX_SourceControlMap* made = nullptr;
  const HRESULT result = CreateMap(this, file, (flags & 0x10) != 0, &made);
  if (FAILED(result)) return result;
  // The cache keeps the reference that came from CreateMap, and the AddRef below makes the
  // caller's own.
  maps_.emplace_back(key, made);
  made->AddRef();
  *map = made;
  return S_OK;
}

STDMETHODIMP Engine::FlushMaps(int commit) {
  if (mapsGone_) return E_FAIL;
  // Closed maps stay in the cache and open again on their next use. The first failure ends the
  // loop, so the maps after it are not closed by this call.
  for (const auto& entry : maps_) {
    const HRESULT result = entry.second->CloseMap(commit);
    if (result < 0) return result;
  }
  return S_OK;
}

STDMETHODIMP Engine::RegisterMapObjects(IUnknown* owner, IUnknown* objects, uint32_t flags) {
  if (!owner || !objects || mapsGone_) return E_FAIL;
  IKX_LibraryPainterItem* item = ItemOf(owner, nullptr);
  if (!item) return E_FAIL;
  IKcString* path = nullptr;
  HRESULT result = item->GetItemPath(&path);
  item->Release();
  if (FAILED(result) || !path) return E_FAIL;
  const std::wstring file = TextOf(path);
  IKcEnumUnknown* members = nullptr;
  IKcObjectList* list = nullptr;
  // The objects may come as a list or as an enumerator. If they are neither, members stays null
  // and the call fails below before a map is made.
  if (SUCCEEDED(objects->QueryInterface(IID_IKcObjectList, reinterpret_cast<void**>(&list))) && list) {
    list->GetEnumerator(&members);
    list->Release();
  } else {
    objects->QueryInterface(IID_IKcEnumUnknown, reinterpret_cast<void**>(&members));
  }
  const size_t dot = file.find_last_of(L'.');
  const bool target = dot != std::wstring::npos && _wcsicmp(file.c_str() + dot, L".kxt") == 0;
  // Only a .kxt file is asked for its type; other owners get a library map. A target whose type
  // cannot be read gives -1 and fails, so no map of a guessed kind is created.
  const int kind = target ? TargetMapKind(file.c_str()) : 1;
  IKX_SourceControlMap* map = nullptr;
  result = !members || kind < 0 ? E_FAIL : GetSourceControlMap(nullptr, path, kind ? 0x10 : 0, &map);
  Drop(path);
  // The map is not closed here. The cache holds it open for writing, so several calls can gather
  // changes under one checkout until FlushMaps commits or drops them.
  if (SUCCEEDED(result) && map) result = map->OpenMap(nullptr, 1);
  if (SUCCEEDED(result)) {
    // OpenMap returns 1 for a map that is already open, so the result is set back to S_OK. After
    // that the first failing member is remembered while the remaining ones are still handled.
    result = S_OK;
    for (IUnknown* member = nullptr; members->Next(1, &member, nullptr) == S_OK; member->Release()) {
      const HRESULT changed = flags & 1 ? map->AddObject(member, nullptr) : map->RemoveObject(member, nullptr);
      if (FAILED(changed) && result == S_OK) result = changed;
    }
  }
  Drop(map);
  Drop(members);
  return result;
}

void Engine::ReleaseMaps() {
  std::vector<std::pair<std::wstring, IKX_SourceControlMap*>> maps;
  // The cache is emptied before the maps are released. Releasing can close a map and call back
  // into the engine, which then finds no half-released entries.
  maps.swap(maps_);
  for (auto& entry : maps) entry.second->Release();
}

Engine::MapSettings Engine::MapSettingsOf() const {
  return MapSettings{settings_.localRoot, settings_.provider, settings_.logLevel, settings_.mapRefreshMinutes};
}

void Engine::Log(const wchar_t* text, int level, int mode) { WriteLog(log_, text, level, mode); }

void EngineLog(IKX_SourceControl* engine, const wchar_t* text, int level, int mode) {
  void* self = nullptr;
  // The engine's private interface id yields the Engine object itself, which the cast depends on.
  // Another implementation of the interface does not answer to it, and the text is then dropped.
  if (engine && SUCCEEDED(engine->QueryInterface(IID_KxSourceControlEngine, &self)) && self)
    static_cast<Engine*>(self)->Log(text, level, mode);
}

}  // namespace kxscc

// The map of a target file by its "type": "web" and "jspweb" get a web map, any other a
// library map.
extern "C" HRESULT CreateSourceControlMapForTarget(IUnknown*, IKcString* target, IKX_SourceControl* engine,
                                                   IKX_SourceControlMap** map) {
  if (!map) return E_POINTER;
  *map = nullptr;
  if (!target || !engine) return E_FAIL;
  // Exceptions must not cross the C interface, so each of them ends as an error code here.
  try {
    const wchar_t* path = nullptr;
    const int kind = SUCCEEDED(target->GetText(&path)) ? kxscc::TargetMapKind(path) : -1;
    if (kind < 0) return E_FAIL;
    void* self = nullptr;
    if (engine->QueryInterface(kxscc::IID_KxSourceControlEngine, &self) != S_OK || !self) return E_FAIL;
    kxscc::Engine* owner = static_cast<kxscc::Engine*>(self);
    // Made directly and not through the engine's cache, so the caller owns the only reference and
    // FlushMaps does not reach this map.
    return kxscc::CreateMap(owner, target, kind == 1, map);
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

// Fetches the files of a web target's map from the repository and write-protects those
// that are controlled and not checked out: 1 when they were fetched, else 0.
extern "C" int FetchWebTargetFiles(IUnknown* host, IKX_SourceControl* engine, IKcString* target) {
  if (!engine || !target) return 0;
  try {
    HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    int result = 0;
    IKX_SourceControlMap* map = nullptr;
    // Starts as a library map, so the work below needs a clear answer that this is a web map.
    int library = 1;
    if (SUCCEEDED(CreateSourceControlMapForTarget(host, target, engine, &map)) && map &&
        SUCCEEDED(map->IsLibraryMap(&library)) && !library) {
      std::vector<std::wstring> files;
      IKcEnumUnknown* entries = nullptr;
      if (SUCCEEDED(map->ListEntries(&entries)) && entries) {
        for (IUnknown* member = nullptr; entries->Next(1, &member, nullptr) == S_OK; member->Release()) {
          IKX_SourceControlMapEntry* entry = nullptr;
          IKcString* full = nullptr;
          if (SUCCEEDED(member->QueryInterface(IID_IKX_SourceControlMapEntry, reinterpret_cast<void**>(&entry))) &&
              entry && SUCCEEDED(entry->GetEntryFullPath(&full)) && full)
            files.push_back(kxscc::TextOf(full));
          kxscc::Drop(full);
          kxscc::Drop(entry);
        }
        entries->Release();
      }
      IKX_SourceControlOperations* operations = nullptr;
      if (!files.empty() &&
          SUCCEEDED(engine->QueryInterface(IID_IKX_SourceControlOperations, reinterpret_cast<void**>(&operations))) &&
          operations) {
        std::vector<const wchar_t*> names;
        // The pointers refer into the strings of files, so that vector must not change while names
        // is in use.
        for (const std::wstring& file : files) names.push_back(file.c_str());
        const int count = static_cast<int>(names.size());
        // Positive codes count as fetched too; only a negative result leaves 0.
        if (operations->GetLatest(count, names.data(), nullptr) >= 0) result = 1;
        // Filled with 0, which the loop below skips. If Status does not fill an entry, that file
        // is not write-protected.
        std::vector<int32_t> statuses(names.size(), 0);
        operations->Status(count, names.data(), 5, statuses.data(), nullptr, nullptr);
        IKX_SourceControlIOObject* io = nullptr;
        if (SUCCEEDED(KX_CreateSourceIOFile(&io)) && io) {
          for (int i = 0; i < count; ++i)
            if (statuses[i] != 0 && statuses[i] != -1 && !(statuses[i] & (SCC_STATUS_CHECKEDOUT | SCC_STATUS_DELETED)))
              io->SetReadOnly(names[i], nullptr, 1);
          io->Release();
        }
        operations->Release();
      }
    }
    kxscc::Drop(map);
    SyStatusText(SyGetIdeContext(), nullptr, 150, 0);
    SetCursor(previous);
    return result;
  } catch (...) {
    return 0;
  }
}

// A web target named relative to the local root: the target file and then its map's files
// fetched, and the target handed to the host; 1 when the host took it, else 0.
extern "C" int GetSourceControlledWebTarget(IKX_SourceControl* engine, const wchar_t* target,
                                            IKX_SourceControlHost* host) {
  if (!engine || !target || !*target) return 0;
  try {
    void* self = nullptr;
    if (engine->QueryInterface(kxscc::IID_KxSourceControlEngine, &self) != S_OK || !self) return 0;
    kxscc::Engine* owner = static_cast<kxscc::Engine*>(self);
    HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    const std::wstring root = owner->MapSettingsOf().localRoot;
    const std::wstring full = kxscc::Absolute(target, root);
    // Creates the last folder of the root only; CreateDirectoryW does not make missing parents.
    // The outcome is not tested here, and a fetch that cannot store its file ends in 0.
    if (!root.empty() && GetFileAttributesW(root.c_str()) == INVALID_FILE_ATTRIBUTES)
      CreateDirectoryW(root.c_str(), nullptr);
    const wchar_t* names[] = {full.c_str()};
    IKcString* file = kxscc::Text(full);
    int result = 0;
    // The order matters: FetchWebTargetFiles reads the target's type from disk, so the target file
    // itself has to be fetched first. The host is given the target only after its files have
    // arrived, and a null host gives 0 although the files were fetched.
    if (file && owner->GetLatest(1, names, nullptr) == S_OK && FetchWebTargetFiles(nullptr, engine, file) == 1 &&
        host && host->TakeTargetFile(file) == S_OK)
      result = 1;
    kxscc::Drop(file);
    SetCursor(previous);
    return result;
  } catch (...) {
    return 0;
  }
}
