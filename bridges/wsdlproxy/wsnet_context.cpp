// The process-wide context of the WSDL proxy library: the hosted runtime and the proxy
// generator it makes, the support assemblies copied into the base folder, the application
// domain, the values the callers set and read, and the last error.
#include <windows.h>
#include <oleauto.h>

#include <cwchar>
#include <new>
#include <string>

#include "wsdl_context.h"
#include "wsdl_module.h"

namespace kxwsdl {

namespace {

WsnetContext* g_context = nullptr;

// A BSTR argument of the text; freed when it leaves scope.
struct Argument {
  BSTR value;
  explicit Argument(const std::wstring& text) : value(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
  ~Argument() { SysFreeString(value); }
  Argument(const Argument&) = delete;
  Argument& operator=(const Argument&) = delete;
};

std::wstring ModulePath(HMODULE module) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return std::wstring();
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

// The path up to, not including, its last "\".
std::wstring FolderOf(const std::wstring& path) {
  const size_t slash = path.rfind(L'\\');
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

// The installation folder the support assemblies come from: the host program's folder, or
// this library's own folder when the host is the development environment's shell.
std::wstring InstallationFolder() {
  const std::wstring host = ModulePath(nullptr);
  if (host.find(L"devenv") != std::wstring::npos) return FolderOf(ModulePath(WsdlModule()));
  return FolderOf(host);
}

// Copies the four support assemblies into the folder (the installation folder's
// "\TmpWebService" when it is empty), from "DotNET\Bin", or from the installation folder
// itself for a pair of which neither copy came from "DotNET\Bin". Always counts as done.
void CopySupportAssemblies(WsnetContext& context, const std::wstring& folder) {
  const std::wstring installation = InstallationFolder();
  const std::wstring destination = folder.empty() ? installation + L"\\TmpWebService" : folder;
  UnloadProxyDomain(context);
  bool copied[4] = {};
  for (int i = 0; i < 4; ++i) {
    const std::wstring source = installation + L"\\DotNET\\Bin\\" + kSupportAssemblies[i];
    copied[i] = CopyFileW(source.c_str(), (destination + L"\\" + kSupportAssemblies[i]).c_str(), FALSE) != 0;
  }
  for (int pair = 0; pair < 4; pair += 2) {
    if (copied[pair] || copied[pair + 1]) continue;
    for (int i = pair; i < pair + 2; ++i) {
      const std::wstring source = installation + L"\\" + kSupportAssemblies[i];
      CopyFileW(source.c_str(), (destination + L"\\" + kSupportAssemblies[i]).c_str(), FALSE);
    }
  }
}

// A text asked of the proxy generator (GetAssemblyName or GetPrefix).
std::wstring GeneratorText(WsnetContext& context, HRESULT (__stdcall IWsdlProxyGenerator::*ask)(BSTR*),
                           const wchar_t* failure) {
  if (!context.generator) {
    context.lastError = kTextNotLoaded;
    return std::wstring();
  }
  BSTR answer = nullptr;
  const HRESULT hr = (context.generator->*ask)(&answer);
  if (FAILED(hr) || !answer) {
    SysFreeString(answer);
    context.lastError = failure;
    return std::wstring();
  }
  std::wstring text = FromBstr(answer);
  SysFreeString(answer);
  return text;
}

// The start of wsnet_init and wsnet_init1: a new context and runtime, or the existing
// context re-targeted to the folder.
int Init(const wchar_t* location, const wchar_t* folder) {
  if (!folder) return -1;
  if (!g_context) {
    g_context = new (std::nothrow) WsnetContext;
    if (!g_context) return -1;
    if (location) g_context->wsdlLocation = location;
    g_context->baseFolder = folder;
    int result = -1;
    if (StartRuntime(*g_context)) {
      CopySupportAssemblies(*g_context, folder);
      NewProxyDomain(*g_context, folder);
      result = 0;
    }
    if (location) g_context->wsdlLocation = location;
    return result;
  }
  CopySupportAssemblies(*g_context, folder);
  g_context->baseFolder = folder;
  const int result = NewProxyDomain(*g_context, folder) ? 0 : -1;
  if (location) g_context->wsdlLocation = location;
  return result;
}

}  // namespace

WsnetContext* Context() { return g_context; }

int CopyText(const std::wstring& text, wchar_t* buffer) {
  if (buffer && !text.empty()) wmemcpy(buffer, text.data(), text.size());
  return static_cast<int>(text.size());
}

std::wstring LoadText(UINT id) {
  wchar_t buffer[200] = L"";
  const int length = LoadStringW(WsdlModule(), id, buffer, 200);
  return length > 0 ? std::wstring(buffer, length) : std::wstring();
}

std::wstring FromBstr(BSTR value) { return value ? std::wstring(value, SysStringLen(value)) : std::wstring(); }

bool StartRuntime(WsnetContext& context) {
  const kxclr::ManagedType type = {kGeneratorAssembly, kGeneratorVersion, kGeneratorPublicKeyToken, kGeneratorType,
                                   &kIidWsdlProxyGenerator};
  if (context.generator) {
    context.generator->Release();
    context.generator = nullptr;
  }
  void* object = nullptr;
  if (!context.runtime.CreateObject(type, &object)) {
    context.lastError = context.runtime.LastError();
    return false;
  }
  context.generator = static_cast<IWsdlProxyGenerator*>(object);
  return true;
}

bool LoadProxyAssembly(WsnetContext& context) {
  context.assemblyLoaded = false;
  if (!context.generator) {
    context.lastError = kTextNotLoaded;
    return false;
  }
  Argument path(context.assemblyPath);
  VARIANT_BOOL loaded = VARIANT_FALSE;
  HRESULT hr = E_FAIL;
  for (int call = 0; call < 11 && FAILED(hr); ++call) {
    loaded = VARIANT_FALSE;
    hr = context.generator->LoadAssembly(path.value, &loaded);
  }
  if (FAILED(hr)) {
    const size_t slash = context.assemblyPath.rfind(L'\\');
    const std::wstring file =
        slash == std::wstring::npos ? context.assemblyPath : context.assemblyPath.substr(slash + 1);
    context.lastError = L"Internal Error -- The file '" + file + L"' can't be loaded.";
    return false;
  }
  if (loaded) {
    context.assemblyLoaded = true;
    return true;
  }
  BSTR text = nullptr;
  if (SUCCEEDED(context.generator->GetLastErrorText(&text))) context.lastError = FromBstr(text);
  SysFreeString(text);
  return false;
}

bool NewProxyDomain(WsnetContext& context, const std::wstring& folder) {
  if (!context.generator) {
    context.lastError = kTextNotLoaded;
    return false;
  }
  Argument argument(folder);
  VARIANT_BOOL created = VARIANT_FALSE;
  if (FAILED(context.generator->CreateAppDomain(argument.value, &created))) {
    context.lastError = kTextCannotCreateDomain;
    return false;
  }
  context.lastError.clear();
  return true;
}

bool UnloadProxyDomain(WsnetContext& context) {
  if (!context.generator) {
    context.lastError = kTextNotLoaded;
    return false;
  }
  VARIANT_BOOL unloaded = VARIANT_FALSE;
  if (FAILED(context.generator->UnloadAppDomain(&unloaded))) {
    context.lastError = kTextCannotUnloadDomain;
    return false;
  }
  context.lastError.clear();
  return true;
}

}  // namespace kxwsdl

using kxwsdl::Context;
using kxwsdl::CopyText;
using kxwsdl::WsnetContext;

WSNET_EXPORT wsnet_init(const wchar_t* folder) {
  return kxwsdl::Guarded(-1, [&]() -> int { return kxwsdl::Init(nullptr, folder); });
}

WSNET_EXPORT wsnet_init1(const wchar_t* location, const wchar_t* folder) {
  return kxwsdl::Guarded(-1, [&]() -> int {
    if (!location) return -1;
    return kxwsdl::Init(location, folder);
  });
}

WSNET_EXPORT wsnet_uninit() {
  return kxwsdl::Guarded(-1, [&]() -> int {
    WsnetContext* context = Context();
    if (!context) return 0;
    if (context->runtime.Started()) {
      kxwsdl::UnloadProxyDomain(*context);
      if (context->generator) context->generator->Release();
      context->generator = nullptr;
      context->runtime.Stop();
    }
    delete context;
    kxwsdl::g_context = nullptr;
    return 0;
  });
}

WSNET_EXPORT wsnet_NewAppDomain(const wchar_t* folder) {
  return kxwsdl::Guarded(-1, [&]() -> int {
    WsnetContext* context = Context();
    if (!context || !folder) return -1;
    return kxwsdl::NewProxyDomain(*context, folder) ? 0 : -1;
  });
}

WSNET_EXPORT wsnet_setWSDLLocation(const wchar_t* location) {
  return kxwsdl::Guarded(-1, [&]() -> int {
    WsnetContext* context = Context();
    if (!context) return -1;
    context->wsdlLocation = location ? location : L"";
    return 0;
  });
}

WSNET_EXPORT wsnet_getWSDLLocation(wchar_t* buffer) {
  return kxwsdl::Guarded(-1, [&]() -> int {
    WsnetContext* context = Context();
    return context ? CopyText(context->wsdlLocation, buffer) : -1;
  });
}

WSNET_EXPORT wsnet_setKXLName(const wchar_t* folder) {
  return kxwsdl::Guarded(-1, [&]() -> int {
    WsnetContext* context = Context();
    if (!context) return -1;
    context->baseFolder = folder ? folder : L"";
    return 0;
  });
}

WSNET_EXPORT wsnet_setPrefix(const wchar_t* prefix) {
  return kxwsdl::Guarded(-1, [&]() -> int {
    WsnetContext* context = Context();
    if (!context) return -1;
    context->prefix.clear();
    if (!context->generator) {
      context->lastError = kxwsdl::kTextNotLoaded;
      return 0;
    }
    const std::wstring text = prefix ? prefix : L"";
    kxwsdl::Argument argument(text);
    VARIANT_BOOL accepted = VARIANT_FALSE;
    if (FAILED(context->generator->SetPrefix(argument.value, &accepted))) {
      context->lastError = L"Internal error -- Cannot set prefix";
    } else if (accepted) {
      context->prefix = text;
    }
    return 0;
  });
}

WSNET_EXPORT wsnet_getPrefix(wchar_t* buffer) {
  return kxwsdl::Guarded(-1, [&]() -> int {
    WsnetContext* context = Context();
    return context ? CopyText(context->prefix, buffer) : -1;
  });
}

WSNET_EXPORT wsnet_getManagedPrefix(wchar_t* buffer) {
  return kxwsdl::Guarded(-1, [&]() -> int {
    WsnetContext* context = Context();
    if (!context) return -1;
    return CopyText(
        kxwsdl::GeneratorText(*context, &IWsdlProxyGenerator::GetPrefix, L"Internal error -- Cannot get prefix"),
        buffer);
  });
}

WSNET_EXPORT wsnet_setDllName(const wchar_t* path) {
  return kxwsdl::Guarded(-1, [&]() -> int {
    WsnetContext* context = Context();
    if (!context || !path) return -1;
    if (*path) context->assemblyPath = path;
    return kxwsdl::LoadProxyAssembly(*context) ? 0 : -1;
  });
}

WSNET_EXPORT wsnet_getDllName(wchar_t* buffer) {
  return kxwsdl::Guarded(-1, [&]() -> int {
    WsnetContext* context = Context();
    return context ? CopyText(context->assemblyPath, buffer) : -1;
  });
}

WSNET_EXPORT wsnet_getDllManagedName(wchar_t* buffer) {
  return kxwsdl::Guarded(-1, [&]() -> int {
    WsnetContext* context = Context();
    if (!context) return -1;
    return CopyText(kxwsdl::GeneratorText(*context, &IWsdlProxyGenerator::GetAssemblyName,
                                          L"Internal error -- Cannot get the assmebly name"),
                    buffer);
  });
}

WSNET_EXPORT wsnet_getLastError(wchar_t* buffer) {
  return kxwsdl::Guarded(-1, [&]() -> int {
    WsnetContext* context = Context();
    return context ? CopyText(context->lastError, buffer) : -1;
  });
}
