// kxdevhost's input group: mouse and key messages sent to the drawing canvas of the last
// painter opened, as the user's hand gives them. Points are canvas client pixels; MODS is
// shift, ctrl or shift+ctrl: the thread's key state holds those keys down while the
// messages go (the canvas reads them with GetKeyState) and the mouse messages carry
// MK_SHIFT and MK_CONTROL. Each prints an empty line ("no painter" without one).
//   --click X Y [MODS]                   left button down and up
//   --rclick X Y                         right button down and up
//   --dblclick X Y                       down, up, double click, up
//   --drag X1 Y1 X2 Y2 [STEPS [MODS]]    down, STEPS equal moves (4), up at the end point
//   --key VK [MODS] [REPEAT]             key down with the repeat count (1), key up; VK a
//                                        number or left, right, up, down, tab, enter, delete
//   --chars TEXT                         one WM_CHAR per character
//   --screen-grab FILE                   the canvas as the screen shows it, a 24-bit BMP
#include <windows.h>

#include <string>
#include <vector>

#include "host_ops.h"
#include "input_ops.h"
#include "painter_ops.h"

namespace kxdevhost {

namespace {

struct Mods {
  bool shift = false;
  bool ctrl = false;
  WPARAM flags() const { return (shift ? MK_SHIFT : 0) | (ctrl ? MK_CONTROL : 0); }
};

bool ParseMods(const std::wstring& text, Mods* out) {
  if (text == L"shift") *out = {true, false};
  else if (text == L"ctrl") *out = {false, true};
  else if (text == L"shift+ctrl" || text == L"ctrl+shift") *out = {true, true};
  else if (text == L"none") *out = {};
  else return false;
  return true;
}

Mods TakeMods(const std::vector<std::wstring>& args, size_t& next) {
  Mods mods;
  if (!ParseMods(TakeArgument(args, next, L"MODS"), &mods)) Fail(L"MODS is shift, ctrl or shift+ctrl");
  return mods;
}

// Holds the modifier keys down in the thread's key state until it goes.
class HeldKeys {
 public:
  explicit HeldKeys(const Mods& mods) {
    GetKeyboardState(saved_);
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_SHIFT] = keys[VK_LSHIFT] = mods.shift ? 0x80 : 0;
    keys[VK_CONTROL] = keys[VK_LCONTROL] = mods.ctrl ? 0x80 : 0;
    SetKeyboardState(keys);
  }
  ~HeldKeys() { SetKeyboardState(saved_); }
  HeldKeys(const HeldKeys&) = delete;
  HeldKeys& operator=(const HeldKeys&) = delete;

 private:
  BYTE saved_[256];
};

LPARAM At(long x, long y) { return MAKELPARAM(static_cast<short>(x), static_cast<short>(y)); }

UINT VirtualKey(const std::wstring& text) {
  static const struct {
    const wchar_t* name;
    UINT key;
  } kNames[] = {{L"left", VK_LEFT}, {L"right", VK_RIGHT},  {L"up", VK_UP},         {L"down", VK_DOWN},
                {L"tab", VK_TAB},   {L"enter", VK_RETURN}, {L"delete", VK_DELETE}, {L"escape", VK_ESCAPE},
                {L"home", VK_HOME}, {L"end", VK_END},      {L"back", VK_BACK}};
  for (const auto& k : kNames)
    if (text == k.name) return k.key;
  wchar_t* end = nullptr;
  const unsigned long value = wcstoul(text.c_str(), &end, 0);
  if (text.empty() || *end || value == 0 || value > 254) Fail(L"VK is a key code from 1 to 254 or a key name");
  return static_cast<UINT>(value);
}

void Drag(HWND canvas, const std::vector<std::wstring>& args, size_t& next) {
  const long x1 = TakeNumber(args, next, L"X1"), y1 = TakeNumber(args, next, L"Y1");
  const long x2 = TakeNumber(args, next, L"X2"), y2 = TakeNumber(args, next, L"Y2");
  long steps = 4;
  Mods mods;
  if (HasArgument(args, next)) steps = TakeNumber(args, next, L"STEPS");
  if (HasArgument(args, next)) mods = TakeMods(args, next);
  if (steps < 1 || steps > 1000) Fail(L"STEPS is 1 to 1000");
  HeldKeys held(mods);
  SendMessageW(canvas, WM_LBUTTONDOWN, MK_LBUTTON | mods.flags(), At(x1, y1));
  for (long i = 1; i <= steps; ++i)
    SendMessageW(canvas, WM_MOUSEMOVE, MK_LBUTTON | mods.flags(),
                 At(x1 + (x2 - x1) * i / steps, y1 + (y2 - y1) * i / steps));
  SendMessageW(canvas, WM_LBUTTONUP, mods.flags(), At(x2, y2));
}

void Key(HWND canvas, const std::vector<std::wstring>& args, size_t& next) {
  const UINT key = VirtualKey(TakeArgument(args, next, L"VK"));
  Mods mods;
  long repeat = 1;
  if (HasArgument(args, next) && ParseMods(args[next], &mods)) ++next;
  if (HasArgument(args, next)) repeat = TakeNumber(args, next, L"REPEAT");
  if (repeat < 1 || repeat > 0xFFFF) Fail(L"REPEAT is 1 to 65535");
  HeldKeys held(mods);
  const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16;
  SendMessageW(canvas, WM_KEYDOWN, key, scan | repeat);
  SendMessageW(canvas, WM_KEYUP, key, scan | 1 | (1L << 30) | (1L << 31));
}

void Grab(HWND canvas, const std::wstring& path) {
  RECT client{};
  GetClientRect(canvas, &client);
  MapWindowPoints(canvas, nullptr, reinterpret_cast<POINT*>(&client), 2);
  HostLine(SaveScreen(client, WinePathOf(path)) ? L"" : L"the file cannot be written: " + path);
}

}  // namespace

bool IsInputOperation(const std::wstring& name) {
  static const wchar_t* const kNames[] = {L"--click", L"--rclick", L"--dblclick",   L"--drag",
                                          L"--key",   L"--chars",  L"--screen-grab"};
  for (const wchar_t* known : kNames)
    if (name == known) return true;
  return false;
}

void InputOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t& next) {
  HWND canvas = PainterCanvas();
  if (!canvas) {
    while (HasArgument(args, next)) ++next;
    HostLine(L"no painter");
    return;
  }
  if (name == L"--screen-grab") {
    Settle();
    Grab(canvas, TakeArgument(args, next, L"FILE"));
    return;
  }
  if (name == L"--click" || name == L"--rclick" || name == L"--dblclick") {
    const long x = TakeNumber(args, next, L"X"), y = TakeNumber(args, next, L"Y");
    Mods mods;
    if (name == L"--click" && HasArgument(args, next)) mods = TakeMods(args, next);
    HeldKeys held(mods);
    const WPARAM flags = mods.flags();
    if (name == L"--rclick") {
      SendMessageW(canvas, WM_RBUTTONDOWN, MK_RBUTTON, At(x, y));
      SendMessageW(canvas, WM_RBUTTONUP, 0, At(x, y));
    } else {
      SendMessageW(canvas, WM_LBUTTONDOWN, MK_LBUTTON | flags, At(x, y));
      SendMessageW(canvas, WM_LBUTTONUP, flags, At(x, y));
      if (name == L"--dblclick") {
        SendMessageW(canvas, WM_LBUTTONDBLCLK, MK_LBUTTON | flags, At(x, y));
        SendMessageW(canvas, WM_LBUTTONUP, flags, At(x, y));
      }
    }
  } else if (name == L"--drag") {
    Drag(canvas, args, next);
  } else if (name == L"--key") {
    Key(canvas, args, next);
  } else if (name == L"--chars") {
    for (wchar_t ch : TakeArgument(args, next, L"TEXT")) SendMessageW(canvas, WM_CHAR, ch, 1);
  }
  Settle();
  HostLine(L"");
}

}  // namespace kxdevhost
