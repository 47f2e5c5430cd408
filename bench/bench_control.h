// What the benchmarks of report control windows share: the report compiled from its
// source, and the visible top-level window the control goes in. Each ends the program
// with the reason when it cannot make its part.
#pragma once

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/instance.h"
#include "core/module_init.h"
#include "expr/syntax_context.h"

namespace kxbench {

// The module started and the report compiled.
inline GVInstance* CompileControlReport(const std::wstring& source) {
  gvModuleInit(GetModuleHandleW(nullptr));
  wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
  GVInstance* instance = gvCompile(source.c_str(), error, nullptr, nullptr);
  if (!instance) {
    std::fprintf(stderr, "the benchmark report does not compile: %ls\n", error);
    std::exit(1);
  }
  return instance;
}

inline LRESULT CALLBACK ControlHostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}

// A visible top-level window of the benchmarks' own class.
inline HWND MakeControlHost(const wchar_t* title, int width, int height) {
  static const ATOM atom = [] {
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = ControlHostProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"gvBenchControlHost";
    return RegisterClassW(&windowClass);
  }();
  (void)atom;
  HWND window = CreateWindowExW(0, L"gvBenchControlHost", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, width, height,
                                nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!window) {
    std::fprintf(stderr, "the benchmark's window could not be made\n");
    std::exit(1);
  }
  return window;
}

}  // namespace kxbench
