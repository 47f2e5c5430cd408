// The target a command on an item runs in, and the checks commands make against the
// painter windows open in the IDE before they change libraries.
#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

#include "gitsvn/front_end.h"
#include "kxcommon/kc_list.h"
#include "library_view.h"

namespace {

// Ignores case but does not normalize anything: two spellings of one path, such as a relative and
// a full one, differ here. Callers that may hold mixed forms must expand them first, as
// TargetHoldsProject does.
bool Same(const std::wstring& a, const std::wstring& b) { return _wcsicmp(a.c_str(), b.c_str()) == 0; }

std::wstring Text(UINT id) {
  // Room for 120 characters and the terminator; LoadStringW cuts a longer string. A missing string
  // gives length 0 and so an empty text.
  wchar_t text[121] = {};
  const int length = LoadStringW(SourceControlNS::ThisModule(), id, text, 121);
  return std::wstring(text, length > 0 ? static_cast<size_t>(length) : 0);
}

// Gives null for an empty path, for a string that can't be made and for a failed lookup alike. A
// target that is found comes with a reference the caller must release.
ISyTarget* FindTarget(ISyWorkspace* workspace, const std::wstring& path) {
  IKcString* text = nullptr;
  ISyTarget* target = nullptr;
  if (!path.empty() && SUCCEEDED(KcStringCreate(path.c_str(), &text)) && FAILED(workspace->FindTarget(text, &target)))
    target = nullptr;
  if (text) text->Release();
  return target;
}

// The painter windows of the client window: its children without an owner that are no
// dialogs.
std::vector<HWND> PainterWindows(HWND client) {
  std::vector<HWND> windows;
  if (!client || !IsWindow(client)) return windows;
  // GetWindow walks the live z-order, which can change during the walk, so the number of windows
  // collected is capped.
  for (HWND child = GetWindow(client, GW_CHILD); child && windows.size() < 1024;
       child = GetWindow(child, GW_HWNDNEXT)) {
    // The buffer holds 15 characters of the class name. That is enough for the test: a longer name
    // is cut, and the cut name still differs from the six characters of "#32770", the system's
    // dialog class.
    wchar_t name[16] = {};
    GetClassNameW(child, name, 16);
    if (!GetWindow(child, GW_OWNER) && wcscmp(name, L"#32770") != 0) windows.push_back(child);
  }
  return windows;
}

// The windows that may show an object: the painter windows of the client window, then the
// IDE's painter frames (the top-level painters, the report painter's among them).
std::vector<HWND> ObjectWindows(HWND client) {
  std::vector<HWND> windows = PainterWindows(client);
  HWND frames[256] = {};
  const int count = SyOpenPainters(frames, 256);
  // The second bound keeps the index inside the array whatever count is reported. Frames already
  // found among the client's children are skipped, so a window is asked once.
  for (int i = 0; i < count && i < 256; ++i)
    if (frames[i] && IsWindow(frames[i]) && std::find(windows.begin(), windows.end(), frames[i]) == windows.end())
      windows.push_back(frames[i]);
  return windows;
}

// A target of several libraries holds a project of the library when its "Projects" list
// names it ("MARK&NAME&LIBRARY", the library relative to the target's folder or full); a
// target of the one library holds every project of it.
bool TargetHoldsProject(ISyTarget* target, const std::wstring& name, const std::wstring& library) {
  ISyTargetProperties* properties = nullptr;
  if (!target || FAILED(target->QueryInterface(IID_ISyTargetProperties, reinterpret_cast<void**>(&properties))) ||
      !properties)
    return false;
  IKcString* list = nullptr;
  std::wstring libraries;
  if (SUCCEEDED(properties->GetLibraryList(&list)) && list) libraries = UB_Text(list);
  if (list) list->Release();
  // No semicolon means at most one library, and then the answer is already true and the project
  // list is not read. A library list that is empty or can't be read falls under this case too.
  bool holds = libraries.find(L';') == std::wstring::npos;
  SyIdeContext* context = SyGetIdeContext();
  KCLIST projects = !holds && context ? KcListCreate(context->pool, nullptr) : nullptr;
  if (projects) {
    const std::wstring file = UB_TargetPath(target);
    // The folder keeps its trailing separator so that a relative library can be appended directly:
    // a target file C:\work\shop.x gives C:\work\, and the library libs\a.x becomes
    // C:\work\libs\a.x.
    const size_t slash = file.find_last_of(L"\\/");
    const std::wstring folder = slash == std::wstring::npos ? L"" : file.substr(0, slash + 1);
    auto full = [](const std::wstring& path) {
      wchar_t buffer[MAX_PATH + 1] = {};
      // GetFullPathNameW returns the needed size when the buffer is too small, hence the upper
      // bound in the test. On failure or excess length the path is compared as it was given.
      const DWORD length = GetFullPathNameW(path.c_str(), MAX_PATH + 1, buffer, nullptr);
      return length && length <= MAX_PATH ? std::wstring(buffer, length) : path;
    };
    const std::wstring wanted = full(library);
    if (SUCCEEDED(properties->GetProjects(projects))) {
      for (void* item = KcListFirst(projects); item; item = KcListNext(projects)) {
        const std::wstring entry = static_cast<const wchar_t*>(item);
        const size_t first = entry.find(L'&');
        // For the entry "1&app&libs\a.x" the separators are at 1 and 5: the name is the 3
        // characters from 2, "app", and the library starts at 6. An entry with fewer than two
        // separators is passed over.
        const size_t second = first == std::wstring::npos ? first : entry.find(L'&', first + 1);
        if (second == std::wstring::npos) continue;
        std::wstring in = entry.substr(second + 1);
        // A path counts as full when its second character is a colon or it starts with a slash of
        // either kind; anything else, "..\a.x" included, is taken from the target's folder.
        const bool relative = in.size() < 2 || (in[1] != L':' && in[0] != L'\\' && in[0] != L'/');
        if (relative) in = folder + in;
        if (Same(entry.substr(first + 1, second - first - 1), name) && Same(full(in), wanted)) holds = true;
      }
    }
    // The entries are pool memory and are freed one by one while the list can still be walked.
    // This also runs after a failed GetProjects, for whatever it had put in by then.
    for (void* item = KcListFirst(projects); item; item = KcListNext(projects)) KcPoolFree(context->pool, item);
    KcListDestroy(projects);
  }
  properties->Release();
  return holds;
}

// The painter's box with the caption "Library" over the painter window.
void Warn(const CPL_View& view, UINT id) {
  PL_PainterContext* record = view.Context();
  SyMessageBox(view.IdeContext(), record ? record->painterWindow : nullptr, Text(30079).c_str(), MB_ICONWARNING,
               SourceControlNS::ThisModule(), id);
}

// The object a painter window shows: its name and its library or file (0x437). The answer
// is an open request record: the name's 260 characters, the library's 260, then the request
// kind, the option text and the record kind, which the buffer has room for.
bool OpenObject(HWND window, std::wstring* name, std::wstring* library) {
  wchar_t buffer[sizeof(SyPainterRequest) / sizeof(wchar_t)] = {};
  DWORD_PTR answer = 0;
  // The timeout and the abort flag keep a hung painter from blocking the caller. A window that
  // fails to answer, or answers 0, counts as showing no object.
  if (!SendMessageTimeoutW(window, 0x437, 0, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, 2000, &answer) ||
      !answer)
    return false;
  // Terminates both 260-character fields at their last character, 259 and 260 + 259 = 519, so a
  // name that fills its field can't run on into the library.
  buffer[259] = 0;
  buffer[519] = 0;
  *name = buffer;
  *library = buffer + 260;
  return true;
}

// A painter window shows the entry of the item (a library entry) in the library, or with
// `sql` in the SQL select painter.
bool EntryOpen(const CPL_View& view, IUnknown* item, bool sql) {
  // Refreshes a temporary record of the entry and compares its name and library with what each
  // open window reports. A missing record, provider or context gives false, which callers read as
  // "not open".
  PL_PainterContext* record = view.Context();
  CUB_ProviderItem* provider = CUB_ProviderItem::From(item);
  SyIdeContext* context = view.IdeContext();
  if (!record || !provider || !context) return false;
  PL_EntryRecord* entry = PL_NewEntryRecord(record->pool);
  bool open = false;
  // With `sql`, entries of other types are ruled out before a window is asked.
  if (entry && view.RefreshEntryChain(item, entry) && entry->name && entry->path &&
      (!sql || entry->type == PL_ENTRY_GRIDVALE || entry->type == PL_ENTRY_QUERY)) {
    std::wstring name = entry->name;
    // The extension is cut before the comparison: "orders.gvo" becomes "orders". Without a dot,
    // find gives npos and substr keeps the whole name.
    name = name.substr(0, name.find(L'.'));
    const std::wstring library = entry->path;
    for (HWND window : ObjectWindows(context->clientWindow)) {
      std::wstring shown, shownLibrary;
      if (!OpenObject(window, &shown, &shownLibrary) || !Same(shown, name) || !Same(shownLibrary, library)) continue;
      DWORD_PTR answer = 0;
      // With `sql` the matching window must also answer 0x458 with a nonzero value. If it does
      // not, the search goes on, since another window may show the same object.
      if (!sql || (SendMessageTimeoutW(window, 0x458, 0, 0, SMTO_ABORTIFHUNG, 2000, &answer) && answer)) {
        open = true;
        break;
      }
    }
  }
  if (entry) PL_FreeEntryRecords(record->pool, entry);
  return open;
}

}  // namespace

// Finds the target in one of two ways, depending on what the browser shows. Under a workspace or
// target root the item is itself the target or lies below it in the tree; under another root,
// folders and files are looked up through their provider. When neither finds a target, the current
// one stays as it was.
void CPL_View::MakeOwningTargetCurrent(IUnknown* item) {
  IUB_ProviderItem* first = nullptr;
  // `item` merely borrows the reference held in `first`, which therefore has to live until the end
  // of the method.
  if (!item && SUCCEEDED(GetFirstSelectedItem(&first))) item = first;
  ISyWorkspace* workspace = nullptr;
  // The workspace item belongs to no target, so it ends here like a missing item or workspace.
  if (!item || FAILED(GetWorkspace(&workspace)) || !workspace || Same(ItemType(item), L"Workspaces")) {
    if (workspace) workspace->Release();
    if (first) first->Release();
    return;
  }
  ISyTarget* target = nullptr;
  IUB_ProviderItem* current = nullptr;  // the item the browser shows
  if (!Browser() || FAILED(Browser()->GetRoot(&current))) current = nullptr;
  const bool browsesWorkspace =
      current && (Same(ItemType(current), L"Workspaces") || Same(ItemType(current), L"Targets"));
  if (current) current->Release();
  if (browsesWorkspace) {
    if (Same(ItemType(item), L"Targets")) {
      target = FindTarget(workspace, ItemPath(item));
    } else if (IUB_Browser* browser = Browser()) {
      IUB_ProviderItem* walk = nullptr;
      item->QueryInterface(IID_IUB_ProviderItem, reinterpret_cast<void**>(&walk));
      // Climbs from the item to the nearest target above it. `walk` owns one reference, which is
      // given up after the parent was fetched and before the parent takes its place. The depth
      // limit ends the climb should the parents form a ring.
      for (int depth = 0; walk && depth < 64; ++depth) {
        IUB_ProviderItem* parent = nullptr;
        if (FAILED(browser->GetParentItem(walk, &parent))) parent = nullptr;
        walk->Release();
        walk = parent;
        if (walk && Same(ItemType(walk), L"Targets")) {
          target = FindTarget(workspace, ItemPath(walk));
          break;
        }
      }
      // Still set when a target was met or the depth limit was reached; at the top of the tree it
      // is already null.
      if (walk) walk->Release();
    }
  } else if (Same(ItemType(item), L"Folders") || Same(ItemType(item), L"File")) {
    if (CUB_ProviderItem* provider = CUB_ProviderItem::From(item))
      if (!FindWorkspaceTargets(provider, &target)) FindOwningTarget(provider, &target);
  }
  if (target) {
    workspace->SetCurrentTarget(target);
    target->Release();
  }
  workspace->Release();
  if (first) first->Release();
}

// Tries the browsed tree first, then the targets whose libraries include the item's, narrowed for
// projects and for opening an application. The result carries a reference for the caller.
// `cancelled` becomes 1 just when the choice dialog ends without a target, so null with
// `cancelled` 0 means that none was found.
ISyTarget* CPL_View::ResolveItemTarget(IUnknown* item, const wchar_t* caption, const wchar_t* application,
                                       int* cancelled) {
  if (cancelled) *cancelled = 0;
  ISyWorkspace* workspace = nullptr;
  if (!item || FAILED(GetWorkspace(&workspace)) || !workspace) return nullptr;
  ISyTarget* found = nullptr;
  IUB_ProviderItem* current = nullptr;  // the item the browser shows
  if (!Browser() || FAILED(Browser()->GetRoot(&current))) current = nullptr;
  const bool browsesWorkspace = current && !ItemPath(current).empty() && Same(ItemType(current), Text(30503));
  if (current) current->Release();
  if (browsesWorkspace && Browser()) {
    IUB_ProviderItem* walk = nullptr;
    item->QueryInterface(IID_IUB_ProviderItem, reinterpret_cast<void**>(&walk));
    // The climb starts at the item itself, so a target item can find its own target.
    for (int depth = 0; walk && depth < 64 && !found; ++depth) {
      if (!ItemPath(walk).empty() && Same(ItemType(walk), Text(30507))) {
        found = FindTarget(workspace, ItemPath(walk));
        // A target that is no application target is dropped, and the climb ends all the same: the
        // library search below then decides.
        if (found && !IsApplicationTargetItem(walk)) {
          found->Release();
          found = nullptr;
        }
        break;
      }
      IUB_ProviderItem* parent = nullptr;
      if (FAILED(Browser()->GetParentItem(walk, &parent))) parent = nullptr;
      walk->Release();
      walk = parent;
    }
    if (walk) walk->Release();
    // A target found by the climb is returned without being made current, unlike a single
    // candidate or a chosen one below.
    if (found) {
      workspace->Release();
      return found;
    }
  }
  // The targets whose library list names the item's library (the item's own for a library).
  const bool openApplication = caption && application && IsApplicationItem(item) && Same(caption, Text(30005).c_str());
  CUB_ProviderItem* provider = CUB_ProviderItem::From(item);
  std::vector<ISyTarget*> candidates;
  IKcObjectList* list = nullptr;
  if (provider && SUCCEEDED(KcObjectListCreate(&list)) && list) {
    CollectLibraryOwners(provider, list, 1);
    IKcEnumUnknown* members = nullptr;
    if (SUCCEEDED(list->GetEnumerator(&members)) && members) {
      IUnknown* member = nullptr;
      while (members->Next(1, &member, nullptr) == S_OK && member) {
        // The enumerator's reference moves into `candidates`. From here each pointer must be
        // released, moved on or returned. The cast relies on CollectLibraryOwners having filled
        // the list with ISyTarget pointers.
        candidates.push_back(reinterpret_cast<ISyTarget*>(member));
        member = nullptr;
      }
      members->Release();
    }
    list->Release();
  }
  if (Same(ItemType(item), Text(30453))) {
    // A project: only the targets it belongs to.
    const std::wstring name = ItemLabel(item), library = ItemPath(item);
    std::vector<ISyTarget*> kept;
    for (ISyTarget* target : candidates) {
      // Each reference either moves to `kept` or is dropped here, so after the swap the old
      // pointers need no release.
      if (TargetHoldsProject(target, name, library)) kept.push_back(target);
      else target->Release();
    }
    candidates.swap(kept);
  }
  if (openApplication) {
    // Only the targets whose application is the one being opened.
    std::vector<ISyTarget*> kept;
    for (ISyTarget* target : candidates) {
      const std::wstring file = UB_TargetPath(target);
      std::wstring name, library;
      std::vector<std::wstring> libraries;
      // A target whose file can't be read is dropped like one with another application.
      if (SourceControlNS::ReadTargetFile(file.c_str(), name, library, libraries) && Same(name, application))
        kept.push_back(target);
      else target->Release();
    }
    candidates.swap(kept);
    // The developer is told why nothing opens; the method then runs on to its end and returns null
    // with `cancelled` still 0.
    if (candidates.empty()) {
      wchar_t title[81] = {};
      SyIdeContext* context = IdeContext();
      if (context && context->mainWindow) GetWindowTextW(context->mainWindow, title, 81);
      SyMessageBox(context, nullptr, title, MB_TASKMODAL | MB_ICONINFORMATION, SourceControlNS::ThisModule(), 30534,
                   application);
    }
  }
  if (candidates.size() > 1 && caption) {
    // Of several the developer chooses one, which becomes the current target.
    const std::wstring prompt = Text(30535);
    SyIdeContext* context = IdeContext();
    ISyTarget* chosen = nullptr;
    const HRESULT answer =
        SySelectTargetDialog(context ? context->services : nullptr, caption, prompt.c_str(), candidates.data(),
                             static_cast<int>(candidates.size()), 0x3F802, &chosen);
    for (ISyTarget* target : candidates) target->Release();
    candidates.clear();
    if (answer == S_OK && chosen) {
      workspace->SetCurrentTarget(chosen);
      found = chosen;
    } else if (cancelled) {
      *cancelled = 1;
    }
  } else if (!candidates.empty()) {
    // One candidate becomes the current target; without a caption the first in the
    // workspace's order is taken.
    found = candidates.front();
    // When several remain and there is no caption to ask with, the current target is left alone.
    if (candidates.size() == 1) workspace->SetCurrentTarget(found);
    // The reference to the first candidate passes to the caller; the others give theirs up.
    for (size_t i = 1; i < candidates.size(); ++i) candidates[i]->Release();
  }
  workspace->Release();
  return found;
}

// The text stays empty unless the item's path names a target that offers the folder or the server
// interface. For such a target it is the folder of its file without the trailing separator:
// C:\work\shop.x gives C:\work.
void CPL_View::GetFolderPath(IUnknown* item, std::wstring* text) const {
  if (!text) return;
  text->clear();
  ISyWorkspace* workspace = nullptr;
  if (!item || FAILED(GetWorkspace(&workspace)) || !workspace) return;
  if (ISyTarget* target = FindTarget(workspace, ItemPath(item))) {
    IUnknown* folder = nullptr;
    // The interfaces serve as a test of the target's kind; the pointer is not used for anything
    // else and is released below.
    if ((SUCCEEDED(target->QueryInterface(IID_ISyTargetFolder, reinterpret_cast<void**>(&folder))) && folder) ||
        (SUCCEEDED(target->QueryInterface(IID_ISyTargetServer, reinterpret_cast<void**>(&folder))) && folder)) {
      const std::wstring file = UB_TargetPath(target);
      *text = file.substr(0, file.find_last_of(L"\\/") == std::wstring::npos ? 0 : file.find_last_of(L"\\/"));
    }
    if (folder) folder->Release();
    target->Release();
  }
  workspace->Release();
}

// The mere presence of a window is enough here; what it shows is not asked. The two checks after
// this one ask each window for its context.
int CPL_View::IsAnyPainterWindowOpen() const {
  SyIdeContext* context = SyGetIdeContext();
  if (!context || PainterWindows(context->clientWindow).empty()) return 0;
  Warn(*this, 30660);
  return 1;
}

int CPL_View::IsTargetPainterOpen(SyIdeContext* context) const {
  if (!context) return 0;
  for (HWND window : PainterWindows(context->clientWindow)) {
    void* answer = nullptr;
    DWORD_PTR result = 0;
    // The window answers 0x448 by writing a pointer into `answer`. A window that times out or
    // ignores the message leaves it null, which can't equal the context tested above, so it does
    // not count as open.
    SendMessageTimeoutW(window, 0x448, 0, reinterpret_cast<LPARAM>(&answer), SMTO_ABORTIFHUNG, 2000, &result);
    if (answer == context) {
      Warn(*this, 30660);
      return 1;
    }
  }
  return 0;
}

int CPL_View::IsAnyPainterOpen() const {
  SyIdeContext* context = SyGetIdeContext();
  if (!context) return 0;
  for (HWND window : PainterWindows(context->clientWindow)) {
    void* answer = nullptr;
    DWORD_PTR result = 0;
    SendMessageTimeoutW(window, 0x448, 0, reinterpret_cast<LPARAM>(&answer), SMTO_ABORTIFHUNG, 2000, &result);
    // Any context counts here, not just a given one as in IsTargetPainterOpen, and the warning is
    // a different one.
    if (answer) {
      Warn(*this, 30644);
      return 1;
    }
  }
  return 0;
}

// Workspaces, targets and libraries give 0 without a window being asked. Entries are matched by
// name and library, files by path. No warning is shown, so telling the user is up to the caller.
int CPL_View::IsItemOpenInPainter(IUnknown* item) const {
  if (!item || IsWorkspaceItem(item) || IsTargetItem(item) || IsLibraryItem(item)) return 0;
  if (IsLibraryEntryItem(item)) return EntryOpen(*this, item, false) ? 1 : 0;
  if (!IsFileItem(item)) return 0;
  SyIdeContext* context = IdeContext();
  const std::wstring path = ItemPath(item);
  if (!context || path.empty()) return 0;
  for (HWND window : ObjectWindows(context->clientWindow)) {
    std::wstring name, file;
    // For a file, the field that holds an entry's library is compared with the file's path, and
    // the name is ignored.
    if (OpenObject(window, &name, &file) && Same(file, path)) return 1;
  }
  return 0;
}

int CPL_View::IsInSqlSelectPainter(IUnknown* item) const {
  return item && IsLibraryEntryItem(item) && EntryOpen(*this, item, true) ? 1 : 0;
}

// Builds a record of its own in the painter's pool: "orders.gvo" with the suffix "_d" becomes
// "orders_d.gvo". The strings are copied, so the result does not depend on `entry`, and the caller
// frees it.
PL_EntryRecord* CPL_View::MakeGridvaleObjectEntry(const PL_EntryRecord* entry, const wchar_t* suffix) const {
  PL_PainterContext* record = Context();
  if (!entry || !record) return nullptr;
  PL_EntryRecord* made = PL_NewEntryRecord(record->pool);
  if (!made) return nullptr;
  made->type = PL_ENTRY_GRIDVALE;
  if (entry->path) made->path = KcPoolStrDup(record->pool, entry->path, nullptr);
  std::wstring name = entry->name ? entry->name : L"";
  const size_t dot = name.find(L'.');
  // Cuts at the first dot, so "a.b.gvo" gives the base "a".
  const std::wstring base = dot == std::wstring::npos ? name : name.substr(0, dot);
  name = base + (suffix ? suffix : L"") + L".gvo";
  made->name = KcPoolStrDup(record->pool, name.c_str(), nullptr);
  return made;
}
