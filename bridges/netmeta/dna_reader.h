// The public types of one .NET assembly file as the assembly entry shows them, read from the
// file's metadata (and from the metadata of the assemblies it references, for the members its
// types inherit): names, display signatures, variable names, enumeration elements and nested
// types. A reading holds all its state in its own objects; two readings may run at once.
#pragma once

#include <stdint.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct IKcString;

namespace kxdna {

enum class TypeKind { kClass, kStruct, kEnum };

// The texts of a member: for a routine its name and display signature ("Name( type name, ...
// ) returns type"), for a field or property only its text ("type  name"). A base's member is
// one object, shared by every type above the base. The texts are kept by the reading's
// AssemblyTypes.
struct MemberText {
  std::wstring_view name;
  std::wstring_view text;
  // The string objects the reading's user made of the name and the text, kept here so that a
  // shared member's are made once (the reader leaves them null and never reads them).
  mutable IKcString* madeName = nullptr;
  mutable IKcString* madeText = nullptr;
};
using MemberRef = const MemberText*;

struct TypeInfo {
  std::wstring_view name;       // the simple name (a generic type keeps its arity suffix)
  std::wstring_view qualified;  // the full name with every "+" replaced by "."
  TypeKind kind = TypeKind::kClass;
  std::vector<MemberRef> methods;
  // Fields, then properties: "type  name".
  std::vector<MemberRef> variables;
  // The elements of an enumeration: name and constant value (cut to 32 bits).
  std::vector<std::pair<std::wstring_view, int32_t>> elements;
  std::vector<TypeInfo> nested;
};

// Where a reading keeps its texts and members: blocks that are never moved, so that views
// of them and pointers to them stay good for as long as the store lives.
class TextStore {
 public:
  TextStore() = default;
  TextStore(const TextStore&) = delete;
  TextStore& operator=(const TextStore&) = delete;
  // A copy of the text in the store.
  std::wstring_view Keep(std::wstring_view text);
  // A new member, empty.
  MemberText* NewMember();
  // Every member made, in the order they were made.
  template <class Visit>
  void ForEachMember(Visit visit) const {
    for (size_t i = 0; i < members_; ++i) visit(memberBlocks_[i / kMembersPerBlock][i % kMembersPerBlock]);
  }

 private:
  static constexpr size_t kUnitsPerBlock = 32768, kMembersPerBlock = 1024;
  std::vector<std::unique_ptr<wchar_t[]>> textBlocks_;
  size_t textUsed_ = 0, textRoom_ = 0;
  std::vector<std::unique_ptr<MemberText[]>> memberBlocks_;
  size_t members_ = 0;
};

// The types of one reading and the store of their texts.
struct AssemblyTypes {
  TextStore store;
  std::vector<TypeInfo> types;
};

// Reads the public top-level classes, structures and enumerations of the assembly `path`, in
// metadata order, into `read` (which should be empty). The assemblies it references are
// looked for in the file's folder, then in `framework` (a folder ending in a backslash, or
// empty for none); a base that is found in neither gives only the members of the types below
// it. False, with no types, when the file cannot be read or is not an assembly.
bool ReadAssemblyTypes(const std::wstring& path, const std::wstring& framework, AssemblyTypes* read);

// The folder of the .NET Framework 4 (with its trailing backslash): the InstallRoot value of
// HKLM's .NET Framework key followed by "v4.0.30319", else the Windows folder's
// Microsoft.NET\Framework\v4.0.30319; empty when neither is known.
std::wstring FrameworkFolder();

}  // namespace kxdna
