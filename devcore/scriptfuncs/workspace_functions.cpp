// The script functions of the current application and its projects that stand without
// a workspace: the current application with its search path, the generator kind of a
// project, and whether a painter of the frame holds the current target.
#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>

#include "kxcommon/kc_pool.h"
#include "kxruntime/rt_class.h"
#include "module/dv_module.h"
#include "scriptfuncs/script_frame.h"

namespace {

// The library comes before the project here, the reverse of the order in which the script passes
// them, so a caller has to swap the two.
typedef HRESULT (*GetProjectGeneratorIdFn)(void*, const wchar_t*, const wchar_t*, GUID*);

struct ProjectKind {
  const wchar_t* kind;
  GUID generator;
};

// Kinds are matched without regard to case, and each appears once, so at most one row decides the
// answer. A kind with no row here is answered with false.
const ProjectKind kProjectKinds[] = {
    {L"hbx", {0xDF93F2A2, 0xE504, 0x11D1, {0xB3, 0x0A, 0x00, 0x60, 0x08, 0x92, 0x5B, 0xD4}}},
    {L"appserver", {0x2AB2376B, 0xD545, 0x43D5, {0x83, 0x73, 0x0F, 0x9B, 0x4D, 0x90, 0xC7, 0x71}}},
    {L"kx", {0x70E5D400, 0x94BA, 0x11D0, {0x98, 0xA8, 0x00, 0x80, 0x5F, 0x8A, 0x0D, 0xA5}}},
    {L"dnwin", {0xBC707035, 0x5C76, 0x4FF9, {0xA7, 0xCF, 0xA3, 0x0D, 0x60, 0x0F, 0xED, 0x21}}},
    {L"dnweb", {0xB2862E0E, 0x86F1, 0x493E, {0x85, 0xA0, 0x17, 0x3B, 0x0D, 0xE2, 0x2A, 0x37}}},
    {L"dna", {0x3DB3D5BD, 0x3352, 0x4EE9, {0xBD, 0x0A, 0x1C, 0x51, 0x0A, 0xB3, 0xF4, 0x31}}},
    {L"dnws", {0x8008E5F2, 0x833D, 0x4D59, {0x8B, 0x89, 0x92, 0x3A, 0xDF, 0x14, 0xD4, 0xCE}}},
};

// The message a painter window answers with the IDE context when it holds the target.
constexpr UINT kTargetLockedQuery = 0x0448;

}  // namespace

KXDV_SCRIPT(kxdv_is_valid_project_of_type) {
  (void)count;
  // Each call takes the next script argument, so these three lines must stay in the script's
  // order: project, library, kind.
  const wchar_t* project = RtArgString(call, nullptr);
  const wchar_t* library = RtArgString(call, nullptr);
  const wchar_t* kind = RtArgString(call, nullptr);
  bool valid = false;
  auto generatorOf = reinterpret_cast<GetProjectGeneratorIdFn>(
      reinterpret_cast<void*>(kxdv::ProductFunction(L"kxproject.dll", "GetProjectGeneratorID")));
  GUID generator{};
  // The tests run left to right, so the function is called only when it was found and no argument
  // is null. A null argument or a failing HRESULT leaves valid at false, and the script gets a
  // plain false, not a null.
  if (project && library && kind && generatorOf && generatorOf(nullptr, library, project, &generator) >= 0) {
    for (const ProjectKind& known : kProjectKinds)
      if (_wcsicmp(kind, known.kind) == 0) valid = RtIsEqualGuid(&generator, &known.generator) != 0;
  }
  kxdv::ReturnBoolean(call, valid, false);
  return 1;
}

KXDV_SCRIPT(kxdv_istargetlocked) {
  (void)count;
  SyIdeContext* context = SyGetIdeContext();
  bool locked = false;
  // Without a context or a client window the walk starts at null and the answer is false.
  // Otherwise it visits the direct children and stops at the first match.
  for (HWND child = context && context->clientWindow ? GetWindow(context->clientWindow, GW_CHILD) : nullptr;
       child && !locked; child = GetWindow(child, GW_HWNDNEXT)) {
    // Reset for each child, so a window that ignores the message cannot pass on its predecessor's
    // answer.
    uint32_t answer = 0;
    SendMessageW(child, kTargetLockedQuery, 0, reinterpret_cast<LPARAM>(&answer));
    // The answer has 32 bits, so the context pointer is cut to its low 32 bits before the
    // comparison.
    locked = answer == static_cast<uint32_t>(reinterpret_cast<uintptr_t>(context));
  }
  kxdv::ReturnBoolean(call, locked, false);
  return 1;
}

KXDV_SCRIPT(kxdv_get_current_application) {
  (void)count;
  RtValue* application = RtArgRef(call);
  RtValue* library = RtArgRef(call);
  RtValue* libraries = RtArgRef(call);
  // Taken before the references are written below. A null reference does not stop the lookup; it
  // only makes the returned 0 null.
  const bool isNull = kxdv::RefNull(application) || kxdv::RefNull(library) || kxdv::RefNull(libraries);
  SyIdeContext* context = SyGetIdeContext();
  // 520 bytes hold 260 wide characters: 259 of text and the terminator.
  auto* name = context ? static_cast<wchar_t*>(KcPoolAlloc(context->pool, 520, nullptr)) : nullptr;
  auto* path = context ? static_cast<wchar_t*>(KcPoolAlloc(context->pool, 520, nullptr)) : nullptr;
  // A missing context leaves both pointers null, so the pool is not touched on that path.
  if (!name || !path) {
    if (name) KcPoolFree(context->pool, name);
    if (path) KcPoolFree(context->pool, path);
    kxdv::ReturnInt(call, -1, true);
    return 1;
  }
  const auto* record = static_cast<const KxAppInfo*>(context->application);
  // wcsncpy adds no terminator when the source fills the count: a 300-character name keeps 259
  // characters, and index 259 is set by hand.
  wcsncpy(name, record ? record->name : L"", 259);
  name[259] = L'\0';
  wcsncpy(path, record ? record->library : L"", 259);
  path[259] = L'\0';
  std::vector<std::wstring> pieces;
  if (wchar_t* search = ProfileGetPath(context, path, name)) {
    // The pieces are strings of their own, so the search path can be freed at once. Without a path
    // the array is set from an empty list.
    pieces = kxdv::SplitList(search);
    KcPoolFree(context->pool, search);
  }
  kxdv::SetRefString(call, application, name);
  kxdv::SetRefString(call, library, path);
  kxdv::SetRefArray(call, libraries, pieces);
  KcPoolFree(context->pool, name);
  KcPoolFree(context->pool, path);
  kxdv::ReturnInt(call, 0, isNull);
  return 1;
}
