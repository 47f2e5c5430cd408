// The painter view base as a deliverable compiles it, on kxdevcore's publisher and null
// frame: the two marks and the notices between views, command states and commands, the
// leaving sequence, wheel scrolling through window messages, and the view's lifetime.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/painter_view.h"

namespace {

// Hears what the views publish; publishes as a painter does.
class Recorder final : public IKX_Subscriber {
 public:
  STDMETHODIMP QueryInterface(REFIID, void** object) override {
    *object = this;
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP OnNotify(uint32_t code, void* data, int32_t*) override {
    char line[64];
    snprintf(line, sizeof line, "0x%08x", code);
    std::string entry = line;
    if (code == KXN_COMMAND_STATES) {
      const auto* states = static_cast<const KX_CommandStates*>(data);
      for (int i = 0; i < states->count; ++i)
        entry += " " + std::to_string(states->ids[i]) + "=" + std::to_string(states->states[i]);
    } else if (data && code != KXN_VIEW_COMMAND) {
      entry += ' ';
      for (const wchar_t* c = static_cast<const wchar_t*>(data); *c; ++c) entry += static_cast<char>(*c);
    }
    log.push_back(entry);
    return S_OK;
  }
  STDMETHODIMP OnPublish(uint32_t) override { return S_OK; }
  std::vector<std::string> log;
};

// The painter: answers its publisher.
class Host final : public IUnknown {
 public:
  explicit Host(IKX_Publisher* publisher) : publisher_(publisher) {}
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!IsEqualIID(iid, IID_IKX_Publisher)) {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    publisher_->AddRef();
    *object = publisher_;
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }

 private:
  IKX_Publisher* publisher_;
};

// A view of an id with one command of each hook (command = 10 * hook + the view's
// number) that records its scroll messages.
class TestView final : public CKX_View {
 public:
  TestView(IUnknown* host, IVS_View* frame, const wchar_t* id, int number, bool* gone)
      : CKX_View(host, frame), number_(number), gone_(gone) {
    SetViewId(id);
  }
  ~TestView() override {
    if (gone_) *gone_ = true;
  }
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message == WM_VSCROLL || message == WM_HSCROLL)
      scrolls.push_back((message == WM_VSCROLL ? "v" : "h") + std::to_string(LOWORD(wparam)));
    return CKX_View::WindowProc(message, wparam, lparam);
  }
  void AddActiveCommandStates(KX_CommandStates* s) override { AddCommandState(s, 10 + number_, 1); }
  void AddCurrentCommandStates(KX_CommandStates* s) override { AddCommandState(s, 20 + number_, 1); }
  void AddInactiveCommandStates(KX_CommandStates* s) override { AddCommandState(s, 10 + number_, 2); }
  void AddNonCurrentCommandStates(KX_CommandStates* s) override { AddCommandState(s, 20 + number_, 2); }
  int OnActiveCommand(int32_t command) override { return command == 10 + number_; }
  int OnCurrentCommand(int32_t command) override { return command == 20 + number_; }
  uint32_t Capabilities() {
    uint32_t flags = 0;
    ViewWindow()->GetCapabilities(&flags);
    return flags;
  }
  std::vector<std::string> scrolls;

 private:
  int number_;
  bool* gone_;
};

class PainterViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(KX_CreatePublisher(&publisher_), S_OK);
    ASSERT_EQ(KX_CreateNullView(&frame_), S_OK);
    host_ = new Host(publisher_);
    publisher_->Subscribe(&recorder_);
    parent_ = CreateWindowExW(0, L"STATIC", L"painter", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
  }
  void TearDown() override {
    for (TestView* view : views_) view->Release();
    DestroyWindow(parent_);
    publisher_->Unsubscribe(&recorder_);
    frame_->Release();
    publisher_->Release();
    delete host_;
  }
  // A view with its window; the test keeps the creator's reference.
  TestView* Make(const wchar_t* id, int number, bool* gone = nullptr) {
    auto* view = new TestView(host_, frame_, id, number, gone);
    EXPECT_EQ(view->Create(parent_), 0);
    views_.push_back(view);
    return view;
  }
  std::vector<std::string> Take() {
    std::vector<std::string> log;
    log.swap(recorder_.log);
    return log;
  }
  int32_t Command(int32_t command) {
    int32_t handled = 0;
    publisher_->PublishEx(&recorder_, KXN_VIEW_COMMAND, &command, &handled);
    return handled;
  }

  IKX_Publisher* publisher_ = nullptr;
  IVS_View* frame_ = nullptr;
  Host* host_ = nullptr;
  Recorder recorder_;
  HWND parent_ = nullptr;
  std::vector<TestView*> views_;
};

using Log = std::vector<std::string>;

}  // namespace

TEST_F(PainterViewTest, MarksMoveBetweenViewsOfOneIdAndOfAnother) {
  TestView* a = Make(L"KXPL", 1);
  TestView* b = Make(L"kxpl", 2);
  TestView* c = Make(L"KXPS", 3);
  EXPECT_EQ(a->Capabilities(), 3u);

  a->Activate();
  EXPECT_EQ(Take(), (Log{"0x70000031 KXPL", "0x70000035 11=1 21=1"}));
  EXPECT_EQ(a->Capabilities(), 15u);
  a->Activate();  // already active: nothing published
  EXPECT_TRUE(Take().empty());

  b->Activate();  // same id, compared without case: a loses both marks
  EXPECT_EQ(Take(), (Log{"0x70000031 kxpl", "0x70000035 11=2 21=2", "0x70000035 12=1 22=1"}));
  EXPECT_EQ(a->Capabilities(), 3u);
  EXPECT_EQ(b->Capabilities(), 15u);

  c->Activate();  // another id: b stays current, so its commands keep coming
  EXPECT_EQ(b->Capabilities(), 11u);
  EXPECT_EQ(c->Capabilities(), 15u);
  Take();

  int32_t handled = 0;
  publisher_->PublishEx(&recorder_, KXN_UPDATE_COMMANDS, nullptr, &handled);
  EXPECT_EQ(Take(), (Log{"0x70000035 22=1", "0x70000035 13=1 23=1"}));

  // A's current command is not a's any more; b's current command reaches b and makes it
  // active again; a command nobody takes stays unhandled.
  EXPECT_EQ(Command(21), 0);
  EXPECT_EQ(Command(22), 1);
  EXPECT_EQ(b->Capabilities(), 15u);
  EXPECT_EQ(c->Capabilities(), 11u);
  EXPECT_EQ(Command(99), 0);

  // KXN_MAKE_VIEW_CURRENT: the first view of the id answers.
  handled = 0;
  publisher_->PublishEx(&recorder_, KXN_MAKE_VIEW_CURRENT, const_cast<wchar_t*>(L"KXPL"), &handled);
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(a->Capabilities(), 11u);
}

TEST_F(PainterViewTest, ActiveViewDeclinesACommandItsCurrentHookTakes) {
  TestView* a = Make(L"KXPL", 1);
  a->Activate();
  EXPECT_EQ(Command(11), 1);  // active hook
  EXPECT_EQ(Command(21), 1);  // declined by the active hook, taken by the current one
  EXPECT_EQ(a->Capabilities(), 15u);
}

TEST_F(PainterViewTest, ViewWithoutIdIgnoresTheProtocolAndLeavesSilently) {
  bool gone = false;
  TestView* plain = Make(L"", 0, &gone);
  plain->Activate();  // marks set, the notice carries the empty id
  Take();
  int32_t handled = 0;
  publisher_->PublishEx(&recorder_, KXN_ACTIVE_VIEW_CLOSED, nullptr, &handled);
  publisher_->PublishEx(&recorder_, KXN_MAKE_VIEW_CURRENT, const_cast<wchar_t*>(L""), &handled);
  publisher_->PublishEx(&recorder_, KXN_UPDATE_COMMANDS, nullptr, &handled);
  EXPECT_EQ(handled, 0);
  EXPECT_TRUE(Take().empty());
  views_.clear();
  plain->Release();  // the window keeps the view alive
  EXPECT_FALSE(gone);
  EXPECT_EQ(plain->ViewWindow()->Destroy(), S_OK);
  EXPECT_TRUE(gone);
  EXPECT_TRUE(Take().empty());
}

TEST_F(PainterViewTest, LeavingHandsTheMarksOn) {
  bool goneA = false, goneB = false;
  TestView* a = Make(L"KXPL", 1, &goneA);
  TestView* b = Make(L"KXPL", 2, &goneB);
  TestView* c = Make(L"KXPS", 3);
  b->Activate();
  a->Activate();  // b: neither; a: both
  c->Activate();  // a: current only
  Take();

  // Current but not active: only KXN_MAKE_VIEW_CURRENT, which b answers.
  views_.erase(views_.begin());
  a->Release();
  a->ViewWindow()->Destroy();
  EXPECT_TRUE(goneA);
  EXPECT_EQ(Take(), (Log{"0x70000035 21=2", "0x70000037 KXPL", "0x70000035 22=1"}));
  EXPECT_EQ(b->Capabilities(), 11u);

  // The active view leaves: the first visible view takes over.
  c->ViewWindow()->Destroy();
  const Log log = Take();
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log[0], "0x70000035 13=2 23=2");
  EXPECT_EQ(log[1], "0x70000037 KXPS");
  EXPECT_EQ(log[2], "0x70000030");
  EXPECT_EQ(b->Capabilities(), 15u);
  EXPECT_FALSE(goneB);
}

TEST_F(PainterViewTest, WheelTurnsWholeNotchesIntoScrollLines) {
  UINT saved = 3;
  SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &saved, 0);
  struct Case {
    UINT lines;
    std::vector<std::pair<WORD, short>> turns;  // keys, delta
    std::vector<std::string> scrolls;
  };
  const Case cases[] = {
      {3, {{0, -240}}, {"v1", "v1", "v1", "v1", "v1", "v1"}},
      {3, {{0, 60}, {0, 60}}, {"v0", "v0", "v0"}},
      {3, {{0, 60}}, {}},
      {2, {{MK_MBUTTON, -120}, {MK_MBUTTON, 120}}, {"h1", "h1", "h0", "h0"}},
      {3, {{MK_SHIFT, -240}, {MK_CONTROL, 240}, {MK_MBUTTON | MK_SHIFT, 120}}, {}},
      {WHEEL_PAGESCROLL, {{0, -120}, {0, 240}}, {"v3", "v2", "v2"}},
  };
  for (const Case& c : cases) {
    SystemParametersInfoW(SPI_SETWHEELSCROLLLINES, c.lines, nullptr, 0);
    TestView* view = Make(L"KXPL", 1);
    for (const auto& [keys, delta] : c.turns)
      EXPECT_EQ(SendMessageW(view->window, WM_MOUSEWHEEL, MAKEWPARAM(keys, static_cast<WORD>(delta)), 0), 1);
    EXPECT_EQ(view->scrolls, c.scrolls) << "lines " << c.lines << " first delta " << c.turns[0].second;
  }
  SystemParametersInfoW(SPI_SETWHEELSCROLLLINES, saved, nullptr, 0);
}

TEST_F(PainterViewTest, FrameInterfaceMovesTheWindowAndAnswersItsParts) {
  TestView* view = Make(L"KXPL", 1);
  const RECT to{10, 20, 110, 70};
  ASSERT_EQ(view->ViewWindow()->Move(&to), S_OK);
  RECT got{};
  ASSERT_EQ(view->ViewWindow()->GetRect(&got), S_OK);
  EXPECT_EQ(got.left, 10);
  EXPECT_EQ(got.top, 20);
  EXPECT_EQ(got.right, 110);
  EXPECT_EQ(got.bottom, 70);

  IKX_Subscriber* subscriber = nullptr;
  ASSERT_EQ(view->ViewWindow()->QueryInterface(IID_IKX_Subscriber, reinterpret_cast<void**>(&subscriber)), S_OK);
  EXPECT_EQ(subscriber, view->Subscriber());
  IVS_ViewWindow* back = nullptr;
  ASSERT_EQ(subscriber->QueryInterface(IID_IVS_ViewWindow, reinterpret_cast<void**>(&back)), S_OK);
  EXPECT_EQ(back, view->ViewWindow());
  back->Release();
  subscriber->Release();
  void* other = &got;
  EXPECT_EQ(view->ViewWindow()->QueryInterface(IID_IVS_View, &other), E_NOINTERFACE);
  EXPECT_EQ(other, nullptr);

  IKcString* id = nullptr;
  ASSERT_EQ(view->ViewWindow()->GetViewId(&id), S_OK);
  const wchar_t* text = nullptr;
  id->GetText(&text);
  EXPECT_STREQ(text, L"");
  id->Release();
  wchar_t name[32] = {};
  GetClassNameW(view->window, name, 32);
  EXPECT_STREQ(name, L"CKX_View");
  EXPECT_EQ(GetWindowLongW(view->window, GWL_STYLE) & 0xFFFF0000, 0x56000000);
}
