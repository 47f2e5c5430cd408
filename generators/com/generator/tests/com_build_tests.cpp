// The COM generator's build through its host: the project's checks, a sources-only build
// and what it leaves in the output folder, a cancel, the registration's answers (a server
// that does not load, one without the entry, no administrator) and a faulting entry caught.
#include <gtest/gtest.h>

#include <windows.h>

#include <olectl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "deploy/com_deploy.h"
#include "generator/com_build.h"
#include "generator/com_generator.h"
#include "generator/tests/com_test_host.h"
#include "kxcommon/kc_lib.h"
#include "kxcommon/kc_profile.h"
#include "kxcompiler/kxcompiler.h"
#include "kxruntime/rt_session.h"
#include "kxsupport/temp.h"
#include "kxsystem.h"

namespace {

using comtest::Host;
using comtest::NewGenerator;

bool Has(const std::vector<std::wstring>& lines, const std::wstring& part) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::wstring& l) { return l.find(part) != l.npos; });
}

std::vector<std::wstring> FilesIn(const std::wstring& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  std::sort(names.begin(), names.end());
  return names;
}

void Empty(const std::wstring& folder) {
  for (const std::wstring& name : FilesIn(folder)) DeleteFileW((folder + L"\\" + name).c_str());
}

class ComBuild : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = kxsupport::FreshTempPath(L"combuild", L"out");
    CreateDirectoryW(folder_.c_str(), nullptr);
    Empty(folder_);
    order_.ancestor = &base_;
    base_.system = 1;
    number_.name = L"il_count";
    number_.type = &long_;
    order_.variables = {&number_};
    g_ = NewGenerator();
    g_->SetHost(&host_);
    KXIClassDef* classes[] = {&order_};
    g_->SetObjects(classes, 1);
    host_.application.classes[L"n_order"] = &order_;
    g_->server->serverName.Set(L"orders");
    g_->server->outputDirectory.Set(folder_.c_str());
    g_->server->serverFile.Set((folder_ + L"\\orders.dll").c_str());
    g_->server->idlFile.Set((folder_ + L"\\orders.idl").c_str());
    g_->compileAndLink = 0;
    host_.lines.clear();
  }
  void TearDown() override {
    g_->SetHost(nullptr);
    g_->Release();
    Empty(folder_);
    RemoveDirectoryW(folder_.c_str());
    KxComSetDeploySystem(nullptr);
  }
  std::wstring folder_;
  Host host_;
  doubles::Type base_{L"nonvisualobject", KXI_CATEGORY_CLASS};
  doubles::Type order_{L"n_order", KXI_CATEGORY_CLASS};
  doubles::Type long_{L"long", KXI_CATEGORY_SIMPLE};
  doubles::Variable number_;
  KXICOMGeneratorImpl* g_ = nullptr;
};

// Each check that fails ends the build with its text before anything is written.
TEST_F(ComBuild, ChecksEndTheBuildWithTheirText) {
  struct Case {
    const wchar_t* text;
    void (*spoil)(KXICOMGeneratorImpl& g);
  } cases[] = {
      {L"No objects have been selected.",
       [](KXICOMGeneratorImpl& g) {
         g.selectedNames->Release();
         CreateKXIStringList(&g.selectedNames);
       }},
      {L"custom class object-COM object, count mismatch",
       [](KXICOMGeneratorImpl& g) {
         KXIString* extra = nullptr;
         CreateKXIString(L"n_other", &extra);
         g.selectedNames->Add(extra);
         extra->Release();
       }},
      {L"No omponent Server File Name specified.", [](KXICOMGeneratorImpl& g) { g.server->serverName.Set(L""); }},
      {L"The Component Server File Name must contain a fully qualified path",
       [](KXICOMGeneratorImpl& g) { g.server->outputDirectory.Clear(); }},
  };
  for (const Case& c : cases) {
    SetUp();
    c.spoil(*g_);
    EXPECT_EQ(g_->Build(), KX_GEN_FAIL) << c.text;
    ASSERT_FALSE(host_.lines.empty());
    EXPECT_EQ(host_.lines.front(), L"begin");
    EXPECT_TRUE(Has(host_.lines, std::wstring(L"error ") + c.text + L"|")) << c.text;
    EXPECT_EQ(host_.lines.back(), L"end");
    EXPECT_FALSE(Has(host_.lines, L"Beginning generation")) << c.text;
    EXPECT_TRUE(FilesIn(folder_).empty()) << c.text;
    EXPECT_EQ(g_->selectedClasses, nullptr);
    TearDown();
  }
  SetUp();
}

// Without compile and link the sources are written (and kept when asked), nothing is
// compiled, registered or deployed; the missing GUIDs are made.
TEST_F(ComBuild, SourcesOnlyBuildWritesAndCleansItsFiles) {
  g_->server->keepSources = 1;
  g_->registerAfterBuild = 1;
  ASSERT_GE(g_->Build(), 0) << ::testing::PrintToString(host_.lines);
  const std::vector<std::wstring> kept = FilesIn(folder_);
  for (const wchar_t* file : {L"_tmpguid.cpp", L"_tmpintf.h", L"_tmpclas.h", L"_tmpserv.h", L"_tmpserv.cpp",
                              L"_tmpclas.cpp", L"_tmputil.h", L"_tmpserv.rc", L"orders.idl", L"orders.tlb"})
    EXPECT_NE(std::find(kept.begin(), kept.end(), file), kept.end()) << ::testing::PrintToString(kept);
  EXPECT_EQ(std::find(kept.begin(), kept.end(), L"_tmpserv.def"), kept.end());
  EXPECT_EQ(std::find(kept.begin(), kept.end(), L"_tmpcons.kxd"), kept.end());
  EXPECT_TRUE(Has(host_.lines, L"status Beginning generation..."));
  EXPECT_TRUE(Has(host_.lines, L"status Generation complete"));
  EXPECT_FALSE(Has(host_.lines, L"Registering COM Server"));
  EXPECT_FALSE(Has(host_.lines, L"Compiling"));
  EXPECT_EQ(g_->stepResults[KXCOM_STEP_IDL], 2);
  EXPECT_EQ(g_->stepResults[KXCOM_STEP_SERVER], 0);
  EXPECT_EQ(g_->stepResults[KXCOM_STEP_REGISTER], 0);
  KXCOM_GenObjInfo* record = nullptr;
  ASSERT_EQ(FindObjInfo(&g_->objects, L"n_order", &record), S_OK);
  EXPECT_FALSE(IsEqualGUID(record->clsid, GUID_NULL));
  EXPECT_FALSE(IsEqualGUID(record->interfaces[0].iid, GUID_NULL));
  EXPECT_FALSE(IsEqualGUID(g_->server->libId, GUID_NULL));
  EXPECT_FALSE(IsEqualGUID(g_->server->appId, GUID_NULL));
  EXPECT_EQ(host_.lines.front(), L"begin");

  // A second build keeps the ids; without keep sources only the IDL file stays.
  const GUID clsid = record->clsid;
  Empty(folder_);
  g_->server->keepSources = 0;
  ASSERT_GE(g_->Build(), 0);
  EXPECT_TRUE(IsEqualGUID(record->clsid, clsid));
  EXPECT_EQ(FilesIn(folder_), (std::vector<std::wstring>{L"orders.idl"}));
}

// A cancel before the first writer leaves nothing written and the status as it was.
TEST_F(ComBuild, CancelStopsBeforeTheFiles) {
  host_.cancelAt = 1;
  EXPECT_EQ(g_->Build(), S_OK);
  EXPECT_TRUE(FilesIn(folder_).empty());
  EXPECT_FALSE(Has(host_.lines, L"Beginning generation"));
  EXPECT_TRUE(Has(host_.lines, L"end"));
  EXPECT_EQ(host_.cancelAsked, 1);
}

HRESULT __stdcall Faults() {
  volatile int* nowhere = nullptr;
  *nowhere = 1;
  return S_OK;
}
HRESULT __stdcall Refuses() { return SELFREG_E_CLASS; }
HRESULT __stdcall Agrees() { return S_FALSE; }

// The mend: a server whose registration faults does not take the process with it.
TEST(ComRegistration, AFaultingEntryIsCaught) {
  bool faulted = false;
  EXPECT_EQ(KxComCallGuarded(Faults, &faulted), E_UNEXPECTED);
  EXPECT_TRUE(faulted);
  EXPECT_EQ(KxComCallGuarded(Refuses, &faulted), SELFREG_E_CLASS);
  EXPECT_FALSE(faulted);
  EXPECT_EQ(KxComCallGuarded(Agrees, &faulted), S_FALSE);
  // Twice more: the guard leaves the thread's handlers as they were.
  EXPECT_EQ(KxComCallGuarded(Faults, &faulted), E_UNEXPECTED);
  EXPECT_EQ(KxComCallGuarded(Agrees, &faulted), S_FALSE);
  EXPECT_FALSE(faulted);
}

BOOL WINAPI NoAdmin() { return FALSE; }
DWORD Version5() { return 5; }
DWORD Version10() { return 10; }

TEST_F(ComBuild, RegistrationAnswersEachFailure) {
  KXCOMBuildRun run(*g_);
  const std::wstring server = folder_ + L"\\orders.dll";
  // No server file.
  EXPECT_EQ(run.RegisterServer(), E_FAIL);
  EXPECT_TRUE(Has(host_.lines, L"error Korvexstudio COM Server '" + server + L"' failed to load properly because: "));
  // A DLL without the entry.
  wchar_t self[MAX_PATH] = L"";
  GetModuleFileNameW(GetModuleHandleW(L"kxcommon.dll"), self, MAX_PATH);
  ASSERT_TRUE(CopyFileW(self, server.c_str(), FALSE));
  host_.lines.clear();
  EXPECT_EQ(run.RegisterServer(), E_FAIL);
  EXPECT_TRUE(
      Has(host_.lines, L"error Korvexstudio COM Server '" + server + L"' has no DllRegisterServer entry point|"));
  // Without administrator rights, by the Windows version.
  for (auto version : {Version5, Version10}) {
    KXCOMDeploySystem system{NoAdmin, version};
    KxComSetDeploySystem(&system);
    host_.lines.clear();
    EXPECT_EQ(run.RegisterServer(), E_FAIL);
    EXPECT_TRUE(Has(host_.lines, version == Version5 ? L"must log in as a user in the Administrator group"
                                                     : L"must run Korvexstudio with Administrator role"));
  }
}

}  // namespace

namespace {

// A host whose application object is the run time's over a real session with a compiler
// context, so that the build services compile and link through the native toolchain's
// stand-in modules (kxnative: a journal of their commands, the settings' Fail= and Target=).
struct SessionHost : comtest::Host {
  KXIClassLookup* real = nullptr;
  HRESULT __stdcall GetClassLookup(KXIClassLookup** lookup) override {
    *lookup = real;
    if (real) real->AddRef();
    return real ? S_OK : KX_GEN_FAIL;
  }
};

class ComToolchain : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = kxsupport::FreshTempPath(L"comtool", L"out");
    CreateDirectoryW(folder_.c_str(), nullptr);
    Empty(folder_);
    ini_ = kxsupport::FreshTempPath(L"comtool", L"kx.ini");
    KcProfileSetPath(ini_.c_str());
    library_ = kxsupport::FreshTempPath(L"comtool", L"app.kxl");
    KcLibCreate(nullptr, library_.c_str(), L"app");
    KCLIB lib = KcLibOpen(nullptr, library_.c_str(), KC_LIB_READWRITE, 0);
    const std::wstring source = L"global type n_order from nonvisualobject\r\nend type\r\n";
    KcLibEntryOpen(lib, L"n_order.sru", KC_LIB_READWRITE, nullptr);
    KcLibEntryWrite(lib, source.c_str(), static_cast<uint32_t>(source.size() * 2));
    KcLibEntryClose(lib);
    KcLibClose(lib);
    session_ = RtSessionCreate(nullptr, nullptr, nullptr);
    const wchar_t* list[] = {library_.c_str()};
    RtSetLibraryList(session_, list, 1);
    compiler_ = cm_init_script_compiler(session_, RtSessionPool(session_), nullptr, nullptr, nullptr, 0);
    KXIUnknown* model = nullptr;
    RtGetClassModel(session_, &model);
    model->QueryInterface(IID_KXIClassLookup, reinterpret_cast<void**>(&host_.real));
    model->Release();
    g_ = NewGenerator();
    g_->SetHost(&host_);
    g_->server->serverName.Set(L"orders");
    g_->server->outputDirectory.Set(folder_.c_str());
    KXIString* name = nullptr;
    CreateKXIString(L"n_order", &name);
    g_->selectedNames->Add(name);
    name->Release();
    WriteSources();
    host_.lines.clear();
  }
  // The sources the build compiles (the build services delete them after a link).
  void WriteSources() {
    for (const wchar_t* file : {L"_tmpguid.cpp", L"_tmpclas.cpp", L"_tmpserv.cpp", L"_tmpserv.rc"}) {
      FILE* out = _wfopen((folder_ + L"\\" + file).c_str(), L"wb");
      fputs("// generated\n", out);
      fclose(out);
    }
  }
  void TearDown() override {
    g_->SetHost(nullptr);
    g_->Release();
    host_.real->Release();
    cm_terminate(compiler_);
    RtSessionDestroy(session_);
    KcProfileSetPath(nullptr);
    DeleteFileW(ini_.c_str());
    DeleteFileW(library_.c_str());
    Empty(folder_);
    RemoveDirectoryW(folder_.c_str());
    SetEnvironmentVariableW(L"MYKXDIR", nullptr);
  }
  void Setting(const wchar_t* key, const wchar_t* value) {
    WritePrivateProfileStringW(L"kxnative", key, value, ini_.c_str());
  }
  std::wstring folder_, ini_, library_;
  SessionHost host_;
  RtSession* session_ = nullptr;
  cm_context* compiler_ = nullptr;
  KXICOMGeneratorImpl* g_ = nullptr;
};

TEST_F(ComToolchain, CompileLinkConsolidateAndAttach) {
  const std::wstring standIn = folder_ + L"\\built.bin";
  wchar_t self[MAX_PATH] = L"";
  GetModuleFileNameW(GetModuleHandleW(L"kxcommon.dll"), self, MAX_PATH);
  ASSERT_TRUE(CopyFileW(self, standIn.c_str(), FALSE));
  Setting(L"Target", standIn.c_str());
  KXCOMBuildRun run(*g_);
  ASSERT_EQ(run.CompileAndLink(), S_OK) << ::testing::PrintToString(host_.lines);
  for (const wchar_t* status :
       {L"status Compiling GUID Source File...", L"status Compiling KX COM Object Source File...",
        L"status Compiling KX COM Server Source File...", L"status Linking Korvexstudio COM server object files"})
    EXPECT_TRUE(Has(host_.lines, status)) << status;
  const std::wstring server = folder_ + L"\\orders.dll";
  EXPECT_EQ(kxsupport::ReadFileBytes(server), kxsupport::ReadFileBytes(standIn));

  ASSERT_EQ(run.ConsolidateLibraries(), S_OK);
  ASSERT_EQ(run.AttachLibraries(), S_OK);
  KCLIB attached = KcLibOpen(nullptr, server.c_str(), KC_LIB_READ, 0);
  ASSERT_NE(attached, nullptr);
  EXPECT_EQ(KcLibEntryFind(attached, L"n_order.sru"), 0);
  KcLibClose(attached);
  EXPECT_TRUE(Has(host_.lines, L"status Consolidating Libraries"));
  EXPECT_TRUE(Has(host_.lines, L"status Adding Libraries to Server Executable"));

  // A class the libraries do not hold fails the consolidation with its reason.
  KXIString* name = nullptr;
  CreateKXIString(L"n_absent", &name);
  g_->selectedNames->Add(name);
  name->Release();
  EXPECT_EQ(run.ConsolidateLibraries(), E_FAIL);
  EXPECT_TRUE(Has(host_.lines, L"the class n_absent is in no library of the list"));
}

// The toolchain's folders come from MYKXDIR when it is set, else from beside the run time;
// an executable server gets no DLL exports from the definition file but the exports list.
TEST_F(ComToolchain, FoldersFromMykxdirOrBesideTheRuntime) {
  wchar_t runtime[MAX_PATH] = L"";
  g_->GetRuntimeFolder(runtime, MAX_PATH);
  std::string beside(runtime, runtime + wcslen(runtime));
  SetEnvironmentVariableW(L"MYKXDIR", L"C:\\mykx");
  KXCOMBuildRun run(*g_);
  run.CompileAndLink();
  const std::string journal = kxsupport::ReadFileBytes(folder_ + L"\\kxnative\\journal.txt");
  const std::string directive = kxsupport::ReadFileBytes(folder_ + L"\\kxnative\\orders.lnk");
  EXPECT_NE(journal.find("-i=\"C:\\mykx\\cinclude\" -i=\"C:\\mykx\\build\\unicode\\cgen\\h\" "
                         "-i=\"C:\\mykx\\build\\unicode\\cgen\\nt\" /DQF_UNICODE /DWIN32 /D_WINDOWS /D_WIN32_DCOM"),
            std::string::npos)
      << journal;
  EXPECT_NE(directive.find(
                "'C:\\mykx\\build\\unicode\\kxcsw.lib', 'C:\\mykx\\build\\unicode\\cgen\\lib386\\nt\\kernel32.lib'"),
            std::string::npos)
      << directive;
  EXPECT_NE(directive.find("format windows nt dll"), std::string::npos);
  EXPECT_NE(directive.find("export DllRegisterServer.1='_DllRegisterServer@0',"), std::string::npos);

  SetEnvironmentVariableW(L"MYKXDIR", nullptr);
  DeleteFileW((folder_ + L"\\kxnative\\journal.txt").c_str());
  DeleteFileW((folder_ + L"\\kxnative\\orders.lnk").c_str());
  g_->server->serverType = KXCOM_SERVER_LOCAL;
  WriteSources();
  host_.lines.clear();
  EXPECT_EQ(run.CompileAndLink(), S_OK) << ::testing::PrintToString(host_.lines);
  const std::string again = kxsupport::ReadFileBytes(folder_ + L"\\kxnative\\journal.txt");
  EXPECT_NE(again.find("-i=\"" + beside + "compgen\\include\" -i=\"" + beside + "cgen\\h\""), std::string::npos)
      << again << beside;
  const std::string program = kxsupport::ReadFileBytes(folder_ + L"\\kxnative\\orders.lnk");
  EXPECT_NE(program.find("format windows nt"), std::string::npos);
  EXPECT_EQ(program.find("format windows nt dll"), std::string::npos);
  EXPECT_EQ(run.ServerPath(), folder_ + L"\\orders.exe");
}

// Every source is compiled and reported when the compiler fails; a failed link is reported
// with the build error's text.
TEST_F(ComToolchain, FailedStepsAreReported) {
  Setting(L"Fail", L"compile");
  KXCOMBuildRun run(*g_);
  EXPECT_EQ(run.CompileAndLink(), KX_GEN_FAIL);
  for (const wchar_t* display : {L"GUID Source File", L"KX COM Object Source File", L"KX COM Server Source File"})
    EXPECT_TRUE(
        Has(host_.lines, std::wstring(L"error Compiling of generated ") + display + L" failed! : Error compiling "))
        << display;
  EXPECT_FALSE(Has(host_.lines, L"Linking Korvexstudio"));
  Setting(L"Fail", L"link");
  host_.lines.clear();
  EXPECT_EQ(run.CompileAndLink(), KX_GEN_FAIL);
  EXPECT_TRUE(Has(host_.lines, L"error Linking object files for server failed! : Error linking "));
  EXPECT_EQ(GetFileAttributesW((folder_ + L"\\orders.dll").c_str()), INVALID_FILE_ATTRIBUTES);
}

// The IDE's boxes and build steps a listener hears.
std::vector<std::wstring> g_events;
void CALLBACK Listen(void*, int event, uint32_t, uintptr_t, intptr_t, const wchar_t* text1, const wchar_t* text2) {
  if (event == KXS_EVENT_BOX)
    g_events.push_back(std::wstring(L"box ") + (text1 ? text1 : L"") + L"|" + (text2 ? text2 : L""));
  if (event == KXS_EVENT_BUILD) g_events.push_back(std::wstring(L"build ") + (text2 ? text2 : L""));
}

// A build without the DEBUG symbol gives it back at its end; when the application's sources
// test the symbol, the IDE's context takes over the mark and the build asks for a full
// rebuild: Yes starts it through the current target and clears both marks, No keeps them.
TEST_F(ComToolchain, SourcesTestingDebugAskForAFullRebuild) {
  SyIdeContext* ide = KxsHostCreate(0);
  ASSERT_NE(ide, nullptr);
  KxsHostSetListener(Listen, nullptr);
  RtSession* ideSession = RtSessionCreate(nullptr, nullptr, nullptr);
  cm_context* ideCompiler =
      cm_init_script_compiler(ideSession, RtSessionPool(ideSession), nullptr, nullptr, nullptr, 0);
  void* savedCompiler = ide->compiler;
  ide->compiler = ideCompiler;
  RtSetSessionCompiler(session_, compiler_);
  const std::wstring target = kxsupport::FreshTempPath(L"comtool", L"app.tgt");
  FILE* file = _wfopen(target.c_str(), L"wb");
  fputs("type \"win\";\r\ntitle \"Orders\";\r\n", file);
  fclose(file);
  ASSERT_EQ(KxsHostSetTarget(target.c_str()), 1);
  const std::wstring question =
      L"box Warning|A full rebuild is required to be compatible with the source code. Do the build now?";

  g_->server->debugSymbol = 0;
  {
    // Sources that do not test the symbol: nothing is asked.
    g_events.clear();
    KXCOMBuildRun run(*g_);
    run.TakeDebugSymbol();
    run.RestoreDebugSymbol();
    EXPECT_TRUE(g_events.empty()) << ::testing::PrintToString(g_events);
  }
  for (const int answer : {IDNO, IDYES}) {
    g_events.clear();
    KXCOMBuildRun run(*g_);
    run.TakeDebugSymbol();
    cm_set_uses_debug_symbol(compiler_, 1);
    KxsHostQueueAnswer(answer);
    run.RestoreDebugSymbol();
    ASSERT_FALSE(g_events.empty());
    EXPECT_EQ(g_events[0], question);
    EXPECT_EQ(Has(g_events, L"build rebuild full"), answer == IDYES);
    EXPECT_EQ(cm_uses_debug_symbol(compiler_), answer == IDYES ? 0 : 1);
    EXPECT_EQ(cm_uses_debug_symbol(ideCompiler), answer == IDYES ? 0 : 1);
  }
  {
    // The project's setting keeps the symbol: nothing is taken, nothing asked.
    g_->server->debugSymbol = 1;
    cm_set_uses_debug_symbol(compiler_, 1);
    g_events.clear();
    KXCOMBuildRun run(*g_);
    run.TakeDebugSymbol();
    run.RestoreDebugSymbol();
    EXPECT_TRUE(g_events.empty()) << ::testing::PrintToString(g_events);
  }
  KxsHostSetListener(nullptr, nullptr);
  ide->compiler = savedCompiler;
  cm_terminate(ideCompiler);
  RtSessionDestroy(ideSession);
  KxsHostDestroy();
  DeleteFileW(target.c_str());
}

}  // namespace
