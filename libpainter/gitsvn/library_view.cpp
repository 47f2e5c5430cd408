// The library painter view's queries over the open workspace and its targets.
#include "library_view.h"

#include <cstring>
#include <cwchar>
#include <vector>

#include "browser/provider.h"
#include "kxcommon/kc_url.h"
#include "front_end.h"
#include "painter/action_requests.h"

extern "C" HRESULT KX_GetSourceControl(IUnknown* host, IKX_SourceControl** out);
extern "C" unsigned WINAPI UB_GetPathKind(const wchar_t* path);

namespace {

std::wstring Full(const std::wstring& path) {
  wchar_t full[1024];
  const DWORD n = GetFullPathNameW(path.c_str(), 1024, full, nullptr);
  return n && n < 1024 ? std::wstring(full, n) : path;
}

bool SamePath(const std::wstring& a, const std::wstring& b) {
  return !a.empty() && _wcsicmp(Full(a).c_str(), Full(b).c_str()) == 0;
}

}  // namespace

PL_EntryRecord* PL_NewEntryRecord(KCPOOL pool) {
  if (!pool) return nullptr;
  auto* record = static_cast<PL_EntryRecord*>(KcPoolAlloc(pool, sizeof(PL_EntryRecord), nullptr));
  if (record) {
    memset(record, 0, sizeof(PL_EntryRecord));
    record->type = PL_ENTRY_FORM;
  }
  return record;
}

namespace {

void FreeText(KCPOOL pool, wchar_t*& text) {
  if (text) KcPoolFree(pool, text);
  text = nullptr;
}

void FreeRecord(KCPOOL pool, PL_EntryRecord* record) {
  for (wchar_t** text : {&record->text1, &record->comment, &record->name, &record->path, &record->text2, &record->text3,
                         &record->text4, &record->url})
    FreeText(pool, *text);
  KcPoolFree(pool, record);
}

wchar_t* PoolCopy(KCPOOL pool, const std::wstring& text) { return KcPoolStrDup(pool, text.c_str(), nullptr); }

// A text property; false when the object has none.
bool ReadProperty(IUnknown* object, const wchar_t* key, std::wstring* text) {
  IKX_PropertySet* set = nullptr;
  if (!object || FAILED(object->QueryInterface(IID_IKX_PropertySet, reinterpret_cast<void**>(&set))) || !set)
    return false;
  IKcString* name = nullptr;
  IKcString* value = nullptr;
  const bool found = SUCCEEDED(KcStringCreate(key, &name)) && SUCCEEDED(set->GetPropertyAsString(name, &value));
  if (found) *text = UB_Text(value);
  if (value) value->Release();
  if (name) name->Release();
  set->Release();
  return found;
}

// An editable copy of the item's "URL" bag, or null.
IKX_PropertySet* EditableUrl(IUnknown* item) {
  IKX_PropertySet* set = nullptr;
  if (!item || FAILED(item->QueryInterface(IID_IKX_PropertySet, reinterpret_cast<void**>(&set))) || !set)
    return nullptr;
  IKcString* name = nullptr;
  IKcString* value = nullptr;
  IKX_PropertySet* bag = nullptr;
  IKX_PropertySet* editable = nullptr;
  if (SUCCEEDED(KcStringCreate(L"URL", &name)) && SUCCEEDED(set->GetPropertyAsString(name, &value)) && value &&
      SUCCEEDED(
          reinterpret_cast<IUnknown*>(value)->QueryInterface(IID_IKX_PropertySet, reinterpret_cast<void**>(&bag))) &&
      bag && FAILED(KcPropBagEdit(bag, &editable)))
    editable = nullptr;
  if (bag) bag->Release();
  if (value) value->Release();
  if (name) name->Release();
  set->Release();
  return editable;
}

bool BagValue(IKX_PropertySet* bag, const wchar_t* key, std::wstring* text) { return ReadProperty(bag, key, text); }

void BagSet(IKX_PropertySet* bag, const wchar_t* key, const wchar_t* value) {
  IKcString* name = nullptr;
  IKcString* text = nullptr;
  if (SUCCEEDED(KcStringCreate(key, &name)) && SUCCEEDED(KcStringCreate(value ? value : L"", &text)))
    bag->SetPropertyAsString(name, text);
  if (text) text->Release();
  if (name) name->Release();
}

void BagRemove(IKX_PropertySet* bag, const wchar_t* key) {
  IKcString* name = nullptr;
  if (SUCCEEDED(KcStringCreate(key, &name))) bag->DeleteProperty(name);
  if (name) name->Release();
}

struct EntryType {
  const wchar_t* type;
  int32_t code;
  const wchar_t* extension;  // null: the name is the label alone
};
constexpr EntryType kEntryTypes[] = {
    {L"Application", PL_ENTRY_APPLICATION, L"apl"},
    {L"Gridvale", PL_ENTRY_GRIDVALE, L"gvo"},
    {L"Function", PL_ENTRY_FUNCTION, L"fun"},
    {L"Project", PL_ENTRY_PROJECT, L"jjj"},
    {L"Menu", PL_ENTRY_MENU, L"men"},
    {L"Pipeline", PL_ENTRY_PIPELINE, L"pip"},
    {L"Query", PL_ENTRY_QUERY, L"qry"},
    {L"Structure", PL_ENTRY_STRUCTURE, L"str"},
    {L"User Object", PL_ENTRY_USER_OBJECT, L"udo"},
    {L"Window", PL_ENTRY_WINDOW, L"win"},
    {L"Proxy", PL_ENTRY_PROXY, L"xxy"},
    {L"Form", PL_ENTRY_FORM, nullptr},
    {L"Drive", PL_ENTRY_DRIVE, nullptr},
    {L"Folder", PL_ENTRY_FOLDER, nullptr},
    {L"Folders", PL_ENTRY_FOLDER, nullptr},  // the system tree's type text of a folder
    {L"Library", PL_ENTRY_LIBRARY, nullptr},
};

// The source extension's letter of a compiled entry extension, 0 for another.
wchar_t SourceLetter(const std::wstring& extension) {
  static constexpr struct {
    const wchar_t* extension;
    wchar_t letter;
  } kLetters[] = {{L"apl", L'a'}, {L"gvo", L'd'}, {L"fun", L'f'}, {L"jjj", L'j'}, {L"men", L'm'}, {L"pip", L'p'},
                  {L"qry", L'q'}, {L"str", L's'}, {L"udo", L'u'}, {L"win", L'w'}, {L"xxy", L'x'}};
  for (const auto& known : kLetters)
    if (extension == known.extension) return known.letter;
  return 0;
}

PL_LibraryListQuery g_libraryListQuery = nullptr;

}  // namespace

void PL_SetLibraryListQuery(PL_LibraryListQuery query) { g_libraryListQuery = query; }

void PL_FreeEntryRecords(KCPOOL pool, PL_EntryRecord* record) {
  if (!pool || !record) return;
  std::vector<PL_EntryRecord*> chain;
  // A chain that loops back is freed once per record.
  for (PL_EntryRecord* link = record; link && chain.size() < 4096; link = link->parent) {
    bool seen = false;
    for (PL_EntryRecord* kept : chain) seen = seen || kept == link;
    if (seen) break;
    chain.push_back(link);
  }
  for (auto link = chain.rbegin(); link != chain.rend(); ++link) FreeRecord(pool, *link);
}

int CUB_IsLibraryEntryItem(IUnknown* item) {
  static constexpr UINT kTypes[] = {30433, 30437, 30445, 30441, 30435, 30449, 30453, 30447, 30443, 30439, 30455, 30451};
  std::wstring type;
  if (!ReadProperty(item, L"Type", &type)) return 0;
  for (UINT id : kTypes) {
    wchar_t text[121] = {};
    if (LoadStringW(SourceControlNS::ThisModule(), id, text, 121) > 0 && type == text) return 1;
  }
  return 0;
}

int PL_FillEntryRecord(KCPOOL pool, IUnknown* item, PL_EntryRecord* record) {
  if (!pool || !item || !record) return 0;
  std::wstring label, type, comment;
  ReadProperty(item, L"Label", &label);
  ReadProperty(item, L"Type", &type);
  std::wstring name = label;
  for (const EntryType& known : kEntryTypes) {
    if (type != known.type) continue;
    record->type = known.code;
    if (known.extension) name = label + L"." + known.extension;
    break;
  }
  FreeText(pool, record->name);
  record->name = PoolCopy(pool, name);
  FreeText(pool, record->comment);
  if (ReadProperty(item, L"Comment", &comment)) record->comment = PoolCopy(pool, comment);
  if (!record->parent) record->parent = PL_NewEntryRecord(pool);
  FreeText(pool, record->path);
  IKX_PropertySet* url = EditableUrl(item);
  if (!url) return 1;
  std::wstring path, object;
  if (BagValue(url, L"path", &path)) {
    record->path = PoolCopy(pool, path);
    if (record->parent) {
      FreeText(pool, record->parent->path);
      record->parent->path = PoolCopy(pool, path);
    }
  }
  // The entry's open URL.
  const bool hasObject = BagValue(url, L"object", &object);
  if (hasObject) BagRemove(url, L"object");
  BagSet(url, L"action", L"open");
  BagRemove(url, L"service");
  BagSet(url, L"service", type.c_str());
  BagRemove(url, L"type");
  if (hasObject) BagSet(url, L"entry", object.c_str());
  IKX_PropertySet* frozen = nullptr;
  IKcString* text = nullptr;
  if (SUCCEEDED(KcPropBagFreeze(url, &frozen)) && frozen && SUCCEEDED(KcUrlFormat(frozen, &text))) {
    FreeText(pool, record->url);
    record->url = PoolCopy(pool, UB_Text(text));
  }
  if (text) text->Release();
  if (frozen) frozen->Release();
  url->Release();
  return 1;
}

HRESULT PL_GetItemFilePath(KCPOOL pool, IUnknown* item, wchar_t* path, wchar_t* library, wchar_t* object) {
  if (!path) return E_POINTER;
  path[0] = 0;
  if (library) library[0] = 0;
  if (object) object[0] = 0;
  IKX_PropertySet* url = EditableUrl(item);
  if (!url) return E_FAIL;
  std::wstring service, file, name;
  HRESULT result = E_FAIL;
  if (!BagValue(url, L"service", &service)) {
  } else if (service != L"kxl") {
    if (BagValue(url, L"path", &file)) {
      wcsncpy(path, file.c_str(), 515);
      path[515] = 0;
      result = S_OK;
    }
  } else if (BagValue(url, L"object", &name) && pool) {
    PL_EntryRecord* record = PL_NewEntryRecord(pool);
    if (record && PL_FillEntryRecord(pool, item, record) && record->parent && record->parent->path) {
      const std::wstring libraryPath = record->parent->path;
      const std::wstring entryName = record->name ? record->name : L"";
      const size_t slash = libraryPath.find_last_of(L"\\/");
      const size_t dot = entryName.find_last_of(L'.');
      const wchar_t letter = dot == std::wstring::npos ? 0 : SourceLetter(entryName.substr(dot + 1));
      // A library path, an object name or a file longer than its buffer is refused: a cut
      // one would name another file.
      if (slash != std::wstring::npos && letter && libraryPath.size() < 260) {
        const std::wstring extension = std::wstring(L".sr") + letter;
        const std::wstring source = name + extension;
        const std::wstring full = libraryPath.substr(0, slash + 1) + source;
        if (source.size() < 260 && full.size() < 516) {
          if (library) wcscpy(library, libraryPath.c_str());
          if (object) wcscpy(object, source.c_str());
          wcscpy(path, full.c_str());
          result = S_OK;
        }
      }
    }
    PL_FreeEntryRecords(pool, record);
  }
  url->Release();
  return result;
}

int CPL_ViewLookups::RefreshEntryChain(KCPOOL pool, CUB_ProviderItem* item, PL_EntryRecord* record) const {
  if (!pool || !item || !record) return 0;
  IUnknown* held = nullptr;  // the parent being walked, with a reference
  CUB_ProviderItem* current = item;
  PL_EntryRecord* filling = record;
  bool entry = false, library = false;
  // Stops at the root, or after a long chain (a browser whose parents loop).
  for (int depth = 0; current && filling && depth < 64; ++depth) {
    PL_FillEntryRecord(pool, static_cast<IUB_ProviderItem*>(current), filling);
    const ItemKind kind = current->Kind();
    if (kind == ItemKind::Object && filling->name && *filling->name) entry = true;
    if ((kind == ItemKind::Object || kind == ItemKind::Library) && filling->path && *filling->path) library = true;
    IUnknown* parent = UB_ItemParent(static_cast<IUB_ProviderItem*>(current));
    if (held) held->Release();
    held = parent;
    current = parent ? CUB_ProviderItem::From(parent) : nullptr;
    if (current) filling = filling->parent;
  }
  if (held) held->Release();
  return entry && library ? 1 : 0;
}

ISyWorkspace* CPL_ViewLookups::Workspace() const {
  ISyWorkspace* workspace = nullptr;
  if (!m_host || FAILED(reinterpret_cast<ISyServiceProvider*>(m_host)->QueryService(
                     IID_ISyWorkspace, reinterpret_cast<void**>(&workspace))))
    return nullptr;
  return workspace;
}

int CPL_ViewLookups::GetItemByURL(CUB_ProviderItem* item) const {
  if (!item || item->Kind() != ItemKind::Workspace) return 0;
  wchar_t open[MAX_PATH + 1] = {};
  if (!SyGetWorkspaceFileName(open, MAX_PATH + 1)) return 0;
  const std::wstring path = item->Url(L"path");
  if (path.size() < 4 || _wcsicmp(path.c_str() + path.size() - 4, L".kxw") != 0) return 0;
  return SamePath(path, open) ? 1 : 0;
}

int CPL_ViewLookups::GetItemByPath(CUB_ProviderItem* item, ISyTarget** out) const {
  if (out) *out = nullptr;
  if (!item || item->Kind() != ItemKind::Target) return 0;
  ISyWorkspace* workspace = Workspace();
  if (!workspace) return 0;
  IKcString* path = nullptr;
  ISyTarget* target = nullptr;
  if (SUCCEEDED(KcStringCreate(Full(item->Url(L"path")).c_str(), &path))) workspace->FindTarget(path, &target);
  if (path) path->Release();
  workspace->Release();
  if (!target) return 0;
  if (out) *out = target;
  else target->Release();
  return 1;
}

int CPL_ViewLookups::FindOwningTarget(const std::wstring& library) const {
  if (library.empty()) return 0;
  ISyWorkspace* workspace = Workspace();
  if (!workspace) return 0;
  ISyTargetEnum* targets = nullptr;
  int found = 0;
  if (SUCCEEDED(workspace->EnumTargets(&targets)) && targets) {
    ISyTarget* target = nullptr;
    while (!found && targets->Next(1, &target, nullptr) == S_OK && target) {
      std::wstring application, applicationLibrary;
      std::vector<std::wstring> libraries;
      if (SourceControlNS::ReadTargetFile(UB_TargetPath(target).c_str(), application, applicationLibrary, libraries))
        for (const std::wstring& listed : libraries)
          if (SamePath(listed, library)) found = 1;
      // The application's library belongs to the list too.
      if (SamePath(applicationLibrary, library)) found = 1;
      target->Release();
      target = nullptr;
    }
    targets->Release();
  }
  workspace->Release();
  return found;
}

int32_t CPL_ViewLookups::ResolveTarget(IKX_SourceControl* scc, CUB_ProviderItem* item) const {
  int32_t status = -1;
  SyIdeContext* context = item ? item->Context() : nullptr;
  if (!scc || !context || !(context->mode & SY_MODE_WORKSPACE)) return status;
  std::wstring file = item->Url(L"path");
  if (item->Kind() == ItemKind::Object) file += L"\\" + item->Url(L"object");
  wchar_t version[MAX_PATH + 1] = {};
  int32_t found = -1;
  if (!file.empty() && SUCCEEDED(scc->GetStatus(file.c_str(), &found, version))) status = found;
  return status;
}

namespace {

bool HasMode(CUB_ProviderItem* item, uint32_t bits) {
  SyIdeContext* context = item ? item->Context() : nullptr;
  return context && (context->mode & bits) != 0;
}

// The libraries a target lists: its library list and its application's library.
std::vector<std::wstring> TargetLibraries(ISyTarget* target) {
  std::wstring application, applicationLibrary;
  std::vector<std::wstring> libraries;
  if (SourceControlNS::ReadTargetFile(UB_TargetPath(target).c_str(), application, applicationLibrary, libraries)) {
    if (!applicationLibrary.empty()) libraries.push_back(applicationLibrary);
  } else {
    libraries.clear();
  }
  return libraries;
}

// The folder of a target's files: its target file's directory, with its "\".
std::wstring TargetFolder(ISyTarget* target) {
  const std::wstring file = Full(UB_TargetPath(target));
  const size_t slash = file.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : file.substr(0, slash + 1);
}

// The path lies in the folder (or is the folder itself), ignoring case.
bool InFolder(const std::wstring& path, const std::wstring& folder) {
  if (folder.empty() || path.empty()) return false;
  const std::wstring full = Full(path);
  if (full.size() + 1 == folder.size()) return _wcsnicmp(full.c_str(), folder.c_str(), full.size()) == 0;
  return full.size() >= folder.size() && _wcsnicmp(full.c_str(), folder.c_str(), folder.size()) == 0;
}

bool Answers(IUnknown* object, REFIID iid) {
  IUnknown* asked = nullptr;
  if (!object || FAILED(object->QueryInterface(iid, reinterpret_cast<void**>(&asked))) || !asked) return false;
  asked->Release();
  return true;
}

// The first member of the list with a reference, as a target.
int FirstOf(IKcObjectList* list, ISyTarget** first) {
  int count = 0;
  if (!list || FAILED(list->GetCount(&count)) || count <= 0) return 0;
  if (first) {
    IKcEnumUnknown* members = nullptr;
    IUnknown* member = nullptr;
    if (SUCCEEDED(list->GetEnumerator(&members)) && members && members->Next(1, &member, nullptr) == S_OK && member)
      *first = reinterpret_cast<ISyTarget*>(member);
    if (members) members->Release();
  }
  return 1;
}

}  // namespace

template <class Test>
void CPL_ViewLookups::CollectTargets(IKcObjectList* list, int all, Test test) const {
  ISyWorkspace* workspace = Workspace();
  if (!workspace) return;
  ISyTargetEnum* targets = nullptr;
  bool found = false;
  if (SUCCEEDED(workspace->EnumTargets(&targets)) && targets) {
    ISyTarget* target = nullptr;
    while ((all || !found) && targets->Next(1, &target, nullptr) == S_OK && target) {
      if (test(target) && SUCCEEDED(list->Append(target))) found = true;
      target->Release();
      target = nullptr;
    }
    targets->Release();
  }
  workspace->Release();
}

void CPL_ViewLookups::CollectLibraryOwners(CUB_ProviderItem* item, IKcObjectList* list, int all) const {
  if (!list) return;
  list->RemoveAll();
  const std::wstring path = item ? item->Url(L"path") : std::wstring();
  if (path.empty()) return;
  CollectTargets(list, all, [&](ISyTarget* target) {
    for (const std::wstring& listed : TargetLibraries(target))
      if (SamePath(listed, path)) return true;
    return false;
  });
}

int CPL_ViewLookups::IsInContextLibraryList(CUB_ProviderItem* item) const {
  SyIdeContext* context = item ? item->Context() : nullptr;
  const std::wstring path = item ? item->Url(L"path") : std::wstring();
  if (!context || path.empty() || !g_libraryListQuery) return 0;
  return g_libraryListQuery(context, path.substr(0, 259).c_str()) ? 1 : 0;
}

int CPL_ViewLookups::FindLibraryOwners(CUB_ProviderItem* item, ISyTarget** first) const {
  if (first) *first = nullptr;
  if (!item) return 0;
  if (!HasMode(item, 0x31)) return IsInContextLibraryList(item);
  IKcObjectList* list = nullptr;
  if (FAILED(KcObjectListCreate(&list)) || !list) return 0;
  CollectLibraryOwners(item, list, 0);
  const int found = FirstOf(list, first);
  list->Release();
  return found;
}

int CPL_ViewLookups::IsOpenWorkspaceItem(CUB_ProviderItem* item, ISyWorkspace** workspace) const {
  if (workspace) *workspace = nullptr;
  if (!item || _wcsicmp(item->Type().c_str(), L"Workspaces") != 0 || !GetItemByURL(item)) return 0;
  if (workspace) *workspace = Workspace();
  return 1;
}

int CPL_ViewLookups::FindTargetOfItem(CUB_ProviderItem* item, ISyTarget** target) const {
  if (target) *target = nullptr;
  if (!item || _wcsicmp(item->Type().c_str(), L"Targets") != 0) return 0;
  return GetItemByPath(item, target);
}

void CPL_ViewLookups::CollectWorkspaceTargets(CUB_ProviderItem* item, IKcObjectList* list, int all) const {
  if (!list) return;
  list->RemoveAll();
  const std::wstring path = item ? item->Url(L"path") : std::wstring();
  if (path.empty()) return;
  CollectTargets(list, all, [&](ISyTarget* target) {
    return Answers(target, IID_ISyTargetFolder) && InFolder(path, TargetFolder(target));
  });
}

void CPL_ViewLookups::CollectOwningTargets(CUB_ProviderItem* item, IKcObjectList* list, int all) const {
  if (!list) return;
  list->RemoveAll();
  const std::wstring path = item ? item->Url(L"path") : std::wstring();
  if (path.empty()) return;
  std::wstring target;
  if (ReadProperty(item->UrlBag(), L"target", &target)) return;
  CollectTargets(list, all, [&](ISyTarget* candidate) {
    return Answers(candidate, IID_ISyTargetServer) && InFolder(path, TargetFolder(candidate));
  });
}

int CPL_ViewLookups::FindWorkspaceTargets(CUB_ProviderItem* item, ISyTarget** first) const {
  if (first) *first = nullptr;
  IKcObjectList* list = nullptr;
  if (FAILED(KcObjectListCreate(&list)) || !list) return 0;
  CollectWorkspaceTargets(item, list, 0);
  const int found = FirstOf(list, first);
  list->Release();
  return found;
}

int CPL_ViewLookups::FindOwningTarget(CUB_ProviderItem* item, ISyTarget** first) const {
  if (first) *first = nullptr;
  IKcObjectList* list = nullptr;
  if (FAILED(KcObjectListCreate(&list)) || !list) return 0;
  CollectOwningTargets(item, list, 0);
  const int found = FirstOf(list, first);
  list->Release();
  return found;
}

HRESULT CPL_ViewLookups::QueryItemStatus(IKX_SourceControl* scc, CUB_ProviderItem* item, int32_t* status,
                                         wchar_t* version, int refresh) const {
  if (status) *status = -1;
  if (version) version[0] = 0;
  if (!status || !item || !scc || !HasMode(item, 0x31)) return S_OK;
  IKX_SourceControlOperations* operations = nullptr;
  HRESULT result = scc->QueryInterface(IID_IKX_SourceControlOperations, reinterpret_cast<void**>(&operations));
  if (FAILED(result)) return result;
  if (!operations) return result;
  std::wstring file;
  ISyTarget* target = nullptr;
  if (IsOpenWorkspaceItem(item)) {
    wchar_t open[MAX_PATH + 1] = {};
    if (SyGetWorkspaceFileName(open, MAX_PATH + 1)) file = open;
  } else if (FindTargetOfItem(item, &target)) {
    file = UB_TargetPath(target);
    target->Release();
  } else {
    wchar_t path[516] = {}, library[260] = {}, object[260] = {};
    KCPOOL pool = KcPoolCreate(0);
    if (pool && SUCCEEDED(PL_GetItemFilePath(pool, static_cast<IUB_ProviderItem*>(item), path, library, object)))
      file = path;
    if (pool) KcPoolDestroy(pool);
  }
  if (!file.empty()) {
    const wchar_t* names[] = {file.c_str()};
    wchar_t* versions[] = {version};
    int32_t found = -1;
    result = operations->Status(1, names, refresh ? 0x5u : 0x4u, &found, version ? versions : nullptr, nullptr);
    if (SUCCEEDED(result)) *status = found;
  }
  operations->Release();
  return result;
}

namespace {

// The browser item of an action's URL, with a reference: the provider's of its "service",
// or for a URL without one the item of what its "path" names; null when none can be made.
IUB_ProviderItem* ActionItem(IUnknown* host, IKX_PropertySet* url) {
  IUB_ProviderItem* item = nullptr;
  if (!host || !url) return nullptr;
  std::wstring service, path, object;
  if (ReadProperty(url, L"service", &service))
    return SUCCEEDED(UB_CreateItemFromUrl(host, url, &item)) ? item : nullptr;
  ReadProperty(url, L"path", &path);
  const unsigned named = UB_GetPathKind(path.c_str());
  const ItemKind kind = ReadProperty(url, L"object", &object) && !object.empty() ? ItemKind::Object
                        : named == 0                                             ? ItemKind::Library
                        : named == 4                                             ? ItemKind::Workspace
                        : named == 5                                             ? ItemKind::Target
                                                                                 : ItemKind::File;
  if (FAILED(UB_CreateItem(kind, host, url, nullptr, IID_IUB_ProviderItem, reinterpret_cast<void**>(&item))))
    item = nullptr;
  return item;
}

bool UrlTypeIs(IKX_PropertySet* url, CUB_ProviderItem* item, UINT id) {
  std::wstring type;
  if (!ReadProperty(url, L"type", &type)) type = item->Type();
  wchar_t text[121] = {};
  return LoadStringW(SourceControlNS::ThisModule(), id, text, 121) > 0 && _wcsicmp(type.c_str(), text) == 0;
}

int ActionIsMember(IUnknown* host, IKX_PropertySet* url, int steps) {
  IUB_ProviderItem* made = ActionItem(host, url);
  CUB_ProviderItem* item = made ? CUB_ProviderItem::From(made) : nullptr;
  int member = 0;
  if (item) {
    const CPL_ViewLookups lookups(host);
    member = lookups.FindLibraryOwners(item, nullptr);
    if (!member) member = lookups.FindWorkspaceTargets(item, nullptr) || lookups.FindOwningTarget(item, nullptr);
    // The target and open-workspace steps: the URL's "type", or without one the type of the
    // item the URL makes.
    if (!member && UrlTypeIs(url, item, 30507)) member = lookups.FindTargetOfItem(item);
    if (!member && steps >= 4 && UrlTypeIs(url, item, 30503)) member = lookups.IsOpenWorkspaceItem(item);
  }
  if (made) made->Release();
  return member ? 1 : 0;
}

ISyTarget* ActionLibraryOwner(IUnknown* host, IKX_PropertySet* url) {
  IUB_ProviderItem* made = ActionItem(host, url);
  CUB_ProviderItem* item = made ? CUB_ProviderItem::From(made) : nullptr;
  ISyTarget* owner = nullptr;
  if (item) CPL_ViewLookups(host).FindLibraryOwners(item, &owner);
  if (made) made->Release();
  return owner;
}

constexpr PL_ActionRequests kActionRequests = {ActionIsMember, ActionLibraryOwner};

// The actions ask the lookups from the time the module loads.
struct InstallActionRequests {
  InstallActionRequests() { PL_SetActionRequests(&kActionRequests); }
} g_installActionRequests;

}  // namespace

IKX_SourceControl* PL_ItemSourceControl(CUB_ProviderItem* item) {
  if (!item) return nullptr;
  CPL_ViewLookups view(item->Host());
  ISyWorkspace* workspace = view.Workspace();
  if (!workspace) return nullptr;
  IKX_SourceControl* scc = nullptr;
  if (FAILED(KX_GetSourceControl(workspace, &scc))) scc = nullptr;
  workspace->Release();
  return scc;
}
