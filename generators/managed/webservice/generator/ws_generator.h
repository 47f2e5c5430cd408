// KXINVOWebGeneratorImpl: the web-service generator object the IDE creates for a .NET
// web-service project, over the managed generator base. It adds its identity (class id,
// names, icon 119), its settings record, the project text (ws_project.cpp), validation and
// the status summary (ws_validate.cpp), the build sequence (ws_build.cpp), the run request,
// the build macros and the log files. KXINVOWebGeneratorFactoryImpl is what the module's
// CreateKXIGeneratorFactory (ordinal 200) hands out.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "generator_base.h"
#include "kxcommon/kc_ckx_string.h"
#include "kxdevcore/kxgenerator.h"
#include "kxsystem.h"
#include "settings/ws_settings.h"

// {8008E5F2-833D-4D59-8B89-923ADF14D4CE}
inline constexpr GUID CLSID_KXNVOWebGenerator = {
    0x8008E5F2, 0x833D, 0x4D59, {0x8B, 0x89, 0x92, 0x3A, 0xDF, 0x14, 0xD4, 0xCE}};

// The generator's names and its icon's resource id.
#define WS_GENERATOR_NAME L"NVO Web Service Project"
#define WS_GENERATOR_ICON 119
// The folder below the project folder (no separator between) every build works in.
#define WS_TEMP_FOLDER_SUFFIX L"kxcstranstempout"
// The run request the generator hands to the IDE frame (SyNotifyFrame 1026, 1017).
#define WS_RUN_REQUEST_CODE 1026u
#define WS_RUN_REQUEST_SECOND 1017u

// The run request's layout is the frame's (kxsystem.h): 3609 bytes, zero but for the fields.
using WSRunRequest = SyRunRequest;

class KXINVOWebGeneratorImpl : public KXIGeneratorBaseImpl {
 public:
  KXINVOWebGeneratorImpl();
  ~KXINVOWebGeneratorImpl() override;

  // ---- KXIGenerator.
  HRESULT __stdcall LoadProject(KXIGeneratorPersist* stream) override;  // 4 (ws_project.cpp)
  HRESULT __stdcall SaveProject(KXIGeneratorPersist* stream) override;  // 5 (ws_project.cpp)
  // 10: the status summary; the out value is a KXIString** (ws_validate.cpp).
  HRESULT __stdcall GetProjectStatus(int* report) override;
  HRESULT __stdcall Reserved11() override;            // 11 ShowProperties: a modal sheet
  HRESULT __stdcall Reserved18(int* value) override;  // 18 QueryCapabilityA: 1

  // ---- The base's own positions.
  void DoBuild(KXIGeneratorBaseImpl* generator) override;   // 23 (ws_build.cpp)
  void ShowBuildLog() override;                             // 24
  void GetDeployLogPath(CKX_String* path) override;         // 25
  KXMGMacro* GetMacros(int* count) override;                // 26
  int ValidateProject() override;                           // 28 (ws_validate.cpp)
  int RunApplication(HWND owner, void* settings) override;  // 29
  void* GetSettings() override;                             // 30
  KXGBaseProperties* CreatePropertySheet() override;        // 34

  // ---- KXIGeneratorDef.
  HRESULT __stdcall GetClassID(GUID* clsid) override;
  HRESULT __stdcall GetShortName(KXIString** name) override;
  HRESULT __stdcall GetDescription(KXIString** text) override;
  HRESULT __stdcall GetIcon(HICON** icon) override;

  // ---- KXIGeneratorRunProject 4: RunProject, the run request to the IDE frame.
  HRESULT __stdcall Debug() override;

  // The base's project folder (at most 260 characters), the temporary folder (folder +
  // "kxcstranstempout") and the settings' copy of it.
  void SetTempFolder(const wchar_t* folder);
  // The run settings' defaults: the test page of the deployed service in the default browser.
  void ResetRunSettings();
  // The status summary as text (BuildStatusText writes it through a temporary file).
  std::wstring StatusSummary() const;
  HRESULT BuildStatusText(KXIString** text);
  // The run request RunProject hands to the frame (made from the shared heap, zeroed).
  WSRunRequest* MakeRunRequest() const;
  // The paths of the .NET assemblies the current target references (its assembly entries).
  std::vector<std::wstring> TargetAssemblyReferences() const;

  NVOWebSettings m_settings;
  CKX_String m_tempFolder;
  CKX_String m_outputFolder;  // set by each build; ${OutputPath}
  int32_t m_libraryCheckPassed = 0;
};

// A new factory with one reference in *factory: 0; null and KX_GEN_FAIL when memory runs out.
HRESULT KxWsCreateFactory(KXIGeneratorFactory** factory);

class KXINVOWebGeneratorFactoryImpl : public KXIGeneratorFactory {
 public:
  HRESULT __stdcall QueryInterface(const GUID& iid, void** object) override;  // 0
  ULONG __stdcall AddRef() override;                                          // 1
  ULONG __stdcall Release() override;                                         // 2
  HRESULT __stdcall CreateGenerator(KXIUnknown** generator) override;         // 3
  HRESULT __stdcall LockServer(int lock) override;                            // 4 LockCount: 0
  virtual ~KXINVOWebGeneratorFactoryImpl() = default;                         // 5

  uint16_t references = 0;
};
