// The web report container generator through its interfaces: the factory and the interface
// table with one count, its identity, the build overrides, the connection defaults below the
// registry root, the host's library list, every tag of its project lines, saves that fail,
// the run settings, the server profile, the object selection and its section, the status
// text, the run, and damaged definitions read without harm.
#include <windows.h>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/ocg_class_ids.h"
#include "base/ocg_generator_base.h"
#include "base/ocg_module.h"
#include "../../../framework/tests/reflection_doubles.h"
#include "base/tests/generator_host.h"
#include "base/tests/memory_stream.h"
#include "definition/wg_project.h"
#include "kxruntime/rt_class.h"
#include "kxsrvsupport/kxsrvsupport.h"
#include "kxsystem.h"
#include "object/wg_generator.h"
#include "sheet/wg_sheet.h"

namespace {

const wchar_t* const kRoot = L"Software\\KxTests\\gvwebgen_generator_tests";
const wchar_t* const kTarget = L"C:\\work\\app\\app.kxt";

std::wstring Text(KXIString* text) { return kxwg::Text(text); }

KXIString* Str(const wchar_t* text) {
  KXIString* made = nullptr;
  CreateKXIString(text, &made);
  return made;
}

using ocgtest::Boxes;

// A host named as the report container's target, whose application gives a library list
// (and no session).
struct Host : ocgtest::Host {
  Host() { hostName = L"app.kxt"; }
};

// A class definition of the name.
struct Named : doubles::Type {
  explicit Named(const wchar_t* text) : doubles::Type(text, KXI_CATEGORY_CLASS) {}
};

class Generator : public ::testing::Test {
 protected:
  void SetUp() override {
    ocgtest::EnterTestRoot(kRoot);
    kxocg::SetModule(GetModuleHandleW(nullptr));
    g_ = Make();
    g_->targetPath = kTarget;
    host_.application.libraryList = L"C:\\work\\app\\app.kxl;C:\\work\\lib\\reports.kxl";
    g_->SetHost(&host_);
  }
  void TearDown() override {
    g_->SetHost(nullptr);
    g_->Release();
    ocgtest::LeaveTestRoot(kRoot);
  }
  static KXIGVGGeneratorImpl* Make() {
    KXIGeneratorFactory* factory = nullptr;
    EXPECT_EQ(KxWgCreateFactory(&factory), 0);
    KXIUnknown* made = nullptr;
    EXPECT_EQ(factory->CreateGenerator(&made), 0);
    factory->Release();
    return static_cast<KXIGVGGeneratorImpl*>(static_cast<KXIGenerator2*>(made));
  }
  HRESULT Load(const std::wstring& text) {
    ocgtest::MemoryStream stream;
    stream.text = text;
    return g_->LoadProject(&stream);
  }
  std::wstring Saved() {
    ocgtest::MemoryStream stream;
    EXPECT_EQ(g_->SaveProject(&stream), 0);
    return stream.text;
  }
  // The line of the saved definition that starts with the tag, with its CR LF.
  std::wstring Line(const std::wstring& tag) {
    const std::wstring text = Saved();
    for (size_t at = 0; at < text.size();) {
      const size_t end = text.find(L'\n', at);
      const std::wstring line = text.substr(at, end == std::wstring::npos ? std::wstring::npos : end + 1 - at);
      if (line.rfind(tag, 0) == 0) return line;
      if (end == std::wstring::npos) break;
      at = end + 1;
    }
    return L"";
  }
  KXGGVGServerInfo& S() { return *g_->settings; }

  Host host_;
  KXIGVGGeneratorImpl* g_ = nullptr;
};

// Each interface id gives its part of one object with one count; KXIGenerator3 and unknown
// ids are refused with the out pointer left as it was.
TEST_F(Generator, EveryInterfaceAnswersWithOneCount) {
  struct Case {
    const GUID* iid;
    bool answered;
  } cases[] = {{&IID_KXIUnknown, true},          {&IID_KXIGenerator, true},   {&IID_KXIGenerator2, true},
               {&IID_KXIGeneratorDef, true},     {&IID_KXIGeneratorUI, true}, {&IID_KXIGeneratorRunProject, true},
               {&IID_KXIGenerator4, true},       {&IID_KXIGenerator3, false}, {&IID_KXIGeneratorHost, false},
               {&IID_KXIGeneratorMessage, false}};
  for (const Case& c : cases) {
    void* part = reinterpret_cast<void*>(0x1234);
    const HRESULT hr = g_->QueryInterface(*c.iid, &part);
    EXPECT_EQ(hr, c.answered ? 0 : KXG_FAIL);
    if (!c.answered) {
      EXPECT_EQ(part, reinterpret_cast<void*>(0x1234));
      continue;
    }
    auto* unknown = static_cast<KXIUnknown*>(part);
    // The part's count is the object's: AddRef through it gives the next count.
    EXPECT_EQ(unknown->AddRef(), 3u);
    EXPECT_EQ(unknown->Release(), 2u);
    void* back = nullptr;
    EXPECT_EQ(unknown->QueryInterface(IID_KXIGenerator2, &back), 0);
    EXPECT_EQ(back, static_cast<KXIGenerator2*>(g_));
    static_cast<KXIUnknown*>(back)->Release();
    EXPECT_EQ(unknown->Release(), 1u);
  }
  KXIGeneratorFactory* factory = nullptr;
  ASSERT_EQ(KxWgCreateFactory(&factory), 0);
  EXPECT_EQ(factory->CreateGenerator(nullptr), KXG_FAIL);
  EXPECT_EQ(factory->LockServer(1), 0);
  EXPECT_EQ(kxocg::LockCount(), 1);
  EXPECT_EQ(factory->LockServer(0), 0);
  EXPECT_EQ(factory->Release(), 0u);
}

// Registration puts the class id and the module's name in the run-time's generator
// registry below the registry root; unregistration takes them away.
TEST_F(Generator, RegistrationNamesTheModule) {
  const std::wstring key = std::wstring(kRoot) + L"\\Generators\\{93E9FD66-138B-11D3-BF8D-00C04F7947C2}";
  ASSERT_EQ(KxWgRegister(), 0);
  wchar_t module[MAX_PATH] = {};
  DWORD size = sizeof module;
  ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, key.c_str(), L"Module", RRF_RT_REG_SZ, nullptr, module, &size),
            ERROR_SUCCESS);
  EXPECT_STREQ(module, L"gvwebgen.dll");
  EXPECT_EQ(KxWgUnregister(), 0);
  HKEY gone = nullptr;
  EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &gone), ERROR_SUCCESS);
}

// The identity the IDE shows, and the slots with fixed answers.
TEST_F(Generator, ItsIdentityAndFixedAnswers) {
  KXIGeneratorDef* def = nullptr;
  ASSERT_EQ(g_->QueryInterface(IID_KXIGeneratorDef, reinterpret_cast<void**>(&def)), 0);
  GUID id = {};
  EXPECT_EQ(def->GetClassID(&id), 0);
  EXPECT_TRUE(RtIsEqualGuid(&id, &kxocg::kWebContainerGenerator));
  KXIString* text = nullptr;
  EXPECT_EQ(def->GetShortName(&text), 0);
  EXPECT_EQ(Text(text), L"Gridvale");
  text->Release();
  EXPECT_EQ(def->GetDescription(&text), 0);
  EXPECT_EQ(Text(text), L"Korvexstudio Gridvale Component Generator");
  text->Release();
  HICON* first = nullptr;
  HICON* second = nullptr;
  EXPECT_EQ(def->GetIcon(&first), 0);
  EXPECT_EQ(def->GetIcon(&second), 0);
  ASSERT_TRUE(first && *first);
  EXPECT_EQ(first, second);
  def->Release();

  int value = -1;
  EXPECT_EQ(g_->Reserved21(&value), 0);
  EXPECT_EQ(value, 1);  // an empty object selection is allowed
  EXPECT_EQ(g_->IsImplementingInterface(&value), 0);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(g_->Reserved16(&value), 0);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(g_->Reserved11(), KXG_FAIL);
  KXIGeneratorRunProject* run = nullptr;
  ASSERT_EQ(g_->QueryInterface(IID_KXIGeneratorRunProject, reinterpret_cast<void**>(&run)), 0);
  EXPECT_EQ(run->Debug(), KXG_FAIL);
  uint8_t flag = 7;
  EXPECT_EQ(run->GetRunFlag(&flag), 0);
  EXPECT_EQ(flag, 0);
  run->Release();
  KXIStringList* messages = nullptr;
  EXPECT_EQ(g_->GetMessages(&messages), E_FAIL);
  EXPECT_EQ(messages, nullptr);
}

// The overrides: names in any case; the port's leading digits; LiveEdit "TRUE" and "FALSE"
// only; the component generator's login overrides are not this generator's.
TEST_F(Generator, BuildOverrides) {
  struct Case {
    const wchar_t* name;
    const wchar_t* value;
    HRESULT set;
    const wchar_t* get;  // after the set (null: the get fails)
  } cases[] = {
      {L"port", L"80x", 0, L"80"},
      {L"PORT", L"abc", 0, L"0"},
      {L"ServerName", L"reports.example", 0, L"reports.example"},
      {L"LiveEdit", L"TRUE", 0, L"TRUE"},
      {L"liveedit", L"FALSE", 0, L"FALSE"},
      {L"LiveEdit", L"yes", KXG_FAIL, L"FALSE"},
      {L"Password", L"secret", KXG_FAIL, nullptr},
      {L"ServerProfile", L"p", KXG_FAIL, nullptr},
      {L"LoginUser", L"u", KXG_FAIL, nullptr},
      {L"Other", L"1", KXG_FAIL, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::string(c.name, c.name + wcslen(c.name)));
    KXIString* name = Str(c.name);
    KXIString* value = Str(c.value);
    EXPECT_EQ(g_->SetBuildOverride(name, value), c.set);
    KXIString* got = reinterpret_cast<KXIString*>(0x1);
    const HRESULT hr = g_->GetBuildOverride(name, &got);
    if (c.get) {
      EXPECT_EQ(hr, 0);
      EXPECT_EQ(Text(got), c.get);
      if (got) got->Release();
    } else {
      EXPECT_EQ(hr, KXG_FAIL);
      EXPECT_EQ(got, nullptr);
    }
    name->Release();
    value->Release();
  }
}

// A new project takes the connection defaults below the registry root, the password
// protected there; without the key the loopback host, the default login and port 9000.
TEST_F(Generator, NewProjectsTakeTheConnectionDefaults) {
  ASSERT_EQ(g_->NewProject(), 0);
  EXPECT_EQ(Text(S().hostName), L"localhost");
  EXPECT_EQ(Text(S().loginId), L"vdghmbvy");
  EXPECT_EQ(Text(S().password), L"");
  EXPECT_EQ(S().port, 9000);

  kxocg::ConnectionDefaults values;
  values.server = L"reports.example";
  values.port = 9123;
  values.loginId = L"jag";
  values.password = L"Pa55-word-16char";
  ASSERT_TRUE(kxocg::WriteConnectionDefaults(values));
  ASSERT_EQ(g_->NewProject(), 0);
  EXPECT_EQ(Text(S().hostName), L"reports.example");
  EXPECT_EQ(Text(S().loginId), L"jag");
  EXPECT_EQ(Text(S().password), L"Pa55-word-16char");
  EXPECT_EQ(S().port, 9123);
  // What the registry holds is not the password.
  wchar_t stored[512] = {};
  DWORD size = sizeof stored;
  const std::wstring key = std::wstring(kRoot) + L"\\Connection\\Ocelin";
  ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, key.c_str(), L"LogPass", RRF_RT_REG_SZ, nullptr, stored, &size),
            ERROR_SUCCESS);
  EXPECT_EQ(std::wstring(stored).find(L"Pa55"), std::wstring::npos);
  EXPECT_FALSE(std::wstring(stored).empty());
}

// The host's list: every piece becomes a library, the one after a last ";" included, each
// merged into the consolidated library at first; the text is the live-edit path.
TEST_F(Generator, TheHostsLibraryListGivesTheLibraries) {
  struct Case {
    const wchar_t* list;
    std::vector<std::wstring> libraries;
  } cases[] = {
      {L"a;b;", {L"a", L"b", L""}},
      {L"C:\\x\\one.kxl", {L"C:\\x\\one.kxl"}},
      {L"", {L""}},
  };
  for (const Case& c : cases) {
    host_.application.libraryList = c.list;
    g_->SetHost(&host_);
    EXPECT_EQ(g_->libraries, c.libraries);
    EXPECT_EQ(g_->libraryFlags, std::vector<int32_t>(c.libraries.size(), 0));
    EXPECT_EQ(g_->liveEditLibraryList, c.list);
  }
}

// A project with every value away from its default.
void Fill(KXIGVGGeneratorImpl& g) {
  KXGGVGServerInfo& s = *g.settings;
  kxwg::SetText(&s.packageName, L"reports");
  kxwg::SetText(&s.packageComments, L"Report\r\nserving\r\n\r\ncomponent");
  kxwg::SetText(&s.componentName, L"web_reports");
  kxwg::SetText(&s.hostName, L"server.example");
  kxwg::SetText(&s.loginId, L"admin");
  kxwg::SetText(&s.password, L"abcdefghijklmnop");  // sixteen characters
  s.port = 9123;
  s.timeout = 30;
  s.version = 7;
  s.instancePooling = 0;
  s.threadSafe = 0;
  s.saveLogin = 1;
  s.trace = 1;
  s.liveEditing = 1;
  Named first(L"n_first"), second(L"n_second");
  KXIClassDef* both[] = {&first, &second};
  g.SetObjects(both, 2);
  g.libraryFlags = {1, 0};
  g.consolidateNewLibraries = 0;
  g.includeUnreferenced = 1;
  g.consolidatedLibrary = L"C:\\work\\app\\out\\all.kxl";
  g.resourceFile = L"C:\\work\\app\\res.kxr";
  g.databaseProfile = L"Sales DB";
  g.liveEditLibraryList = L"C:\\work\\app\\app.kxl;C:\\work\\lib\\reports.kxl";
}

// Every tag's line as written, and a load of it gives the project back with the same lines.
TEST_F(Generator, EveryTagIsWrittenAndReadBack) {
  Fill(*g_);
  const std::wstring text = Saved();
  const std::wstring comment = L"Report\u2028serving\u2028\u2028component";
  EXPECT_EQ(text.substr(0, text.find(L"SERVERINFO:")),
            L"PROJVERS:1\r\nPACKAGE:reports\t" + comment + L"\r\nCOMPONENT:web_reports\t0\t1\t30\t7\t0\r\n");
  EXPECT_NE(text.find(L"\r\nSERVICEOBJS:2\tn_first\tn_second\r\n"), std::wstring::npos);
  EXPECT_NE(text.find(L"\r\nCONSOLIDATEDKXD:0\tout\\all.kxl\r\n"), std::wstring::npos);
  EXPECT_NE(text.find(L"\r\nLIBS:2\tapp.kxl\t1\t..\\lib\\reports.kxl\t0\r\n"), std::wstring::npos);
  EXPECT_NE(text.find(L"\r\nKXR:res.kxr\r\n"), std::wstring::npos);
  EXPECT_NE(text.find(L"\r\nMISC:1\t1\tSales DB\r\n"), std::wstring::npos);
  EXPECT_NE(text.find(L"\r\nAPPLIBLIST:app.kxl;..\\lib\\reports.kxl\r\n"), std::wstring::npos);
  EXPECT_EQ(text.substr(text.size() - 19), L"\r\nSERVERPROFILE: \r\n");
  // The saved login: two tabs, then the stored form, never the password.
  const std::wstring server = Line(L"SERVERINFO:");
  EXPECT_EQ(server.rfind(L"SERVERINFO:server.example\t9123\tadmin\t1\t\t", 0), 0u) << server.c_str();
  EXPECT_EQ(text.find(L"abcdefghijklmnop"), std::wstring::npos);
  EXPECT_EQ(g_->modified, 0);

  KXIGVGGeneratorImpl* other = Make();
  other->targetPath = kTarget;
  other->SetHost(&host_);
  ocgtest::MemoryStream stream;
  stream.text = text;
  ASSERT_EQ(other->LoadProject(&stream), 0);
  const KXGGVGServerInfo& s = *other->settings;
  EXPECT_EQ(Text(s.packageComments), L"Report\r\nserving\r\n\r\ncomponent");
  EXPECT_EQ(Text(s.password), L"abcdefghijklmnop");
  EXPECT_EQ(s.port, 9123);
  EXPECT_EQ(s.version, 7);
  EXPECT_EQ(s.timeout, 30);
  EXPECT_EQ(s.liveEditing, 1);
  EXPECT_EQ(other->libraryFlags, (std::vector<int32_t>{1, 0}));
  EXPECT_EQ(other->consolidatedLibrary, L"C:\\work\\app\\out\\all.kxl");
  EXPECT_EQ(other->liveEditLibraryList, L"C:\\work\\app\\app.kxl;C:\\work\\lib\\reports.kxl");
  EXPECT_EQ(other->databaseProfile, L"Sales DB");
  EXPECT_EQ(other->ServiceClassNames(), (std::vector<std::wstring>{L"n_first", L"n_second"}));
  ocgtest::MemoryStream again;
  ASSERT_EQ(other->SaveProject(&again), 0);
  EXPECT_EQ(again.text, text);
  other->SetHost(nullptr);
  other->Release();
}

// Rows of single lines read into a fresh project.
TEST_F(Generator, LinesReadAsTheirRowsSay) {
  struct Case {
    const char* label;
    std::wstring text;
    void (*check)(KXIGVGGeneratorImpl& g);
  } cases[] = {
      {"a SERVERINFO of 0 is the defaults whatever follows", L"SERVERINFO:0\tother\t1\tx\t1\tZZ\r\n",
       [](KXIGVGGeneratorImpl& g) {
         EXPECT_EQ(Text(g.settings->hostName), L"localhost");
         EXPECT_EQ(Text(g.settings->loginId), L"vdghmbvy");
         EXPECT_EQ(g.settings->port, 9000);
         EXPECT_EQ(g.settings->saveLogin, 0);
       }},
      {"no saved login leaves the password", L"SERVERINFO:h\t77\tu\t0\t\r\n",
       [](KXIGVGGeneratorImpl& g) {
         EXPECT_EQ(Text(g.settings->hostName), L"h");
         EXPECT_EQ(g.settings->port, 77);
         EXPECT_EQ(Text(g.settings->password), L"default-pw");
       }},
      {"a blank field reads empty", L"PACKAGE: \t \r\nCOMPONENT: \t1\t0\t0\t0\t1\r\n",
       [](KXIGVGGeneratorImpl& g) {
         EXPECT_EQ(Text(g.settings->packageName), L"");
         EXPECT_EQ(Text(g.settings->packageComments), L"");
         EXPECT_EQ(Text(g.settings->componentName), L"");
       }},
      {"a tag counts only at the start of a line", L"PACKAGE:real\r\nxPACKAGE:fake\r\n  PACKAGE:fake2\r\n",
       [](KXIGVGGeneratorImpl& g) { EXPECT_EQ(Text(g.settings->packageName), L"real"); }},
      {"form feeds separate like tabs", L"COMPONENT:c\f2\f1\f15\f3\f0\r\n",
       [](KXIGVGGeneratorImpl& g) {
         EXPECT_EQ(g.settings->instancePooling, 1);
         EXPECT_EQ(g.settings->trace, 1);
         EXPECT_EQ(g.settings->timeout, 15);
         EXPECT_EQ(g.settings->version, 3);
         EXPECT_EQ(g.settings->threadSafe, 0);
       }},
      {"version 0 and an unknown tag change nothing", L"PROJVERS:0\r\nWHAT:1\r\nPACKAGE:p\r\n",
       [](KXIGVGGeneratorImpl& g) { EXPECT_EQ(Text(g.settings->packageName), L"p"); }},
      {"a library not in the list is ignored", L"LIBS:3\tgone.kxl\t1\tapp.kxl\t1\t..\\lib\\reports.kxl\t0\r\n",
       [](KXIGVGGeneratorImpl& g) {
         EXPECT_EQ(g.libraryFlags, (std::vector<int32_t>{1, 0}));
       }},
      {"a short LIBS line stops at its last pair", L"LIBS:2\tapp.kxl\t1\t..\\lib\\reports.kxl\r\n",
       [](KXIGVGGeneratorImpl& g) {
         EXPECT_EQ(g.libraryFlags, (std::vector<int32_t>{1, 0}));
       }},
      {"MISC without a profile field", L"MISC:1\t0\r\n",
       [](KXIGVGGeneratorImpl& g) {
         EXPECT_EQ(g.settings->liveEditing, 1);
         EXPECT_EQ(g.databaseProfile, L"");
       }},
      {"SERVICEOBJS counts its names", L"SERVICEOBJS:2\ta\tb\tc\r\n",
       [](KXIGVGGeneratorImpl& g) {
         EXPECT_EQ(g.ServiceClassNames(), (std::vector<std::wstring>{L"a", L"b"}));
       }},
      {"a last line without its line end", L"KXR:res.kxr",
       [](KXIGVGGeneratorImpl& g) { EXPECT_EQ(g.resourceFile, L"C:\\work\\app\\res.kxr"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TearDown();
    SetUp();
    kxwg::SetText(&S().password, L"default-pw");
    ASSERT_EQ(Load(c.text), 0);
    c.check(*g_);
  }
}

// Texts with control characters are written as blanks; empty texts as one blank.
TEST_F(Generator, WrittenTextsHoldNoSeparators) {
  kxwg::SetText(&S().packageName, L"a\tb\rc\nd\fe");
  kxwg::SetText(&S().componentName, L"");
  EXPECT_EQ(Line(L"PACKAGE:"), L"PACKAGE:a b c d e\t \r\n");
  EXPECT_EQ(Line(L"COMPONENT:").rfind(L"COMPONENT: \t1\t", 0), 0u);
  S().saveLogin = 0;
  EXPECT_EQ(Line(L"SERVERINFO:"), L"SERVERINFO:localhost\t9000\tvdghmbvy\t0\t\r\n");
}

// A save that fails or writes short fails and keeps the project modified; without a target
// the run settings cannot be stored, which fails the save too.
TEST_F(Generator, FailedSavesKeepTheProjectModified) {
  struct Case {
    const char* label;
    int failWrite, shortWrite;
    bool target;
  } cases[] = {{"a failing write", 2, -1, true}, {"a short write", -1, 4, true}, {"no target", -1, -1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    g_->modified = 1;
    g_->targetPath = c.target ? kTarget : L"";
    ocgtest::MemoryStream stream;
    stream.failWrite = c.failWrite;
    stream.shortWrite = c.shortWrite;
    EXPECT_EQ(g_->SaveProject(&stream), KXG_FAIL);
    EXPECT_EQ(g_->modified, 1);
  }
  g_->targetPath = kTarget;
  ocgtest::MemoryStream stream;
  EXPECT_EQ(g_->SaveProject(&stream), 0);
  EXPECT_EQ(g_->modified, 0);
  // A read that fails changes nothing.
  kxwg::SetText(&S().packageName, L"kept");
  stream.failRead = true;
  EXPECT_EQ(g_->LoadProject(&stream), KXG_FAIL);
  EXPECT_EQ(Text(S().packageName), L"kept");
}

// The run settings go to "ProjectRunInfo\NAME" relative to the target's folder and come
// back absolute.
TEST_F(Generator, RunSettingsAreStoredWithTheProject) {
  kxwg::SetText(&g_->runSettings.application, L"C:\\work\\app\\bin\\app.exe");
  kxwg::SetText(&g_->runSettings.arguments, L"-x 1");
  kxwg::SetText(&g_->runSettings.startIn, L"C:\\work\\app\\bin");
  ocgtest::MemoryStream stream;
  stream.projectName = L"webproj";
  ASSERT_EQ(g_->SaveProject(&stream), 0);
  wchar_t value[260] = {};
  DWORD size = sizeof value;
  const std::wstring key = std::wstring(kRoot) + L"\\ProjectRunInfo\\webproj";
  ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, key.c_str(), L"Application", RRF_RT_REG_SZ, nullptr, value, &size),
            ERROR_SUCCESS);
  EXPECT_STREQ(value, L"bin\\app.exe");
  KXIGVGGeneratorImpl* other = Make();
  other->targetPath = kTarget;
  stream.readAt = 0;
  ASSERT_EQ(other->LoadProject(&stream), 0);
  EXPECT_EQ(Text(other->runSettings.application), L"C:\\work\\app\\bin\\app.exe");
  EXPECT_EQ(Text(other->runSettings.arguments), L"-x 1");
  other->Release();
}

// A profile named by the project overrides the saved server values; a missing one is
// dropped with a warning and the project marked modified; an empty name looks none up.
TEST_F(Generator, TheServerProfileWinsOrIsDropped) {
  IOclProfileManager* manager = nullptr;
  ASSERT_EQ(CreateOcelinProfileManager(IID_IOclProfileManager, reinterpret_cast<void**>(&manager)), S_OK);
  IKX_Profile* profile = nullptr;
  ASSERT_EQ(manager->CreateProfile(L"Reports", &profile), S_OK);
  profile->SetProperty(L"HostName", L"profile.example");
  profile->SetProperty(L"Port", L"9444");
  profile->SetProperty(L"UserName", L"puser");
  profile->SetProperty(L"Password", L"ppass");
  ASSERT_EQ(profile->Save(1), S_OK);
  profile->Release();
  manager->Release();

  Boxes boxes;
  ASSERT_EQ(Load(L"SERVERINFO:saved\t1\tsuser\t0\t\r\nSERVERPROFILE:Reports\r\n"), 0);
  EXPECT_EQ(Text(S().hostName), L"profile.example");
  EXPECT_EQ(S().port, 9444);
  EXPECT_EQ(Text(S().loginId), L"puser");
  EXPECT_EQ(Text(S().password), L"ppass");
  EXPECT_EQ(g_->modified, 0);
  EXPECT_TRUE(boxes.shown.empty());

  ASSERT_EQ(Load(L"SERVERPROFILE: \r\n"), 0);
  EXPECT_EQ(g_->modified, 0);
  EXPECT_TRUE(boxes.shown.empty());

  ASSERT_EQ(Load(L"SERVERPROFILE:Gone\r\n"), 0);
  EXPECT_EQ(Text(S().profileName), L"");
  EXPECT_EQ(g_->modified, 1);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0], L"Warning|The application server profile used by this project does not exist!");

  // Refreshing: a profile that went away is dropped the same way.
  kxwg::SetText(&S().profileName, L"Gone");
  g_->modified = 0;
  KXIGenerator4* four = nullptr;
  ASSERT_EQ(g_->QueryInterface(IID_KXIGenerator4, reinterpret_cast<void**>(&four)), 0);
  EXPECT_EQ(four->RefreshServerSettings(), 0);
  four->Release();
  EXPECT_EQ(g_->modified, 1);
  EXPECT_EQ(boxes.shown.size(), 2u);

  // Refreshing with the pages made: a profile whose values changed reaches the Server Host
  // page's record.
  KXIGeneratorUI* ui = nullptr;
  ASSERT_EQ(g_->QueryInterface(IID_KXIGeneratorUI, reinterpret_cast<void**>(&ui)), 0);
  ASSERT_EQ(ui->CreatePages(1, nullptr), 0);
  ui->Release();
  ASSERT_TRUE(g_->sheet);
  kxwg::SetText(&S().profileName, L"Reports");
  kxwg::SetText(&S().hostName, L"old.example");
  ASSERT_EQ(g_->QueryInterface(IID_KXIGenerator4, reinterpret_cast<void**>(&four)), 0);
  EXPECT_EQ(four->RefreshServerSettings(), 0);
  four->Release();
  EXPECT_EQ(Text(g_->sheet->serverPage->info.hostName), L"profile.example");
  EXPECT_EQ(g_->sheet->serverPage->info.port, 9444);
  EXPECT_EQ(boxes.shown.size(), 2u);
}

// The object selection: the first one after creation marks nothing; the ones after it do, the
// same names do not; none clears the service classes.
TEST_F(Generator, SelectionsBecomeTheServiceClasses) {
  Named a(L"n_a"), b(L"n_b"), c(L"n_c");
  KXIClassDef* ab[] = {&a, &b};
  KXIClassDef* ba[] = {&b, &a};
  KXIClassDef* ac[] = {&a, &c};
  ASSERT_EQ(g_->SetObjects(ab, 2), 0);
  EXPECT_EQ(g_->modified, 0);
  ASSERT_EQ(g_->SetObjects(ba, 2), 0);
  EXPECT_EQ(g_->modified, 0);
  EXPECT_EQ(g_->ServiceClassNames(), (std::vector<std::wstring>{L"n_b", L"n_a"}));
  ASSERT_EQ(g_->SetObjects(ac, 2), 0);
  EXPECT_EQ(g_->modified, 1);
  ASSERT_EQ(g_->SetObjects(nullptr, 0), 0);
  EXPECT_EQ(S().serviceClasses, nullptr);
  EXPECT_EQ(Line(L"SERVICEOBJS:"), L"SERVICEOBJS:0\r\n");
}

// The build list's section: written as GENBC; read from GENBC or GENUI; anything else is
// refused; libraries missing from the session's list are named in box 1169.
TEST_F(Generator, TheBuildListSection) {
  KXIGeneratorUI* ui = nullptr;
  ASSERT_EQ(g_->QueryInterface(IID_KXIGeneratorUI, reinterpret_cast<void**>(&ui)), 0);
  ocgtest::MemoryStream empty;
  EXPECT_EQ(ui->SaveUI(&empty), 0);
  EXPECT_EQ(empty.text, L"GENBC00000000\r\n");

  Boxes boxes;
  ocgtest::MemoryStream read;
  read.text = L"GENBC00000031\r\nL\tapp.kxl\r\nO\tn_first\r\nO\tn_two\r\n";
  EXPECT_EQ(ui->LoadUI(&read), 0);
  ASSERT_TRUE(g_->sheet);
  EXPECT_EQ(g_->sheet->selectedLibraries, (std::vector<std::wstring>{L"app.kxl"}));
  EXPECT_EQ(g_->sheet->selectedServiceClasses, (std::vector<std::wstring>{L"n_first", L"n_two"}));
  ASSERT_EQ(boxes.shown.size(), 1u);  // this test's session has no library list
  EXPECT_NE(boxes.shown[0].find(L"\tapp.kxl\r\n"), std::wstring::npos);
  ocgtest::MemoryStream written;
  EXPECT_EQ(ui->SaveUI(&written), 0);
  EXPECT_EQ(written.text, read.text);

  ocgtest::MemoryStream old;
  old.text = L"GENUI00000011\nL\tapp.kxl\r\n";
  EXPECT_EQ(ui->LoadUI(&old), 0);
  ocgtest::MemoryStream bad;
  bad.text = L"GENXX00000000\r\n";
  EXPECT_EQ(ui->LoadUI(&bad), KXG_FAIL);
  ui->Release();
}

// The status text names the project's values as they stand and lists every message.
TEST_F(Generator, TheProjectStatusText) {
  Fill(*g_);
  kxwg::SetText(&S().packageName, L"100%s");
  for (int i = 0; i < 300; ++i) g_->generationMessages.Add((L"message " + std::to_wstring(i)).c_str());
  KXIString* status = nullptr;
  ASSERT_EQ(g_->GetProjectStatus(reinterpret_cast<int*>(&status)), 0);
  const std::wstring text = Text(status);
  status->Release();
  EXPECT_EQ(
      text.rfind(L"Web GV Container Generator Project Status\r\r\n\r\r\nApplication server package name:  100%s", 0),
      0u);
  EXPECT_NE(text.find(L"Application server port number:  9123"), std::wstring::npos);
  EXPECT_NE(text.find(L"Save login info in project:  yes\r\r\n  n_first\r\r\n  n_second\r\r\n\r\r\nGeneration"),
            std::wstring::npos);
  EXPECT_EQ(text.substr(text.size() - 13), L"  message 299");
  EXPECT_EQ(g_->GetProjectStatus(nullptr), KXG_FAIL);
}

// Running: an empty path and a path holding a quote are refused with their boxes; a
// program that cannot start gives the launch error.
TEST_F(Generator, RunRefusesWhatCannotStart) {
  struct Case {
    const wchar_t* application;
    const wchar_t* box;
  } cases[] = {
      {L"   ", L"Run Project Error|The application executable file name cannot be empty."},
      {L"C:\\x\" & calc.exe", L"Run Project Error|Error launching \"C:\\x\" & calc.exe\"."},
      {L"C:\\nowhere\\missing.exe", L"Run Project Error|Error launching \"C:\\nowhere\\missing.exe\"."},
  };
  KXIGeneratorRunProject* run = nullptr;
  ASSERT_EQ(g_->QueryInterface(IID_KXIGeneratorRunProject, reinterpret_cast<void**>(&run)), 0);
  for (const Case& c : cases) {
    Boxes boxes;
    kxwg::SetText(&g_->runSettings.application, c.application);
    EXPECT_EQ(run->Run(), 0);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].rfind(c.box, 0), 0u);
  }
  run->Release();
}

// Damaged definitions load without harm: every answer is 0 or the failure code.
TEST_F(Generator, DamagedDefinitionsLoadWithoutHarm) {
  Fill(*g_);
  const std::wstring valid = Saved();
  std::mt19937 random(41);
  const wchar_t pieces[] = {L'\t', L'\r', L'\n', L'\f', L' ', L'0', L'9', L'-', L':', L'\\', L';', 0x2028, 0xD800};
  for (int round = 0; round < 400; ++round) {
    std::wstring text = valid;
    const int edits = 1 + static_cast<int>(random() % 12);
    for (int e = 0; e < edits && !text.empty(); ++e) {
      const size_t at = random() % text.size();
      switch (random() % 4) {
        case 0:
          text[at] = pieces[random() % (sizeof pieces / sizeof pieces[0])];
          break;
        case 1:
          text.erase(at, 1 + random() % 20);
          break;
        case 2:
          text.insert(at, 1, static_cast<wchar_t>(random() % 0x10000));
          break;
        default:
          text.insert(at, text.substr(random() % text.size(), random() % 40));
          break;
      }
    }
    KXIGVGGeneratorImpl* other = Make();
    other->targetPath = kTarget;
    ocgtest::MemoryStream stream;
    stream.text = text;
    const HRESULT hr = other->LoadProject(&stream);
    EXPECT_TRUE(hr == 0 || hr == KXG_FAIL);
    ocgtest::MemoryStream saved;
    other->SaveProject(&saved);
    other->Release();
  }
  // Odd bytes and an empty section.
  KXIGVGGeneratorImpl* other = Make();
  ocgtest::MemoryStream stream;
  EXPECT_EQ(other->LoadProject(&stream), 0);
  other->Release();
}

}  // namespace
