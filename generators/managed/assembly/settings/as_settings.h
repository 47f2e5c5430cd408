// The settings record of a .NET assembly project: everything its project text stores, the
// pages edit and the build reads (namespace, assembly and setup file names, the file lists,
// the build type and post-build commands, the version block, signing), the object
// information model of the target, and the object list text the script translator reads
// (nvo.txt). Also the escaping of descriptions, which the model, the project text, the
// object list and the Objects page hold in escaped form.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <string>
#include <vector>

#include "kxcommon/kc_ckx_string.h"
#include "kxgenshare/kxgenshare_names.h"

struct NVOsInfo;
struct SyIdeContext;

// A list of texts owned by the record; a clear releases every string and empties it.
using ASStringList = std::vector<CKX_String>;

// The working folder's suffix: the project folder followed directly by it (no separator).
#define AS_TEMP_FOLDER_SUFFIX L"kxcstransdotnettempout"

class NVOAssSettings {
 public:
  NVOAssSettings();
  ~NVOAssSettings();
  NVOAssSettings(const NVOAssSettings&) = delete;
  NVOAssSettings& operator=(const NVOAssSettings&) = delete;

  // Takes the context, builds the information model over it, fills KXLibraryFiles from the
  // model's library records (one per entry of the session's library list) and prunes every
  // object's functions.
  void Initialize(SyIdeContext* ideContext);
  // The defaults a new project takes from the application's name: the namespace is the name,
  // no setup file, the assembly file name + ".dll", supported types only 0.
  void SetApplicationDefaults(const wchar_t* applicationName);

  // The clear operation of each list (the resource list also drops its folders and
  // subfolder flags).
  void ClearResourceFiles();
  void ClearAssemblyFiles();
  void ClearKXLibraryFiles();
  void ClearWin32DllFiles();
  void ClearPostBuildCmdLines();
  void ClearPostBuildRCmdLines();

  // Runs the model's used-type computation, then: some object is in use or has a selected
  // function.
  bool HasAnySelection();
  // Appends the object list text (lines ended by LF): the objects in use with their
  // functions in use, then each used structure as "NAME|NAME".
  void BuildObjectListText(CKX_String* text) const;

  // Replaces the information model by `model` (owned from now on; null frees the old one).
  void SetModel(NVOsInfo* model);

  // ---- Fields, in the record's order.
  SyIdeContext* context = nullptr;  // not owned
  NVOsInfo* nvoInfo = nullptr;      // owned
  CKX_String targetFile;
  CKX_String tempFolder;
  CKX_String appName;
  CKX_String logFileName;
  CKX_String Namespace;
  CKX_String targetRelName;
  CKX_String SetupFileName;
  CKX_String AssemblyFileName;
  int32_t supportedTypesOnly = 0;
  ASStringList ResourceFiles;
  ASStringList resourceFolders;             // one per resource entry, filled by the build
  std::vector<int32_t> resourceSubfolders;  // one per resource entry: 1 includes subfolders
  ASStringList AssemblyFiles;
  ASStringList KXLibraryFiles;
  ASStringList Win32DllFiles;
  ASStringList PostBuildCmdLines;
  ASStringList PostBuildRCmdLines;
  int32_t dashesInIdentifiers = 0;
  HANDLE cancelEvent = nullptr;  // not owned
  int32_t useNullableTypes = 1;  // stored under "IgnoreUnsupportedFeatures"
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
};

// A description as typed, in its stored form: "\" -> "\0", CR LF -> "\2", a lone LF ->
// "\3", a lone CR -> "\4", "|" -> "\1". The stored form holds no "|" and no line break.
std::wstring AsEscapeDescription(const std::wstring& typed);
// The stored form shown again: each of the five pairs back to its text, left to right; a
// backslash that begins no pair stays. AsUnescapeDescription(AsEscapeDescription(t)) == t.
std::wstring AsUnescapeDescription(const std::wstring& stored);
