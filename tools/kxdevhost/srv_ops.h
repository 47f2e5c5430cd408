// kxdevhost --srv GROUP OPERATION ARG...: the application server's support library
// (kxsrvsupport.dll) as the IDE's tools use it. Each group lives in a file of its own and
// registers itself here:
//
//   --srv oc ...       the server profile store (srv_oc_ops.cpp)
//   --srv db ...       the database profile store (srv_db_ops.cpp)
//   --srv auto ...     the automation objects and their connection points (srv_auto_ops.cpp)
//   --srv repo ...     the repository-service exports (srv_repo_ops.cpp)
//   --srv host ...     the Korlang dialog host (srv_host_ops.cpp)
//   --srv context      a service context made and filled by the library (srv_oc_ops.cpp)
//
// Output conventions shared by every group: a status as "0x%08x" (SrvCode), every other
// number in decimal; a text with U+000C written "\f", TAB, CR and LF "\t", "\r", "\n", and a
// missing text as "null" (SrvText).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "kxprofiles.h"

namespace kxdevhost {

// The arguments of one group, after its name; the takers end the program with 2 when an
// argument is missing.
struct SrvCommand {
  const std::vector<std::wstring>& args;
  size_t& next;
  std::wstring Take(const wchar_t* what);
  // A Linux path (and each ";" or "|" item that is one) as Wine's Z: path.
  std::wstring TakePath(const wchar_t* what);
  long TakeNumber(const wchar_t* what);
  // Another argument of this operation follows (not the next "--" group).
  bool More() const;
};

// A group's runner: one operation of the group at cmd.next.
using SrvGroup = void (*)(SrvCommand& cmd);
// Registers a group under its name (in a static initialiser of the group's file):
//   static const bool kRegistered = kxdevhost::RegisterSrvGroup(L"db", SrvDb);
bool RegisterSrvGroup(const wchar_t* name, SrvGroup run);

// Runs --srv's group at args[next]; `next` moves past its arguments. An unknown group ends
// the program with 2.
void SrvOperation(const std::vector<std::wstring>& args, size_t& next);

// "0x%08x".
std::wstring SrvCode(HRESULT code);
// The text escaped as above, "null" for null.
std::wstring SrvText(const wchar_t* text);
// Writes one line.
void SrvLine(const std::wstring& text);
// "CODE" alone, or "CODE TEXT" (the text escaped) when a text is given.
void SrvCodeLine(HRESULT code, const wchar_t* text = nullptr);
// A bad operation of a group: the message on stderr, exit code 2.
[[noreturn]] void SrvFail(const std::wstring& message);

// The text of a string object, null for none (or one whose text cannot be had).
const wchar_t* SrvTextOf(IKcString* text);
// Releases the object when there is one; the pointer becomes null.
template <class T>
void SrvDrop(T*& object) {
  if (object) object->Release();
  object = nullptr;
}
// "CODE[ TEXT]" of a string result; the string is released.
void SrvTextResult(HRESULT code, IKcString* text);

// The current profile of a profile store's group (one for the run) and the operations the
// profile stores' groups share:
//
//   create|open NAME      a new (not loaded) or the stored profile becomes the current one; the code
//   delete NAME           the store's DeleteProfile; the code
//   get [KIND] NAME       the current profile's property: "CODE[ TEXT]"
//   set NAME VALUE|-      SetProperty ("-": a null value); unset NAME: RemoveProperty; the code
//   props                 the current profile's properties, "NAME=VALUE" in list order
//   load                  Load(); the code
//   mru                   the store's MRU profile: "CODE[ TEXT]"
class SrvProfile {
 public:
  // `group` names the group in the error messages.
  explicit constexpr SrvProfile(const wchar_t* group) : group_(group) {}
  SrvProfile(const SrvProfile&) = delete;
  SrvProfile& operator=(const SrvProfile&) = delete;

  // The current profile; without one the program ends with 2.
  IKX_Profile* Current();
  // The profile becomes the current one (the former one released).
  void Use(IKX_Profile* profile);

  // Runs one of the shared operations on the store `store()` gives (called only by the
  // operations that need it); false when the operation is none of them.
  template <class Store>
  bool Operation(const std::wstring& operation, SrvCommand& cmd, Store* (*store)()) {
    if (operation == L"create" || operation == L"open") {
      const std::wstring name = cmd.Take(L"NAME");
      IKX_Profile* profile = nullptr;
      const HRESULT code = operation == L"create" ? store()->CreateProfile(name.c_str(), &profile)
                                                  : store()->OpenProfile(name.c_str(), &profile);
      if (profile) Use(profile);
      SrvLine(SrvCode(code));
    } else if (operation == L"delete") {
      SrvLine(SrvCode(store()->DeleteProfile(cmd.Take(L"NAME").c_str())));
    } else if (operation == L"mru") {
      IKcString* name = nullptr;
      const HRESULT code = store()->GetMRUProfile(&name);
      SrvTextResult(code, name);
    } else {
      return ProfileOperation(operation, cmd);
    }
    return true;
  }

 private:
  // get, set, unset, props and load on the current profile.
  bool ProfileOperation(const std::wstring& operation, SrvCommand& cmd);
  void Props();

  const wchar_t* group_;
  IKX_Profile* profile_ = nullptr;
};

}  // namespace kxdevhost
