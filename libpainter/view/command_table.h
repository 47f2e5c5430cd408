// The library painter view's command table: the commands folder registers its handlers
// here, one table per source file, through a static `PL_ViewCommandTable` object:
//
//   constexpr PL_ViewCommand kCommands[] = {{1620, 1620, RunRegenerate}, {1262, 1262, RunCopyOrMove}};
//   const PL_ViewCommandTable kTable(kCommands, std::size(kCommands));
//
// `CPL_View::OnCommand` runs the handler of the entry that holds the id, only when the
// view is the painter's command view (or for any view that receives the command when the
// entry carries PL_COMMAND_ANY_VIEW); then the plug-in commands 20200-20299; every other
// id goes to the Git and SVN module. A handler gets the view and the id (the id tells
// handlers shared by several ids which one ran: copy or move, edit or edit source, run or
// debug). Handlers report their own failures; no exception leaves one.
#pragma once

#include <windows.h>

#include <stddef.h>

class CPL_View;

// Entry flags.
enum : unsigned {
  // The handler runs in every view that receives the id, not only in the command view.
  PL_COMMAND_ANY_VIEW = 0x1,
  // The viewless painter (PL_CreateLibraryPainterWindow) runs the handler too, in a command
  // view of its own (a hidden child window without a browser) whose selection is the items
  // the painter was given.
  PL_COMMAND_VIEWLESS = 0x2,
};

struct PL_ViewCommand {
  UINT first;  // the ids first..last (inclusive) run this handler
  UINT last;
  void (*run)(CPL_View& view, UINT id);
  unsigned flags;  // PL_COMMAND_ values; 0 when left out of an initialiser
};

// Adds the entries of a table that lives as long as the module (a static array). Called
// while the module's static objects are made; an id is held by one entry only (when two
// hold it, the narrower range runs).
void PL_AddViewCommands(const PL_ViewCommand* table, size_t count);

// The entry that holds the id, or null.
const PL_ViewCommand* PL_FindViewCommand(UINT id);

// Registers a table when the module's static objects are made.
struct PL_ViewCommandTable {
  PL_ViewCommandTable(const PL_ViewCommand* table, size_t count) { PL_AddViewCommands(table, count); }
};
