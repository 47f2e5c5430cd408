// The deployment worker's frame: construction over the settings, the deployment log, the runs
// of batch files through the command interpreter with the cancel event watched, temporary
// names and text files, and the dispatch of Deploy.
#include "deploy/ws_deployment.h"

#include <shellapi.h>

#include "kxcommon/kc_process.h"
#include "kxgenshare/kxgenshare_build.h"

namespace {

std::wstring Environment(const wchar_t* name) {
  wchar_t buffer[4096];
  const DWORD length = GetEnvironmentVariableW(name, buffer, 4096);
  if (length == 0 || length >= 4096) return std::wstring();
  return std::wstring(buffer, length);
}

std::string ToAnsi(const std::wstring& text) {
  if (text.empty()) return std::string();
  const int size =
      WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(size, '\0');
  WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
  return out;
}

// The name relative to the working folder (or to its parent, with "..\\") when it holds a "%"
// and lies there; else the name itself.
std::wstring CommandLineName(const std::wstring& path, const std::wstring& workFolder) {
  if (path.find(L'%') == std::wstring::npos) return path;
  std::wstring folder = workFolder;
  while (!folder.empty() && folder.back() == L'\\') folder.pop_back();
  const auto below = [&path](const std::wstring& base) {
    return !base.empty() && path.size() > base.size() + 1 && _wcsnicmp(path.c_str(), base.c_str(), base.size()) == 0 &&
           path[base.size()] == L'\\';
  };
  if (below(folder)) return path.substr(folder.size() + 1);
  const size_t slash = folder.rfind(L'\\');
  if (slash != std::wstring::npos && below(folder.substr(0, slash))) return L"..\\" + path.substr(slash + 1);
  return path;
}

std::wstring FileNamePart(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

}  // namespace

KXCSTRANSDeployment::KXCSTRANSDeployment(NVOWebSettings* settings) : settings_(settings) {
  site_.AssignText(nullptr, L"1");
  serverInstallFolder_.AssignText(nullptr, L"");
  const std::wstring serverName = TextOf(settings->ServerName);
  const size_t colon = serverName.rfind(L':');
  if (colon != std::wstring::npos) {
    server_ = serverName.substr(0, colon);
    port_ = serverName.substr(colon + 1);
  } else {
    server_ = serverName;
    port_ = L"80";
  }
  virtualDirectory_ = TextOf(settings->VirtualDirectoryName);
  webAppFolder_ = TempFolder() + L"\\" + virtualDirectory_;
  targetFile_ = TextOf(settings->targetFile);
  logFileName_ = TextOf(settings->logFileName);
  logPath_ = TempFolder() + L"\\" + logFileName_;
  for (const std::wstring* value : {&server_, &port_, &webAppFolder_, &virtualDirectory_, &logPath_, &logFileName_})
    CheckLength(*value);
  log_ = _wfopen(logPath_.c_str(), L"w");
  setupPackage_ = settings->BuildSetupFile;
  resourceCount_ = static_cast<int32_t>(settings->ResourceFiles.size());
  assemblyCount_ = static_cast<int32_t>(settings->AssemblyFiles.size());
  libraryCount_ = static_cast<int32_t>(settings->KXLibraryFiles.size());
}

KXCSTRANSDeployment::~KXCSTRANSDeployment() { CloseLog(); }

std::wstring KXCSTRANSDeployment::TempFolder() const { return TextOf(settings_->tempFolder); }

void KXCSTRANSDeployment::CheckLength(const std::wstring& value) {
  if (overlong_.empty() && value.size() > kWSMaxDeployText) overlong_ = value;
}

int32_t KXCSTRANSDeployment::Deploy() { return setupPackage_ ? BuildSetupPackage() : DeployToServer(); }

void KXCSTRANSDeployment::WriteLog(const wchar_t* text) {
  if (!log_ || !text) return;
  fputs(ToAnsi(text).c_str(), log_);
  fflush(log_);
}

void KXCSTRANSDeployment::OpenLogForAppend() {
  if (!log_) log_ = _wfopen(logPath_.c_str(), L"a");
}

void KXCSTRANSDeployment::CloseLog() {
  if (log_) fclose(log_);
  log_ = nullptr;
}

int32_t KXCSTRANSDeployment::RunBatch(const WSBatchRun& run) {
  const std::wstring command = Environment(L"systemroot") + L"\\system32\\cmd.exe";
  // The interpreter expands "%NAME%" in its command line and cannot be told not to: a batch
  // or log name holding "%" is given relative to the working folder, where it has none.
  const std::wstring batchName = CommandLineName(run.batchFile, run.workFolder);
  const std::wstring logName = CommandLineName(logPath_, run.workFolder);
  std::wstring arguments =
      std::wstring(run.unicodeOutput ? L"/U /d /c call " : L"/d /c call ") + L"\"" + batchName + L"\"";
  if (run.redirect >= 1) {
    arguments += L" >> \"" + logName + L"\"";
    if (run.redirect >= 2) arguments += L" 2>>&1";
    // The batch appends to the same file.
    CloseLog();
  }
  const bool expandable =
      batchName.find(L'%') != std::wstring::npos || (run.redirect >= 1 && logName.find(L'%') != std::wstring::npos);
  HANDLE process = nullptr;
  DWORD processId = 0;
  if (expandable || GetFileAttributesW(run.batchFile.c_str()) == INVALID_FILE_ATTRIBUTES) {
    // Started as it is, the interpreter would run another file, or none (and some answer 0
    // for a batch file they cannot find).
  } else if (run.platformStart && LOBYTE(LOWORD(GetVersion())) >= 6) {
    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof(info);
    // No box of the shell's own: a start that fails is logged and the step fails.
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    info.hwnd = GetForegroundWindow();
    info.lpVerb = L"RunAs";
    info.lpFile = command.c_str();
    info.lpParameters = arguments.c_str();
    info.lpDirectory = run.workFolder.c_str();
    info.nShow = SW_HIDE;
    if (ShellExecuteExW(&info)) process = info.hProcess;
  } else {
    const std::wstring commandLine = L"\"" + command + L"\" " + arguments;
    if (!KcProcessStart(commandLine.c_str(), run.workFolder.c_str(), SW_HIDE, &process)) process = nullptr;
  }
  if (!process) {
    // A refused elevation, a missing interpreter, or a name the interpreter would change:
    // there is nothing to wait for.
    if (run.redirect >= 1) OpenLogForAppend();
    WriteLog(L"Error: Cannot start " + FileNamePart(run.batchFile) + L".\n");
    return kWSRunNotStarted;
  }
  processId = GetProcessId(process);
  const HANDLE cancel = settings_->cancelEvent;
  if (run.watchCancel && cancel) {
    const HANDLE handles[2] = {cancel, process};
    if (WaitForMultipleObjects(2, handles, FALSE, INFINITE) == WAIT_OBJECT_0) {
      KXTerminateProcess(1, process, processId, 1);
      return -1;
    }
  } else {
    WaitForSingleObject(process, INFINITE);
  }
  DWORD exitCode = 0;
  if (!GetExitCodeProcess(process, &exitCode)) exitCode = static_cast<DWORD>(kWSDeployFailure);
  CloseHandle(process);
  if (run.redirect >= 1) OpenLogForAppend();
  return static_cast<int32_t>(exitCode);
}

std::wstring KXCSTRANSDeployment::TempName(const std::wstring& folder, const wchar_t* extension) {
  wchar_t name[MAX_PATH] = {};
  if (!GetTempFileNameW(folder.c_str(), L"kx", 0, name)) return std::wstring();
  DeleteFileW(name);
  return std::wstring(name) + (extension ? extension : L"");
}

bool KXCSTRANSDeployment::WriteTextFile(const std::wstring& path, const std::wstring& text) {
  FILE* file = _wfopen(path.c_str(), L"wt");
  if (!file) return false;
  const std::string bytes = ToAnsi(text);
  bool ok = bytes.empty() || fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  ok = fclose(file) == 0 && ok;
  return ok;
}

std::wstring KXCSTRANSDeployment::BatchText(const std::wstring& value) {
  std::wstring out;
  out.reserve(value.size());
  for (const wchar_t c : value) {
    out += c;
    if (c == L'%') out += L'%';
  }
  return out;
}

std::wstring KXCSTRANSDeployment::ResourceCopyLines(const std::wstring& common) const {
  std::wstring text;
  if (!settings_) return text;
  const NVOWebSettings& s = *settings_;
  for (size_t i = 0; i < static_cast<size_t>(resourceCount_) && i < s.ResourceFiles.size(); ++i) {
    const std::wstring entry = s.ResourceFiles[i].GetText() ? s.ResourceFiles[i].GetText() : L"";
    const bool folder = !entry.empty() && entry.back() == L'\\';
    const bool subfolders = i < s.resourceSubfolders.size() && s.resourceSubfolders[i] != 0;
    std::wstring where;
    if (i < s.resourceFolders.size() && s.resourceFolders[i].GetText())
      for (const wchar_t* c = s.resourceFolders[i].GetText(); *c; ++c)
        if (*c != L':') where += *c;
    text += (subfolders && folder ? L"xcopy /H /E /D /Y" : L"xcopy /H /D /Y");
    text += L" \"" + BatchText(entry) + (folder ? L"*.*" : L"") + L"\" \"" + BatchText(common + where) + L"\\\"\n";
  }
  return text;
}
