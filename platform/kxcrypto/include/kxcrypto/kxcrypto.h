// kxcrypto.dll: protects short secrets (passwords) for the current Windows user. A cryptor
// encrypts a text into an opaque blob (CryptProtectData), writes a blob as upper-case hex
// text for storage, and reverses both steps. Every buffer a cryptor hands out is given back
// through its Free operation.
#pragma once

#include <windows.h>

#ifdef KXCRYPTO_BUILD
#define KXCRYPTO_API extern "C" __declspec(dllexport)
#else
#define KXCRYPTO_API extern "C" __declspec(dllimport)
#endif

// The cryptor's operations, in slot order. Statuses are S_OK or a failing HRESULT; on
// failure every out argument is null (or 0).
#undef INTERFACE
#define INTERFACE IKxCryptor
DECLARE_INTERFACE(IKxCryptor) {
  // 0: deleting destructor; bit 0 of flags frees the object.
  STDMETHOD_(void, DeleteThis)(THIS_ unsigned flags) PURE;
  // 1: the text's characters (without the terminator) encrypted for the current user.
  STDMETHOD(Encrypt)(THIS_ const wchar_t* text, BYTE** bytes, DWORD* length) PURE;
  // 2: bytes made by Encrypt back to their text; E_FAIL for bytes of another user, of
  // another machine or damaged ones.
  STDMETHOD(Decrypt)(THIS_ const BYTE* bytes, DWORD length, wchar_t** text) PURE;
  // 3: bytes as text, two upper-case hex digits a byte, in order.
  STDMETHOD(Encode)(THIS_ const BYTE* bytes, DWORD length, wchar_t** text) PURE;
  // 4: the bytes of a text written by Encode (either case of hex digit); E_INVALIDARG for an
  // empty text, an odd number of digits or any character that is not a hex digit.
  STDMETHOD(Decode)(THIS_ const wchar_t* text, BYTE** bytes, DWORD* length) PURE;
  // 5: destroys the cryptor (as DeleteThis(1)).
  STDMETHOD_(void, Destroy)(THIS) PURE;
  // 6: gives back a buffer handed out by operations 1 to 4; null does nothing.
  STDMETHOD_(void, Free)(THIS_ void* buffer) PURE;
};
#undef INTERFACE

// A new cryptor in *cryptor. kind and reserved must be 0 (E_INVALIDARG otherwise); a null
// out pointer gives E_POINTER.
KXCRYPTO_API HRESULT WINAPI CyCreateCryptor(IKxCryptor** cryptor, DWORD kind, void* reserved);
