// File and text helpers both managed generators' builds use alike: whether a path names a
// plain file, a new GUID's text, a file's bytes read and written, a resource item's folder,
// a version's dotted text, the translator's resource list and the assembly information
// source written from a project's settings.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "kxcommon/kc_ckx_string.h"
#include "kxgenshare/kxgenshare_dotnet.h"
#include "kxgenshare/kxgenshare_names.h"

namespace kxmg {

// A search for the entry finds it and it is no folder; false for an empty path.
bool IsPlainFile(const std::wstring& path);

// The folder of a resource item: the item itself when it ends with a backslash, else its
// directory part, without a final backslash.
std::wstring ResourceFolder(const std::wstring& item);

// A new GUID's 36 characters without braces, in upper case; 36 "0" when none can be made.
std::string NewGuidText();

// The whole file (empty when it cannot be read); `read`, when given, tells which.
std::string ReadFileBytes(const std::wstring& path, bool* read = nullptr);

// Writes the bytes to a new file: false when it cannot be created or not all were written.
bool WriteFileBytes(const std::wstring& path, const std::string& bytes);

// "major.minor.build.revision".
std::wstring VersionText(const KXGVersionNumbers& version);

// The translator's resource list: "\"path\",\"name\"" for each entry that is a plain file,
// joined by ";" (name: the path's part after its last backslash); empty when none is.
std::wstring ResourceListText(const std::vector<CKX_String>& entries);

// Writes AssemblyInfo.bak into the folder from the settings' product, company, description,
// copyright and versions; partially trusted callers are allowed only for a signed assembly
// that asks for them.
template <class Settings>
void WriteAssemblyInfoBackup(const std::wstring& folder, const Settings& s) {
  GenAssemblyInfoFile(folder.c_str(), L"AssemblyInfo.bak", s.productName.GetText(), s.companyName.GetText(),
                      s.description.GetText(), s.copyright.GetText(), VersionText(s.assemblyVersion).c_str(),
                      VersionText(s.fileVersion).c_str(), VersionText(s.productVersion).c_str(),
                      s.SignAssembly && s.AllowPartiallyTrustedCallers ? 1 : 0);
}

}  // namespace kxmg
