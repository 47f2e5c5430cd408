// kx_add_test: FOCUS
// The personal store through kxcertwrap: a code-signing certificate made here (with its key)
// is found by its thumbprint in either case, and the system's selection dialog over the
// store's code-signing certificates answers the one chosen, or "no selection" when closed.
#include <gtest/gtest.h>
#include <windows.h>
#include <wincrypt.h>

#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "kxcertwrap/kxcertwrap.h"
#include "kxsupport/temp.h"

namespace {

// A self-signed code-signing certificate valid now, with its key in a container of its own,
// added to the current user's personal store.
struct StoreCertificate {
  PCCERT_CONTEXT certificate = nullptr;
  std::wstring thumbprint;
  std::wstring container;

  explicit StoreCertificate(const wchar_t* subject) {
    container = L"kxcertwrap-store-" + std::to_wstring(GetCurrentProcessId());
    HCRYPTPROV provider = 0;
    if (!CryptAcquireContextW(&provider, container.c_str(), nullptr, PROV_RSA_FULL, CRYPT_NEWKEYSET) &&
        !CryptAcquireContextW(&provider, container.c_str(), nullptr, PROV_RSA_FULL, 0))
      return;
    HCRYPTKEY key = 0;
    CryptGenKey(provider, AT_SIGNATURE, (1024 << 16) | CRYPT_EXPORTABLE, &key);
    CryptDestroyKey(key);
    CryptReleaseContext(provider, 0);

    BYTE name[512];
    DWORD nameSize = sizeof(name);
    const std::wstring x500 = std::wstring(L"CN=") + subject;
    CertStrToNameW(X509_ASN_ENCODING, x500.c_str(), CERT_X500_NAME_STR, nullptr, name, &nameSize, nullptr);
    CERT_NAME_BLOB nameBlob = {nameSize, name};
    CRYPT_KEY_PROV_INFO keyInfo{};
    keyInfo.pwszContainerName = const_cast<wchar_t*>(container.c_str());
    keyInfo.dwProvType = PROV_RSA_FULL;
    keyInfo.dwKeySpec = AT_SIGNATURE;
    // The code-signing purpose as an enhanced key usage extension.
    char codeSigning[] = "1.3.6.1.5.5.7.3.3";
    LPSTR usages[] = {codeSigning};
    CERT_ENHKEY_USAGE usage = {1, usages};
    BYTE encoded[128];
    DWORD encodedSize = sizeof(encoded);
    CryptEncodeObject(X509_ASN_ENCODING, X509_ENHANCED_KEY_USAGE, &usage, encoded, &encodedSize);
    char usageOid[] = szOID_ENHANCED_KEY_USAGE;
    CERT_EXTENSION extension = {usageOid, FALSE, {encodedSize, encoded}};
    CERT_EXTENSIONS extensions = {1, &extension};
    certificate = CertCreateSelfSignCertificate(0, &nameBlob, 0, &keyInfo, nullptr, nullptr, nullptr, &extensions);
    if (!certificate) return;
    BYTE hash[20];
    DWORD hashSize = sizeof(hash);
    CertGetCertificateContextProperty(certificate, CERT_SHA1_HASH_PROP_ID, hash, &hashSize);
    for (DWORD i = 0; i < hashSize; ++i) {
      wchar_t digits[3];
      swprintf(digits, 3, L"%02X", hash[i]);
      thumbprint += digits;
    }
    HCERTSTORE store = CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, L"MY");
    if (store) {
      CertAddCertificateContextToStore(store, certificate, CERT_STORE_ADD_REPLACE_EXISTING, nullptr);
      CertCloseStore(store, 0);
    }
  }
  ~StoreCertificate() {
    HCERTSTORE store = CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, L"MY");
    if (store && certificate) {
      PCCERT_CONTEXT found =
          CertFindCertificateInStore(store, X509_ASN_ENCODING, 0, CERT_FIND_EXISTING, certificate, nullptr);
      if (found) CertDeleteCertificateFromStore(found);
    }
    if (store) CertCloseStore(store, 0);
    if (certificate) CertFreeCertificateContext(certificate);
    HCRYPTPROV provider = 0;
    CryptAcquireContextW(&provider, container.c_str(), nullptr, PROV_RSA_FULL, CRYPT_DELETEKEYSET);
  }
};

// Steps for the selection dialog, run from a timer of this thread while the dialog's modal
// loop runs: the first visible dialog window of this thread gets the step.
std::function<void(HWND)> g_step;
int g_ticks = 0;

BOOL CALLBACK FindDialog(HWND window, LPARAM found) {
  wchar_t name[32] = L"";
  GetClassNameW(window, name, 32);
  if (wcscmp(name, L"#32770") == 0 && IsWindowVisible(window)) {
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }
  return TRUE;
}

void CALLBACK StepTimer(HWND, UINT, UINT_PTR, DWORD) {
  if (!g_step) return;
  HWND dialog = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindDialog, reinterpret_cast<LPARAM>(&dialog));
  if (!dialog && ++g_ticks < 400) return;
  auto step = g_step;
  g_step = nullptr;
  if (dialog) step(dialog);
}

int SelectWith(ICryptoWrapper* wrapper, CERTIFICATE_INFO* info, std::function<void(HWND)> step) {
  g_step = std::move(step);
  g_ticks = 0;
  const UINT_PTR timer = SetTimer(nullptr, 0, 25, StepTimer);
  const int result = wrapper->SelectFromStore(L"Korvex Certificates", L"Choose one", info, 0);
  KillTimer(nullptr, timer);
  g_step = nullptr;
  return result;
}

TEST(StoreTest, TheStoreFindsTheCertificateAndTheDialogAnswersTheChoice) {
  StoreCertificate made(L"Korvex Store Test");
  ASSERT_NE(made.certificate, nullptr);
  ICryptoWrapper* wrapper = ICryptoWrapper::CreateInstance();
  ASSERT_NE(wrapper, nullptr);

  std::wstring lower = made.thumbprint;
  for (wchar_t& c : lower) c = static_cast<wchar_t>(towlower(c));
  const struct {
    std::wstring thumbprint;
    int result;
  } lookups[] = {{made.thumbprint, KXCW_OK},
                 {lower, KXCW_OK},
                 {std::wstring(40, L'0'), KXCW_NOT_IN_STORE},
                 {L"", KXCW_NOT_IN_STORE}};
  for (const auto& lookup : lookups) {
    EXPECT_EQ(wrapper->CheckCertificateInStore(lookup.thumbprint.c_str()), lookup.result);
    EXPECT_STREQ(wrapper->errorText, L"");
  }

  CERTIFICATE_INFO info = {};
  info.subject[0] = L'x';
  std::wstring caption;
  EXPECT_EQ(SelectWith(wrapper, &info,
                       [&](HWND dialog) {
                         wchar_t text[100] = L"";
                         GetWindowTextW(dialog, text, 100);
                         caption = text;
                         PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
                       }),
            KXCW_NO_SELECTION);
  EXPECT_EQ(caption, L"Korvex Certificates");
  EXPECT_STREQ(wrapper->errorText, L"no selection");
  EXPECT_EQ(info.subject[0], L'x');

  // OK with the first row selected: the made certificate is the test store's one
  // code-signing certificate with a key.
  const int chosen = SelectWith(wrapper, &info, [](HWND dialog) {
    HWND list = FindWindowExW(dialog, nullptr, L"SysListView32", nullptr);
    if (list) {
      LVITEMW item{};
      item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
      item.state = LVIS_SELECTED | LVIS_FOCUSED;
      SendMessageW(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&item));
    }
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(chosen, KXCW_OK) << std::wstring(wrapper->errorText).size();
  if (chosen == KXCW_OK) {
    EXPECT_EQ(std::wstring(info.thumbprint), made.thumbprint);
    EXPECT_EQ(std::wstring(info.subject), L"Korvex Store Test");
    EXPECT_EQ(std::wstring(info.purposes), L"Code Signing");
  }
  ICryptoWrapper::Destroy(wrapper);
}

}  // namespace
