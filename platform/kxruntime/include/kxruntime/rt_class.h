// Classes of an application's libraries as the development environment makes, finds
// and saves them: the application object above all.
//
// A class handle holds the group id in its low 16 bits and the class id within the
// group in its high 16 bits; RT_CLASS_NOT_FOUND (upper 16 bits 0xC000) means none.
// A saved class is two entries of its library: "NAME.sra", its source (the four texts
// in order, UTF-16 with a terminator), and the compiled entry of its kind's extension
// (".apl" for an application), which holds the 32-bit kind code and the class name
// (UTF-16 with a terminator).
#pragma once

#include <windows.h>

#include "kxcommon/kc_lib.h"
#include "kxruntime/rt_base.h"

#define RT_CLASS_NOT_FOUND 0xC0000000u
#define RT_CLASS_HANDLE_NOT_FOUND(handle) (((handle) >> 16) == 0xC000u)

// 1 when the library reads in the current form, 0 when it is of an earlier version,
// negative when it cannot be read; *present tells whether the entry is there.
RTAPI int RtLibraryEntryExists(RtSession* session, const wchar_t* library, const wchar_t* entry, int* present);
// The class of that name and kind: one made in the session, one saved in the library
// (then taken into the session), or a compiled object of the library (its source entry
// loaded when the session has not compiled it); RT_CLASS_NOT_FOUND otherwise.
RTAPI uint32_t RtFindClassOfKind(RtSession* session, const wchar_t* library, const wchar_t* name, uint32_t kind);
// A new class group for the name in the library: its id, RT_NO_GROUP on failure.
RTAPI uint32_t RtNewClassId(RtSession* session, const wchar_t* library, const wchar_t* name);
// The class of the group, of the kind given; `ancestor` is RT_NO_ENTRY for a class of
// the system type of that kind. Its handle, or RT_CLASS_NOT_FOUND.
RTAPI uint32_t RtCreateClass(RtSession* session, uint32_t groupId, uint32_t kind, uint32_t ancestor);
// The four source texts of a class (`length` counts the terminator); they become the
// group's source for the compiler: the declaration and the globals as declaration
// blocks, the scripts as event blocks. 1, or 0 for an unknown handle.
RTAPI int RtSetClassDeclaration(RtSession* session, uint32_t handle, const wchar_t* text, uint32_t length);
RTAPI int RtSetClassGlobals(RtSession* session, uint32_t handle, const wchar_t* text, uint32_t length);
RTAPI int RtSetClassCreateScript(RtSession* session, uint32_t handle, const wchar_t* text, uint32_t length);
RTAPI int RtSetClassDestroyScript(RtSession* session, uint32_t handle, const wchar_t* text, uint32_t length);
// Writes the class's two entries into its group's library. 1, or 0 on failure.
RTAPI int RtSaveClass(RtSession* session, uint32_t handle);
// The session's current application class.
RTAPI void RtSetApplicationClass(RtSession* session, uint32_t handle);
RTAPI uint32_t RtGetApplicationClass(RtSession* session);

// Class ids in their registry text form ("{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"): 1
// with the id, 0 (id zeroed) for a text of another form.
RTAPI int RtGuidFromString(const wchar_t* text, GUID* id);
RTAPI int RtIsEqualGuid(const GUID* a, const GUID* b);
// Copies the id `source` into `destination`; null arguments are ignored.
RTAPI void RtCopyGuid(GUID* destination, const GUID* source);

// Compiling a library object from its source entry. `entry` is the compiled entry's name
// ("NAME.win", "NAME.fun", ...); the source entry of the same name and kind ("NAME.srw",
// ...) holds the whole object text. The text is cut into blocks by the compiler's outline
// scanner and compiled with the compiler context registered in the session, into a group
// of the object's name (one of that name and library in the session is replaced when the
// compile succeeds). Message lines count from line 1 of the entry text and stay in the
// context's error list. Bit 0 of `flags` writes the compiled entry (the 32-bit kind code
// and the class name). Nonzero when compiled, 0 otherwise. Exported also undecorated.
RTAPI int __stdcall RtCompileEntry(RtSession* session, const wchar_t* library, const wchar_t* entry, int flags);
// As RtCompileEntry, with the source entry's text given (`length` UTF-16 units, trailing
// terminators ignored) in place of reading it back: for a caller that has just written
// that entry. With `open` (the library opened for writing, no entry open), the compiled
// entry is written through it and the library stays open; when the file was written by
// another hand during the compile, the entry is written through a fresh open instead.
// Exported also undecorated.
RTAPI int __stdcall RtCompileEntrySource(RtSession* session, const wchar_t* library, const wchar_t* entry,
                                         const wchar_t* text, uint32_t length, int flags, KCLIB open);
// Compiles the entry again from its source and writes the compiled entry.
RTAPI int __stdcall RtCheckEntry(RtSession* session, const wchar_t* library, const wchar_t* entry);
// Loads a library object into the session: compiles "NAME.win", "NAME.fun", ... from its
// source entry without writing the compiled entry. 1 when loaded, 0 otherwise.
RTAPI int RtLoadClass(RtSession* session, const wchar_t* library, const wchar_t* entry, int flags);

// ---- Ancestry and references of compiled objects.

// The name of a class handle, null for none (valid while its group is loaded).
RTAPI const wchar_t* RtClassNameOf(RtSession* session, uint32_t handle);
// Nonzero when the name is one of a built-in system class.
RTAPI int RtIsSystemClassName(RtSession* session, const wchar_t* name);

// One object an object refers to: its library, its name, a reserved word, the system kind
// of its class (RT_SYS_WINDOW, RT_SYS_STRUCTURE, ...) and a flag word whose bit 0 tells
// that the object is an ancestor of the one asked about.
typedef struct RtReferenceEntry {
  const wchar_t* library;
  const wchar_t* entry;
  uint32_t reserved;
  uint32_t kind;
  uint32_t flags;
} RtReferenceEntry;
#define RT_REFERENCE_ANCESTOR 0x1u

// The holder RtGetObjectReferences gives: the count and, in its third word, the list
// (null when the object has none to give).
typedef struct RtGroupList {
  uint32_t count;
  uint32_t reserved;
  const RtReferenceEntry* list;
} RtGroupList;

// The other objects of the session that the object of that library, name and system kind
// refers to (each once, in the order its compiled class first names them); null when the
// object cannot be found or loaded. Free with RtFreeGroupList.
RTAPI RtGroupList* RtGetObjectReferences(RtSession* session, const wchar_t* library, const wchar_t* name,
                                         uint32_t kind);
RTAPI void RtFreeGroupList(RtSession* session, RtGroupList* holder);

// ---- Classes a regenerate replaces, and the classes that inherit from them.

#define RT_NO_CLASS_ID 0xFFFFu
// The id of the class group the session holds for the object of a compiled entry
// ("u_base.udo") of the library, RT_NO_CLASS_ID when the session has none loaded.
RTAPI uint32_t RtFindClassInLibrary(RtSession* session, const wchar_t* library, const wchar_t* entry);
// A holder (a painter that shows the object) takes (`hold` nonzero) or gives back (0) a
// hold on the class group: the holds left, -1 for an unknown id.
RTAPI int RtHoldClass(RtSession* session, uint32_t classId, int hold);
// Nonzero when the class group may not be replaced (a holder keeps it, or the session is
// busy: objects are open in painters), else 0; 0 for a class the session does not have.
RTAPI int RtCheckClassRemovable(RtSession* session, uint32_t classId);
// Brings the session's classes of library objects up to date with their libraries: a class
// whose source entry ("NAME.srw", ...) was written after the class was compiled is compiled
// again from it (the new class takes the old one's id; a failed compile keeps the old one);
// a class whose library left the library list, or whose library holds no source entry of
// it any more, leaves the class table. Classes a holder keeps, and the current group, stay
// as they are. The number of classes replaced or removed, -1 for no session.
RTAPI int RtRefreshClasses(RtSession* session);

// The ancestry of the library list's objects is read from their source entries: the
// first "global type NAME from ANCESTOR" line of each ("NAME.srw", "NAME.sru", ...), an
// object name declared in two libraries being the first library's.
//
// 0 when the object of the compiled entry may be compiled against its ancestors; 3 when
// its ancestry leads back to itself (a class of its ancestors inherits from it), so that
// it cannot be compiled. `flags` is reserved (0 or 1).
//
// A menu's items are the nested types of its source ("type ITEM from PARENT within
// OUTER"); an item it inherits names the ancestor menu's item ("type m_file from
// m_main`m_file within m_child"). For a menu (".men") the answer is also 2 when one of its
// ancestor menus still has items inheriting from items its own ancestor no longer declares
// (that ancestor is to be regenerated or repaired first), and 1 when the menu itself has
// such items (RtRepairMenuInheritance takes them out).
#define RT_INHERITANCE_ITEMS_LOST 1
#define RT_INHERITANCE_ANCESTOR_LOST_ITEMS 2
#define RT_INHERITANCE_CIRCULAR 3
RTAPI int RtCheckInheritance(RtSession* session, const wchar_t* library, const wchar_t* entry, int flags);
// Takes out of the menu's source entry ("NAME.srm", its comment kept) the items that
// inherit from items its ancestor menu no longer declares, with the items within them:
// their type blocks, the scripts that follow their type blocks, and the lines of the
// other type blocks and of the create and destroy scripts that name them. The menu is to
// be compiled again after it. The number of items taken out (0: none), -1 when the entry
// is no menu of the library list or its source cannot be read or written.
RTAPI int RtRepairMenuInheritance(RtSession* session, const wchar_t* library, const wchar_t* entry);
// The objects that inherit from the object of the compiled entry, directly or through
// others: each once, every one after its ancestor (generation by generation; within one,
// in library-list order and by entry name). Each element gives the library, the compiled
// entry's name ("u_mid.udo"), 0, the kind code of the compiled entry (RT_SYS_USEROBJECT,
// ...) and 0. Empty when none inherits or when the library list's first object of that
// name is another library's; null for a missing argument or no memory. Free with
// RtFreeDescendants.
RTAPI RtGroupList* RtGetDescendants(RtSession* session, const wchar_t* library, const wchar_t* entry);
RTAPI void RtFreeDescendants(RtSession* session, RtGroupList* list);
// The ancestor the first "global type NAME from ANCESTOR" line of a source text of `length`
// characters gives the object `name` (compared without regard to case), as written, into
// `ancestor` with its terminator (room for `room` characters): its length, 0 when no such
// line is there, -1 for a missing argument or an ancestor longer than the room.
RTAPI int RtSourceAncestor(const wchar_t* text, uint32_t length, const wchar_t* name, wchar_t* ancestor, int room);

// ---- Deleting a library object.

// Removes the object `name` (without extension) of the kind code (RT_SYS_WINDOW, ...; 16602
// a proxy, whose entries are those of RT_SYS_NONVISUALOBJECT) from the library: its
// compiled entry ("NAME.win") and its source entry ("NAME.srw"). A class the session holds
// for it that a holder keeps (RtCheckClassRemovable) is not deleted. 1 when the library was
// written without one of the two entries, 0 otherwise. `context` is reserved.
RTAPI int RtDeleteClassFromLibrary(void* context, RtSession* session, const wchar_t* library, const wchar_t* name,
                                   uint32_t kind);

// ---- Copying and moving a library object.

// Copies the object of the compiled entry (`entry` "w_main.win", its kind by the extension)
// from the source library into the destination library: its compiled entry and its source
// entry ("w_main.srw"), each that the source holds, replacing those of the destination.
// A move copies both first and deletes them from the source only after every copy was
// written, so that a failure midway leaves the object whole in the source; a class the
// session holds for it that a holder keeps (RtCheckClassRemovable) is not moved. 1 when the
// object was copied (moved), 0 when the source holds neither entry, the libraries are one
// file, or a library cannot be read or written.
RTAPI int RtCopyClassEntry(RtSession* session, const wchar_t* entry, const wchar_t* source, const wchar_t* destination);
RTAPI int RtMoveClassEntry(RtSession* session, const wchar_t* entry, const wchar_t* source, const wchar_t* destination);
