// The .NET metadata model's objects as the system tree's assembly items use them: the entry
// of one referenced assembly (made by kxnetmeta's KX_CreateDNTargetDNAEntry), its types,
// their methods and variables, with kxnetmeta's tables (include/kxnetmeta/kxnetmeta.h).
// kxnetmeta is loaded by its full path from the folder of this library only (never found by
// a bare name along the search path).
//
// What the items read: an entry's Enumerate(1) (the types); a type's qualified and simple
// names, its methods (by display signature), variables (by name) and nested types, its
// enumeration elements (their names shared with the type, not referenced), and its
// IKX_PropertySet part, which answers "Struct" for a structure and "Enum" for an enumeration.
#pragma once

#include "kxnetmeta/kxnetmeta.h"

// {991E5C79-1F34-4CF9-BF6F-1F44586C809D}: answered by an assembly item (its primary part).
inline constexpr IID IID_UB_DotNetAssembly = {
    0x991E5C79, 0x1F34, 0x4CF9, {0xBF, 0x6F, 0x1F, 0x44, 0x58, 0x6C, 0x80, 0x9D}};
