// The permission operations: the permission helper in the hosted runtime answers them; the
// object keeps copies of what it hands out.
#include <windows.h>
#include <oleauto.h>

#include <cwchar>
#include <new>
#include <string>
#include <vector>

#include "crypto_wrapper.h"

namespace kxcw {

namespace {

wchar_t* Copy(const std::wstring& text) {
  wchar_t* copy = new (std::nothrow) wchar_t[text.size() + 1];
  if (copy) wmemcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

std::wstring Text(BSTR value) { return value ? std::wstring(value, SysStringLen(value)) : std::wstring(); }

// A BSTR argument of the text (null as empty).
struct Argument {
  BSTR value;
  explicit Argument(const wchar_t* text) : value(SysAllocString(text ? text : L"")) {}
  ~Argument() { SysFreeString(value); }
  Argument(const Argument&) = delete;
  Argument& operator=(const Argument&) = delete;
};

}  // namespace

CryptoWrapper::CryptoWrapper() { errorText[0] = L'\0'; }

CryptoWrapper::~CryptoWrapper() {
  FreeNames();
  delete[] permissionText_;
  if (helper_) helper_->Release();
}

void CryptoWrapper::SetError(const std::wstring& text) {
  const size_t length = text.size() < KXCW_TEXT_SIZE - 1 ? text.size() : KXCW_TEXT_SIZE - 1;
  wmemcpy(errorText, text.c_str(), length);
  errorText[length] = L'\0';
}

void CryptoWrapper::FreeNames() {
  for (int i = 0; i < nameCount_; ++i) delete[] names_[i];
  delete[] names_;
  names_ = nullptr;
  nameCount_ = 0;
}

void CryptoWrapper::SetPermissionText(const std::wstring& text) {
  delete[] permissionText_;
  permissionText_ = Copy(text);
}

PermissionHelper* CryptoWrapper::Helper() {
  if (helper_) return helper_;
  const kxclr::ManagedType type = {kHelperAssembly, kHelperVersion, kHelperPublicKeyToken, kHelperType,
                                   &kIidPermissionHelper};
  void* object = nullptr;
  if (runtime_.CreateObject(type, &object)) helper_ = static_cast<PermissionHelper*>(object);
  return helper_;
}

int CryptoWrapper::GetPermissionSetList(const wchar_t* psname, wchar_t*** pslist) {
  FreeNames();
  if (pslist) *pslist = nullptr;
  PermissionHelper* helper = Helper();
  if (!helper) {
    // The list stays empty; the runtime's failure is the error text.
    SetError(runtime_.LastError());
    return 0;
  }
  Argument set(psname);
  SAFEARRAY* array = nullptr;
  if (FAILED(helper->GetPermissionSetList(set.value, &array)) || !array) {
    if (array) SafeArrayDestroy(array);
    return 0;
  }
  std::vector<std::wstring> names;
  LONG lower = 0, upper = -1;
  if (SafeArrayGetDim(array) == 1 && SUCCEEDED(SafeArrayGetLBound(array, 1, &lower)) &&
      SUCCEEDED(SafeArrayGetUBound(array, 1, &upper))) {
    for (LONG i = lower; i <= upper; ++i) {
      BSTR item = nullptr;
      if (SUCCEEDED(SafeArrayGetElement(array, &i, &item))) names.push_back(Text(item));
      SysFreeString(item);
    }
  }
  SafeArrayDestroy(array);
  if (names.empty()) return 0;
  names_ = new (std::nothrow) wchar_t*[names.size()];
  if (!names_) return 0;
  for (const std::wstring& name : names) {
    wchar_t* copy = Copy(name);
    if (copy) names_[nameCount_++] = copy;
  }
  if (pslist) *pslist = names_;
  return nameCount_;
}

int CryptoWrapper::GetPermissionDetail(const wchar_t* psname, const wchar_t* capname, wchar_t** detail) {
  delete[] permissionText_;
  permissionText_ = nullptr;
  if (detail) *detail = nullptr;
  PermissionHelper* helper = Helper();
  if (!helper) {
    SetError(runtime_.LastError());
    return -1;
  }
  Argument set(psname), name(capname);
  BSTR text = nullptr;
  LONG result = -1;
  const HRESULT hr = helper->GetPermissionDetail(set.value, name.value, &text, &result);
  const std::wstring value = Text(text);
  SysFreeString(text);
  if (FAILED(hr) || result != 0) return -1;
  SetPermissionText(value);
  if (detail) *detail = permissionText_;
  return permissionText_ ? 0 : -1;
}

int CryptoWrapper::ValidatePermissionDetail(const wchar_t* capname, const wchar_t* detail, wchar_t** valid_detail) {
  ClearError();
  delete[] permissionText_;
  permissionText_ = nullptr;
  PermissionHelper* helper = Helper();
  if (!helper) {
    SetError(runtime_.LastError());
    return KXCW_FAILED;
  }
  Argument name(capname), text(detail);
  BSTR normalized = nullptr, error = nullptr;
  LONG result = KXCW_FAILED;
  const HRESULT hr = helper->ValidatePermissionDetail(name.value, text.value, &normalized, &error, &result);
  const std::wstring normalText = Text(normalized), errorTextOut = Text(error);
  SysFreeString(normalized);
  SysFreeString(error);
  if (FAILED(hr)) {
    SetError(kxclr::kTextNotLoaded);
    return KXCW_FAILED;
  }
  SetError(errorTextOut);
  // The normalised text goes out with 0, 12 and 14 (the helper gives none otherwise).
  if (normalized && (result == KXCW_OK || result == KXCW_BAD_UNRESTRICTED || result == KXCW_BAD_ATTRIBUTE)) {
    SetPermissionText(normalText);
    if (valid_detail) *valid_detail = permissionText_;
  }
  return static_cast<int>(result);
}

}  // namespace kxcw
