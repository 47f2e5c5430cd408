// The library painter's two Search commands: 1612 searches the entries selected in the
// view, 20090 the selected library or, on a target or without a library, every library of
// the context's library list; both run the "Search Library Entries" dialog (8118) and
// make the selection's target current after a search that found something.
#include <windows.h>

#include <string>

#include "entry_search.h"
#include "entry_utilities.h"
#include "export_import.h"
#include "view/command_table.h"
#include "view/library_view.h"

namespace {

void RunSearchEntries(CPL_View& view, UINT) {
  PL_PainterContext* painter = view.Context();
  if (!painter || !painter->pool) return;
  SyIdeContext* target = painter->context;
  if (!PL_CheckCommandContext(target, painter->painterWindow)) return;
  painter->commandTarget = target;
  painter->searchView = static_cast<IVS_ViewWindow*>(&view);
  painter->searchPainter = painter->painterWindow;
  painter->searchScope = 0;
  if (PL_DialogBox(painter, painter->painterWindow, 8118, PL_UtilSearchProc) == 1)
    view.MakeOwningTargetCurrent(nullptr);
  painter->searchView = nullptr;
  painter->searchPainter = nullptr;
}

void RunSearchLibraries(CPL_View& view, UINT) {
  PL_PainterContext* painter = view.Context();
  if (!painter || !painter->pool) return;
  painter->searchPainter = painter->painterWindow;
  SyIdeContext* target = painter->context;
  if (!PL_CheckCommandContext(target, painter->painterWindow)) {
    painter->searchPainter = nullptr;
    return;
  }
  painter->commandTarget = target;
  painter->searchScope = 1;
  // A library of an earlier search never stays behind.
  if (painter->searchLibrary) KcPoolFree(painter->pool, painter->searchLibrary);
  painter->searchLibrary = nullptr;
  IUB_ProviderItem* item = nullptr;
  if (SUCCEEDED(view.GetFirstSelectedItem(&item)) && item) {
    if (CPL_View::IsLibraryItem(item)) {
      const std::wstring path = CPL_View::ItemPath(item);
      if (!path.empty()) painter->searchLibrary = KcPoolStrDup(painter->pool, path.c_str(), nullptr);
    }
    item->Release();
  }
  if (PL_DialogBox(painter, painter->painterWindow, 8118, PL_UtilSearchProc) == 1)
    view.MakeOwningTargetCurrent(nullptr);
  painter->searchPainter = nullptr;
}

constexpr PL_ViewCommand kCommands[] = {
    {1612, 1612, RunSearchEntries, 0},
    {20090, 20090, RunSearchLibraries, 0},
};
const PL_ViewCommandTable kTable(kCommands, sizeof kCommands / sizeof kCommands[0]);

}  // namespace
