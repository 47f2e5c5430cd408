// kxdevhost --cert: kxcertwrap's operations and a machine key container's key.
#include "cert_ops.h"

#include <windows.h>
#include <wincrypt.h>

#include <cwchar>
#include <string>
#include <vector>

#include "host_ops.h"
#include "kxcertwrap/kxcertwrap.h"

namespace kxdevhost {

namespace {

// Runs one certificate operation per call and prints its outcome as host lines. CertOperation
// reads the operation name first: "container" goes straight to the Windows crypto API through
// PrintContainer, while the others create a wrapper object, call one method on it, print the
// result code with any text, and destroy it. Passwords pass through PasswordArgument and are wiped
// right after the wrapper call. CertRuntimeFolder changes the process's DLL search path, so it
// affects only loads that come after it.
std::wstring Code(int result) { return std::to_wstring(result); }

// The password argument ("-" for none); the caller wipes it after use.
std::wstring PasswordArgument(const std::vector<std::wstring>& args, size_t& next) {
  std::wstring password = TakeArgument(args, next, L"PW|-");
  if (password == L"-") password.clear();
  return password;
}

void Wipe(std::wstring& secret) {
  // The characters are overwritten before clear(), which only resets the length and would leave
  // them in memory. SecureZeroMemory is used because the compiler may not drop it as a dead write.
  if (!secret.empty()) SecureZeroMemory(secret.data(), secret.size() * sizeof(wchar_t));
  secret.clear();
}

// The signature key of the machine key container: its modulus, most significant byte first.
void PrintContainer(const std::wstring& name) {
  HCRYPTPROV provider = 0;
  // Without CRYPT_NEWKEYSET a missing container makes this fail instead of being created, and
  // CRYPT_SILENT keeps the provider from showing any window.
  if (!CryptAcquireContextW(&provider, name.c_str(), nullptr, PROV_RSA_FULL, CRYPT_MACHINE_KEYSET | CRYPT_SILENT)) {
    HostLine(L"none");
    return;
  }
  HCRYPTKEY key = 0;
  DWORD size = 0;
  std::vector<BYTE> blob;
  // The first export has no buffer and only asks for the size; the second fills the blob. If any
  // step fails the blob stays empty and "none" is printed below.
  if (CryptGetUserKey(provider, AT_SIGNATURE, &key) && CryptExportKey(key, 0, PUBLICKEYBLOB, 0, nullptr, &size)) {
    blob.resize(size);
    if (!CryptExportKey(key, 0, PUBLICKEYBLOB, 0, blob.data(), &size)) blob.clear();
  }
  const size_t header = sizeof(BLOBHEADER) + sizeof(RSAPUBKEY);
  if (blob.size() <= header) {
    HostLine(L"none");
  } else {
    const RSAPUBKEY* rsa = reinterpret_cast<const RSAPUBKEY*>(blob.data() + sizeof(BLOBHEADER));
    const size_t length = rsa->bitlen / 8;
    std::wstring hex;
    // The blob stores the modulus least significant byte first, after 20 bytes of headers. For a
    // 2048-bit key, length is 256 and the loop reads blob[275] down to blob[20]. Counting i down
    // to 1 avoids wrapping the unsigned index.
    for (size_t i = length; i > 0 && header + i - 1 < blob.size(); --i) {
      wchar_t digits[3];
      swprintf(digits, 3, L"%02X", blob[header + i - 1]);
      hex += digits;
    }
    HostLine(hex);
    DWORD privateSize = 0;
    // Only the size of the private key blob is asked for: success means the key may be exported,
    // and no private key bytes are copied out.
    HostLine(std::wstring(L"exportable ") +
             (CryptExportKey(key, 0, PRIVATEKEYBLOB, 0, nullptr, &privateSize) ? L"1" : L"0"));
  }
  // Both handles are released on every path past the acquire, the key before the provider it
  // belongs to.
  if (key) CryptDestroyKey(key);
  CryptReleaseContext(provider, 0);
}

}  // namespace

void CertRuntimeFolder(const std::wstring& folder) {
  if (!SetDllDirectoryW(folder.c_str())) Fail(L"--clr: the folder cannot go on the DLL path: " + folder);
}

void CertOperation(const std::vector<std::wstring>& args, size_t& next) {
  const std::wstring operation = TakeArgument(args, next, L"OP");
  // Handled before the wrapper is created, so this operation works without one.
  if (operation == L"container") {
    PrintContainer(TakeArgument(args, next, L"NAME"));
    return;
  }
  ICryptoWrapper* wrapper = ICryptoWrapper::CreateInstance();
  if (!wrapper) Fail(L"--cert: no certificate utility object");
  if (operation == L"file") {
    const std::wstring path = WinePathOf(TakeArgument(args, next, L"PATH"));
    std::wstring password = PasswordArgument(args, next);
    const bool store = TakeNumber(args, next, L"STORE") != 0;
    CERTIFICATE_INFO info = {};
    const int result = wrapper->SelectFromFile(path.c_str(), password.c_str(), &info, store);
    Wipe(password);
    HostLine(Code(result) + L"|" + ShownText(wrapper->errorText, true));
    // The certificate fields are printed only for result 0; otherwise the code and error line is
    // the whole output.
    if (result == 0) {
      HostLine(L"thumbprint=" + ShownText(info.thumbprint, true));
      HostLine(L"issuer=" + ShownText(info.issuer, true));
      HostLine(L"subject=" + ShownText(info.subject, true));
      HostLine(L"effectiveDate=" + ShownText(info.effectiveDate, true));
      HostLine(L"expirationDate=" + ShownText(info.expirationDate, true));
      HostLine(L"purposes=" + ShownText(info.purposes, true));
    }
  } else if (operation == L"check") {
    const std::wstring thumbprint = TakeArgument(args, next, L"THUMB");
    const int result = wrapper->CheckCertificateInStore(thumbprint.c_str());
    HostLine(Code(result) + L"|" + ShownText(wrapper->errorText, true));
  } else if (operation == L"install") {
    const std::wstring path = WinePathOf(TakeArgument(args, next, L"PATH"));
    std::wstring password = PasswordArgument(args, next);
    const std::wstring name = TakeArgument(args, next, L"NAME");
    const int result = wrapper->InstallKeyFileToContainer(path.c_str(), password.c_str(), name.c_str());
    Wipe(password);
    HostLine(Code(result) + L"|" + ShownText(wrapper->errorText, true));
  } else if (operation == L"list") {
    const std::wstring set = TakeArgument(args, next, L"SET");
    wchar_t** names = nullptr;
    const int count = wrapper->GetPermissionSetList(set.c_str(), &names);
    HostLine(Code(count) + L"|" + ShownText(wrapper->errorText, true));
    // The return value is both status and length, so a zero or negative count prints no names.
    for (int i = 0; i < count && names; ++i) HostLine(ShownText(names[i], true));
  } else if (operation == L"detail") {
    // The two declarations are evaluated left to right, so SET is taken from the arguments before
    // NAME.
    const std::wstring set = TakeArgument(args, next, L"SET"), name = TakeArgument(args, next, L"NAME");
    wchar_t* detail = nullptr;
    const int result = wrapper->GetPermissionDetail(set.c_str(), name.c_str(), &detail);
    HostLine(Code(result) + L"|" + ShownText(detail, true));
  } else if (operation == L"validate") {
    const std::wstring name = TakeArgument(args, next, L"NAME"), text = TakeArgument(args, next, L"TEXT");
    wchar_t* normalized = nullptr;
    const int result = wrapper->ValidatePermissionDetail(name.c_str(), text.c_str(), &normalized);
    HostLine(Code(result) + L"|" + ShownText(normalized, true) + L"|" + ShownText(wrapper->errorText, true));
  } else {
    // Fail does not return to the Destroy at the end, so the wrapper is released here first.
    ICryptoWrapper::Destroy(wrapper);
    Fail(L"--cert: unknown operation " + operation);
  }
  // Released last, because the lines above still read errorText from the object.
  ICryptoWrapper::Destroy(wrapper);
}

}  // namespace kxdevhost
