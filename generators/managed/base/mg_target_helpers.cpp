// Target and class look-ups the managed generators share: a library's class by name, the
// current target and a target file's run-time context, and the two information exports
// both generators answer alike (a new project's defaults, the outside libraries a target's
// external functions name).
#include "mg_target_helpers.h"

#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>

#include "kxcommon/kc_lib.h"
#include "kxcommon/kc_list.h"
#include "kxcommon/kc_path.h"
#include "kxcommon/kc_pool.h"
#include "kxcommon/kc_string.h"
#include "kxruntime/rt_call.h"
#include "kxruntime/rt_class.h"
#include "kxdevcore/kxdevcore.h"
#include "kxdevcore/kxdevcore_generators.h"
#include "kxruntime/rt_debug.h"
#include "kxruntime/rt_meta.h"
#include "kxruntime/rt_generator.h"
#include "kxruntime/rt_group.h"
#include "kxruntime/rt_model.h"
#include "kxruntime/rt_session.h"

uint32_t FindLibraryClass(RtSession* session, const wchar_t* library, const wchar_t* name) {
  KXIClassDef* definition = nullptr;
  if (FAILED(RtGetClassDefinition(session, library, name, &definition)) || !definition) return RT_CLASS_NOT_FOUND;
  definition->Release();
  const uint32_t group = RtFindClassInLibrary(session, library, (std::wstring(name) + L".udo").c_str());
  if (group != RT_NO_CLASS_ID) {
    RtClassGroup* g = RtGetClassGroup(session, group);
    const uint32_t entry = g ? RtFindGroupEntry(session, g, name) : RT_NO_ENTRY;
    if (entry != RT_NO_ENTRY) return (group & 0xFFFF) | (entry << 16);
  }
  return RtFindClassHandle(session, name, name);
}

namespace {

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

// A run-time string object of a text; null when it cannot be made.
KXIString* RunTimeString(const wchar_t* text) {
  KXIString* made = nullptr;
  if (FAILED(CreateKXIString(text, &made))) return nullptr;
  return made;
}

int CollectEntry(KcLibEntryRecord* record, void* data) {
  try {
    if (record && record->name) static_cast<std::vector<std::wstring>*>(data)->push_back(record->name);
  } catch (...) {
  }
  return 0;
}

}  // namespace

namespace kxmg {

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

KXIClassNameIterator* ClassNameIterator(const wchar_t* kind, const wchar_t* library) {
  KXIString* kindText = RunTimeString(kind);
  KXIString* path = RunTimeString(library);
  KXIClassNameIterator* names = nullptr;
  if (kindText && path) CreateKXIClassNameIterator(kindText, path, &names);
  if (kindText) kindText->Release();
  if (path) path->Release();
  return names;
}

int HelperGetProjectDefaultValues(RtCallContext* call, int) {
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

int HelperGetDlls(RtCallContext* call, int) {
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

std::vector<std::wstring> TargetAssemblyReferences(SyIdeContext* context) {
  std::vector<std::wstring> paths;
  if (!context || !context->services) return paths;
  ISyTarget* target = nullptr;
  if (FAILED(context->services->QueryService(IID_ISyCurrentTarget, reinterpret_cast<void**>(&target))) || !target)
    return paths;
  ISyTargetAssemblies* assemblies = nullptr;
  if (SUCCEEDED(target->QueryInterface(IID_ISyTargetAssemblies, reinterpret_cast<void**>(&assemblies))) && assemblies) {
    KCLIST list = KcListCreate(context->pool, nullptr);
    if (list && SUCCEEDED(assemblies->GetAssemblies(list))) {
      for (void* entry = KcListFirst(list); entry; entry = KcListNext(list)) {
        wchar_t name[262] = {}, path[262] = {};
        if (kxdv_DNAEntryDeFormat(static_cast<const wchar_t*>(entry), name, path)) paths.push_back(path);
      }
    }
    if (list) KcListDestroyWithItems(list);
    assemblies->Release();
  }
  target->Release();
  return paths;
}

}  // namespace kxmg
