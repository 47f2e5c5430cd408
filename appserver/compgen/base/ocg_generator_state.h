// The component generator object as every folder of kxcompgen sees it: its interfaces (the
// primary KXIGenerator2 and the class's own slots 26-27) and the state its operations
// share, as public members. The project lines (project/), the deployment and run
// (deploy/) and the pages (pages/) work on this class; the object the factory makes,
// KXIOCGGeneratorImpl (generator/ocg_generator.h), derives from it and holds the
// secondary interfaces.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/ocg_generator_base.h"
#include "idl/idl_class_parser.h"
#include "kxdevcore/kxgenerator.h"
#include "kxframework/kxg_ocg_records.h"
#include "kxframework/kxg_options.h"
#include "kxframework/kxg_string_list.h"
#include "kxgenshare/kxgenshare.h"
#include "kxruntime/rt_reflection.h"
#include "kxruntime/rt_session.h"

class KXGOCGProperties;  // the property-sheet object (pages/ocg_sheet.h)
class OcelinRepositoryClient;

// The build list the sheet object keeps (the "L" and "O" lines of the GENBC section).
struct KXOCGBuildList {
  std::vector<std::wstring> libraries;  // as read (relative) or as chosen
  std::vector<std::wstring> objects;
  int32_t loaded = 0;
};

class KXOCGGeneratorState : public KXIGenerator2, public kxocg::GeneratorBase {
 public:
  KXOCGGeneratorState();
  ~KXOCGGeneratorState() override;

  KXIUnknown* Primary() override { return this; }

  // 26: the build list's objects looked up in the host's application object and handed to
  // SetObjects; the result of asking the host for the application object.
  virtual HRESULT ApplyBuildListObjects() = 0;
  // 27: the deployment's collection of the component classes.
  virtual HRESULT CollectComponents() = 0;
  // Refills the open property sheet's pages from the project (0 when none is open).
  virtual HRESULT RefillPages() = 0;

  // The application-server edition (the class id is the edition's id).
  bool IsEdition() const;
  // The paired text of the edition: `serverId` for the application-server edition, else
  // `harbexId` (the module's string table).
  std::wstring EditionText(UINT harbexId, UINT serverId) const;
  // The target's folder with a trailing "\" (empty without a target path), else the
  // reference folder when `orReference`.
  std::wstring BaseFolder(bool orReference) const;
  // The connection defaults applied to the project info (host, port, login, password)
  // when the key opens; nothing changes otherwise. The status of the last string made.
  HRESULT ApplyConnectionDefaults();
  // Replaces the library list and flags by the ";" list of the host's application (the
  // piece after the last ";" included), keeping a copy of the text as liveEditLibraryList.
  HRESULT TakeLibraryList(const wchar_t* list);
  // Fills the options of the class parser and the emitters from the project info.
  HRESULT BuildOptions(RtSession* session, KXGOptions* options);
  // Before a deployment: every component's next cookie from the server (string 109).
  HRESULT UpdateComponentCookies(OcelinRepositoryClient* repository);

  // ---- Project state (the project lines' fields).
  int32_t modified = 0;
  int32_t ignoreNextObjectChange = 1;
  int32_t consolidateNewLibraries = 1;
  int32_t includeUnreferencedObjects = 1;
  KXGStringList libraries;          // the application's library list, grow step 16
  int32_t* libraryFlags = nullptr;  // one per library (KcNew), 1 = deployed on its own
  int32_t libraryFlagCount = 0;
  KXIString* consolidatedLibrary = nullptr;  // held, or null
  KXIString* resourceFile = nullptr;         // held, or null
  KXIString* liveEditLibraryList = nullptr;  // held, or null
  KXGOCGServerInfo* info = nullptr;          // owned project info record
  std::wstring targetPath;                   // the target holding the project (full path)
  std::wstring referenceFolder;              // the base folder without a target
  std::wstring projectName;                  // the stream's project name

  // ---- Identity and user interface.
  HICON icon = nullptr;
  int32_t edition = 0;  // noted by CreatePropertySheet
  HWND parentWindow = nullptr;
  HWND sheetWindow = nullptr;
  KXGOCGProperties* sheet = nullptr;  // owned: carries the build list
  KXIUnknown* uiHost = nullptr;       // held
  KXOCGBuildList buildList;           // the build list while no sheet object keeps it

  // ---- The build's working state.
  KXOCGClassParser parser;
  KXIStringList* workNames = nullptr;      // CreateKXIStringList at construction
  KXIClassDefList* workClasses = nullptr;  // CreateKXIClassDefList at construction
  KXGStringList idlTexts;                  // generated interface texts
  KXGStringList idlNames;                  // their entity names (package "::" interface)
  std::wstring builtConsolidatedLibrary;
  std::vector<std::wstring> builtLibraries;
  RtSession* applicationRecord = nullptr;  // the host's application record, not owned

  // ---- Run and debug.
  KXGRunSettings runSettings = {};  // three held strings (null until read)
  SyIdeContext* ideContext = nullptr;
  std::wstring javaVmModule = L"kxjvm.dll";
  HMODULE javaVmLibrary = nullptr;
  void* javaVm = nullptr;
  void* javaEnvironment = nullptr;
};
