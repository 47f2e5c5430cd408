// The test provider as the engine's tests use it: its log lines, its scripted results,
// statuses, versions, delays and fetched copies, through its exports.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>

#include <sstream>
#include <string>
#include <vector>

#include "kxmsscci/kxmsscci.h"
#include "kxsupport/process.h"
#include "kxsupport/temp.h"
#include "kxsupport/utf8.h"

namespace {

// Gives a test its own log file and a freshly loaded provider DLL. The log and script reach the
// DLL through process-wide environment variables, so a test sets its script first, then calls Init
// and passes the returned context to the exports it fetches with Get.
class FakeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log_ = kxsupport::Narrow(kxsupport::FreshTempPath(L"kxsf", L"calls.log"));
    SetEnvironmentVariableA("KX_SCCFAKE_LOG", log_.c_str());
    // A script left by an earlier test would otherwise still steer this one, since nothing in
    // TearDown clears it.
    SetEnvironmentVariableA("KX_SCCFAKE_SCRIPT", nullptr);
    module_ = LoadLibraryW((kxsupport::ProgramDir() + L"kxsccfake.dll").c_str());
    // A fatal failure here skips the test body, but TearDown still runs, which is why it checks
    // module_ for null.
    ASSERT_NE(module_, nullptr);
  }
  void TearDown() override {
    if (module_) FreeLibrary(module_);
    DeleteFileA(log_.c_str());
  }

  template <class Fn>
  Fn Get(const char* name) {
    // Fn has to match the export's real signature, as nothing checks it. A missing export gives
    // null, and calling that would crash the test.
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
  }

  std::vector<std::string> LogLines() {
    std::vector<std::string> lines;
    std::istringstream in(kxsupport::ReadFileBytes(kxsupport::FromUtf8(log_).value_or(L"")));
    for (std::string line; std::getline(in, line);) {
      // The file is read as raw bytes, so a carriage return before the line feed is still there
      // and would break the exact comparisons.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
    return lines;
  }

  // Opens a provider session and keeps the reported name, capabilities and comment length for the
  // test to check. A failed SccInitialize is only recorded, and the test goes on with whatever
  // context it has.
  void* Init() {
    void* context = nullptr;
    char name[SCC_NAME_LEN] = {}, aux[SCC_AUXLABEL_LEN] = {};
    long caps = 0, checkout = 0, comment = 0;
    EXPECT_EQ(
        Get<SccInitializeFn>("SccInitialize")(&context, nullptr, "Korvexstudio", name, &caps, aux, &checkout, &comment),
        SCC_OK);
    name_ = name;
    caps_ = caps;
    commentLength_ = comment;
    return context;
  }

  std::string log_, name_;
  long caps_ = 0, commentLength_ = 0;
  HMODULE module_ = nullptr;
};

// The text callback takes no user pointer, so its lines have to be collected in a global. A test
// clears it before the call it wants to observe.
std::vector<std::string> g_texts;
long TextOut(LPCSTR text, DWORD kind) {
  g_texts.push_back(std::to_string(kind) + "|" + text);
  return 0;
}

struct Reported {
  std::vector<std::string> lines;
};
// data is the Reported object handed to SccQueryInfoEx. A null revision is written as "(null)"
// because building a string from a null pointer is undefined. The answer is the same for any
// record, so how many lines arrive is up to the provider.
long Remember(void* data, SccQueryInfoExRecord* record) {
  auto* reported = static_cast<Reported*>(data);
  reported->lines.push_back(std::string(record->fileName) + "|" + (record->revision ? record->revision : "(null)") +
                            "|" + std::to_string(record->size));
  return 1;
}
BOOL Populated(void* data, BOOL, long status, LPCSTR name) {
  // The status is written in decimal: 0x1003 shows up as 4099.
  static_cast<Reported*>(data)->lines.push_back(std::to_string(status) + " " + name);
  return TRUE;
}

}  // namespace

TEST_F(FakeTest, ExportsEveryEntryPointTheEngineBinds) {
  // EXPECT rather than ASSERT, so one run names all the missing exports.
  for (const char* name : kMsscciEntryNames) EXPECT_NE(GetProcAddress(module_, name), nullptr) << name;
}

// The script's name, capabilities and comment length; results in turn with the last
// repeating; one log line per call with its files and comment; no password logged.
TEST_F(FakeTest, ScriptedResultsAndLog) {
  // Set before Init, because the name, capabilities and comment length are handed over by
  // SccInitialize.
  SetEnvironmentVariableA("KX_SCCFAKE_SCRIPT", "name=CM Synergy;caps=0x828d;commentlen=60;rc.SccCheckout=0,-5");
  void* context = Init();
  EXPECT_EQ(name_, "CM Synergy");
  EXPECT_EQ(caps_, 0x828d);
  EXPECT_EQ(commentLength_, 60);
  char user[SCC_USER_LEN] = "bob", project[SCC_PRJPATH_LEN] = "$/p", aux[SCC_PRJPATH_LEN] = "";
  g_texts.clear();
  EXPECT_EQ(Get<SccOpenProjectFn>("SccOpenProject")(context, nullptr, user, project, "C:\\w", aux, nullptr, TextOut, 0),
            SCC_OK);
  EXPECT_EQ(g_texts, (std::vector<std::string>{"4|fake project opened"}));
  LPCSTR files[] = {"C:\\w\\a.srd", "C:\\w\\b.srd", "C:\\w\\c.srd"};
  auto checkout = Get<SccCheckoutFn>("SccCheckout");
  // The three check-outs give 0, -5 and -5 from a script of "0,-5". They also cover three forms of
  // comment: a text logs "comment=first", an empty string logs "comment=", and null logs no
  // comment field.
  EXPECT_EQ(checkout(context, nullptr, 3, files, "first", 0, nullptr), 0);
  EXPECT_EQ(checkout(context, nullptr, 1, files, "", 0, nullptr), -5);
  EXPECT_EQ(checkout(context, nullptr, 2, files + 1, nullptr, 0, nullptr), -5);
  using Credentials = SCCRTN (*)(void*, LPCSTR, LPCSTR, LPCSTR, LPCSTR, long);
  // The password goes in as the third argument; the expected log line has only the user, the
  // project and the empty last string.
  EXPECT_EQ(Get<Credentials>("SccSetCredentials")(context, "bob", "s3cret", "$/p", "", 0), SCC_OK);
  EXPECT_EQ(Get<SccGetCommandOptionsFn>("SccGetCommandOptions")(context, nullptr, 10, nullptr), SCC_I_ADV_SUPPORT);
  EXPECT_EQ(Get<SccUninitializeFn>("SccUninitialize")(context), SCC_OK);
  // A line is the function name, a count and the values joined by "|", or "0 -" when there are
  // none. Comparing the entire list also catches a call logged twice or out of order.
  EXPECT_EQ(LogLines(), (std::vector<std::string>{
                            "SccInitialize 0 -", "SccOpenProject 4 bob|$/p|C:\\w|",
                            "SccCheckout 3 C:\\w\\a.srd|C:\\w\\b.srd|C:\\w\\c.srd comment=first",
                            "SccCheckout 1 C:\\w\\a.srd comment=", "SccCheckout 2 C:\\w\\b.srd|C:\\w\\c.srd",
                            "SccSetCredentials 3 bob|$/p|", "SccGetCommandOptions 1 10", "SccUninitialize 0 -"}));
}

// Statuses by full name or last part, the extended calls' callbacks with their versions
// (only as many as the script says), and -14 from them with ex=0.
TEST_F(FakeTest, StatusesVersionsAndCallbacks) {
  // Entries are parted by line ends here and by semicolons in the other tests, so both forms are
  // exercised.
  SetEnvironmentVariableA("KX_SCCFAKE_SCRIPT",
                          "status.a.srd=0x1003\nstatus.C:\\w\\b.srd=-1\nversion.a.srd=1.4\nversion.c.srd=2.0\n"
                          "callbacks=2\n");
  void* context = Init();
  LPCSTR files[] = {"C:\\w\\a.srd", "C:\\w\\b.srd", "C:\\w\\c.srd"};
  long statuses[3] = {};
  EXPECT_EQ(Get<SccQueryInfoFn>("SccQueryInfo")(context, 3, files, statuses), SCC_OK);
  // c.srd has no status entry and so gets 0x1, the provider's default.
  EXPECT_EQ(std::vector<long>(statuses, statuses + 3), (std::vector<long>{0x1003, -1, 0x1}));
  Reported reported;
  EXPECT_EQ(Get<SccQueryInfoExFn>("SccQueryInfoEx")(context, 3, files, statuses, Remember, &reported), SCC_OK);
  // With callbacks=2 the third file is not reported although it has a version entry. b.srd has no
  // version, so its revision arrives as null.
  EXPECT_EQ(reported.lines, (std::vector<std::string>{"C:\\w\\a.srd|1.4|36", "C:\\w\\b.srd|(null)|36"}));
  Reported listed;
  EXPECT_EQ(Get<SccPopulateListFn>("SccPopulateList")(context, 0, 2, files, Populated, &listed, nullptr, 0), SCC_OK);
  EXPECT_EQ(listed.lines, (std::vector<std::string>{"4099 C:\\w\\a.srd", "-1 C:\\w\\b.srd"}));
  // Changed after Init without a new session: the next call must already follow the new script,
  // which replaces the old one entirely.
  SetEnvironmentVariableA("KX_SCCFAKE_SCRIPT", "ex=0");
  // Emptied so that the last check proves the refused call made no callback.
  reported.lines.clear();
  EXPECT_EQ(Get<SccQueryInfoExFn>("SccQueryInfoEx")(context, 3, files, statuses, Remember, &reported),
            SCC_E_OPNOTSUPPORTED);
  EXPECT_TRUE(reported.lines.empty());
}

// A delayed function returns after its delay.
TEST_F(FakeTest, Delay) {
  SetEnvironmentVariableA("KX_SCCFAKE_SCRIPT", "delay.SccDiff=300;rc.SccDiff=6");
  void* context = Init();
  // Measured with the performance counter: the tick count moves in 15.6 ms steps.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Get<SccDiffFn>("SccDiff")(context, nullptr, "C:\\w\\a.srd", 0, nullptr), SCC_I_FILEDIFFERS);
  // The bound is 10 ms below the scripted 300 to allow for a wait that ends slightly early. There
  // is no upper bound, since a busy machine may take longer.
  EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count(),
            290);
  EXPECT_EQ(LogLines().back(), "SccDiff 1 C:\\w\\a.srd");
}

// A successful get, check-out or undo check-out of a file with a fetch entry leaves a copy
// of the entry's file in its place (also over a read-only file); a failed call and a file
// without an entry leave the file as it was.
TEST_F(FakeTest, FetchedCopies) {
  const std::string folder = kxsupport::Narrow(kxsupport::FreshTempPath(L"kxsf", L"fetch"));
  CreateDirectoryA(folder.c_str(), nullptr);
  const std::string archived = folder + "\\archived.srd", a = folder + "\\a.srd", b = folder + "\\b.srd";
  auto write = [](const std::string& path, const std::string& text) {
    // Opening a read-only file for writing fails, and the cases below leave one behind. For a file
    // that doesn't exist yet this call fails without harm.
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    FILE* file = fopen(path.c_str(), "wb");
    // ASSERT needs a function returning void, and it leaves only this lambda, not the test.
    ASSERT_NE(file, nullptr);
    fwrite(text.data(), 1, text.size(), file);
    fclose(file);
  };
  auto read = [](const std::string& path) { return kxsupport::ReadFileBytes(kxsupport::FromUtf8(path).value_or(L"")); };
  write(archived, "archived\r\n");
  void* context = Init();
  LPCSTR files[] = {a.c_str(), b.c_str()};
  struct Case {
    const char* what;
    const char* rc;
    SCCRTN expected;
    std::function<SCCRTN()> call;
  };
  // The calls capture context and files by reference and run only in the loop below, while both
  // are still alive.
  const std::vector<Case> cases = {
      {"get", "", SCC_OK, [&] { return Get<SccGetFn>("SccGet")(context, nullptr, 2, files, 0, nullptr); }},
      {"check-out", "", SCC_OK,
       [&] { return Get<SccCheckoutFn>("SccCheckout")(context, nullptr, 2, files, nullptr, 0, nullptr); }},
      {"undo", "", SCC_OK,
       [&] { return Get<SccUncheckoutFn>("SccUncheckout")(context, nullptr, 2, files, 0, nullptr); }},
      {"failed check-out", ";rc.SccCheckout=-1", -1,
       [&] { return Get<SccCheckoutFn>("SccCheckout")(context, nullptr, 2, files, nullptr, 0, nullptr); }},
  };
  for (const Case& c : cases) {
    // Both files are rewritten for each case, so a copy fetched by the case before can't pass for
    // this one's.
    write(a, "local a\r\n");
    write(b, "local b\r\n");
    SetFileAttributesA(a.c_str(), FILE_ATTRIBUTE_READONLY);
    // Only a.srd gets a fetch entry; b.srd is the control that must keep its text. The failing
    // case adds its result after a semicolon: "fetch.a.srd=...;rc.SccCheckout=-1".
    SetEnvironmentVariableA("KX_SCCFAKE_SCRIPT", ("fetch.a.srd=" + archived + c.rc).c_str());
    EXPECT_EQ(c.call(), c.expected) << c.what;
    EXPECT_EQ(read(a), c.expected == SCC_OK ? "archived\r\n" : "local a\r\n") << c.what;
    EXPECT_EQ(read(b), "local b\r\n") << c.what;
  }
  for (const std::string& path : {archived, a, b}) {
    // DeleteFile refuses a read-only file, and RemoveDirectory a folder that isn't empty.
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(path.c_str());
  }
  RemoveDirectoryA(folder.c_str());
}
