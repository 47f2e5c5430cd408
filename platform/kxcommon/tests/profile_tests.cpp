#include "kxcommon/kc_profile.h"
#include "kxcommon/kc_webforms.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <string>

namespace {

class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t dir[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    path = std::wstring(dir) + L"kx_profile_test.ini";
    std::ofstream out(path.c_str(), std::ios::binary);
    out << "[kx]\r\ndbsign=0\r\nneg= -12abc\r\nhuge=99999999999\r\nword=abc\r\nempty=\r\n"
           "[Alias]\r\nAlias1="
        << std::string(200, 'a') << "\r\n";
    out.close();
    ASSERT_EQ(KcProfileSetPath(path.c_str()), 1);
  }
  void TearDown() override {
    KcProfileSetPath(nullptr);
    DeleteFileW(path.c_str());
  }
  std::wstring path;
};

}  // namespace

TEST_F(ProfileTest, IntegersWithDefaults) {
  EXPECT_EQ(KcProfileGetInt(L"kx", L"dbsign", 1), 0);
  EXPECT_EQ(KcProfileGetInt(L"KX", L"DBSIGN", 1), 0);  // names ignore case
  EXPECT_EQ(KcProfileGetInt(L"kx", L"neg", 0), -12);
  EXPECT_EQ(KcProfileGetInt(L"kx", L"huge", 0), 2147483647);
  EXPECT_EQ(KcProfileGetInt(L"kx", L"word", 7), 7);
  EXPECT_EQ(KcProfileGetInt(L"kx", L"empty", 7), 7);
  EXPECT_EQ(KcProfileGetInt(L"kx", L"missing", 5), 5);
  EXPECT_EQ(KcProfileGetInt(nullptr, L"dbsign", 5), 5);
}

TEST_F(ProfileTest, StringsAreCutToTheBuffer) {
  wchar_t small[8];
  EXPECT_EQ(KcProfileGetString(L"Alias", L"Alias1", L"", small, 8), 7);
  EXPECT_STREQ(small, L"aaaaaaa");
  wchar_t big[300];
  EXPECT_EQ(KcProfileGetString(L"Alias", L"Alias1", L"", big, 300), 200);
  EXPECT_EQ(KcProfileGetString(L"kx", L"empty", L"dflt", big, 300), 0);  // present, empty
  EXPECT_EQ(KcProfileGetString(L"kx", L"missing", L"dflt", big, 300), 4);
  EXPECT_STREQ(big, L"dflt");
  EXPECT_EQ(KcProfileGetString(L"kx", L"missing", nullptr, big, 300), 0);
  EXPECT_STREQ(big, L"");
  EXPECT_EQ(KcProfileGetString(L"kx", L"word", L"", nullptr, 10), 0);
  EXPECT_EQ(KcProfileGetString(L"kx", L"word", L"", big, 0), 0);
}

TEST_F(ProfileTest, WritesAreReadBackAndRemoved) {
  EXPECT_EQ(KcProfileWriteInt(L"Alias", L"AliasCount", 3), 1);
  EXPECT_EQ(KcProfileGetInt(L"Alias", L"AliasCount", 0), 3);
  EXPECT_EQ(KcProfileWriteString(L"Alias", L"Alias2", L"w_main,w_base"), 1);
  wchar_t value[32];
  KcProfileGetString(L"Alias", L"Alias2", L"", value, 32);
  EXPECT_STREQ(value, L"w_main,w_base");
  EXPECT_EQ(KcProfileWriteString(L"Alias", L"Alias2", nullptr), 1);
  EXPECT_EQ(KcProfileGetString(L"Alias", L"Alias2", L"gone", value, 32), 4);
  EXPECT_EQ(KcProfileWriteString(nullptr, L"k", L"v"), 0);
}

TEST_F(ProfileTest, PathFollowsTheOverrideAndDefaultsBesideTheProgram) {
  wchar_t current[MAX_PATH];
  KcProfileGetPath(current, MAX_PATH);
  EXPECT_STREQ(current, path.c_str());
  KcProfileSetPath(nullptr);
  KcProfileGetPath(current, MAX_PATH);
  const std::wstring found(current);
  EXPECT_EQ(found.substr(found.size() - 7), L"\\kx.ini");
  wchar_t cut[4];
  EXPECT_EQ(KcProfileGetPath(cut, 4), static_cast<int>(found.size()));
  EXPECT_EQ(std::wstring(cut), found.substr(0, 3));
}

// The dialogs' readers: whether the file is there, 16-bit values clamped, path settings
// from the section "Paths".
TEST_F(ProfileTest, DialogReadersOfTheSettings) {
  EXPECT_EQ(KcProfileAvailable(), 1);
  struct {
    const wchar_t* key;
    int16_t expected;
  } const cases[] = {{L"dbsign", 0}, {L"neg", -12}, {L"huge", 32767}, {L"word", 7}, {L"missing", 7}};
  for (const auto& c : cases) EXPECT_EQ(KcProfileGetShort(L"kx", c.key, 7), c.expected) << c.key;
  ASSERT_EQ(KcProfileWriteString(L"kx", L"tiny", L"-99999"), 1);
  EXPECT_EQ(KcProfileGetShort(L"kx", L"tiny", 0), -32768);
  wchar_t value[8];
  EXPECT_EQ(KcProfileGetStringEx(L"kx", L"word", L"", value, 3), 2);
  EXPECT_STREQ(value, L"ab");
  EXPECT_EQ(KcGetPathSetting(L"InitPath", value, 8), 0);
  EXPECT_STREQ(value, L"");
  ASSERT_EQ(KcProfileWriteString(L"Paths", L"InitPath", L"C:\\kx"), 1);
  EXPECT_EQ(KcGetPathSetting(L"InitPath", value, 8), 5);
  EXPECT_STREQ(value, L"C:\\kx");
  DeleteFileW(path.c_str());
  EXPECT_EQ(KcProfileAvailable(), 0);
  EXPECT_EQ(KcProfileGetShort(L"kx", L"neg", 3), 3);
}

// The web-forms switch: on while "WebForms" of section "kx" is absent, off for 0.
TEST_F(ProfileTest, WebFormsSwitch) {
  EXPECT_EQ(KcWebFormsEnabled(), 1);
  ASSERT_EQ(KcProfileWriteString(L"kx", L"WebForms", L"0"), 1);
  EXPECT_EQ(KcWebFormsEnabled(), 0);
  ASSERT_EQ(KcProfileWriteString(L"kx", L"WebForms", L"2"), 1);
  EXPECT_EQ(KcWebFormsEnabled(), 1);
}

// Answers read once follow the file as other writers change it: the system's own writer,
// and a program that writes the file anew, whether its size changes or only its time.
TEST_F(ProfileTest, AnswersFollowTheFileAsOthersChangeIt) {
  wchar_t value[16];
  EXPECT_EQ(KcProfileGetInt(L"kx", L"dbsign", 7), 0);
  EXPECT_EQ(KcProfileGetInt(L"kx", L"later", 7), 7);
  ASSERT_TRUE(WritePrivateProfileStringW(L"kx", L"later", L"5", path.c_str()));
  EXPECT_EQ(KcProfileGetInt(L"kx", L"later", 7), 5);

  const auto rewrite = [&](const char* text) {
    std::ofstream out(path.c_str(), std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
  };
  rewrite("[kx]\r\nword=abc\r\n");
  EXPECT_EQ(KcProfileGetString(L"kx", L"word", L"", value, 16), 3);
  EXPECT_EQ(KcProfileGetInt(L"kx", L"dbsign", 7), 7);
  // The same size, a later time.
  FILETIME before{};
  HANDLE file =
      CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  GetFileTime(file, nullptr, nullptr, &before);
  CloseHandle(file);
  rewrite("[kx]\r\nword=xyz\r\n");
  ULARGE_INTEGER time{};
  time.LowPart = before.dwLowDateTime;
  time.HighPart = before.dwHighDateTime;
  time.QuadPart += 20000000;  // two seconds on
  FILETIME after{time.LowPart, time.HighPart};
  file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                     nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(SetFileTime(file, nullptr, nullptr, &after));
  CloseHandle(file);
  EXPECT_EQ(KcProfileGetString(L"kx", L"word", L"", value, 16), 3);
  EXPECT_STREQ(value, L"xyz");
  // Another file chosen.
  const std::wstring other = path + L".other.ini";
  std::ofstream(other.c_str(), std::ios::binary) << "[kx]\r\nword=other\r\n";
  ASSERT_EQ(KcProfileSetPath(other.c_str()), 1);
  EXPECT_EQ(KcProfileGetString(L"kx", L"word", L"", value, 16), 5);
  EXPECT_STREQ(value, L"other");
  DeleteFileW(other.c_str());
}
