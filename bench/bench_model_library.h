// Shared by the managed generators' model benchmarks: a development session with the script
// compiler over a library of the benchmark's own under TEMP, and the IDE context the models
// read it through. A step that fails calls the benchmark's `fail`, which does not return.
#pragma once

#include <windows.h>

#include <string>

#include "kxcommon/kc_lib.h"
#include "kxcompiler/kxcompiler.h"
#include "kxruntime/rt_session.h"
#include "kxsystem.h"

namespace kxbench {

struct ModelLibrary {
  RtSession* session = nullptr;
  cm_context* compiler = nullptr;
  SyIdeContext context{};
  std::wstring library;
};

using FailFn = void (*)(const char* what);

// Makes the session and its compiler and an empty library TEMP\STEM-PID.kxl; the library,
// opened for writing, for the benchmark's entries.
inline KCLIB OpenModelLibrary(ModelLibrary& made, const wchar_t* stem, FailFn fail) {
  made.session = RtSessionCreate(nullptr, nullptr, nullptr);
  if (!made.session) fail("no session");
  RtSetSessionMode(made.session, RT_MODE_DEVELOP);
  RtSetCurrentSession(made.session);
  cm_db_sign_on_fn signOn = nullptr;
  cm_db_sign_off_fn signOff = nullptr;
  made.compiler = cm_init_script_compiler(made.session, RtSessionPool(made.session), nullptr, &signOn, &signOff, 0);
  wchar_t folder[MAX_PATH];
  GetTempPathW(MAX_PATH, folder);
  made.library = std::wstring(folder) + stem + L"-" + std::to_wstring(GetCurrentProcessId()) + L".kxl";
  DeleteFileW(made.library.c_str());
  if (KcLibCreate(nullptr, made.library.c_str(), nullptr) != 0) fail("no library");
  KCLIB lib = KcLibOpen(nullptr, made.library.c_str(), KC_LIB_READWRITE, 0);
  if (!lib) fail("the library does not open");
  return lib;
}

inline void PutModelEntry(KCLIB lib, const std::wstring& entry, const std::wstring& text, FailFn fail) {
  if (KcLibEntryOpen(lib, entry.c_str(), KC_LIB_READWRITE, nullptr) != 0) fail("no entry");
  KcLibEntryWrite(lib, text.c_str(), static_cast<uint32_t>(text.empty() ? 0 : (text.size() + 1) * sizeof(wchar_t)));
  KcLibEntryClose(lib);
}

// Closes the filled library and makes it the session's library list and the context's.
inline void UseModelLibrary(ModelLibrary& made, KCLIB lib) {
  KcLibClose(lib);
  const wchar_t* list[] = {made.library.c_str()};
  RtSetLibraryList(made.session, list, 1);
  made.context.session = made.session;
  made.context.pool = RtSessionPool(made.session);
  made.context.compiler = made.compiler;
}

}  // namespace kxbench
