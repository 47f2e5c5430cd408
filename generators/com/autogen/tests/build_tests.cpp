// kx_add_test: OLESERVER
// The OLE automation generator's build against the run-time's automation object, registered
// for the test on a desktop of its own: the calls it makes (KX_RTAUTO_LOG), the messages it
// sends to the host's build output, the failures it answers, and the object missing.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "autogen.h"

namespace {

// Reading in binary keeps line ends as they were written. A path that cannot be opened gives an
// empty string, so a missing log fails the size checks instead of stopping the program.
std::string ReadFile(const std::wstring& path) {
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Null strings, failed calls and null texts come back as L"", so callers can build a std::wstring
// or dereference the result without a check. The pointer comes from the string object, and the
// tests use it before they release that object.
const wchar_t* TextOf(KXIString* text) {
  const wchar_t* value = nullptr;
  return text && text->GetText(&value) == S_OK && value ? value : L"";
}

// The application object: its library list and no classes.
class Application final : public KXIClassLookup {
 public:
  // The answer is the object itself, with no reference added: the counts below are constants, as
  // the object lives inside Host and is destroyed with it, not by Release.
  HRESULT __stdcall QueryInterface(const GUID& iid, void** object) override {
    if (object) *object = nullptr;
    if (!IsEqualGUID(iid, IID_KXIUnknown) && !IsEqualGUID(iid, IID_KXIClassLookup)) return KX_GEN_FAIL;
    *object = this;
    return S_OK;
  }
  ULONG __stdcall AddRef() override { return 2; }
  ULONG __stdcall Release() override { return 1; }
  HRESULT __stdcall FindClass(KXIString*, KXIClassDef** definition) override {
    *definition = nullptr;
    return KX_GEN_FAIL;
  }
  HRESULT __stdcall GetClassDefinition(KXIString*, KXIClassDef** definition) override {
    *definition = nullptr;
    return KX_GEN_FAIL;
  }
  HRESULT __stdcall Reserved5() override { return KX_GEN_FAIL; }
  HRESULT __stdcall Reserved6() override { return KX_GEN_FAIL; }
  HRESULT __stdcall Reserved7() override { return KX_GEN_FAIL; }
  // Each call makes a new string from the current value of libraries, so a test sets that field
  // before it calls Build.
  HRESULT __stdcall GetLibraryList(KXIString** list) override { return CreateKXIString(libraries.c_str(), list); }
  HRESULT __stdcall GetApplicationRecord(RtSession** record) override {
    *record = nullptr;
    return KX_GEN_FAIL;
  }
  std::wstring libraries;
};

// The host: what the build sends it, "begin", "end", "out TEXT" and "error TEXT".
class Host final : public KXIGeneratorHost {
 public:
  // Refuses any interface, and clears the caller's pointer first so that a refused request cannot
  // leave an old value behind.
  HRESULT __stdcall QueryInterface(const GUID&, void** object) override {
    if (object) *object = nullptr;
    return KX_GEN_FAIL;
  }
  ULONG __stdcall AddRef() override { return 2; }
  ULONG __stdcall Release() override { return 1; }
  HRESULT __stdcall EndBuild() override {
    lines.push_back(L"end");
    return S_OK;
  }
  HRESULT __stdcall BeginBuild(KXIUnknown*) override {
    lines.push_back(L"begin");
    return S_OK;
  }
  // Status calls succeed but leave no line, so the expected lists hold output and the two build
  // marks alone.
  HRESULT __stdcall ShowGeneratorStatus(KXIUnknown*) override { return S_OK; }
  HRESULT __stdcall ShowStatus(KXIString*) override { return S_OK; }
  // Answers "not cancelled" on each call, so a build under test runs through to its end.
  HRESULT __stdcall IsCancelled(int* cancelled) override {
    *cancelled = 0;
    return S_OK;
  }
  HRESULT __stdcall GetClassLookup(KXIClassLookup** lookup) override {
    *lookup = &application;
    return S_OK;
  }
  HRESULT __stdcall GetHostName(KXIString** name) override { return CreateKXIString(L"test", name); }
  // The text is kept with its own indentation: four spaces and "Reg File Generation:" become
  // "out", five spaces and the title.
  HRESULT __stdcall WriteOutput(KXIString* text) override {
    lines.push_back(L"out " + std::wstring(TextOf(text)));
    return S_OK;
  }
  HRESULT __stdcall WriteNavigableOutput(KXIString* text, KXIString* second) override {
    // A second string that is not empty shows as a trailing " |". The expected error lines have no
    // such mark, so they also check that the second string was empty or absent.
    lines.push_back(L"error " + std::wstring(TextOf(text)) + (*TextOf(second) ? L" |" : L""));
    return S_OK;
  }
  Application application;
  // Grows over successive builds. A test that builds more than once clears it if it wants the
  // lines of one build.
  std::vector<std::wstring> lines;
};

using Register = HRESULT(WINAPI*)();

class AutogenBuildTest : public ::testing::Test {
 protected:
  // The automation object is registered and both the log path and the settings are in place before
  // a test calls Build.
  void SetUp() override {
    CoInitialize(nullptr);
    server_ = LoadLibraryW(L"kxrtauto.dll");
    ASSERT_NE(server_, nullptr);
    ASSERT_EQ(Call("DllRegisterServer"), S_OK);
    wchar_t temp[MAX_PATH + 1];
    // GetTempPathW ends its result with a backslash, so the folder name is appended directly.
    GetTempPathW(MAX_PATH + 1, temp);
    folder_ = std::wstring(temp) + L"autogen_build\\";
    // The result is ignored because the folder usually exists from an earlier test.
    CreateDirectoryW(folder_.c_str(), nullptr);
    log_ = folder_ + L"calls.log";
    // The tests share one log path. Deleting the old log lets them check exact entry counts and
    // fixed indexes.
    DeleteFileW(log_.c_str());
    SetEnvironmentVariableW(L"KX_RTAUTO_LOG", log_.c_str());
    HRESULT status = S_OK;
    generator_ = new KXIOGRGeneratorImpl(&status);
    generator_->AddRef();
    // host_ is a member of the fixture and so outlives the generator, which TearDown releases.
    generator_->SetHost(&host_);
    // The type library's GUID and file keep their defaults here; tests that need the second build
    // step set them.
    KXGOGRServerInfo2& s = *generator_->settings;
    s.objectName = L"n_server";
    s.programId = L"Acme.Server";
    s.registryGuid = L"{1D2E3F40-5A6B-4C7D-8E9F-A0B1C2D3E4F5}";
    s.registryFile = folder_ + L"server.reg";
    s.major = 2;
    s.minor = 3;
  }
  // The generator is released while COM is still initialized. Both variables are then removed, so
  // a script from one test does not steer the next one in the same process.
  void TearDown() override {
    generator_->Release();
    Call("DllUnregisterServer");
    SetEnvironmentVariableW(L"KX_RTAUTO_LOG", nullptr);
    SetEnvironmentVariableW(L"KX_RTAUTO_SCRIPT", nullptr);
    CoUninitialize();
  }
  // A missing export gives E_FAIL, which fails the caller's check instead of calling through a
  // null pointer.
  HRESULT Call(const char* name) {
    auto function = reinterpret_cast<Register>(reinterpret_cast<void*>(GetProcAddress(server_, name)));
    return function ? function() : E_FAIL;
  }
  // Replaces any earlier script. The temporary stream closes the file at the end of its statement,
  // before a later Build can need it. A line such as "rc.GenerateTypeLib=-14" makes that call
  // return -14.
  void Script(const char* text) {
    const std::wstring path = folder_ + L"calls.script";
    std::ofstream(std::filesystem::path(path), std::ios::binary) << text;
    SetEnvironmentVariableW(L"KX_RTAUTO_SCRIPT", path.c_str());
  }
  std::vector<std::string> Log() {
    std::vector<std::string> lines;
    std::istringstream in(ReadFile(log_));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  HMODULE server_ = nullptr;
  Host host_;
  KXIOGRGeneratorImpl* generator_ = nullptr;
  std::wstring folder_;
  std::wstring log_;
};

TEST_F(AutogenBuildTest, WithoutTypeLibraryOnlyTheRegistryScriptIsBuilt) {
  host_.application.libraries = L"C:\\App\\Main.KXL;lib2.kxl";
  // The percent sign must arrive as plain text and not be taken for a format directive.
  generator_->settings->description = L"100% done";
  EXPECT_EQ(generator_->Build(), S_OK);
  EXPECT_EQ(host_.lines,
            (std::vector<std::wstring>{L"begin", L"out Generation Results:", L"out     Reg File Generation:",
                                       L"out        Registry File Generation Successful",
                                       L"out     Type Lib Generation:", L"out        Option Not Built", L"end"}));
  const std::vector<std::string> log = Log();
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0], "put MachineCode bool:0");
  // The log writes a backslash as two. The list is lowercased and, without machine code, .kxl
  // becomes .kxd.
  EXPECT_EQ(log[1], "put LibraryList bstr:c:\\\\app\\\\main.kxd;lib2.kxd");
  // rfind with position 0 is a "starts with" test; what follows the last "bstr:" is left open.
  EXPECT_EQ(log[2].rfind(
                "call GenerateRegFile bstr:{1D2E3F40-5A6B-4C7D-8E9F-A0B1C2D3E4F5} bstr:n_server bstr:Acme.Server ui2:2 "
                "ui2:3 bstr:100% done bstr:",
                0),
            0u)
      << log[2];
  EXPECT_EQ(log[3], "return GenerateRegFile 0");
  // The key joins the program ID and the major version, 2.
  EXPECT_NE(ReadFile(folder_ + L"server.reg").find("[HKEY_CLASSES_ROOT\\Acme.Server.2]"), std::string::npos);
}

TEST_F(AutogenBuildTest, MachineCodeNamesTheLibrariesDllsForTheRegistryAndKeepsThemForTheTypeLibrary) {
  host_.application.libraries = L"C:\\App\\Main.KXL;lib2.kxl";
  KXGOGRServerInfo2& s = *generator_->settings;
  s.machineCode = 1;
  s.typeLibGuid = L"{2E3F4051-6B7C-4D8E-9FA0-B1C2D3E4F506}";
  s.typeLibFile = folder_ + L"server.tlb";
  // A description longer than 259 characters reaches both calls whole.
  s.description = std::wstring(300, L'd');
  Script("rc.GenerateTypeLib=-14\n");
  EXPECT_EQ(generator_->Build(), KX_GEN_FAIL);
  const std::vector<std::string> log = Log();
  // Four entries for the registry step and four for the type library: two puts, the call and its
  // return.
  ASSERT_EQ(log.size(), 8u);
  EXPECT_EQ(log[1], "put LibraryList bstr:c:\\\\app\\\\main.dll;lib2.dll");
  EXPECT_EQ(log[4], "put MachineCode bool:1");
  EXPECT_EQ(log[5], "put LibraryList bstr:c:\\\\app\\\\main.kxl;lib2.kxl");
  EXPECT_NE(log[2].find(" ui2:3 bstr:" + std::string(300, 'd') + " bstr:"), std::string::npos);
  EXPECT_NE(log[6].find(" bstr:Acme.Server ui4:1024 ui2:2 ui2:3 bstr:" + std::string(300, 'd') +
                        " ui4:0 bstr: bstr:{2E3F4051-6B7C-4D8E-9FA0-B1C2D3E4F506} bstr:"),
            std::string::npos)
      << log[6];
  EXPECT_EQ(log[7], "return GenerateTypeLib -14");
  // Index 5 follows "begin", the results title, the registry title with its result, and the type
  // library title.
  EXPECT_EQ(host_.lines[5],
            L"error     Error - Class Not Found in Library List - You probably need to (re)build the Runtime KXD or "
            L"DLL");
}

// The rows fail one step or both, so a success in either step must not hide a failure in the
// other. Codes 7 and -12 share the message for codes without one of their own.
TEST_F(AutogenBuildTest, EveryCodeGivesItsMessageAndAnErrorFailsTheBuild) {
  struct Case {
    const char* script;
    const wchar_t* registry;
    const wchar_t* typeLib;
  } cases[] = {
      {"rc.GenerateRegFile=-1\nrc.GenerateTypeLib=0\n", L"Error - Memory Allocation Error",
       L"   Type Library Generation Successful"},
      {"rc.GenerateRegFile=-4\nrc.GenerateTypeLib=-36\n", L"Error - File Write Error",
       L"Error - Opening Registry File for Append"},
      {"rc.GenerateRegFile=7\nrc.GenerateTypeLib=-12\n", L"Error - Undefined Internal Error",
       L"Error - Undefined Internal Error"},
      {"rc.GenerateRegFile=0\nrc.GenerateTypeLib=-30\n", L"   Registry File Generation Successful",
       L"Error - Loading Standard Type Library"},
  };
  KXGOGRServerInfo2& s = *generator_->settings;
  s.typeLibGuid = L"{2E3F4051-6B7C-4D8E-9FA0-B1C2D3E4F506}";
  s.typeLibFile = folder_ + L"server.tlb";
  for (const Case& c : cases) {
    Script(c.script);
    host_.lines.clear();
    EXPECT_EQ(generator_->Build(), KX_GEN_FAIL) << c.script;
    // Title and result for two steps make four messages, with the results at 1 and 3. The size
    // stays 4 in each round, so a build must not add to the messages of the one before.
    ASSERT_EQ(generator_->messages.size(), 4u);
    EXPECT_EQ(generator_->messages[1], c.registry);
    EXPECT_EQ(generator_->messages[3], c.typeLib);
  }
  // The same generator succeeds after the failures, so no error may carry over into the next
  // build.
  Script("rc.GenerateRegFile=0\nrc.GenerateTypeLib=0\n");
  EXPECT_EQ(generator_->Build(), S_OK);
}

TEST_F(AutogenBuildTest, WithoutTheAutomationObjectBothStepsReportAnErrorAndTheBuildFails) {
  // The DLL stays loaded, but its class can no longer be found through the registry. TearDown's
  // second unregistering goes unchecked.
  ASSERT_EQ(Call("DllUnregisterServer"), S_OK);
  KXGOGRServerInfo2& s = *generator_->settings;
  s.typeLibGuid = L"{2E3F4051-6B7C-4D8E-9FA0-B1C2D3E4F506}";
  s.typeLibFile = folder_ + L"server.tlb";
  EXPECT_EQ(generator_->Build(), KX_GEN_FAIL);
  EXPECT_EQ(host_.lines,
            (std::vector<std::wstring>{L"begin", L"out Generation Results:", L"error     Error Occured",
                                       L"out     Type Lib Generation:", L"error     Error Occured", L"end"}));
  KXIString* report = nullptr;
  ASSERT_EQ(generator_->GetStatusReport(&report), S_OK);
  EXPECT_NE(std::wstring(TextOf(report)).find(L"Generation Messages:\r\r\n  Error Occured\r\r\n  Type Lib Generation:"),
            std::wstring::npos);
  report->Release();
}

}  // namespace
