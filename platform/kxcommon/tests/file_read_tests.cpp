// Text files read back in each encoding the writers offer, the file-name part of a
// path, and the heap copy of a string object's text.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "kxcommon/kc_file.h"
#include "kxcommon/kc_pool.h"
#include "kxcommon/kc_string.h"

namespace {

std::wstring TempFile(const wchar_t* name) {
  wchar_t folder[MAX_PATH + 1] = {};
  GetTempPathW(MAX_PATH + 1, folder);
  return std::wstring(folder) + std::to_wstring(GetCurrentProcessId()) + L"_" + name;
}

TEST(FileRead, ReadsBackEveryEncoding) {
  const std::wstring path = TempFile(L"kc_file_read.txt");
  const std::wstring text = L"line \u00e9\u20ac \U0001F600\r\nnext";
  for (int code : {KC_TEXT_UTF16LE, KC_TEXT_UTF8BOM, KC_TEXT_UTF8}) {
    KCFILE file = KcFileCreate(path.c_str());
    ASSERT_NE(file, nullptr);
    int first = 1;
    ASSERT_EQ(KcFileWriteText(nullptr, file, text.c_str(), -1, nullptr, &first, code), KC_FILE_OK);
    KcFileClose(file);
    int length = -1, encoding = -1;
    wchar_t* read = KcFileReadText(path.c_str(), &length, &encoding);
    ASSERT_NE(read, nullptr) << code;
    EXPECT_EQ(std::wstring(read), text) << code;
    EXPECT_EQ(length, static_cast<int>(text.size())) << code;
    EXPECT_EQ(encoding, code);
    KcDelete(read);
  }
  // Bytes that are no UTF-8 are read in the ANSI code page.
  KCFILE file = KcFileCreate(path.c_str());
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(KcFileWrite(file, "caf\xE9", 4), KC_FILE_OK);
  KcFileClose(file);
  int encoding = -1;
  wchar_t* ansi = KcFileReadText(path.c_str(), nullptr, &encoding);
  ASSERT_NE(ansi, nullptr);
  EXPECT_EQ(encoding, KC_TEXT_ANSI);
  EXPECT_EQ(wcslen(ansi), 4u);
  KcDelete(ansi);
  DeleteFileW(path.c_str());
  EXPECT_EQ(KcFileReadText(path.c_str(), nullptr, nullptr), nullptr);
  EXPECT_EQ(KcFileReadText(nullptr, nullptr, nullptr), nullptr);
}

// UTF-16 big-endian after its byte-order mark (what a save as Unicode BE writes), read
// while the writer still holds the file open.
TEST(FileRead, BigEndianWhileTheWriterHoldsIt) {
  const std::wstring path = TempFile(L"kc_file_read_be.txt");
  HANDLE writer = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  const char bytes[] = "\xFE\xFF\x00\x61\x03\xA9\x20\xAC\xD8\x3D\xDE\x00";
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(writer, bytes, sizeof(bytes) - 1, &written, nullptr));
  int length = -1, encoding = -1;
  wchar_t* read = KcFileReadText(path.c_str(), &length, &encoding);
  CloseHandle(writer);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(std::wstring(read), L"a\u03a9\u20ac\U0001F600");
  EXPECT_EQ(length, 5);
  EXPECT_EQ(encoding, KC_TEXT_UTF16BE);
  KcDelete(read);
  DeleteFileW(path.c_str());
}

TEST(FileRead, FileNameOfAPath) {
  const struct {
    const wchar_t* path;
    const wchar_t* name;
  } cases[] = {{L"C:\\a\\b.txt", L"b.txt"},
               {L"b.txt", L"b.txt"},
               {L"C:b.txt", L"b.txt"},
               {L"dir/sub/c.htm", L"c.htm"},
               {L"C:\\a\\", L""}};
  for (const auto& c : cases) EXPECT_STREQ(KcPathGetFileName(c.path), c.name);
  EXPECT_EQ(KcPathGetFileName(nullptr), nullptr);
}

TEST(FileRead, StringObjectCopy) {
  IKcString* object = nullptr;
  ASSERT_EQ(KcStringCreate(L"held text", &object), S_OK);
  wchar_t* copy = KcStringObjectCopy(object);
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy, L"held text");
  KcDelete(copy);
  object->Release();
  EXPECT_EQ(KcStringObjectCopy(nullptr), nullptr);
}

}  // namespace

// The whole text of an open file into a pool block, its encoding decoded: read from the
// start even when the handle stands at the end of what it wrote, the handle left open.
TEST(FileRead, OpenFileIntoThePool) {
  const std::wstring path = TempFile(L"kc_file_read_ex.txt");
  const struct {
    std::string bytes;
    const wchar_t* text;
    int encoding;
  } cases[] = {
      {std::string("\xFF\xFE"
                   "a\0\xA9\x03",
                   6),
       L"a\u03a9", KC_TEXT_UTF16LE},
      {std::string("\xFE\xFF\0a\x03\xA9", 6), L"a\u03a9", KC_TEXT_UTF16BE},
      {"\xEF\xBB\xBF"
       "caf\xC3\xA9\r\n",
       L"caf\u00e9\r\n", KC_TEXT_UTF8BOM},
      {"caf\xC3\xA9", L"caf\u00e9", KC_TEXT_UTF8},
      {"caf\xE9", nullptr, KC_TEXT_ANSI},  // the ANSI code page's own letter
      {"", L"", KC_TEXT_UTF8},
  };
  KCPOOL pool = KcPoolCreate(0);
  ASSERT_NE(pool, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.encoding);
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ASSERT_TRUE(c.bytes.empty() ||
                WriteFile(file, c.bytes.data(), static_cast<DWORD>(c.bytes.size()), &written, nullptr));
    wchar_t* text = nullptr;
    int encoding = -1;
    const int length = KcFileReadTextEx(pool, nullptr, file, &text, &encoding);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(encoding, c.encoding);
    EXPECT_EQ(length, static_cast<int>(wcslen(text)));
    if (c.text) {
      EXPECT_EQ(std::wstring(text), c.text);
    } else {
      wchar_t expected[8] = {};
      MultiByteToWideChar(CP_ACP, 0, c.bytes.data(), static_cast<int>(c.bytes.size()), expected, 8);
      EXPECT_EQ(std::wstring(text), expected);
    }
    EXPECT_TRUE(KcPoolOwns(pool, text));
    KcPoolFree(pool, text);
    // Still open: a second read gives the same text again.
    EXPECT_EQ(KcFileReadTextEx(pool, nullptr, file, &text, nullptr), length);
    KcPoolFree(pool, text);
    CloseHandle(file);
  }

  // Refused: no pool, no out text, no handle, a handle that cannot read.
  HANDLE writeOnly = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(writeOnly, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(writeOnly, "text", 4, &written, nullptr));
  wchar_t* text = reinterpret_cast<wchar_t*>(1);
  EXPECT_EQ(KcFileReadTextEx(pool, nullptr, writeOnly, &text, nullptr), -1);
  EXPECT_EQ(text, nullptr);
  CloseHandle(writeOnly);
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  text = reinterpret_cast<wchar_t*>(1);
  EXPECT_EQ(KcFileReadTextEx(nullptr, nullptr, file, &text, nullptr), -1);
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(KcFileReadTextEx(pool, nullptr, file, nullptr, nullptr), -1);
  CloseHandle(file);
  EXPECT_EQ(KcFileReadTextEx(pool, nullptr, INVALID_HANDLE_VALUE, &text, nullptr), -1);
  EXPECT_EQ(KcFileReadTextEx(pool, nullptr, nullptr, &text, nullptr), -1);
  KcPoolDestroy(pool);
  DeleteFileW(path.c_str());
}
