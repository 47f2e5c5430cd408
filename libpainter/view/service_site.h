// The library painter's service site: the services the painter registers (itself, its
// publisher, drag and drop, undo, the view service) by id, and every other id asked of
// the IDE's service provider. The browsers, the items and the actions take it as their
// host (an ISyServiceProvider); the docking view service takes its IKcServiceSite part.
//
// User-interface thread only; only the reference count is interlocked.
#pragma once

#include <windows.h>

#include <utility>
#include <vector>

#include "kxcommon/kc_site.h"
#include "kxsystem.h"

class CPL_ServiceSite final : public ISyServiceProvider {
 public:
  // Over the IDE's provider (null: only the registered services), with one reference.
  static CPL_ServiceSite* Create(ISyServiceProvider* ide);

  // ISyServiceProvider: a registered service, else the IDE's.
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;
  STDMETHODIMP QueryService(REFIID id, void** service) override;
  STDMETHODIMP RegisterService(REFIID id, IUnknown* service) override;
  STDMETHODIMP RevokeService(REFIID id) override;
  // Drops every registered service (the owner breaks its cycles).
  void CloseServices();
  // The same table as an IKcServiceSite (no reference of its own).
  IKcServiceSite* Site() { return &m_site; }

 private:
  explicit CPL_ServiceSite(ISyServiceProvider* ide);
  ~CPL_ServiceSite();

  class KcSite final : public IKcServiceSite {
   public:
    explicit KcSite(CPL_ServiceSite* owner) : m_owner(owner) {}
    STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
    STDMETHODIMP_(ULONG) AddRef() override { return m_owner->AddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return m_owner->Release(); }
    STDMETHODIMP QueryService(REFIID service, REFIID iid, void** object) override;
    STDMETHODIMP RegisterService(REFIID service, IUnknown* object) override;
    STDMETHODIMP Clear() override;

   private:
    CPL_ServiceSite* m_owner;
  };

  ISyServiceProvider* m_ide;
  std::vector<std::pair<GUID, IUnknown*>> m_services;
  KcSite m_site{this};
  LONG m_references = 1;
};
