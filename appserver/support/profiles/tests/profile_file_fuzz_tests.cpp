// The profile-file reader and writer over damaged files: a seed file in both forms, cut,
// flipped and spliced with the characters the layout gives meaning to. Every file is read
// (names, a profile's section) without a crash; writing a profile into it succeeds or
// fails cleanly, and a written profile always reads back whole while the file's other
// sections keep their values.
#include <windows.h>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "kxsupport/temp.h"
#include "profiles/db_profile.h"
#include "profiles/profile_file.h"

namespace {

std::string Utf16Bytes(const std::wstring& text) {
  std::string bytes = "\xFF\xFE";
  for (wchar_t c : text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  return bytes;
}

void WriteBytes(const std::wstring& path, const std::string& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
}

std::wstring Property(kxsrv::CDBProfile* profile, const wchar_t* name) {
  IKcString* value = nullptr;
  std::wstring text = L"<none>";
  if (profile->GetProperty(0, name, &value) == S_OK && value) {
    const wchar_t* chars = nullptr;
    value->GetText(&chars);
    text = chars ? chars : L"";
  }
  if (value) value->Release();
  return text;
}

kxsrv::CDBProfile* NewProfile(const wchar_t* name) {
  auto* profile = new kxsrv::CDBProfile(name, nullptr);
  profile->AddRef();
  return profile;
}

const wchar_t kSeed[] =
    L"[DBMS_PROFILES]\r\nProfiles=Alpha, 'Beta',Gamma\r\n\r\n[Profile Alpha]\r\nDBMS=ODBC\r\n"
    L"DBParm=ConnectString='DSN=a;PWD=x'\r\nAutoCommit=yes\r\n\r\n[Keep]\r\nValue=kept\r\n"
    L"[Profile Beta]\r\nNewLogic=HBX\r\nLogPassword=00ff\r\n";

TEST(ProfileFileFuzz, DamagedFilesReadCleanlyAndAWrittenProfileReadsBackWhole) {
  const std::wstring path = kxsupport::FreshTempPath(L"dbfuzz", L"profiles.ini");
  std::mt19937 random(20270103);
  const wchar_t kMeaningful[] = {L'[', L']', L'=', L'\r', L'\n', L',', L'\'', L' ', L';', 0, 0xFEFF, 0xD800};
  const std::wstring seed = kSeed;
  int written = 0;
  for (int round = 0; round < 600; ++round) {
    std::wstring text = seed;
    const int edits = 1 + static_cast<int>(random() % 6);
    for (int e = 0; e < edits && !text.empty(); ++e) {
      const size_t at = random() % text.size();
      switch (random() % 4) {
        case 0:
          text.erase(at, 1 + random() % 8);
          break;
        case 1:
          text.insert(at, 1, kMeaningful[random() % (sizeof(kMeaningful) / sizeof(wchar_t))]);
          break;
        case 2:
          text[at] = static_cast<wchar_t>(random() % 0x10000);
          break;
        default:
          text.resize(at);
          break;
      }
    }
    std::string bytes = Utf16Bytes(text);
    if (round % 3 == 1) {
      bytes.clear();
      for (wchar_t c : text) bytes.push_back(static_cast<char>(c & 0x7F ? c & 0x7F : 'x'));
    } else if (round % 3 == 2 && bytes.size() > 2) {
      bytes.resize(bytes.size() - 1 - random() % 2);
    }
    WriteBytes(path, bytes);
    SCOPED_TRACE("round " + std::to_string(round));

    // Reading: the list and each kind of section, whatever the file holds.
    for (const std::wstring& name :
         kxsrv::SplitProfileList(kxsrv::ReadProfileKey(path.c_str(), L"DBMS_PROFILES", L"Profiles")))
      EXPECT_FALSE(name.empty());
    for (const wchar_t* name : {L"Alpha", L"Beta", L"Gamma (Shared)"}) {
      kxsrv::CDBProfile* read = NewProfile(name);
      const HRESULT status = read->ReadFromFile(path.c_str(), 1, 1);
      EXPECT_TRUE(status == S_OK || status == E_FAIL) << status;
      read->Release();
    }

    // Writing a profile: it reads back whole, and the section "Keep" keeps its value.
    wchar_t kept[64] = L"";
    GetPrivateProfileStringW(L"Keep", L"Value", L"<none>", kept, 64, path.c_str());
    kxsrv::CDBProfile* profile = NewProfile(L"Fz");
    profile->SetProperty(L"DBMS", L"ODBC");
    profile->SetProperty(L"Database", L"books");
    profile->SetProperty(L"DBParm", L"ConnectString='DSN=fz'");
    const HRESULT status = profile->WriteToFile(path.c_str(), 1, 1, 1);
    profile->Release();
    if (status != S_OK) continue;
    ++written;
    kxsrv::CDBProfile* back = NewProfile(L"Fz");
    EXPECT_EQ(back->ReadFromFile(path.c_str(), 1, 0), S_OK);
    EXPECT_EQ(Property(back, L"Database"), L"books");
    EXPECT_EQ(Property(back, L"DBParm"), L"ConnectString='DSN=fz'");
    back->Release();
    if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE' && bytes.size() % 2 == 0) {
      wchar_t after[64] = L"";
      GetPrivateProfileStringW(L"Keep", L"Value", L"<none>", after, 64, path.c_str());
      EXPECT_STREQ(after, kept);
    }
  }
  EXPECT_GT(written, 0);
  DeleteFileW(path.c_str());
}

}  // namespace
