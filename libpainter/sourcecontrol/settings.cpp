// The source-control settings: the workspace's "SourceControl" section below the
// product's registry key and the "library" switches of kx.ini.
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

void ReadOptions(const std::wstring& workspace, Settings& settings) {
  const std::wstring key = WorkspaceKey(workspace);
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
  std::wstring lastProvider, lastProject;
  ReadValue(key, L"LastProvider", lastProvider);
  ReadValue(key, L"LastProject", lastProject);
  settings.newConnection = lastProvider != settings.provider || lastProject != settings.project ? 1 : 0;
  settings.logLevel = settings.logging ? ProfileInt(L"sccloglevel", 1) : 0;
  settings.maxArraySize = ProfileInt(L"sccmaxarraysize", 25);
  if (settings.maxArraySize < 1) settings.maxArraySize = 25;
}

}  // namespace kxscc
