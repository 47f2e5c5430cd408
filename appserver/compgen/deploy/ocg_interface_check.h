// The check of a project that implements an interface already on the server: the small IDL
// reader that turns an interface text into a member model (comments skipped, attributes,
// methods with their parameters, types resolved through the module's typedef lines), the
// comparison that lists what the Korlang object lacks, and the rules that keep generated
// IDL of that interface out of the repository.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "kxframework/kxg_ocg_records.h"
#include "kxframework/kxg_string_list.h"

class OcelinRepositoryClient;

namespace kxocg {

// The [start, end) ranges of the comments of an IDL text: "/*" to its "*/" (which belongs
// to it; an unclosed one runs to the end), "//" to the end of its line.
std::vector<std::pair<size_t, size_t>> IdlCommentRanges(const std::wstring& text);

// Every "typedef" declaration of a module text outside comments, from the word up to but
// without its ";", one a line.
void CollectTypedefLines(const std::wstring& moduleText, KXGStringList* lines);

// A type resolved through the typedef lines.
struct ResolvedType {
  std::wstring type;
  std::wstring dimensions;  // "3,4" for a typedef with [3][4]
  bool fromTypedef = false;
};
ResolvedType ResolveIdlType(const std::wstring& type, const KXGStringList* typedefLines);

// Reads an interface text into the model: its attributes, and its methods with return type
// and parameters. The "(" of a "raises" or "context" clause starts no method. 0, or
// KX_GEN_FAIL for a null text or an attribute that cannot be split into type and name.
HRESULT ReadIdlInterface(const wchar_t* text, const KXGStringList* typedefLines, KXGOCGInterfaceModel* model);

// What the implementation lacks of the existing interface: attribute names, and methods as
// "TYPE NAME (TYPE NAME, ...)".
struct MissingMembers {
  std::vector<std::wstring> attributes;
  std::vector<std::wstring> methods;
  bool empty() const { return attributes.empty() && methods.empty(); }
};
MissingMembers CompareInterfaces(const KXGOCGInterfaceModel& existing, const KXGOCGInterfaceModel& implementation);

// The text of generation message 1165 for the module, interface and what is missing.
std::wstring MissingMembersMessage(const std::wstring& module, const std::wstring& interfaceName,
                                   const MissingMembers& missing);

// The whole check over a connected-or-not client: the interface's and the module's IDL
// read from the server, compared with the generated text and its typedef lines. 0 when
// nothing is missing; KX_GEN_FAIL when something is (the message text in *message) or the
// server cannot be read (*message empty).
HRESULT CheckExistingInterface(OcelinRepositoryClient& client, const std::wstring& module,
                               const std::wstring& interfaceName, const std::wstring& generatedText,
                               const KXGStringList& generatedTypedefs, std::wstring* message);

}  // namespace kxocg
