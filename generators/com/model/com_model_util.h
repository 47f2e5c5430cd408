// Small helpers of the class model's sources: a held reference of a run-time object and the
// texts of names.
#pragma once

#include <windows.h>

#include <string>

#include "kxframework/kxg_held.h"
#include "kxruntime/rt_reflection.h"

namespace kxcom {

// One reference of a run-time object, given back at the end of the scope.
template <class T>
using Held = KXGHeld<T>;

template <class T>
inline void Hold(T* object) {
  if (object) object->AddRef();
}

template <class T>
inline void Drop(T*& object) {
  if (object) object->Release();
  object = nullptr;
}

// The string's text, "" for none.
inline std::wstring TextOf(KXIString* text) {
  const wchar_t* value = nullptr;
  return text && SUCCEEDED(text->GetText(&value)) && value ? value : L"";
}

// The name of a type, a variable or a script: 0, or the query's status (KXG_FAIL-like
// 0x80043C00 for a missing definition or name).
template <class T>
inline HRESULT NameOf(T* definition, std::wstring* name) {
  if (!definition) return static_cast<HRESULT>(0x80043C00L);
  Held<KXIString> text;
  const HRESULT hr = definition->GetName(text.Out());
  if (FAILED(hr)) return hr;
  if (!text) return static_cast<HRESULT>(0x80043C00L);
  *name = TextOf(text.Get());
  return 0;
}

}  // namespace kxcom
