// The proxy generator's repository-browsing exports: a text view of an application
// server's repository through one repository client per process (made anew by every
// create). Texts are UTF-16 and zero-terminated; list texts end every item with U+000C
// (component lists: the name, then "Y" or "N"), a pair text is NAME U+000C VALUE. The list
// and pair texts belong to the client and share one slot: each such call frees the text the
// previous one handed out, and so does the client's end. The error text is the client's
// own record, valid until a newer error or the client's end. Every lookup without a client
// answers at once (null, 0, or nothing).
#pragma once

#include <windows.h>

#include <cstdint>

#include "kxoclclient/ocelin_clients.h"

#define PG_BROWSE_API extern "C"

// Replaces the process's client by a new one for the server: 0 when it reaches the
// repository, else -1 (the client stays, for the error text and later lookups).
PG_BROWSE_API int WINAPI CreateOPGRepositoryService(const wchar_t* host, int32_t port, const wchar_t* user,
                                                    const wchar_t* password);
PG_BROWSE_API const wchar_t* WINAPI GetRepositoryPackages();
PG_BROWSE_API const wchar_t* WINAPI GetPackageComponents(const wchar_t* package);
// Caches the entity's (name, value) pairs: their number; 0 without a client.
PG_BROWSE_API int WINAPI CachePropertyList(const wchar_t* kind, const wchar_t* name);
// The cached pair `index` (from 0), or null past the pairs or without a cache.
PG_BROWSE_API const wchar_t* WINAPI GetPropertyNameValue(int32_t index);
PG_BROWSE_API void WINAPI ClearPropertyList();
PG_BROWSE_API const wchar_t* WINAPI GetLastErrorString();
// Ends the process's client: 0 in every case.
PG_BROWSE_API int WINAPI DestroyOPGRepositoryService();
PG_BROWSE_API const wchar_t* WINAPI GetRepositoryModules();
PG_BROWSE_API const wchar_t* WINAPI GetModuleInterfaces(const wchar_t* module);

namespace kxpg {

// The process's client, or null (for the module's tests).
OcelinRepositoryClient* BrowseClient();

}  // namespace kxpg
