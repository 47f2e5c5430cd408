// kxremotedebug.dll through its exports: the connection codes, component selection from a
// script's array, the instance information without a session.
#include <gtest/gtest.h>
#include <kxdebugger/kxdebug.h>
#include <kxruntime/rt_call.h>
#include <windows.h>

#include "orb_fixture.h"

namespace {

using InitFn = int(__stdcall*)(void*, const wchar_t*, uint32_t, const wchar_t*, const wchar_t*, const wchar_t*);
using ReleaseFn = int(__stdcall*)(void*);
using ScriptFn = int(__stdcall*)(RtCallContext*, int);
using InfoFn = int(__stdcall*)(void*, void**, int*);
using CurrentFn = uint32_t(__stdcall*)(void*, uint32_t);
using CreateFn = IKXX_DebugSession*(__cdecl*)(KXX_RemoteCreationRecord*);

// Loads the library for each test and reaches it only through exports found by name. The function
// pointer types are written by hand, so the compiler cannot check them: a changed parameter or
// calling convention in the library must be repeated in the aliases above.
class ModuleTest : public OrbFixture {
 protected:
  void SetUp() override {
    // The base sets the variables that name the script and log files, so this goes before the
    // library is loaded.
    OrbFixture::SetUp();
    module_ = LoadLibraryW(L"kxremotedebug.dll");
    ASSERT_NE(module_, nullptr);
  }
  void TearDown() override {
    // The library is not unloaded here, so a session left in it would still be current in the next
    // test of this process. The check covers a failed load, since gtest runs TearDown even after a
    // fatal failure in SetUp.
    if (module_) Entry<ReleaseFn>("dbg_ReleaseOcelinDebug")(nullptr);
    OrbFixture::TearDown();
  }
  template <typename T>
  T Entry(const char* name) {
    // GetProcAddress matches names exactly, case included. The step through void (*)() is the
    // generic function pointer form that compilers accept without a warning about mismatched
    // function types.
    return reinterpret_cast<T>(reinterpret_cast<void (*)()>(GetProcAddress(module_, name)));
  }
  int Init() {
    // The port is 0x10000 + 2000 = 67536, wider than 16 bits on purpose: its low 16 bits are 2000.
    // The answer is 0 or one of the negative connection codes.
    return Entry<InitFn>("dbg_InitOcelinDebug")(nullptr, L"127.0.0.1", 0x10000 + 2000, L"dev", L"pw", L"9000");
  }
  HMODULE module_ = nullptr;
};

// Each script lets the connection get one stage further before it fails: making the ORB,
// initializing it, a server that answers that debugging is off, and a query that breaks on the
// way. The codes are those the session tests expect from ConnectResultCode.
TEST_F(ModuleTest, ConnectionFailuresBecomeCodes) {
  const struct {
    const char* script;
    int code;
  } cases[] = {{"new_OclORB=status=3\n", -1},
               {"OclORB_init=5\n", -2},
               {"isDebuggingEnabled=0 boolean:0\n", -3},
               {"isDebuggingEnabled=stream=4\n", -4}};
  for (const auto& c : cases) {
    Script(c.script);
    EXPECT_EQ(Init(), c.code) << c.script;
  }
}

TEST_F(ModuleTest, ASecondInitReleasesTheFirstSession) {
  // Replies to one operation are used in the order written, so the sessions get the ids 5 and 6
  // and can be told apart in the log. The single isDebuggingEnabled line serves both connections.
  Script("isDebuggingEnabled=0 boolean:1\nCreateDebugger=0 ulong:5\nCreateDebugger=0 ulong:6\n");
  ASSERT_EQ(Init(), 0);
  ASSERT_EQ(Init(), 0);
  const std::vector<std::string> lines = LogLines();
  // The port's low 16 bits reach the URL; the first debugger goes before the second comes.
  auto released = std::find(lines.begin(), lines.end(), "ReleaseDebugger ulong:5");
  ASSERT_NE(released, lines.end());
  // The first match belongs to the first session, so the search starts again one past it to reach
  // the second creation. The iterators point into one vector, which makes comparing them a
  // comparison of log positions.
  auto second =
      std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("CreateDebugger", 0) == 0; });
  second =
      std::find_if(second + 1, lines.end(), [](const std::string& l) { return l.rfind("CreateDebugger", 0) == 0; });
  EXPECT_LT(released, second);
  EXPECT_EQ(Entry<ReleaseFn>("dbg_ReleaseOcelinDebug")(nullptr), 0);
  // The id 6 shows that the module kept the newer session as its current one.
  EXPECT_EQ(LogLines().back(), "ReleaseDebugger ulong:6");
}

// The ids and texts are a contract with the library's resources. LoadStringW does no formatting,
// so placeholders such as %s are expected back as they stand, and it returns 0 for an id that is
// not in the table.
TEST_F(ModuleTest, MessagesComeFromTheLibrarysStringTable) {
  const struct {
    UINT id;
    const wchar_t* text;
  } messages[] = {
      {10242,
       L"Could not connect to Korvexstudio remote debugging component in Harbex. Please make sure it is "
       L"installed correctly"},
      {10243, L"Could not initialize Harbex connection libraries"},
      {10244, L"Debugging is not enabled on this Harbex server"},
      {10245, L"Error communicating with Harbex"},
      {10246, L"An unknown error has occurred"},
      {10247, L"Connecting to server %s..."},
      {10248, L"Components to debug..."},
      {10249, L"No application specified in the project for run."},
      {10250, L"Launching application: \"%s\"..."},
      {10251,
       L"Error launching \"%s\". Check if the application executable file exists and it is a valid "
       L"executable file."},
      {10253, L"Debug"},
  };
  for (const auto& m : messages) {
    wchar_t text[512] = {};
    EXPECT_GT(LoadStringW(module_, m.id, text, 512), 0) << m.id;
    EXPECT_EQ(std::wstring(text), m.text) << m.id;
  }
}

TEST_F(ModuleTest, InstanceInformationWithoutASession) {
  // Releasing is allowed with no session held, and makes sure the calls below find none.
  Entry<ReleaseFn>("dbg_ReleaseOcelinDebug")(nullptr);
  // The marker values 1 and 7 show which outputs are written: the index becomes -1, while the
  // record pointer is left alone. A caller must go by the returned count of 0 and not by the
  // pointer.
  void* records = reinterpret_cast<void*>(1);
  int current = 7;
  EXPECT_EQ(Entry<InfoFn>("KXDBG_GetInstanceInfo")(nullptr, &records, &current), 0);
  EXPECT_EQ(current, -1);
  EXPECT_EQ(records, reinterpret_cast<void*>(1));
  // With no session to switch, the id passed in comes straight back.
  EXPECT_EQ(Entry<CurrentFn>("KXDBG_SetCurrentInstance")(nullptr, 42), 42u);
}

// The script's array and its by-reference message.
struct Selection {
  RtCallContext* call;
  RtArray* array;
  RtValue* message;
};

// Builds the two arguments the script function takes: the string array, then the message as a null
// string, so that a text found there later was put there by the call. The test ends with
// RtCallDestroy and reads the array and the message before it.
Selection Select(const std::vector<const wchar_t*>& elements) {
  RtCallContext* call = RtCallCreate(nullptr);
  RtArray* array = RtNewArray(call, RT_ARRAY_OF_STRINGS, 0);
  for (size_t i = 0; i < elements.size(); ++i) {
    // Slots count from 0 here, while RtArrayElementAt counts from 1: elements[0] is read back as
    // element 1.
    RtValue* slot = RtArraySlot(call, array, static_cast<int>(i));
    slot->value.text = RtCallStrDup(call, elements[i]);
    slot->info = RT_INFO_STRING;
    slot->type = 6;
  }
  RtValue* arg = RtCallPushArg(call, 0);
  arg->value.array = array;
  arg->info = RT_INFO_ARRAY;
  arg->type = 22;
  RtValue* message = RtCallPushArg(call, 1);
  message->info = RT_INFO_STRING | RT_VALUE_NULL;
  message->type = 6;
  return {call, array, message};
}

// Text before the colons is the package and text after them the component. L"whole" has no colons
// and gives an empty component. In L"::lead:::tail" the leading colons are skipped and the run of
// three separates once, giving lead and tail.
TEST_F(ModuleTest, SelectedComponentsAreSplitFromCopies) {
  Script(
      "isDebuggingEnabled=0 boolean:1\nCreateDebugger=0 ulong:5\nSetComponents=0 ulong:3 ulong:0 ulong:0 ulong:0\n"
      "SetComponents=0 ulong:2 ulong:0 ulong:1\n");
  ASSERT_EQ(Init(), 0);
  Selection s = Select({L"orders::n_order", L"whole", L"::lead:::tail"});
  // Drops the lines of the connection, so the log can be compared as a whole.
  ClearLog();
  const ScriptFn select = Entry<ScriptFn>("rt_setselectedcomponents");
  // The 1 is the function's own return value; what the script sees is in RtCallResult, where 0
  // means that every component was accepted.
  EXPECT_EQ(select(s.call, 2), 1);
  EXPECT_EQ(RtCallResult(s.call)->value.number, 0);
  EXPECT_EQ(RtCallResult(s.call)->type, 1);
  // After the debugger id and the number of components come two sequences, packages and then
  // components, each led by its length.
  EXPECT_EQ(LogLines(), std::vector<std::string>{"SetComponents ulong:5 ulong:3 ulong:3 string:orders string:whole "
                                                 "string:lead ulong:3 string:n_order string: string:tail"});
  // The script's strings are left as they were.
  EXPECT_EQ(std::wstring(RtArrayElementAt(s.array, 1)->value.text), L"orders::n_order");
  EXPECT_EQ(std::wstring(RtArrayElementAt(s.array, 3)->value.text), L"::lead:::tail");
  RtCallDestroy(s.call);

  // The second component is debugged by another session: its position and the message.
  s = Select({L"a::b", L"c::d"});
  EXPECT_EQ(select(s.call, 2), 1);
  // The second reply carries the statuses 0 and 1. The refused component is at index 1, and the
  // script gets its position counted from 1, so 2.
  EXPECT_EQ(RtCallResult(s.call)->value.number, 2);
  const RtValue* message = RtCallArgValue(s.call, 1);
  ASSERT_NE(message->value.text, nullptr);
  EXPECT_EQ(std::wstring(message->value.text), L"This component is already being debugged by another debug session.");
  RtCallDestroy(s.call);

  // An empty array sends no component.
  s = Select({});
  ClearLog();
  EXPECT_EQ(select(s.call, 2), 1);
  // The request is still sent: no components, then two sequences of length 0.
  EXPECT_EQ(LogLines(), std::vector<std::string>{"SetComponents ulong:5 ulong:0 ulong:0 ulong:0"});
  RtCallDestroy(s.call);
}

TEST_F(ModuleTest, ScriptSetUpTakesItsArgumentsInOrder) {
  Script("isDebuggingEnabled=0 boolean:0\n");
  RtCallContext* call = RtCallCreate(nullptr);
  // The null entry marks the port, the one argument pushed as a number; the others are strings.
  const wchar_t* texts[] = {L"127.0.0.1", nullptr, L"dev", L"pw", L"9000"};
  for (int i = 0; i < 5; ++i) {
    RtValue* arg = RtCallPushArg(call, 0);
    if (texts[i]) {
      arg->value.text = RtCallStrDup(call, texts[i]);
      arg->info = RT_INFO_STRING;
      arg->type = 6;
    } else {
      arg->value.unsigned_number = 2001;
      arg->info = RT_INFO_NUMBER;
      arg->type = 9;
    }
  }
  EXPECT_EQ(Entry<ScriptFn>("rt_ocelindebugsetup")(call, 5), 1);
  // The refusal reaches the script as the result value, while the function itself still returns 1.
  EXPECT_EQ(RtCallResult(call)->value.number, -3);
  // The third and fourth arguments arrive as user and password, so a swapped order would show
  // here.
  EXPECT_EQ(LogLines().front(), "createSession string:dev string:***");
  RtCallDestroy(call);
  call = RtCallCreate(nullptr);
  // The failed set-up left no session, and releasing nothing answers 0.
  EXPECT_EQ(Entry<ScriptFn>("rt_ocelindebugrelease")(call, 0), 1);
  EXPECT_EQ(RtCallResult(call)->value.number, 0);
  RtCallDestroy(call);
}

TEST_F(ModuleTest, ALocalRunGetsTheCurrentRemoteSession) {
  auto create = Entry<CreateFn>("KX_CreateDebugSession");
  KXX_RemoteCreationRecord record{};  // mode 0: a local run
  wcscpy(record.applicationPath, L"C:\\app\\client.exe");
  wcscpy(record.password, L"pw");
  EXPECT_EQ(create(nullptr), nullptr);
  EXPECT_EQ(create(&record), nullptr);  // no current remote session
  Script("isDebuggingEnabled=0 boolean:1\nCreateDebugger=0 ulong:5\n");
  ASSERT_EQ(Init(), 0);
  // Gives out the session that Init made current. The record says what to launch; the connection
  // is the one already open.
  IKXX_DebugSession* session = create(&record);
  ASSERT_NE(session, nullptr);
  EXPECT_EQ(session->GetSession(), session);
  const auto* copy = reinterpret_cast<const KXX_RemoteCreationRecord*>(session->GetCreationRecord());
  // The record was passed in with mode 0, so the 2 is written by the library into its own copy.
  EXPECT_EQ(copy->mode, 2u);  // the session launches the client application
  EXPECT_EQ(std::wstring(copy->applicationPath), L"C:\\app\\client.exe");
  EXPECT_EQ(copy->password[0], L'\0');  // the session keeps no password
  // The host is offered no frames, breakpoints or variables of the session's own.
  EXPECT_EQ(session->Reserved9(), 0);
  EXPECT_EQ(session->GetFrameCount(), 0);
  EXPECT_EQ(session->GetParentObject(), nullptr);
  EXPECT_EQ(session->RefreshInstances(), 0);
  EXPECT_EQ(session->GetInstances(0), nullptr);
  EXPECT_EQ(session->AddRoutineBreakpoint(L"u_p.of_f", 3), nullptr);
  // Without a current instance the resume operations reach no broker and answer 0.
  ClearLog();
  EXPECT_EQ(session->Continue(), 0);
  EXPECT_EQ(session->StepKind1(), 0);
  EXPECT_EQ(session->RunToLine(4), 0);
  EXPECT_EQ(session->SetNextLine(4), 0);
  EXPECT_TRUE(LogLines().empty());
  // This one Release ends the session on the server and in the module, so the next create finds no
  // current session. The pointer must not be used after it.
  session->Release();
  EXPECT_EQ(LogLines(), std::vector<std::string>{"ReleaseDebugger ulong:5"});
  EXPECT_EQ(create(&record), nullptr);
}

}  // namespace
