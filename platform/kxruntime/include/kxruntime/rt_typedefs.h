// System type definitions: the built-in classes every application inherits from,
// loaded into a session before its first compile.
#pragma once

#include "kxruntime/rt_base.h"

// Loads the system type definitions of `library` (null or "": kxruntime.dll) and the
// group file `groupName` ("_typedef.grp") into the session. 1 when loaded, 0 when the
// library cannot be found or `groupName` is not the system group; 2 when they were
// loaded already.
RTAPI int RtLoadSystemTypedefs(RtSession* session, const wchar_t* library, const wchar_t* groupName, int flags);
// Completes the loading (after RtLoadSystemTypedefs returned 1): the session is ready
// to compile.
RTAPI void RtSystemTypedefsLoaded(RtSession* session);
RTAPI int RtSystemTypedefsReady(RtSession* session);

// System classes: id, name, ancestor.
#define RT_SYSTEM_TYPE_BASE 0x4000
// The type id of a system class by name (any letter case), RT_NO_ENTRY when absent or
// when the definitions are not loaded.
RTAPI uint32_t RtFindSystemType(RtSession* session, const wchar_t* name);
// Name and ancestor of a system type id; null / RT_NO_ENTRY for an unknown id or the root.
RTAPI const wchar_t* RtSystemTypeName(RtSession* session, uint32_t typeId);
RTAPI uint32_t RtSystemTypeAncestor(RtSession* session, uint32_t typeId);
RTAPI uint32_t RtSystemTypeCount(RtSession* session);
