// The outside work of one assembly build: the translator's response file, the assembly
// information source, the object list nvo.txt and the batch file runkxcstrans.bat, their run
// through the command interpreter (the script-to-C# translator, then the product's C# build
// script) with the build's cancel event watched, and the setup package through the WiX tools.
// Everything is reported into the deployment log in the working folder. The build sequence
// makes one object over the project's settings on the worker thread, calls BuildAssembly and
// Deploy, and destroys it.
#pragma once

#include <windows.h>

#include <stdint.h>
#include <stdio.h>

#include <string>

#include "settings/as_settings.h"

// The operation table holds the three operations alone, in their slot order (the class is
// final: its destructor needs no slot).
class KXCSTRANSDeployment final {
 public:
  // Copies the texts and counts of the settings and creates (truncates) the log file
  // {W}\logFileName for writing; a log that cannot be created drops every later line.
  explicit KXCSTRANSDeployment(NVOAssSettings* settings);
  ~KXCSTRANSDeployment();
  KXCSTRANSDeployment(const KXCSTRANSDeployment&) = delete;
  KXCSTRANSDeployment& operator=(const KXCSTRANSDeployment&) = delete;

  // ---- The operations, in slot order (0, 1, 2).
  // The setup package through WiX: 1 built, 0 failed, -1 cancelled (as_setup.cpp).
  virtual int32_t BuildSetupPackage();
  // The translation and compilation: 0, or the batch file's exit code (1 translator failed,
  // 2 build script failed, 3 no C# compiler, 4 no manifest tool, or the build script's own),
  // -1 when cancelled or nvo.txt cannot be written, kxmg::kBatchNotStarted when the
  // interpreter could not be started (as_translate.cpp).
  virtual int32_t BuildAssembly();
  // BuildSetupPackage when a setup file is asked for, else 1.
  virtual int32_t Deploy();

  // ---- The texts the runs are made of (as_translate.cpp, as_setup.cpp).
  // runkxcstrans.bat's 22 lines, each ended by LF.
  std::wstring TranslatorScriptText() const;
  // The translator's resource list: one "ENTRY","NAME" item per resource entry that names an
  // existing file (folders and missing files left out), joined by ";".
  std::wstring ResourceListText() const;
  // Writes {W}\AssemblyInfo.bak and the response file {W}\projectinfo.txt.
  void WriteTranslatorInputs();
  // mymkmsi.bat's and compilewix.bat's texts (the latter without a final line end).
  std::wstring HarvestScriptText() const;
  std::wstring CompileScriptText() const;
  // The rewrite of heat's productlist.wxs: everything before the first "<" dropped, each
  // "PUT-GUID-HERE" a new GUID of its own, each "SourceDir" "bin".
  static std::string PatchProductListText(std::string text);
  // The rewrite of the product's template nvoassembly.wxs: everything before the first "<"
  // dropped, each "$GUID$" a new GUID of its own, "$ProductName$" the product name (else the
  // assembly file name), "$Company$" the company (else "Talvern"), "$Version$" the product
  // version text (else "1.0"); the values XML-escaped, in UTF-8 when the template declares
  // it, else in the ANSI code page.
  std::string PatchTemplateText(std::string text) const;

  // ---- The log.
  // Appends the text when the log is open (ANSI code page, text mode).
  void WriteLog(const std::wstring& text);
  void OpenLogForAppend();
  void CloseLog();
  bool LogIsOpen() const { return log_ != nullptr; }

  // ---- Fields.
  FILE* log_ = nullptr;
  std::wstring assemblyFileName_;
  std::wstring workFolder_;  // {W}, the settings' tempFolder
  std::wstring namespace_;
  std::wstring targetFile_;
  std::wstring logPath_;  // {W}\logFileName
  std::wstring logFileName_;
  // The name light writes the package to: the settings' SetupFileName, which the build
  // replaces by its full name against the project folder.
  std::wstring setupFile_;
  int32_t setupPackage_ = 0;  // 1 when SetupFileName is not empty
  int32_t resourceCount_ = 0;
  int32_t assemblyCount_ = 0;
  int32_t libraryCount_ = 0;
  NVOAssSettings* settings_ = nullptr;  // not owned

 private:
  // One run of {W}\name over the interpreter with the log closed meanwhile: its exit code,
  // -1 cancelled, kxmg::kBatchNotStarted. `redirect` appends both output streams to the log.
  int32_t Run(const std::wstring& batchFile, bool redirect);
};
