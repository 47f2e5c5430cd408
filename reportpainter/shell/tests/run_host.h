// The host of the shell's run and preview tests: made once for the test program, with the
// run window's classes registered.
#pragma once

#include <windows.h>

#include <cwchar>

#include "canvas/canvas_module.h"
#include "canvas/kxdraw.h"
#include "kxcommon/kc_base.h"
#include "kxsystem.h"
#include "shell/run_window.h"

namespace painter_tests {

// The program's host, made on first use. LAYOUT registers the layout's classes too; with a
// ROOT, the host's settings live under Software\ROOT\PID.
inline SyIdeContext* RunHost(bool layout = false, const wchar_t* root = nullptr) {
  static SyIdeContext* ide = [layout, root] {
    KcSetQuiet(1);
    SyIdeContext* made = KxsHostCreate(0);
    kxgvd::SetModule(GetModuleHandleW(nullptr));
    if (layout) KXGVD_Init(GetModuleHandleW(nullptr));
    KXGVT_Init(GetModuleHandleW(nullptr));
    if (root) {
      wchar_t key[96];
      swprintf(key, 96, L"Software\\%ls\\%lu", root, GetCurrentProcessId());
      KxsHostSetRegistryRoot(key);
    }
    return made;
  }();
  return ide;
}

}  // namespace painter_tests
