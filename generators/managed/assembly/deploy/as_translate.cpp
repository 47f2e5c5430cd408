// Translation and compilation: runkxcstrans.bat, the assembly information source, the
// translator's response file and the object list, their run, and the clean-up after it.
#include <stdio.h>

#include "deploy/as_deployment.h"
#include "kxgenshare/kxgenshare_dotnet.h"
#include "mg_batch_run.h"
#include "mg_build_files.h"

namespace {

using kxmg::BatchText;

CKX_String Make(const std::wstring& text) { return CKX_String(text.c_str()); }

}  // namespace

// The script's exit code is what BuildAssembly returns: 3 when csc is not found, 1 for the
// translator, 2 for build.bat.
std::wstring KXCSTRANSDeployment::TranslatorScriptText() const {
  const std::wstring w = BatchText(workFolder_);
  // Used twice: before the rename, so that an AssemblyInfo.cs left by a failed build does not
  // block it, and after a successful compilation to remove the generated sources.
  const std::wstring removeSources = L"if exist \"" + w + L"\\*.cs\" del \"" + w + L"\\*.cs\"\n";
  CKX_String flags;
  GetCopySystemDllFlags(&flags);
  // csc runs without arguments only as a probe: 9009 is the interpreter's code for a command it
  // cannot find.
  std::wstring text =
      L"if \"%NET_FRAMEWORK_KX170%\" == \"\" set NET_FRAMEWORK_KX170=%windir%\\Microsoft.NET\\Framework\\v4.0.30319\n"
      L"%NET_FRAMEWORK_KX170%\\csc\n"
      L" if errorlevel 9009 exit 3\n"
      L"setlocal\n";
  text += removeSources;
  // The assembly information waits under the name .bak because the deletion just before would take
  // any .cs file.
  text += L"rename \"" + w + L"\\AssemblyInfo.bak\" \"AssemblyInfo.cs\"\n";
  text += L"\"%KXNET_HOME%\\bin\\kxcstrans\" @\"" + w + L"\\projectinfo.txt\"\n";
  // ERRORLEVEL 1 holds for 1 and above, so a translator code of 7 also ends as 1.
  text += L"if ERRORLEVEL 1 exit 1\n";
  // "call" expands its line once more: the folder's "%" are doubled twice.
  text += L"call build.bat " + TextOf(flags) + L" \"" + BatchText(w) + L"\\csc_output_file_name.txt\"\n";
  // Reached only when build.bat returns, as with "exit /b 1". A plain "exit 4" in it ends the
  // whole interpreter, and 4 is the result.
  text += L"if ERRORLEVEL 1 exit 2\n";
  text += L"\n";
  text += L"@if errorlevel 1 (goto errorend)\n";
  text += removeSources;
  text += L"\ngoto end\n\n:errorend\nexit /b 2\n\n:end\n\nendlocal\n";
  return text;
}

std::wstring KXCSTRANSDeployment::ResourceListText() const { return kxmg::ResourceListText(settings_->ResourceFiles); }

void KXCSTRANSDeployment::WriteTranslatorInputs() {
  NVOAssSettings& s = *settings_;
  kxmg::WriteAssemblyInfoBackup(workFolder_, s);

  KXGTranslatorRequest request;
  request.kind = 3;
  request.targetMode = 1;
  request.targetFile = Make(targetFile_);
  request.debug = s.DebugBuild == 1;
  request.debugSymbols = s.EnableDebugSymbol == 1;
  request.dashes = s.dashesInIdentifiers != 0;
  request.outputFolder = Make(workFolder_);
  std::wstring references;
  // Joined without a leading or trailing separator, as in "c:\r\x.dll;c:\r\y.dll". An empty list
  // leaves the request's field unset, and the response then has no /r: line.
  for (size_t i = 0; i < s.AssemblyFiles.size(); ++i) {
    if (i) references += L";";
    references += TextOf(s.AssemblyFiles[i]);
  }
  if (!references.empty()) request.references = Make(references);
  request.fullRebuild = 1;
  // A bare name is enough because the batch runs in the working folder, where BuildAssembly writes
  // this file.
  request.objectList = Make(L"nvo.txt");
  request.objectNamespace = Make(namespace_);
  request.objectAssembly = Make(assemblyFileName_);
  request.nullHandling = s.useNullableTypes == 1;
  // Key file and container are both handed on; when both are set, the response names the container
  // alone. With signing off, keys still held in the settings are not passed.
  if (s.SignAssembly) {
    request.keyFile = s.StrongnameKeyfile;
    request.delaySign = s.DelaySignOnly != 0;
    request.keyContainer = s.KeyContainerName;
  } else {
    request.keyFile = Make(L"");
    request.delaySign = 0;
    request.keyContainer = Make(L"");
  }
  const std::wstring resources = ResourceListText();
  if (!resources.empty()) request.resources = Make(resources);
  GenResponseFileForKxcstrans(&request, (workFolder_ + L"\\projectinfo.txt").c_str());
}

// The batch file, the translator's inputs and the object list must all be in place before the run.
// After a failed run the batch file is kept; only success deletes it.
int32_t KXCSTRANSDeployment::BuildAssembly() {
  const std::wstring batch = workFolder_ + L"\\runkxcstrans.bat";
  // A batch file that was not written is not run: an earlier build's, kept after its failure,
  // would run in its place.
  const bool written = kxmg::WriteAnsiTextFile(batch, TranslatorScriptText());
  if (!written) WriteLog(L"Error: Cannot create the " + batch + L" file\n");
  CloseLog();
  WriteTranslatorInputs();

  CKX_String objects(L"");
  settings_->BuildObjectListText(&objects);
  const std::wstring objectList = workFolder_ + L"\\nvo.txt";
  if (!kxmg::WriteAnsiTextFile(objectList, TextOf(objects))) {
    // The log was closed above, and WriteLog drops its text without an open log. The -1 is also
    // the answer for a cancelled run, so this line is what tells the two apart.
    OpenLogForAppend();
    WriteLog(L"Error: Cannot create the " + objectList + L" file\n");
    return -1;
  }

  // Run reopens the log itself after the batch ends; without a run it must be done here, or the
  // failure line below would be lost.
  if (!written) OpenLogForAppend();
  const int32_t code = written ? Run(batch, true) : kxmg::kBatchNotStarted;
  // A cancelled Run returns before it reopens the log, so no result line is written.
  if (code == -1) return -1;
  if (code != 0) {
    WriteLog(L"Error: Generating Korvexstudio .NET assemblies failed.\n");
    CloseLog();
    return code;
  }
  WriteLog(L"Generating Korvexstudio .NET assemblies succeeded.\n");
  if (!DeleteFileW(batch.c_str())) WriteLog(L"Warning: Cannot delete the " + batch + L" file.\n");
  // The translator's own log stays in the working folder, where it wrote it.
  return 0;
}
