// What the deployment's tests hand it: the generator's state with its interface slots
// answered plainly, a host whose application object finds classes laid out by the test and
// hands out a run-time session, the scripted ORB's files in a folder of the test's own, and
// a listener of the message boxes shown.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "../../../framework/tests/reflection_doubles.h"
#include "base/ocg_generator_state.h"
#include "kxdevcore/kxgenerator.h"
#include "kxruntime/rt_generator.h"
#include "kxsupport/temp.h"
#include "kxsystem.h"
#include "oclorb/oclorb.h"

namespace deploytest {

// The generator's state as the deployment sees it; the interface slots the deployment never
// calls answer plainly.
class Generator final : public KXOCGGeneratorState {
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

#define DEPLOYTEST_UNKNOWN                                                        \
  HRESULT __stdcall QueryInterface(const GUID&, void** object) override {         \
    *object = nullptr;                                                            \
    return KX_GEN_FAIL;                                                           \
  }                                                                               \
  ULONG __stdcall AddRef() override { return static_cast<ULONG>(++references); }  \
  ULONG __stdcall Release() override { return static_cast<ULONG>(--references); } \
  long references = 1;

// The application object: classes by name (any case), the library list, the session.
struct Application : KXIClassLookup {
  DEPLOYTEST_UNKNOWN
  std::map<std::wstring, doubles::Type*> classes;  // by lower-case name
  std::wstring libraryList;
  RtSession* session = nullptr;

  HRESULT __stdcall FindClass(KXIString* name, KXIClassDef** definition) override {
    std::wstring key = doubles::TextOf(name);
    for (wchar_t& c : key) c = towlower(c);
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

// The host: "begin", "end", "output TEXT", "error TEXT|SECOND" in the order heard.
struct Host : KXIGeneratorHost {
  DEPLOYTEST_UNKNOWN
  Application application;
  std::vector<std::wstring> lines;

  HRESULT __stdcall EndBuild() override { return lines.push_back(L"end"), S_OK; }
  HRESULT __stdcall BeginBuild(KXIUnknown*) override { return lines.push_back(L"begin"), S_OK; }
  HRESULT __stdcall ShowGeneratorStatus(KXIUnknown*) override { return S_OK; }
  HRESULT __stdcall ShowStatus(KXIString*) override { return S_OK; }
  HRESULT __stdcall IsCancelled(int* cancelled) override { return *cancelled = 0, S_OK; }
  HRESULT __stdcall GetClassLookup(KXIClassLookup** lookup) override {
    *lookup = &application;
    application.AddRef();
    return S_OK;
  }
  HRESULT __stdcall GetHostName(KXIString** name) override { return CreateKXIString(L"bankapp.kxt", name); }
  HRESULT __stdcall WriteOutput(KXIString* text) override {
    return lines.push_back(L"output " + doubles::TextOf(text)), S_OK;
  }
  HRESULT __stdcall WriteNavigableOutput(KXIString* text, KXIString* second) override {
    return lines.push_back(L"error " + doubles::TextOf(text) + L"|" + doubles::TextOf(second)), S_OK;
  }
};

#undef DEPLOYTEST_UNKNOWN

// The message boxes shown while the object lives, as "CAPTION|TEXT".
struct Boxes {
  std::vector<std::wstring> shown;
  Boxes() { KxsHostSetListener(&Boxes::Listen, this); }
  ~Boxes() { KxsHostSetListener(nullptr, nullptr); }
  static void CALLBACK Listen(void* data, int event, uint32_t, uintptr_t, intptr_t, const wchar_t* caption,
                              const wchar_t* text) {
    if (event == KXS_EVENT_BOX) static_cast<Boxes*>(data)->shown.push_back(std::wstring(caption) + L"|" + text);
  }
};

// The scripted ORB's script and log in a folder of the test's own.
class Orb {
 public:
  Orb() {
    folder_ = kxsupport::FreshTempPath(L"ocgdeploy", L"orb");
    CreateDirectoryW(folder_.c_str(), nullptr);
    script_ = folder_ + L"\\orb.script";
    log_ = folder_ + L"\\orb.log";
    SetEnvironmentVariableW(L"KX_OCLORB_SCRIPT", script_.c_str());
    SetEnvironmentVariableW(L"KX_OCLORB_LOG", log_.c_str());
    Script("");
  }
  ~Orb() {
    DeleteFileW(script_.c_str());
    DeleteFileW(log_.c_str());
    RemoveDirectoryW(folder_.c_str());
  }
  // Writes the script (the ORB counts the replies from the start of a new text) and empties
  // the log.
  void Script(const std::string& text) {
    std::ofstream(Narrow(script_), std::ios::binary) << "# " << ++scripts_ << "\n" << text;
    OclORB_init(nullptr);
    std::ofstream(Narrow(log_), std::ios::binary | std::ios::trunc);
  }
  // The request lines of the log (of one operation when given).
  std::vector<std::string> Requests(const std::string& operation = std::string()) const {
    std::ifstream in(Narrow(log_), std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("orb ", 0) == 0 || line.rfind("log ", 0) == 0) continue;
      if (operation.empty() || line == operation || line.rfind(operation + " ", 0) == 0) lines.push_back(line);
    }
    return lines;
  }
  const std::wstring& Folder() const { return folder_; }

 private:
  static std::string Narrow(const std::wstring& path) {
    char narrow[MAX_PATH * 2] = {};
    WideCharToMultiByte(CP_ACP, 0, path.c_str(), -1, narrow, sizeof narrow, nullptr, nullptr);
    return narrow;
  }
  std::wstring folder_, script_, log_;
  int scripts_ = 0;
};

// A scripted list of properties: "ulong:N string:NAME string:VALUE ...".
inline std::string Properties(const std::vector<std::pair<std::string, std::string>>& pairs) {
  std::string text = "ulong:" + std::to_string(pairs.size());
  for (const auto& [name, value] : pairs) text += " string:" + name + " string:" + value;
  return text;
}

}  // namespace deploytest
