// A PKCS#12 file's key pair moved into a machine key container: the signature key of the
// container, not exportable, which the build signs with.
#include <windows.h>
#include <wincrypt.h>

#include <vector>

#include "crypto_wrapper.h"

namespace kxcw {

namespace {

// A key blob, wiped when it goes.
struct SecretBytes {
  std::vector<BYTE> bytes;
  ~SecretBytes() {
    if (!bytes.empty()) SecureZeroMemory(bytes.data(), bytes.size());
  }
};

// The key pair of the certificate's key container copied into `container` of the machine
// key set as its signature key; the certificate's own container is deleted. 0 or the
// failure's code.
DWORD CopyKeyPair(const CRYPT_KEY_PROV_INFO* provider, const wchar_t* container) {
  HCRYPTPROV source = 0;
  if (!CryptAcquireContextW(&source, provider->pwszContainerName, provider->pwszProvName, provider->dwProvType,
                            provider->dwFlags & CRYPT_MACHINE_KEYSET))
    return GetLastError();
  DWORD failure = 0;
  SecretBytes blob;
  HCRYPTKEY key = 0;
  DWORD size = 0;
  // The key of the named kind; a kind outside the two (as some importers record it) is
  // looked up as the exchange key, then as the signature key.
  const DWORD kind = provider->dwKeySpec;
  bool found = (kind == AT_KEYEXCHANGE || kind == AT_SIGNATURE) && CryptGetUserKey(source, kind, &key);
  if (!found && kind != AT_KEYEXCHANGE && kind != AT_SIGNATURE)
    found = CryptGetUserKey(source, AT_KEYEXCHANGE, &key) || CryptGetUserKey(source, AT_SIGNATURE, &key);
  if (!found || !CryptExportKey(key, 0, PRIVATEKEYBLOB, 0, nullptr, &size)) {
    failure = GetLastError();
  } else {
    blob.bytes.resize(size);
    if (!CryptExportKey(key, 0, PRIVATEKEYBLOB, 0, blob.bytes.data(), &size)) failure = GetLastError();
  }
  if (key) CryptDestroyKey(key);
  CryptReleaseContext(source, 0);
  if (failure) return failure;

  // The pair becomes the container's signature key (AT_SIGNATURE).
  reinterpret_cast<BLOBHEADER*>(blob.bytes.data())->aiKeyAlg = CALG_RSA_SIGN;
  HCRYPTPROV target = 0;
  if (!CryptAcquireContextW(&target, container, nullptr, PROV_RSA_FULL, CRYPT_MACHINE_KEYSET) &&
      !CryptAcquireContextW(&target, container, nullptr, PROV_RSA_FULL, CRYPT_MACHINE_KEYSET | CRYPT_NEWKEYSET))
    return GetLastError();
  HCRYPTKEY imported = 0;
  if (!CryptImportKey(target, blob.bytes.data(), size, 0, 0, &imported)) {
    failure = GetLastError();
  } else {
    CryptDestroyKey(imported);
  }
  CryptReleaseContext(target, 0);
  if (failure) return failure;

  HCRYPTPROV removed = 0;
  CryptAcquireContextW(&removed, provider->pwszContainerName, provider->pwszProvName, provider->dwProvType,
                       CRYPT_DELETEKEYSET | (provider->dwFlags & CRYPT_MACHINE_KEYSET));
  return 0;
}

}  // namespace

int CryptoWrapper::InstallKeyFileToContainer(const wchar_t* filename, const wchar_t* password,
                                             const wchar_t* containername) {
  ClearError();
  if (!filename || !*filename) {
    SetError(kTextEmptyFilename);
    return KXCW_CRYPTO_FAILED;
  }
  if (!containername || !*containername) {
    SetError(FailureText(static_cast<DWORD>(NTE_BAD_KEYSET_PARAM)));
    return KXCW_CRYPTO_FAILED;
  }
  SecretBytes file;
  DWORD failure = 0;
  if (!ReadWholeFile(filename, &file.bytes, &failure)) {
    SetError(FailureText(failure));
    return KXCW_CRYPTO_FAILED;
  }
  CRYPT_DATA_BLOB blob = {static_cast<DWORD>(file.bytes.size()), file.bytes.data()};
  // A file that is not PKCS#12, or that does not import, installs nothing and says so.
  if (!PFXIsPFXBlob(&blob)) {
    SetError(kTextNotPkcs12);
    return KXCW_CRYPTO_FAILED;
  }
  HCERTSTORE store =
      PFXImportCertStore(&blob, password && *password ? password : L"", CRYPT_EXPORTABLE | CRYPT_USER_KEYSET);
  if (!store && !(password && *password))
    store = PFXImportCertStore(&blob, nullptr, CRYPT_EXPORTABLE | CRYPT_USER_KEYSET);
  if (!store) {
    SetError(ImportFailureText(GetLastError()));
    return KXCW_CRYPTO_FAILED;
  }
  int result = KXCW_OK;
  PCCERT_CONTEXT certificate = nullptr;
  while ((certificate = CertEnumCertificatesInStore(store, certificate)) != nullptr) {
    DWORD size = 0;
    if (!CertGetCertificateContextProperty(certificate, CERT_KEY_PROV_INFO_PROP_ID, nullptr, &size)) continue;
    std::vector<BYTE> buffer(size);
    if (!CertGetCertificateContextProperty(certificate, CERT_KEY_PROV_INFO_PROP_ID, buffer.data(), &size)) continue;
    failure = CopyKeyPair(reinterpret_cast<const CRYPT_KEY_PROV_INFO*>(buffer.data()), containername);
    if (failure) {
      SetError(FailureText(failure));
      result = KXCW_CRYPTO_FAILED;
    }
    CertFreeCertificateContext(certificate);
    break;
  }
  CertCloseStore(store, 0);
  return result;
}

}  // namespace kxcw
