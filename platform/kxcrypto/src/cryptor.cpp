// The cryptor: CryptProtectData for the current user, blobs written as upper-case hex.
#include <windows.h>
#include <wincrypt.h>

#include <cstring>
#include <cwchar>
#include <new>

#include "kxcrypto/kxcrypto.h"

namespace {

// The description CryptProtectData stores with each blob.
const wchar_t kDescription[] = L"Korvexstudio secret";

void* Allocate(size_t bytes) { return LocalAlloc(LMEM_FIXED, bytes ? bytes : 1); }

int HexValue(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  return -1;
}

class Cryptor final : public IKxCryptor {
 public:
  STDMETHODIMP_(void) DeleteThis(unsigned flags) override {
    this->~Cryptor();
    if (flags & 1) ::operator delete(this);
  }

  STDMETHODIMP Encrypt(const wchar_t* text, BYTE** bytes, DWORD* length) override {
    if (bytes) *bytes = nullptr;
    if (length) *length = 0;
    if (!text || !bytes || !length) return E_INVALIDARG;
    size_t chars = wcslen(text);
    if (chars > 0x3FFFFFFF) return E_INVALIDARG;
    DATA_BLOB in{static_cast<DWORD>(chars * sizeof(wchar_t)), reinterpret_cast<BYTE*>(const_cast<wchar_t*>(text))};
    // An empty text still protects as a blob of its own; CryptProtectData wants some data.
    wchar_t empty = 0;
    if (!chars) in = {sizeof(wchar_t), reinterpret_cast<BYTE*>(&empty)};
    DATA_BLOB out{};
    if (!CryptProtectData(&in, kDescription, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
      return HRESULT_FROM_WIN32(GetLastError());
    BYTE* copy = static_cast<BYTE*>(Allocate(out.cbData));
    HRESULT hr = E_OUTOFMEMORY;
    if (copy) {
      memcpy(copy, out.pbData, out.cbData);
      *bytes = copy;
      *length = out.cbData;
      hr = S_OK;
    }
    LocalFree(out.pbData);
    return hr;
  }

  STDMETHODIMP Decrypt(const BYTE* bytes, DWORD length, wchar_t** text) override {
    if (text) *text = nullptr;
    if (!bytes || !length || !text) return E_INVALIDARG;
    DATA_BLOB in{length, const_cast<BYTE*>(bytes)};
    DATA_BLOB out{};
    if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) return E_FAIL;
    HRESULT hr = E_FAIL;
    // The plain bytes are whole characters; the one-character blob of an empty text is a
    // lone terminator.
    if (out.cbData % sizeof(wchar_t) == 0) {
      size_t chars = out.cbData / sizeof(wchar_t);
      wchar_t* result = static_cast<wchar_t*>(Allocate((chars + 1) * sizeof(wchar_t)));
      if (!result) {
        hr = E_OUTOFMEMORY;
      } else {
        if (chars) memcpy(result, out.pbData, out.cbData);
        result[chars] = 0;
        *text = result;
        hr = S_OK;
      }
    }
    SecureZeroMemory(out.pbData, out.cbData);
    LocalFree(out.pbData);
    return hr;
  }

  STDMETHODIMP Encode(const BYTE* bytes, DWORD length, wchar_t** text) override {
    if (text) *text = nullptr;
    if ((!bytes && length) || !text || length > 0x3FFFFFFF) return E_INVALIDARG;
    static const wchar_t digits[] = L"0123456789ABCDEF";
    wchar_t* result = static_cast<wchar_t*>(Allocate((size_t(length) * 2 + 1) * sizeof(wchar_t)));
    if (!result) return E_OUTOFMEMORY;
    for (DWORD i = 0; i < length; ++i) {
      result[2 * i] = digits[bytes[i] >> 4];
      result[2 * i + 1] = digits[bytes[i] & 15];
    }
    result[size_t(length) * 2] = 0;
    *text = result;
    return S_OK;
  }

  STDMETHODIMP Decode(const wchar_t* text, BYTE** bytes, DWORD* length) override {
    if (bytes) *bytes = nullptr;
    if (length) *length = 0;
    if (!text || !bytes || !length) return E_INVALIDARG;
    size_t chars = wcslen(text);
    if (!chars || chars % 2 || chars / 2 > 0x7FFFFFFF) return E_INVALIDARG;
    BYTE* result = static_cast<BYTE*>(Allocate(chars / 2));
    if (!result) return E_OUTOFMEMORY;
    for (size_t i = 0; i < chars; i += 2) {
      int high = HexValue(text[i]), low = HexValue(text[i + 1]);
      if (high < 0 || low < 0) {
        LocalFree(result);
        return E_INVALIDARG;
      }
      result[i / 2] = static_cast<BYTE>(high << 4 | low);
    }
    *bytes = result;
    *length = static_cast<DWORD>(chars / 2);
    return S_OK;
  }

  STDMETHODIMP_(void) Destroy() override { DeleteThis(1); }

  STDMETHODIMP_(void) Free(void* buffer) override {
    if (buffer) LocalFree(buffer);
  }
};

}  // namespace

KXCRYPTO_API HRESULT WINAPI CyCreateCryptor(IKxCryptor** cryptor, DWORD kind, void* reserved) {
  if (!cryptor) return E_POINTER;
  *cryptor = nullptr;
  if (kind || reserved) return E_INVALIDARG;
  Cryptor* made = new (std::nothrow) Cryptor();
  if (!made) return E_OUTOFMEMORY;
  *cryptor = made;
  return S_OK;
}
