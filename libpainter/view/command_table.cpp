// The view's command table: the entries every commands file registers, kept in the order
// they arrive; a lookup takes the narrowest range that holds the id.
#include "command_table.h"

#include <vector>

namespace {

// Made on first use, so that a table registered by another file's static object before
// this file's own static objects are made is kept.
std::vector<const PL_ViewCommand*>& Entries() {
  static std::vector<const PL_ViewCommand*> entries;
  return entries;
}

}  // namespace

void PL_AddViewCommands(const PL_ViewCommand* table, size_t count) {
  if (!table) return;
  std::vector<const PL_ViewCommand*>& entries = Entries();
  for (size_t i = 0; i < count; ++i)
    if (table[i].run && table[i].first <= table[i].last) entries.push_back(&table[i]);
}

const PL_ViewCommand* PL_FindViewCommand(UINT id) {
  const PL_ViewCommand* found = nullptr;
  for (const PL_ViewCommand* entry : Entries()) {
    if (id < entry->first || id > entry->last) continue;
    if (!found || entry->last - entry->first < found->last - found->first) found = entry;
  }
  return found;
}
