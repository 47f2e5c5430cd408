// The conversion of old libraries through kxtoolapi's exports, over the scripted stand-in
// for the development core (bin/doubles/kxdevcore.dll, loaded first so that kxtoolapi's
// load by name finds it): what reaches the converters, the work copies taking the
// libraries' place, the compiler messages and the result file.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "doubles/double_script.h"
#include "kxsupport/temp.h"
#include "kxtoolapi/kxtoolapi.h"

namespace {

void Write(const std::wstring& path, const std::string& bytes) {
  FILE* file = _wfopen(path.c_str(), L"wb");
  ASSERT_NE(file, nullptr);
  fwrite(bytes.data(), 1, bytes.size(), file);
  fclose(file);
}

// Holds copies of the texts, so that a test can compare them after the export has returned and the
// session's error list has been emptied.
struct Message {
  int32_t level, line;
  std::wstring text, second;
};

// The callback gets user data 0: the messages go to the list the test names here.
std::vector<Message>* g_messages = nullptr;

// The texts are read as wide whatever the kind of session. A failed assertion leaves the function
// before the message is stored, so the message count of the test then fails as well. A null second
// text is stored as an empty one.
void KXTILVAR_CALL Collect(KXTILVAR_CompileError* error, void* userData) {
  ASSERT_EQ(userData, nullptr);
  g_messages->push_back({error->level, error->line, static_cast<const wchar_t*>(error->text),
                         error->secondText ? static_cast<const wchar_t*>(error->secondText) : L""});
}

class ConversionTest : public ::testing::Test {
 protected:
  // Loaded once for the whole suite, before the first session is opened, because a later load by
  // name gets the module that is already there.
  static void SetUpTestSuite() { ASSERT_TRUE(kxdouble::LoadDevCore()); }
  void SetUp() override {
    // Comes first, so that no variable set by an earlier test is still in force when this test
    // calls an export.
    log_ = kxdouble::Reset();
    a_ = kxsupport::FreshTempPath(L"kxconv", L"a.kxl");
    b_ = kxsupport::FreshTempPath(L"kxconv", L"b.kxl");
    Write(a_, "old a");
    Write(b_, "old b");
    g_messages = &messages_;
    ASSERT_NE(session_ = KXTILVAR_SessionOpen(), nullptr);
  }
  void TearDown() override {
    KXTILVAR_SessionClose(session_);
    // The work copies are listed too, since a failed test can leave them behind; deleting a path
    // that does not exist does no harm.
    for (const std::wstring& path : {a_, b_, log_, Work(a_), Work(b_)}) DeleteFileW(path.c_str());
    g_messages = nullptr;
  }
  // Gives the work name the export is expected to derive: "C:\t\a.kxl" becomes "C:\t\~ta.kxl".
  // Without a backslash, npos + 1 wraps to 0 and the prefix goes before the whole name.
  static std::wstring Work(const std::wstring& path) {
    const size_t at = path.rfind(L'\\') + 1;
    return path.substr(0, at) + L"~t" + path.substr(at);
  }
  static std::string Name(const std::wstring& path) {
    const std::wstring name = path.substr(path.rfind(L'\\') + 1);
    return std::string(name.begin(), name.end());
  }
  // Narrows character by character, which equals the log's UTF-8 only as long as the path is plain
  // ASCII.
  static std::string Utf8(const std::wstring& text) { return std::string(text.begin(), text.end()); }
  // The first library also serves as the application's library, so its work name is expected twice
  // in the log, as appwork and in the first pair.
  int32_t Convert(KXTILVAR_CompileCallback callback) {
    const wchar_t* libraries[] = {a_.c_str(), b_.c_str()};
    return KXTILVAR_ConvertUnicode(session_, L"app", a_.c_str(), reinterpret_cast<const KXTILVAR_TEXT*>(libraries), 2,
                                   callback);
  }
  std::wstring log_, a_, b_;
  std::vector<Message> messages_;
  KXTILVAR_Session session_ = nullptr;
};

TEST_F(ConversionTest, ConvertUnicodeHandsTheWorkNamesToTheConverterAndPutsTheCopiesInPlace) {
  EXPECT_EQ(Convert(Collect), 0);
  // Comparing the whole log also proves that the converter was called exactly once.
  EXPECT_EQ(kxsupport::ReadFileBytes(log_), "ImportAsciiKxl session=yes count=2 app=app appwork=" + Utf8(Work(a_)) +
                                                " options=0,0,0,0,0,0 " + Utf8(a_) + ">" + Utf8(Work(a_)) + " " +
                                                Utf8(b_) + ">" + Utf8(Work(b_)) + "\n");
  EXPECT_EQ(kxsupport::ReadFileBytes(a_), "converted " + Name(a_));
  EXPECT_EQ(kxsupport::ReadFileBytes(b_), "converted " + Name(b_));
  EXPECT_FALSE(kxsupport::FileExists(Work(a_)));
  EXPECT_TRUE(messages_.empty());
}

TEST_F(ConversionTest, ConvertUnicodeStatusWordDecidesTheResult) {
  struct Case {
    const wchar_t* status;
    bool callback;
    int32_t result;
    bool replaced;
    size_t messages;
  };
  // Status 1 still replaces the libraries and answers 0. Status 2 with a callback answers -11 and
  // keeps the old files, while the same status without a callback answers 0 and replaces them.
  const Case cases[] = {{L"1", true, 0, true, 2}, {L"2", true, -11, false, 2}, {L"2", false, 0, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "status " << c.status << " callback " << c.callback);
    // Written again for each case, because the case before may have replaced the libraries.
    Write(a_, "old a");
    Write(b_, "old b");
    messages_.clear();
    kxdouble::Set(L"KXDOUBLE_STATUS", c.status);
    kxdouble::Set(L"KXDOUBLE_MESSAGES", L"2");
    EXPECT_EQ(Convert(c.callback ? Collect : nullptr), c.result);
    EXPECT_EQ(kxsupport::ReadFileBytes(a_), c.replaced ? "converted " + Name(a_) : "old a");
    EXPECT_EQ(kxsupport::ReadFileBytes(b_), c.replaced ? "converted " + Name(b_) : "old b");
    EXPECT_FALSE(kxsupport::FileExists(Work(a_)));
    EXPECT_FALSE(kxsupport::FileExists(Work(b_)));
    ASSERT_EQ(messages_.size(), c.messages);
    if (c.messages) {
      EXPECT_EQ(messages_[0].text, L"(0001): Error       C0113: Error reading object source entry: object1");
      EXPECT_EQ(messages_[1].text, L"(0001): Error       C0113: Error reading object source entry: object2");
    }
  }
}

// The status word stays 0 here, so the error comes from the absent work copies alone.
TEST_F(ConversionTest, AMissingWorkCopyLeavesTheLibraryInPlace) {
  kxdouble::Set(L"KXDOUBLE_NOCOPY", L"1");
  EXPECT_EQ(Convert(Collect), KXTILVAR_E_IO);
  EXPECT_EQ(kxsupport::ReadFileBytes(a_), "old a");
  EXPECT_EQ(kxsupport::ReadFileBytes(b_), "old b");
}

TEST_F(ConversionTest, SingleByteSessionsStillPassWideTexts) {
  KXTILVAR_SessionClose(session_);
  // Stored in the same member, so that TearDown closes this session in place of the wide one
  // closed above.
  ASSERT_NE(session_ = KXTILVAR_SessionOpenA(), nullptr);
  kxdouble::Set(L"KXDOUBLE_STATUS", L"2");
  kxdouble::Set(L"KXDOUBLE_MESSAGES", L"1");
  EXPECT_EQ(Convert(Collect), -11);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].text, L"(0001): Error       C0113: Error reading object source entry: object1");
}

TEST_F(ConversionTest, BadArgumentsAnswerMinusOne) {
  const wchar_t* libraries[] = {a_.c_str()};
  const auto* list = reinterpret_cast<const KXTILVAR_TEXT*>(libraries);
  EXPECT_EQ(KXTILVAR_ConvertUnicode(nullptr, L"app", a_.c_str(), list, 1, nullptr), -1);
  EXPECT_EQ(KXTILVAR_ConvertUnicode(session_, nullptr, a_.c_str(), list, 1, nullptr), -1);
  EXPECT_EQ(KXTILVAR_ConvertUnicode(session_, L"app", nullptr, list, 1, nullptr), -1);
  EXPECT_EQ(KXTILVAR_ConvertUnicode(session_, L"app", a_.c_str(), nullptr, 1, nullptr), -1);
  EXPECT_EQ(KXTILVAR_ConvertUnicode(session_, L"app", a_.c_str(), list, 0, nullptr), -1);
  EXPECT_EQ(KXTILVAR_ConvertUnicodeSource(session_, list, 0, 0), -1);
  EXPECT_EQ(KXTILVAR_ConvertUnicodeSource(nullptr, list, 1, 0), -1);
  EXPECT_EQ(KXTILVAR_ListAnsiEntries(session_, nullptr, L"x"), -1);
  EXPECT_EQ(KXTILVAR_ListAnsiEntries(session_, a_.c_str(), nullptr), -1);
  EXPECT_EQ(kxsupport::ReadFileBytes(log_), "<missing>");
  EXPECT_EQ(kxsupport::ReadFileBytes(a_), "old a");
}

TEST_F(ConversionTest, ConvertUnicodeSourceWritesTheResultFile) {
  // The result file lands in the current folder: a folder of the test's own.
  const std::wstring folder = kxsupport::FreshTempPath(L"kxconv", L"cwd");
  CreateDirectoryW(folder.c_str(), nullptr);
  wchar_t before[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, before);
  SetCurrentDirectoryW(folder.c_str());
  const wchar_t* libraries[] = {a_.c_str(), b_.c_str()};
  const auto* list = reinterpret_cast<const KXTILVAR_TEXT*>(libraries);
  // No fatal assertion is used while the current folder is changed: a mismatch must not skip the
  // lines that change it back.
  EXPECT_EQ(KXTILVAR_ConvertUnicodeSource(session_, list, 2, 77), 0);
  EXPECT_EQ(kxsupport::ReadFileBytes(L"~~talMigrate.txt"), "0\n");
  EXPECT_EQ(kxsupport::ReadFileBytes(a_), "converted " + Name(a_));
  kxdouble::Set(L"KXDOUBLE_PAIRS", L"w_main|w_main.srw|u_one|u_one.sru");
  EXPECT_EQ(KXTILVAR_ConvertUnicodeSource(session_, list, 1, 0), 0);
  // Four texts make two pairs: the count comes first, then one text to a line. The earlier "0" is
  // gone, so the file is rewritten and not appended to.
  EXPECT_EQ(kxsupport::ReadFileBytes(L"~~talMigrate.txt"), "2\nw_main\nw_main.srw\nu_one\nu_one.sru\n");
  const std::string log = kxsupport::ReadFileBytes(log_);
  // Looks for the first call, the one with two libraries; its last argument was 77, yet the six
  // options arrive as zeros.
  EXPECT_NE(log.find("ConvertAsciiKxls session=yes count=2 app=(null) second=(null) options=0,0,0,0,0,0 "),
            std::string::npos)
      << log;
  DeleteFileW(L"~~talMigrate.txt");
  // The folder can be removed only when it is empty and no longer the current folder of the
  // process, hence the order of these three calls.
  SetCurrentDirectoryW(before);
  RemoveDirectoryW(folder.c_str());
}

TEST_F(ConversionTest, ListAnsiEntriesAnswersByTheListing) {
  EXPECT_EQ(KXTILVAR_ListAnsiEntries(session_, a_.c_str(), L"*.srw"), 0);
  kxdouble::Set(L"KXDOUBLE_LISTED", L"0");
  EXPECT_EQ(KXTILVAR_ListAnsiEntries(session_, a_.c_str(), L"*.srw"), -1);
  EXPECT_EQ(kxsupport::ReadFileBytes(log_), "fListAnsiEntries session=yes library=" + Utf8(a_) +
                                                " text=*.srw\nfListAnsiEntries session=yes library=" + Utf8(a_) +
                                                " text=*.srw\n");
}

}  // namespace
