// The painter's layout without its frame, as the layout tests drive it: one host for the
// test program with the canvas classes registered, and a fixture holding a painter context
// with its pools and name table over an 800x600 canvas in a hidden popup, as the layout
// view makes it.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cwchar>

#include "canvas/canvas_module.h"
#include "canvas/kxdraw.h"
#include "kxcommon/kc_base.h"
#include "layout/painter_utils.h"
#include "layout/report_loader.h"

namespace painter_tests {

// The program's host, made on first use. With a ROOT, the host's settings live under
// Software\ROOT\PID and the painter's default layout is set there.
inline SyIdeContext* PainterIde(const wchar_t* root = nullptr) {
  static SyIdeContext* ide = [root] {
    KcSetQuiet(1);
    SyIdeContext* made = KxsHostCreate(0);
    kxgvd::SetModule(GetModuleHandleW(nullptr));
    KXGVD_Init(GetModuleHandleW(nullptr));
    if (made && root) {
      wchar_t key[128];
      swprintf(key, 128, L"Software\\%ls\\%lu", root, GetCurrentProcessId());
      KxsHostSetRegistryRoot(key);
      SyRegSetValue(made, L"Layout\\Default", L"Gridvale", L"KXTR{0 GVLO{1 }100 }");
    }
    return made;
  }();
  return ide;
}

class PainterContextTest : public ::testing::Test {
 protected:
  // The host's settings root (see PainterIde), or none.
  virtual const wchar_t* RegistryRoot() { return nullptr; }
  void SetUp() override {
    SyIdeContext* ide = PainterIde(RegistryRoot());
    ASSERT_NE(ide, nullptr);
    context_.ide = ide;
    context_.pool = ide->pool;
    context_.subPool = KcSubPoolOpen(ide->pool);
    context_.painterName = const_cast<wchar_t*>(L"Gridvale");
    parent_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
    context_.viewWindow = parent_;
    context_.canvas = CreateWindowExW(0, L"kxdraw170", L"", WS_CHILD | WS_VISIBLE, 0, 0, 800, 600, parent_,
                                      reinterpret_cast<HMENU>(1), kxgvd::Module(), nullptr);
    ASSERT_NE(context_.canvas, nullptr);
    ASSERT_TRUE(pgvMakeNameTable(&context_));
  }
  void TearDown() override {
    pgvFreeLayout(&context_);
    pgvClearNameTable(&context_);
    if (context_.names) KcHashDestroy(context_.names);
    DestroyWindow(parent_);
    KcSubPoolClose(context_.pool, context_.subPool);
  }
  GvPainterContext context_{};
  HWND parent_ = nullptr;
};

}  // namespace painter_tests
