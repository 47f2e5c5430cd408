// The library painter view's commands on the targets of the workspace: Migrate (20026,
// 20106) runs the development core's Migrate Application dialog in the target of the
// selection; Incremental Build (20057, 20093) and Full Build (20056, 20094) build the
// selected target or the whole workspace; Remove Target (20098) takes a target out of the
// workspace; Run (20095) and Debug (20096) run a target, Run and Debug on a project
// (20300, 20303) run it through the development core's component builder; Publish (20310)
// and Deploy (20092) on a project ask the IDE frame to open it in the project painter;
// Library List (20308) shows a target's library list in its properties dialog, .NET
// Assemblies (20309) a .NET target's assemblies in its assemblies dialog; Build
// Deployment (20120) on a Gridvale project builds its deployment.
// The announcement of a deleted entry to the IDE frame lives here too.
#include <windows.h>

#include <string>

#include "entry_utilities.h"
#include "export_import.h"
#include "kxcommon/kc_path.h"
#include "kxdevcore/kxdevcore.h"
#include "kxdevcore/kxdevcore_component.h"
#include "kxdevcore/kxdevcore_migrate.h"
#include "kxsystem_workspace.h"
#include "sourcecontrol/library_module.h"
#include "view/command_table.h"
#include "view/library_view.h"

namespace {

bool Same(const std::wstring& a, const wchar_t* b) { return _wcsicmp(a.c_str(), b) == 0; }

// Holds a reference and releases it.
template <typename T>
class Held {
 public:
  Held() = default;
  explicit Held(T* object) : object_(object) {}
  ~Held() {
    if (object_) object_->Release();
  }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  T** Out() { return &object_; }
  T* get() const { return object_; }
  T* operator->() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  T* object_ = nullptr;
};

// The painter's box with the caption "Library", formatted with one text when given.
void Warn(CPL_View& view, UINT id, const wchar_t* argument = nullptr) {
  PL_PainterContext* painter = view.Context();
  const std::wstring caption = PL_LoadText(30079, 81);
  SyMessageBox(view.IdeContext(), painter ? painter->painterWindow : nullptr, caption.c_str(), MB_ICONWARNING,
               PL_LibraryModule(), id, argument);
}

IKcString* NewText(const std::wstring& text) {
  IKcString* made = nullptr;
  return SUCCEEDED(KcStringCreate(text.c_str(), &made)) ? made : nullptr;
}

// The workspace's target of the target file, or null.
ISyTarget* FindTarget(ISyWorkspace* workspace, const std::wstring& path) {
  if (!workspace || path.empty()) return nullptr;
  Held<IKcString> text(NewText(path));
  ISyTarget* target = nullptr;
  if (!text || FAILED(workspace->FindTarget(text.get(), &target))) target = nullptr;
  return target;
}

std::wstring PathOf(ISyTarget* target) {
  Held<IKcString> path;
  const wchar_t* text = nullptr;
  if (!target || FAILED(target->GetPath(path.Out())) || !path || FAILED(path->GetText(&text)) || !text) return {};
  return text;
}

// 20026, 20106: the Migrate Application dialog in the target of a selected target item, or
// in the current target for any other selection; the target of the selection becomes
// current after a migration.
void RunMigrate(CPL_View& view, UINT) {
  PL_PainterContext* painter = view.Context();
  SyIdeContext* context = view.IdeContext();
  if (!painter || !context) return;
  Held<IUB_ProviderItem> first;
  if (FAILED(view.GetFirstSelectedItem(first.Out()))) *first.Out() = nullptr;
  Held<ISyWorkspace> workspace;
  if (FAILED(view.GetWorkspace(workspace.Out()))) *workspace.Out() = nullptr;
  if (workspace && first && CPL_View::IsTargetItem(first.get())) {
    // A target item names its target: it becomes current, and the dialog works in it.
    Held<ISyTarget> target(FindTarget(workspace.get(), CPL_View::ItemPath(first.get())));
    if (!target) {
      const std::wstring caption = PL_LoadText(30529, 81);
      *target.Out() = view.ResolveItemTarget(first.get(), caption.c_str(), nullptr, nullptr);
    } else {
      workspace->SetCurrentTarget(target.get());
    }
    if (!target) return;
  }
  if (!PL_CheckCommandContext(context, painter->painterWindow)) return;
  INT_PTR answer = 0;
  {
    PL_ContextSwap swap(painter, context);
    // The development core's dialog makes its record from the IDE context.
    answer = MigrateAppDlg(painter->painterWindow, nullptr);
  }
  if (answer == 1 && first) view.MakeOwningTargetCurrent(first.get());
}

// The target of a selected target item, found by its file, activated and made current.
ISyTarget* ActivateItemTarget(ISyWorkspace* workspace, IUnknown* item) {
  ISyTarget* target = FindTarget(workspace, CPL_View::ItemPath(item));
  if (!target) return nullptr;
  workspace->ActivateTarget(target);
  workspace->SetCurrentTarget(target);
  return target;
}

// 20056, 20094 (full) and 20057, 20093 (incremental): a build of the selected target, or
// of the whole workspace when none of the IDE's painters is open. The IDE context's
// rebuild options (full) or the report tool (incremental) rebuild the application alone.
void RunBuild(CPL_View& view, UINT id) {
  const bool full = id == 20056 || id == 20094;
  SyIdeContext* context = view.IdeContext();
  if (!context) return;
  if (context->mode & SY_MODE_CREATES_APPLICATION) {
    MigrateRebuildApplication(context, full ? 1 : 0, 0);
    return;
  }
  Held<IUB_ProviderItem> first;
  if (FAILED(view.GetFirstSelectedItem(first.Out())) || !first) return;
  Held<ISyWorkspace> workspace;
  if (FAILED(view.GetWorkspace(workspace.Out())) || !workspace) return;
  if (CPL_View::IsWorkspaceItem(first.get())) {
    if (view.IsAnyPainterOpen()) return;
    if (full) workspace->FullBuildWorkspace();
    else workspace->IncrementalBuildWorkspace();
    return;
  }
  if (!CPL_View::IsTargetItem(first.get())) return;
  Held<ISyTarget> target(ActivateItemTarget(workspace.get(), first.get()));
  if (!target) return;
  view.SetBuilding(true);
  if (full) target->FullRebuild();
  else target->BuildIncremental();
  view.SetBuilding(false);
}

// 1 when a painter window of the client window works in the context: it answers message
// 1096 with the context.
bool TargetPainterShown(SyIdeContext* context) {
  if (!context || !context->clientWindow) return false;
  for (HWND child = GetWindow(context->clientWindow, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (GetWindow(child, GW_OWNER)) continue;
    void* answer = nullptr;
    DWORD_PTR result = 0;
    SendMessageTimeoutW(child, WM_USER + 72, 0, reinterpret_cast<LPARAM>(&answer), SMTO_ABORTIFHUNG, 2000, &result);
    if (answer == context) return true;
  }
  return false;
}

// 20098: the selected target taken out of the workspace (and out of its file); the first
// target left becomes current when the removed one was.
void RunRemoveTarget(CPL_View& view, UINT) {
  Held<ISyWorkspace> workspace;
  if (FAILED(view.GetWorkspace(workspace.Out())) || !workspace) return;
  Held<IKcString> file;
  const wchar_t* name = nullptr;
  if (SUCCEEDED(workspace->GetWorkspacePath(file.Out())) && file && SUCCEEDED(file->GetText(&name)) && name && *name) {
    const DWORD attributes = GetFileAttributesW(name);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
      Warn(view, 30637, name);
      return;
    }
  }
  Held<IUB_ProviderItem> first;
  if (FAILED(view.GetFirstSelectedItem(first.Out())) || !first || !CPL_View::IsTargetItem(first.get())) return;
  Held<ISyTarget> target(FindTarget(workspace.get(), CPL_View::ItemPath(first.get())));
  if (!target) return;
  // The IDE context stands for the target's own: a painter of it is one that works in it
  // while the target is current.
  Held<ISyTarget> current;
  if (FAILED(workspace->GetCurrentTarget(current.Out()))) *current.Out() = nullptr;
  const bool wasCurrent = current && Same(PathOf(current.get()), PathOf(target.get()).c_str());
  if (wasCurrent && TargetPainterShown(view.IdeContext())) {
    Warn(view, 30636);
    return;
  }
  const HRESULT removed = workspace->RemoveTarget(target.get());
  if (FAILED(removed)) {
    if (removed == HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED) && name) Warn(view, 30637, name);
    return;
  }
  if (wasCurrent) {
    Held<ISyTargetEnum> all;
    Held<ISyTarget> next;
    if (SUCCEEDED(workspace->EnumTargets(all.Out())) && all && all->Next(1, next.Out(), nullptr) == S_OK && next)
      workspace->SetCurrentTarget(next.get());
  }
  // The views drop the target's item.
  view.Publish(nullptr, PL_NOTIFY_ITEM_REMOVED, first.get());
}

// 20095, 20096: the workspace item runs or debugs through the IDE's own commands; a target
// item's target is activated, made current and run or debugged.
void RunRunTarget(CPL_View& view, UINT id) {
  const bool debug = id == 20096;
  SyIdeContext* context = view.IdeContext();
  Held<IUB_ProviderItem> first;
  if (!context || FAILED(view.GetFirstSelectedItem(first.Out())) || !first) return;
  if (CPL_View::IsWorkspaceItem(first.get())) {
    if (context->mainWindow) SendMessageW(context->mainWindow, WM_COMMAND, debug ? 1026 : 1024, 0);
    return;
  }
  Held<ISyWorkspace> workspace;
  if (FAILED(view.GetWorkspace(workspace.Out())) || !workspace) return;
  Held<ISyTarget> target(ActivateItemTarget(workspace.get(), first.get()));
  if (!target) return;
  if (debug) {
    workspace->PrepareDebug(target.get());
    target->Debug();
  } else {
    target->Run();
  }
}

// The target a project item's command runs in; null (the library reported unless the
// developer cancelled the chooser, when `report`) without one.
ISyTarget* ProjectTarget(CPL_View& view, IUnknown* item, UINT caption, bool report) {
  const std::wstring title = PL_LoadText(caption, 81);
  int cancelled = 0;
  ISyTarget* target = view.ResolveItemTarget(item, title.c_str(), nullptr, &cancelled);
  if (!target && report && !cancelled) {
    PL_PainterContext* painter = view.Context();
    PL_ReportLibraryNotInList(painter ? painter->painterWindow : nullptr, CPL_View::ItemLabel(item).c_str(),
                              view.IdeContext());
  }
  return target;
}

// The project's path relative to the folder of the target file, as kxcommon forms it.
std::wstring RelativeToTarget(const std::wstring& project, ISyTarget* target) {
  const std::wstring file = PathOf(target);
  const size_t slash = file.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return project;
  const std::wstring folder = file.substr(0, slash + 1);
  wchar_t* relative = KcPathMakeRelative(project.c_str(), folder.c_str());
  if (!relative) return project;
  const std::wstring made = relative;
  KcDelete(relative);
  return made;
}

// 20300, 20303: a project run or debugged through the development core's component
// builder in its target, which then records the project as its run project.
void RunProject(CPL_View& view, UINT id) {
  PL_PainterContext* painter = view.Context();
  SyIdeContext* context = view.IdeContext();
  Held<IUB_ProviderItem> first;
  if (!painter || !context || FAILED(view.GetFirstSelectedItem(first.Out())) || !first) return;
  if (!Same(CPL_View::ItemType(first.get()), PL_LoadText(30453, 81).c_str())) return;
  if (context->mode & SY_MODE_WORKSPACE) SyBeginMigration(context, 1);
  Held<ISyTarget> target(ProjectTarget(view, first.get(), id == 20300 ? 30780 : 30781, true));
  if (!target || view.IsTargetPainterOpen(context)) return;
  const std::wstring label = CPL_View::ItemLabel(first.get()), library = CPL_View::ItemPath(first.get());
  Held<ICA_ComponentBuilder> builder;
  if (FAILED(KX_CreateComponentBuilder(context->services, IID_ICA_ComponentBuilder,
                                       reinterpret_cast<void**>(builder.Out()))) ||
      !builder)
    return;
  Held<IKcString> path(NewText(library)), name(NewText(label));
  int status = -1;
  if (!path || !name || builder->LoadProject(path.get(), name.get(), nullptr, nullptr, nullptr, &status) != S_OK)
    return;
  view.MakeOwningTargetCurrent(first.get());
  if (id == 20300) builder->Run();
  else builder->Debug();
  Held<IUnknown> runnable;
  Held<ISyTargetProperties> properties;
  if (SUCCEEDED(target->QueryInterface(IID_ISyTargetRunProject, reinterpret_cast<void**>(runnable.Out()))) &&
      runnable &&
      SUCCEEDED(target->QueryInterface(IID_ISyTargetProperties, reinterpret_cast<void**>(properties.Out()))) &&
      properties) {
    Held<IKcString> nameKey(NewText(L"RunProjectName")), libraryKey(NewText(L"RunProjectLib"));
    Held<IKcString> relative(NewText(RelativeToTarget(library, target.get())));
    if (nameKey && libraryKey && relative) {
      properties->SetProperty(nameKey.get(), name.get());
      properties->SetProperty(libraryKey.get(), relative.get());
    }
  }
}

// The project painter asked to open the selected project for publishing (value "1") or
// deploying (value 0), in the build mode; nothing while a painter of the target is open.
void OpenProjectForDeployment(CPL_View& view, IUnknown* item, ISyTarget* target, bool publish) {
  PL_PainterContext* painter = view.Context();
  SyIdeContext* context = view.IdeContext();
  if (!painter || !context || !target || view.IsTargetPainterOpen(context)) return;
  static const wchar_t kOne[] = L"1";
  std::wstring name = CPL_View::ItemLabel(item), library = CPL_View::ItemPath(item);
  if (name.size() > PL_REQUEST_TEXT_MAX) name.resize(PL_REQUEST_TEXT_MAX);
  if (library.size() > PL_REQUEST_TEXT_MAX) library.resize(PL_REQUEST_TEXT_MAX);
  wchar_t* value = publish ? KcPoolStrDup(painter->pool, kOne, nullptr) : nullptr;
  PL_PainterRequest* request =
      PL_NewPainterRequest(painter->pool, painter->painterWindow, name.c_str(), library.c_str(), PL_REQUEST_PROJECT,
                           static_cast<uint32_t>(reinterpret_cast<uintptr_t>(value)), 1076);
  if (request) {
    SySetBuildMode(context, 1);
    SyNotifyFrame(context, 1076, 0, request);
    SySetBuildMode(context, 0);
    // The frame reads the request while it handles the notice.
    KcPoolFree(painter->pool, request);
  }
  if (value) KcPoolFree(painter->pool, value);
}

// 20310: Publish on a project.
void RunPublish(CPL_View& view, UINT) {
  Held<IUB_ProviderItem> first;
  if (FAILED(view.GetFirstSelectedItem(first.Out())) || !first) return;
  if (!Same(CPL_View::ItemType(first.get()), PL_LoadText(30453, 81).c_str())) return;
  Held<ISyTarget> target(ProjectTarget(view, first.get(), 30787, false));
  OpenProjectForDeployment(view, first.get(), target.get(), true);
}

// 20092: Deploy on a project (deploying a workspace, a target or web files to a server is
// the server tools' and is not done here).
void RunDeploy(CPL_View& view, UINT) {
  Held<IUB_ProviderItem> first;
  if (FAILED(view.GetFirstSelectedItem(first.Out())) || !first) return;
  if (!Same(CPL_View::ItemType(first.get()), PL_LoadText(30453, 81).c_str())) return;
  Held<ISyTarget> target(ProjectTarget(view, first.get(), 30782, true));
  OpenProjectForDeployment(view, first.get(), target.get(), false);
}

// The workspace's target of the first selected target item (with a reference), or none.
ISyTarget* FirstSelectedTarget(CPL_View& view, ISyWorkspace* workspace) {
  IKcEnumUnknown* selection = view.GetSelection();
  IUnknown* found = nullptr;
  IUnknown* member = nullptr;
  while (!found && selection && selection->Next(1, &member, nullptr) == S_OK && member) {
    if (CPL_View::IsTargetItem(member)) found = member;
    else member->Release();
    member = nullptr;
  }
  if (selection) selection->Release();
  if (!found) return nullptr;
  Held<IUnknown> item(found);
  return FindTarget(workspace, CPL_View::ItemPath(item.get()));
}

// 20308: the first selected target's library list, in its properties dialog; after a
// change the target becomes current and the views show the new list.
void RunLibraryList(CPL_View& view, UINT) {
  PL_PainterContext* painter = view.Context();
  Held<ISyWorkspace> workspace;
  if (FAILED(view.GetWorkspace(workspace.Out())) || !workspace) return;
  Held<ISyTarget> target(FirstSelectedTarget(view, workspace.get()));
  if (!target || target->ShowProperties(painter ? painter->painterWindow : nullptr) != S_OK) return;
  workspace->SetCurrentTarget(target.get());
  view.Publish(nullptr, PL_NOTIFY_REFRESH, reinterpret_cast<void*>(3));
}

// 20309: the first selected .NET target's assemblies, in its assemblies dialog; after a
// change the target becomes current and the views show it. A target that is not a .NET
// target does nothing.
void RunNetAssemblies(CPL_View& view, UINT) {
  PL_PainterContext* painter = view.Context();
  Held<ISyWorkspace> workspace;
  if (FAILED(view.GetWorkspace(workspace.Out())) || !workspace) return;
  Held<ISyTarget> target(FirstSelectedTarget(view, workspace.get()));
  Held<ISyTargetAssemblies> assemblies;
  if (!target || FAILED(target->QueryInterface(IID_ISyTargetAssemblies, reinterpret_cast<void**>(assemblies.Out()))) ||
      !assemblies || assemblies->ShowAssemblies(painter ? painter->painterWindow : nullptr) != S_OK)
    return;
  workspace->SetCurrentTarget(target.get());
  view.Publish(nullptr, PL_NOTIFY_REFRESH, reinterpret_cast<void*>(3));
}

// 20120: the deployment of the selected Gridvale project built by the current project,
// unless a painter window is open.
void RunBuildDeployment(CPL_View& view, UINT) {
  SyIdeContext* context = view.IdeContext();
  Held<IUB_ProviderItem> first;
  if (!context || !context->services || FAILED(view.GetFirstSelectedItem(first.Out())) || !first ||
      !CPL_View::IsGridvaleProjectItem(first.get()))
    return;
  Held<IUnknown> model;
  Held<ISyProject> project;
  if (FAILED(context->services->QueryService(IID_ISyCurrentProject, reinterpret_cast<void**>(model.Out()))) || !model ||
      FAILED(model->QueryInterface(IID_ISyProject, reinterpret_cast<void**>(project.Out()))) || !project)
    return;
  if (view.IsAnyPainterWindowOpen()) return;
  HCURSOR cursor = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  project->BuildDeployment();
  SetCursor(cursor);
}

constexpr PL_ViewCommand kCommands[] = {
    {20026, 20026, RunMigrate},       {20106, 20106, RunMigrate},      {20056, 20057, RunBuild},
    {20093, 20094, RunBuild},         {20098, 20098, RunRemoveTarget}, {20095, 20096, RunRunTarget},
    {20300, 20300, RunProject},       {20303, 20303, RunProject},      {20310, 20310, RunPublish},
    {20092, 20092, RunDeploy},        {20308, 20308, RunLibraryList},  {20120, 20120, RunBuildDeployment},
    {20309, 20309, RunNetAssemblies},
};
const PL_ViewCommandTable kTable(kCommands, sizeof kCommands / sizeof kCommands[0]);

// The request codes of a deleted entry by the item's "Type".
struct DeletedKind {
  const wchar_t* type;
  uint16_t code;
};
constexpr DeletedKind kDeletedKinds[] = {
    {L"Application", 1000}, {L"Window", 1002},   {L"Menu", 1004},        {L"Gridvale", 1006},
    {L"Structure", 1008},   {L"Function", 1018}, {L"User Object", 1022}, {L"Form", 1030},
    {L"Query", 1032},       {L"Report", 1034},   {L"Pipeline", 1064},    {L"Project", 1076},
};

}  // namespace

void CPL_View::AnnounceDeletedEntry(IUnknown* item) {
  if (!item) return;
  Publish(nullptr, PL_NOTIFY_ITEM_REMOVED, item);
  const std::wstring type = ItemType(item);
  uint16_t code = 0;
  for (const DeletedKind& kind : kDeletedKinds)
    if (Same(type, kind.type)) code = kind.code;
  SyIdeContext* context = SyGetIdeContext();
  if (!code || !context || !context->mainWindow) return;
  // Each announcement is a record of its own, which the frame frees after reading it.
  auto* request =
      static_cast<SyPainterRequest*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(SyPainterRequest)));
  if (!request) return;
  const std::wstring name = ItemLabel(item), library = ItemPath(item);
  wcsncpy(request->name, name.c_str(), PL_REQUEST_TEXT_MAX);
  wcsncpy(request->library, library.c_str(), PL_REQUEST_TEXT_MAX);
  request->code = code;
  if (!PostMessageW(context->mainWindow, SY_FRAME_ENTRY_DELETED, SY_FRAME_ENTRY_DELETED_KIND,
                    reinterpret_cast<LPARAM>(request)))
    HeapFree(GetProcessHeap(), 0, request);
}
