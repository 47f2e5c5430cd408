// The web report container generator object and its factory: the module's
// CreateKXIGeneratorFactory hands out KXIGVGGeneratorFactoryImpl, which makes
// KXIGVGGeneratorImpl; the object answers five interfaces (the primary KXIGenerator2,
// KXIGeneratorDef, KXIGeneratorUI, KXIGeneratorRunProject, KXIGenerator4; not
// KXIGenerator3) with one 16-bit count. Its state is KXGVGGeneratorState's
// (definition/wg_state.h).
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "base/ocg_generator_base.h"
#include "definition/wg_state.h"
#include "kxdevcore/kxgenerator.h"

class KXIGVGGeneratorFactoryImpl : public kxocg::FactoryBase {
 public:
  KXG_HEAP_OPERATORS
  HRESULT __stdcall CreateGenerator(KXIUnknown** generator) override;
};

// A new factory with one reference: 0, or KXG_FAIL with a null out when memory runs out
// (KXG_FAIL for a null out pointer).
HRESULT KxWgCreateFactory(KXIGeneratorFactory** factory);
// The module's registration under the generator class id with "gvwebgen.dll", and its
// removal (the framework's registration functions).
HRESULT KxWgRegister();
HRESULT KxWgUnregister();

class KXIGVGGeneratorImpl : public KXGVGGeneratorState {
 public:
  KXG_HEAP_OPERATORS
  // `status`: KXG_FAIL when the settings record cannot be made (the factory then deletes
  // the object).
  explicit KXIGVGGeneratorImpl(HRESULT* status);
  ~KXIGVGGeneratorImpl() override;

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
  HRESULT __stdcall GetProjectStatus(int* status) override;  // a KXIString** in truth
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
  HRESULT __stdcall Reserved21(int* value) override;  // AllowsEmptySelection: 1
  HRESULT __stdcall IsImplementingInterface(int* implementing) override;
  HRESULT __stdcall GetBuildOverride(KXIString* name, KXIString** value) override;
  HRESULT __stdcall SetBuildOverride(KXIString* name, KXIString* value) override;
  HRESULT __stdcall GetMessages(KXIStringList** messages) override;
  // ---- The class's own operation after the interface.
  HRESULT ApplyBuildListObjects() override;
  HRESULT RefillPages() override;

  // ---- KXIGeneratorDef
  struct DefPart : kxocg::Secondary<KXIGVGGeneratorImpl, KXIGeneratorDef> {
    HRESULT __stdcall GetClassID(GUID* clsid) override;
    HRESULT __stdcall GetShortName(KXIString** name) override;
    HRESULT __stdcall GetDescription(KXIString** text) override;
    HRESULT __stdcall GetIcon(HICON** icon) override;
  };
  // ---- KXIGeneratorUI
  struct UIPart : kxocg::Secondary<KXIGVGGeneratorImpl, KXIGeneratorUI> {
    HRESULT __stdcall CreatePages(int hidden, HWND parent) override;  // CreatePropertySheet
    HRESULT __stdcall ResizePages() override;                         // ResizePropertySheet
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
    HRESULT SaveSelection(KXIGeneratorPersist* stream);
    HRESULT LoadSelection(KXIGeneratorPersist* stream);
  };
  // ---- KXIGeneratorRunProject
  struct RunPart : kxocg::Secondary<KXIGVGGeneratorImpl, KXIGeneratorRunProject> {
    HRESULT __stdcall Run() override;
    HRESULT __stdcall Debug() override;
    HRESULT __stdcall RunThird() override;
    HRESULT __stdcall GetRunFlag(uint8_t* flag) override;
  };
  // ---- KXIGenerator4
  struct Gen4Part : kxocg::Secondary<KXIGVGGeneratorImpl, KXIGenerator4> {
    HRESULT __stdcall RefreshServerSettings() override;
  };

  // Run: the application started with its arguments in its start folder; 1 started, else
  // 0 (after box 1164 for an empty path, 1166 when it cannot start or holds a '"').
  HRESULT RunProject();
  // RefreshServerSettings' body.
  HRESULT RefreshServer();
  // SetHost's body: the host kept, its session and library list taken.
  HRESULT AttachAndTakeLibraries(KXIGeneratorHost* newHost);

  DefPart defPart;
  UIPart uiPart;
  RunPart runPart;
  Gen4Part gen4Part;
};
