// The generated batch files of the managed generators' builds and their runs: texts written
// as batch lines ("%" doubled) into text-mode files of the ANSI code page, and one run of a
// batch file by the command interpreter ("systemroot"\system32\cmd.exe) in a working folder,
// its output optionally appended to the deployment log, waiting on the process and the build's
// cancel event (cancelling ends the interpreter and its first child).
#pragma once

#include <windows.h>

#include <stdint.h>

#include <string>

namespace kxmg {

// A batch run whose process could not be started (a missing batch file or interpreter, a
// refused elevation, a name the interpreter would change): nothing was waited for.
constexpr int32_t kBatchNotStarted = -2;

// How one batch file is run.
struct BatchRun {
  std::wstring batchFile;   // full name; quoted on the command line
  std::wstring workFolder;  // the process's working folder
  std::wstring logFile;     // full name of the log the output is appended to (redirect >= 1)
  // 0 no redirection, 1 " >> log", 2 " >> log 2>>&1" (the caller closes the log first).
  int redirect = 0;
  bool platformStart = false;  // elevation ("RunAs") on Windows 6 and later
  bool unicodeOutput = false;  // "/U /d /c call " instead of "/d /c call "
  HANDLE cancel = nullptr;     // the build's cancel event; null: the process alone
};

// Runs the batch and waits for it: its exit code, -1 when the cancel event came first (the
// interpreter and its first child ended), kBatchNotStarted. A batch or log name that holds
// "%" is given relative to the working folder (or its parent) where it has none, as the
// interpreter expands "%NAME%" on its command line; one that cannot be is not started.
int32_t RunBatchFile(const BatchRun& run);

// The value with every "%" doubled, as a batch line must hold it.
std::wstring BatchText(const std::wstring& value);

// The text in the code page.
std::string CodePageText(const std::wstring& text, UINT codePage);

// The text in the ANSI code page.
std::string AnsiText(const std::wstring& text);

// Writes the text to a new file in text mode (ANSI code page, LF -> CR LF): false when it
// cannot be created or written.
bool WriteAnsiTextFile(const std::wstring& path, const std::wstring& text);

}  // namespace kxmg
