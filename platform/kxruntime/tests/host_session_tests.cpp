// Host sessions: the factory's session over an application's library, the routines its
// source entry declares answering the host's answers (and only those), the events and calls
// the host hears, and the failures of a missing application or a call after the end.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kxcommon/kc_lib.h"
#include "kxruntime/rt_host_session.h"
#include "kxruntime/rt_model.h"
#include "kxruntime/rt_session.h"

namespace {

// Collects the lines the host hears, in order. It is global because the listener is a plain
// function without a context argument, and SetUp empties it for each test.
std::vector<std::wstring> g_heard;

void __stdcall Hear(const wchar_t* line) { g_heard.push_back(line); }

class HostSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t base[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, base);
    // The process id keeps test processes running at the same time apart. The tests within one
    // process share the path, so the file is deleted both before and after each of them.
    library_ = std::wstring(base) + L"rt_host_" + std::to_wstring(GetCurrentProcessId()) + L".kxl";
    DeleteFileW(library_.c_str());
    ASSERT_EQ(KcLibCreate(nullptr, library_.c_str(), nullptr), 0);
    // Covers the forms a declaration can take: a prototype, an event, an indented function in
    // mixed case and a subroutine. The commented line and the variable whose name begins with
    // "function" must not be taken for routines.
    const std::wstring source =
        L"forward prototypes\r\n"
        L"public function integer of_dodialog (string as_text)\r\n"
        L"end prototypes\r\n"
        L"event open;\r\n"
        L"end event\r\n"
        L"  Public Function Long OF_CreateWindow(string as_text);\r\n"
        L"subroutine of_log (string as_text);\r\n"
        L"// function integer of_commented (string as_text)\r\n"
        L"string function_name\r\n";
    KCLIB handle = KcLibOpen(nullptr, library_.c_str(), KC_LIB_READWRITE, 0);
    ASSERT_NE(handle, nullptr);
    ASSERT_EQ(KcLibEntryOpen(handle, L"app.sra", KC_LIB_WRITE, nullptr), 0);
    // The size is in bytes, two for each UTF-16 unit, and leaves out the closing zero.
    ASSERT_GE(KcLibEntryWrite(handle, source.c_str(), static_cast<uint32_t>(source.size() * 2)), 0);
    KcLibEntryClose(handle);
    KcLibClose(handle);
    g_heard.clear();
    RtSetHostSessionListener(&Hear);
  }
  void TearDown() override {
    // The listener and the answers are set without naming a session, so they outlive the one in
    // the test and have to be put back for the next.
    RtSetHostSessionListener(nullptr);
    RtSetInvokeAnswer(L"of_dodialog", 0);
    RtSetInvokeAnswer(L"of_createwindow", 0);
    DeleteFileW(library_.c_str());
  }
  // A call of the routine with one text: 1 and its answer, or 0.
  static int Call(RtSession* session, const wchar_t* routine, const wchar_t* text, RtValueItem* answer) {
    // A string argument travels as its address in the item's value, so the text must stay alive
    // during the call.
    RtValueItem argument{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(text)), 0, RT_T_STRING};
    // The result is kept in the session and read from there also when the call fails; it then
    // carries the null mark, which the callers check.
    const int called = RtInvokeMethod(session, routine, RtApplicationClass(session), RT_HOST_APPLICATION_OBJECT, 0, 0,
                                      &argument, 1, 0, 1);
    *answer = *RtDebugCallResult(session);
    return called;
  }

  std::wstring library_;
};

TEST_F(HostSessionTest, TheApplicationsRoutinesAnswerTheHostsAnswers) {
  IRtHostSession* host = nullptr;
  // The list is split at the semicolon, which gives the two libraries counted below; other.kxl is
  // never created here and the session is made all the same.
  ASSERT_EQ(RtSessionFactory()->CreateSession((library_ + L";other.kxl").c_str(), library_.c_str(), L"app", 0, &host),
            S_OK);
  RtSession* session = nullptr;
  ASSERT_EQ(host->GetSession(&session), S_OK);
  ASSERT_NE(session, nullptr);
  EXPECT_STREQ(RtGetDefaultApplication(session), L"app");
  int count = 0;
  wchar_t** list = RtGetLibraryList(session, &count);
  EXPECT_EQ(count, 2);
  // The list belongs to the caller and is given back through the session.
  RtSessionFree(session, list);

  EXPECT_EQ(RtSessionAfterCreate(session, 1), 1);
  EXPECT_EQ(RtSessionSetHostValue(session, 77), 1);
  EXPECT_EQ(RtSessionHostValue(session), 77u);
  // The answer is set under an upper-case name and called in lower case below, so answers are
  // matched without regard to case.
  RtSetInvokeAnswer(L"OF_DODIALOG", -1);
  RtSetInvokeAnswer(L"of_createwindow", 0x12345678);

  // Each case: the routine, whether the application has it, its answer and its value type.
  struct Case {
    const wchar_t* routine;
    int called;
    uint32_t value;
    uint16_t type;
  };
  // The answer -1 comes back as 0xFFFFFFFF with the declared type integer. The subroutine and the
  // event have no answer set and give 0 with no type, but still count as called.
  const Case cases[] = {
      {L"of_dodialog", 1, 0xFFFFFFFFu, RT_T_INT},
      {L"Of_CreateWindow", 1, 0x12345678u, RT_T_LONG},
      {L"of_log", 1, 0, RT_T_NONE},
      {L"open", 1, 0, RT_T_NONE},
      {L"of_commented", 0, 0, 0},
      {L"function_name", 0, 0, 0},
      {L"of_missing", 0, 0, 0},
  };
  for (const Case& c : cases) {
    RtValueItem answer{};
    EXPECT_EQ(Call(session, c.routine, L"args", &answer), c.called) << c.routine;
    if (c.called) {
      EXPECT_EQ(answer.value, c.value) << c.routine;
      EXPECT_EQ(answer.type, c.type) << c.routine;
      EXPECT_EQ(answer.info & RT_VI_NULL, 0u) << c.routine;
    } else {
      EXPECT_NE(answer.info & RT_VI_NULL, 0u) << c.routine;
    }
  }
  EXPECT_EQ(RtTriggerEvent(session, RT_HOST_APPLICATION_OBJECT, 21, 0, nullptr, 1, 0), 1);
  // Only events of the application object reach the host: object 2 answers 0, and no line for
  // event 22 appears among those heard.
  EXPECT_EQ(RtTriggerEvent(session, 2, 22, 0, nullptr, 1, 0), 0);
  // A routine is reported in the caller's spelling, as Of_CreateWindow shows, and the three
  // refused calls leave no line.
  const std::vector<std::wstring> heard = {L"rt invoke of_dodialog args", L"rt invoke Of_CreateWindow args",
                                           L"rt invoke of_log args", L"rt invoke open args", L"rt event 21"};
  EXPECT_EQ(g_heard, heard);

  // The first End closes the session and a second is harmless but says so with S_FALSE. The host
  // object itself lives on until its Release, handing out no session and setting the pointer to
  // null.
  EXPECT_EQ(host->End(), S_OK);
  EXPECT_EQ(host->End(), S_FALSE);
  EXPECT_EQ(host->GetSession(&session), E_FAIL);
  EXPECT_EQ(session, nullptr);
  host->Release();
}

TEST_F(HostSessionTest, ASessionNeedsItsApplicationsSourceEntry) {
  // Starts as a non-null value to show that a failed call sets it to null.
  IRtHostSession* host = reinterpret_cast<IRtHostSession*>(1);
  EXPECT_EQ(RtSessionFactory()->CreateSession(L"", library_.c_str(), L"missing", 0, &host),
            HRESULT_FROM_WIN32(ERROR_NOT_FOUND));
  EXPECT_EQ(host, nullptr);
  // A library that cannot be found gives the same answer as a missing entry.
  EXPECT_EQ(RtSessionFactory()->CreateSession(L"", L"Z:\\no\\such.kxl", L"app", 0, &host),
            HRESULT_FROM_WIN32(ERROR_NOT_FOUND));
  // A null library list is an invalid argument, while the empty list in the calls above is not
  // what makes them fail.
  EXPECT_EQ(RtSessionFactory()->CreateSession(nullptr, library_.c_str(), L"app", 0, &host), E_INVALIDARG);
  EXPECT_EQ(RtSessionFactory()->CreateSession(L"", library_.c_str(), L"app", 0, nullptr), E_INVALIDARG);
  // A session that is no host session has no routines to call and no events to hear.
  RtSession* plain = RtSessionCreate(nullptr, nullptr, nullptr);
  RtValueItem answer{};
  EXPECT_EQ(Call(plain, L"of_dodialog", L"x", &answer), 0);
  EXPECT_EQ(RtTriggerEvent(plain, RT_HOST_APPLICATION_OBJECT, 21, 0, nullptr, 1, 0), 0);
  EXPECT_EQ(RtSessionSetHostValue(plain, 1), 0);
  RtSessionDestroy(plain);
  // Neither the failed creations nor the refused call and event above reached the listener.
  EXPECT_TRUE(g_heard.empty());
}

}  // namespace
