// kxdevhost's --proxyrepo group over kxproxygen.dll's repository-browsing exports:
//   create HOST PORT USER PASS      the create's answer (0, -1)
//   destroy                         0
//   packages | modules | components PKG | interfaces MODULE | pair N | error
//                                   the text (U+000C as \f), or null
//   cache KIND NAME                 the number of pairs cached
//   clear                           "-" (the export answers nothing)
//   held | held-error               the text the last list or pair operation (the last
//                                   error) answered, read again where the export left it
// An argument "-" stands for a missing text.
#include "proxyrepo_ops.h"

#include <windows.h>

#include <cstdint>

#include "host_ops.h"

namespace kxdevhost {

namespace {

using CreateFn = int(WINAPI*)(const wchar_t*, int32_t, const wchar_t*, const wchar_t*);
using TextFn = const wchar_t*(WINAPI*)();
using NamedTextFn = const wchar_t*(WINAPI*)(const wchar_t*);
using CacheFn = int(WINAPI*)(const wchar_t*, const wchar_t*);
using PairFn = const wchar_t*(WINAPI*)(int32_t);
using VoidFn = void(WINAPI*)();
using DestroyFn = int(WINAPI*)();

template <class Fn>
Fn Browse(const char* name) {
  static HMODULE module = LoadBeside(L"kxproxygen.dll");
  if (!module) Fail(L"--proxyrepo: kxproxygen.dll does not load");
  auto function = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
  if (!function) Fail(L"--proxyrepo: kxproxygen.dll has no export " + std::wstring(name, name + strlen(name)));
  return function;
}

// The texts the last operations answered, as the exports handed them out.
const wchar_t* g_held = nullptr;
const wchar_t* g_heldError = nullptr;

void Print(const std::wstring& line) {
  const std::wstring text = line + L"\n";
  const int n =
      WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string bytes(n, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), bytes.data(), n, nullptr, nullptr);
  fwrite(bytes.data(), 1, bytes.size(), stdout);
  fflush(stdout);
}

void Held(const wchar_t* text) {
  g_held = text;
  Print(ShownText(text));
}

}  // namespace

void ProxyRepoOperation(const std::vector<std::wstring>& args, size_t& next) {
  const std::wstring op = TakeArgument(
      args, next, L"create|destroy|packages|components|modules|interfaces|cache|pair|clear|error|held|held-error");
  auto text = [&](const wchar_t* what) { return TakeArgument(args, next, what); };
  auto get = [](const std::wstring& value) { return value == L"-" ? nullptr : value.c_str(); };
  if (op == L"create") {
    const std::wstring host = text(L"HOST");
    const int32_t port = static_cast<int32_t>(TakeNumber(args, next, L"PORT"));
    const std::wstring user = text(L"USER"), password = text(L"PASS");
    g_held = g_heldError = nullptr;
    Print(std::to_wstring(Browse<CreateFn>("CreateOPGRepositoryService")(get(host), port, get(user), get(password))));
  } else if (op == L"destroy") {
    g_held = g_heldError = nullptr;
    Print(std::to_wstring(Browse<DestroyFn>("DestroyOPGRepositoryService")()));
  } else if (op == L"packages") {
    Held(Browse<TextFn>("GetRepositoryPackages")());
  } else if (op == L"modules") {
    Held(Browse<TextFn>("GetRepositoryModules")());
  } else if (op == L"components") {
    const std::wstring package = text(L"PACKAGE");
    Held(Browse<NamedTextFn>("GetPackageComponents")(get(package)));
  } else if (op == L"interfaces") {
    const std::wstring module = text(L"MODULE");
    Held(Browse<NamedTextFn>("GetModuleInterfaces")(get(module)));
  } else if (op == L"cache") {
    const std::wstring kind = text(L"KIND"), name = text(L"NAME");
    Print(std::to_wstring(Browse<CacheFn>("CachePropertyList")(get(kind), get(name))));
  } else if (op == L"pair") {
    Held(Browse<PairFn>("GetPropertyNameValue")(static_cast<int32_t>(TakeNumber(args, next, L"N"))));
  } else if (op == L"clear") {
    Browse<VoidFn>("ClearPropertyList")();
    Print(L"-");
  } else if (op == L"error") {
    g_heldError = Browse<TextFn>("GetLastErrorString")();
    Print(ShownText(g_heldError));
  } else if (op == L"held") {
    Print(ShownText(g_held));
  } else if (op == L"held-error") {
    Print(ShownText(g_heldError));
  } else {
    Fail(L"--proxyrepo: unknown operation " + op);
  }
}

std::wstring DebugRequestLine(const SyDebugRequest* request) {
  if (!request) return L"debugreq -";
  auto orDash = [](const wchar_t* text) { return text && *text ? std::wstring(text) : std::wstring(L"-"); };
  std::wstring line = L"debugreq " + orDash(request->host) + L" " + std::to_wstring(request->port) + L" " +
                      orDash(request->loginId) + L" " + (request->password[0] ? L"***" : L"-") + L" " +
                      orDash(request->profile) + L" " + EscapedText(request->application) + L"|" +
                      EscapedText(request->arguments) + L"|" + EscapedText(request->startIn) + L" ";
  std::wstring entries;
  for (uint32_t i = 0; i < request->count && request->packages && request->components; ++i) {
    if (i) entries += L";";
    entries += EscapedText(request->packages[i]) + L"/" + EscapedText(request->components[i]);
  }
  return line + (entries.empty() ? L"-" : entries);
}

}  // namespace kxdevhost
