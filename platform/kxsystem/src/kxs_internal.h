// What the parts of kxsystem share: the host's state and the services' makers.
#pragma once

#include <deque>
#include <vector>
#include <string>

#include "kxsystem.h"

namespace kxs {

// The text of a string object; "" for none.
std::wstring Text(IKcString* string);

// What a target's properties dialog edits: the target file's "title", "description" and
// "liblist" as the file holds them.
struct TargetTexts {
  std::wstring title, description, libraries;
};
// The "Target Properties" dialog of the target file over the owner; true on OK, the texts
// then as the developer left them (the library list joined by ";").
bool EditTargetProperties(HWND owner, const std::wstring& path, TargetTexts* texts);

// An object answering one interface besides IUnknown, with an interlocked count from 1.
template <class Interface>
class Counted : public Interface {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, iid_)) {
      *object = static_cast<Interface*>(this);
      this->AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&references_); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return left;
  }

 protected:
  explicit Counted(const IID& iid) : iid_(iid) {}
  virtual ~Counted() = default;

 private:
  LONG references_ = 1;
  IID iid_;
};

// A settings key with its commit interface, counted as one object.
class SettingsKeyObject : public ISySettingsKey, public ISySettingsCommit {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (IsEqualIID(iid, IID_IUnknown)) *object = static_cast<ISySettingsKey*>(this);
    if (IsEqualIID(iid, IID_ISySettingsCommit)) *object = static_cast<ISySettingsCommit*>(this);
    if (!*object) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&references_); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return left;
  }

 protected:
  virtual ~SettingsKeyObject() = default;

 private:
  LONG references_ = 1;
};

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
  std::wstring projectFile;    // the current Gridvale project's file, or empty
  std::wstring workspaceFile;  // the open workspace's file, or empty
  int outputInUse = 0;         // what the output tabs answer
  int outputStop = 0;
  int outputTitleKept = 0;
  HMODULE sourceControl = nullptr;            // the source-control module, or null
  const wchar_t* notice = nullptr;            // the current notice record, or null
  std::vector<unsigned char> lastSaved;       // the record of the object saved last
  SyGenerationDefaults generationDefaults{};  // what the context points to when set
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

// The host's recording property grid window (one reference for the caller), or null.
IUnknown* MakeGridWindow();
// The host's recording script-window service (one reference for the caller), or null.
IUnknown* MakeScriptWindow();
// The table of browser services (browser_services.cpp).
IUnknown* MakeBrowserServices();
// The IDE shell's services (shell_services.cpp; one reference for the caller), or null.
IUnknown* MakeShellServices();
// The IDE's publisher (publisher.cpp; one reference for the caller), or null.
IUnknown* MakePublisher();

// The workspace model (one reference for the caller) and the current target's file.
ISyWorkspace* MakeWorkspace();
std::wstring CurrentTargetPath();

// The services of the layout-only and database-components hosts for the context's mode:
// S_OK and a new object, or E_NOINTERFACE (host_services.cpp).
HRESULT QueryHostService(REFIID id, uint32_t mode, void** service);

// The library painter's hooks as SySetLibraryPainterHooks last set them (empty when none).
SyLibraryPainterHooks LibraryPainterHooks();

}  // namespace kxs
