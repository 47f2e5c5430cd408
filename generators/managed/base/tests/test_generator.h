// A managed generator over the base for the base's tests: the generator's own operations
// answer what a test sets and record that they were called; its sheet has no pages.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "../../../../devcore/tests/generator_host_doubles.h"
#include "generator_base.h"
#include "kxcommon/kc_pool.h"
#include "kxgenshare/kxgenshare_build.h"

namespace mgtest {

struct TestGenerator : KXIGeneratorBaseImpl {
  std::vector<std::wstring> calls;            // the generator's own operations, by name
  int valid = 1;                              // ValidateProject's answer
  int settingsRecord = 0;                     // what GetSettings points to
  std::wstring deployLog;                     // GetDeployLogPath's text (empty: the base's)
  std::function<void(TestGenerator*)> build;  // DoBuild's work (none: succeed)
  std::vector<std::wstring> objectsSet;       // SetObjects' classes by name
  int objectsCalls = 0;
  HWND runOwner = nullptr;
  void* runSettings = nullptr;
  bool* destroyed = nullptr;  // set by the destructor

  TestGenerator() : KXIGeneratorBaseImpl(nullptr) {
    m_runSettings = static_cast<KXGRunSettings*>(KcNew(sizeof(KXGRunSettings)));
  }
  ~TestGenerator() override {
    if (destroyed) *destroyed = true;
  }

  HRESULT __stdcall LoadProject(KXIGeneratorPersist*) override { return 0; }
  HRESULT __stdcall SaveProject(KXIGeneratorPersist*) override { return 0; }
  HRESULT __stdcall GetProjectStatus(int*) override { return 0; }
  HRESULT __stdcall Reserved11() override { return 0; }
  HRESULT __stdcall GetClassID(GUID*) override { return 0; }
  HRESULT __stdcall GetShortName(KXIString**) override { return 0; }
  HRESULT __stdcall GetDescription(KXIString**) override { return 0; }
  HRESULT __stdcall GetIcon(HICON**) override { return 0; }
  HRESULT __stdcall SetObjects(KXIClassDef** definitions, uint32_t count) override {
    ++objectsCalls;
    objectsSet.clear();
    for (uint32_t i = 0; i < count; ++i) {
      KXIString* name = nullptr;
      definitions[i]->GetName(&name);
      objectsSet.push_back(doubles::TextOf(name));
      if (name) name->Release();
    }
    return KXIGeneratorBaseImpl::SetObjects(definitions, count);
  }

  void DoBuild(KXIGeneratorBaseImpl* generator) override {
    calls.push_back(generator == this ? L"DoBuild self" : L"DoBuild other");
    if (build) build(this);
    else m_buildSucceeded = 1;
  }
  void ShowBuildLog() override { calls.push_back(L"ShowBuildLog"); }
  void GetDeployLogPath(CKX_String* path) override {
    calls.push_back(L"GetDeployLogPath");
    if (deployLog.empty()) KXIGeneratorBaseImpl::GetDeployLogPath(path);
    else path->AssignText(nullptr, deployLog.c_str());
  }
  int ValidateProject() override {
    calls.push_back(L"ValidateProject");
    return valid;
  }
  int RunApplication(HWND owner, void* settings) override {
    calls.push_back(L"RunApplication");
    runOwner = owner;
    runSettings = settings;
    return 0;
  }
  void* GetSettings() override { return &settingsRecord; }
  KXGBaseProperties* CreatePropertySheet() override {
    calls.push_back(L"CreatePropertySheet");
    delete m_propertySheet;
    m_propertySheet = new KXGBaseProperties(h_KXBaseGenInstance, this, 0);
    return m_propertySheet;
  }
};

// The run settings' application, arguments and start folder texts.
inline void SetRunText(KXIString*& slot, const wchar_t* text) {
  if (slot) slot->Release();
  slot = nullptr;
  CreateKXIString(text, &slot);
}

inline std::wstring RunText(KXIString* slot) { return slot ? doubles::TextOf(slot) : L"(none)"; }

}  // namespace mgtest
