// The library painter view's small commands that navigate its browser or hand work to the
// IDE: Close (114), New Project (20117) and Close Project (20119) post the IDE's own
// commands; Back (20077), Forward (20079) and Up One Level (20081) move the browser; Rename
// (20101) edits a file's or folder's label; Select All (1268) selects the focus view's items
// with one menu update; New (20097) opens the IDE's New dialog on the page of the
// selection; Set as Working Library (30501) opens the application with the selected
// library; Convert to Unicode (20061) and to ANSI (20062) run the development core's
// conversion dialogs; Create Executable (2288) runs the create-executable dialog; Create
// Library (1610) makes a new library that the views then show.
#include <windows.h>

#include <string>

#include "entry_utilities.h"
#include "kxcommon/kc_propset.h"
#include "kxdevcore/kxdevcore.h"
#include "kxdevcore/kxdevcore_convert.h"
#include "kxruntime/rt_session.h"
#include "systemtree/library_create.h"
#include "view/command_table.h"
#include "view/library_painter.h"
#include "view/library_view.h"

extern "C" void WINAPI PL_CreateExecutableDialog(SyIdeContext* context);

namespace {

HWND IdeMainWindow() {
  SyIdeContext* ide = SyGetIdeContext();
  return ide ? ide->mainWindow : nullptr;
}

// The IDE's own commands, posted to its main window.
void RunIdeCommand(CPL_View&, UINT id) {
  const UINT command = id == 114 ? 114 : id == 20117 ? 1108 : 173;
  if (HWND main = IdeMainWindow()) PostMessageW(main, WM_COMMAND, command, 0);
}

void RunNavigate(CPL_View& view, UINT id) {
  IUB_Browser* browser = view.Browser();
  if (!browser) return;
  if (id == 20077) browser->GoBack();
  else if (id == 20079) browser->GoForward();
  else browser->GoUp();  // only the list browser goes up
}

void RunRename(CPL_View& view, UINT) {
  IUB_ProviderItem* item = nullptr;
  if (FAILED(view.GetFirstSelectedItem(&item)) || !item) return;
  if ((CPL_View::IsFileItem(item) || CPL_View::IsFolderItem(item)) && view.Browser()) view.Browser()->EditLabel(item);
  item->Release();
}

void SetNotifications(IUB_Browser* browser, int32_t on) {
  IKX_PropertySet* properties = nullptr;
  IKcString* name = nullptr;
  if (SUCCEEDED(browser->QueryInterface(IID_IKX_PropertySet, reinterpret_cast<void**>(&properties))) && properties &&
      SUCCEEDED(KcStringCreate(L"EnableNotifications", &name)) && name)
    properties->SetPropertyAsLong(name, on);
  if (name) name->Release();
  if (properties) properties->Release();
}

// 1268: in the painter's focus view only; the menu state is worked out once for the whole
// selection, not per item.
void RunSelectAll(CPL_View& view, UINT) {
  CPL_LibraryPainter* painter = view.Painter();
  IUB_Browser* browser = view.Browser();
  if (!painter || painter->GetFocusView() != &view || !browser) return;
  view.SetFocus();
  SetNotifications(browser, 0);
  browser->SelectAll();
  SetNotifications(browser, 1);
  if (HWND main = IdeMainWindow()) PostMessageW(main, WM_INITMENU, reinterpret_cast<WPARAM>(GetMenu(main)), 0);
}

// 20097: the IDE's New dialog on the page the selection names ("NewSelection": 1 a
// workspace, 3 an application target, 4 anything else); the "(No Workspace)" node asks
// for a new workspace instead.
void RunNew(CPL_View& view, UINT) {
  IUB_ProviderItem* item = nullptr;
  if (FAILED(view.GetFirstSelectedItem(&item))) item = nullptr;
  const std::wstring label = item ? CPL_View::ItemLabel(item) : std::wstring();
  if (item && _wcsicmp(label.c_str(), PL_LoadText(30514, 81).c_str()) == 0) {
    item->Release();
    if (HWND main = IdeMainWindow()) PostMessageW(main, WM_COMMAND, 112, 0);
    return;
  }
  ISyWorkspace* workspace = nullptr;
  SyIdeContext* context = view.IdeContext();
  if (FAILED(view.GetWorkspace(&workspace)) || !workspace || !context) {
    if (workspace) workspace->Release();
    if (item) item->Release();
    return;
  }
  workspace->Release();
  const wchar_t* page = !item                                ? L"4"
                        : CPL_View::IsWorkspaceItem(item)    ? L"1"
                        : view.IsApplicationTargetItem(item) ? L"3"
                                                             : L"4";
  SyProfileWriteString(context, L"kx", L"NewSelection", page);
  if (item) item->Release();
  if (context->mainWindow) PostMessageW(context->mainWindow, WM_COMMAND, 1108, 1);
}

// 30501: the application opened with the selected library.
void RunSetWorkingLibrary(CPL_View& view, UINT) {
  IUB_ProviderItem* item = nullptr;
  if (FAILED(view.GetFirstSelectedItem(&item)) || !item) return;
  SyIdeContext* context = view.IdeContext();
  if (CPL_View::IsLibraryItem(item) && context) {
    const std::wstring library = CPL_View::ItemPath(item);
    if (!library.empty()) PA_Init(context, nullptr, library.c_str(), nullptr, 0, 0);
  }
  item->Release();
}

// 1610: a new library; the views show it.
void RunCreateLibrary(CPL_View& view, UINT) {
  PL_PainterContext* painter = view.Context();
  if (painter && PL_SaveCreateLibrary(painter)) view.Publish(nullptr, PL_NOTIFY_REFRESH, reinterpret_cast<void*>(1));
}

// 20061, 20062: the development core's dialogs make their record from the IDE context.
void RunConvert(CPL_View& view, UINT id) {
  PL_PainterContext* painter = view.Context();
  HWND owner = painter ? painter->painterWindow : nullptr;
  if (id == 20061) ConvertToWCS(owner, nullptr);
  else ConvertToMCS(owner, nullptr);
}

// 2288: while the session is idle.
void RunCreateExecutable(CPL_View& view, UINT) {
  PL_PainterContext* painter = view.Context();
  SyIdeContext* context = view.IdeContext();
  if (!painter || !context) return;
  if (context->session && RtSessionIsBusy(context->session) > 0) {
    PL_MessageBoxWith(painter->painterWindow, 30019, MB_OK | MB_ICONEXCLAMATION, PL_LoadText(30025, 81).c_str());
    return;
  }
  PL_CreateExecutableDialog(context);
  if (painter->painterWindow) SyRefreshCommandUI(context, painter->painterWindow);
}

constexpr PL_ViewCommand kCommands[] = {
    {114, 114, RunIdeCommand},      {20117, 20117, RunIdeCommand},
    {20119, 20119, RunIdeCommand},  {20077, 20077, RunNavigate},
    {20079, 20079, RunNavigate},    {20081, 20081, RunNavigate},
    {20101, 20101, RunRename},      {1268, 1268, RunSelectAll, PL_COMMAND_ANY_VIEW},
    {20097, 20097, RunNew},         {30501, 30501, RunSetWorkingLibrary},
    {20061, 20062, RunConvert},     {2288, 2288, RunCreateExecutable},
    {1610, 1610, RunCreateLibrary},
};
const PL_ViewCommandTable kTable(kCommands, sizeof kCommands / sizeof kCommands[0]);

}  // namespace
