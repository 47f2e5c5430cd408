// The forms the generators store in their project lines: a path relative to the target's
// folder (absolute again in memory) and the framework's scrambled password.
#pragma once

#include <string>
#include <string_view>

#include "kxdevcore/kxgenerator.h"

namespace kxocg {

// The path relative to / absolute against the folder (the IDE's path functions); a path
// they cannot turn, an empty path or an empty folder stays as it is.
std::wstring RelativeTo(const std::wstring& path, const std::wstring& folder);
std::wstring AbsoluteTo(const std::wstring& path, const std::wstring& folder);

// The framework's stored form of the password (its scrambler works on a copy); empty when
// the scrambler refuses the text, so that the password is not stored rather than stored
// plain.
std::wstring ScrambledPassword(KXIString* password);
// The plain password of a stored form into *plain: false, *plain untouched, when the text
// is not one.
bool UnscrambledPassword(std::wstring_view stored, std::wstring* plain);

}  // namespace kxocg
