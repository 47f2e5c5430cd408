// Certificates of a PKCS#12 file or of the current user's personal store: the code-signing
// filter, the description, the store's lookup and the selection dialog.
#include <windows.h>
#include <wincrypt.h>

#include <cwchar>
#include <string>
#include <vector>

#include "crypto_wrapper.h"

namespace kxcw {

namespace {

// The personal store of the current user; `existing`: only when it exists already.
HCERTSTORE OpenPersonalStore(bool existing) {
  DWORD flags = CERT_SYSTEM_STORE_CURRENT_USER;
  // Without this flag the system creates a missing store. The lookups pass true, so that they
  // change nothing and fail when there is no store; adding a certificate passes false.
  if (existing) flags |= CERT_STORE_OPEN_EXISTING_FLAG;
  return CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, flags, L"MY");
}

// Asks for the usages twice, first for the buffer size and then for the identifiers. A certificate
// whose usages exclude each other comes back with a count of 0 and is refused by the loop finding
// nothing.
bool HasCodeSigningPurpose(PCCERT_CONTEXT certificate) {
  int count = 0;
  DWORD size = 0;
  if (!CertGetValidUsages(1, &certificate, &count, nullptr, &size)) return false;
  if (count == -1) return true;  // no purpose named: good for every purpose
  // The identifier strings lie in this same buffer behind the pointer array, so it has to outlive
  // `oids`. The extra pointer's worth of bytes keeps it from being empty.
  std::vector<BYTE> buffer(size + sizeof(LPSTR));
  LPSTR* oids = reinterpret_cast<LPSTR*>(buffer.data());
  if (!CertGetValidUsages(1, &certificate, &count, oids, &size)) return false;
  for (int i = 0; i < count; ++i) {
    if (oids[i] && strcmp(oids[i], kCodeSigningOid) == 0) return true;
  }
  return false;
}

// Tests only whether a key property is attached, by asking for its size with no buffer. The key
// itself is not opened, so true does not prove that it can be used.
bool HasPrivateKey(PCCERT_CONTEXT certificate) {
  DWORD size = 0;
  return CertGetCertificateContextProperty(certificate, CERT_KEY_PROV_INFO_PROP_ID, nullptr, &size) ||
         CertGetCertificateContextProperty(certificate, CERT_KEY_CONTEXT_PROP_ID, nullptr, &size);
}

// The code-signing filter: the code-signing certificates of `source`, valid now, with a
// private key go into `destination`. 0, 8, 9 or 10.
int FilterCertificates(const std::vector<PCCERT_CONTEXT>& source, HCERTSTORE destination) {
  // The three tests run in a fixed order, and the first one that leaves nothing decides the code.
  // With one expired signing certificate and one valid certificate for other purposes, the result
  // is KXCW_INVALID_TIME. An empty source gives KXCW_NO_CODE_SIGNING.
  std::vector<PCCERT_CONTEXT> signing, current;
  for (PCCERT_CONTEXT certificate : source) {
    if (HasCodeSigningPurpose(certificate)) signing.push_back(certificate);
  }
  if (signing.empty()) return KXCW_NO_CODE_SIGNING;
  for (PCCERT_CONTEXT certificate : signing) {
    // The null time means now. The call returns 0 inside the validity period, -1 before it and 1
    // after it.
    if (CertVerifyTimeValidity(nullptr, certificate->pCertInfo) == 0) current.push_back(certificate);
  }
  if (current.empty()) return KXCW_INVALID_TIME;
  int added = 0;
  for (PCCERT_CONTEXT certificate : current) {
    if (HasPrivateKey(certificate) &&
        CertAddCertificateContextToStore(destination, certificate, CERT_STORE_ADD_ALWAYS, nullptr))
      ++added;
  }
  return added ? KXCW_OK : KXCW_NO_PRIVATE_KEY;
}

// Text that is too long is cut to KXCW_TEXT_SIZE - 1 characters, so the field always ends with a
// terminator.
void CopyField(wchar_t* field, const std::wstring& text) {
  const size_t length = text.size() < KXCW_TEXT_SIZE - 1 ? text.size() : KXCW_TEXT_SIZE - 1;
  wmemcpy(field, text.c_str(), length);
  field[length] = L'\0';
}

// `flags` chooses whose name is read: CERT_NAME_ISSUER_FLAG the issuer's, 0 the subject's.
std::wstring SimpleName(PCCERT_CONTEXT certificate, DWORD flags) {
  wchar_t name[KXCW_TEXT_SIZE] = L"";
  CertGetNameStringW(certificate, CERT_NAME_SIMPLE_DISPLAY_TYPE, flags, nullptr, name, KXCW_TEXT_SIZE);
  return name;
}

// The store of the certificate a binary blob holds, or null.
HCERTSTORE QueryCertificate(const CRYPT_DATA_BLOB& blob) {
  HCERTSTORE store = nullptr;
  // Only the binary format is accepted here. Text fails the query, and CertificatesOfFile then
  // decodes it and asks again.
  if (!CryptQueryObject(
          CERT_QUERY_OBJECT_BLOB, &blob,
          CERT_QUERY_CONTENT_FLAG_CERT | CERT_QUERY_CONTENT_FLAG_SERIALIZED_CERT | CERT_QUERY_CONTENT_FLAG_PKCS7_SIGNED,
          CERT_QUERY_FORMAT_FLAG_BINARY, 0, nullptr, nullptr, nullptr, &store, nullptr, nullptr))
    return nullptr;
  return store;
}

// The certificates of a file: its PKCS#12 blob imported with the password (the key set
// kept), else the certificate the file holds. Null with the failure's code.
HCERTSTORE CertificatesOfFile(const std::vector<BYTE>& bytes, const wchar_t* password, DWORD* failure, bool* pkcs12) {
  CRYPT_DATA_BLOB blob = {static_cast<DWORD>(bytes.size()), const_cast<BYTE*>(bytes.data())};
  *pkcs12 = PFXIsPFXBlob(&blob);
  if (*pkcs12) {
    // PKCS#12 tells an empty password from none at all, and files of both kinds exist. When the
    // caller gives no password, the empty one is tried first and the null one next; a given
    // password is tried once. `failure` then holds the code of the last attempt.
    HCERTSTORE store = PFXImportCertStore(&blob, password && *password ? password : L"", CRYPT_USER_KEYSET);
    if (!store && !(password && *password)) store = PFXImportCertStore(&blob, nullptr, CRYPT_USER_KEYSET);
    if (!store) *failure = GetLastError();
    return store;
  }
  // A certificate in binary form, or as base64 text: the text is decoded here from a
  // terminated copy of exactly its bytes (the query's own text reading can run past the
  // end of a blob that is not terminated).
  *failure = 0;
  HCERTSTORE store = QueryCertificate(blob);
  if (store) return store;
  std::string text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  DWORD size = 0;
  // The first call only measures. Text that is not base64, or that decodes to nothing, ends here
  // with `failure` still 0, since no system error describes it.
  if (!CryptStringToBinaryA(text.c_str(), static_cast<DWORD>(text.size()), CRYPT_STRING_BASE64_ANY, nullptr, &size,
                            nullptr, nullptr) ||
      !size)
    return nullptr;
  std::vector<BYTE> decoded(size);
  if (!CryptStringToBinaryA(text.c_str(), static_cast<DWORD>(text.size()), CRYPT_STRING_BASE64_ANY, decoded.data(),
                            &size, nullptr, nullptr))
    return nullptr;
  CRYPT_DATA_BLOB binary = {size, decoded.data()};
  return QueryCertificate(binary);
}

// Each entry is a reference of its own, to be released with FreeCertificates. The duplicate is
// needed because the enumeration frees the context passed back to it on the next step.
std::vector<PCCERT_CONTEXT> CertificatesOf(HCERTSTORE store) {
  std::vector<PCCERT_CONTEXT> list;
  PCCERT_CONTEXT certificate = nullptr;
  while ((certificate = CertEnumCertificatesInStore(store, certificate)) != nullptr)
    list.push_back(CertDuplicateCertificateContext(certificate));
  return list;
}

void FreeCertificates(std::vector<PCCERT_CONTEXT>& list) {
  for (PCCERT_CONTEXT certificate : list) CertFreeCertificateContext(certificate);
  list.clear();
}

// The names of the key-usage bits in ascending order of their value (bit 0x01 of the first
// byte first; the second byte's 0x80 is the last).
const struct {
  BYTE byte, bit;
  const wchar_t* name;
} kKeyUsageNames[] = {
    {0, 0x01, L"EncipherOnly"},   {0, 0x02, L"CrlSign"},          {0, 0x04, L"KeyCertSign"},
    {0, 0x08, L"KeyAgreement"},   {0, 0x10, L"DataEncipherment"}, {0, 0x20, L"KeyEncipherment"},
    {0, 0x40, L"NonRepudiation"}, {0, 0x80, L"DigitalSignature"}, {1, 0x80, L"DecipherOnly"},
};

void Append(std::wstring& list, const std::wstring& item) {
  if (!list.empty()) list += L", ";
  list += item;
}

}  // namespace

// Two uppercase digits per byte, 40 characters for a SHA-1 hash: the bytes 0A FF give "0AFF".
// Empty when the hash cannot be had.
std::wstring Thumbprint(PCCERT_CONTEXT certificate) {
  BYTE hash[20];
  DWORD size = sizeof(hash);
  if (!CertGetCertificateContextProperty(certificate, CERT_SHA1_HASH_PROP_ID, hash, &size)) return L"";
  std::wstring text;
  for (DWORD i = 0; i < size; ++i) {
    wchar_t digits[3];
    swprintf(digits, 3, L"%02X", hash[i]);
    text += digits;
  }
  return text;
}

// The null time zone means the current one of the machine. A time that cannot be converted gives
// an empty text.
std::wstring LocalDateText(const FILETIME& utc) {
  SYSTEMTIME universal, local;
  if (!FileTimeToSystemTime(&utc, &universal) || !SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local))
    return L"";
  // Twelve-hour clock: hour 0 becomes 12 AM, 12 stays 12 PM and 17 becomes 5 PM.
  const int hour = local.wHour % 12 == 0 ? 12 : local.wHour % 12;
  wchar_t text[64];
  swprintf(text, 64, L"%u/%u/%u %d:%02u:%02u %ls", local.wMonth, local.wDay, local.wYear, hour, local.wMinute,
           local.wSecond, local.wHour < 12 ? L"AM" : L"PM");
  return text;
}

// Collects key usages and enhanced purposes in separate lists, because the extensions may come in
// either order while the result puts the usages first.
std::wstring CertificatePurposes(PCCERT_CONTEXT certificate) {
  std::wstring usages, purposes;
  const CERT_INFO* info = certificate->pCertInfo;
  for (DWORD i = 0; i < info->cExtension; ++i) {
    const CERT_EXTENSION& extension = info->rgExtension[i];
    if (strcmp(extension.pszObjId, szOID_KEY_USAGE) == 0) {
      CRYPT_BIT_BLOB* bits = nullptr;
      DWORD size = 0;
      if (CryptDecodeObjectEx(X509_ASN_ENCODING, X509_KEY_USAGE, extension.Value.pbData, extension.Value.cbData,
                              CRYPT_DECODE_ALLOC_FLAG, nullptr, &bits, &size) &&
          bits) {
        for (const auto& usage : kKeyUsageNames) {
          // The encoding may leave out trailing zero bytes, so the second byte is often absent and
          // its index has to be checked first. A first byte of 0xA0 gives "KeyEncipherment,
          // DigitalSignature".
          if (usage.byte < bits->cbData && (bits->pbData[usage.byte] & usage.bit)) Append(usages, usage.name);
        }
        LocalFree(bits);
      }
    } else if (strcmp(extension.pszObjId, szOID_ENHANCED_KEY_USAGE) == 0) {
      CERT_ENHKEY_USAGE* enhanced = nullptr;
      DWORD size = 0;
      if (CryptDecodeObjectEx(X509_ASN_ENCODING, X509_ENHANCED_KEY_USAGE, extension.Value.pbData,
                              extension.Value.cbData, CRYPT_DECODE_ALLOC_FLAG, nullptr, &enhanced, &size) &&
          enhanced) {
        for (DWORD k = 0; k < enhanced->cUsageIdentifier; ++k) {
          LPSTR oid = enhanced->rgpszUsageIdentifier[k];
          // The entry found belongs to the system and is not freed. An identifier without a
          // registered name is listed in its dotted form, which is plain ASCII and can be widened
          // character by character.
          PCCRYPT_OID_INFO found = CryptFindOIDInfo(CRYPT_OID_INFO_OID_KEY, oid, 0);
          if (found && found->pwszName && *found->pwszName) {
            Append(purposes, found->pwszName);
          } else {
            std::wstring text;
            for (const char* c = oid; *c; ++c) text += static_cast<wchar_t>(*c);
            Append(purposes, text);
          }
        }
        LocalFree(enhanced);
      }
    }
  }
  std::wstring all = usages;
  if (!purposes.empty()) Append(all, purposes);
  return all.empty() ? L"<All>" : all;
}

// `info` must not be null. Each text goes through CopyField and may therefore be shortened.
void DescribeCertificate(PCCERT_CONTEXT certificate, CERTIFICATE_INFO* info) {
  CopyField(info->thumbprint, Thumbprint(certificate));
  CopyField(info->issuer, SimpleName(certificate, CERT_NAME_ISSUER_FLAG));
  CopyField(info->subject, SimpleName(certificate, 0));
  CopyField(info->effectiveDate, LocalDateText(certificate->pCertInfo->NotBefore));
  CopyField(info->expirationDate, LocalDateText(certificate->pCertInfo->NotAfter));
  CopyField(info->purposes, CertificatePurposes(certificate));
}

std::wstring FailureText(DWORD code) {
  wchar_t* text = nullptr;
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the function writes a pointer to a buffer of its own,
  // hence the cast of the address. That buffer has to go back through LocalFree, after its text
  // has been copied.
  DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring message = length && text ? std::wstring(text, length) : L"";
  if (text) LocalFree(text);
  // System messages end in a line break, which would show up in a dialog or a joined text.
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' '))
    message.pop_back();
  // The texts that matter to the Sign page say what went wrong in its words.
  if (code == ERROR_INVALID_PASSWORD && message.find(L"password") == std::wstring::npos)
    message = L"The specified network password is not correct.";
  // For codes the system has no text for. The number is padded to eight digits, so 0x1A2B reads
  // 0x00001A2B.
  if (message.empty()) {
    wchar_t hex[64];
    swprintf(hex, 64, L"Cryptographic failure 0x%08lX.", static_cast<unsigned long>(code));
    message = hex;
  }
  return message;
}

// A code of 0 means that no system reason is known, so the general import text is used.
std::wstring ImportFailureText(DWORD code) { return code ? FailureText(code) : std::wstring(kTextImportFailed); }

bool ReadWholeFile(const wchar_t* path, std::vector<BYTE>* bytes, DWORD* failure) {
  HANDLE file =
      CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    *failure = GetLastError();
    return false;
  }
  LARGE_INTEGER size;
  // Files of 64 MiB (67,108,864 bytes) or more are refused, which also keeps the size within the
  // DWORD that ReadFile takes.
  bool read = GetFileSizeEx(file, &size) && size.QuadPart < 64 * 1024 * 1024;
  if (read) {
    bytes->resize(static_cast<size_t>(size.QuadPart));
    DWORD done = 0;
    // An empty file counts as read without calling ReadFile. Otherwise a short read is a failure,
    // even when the call itself succeeds.
    read = bytes->empty() ||
           (ReadFile(file, bytes->data(), static_cast<DWORD>(bytes->size()), &done, nullptr) && done == bytes->size());
  }
  *failure = read ? 0 : (GetLastError() ? GetLastError() : ERROR_FILE_TOO_LARGE);
  // Closed after the failure code has been taken, as closing may change the last error.
  CloseHandle(file);
  return read;
}

// Reads the file, turns it into a store, picks one certificate and puts it through the
// code-signing filter. With `addstore` it then goes into the personal store as well. `info` is
// filled only when every step worked, and otherwise keeps what it held.
int CryptoWrapper::SelectFromFile(const wchar_t* filename, const wchar_t* password, CERTIFICATE_INFO* info,
                                  bool addstore) {
  ClearError();
  if (!filename || !*filename) {
    SetError(kTextEmptyFilename);
    return KXCW_EMPTY_FILENAME;
  }
  std::vector<BYTE> bytes;
  DWORD failure = 0;
  if (!ReadWholeFile(filename, &bytes, &failure)) {
    SetError(FailureText(failure));
    return KXCW_CRYPTO_FAILED;
  }
  bool pkcs12 = false;
  HCERTSTORE store = CertificatesOfFile(bytes, password, &failure, &pkcs12);
  // The bytes can contain private keys, so they are wiped once the store is made and before any of
  // the later returns.
  SecureZeroMemory(bytes.data(), bytes.size());
  if (!store) {
    // A PKCS#12 file that will not open gets the import's own reason, such as a wrong password.
    // Any other file is simply reported as not being a certificate.
    SetError(pkcs12 ? ImportFailureText(failure) : std::wstring(kTextNotCertificate));
    return KXCW_CRYPTO_FAILED;
  }
  std::vector<PCCERT_CONTEXT> all = CertificatesOf(store);
  // The file's own certificate: the one with a key, else the first.
  std::vector<PCCERT_CONTEXT> one;
  // `one` only borrows its context from `all` and holds no reference, so `all` may be freed only
  // after the last use of `one`.
  for (PCCERT_CONTEXT certificate : all) {
    if (one.empty() && HasPrivateKey(certificate)) one.push_back(certificate);
  }
  if (one.empty() && !all.empty()) one.push_back(all.front());
  // A temporary store in memory that gives the filter somewhere to add to. Only the filter's code
  // is used afterwards.
  HCERTSTORE chosen = CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, 0, nullptr);
  int result = chosen ? FilterCertificates(one, chosen) : KXCW_CRYPTO_FAILED;
  if (result == KXCW_OK) {
    if (addstore) {
      HCERTSTORE personal = OpenPersonalStore(false);
      if (!personal) {
        result = KXCW_CRYPTO_FAILED;
        SetError(FailureText(GetLastError()));
      } else {
        // Added once: a certificate the store holds already stays as it is.
        if (!CertAddCertificateContextToStore(personal, one.front(), CERT_STORE_ADD_NEW, nullptr) &&
            GetLastError() != static_cast<DWORD>(CRYPT_E_EXISTS)) {
          result = KXCW_CRYPTO_FAILED;
          SetError(FailureText(GetLastError()));
        }
        CertCloseStore(personal, 0);
      }
    }
    if (result == KXCW_OK) DescribeCertificate(one.front(), info);
  } else if (result == KXCW_NO_CODE_SIGNING) {
    SetError(kTextNoCodeSigning);
  } else if (result == KXCW_INVALID_TIME) {
    SetError(kTextInvalidTime);
  } else if (result == KXCW_NO_PRIVATE_KEY) {
    SetError(kTextNoPrivateKey);
  }
  if (chosen) CertCloseStore(chosen, 0);
  FreeCertificates(all);
  CertCloseStore(store, 0);
  return result;
}

// Compares thumbprints as hexadecimal text without regard to case, so "ab12" finds "AB12", but
// separators such as spaces prevent a match. A null thumbprint matches nothing and gives
// KXCW_NOT_IN_STORE.
int CryptoWrapper::CheckCertificateInStore(const wchar_t* thumbprint) {
  ClearError();
  HCERTSTORE store = OpenPersonalStore(true);
  if (!store) {
    SetError(FailureText(GetLastError()));
    return KXCW_CRYPTO_FAILED;
  }
  int result = KXCW_NOT_IN_STORE;
  PCCERT_CONTEXT certificate = nullptr;
  while ((certificate = CertEnumCertificatesInStore(store, certificate)) != nullptr) {
    if (thumbprint && CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, Thumbprint(certificate).c_str(), -1,
                                     thumbprint, -1) == CSTR_EQUAL) {
      result = KXCW_OK;
      // Leaving the loop early keeps the current context open, so it is freed here. When the loop
      // runs to its end, the enumeration has already released the last one.
      CertFreeCertificateContext(certificate);
      break;
    }
  }
  CertCloseStore(store, 0);
  return result;
}

int CryptoWrapper::SelectFromStore(const wchar_t* caption, const wchar_t* message, CERTIFICATE_INFO* info, int hwnd) {
  ClearError();
  HCERTSTORE store = OpenPersonalStore(true);
  if (!store) {
    SetError(FailureText(GetLastError()));
    return KXCW_CRYPTO_FAILED;
  }
  std::vector<PCCERT_CONTEXT> all = CertificatesOf(store);
  HCERTSTORE shown = CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, 0, nullptr);
  int result = KXCW_CRYPTO_FAILED;
  if (shown) {
    FilterCertificates(all, shown);  // an empty list is shown all the same
    typedef PCCERT_CONTEXT(WINAPI * SelectFn)(HCERTSTORE, HWND, LPCWSTR, LPCWSTR, DWORD, DWORD, void*);
    // The dialog function is looked up at run time. If the library or the function is missing, the
    // caller gets an error text and KXCW_CRYPTO_FAILED.
    HMODULE ui = LoadLibraryW(L"cryptui.dll");
    auto select = ui ? reinterpret_cast<SelectFn>(
                           reinterpret_cast<void*>(GetProcAddress(ui, "CryptUIDlgSelectCertificateFromStore")))
                     : nullptr;
    if (!select) {
      SetError(FailureText(GetLastError()));
    } else {
      // Window handles carry only 32 significant bits, so one passed as an int is restored by sign
      // extension in a 64-bit process too. The context returned belongs to the caller and is freed
      // below, once described.
      PCCERT_CONTEXT picked =
          select(shown, reinterpret_cast<HWND>(static_cast<INT_PTR>(hwnd)), caption, message, 0, 0, nullptr);
      if (picked) {
        DescribeCertificate(picked, info);
        CertFreeCertificateContext(picked);
        result = KXCW_OK;
      } else {
        // No context came back, which is what closing the dialog without a choice gives. It has
        // its own code, so callers can tell it from a failure to open the store or the dialog.
        SetError(kTextNoSelection);
        result = KXCW_NO_SELECTION;
      }
    }
    CertCloseStore(shown, 0);
  }
  FreeCertificates(all);
  CertCloseStore(store, 0);
  return result;
}

}  // namespace kxcw
