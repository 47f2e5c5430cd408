// kx_add_test: DESKTOP
// The managed generators' build frame over a test generator: the TMP check, validation,
// the worker thread with its progress dialog and cancel event, the status lines, and the
// build messages collected or shown in the output tabs.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "kxruntime/rt_session.h"
#include "test_generator.h"

using mgtest::TestGenerator;

namespace {

// This has to match the name the build frame gives its cancel event, character for character. The
// worker test opens the event by this name, and any difference would make OpenEventW return null
// there.
const wchar_t kEventName[] = L"Cancel Webform Deployment";

// TMP set to a value for the test's life (null: unset), restored after.
struct TmpValue {
  std::wstring saved;
  bool had;
  explicit TmpValue(const wchar_t* value) {
    wchar_t buffer[1024] = {};
    // GetEnvironmentVariableW returns 0 for a variable that is not set, so this flag tells the
    // destructor whether there is a value to put back or a variable to remove.
    had = GetEnvironmentVariableW(L"TMP", buffer, 1024) > 0;
    saved = buffer;
    // A null value deletes the variable. The unset case is made this way, and the destructor uses
    // the same call to undo a TMP that was not there before.
    SetEnvironmentVariableW(L"TMP", value);
  }
  ~TmpValue() { SetEnvironmentVariableW(L"TMP", had ? saved.c_str() : nullptr); }
};

// Members are destroyed in reverse order, so the generator goes before the host it was given.
// TearDown also detaches the host while both are still alive.
struct BuildFixture : ::testing::Test {
  gentest::Host host;
  TestGenerator generator;
  void SetUp() override { generator.SetHost(&host); }
  void TearDown() override { generator.SetHost(nullptr); }
};

TEST_F(BuildFixture, MissingTmpFolderFailsBeforeValidation) {
  TmpValue tmp(L"C:\\no\\such\\tmp");
  EXPECT_EQ(generator.Build(), KX_GEN_FAIL);
  // A build that stops before its worker starts reports "end" after the status line. The builds
  // further down that reach DoBuild are expected without it.
  EXPECT_EQ(host.lines, (std::vector<std::wstring>{L"begin", L"status Deploy failed.", L"end"}));
  ASSERT_EQ(generator.m_errors.size(), 1u);
  EXPECT_STREQ(generator.m_errors[0].text.GetText(),
               L"The directory \"C:\\no\\such\\tmp\" specified by environment variable TMP does not exist.");
  EXPECT_STREQ(generator.m_errors[0].location.GetText(), L"");
  EXPECT_TRUE(generator.calls.empty());

  // Without a host: a box with an empty caption, and no status line (it needs a host).
  gentest::Boxes boxes;
  // This generator gets no SetHost call, so the same failure takes the other route: the text goes
  // to a box, recorded as caption, bar and text, and the error list stays empty.
  TestGenerator hostless;
  EXPECT_EQ(hostless.Build(), KX_GEN_FAIL);
  EXPECT_EQ(boxes.shown, std::vector<std::wstring>{L"|The directory \"C:\\no\\such\\tmp\" specified by environment "
                                                   L"variable TMP does not exist."});
  EXPECT_TRUE(hostless.m_errors.empty());
}

TEST_F(BuildFixture, UnsetOrExistingTmpPassesAndAFailedValidationEndsTheBuild) {
  wchar_t folder[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, folder);
  // The casts give both elements one type. A bare nullptr beside an array would leave the type of
  // the braced list undeducible.
  for (const wchar_t* value : {static_cast<const wchar_t*>(nullptr), static_cast<const wchar_t*>(folder)}) {
    TmpValue tmp(value);
    host.lines.clear();
    generator.calls.clear();
    generator.valid = 0;
    EXPECT_EQ(generator.Build(), KX_GEN_FAIL);
    EXPECT_EQ(host.lines, (std::vector<std::wstring>{L"begin", L"status Deploy failed.", L"end"}));
    // The calls stop at ValidateProject: with validation refused, DoBuild is not reached and no
    // log is asked for.
    EXPECT_EQ(generator.calls, std::vector<std::wstring>{L"ValidateProject"});
  }
}

TEST_F(BuildFixture, WorkerRunsDoBuildOnItsOwnThreadWithTheNamedCancelEvent) {
  // No thread has the id 0, so a value other than 0 after the build proves that the worker's
  // function ran at all.
  DWORD workerThread = 0;
  bool eventOpen = false, eventClear = false;
  generator.AddError(L"stale", L"");  // a new build starts with empty lists
  // The worker stores what it sees in locals that are checked after the build. Capturing them by
  // reference relies on Build returning only once the worker has ended.
  generator.build = [&](TestGenerator* self) {
    workerThread = GetCurrentThreadId();
    HANDLE event = OpenEventW(SYNCHRONIZE, FALSE, kEventName);
    eventOpen = event != nullptr;
    // A wait of 0 ms returns at once. WAIT_TIMEOUT means the event exists and is not set, so a new
    // build starts uncancelled.
    eventClear = event && WaitForSingleObject(event, 0) == WAIT_TIMEOUT;
    if (event) CloseHandle(event);
    self->AddWarning(L"from the worker", L"link");
    self->m_buildSucceeded = 1;
  };
  EXPECT_EQ(generator.Build(), 0);
  EXPECT_NE(workerThread, 0u);
  EXPECT_NE(workerThread, GetCurrentThreadId());
  EXPECT_TRUE(eventOpen);
  EXPECT_TRUE(eventClear);
  EXPECT_EQ(generator.m_cancelEvent, nullptr);
  // A named event lives as long as one handle to it is open. Null here therefore needs both the
  // frame's handle and the one the worker opened to be closed.
  EXPECT_EQ(OpenEventW(SYNCHRONIZE, FALSE, kEventName), nullptr);  // closed with the build
  EXPECT_EQ(generator.GetProgressDialog(), nullptr);
  EXPECT_EQ(host.lines, (std::vector<std::wstring>{L"begin", L"status Deploy succeeded."}));
  EXPECT_EQ(generator.calls,
            (std::vector<std::wstring>{L"ValidateProject", L"DoBuild self", L"GetDeployLogPath", L"ShowBuildLog"}));
  // The stale error is gone but the worker's warning is still there, so the lists are emptied
  // before DoBuild and not after it.
  EXPECT_TRUE(generator.m_errors.empty());
  ASSERT_EQ(generator.m_warnings.size(), 1u);

  // A build whose DoBuild does not succeed.
  host.lines.clear();
  // The previous build left m_buildSucceeded at 1 and this one does not touch it. The failure
  // expected below therefore also requires the frame to clear the flag for each build.
  generator.build = [](TestGenerator*) {};
  EXPECT_EQ(generator.Build(), KX_GEN_FAIL);
  EXPECT_EQ(host.lines, (std::vector<std::wstring>{L"begin", L"status Deploy failed."}));
}

TEST_F(BuildFixture, StopPressedTwiceSetsTheEventOnceAndCancelsEvenASucceededBuild) {
  bool sawCancel = false;
  DWORD waitAfterReset = 0;
  generator.build = [&](TestGenerator* self) {
    HWND dialog = self->GetProgressDialog();
    // This is the message a click on the Cancel button sends. It is posted, not sent, so the
    // worker does not block until the dialog's thread has handled it.
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    // The event can be set only if the thread inside Build keeps handling messages while the
    // worker runs. The 30 second limit turns a frame that does not into a failed test instead of a
    // hang.
    sawCancel = WaitForSingleObject(self->m_cancelEvent, 30000) == WAIT_OBJECT_0;
    // Set once: cleared again here, the frame does not set it a second time.
    ResetEvent(self->m_cancelEvent);
    Sleep(0);
    // Four waits of 200 ms give the second click up to 800 ms to be handled. The variable keeps
    // the result of the last wait.
    for (int i = 0; i < 4; ++i) waitAfterReset = WaitForSingleObject(self->m_cancelEvent, 200);
    self->m_buildSucceeded = 1;
  };
  // DoBuild reported success, but the cancel request outranks it: the result is a failure and the
  // status says canceled.
  EXPECT_EQ(generator.Build(), KX_GEN_FAIL);
  EXPECT_TRUE(sawCancel);
  EXPECT_EQ(waitAfterReset, static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_EQ(generator.m_cancelRequested, 1);
  EXPECT_EQ(host.lines, (std::vector<std::wstring>{L"begin", L"status Deploy canceled."}));
  // Compared with the successful build above, GetDeployLogPath is missing: a canceled build does
  // not ask for the deployment log, yet still shows the build log.
  EXPECT_EQ(generator.calls, (std::vector<std::wstring>{L"ValidateProject", L"DoBuild self", L"ShowBuildLog"}));
}

// Counts the messages of kind WM_APP its window got.
LRESULT CALLBACK CountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The counter's address is stored only after the window is created. That is early enough,
  // because creating a window sends it no WM_APP and other messages do not touch the pointer.
  if (message == WM_APP) ++*reinterpret_cast<int*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  return DefWindowProcW(window, message, wParam, lParam);
}

TEST_F(BuildFixture, PendingMessagesArePumpedEvenWhenTheWorkerEndsAtOnce) {
  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = CountingProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"MgBuildFramePump";
  RegisterClassW(&windowClass);
  // A message-only window is not shown, but it has a place in this thread's message queue, which
  // is all the test needs.
  HWND window = CreateWindowW(L"MgBuildFramePump", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  int received = 0;
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&received));
  // Posted before the build, the message waits in this thread's queue. The count becomes 1 only if
  // Build dispatches messages for windows other than its own dialog, even when the worker is done
  // immediately.
  PostMessageW(window, WM_APP, 0, 0);
  EXPECT_EQ(generator.Build(), 0);
  EXPECT_EQ(received, 1);
  DestroyWindow(window);
}

TEST(BuildFrameIde, TheDialogShowsInAnIdeSessionAndTheTargetInfoComesFromItsSession) {
  // It starts as true so that the check fails if the worker's function does not run. The two flags
  // of the IDE part start as false for the same reason.
  bool shownWithoutIde = true;
  {
    gentest::Host host;
    TestGenerator batch;  // no IDE context: the dialog stays hidden
    batch.SetHost(&host);
    batch.build = [&](TestGenerator* self) {
      shownWithoutIde = IsWindowVisible(self->GetProgressDialog()) != FALSE;
      self->m_buildSucceeded = 1;
    };
    // If the generator already has a context, the hidden dialog cannot be tested, so this part is
    // skipped instead of failing.
    if (!batch.m_context) {
      EXPECT_EQ(batch.Build(), 0);
      EXPECT_FALSE(shownWithoutIde);
    }
    batch.SetHost(nullptr);
  }
  SyIdeContext* ide = KxsHostCreate(0);
  ASSERT_NE(ide, nullptr);
  ASSERT_NE(ide->session, nullptr);
  RtSetDefaultApplication(ide->session, L"C:\\apps\\shop\\shop.kxl", L"shop");
  {
    gentest::Host host;
    TestGenerator generator;
    generator.SetHost(&host);
    bool shown = false, mainDisabled = false;
    generator.build = [&](TestGenerator* self) {
      shown = IsWindowVisible(self->GetProgressDialog()) != FALSE;
      // Disabling the main window while the dialog is up keeps the user from working in the IDE
      // during a build. The check after the build makes sure it is enabled again.
      mainDisabled = ide->mainWindow && !IsWindowEnabled(ide->mainWindow);
      self->m_buildSucceeded = 1;
    };
    EXPECT_TRUE(generator.HasWorkspaceService());
    EXPECT_EQ(generator.Build(), 0);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(mainDisabled);
    EXPECT_TRUE(!ide->mainWindow || IsWindowEnabled(ide->mainWindow));  // enabled again
    EXPECT_STREQ(generator.m_applicationName.GetText(), L"shop");
    EXPECT_STREQ(generator.m_applicationFolder, L"C:\\apps\\shop\\");  // as KcPathDirectoryDup gives it
    // Fetched once: a later change of the session is not taken.
    RtSetDefaultApplication(ide->session, L"C:\\other\\o.kxl", L"other");
    // The session now names another application, but the values loaded during Build are kept, so a
    // repeated call leaves "shop" in place.
    generator.LoadTargetInfo();
    EXPECT_STREQ(generator.m_applicationName.GetText(), L"shop");
    generator.SetHost(nullptr);
  }
  {
    TestGenerator hostless;  // without a host nothing is fetched
    hostless.LoadTargetInfo();
    EXPECT_FALSE(hostless.m_applicationName.HasText());
  }
  KxsHostDestroy();
}

TEST(BuildMessages, GetMessagesListsErrorsWarningsUnsupportedAndRebuildsItsList) {
  TestGenerator generator;
  // A pointer that is neither null nor valid shows that GetMessages itself writes null when there
  // is nothing to list. It is only compared, not followed.
  KXIStringList* list = reinterpret_cast<KXIStringList*>(0x77);
  EXPECT_EQ(generator.GetMessages(&list), 0);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(generator.GetMessages(nullptr), KX_GEN_FAIL);

  // The entries are added in the reverse of the listing order, which proves that the list is
  // grouped by kind and not by time. Within a kind the order of adding is kept.
  generator.AddUnsupported(L"u1", L"link1");
  generator.AddWarning(L"w1", nullptr);
  generator.AddError(L"e1", L"");
  generator.AddError(nullptr, L"no text");  // an entry without a text is not listed
  generator.AddError(L"", L"");             // an empty text is
  // The text is cut, not dropped: 2045 characters remain of 3000, which makes a line of 2047 with
  // its "W>" prefix.
  generator.AddWarning(std::wstring(3000, L'x').c_str(), L"");
  const std::vector<std::wstring> expected = {L"E>e1", L"E>", L"W>w1", L"W>" + std::wstring(2045, L'x'), L"U>u1"};
  for (int call = 0; call < 2; ++call) {
    ASSERT_EQ(generator.GetMessages(&list), 0);
    ASSERT_NE(list, nullptr);
    uint32_t count = 0;
    list->GetCount(&count);
    std::vector<std::wstring> lines;
    for (uint32_t i = 0; i < count; ++i) {
      KXIString* line = nullptr;
      // GetAt hands out a reference that the caller must release, so the text is copied before the
      // Release. The list itself is released after each round.
      list->GetAt(i, &line);
      lines.push_back(doubles::TextOf(line));
      line->Release();
    }
    EXPECT_EQ(lines, expected) << "call " << call;  // the second call does not repeat them
    list->Release();
  }
  generator.ClearMessages();
  EXPECT_EQ(generator.GetMessages(&list), 0);
  EXPECT_EQ(list, nullptr);
}

TEST(BuildMessages, ReportErrorAndWarningGoToTheListsWithAHostAndToABoxWithout) {
  gentest::Boxes boxes;
  gentest::Host host;
  TestGenerator generator;
  generator.ReportError(nullptr, L"bad", L"Caption", MB_ICONERROR);
  generator.ReportWarning(L"careful", L"here");
  // Without a host only the error makes a box. The warning leaves no trace, neither in a box nor
  // in the list.
  EXPECT_EQ(boxes.shown, std::vector<std::wstring>{L"Caption|bad"});
  EXPECT_TRUE(generator.m_errors.empty());
  EXPECT_TRUE(generator.m_warnings.empty());
  generator.SetHost(&host);
  generator.ReportError(nullptr, L"bad", L"Caption", MB_ICONERROR);
  generator.ReportWarning(L"careful", L"here");
  EXPECT_EQ(boxes.shown.size(), 1u);
  ASSERT_EQ(generator.m_errors.size(), 1u);
  // With a host the caption is not lost: it becomes the location of the error entry.
  EXPECT_STREQ(generator.m_errors[0].location.GetText(), L"Caption");
  ASSERT_EQ(generator.m_warnings.size(), 1u);
  EXPECT_STREQ(generator.m_warnings[0].location.GetText(), L"here");
  generator.SetHost(nullptr);
}

struct OutputEvents {
  std::vector<std::wstring> lines;
  // It is static so that it can serve as a plain callback, and the object comes back through the
  // data pointer given at registration. A missing tab or line is recorded as empty text.
  static void CALLBACK Listen(void* data, int event, uint32_t, uintptr_t, intptr_t, const wchar_t* tab,
                              const wchar_t* line) {
    if (event == KXS_EVENT_OUTPUT)
      static_cast<OutputEvents*>(data)->lines.push_back(std::wstring(tab ? tab : L"") + L"|" + (line ? line : L""));
  }
};

TEST(BuildMessages, ShowMessagesMakesTheThreeTabsAndWritesOnlyThoseWithEntries) {
  {
    TestGenerator contextless;
    if (!contextless.m_context) {
      EXPECT_EQ(contextless.ShowMessages(), KX_GEN_FAIL);
    }
  }
  ASSERT_NE(KxsHostCreate(0), nullptr);
  OutputEvents events;
  KxsHostSetListener(&OutputEvents::Listen, &events);
  {
    TestGenerator generator;
    generator.AddWarning(L"first warning", L"kx://entry?line=3");
    generator.AddWarning(L"second", L"");
    EXPECT_EQ(generator.ShowMessages(), 0);
    std::vector<std::wstring> made, warnings, others;
    for (const std::wstring& line : events.lines) {
      // The lines that make a tab are sorted out first, whichever tab they name. Otherwise the one
      // for Warnings could be counted as a written message.
      if (line.find(L"@add") != std::wstring::npos) made.push_back(line);
      else if (line.rfind(L"Warnings|", 0) == 0) warnings.push_back(line);
      else others.push_back(line);
    }
    // All three tabs are made although there are only warnings, but nothing is written to the
    // other two.
    EXPECT_EQ(made.size(), 3u);
    EXPECT_TRUE(others.empty());
    std::wstring joined;
    for (const std::wstring& line : warnings) joined += line + L"\n";
    EXPECT_NE(joined.find(L"Warning messages"), std::wstring::npos) << joined;
    EXPECT_NE(joined.find(L"first warning"), std::wstring::npos) << joined;
    EXPECT_NE(joined.find(L"kx://entry?line=3"), std::wstring::npos) << joined;
    EXPECT_LT(joined.find(L"first warning"), joined.find(L"second")) << joined;

    // Shown again: the tabs exist, none is made twice.
    events.lines.clear();
    EXPECT_EQ(generator.ShowMessages(), 0);
    for (const std::wstring& line : events.lines) EXPECT_EQ(line.find(L"@add"), std::wstring::npos) << line;
  }
  // The listener holds the address of a local, so it is removed before that local goes out of
  // scope.
  KxsHostSetListener(nullptr, nullptr);
  KxsHostDestroy();
}

}  // namespace
