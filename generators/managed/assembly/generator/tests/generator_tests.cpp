// The assembly generator object: its factory, identity, build macros, log path and run
// request, its project text read back through LoadProject (the stored keys in order, round
// trips with descriptions, the stored forms, damaged texts), and its validation and status
// summary over a model of the test's own.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "../../../../../devcore/tests/generator_host_doubles.h"
#include "../../../base/tests/mg_generator_test.h"
#include "generator/as_generator.h"
#include "kxcommon/kc_pool.h"
#include "kxsupport/temp.h"
#include "model/as_model.h"

namespace {

// A CKX_String without text reads as an empty string, because building a std::wstring from a null
// pointer is undefined. Checks through this overload therefore can't tell an unset value from an
// empty one.
std::wstring Text(const CKX_String& text) { return text.GetText() ? text.GetText() : L""; }
// Unlike the overload above, a null object, a failed read or a null value gives "(none)", so a
// comparison with L"" also proves that a string object is there. The reference stays with the
// caller, who still has to release it.
std::wstring Text(KXIString* text) {
  const wchar_t* value = nullptr;
  if (!text || FAILED(text->GetText(&value)) || !value) return L"(none)";
  return value;
}

KXINVOAssGeneratorImpl* NewGenerator() { return mgtest::MadeGenerator<KXINVOAssGeneratorImpl>(KxAsCreateFactory); }

// Holds the one reference that NewGenerator hands out and gives it back at the end of the test.
// The member g lends the raw pointer to helpers such as Saved, which must not release it.
struct Generator {
  KXINVOAssGeneratorImpl* g = NewGenerator();
  ~Generator() { static_cast<KXIGenerator*>(g)->Release(); }
  KXINVOAssGeneratorImpl* operator->() { return g; }
};

// The message name starts out equal to the function name, so a model built from these passes the
// empty-name check until a test changes it. The prototype is "long of_put ()" whatever the
// signature says, and the validation error quotes it in that form.
FuncInfo Function(const wchar_t* name, const wchar_t* signature, uint8_t selected) {
  FuncInfo function;
  function.name = CKX_String(name);
  function.signature = CKX_String(signature);
  function.messageName = CKX_String(name);
  function.prototype = CKX_String((std::wstring(L"long ") + name + L" ()").c_str());
  function.selected = selected;
  return function;
}

// c:\proj\lib\orders.kxl with n_orders (of_get, of_put), n_stock (of_count) and n_empty (no
// function); c:\proj\lib\none.kxl by name only.
NVOsInfo* Model() {
  auto* model = new NVOsInfo;
  // Both libraries are made at once, before the reference to the first is taken. Growing kxls
  // later could move the elements and leave that reference, and the kxl pointers set below, at an
  // old address.
  model->kxls.resize(2);
  KXLInfo& library = model->kxls[0];
  library.libraryName = CKX_String(L"c:\\proj\\lib\\orders.kxl");
  auto add = [&](const wchar_t* name, std::vector<FuncInfo> funcs) {
    NVOInfo o;
    o.name = CKX_String(name);
    o.className = o.name;
    o.funcs = std::move(funcs);
    // The count is a separate field beside the vector, so it has to be set by hand whenever a list
    // is built.
    o.funcCount = static_cast<int32_t>(o.funcs.size());
    library.nvos.push_back(std::move(o));
  };
  add(L"n_orders", {Function(L"of_get", L"(#6)#6", 1), Function(L"of_put", L"(#6)", 0)});
  add(L"n_stock", {Function(L"of_count", L"()#6", 0)});
  add(L"n_empty", {});
  library.nvoCount = 3;
  model->kxls[1].libraryName = CKX_String(L"c:\\proj\\lib\\none.kxl");
  // Counts one library although kxls has two entries: none.kxl carries a name and no objects.
  // HelperGetKXLHandle checks its index against this count as well as the vector, so index 1 would
  // give 0 for this model.
  model->kxlCount = 1;
  // The back pointers come last, once the object list is complete. A push_back may move the
  // objects, so an address taken inside add could be stale by the next call.
  for (NVOInfo& nvo : library.nvos) {
    nvo.kxl = &library;
    for (FuncInfo& f : nvo.funcs) f.nvo = &nvo;
  }
  return model;
}

TEST(ASFactory, AnswersItsTwoInterfacesAndMakesGenerators) {
  KXIGeneratorFactory* factory = nullptr;
  ASSERT_EQ(KxAsCreateFactory(&factory), 0);
  EXPECT_EQ(KxAsCreateFactory(nullptr), KX_GEN_FAIL);
  const struct {
    GUID iid;
    HRESULT answer;
  } cases[] = {
      {IID_KXIUnknown, 0},
      {IID_KXIGeneratorFactory, 0},
      {IID_KXIGenerator, KX_GEN_FAIL},
      {CLSID_KXNVOAssGenerator, KX_GEN_FAIL},
  };
  for (const auto& c : cases) {
    // A recognizable non-null value: a refused query must leave the out pointer as it was, so 0x77
    // has to be still there afterwards.
    void* out = reinterpret_cast<void*>(0x77);
    EXPECT_EQ(factory->QueryInterface(c.iid, &out), c.answer);
    if (c.answer == 0) {
      EXPECT_EQ(out, factory);
      // The successful query added a reference. Releasing it brings the count from 2 back to the 1
      // that KxAsCreateFactory gave, which also keeps the factory alive for the next case.
      EXPECT_EQ(factory->Release(), 1u);
    } else {
      EXPECT_EQ(out, reinterpret_cast<void*>(0x77));
    }
  }
  EXPECT_EQ(factory->CreateGenerator(nullptr), KX_GEN_FAIL);
  // The lock leaves the reference count alone: the last Release of this test still takes the
  // factory to 0.
  EXPECT_EQ(factory->LockServer(1), 0);
  KXIUnknown* generator = nullptr;
  ASSERT_EQ(factory->CreateGenerator(&generator), 0);
  // A new generator starts with one reference, so the counts run 2 after AddRef, then 1, then 0
  // with the release that ends it.
  EXPECT_EQ(generator->AddRef(), 2u);
  EXPECT_EQ(generator->Release(), 1u);
  EXPECT_EQ(generator->Release(), 0u);
  EXPECT_EQ(factory->Release(), 0u);
}

TEST(ASGenerator, IdentityIconAndCapability) {
  Generator g;
  GUID clsid{};
  EXPECT_EQ(g->GetClassID(&clsid), 0);
  // Written out in full instead of using the CLSID constant, so that a changed constant fails
  // here.
  const GUID expected = {0x3DB3D5BD, 0x3352, 0x4EE9, {0xBD, 0x0A, 0x1C, 0x51, 0x0A, 0xB3, 0xF4, 0x31}};
  EXPECT_TRUE(IsEqualGUID(clsid, expected));
  EXPECT_EQ(g->GetClassID(nullptr), KX_GEN_FAIL);
  KXIString* name = nullptr;
  ASSERT_EQ(g->GetShortName(&name), 0);
  EXPECT_EQ(Text(name), L"NVO Web Service Project");
  name->Release();
  ASSERT_EQ(g->GetDescription(&name), 0);
  EXPECT_EQ(Text(name), L"NVO Web Service Project");
  name->Release();
  HICON* first = nullptr;
  HICON* second = nullptr;
  ASSERT_EQ(g->GetIcon(&first), 0);
  // The second call must return the same address as the first, and the test frees neither: the
  // caller only borrows the icon.
  ASSERT_EQ(g->GetIcon(&second), 0);
  EXPECT_EQ(first, second);
  EXPECT_NE(*first, nullptr);
  int capability = 0;
  EXPECT_EQ(g->Reserved18(&capability), 0);
  EXPECT_EQ(capability, 1);
  // The address of the member itself, not of a copy, so changes made through the pointer reach the
  // generator.
  EXPECT_EQ(g->GetSettings(), &g->m_settings);
}

TEST(ASGenerator, FoldersMacrosLogsAndEmptyRunSettings) {
  Generator g;
  // The temp folder is this path with a fixed subfolder name appended, kept both in the generator
  // and in its settings. The log path, the output path macro and the build message all build on
  // it, so the folder must be set before they are asked for.
  g->SetProjectFolder(L"c:\\proj\\");
  EXPECT_EQ(Text(g->m_tempFolder), L"c:\\proj\\kxcstransdotnettempout");
  EXPECT_EQ(Text(g->m_settings.tempFolder), L"c:\\proj\\kxcstransdotnettempout");
  CKX_String log;
  g->GetDeployLogPath(&log);
  EXPECT_EQ(Text(log), L"c:\\proj\\kxcstransdotnettempout\\DeployLog.txt");
  g->m_settings.AssemblyFileName = CKX_String(L"orders.dll");
  // Starts at a value no macro count can have, so the check below proves that the call wrote it.
  int count = -1;
  KXMGMacro* macros = g->GetMacros(&count);
  ASSERT_NE(macros, nullptr);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(Text(macros[0].name), L"${AssemblyName}");
  EXPECT_EQ(Text(macros[0].value), L"orders.dll");
  EXPECT_EQ(Text(macros[1].name), L"${OutputPath}");
  EXPECT_EQ(Text(macros[1].value), L"c:\\proj\\kxcstransdotnettempout\\bin");
  // The array belongs to the caller and goes back through FreeMacros. Without a place for the
  // count, the next call returns no array, so there is nothing to free.
  KXIGeneratorBaseImpl::FreeMacros(macros);
  EXPECT_EQ(g->GetMacros(nullptr), nullptr);
  g->ResetRunSettings();
  // L"" rather than "(none)" here means that the reset leaves empty string objects in place, not
  // null pointers.
  EXPECT_EQ(Text(g->m_runSettings->application), L"");
  EXPECT_EQ(Text(g->m_runSettings->arguments), L"");
  EXPECT_EQ(Text(g->m_runSettings->startIn), L"");
}

TEST(ASGenerator, ShowBuildLogTellsWhereTheAssemblyIs) {
  Generator g;
  gentest::Host host;
  g->SetHost(&host);
  g->SetProjectFolder(L"c:\\proj\\");
  // Set by hand, so the success message can be tested without running a build.
  g->m_buildSucceeded = 1;
  g->ShowBuildLog();
  ASSERT_FALSE(host.lines.empty());
  EXPECT_EQ(host.lines.back(), L"status Assembly created at c:\\proj\\kxcstransdotnettempout\\bin");
  // The host is declared after the generator and so is destroyed first. Detaching it keeps the
  // generator from holding a pointer to a dead object while it is released.
  g->SetHost(nullptr);
}

TEST(ASGenerator, RunRequestStartsInTheCurrentFolderWhenNoneIsSet) {
  Generator g;
  for (const wchar_t* start : {L"", L"c:\\start"}) {
    KXIString* text = nullptr;
    CreateKXIString(start, &text);
    // The run settings own their startIn reference, so the old string is released before it is
    // replaced. The new one's reference passes to the settings, which is why the test doesn't
    // release text.
    if (g->m_runSettings->startIn) g->m_runSettings->startIn->Release();
    g->m_runSettings->startIn = text;
    ASRunRequest* request = g->MakeRunRequest();
    ASSERT_NE(request, nullptr);
    // An empty start folder becomes ".\" in the request; "c:\start" goes through unchanged.
    EXPECT_STREQ(request->startIn, *start ? start : L".\\");
    EXPECT_EQ(request->kind, 0u);  // byte 3600
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(request);
    // Read by its offset in the raw record, so this check also ties the test to the layout: moving
    // or resizing an earlier field breaks it.
    EXPECT_EQ(bytes[3604], 0);
    EXPECT_EQ(std::wstring(request->applicationName).substr(0, 3), L"c__");
    KcDelete(request);
  }
}

// ---- The project text.

class ASProject : public ::testing::Test {
 protected:
  void SetUp() override {
    g->SetProjectFolder(L"c:\\proj\\");
    g->m_settings.SetModel(Model());
  }
  // The check doesn't stop the test on a failed save; the text written up to then is still
  // returned.
  std::wstring Saved(KXINVOAssGeneratorImpl* generator) {
    gentest::MemoryStream stream;
    EXPECT_EQ(generator->SaveProject(&stream), 0);
    return stream.text;
  }
  // Returns the result unchecked because several tests expect a failure. The stream is new for
  // each load, so reading starts at the beginning of the text.
  HRESULT Load(KXINVOAssGeneratorImpl* generator, const std::wstring& text) {
    gentest::MemoryStream stream;
    stream.text = text;
    return generator->LoadProject(&stream);
  }
  // Another generator with the same project folder and an equal model. Both are needed to load a
  // saved text: stored paths are relative to the folder, and the stored objects and functions are
  // applied to the ones in the model. The fixture keeps the reference and releases it in TearDown,
  // so callers must not.
  KXINVOAssGeneratorImpl* Fresh() {
    KXINVOAssGeneratorImpl* other = NewGenerator();
    other->SetProjectFolder(L"c:\\proj\\");
    other->m_settings.SetModel(Model());
    others_.push_back(other);
    return other;
  }
  void TearDown() override {
    for (KXINVOAssGeneratorImpl* other : others_) static_cast<KXIGenerator*>(other)->Release();
  }
  Generator g;
  std::vector<KXINVOAssGeneratorImpl*> others_;
};

TEST_F(ASProject, KeysInTheirOrderWithStoredForms) {
  NVOAssSettings& s = g->m_settings;
  s.Namespace = CKX_String(L"Orders.Api");
  s.AssemblyFileName = CKX_String(L"orders.dll");
  s.SetupFileName = CKX_String(L"c:\\proj\\out\\setup.msi");
  s.ResourceFiles = {CKX_String(L"c:\\res\\"), CKX_String(L"c:\\proj\\a.txt"), CKX_String(L"c:\\proj\\all\\")};
  s.resourceSubfolders = {0, 1, 1};
  s.KXLibraryFiles = {CKX_String(L"c:\\proj\\lib\\orders.kxl")};
  NVOInfo& orders = s.nvoInfo->kxls[0].nvos[0];
  orders.className = CKX_String(L"OrderBook");
  // Already in the escaped form in which the settings keep a description. The save writes it
  // unchanged after the bar, as "OrderBook|a\1b\2".
  orders.description = CKX_String(L"a\\1b\\2");
  orders.funcs[0].messageName = CKX_String(L"Get");
  orders.funcs[0].description = CKX_String(L"gets");
  const std::wstring text = Saved(g.g);
  const std::wstring head =
      L"Namespace:Orders.Api\r\nAssemblyFileName:orders.dll\r\nIgnoreUnsupportedFeatures:1\r\nBuildSetupFile:1\r\n"
      L"SetupFileName:out\\setup.msi\r\nResourceFiles:3\r\n";
  EXPECT_EQ(text.substr(0, head.size()), head);
  // c:\res\ lies beside the project folder: relative to it, with its flag.
  EXPECT_NE(text.find(L"ResourceFiles:3\r\n..\\res\\*0\r\na.txt\r\nall\\*1\r\nAssemblyFiles:0\r\nKXLibraryFiles:1\r\n"
                      L"lib\\orders.kxl\r\nWin32DllFiles:0\r\nNVOSetting:3\r\n"
                      L"NVOName:n_orders\r\nKXLName:lib\\orders.kxl\r\nClassName:OrderBook|a\\1b\\2\r\n"
                      L"TargetNameSpace:\r\nIncludeInheritedFunction:1\r\nFunctionCount:1\r\n"
                      L"FunctionName:of_get\r\nFunctionSignature:(#6)#6\r\nFunctionMessageName:Get|gets\r\n"
                      L"NVOName:n_stock\r\nKXLName:lib\\orders.kxl\r\nClassName:n_stock\r\nTargetNameSpace:\r\n"
                      L"IncludeInheritedFunction:1\r\nFunctionCount:0\r\nNVOName:n_empty\r\n"),
            std::wstring::npos)
      << std::string(text.begin(), text.end());
  // n_empty is written although it has no function, and the build keys follow directly after its
  // count of 0. n_stock also has the count 0 above, because its one function is not selected. The
  // match stops at "ProductName:", leaving the default product name open.
  EXPECT_NE(text.find(L"FunctionCount:0\r\nDebugBuild:1\r\nEnableDebugSymbol:1\r\nPostBuildCmdLines:0\r\n"
                      L"PostBuildRCmdLines:0\r\nProductName:"),
            std::wstring::npos);
  EXPECT_TRUE(
      text.ends_with(L"SignAssembly:0\r\nStrongnameKeyfile:\r\nDelaySignOnly:0\r\n"
                     L"AllowPartiallyTrustedCallers:0\r\nKeyContainerName:\r\n"));
}

TEST_F(ASProject, RoundTripKeepsEverySetting) {
  NVOAssSettings& s = g->m_settings;
  s.Namespace = CKX_String(L"Orders");
  s.AssemblyFileName = CKX_String(L"bin\\orders.dll");
  s.useNullableTypes = 0;
  s.SetupFileName = CKX_String(L"c:\\proj\\setup.msi");
  s.ResourceFiles = {CKX_String(L"c:\\res\\"), CKX_String(L"c:\\other\\b.txt")};
  s.resourceSubfolders = {0, 1};
  s.AssemblyFiles = {CKX_String(L"c:\\proj\\refs\\x.dll")};
  s.KXLibraryFiles = {CKX_String(L"c:\\proj\\lib\\orders.kxl"), CKX_String(L"c:\\proj\\lib\\none.kxl")};
  s.Win32DllFiles = {CKX_String(L"d:\\native\\n.dll")};
  // The earlier test shows 1 stored for both debug keys when they are left alone. Storing 0 here
  // proves that the load reads them instead of leaving the defaults.
  s.DebugBuild = 0;
  s.EnableDebugSymbol = 0;
  s.PostBuildCmdLines = {CKX_String(L"copy ${AssemblyName} c:\\x")};
  s.PostBuildRCmdLines = {CKX_String(L"echo one"), CKX_String(L"echo two")};
  s.productName = CKX_String(L"Orders");
  // Four different numbers, so that swapped parts would show: build is the third and must come
  // back as 4.
  s.assemblyVersion = {2, 3, 4, 5};
  s.SignAssembly = 1;
  s.StrongnameKeyfile = CKX_String(L"c:\\proj\\keys\\k.snk");
  s.DelaySignOnly = 1;
  s.AllowPartiallyTrustedCallers = 1;
  s.KeyContainerName = CKX_String(L"KX_KEY_AB");
  NVOInfo& stock = s.nvoInfo->kxls[0].nvos[1];
  // Contains what could be mistaken for the format itself: line ends, which separate the keys, the
  // bar between name and description, and backslashes, which begin the escapes. It is escaped
  // before it goes into the settings and unescaped after the load, and must then match exactly,
  // including the lone carriage return at the end.
  const std::wstring typed = L"counts\r\nthe | stock\nat c:\\\r";
  stock.className = CKX_String(L"Stock");
  stock.description = CKX_String(AsEscapeDescription(typed).c_str());
  // The model starts with of_count unselected, so a 1 after loading into a fresh generator can
  // come only from the text.
  stock.funcs[0].selected = 1;
  stock.funcs[0].messageName = CKX_String(L"Count");
  stock.funcs[0].description = CKX_String(AsEscapeDescription(L"one|two").c_str());
  const std::wstring text = Saved(g.g);

  KXINVOAssGeneratorImpl* other = Fresh();
  ASSERT_EQ(Load(other, text), 0);
  const NVOAssSettings& t = other->m_settings;
  EXPECT_EQ(Text(t.Namespace), L"Orders");
  EXPECT_EQ(Text(t.AssemblyFileName), L"bin\\orders.dll");  // read back as written
  EXPECT_EQ(t.useNullableTypes, 0);
  EXPECT_EQ(Text(t.SetupFileName), L"c:\\proj\\setup.msi");
  ASSERT_EQ(t.ResourceFiles.size(), 2u);
  EXPECT_EQ(Text(t.ResourceFiles[0]), L"c:\\res\\");
  EXPECT_EQ(Text(t.ResourceFiles[1]), L"c:\\other\\b.txt");
  EXPECT_EQ(t.resourceSubfolders, (std::vector<int32_t>{0, 1}));
  ASSERT_EQ(t.AssemblyFiles.size(), 1u);
  EXPECT_EQ(Text(t.AssemblyFiles[0]), L"c:\\proj\\refs\\x.dll");
  ASSERT_EQ(t.KXLibraryFiles.size(), 2u);
  EXPECT_EQ(Text(t.KXLibraryFiles[1]), L"c:\\proj\\lib\\none.kxl");
  ASSERT_EQ(t.Win32DllFiles.size(), 1u);
  EXPECT_EQ(Text(t.Win32DllFiles[0]), L"d:\\native\\n.dll");
  EXPECT_EQ(t.DebugBuild, 0);
  EXPECT_EQ(t.EnableDebugSymbol, 0);
  ASSERT_EQ(t.PostBuildRCmdLines.size(), 2u);
  EXPECT_EQ(Text(t.PostBuildCmdLines[0]), L"copy ${AssemblyName} c:\\x");
  EXPECT_EQ(Text(t.productName), L"Orders");
  EXPECT_EQ(t.assemblyVersion.build, 4);
  EXPECT_EQ(t.SignAssembly, 1);
  EXPECT_EQ(Text(t.StrongnameKeyfile), L"c:\\proj\\keys\\k.snk");
  EXPECT_EQ(t.DelaySignOnly, 1);
  EXPECT_EQ(t.AllowPartiallyTrustedCallers, 1);
  EXPECT_EQ(Text(t.KeyContainerName), L"KX_KEY_AB");
  const NVOInfo& back = t.nvoInfo->kxls[0].nvos[1];
  EXPECT_EQ(Text(back.className), L"Stock");
  EXPECT_EQ(AsUnescapeDescription(Text(back.description)), typed);
  EXPECT_EQ(back.funcs[0].selected, 1);
  EXPECT_EQ(Text(back.funcs[0].messageName), L"Count");
  EXPECT_EQ(AsUnescapeDescription(Text(back.funcs[0].description)), L"one|two");
  // n_orders' selection came back too; the unselected function stays unselected.
  EXPECT_EQ(t.nvoInfo->kxls[0].nvos[0].funcs[0].selected, 1);
  EXPECT_EQ(t.nvoInfo->kxls[0].nvos[0].funcs[1].selected, 0);
  // Saving the loaded settings must give the same text again. This covers the stored values that
  // have no check of their own above, such as the first post-build command's count or the other
  // version parts.
  EXPECT_EQ(Saved(other), text);
}

TEST_F(ASProject, StoredFormsOnLoad) {
  const struct {
    const char* what;
    std::wstring classLine;
    std::wstring className, description;
  } cases[] = {
      {"name and description", L"ClassName:Book|the \\1 list", L"Book", L"the \\1 list"},
      {"name only", L"ClassName:Book", L"Book", L""},
      {"an empty class name: the description takes its place", L"ClassName:|about", L"about", L""},
      {"a bar at the end", L"ClassName:Book|", L"Book", L""},
      {"nothing", L"ClassName:", L"", L""},
  };
  for (const auto& c : cases) {
    const std::wstring text =
        L"Namespace:N\r\nAssemblyFileName:a.dll\r\nIgnoreUnsupportedFeatures:1\r\n"
        L"BuildSetupFile:0\r\nSetupFileName:\r\nResourceFiles:3\r\nres\\*0\r\nb.txt\r\n"
        L"c:\\all\\*x\r\nAssemblyFiles:0\r\nKXLibraryFiles:0\r\nWin32DllFiles:0\r\n"
        L"NVOSetting:1\r\nNVOName:n_stock\r\nKXLName:lib\\orders.kxl\r\n" +
        c.classLine +
        L"\r\nTargetNameSpace:ignored\r\nIncludeInheritedFunction:0\r\nFunctionCount:1\r\n"
        L"FunctionName:of_count\r\nFunctionSignature:()#6\r\nFunctionMessageName:|m\r\n";
    KXINVOAssGeneratorImpl* other = Fresh();
    // These three values are planted before the load, so the checks below can tell what a load
    // keeps from what it resets.
    other->m_settings.KXLibraryFiles = {CKX_String(L"c:\\from\\list.kxl")};
    other->m_settings.SignAssembly = 1;
    other->m_settings.KeyContainerName = CKX_String(L"old");
    // The text ends before DebugBuild: a failure, with what was read kept.
    EXPECT_EQ(Load(other, text), KX_GEN_FAIL) << c.what;
    const NVOAssSettings& t = other->m_settings;
    // n_stock is the second object of the first library; the stored object and library names lead
    // the load to it although it is the first object in the text.
    const NVOInfo& stock = t.nvoInfo->kxls[0].nvos[1];
    EXPECT_EQ(Text(stock.className), c.className) << c.what;
    EXPECT_EQ(Text(stock.description), c.description) << c.what;
    EXPECT_EQ(stock.funcs[0].selected, 1) << c.what;
    // The line is "FunctionMessageName:|m": with nothing before the bar, the text after it becomes
    // the name and the description stays empty, just as "ClassName:|about" gives the class name
    // "about".
    EXPECT_EQ(Text(stock.funcs[0].messageName), L"m") << c.what;
    EXPECT_EQ(Text(stock.funcs[0].description), L"") << c.what;
    ASSERT_EQ(t.ResourceFiles.size(), 3u);
    EXPECT_EQ(Text(t.ResourceFiles[0]), L"c:\\proj\\res\\");
    // "res\*0" gives 0. "b.txt" has no star and gives 1, and "c:\all\*x" gives 1 too, since what
    // follows its star is not 0.
    EXPECT_EQ(t.resourceSubfolders, (std::vector<int32_t>{0, 1, 1}));
    // An empty stored library list keeps the one taken from the library list.
    ASSERT_EQ(t.KXLibraryFiles.size(), 1u);
    EXPECT_EQ(Text(t.KXLibraryFiles[0]), L"c:\\from\\list.kxl");
    // The signing keys start from their defaults.
    EXPECT_EQ(t.SignAssembly, 0);
    EXPECT_EQ(Text(t.KeyContainerName), L"");
  }
}

TEST_F(ASProject, AShortOrFailedWriteFailsTheSave) {
  gentest::MemoryStream whole;
  ASSERT_EQ(g->SaveProject(&whole), 0);
  // The complete save above tells how many writes there are, so every index tried is one that a
  // save reaches. Every seventh write is spoiled, once by cutting it short and once by failing it,
  // which spreads the checks over the whole text at less cost.
  for (size_t i = 0; i < whole.writes.size(); i += 7) {
    gentest::MemoryStream shortened;
    shortened.shortWrite = static_cast<int>(i);
    EXPECT_EQ(g->SaveProject(&shortened), KX_GEN_FAIL) << i;
    gentest::MemoryStream failing;
    failing.failWrite = static_cast<int>(i);
    EXPECT_EQ(g->SaveProject(&failing), KX_GEN_FAIL) << i;
  }
  EXPECT_EQ(g->SaveProject(nullptr), KX_GEN_FAIL);
  EXPECT_EQ(g->LoadProject(nullptr), KX_GEN_FAIL);
  gentest::MemoryStream failing;
  failing.failRead = true;
  // The text is a good one, so the failure can come only from the read.
  failing.text = Saved(g.g);
  EXPECT_EQ(g->LoadProject(&failing), KX_GEN_FAIL);
}

// Damaged project texts: a load answers 0 or the failure code, and whatever it read saves as
// a text that loads again in full.
TEST_F(ASProject, DamagedTextsNeverHarmTheReader) {
  // A folder with its flag, a plain file and an escaped description give the damage more kinds of
  // line to hit.
  g->m_settings.ResourceFiles = {CKX_String(L"c:\\proj\\img\\"), CKX_String(L"c:\\proj\\a.txt")};
  g->m_settings.resourceSubfolders = {0, 1};
  g->m_settings.nvoInfo->kxls[0].nvos[0].description = CKX_String(L"x\\1y");
  const std::wstring text = Saved(g.g);
  // A fixed seed makes the rounds repeat, so the round number in a failure message is enough to
  // find the damaged text again.
  std::mt19937 random(98);
  // The literal is split because a hexadecimal escape takes in every hex digit that follows:
  // joined together, the "a" would become part of \xFFFF.
  const wchar_t alphabet[] =
      L"\r\n:*|-0123456789\\ \x01\xFFFF"
      L"aZ";
  // Whole keys and extreme counts, a negative one and the largest 32-bit signed value, for damage
  // that single characters would seldom produce.
  const std::vector<std::wstring> keys = {
      L"NVOSetting:", L"FunctionCount:", L"ClassName:", L"ResourceFiles:", L"FunctionMessageName:|",
      L"-1",          L"2147483647",     L"|"};
  for (int round = 0; round < 300; ++round) {
    const std::wstring damaged = mgtest::Damaged(text, random, alphabet, keys);
    KXINVOAssGeneratorImpl* other = Fresh();
    const HRESULT loaded = Load(other, damaged);
    EXPECT_TRUE(loaded == 0 || loaded == KX_GEN_FAIL);
    const std::wstring again = Saved(other);
    EXPECT_EQ(Load(Fresh(), again), 0) << "round " << round;
    // Each round makes two generators, one for the damaged text and one for the second load.
    // Releasing them here keeps 600 from piling up until TearDown, and pop_back keeps TearDown
    // from releasing them again.
    for (int made = 0; made < 2; ++made) {
      static_cast<KXIGenerator*>(others_.back())->Release();
      others_.pop_back();
    }
  }
}

// ---- Validation and the status summary.

class ASValidation : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = kxsupport::FreshTempPath(L"kxasval", L"dir");
    CreateDirectoryW(folder_.c_str(), nullptr);
    existing_ = folder_ + L"\\present.txt";
    // An empty file is enough, since the validation cases need it only to exist.
    FILE* file = _wfopen(existing_.c_str(), L"wb");
    fclose(file);
    g->SetHost(&host_);
    g->m_settings.SetApplicationDefaults(L"orders");
    g->m_settings.SetModel(Model());
  }
  void TearDown() override {
    g->SetHost(nullptr);
    // The file goes first because RemoveDirectoryW removes only an empty folder. A trial setup
    // file left behind by the validation would keep the folder in place too.
    DeleteFileW(existing_.c_str());
    RemoveDirectoryW(folder_.c_str());
  }
  int Validate() {
    // Clears the messages of the previous run, so that the lists compared afterwards belong to
    // this call alone.
    g->ClearMessages();
    return g->ValidateProject();
  }
  // Declared before the generator and therefore destroyed after it.
  gentest::Host host_;
  Generator g;
  std::wstring folder_, existing_;
};

TEST_F(ASValidation, EachProblemIsReported) {
  const std::wstring missing = L"c:\\nowhere\\gone.txt";
  const struct {
    const char* what;
    // A std::function rather than a plain function pointer, because the missing files case
    // captures the path by reference.
    std::function<void(NVOAssSettings&, const std::wstring& present)> change;
    std::vector<std::wstring> errors;
    std::vector<std::wstring> warnings;
  } cases[] = {
      {"a valid project", [](NVOAssSettings&, const std::wstring&) {}, {}, {}},
      {"existing files",
       [](NVOAssSettings& s, const std::wstring& present) {
         s.ResourceFiles = {CKX_String(present.c_str())};
         s.KXLibraryFiles = {CKX_String(present.c_str())};
         s.Win32DllFiles = {CKX_String(present.c_str())};
       },
       {},
       {}},
      {"no object at all",
       [](NVOAssSettings& s, const std::wstring&) { s.SetModel(new NVOsInfo); },
       {L"Error: No custom class user objects have been selected for deployment in the .NET Assembly."},
       {}},
      {"objects without a selected function pass",
       [](NVOAssSettings& s, const std::wstring&) { s.nvoInfo->kxls[0].nvos[0].funcs[0].selected = 0; },
       {},
       {}},
      {"an empty class name",
       [](NVOAssSettings& s, const std::wstring&) {
         s.nvoInfo->kxls[0].nvos[0].className = CKX_String(L"");
         s.nvoInfo->kxls[0].nvos[1].className = CKX_String(L"");  // no selected function: not checked
       },
       {L"Error: Web service name of user object \"n_orders\" is empty. "},
       {}},
      {"an empty method name, selected or not",
       [](NVOAssSettings& s, const std::wstring&) {
         // of_put is not selected, but its object is checked because of_get is, and the check then
         // covers the object's unselected functions as well.
         s.nvoInfo->kxls[0].nvos[0].funcs[1].messageName = CKX_String(L"");
       },
       {L"Error: Message name of function \"of_put\" of user object \"n_orders\" is empty. Function prototype is : "
        L"\"long of_put ()\"."},
       {}},
      {"the same method name and signature",
       [](NVOAssSettings& s, const std::wstring&) {
         // Both the method name and the signature are made equal to those of of_get. The result is
         // a warning, and the validation still answers 1.
         FuncInfo& put = s.nvoInfo->kxls[0].nvos[0].funcs[1];
         put.selected = 1;
         put.messageName = CKX_String(L"of_get");
         put.signature = CKX_String(L"(#6)#6");
       },
       {},
       {L"Warning: Two or more functions in user object \"n_orders\" have the same method name as \"of_get\"."}},
      {"the same method name, another signature",
       [](NVOAssSettings& s, const std::wstring&) {
         // Here of_put keeps its signature "(#6)" while of_get has "(#6)#6", so the shared name is
         // accepted without a warning.
         FuncInfo& put = s.nvoInfo->kxls[0].nvos[0].funcs[1];
         put.selected = 1;
         put.messageName = CKX_String(L"of_get");
       },
       {},
       {}},
      {"missing files",
       [&](NVOAssSettings& s, const std::wstring&) {
         // All three lists are checked in one run: the first missing file doesn't end the
         // validation, and the messages come in the order of resources, libraries, DLLs.
         s.ResourceFiles = {CKX_String(missing.c_str())};
         s.KXLibraryFiles = {CKX_String(missing.c_str())};
         s.Win32DllFiles = {CKX_String(missing.c_str())};
       },
       {L"Error: Resource file does not exist : " + missing,
        L"Error: Korvexstudio library file does not exist : " + missing,
        L"Error: Win32 dynamic library file does not exist: " + missing},
       {}},
  };
  for (const auto& c : cases) {
    // The cases edit the settings in place, so each starts from a new model and empty file lists.
    // Other settings carry over; a new case that changes one must also have it reset here.
    g->m_settings.SetModel(Model());
    g->m_settings.ResourceFiles.clear();
    g->m_settings.KXLibraryFiles.clear();
    g->m_settings.Win32DllFiles.clear();
    c.change(g->m_settings, existing_);
    EXPECT_EQ(Validate(), c.errors.empty() ? 1 : 0) << c.what;
    EXPECT_EQ(mgtest::MessageTexts(g->m_errors), c.errors) << c.what;
    EXPECT_EQ(mgtest::MessageTexts(g->m_warnings), c.warnings) << c.what;
  }
}

// A setup file name that cannot be created fails the validation and is kept, so that the
// build stops instead of leaving the package out without a word.
TEST_F(ASValidation, AnInvalidSetupFileNameFailsAndIsKept) {
  // The parent folder doesn't exist, so the setup file can't be created there.
  const std::wstring bad = folder_ + L"\\no such folder\\setup.msi";
  g->m_settings.SetupFileName = CKX_String(bad.c_str());
  EXPECT_EQ(Validate(), 0);
  ASSERT_EQ(mgtest::MessageTexts(g->m_errors).size(), 1u);
  EXPECT_EQ(mgtest::MessageTexts(g->m_errors)[0],
            L"Cannot create setup file. Please check that the setup file name is valid, the file is not read-only, "
            L"and the directory exists.");
  EXPECT_EQ(Text(g->m_settings.SetupFileName), bad);
  const std::wstring good = folder_ + L"\\setup.msi";
  g->m_settings.SetupFileName = CKX_String(good.c_str());
  EXPECT_EQ(Validate(), 1);
  EXPECT_FALSE(kxsupport::FileExists(good));  // the trial file is removed again
}

TEST_F(ASValidation, StatusSummaryCountsEveryObjectAndListsTheSelected) {
  NVOsInfo* model = Model();
  // Five objects, two with a selected function.
  NVOInfo extra;
  extra.name = CKX_String(L"n_more");
  extra.className = extra.name;
  extra.funcs.push_back(Function(L"of_m", L"()", 1));
  model->kxls[0].nvos.push_back(extra);
  model->kxls[0].nvos.push_back(NVOInfo());
  model->kxls[0].nvos.back().name = CKX_String(L"n_last");
  g->m_settings.SetModel(model);
  g->m_settings.Namespace = CKX_String(L"Orders");
  g->m_settings.ResourceFiles = {CKX_String(L"c:\\r\\a.txt")};
  g->m_settings.KXLibraryFiles = {CKX_String(L"c:\\proj\\lib\\orders.kxl")};
  // The count of 5 takes in n_orders, n_stock, n_empty, n_more and n_last. The list names n_orders
  // and n_more, the two with a selected function, and numbers them 1 and 2 by their place in the
  // list rather than in the model.
  const std::wstring plain = g->StatusSummary();
  EXPECT_EQ(plain,
            L".NET Assembly Generator Status\r\n\r\nNamespace: Orders\r\n\r\n"
            L"Only include functions with supported datatypes: No.\r\n\r\n"
            L"Number of selected user objects: 5\r\n"
            L"      1.   n_orders   (c:\\proj\\lib\\orders.kxl)   \r\n"
            L"      2.   n_more   (c:\\proj\\lib\\orders.kxl)   \r\n\r\n"
            L"Resource files: \r\n      c:\\r\\a.txt\r\n\r\n"
            L"Referenced .NET assembly files: \r\n\r\n"
            L"Korvexstudio library files:\r\n      c:\\proj\\lib\\orders.kxl\r\n\r\n");
  // The plain summary has no setup line. With a name set, the line appears between the datatype
  // answer and the object count.
  g->m_settings.SetupFileName = CKX_String(L"c:\\out\\setup.msi");
  g->m_settings.supportedTypesOnly = 1;
  KXIString* text = nullptr;
  // The parameter is declared as int* but receives the address of a string object, hence the cast.
  // The reference is the caller's, so the text is copied before the release.
  ASSERT_EQ(g->GetProjectStatus(reinterpret_cast<int*>(&text)), 0);
  const std::wstring summary = Text(text);
  text->Release();
  EXPECT_NE(summary.find(L"datatypes: Yes.\r\n\r\nSetup file name: c:\\out\\setup.msi\r\n\r\nNumber of"),
            std::wstring::npos);
}

}  // namespace
