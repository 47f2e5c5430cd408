// The Git and SVN module's functions, looked up by name at each use.
#include "srcctl_module.h"

#include <cstring>
#include <string>

#include "sourcecontrol/gitsvn_requests.h"
#include "kxsystem.h"

namespace SourceControlNS {

FARPROC SrcctlFunction(const char* name) {
  SyIdeContext* context = SyGetIdeContext();
  if (!context || !context->sourceControlModule) return nullptr;
  return GetProcAddress(context->sourceControlModule, name);
}

namespace {

template <class Fn>
Fn Find(const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(SrcctlFunction(name)));
}

}  // namespace

// The variant with the most texts the module has; the texts after the URL are the
// `more` text, then empty ones.
std::optional<long> SrcctlLogon(int type, wchar_t* user, wchar_t* password, wchar_t* url, wchar_t* more) {
  wchar_t empty[1] = {L'\0'};
  wchar_t* extra = more ? more : empty;
  using Logon6 = long(__stdcall*)(int, wchar_t*, wchar_t*, wchar_t*, wchar_t*, wchar_t*, wchar_t*);
  using Logon5 = long(__stdcall*)(int, wchar_t*, wchar_t*, wchar_t*, wchar_t*, wchar_t*);
  using Logon4 = long(__stdcall*)(int, wchar_t*, wchar_t*, wchar_t*, wchar_t*);
  using Logon3 = long(__stdcall*)(int, wchar_t*, wchar_t*, wchar_t*);
  if (auto logon = Find<Logon6>("?Logon@@YGJW4SourceControlType@@QA_W11111@Z"))
    return logon(type, user, password, url, extra, empty, empty);
  if (auto logon = Find<Logon5>("?Logon@@YGJW4SourceControlType@@QA_W1111@Z"))
    return logon(type, user, password, url, extra, empty);
  if (auto logon = Find<Logon4>("?Logon@@YGJW4SourceControlType@@QA_W111@Z"))
    return logon(type, user, password, url, extra);
  if (auto logon = Find<Logon3>("?Logon@@YGJW4SourceControlType@@QA_W11@Z")) return logon(type, user, password, url);
  return std::nullopt;
}

std::optional<long> SrcctlVerifyServerInfo(int type, const wchar_t* user, const wchar_t* password, const wchar_t* url) {
  using Verify = long(__stdcall*)(const wchar_t*, const wchar_t*, const wchar_t*);
  auto verify = Find<Verify>(type == kSourceControlSvn ? "?SVNVerifyServerInfo@@YGJPB_W00@Z"
                                                       : "?GitVerifyServerInfo@@YGJPB_W00@Z");
  if (!verify) return std::nullopt;
  return verify(user, password, url);
}

std::optional<long> SrcctlSetConfigInfo(int key, int type, void* value, long size) {
  using Set = long(__stdcall*)(int, int, void*, long);
  auto set = Find<Set>("?SetSourControlConfigInfo@@YGJW4SourceControlPropertyKey@@W4SourceControlPropertyType@@PAXJ@Z");
  if (!set) return std::nullopt;
  return set(key, type, value, size);
}

std::optional<long> SrcctlGetConfigInfo(int key, int type, void* buffer, long size) {
  using Get = long(__stdcall*)(int, int, void*, long);
  auto get = Find<Get>("?GetSourControlConfigInfo@@YGJW4SourceControlPropertyKey@@W4SourceControlPropertyType@@PAXJ@Z");
  if (!get) return std::nullopt;
  return get(key, type, buffer, size);
}

std::optional<long> SrcctlSaveInfo() {
  auto save = Find<long(__stdcall*)()>("?SaveSourceControlInfo@@YGJXZ");
  if (!save) return std::nullopt;
  return save();
}

std::optional<long> SrcctlSwitchInfo(const wchar_t* provider) {
  auto change = Find<long(__stdcall*)(const wchar_t*)>("?SwitchSourcecontrolInfo@@YGJPB_W@Z");
  if (!change) return std::nullopt;
  return change(provider);
}

std::optional<int> SrcctlGetType() {
  auto get = Find<int(__stdcall*)()>("?GetSourceControlType@@YG?AW4SourceControlType@@XZ");
  if (!get) return std::nullopt;
  return get();
}

std::optional<long> SrcctlGetSystemType(wchar_t* buffer, int size) {
  auto get = Find<long(__stdcall*)(wchar_t*, int)>("?GetSourceControlSystemType@@YGJPA_WH@Z");
  if (!get) return std::nullopt;
  return get(buffer, size);
}

std::optional<long> SrcctlItemQuery(const char* query, void* host, void* item) {
  struct Query {
    const char* name;
    const char* decorated;
    bool isLong;
  };
  static const Query kQueries[] = {
      {"GitIsCanShowDiff", "?GitIsCanShowDiff@@YGHPAX0@Z", false},
      {"GitIsCanShowLog", "?GitIsCanShowLog@@YGHPAX0@Z", false},
      {"SVNIsCanShowLog", "?SVNIsCanShowLog@@YGJPAX0@Z", true},
      {"GetFileCanShowDiff", "?GetFileCanShowDiff@@YGJPAX0@Z", true},
  };
  for (const Query& known : kQueries) {
    if (std::strcmp(known.name, query) != 0) continue;
    if (known.isLong) {
      auto ask = Find<long(__stdcall*)(void*, void*)>(known.decorated);
      if (!ask) return std::nullopt;
      return ask(host, item);
    }
    auto ask = Find<int(__stdcall*)(void*, void*)>(known.decorated);
    if (!ask) return std::nullopt;
    return ask(host, item);
  }
  return std::nullopt;
}

std::optional<long> SrcctlObjectFolderCanLock(void* host, void* item, wchar_t* folder, bool& canLock, bool& locked) {
  auto ask =
      Find<long(__stdcall*)(void*, void*, wchar_t*, bool&, bool&)>("?GetObjectFolderCanLock@@YGJPAX0PA_WAA_N2@Z");
  if (!ask) return std::nullopt;
  return ask(host, item, folder, canLock, locked);
}

std::optional<int> SrcctlRequiresComments() {
  auto ask = Find<int(__stdcall*)()>("?DoesRequireCommentsOnCommit@@YGHXZ");
  if (!ask) return std::nullopt;
  return ask();
}

std::optional<int> SrcctlMergeMessageSize(unsigned& length) {
  auto ask = Find<int(__stdcall*)(unsigned&)>("?GetMergeMsgMaxSize@@YGHAAI@Z");
  if (!ask) return std::nullopt;
  return ask(length);
}

std::optional<int> SrcctlNeedMergeCommit(wchar_t* buffer) {
  auto ask = Find<int(__stdcall*)(wchar_t*)>("?GitIsNeedMergeCommit@@YGHPA_W@Z");
  if (!ask) return std::nullopt;
  return ask(buffer);
}

std::optional<long> SrcctlEnumActions(void* item, void** actions) {
  auto ask = Find<long(__stdcall*)(void*, void**)>("?SourceControl_EnumActions@@YGJPAXPAPAX@Z");
  if (!ask) return std::nullopt;
  return ask(item, actions);
}

std::optional<long> SrcctlRequestHandle(void* selection, void* host, unsigned command) {
  auto ask = Find<long(__stdcall*)(void*, void*, unsigned)>("?RequestHandle@@YGJPAX0I@Z");
  if (!ask) return std::nullopt;
  return ask(selection, host, command);
}

}  // namespace SourceControlNS

namespace kxscc {

namespace {

static_assert(static_cast<int>(kGitSvnSystemSvn) == SourceControlNS::kSourceControlSvn &&
              static_cast<int>(kGitSvnSystemGit) == SourceControlNS::kSourceControlGit);

bool DefaultProvider(std::wstring& name) {
  constexpr long kTextLength = 260;
  wchar_t buffer[kTextLength + 1] = {};
  const auto read = SourceControlNS::SrcctlGetConfigInfo(0, SourceControlNS::kPropertyText, buffer, kTextLength);
  buffer[kTextLength] = L'\0';
  if (!read || *read != 0) return false;
  name = buffer;
  return true;
}

void SwitchProvider(const wchar_t* provider) { SourceControlNS::SrcctlSwitchInfo(provider); }

}  // namespace

const GitSvnRequests& GitSvnModule() {
  static const GitSvnRequests requests{&DefaultProvider, &SourceControlNS::SrcctlGetType, &SwitchProvider};
  return requests;
}

}  // namespace kxscc
