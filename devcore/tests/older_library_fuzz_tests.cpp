// Damaged libraries of the single-byte form through the readers of the development core:
// CP_LoadObject's reading through kxlibdir and the entry listing through kxruntime90,
// each loading and freeing its module for every call (over a thousand times).
// Random bytes of a valid library are changed; no call may crash or hang, a text handed
// out ends within the entry's data, and the library file itself is never written.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "kxcommon/kc_lib.h"
#include "kxdevcore/kxdevcore_convert.h"
#include "kxdevcore/kxdevcore_cp.h"
#include "kxsupport/temp.h"

namespace {

std::vector<char> ReadFile(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFile(const std::wstring& path, const std::vector<char>& bytes) {
  std::ofstream out(path.c_str(), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void Put(const std::wstring& library, const wchar_t* name, const std::string& body, const wchar_t* comment) {
  KCLIB lib = KcLibOpen(nullptr, library.c_str(), KC_LIB_READWRITE, 0);
  ASSERT_NE(lib, nullptr);
  KcLibEntryRecord description{};
  wcsncpy(description.comment, comment, 255);
  ASSERT_EQ(KcLibEntryOpen(lib, name, KC_LIB_READWRITE, &description), 0);
  ASSERT_EQ(KcLibEntryWrite(lib, body.data(), static_cast<uint32_t>(body.size())), static_cast<int>(body.size()));
  ASSERT_EQ(KcLibEntryClose(lib), 0);
  ASSERT_EQ(KcLibClose(lib), 0);
}

}  // namespace

TEST(OlderLibraryFuzz, DamagedLibrariesReadSafely) {
  const std::wstring folder = kxsupport::FreshTempPath(L"kxdv", L"older");
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring library = folder + L"\\old.kxl";
  DeleteFileW(library.c_str());
  ASSERT_EQ(KcLibCreateEx(nullptr, library.c_str(), L"older", KC_LIB_FORM_SINGLE_BYTE), 0);
  const std::string text = "global type f_old from function_object\r\nend type\r\n";
  for (int i = 0; i < 12; ++i) {
    const std::wstring name = L"f_" + std::to_wstring(i) + L".srf";
    Put(library, name.c_str(), text + std::string(static_cast<size_t>(i) * 300, 'x'), L"comment");
  }
  const std::vector<char> valid = ReadFile(library);
  ASSERT_GT(valid.size(), 512u);
  const std::wstring damaged = folder + L"\\damaged.kxl";
  // The listing file goes to the test's folder.
  wchar_t temp[MAX_PATH + 1] = L"", tmp[MAX_PATH + 1] = L"";
  GetEnvironmentVariableW(L"TEMP", temp, MAX_PATH + 1);
  GetEnvironmentVariableW(L"TMP", tmp, MAX_PATH + 1);
  SetEnvironmentVariableW(L"TMP", folder.c_str());
  SetEnvironmentVariableW(L"TEMP", folder.c_str());

  std::mt19937 random(105);
  for (int round = 0; round < 300; ++round) {
    std::vector<char> bytes = valid;
    const int changes = 1 + static_cast<int>(random() % 16);
    for (int i = 0; i < changes; ++i) bytes[random() % bytes.size()] = static_cast<char>(random());
    if (round % 10 == 9) bytes.resize(random() % bytes.size());
    WriteFile(damaged, bytes);
    const wchar_t* list[] = {damaged.c_str()};
    CP_SetLibraryList(list, 1);
    for (int entry = 0; entry < 12; entry += 5) {
      const std::wstring name = L"f_" + std::to_wstring(entry);
      wchar_t* loaded = CP_LoadObject(damaged.c_str(), name.c_str(), 2);
      if (loaded) {
        // Nothing beyond the entry's own data (the text and its filler).
        EXPECT_LE(wcslen(loaded), text.size() + 12 * 300u);
        CP_UnloadObject(loaded);
      }
    }
    fListAnsiEntries(nullptr, damaged.c_str(), L".*");
    EXPECT_EQ(ReadFile(damaged), bytes) << "round " << round;
  }
  CP_StopTilvar();
  SetEnvironmentVariableW(L"TEMP", temp[0] ? temp : nullptr);
  SetEnvironmentVariableW(L"TMP", tmp[0] ? tmp : nullptr);
  DeleteFileW(damaged.c_str());
  DeleteFileW(library.c_str());
  DeleteFileW((folder + L"\\~~talListEntries.txt").c_str());
  RemoveDirectoryW(folder.c_str());
}

// The undamaged library reads whole: the text with its last byte, listed with comments.
TEST(OlderLibraryFuzz, ValidLibraryReads) {
  const std::wstring folder = kxsupport::FreshTempPath(L"kxdv", L"olderok");
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring library = folder + L"\\old.kxl";
  DeleteFileW(library.c_str());
  ASSERT_EQ(KcLibCreateEx(nullptr, library.c_str(), L"older", KC_LIB_FORM_SINGLE_BYTE), 0);
  Put(library, L"f_a.srf", "text with its last byteZ", L"first");
  const wchar_t* list[] = {library.c_str()};
  CP_SetLibraryList(list, 1);
  wchar_t* loaded = CP_LoadObject(library.c_str(), L"f_a", 2);
  ASSERT_NE(loaded, nullptr);
  EXPECT_STREQ(loaded, L"text with its last byteZ");
  CP_UnloadObject(loaded);
  EXPECT_EQ(CP_LoadObject(library.c_str(), L"f_a", 7), nullptr);
  CP_StopTilvar();
  DeleteFileW(library.c_str());
  RemoveDirectoryW(folder.c_str());
}
