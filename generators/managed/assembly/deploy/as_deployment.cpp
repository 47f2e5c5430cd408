// The assembly build worker's frame: construction over the settings, the deployment log, the
// runs of its batch files, and the dispatch of Deploy.
#include "deploy/as_deployment.h"

#include "kxcommon/kc_ckx_string.h"
#include "mg_batch_run.h"

KXCSTRANSDeployment::KXCSTRANSDeployment(NVOAssSettings* settings) : settings_(settings) {
  // The texts are kept whole: a cut path would name another file.
  assemblyFileName_ = TextOf(settings->AssemblyFileName);
  workFolder_ = TextOf(settings->tempFolder);
  namespace_ = TextOf(settings->Namespace);
  targetFile_ = TextOf(settings->targetFile);
  logFileName_ = TextOf(settings->logFileName);
  logPath_ = workFolder_ + L"\\" + logFileName_;
  setupFile_ = TextOf(settings->SetupFileName);
  setupPackage_ = setupFile_.empty() ? 0 : 1;
  resourceCount_ = static_cast<int32_t>(settings->ResourceFiles.size());
  assemblyCount_ = static_cast<int32_t>(settings->AssemblyFiles.size());
  libraryCount_ = static_cast<int32_t>(settings->KXLibraryFiles.size());
  log_ = _wfopen(logPath_.c_str(), L"w");
}

KXCSTRANSDeployment::~KXCSTRANSDeployment() { CloseLog(); }

int32_t KXCSTRANSDeployment::Deploy() { return setupPackage_ ? BuildSetupPackage() : 1; }

void KXCSTRANSDeployment::WriteLog(const std::wstring& text) {
  if (!log_) return;
  fputs(kxmg::AnsiText(text).c_str(), log_);
  fflush(log_);
}

void KXCSTRANSDeployment::OpenLogForAppend() {
  if (!log_) log_ = _wfopen(logPath_.c_str(), L"a");
}

void KXCSTRANSDeployment::CloseLog() {
  if (log_) fclose(log_);
  log_ = nullptr;
}

int32_t KXCSTRANSDeployment::Run(const std::wstring& batchFile, bool redirect) {
  kxmg::BatchRun run;
  run.batchFile = batchFile;
  run.workFolder = workFolder_;
  run.logFile = logPath_;
  run.redirect = redirect ? 2 : 0;
  run.cancel = settings_->cancelEvent;
  // The batch appends to the log itself.
  CloseLog();
  const int32_t code = kxmg::RunBatchFile(run);
  if (code == -1) return -1;
  OpenLogForAppend();
  if (code == kxmg::kBatchNotStarted) {
    const size_t slash = batchFile.find_last_of(L'\\');
    WriteLog(L"Error: Cannot start " + batchFile.substr(slash == std::wstring::npos ? 0 : slash + 1) + L".\n");
  }
  return code;
}
