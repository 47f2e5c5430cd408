// kxcommon: the library-file engine. Creates, reads and writes library files (named
// entries, each with a comment and a time stamp, in chained 512-byte blocks), in the
// single-byte form and in the Unicode form (docs/library-format.md), standalone or
// appended to an executable behind a "TRL*" trailer.
//
// Paths, entry names and comments are wide text. Entry names are stored in lower case;
// every function that takes a name lower-cases its own copy (the caller's buffer is left
// as it is). Entry data are bytes; the comment is kept in front of the body and is not
// part of what KcLibEntryRead delivers.
//
// A handle is used by one thread at a time. It reads the library's directory when it is
// opened; a library is changed through one handle at a time.
#pragma once

#include "kxcommon/kc_base.h"
#include "kxcommon/kc_pool.h"

typedef struct KcLibrary* KCLIB;

// Results: 0 or a positive count on success, one of these on failure.
enum KcLibStatus {
  KC_LIB_OK = 0,
  KC_LIB_E_ARGUMENT = -1,     // a required argument is null or out of range
  KC_LIB_E_EXISTS = -2,       // KcLibCreate: the file exists already
  KC_LIB_E_IO = -3,           // the file cannot be opened, read or written
  KC_LIB_E_NULL_BUFFER = -4,  // KcLibEntryRead/Write: null buffer
  KC_LIB_E_NO_MEMORY = -5,
  KC_LIB_E_NULL_HANDLE = -6,   // null library handle
  KC_LIB_E_DAMAGED = -7,       // the library's structure is inconsistent
  KC_LIB_E_BAD_PATTERN = -8,   // a pattern that does not compile
  KC_LIB_E_BAD_MODE = -9,      // a library or entry mode out of range
  KC_LIB_E_BAD_NAME = -10,     // empty, too long or, in the single-byte form, not
                               // representable entry name; an empty library path
  KC_LIB_E_NOT_LIBRARY = -11,  // the file is not a library
  KC_LIB_E_NOT_FOUND = -12,    // no such entry (or library file)
  KC_LIB_E_NOT_OPEN = -13,     // no entry is open
  KC_LIB_E_NOT_READING = -14,  // KcLibEntryRead with no entry open for reading
  KC_LIB_E_READ_ONLY = -15,    // a change through a handle opened with mode 1
  KC_LIB_E_BUSY = -16,         // an entry is open or a walk runs on the handle
  KC_LIB_E_NOT_WRITING = -17   // KcLibEntryWrite with no entry open for writing
};

// Library modes of KcLibOpen, entry modes of KcLibEntryOpen.
enum KcLibMode {
  KC_LIB_READ = 1,      // library: read only; entry: open for reading
  KC_LIB_WRITE = 2,     // library: read and write (callers say "write")
  KC_LIB_READWRITE = 3  // library: read and write; entry: open for writing
};

// KcLibOpen flags. The other bits callers pass (0x2000, 0x4000) have no effect.
#define KC_LIB_DURABLE 0x0001u  // flush to disk before and after each directory update

// Forms of a library file.
enum KcLibForm {
  KC_LIB_FORM_SINGLE_BYTE = 1,  // 8-bit names and texts in the ANSI code page
  KC_LIB_FORM_UNICODE = 2       // UTF-16 names and texts: the current form
};

// Longest entry name (characters of the Unicode form, bytes of the single-byte form) and
// longest stored comment (characters, or bytes of the single-byte form).
#define KC_LIB_MAX_NAME 259
#define KC_LIB_MAX_COMMENT 255

// Library information (KcLibGetInfo, KcLibSetComment): two header values that the engine
// carries without interpreting, and the library's comment (owned by the handle, valid
// until the next call on it or its close).
typedef struct KcLibInfo {
  uint32_t value1;
  uint32_t value2;
  const wchar_t* comment;
} KcLibInfo;

// Directory record: filled by KcLibEntryGetComment, handed to the walk callbacks, and
// taken by KcLibEntryOpen for writing as the entry's description (its comment and, when
// not 0, its time stamp). The comment occupies the first 512 bytes, the time stamp
// (seconds since 1970, UTC) the 32 bits after it.
typedef struct KcLibEntryRecord {
  wchar_t comment[256];  // at most 255 characters, NUL-terminated
  uint32_t time;
  uint32_t size;  // the body's byte count (comment not included)
  wchar_t* name;  // the entry name; owned by the engine, valid during the
                  // callback or until the next call on the handle; a callback
                  // may change it if it restores it before returning
} KcLibEntryRecord;

// Entry information (KcLibEntryInfo).
typedef struct KcLibEntryInfoRecord {
  uint32_t time;           // seconds since 1970, UTC
  uint32_t size;           // the body's byte count
  uint32_t commentLength;  // the stored comment's byte count
  uint32_t reserved;       // 0
} KcLibEntryInfoRecord;

// Walk callback; its result is not used.
typedef int (*KcLibEnumProc)(KcLibEntryRecord* record, void* userData);

// ---- Libraries ---------------------------------------------------------------------

// Creates an empty library of the Unicode form with the comment (null = none; cut to
// KC_LIB_MAX_COMMENT). 0; KC_LIB_E_EXISTS when the file exists; KC_LIB_E_BAD_NAME for a
// null or empty path; KC_LIB_E_IO. `pool` is not used (the engine keeps no state).
KCAPI int KcLibCreate(KCPOOL pool, const wchar_t* path, const wchar_t* comment);
// As KcLibCreate, in the given KcLibForm.
KCAPI int KcLibCreateEx(KCPOOL pool, const wchar_t* path, const wchar_t* comment, int form);

// Deletes a library file. 0; KC_LIB_E_NOT_FOUND when there is no such file;
// KC_LIB_E_NOT_LIBRARY for a file that does not begin with a library header (such a
// file is left alone); KC_LIB_E_IO.
KCAPI int KcLibDelete(KCPOOL pool, const wchar_t* path);

// Names a loaded module whose own file a bare `name` stands for when a library is opened
// (a module carrying an appended library registers itself as it loads: the run time names
// "kxruntime.dll"); a null module takes the name back. Case is ignored; 0, or
// KC_LIB_E_BAD_NAME for a null or empty name.
KCAPI int KcLibNameModule(const wchar_t* name, void* module);

// Opens a library of either form; mode KC_LIB_READ, KC_LIB_WRITE or KC_LIB_READWRITE;
// flags KC_LIB_DURABLE or 0. The whole directory is read and checked: a damaged library
// does not open. A ".exe", ".dll" or ".ocx" file is looked at for an appended library.
// Null for a bad argument, a file that cannot be opened, or one that is not a library.
KCAPI KCLIB KcLibOpen(KCPOOL pool, const wchar_t* path, int mode, uint32_t flags);
// Opens a library for reading on behalf of a run-time session (the session is not
// used).
KCAPI KCLIB KcLibOpenForSession(void* session, KCPOOL pool, const wchar_t* path);
// Closes the library: an entry open for writing is completed first. 0, or the error of
// completing that entry (the handle is closed all the same).
KCAPI int KcLibClose(KCLIB library);
// Closes the library and ignores any error; null is accepted.
KCAPI void KcLibFree(KCLIB library);

// 1 when the file is a library of the single-byte form (the form that must be migrated
// to the current one), else 0 (a Unicode library, another file, a missing file).
KCAPI int KcLibCheckFile(KCPOOL pool, const wchar_t* path);
// The form of the library file (a KcLibForm), or 0 when it is not a library.
KCAPI int KcLibGetForm(KCPOOL pool, const wchar_t* path);
// 2 for a library appended to an executable (its entries are compiled objects without
// actions), 1 for any other library, 0 for a file that is not a library.
KCAPI int KcLibFileKind(KCPOOL pool, const wchar_t* path);

// 0 and the record, KC_LIB_E_NULL_HANDLE, KC_LIB_E_ARGUMENT.
KCAPI int KcLibGetInfo(KCLIB library, KcLibInfo* info);
// Replaces the library's comment with info->comment (null = none). The two values are
// not changed. 0 or an error.
KCAPI int KcLibSetComment(KCLIB library, const KcLibInfo* info);

// Appends the library to the executable (or DLL): a compacted copy of the library is put
// behind the program's bytes (replacing a library appended earlier) and the trailer
// block behind it. The executable is rebuilt in a temporary file beside it that then
// replaces it, so a failure leaves the old executable as it was. 0 or an error.
KCAPI int KcLibAppendToExecutable(KCPOOL pool, const wchar_t* libraryPath, const wchar_t* executablePath);
// The generators' form of the same: attaches the library to the executable or DLL (the
// session context is not used). A module finds its library again by opening its own file
// (KcLibOpen of the path GetModuleFileName gives). 0 when the library is attached and opens
// from the module, else an error (the module stays as it was when the append failed).
KCAPI int KcAddLibraryToExecutable(void* sessionContext, const wchar_t* executablePath, const wchar_t* libraryPath);

// ---- Entries -----------------------------------------------------------------------

// Opens an entry. KC_LIB_READ: for reading its body from the start (KC_LIB_E_NOT_FOUND
// when absent). KC_LIB_READWRITE: for writing a new body (the entry is created or, at
// KcLibEntryClose, replaced), with the description's comment and time stamp (null: no
// comment, the current time; time 0: the current time). One entry is open at a time
// (KC_LIB_E_BUSY).
KCAPI int KcLibEntryOpen(KCLIB library, const wchar_t* name, int mode, const KcLibEntryRecord* description);
// Reads up to `count` bytes of the open entry's body: the number read, 0 at the end, or
// an error (KC_LIB_E_DAMAGED for a broken block chain).
KCAPI int KcLibEntryRead(KCLIB library, void* buffer, uint32_t count);
// Writes `count` bytes behind what was written: the count, or an error.
KCAPI int KcLibEntryWrite(KCLIB library, const void* data, uint32_t count);
// Closes the open entry. For writing this stores the entry: its blocks are written
// first, the directory last, so a failure before that leaves the old entry in place.
// 0 or an error; KC_LIB_E_NOT_OPEN.
KCAPI int KcLibEntryClose(KCLIB library);

// 0 when the library holds the entry, KC_LIB_E_NOT_FOUND when not, or an error.
KCAPI int KcLibEntryFind(KCLIB library, const wchar_t* name);
// As KcLibEntryFind on the library at `path` (opened and closed for the call).
KCAPI int KcLibEntryPresent(KCPOOL pool, const wchar_t* path, const wchar_t* name);
// The entry's time stamp and sizes; 0 or an error.
KCAPI int KcLibEntryInfo(KCLIB library, const wchar_t* name, KcLibEntryInfoRecord* info);
// The entry's directory record (comment, time stamp, body size, name); 0 or an error.
KCAPI int KcLibEntryGetComment(KCLIB library, const wchar_t* name, KcLibEntryRecord* record);
// A description for KcLibEntryOpen with this comment and the current time, allocated in
// the pool (free it with KcPoolFree); null when the pool is null or out of memory.
KCAPI KcLibEntryRecord* KcLibEntryInfoFromComment(KCPOOL pool, const wchar_t* comment);
// Deletes the entry. 0, KC_LIB_E_NOT_FOUND or an error.
KCAPI int KcLibEntryDelete(KCLIB library, const wchar_t* name);
// Copies the entry, with its comment and time stamp, from the library at `sourcePath`
// into the one at `targetPath` (replacing an entry of that name); `reserved` is not
// used (callers pass 0). Both libraries may be of either form. 0, KC_LIB_E_NOT_FOUND
// when the source has no such entry, or an error.
KCAPI int KcLibEntryCopy(KCPOOL pool, const wchar_t* name, uint32_t reserved, const wchar_t* sourcePath,
                         const wchar_t* targetPath);
// As KcLibEntryCopy, then deletes the entry from the source.
KCAPI int KcLibEntryMove(KCPOOL pool, const wchar_t* name, uint32_t reserved, const wchar_t* sourcePath,
                         const wchar_t* targetPath);
// The entry's body as hexadecimal text (two upper-case digits a byte, NUL-terminated),
// allocated in the pool; *length receives its length in characters. 0 or an error.
KCAPI int KcLibEntryReadHexText(KCLIB library, const wchar_t* name, KCPOOL pool, wchar_t** text, uint32_t* length);
// Writes the entry's body from hexadecimal text of 2 * byteCount digits (no
// description). 0; KC_LIB_E_ARGUMENT for a text that is not hexadecimal; an error.
KCAPI int KcLibEntryWriteHexText(KCLIB library, const wchar_t* name, const wchar_t* text, uint32_t byteCount);

// The entry of a library that lists the resource files stored in it, one name a line.
#define KC_LIB_RESOURCE_LIST L"resources.kxr"
// Stores `byteCount` bytes of `text` (UTF-16, as a runtime library's resource list holds
// it) as the entry `entry` (null or empty: KC_LIB_RESOURCE_LIST) of the library, with the
// comment (null: none) and the current time; an entry of that name is replaced. A
// relative library path is taken against `folder` (null or empty: the current folder).
// The library must exist: it is not created. 0; KC_LIB_E_BAD_NAME for a null or empty
// path; KC_LIB_E_ARGUMENT for a null text of some bytes or an odd count; KC_LIB_E_NOT_FOUND
// when there is no such library file; another error of opening or writing it.
KCAPI int KcLibStoreText(KCPOOL pool, const wchar_t* entry, const wchar_t* comment, const wchar_t* libraryPath,
                         const wchar_t* text, uint32_t byteCount, const wchar_t* folder);

// ---- Walks -------------------------------------------------------------------------
// The pattern is an entry-name pattern, the same that kxlibdir's listings take
// (platform/kxcommon/include/kxnamepattern.h): it is lower-cased and searched, unanchored, in each stored
// (lower-case) entry name, such as ".*", "^.*$", "\.gvo$" or ".+\.srd$". Elements: a
// character, "\c" for c itself, "." any character, "^" the start and "$" the end of the
// name (wherever they stand), "[a-z_]" and "[^...]" sets, and "*", "+", "?" after an
// element; a match is never empty at the name's end, so "$" alone matches nothing. A
// "*", "+" or "?" with nothing to repeat and an unclosed or empty set do not compile
// (KC_LIB_E_BAD_PATTERN). In the single-byte form a double-byte character, in the Unicode
// form a surrogate pair, is one element. Entries are visited in directory order (each node's entries, then its left,
// then its right subtree). The callback must not use the handle. The walks return the number of matching entries, or an
// error (KC_LIB_E_BAD_PATTERN, KC_LIB_E_BUSY, ...).

KCAPI int KcLibEnumEntriesMatching(KCLIB library, const wchar_t* pattern, KcLibEnumProc callback, void* userData);
// The same walk (callers use both names).
KCAPI int KcLibEnumEntries(KCLIB library, const wchar_t* pattern, KcLibEnumProc callback, void* userData);
// *found = 1 when an entry name matches, else 0; stops at the first match. 0 or an
// error.
KCAPI int KcLibHasEntryMatching(KCLIB library, const wchar_t* pattern, int* found);

// Source-control revisions: the library entry "~scc.dat" holds, as UTF-16 lines
// "ENTRY<TAB>REVISION" behind a byte-order mark, the revision each entry had when it was
// last fetched. A line without its tab, or with an empty or overlong name, is no record;
// revisions are cut to 259 characters. Entry names compare without regard to letter case.
// `pool` may be null (the call then uses a pool of its own).
typedef void (*KcLibRevisionProc)(const wchar_t* entry, const wchar_t* revision, void* userData);
// Calls back once per record, in order: the number of records (0 for a library without
// revisions), or an error of opening or reading the library.
KCAPI int KcLibReadRevisions(KCPOOL pool, const wchar_t* path, KcLibRevisionProc callback, void* userData);
// Records an entry's revision (replacing the one it had): 0, KC_LIB_E_BAD_NAME for a
// name that is empty, overlong or holds a tab or line break, KC_LIB_E_ARGUMENT for a null
// argument or a revision with a line break, or an error of the library.
KCAPI int KcLibEntrySetRevision(KCPOOL pool, const wchar_t* path, const wchar_t* entry, const wchar_t* revision);
// Removes an entry's revision (the block goes when it was the last): 0, KC_LIB_E_NOT_FOUND
// when the entry has none, or an error of the library.
KCAPI int KcLibEntryClearRevision(KCPOOL pool, const wchar_t* path, const wchar_t* entry);
