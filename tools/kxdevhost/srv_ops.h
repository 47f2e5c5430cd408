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

}  // namespace kxdevhost
