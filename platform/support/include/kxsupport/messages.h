// The thread's message queue emptied for code that drives windows without a message
// loop of its own (header only).
#pragma once

#include <windows.h>

#include <vector>

namespace kxsupport {

// Translates and dispatches every message the calling thread's queue holds, then
// returns; messages posted while dispatching are dispatched too.
inline void PumpMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

namespace detail {
inline HHOOK keyWatch = nullptr;
inline WORD watchedKey = 0;
inline bool wantedControl = false, wantedShift = false;
inline bool watchedKeyPressed = false;   // the key's press reached the thread with its modifiers
inline bool watchedKeyReleased = false;  // and then its release
inline bool watchedKeyMissed = false;    // it reached the thread without them, and was held back
inline bool holdingKey = false;

// The watched key goes on to the window only when the thread's keyboard state has the wanted
// modifiers held and no others: another program's synthesized input, or the foreground moving
// between the modifier's press and the key's, can part them.
inline LRESULT CALLBACK WatchKeys(int code, WPARAM key, LPARAM info) {
  if (code == HC_ACTION && key == watchedKey) {
    const bool up = (info & 0x80000000) != 0;
    if (!up) {
      // A modifier pressed as the key itself is not asked about.
      const bool isControl = key == VK_CONTROL || key == VK_LCONTROL || key == VK_RCONTROL;
      const bool isShift = key == VK_SHIFT || key == VK_LSHIFT || key == VK_RSHIFT;
      const bool control = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0;
      holdingKey = (!isControl && control != wantedControl) || (!isShift && shift != wantedShift);
    }
    if (holdingKey) {
      if (up) {
        holdingKey = false;
        watchedKeyMissed = true;
      }
      return 1;
    }
    if (!up) watchedKeyPressed = true;
    else if (watchedKeyPressed) watchedKeyReleased = true;
  }
  return CallNextHookEx(keyWatch, code, key, info);
}
}  // namespace detail

// A key pressed and released from the keyboard (synthesized input, so that keyboard hooks
// see it as they see the user's keys), with the modifiers held around it: `target`'s window
// is brought to the foreground and `target` takes the focus first. Input goes to whatever
// window of the desktop is in the foreground when it arrives, and another program may take
// the foreground in between: a hook of the calling thread watches for the key, holds it back
// when it comes without its modifiers (or with others), and the key is sent again (at most
// five times) until its press has reached this thread. True once it has.
inline bool PressKey(HWND target, WORD key, bool control = false, bool shift = false) {
  std::vector<INPUT> inputs;
  auto push = [&](WORD vk, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    inputs.push_back(input);
  };
  // A key held back for a modifier left down by other input is sent again after that
  // modifier's release.
  std::vector<INPUT> releases;
  if (!control) push(VK_CONTROL, true);
  if (!shift) push(VK_SHIFT, true);
  releases.swap(inputs);
  if (control) push(VK_CONTROL, false);
  if (shift) push(VK_SHIFT, false);
  push(key, false);
  push(key, true);
  if (shift) push(VK_SHIFT, true);
  if (control) push(VK_CONTROL, true);
  // Installed last, the watch is the first hook of the thread's chain: it sees every key.
  detail::watchedKey = key;
  detail::wantedControl = control;
  detail::wantedShift = shift;
  detail::watchedKeyPressed = false;
  detail::watchedKeyReleased = false;
  detail::watchedKeyMissed = false;
  detail::holdingKey = false;
  detail::keyWatch = SetWindowsHookExW(WH_KEYBOARD, detail::WatchKeys, nullptr, GetCurrentThreadId());
  // The press is what counts: once it has arrived the key is not sent again (it would be
  // pressed twice), though its release may reach another window if the foreground moves.
  for (int attempt = 0; attempt < 5 && !detail::watchedKeyPressed; ++attempt) {
    SetForegroundWindow(GetAncestor(target, GA_ROOT));
    SetFocus(target);
    if (detail::watchedKeyMissed && !releases.empty())
      SendInput(static_cast<UINT>(releases.size()), releases.data(), sizeof(INPUT));
    detail::watchedKeyMissed = false;
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    const DWORD start = GetTickCount();
    do {
      PumpMessages();
      if (detail::watchedKeyReleased || detail::watchedKeyMissed) break;
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    } while (GetTickCount() - start < 2000);
  }
  PumpMessages();
  if (detail::keyWatch) UnhookWindowsHookEx(detail::keyWatch);
  detail::keyWatch = nullptr;
  return detail::watchedKeyPressed;
}

}  // namespace kxsupport
