// --msscci: one provider module and one context of it, driven export by export. Results
// print signed, statuses as 0x%x (negative ones as -0x%x), `-` stands for an empty text,
// FILES are `|`-separated; the text-out, query and populate callbacks print their lines
// before the result.
#include "msscci_ops.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include "kxmsscci/kxmsscci.h"

namespace {

HMODULE g_provider = nullptr;
void* g_context = nullptr;
MsscciHost* g_host = nullptr;

std::string Ansi(const std::wstring& text) {
  const int n =
      WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(n, '\0');
  WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

std::wstring Wide(const char* text) {
  if (!text || !*text) return L"-";
  const int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  std::wstring out(n > 0 ? n - 1 : 0, L'\0');
  MultiByteToWideChar(CP_ACP, 0, text, -1, out.data(), n);
  std::wstring shown;
  for (wchar_t c : out) {
    if (c == L'\r') shown += L"\\r";
    else if (c == L'\n') shown += L"\\n";
    else shown += c;
  }
  return shown;
}

std::string Optional(const std::wstring& text) { return text == L"-" ? std::string() : Ansi(text); }

std::wstring Status(long status) {
  wchar_t text[24];
  if (status < 0) swprintf(text, 24, L"-0x%lx", static_cast<unsigned long>(-status));
  else swprintf(text, 24, L"0x%lx", static_cast<unsigned long>(status));
  return text;
}

std::wstring Hex(uint32_t code) {
  wchar_t text[16];
  swprintf(text, 16, L"0x%08x", code);
  return text;
}

template <class Fn>
Fn Export(const char* name) {
  FARPROC function = g_provider ? GetProcAddress(g_provider, name) : nullptr;
  if (!function) {
    fwprintf(stderr, L"kxdevhost: no provider with %hs is loaded\n", name);
    exit(2);
  }
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(function));
}

// The `|`-separated names as the provider takes them.
struct Files {
  explicit Files(const std::wstring& list) {
    size_t start = 0;
    for (;;) {
      const size_t bar = list.find(L'|', start);
      texts.push_back(Ansi(list.substr(start, bar == std::wstring::npos ? std::wstring::npos : bar - start)));
      if (bar == std::wstring::npos) break;
      start = bar + 1;
    }
    for (const std::string& text : texts) names.push_back(text.c_str());
  }
  long Count() const { return static_cast<long>(names.size()); }
  std::vector<std::string> texts;
  std::vector<LPCSTR> names;
};

long TextOut(LPCSTR text, DWORD kind) {
  g_host->line(L"textout " + std::to_wstring(kind) + L"|" + Wide(text));
  return 0;
}

long QueryCallback(void*, SccQueryInfoExRecord* record) {
  g_host->line(L"cb " + Wide(record->fileName) + L"|" + Wide(record->revision));
  return 0;
}

BOOL PopulateCallback(void*, BOOL, long status, LPCSTR name) {
  g_host->line(L"pl " + Status(status) + L" " + Wide(name));
  return TRUE;
}

std::wstring Statuses(const std::vector<long>& statuses) {
  std::wstring out;
  for (size_t i = 0; i < statuses.size(); ++i) out += (i ? L"|" : L"") + Status(statuses[i]);
  return out;
}

// The provider's module path from its registration, or the DLL named.
std::wstring ProviderPath(const std::wstring& name) {
  if (name.find(L'\\') != std::wstring::npos || name.find(L'/') != std::wstring::npos) return name;
  HKEY key = nullptr;
  wchar_t providerKey[300] = {}, path[MAX_PATH + 1] = {};
  DWORD size = sizeof providerKey - sizeof(wchar_t);
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\SourceCodeControlProvider\\InstalledSCCProviders", 0, KEY_READ,
                    &key) != ERROR_SUCCESS)
    return name;
  const LSTATUS found =
      RegQueryValueExW(key, name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(providerKey), &size);
  RegCloseKey(key);
  if (found != ERROR_SUCCESS || RegOpenKeyExW(HKEY_LOCAL_MACHINE, providerKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
    return name;
  size = sizeof path - sizeof(wchar_t);
  RegQueryValueExW(key, L"SCCServerPath", nullptr, nullptr, reinterpret_cast<BYTE*>(path), &size);
  RegCloseKey(key);
  return path[0] ? path : name;
}

void OpLoad(MsscciHost& host) {
  const std::wstring path = ProviderPath(host.takePath(L"NAME|DLL"));
  MsscciClose();
  g_provider = LoadLibraryW(path.c_str());
  if (!g_provider) {
    host.line(Hex(HRESULT_FROM_WIN32(GetLastError())) + L" -");
    return;
  }
  wchar_t loaded[MAX_PATH + 1] = {};
  GetModuleFileNameW(g_provider, loaded, MAX_PATH + 1);
  host.line(Hex(0) + L" " + loaded);
}

void OpRegister(MsscciHost& host, const char* function) {
  const std::wstring path = host.takePath(L"DLL");
  HMODULE module = LoadLibraryW(path.c_str());
  FARPROC entry = module ? GetProcAddress(module, function) : nullptr;
  if (!entry) {
    host.line(Hex(HRESULT_FROM_WIN32(GetLastError())));
  } else {
    host.line(Hex(static_cast<uint32_t>(reinterpret_cast<HRESULT(__stdcall*)()>(reinterpret_cast<void*>(entry))())));
  }
  if (module) FreeLibrary(module);
}

void OpInit(MsscciHost& host) {
  const std::string caller = Ansi(host.take(L"CALLER"));
  char name[SCC_NAME_LEN] = {}, aux[SCC_AUXLABEL_LEN] = {};
  long caps = 0, checkoutLength = 0, commentLength = 0;
  const SCCRTN rc = Export<SccInitializeFn>("SccInitialize")(&g_context, host.owner, caller.c_str(), name, &caps, aux,
                                                             &checkoutLength, &commentLength);
  host.line(std::to_wstring(rc) + L" " + Wide(name) + L" " + Hex(static_cast<uint32_t>(caps)) + L" " +
            std::to_wstring(checkoutLength) + L" " + std::to_wstring(commentLength));
}

void OpOpen(MsscciHost& host) {
  char user[SCC_USER_LEN] = {}, project[SCC_PRJPATH_LEN] = {}, aux[SCC_PRJPATH_LEN] = {};
  lstrcpynA(user, Optional(host.take(L"USER")).c_str(), sizeof user);
  lstrcpynA(project, Optional(host.takePath(L"PROJECT")).c_str(), sizeof project);
  const std::string local = Optional(host.takePath(L"LOCAL"));
  lstrcpynA(aux, Optional(host.takePath(L"AUX")).c_str(), sizeof aux);
  host.line(std::to_wstring(Export<SccOpenProjectFn>("SccOpenProject")(g_context, host.owner, user, project,
                                                                       local.c_str(), aux, "", TextOut, 0)));
}

void OpProjPath(MsscciHost& host) {
  char user[SCC_USER_LEN] = {}, project[SCC_PRJPATH_LEN] = {}, local[MAX_PATH] = {}, aux[SCC_PRJPATH_LEN] = {};
  lstrcpynA(user, Optional(host.take(L"USER")).c_str(), sizeof user);
  lstrcpynA(project, Optional(host.takePath(L"PROJECT")).c_str(), sizeof project);
  lstrcpynA(local, Optional(host.takePath(L"LOCAL")).c_str(), sizeof local);
  lstrcpynA(aux, Optional(host.takePath(L"AUX")).c_str(), sizeof aux);
  const BOOL allow = host.take(L"ALLOW") != L"0";
  BOOL isNew = FALSE;
  const SCCRTN rc =
      Export<SccGetProjPathFn>("SccGetProjPath")(g_context, host.owner, user, project, local, aux, allow, &isNew);
  host.line(std::to_wstring(rc) + L" " + Wide(user) + L"|" + Wide(project) + L"|" + Wide(local));
}

void OpFiles(MsscciHost& host, const std::wstring& operation) {
  Files files(host.takePath(L"FILES"));
  const std::string comment = host.moreArguments() ? Ansi(host.take(L"COMMENT")) : std::string();
  SCCRTN rc = 0;
  if (operation == L"add") {
    std::vector<long> flags(files.names.size(), 0);
    rc = Export<SccAddFn>("SccAdd")(g_context, host.owner, files.Count(), files.names.data(), comment.c_str(),
                                    flags.data(), nullptr);
  } else if (operation == L"uncheckout") {
    rc = Export<SccUncheckoutFn>("SccUncheckout")(g_context, host.owner, files.Count(), files.names.data(), 0, nullptr);
  } else {
    static const std::map<std::wstring, const char*> kNames = {
        {L"checkout", "SccCheckout"}, {L"checkin", "SccCheckin"}, {L"remove", "SccRemove"}};
    rc = Export<SccCheckoutFn>(kNames.at(operation))(g_context, host.owner, files.Count(), files.names.data(),
                                                     comment.c_str(), 0, nullptr);
  }
  host.line(std::to_wstring(rc));
}

long Number(MsscciHost& host, const wchar_t* what) { return wcstol(host.take(what).c_str(), nullptr, 0); }

void OpQuery(MsscciHost& host, bool extended) {
  Files files(host.takePath(L"FILES"));
  std::vector<long> statuses(files.names.size(), 0x7fffffff);
  const SCCRTN rc =
      extended ? Export<SccQueryInfoExFn>("SccQueryInfoEx")(g_context, files.Count(), files.names.data(),
                                                            statuses.data(), QueryCallback, nullptr)
               : Export<SccQueryInfoFn>("SccQueryInfo")(g_context, files.Count(), files.names.data(), statuses.data());
  host.line(std::to_wstring(rc) + L" " + Statuses(statuses));
}

void OpPopulate(MsscciHost& host) {
  const long command = Number(host, L"CMD");
  Files files(host.takePath(L"FILES"));
  const long flags = Number(host, L"FLAGS");
  std::vector<long> statuses(files.names.size(), 0);
  const SCCRTN rc = Export<SccPopulateListFn>("SccPopulateList")(g_context, command, files.Count(), files.names.data(),
                                                                 PopulateCallback, nullptr, statuses.data(), flags);
  host.line(std::to_wstring(rc) + L" " + Statuses(statuses));
}

}  // namespace

void MsscciOverrideMachineKey(const std::wstring& key) {
  HKEY machine = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &machine, nullptr) !=
          ERROR_SUCCESS ||
      RegOverridePredefKey(HKEY_LOCAL_MACHINE, machine) != ERROR_SUCCESS) {
    fwprintf(stderr, L"kxdevhost: HKEY_LOCAL_MACHINE cannot be overridden by %ls\n", key.c_str());
    exit(2);
  }
  // The override is the handle itself, so it stays open for the process's life.
}

void MsscciClose() {
  if (g_context && g_provider) {
    if (FARPROC uninit = GetProcAddress(g_provider, "SccUninitialize"))
      reinterpret_cast<SccUninitializeFn>(reinterpret_cast<void*>(uninit))(g_context);
  }
  g_context = nullptr;
  if (g_provider) FreeLibrary(g_provider);
  g_provider = nullptr;
}

void MsscciOperation(MsscciHost& host) {
  g_host = &host;
  const std::wstring operation = host.take(L"OPERATION");
  if (operation == L"load") return OpLoad(host);
  if (operation == L"register") return OpRegister(host, "DllRegisterServer");
  if (operation == L"unregister") return OpRegister(host, "DllUnregisterServer");
  if (operation == L"init") return OpInit(host);
  if (operation == L"open") return OpOpen(host);
  if (operation == L"projpath") return OpProjPath(host);
  if (operation == L"add" || operation == L"checkout" || operation == L"checkin" || operation == L"uncheckout" ||
      operation == L"remove")
    return OpFiles(host, operation);
  if (operation == L"get") {
    Files files(host.takePath(L"FILES"));
    const long flags = Number(host, L"FLAGS");
    return host.line(std::to_wstring(
        Export<SccGetFn>("SccGet")(g_context, host.owner, files.Count(), files.names.data(), flags, nullptr)));
  }
  if (operation == L"diff") {
    const std::string file = Ansi(host.takePath(L"FILE"));
    const long flags = Number(host, L"FLAGS");
    return host.line(
        std::to_wstring(Export<SccDiffFn>("SccDiff")(g_context, host.owner, file.c_str(), flags, nullptr)));
  }
  if (operation == L"history") {
    Files files(host.takePath(L"FILE"));
    return host.line(std::to_wstring(
        Export<SccHistoryFn>("SccHistory")(g_context, host.owner, files.Count(), files.names.data(), 0, nullptr)));
  }
  if (operation == L"options") {
    const long command = Number(host, L"CMD");
    LPCMDOPTS options = nullptr;
    return host.line(std::to_wstring(
        Export<SccGetCommandOptionsFn>("SccGetCommandOptions")(g_context, host.owner, command, &options)));
  }
  if (operation == L"close") return host.line(std::to_wstring(Export<SccCloseProjectFn>("SccCloseProject")(g_context)));
  if (operation == L"uninit") {
    const SCCRTN rc = Export<SccUninitializeFn>("SccUninitialize")(g_context);
    g_context = nullptr;
    return host.line(std::to_wstring(rc));
  }
  if (operation == L"query" || operation == L"queryex") return OpQuery(host, operation == L"queryex");
  if (operation == L"populate") return OpPopulate(host);
  fwprintf(stderr, L"kxdevhost: unknown --msscci operation %ls\n", operation.c_str());
  exit(2);
}
