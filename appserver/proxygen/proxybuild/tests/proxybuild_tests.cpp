// The proxy build over the scripted ORB, a real library and a host whose application object
// is the run time's: the library check, the requests the selection makes, what the import
// makes of the returned files, the compile's failures and messages, the overwrite question,
// the capture file and the project status text.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "deploy/tests/source_import_support.h"
#include "kxcommon/kc_lib.h"
#include "kxcommon/kc_pool.h"
#include "kxcompiler/kxcompiler.h"
#include "kxruntime/rt_generator.h"
#include "kxruntime/rt_session.h"
#include "kxsupport/temp.h"
#include "kxsystem.h"
#include "proxybuild/pg_build.h"

namespace {

using importtest::Files;
using importtest::kHeader;

std::string Proxy(const std::string& name, const std::string& ancestor = "nonvisualobject") {
  return importtest::ReturnedSource(name, "sru", ancestor);
}

std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

struct NoObject : KXIUnknown {
  HRESULT __stdcall QueryInterface(const GUID&, void** object) override {
    *object = nullptr;
    return KX_GEN_FAIL;
  }
  ULONG __stdcall AddRef() override { return 1; }
  ULONG __stdcall Release() override { return 1; }
};

struct TestPlumbing : kxocg::GeneratorBase {
  NoObject primary;
  KXIUnknown* Primary() override { return &primary; }
};

// The IDE's side: every line the build sends, and the run time's application object.
struct Host : KXIGeneratorHost {
  std::vector<std::wstring> lines;
  KXIClassLookup* application = nullptr;
  TestPlumbing* plumbing = nullptr;
  HRESULT __stdcall QueryInterface(const GUID&, void** object) override {
    *object = nullptr;
    return KX_GEN_FAIL;
  }
  ULONG __stdcall AddRef() override { return 1; }
  ULONG __stdcall Release() override { return 1; }
  HRESULT __stdcall EndBuild() override { return Line(L"end"); }
  HRESULT __stdcall BeginBuild(KXIUnknown*) override { return Line(L"begin"); }
  HRESULT __stdcall ShowGeneratorStatus(KXIUnknown*) override {
    return Line(L"status " + kxocg::TextOf(plumbing->statusText));
  }
  HRESULT __stdcall ShowStatus(KXIString*) override { return 0; }
  HRESULT __stdcall IsCancelled(int* cancelled) override {
    *cancelled = 0;
    return 0;
  }
  HRESULT __stdcall GetClassLookup(KXIClassLookup** lookup) override {
    *lookup = application;
    if (application) application->AddRef();
    return application ? 0 : KX_GEN_FAIL;
  }
  HRESULT __stdcall GetHostName(KXIString**) override { return KX_GEN_FAIL; }
  HRESULT __stdcall WriteOutput(KXIString* text) override { return Line(L"out " + kxocg::TextOf(text)); }
  HRESULT __stdcall WriteNavigableOutput(KXIString* text, KXIString* detail) override {
    return Line(L"error " + kxocg::TextOf(text) + L"|" + kxocg::TextOf(detail));
  }
  HRESULT Line(const std::wstring& line) {
    lines.push_back(line);
    return 0;
  }
};

struct Owner : KXGOPGBuildOwner {
  TestPlumbing plumbing;
  KXGOPGBuildSettings settings;
  std::vector<KXGOPGBuildEntry> selection;
  bool server = false;
  kxocg::GeneratorBase& Plumbing() override { return plumbing; }
  void GetBuildSettings(KXGOPGBuildSettings* out) override { *out = settings; }
  void GetBuildSelection(std::vector<KXGOPGBuildEntry>* out) override { *out = selection; }
  HRESULT LoadProfileValues() override { return KX_GEN_FAIL; }
  bool RecomputeVariant() override { return server; }
};

using deploytest::Boxes;

class ProxyBuild : public importtest::LibraryOverOrb {
 protected:
  ProxyBuild() : LibraryOverOrb(L"proxies.kxl") {}
  void SetUp() override {
    KxsHostCreate(0);
    session_ = RtSessionCreate(nullptr, nullptr, nullptr);
    RtSetCurrentSession(session_);
    KXIUnknown* model = nullptr;
    ASSERT_EQ(RtGetClassModel(session_, &model), 0);
    model->QueryInterface(IID_KXIClassLookup, reinterpret_cast<void**>(&host_.application));
    model->Release();
    host_.plumbing = &owner_.plumbing;
    owner_.plumbing.AttachHost(&host_);
    owner_.settings.library = library_;
    owner_.settings.host = L"h";
    owner_.settings.port = 9000;
    owner_.settings.user = L"admin";
    owner_.settings.comments = L"proxies of p";
    owner_.selection = {{L"p", L"c", 0}};
  }
  void TearDown() override {
    owner_.plumbing.AttachHost(nullptr);
    if (host_.application) host_.application->Release();
    RtSessionDestroy(session_);
    SetEnvironmentVariableW(L"CaptureIDLFile", nullptr);
    DeleteFileW((folder_ + L"\\capture.txt").c_str());
  }
  std::vector<std::wstring> Messages(const KXGOPGProxyBuild& build) const {
    std::vector<std::wstring> all;
    for (int i = 0; i < build.messages.GetCount(); ++i) all.push_back(build.messages.GetAt(i));
    return all;
  }
  void PutEntry(const wchar_t* name, const std::string& body) {
    if (!kxsupport::FileExists(library_)) {
      ASSERT_EQ(KcLibCreate(nullptr, library_.c_str(), L"old"), 0);
    }
    KCLIB lib = KcLibOpen(nullptr, library_.c_str(), KC_LIB_READWRITE, 0);
    ASSERT_NE(lib, nullptr);
    ASSERT_EQ(KcLibEntryOpen(lib, name, KC_LIB_READWRITE, nullptr), 0);
    KcLibEntryWrite(lib, body.data(), static_cast<uint32_t>(body.size()));
    KcLibEntryClose(lib);
    KcLibClose(lib);
  }

  RtSession* session_ = nullptr;
  Host host_;
  Owner owner_;
};

TEST_F(ProxyBuild, TheLibraryMustBeAKxlBeforeAnyRequest) {
  struct Case {
    const wchar_t* library;
    const wchar_t* message;
  } cases[] = {
      {L"", L"No deployment KXL was specified.\n\nPlease specify Deployment KXL property."},
      {L"C:\\work\\proxies",
       L"The deployment KXL must have a '.kxl' extension.\n\nPlease specify an existing "
       L"deployment KXL."},
      {L"C:\\work\\proxies.KXL", nullptr},
      {L"C:\\work\\proxies.kxl.bak", nullptr},
  };
  for (const Case& c : cases) {
    const std::wstring message =
        c.message ? c.message
                  : L"The deployment KXL must have a '.kxl' extension.\n\nPlease specify an existing deployment KXL.";
    Script("");
    KXGOPGProxyBuild build(&owner_);
    owner_.settings.library = c.library;
    host_.lines.clear();
    EXPECT_EQ(build.Build(), KX_GEN_FAIL) << c.library;
    std::wstring blanked = message;
    for (wchar_t& ch : blanked)
      if (ch == L'\n') ch = L' ';
    EXPECT_EQ(Messages(build), std::vector<std::wstring>{blanked});
    EXPECT_EQ(host_.lines,
              (std::vector<std::wstring>{L"begin", L"status Retrieving Korvexstudio proxies from Harbex...",
                                         L"error Error: " + blanked + L"|", L"out     Generation errors:",
                                         L"error     " + blanked + L"|", L"end"}));
    EXPECT_TRUE(Requests("createSession").empty());
  }
}

// Packages first, then the components whose package is not requested whole (before it in
// the list), each once whatever its letter case; the switches follow the two options.
TEST_F(ProxyBuild, TheSelectionGivesOneRequestPerPackageAndComponent) {
  owner_.selection = {{L"p1", L"c1", 0}, {L"p1", L"", 1}, {L"p1", L"c2", 0}, {L"P2", L"C3", 0},
                      {L"p2", L"c3", 0}, {L"P1", L"", 1}, {L"p3", L"c4", 0}};
  struct Case {
    int32_t excludeExceptions, prependPackage;
    const char* switches;
  } cases[] = {
      {0, 0, "ulong:3 string:-kx string:-kxexc string:-np"},
      {1, 0, "ulong:2 string:-kx string:-np"},
      {0, 1, "ulong:2 string:-kx string:-kxexc"},
      {1, 1, "ulong:1 string:-kx"},
  };
  for (const Case& c : cases) {
    owner_.settings.excludeExceptions = c.excludeExceptions;
    owner_.settings.prependPackage = c.prependPackage;
    Script("files=ulong:0 ulong:0\n");
    KXGOPGProxyBuild build(&owner_);
    EXPECT_EQ(build.Build(), 0);
    const std::string s = std::string(" ") + c.switches;
    EXPECT_EQ(Requests("files"),
              (std::vector<std::string>{"files string:Package string:p1" + s, "files string:Component string:p1/c1" + s,
                                        "files string:Component string:P2/C3" + s,
                                        "files string:Component string:p3/c4" + s}));
    // No file came back: a warning per request, and nothing made.
    const std::vector<std::wstring> messages = Messages(build);
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[1],
              L"Deployment Warning:\r\n\tNo files returned for package/component: 'p1::c1'\r\n\tHarbex error code: "
              L"Unknown\r\n\tProxy was not created.");
    EXPECT_FALSE(kxsupport::FileExists(library_));
  }
}

TEST_F(ProxyBuild, AFailedRequestOrConnectionIsReportedInTheVariantsTexts) {
  for (bool server : {false, true}) {
    owner_.server = server;
    Script("files=status=1 string:IDL:Ocelin/LookupError:1.0 string:boom\n");
    KXGOPGProxyBuild build(&owner_);
    EXPECT_EQ(build.Build(), 0);
    EXPECT_EQ(Messages(build),
              std::vector<std::wstring>{
                  L"Deployment Error:\r\n\tNo files returned from server for package/component: "
                  L"'p::c'\r\n\tHarbex error code: 'SystemException: boom'\r\n\tProxy was not created."});
    Script("createSession=status=7\n");
    host_.lines.clear();
    EXPECT_EQ(build.Build(), KX_GEN_FAIL);
    const std::wstring error = L"SystemException: CORBA::COMM_FAILURE, exception code: 7";
    EXPECT_EQ(Messages(build), std::vector<std::wstring>{L"Deployment Error Accessing Host 'h' at Port 9000\r\n\t" +
                                                         std::wstring(server ? L"Application server" : L"Harbex") +
                                                         L" error code:\r\n\t" + error + L"\r\n"});
    const std::wstring shown =
        server ? L"Application server repository not available." : L"Harbex repository not available.";
    EXPECT_EQ(host_.lines.at(2).rfind(L"error Error: " + shown, 0), 0u) << host_.lines.at(2);
    EXPECT_TRUE(Requests("files").empty());
  }
}

// What the import makes of the returned files: proxies become source and compiled entries
// with the generator's comment; index files, unreferenced sequence structures and files
// without the export header are left out; the library is made with the project's comment.
TEST_F(ProxyBuild, ReturnedProxiesAreImportedAndCompiled) {
  const std::string sequence =
      std::string(kHeader) + "s_itemSEQ.srs\r\nglobal type s_itemSEQ from structure\r\nend type\r\n";
  const std::string junk = "garbage " + std::string(120, 'g');
  owner_.selection = {{L"p", L"c", 0}, {L"q", L"", 1}};
  // The package is requested first, its files imported after the component's.
  Script(Files({Proxy("q_other"), kHeader + std::string("p_empty.sru")}) +
         Files({junk, Proxy("p_acct"), sequence, "/* Ordered list of files generated for module: m */"}));
  KXGOPGProxyBuild build(&owner_);
  EXPECT_EQ(build.Build(), KX_GEN_FAIL);  // p_empty's empty source does not compile
  // The host's session is current again once the compile session is gone.
  EXPECT_EQ(RtGetCurrentSession(), session_);
  for (const wchar_t* entry : {L"p_acct.sru", L"p_acct.udo", L"q_other.sru", L"q_other.udo", L"p_empty.sru"})
    EXPECT_TRUE(Present(entry)) << std::wstring(entry);
  EXPECT_FALSE(Present(L"s_itemSEQ.srs"));
  KCLIB lib = KcLibOpen(nullptr, library_.c_str(), KC_LIB_READ, 0);
  ASSERT_NE(lib, nullptr);
  KcLibInfo info = {};
  ASSERT_EQ(KcLibGetInfo(lib, &info), 0);
  EXPECT_STREQ(info.comment, L"proxies of p");
  KcLibEntryRecord record = {};
  ASSERT_EQ(KcLibEntryGetComment(lib, L"p_acct.sru", &record), 0);
  EXPECT_STREQ(record.comment, L"Proxy imported from Harbex using Harbex Proxy generator.");
  KcLibClose(lib);
  const std::vector<std::wstring> messages = Messages(build);
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages[0],
            L"Warning: A file returned from Harbex has an invalid format and will be bypassed.\r\n\tThe "
            L"beginning of the file follows:\r\n\t\t" +
                Wide(junk.substr(0, 100)) + L". . .");
  // A sequence structure another file names is imported.
  Script(Files({sequence, Proxy("p_list") + "s_itemSEQ\r\n"}));
  KXGOPGProxyBuild again(&owner_);
  owner_.selection = {{L"p", L"c", 0}};
  again.Build();
  EXPECT_TRUE(Present(L"s_itemSEQ.srs"));
}

// A proxy that does not compile fails the build wherever it stands: one whose compiled
// entry is there is named under the rebuild warning, one that never compiled leaves its
// source and errors in the temporary folder.
TEST_F(ProxyBuild, AnyProxyThatDoesNotCompileFailsTheBuild) {
  PutEntry(L"p_bad.udo", "old");
  const std::string bad = std::string(kHeader) + "p_bad.sru\r\nglobal type p_bad from nosuchancestor\r\nend type\r\n";
  const std::string worse =
      std::string(kHeader) + "p_worse.sru\r\nglobal type p_worse from nosuchancestor\r\nend type\r\n";
  wchar_t temp[MAX_PATH + 1];
  GetTempPathW(MAX_PATH + 1, temp);
  const std::wstring source = std::wstring(temp) + L"p_worse.sru", log = std::wstring(temp) + L"p_worse_sru.log";
  DeleteFileW(source.c_str());
  DeleteFileW(log.c_str());
  Script(Files({bad, worse, Proxy("p_good")}));
  KXGOPGProxyBuild build(&owner_);
  EXPECT_EQ(build.Build(), KX_GEN_FAIL);
  EXPECT_TRUE(Present(L"p_good.udo"));
  const std::vector<std::wstring> messages = Messages(build);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1],
            L"Warning: A full or incremental rebuild should be performed.\r\n\t\tThe following object(s) "
            L"may not be usable in their present state.\r\n\t\t\tp_bad");
  EXPECT_EQ(messages[0],
            L"Error: The object p_worse had fatal compile error(s).\r\n\t\tThe source for p_worse has "
            L"been saved as " +
                std::wstring(temp) + L"p_worse.sru.\r\n\t\tThe error(s) for p_worse have been saved in file " +
                std::wstring(temp) + L"p_worse_sru.log.");
  EXPECT_EQ(kxsupport::ReadFileBytes(source), worse);
  EXPECT_NE(kxsupport::ReadFileBytes(log), "<missing>");
  // The build's messages go to the host at its end.
  EXPECT_EQ(host_.lines.at(host_.lines.size() - 4), L"out     Generation errors:");
  DeleteFileW(source.c_str());
  DeleteFileW(log.c_str());
}

TEST_F(ProxyBuild, NamesThatAreNoPlainObjectNamesAreRefused) {
  for (const char* name : {"..\\p_up", "sub/p_in", "c:p_drive", "p..x", "p_a\r\np_b"}) {
    Script(Files({Proxy("p_good"), kHeader + std::string(name) + ".sru\r\nglobal type p_up from nonvisualobject\r\n"}));
    KXGOPGProxyBuild build(&owner_);
    EXPECT_EQ(build.Build(), KX_GEN_FAIL) << name;
    EXPECT_TRUE(Present(L"p_good.udo"));
    EXPECT_FALSE(Present(L"p_up.sru"));
    ASSERT_FALSE(Messages(build).empty());
    EXPECT_NE(Messages(build)[0].find(L"is not a plain object name"), std::wstring::npos);
  }
}

// The overwrite question is asked once a build, and only when the library is cleared with
// confirmation; a cancel imports nothing.
TEST_F(ProxyBuild, AnExistingLibraryIsClearedAsTheOptionsSay) {
  struct Case {
    int32_t clear, confirm;
    int answer;
    HRESULT result;
    size_t boxes;
    bool kept, imported;
  } cases[] = {
      {1, 1, IDCANCEL, KX_GEN_FAIL, 1, true, false},
      {1, 1, IDOK, 0, 1, false, true},
      {1, 0, 0, 0, 0, false, true},
      {0, 1, 0, 0, 0, true, true},
  };
  for (const Case& c : cases) {
    DeleteFileW(library_.c_str());
    PutEntry(L"keep.sru", "x");
    owner_.settings.clearLibrary = c.clear;
    owner_.settings.confirmClear = c.confirm;
    owner_.selection = {{L"p", L"c", 0}, {L"q", L"", 1}};
    Script(Files({Proxy("q_two")}) + Files({Proxy("p_one")}));
    if (c.answer) KxsHostQueueAnswer(c.answer);
    Boxes boxes;
    KXGOPGProxyBuild build(&owner_);
    EXPECT_EQ(build.Build(), c.result);
    EXPECT_EQ(boxes.shown.size(), c.boxes);
    if (!boxes.shown.empty()) {
      EXPECT_EQ(boxes.shown[0].rfind(L"Harbex Proxy Generator|Do you want to overwrite the existing library:", 0), 0u);
    }
    EXPECT_EQ(Present(L"keep.sru"), c.kept);
    EXPECT_EQ(Present(L"p_one.udo"), c.imported);
    EXPECT_EQ(Present(L"q_two.udo"), c.imported);
  }
}

TEST_F(ProxyBuild, TheCaptureFileHoldsTheReturnedFilesAndTheCompiles) {
  SetEnvironmentVariableW(L"CaptureIDLFile", (folder_ + L"\\capture.txt").c_str());
  owner_.selection = {{L"p", L"c", 0}, {L"p", L"d", 0}, {L"q", L"", 1}};
  Script(Files({Proxy("q_two")}) + Files({Proxy("p_one")}) + "files=ulong:0 ulong:0\n");
  {
    KXGOPGProxyBuild build(&owner_);
    EXPECT_EQ(build.Build(), 0);
  }
  const std::string capture = kxsupport::ReadFileBytes(folder_ + L"\\capture.txt");
  auto count = [&capture](const std::string& text) {
    size_t n = 0;
    for (size_t at = capture.find(text); at != std::string::npos; at = capture.find(text, at + 1)) ++n;
    return n;
  };
  // One block per package request, one per component request that returned files.
  EXPECT_EQ(count("\nFiles returned from Ocelin for package"), 1u);
  EXPECT_EQ(count("\nFiles returned from Ocelin for component"), 1u);
  EXPECT_EQ(count("Results from compiling"), 2u);
  EXPECT_EQ(count(": Succeeded"), 2u);
  EXPECT_EQ(count("File #0"), 2u);
  SetEnvironmentVariableW(L"CaptureIDLFile", nullptr);
  DeleteFileW((folder_ + L"\\capture.txt").c_str());
  KXGOPGProxyBuild quiet(&owner_);
  Script(Files({Proxy("p_one")}));
  quiet.Build();
  EXPECT_FALSE(kxsupport::FileExists(folder_ + L"\\capture.txt"));
}

TEST_F(ProxyBuild, TheStatusTextNamesTheProjectAndEndsWithinItsRoom) {
  owner_.settings.library = L"C:\\p.kxl";
  owner_.settings.clearLibrary = 1;
  owner_.settings.profile = L"prof";
  owner_.settings.saveLogin = 1;
  owner_.selection = {{L"p", L"a", 0}, {L"p", L"b", 0}, {L"q", L"", 1}};
  KXGOPGProxyBuild build(&owner_);
  KXIString* text = nullptr;
  ASSERT_EQ(build.BuildStatusText(&text), 0);
  EXPECT_EQ(kxocg::TextOf(text),
            L"Harbex Proxy Generator Project Status\r\n\r\nDeployment KXL:  C:\\p.kxl\r\n\r\nClear KXL on build:  "
            L"Yes\r\n\r\nConfirm overwrites:  No\r\n\r\nHarbex profile name:  prof\r\n\r\nHarbex host name:  "
            L"h\r\n\r\nHarbex port number: 9000\r\n\r\nHarbex login ID:  admin\r\n\r\nSave login info in project:  "
            L"Yes\r\n\r\nComponents selected :\r\n\tPackage p:\r\n\t\ta\r\n\t\tb\r\n\tPackage q:\r\n\t\tEntire "
            L"package selected");
  text->Release();
  owner_.server = true;
  owner_.settings.port = 0;
  for (int i = 0; i < 40; ++i) build.messages.Add((L"message " + std::to_wstring(i) + std::wstring(60, L'm')).c_str());
  ASSERT_EQ(build.BuildStatusText(&text), 0);
  const std::wstring status = kxocg::TextOf(text);
  text->Release();
  EXPECT_EQ(status.rfind(L"Application Server Proxy Generator Project Status", 0), 0u);
  EXPECT_NE(status.find(L"Application server port number: \r\n"), std::wstring::npos);
  EXPECT_NE(status.find(L"\r\n\r\nGeneration errors:\r\n\tmessage 0"), std::wstring::npos);
  EXPECT_LE(status.size(), 2048u);
  EXPECT_EQ(status.substr(status.size() - 5), L"\r\n...");
  EXPECT_EQ(build.BuildStatusText(nullptr), KX_GEN_FAIL);
}

// Random returned files: a name given is a plain object name of three letters after its
// first "."; no file is skipped as a sequence that another file names; the import of all
// of them keeps its entries and files inside the library and the temporary folder.
TEST_F(ProxyBuild, ReturnedFilesFuzzed) {
  importtest::RandomTexts texts(
      41121, {L"$KXExportHeader$", L"p_a", L".sru", L".srs", L".", L"..", L"\\", L"/", L":", L"\r\n", L"\n", L" ",
              L"SEQ", L"$", L"s_xSEQ", L"/* Ordered list of files generated for module:",
              L"global type p_a from nonvisualobject\r\nend type\r\n", L"\x00e9"});
  const importtest::TempFolderAs temp(folder_);
  KXGOPGProxyBuild build(&owner_);
  KXGStringList files;
  for (int round = 0; round < 400; ++round) {
    const std::wstring text = texts.Next();
    wchar_t* name = nullptr;
    const HRESULT r = build.GetReturnedFileName(text.c_str(), &name);
    if (name) {
      const std::wstring source = name;
      KcDelete(name);
      EXPECT_EQ(r, 0);
      EXPECT_EQ(text.compare(16, source.size(), source), 0) << round;
      EXPECT_EQ(source.find_first_of(L"\\/:\r\n\t"), std::wstring::npos) << round;
      EXPECT_EQ(source.find(L".."), std::wstring::npos) << round;
      const size_t dot = source.find(L'.');
      ASSERT_NE(dot, std::wstring::npos);
      EXPECT_LE(source.size(), dot + 4);
    }
    files.Add(text.c_str());
  }
  for (int i = 0; i < files.GetCount(); ++i) {
    if (!KXGOPGProxyBuild::IsSkippedSequenceFile(files, i)) continue;
    const std::wstring text = files.GetAt(i);
    const size_t second = text.find(L'$', text.find(L'$') + 1);
    const std::wstring structure = text.substr(second + 1, text.find(L".srs", second) - second - 1);
    for (int j = 0; j < files.GetCount(); ++j) {
      if (j == i) continue;
      EXPECT_EQ(std::wstring(files.GetAt(j)).find(structure), std::wstring::npos);
    }
  }
  build.currentFiles = &files;
  const HRESULT r = build.ImportAndCompile();
  EXPECT_TRUE(r == 0 || r == KX_GEN_FAIL) << r;
  const std::wstring entries = kctest::Entries(library_);
  EXPECT_NE(entries, L"<none>");
  EXPECT_NE(entries, L"");
  EXPECT_EQ(entries.find_first_of(L"\\/:"), std::wstring::npos);
  importtest::ExpectOnlyPlainFiles(folder_, {L"orb.script", L"orb.log", L"proxies.kxl"});
}

}  // namespace
