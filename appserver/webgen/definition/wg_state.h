// The web report container generator object as every folder of gvwebgen sees it: its primary
// interface and the state its operations share, as public members. The project lines and
// the status text (definition/), the deployment (deployment/) and the pages (sheet/) work on
// this class; the object the factory makes, KXIGVGGeneratorImpl (object/wg_generator.h),
// derives from it and holds the secondary interfaces.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/ocg_generator_base.h"
#include "definition/wg_settings.h"
#include "kxdevcore/kxgenerator.h"
#include "kxframework/kxg_string_list.h"
#include "kxgenshare/kxgenshare.h"
#include "kxruntime/rt_session.h"

class KXGGVGProperties;  // the property-sheet object (sheet/wg_sheet.h)

class KXGVGGeneratorState : public KXIGenerator2, public kxocg::GeneratorBase {
 public:
  KXGVGGeneratorState();
  ~KXGVGGeneratorState() override;

  KXIUnknown* Primary() override { return this; }

  // Refills the open property sheet's pages from the settings: 0 when none is open.
  virtual HRESULT RefillPages() = 0;
  // The build list's objects looked up in the host's application and handed to SetObjects.
  virtual HRESULT ApplyBuildListObjects() = 0;

  // The target's folder with a trailing "\" ("" without a target).
  std::wstring TargetFolder() const;
  // The path made absolute / relative against the target's folder (as given without one).
  std::wstring Absolute(const std::wstring& path) const;
  std::wstring Relative(const std::wstring& path) const;
  // Replaces the library list and its flags (one 0 per entry) by the ";" list of the host's
  // application: the piece after the last ";" included, so a list ending in ";" gives an
  // empty last entry. The text is kept as the live-edit library path.
  HRESULT TakeLibraryList(const wchar_t* list);
  // The service-class names of the settings, in order.
  std::vector<std::wstring> ServiceClassNames() const;
  // The host's application object (slot 8) with a reference, or null.
  KXIClassLookup* Application() const;

  // ---- The project.
  int32_t modified = 0;
  int32_t consolidateNewLibraries = 1;
  int32_t includeUnreferenced = 0;
  std::vector<std::wstring> libraries;   // the application's library list (absolute)
  std::vector<int32_t> libraryFlags;     // one per library: 1 = a run-time library of its own
  int32_t ignoreNextObjectChange = 1;    // the first selection does not count as a change
  KXGGVGServerInfo* settings = nullptr;  // owned
  std::wstring databaseProfile;          // "" for none
  std::wstring consolidatedLibrary;      // absolute, "" for none
  std::wstring resourceFile;             // absolute, "" for none
  std::wstring liveEditLibraryList;      // ";"-separated, absolute
  int32_t hasLiveEditLibraryList = 0;    // a host gave a list or a definition held one
  std::wstring targetPath;               // the target holding the project ("" when unknown)
  KXGRunSettings runSettings = {};       // three held strings (application, arguments, start in)

  // ---- The build.
  RtSession* session = nullptr;              // the host's session, not owned
  std::wstring builtConsolidatedLibrary;     // the consolidated output path of the last build
  std::vector<std::wstring> builtLibraries;  // the separate run-time libraries it wrote

  // ---- Identity and user interface.
  HICON icon = nullptr;
  HWND parentWindow = nullptr;
  HWND sheetWindow = nullptr;
  KXGGVGProperties* sheet = nullptr;  // owned while the pages exist
  KXIUnknown* uiHost = nullptr;       // held
  SyIdeContext* ideContext = nullptr;
};
