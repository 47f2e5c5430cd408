// Project builds and deployment: the development core's component builder loads a project
// entry, makes its generator and runs it; every message of the build goes to the caller.
#include <cwchar>
#include <string>
#include <vector>

#include "kxcommon/kc_path.h"
#include "kxcommon/kc_propset.h"
#include "kxtoolapi/kxtoolapi_plugins.h"
#include "tilvar_internal.h"

namespace {

// The component builder and the application information record (kxtoolapi_plugins.h).
constexpr const IID& kIidComponentBuilder = kKxToolapiIidComponentBuilder;
using ComponentBuilder = KxToolapiComponentBuilder;
using CreateBuilderFn = KxToolapiCreateBuilderFn;
using ReadAppInfoFn = KxToolapiReadAppInfoFn;
using WriteAppInfoFn = KxToolapiWriteAppInfoFn;
constexpr const wchar_t* kDevCore = kKxToolapiDevCoreModule;
constexpr size_t kAppInfoSize = kKxToolapiAppInfoSize;
constexpr size_t kAppInfoName = kKxToolapiAppInfoName, kAppInfoDeployment = kKxToolapiAppInfoDeployment,
                 kAppInfoLibrary = kKxToolapiAppInfoLibrary;
constexpr int kMessageRoom = 1024;

struct Outcome {
  int32_t code = 0;
  int id = kMsgNone;
  std::wstring argument;
};

// Binds what the project calls need: 0 or a code with its message.
Outcome LoadDevCore(Session* session, const void* library, const void* project) {
  if (!session->libraryListSet) return {KXTILVAR_E_NO_LIBRARY_LIST, kMsgListNotSet, L""};
  if (!session->applicationSet) return {KXTILVAR_E_NO_APPLICATION, kMsgNoApplication, L""};
  if (!library || !project) return {KXTILVAR_E_ARGUMENT, kMsgNone, L""};
  wcsncpy(session->scratch, kDevCore, 255);
  const Outcome missing{KXTILVAR_E_OPEN, kMsgLibraryOpen, session->scratch};
  if (!session->devcore) session->devcore = LoadLibraryW(session->scratch);
  if (!session->devcore) return missing;
  auto bind = [&](const char* name) { return reinterpret_cast<void*>(GetProcAddress(session->devcore, name)); };
  if (!session->createBuilder) session->createBuilder = bind(kKxToolapiCreateComponentBuilder);
  if (!session->createBuilder) return missing;
  if (session->applicationInfo) {
    session->readAppInfo = bind(kKxToolapiReadAppInfo);
    session->writeAppInfo = bind(kKxToolapiWriteAppInfo);
    if (!session->readAppInfo || !session->writeAppInfo) return missing;
  }
  return {};
}

IKcString* StringObject(const wchar_t* text) {
  IKcString* object = nullptr;
  if (text && FAILED(KcStringCreate(text, &object))) object = nullptr;
  return object;
}

void Release(IUnknown* object) {
  if (object) object->Release();
}

// A password's string object, its text wiped when the call is done with it (the set of
// overrides and the builder have let it go by then).
class Secret {
 public:
  explicit Secret(const wchar_t* text) : object_(StringObject(text)) {}
  ~Secret() {
    const wchar_t* text = nullptr;
    if (object_ && SUCCEEDED(object_->GetText(&text)) && text)
      SecureZeroMemory(const_cast<wchar_t*>(text), wcslen(text) * sizeof(wchar_t));
    Release(object_);
  }
  Secret(const Secret&) = delete;
  Secret& operator=(const Secret&) = delete;
  IKcString* get() const { return object_; }

 private:
  IKcString* object_;
};

// The overrides as a named-value set (null when it cannot be made), the password (when
// given) last.
IKX_PropertySet* Overrides(const std::vector<std::pair<const wchar_t*, const wchar_t*>>& values,
                           IKcString* password = nullptr) {
  IKX_PropertySet* set = nullptr;
  if (FAILED(KcPropertyBagCreate(&set))) return nullptr;
  for (const auto& [name, value] : values) {
    IKcString* key = StringObject(name);
    IKcString* text = StringObject(value);
    if (key && text) set->SetPropertyAsString(key, text);
    Release(key);
    Release(text);
  }
  if (IKcString* key = password ? StringObject(L"LoginPassword") : nullptr) {
    set->SetPropertyAsString(key, password);
    Release(key);
  }
  return set;
}

const int kDetailMessages[] = {1095, 1090, 1094, 1091, 1093, 1092};

// The text of a build message (empty when it has none).
std::wstring MessageText(IKcString* message) {
  const wchar_t* text = nullptr;
  if (!message || FAILED(message->GetText(&text)) || !text) return std::wstring();
  return text;
}

// Creates the builder, initialises it with the project and runs it; every returned
// message goes to `deliver` in order and is released.
template <typename Deliver>
Outcome Build(Session* session, const wchar_t* library, const wchar_t* project, IKX_PropertySet* overrides,
              Deliver deliver) {
  auto create = reinterpret_cast<CreateBuilderFn>(session->createBuilder);
  ComponentBuilder* builder = nullptr;
  const HRESULT made = create(TilvarGetThis(session, 1), &kIidComponentBuilder, &builder);
  if (FAILED(made) || !builder) {
    Release(overrides);
    return {KXTILVAR_E_BUILDER, kMsgBuilder, project};
  }
  IKcString* libraryText = StringObject(library);
  IKcString* projectText = StringObject(project);
  int32_t detail = -1;
  const HRESULT initialised =
      builder->table->InitializeBuild(builder, libraryText, projectText, nullptr, nullptr, overrides, &detail);
  Release(libraryText);
  Release(projectText);
  Release(overrides);
  if (FAILED(initialised)) {
    builder->table->Release(builder);
    // The builder's detail, when it gave one, says why.
    const int id = detail >= 0 && detail < 6 ? kDetailMessages[detail] : kMsgBuilderInitialize;
    return {KXTILVAR_E_BUILDER_INITIALIZE, id, project};
  }
  std::vector<IKcString*> messages(kMessageRoom, nullptr);
  int32_t count = 0;
  const HRESULT built = builder->table->RunBuild(builder, kMessageRoom, messages.data(), &count);
  if (count < 0) count = 0;
  if (count > kMessageRoom) count = kMessageRoom;
  for (int32_t i = 0; i < count; ++i) {
    if (!messages[static_cast<size_t>(i)]) continue;
    deliver(MessageText(messages[static_cast<size_t>(i)]));
    messages[static_cast<size_t>(i)]->Release();
  }
  builder->table->Release(builder);
  if (FAILED(built)) return {KXTILVAR_E_BUILD, kMsgBuild, project};
  return {};
}

int32_t Finish(Session* session, const Outcome& outcome) {
  TilvarSetMessage(session, outcome.code, outcome.id, outcome.argument.c_str());
  return outcome.code;
}

int32_t BuildProject(Session* session, KXTILVAR_TEXT library, KXTILVAR_TEXT project, KXTILVAR_TEXT server, int32_t port,
                     KXTILVAR_TEXT user, KXTILVAR_TEXT password, bool withLogin, KXTILVAR_BuildCallback callback,
                     void* userData) {
  if (!session) return KXTILVAR_E_ARGUMENT;
  const Outcome loaded = LoadDevCore(session, library, project);
  if (loaded.code) return Finish(session, loaded);
  if (server && port <= 0) return Finish(session, {KXTILVAR_E_ARGUMENT, kMsgNone, L""});
  TilvarConvertor convertor(session);
  const wchar_t* libraryPath = convertor.ToWide(library);
  const wchar_t* projectName = convertor.ToWide(project);
  const wchar_t* serverName = convertor.ToWide(server);
  const wchar_t* loginUser = convertor.ToWide(user);
  const wchar_t* loginPassword = convertor.ToWide(password);
  // The password is stored nowhere: the single-byte session's wide copy and the string
  // object the builder gets are wiped when the call ends.
  struct WipeCopy {
    const wchar_t* text;
    bool owned;
    ~WipeCopy() {
      if (owned && text) SecureZeroMemory(const_cast<wchar_t*>(text), wcslen(text) * sizeof(wchar_t));
    }
  } wipeCopy{loginPassword, !session->wide};
  const Secret secret(withLogin && serverName ? loginPassword : nullptr);
  if (!libraryPath || !projectName) return Finish(session, {KXTILVAR_E_ARGUMENT, kMsgNone, L""});
  IKX_PropertySet* overrides = nullptr;
  if (serverName) {
    const std::wstring portText = std::to_wstring(port);
    if (withLogin)
      overrides = Overrides({{L"ServerProfile", L""},
                             {L"ServerName", serverName},
                             {L"Port", portText.c_str()},
                             {L"LoginUser", loginUser}},
                            secret.get());
    else overrides = Overrides({{L"ServerName", serverName}, {L"Port", portText.c_str()}});
  }
  return Finish(session, Build(session, libraryPath, projectName, overrides, [&](const std::wstring& text) {
                  if (!callback) return;
                  KXTILVAR_BuildMessage message{session->wide ? static_cast<const void*>(text.c_str())
                                                              : convertor.ToMultiByte(text.c_str())};
                  callback(&message, userData);
                }));
}

}  // namespace

KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_BuildProject(KXTILVAR_Session session, KXTILVAR_TEXT library,
                                                         KXTILVAR_TEXT project, KXTILVAR_BuildCallback callback,
                                                         void* userData) {
  return KXTILVAR_BuildProjectEx(session, library, project, nullptr, 0, callback, userData);
}

KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_BuildProjectEx(KXTILVAR_Session session, KXTILVAR_TEXT library,
                                                           KXTILVAR_TEXT project, KXTILVAR_TEXT server, int32_t port,
                                                           KXTILVAR_BuildCallback callback, void* userData) {
  return BuildProject(session, library, project, server, port, nullptr, nullptr, false, callback, userData);
}

KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_BuildProjectWithOverrides(
    KXTILVAR_Session session, KXTILVAR_TEXT library, KXTILVAR_TEXT project, KXTILVAR_BuildCallback callback,
    KXTILVAR_TEXT server, int32_t port, KXTILVAR_TEXT user, KXTILVAR_TEXT password, void* userData) {
  return BuildProject(session, library, project, server, port, user, password, true, callback, userData);
}

KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_DeployWinFormProject(KXTILVAR_Session session, KXTILVAR_TEXT library,
                                                                 KXTILVAR_TEXT project, KXTILVAR_TEXT deployment,
                                                                 KXTILVAR_DeployCallback callback, void* userData) {
  if (!session) return KXTILVAR_E_ARGUMENT;
  session->applicationInfo = 1;
  TilvarConvertor convertor(session);
  const wchar_t* libraryPath = convertor.ToWide(library);
  const wchar_t* projectName = convertor.ToWide(project);
  const wchar_t* deploymentPath = convertor.ToWide(deployment);
  const Outcome loaded = LoadDevCore(session, libraryPath, projectName);
  if (loaded.code) return Finish(session, loaded);
  TilvarContext* context = TilvarGetThis(session, 1);
  if (!session->applicationLibrary.empty() && !session->applicationName.empty()) {
    auto* record = static_cast<unsigned char*>(KcPoolAlloc(session->pool, kAppInfoSize, nullptr));
    if (record) {
      ZeroMemory(record, kAppInfoSize);
      wcsncpy(reinterpret_cast<wchar_t*>(record + kAppInfoName), session->applicationName.c_str(), 255);
      wcsncpy(reinterpret_cast<wchar_t*>(record + kAppInfoLibrary), session->applicationLibrary.c_str(), 259);
      auto read = reinterpret_cast<ReadAppInfoFn>(session->readAppInfo);
      if (SUCCEEDED(read(context, session->applicationName.c_str(), session->applicationLibrary.c_str(), record)))
        context->applicationInfo = record;
      if (deploymentPath && deploymentPath[0]) {
        wchar_t folder[MAX_PATH] = {};
        GetCurrentDirectoryW(MAX_PATH, folder);
        wchar_t* absolute = KcPathMakeAbsolute(deploymentPath, folder);
        auto* target = reinterpret_cast<wchar_t*>(record + kAppInfoDeployment);
        const DWORD n = absolute ? GetLongPathNameW(absolute, target, 260) : 0;
        if (n == 0 || n >= 260) {
          target[0] = L'\0';
          wcsncpy(session->scratch, absolute ? absolute : deploymentPath, 255);
          session->scratch[255] = L'\0';
          KcDelete(absolute);
          return Finish(session, {KXTILVAR_E_NOT_FOUND, kMsgNotFound, session->scratch});
        }
        KcDelete(absolute);
        reinterpret_cast<WriteAppInfoFn>(session->writeAppInfo)(context, record);
      }
    }
  }
  return Finish(session, Build(session, libraryPath, projectName, nullptr, [&](const std::wstring& text) {
                  if (!callback) return;
                  // "E>", "W>" and "U>" mark the kind; any other start counts as an error.
                  int32_t kind = 0;
                  if (text.compare(0, 2, L"W>") == 0) kind = 1;
                  else if (text.compare(0, 2, L"U>") == 0) kind = 2;
                  const std::wstring rest = text.size() > 2 ? text.substr(2) : std::wstring();
                  KXTILVAR_DeployMessage message{kind, session->wide ? static_cast<const void*>(rest.c_str())
                                                                     : convertor.ToMultiByte(rest.c_str())};
                  callback(&message, userData);
                }));
}
