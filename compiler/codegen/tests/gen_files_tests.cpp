// The native build's file helpers on real files: the escaped conversion, long formatted
// writes, the cancelled mark of a quiet host, copies, extensions and temporary names.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "codegen/cg_files.h"
#include "kxnativebuild.h"
#include "kxsupport/temp.h"

namespace {

// Binary mode keeps line ends and high bytes as they lie on disk, so comparisons are byte for
// byte. A file that cannot be opened reads as an empty string.
std::string ReadBytes(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class GenFilesTest : public ::testing::Test {
 protected:
  // The cancelled mark belongs to no handle and no test, so it is cleared here and again in
  // TearDown: a mark left set would make the next test's writes return -1.
  void SetUp() override {
    cmgen_setQuietHost(1);
    cmgen_resetCancelled();
    dir = kxsupport::FreshTempPath(L"cgfiles", L"dir");
    ASSERT_TRUE(CreateDirectoryW(dir.c_str(), nullptr));
  }
  // The search also finds "." and "..", on which DeleteFileW merely fails. RemoveDirectoryW needs
  // an empty directory, so the files go first and the search handle is closed before it.
  void TearDown() override {
    cmgen_resetCancelled();
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileW((dir + L"\\*").c_str(), &found);
    if (h != INVALID_HANDLE_VALUE) {
      do DeleteFileW((dir + L"\\" + found.cFileName).c_str());
      while (FindNextFileW(h, &found));
      FindClose(h);
    }
    RemoveDirectoryW(dir.c_str());
  }
  // What one formatted write of `text` leaves in a fresh file.
  std::string Written(const wchar_t* text) {
    const std::wstring path = dir + L"\\w.c";
    // CG_OPEN_CREATE empties the w.c of an earlier call, so the cases of a loop can share one
    // name.
    int32_t handle = openFileWithRetry(path.c_str(), CG_OPEN_CREATE);
    EXPECT_NE(handle, CG_NO_FILE);
    EXPECT_GE(writeGenerationText(handle, L"%s", text), 0);
    closeGenerationFile(&handle);
    return ReadBytes(path);
  }
  std::wstring dir;
};

TEST_F(GenFilesTest, TextTheCodePageCannotHoldIsEscapedWhole) {
  const struct {
    const wchar_t* text;
    const char* bytes;
  } cases[] = {
      {L"int a;\n", "int a;\n"},
      {L"a\u00e9b",
       "a\xe9"
       "b"},                                    // the code page holds it: converted
      {L"a\u4e00b\u00e9", "a\\x4e00b\\x00e9"},  // one character it lacks: all escaped
      {L"\U0001F600", "\\xd83d\\xde00"},        // a pair, each half escaped
  };
  for (const auto& c : cases) EXPECT_EQ(Written(c.text), c.bytes);
}

// The return value counts characters: 3000 of name plus the 7 of " = 42;\n" make 3007.
TEST_F(GenFilesTest, LongFormattedWritesAreWrittenWhole) {
  std::wstring line(5000, L'x');
  line += L"\u4e00";
  std::string expected(5000, 'x');
  expected += "\\x4e00";
  EXPECT_EQ(Written(line.c_str()), expected);
  const std::wstring path = dir + L"\\f.c";
  int32_t handle = openFileWithRetry(path.c_str(), CG_OPEN_CREATE);
  EXPECT_EQ(writeGenerationText(handle, L"%s = %d;\n", std::wstring(3000, L'n').c_str(), 42), 3007);
  closeGenerationFile(&handle);
  EXPECT_EQ(ReadBytes(path), std::string(3000, 'n') + " = 42;\n");
}

// The handle is opened before the mark is set, so the -1 results come from the mark and not from a
// bad handle. After the reset the same handle writes again, and "int a;\n" has left no trace.
TEST_F(GenFilesTest, ACancelledBoxFailsEveryLaterWriteUntilTheNextBuild) {
  const std::wstring path = dir + L"\\c.c";
  int32_t handle = openFileWithRetry(path.c_str(), CG_OPEN_CREATE);
  ASSERT_NE(handle, CG_NO_FILE);
  EXPECT_FALSE(cmgen_isCancelled());
  EXPECT_EQ(openFileWithRetry((dir + L"\\missing\\x.c").c_str(), CG_OPEN_CREATE), CG_NO_FILE);
  EXPECT_TRUE(cmgen_isCancelled());
  EXPECT_EQ(showGenerationError(CG_MSG_IO, nullptr), CG_ANSWER_CANCEL);
  EXPECT_EQ(writeGenerationText(handle, L"int a;\n"), -1);
  EXPECT_EQ(writeGenerationBytes(handle, "abc", 3, 0), -1);
  cmgen_resetCancelled();
  EXPECT_EQ(writeGenerationText(handle, L"int b;\n"), 7);
  EXPECT_EQ(writeGenerationBytes(handle, L"ab", 4, 1), 2);
  closeGenerationFile(&handle);
  EXPECT_EQ(handle, CG_NO_FILE);
  EXPECT_EQ(ReadBytes(path), "int b;\nab");
}

TEST_F(GenFilesTest, BlocksReadBackRawAndConverted) {
  const std::wstring source = dir + L"\\s.bin", copy = dir + L"\\d.bin";
  std::string bytes;
  for (int i = 0; i < 20000; ++i) bytes += static_cast<char>('a' + i % 26);
  std::ofstream(source.c_str(), std::ios::binary) << bytes;
  EXPECT_EQ(copyGenerationFile(nullptr, source.c_str(), copy.c_str()), 1);
  EXPECT_EQ(ReadBytes(copy), bytes);
  EXPECT_EQ(copyGenerationFile(nullptr, (dir + L"\\none.bin").c_str(), copy.c_str()), 0);

  // The failed copy above may have set the cancelled mark, which would spoil what follows.
  cmgen_resetCancelled();
  int32_t handle = openFileWithRetry(source.c_str(), CG_OPEN_READ);
  ASSERT_NE(handle, CG_NO_FILE);
  wchar_t wide[8];
  // Three file bytes are consumed for the three characters, so the raw read that follows starts at
  // "d".
  EXPECT_EQ(readGenerationBytes(handle, wide, 8, 1), 3);  // 8 bytes: 3 characters and the end
  EXPECT_EQ(std::wstring(wide), L"abc");
  char raw[4];
  EXPECT_EQ(readGenerationBytes(handle, raw, 4, 0), 4);
  EXPECT_EQ(std::string(raw, 4), "defg");
  EXPECT_EQ(readGenerationBytes(handle, raw, 0, 0), 0);
  closeGenerationFile(&handle);
}

// The last dot decides, so a.b.c keeps "a.b". The capacity counts the terminator: 7 leaves room
// for "app.ma".
TEST_F(GenFilesTest, ExtensionsAreReplacedOrAppended) {
  const struct {
    const wchar_t* path;
    size_t capacity;
    const wchar_t* extension;
    const wchar_t* result;
  } cases[] = {
      {L"c:\\w\\app.exe", 64, L"def", L"c:\\w\\app.def"},
      {L"c:\\w\\app", 64, L"lnk", L"c:\\w\\app.lnk"},
      {L"a.b.c", 64, L"pch", L"a.b.pch"},
      {L"app.x", 7, L"manifest", L"app.ma"},
  };
  for (const auto& c : cases) {
    wchar_t path[64];
    wcscpy(path, c.path);
    replaceExtension(path, c.capacity, c.extension);
    EXPECT_STREQ(path, c.result) << c.path;
  }
}

TEST_F(GenFilesTest, TemporaryNamesStepBackPastFilesThatExist) {
  const std::wstring pattern = dir + L"\\kx######.c";
  wchar_t first[MAX_PATH];
  wcscpy(first, pattern.c_str());
  // Success also creates the file, and that is what forces the second call with the same pattern
  // to another name. A pattern without the # run gives null.
  ASSERT_NE(makeUniqueTempFile(nullptr, first), nullptr);
  EXPECT_NE(GetFileAttributesW(first), INVALID_FILE_ATTRIBUTES);
  const std::wstring name = first + dir.size() + 1;
  // "kx", six replaced characters and ".c" make 10, so positions 2 to 7 hold the generated part.
  ASSERT_EQ(name.size(), 10u);
  for (size_t k = 2; k < 8; ++k) EXPECT_TRUE(iswdigit(name[k]) || (name[k] >= L'a' && name[k] <= L'z')) << name;
  wchar_t second[MAX_PATH];
  wcscpy(second, pattern.c_str());
  ASSERT_NE(makeUniqueTempFile(nullptr, second), nullptr);
  EXPECT_STRNE(first, second);
  wchar_t none[MAX_PATH] = L"c:\\no-places.c";
  EXPECT_EQ(makeUniqueTempFile(nullptr, none), nullptr);
}

}  // namespace
