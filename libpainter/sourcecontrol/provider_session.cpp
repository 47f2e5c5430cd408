// The provider session: a registered MSSCCI provider found in the registry, its module
// loaded and its entry points bound by name, initialised, its project opened and
// closed. Failures are lines of the source-control log.
#include <cstdio>

#include "sourcecontrol_internal.h"

namespace kxscc {

namespace {

constexpr HRESULT kRegistryFailed = static_cast<HRESULT>(0x80001B5F);
constexpr HRESULT kModuleFailed = static_cast<HRESULT>(0x80001B63);
constexpr HRESULT kInitializeFailed = static_cast<HRESULT>(0x80001B67);
constexpr HRESULT kProjectFailed = static_cast<HRESULT>(0x80001B83);

// The log of the session whose project is open, for the provider's text-out lines.
std::atomic<SessionHost*> g_textOutHost{nullptr};

void ReportRegistryError(SessionHost& host, const std::wstring& name, const std::wstring& path) {
  WriteMessage(*host.log, 1, 1, 7007, path.c_str(), L"\\", name.c_str());
  if (lstrcmpiW(name.c_str(), L"KX Native") == 0)
    WriteLog(*host.log, (LoadText(7203) + LoadText(7202) + L"KXFILESCC.DLL").c_str(), 1, 1);
}

bool ReadString(HKEY key, const wchar_t* name, std::wstring& out) {
  wchar_t value[262] = {};
  DWORD size = sizeof value - sizeof(wchar_t), type = 0;
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) != ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ))
    return false;
  value[261] = L'\0';
  out = value;
  return true;
}

long TextOut(LPCSTR message, DWORD kind) {
  SessionHost* host = g_textOutHost.load();
  if (!host || !message) return 0;
  static const wchar_t* const kKinds[] = {L": ", L"Info: ", L"Warning: ", L"Error: ", L"Status: "};
  std::wstring text = Wide(message);
  const size_t first = text.find_first_not_of(L" \t\r\n");
  const size_t last = text.find_last_not_of(L" \t\r\n");
  text = first == std::wstring::npos ? std::wstring() : text.substr(first, last - first + 1);
  const std::wstring line = host->providerSetting.substr(0, 520) + L" " + kKinds[kind <= 4 ? kind : 0] + text;
  WriteLog(*host->log, line.c_str(), host->settings ? host->settings->queryMode : 1, 1);
  return 0;
}

long Initialize(SMS_Session& session, HWND window) {
  SMS_Provider& provider = *session.provider;
  auto initialize = provider.Get<SccInitializeFn>(kSccInitialize);
  if (!initialize) return -1;
  char name[SCC_NAME_LEN + 1] = {}, aux[SCC_AUXLABEL_LEN + 1] = {};
  const long rc = initialize(&provider.context, window, "Korvexstudio", name, &provider.capabilities, aux,
                             &provider.checkoutCommentLength, &provider.commentLength);
  if (rc == SCC_E_NOTAUTHORIZED) WriteMessage(*session.host->log, 1, 1, 7013, L"SccInitialize()");
  else if (rc == SCC_E_INITIALIZEFAILED) WriteMessage(*session.host->log, 1, 1, 7015, L"SccInitialize()");
  else if (rc != SCC_OK) WriteMessage(*session.host->log, 1, 1, 7014, L"SccInitialize()");
  if (rc != SCC_OK) return rc;
  provider.sccName = Wide(name).substr(0, 30);
  provider.auxLabel = Wide(aux).substr(0, 30);
  return 0;
}

void QueryCommandOptions(SMS_Provider& provider) {
  for (int& flag : provider.optionFlags) flag = 0;
  auto options = provider.Get<SccGetCommandOptionsFn>(kSccGetCommandOptions);
  if (!options || !provider.context) return;
  // The flags are kept in the order add, remove, check in, check out, undo, history,
  // get, options; the provider is asked in its own order.
  static const struct {
    long command;
    int slot;
  } kAsked[] = {{SCC_COMMAND_OPTIONS, 7},    {SCC_COMMAND_CHECKOUT, 3}, {SCC_COMMAND_CHECKIN, 2},
                {SCC_COMMAND_UNCHECKOUT, 4}, {SCC_COMMAND_ADD, 0},      {SCC_COMMAND_REMOVE, 1},
                {SCC_COMMAND_GET, 6},        {SCC_COMMAND_HISTORY, 5}};
  // Without an options pointer: a provider shows its options dialog when given one.
  for (const auto& asked : kAsked) {
    if (options(provider.context, nullptr, asked.command, nullptr) == SCC_I_ADV_SUPPORT)
      provider.optionFlags[asked.slot] = 1;
  }
}

long OpenProject(SMS_Session& session, HWND window) {
  SMS_Provider& provider = *session.provider;
  SessionHost& host = *session.host;
  auto open = provider.Get<SccOpenProjectFn>(kSccOpenProject);
  if (!open) return -1;
  char user[66] = {}, project[261] = {}, local[261] = {}, aux[261] = {};
  lstrcpynA(user, Narrow(provider.names.user).c_str(), sizeof user);
  lstrcpynA(project, Narrow(provider.names.project).c_str(), sizeof project);
  lstrcpynA(local, Narrow(provider.names.localPath).c_str(), sizeof local);
  lstrcpynA(aux, Narrow(provider.names.auxPath).c_str(), sizeof aux);
  auto credentials = provider.Get<SccSetCredentialsFn>(kSccSetCredentials);
  if (credentials && host.settings && host.settings->toolMode) {
    // The password's ANSI copy lives only for the call and is wiped after it.
    std::string password = Narrow(host.settings->password);
    credentials(provider.context, user, password.empty() ? nullptr : password.c_str(), project, aux, 0);
    SecureZeroMemory(password.data(), password.size());
  }
  g_textOutHost.store(&host);
  const long rc = open(provider.context, window, user, project, local, aux, nullptr,
                       (provider.capabilities & SCC_CAP_TEXTOUT) ? TextOut : nullptr, 0);
  if (rc == SCC_OK) {
    provider.projectOpen = 1;
    provider.names.user = Wide(user);
    provider.names.project = Wide(project);
    provider.names.auxPath = Wide(aux);
    QueryCommandOptions(provider);
    return 0;
  }
  if (rc == SCC_I_OPERATIONCANCELED) return rc;
  struct Row {
    long rc;
    UINT id;
  };
  static const Row kRows[] = {{SCC_E_NOTAUTHORIZED, 7069},   {SCC_E_INVALIDFILEPATH, 7071},
                              {SCC_E_PROJSYNTAXERR, 7068},   {SCC_E_INVALIDUSER, 7066},
                              {SCC_E_ACCESSFAILURE, 7070},   {SCC_E_COULDNOTCREATEPROJECT, 7067},
                              {SCC_E_INITIALIZEFAILED, 7065}};
  UINT id = 7072;
  for (const Row& row : kRows)
    if (row.rc == rc) id = row.id;
  const std::wstring argument = id == 7066   ? provider.names.user
                                : id == 7067 ? provider.names.project
                                : id == 7065 ? provider.sccName
                                             : std::wstring(L"SccOpenProject");
  WriteMessage(*host.log, 1, 1, id, argument.c_str());
  return rc;
}

}  // namespace

// The whole buffer: a text moved away from keeps its short characters in place.
void WipeText(std::wstring& text) {
  SecureZeroMemory(text.data(), text.capacity() * sizeof(wchar_t));
  text.clear();
}

HRESULT SMS_LoadProvider(const std::wstring& name, SMS_Session& session) {
  SessionHost& host = *session.host;
  SMS_Provider& provider = *session.provider;
  if (name.empty()) return kRegistryFailed;
  const std::wstring installed = LoadText(7057);
  HKEY key = nullptr;
  std::wstring providerKey;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, installed.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
    ReportRegistryError(host, name, installed);
    return kRegistryFailed;
  }
  const bool found = ReadString(key, name.c_str(), providerKey);
  RegCloseKey(key);
  if (!found) {
    ReportRegistryError(host, name, installed);
    return kRegistryFailed;
  }
  provider.names.provider = name.substr(0, 260);
  provider.names.providerKey = providerKey;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, providerKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
    ReportRegistryError(host, installed, L"HKEY_LOCAL_MACHINE");
    return kRegistryFailed;
  }
  const std::wstring serverName = LoadText(7008), serverPath = LoadText(7009);
  bool ok = ReadString(key, serverName.c_str(), provider.serverName);
  if (!ok) ReportRegistryError(host, serverName, providerKey);
  if (ok && !(ok = ReadString(key, serverPath.c_str(), provider.serverPath)))
    ReportRegistryError(host, serverPath, providerKey);
  RegCloseKey(key);
  if (!ok) return kRegistryFailed;
  SyStatusText(host.context, Module(), 7010, 0);
  provider.module = LoadLibraryW(provider.serverPath.c_str());
  if (!provider.module) {
    WriteMessage(*host.log, 1, 1, 7011, provider.serverPath.c_str());
    return kModuleFailed;
  }
  for (int i = 0; i <= kSccSetOption; ++i) provider.entries[i] = GetProcAddress(provider.module, kMsscciEntryNames[i]);
  if (host.extensions) {
    provider.entries[kSccQueryInfoEx] = GetProcAddress(provider.module, kMsscciEntryNames[kSccQueryInfoEx]);
    if (provider.entries[kSccQueryInfoEx])
      for (int i = kSccCheckoutEx; i <= kSccUncheckoutEx; ++i)
        provider.entries[i] = GetProcAddress(provider.module, kMsscciEntryNames[i]);
  } else {
    WriteLog(*host.log, L"Scc extensions disabled.", 0, 3);
  }
  for (int i = kSccSetCredentials; i <= kSccIsMultiCheckoutEnabled; ++i)
    provider.entries[i] = GetProcAddress(provider.module, kMsscciEntryNames[i]);
  const size_t slash = provider.serverPath.find_last_of(L'\\');
  const std::wstring file = Lower(provider.serverPath.substr(slash == std::wstring::npos ? 0 : slash + 1));
  if (file.rfind(L"kxfilescc", 0) == 0 && file != L"kxfilescc.dll")
    WriteLog(*host.log, (LoadText(7204) + LoadText(7202) + L"KXFILESCC.DLL").c_str(), 1, 1);
  return 0;
}

HRESULT SMS_Open(SMS_Session& session, const std::wstring& providerName, const std::wstring& user,
                 const std::wstring& project, const std::wstring& auxPath, const std::wstring& localPath,
                 bool openProject, int deleteLocalCopies) {
  SessionHost& host = *session.host;
  SyStatusText(host.context, Module(), 7005, 0);
  session.provider = std::make_unique<SMS_Provider>();
  SMS_Provider& provider = *session.provider;
  provider.caption = LoadText(7006);
  HRESULT result = SMS_LoadProvider(providerName, session);
  if (result < 0) {
    SyStatusText(host.context, nullptr, 150, 0);
    return result;
  }
  SyStatusText(host.context, Module(), 7012, 0, provider.serverName.c_str());
  const HWND window = host.context ? host.context->mainWindow : nullptr;
  if (Initialize(session, window) != 0) {
    SyStatusText(host.context, nullptr, 150, 0);
    return kInitializeFailed;
  }
  SyStatusText(host.context, Module(), 7016, 0, provider.sccName.c_str());
  provider.caption += provider.sccName;
  provider.deleteLocalCopies = deleteLocalCopies;
  const long caps = provider.capabilities;
  uint32_t flags = 0x0002;
  if (caps & SCC_CAP_HISTORY) flags |= 0x0001;
  if (provider.entries[kSccDiff] && (caps & SCC_CAP_DIFF)) flags |= 0x0200;
  if (provider.entries[kSccRunScc] && (caps & SCC_CAP_RUNSCC)) flags |= 0x0400;
  if (provider.entries[kSccProperties] && (caps & SCC_CAP_PROPERTIES)) flags |= 0x1000;
  if (provider.entries[kSccQueryInfo] && (caps & SCC_CAP_QUERYINFO)) flags |= 0x0100;
  if (provider.entries[kSccAddFromScc] && (caps & SCC_CAP_ADDFROMSCC)) flags |= 0x0800;
  session.capabilityFlags = flags;
  provider.names.user = user.substr(0, 65);
  provider.names.project = project.substr(0, 260);
  provider.names.localPath = localPath.substr(0, 260);
  provider.names.auxPath = auxPath.substr(0, 260);
  if (openProject) {
    if (OpenProject(session, window) != 0) result = kProjectFailed;
    else provider.logLevel = host.logLevel;
  }
  session.userId = provider.names.user.substr(0, 64);
  session.displayName = (L"SCC - " + provider.sccName).substr(0, 39);
  SyStatusText(host.context, nullptr, 150, 0);
  return result;
}

long SMS_OpenProject(SMS_Session& session, HWND window) {
  return session.provider && session.host ? OpenProject(session, window) : -1;
}

long SMS_CloseProject(SMS_Session& session, HWND) {
  SMS_Provider& provider = *session.provider;
  auto close = provider.Get<SccCloseProjectFn>(kSccCloseProject);
  if (!close) return SCC_E_PROJNOTOPEN;
  const long rc = close(provider.context);
  if (rc == SCC_OK) provider.projectOpen = 0;
  else if (rc == SCC_I_OPERATIONCANCELED) WriteMessage(*session.host->log, 1, 1, 7031, L"SccCloseProject()");
  else if (rc == SCC_E_NOTAUTHORIZED) WriteMessage(*session.host->log, 1, 1, 7013, L"SccCloseProject()");
  else if (rc == SCC_E_PROJNOTOPEN) WriteMessage(*session.host->log, 1, 1, 7043, provider.names.project.c_str());
  else WriteMessage(*session.host->log, 1, 1, 7014, L"SccCloseProject()");
  return rc;
}

HRESULT SMS_AddFromScc(SMS_Session& session, IKX_SourceControlHost* host) {
  SMS_Provider* provider = session.provider.get();
  auto add = provider ? provider->Get<SccAddFromSccFn>(kSccAddFromScc) : nullptr;
  if (!add || !provider->context || !(session.capabilityFlags & 0x0800) || !host) return E_FAIL;
  wchar_t library[MAX_PATH + 1] = {};
  if (host->ChooseImportLibrary(library, MAX_PATH + 1) != S_OK) return 1;
  library[MAX_PATH] = L'\0';
  if (!library[0]) return 1;
  long count = 0;
  LPCSTR* names = nullptr;
  const long rc = add(provider->context, GetActiveWindow(), &count, &names);
  if (rc == SCC_I_OPERATIONCANCELED) return 1;
  if (rc != SCC_OK) {
    WriteMessage(*session.host->log, 1, 1, rc == SCC_E_NOTAUTHORIZED ? 7013 : 7014, L"SccAddFromScc()");
    return E_FAIL;
  }
  std::vector<std::wstring> files;
  for (long i = 0; names && i < count; ++i)
    if (names[i] && *names[i]) files.push_back(Wide(names[i]));
  if (files.empty()) return 1;
  std::vector<const wchar_t*> pointers;
  for (const std::wstring& file : files) pointers.push_back(file.c_str());
  host->FilesAdded(library, static_cast<int>(pointers.size()), pointers.data());
  return S_OK;
}

int SMS_IsProjectOpen(const SMS_Session& session) { return session.provider ? session.provider->projectOpen : 0; }

void SMS_Close(SMS_Session& session) {
  if (!session.provider) return;
  SMS_Provider& provider = *session.provider;
  if (provider.projectOpen) SMS_CloseProject(session, GetActiveWindow());
  if (g_textOutHost.load() == session.host) g_textOutHost.store(nullptr);
  if (auto uninitialize = provider.Get<SccUninitializeFn>(kSccUninitialize); uninitialize && provider.context)
    uninitialize(provider.context);
  if (provider.module) FreeLibrary(provider.module);
  session.provider.reset();
}

namespace {

const SMS_Provider* ProviderOf(const CKX_SccConnection* connection) {
  const auto* session = connection ? static_cast<const SMS_Session*>(connection->session) : nullptr;
  return session ? session->provider.get() : nullptr;
}

}  // namespace

std::wstring ConnectionName(const CKX_SccConnection* connection) {
  const auto* session = connection ? static_cast<const SMS_Session*>(connection->session) : nullptr;
  return session ? session->displayName : std::wstring();
}

long ProviderCapabilities(const CKX_SccConnection* connection) {
  const SMS_Provider* provider = ProviderOf(connection);
  return provider ? provider->capabilities : 0;
}

bool ProviderOffersOptions(const CKX_SccConnection* connection, int slot) {
  const SMS_Provider* provider = ProviderOf(connection);
  return provider && slot >= 0 && slot < 8 && provider->optionFlags[slot] != 0;
}

bool ProviderCommandOptions(const CKX_SccConnection* connection, HWND window, long command, uint32_t& word) {
  const SMS_Provider* provider = ProviderOf(connection);
  if (!provider || !provider->context) return false;
  auto options = provider->Get<SccGetCommandOptionsFn>(kSccGetCommandOptions);
  LPCMDOPTS given = reinterpret_cast<LPCMDOPTS>(static_cast<uintptr_t>(word));
  if (!options || options(provider->context, window, command, &given) != SCC_OK) return false;
  word = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(given));
  return true;
}

}  // namespace kxscc
