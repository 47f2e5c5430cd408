// kxdevhost's clipboard and process group: what a second process needs to see the
// clipboard a painter left, and to wait for another process.
//   --use N               the painter operations act on the N-th painter opened (from 1);
//                         "used" or "no painter"
//   --pid                 this process's id
//   --clip-formats        the clipboard's formats: registered names, else numbers,
//                         blank-separated ("" when empty)
//   --clip-data NAME      the data of the format NAME (a registered name or a number) as
//                         hex bytes, or "none"
//   --clip-text TEXT      puts the Unicode text on the clipboard (emptied first)
//   --touch PATH          makes the file (empty) or leaves it
//   --wait-file PATH SECS handles messages until the file exists: "waited" or "timeout"
#include "clip_ops.h"

#include <windows.h>

#include <stdio.h>
#include <wchar.h>

#include <cstring>
#include <string>
#include <vector>

#include "host_ops.h"
#include "painter_ops.h"

namespace kxdevhost {

namespace {

// Opens the clipboard, trying for a while: another process may hold it for a moment.
bool Open() {
  for (int attempt = 0; attempt < 50; ++attempt) {
    if (OpenClipboard(nullptr)) return true;
    Sleep(20);
  }
  return false;
}

std::wstring FormatName(UINT format) {
  wchar_t name[256] = L"";
  if (GetClipboardFormatNameW(format, name, 256) > 0) return name;
  return std::to_wstring(format);
}

UINT FormatOf(const std::wstring& name) {
  wchar_t* end = nullptr;
  const unsigned long number = wcstoul(name.c_str(), &end, 10);
  if (!name.empty() && end && !*end) return static_cast<UINT>(number);
  return RegisterClipboardFormatW(name.c_str());
}

void Formats() {
  std::wstring line;
  if (Open()) {
    for (UINT format = EnumClipboardFormats(0); format; format = EnumClipboardFormats(format))
      line += (line.empty() ? L"" : L" ") + FormatName(format);
    CloseClipboard();
  }
  HostLine(line);
}

void Data(const std::wstring& name) {
  std::wstring line = L"none";
  const UINT format = FormatOf(name);
  if (format && Open()) {
    if (HANDLE block = GetClipboardData(format)) {
      const SIZE_T size = GlobalSize(block);
      if (const auto* bytes = static_cast<const unsigned char*>(GlobalLock(block))) {
        line.clear();
        for (SIZE_T i = 0; i < size; ++i) {
          wchar_t hex[4];
          swprintf(hex, 4, L"%02x", bytes[i]);
          line += hex;
        }
        GlobalUnlock(block);
      }
    }
    CloseClipboard();
  }
  HostLine(line);
}

void Text(const std::wstring& text) {
  bool given = false;
  if (Open()) {
    EmptyClipboard();
    const SIZE_T bytes = (text.size() + 1) * sizeof(wchar_t);
    if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
      if (void* data = GlobalLock(block)) {
        memcpy(data, text.c_str(), bytes);
        GlobalUnlock(block);
        given = SetClipboardData(CF_UNICODETEXT, block) != nullptr;
      }
      if (!given) GlobalFree(block);
    }
    CloseClipboard();
  }
  HostLine(given ? L"set" : L"not set");
}

void Touch(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) Fail(L"--touch cannot make " + path);
  CloseHandle(file);
  HostLine(L"");
}

void WaitFile(const std::wstring& path, long seconds) {
  const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(seconds) * 1000;
  for (;;) {
    if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) {
      HostLine(L"waited");
      return;
    }
    if (GetTickCount64() >= end) {
      HostLine(L"timeout");
      return;
    }
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    Sleep(20);
  }
}

}  // namespace

void ClipOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t& next) {
  if (name == L"--use") {
    const long number = TakeNumber(args, next, L"N");
    HostLine(UsePainter(static_cast<int>(number)) ? L"used" : L"no painter");
  } else if (name == L"--pid") {
    HostLine(std::to_wstring(GetCurrentProcessId()));
  } else if (name == L"--clip-formats") {
    Formats();
  } else if (name == L"--clip-data") {
    Data(TakeArgument(args, next, L"NAME"));
  } else if (name == L"--clip-text") {
    Text(TakeArgument(args, next, L"TEXT"));
  } else if (name == L"--touch") {
    Touch(WinePathOf(TakeArgument(args, next, L"PATH")));
  } else if (name == L"--wait-file") {
    const std::wstring path = WinePathOf(TakeArgument(args, next, L"PATH"));
    WaitFile(path, TakeNumber(args, next, L"SECS"));
  }
}

}  // namespace kxdevhost
