// What the painter's actions ask of the lookups above them when they compute their
// enabled state: whether the item of an action's URL belongs to the open workspace (a
// target lists its library, it lies in a target's folder, it is a target or the open
// workspace), and the first target whose library list names the item's library. The
// lookups (gitsvn/library_view.cpp) install the table when the module loads; until then,
// and for a member left null, nothing belongs and no target owns a library.
#pragma once

#include <windows.h>

#include "kxcommon/kc_propset.h"
#include "kxsystem.h"

struct PL_ActionRequests {
  // Runs the membership steps 1..steps (3: library, target folder, target; 4: also the
  // open workspace) on the item of the URL, each while the ones before answered 0; the
  // first nonzero answer, else 0.
  int (*isMember)(IUnknown* host, IKX_PropertySet* url, int steps);
  // The first target of the open workspace whose library list names the library of the
  // URL's item, with a reference; null for none.
  ISyTarget* (*libraryOwner)(IUnknown* host, IKX_PropertySet* url);
};

// Installs the table (it must outlive every action); null: nobody is asked.
void PL_SetActionRequests(const PL_ActionRequests* requests);
