// kxc build as a host's black box: objects compiled and built into an executable or a
// dynamic library through the run time and the compiler's native build, with the
// toolchain modules beside kxc.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kxsupport/process.h"
#include "kxsupport/temp.h"

namespace {

// The names u_p and of_f come back in the output lines the tests expect, so a change here must be
// made there too.
const char* const kObject =
    "//$block class\nglobal type u_p from nonvisualobject\nend type\n"
    "//$block function\nfunction long of_f (long a)\nlong b\nb = a + 1\nif b > 2 then b = 3\nreturn b\n"
    "end function\n";

// Drops the carriage return of each line so that expectations hold plain text; blank lines are
// kept.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Works depth first, because RemoveDirectoryW takes only empty folders. A folder that doesn't
// exist is no problem: the search fails and nothing is removed, which lets SetUp call this before
// creating one.
void RemoveTree(const std::wstring& folder) {
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = data.cFileName;
      // Following these two entries would recurse into the same folder or climb to its parent.
      if (name == L"." || name == L"..") continue;
      if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveTree(folder + L"\\" + name);
      else DeleteFileW((folder + L"\\" + name).c_str());
    } while (FindNextFileW(find, &data));
    // Closed before the folder is removed, as an open search keeps a handle on it.
    FindClose(find);
  }
  RemoveDirectoryW(folder.c_str());
}

// Cuts each character to one byte, which keeps ASCII paths intact but not others.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// Gives each test its own folder with the source file and a working folder. The settings file is
// only named here; a test that needs a setting writes it before calling Build, which passes the
// path to kxc.
class KxcBuildTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = kxsupport::FreshTempPath(L"kxcbuild", L"dir");
    RemoveTree(folder);
    CreateDirectoryW(folder.c_str(), nullptr);
    work = folder + L"\\work";
    CreateDirectoryW(work.c_str(), nullptr);
    source = folder + L"\\u_p.kxo";
    // The temporary stream closes at the end of this statement, so the file is complete before kxc
    // reads it. Binary mode keeps the bare line feeds.
    std::ofstream(source.c_str(), std::ios::binary) << kObject;
    ini = folder + L"\\kx.ini";
  }
  // The build leaves its journal and precompiled header in the working folder.
  void TearDown() override { RemoveTree(folder); }
  // Puts the extra options after the fixed arguments. Each call overwrites exitCode, so check it
  // before building again.
  std::vector<std::string> Build(const std::wstring& target, std::vector<std::wstring> extra = {}) {
    std::vector<std::wstring> args{L"build", folder + L"\\" + target, source, L"--work", work, L"--ini", ini};
    args.insert(args.end(), extra.begin(), extra.end());
    const kxsupport::ProcessRun run = kxsupport::RunProcess(kxsupport::ProgramDir() + L"kxc.exe", args);
    exitCode = run.exitCode;
    return Lines(run.out);
  }
  std::wstring folder, work, source, ini;
  DWORD exitCode = 0;
};

TEST_F(KxcBuildTest, BuildsAnExecutableAndReportsEachStep) {
  const std::vector<std::string> lines = Build(L"app.exe", {L"--progress", L"--info", L"company=Us"});
  EXPECT_EQ(exitCode, 0u);
  // The whole output is compared, order included. The last progress line names the executable in
  // the working folder, while the finished file is looked for in the target folder.
  EXPECT_EQ(lines, (std::vector<std::string>{"compile u_p: 1", "progress 2 u_p", "progress 3 ",
                                             "progress 4 " + Narrow(work) + "\\app.exe", "build: 1"}));
  EXPECT_TRUE(kxsupport::FileExists(folder + L"\\app.exe"));
}

TEST_F(KxcBuildTest, ADynamicLibraryFailingToLinkListsTheLogsMessages) {
  WritePrivateProfileStringW(L"kxnative", L"Fail", L"link", ini.c_str());
  const std::vector<std::string> lines = Build(L"lib.dll");
  // An assertion, because the indexed reads below need all four lines.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "compile u_p: 1");
  EXPECT_EQ(lines[1], "build: 0");
  EXPECT_EQ(lines[2], "message 25954: " + Narrow(work) + "\\lib.log");
  EXPECT_EQ(lines[3], "link: E022: the link fails as the settings ask");
  EXPECT_FALSE(kxsupport::FileExists(folder + L"\\lib.dll"));
}

TEST_F(KxcBuildTest, ASegmentTooBigNamesItsRoutine) {
  // With this limit the build fails, and the routine is named twice: in the build's own message
  // and in the line beginning "link:".
  WritePrivateProfileStringW(L"kxnative", L"SegmentLimit", L"50", ini.c_str());
  const std::vector<std::string> lines = Build(L"app.exe");
  EXPECT_EQ(lines, (std::vector<std::string>{"compile u_p: 1", "build: 0", "message 25958: u_p::of_f (u_p)",
                                             "link: message 25958: u_p::of_f (u_p)"}));
}

TEST_F(KxcBuildTest, ACancelledProgressCallEndsTheBuild) {
  const std::vector<std::string> lines = Build(L"app.exe", {L"--cancel-progress", L"1"});
  // No progress line appears before the failed result.
  EXPECT_EQ(lines, (std::vector<std::string>{"compile u_p: 1", "build: 0"}));
  EXPECT_FALSE(kxsupport::FileExists(folder + L"\\app.exe"));
}

TEST_F(KxcBuildTest, AbandoningBuildsNothing) {
  const std::vector<std::string> lines = Build(L"app.exe", {L"--abandon"});
  // An abandoned build still reports 1, so the missing executable is what shows that nothing was
  // built.
  EXPECT_EQ(lines, (std::vector<std::string>{"compile u_p: 1", "build: 1"}));
  EXPECT_FALSE(kxsupport::FileExists(folder + L"\\app.exe"));
}

TEST_F(KxcBuildTest, ABadOptionIsAUsageError) {
  // The first call has an option value out of range, the second an unknown information key; both
  // must end with exit code 2.
  Build(L"app.exe", {L"--optimize", L"9"});
  EXPECT_EQ(exitCode, 2u);
  Build(L"app.exe", {L"--info", L"colour=red"});
  EXPECT_EQ(exitCode, 2u);
}

}  // namespace
