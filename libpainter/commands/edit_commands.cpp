// The Edit family of the library painter: entries open in their painters or in the source
// editor, script items of the object tree open their object at the script, a workspace
// item opens that workspace, an application outside every target may become a target
// first; Open Project, and the open-workspace, add-target and file commands they share
// with the file operations.
#include <windows.h>

#include <cwchar>
#include <optional>
#include <string>
#include <utility>

#include "browser/item_url.h"
#include "browser/provider_item.h"
#include "entry_utilities.h"
#include "gitsvn/front_end.h"
#include "file_operations.h"
#include "kxscript/sc_editor.h"
#include "view/command_table.h"
#include "view/library_view.h"

namespace {

bool Same(const std::wstring& a, const std::wstring& b) { return _wcsicmp(a.c_str(), b.c_str()) == 0; }

bool SameObject(IUnknown* a, IUnknown* b) {
  if (!a || !b) return false;
  IUnknown* first = nullptr;
  IUnknown* second = nullptr;
  a->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&first));
  b->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&second));
  const bool same = first && first == second;
  if (first) first->Release();
  if (second) second->Release();
  return same;
}

// The title of a workspace file: its name without the extension and, with a folder,
// " (" the folder ")".
std::wstring WorkspaceTitle(std::wstring path) {
  const size_t dot = path.rfind(L'.');
  const size_t slash = path.find_last_of(L"\\/");
  if (dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash)) path.resize(dot);
  if (slash == std::wstring::npos) return path;
  return path.substr(slash + 1) + L" (" + path.substr(0, slash) + L")";
}

// The open workspace's title, "(No Workspace)" (30514) without a workspace model.
std::wstring CurrentWorkspaceTitle(const CPL_View& view) {
  ISyWorkspace* workspace = nullptr;
  if (FAILED(view.GetWorkspace(&workspace)) || !workspace) return PL_LoadText(30514, 81);
  workspace->Release();
  wchar_t file[MAX_PATH + 1] = {};
  if (SyGetWorkspaceFileName(file, MAX_PATH + 1) <= 0) return PL_LoadText(30514, 81);
  return WorkspaceTitle(file);
}

// The browser's current item: the item it shows at its root, with a reference.
IUB_ProviderItem* BrowserRoot(const CPL_View& view) {
  IUB_ProviderItem* root = nullptr;
  if (!view.Browser() || FAILED(view.Browser()->GetRoot(&root))) root = nullptr;
  return root;
}

std::wstring FrameTitle(const CPL_View& view) {
  wchar_t title[81] = {};
  SyIdeContext* context = view.IdeContext();
  if (context && context->mainWindow) GetWindowTextW(context->mainWindow, title, 81);
  return title;
}

HWND Owner(const CPL_View& view) {
  PL_PainterContext* record = view.Context();
  return record && record->painterWindow ? record->painterWindow : view.Window();
}

// The box of the module's string with a caption string.
int Tell(const CPL_View& view, UINT id, UINT caption, UINT style) {
  return SyMessageBox(view.IdeContext(), Owner(view), PL_LoadText(caption, 81).c_str(), style,
                      SourceControlNS::ThisModule(), id);
}

// The entry name cut at its last "." (the object name).
std::wstring ObjectName(const wchar_t* name) {
  std::wstring text = name ? name : L"";
  const size_t dot = text.rfind(L'.');
  if (dot != std::wstring::npos) text.resize(dot);
  return text;
}

// The library path of an entry record: its parent's, or its own for a record that carries
// it (type code 18) or has no parent.
const wchar_t* RecordLibrary(const PL_EntryRecord* record) {
  if (record->type == PL_ENTRY_OWN_LIBRARY || !record->parent || !record->parent->path) return record->path;
  return record->path ? record->path : record->parent->path;
}

// Opens the description in the IDE's browse operation: the keys in order, empty values
// left out.
void StartBrowse(const CPL_View& view, std::initializer_list<std::pair<const wchar_t*, std::wstring>> keys) {
  IKX_PropertySet* url = nullptr;
  if (FAILED(UB_UrlEdit(nullptr, {}, &url)) || !url) return;
  for (const auto& [key, value] : keys) {
    IKX_PropertySet* next = nullptr;
    if (SUCCEEDED(UB_UrlEdit(url, {{key, value}}, &next)) && next) {
      url->Release();
      url = next;
    }
  }
  const std::wstring text = UB_UrlToText(url);
  url->Release();
  if (!text.empty()) SyStartBrowse(view.IdeContext(), text.c_str());
}

// The service name of an object-tree type, "" for a type that has no painter.
std::wstring ServiceOfType(const std::wstring& type) {
  static const wchar_t* const kServices[][2] = {{L"Window", L"Window"},       {L"User Object", L"Userobject"},
                                                {L"Structure", L"Structure"}, {L"Application", L"Application"},
                                                {L"Menu", L"Menu"},           {L"Gridvale", L"Gridvale"},
                                                {L"Function", L"Function"}};
  for (const auto& pair : kServices)
    if (type == pair[0]) return pair[1];
  return L"";
}

IUB_ProviderItem* ParentOf(const CPL_View& view, IUnknown* item) {
  IUB_Browser* browser = view.Browser();
  IUB_ProviderItem* provider = nullptr;
  IUB_ProviderItem* parent = nullptr;
  if (browser && SUCCEEDED(item->QueryInterface(IID_IUB_ProviderItem, reinterpret_cast<void**>(&provider))) &&
      provider) {
    if (FAILED(browser->GetParentItem(provider, &parent))) parent = nullptr;
    provider->Release();
  }
  return parent;
}

// A script item of the object tree (an event, a function, a property category's member):
// the object opened at the script. 1 when the item was recognised.
int OpenScriptItem(const CPL_View& view, IUnknown* item) {
  IUB_ProviderItem* parent = ParentOf(view, item);
  if (!parent) return 0;
  const std::wstring parentLabel = CPL_View::ItemLabel(parent), parentType = CPL_View::ItemType(parent);
  parent->Release();
  std::wstring kind;
  bool kindChosen = false;
  if (parentType == L"Category") {
    if (parentLabel == L"Events") kind = L"event";
    else if (parentLabel == L"functions") kind = L"function";
    else if (parentLabel != L"Properties") return 0;
    kindChosen = !kind.empty();
  }
  const std::wstring service = ServiceOfType(UB_UrlText(item, L"type"));
  if (service.empty()) return 0;
  const std::wstring path = UB_UrlText(item, L"path"), object = UB_UrlText(item, L"object");
  const std::wstring subitem = UB_UrlText(item, L"subitem"), text = UB_UrlText(item, L"text");
  const size_t blank = text.find(L' ');
  const std::wstring script = blank == std::wstring::npos ? std::wstring() : text.substr(0, blank);
  if (!kindChosen) {
    StartBrowse(view, {{L"service", service}, {L"path", path}, {L"action", L"open"}, {L"entry", object}});
    return 1;
  }
  // The object's own scripts are opened through the object itself.
  if (!subitem.empty() && subitem == L"object") return 1;
  const std::wstring label = kind == L"function" ? CPL_View::ItemLabel(item) : std::wstring();
  StartBrowse(view, {{L"service", service},
                     {L"path", path},
                     {L"action", L"open"},
                     {L"entry", object},
                     {kind == L"event" ? L"event" : L"function", script},
                     {L"line", L"1"},
                     {L"control", subitem},
                     {L"itemlabel", label}});
  return 1;
}

// A structure of an object's "Structures" category: the object opened at the structure.
int OpenStructureItem(const CPL_View& view, IUnknown* item) {
  const std::wstring type = UB_UrlText(item, L"type");
  const std::wstring service = type == L"User Object" ? L"Userobject" : type;
  const std::wstring subitem = UB_UrlText(item, L"subitem");
  if (subitem.empty()) return 0;
  StartBrowse(view, {{L"service", service},
                     {L"path", UB_UrlText(item, L"path")},
                     {L"action", L"open"},
                     {L"entry", UB_UrlText(item, L"object")},
                     {L"structure", subitem}});
  return 1;
}

// The source editor opens the entry: a request of kind 9 with the entry's painter code.
void EditEntrySource(const CPL_View& view, IUnknown* item) {
  PL_PainterContext* record = view.Context();
  if (!record) return;
  HCURSOR cursor = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  PL_EntryRecord* entry = PL_NewEntryRecord(record->pool);
  if (entry && view.RefreshEntryChain(item, entry)) {
    const std::wstring name = ObjectName(entry->name);
    if (PL_PainterRequest* request = PL_NewPainterRequest(record->pool, Owner(view), name.c_str(), RecordLibrary(entry),
                                                          PL_REQUEST_SOURCE, 0, PL_PainterCodeOfType(entry->type)))
      ScNotifyEditors(nullptr, SC_NOTIFY_OPEN_SOURCE, 0, request, nullptr);
  }
  if (entry) PL_FreeEntryRecords(record->pool, entry);
  SetCursor(cursor);
}

void OpenWorkspaceItem(CPL_View& view, IUnknown* item) {
  if (!view.IsCommandView() || !item) return;
  if (Same(CPL_View::ItemLabel(item), PL_LoadText(30514, 81))) {
    PL_OpenWorkspaceOrTarget(view, 0);
    return;
  }
  std::wstring path = CPL_View::ItemPath(item);
  if (path.size() > 519) path.resize(519);
  if (path.empty() || Same(CurrentWorkspaceTitle(view), WorkspaceTitle(path))) return;
  if (path.size() > PL_REQUEST_TEXT_MAX) path.resize(PL_REQUEST_TEXT_MAX);
  SyOpenDocument(path.c_str(), 1);
}

// An application that no target of the workspace holds: asked whether it becomes a target
// (the new-target wizard of the IDE). 1 when a target was made.
int OfferApplicationTarget(CPL_View& view, IUnknown* item) {
  std::wstring label = CPL_View::ItemLabel(item);
  if (label.size() > 255) label.resize(255);
  std::wstring question(PL_LoadText(30513, 512).size() + label.size() + 16, L'\0');
  const int length = _snwprintf(question.data(), question.size(), PL_LoadText(30513, 512).c_str(), label.c_str());
  question.resize(length < 0 ? 0 : static_cast<size_t>(length));
  const std::wstring title = FrameTitle(view);
  if (SyMessageBoxText(view.IdeContext(), nullptr, title.c_str(), question.c_str(),
                       MB_TASKMODAL | MB_YESNO | MB_ICONQUESTION) != IDYES)
    return 0;
  std::wstring path = CPL_View::ItemPath(item);
  std::wstring wizard = L"k00_existingapplication/" + path + L"\\" + label;
  if (wizard.size() > 519) wizard.resize(519);
  SyIdeContext* context = view.IdeContext();
  ISyScriptWindow* service = nullptr;
  if (!context || !context->services ||
      FAILED(context->services->QueryService(IID_ISyScriptWindow, reinterpret_cast<void**>(&service))) || !service)
    return 0;
  const int made = service->Open(wizard.c_str(), 0) == S_OK ? 1 : 0;
  service->Release();
  return made;
}

// Edit (mode 0) and Edit Source (mode 1) of the selection.
void OnEdit(CPL_View& view, int mode, bool repeated = false) {
  if (!view.IsCommandView()) return;
  if (view.IsBuilding()) {
    Tell(view, 30642, 30079, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  PL_PainterContext* record = view.Context();
  IKcEnumUnknown* items = view.GetSelection();
  if (!items || !record) {
    if (items) items->Release();
    return;
  }
  items->Reset();
  bool again = false;
  IUnknown* item = nullptr;
  while (items->Next(1, &item, nullptr) == S_OK && item) {
    bool stop = false;
    if (CPL_View::IsWorkspaceItem(item)) {
      IUB_ProviderItem* current = BrowserRoot(view);
      const bool isCurrent = SameObject(current, item);
      if (current) current->Release();
      if (!isCurrent && !Same(CurrentWorkspaceTitle(view), WorkspaceTitle(CPL_View::ItemPath(item))))
        OpenWorkspaceItem(view, item);
      stop = true;
    } else if (CPL_View::IsFileItem(item)) {
      PL_OpenFileItem(view, item);
    } else if (CUB_ProviderItem* provider = CUB_ProviderItem::From(item);
               provider && !view.FindLibraryOwners(provider)) {
      ISyWorkspace* workspace = nullptr;
      const bool hasModel = SUCCEEDED(view.GetWorkspace(&workspace)) && workspace;
      if (workspace) workspace->Release();
      if (CPL_View::IsApplicationItem(item) && !view.IsItemOpenInPainter(item) && hasModel) {
        // Run again only when the new target holds the application now.
        again = OfferApplicationTarget(view, item) != 0 && view.FindLibraryOwners(provider) != 0;
      } else if (CUB_IsLibraryEntryItem(item)) {
        if (view.IsItemOpenInPainter(item)) {
          Tell(view, 30680, 30681, MB_OK | MB_ICONEXCLAMATION);
        } else if ((view.IdeContext() && (view.IdeContext()->mode & SY_MODE_WORKSPACE)) &&
                   CPL_View::IsLibraryEntryItem(item)) {
          EditEntrySource(view, item);
        } else {
          const std::wstring label = CPL_View::ItemLabel(item);
          PL_ReportLibraryNotInList(Owner(view), label.c_str(), view.IdeContext());
        }
      }
      stop = true;
    } else if (CPL_View::ItemType(item) == L"TextItem") {
      OpenScriptItem(view, item);
    } else if (CPL_View::ItemType(item) == L"Category") {
      if (IUB_ProviderItem* parent = ParentOf(view, item)) {
        if (CPL_View::ItemType(parent) == L"Category" && CPL_View::ItemLabel(parent) == L"Structures")
          OpenStructureItem(view, item);
        parent->Release();
      }
    } else if (CPL_View::IsLibraryEntryItem(item)) {
      HCURSOR cursor = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
      PL_EntryRecord* entry = PL_NewEntryRecord(record->pool);
      if (entry && view.RefreshEntryChain(item, entry)) {
        const std::wstring name = ObjectName(entry->name);
        int cancelled = 0;
        ISyWorkspace* workspace = nullptr;
        const bool hasModel = SUCCEEDED(view.GetWorkspace(&workspace)) && workspace;
        if (workspace) workspace->Release();
        const std::wstring caption = PL_LoadText(30005, 81);
        ISyTarget* target =
            hasModel ? view.ResolveItemTarget(item, caption.c_str(), name.c_str(), &cancelled) : nullptr;
        // An application entry opens only as the application of its target: the resolution
        // has said so when no target's application is this one.
        if (!target && hasModel && CPL_View::IsApplicationItem(item)) cancelled = 1;
        SyIdeContext* ide = SyGetIdeContext();
        const bool reportMode = ide && (ide->mode & SY_MODE_SINGLE_LIBRARY);
        if (!cancelled && (reportMode || target)) {
          if (mode == 1 && view.IsItemOpenInPainter(item)) {
            Tell(view, 30680, 30681, MB_OK | MB_ICONEXCLAMATION);
          } else if (mode == 0 && entry->type == PL_ENTRY_GRIDVALE && view.IsInSqlSelectPainter(item)) {
            if (ide && (ide->mode & SY_MODE_WORKSPACE)) Tell(view, 30724, 30723, MB_OK | MB_ICONINFORMATION);
            else Tell(view, 30726, 30725, MB_OK | MB_ICONINFORMATION);
          } else {
            PL_UtilOpenEntry(record, RecordLibrary(entry), name.c_str(), entry->type, 1, nullptr,
                             mode == 1 ? PL_REQUEST_OPEN_SOURCE_MODE : PL_REQUEST_OPEN, view.IdeContext());
          }
        } else if (!cancelled) {
          EditEntrySource(view, item);
        }
        if (target) target->Release();
      }
      if (entry) PL_FreeEntryRecords(record->pool, entry);
      SetCursor(cursor);
    }
    item->Release();
    item = nullptr;
    if (stop) break;
  }
  items->Release();
  // A target made for the application: the edit runs again with it, once.
  if (again && !repeated) OnEdit(view, mode, true);
}

void RunEdit(CPL_View& view, UINT id) { OnEdit(view, id == 20109 ? 1 : 0); }

// 20100: the open-workspace dialog when nothing but the browser's own item is chosen, else
// the selected workspace.
void RunOpenWorkspace(CPL_View& view, UINT) {
  IUB_ProviderItem* item = nullptr;
  if (FAILED(view.GetFirstSelectedItem(&item)) || !item) return;
  IUB_ProviderItem* current = BrowserRoot(view);
  if (!current || SameObject(current, item)) PL_OpenWorkspaceOrTarget(view, 0);
  else OpenWorkspaceItem(view, item);
  if (current) current->Release();
  item->Release();
}

// 20118: the IDE's own open of a project.
void RunOpenProject(CPL_View& view, UINT) {
  IUB_ProviderItem* item = nullptr;
  if (FAILED(view.GetFirstSelectedItem(&item)) || !item) return;
  item->Release();
  SyOpenDocument(nullptr, 1);
}

constexpr PL_ViewCommand kCommands[] = {
    {1630, 1630, RunEdit},          {20103, 20103, RunEdit}, {20109, 20109, RunEdit}, {20100, 20100, RunOpenWorkspace},
    {20118, 20118, RunOpenProject},
};
const PL_ViewCommandTable kTable(kCommands, sizeof kCommands / sizeof kCommands[0]);

}  // namespace
