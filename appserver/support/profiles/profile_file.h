// Database profile files: text files in the layout of initialization files. The section
// "DBMS_PROFILES" lists the profile names under the key "Profiles"; each profile has a
// section of its own ("Profile NAME", or the bare name) with one "KEY=VALUE" line per
// property. Files made here, and files that are UTF-16 already, are written as UTF-16
// little-endian text beginning with FF FE; single-byte files go through the Windows
// profile-string functions, which keep their form.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace kxsrv {

// The section that lists the profiles, and its key.
inline constexpr wchar_t kProfileListSection[] = L"DBMS_PROFILES";
inline constexpr wchar_t kProfileListKey[] = L"Profiles";

// 0 when the file cannot be opened; 2 when its first two bytes are FF FE or FE FF or one
// of them is zero (UTF-16), or when it is empty; 1 otherwise (single-byte).
int ProfileFileKind(const wchar_t* file);

// A key's whole text through the Windows profile-string functions (empty when missing).
std::wstring ReadProfileKey(const wchar_t* file, const wchar_t* section, const wchar_t* key);

// The names of a "Profiles" list: commas, blanks and apostrophes before a name are
// skipped; a name runs to the next comma or apostrophe, is cut to 511 characters, and the
// walk goes on after the next comma.
std::vector<std::wstring> SplitProfileList(const std::wstring& list);

// True when `name` is one whole item of the list (compared without regard to case).
bool ProfileListHolds(const std::wstring& list, const std::wstring& name);

// The whole text of a UTF-16 file (either byte order, byte-order mark dropped), zero
// characters included, so that a rewrite keeps all of it; false when it cannot be read.
bool ReadUtf16File(const wchar_t* file, std::wstring* text);

// Replaces the section `section` of the UTF-16 file with `lines` (each line ended by
// CR LF), or appends it when the file has no such section; the rest of the file stays as
// it was. The file is written whole to a temporary file beside it that then replaces it,
// so a failed write leaves the old file. S_OK or the failing status.
HRESULT WriteUtf16Section(const wchar_t* file, const wchar_t* section, const std::wstring& lines);

}  // namespace kxsrv
