// What the managed generators' object and build tests share: a generator made through its
// factory, the texts of a message list, and a project text damaged at random.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <random>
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

// `text` after one to eight edits drawn from `random`: a unit of `alphabet` inserted, up to 30
// units erased, one of `keys` inserted, or a run of up to 1999 of one of the alphabet's first
// four units inserted.
inline std::wstring Damaged(const std::wstring& text, std::mt19937& random, const std::wstring& alphabet,
                            const std::vector<std::wstring>& keys) {
  std::wstring damaged = text;
  const int edits = 1 + static_cast<int>(random() % 8);
  for (int i = 0; i < edits; ++i) {
    const size_t at = random() % (damaged.size() + 1);
    switch (random() % 4) {
      case 0:
        damaged.insert(at, 1, alphabet[random() % alphabet.size()]);
        break;
      case 1:
        if (at < damaged.size()) damaged.erase(at, 1 + random() % 30);
        break;
      case 2:
        damaged.insert(at, keys[random() % keys.size()]);
        break;
      default:
        damaged.insert(at, std::wstring(random() % 2000, alphabet[random() % 4]));
        break;
    }
  }
  return damaged;
}

}  // namespace mgtest
