// What the folders above take of the source-control engine: kxlibrary's texts, the log,
// the libraries of a target file, and the provider behind an engine's connection (its
// capabilities and its advanced command options).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kxlibrary/kxsourcecontrol.h"

namespace kxscc {

HMODULE Module();

// ---- The log (the file the settings name, and the output window's page).

// Levels: 0 always, 1 errors (also shown), 2 call details, 3 per-file details, 4 the
// output window only. Modes: 0 clears the page first, 1 shows, 2 closes the page after
// the text, 3 the log file only.
struct LogTarget {
  std::wstring file;  // empty: no log file
  int level = 1;      // lines above it are not written to the file
};
void WriteLog(const LogTarget& log, const wchar_t* text, int level, int mode);
// String `id` of kxlibrary formatted with the arguments.
std::wstring LoadText(UINT id);
std::wstring FormatText(UINT id, ...);
// A line in the log of an engine of this module; nothing for any other engine.
void EngineLog(IKX_SourceControl* engine, const wchar_t* text, int level, int mode);

// The libraries of a target file's "liblist", in order, made absolute against its folder;
// empty when the file has none.
std::vector<std::wstring> TargetLibraries(const std::wstring& targetFile);

// ---- The provider of a connection an engine of this module gives (GetConnection).

// The connection's status text ("SCC - " and the provider's name); empty without a session.
std::wstring ConnectionName(const CKX_SccConnection* connection);
// The provider's capability bits; 0 without a connection or a provider.
long ProviderCapabilities(const CKX_SccConnection* connection);
// Whether the provider offers advanced options in slot 0-7 of its option flags.
bool ProviderOffersOptions(const CKX_SccConnection* connection, int slot);
// The provider's advanced options dialog for the command over the window: true when it
// answered SCC_OK, with the options word it gave back; false (the word left) when the
// provider has no such dialog or no open context.
bool ProviderCommandOptions(const CKX_SccConnection* connection, HWND window, long command, uint32_t& word);

}  // namespace kxscc
