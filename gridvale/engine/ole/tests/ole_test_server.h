// The test OLE server (the DLL KX_TESTOLE_DLL names) loaded and registered for a test
// suite, and unregistered after it.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

// Loads the server and registers its classes; the module goes to `kept` when given.
inline void RegisterTestServer(HMODULE* kept = nullptr) {
  HMODULE server = LoadLibraryW(L"" KX_TESTOLE_DLL);
  if (kept) *kept = server;
  ASSERT_NE(server, nullptr);
  auto reg = reinterpret_cast<HRESULT(WINAPI*)()>(GetProcAddress(server, "DllRegisterServer"));
  ASSERT_NE(reg, nullptr);
  ASSERT_EQ(reg(), S_OK);
}

// Removes the server's classes again.
inline void UnregisterTestServer(HMODULE server) {
  if (auto unreg = reinterpret_cast<HRESULT(WINAPI*)()>(GetProcAddress(server, "DllUnregisterServer"))) unreg();
}

// A new, empty log for the server (KX_TESTOLE_LOG) named `name` in the temporary folder.
inline std::wstring StartTestServerLog(const wchar_t* name) {
  wchar_t folder[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, folder);
  const std::wstring log = std::wstring(folder) + name;
  DeleteFileW(log.c_str());
  SetEnvironmentVariableW(L"KX_TESTOLE_LOG", log.c_str());
  return log;
}
