// The web report container's deployment over the scripted ORB: the connection and kind
// checks, the validation, the component's properties in their order with the database
// settings and the report objects, the run-time library list with and without live editing,
// the version raised into the upload's folder, the server's package list, and the uploaded
// run-time libraries read back as libraries.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "base/ocg_module.h"
#include "deploy/tests/deploy_support.h"
#include "deployment/wg_deploy.h"
#include "../../../../platform/kxcommon/tests/library_files.h"
#include "kxcommon/kc_lib.h"
#include "kxdbprofiles.h"
#include "kxruntime/rt_session.h"
#include "object/wg_generator.h"

namespace {

using deploytest::Properties;
using deploytest::RandomScript;

const wchar_t* const kRoot = L"Software\\KxTests\\gvwebgen_deploy_tests";
const char kPassword[] = "pw-Reports-42";

// The value a define request sends for a property ("<none>" when it sends none).
std::string Sent(const std::string& request, const std::string& name) {
  const std::string key = "string:" + name + " string:";
  const size_t at = request.find(key);
  if (at == std::string::npos) return "<none>";
  const size_t start = at + key.size();
  const size_t end = request.find(' ', start);
  return request.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The property names a define request sends, in order, without the common prefix.
std::vector<std::string> SentNames(const std::string& request) {
  std::vector<std::string> names;
  size_t at = request.find(" string:com.");
  while (at != std::string::npos) {
    const size_t start = at + 8;
    const size_t end = request.find(' ', start);
    names.push_back(request.substr(start, end - start));
    at = request.find(' ', end + 1);  // skip the value
    at = at == std::string::npos ? at : request.find(" string:com.", at);
  }
  return names;
}

// A library of the objects, each entry a class's source.
std::wstring MakeLibrary(const std::wstring& path, const std::vector<std::wstring>& objects) {
  std::vector<std::pair<std::wstring, std::wstring>> entries;
  for (const std::wstring& entry : objects)
    entries.emplace_back(
        entry, L"global type " + entry.substr(0, entry.find(L'.')) + L" from nonvisualobject\r\nend type\r\n");
  return kctest::MakeLibrary(path, entries);
}

using kctest::Entries;

class Deploy : public ::testing::Test {
 protected:
  void SetUp() override {
    ocgtest::EnterTestRoot(kRoot);
    kxocg::SetModule(GetModuleHandleW(nullptr));
    const std::wstring folder = orb_.Folder();
    app_ = MakeLibrary(folder + L"\\app.kxl", {L"n_main.sru", L"n_main.udo", L"d_sales.gvo", L"d_orders.gvo"});
    lib_ = MakeLibrary(folder + L"\\shared.kxl", {L"n_service.sru", L"n_service.udo", L"d_stock.gvo"});
    const wchar_t* paths[] = {app_.c_str(), lib_.c_str()};
    int ok = 0;
    session_ = RtCreateSession(nullptr, nullptr, paths, 2, nullptr, nullptr, nullptr, &ok);
    ASSERT_TRUE(session_);
    host_.application.session = session_;
    host_.application.libraryList = app_ + L";" + lib_;
    host_.lines.clear();
    KXIGeneratorFactory* factory = nullptr;
    ASSERT_EQ(KxWgCreateFactory(&factory), 0);
    KXIUnknown* made = nullptr;
    ASSERT_EQ(factory->CreateGenerator(&made), 0);
    factory->Release();
    g_ = static_cast<KXIGVGGeneratorImpl*>(static_cast<KXIGenerator2*>(made));
    g_->SetHost(&host_);
    KXGGVGServerInfo& s = *g_->settings;
    kxwg::SetText(&s.packageName, L"reports");
    kxwg::SetText(&s.componentName, L"web");
    kxwg::SetText(&s.hostName, L"appserver");
    kxwg::SetText(&s.loginId, L"admin");
    kxwg::SetText(&s.password, std::wstring(kPassword, kPassword + sizeof kPassword - 1));
    s.port = 9000;
    // Both libraries deployed on their own: no consolidated library is needed.
    g_->libraryFlags = {1, 1};
  }
  void TearDown() override {
    g_->SetHost(nullptr);
    g_->Release();
    host_.application.session = nullptr;
    RtDestroySession(session_);
    KcLibDelete(nullptr, app_.c_str());
    KcLibDelete(nullptr, lib_.c_str());
    ocgtest::LeaveTestRoot(kRoot);
  }
  std::vector<std::wstring> Collected() {
    std::vector<std::wstring> texts;
    KXIStringList* list = nullptr;
    if (g_->GetMessages(&list) != S_OK || !list) return texts;
    texts = kxwg::Names(list);
    list->Release();
    return texts;
  }
  bool Reported(UINT id) {
    const std::wstring text = kxocg::LoadText(id);
    const std::wstring head = text.substr(0, text.find(L'%'));
    for (const std::wstring& shown : Collected())
      if (shown.find(head) != std::wstring::npos) return true;
    for (int i = 0; i < g_->generationMessages.GetCount(); ++i)
      if (std::wstring(g_->generationMessages.GetAt(i)).find(head) != std::wstring::npos) return true;
    return false;
  }
  std::string ComponentDefine() {
    const std::vector<std::string> defines = orb_.Requests("define string:Component");
    EXPECT_EQ(defines.size(), 1u);
    return defines.empty() ? std::string() : defines[0];
  }
  KXGGVGServerInfo& S() { return *g_->settings; }

  deploytest::Orb orb_;
  deploytest::Host host_;
  RtSession* session_ = nullptr;
  std::wstring app_, lib_;
  KXIGVGGeneratorImpl* g_ = nullptr;
};

// Where each check stops the build and what it reports; the host hears the build begin and
// end whatever stopped it, and no request carries the password in the clear.
TEST_F(Deploy, ChecksAndRefusalsStopTheBuildWhereTheyBelong) {
  struct Case {
    const char* label;
    void (*spoil)(KXIGVGGeneratorImpl& g);
    std::string script;
    UINT reported;
    bool defines;  // whether anything was defined
  } cases[] = {
      {"no libraries", [](KXIGVGGeneratorImpl& g) { g.TakeLibraryList(L""); }, "", 1121, false},
      {"a merged library without a consolidated one", [](KXIGVGGeneratorImpl& g) { g.libraryFlags[0] = 0; }, "", 61,
       false},
      {"an empty package name", [](KXIGVGGeneratorImpl& g) { kxwg::SetText(&g.settings->packageName, L""); }, "", 63,
       false},
      {"the server down", nullptr, "createSession=status=7\n", 1106, false},
      {"a proxy server", nullptr, "isKxServerPlugin=boolean:0\nisEjbProxyServer=boolean:1\n", 1171, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TearDown();
    SetUp();
    if (c.spoil) c.spoil(*g_);
    orb_.Script(c.script);
    EXPECT_EQ(g_->Build(), KXG_FAIL);
    EXPECT_TRUE(Reported(c.reported)) << c.reported;
    EXPECT_EQ(orb_.Requests("define").empty(), !c.defines);
    ASSERT_FALSE(host_.lines.empty());
    EXPECT_EQ(host_.lines.front(), L"begin");
    EXPECT_EQ(host_.lines.back(), L"end");
    for (const std::string& request : orb_.Requests()) EXPECT_EQ(request.find(kPassword), std::string::npos);
  }
}

// A plug-in server is accepted.
TEST_F(Deploy, APlugInServerIsAccepted) {
  S().liveEditing = 1;
  orb_.Script("isKxServerPlugin=boolean:1\n");
  EXPECT_EQ(g_->Build(), 0);
  EXPECT_FALSE(orb_.Requests("define string:Component").empty());
}

// Live editing: no library is built or uploaded; the list is the live-edit runtime and the
// live-edit path; nothing is pooled.
TEST_F(Deploy, LiveEditingSendsTheLiveEditPathAndPoolsNothing) {
  S().liveEditing = 1;
  S().instancePooling = 1;
  ASSERT_EQ(g_->Build(), 0);
  const std::string d = ComponentDefine();
  // The log doubles each backslash.
  std::string list =
      "gvwebrt80.kxd;" + std::string(app_.begin(), app_.end()) + ";" + std::string(lib_.begin(), lib_.end());
  for (size_t at = list.find('\\'); at != std::string::npos; at = list.find('\\', at + 2)) list.insert(at, 1, '\\');
  EXPECT_EQ(Sent(d, "com.talvern.ocelin.component.kx.librarylist"), list);
  EXPECT_EQ(Sent(d, "com.talvern.ocelin.component.pooling"), "false");
  EXPECT_EQ(Sent(d, "com.talvern.ocelin.component.kx.live_edit"), "true");
  EXPECT_TRUE(orb_.Requests("put").empty());
}

// The component's properties in the order set, for a new component of a new package.
TEST_F(Deploy, TheComponentsPropertiesGoInTheirOrder) {
  S().liveEditing = 1;
  S().timeout = 45;
  S().trace = 1;
  S().threadSafe = 0;
  doubles::Type a{L"n_main", KXI_CATEGORY_CLASS}, b{L"n_service", KXI_CATEGORY_CLASS};
  KXIClassDef* both[] = {&a, &b};
  g_->SetObjects(both, 2);
  ASSERT_EQ(g_->Build(), 0);
  const std::string d = ComponentDefine();
  EXPECT_EQ(d.rfind("define string:Component string:reports/web ", 0), 0u) << d;
  EXPECT_EQ(SentNames(d), (std::vector<std::string>{"com.talvern.ocelin.component.type",
                                                    "com.talvern.ocelin.component.kx.version",
                                                    "com.talvern.ocelin.component.name",
                                                    "com.talvern.ocelin.component.interfaces",
                                                    "com.talvern.ocelin.component.ids",
                                                    "com.talvern.ocelin.component.kx.appname",
                                                    "com.talvern.ocelin.component.kx.class",
                                                    "com.talvern.ocelin.component.tx_type",
                                                    "com.talvern.ocelin.component.debug",
                                                    "com.talvern.ocelin.component.tx_vote",
                                                    "com.talvern.ocelin.component.bind.thread",
                                                    "com.talvern.ocelin.component.kx.trace",
                                                    "com.talvern.ocelin.component.code.set",
                                                    "com.talvern.ocelin.component.sharing",
                                                    "com.talvern.ocelin.component.kx.cookie",
                                                    "com.talvern.ocelin.component.timeout",
                                                    "com.talvern.gridvale.trace",
                                                    "com.talvern.ocelin.component.thread.safe",
                                                    "com.talvern.gridvale.webgvcontainer",
                                                    "com.talvern.gridvale.webgvcontainer.gridvales",
                                                    "com.talvern.gridvale.serverserviceclasses",
                                                    "com.talvern.ocelin.component.kx.live_edit",
                                                    "com.talvern.ocelin.component.pooling",
                                                    "com.talvern.ocelin.component.kx.librarylist"}));
  struct Value {
    const char* name;
    const char* value;
  } values[] = {
      {"com.talvern.ocelin.component.type", "kx"},
      {"com.talvern.ocelin.component.kx.version", "17.0"},
      {"com.talvern.ocelin.component.name", "reports/web"},
      {"com.talvern.ocelin.component.interfaces", "Gridvale::HTMLGenerator120"},
      {"com.talvern.ocelin.component.ids", "IDL:Gridvale/HTMLGenerator120:1.0"},
      {"com.talvern.ocelin.component.kx.appname", "remote_gridvale_appl"},
      {"com.talvern.ocelin.component.kx.class", "nv_remote_gridvale"},
      {"com.talvern.ocelin.component.tx_type", "requires"},
      {"com.talvern.ocelin.component.kx.trace", ""},
      {"com.talvern.ocelin.component.code.set", "utf8"},
      {"com.talvern.ocelin.component.kx.cookie", "1"},
      {"com.talvern.ocelin.component.timeout", "45"},
      {"com.talvern.gridvale.trace", "true"},
      {"com.talvern.ocelin.component.thread.safe", "false"},
      {"com.talvern.gridvale.webgvcontainer.gridvales", "d_orders;d_sales;d_stock;"},
      {"com.talvern.gridvale.serverserviceclasses", "n_main;n_service"},
  };
  for (const Value& v : values) EXPECT_EQ(Sent(d, v.name), v.value) << v.name;
  EXPECT_EQ(S().version, 1);
  // No database profile: none of the database settings.
  EXPECT_EQ(d.find("gridvale.trans"), std::string::npos);
  // The component is refreshed after its definition.
  EXPECT_EQ(orb_.Requests("refresh").size(), 1u);
}

// A database profile with a DBMS sends its connection settings; one without sends none.
TEST_F(Deploy, TheDatabaseProfileGoesWithTheComponent) {
  SyIdeContext* ide = SyGetIdeContext();
  ASSERT_TRUE(ide && ide->services);
  IDBProfileManager* manager = nullptr;
  ASSERT_EQ(ide->services->QueryService(IID_IDBProfileManager, reinterpret_cast<void**>(&manager)), S_OK);
  IKX_Profile* profile = nullptr;
  ASSERT_EQ(manager->CreateProfile(L"Sales", &profile), S_OK);
  profile->SetProperty(L"DBMS", L"ODB");
  profile->SetProperty(L"Database", L"sales");
  profile->SetProperty(L"LogId", L"dba");
  ASSERT_EQ(manager->SaveProfile(profile, 1), S_OK);
  profile->Release();
  ASSERT_EQ(manager->CreateProfile(L"Empty", &profile), S_OK);
  profile->SetProperty(L"Database", L"x");
  ASSERT_EQ(manager->SaveProfile(profile, 1), S_OK);
  profile->Release();
  manager->Release();

  S().liveEditing = 1;
  g_->databaseProfile = L"Sales";
  ASSERT_EQ(g_->Build(), 0);
  std::string d = ComponentDefine();
  EXPECT_EQ(Sent(d, "com.talvern.gridvale.trans.dbms"), "ODB");
  EXPECT_EQ(Sent(d, "com.talvern.gridvale.trans.database"), "sales");
  EXPECT_EQ(Sent(d, "com.talvern.gridvale.trans.logid"), "dba");
  EXPECT_EQ(Sent(d, "com.talvern.gridvale.trans.servername"), "<none>");
  // Between the service classes and the live-edit flag.
  EXPECT_LT(d.find("serverserviceclasses"), d.find("trans.dbms"));
  EXPECT_LT(d.find("trans.dbms"), d.find("kx.live_edit"));

  orb_.Script("");
  g_->databaseProfile = L"Empty";
  ASSERT_EQ(g_->Build(), 0);
  d = ComponentDefine();
  EXPECT_EQ(d.find("gridvale.trans"), std::string::npos);
}

// Every library deployed on its own: each becomes a run-time library uploaded under the
// raised version's folder and listed, with no consolidated entry although a name is set.
TEST_F(Deploy, OwnLibrariesAreBuiltUploadedAndListed) {
  g_->consolidatedLibrary = orb_.Folder() + L"\\all.kxl";
  orb_.Script("lookup=" + Properties({{"com.talvern.ocelin.description", ""}}) +
              "\nlookup=" + Properties({{"com.talvern.ocelin.component.kx.cookie", "4"}}) + "\n");
  ASSERT_EQ(g_->Build(), 0);
  EXPECT_EQ(S().version, 5);
  const std::string d = ComponentDefine();
  EXPECT_EQ(Sent(d, "com.talvern.ocelin.component.kx.librarylist"), "gvwebrt120.kxd;$app.kxd;$shared.kxd;");
  EXPECT_EQ(Sent(d, "com.talvern.ocelin.component.kx.cookie"), "5");
  const std::vector<std::string> puts = orb_.Requests("put");
  ASSERT_EQ(puts.size(), 2u);
  // Each upload's bytes make a library holding the compiled objects of its library.
  const std::string where[] = {"Component/reports/web/C5/app.kxd", "Component/reports/web/C5/shared.kxd"};
  const std::wstring expected[] = {L"n_main.udo", L"n_service.udo"};
  for (int i = 0; i < 2; ++i) {
    const std::string& put = puts[static_cast<size_t>(i)];
    EXPECT_NE(put.find("string:" + where[i] + " "), std::string::npos) << put;
    const size_t at = put.find("octets:");
    ASSERT_NE(at, std::string::npos);
    const size_t colon = put.find(':', at + 7);
    const std::string hex = put.substr(colon + 1, put.find(' ', colon) - colon - 1);
    std::string bytes;
    for (size_t h = 0; h + 1 < hex.size(); h += 2) bytes += static_cast<char>(std::stoi(hex.substr(h, 2), nullptr, 16));
    const std::wstring copy = orb_.Folder() + L"\\uploaded" + std::to_wstring(i) + L".kxd";
    HANDLE file = CreateFileW(copy.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    const std::wstring entries = Entries(copy);
    EXPECT_NE(entries.find(expected[i]), std::wstring::npos) << std::string(entries.begin(), entries.end());
    DeleteFileW(copy.c_str());
  }
  // The generated files are gone after the upload.
  EXPECT_TRUE(g_->builtLibraries.empty());
}

// A merged library goes into the consolidated run-time library, listed last; a relative
// consolidated name with a folder is refused before anything is built.
TEST_F(Deploy, TheConsolidatedLibrary) {
  g_->libraryFlags = {1, 0};
  g_->consolidatedLibrary = orb_.Folder() + L"\\all.kxl";
  ASSERT_EQ(g_->Build(), 0);
  const std::string d = ComponentDefine();
  EXPECT_EQ(Sent(d, "com.talvern.ocelin.component.kx.librarylist"), "gvwebrt120.kxd;$app.kxd;$all.kxd;");
  const std::vector<std::string> puts = orb_.Requests("put");
  ASSERT_EQ(puts.size(), 2u);
  EXPECT_NE(puts[0].find("string:Component/reports/web/C1/all.kxd "), std::string::npos) << puts[0];
  EXPECT_EQ(GetFileAttributesW((orb_.Folder() + L"\\all.kxd").c_str()), INVALID_FILE_ATTRIBUTES);

  orb_.Script("");
  g_->consolidatedLibrary = L"sub\\all.kxl";
  EXPECT_EQ(g_->Build(), KXG_FAIL);
  EXPECT_TRUE(Reported(57));
  EXPECT_TRUE(orb_.Requests("put").empty());
}

// The server's package list: a package already listed leaves the server alone; a new one
// is appended; an empty list takes the name alone.
TEST_F(Deploy, ThePackageJoinsTheServersList) {
  struct Case {
    std::string packages;
    std::string defined;  // "" when the server is not defined again
  } cases[] = {{"other,\\sreports", ""}, {"other", "other,reports"}, {"", "reports"}};
  S().liveEditing = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.packages);
    // The version's lookup, the package's, then the server's.
    orb_.Script("lookup=ulong:0\nlookup=ulong:0\nlookup=" +
                Properties({{"com.talvern.ocelin.server.packages", c.packages.empty() ? "\\s" : c.packages}}) + "\n");
    ASSERT_EQ(g_->Build(), 0);
    const std::vector<std::string> servers = orb_.Requests("define string:Server");
    if (c.defined.empty()) {
      EXPECT_TRUE(servers.empty());
    } else {
      ASSERT_EQ(servers.size(), 1u);
      EXPECT_EQ(Sent(servers[0], "com.talvern.ocelin.server.packages"), c.defined);
    }
  }
}

// Damaged or unexpected server replies end each build with an answer, never a crash; the
// host always hears the build end.
TEST_F(Deploy, DamagedServerRepliesEndTheBuildCleanly) {
  const std::vector<std::string> operations = {"lookup",  "getServer", "define",           "isKxServerPlugin",
                                               "refresh", "put",       "isEjbProxyServer", "createSession"};
  const std::vector<std::string> values = {"ulong:1",
                                           "ulong:3 string:a",
                                           "string:",
                                           "string:\\s",
                                           "boolean:1",
                                           "status=1",
                                           "status=7",
                                           "ulong:4294967295",
                                           "long:-1",
                                           "octets:2:0102",
                                           Properties({{"com.talvern.ocelin.component.kx.cookie", "x"}}),
                                           Properties({{"com.talvern.ocelin.component.kx.cookie", "2147483647"}}),
                                           Properties({{"com.talvern.ocelin.server.packages", ",,,"}})};
  std::mt19937 random(102);
  for (int round = 0; round < 60; ++round) {
    const std::string script = RandomScript(random, operations, values);
    SCOPED_TRACE(script);
    orb_.Script(script);
    S().liveEditing = static_cast<int32_t>(random() % 2);
    host_.lines.clear();
    const HRESULT hr = g_->Build();
    EXPECT_TRUE(hr == 0 || hr == KXG_FAIL || hr == E_FAIL);
    ASSERT_FALSE(host_.lines.empty());
    EXPECT_EQ(host_.lines.back(), L"end");
  }
}

}  // namespace
