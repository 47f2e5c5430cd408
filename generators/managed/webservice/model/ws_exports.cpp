// The information exports of kxwsgen: handles over the object and function model for
// script callers, the defaults of a new web-service project, the outside libraries a
// target's external functions name, and the deployability rule for the development core.
// A handle is a record's address as a 32-bit value; handles and indexes are not checked.
#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

#include "kxcommon/kc_lib.h"
#include "kxcommon/kc_path.h"
#include "kxcommon/kc_pool.h"
#include "kxruntime/rt_call.h"
#include "kxruntime/rt_debug.h"
#include "kxruntime/rt_model.h"
#include "kxruntime/rt_session.h"
#include "model/ws_exports.h"
#include "model/ws_model.h"

namespace {

template <class T>
T* FromHandle(uint32_t handle) {
  return reinterpret_cast<T*>(static_cast<uintptr_t>(handle));
}
template <class T>
uint32_t ToHandle(T* record) {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(record));
}

const wchar_t* Text(const CKX_String& s) {
  const wchar_t* t = s.GetText();
  return t ? t : L"";
}

void ReturnNullInteger(RtCallContext* call) {
  RtValue v{};
  v.value.number = 0;
  v.info = RT_INFO_NUMBER | RT_VALUE_NULL;
  v.type = RT_T_INT;
  RtSetReturnValue(call, &v);
}

void ReturnInteger(RtCallContext* call, int32_t n) {
  RtValue v{};
  v.value.number = n;
  v.info = RT_INFO_NUMBER;
  v.type = RT_T_INT;
  RtSetReturnValue(call, &v);
}

// The current target through the context's services (the current-target service, else the
// workspace's current target), with a reference; null when there is none.
ISyTarget* CurrentTarget(SyIdeContext* context) {
  if (!context || !context->services) return nullptr;
  ISyTarget* target = nullptr;
  if (FAILED(context->services->QueryService(IID_ISyCurrentTarget, reinterpret_cast<void**>(&target))))
    target = nullptr;
  if (target) return target;
  ISyWorkspace* workspace = nullptr;
  if (SUCCEEDED(context->services->QueryService(IID_ISyWorkspace, reinterpret_cast<void**>(&workspace))) && workspace) {
    if (FAILED(workspace->GetCurrentTarget(&target))) target = nullptr;
    workspace->Release();
  }
  return target;
}

// The workspace's target of a target file, with a reference; null when it is not there.
ISyTarget* FindTarget(SyIdeContext* context, const wchar_t* file) {
  if (!context || !context->services || !file || !*file) return nullptr;
  ISyWorkspace* workspace = nullptr;
  if (FAILED(context->services->QueryService(IID_ISyWorkspace, reinterpret_cast<void**>(&workspace))) || !workspace)
    return nullptr;
  ISyTarget* target = nullptr;
  IKcString* path = nullptr;
  if (SUCCEEDED(KcStringCreate(file, &path)) && path) {
    if (FAILED(workspace->FindTarget(path, &target))) target = nullptr;
    path->Release();
  }
  workspace->Release();
  return target;
}

// The run-time context of a workspace target. The IDE's session is the one the IDE
// compiles the current target's libraries into, so a found target is answered with the
// IDE context when it is the current target; null otherwise.
SyIdeContext* TargetContext(const wchar_t* file) {
  SyIdeContext* context = SyGetIdeContext();
  ISyTarget* target = FindTarget(context, file);
  if (!target) return nullptr;
  ISyTarget* current = CurrentTarget(context);
  bool same = current == target;
  if (!same && current) {
    IKcString* a = nullptr;
    IKcString* b = nullptr;
    const wchar_t* ta = nullptr;
    const wchar_t* tb = nullptr;
    same = SUCCEEDED(current->GetPath(&a)) && a && SUCCEEDED(target->GetPath(&b)) && b && SUCCEEDED(a->GetText(&ta)) &&
           SUCCEEDED(b->GetText(&tb)) && ta && tb && _wcsicmp(ta, tb) == 0;
    if (a) a->Release();
    if (b) b->Release();
  }
  if (current) current->Release();
  target->Release();
  return same ? context : nullptr;
}

// The folder of a file name: cut at its last backslash; the whole name without one.
std::wstring FolderOf(const wchar_t* name) {
  std::wstring text = name ? name : L"";
  if (text.size() > 1023) text.resize(1023);
  const size_t slash = text.rfind(L'\\');
  return slash == std::wstring::npos ? text : text.substr(0, slash);
}

// Searches a file in a folder and then in each of its immediate subfolders.
std::wstring SearchFolder(const std::wstring& folder, const wchar_t* file) {
  wchar_t found[1024] = L"";
  if (SearchPathW(folder.c_str(), file, nullptr, 1023, found, nullptr) && found[0]) return found;
  WIN32_FIND_DATAW data{};
  HANDLE walk = FindFirstFileW((folder + L"\\*").c_str(), &data);
  if (walk == INVALID_HANDLE_VALUE) return std::wstring();
  std::wstring result;
  do {
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
    if (!std::wcscmp(data.cFileName, L".") || !std::wcscmp(data.cFileName, L"..")) continue;
    found[0] = 0;
    const std::wstring sub = folder + L"\\" + data.cFileName;
    if (SearchPathW(sub.c_str(), file, nullptr, 1023, found, nullptr) && found[0]) result = found;
  } while (result.empty() && FindNextFileW(walk, &data));
  FindClose(walk);
  return result;
}

const wchar_t* const kEntryKinds[] = {L"apl", L"gvo", L"fun", L"men", L"pip", L"jjj",
                                      L"xxy", L"qry", L"str", L"udo", L"win"};

int CollectEntry(KcLibEntryRecord* record, void* data) {
  try {
    if (record && record->name) static_cast<std::vector<std::wstring>*>(data)->push_back(record->name);
  } catch (...) {
  }
  return 0;
}

}  // namespace

extern "C" uint32_t __stdcall HelperInitNVOsInfoFunc() { return ToHandle(BuildNVOsInfo(SyGetIdeContext())); }

extern "C" void __stdcall HelperUnInitNVOsInfoFunc(uint32_t root) { FreeNVOsInfo(FromHandle<NVOsInfo>(root)); }

extern "C" uint32_t __stdcall HelperGetKXLHandle(uint32_t root, int32_t index) {
  return ToHandle(&FromHandle<NVOsInfo>(root)->kxls[index]);
}

extern "C" uint32_t __stdcall HelperGetNVOHandle(uint32_t library, int32_t index) {
  return ToHandle(&FromHandle<KXLInfo>(library)->nvos[index]);
}

extern "C" uint32_t __stdcall HelperGetFuncHandle(uint32_t object, int32_t index) {
  return ToHandle(&FromHandle<NVOInfo>(object)->funcs[index]);
}

extern "C" int32_t __stdcall HelperGetKXLCount(uint32_t root) { return FromHandle<NVOsInfo>(root)->kxlCount; }

extern "C" int __stdcall helper_get_kxl_info(RtCallContext* call, int) {
  const KXLInfo* l = FromHandle<KXLInfo>(RtArgULong(call, nullptr));
  RtValue* path = RtArgRef(call);
  RtValue* count = RtArgRef(call);
  if (l) {
    RtSetRefString(call, path, Text(l->libraryName), 0);
    RtSetRefInt(call, count, static_cast<int16_t>(l->nvoCount));
  }
  ReturnNullInteger(call);
  return 1;
}

extern "C" int __stdcall helper_get_nvo_info(RtCallContext* call, int) {
  const NVOInfo* o = FromHandle<NVOInfo>(RtArgULong(call, nullptr));
  RtValue* name = RtArgRef(call);
  RtValue* count = RtArgRef(call);
  if (o) {
    RtSetRefString(call, name, Text(o->name), 0);
    RtSetRefInt(call, count, static_cast<int16_t>(o->funcCount));
  }
  ReturnNullInteger(call);
  return 1;
}

extern "C" int __stdcall helper_get_func_info(RtCallContext* call, int) {
  const FuncInfo* f = FromHandle<FuncInfo>(RtArgULong(call, nullptr));
  RtValue* name = RtArgRef(call);
  RtValue* prototype = RtArgRef(call);
  RtValue* signature = RtArgRef(call);
  RtValue* inherited = RtArgRef(call);
  if (f) {
    RtSetRefString(call, name, Text(f->name), 0);
    RtSetRefString(call, prototype, Text(f->prototype), 0);
    RtSetRefString(call, signature, Text(f->signature), 0);
    RtSetRefBoolean(call, inherited, f->inherited);
  }
  ReturnNullInteger(call);
  return 1;
}

extern "C" int __stdcall helper_get_project_default_values(RtCallContext* call, int) {
  const wchar_t* application = RtArgString(call, nullptr);
  if (!application) application = L"";
  RtValue* virtualDirectory = RtArgRef(call);
  RtValue* buildSetup = RtArgRef(call);
  RtValue* setupFile = RtArgRef(call);
  RtValue* server = RtArgRef(call);
  RtValue* currentDirectory = RtArgRef(call);
  RtValue* codeNamespace = RtArgRef(call);
  RtValue* ignoreUnsupported = RtArgRef(call);
  std::wstring folder = L"c:";
  if (ISyTarget* target = CurrentTarget(SyGetIdeContext())) {
    IKcString* path = nullptr;
    const wchar_t* text = nullptr;
    if (SUCCEEDED(target->GetPath(&path)) && path && SUCCEEDED(path->GetText(&text)) && text && *text) {
      wchar_t name[261] = L"";
      wcsncpy(name, text, 260);
      if (wchar_t* directory = KcPathDirectoryDup(name)) {
        std::wstring d = directory;
        KcDelete(directory);
        if (!d.empty() && (d.back() == L'\\' || d.back() == L'/')) d.pop_back();
        if (!d.empty()) folder = d;
      }
    }
    if (path) path->Release();
    target->Release();
  }
  RtSetRefString(call, virtualDirectory, application, 0);
  RtSetRefBoolean(call, buildSetup, 0);
  RtSetRefString(call, setupFile, L"", 0);
  RtSetRefString(call, server, L"localhost", 0);
  RtSetRefString(call, currentDirectory, folder.c_str(), 0);
  RtSetRefString(call, codeNamespace, (std::wstring(L"cns_") + application).c_str(), 0);
  RtSetRefBoolean(call, ignoreUnsupported, 0);
  ReturnNullInteger(call);
  return 1;
}

extern "C" int __stdcall helper_init_target_nvos_info_func(RtCallContext* call, int) {
  const wchar_t* file = RtArgString(call, nullptr);
  RtValue* root = RtArgRef(call);
  SyIdeContext* context = TargetContext(file);
  if (!context) {
    ReturnInteger(call, 0);
    return 1;
  }
  RtSetRefLong(call, root, static_cast<int32_t>(ToHandle(BuildNVOsInfo(context))));
  ReturnNullInteger(call);
  return 1;
}

extern "C" int __stdcall helper_get_dlls(RtCallContext* call, int) {
  const wchar_t* targetFile = RtArgString(call, nullptr);
  const wchar_t* libraryFile = RtArgString(call, nullptr);
  SyIdeContext* context = TargetContext(targetFile);
  RtValue* out = RtArgRef(call);
  if (!out) return 0;
  RtArray* array = RtNewArray(call, RT_ARRAY_OF_STRINGS, 0);
  if (!array) return 0;
  RtSession* session = context ? context->session : nullptr;
  if (!session) {
    RtSetRefArray(call, out, array, 0, 0);
    ReturnInteger(call, 0);
    return 1;
  }
  std::wstring targetFolder = FolderOf(targetFile);
  const std::wstring libraryFolder = FolderOf(libraryFile);
  if (!targetFolder.empty() && !libraryFolder.empty() && _wcsicmp(targetFolder.c_str(), libraryFolder.c_str()) == 0)
    targetFolder.clear();
  wchar_t system[MAX_PATH] = L"";
  const UINT systemLength = GetSystemDirectoryW(system, MAX_PATH);
  int appended = 0;
  int count = 0;
  wchar_t** libraries = RtGetLibraryList(session, &count);
  std::vector<std::wstring> paths;
  for (int i = 0; libraries && i < count; ++i)
    if (libraries[i] && (!libraryFile || !*libraryFile || _wcsicmp(libraries[i], libraryFile) == 0))
      paths.emplace_back(libraries[i]);
  if (libraries) RtSessionFree(session, libraries);
  for (const std::wstring& path : paths) {
    KCLIB lib = KcLibOpen(RtSessionPool(session), path.c_str(), 1, 0);
    if (!lib) continue;
    std::vector<std::wstring> entries;
    for (const wchar_t* kind : kEntryKinds)
      KcLibEnumEntries(lib, (std::wstring(L".*") + kind + L"$").c_str(), CollectEntry, &entries);
    KcLibClose(lib);
    for (const std::wstring& entry : entries) {
      const size_t dot = entry.rfind(L'.');
      if (dot != std::wstring::npos && _wcsicmp(entry.c_str() + dot + 1, L"fun") == 0) continue;
      const std::wstring name = entry.substr(0, dot);
      // The class as the session has it, compiled from the library's source when it has not
      // loaded it yet.
      uint32_t handle = FindLibraryClass(session, path.c_str(), name.c_str());
      if ((handle >> 16) == 0xC000) RtFindClassByName(session, name.c_str(), &handle);
      if ((handle >> 16) == 0xC000 || (handle >> 16) == 0xFFFF || (handle & 0xFFFF) == 0xFFFF) continue;
      RtScriptList* scripts = RtListClassScripts(session, handle, 1, 1);
      for (uint32_t i = 0; scripts && i < scripts->count; ++i) {
        RtScriptPrototype* p = RtGetScriptPrototype(session, handle, scripts->scripts[i]);
        if (!p) continue;
        const std::wstring file = p->external_library ? p->external_library : L"";
        RtSessionFree(session, p);
        if (file.empty()) continue;
        std::wstring found;
        if (libraryFolder.size() >= 3) found = SearchFolder(libraryFolder, file.c_str());
        if (found.empty() && targetFolder.size() >= 3) found = SearchFolder(targetFolder, file.c_str());
        if (found.empty()) {
          wchar_t onPath[1024] = L"";
          if (SearchPathW(nullptr, file.c_str(), nullptr, 1023, onPath, nullptr)) found = onPath;
        }
        if (found.empty() || (systemLength && _wcsnicmp(found.c_str(), system, systemLength) == 0)) continue;
        if (RtValue* slot = RtArraySlot(call, array, appended)) {
          RtSetRefString(call, slot, found.c_str(), 0);
          ++appended;
        }
      }
      if (scripts) RtSessionFree(session, scripts);
    }
  }
  RtSetRefArray(call, out, array, 0, 0);
  ReturnInteger(call, appended);
  return 1;
}

extern "C" int __cdecl helper_CanFunctionDeployAsWebServiceMethod(SyIdeContext* context, uint32_t classHandle,
                                                                  uint32_t script, int32_t access,
                                                                  const wchar_t* externalLibrary,
                                                                  const RtPrototypeArg* args, uint32_t argCount,
                                                                  const wchar_t* returnType, uint8_t* flag) {
  return CanFunctionDeployAsWebServiceMethod(context, classHandle, script, access, externalLibrary, args, argCount,
                                             returnType, flag)
             ? 1
             : 0;
}

namespace {

void CopyCut(const CKX_String& from, wchar_t* to, int room) {
  if (!to || room <= 0) return;
  const wchar_t* text = Text(from);
  const size_t n = std::min<size_t>(std::wcslen(text), static_cast<size_t>(room - 1));
  std::wmemcpy(to, text, n);
  to[n] = 0;
}

}  // namespace

extern "C" void __stdcall HelperGetNVOServiceNames(uint32_t object, wchar_t* name, int nameRoom, wchar_t* space,
                                                   int spaceRoom) {
  const NVOInfo* o = FromHandle<NVOInfo>(object);
  CopyCut(o->webServiceName, name, nameRoom);
  CopyCut(o->targetNamespace, space, spaceRoom);
}

extern "C" void __stdcall HelperGetFuncSettings(uint32_t function, wchar_t* message, int room, int* selected,
                                                int* needsBinding) {
  const FuncInfo* f = FromHandle<FuncInfo>(function);
  CopyCut(f->messageName, message, room);
  if (selected) *selected = f->selected;
  if (needsBinding) *needsBinding = f->needsBinding;
}
