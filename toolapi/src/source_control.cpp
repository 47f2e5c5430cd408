// Source control: the connect properties read from the user's registry, the session's
// source-control object made by the engine's factory ("kxlibrary.dll"), and the engine's
// statuses mapped to result codes and messages.
#include <cstddef>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "kxcommon/kc_lib.h"
#include "kxcommon/kc_path.h"
#include "kxcommon/kc_string.h"
#include "kxtoolapi/kxtoolapi_plugins.h"
#include "tilvar_internal.h"

static_assert(sizeof(KXTILVAR_SccConnectProperties) == 2568);
static_assert(offsetof(KXTILVAR_SccConnectProperties, providerWord) == 68);
static_assert(offsetof(KXTILVAR_SccConnectProperties, localRoot) == 738);
static_assert(offsetof(KXTILVAR_SccConnectProperties, logFile) == 1942);
static_assert(offsetof(KXTILVAR_SccConnectProperties, session) == 2560);
static_assert(sizeof(KXTILVAR_SccConnectPropertiesA) == 1300);
static_assert(offsetof(KXTILVAR_SccConnectPropertiesA, providerWord) == 36);
static_assert(offsetof(KXTILVAR_SccConnectPropertiesA, localRoot) == 373);
static_assert(offsetof(KXTILVAR_SccConnectPropertiesA, logFile) == 975);
static_assert(offsetof(KXTILVAR_SccConnectPropertiesA, session) == 1292);

namespace {

// The engine's object, its result list and its factories (kxtoolapi_plugins.h).
using SourceControl = KxToolapiSourceControl;
using ResultList = KxToolapiResultList;
using FactoryFn = KxToolapiSourceControlFactoryFn;
constexpr const wchar_t* kModule = kKxToolapiLibraryModule;
constexpr const auto& kFactories = kKxToolapiSourceControlFactories;

SourceControl* Engine(Session* session) { return reinterpret_cast<SourceControl*>(session->sourceControl); }

// The code of an engine status: its low 16 bits as a signed number.
int Code(HRESULT status) { return static_cast<int16_t>(static_cast<uint32_t>(status) & 0xFFFF); }

int32_t Store(Session* session, int32_t code, int id, const wchar_t* argument) {
  TilvarSetMessage(session, code, id, argument);
  return code;
}

// A registry text of at most 259 characters (false when missing, longer or not a text).
bool ReadValue(const std::wstring& key, const wchar_t* name, std::wstring& value) {
  HKEY handle = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_QUERY_VALUE, &handle) != ERROR_SUCCESS) return false;
  wchar_t text[261] = {};
  DWORD type = 0, bytes = sizeof text - sizeof(wchar_t);
  const LONG read = RegQueryValueExW(handle, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &bytes);
  RegCloseKey(handle);
  if (read != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return false;
  size_t n = bytes / sizeof(wchar_t);
  while (n > 0 && text[n - 1] == L'\0') --n;
  if (n > 259) return false;
  value.assign(text, n);
  return true;
}

void Put(wchar_t* field, size_t width, const std::wstring& value) {
  const size_t n = value.size() < width - 1 ? value.size() : width - 1;
  wmemcpy(field, value.c_str(), n);
  field[n] = L'\0';
}

// A text field in the other width, cut to the field.
template <size_t N>
void ToField(char (&out)[N], const wchar_t* text) {
  const int n =
      WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(wcsnlen(text, N - 1)), out, N - 1, nullptr, nullptr);
  out[n > 0 ? n : 0] = '\0';
}

template <size_t N>
void ToField(wchar_t (&out)[N], const char* text) {
  const int n = MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(strnlen(text, N - 1)), out, N - 1);
  out[n > 0 ? n : 0] = L'\0';
}

// The connect properties from one layout into the other: texts converted, words copied.
template <typename In, typename Out>
void CopyProperties(const In& in, Out& out) {
  out.callerWord = in.callerWord;
  ToField(out.provider, in.provider);
  out.providerWord = in.providerWord;
  ToField(out.userId, in.userId);
  ToField(out.project, in.project);
  ToField(out.localRoot, in.localRoot);
  ToField(out.auxProject, in.auxProject);
  ToField(out.logFile, in.logFile);
  out.callerWord2 = in.callerWord2;
  out.callerWord3 = in.callerWord3;
  out.engineWord = in.engineWord;
  out.logAppend = in.logAppend;
  out.session = in.session;
  out.deleteGeneratedFiles = in.deleteGeneratedFiles;
}

// The long form of a path made absolute against the current folder (empty when the file
// does not exist); `absolute` receives the absolute form.
std::wstring LongPath(const wchar_t* path, std::wstring& absolute) {
  wchar_t folder[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, folder);
  wchar_t* made = KcPathMakeAbsolute(path, folder);
  absolute = made ? made : path;
  KcDelete(made);
  wchar_t longForm[260];
  const DWORD n = GetLongPathNameW(absolute.c_str(), longForm, 260);
  return n > 0 && n < 260 ? std::wstring(longForm, n) : std::wstring();
}

bool HasWsObjects(const wchar_t* root) {
  std::wstring path = root;
  if (path.empty()) return false;
  if (path.back() != L'\\' && path.back() != L'/') path += L'\\';
  path += L"ws_objects";
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

int32_t Connect(Session* session, void* properties, int offline) {
  if (!session || !properties) return KXTILVAR_E_ARGUMENT;
  KXTILVAR_SccConnectProperties* wide = nullptr;
  if (session->wide) {
    wide = static_cast<KXTILVAR_SccConnectProperties*>(properties);
  } else {
    // The engine keeps this copy's address: it lives until the session closes or the
    // next connect.
    if (session->sourceControl)
      return Store(session, KXTILVAR_E_SCC_INITIALIZE, kMsgSccInitialize,
                   session->sourceControlProperties ? session->sourceControlProperties->provider : L"");
    session->sourceControlProperties = std::make_unique<KXTILVAR_SccConnectProperties>();
    wide = session->sourceControlProperties.get();
    CopyProperties(*static_cast<const KXTILVAR_SccConnectPropertiesA*>(properties), *wide);
  }
  const int variant = offline && HasWsObjects(wide->localRoot) ? 1 : 0;
  const int loaded = TilvarLoadSourceControl(session, variant);
  if (loaded) return loaded;
  TilvarContext* context = TilvarGetThis(session, 1);
  if (!context || session->sourceControl)
    return Store(session, KXTILVAR_E_SCC_INITIALIZE, kMsgSccInitialize, wide->provider);
  wide->session = static_cast<int32_t>(reinterpret_cast<intptr_t>(session));
  SourceControl* engine = nullptr;
  const wchar_t* password = session->sourceControlPassword.empty() ? nullptr : session->sourceControlPassword.c_str();
  HRESULT status =
      reinterpret_cast<FactoryFn>(session->sourceControlFactory)(context, wide, &engine, password, offline);
  session->sourceControl = reinterpret_cast<IUnknown*>(engine);
  if (status >= 0) status = engine ? engine->table->Connect(engine) : E_FAIL;
  if (status < 0) {
    switch (Code(status)) {
      case KXTILVAR_E_SCC_PROJECT:
        return Store(session, KXTILVAR_E_SCC_PROJECT, kMsgSccProject, wide->project);
      case KXTILVAR_E_SCC_PROVIDER:
        return Store(session, KXTILVAR_E_SCC_PROVIDER, kMsgSccProvider, wide->provider);
      case KXTILVAR_E_SCC_PROPERTIES:
        return Store(session, KXTILVAR_E_SCC_PROPERTIES, kMsgSccProperties, wide->provider);
      default:
        return Store(session, KXTILVAR_E_SCC_INITIALIZE, kMsgSccInitialize, wide->provider);
    }
  }
  return Store(session, 0, kMsgNone, nullptr);
}

// The engine's object, or the code of its absence (the message stored).
bool Connected(Session* session) {
  if (session->sourceControl) return true;
  Store(session, KXTILVAR_E_SCC_FAILED, kMsgSccFailed, nullptr);
  return false;
}

}  // namespace

int TilvarLoadSourceControl(Session* session, int variant) {
  if (session->sourceControlFactory && session->sourceControlVariant == variant) return 0;
  wcsncpy(session->scratch, kModule, 255);
  if (!session->sourceControlModule) session->sourceControlModule = LoadLibraryW(session->scratch);
  void* factory = session->sourceControlModule
                      ? reinterpret_cast<void*>(GetProcAddress(session->sourceControlModule, kFactories[variant]))
                      : nullptr;
  if (!factory) return Store(session, KXTILVAR_E_OPEN, kMsgLibraryOpen, session->scratch);
  session->sourceControlFactory = factory;
  session->sourceControlVariant = variant;
  return 0;
}

void TilvarCloseSourceControl(Session* session) {
  SourceControl* engine = Engine(session);
  if (!engine) return;
  engine->table->Close(engine);
  engine->table->Release(engine);
  session->sourceControl = nullptr;
}

KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_SccGetConnectProperties(KXTILVAR_Session session, KXTILVAR_TEXT workspace,
                                                                    void* properties) {
  if (!session || !workspace || !properties) return KXTILVAR_E_ARGUMENT;
  KXTILVAR_SccConnectProperties work{};
  TilvarConvertor convertor(session);
  const wchar_t* path = convertor.ToWide(workspace);
  if (!path) return KXTILVAR_E_ARGUMENT;
  std::wstring absolute;
  const std::wstring longPath = LongPath(path, absolute);
  int32_t code = 0;
  int id = kMsgNone;
  std::wstring argument;
  if (longPath.empty()) {
    code = KXTILVAR_E_NOT_FOUND;
    id = kMsgNotFound;
    argument = absolute;
  } else {
    session->sourceControlWorkspace = longPath;
    std::wstring key = L"Software\\Talvern\\Korvexstudio\\17.0\\workspace\\" + longPath + L"\\SourceControl";
    for (size_t at = key.find(longPath), i = 0; i < longPath.size(); ++i)
      if (key[at + i] == L'\\') key[at + i] = L'$';
    std::wstring value;
    if (key.size() >= 260 || !ReadValue(key, L"Provider", value)) {
      code = KXTILVAR_E_SCC_PROPERTIES;
      id = kMsgSccProperties;
      argument = path;
    } else {
      Put(work.provider, 32, value);
      if (ReadValue(key, L"UserID", value)) Put(work.userId, 32, value);
      if (ReadValue(key, L"Project", value)) Put(work.project, 301, value);
      if (ReadValue(key, L"AuxProject", value)) Put(work.auxProject, 301, value);
      if (ReadValue(key, L"LocalRoot", value)) Put(work.localRoot, 301, value);
      if (ReadValue(key, L"Logging", value) && value == L"1") {
        if (ReadValue(key, L"LogFile", value)) Put(work.logFile, 301, value);
        work.logAppend = ReadValue(key, L"LogAppend", value) && value == L"1";
      }
      work.deleteGeneratedFiles = ReadValue(key, L"DelGenFiles", value) && value == L"1";
    }
  }
  TilvarSetMessage(session, code, id, argument.c_str());
  if (session->wide) *static_cast<KXTILVAR_SccConnectProperties*>(properties) = work;
  else CopyProperties(work, *static_cast<KXTILVAR_SccConnectPropertiesA*>(properties));
  return code;
}

KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_SccSetPassword(KXTILVAR_Session session, KXTILVAR_TEXT password) {
  if (!session) return KXTILVAR_E_ARGUMENT;
  TilvarConvertor convertor(session);
  const wchar_t* text = convertor.ToWide(password);
  if (text && text[0]) {
    SecureZeroMemory(session->sourceControlPassword.data(), session->sourceControlPassword.size() * sizeof(wchar_t));
    session->sourceControlPassword = text;
  }
  // The single-byte copy of the password is wiped before the convertor frees it.
  if (text && !session->wide) SecureZeroMemory(const_cast<wchar_t*>(text), wcslen(text) * sizeof(wchar_t));
  return Store(session, 0, kMsgNone, nullptr);
}

KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_SccConnect(KXTILVAR_Session session, void* properties) {
  return Connect(session, properties, 0);
}

KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_SccConnectOffline(KXTILVAR_Session session, void* properties) {
  const int32_t code = Connect(session, properties, 1);
  if (code == 0 && !session->sourceControlWorkspace.empty())
    Engine(session)->table->ConnectOffline(Engine(session), session->sourceControlWorkspace.c_str());
  return code;
}

KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_SccSetTarget(KXTILVAR_Session session, KXTILVAR_TEXT target, int32_t flags,
                                                         KXTILVAR_SccTargetCallback callback, void* userData) {
  if (!session || !target) return KXTILVAR_E_ARGUMENT;
  TilvarConvertor convertor(session);
  const wchar_t* path = convertor.ToWide(target);
  if (!path) return KXTILVAR_E_ARGUMENT;
  if (session->libraryListSet) return Store(session, KXTILVAR_E_ALREADY_SET, kMsgListSet, nullptr);
  if (session->applicationSet) return Store(session, KXTILVAR_E_ALREADY_SET, kMsgApplicationSet, nullptr);
  if ((flags & 0xFF & (KXTILVAR_SCC_REFRESH_ALL | KXTILVAR_SCC_OUTOFDATE)) ==
      (KXTILVAR_SCC_REFRESH_ALL | KXTILVAR_SCC_OUTOFDATE))
    return Store(session, KXTILVAR_E_ARGUMENT, kMsgSccExclusive, nullptr);
  if (!Connected(session)) return KXTILVAR_E_SCC_FAILED;
  IKcString* text = nullptr;
  if (FAILED(KcStringCreate(path, &text))) return Store(session, KXTILVAR_E_SCC_FAILED, kMsgSccFailed, path);
  ResultList* list = nullptr;
  const HRESULT status =
      Engine(session)->table->SetTarget(Engine(session), text, flags, reinterpret_cast<void**>(&list));
  text->Release();
  if (status < 0) {
    if (list) list->table->Release(list);
    struct Mapping {
      int status;
      int id;
      bool target;
    };
    static const Mapping kMappings[] = {
        {-32, kMsgSccExcludeFile, false},     {-31, kMsgSccExcludeProperties, false},
        {-30, kMsgSccImportOnly, false},      {-29, kMsgSccInterface, false},
        {-28, kMsgSccTargetUnreadable, true}, {-27, kMsgSccTargetMissing, true},
        {-13, kMsgNoApplication, false},      {-7, kMsgLibraryIo, false},
    };
    const int code = Code(status);
    for (const Mapping& m : kMappings)
      if (m.status == code) return Store(session, code, m.id, m.target ? path : L"  See SMS Log.");
    return Store(session, KXTILVAR_E_SCC_FAILED, kMsgSccFailed, path);
  }
  session->libraryListSet = 1;
  session->applicationSet = 1;
  if (list) {
    IKcString* item = nullptr;
    while (list->table->Next(list, 1, &item, nullptr) == 0 && item) {
      const wchar_t* itemText = nullptr;
      item->GetText(&itemText);
      if (callback) {
        KXTILVAR_SccTargetItem record{session->wide ? static_cast<const void*>(itemText ? itemText : L"")
                                                    : convertor.ToMultiByte(itemText ? itemText : L"")};
        callback(&record, userData);
      }
      item->Release();
      item = nullptr;
    }
    list->table->Release(list);
  }
  return Store(session, 0, kMsgNone, nullptr);
}

KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_SccExcludeLibraryList(KXTILVAR_Session session,
                                                                  const KXTILVAR_TEXT* libraries, int32_t count) {
  if (!session || (!libraries && count > 0) || count < 0) return KXTILVAR_E_ARGUMENT;
  if (!Connected(session)) return KXTILVAR_E_SCC_FAILED;
  TilvarConvertor convertor(session);
  const std::vector<const wchar_t*> names = convertor.ToWideArray(libraries, count);
  const HRESULT status = Engine(session)->table->ExcludeLibraryList(Engine(session), names.data(), count);
  if (status < 0 && Code(status) == KXTILVAR_E_NOT_IN_LIST)
    return Store(session, KXTILVAR_E_NOT_IN_LIST, kMsgNotInList, L"");
  if (status < 0) return Store(session, KXTILVAR_E_SCC_FAILED, kMsgSccFailed, nullptr);
  return Store(session, 0, kMsgNone, nullptr);
}

KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_SccRefreshTarget(KXTILVAR_Session session, int32_t rebuildType) {
  if (!session) return KXTILVAR_E_ARGUMENT;
  if (!Connected(session)) return KXTILVAR_E_SCC_FAILED;
  const HRESULT status = Engine(session)->table->RefreshTarget(Engine(session), rebuildType);
  if (status >= 0) return Store(session, 0, kMsgNone, nullptr);
  switch (Code(status)) {
    case KXTILVAR_E_SCC_INTERFACE:
      return Store(session, KXTILVAR_E_SCC_INTERFACE, kMsgSccInterface, nullptr);
    case KXTILVAR_E_NO_APPLICATION:
      return Store(session, KXTILVAR_E_NO_APPLICATION, kMsgNoApplication, nullptr);
    case KXTILVAR_E_NO_LIBRARY_LIST:
      return Store(session, KXTILVAR_E_NO_LIBRARY_LIST, kMsgListNotSet, nullptr);
    default:
      return Store(session, KXTILVAR_E_SCC_FAILED, kMsgSccFailed, nullptr);
  }
}

KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_SccGetLatestVer(KXTILVAR_Session session, int32_t count,
                                                            const KXTILVAR_TEXT* files) {
  if (!session || (!files && count > 0) || count < 0) return KXTILVAR_E_ARGUMENT;
  if (!Connected(session)) return KXTILVAR_E_SCC_FAILED;
  TilvarConvertor convertor(session);
  const std::vector<const wchar_t*> names = convertor.ToWideArray(files, count);
  const HRESULT status = Engine(session)->table->GetLatestVersion(Engine(session), count, names.data());
  if (status < 0) return Store(session, KXTILVAR_E_SCC_FAILED, kMsgSccFailed, nullptr);
  return Store(session, 0, kMsgNone, nullptr);
}

KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_SccClose(KXTILVAR_Session session) {
  if (!session) return KXTILVAR_E_ARGUMENT;
  TilvarCloseSourceControl(session);
  return Store(session, 0, kMsgNone, nullptr);
}

KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_SccResetRevisionNumber(KXTILVAR_Session session, KXTILVAR_TEXT library,
                                                                   KXTILVAR_TEXT entry, int32_t entryType,
                                                                   KXTILVAR_TEXT revision) {
  if (!session) return KXTILVAR_E_ARGUMENT;
  if (!library || !entry) return Store(session, KXTILVAR_E_ARGUMENT, kMsgNone, nullptr);
  TilvarConvertor convertor(session);
  const wchar_t* path = convertor.ToWide(library);
  const wchar_t* name = convertor.ToWide(entry);
  const wchar_t* text = revision ? convertor.ToWide(revision) : nullptr;
  if (!path || !name || (revision && !text)) return Store(session, KXTILVAR_E_ARGUMENT, kMsgNone, nullptr);
  std::wstring absolute;
  const std::wstring longPath = LongPath(path, absolute);
  if (longPath.empty()) return Store(session, KXTILVAR_E_NOT_FOUND, kMsgNotFound, absolute.c_str());
  static const wchar_t kLetters[] = L"adfmqsuwpjxb";
  const wchar_t letter = entryType >= 0 && entryType < 12 ? kLetters[entryType] : L'w';
  // An entry whose source file name does not fit a library name is refused.
  if (wcslen(name) + 4 > KC_LIB_MAX_NAME) return Store(session, KXTILVAR_E_ARGUMENT, kMsgNone, nullptr);
  const std::wstring file = std::wstring(name) + L".sr" + letter;
  int status = 0;
  if (text && text[0]) {
    status = KcLibEntrySetRevision(nullptr, longPath.c_str(), file.c_str(), text);
  } else {
    status = KcLibEntryClearRevision(nullptr, longPath.c_str(), file.c_str());
    if (status == KC_LIB_E_NOT_FOUND) status = 0;
  }
  if (status != 0) return Store(session, KXTILVAR_E_IO, kMsgLibraryIo, longPath.c_str());
  return Store(session, 0, kMsgNone, nullptr);
}
