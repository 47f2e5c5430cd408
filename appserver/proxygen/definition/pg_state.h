// The proxy generator object as every folder of kxproxygen sees it: its primary interface
// and the state its operations share, as public members. The project lines (definition/),
// the build (proxybuild/) and the pages (sheet/) work on this class; the object the factory
// makes, KXIOPGGeneratorImpl (object/pg_generator.h), derives from it and holds the
// secondary interfaces.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "base/ocg_generator_base.h"
#include "definition/pg_settings.h"
#include "kxdevcore/kxgenerator.h"
#include "kxframework/kxg_string_list.h"
#include "kxruntime/rt_reflection.h"

class KXGOPGProperties;  // the property-sheet object (sheet/)
class OcelinRepositoryClient;
struct RtSession;

class KXOPGGeneratorState : public KXIGenerator2, public kxocg::GeneratorBase {
 public:
  KXOPGGeneratorState();
  ~KXOPGGeneratorState() override;

  KXIUnknown* Primary() override { return this; }

  // ---- 26-38: the build's operations (proxybuild/), 39 the registry defaults.
  virtual HRESULT ImportAndCompile() = 0;
  virtual HRESULT ImportFile(const wchar_t* library, int index, RtSession* session) = 0;
  virtual HRESULT RegenerateEntry(const wchar_t* library, int index, RtSession* session) = 0;
  virtual HRESULT CompileEntry(const wchar_t* library, int index, RtSession* session, int flag) = 0;
  virtual HRESULT RequestProxies() = 0;
  virtual HRESULT ConnectServer(OcelinRepositoryClient* client) = 0;
  virtual HRESULT ValidateLibrary() = 0;
  virtual HRESULT GetReturnedFileName(const wchar_t* text, wchar_t** name) = 0;
  virtual HRESULT GetFileName(int index, wchar_t** name) = 0;
  virtual HRESULT GetLibraryList(KXGStringList* list) = 0;
  virtual HRESULT GetAppContext(RtSession** context) = 0;
  virtual HRESULT OpenSession(RtSession** session) = 0;
  virtual HRESULT CloseSession(RtSession** session) = 0;
  // The registry defaults (Connection\Ocelin below the registry root) into the settings;
  // nothing when the key does not open. 0, or the status of the last string made.
  virtual HRESULT LoadRegistryDefaults();

  // Refills the open property sheet's pages from the settings (0 when none is open).
  virtual HRESULT RefillPages() = 0;
  // The open Server Host page takes the settings' profile, host, user, password and port.
  virtual void RefillServerPage() = 0;

  // The application-server variant (the class id is the variant's id).
  bool IsServerVariant() const;
  // Recomputes `serverVariant` from the class id.
  void UpdateVariant();
  // The variant's text: `serverId` for the application-server variant, else `harbexId`.
  std::wstring VariantText(UINT harbexId, UINT serverId) const;
  // The project's profile values into the settings: 0, or KX_GEN_FAIL without a profile
  // name, without a manager or when no profile has that name.
  HRESULT LoadProfileValues();
  // The target's folder (KcPathDirectoryDup of the current target's path), "" without one.
  std::wstring TargetFolder() const;
  // Tells the modification notifier (its slot 3) the value, when one is held.
  void NotifyModified(int value);
  // The warning box 4050 / 4051 owned by the sheet window.
  void ShowProfileMissing();

  // ---- The project.
  KXGOPGServerInfo* settings = nullptr;  // owned
  KXGOPGCompSelection selection;
  int32_t profileMissing = 0;
  int32_t serverVariant = 0;  // computed at LoadProject, BuildStatusText and CreatePropertySheet

  // ---- Identity and user interface.
  HICON icon = nullptr;
  HWND parentWindow = nullptr;
  HWND sheetWindow = nullptr;
  KXGOPGProperties* sheet = nullptr;  // owned
  KXIUnknown* notifier = nullptr;     // the modification notifier, held

  // ---- The run-time lists made at construction and at every reset.
  KXIStringList* workNames = nullptr;
  KXIClassDefList* workClasses = nullptr;
};
