/*
 * Writes short texts through the file functions and compares the bytes that reach the disk with
 * the expected encoding. The helper written does the round trip: create, write piece by piece,
 * close, read back, delete. Two variables travel from write to write, one for a surrogate still
 * waiting for its partner and one telling whether the byte order mark is still due. The temporary
 * names are fixed, so two runs at the same time would disturb each other.
 */
#include "kxcommon/kc_file.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

std::wstring tempFile(const wchar_t* name) {
  wchar_t folder[MAX_PATH + 1] = {};
  GetTempPathW(MAX_PATH + 1, folder);
  // GetTempPathW ends the folder with a backslash, so the name is appended as it is.
  return std::wstring(folder) + name;
}

std::string bytesOf(const std::wstring& path) {
  // Binary mode keeps CR LF as two bytes. A file that cannot be opened reads as an empty string.
  std::ifstream in(path.c_str(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes the pieces one write each, as the text writer writes its lines.
std::string written(int code, std::initializer_list<std::wstring> pieces, bool carry = true) {
  const std::wstring path = tempFile(L"kc_file_write.txt");
  KCFILE file = KcFileCreate(path.c_str());
  EXPECT_NE(file, nullptr);
  KCPOOL pool = KcPoolCreate(0);
  uint32_t state = 0;
  int first = 1;
  for (const std::wstring& piece : pieces)
    EXPECT_EQ(KcFileWriteText(pool, file, piece.data(), static_cast<int>(piece.size()), carry ? &state : nullptr,
                              &first, code),
              KC_FILE_OK);
  // The flag has to be cleared even for an encoding without a mark. An empty list of pieces would
  // leave it at 1, so callers pass at least one.
  EXPECT_EQ(first, 0);
  KcFileClose(file);
  KcPoolDestroy(pool);
  std::string bytes = bytesOf(path);
  EXPECT_EQ(KcFileDelete(path.c_str()), 1);
  return bytes;
}

TEST(FileWrite, EncodingsAndByteOrderMarks) {
  struct Case {
    int code;
    std::string expected;
  };
  // The UTF-16 text contains zero bytes and so needs its length: 2 for the mark and 5 characters
  // of 2 make 12. The literals are split after the mark because a hex escape would swallow the
  // letter a.
  const Case cases[] = {
      {KC_TEXT_ANSI, "a\tb\r\n"},
      {KC_TEXT_UTF16LE, std::string("\xFF\xFE"
                                    "a\0\t\0b\0\r\0\n\0",
                                    12)},
      {KC_TEXT_UTF8BOM,
       "\xEF\xBB\xBF"
       "a\tb\r\n"},
      {KC_TEXT_UTF8, "a\tb\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(written(c.code, {L"a\tb", L"\r\n"}), c.expected) << c.code;
  EXPECT_EQ(written(KC_TEXT_UTF8, {L"\x00E9\x20AC"}), "\xC3\xA9\xE2\x82\xAC");
}

TEST(FileWrite, SurrogatePairsSplitBetweenWritesStayWhole) {
  // U+1F600 as two writes; with the state it is one character, without it two U+FFFD.
  EXPECT_EQ(written(KC_TEXT_UTF8, {L"x\xD83D", L"\xDE00y"}), "x\xF0\x9F\x98\x80y");
  EXPECT_EQ(written(KC_TEXT_UTF8, {L"x\xD83D", L"\xDE00y"}, false), "x\xEF\xBF\xBD\xEF\xBF\xBDy");
  // Lone surrogates become U+FFFD; a carried one not followed by its partner too.
  EXPECT_EQ(written(KC_TEXT_UTF8, {L"\xDC00", L"\xD800", L"z"}), "\xEF\xBF\xBD\xEF\xBF\xBDz");
  // UTF-16 is written as it stands.
  EXPECT_EQ(written(KC_TEXT_UTF16LE, {L"\xD83D", L"\xDE00"}), std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6));
}

TEST(FileWrite, LongTextsCrossTheConversionChunks) {
  std::wstring text;
  // Each group of three units becomes 2 + 4 = 6 bytes. With chunks whose size is no multiple of
  // three, the chunk ends drift through the group and some fall inside the surrogate pair.
  for (int i = 0; i < 20000; ++i) text += L"\x00E9\xD83D\xDE00";
  const std::string bytes = written(KC_TEXT_UTF8, {text});
  ASSERT_EQ(bytes.size(), 20000u * 6u);
  for (size_t i = 0; i < bytes.size(); i += 6) ASSERT_EQ(bytes.substr(i, 6), "\xC3\xA9\xF0\x9F\x98\x80") << i;
}

TEST(FileWrite, BadArgumentsAreRefused) {
  const std::wstring path = tempFile(L"kc_file_bad.txt");
  KCFILE file = KcFileCreate(path.c_str());
  ASSERT_NE(file, nullptr);
  int first = 1;
  EXPECT_EQ(KcFileWriteText(nullptr, nullptr, L"a", 1, nullptr, &first, KC_TEXT_UTF8), KC_FILE_EINVAL);
  EXPECT_EQ(KcFileWriteText(nullptr, file, L"a", 1, nullptr, &first, 4), KC_FILE_EINVAL);
  EXPECT_EQ(KcFileWriteText(nullptr, file, L"a", 1, nullptr, &first, -1), KC_FILE_EINVAL);
  EXPECT_EQ(KcFileWriteText(nullptr, file, nullptr, 3, nullptr, &first, KC_TEXT_UTF8), KC_FILE_EINVAL);
  EXPECT_EQ(first, 1);  // nothing written: the mark is still due
  // Null text is accepted when its length is 0, unlike the length of 3 above.
  EXPECT_EQ(KcFileWriteText(nullptr, file, nullptr, 0, nullptr, nullptr, KC_TEXT_UTF8), KC_FILE_OK);
  EXPECT_EQ(KcFileWrite(nullptr, "a", 1), KC_FILE_EINVAL);
  EXPECT_EQ(KcFileWrite(file, nullptr, 1), KC_FILE_EINVAL);
  KcFileClose(file);
  KcFileClose(nullptr);
  EXPECT_EQ(bytesOf(path), "");
  EXPECT_EQ(KcFileDelete(path.c_str()), 1);
  EXPECT_EQ(KcFileDelete(path.c_str()), 0);
  EXPECT_EQ(KcFileDelete(nullptr), 0);
  EXPECT_EQ(KcFileCreate(L""), nullptr);
  EXPECT_EQ(KcFileCreate(nullptr), nullptr);
  EXPECT_EQ(KcFileCreate(L"Z:\\no\\such\\folder\\x.txt"), nullptr);
}

TEST(FileWrite, AFullDiskIsAWriteError) {
  // A handle opened for reading refuses writes as a full disk does.
  const std::wstring path = tempFile(L"kc_file_ro.txt");
  KcFileClose(KcFileCreate(path.c_str()));
  // OPEN_EXISTING needs the file created just before. The handle does not share deletion, so it
  // has to be closed before the file can be deleted.
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(KcFileWriteText(nullptr, reinterpret_cast<KCFILE>(h), L"abc", -1, nullptr, nullptr, KC_TEXT_UTF8),
            KC_FILE_EWRITE);
  KcFileClose(reinterpret_cast<KCFILE>(h));
  KcFileDelete(path.c_str());
}

}  // namespace
