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
inline bool watchedKeyReleased = false;

inline LRESULT CALLBACK WatchKeys(int code, WPARAM key, LPARAM info) {
  if (code == HC_ACTION && key == watchedKey && (info & 0x80000000)) watchedKeyReleased = true;
  return CallNextHookEx(keyWatch, code, key, info);
}
}  // namespace detail

// A key pressed and released from the keyboard (synthesized input, so that keyboard hooks
// see it as they see the user's keys), with the modifiers held around it: `target`'s window
// is brought to the foreground and `target` takes the focus first. Input goes to whatever
// window of the desktop is in the foreground when it arrives, and another program may take
// the foreground in between: a hook of the calling thread watches for the key, and the key
// is sent again (at most five times) until this thread has received it. True once it has.
inline bool PressKey(HWND target, WORD key, bool control = false, bool shift = false) {
  std::vector<INPUT> inputs;
  auto push = [&](WORD vk, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    inputs.push_back(input);
  };
  if (control) push(VK_CONTROL, false);
  if (shift) push(VK_SHIFT, false);
  push(key, false);
  push(key, true);
  if (shift) push(VK_SHIFT, true);
  if (control) push(VK_CONTROL, true);
  // Installed last, the watch is the first hook of the thread's chain: it sees every key.
  detail::watchedKey = key;
  detail::watchedKeyReleased = false;
  detail::keyWatch = SetWindowsHookExW(WH_KEYBOARD, detail::WatchKeys, nullptr, GetCurrentThreadId());
  for (int attempt = 0; attempt < 5 && !detail::watchedKeyReleased; ++attempt) {
    SetForegroundWindow(GetAncestor(target, GA_ROOT));
    SetFocus(target);
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    const DWORD start = GetTickCount();
    do {
      PumpMessages();
      if (detail::watchedKeyReleased) break;
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    } while (GetTickCount() - start < 2000);
  }
  PumpMessages();
  if (detail::keyWatch) UnhookWindowsHookEx(detail::keyWatch);
  detail::keyWatch = nullptr;
  return detail::watchedKeyReleased;
}

}  // namespace kxsupport
