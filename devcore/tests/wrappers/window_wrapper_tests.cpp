// The window wrappers as a deliverable compiles them: binding, the shared property
// atom, reflection of child messages, the final message after the outermost handler,
// and a wrapper deleted while its window lives.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>
#include <vector>

#include "ui/kxwnd.h"

namespace {

const wchar_t kClass[] = L"KxWrapperTestWindow";

class Recorder : public KXWnd {
 public:
  explicit Recorder(std::vector<std::string>* log, const char* name) : log_(log), name_(name) {}
  LRESULT WindowProc(UINT message, WPARAM w, LPARAM l) override {
    if (message == WM_COMMAND || message == WM_MEASUREITEM || message == WM_USER)
      log_->push_back(std::string(name_) + ":" + std::to_string(message));
    if (onMessage) onMessage(message);
    return KXWnd::WindowProc(message, w, l);
  }
  BOOL OnReflectedMessage(UINT message, WPARAM, LPARAM, LRESULT* result) override {
    log_->push_back(std::string(name_) + ":reflected:" + std::to_string(message));
    *result = 42;
    return handleReflected;
  }
  int OnFinalMessage() override {
    log_->push_back(std::string(name_) + ":final");
    return KXWnd::OnFinalMessage();
  }
  std::function<void(UINT)> onMessage;
  BOOL handleReflected = FALSE;

 private:
  std::vector<std::string>* log_;
  const char* name_;
};

class WrapperTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(KXWnd::RegisterClass(kClass, 0, GetModuleHandleW(nullptr), nullptr, nullptr, COLOR_WINDOW, 0, 0), 0);
    EXPECT_EQ(KXWnd::RegisterClass(kClass, 0, GetModuleHandleW(nullptr), nullptr, nullptr, COLOR_WINDOW, 0, 0), E_FAIL);
  }
  std::vector<std::string> log_;
};

}  // namespace

// The atom is global: another program running its own wrappers meanwhile holds it too, so
// the wrappers leave it as they found it rather than always absent.
TEST_F(WrapperTest, AtomLivesWithTheWrappers) {
  const ATOM before = GlobalFindAtomW(L"PROP_KXWND");
  {
    Recorder a(&log_, "a"), b(&log_, "b");
    a.autoDelete = b.autoDelete = 0;
    EXPECT_NE(GlobalFindAtomW(L"PROP_KXWND"), 0);
  }
  EXPECT_EQ(GlobalFindAtomW(L"PROP_KXWND"), before);
  alignas(Recorder) unsigned char buffer[sizeof(Recorder)];
  auto* wrapper = new (buffer) Recorder(&log_, "t");
  EXPECT_STREQ(wrapper->tag, L"WND");
  wrapper->~Recorder();
  EXPECT_STREQ(reinterpret_cast<KXWnd*>(buffer)->tag, L"DES");
}

// A wrapped button hears its parent's WM_COMMAND first; unhandled, the parent gets it.
// A menu's WM_MEASUREITEM (id 0) goes straight to the parent.
TEST_F(WrapperTest, ChildMessagesAreReflectedFirst) {
  auto* parent = new Recorder(&log_, "parent");
  ASSERT_EQ(
      parent->Create(kClass, L"p", WS_OVERLAPPEDWINDOW, 0, 0, 0, 200, 200, nullptr, nullptr, GetModuleHandleW(nullptr)),
      0);
  HWND window = parent->window;
  EXPECT_EQ(KXWnd::FromHandle(window), parent);
  HWND button = CreateWindowExW(0, L"BUTTON", L"b", WS_CHILD, 0, 0, 50, 20, window, reinterpret_cast<HMENU>(7),
                                GetModuleHandleW(nullptr), nullptr);
  auto* child = new Recorder(&log_, "button");
  child->Attach(button);
  EXPECT_EQ(KXWnd::FromHandle(button), child);
  SendMessageW(window, WM_COMMAND, MAKEWPARAM(7, BN_CLICKED), reinterpret_cast<LPARAM>(button));
  child->handleReflected = TRUE;
  EXPECT_EQ(SendMessageW(window, WM_COMMAND, MAKEWPARAM(7, BN_CLICKED), reinterpret_cast<LPARAM>(button)), 42);
  MEASUREITEMSTRUCT measure{};
  SendMessageW(window, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure));
  EXPECT_EQ(log_,
            (std::vector<std::string>{"button:reflected:273", "parent:273", "button:reflected:273", "parent:44"}));
  // Detached, the button has its own procedure and no wrapper; the wrapper went with it.
  EXPECT_EQ(child->Detach(), 0);
  EXPECT_EQ(KXWnd::FromHandle(button), nullptr);
  log_.clear();
  DestroyWindow(window);
  EXPECT_EQ(log_, (std::vector<std::string>{"parent:final"}));
}

// DestroyWindow from a handler: the final message comes after that handler returned.
TEST_F(WrapperTest, FinalMessageWaitsForTheOutermostHandler) {
  auto* wrapper = new Recorder(&log_, "w");
  ASSERT_EQ(wrapper->Create(kClass, L"w", WS_OVERLAPPEDWINDOW, 0, 0, 0, 100, 100, nullptr, nullptr,
                            GetModuleHandleW(nullptr)),
            0);
  HWND window = wrapper->window;
  std::vector<std::string>* log = &log_;
  wrapper->onMessage = [log, window](UINT message) {
    if (message == WM_USER) {
      DestroyWindow(window);
      log->push_back("destroyed");
    }
  };
  SendMessageW(window, WM_USER, 0, 0);
  EXPECT_EQ(log_, (std::vector<std::string>{"w:1024", "destroyed", "w:final"}));
  EXPECT_FALSE(IsWindow(window));
}

// A wrapper deleted while its window lives leaves the window unbound: later messages
// are default-processed and reach no freed memory.
TEST_F(WrapperTest, DeletedWrapperUnbindsItsWindow) {
  auto* wrapper = new Recorder(&log_, "gone");
  ASSERT_EQ(wrapper->Create(kClass, L"g", WS_OVERLAPPEDWINDOW, 0, 0, 0, 100, 100, nullptr, nullptr,
                            GetModuleHandleW(nullptr)),
            0);
  HWND window = wrapper->window;
  delete wrapper;
  EXPECT_EQ(KXWnd::FromHandle(window), nullptr);
  SendMessageW(window, WM_USER, 0, 0);
  SendMessageW(window, WM_COMMAND, 0, 0);
  EXPECT_TRUE(DestroyWindow(window));
  EXPECT_TRUE(log_.empty());

  // The same for a subclassed window: it gets its own procedure back.
  HWND edit = CreateWindowExW(0, L"EDIT", L"text", WS_POPUP, 0, 0, 50, 20, nullptr, nullptr, GetModuleHandleW(nullptr),
                              nullptr);
  auto* attached = new Recorder(&log_, "edit");
  const LONG_PTR own = GetWindowLongPtrW(edit, GWLP_WNDPROC);
  attached->Attach(edit);
  delete attached;
  EXPECT_EQ(GetWindowLongPtrW(edit, GWLP_WNDPROC), own);
  wchar_t text[16] = {};
  GetWindowTextW(edit, text, 16);
  EXPECT_STREQ(text, L"text");
  DestroyWindow(edit);
}

// A window another deliverable bound (its property alone) is found through the property;
// a wrapper whose window ended without its last message reaching it is forgotten when
// it is deleted, so the old handle finds nothing.
TEST_F(WrapperTest, LookupFollowsThePropertyAndTheWrappersLife) {
  Recorder keeper(&log_, "keeper");  // holds the atom while the test runs
  keeper.autoDelete = 0;
  HWND other =
      CreateWindowExW(0, L"STATIC", L"o", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  alignas(Recorder) unsigned char buffer[sizeof(Recorder)];
  auto* foreign = reinterpret_cast<KXWnd*>(buffer);
  SetPropW(other, reinterpret_cast<const wchar_t*>(static_cast<ULONG_PTR>(GlobalFindAtomW(L"PROP_KXWND"))), foreign);
  EXPECT_EQ(KXWnd::FromHandle(other), foreign);
  DestroyWindow(other);

  HWND edit =
      CreateWindowExW(0, L"EDIT", L"e", WS_POPUP, 0, 0, 50, 20, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  const LONG_PTR own = GetWindowLongPtrW(edit, GWLP_WNDPROC);
  auto* attached = new Recorder(&log_, "cut");
  attached->autoDelete = 0;
  attached->Attach(edit);
  EXPECT_EQ(KXWnd::FromHandle(edit), attached);
  SetWindowLongPtrW(edit, GWLP_WNDPROC, own);  // cut out of the chain: no last message
  DestroyWindow(edit);
  delete attached;
  EXPECT_EQ(KXWnd::FromHandle(edit), nullptr);
  EXPECT_TRUE(log_.empty());
}

// A dialog answers 0 before WM_INITDIALOG and binds its object there.
TEST_F(WrapperTest, DialogProcedureBindsAtInitDialog) {
  struct Dialog : KXDialog {
    Dialog() : KXDialog(nullptr, GetModuleHandleW(nullptr)) {}
    INT_PTR DialogProc(UINT message, WPARAM, LPARAM) override {
      messages.push_back(message);
      return message == WM_INITDIALOG;
    }
    std::vector<UINT> messages;
  } dialog;
  HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  // A static control has no DWLP_USER slot of its own: use a real dialog box class.
  DestroyWindow(window);
  struct {
    DLGTEMPLATE t;
    WORD menu, cls, title;
  } tmpl{};
  tmpl.t.style = WS_POPUP;
  HWND box = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), &tmpl.t, nullptr, KX_DialogBoxProc,
                                        reinterpret_cast<LPARAM>(&dialog));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(dialog.window(), box);
  ASSERT_FALSE(dialog.messages.empty());
  EXPECT_EQ(dialog.messages[0], static_cast<UINT>(WM_INITDIALOG));
  EXPECT_EQ(KX_DialogBoxProc(nullptr, WM_SETFONT, 0, 0), 0);
  DestroyWindow(box);
}
