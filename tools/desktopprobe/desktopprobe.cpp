// kxdesktopprobe: what one desktop of the test pool holds, asked from the program's side.
//   clip TEXT           puts TEXT on the clipboard, prints "put", and keeps it until standard
//                       input brings a line or ends; then prints the clipboard's text
//   window TITLE        shows a top-level window named TITLE, brings it to the foreground,
//                       prints "shown", and keeps it until standard input brings a line or
//                       ends; then prints "foreground" or "background", as the window stands
//   find TITLE          prints "found" or "missing" for a top-level window named TITLE
//   reg-put NAME VALUE  writes VALUE under HKCU\Software\KxDesktopProbe
//   reg-get NAME        prints that value, or "missing"
// Exit 0 when the request was done, 1 when it failed, 2 for a bad request.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "kxsupport/utf8.h"

namespace {

const wchar_t kKey[] = L"Software\\KxDesktopProbe";

void Print(const std::wstring& text) {
  const std::string utf8 = kxsupport::ToUtf8(text);
  std::printf("%s\n", utf8.c_str());
  std::fflush(stdout);
}

bool OpenClipboardSoon() {
  for (int tries = 0; tries < 100; ++tries) {
    if (OpenClipboard(nullptr)) return true;
    Sleep(20);
  }
  return false;
}

bool ClipPut(const std::wstring& text) {
  if (!OpenClipboardSoon()) return false;
  EmptyClipboard();
  const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (memory == nullptr) {
    CloseClipboard();
    return false;
  }
  std::memcpy(GlobalLock(memory), text.c_str(), bytes);
  GlobalUnlock(memory);
  const bool put = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
  if (!put) GlobalFree(memory);
  CloseClipboard();
  return put;
}

std::wstring ClipText() {
  std::wstring text;
  if (!OpenClipboardSoon()) return L"<the clipboard cannot be opened>";
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    text = static_cast<const wchar_t*>(GlobalLock(data));
    GlobalUnlock(data);
  }
  CloseClipboard();
  return text;
}

void AwaitLine() {
  char buffer[64];
  DWORD read = 0;
  ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof(buffer), &read, nullptr);
}

// The clipboard's data belongs to the program that put it there: it holds it while the other
// desktop's program puts its own, then reads what its clipboard holds.
int Clip(const std::wstring& text) {
  if (!ClipPut(text)) return 1;
  Print(L"put");
  AwaitLine();
  Print(ClipText());
  return 0;
}

// Answers the window's thread when standard input ends or brings a line.
DWORD WINAPI AwaitInput(void* thread) {
  AwaitLine();
  PostThreadMessageW(static_cast<DWORD>(reinterpret_cast<UINT_PTR>(thread)), WM_APP, 0, 0);
  return 0;
}

int Window(const std::wstring& title) {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"KxDesktopProbe";
  RegisterClassW(&wc);
  HWND window = CreateWindowExW(0, wc.lpszClassName, title.c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 100,
                                nullptr, nullptr, wc.hInstance, nullptr);
  if (window == nullptr) return 1;
  SetForegroundWindow(window);
  SetFocus(window);
  MSG msg;
  PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the thread's queue, before the waiter posts
  Print(L"shown");
  const void* self = reinterpret_cast<void*>(static_cast<UINT_PTR>(GetCurrentThreadId()));
  HANDLE waiter = CreateThread(nullptr, 0, AwaitInput, const_cast<void*>(self), 0, nullptr);
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (msg.hwnd == nullptr && msg.message == WM_APP) break;
    DispatchMessageW(&msg);
  }
  Print(GetForegroundWindow() == window ? L"foreground" : L"background");
  DestroyWindow(window);
  if (waiter != nullptr) CloseHandle(waiter);
  return 0;
}

int Find(const std::wstring& title) {
  Print(FindWindowW(nullptr, title.c_str()) != nullptr ? L"found" : L"missing");
  return 0;
}

int RegPut(const std::wstring& name, const std::wstring& value) {
  HKEY key;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return 1;
  const LONG rc = RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                 static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
  return rc == ERROR_SUCCESS ? 0 : 1;
}

int RegGet(const std::wstring& name) {
  wchar_t value[1024] = {};
  DWORD size = sizeof(value) - sizeof(wchar_t);
  const LONG rc = RegGetValueW(HKEY_CURRENT_USER, kKey, name.c_str(), RRF_RT_REG_SZ, nullptr, value, &size);
  Print(rc == ERROR_SUCCESS ? std::wstring(value) : L"missing");
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring verb = argc > 1 ? argv[1] : L"";
  if (verb == L"clip" && argc == 3) return Clip(argv[2]);
  if (verb == L"window" && argc == 3) return Window(argv[2]);
  if (verb == L"find" && argc == 3) return Find(argv[2]);
  if (verb == L"reg-put" && argc == 4) return RegPut(argv[2], argv[3]);
  if (verb == L"reg-get" && argc == 3) return RegGet(argv[2]);
  std::fprintf(stderr,
               "usage: kxdesktopprobe clip TEXT | window TITLE | find TITLE | "
               "reg-put NAME VALUE | reg-get NAME\n");
  return 2;
}
