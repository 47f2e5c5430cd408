// Files: finding one by name the way the Windows open-file call searches for it,
// and writing text files.
#pragma once

#include <windows.h>

#include "kxcommon/kc_base.h"
#include "kxcommon/kc_pool.h"

// Styles of KcOpenFile.
#define KC_OF_EXIST 0x4000  // test for existence only: nothing stays open

#define KC_OPENFILE_PATH 260

typedef struct KcOpenFileRecord {
  uint32_t errorCode;              // the system error of a failed search, else 0
  wchar_t path[KC_OPENFILE_PATH];  // the full path of the file (truncated safely)
} KcOpenFileRecord;

// Resolves `name`: a name with a drive or folder part is made a full path; a bare
// name is searched for in the program's folder, the current folder, the system
// folders and the PATH. With KC_OF_EXIST (the only style served) the answer is 1
// when the file exists (the record holds its full path), else 0 (the record holds
// the full path the name would have and the error code). 0 with error code
// ERROR_INVALID_PARAMETER for a null or empty name, a null record or another style.
KCAPI int KcOpenFile(const wchar_t* name, KcOpenFileRecord* record, uint32_t style);

// Files written by the page and text writers. A file is an opaque handle; null is none.
typedef struct KcFile* KCFILE;

// Encoding codes of KcFileWriteText.
#define KC_TEXT_ANSI 0     // the system's ANSI code page
#define KC_TEXT_UTF16LE 1  // UTF-16 little-endian, byte-order mark on the first write
#define KC_TEXT_UTF8BOM 2  // UTF-8, byte-order mark on the first write
#define KC_TEXT_UTF8 3     // UTF-8 without a byte-order mark

// Results of the writing functions.
#define KC_FILE_OK 0
#define KC_FILE_EINVAL (-1)  // null file, bad length or unknown encoding code
#define KC_FILE_ENOMEM (-2)  // no memory for the converted text
#define KC_FILE_EWRITE (-3)  // the system refused the write (the disk is full, ...)

// Creates (or empties) a file for writing; null on failure, the system error kept
// for GetLastError.
KCAPI KCFILE KcFileCreate(const wchar_t* path);
// Writes `count` bytes.
KCAPI int KcFileWrite(KCFILE file, const void* bytes, uint32_t count);
// Writes `length` characters of `text` (up to the terminator when negative) in the
// encoding `code`. When `*firstWrite` is nonzero the byte-order mark of the
// encoding (if it has one) goes first and `*firstWrite` becomes 0; a null
// `firstWrite` writes none. `state` (may be null) carries a high surrogate that ends
// one write into the next, so a character split between two writes stays whole; a
// surrogate without its partner is written as U+FFFD. The converted text is taken
// from `pool` (null: the global allocation). On failure nothing of the text may have
// been written, or part of it when the system refused the write.
KCAPI int KcFileWriteText(KCPOOL pool, KCFILE file, const wchar_t* text, int length, uint32_t* state, int* firstWrite,
                          int code);
// Closes the file; null is ignored.
KCAPI void KcFileClose(KCFILE file);
// Deletes a file: 1 when done, 0 otherwise.
KCAPI int KcFileDelete(const wchar_t* path);

// Reads a whole text file: a new zero-terminated text (KcNew; the caller frees it with
// KcDelete), null when the file cannot be read or memory runs out. The encoding is
// taken from the byte-order mark (UTF-16LE, UTF-16BE, UTF-8), else UTF-8 when every
// byte sequence is valid UTF-8, else the ANSI code page; `*encoding` (may be null) gets
// its code above or KC_TEXT_UTF16BE, `*length` (may be null) the characters without the
// terminator.
#define KC_TEXT_UTF16BE 4  // UTF-16 big-endian with its byte-order mark (read only)
KCAPI wchar_t* KcFileReadText(const wchar_t* path, int* length, int* encoding);
// Reads the whole text of a file open for reading (a Win32 handle, as CreateFileW gives
// it), from its start whatever the file position, decoded as KcFileReadText decodes it:
// `*text` gets a zero-terminated block of the pool (free it with KcPoolFree), `*encoding`
// (may be null) the code of the encoding found. The handle stays open. The characters
// read without the terminator (0 for an empty file), or -1 with `*text` null for a null
// pool or text, an invalid handle, a file that cannot be read or no memory.
KCAPI int KcFileReadTextEx(KCPOOL pool, KCSUBPOOL sub, HANDLE file, wchar_t** text, int* encoding);
// Nonzero when the module (a DLL's name, searched as LoadLibrary searches, or its path)
// can be loaded: it is loaded as a data file and freed again, so none of its code runs.
KCAPI int KcDllAvailable(const wchar_t* name);
// The file-name part of a path: what follows its last "\\", "/" or ":"; the path
// itself when it has none; null for null.
KCAPI const wchar_t* KcPathGetFileName(const wchar_t* path);

// The product's file browser: a modal open-file dialog owned by `owner` over library files
// of a kind (8 the older single-byte form, 13 the current form, 14 any library). The buffer
// (at least 2 characters) holds the start folder on entry and the choice on return: one
// full path, or with KC_BROWSE_MULTIPLE several names as the folder, a zero, each name
// ended by a zero, and one more zero. 1 when the user chose, 0 when cancelled or failed
// (the buffer then holds an empty text).
#define KC_BROWSE_MULTIPLE 0x2
#define KC_BROWSE_MUST_EXIST 0x4
KCAPI int KcBrowseResourceDialog(HWND owner, int kind, wchar_t* buffer, int size, uint32_t flags);
// The same browser over resources of another kind (a property row's kind index), with its
// own caption and filter (pairs of a description and a pattern, separated by "|"; null or
// empty for all files). With a dialog answerer set (kc_dialogs.h) the browser is told to it
// as kind "resource-browser", request KIND|FLAGS|CAPTION|FOLDER|FILTER, and its answer (the
// paths joined by ";") stands for the user's choice, put in the buffer's form above.
KCAPI int KcBrowseResourceDialogOf(HWND owner, int kind, const wchar_t* title, const wchar_t* filter, wchar_t* buffer,
                                   int size, uint32_t flags);
