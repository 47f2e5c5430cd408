// KXINVOAssGeneratorImpl: the generator object the IDE creates for a .NET assembly project,
// over the managed generator base. It adds its identity (class id, names, icon 119), its
// settings record and temporary folder, the project text (as_project.cpp), validation and
// the status summary (as_validate.cpp), the build sequence (as_build.cpp), the run request,
// the build macros and the log files. KXINVOAssGeneratorFactoryImpl is what the module's
// CreateKXIGeneratorFactory (ordinal 200) hands out.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "generator_base.h"
#include "kxcommon/kc_ckx_string.h"
#include "kxdevcore/kxgenerator.h"
#include "kxsystem.h"
#include "settings/as_settings.h"

// {3DB3D5BD-3352-4EE9-BD0A-1C510AB3F431}
inline constexpr GUID CLSID_KXNVOAssGenerator = {
    0x3DB3D5BD, 0x3352, 0x4EE9, {0xBD, 0x0A, 0x1C, 0x51, 0x0A, 0xB3, 0xF4, 0x31}};

// The generator's names (the same text as the web-service generator's) and its icon's id.
#define AS_GENERATOR_NAME L"NVO Web Service Project"
#define AS_GENERATOR_ICON 119
// The run request the generator hands to the IDE frame (SyNotifyFrame 1026, 1017).
#define AS_RUN_REQUEST_CODE 1026u
#define AS_RUN_REQUEST_SECOND 1017u

using ASRunRequest = SyRunRequest;

class KXINVOAssGeneratorImpl : public KXIGeneratorBaseImpl {
 public:
  KXINVOAssGeneratorImpl();
  ~KXINVOAssGeneratorImpl() override;

  // ---- KXIGenerator.
  HRESULT __stdcall LoadProject(KXIGeneratorPersist* stream) override;  // 4 (as_project.cpp)
  HRESULT __stdcall SaveProject(KXIGeneratorPersist* stream) override;  // 5 (as_project.cpp)
  // 10: the status summary; the out value is a KXIString** (as_validate.cpp).
  HRESULT __stdcall GetProjectStatus(int* report) override;
  HRESULT __stdcall Reserved11() override;            // 11 ShowProperties: a modal sheet
  HRESULT __stdcall Reserved18(int* value) override;  // 18 QueryCapabilityA: 1

  // ---- The base's own positions.
  void DoBuild(KXIGeneratorBaseImpl* generator) override;   // 23 (as_build.cpp)
  void ShowBuildLog() override;                             // 24
  void GetDeployLogPath(CKX_String* path) override;         // 25
  KXMGMacro* GetMacros(int* count) override;                // 26
  int ValidateProject() override;                           // 28 (as_validate.cpp)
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

  // The project folder (at most 259 characters; the base's), the temporary folder (folder +
  // "kxcstransdotnettempout") and the settings' copy of it.
  void SetProjectFolder(const wchar_t* folder);
  // The run settings emptied (application, arguments and start folder empty texts).
  void ResetRunSettings();
  // The status summary as text (BuildStatusText writes it through a temporary file).
  std::wstring StatusSummary() const;
  HRESULT BuildStatusText(KXIString** text);
  // The run request RunProject hands to the frame (made from the shared heap, zeroed).
  ASRunRequest* MakeRunRequest() const;
  // The paths of the .NET assemblies the current target references (its assembly entries).
  std::vector<std::wstring> TargetAssemblyReferences() const;
  // The build's output folder: the settings' temporary folder (a full path once a build ran) +
  // "\bin".
  std::wstring OutputFolder() const;

  NVOAssSettings m_settings;
  CKX_String m_tempFolder;  // the project folder followed directly by AS_TEMP_FOLDER_SUFFIX
};

// A new factory with one reference in *factory: 0; null and KX_GEN_FAIL when memory runs out.
HRESULT KxAsCreateFactory(KXIGeneratorFactory** factory);

class KXINVOAssGeneratorFactoryImpl : public KXIGeneratorFactory {
 public:
  HRESULT __stdcall QueryInterface(const GUID& iid, void** object) override;  // 0
  ULONG __stdcall AddRef() override;                                          // 1
  ULONG __stdcall Release() override;                                         // 2
  HRESULT __stdcall CreateGenerator(KXIUnknown** generator) override;         // 3
  HRESULT __stdcall LockServer(int lock) override;                            // 4 LockCount: 0
  virtual ~KXINVOAssGeneratorFactoryImpl() = default;                         // 5

  uint16_t references = 0;
};
