// The save-file record and its buffered file: the open's checks, the encodings with
// their marks, pairs split between writes, bytes written as they stand, and a refused
// write reported by the writes and the close.
#include "kxcommon/kc_savefile.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::wstring tempFile(const wchar_t* name) {
  wchar_t folder[MAX_PATH + 1] = {};
  GetTempPathW(MAX_PATH + 1, folder);
  return std::wstring(folder) + std::to_wstring(GetCurrentProcessId()) + name;
}

std::string bytesOf(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class SaveFile : public ::testing::Test {
 protected:
  void SetUp() override { pool_ = KcPoolCreate(0); }
  void TearDown() override {
    KcPoolDestroy(pool_);
    DeleteFileW(path_.c_str());
  }
  KcSaveFile* Open(int32_t encoding, int32_t columns = 2) {
    return KcSaveFileOpen(pool_, nullptr, path_.c_str(), 3, columns, 1, encoding, 0);
  }
  // Each piece one write, then closed: the file's bytes.
  std::string Written(int32_t encoding, const std::vector<std::wstring>& pieces) {
    KcSaveFile* record = Open(encoding);
    EXPECT_NE(record, nullptr);
    if (!record) return "";
    for (const std::wstring& piece : pieces) {
      const auto bytes = static_cast<uint32_t>(piece.size() * sizeof(wchar_t));
      EXPECT_EQ(KcTextFileWrite(record->file, piece.data(), bytes, encoding), bytes);
    }
    EXPECT_EQ(KcTextFileClose(record->file, 1, encoding), 1);
    record->file = nullptr;
    KcSaveFileFree(record);
    return bytesOf(path_);
  }

  KCPOOL pool_ = nullptr;
  std::wstring path_ = tempFile(L"kc_save_file.txt");
};

TEST_F(SaveFile, OpenChecksItsArgumentsAndLeavesNoFileBehind) {
  KcSaveFile* record = Open(8, 3);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->columns, 3);
  EXPECT_EQ(record->rowCount, 3);
  EXPECT_EQ(record->flags & KC_SAVE_HEADINGS, 1u);
  EXPECT_EQ(record->encoding, 8);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(record->descriptors[i].heading, nullptr);
  ASSERT_NE(record->numberFormat, nullptr);
  ASSERT_NE(record->dateTimeFormat, nullptr);
  // Nothing is written at open.
  EXPECT_EQ(bytesOf(path_), "");
  KcSaveFileFree(record);
  DeleteFileW(path_.c_str());
  for (int32_t encoding : {0, 1, 3, 5, 10}) EXPECT_EQ(Open(encoding), nullptr) << encoding;
  EXPECT_EQ(Open(8, 0), nullptr);
  EXPECT_EQ(Open(8, 65536), nullptr);
  EXPECT_EQ(KcSaveFileOpen(nullptr, nullptr, path_.c_str(), 0, 1, 0, 8, 0), nullptr);
  EXPECT_EQ(KcSaveFileOpen(pool_, nullptr, L"", 0, 1, 0, 8, 0), nullptr);
  EXPECT_EQ(GetFileAttributesW(path_.c_str()), INVALID_FILE_ATTRIBUTES);
}

// The mark goes before the first text only; a pair split between two writes is
// joined again; a lone surrogate becomes U+FFFD.
TEST_F(SaveFile, EncodingsMarksAndSplitPairs) {
  const std::vector<std::wstring> pieces = {L"a\u00e9", L"\U0001D11E", std::wstring(1, L'\xD834'), L"\xDD1E\u20ac"};
  const std::string clef = "\xF0\x9D\x84\x9E";
  EXPECT_EQ(Written(KC_SAVE_NO_ENCODING, pieces), "a\xC3\xA9" + clef + clef + "\xE2\x82\xAC");
  EXPECT_EQ(Written(KC_SAVE_UTF8, pieces),
            "\xEF\xBB\xBF"
            "a\xC3\xA9" +
                clef + clef + "\xE2\x82\xAC");
  EXPECT_EQ(Written(KC_SAVE_UTF16LE, {L"a\u20ac"}), std::string("\xFF\xFE"
                                                                "a\0\xAC\x20",
                                                                6));
  EXPECT_EQ(Written(KC_SAVE_UTF16BE, {L"a\u20ac"}), std::string("\xFE\xFF\0a\x20\xAC", 6));
  EXPECT_EQ(Written(KC_SAVE_ANSI, {L"ab", L"c"}), "abc");
  EXPECT_EQ(Written(KC_SAVE_UTF8, {std::wstring(1, L'\xD834'), L"x"}), "\xEF\xBB\xBF\xEF\xBF\xBDx");
  EXPECT_EQ(Written(KC_SAVE_NO_ENCODING, {std::wstring(1, L'\xD834')}), "\xEF\xBF\xBD");
  // More than the buffer holds arrives whole.
  const std::wstring many(200000, L'\u00e9');
  std::string twoBytes;
  for (size_t i = 0; i < many.size(); ++i) twoBytes += "\xC3\xA9";
  EXPECT_EQ(Written(KC_SAVE_NO_ENCODING, {many}), twoBytes);
}

TEST_F(SaveFile, BytesGoAsTheyStandWithoutAMark) {
  KcSaveFile* record = Open(KC_SAVE_UTF16LE);
  ASSERT_NE(record, nullptr);
  const char bytes[] = {0x09, 0x00, 0x04, 0x00};
  EXPECT_EQ(KcTextFileWriteBytes(record->file, bytes, sizeof bytes), sizeof bytes);
  EXPECT_EQ(KcTextFileClose(record->file, 1, KC_SAVE_UTF16LE), 1);
  record->file = nullptr;
  KcSaveFileFree(record);
  EXPECT_EQ(bytesOf(path_), std::string(bytes, sizeof bytes));
}

// Linux's full device through Wine's Z: drive refuses every byte: the write that
// reaches the disk and every later one say so, and so does the close.
TEST_F(SaveFile, RefusedWritesAreReported) {
  KcSaveFile* record = KcSaveFileOpen(pool_, nullptr, L"Z:\\dev\\full", 0, 1, 0, KC_SAVE_UTF16LE, 0);
  ASSERT_NE(record, nullptr) << GetLastError();
  // Small writes wait in the buffer; the close finds the disk full.
  EXPECT_EQ(KcTextFileWrite(record->file, L"abc", 6, KC_SAVE_UTF16LE), 6u);
  EXPECT_EQ(KcTextFileClose(record->file, 0, KC_SAVE_UTF16LE), 0);
  const std::wstring large(100000, L'x');
  EXPECT_LT(KcTextFileWrite(record->file, large.data(), 200000, KC_SAVE_UTF16LE), 200000u);
  EXPECT_EQ(KcTextFileWriteBytes(record->file, "x", 1), 0u);
  EXPECT_EQ(KcTextFileClose(record->file, 1, KC_SAVE_UTF16LE), 0);
  record->file = nullptr;
  KcSaveFileFree(record);
  EXPECT_EQ(KcTextFileClose(nullptr, 1, KC_SAVE_UTF16LE), 0);
}

}  // namespace
