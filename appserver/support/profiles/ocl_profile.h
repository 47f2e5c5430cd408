// COclProfile: the connection settings of one application server ("ServerType",
// "HostName", "Port", "UserName", "Password"), its one secret the "Password".
#pragma once

#include "base/profile_base.h"

namespace kxsrv {

class COclProfile : public CProfile {
 public:
  using CProfile::CProfile;

  // 1 for the name "Password" (in any case).
  STDMETHODIMP_(int) IsSecretProperty(IKcString* name, IKcString* value) override;
  // The password's encoding 2 for mode 2, encoding 0 for any other; the value itself (one
  // more reference) for other properties and when nothing results.
  STDMETHODIMP_(IKcString*) EncryptProperty(IKcString* name, IKcString* value, int mode) override;
  STDMETHODIMP_(IKcString*) DecryptProperty(IKcString* name, IKcString* value, int mode) override;
};

}  // namespace kxsrv
