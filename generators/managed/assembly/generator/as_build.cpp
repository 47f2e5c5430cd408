// The assembly build sequence (DoBuild, on the base's worker thread): the run-time libraries
// with the resource list of the first, the translation and compilation into one assembly, the
// post-build commands of the build type, and the setup package, each step announced in the
// output window and its failure reported.
#include <stdio.h>

#include <string>
#include <vector>

#include "deploy/as_deployment.h"
#include "generator/as_generator.h"
#include "kxcommon/kc_lib.h"
#include "kxcommon/kc_path.h"
#include "kxgenshare/kxgenshare.h"
#include "kxruntime/rt_session.h"
#include "mg_batch_run.h"
#include "mg_build_files.h"
#include "mg_module.h"

namespace {

// Status lines and errors (the module's strings).
constexpr UINT kGeneratingAssembly = 34;
constexpr UINT kSetupFailed = 35;
constexpr UINT kMakingSetup = 36;
constexpr UINT kNoCompiler = 139;
constexpr UINT kNoManifestTool = 144;

std::vector<const wchar_t*> Pointers(const std::vector<std::wstring>& texts) {
  std::vector<const wchar_t*> pointers;
  for (const std::wstring& text : texts) pointers.push_back(text.c_str());
  return pointers;
}

}  // namespace

void KXINVOAssGeneratorImpl::DoBuild(KXIGeneratorBaseImpl*) {
  NVOAssSettings& s = m_settings;
  m_buildSucceeded = 0;
  auto report = [this](const std::wstring& text) { ReportError(nullptr, text.c_str(), L"", MB_ICONERROR); };
  auto say = [this](UINT id) { OutputText(kxmg::LoadText(id).c_str()); };

  // 1: nothing to build.
  if (!s.HasAnySelection()) {
    OutputText(L"No NVOs selected!");
    return;
  }

  // 2: what the deployment reads from the settings.
  s.ClearAssemblyFiles();
  for (const std::wstring& path : TargetAssemblyReferences()) s.AssemblyFiles.push_back(CKX_String(path.c_str()));
  s.resourceFolders.clear();
  for (const CKX_String& item : s.ResourceFiles)
    s.resourceFolders.push_back(CKX_String(kxmg::ResourceFolder(TextOf(item)).c_str()));
  s.dashesInIdentifiers = SyProfileGetInt(m_context, L"kx", L"DashesInIdentifiers", 0) == 1 ? 1 : 0;
  s.cancelEvent = m_cancelEvent;
  // The tools run in the working folder: one named relative to the current folder (a project
  // without a target) is made absolute first.
  std::wstring tempFolder = TextOf(s.tempFolder);
  if (!tempFolder.empty()) {
    wchar_t full[1024] = {};
    const DWORD length = GetFullPathNameW(tempFolder.c_str(), 1024, full, nullptr);
    if (length > 0 && length < 1024) tempFolder = full;
    s.tempFolder = CKX_String(tempFolder.c_str());
  }

  // 3: the working folder, made before the deployment opens its log there (else the first
  // build of a project would lose every line the worker logs).
  if (tempFolder.empty() || (!CreateDirectoryW(tempFolder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS))
    return;
  KXCSTRANSDeployment deployment(&s);
  // The package is linked straight to the setup file's full name (a relative name is taken
  // against the project folder, never against the working folder).
  if (!deployment.setupFile_.empty()) {
    std::wstring name = deployment.setupFile_;
    const std::wstring folder = m_targetFolder;
    const wchar_t* absolute = GENTOR_GetAbsoluteName(name.data(), folder.c_str());
    if (absolute && *absolute) deployment.setupFile_ = absolute;
  }

  // 4: the run-time libraries.
  if (!s.KXLibraryFiles.empty()) {
    OutputText(L"Generating KXD files...");
    RtSession* session = m_context ? m_context->session : nullptr;
    std::vector<std::wstring> sessionLibraries;
    if (session) {
      int count = 0;
      wchar_t** paths = RtGetLibraryList(session, &count);
      for (int i = 0; paths && i < count; ++i) sessionLibraries.push_back(paths[i] ? paths[i] : L"");
      if (paths) RtSessionFree(session, paths);
    }
    std::vector<std::wstring> projectLibraries;
    for (const CKX_String& library : s.KXLibraryFiles) projectLibraries.push_back(TextOf(library));
    int built = 0;
    if (projectLibraries.size() < sessionLibraries.size()) {
      const std::vector<const wchar_t*> names = Pointers(sessionLibraries);
      built = BuildRuntimeLibraries(static_cast<int>(names.size()), names.data(), projectLibraries[0].c_str());
    } else {
      const std::vector<const wchar_t*> names = Pointers(projectLibraries);
      built = RegenerateRuntimeLibraries(static_cast<int>(names.size()), names.data(), nullptr, 0);
    }
    // The resource list of the first runtime library: the names of the resource items that
    // are files, one a line.
    std::wstring runtime = projectLibraries[0];
    if (!runtime.empty()) runtime.back() = L'd';
    std::wstring names;
    for (const CKX_String& item : s.ResourceFiles) {
      const std::wstring path = TextOf(item);
      if (!kxmg::IsPlainFile(path)) continue;
      const size_t slash = path.rfind(L'\\');
      names += (slash == std::wstring::npos ? path : path.substr(slash + 1)) + L"\n";
    }
    if (!names.empty() && session) {
      wchar_t folder[1024] = {};
      const wchar_t* library = RtGetDefaultLibrary(session);
      if (library) KcPathGetDirectory(library, folder, 1024);
      KcLibStoreText(RtSessionPool(session), nullptr, nullptr, runtime.c_str(), names.c_str(),
                     static_cast<uint32_t>(names.size() * sizeof(wchar_t)), folder);
    }
    if (!built) return;
  }

  // 5: the assembly. Every code but 0 ends the build: the batch reported a failure (or did not
  // run), and there is no assembly to go on with.
  say(kGeneratingAssembly);
  const int32_t code = deployment.BuildAssembly();
  if (code == 2) {
    ShowCompileErrors((tempFolder + L"\\csc_output_file_name.txt").c_str());
  } else if (code == 3) {
    report(kxmg::LoadText(kNoCompiler));
  } else if (code == 4) {
    report(kxmg::LoadText(kNoManifestTool));
  }
  if (code != 0) return;

  // 6: the post-build commands of the build type.
  const ASStringList& commands = s.DebugBuild ? s.PostBuildCmdLines : s.PostBuildRCmdLines;
  if (RunPostBuildCommands(static_cast<int>(commands.size()), commands.data(), m_cancelEvent) == 0) return;

  // 7: the setup package, linked straight to the setup file's name.
  if (!deployment.setupFile_.empty()) {
    say(kMakingSetup);
    const int32_t deployed = deployment.Deploy();
    if (deployed == 0) report(kxmg::LoadText(kSetupFailed));
    if (deployed != 1) return;
  }
  m_buildSucceeded = 1;
}
