// The library painter's table (include/kxdevcore/kxdevcore_library.h) as the development core
// calls it: installed, the script functions that need the painter answer through it;
// absent, they fail as without the painter.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kxdevcore/kxdevcore_library.h"
#include "kxruntime/rt_call.h"
#include "kxruntime/rt_model.h"

namespace {

typedef int(__stdcall* ScriptFn)(RtCallContext*, int);

// What the table's functions were handed, and what they answer.
std::vector<std::wstring> g_seen;
int g_answer = 1;

int CheckName(SyIdeContext*, wchar_t* name, int allowAt, int) {
  g_seen.push_back(L"name " + std::wstring(name ? name : L"<null>") + L" " + std::to_wstring(allowAt));
  return g_answer;
}

int NormalVersion(SyIdeContext*, const wchar_t* version, IKcString** normal) {
  g_seen.push_back(L"version " + std::wstring(version ? version : L"<null>"));
  if (normal) KcStringCreate(L"9,8,7,6", normal);
  return g_answer;
}

const KxLibraryPainter kTable = {&CheckName, &NormalVersion, nullptr, nullptr};

struct Answer {
  int32_t value;
  bool isNull;
  std::wstring ref;  // the reference argument's text, "-" without one
};

// Calls the script function with one string argument and, when asked, a string reference.
Answer Call(const char* function, const wchar_t* text, bool withRef) {
  auto fn =
      reinterpret_cast<ScriptFn>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kxdevcore.dll"), function)));
  EXPECT_NE(fn, nullptr) << function;
  if (!fn) return {-99, true, L"-"};
  RtCallContext* call = RtCallCreate(nullptr);
  RtValue* arg = RtCallPushArg(call, 0);
  arg->type = RT_T_STRING;
  arg->info = RT_INFO_STRING;
  arg->value.text = RtCallStrDup(call, text);
  RtValue* ref = withRef ? RtCallPushArg(call, 1) : nullptr;
  if (ref) {
    ref->type = RT_T_STRING;
    ref->info = RT_INFO_STRING;
  }
  fn(call, withRef ? 2 : 1);
  const RtValue* result = RtCallResult(call);
  Answer answer{result ? static_cast<int32_t>(result->value.number) : -99,
                !result || (result->info & RT_VALUE_NULL) != 0,
                ref ? (ref->value.text ? ref->value.text : L"<null>") : L"-"};
  RtCallDestroy(call);
  return answer;
}

class LibraryPainterTable : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(KxsHostCreate(0), nullptr);
    g_seen.clear();
    g_answer = 1;
  }
  void TearDown() override {
    KX_SetLibraryPainter(nullptr);
    KxsHostDestroy();
  }
};

}  // namespace

// Nothing installs a table in a process without the painter; a table installed is the one
// read back, and null takes it away.
TEST_F(LibraryPainterTable, InstalledTableIsReadBack) {
  EXPECT_EQ(KX_GetLibraryPainter(), nullptr);
  KX_SetLibraryPainter(&kTable);
  EXPECT_EQ(KX_GetLibraryPainter(), &kTable);
  KX_SetLibraryPainter(nullptr);
  EXPECT_EQ(KX_GetLibraryPainter(), nullptr);
}

// Each script function reaches the table's function with the text (a name only when it
// passes the core's own identifier rules); without a table, or with a table that lacks the
// function, the name does not pass and the version text gives -1 and the null string.
TEST_F(LibraryPainterTable, ScriptFunctionsCallTheInstalledTable) {
  const KxLibraryPainter empty = {nullptr, nullptr, nullptr, nullptr};
  struct Case {
    const KxLibraryPainter* table;
    int answer;
    const char* function;
    const wchar_t* text;
    bool withRef;
    int32_t value;
    std::wstring ref;
    std::vector<std::wstring> seen;
  };
  const Case cases[] = {
      {nullptr, 1, "kxdv_is_valid_identifier_string", L"d_orders", false, 0, L"-", {}},
      {&empty, 1, "kxdv_is_valid_identifier_string", L"d_orders", false, 0, L"-", {}},
      {&kTable, 1, "kxdv_is_valid_identifier_string", L"d_orders", false, 1, L"-", {L"name d_orders 0"}},
      {&kTable, 0, "kxdv_is_valid_identifier_string", L"d_orders", false, 0, L"-", {L"name d_orders 0"}},
      {&kTable, 1, "kxdv_is_valid_identifier_string", L"9abc", false, 0, L"-", {}},
      {nullptr, 1, "kxdv_validateversioninfo", L"1,2", true, -1, L"<null>", {}},
      {&empty, 1, "kxdv_validateversioninfo", L"1,2", true, -1, L"<null>", {}},
      {&kTable, 1, "kxdv_validateversioninfo", L"1,2", true, 1, L"9,8,7,6", {L"version 1,2"}},
      {&kTable, 0, "kxdv_validateversioninfo", L"1,2", true, -1, L"9,8,7,6", {L"version 1,2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.function) +
                 (c.table == &kTable ? " installed"
                  : c.table          ? " empty"
                                     : " absent") +
                 " answer " + std::to_string(c.answer));
    KX_SetLibraryPainter(c.table);
    g_seen.clear();
    g_answer = c.answer;
    const Answer answer = Call(c.function, c.text, c.withRef);
    EXPECT_EQ(answer.value, c.value);
    EXPECT_FALSE(answer.isNull);
    EXPECT_EQ(answer.ref, c.ref);
    EXPECT_EQ(g_seen, c.seen);
  }
}
