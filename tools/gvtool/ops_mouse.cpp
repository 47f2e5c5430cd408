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

// From the first --click of an object on, the button events the host hears: EVENT CODE
// ROW NAME action=ACTION, and for 2356 result=RESULT. Listeners of --on given earlier
// answer first.
void ListenToButtons(Session& session) {
  static bool listening = false;
  if (listening) return;
  listening = true;
  auto argument = g_engine->Export<GV_PFN_gvGetEventArgument>("gvGetEventArgument");
  GVInstance* instance = session.instance();
  Session* owner = &session;
  session.AddNotifyListener([=](HWND, UINT, WPARAM wParam, LPARAM, LRESULT*) {
    const int code = HIWORD(wParam);
    if (!argument || (code != GV_NOTIFY_BUTTON_CLICKING && code != GV_NOTIFY_BUTTON_CLICKED)) return false;
    const auto* name = reinterpret_cast<const wchar_t*>(static_cast<uintptr_t>(argument(instance, 1)));
    const std::wstring object = name ? name : L"";
    std::wstring line = L"EVENT " + Number(code) + L" " + Number(static_cast<int32_t>(argument(instance, 0))) + L" " +
                        object + L" action=" + owner->Describe(object + L".action");
    if (code == GV_NOTIFY_BUTTON_CLICKED) line += L" result=" + Number(static_cast<int32_t>(argument(instance, 2)));
    Print(line);
    return false;
  });
}

// A client point inside the named object (at the 1-based row when given), found by the
// engine's own hit test over the client area: false when the object is not shown.
bool PointOfObject(Session& session, HWND window, const std::wstring& name, int32_t row, POINT* point) {
  auto at = g_engine->Export<GV_PFN_gvWndGetObjectAtPoint>("gvWndGetObjectAtPoint");
  RECT client = {};
  if (!at || !GetClientRect(window, &client)) return false;
  auto hits = [&](int x, int y) {
    wchar_t* found = nullptr;
    int32_t foundRow = 0;
    if (at(window, x, y, &found, &foundRow) != 0 || !found) return false;
    const std::wstring text = TakeText(session.instance(), found);
    return _wcsicmp(text.c_str(), name.c_str()) == 0 && (row <= 0 || foundRow == row);
  };
  for (int y = client.top + 1; y < client.bottom; y += 2)
    for (int x = client.left + 1; x < client.right; x += 2) {
      if (!hits(x, y)) continue;
      // The middle of the object's span a little lower, clear of its edges.
      int right = x;
      while (right + 1 < client.right && hits(right + 1, y + 2)) ++right;
      *point = {(x + right) / 2, y + 2};
      return true;
    }
  return false;
}

// --click X Y [MODS], or --click OBJECT [ROW]: a click on the named object (a button
// runs its action), printing the button events; "!" when the object is not shown.
void Click(Session& session, const std::vector<std::wstring>& args) {
  long number = 0;
  if (!WholeNumber(args[0], &number)) {
    HWND window = session.EnsureWindow();
    if (!window) return;
    Pump();
    UpdateWindow(window);
    long row = 0;
    if (args.size() > 1 && !WholeNumber(args[1], &row)) row = 0;
    POINT point = {};
    if (!PointOfObject(session, window, args[0], static_cast<int32_t>(row), &point)) {
      Print(L"!");
      return;
    }
    ListenToButtons(session);
    Post(window, WM_MOUSEMOVE, 0, point.x, point.y);
    PressAndRelease(window, 0, point.x, point.y);
    return;
  }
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
    {L"--click", 1, 2, Click,
     "--click X Y [MODS]     a left click at a client point of the control (MODS: S, C); --click OBJECT [ROW] on an "
     "object, printing the button events"},
    {L"--dblclick", 2, 1, DoubleClick, "--dblclick X Y [MODS]  a left double click there"},
    {L"--drag", 4, 1, Drag, "--drag X1 Y1 X2 Y2 [MODS]  a left-button drag between two client points"},
};
const ToolOperationTable kTable(kOperations, std::size(kOperations));

}  // namespace
}  // namespace gvtool
