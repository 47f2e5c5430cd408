// What the generator family's objects of the development core share: the text of a
// string object and the interface query of an object with one interface of its own.
#pragma once

#include <windows.h>

#include "kxruntime/rt_generator.h"

namespace kxgen {

// The object's text, null for a null object or one that gives none.
inline const wchar_t* TextOf(KXIString* text) {
  const wchar_t* value = nullptr;
  return text && text->GetText(&value) == S_OK ? value : nullptr;
}

// KXIUnknown and `own` give `self` with one more reference; any other id fails, the out
// value nulled when `nullOnMiss`, else left alone.
template <typename I>
HRESULT QueryOwn(I* self, const GUID& own, const GUID& iid, void** object, bool nullOnMiss) {
  if (!object) return KX_GEN_FAIL;
  if (!IsEqualGUID(iid, IID_KXIUnknown) && !IsEqualGUID(iid, own)) {
    if (nullOnMiss) *object = nullptr;
    return KX_GEN_FAIL;
  }
  self->AddRef();
  *object = self;
  return S_OK;
}

}  // namespace kxgen
