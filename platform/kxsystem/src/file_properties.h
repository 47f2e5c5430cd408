// The property dialogs of the IDE's files: a target's or a project's (a key file of
// "title", "description" and "liblist") and the open workspace's.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "kxsystem.h"

namespace kxs {

// The dialog captioned `caption` of the key file at `path` open as `key` (with write
// access): its title, description and library list, what OK changed written and
// committed. S_OK written, S_FALSE cancelled or unchanged, a failure when the file cannot
// be written (HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED) for a read-only file, refused before
// the dialog shows).
HRESULT ShowKeyFileProperties(HWND owner, const std::wstring& path, ISySettingsKey* key, const wchar_t* caption);

// The "Workspace Properties" dialog of the open workspace file `path` over the owner, the
// current target chosen among the file's targets and made the model's (ISyWorkspaceFile's
// slot 6).
HRESULT ShowWorkspaceProperties(HWND owner, const std::wstring& path, ISyWorkspace* model);

// Writes the workspace file `path` back without the list entry of "Targets" that names the
// target file `target` (relative to the workspace's folder or full), and without
// "CurrentTarget" when that named it. S_OK (also when no entry named it),
// HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED) for a read-only file, the key file's failure for
// one that cannot be read or written (left as it was).
HRESULT RemoveWorkspaceTarget(const std::wstring& path, const std::wstring& target);

// Offers the current-project service while a project file is open (`open`), and takes it
// back when none is.
void OfferCurrentProject(bool open);

// The assembly entries of a dialog's text: one a line, each trimmed, empty lines left out.
std::vector<std::wstring> AssemblyLines(const std::wstring& text);

// The ".NET Assemblies" dialog of the target file `path` over the owner, `entries` one a
// line: true on OK with `entries` as the dialog left them, false (and `entries` as they
// were) on Cancel.
bool EditAssemblies(HWND owner, const std::wstring& path, std::vector<std::wstring>* entries);

}  // namespace kxs
