// What the tests of the generators that import returned sources share: a fixture over the
// scripted ORB with a library in the ORB's folder, the replies of a files request, the
// returned texts, random returned texts, and the check that an import left only plain files
// in a temporary folder.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "../../../../platform/kxcommon/tests/library_files.h"
#include "deploy/tests/deploy_support.h"
#include "kxcommon/kc_lib.h"

namespace importtest {

inline constexpr char kHeader[] = "$KXExportHeader$";

// A returned object's whole text: the export header naming it, then its source.
inline std::string ReturnedSource(const std::string& name, const std::string& extension = "sru",
                                  const std::string& ancestor = "nonvisualobject") {
  return kHeader + name + "." + extension + "\r\nglobal type " + name + " from " + ancestor +
         "\r\nend type\r\nglobal " + name + " " + name + "\r\n";
}

inline std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  for (unsigned char c : bytes) (text += digits[c >> 4]) += digits[c & 15];
  return text;
}

// The replies of one files request returning these texts.
inline std::string Files(const std::vector<std::string>& texts) {
  std::string script = "files=ulong:" + std::to_string(texts.size());
  for (size_t i = 0; i < texts.size(); ++i) script += " string:f" + std::to_string(i);
  script += " ulong:0\n";
  for (const std::string& text : texts) script += "get=octets:" + std::to_string(text.size()) + ":" + Hex(text) + "\n";
  return script;
}

// Expects no folder inside `folder`, and removes its files other than `kept`.
inline void ExpectOnlyPlainFiles(const std::wstring& folder, const std::vector<std::wstring>& kept) {
  WIN32_FIND_DATAW found;
  HANDLE walk = FindFirstFileW((folder + L"\\*").c_str(), &found);
  for (BOOL more = walk != INVALID_HANDLE_VALUE; more; more = FindNextFileW(walk, &found)) {
    const std::wstring file = found.cFileName;
    if (file == L"." || file == L"..") continue;
    EXPECT_FALSE(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) << std::string(file.begin(), file.end());
    bool keep = false;
    for (const std::wstring& name : kept) keep = keep || file == name;
    if (!keep) DeleteFileW((folder + L"\\" + file).c_str());
  }
  if (walk != INVALID_HANDLE_VALUE) FindClose(walk);
}

// Points TMP at the folder while it lives (the temporary folder of what it runs).
class TempFolderAs {
 public:
  explicit TempFolderAs(const std::wstring& folder) {
    had_ = GetEnvironmentVariableW(L"TMP", saved_, MAX_PATH + 1) > 0;
    SetEnvironmentVariableW(L"TMP", folder.c_str());
  }
  ~TempFolderAs() { SetEnvironmentVariableW(L"TMP", had_ ? saved_ : nullptr); }
  TempFolderAs(const TempFolderAs&) = delete;
  TempFolderAs& operator=(const TempFolderAs&) = delete;

 private:
  wchar_t saved_[MAX_PATH + 1] = {};
  bool had_ = false;
};

// Random returned texts from a seed: the export header two times in three, then up to
// eleven of the pieces.
class RandomTexts {
 public:
  RandomTexts(uint32_t seed, std::vector<const wchar_t*> pieces) : seed_(seed), pieces_(std::move(pieces)) {}
  std::wstring Next() {
    std::wstring text = Draw() % 3 ? L"$KXExportHeader$" : L"";
    const int count = static_cast<int>(Draw() % 12);
    for (int i = 0; i < count; ++i) text += pieces_[Draw() % pieces_.size()];
    return text;
  }

 private:
  uint32_t Draw() {
    seed_ = seed_ * 1103515245u + 12345u;
    return (seed_ >> 16) & 0x7FFF;
  }
  uint32_t seed_;
  std::vector<const wchar_t*> pieces_;
};

// A test over the scripted ORB whose library `library_` stands in the ORB's folder
// `folder_` (removed with it).
class LibraryOverOrb : public ::testing::Test {
 protected:
  explicit LibraryOverOrb(const wchar_t* libraryName)
      : folder_(orb_.Folder()), library_(folder_ + L"\\" + libraryName) {}
  ~LibraryOverOrb() override { DeleteFileW(library_.c_str()); }

  // Writes the ORB's script and empties its log.
  void Script(const std::string& text) { orb_.Script(text); }
  // The request lines of one operation.
  std::vector<std::string> Requests(const std::string& operation) const { return orb_.Requests(operation); }
  bool Present(const wchar_t* name) const { return KcLibEntryPresent(nullptr, library_.c_str(), name) == 0; }

  deploytest::Orb orb_;
  const std::wstring folder_, library_;
};

}  // namespace importtest
