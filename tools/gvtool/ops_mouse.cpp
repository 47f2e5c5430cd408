// The mouse as a user moves it over the control window: clicks, double clicks and drags
// at client points of the control, posted to the window under the point (or the one
// holding the capture) and pumped as the message loop of a real host would.
#include "session.h"

namespace gvtool {
namespace {

constexpr int kDragSteps = 4;

// MODS: any of S (Shift) and C (Ctrl), set in the thread's key state so that GetKeyState
// answers as for held keys while the mouse works; put back afterwards.
class Modifiers {
 public:
  explicit Modifiers(const std::wstring& mods) {
    GetKeyboardState(saved_);
    BYTE state[256];
    memcpy(state, saved_, sizeof state);
    for (wchar_t c : mods) {
      if (c == L'S' || c == L's') {
        keys_ |= MK_SHIFT;
        state[VK_SHIFT] = state[VK_LSHIFT] = 0x80;
      } else if (c == L'C' || c == L'c') {
        keys_ |= MK_CONTROL;
        state[VK_CONTROL] = state[VK_LCONTROL] = 0x80;
      }
    }
    SetKeyboardState(state);
  }
  ~Modifiers() { SetKeyboardState(saved_); }
  Modifiers(const Modifiers&) = delete;
  Modifiers& operator=(const Modifiers&) = delete;
  WPARAM keys() const { return keys_; }

 private:
  BYTE saved_[256] = {};
  WPARAM keys_ = 0;
};

// The pointer's own messages are dropped: the tool is the mouse here, and a move the
// system makes for the resting pointer (when windows change under it) would come without
// the button the tool holds, and end its drag.
void Pump() {
  MSG message;
  for (;;) {
    while (PeekMessageW(&message, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE | PM_QS_INPUT)) {
    }
    if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE | PM_QS_POSTMESSAGE | PM_QS_PAINT | PM_QS_SENDMESSAGE)) break;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// Posts a mouse message for a client point of the control to the window that holds the
// capture, else the deepest visible window under the point, in that window's client
// coordinates; then pumps.
void Post(HWND control, UINT message, WPARAM keys, int x, int y) {
  if (!IsWindow(control)) return;
  POINT point = {x, y};
  ClientToScreen(control, &point);
  HWND target = GetCapture();
  if (!target) {
    target = control;
    POINT inside = {x, y};
    for (;;) {
      HWND child = ChildWindowFromPointEx(target, inside, CWP_SKIPINVISIBLE | CWP_SKIPDISABLED);
      if (!child || child == target) break;
      MapWindowPoints(target, child, &inside, 1);
      target = child;
    }
    RECT client = {};
    GetClientRect(control, &client);
    if (!PtInRect(&client, POINT{x, y}))
      if (HWND under = WindowFromPoint(point)) target = under;
  }
  ScreenToClient(target, &point);
  PostMessageW(target, message, keys, MAKELPARAM(static_cast<int16_t>(point.x), static_cast<int16_t>(point.y)));
  Pump();
}

bool Coordinates(const std::vector<std::wstring>& args, size_t count, std::vector<int>* values) {
  for (size_t i = 0; i < count; ++i) {
    long value = 0;
    if (i >= args.size() || !WholeNumber(args[i], &value)) return false;
    values->push_back(static_cast<int>(value));
  }
  return true;
}

// Runs a gesture at `count` coordinates of the arguments (MODS after them), with the
// control made and the mouse moved to the first point.
template <class Gesture>
void AtPoints(Session& session, const std::vector<std::wstring>& args, size_t count, Gesture gesture) {
  std::vector<int> p;
  HWND window = session.EnsureWindow();
  if (!window) return;
  Pump();
  if (!Coordinates(args, count, &p)) return;
  const Modifiers mods(args.size() > count ? args[count] : L"");
  Post(window, WM_MOUSEMOVE, mods.keys(), p[0], p[1]);
  gesture(window, mods.keys(), p);
}

void PressAndRelease(HWND window, WPARAM keys, int x, int y) {
  Post(window, WM_LBUTTONDOWN, keys | MK_LBUTTON, x, y);
  Post(window, WM_LBUTTONUP, keys, x, y);
}

// --click X Y [MODS]
void Click(Session& session, const std::vector<std::wstring>& args) {
  AtPoints(session, args, 2,
           [](HWND window, WPARAM keys, const std::vector<int>& p) { PressAndRelease(window, keys, p[0], p[1]); });
}

// --dblclick X Y [MODS]: the messages of a real double click.
void DoubleClick(Session& session, const std::vector<std::wstring>& args) {
  AtPoints(session, args, 2, [](HWND window, WPARAM keys, const std::vector<int>& p) {
    PressAndRelease(window, keys, p[0], p[1]);
    Post(window, WM_LBUTTONDBLCLK, keys | MK_LBUTTON, p[0], p[1]);
    Post(window, WM_LBUTTONUP, keys, p[0], p[1]);
  });
}

// --drag X1 Y1 X2 Y2 [MODS]: down at the first point, four moves, up at the second.
void Drag(Session& session, const std::vector<std::wstring>& args) {
  AtPoints(session, args, 4, [](HWND window, WPARAM keys, const std::vector<int>& p) {
    Post(window, WM_LBUTTONDOWN, keys | MK_LBUTTON, p[0], p[1]);
    for (int step = 1; step <= kDragSteps; ++step)
      Post(window, WM_MOUSEMOVE, keys | MK_LBUTTON, p[0] + (p[2] - p[0]) * step / kDragSteps,
           p[1] + (p[3] - p[1]) * step / kDragSteps);
    Post(window, WM_LBUTTONUP, keys, p[2], p[3]);
  });
}

const ToolOperation kOperations[] = {
    {L"--click", 2, 1, Click, "--click X Y [MODS]     a left click at a client point of the control (MODS: S, C)"},
    {L"--dblclick", 2, 1, DoubleClick, "--dblclick X Y [MODS]  a left double click there"},
    {L"--drag", 4, 1, Drag, "--drag X1 Y1 X2 Y2 [MODS]  a left-button drag between two client points"},
};
const ToolOperationTable kTable(kOperations, std::size(kOperations));

}  // namespace
}  // namespace gvtool
