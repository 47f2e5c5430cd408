// kxdebugclient.dll through its exports: the whole table without a session, execution
// control without a current instance, the start's breakpoint list, a second session.
#include <gtest/gtest.h>
#include <kxdebugclient/kxdebugclient.h>
#include <windows.h>

#include <functional>
#include <string>

#include "remote/tests/orb_fixture.h"

namespace {

class ClientTest : public OrbFixture {
 protected:
  void SetUp() override {
    OrbFixture::SetUp();
    module_ = LoadLibraryW(L"kxdebugclient.dll");
    ASSERT_NE(module_, nullptr);
  }
  void TearDown() override {
    // Every session made is released.
    while (Entry<pdbg_Reserved_fn>("pdbg_ReleaseOcelinDebug")(nullptr) == S_OK) {
    }
    OrbFixture::TearDown();
  }
  template <typename T>
  T Entry(const char* name) {
    FARPROC entry = GetProcAddress(module_, name);
    EXPECT_NE(entry, nullptr) << name;
    return reinterpret_cast<T>(reinterpret_cast<void (*)()>(entry));
  }
  int Init() {
    return Entry<pdbg_InitOcelinDebug_fn>("pdbg_InitOcelinDebug")(nullptr, L"127.0.0.1", 2000, L"dev", L"pw", L"9000");
  }
  HMODULE module_ = nullptr;
};

TEST_F(ClientTest, EveryExportAnswersEFailWithoutASession) {
  Entry<pdbg_Reserved_fn>("pdbg_ReleaseOcelinDebug")(nullptr);
  uint32_t instance = 1, state = 1;
  const uint8_t* context = nullptr;
  KxDebugInstanceInfo* records = nullptr;
  int count = 0, current = 0;
  int16_t frame = 0;
  wchar_t* message = reinterpret_cast<wchar_t*>(1);
  void* variables = nullptr;
  int variableCount = 0;
  uint32_t scope = 0;
  uint8_t stopRecord[74] = {};
  const struct {
    const char* name;
    std::function<HRESULT()> call;
  } calls[] = {
      {"pdbg_ReleaseOcelinDebug", [&] { return Entry<pdbg_Reserved_fn>("pdbg_ReleaseOcelinDebug")(nullptr); }},
      {"pdbg_StopOcelinDebug", [&] { return Entry<pdbg_Reserved_fn>("pdbg_StopOcelinDebug")(nullptr); }},
      {"pdbg_SetComponents",
       [&] { return Entry<pdbg_SetComponents_fn>("pdbg_SetComponents")(nullptr, nullptr, nullptr, 0, &message); }},
      {"pdbg_StartOcelinDebug",
       [&] { return Entry<pdbg_StartOcelinDebug_fn>("pdbg_StartOcelinDebug")(nullptr, nullptr); }},
      {"pdbg_GetCurrentContext",
       [&] { return Entry<pdbg_GetCurrentContext_fn>("pdbg_GetCurrentContext")(nullptr, &instance, &context); }},
      {"pdbg_ProcessBreakpoint", [&] { return Entry<pdbg_NoArgument_fn>("pdbg_ProcessBreakpoint")(); }},
      {"pdbg_Continue", [&] { return Entry<pdbg_NoArgument_fn>("pdbg_Continue")(); }},
      {"pdbg_Step", [&] { return Entry<pdbg_Number_fn>("pdbg_Step")(1); }},
      {"pdbg_SetStepLine", [&] { return Entry<pdbg_Number_fn>("pdbg_SetStepLine")(4); }},
      {"pdbg_SetNextExecutableLine", [&] { return Entry<pdbg_Number_fn>("pdbg_SetNextExecutableLine")(4); }},
      {"pdbg_UnsetRemoteWatchpoint", [&] { return Entry<pdbg_Number_fn>("pdbg_UnsetRemoteWatchpoint")(4); }},
      {"pdbg_GetInstanceInfo",
       [&] { return Entry<pdbg_GetInstanceInfo_fn>("pdbg_GetInstanceInfo")(&records, &count, &current); }},
      {"pdbg_SetCurrentInstance", [&] { return Entry<pdbg_Number_fn>("pdbg_SetCurrentInstance")(3); }},
      {"pdbg_GetCurrInstState",
       [&] { return Entry<pdbg_GetCurrInstState_fn>("pdbg_GetCurrInstState")(&instance, &state); }},
      {"pdbg_AdjustOcelinCallStack",
       [&] { return Entry<pdbg_AdjustOcelinCallStack_fn>("pdbg_AdjustOcelinCallStack")(1, &frame); }},
      {"pd_RemoteGetCallStack",
       [&] { return Entry<pd_RemoteGetCallStack_fn>("pd_RemoteGetCallStack")(nullptr, nullptr); }},
      {"pd_RemoteSetStepLine", [&] { return Entry<pd_RemoteSetStepLine_fn>("pd_RemoteSetStepLine")(nullptr, 4); }},
      {"pdbg_GetOcelinVars",
       [&] { return Entry<pdbg_GetOcelinVars_fn>("pdbg_GetOcelinVars")(13, &variables, &variableCount); }},
      {"pdbg_LookupOcelinVar",
       [&] { return Entry<pdbg_LookupOcelinVar_fn>("pdbg_LookupOcelinVar")(L"x", 3, &scope, &variables); }},
      {"pdbg_GetOcelinObjVar",
       [&] { return Entry<pdbg_GetOcelinObjVar_fn>("pdbg_GetOcelinObjVar")(1, &variables, &variableCount); }},
      {"pdbg_GetOcelinArrayInfo",
       [&] { return Entry<pdbg_GetOcelinArrayInfo_fn>("pdbg_GetOcelinArrayInfo")(1, &variables); }},
      {"pdbg_SetRemoteWatchpoint",
       [&] { return Entry<pdbg_SetRemoteWatchpoint_fn>("pdbg_SetRemoteWatchpoint")(stopRecord, 1, 2); }},
      {"pdbg_UnsetRemoteBreakpoint",
       [&] { return Entry<pdbg_UnsetRemoteBreakpoint_fn>("pdbg_UnsetRemoteBreakpoint")(nullptr, stopRecord); }},
      {"pdbg_SetRemoteBreakpoint",
       [&] { return Entry<pdbg_SetRemoteBreakpoint_fn>("pdbg_SetRemoteBreakpoint")(nullptr, stopRecord); }},
      {"pdbg_GetOcelinCallStack",
       [&] { return Entry<pdbg_GetOcelinCallStack_fn>("pdbg_GetOcelinCallStack")(nullptr, nullptr); }},
      {"pdbg_GetOcelinCurrentStack",
       [&] { return Entry<pdbg_GetOcelinCurrentStack_fn>("pdbg_GetOcelinCurrentStack")(nullptr, &variables); }},
  };
  for (const auto& c : calls) {
    variables = reinterpret_cast<void*>(1);
    variableCount = 3;
    EXPECT_EQ(c.call(), E_FAIL) << c.name;
    const std::string name = c.name;
    // The variable queries and the stack location clear their outputs.
    if ((name.rfind("pdbg_GetOcelin", 0) == 0 && name != "pdbg_GetOcelinCallStack") || name == "pdbg_LookupOcelinVar") {
      EXPECT_EQ(variables, nullptr) << c.name;
      if (name != "pdbg_LookupOcelinVar" && name != "pdbg_GetOcelinArrayInfo" && name != "pdbg_GetOcelinCurrentStack") {
        EXPECT_EQ(variableCount, 0) << c.name;
      }
    }
  }
  EXPECT_EQ(message, nullptr);
  EXPECT_TRUE(LogLines().empty());
}

TEST_F(ClientTest, ExecutionControlWithoutACurrentInstance) {
  Script("isDebuggingEnabled=0 boolean:1\nCreateDebugger=0 ulong:9\n");
  ASSERT_EQ(Init(), 0);
  ClearLog();
  int16_t frame = 2;
  EXPECT_EQ(Entry<pdbg_NoArgument_fn>("pdbg_Continue")(), S_OK);
  EXPECT_EQ(Entry<pdbg_Number_fn>("pdbg_SetNextExecutableLine")(7), S_OK);
  EXPECT_EQ(Entry<pdbg_Number_fn>("pdbg_Step")(1), E_FAIL);
  EXPECT_EQ(Entry<pdbg_Number_fn>("pdbg_SetStepLine")(7), E_FAIL);
  EXPECT_EQ(Entry<pdbg_AdjustOcelinCallStack_fn>("pdbg_AdjustOcelinCallStack")(1, &frame), E_FAIL);
  EXPECT_EQ(Entry<pdbg_Number_fn>("pdbg_UnsetRemoteWatchpoint")(3), E_FAIL);
  EXPECT_EQ(Entry<pd_RemoteGetCallStack_fn>("pd_RemoteGetCallStack")(nullptr, nullptr), S_OK);
  // The empty queue with an empty table: nothing to process.
  EXPECT_EQ(Entry<pdbg_NoArgument_fn>("pdbg_ProcessBreakpoint")(), S_OK);
  uint32_t instance = 5;
  const uint8_t* context = reinterpret_cast<const uint8_t*>(1);
  EXPECT_EQ(Entry<pdbg_GetCurrentContext_fn>("pdbg_GetCurrentContext")(nullptr, &instance, &context), E_FAIL);
  EXPECT_EQ(instance, 0u);
  EXPECT_EQ(context, nullptr);
  KxDebugInstanceInfo* records = reinterpret_cast<KxDebugInstanceInfo*>(1);
  int count = 3, current = 3;
  EXPECT_EQ(Entry<pdbg_GetInstanceInfo_fn>("pdbg_GetInstanceInfo")(&records, &count, &current), S_OK);
  EXPECT_EQ(records, nullptr);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(current, -1);
  // No broker call was made.
  EXPECT_TRUE(LogLines().empty());
}

TEST_F(ClientTest, StartSendsTheEmptyBreakpointListThenStarts) {
  Script("isDebuggingEnabled=0 boolean:1\nCreateDebugger=0 ulong:9\n");
  ASSERT_EQ(Init(), 0);
  ClearLog();
  HWND window = CreateWindowW(L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  EXPECT_EQ(Entry<pdbg_StartOcelinDebug_fn>("pdbg_StartOcelinDebug")(nullptr, window), S_OK);
  EXPECT_EQ(Entry<pdbg_Reserved_fn>("pdbg_StopOcelinDebug")(nullptr), S_OK);
  EXPECT_EQ(Entry<pdbg_Reserved_fn>("pdbg_ReleaseOcelinDebug")(nullptr), S_OK);
  EXPECT_EQ(LogLines(),
            (std::vector<std::string>{"SetBreakpoints ulong:9 ulong:0 ulong:0 boolean:1", "StartDebugging ulong:9",
                                      "StopDebugging ulong:9", "ReleaseDebugger ulong:9"}));
  DestroyWindow(window);
}

TEST_F(ClientTest, AFailingStartLeavesTheSessionStopped) {
  Script("isDebuggingEnabled=0 boolean:1\nCreateDebugger=0 ulong:9\nStartDebugging=-1\n");
  ASSERT_EQ(Init(), 0);
  EXPECT_EQ(Entry<pdbg_StartOcelinDebug_fn>("pdbg_StartOcelinDebug")(nullptr, nullptr), -1);
  // A broker failure inside an export stays in the library.
  Script("isDebuggingEnabled=0 boolean:1\nCreateDebugger=0 ulong:9\nSetBreakpoints=status=7\n");
  ASSERT_EQ(Init(), 0);
  EXPECT_EQ(static_cast<uint32_t>(Entry<pdbg_StartOcelinDebug_fn>("pdbg_StartOcelinDebug")(nullptr, nullptr)),
            0x80040804u);
}

TEST_F(ClientTest, ComponentsAlreadyDebuggedElsewhereAreNamed) {
  Script("isDebuggingEnabled=0 boolean:1\nCreateDebugger=0 ulong:9\nSetComponents=0 ulong:3 ulong:0 ulong:1 ulong:1\n");
  ASSERT_EQ(Init(), 0);
  const wchar_t* packages[] = {L"a", L"b", L"c"};
  const wchar_t* components[] = {L"x", L"y", L"z"};
  wchar_t* message = nullptr;
  EXPECT_EQ(Entry<pdbg_SetComponents_fn>("pdbg_SetComponents")(nullptr, packages, components, 3, &message), 2);
  // Without a call context there is no pool for the message.
  EXPECT_EQ(message, nullptr);
}

}  // namespace
