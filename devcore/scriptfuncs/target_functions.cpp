// The script functions of the workspace's targets: the current application written to a
// target file, the current and default target, the workspace's targets, the projects and
// the run project of the current target, web targets and the current target's assemblies.
// They reach the workspace model of the IDE's service provider; every reference, list and
// pool text they take is released on every path.
#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>

#include "kxcommon/kc_list.h"
#include "kxcommon/kc_path.h"
#include "kxcommon/kc_pool.h"
#include "module/dv_module.h"
#include "scriptfuncs/script_frame.h"

namespace {

constexpr size_t kMaxPath = 260;
constexpr DWORD kWriteAccess = 0x20006;

template <class T>
struct Ref {
  T* p = nullptr;
  Ref() = default;
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  ~Ref() {
    if (p) p->Release();
  }
  T** Out() { return &p; }
  void Reset() {
    if (p) p->Release();
    p = nullptr;
  }
  explicit operator bool() const { return p != nullptr; }
  T* operator->() const { return p; }
};

std::wstring Text(IKcString* string) {
  const wchar_t* text = nullptr;
  if (!string || FAILED(string->GetText(&text)) || !text) return {};
  return text;
}

// A string object of the text; null when it cannot be made.
IKcString* MakeString(const std::wstring& text) {
  IKcString* string = nullptr;
  return SUCCEEDED(KcStringCreate(text.c_str(), &string)) ? string : nullptr;
}

bool Workspace(Ref<ISyWorkspace>& workspace) {
  SyIdeContext* context = SyGetIdeContext();
  return context && context->services &&
         SUCCEEDED(context->services->QueryService(IID_ISyWorkspace, reinterpret_cast<void**>(workspace.Out()))) &&
         workspace;
}

bool CurrentTarget(Ref<ISyTarget>& target) {
  Ref<ISyWorkspace> workspace;
  return Workspace(workspace) && SUCCEEDED(workspace->GetCurrentTarget(target.Out())) && target;
}

template <class I>
bool CurrentTargetAs(const IID& id, Ref<I>& out) {
  Ref<ISyTarget> target;
  return CurrentTarget(target) && SUCCEEDED(target->QueryInterface(id, reinterpret_cast<void**>(out.Out()))) && out;
}

std::wstring PathOf(ISyTarget* target) {
  Ref<IKcString> path;
  if (!target || FAILED(target->GetPath(path.Out()))) return {};
  std::wstring text = Text(path.p);
  if (text.size() > kMaxPath) text.resize(kMaxPath);
  return text;
}

// A list of the IDE pool; its texts are freed with it.
class PoolList {
 public:
  PoolList() : context_(SyGetIdeContext()), list_(context_ ? KcListCreate(context_->pool, nullptr) : nullptr) {}
  PoolList(const PoolList&) = delete;
  PoolList& operator=(const PoolList&) = delete;
  ~PoolList() {
    if (!list_) return;
    for (void* item = KcListFirst(list_); item; item = KcListNext(list_)) KcPoolFree(context_->pool, item);
    KcListDestroy(list_);
  }
  KCLIST get() const { return list_; }
  bool Append(const std::wstring& text) {
    wchar_t* copy = list_ ? KcPoolStrDup(context_->pool, text.c_str(), nullptr) : nullptr;
    if (copy && KcListAppend(list_, copy)) return true;
    if (copy) KcPoolFree(context_->pool, copy);
    return false;
  }
  std::vector<std::wstring> Texts() const {
    std::vector<std::wstring> texts;
    for (void* item = list_ ? KcListFirst(list_) : nullptr; item; item = KcListNext(list_))
      texts.emplace_back(static_cast<const wchar_t*>(item));
    return texts;
  }

 private:
  SyIdeContext* context_;
  KCLIST list_;
};

// The shared run-time's text, freed with KcDelete.
std::wstring Taken(wchar_t* text) {
  std::wstring out = text ? text : L"";
  if (text) KcDelete(text);
  return out;
}

// `path` relative to the folder of `file`.
std::wstring RelativeTo(const std::wstring& path, const std::wstring& file) {
  const std::wstring folder = Taken(KcPathDirectoryDup(file.c_str()));
  wchar_t* relative = KcPathMakeRelative(path.c_str(), folder.c_str());
  return relative ? Taken(relative) : path;
}

HRESULT SetValue(ISySettingsKey* key, const std::wstring& name, const std::wstring& value) {
  Ref<IKcString> n, v;
  n.p = MakeString(name);
  v.p = MakeString(value);
  return n && v ? key->SetValue(n.p, v.p) : E_OUTOFMEMORY;
}

HRESULT Commit(ISySettingsKey* key) {
  Ref<ISySettingsCommit> commit;
  HRESULT hr = key->QueryInterface(IID_ISySettingsCommit, reinterpret_cast<void**>(commit.Out()));
  return SUCCEEDED(hr) ? commit->Commit() : hr;
}

// The settings subkey of a target or project file below "Target" or "Project" of store
// {00E541AB-...}: the file's path with "\\" and "/" as "$".
void ForgetFileSettings(const wchar_t* keyName, const std::wstring& file) {
  kxdv::DeleteSettingsSubkey(1, keyName, 0xF003F, file.substr(0, kMaxPath));
}

// Loads the target of the file into the workspace and makes it current and default;
// true when the workspace took it.
bool OpenTarget(ISyWorkspace* workspace, const std::wstring& file) {
  SyIdeContext* context = SyGetIdeContext();
  Ref<IKcString> path;
  Ref<ISyTarget> target;
  path.p = MakeString(file);
  if (!path || FAILED(SyLoadTarget(context ? context->services : nullptr, path.p, target.Out(), nullptr)) ||
      FAILED(workspace->AddTarget(target.p)))
    return false;
  workspace->SetCurrentTarget(target.p);
  workspace->SetDefaultTarget(target.p);
  return true;
}

// Joins the texts, each followed by ";", in a buffer that starts at 8192 characters and
// grows in steps of 4096.
std::wstring JoinLibraries(const std::vector<std::wstring>& libraries) {
  std::wstring joined;
  size_t capacity = 8192;
  joined.reserve(capacity);
  for (const std::wstring& library : libraries) {
    if (joined.size() + library.size() + 2 > capacity) {
      capacity += (library.size() + 1) / 4096 * 4096 + 4096;
      joined.reserve(capacity);
    }
    joined += library + L";";
  }
  return joined;
}

std::wstring Part(const std::vector<std::wstring>& texts, size_t i) { return i < texts.size() ? texts[i] : L""; }

}  // namespace

namespace kxdv {

void DeleteSettingsSubkey(int store, const wchar_t* keyName, unsigned long access, std::wstring subkey) {
  SyIdeContext* context = SyGetIdeContext();
  IID id;
  ::Ref<ISySettingsKey> root, key;
  ::Ref<IKcString> name, child;
  if (!context || !context->services || !SyStoreInterfaceId(store, &id) ||
      FAILED(context->services->QueryService(id, reinterpret_cast<void**>(root.Out()))) || !root)
    return;
  for (wchar_t& c : subkey)
    if (c == L'\\' || c == L'/') c = L'$';
  name.p = ::MakeString(keyName);
  child.p = ::MakeString(subkey);
  if (name && child && SUCCEEDED(root->OpenChild(name.p, access, key.Out())) && key) key->DeleteChild(child.p);
}

}  // namespace kxdv

KXDV_SCRIPT(kxdv_change_current_application) {
  (void)count;
  int applicationNull = 0, libraryNull = 0, librariesNull = 0, fileNull = 0, typeNull = 0;
  const wchar_t* application = RtArgString(call, &applicationNull);
  const wchar_t* library = RtArgString(call, &libraryNull);
  const RtArray* libraries = RtArgArray(call, &librariesNull);
  const wchar_t* file = RtArgString(call, &fileNull);
  const wchar_t* type = RtArgString(call, &typeNull);
  const bool isNull = applicationNull || libraryNull;
  SyIdeContext* context = SyGetIdeContext();
  if (!application || !library || !libraries || RtArrayElements(libraries) < 1 || !context) {
    kxdv::ReturnInt(call, 0, isNull);
    return 1;
  }
  const std::wstring joined = JoinLibraries(kxdv::ArrayTexts(libraries));
  Ref<ISyWorkspace> workspace;
  const bool workspaceWay = (context->mode & SY_MODE_WORKSPACE) && Workspace(workspace);
  int result = -1;
  if (workspaceWay || (context->mode & SY_MODE_REPORT_PROJECT)) {
    const std::wstring path = file ? file : L"";
    Ref<ISySettingsKey> key;
    if (!path.empty() && SUCCEEDED(SyOpenKeyFile(path.c_str(), kWriteAccess, key.Out())) && key) {
      const std::wstring relativeLibrary = RelativeTo(library, path), relativeList = RelativeTo(joined, path);
      SetValue(key.p, L"type", workspaceWay ? (type ? type : L"") : L"Gridvale Designer");
      SetValue(key.p, L"appname", workspaceWay ? application : L"Default");
      SetValue(key.p, L"applib", relativeLibrary);
      SetValue(key.p, L"liblist", relativeList);
      const bool written = SUCCEEDED(Commit(key.p));
      key.Reset();
      ForgetFileSettings(workspaceWay ? L"Target" : L"Project", path);
      if (!written) {
        result = -1;
      } else if (workspaceWay) {
        result = OpenTarget(workspace.p, path) ? 0 : -1;
      } else {
        Ref<IKcString> project;
        project.p = MakeString(path);
        int opened = 0;
        result = static_cast<int16_t>(SyOpenDesignerProject(context->services, project.p, &opened));
      }
    }
  } else {
    result = static_cast<int>(PA_Init(context, application, library, joined.c_str(), 0, 0));
  }
  kxdv::ReturnInt(call, result, isNull);
  return 1;
}

KXDV_SCRIPT(kxdv_get_lastopen_target_fullpathname) {
  (void)count;
  Ref<ISyTarget> target;
  kxdv::ReturnString(call, CurrentTarget(target) ? PathOf(target.p).c_str() : L"", false);
  return 1;
}

KXDV_SCRIPT(kxdv_get_lastopen_target) {
  (void)count;
  Ref<ISyTarget> target;
  std::wstring path = CurrentTarget(target) ? PathOf(target.p) : L"";
  const std::wstring folder = Taken(KcPathDirectoryDup(path.c_str()));
  if (!folder.empty() && path.compare(0, folder.size(), folder) == 0) path.erase(0, folder.size());
  while (!path.empty() && (path[0] == L'\\' || path[0] == L'/')) path.erase(0, 1);
  kxdv::ReturnString(call, path.c_str(), false);
  return 1;
}

KXDV_SCRIPT(kxdv_get_default_target_fullpathname) {
  (void)count;
  Ref<ISyWorkspace> workspace;
  Ref<ISyTarget> target;
  const bool found = Workspace(workspace) && SUCCEEDED(workspace->GetDefaultTarget(target.Out())) && target;
  kxdv::ReturnString(call, found ? PathOf(target.p).c_str() : L"", false);
  return 1;
}

KXDV_SCRIPT(kxdv_get_target_title) {
  (void)count;
  int isNull = 0;
  const int32_t kind = RtArgLong(call, &isNull);
  Ref<ISyTargetInfo> info;
  Ref<IKcString> text;
  bool found = false;
  if ((kind == 1 || kind == 2) && CurrentTargetAs(IID_ISyTargetInfo, info))
    found = SUCCEEDED(kind == 1 ? info->GetTitle(text.Out()) : info->GetDescription(text.Out())) && text;
  kxdv::ReturnString(call, found ? Text(text.p).c_str() : nullptr, isNull != 0);
  return 1;
}

KXDV_SCRIPT(kxdv_set_current_target) {
  int fileNull = 0, defaultNull = 0;
  const wchar_t* file = RtArgString(call, &fileNull);
  const int makeDefault = count > 1 ? RtArgInt(call, &defaultNull) : 0;
  Ref<ISyWorkspace> workspace;
  Ref<ISyTarget> target;
  Ref<IKcString> path;
  int result = -1;
  if (file && Workspace(workspace) && (path.p = MakeString(file)) != nullptr &&
      SUCCEEDED(workspace->FindTarget(path.p, target.Out())) && target) {
    bool ok = SUCCEEDED(workspace->SetCurrentTarget(target.p));
    if (!defaultNull && makeDefault == 1) ok = SUCCEEDED(workspace->SetDefaultTarget(target.p)) || ok;
    result = ok ? 0 : -1;
  }
  kxdv::ReturnInt(call, result, fileNull != 0);
  return 1;
}

KXDV_SCRIPT(kxdv_get_target_run_project) {
  (void)count;
  RtValue* name = RtArgRef(call);
  RtValue* library = RtArgRef(call);
  const bool nameNull = kxdv::RefNull(name), libraryNull = kxdv::RefNull(library);
  Ref<ISyTargetRunProject> run;
  Ref<IKcString> first, second;
  int set = 0;
  if (CurrentTargetAs(IID_ISyTargetRunProject, run) &&
      SUCCEEDED(run->GetRunProject(first.Out(), second.Out(), &set, nullptr)) && second) {
    kxdv::SetRefString(call, name, Text(second.p).c_str());
    kxdv::SetRefString(call, library, first ? Text(first.p).c_str() : L"");
  }
  kxdv::ReturnInt(call, 1, nameNull || (nameNull != libraryNull));
  return 1;
}

KXDV_SCRIPT(kxdv_set_target_run_project) {
  (void)count;
  const wchar_t* name = RtArgString(call, nullptr);
  const wchar_t* library = RtArgString(call, nullptr);
  Ref<ISyTarget> target;
  Ref<ISyTargetProperties> properties;
  if (name && library && CurrentTarget(target) &&
      SUCCEEDED(target->QueryInterface(IID_ISyTargetProperties, reinterpret_cast<void**>(properties.Out())))) {
    Ref<IKcString> nameKey, nameValue, libraryKey, libraryValue;
    nameKey.p = MakeString(L"RunProjectName");
    nameValue.p = MakeString(name);
    libraryKey.p = MakeString(L"RunProjectLib");
    libraryValue.p = MakeString(RelativeTo(library, PathOf(target.p)));
    if (nameKey && nameValue && libraryKey && libraryValue) {
      properties->SetProperty(nameKey.p, nameValue.p);
      properties->SetProperty(libraryKey.p, libraryValue.p);
    }
  }
  kxdv::ReturnInt(call, 0, false);
  return 1;
}

KXDV_SCRIPT(kxdv_get_targets_for_workspace) {
  (void)count;
  RtValue* flags = RtArgRef(call);
  RtValue* titles = RtArgRef(call);
  RtValue* paths = RtArgRef(call);
  RtValue* kinds = RtArgRef(call);
  static const wchar_t* const kKinds[] = {L"KX",   L"WEB", L"JSPWEB", L"DNWIN",     L"DNWEB",
                                          L"DNWS", L"DNA", L"HBX",    L"APPSERVER", L"NWWS"};
  std::vector<std::wstring> flagTexts, titleTexts, pathTexts, kindTexts;
  Ref<ISyWorkspace> workspace;
  Ref<ISyTargetEnum> targets;
  if (Workspace(workspace) && SUCCEEDED(workspace->EnumTargets(targets.Out())) && targets) {
    while (true) {
      Ref<ISyTarget> target;
      if (targets->Next(1, target.Out(), nullptr) != S_OK || !target) break;
      Ref<ISyTargetInfo> info;
      Ref<IKcString> title;
      if (FAILED(target->QueryInterface(IID_ISyTargetInfo, reinterpret_cast<void**>(info.Out()))) || !info) continue;
      info->GetTitle(title.Out());
      int flag = 0, kind = -1;
      workspace->GetTargetFlag(target.p, &flag);
      target->GetKind(&kind);
      titleTexts.push_back(Text(title.p));
      pathTexts.push_back(PathOf(target.p));
      flagTexts.push_back(flag == 1 ? L"1" : L"0");
      kindTexts.push_back(kind >= 0 && kind < 10 ? kKinds[kind] : L"");
    }
  }
  kxdv::SetRefArray(call, flags, flagTexts);
  kxdv::SetRefArray(call, titles, titleTexts);
  kxdv::SetRefArray(call, paths, pathTexts);
  kxdv::SetRefArray(call, kinds, kindTexts);
  kxdv::ReturnInt(call, 0, kxdv::RefNull(titles));
  return 1;
}

KXDV_SCRIPT(kxdv_set_targets_for_workspace) {
  (void)count;
  const std::vector<std::wstring> first = kxdv::ArrayTexts(RtArgArray(call, nullptr));
  kxdv::ArrayTexts(RtArgArray(call, nullptr));
  const std::vector<std::wstring> second = kxdv::ArrayTexts(RtArgArray(call, nullptr));
  PoolList list;
  bool ok = list.get() != nullptr;
  for (size_t i = 0; ok && i < second.size(); ++i) ok = list.Append(Part(first, i) + second[i]);
  Ref<ISyWorkspace> workspace;
  if (ok && Workspace(workspace)) workspace->SetTargets(list.get());
  kxdv::ReturnInt(call, 0, false);
  return 1;
}

KXDV_SCRIPT(kxdv_get_projects_for_target) {
  (void)count;
  RtValue* marks = RtArgRef(call);
  RtValue* names = RtArgRef(call);
  RtValue* libraries = RtArgRef(call);
  std::vector<std::wstring> markTexts, nameTexts, libraryTexts;
  Ref<ISyTargetProperties> properties;
  PoolList list;
  if (list.get() && CurrentTargetAs(IID_ISyTargetProperties, properties) &&
      SUCCEEDED(properties->GetProjects(list.get()))) {
    for (const std::wstring& entry : list.Texts()) {
      // MARK&NAME&LIBRARY, the mark one character.
      const size_t second = entry.size() > 2 ? entry.find(L'&', 2) : std::wstring::npos;
      markTexts.push_back(entry.substr(0, 1));
      nameTexts.push_back(entry.size() > 2 ? entry.substr(2, second == std::wstring::npos ? second : second - 2) : L"");
      libraryTexts.push_back(second == std::wstring::npos ? L"" : entry.substr(second + 1, kMaxPath));
    }
  }
  kxdv::SetRefArray(call, marks, markTexts);
  kxdv::SetRefArray(call, names, nameTexts);
  kxdv::SetRefArray(call, libraries, libraryTexts);
  kxdv::ReturnInt(call, 0, kxdv::RefNull(names));
  return 1;
}

KXDV_SCRIPT(kxdv_get_runnable_projects_for_target) {
  (void)count;
  RtValue* names = RtArgRef(call);
  RtValue* libraries = RtArgRef(call);
  std::vector<std::wstring> nameTexts, libraryTexts;
  Ref<ISyTargetRunProject> run;
  PoolList list;
  if (list.get() && CurrentTargetAs(IID_ISyTargetRunProject, run) && SUCCEEDED(run->GetRunnableProjects(list.get()))) {
    for (const std::wstring& entry : list.Texts()) {
      const size_t amp = entry.find(L'&');
      nameTexts.push_back(entry.substr(0, amp));
      libraryTexts.push_back(amp == std::wstring::npos ? L"" : entry.substr(amp + 1, kMaxPath));
    }
  }
  kxdv::SetRefArray(call, names, nameTexts);
  kxdv::SetRefArray(call, libraries, libraryTexts);
  kxdv::ReturnInt(call, 0, kxdv::RefNull(names));
  return 1;
}

KXDV_SCRIPT(kxdv_set_projects_for_target) {
  (void)count;
  const std::vector<std::wstring> marks = kxdv::ArrayTexts(RtArgArray(call, nullptr));
  const std::vector<std::wstring> names = kxdv::ArrayTexts(RtArgArray(call, nullptr));
  const std::vector<std::wstring> libraries = kxdv::ArrayTexts(RtArgArray(call, nullptr));
  Ref<ISyTarget> target;
  Ref<ISyTargetProperties> properties;
  PoolList list;
  if (list.get() && CurrentTarget(target) &&
      SUCCEEDED(target->QueryInterface(IID_ISyTargetProperties, reinterpret_cast<void**>(properties.Out())))) {
    const std::wstring file = PathOf(target.p);
    bool ok = true;
    for (size_t i = 0; ok && i < names.size(); ++i)
      ok = list.Append(Part(marks, i).substr(0, kMaxPath) + L"&" + names[i] + L"&" +
                       RelativeTo(Part(libraries, i), file));
    if (ok) properties->SetProjects(list.get());
  }
  kxdv::ReturnInt(call, 0, false);
  return 1;
}

KXDV_SCRIPT(kxdv_create_web_target) {
  (void)count;
  int fileNull = 0;
  const wchar_t* file = RtArgString(call, &fileNull);
  const RtArray* keyArray = RtArgArray(call, nullptr);
  const RtArray* valueArray = RtArgArray(call, nullptr);
  const std::vector<std::wstring> keys = kxdv::ArrayTexts(keyArray), values = kxdv::ArrayTexts(valueArray);
  Ref<ISySettingsKey> key;
  if (file && keyArray && valueArray && !keys.empty() && keys.size() == values.size() &&
      SUCCEEDED(SyOpenKeyFile(file, kWriteAccess, key.Out())) && key) {
    SetValue(key.p, L"type", L"web");
    for (size_t i = 0; i < keys.size(); ++i) {
      const size_t slash = keys[i].rfind(L'\\');
      if (slash == std::wstring::npos) {
        SetValue(key.p, keys[i], values[i]);
        continue;
      }
      Ref<IKcString> childName;
      Ref<ISySettingsKey> child;
      childName.p = MakeString(keys[i].substr(0, slash));
      if (childName && SUCCEEDED(key->CreateChild(childName.p, kWriteAccess, child.Out())) && child)
        SetValue(child.p, keys[i].substr(slash + 1), values[i]);
    }
    Ref<ISyWorkspace> workspace;
    if (SUCCEEDED(Commit(key.p)) && Workspace(workspace)) OpenTarget(workspace.p, file);
  }
  kxdv::ReturnInt(call, 1, fileNull != 0);
  return 1;
}

// ---- Assemblies of the current target.

KXDV_SCRIPT(kxdv_dna_add_to_target) {
  (void)count;
  int nameNull = 0, restNull = 0;
  const wchar_t* name = RtArgString(call, &nameNull);
  const wchar_t* rest = RtArgString(call, &restNull);
  const bool isNull = nameNull || restNull;
  SyIdeContext* context = SyGetIdeContext();
  int result = 0;
  wchar_t* entry = nullptr;
  Ref<ISyTarget> target;
  Ref<ISyTargetAssemblies> assemblies;
  PoolList list;
  if (!name || !rest) {
    result = -10;
  } else if (!context || !(entry = kxdv_DNAEntryFormat(context->pool, name, rest))) {
    result = -11;
  } else if (!CurrentTarget(target)) {
    result = -1;
  } else if (FAILED(target->QueryInterface(IID_ISyTargetAssemblies, reinterpret_cast<void**>(assemblies.Out())))) {
    result = -2;
  } else if (!list.get() || FAILED(assemblies->GetAssemblies(list.get()))) {
    result = -3;
  } else {
    bool present = false;
    for (const std::wstring& held : list.Texts()) present = present || held == entry;
    if (!present) result = list.Append(entry) && SUCCEEDED(assemblies->SetAssemblies(list.get())) ? 0 : -3;
  }
  if (entry) KcPoolFree(context->pool, entry);
  kxdv::ReturnInt(call, result, isNull);
  return 1;
}

KXDV_SCRIPT(kxdv_dna_get_full_list) {
  (void)count;
  RtValue* names = RtArgRef(call);
  RtValue* rests = RtArgRef(call);
  int result = 0;
  Ref<ISyTarget> target;
  Ref<ISyTargetAssemblies> assemblies;
  PoolList list;
  if (!CurrentTarget(target)) {
    result = -1;
  } else if (FAILED(target->QueryInterface(IID_ISyTargetAssemblies, reinterpret_cast<void**>(assemblies.Out())))) {
    result = -2;
  } else if (!list.get()) {
    result = -4;
  } else if (FAILED(assemblies->GetAssemblies(list.get()))) {
    result = -3;
  } else {
    std::vector<std::wstring> nameTexts, restTexts;
    wchar_t name[kMaxPath + 1], rest[kMaxPath + 1];
    for (const std::wstring& entry : list.Texts()) {
      if (!kxdv_DNAEntryDeFormat(entry.c_str(), name, rest)) {
        result = -5;
        break;
      }
      nameTexts.push_back(name);
      restTexts.push_back(rest);
    }
    if (result == 0) {
      kxdv::SetRefArray(call, names, nameTexts);
      kxdv::SetRefArray(call, rests, restTexts);
    }
  }
  kxdv::ReturnInt(call, result, false);
  return 1;
}

KXDV_SCRIPT(kxdv_dna_set_full_list) {
  (void)count;
  const RtArray* nameArray = RtArgArray(call, nullptr);
  const RtArray* restArray = RtArgArray(call, nullptr);
  SyIdeContext* context = SyGetIdeContext();
  int result = 0;
  PoolList list;
  if (!nameArray || !restArray) {
    result = -10;
  } else if (RtArrayElements(nameArray) != RtArrayElements(restArray)) {
    result = -11;
  } else {
    for (int i = 1; result == 0 && i <= RtArrayElements(nameArray); ++i) {
      const RtValue* name = RtArrayElementAt(nameArray, i);
      const RtValue* rest = RtArrayElementAt(restArray, i);
      if (kxdv::RefNull(name) || kxdv::RefNull(rest) || !name->value.text || !rest->value.text) {
        result = -20;
        break;
      }
      wchar_t* entry = context ? kxdv_DNAEntryFormat(context->pool, name->value.text, rest->value.text) : nullptr;
      if (!entry || !list.Append(entry)) result = -21;
      if (entry) KcPoolFree(context->pool, entry);
    }
  }
  if (result == 0) {
    Ref<ISyWorkspace> workspace;
    Ref<ISyTarget> target;
    Ref<ISyTargetAssemblies> assemblies;
    if (!Workspace(workspace) || FAILED(workspace->GetCurrentTarget(target.Out())) || !target) {
      result = -1;
    } else {
      if (FAILED(target->QueryInterface(IID_ISyTargetAssemblies, reinterpret_cast<void**>(assemblies.Out()))))
        result = -2;
      else if (FAILED(assemblies->SetAssemblies(list.get()))) result = -3;
      workspace->SetCurrentTarget(target.p);
    }
  }
  kxdv::ReturnInt(call, result, false);
  return 1;
}
