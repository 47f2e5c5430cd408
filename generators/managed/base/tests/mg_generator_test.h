// What the managed generators' object and build tests share: a generator made through its
// factory, and the texts of a message list.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "generator_base.h"
#include "kxdevcore/kxgenerator.h"

namespace mgtest {

// A generator of the class `Impl` made by the factory that `createFactory` makes (the factory
// released again).
template <class Impl>
Impl* MadeGenerator(HRESULT (*createFactory)(KXIGeneratorFactory**)) {
  KXIGeneratorFactory* factory = nullptr;
  EXPECT_EQ(createFactory(&factory), 0);
  KXIUnknown* made = nullptr;
  EXPECT_EQ(factory->CreateGenerator(&made), 0);
  factory->Release();
  return static_cast<Impl*>(reinterpret_cast<KXIGenerator*>(made));
}

// The messages' texts in order, an empty text for a message without one.
inline std::vector<std::wstring> MessageTexts(const KXMGMessageList& list) {
  std::vector<std::wstring> texts;
  for (const KXMGMessage& message : list) texts.push_back(message.text.GetText() ? message.text.GetText() : L"");
  return texts;
}

}  // namespace mgtest
