// The development core's objects of the generator family (kxruntime/rt_generator.h):
// the class-name iterator over the objects of one library that count as of a class, the
// build error that carries one message of a failed build step, and the C++ build
// services. Every failure answers KX_GEN_FAIL.
#pragma once

#include <windows.h>

#include "kxdevcore.h"
#include "kxruntime/rt_generator.h"

#ifdef __cplusplus

// {08851B3F-9A48-11D0-98B6-00805F8A0DA5}
inline constexpr GUID IID_KXIClassNameIterator = {
    0x08851B3F, 0x9A48, 0x11D0, {0x98, 0xB6, 0x00, 0x80, 0x5F, 0x8A, 0x0D, 0xA5}};
// {08851B6B-9A48-11D0-98B6-00805F8A0DA5}
inline constexpr GUID IID_KXIBuildError = {
    0x08851B6B, 0x9A48, 0x11D0, {0x98, 0xB6, 0x00, 0x80, 0x5F, 0x8A, 0x0D, 0xA5}};

// The names (without extension) of the library's objects of one class, grouped by entry
// kind ("apl", "gvo", "fun", "men", "pip", "jjj", "xxy", "qry", "str", "udo", "win") and
// within a kind in the library's order.
struct KXIClassNameIterator : KXIUnknown {
  virtual HRESULT __stdcall First(KXIString** name) = 0;             // 3
  virtual HRESULT __stdcall Next(KXIString** name) = 0;              // 4
  virtual HRESULT __stdcall Count(uint32_t* count) = 0;              // 5
  virtual HRESULT __stdcall Clone(KXIClassNameIterator** copy) = 0;  // 6
};

struct KXIBuildError : KXIUnknown {
  // The message with one more reference (null when the error has none).
  virtual HRESULT __stdcall GetMessage(KXIString** message) = 0;  // 3
  virtual void __stdcall DeleteThis(int freeMemory) = 0;          // 4
};

#else
typedef struct KXIClassNameIterator KXIClassNameIterator;
typedef struct KXIBuildError KXIBuildError;
#endif

// Always 0; the iterator is handed out with one reference, or *out is null when the
// library cannot be opened.
KXDVAPI HRESULT CreateKXIClassNameIterator(KXIString* className, KXIString* library, KXIClassNameIterator** out);
// 0 with an error holding one reference, one on the message (which may be null) and one
// on the host; KX_GEN_FAIL with a null out value without a host or memory.
KXDVAPI HRESULT CreateKXIBuildError(KXIString* message, KXIUnknown* host, KXIBuildError** out);
