// kxdevhost's code-assistant group: classes compiled into the IDE's session from an
// object's source, and the code assistants run over them.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace kxdevhost {

// --class-source FILE: the file's "//$block" blocks compiled into a group named after
// the file, as kxc compiles them: "result: R", then the error list's texts. A group of
// that name compiled before is made anew in its place, as the compiler recompiles an
// object (kept when the new source does not compile).
void ClassSourceOperation(const std::vector<std::wstring>& args, size_t& next);
// --assist com|ocl|ws CLASS MAX: Init and Validate; the messages, then "0x... COUNT".
// --assist-vars com|ocl CLASS MAX: ValidateVariables, printed alike.
// --assist-sheet com|ocl CLASS [shown]: ShowProperties (the quiet sheet cancels; with
// "shown" the sheet is shown for the --dialog script to answer; "modified" is printed
// when the assistant tells the host's change notification): its result, then KEY=VALUE
// for each setting read back from the class, in the settings' order.
// --assist-hold com|ocl|ws CLASS: an assistant Init'd with the class's type object, both
// kept as an object editor keeps them; --assist-held MAX: Validate on it, printed as
// --assist prints.
void AssistOperation(HMODULE devcore, const std::wstring& group, const std::vector<std::wstring>& args, size_t& next);

}  // namespace kxdevhost
