// The repository-service exports: a text view of an application server's repository over
// the process's one repository client, and the server-kind check over a management client
// of its own.
#include <kxoclclient/ocelin_clients.h>

#include <new>

#include "kxsrvsupport/kxsrvsupport.h"

namespace {

// The process's repository client, null until a create makes it and after a destroy.
OcelinRepositoryClient* g_repository = nullptr;

}  // namespace

KXSRV_API int WINAPI kxhbx_CreateRepositoryService(const wchar_t* host, int32_t port, const wchar_t* user,
                                                   const wchar_t* password) {
  try {
    if (!g_repository) {
      g_repository = new (std::nothrow) OcelinRepositoryClient(host, static_cast<uint32_t>(port), user, password);
      if (!g_repository) return -1;
    } else {
      // A later create names the server the client works with from now on: the lookups
      // must not answer for a server the caller no longer asked for.
      g_repository->SetServer(host, static_cast<uint32_t>(port), user, password);
    }
    return g_repository->IsInitialized() && g_repository->Connect() ? 0 : -1;
  } catch (...) {
    return -1;
  }
}

KXSRV_API int WINAPI kxhbx_DestroyRepositoryService() {
  delete g_repository;
  g_repository = nullptr;
  return 0;
}

KXSRV_API const wchar_t* WINAPI kxhbx_GetPackageComponents(const wchar_t* package) {
  return g_repository ? g_repository->GetComponentsText(package) : nullptr;
}

KXSRV_API const wchar_t* WINAPI kxhbx_GetRepositoryPackages() {
  return g_repository ? g_repository->GetPackagesText() : nullptr;
}

KXSRV_API const wchar_t* WINAPI kxhbx_GetModuleInterfaces(const wchar_t* module) {
  return g_repository ? g_repository->GetInterfacesText(module) : nullptr;
}

KXSRV_API const wchar_t* WINAPI kxhbx_GetRepositoryModules() {
  return g_repository ? g_repository->GetModulesText() : nullptr;
}

KXSRV_API const wchar_t* WINAPI kxhbx_GetInterfacesForComponent(const wchar_t* package, const wchar_t* component) {
  return g_repository ? g_repository->GetComponentInterfacesText(package, component) : nullptr;
}

KXSRV_API wchar_t* WINAPI kxhbx_GetComponentProperty(const wchar_t* package, const wchar_t* component,
                                                     const wchar_t* property) {
  if (!g_repository) return nullptr;
  wchar_t* value = nullptr;
  if (g_repository->GetComponentProperty(package, component, property, &value) != 0) return nullptr;
  return value;
}

KXSRV_API int WINAPI kxhbx_CheckServerType(const wchar_t* host, int32_t port, const wchar_t* user,
                                           const wchar_t* password) {
  try {
    OcelinManagementClient management(host, static_cast<uint32_t>(port), user, password);
    if (!management.IsInitialized() || !management.Connect()) return -1;
    return management.GetServerKind();
  } catch (...) {
    return -1;
  }
}
