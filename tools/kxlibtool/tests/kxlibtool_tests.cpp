// kxlibtool as a black box: its listing patterns over libraries of both forms, the listing
// of damaged entries, and entries written together.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "kxcommon/kc_lib.h"
#include "kxsupport/process.h"
#include "kxsupport/temp.h"

namespace {

using Names = std::set<std::string>;

const wchar_t* const kNames[] = {L"w_main.win", L"w_main.srw", L"xw_main.srw", L"bx", L"dx",
                                 L"a.fun",      L"d_cust.srd", L"x-y",         L"ab", L"caab"};

std::wstring TempLibrary(const wchar_t* name) { return kxsupport::FreshTempPath(L"kxlibtool_", name); }

void MakeLibrary(const std::wstring& path, int form) {
  ASSERT_EQ(KcLibCreateEx(nullptr, path.c_str(), nullptr, form), 0);
  KCLIB lib = KcLibOpen(nullptr, path.c_str(), KC_LIB_READWRITE, 0);
  ASSERT_NE(lib, nullptr);
  for (const wchar_t* name : kNames) {
    ASSERT_EQ(KcLibEntryOpen(lib, name, KC_LIB_READWRITE, nullptr), 0);
    ASSERT_EQ(KcLibEntryWrite(lib, "x", 1), 1);
    ASSERT_EQ(KcLibEntryClose(lib), 0);
  }
  ASSERT_EQ(KcLibClose(lib), 0);
}

// The names `kxlibtool list` prints, and its exit code.
Names List(const std::wstring& library, const std::wstring& pattern, DWORD* exitCode) {
  const kxsupport::ProcessRun run =
      kxsupport::RunProcess(kxsupport::ProgramDir() + L"kxlibtool.exe", {L"list", library, pattern});
  *exitCode = run.exitCode;
  Names names;
  std::istringstream in(run.out);
  for (std::string line; std::getline(in, line);) names.insert(line.substr(0, line.find('\t')));
  return names;
}

}  // namespace

// A pattern selects the same entries whichever form the library has: the entry-name
// patterns, searched unanchored in the lower-cased names.
TEST(KxlibtoolList, PatternsMeanTheSameForBothForms) {
  const std::wstring single = TempLibrary(L"single.kxl"), unicode = TempLibrary(L"unicode.kxl");
  MakeLibrary(single, KC_LIB_FORM_SINGLE_BYTE);
  MakeLibrary(unicode, KC_LIB_FORM_UNICODE);
  struct Case {
    const wchar_t* pattern;
    Names names;
  };
  const Names all = {"w_main.win", "w_main.srw", "xw_main.srw", "bx", "dx", "a.fun", "d_cust.srd", "x-y", "ab", "caab"};
  const Case cases[] = {
      {L".*", all},
      {L"", all},
      {L"^w_", {"w_main.win", "w_main.srw"}},
      {L"\\.srw$", {"w_main.srw", "xw_main.srw"}},
      {L"W_MAIN", {"w_main.win", "w_main.srw", "xw_main.srw"}},
      {L"[a-c]x", {"bx"}},
      {L"[^a-c]x", {"dx"}},
      {L"^a+b", {"ab"}},
      {L"x-", {"x-y"}},
      {L"a?$", {}},  // "$" holds only at the end, and a match is never empty there
      {L"(", {}},    // an ordinary character
      {L"a^b", {}},  // "^" holds only at the start, wherever it stands
  };
  for (const Case& c : cases) {
    for (const std::wstring& library : {single, unicode}) {
      DWORD exitCode = 0;
      EXPECT_EQ(List(library, c.pattern, &exitCode), c.names)
          << "pattern " << std::string(c.pattern, c.pattern + wcslen(c.pattern))
          << (library == single ? " (S)" : " (U)");
      EXPECT_EQ(exitCode, 0u);
    }
  }
  for (const std::wstring& library : {single, unicode}) {
    for (const wchar_t* bad : {L"*", L"^*", L"a**", L"[]", L"[abc"}) {
      DWORD exitCode = 0;
      EXPECT_EQ(List(library, bad, &exitCode), Names{});
      EXPECT_EQ(exitCode, 1u) << std::string(bad, bad + wcslen(bad));
    }
  }
  DeleteFileW(single.c_str());
  DeleteFileW(unicode.c_str());
}

namespace {

std::string ReadBytes(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::wstring& path, const std::string& bytes) {
  std::ofstream out(path.c_str(), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void PutU32(std::string& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The size fields of `kxlibtool list`, by entry name.
std::vector<std::pair<std::string, std::string>> Sizes(const std::string& out) {
  std::vector<std::pair<std::string, std::string>> sizes;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> fields;
    std::istringstream cells(line);
    for (std::string cell; std::getline(cells, cell, '\t');) fields.push_back(cell);
    if (fields.size() >= 3) sizes.emplace_back(fields[0], fields[2]);
  }
  return sizes;
}

}  // namespace

// An entry whose fields leave the file, or whose chain of blocks is broken, lists with
// "damaged" for its size and makes the listing exit 1; an empty entry lists as 0, and the
// sound entries with their sizes, in both forms.
TEST(KxlibtoolList, DamagedEntriesAreNamedAndFailTheListing) {
  struct Damage {
    const char* label;
    uint32_t offset;  // in the entry record
    uint32_t value;
    bool unicodeOpens;  // kxcommon checks an entry's own fields when it opens a library
  };
  const Damage damages[] = {
      {"first block behind the file", 8, 0x10000000, true},
      {"data length larger than the file", 12, 0x7FFFFFFF, true},
      {"first block 0", 8, 0, false},
  };
  for (int form : {KC_LIB_FORM_SINGLE_BYTE, KC_LIB_FORM_UNICODE}) {
    for (const Damage& damage : damages) {
      const std::wstring path = TempLibrary(L"damaged.kxl");
      ASSERT_EQ(KcLibCreateEx(nullptr, path.c_str(), nullptr, form), 0);
      KCLIB lib = KcLibOpen(nullptr, path.c_str(), KC_LIB_READWRITE, 0);
      ASSERT_NE(lib, nullptr);
      for (const auto& [name, body] : {std::pair{L"a.win", std::string(700, 'a')},
                                       std::pair{L"b.win", std::string("bb")}, std::pair{L"c.win", std::string()}}) {
        ASSERT_EQ(KcLibEntryOpen(lib, name, KC_LIB_READWRITE, nullptr), 0);
        if (!body.empty()) {
          ASSERT_EQ(KcLibEntryWrite(lib, body.data(), static_cast<uint32_t>(body.size())), int(body.size()));
        }
        ASSERT_EQ(KcLibEntryClose(lib), 0);
      }
      ASSERT_EQ(KcLibClose(lib), 0);
      std::string bytes = ReadBytes(path);
      // The entry record of b.win: its name at 24 (single-byte) or 28 (UTF-16).
      const std::string name =
          form == KC_LIB_FORM_UNICODE ? std::string("b\0.\0w\0i\0n\0\0\0", 12) : std::string("b.win\0", 6);
      const size_t at = bytes.find(name);
      ASSERT_NE(at, std::string::npos);
      PutU32(bytes, at - (form == KC_LIB_FORM_UNICODE ? 28 : 24) + damage.offset, damage.value);
      WriteBytes(path, bytes);

      const kxsupport::ProcessRun run =
          kxsupport::RunProcess(kxsupport::ProgramDir() + L"kxlibtool.exe", {L"list", path});
      const std::string what = std::string(damage.label) + (form == KC_LIB_FORM_UNICODE ? " (U)" : " (S)");
      if (form == KC_LIB_FORM_UNICODE && !damage.unicodeOpens) {
        // Such a directory does not open: the listing fails whole.
        EXPECT_EQ(run.out, "") << what;
        EXPECT_EQ(run.exitCode, 1u) << what;
      } else {
        using Sizes_ = std::vector<std::pair<std::string, std::string>>;
        EXPECT_EQ(Sizes(run.out), (Sizes_{{"a.win", "700"}, {"b.win", "damaged"}, {"c.win", "0"}})) << what;
        EXPECT_EQ(run.exitCode, 1u) << what;
      }
      DeleteFileW(path.c_str());
    }
  }
}

// `create` makes the current (Unicode) form unless --single-byte asks for the earlier
// one; an unknown option or a second form is a usage error that makes nothing.
TEST(KxlibtoolCreate, MakesTheCurrentFormByDefault) {
  struct Case {
    std::vector<std::wstring> options;
    DWORD exitCode;
    int form;
  };
  const Case cases[] = {
      {{}, 0, KC_LIB_FORM_UNICODE},
      {{L"a comment"}, 0, KC_LIB_FORM_UNICODE},
      {{L"--unicode"}, 0, KC_LIB_FORM_UNICODE},
      {{L"--single-byte", L"older"}, 0, KC_LIB_FORM_SINGLE_BYTE},
      {{L"--single-byte", L"a", L"b"}, 2, 0},
      {{L"--ansi", L"x"}, 2, 0},
  };
  for (const Case& c : cases) {
    const std::wstring path = TempLibrary(L"created.kxl");
    std::vector<std::wstring> args{L"create", path};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const kxsupport::ProcessRun run = kxsupport::RunProcess(kxsupport::ProgramDir() + L"kxlibtool.exe", args);
    SCOPED_TRACE(::testing::PrintToString(args.size()) + " arguments, exit " + std::to_string(run.exitCode));
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(KcLibGetForm(nullptr, path.c_str()), c.form);
    DeleteFileW(path.c_str());
  }
}

// put-all writes the file's bytes as each named entry, and a missing file fails with 1.
TEST(KxlibtoolPutAll, WritesEachEntryWithTheBody) {
  const std::wstring path = TempLibrary(L"putall.kxl");
  ASSERT_EQ(KcLibCreateEx(nullptr, path.c_str(), nullptr, KC_LIB_FORM_UNICODE), 0);
  const std::wstring body = kxsupport::FreshTempPath(L"kxlibtool_", L"body.txt");
  {
    std::ofstream out(body.c_str(), std::ios::binary);
    out << "abc";
  }
  const std::wstring tool = kxsupport::ProgramDir() + L"kxlibtool.exe";
  EXPECT_EQ(kxsupport::RunProcess(tool, {L"put-all", path, body, L"a::w_one.win", L"w_two.srw"}).exitCode, 0u);
  DWORD exitCode = 0;
  EXPECT_EQ(List(path, L"", &exitCode), (Names{"a::w_one.win", "w_two.srw"}));
  EXPECT_EQ(exitCode, 0u);
  EXPECT_EQ(kxsupport::RunProcess(tool, {L"read", path, L"w_two.srw"}).out, "abc");
  EXPECT_EQ(kxsupport::RunProcess(tool, {L"put-all", path, body + L".missing", L"x.win"}).exitCode, 1u);
  EXPECT_EQ(kxsupport::RunProcess(tool, {L"put-all", path, body}).exitCode, 2u);
  DeleteFileW(body.c_str());
  DeleteFileW(path.c_str());
}
