// The runs of the builds' batch files through the command interpreter, and the batch texts.
#include "mg_batch_run.h"

#include <shellapi.h>
#include <stdio.h>

#include "kxcommon/kc_process.h"
#include "kxgenshare/kxgenshare_build.h"

namespace kxmg {

namespace {

std::wstring Environment(const wchar_t* name) {
  wchar_t buffer[4096];
  const DWORD length = GetEnvironmentVariableW(name, buffer, 4096);
  if (length == 0 || length >= 4096) return std::wstring();
  return std::wstring(buffer, length);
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

}  // namespace

int32_t RunBatchFile(const BatchRun& run) {
  const std::wstring command = Environment(L"systemroot") + L"\\system32\\cmd.exe";
  const std::wstring batchName = CommandLineName(run.batchFile, run.workFolder);
  const std::wstring logName = CommandLineName(run.logFile, run.workFolder);
  std::wstring arguments =
      std::wstring(run.unicodeOutput ? L"/U /d /c call " : L"/d /c call ") + L"\"" + batchName + L"\"";
  if (run.redirect >= 1) {
    arguments += L" >> \"" + logName + L"\"";
    if (run.redirect >= 2) arguments += L" 2>>&1";
  }
  const bool expandable =
      batchName.find(L'%') != std::wstring::npos || (run.redirect >= 1 && logName.find(L'%') != std::wstring::npos);
  HANDLE process = nullptr;
  if (expandable || GetFileAttributesW(run.batchFile.c_str()) == INVALID_FILE_ATTRIBUTES) {
    // Started as it is, the interpreter would run another file, or none (and some answer 0
    // for a batch file they cannot find).
  } else if (run.platformStart && LOBYTE(LOWORD(GetVersion())) >= 6) {
    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof(info);
    // No box of the shell's own: a start that fails is the caller's to report.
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
  if (!process) return kBatchNotStarted;
  const DWORD processId = GetProcessId(process);
  if (run.cancel) {
    const HANDLE handles[2] = {run.cancel, process};
    if (WaitForMultipleObjects(2, handles, FALSE, INFINITE) == WAIT_OBJECT_0) {
      KXTerminateProcess(1, process, processId, 1);
      return -1;
    }
  } else {
    WaitForSingleObject(process, INFINITE);
  }
  DWORD exitCode = 0;
  if (!GetExitCodeProcess(process, &exitCode)) exitCode = static_cast<DWORD>(0x80043c00);
  CloseHandle(process);
  return static_cast<int32_t>(exitCode);
}

std::wstring BatchText(const std::wstring& value) {
  std::wstring out;
  out.reserve(value.size());
  for (const wchar_t c : value) {
    out += c;
    if (c == L'%') out += L'%';
  }
  return out;
}

std::string CodePageText(const std::wstring& text, UINT codePage) {
  if (text.empty()) return std::string();
  const int size =
      WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(size > 0 ? size : 0, '\0');
  if (size > 0)
    WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
  return out;
}

std::string AnsiText(const std::wstring& text) { return CodePageText(text, CP_ACP); }

bool WriteAnsiTextFile(const std::wstring& path, const std::wstring& text) {
  FILE* file = _wfopen(path.c_str(), L"wt");
  if (!file) return false;
  const std::string bytes = AnsiText(text);
  bool ok = bytes.empty() || fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  ok = fclose(file) == 0 && ok;
  return ok;
}

}  // namespace kxmg
