// The script-callable functions over the application-server profiles: the names, one
// profile's connection values, the most recently used profile, and the profiles dialog.
// Each call makes its own store and releases it before returning; failures are the
// result -1, argument errors the answer 0 with no result set.
#include <windows.h>

#include <string>
#include <vector>

#include "kxprofiles.h"
#include "kxsrvsupport/kxsrvsupport.h"
#include "services/script_args.h"

namespace {

using kxsrv::ArgText;
using kxsrv::ArgVariable;
using kxsrv::SetIntResult;
using kxsrv::TakeText;

IOclProfileManager* NewStore() {
  IOclProfileManager* manager = nullptr;
  if (FAILED(CreateOcelinProfileManager(IID_IOclProfileManager, reinterpret_cast<void**>(&manager)))) manager = nullptr;
  return manager;
}

// A store of its own for one call, released at the end.
using Store = kxsrv::CallStore<IOclProfileManager, NewStore>;

}  // namespace

// @40 (names by reference): 0 when the names were delivered, else -1 (the array untouched).
KXSRV_API int WINAPI kxhbx_get_ocelin_profiles(RtCallContext* call, int count) {
  if (count != 1) return 0;
  RtValue* names = ArgVariable(call);
  if (!names) return 0;
  Store store;
  const std::vector<std::wstring> texts = kxsrv::StoredNames(store.manager);
  SetIntResult(call, !texts.empty() && kxsrv::AssignTexts(call, names, texts) ? 0 : -1);
  return 1;
}

// @41 (name; by reference user, password, host, port, server type): 0 when the profile
// was found; a missing "ServerType" reads as "Harbex", other missing values leave their
// variables as they were.
KXSRV_API int WINAPI kxhbx_get_ocelin_profile_info(RtCallContext* call, int count) {
  if (count != 6) return 0;
  const wchar_t* name = nullptr;
  RtValue* targets[5] = {};
  if (!kxsrv::ArgTextAndVariables(call, &name, targets, 5)) return 0;
  static const wchar_t* const kProperties[5] = {L"UserName", L"Password", L"HostName", L"Port", L"ServerType"};
  Store store;
  kxsrv::ReadProfileResult(call, store.manager, name, [&](IKX_Profile* profile) {
    for (int i = 0; i < 5; ++i) {
      IKcString* value = nullptr;
      if (SUCCEEDED(profile->GetProperty(0, kProperties[i], &value)) && value)
        RtSetRefString(call, targets[i], TakeText(value).c_str(), 0);
      else if (i == 4) RtSetRefString(call, targets[i], L"Harbex", 0);
    }
  });
  return 1;
}

// @42 (name by reference): 0 when a most recently used name exists, else -1.
KXSRV_API int WINAPI kxhbx_get_default_ocelin_profile(RtCallContext* call, int count) {
  if (count != 1) return 0;
  RtValue* target = ArgVariable(call);
  if (!target) return 0;
  Store store;
  kxsrv::SetMRUResult(call, store.manager, target);
  return 1;
}

// @43 (name): 0 when it was stored as the most recently used name, else -1.
KXSRV_API int WINAPI kxhbx_set_default_ocelin_profile(RtCallContext* call, int count) {
  if (count != 1) return 0;
  const wchar_t* name = ArgText(call);
  if (!name) return 0;
  Store store;
  SetIntResult(call, store.manager && SUCCEEDED(store.manager->SetMRUProfile(name)) ? 0 : -1);
  return 1;
}

// @48 (owner window, not 0): 0 when the profiles dialog was shown, else -1.
KXSRV_API int WINAPI kxhbx_manage_ocelin_profiles(RtCallContext* call, int count) {
  if (count != 1) return 0;
  HWND owner = kxsrv::ArgWindow(call);
  if (!owner) return 0;
  int result = -1;
  Store store;
  IOclProfileDialog* dialog = nullptr;
  if (store.manager &&
      SUCCEEDED(store.manager->QueryInterface(IID_IOclProfileDialog, reinterpret_cast<void**>(&dialog))) && dialog) {
    dialog->ShowDialog(owner);
    dialog->Release();
    result = 0;
  }
  SetIntResult(call, result);
  return 1;
}
