// The assembly build worker's translation and compilation, run for real: the command
// interpreter runs runkxcstrans.bat over kxtoolfake's copies (translator, C# compiler) in a
// folder of the test's own, and the tests read back what the tools were given (the fakes'
// log, the files they copied out) and what the worker left (DeployLog.txt, the folder's
// files). KX_ASSEMBLYINFO_DIR, when set, names a folder that receives the translator's view
// of AssemblyInfo.cs, for the Linux-side check that compiles it.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "deploy/as_deployment.h"
#include "deploy/tests/as_tool_folder.h"
#include "kxsupport/temp.h"
#include "mg_batch_run.h"

namespace {

using namespace astoolfolder;

std::string Crlf(const std::string& text) {
  std::string out;
  for (const char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
}

// KXNET_HOME with the translator and a .NET Framework folder with csc.
class AsDeploymentTest : public ShopAssemblyTest {
 protected:
  AsDeploymentTest() : ShopAssemblyTest(L"asd") {}

  void SetUp() override {
    ShopAssemblyTest::SetUp();
    home_ = root_ + L"\\kxnet";
    framework_ = root_ + L"\\fw";
    ASSERT_NO_FATAL_FAILURE(FakeDotNetHome(home_, framework_, {L"kxcstrans"}));
  }

  // A translator that leaves a C# source and a build.bat running the compiler with
  // build.bat's two arguments and ending with `buildExit` ("exit /b N" or "exit N").
  static std::string Translator(const std::string& buildExit) {
    return "kxcstrans.out=translating\n"
           "kxcstrans.write=Orders.cs>class Orders {}\n"
           "kxcstrans.write=log.txt>translator log\n"
           "kxcstrans.write=build.bat>\"%NET_FRAMEWORK_KX170%\\\\csc\" %1 %2\\r\\n" +
           buildExit + "\\r\\n\n";
  }
  // The response file the worker wrote, as text.
  std::wstring Response() const { return ReadMarkedUtf16(temp_ + L"\\projectinfo.txt"); }

  std::wstring home_, framework_;
};

TEST_F(AsDeploymentTest, TheTranslatorBatchHasItsTwentyTwoLines) {
  settings_.tempFolder = CKX_String(L"C:\\p 100%\\kxcstransdotnettempout");
  KXCSTRANSDeployment deployment(&settings_);
  const std::wstring w = L"C:\\p 100%%\\kxcstransdotnettempout";
  const std::wstring lines[] = {
      L"if \"%NET_FRAMEWORK_KX170%\" == \"\" set NET_FRAMEWORK_KX170=%windir%\\Microsoft.NET\\Framework\\v4.0.30319",
      L"%NET_FRAMEWORK_KX170%\\csc",
      L" if errorlevel 9009 exit 3",
      L"setlocal",
      L"if exist \"" + w + L"\\*.cs\" del \"" + w + L"\\*.cs\"",
      L"rename \"" + w + L"\\AssemblyInfo.bak\" \"AssemblyInfo.cs\"",
      L"\"%KXNET_HOME%\\bin\\kxcstrans\" @\"" + w + L"\\projectinfo.txt\"",
      L"if ERRORLEVEL 1 exit 1",
      // "call" expands its line twice.
      L"call build.bat c- \"C:\\p 100%%%%\\kxcstransdotnettempout\\csc_output_file_name.txt\"",
      L"if ERRORLEVEL 1 exit 2",
      L"",
      L"@if errorlevel 1 (goto errorend)",
      L"if exist \"" + w + L"\\*.cs\" del \"" + w + L"\\*.cs\"",
      L"",
      L"goto end",
      L"",
      L":errorend",
      L"exit /b 2",
      L"",
      L":end",
      L"",
      L"endlocal",
  };
  std::wstring expected;
  for (const std::wstring& line : lines) expected += line + L"\n";
  EXPECT_EQ(deployment.TranslatorScriptText(), expected);
  EXPECT_EQ(sizeof lines / sizeof lines[0], 22u);
}

TEST_F(AsDeploymentTest, TheResponseFileNamesTheTargetObjectsAndOptions) {
  const std::string t = Utf8(temp_);
  // The project's files: one resource file, a resource folder and a file that is gone.
  const std::wstring resourceFile = root_ + L"\\logo.png", resourceFolder = root_ + L"\\res\\";
  WriteBytes(resourceFile, "png");
  CreateDirectoryW(resourceFolder.c_str(), nullptr);
  const struct {
    const char* what;
    void (*set)(NVOAssSettings&, const std::wstring& file, const std::wstring& folder);
    std::vector<std::string> present, absent;
  } cases[] = {
      {"a new project",
       [](NVOAssSettings&, const std::wstring&, const std::wstring&) {},
       {"/kxt:\"c:\\app\\shop.kxt\"\r\n/debug:+\r\n/debugsymbol:+\r\n/dash:-\r\n/trace:57\r\n/kxd:+\r\n/o:\"" + t +
        "\"\r\n/rebuild:full\r\n/manifest:(null)\r\n/nvo:nvo.txt /nvons:Shop /nvodll:shop.dll\r\n"},
       {"/r:", "/null:-", "/keyfile", "/keycontainer", "/delaysign", "/resource", "/t:", "/l:", "/a:"}},
      {"two references, a release build without symbols, dashes",
       [](NVOAssSettings& s, const std::wstring&, const std::wstring&) {
         s.AssemblyFiles = {CKX_String(L"c:\\r\\x.dll"), CKX_String(L"c:\\r\\y.dll")};
         s.DebugBuild = 0;
         s.EnableDebugSymbol = 0;
         s.dashesInIdentifiers = 1;
       },
       {"/r:\"c:\\r\\x.dll;c:\\r\\y.dll\"\r\n", "/debug:-\r\n/debugsymbol:-\r\n/dash:+\r\n"},
       {}},
      {"nullable types off",
       [](NVOAssSettings& s, const std::wstring&, const std::wstring&) { s.useNullableTypes = 0; },
       {"/nvodll:shop.dll\r\n/null:-\r\n"},
       {}},
      {"resources: the file only, folders and missing files left out",
       [](NVOAssSettings& s, const std::wstring& file, const std::wstring& folder) {
         s.ResourceFiles = {CKX_String(folder.c_str()), CKX_String(file.c_str()), CKX_String(L"c:\\gone\\x.txt")};
       },
       {"/resource:\"" + Utf8(resourceFile) + "\",\"logo.png\"\r\n"},
       {"gone", "res\\"}},
      {"signing off passes no key even when one is set",
       [](NVOAssSettings& s, const std::wstring&, const std::wstring&) {
         s.SignAssembly = 0;
         s.StrongnameKeyfile = CKX_String(L"c:\\k\\k.snk");
         s.KeyContainerName = CKX_String(L"KX_KEY_AB");
         s.DelaySignOnly = 1;
       },
       {},
       {"/keyfile", "/keycontainer", "/delaysign"}},
      {"a key file, delay-signed",
       [](NVOAssSettings& s, const std::wstring&, const std::wstring&) {
         s.SignAssembly = 1;
         s.StrongnameKeyfile = CKX_String(L"c:\\k\\k.snk");
         s.DelaySignOnly = 1;
       },
       {"/keyfile:\"c:\\k\\k.snk\"\r\n/delaysign:+\r\n"},
       {"/keycontainer"}},
      {"a key container before the key file",
       [](NVOAssSettings& s, const std::wstring&, const std::wstring&) {
         s.SignAssembly = 1;
         s.StrongnameKeyfile = CKX_String(L"c:\\k\\k.pfx");
         s.KeyContainerName = CKX_String(L"KX_KEY_AB");
       },
       {"/keycontainer:\"KX_KEY_AB\"\r\n"},
       {"/keyfile", "/delaysign"}},
  };
  for (const auto& c : cases) {
    NVOAssSettings s;
    s.tempFolder = settings_.tempFolder;
    s.logFileName = settings_.logFileName;
    s.Namespace = settings_.Namespace;
    s.AssemblyFileName = settings_.AssemblyFileName;
    s.targetFile = settings_.targetFile;
    c.set(s, resourceFile, resourceFolder);
    KXCSTRANSDeployment deployment(&s);
    deployment.WriteTranslatorInputs();
    const std::string response = Utf8(Response());
    for (const std::string& part : c.present) EXPECT_TRUE(Contains(response, part)) << c.what << "\n" << response;
    for (const std::string& part : c.absent) EXPECT_FALSE(Contains(response, part)) << c.what << "\n" << response;
  }
}

TEST_F(AsDeploymentTest, BuildAssemblyRunsTranslatorAndCompilerThenCleansUp) {
  Script(Translator("exit /b 0") + "kxcstrans.copy=AssemblyInfo.cs>" + Utf8(root_) + "\\AssemblyInfo.cs\n" +
         "kxcstrans.copy=nvo.txt>" + Utf8(root_) + "\\nvo.txt\n");
  settings_.productName = CKX_String(L"Shop \"Pro\"");
  settings_.companyName = CKX_String(L"C:\\Corp\\");
  settings_.description = CKX_String(L"two\r\nlines");
  settings_.copyright = CKX_String(L"\u00a9 2027 100%");
  settings_.assemblyVersion = {2, 3, 4, 5};
  settings_.fileVersion = {3, 0, 0, 7};
  settings_.productVersion = {4, 1, 0, 0};
  settings_.SignAssembly = 1;
  settings_.AllowPartiallyTrustedCallers = 1;
  {
    KXCSTRANSDeployment deployment(&settings_);
    ASSERT_EQ(deployment.BuildAssembly(), 0) << DeployLog();
  }
  const std::string t = Utf8(temp_);
  // The compiler probe without arguments, the translator on the response file, then build.bat's
  // compiler run with the copy flags and the compiler output file, all in the working folder.
  EXPECT_EQ(ToolLog(), "csc|" + t + "\n" + "kxcstrans|" + t + "|@" + t + "\\projectinfo.txt\n" + "csc|" + t + "|c-|" +
                           t + "\\csc_output_file_name.txt\n");
  // The batch's output (its echoed lines and the tools') went into the log before the
  // worker's line.
  const std::string log = DeployLog();
  EXPECT_TRUE(Contains(log, "translating\r\n")) << log;
  EXPECT_EQ(log.size() - log.rfind("Generating Korvexstudio .NET assemblies succeeded.\r\n"), 52u) << log;
  // The batch file and the generated C# sources are gone; the translator's log stays where
  // it wrote it and is copied nowhere.
  for (const wchar_t* gone : {L"\\runkxcstrans.bat", L"\\Orders.cs", L"\\AssemblyInfo.bak", L"\\AssemblyInfo.cs"})
    EXPECT_FALSE(kxsupport::FileExists(temp_ + gone)) << Utf8(gone);
  EXPECT_EQ(File(temp_ + L"\\log.txt"), "translator log");

  // The object list the translator read, in text mode.
  CKX_String objects(L"");
  settings_.BuildObjectListText(&objects);
  EXPECT_TRUE(Contains(Utf8(TextOf(objects)), "n_orders|Orders")) << Utf8(TextOf(objects));
  EXPECT_EQ(File(root_ + L"\\nvo.txt"), Crlf(Utf8(TextOf(objects))));

  // The translator saw the renamed assembly information with every literal escaped.
  const std::wstring info = ReadMarkedUtf16(root_ + L"\\AssemblyInfo.cs");
  EXPECT_NE(info.find(L"AssemblyProduct(\"Shop \\\"Pro\\\"\")"), std::wstring::npos) << Utf8(info);
  EXPECT_NE(info.find(L"AssemblyCompany(\"C:\\\\Corp\\\\\")"), std::wstring::npos) << Utf8(info);
  EXPECT_NE(info.find(L"AssemblyVersion(\"2.3.4.5\")"), std::wstring::npos) << Utf8(info);
  EXPECT_NE(info.find(L"AssemblyFileVersion(\"3.0.0.7\")"), std::wstring::npos) << Utf8(info);
  EXPECT_NE(info.find(L"AssemblyInformationalVersion(\"4.1.0.0\")"), std::wstring::npos) << Utf8(info);
  EXPECT_NE(info.find(L"AllowPartiallyTrustedCallers"), std::wstring::npos) << Utf8(info);
  wchar_t keep[MAX_PATH];
  if (GetEnvironmentVariableW(L"KX_ASSEMBLYINFO_DIR", keep, MAX_PATH))
    CopyFileW((root_ + L"\\AssemblyInfo.cs").c_str(), (std::wstring(keep) + L"\\AssemblyInfo.cs").c_str(), FALSE);
}

TEST_F(AsDeploymentTest, BuildAssemblyExitCodes) {
  const struct {
    const char* what;
    std::string script;
    bool compiler;
    int32_t code;
  } cases[] = {
      {"translator fails", "kxcstrans.exit=1\n", true, 1},
      {"translator's own code above 1", "kxcstrans.exit=7\n", true, 1},
      {"build.bat fails", Translator("exit /b 1"), true, 2},
      {"no C# compiler", Translator("exit /b 0"), false, 3},
      {"build.bat ends the interpreter (no manifest tool)", Translator("exit 4"), true, 4},
      {"build.bat ends the interpreter with a code of its own", Translator("exit 9"), true, 9},
  };
  for (const auto& c : cases) {
    Script(c.script);
    _wputenv_s(L"NET_FRAMEWORK_KX170", c.compiler ? framework_.c_str() : (root_ + L"\\nofw").c_str());
    {
      KXCSTRANSDeployment deployment(&settings_);
      EXPECT_EQ(deployment.BuildAssembly(), c.code) << c.what;
      EXPECT_FALSE(deployment.LogIsOpen()) << c.what;
    }
    const std::string log = DeployLog();
    EXPECT_TRUE(Contains(log, "Error: Generating Korvexstudio .NET assemblies failed.\r\n")) << c.what << log;
    EXPECT_FALSE(Contains(log, "succeeded")) << c.what << log;
    // The batch file stays for inspection after a failure, as it was written (CR LF).
    KXCSTRANSDeployment again(&settings_);
    EXPECT_EQ(File(temp_ + L"\\runkxcstrans.bat"), Crlf(kxmg::AnsiText(again.TranslatorScriptText()))) << c.what;
  }
}

TEST_F(AsDeploymentTest, AnObjectListThatCannotBeWrittenStopsBeforeTheRun) {
  CreateDirectoryW((temp_ + L"\\nvo.txt").c_str(), nullptr);
  {
    KXCSTRANSDeployment deployment(&settings_);
    EXPECT_EQ(deployment.BuildAssembly(), -1);
  }
  EXPECT_EQ(DeployLog(), "Error: Cannot create the " + Utf8(temp_) + "\\nvo.txt file\r\n");
  EXPECT_EQ(ToolLog(), "<missing>");
}

TEST_F(AsDeploymentTest, ARunThatCannotStartFailsWithoutWaiting) {
  wchar_t systemRoot[MAX_PATH];
  GetEnvironmentVariableW(L"systemroot", systemRoot, MAX_PATH);
  _wputenv_s(L"systemroot", (root_ + L"\\nowindows").c_str());
  int32_t code = 0;
  {
    KXCSTRANSDeployment deployment(&settings_);
    code = deployment.BuildAssembly();
  }
  _wputenv_s(L"systemroot", systemRoot);
  EXPECT_EQ(code, kxmg::kBatchNotStarted);
  EXPECT_EQ(DeployLog(),
            "Error: Cannot start runkxcstrans.bat.\r\nError: Generating Korvexstudio .NET assemblies failed.\r\n");
  EXPECT_EQ(ToolLog(), "<missing>");
  // A batch file that cannot be written is not run, not even an earlier build's of that name.
  ASSERT_TRUE(kxsupport::FileExists(temp_ + L"\\runkxcstrans.bat"));
  // (held open for reading only, so that it cannot be written but can be read).
  HANDLE held = CreateFileW((temp_ + L"\\runkxcstrans.bat").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  {
    KXCSTRANSDeployment deployment(&settings_);
    code = deployment.BuildAssembly();
  }
  EXPECT_EQ(code, kxmg::kBatchNotStarted);
  EXPECT_EQ(DeployLog(), "Error: Cannot create the " + Utf8(temp_) +
                             "\\runkxcstrans.bat file\r\nError: Generating Korvexstudio .NET assemblies failed.\r\n");
  EXPECT_EQ(ToolLog(), "<missing>");
  CloseHandle(held);
}

TEST_F(AsDeploymentTest, CancelEndsTheInterpreterAndItsChild) {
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
  EXPECT_FALSE(kxsupport::FileExists(temp_ + L"\\late.txt"));
}

// The slot of a virtual operation, from its member pointer (the Itanium form: one more than
// the byte offset in the table).
template <typename Member>
size_t SlotOf(Member member) {
  uintptr_t raw = 0;
  memcpy(&raw, &member, sizeof raw);
  return (raw - 1) / sizeof(void*);
}

TEST(AsDeploymentTable, TheThreeOperationsInTheirSlots) {
  EXPECT_EQ(SlotOf(&KXCSTRANSDeployment::BuildSetupPackage), 0u);
  EXPECT_EQ(SlotOf(&KXCSTRANSDeployment::BuildAssembly), 1u);
  EXPECT_EQ(SlotOf(&KXCSTRANSDeployment::Deploy), 2u);
}

TEST_F(AsDeploymentTest, ALogThatCannotBeCreatedDropsItsLines) {
  settings_.tempFolder = CKX_String((root_ + L"\\missing").c_str());
  KXCSTRANSDeployment deployment(&settings_);
  EXPECT_FALSE(deployment.LogIsOpen());
  deployment.WriteLog(L"Error: nowhere\n");
  deployment.OpenLogForAppend();
  EXPECT_FALSE(deployment.LogIsOpen());
  // Without a setup file Deploy builds nothing and answers 1.
  EXPECT_EQ(deployment.Deploy(), 1);
  EXPECT_EQ(ToolLog(), "<missing>");
}

}  // namespace
