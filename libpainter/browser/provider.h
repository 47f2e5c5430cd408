// Providers (`CUB_Provider`, the base of the file and library providers) and the provider
// manager (`CUB_ProviderManager`) that finds the provider of a URL's "service".
#pragma once

#include <windows.h>

#include "kxlibrary/kxbrowser.h"

class CUB_Provider : public IUB_Provider {
 public:
  explicit CUB_Provider(IUnknown* host);
  virtual ~CUB_Provider();
  IUnknown* Host() const { return m_host; }

  // Answers IUB_Provider only (IUnknown too gives E_NOINTERFACE).
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;
  STDMETHODIMP ReservedOperation(void*) override { return E_NOTIMPL; }

 private:
  IUnknown* m_host;
  LONG m_references = 1;
};

// Registers a provider object with the host under its service id (the host keeps a
// reference); the registration's result.
HRESULT UB_RegisterService(IUnknown* host, REFIID id, IUnknown* service);

// The item of a URL through the host's provider manager (made and registered when the host
// has none): the manager's result.
HRESULT UB_CreateItemFromUrl(IUnknown* host, IKX_PropertySet* url, IUB_ProviderItem** out);

extern "C" HRESULT WINAPI PL_CreateProviderManager(IUnknown* host, REFIID iid, void** out);
