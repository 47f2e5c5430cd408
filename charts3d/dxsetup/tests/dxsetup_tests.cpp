// KXDXSETUP_DirectXDoInstall through the export of a copy of kxdxsetup.dll in a folder of
// its own, with a stand-in setup program in its dxre subfolder.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "kxcommon/kc_base.h"
#include "kxdxsetup/kxdxsetup.h"
#include "kxsupport/box_answerer.h"

namespace fs = std::filesystem;

namespace {

// Folder of the running test program, where the tests expect kxdxsetup.dll and
// kxdxsetup_fake_setup.exe to lie.
fs::path programFolder() {
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  return fs::path(self).parent_path();
}

// A library folder holding kxdxsetup.dll and, when asked, dxre\dxsetup.exe.
class DxSetup : public ::testing::Test {
 protected:
  // Builds the folder by copying, so that a test can add or drop dxre without touching the
  // program's own folder. The record lies one level above the library, and its path goes into this
  // process's environment, which a program started from here inherits by default.
  void SetUp() override {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    // The process id keeps two runs at the same time apart, and the blank in "Tools Lib" takes
    // every path in the test through a folder name with a space.
    folder_ = fs::path(temp) / (L"kxdxsetup-" + std::to_wstring(GetCurrentProcessId())) / L"Tools Lib";
    fs::create_directories(folder_);
    fs::copy_file(programFolder() / L"kxdxsetup.dll", folder_ / L"kxdxsetup.dll", fs::copy_options::overwrite_existing);
    record_ = folder_.parent_path() / L"record.txt";
    SetEnvironmentVariableW(L"KX_DXSETUP_RECORD", record_.c_str());
  }
  // The library goes first, because Windows does not delete a DLL that is still loaded. Quiet mode
  // is switched on again for whatever runs next in the process, and the error code keeps a failed
  // removal from throwing.
  void TearDown() override {
    if (library_) FreeLibrary(library_);
    KcSetQuiet(1);
    std::error_code ignored;
    fs::remove_all(folder_.parent_path(), ignored);
  }
  void installProgram() {
    fs::create_directories(folder_ / L"dxre");
    fs::copy_file(programFolder() / L"kxdxsetup_fake_setup.exe", folder_ / L"dxre" / L"dxsetup.exe",
                  fs::copy_options::overwrite_existing);
  }
  // Keeps the handle in library_ for TearDown to free. A missing export gives -1, which is neither
  // IDNO nor IDOK, so the comparisons in the tests fail as well.
  int install() {
    library_ = LoadLibraryW((folder_ / L"kxdxsetup.dll").c_str());
    EXPECT_NE(library_, nullptr);
    auto entry =
        reinterpret_cast<KXDXSETUP_PFN_DirectXDoInstall>(GetProcAddress(library_, "KXDXSETUP_DirectXDoInstall"));
    EXPECT_NE(entry, nullptr);
    return entry ? entry() : -1;
  }
  // A record that does not exist yields an empty list, since the stream fails on its first read.
  std::vector<std::wstring> recorded() {
    std::vector<std::wstring> lines;
    std::wifstream in(record_);
    for (std::wstring line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  fs::path folder_, record_;
  HMODULE library_ = nullptr;
};

TEST_F(DxSetup, AQuietProcessDeclinesAndStartsNothing) {
  installProgram();
  KcSetQuiet(1);
  KcClearLastMessage();
  EXPECT_EQ(install(), IDNO);
  EXPECT_STREQ(KcLastMessage(), L"Do you want to install DirectX?");
  EXPECT_FALSE(fs::exists(record_));
}

TEST_F(DxSetup, DecliningTheQuestionStartsNothing) {
  installProgram();
  KcSetQuiet(0);
  int result = 0;
  std::vector<std::wstring> texts;
  {
    kxsupport::BoxAnswerer answerer({{L"New 3D Graph Rendering Prerequisites", IDNO}});
    result = install();
    texts = answerer.finish();
  }
  EXPECT_EQ(result, IDNO);
  EXPECT_EQ(texts, std::vector<std::wstring>{L"Do you want to install DirectX?"});
  EXPECT_FALSE(fs::exists(record_));
}

TEST_F(DxSetup, TheSetupBesideTheLibraryRunsInItsFolderAndTheUserIsToldToRestart) {
  // The last box is the one for a host other than the development environment.
  struct Case {
    bool program;
    const char* name;
  };
  // Both passes share one fixture, so the record, the dxre folder and the loaded library of the
  // first must be cleared before the second.
  for (const Case c : {Case{true, "with the setup program"}, Case{false, "without the setup program"}}) {
    SCOPED_TRACE(c.name);
    if (c.program) installProgram();
    else fs::remove_all(folder_ / L"dxre");
    fs::remove(record_);
    // Each load adds a reference and TearDown releases one, so a library kept from the first pass
    // would stay loaded and hold its folder.
    if (library_) FreeLibrary(library_);
    library_ = nullptr;
    KcSetQuiet(0);
    int result = 0;
    std::vector<std::wstring> texts;
    {
      kxsupport::BoxAnswerer answerer(
          {{L"New 3D Graph Rendering Prerequisites", IDYES}, {L"Installation Completed", IDOK}});
      result = install();
      texts = answerer.finish();
    }
    // The result is the answer to the closing box, the same whether or not a setup program was
    // there to run.
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(texts, (std::vector<std::wstring>{L"Do you want to install DirectX?",
                                                L"Please save your work and restart Velidor"}));
    if (c.program) {
      // The wait ended with the program: its record is complete once the call returns.
      const std::vector<std::wstring> lines = recorded();
      // Stops the test here on a short record, before lines[0] and lines[1] are read.
      ASSERT_EQ(lines.size(), 2u);
      // Windows paths ignore case, hence the comparison without it. The second line must be the
      // library's folder, not the dxre folder the program lies in.
      EXPECT_EQ(_wcsicmp(lines[0].c_str(), (folder_ / L"dxre" / L"dxsetup.exe").c_str()), 0) << lines[0];
      EXPECT_EQ(_wcsicmp(lines[1].c_str(), folder_.c_str()), 0) << lines[1];
    } else {
      EXPECT_FALSE(fs::exists(record_));
    }
  }
}

}  // namespace
