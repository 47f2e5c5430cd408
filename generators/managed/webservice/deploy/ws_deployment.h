// The outside work of one web-service build: the batch files, scripts and input files of the
// outside tools (translators, C# compiler, web-service emitter, strong-name tool, WiX tools,
// the web server's tools), their runs through the command interpreter with the build's
// cancel event watched, and the deployment log DeployLog.txt in the build's temporary folder.
// The build sequence makes one object over the project's settings on the worker thread, calls
// its operations in a fixed order and destroys it at the end of the build.
#pragma once

#include <windows.h>

#include <stdio.h>
#include <stdint.h>

#include <string>

#include "kxcommon/kc_ckx_string.h"
#include "settings/ws_settings.h"

// The generator family's general failure code.
constexpr int32_t kWSDeployFailure = static_cast<int32_t>(0x80043c00);
// A batch run whose process could not be started (no process handle, e.g. a refused
// elevation): nothing was waited for and the step failed.
constexpr int32_t kWSRunNotStarted = -2;
// The longest text of a path or name the deployment writes into its files and commands.
constexpr size_t kWSMaxDeployText = 255;

// How one batch file is run by the command interpreter.
struct WSBatchRun {
  std::wstring batchFile;   // full name; quoted on the command line
  std::wstring workFolder;  // the process's working folder
  // 0 no redirection, 1 " >> log", 2 " >> log 2>>&1" (the log is closed while it runs).
  int redirect = 0;
  bool platformStart = false;  // elevation ("RunAs") on Windows 6 and later
  bool unicodeOutput = false;  // "/U /d /c call " instead of "/d /c call "
  bool watchCancel = true;     // wait on the cancel event too
};

class KXCSTRANSDeployment {
 public:
  explicit KXCSTRANSDeployment(NVOWebSettings* settings);
  virtual ~KXCSTRANSDeployment();
  KXCSTRANSDeployment(const KXCSTRANSDeployment&) = delete;
  KXCSTRANSDeployment& operator=(const KXCSTRANSDeployment&) = delete;

  // ---- The operations, in slot order.
  // The setup package through WiX: 1 built, 0 failed, -1 cancelled (ws_setup.cpp).
  virtual int32_t BuildSetupPackage();
  // The web server's check: 1 found, -1, -5, -9, -10 (ws_server.cpp).
  virtual int32_t CheckWebServer();
  // The translation and compilation of the web service: the exit code of runkxcstrans.bat
  // (0, 1 translator, 2 build.bat, 3 no C# compiler, 4 no manifest tool, or build.bat's own),
  // -1 cancelled, kWSRunNotStarted, kWSDeployFailure when the web application folder cannot
  // be made.
  virtual int32_t BuildAssembly();
  // The same for target kind 9 through runkxjstrans.bat; -1 also when nvo.txt is not written.
  virtual int32_t BuildScriptTarget();
  // The direct deployment: 1 deployed, 0 failed, -1 cancelled (ws_server.cpp).
  virtual int32_t DeployToServer();
  // BuildSetupPackage when the setup-package flag is set, else DeployToServer.
  virtual int32_t Deploy();
  // The virtual directory's script; the batch file's name in `batchFile`: 1 (ws_scripts.cpp).
  virtual int32_t WriteVirtualDirectoryScript(CKX_String* batchFile);

  // ---- Translation and compilation (ws_translate.cpp).
  // {W}\bin, the folder of the built assembly.
  void GetBinFolder(CKX_String* folder) const;
  // Writes the translator's batch file and, for the web service, AssemblyInfo.bak and the
  // response file {T}\projectinfo.txt.
  void WriteTranslatorScript(const std::wstring& batchFile, bool scriptTarget);

  // ---- Strong-name check, service files, test page (ws_service_files.cpp).
  // 0 when the strong-name tool reports {W}\bin\{V}.dll as delay-signed, 1 otherwise.
  int32_t VerifyStrongName(const wchar_t* sdkFolder);
  // Runs the web-service emitter over kxnetwscfg.xml: its exit code, -1 cancelled,
  // kWSRunNotStarted. `emitterLog` becomes {W}\KXWSEmit.log.
  int32_t EmitServiceFiles(CKX_String* emitterLog, int32_t verified, const wchar_t* sdkFolder);
  // Writes {W}\kxnetwscfg.xml (UTF-16, no mark) and gives its name.
  void WriteServiceConfig(std::wstring* fileName);
  // Writes {W}\fileName with one link per object with a selected function: true.
  bool WriteTestPage(const wchar_t* fileName);

  // ---- The log and the runs (ws_deployment.cpp).
  // Empty when every path and name fits kWSMaxDeployText; else the first value that does
  // not (the build fails before anything runs).
  const std::wstring& OverlongValue() const { return overlong_; }
  // Appends the text to the log when it is open (ANSI code page, text mode).
  void WriteLog(const wchar_t* text);
  void WriteLog(const std::wstring& text) { WriteLog(text.c_str()); }
  void OpenLogForAppend();
  void CloseLog();
  bool LogIsOpen() const { return log_ != nullptr; }
  // Runs the batch: its exit code, -1 cancelled (the process and its first child ended,
  // the log left closed), kWSRunNotStarted ("Error: Cannot start NAME." logged). A
  // redirected run closes the log before the start and opens it again for appending when
  // the process has ended.
  int32_t RunBatch(const WSBatchRun& run);
  // A temporary name in `folder` (prefix "kx", the made file deleted) with `extension`
  // appended; empty when none can be made.
  static std::wstring TempName(const std::wstring& folder, const wchar_t* extension);
  // Writes the text to a new file in text mode (ANSI code page, LF -> CR LF): false when it
  // cannot be created.
  static bool WriteTextFile(const std::wstring& path, const std::wstring& text);
  // The value with every "%" doubled, as a batch line must hold it.
  static std::wstring BatchText(const std::wstring& value);
  // One xcopy line a resource entry (of the first resourceCount_) into `common` + its
  // folder without ":" (a folder entry, ending in "\\", copies its files, and with its
  // subfolders flag the folders below): the file-copy and the harvest scripts share them.
  std::wstring ResourceCopyLines(const std::wstring& common) const;

  // ---- Fields (texts of at most kWSMaxDeployText characters; longer ones are recorded in
  // OverlongValue, never cut).
  FILE* log_ = nullptr;
  std::wstring server_;
  std::wstring webAppFolder_;      // {W} = tempFolder\VirtualDirectoryName
  std::wstring virtualDirectory_;  // {V}
  std::wstring targetFile_;
  std::wstring siteRoot_;
  std::wstring logPath_;
  std::wstring logFileName_;
  int32_t remoteServer_ = 0;
  int32_t setupPackage_ = 0;
  int32_t resourceCount_ = 0;
  int32_t assemblyCount_ = 0;
  int32_t libraryCount_ = 0;
  NVOWebSettings* settings_ = nullptr;  // not owned
  std::wstring port_;
  CKX_String site_;
  int32_t serverMajorVersion_ = 0;
  CKX_String serverInstallFolder_;

  // ---- Web server, scripts, direct deployment, setup package (ws_server*.cpp,
  // ws_scripts.cpp, ws_setup.cpp): members of their own below.

  // The web server's name made canonical against this machine's host name and first IPv4
  // address (both in lower case, possibly empty): "localhost", this machine's address,
  // "127.0.0.1" and the host name (letters A-Z in any case) give the host name, local;
  // another name is resolved (`resolve`: its first IPv4 address as dotted text, false when it
  // cannot be resolved) and becomes that address, local again when it is this machine's
  // address or "127.0.0.1". 1 with `server` and `remote` set, -9 when it cannot be resolved.
  using WSResolveName = bool (*)(const std::string& ansiName, std::wstring* address);
  static int32_t CanonicalServer(std::wstring* server, const std::wstring& hostName, const std::wstring& hostAddress,
                                 WSResolveName resolve, int32_t* remote);
  // The site root as the server itself sees it ({Q}): for a remote server the character
  // before the first "$" of the site root, ":" and the text after that "$"; else the root.
  std::wstring ServerSiteRoot() const;
  // The deployment batch file {T}\deploytoserver.bat and the file-copy batch file it calls;
  // false (logged) when the deployment batch file cannot be written.
  bool WriteDeployScript(const std::wstring& batchFile);
  void WriteFileCopyScript(const std::wstring& batchFile);
  // The web server's configuration scripts; each out string names the batch file that the
  // deployment batch calls.
  void WriteAppPoolSettingsScript(CKX_String* batchFile);
  void WriteFolderConfigScript(CKX_String* batchFile);
  void WriteFolderPermissionScript(const std::wstring& batchFile, const std::wstring& applicationFolder);
  void WriteRemoteLaunchVbs(const std::wstring& file);
  void WriteVirtualDirectoryVbs(const std::wstring& file);
  // `deleteLast` empty: the batch file deletes itself.
  void WriteCreateFolderScript(const std::wstring& batchFile, const std::wstring& folder, const std::wstring& script,
                               const std::wstring& deleteLast);
  void WriteAppPoolScript(const std::wstring& batchFile, const std::wstring& folder, const std::wstring& toolFolder,
                          const std::wstring& deleteLast);
  // The text of the application pool script (its arguments: appcmd's listing, appcmd).
  static std::wstring AppPoolScriptText();
  // The setup package's two batch files (false when one cannot be written) and the two WiX
  // sources patched in place.
  bool WriteWixHarvestScript(const std::wstring& batchFile);
  bool WriteWixCompileScript(const std::wstring& batchFile);
  void PatchProductList(const std::wstring& file, const std::wstring& folderName);
  void PatchSourceFile();
  // The patch of a WiX source's 8-bit text: everything before the first "<" dropped, each
  // "PUT-GUID-HERE" given a new GUID of its own, then the replacements (`productList` true:
  // the first "TARGETDIR" becomes "INSTALLDIR" and every "SourceDir" `folderName`; false:
  // "$VirtualDirectory$" and "$ProductName$" become `virtualDirectory`, "$Version$" "1.0.0",
  // "$Company$" "Norrant").
  static std::string PatchWixText(std::string text, bool productList, const std::string& folderName,
                                  const std::string& virtualDirectory);
  // {T}, the build's temporary folder.
  std::wstring DeployTempFolder() const;

 private:
  std::wstring TempFolder() const;
  void CheckLength(const std::wstring& value);
  std::wstring overlong_;
};
