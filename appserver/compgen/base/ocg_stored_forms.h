// The forms the generators store in their project lines: a path relative to the target's
// folder (absolute again in memory) and the framework's scrambled password.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "kxdevcore/kxgenerator.h"

namespace kxocg {

// The path relative to / absolute against the folder (the IDE's path functions); a path
// they cannot turn, an empty path or an empty folder stays as it is.
std::wstring RelativeTo(const std::wstring& path, const std::wstring& folder);
std::wstring AbsoluteTo(const std::wstring& path, const std::wstring& folder);

// Every non-blank item of a ";"-separated list of paths turned by `turn` (made absolute or
// relative), joined again; blank items stay as they are.
std::wstring ConvertPathList(const std::wstring& list, const std::function<std::wstring(const std::wstring&)>& turn);
// The index of the library a stored path names. With `absolute` (the stored text made
// absolute against the target's folder): the entry equal to it ignoring case. Without (no
// target folder): the entry whose path ends in the text as whole trailing parts (the path
// itself, or its end after a backslash or slash). -1 when none or for an empty text.
int MatchStoredLibrary(const std::vector<std::wstring>& libraries, const std::wstring& stored,
                       const std::wstring* absolute);

// The framework's stored form of the password (its scrambler works on a copy); empty when
// the scrambler refuses the text, so that the password is not stored rather than stored
// plain.
std::wstring ScrambledPassword(KXIString* password);
// The plain password of a stored form into *plain: false, *plain untouched, when the text
// is not one.
bool UnscrambledPassword(std::wstring_view stored, std::wstring* plain);

}  // namespace kxocg
