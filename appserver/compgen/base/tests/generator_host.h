// What the generators' tests and benchmarks hand a generator as the IDE's side: the IDE
// context over a registry root of the test's own, a reference count for an interface double, a listener of the message
// boxes shown, an application object over the reflection doubles with a library list and a session, a host that keeps
// every call as a line, and the generator's state with the slots a deployment never calls answered plainly.
#pragma once

#include <windows.h>

#include <cwctype>
#include <map>
#include <string>
#include <vector>

#include "../../../framework/tests/reflection_doubles.h"
#include "base/ocg_generator_state.h"
#include "kxdevcore/kxgenerator.h"
#include "kxruntime/rt_generator.h"
#include "kxsystem.h"

namespace ocgtest {

// An interface double's unknown: asked for nothing, counted without deleting.
template <class Interface>
struct Counted : Interface {
  long references = 1;
  HRESULT __stdcall QueryInterface(const GUID&, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG __stdcall AddRef() override { return static_cast<ULONG>(++references); }
  ULONG __stdcall Release() override { return static_cast<ULONG>(--references); }
};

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

// The message boxes shown while the object lives, as "CAPTION|TEXT".
struct Boxes {
  std::vector<std::wstring> shown;
  Boxes() { KxsHostSetListener(&Boxes::Listen, this); }
  ~Boxes() { KxsHostSetListener(nullptr, nullptr); }
  Boxes(const Boxes&) = delete;
  Boxes& operator=(const Boxes&) = delete;
  static void CALLBACK Listen(void* data, int event, uint32_t, uintptr_t, intptr_t, const wchar_t* caption,
                              const wchar_t* text) {
    if (event == KXS_EVENT_BOX) static_cast<Boxes*>(data)->shown.push_back(std::wstring(caption) + L"|" + text);
  }
};

// The application object: classes by name (any case), the names looked up, the library list,
// the session it hands out.
struct Application : Counted<KXIClassLookup> {
  std::map<std::wstring, doubles::Type*> classes;  // by lower-case name
  std::vector<std::wstring> lookedUp;
  std::wstring libraryList;
  RtSession* session = nullptr;

  HRESULT __stdcall FindClass(KXIString* name, KXIClassDef** definition) override {
    std::wstring key = doubles::TextOf(name);
    lookedUp.push_back(key);
    for (wchar_t& c : key) c = static_cast<wchar_t>(towlower(c));
    auto found = classes.find(key);
    *definition = found == classes.end() ? nullptr : found->second;
    if (*definition) (*definition)->AddRef();
    return *definition ? S_OK : KX_GEN_FAIL;
  }
  HRESULT __stdcall GetClassDefinition(KXIString* name, KXIClassDef** definition) override {
    return FindClass(name, definition);
  }
  HRESULT __stdcall Reserved5() override { return KX_GEN_FAIL; }
  HRESULT __stdcall Reserved6() override { return KX_GEN_FAIL; }
  HRESULT __stdcall Reserved7() override { return KX_GEN_FAIL; }
  HRESULT __stdcall GetLibraryList(KXIString** list) override { return CreateKXIString(libraryList.c_str(), list); }
  HRESULT __stdcall GetApplicationRecord(RtSession** record) override {
    *record = session;
    return S_OK;
  }
};

// The host: every call it gets, as lines ("begin", "end", "title", "status TEXT", "output
// TEXT", "error TEXT|SECOND"); a second-generation host when `second` is set.
struct Host : Counted<KXIGeneratorHost> {
  bool second = false;
  std::wstring hostName = L"ocgtest";
  Application application;
  std::vector<std::wstring> lines;

  HRESULT __stdcall QueryInterface(const GUID& iid, void** object) override {
    *object = nullptr;
    if (!second || !IsEqualGUID(iid, IID_KXIGeneratorHost2)) return E_NOINTERFACE;
    *object = this;
    AddRef();
    return S_OK;
  }
  HRESULT __stdcall EndBuild() override { return lines.push_back(L"end"), S_OK; }
  HRESULT __stdcall BeginBuild(KXIUnknown*) override { return lines.push_back(L"begin"), S_OK; }
  HRESULT __stdcall ShowGeneratorStatus(KXIUnknown*) override { return lines.push_back(L"title"), S_OK; }
  HRESULT __stdcall ShowStatus(KXIString* text) override {
    return lines.push_back(L"status " + doubles::TextOf(text)), S_OK;
  }
  HRESULT __stdcall IsCancelled(int* cancelled) override { return *cancelled = 0, S_OK; }
  HRESULT __stdcall GetClassLookup(KXIClassLookup** lookup) override {
    *lookup = &application;
    application.AddRef();
    return S_OK;
  }
  HRESULT __stdcall GetHostName(KXIString** name) override { return CreateKXIString(hostName.c_str(), name); }
  HRESULT __stdcall WriteOutput(KXIString* text) override {
    return lines.push_back(L"output " + doubles::TextOf(text)), S_OK;
  }
  HRESULT __stdcall WriteNavigableOutput(KXIString* text, KXIString* navigation) override {
    return lines.push_back(L"error " + doubles::TextOf(text) + L"|" + doubles::TextOf(navigation)), S_OK;
  }
};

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
