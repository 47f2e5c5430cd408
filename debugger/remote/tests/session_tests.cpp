// The connection sequence and the debugged instance table of a remote session, over the
// scripted ORB, with notifications read from a window's message queue.
// The event channel's header brings Winsock in before windows.h.
#include "remote/remote_session.h"

#include <gtest/gtest.h>
#include <kxcommon/kc_pool.h>

#include "orb_fixture.h"

using namespace kxremote;

namespace {

// Opens protected state of the core to the tests. The private destructor keeps it off the stack:
// it is made with new and goes through DeleteThis once released.
class TestSession final : public RemoteSessionCore {
 public:
  void STDMETHODCALLTYPE DeleteThis() override { delete this; }
  // Sets just the notification window and the started flag, so the instance table can be tested
  // without a connection or a client application.
  void Start(HWND window) {
    window_ = window;
    started_ = true;
  }
  size_t QueuedStops() const { return stops_.size(); }
  const std::vector<InstanceRow>& Rows() const { return rows_; }

 private:
  ~TestSession() = default;
};

class SessionTest : public OrbFixture {
 protected:
  void SetUp() override {
    OrbFixture::SetUp();
    // A message-only window is never shown but has a message queue on this thread. Posted() must
    // run on the same thread, since PeekMessageW sees only the messages of its caller's thread.
    window_ = CreateWindowW(L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    session_ = new TestSession;
  }
  void TearDown() override {
    // A listener holds the session: it goes with the connection.
    if (session_->listener()) session_->DoReleaseRemoteDebugger();
    // The session goes before the window it posts to.
    session_->Release();
    DestroyWindow(window_);
    OrbFixture::TearDown();
  }
  HRESULT Connect() { return session_->Connect(L"127.0.0.1", L"2000", L"dev", L"secret"); }
  // The notification codes posted so far.
  std::vector<LPARAM> Posted() {
    std::vector<LPARAM> codes;
    MSG message;
    // Messages are removed as they are read, so each call reports just what was posted since the
    // last one; a bare call serves to empty the queue.
    while (PeekMessageW(&message, window_, WM_COMMAND, WM_COMMAND, PM_REMOVE)) {
      if (LOWORD(message.wParam) == kNotifyCommand) codes.push_back(message.lParam);
    }
    return codes;
  }

  HWND window_ = nullptr;
  TestSession* session_ = nullptr;
};

// The last digit of each result matches its code: 0x80040803 goes with -3. A reference that fails
// to narrow counts as a failed connection (-1), while a failed type check counts as a
// communication error (-4). A nonzero result of isDebuggingEnabled is an error even when its
// boolean says 1.
TEST_F(SessionTest, ConnectionResultsFollowTheFailingStep) {
  const struct {
    const char* script;
    uint32_t result;
    int code;
  } cases[] = {
      {"OclORB_init=1\n", 0x80040802, -2},
      {"new_OclORB=status=11\n", 0x80040801, -1},
      {"OclORB_string_to_object=status=17\n", 0x80040801, -1},
      {"OclObjectRef_narrow=0\n", 0x80040801, -1},
      {"createSession=status=1 string:IDL:Denied:1.0\n", 0x80040801, -1},
      {"create=status=7\n", 0x80040801, -1},
      {"OclObjectRef_isa=0\n", 0x80040804, -4},
      {"isDebuggingEnabled=stream=3\n", 0x80040804, -4},
      {"isDebuggingEnabled=status=7\n", 0x80040804, -4},
      {"isDebuggingEnabled=0 boolean:0\n", 0x80040803, -3},
      {"isDebuggingEnabled=-1 boolean:1\n", 0x80040804, -4},
      {"isDebuggingEnabled=0 boolean:1\nCreateDebugger=-2 ulong:0\n", 0x80040804, -4},
  };
  // One session goes through all the cases, so a failed Connect must leave it fit to connect
  // again.
  for (const auto& c : cases) {
    Script(c.script);
    const HRESULT result = Connect();
    EXPECT_EQ(static_cast<uint32_t>(result), c.result) << c.script;
    EXPECT_EQ(ConnectResultCode(result), c.code) << c.script;
  }
  // A result outside the four known ones becomes -5.
  EXPECT_EQ(ConnectResultCode(E_FAIL), -5);
}

// Nothing in this test connects back to the listener, so Connect waits at least 500 ms for the
// hello and then succeeds anyway.
TEST_F(SessionTest, AConnectionWithoutHelloSucceedsAfterItsWait) {
  Script("isDebuggingEnabled=0 boolean:1\nCreateDebugger=0 ulong:77\n");
  const DWORD start = GetTickCount();
  EXPECT_EQ(Connect(), S_OK);
  // Unsigned subtraction gives the right span even if the tick count wraps in between.
  EXPECT_GE(GetTickCount() - start, 500u);
  EXPECT_EQ(session_->debuggerId, 77u);
  const std::vector<std::string> lines = LogLines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "createSession string:dev string:***");
  EXPECT_EQ(lines[1], "create string:KXDebugger/KXDebugBroker170");
  EXPECT_EQ(lines[2], "isDebuggingEnabled");
  // The listener's loopback address as stored, 127.0.0.1 read as a little-endian number.
  EXPECT_EQ(lines[3].rfind("CreateDebugger ulong:16777343 ulong:", 0), 0u) << lines[3];
  ASSERT_NE(session_->listener(), nullptr);
  EXPECT_EQ(session_->listener()->State(), DBG_Listener::kRunning);
  EXPECT_EQ(session_->DoReleaseRemoteDebugger(), S_OK);
  EXPECT_EQ(LogLines().back(), "ReleaseDebugger ulong:77");
  // The listener is gone after the release, so TearDown does not release a second time.
  EXPECT_EQ(session_->listener(), nullptr);
}

TEST_F(SessionTest, SixteenStartedInstancesGetSequenceNumbersInOrder) {
  std::string script = "isDebuggingEnabled=0 boolean:1\n";
  for (int i = 1; i <= 16; ++i) {
    // Each start asks once for the names and takes the next reply, so pk1 and cp1 belong to id
    // 101.
    script += "GetPackageComponentNames=0 string:pk" + std::to_string(i) + " string:cp" + std::to_string(i) + "\n";
  }
  Script(script);
  session_->Start(window_);
  for (uint32_t id = 101; id <= 116; ++id) EXPECT_EQ(session_->OnInstanceStarted(id), S_OK);
  InstanceInfo* records = nullptr;
  int count = 0, current = 0;
  ASSERT_EQ(session_->GetInstances(&records, &count, &current), S_OK);
  ASSERT_EQ(count, 16);
  // This is an index into the records, not an id: the first instance started became the current
  // one.
  EXPECT_EQ(current, 0);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(records[i].id, 101u + i);
    EXPECT_EQ(records[i].sequence, 1u + i);
    EXPECT_EQ(std::wstring(records[i].package), L"pk" + std::to_wstring(i + 1));
    EXPECT_EQ(records[i].state, 1u);
    // The caller owns all of this: the two strings go back with free, the array itself with
    // KcDelete.
    free(records[i].package);
    free(records[i].component);
  }
  KcDelete(records);
  EXPECT_EQ(Posted(), std::vector<LPARAM>(16, 2));
  // A start of a known instance only makes it active again.
  session_->OnInstanceIdle(105);
  EXPECT_EQ(session_->Rows()[4].state, 0u);
  session_->OnInstanceStarted(105);
  EXPECT_EQ(session_->Rows()[4].state, 1u);
  EXPECT_EQ(session_->Rows().size(), 16u);
}

TEST_F(SessionTest, RemovingARowMovesTheLastIntoItsPlace) {
  Script("GetPackageComponentNames=0 string:p string:c\n");
  session_->Start(window_);
  for (uint32_t id : {1u, 2u, 3u, 4u}) session_->OnInstanceStarted(id);
  // The bytes after 9, 8, 7 are zero.
  const uint8_t context[kStopRecordBytes] = {9, 8, 7};
  ASSERT_EQ(session_->SetInstanceContext(4, context), S_OK);
  // From the ids 1, 2, 3, 4, removing index 1 gives 1, 4, 3. Indexes are not stable across a
  // removal, so an instance must be looked up again by its id. Its stop context has to move with
  // it.
  EXPECT_EQ(session_->RemoveInstanceAt(1), S_OK);
  ASSERT_EQ(session_->Rows().size(), 3u);
  EXPECT_EQ(session_->Rows()[0].id, 1u);
  EXPECT_EQ(session_->Rows()[1].id, 4u);
  EXPECT_EQ(session_->Rows()[1].stopContext.size(), kStopRecordBytes);
  EXPECT_EQ(session_->Rows()[1].stopContext[2], 7);
  EXPECT_EQ(session_->Rows()[2].id, 3u);
  // Three rows are left, so index 3 is just past the end.
  EXPECT_EQ(session_->RemoveInstanceAt(3), E_FAIL);
}

TEST_F(SessionTest, EndingTheCurrentInstanceKeepsItsIdWithoutContext) {
  Script("GetPackageComponentNames=0 string:p string:c\n");
  session_->Start(window_);
  session_->OnInstanceStarted(7);
  // Empties the queue of the start's message, so both codes expected below, 2 and then 1, come
  // from the end of the instance.
  Posted();
  EXPECT_EQ(session_->GetCurrentInstance(), 7u);
  session_->OnInstanceEnded(7);
  EXPECT_EQ(Posted(), (std::vector<LPARAM>{2, 1}));
  EXPECT_EQ(session_->GetCurrentInstance(), 7u);
  uint32_t instance = 1;
  const uint8_t* context = nullptr;
  // The id outlives its row, but asking for the context fails and sets the instance to 0.
  EXPECT_EQ(session_->GetCurrentInstanceContext(&instance, &context), E_FAIL);
  EXPECT_EQ(instance, 0u);
  // Unknown instances are ignored.
  session_->OnInstanceEnded(99);
  session_->OnInstanceIdle(99);
  EXPECT_TRUE(Posted().empty());
}

// Instance 1 is current because it started first. The stop of 2 arrives earlier, yet only the stop
// of 1 is handed out; the other stays queued until 2 is made current.
TEST_F(SessionTest, StopsOfOtherInstancesWaitTheirTurn) {
  Script("GetPackageComponentNames=0 string:p string:c\n");
  session_->Start(window_);
  session_->OnInstanceStarted(1);
  session_->OnInstanceStarted(2);
  session_->OnInstanceStopped(2, 5);
  session_->OnInstanceStopped(1, 6);
  EXPECT_EQ(session_->Rows()[1].state, 2u);
  uint32_t instance = 0, code = 0;
  ASSERT_TRUE(session_->TakeStopEvent(&instance, &code));
  EXPECT_EQ(instance, 1u);
  EXPECT_EQ(code, 6u);
  EXPECT_FALSE(session_->TakeStopEvent(&instance, &code));
  EXPECT_EQ(session_->SetCurrentInstance(2), S_OK);
  ASSERT_TRUE(session_->TakeStopEvent(&instance, &code));
  EXPECT_EQ(instance, 2u);
  // An unknown id is refused, but it also clears the current instance instead of keeping 2.
  EXPECT_EQ(session_->SetCurrentInstance(42), E_FAIL);
  EXPECT_EQ(session_->GetCurrentInstance(), 0u);
}

TEST_F(SessionTest, AFailedNameQueryKeepsTheInstanceOut) {
  Script("GetPackageComponentNames=-3\n");
  session_->Start(window_);
  // The broker's own result is passed on, and neither a row nor a notification is made.
  EXPECT_EQ(session_->OnInstanceStarted(8), -3);
  EXPECT_TRUE(session_->Rows().empty());
  EXPECT_TRUE(Posted().empty());
  InstanceInfo* records = reinterpret_cast<InstanceInfo*>(1);
  int count = 5, current = 5;
  // An empty table is not an error: the outputs are overwritten with null, 0 and -1.
  EXPECT_EQ(session_->GetInstances(&records, &count, &current), S_OK);
  EXPECT_EQ(records, nullptr);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(current, -1);
}

// Names are compared with case, so c and C are two components. Adding c twice keeps one entry, as
// the single removal at the end shows.
TEST_F(SessionTest, ComponentsAreKeptOncePerNameAndCase) {
  EXPECT_EQ(session_->HasComponent(L"p", L"c"), 0);
  session_->AddComponent(L"p", L"c");
  session_->AddComponent(L"p", L"c");
  session_->AddComponent(L"p", L"C");
  DebugComponent* second = nullptr;
  // The lookup hands out a reference that the caller must release, and so does FindInstance below.
  session_->FindComponent(L"p", L"C", &second);
  ASSERT_NE(second, nullptr);
  session_->AddInstance(second, 33);
  CKX_InstanceState* state = nullptr;
  EXPECT_EQ(session_->FindInstance(33, &state), S_OK);
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->instanceId, 33u);
  state->Release();
  session_->RemoveInstance(33);
  // Not finding the instance is also S_OK, so callers have to test the pointer.
  EXPECT_EQ(session_->FindInstance(33, &state), S_OK);
  EXPECT_EQ(state, nullptr);
  second->Release();
  EXPECT_EQ(session_->HasComponent(L"p", L"C"), 1);
  session_->RemoveComponent(L"p", L"c");
  EXPECT_EQ(session_->HasComponent(L"p", L"c"), 0);
}

TEST_F(SessionTest, ComponentStatusesDecideTheSelection) {
  Script(
      "isDebuggingEnabled=0 boolean:1\nSetComponents=0 ulong:2 ulong:0 ulong:1\n"
      "SetComponents=0 ulong:2 ulong:0 ulong:0\n");
  ASSERT_EQ(Connect(), S_OK);
  const wchar_t* packages[] = {L"pa", L"pb"};
  const wchar_t* components[] = {L"ca", L"cb"};
  std::vector<uint32_t> statuses;
  // One refused component fails the whole selection: pa has status 0 but is not recorded either.
  // The statuses are still filled in, so the caller can see which one was refused.
  EXPECT_EQ(session_->DoSetDebugComponents(2, packages, components, &statuses), E_FAIL);
  EXPECT_EQ(statuses, (std::vector<uint32_t>{0, 1}));
  EXPECT_EQ(session_->HasComponent(L"pa", L"ca"), 0);
  EXPECT_EQ(session_->DoSetDebugComponents(2, packages, components, &statuses), S_OK);
  EXPECT_EQ(session_->HasComponent(L"pb", L"cb"), 1);
  session_->DoReleaseRemoteDebugger();
}

}  // namespace
