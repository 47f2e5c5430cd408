// Run-time sessions.
#include <windows.h>

#include <algorithm>

#include "rt_internal.h"

namespace {

thread_local RtSession* t_current = nullptr;

}  // namespace

namespace kxrt {

wchar_t* PoolCopy(RtSession* session, const wchar_t* text, size_t length) {
  auto* copy = static_cast<wchar_t*>(KcPoolAlloc(session->pool, (length + 1) * sizeof(wchar_t), session->sub));
  if (!copy) return nullptr;
  if (length) memcpy(copy, text, length * sizeof(wchar_t));
  copy[length] = 0;
  return copy;
}

// A character of an identifier's own set, whose case-insensitive equality is that of ASCII.
static bool IdentifierChar(wchar_t c) {
  return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'_' || c == L'$' ||
         c == L'#';
}

bool SameName(const wchar_t* a, const wchar_t* b) {
  if (!a || !b) return false;
  // Two identifiers are compared letter by letter (the common case, and far cheaper than
  // the locale's comparison); anything else goes to the locale's comparison.
  for (size_t i = 0;; ++i) {
    const wchar_t x = a[i], y = b[i];
    if (!x || !y) {
      if (!x && !y) return true;
      break;
    }
    if (!IdentifierChar(x) || !IdentifierChar(y)) break;
    const wchar_t fx = x >= L'A' && x <= L'Z' ? static_cast<wchar_t>(x + 32) : x;
    const wchar_t fy = y >= L'A' && y <= L'Z' ? static_cast<wchar_t>(y + 32) : y;
    if (fx != fy) {
      // Two identifiers that differ here differ for the locale too; a text that goes on
      // with other characters is left to it.
      bool identifiers = true;
      for (size_t j = i; identifiers && a[j]; ++j) identifiers = IdentifierChar(a[j]);
      for (size_t j = i; identifiers && b[j]; ++j) identifiers = IdentifierChar(b[j]);
      if (identifiers) return false;
      break;
    }
  }
  return CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, a, -1, b, -1) == CSTR_EQUAL;
}

}  // namespace kxrt

RTAPI RtSession* RtSessionCreate(KcTraceChannel* trace, KCPOOL pool, const wchar_t* typedefLibrary) {
  RtSession* session = nullptr;
  try {
    session = new RtSession;
    session->ownsPool = pool == nullptr;
    session->pool = pool ? pool : KcPoolCreate(0);
    if (!session->pool) throw std::bad_alloc();
    if (session->ownsPool) KcPoolSetName(session->pool, L"<RT Session Pool>");
    session->sub = KcSubPoolOpen(session->pool);
    if (!session->sub) throw std::bad_alloc();
    KcSubPoolSetName(session->pool, session->sub, L"<RT Session Subpool>");
    session->ownsTrace = trace == nullptr;
    session->trace = trace ? trace : KcTraceChannelCreate(L"session");
    if (!session->trace) throw std::bad_alloc();
    if (typedefLibrary) session->typedefLibrary = typedefLibrary;
    if (!kxrt::MakeSystemGroup(session)) throw std::bad_alloc();
    t_current = session;
    return session;
  } catch (...) {
    if (session) {
      if (session->ownsTrace) KcTraceChannelDestroy(session->trace);
      if (session->ownsPool) KcPoolDestroy(session->pool);
      else if (session->sub) KcSubPoolClose(session->pool, session->sub);
      delete session;
    }
    return nullptr;
  }
}

RTAPI void RtSessionDestroy(RtSession* session) {
  if (!session) return;
  try {
    kxrt::FreeDebugState(session);
    for (RtClassGroup* group : session->groups)
      if (group) kxrt::FreeGroup(session, group);
    session->groups.clear();
    kxrt::FreeGroup(session, session->systemGroup);
    session->systemGroup = nullptr;
    // Objects still attached outlive it: they keep their libraries and forget the session
    // (and its pool when the session made it).
    for (RtSessionObject* object : session->objects) {
      object->session = nullptr;
      if (session->ownsPool && object->pool == session->pool) object->pool = nullptr;
    }
    session->objects.clear();
    if (t_current == session) t_current = nullptr;
    if (session->ownsTrace) KcTraceChannelDestroy(session->trace);
    if (session->ownsPool) KcPoolDestroy(session->pool);
    else KcSubPoolClose(session->pool, session->sub);
    delete session;
  } catch (...) {
  }
}

RTAPI void RtDestroySession(RtSession* session) { RtSessionDestroy(session); }

RTAPI RtSession* RtGetCurrentSession(void) { return t_current; }

RTAPI RtSession* RtSetCurrentSession(RtSession* session) {
  RtSession* before = t_current;
  t_current = session;
  return before;
}

RTAPI int RtSetSessionMode(RtSession* session, int mode) {
  if (!session) return -1;
  if (mode != RT_MODE_RUN && mode != RT_MODE_COMPILE && mode != RT_MODE_DEVELOP) return -1;
  const int before = session->mode;
  session->mode = mode;
  return before;
}

RTAPI int RtGetSessionMode(RtSession* session) { return session ? session->mode : -1; }

RTAPI uint32_t RtSetSessionFlags(RtSession* session, uint32_t set, uint32_t clear) {
  if (!session) return 0;
  const uint32_t before = session->flags;
  session->flags = (before & ~clear) | set;
  return before;
}

RTAPI uint32_t RtGetSessionFlags(RtSession* session) { return session ? session->flags : 0; }
RTAPI KCPOOL RtSessionPool(RtSession* session) { return session ? session->pool : nullptr; }
RTAPI KCSUBPOOL RtSessionSubPool(RtSession* session) { return session ? session->sub : nullptr; }
RTAPI KcTraceChannel* RtSessionTrace(RtSession* session) { return session ? session->trace : nullptr; }

RTAPI const wchar_t* RtSessionLibraryName(RtSession* session) {
  return session ? session->typedefLibrary.c_str() : L"";
}

RTAPI void* RtGetSessionCompiler(RtSession* session) { return session ? session->compiler : nullptr; }

RTAPI void RtSetSessionCompiler(RtSession* session, void* compiler) {
  if (session) session->compiler = compiler;
}

RTAPI uint32_t RtGetReason(RtSession* session) { return session ? session->reason : 0; }

RTAPI void RtSetReason(RtSession* session, uint32_t reason) {
  if (session) session->reason = reason;
}

RTAPI void RtCompilerReset(RtSession* session) {
  if (!session) return;
  ++session->compilerResets;
  session->scope.scope = nullptr;
  session->openBody = nullptr;
}

RTAPI uint32_t RtCompilerResetCount(RtSession* session) { return session ? session->compilerResets : 0; }

RTAPI void RtStopRunning(RtSession* session) {
  if (session && KcTraceWanted(40)) KcTracePrint(40, L"RtStopRunning\n");
}

RTAPI int RtSetLibraryList(RtSession* session, const wchar_t* const* paths, int count) {
  if (!session || count < 0 || (count > 0 && !paths)) return 0;
  try {
    std::vector<std::wstring> list;
    for (int i = 0; i < count; ++i) {
      if (!paths[i]) return 0;
      list.emplace_back(paths[i]);
    }
    session->libraries = std::move(list);
    session->libraryMarks.clear();
    return 1;
  } catch (...) {
    return 0;
  }
}

RTAPI wchar_t** RtGetLibraryList(RtSession* session, int* count) {
  if (count) *count = 0;
  if (!session || session->libraries.empty()) return nullptr;
  // One block: the pointer array (null-terminated) followed by the texts, so that one
  // RtSessionFree releases all of it.
  const size_t n = session->libraries.size();
  size_t chars = 0;
  for (const auto& path : session->libraries) chars += path.size() + 1;
  const size_t bytes = (n + 1) * sizeof(wchar_t*) + chars * sizeof(wchar_t);
  auto** list = static_cast<wchar_t**>(KcPoolAlloc(session->pool, bytes, session->sub));
  if (!list) return nullptr;
  auto* text = reinterpret_cast<wchar_t*>(list + n + 1);
  for (size_t i = 0; i < n; ++i) {
    const std::wstring& path = session->libraries[i];
    list[i] = text;
    path.copy(text, path.size());
    text[path.size()] = 0;
    text += path.size() + 1;
  }
  list[n] = nullptr;
  if (count) *count = static_cast<int>(n);
  return list;
}

RTAPI void RtSessionFree(RtSession* session, void* block) {
  if (!session || !block) return;
  KcPoolFree(session->pool, block);
}

RTAPI RtSession* RtCreateSession(void*, void*, const wchar_t* const* paths, int count, KCPOOL pool, void*, void*,
                                 int* ok) {
  if (ok) *ok = 0;
  RtSession* session = RtSessionCreate(nullptr, pool, nullptr);
  if (!session) return nullptr;
  if (!RtSetLibraryList(session, paths, count)) {
    RtSessionDestroy(session);
    return nullptr;
  }
  if (ok) *ok = 1;
  return session;
}

RTAPI int RtPrepareSession(RtSession* session) {
  if (!session) return 0;
  RtSetCurrentSession(session);
  RtSessionRefresh(session);
  return 1;
}

RTAPI void RtSessionRefresh(RtSession* session) {
  if (session) session->ancestry.clear();
}

RTAPI int RtSetDefaultApplication(RtSession* session, const wchar_t* library, const wchar_t* application) {
  if (!session || !application) return 0;
  try {
    session->appLibrary = library ? library : L"";
    session->application = application;
    return 1;
  } catch (...) {
    return 0;
  }
}

RTAPI int RtSessionIsBusy(RtSession* session) { return session ? session->busy : 0; }

RTAPI void RtSetSessionBusy(RtSession* session, int count) {
  if (session) session->busy = count;
}

RTAPI void RtSetSessionStrict(RtSession* session, int strict) {
  if (session) session->strict = strict != 0;
}

RTAPI int RtSessionStrict(RtSession* session) { return session && session->strict ? 1 : 0; }

RTAPI const wchar_t* RtGetDefaultApplication(RtSession* session) {
  return session ? session->application.c_str() : L"";
}

RTAPI const wchar_t* RtGetDefaultLibrary(RtSession* session) { return session ? session->appLibrary.c_str() : L""; }

RTAPI void RtGetScopeState(RtSession* session, RtScopeState* state) {
  if (session && state) *state = session->scope;
}

RTAPI void RtSetScopeState(RtSession* session, const RtScopeState* state) {
  if (session && state) session->scope = *state;
}

// The run time's own file carries the default application's library: a library opened by
// the bare name "kxruntime.dll" is that file.
BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) KcLibNameModule(L"kxruntime.dll", module);
  if (reason == DLL_PROCESS_DETACH) KcLibNameModule(L"kxruntime.dll", nullptr);
  return TRUE;
}

RTAPI RtSessionObject* RtAttachSessionHeap(RtSession* session, KCPOOL pool) {
  if (!session) return nullptr;
  try {
    auto* object = new RtSessionObject;
    object->session = session;
    object->pool = pool ? pool : session->pool;
    try {
      session->objects.push_back(object);
    } catch (...) {
      delete object;
      return nullptr;
    }
    return object;
  } catch (...) {
    return nullptr;
  }
}

RTAPI int RtSetSessionLibraries(RtSessionObject* object, KCPOOL pool, const wchar_t* const* paths, int count) {
  if (!object || (pool && pool != object->pool) || count < 0 || (count > 0 && !paths)) return 0;
  try {
    std::vector<std::wstring> list;
    if (count == 0 && !paths) {
      if (!object->session) return 0;
      list = object->session->libraries;
    } else {
      for (int i = 0; i < count; ++i) {
        if (!paths[i]) return 0;
        list.emplace_back(paths[i]);
      }
    }
    std::vector<const wchar_t*> pointers;
    pointers.reserve(list.size());
    object->libraries = std::move(list);
    for (const std::wstring& path : object->libraries) pointers.push_back(path.c_str());
    object->paths = std::move(pointers);
    return 1;
  } catch (...) {
    return 0;
  }
}

RTAPI int RtSessionObjectLibraries(RtSessionObject* object, const wchar_t* const** paths) {
  if (paths) *paths = nullptr;
  if (!object) return -1;
  if (paths && !object->paths.empty()) *paths = object->paths.data();
  return static_cast<int>(object->paths.size());
}

RTAPI RtSession* RtSessionObjectSession(RtSessionObject* object) { return object ? object->session : nullptr; }

RTAPI void RtReleaseSessionObject(RtSessionObject* object) {
  if (!object) return;
  if (RtSession* session = object->session) {
    auto& list = session->objects;
    list.erase(std::remove(list.begin(), list.end(), object), list.end());
  }
  delete object;
}
