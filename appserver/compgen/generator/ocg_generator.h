// The component generator object and its factory: the object the module's
// CreateKXIGeneratorFactory hands out makes KXIOCGGeneratorImpl, which answers six
// interfaces (the primary KXIGenerator2 with the class's slots 26-28, KXIGeneratorDef,
// KXIGenerator3, KXIGeneratorUI, KXIGeneratorRunProject, KXIGenerator4) with one 16-bit
// count. Its state is KXOCGGeneratorState's (base/ocg_generator_state.h).
#pragma once

#include <windows.h>

#include <cstdint>

#include "base/ocg_generator_base.h"
#include "base/ocg_generator_state.h"
#include "kxdevcore/kxgenerator.h"
#include "project/ocg_project.h"

class KXIOCGGeneratorFactoryImpl : public kxocg::FactoryBase {
 public:
  HRESULT __stdcall CreateGenerator(KXIUnknown** generator) override;
};

// A new factory with one reference: 0, or KX_GEN_FAIL with a null out when memory runs out
// (or for a null out pointer).
HRESULT KxOcgCreateFactory(KXIGeneratorFactory** factory);

class KXIOCGGeneratorImpl : public KXOCGGeneratorState, public kxocg::ProjectSite {
 public:
  // `status`: the first failure of making the two working lists (negative: the factory
  // deletes the object).
  explicit KXIOCGGeneratorImpl(HRESULT* status);
  ~KXIOCGGeneratorImpl() override;

  // ---- KXIGenerator (0-22), KXIGenerator2 (23-25)
  HRESULT __stdcall QueryInterface(const GUID& iid, void** object) override;
  ULONG __stdcall AddRef() override;
  ULONG __stdcall Release() override;
  HRESULT __stdcall NewProject() override;
  HRESULT __stdcall LoadProject(KXIGeneratorPersist* stream) override;
  HRESULT __stdcall SaveProject(KXIGeneratorPersist* stream) override;
  HRESULT __stdcall IsModified(int* modified) override;
  HRESULT __stdcall SetObjects(KXIClassDef** definitions, uint32_t count) override;
  HRESULT __stdcall Build() override;
  HRESULT __stdcall GetStatusText(KXIString** text) override;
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
  HRESULT __stdcall IsImplementingInterface(int* implementing) override;
  HRESULT __stdcall GetBuildOverride(KXIString* name, KXIString** value) override;
  HRESULT __stdcall SetBuildOverride(KXIString* name, KXIString* value) override;
  HRESULT __stdcall GetMessages(KXIStringList** messages) override;
  // ---- 26, 27
  HRESULT ApplyBuildListObjects() override;
  HRESULT CollectComponents() override;
  HRESULT RefillPages() override;

  // ---- What the project definition asks of the object.
  void TellHostModified() override;
  void ShowWarning(UINT textId, UINT captionId) override;
  bool PagesOpen() override;
  HRESULT SelectionRead(const kxocg::BuildSelection& selection) override;
  kxocg::BuildSelection SelectionToWrite() override;

  // ---- KXIGeneratorDef
  struct DefPart : kxocg::Secondary<KXIOCGGeneratorImpl, KXIGeneratorDef> {
    HRESULT __stdcall GetClassID(GUID* clsid) override;
    HRESULT __stdcall GetShortName(KXIString** name) override;
    HRESULT __stdcall GetDescription(KXIString** text) override;
    HRESULT __stdcall GetIcon(HICON** icon) override;
  };
  // ---- KXIGenerator3
  struct Gen3Part : kxocg::Secondary<KXIOCGGeneratorImpl, KXIGenerator3> {
    HRESULT __stdcall SetClassID(GUID clsid) override;
  };
  // ---- KXIGeneratorUI
  struct UIPart : kxocg::Secondary<KXIOCGGeneratorImpl, KXIGeneratorUI> {
    HRESULT __stdcall CreatePages(int flag, HWND parent) override;  // CreatePropertySheet
    HRESULT __stdcall ResizePages() override;                       // ResizePropertySheet
    HRESULT __stdcall Reserved5(void* first, void* second) override;
    HRESULT __stdcall Reserved6() override;
    HRESULT __stdcall Notify(void* argument) override;
    HRESULT __stdcall Reserved8(int* value) override;
    HRESULT __stdcall Reserved9() override;
    HRESULT __stdcall SaveUI(KXIGeneratorPersist* stream) override;  // WriteBuildList
    HRESULT __stdcall LoadUI(KXIGeneratorPersist* stream) override;  // ReadBuildList
    HRESULT __stdcall Reserved12(void* a, void* b, void* c, void* d, int* value, void* f) override;
    HRESULT __stdcall IsPagesModified(int* modified) override;
    HRESULT __stdcall Reserved14() override;
    HRESULT __stdcall SetChangeSink(KXIUnknown* sink) override;  // SetUIHost
    HRESULT __stdcall Apply() override;                          // ApplyPropertySheet
  };
  // ---- KXIGeneratorRunProject
  struct RunPart : kxocg::Secondary<KXIOCGGeneratorImpl, KXIGeneratorRunProject> {
    HRESULT __stdcall Run() override;
    HRESULT __stdcall Debug() override;
    HRESULT __stdcall RunThird() override;
    HRESULT __stdcall GetRunFlag(uint8_t* flag) override;
  };
  // ---- KXIGenerator4
  struct Gen4Part : kxocg::Secondary<KXIOCGGeneratorImpl, KXIGenerator4> {
    HRESULT __stdcall RefreshServerSettings() override;
  };

  // The build list after a read: reconciled with the session's library list (message 1201
  // for the missing ones), then its objects applied. KX_GEN_FAIL for an unloaded list.
  HRESULT ReconcileBuildList();
  // The missing libraries' text of message 1201 (each as TAB, path, CR LF), empty when
  // every build-list library is in the session's list.
  std::wstring MissingLibraries(RtSession* session) const;

  // The target's path and the reference folder, as the IDE has them now.
  void RefreshPaths();
  // The definition's record of the object's fields, and back (the library list stays the
  // host's; its flags come back).
  kxocg::ProjectData ToProjectData() const;
  void FromProjectData(const kxocg::ProjectData& data);
  // The sheet object (made once, hidden until opened) and the pages filled from the project.
  HRESULT MakeSheet();
  HRESULT FillPages();

  DefPart defPart;
  Gen3Part gen3Part;
  UIPart uiPart;
  RunPart runPart;
  Gen4Part gen4Part;

 private:
  using ProjectOperation = HRESULT (*)(kxocg::ProjectData&, kxocg::ProjectSite&, KXIGeneratorPersist*);
  // The project's load or save through the definition's record of the fields (the paths
  // refreshed first, the record taken back after): the operation's result, KX_GEN_FAIL for
  // a null stream.
  HRESULT OnProjectData(KXIGeneratorPersist* stream, ProjectOperation operation);

  kxocg::ProjectData* activeData_ = nullptr;  // the record of a load or save under way
};
