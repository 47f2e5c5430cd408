// The file-share provider's context, its archive and status files, its settings and its
// dialogs. Every text is single-byte.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "kxmsscci/kxmsscci.h"

namespace fileshare {

// One per SccInitialize, freed by SccUninitialize.
struct ProviderContext {
  char storageRoot[300];
  char user[31];
  char localRoot[260];
  long usable;
  LPTEXTOUTPROC textOut;
  long storageDepth;
};

// Set once by SccInitialize: the Windows 9x family knows no "\\?\" paths.
extern bool g_windows9x;
extern HMODULE g_module;

// Copies `text` into a buffer of `size` bytes; false (and the buffer unchanged) when it
// does not fit.
bool CopyBounded(char* buffer, size_t size, const char* text);

void SetStorageRoot(ProviderContext& context, const char* root);

// The archive path of a local file, in long-path form; the folders on the way are made
// when `create`. SCC_E_ACCESSFAILURE, and nothing made, for a path that would leave the
// storage root's share or drive.
SCCRTN ArchivePath(ProviderContext& context, const char* localFile, bool create, std::string* archive);

// "\\?\" (or "\\?\UNC\" for a UNC path) before a path, except on Windows 9x; and back.
std::string LongPath(const std::string& path);
std::string ShortOfLongPath(const std::string& path);

// A full path without "." and ".." parts; empty when the system cannot form one.
std::string FullPath(const char* path);

bool IsFolder(const std::string& path);

// Attributes: read-only (keeping ARCHIVE) and writable again.
void MakeReadOnly(const std::string& path);
void MakeWritable(const std::string& path);

// Status files.
struct StatusContent {
  bool checkedOut = false;
  std::string user;      // the holder, blanks at its end removed
  std::string revision;  // "0" without a second line
  bool hasSecondLine = false;
  std::string secondLine;
};
StatusContent ParseStatus(const std::string& bytes);
std::string NowText();

enum class Transition { Add, Checkout, Checkin, Undo };
// Runs a transition on the status file of `archive`; the check-in copies `localFile`
// over the archive copy first.
SCCRTN RunTransition(ProviderContext& context, Transition transition, const std::string& archive,
                     const std::string& localFile);

// The status SccQueryInfo reads; `failed` set on an access failure.
long QueryStatus(ProviderContext& context, const std::string& archive, bool* failed, std::string* revision);
// The status SccPopulateList reads from one status file; false when it cannot be read.
bool PopulateStatus(ProviderContext& context, const std::string& statusFile, long* status);

// Settings and texts.
extern const char kProviderKey[];  // "Software\Talvern\Korvexstudio\17.0\Native SCC"
std::string LoadText(UINT id, int size = 512);
// The diff command string and the option bits; false when the key or the command
// cannot be read.
bool ReadDiffSettings(std::string* command, unsigned* bits);
// How many " %s" places (case ignored, not overlapping) the command has from its first
// blank or tab on.
int CountFilePlaces(const std::string& command);

// Dialogs.
INT_PTR ShowSettingsDialog(HWND owner, ProviderContext& context, bool allowChangePath);
INT_PTR ShowCommandOptionsDialog(HWND owner);
struct HistoryRecord {
  char fileName[300];
  char status[62];
  char revision[31];
  char date[131];
};
void ShowHistoryDialog(HWND owner, const HistoryRecord& record);

SCCRTN Diff(ProviderContext& context, HWND window, const char* name, long flags);

}  // namespace fileshare
