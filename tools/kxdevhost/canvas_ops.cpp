// kxdevhost's canvas group: a bare drawing canvas of gvdesign.dll in a window of the host's,
// driven through the dll's exports as an owner drives it.
//   --canvas WxH                       a canvas of that client size, control id 1
//   --draw FUNCTION ARG... [=NAME]     an export called with the canvas first (the bare
//                                      canvas, else the last painter's); an argument
//                                      w:N:TEXT is a buffer of N characters holding TEXT
//                                      that the export may change, printed after the result
//   --picture FILE                     WM_PRINTCLIENT of the canvas into a 24-bit BMP
//   --syscolor N                       the system colour N as R,G,B
#include <windows.h>

#include <stdint.h>
#include <stdio.h>
#include <wchar.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host_ops.h"
#include "painter_ops.h"

namespace kxdevhost {

namespace {

// Drives a drawing canvas window by loading gvdesign.dll on first need and calling its exports by
// name with 32-bit values. CanvasOperation takes one operation and reads its arguments; Draw turns
// each text argument into a number, handle or pointer, and CallExport pushes them. The target is
// the canvas made by MakeCanvas or, without one, the painter's canvas, so one of the two must
// exist before a draw or picture. The dll, windows and saved results stay in globals between
// operations, so one draw can use what an earlier one returned.
HMODULE g_gvdesign = nullptr;
HWND g_owner = nullptr;
HWND g_canvas = nullptr;
// Results kept by =NAME and passed back by $NAME, as raw 32-bit values that may be numbers or
// handles. Saving under a used name replaces the value.
std::map<std::wstring, uint32_t> g_saved;

HMODULE Gvdesign() {
  if (!g_gvdesign) {
    g_gvdesign = LoadBeside(L"gvdesign.dll");
    if (!g_gvdesign) Fail(L"gvdesign.dll does not load");
  }
  return g_gvdesign;
}

void* Export(const std::wstring& name) {
  const std::string narrow(name.begin(), name.end());
  void* entry = reinterpret_cast<void*>(GetProcAddress(Gvdesign(), narrow.c_str()));
  if (!entry) Fail(L"gvdesign.dll has no export " + name);
  return entry;
}

// Calls an export of any calling convention with 32-bit arguments: the stack pointer is
// kept in a register the callee preserves and put back afterwards.
__attribute__((noinline)) uint32_t CallExport(void* entry, const uint32_t* args, uint32_t count) {
  // Arguments go on the stack last to first: with a count of 3, args[2], args[1] and args[0] are
  // pushed, so args[0] ends on top as the first parameter. Restoring esp from ebx works whether
  // the callee popped its arguments or left them. The memory clobber matters because exports write
  // through pointers passed as plain integers.
  uint32_t result;
  asm volatile(
      "movl %%esp, %%ebx\n\t"
      "1:\n\t"
      "testl %%ecx, %%ecx\n\t"
      "jz 2f\n\t"
      "decl %%ecx\n\t"
      "pushl (%%edi,%%ecx,4)\n\t"
      "jmp 1b\n\t"
      "2:\n\t"
      "call *%%esi\n\t"
      "movl %%ebx, %%esp\n\t"
      : "=a"(result), "+c"(count), "+S"(entry), "+D"(args)
      :
      : "ebx", "edx", "memory", "cc");
  return result;
}

uint32_t Call(const wchar_t* name, std::vector<uint32_t> args) {
  return CallExport(Export(name), args.data(), static_cast<uint32_t>(args.size()));
}

// The bare canvas, else the last painter's.
HWND CanvasWindow() {
  // The host's own canvas wins even when a painter is open. The function ends in Fail without a
  // return value, so it relies on Fail not coming back.
  if (g_canvas) return g_canvas;
  if (HWND painter = PainterCanvas()) return painter;
  Fail(L"no canvas: --canvas WxH or --painter first");
}

uint32_t Canvas32() { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(CanvasWindow())); }

LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // While CreateWindowExW is still running, g_canvas does not yet hold the new handle, so
  // notifications sent during creation go to the default handler and print nothing.
  if (message == WM_COMMAND && reinterpret_cast<HWND>(lParam) == g_canvas) {
    HostLine(L"notify " + std::to_wstring(HIWORD(wParam)));
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void MakeCanvas(const std::wstring& size) {
  int w = 0, h = 0;
  if (swscanf(size.c_str(), L"%dx%d", &w, &h) != 2 || w < 1 || h < 1 || w > 8192 || h > 8192)
    Fail(L"--canvas wants WxH, got " + size);
  // The window class kxdraw170 is not registered here, so the dll is loaded before a window of
  // that class is made.
  Gvdesign();
  if (g_canvas) DestroyWindow(g_canvas);
  // The owner is made once and reused by later canvases. It is never given WS_VISIBLE.
  if (!g_owner) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = OwnerProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"kxdevhost_canvas_owner";
    RegisterClassW(&wc);
    g_owner = CreateWindowExW(0, wc.lpszClassName, L"canvas", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, w + 40,
                              h + 60, nullptr, nullptr, wc.hInstance, nullptr);
  }
  // For a child window the menu parameter is the control id, here 1. The style has no border, so w
  // and h are also the client size.
  g_canvas = CreateWindowExW(0, L"kxdraw170", L"", WS_CHILD | WS_VISIBLE, 0, 0, w, h, g_owner,
                             reinterpret_cast<HMENU>(1), GetModuleHandleW(nullptr), nullptr);
  if (!g_canvas) Fail(L"the canvas window cannot be made");
}

// Counts from 1: n = 3 takes the first gob and steps twice. Gives 0 when the list is shorter than
// n or n is below 1.
uint32_t NthGob(long n) {
  uint32_t gob = Call(L"kxDrawGetGobFirst", {Canvas32()});
  for (long i = 1; i < n && gob; ++i) gob = Call(L"kxDrawGetGobNext", {Canvas32(), gob});
  return n >= 1 ? gob : 0;
}

uint32_t NthBand(long n) {
  uint32_t band = Call(L"kxDrawGetSectionFirst", {Canvas32()});
  for (long i = 1; i < n && band; ++i) band = Call(L"kxDrawGetSectionNext", {Canvas32(), band});
  return n >= 1 ? band : 0;
}

long Number(const std::wstring& text) {
  wchar_t* end = nullptr;
  // Base 0 accepts decimal, 0x hex and leading-zero octal, so 010 is 8. Parsing in 64 bits lets
  // 0xFFFFFFFF through as that bit pattern, where a 32-bit signed parse would stop at 2147483647.
  const long long value = wcstoll(text.c_str(), &end, 0);
  if (text.empty() || *end) Fail(L"not a number: " + text);
  return static_cast<long>(value);
}

// Besides numbers and w:N:TEXT, an argument may be @N for the Nth gob, #N for the Nth band, $NAME
// for a saved result, s:TEXT for a string or out:N for N words printed afterwards. For example,
// "@2 5 =x" passes the canvas, the second gob and 5, then saves the result as x.
void Draw(const std::vector<std::wstring>& args, size_t& next) {
  const std::wstring function = TakeArgument(args, next, L"FUNCTION");
  std::vector<uint32_t> values = {Canvas32()};
  // Each string has its own heap object because short text lives inside the wstring itself;
  // growing a plain vector of strings would move it and leave the stored pointer dangling.
  std::vector<std::unique_ptr<std::wstring>> texts;
  std::vector<std::vector<uint32_t>> outs;
  std::vector<size_t> outAt;
  std::vector<std::vector<wchar_t>> buffers;
  std::wstring saveAs;
  while (HasArgument(args, next)) {
    const std::wstring a = args[next++];
    if (a.size() > 1 && a[0] == L'=') {
      saveAs = a.substr(1);
    } else if (a.size() > 1 && a[0] == L'@') {
      values.push_back(NthGob(Number(a.substr(1))));
    } else if (a.size() > 1 && a[0] == L'#') {
      values.push_back(NthBand(Number(a.substr(1))));
    } else if (a.size() > 1 && a[0] == L'$') {
      auto it = g_saved.find(a.substr(1));
      if (it == g_saved.end()) Fail(L"no saved value " + a);
      values.push_back(it->second);
    } else if (a.rfind(L"s:", 0) == 0) {
      texts.push_back(std::make_unique<std::wstring>(a.substr(2)));
      values.push_back(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(texts.back()->c_str())));
    } else if (a.rfind(L"w:", 0) == 0) {
      const size_t colon = a.find(L':', 2);
      // In w:10:abc the second colon is at index 4, so two characters are read as the size.
      // Without a second colon the rest is the size and the text is empty.
      const long n = Number(a.substr(2, colon == std::wstring::npos ? std::wstring::npos : colon - 2));
      const std::wstring text = colon == std::wstring::npos ? L"" : a.substr(colon + 1);
      // TEXT must leave room for the terminator: w:4:abc fits, w:3:abc fails.
      if (n < 1 || n > 4096 || text.size() >= static_cast<size_t>(n)) Fail(L"w:N:TEXT wants TEXT under N: " + a);
      buffers.emplace_back(static_cast<size_t>(n), L'\0');
      text.copy(buffers.back().data(), text.size());
      values.push_back(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(buffers.back().data())));
    } else if (a.rfind(L"out:", 0) == 0) {
      const long n = Number(a.substr(4));
      if (n < 1 || n > 1024) Fail(L"out:N wants 1 to 1024 words: " + a);
      outs.emplace_back(static_cast<size_t>(n), 0u);
      outAt.push_back(values.size());
      // Holds the argument's place; the address is filled in once all arguments are read.
      values.push_back(0);
    } else {
      values.push_back(static_cast<uint32_t>(Number(a)));
    }
  }
  for (size_t i = 0; i < outs.size(); ++i)
    values[outAt[i]] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(outs[i].data()));
  // The limit of 64 includes the canvas handle.
  if (values.size() > 64) Fail(L"too many arguments");
  void* entry = Export(function);
  const uint32_t result = CallExport(entry, values.data(), static_cast<uint32_t>(values.size()));
  if (!saveAs.empty()) g_saved[saveAs] = result;
  // Words are printed signed, so 0xFFFFFFFF shows as -1. The out blocks follow in argument order,
  // then the text buffers.
  std::wstring line = std::to_wstring(static_cast<int32_t>(result));
  for (const auto& out : outs) {
    line += L" ";
    for (size_t i = 0; i < out.size(); ++i) {
      if (i) line += L",";
      line += std::to_wstring(static_cast<int32_t>(out[i]));
    }
  }
  // The bounded length keeps the read inside the buffer if the export filled it without a
  // terminator.
  for (const auto& buffer : buffers) line += L" " + std::wstring(buffer.data(), wcsnlen(buffer.data(), buffer.size()));
  HostLine(line);
}

void Picture(const std::wstring& file) {
  RECT client{};
  GetClientRect(CanvasWindow(), &client);
  if (client.right < 1 || client.bottom < 1) {
    HostLine(L"the canvas has no client area");
    return;
  }
  Canvas bitmap(client.right, client.bottom);
  HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255));
  // Pixels the canvas does not paint stay magenta in the picture.
  FillRect(bitmap.dc(), &client, magenta);
  DeleteObject(magenta);
  SendMessageW(CanvasWindow(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(bitmap.dc()), PRF_CLIENT);
  HostLine(bitmap.Save(WinePathOf(file)) ? L"" : L"the file cannot be written: " + file);
}

}  // namespace

void CanvasOperation(const std::wstring& operation, const std::vector<std::wstring>& args, size_t& next) {
  if (operation == L"--canvas") {
    MakeCanvas(TakeArgument(args, next, L"WxH"));
  } else if (operation == L"--draw") {
    // Fails for a missing canvas before any argument is read.
    CanvasWindow();
    Draw(args, next);
  } else if (operation == L"--picture") {
    Picture(TakeArgument(args, next, L"FILE"));
  } else if (operation == L"--syscolor") {
    // COLORREF keeps red in the low byte: 0x00D77800 prints 0,120,215.
    const COLORREF color = GetSysColor(static_cast<int>(TakeNumber(args, next, L"N")));
    HostLine(std::to_wstring(GetRValue(color)) + L"," + std::to_wstring(GetGValue(color)) + L"," +
             std::to_wstring(GetBValue(color)));
  }
}

void CanvasShutdown() {
  // The canvas goes before its owner, since destroying the owner would destroy the child too and
  // leave g_canvas stale. Clearing both handles makes a second call harmless.
  if (g_canvas) DestroyWindow(g_canvas);
  if (g_owner) DestroyWindow(g_owner);
  g_canvas = g_owner = nullptr;
}

}  // namespace kxdevhost
