// The application-server profile's secret: its password.
#include "profiles/ocl_profile.h"

namespace kxsrv {
namespace {

bool IsPassword(IKcString* name) { return name && _wcsicmp(TextOf(name), L"Password") == 0; }

IKcString* Same(IKcString* value) {
  if (value) value->AddRef();
  return value;
}

}  // namespace

STDMETHODIMP_(int) COclProfile::IsSecretProperty(IKcString* name, IKcString*) { return IsPassword(name) ? 1 : 0; }

STDMETHODIMP_(IKcString*) COclProfile::EncryptProperty(IKcString* name, IKcString* value, int mode) {
  if (!value || !IsPassword(name)) return Same(value);
  IKcString* stored = EncryptText(TextOf(value), mode == 2 ? 2 : 0);
  return stored ? stored : Same(value);
}

STDMETHODIMP_(IKcString*) COclProfile::DecryptProperty(IKcString* name, IKcString* value, int mode) {
  if (!value || !IsPassword(name)) return Same(value);
  IKcString* plain = DecryptText(TextOf(value), mode == 2 ? 2 : 0);
  return plain ? plain : Same(value);
}

}  // namespace kxsrv
