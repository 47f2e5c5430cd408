// The service context set-up: a host's context filled with the library's profile stores.
#include <windows.h>

#include <kxcommon/kc_service_context.h>

#include "base/module_state.h"
#include "kxdbprofiles.h"
#include "kxsrvsupport/kxsrvsupport.h"
#include "profiles/db_profile_manager.h"

KXSRV_API HRESULT WINAPI kxhbx_CreateContext(IKcServiceContext** context) { return KcServiceContextCreate(context); }

KXSRV_API HRESULT WINAPI kxhbx_InitContext(IKcServiceContext* context) {
  if (!context) return E_INVALIDARG;
  HRESULT status = S_OK;
  if (!kxsrv::IsEclipseHost()) {
    IUnknown* manager = nullptr;
    if (SUCCEEDED(CreateOcelinProfileManager(IID_IOclProfileManager, reinterpret_cast<void**>(&manager))) && manager) {
      status = context->RegisterService(IID_IOclProfileManager, manager);
      manager->Release();
    }
  }
  if (status >= 0) {
    IDBProfileManager* manager = nullptr;
    if (SUCCEEDED(kxsrv::KxsCreateDBProfileManager(&manager)) && manager) {
      status = context->RegisterService(IID_IDBProfileManager, manager);
      manager->Release();
    }
  }
  return status;
}
