// The web-service build sequence (DoBuild) over the tool stand-ins in a folder of the test's
// own: the reduced build of the script target, the server check's failure, the emitter's
// warning and error codes, signing without an SDK, a path too long for the tools, and the
// setup file copied to a name relative to the project folder. The host double keeps the
// status lines; errors and warnings are read from the generator's lists.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../../../../devcore/tests/generator_host_doubles.h"
#include "../../../base/tests/mg_generator_test.h"
#include "deploy/tests/tool_folder.h"
#include "generator/ws_generator.h"
#include "kxsupport/temp.h"
#include "model/ws_model.h"

namespace {

using namespace wstoolfolder;

using mgtest::MessageTexts;

KXINVOWebGeneratorImpl* NewGenerator() { return mgtest::MadeGenerator<KXINVOWebGeneratorImpl>(KxWsCreateFactory); }

// A project folder {root}\proj\ with the target shop.kxt, KXNET_HOME with the translators and
// the emitter, a .NET Framework folder with csc, and a generator over them with a host.
class BuildTest : public ToolFolderTest {
 protected:
  BuildTest() : ToolFolderTest(L"wsb") {}

  // The base set-up runs first, as the paths here are built on root_. The temporary folder is
  // derived from m_targetFolder, which therefore has to be filled before SetTempFolder is called.
  void SetUp() override {
    ToolFolderTest::SetUp();
    home_ = root_ + L"\\kxnet";
    project_ = root_ + L"\\proj\\";
    // The macro ends SetUp when the fake tools cannot be put in place, so no build runs against a
    // half-made folder.
    ASSERT_NO_FATAL_FAILURE(FakeDotNetHome(home_, root_ + L"\\fw",
                                           {L"kxcstrans", L"kxjstrans", L"kxwsemit", L"heat", L"candle", L"light"}));
    CreateDirectoryW(project_.c_str(), nullptr);

    g_ = NewGenerator();
    host_.AddRef();
    g_->m_host = &host_;
    wcscpy(g_->m_targetFolder, project_.c_str());
    wcscpy(g_->m_targetFile, (project_ + L"shop.kxt").c_str());
    g_->m_applicationName = CKX_String(L"shopapp");
    g_->SetTempFolder(g_->m_targetFolder);
    NVOWebSettings& s = g_->m_settings;
    s.VirtualDirectoryName = CKX_String(L"shop");
    s.targetFile = CKX_String((project_ + L"shop.kxt").c_str());
    s.ServerName = CKX_String(L"localhost");
    s.targetKind = kWSTargetKindDefault;
    s.DebugBuild = 1;
    g_->m_cancelEvent = cancel_;
  }
  // The host and the cancel event belong to the fixture, so the generator's pointers to them are
  // cleared before the generator is released.
  void TearDown() override {
    g_->m_host = nullptr;
    g_->m_cancelEvent = nullptr;
    static_cast<KXIGenerator*>(g_)->Release();
    ToolFolderTest::TearDown();
  }

  // SetTempFolder appends this name to the project folder; project_ already ends with a backslash.
  std::wstring Temp() const { return project_ + L"kxcstranstempout"; }
  std::string DeployLog() const { return kxsupport::ReadFileBytes(Temp() + L"\\DeployLog.txt"); }
  std::vector<std::wstring> Statuses() const {
    std::vector<std::wstring> out;
    // Host lines of other kinds are left out, and the 7 characters of the prefix are cut off:
    // "status Making setup file..." gives "Making setup file...".
    for (const std::wstring& line : host_.lines)
      if (line.rfind(L"status ", 0) == 0) out.push_back(line.substr(7));
    return out;
  }
  // A translator that leaves a build.bat ending well.
  static std::string Translator() {
    // The doubled backslashes put \r\n into the script as plain characters that belong to the text
    // to be written, while the single \n ends a line of the script. log.txt is written so that
    // BuildAssembly has a log to move.
    return "kxcstrans.write=build.bat>exit /b 0\\r\\n\nkxcstrans.write=log.txt>translated\n";
  }
  std::wstring OutputFolder() const { return g_->m_outputFolder.GetText() ? g_->m_outputFolder.GetText() : L""; }

  std::wstring home_, project_;
  gentest::Host host_;
  KXINVOWebGeneratorImpl* g_ = nullptr;
};

TEST_F(BuildTest, ScriptTargetBuildsOnlyWithItsTranslator) {
  g_->m_settings.targetKind = kWSTargetKindScript;
  g_->m_settings.KXLibraryFiles = {CKX_String((project_ + L"shop.kxl").c_str())};
  g_->m_libraryCheckPassed = 1;
  Script("kxjstrans.write=log.txt>script log\n");
  g_->DoBuild(g_);
  EXPECT_EQ(g_->m_buildSucceeded, 1) << DeployLog();
  const std::string log = ToolLog();
  // A line of the tool log holds the tool, its working folder and its arguments, parted by bars.
  // The folder here is the web application folder that BuildScriptTarget gives to its run.
  EXPECT_TRUE(Contains(log, "kxjstrans|" + Utf8(Temp()) + "\\shop|/t:xsjs|/kxt:" + Utf8(project_) + "shop.kxt|"))
      << log;
  // No server check, no run-time libraries, no emitter, no test page, no deployment.
  EXPECT_FALSE(Contains(log, "kxwsemit")) << log;
  EXPECT_EQ(Statuses(), std::vector<std::wstring>{L"Generating .NET assembly file..."});
  EXPECT_FALSE(kxsupport::FileExists(Temp() + L"\\shop\\TestWebService.htm"));
  EXPECT_EQ(OutputFolder(), Temp() + L"\\shop\\bin");
  // DoBuild fills both texts: appName is shop, and buildText takes over the application name
  // shopapp from SetUp.
  EXPECT_STREQ(g_->m_settings.appName.GetText(), L"shop");
  EXPECT_STREQ(g_->m_settings.buildText.GetText(), L"shopapp");
  EXPECT_TRUE(MessageTexts(g_->m_errors).empty());
  // The project's first build: its temporary folder is made before the log opens there.
  EXPECT_TRUE(Contains(DeployLog(), "Generating Korvexstudio .NET assemblies succeeded.\r\n")) << DeployLog();
}

TEST_F(BuildTest, AServerThatCannotBeFoundEndsTheBuildBeforeTranslating) {
  // The .invalid domain is reserved and never resolves, so the check fails on any machine. The
  // port is part of the setting but not of the name in the message.
  g_->m_settings.ServerName = CKX_String(L"no-such-host.invalid:8080");
  g_->DoBuild(g_);
  EXPECT_EQ(g_->m_buildSucceeded, 0);
  EXPECT_EQ(MessageTexts(g_->m_errors),
            std::vector<std::wstring>{L"Cannot find server \"no-such-host.invalid\" on network."});
  EXPECT_EQ(Statuses(), std::vector<std::wstring>{L"Checking IIS server..."});
  EXPECT_EQ(ToolLog(), "<missing>");
  // The output folder is set even though the build failed.
  EXPECT_EQ(OutputFolder(), Temp() + L"\\shop\\bin");
}

TEST_F(BuildTest, EmitterCodesGiveTheirTextsAndTheEmitterLogReplacesTheDeployLog) {
  const struct {
    int code;
    const wchar_t* text;
    bool warning;
  } cases[] = {
      {6, L"Error: C# compilation error when invoking kxwsemit.exe", false},
      {3, L"Error: No user objects selected to be exposed as a Web service.", false},
      {101, L"Cannot find file \"disco.exe\". Creating WSDL file failed.", true},
      {100, L"Warning: Some function parameters have unsupported datatypes.", true},
      {42, L"Unknown error when invoking kxwsemit.exe.", false},
  };
  // With a setup file asked for, the build makes no server check, as the status lines in the last
  // test show, so these cases need no web server.
  g_->m_settings.BuildSetupFile = 1;
  for (const auto& c : cases) {
    // One generator runs through all the cases, so its messages and the tool log are emptied
    // before each build.
    g_->m_errors.clear();
    g_->m_warnings.clear();
    DeleteFileW(toolLog_.c_str());
    Script(Translator() + "kxwsemit.write=KXWSEmit.log>emitter says " + std::to_string(c.code) +
           "\nkxwsemit.exit=" + std::to_string(c.code) + "\n");
    g_->DoBuild(g_);
    // The warning cases end without success too, because the packaging they go on to cannot be
    // finished here.
    EXPECT_EQ(g_->m_buildSucceeded, 0) << c.code;
    EXPECT_EQ(MessageTexts(c.warning ? g_->m_warnings : g_->m_errors), std::vector<std::wstring>{c.text}) << c.code;
    EXPECT_TRUE(Contains(DeployLog(), "emitter says " + std::to_string(c.code))) << c.code;
    EXPECT_FALSE(kxsupport::FileExists(Temp() + L"\\shop\\KXWSEmit.log")) << c.code;
    // A warning lets the build go on to the package (whose tools find no sources here).
    EXPECT_EQ(Contains(ToolLog(), "heat|"), c.warning) << c.code << ToolLog();
  }
}

TEST_F(BuildTest, TranslationCodesEndTheBuildWithTheirMessages) {
  // The cases follow the exit codes of the batch file. A failing translator gives 1, a build.bat
  // with "exit /b 1" gives 2 and a missing csc gives 3. A plain "exit 4" ends the whole
  // interpreter, so 4 arrives unchanged. In the compiler case the error stands on the fifth line
  // of the output file.
  const struct {
    const char* what;
    std::string script;
    bool compiler;
    bool cancelled;
    const wchar_t* error;  // a text the errors hold; null: no error at all
  } cases[] = {
      {"translator fails", "kxcstrans.exit=1\n", true, false, nullptr},
      {"compiler errors",
       "kxcstrans.write=..\\csc_output_file_name.txt>one\\r\\ntwo\\r\\nthree\\r\\nfour\\r\\n"
       "x.cs(3,1): error CS1002: ; expected\\r\\n\nkxcstrans.write=build.bat>exit /b 1\\r\\n\n",
       true, false, L"error CS1002: ; expected"},
      {"no compiler", Translator(), false, false,
       L"Cannot find C# compiler executable \"csc.exe\". Please check if the .NET Framework is installed."},
      {"no manifest tool", "kxcstrans.write=build.bat>exit 4\\r\\n\n", true, false,
       L"Cannot find manifest tool executable \"mt.exe\". Please check if the .NET SDK is installed."},
      {"cancelled", Translator(), true, true, nullptr},
  };
  g_->m_settings.BuildSetupFile = 1;
  for (const auto& c : cases) {
    g_->m_errors.clear();
    host_.lines.clear();
    DeleteFileW(toolLog_.c_str());
    Script(c.script);
    // The nofw folder does not exist. The variable must still hold something, since the batch file
    // fills in the installed framework's folder when it is empty.
    _wputenv_s(L"NET_FRAMEWORK_KX170", (root_ + (c.compiler ? L"\\fw" : L"\\nofw")).c_str());
    // The event is already set when the build starts. It is reset afterwards, so that a case
    // placed behind this one would not be cancelled as well.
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
    EXPECT_FALSE(Contains(ToolLog(), "kxwsemit")) << c.what;
    EXPECT_EQ(OutputFolder(), Temp() + L"\\shop\\bin") << c.what;
  }
  // The variable belongs to the whole process, so it gets back the folder that has csc.
  _wputenv_s(L"NET_FRAMEWORK_KX170", (root_ + L"\\fw").c_str());
}

TEST_F(BuildTest, DelaySigningWithoutTheSdkFailsBeforeTheEmitter) {
  // With these keys gone, the SDK versions named here are no longer registered and the search for
  // sn.exe finds nothing. A key that was not there needs no handling.
  for (const wchar_t* version : {L"v8.0A", L"v7.1", L"v7.0A"})
    RegDeleteKeyW(HKEY_LOCAL_MACHINE,
                  (std::wstring(L"SOFTWARE\\Microsoft\\Microsoft SDKs\\Windows\\") + version).c_str());
  g_->m_settings.BuildSetupFile = 1;
  g_->m_settings.SignAssembly = 1;
  g_->m_settings.DelaySignOnly = 1;
  Script(Translator());
  g_->DoBuild(g_);
  EXPECT_EQ(g_->m_buildSucceeded, 0);
  EXPECT_EQ(
      MessageTexts(g_->m_errors),
      std::vector<std::wstring>{L"Cannot find tool executable \"sn.exe\". Please check if the .NET SDK is installed."});
  EXPECT_FALSE(Contains(ToolLog(), "kxwsemit")) << ToolLog();
}

TEST_F(BuildTest, APathTooLongForTheToolsFailsBeforeAnythingRuns) {
  // The web application folder comes to 301 characters whatever the length of Temp(): if that has
  // 60, a backslash and 240 letters follow. Temp() must be shorter than 300, or the unsigned
  // subtraction wraps round.
  g_->m_settings.VirtualDirectoryName = CKX_String(std::wstring(300 - Temp().size(), L'v').c_str());
  g_->m_settings.BuildSetupFile = 1;
  Script(Translator());
  g_->DoBuild(g_);
  EXPECT_EQ(g_->m_buildSucceeded, 0);
  ASSERT_EQ(g_->m_errors.size(), 1u);
  EXPECT_NE(MessageTexts(g_->m_errors)[0].find(L"is longer than 255 characters"), std::wstring::npos);
  EXPECT_EQ(ToolLog(), "<missing>");
  EXPECT_TRUE(Contains(DeployLog(), "Error: The path \"")) << DeployLog();
  EXPECT_TRUE(Statuses().empty());
}

TEST_F(BuildTest, TheSetupFileIsCopiedRelativeToTheProjectFolderAndTheCurrentFolderStays) {
  // These are the single files that the two package scripts take from the bin folder. They all get
  // the same small text with a GUID and a name placeholder, though only ws_sourcefile.wxs is
  // patched, under its new name.
  for (const wchar_t* file :
       {L"ws_sourcefile.wxs", L"wixui_installdir.wxs", L"License.rtf", L"MsiCA.dll", L"wixui_en-us.wxl"})
    WriteBytes(home_ + L"\\bin\\" + file, "<Wix><Product Id=\"PUT-GUID-HERE\" Name=\"$ProductName$\"/></Wix>");
  CreateDirectoryW((home_ + L"\\kxmsi").c_str(), nullptr);
  CreateDirectoryW((home_ + L"\\kxmsi\\Bitmaps").c_str(), nullptr);
  CreateDirectoryW((project_ + L"setup").c_str(), nullptr);
  g_->m_settings.BuildSetupFile = 1;
  g_->m_settings.SetupFileName = CKX_String(L"setup\\app.msi");
  // heat and light write into the temporary folder, where the package's batch files run, so
  // shop.msi appears there first.
  Script(Translator() +
         "heat.write=productlist.wxs><Wix><Fragment><DirectoryRef Id=\"TARGETDIR\"/></Fragment></Wix>\n"
         "light.write=shop.msi>package\n");
  wchar_t before[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, before);
  g_->DoBuild(g_);
  wchar_t after[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, after);
  EXPECT_EQ(g_->m_buildSucceeded, 1) << DeployLog();
  EXPECT_STREQ(after, before);
  EXPECT_EQ(kxsupport::ReadFileBytes(project_ + L"setup\\app.msi"), "package");
  // After a successful copy the package is gone from the temporary folder.
  EXPECT_FALSE(kxsupport::FileExists(Temp() + L"\\shop.msi"));
  EXPECT_EQ(Statuses(),
            (std::vector<std::wstring>{L"Generating .NET assembly file...",
                                       L"Generating Web service .asmx and .disco files...", L"Making setup file..."}));

  // A setup file that cannot be written keeps the package where it was built.
  g_->m_settings.SetupFileName = CKX_String(L"nofolder\\app.msi");
  // The same generator and script run again. The package is built as before, and only the copy
  // into the missing folder fails, so its message is the last of the errors.
  g_->DoBuild(g_);
  EXPECT_EQ(g_->m_buildSucceeded, 0);
  EXPECT_EQ(kxsupport::ReadFileBytes(Temp() + L"\\shop.msi"), "package");
  ASSERT_FALSE(g_->m_errors.empty());
  EXPECT_NE(MessageTexts(g_->m_errors).back().find(L"Cannot copy the setup file"), std::wstring::npos);
}

}  // namespace
