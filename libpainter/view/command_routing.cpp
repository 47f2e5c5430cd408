// The view's command dispatcher: the command table's handler of the id (in the command
// view, or in any view for the handlers that say so), the plug-in commands of the first
// selected item, and every other id to the Git and SVN module.
#include <windows.h>

#include "browser/plugin_commands.h"
#include "command_table.h"
#include "library_view.h"

namespace {

constexpr UINT kPluginFirst = 20200, kPluginLast = 20299;

// 20068: the Git and SVN module asks the view to browse the painter's root again.
void RunResetRoot(CPL_View& view, UINT) { view.ResetRoot(); }

// 20088: every view that receives it refreshes its browser.
void RunRefresh(CPL_View& view, UINT) { view.RefreshBrowser(); }

constexpr PL_ViewCommand kCommands[] = {
    {20068, 20068, RunResetRoot},
    {20088, 20088, RunRefresh, PL_COMMAND_ANY_VIEW},
};
const PL_ViewCommandTable kTable(kCommands, sizeof kCommands / sizeof kCommands[0]);

// The plug-in command of the first selected item's "PluginURL" services; nothing without a
// selection, a workspace model or the service's entry.
void RunPluginCommand(CPL_View& view, UINT id) {
  IUB_ProviderItem* item = nullptr;
  if (FAILED(view.GetFirstSelectedItem(&item)) || !item) return;
  ISyWorkspace* workspace = nullptr;
  if (SUCCEEDED(view.GetWorkspace(&workspace)) && workspace) {
    workspace->Release();
    UB_RunPluginCommand(item, id);
  }
  item->Release();
}

}  // namespace

LRESULT CPL_View::OnCommand(UINT id, HWND, UINT) {
  try {
    if (const PL_ViewCommand* entry = PL_FindViewCommand(id)) {
      if ((entry->flags & PL_COMMAND_ANY_VIEW) || IsCommandView()) entry->run(*this, id);
      return 0;
    }
    // The painter hands a command to each of its views: only the command view acts on it.
    if (!IsCommandView()) return 0;
    if (id >= kPluginFirst && id <= kPluginLast) RunPluginCommand(*this, id);
    else ForwardToSourceControlModule(id);
  } catch (...) {
  }
  return 0;
}
