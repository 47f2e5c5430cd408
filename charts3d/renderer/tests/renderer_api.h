// The renderer's exports bound by name from kxchart3d.dll beside the test program, as the
// graph engine binds them, and small helpers for building charts through them.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "kxchart3d/kxchart3d.h"

struct RendererApi {
  HMODULE module = nullptr;
#define KX_EXPORT(name) decltype(&::KXCHART3D_##name) name = nullptr;
#include "renderer_exports.inc"
#undef KX_EXPORT

  bool load() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    folder = folder.substr(0, folder.find_last_of(L"\\/") + 1);
    module = LoadLibraryW((folder + L"kxchart3d.dll").c_str());
    if (!module) return false;
    bool all = true;
#define KX_EXPORT(name)                                                                                         \
  name = reinterpret_cast<decltype(name)>(reinterpret_cast<void*>(GetProcAddress(module, "KXCHART3D_" #name))); \
  all = all && name;
#include "renderer_exports.inc"
#undef KX_EXPORT
    return all;
  }

  std::wstring lastError() {
    wchar_t text[1100] = {};
    GetLastError(text, 1100);
    return text;
  }
};

// The folder of the test results, build/test-results, made when missing.
inline std::wstring resultFile(const wchar_t* name) {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder = path;
  for (int up = 0; up < 2; ++up) folder = folder.substr(0, folder.find_last_of(L"\\/"));
  std::wstring results = folder + L"\\test-results";
  CreateDirectoryW(results.c_str(), nullptr);
  return results + L"\\" + name;
}

// A test with the renderer bound and a session of its own.
class RendererSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(api_.load());
    session_ = api_.CreateSession();
    ASSERT_NE(session_, nullptr) << api_.lastError();
  }
  void TearDown() override {
    if (session_) api_.DestroySession(session_);
  }

  RendererApi api_;
  KXCHART3D_SESSION session_ = nullptr;
};
