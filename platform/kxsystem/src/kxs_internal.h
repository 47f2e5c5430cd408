// What the parts of kxsystem share: the host's state and the services' makers.
#pragma once

#include <deque>
#include <string>

#include "kxsystem.h"

namespace kxs {

struct Host {
  SyIdeContext context{};
  bool made = false;
  KxsHostListener listener = nullptr;
  void* listenerData = nullptr;
  std::deque<int> answers;
  bool reportStatus = false;
  std::wstring registryRoot;  // empty: the product's key of the mode
  std::wstring styleLibrary = L"kxstyle170.kxl";
  int building = 0;
  std::wstring projectFile;  // the current Gridvale project's file, or empty
};

Host& TheHost();
void Report(int event, uint32_t code, uintptr_t w, intptr_t l, const wchar_t* text1, const wchar_t* text2);
// The registry root of the stores now.
std::wstring RegistryRoot();

// The service provider of a new context, with the stores, the notification and output
// services registered (one reference for the caller).
ISyServiceProvider* MakeServiceProvider();
// A settings key over an open registry key (taken over), or null.
ISySettingsKey* MakeRegistryKey(HKEY key, const std::wstring& path, DWORD access);
// Opens (create: or creates) the registry key `path` below `root` as a settings key.
HRESULT OpenRegistryKey(HKEY root, const std::wstring& path, DWORD access, bool create, ISySettingsKey** out);

// The workspace model (one reference for the caller) and the current target's file.
ISyWorkspace* MakeWorkspace();
std::wstring CurrentTargetPath();

}  // namespace kxs
