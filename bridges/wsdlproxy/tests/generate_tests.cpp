// The proxy assembly's generation over kxtoolfake (as wsdl.exe beside kxsystem.dll and as the
// framework folder's csc.exe) and the stand-in runtime: the tools' command lines and folders,
// the names, the proxy options, the failures and their texts, the lock file and the suggested
// name. The process's current directory is checked unchanged after every generation.
#include <gtest/gtest.h>
#include <windows.h>

#include <random>
#include <string>
#include <vector>

#include "../wsdl_console.h"
#include "generation_support.h"
#include "kxcrypto/kxcrypto.h"

namespace {

using namespace wsnettest;

const wchar_t kText101[] = L"The location of the WSDL file is not specified.";
const wchar_t kText102[] = L"Fail to create temp directory. Please make sure the disk is writable.";
const wchar_t kText104[] = L"Cannot build the code generated from WSDL into an assembly.";
const wchar_t kText105[] = L"The .NET Framework is not installed properly.";
const wchar_t kText107[] = L"Cannot access the WSDL or the WSDL file is invalid.";
const wchar_t kText109[] =
    L"Another Korvexstudio session is currently generating a Web service proxy. Please wait and try again.";

const char kFixed[] = "/urlkey:EndpointURL|/n:WebService|/parsableerrors|/nologo|/f";

TEST_F(GenerationTest, ABuiltAssemblyMovesIntoTheBaseFolderAndIsLoaded) {
  const Outcome run = Generate(L"http://host/calc.asmx?wsdl", L"calc.dll", 1, Builds("calc"));
  ASSERT_EQ(run.result, 0) << Narrow(run.error);
  ASSERT_EQ(run.tools.size(), 2u);
  EXPECT_EQ(run.tools[0], "wsdl|" + W() + "|" + kFixed + "|/out:" + W(L"\\calc.cs") + "|http://host/calc.asmx?wsdl");
  EXPECT_EQ(run.tools[1], "csc|" + W() + "|/t:library|/nologo|" + W(L"\\calc.cs"));
  EXPECT_EQ(Get("wsnet_getDllName").text, base_ + L"\\calc.dll");
  EXPECT_EQ(kxsupport::ReadFileBytes(base_ + L"\\calc.dll"), "MZ");
  EXPECT_FALSE(kxsupport::FileExists(work_ + L"\\calc.dll"));
  EXPECT_TRUE(kxsupport::FileExists(work_ + L"\\CS.txt"));
  EXPECT_TRUE(kxsupport::FileExists(work_ + L"\\BuildLog.txt"));
  EXPECT_EQ(LogOf("slot 7"), (std::vector<std::string>{"slot 7 " + Narrow(base_) + "\\calc.dll"}));
  EXPECT_EQ(Get("wsnet_getSuggestedDllName").text, L"calc.dll");

  // Again with the flag 1: no question, a fresh domain for the base folder, then the new build.
  ClearLog();
  const Outcome again = Generate(nullptr, L"calc.dll", 1, Builds("calc", "MZ2"));
  ASSERT_EQ(again.result, 0) << Narrow(again.error);
  EXPECT_EQ(kxsupport::ReadFileBytes(base_ + L"\\calc.dll"), "MZ2");
  EXPECT_EQ(LogOf("slot 15"), (std::vector<std::string>{"slot 15 " + Narrow(base_) + "\\"}));
  // The stale source of the first run was deleted before the tool ran.
  WriteFile(work_ + L"\\stale.cs", "//");
  const Outcome third = Generate(nullptr, L"calc.dll", 1, Builds("calc"));
  EXPECT_EQ(third.result, 0);
  EXPECT_FALSE(kxsupport::FileExists(work_ + L"\\stale.cs"));
}

TEST_F(GenerationTest, TheAssemblyNameGivesTheToolsOutputName) {
  const struct {
    const wchar_t* name;
    const char* out;     // the /out argument's file, or none
    const char* source;  // what the tool writes
    const wchar_t* built;
  } cases[] = {
      {L"calc.dll", "calc.cs", "calc", L"calc.dll"},
      {L"C:\\elsewhere\\calc.cs", "calc.cs", "calc", L"calc.dll"},
      {L"orders.CS", "orders.cs", "orders", L"orders.dll"},
      {L"calc.txt", "calc.txt.cs", "calc.txt", L"calc.txt.dll"},
      {L"calc.DlL", "calc.DlL.cs", "calc.DlL", L"calc.DlL.dll"},
      {L"calc.", "calc.cs", "calc", L"calc.dll"},
      {L"http://host/dir/calc", "calc.cs", "calc", L"calc.dll"},
      {L"   ", nullptr, "Service1", L"Service1.dll"},
      {nullptr, nullptr, "Service1", L"Service1.dll"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.out ? c.out : "no out");
    const Outcome run = Generate(L"http://host/s?wsdl", c.name, 1, Builds(c.source));
    EXPECT_EQ(run.result, 0) << Narrow(run.error);
    ASSERT_FALSE(run.tools.empty());
    const std::vector<std::string> args = Arguments(run.tools[0]);
    const std::string expected = c.out ? "/out:" + W(L"\\") + c.out : std::string();
    EXPECT_EQ(args[args.size() - 2], c.out ? expected : std::string("/f"));
    EXPECT_EQ(Get("wsnet_getDllName").text, base_ + L"\\" + c.built);
  }
}

TEST_F(GenerationTest, APlainPathReachesTheToolAsAFileUrl) {
  const Outcome run = Generate(L"C:\\services\\calc.wsdl", L"calc", 1, Builds("calc"));
  EXPECT_EQ(run.result, 0);
  ASSERT_FALSE(run.tools.empty());
  EXPECT_EQ(Arguments(run.tools[0]).back(), "file://C:\\services\\calc.wsdl");
  EXPECT_EQ(Get("wsnet_getWSDLLocation").text, L"file://C:\\services\\calc.wsdl");
  // A final backslash stays the location's own, not an escaped quote.
  const Outcome folder = Generate(L"C:\\services\\", L"calc", 1, Builds("calc"));
  ASSERT_FALSE(folder.tools.empty());
  EXPECT_EQ(Arguments(folder.tools[0]).back(), "file://C:\\services\\");
}

TEST_F(GenerationTest, RefusedInputStartsNothing) {
  // No location: nothing made, no tool.
  Export<TextFn>("wsnet_setWSDLLocation")(L"");
  Outcome run = Generate(nullptr, L"calc", 1, Builds("calc"));
  EXPECT_EQ(run.result, -3);
  EXPECT_EQ(run.error, kText101);
  EXPECT_TRUE(run.tools.empty());
  EXPECT_FALSE(kxsupport::FileExists(work_));

  // A double quote in a value the command line quotes.
  const struct {
    const wchar_t* location;
    const wchar_t* name;
    const wchar_t* host;
  } cases[] = {
      {L"http://host/\" /out:C:\\x.cs \"", L"calc", nullptr},
      {L"http://host/s?wsdl", L"calc\" /out:C:\\x", nullptr},
      {L"http://host/s?wsdl", L"calc", L"proxy\" /out:C:\\x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.location));
    if (c.host) SetProxy({{L"UseProxy", L"YES"}, {L"Host", c.host}});
    run = Generate(c.location, c.name, 1, Builds("calc"));
    EXPECT_EQ(run.result, -1);
    EXPECT_EQ(run.error, kText107);
    EXPECT_TRUE(run.tools.empty());
    EXPECT_FALSE(kxsupport::FileExists(work_));
  }

  // A base folder that does not exist: no work folder can be made.
  Export<TextFn>("wsnet_setKXLName")((base_ + L"\\missing").c_str());
  SetProxy({});
  run = Generate(L"http://host/s?wsdl", L"calc", 1, Builds("calc"));
  EXPECT_EQ(run.result, -3);
  EXPECT_EQ(run.error, kText102);
  EXPECT_TRUE(run.tools.empty());
}

std::wstring StoredForm(const wchar_t* text) {
  IKxCryptor* cryptor = nullptr;
  if (FAILED(CyCreateCryptor(&cryptor, 0, nullptr))) return std::wstring();
  BYTE* bytes = nullptr;
  DWORD length = 0;
  wchar_t* stored = nullptr;
  std::wstring result;
  if (SUCCEEDED(cryptor->Encrypt(text, &bytes, &length)) && SUCCEEDED(cryptor->Encode(bytes, length, &stored)))
    result = stored;
  cryptor->Free(stored);
  cryptor->Free(bytes);
  cryptor->Destroy();
  return result;
}

TEST_F(GenerationTest, TheProxySettingsBecomeTheToolsProxyOptions) {
  // The system's cryptography reads its providers below the machine's key: the machine key
  // stays the system's here, and the WSDL tool fails, so that no compiler is looked for.
  RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
  const std::wstring stored = StoredForm(L"s3cret pass");
  ASSERT_FALSE(stored.empty());
  using Values = std::vector<std::pair<std::wstring, std::wstring>>;
  const struct {
    Values values;
    std::vector<std::string> options;  // the arguments between "/f" and the location
  } cases[] = {
      {{{L"UseProxy", L"yes"}, {L"Host", L"proxy.local"}}, {}},
      {{{L"UseProxy", L"YES"}, {L"Host", L"proxy.local"}}, {"/proxy:http://proxy.local"}},
      {{{L"UseProxy", L"YES"}, {L"Host", L"https://proxy.local"}, {L"Port", L"8080"}},
       {"/proxy:https://proxy.local:8080"}},
      {{{L"UseProxy", L"YES"}, {L"Host", L"proxy.local"}, {L"UserName", L"ann"}},
       {"/proxy:http://proxy.local", "/pu:ann", "/pp:"}},
      {{{L"UseProxy", L"YES"}, {L"Host", L"p"}, {L"UserName", L"ann"}, {L"PassWord", L"plain"}},
       {"/proxy:http://p", "/pu:ann", "/pp:plain"}},
      {{{L"UseProxy", L"YES"}, {L"Host", L"p"}, {L"UserName", L"DOMAIN\\ann lee"}, {L"PassWord", L"a b\\"}},
       {"/proxy:http://p", "/pu:DOMAIN\\ann lee", "/pp:a b\\"}},
      {{{L"UseProxy", L"YES"}, {L"Host", L"p"}, {L"UserName", L"ann"}, {L"PassWord", stored}, {L"Encryption", L"yes"}},
       {"/proxy:http://p", "/pu:ann", "/pp:s3cret pass"}},
      // Not the stored form: the text as it is.
      {{{L"UseProxy", L"YES"}, {L"Host", L"p"}, {L"UserName", L"ann"}, {L"PassWord", L"zz"}, {L"Encryption", L"YES"}},
       {"/proxy:http://p", "/pu:ann", "/pp:zz"}},
      // Blanks only count as empty.
      {{{L"UseProxy", L"YES"}, {L"Host", L"p"}, {L"Port", L"  "}, {L"UserName", L" "}}, {"/proxy:http://p"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options.empty() ? "none" : c.options.back());
    SetProxy(c.values);
    const Outcome run = Generate(L"http://host/s?wsdl", L"calc", 1, "wsdl.exit=1\n");
    EXPECT_EQ(run.result, -1);
    ASSERT_FALSE(run.tools.empty());
    const std::vector<std::string> args = Arguments(run.tools[0]);
    // NAME, CWD, the five fixed options, the proxy options, /out, the location.
    ASSERT_GE(args.size(), 9u);
    EXPECT_EQ(std::vector<std::string>(args.begin() + 7, args.end() - 2), c.options);
  }
}

TEST_F(GenerationTest, AFailingToolLeavesItsOwnErrorText) {
  const std::string wsdlReport =
      "Error: There was an error processing 'http://host/s?wsdl'.\\r\\n"
      "  - The document at the url http://host/s?wsdl was not recognized as a known document type.\\r\\n"
      "- Report from 'XML Schema' is 'Expected Schema root.'.\\r\\n"
      "- Report from 'WSDL Document' is 'There is an error in XML document (1, 1).'.\\r\\n"
      "  - Data at the root level is invalid. Line 1, position 1.\\r\\n"
      "- Report from 'DISCO Document' is 'Discovery document could not be found.'.";
  const struct {
    std::string script;
    int result;
    std::wstring text;
  } cases[] = {
      {"wsdl.exit=1\n", -1, std::wstring(kText107) + L"(http://host/s?wsdl)"},
      {"wsdl.out=Error: Unable to import binding.\nwsdl.exit=2\n", -1, L"Error: Unable to import binding.\r\n"},
      {"wsdl.out=standard output\nwsdl.write=BuildError.txt>standard error\nwsdl.exit=1\n", -1, L"standard error"},
      {"wsdl.write=BuildError.txt>  \\r\\n\nwsdl.out=the log\nwsdl.exit=1\n", -1, L"the log\r\n"},
      {"wsdl.out=" + wsdlReport + "\nwsdl.exit=1\n", -1,
       L"There is an error in XML document (1, 1).  Data at the root level is invalid. Line 1, position 1."},
      {"wsdl.write=calc.cs>//\ncsc.exit=1\n", -2, kText104},
      {"wsdl.write=calc.cs>//\ncsc.out=calc.cs(1,1): error CS1002: ; expected\ncsc.exit=1\n", -2,
       L"calc.cs(1,1): error CS1002: ; expected\r\n"},
      // The compiler says it worked but wrote nothing: the move fails with no text of its own.
      {"wsdl.write=calc.cs>//\n", -2, L""},
      // No source at all.
      {"csc.exit=1\n", -2, kText104},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    const Outcome run = Generate(L"http://host/s?wsdl", L"calc", 1, c.script);
    EXPECT_EQ(run.result, c.result);
    EXPECT_EQ(run.error, c.text);
    EXPECT_TRUE(Get("wsnet_getDllName").text.empty());
  }
}

TEST_F(GenerationTest, TheCompilerComesFromTheNewestFrameworkFolderThatHoldsOne) {
  // v4.0.30319 holds csc.exe; a v3.5 folder without one changes nothing.
  CreateDirectoryW((framework_ + L"\\v3.5").c_str(), nullptr);
  Outcome run = Generate(L"http://host/s?wsdl", L"calc", 1, Builds("calc"));
  EXPECT_EQ(run.result, 0);
  // Only a v2 folder holds it.
  const std::wstring older = FreshFolder(L"fw2");
  CreateDirectoryW((older + L"\\v2.0.50727").c_str(), nullptr);
  CopyFileW(L"" KX_TOOLFAKE_EXE, (older + L"\\v2.0.50727\\csc.exe").c_str(), FALSE);
  CreateDirectoryW((older + L"\\v4.0.1").c_str(), nullptr);
  SetMachineValue(L"InstallRoot", older);  // without its final backslash
  run = Generate(L"http://host/s?wsdl", L"calc", 1, Builds("calc"));
  EXPECT_EQ(run.result, 0) << Narrow(run.error);
  // No framework folder holds it: the bare name, which the search path does not find.
  SetMachineValue(L"InstallRoot", base_);
  run = Generate(L"http://host/s?wsdl", L"calc", 1, Builds("calc"));
  EXPECT_EQ(run.result, -2);
  EXPECT_EQ(run.error, kText104);
  // No InstallRoot, or blanks only.
  for (const wchar_t* root : {L"", L"   "}) {
    if (*root) {
      SetMachineValue(L"InstallRoot", root);
    } else {
      DeleteMachineValue(L"InstallRoot");
    }
    run = Generate(L"http://host/s?wsdl", L"calc", 1, Builds("calc"));
    EXPECT_EQ(run.result, -2);
    EXPECT_EQ(run.error, kText105);
    EXPECT_EQ(run.tools.size(), 1u);
  }
}

TEST_F(GenerationTest, AHeldLockFileKeepsASecondGenerationOut) {
  CreateDirectoryW(work_.c_str(), nullptr);
  HANDLE held = CreateFileW((work_ + L"\\CS.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  WriteFile(work_ + L"\\kept.cs", "//");
  Outcome run = Generate(L"http://host/s?wsdl", L"calc", 1, Builds("calc"));
  EXPECT_EQ(run.result, -3);
  EXPECT_EQ(run.error, kText109);
  EXPECT_TRUE(run.tools.empty());
  EXPECT_TRUE(kxsupport::FileExists(work_ + L"\\kept.cs"));
  CloseHandle(held);
  run = Generate(L"http://host/s?wsdl", L"calc", 1, Builds("calc"));
  EXPECT_EQ(run.result, 0);
}

TEST_F(GenerationTest, TheSuggestedNameBelongsToTheWorkFoldersSource) {
  EXPECT_EQ(Get("wsnet_getSuggestedDllName").result, 0);
  CreateDirectoryW(work_.c_str(), nullptr);
  WriteFile(work_ + L"\\Orders.cs", "//");
  EXPECT_EQ(Get("wsnet_getSuggestedDllName").result, 0);
  WriteFile(base_ + L"\\orders.DLL", "MZ");
  // The name as the file system spells it.
  EXPECT_EQ(Get("wsnet_getSuggestedDllName").text, L"orders.DLL");

  // Without a work folder the current directory is searched (its parent holds the assembly).
  const std::wstring other = FreshFolder(L"other");
  Export<TextFn>("wsnet_setKXLName")(other.c_str());
  const std::wstring inner = other + L"\\inner";
  CreateDirectoryW(inner.c_str(), nullptr);
  ASSERT_TRUE(SetCurrentDirectoryW(inner.c_str()));
  EXPECT_EQ(Get("wsnet_getSuggestedDllName").result, 0);
  WriteFile(inner + L"\\Store.cs", "//");
  WriteFile(other + L"\\Store.dll", "MZ");
  EXPECT_EQ(Get("wsnet_getSuggestedDllName").text, L"Store.dll");
  SetCurrentDirectoryW(current_.c_str());
}

// The report cut out of a tool's output: pieces of the input only, never longer than it and a
// blank; any order of the marks, cut or doubled, is taken.
TEST(ConsoleCutsTest, AnyTextCutsToPiecesOfItself) {
  const std::vector<std::wstring> pieces = {
      L"'WSDL Document'", L"'DISCO Document'", L"'", L"-", L".", L" is ", L"report", L"\r\n",
      L"'WSDL",           L"Document'",        L""};
  std::mt19937 random(98);
  for (int round = 0; round < 20000; ++round) {
    std::wstring text;
    const int count = static_cast<int>(random() % 12);
    for (int i = 0; i < count; ++i) text += pieces[random() % pieces.size()];
    const std::wstring cut = kxwsdl::ConsoleCuts(text);
    ASSERT_LE(cut.size(), text.size() + 1) << Narrow(text);
  }
  EXPECT_EQ(kxwsdl::ConsoleCuts(L"plain text"), L"plain text");
  EXPECT_EQ(kxwsdl::ConsoleCuts(L"x 'WSDL Document' is 'bad'. - why. 'DISCO Document' y"), L"bad  why.");
  EXPECT_EQ(kxwsdl::ConsoleCuts(L"'WSDL Document'"), L"");
  EXPECT_EQ(kxwsdl::ConsoleCuts(L"'WSDL Document' 'open"), L"open");
  EXPECT_EQ(kxwsdl::ConsoleCuts(L"a 'DISCO Document'"), L"a ");
}

// A tool's files of any bytes and length read as at most the limit's characters.
TEST(ConsoleCutsTest, ToolFilesOfAnyBytesReadWithinTheLimit) {
  const std::wstring folder = FreshFolder(L"files");
  std::mt19937 random(42);
  for (int round = 0; round < 300; ++round) {
    std::string bytes(random() % 50000, '\0');
    const int kind = round % 4;
    for (char& b : bytes) b = static_cast<char>(kind == 0 ? random() : kind == 1 ? 'a' + random() % 3 : random() % 128);
    if (kind == 2 && bytes.size() > 2) bytes[0] = '\xFF', bytes[1] = '\xFE';
    if (kind == 3 && bytes.size() > 3) bytes.replace(0, 3, "\xEF\xBB\xBF");
    WriteFile(folder + L"\\BuildError.txt", bytes);
    const std::wstring text = kxwsdl::ReadTextStart(folder + L"\\BuildError.txt", kxwsdl::kToolTextLimit);
    ASSERT_LE(text.size(), kxwsdl::kToolTextLimit);
    kxwsdl::ReadToolError(folder);
  }
  WriteFile(folder + L"\\BuildError.txt", std::string(20000, 'e'));
  EXPECT_EQ(kxwsdl::ReadToolError(folder), std::wstring(15000, L'e'));
}

}  // namespace
