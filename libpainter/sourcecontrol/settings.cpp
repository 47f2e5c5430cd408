// The source-control settings: the workspace's "SourceControl" section below the
// product's registry key and the "library" switches of kx.ini.
#include <cwchar>
#include <utility>

#include "sourcecontrol_internal.h"

namespace kxscc {

namespace {

bool ReadValue(const std::wstring& key, const wchar_t* name, std::wstring& out) {
  wchar_t buffer[1024];
  const int length = SyRegGetString(SyGetIdeContext(), key.c_str(), name, nullptr, buffer, 1024);
  if (length < 1) return false;
  out.assign(buffer, length);
  return true;
}

int ReadNumber(const std::wstring& key, const wchar_t* name, int fallback) {
  std::wstring text;
  if (!ReadValue(key, name, text)) return fallback;
  return static_cast<int>(wcstol(text.c_str(), nullptr, 10));
}

}  // namespace

int StoredRefreshRate(int minutes) { return minutes >= 1 && minutes <= 600 ? minutes : 5; }

bool WriteOptions(const std::wstring& workspace, const Settings& settings) {
  if (workspace.empty()) return false;
  SyIdeContext* context = SyGetIdeContext();
  const std::wstring key = WorkspaceKey(workspace);
  const std::pair<const wchar_t*, int> switches[] = {
      {L"Logging", settings.logging},
      {L"LogAppend", settings.logAppend},
      {L"CheckinComments", settings.checkinComments},
      {L"Offline", settings.offline},
      {L"DelGenFiles", settings.delGenFiles},
      {L"RefreshRate", StoredRefreshRate(settings.refreshRate)},
      {L"DiffFiles", settings.diffFiles},
      {L"ClobberFiles", settings.clobberFiles},
  };
  bool written = true;
  for (const auto& [name, value] : switches)
    written = SyRegSetValue(context, key.c_str(), name, std::to_wstring(value).c_str()) != 0 && written;
  if (!settings.logFile.empty())
    written = SyRegSetValue(context, key.c_str(), L"LogFile", settings.logFile.c_str()) != 0 && written;
  return written;
}

std::wstring WorkspaceKey(const std::wstring& workspace) {
  std::wstring path = workspace;
  for (wchar_t& c : path)
    if (c == L'\\') c = L'/';
  return L"Workspace\\" + path + L"\\SourceControl";
}

bool ReadConnectionSettings(const std::wstring& workspace, Settings& settings) {
  if (workspace.empty()) return false;
  const std::wstring key = WorkspaceKey(workspace);
  wchar_t names[4096];
  if (SyRegGetString(SyGetIdeContext(), key.c_str(), nullptr, nullptr, names, 4096) < 1) return false;
  ReadValue(key, L"Provider", settings.provider);
  ReadValue(key, L"UserID", settings.user);
  ReadValue(key, L"Project", settings.project);
  ReadValue(key, L"AuxProject", settings.auxProject);
  ReadValue(key, L"LocalRoot", settings.localRoot);
  return true;
}

int ProfileInt(const wchar_t* key, int fallback) {
  return SyProfileGetInt(SyGetIdeContext(), L"library", key, fallback);
}

bool ReadOptions(const std::wstring& workspace, Settings& settings) {
  const std::wstring key = WorkspaceKey(workspace);
  wchar_t names[4096];
  const bool present =
      !workspace.empty() && SyRegGetString(SyGetIdeContext(), key.c_str(), nullptr, nullptr, names, 4096) > 0;
  settings.logging = ReadNumber(key, L"Logging", 1);
  settings.logFile.clear();
  ReadValue(key, L"LogFile", settings.logFile);
  settings.logAppend = ReadNumber(key, L"LogAppend", 1);
  settings.checkinComments = ReadNumber(key, L"CheckinComments", 0);
  settings.offline = ReadNumber(key, L"Offline", 0);
  settings.delGenFiles = ReadNumber(key, L"DelGenFiles", 1);
  settings.refreshRate = ReadNumber(key, L"RefreshRate", 5);
  settings.diffFiles = ReadNumber(key, L"DiffFiles", 0);
  settings.clobberFiles = ReadNumber(key, L"ClobberFiles", 0);
  // A new connection is one to another provider or project than the last successful one;
  // a workspace that never connected has none to differ from.
  std::wstring lastProvider, lastProject;
  const bool known = ReadValue(key, L"LastProvider", lastProvider) && ReadValue(key, L"LastProject", lastProject);
  settings.newConnection = known && (lastProvider != settings.provider || lastProject != settings.project) ? 1 : 0;
  settings.logLevel = settings.logging ? ProfileInt(L"sccloglevel", 1) : 0;
  settings.maxArraySize = ProfileInt(L"sccmaxarraysize", 25);
  if (settings.maxArraySize < 1) settings.maxArraySize = 25;
  settings.mapRefreshMinutes = ProfileInt(L"scckxgrefresh", 10);
  return present;
}

PropertiesObject::PropertiesObject(const std::wstring& workspace, Settings values)
    : settings(std::move(values)), workspace_(workspace) {}

STDMETHODIMP PropertiesObject::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IKX_SourceControlProperties)) return E_NOINTERFACE;
  *object = static_cast<IKX_SourceControlProperties*>(this);
  AddRef();
  return S_OK;
}

STDMETHODIMP_(ULONG) PropertiesObject::Release() {
  const long left = --refs_;
  if (left == 0) DeleteThis();
  return static_cast<ULONG>(left);
}

HRESULT PropertiesObject::Set(std::wstring& field, IKcString* text) {
  const wchar_t* value = nullptr;
  if (text && FAILED(text->GetText(&value))) return E_FAIL;
  WipeText(field);
  if (value) field = value;
  return S_OK;
}

HRESULT PropertiesObject::Get(const std::wstring& field, IKcString** text) {
  if (!text) return E_FAIL;
  *text = nullptr;
  if (field.empty()) return S_OK;
  return KcStringCreate(field.c_str(), text);
}

STDMETHODIMP PropertiesObject::GetLogFile(IKcString** file) {
  if (!file) return E_FAIL;
  *file = nullptr;
  if (settings.logFile.empty()) return E_FAIL;
  return KcStringCreate(settings.logFile.c_str(), file);
}

STDMETHODIMP PropertiesObject::SetLogFile(IKcString* file) {
  if (!file || FAILED(Set(settings.logFile, file))) return E_FAIL;
  return SetLogging(1);
}

STDMETHODIMP PropertiesObject::ReloadOptions() {
  try {
    const int newConnection = settings.newConnection;
    const bool read = ReadOptions(workspace_, settings);
    settings.newConnection = newConnection;
    SetLogging(settings.logging);
    return read ? S_OK : E_FAIL;
  } catch (...) {
    return E_FAIL;
  }
}

STDMETHODIMP PropertiesObject::SetLogging(int flag) {
  settings.logging = flag ? 1 : 0;
  settings.logLevel = flag ? ProfileInt(L"sccloglevel", 1) : 0;
  return S_OK;
}

STDMETHODIMP PropertiesObject::SetToolMode(int flag, int offline) {
  settings.toolMode = flag;
  settings.toolOffline = offline;
  return S_OK;
}

STDMETHODIMP PropertiesObject::GetDiffStrategy(uint32_t* bits) {
  if (!bits) return E_FAIL;
  *bits = static_cast<uint32_t>(settings.diffStrategy);
  return S_OK;
}

// The password goes out only to the caller that asks; an empty one as an empty text.
STDMETHODIMP PropertiesObject::GetExtraText(IKcString** text) {
  if (!text) return E_FAIL;
  return KcStringCreate(settings.password.c_str(), text);
}

}  // namespace kxscc

namespace {

std::wstring WorkspaceOr(const wchar_t* workspace) {
  if (workspace && *workspace) return workspace;
  wchar_t open[MAX_PATH + 1] = {};
  SyGetWorkspaceFileName(open, MAX_PATH + 1);
  return open;
}

}  // namespace

extern "C" HRESULT KX_ReadSourceControlOptions(const wchar_t* workspace, KX_SccOptions* options) {
  if (!options) return E_FAIL;
  try {
    const std::wstring file = WorkspaceOr(workspace);
    if (file.empty()) return E_FAIL;
    kxscc::Settings settings;
    const bool present = kxscc::ReadOptions(file, settings);
    *options = KX_SccOptions{};
    options->logging = settings.logging;
    options->logAppend = settings.logAppend;
    options->checkinComments = settings.checkinComments;
    options->offline = settings.offline;
    options->delGenFiles = settings.delGenFiles;
    options->refreshRate = settings.refreshRate;
    options->diffFiles = settings.diffFiles;
    options->clobberFiles = settings.clobberFiles;
    wcsncpy(options->logFile, settings.logFile.c_str(), 259);
    return present ? S_OK : S_FALSE;
  } catch (...) {
    return E_FAIL;
  }
}

extern "C" HRESULT KX_StoreSourceControlOptions(const wchar_t* workspace, const KX_SccOptions* options) {
  if (!options) return E_FAIL;
  try {
    const std::wstring file = WorkspaceOr(workspace);
    if (file.empty()) return E_FAIL;
    kxscc::Settings settings;
    settings.logging = options->logging;
    settings.logAppend = options->logAppend;
    settings.checkinComments = options->checkinComments;
    settings.offline = options->offline;
    settings.delGenFiles = options->delGenFiles;
    settings.refreshRate = options->refreshRate;
    settings.diffFiles = options->diffFiles;
    settings.clobberFiles = options->clobberFiles;
    settings.logFile.assign(options->logFile, wcsnlen(options->logFile, 260));
    return kxscc::WriteOptions(file, settings) ? S_OK : E_FAIL;
  } catch (...) {
    return E_FAIL;
  }
}
