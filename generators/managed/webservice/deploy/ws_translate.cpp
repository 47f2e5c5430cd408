// Translation and compilation: the translator's batch file (runkxcstrans.bat, or
// runkxjstrans.bat for the script target), the assembly information source, the response
// file and the object list, their run, and the clean-up after it.
#include "deploy/ws_deployment.h"

#include <stdio.h>

#include "kxgenshare/kxgenshare_dotnet.h"
#include "mg_build_files.h"

namespace {

CKX_String Make(const std::wstring& text) { return CKX_String(text.c_str()); }

// Creates the folder; an existing one is accepted.
bool MakeFolder(const std::wstring& folder) {
  // Creates just the last level of the path, so the parent folder must exist already.
  return CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

}  // namespace

void KXCSTRANSDeployment::GetBinFolder(CKX_String* folder) const {
  if (folder) folder->AssignText(nullptr, (webAppFolder_ + L"\\bin").c_str());
}

// Writes more than the batch file: for the default target it also prepares AssemblyInfo.bak and
// projectinfo.txt, which that batch file uses, so it must be called before RunBatch. The script
// target has its options on the command line and returns early.
void KXCSTRANSDeployment::WriteTranslatorScript(const std::wstring& batchFile, bool scriptTarget) {
  const std::wstring w = BatchText(webAppFolder_);
  const std::wstring t = BatchText(TempFolder());
  const std::wstring v = BatchText(virtualDirectory_);
  std::wstring text;
  if (scriptTarget) {
    text = L"\"%KXNET_HOME%\\bin\\kxjstrans\" /t:xsjs /kxt:\"" + BatchText(targetFile_) +
           L"\" /debug:+ /debugsymbol:+ /dash:+ /trace:57 /kxd:+ /o:\"" + w +
           L"\" /rebuild:full /manifest:(null) /nvo:\"" + w +
           L"\\nvo.txt\" /nvons:KXXSJS /null:-\n"
           // The translator's code ends the interpreter, as every interpreter hands it on.
           L"exit %errorlevel%\n";
  } else {
    CKX_String flags;
    GetCopySystemDllFlags(&flags);
    // csc is started once without arguments just to see whether it is there: 9009 is the
    // interpreter's code for a command it cannot find, and the batch file then ends with 3. The
    // later exits are 1 for the translator and 2 for build.bat, and the caller gets these numbers
    // as the result.
    text =
        L"if \"%NET_FRAMEWORK_KX170%\" == \"\" set "
        L"NET_FRAMEWORK_KX170=%windir%\\Microsoft.NET\\Framework\\v4.0.30319\n"
        L"%NET_FRAMEWORK_KX170%\\csc\n"
        L" if errorlevel 9009 exit 3\n";
    // The output of an earlier run is removed before translating. The pattern *.cs would take
    // AssemblyInfo.cs too, so that source waits as AssemblyInfo.bak and gets its real name only
    // after these deletions.
    for (const wchar_t* pattern : {L"*.asmx", L"*.html", L"*.css", L"*.cs", L"*.aspx", L"*.htm", L"*.js", L"*.resx",
                                   L"*.asax", L"build.bat", L"web.config"}) {
      text += L"if exist \"" + w + L"\\" + pattern + L"\" del \"" + w + L"\\" + pattern + L"\"\n";
    }
    for (const std::wstring& folder :
         {w + L"\\bin", w + L"\\images", w + L"\\scripts", w + L"\\temp", w + L"\\..\\" + v + L"_root"}) {
      text += L"if exist \"" + folder + L"\" rd /s /q \"" + folder + L"\"\n";
    }
    text += L"rename \"" + w + L"\\AssemblyInfo.bak\" \"AssemblyInfo.cs\"\n";
    text += L"\"%KXNET_HOME%\\bin\\kxcstrans\" @\"" + t + L"\\projectinfo.txt\"\n";
    text += L"if ERRORLEVEL 1 exit 1\n";
    // "call" expands the line once more: its "%" are doubled twice.
    text += L"call build.bat " + TextOf(flags) + L" \"" + BatchText(t) + L"\\csc_output_file_name.txt\"\n";
    text += L"if ERRORLEVEL 1 exit 2\n";
    // The generated sources are deleted only after a successful build, as a failure has left the
    // batch file before this line.
    text += L"if exist \"" + w + L"\\*.cs\" del \"" + w + L"\\*.cs\"\n";
  }
  if (!WriteTextFile(batchFile, text)) {
    WriteLog(L"Error: Cannot create the " + batchFile + L" file\n");
    return;
  }
  if (scriptTarget) return;

  NVOWebSettings& s = *settings_;
  kxmg::WriteAssemblyInfoBackup(webAppFolder_, s);

  KXGTranslatorRequest request;
  request.kind = 2;
  request.targetMode = 0;
  request.libraryList = s.buildText;
  request.application = s.appName;
  // Only the value 1 turns these two on, while any value but 0 turns the dashes on.
  request.debug = s.DebugBuild == 1;
  request.debugSymbols = s.EnableDebugSymbol == 1;
  request.dashes = s.dashesInIdentifiers != 0;
  request.outputFolder = Make(webAppFolder_);
  std::wstring references;
  for (size_t i = 0; i < s.AssemblyFiles.size(); ++i) {
    // The separator goes before each entry except the first, so a.dll and b.dll give a.dll;b.dll
    // and an empty list gives an empty text.
    if (i) references += L";";
    references += TextOf(s.AssemblyFiles[i]);
  }
  request.references = Make(references);
  request.webApplication = Make(virtualDirectory_);
  request.nullHandling = 0;
  request.fullRebuild = 1;
  // Key file, delay signing and key container are passed on only when signing is switched on, so
  // values still standing in the settings have no effect otherwise.
  request.keyFile = s.SignAssembly ? s.StrongnameKeyfile : Make(L"");
  request.delaySign = s.SignAssembly ? (s.DelaySignOnly != 0) : 0;
  request.keyContainer = s.SignAssembly ? s.KeyContainerName : Make(L"");
  // BuildAssembly writes this file under the same condition before it calls this method.
  if (s.SecurityType == kWSSecurityCustom) request.permissionFile = Make(webAppFolder_ + L"\\securityperms.txt");
  GenResponseFileForKxcstrans(&request, (TempFolder() + L"\\projectinfo.txt").c_str());
}

// Returns 0 for success, -1 as handed on from RunBatch, kWSDeployFailure when the folder cannot be
// made, and otherwise the exit code of the batch file. On success the log is left open for the
// steps that follow; after a failing batch file it is closed.
int32_t KXCSTRANSDeployment::BuildAssembly() {
  if (!MakeFolder(webAppFolder_)) return kWSDeployFailure;
  const std::wstring permissions = webAppFolder_ + L"\\securityperms.txt";
  bool wrotePermissions = false;
  if (settings_->SecurityType == kWSSecurityCustom) {
    std::wstring text;
    for (const WSCustomPermission& entry : settings_->CustomSecurity)
      text += TextOf(entry.CustomSecurityDetail) + L"\n";
    wrotePermissions = WriteTextFile(permissions, text);
  }
  const std::wstring batch = webAppFolder_ + L"\\runkxcstrans.bat";
  WriteTranslatorScript(batch, false);
  WSBatchRun run;
  run.batchFile = batch;
  run.workFolder = webAppFolder_;
  run.redirect = 2;
  const int32_t code = RunBatch(run);
  // build.bat is removed whatever the outcome, before the result is looked at.
  DeleteFileW((webAppFolder_ + L"\\build.bat").c_str());
  if (code == -1) return -1;
  OpenLogForAppend();
  if (code != 0) {
    WriteLog(L"Error: Generating Korvexstudio .NET assemblies failed.\n");
    CloseLog();
    return code;
  }
  WriteLog(L"Generating Korvexstudio .NET assemblies succeeded.\n");
  if (!DeleteFileW(batch.c_str())) WriteLog(L"Warning: Cannot delete the " + batch + L" file.\n");
  if (wrotePermissions && !DeleteFileW(permissions.c_str()))
    WriteLog(L"Warning: Cannot delete the " + permissions + L" file.\n");
  if (!MoveFileW((webAppFolder_ + L"\\log.txt").c_str(), (TempFolder() + L"\\log.txt").c_str()))
    WriteLog(L"Warning: Cannot copy the log.txt file to the output directory.\n");
  return 0;
}

// Gives the same results as BuildAssembly, with -1 also standing for an object list that cannot be
// written.
int32_t KXCSTRANSDeployment::BuildScriptTarget() {
  if (!MakeFolder(webAppFolder_)) return kWSDeployFailure;
  const std::wstring batch = webAppFolder_ + L"\\runkxjstrans.bat";
  WriteTranslatorScript(batch, true);
  CloseLog();

  NVOWebSettings& s = *settings_;
  KXGTranslatorRequest request;
  request.kind = 3;
  request.targetMode = 1;
  request.targetFile = Make(targetFile_);
  request.debug = s.DebugBuild == 1;
  request.debugSymbols = s.EnableDebugSymbol == 1;
  request.dashes = s.dashesInIdentifiers != 0;
  request.outputFolder = Make(webAppFolder_);
  request.references = Make(L"");
  request.objectList = Make(L"nvo.txt");
  request.nullHandling = 0;
  request.objectNamespace = Make(L"");
  request.objectAssembly = Make(L"");
  request.fullRebuild = 1;
  request.delaySign = 0;
  const std::wstring resources = kxmg::ResourceListText(s.ResourceFiles);
  if (!resources.empty()) request.resources = Make(resources);
  GenResponseFileForKxcstrans(&request, (webAppFolder_ + L"\\projectinfo.txt").c_str());

  CKX_String objects(L"");
  s.BuildObjectListText(&objects);
  const std::wstring objectList = webAppFolder_ + L"\\nvo.txt";
  // nvo.txt is the file named by the /nvo option in the batch file, so without it the translator
  // is not started. The log was closed above and is opened just for this message.
  if (!WriteTextFile(objectList, TextOf(objects))) {
    OpenLogForAppend();
    WriteLog(L"Error: Cannot create the " + objectList + L" file\n");
    CloseLog();
    return -1;
  }

  WSBatchRun run;
  run.batchFile = batch;
  run.workFolder = webAppFolder_;
  run.redirect = 1;
  const int32_t code = RunBatch(run);
  if (code == -1) return -1;
  OpenLogForAppend();
  if (code != 0) {
    WriteLog(L"Error: Generating Korvexstudio .NET assemblies failed.\n");
    CloseLog();
    return code;
  }
  WriteLog(L"Generating Korvexstudio .NET assemblies succeeded.\n");
  if (!DeleteFileW(batch.c_str())) WriteLog(L"Warning: Cannot delete the " + batch + L" file.\n");
  // This copy may overwrite an earlier log.txt, and the one in the web application folder stays,
  // whereas BuildAssembly moves its log away.
  if (!CopyFileW((webAppFolder_ + L"\\log.txt").c_str(), (TempFolder() + L"\\log.txt").c_str(), FALSE))
    WriteLog(L"Warning: Cannot copy the log.txt file to the output directory.\n");
  return 0;
}
