// The stand-in module's commit loader over tree files, whole and damaged: the nodes it
// hands over keep the module's layout, their paths end within their field and their
// checks are 0 or 1, whatever the file holds.
#include <windows.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <fstream>
#include <random>
#include <string>

#include "../dialogs.h"

using SourceControlNS::CommitItemLoader;
using SourceControlNS::SourceControlCommitItem;

namespace {

using MakeLoader = void* (*)(const wchar_t*, unsigned long);
using FreeLoader = void (*)(void*);

// Each test loads the module afresh and finds its two exports by name. Load writes the tree file
// and returns the module's loader, Walk turns the nodes into text to compare, and the test hands
// the loader back through free_ before TearDown unloads the module.
class CommitLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring folder(self);
    // The first cut drops the executable's name and the second its folder: C:\out\tests\t.exe
    // gives C:\out, under which srcctl is looked up.
    folder.resize(folder.find_last_of(L'\\'));
    folder.resize(folder.find_last_of(L'\\'));
    module_ = LoadLibraryW((folder + L"\\srcctl\\kxsrcctl.dll").c_str());
    ASSERT_TRUE(module_);
    make_ = reinterpret_cast<MakeLoader>(reinterpret_cast<void*>(GetProcAddress(module_, "KX_SRCCTL_CommitLoader")));
    free_ =
        reinterpret_cast<FreeLoader>(reinterpret_cast<void*>(GetProcAddress(module_, "KX_SRCCTL_FreeCommitLoader")));
    ASSERT_TRUE(make_ && free_);
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    file_ = std::wstring(temp) + L"kx_commit_tree.txt";
  }
  void TearDown() override {
    // TearDown also runs after an ASSERT in SetUp has failed, so module_ may still be null here.
    DeleteFileW(file_.c_str());
    if (module_) FreeLibrary(module_);
  }

  CommitItemLoader* Load(const std::string& text, unsigned long ready = 0) {
    // Binary mode keeps "\r\n" and "\n" as the test wrote them.
    std::ofstream out(file_.c_str(), std::ios::binary);
    out << text;
    // Closing flushes the text, which must be on disk before make_ opens the file.
    out.close();
    return static_cast<CommitItemLoader*>(make_(file_.c_str(), ready));
  }

  // The nodes depth first as "DEPTH CHECKED STATUS KIND FLAGS PATH" lines.
  static void Walk(SourceControlCommitItem* node, int depth, std::string& out, int& count) {
    for (; node; node = node->next) {
      ++count;
      // A result of 260 means that no terminator lies within the field.
      EXPECT_LT(wcsnlen(node->path, 260), 260u);
      EXPECT_TRUE(node->checked == 0 || node->checked == 1);
      EXPECT_EQ(node->state, nullptr);
      char line[64];
      snprintf(line, sizeof line, "%d %d %u %u %u ", depth, node->checked, node->status, node->kind, node->flags);
      out += line;
      for (size_t i = 0; node->path[i]; ++i) out += static_cast<char>(node->path[i] < 128 ? node->path[i] : '?');
      out += "\n";
      Walk(node->firstChild, depth + 1, out, count);
    }
  }

  HMODULE module_ = nullptr;
  MakeLoader make_ = nullptr;
  FreeLoader free_ = nullptr;
  std::wstring file_;
};

TEST_F(CommitLoaderTest, ReadsTheTreeByIndentation) {
  // A line holds status, kind, flags, check and path, two spaces of indentation to a level. Walk
  // prints the check first, so "3 0 1 1" at level 1 shows as "1 1 3 0 1"; the check 7 comes out as
  // 1.
  CommitItemLoader* loader = Load(
      "0 1 0 1 C:\\ws\r\n"
      "  3 0 1 1 C:\\ws\\a.sru\n"
      "  0 1 0 0 C:\\ws\\sub\n"
      "    2 0 0 1 C:\\ws\\sub\\b.srd\n"
      "        1 0 0 1 too deep: skipped\n"
      "  x 0 0 1 not a number: skipped\n"
      "4 0 0 7 C:\\other.sru\n",
      0);
  ASSERT_TRUE(loader);
  EXPECT_TRUE(loader->IsReady());
  std::string shown;
  int count = 0;
  Walk(loader->GetItems(), 0, shown, count);
  EXPECT_EQ(shown,
            "0 1 0 1 0 C:\\ws\n"
            "1 1 3 0 1 C:\\ws\\a.sru\n"
            "1 0 0 1 0 C:\\ws\\sub\n"
            "2 1 2 0 0 C:\\ws\\sub\\b.srd\n"
            "0 1 4 0 0 C:\\other.sru\n");
  free_(loader);
  // Not ready until its time has passed; a missing file gives no loader.
  loader = Load("0 0 0 1 a\n", 60000);
  ASSERT_TRUE(loader);
  EXPECT_FALSE(loader->IsReady());
  free_(loader);
  EXPECT_EQ(make_(L"Z:\\no\\such\\tree.txt", 0), nullptr);
  EXPECT_EQ(make_(nullptr, 0), nullptr);
}

TEST_F(CommitLoaderTest, DamagedTreeFilesGiveWellFormedNodes) {
  // The fixed seed repeats the same files on each run, so the round printed by a failure can be
  // found again.
  std::mt19937 random(1234);
  const std::string alphabet = " \n\r0123456789x\\:.\t\xC3\xA9";
  for (int round = 0; round < 200; ++round) {
    std::string text;
    const size_t length = random() % 3000;
    for (size_t i = 0; i < length; ++i) {
      if (random() % 50 == 0) text.append(random() % 400, 'p');  // paths past the field
      else text += alphabet[random() % alphabet.size()];
    }
    CommitItemLoader* loader = Load(text);
    ASSERT_TRUE(loader) << round;
    std::string shown;
    int count = 0;
    Walk(loader->GetItems(), 0, shown, count);
    // A node takes at least eight picks, four digits each with a separator. A run of 'p' counts as
    // one pick, so it does not loosen the bound.
    EXPECT_LE(count, static_cast<int>(length / 8 + 1)) << round;
    free_(loader);
  }
}

}  // namespace
