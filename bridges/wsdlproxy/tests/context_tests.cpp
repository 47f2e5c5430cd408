// The WSDL proxy library's context over the stand-in runtime (kxclrfake): starting the
// runtime and the proxy generator, the support assemblies copied into the base folder, the
// application domain, the settings, the assembly loading and the text getters.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "wsnet_test_support.h"

namespace {

using namespace wsnettest;

// The whole log line is compared: the step's name, the assembly's display name, a bar and the type
// to create. A change to the version, culture or token that the library asks for fails both tests
// that use it.
const char* const kDisplayName =
    "CreateInstance Talvern.Korvexstudio.WebService.WSDL, Version=17.0.0.0, Culture=neutral, "
    "PublicKeyToken=24e119e0d4bf6221|Talvern.Korvexstudio.WebService.WSDL.ProxyGenerator";

// Init and Call hand back the export's own result without asserting it, so the same helpers serve
// the cases that expect -1.
class ContextTest : public RuntimeTest {
 protected:
  int Init(const std::wstring& folder) { return Export<TextFn>("wsnet_init")(folder.c_str()); }
  int Call(const char* name, const wchar_t* text) { return Export<TextFn>(name)(text); }
};

// Nothing here may make a context before the last check, because each -1 depends on there being
// none. The null start near the end is part of that: it must leave the library as it was.
TEST_F(ContextTest, WithoutAContextEveryExportButTheStartFailsAndUninitAnswersZero) {
  for (const char* getter : {"wsnet_getWSDLLocation", "wsnet_getPrefix", "wsnet_getManagedPrefix", "wsnet_getDllName",
                             "wsnet_getDllManagedName", "wsnet_getLastError", "wsnet_getSuggestedDllName"}) {
    // Three letters and the terminator fill the array, so a getter that wrote even an empty text
    // before refusing would change what is compared below.
    wchar_t buffer[4] = L"xyz";
    EXPECT_EQ(Export<BufferFn>(getter)(nullptr), -1) << getter;
    EXPECT_EQ(Export<BufferFn>(getter)(buffer), -1) << getter;
    EXPECT_STREQ(buffer, L"xyz") << getter;
  }
  for (const char* setter :
       {"wsnet_NewAppDomain", "wsnet_setWSDLLocation", "wsnet_setKXLName", "wsnet_setPrefix", "wsnet_setDllName"})
    EXPECT_EQ(Call(setter, L"x"), -1) << setter;
  EXPECT_EQ(Export<GenerateFn>("wsnet_GenerateCSCode")(L"calc", 1), -1);
  // Ending twice shows that 0 does not depend on there being something to end, so a caller may end
  // the library without knowing whether the start succeeded.
  EXPECT_EQ(Export<VoidFn>("wsnet_uninit")(), 0);
  EXPECT_EQ(Export<VoidFn>("wsnet_uninit")(), 0);
  // A null folder makes no context.
  EXPECT_EQ(Export<TextFn>("wsnet_init")(nullptr), -1);
  // This tells the two kinds of failed start apart. A start that fails with a folder keeps a
  // context, whose last error can be read; after a null folder even this getter answers -1.
  EXPECT_EQ(Export<BufferFn>("wsnet_getLastError")(nullptr), -1);
  EXPECT_TRUE(Log().empty());
}

TEST_F(ContextTest, InitMakesTheProxyGeneratorByItsDisplayNameAndADomainForTheFolder) {
  const std::wstring folder = FreshFolder(L"base");
  ASSERT_EQ(Init(folder), 0);
  const std::vector<std::string> log = Log();
  // The log is compared as a whole, so an added, missing or reordered runtime call fails the test.
  // Slot 16, the unload, comes before slot 15, the new domain, even on the first start, when no
  // earlier call has made one.
  const std::vector<std::string> expected = {"CLRCreateInstance {9280188D-0E8E-4867-B30C-7FA83884E8DE}",
                                             "GetRuntime v4.0.30319",
                                             "IsLoadable",
                                             "GetInterface",
                                             "Start",
                                             "CurrentDomain",
                                             "AppDomain {05F696DC-2B29-3663-AD8B-C4389CF2A713}",
                                             kDisplayName,
                                             "Unwrap",
                                             "Interface {1BE2ABB8-8C0B-47FE-BD82-148778C273B3}",
                                             "slot 16",
                                             "slot 15 " + Narrow(folder)};
  EXPECT_EQ(log, expected);
  EXPECT_EQ(Get("wsnet_getLastError").result, 0);

  // The end: the domain unloaded, the runtime stopped.
  ClearLog();
  EXPECT_EQ(Export<VoidFn>("wsnet_uninit")(), 0);
  EXPECT_EQ(Log(), (std::vector<std::string>{"slot 16", "Stop"}));
  EXPECT_EQ(Export<BufferFn>("wsnet_getLastError")(nullptr), -1);
}

// Each script breaks one step, and the cases follow the order of the start. The first three share
// a text, so a caller cannot tell them apart. IsLoadable=0:0 is a call that succeeds but answers
// no, which must count as a failure too.
TEST_F(ContextTest, TheStartStopsAtTheFirstFailingStepWithItsText) {
  const struct {
    const wchar_t* script;
    const wchar_t* text;
  } cases[] = {
      {L"fail=CLRCreateInstance", L"Failed to load the CLR runtime into the process."},
      {L"fail=GetRuntime", L"Failed to load the CLR runtime into the process."},
      {L"IsLoadable=0:0", L"Failed to load the CLR runtime into the process."},
      {L"fail=Start", L"Failed to start the CLR runtime."},
      {L"fail=CurrentDomain", L"Failed to get current domain."},
      {L"fail=AppDomain", L"Failed to get AppDomain interface."},
      {L"fail=CreateInstance", L"assembly Talvern.Korvexstudio.WebService.WSDL was not found."},
      {L"fail=Unwrap", L"Failed to unwrap _ObjectHandle."},
      {L"fail=Interface", L"Failed to get interface."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.script));
    Script(c.script);
    const std::wstring folder = FreshFolder(L"fail");
    EXPECT_EQ(Init(folder), -1);
    EXPECT_EQ(LastError(), c.text);
    // The context stays: a second start copies, then fails for want of the generator.
    EXPECT_EQ(Init(folder), -1);
    // The text differs from the first failure because the second call finds the context already
    // there: it does not repeat the runtime's start and reports only that no generator exists.
    EXPECT_EQ(LastError(), L"The .NET runtime was not loaded");
    // The result is 0, an empty text, and not -1: the context exists and only the generator is
    // absent.
    EXPECT_EQ(Get("wsnet_getManagedPrefix").result, 0);
    EXPECT_EQ(LastError(), L"The .NET runtime was not loaded");
    // The context has to end before the next case. Otherwise the next Init would take the path of
    // a second start and give the text about the runtime not being loaded, not that of its own
    // failing step.
    EXPECT_EQ(Export<VoidFn>("wsnet_uninit")(), 0);
  }
}

// A generation needs the proxy generator to load what it builds: without it nothing is built
// and the runtime's failure is the text.
TEST_F(ContextTest, AGenerationAfterAFailedStartBuildsNothingAndGivesTheStartsText) {
  const struct {
    const wchar_t* script;
    const wchar_t* text;
  } cases[] = {
      {L"fail=CLRCreateInstance", L"Failed to load the CLR runtime into the process."},
      {L"fail=CreateInstance", L"assembly Talvern.Korvexstudio.WebService.WSDL was not found."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.script));
    Script(c.script);
    const std::wstring folder = FreshFolder(L"nostart");
    EXPECT_EQ(Init(folder), -1);
    EXPECT_EQ(Call("wsnet_setWSDLLocation", L"http://host/calc.asmx?wsdl"), 0);
    EXPECT_EQ(Export<GenerateFn>("wsnet_GenerateCSCode")(L"calc", 1), -3);
    EXPECT_EQ(LastError(), c.text);
    // The temporary folder must not even exist, which shows that the generation gave up before it
    // prepared any build files.
    EXPECT_FALSE(kxsupport::FileExists(folder + L"\\TmpWebService"));
    // An empty location still says so first.
    Call("wsnet_setWSDLLocation", L"");
    // Both failures answer -3, so only the text separates them. The empty location is reported
    // although the generator is missing as well, which fixes the order of the two checks.
    EXPECT_EQ(Export<GenerateFn>("wsnet_GenerateCSCode")(L"calc", 1), -3);
    EXPECT_EQ(LastError(), L"The location of the WSDL file is not specified.");
    EXPECT_EQ(Export<VoidFn>("wsnet_uninit")(), 0);
  }
}

TEST_F(ContextTest, TheBareAssemblyNameIsTriedOnceWhenTheDisplayNameFails) {
  // Answers after the equals sign are used up call by call, parted by semicolons: the first
  // CreateInstance fails with 0x80004005 and the second succeeds with 0.
  Script(L"CreateInstance=0x80004005;0");
  ASSERT_EQ(Init(FreshFolder(L"bare")), 0);
  const std::vector<std::string> made = LogOf("CreateInstance");
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(made[0], kDisplayName);
  EXPECT_EQ(made[1],
            "CreateInstance Talvern.Korvexstudio.WebService.WSDL|Talvern.Korvexstudio.WebService.WSDL.ProxyGenerator");
}

// Each support assembly is in the folder exactly when the build's DotNET\Bin holds it.
void ExpectSupportAssemblies(const std::wstring& folder) {
  wchar_t program[MAX_PATH];
  GetModuleFileNameW(nullptr, program, MAX_PATH);
  std::wstring bin = program;
  // Cutting at the last backslash drops the backslash too: C:\out\tests.exe gives C:\out, so the
  // paths below add their own.
  bin.resize(bin.rfind(L'\\'));
  for (const wchar_t* name :
       {L"Talvern.Korvexstudio.WebService.WSDL.dll", L"Talvern.Korvexstudio.WebService.WSDLRemoteLoader.dll",
        L"Talvern.Korvexstudio.WebService.Runtime.dll", L"Talvern.Korvexstudio.WebService.RuntimeRemoteLoader.dll"}) {
    const bool built =
        kxsupport::FileExists(bin + L"\\DotNET\\Bin\\" + name) || kxsupport::FileExists(bin + L"\\" + name);
    // Equality checks both directions: a built assembly must have been copied, and one that was
    // not built must be absent, so the test also holds on a partial build.
    EXPECT_EQ(kxsupport::FileExists(folder + L"\\" + name), built) << Narrow(name);
  }
}

TEST_F(ContextTest, ASecondInitCopiesTheSupportAssembliesAndAnswersTheNewDomain) {
  const std::wstring first = FreshFolder(L"first");
  ASSERT_EQ(Init(first), 0);
  ExpectSupportAssemblies(first);
  const std::wstring second = FreshFolder(L"second");
  ClearLog();
  Script(L"CreateAppDomain=0x80004005");
  EXPECT_EQ(Init(second), -1);
  EXPECT_EQ(LastError(), L"Failed to create application domain.");
  // The copies are there although the call failed, because they are made before the domain is
  // created.
  ExpectSupportAssemblies(second);
  // No second start; the domain unloaded before the copies, then made for the folder.
  EXPECT_EQ(Log(), (std::vector<std::string>{"slot 16", "slot 15 " + Narrow(second)}));
  Script(L"");
  // The folder already holds the copies from the failed call, so this also shows that existing
  // files do not stop a start. Its success empties the last error.
  EXPECT_EQ(Init(second), 0);
  EXPECT_EQ(Get("wsnet_getLastError").result, 0);

  // wsnet_NewAppDomain alone; a failing unload is only its text.
  ClearLog();
  EXPECT_EQ(Call("wsnet_NewAppDomain", L"C:\\other"), 0);
  // There is no slot 16 here: unlike a repeated wsnet_init, this export makes the domain without
  // unloading the one before.
  EXPECT_EQ(Log(), (std::vector<std::string>{"slot 15 C:\\other"}));
  EXPECT_EQ(Call("wsnet_NewAppDomain", nullptr), -1);
  Script(L"UnloadAppDomain=0x80004005");
  EXPECT_EQ(Init(second), 0);
}

TEST_F(ContextTest, Init1StoresTheLocationAndTheSettersKeepTheirTexts) {
  const std::wstring folder = FreshFolder(L"init1");
  ASSERT_EQ(Export<TwoTextFn>("wsnet_init1")(L"http://host/calc?wsdl", folder.c_str()), 0);
  EXPECT_EQ(Get("wsnet_getWSDLLocation").text, L"http://host/calc?wsdl");
  EXPECT_EQ(Export<TwoTextFn>("wsnet_init1")(L"C:\\w\\orders.wsdl", folder.c_str()), 0);
  EXPECT_EQ(Get("wsnet_getWSDLLocation").text, L"C:\\w\\orders.wsdl");
  // Null is accepted and empties the location, while wsnet_NewAppDomain and wsnet_setDllName
  // refuse null with -1.
  EXPECT_EQ(Call("wsnet_setWSDLLocation", nullptr), 0);
  EXPECT_EQ(Get("wsnet_getWSDLLocation").result, 0);
  // The base folder is only stored: the proxy generator is not told.
  ClearLog();
  // The generator hears of the folder later, through slot 19, when wsnet_GetProxyDefinition is
  // called; the describing tests check that order.
  EXPECT_EQ(Call("wsnet_setKXLName", L"C:\\lib"), 0);
  EXPECT_EQ(Call("wsnet_setKXLName", nullptr), 0);
  EXPECT_TRUE(Log().empty());
}

TEST_F(ContextTest, TheLastErrorFillsExactlyItsLengthAndLeavesTheNextUnitAlone) {
  Script(L"fail=Start");
  ASSERT_EQ(Init(FreshFolder(L"length")), -1);
  const std::wstring text = L"Failed to start the CLR runtime.";
  BufferFn getter = Export<BufferFn>("wsnet_getLastError");
  ASSERT_EQ(getter(nullptr), static_cast<int>(text.size()));
  // The text has 32 units, so the buffer has 34 and units 32 and 33 must keep their mark. No
  // terminator is written: a caller has to zero the buffer or use the returned length.
  std::vector<wchar_t> buffer(text.size() + 2, L'#');
  EXPECT_EQ(getter(buffer.data()), static_cast<int>(text.size()));
  EXPECT_EQ(std::wstring(buffer.data(), text.size()), text);
  EXPECT_EQ(buffer[text.size()], L'#');
  EXPECT_EQ(buffer[text.size() + 1], L'#');
  // A getter never clears the text.
  EXPECT_EQ(LastError(), text);
}

// Only a failing HRESULT is tried again, up to eleven calls in all. A call that succeeds with the
// flag 0 is a refusal: it ends after one call, and the generator is asked for the text. The flag
// -1 means loaded.
TEST_F(ContextTest, LoadingTriesElevenTimesAndNamesTheFile) {
  ASSERT_EQ(Init(FreshFolder(L"load")), 0);
  const struct {
    const wchar_t* script;
    const wchar_t* path;
    int result;
    size_t calls;
    const wchar_t* text;  // "": the last error is left as it was (empty)
  } cases[] = {
      {L"LoadAssembly=0x80004005", L"C:\\proxies\\calc.dll", -1, 11,
       L"Internal Error -- The file 'calc.dll' can't be loaded."},
      {L"LoadAssembly=0x80004005;0x80004005;0:-1", L"C:\\proxies\\calc.dll", 0, 3, L""},
      {L"LoadAssembly=0:0;GetLastErrorText=0:not a proxy assembly", L"orders.dll", -1, 1, L"not a proxy assembly"},
      {L"LoadAssembly=0:0;GetLastErrorText=0x80004005", L"orders.dll", -1, 1, L""},
      // An empty path loads the previous one again.
      {L"LoadAssembly=0:-1", L"", 0, 1, L""},
  };
  std::wstring previous;
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.script));
    Script(c.script);
    // The last error outlives a successful load, so it is emptied first; otherwise the text of the
    // first case would still be there in the second, which expects none.
    Call("wsnet_NewAppDomain", L"x");  // clears the last error
    ClearLog();
    EXPECT_EQ(Call("wsnet_setDllName", c.path), c.result);
    // The path is remembered even when its load fails: the last case passes an empty path and
    // loads orders.dll, which the generator had just refused twice.
    const std::wstring path = *c.path ? c.path : previous;
    const std::vector<std::string> loads = LogOf("slot 7");
    EXPECT_EQ(loads.size(), c.calls);
    for (const std::string& line : loads) EXPECT_EQ(line, "slot 7 " + Narrow(path));
    EXPECT_EQ(Get("wsnet_getDllName").text, path);
    EXPECT_EQ(LastError(), c.text);
    previous = path;
  }
  EXPECT_EQ(Call("wsnet_setDllName", nullptr), -1);
}

// The cases run on one context, so each starts from the prefix the one before left. The second
// therefore shows that a refusal also drops the ws_ accepted earlier.
TEST_F(ContextTest, APrefixIsKeptOnlyWhenTheProxyGeneratorAcceptsIt) {
  ASSERT_EQ(Init(FreshFolder(L"prefix")), 0);
  const struct {
    const wchar_t* script;
    const wchar_t* prefix;
    const wchar_t* kept;
    const wchar_t* text;
  } cases[] = {
      {L"SetPrefix=0:-1", L"ws_", L"ws_", L""},
      {L"SetPrefix=0:0", L"bad prefix", L"", L""},
      {L"SetPrefix=0x80004005", L"ws_", L"", L"Internal error -- Cannot set prefix"},
      {L"SetPrefix=0:-1", nullptr, L"", L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.script));
    Script(c.script);
    Call("wsnet_NewAppDomain", L"x");
    ClearLog();
    // The result is 0 for a refused prefix and for a failed call too, so a caller has to read the
    // prefix back to learn whether it was taken.
    EXPECT_EQ(Call("wsnet_setPrefix", c.prefix), 0);
    // A null prefix still reaches the generator, logged as slot 8 with no argument.
    EXPECT_EQ(Log(), (std::vector<std::string>{"slot 8" + (c.prefix ? " " + Narrow(c.prefix) : std::string())}));
    EXPECT_EQ(Get("wsnet_getPrefix").text, c.kept);
    EXPECT_EQ(LastError(), c.text);
  }
}

TEST_F(ContextTest, TheGeneratorsTextsComeBackOrLeaveTheirFailure) {
  ASSERT_EQ(Init(FreshFolder(L"texts")), 0);
  const struct {
    const wchar_t* script;
    const char* getter;
    const wchar_t* text;
    const wchar_t* error;
  } cases[] = {
      {L"GetAssemblyName=0:CalcProxy, Version=0.0.0.0", "wsnet_getDllManagedName", L"CalcProxy, Version=0.0.0.0", L""},
      {L"GetAssemblyName=0x80004005", "wsnet_getDllManagedName", L"",
       L"Internal error -- Cannot get the assmebly name"},
      {L"GetPrefix=0:ws_", "wsnet_getManagedPrefix", L"ws_", L""},
      {L"GetPrefix=0x80004005", "wsnet_getManagedPrefix", L"", L"Internal error -- Cannot get prefix"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.script));
    Script(c.script);
    Call("wsnet_NewAppDomain", L"x");
    const Got got = Get(c.getter);
    EXPECT_EQ(got.text, c.text);
    // The result is the text's length: 26 for the assembly name in the first case, and 0 when the
    // call fails. Since an empty text also gives 0, the last error is what marks a failure.
    EXPECT_EQ(got.result, static_cast<int>(wcslen(c.text)));
    EXPECT_FALSE(got.overrun);
    EXPECT_EQ(LastError(), c.error);
  }
}

}  // namespace
