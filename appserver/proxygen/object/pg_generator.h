// The proxy generator object and its factory: KXIOPGGeneratorImpl answers five interfaces
// (the primary KXIGenerator2 with the class's slots 26-39, KXIGeneratorDef, KXIGenerator3,
// KXIGeneratorUI, KXIGenerator4; no run-project interface) with one 16-bit count. Its
// state is KXOPGGeneratorState's (definition/pg_state.h).
#pragma once

#include <windows.h>

#include <cstdint>

#include "base/ocg_generator_base.h"
#include "definition/pg_state.h"
#include "proxybuild/pg_build.h"
#include "kxdevcore/kxgenerator.h"
#include "kxruntime/rt_session.h"

// Declares the generator a host drives through several interfaces, and the factory that creates
// it. Calls on the secondary interfaces enter through member parts that share the object's state
// and reference count. The object is also the owner of its build: the build keeps a pointer back
// and asks for settings, selection, variant and plumbing when a step needs them. Settings and
// selection therefore live in the object, while the returned files and the messages live in the
// build.
class OcelinRepositoryClient;

class KXIOPGGeneratorFactoryImpl : public kxocg::FactoryBase {
 public:
  HRESULT __stdcall CreateGenerator(KXIUnknown** generator) override;
};

// A new factory with one reference: 0, or KX_GEN_FAIL with a null out.
HRESULT KxOpgCreateFactory(KXIGeneratorFactory** factory);

// A new object starts with no reference: the tests call AddRef straight after `new`, and the
// matching Release returns 0.
class KXIOPGGeneratorImpl : public KXOPGGeneratorState, public KXGOPGBuildOwner {
 public:
  // `status`: the first failure of making the two run-time lists.
  explicit KXIOPGGeneratorImpl(HRESULT* status);
  ~KXIOPGGeneratorImpl() override;

  // ---- KXIGenerator (0-22), KXIGenerator2 (23-25)
  HRESULT __stdcall QueryInterface(const GUID& iid, void** object) override;
  ULONG __stdcall AddRef() override;
  ULONG __stdcall Release() override;
  HRESULT __stdcall NewProject() override;  // ResetProject
  // Loading a project's own saved text over its three selected entries leaves three, not six. A
  // null stream gives KX_GEN_FAIL.
  HRESULT __stdcall LoadProject(KXIGeneratorPersist* stream) override;
  HRESULT __stdcall SaveProject(KXIGeneratorPersist* stream) override;
  // Goes to 1 when a load had to clear a profile that does not exist, and back to 0 once the
  // project is saved.
  HRESULT __stdcall IsModified(int* modified) override;  // the profile-missing flag
  // The slot's (flag, ignored) form: 0 for a nonzero flag, else KX_GEN_FAIL.
  HRESULT __stdcall SetObjects(KXIClassDef** definitions, uint32_t count) override;
  HRESULT __stdcall Build() override;
  HRESULT __stdcall GetStatusText(KXIString** text) override;
  // BuildStatusText: the slot's pointer is a KXIString** out.
  HRESULT __stdcall GetProjectStatus(int* status) override;
  HRESULT __stdcall Reserved11() override;
  HRESULT __stdcall Reserved12(void* argument) override;
  HRESULT __stdcall Reserved13(int* value) override;
  HRESULT __stdcall Reserved14(void* argument, int* value) override;
  HRESULT __stdcall Reserved15(int* value) override;
  HRESULT __stdcall Reserved16(int* value) override;
  HRESULT __stdcall SetHost(KXIGeneratorHost* host) override;
  HRESULT __stdcall Reserved18(int* value) override;
  HRESULT __stdcall Reserved19(int* value) override;
  HRESULT __stdcall Reserved20(void* argument) override;
  HRESULT __stdcall Reserved21(int* value) override;
  HRESULT __stdcall IsImplementingInterface(int* value) override;
  HRESULT __stdcall GetBuildOverride(KXIString* name, KXIString** value) override;
  // Names match in either letter case, and an unknown name gives KX_GEN_FAIL. A port keeps its
  // leading digits: "80x" reads back as "80".
  HRESULT __stdcall SetBuildOverride(KXIString* name, KXIString* value) override;
  HRESULT __stdcall GetMessages(KXIStringList** messages) override;
  // ---- 26-38: the build's operations.
  HRESULT ImportAndCompile() override;
  HRESULT ImportFile(const wchar_t* library, int index, RtSession* session) override;
  HRESULT RegenerateEntry(const wchar_t* library, int index, RtSession* session) override;
  HRESULT CompileEntry(const wchar_t* library, int index, RtSession* session, int flag) override;
  HRESULT RequestProxies() override;
  HRESULT ConnectServer(OcelinRepositoryClient* client) override;
  HRESULT ValidateLibrary() override;
  HRESULT GetReturnedFileName(const wchar_t* text, wchar_t** name) override;
  HRESULT GetFileName(int index, wchar_t** name) override;
  HRESULT GetLibraryList(KXGStringList* list) override;
  HRESULT GetAppContext(RtSession** context) override;
  HRESULT OpenSession(RtSession** session) override;
  HRESULT CloseSession(RtSession** session) override;
  HRESULT RefillPages() override;
  void RefillServerPage() override;

  // ---- What the build asks of the object.
  kxocg::GeneratorBase& Plumbing() override { return *this; }
  // Fills a copy, so a step that changes the settings has to ask again to see the new values.
  void GetBuildSettings(KXGOPGBuildSettings* values) override;
  void GetBuildSelection(std::vector<KXGOPGBuildEntry>* entries) override;
  // The explicit base name matters: an unqualified call would find this override again and recurse
  // without end.
  HRESULT LoadProfileValues() override { return KXOPGGeneratorState::LoadProfileValues(); }
  bool RecomputeVariant() override;

  // ---- KXIGeneratorDef
  struct DefPart : kxocg::Secondary<KXIOPGGeneratorImpl, KXIGeneratorDef> {
    // Gives the registered class id even after SetClassID has chosen the application-server
    // variant.
    HRESULT __stdcall GetClassID(GUID* clsid) override;
    HRESULT __stdcall GetShortName(KXIString** name) override;
    HRESULT __stdcall GetDescription(KXIString** text) override;
    HRESULT __stdcall GetIcon(HICON** icon) override;
  };
  struct Gen3Part : kxocg::Secondary<KXIOPGGeneratorImpl, KXIGenerator3> {
    HRESULT __stdcall SetClassID(GUID clsid) override;
  };
  struct UIPart : kxocg::Secondary<KXIOPGGeneratorImpl, KXIGeneratorUI> {
    HRESULT __stdcall CreatePages(int flag, HWND parent) override;
    HRESULT __stdcall ResizePages() override;
    HRESULT __stdcall Reserved5(void* first, void* second) override;
    HRESULT __stdcall Reserved6() override;
    HRESULT __stdcall Notify(void* argument) override;
    HRESULT __stdcall Reserved8(int* value) override;
    HRESULT __stdcall Reserved9() override;
    HRESULT __stdcall SaveUI(KXIGeneratorPersist* stream) override;
    // Takes in the section's first line and leaves the rest unread: "GENBC00000012" with its line
    // end is 5 + 8 + 2 = 15 characters. An unknown tag fails after the first 5.
    HRESULT __stdcall LoadUI(KXIGeneratorPersist* stream) override;
    HRESULT __stdcall Reserved12(void* a, void* b, void* c, void* d, int* value, void* f) override;
    HRESULT __stdcall IsPagesModified(int* modified) override;
    HRESULT __stdcall Reserved14() override;
    HRESULT __stdcall SetChangeSink(KXIUnknown* sink) override;
    HRESULT __stdcall Apply() override;
  };
  struct Gen4Part : kxocg::Secondary<KXIOPGGeneratorImpl, KXIGenerator4> {
    // A named profile that is gone is cleared, warned about and marked in profileMissing, while
    // the host value stays. Without a profile name nothing happens.
    HRESULT __stdcall RefreshServerSettings() override;  // RecheckProfile
  };

  DefPart defPart;
  Gen3Part gen3Part;
  UIPart uiPart;
  Gen4Part gen4Part;
  // Gets `this` while the object is still under construction. The build's constructor just stores
  // the pointer, and must not call the owner's methods.
  KXGOPGProxyBuild build{this};
};
