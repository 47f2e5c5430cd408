// kxdevhost --popup: message popups owned by a window of the host, which prints the
// notices it hears as "popup-notify CODE".
#include <windows.h>

#include <cstdio>
#include <cwchar>

#include "host_ops.h"
#include "kxdevcore/kxdevcore_popups.h"

namespace kxdevhost {

namespace {

// Made by Owner() on first use and shared by later messages of the run. PopupShutdown() sets it
// back to null, so a later Owner() makes a new window.
HWND g_owner = nullptr;

LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NOTIFY && lparam)
    HostLine(L"popup-notify " + std::to_wstring(reinterpret_cast<const KX_PopupNotify*>(lparam)->code));
  return DefWindowProcW(window, message, wparam, lparam);
}

// After a PopupShutdown() the class is still registered, so a second RegisterClassW fails. That
// result is not looked at, because the window is then made from the class already there.
HWND Owner() {
  if (g_owner) return g_owner;
  WNDCLASSW kind{};
  kind.lpfnWndProc = OwnerProc;
  kind.hInstance = GetModuleHandleW(nullptr);
  kind.lpszClassName = L"KxdevhostPopupOwner";
  RegisterClassW(&kind);
  g_owner = CreateWindowExW(0, kind.lpszClassName, L"", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr, kind.hInstance,
                            nullptr);
  return g_owner;
}

// Searches the top-level windows by class on each call, so no popup handle is kept that could go
// stale once the popup closes itself. Null when there is none.
HWND Popup() { return FindWindowExW(nullptr, nullptr, L"CKX_Popup", nullptr); }

// The loop tests its end last, so 0 still makes one pass over the queue and returns without
// sleeping. The signed difference holds when the tick count wraps: with end 0x10 and now
// 0xFFFFFFF0 it is 32, so the wait goes on.
void Pump(DWORD milliseconds) {
  const DWORD end = GetTickCount() + milliseconds;
  do {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    if (milliseconds) Sleep(5);
  } while (static_cast<int32_t>(end - GetTickCount()) > 0);
}

}  // namespace

void PopupShutdown() {
  // The popup goes before its owner, since destroying an owner also destroys the windows it owns.
  if (HWND popup = Popup()) DestroyWindow(popup);
  if (g_owner) DestroyWindow(g_owner);
  g_owner = nullptr;
}

void PopupOperation(HMODULE devcore, const std::vector<std::wstring>& args, size_t& next) {
  const std::wstring op = TakeArgument(args, next, L"OPERATION");
  if (op == L"message") {
    KX_PopupMessageInfo info{};
    info.owner = Owner();
    info.id = 7;
    info.anchorX = static_cast<int32_t>(TakeNumber(args, next, L"X"));
    info.anchorY = static_cast<int32_t>(TakeNumber(args, next, L"Y"));
    info.flags = static_cast<uint32_t>(TakeNumber(args, next, L"FLAGS"));
    const std::wstring text = TakeArgument(args, next, L"TEXT");
    // Only the pointer is stored, so `text` has to live until the create call below has returned.
    info.text = text.c_str();
    // DELAY and CLOSE are told apart by position, so CLOSE can be given only after DELAY. One left
    // out stays 0.
    if (HasArgument(args, next)) info.showDelay = static_cast<uint32_t>(TakeNumber(args, next, L"DELAY"));
    if (HasArgument(args, next)) info.autoClose = static_cast<uint32_t>(TakeNumber(args, next, L"CLOSE"));
    auto create = reinterpret_cast<decltype(&CreatePopupMessage)>(
        reinterpret_cast<void*>(GetProcAddress(devcore, "CreatePopupMessage")));
    if (!create) Fail(L"kxdevcore.dll has no CreatePopupMessage");
    create(nullptr, &info);
    Pump(0);
    HostLine(L"");
  } else if (op == L"rect") {
    HWND popup = Popup();
    RECT box{};
    if (popup) GetWindowRect(popup, &box);
    wchar_t text[64];
    swprintf(text, 64, L"%ld %ld %ld %ld", box.left, box.top, box.right, box.bottom);
    // A popup that exists but is hidden also prints "none".
    HostLine(popup && IsWindowVisible(popup) ? text : L"none");
  } else if (op == L"font") {
    HWND popup = Popup();
    if (!popup) Fail(L"no popup is shown");
    auto font = reinterpret_cast<HFONT>(SendMessageW(popup, WM_GETFONT, 0, 0));
    HDC screen = GetDC(nullptr);
    HGDIOBJ old = SelectObject(screen, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(screen, &metrics);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    HostLine(std::to_wstring(metrics.tmAveCharWidth) + L" " + std::to_wstring(metrics.tmHeight));
  } else if (op == L"gettext") {
    const long size = TakeNumber(args, next, L"N");
    HWND popup = Popup();
    if (!popup) Fail(L"no popup is shown");
    // Eight "#" cells follow the N asked for, so N = 4 gives 12. When no terminator is found, one
    // character is printed: "#" if the call wrote nothing.
    std::wstring buffer(static_cast<size_t>(size > 0 ? size : 0) + 8, L'#');
    const LRESULT count =
        SendMessageW(popup, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer.data()));
    // What the buffer holds after the call, up to its terminator (or "#" untouched).
    const size_t end = buffer.find(L'\0');
    HostLine(std::to_wstring(count) + L"|" + buffer.substr(0, end == std::wstring::npos ? 1 : end));
  } else if (op == L"screen") {
    // The popup as the screen shows it.
    const std::wstring path = WinePathOf(TakeArgument(args, next, L"PATH"));
    HWND popup = Popup();
    if (!popup || !IsWindowVisible(popup)) Fail(L"no popup is shown");
    // Lets the popup finish painting before its place is read and its pixels are copied.
    Settle();
    RECT box{};
    GetWindowRect(popup, &box);
    HostLine(SaveScreen(box, path) ? L"" : L"error");
  } else if (op == L"wait") {
    Pump(static_cast<DWORD>(TakeNumber(args, next, L"MS")));
    HostLine(L"");
  } else {
    Fail(L"unknown --popup operation " + op);
  }
}

}  // namespace kxdevhost
