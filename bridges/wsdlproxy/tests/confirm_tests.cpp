// kx_add_test: DESKTOP
// The question before an existing assembly is replaced (the painter's overwrite flag 0),
// answered as a user answers it: No keeps the assembly and fails with 108, Yes replaces it.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "generation_support.h"
#include "kxsupport/dialog_script.h"

namespace {

using namespace wsnettest;

TEST_F(GenerationTest, AnExistingAssemblyIsReplacedOnlyAfterYes) {
  WriteFile(base_ + L"\\calc.dll", "old");
  const struct {
    const wchar_t* answer;  // the button clicked: IDNO 7, IDYES 6
    int result;
    const wchar_t* error;
    const char* assembly;
  } cases[] = {
      {L"?65535;7", -2,
       L"The target assembly name is already assigned.  You must use a different name for the proxy assembly DLL.",
       "old"},
      {L"?65535;6", 0, L"", "new"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.answer));
    std::vector<std::wstring> seen;
    Outcome run;
    {
      kxsupport::DialogScript dialogs(c.answer, [&](const std::wstring& line) { seen.push_back(line); });
      run = Generate(L"http://host/s?wsdl", L"calc", 0, Builds("calc", "new"));
    }
    EXPECT_EQ(run.result, c.result);
    EXPECT_EQ(run.error, c.error);
    EXPECT_EQ(kxsupport::ReadFileBytes(base_ + L"\\calc.dll"), c.assembly);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], L"DIALOG: Confirmation");
    EXPECT_NE(seen[1].find(L"The assembly 'calc.dll' already exists."), std::wstring::npos);
    EXPECT_NE(seen[1].find(L"Do you want to overwrite it?"), std::wstring::npos);
    // After No the compiler never ran.
    EXPECT_EQ(run.tools.size(), c.result == 0 ? 2u : 1u);
  }
}

}  // namespace
