// The test dump hook: message 1362 with the settings file KX_GVQAHOOK names, without
// it, and with settings files that are over-long or incomplete.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "control/control_object.h"
#include "control/tests/paint_fixture.h"
#include "gvnetengine/gvnetengine.h"

namespace {

std::wstring folder() {
  wchar_t path[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, path);
  return std::wstring(path) + L"gvhook_tests\\";
}

bool exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The file's UTF-16 content after its byte-order mark; "!" when it has no mark.
std::wstring answerIn(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 2 || bytes[0] != '\xFF' || bytes[1] != '\xFE') return L"!";
  return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
}

class TestHook : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateDirectoryW(folder().c_str(), nullptr);
    settings = folder() + L"hook.ini";
    output = folder() + L"answer.txt";
    DeleteFileW(settings.c_str());
    DeleteFileW(output.c_str());
    painttest::Source source;
    source.rows = L"\"Dune\"";
    source.sections = L"column(band=detail id=1 x=\"70\" y=\"2\" height=\"16\" width=\"120\" name=title)\r\n";
    control = std::make_unique<painttest::Control>(source);
    ASSERT_TRUE(control->ok()) << std::string(control->error.begin(), control->error.end());
    window = control->window;
    SetEnvironmentVariableW(L"KX_GVQAHOOK", settings.c_str());
  }
  void TearDown() override {
    SetEnvironmentVariableW(L"KX_GVQAHOOK", nullptr);
    control.reset();
    DeleteFileW(settings.c_str());
    DeleteFileW(output.c_str());
    RemoveDirectoryW(folder().c_str());
  }
  void Set(const wchar_t* section, const wchar_t* key, const std::wstring& value) {
    WritePrivateProfileStringW(section, key, value.c_str(), settings.c_str());
  }
  LRESULT Hook(WPARAM kind) { return SendMessageW(window, GV_MSG_TEST_HOOK, kind, 0); }

  std::wstring settings, output;
  std::unique_ptr<painttest::Control> control;
  HWND window = nullptr;
};

TEST_F(TestHook, RequestsAnswerIntoTheOutputFile) {
  Set(L"Output", L"Filename", output);
  Set(L"Describe", L"Command", L"title.x");
  EXPECT_EQ(Hook(1), 0);
  EXPECT_EQ(answerIn(output), L"70");
  Set(L"Item", L"Row", L"1");
  Set(L"Item", L"Column", L"1");
  EXPECT_EQ(Hook(2), 0);
  EXPECT_EQ(answerIn(output), L"Dune");
  EXPECT_EQ(Hook(7), 0);  // any other kind: an empty answer
  EXPECT_EQ(answerIn(output), L"");
}

TEST_F(TestHook, RequestsWithoutTheirInputWriteNothing) {
  Set(L"Output", L"Filename", output);
  const struct {
    const wchar_t* section;
    const wchar_t* key;
    const wchar_t* value;
    WPARAM kind;
    LRESULT result;
  } cases[] = {
      {L"Item", L"Row", L"0", 2, -5},  // row 0
      {L"Item", L"Row", L"9", 2, -1},  // a row beyond the rows: the item's status
      {L"Describe", L"Command", L"", 1, -5},   {L"Save", L"Filename", L"", 3, -1},
      {L"Save", L"Filename", L"x.txt", 3, -1},  // not a full path: nothing is saved
  };
  Set(L"Item", L"Column", L"1");
  for (const auto& c : cases) {
    Set(c.section, c.key, c.value);
    EXPECT_EQ(Hook(c.kind), c.result) << c.section << L"." << c.key;
    EXPECT_FALSE(exists(output)) << c.section << L"." << c.key;
  }
}

// Request 3 saves the rows in the format after "Type", as UTF-16 with headings when asked;
// the answer is empty. A name the save request cannot hold is refused, not cut.
TEST_F(TestHook, SaveWritesTheRowsInUtf16) {
  const std::wstring saved = folder() + L"rows.txt";
  Set(L"Output", L"Filename", output);
  Set(L"Save", L"Filename", saved);
  Set(L"Save", L"Type", L"1");  // 2: tab-separated text
  Set(L"Save", L"Headings", L"1");
  EXPECT_EQ(Hook(3), 0);
  EXPECT_EQ(answerIn(output), L"");
  EXPECT_EQ(answerIn(saved), L"a\r\nDune\r\n");  // the heading: the table column's name
  Set(L"Save", L"Headings", L"0");
  EXPECT_EQ(Hook(3), 0);
  EXPECT_EQ(answerIn(saved), L"Dune\r\n");
  DeleteFileW(saved.c_str());

  DeleteFileW(output.c_str());
  Set(L"Save", L"Filename", folder() + std::wstring(256, L'x'));
  EXPECT_EQ(Hook(3), -1);
  EXPECT_FALSE(exists(output));
}

TEST_F(TestHook, WithoutTheVariableTheHookIsOffAndTouchesNoFile) {
  Set(L"Output", L"Filename", output);
  Set(L"Describe", L"Command", L"title.x");
  SetEnvironmentVariableW(L"KX_GVQAHOOK", nullptr);
  EXPECT_EQ(Hook(1), -1);
  EXPECT_FALSE(exists(output));
  // Neither a bare name (which the system would look for in the Windows folder) nor a
  // relative path names the settings file.
  for (const wchar_t* name : {L"gvqahook.ini", L"hook.ini", L"gvhook_tests\\hook.ini"}) {
    SetEnvironmentVariableW(L"KX_GVQAHOOK", name);
    EXPECT_EQ(Hook(1), -1) << name;
    EXPECT_FALSE(exists(output)) << name;
  }
  // A name over 512 characters fails instead of being cut to one that may exist.
  SetEnvironmentVariableW(L"KX_GVQAHOOK", (settings + std::wstring(520, L'x')).c_str());
  EXPECT_EQ(Hook(1), -1);
  EXPECT_FALSE(exists(output));
}

TEST_F(TestHook, OverLongSettingsAreRefusedRatherThanCut) {
  Set(L"Output", L"Filename", output);
  Set(L"Describe", L"Command", L"title." + std::wstring(600, L'y'));
  EXPECT_EQ(Hook(1), -5);
  EXPECT_FALSE(exists(output));
  Set(L"Describe", L"Command", L"title.x");
  // An output name one character too long would, cut, name `output` itself.
  Set(L"Output", L"Filename", output + std::wstring(513 - output.size(), L'z'));
  EXPECT_EQ(Hook(1), -1);
  Set(L"Output", L"Filename", output);
  EXPECT_EQ(Hook(1), 0);
  EXPECT_EQ(answerIn(output), L"70");
  DeleteFileW(output.c_str());
  Set(L"Output", L"Filename", L"");
  EXPECT_EQ(Hook(1), -1);
  EXPECT_FALSE(exists(output));
}

// Settings files of random sections, keys, lengths and bytes: every request ends with
// one of the hook's answers, and an answer file is only ever the one named.
TEST_F(TestHook, FuzzedSettingsFilesAreHandledCleanly) {
  std::mt19937 random(15);
  const char* sections[] = {"Describe", "Item", "Output", "Save", "describe", "[", ""};
  const char* keys[] = {"Command", "Row", "Column", "Filename", "Type", "=", ""};
  std::string outputName(output.begin(), output.end());
  for (int round = 0; round < 200; ++round) {
    std::string text;
    const int lines = static_cast<int>(random() % 12);
    for (int i = 0; i < lines; ++i) {
      switch (random() % 4) {
        case 0:
          text += std::string("[") + sections[random() % 7] + "]\r\n";
          break;
        case 1: {
          std::string value(random() % 3 == 0 ? 400 + random() % 300 : random() % 20, 'a' + random() % 26);
          if (random() % 5 == 0) value = outputName;
          if (random() % 7 == 0) value = std::to_string(static_cast<int>(random() % 5) - 1);
          text += std::string(keys[random() % 7]) + "=" + value + "\r\n";
          break;
        }
        case 2:
          text += std::string(random() % 50, static_cast<char>(random() % 256)) + "\r\n";
          break;
        default:
          text += "[Output]\r\nFilename=" + outputName + "\r\n";
          break;
      }
    }
    {
      std::ofstream file(settings.c_str(), std::ios::binary | std::ios::trunc);
      file << text;
    }
    const LRESULT result = Hook(random() % 4);
    EXPECT_TRUE(result == 0 || result == -1 || result == -5 || result == -2 || result == GV_ERR_NOT_BUILT)
        << "round " << round << " answered " << result;
    if (result == 0) {
      EXPECT_NE(answerIn(output), L"!") << "round " << round;
    }
    DeleteFileW(output.c_str());
  }
  EXPECT_TRUE(IsWindow(window));
}

}  // namespace
