// The entry point of kxcertwrap.dll, the base object's members and the making and
// destroying of its objects.
#include <windows.h>

#include <cwchar>
#include <new>

#include "crypto_wrapper.h"

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }

ICryptoWrapper::ICryptoWrapper() {}

ICryptoWrapper::ICryptoWrapper(const ICryptoWrapper& other) { wmemcpy(errorText, other.errorText, KXCW_TEXT_SIZE); }

ICryptoWrapper& ICryptoWrapper::operator=(const ICryptoWrapper& other) {
  if (this != &other) wmemcpy(errorText, other.errorText, KXCW_TEXT_SIZE);
  return *this;
}

ICryptoWrapper* ICryptoWrapper::CreateInstance() { return new (std::nothrow) kxcw::CryptoWrapper(); }

void ICryptoWrapper::Destroy(ICryptoWrapper* instance) { delete static_cast<kxcw::CryptoWrapper*>(instance); }
