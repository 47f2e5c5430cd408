// The rollback images of a source-control operation that imports library entries: each
// entry's export text as it was before, kept below the temporary folder in "kxscc", one
// subfolder per library (named for the library file and a key of its full path), so that
// entries of one name in two libraries keep images of their own.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "sourcecontrol/entry_import.h"
#include "sourcecontrol/scc_services.h"

namespace SourceControlNS {

// The source-control log of the engine the host works with (its log file and level when
// logging is on).
kxscc::LogTarget ImporterLog(IUnknown* host);
// The library's image folder with its trailing backslash, made when missing; empty when it
// cannot be had.
std::wstring RollbackImageFolder(const wchar_t* library);
// For each entry to be imported: its export text goes to a read-only image (rollbackImage,
// PL_IMPORT_ROLLBACK); an object the library lacks is new (PL_IMPORT_NEW). An entry whose
// library does not open for writing (status 7097) or whose image cannot be written (7083)
// loses PL_IMPORT_ENTRY: nothing could restore it, so it is not imported.
void MakeRollbackImages(SyIdeContext* context, const std::vector<PL_ImportEntry*>& entries);
// The log lines of the entries whose image failed (7083, 7097).
void LogRollbackImageFailures(const kxscc::LogTarget& log, const std::vector<PL_ImportEntry*>& entries);
// Restores the entries that have images and deletes the objects the import made; true when
// every one was undone. The log tells the attempt and its outcome.
bool RollbackImport(SyIdeContext* context, const kxscc::LogTarget& log, const std::vector<PL_ImportEntry*>& entries,
                    HWND window);
// Deletes the entries' images (a failure other than a missing file is logged, 7029).
void DeleteRollbackImages(const kxscc::LogTarget& log, const std::vector<PL_ImportEntry*>& entries);

}  // namespace SourceControlNS
