// kx_add_test: FOCUS
// The COM generator's property sheet as the project painter shows it: the generator opens
// it inside a window, the General, Library and Run pages take typed values, refuse bad ones
// with their messages, and Apply copies what they accepted into the project.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "generator/com_generator.h"
#include "generator/tests/com_test_host.h"
#include "kxsystem.h"

namespace {

using comtest::Boxes;
using comtest::Host;
using comtest::NewGenerator;

// The change notifications the sheet gives the IDE.
struct ChangeSink : KXGCOMChangeSink {
  // The sink is a plain member of the fixture, so the count starts at one for that owner. Release
  // just counts down, and nothing is deleted at zero.
  long references = 1;
  // The sum of the values passed to Changed, not the number of calls. The tests compare it with an
  // earlier reading, so it does not matter how many notifications one edit sends.
  int changes = 0;
  // No interface is offered, so a caller has to use the sink through the pointer it was given. The
  // out pointer is cleared, as COM expects of a query that fails.
  HRESULT __stdcall QueryInterface(const GUID&, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG __stdcall AddRef() override { return static_cast<ULONG>(++references); }
  ULONG __stdcall Release() override { return static_cast<ULONG>(--references); }
  HRESULT __stdcall Changed(int changed) override {
    changes += changed;
    return S_OK;
  }
};

// Handles the messages already queued and returns when the queue is empty; it does not wait for
// new ones. The tests call it after steps that may post work to the sheet, so that what they read
// next is settled.
void Pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// A generator with its sheet open in a painter window of its own.
class Sheet : public testing::Test {
 protected:
  // Sets the state the tests compare against. The library list is in the host before the generator
  // gets the host, and the sink is in place before the pages are made.
  void SetUp() override {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    painter_ = CreateWindowExW(0, L"STATIC", L"painter", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 700, 560, nullptr,
                               nullptr, GetModuleHandleW(nullptr), nullptr);
    host_.application.libraryList = L"C:\\proj\\a.kxl;C:\\proj\\b.kxl";
    generator_ = NewGenerator();
    generator_->SetHost(&host_);
    // 4 is the value of a checked library and 1 that of an unchecked one, as the Library page test
    // shows: the first row starts checked, and once the two boxes are swapped the values read 1
    // and 4.
    generator_->libraries[0].value = 4;
    generator_->server->serverFile.Set(L"C:\\x\\a.dll");
    // Both build flags start opposite to what the General page test finds after Apply (0 and 1),
    // so that test can see that Apply wrote them.
    generator_->generateForMsvc = 1;
    generator_->compileAndLink = 0;
    generator_->server->keepSources = 1;
    generator_->uiPart.SetChangeSink(&sink_);
    // If this fails, googletest skips the test body but still runs TearDown, so TearDown has to
    // work without an open sheet.
    ASSERT_EQ(generator_->uiPart.CreatePages(0, painter_), S_OK);
    Pump();
    ASSERT_NE(generator_->sheetWindow, nullptr);
  }
  // The generator lets go of the host and is released while the host, the sink and the painter
  // window still exist. The window goes last because the sheet is its child.
  void TearDown() override {
    generator_->SetHost(nullptr);
    generator_->Release();
    DestroyWindow(painter_);
  }
  // A property sheet normally creates a page's dialog when the page is first shown, so the page is
  // selected before its window is read. The tests use index 0 for General, 2 for Library and 5 for
  // Run.
  HWND Page(int index) {
    SendMessageW(generator_->sheetWindow, PSM_SETCURSEL, index, 0);
    Pump();
    return generator_->pages->PageAt(index)->Window();
  }
  // On a single-line edit control this raises EN_CHANGE as typing does, so the page's change
  // handling runs. Unlike typing, it is not held to the control's text limit.
  static void Set(HWND page, int id, const std::wstring& text) { SetDlgItemTextW(page, id, text.c_str()); }
  // Returns at most 1023 characters, because the buffer keeps room for the terminator. A control
  // that does not exist reads as empty text.
  static std::wstring Get(HWND page, int id) {
    wchar_t text[1024] = {};
    GetDlgItemTextW(page, id, text, 1024);
    return text;
  }
  HRESULT Apply() {
    const HRESULT result = generator_->uiPart.Apply();
    Pump();
    return result;
  }

  // The generator is given the addresses of both, so they are fixture members: they live on until
  // TearDown has released it.
  Host host_;
  ChangeSink sink_;
  KXICOMGeneratorImpl* generator_ = nullptr;
  HWND painter_ = nullptr;
};

TEST_F(Sheet, GeneralPageRefusesABadServerNameAndAppliesAGoodOne) {
  // Collects the message boxes as "title|message". It is cleared before each attempt, so the count
  // of one belongs to that Apply alone.
  Boxes boxes;
  HWND general = Page(0);
  ASSERT_NE(general, nullptr);
  // The sheet is a child of the painter's window.
  EXPECT_EQ(GetParent(generator_->sheetWindow), painter_);
  struct Case {
    const wchar_t* server;
    HRESULT result;
  };
  // The first name has a space in it, the second has nothing before its extension. Both get the
  // same message.
  for (const Case& c : {Case{L"D:\\srv\\my server.dll", KX_GEN_FAIL}, Case{L"D:\\srv\\.dll", KX_GEN_FAIL}}) {
    boxes.shown.clear();
    Set(general, 1014, c.server);
    EXPECT_EQ(Apply(), c.result) << c.server;
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0],
              L"COM/COM+ Component Property - Validation Failed|Missing or invalid Component Server File Name");
  }
  // A path without an extension is accepted and stays as typed. The IDL file beside it, the server
  // name "server" and the folder D:\srv all follow from it.
  Set(general, 1014, L"D:\\srv\\server");
  Set(general, 1057, L"{11111111-2222-3333-4444-555555555555}");
  Set(general, 1010, L"the description");
  Set(general, 1005, L"3");
  boxes.shown.clear();
  ASSERT_EQ(Apply(), S_OK);
  EXPECT_TRUE(boxes.shown.empty());
  const KXCOM_GenServerInfo& s = *generator_->server;
  EXPECT_STREQ(s.serverFile.Text(), L"D:\\srv\\server");
  EXPECT_STREQ(s.idlFile.Text(), L"D:\\srv\\server.idl");
  EXPECT_STREQ(s.serverName.Text(), L"server");
  EXPECT_STREQ(s.outputDirectory.Text(), L"D:\\srv");
  EXPECT_STREQ(s.comment.Text(), L"the description");
  EXPECT_EQ(s.majorVersion, 3);
  EXPECT_EQ(FormatGuidText(s.appId, 0), L"{11111111-2222-3333-4444-555555555555}");
  // The Debug page is never shown: its two build flags come back as it starts them.
  EXPECT_EQ(generator_->generateForMsvc, 0);
  EXPECT_EQ(generator_->compileAndLink, 1);
  EXPECT_EQ(s.keepSources, 1);

  // A bad AppID and type library id have messages of their own.
  Set(general, 1057, L"{not a guid}");
  boxes.shown.clear();
  EXPECT_EQ(Apply(), KX_GEN_FAIL);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_NE(boxes.shown[0].find(L"Missing or invalid server AppID"), std::wstring::npos);
  // The good AppID goes back in before the type library id is emptied, so the next refusal can
  // only be about the type library id.
  Set(general, 1057, L"{11111111-2222-3333-4444-555555555555}");
  Set(general, 1008, L"");
  boxes.shown.clear();
  EXPECT_EQ(Apply(), KX_GEN_FAIL);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_NE(boxes.shown[0].find(L"Missing or invalid Type Library ID"), std::wstring::npos);
}

TEST_F(Sheet, HelpStringFollowsTheServerFileUntilTheUserEditsIt) {
  HWND general = Page(0);
  const std::wstring prefix = L"KX170 generated typelib for: ";
  EXPECT_EQ(Get(general, 1007), prefix + L"a.dll");
  // The help string changes as soon as the server file does, before any Apply. Typing into the
  // help string ends this: the later change to c.dll leaves "my own text" alone, and Apply records
  // automaticHelpString as 0.
  Set(general, 1014, L"D:\\x\\b.dll");
  EXPECT_EQ(Get(general, 1007), prefix + L"b.dll");
  Set(general, 1007, L"my own text");
  Set(general, 1014, L"D:\\x\\c.dll");
  EXPECT_EQ(Get(general, 1007), L"my own text");
  ASSERT_EQ(Apply(), S_OK);
  EXPECT_STREQ(generator_->server->typeLibHelpString.Text(), L"my own text");
  EXPECT_EQ(generator_->server->automaticHelpString, 0);
  // The control takes at most 255 characters, and so does the text made for it.
  EXPECT_EQ(SendDlgItemMessageW(general, 1007, EM_GETLIMITTEXT, 0, 0), 255);
  // The folder is dropped, but the 29 characters of the prefix and the 300 of the name still make
  // 329, so the result is cut to 255.
  EXPECT_EQ(KXGCOMGeneralPage::AutomaticHelpString(prefix, L"C:\\" + std::wstring(300, L'q')).size(), 255u);
  // The text up to the colon is kept and the bare file name is put after it. With nothing behind
  // the colon the name follows directly; in the next case the old name q.dll is replaced and a
  // space comes before the new one.
  EXPECT_EQ(KXGCOMGeneralPage::AutomaticHelpString(L"ends:", L"C:\\q.dll"), L"ends:q.dll");
  EXPECT_EQ(KXGCOMGeneralPage::AutomaticHelpString(L"ends:q.dll", L"C:\\r.dll"), L"ends: r.dll");
  // A text without ":" does not grow by a name at every change.
  EXPECT_EQ(KXGCOMGeneralPage::AutomaticHelpString(L"no colon", L"C:\\q.dll"), prefix + L"q.dll");
}

TEST_F(Sheet, SpinsStepTheVersionsAndStopAtZero) {
  HWND general = Page(0);
  Set(general, 1005, L"0");
  Set(general, 1006, L"4");
  HWND majorSpin = GetDlgItem(general, 1033);
  HWND minorSpin = GetDlgItem(general, 1034);
  // The scroll messages go to the page with the spin's handle in lParam, which is how the page
  // tells the major version from the minor. A step down from 0 leaves 0, and two steps up then
  // give 2.
  SendMessageW(general, WM_VSCROLL, SB_LINEDOWN, reinterpret_cast<LPARAM>(majorSpin));
  EXPECT_EQ(Get(general, 1005), L"0");
  SendMessageW(general, WM_VSCROLL, SB_LINEUP, reinterpret_cast<LPARAM>(majorSpin));
  SendMessageW(general, WM_VSCROLL, SB_LINEUP, reinterpret_cast<LPARAM>(majorSpin));
  EXPECT_EQ(Get(general, 1005), L"2");
  SendMessageW(general, WM_VSCROLL, SB_LINEDOWN, reinterpret_cast<LPARAM>(minorSpin));
  // The thumb position code does not step the value: 4 became 3 on the line down and has to stay 3
  // here.
  SendMessageW(general, WM_VSCROLL, SB_THUMBPOSITION, reinterpret_cast<LPARAM>(minorSpin));
  EXPECT_EQ(Get(general, 1006), L"3");
  ASSERT_EQ(Apply(), S_OK);
  EXPECT_EQ(generator_->server->majorVersion, 2);
  EXPECT_EQ(generator_->server->minorVersion, 3);
}

TEST_F(Sheet, ChecksReportChangesAndDeployWithoutAdministrationStaysOff) {
  Boxes boxes;
  HWND general = Page(0);
  // Read after the page is open, so that notifications from opening it do not count as the effect
  // of the click.
  const int before = sink_.changes;
  // BM_CLICK makes the button notify its parent as a mouse click would; setting the check state
  // directly would not run the page's handler.
  SendDlgItemMessageW(general, 1051, BM_CLICK, 0, 0);
  Pump();
  EXPECT_GT(sink_.changes, before);
  SendDlgItemMessageW(general, 1060, BM_CLICK, 0, 0);
  Pump();
  // Wine has no MTS administration objects: the warning, the box stays checked, deploy off.
  ASSERT_FALSE(boxes.shown.empty());
  EXPECT_EQ(boxes.shown[0].rfind(L"Error: COM+ Administration Objects Not Found|", 0), 0u);
  EXPECT_EQ(IsDlgButtonChecked(general, 1060), BST_CHECKED);
  ASSERT_EQ(Apply(), S_OK);
  EXPECT_EQ(generator_->registerAfterBuild, 1);
  EXPECT_EQ(generator_->deployment->deployAfterBuild, 0);
}

TEST_F(Sheet, LibraryPageWritesTheStatesAndTheResourceFile) {
  HWND library = Page(2);
  ASSERT_NE(library, nullptr);
  HWND list = GetDlgItem(library, 1016);
  // The rows come from the host's library list, split at the semicolon and kept in its order.
  ASSERT_EQ(ListView_GetItemCount(list), 2);
  wchar_t text[MAX_PATH] = {};
  ListView_GetItemText(list, 1, 0, text, MAX_PATH);
  EXPECT_STREQ(text, L"C:\\proj\\b.kxl");
  EXPECT_TRUE(ListView_GetCheckState(list, 0));
  EXPECT_FALSE(ListView_GetCheckState(list, 1));
  const int before = sink_.changes;
  // Setting a check state makes the list view notify its parent, so the page reports a change
  // without a mouse click.
  ListView_SetCheckState(list, 0, FALSE);
  ListView_SetCheckState(list, 1, TRUE);
  EXPECT_GT(sink_.changes, before);
  Set(library, 1059, L"C:\\proj\\app.kxr");
  ASSERT_EQ(Apply(), S_OK);
  EXPECT_EQ(generator_->libraries[0].value, 1);
  EXPECT_EQ(generator_->libraries[1].value, 4);
  EXPECT_EQ(doubles::TextOf(generator_->resourceFile), L"C:\\proj\\app.kxr");
  // An emptied field is stored as a null pointer and not as an empty string, so code that reads
  // resourceFile has to allow for null.
  Set(library, 1059, L"");
  ASSERT_EQ(Apply(), S_OK);
  EXPECT_EQ(generator_->resourceFile, nullptr);
}

TEST_F(Sheet, RunPageKeepsTheApplicationItsArgumentsAndFolder) {
  HWND run = Page(5);
  ASSERT_NE(run, nullptr);
  Set(run, 1112, L"C:\\apps\\client.exe");
  // Quotes inside the arguments have to reach the project unchanged, neither stripped nor escaped.
  Set(run, 1113, L"/x \"quoted\"");
  Set(run, 1114, L"C:\\apps");
  ASSERT_EQ(Apply(), S_OK);
  EXPECT_EQ(doubles::TextOf(generator_->runSettings->application), L"C:\\apps\\client.exe");
  EXPECT_EQ(doubles::TextOf(generator_->runSettings->arguments), L"/x \"quoted\"");
  EXPECT_EQ(doubles::TextOf(generator_->runSettings->startIn), L"C:\\apps");
  for (int id : {1112, 1113, 1114}) EXPECT_EQ(SendDlgItemMessageW(run, id, EM_GETLIMITTEXT, 0, 0), 255);
}

TEST_F(Sheet, LoadingAProjectRebuildsTheOpenSheet) {
  comtest::MemoryPersist stream;
  stream.text =
      L"GENVERSION:1.7\r\nKXCOMSERVER:inproc\tdual\tsta\tC:\\new\\other.dll\tC:\\new\\other.idl\tKX170\t1\t1\t"
      L"{11111111-2222-3333-4444-555555555555}\tN\t\r\nCOMMENT:loaded\r\n";
  ASSERT_EQ(generator_->LoadProject(&stream), S_OK);
  Pump();
  // The page window is asked for after the load, because the sheet has been rebuilt and a handle
  // from before would belong to the old one. The new sheet still has the same painter window as
  // its parent.
  HWND general = Page(0);
  EXPECT_EQ(Get(general, 1014), L"C:\\new\\other.dll");
  EXPECT_EQ(Get(general, 1010), L"loaded");
  EXPECT_EQ(IsDlgButtonChecked(general, 1051), BST_CHECKED);
  EXPECT_EQ(Get(general, 1057), L"{11111111-2222-3333-4444-555555555555}");
  EXPECT_EQ(GetParent(generator_->sheetWindow), painter_);
}

}  // namespace
