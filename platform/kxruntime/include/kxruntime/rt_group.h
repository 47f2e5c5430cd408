// Class groups: the container of one compiled object (its classes, their source texts
// and compiled data), kept in the session's class table under a 16-bit group id.
//
// A group holds class entries numbered from 0 (class ids; the group's own class is the
// one named like the group). Each entry has four text slots the compiler attaches the
// declaration texts to, a flag word and a source holder per script. Texts attached to
// slots are blocks of the session's pool and are freed by the group.
#pragma once

#include "kxruntime/rt_base.h"

typedef struct RtTextSlot {
  wchar_t* text;    // session-pool text, or null
  uint32_t length;  // in characters, terminator included
} RtTextSlot;

// Flag word bits set when slots are attached.
#define RT_ENTRY_TEXT_DECLARATIONS 0x80
#define RT_ENTRY_TEXT_EXTERNAL 0x10
#define RT_ENTRY_TEXT_INSTANCE 0x20
#define RT_ENTRY_TEXT_PROTOTYPES 0x40

typedef struct RtClassEntry {
  const wchar_t* name;  // class name, owned by the group
  RtTextSlot slots[4];  // declarations, more/instance, external, prototypes
  uint32_t* flags;      // the entry's flag word
} RtClassEntry;

// Compile-state bits of a group's 16-bit state word (bits 2-4).
#define RT_GROUP_COMPILE_MASK 0x1C
#define RT_GROUP_COMPILED_TYPEDEFS 0x4
#define RT_GROUP_COMPILED_ALL 0x8
// A group marked for reloading is not taken from the class table.
#define RT_GROUP_RELOAD 0x1

// Makes a group named `className` with its own class as entry 0, installs it in the
// class table and gives its id (RT_NO_GROUP on failure). `library` may be null.
RTAPI uint32_t RtCreateClassGroup(RtSession* session, const wchar_t* className, const wchar_t* library);
// The group of an id: the class table's when the slot holds a group not marked for
// reloading; null for RT_NO_GROUP or an unknown id.
RTAPI RtClassGroup* RtGetClassGroup(RtSession* session, uint32_t groupId);
RTAPI uint32_t RtClassGroupCount(RtSession* session);
// A fresh group for recompiling a class (not in the class table), or null.
RTAPI RtClassGroup* RtNewClassGroup(RtSession* session, const wchar_t* className);
// Installs `group` under `groupId` (the group takes that id); 1, or 0 for a bad id.
RTAPI int RtSetClassGroup(RtSession* session, uint32_t groupId, RtClassGroup* group);
// Copies the two identity words and the library of `from` into `to`.
RTAPI void RtCopyGroupIdentity(RtClassGroup* to, const RtClassGroup* from);
// Frees a group that is no longer in the class table.
RTAPI void RtReleaseClassGroup(RtSession* session, RtClassGroup* group);
// The same release for a group alone, through the session that made it (a group still in
// the class table is taken out first); null is ignored.
RTAPI void RtReleaseGroup(RtClassGroup* group);
// Makes a recompiled group the current one; x and y are what RtGetSourceBlocks gave.
RTAPI int RtCommitClassGroup(RtSession* session, RtClassGroup* group, void* x, void* y);
RTAPI void RtClassRecompiled(RtSession* session, uint32_t groupId);
// Finishes a compiled group (1) or reports overflow (0); stores it (1, or 0).
RTAPI int RtFinishClassGroup(RtSession* session, RtClassGroup* group);
RTAPI int RtStoreClassGroup(RtSession* session, RtClassGroup* group);
// Brackets the changes of one compile: 1 when an update was begun (end it after).
RTAPI int RtBeginGroupUpdate(RtSession* session, RtClassGroup* group);
RTAPI void RtEndGroupUpdate(RtSession* session, RtClassGroup* group);

RTAPI uint32_t RtGroupId(const RtClassGroup* group);
RTAPI const wchar_t* RtGroupName(const RtClassGroup* group);
RTAPI const wchar_t* RtGroupLibrary(const RtClassGroup* group);
RTAPI KCSUBPOOL RtGroupSubPool(const RtClassGroup* group);
RTAPI uint16_t RtGroupState(const RtClassGroup* group);
RTAPI void RtSetGroupState(RtClassGroup* group, uint16_t state);
// The group's flag word, apart from its state word.
#define RT_GROUP_USES_EXCEPTIONS 0x1  // its scripts raise or catch exceptions
RTAPI uint32_t RtGroupFlags(const RtClassGroup* group);
RTAPI void RtSetGroupFlags(RtClassGroup* group, uint32_t flags);
RTAPI int64_t RtGroupCompileTime(const RtClassGroup* group);
RTAPI void RtSetGroupCompileTime(RtClassGroup* group, int64_t seconds);
// The group's conditional-compilation symbols (a kxcommon list of texts in the session's
// pool, made on first use) and its "copied" mark.
RTAPI void* RtGroupSymbols(RtSession* session, RtClassGroup* group);
RTAPI int RtGroupSymbolsCopied(const RtClassGroup* group);
RTAPI void RtSetGroupSymbolsCopied(RtClassGroup* group, int copied);

// The class name of a group id (owned by the run-time), null when unknown.
RTAPI const wchar_t* RtClassName(RtSession* session, uint32_t groupId);
// Adds a class to a group: its class id, or RT_NO_ENTRY.
RTAPI uint32_t RtAddClass(RtSession* session, RtClassGroup* group, const wchar_t* name);
RTAPI uint32_t RtGroupClassCount(const RtClassGroup* group);
// The class id of a name in a group (any letter case), RT_NO_ENTRY when absent.
RTAPI uint32_t RtFindGroupEntry(RtSession* session, RtClassGroup* group, const wchar_t* name);
RTAPI const wchar_t* RtClassNameInGroup(RtSession* session, RtClassGroup* group, uint32_t classId);
// The entry of a class id (its low 14 bits), null when out of range.
RTAPI RtClassEntry* RtGroupEntry(RtSession* session, RtClassGroup* group, uint32_t classId);
// The source holder of a script of an entry (made on first use), null on failure.
RTAPI RtTextSlot* RtScriptSourceSlot(RtSession* session, RtClassEntry* entry, uint32_t scriptId);
// Attaches a session-pool text to a slot, freeing the text it held.
RTAPI void RtAttachText(RtSession* session, RtTextSlot* slot, wchar_t* text, uint32_t length);

// Stores a block in the group's pool: its offset (from 1), or 0xFFFF on failure. A block
// equal to one of the same kind stored before gets that block's offset.
RTAPI uint32_t RtAddGroupData(RtSession* session, RtClassGroup* group, const void* data, int kind, int count,
                              uint32_t bytes);
RTAPI const void* RtGroupConstant(RtSession* session, RtClassGroup* group, uint32_t offset);
// A block of the group's pool by offset (from 1) with its kind and size; null past the end.
RTAPI const void* RtReflectGroupData(RtSession* session, RtClassGroup* group, uint32_t offset, int* kind,
                                     uint32_t* bytes);

// Stored source of the group's object. RtSetGroupSource keeps a copy of the blocks;
// RtGetSourceBlocks gives copies of the texts (an array in `sub` of the session's pool)
// with their kinds and count, or null with the reason word set (RT_REASON_READ when no
// source is stored). `x` and `y` receive the run-time's bookkeeping for the commit; free
// x with RtSessionFree.
RTAPI int RtSetGroupSource(RtSession* session, uint32_t groupId, const wchar_t* const* texts, const int32_t* kinds,
                           int count);
RTAPI wchar_t** RtGetSourceBlocks(RtSession* session, RtClassGroup* group, int32_t** kinds, int* count, KCSUBPOOL sub,
                                  void** x, void** y);
// The namespace block of a group: its text (the length in characters without the
// terminator in *length), or null with length 0 when it has none.
RTAPI int RtSetNamespaceSource(RtSession* session, uint32_t groupId, const wchar_t* text);
RTAPI const wchar_t* RtGetNamespaceSource(RtSession* session, uint32_t groupId, uint32_t* length);

// The current group and class of the session (what is being compiled or run).
RTAPI RtClassGroup* RtGetCurrentGroup(RtSession* session);
RTAPI void RtSetCurrentGroup(RtSession* session, RtClassGroup* group);
RTAPI uint32_t RtGetCurrentClassId(RtSession* session);
RTAPI void RtSetCurrentClassId(RtSession* session, uint32_t classId);
