// The web-service build sequence (DoBuild, on the base's worker thread): the server check,
// the translation and compilation, the run-time libraries, the post-build commands, the
// strong-name check, the web-service files and test page, and the deployment or the setup
// package, each step announced in the output window and its failure reported; the reduced
// build of the script target (kind 9) translates and runs the post-build commands only.
#include <stdio.h>

#include <string>
#include <vector>

#include "deploy/ws_deployment.h"
#include "generator/ws_generator.h"
#include "kxcommon/kc_path.h"
#include "kxgenshare/kxgenshare_dotnet.h"
#include "mg_build_files.h"
#include "mg_module.h"

namespace {

// Status lines.
constexpr UINT kCheckingServer = 29;
constexpr UINT kGeneratingAssembly = 34;
constexpr UINT kMakingSetup = 36;
constexpr UINT kCopyingToServer = 37;
constexpr UINT kGeneratingServiceFiles = 73;
// The server check's failures.
constexpr UINT kServerInfoFailed = 30;
constexpr UINT kServerReason1 = 153;
constexpr UINT kServerReason2 = 154;
constexpr UINT kServerReason3 = 155;
constexpr UINT kServerNotAccessible = 142;
constexpr UINT kServerNotFound = 152;
constexpr UINT kRpcUnavailable = 157;
// The translation's and the tools' failures.
constexpr UINT kNoCompiler = 146;
constexpr UINT kNoManifestTool = 156;
constexpr UINT kNoStrongNameTool = 1179;
constexpr UINT kEmitterUnknown = 75;
constexpr UINT kSetupCopyFailed = 158;
constexpr UINT kPathTooLong = 159;

// The emitter's codes and their texts; 100 and 101 are warnings.
struct EmitterText {
  int32_t code;
  UINT text;
};
constexpr EmitterText kEmitterTexts[] = {{1, 67}, {2, 68}, {3, 69}, {4, 70}, {5, 74}, {6, 71}, {100, 72}, {101, 136}};

std::wstring FileNamePart(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

}  // namespace

void KXINVOWebGeneratorImpl::DoBuild(KXIGeneratorBaseImpl*) {
  NVOWebSettings& s = m_settings;
  m_buildSucceeded = 0;
  auto report = [this](const std::wstring& text) { ReportError(nullptr, text.c_str(), L"", MB_ICONERROR); };
  auto say = [this](UINT id) { OutputText(kxmg::LoadText(id).c_str()); };

  // 1-2: what the deployment reads from the settings.
  s.ClearAssemblyFiles();
  for (const std::wstring& path : TargetAssemblyReferences()) s.AssemblyFiles.push_back(CKX_String(path.c_str()));
  if (!m_targetFolder[0]) SetTempFolder(m_applicationFolder);
  s.resourceFolders.clear();
  for (const CKX_String& item : s.ResourceFiles)
    s.resourceFolders.push_back(CKX_String(kxmg::ResourceFolder(TextOf(item)).c_str()));
  s.dashesInIdentifiers = SyProfileGetInt(m_context, L"kx", L"DashesInIdentifiers", 0) == 1 ? 1 : 0;
  s.cancelEvent = m_cancelEvent;
  s.buildText = CKX_String(TextOf(m_applicationName).c_str());
  std::wstring targetName = FileNamePart(m_targetFile);
  targetName.resize(targetName.size() > 4 ? targetName.size() - 4 : 0);
  s.appName = CKX_String(targetName.c_str());
  const bool scriptTarget = s.targetKind == kWSTargetKindScript;
  // The tools run in folders of their own: a temporary folder named relative to the current
  // one (a project without a target or application folder) is made absolute first.
  std::wstring tempFolder = TextOf(s.tempFolder);
  if (!tempFolder.empty()) {
    wchar_t full[1024] = {};
    const DWORD length = GetFullPathNameW(tempFolder.c_str(), 1024, full, nullptr);
    if (length > 0 && length < 1024) tempFolder = full;
    s.tempFolder = CKX_String(tempFolder.c_str());
  }

  // 3: the temporary folder, made before the deployment opens its log there (else the first
  // build of a project would lose every line the worker logs).
  if (!CreateDirectoryW(tempFolder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return;
  KXCSTRANSDeployment deployment(&s);
  // A path the tools cannot take fails the build before anything runs; it is never cut.
  if (!deployment.OverlongValue().empty()) {
    wchar_t text[1024] = {};
    _snwprintf(text, 1023, kxmg::LoadText(kPathTooLong).c_str(), deployment.OverlongValue().c_str(),
               static_cast<int>(kWSMaxDeployText));
    deployment.WriteLog(std::wstring(L"Error: ") + text + L"\n");
    report(text);
    deployment.GetBinFolder(&m_outputFolder);
    return;
  }

  bool failed = false;
  // 4: the server check.
  if (!s.BuildSetupFile && !scriptTarget) {
    say(kCheckingServer);
    const int32_t code = deployment.CheckWebServer();
    if (code != 1) {
      failed = true;
      if (code == -1) {
        for (UINT id : {kServerInfoFailed, kServerReason1, kServerReason2, kServerReason3}) report(kxmg::LoadText(id));
      } else if (code == -5) {
        report(kxmg::LoadText(kServerNotAccessible));
      } else if (code == -9) {
        std::wstring server = TextOf(s.ServerName);
        server = server.substr(0, server.find(L':')).substr(0, 1023);
        wchar_t text[1300] = {};
        _snwprintf(text, 1299, kxmg::LoadText(kServerNotFound).c_str(), server.c_str());
        report(text);
      } else if (code == -10) {
        report(kxmg::LoadText(kRpcUnavailable));
      }
    }
  }
  // 5: the assembly. Every code but 0 ends the build: a folder that cannot be made or a
  // batch that did not start leaves no assembly to go on with.
  if (!failed) {
    say(kGeneratingAssembly);
    const int32_t code = scriptTarget ? deployment.BuildScriptTarget() : deployment.BuildAssembly();
    if (code == 2) {
      ShowCompileErrors((tempFolder + L"\\csc_output_file_name.txt").c_str());
    } else if (code == 3) {
      report(kxmg::LoadText(kNoCompiler));
    } else if (code == 4) {
      report(kxmg::LoadText(kNoManifestTool));
    }
    failed = code != 0;
    if (!failed && !s.KXLibraryFiles.empty() && m_libraryCheckPassed == 1 && !scriptTarget) {
      OutputText(L"Generating KXD files...");
      std::vector<std::wstring> libraries;
      for (const CKX_String& library : s.KXLibraryFiles) libraries.push_back(TextOf(library));
      std::vector<const wchar_t*> names;
      for (const std::wstring& library : libraries) names.push_back(library.c_str());
      failed = RegenerateRuntimeLibraries(static_cast<int>(names.size()), names.data(), nullptr, 0) == 0;
    }
  }
  // 6: the output folder, whatever happened.
  deployment.GetBinFolder(&m_outputFolder);
  // 7: the post-build commands.
  if (!failed) {
    const WSStringList& commands = s.DebugBuild ? s.PostBuildCmdLines : s.PostBuildRCmdLines;
    failed = RunPostBuildCommands(static_cast<int>(commands.size()), commands.data(), m_cancelEvent) == 0;
  }
  if (failed) return;

  // 8a: the strong-name check.
  int32_t verified = 1;
  CKX_String sdk(L"");
  if (s.SignAssembly && s.DelaySignOnly) {
    if (!GetNETSDKInstallPath(&sdk)) {
      report(kxmg::LoadText(kNoStrongNameTool));
      return;
    }
    verified = deployment.VerifyStrongName(sdk.GetText());
  }
  if (!scriptTarget) {
    // 8b: the web-service files.
    say(kGeneratingServiceFiles);
    CKX_String emitterLog;
    const int32_t code = deployment.EmitServiceFiles(&emitterLog, verified, sdk.GetText());
    if (code != 0) {
      UINT id = kEmitterUnknown;
      for (const EmitterText& entry : kEmitterTexts) {
        if (entry.code == code) id = entry.text;
      }
      if (code == 100 || code == 101) {
        ReportWarning(kxmg::LoadText(id).c_str(), L"");
      } else {
        report(kxmg::LoadText(id));
        failed = true;
      }
      CKX_String deployLog;
      GetDeployLogPath(&deployLog);
      deployment.CloseLog();
      CopyFileW(emitterLog.GetText(), deployLog.GetText(), FALSE);
      deployment.OpenLogForAppend();
    }
    DeleteFileW(emitterLog.GetText());
    if (failed) return;
    // 8c: the test page and the deployment or package.
    deployment.WriteTestPage(L"TestWebService.htm");
    say(s.BuildSetupFile ? kMakingSetup : kCopyingToServer);
    const int32_t deployed = deployment.Deploy();
    if (deployed == 0 || deployed == -1) return;
    // 8d: the setup file, a relative name taken against the project folder (the process's
    // current folder is left alone: other threads rely on it).
    if (s.BuildSetupFile) {
      const std::wstring package = tempFolder + L"\\" + TextOf(s.VirtualDirectoryName) + L".msi";
      std::wstring name = TextOf(s.SetupFileName);
      std::wstring folder = m_targetFolder;
      const wchar_t* absolute = GENTOR_GetAbsoluteName(name.data(), folder.c_str());
      const std::wstring target = absolute ? absolute : name;
      if (CopyFileW(package.c_str(), target.c_str(), FALSE)) {
        DeleteFileW(package.c_str());
      } else {
        // The package stays where it was built rather than being lost.
        wchar_t text[1200] = {};
        _snwprintf(text, 1199, kxmg::LoadText(kSetupCopyFailed).c_str(), package.c_str(), target.c_str());
        report(text);
        return;
      }
    }
  }
  m_buildSucceeded = 1;
}
