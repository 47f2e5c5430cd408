// The library painter's service site.
#include "service_site.h"

#include <new>

// Answers service requests from a table of registered objects first and asks the IDE's provider
// when the table has no match, so a registered service hides the IDE's service of the same id. The
// table owns one reference to each object, taken when it is registered and dropped when it is
// revoked or the services are closed. The nested KcSite forwards to its owner, so both interfaces
// share one table and one reference count. A registered service that itself holds the site forms a
// cycle, which CloseServices must break before the last Release can come.
CPL_ServiceSite* CPL_ServiceSite::Create(ISyServiceProvider* ide) { return new (std::nothrow) CPL_ServiceSite(ide); }

CPL_ServiceSite::CPL_ServiceSite(ISyServiceProvider* ide) : m_ide(ide) {
  if (m_ide) m_ide->AddRef();
}

CPL_ServiceSite::~CPL_ServiceSite() {
  CloseServices();
  if (m_ide) m_ide->Release();
}

STDMETHODIMP CPL_ServiceSite::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  // KcSite::QueryInterface also ends here, so IUnknown is the same pointer whichever of the two
  // interfaces it is asked through, as COM identity demands.
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_ISyServiceProvider)) {
    *object = static_cast<ISyServiceProvider*>(this);
  } else if (IsEqualIID(iid, IID_IKcServiceSite)) {
    *object = static_cast<IKcServiceSite*>(&m_site);
  } else {
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

STDMETHODIMP_(ULONG) CPL_ServiceSite::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&m_references)); }

STDMETHODIMP_(ULONG) CPL_ServiceSite::Release() {
  // The count is kept in a local because the member is gone after the delete.
  const LONG left = InterlockedDecrement(&m_references);
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

STDMETHODIMP CPL_ServiceSite::QueryService(REFIID id, void** service) {
  if (!service) return E_POINTER;
  *service = nullptr;
  for (const auto& [key, object] : m_services)
    if (IsEqualGUID(key, id)) {
      object->AddRef();
      *service = object;
      return S_OK;
    }
  if (m_ide) return m_ide->QueryService(id, service);
  return E_NOINTERFACE;
}

STDMETHODIMP CPL_ServiceSite::RegisterService(REFIID id, IUnknown* service) {
  // The earlier holder of the id goes first, which keeps ids unique. With a null service the call
  // is thus a plain revoke, and it gives S_OK even when nothing was registered.
  RevokeService(id);
  if (!service) return S_OK;
  try {
    m_services.emplace_back(id, service);
  } catch (...) {
    return E_OUTOFMEMORY;
  }
  // The reference is taken after the insertion succeeded, so the failure path has none to give
  // back.
  service->AddRef();
  return S_OK;
}

STDMETHODIMP CPL_ServiceSite::RevokeService(REFIID id) {
  for (auto it = m_services.begin(); it != m_services.end(); ++it)
    if (IsEqualGUID(it->first, id)) {
      IUnknown* object = it->second;
      // The entry leaves the table before the Release, because the object's destructor may call
      // back into the site and change the table.
      m_services.erase(it);
      object->Release();
      return S_OK;
    }
  return S_FALSE;
}

void CPL_ServiceSite::CloseServices() {
  // A service released here may revoke others: take the table first.
  std::vector<std::pair<GUID, IUnknown*>> held;
  held.swap(m_services);
  for (auto& entry : held) entry.second->Release();
}

STDMETHODIMP CPL_ServiceSite::KcSite::QueryInterface(REFIID iid, void** object) {
  return m_owner->QueryInterface(iid, object);
}

STDMETHODIMP CPL_ServiceSite::KcSite::QueryService(REFIID service, REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  IUnknown* found = nullptr;
  const HRESULT result = m_owner->QueryService(service, reinterpret_cast<void**>(&found));
  // A success without an object counts as a missing service.
  if (FAILED(result) || !found) return E_NOINTERFACE;
  // The IDE context record is not an object.
  if (IsEqualIID(service, IID_ISyIdeContext)) {
    *object = found;
    return S_OK;
  }
  // QueryInterface takes the caller's reference itself, so the one from the lookup is dropped
  // whether it succeeded or not.
  const HRESULT asked = found->QueryInterface(iid, object);
  found->Release();
  return asked;
}

STDMETHODIMP CPL_ServiceSite::KcSite::RegisterService(REFIID service, IUnknown* object) {
  return m_owner->RegisterService(service, object);
}

STDMETHODIMP CPL_ServiceSite::KcSite::Clear() {
  m_owner->CloseServices();
  return S_OK;
}
