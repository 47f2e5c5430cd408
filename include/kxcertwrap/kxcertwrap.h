// kxcertwrap.dll: the certificate and key-container utility of the managed generators' Sign
// and Security pages. One ICryptoWrapper serves one dialog action: a caller makes it with
// ICryptoWrapper::CreateInstance, calls one or two operations, reads errorText after a
// non-zero result and gives it back with ICryptoWrapper::Destroy.
//
// Certificates (PKCS#12 files, the current user's personal store) and key containers are
// handled over CryptoAPI; the permission operations ask the hosted .NET runtime's
// Talvern.Korvexstudio.WebService.Runtime.PermissionHelper.
#pragma once

#include <windows.h>

#ifdef KXCERTWRAP_BUILD
#define KXCERTWRAP_API __declspec(dllexport)
#else
#define KXCERTWRAP_API __declspec(dllimport)
#endif

// Each field holds 511 characters and the terminator; a longer text is cut.
#define KXCW_TEXT_SIZE 512

// A certificate's description, filled by SelectFromFile and SelectFromStore on success only.
struct CERTIFICATE_INFO {
  wchar_t thumbprint[KXCW_TEXT_SIZE];      // SHA-1 hash, 40 upper-case hex digits
  wchar_t issuer[KXCW_TEXT_SIZE];          // the issuer's simple name
  wchar_t subject[KXCW_TEXT_SIZE];         // the subject's simple name
  wchar_t effectiveDate[KXCW_TEXT_SIZE];   // "M/d/yyyy h:mm:ss AM", local time
  wchar_t expirationDate[KXCW_TEXT_SIZE];  // the same form
  wchar_t purposes[KXCW_TEXT_SIZE];        // key usages, then enhanced purposes, ", "-joined; or "<All>"
};

// Result codes of the operations.
enum KXCryptoResult {
  KXCW_OK = 0,
  KXCW_FAILED = 1,         // any other failure; a permission type that cannot be found
  KXCW_NO_SELECTION = 4,   // nothing chosen in the selection dialog
  KXCW_CRYPTO_FAILED = 5,  // wrong password, damaged or non-PKCS#12 file, store or key error
  KXCW_EMPTY_FILENAME = 6,
  KXCW_NOT_IN_STORE = 7,
  KXCW_NO_CODE_SIGNING = 8,
  KXCW_INVALID_TIME = 9,
  KXCW_NO_PRIVATE_KEY = 10,
  KXCW_XML_SYNTAX = 11,        // the text is not well-formed security XML
  KXCW_BAD_UNRESTRICTED = 12,  // errorText: the offending value
  KXCW_BAD_VALUE = 13,         // a bad attribute value or another argument failure
  KXCW_BAD_ATTRIBUTE = 14,     // errorText: the attribute's name
  KXCW_NOT_PERMISSION = 15,    // the element is not "IPermission"
  KXCW_BAD_VERSION = 16,       // a "version" other than 1
};

// The operation table holds exactly these seven operations, in this order (no virtual
// destructor). Lists and texts handed out stay owned by the object: valid until the next
// call that replaces them or until Destroy.
class KXCERTWRAP_API ICryptoWrapper {
 public:
  ICryptoWrapper();                             // sets the table; errorText untouched
  ICryptoWrapper(const ICryptoWrapper& other);  // copies the whole errorText
  ICryptoWrapper& operator=(const ICryptoWrapper& other);

  // 0, 1, 5, 6, 8, 9, 10. `password` null or empty: none. `addstore`: also add the
  // certificate to the current user's personal store (once).
  virtual int SelectFromFile(const wchar_t* filename, const wchar_t* password, CERTIFICATE_INFO* info,
                             bool addstore) = 0;
  // 0, 1, 4, 5: the system's selection dialog over the personal store's code-signing
  // certificates, owned by `hwnd` (0: none).
  virtual int SelectFromStore(const wchar_t* caption, const wchar_t* message, CERTIFICATE_INFO* info, int hwnd) = 0;
  // 0 found, 7 not found, 1 or 5 on failure.
  virtual int CheckCertificateInStore(const wchar_t* thumbprint) = 0;
  // The number of permission type names of the set ("LocalIntranet", "Internet",
  // "Everything"; any other: 0), sorted; `pslist` receives the array.
  virtual int GetPermissionSetList(const wchar_t* psname, wchar_t*** pslist) = 0;
  // 0 with the permission's XML text in `detail`, or -1 when the set lacks it.
  virtual int GetPermissionDetail(const wchar_t* psname, const wchar_t* capname, wchar_t** detail) = 0;
  // 0, 1, 11-16; on 0, 12 and 14 `valid_detail` receives the normalised text.
  virtual int ValidatePermissionDetail(const wchar_t* capname, const wchar_t* detail, wchar_t** valid_detail) = 0;
  // 0, 1, 5: moves the key pair of the PKCS#12 file into the machine key container
  // `containername` (signature key, not exportable).
  virtual int InstallKeyFileToContainer(const wchar_t* filename, const wchar_t* password,
                                        const wchar_t* containername) = 0;

  // A new object, or null when it cannot be made.
  static ICryptoWrapper* CreateInstance();
  // Destroys an object of CreateInstance with everything it handed out; null does nothing.
  static void Destroy(ICryptoWrapper* instance);

  wchar_t errorText[KXCW_TEXT_SIZE];  // the last failure's text

 protected:
  ~ICryptoWrapper() = default;
};
