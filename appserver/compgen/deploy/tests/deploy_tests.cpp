// The component deployment over the scripted ORB: the project checked before any request,
// the server's version and kind refused, the cookies raised into the upload's folder, the
// package, component and server properties sent (live editing, "[2]" services), the IDL
// sent without its name lines with typedefs ahead of their users, the Java package check,
// the busy wait's end, the objects of a project, the status text, and the deployment over
// damaged repository replies.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "base/ocg_class_ids.h"
#include "base/ocg_module.h"
#include "deploy/ocg_deploy.h"
#include "deploy/tests/deploy_support.h"
#include "kxcommon/kc_lib.h"
#include "kxcommon/kc_pool.h"
#include "kxcompiler/kxcompiler.h"
#include "kxoclclient/ocelin_clients.h"
#include "kxruntime/rt_session.h"

namespace {

using deploytest::Properties;
using deploytest::RandomScript;

const char kPassword[] = "pw-Deploy-77";

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// The value a define request sends for a property ("" when it sends none; blanks as "\s").
std::string Sent(const std::string& request, const std::string& name) {
  const std::string key = "string:" + name + " string:";
  const size_t at = request.find(key);
  if (at == std::string::npos) return "<none>";
  const size_t start = at + key.size();
  const size_t end = request.find(' ', start);
  return request.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

class Deploy : public ::testing::Test {
 protected:
  void SetUp() override {
    kxocg::SetModule(GetModuleHandleW(nullptr));
    base_.system = 1;
    account_.ancestor = &base_;
    count_.name = L"il_count";
    count_.type = &long_;
    grid_.name = L"il_grid";
    grid_.type = &long_;
    grid_.arrayKind = KXI_ARRAY_UNBOUNDED;
    account_.variables = {&count_, &grid_};
    service_.ancestor = &base_;
    service_.variables = {&count_};
    for (doubles::Script* script : {&start_, &stop_, &run_}) {
      script->returnType = &none_;
      service_.scripts.push_back(script);
    }
    start_.name = L"start";
    stop_.name = L"stop";
    run_.name = L"run";
    host_.application.classes[L"n_account"] = &account_;
    host_.application.classes[L"n_service"] = &service_;
    host_.lines.clear();
    g_ = new deploytest::Generator();
    g_->AddRef();
    g_->SetHost(&host_);
    KXGOCGServerInfo& info = *g_->info;
    kxocg::ReplaceString(&info.packageName, L"bank");
    kxocg::ReplaceString(&info.hostName, L"appserver");
    kxocg::ReplaceString(&info.loginId, L"admin");
    kxocg::ReplaceString(&info.password, std::wstring(kPassword, kPassword + sizeof kPassword - 1).c_str());
    info.port = 9000;
    Select({&account_});
    // One library deployed on its own: no consolidated library is needed.
    g_->TakeLibraryList(L"C:\\apps\\bank.kxl");
    g_->libraryFlags[0] = 1;
  }
  void TearDown() override {
    g_->SetHost(nullptr);
    g_->Release();
    delete g_;
  }
  void Select(std::vector<doubles::Type*> classes) {
    std::vector<KXIClassDef*> definitions(classes.begin(), classes.end());
    g_->ignoreNextObjectChange = 1;
    kxocg::SetObjects(*g_, definitions.data(), static_cast<uint32_t>(definitions.size()));
  }
  KXGOCGComponentInfo& Component(int i) { return g_->info->components[i]; }
  std::vector<std::wstring> Collected() {
    std::vector<std::wstring> texts;
    KXIStringList* list = nullptr;
    if (g_->GetCollectedMessages(&list, E_FAIL) != S_OK || !list) return texts;
    uint32_t count = 0;
    list->GetCount(&count);
    for (uint32_t i = 0; i < count; ++i) {
      KXIString* text = nullptr;
      list->GetAt(i, &text);
      texts.push_back(doubles::TextOf(text));
      if (text) text->Release();
    }
    list->Release();
    return texts;
  }
  std::vector<std::wstring> Generation() const {
    std::vector<std::wstring> texts;
    for (int i = 0; i < g_->generationMessages.GetCount(); ++i) texts.push_back(g_->generationMessages.GetAt(i));
    return texts;
  }
  bool Reported(UINT id) {
    const std::wstring text = kxocg::LoadText(id);
    const std::wstring head = text.substr(0, text.find(L'%'));
    for (const std::wstring& shown : Collected())
      if (shown.find(head) != std::wstring::npos) return true;
    for (const std::wstring& shown : Generation())
      if (shown.find(head) != std::wstring::npos) return true;
    return false;
  }

  deploytest::Orb orb_;
  deploytest::Host host_;
  doubles::Type base_{L"nonvisualobject", KXI_CATEGORY_CLASS};
  doubles::Type account_{L"n_account", KXI_CATEGORY_CLASS};
  doubles::Type service_{L"n_service", KXI_CATEGORY_CLASS};
  doubles::Type long_{L"long", KXI_CATEGORY_SIMPLE};
  doubles::Type none_{L"", KXI_CATEGORY_SIMPLE};
  doubles::Variable count_, grid_;
  doubles::Script start_, stop_, run_;
  deploytest::Generator* g_ = nullptr;
};

// The project's checks and the server's refusals, each with the text it reports and where
// the build stops: nothing reaches the server before the project is checked.
TEST_F(Deploy, ChecksAndRefusalsStopTheBuildWhereTheyBelong) {
  struct Case {
    const char* label;
    void (*spoil)(deploytest::Generator& g);
    std::string script;
    UINT reported;
    bool anyRequest;          // whether the server heard more than the busy wait
    const char* lastRequest;  // an operation that must not come (null: none)
  } cases[] = {
      {"no libraries", [](deploytest::Generator& g) { g.TakeLibraryList(nullptr); }, "", 1121, false, nullptr},
      {"a merged library without a consolidated one", [](deploytest::Generator& g) { g.libraryFlags[0] = 0; }, "", 61,
       false, nullptr},
      {"an empty package name", [](deploytest::Generator& g) { kxocg::ReplaceString(&g.info->packageName, L""); }, "",
       63, false, nullptr},
      {"a package named as a component",
       [](deploytest::Generator& g) { kxocg::ReplaceString(&g.info->components[0].componentName, L"BANK"); }, "", 62,
       false, nullptr},
      {"the server down", nullptr, "createSession=status=7\n", 1106, false, "lookup"},
      {"old web services on a 6 server", [](deploytest::Generator& g) { g.info->components[0].serverWebService = 1; },
       "getServerVersion=string:6.0\n", 133, true, "lookup"},
      {"EJB web services on a 5 server", [](deploytest::Generator& g) { g.info->components[0].ejbWebService = 1; },
       "getServerVersion=string:5.1\n", 134, true, "lookup"},
      {"a plug-in server in the older edition", nullptr, "isKxServerPlugin=boolean:1\n", 10042, true, "lookup"},
      {"a proxy server in the edition", [](deploytest::Generator& g) { g.classId = kxocg::kComponentGeneratorEdition; },
       "isKxServerPlugin=boolean:0\nisEjbProxyServer=boolean:1\n", 10043, true, "lookup"},
      {"a consolidated library in a relative folder",
       [](deploytest::Generator& g) {
         g.libraryFlags[0] = 0;
         kxocg::ReplaceString(&g.consolidatedLibrary, L"sub\\all.kxl");
       },
       "", 57, true, "put"},
      {"EJB web services without a Java package",
       [](deploytest::Generator& g) { g.info->components[0].ejbWebService = 1; }, "", 1183, true, "define"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TearDown();
    SetUp();
    if (c.spoil) c.spoil(*g_);
    orb_.Script(c.script);
    EXPECT_EQ(kxocg::Build(*g_), KX_GEN_FAIL);
    EXPECT_TRUE(Reported(c.reported)) << c.reported;
    const std::vector<std::string> requests = orb_.Requests();
    // The wait for a busy server comes whatever stopped the build; nothing else reaches the
    // server before the project is checked.
    bool asked = false;
    for (const std::string& request : requests) {
      const std::string operation = request.substr(0, request.find(' '));
      if (operation != "createSession" && operation != "create" && operation != "hasPendingDeploy") asked = true;
    }
    EXPECT_EQ(asked, c.anyRequest) << ::testing::PrintToString(requests);
    const bool down = c.script.find("createSession=status") != std::string::npos;
    EXPECT_EQ(orb_.Requests("hasPendingDeploy").size(), down ? 0u : 1u);
    if (c.lastRequest) {
      EXPECT_TRUE(orb_.Requests(c.lastRequest).empty());
    }
    // The host hears the build begin and end whatever stopped it.
    ASSERT_FALSE(host_.lines.empty());
    EXPECT_EQ(host_.lines.front(), L"begin");
    EXPECT_EQ(host_.lines.back(), L"end");
    for (const std::string& request : requests) EXPECT_EQ(request.find(kPassword), std::string::npos) << request;
  }
}

// A plug-in server is accepted by the application-server edition.
TEST_F(Deploy, TheEditionAcceptsAPlugInServer) {
  g_->classId = kxocg::kComponentGeneratorEdition;
  g_->info->liveEditing = 1;
  orb_.Script("isKxServerPlugin=boolean:1\n");
  EXPECT_EQ(kxocg::Build(*g_), 0);
  EXPECT_FALSE(orb_.Requests("define").empty());
}

// Live editing: no rebuild, no library built or uploaded; the library list is the host's
// list and nothing is pooled.
TEST_F(Deploy, LiveEditingSendsTheHostsListAndPoolsNothing) {
  g_->info->liveEditing = 1;
  Component(0).instancePooling = 1;
  EXPECT_EQ(kxocg::Build(*g_), 0);
  const std::vector<std::string> defines = orb_.Requests("define string:Component");
  ASSERT_EQ(defines.size(), 1u);
  EXPECT_EQ(Sent(defines[0], "com.talvern.ocelin.component.kx.librarylist"), "C:\\\\apps\\\\bank.kxl");
  EXPECT_EQ(Sent(defines[0], "com.talvern.ocelin.component.pooling"), "false");
  EXPECT_EQ(Sent(defines[0], "com.talvern.ocelin.component.kx.live_edit"), "true");
  EXPECT_TRUE(orb_.Requests("put").empty());
}

// The component properties, in the order set: a new component of a new package.
TEST_F(Deploy, TheComponentsPropertiesGoInTheirOrder) {
  int ok = 0;
  RtSession* session = RtCreateSession(nullptr, nullptr, nullptr, 0, nullptr, nullptr, nullptr, &ok);
  ASSERT_TRUE(session);
  RtSetDefaultApplication(session, L"C:\\apps\\bank.kxl", L"bankapp.apl");
  host_.application.session = session;
  g_->info->liveEditing = 1;
  g_->info->bindThread = 1;
  Component(0).transactionType = 3;
  Component(0).timeout = -1;
  kxocg::ReplaceString(&Component(0).componentName, L"Account");
  ASSERT_EQ(kxocg::Build(*g_), 0);
  const std::vector<std::string> defines = orb_.Requests("define string:Component");
  ASSERT_EQ(defines.size(), 1u);
  std::vector<std::string> names;
  for (size_t at = defines[0].find("string:com."); at != std::string::npos;
       at = defines[0].find("string:com.", defines[0].find(' ', at + 1))) {
    const size_t end = defines[0].find(' ', at);
    names.push_back(defines[0].substr(at + 7 + 29, end - at - 7 - 29));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"interfaces",  "ids",          "type",           "kx.version", "name",
                                             "kx.appname",  "kx.class",     "kx.librarylist", "kx.cookie",  "sharing",
                                             "thread.safe", "kx.live_edit", "pooling",        "timeout",    "tx_type",
                                             "kx.debug",    "tx_vote",      "bind.thread",    "kx.trace",   "roles",
                                             "webservice",  "is_service"}));
  const std::string& d = defines[0];
  EXPECT_EQ(d.rfind("define string:Component string:bank/Account ", 0), 0u) << d;
  EXPECT_EQ(Sent(d, "com.talvern.ocelin.component.interfaces"), "bank::Account");
  EXPECT_EQ(Sent(d, "com.talvern.ocelin.component.ids"), "IDL:bank/Account:1.0");
  EXPECT_EQ(Sent(d, "com.talvern.ocelin.component.kx.appname"), "bankapp");
  EXPECT_EQ(Sent(d, "com.talvern.ocelin.component.kx.class"), "n_account");
  EXPECT_EQ(Sent(d, "com.talvern.ocelin.component.kx.cookie"), "1");
  EXPECT_EQ(Sent(d, "com.talvern.ocelin.component.tx_type"), "requires_new");
  EXPECT_EQ(Sent(d, "com.talvern.ocelin.component.timeout"), "");
  EXPECT_EQ(Sent(d, "com.talvern.ocelin.component.bind.thread"), "true");
  EXPECT_EQ(Sent(d, "com.talvern.ocelin.component.is_service"), "false");
  // The component is refreshed on the server after its definition.
  EXPECT_EQ(orb_.Requests("refresh").size(), 1u);
  host_.application.session = nullptr;
  RtDestroySession(session);
}

// Each component's ids name its own class's user ancestors, up to the first system class.
TEST_F(Deploy, EachComponentsIdsNameItsOwnAncestors) {
  doubles::Type middle{L"n_middle", KXI_CATEGORY_CLASS};
  middle.ancestor = &base_;
  service_.ancestor = &middle;
  host_.application.classes[L"n_middle"] = &middle;
  Select({&account_, &service_});
  g_->info->liveEditing = 1;
  ASSERT_EQ(kxocg::Build(*g_), 0);
  const std::vector<std::string> defines = orb_.Requests("define string:Component");
  ASSERT_EQ(defines.size(), 2u);
  EXPECT_EQ(Sent(defines[0], "com.talvern.ocelin.component.ids"), "IDL:bank/n_account:1.0");
  EXPECT_EQ(Sent(defines[1], "com.talvern.ocelin.component.ids"), "IDL:bank/n_service:1.0,IDL:bank/n_middle:1.0");
  service_.ancestor = &base_;
}

// A service component of two instances joins the server's services as "[2]", replacing its
// earlier entry; the package joins the server's packages; its sharing is "false".
TEST_F(Deploy, AServiceOfTwoInstancesIsListedWithItsCount) {
  Select({&service_});
  g_->info->liveEditing = 1;
  Component(0).componentType = 2;
  Component(0).serviceInstances = 2;
  // A new package: the cookie's lookup, the package's, then the server's.
  orb_.Script("lookup=ulong:0\nlookup=ulong:0\nlookup=" +
              Properties({{"com.talvern.ocelin.server.packages", "other"},
                          {"com.talvern.ocelin.server.services", "other/x,BANK/n_service[3]"}}) +
              "\n");
  ASSERT_EQ(kxocg::Build(*g_), 0);
  const std::vector<std::string> servers = orb_.Requests("define string:Server");
  ASSERT_EQ(servers.size(), 1u);
  EXPECT_EQ(Sent(servers[0], "com.talvern.ocelin.server.packages"), "other,bank");
  EXPECT_EQ(Sent(servers[0], "com.talvern.ocelin.server.services"), "other/x,bank/n_service[2]");
  const std::vector<std::string> components = orb_.Requests("define string:Component");
  ASSERT_EQ(components.size(), 1u);
  EXPECT_EQ(Sent(components[0], "com.talvern.ocelin.component.sharing"), "false");
  EXPECT_EQ(Sent(components[0], "com.talvern.ocelin.component.is_service"), "true");
  // A server listing both already is left as it is.
  orb_.Script("lookup=ulong:0\nlookup=ulong:0\nlookup=" +
              Properties({{"com.talvern.ocelin.server.packages", "other,Bank"},
                          {"com.talvern.ocelin.server.services", "bank/n_service[2]"}}) +
              "\n");
  ASSERT_EQ(kxocg::Build(*g_), 0);
  EXPECT_TRUE(orb_.Requests("define string:Server").empty());
}

// The IDL: the module defined with its includes when the server has none, each interface
// without its name line, a typedef ahead of the first interface naming it; the build's
// texts are gone afterwards.
TEST_F(Deploy, TheIdlGoesWithoutNameLinesAndTypedefsAheadOfTheirUsers) {
  g_->info->liveEditing = 1;
  ASSERT_EQ(kxocg::Build(*g_), 0);
  const std::vector<std::string> idl = orb_.Requests("defineIDL");
  ASSERT_GE(idl.size(), 3u);
  EXPECT_EQ(idl[0],
            "defineIDL string:bank string:#include\\s<TabularResults.idl>\\n#include\\s<CTS.idl>\\n#include\\s"
            "<RevUrireded.idl>\\n");
  // The typedef before the interface that names it.
  EXPECT_EQ(idl[1].rfind("defineIDL string:bank::", 0), 0u);
  EXPECT_NE(idl[1].find("typedef"), std::string::npos) << idl[1];
  EXPECT_EQ(idl.back().rfind("defineIDL string:bank::n_account string:\\tinterface\\sn_account", 0), 0u) << idl.back();
  EXPECT_EQ(g_->idlNames.GetCount(), 0);
  // CaptureIDLFile names a file that receives the includes and every entity's text.
  const std::wstring capture = orb_.Folder() + L"\\capture.idl";
  SetEnvironmentVariableW(L"CaptureIDLFile", capture.c_str());
  orb_.Script("");
  ASSERT_EQ(kxocg::Build(*g_), 0);
  SetEnvironmentVariableW(L"CaptureIDLFile", nullptr);
  std::ifstream in(Narrow(capture), std::ios::binary);
  const std::string captured((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  DeleteFileW(capture.c_str());
  EXPECT_EQ(captured.rfind("\nIncludes:\n#include <TabularResults.idl>\n", 0), 0u) << captured;
  EXPECT_NE(captured.find("\nEntity: bank::n_account\n\tinterface n_account"), std::string::npos) << captured;
  // A module the server has already is not defined again.
  orb_.Script("lookupIDL=string:module\\sbank\\s{};\n");
  ASSERT_EQ(kxocg::Build(*g_), 0);
  for (const std::string& request : orb_.Requests("defineIDL")) {
    EXPECT_NE(request.find("string:bank::"), std::string::npos);
  }
}

// A project implementing an interface of the server: the server's interface compared with
// the generated one (what is missing goes to the generation messages), no IDL defined, the
// component deployed under the existing interface.
TEST_F(Deploy, AnImplementedInterfaceIsComparedAndDefinesNoIdl) {
  g_->info->liveEditing = 1;
  g_->info->implementsInterface = 1;
  kxocg::ReplaceString(&g_->info->moduleName, L"Bank");
  kxocg::ReplaceString(&g_->info->interfaceName, L"n_account");
  orb_.Script(
      "lookupIDL=string:interface\\sn_account\\s{\\sattribute\\slong\\sil_count;\\sattribute\\slong"
      "\\sil_missing;\\s};\nlookupIDL=string:\n");
  ASSERT_EQ(kxocg::Build(*g_), 0);
  EXPECT_EQ(orb_.Requests("lookupIDL"),
            (std::vector<std::string>{"lookupIDL string:Bank::n_account", "lookupIDL string:Bank"}));
  EXPECT_TRUE(orb_.Requests("defineIDL").empty());
  bool warned = false;
  for (const std::wstring& message : Generation())
    warned = warned || (message.find(L"interface 'Bank::n_account'") != std::wstring::npos &&
                        message.find(L"\r\n\tAttributes:\r\n\t\til_missing") != std::wstring::npos &&
                        message.find(L"il_count") == std::wstring::npos);
  EXPECT_TRUE(warned) << Narrow(Generation().empty() ? L"" : Generation()[0]);
  const std::vector<std::string> defines = orb_.Requests("define string:Component");
  ASSERT_EQ(defines.size(), 1u);
  EXPECT_EQ(Sent(defines[0], "com.talvern.ocelin.component.interfaces"), "Bank::n_account");
  // Without an interface name the build fails.
  kxocg::ReplaceString(&g_->info->interfaceName, L"");
  EXPECT_EQ(kxocg::Build(*g_), KX_GEN_FAIL);
}

// One file's upload: sent whole, refused by the server, missing, or empty.
TEST_F(Deploy, ALibraryFileIsUploadedWhole) {
  const std::wstring full = orb_.Folder() + L"\\full.kxd", empty = orb_.Folder() + L"\\empty.kxd";
  {
    std::ofstream(Narrow(full), std::ios::binary) << std::string("\x01\x02lib", 5);
    std::ofstream(Narrow(empty), std::ios::binary);
  }
  OcelinRepositoryClient client(L"appserver", 9000, L"admin", L"pw");
  EXPECT_EQ(kxocg::UploadLibraryFile(client, L"Component/bank/acct/C2/full.kxd", full), kxocg::UploadOutcome::Uploaded);
  const std::vector<std::string> puts = orb_.Requests("put");
  ASSERT_EQ(puts.size(), 1u);
  EXPECT_NE(puts[0].find("string:Component/bank/acct/C2/full.kxd"), std::string::npos);
  EXPECT_NE(puts[0].find("octets:5:0102"), std::string::npos) << puts[0];
  orb_.Script("put=status=1\n");
  EXPECT_EQ(kxocg::UploadLibraryFile(client, L"x", full), kxocg::UploadOutcome::PutFailed);
  EXPECT_EQ(kxocg::UploadLibraryFile(client, L"x", orb_.Folder() + L"\\missing.kxd"), kxocg::UploadOutcome::OpenFailed);
  orb_.Script("");
  EXPECT_EQ(kxocg::UploadLibraryFile(client, L"x", empty), kxocg::UploadOutcome::Empty);
  EXPECT_TRUE(orb_.Requests("put").empty());
  DeleteFileW(full.c_str());
  DeleteFileW(empty.c_str());
}

// The empty piece after a library list's last ";" is no library: it needs no consolidated
// library and gives no entry of the deployed list.
TEST_F(Deploy, TheEmptyPieceAfterTheLastSemicolonIsNoLibrary) {
  g_->TakeLibraryList(L"C:\\apps\\bank.kxl;");
  ASSERT_EQ(g_->libraries.GetCount(), 2);
  g_->libraryFlags[0] = 1;
  kxocg::Build(*g_);
  EXPECT_FALSE(Reported(61));
  const std::vector<std::string> defines = orb_.Requests("define string:Component");
  ASSERT_EQ(defines.size(), 1u);
  EXPECT_EQ(Sent(defines[0], "com.talvern.ocelin.component.kx.librarylist"), "$bank.kxd;");
}

// Without deployed IDL nothing of it is sent; the components still get their cookies.
TEST_F(Deploy, CookiesComeFromTheServerEvenWithoutIdl) {
  g_->info->liveEditing = 1;
  g_->info->deployIdl = 0;
  orb_.Script("lookup=" + Properties({{"p", "v"}}) +
              "\nlookup=" + Properties({{"com.talvern.ocelin.component.kx.cookie", "4"}}) + "\n");
  ASSERT_EQ(kxocg::Build(*g_), 0);
  EXPECT_TRUE(orb_.Requests("defineIDL").empty());
  EXPECT_EQ(Component(0).cookie, 5);
  const std::vector<std::string> defines = orb_.Requests("define string:Component");
  ASSERT_EQ(defines.size(), 1u);
  EXPECT_EQ(Sent(defines[0], "com.talvern.ocelin.component.kx.cookie"), "5");
}

// The busy wait ends when the server is ready, or after its steps with false.
TEST_F(Deploy, TheBusyWaitEndsAfterItsSteps) {
  OcelinManagementClient management(L"appserver", 9000, L"admin", L"pw");
  orb_.Script("hasPendingDeploy=boolean:1\nhasPendingDeploy=boolean:1\nhasPendingDeploy=boolean:0\n");
  EXPECT_TRUE(kxocg::WaitWhileServerBusy(management, 5));
  EXPECT_EQ(orb_.Requests("hasPendingDeploy").size(), 3u);
  orb_.Script("hasPendingDeploy=boolean:1\n");
  EXPECT_FALSE(kxocg::WaitWhileServerBusy(management, 3));
  EXPECT_EQ(orb_.Requests("hasPendingDeploy").size(), 4u);
}

// The consolidated library's place: an absolute path in a folder that takes files, or a
// bare name in the temporary folder; the rest is refused.
TEST_F(Deploy, TheConsolidatedPathIsTestedBeforeUse) {
  const std::wstring folder = orb_.Folder();
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  struct Case {
    std::wstring name;
    bool accepted;
    std::wstring path;
  } cases[] = {
      {folder + L"\\all.kxl", true, folder + L"\\all.kxd"},
      {L"all.kxl", true, std::wstring(temp) + L"all.kxd"},
      {L"sub\\all.kxl", false, L""},
      {L"C:all.kxl", false, L""},
      {folder + L"\\missing\\all.kxl", false, L""},
      {L"", false, L""},
  };
  for (const Case& c : cases) {
    std::wstring path;
    EXPECT_EQ(kxocg::ConsolidatedOutputPath(c.name, &path), c.accepted) << Narrow(c.name);
    if (c.accepted) {
      EXPECT_EQ(path, c.path);
    }
  }
  EXPECT_EQ(kxocg::DeployedFileName(L"C:\\x\\bank.kxl"), L"bank.kxd");
  EXPECT_EQ(kxocg::RepositoryLocation(L"bank", L"acct", 7, L"bank.kxd"), L"Component/bank/acct/C7/bank.kxd");
}

// A property list: set by name ignoring case, appended when absent.
TEST_F(Deploy, PropertiesAreSetByName) {
  KXGStringList list;
  kxocg::SetProperty(list, L"a", L"1");
  kxocg::SetProperty(list, L"B", L"2");
  kxocg::SetProperty(list, L"A", L"3");
  ASSERT_EQ(list.GetCount(), 4);
  EXPECT_STREQ(kxocg::FindProperty(list, L"a"), L"3");
  EXPECT_STREQ(kxocg::FindProperty(list, L"b"), L"2");
  EXPECT_EQ(kxocg::FindProperty(list, L"c"), nullptr);
}

// The objects of a project: kept records keep their settings, new ones take defaults; the
// implementing object's removal is warned about; the first change marks nothing.
TEST_F(Deploy, ObjectsKeepTheirRecordsAndWarnWhenTheImplementationGoes) {
  Component(0).timeout = 42;
  g_->modified = 0;
  g_->ignoreNextObjectChange = 0;
  KXIClassDef* both[] = {&service_, &account_};
  ASSERT_EQ(kxocg::SetObjects(*g_, both, 2), 0);
  ASSERT_EQ(g_->info->componentCount, 2);
  EXPECT_EQ(doubles::TextOf(Component(0).objectName), L"n_service");
  EXPECT_EQ(doubles::TextOf(Component(0).componentName), L"n_service");
  EXPECT_EQ(Component(1).timeout, 42);
  EXPECT_EQ(g_->modified, 1);
  // The implementing object stays: its component implements the interface; it goes: box.
  g_->info->implementsInterface = 1;
  kxocg::ReplaceString(&g_->info->moduleName, L"Bank");
  kxocg::ReplaceString(&g_->info->interfaceName, L"n_account");
  ASSERT_EQ(kxocg::SetObjects(*g_, both, 2), 0);
  EXPECT_EQ(Component(1).implementsInterface, 1);
  deploytest::Boxes boxes;
  KXIClassDef* one[] = {&service_};
  ASSERT_EQ(kxocg::SetObjects(*g_, one, 1), 0);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_NE(boxes.shown[0].find(L"'Bank::n_account'"), std::wstring::npos);
  EXPECT_NE(boxes.shown[0].find(L"object 'n_account' has been removed"), std::wstring::npos);
}

// The status text: the component names in one column past the longest object name; the
// messages all there, however many.
TEST_F(Deploy, TheStatusTextLinesUpTheComponentsAndKeepsEveryMessage) {
  Select({&account_, &service_});
  kxocg::ReplaceString(&Component(1).componentName, L"Svc");
  for (int i = 0; i < 400; ++i) g_->generationMessages.Add((L"message " + std::to_wstring(i)).c_str());
  const std::wstring text = kxocg::ProjectStatusText(*g_);
  EXPECT_EQ(text.rfind(L"Harbex Component Generator Project Status\r\r\n\r\r\nHarbex package name:  bank", 0), 0u);
  EXPECT_NE(text.find(L"\r\r\n\r\r\nObjects selected\tComponent name:"), std::wstring::npos);
  EXPECT_NE(text.find(L"\r\r\n  n_account\t\tn_account"), std::wstring::npos);
  EXPECT_NE(text.find(L"\r\r\n  n_service\t\tSvc"), std::wstring::npos);
  EXPECT_NE(text.find(L"\r\r\n  message 0\r\r\n"), std::wstring::npos);
  EXPECT_EQ(text.substr(text.size() - 13), L"  message 399");
  g_->classId = kxocg::kComponentGeneratorEdition;
  EXPECT_EQ(kxocg::ProjectStatusText(*g_).rfind(L"Application Server Component Generator Project Status", 0), 0u);
}

std::vector<std::wstring> g_events;
void CALLBACK Listen(void*, int event, uint32_t, uintptr_t, intptr_t, const wchar_t* text1, const wchar_t* text2) {
  if (event == KXS_EVENT_BOX) g_events.push_back(std::wstring(L"box ") + (text1 ? text1 : L"") + L"|" + text2);
  if (event == KXS_EVENT_BUILD) g_events.push_back(std::wstring(L"build ") + (text2 ? text2 : L""));
}

// Without the DEBUG symbol, sources that test it make a successful build ask for the IDE's
// full rebuild (10040): Yes starts it and clears both marks, No keeps them; a failed build
// or live editing asks nothing.
TEST_F(Deploy, SourcesTestingDebugAskForAFullRebuild) {
  SyIdeContext* ide = KxsHostCreate(0);
  ASSERT_NE(ide, nullptr);
  RtSession* ideSession = RtSessionCreate(nullptr, nullptr, nullptr);
  auto* ideCompiler = cm_init_script_compiler(ideSession, RtSessionPool(ideSession), nullptr, nullptr, nullptr, 0);
  void* savedCompiler = ide->compiler;
  ide->compiler = ideCompiler;
  RtSession* session = RtSessionCreate(nullptr, nullptr, nullptr);
  auto* own = cm_init_script_compiler(session, RtSessionPool(session), nullptr, nullptr, nullptr, 0);
  RtSetSessionCompiler(session, own);
  host_.application.session = session;
  const std::wstring target = kxsupport::FreshTempPath(L"ocgdeploy", L"app.tgt");
  FILE* file = _wfopen(target.c_str(), L"wb");
  fputs("type \"win\";\r\ntitle \"Bank\";\r\n", file);
  fclose(file);
  ASSERT_EQ(KxsHostSetTarget(target.c_str()), 1);
  KxsHostSetListener(Listen, nullptr);
  const std::wstring question =
      L"box Warning|A full rebuild is required to be compatible with the source code. Do the build now?";
  g_->info->debugSymbol = 0;
  struct Case {
    const char* label;
    int answer;  // 0: nothing is asked
    bool live;
    const char* script;
  } cases[] = {
      {"No", IDNO, false, ""},
      {"Yes", IDYES, false, ""},
      {"a failed build", 0, false, "isKxServerPlugin=boolean:1\n"},
      {"live editing", 0, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    g_events.clear();
    orb_.Script(c.script);
    g_->info->liveEditing = c.live ? 1 : 0;
    cm_set_uses_debug_symbol(own, 1);
    cm_set_uses_debug_symbol(ideCompiler, 0);
    if (c.answer) KxsHostQueueAnswer(c.answer);
    kxocg::Build(*g_);
    const bool asked = std::find(g_events.begin(), g_events.end(), question) != g_events.end();
    EXPECT_EQ(asked, c.answer != 0) << ::testing::PrintToString(g_events);
    EXPECT_EQ(std::find(g_events.begin(), g_events.end(), L"build rebuild full") != g_events.end(), c.answer == IDYES);
    EXPECT_EQ(cm_uses_debug_symbol(ideCompiler), c.answer == IDYES ? 0 : 1);
  }
  KxsHostSetListener(nullptr, nullptr);
  host_.application.session = nullptr;
  ide->compiler = savedCompiler;
  cm_terminate(own);
  cm_terminate(ideCompiler);
  RtSessionDestroy(session);
  RtSessionDestroy(ideSession);
  DeleteFileW(target.c_str());
}

// Damaged or unexpected repository replies end each build with an answer, never a crash.
TEST_F(Deploy, DamagedRepositoryRepliesEndTheBuildCleanly) {
  g_->info->liveEditing = 1;
  const std::vector<std::string> operations = {"lookup",    "lookupIDL",        "getServerVersion", "isKxServerPlugin",
                                               "getServer", "define",           "defineIDL",        "isEjbProxyServer",
                                               "refresh",   "hasPendingDeploy", "createSession"};
  const std::vector<std::string> values = {"ulong:1",
                                           "ulong:3 string:a",
                                           "string:",
                                           "string:\\s",
                                           "boolean:1",
                                           "status=1",
                                           "status=7",
                                           "ulong:4294967295",
                                           "string:6",
                                           "string:5x",
                                           "octets:2:0102",
                                           "long:-1",
                                           Properties({{"com.talvern.ocelin.component.kx.cookie", "x"}}),
                                           Properties({{"com.talvern.ocelin.server.packages", ",,,"}})};
  std::mt19937 random(96);
  for (int round = 0; round < 60; ++round) {
    const std::string script = RandomScript(random, operations, values);
    SCOPED_TRACE(script);
    orb_.Script(script);
    const HRESULT hr = kxocg::Build(*g_);
    EXPECT_TRUE(hr == 0 || hr == KX_GEN_FAIL);
    EXPECT_EQ(host_.lines.back(), L"end");
  }
}

}  // namespace
