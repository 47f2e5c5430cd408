// The answers the report's control sites share: the status a slot returns with its
// "failed" flag, and QueryInterface of a site that is only an IROIControlSite.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "ole/control_site.h"

namespace gv_site_slots {

// Done.
inline HRESULT served(int32_t* failed) {
  if (failed) *failed = 0;
  return S_OK;
}
// Not done, and nothing failed.
inline HRESULT notImplemented(int32_t* failed) {
  if (failed) *failed = 0;
  return E_NOTIMPL;
}
// Not done: the site cannot serve it.
inline HRESULT notServed(int32_t* failed) {
  if (failed) *failed = 1;
  return E_NOTIMPL;
}

inline HRESULT STDMETHODCALLTYPE queryInterface(IROIControlSite* self, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!IsEqualIID(iid, IID_IROIControlSite) && !IsEqualIID(iid, IID_IUnknown)) return E_NOINTERFACE;
  *out = self;
  self->vtbl->AddRef(self);
  return S_OK;
}

}  // namespace gv_site_slots
