// The steps the generators share to bring sources a server returned into a library: the
// source and compiled entry names, the check of a name that becomes a file name, the
// compile session of their own, the write of a returned text's body as a source entry, the
// compiled entry's lookup and the files a failed compile leaves in the temporary folder.
// Each generator runs them with messages of its own.
#pragma once

#include <windows.h>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "base/ocg_module.h"
#include "kxcommon/kc_pool.h"

struct RtSession;
struct cm_context;

namespace kxocg {

// A copy of the text (KcNew; free with KcDelete), null for null or without memory.
wchar_t* NewTextCopy(const wchar_t* text);

// The compiled entry's name of a source name ("u_x.sru" gives "u_x.udo"): PL_SetName mode 1
// over the extension from its kind letter; an unknown letter leaves the extension empty.
std::wstring CompiledEntryName(const std::wstring& source);

// The source name with its last "." made "_" (the stem of its compile log).
std::wstring LogStem(const std::wstring& source);

// True when the name may stand as a file name in the temporary folder: no folder or drive
// separator, no "..", no control character.
bool PlainObjectName(const std::wstring& name);

// The temporary folder with its final separator, empty when there is none.
std::wstring TempFolder();

// The path the environment variable names, empty when it is unset or empty.
std::wstring CapturePath(const wchar_t* variable);

// The session's compiler context, null for a null session.
cm_context* SessionCompiler(RtSession* session);

// Opens a run-time session in development mode over the library (none when null) in the
// pool, with the script compiler started; *previous receives the session current
// before. Null when the session cannot be made, the previous session current again.
RtSession* OpenCompileSession(const wchar_t* library, KCPOOL pool, RtSession** previous);
// Ends the session's compiler and the session, and makes `previous` current again.
void CloseCompileSession(RtSession* session, RtSession* previous);

// How far the import of one returned text came.
enum class SourceImportStep {
  kClassLocked,       // the compiled class is held by the session: nothing written
  kLibraryNotOpened,  // the library could not be opened for writing
  kEntryNotOpened,    // the source entry could not be opened
  kWritten,           // the entry was written (maybe short) and closed (maybe not)
};

struct SourceImport {
  SourceImportStep step = SourceImportStep::kClassLocked;
  int written = 0;      // bytes written of the body
  uint32_t bytes = 0;   // bytes of the body, its terminator included (0 without a line feed)
  bool closed = false;  // the entry closed cleanly
};

// Writes the body of the returned text (what follows its first line feed, up to and
// including its terminator; nothing without a line feed) as the source entry `source` of
// the library, with the comment (none when null), unless the session holds the compiled
// class of `entry`.
SourceImport ImportSourceEntry(RtSession* session, const wchar_t* library, const std::wstring& source,
                               const std::wstring& entry, const wchar_t* text, const wchar_t* comment);

// KcLibEntryFind's answer for the entry in the library read in the session's pool;
// KC_LIB_E_NULL_HANDLE when the library does not open.
int FindLibraryEntry(RtSession* session, const wchar_t* library, const std::wstring& entry);

// Saves the returned text as the file `source` and the compiler's errors, one a line ended
// by CR LF, as "<LogStem(source)>.log" in the temporary folder (ANSI, replacing earlier
// files): the folder.
std::wstring SaveCompileErrors(const std::wstring& source, const wchar_t* text, cm_context* compiler);

}  // namespace kxocg
