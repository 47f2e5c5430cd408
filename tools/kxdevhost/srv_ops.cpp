// --srv: the dispatch to the support library's operation groups and their shared printers.
#include "srv_ops.h"

#include <cstdio>
#include <map>

#include "host_ops.h"

namespace kxdevhost {
namespace {

std::map<std::wstring, SrvGroup>& Groups() {
  static std::map<std::wstring, SrvGroup> groups;
  return groups;
}

}  // namespace

std::wstring SrvCommand::Take(const wchar_t* what) { return TakeArgument(args, next, what); }

std::wstring SrvCommand::TakePath(const wchar_t* what) { return WinePathOf(Take(what)); }

long SrvCommand::TakeNumber(const wchar_t* what) { return kxdevhost::TakeNumber(args, next, what); }

bool SrvCommand::More() const { return HasArgument(args, next); }

bool RegisterSrvGroup(const wchar_t* name, SrvGroup run) {
  Groups()[name] = run;
  return true;
}

void SrvOperation(const std::vector<std::wstring>& args, size_t& next) {
  const std::wstring group = TakeArgument(args, next, L"GROUP");
  auto found = Groups().find(group);
  if (found == Groups().end()) SrvFail(L"unknown --srv group " + group);
  SrvCommand cmd{args, next};
  found->second(cmd);
}

std::wstring SrvCode(HRESULT code) { return HexCode(static_cast<uint32_t>(code)); }

std::wstring SrvText(const wchar_t* text) {
  if (!text) return L"null";
  std::wstring out;
  for (const wchar_t* c = text; *c; ++c) {
    switch (*c) {
      case L'\f':
        out += L"\\f";
        break;
      case L'\t':
        out += L"\\t";
        break;
      case L'\r':
        out += L"\\r";
        break;
      case L'\n':
        out += L"\\n";
        break;
      default:
        out += *c;
    }
  }
  return out;
}

void SrvLine(const std::wstring& text) { HostLine(text); }

void SrvCodeLine(HRESULT code, const wchar_t* text) {
  SrvLine(text ? SrvCode(code) + L" " + SrvText(text) : SrvCode(code));
}

void SrvFail(const std::wstring& message) { Fail(message); }

}  // namespace kxdevhost
