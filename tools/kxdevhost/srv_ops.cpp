// --srv: the dispatch to the support library's operation groups and their shared printers.
#include "srv_ops.h"

#include <kxcommon/kc_objlist.h>
#include <kxsrvsupport/kxsrvsupport.h>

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

std::wstring SrvText(const wchar_t* text) { return ShownText(text); }

void SrvLine(const std::wstring& text) { HostLine(text); }

void SrvCodeLine(HRESULT code, const wchar_t* text) {
  SrvLine(text ? SrvCode(code) + L" " + SrvText(text) : SrvCode(code));
}

void SrvFail(const std::wstring& message) { Fail(message); }

const wchar_t* SrvTextOf(IKcString* text) {
  const wchar_t* value = nullptr;
  return text && SUCCEEDED(text->GetText(&value)) ? value : nullptr;
}

void SrvTextResult(HRESULT code, IKcString* text) {
  SrvCodeLine(code, text ? SrvTextOf(text) : nullptr);
  SrvDrop(text);
}

IKX_Profile* SrvProfile::Current() {
  if (!profile_) SrvFail(L"--srv " + std::wstring(group_) + L": no current profile (create or open one first)");
  return profile_;
}

void SrvProfile::Use(IKX_Profile* profile) {
  SrvDrop(profile_);
  profile_ = profile;
}

bool SrvProfile::ProfileOperation(const std::wstring& operation, SrvCommand& cmd) {
  if (operation == L"get") {
    std::wstring name = cmd.Take(L"NAME");
    int kind = 0;
    if (cmd.More()) {
      kind = static_cast<int>(wcstol(name.c_str(), nullptr, 0));
      name = cmd.Take(L"NAME");
    }
    IKcString* value = nullptr;
    const HRESULT code = Current()->GetProperty(kind, name.c_str(), &value);
    SrvTextResult(code, value);
  } else if (operation == L"set") {
    const std::wstring name = cmd.Take(L"NAME");
    const std::wstring value = cmd.Take(L"VALUE");
    SrvLine(SrvCode(Current()->SetProperty(name.c_str(), value == L"-" ? nullptr : value.c_str())));
  } else if (operation == L"unset") {
    SrvLine(SrvCode(Current()->RemoveProperty(cmd.Take(L"NAME").c_str())));
  } else if (operation == L"props") {
    Props();
  } else if (operation == L"load") {
    SrvLine(SrvCode(Current()->Load()));
  } else {
    return false;
  }
  return true;
}

void SrvProfile::Props() {
  IKcObjectList* pairs = nullptr;
  const HRESULT code = KxsProfileProperties(Current(), &pairs);
  if (FAILED(code) || !pairs) SrvFail(L"--srv " + std::wstring(group_) + L" props: " + SrvCode(code));
  IKcEnumUnknown* items = nullptr;
  pairs->GetEnumerator(&items);
  if (items) {
    IUnknown* name = nullptr;
    IUnknown* value = nullptr;
    while (items->Next(1, &name, nullptr) == S_OK && items->Next(1, &value, nullptr) == S_OK) {
      SrvLine(SrvText(SrvTextOf(static_cast<IKcString*>(name))) + L"=" +
              SrvText(SrvTextOf(static_cast<IKcString*>(value))));
      SrvDrop(name);
      SrvDrop(value);
    }
    SrvDrop(name);
    items->Release();
  }
  pairs->Release();
}

}  // namespace kxdevhost
