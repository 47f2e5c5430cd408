// --painteritem: what kxlibrary's browser items answer as library painter items.
#pragma once

#include "gitsvn_ops.h"

// --painteritem [INDEX...]: for each item --item made (the last one without an index),
// "ENTRY PATH NAME" (ENTRY 1 for a library entry, "-" for an empty text or a failed
// query), or "none" when the item does not answer IKX_LibraryPainterItem.
void PainterItemOperation(GitSvnHost& host);

// --itemprop INDEX|- ARG...: properties of an item --item made ("-" the last). NAME prints
// "NAME STRING-RESULT [TEXT]|- LONG-RESULT NUMBER|-" (results 0x%08x, the text in brackets);
// "URL" prints "URL RESULT path=P target=T object=O" from the bag it answers. NAME=TEXT sets
// a text, NAME#N a number, each printing "set NAME RESULT".
void ItemPropertyOperation(GitSvnHost& host);
