// CDBProfileManager: the store of the current user's database profiles, one registry key
// per profile below HKEY_CURRENT_USER\<product key>\DatabaseProfiles\Korvexstudio (under
// Qendra "...\Tolvik"; none under Brenmoor), its settings ("MRUProfile", "SharedIni") the
// values of that key, and the shared profiles listed in the file "SharedIni" names.
// The product key follows the host: the run-time's registry root (RtGetRegistryRoot) in
// the IDE and every other host but Eclipse, the Visual Studio plug-in and the designer.
#pragma once

#include <windows.h>

#include "kxdbprofiles.h"

namespace kxsrv {

// A new store with one reference in *out: E_INVALIDARG without an out pointer,
// E_OUTOFMEMORY when it cannot be made. A store whose key cannot be opened (no product
// key, the Brenmoor host) is made all the same and fails its operations with E_FAIL.
HRESULT KxsCreateDBProfileManager(IDBProfileManager** out);

// The product key below HKEY_CURRENT_USER (and HKEY_LOCAL_MACHINE for "Vendors") the
// database store uses in this host.
const wchar_t* DBProductKey();

}  // namespace kxsrv
