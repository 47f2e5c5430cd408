// kxtoolapi in process, through its exports: argument checks and the message store, the
// exact buffer sizes of export, the export header on import, object names, the stages of
// a list import and single-byte sessions. Libraries are made and read back through
// kxcommon's library engine.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "kxcommon/kc_lib.h"
#include "kxsupport/temp.h"
#include "kxtoolapi/kxtoolapi.h"

namespace {

std::wstring Message(KXTILVAR_Session session) {
  wchar_t text[256] = {};
  KXTILVAR_SessionGetError(session, text, 256);
  return text;
}

void Put(const std::wstring& library, const wchar_t* entry, const std::string& bytes, const wchar_t* comment) {
  KCPOOL pool = KcPoolCreate(0);
  KCLIB handle = KcLibOpen(pool, library.c_str(), KC_LIB_READWRITE, 0);
  ASSERT_NE(handle, nullptr);
  KcLibEntryRecord* description = KcLibEntryInfoFromComment(pool, comment);
  ASSERT_EQ(KcLibEntryOpen(handle, entry, KC_LIB_READWRITE, description), 0);
  if (!bytes.empty()) {
    ASSERT_EQ(KcLibEntryWrite(handle, bytes.data(), static_cast<uint32_t>(bytes.size())),
              static_cast<int>(bytes.size()));
  }
  ASSERT_EQ(KcLibEntryClose(handle), 0);
  KcLibClose(handle);
  KcPoolDestroy(pool);
}

// The entry's body, or "<none>".
std::string Read(const std::wstring& library, const wchar_t* entry) {
  KCPOOL pool = KcPoolCreate(0);
  KCLIB handle = KcLibOpen(pool, library.c_str(), KC_LIB_READ, 0);
  std::string body = "<none>";
  if (handle && KcLibEntryOpen(handle, entry, KC_LIB_READ, nullptr) == 0) {
    body.clear();
    char chunk[4096];
    int n;
    while ((n = KcLibEntryRead(handle, chunk, sizeof chunk)) > 0) body.append(chunk, static_cast<size_t>(n));
    KcLibEntryClose(handle);
  }
  KcLibFree(handle);
  KcPoolDestroy(pool);
  return body;
}

std::string Wide(const std::wstring& text) {
  return std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2);
}

class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    library_ = kxsupport::FreshTempPath(L"kxtoolapi", L"a.kxl");
    ASSERT_NE(session_ = KXTILVAR_SessionOpen(), nullptr);
    ASSERT_EQ(KXTILVAR_LibraryCreate(session_, library_.c_str(), L"test library"), 0);
    Put(library_, L"app.apl", "x", L"");
  }
  void TearDown() override {
    KXTILVAR_SessionClose(session_);
    DeleteFileW(library_.c_str());
  }
  void Ready() {
    const wchar_t* list[] = {library_.c_str()};
    ASSERT_EQ(KXTILVAR_SessionSetLibraryList(session_, reinterpret_cast<const KXTILVAR_TEXT*>(list), 1), 0);
    ASSERT_EQ(KXTILVAR_SessionSetCurrentAppl(session_, library_.c_str(), L"app"), 0);
  }
  int32_t Import(const wchar_t* name, int32_t type, const std::string& bytes, const wchar_t* comment = nullptr) {
    return KXTILVAR_CompileEntryImport(session_, library_.c_str(), name, type, comment, bytes.data(),
                                       static_cast<int32_t>(bytes.size()), nullptr, nullptr);
  }
  std::wstring library_;
  KXTILVAR_Session session_ = nullptr;
};

TEST_F(SessionTest, NullArgumentsLeaveTheMessageUntouched) {
  const wchar_t* missing[] = {L"Z:\\no\\such.kxl"};
  EXPECT_EQ(KXTILVAR_SessionSetLibraryList(session_, reinterpret_cast<const KXTILVAR_TEXT*>(missing), 1), -4);
  const std::wstring before = Message(session_);
  EXPECT_EQ(before, L"Library 'Z:\\no\\such.kxl' failed to open");
  char buffer[8];
  int32_t size = 0;
  const int32_t codes[] = {
      KXTILVAR_SessionSetLibraryList(session_, nullptr, 1),
      KXTILVAR_SessionSetLibraryList(session_, reinterpret_cast<const KXTILVAR_TEXT*>(missing), 0),
      KXTILVAR_SessionSetCurrentAppl(session_, library_.c_str(), nullptr),
      KXTILVAR_LibraryCreate(session_, nullptr, L""),
      KXTILVAR_LibraryDirectory(session_, library_.c_str(), nullptr, 0, nullptr, nullptr),
      KXTILVAR_LibraryEntryExportEx(session_, library_.c_str(), L"x", 4, nullptr, 10, &size),
      KXTILVAR_LibraryEntryExport(session_, library_.c_str(), L"x", 4, buffer, 0),
      KXTILVAR_CompileEntryImport(session_, library_.c_str(), L"x", 4, nullptr, "ab", 0, nullptr, nullptr),
      KXTILVAR_LibraryEntryCopy(session_, library_.c_str(), nullptr, L"x", 4),
      KXTILVAR_ConfigureSession(session_, nullptr),
      KXTILVAR_SetDebug(nullptr, 1),
      KXTILVAR_ApplicationRebuild(nullptr, 0, nullptr, nullptr)};
  for (int32_t code : codes) EXPECT_EQ(code, -1);
  EXPECT_EQ(Message(session_), before);
  EXPECT_EQ(size, 0);
}

TEST_F(SessionTest, MessagesStayWithin255Characters) {
  const std::wstring name = L"Z:\\" + std::wstring(400, L'n') + L".kxl";
  EXPECT_EQ(KXTILVAR_LibraryCommentModify(session_, name.c_str(), L"c"), -4);
  const std::wstring message = Message(session_);
  ASSERT_EQ(message.size(), 255u);
  EXPECT_EQ(message.substr(0, 12), L"Library 'Z:\\");
  EXPECT_EQ(message.substr(message.size() - 16), L"' failed to open");
  wchar_t one[1] = {L'x'};
  KXTILVAR_SessionGetError(session_, one, 1);
  EXPECT_EQ(one[0], L'\0');
  EXPECT_EQ(KXTILVAR_SetDebug(session_, 1), 0);
  EXPECT_EQ(KXTILVAR_SetDebug(session_, 0), 0);
  EXPECT_EQ(KXTILVAR_SetDebug(session_, 0), 0);
}

TEST_F(SessionTest, ExportBufferSizes) {
  Ready();
  const std::string source(100, 'a');  // 50 UTF-16 units of 0x6161
  ASSERT_EQ(Import(L"q_sizes", KXTILVAR_QUERY, source), 0);
  std::vector<char> buffer(200, 'z');
  int32_t size = -1;
  // With an out size: exactly 100 bytes fit without a terminator, 102 get one.
  EXPECT_EQ(KXTILVAR_LibraryEntryExportEx(session_, library_.c_str(), L"q_sizes", 4, buffer.data(), 100, &size), 0);
  EXPECT_EQ(size, 100);
  EXPECT_EQ(std::string(buffer.data(), 100), source);
  EXPECT_EQ(buffer[100], 'z');
  EXPECT_EQ(KXTILVAR_LibraryEntryExportEx(session_, library_.c_str(), L"q_sizes", 4, buffer.data(), 102, &size), 0);
  EXPECT_EQ(std::string(buffer.data() + 100, 2), std::string(2, '\0'));
  EXPECT_EQ(KXTILVAR_LibraryEntryExportEx(session_, library_.c_str(), L"q_sizes", 4, buffer.data(), 99, &size), -10);
  EXPECT_EQ(size, 100);
  // Without one the terminator is needed.
  std::fill(buffer.begin(), buffer.end(), 'z');
  EXPECT_EQ(KXTILVAR_LibraryEntryExport(session_, library_.c_str(), L"q_sizes", 4, buffer.data(), 101), -10);
  EXPECT_EQ(buffer[0], 'z');
  EXPECT_EQ(KXTILVAR_LibraryEntryExport(session_, library_.c_str(), L"q_sizes", 4, buffer.data(), 102), 0);
  // UTF-8 of non-ASCII text is sized in bytes, not characters.
  const std::wstring text = L"\u00e9\u00e9\u00e9\u20ac";
  ASSERT_EQ(Import(L"q_utf8", KXTILVAR_QUERY, Wide(text)), 0);
  KXTILVAR_Config config{0, KXTILVAR_UTF8, 0, 0, 0, nullptr, 0, 1};
  ASSERT_EQ(KXTILVAR_ConfigureSession(session_, &config), 0);
  EXPECT_EQ(KXTILVAR_LibraryEntryExport(session_, library_.c_str(), L"q_utf8", 4, buffer.data(), 9), -10);
  EXPECT_EQ(KXTILVAR_LibraryEntryExport(session_, library_.c_str(), L"q_utf8", 4, buffer.data(), 10), 0);
  EXPECT_EQ(std::string(buffer.data(), 10), std::string("\xc3\xa9\xc3\xa9\xc3\xa9\xe2\x82\xac", 10));
  // A binary entry that is not there.
  std::fill(buffer.begin(), buffer.end(), 'z');
  EXPECT_EQ(KXTILVAR_LibraryEntryExportEx(session_, library_.c_str(), L"q_sizes", 11, buffer.data(), 50, &size), -3);
  EXPECT_EQ(Message(session_), L"'q_sizes.bin' was not found");
  EXPECT_EQ(size, 0);
  EXPECT_EQ(buffer[0], '\0');
}

TEST_F(SessionTest, BinaryEntriesRoundTrip) {
  Ready();
  Put(library_, L"w_main.bin", std::string("\x01\x02\xff", 3), L"");
  Put(library_, L"w_main.srw", Wide(L"src"), L"");
  Put(library_, L"w_main.win", "obj", L"");
  wchar_t text[64] = {};
  int32_t size = 0;
  ASSERT_EQ(KXTILVAR_LibraryEntryExportEx(session_, library_.c_str(), L"w_main", 11, text, sizeof text, &size), 0);
  EXPECT_EQ(std::wstring(text), L"0102FF");
  EXPECT_EQ(size, 12);
  ASSERT_EQ(Import(L"w_copy", KXTILVAR_BINARY, Wide(text)), 0);
  EXPECT_EQ(Read(library_, L"w_copy.bin"), std::string("\x01\x02\xff", 3));
  KXTILVAR_EntryInfo info{};
  ASSERT_EQ(KXTILVAR_LibraryEntryInformation(session_, library_.c_str(), L"w_main", 11, &info), 0);
  // 4 * 1996 + 8 + 4 * 10 + 344 for three bytes named "w_main.bin".
  EXPECT_EQ(info.objectSize, 8376u);
  EXPECT_EQ(info.sourceSize, info.objectSize);
}

TEST_F(SessionTest, ImportRemovesTheExportHeader) {
  Ready();
  const struct {
    std::wstring given, stored;
  } cases[] = {
      {L"$KXExportHeader$q_a.srq\r\n$KXExportComments$note\r\nbody\r\n", L"body\r\n"},
      {L"$KXExportHeader$q_a.srq\r\nbody\r\n", L"body\r\n"},
      {L"// $KXExportHeader$ said\r\nbody", L"body"},
      {L"// a comment\r\n$KXExportComments$x\r\nbody", L"body"},
      {L"// an ordinary line\r\nbody", L"// an ordinary line\r\nbody"},
      {L"\ufeffbody", L"body"},
      {L"$KXExportHeader$", L""},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(Import(L"q_a", KXTILVAR_QUERY, Wide(c.given)), 0);
    EXPECT_EQ(Read(library_, L"q_a.srq"), Wide(c.stored)) << Wide(c.given);
  }
}

TEST_F(SessionTest, ObjectNames) {
  Ready();
  const struct {
    std::wstring name;
    int32_t code;
  } cases[] = {{L"  q_ok  ", 0},
               {L"q#$%-@_9", 0},
               {L"_q", 0},
               {L"1q", -9},
               {L"", -9},
               {L"   ", -9},
               {std::wstring(101, L'q'), -9},
               {std::wstring(100, L'q'), 0},
               {L"q.x", -9},
               {L"if", -9}};
  for (const auto& c : cases) EXPECT_EQ(Import(c.name.c_str(), KXTILVAR_QUERY, Wide(L"x")), c.code) << Wide(c.name);
  EXPECT_EQ(Read(library_, L"q_ok.srq"), Wide(L"x"));
}

// The library list holds each library's full long path: an import names it in any of its
// forms (another case, its short form, a relative path, a path through "..") and is taken,
// and a library beside it that is not listed is refused.
TEST_F(SessionTest, ImportNamesAListedLibraryInAnyOfItsForms) {
  Ready();
  const size_t slash = library_.rfind(L'\\');
  ASSERT_NE(slash, std::wstring::npos);
  const std::wstring folder = library_.substr(0, slash), file = library_.substr(slash + 1);
  const size_t parent = folder.rfind(L'\\');
  ASSERT_NE(parent, std::wstring::npos);
  std::wstring upper = library_;
  CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
  wchar_t shortPath[MAX_PATH] = {};
  const DWORD shortLength = GetShortPathNameW(library_.c_str(), shortPath, MAX_PATH);
  ASSERT_GT(shortLength, 0u);
  ASSERT_LT(shortLength, static_cast<DWORD>(MAX_PATH));
  wchar_t current[MAX_PATH] = {};
  ASSERT_GT(GetCurrentDirectoryW(MAX_PATH, current), 0u);
  ASSERT_TRUE(SetCurrentDirectoryW(folder.c_str()));
  const std::wstring through = folder + L"\\..\\" + folder.substr(parent + 1) + L"\\" + file;
  const std::wstring other = folder + L"\\b.kxl";
  ASSERT_EQ(KXTILVAR_LibraryCreate(session_, other.c_str(), L"not listed"), 0);
  const struct {
    std::wstring path;
    const wchar_t* name;
    int32_t code;
  } cases[] = {{upper, L"q_upper", 0},  {shortPath, L"q_short", 0}, {file, L"q_relative", 0},
               {through, L"q_dots", 0}, {other, L"q_unlisted", -6}, {L"b.kxl", L"q_unlisted", -6}};
  for (const auto& c : cases) {
    const std::string text = Wide(c.name);
    EXPECT_EQ(KXTILVAR_CompileEntryImport(session_, c.path.c_str(), c.name, KXTILVAR_QUERY, nullptr, text.data(),
                                          static_cast<int32_t>(text.size()), nullptr, nullptr),
              c.code)
        << Wide(c.path);
    EXPECT_EQ(Read(library_, (std::wstring(c.name) + L".srq").c_str()), c.code == 0 ? text : "<none>") << Wide(c.path);
  }
  EXPECT_EQ(Read(other, L"q_unlisted.srq"), "<none>");
  SetCurrentDirectoryW(current);
  DeleteFileW(other.c_str());
}

TEST_F(SessionTest, ListImportStopsAtTheFirstFailedStage) {
  Ready();
  const std::string a = Wide(L"a"), b = Wide(L"b"), c = Wide(L"c");
  const wchar_t* libraries[] = {library_.c_str(), library_.c_str(), library_.c_str()};
  const wchar_t* names[] = {L"q_one", L"u_two", L"q_three"};
  const int32_t types[] = {KXTILVAR_QUERY, KXTILVAR_USER_OBJECT, KXTILVAR_QUERY};
  const wchar_t* comments[] = {nullptr, L"second", nullptr};
  const void* sources[] = {a.data(), b.data(), c.data()};
  const int32_t lengths[] = {2, 2, 2};
  const int32_t code = KXTILVAR_CompileEntryImportList(
      session_, reinterpret_cast<const KXTILVAR_TEXT*>(libraries), reinterpret_cast<const KXTILVAR_TEXT*>(names), types,
      reinterpret_cast<const KXTILVAR_TEXT*>(comments), sources, lengths, 3, nullptr, nullptr);
  // Every source is written in stage 1; the user object does not compile here.
  EXPECT_EQ(Read(library_, L"q_one.srq"), a);
  EXPECT_EQ(Read(library_, L"u_two.sru"), b);
  EXPECT_EQ(Read(library_, L"q_three.srq"), c);
  EXPECT_EQ(code, -11);
  EXPECT_EQ(Message(session_), L"'u_two' failed to compile");
}

TEST(SingleByteSession, TextsInTheCodePage) {
  const std::wstring path = kxsupport::FreshTempPath(L"kxtoolapi", L"ansi.kxl");
  std::string narrowPath(path.size() + 1, '\0');
  WideCharToMultiByte(CP_ACP, 0, path.c_str(), -1, narrowPath.data(), static_cast<int>(narrowPath.size()), nullptr,
                      nullptr);
  narrowPath.resize(path.size());
  KXTILVAR_Session session = KXTILVAR_SessionOpenA();
  ASSERT_NE(session, nullptr);
  ASSERT_EQ(KXTILVAR_LibraryCreate(session, narrowPath.c_str(), "ansi"), 0);
  Put(path, L"app.apl", "x", L"");
  const char* list[] = {narrowPath.c_str()};
  ASSERT_EQ(KXTILVAR_SessionSetLibraryList(session, reinterpret_cast<const KXTILVAR_TEXT*>(list), 1), 0);
  ASSERT_EQ(KXTILVAR_SessionSetCurrentAppl(session, narrowPath.c_str(), "app"), 0);
  // ANSI/DBCS import and export until configured otherwise.
  const std::string source = "caf\xe9 \x80";
  ASSERT_EQ(KXTILVAR_CompileEntryImport(session, narrowPath.c_str(), "q_ansi", 4, "n\xe9", source.data(),
                                        static_cast<int32_t>(source.size()), nullptr, nullptr),
            0);
  EXPECT_EQ(Read(path, L"q_ansi.srq"), Wide(L"caf\u00e9 \u20ac"));
  char buffer[32] = {};
  int32_t size = 0;
  ASSERT_EQ(KXTILVAR_LibraryEntryExportEx(session, narrowPath.c_str(), "q_ansi", 4, buffer, sizeof buffer, &size), 0);
  EXPECT_EQ(std::string(buffer, static_cast<size_t>(size)), source);
  KXTILVAR_EntryInfoA info{};
  ASSERT_EQ(KXTILVAR_LibraryEntryInformation(session, narrowPath.c_str(), "q_ansi", 4, &info), 0);
  EXPECT_STREQ(info.comment, "n\xe9");
  // Under import encoding 2 the comment is HEXASCII too.
  KXTILVAR_Config config{0, 2, 0, 0, 0, nullptr, 2, 1};
  ASSERT_EQ(KXTILVAR_ConfigureSession(session, &config), 0);
  const std::string hex = "a\\x00e9";
  ASSERT_EQ(KXTILVAR_CompileEntryImport(session, narrowPath.c_str(), "q_hex", 4, "\\x20acx", hex.data(),
                                        static_cast<int32_t>(hex.size()), nullptr, nullptr),
            0);
  EXPECT_EQ(Read(path, L"q_hex.srq"), Wide(L"a\u00e9"));
  ASSERT_EQ(KXTILVAR_LibraryEntryInformation(session, narrowPath.c_str(), "q_hex", 4, &info), 0);
  EXPECT_STREQ(info.comment, "\x80x");
  // A message converted for the caller, cut to the buffer.
  EXPECT_EQ(KXTILVAR_LibraryEntryInformation(session, narrowPath.c_str(), "nosuch", 4, &info), -3);
  char message[8];
  KXTILVAR_SessionGetError(session, message, sizeof message);
  EXPECT_STREQ(message, "'nosuch");
  KXTILVAR_SessionClose(session);
  DeleteFileW(path.c_str());
}

}  // namespace
