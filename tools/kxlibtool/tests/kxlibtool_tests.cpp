// kxlibtool as a black box: its listing patterns over libraries of both forms.
#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "kxcommon/kc_lib.h"
#include "kxsupport/process.h"
#include "kxsupport/temp.h"

namespace {

using Names = std::set<std::string>;

const wchar_t* const kNames[] = {L"w_main.win", L"w_main.srw", L"xw_main.srw", L"bx",  L"dx",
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
      {L"a?$", {}},   // "$" holds only at the end, and a match is never empty there
      {L"(", {}},     // an ordinary character
      {L"a^b", {}},   // "^" holds only at the start, wherever it stands
  };
  for (const Case& c : cases) {
    for (const std::wstring& library : {single, unicode}) {
      DWORD exitCode = 0;
      EXPECT_EQ(List(library, c.pattern, &exitCode), c.names)
          << "pattern " << std::string(c.pattern, c.pattern + wcslen(c.pattern)) << (library == single ? " (S)" : " (U)");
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
