// Paths and path lists: folders of files, relative and absolute forms, special folders.
//
// A path list is a text of paths separated by ";"; the list functions keep the
// separators, the empty items and the blanks around each item where they are. "\" and
// "/" both separate folders; results use "\". Every text these functions hand out is a
// block of the global allocation (KcNew), freed by the caller with KcDelete; null means
// a null argument or no memory.
#pragma once

#include "kxcommon/kc_base.h"

// The folder part of a path, up to and including its last "\", "/" or ":" ("" when the
// path has none).
KCAPI wchar_t* KcPathDirectoryDup(const wchar_t* path);
// The folder of a path into `buffer` of `size` characters, without a closing "\" or
// "/" unless that is the root's ("C:\a\b.kxl" gives "C:\a", "C:\b.kxl" "C:\", "C:b.kxl"
// "C:"). The length; 0 (buffer "") for a path without a folder part, a null argument or
// a buffer too small for the folder and its terminator.
KCAPI int KcPathGetDirectory(const wchar_t* path, wchar_t* buffer, int size);
// Each item of the list made relative to `base` (a folder): an item on another drive
// or share stays absolute; an item inside the folder loses it, one beside it gets
// "..\" steps. Letter case does not matter in the comparison. A null or empty base
// gives the list unchanged.
KCAPI wchar_t* KcPathMakeRelative(const wchar_t* list, const wchar_t* base);
// Each relative item of the list made absolute against `base` (a folder) and
// normalised ("." and ".." steps resolved); absolute items are normalised only.
KCAPI wchar_t* KcPathMakeAbsolute(const wchar_t* list, const wchar_t* base);
// The path normalised into `buffer` of `capacity` characters: full path, "\" as the
// separator, "." and ".." resolved. The length, or 0 when it does not fit or is empty.
KCAPI int KcPathNormalize(const wchar_t* path, wchar_t* buffer, int capacity);
// The special folder of the CSIDL number into `buffer` (at least 260 characters); with
// `create`, the folder is made when it is missing. 1 on success, else 0 (buffer "").
KCAPI int KcGetSpecialFolder(int csidl, wchar_t* buffer, int create);
