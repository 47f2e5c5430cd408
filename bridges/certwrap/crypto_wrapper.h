// CryptoWrapper: kxcertwrap's one implementation of ICryptoWrapper. Certificates, the
// personal store and key containers go over CryptoAPI (certificates.cpp, key_container.cpp);
// the permission operations ask the permission helper in the hosted runtime
// (permissions.cpp). Everything it hands out it owns until the next call or Destroy.
#pragma once

#include <windows.h>
#include <wincrypt.h>

#include <string>
#include <vector>

#include "clr_host.h"
#include "kxcertwrap/kxcertwrap.h"

namespace kxcw {

// The permission helper's interface in the hosted runtime (dual: its three operations
// follow IDispatch's four).
struct PermissionHelper : IDispatch {
  virtual HRESULT __stdcall GetPermissionSetList(BSTR setName, SAFEARRAY** names) = 0;                       // 7
  virtual HRESULT __stdcall GetPermissionDetail(BSTR setName, BSTR typeName, BSTR* text, LONG* result) = 0;  // 8
  virtual HRESULT __stdcall ValidatePermissionDetail(BSTR typeName, BSTR detail, BSTR* normalized, BSTR* error,
                                                     LONG* result) = 0;  // 9
};

// {902BB7D2-E81D-44C0-BA59-A1361B759D9D}
inline constexpr IID kIidPermissionHelper = {
    0x902bb7d2, 0xe81d, 0x44c0, {0xba, 0x59, 0xa1, 0x36, 0x1b, 0x75, 0x9d, 0x9d}};
// The helper's assembly, signed with bridges/certwrap/managed/PermissionHelper.snk.
inline constexpr wchar_t kHelperAssembly[] = L"Talvern.Korvexstudio.WebService.Runtime";
inline constexpr wchar_t kHelperVersion[] = L"17.0.0.0";
inline constexpr wchar_t kHelperPublicKeyToken[] = L"24e119e0d4bf6221";
inline constexpr wchar_t kHelperType[] = L"Talvern.Korvexstudio.WebService.Runtime.PermissionHelper";

// The code-signing purpose.
inline constexpr char kCodeSigningOid[] = "1.3.6.1.5.5.7.3.3";

// The texts of the filter's results and of a file that holds no certificate.
inline constexpr wchar_t kTextEmptyFilename[] = L"empty filename";
inline constexpr wchar_t kTextNoCodeSigning[] = L"no code signing";
inline constexpr wchar_t kTextInvalidTime[] = L"invalid time";
inline constexpr wchar_t kTextNoPrivateKey[] = L"no private key";
inline constexpr wchar_t kTextNoSelection[] = L"no selection";
inline constexpr wchar_t kTextNoPermissionType[] = L"cannot get the permission type";
inline constexpr wchar_t kTextNotPkcs12[] = L"The file is not a PKCS#12 (.pfx) file.";
inline constexpr wchar_t kTextNotCertificate[] = L"The file holds neither a PKCS#12 blob nor a certificate.";
// A PKCS#12 import that failed without saying why (the usual cause is the password).
inline constexpr wchar_t kTextImportFailed[] =
    L"The specified network password is not correct, or the PKCS#12 file cannot be read.";

// The description of a certificate as CERTIFICATE_INFO holds it.
void DescribeCertificate(PCCERT_CONTEXT certificate, CERTIFICATE_INFO* info);
// The certificate's purposes: the key usages by ascending bit, then each enhanced purpose's
// name, ", "-joined; "<All>" when there are none.
std::wstring CertificatePurposes(PCCERT_CONTEXT certificate);
// "M/d/yyyy h:mm:ss AM" of a UTC file time in local time.
std::wstring LocalDateText(const FILETIME& utc);
// The SHA-1 hash as 40 upper-case hex digits.
std::wstring Thumbprint(PCCERT_CONTEXT certificate);
// The system's text for a failure code (the code in hex when it has none).
std::wstring FailureText(DWORD code);
// The text of a failed PKCS#12 import: the code's, or kTextImportFailed when the import did
// not say why.
std::wstring ImportFailureText(DWORD code);
// The whole file, or false with the failure's code.
bool ReadWholeFile(const wchar_t* path, std::vector<BYTE>* bytes, DWORD* failure);

class CryptoWrapper final : public ICryptoWrapper {
 public:
  CryptoWrapper();
  ~CryptoWrapper();
  CryptoWrapper(const CryptoWrapper&) = delete;
  CryptoWrapper& operator=(const CryptoWrapper&) = delete;

  int SelectFromFile(const wchar_t* filename, const wchar_t* password, CERTIFICATE_INFO* info, bool addstore) override;
  int SelectFromStore(const wchar_t* caption, const wchar_t* message, CERTIFICATE_INFO* info, int hwnd) override;
  int CheckCertificateInStore(const wchar_t* thumbprint) override;
  int GetPermissionSetList(const wchar_t* psname, wchar_t*** pslist) override;
  int GetPermissionDetail(const wchar_t* psname, const wchar_t* capname, wchar_t** detail) override;
  int ValidatePermissionDetail(const wchar_t* capname, const wchar_t* detail, wchar_t** valid_detail) override;
  int InstallKeyFileToContainer(const wchar_t* filename, const wchar_t* password,
                                const wchar_t* containername) override;

  // errorText = the text, cut to 511 characters.
  void SetError(const std::wstring& text);
  void ClearError() { errorText[0] = L'\0'; }

 private:
  // The permission helper, made on first use; null with the failing step's text.
  PermissionHelper* Helper();
  void FreeNames();
  void SetPermissionText(const std::wstring& text);

  // The last permission list (owned strings) and the shared permission text.
  wchar_t** names_ = nullptr;
  int nameCount_ = 0;
  wchar_t* permissionText_ = nullptr;
  kxclr::Host runtime_;
  PermissionHelper* helper_ = nullptr;
};

}  // namespace kxcw
