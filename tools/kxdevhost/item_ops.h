// --painteritem: what kxlibrary's browser items answer as library painter items.
#pragma once

#include "gitsvn_ops.h"

// --painteritem [INDEX...]: for each item --item made (the last one without an index),
// "ENTRY PATH NAME" (ENTRY 1 for a library entry, "-" for an empty text or a failed
// query), or "none" when the item does not answer IKX_LibraryPainterItem.
void PainterItemOperation(GitSvnHost& host);
