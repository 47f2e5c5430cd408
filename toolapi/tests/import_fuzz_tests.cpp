// Import decoding and the export-header strip under random input, through the exports:
// random bytes in every import encoding never fail the host and store at most the text
// they decode to (the strip removes a prefix only); random texts exported with their
// header in the Unicode, UTF-8 and HEXASCII encodings import back to the stored text.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "kxcommon/kc_lib.h"
#include "kxsupport/temp.h"
#include "kxtoolapi/kxtoolapi.h"

namespace {

// Pieces the random inputs are made of: the markers, line ends, escapes and odd units.
const std::vector<std::wstring>& Pieces() {
  static const std::vector<std::wstring> pieces = {L"$KXExportHeader$",
                                                   L"$KXExportComments$",
                                                   L"\r\n",
                                                   L"\n",
                                                   L"\r",
                                                   L"\\x",
                                                   L"\\x00e9",
                                                   L"\\x12",
                                                   L"\\",
                                                   L"\ufeff",
                                                   L"a",
                                                   L"Z",
                                                   L"0",
                                                   L"f",
                                                   L" ",
                                                   L"\t",
                                                   L"\u00e9",
                                                   L"\u20ac",
                                                   L"\xd83d\xde00",
                                                   L"\xd800",
                                                   L"\xdc00",
                                                   L"\u4e2d",
                                                   L"\x7f",
                                                   L"\x01"};
  return pieces;
}

std::wstring RandomText(std::mt19937& random, size_t pieces) {
  std::wstring text;
  std::uniform_int_distribution<size_t> pick(0, Pieces().size() - 1);
  for (size_t i = 0; i < pieces; ++i) text += Pieces()[pick(random)];
  return text;
}

std::wstring StoredText(const std::wstring& library, const wchar_t* entry) {
  KCPOOL pool = KcPoolCreate(0);
  KCLIB handle = KcLibOpen(pool, library.c_str(), KC_LIB_READ, 0);
  std::wstring text;
  KcLibEntryInfoRecord info{};
  if (handle && KcLibEntryInfo(handle, entry, &info) == 0 && KcLibEntryOpen(handle, entry, KC_LIB_READ, nullptr) == 0) {
    text.resize(info.size / 2);
    if (info.size) KcLibEntryRead(handle, text.data(), info.size);
    KcLibEntryClose(handle);
  }
  KcLibFree(handle);
  KcPoolDestroy(pool);
  return text;
}

class ImportFuzz : public ::testing::Test {
 protected:
  void SetUp() override {
    library_ = kxsupport::FreshTempPath(L"kxtoolapi_fuzz", L"f.kxl");
    ASSERT_NE(session_ = KXTILVAR_SessionOpen(), nullptr);
    ASSERT_EQ(KXTILVAR_LibraryCreate(session_, library_.c_str(), L""), 0);
    const wchar_t* list[] = {library_.c_str()};
    ASSERT_EQ(KXTILVAR_SessionSetLibraryList(session_, reinterpret_cast<const KXTILVAR_TEXT*>(list), 1), 0);
    ASSERT_EQ(KXTILVAR_SessionSetCurrentAppl(session_, nullptr, nullptr), 0);
  }
  void TearDown() override {
    KXTILVAR_SessionClose(session_);
    DeleteFileW(library_.c_str());
  }
  void Configure(int32_t exportEncoding, int32_t headers, int32_t importEncoding) {
    KXTILVAR_Config config{KXTILVAR_CLOBBER_DEFAULT, exportEncoding, headers, 0, 0, nullptr, importEncoding, 0};
    ASSERT_EQ(KXTILVAR_ConfigureSession(session_, &config), 0);
  }
  int32_t Import(const void* bytes, size_t size) {
    return KXTILVAR_CompileEntryImport(session_, library_.c_str(), L"q_f", KXTILVAR_QUERY, nullptr, bytes,
                                       static_cast<int32_t>(size), nullptr, nullptr);
  }
  std::wstring library_;
  KXTILVAR_Session session_ = nullptr;
};

TEST_F(ImportFuzz, RandomBytesInEveryEncoding) {
  std::mt19937 random(48);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int32_t encoding : {KXTILVAR_UNICODE_LE, KXTILVAR_UTF8, KXTILVAR_HEXASCII, KXTILVAR_ANSI_DBCS}) {
    Configure(KXTILVAR_UNICODE_LE, 0, encoding);
    for (int round = 0; round < 150; ++round) {
      std::string bytes;
      const std::wstring text = RandomText(random, 1 + round % 12);
      if (round % 3 == 0) {
        for (int i = 0; i < 1 + round % 40; ++i) bytes += static_cast<char>(byte(random));
      } else {
        bytes.assign(reinterpret_cast<const char*>(text.data()), text.size() * 2);
        if (encoding != KXTILVAR_UNICODE_LE)
          for (wchar_t c : text) bytes += static_cast<char>(c < 0x80 ? c : byte(random));
      }
      const int32_t code = Import(bytes.data(), bytes.size());
      ASSERT_TRUE(code == 0 || code == KXTILVAR_E_CONVERSION || code == KXTILVAR_E_OPEN) << code;
      if (code == 0 && encoding == KXTILVAR_UNICODE_LE) {
        std::wstring given(bytes.size() / 2, L'\0');
        std::memcpy(given.data(), bytes.data(), given.size() * 2);
        const std::wstring stored = StoredText(library_, L"q_f.srq");
        ASSERT_LE(stored.size(), given.size());
        EXPECT_EQ(given.substr(given.size() - stored.size()), stored) << "the strip removes a prefix only";
      }
    }
  }
}

TEST_F(ImportFuzz, ExportedTextsImportBack) {
  std::mt19937 random(4848);
  for (int32_t encoding : {KXTILVAR_UNICODE_LE, KXTILVAR_UTF8, KXTILVAR_HEXASCII}) {
    for (int round = 0; round < 120; ++round) {
      // A stored text that a header cannot swallow: its first line is an ordinary one.
      std::wstring text = L"q" + RandomText(random, round % 15);
      while (!text.empty() && (text.back() == L'\xd800' || text.back() == L'\xdc00')) text.pop_back();
      Configure(KXTILVAR_UNICODE_LE, 0, KXTILVAR_UNICODE_LE);
      ASSERT_EQ(Import(text.data(), text.size() * 2), 0);
      const std::wstring stored = StoredText(library_, L"q_f.srq");
      Configure(encoding, 1, encoding);
      std::vector<char> buffer(1 << 16);
      int32_t size = 0;
      const int32_t exported = KXTILVAR_LibraryEntryExportEx(session_, library_.c_str(), L"q_f", KXTILVAR_QUERY,
                                                             buffer.data(), static_cast<int32_t>(buffer.size()), &size);
      if (exported != 0) {
        // Lone surrogates do not go to UTF-8: a conversion error, nothing else.
        EXPECT_EQ(exported, KXTILVAR_E_CONVERSION);
        continue;
      }
      ASSERT_EQ(Import(buffer.data(), static_cast<size_t>(size)), 0);
      EXPECT_EQ(StoredText(library_, L"q_f.srq"), stored) << "encoding " << encoding << " round " << round;
    }
  }
}

}  // namespace
