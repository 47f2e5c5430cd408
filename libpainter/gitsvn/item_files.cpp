// File lists of browser items for the Git and SVN module.
#include "item_files.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>

#include "browser/provider_item.h"
#include "sourcecontrol/entry_import.h"
#include "compiler_parts.h"
#include "library_view.h"

namespace SourceControlNS {

namespace {

// Works out which disk files stand behind a browser item and reports them through a callback.
// EnumItemFiles first runs Resolve, which sets the workspace folder and the item's own path, then
// branches by type: a workspace leads to CollectTarget for its targets, a target to CollectLibrary
// or ScanFolder, a library to its objects' source files. Found files pass through AddFile, which
// keeps only those inside the workspace folder, so that folder must be set before anything is
// collected. Callbacks run at the end, from the finished list.
std::wstring Normalise(const std::wstring& path) {
  if (path.empty()) return path;
  wchar_t full[1024];
  const DWORD n = GetFullPathNameW(path.c_str(), 1024, full, nullptr);
  // The call gives 0 on failure and the needed size when the buffer is too small; in both cases
  // the path goes back as it came.
  return n && n < 1024 ? std::wstring(full, n) : path;
}

// A property text of any item that answers the property set ("Type").
std::wstring Property(void* item, const wchar_t* key) { return UB_PropertyText(static_cast<IUnknown*>(item), key); }
// A key of the item's "URL" bag.
std::wstring UrlKey(void* item, const wchar_t* key) { return UB_UrlText(static_cast<IUnknown*>(item), key); }

bool IsType(void* item, const wchar_t* type) { return _wcsicmp(Property(item, L"Type").c_str(), type) == 0; }

// The buffer must hold 260 characters. A path of 300 is cut to 259, with the null at index 259.
void CopyPath(wchar_t* buffer, const std::wstring& path) {
  const size_t count = path.size() < 259 ? path.size() : 259;
  wmemcpy(buffer, path.c_str(), count);
  buffer[count] = L'\0';
}

// The caller owns the returned reference and has to release it; null when there is no IDE object
// or no workspace service.
ISyWorkspace* WorkspaceOf(void* ideObject) {
  ISyWorkspace* workspace = nullptr;
  if (!ideObject || FAILED(static_cast<ISyServiceProvider*>(ideObject)->QueryService(
                        IID_ISyWorkspace, reinterpret_cast<void**>(&workspace))))
    return nullptr;
  return workspace;
}

}  // namespace

void ItemFiles::SetWorkspaceFolder() {
  wchar_t workspace[MAX_PATH + 1] = {};
  // Cleared first, so a failed lookup leaves it empty, which Inside takes as no limit.
  m_workspaceFolder.clear();
  if (!SyGetWorkspaceFileName(workspace, MAX_PATH + 1)) return;
  const std::wstring file = Normalise(workspace);
  const size_t slash = file.find_last_of(L'\\');
  // The trailing backslash is part of the prefix: with "C:\work\" the file "C:\work2\a.kxl" does
  // not match, though it would with "C:\work".
  if (slash != std::wstring::npos) m_workspaceFolder = file.substr(0, slash + 1);
}

// Inside: below the workspace's folder (letter case aside, as Windows names files).
bool ItemFiles::Inside(const std::wstring& path) const {
  // The path must be longer than the folder, so the folder itself is not inside.
  return m_workspaceFolder.empty() ||
         (path.size() > m_workspaceFolder.size() &&
          _wcsnicmp(path.c_str(), m_workspaceFolder.c_str(), m_workspaceFolder.size()) == 0);
}

// A path outside the workspace is stored as empty, which Resolve then reports as not found.
void ItemFiles::SetItemPath(const std::wstring& path) {
  const std::wstring normal = Normalise(path);
  m_itemPath = Inside(normal) ? normal : std::wstring();
}

// Repeats are kept, so a library that two targets name is listed twice.
void ItemFiles::AddFile(const std::wstring& path) {
  const std::wstring normal = Normalise(path);
  if (!normal.empty() && Inside(normal)) m_files.push_back(normal);
}

// Sets m_itemPath afresh and may also add to m_files, for a plain item. The first argument is not
// used.
bool ItemFiles::Resolve(void*, void* item) {
  m_itemPath.clear();
  SetWorkspaceFolder();
  const std::wstring path = UrlKey(item, L"path");
  if (IsWorkspaceItem(item)) {
    wchar_t workspace[MAX_PATH + 1] = {};
    if (SyGetWorkspaceFileName(workspace, MAX_PATH + 1)) SetItemPath(workspace);
  } else if (IsTargetItem(item) || IsType(item, L"Library")) {
    SetItemPath(path);
  } else if (CUB_ProviderItem* object = CUB_ProviderItem::From(static_cast<IUnknown*>(item));
             object && object->Kind() == ItemKind::Object) {
    // The exported source file of the object in its library's source folder: the entry
    // record chain gives the entry's name and its library (a parent's when it has none).
    KCPOOL pool = KcPoolCreate(0);
    PL_EntryRecord* record = PL_NewEntryRecord(pool);
    if (record && CPL_ViewLookups(object->Host()).RefreshEntryChain(pool, object, record)) {
      std::wstring entry = record->name ? record->name : L"", library;
      // Climbs from the entry through its parents and stops at the first one with a non-empty
      // path.
      for (PL_EntryRecord* link = record; link && library.empty(); link = link->parent)
        if (link->path) library = link->path;
      while (!entry.empty() && iswspace(entry.front())) entry.erase(entry.begin());
      while (!entry.empty() && iswspace(entry.back())) entry.pop_back();
      // An entry that is only an extension gets the object's name in front: object "orders" and
      // entry ".abc" give "orders.abc".
      if (!entry.empty() && entry.front() == L'.') entry = object->Url(L"object") + entry;
      // Without any dot the entry is no file name, so the object's name from the URL replaces it.
      if (entry.find(L'.') == std::wstring::npos) entry = object->Url(L"object");
      const std::wstring folder = LibrarySourceFolder(library);
      const std::wstring source = PL_SourceEntryName(entry);
      if (!folder.empty() && !source.empty()) SetItemPath(folder + L"\\" + source);
    }
    // The records are freed through the pool, so this has to come before the pool is destroyed.
    PL_FreeEntryRecords(pool, record);
    if (pool) KcPoolDestroy(pool);
  } else {
    SetItemPath(path);
    // Puts a plain item in the list as well, which is how EnumItemFiles tells it from a library
    // object.
    AddFile(path);
  }
  return !m_itemPath.empty();
}

long ItemFiles::GetItemPath(void* ideObject, void* item, wchar_t* path) {
  if (!ideObject || !item || !path) return 0;
  const bool inside = Resolve(ideObject, item);
  // Emptied before the copy, so an item without a path inside the workspace gives 0 and an empty
  // text.
  path[0] = L'\0';
  if (!m_itemPath.empty()) CopyPath(path, m_itemPath);
  return inside ? 1 : 0;
}

void ItemFiles::CollectLibrary(const std::wstring& library) {
  // The file itself is listed whatever its extension; only a name ending in ".kxl", in any letter
  // case, is opened for its objects.
  AddFile(library);
  const size_t dot = library.find_last_of(L'.');
  if (dot == std::wstring::npos || _wcsicmp(library.c_str() + dot, L".kxl") != 0) return;
  const std::wstring normal = Normalise(library);
  if (!Inside(normal)) return;  // nor its objects' source files
  const std::wstring folder = LibrarySourceFolder(normal);
  if (folder.empty()) return;
  SyIdeContext* context = SyGetIdeContext();
  if (!context) return;
  try {
    for (const std::wstring& source : ListLibraryObjects(context, normal.c_str(), false))
      AddFile(folder + L"\\" + source);
  } catch (...) {
    // A library that cannot be opened adds nothing but its own file.
  }
}

// The files of a folder target's folder and of its subfolders: a name holding ".kxw",
// ".kxt", ".kxl" or ".KXL" (but never "vssver.scc") is added while the IDE builds
// applications; subfolders whose names begin with "." are passed over. Each folder's
// names in sorted order, its files before its subfolders.
void ItemFiles::ScanFolder(const std::wstring& folder, int depth) {
  // Bounds the recursion, which a junction pointing back to a parent folder could otherwise keep
  // going.
  if (depth > 64) return;
  std::wstring base = folder;
  if (base.empty()) return;
  if (base.back() != L'\\') base += L'\\';
  std::vector<std::wstring> files, folders;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((base + L"*.*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring name = found.cFileName;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      // The dot test also drops "." and "..", without which the scan would enter the same folder
      // again.
      if (!name.empty() && name[0] != L'.') folders.push_back(name);
    } else {
      files.push_back(name);
    }
  } while (FindNextFileW(search, &found));
  // Closed before the recursion below, so no more than one search handle is open at a time.
  FindClose(search);
  const auto sorted = [](const std::wstring& a, const std::wstring& b) { return _wcsicmp(a.c_str(), b.c_str()) < 0; };
  std::sort(files.begin(), files.end(), sorted);
  std::sort(folders.begin(), folders.end(), sorted);
  SyIdeContext* context = SyGetIdeContext();
  // One of the three bits in 0x31 is enough: mode 0x10 gives true, 0x0E gives false. When false,
  // subfolders are still walked but no file is added.
  const bool building = context && (context->mode & 0x31) != 0;
  for (const std::wstring& name : files) {
    if (!building || _wcsicmp(name.c_str(), L"vssver.scc") == 0) continue;
    // The text may stand anywhere in the name, so "app.kxl.bak" is taken too; letter case counts
    // here.
    if (name.find(L".kxw") != std::wstring::npos || name.find(L".kxt") != std::wstring::npos ||
        name.find(L".kxl") != std::wstring::npos || name.find(L".KXL") != std::wstring::npos)
      AddFile(base + name);
  }
  for (const std::wstring& name : folders) ScanFolder(base + name, depth + 1);
}

void ItemFiles::CollectTarget(void* ideObject, const std::wstring& target) {
  ISyWorkspace* workspace = WorkspaceOf(ideObject);
  if (!workspace) return;
  IKcString* path = nullptr;
  ISyTarget* known = nullptr;
  // Looked up by full path. A target the workspace does not know leaves `known` null, and then not
  // even its own file is added.
  if (SUCCEEDED(KcStringCreate(Normalise(target).c_str(), &path))) workspace->FindTarget(path, &known);
  if (path) path->Release();
  workspace->Release();
  if (!known) return;
  IUnknown* asked = nullptr;
  // The three queries only ask what kind of target this is. Each reference is released at once,
  // and `asked` is set back to null so that a failed query cannot lead to releasing an old
  // pointer.
  const bool libraryTarget =
      SUCCEEDED(known->QueryInterface(IID_ISyTargetProperties, reinterpret_cast<void**>(&asked)));
  if (asked) asked->Release();
  asked = nullptr;
  const bool folderTarget = SUCCEEDED(known->QueryInterface(IID_ISyTargetFolder, reinterpret_cast<void**>(&asked)));
  if (asked) asked->Release();
  asked = nullptr;
  const bool serverFolder = SUCCEEDED(known->QueryInterface(IID_ISyTargetServer, reinterpret_cast<void**>(&asked)));
  if (asked) asked->Release();
  known->Release();
  AddFile(target);
  std::wstring application, applicationLibrary;
  std::vector<std::wstring> libraries;
  // The library list is used only if the file could be read and names at least one library; every
  // other target goes on to the folder scan.
  if (libraryTarget && ReadTargetFile(target.c_str(), application, applicationLibrary, libraries) &&
      !(libraries.empty() && applicationLibrary.empty())) {
    if (!applicationLibrary.empty()) libraries.push_back(applicationLibrary);  // it closes the list
    for (const std::wstring& library : libraries) CollectLibrary(library);
    return;
  }
  // A target without a library list: the files of its folder, once for each of the two
  // folder kinds it is.
  const std::wstring normal = Normalise(target);
  // "C:\work\t\a.kxt" gives "C:\work\t\". Without a backslash npos + 1 wraps to 0, the folder is
  // empty and no scan runs.
  const std::wstring folder = normal.substr(0, normal.find_last_of(L'\\') + 1);
  for (const bool scan : {folderTarget, serverFolder})
    if (scan && !folder.empty()) ScanFolder(folder, 0);
}

long ItemFiles::EnumItemFiles(void* ideObject, void* selection, ItemFileProc callback, void* data, int32_t* empty) {
  // `data` must not be null either, even if the callback ignores it. A refused call leaves `empty`
  // unwritten.
  if (!ideObject || !selection || !callback || !data || !empty) return 0;
  *empty = 0;
  auto* items = static_cast<IKcEnumUnknown*>(selection);
  IUnknown* item = nullptr;
  items->Reset();
  // Only the first selected item is collected; later ones are not looked at.
  if (items->Next(1, &item, nullptr) != S_OK || !item) return 0;
  // Each collection lists its own files.
  m_files.clear();
  // Must follow the clearing of the list, because for a plain item it adds the file itself.
  Resolve(ideObject, item);
  const std::wstring path = UrlKey(item, L"path");
  if (IsWorkspaceItem(item)) {
    wchar_t workspace[MAX_PATH + 1] = {};
    if (SyGetWorkspaceFileName(workspace, MAX_PATH + 1)) AddFile(workspace);
    if (ISyWorkspace* model = WorkspaceOf(ideObject)) {
      ISyTargetEnum* targets = nullptr;
      if (SUCCEEDED(model->EnumTargets(&targets)) && targets) {
        std::vector<std::wstring> files;
        ISyTarget* target = nullptr;
        while (targets->Next(1, &target, nullptr) == S_OK && target) {
          // Paths are gathered first, so the targets and their enumerator are released before
          // CollectTarget looks each one up again.
          files.push_back(UB_TargetPath(target));
          target->Release();
          target = nullptr;
        }
        targets->Release();
        for (const std::wstring& file : files) CollectTarget(ideObject, file);
      }
      model->Release();
    }
  } else if (IsTargetItem(item)) {
    CollectTarget(ideObject, path);
  } else if (IsType(item, L"Library")) {
    CollectLibrary(path);
  } else if (!m_itemPath.empty() && m_files.empty()) {
    // A library object's source file; a plain file is in the list already and is
    // reported once.
    wchar_t buffer[260];
    CopyPath(buffer, m_itemPath);
    callback(buffer, data);
  }
  item->Release();
  // The item is already released here, so a callback sees only finished path texts, cut to 259
  // characters.
  for (const std::wstring& file : m_files) {
    wchar_t buffer[260];
    CopyPath(buffer, file);
    callback(buffer, data);
  }
  if (m_files.empty()) *empty = 1;
  return 1;
}

long ItemFiles::GetSelectionTarget(void* selection, wchar_t* target) {
  if (!selection || !target) return 0;
  auto* items = static_cast<IKcEnumUnknown*>(selection);
  items->Reset();
  IUnknown* item = nullptr;
  while (items->Next(1, &item, nullptr) == S_OK && item) {
    const std::wstring value = UrlKey(item, L"target");
    // A later item with a target overwrites an earlier one, and an item without one changes
    // nothing: "A", "B", "" leaves "B". If none has a target the buffer stays untouched.
    if (!value.empty()) {
      const size_t count = value.size() < 259 ? value.size() : 259;
      wmemcpy(target, value.c_str(), count);
      target[count] = L'\0';
    }
    item->Release();
    item = nullptr;
  }
  // Leaves the enumerator at its start, so the caller can walk the selection again.
  items->Reset();
  return 1;
}

// A null item gives 0 without its properties being asked.
long ItemFiles::IsWorkspaceItem(void* item) { return item && IsType(item, L"Workspaces") ? 1 : 0; }

long ItemFiles::IsTargetItem(void* item) { return item && IsType(item, L"Targets") ? 1 : 0; }

}  // namespace SourceControlNS
