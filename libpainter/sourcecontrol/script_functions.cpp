// The script-callable functions of the source-control engine: the workspace's connection,
// its providers and the provider's advanced options.
#include <windows.h>

#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "gitsvn_requests.h"
#include "kxcommon/kc_path.h"
#include "kxcommon/kc_pool.h"
#include "kxruntime/rt_call.h"
#include "kxruntime/rt_model.h"
#include "sourcecontrol_internal.h"

extern "C" HRESULT KX_GetSourceControl(IUnknown* host, IKX_SourceControl** out);
extern "C" HRESULT KX_GetSourceControlProperties(IUnknown* host, IKX_SourceControlProperties** out);
extern "C" int KX_IsWorkspaceEditable(IUnknown* host);
extern "C" int KX_IsTargetEditable(IUnknown* host, ISyTarget* target);
extern "C" HRESULT CreateSourceControlMapForTarget(IUnknown* host, IKcString* target, IKX_SourceControl* engine,
                                                   IKX_SourceControlMap** map);
extern "C" int GetSourceControlledWebTarget(IKX_SourceControl* engine, const wchar_t* target,
                                            IKX_SourceControlHost* host);

#define PL_SCRIPT(name) extern "C" int __stdcall name(RtCallContext* call, int count)

namespace {

constexpr long kTextLength = 260;

void ReturnInt(RtCallContext* call, int value, bool isNull) {
  RtValue item{};
  item.value.number = static_cast<int16_t>(value);
  item.info = static_cast<uint16_t>(RT_INFO_NUMBER | (isNull ? RT_VALUE_NULL : 0));
  item.type = RT_T_INT;
  RtSetReturnValue(call, &item);
}

bool RefNull(const RtValue* variable) { return !variable || (variable->info & RT_VALUE_NULL); }

void SetRefNumber(RtValue* variable, int32_t value) {
  if (!variable) return;
  variable->value.number = value;
  variable->info = static_cast<uint16_t>(variable->info & ~RT_VALUE_NULL);
}

}  // namespace

// ---- The workspace's connection, its providers and the advanced settings.

namespace {

void ReturnBoolean(RtCallContext* call, bool value, bool isNull = false) {
  RtValue item{};
  item.value.number = value ? 1 : 0;
  item.info = static_cast<uint16_t>(RT_INFO_NUMBER | (isNull ? RT_VALUE_NULL : 0));
  item.type = RT_T_BOOLEAN;
  RtSetReturnValue(call, &item);
}

// The workspace model, which the engine answers for, with a reference; or null.
IUnknown* WorkspaceModel() {
  IUnknown* model = nullptr;
  if (ISyServiceProvider* services = SyGetWorkspace()) {
    if (FAILED(services->QueryService(IID_ISyWorkspace, reinterpret_cast<void**>(&model)))) model = nullptr;
    services->Release();
  }
  return model;
}

// What the export gives the workspace model, or null.
template <class Interface>
Interface* FromWorkspace(HRESULT (*get)(IUnknown*, Interface**)) {
  IUnknown* model = WorkspaceModel();
  Interface* answer = nullptr;
  if (!model || FAILED(get(model, &answer))) answer = nullptr;
  if (model) model->Release();
  return answer;
}

IKX_SourceControl* CurrentEngine() { return FromWorkspace(&KX_GetSourceControl); }
IKX_SourceControlProperties* CurrentSettings() { return FromWorkspace(&KX_GetSourceControlProperties); }

// A text of the settings (an empty one when unset).
std::wstring SettingText(IKX_SourceControlProperties* settings,
                         HRESULT (STDMETHODCALLTYPE IKX_SourceControlProperties::*get)(IKcString**), bool& set) {
  IKcString* text = nullptr;
  set = false;
  std::wstring value;
  if (SUCCEEDED((settings->*get)(&text)) && text) {
    const wchar_t* chars = nullptr;
    if (SUCCEEDED(text->GetText(&chars)) && chars) {
      value = chars;
      set = true;
    }
    text->Release();
  }
  return value;
}

std::wstring SettingText(IKX_SourceControlProperties* settings,
                         HRESULT (STDMETHODCALLTYPE IKX_SourceControlProperties::*get)(IKcString**)) {
  bool set = false;
  return SettingText(settings, get, set);
}

void SetRefBoolean(RtValue* variable, bool value) {
  if (!variable) return;
  variable->value.number = value ? 1 : 0;
  variable->type = RT_T_BOOLEAN;
  variable->info = static_cast<uint16_t>(variable->info & ~RT_VALUE_NULL);
}

// The engine's provider session, or null; the engine is held in `engine`.
kxscc::SMS_Session* CurrentSession(IKX_SourceControl*& engine) {
  engine = CurrentEngine();
  CKX_SccConnection* connection = nullptr;
  if (!engine || FAILED(engine->GetConnection(&connection)) || !connection) return nullptr;
  return static_cast<kxscc::SMS_Session*>(connection->session);
}

const wchar_t kInstalledProviders[] = L"SOFTWARE\\SourceCodeControlProvider\\InstalledSCCProviders";

// The installed providers' names and keys in the registry's order.
std::vector<std::pair<std::wstring, std::wstring>> InstalledProviders() {
  std::vector<std::pair<std::wstring, std::wstring>> found;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kInstalledProviders, 0, KEY_READ, &key) != ERROR_SUCCESS) return found;
  for (DWORD index = 0;; ++index) {
    wchar_t name[261] = {}, data[261] = {};
    DWORD nameLength = 261, dataLength = sizeof data - sizeof(wchar_t), type = 0;
    const LONG read =
        RegEnumValueW(key, index, name, &nameLength, nullptr, &type, reinterpret_cast<BYTE*>(data), &dataLength);
    if (read == ERROR_NO_MORE_ITEMS) break;
    if (read != ERROR_SUCCESS) continue;
    found.emplace_back(name, type == REG_SZ || type == REG_EXPAND_SZ ? data : L"");
  }
  RegCloseKey(key);
  return found;
}

}  // namespace

PL_SCRIPT(pl_isworkspaceeditable) {
  (void)count;
  ReturnBoolean(call, KX_IsWorkspaceEditable(nullptr) != 0);
  return 1;
}

// True only when the engine's project is open and its settings name exactly these four.
PL_SCRIPT(pl_issourceconnected) {
  (void)count;
  int nulls[4] = {};
  const wchar_t* given[4] = {};
  for (int i = 0; i < 4; ++i) given[i] = RtArgString(call, &nulls[i]);
  bool connected = false;
  if (IKX_SourceControl* engine = CurrentEngine()) {
    CKX_SccConnection* connection = nullptr;
    IKX_SourceControlProperties* settings = nullptr;
    if (SUCCEEDED(engine->GetConnection(&connection)) && connection && connection->session &&
        kxscc::SMS_IsProjectOpen(*static_cast<kxscc::SMS_Session*>(connection->session)) &&
        SUCCEEDED(engine->QueryInterface(IID_IKX_SourceControlProperties, reinterpret_cast<void**>(&settings)))) {
      HRESULT(STDMETHODCALLTYPE IKX_SourceControlProperties::*const getters[4])
      (IKcString**) = {&IKX_SourceControlProperties::GetProvider, &IKX_SourceControlProperties::GetUserID,
                       &IKX_SourceControlProperties::GetProject, &IKX_SourceControlProperties::GetLocalRoot};
      connected = true;
      for (int i = 0; i < 4 && connected; ++i) {
        bool set = false;
        const std::wstring value = SettingText(settings, getters[i], set);
        connected = set && given[i] && !nulls[i] && value == given[i];
      }
      settings->Release();
    }
    engine->Release();
  }
  ReturnBoolean(call, connected);
  return 1;
}

// The connection and the nine switches; without an engine the defaults and -1.
PL_SCRIPT(pl_getsourcecontrolinfo) {
  (void)count;
  RtValue* refs[14] = {};
  bool isNull = false;
  for (RtValue*& ref : refs) {
    ref = RtArgRef(call);
    isNull = isNull || RefNull(ref);
  }
  auto setText = [&](int index, const std::wstring& text) {
    if (refs[index]) RtSetRefString(call, refs[index], text.c_str(), 0);
  };
  IKX_SourceControlProperties* settings = CurrentSettings();
  int result = 0;
  if (settings) {
    setText(0, SettingText(settings, &IKX_SourceControlProperties::GetProvider));
    setText(1, SettingText(settings, &IKX_SourceControlProperties::GetUserID));
    setText(2, SettingText(settings, &IKX_SourceControlProperties::GetProject));
    setText(3, SettingText(settings, &IKX_SourceControlProperties::GetAuxProject));
    setText(4, SettingText(settings, &IKX_SourceControlProperties::GetLocalRoot));
    int logging = 0, append = 0, comments = 0, offline = 0, delGen = 0, rate = 0, diff = 0, clobber = 0;
    settings->GetLogging(&logging);
    bool hasLog = false;
    const std::wstring logFile = SettingText(settings, &IKX_SourceControlProperties::GetLogFile, hasLog);
    settings->GetLogAppend(&append);
    settings->GetCheckinComments(&comments);
    settings->GetOffline(&offline);
    settings->GetDelGenFiles(&delGen);
    settings->GetRefreshRate(&rate);
    settings->GetDiffFiles(&diff);
    settings->GetClobberFiles(&clobber);
    SetRefBoolean(refs[5], logging != 0);
    if (hasLog) setText(6, logFile);
    SetRefNumber(refs[7], append);
    SetRefBoolean(refs[8], comments != 0);
    SetRefBoolean(refs[9], offline != 0);
    SetRefBoolean(refs[10], delGen != 0);
    SetRefNumber(refs[11], rate);
    SetRefBoolean(refs[12], diff != 0);
    SetRefBoolean(refs[13], clobber != 0);
    settings->Release();
  } else {
    wchar_t workspace[MAX_PATH + 1] = {};
    std::wstring root;
    if (SyGetWorkspaceFileName(workspace, MAX_PATH + 1)) {
      root = workspace;
      root.resize(root.find_last_of(L"\\/") == std::wstring::npos ? 0 : root.find_last_of(L"\\/"));
      if (root.size() > 512) root.resize(512);
    }
    setText(4, root);
    SetRefBoolean(refs[5], true);
    setText(6, root + L"\\kxsms.log");
    SetRefNumber(refs[7], 1);
    SetRefBoolean(refs[8], false);
    SetRefBoolean(refs[9], false);
    SetRefBoolean(refs[10], true);
    SetRefNumber(refs[11], 5);
    SetRefBoolean(refs[12], false);
    SetRefBoolean(refs[13], false);
    result = -1;
  }
  ReturnInt(call, result, isNull);
  return 1;
}

// The module's provider, else the settings', else the registry's default provider.
PL_SCRIPT(pl_getdefaultsourceprovider) {
  (void)count;
  RtValue* variable = RtArgRef(call);
  const bool isNull = RefNull(variable);
  std::wstring name;
  if (kxscc::GitSvnModule().defaultProvider(name)) {
    // The module names it.
  } else if (IKX_SourceControlProperties* settings = CurrentSettings()) {
    name = SettingText(settings, &IKX_SourceControlProperties::GetProvider);
    settings->Release();
  } else {
    HKEY key = nullptr;
    wchar_t defaultKey[261] = {};
    DWORD length = sizeof defaultKey - sizeof(wchar_t), type = 0;
    bool found = false;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kxscc::LoadText(7003).c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS) {
      found = RegQueryValueExW(key, kxscc::LoadText(7004).c_str(), nullptr, &type, reinterpret_cast<BYTE*>(defaultKey),
                               &length) == ERROR_SUCCESS &&
              type == REG_SZ;
      RegCloseKey(key);
    }
    bool named = false;
    if (found)
      for (const auto& [provider, providerKey] : InstalledProviders())
        if (providerKey == defaultKey) {
          name = provider;
          named = true;
          break;
        }
    if (!named) {
      ReturnInt(call, -1, true);
      return 1;
    }
  }
  if (variable) RtSetRefString(call, variable, name.c_str(), 0);
  ReturnInt(call, 0, isNull);
  return 1;
}

// The installed providers, then the Git and SVN module's system.
PL_SCRIPT(pl_getsourceproviders) {
  (void)count;
  RtValue* variable = RtArgRef(call);
  HCURSOR cursor = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  std::vector<std::wstring> names;
  for (const auto& provider : InstalledProviders()) names.push_back(provider.first);
  if (const auto type = kxscc::GitSvnModule().systemType()) {
    if (*type == kxscc::kGitSvnSystemSvn) names.push_back(kxscc::LoadText(111));
    else if (*type == kxscc::kGitSvnSystemGit) names.push_back(kxscc::LoadText(112));
  }
  SetCursor(cursor);
  if (names.empty()) {
    ReturnInt(call, -1, true);
    return 1;
  }
  RtArray* array = RtNewArray(call, RT_ARRAY_OF_STRINGS, 0);
  for (size_t i = 0; array && i < names.size(); ++i) {
    RtValue* slot = RtArraySlot(call, array, static_cast<int>(i));
    if (!slot) break;
    slot->value.text = RtCallStrDup(call, names[i].c_str());
    slot->info = RT_INFO_STRING;
    slot->type = RT_T_STRING;
  }
  if (variable && array) RtSetRefArray(call, variable, array, 0, 0);
  ReturnInt(call, 0, RefNull(variable));
  return 1;
}

// True when the open project's provider is the one named and has advanced options.
PL_SCRIPT(pl_supportadvancedoptions) {
  (void)count;
  int isNull = 0;
  const wchar_t* name = RtArgString(call, &isNull);
  IKX_SourceControl* engine = nullptr;
  kxscc::SMS_Session* session = CurrentSession(engine);
  bool supported = false;
  if (session && session->provider && kxscc::SMS_IsProjectOpen(*session) && name && !isNull) {
    IKX_SourceControlProperties* settings = nullptr;
    if (SUCCEEDED(engine->QueryInterface(IID_IKX_SourceControlProperties, reinterpret_cast<void**>(&settings)))) {
      bool set = false;
      const std::wstring provider = SettingText(settings, &IKX_SourceControlProperties::GetProvider, set);
      supported = set && provider == name && session->provider->optionFlags[7] != 0;
      settings->Release();
    }
  }
  if (engine) engine->Release();
  ReturnBoolean(call, supported);
  return 1;
}

// The provider's own advanced options dialog; true when it answered SCC_OK.
PL_SCRIPT(pl_getadvancedoptions) {
  (void)count;
  IKX_SourceControl* engine = nullptr;
  kxscc::SMS_Session* session = CurrentSession(engine);
  bool shown = false;
  if (session && session->provider) {
    auto options = session->provider->Get<SccGetCommandOptionsFn>(kxscc::kSccGetCommandOptions);
    SyIdeContext* context = SyGetIdeContext();
    LPCMDOPTS kept = nullptr;
    if (options && session->provider->context)
      shown = options(session->provider->context, context ? context->mainWindow : nullptr, SCC_COMMAND_OPTIONS,
                      &kept) == SCC_OK;
  }
  if (engine) engine->Release();
  ReturnBoolean(call, shown);
  return 1;
}

namespace {

void CopyNarrow(char* buffer, size_t size, const std::wstring& text) {
  const std::string narrow = kxscc::Narrow(text);
  const size_t count = narrow.size() < size - 1 ? narrow.size() : size - 1;
  memcpy(buffer, narrow.data(), count);
  buffer[count] = '\0';
}

}  // namespace

// The provider's project chooser over a session of its own: 0 when it answered SCC_OK and
// changed the user, the project or the auxiliary path; the three as it left them.
PL_SCRIPT(pl_getsourceprojectpath) {
  (void)count;
  int nulls[6] = {};
  std::wstring texts[5];
  for (int i = 0; i < 5; ++i) {
    const wchar_t* text = RtArgString(call, &nulls[i]);
    texts[i] = text ? text : L"";
  }
  const BOOL createNew = RtArgBoolean(call, &nulls[5]) ? TRUE : FALSE;
  RtValue* refs[3] = {RtArgRef(call), RtArgRef(call), RtArgRef(call)};
  kxscc::LogTarget log;
  kxscc::SessionHost host;
  host.log = &log;
  host.context = SyGetIdeContext();
  kxscc::SMS_Session session;
  session.host = &host;
  const HRESULT opened = kxscc::SMS_Open(session, texts[0], texts[1], texts[2], texts[3], texts[4], false, 1);
  if (opened < 0 || !session.provider) {
    kxscc::SMS_Close(session);
    ReturnInt(call, -1, RefNull(refs[0]) || RefNull(refs[2]));
    return 1;
  }
  char user[66] = {}, project[261] = {}, aux[261] = {}, local[261] = {};
  CopyNarrow(user, sizeof user, texts[1]);
  CopyNarrow(project, sizeof project, texts[2]);
  CopyNarrow(aux, sizeof aux, texts[3]);
  CopyNarrow(local, sizeof local, texts[4]);
  const std::string before[3] = {user, project, aux};
  int result = -1;
  auto choose = session.provider->Get<SccGetProjPathFn>(kxscc::kSccGetProjPath);
  BOOL isNew = createNew;
  if (choose && session.provider->context &&
      choose(session.provider->context, host.context ? host.context->mainWindow : nullptr, user, project, local, aux,
             FALSE, &isNew) == SCC_OK)
    result = 0;
  user[65] = project[260] = aux[260] = '\0';
  if (before[0] == user && before[1] == project && before[2] == aux) result = -1;
  if (refs[0]) RtSetRefString(call, refs[0], kxscc::Wide(project).c_str(), 0);
  if (refs[1]) RtSetRefString(call, refs[1], kxscc::Wide(aux).c_str(), 0);
  if (refs[2]) RtSetRefString(call, refs[2], kxscc::Wide(user).c_str(), 0);
  kxscc::SMS_Close(session);
  ReturnInt(call, result, RefNull(refs[0]) || RefNull(refs[1]) || RefNull(refs[2]));
  return 1;
}

// Whether the workspace's target of that file may be edited (true for one the workspace
// does not hold).
PL_SCRIPT(pl_istargeteditable) {
  (void)count;
  int isNull = 0;
  const wchar_t* file = RtArgString(call, &isNull);
  bool editable = true;
  IUnknown* model = WorkspaceModel();
  ISyWorkspace* workspace = nullptr;
  if (model && file && SUCCEEDED(model->QueryInterface(IID_ISyWorkspace, reinterpret_cast<void**>(&workspace))) &&
      workspace) {
    IKcString* path = nullptr;
    ISyTarget* target = nullptr;
    if (SUCCEEDED(KcStringCreate(file, &path)) && path && SUCCEEDED(workspace->FindTarget(path, &target)) && target) {
      IKX_SourceControl* engine = CurrentEngine();
      editable = KX_IsTargetEditable(engine, target) != 0;
      if (engine) engine->Release();
      target->Release();
    }
    if (path) path->Release();
    workspace->Release();
  }
  if (model) model->Release();
  ReturnBoolean(call, editable, isNull != 0);
  return 1;
}

namespace {

// A path made absolute against the settings' local root.
std::wstring AgainstLocalRoot(const std::wstring& path, IKX_SourceControlProperties* settings) {
  if (path.size() > 1 && (path[1] == L':' || (path[0] == L'\\' && path[1] == L'\\'))) return path;
  std::wstring root = settings ? SettingText(settings, &IKX_SourceControlProperties::GetLocalRoot) : std::wstring();
  while (!root.empty() && root.back() == L'\\') root.pop_back();
  return root.empty() ? path : root + L"\\" + path;
}

}  // namespace

// False for a target whose map is a library target's; true for a web target's map or
// when no map can be made, the target fetched once to try again.
PL_SCRIPT(pl_issourcecontrolledwebtarget) {
  (void)count;
  int isNull = 0;
  const wchar_t* given = RtArgString(call, &isNull);
  bool web = true;
  IKX_SourceControl* engine = CurrentEngine();
  if (engine && given && *given) {
    IKX_SourceControlProperties* settings = nullptr;
    if (FAILED(engine->QueryInterface(IID_IKX_SourceControlProperties, reinterpret_cast<void**>(&settings))))
      settings = nullptr;
    const std::wstring file = AgainstLocalRoot(given, settings);
    if (settings) settings->Release();
    IKcString* target = nullptr;
    IKX_SourceControlMap* map = nullptr;
    if (SUCCEEDED(KcStringCreate(file.c_str(), &target)) && target) {
      if (FAILED(CreateSourceControlMapForTarget(nullptr, target, engine, &map))) {
        map = nullptr;
        IKX_SourceControlOperations* operations = nullptr;
        if (SUCCEEDED(engine->QueryInterface(IID_IKX_SourceControlOperations, reinterpret_cast<void**>(&operations)))) {
          const wchar_t* names[] = {file.c_str()};
          if (operations->GetLatest(1, names, nullptr) == S_OK) {
            if (FAILED(CreateSourceControlMapForTarget(nullptr, target, engine, &map))) map = nullptr;
            SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileW(file.c_str());
          }
          operations->Release();
        }
      }
      target->Release();
    }
    if (map) {
      int library = 0;
      web = !(SUCCEEDED(map->IsLibraryMap(&library)) && library == 1);
      map->Release();
    }
  }
  if (engine) engine->Release();
  ReturnBoolean(call, web, isNull != 0);
  return 1;
}

// The web target fetched with its map's files and handed to the IDE's source-control host.
PL_SCRIPT(pl_getsourcecontrolledwebtarget) {
  (void)count;
  int isNull = 0;
  const wchar_t* given = RtArgString(call, &isNull);
  int taken = 0;
  IKX_SourceControl* engine = CurrentEngine();
  IKX_SourceControlHost* host = nullptr;
  if (ISyServiceProvider* services = SyGetWorkspace()) {
    if (FAILED(services->QueryService(IID_IKX_SourceControlHost, reinterpret_cast<void**>(&host)))) host = nullptr;
    services->Release();
  }
  if (engine && given) taken = GetSourceControlledWebTarget(engine, given, host);
  if (host) host->Release();
  if (engine) engine->Release();
  ReturnBoolean(call, taken != 0, isNull != 0);
  return 1;
}

namespace {

// What the provider lists: the files ending in ".kxt".
struct TargetListing {
  std::vector<std::wstring> files;
};

BOOL KeepTarget(void* data, BOOL, long, LPCSTR name) {
  if (!name) return TRUE;
  const size_t length = strlen(name);
  if (length >= 4 && _stricmp(name + length - 4, ".kxt") == 0)
    static_cast<TargetListing*>(data)->files.push_back(kxscc::Wide(name));
  return TRUE;
}

}  // namespace

// The targets the provider's project holds (in its folder when one is given): their file
// names into a new string array; null -1 when the project does not open.
PL_SCRIPT(pl_getsourcedtargets) {
  (void)count;
  int nulls[6] = {};
  std::wstring texts[6];
  for (int i = 0; i < 6; ++i) {
    const wchar_t* text = RtArgString(call, &nulls[i]);
    texts[i] = text ? text : L"";
  }
  RtValue* variable = RtArgRef(call);
  const HCURSOR cursor = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  kxscc::LogTarget log;
  kxscc::SessionHost host;
  host.log = &log;
  host.context = SyGetIdeContext();
  kxscc::SMS_Session session;
  session.host = &host;
  const HRESULT opened = kxscc::SMS_Open(session, texts[0], texts[1], texts[2], texts[3], texts[4], true, 1);
  if (opened < 0 || !session.provider) {
    ReturnInt(call, -1, true);
  } else {
    TargetListing listing;
    auto populate = session.provider->Get<SccPopulateListFn>(kxscc::kSccPopulateList);
    std::string folder;
    if (!texts[5].empty()) {
      wchar_t* full = KcPathMakeAbsolute(texts[5].c_str(), texts[4].c_str());
      std::wstring path = full ? full : texts[5];
      if (full) KcDelete(full);
      if (!path.empty() && path.back() == L'\\') path.pop_back();
      folder = kxscc::Narrow(path);
    }
    LPCSTR names[] = {folder.c_str()};
    if (populate && session.provider->context)
      populate(session.provider->context, SCC_COMMAND_GET, folder.empty() ? 0 : 1, folder.empty() ? nullptr : names,
               KeepTarget, &listing, nullptr, folder.empty() ? 0 : SCC_PL_DIR);
    RtArray* array = RtNewArray(call, RT_ARRAY_OF_STRINGS, 0);
    for (size_t i = 0; array && i < listing.files.size(); ++i) {
      const std::wstring& file = listing.files[i];
      const size_t slash = file.find_last_of(L'\\');
      RtValue* slot = RtArraySlot(call, array, static_cast<int>(i));
      if (!slot) break;
      slot->value.text = RtCallStrDup(call, (slash == std::wstring::npos ? file : file.substr(slash + 1)).c_str());
      slot->info = RT_INFO_STRING;
      slot->type = RT_T_STRING;
    }
    if (variable && array) RtSetRefArray(call, variable, array, 0, 0);
    ReturnInt(call, 0, RefNull(variable));
  }
  if (session.provider) kxscc::SMS_Close(session);
  SetCursor(cursor);
  return 1;
}

namespace {

// Two names differ without regard to case; a null against a text differs too.
bool NamesDiffer(const wchar_t* given, bool givenNull, const std::wstring& stored, bool storedSet) {
  if (givenNull || !given) return storedSet;
  if (!storedSet) return true;
  return _wcsicmp(given, stored.c_str()) != 0;
}

}  // namespace

// The workspace's connection and its nine switches stored; an engine connected to
// another provider, user or local root (or offline) is reconnected, one whose project or
// auxiliary path changed is moved to the new project.
PL_SCRIPT(pl_setsourcecontrolinfo) {
  (void)count;
  int nulls[14] = {};
  const wchar_t* names[5] = {};
  for (int i = 0; i < 5; ++i) names[i] = RtArgString(call, &nulls[i]);
  if (names[0] && !nulls[0]) kxscc::GitSvnModule().switchProvider(names[0]);
  const bool logging = RtArgBoolean(call, &nulls[5]) != 0;
  const wchar_t* logFile = RtArgString(call, &nulls[6]);
  const int32_t append = RtArgInt(call, &nulls[7]);
  const bool comments = RtArgBoolean(call, &nulls[8]) != 0;
  const bool offline = RtArgBoolean(call, &nulls[9]) != 0;
  const bool delGen = RtArgBoolean(call, &nulls[10]) != 0;
  const int32_t rate = RtArgInt(call, &nulls[11]);
  const bool diff = RtArgBoolean(call, &nulls[12]) != 0;
  const bool clobber = RtArgBoolean(call, &nulls[13]) != 0;
  bool isNull = false;
  for (int null : nulls) isNull = isNull || null;
  std::wstring values[5];
  for (int i = 0; i < 5; ++i) values[i] = names[i] && !nulls[i] ? names[i] : L"";
  if (!values[4].empty() && values[4].back() == L'\\') values[4].pop_back();

  wchar_t workspace[MAX_PATH + 1] = {};
  if (!SyGetWorkspaceFileName(workspace, MAX_PATH + 1)) {
    ReturnInt(call, -1, isNull);
    return 1;
  }
  kxscc::Settings stored;
  const bool known = kxscc::ReadConnectionSettings(workspace, stored);
  IKX_SourceControl* engine = CurrentEngine();
  CKX_SccConnection* connection = nullptr;
  const bool engineOffline =
      engine && SUCCEEDED(engine->GetConnection(&connection)) && connection && connection->state == KX_SCC_OFFLINE;
  std::wstring storedRoot = stored.localRoot;
  if (!storedRoot.empty() && storedRoot.back() == L'\\') storedRoot.pop_back();
  const bool reconnect = NamesDiffer(names[0], nulls[0], stored.provider, known && !stored.provider.empty()) ||
                         NamesDiffer(names[1], nulls[1], stored.user, known && !stored.user.empty()) ||
                         NamesDiffer(values[4].c_str(), nulls[4], storedRoot, known && !storedRoot.empty()) ||
                         engineOffline;
  const bool projectChanged = !reconnect && (values[2] != stored.project || values[3] != stored.auxProject);

  SyIdeContext* context = SyGetIdeContext();
  const std::wstring key = kxscc::WorkspaceKey(workspace);
  static const wchar_t* const kNames[5] = {L"Provider", L"UserID", L"Project", L"AuxProject", L"LocalRoot"};
  bool written = true;
  for (int i = 0; i < 5 && written; ++i)
    written = SyRegSetValue(context, key.c_str(), kNames[i], values[i].c_str()) != 0;
  if (!written) {
    if (engine) engine->Release();
    ReturnInt(call, -1, isNull);
    return 1;
  }
  kxscc::Settings options;
  options.logging = logging;
  options.logAppend = append;
  options.checkinComments = comments;
  options.offline = offline;
  options.delGenFiles = delGen;
  options.refreshRate = rate;
  options.diffFiles = diff;
  options.clobberFiles = clobber;
  if (logFile && !nulls[6]) options.logFile = logFile;
  kxscc::WriteOptions(workspace, options);
  // The IDE is told to reconnect, or of the changed project, when it takes such requests;
  // else the engine takes the new names: a reconnect opens the project again, a changed
  // project moves to it; another provider's engine is made by the IDE from the settings.
  IKX_IdeSourceControlRequests* ide = nullptr;
  if ((reconnect || projectChanged) && context && context->services &&
      FAILED(context->services->QueryService(IID_IKX_IdeSourceControlRequests, reinterpret_cast<void**>(&ide))))
    ide = nullptr;
  if (ide) {
    if (reconnect) ide->ReconnectSourceControl();
    else
      ide->SourceControlProjectChanged(known && !stored.project.empty() ? 1 : 0, values[0].c_str(), values[1].c_str(),
                                       values[2].c_str(), values[3].c_str(), values[4].c_str());
    ide->Release();
  } else {
    const bool sameProvider = known && _wcsicmp(values[0].c_str(), stored.provider.c_str()) == 0;
    if (engine && sameProvider && (reconnect || projectChanged))
      engine->ChangeConnection(reconnect ? 1 : 0, values[0].c_str(), values[1].c_str(), values[2].c_str(),
                               values[3].c_str(), values[4].c_str());
  }
  if (engine) engine->Release();
  ReturnInt(call, 0, isNull);
  return 1;
}
