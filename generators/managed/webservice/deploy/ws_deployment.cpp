// The deployment worker's frame: construction over the settings, the deployment log, the runs
// of batch files through the command interpreter (the managed base's) with the cancel event
// watched, temporary names and text files, and the dispatch of Deploy.
#include "deploy/ws_deployment.h"

#include "mg_batch_run.h"

namespace {

// Both kinds of slash count: "C:\t\a.bat" gives "a.bat", a text without a slash comes back whole,
// and one that ends in a slash gives an empty name.
std::wstring FileNamePart(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

}  // namespace

// The settings are kept by pointer and read again later, so they must outlive this object.
KXCSTRANSDeployment::KXCSTRANSDeployment(NVOWebSettings* settings) : settings_(settings) {
  site_.AssignText(nullptr, L"1");
  serverInstallFolder_.AssignText(nullptr, L"");
  const std::wstring serverName = TextOf(settings->ServerName);
  // The last colon splits: "web:8080" gives server "web" and port "8080". Without a colon the port
  // is 80.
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
  // Mode "w" empties the log of an earlier run. If the file cannot be opened, log_ stays null and
  // WriteLog does nothing.
  log_ = _wfopen(logPath_.c_str(), L"w");
  setupPackage_ = settings->BuildSetupFile;
  // These counts are taken once; resource entries added to the settings later are not copied by
  // ResourceCopyLines.
  resourceCount_ = static_cast<int32_t>(settings->ResourceFiles.size());
  assemblyCount_ = static_cast<int32_t>(settings->AssemblyFiles.size());
  libraryCount_ = static_cast<int32_t>(settings->KXLibraryFiles.size());
}

KXCSTRANSDeployment::~KXCSTRANSDeployment() { CloseLog(); }

std::wstring KXCSTRANSDeployment::TempFolder() const { return TextOf(settings_->tempFolder); }

void KXCSTRANSDeployment::CheckLength(const std::wstring& value) {
  // The first overlong value stays: 255 characters pass, 256 are recorded.
  if (overlong_.empty() && value.size() > kWSMaxDeployText) overlong_ = value;
}

int32_t KXCSTRANSDeployment::Deploy() { return setupPackage_ ? BuildSetupPackage() : DeployToServer(); }

void KXCSTRANSDeployment::WriteLog(const wchar_t* text) {
  if (!log_ || !text) return;
  fputs(kxmg::AnsiText(text).c_str(), log_);
  // Puts each message on disk at once, where it can be read while the log is still open.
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
  kxmg::BatchRun batch;
  batch.batchFile = run.batchFile;
  batch.workFolder = run.workFolder;
  batch.logFile = logPath_;
  batch.redirect = run.redirect;
  batch.platformStart = run.platformStart;
  batch.unicodeOutput = run.unicodeOutput;
  batch.cancel = run.watchCancel ? settings_->cancelEvent : nullptr;
  // The batch appends to the same file.
  if (run.redirect >= 1) CloseLog();
  const int32_t code = kxmg::RunBatchFile(batch);
  // Returns before the log is reopened, so after a cancelled redirected run WriteLog drops its
  // text until OpenLogForAppend is called.
  if (code == -1) return -1;
  // Must come before the error below, which would otherwise be lost with the log closed.
  if (run.redirect >= 1) OpenLogForAppend();
  if (code == kxmg::kBatchNotStarted) {
    // A refused elevation, a missing interpreter, or a name the interpreter would change:
    // there was nothing to wait for.
    WriteLog(L"Error: Cannot start " + FileNamePart(run.batchFile) + L".\n");
    return kWSRunNotStarted;
  }
  return code;
}

std::wstring KXCSTRANSDeployment::TempName(const std::wstring& folder, const wchar_t* extension) {
  wchar_t name[MAX_PATH] = {};
  // With 0 as its number the function finds a free name and creates the file, which is why it is
  // deleted next.
  if (!GetTempFileNameW(folder.c_str(), L"kx", 0, name)) return std::wstring();
  DeleteFileW(name);
  return std::wstring(name) + (extension ? extension : L"");
}

bool KXCSTRANSDeployment::WriteTextFile(const std::wstring& path, const std::wstring& text) {
  return kxmg::WriteAnsiTextFile(path, text);
}

std::wstring KXCSTRANSDeployment::BatchText(const std::wstring& value) { return kxmg::BatchText(value); }

std::wstring KXCSTRANSDeployment::ResourceCopyLines(const std::wstring& common) const {
  std::wstring text;
  if (!settings_) return text;
  const NVOWebSettings& s = *settings_;
  for (size_t i = 0; i < static_cast<size_t>(resourceCount_) && i < s.ResourceFiles.size(); ++i) {
    const std::wstring entry = s.ResourceFiles[i].GetText() ? s.ResourceFiles[i].GetText() : L"";
    const bool folder = !entry.empty() && entry.back() == L'\\';
    // A missing flag counts as 0.
    const bool subfolders = i < s.resourceSubfolders.size() && s.resourceSubfolders[i] != 0;
    std::wstring where;
    if (i < s.resourceFolders.size() && s.resourceFolders[i].GetText())
      for (const wchar_t* c = s.resourceFolders[i].GetText(); *c; ++c)
        if (*c != L':') where += *c;
    // The flag has no effect on a single file.
    text += (subfolders && folder ? L"xcopy /H /E /D /Y" : L"xcopy /H /D /Y");
    // The backslash that closes the target makes xcopy take it as a folder instead of asking.
    // "C:\data\" with its flag set and folder "C:\data" gives source "C:\data\*.*" and a target of
    // common followed by "C\data\".
    text += L" \"" + BatchText(entry) + (folder ? L"*.*" : L"") + L"\" \"" + BatchText(common + where) + L"\\\"\n";
  }
  return text;
}
