// The ink controls' container windows over recording controls (the system has no ink
// classes): the slots in their fixed order, each kind's window class living with its
// containers, the hook that swaps an ActiveX host's window procedure for the fixed one,
// the reflection of a child's commands, and the failures that make Create false.
#include <gtest/gtest.h>
#include <ole2.h>
#include <windows.h>

#include <string>
#include <vector>

#include "ole/ink_edit_container.h"
#include "ole/ink_edit_host.h"

namespace {

// Drives the edit and picture containers through creation, messages and destruction with
// substitute controls, checking the real windows and window classes that result. The fixture
// installs maker functions that supply the substitutes, and Create on a container ends up calling
// them. Substitute window procedures note the messages of interest and pass everything on to the
// procedure they replaced. Those saved procedures and message lists are file-wide, so each
// procedure can serve only one window at a time.
HINSTANCE ModuleOf(HWND window) { return reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window, GWLP_HINSTANCE)); }

// The procedure an ActiveX host would put on the container: it notes what it is given.
std::vector<UINT> hostMessages;
WNDPROC previousProc = nullptr;
// Leaves out messages below WM_USER, so the system's own traffic cannot disturb an exact
// comparison of the list.
LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message >= WM_USER) hostMessages.push_back(message);
  return CallWindowProcW(previousProc, window, message, wParam, lParam);
}

// A procedure put on the container after it was made.
WNDPROC laterPrevious = nullptr;
LRESULT CALLBACK LaterProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return CallWindowProcW(laterPrevious, window, message, wParam, lParam);
}

// Read when the initialization runs, not when the picture is made, so a test must set it before
// Create.
bool postCreateFails = false;
std::vector<UINT> childMessages;
WNDPROC childClassProc = nullptr;
// Reflected messages are the original number plus 0x2000, so this limit keeps out the ordinary
// messages an edit window receives.
LRESULT CALLBACK ChildProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message >= 0x2000) childMessages.push_back(message);
  return CallWindowProcW(childClassProc, window, message, wParam, lParam);
}

class RecordingPicture final : public CKXInkPicture {
 public:
  HRESULT PostCreateControlInitialization() override { return postCreateFails ? E_FAIL : S_OK; }
};

// A host installs its procedure while the control is made and sends the window a message.
CKXInkPicture* MakeHostedPicture(HWND container) {
  // This runs inside Create, before the container has its control. The message sent next proves
  // that the host's procedure already works at that stage.
  previousProc =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrW(container, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(HostProc)));
  SendMessageW(container, WM_USER + 1, 0, 0);
  return new RecordingPicture();
}
CKXInkPicture* MakeNoPicture(HWND) { return nullptr; }

// Wraps a real EDIT window, so parentage and message delivery are the system's own. As a child
// window it is destroyed along with its container.
class RecordingEdit final : public CKXInkEdit {
 public:
  explicit RecordingEdit(HWND container) {
    window_ = CreateWindowExW(0, L"EDIT", L"", WS_CHILD, 0, 0, 10, 10, container, nullptr, nullptr, nullptr);
  }
  HWND get_hWnd() override { return window_; }
  HRESULT PostCreateControlInitialization() override { return S_OK; }
  HRESULT PostCreateInitialization() override { return S_OK; }

 private:
  HWND window_;
};
CKXInkEdit* MakeEdit(HWND container) { return new RecordingEdit(container); }
IDispatch* MakeNoPanel() { return nullptr; }

class InkContainer : public ::testing::Test {
 protected:
  // The parent is never shown. Lists and the failure switch are reset here because they outlive a
  // single test.
  InkContainer() {
    parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    hostMessages.clear();
    childMessages.clear();
    postCreateFails = false;
    kxSetInkHostedPictureMaker(MakeHostedPicture);
    kxSetInkEditMaker(MakeEdit);
    kxSetPenInputPanelMaker(MakeNoPanel);
  }
  // A null maker puts the default creation back, so no substitute leaks into later tests.
  ~InkContainer() override {
    kxSetInkHostedPictureMaker(nullptr);
    kxSetInkEditMaker(nullptr);
    kxSetPenInputPanelMaker(nullptr);
    DestroyWindow(parent);
  }
  HWND parent = nullptr;
};

// Reads the table pointer from the start of each object and calls slots by number, the object
// passed as first argument. Adding or moving a virtual function ahead of slot 3 breaks this.
TEST_F(InkContainer, TheSlotsLieInTheirFixedOrder) {
  using ClassNameSlot = const wchar_t* (*)(const GVInkAxContainer*);
  using DestroySlot = void (*)(GVInkAxContainer*);
  GVInkAxContainer* kinds[] = {new GVAxInkEdit(), new GVAxInkPicture()};
  const wchar_t* names[] = {L"KXInkEditContainer", L"KXInkPictContainer"};
  for (int i = 0; i < 2; ++i) {
    void** slots = *reinterpret_cast<void***>(kinds[i]);
    EXPECT_STREQ(reinterpret_cast<ClassNameSlot>(slots[3])(kinds[i]), names[i]);
    reinterpret_cast<DestroySlot>(slots[0])(kinds[i]);
  }
}

TEST_F(InkContainer, EachKindsClassLivesWithItsContainers) {
  WNDCLASSEXW info{sizeof(info)};
  GVAxInkPicture* first = new GVAxInkPicture();
  // Never given a window, yet it keeps the class registered after `first` is gone: the class
  // follows the container objects, not their windows.
  GVAxInkPicture* second = new GVAxInkPicture();
  ASSERT_TRUE(first->Create(5, 6, 45, 26, parent, WS_CHILD, 0));
  HINSTANCE module = ModuleOf(first->Window());
  EXPECT_TRUE(GetClassInfoExW(module, L"KXInkPictContainer", &info));
  EXPECT_FALSE(GetClassInfoExW(module, L"KXInkEditContainer", &info));
  // Made over the rectangle given as left, top, right, bottom.
  RECT placed;
  GetWindowRect(first->Window(), &placed);
  // GetWindowRect answers in screen coordinates. Mapping the rectangle as two points makes it
  // relative to the parent, so 5, 6, 45, 26 comes back as given, a window 40 wide and 20 high.
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&placed), 2);
  EXPECT_EQ(placed.left, 5);
  EXPECT_EQ(placed.top, 6);
  EXPECT_EQ(placed.right, 45);
  EXPECT_EQ(placed.bottom, 26);
  // Kept beforehand, as the container is not touched after Destroy.
  HWND window = first->Window();
  first->Destroy();
  EXPECT_FALSE(IsWindow(window));
  EXPECT_TRUE(GetClassInfoExW(module, L"KXInkPictContainer", &info));
  second->Destroy();
  EXPECT_FALSE(GetClassInfoExW(module, L"KXInkPictContainer", &info));
}

TEST_F(InkContainer, TheHostsProcedureIsCalledFromTheFixedOne) {
  GVAxInkPicture* picture = new GVAxInkPicture();
  ASSERT_TRUE(picture->Create(0, 0, 40, 20, parent, WS_CHILD, 0));
  HWND window = picture->Window();
  EXPECT_TRUE(picture->ControlCreated());
  EXPECT_NE(picture->Picture(), nullptr);
  // Although the maker installed HostProc, the window ends up with the fixed procedure, and
  // HostProc is kept as a window property.
  EXPECT_EQ(GetWindowLongPtrW(window, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(kxInkHostProc));
  EXPECT_EQ(GetPropW(window, L"KXGVINK_HOST"), reinterpret_cast<HANDLE>(HostProc));
  EXPECT_EQ(GetPropW(window, L"KXGVINK_ORG_PROC"), nullptr);
  SendMessageW(window, WM_USER + 2, 0, 0);
  // The first message came from the maker during Create, the second from this test; each arrives
  // exactly once.
  EXPECT_EQ(hostMessages, (std::vector<UINT>{WM_USER + 1, WM_USER + 2}));
  // The hook is gone: a procedure put on the window now stays.
  laterPrevious =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(LaterProc)));
  SendMessageW(window, WM_USER + 3, 0, 0);
  EXPECT_EQ(GetWindowLongPtrW(window, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(LaterProc));
  // Takes LaterProc off again so that the messages of destruction run through the container's own
  // chain.
  SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(laterPrevious));
  picture->Destroy();
}

TEST_F(InkContainer, AChildsCommandsAndNotificationsComeBackReflected) {
  GVAxInkEdit* edit = new GVAxInkEdit();
  ASSERT_TRUE(edit->Create(0, 0, 40, 20, parent, WS_CHILD, 0));
  HWND child = edit->EditWindow();
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(GetParent(child), edit->Window());
  // Put on only after Create, so nothing sent while the control was being made is recorded.
  childClassProc =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrW(child, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ChildProc)));
  // Sent to the container as the child itself would: control id 1 in the low word, the
  // notification in the high word, the child's handle in lParam.
  SendMessageW(edit->Window(), WM_COMMAND, MAKEWPARAM(1, EN_CHANGE), reinterpret_cast<LPARAM>(child));
  NMHDR header{child, 1, 2051};
  SendMessageW(edit->Window(), WM_NOTIFY, 1, reinterpret_cast<LPARAM>(&header));
  // WM_COMMAND is 0x0111 and WM_NOTIFY 0x004E; adding 0x2000 gives 0x2111 and 0x204E.
  EXPECT_EQ(childMessages, (std::vector<UINT>{0x2111, 0x204E}));
  SetWindowLongPtrW(child, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(childClassProc));
  edit->Destroy();
}

// Covers a maker returning null, a control that is made but fails its initialization, and the
// default maker. A container whose Create failed still has to be ended with Destroy.
TEST_F(InkContainer, CreateFailsWithoutAControlOrItsInitialization) {
  const struct {
    const char* name;
    KXInkHostedPictureMaker maker;
    bool postCreateFails;
  } cases[] = {{"no control", MakeNoPicture, false},
               {"a failed initialization", MakeHostedPicture, true},
               {"the system's, without ink classes", nullptr, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kxSetInkHostedPictureMaker(c.maker);
    postCreateFails = c.postCreateFails;
    GVAxInkPicture* picture = new GVAxInkPicture();
    EXPECT_FALSE(picture->Create(0, 0, 40, 20, parent, WS_CHILD, 0));
    picture->Destroy();
  }
  EXPECT_EQ(kxAxCreateControl(parent, CLSID_KXInkPicture), nullptr);
}

}  // namespace
