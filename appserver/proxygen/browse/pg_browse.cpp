// The repository-browsing exports over the process's repository client.
#include "browse/pg_browse.h"

#include <new>

namespace {

OcelinRepositoryClient* g_client = nullptr;

}  // namespace

namespace kxpg {

OcelinRepositoryClient* BrowseClient() { return g_client; }

}  // namespace kxpg

PG_BROWSE_API int WINAPI CreateOPGRepositoryService(const wchar_t* host, int32_t port, const wchar_t* user,
                                                    const wchar_t* password) {
  DestroyOPGRepositoryService();
  g_client = new (std::nothrow) OcelinRepositoryClient(host, static_cast<uint32_t>(port), user, password);
  if (!g_client || !g_client->IsInitialized()) return -1;
  return g_client->Connect() ? 0 : -1;
}

PG_BROWSE_API const wchar_t* WINAPI GetRepositoryPackages() { return g_client ? g_client->GetPackagesText() : nullptr; }

PG_BROWSE_API const wchar_t* WINAPI GetPackageComponents(const wchar_t* package) {
  return g_client ? g_client->GetComponentsText(package) : nullptr;
}

PG_BROWSE_API int WINAPI CachePropertyList(const wchar_t* kind, const wchar_t* name) {
  return g_client ? g_client->LoadProperties(kind, name) : 0;
}

PG_BROWSE_API const wchar_t* WINAPI GetPropertyNameValue(int32_t index) {
  return g_client ? g_client->GetPropertyText(index) : nullptr;
}

PG_BROWSE_API void WINAPI ClearPropertyList() {
  if (g_client) g_client->FreeProperties();
}

PG_BROWSE_API const wchar_t* WINAPI GetLastErrorString() { return g_client ? g_client->GetErrorText() : nullptr; }

PG_BROWSE_API int WINAPI DestroyOPGRepositoryService() {
  delete g_client;
  g_client = nullptr;
  return 0;
}

PG_BROWSE_API const wchar_t* WINAPI GetRepositoryModules() { return g_client ? g_client->GetModulesText() : nullptr; }

PG_BROWSE_API const wchar_t* WINAPI GetModuleInterfaces(const wchar_t* module) {
  return g_client ? g_client->GetInterfacesText(module) : nullptr;
}
