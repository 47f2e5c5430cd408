// The import-and-compile run over a list of library entries to be brought in from source
// files: import, compile the types, regenerate.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "kxcommon/kc_list.h"
#include "kxcommon/kc_pool.h"
#include "kxsystem.h"

// One entry of the run; strings are copies in the context's pool.
struct PL_ImportEntry {
  wchar_t* objectName;     // the source name ("NAME.srw")
  wchar_t* library;        // full path of the library to import into
  wchar_t* sourceFile;     // full path of the file to import
  wchar_t* version;        // revision text for the success message, or null
  wchar_t* rollbackImage;  // the rollback image written for the entry, or null
  int32_t reserved;
  int32_t status;  // 0, or the string id of the failure
  uint32_t flags;  // PL_IMPORT_*
};

#define PL_IMPORT_ENTRY 0x01u     // import this entry
#define PL_IMPORT_ROLLBACK 0x04u  // a rollback image was written
#define PL_IMPORT_NEW 0x20u       // the object did not exist before the import
#define PL_IMPORT_VERSION 0x10u   // the version text is the repository's

// Statuses the run sets.
#define PL_STATUS_NOT_CONTROLLED 7034
#define PL_STATUS_IMPORT 7077
#define PL_STATUS_TYPES 7078
#define PL_STATUS_REGENERATE 7079

// 1 when every entry with PL_IMPORT_ENTRY among the first `count` passed all passes.
extern "C" int PL_UtilEntryDeleteEx(SyIdeContext* context, void* reserved, HWND parent, int count, KCLIST list,
                                    int rebuild);
// Frees every record of the list, its strings, and the list.
extern "C" void PL_FreeEntryList(KCPOOL pool, KCLIST list);

// A new zeroed record with pool copies of the texts (null ones stay null), appended to the
// list; null when memory runs out.
PL_ImportEntry* PL_AppendImportEntry(KCPOOL pool, KCLIST list, const wchar_t* objectName, const wchar_t* library,
                                     const wchar_t* sourceFile, uint32_t flags);
// The compiled entry name of a source name ("NAME.srw" gives "NAME.win"); empty when the
// name has no known source extension (compared without regard to case).
std::wstring PL_CompiledEntryName(const std::wstring& sourceName);
// The source name of a compiled entry name ("NAME.win" gives "NAME.srw"); empty when its
// extension is no object kind (compared exactly).
std::wstring PL_SourceEntryName(const std::wstring& compiledName);
