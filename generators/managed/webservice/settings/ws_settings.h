// The settings record of a web-service project: everything the project text stores, the
// pages edit and the build reads (virtual directory, server, setup file, the file lists, the
// build type and post-build commands, the version block, signing, code-access security),
// the object information model of the target, and the two texts the build hands to outside
// tools: the web-service configuration XML (kxnetwscfg.xml) and the object list (nvo.txt).
#pragma once

#include <windows.h>

#include <stdint.h>

#include <vector>

#include "kxcommon/kc_ckx_string.h"
#include "kxgenshare/kxgenshare_names.h"

struct NVOsInfo;
struct SyIdeContext;

// A list of texts owned by the record; Clear releases every string and empties it.
using WSStringList = std::vector<CKX_String>;

// One custom code-access permission of the project.
struct WSCustomPermission {
  CKX_String CustomSecurityName;    // the permission's type name
  CKX_String CustomSecurityDetail;  // its IPermission XML
  int32_t CustomSecurityIsDefault = 0;
};

// The security types.
constexpr int32_t kWSSecurityFullTrust = 0;
constexpr int32_t kWSSecurityCustom = 1;
// The target kind built by the script translator and never deployed to a web server.
constexpr int32_t kWSTargetKindScript = 9;
// The kind a record holds until the workspace tells it the current target's.
constexpr int32_t kWSTargetKindDefault = 5;

class NVOWebSettings {
 public:
  NVOWebSettings();
  ~NVOWebSettings();
  NVOWebSettings(const NVOWebSettings&) = delete;
  NVOWebSettings& operator=(const NVOWebSettings&) = delete;

  // The current target's kind from the IDE context's current-target service (its slot 13):
  // true when obtained; without the service `kind` keeps its value.
  static bool QueryTargetKind(SyIdeContext* context, int32_t* kind);

  // The defaults a new project takes from the application's name: the virtual directory is
  // the name, no setup file, server "localhost", code namespace "cns_" + name, every
  // function listed.
  void SetApplicationDefaults(const wchar_t* applicationName);

  // The clear operation of each list (the resource list also drops its folders and
  // subfolder flags).
  void ClearResourceFiles();
  void ClearAssemblyFiles();
  void ClearKXLibraryFiles();
  void ClearWin32DllFiles();
  void ClearPostBuildCmdLines();
  void ClearPostBuildRCmdLines();
  void ClearCustomSecurity();

  // Replaces the text with the web-service configuration document (root WSConfigs); every
  // inserted value is escaped for XML.
  void BuildWebServiceConfigText(CKX_String* text) const;
  // Appends one line per object with a selected function: the object list the script
  // translator reads.
  void BuildObjectListText(CKX_String* text) const;

  // Replaces the information model by `model` (owned from now on; null frees the old one).
  void SetModel(NVOsInfo* model);

  // ---- Fields, in the record's order.
  SyIdeContext* context = nullptr;  // not owned
  NVOsInfo* nvoInfo = nullptr;      // owned
  CKX_String targetFile;
  CKX_String buildText;  // the library list the build copies from its request
  CKX_String tempFolder;
  CKX_String appName;
  CKX_String logFileName;
  CKX_String VirtualDirectoryName;
  int32_t BuildSetupFile = 0;
  CKX_String SetupFileName;
  CKX_String ServerName;
  CKX_String InitialCurrentDirectory;
  CKX_String CodeNamespace;
  int32_t IgnoreUnsupportedFeatures = 0;
  int32_t SupportNillable = 0;
  WSStringList ResourceFiles;
  WSStringList resourceFolders;             // one per resource entry, filled by the build
  std::vector<int32_t> resourceSubfolders;  // one per resource entry: 1 includes subfolders
  WSStringList AssemblyFiles;
  WSStringList KXLibraryFiles;
  WSStringList Win32DllFiles;
  WSStringList PostBuildCmdLines;
  WSStringList PostBuildRCmdLines;
  int32_t dashesInIdentifiers = 0;
  HANDLE cancelEvent = nullptr;  // not owned
  int32_t DebugBuild = 1;
  int32_t EnableDebugSymbol = 1;
  CKX_String productName;
  CKX_String companyName;
  CKX_String description;
  CKX_String copyright;
  CKX_String productVersionText;
  CKX_String fileVersionText;
  KXGVersionNumbers assemblyVersion;
  KXGVersionNumbers productVersion;
  KXGVersionNumbers fileVersion;
  int32_t SignAssembly = 0;
  CKX_String StrongnameKeyfile;
  int32_t DelaySignOnly = 0;
  int32_t AllowPartiallyTrustedCallers = 0;
  CKX_String KeyContainerName;
  int32_t SecurityType = kWSSecurityFullTrust;
  // The custom permission entries; their number is the project's CustomSecurityCount.
  std::vector<WSCustomPermission> CustomSecurity;
  int32_t targetKind = kWSTargetKindDefault;
};

// The text with the five XML special characters replaced by their entities.
CKX_String WSXmlEscape(const CKX_String& text);
