// kxclrhost: starts the hosted .NET runtime in the process (mscoree's meta host, runtime
// v4.0.30319, its runtime host) and makes objects of managed assemblies in the default
// domain. Each failing step leaves its text as the last error; nothing is thrown.
#pragma once

#include <windows.h>

#include <string>

#include "clr_interfaces.h"

namespace kxclr {

// The runtime version the host asks for.
inline constexpr wchar_t kRuntimeVersion[] = L"v4.0.30319";

// The texts of the start steps.
inline constexpr wchar_t kTextCannotLoad[] = L"Failed to load the CLR runtime into the process.";
inline constexpr wchar_t kTextCannotStart[] = L"Failed to start the CLR runtime.";
inline constexpr wchar_t kTextNoDomain[] = L"Failed to get current domain.";
inline constexpr wchar_t kTextNoAppDomain[] = L"Failed to get AppDomain interface.";
inline constexpr wchar_t kTextCannotUnwrap[] = L"Failed to unwrap _ObjectHandle.";
inline constexpr wchar_t kTextNoInterface[] = L"Failed to get interface.";
inline constexpr wchar_t kTextNotLoaded[] = L"The .NET runtime was not loaded";

// "assembly NAME was not found."
std::wstring AssemblyNotFoundText(const std::wstring& assembly);
// NAME, Version=VERSION, Culture=neutral, PublicKeyToken=TOKEN.
std::wstring AssemblyDisplayName(const std::wstring& assembly, const std::wstring& version,
                                 const std::wstring& publicKeyToken);

// The managed object to make: its assembly (name, version, public key token), its type's
// full name and the COM interface asked of it.
struct ManagedType {
  const wchar_t* assembly;
  const wchar_t* version;
  const wchar_t* publicKeyToken;
  const wchar_t* type;
  const IID* iid;
};

class Host {
 public:
  Host() = default;
  // Releases what it holds; the runtime keeps running (it cannot start twice in a process).
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // The runtime host, made and started unless it is already held. False with the step's
  // text as the last error.
  bool Start();
  // Starts the runtime when needed, then makes the type in the current domain (by its full
  // display name, then once more by the bare assembly name) and answers its interface.
  // False with the step's text; *object is null then.
  bool CreateObject(const ManagedType& type, void** object);
  // Stops the runtime and releases the host.
  void Stop();
  bool Started() const { return host_ != nullptr; }

  const std::wstring& LastError() const { return error_; }
  void SetLastError(const std::wstring& text) { error_ = text; }

 private:
  bool Fail(const wchar_t* text);

  CorRuntimeHost* host_ = nullptr;
  std::wstring error_;
};

}  // namespace kxclr
