// The stored form of the passwords generators keep in their projects.
#include <string>

#include "kxcrypto/kxcrypto.h"
#include "kxframework/kxg_heap.h"
#include "kxframework/kxg_helpers.h"

namespace {

const wchar_t* TextOf(KXIString* text) {
  const wchar_t* value = nullptr;
  return text && text->GetText(&value) >= 0 ? (value ? value : L"") : nullptr;
}

HRESULT Answer(const wchar_t* text, KXIString** result) {
  const HRESULT made = CreateKXIString(text, result);
  if (FAILED(made) && result) *result = nullptr;
  return made;
}

// The text through the cryptor: `protect` encrypts and encodes, else decodes and decrypts.
HRESULT Transform(KXIString* source, KXIString** result, bool protect) {
  if (!result) return KXG_FAIL;
  *result = nullptr;
  const wchar_t* text = TextOf(source);
  if (!text) return KXG_FAIL;
  if (!*text) return Answer(L"", result);
  IKxCryptor* cryptor = nullptr;
  if (FAILED(CyCreateCryptor(&cryptor, 0, nullptr)) || !cryptor) return KXG_FAIL;
  BYTE* bytes = nullptr;
  DWORD length = 0;
  wchar_t* out = nullptr;
  HRESULT hr = protect ? cryptor->Encrypt(text, &bytes, &length) : cryptor->Decode(text, &bytes, &length);
  if (SUCCEEDED(hr)) hr = protect ? cryptor->Encode(bytes, length, &out) : cryptor->Decrypt(bytes, length, &out);
  if (SUCCEEDED(hr) && out) hr = Answer(out, result);
  else hr = KXG_FAIL;
  cryptor->Free(bytes);
  cryptor->Free(out);
  cryptor->Destroy();
  return hr;
}

}  // namespace

HRESULT ScramblePassword(KXIString* password, KXIString** result) { return Transform(password, result, true); }

HRESULT UnscramblePassword(KXIString* stored, KXIString** result) { return Transform(stored, result, false); }
