// The hosted runtime's start and the objects made in its default domain.
#include "clr_host.h"

#include <oleauto.h>

namespace kxclr {

namespace {

template <typename T>
void ReleaseInto(T*& object) {
  if (object) object->Release();
  object = nullptr;
}

// mscoree's CLRCreateInstance; the module stays loaded once found (a started runtime cannot
// leave the process).
CreateInstanceExport RuntimeExport() {
  HMODULE module = LoadLibraryW(L"mscoree.dll");
  if (!module) return nullptr;
  return reinterpret_cast<CreateInstanceExport>(reinterpret_cast<void*>(GetProcAddress(module, "CLRCreateInstance")));
}

}  // namespace

std::wstring AssemblyNotFoundText(const std::wstring& assembly) { return L"assembly " + assembly + L" was not found."; }

std::wstring AssemblyDisplayName(const std::wstring& assembly, const std::wstring& version,
                                 const std::wstring& publicKeyToken) {
  return assembly + L", Version=" + version + L", Culture=neutral, PublicKeyToken=" + publicKeyToken;
}

Host::~Host() { ReleaseInto(host_); }

bool Host::Fail(const wchar_t* text) {
  error_ = text;
  return false;
}

bool Host::Start() {
  if (host_) return true;
  CreateInstanceExport create = RuntimeExport();
  if (!create) return Fail(kTextCannotLoad);
  MetaHost* meta = nullptr;
  if (FAILED(create(kClsidMetaHost, kIidMetaHost, reinterpret_cast<void**>(&meta))) || !meta)
    return Fail(kTextCannotLoad);
  RuntimeInfo* info = nullptr;
  HRESULT hr = meta->GetRuntime(kRuntimeVersion, kIidRuntimeInfo, reinterpret_cast<void**>(&info));
  meta->Release();
  if (FAILED(hr) || !info) return Fail(kTextCannotLoad);
  BOOL loadable = FALSE;
  hr = info->IsLoadable(&loadable);
  if (FAILED(hr) || !loadable) {
    info->Release();
    return Fail(kTextCannotLoad);
  }
  hr = info->GetInterface(kClsidCorRuntimeHost, kIidCorRuntimeHost, reinterpret_cast<void**>(&host_));
  info->Release();
  if (FAILED(hr) || !host_) {
    host_ = nullptr;
    return Fail(kTextCannotLoad);
  }
  if (FAILED(host_->Start())) {
    ReleaseInto(host_);
    return Fail(kTextCannotStart);
  }
  return true;
}

bool Host::CreateObject(const ManagedType& type, void** object) {
  *object = nullptr;
  if (!Start()) return false;
  IUnknown* current = nullptr;
  if (FAILED(host_->CurrentDomain(&current)) || !current) return Fail(kTextNoDomain);
  IUnknown* domain = nullptr;
  HRESULT hr = current->QueryInterface(kIidAppDomain, reinterpret_cast<void**>(&domain));
  current->Release();
  if (FAILED(hr) || !domain) return Fail(kTextNoAppDomain);

  auto createInstance = Slot<AppDomainCreateInstance>(domain, kAppDomainCreateInstanceSlot);
  BSTR typeName = SysAllocString(type.type);
  BSTR fullName = SysAllocString(AssemblyDisplayName(type.assembly, type.version, type.publicKeyToken).c_str());
  IUnknown* handle = nullptr;
  hr = createInstance(domain, fullName, typeName, &handle);
  if (FAILED(hr) || !handle) {
    handle = nullptr;
    BSTR bareName = SysAllocString(type.assembly);
    hr = createInstance(domain, bareName, typeName, &handle);
    SysFreeString(bareName);
  }
  SysFreeString(fullName);
  SysFreeString(typeName);
  domain->Release();
  if (FAILED(hr) || !handle) return Fail(AssemblyNotFoundText(type.assembly).c_str());

  VARIANT unwrapped;
  VariantInit(&unwrapped);
  hr = Slot<ObjectHandleUnwrap>(handle, kObjectHandleUnwrapSlot)(handle, &unwrapped);
  handle->Release();
  if (FAILED(hr)) {
    VariantClear(&unwrapped);
    return Fail(kTextCannotUnwrap);
  }
  IUnknown* made =
      (V_VT(&unwrapped) == VT_UNKNOWN || V_VT(&unwrapped) == VT_DISPATCH) ? V_UNKNOWN(&unwrapped) : nullptr;
  hr = made ? made->QueryInterface(*type.iid, object) : E_NOINTERFACE;
  VariantClear(&unwrapped);
  if (FAILED(hr) || !*object) {
    *object = nullptr;
    return Fail(kTextNoInterface);
  }
  return true;
}

void Host::Stop() {
  if (!host_) return;
  host_->Stop();
  ReleaseInto(host_);
}

}  // namespace kxclr
