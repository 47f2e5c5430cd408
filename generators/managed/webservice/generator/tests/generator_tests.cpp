// The web-service generator object: its factory, identity, build macros, log path and run
// request, its project text read back through LoadProject (round trips, the stored forms,
// short writes and damaged texts), and its validation and status summary over a model of
// the test's own.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "../../../../../devcore/tests/generator_host_doubles.h"
#include "../../../base/tests/mg_generator_test.h"
#include "generator/ws_generator.h"
#include "kxcommon/kc_pool.h"
#include "kxsupport/temp.h"
#include "model/ws_model.h"

namespace {

// "(none)" keeps a null text apart from an empty one in the comparisons.
std::wstring Text(const CKX_String& text) { return text.GetText() ? text.GetText() : L"(none)"; }
// This overload for interface strings answers "(none)" for a null pointer and a failing GetText
// too. It releases nothing, so the caller keeps its reference.
std::wstring Text(KXIString* text) {
  const wchar_t* value = nullptr;
  if (!text || FAILED(text->GetText(&value)) || !value) return L"(none)";
  return value;
}

KXINVOWebGeneratorImpl* NewGenerator() { return mgtest::MadeGenerator<KXINVOWebGeneratorImpl>(KxWsCreateFactory); }

// Holds the one reference a new generator starts with and releases it at the end of the test, also
// when an assertion leaves the test early. It must not be copied, since both copies would release
// the same reference.
struct Generator {
  KXINVOWebGeneratorImpl* g = NewGenerator();
  ~Generator() { static_cast<KXIGenerator*>(g)->Release(); }
  KXINVOWebGeneratorImpl* operator->() { return g; }
};

// The prototype is made from the name alone, whatever the signature says: of_put gives "string
// of_put ()", the text that the validation test expects in its message. Argument count and
// bindings are left to the caller.
FuncInfo Function(const wchar_t* name, const wchar_t* signature, const wchar_t* message, uint8_t selected) {
  FuncInfo function;
  function.name = CKX_String(name);
  function.signature = CKX_String(signature);
  function.messageName = CKX_String(message);
  function.prototype = CKX_String((std::wstring(L"string ") + name + L" ()").c_str());
  function.selected = selected;
  return function;
}

// One library c:\proj\lib\orders.kxl with n_orders (of_get taking two arguments, of_put
// without bindings) and n_stock.
NVOsInfo* Model() {
  // The result is a raw pointer. The tests hand it to SetModel and never delete it themselves.
  auto* model = new NVOsInfo;
  model->kxls.resize(1);
  KXLInfo& library = model->kxls[0];
  library.libraryName = CKX_String(L"c:\\proj\\lib\\orders.kxl");
  NVOInfo orders;
  orders.name = CKX_String(L"n_orders");
  orders.webServiceName = CKX_String(L"OrderService");
  orders.targetNamespace = CKX_String(WS_DEFAULT_NAMESPACE);
  orders.funcs.push_back(Function(L"of_get", L"SLS", L"Get", 1));
  // argCount has to match the size of args. When saved, two arguments give three bindings, the
  // return value's being the extra one.
  orders.funcs[0].argCount = 2;
  orders.funcs[0].args.resize(2);
  orders.funcs.push_back(Function(L"of_put", L"QS", L"Put", 0));
  // -1 marks a function without bindings, which is saved with TypeBindCount 0.
  orders.funcs[1].argCount = -1;
  NVOInfo stock;
  stock.name = CKX_String(L"n_stock");
  stock.webServiceName = CKX_String(L"Stock");
  stock.targetNamespace = CKX_String(L"urn:stock");
  stock.funcs.push_back(Function(L"of_count", L"L", L"Count", 0));
  library.nvos.push_back(std::move(orders));
  library.nvos.push_back(std::move(stock));
  // The objects are completed after they were moved into the library, so kxl points to the library
  // at its final place. Resizing model->kxls after this would leave these pointers dangling.
  for (NVOInfo& nvo : library.nvos) {
    nvo.funcCount = static_cast<int32_t>(nvo.funcs.size());
    nvo.kxl = &library;
    nvo.libraryName = library.libraryName;
  }
  // The model keeps its counts beside its vectors, so a change to one needs the same change to the
  // other.
  library.nvoCount = 2;
  model->kxlCount = 1;
  return model;
}

void SetFolder(KXINVOWebGeneratorImpl* g, const wchar_t* folder) { g->SetTempFolder(folder); }

TEST(WSFactory, AnswersItsTwoInterfacesAndMakesGenerators) {
  KXIGeneratorFactory* factory = nullptr;
  ASSERT_EQ(KxWsCreateFactory(&factory), 0);
  EXPECT_EQ(KxWsCreateFactory(nullptr), KX_GEN_FAIL);
  const struct {
    GUID iid;
    HRESULT answer;
  } cases[] = {
      {IID_KXIUnknown, 0},
      {IID_KXIGeneratorFactory, 0},
      {IID_KXIGenerator, KX_GEN_FAIL},
      {IID_KXIGeneratorDef, KX_GEN_FAIL},
      {CLSID_KXNVOWebGenerator, KX_GEN_FAIL},
  };
  for (const auto& c : cases) {
    // A recognisable value that is no real object: a refused query must leave it untouched, and an
    // accepted one must replace it with the factory.
    void* out = reinterpret_cast<void*>(0x77);
    EXPECT_EQ(factory->QueryInterface(c.iid, &out), c.answer);
    if (c.answer == 0) {
      EXPECT_EQ(out, factory);
      // The accepted query added a reference. Giving it back returns 1, the reference from
      // KxWsCreateFactory, so the factory survives for the next case.
      EXPECT_EQ(factory->Release(), 1u);
    } else {
      EXPECT_EQ(out, reinterpret_cast<void*>(0x77));
    }
  }
  EXPECT_EQ(factory->CreateGenerator(nullptr), KX_GEN_FAIL);
  EXPECT_EQ(factory->LockServer(1), 0);
  KXIUnknown* generator = nullptr;
  ASSERT_EQ(factory->CreateGenerator(&generator), 0);
  ASSERT_NE(generator, nullptr);
  // 2 here means that the new generator came with one reference, which belongs to the caller.
  EXPECT_EQ(generator->AddRef(), 2u);
  EXPECT_EQ(generator->Release(), 1u);
  EXPECT_EQ(generator->Release(), 0u);
  // 2 shows that neither LockServer nor the generator made and released above has left a reference
  // on the factory.
  EXPECT_EQ(factory->AddRef(), 2u);
  EXPECT_EQ(factory->Release(), 1u);
  EXPECT_EQ(factory->Release(), 0u);
}

TEST(WSGenerator, IdentityIconAndCapability) {
  Generator g;
  GUID clsid{};
  EXPECT_EQ(g->GetClassID(&clsid), 0);
  EXPECT_TRUE(IsEqualGUID(clsid, CLSID_KXNVOWebGenerator));
  KXIString* name = nullptr;
  // Each getter hands out a reference, so name is released before it is used for the next text.
  ASSERT_EQ(g->GetShortName(&name), 0);
  EXPECT_EQ(Text(name), L"NVO Web Service Project");
  name->Release();
  ASSERT_EQ(g->GetDescription(&name), 0);
  EXPECT_EQ(Text(name), L"NVO Web Service Project");
  name->Release();
  HICON* first = nullptr;
  HICON* second = nullptr;
  ASSERT_EQ(g->GetIcon(&first), 0);
  ASSERT_EQ(g->GetIcon(&second), 0);
  // Both calls give the same address, so the icon handle is shared between callers, and the test
  // does not destroy it.
  EXPECT_EQ(first, second);
  EXPECT_NE(*first, nullptr);
  int capability = 0;
  EXPECT_EQ(g->Reserved18(&capability), 0);
  EXPECT_EQ(capability, 1);
  EXPECT_EQ(g->GetSettings(), &g->m_settings);
}

TEST(WSGenerator, MacrosLogPathAndRunDefaults) {
  Generator g;
  // The generator appends kxcstranstempout to the project folder and keeps the result twice, in
  // itself and in its settings. The path of the deployment log is built on it.
  SetFolder(g.g, L"c:\\proj\\");
  EXPECT_EQ(Text(g->m_tempFolder), L"c:\\proj\\kxcstranstempout");
  EXPECT_EQ(Text(g->m_settings.tempFolder), L"c:\\proj\\kxcstranstempout");
  CKX_String log;
  g->GetDeployLogPath(&log);
  EXPECT_EQ(Text(log), L"c:\\proj\\kxcstranstempout\\DeployLog.txt");

  g->m_settings.VirtualDirectoryName = CKX_String(L"svc");
  int count = -1;
  // The array belongs to the caller and goes back through FreeMacros. The assembly name is derived
  // from the virtual directory, so svc gives svc.dll, and the output path is empty until
  // m_outputFolder has been set.
  KXMGMacro* macros = g->GetMacros(&count);
  ASSERT_NE(macros, nullptr);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(Text(macros[0].name), L"${AssemblyName}");
  EXPECT_EQ(Text(macros[0].value), L"svc.dll");
  EXPECT_EQ(Text(macros[1].name), L"${OutputPath}");
  EXPECT_EQ(Text(macros[1].value), L"");
  KXIGeneratorBaseImpl::FreeMacros(macros);
  g->m_outputFolder = CKX_String(L"c:\\out\\svc");
  macros = g->GetMacros(&count);
  EXPECT_EQ(Text(macros[1].value), L"c:\\out\\svc");
  KXIGeneratorBaseImpl::FreeMacros(macros);
  // Without a place for the count no array is made, so there is nothing to free here.
  EXPECT_EQ(g->GetMacros(nullptr), nullptr);

  g->m_settings.ServerName = CKX_String(L"web1:8080");
  g->ResetRunSettings();
  EXPECT_EQ(Text(g->m_runSettings->arguments), L"http://web1:8080/svc/TestWebService.htm");
  EXPECT_EQ(Text(g->m_runSettings->startIn), L"");
}

TEST(WSGenerator, RunRequestIsZeroedAndCutToItsFields) {
  Generator g;
  // Both texts are longer than their fields in the request. The 1500 characters are cut to 1023
  // and the 300 to 255, which leaves room for the terminator.
  const std::wstring longArguments(1500, L'a');
  const std::wstring longApplication(300, L'p');
  KXIString* text = nullptr;
  CreateKXIString(longArguments.c_str(), &text);
  // The run settings own a reference to each text, so the old one is released before its pointer
  // is overwritten. The new reference passes to the settings and is not released here.
  if (g->m_runSettings->arguments) g->m_runSettings->arguments->Release();
  g->m_runSettings->arguments = text;
  CreateKXIString(longApplication.c_str(), &text);
  if (g->m_runSettings->application) g->m_runSettings->application->Release();
  g->m_runSettings->application = text;
  CreateKXIString(L"c:\\start", &text);
  if (g->m_runSettings->startIn) g->m_runSettings->startIn->Release();
  g->m_runSettings->startIn = text;

  WSRunRequest* request = g->MakeRunRequest();
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(request->zero, 0u);
  EXPECT_EQ(request->unused, 0u);
  EXPECT_EQ(std::wstring(request->arguments), longArguments.substr(0, 1023));
  EXPECT_EQ(std::wstring(request->application), longApplication.substr(0, 255));
  EXPECT_STREQ(request->startIn, L"c:\\start");
  EXPECT_EQ(std::wstring(request->applicationName).substr(0, 3), L"c__");
  EXPECT_EQ(request->kind, 2u);
  // The tail of the structure is checked as raw bytes, so it must be zero whatever members or
  // padding lie there.
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(request);
  for (size_t i = 3604; i < sizeof(WSRunRequest); ++i) EXPECT_EQ(bytes[i], 0) << i;
  // Past each text's terminator its field stays zero.
  for (size_t i = wcslen(request->startIn); i < 260; ++i) EXPECT_EQ(request->startIn[i], L'\0') << i;
  // The request belongs to the caller and is given back with KcDelete, not with delete.
  KcDelete(request);
}

// ---- The project text.

class WSProject : public ::testing::Test {
 protected:
  void SetUp() override {
    SetFolder(g.g, L"c:\\proj\\");
    g->m_settings.SetModel(Model());
  }
  // The text SaveProject writes.
  std::wstring Saved(KXINVOWebGeneratorImpl* generator) {
    gentest::MemoryStream stream;
    // EXPECT is used here because the fatal ASSERT macros cannot stand in a function that returns
    // a value.
    EXPECT_EQ(generator->SaveProject(&stream), 0);
    return stream.text;
  }
  HRESULT Load(KXINVOWebGeneratorImpl* generator, const std::wstring& text) {
    // Each load reads from a new stream, so it starts at the beginning of the text.
    gentest::MemoryStream stream;
    stream.text = text;
    return generator->LoadProject(&stream);
  }
  // A second generator over the same project folder and a fresh model.
  KXINVOWebGeneratorImpl* Fresh(int32_t kind = 5) {
    // The new generator is noted in others_, which TearDown releases, so callers must not release
    // it unless they also take it out of the list. The kind matters to the loading of the setup
    // file name, where 9 is treated differently from 5.
    KXINVOWebGeneratorImpl* other = NewGenerator();
    SetFolder(other, L"c:\\proj\\");
    other->m_settings.SetModel(Model());
    other->m_settings.targetKind = kind;
    others_.push_back(other);
    return other;
  }
  void TearDown() override {
    for (KXINVOWebGeneratorImpl* other : others_) static_cast<KXIGenerator*>(other)->Release();
  }
  Generator g;
  std::vector<KXINVOWebGeneratorImpl*> others_;
};

// What a project text has between two keys (the second one's line included).
std::wstring Between(const std::wstring& text, const std::wstring& from, const std::wstring& to) {
  // The second key is searched from the first one onwards, so an earlier occurrence of it does not
  // count. If either is missing the answer is "(missing)", which matches no expected text.
  const size_t start = text.find(from);
  const size_t end = text.find(to, start);
  if (start == std::wstring::npos || end == std::wstring::npos) return L"(missing)";
  return text.substr(start, end - start + to.size());
}

TEST_F(WSProject, KeysInTheirOrderWithStoredForms) {
  NVOWebSettings& s = g->m_settings;
  s.VirtualDirectoryName = CKX_String(L"svc");
  s.SetupFileName = CKX_String(L"c:\\proj\\out\\setup.msi");
  // A folder, a file and another folder, to show when the subfolder mark is written. The folders
  // become img\*0 and all\*1, while a.txt gets no mark although its value is 1.
  s.ResourceFiles = {CKX_String(L"c:\\proj\\img\\"), CKX_String(L"c:\\proj\\a.txt"), CKX_String(L"c:\\proj\\all\\")};
  s.resourceSubfolders = {0, 1, 1};
  s.KXLibraryFiles = {CKX_String(L"c:\\proj\\lib\\orders.kxl")};
  s.PostBuildCmdLines = {CKX_String(L"copy ${AssemblyName} c:\\x")};
  s.StrongnameKeyfile = CKX_String(L"");
  const std::wstring text = Saved(g.g);
  // The first 40 characters reach from the first key into the second, which fixes the start of the
  // text and its line ends.
  EXPECT_EQ(text.substr(0, 40), L"VirtualDirectoryName:svc\r\nInitialCurrent");
  // A path below the project folder loses that part: c:\proj\out\setup.msi is stored as
  // out\setup.msi.
  EXPECT_NE(text.find(L"SetupFileName:out\\setup.msi\r\nServerName:localhost\r\n"), std::wstring::npos);
  EXPECT_NE(text.find(L"ResourceFiles:3\r\nimg\\*0\r\na.txt\r\nall\\*1\r\nAssemblyFiles:0\r\nKXLibraryFiles:1\r\n"
                      L"lib\\orders.kxl\r\nWin32DllFiles:0\r\nNVOSetting:2\r\n"),
            std::wstring::npos);
  EXPECT_EQ(Between(text, L"NVOName:n_orders", L"FunctionCount:2\r\n"),
            L"NVOName:n_orders\r\nKXLName:lib\\orders.kxl\r\nWebserviceName:OrderService\r\n"
            L"TargetNameSpace:http://tempuri.org/\r\nIncludeInheritedFunction:1\r\nFunctionCount:2\r\n");
  // Two arguments: three bindings; no bindings: TypeBindCount 0 with the return binding's line.
  EXPECT_EQ(Between(text, L"FunctionName:of_get", L"FunctionName:of_put"),
            L"FunctionName:of_get\r\nFunctionSignature:SLS\r\nFunctionMessageName:Get\r\nFunctionIsSelected:1\r\n"
            L"TypeBindCount:3\r\nBindTypeName:\r\nBindTypeName:\r\nBindTypeName:\r\nFunctionName:of_put");
  EXPECT_EQ(Between(text, L"FunctionName:of_put", L"NVOName:n_stock"),
            L"FunctionName:of_put\r\nFunctionSignature:QS\r\nFunctionMessageName:Put\r\nFunctionIsSelected:0\r\n"
            L"TypeBindCount:0\r\nBindTypeName:\r\nNVOName:n_stock");
  // Post-build commands are stored as they were typed. The macro in them is not expanded on
  // saving.
  EXPECT_NE(text.find(L"PostBuildCmdLines:1\r\ncopy ${AssemblyName} c:\\x\r\nPostBuildRCmdLines:0\r\nProductName:"),
            std::wstring::npos);
  // The text ends with the line of the last count, with nothing behind it. Keys with empty values
  // are still written, so the reader finds every key in its place.
  EXPECT_TRUE(
      text.ends_with(L"SignAssembly:0\r\nStrongnameKeyfile:\r\nDelaySignOnly:0\r\n"
                     L"AllowPartiallyTrustedCallers:0\r\nKeyContainerName:\r\nSecurityType:0\r\n"
                     L"CustomSecurityCount:0\r\n"));
  EXPECT_EQ(g->m_projectChanged, 0);
}

TEST_F(WSProject, RoundTripKeepsEverySetting) {
  NVOWebSettings& s = g->m_settings;
  s.VirtualDirectoryName = CKX_String(L"svc");
  s.InitialCurrentDirectory = CKX_String(L"c:\\proj");
  s.CodeNamespace = CKX_String(L"cns_x");
  s.IgnoreUnsupportedFeatures = 1;
  s.BuildSetupFile = 1;
  s.SetupFileName = CKX_String(L"c:\\proj\\setup.msi");
  s.ServerName = CKX_String(L"web1:81");
  // One path lies below the project folder and one outside it, so the relative and the full stored
  // form are both read back.
  s.ResourceFiles = {CKX_String(L"c:\\proj\\img\\"), CKX_String(L"c:\\other\\b.txt")};
  s.resourceSubfolders = {0, 1};
  s.AssemblyFiles = {CKX_String(L"c:\\proj\\refs\\x.dll")};
  s.KXLibraryFiles = {CKX_String(L"c:\\proj\\lib\\orders.kxl")};
  s.Win32DllFiles = {CKX_String(L"d:\\native\\n.dll")};
  s.SupportNillable = 1;
  s.DebugBuild = 0;
  s.EnableDebugSymbol = 0;
  s.PostBuildRCmdLines = {CKX_String(L"echo one"), CKX_String(L"echo two")};
  s.productName = CKX_String(L"Orders");
  s.assemblyVersion = {2, 3, 4, 5};
  s.SignAssembly = 1;
  s.StrongnameKeyfile = CKX_String(L"c:\\proj\\keys\\k.snk");
  s.DelaySignOnly = 1;
  s.AllowPartiallyTrustedCallers = 1;
  s.KeyContainerName = CKX_String(L"KX_KEY_AB");
  s.SecurityType = kWSSecurityCustom;
  s.CustomSecurity.resize(2);
  s.CustomSecurity[0].CustomSecurityName = CKX_String(L"DnsPermission");
  s.CustomSecurity[0].CustomSecurityDetail = CKX_String(L"<IPermission version=\"1\"/>");
  s.CustomSecurity[0].CustomSecurityIsDefault = 1;
  s.CustomSecurity[1].CustomSecurityName = CKX_String(L"Other");
  s.CustomSecurity[1].CustomSecurityDetail = CKX_String(L"");
  // These three changes are made in the model itself. The second generator gets a fresh model
  // without them, so they can reach it only through the text.
  s.nvoInfo->kxls[0].nvos[1].funcs[0].selected = 1;
  s.nvoInfo->kxls[0].nvos[1].funcs[0].messageName = CKX_String(L"Counted");
  s.nvoInfo->kxls[0].nvos[1].webServiceName = CKX_String(L"StockService");
  const std::wstring text = Saved(g.g);

  KXINVOWebGeneratorImpl* other = Fresh();
  ASSERT_EQ(Load(other, text), 0);
  const NVOWebSettings& t = other->m_settings;
  EXPECT_EQ(Text(t.VirtualDirectoryName), L"svc");
  EXPECT_EQ(Text(t.InitialCurrentDirectory), L"c:\\proj");
  EXPECT_EQ(Text(t.CodeNamespace), L"cns_x");
  EXPECT_EQ(t.IgnoreUnsupportedFeatures, 1);
  EXPECT_EQ(t.BuildSetupFile, 1);
  EXPECT_EQ(Text(t.SetupFileName), L"c:\\proj\\setup.msi");
  EXPECT_EQ(Text(t.ServerName), L"web1:81");
  ASSERT_EQ(t.ResourceFiles.size(), 2u);
  EXPECT_EQ(Text(t.ResourceFiles[0]), L"c:\\proj\\img\\");
  EXPECT_EQ(Text(t.ResourceFiles[1]), L"c:\\other\\b.txt");
  EXPECT_EQ(t.resourceSubfolders, (std::vector<int32_t>{0, 1}));
  ASSERT_EQ(t.AssemblyFiles.size(), 1u);
  EXPECT_EQ(Text(t.AssemblyFiles[0]), L"c:\\proj\\refs\\x.dll");
  ASSERT_EQ(t.KXLibraryFiles.size(), 1u);
  // Library paths come back with an upper-case drive letter, unlike the assembly and resource
  // paths, which keep the lower-case one.
  EXPECT_EQ(Text(t.KXLibraryFiles[0]), L"C:\\proj\\lib\\orders.kxl");
  ASSERT_EQ(t.Win32DllFiles.size(), 1u);
  EXPECT_EQ(Text(t.Win32DllFiles[0]), L"d:\\native\\n.dll");
  EXPECT_EQ(t.SupportNillable, 1);
  EXPECT_EQ(t.DebugBuild, 0);
  EXPECT_EQ(t.EnableDebugSymbol, 0);
  ASSERT_EQ(t.PostBuildRCmdLines.size(), 2u);
  EXPECT_EQ(Text(t.PostBuildRCmdLines[1]), L"echo two");
  EXPECT_EQ(Text(t.productName), L"Orders");
  EXPECT_EQ(t.assemblyVersion.build, 4);
  EXPECT_EQ(t.SignAssembly, 1);
  EXPECT_EQ(Text(t.StrongnameKeyfile), L"c:\\proj\\keys\\k.snk");
  EXPECT_EQ(t.DelaySignOnly, 1);
  EXPECT_EQ(t.AllowPartiallyTrustedCallers, 1);
  EXPECT_EQ(Text(t.KeyContainerName), L"KX_KEY_AB");
  EXPECT_EQ(t.SecurityType, kWSSecurityCustom);
  ASSERT_EQ(t.CustomSecurity.size(), 2u);
  EXPECT_EQ(Text(t.CustomSecurity[0].CustomSecurityDetail), L"<IPermission version=\"1\"/>");
  EXPECT_EQ(t.CustomSecurity[0].CustomSecurityIsDefault, 1);
  EXPECT_EQ(Text(t.CustomSecurity[1].CustomSecurityName), L"Other");
  const NVOInfo& stock = t.nvoInfo->kxls[0].nvos[1];
  EXPECT_EQ(Text(stock.webServiceName), L"StockService");
  EXPECT_EQ(stock.funcs[0].selected, 1);
  EXPECT_EQ(Text(stock.funcs[0].messageName), L"Counted");
  // And the text it saves again is the same.
  EXPECT_EQ(Saved(other), text);
}

TEST_F(WSProject, StoredFormsOnLoad) {
  const std::wstring text = Saved(g.g);
  // Works on a copy, so every case starts from the same saved text. A part that is not found is
  // reported, as the case would otherwise load the unchanged text and prove nothing.
  auto replaced = [&](const std::wstring& from, const std::wstring& to) {
    std::wstring changed = text;
    const size_t at = changed.find(from);
    EXPECT_NE(at, std::wstring::npos) << std::string(from.begin(), from.end());
    if (at != std::wstring::npos) changed.replace(at, from.size(), to);
    return changed;
  };
  // Resource folders with and without their subfolder mark.
  KXINVOWebGeneratorImpl* other = Fresh();
  // Only the mark *0 turns the subfolders off. A folder without a mark and one with the unknown
  // mark *x both count as including them, which gives 0, 1, 1.
  ASSERT_EQ(Load(other, replaced(L"ResourceFiles:0\r\n", L"ResourceFiles:3\r\nimg\\*0\r\ndocs\\\r\nall\\*x\r\n")), 0);
  ASSERT_EQ(other->m_settings.ResourceFiles.size(), 3u);
  EXPECT_EQ(Text(other->m_settings.ResourceFiles[0]), L"c:\\proj\\img\\");
  EXPECT_EQ(other->m_settings.resourceSubfolders, (std::vector<int32_t>{0, 1, 1}));
  // A list that ends early with an empty line holds only the items read.
  other = Fresh();
  // The count promises three items, but the empty line after the first one ends the list, and the
  // reading goes on with the next key.
  ASSERT_EQ(Load(other, replaced(L"AssemblyFiles:0\r\n", L"AssemblyFiles:3\r\nrefs\\x.dll\r\n\r\n")), 0);
  ASSERT_EQ(other->m_settings.AssemblyFiles.size(), 1u);
  EXPECT_EQ(Text(other->m_settings.AssemblyFiles[0]), L"c:\\proj\\refs\\x.dll");
  // Security type 2 is full trust; an empty stored path stays empty.
  other = Fresh();
  ASSERT_EQ(Load(other, replaced(L"SecurityType:0", L"SecurityType:2")), 0);
  EXPECT_EQ(other->m_settings.SecurityType, kWSSecurityFullTrust);
  EXPECT_EQ(Text(other->m_settings.StrongnameKeyfile), L"");
  EXPECT_EQ(Text(other->m_settings.SetupFileName), L"");
  // Target kind 9 takes setup.exe and setup.msi in any case as the default package.
  const struct {
    const wchar_t* stored;
    int32_t kind;
    const wchar_t* loaded;
  } setups[] = {
      {L"SETUP.EXE", 9, L"DefaultPackageName"},
      {L"Setup.msi", 9, L"DefaultPackageName"},
      {L"mine.msi", 9, L"mine.msi"},
      {L"SETUP.EXE", 5, L"c:\\proj\\SETUP.EXE"},
  };
  for (const auto& c : setups) {
    other = Fresh(c.kind);
    ASSERT_EQ(Load(other, replaced(L"SetupFileName:\r\n", std::wstring(L"SetupFileName:") + c.stored + L"\r\n")), 0);
    EXPECT_EQ(Text(other->m_settings.SetupFileName), c.loaded) << c.stored << " kind " << c.kind;
  }
  // A saved function without bindings leaves the model's function as it is.
  other = Fresh();
  // The reference is kept across the load, which works because loading fills in the existing model
  // and does not replace it.
  FuncInfo& put = other->m_settings.nvoInfo->kxls[0].nvos[0].funcs[1];
  put.argCount = 1;
  put.args.resize(1);
  put.args[0].binding = CKX_String(L"long");
  // The saved text has TypeBindCount 0 for of_put, so the one binding set here must survive.
  ASSERT_EQ(Load(other, text), 0);
  EXPECT_EQ(put.argCount, 1);
  EXPECT_EQ(Text(put.args[0].binding), L"long");
}

TEST_F(WSProject, EmptyModelContinuesWithSupportNillable) {
  // Takes the place of the model from SetUp. With no objects, the key after NVOSetting follows at
  // once.
  g->m_settings.SetModel(new NVOsInfo);
  const std::wstring text = Saved(g.g);
  EXPECT_NE(text.find(L"NVOSetting:0\r\nSupportNillable:0\r\n"), std::wstring::npos);
}

TEST_F(WSProject, DamagedTextsFailAndKeepWhatWasRead) {
  g->m_settings.SignAssembly = 1;
  g->m_settings.KeyContainerName = CKX_String(L"KX_KEY_1");
  g->m_settings.ServerName = CKX_String(L"web9");
  const std::wstring text = Saved(g.g);
  // Without the SignAssembly line: every key up to the version block, signing off.
  std::wstring missing = text;
  const size_t at = missing.find(L"SignAssembly:1\r\n");
  ASSERT_NE(at, std::wstring::npos);
  missing.erase(at, wcslen(L"SignAssembly:1\r\n"));
  KXINVOWebGeneratorImpl* other = Fresh();
  // Signing is switched on beforehand, so the checks below can tell that the failed load has reset
  // it and has not merely left it alone.
  other->m_settings.SignAssembly = 1;
  other->m_settings.KeyContainerName = CKX_String(L"old");
  EXPECT_EQ(Load(other, missing), KX_GEN_FAIL);
  // The server name comes before the damaged place, so its new value is kept although the load
  // fails.
  EXPECT_EQ(Text(other->m_settings.ServerName), L"web9");
  EXPECT_EQ(other->m_settings.SignAssembly, 0);
  EXPECT_EQ(Text(other->m_settings.KeyContainerName), L"");
  // Cut texts fail wherever they end.
  for (size_t cut : {size_t{0}, size_t{10}, text.size() / 3, text.size() / 2, text.size() - 3}) {
    other = Fresh();
    EXPECT_EQ(Load(other, text.substr(0, cut)), KX_GEN_FAIL) << cut;
  }
  // A renamed key stops the reading there.
  other = Fresh();
  std::wstring renamed = text;
  // The new key has the same length and keeps its colon, so only the name is wrong. The value
  // behind it is not taken, and the server name stays at the default localhost.
  renamed.replace(renamed.find(L"ServerName:"), 10, L"ServerNam_");
  EXPECT_EQ(Load(other, renamed), KX_GEN_FAIL);
  EXPECT_EQ(Text(other->m_settings.ServerName), L"localhost");
}

TEST_F(WSProject, StreamFailuresLeaveTheSettings) {
  EXPECT_EQ(g->LoadProject(nullptr), KX_GEN_FAIL);
  EXPECT_EQ(g->SaveProject(nullptr), KX_GEN_FAIL);
  g->m_settings.ServerName = CKX_String(L"kept");
  gentest::MemoryStream failing;
  // The text itself is well formed as far as it goes, so the two failures below come from the
  // stream. The virtual directory name must remain empty, which shows that no setting is touched
  // until the whole text has been fetched.
  failing.text = L"VirtualDirectoryName:x\r\n";
  failing.failSize = true;
  EXPECT_EQ(g->LoadProject(&failing), KX_GEN_FAIL);
  failing.failSize = false;
  failing.failRead = true;
  EXPECT_EQ(g->LoadProject(&failing), KX_GEN_FAIL);
  EXPECT_EQ(Text(g->m_settings.ServerName), L"kept");
  EXPECT_EQ(Text(g->m_settings.VirtualDirectoryName), L"");
}

TEST_F(WSProject, AShortOrFailedWriteFailsTheSave) {
  // This save counts the writes that one project needs, so the failures below can be placed at the
  // first, second, middle and last of them.
  gentest::MemoryStream whole;
  ASSERT_EQ(g->SaveProject(&whole), 0);
  const int writes = static_cast<int>(whole.writes.size());
  for (int index : {0, 1, writes / 2, writes - 1}) {
    gentest::MemoryStream shortened;
    shortened.shortWrite = index;
    // The mark is set before each save, because a failed one must leave the project marked as
    // changed.
    g->m_projectChanged = 1;
    EXPECT_EQ(g->SaveProject(&shortened), KX_GEN_FAIL) << "short write " << index;
    EXPECT_EQ(g->m_projectChanged, 1);
    gentest::MemoryStream failing;
    failing.failWrite = index;
    EXPECT_EQ(g->SaveProject(&failing), KX_GEN_FAIL) << "failed write " << index;
  }
}

TEST_F(WSProject, DamagedTextsNeverHarmTheReader) {
  g->m_settings.ResourceFiles = {CKX_String(L"c:\\proj\\img\\"), CKX_String(L"c:\\proj\\a.txt")};
  g->m_settings.resourceSubfolders = {0, 1};
  g->m_settings.CustomSecurity.resize(1);
  g->m_settings.CustomSecurity[0].CustomSecurityName = CKX_String(L"DnsPermission");
  const std::wstring text = Saved(g.g);
  // The fixed seed makes every run produce the same 300 texts, so a round number in a failure
  // message can be reproduced.
  std::mt19937 random(97);
  // The literal is split because a hexadecimal escape takes in every hex digit that follows:
  // without the break, the a of aZ would become part of \xFFFF.
  const wchar_t alphabet[] =
      L"\r\n:*-0123456789\\ \x01\xFFFF"
      L"aZ";
  // Pieces for the damage that aim at the counts: the keys that introduce one, and the extreme
  // values -1 and 2147483647, which must not be trusted as list sizes.
  const std::vector<std::wstring> keys = {L"NVOSetting:",
                                          L"FunctionCount:",
                                          L"TypeBindCount:",
                                          L"ResourceFiles:",
                                          L"CustomSecurityCount:",
                                          L"BindTypeName:",
                                          L"-1",
                                          L"2147483647"};
  for (int round = 0; round < 300; ++round) {
    const std::wstring damaged = mgtest::Damaged(text, random, alphabet, keys);
    KXINVOWebGeneratorImpl* other = Fresh();
    const HRESULT loaded = Load(other, damaged);
    // Either answer will do, since some damage still leaves a readable text. What matters is that
    // the reader comes back with one of the two.
    EXPECT_TRUE(loaded == 0 || loaded == KX_GEN_FAIL);
    // Whatever was read saves as a text that loads again in full.
    const std::wstring again = Saved(other);
    EXPECT_EQ(Load(Fresh(), again), 0) << "round " << round;
    // Each round makes two generators, one for the damaged text and one for the text saved again.
    // They are released here, as 600 of them would otherwise wait for TearDown.
    for (int made = 0; made < 2; ++made) {
      static_cast<KXIGenerator*>(others_.back())->Release();
      others_.pop_back();
    }
  }
}

// ---- Validation and the status summary.

class WSValidation : public ::testing::Test {
 protected:
  void SetUp() override {
    // The validation looks for files on the disk, so each test gets a folder of its own holding
    // one empty file that exists.
    folder_ = kxsupport::FreshTempPath(L"kxwsval", L"dir");
    CreateDirectoryW(folder_.c_str(), nullptr);
    existing_ = folder_ + L"\\present.txt";
    FILE* file = _wfopen(existing_.c_str(), L"wb");
    fclose(file);
    g->SetHost(&host_);
    g->m_settings.SetApplicationDefaults(L"svc");
    NVOsInfo* model = Model();
    // of_get of n_orders is selected by Model already. With this one both objects have a selected
    // function, as the summary test expects.
    model->kxls[0].nvos[1].funcs[0].selected = 1;
    g->m_settings.SetModel(model);
  }
  // RemoveDirectoryW removes only an empty folder, so the files go first. svc.dll is made by just
  // one of the tests; elsewhere its deletion fails without consequence.
  void TearDown() override {
    g->SetHost(nullptr);
    DeleteFileW(existing_.c_str());
    DeleteFileW((folder_ + L"\\svc.dll").c_str());
    RemoveDirectoryW(folder_.c_str());
  }
  std::vector<std::wstring> Errors() {
    std::vector<std::wstring> texts;
    for (const KXMGMessage& m : g->m_errors) texts.push_back(Text(m.text));
    return texts;
  }
  std::vector<std::wstring> Warnings() {
    std::vector<std::wstring> texts;
    for (const KXMGMessage& m : g->m_warnings) texts.push_back(Text(m.text));
    return texts;
  }
  int Validate() {
    // Messages pile up from call to call, so they are cleared first; several tests validate more
    // than once.
    g->ClearMessages();
    return g->ValidateProject();
  }
  gentest::Host host_;
  Generator g;
  std::wstring folder_, existing_;
};

TEST_F(WSValidation, AValidProjectPasses) {
  EXPECT_EQ(Validate(), 1);
  EXPECT_TRUE(Errors().empty());
  EXPECT_TRUE(Warnings().empty());
}

TEST_F(WSValidation, EachProblemIsReported) {
  const std::wstring n56 =
      L"Error: Web application name is invalid. It cannot be empty and should contain only the following "
      L"characters: 'a-z', 'A-Z', '0-9', '_' and '-'.";
  // An empty list of errors means that the project must pass. A blank server is an error in the
  // default case, but not for kind 9 and not when a setup file is built.
  const struct {
    const char* what;
    std::function<void(NVOWebSettings&)> change;
    std::vector<std::wstring> errors;
  } cases[] = {
      {"bad name", [](NVOWebSettings& s) { s.VirtualDirectoryName = CKX_String(L"my svc"); }, {n56}},
      {"empty name", [](NVOWebSettings& s) { s.VirtualDirectoryName = CKX_String(L""); }, {n56}},
      {"blank server",
       [](NVOWebSettings& s) { s.ServerName = CKX_String(L"   "); },
       {L"Error: IIS server address is empty."}},
      {"blank server, kind 9",
       [](NVOWebSettings& s) {
         s.ServerName = CKX_String(L"   ");
         s.targetKind = 9;
       },
       {}},
      {"blank server, setup file",
       [this](NVOWebSettings& s) {
         s.ServerName = CKX_String(L"");
         s.BuildSetupFile = 1;
         s.SetupFileName = CKX_String((folder_ + L"\\setup.msi").c_str());
       },
       {}},
      {"empty setup file",
       [](NVOWebSettings& s) {
         s.BuildSetupFile = 1;
         s.SetupFileName = CKX_String(L"");
       },
       {L"Error: Setup file name should not be empty."}},
      {"no service name, no namespace",
       [](NVOWebSettings& s) {
         s.nvoInfo->kxls[0].nvos[0].webServiceName = CKX_String(L"");
         s.nvoInfo->kxls[0].nvos[0].targetNamespace = CKX_String(L"");
       },
       {L"Error: Web service name of user object \"n_orders\" is empty. ",
        L"Error: Target namespace of user object \"n_orders\" is empty. "}},
      {"unselected function without message name",
       [](NVOWebSettings& s) { s.nvoInfo->kxls[0].nvos[0].funcs[1].messageName = CKX_String(L""); },
       {L"Error: Message name of function \"of_put\" of  user object \"n_orders\" is empty. Function prototype is : "
        L"\"string of_put ()\"."}},
      {"missing resource",
       [this](NVOWebSettings& s) {
         // An existing file, a missing one and a folder with its closing backslash. Only the
         // missing file is reported.
         s.ResourceFiles = {CKX_String(existing_.c_str()), CKX_String((folder_ + L"\\gone.txt").c_str()),
                            CKX_String((folder_ + L"\\").c_str())};
       },
       {L"Error: Resource file does not exist : " + folder_ + L"\\gone.txt"}},
      {"missing Win32 library",
       [this](NVOWebSettings& s) {
         s.Win32DllFiles = {CKX_String(existing_.c_str()), CKX_String((folder_ + L"\\no.dll").c_str())};
       },
       {L"Error: Win32 dynamic library file does not exist: " + folder_ + L"\\no.dll"}},
  };
  for (const auto& c : cases) {
    // Each case has its own generator, so no change carries over to the next one. The change is
    // applied after the model has been set, because some cases reach into the model.
    Generator fresh;
    fresh->SetHost(&host_);
    fresh->m_settings.SetApplicationDefaults(L"svc");
    NVOsInfo* model = Model();
    fresh->m_settings.SetModel(model);
    c.change(fresh->m_settings);
    fresh->ClearMessages();
    EXPECT_EQ(fresh->ValidateProject(), c.errors.empty() ? 1 : 0) << c.what;
    std::vector<std::wstring> errors;
    for (const KXMGMessage& m : fresh->m_errors) errors.push_back(Text(m.text));
    EXPECT_EQ(errors, c.errors) << c.what;
    // The host is taken away before fresh is destroyed at the end of the round.
    fresh->SetHost(nullptr);
  }
}

TEST_F(WSValidation, NoSelectionStillChecksTheFiles) {
  // With nothing selected in either object the validation reports that and still goes on to the
  // files, so both errors appear, in this order.
  for (FuncInfo& function : g->m_settings.nvoInfo->kxls[0].nvos[0].funcs) function.selected = 0;
  for (FuncInfo& function : g->m_settings.nvoInfo->kxls[0].nvos[1].funcs) function.selected = 0;
  g->m_settings.ResourceFiles = {CKX_String((folder_ + L"\\gone.txt").c_str())};
  EXPECT_EQ(Validate(), 0);
  EXPECT_EQ(Errors(),
            (std::vector<std::wstring>{
                L"Error: No custom class user objects have been selected for deployment as a .NET Web service.",
                L"Error: Resource file does not exist : " + folder_ + L"\\gone.txt"}));
}

TEST_F(WSValidation, SameMessageNamesWarnOncePerObject) {
  std::vector<FuncInfo>& funcs = g->m_settings.nvoInfo->kxls[0].nvos[0].funcs;
  // Three selected functions now share the message name Get. This gives one warning, not one for
  // each pair, and a warning does not make the validation fail.
  funcs.push_back(Function(L"of_get2", L"S", L"Get", 1));
  funcs.push_back(Function(L"of_get3", L"SS", L"Get", 1));
  EXPECT_EQ(Validate(), 1);
  EXPECT_EQ(Warnings(), (std::vector<std::wstring>{L"Warning: Two or more functions in user object \"n_orders\" have "
                                                   L"the same message name as \"Get\"."}));
  // Names that differ only in case do not clash; an unselected twin does not count.
  funcs[2].messageName = CKX_String(L"get");
  funcs[3].selected = 0;
  EXPECT_EQ(Validate(), 1);
  EXPECT_TRUE(Warnings().empty());
}

TEST_F(WSValidation, Win32LibraryNamedLikeTheServiceIsRefused) {
  const std::wstring own = folder_ + L"\\svc.dll";
  FILE* file = _wfopen(own.c_str(), L"wb");
  fclose(file);
  // The generated names are svc.dll and svc_ws.dll, and the second entry shows that case is
  // ignored. That file is never created, so a further error may follow, and only the first message
  // is compared.
  for (const std::wstring& name : {own, folder_ + L"\\SVC_ws.dll"}) {
    g->m_settings.Win32DllFiles = {CKX_String(name.c_str())};
    EXPECT_EQ(Validate(), 0);
    ASSERT_FALSE(Errors().empty());
    EXPECT_EQ(Errors()[0],
              L"Error: Win32 DLL file \"" + name + L"\" has the same name as the file generated during deployment.");
  }
}

TEST_F(WSValidation, StatusSummaryNumbersEachSelectedObject) {
  g->m_settings.ResourceFiles = {CKX_String(L"c:\\proj\\a.txt")};
  g->m_settings.KXLibraryFiles = {CKX_String(L"c:\\proj\\lib\\orders.kxl")};
  KXIString* text = nullptr;
  // The method takes an int pointer but stores a string interface through it, hence the cast. The
  // caller owns the string and releases it.
  ASSERT_EQ(g->GetProjectStatus(reinterpret_cast<int*>(&text)), 0);
  const std::wstring expected =
      L".NET Web Service Generator Status\r\n\r\n"
      L"Web Service Virtual Directory Name: svc\r\n\r\n"
      L"Only include functions with supported datatypes: No.\r\n\r\n"
      L"IIS server name: localhost\r\n\r\n"
      L"Number of selected user objects: 2\r\n"
      L"      1.   n_orders   (c:\\proj\\lib\\orders.kxl)   Web service URL => "
      L"http://localhost/svc/OrderService.asmx\r\n"
      L"      2.   n_stock   (c:\\proj\\lib\\orders.kxl)   Web service URL => http://localhost/svc/Stock.asmx\r\n"
      L"\r\nResource files: \r\n      c:\\proj\\a.txt\r\n\r\n"
      L"Referenced .NET Assembly files: \r\n\r\n"
      L"Korvexstudio library files:\r\n      c:\\proj\\lib\\orders.kxl\r\n\r\n";
  EXPECT_EQ(Text(text), expected);
  text->Release();
  // With a setup file the summary names it, and the addresses still use the server.
  g->m_settings.BuildSetupFile = 1;
  g->m_settings.IgnoreUnsupportedFeatures = 1;
  g->m_settings.SetupFileName = CKX_String(L"c:\\out\\s.msi");
  ASSERT_EQ(g->GetProjectStatus(reinterpret_cast<int*>(&text)), 0);
  const std::wstring summary = Text(text);
  EXPECT_NE(summary.find(L"Only include functions with supported datatypes: Yes.\r\n\r\nSetup file name: "
                         L"c:\\out\\s.msi\r\n\r\n"),
            std::wstring::npos);
  // The line with the setup file takes the place of the one with the server name.
  EXPECT_EQ(summary.find(L"IIS server name"), std::wstring::npos);
  EXPECT_NE(summary.find(L"http://localhost/svc/Stock.asmx"), std::wstring::npos);
  text->Release();
  EXPECT_EQ(g->GetProjectStatus(nullptr), KX_GEN_FAIL);
}

}  // namespace
