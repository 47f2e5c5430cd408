// The deployment worker's translation, service-file and test-page steps, run for real: the
// command interpreter runs the generated batch files over kxtoolfake's copies (translators,
// C# compiler, emitter, strong-name tool) in a folder of the test's own, and the tests read
// back what the tools were given (the fakes' log, the files they copied out) and what the
// worker left (DeployLog.txt, the folder's files). KX_ASSEMBLYINFO_DIR, when set, names a
// folder that receives the translator's view of AssemblyInfo.cs, for the Linux-side check
// that compiles it.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "deploy/tests/tool_folder.h"
#include "deploy/ws_deployment.h"
#include "kxsupport/temp.h"
#include "model/ws_model.h"

namespace {

using namespace wstoolfolder;

// A folder of the test's own with KXNET_HOME (bin: kxcstrans, kxjstrans, kxwsemit), a .NET
// Framework folder with csc, an SDK folder with sn (also under "NETFX 4.0 Tools"), and the
// settings of a web service "shop" built in {root}\tmp.
class DeploymentTest : public ShopDeploymentTest {
 protected:
  DeploymentTest() : ShopDeploymentTest(L"wsd") {}

  void SetUp() override {
    ShopDeploymentTest::SetUp();
    home_ = root_ + L"\\kxnet";
    framework_ = root_ + L"\\fw";
    sdk_ = root_ + L"\\sdk\\";
    ASSERT_NO_FATAL_FAILURE(FakeDotNetHome(home_, framework_, {L"kxcstrans", L"kxjstrans", L"kxwsemit"}));
    for (const std::wstring& folder : {sdk_, sdk_ + L"bin", sdk_ + L"bin\\NETFX 4.0 Tools"})
      CreateDirectoryW(folder.c_str(), nullptr);
    ASSERT_TRUE(CopyFake(L"sn", sdk_ + L"bin\\sn.exe"));
    ASSERT_TRUE(CopyFake(L"sn", sdk_ + L"bin\\NETFX 4.0 Tools\\sn.exe"));
    settings_.targetFile = CKX_String(L"c:\\app\\shop.kxt");
    settings_.appName = CKX_String(L"shop");
    settings_.buildText = CKX_String(L"c:\\app\\shop.kxl");
  }

  void SetTemp(const std::wstring& folder) {
    temp_ = folder;
    CreateDirectoryW(temp_.c_str(), nullptr);
    settings_.tempFolder = CKX_String(temp_.c_str());
  }
  // A translator that writes a build.bat running the compiler with build.bat's two arguments
  // and ending with `buildExit` ("exit /b N" or "exit N").
  std::string Translator(const std::string& buildExit) const {
    return "kxcstrans.out=translating\n"
           "kxcstrans.write=log.txt>translator log\n"
           "kxcstrans.write=build.bat>\"%NET_FRAMEWORK_KX170%\\\\csc\" %1 %2\\r\\n" +
           buildExit + "\\r\\n\n";
  }

  std::wstring home_, framework_, sdk_;
};

TEST_F(DeploymentTest, ServerAndPortComeFromTheServerName) {
  const struct {
    const wchar_t* name;
    const wchar_t* server;
    const wchar_t* port;
  } cases[] = {
      {L"webhost:8080", L"webhost", L"8080"},
      {L"webhost", L"webhost", L"80"},
      {L"fe80::1:8080", L"fe80::1", L"8080"},
      {L"a:b:8080", L"a:b", L"8080"},
      {L"", L"", L"80"},
  };
  for (const auto& c : cases) {
    settings_.ServerName = CKX_String(c.name);
    KXCSTRANSDeployment deployment(&settings_);
    EXPECT_EQ(deployment.server_, c.server) << c.name;
    EXPECT_EQ(deployment.port_, c.port) << c.name;
    EXPECT_STREQ(deployment.site_.GetText(), L"1");
    EXPECT_TRUE(deployment.OverlongValue().empty());
  }
  CKX_String bin;
  KXCSTRANSDeployment deployment(&settings_);
  deployment.GetBinFolder(&bin);
  EXPECT_EQ(std::wstring(bin.GetText()), W() + L"\\bin");
}

TEST_F(DeploymentTest, OverlongPathsAreReportedNotCut) {
  SetTemp(root_ + L"\\" + std::wstring(240 - root_.size() % 10, L'd'));
  KXCSTRANSDeployment deployment(&settings_);
  EXPECT_GT(deployment.OverlongValue().size(), kWSMaxDeployText);
  EXPECT_EQ(deployment.webAppFolder_, temp_ + L"\\shop");
}

TEST_F(DeploymentTest, ALogThatCannotBeOpenedDropsItsLines) {
  settings_.tempFolder = CKX_String((root_ + L"\\missing").c_str());
  KXCSTRANSDeployment deployment(&settings_);
  EXPECT_FALSE(deployment.LogIsOpen());
  deployment.WriteLog(L"Error: nowhere\n");
  deployment.OpenLogForAppend();
  EXPECT_FALSE(deployment.LogIsOpen());
}

TEST_F(DeploymentTest, BuildAssemblyRunsTranslatorAndCompilerThenCleansUp) {
  Script(Translator("exit /b 0") + "kxcstrans.copy=AssemblyInfo.cs>" + Utf8(root_) + "\\AssemblyInfo.cs\n");
  settings_.AssemblyFiles = {CKX_String(L"c:\\r\\x.dll"), CKX_String(L"c:\\r\\y.dll"), CKX_String(L"c:\\r\\z.dll")};
  settings_.productName = CKX_String(L"Shop \"Pro\"");
  settings_.companyName = CKX_String(L"C:\\Corp\\");
  settings_.description = CKX_String(L"two\r\nlines");
  settings_.copyright = CKX_String(L"\u00a9 2027 100%");
  settings_.assemblyVersion = {2, 3, 4, 5};
  settings_.SignAssembly = 0;
  settings_.DelaySignOnly = 1;
  settings_.StrongnameKeyfile = CKX_String(L"c:\\k\\k.snk");
  {
    KXCSTRANSDeployment deployment(&settings_);
    ASSERT_EQ(deployment.BuildAssembly(), 0) << DeployLog();
  }
  const std::string w = Utf8(W()), t = Utf8(temp_);
  const std::string tools = ToolLog();
  // The compiler probe without arguments, the translator on the response file, then build.bat's
  // compiler run with the copy flags and the compiler output file.
  EXPECT_EQ(tools, "csc|" + w + "\n" + "kxcstrans|" + w + "|@" + t + "\\projectinfo.txt\n" + "csc|" + w + "|c-|" + t +
                       "\\csc_output_file_name.txt\n");
  const std::string log = DeployLog();
  EXPECT_TRUE(Contains(log, "translating\r\n")) << log;
  EXPECT_TRUE(Contains(log, "Generating Korvexstudio .NET assemblies succeeded.\r\n")) << log;
  EXPECT_FALSE(Contains(log, "Warning:")) << log;
  for (const wchar_t* gone : {L"\\runkxcstrans.bat", L"\\build.bat", L"\\AssemblyInfo.bak", L"\\AssemblyInfo.cs",
                              L"\\securityperms.txt", L"\\log.txt"})
    EXPECT_FALSE(kxsupport::FileExists(W() + gone)) << Utf8(gone);
  EXPECT_EQ(kxsupport::ReadFileBytes(temp_ + L"\\log.txt"), "translator log");

  // Without signing the key file and container are empty and delay signing is off.
  const std::wstring response = ReadMarkedUtf16(temp_ + L"\\projectinfo.txt");
  EXPECT_NE(response.find(L"/r:\"c:\\r\\x.dll;c:\\r\\y.dll;c:\\r\\z.dll\"\r\n"), std::wstring::npos) << response;
  EXPECT_NE(response.find(L"/l:\"c:\\app\\shop.kxl\"\r\n/a:\"shop\"\r\n"), std::wstring::npos) << response;
  EXPECT_NE(response.find(L"/t:webservice\r\n/w:shop\r\n"), std::wstring::npos) << response;
  EXPECT_EQ(response.find(L"/keyfile"), std::wstring::npos) << response;
  EXPECT_EQ(response.find(L"/delaysign"), std::wstring::npos) << response;
  EXPECT_EQ(response.find(L"/permsfile"), std::wstring::npos) << response;

  // The translator saw the renamed assembly information with every literal escaped.
  const std::wstring info = ReadMarkedUtf16(root_ + L"\\AssemblyInfo.cs");
  EXPECT_NE(info.find(L"AssemblyProduct(\"Shop \\\"Pro\\\"\")"), std::wstring::npos) << info;
  EXPECT_NE(info.find(L"AssemblyCompany(\"C:\\\\Corp\\\\\")"), std::wstring::npos) << info;
  EXPECT_NE(info.find(L"AssemblyDescription(\"two\\r\\nlines\")"), std::wstring::npos) << info;
  EXPECT_NE(info.find(L"AssemblyVersion(\"2.3.4.5\")"), std::wstring::npos) << info;
  EXPECT_EQ(info.find(L"AllowPartiallyTrustedCallers"), std::wstring::npos) << info;
  wchar_t keep[MAX_PATH];
  if (GetEnvironmentVariableW(L"KX_ASSEMBLYINFO_DIR", keep, MAX_PATH))
    CopyFileW((root_ + L"\\AssemblyInfo.cs").c_str(), (std::wstring(keep) + L"\\AssemblyInfo.cs").c_str(), FALSE);
}

TEST_F(DeploymentTest, BuildAssemblyExitCodes) {
  const struct {
    const char* what;
    std::string script;
    bool compiler;
    int32_t code;
  } cases[] = {
      {"translator fails", "kxcstrans.exit=1\n", true, 1},
      {"build.bat fails", Translator("exit /b 1"), true, 2},
      {"no C# compiler", Translator("exit /b 0"), false, 3},
      {"build.bat ends the interpreter (no manifest tool)", Translator("exit 4"), true, 4},
      {"translator's own code above 1", "kxcstrans.exit=7\n", true, 1},
  };
  for (const auto& c : cases) {
    Script(c.script);
    _wputenv_s(L"NET_FRAMEWORK_KX170", c.compiler ? framework_.c_str() : (root_ + L"\\nofw").c_str());
    {
      KXCSTRANSDeployment deployment(&settings_);
      EXPECT_EQ(deployment.BuildAssembly(), c.code) << c.what;
      EXPECT_FALSE(deployment.LogIsOpen()) << c.what;
    }
    EXPECT_TRUE(Contains(DeployLog(), "Error: Generating Korvexstudio .NET assemblies failed.\r\n")) << c.what;
    EXPECT_FALSE(kxsupport::FileExists(W() + L"\\build.bat")) << c.what;
    // The batch file stays for inspection after a failure.
    EXPECT_TRUE(kxsupport::FileExists(W() + L"\\runkxcstrans.bat")) << c.what;
  }
}

TEST_F(DeploymentTest, CustomSecurityWritesThePermissionsForTheTranslator) {
  Script(Translator("exit /b 0") + "kxcstrans.copy=securityperms.txt>" + Utf8(root_) + "\\perms.txt\n");
  settings_.SecurityType = kWSSecurityCustom;
  settings_.CustomSecurity.resize(2);
  settings_.CustomSecurity[0].CustomSecurityDetail = CKX_String(L"<IPermission class=\"A\"/>");
  settings_.CustomSecurity[1].CustomSecurityDetail = CKX_String(L"<IPermission class=\"B\"/>");
  settings_.SignAssembly = 1;
  settings_.DelaySignOnly = 1;
  settings_.AllowPartiallyTrustedCallers = 1;
  settings_.StrongnameKeyfile = CKX_String(L"c:\\k\\k.snk");
  settings_.KeyContainerName = CKX_String(L"");
  {
    KXCSTRANSDeployment deployment(&settings_);
    ASSERT_EQ(deployment.BuildAssembly(), 0) << DeployLog();
  }
  EXPECT_EQ(kxsupport::ReadFileBytes(root_ + L"\\perms.txt"),
            "<IPermission class=\"A\"/>\r\n<IPermission class=\"B\"/>\r\n");
  EXPECT_FALSE(kxsupport::FileExists(W() + L"\\securityperms.txt"));
  EXPECT_FALSE(Contains(DeployLog(), "Warning:")) << DeployLog();
  const std::wstring response = ReadMarkedUtf16(temp_ + L"\\projectinfo.txt");
  EXPECT_NE(
      response.find(L"/keyfile:\"c:\\k\\k.snk\"\r\n/delaysign:+\r\n/permsfile:\"" + W() + L"\\securityperms.txt\"\r\n"),
      std::wstring::npos)
      << response;
}

TEST_F(DeploymentTest, ASecondBuildKeepsTheOldTranslatorLog) {
  Script(Translator("exit /b 0"));
  WriteBytes(temp_ + L"\\log.txt", "old");
  {
    KXCSTRANSDeployment deployment(&settings_);
    ASSERT_EQ(deployment.BuildAssembly(), 0);
  }
  EXPECT_EQ(kxsupport::ReadFileBytes(temp_ + L"\\log.txt"), "old");
  EXPECT_TRUE(Contains(DeployLog(), "Warning: Cannot copy the log.txt file to the output directory.\r\n"));
}

// Wine's interpreter cannot start a program from a working folder that holds "%", so the
// folders with "%" here are the tools' own.
TEST_F(DeploymentTest, PercentSignsInFoldersReachTheToolsUnchanged) {
  const std::wstring odd = root_ + L"\\p%PATH%q";
  const std::wstring home = odd + L"\\kxnet", sdk = odd + L"\\sdk\\";
  for (const std::wstring& folder : {odd, home, home + L"\\bin", sdk, sdk + L"bin"})
    CreateDirectoryW(folder.c_str(), nullptr);
  ASSERT_TRUE(CopyFileW((home_ + L"\\bin\\kxwsemit.exe").c_str(), (home + L"\\bin\\kxwsemit.exe").c_str(), FALSE));
  ASSERT_TRUE(CopyFileW((sdk_ + L"bin\\sn.exe").c_str(), (sdk + L"bin\\sn.exe").c_str(), FALSE));
  _wputenv_s(L"KXNET_HOME", home.c_str());
  CreateDirectoryW(W().c_str(), nullptr);
  int32_t code = -5;
  {
    KXCSTRANSDeployment deployment(&settings_);
    CKX_String emitterLog;
    code = deployment.EmitServiceFiles(&emitterLog, 0, sdk.c_str());
  }
  EXPECT_EQ(code, 0) << DeployLog();
  const std::string w = Utf8(W()), dll = w + "\\bin\\shop.dll";
  EXPECT_EQ(ToolLog(), "sn|" + w + "|-Vr|" + dll + "\n" + "kxwsemit|" + w + "|/resp:" + w + "\\kxnetwscfg.xml\n" +
                           "sn|" + w + "|-Vu|" + dll + "\n");
}

TEST_F(DeploymentTest, PercentSignsAreDoubledInTheTranslatorsBatch) {
  SetTemp(root_ + L"\\t%PATH%x");
  {
    KXCSTRANSDeployment deployment(&settings_);
    CreateDirectoryW(W().c_str(), nullptr);
    deployment.WriteTranslatorScript(W() + L"\\runkxcstrans.bat", false);
  }
  const std::string batch = kxsupport::ReadFileBytes(W() + L"\\runkxcstrans.bat");
  const std::string t = Utf8(root_) + "\\t%%PATH%%x";
  EXPECT_TRUE(Contains(batch, "\"%KXNET_HOME%\\bin\\kxcstrans\" @\"" + t + "\\projectinfo.txt\"\r\n")) << batch;
  // "call" expands its line once more.
  EXPECT_TRUE(
      Contains(batch, "call build.bat c- \"" + Utf8(root_) + "\\t%%%%PATH%%%%x\\csc_output_file_name.txt\"\r\n"))
      << batch;
  EXPECT_TRUE(Contains(batch, "rename \"" + t + "\\shop\\AssemblyInfo.bak\" \"AssemblyInfo.cs\"\r\n")) << batch;
}

TEST_F(DeploymentTest, CancelEndsTheInterpreterAndItsChild) {
  Script("kxcstrans.wait=120000\nkxcstrans.write=late.txt>late\n");
  const std::wstring translator = home_ + L"\\bin\\kxcstrans.exe";
  // Once the translator runs (its log line is written), the user presses Stop.
  std::thread canceller = CancelOnceRunning("kxcstrans", translator);
  int32_t code = 0;
  {
    KXCSTRANSDeployment deployment(&settings_);
    code = deployment.BuildAssembly();
    EXPECT_FALSE(deployment.LogIsOpen());
  }
  canceller.join();
  EXPECT_EQ(code, -1);
  EXPECT_TRUE(NoneRunning(translator));
  EXPECT_FALSE(Contains(DeployLog(), "Generating Korvexstudio")) << DeployLog();
  EXPECT_FALSE(kxsupport::FileExists(W() + L"\\late.txt"));
}

TEST_F(DeploymentTest, ARunThatCannotStartFailsWithoutWaiting) {
  wchar_t systemRoot[MAX_PATH];
  GetEnvironmentVariableW(L"systemroot", systemRoot, MAX_PATH);
  _wputenv_s(L"systemroot", (root_ + L"\\nowindows").c_str());
  int32_t build = 0, emit = 0;
  {
    KXCSTRANSDeployment deployment(&settings_);
    build = deployment.BuildAssembly();
    deployment.OpenLogForAppend();
    CKX_String emitterLog;
    emit = deployment.EmitServiceFiles(&emitterLog, 1, L"");
  }
  _wputenv_s(L"systemroot", systemRoot);
  EXPECT_EQ(build, kWSRunNotStarted);
  EXPECT_EQ(emit, kWSRunNotStarted);
  const std::string log = DeployLog();
  EXPECT_TRUE(Contains(log, "Error: Cannot start runkxcstrans.bat.\r\n")) << log;
  EXPECT_TRUE(Contains(log, "Error: Generating Korvexstudio .NET assemblies failed.\r\n")) << log;
  EXPECT_TRUE(Contains(log, ".bat.\r\n")) << log;
  EXPECT_EQ(ToolLog(), "<missing>");

  // A batch file that is not there is not handed to the interpreter either.
  {
    KXCSTRANSDeployment deployment(&settings_);
    WSBatchRun run;
    run.batchFile = W() + L"\\nothere.bat";
    run.workFolder = temp_;
    run.redirect = 2;
    EXPECT_EQ(deployment.RunBatch(run), kWSRunNotStarted);
    EXPECT_TRUE(deployment.LogIsOpen());
  }
  EXPECT_TRUE(Contains(DeployLog(), "Error: Cannot start nothere.bat.\r\n")) << DeployLog();
}

TEST_F(DeploymentTest, ScriptTargetTranslatesWithItsOwnTranslator) {
  const std::wstring resources = root_ + L"\\res";
  CreateDirectoryW(resources.c_str(), nullptr);
  CreateDirectoryW((resources + L"\\folder").c_str(), nullptr);
  WriteBytes(resources + L"\\a.png", "png");
  WriteBytes(resources + L"\\b.css", "css");
  settings_.ResourceFiles = {
      CKX_String((resources + L"\\a.png").c_str()), CKX_String((resources + L"\\folder").c_str()),
      CKX_String((resources + L"\\missing.txt").c_str()), CKX_String((resources + L"\\b.css").c_str())};
  settings_.targetKind = kWSTargetKindScript;
  Script("kxjstrans.out=script translating\nkxjstrans.write=log.txt>new log\n");
  WriteBytes(temp_ + L"\\log.txt", "old");
  {
    KXCSTRANSDeployment deployment(&settings_);
    ASSERT_EQ(deployment.BuildScriptTarget(), 0) << DeployLog();
  }
  const std::string w = Utf8(W());
  EXPECT_EQ(ToolLog(), "kxjstrans|" + w +
                           "|/t:xsjs|/kxt:c:\\app\\shop.kxt|/debug:+|/debugsymbol:+|/dash:+|/trace:57|"
                           "/kxd:+|/o:" +
                           w + "|/rebuild:full|/manifest:(null)|/nvo:" + w + "\\nvo.txt|/nvons:KXXSJS|/null:-\n");
  const std::wstring response = ReadMarkedUtf16(W() + L"\\projectinfo.txt");
  EXPECT_NE(response.find(L"/kxt:\"c:\\app\\shop.kxt\"\r\n"), std::wstring::npos) << response;
  EXPECT_NE(
      response.find(L"/resource:\"" + resources + L"\\a.png\",\"a.png\";\"" + resources + L"\\b.css\",\"b.css\"\r\n"),
      std::wstring::npos)
      << response;
  EXPECT_TRUE(kxsupport::FileExists(W() + L"\\nvo.txt"));
  EXPECT_FALSE(kxsupport::FileExists(W() + L"\\runkxjstrans.bat"));
  // The script target's copy replaces an earlier log.
  EXPECT_EQ(kxsupport::ReadFileBytes(temp_ + L"\\log.txt"), "new log");
  const std::string log = DeployLog();
  EXPECT_TRUE(Contains(log, "script translating\r\n")) << log;
  EXPECT_TRUE(Contains(log, "Generating Korvexstudio .NET assemblies succeeded.\r\n")) << log;

  // No resource file exists: the request has no resources member.
  settings_.ResourceFiles = {CKX_String((resources + L"\\folder").c_str())};
  Script("kxjstrans.exit=5\n");
  {
    KXCSTRANSDeployment deployment(&settings_);
    EXPECT_EQ(deployment.BuildScriptTarget(), 5);
  }
  EXPECT_EQ(ReadMarkedUtf16(W() + L"\\projectinfo.txt").find(L"/resource:"), std::wstring::npos);
  EXPECT_TRUE(Contains(DeployLog(), "Error: Generating Korvexstudio .NET assemblies failed.\r\n"));
}

TEST_F(DeploymentTest, EmitterRunsBetweenStrongNameSwitchesOnlyWhenNotVerified) {
  const struct {
    int32_t verified;
    int exitCode;
  } cases[] = {{1, 0}, {0, 100}, {0, 6}};
  for (const auto& c : cases) {
    DeleteFileW(toolLog_.c_str());
    CreateDirectoryW(W().c_str(), nullptr);
    CreateDirectoryW((W() + L"\\sub").c_str(), nullptr);
    WriteBytes(W() + L"\\gen.cs", "class A {}");
    WriteBytes(W() + L"\\sub\\keep.cs", "class B {}");
    Script("kxwsemit.copy=kxnetwscfg.xml>" + Utf8(root_) +
           "\\cfg.xml\nkxwsemit.write=KXWSEmit.log>emitted\n"
           "kxwsemit.exit=" +
           std::to_string(c.exitCode) + "\n");
    CKX_String emitterLog;
    int32_t code = 0;
    {
      KXCSTRANSDeployment deployment(&settings_);
      code = deployment.EmitServiceFiles(&emitterLog, c.verified, sdk_.c_str());
    }
    EXPECT_EQ(code, c.exitCode);
    const std::string w = Utf8(W()), dll = Utf8(W()) + "\\bin\\shop.dll";
    const std::string emitter = "kxwsemit|" + w + "|/resp:" + w + "\\kxnetwscfg.xml\n";
    EXPECT_EQ(ToolLog(),
              c.verified ? emitter : "sn|" + w + "|-Vr|" + dll + "\n" + emitter + "sn|" + w + "|-Vu|" + dll + "\n");
    EXPECT_EQ(std::wstring(emitterLog.GetText()), W() + L"\\KXWSEmit.log");
    EXPECT_EQ(kxsupport::ReadFileBytes(W() + L"\\KXWSEmit.log"), "emitted");
    // The configuration went out as UTF-16 without a mark and is gone with the sources.
    const std::string config = kxsupport::ReadFileBytes(root_ + L"\\cfg.xml");
    ASSERT_GE(config.size(), 2u);
    EXPECT_EQ(config.compare(0, 2, "<\0", 2), 0);
    EXPECT_FALSE(kxsupport::FileExists(W() + L"\\kxnetwscfg.xml"));
    EXPECT_FALSE(kxsupport::FileExists(W() + L"\\gen.cs"));
    EXPECT_TRUE(kxsupport::FileExists(W() + L"\\sub\\keep.cs"));
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((W() + L"\\kx*.bat").c_str(), &found);
    EXPECT_EQ(search, INVALID_HANDLE_VALUE);
    if (search != INVALID_HANDLE_VALUE) FindClose(search);
  }
}

TEST_F(DeploymentTest, StrongNameCheckReadsTheToolsVerdict) {
  const struct {
    const char* output;
    int32_t verified;
  } cases[] = {
      {"Assembly 'shop.dll' is a delay-signed or test-signed assembly", 0},
      {"Assembly 'shop.dll' is valid", 1},
      {"", 1},
  };
  CreateDirectoryW(W().c_str(), nullptr);
  for (const auto& c : cases) {
    DeleteFileW(toolLog_.c_str());
    Script(std::string("sn.out=") + c.output + "\n");
    int32_t verified = -5;
    {
      KXCSTRANSDeployment deployment(&settings_);
      verified = deployment.VerifyStrongName(sdk_.c_str());
    }
    EXPECT_EQ(verified, c.verified) << c.output;
    EXPECT_EQ(ToolLog(), "sn|" + Utf8(temp_) + "|-v|" + Utf8(W()) + "\\bin\\shop.dll\n") << c.output;
    // The batch, the script and the result files are gone.
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((W() + L"\\kx*").c_str(), &found);
    EXPECT_EQ(search, INVALID_HANDLE_VALUE) << Utf8(found.cFileName);
    if (search != INVALID_HANDLE_VALUE) FindClose(search);
  }
}

FuncInfo Function(uint8_t selected) {
  FuncInfo function;
  function.name = CKX_String(L"of_f");
  function.selected = selected;
  return function;
}

TEST_F(DeploymentTest, TestPageLinksEverySelectedService) {
  auto* model = new NVOsInfo;
  model->kxls.resize(2);
  const struct {
    int library;
    const wchar_t* name;
    const wchar_t* service;
    uint8_t selected;
  } objects[] = {
      {0, L"n_orders", L"OrderService", 1},
      {0, L"n_idle", L"Idle", 0},
      {1, L"n_100%", L"Rate%20s", 1},
      {1, L"n_<b>", L"A\"B&C", 1},
  };
  for (const auto& o : objects) {
    NVOInfo nvo;
    nvo.name = CKX_String(o.name);
    nvo.webServiceName = CKX_String(o.service);
    nvo.funcs = {Function(o.selected)};
    nvo.funcCount = 1;
    model->kxls[o.library].nvos.push_back(std::move(nvo));
  }
  for (KXLInfo& library : model->kxls) library.nvoCount = static_cast<int32_t>(library.nvos.size());
  model->kxlCount = 2;
  settings_.SetModel(model);
  settings_.ServerName = CKX_String(L"webhost:8080");
  CreateDirectoryW(W().c_str(), nullptr);
  const std::string head =
      "<html>\t\t\t\t\t<body>\t\t\t\t\t<head><title>.NET Web Service Test Page</title></head>\t\t\t\t\t"
      "Click the following web service hyperlink to test it:</p>\t\t\t\t\t"
      "<table border=1><tr><th>NVO Name</th><th>Web service test URL</th></tr>";
  auto row = [](const std::string& name, const std::string& link) {
    return "<tr><td>" + name + "</td><td><a href=\"" + link + "\">" + link + "</a></td></tr>";
  };
  {
    KXCSTRANSDeployment deployment(&settings_);
    EXPECT_TRUE(deployment.WriteTestPage(L"TestWebService.htm"));
  }
  EXPECT_EQ(kxsupport::ReadFileBytes(W() + L"\\TestWebService.htm"),
            head + row("n_orders", "http://webhost:8080/shop/OrderService.asmx") +
                row("n_100%", "http://webhost:8080/shop/Rate%20s.asmx") +
                row("n_&lt;b&gt;", "http://webhost:8080/shop/A&quot;B&amp;C.asmx") + "</table></body></html>");

  for (KXLInfo& library : model->kxls)
    for (NVOInfo& nvo : library.nvos) nvo.funcs[0].selected = 0;
  {
    KXCSTRANSDeployment deployment(&settings_);
    EXPECT_TRUE(deployment.WriteTestPage(L"Empty.htm"));
  }
  EXPECT_EQ(kxsupport::ReadFileBytes(W() + L"\\Empty.htm"), head + "</table></body></html>");
}

}  // namespace
