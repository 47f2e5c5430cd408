// Library files for tests that read what a tool wrote into one: a library made afresh with
// the entries given, and the names of a library's entries as one sorted line.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "kxcommon/kc_lib.h"

namespace kctest {

// Writes the entry of the open library with the text.
inline void PutEntry(KCLIB lib, const std::wstring& entry, const std::wstring& text) {
  ASSERT_EQ(KcLibEntryOpen(lib, entry.c_str(), KC_LIB_READWRITE, nullptr), 0);
  KcLibEntryWrite(lib, text.c_str(), static_cast<uint32_t>(text.size() * sizeof(wchar_t)));
  ASSERT_EQ(KcLibEntryClose(lib), 0);
}

// A library at the path holding just the entries (name, text); the path back.
inline std::wstring MakeLibrary(const std::wstring& path,
                                const std::vector<std::pair<std::wstring, std::wstring>>& entries) {
  KcLibDelete(nullptr, path.c_str());
  EXPECT_EQ(KcLibCreate(nullptr, path.c_str(), L"test"), 0);
  KCLIB lib = KcLibOpen(nullptr, path.c_str(), KC_LIB_READWRITE, 0);
  EXPECT_NE(lib, nullptr);
  for (const auto& [entry, text] : entries) PutEntry(lib, entry, text);
  KcLibClose(lib);
  return path;
}

// The entries of a library file, sorted and joined by spaces; "<none>" when it does not open.
inline std::wstring Entries(const std::wstring& path) {
  KCLIB lib = KcLibOpen(nullptr, path.c_str(), KC_LIB_READ, 0);
  if (!lib) return L"<none>";
  std::vector<std::wstring> names;
  KcLibEnumEntries(
      lib, L".*",
      [](KcLibEntryRecord* record, void* data) {
        static_cast<std::vector<std::wstring>*>(data)->push_back(record->name);
        return 0;
      },
      &names);
  KcLibClose(lib);
  std::sort(names.begin(), names.end());
  std::wstring joined;
  for (const std::wstring& n : names) joined += (joined.empty() ? L"" : L" ") + n;
  return joined;
}

}  // namespace kctest
