// The assembly build sequence (DoBuild) over the tool stand-ins in a folder of the test's own:
// nothing selected, a build without libraries and its post-build commands, the translation's
// codes and their messages, the run-time libraries with the first one's resource list, the
// setup package at a name relative to the project folder, and a setup file name that
// validation refuses. The host double keeps the status lines; errors are read from the
// generator's lists.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../../../../devcore/tests/generator_host_doubles.h"
#include "../../../base/tests/mg_generator_test.h"
#include "deploy/tests/as_tool_folder.h"
#include "generator/as_generator.h"
#include "kxcommon/kc_lib.h"
#include "kxruntime/rt_session.h"
#include "kxsupport/temp.h"
#include "model/as_model.h"

namespace {

using namespace astoolfolder;

using mgtest::MessageTexts;

KXINVOAssGeneratorImpl* NewGenerator() { return mgtest::MadeGenerator<KXINVOAssGeneratorImpl>(KxAsCreateFactory); }

// A library of the given entries.
void MakeLibrary(const std::wstring& path, const std::vector<std::wstring>& entries) {
  KcLibDelete(nullptr, path.c_str());
  ASSERT_EQ(KcLibCreate(nullptr, path.c_str(), L"build test"), 0);
  KCLIB lib = KcLibOpen(nullptr, path.c_str(), KC_LIB_READWRITE, 0);
  ASSERT_NE(lib, nullptr);
  for (const std::wstring& entry : entries) {
    KcLibEntryRecord description{};
    ASSERT_EQ(KcLibEntryOpen(lib, entry.c_str(), KC_LIB_READWRITE, &description), 0);
    const std::wstring body = L"global type " + entry;
    KcLibEntryWrite(lib, body.c_str(), static_cast<uint32_t>(body.size() * 2));
    ASSERT_EQ(KcLibEntryClose(lib), 0);
  }
  ASSERT_EQ(KcLibClose(lib), 0);
}

// The entry's bytes; "<none>" when the library or the entry cannot be opened.
std::string EntryBytes(const std::wstring& library, const wchar_t* entry) {
  KCLIB lib = KcLibOpen(nullptr, library.c_str(), KC_LIB_READ, 0);
  if (!lib) return "<none>";
  std::string bytes = "<none>";
  if (KcLibEntryOpen(lib, entry, KC_LIB_READ, nullptr) == 0) {
    bytes.clear();
    char chunk[256];
    int n;
    while ((n = KcLibEntryRead(lib, chunk, sizeof chunk)) > 0) bytes.append(chunk, static_cast<size_t>(n));
    KcLibEntryClose(lib);
  }
  KcLibClose(lib);
  return bytes;
}

std::string Utf16Bytes(const std::wstring& text) {
  return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
}

// A project folder {root}\proj\ with the target shop.kxt, KXNET_HOME with the translator and
// the WiX tools, a .NET Framework folder with csc, and a generator over them with a host.
class AsBuildTest : public ToolFolderTest {
 protected:
  AsBuildTest() : ToolFolderTest(L"asb") {}

  void SetUp() override {
    ToolFolderTest::SetUp();
    home_ = root_ + L"\\kxnet";
    project_ = root_ + L"\\proj\\";
    ASSERT_NO_FATAL_FAILURE(FakeDotNetHome(home_, root_ + L"\\fw", {L"kxcstrans", L"heat", L"candle", L"light"}));
    for (const std::wstring& folder : {home_ + L"\\kxmsi", home_ + L"\\kxmsi\\Bitmaps", project_})
      CreateDirectoryW(folder.c_str(), nullptr);
    WriteBytes(home_ + L"\\bin\\nvoassembly.wxs", "<Wix><Product Id=\"$GUID$\" Name=\"$ProductName$\"/></Wix>");

    g_ = NewGenerator();
    host_.AddRef();
    g_->m_host = &host_;
    g_->SetProjectFolder(project_.c_str());
    NVOAssSettings& s = g_->m_settings;
    s.Namespace = CKX_String(L"Shop");
    s.AssemblyFileName = CKX_String(L"shop.dll");
    s.targetFile = CKX_String((project_ + L"shop.kxt").c_str());
    s.SetupFileName = CKX_String(L"");
    s.ClearKXLibraryFiles();
    s.SetModel(OneObjectModel(project_ + L"shop.kxl"));
    g_->m_cancelEvent = cancel_;
  }
  void TearDown() override {
    g_->m_host = nullptr;
    g_->m_cancelEvent = nullptr;
    static_cast<KXIGenerator*>(g_)->Release();
    ToolFolderTest::TearDown();
  }

  std::wstring Temp() const { return project_ + L"kxcstransdotnettempout"; }
  std::string DeployLog() const { return kxsupport::ReadFileBytes(Temp() + L"\\DeployLog.txt"); }
  std::vector<std::wstring> Statuses() const {
    std::vector<std::wstring> out;
    for (const std::wstring& line : host_.lines)
      if (line.rfind(L"status ", 0) == 0) out.push_back(line.substr(7));
    return out;
  }
  // A translator that leaves a build.bat ending well.
  static std::string Translator() { return "kxcstrans.write=build.bat>exit /b 0\\r\\n\n"; }

  std::wstring home_, project_;
  gentest::Host host_;
  KXINVOAssGeneratorImpl* g_ = nullptr;
};

TEST_F(AsBuildTest, NothingSelectedEndsAtOnce) {
  g_->m_settings.nvoInfo->kxls[0].nvos[0].funcs[0].selected = 0;
  Script(Translator());
  g_->DoBuild(g_);
  EXPECT_EQ(g_->m_buildSucceeded, 0);
  EXPECT_EQ(Statuses(), std::vector<std::wstring>{L"No NVOs selected!"});
  EXPECT_EQ(ToolLog(), "<missing>");
  EXPECT_FALSE(kxsupport::FileExists(Temp()));
}

TEST_F(AsBuildTest, ABuildWithoutLibrariesRunsTheCommandsOfItsBuildType) {
  Script(Translator());
  const std::wstring debugMark = root_ + L"\\debug.txt", releaseMark = root_ + L"\\release.txt";
  g_->m_settings.PostBuildCmdLines = {CKX_String((L"echo debug> \"" + debugMark + L"\"").c_str())};
  g_->m_settings.PostBuildRCmdLines = {CKX_String((L"echo release> \"" + releaseMark + L"\"").c_str())};
  g_->m_settings.ResourceFiles = {CKX_String(L"C:\\res\\logo.png"), CKX_String(L"C:\\data\\")};
  g_->DoBuild(g_);
  EXPECT_EQ(g_->m_buildSucceeded, 1) << DeployLog();
  const std::vector<std::wstring> statuses = Statuses();
  ASSERT_EQ(statuses.size(), 2u);
  // No "Generating KXD files..." without library files, no setup step without a setup file.
  EXPECT_EQ(statuses[0], L"Generating .NET assembly file...");
  EXPECT_NE(statuses[1].find(L"echo debug>"), std::wstring::npos) << Utf8(statuses[1]);
  EXPECT_TRUE(kxsupport::FileExists(debugMark));
  EXPECT_FALSE(kxsupport::FileExists(releaseMark));
  EXPECT_FALSE(Contains(ToolLog(), "heat|")) << ToolLog();
  EXPECT_TRUE(MessageTexts(g_->m_errors).empty());
  // The worker's settings: the resource folders, the cancel event, the absolute working folder.
  const NVOAssSettings& s = g_->m_settings;
  ASSERT_EQ(s.resourceFolders.size(), 2u);
  EXPECT_STREQ(s.resourceFolders[0].GetText(), L"C:\\res");
  EXPECT_STREQ(s.resourceFolders[1].GetText(), L"C:\\data");
  EXPECT_EQ(s.cancelEvent, cancel_);
  // The project's first build: its working folder is made before the log opens there.
  EXPECT_TRUE(Contains(DeployLog(), "Generating Korvexstudio .NET assemblies succeeded.\r\n")) << DeployLog();

  // A Release build runs the Release commands.
  g_->m_settings.DebugBuild = 0;
  g_->DoBuild(g_);
  EXPECT_EQ(g_->m_buildSucceeded, 1) << DeployLog();
  EXPECT_TRUE(kxsupport::FileExists(releaseMark));
}

TEST_F(AsBuildTest, TranslationCodesEndTheBuildWithTheirMessages) {
  const struct {
    const char* what;
    std::string script;
    bool compiler;
    bool cancelled;
    const wchar_t* error;  // a text the errors hold; null: no error at all
  } cases[] = {
      {"translator fails", "kxcstrans.exit=1\n", true, false, nullptr},
      {"compiler errors",
       "kxcstrans.write=csc_output_file_name.txt>one\\r\\ntwo\\r\\nthree\\r\\nfour\\r\\n"
       "x.cs(3,1): error CS1002: ; expected\\r\\n\nkxcstrans.write=build.bat>exit /b 1\\r\\n\n",
       true, false, L"error CS1002: ; expected"},
      {"no compiler", Translator(), false, false,
       L"Cannot find C# compiler executable \"csc.exe\". Please check if the .NET Framework is installed."},
      {"no manifest tool", "kxcstrans.write=build.bat>exit 4\\r\\n\n", true, false,
       L"Cannot find manifest tool executable \"mt.exe\". Please check if the .NET SDK is installed."},
      // A code of the build script's own is a failure too, not a success.
      {"the build script's own code", "kxcstrans.write=build.bat>exit 9\\r\\n\n", true, false, nullptr},
      {"cancelled", Translator(), true, true, nullptr},
  };
  g_->m_settings.PostBuildCmdLines = {CKX_String((L"echo x> \"" + root_ + L"\\ran.txt\"").c_str())};
  for (const auto& c : cases) {
    g_->m_errors.clear();
    host_.lines.clear();
    Script(c.script);
    _wputenv_s(L"NET_FRAMEWORK_KX170", (root_ + (c.compiler ? L"\\fw" : L"\\nofw")).c_str());
    if (c.cancelled) SetEvent(cancel_);
    g_->DoBuild(g_);
    ResetEvent(cancel_);
    EXPECT_EQ(g_->m_buildSucceeded, 0) << c.what;
    const std::vector<std::wstring> errors = MessageTexts(g_->m_errors);
    if (c.error) {
      bool found = false;
      for (const std::wstring& text : errors) found = found || text.find(c.error) != std::wstring::npos;
      EXPECT_TRUE(found) << c.what << " " << Utf8(errors.empty() ? L"(none)" : errors[0]);
    } else {
      EXPECT_TRUE(errors.empty()) << c.what << " " << Utf8(errors[0]);
    }
    // The build stops before the post-build commands.
    EXPECT_EQ(Statuses(), std::vector<std::wstring>{L"Generating .NET assembly file..."}) << c.what;
    EXPECT_FALSE(kxsupport::FileExists(root_ + L"\\ran.txt")) << c.what;
  }
  _wputenv_s(L"NET_FRAMEWORK_KX170", (root_ + L"\\fw").c_str());
}

TEST_F(AsBuildTest, RuntimeLibrariesAndTheResourceListOfTheFirst) {
  std::vector<std::wstring> libraries;
  for (const wchar_t* name : {L"a", L"b", L"c", L"d", L"e"}) {
    libraries.push_back(project_ + name + L".kxl");
    MakeLibrary(libraries.back(), {std::wstring(L"n_") + name + L".udo"});
  }
  std::vector<const wchar_t*> list;
  for (const std::wstring& library : libraries) list.push_back(library.c_str());
  int ok = 0;
  RtSession* session = RtCreateSession(nullptr, nullptr, list.data(), 5, nullptr, nullptr, nullptr, &ok);
  ASSERT_NE(session, nullptr);
  // The application's library lies elsewhere: a relative runtime name would be taken there.
  RtSetDefaultApplication(session, libraries[0].c_str(), L"shop");
  // The IDE context of the build: the session and its pool.
  SyIdeContext context{};
  context.session = session;
  context.pool = RtSessionPool(session);
  SyIdeContext* before = g_->m_context;
  g_->m_context = &context;
  const std::wstring logo = project_ + L"logo.png", folder = project_ + L"res\\";
  WriteBytes(logo, "png");
  CreateDirectoryW(folder.c_str(), nullptr);
  NVOAssSettings& s = g_->m_settings;
  s.ResourceFiles = {CKX_String(folder.c_str()), CKX_String(logo.c_str()), CKX_String(L"C:\\gone\\help.chm")};
  Script(Translator());

  // Two of the session's five: one runtime library of all five, named after the first.
  s.KXLibraryFiles = {CKX_String(libraries[1].c_str()), CKX_String(libraries[3].c_str())};
  g_->DoBuild(g_);
  EXPECT_EQ(g_->m_buildSucceeded, 1) << DeployLog();
  EXPECT_EQ(Statuses(), (std::vector<std::wstring>{L"Generating KXD files...", L"Generating .NET assembly file..."}));
  const std::wstring bKxd = project_ + L"b.kxd";
  for (const wchar_t* entry : {L"n_a.udo", L"n_b.udo", L"n_c.udo", L"n_d.udo", L"n_e.udo"})
    EXPECT_NE(EntryBytes(bKxd, entry), "<none>") << Utf8(entry);
  EXPECT_FALSE(kxsupport::FileExists(project_ + L"d.kxd"));
  // Only the resource item that is a file is listed.
  EXPECT_EQ(EntryBytes(bKxd, KC_LIB_RESOURCE_LIST), Utf16Bytes(L"logo.png\n"));

  // All five: each library gets its own runtime library.
  DeleteFileW(bKxd.c_str());
  host_.lines.clear();
  s.KXLibraryFiles.clear();
  for (const std::wstring& library : libraries) s.KXLibraryFiles.push_back(CKX_String(library.c_str()));
  g_->DoBuild(g_);
  EXPECT_EQ(g_->m_buildSucceeded, 1) << DeployLog();
  for (const wchar_t* name : {L"a", L"b", L"c", L"d", L"e"}) {
    const std::wstring runtime = project_ + name + L".kxd";
    EXPECT_EQ(EntryBytes(runtime, (std::wstring(L"n_") + name + L".udo").c_str()).empty(), false) << Utf8(name);
    EXPECT_EQ(EntryBytes(runtime, L"n_e.udo") == "<none>", std::wstring(name) != L"e") << Utf8(name);
  }
  EXPECT_EQ(EntryBytes(project_ + L"a.kxd", KC_LIB_RESOURCE_LIST), Utf16Bytes(L"logo.png\n"));

  // A library that cannot be read fails the build before the translation.
  WriteBytes(project_ + L"bad.kxl", "not a library");
  s.KXLibraryFiles = {CKX_String((project_ + L"bad.kxl").c_str())};
  context.session = nullptr;
  host_.lines.clear();
  DeleteFileW(toolLog_.c_str());
  g_->DoBuild(g_);
  EXPECT_EQ(g_->m_buildSucceeded, 0);
  EXPECT_EQ(Statuses(), std::vector<std::wstring>{L"Generating KXD files..."});
  EXPECT_EQ(ToolLog(), "<missing>");

  g_->m_context = before;
  RtDestroySession(session);
}

TEST_F(AsBuildTest, TheSetupFileIsLinkedRelativeToTheProjectFolderAndTheCurrentFolderStays) {
  CreateDirectoryW((project_ + L"setup").c_str(), nullptr);
  g_->m_settings.SetupFileName = CKX_String(L"setup\\app.msi");
  const std::string package = Escaped(Utf8(project_ + L"setup\\app.msi"));
  Script(Translator() + "heat.write=productlist.wxs><Wix><Fragment/></Wix>\nlight.write=" + package + ">package\n");
  wchar_t before[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, before);
  g_->DoBuild(g_);
  wchar_t after[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, after);
  EXPECT_EQ(g_->m_buildSucceeded, 1) << DeployLog();
  EXPECT_STREQ(after, before);
  EXPECT_EQ(kxsupport::ReadFileBytes(project_ + L"setup\\app.msi"), "package");
  EXPECT_TRUE(Contains(ToolLog(), "|-out|" + Utf8(project_) + "setup\\app.msi\n")) << ToolLog();
  EXPECT_EQ(Statuses(), (std::vector<std::wstring>{L"Generating .NET assembly file...", L"Making setup file..."}));
  // The setup file name the project stores is left as it was.
  EXPECT_STREQ(g_->m_settings.SetupFileName.GetText(), L"setup\\app.msi");

  // A package that is not made gives "Failed." and fails the build.
  host_.lines.clear();
  Script(Translator() + "heat.write=productlist.wxs><Wix/>\nlight.exit=1\n");
  g_->DoBuild(g_);
  EXPECT_EQ(g_->m_buildSucceeded, 0);
  EXPECT_EQ(MessageTexts(g_->m_errors), std::vector<std::wstring>{L"          Failed."});
}

TEST_F(AsBuildTest, ASetupFileNameThatCannotBeMadeFailsValidationAndIsKept) {
  const std::wstring name = root_ + L"\\nofolder\\app.msi";
  g_->m_settings.SetupFileName = CKX_String(name.c_str());
  EXPECT_EQ(g_->ValidateProject(), 0);
  EXPECT_STREQ(g_->m_settings.SetupFileName.GetText(), name.c_str());
  bool found = false;
  for (const std::wstring& text : MessageTexts(g_->m_errors))
    found = found || text.find(L"Cannot create setup file") == 0;
  EXPECT_TRUE(found);
  // A name that can be made passes.
  g_->m_errors.clear();
  g_->m_settings.SetupFileName = CKX_String((root_ + L"\\app.msi").c_str());
  EXPECT_EQ(g_->ValidateProject(), 1);
}

}  // namespace
