// A generator's parts as its tests ask them: an object's count read without changing it, a
// build override read and written by name, and every part's answer to every table's id.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../../framework/tests/reflection_doubles.h"
#include "kxdevcore/kxgenerator.h"

namespace ocgtest {

// The object's count, left as it was.
inline ULONG CountOf(KXIUnknown* object) {
  const ULONG count = object->AddRef();
  object->Release();
  return count - 1;
}

// The build override of the name ("null" when none is handed back); its result in `result`.
inline std::wstring GetOverride(KXIGenerator2* generator, const wchar_t* name, HRESULT* result = nullptr) {
  KXIString* key = nullptr;
  CreateKXIString(name, &key);
  KXIString* value = reinterpret_cast<KXIString*>(1);
  const HRESULT hr = generator->GetBuildOverride(key, &value);
  if (result) *result = hr;
  key->Release();
  std::wstring text = value ? doubles::TextOf(value) : L"null";
  if (value) value->Release();
  return text;
}

inline HRESULT SetOverride(KXIGenerator2* generator, const wchar_t* name, const wchar_t* value) {
  KXIString* key = nullptr;
  KXIString* text = nullptr;
  CreateKXIString(name, &key);
  CreateKXIString(value, &text);
  const HRESULT hr = generator->SetBuildOverride(key, text);
  key->Release();
  text->Release();
  return hr;
}

// A table's id and the part that answers it.
struct Part {
  const GUID* iid;
  KXIUnknown* part;
};

// Every part answers every table's id with that table's part, counted once on the whole
// object (held once by the caller), and the answer's release leaves the count as it was.
inline void ExpectPartsOnOneCount(KXIUnknown* whole, const std::vector<Part>& parts) {
  for (const Part& c : parts) {
    for (const Part& from : parts) {
      SCOPED_TRACE(testing::Message() << "part " << (&c - parts.data()) << " asked of part " << (&from - parts.data()));
      void* answer = nullptr;
      ASSERT_EQ(from.part->QueryInterface(*c.iid, &answer), S_OK);
      EXPECT_EQ(answer, c.part);
      EXPECT_EQ(CountOf(static_cast<KXIUnknown*>(answer)), 2u);
      EXPECT_EQ(CountOf(whole), 2u);
      static_cast<KXIUnknown*>(answer)->Release();
      EXPECT_EQ(CountOf(from.part), 1u);
    }
  }
}

}  // namespace ocgtest
