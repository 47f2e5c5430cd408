// A generator object made through its factory for the project's tests (header only).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "ejb_generator.h"

namespace ejbtest {

inline std::wstring TextOf(KXIString* text) { return KXGEPGServerInfo::Text(text); }

// A generator with one reference, released at the end of the test.
struct Generator {
  Generator() {
    KXIEPGGeneratorFactoryImpl factory;
    factory.AddRef();
    KXIUnknown* made = nullptr;
    EXPECT_EQ(factory.CreateGenerator(&made), 0);
    object = static_cast<KXIEPGGeneratorImpl*>(static_cast<KXIGenerator*>(made));
  }
  ~Generator() {
    if (object) object->Release();
  }
  Generator(const Generator&) = delete;
  Generator& operator=(const Generator&) = delete;
  KXIEPGGeneratorImpl* operator->() const { return object; }
  KXIEPGGeneratorImpl* object = nullptr;
};

}  // namespace ejbtest
