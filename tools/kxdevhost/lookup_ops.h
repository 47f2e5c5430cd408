// --libpainter's lookups over a browser item of a URL, as kxlibrary's exports answer them.
#pragma once

#include <string>

#include "gitsvn_ops.h"

// record URL: the item's entry record, "FIELD=VALUE" per field in the record's order
//   (texts as they are, absent ones "-"), or "- 0x%08x" when no record is made.
// owners URL: "target PATH" per target of the open workspace that owns the item, "none"
//   for none, or "- 0x%08x".
// status URL: "0x%x VERSION" (the status word; "-" for an empty version), or "- 0x%08x".
// False when the verb is none of them (nothing taken).
bool LookupOperation(const std::wstring& verb, GitSvnHost& host);
