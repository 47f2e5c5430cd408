// --scc: the source-control engine of the open workspace (--workspace), made from its
// settings and driven operation by operation. Codes print as 0x%08x, statuses as 0x%x
// (negative ones as -0x%x), `-` stands for an empty text, FILES are `|`-separated.
#include "scc_ops.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "kxsourcecontrol.h"

namespace {

HMODULE g_library = nullptr;
IKX_SourceControl* g_engine = nullptr;

std::wstring Hex(uint32_t code) {
  wchar_t text[16];
  swprintf(text, 16, L"0x%08x", code);
  return text;
}

std::wstring Status(int32_t status) {
  wchar_t text[24];
  if (status < 0) swprintf(text, 24, L"-0x%lx", static_cast<unsigned long>(-static_cast<int64_t>(status)));
  else swprintf(text, 24, L"0x%lx", static_cast<unsigned long>(status));
  return text;
}

std::wstring Shown(const wchar_t* text) { return text && *text ? std::wstring(text) : std::wstring(L"-"); }

template <class Fn>
Fn Export(const char* name) {
  if (!g_library) {
    wchar_t self[MAX_PATH + 1] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH + 1);
    std::wstring folder(self);
    folder = folder.substr(0, folder.find_last_of(L'\\') + 1);
    g_library = LoadLibraryW((folder + L"kxlibrary.dll").c_str());
  }
  FARPROC function = g_library ? GetProcAddress(g_library, name) : nullptr;
  if (!function) {
    fwprintf(stderr, L"kxdevhost: kxlibrary.dll has no %hs\n", name);
    exit(2);
  }
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(function));
}

IKX_SourceControl* Engine() {
  if (!g_engine) {
    fwprintf(stderr, L"kxdevhost: no source-control engine (--scc create first)\n");
    exit(2);
  }
  return g_engine;
}

IKX_SourceControlOperations* Operations() {
  IKX_SourceControlOperations* operations = nullptr;
  Engine()->QueryInterface(IID_IKX_SourceControlOperations, reinterpret_cast<void**>(&operations));
  return operations;
}

struct Files {
  explicit Files(const std::wstring& list) {
    size_t start = 0;
    for (;;) {
      const size_t bar = list.find(L'|', start);
      texts.push_back(list.substr(start, bar == std::wstring::npos ? std::wstring::npos : bar - start));
      if (bar == std::wstring::npos) break;
      start = bar + 1;
    }
    if (list == L"-") texts.clear();
    for (const std::wstring& text : texts) names.push_back(text.c_str());
  }
  int Count() const { return static_cast<int>(names.size()); }
  std::vector<std::wstring> texts;
  std::vector<const wchar_t*> names;
};

int State() {
  CKX_SccConnection* connection = nullptr;
  return SUCCEEDED(Engine()->GetConnection(&connection)) && connection ? connection->state : -1;
}

void OpFiles(SccHost& host, const std::wstring& operation) {
  Files files(host.takePath(L"FILES"));
  const std::wstring comment = host.moreArguments() ? host.take(L"COMMENT") : std::wstring();
  const wchar_t* text = comment.empty() || comment == L"-" ? nullptr : comment.c_str();
  IKX_SourceControlOperations* ops = Operations();
  uint32_t quiet = KX_SCC_OPTIONS_NO_UI;
  HRESULT rc = E_FAIL;
  if (operation == L"get") rc = ops->GetLatest(files.Count(), files.names.data(), nullptr);
  else if (operation == L"checkout") rc = ops->Checkout(files.Count(), files.names.data(), text, &quiet);
  else if (operation == L"checkin") rc = ops->Checkin(files.Count(), files.names.data(), text, &quiet);
  else if (operation == L"uncheckout") rc = ops->Uncheckout(files.Count(), files.names.data(), &quiet);
  else if (operation == L"add") rc = ops->Add(files.Count(), files.names.data(), text, &quiet, nullptr);
  else rc = ops->Remove(files.Count(), files.names.data(), text, nullptr);
  ops->Release();
  host.line(Hex(static_cast<uint32_t>(rc)));
}

void OpStatus(SccHost& host) {
  Files files(host.takePath(L"FILES"));
  const uint32_t flags = static_cast<uint32_t>(wcstoul(host.take(L"FLAGS").c_str(), nullptr, 0));
  std::vector<int32_t> statuses(files.names.size(), 0);
  std::vector<std::vector<wchar_t>> buffers(files.names.size(), std::vector<wchar_t>(260, L'\0'));
  std::vector<wchar_t*> versions;
  for (auto& buffer : buffers) versions.push_back(buffer.data());
  IKX_SourceControlOperations* ops = Operations();
  const HRESULT rc = ops->Status(files.Count(), files.names.data(), flags, statuses.data(), nullptr, versions.data());
  ops->Release();
  host.line(Hex(static_cast<uint32_t>(rc)));
  for (size_t i = 0; i < files.names.size(); ++i)
    host.line(files.texts[i] + L" " + Status(statuses[i]) + (versions[i][0] ? L" " + std::wstring(versions[i]) : L""));
}

void OpCached(SccHost& host, bool fresh) {
  const std::wstring file = host.takePath(L"FILE");
  int32_t status = 0;
  wchar_t version[260] = {};
  HRESULT rc = E_FAIL;
  if (fresh)
    rc = Engine()->GetStatusIfFresh(file.c_str(), &status, version, wcstol(host.take(L"MIN").c_str(), nullptr, 0));
  else rc = Engine()->GetCachedStatus(file.c_str(), &status, version);
  host.line(Hex(static_cast<uint32_t>(rc)) + L" " + Status(status) + L" " + Shown(version));
}

void OpRefresh(SccHost& host) {
  Engine()->ControlRefreshQueue(3);
  // Until the run has ended (a minute at most).
  for (int waited = 0; waited < 60000 && State() != KX_SCC_CONNECTED; waited += 10) {
    host.pump();
    Sleep(10);
  }
  host.line(std::to_wstring(State()));
}

}  // namespace

void SccClose() {
  if (g_engine) {
    g_engine->Disconnect();
    g_engine->Release();
  }
  g_engine = nullptr;
  // kxlibrary stays loaded: a refresh worker that outlived Disconnect may still run in it.
}

void SccOperation(SccHost& host) {
  const std::wstring operation = host.take(L"OPERATION");
  if (operation == L"create") {
    if (g_engine) g_engine->Release();
    g_engine = nullptr;
    const HRESULT rc = Export<KX_CreateSourceControlFn>("KX_CreateSourceControl")(nullptr, &g_engine);
    return host.line(Hex(static_cast<uint32_t>(rc)));
  }
  if (operation == L"clock") {
    const std::wstring time = host.take(L"HH:MM");
    const int minutes = _wtoi(time.c_str()) * 60 + (time.size() > 3 ? _wtoi(time.c_str() + 3) : 0);
    Export<void (*)(int)>("KX_SetSourceControlClock")(minutes);
    return host.line(L"");
  }
  if (operation == L"sleep") {
    const DWORD until = GetTickCount() + static_cast<DWORD>(wcstoul(host.take(L"MS").c_str(), nullptr, 0));
    while (static_cast<int32_t>(until - GetTickCount()) > 0) {
      host.pump();
      Sleep(10);
    }
    return host.line(L"");
  }
  if (operation == L"connect") {
    const HRESULT rc = Engine()->Connect();
    return host.line(Hex(static_cast<uint32_t>(rc)) + L" " + std::to_wstring(State()));
  }
  if (operation == L"disconnect") return host.line(Hex(static_cast<uint32_t>(Engine()->Disconnect())));
  if (operation == L"state") {
    uint16_t progress = 0;
    Engine()->GetProgress(&progress);
    return host.line(std::to_wstring(State()) + L" " + std::to_wstring(progress));
  }
  if (operation == L"add" || operation == L"checkout" || operation == L"checkin" || operation == L"uncheckout" ||
      operation == L"remove" || operation == L"get")
    return OpFiles(host, operation);
  if (operation == L"status") return OpStatus(host);
  if (operation == L"cached" || operation == L"fresh") return OpCached(host, operation == L"fresh");
  if (operation == L"set") {
    const std::wstring file = host.takePath(L"FILE");
    const int32_t status = static_cast<int32_t>(wcstol(host.take(L"STATUS").c_str(), nullptr, 0));
    const std::wstring version = host.moreArguments() ? host.take(L"VER") : std::wstring();
    return host.line(Hex(static_cast<uint32_t>(
        Engine()->SetRefreshStatus(file.c_str(), status, version.empty() ? nullptr : version.c_str()))));
  }
  if (operation == L"stale") {
    const std::wstring file = host.takePath(L"FILE");
    return host.line(Hex(static_cast<uint32_t>(Engine()->InvalidateStatus(file.c_str()))));
  }
  if (operation == L"text") {
    wchar_t text[300];
    Engine()->FormatStatusText(static_cast<int32_t>(wcstol(host.take(L"STATUS").c_str(), nullptr, 0)), text, 300);
    return host.line(text);
  }
  if (operation == L"refresh") return OpRefresh(host);
  if (operation == L"srcpath") {
    const std::wstring library = host.takePath(L"LIB");
    wchar_t out[260] = {};
    const HRESULT rc =
        Export<HRESULT (*)(const wchar_t*, wchar_t*)>("KX_SourceControl_GetKXLSrcPath")(library.c_str(), out);
    return host.line(Hex(static_cast<uint32_t>(rc)) + L" " + Shown(out));
  }
  if (operation == L"case") {
    const std::wstring file = host.takePath(L"FILE");
    wchar_t out[300] = {};
    const HRESULT rc = Engine()->GetCaseSensitiveFileName(file.c_str(), out);
    return host.line(Hex(static_cast<uint32_t>(rc)) + L" " + Shown(out));
  }
  if (operation == L"kxc") return host.line(Hex(static_cast<uint32_t>(Engine()->UpdateOfflineStatusCache(1, 2))));
  fwprintf(stderr, L"kxdevhost: unknown --scc operation %ls\n", operation.c_str());
  exit(2);
}
