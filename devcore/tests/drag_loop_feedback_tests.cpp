// The drag loop of kxdevcore's drag-and-drop service (ordinal 417) with a drop source of
// the test's: the source hears each new effect once, and the loop's own cursors follow
// the effect's low bits (3 leaves the cursor as it was, 0x80000002 shows the move cursor).
// kx_add_test: FOCUS
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "kxdevcore/kxdevcore_dragdrop.h"

namespace {

// Answers the effects in turn and notes the cursor shown when each call comes.
class Target final : public IKX_DropTarget {
 public:
  explicit Target(std::vector<uint32_t> effects) : effects_(std::move(effects)) {}
  STDMETHODIMP QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP DragEnter(uint32_t, void*, uint32_t, int32_t, int32_t, uint32_t, uint32_t* effect) override {
    return Answer(effect);
  }
  STDMETHODIMP DragOver(uint32_t, void*, uint32_t, int32_t, int32_t, uint32_t, uint32_t* effect) override {
    return Answer(effect);
  }
  STDMETHODIMP DragLeave(uint32_t, void*, uint32_t, int32_t, int32_t, uint32_t, uint32_t*) override { return S_OK; }
  STDMETHODIMP Drop(uint32_t, void*, uint32_t, int32_t, int32_t, uint32_t, uint32_t* effect) override {
    *effect = 2;
    return S_OK;
  }
  std::vector<HCURSOR> cursors;

 private:
  HRESULT Answer(uint32_t* effect) {
    cursors.push_back(GetCursor());
    *effect = next_ < effects_.size() ? effects_[next_++] : 0;
    return S_OK;
  }
  std::vector<uint32_t> effects_;
  size_t next_ = 0;
};

// Notes every effect it is given and leaves the cursor to the loop.
class Source final : public IDropSource {
 public:
  STDMETHODIMP QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP QueryContinueDrag(BOOL escape, DWORD keys) override {
    if (escape) return DRAGDROP_S_CANCEL;
    return keys & (MK_LBUTTON | MK_RBUTTON) ? S_OK : DRAGDROP_S_DROP;
  }
  STDMETHODIMP GiveFeedback(DWORD effect) override {
    effects.push_back(effect);
    return DRAGDROP_S_USEDEFAULTCURSORS;
  }
  std::vector<uint32_t> effects;
};

}  // namespace

TEST(DragLoopFeedback, EachNewEffectOnce) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"KxdvDragLoopTarget";
  RegisterClassW(&windowClass);
  HWND window = CreateWindowExW(WS_EX_TOPMOST, windowClass.lpszClassName, L"targets", WS_POPUP | WS_VISIBLE, 0, 0, 200,
                                200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_TRUE(window);
  SetForegroundWindow(window);
  SetActiveWindow(window);
  IKX_DragDrop* service = nullptr;
  ASSERT_EQ(KX_CreateDragDrop(&service), S_OK);
  Target target({0, 3, 0x80000002u, 0x80000002u, 2});
  ASSERT_EQ(service->RegisterTarget(window, &target), S_OK);
  HWND capture = GetActiveWindow() ? GetActiveWindow() : window;
  ASSERT_EQ(capture, window);
  for (int x = 50; x < 55; ++x) PostMessageW(capture, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, 50));
  PostMessageW(capture, WM_LBUTTONUP, 0, MAKELPARAM(54, 50));
  Source source;
  const HCURSOR before = LoadCursor(nullptr, IDC_IBEAM);
  SetCursor(before);
  EXPECT_EQ(service->DoDragLoop(1, nullptr, &source, 3, 0), 2u);
  EXPECT_EQ(source.effects, (std::vector<uint32_t>{0, 3, 0x80000002u, 2}));
  // The cursor each call saw: the I-beam first, the no-drop cursor after 0, still that
  // after 3, the move cursor after 0x80000002 (kept when it came again).
  ASSERT_EQ(target.cursors.size(), 5u);
  EXPECT_EQ(target.cursors[0], before);
  EXPECT_NE(target.cursors[1], before);
  EXPECT_EQ(target.cursors[2], target.cursors[1]);
  EXPECT_NE(target.cursors[3], target.cursors[2]);
  EXPECT_EQ(target.cursors[4], target.cursors[3]);
  service->RevokeTarget(window);
  service->Release();
  DestroyWindow(window);
}
