// What the component generators' tests and benchmarks hand a generator as the IDE's side:
// the doubles every generator's tests share (a reference count, the box listener, the
// application object, the host), the IDE context over a registry root of the test's own, and
// the generator's state with the slots a deployment never calls answered plainly.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "../../../../devcore/tests/generator_host_doubles.h"
#include "base/ocg_generator_state.h"
#include "kxdevcore/kxgenerator.h"
#include "kxruntime/rt_generator.h"
#include "kxsystem.h"

namespace ocgtest {

using gentest::Application;
using gentest::Boxes;
using gentest::Counted;
using gentest::Host;

// Makes the IDE context in the mode over a registry root of the test program's own,
// "Software\KxTests\NAME_PID", which the settings stores and the run time both use; the root
// back.
inline std::wstring OpenTestContext(const wchar_t* name, uint32_t mode) {
  const std::wstring root = L"Software\\KxTests\\" + std::wstring(name) + L"_" + std::to_wstring(GetCurrentProcessId());
  KxsHostSetRegistryRoot(root.c_str());
  RtSetRegistryRoot(root.c_str());
  KxsHostCreate(mode);
  return root;
}

// Deletes the root and frees the IDE context.
inline void CloseTestContext(const std::wstring& root) {
  RegDeleteTreeW(HKEY_CURRENT_USER, root.c_str());
  KxsHostDestroy();
}

// Points the IDE context (made when there is none) and the run time at a registry root of the
// test's own, emptied first.
inline void EnterTestRoot(const wchar_t* root) {
  RegDeleteTreeW(HKEY_CURRENT_USER, root);
  KxsHostCreate(0);
  KxsHostSetRegistryRoot(root);
  RtSetRegistryRoot(root);
}

// Points them back at the product's own keys and deletes the root.
inline void LeaveTestRoot(const wchar_t* root) {
  RtSetRegistryRoot(nullptr);
  KxsHostSetRegistryRoot(nullptr);
  RegDeleteTreeW(HKEY_CURRENT_USER, root);
}

// The generator's state as a deployment sees it; the interface slots a deployment never calls
// answer plainly.
class StateGenerator final : public KXOCGGeneratorState {
 public:
  HRESULT __stdcall QueryInterface(const GUID&, void** object) override {
    *object = nullptr;
    return KX_GEN_FAIL;
  }
  ULONG __stdcall AddRef() override { return IncrementCount(); }
  ULONG __stdcall Release() override { return DecrementCount(); }
  HRESULT __stdcall NewProject() override { return 0; }
  HRESULT __stdcall LoadProject(KXIGeneratorPersist*) override { return 0; }
  HRESULT __stdcall SaveProject(KXIGeneratorPersist*) override { return 0; }
  HRESULT __stdcall IsModified(int* value) override { return *value = modified, 0; }
  HRESULT __stdcall SetObjects(KXIClassDef**, uint32_t) override { return 0; }
  HRESULT __stdcall Build() override { return 0; }
  HRESULT __stdcall GetStatusText(KXIString** text) override { return GetStatus(text); }
  HRESULT __stdcall GetProjectStatus(int*) override { return 0; }
  HRESULT __stdcall Reserved11() override { return KX_GEN_FAIL; }
  HRESULT __stdcall Reserved12(void*) override { return KX_GEN_FAIL; }
  HRESULT __stdcall Reserved13(int*) override { return 0; }
  HRESULT __stdcall Reserved14(void*, int*) override { return 0; }
  HRESULT __stdcall Reserved15(int*) override { return 0; }
  HRESULT __stdcall Reserved16(int*) override { return 0; }
  HRESULT __stdcall SetHost(KXIGeneratorHost* newHost) override { return AttachHost(newHost), 0; }
  HRESULT __stdcall Reserved18(int*) override { return 0; }
  HRESULT __stdcall Reserved19(int*) override { return 0; }
  HRESULT __stdcall Reserved20(void*) override { return 0; }
  HRESULT __stdcall Reserved21(int*) override { return 0; }
  HRESULT __stdcall IsImplementingInterface(int*) override { return 0; }
  HRESULT __stdcall GetBuildOverride(KXIString*, KXIString**) override { return KX_GEN_FAIL; }
  HRESULT __stdcall SetBuildOverride(KXIString*, KXIString*) override { return KX_GEN_FAIL; }
  HRESULT __stdcall GetMessages(KXIStringList** list) override { return GetCollectedMessages(list, E_FAIL); }
  HRESULT ApplyBuildListObjects() override { return 0; }
  HRESULT CollectComponents() override { return 0; }
  HRESULT RefillPages() override { return 0; }
};

}  // namespace ocgtest
