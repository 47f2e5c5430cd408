// The build of a COM component server (KXICOMGeneratorImpl::Build): the project checked, the
// application's objects rebuilt, the selected classes parsed and inspected, the missing
// GUIDs made, the IDL file, the type library and the C++ sources written, the server
// compiled and linked through the development core's build services, the objects
// consolidated into a library attached to the server, the server registered and deployed.
// Each step is one operation of a build run over the generator's fields.
#pragma once

#include <windows.h>

#include <string>

#include "generator/com_generator.h"

// The library the consolidation writes into the output folder, and what it is appended to.
#define KXCOM_FILE_CONSOLIDATED L"_tmpcons.kxd"

class KXCOMBuildRun {
 public:
  explicit KXCOMBuildRun(KXICOMGeneratorImpl& generator) : generator_(generator) {}
  KXCOMBuildRun(const KXCOMBuildRun&) = delete;
  KXCOMBuildRun& operator=(const KXCOMBuildRun&) = delete;
  ~KXCOMBuildRun();

  // The whole build: 0 or the failing status (KX_GEN_FAIL, E_FAIL, or a status passed on).
  HRESULT Run();

  // The steps.
  HRESULT RebuildObjects(bool full);
  HRESULT MakeClassList();
  HRESULT BuildOptions();
  HRESULT GenerateTypeLibrary();
  HRESULT CompileAndLink();
  HRESULT ConsolidateLibraries();
  HRESULT AttachLibraries();
  HRESULT RegisterServer();
  HRESULT Deploy();

  // The output folder's file (folder, "\", name).
  std::wstring OutputFile(const wchar_t* name) const;
  // The server the link makes: the server name with ".dll" (in-process) or ".exe".
  std::wstring ServerPath() const;

  // With the project's DEBUG-symbol setting off, the build compiles without the "debug"
  // symbol: taken from the IDE's and the application's compiler contexts, given back on
  // every way out. When the application's sources test the symbol, giving it back asks
  // for the IDE's full rebuild (string 150); Yes starts it through the current target and
  // clears the mark in both contexts.
  void TakeDebugSymbol();
  void RestoreDebugSymbol();

 private:
  bool Cancelled();
  void Fail(UINT textId);
  void ReleaseClassList();
  void DeleteSources();

  KXICOMGeneratorImpl& generator_;
  RtSession* application_ = nullptr;  // the application record
  bool debugTaken_ = false;
  bool cancelled_ = false;  // the host asked to stop: no later step runs
};

// Calls a DllRegisterServer of a loaded server so that a fault inside it (an access
// violation, an illegal instruction, a raised error the server does not handle) ends the
// call instead of the process: the call's answer, or E_UNEXPECTED with `*faulted` set.
HRESULT KxComCallGuarded(HRESULT(__stdcall* entry)(), bool* faulted);
