// kx_add_test: OLESERVER
// The deployment over kxcatfake.dll, registered as both administration catalogs: what the
// catalog receives (its log), what it holds afterwards (its state file), the files the
// exports write and the boxes and messages the user gets.
#include <gtest/gtest.h>

#include <windows.h>

#include <oleauto.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "deploy/com_deploy.h"
#include "deploy/com_deploy_strings.h"
#include "kxruntime/rt_call.h"
#include "kxsystem.h"

namespace {

std::wstring Folder() {
  wchar_t path[MAX_PATH];
  GetTempPathW(MAX_PATH, path);
  // GetTempPathW returns a path that ends in a backslash, so the name is appended directly. The
  // process id keeps simultaneous runs apart, and the tick count separates the tests of one run.
  std::wstring folder = std::wstring(path) + L"kxdeploy_" + std::to_wstring(GetCurrentProcessId()) + L"_" +
                        std::to_wstring(GetTickCount());
  CreateDirectoryW(folder.c_str(), nullptr);
  return folder;
}

std::string Narrow(const std::wstring& text) {
  // With a length of -1 the returned size includes the terminating null, hence the subtraction in
  // the next line. An empty text gives size 1 and skips the second call.
  int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string out(size > 0 ? size - 1 : 0, '\0');
  // The full size is passed, so the conversion also writes a null at the position of the string's
  // own terminator, which is allowed.
  if (size > 1) WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), size, nullptr, nullptr);
  return out;
}

std::string ReadFile(const std::wstring& path) {
  // Binary mode keeps the line endings as they were written. A file that does not exist reads as
  // an empty string, which lets a test check for an empty log when nothing was logged.
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> ReadLines(const std::wstring& path) {
  std::vector<std::string> lines;
  std::istringstream in(ReadFile(path));
  // A newline at the end of the file adds no empty last line, and a missing file gives no lines.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

void WriteFile(const std::wstring& path, const std::string& text) {
  // Truncating drops the former content, so writing an empty text clears an earlier script.
  std::ofstream out(std::filesystem::path(path), std::ios::binary | std::ios::trunc);
  out << text;
}

std::wstring GuidText(const GUID& guid) {
  // A GUID in braces takes 38 characters and a null, so 40 are enough.
  wchar_t text[40];
  StringFromGUID2(guid, text, 40);
  return text;
}

// Fresh identifiers keep the registry keys of one Server apart from those of another and from
// classes already on the machine.
GUID NewGuid() {
  GUID guid;
  CoCreateGuid(&guid);
  return guid;
}

// The boxes the IDE would show.
struct Box {
  std::wstring caption, text;
};
// Global because the listener is a free function that is registered with a null context. SetUp
// empties the list, and tests that count boxes in several stages clear it in between.
std::vector<Box> g_boxes;

// Other host events are ignored. For a box the first text is the caption and the second the
// message; a null becomes an empty string.
void CALLBACK Listen(void*, int event, uint32_t, uintptr_t, intptr_t, const wchar_t* text1, const wchar_t* text2) {
  if (event == KXS_EVENT_BOX) g_boxes.push_back({text1 ? text1 : L"", text2 ? text2 : L""});
}

std::wstring ModuleText(UINT id) {
  wchar_t text[512];
  // The null module name means the test program itself, so the string table has to be linked into
  // it.
  int length = LoadStringW(GetModuleHandleW(nullptr), id, text, 512);
  return std::wstring(text, length > 0 ? length : 0);
}

// The fake's module and its registration as both catalogs.
HMODULE g_fake = nullptr;

HRESULT CallFake(const char* name) {
  typedef HRESULT(WINAPI * Entry)();
  // A missing export gives E_FAIL, which makes the assertion in SetUp fail instead of calling
  // through a null pointer.
  auto entry = reinterpret_cast<Entry>(reinterpret_cast<void*>(GetProcAddress(g_fake, name)));
  return entry ? entry() : E_FAIL;
}

void RemoveComPlusCatalog() {
  // Without its CLSID key the COM+ catalog can no longer be created, and IsComPlusAvailable turns
  // to 0. The MTS registration stays. The next SetUp registers both again.
  RegDeleteTreeW(HKEY_CLASSES_ROOT, (L"CLSID\\" + GuidText(CLSID_KXComPlusCatalog)).c_str());
}

// A component server's stand-in: a type library with one coclass per entry, whose ProgIDs
// the registry knows (keys removed by the destructor).
struct Server {
  struct Class {
    GUID clsid;
    std::wstring progId;  // as registered: PROGID.VERSION
  };
  std::vector<Class> classes;
  std::wstring typeLibrary;

  // Writes a real type library to the given path, even when the name ends in ".dll"; the file
  // holds nothing but the library. The path's folder must exist.
  Server(const std::wstring& path, std::vector<std::wstring> progIds) : typeLibrary(path) {
    ICreateTypeLib2* library = nullptr;
    EXPECT_EQ(CreateTypeLib2(SYS_WIN32, path.c_str(), &library), S_OK);
    library->SetGuid(NewGuid());
    library->SetName(const_cast<LPOLESTR>(L"DeployTestLib"));
    library->SetVersion(1, 0);
    int index = 0;
    for (const std::wstring& progId : progIds) {
      Class entry{NewGuid(), progId};
      std::wstring name = L"Class" + std::to_wstring(index++);
      ICreateTypeInfo* info = nullptr;
      // The coclass carries the same CLSID as the registry key written below, which ties a class
      // found in the library to its ProgID.
      EXPECT_EQ(library->CreateTypeInfo(const_cast<LPOLESTR>(name.c_str()), TKIND_COCLASS, &info), S_OK);
      info->SetGuid(entry.clsid);
      info->Release();
      std::wstring key = L"CLSID\\" + GuidText(entry.clsid) + L"\\ProgID";
      // RegSetValueW creates the missing keys on the way. The size is given in bytes and includes
      // the terminating null.
      RegSetValueW(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, progId.c_str(),
                   static_cast<DWORD>((progId.size() + 1) * sizeof(wchar_t)));
      classes.push_back(entry);
    }
    // The library file is written by this call, so it has to come after the last coclass is added.
    EXPECT_EQ(library->SaveAllChanges(), S_OK);
    library->Release();
  }
  ~Server() {
    // Deletes the whole CLSID key with the ProgID under it. The library file stays in the test's
    // folder.
    for (const Class& entry : classes) RegDeleteTreeW(HKEY_CLASSES_ROOT, (L"CLSID\\" + GuidText(entry.clsid)).c_str());
  }
};

// The catalog's state as the fake keeps it: packages (name -> properties), each with its
// components (CLSID -> properties).
struct Catalog {
  struct Package {
    std::map<std::string, std::string> properties;
    std::vector<std::map<std::string, std::string>> components;
  };
  std::vector<Package> packages;

  // Takes a snapshot of the state file. Later changes do not show in it, so tests build a new
  // Catalog after the operation they want to look at.
  explicit Catalog(const std::wstring& state) {
    // Points to the property map that the following lines fill. Growing a vector can move its
    // elements, so the pointer is set anew right after each emplace_back.
    std::map<std::string, std::string>* current = nullptr;
    for (const std::string& line : ReadLines(state)) {
      if (line == "package") {
        packages.emplace_back();
        current = &packages.back().properties;
      } else if (line == "component") {
        // A component belongs to the package read last, so the file must name a package before its
        // first component.
        packages.back().components.emplace_back();
        current = &packages.back().components.back();
      } else if (current && line.size() > 2) {
        // Property lines have two leading characters that are cut off. With "Name=Orders" after
        // them the equals sign is at position 6, so the key is the 4 characters from position 2
        // and the value is "Orders". Only the first equals sign splits, so a value may contain
        // more.
        size_t equals = line.find('=');
        (*current)[line.substr(2, equals - 2)] = line.substr(equals + 1);
      }
    }
  }
  // The result points into this Catalog and is valid only as long as it lives. On a temporary, as
  // in Catalog(state_).Find("Orders"), the value has to be copied within the same expression.
  const Package* Find(const std::string& name) const {
    for (const Package& package : packages)
      if (package.properties.at("Name") == name) return &package;
    return nullptr;
  }
};

// The suite sets up COM, the fake catalog module and the IDE host once; each test then gets its
// own registration, folder, state, log and script. deploy_ works on the records in objects_, and
// the tests compare what the catalog logged and stored.
class DeployTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The deployment creates its catalogs with CoCreateInstance, which needs COM initialized on
    // this thread.
    CoInitialize(nullptr);
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring fake = path;
    // The fake is loaded from the test program's own folder, whatever the current directory is.
    fake = fake.substr(0, fake.find_last_of(L'\\') + 1) + L"kxcatfake.dll";
    g_fake = LoadLibraryW(fake.c_str());
    ASSERT_NE(g_fake, nullptr);
    // The host comes before its listener, and the listener is what fills g_boxes.
    KxsHostCreate(0);
    KxsHostSetListener(Listen, nullptr);
  }
  static void TearDownTestSuite() {
    KxsHostDestroy();
    CoUninitialize();
  }

  void SetUp() override {
    // Registration is repeated for each test, because some of them delete the COM+ entry.
    ASSERT_EQ(CallFake("DllRegisterServer"), S_OK);
    folder_ = Folder();
    state_ = folder_ + L"\\state.txt";
    log_ = folder_ + L"\\log.txt";
    script_ = folder_ + L"\\script.txt";
    // The fake is told its three files through the environment. The folder is new, so a test
    // starts without packages, log or scripted failures.
    SetEnvironmentVariableW(L"KX_CATFAKE_STATE", state_.c_str());
    SetEnvironmentVariableW(L"KX_CATFAKE_LOG", log_.c_str());
    SetEnvironmentVariableW(L"KX_CATFAKE_SCRIPT", script_.c_str());
    g_boxes.clear();
    // A valid package name is set here; the default is empty and would be refused.
    deploy_.packageName.Set(L"Orders");
    deploy_.description.Set(L"Order entry");
  }
  void TearDown() override {
    // Replaced system answers are global and would otherwise carry over into the next test.
    KxComSetDeploySystem(nullptr);
    CallFake("DllUnregisterServer");
    // CKX_MTSDeploy does not own the records, so the fixture destroys them before it empties the
    // list.
    for (void* data = objects_.First(); data; data = objects_.Next()) static_cast<KXCOM_GenObjInfo*>(data)->Destroy(1);
    objects_.RemoveAll();
  }

  // An object record of the project.
  KXCOM_GenObjInfo* AddObject(const GUID& clsid, const wchar_t* progId, const wchar_t* version,
                              const wchar_t* transaction, const wchar_t* security) {
    // The ProgID is given without its version. "Sales.Order" with version "1.0" then matches a
    // class registered as "Sales.Order.1.0".
    auto* record = new KXCOM_GenObjInfo();
    record->clsid = clsid;
    record->progId.Set(progId);
    record->SetVersion(version);
    record->transactionSupport.Set(transaction);
    record->componentSecurity.Set(security);
    objects_.Add(record);
    return record;
  }
  std::vector<std::string> Log() const { return ReadLines(log_); }
  // The log's lines that start with `method`.
  std::vector<std::string> Calls(const std::string& method) const {
    std::vector<std::string> calls;
    // The name must be followed by a space or be the whole line, so a longer method name with the
    // same beginning is not counted. A call with an empty argument, such as "Connect ", does
    // match.
    for (const std::string& line : Log())
      if (line.compare(0, method.size() + 1, method + " ") == 0 || line == method) calls.push_back(line);
    return calls;
  }
  // Deleting the file is enough, since ReadLines takes a missing file as empty.
  void ClearLog() { DeleteFileW(log_.c_str()); }
  // A script stays in force until the next call replaces it, so a test that goes on to expect
  // success has to write an empty one.
  void Script(const std::string& text) { WriteFile(script_, text); }

  std::wstring folder_, state_, log_, script_;
  KXGLinkedList objects_;
  // Declared after objects_ because it takes that list's address; members are constructed in this
  // order and destroyed in reverse.
  CKX_MTSDeploy deploy_{&objects_};
};

TEST_F(DeployTest, InitialSettings) {
  // Uses the constructor without a list, the one whose objects pointer is null, and not the
  // fixture's deploy_.
  CKX_MTSDeploy copy;
  EXPECT_STREQ(copy.computerName.Text(), L"local");
  EXPECT_STREQ(copy.identity.Text(), L"Interactive User");
  EXPECT_STREQ(copy.activation.Text(), L"Local");
  EXPECT_STREQ(copy.password.Text(), L"");
  EXPECT_EQ(copy.authenticationLevel, 3);
  EXPECT_EQ(copy.shutdownAfter, 3);
  EXPECT_EQ(copy.changeable, 1);
  EXPECT_EQ(copy.deleteable, 1);
  EXPECT_EQ(copy.deployAfterBuild, 0);
  EXPECT_EQ(copy.objects, nullptr);
}

TEST_F(DeployTest, PackageNames) {
  struct {
    const wchar_t* name;
    int valid;
  } cases[] = {{L"Orders", 1}, {L"", 0}, {L"My Orders", 0}, {L" ", 0}, {L"Orders_2", 1}, {nullptr, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(CKX_MTSDeploy::IsValidPackageName(c.name), c.valid) << (c.name ? Narrow(c.name) : "null");
}

TEST_F(DeployTest, UpdateCreatesThePackageWithItsProperties) {
  deploy_.authenticationLevel = 6;
  deploy_.shutdownAfter = 15;
  deploy_.securityEnabled = 1;
  deploy_.changeable = 0;
  // A password is set on purpose, to show that it is held back for the interactive identity.
  deploy_.password.Set(L"secret");
  ASSERT_EQ(deploy_.UpdatePackage(), S_OK);
  Catalog catalog(state_);
  ASSERT_EQ(catalog.packages.size(), 1u);
  const auto& properties = catalog.packages[0].properties;
  EXPECT_EQ(properties.at("Name"), "Orders");
  EXPECT_EQ(properties.at("Description"), "Order entry");
  EXPECT_EQ(properties.at("Authentication"), "6");
  EXPECT_EQ(properties.at("ShutdownAfter"), "15");
  EXPECT_EQ(properties.at("SecurityEnabled"), "Y");
  EXPECT_EQ(properties.at("Changeable"), "N");
  EXPECT_EQ(properties.at("Deleteable"), "Y");
  EXPECT_EQ(properties.at("RunForever"), "N");
  EXPECT_EQ(properties.at("Identity"), "Interactive User");
  EXPECT_EQ(properties.at("Activation"), "Local");
  // The interactive identity has no password to write.
  EXPECT_EQ(properties.count("Password"), 0u);
  // The complete list is compared in order, so an added, missing or moved property write makes the
  // test fail.
  std::vector<std::string> writes = Calls("put_Value");
  std::vector<std::string> expected = {
      "put_Value Name=Orders",      "put_Value Description=Order entry",   "put_Value SecurityEnabled=Y",
      "put_Value Authentication=6", "put_Value Identity=Interactive User", "put_Value Activation=Local",
      "put_Value RunForever=N",     "put_Value ShutdownAfter=15",          "put_Value Changeable=N",
      "put_Value Deleteable=Y"};
  EXPECT_EQ(writes, expected);
  // "local" is this machine: Connect gets an empty name.
  EXPECT_EQ(Calls("Connect"), std::vector<std::string>{"Connect "});
}

TEST_F(DeployTest, IdentitiesAndComputerNames) {
  // Only "local" exactly is this machine; only "Interactive User" exactly writes no password.
  struct {
    const wchar_t* computer;
    const wchar_t* identity;
    const char* connect;
    bool writesPassword;
  } cases[] = {
      {L"local", L"Interactive User", "Connect ", false},
      {L"Local", L"interactive user", "Connect Local", true},
      {L"SALES01", L"DOMAIN\\clerk", "Connect SALES01", true},
  };
  for (const auto& c : cases) {
    // The package exists from the second pass on. Clearing the log leaves just the calls of the
    // current pass to compare.
    ClearLog();
    deploy_.computerName.Set(c.computer);
    deploy_.identity.Set(c.identity);
    deploy_.password.Set(L"pw1");
    ASSERT_EQ(deploy_.UpdatePackage(), S_OK) << Narrow(c.computer);
    EXPECT_EQ(Calls("Connect"), std::vector<std::string>{c.connect});
    EXPECT_EQ(ReadFile(log_).find("put_Value Password=pw1") != std::string::npos, c.writesPassword)
        << Narrow(c.identity);
  }
}

TEST_F(DeployTest, RedeployKeepsTheDescriptionAndMatchesNamesExactly) {
  // The first call creates the package; the second, after the settings change, finds it and
  // updates it.
  ASSERT_EQ(deploy_.UpdatePackage(), S_OK);
  deploy_.description.Set(L"Changed");
  deploy_.shutdownAfter = 20;
  ASSERT_EQ(deploy_.UpdatePackage(), S_OK);
  {
    Catalog catalog(state_);
    ASSERT_EQ(catalog.packages.size(), 1u);
    // The description is written at creation only, so the old text stays while ShutdownAfter moves
    // to the new value.
    EXPECT_EQ(catalog.packages[0].properties.at("Description"), "Order entry");
    EXPECT_EQ(catalog.packages[0].properties.at("ShutdownAfter"), "20");
  }
  // Another letter case is another package.
  deploy_.packageName.Set(L"ORDERS");
  ASSERT_EQ(deploy_.UpdatePackage(), S_OK);
  Catalog catalog(state_);
  ASSERT_EQ(catalog.packages.size(), 2u);
  EXPECT_NE(catalog.Find("ORDERS"), nullptr);
  EXPECT_NE(catalog.Find("Orders"), nullptr);
}

TEST_F(DeployTest, InvalidPackageNameTouchesNoCatalog) {
  for (const wchar_t* name : {L"", L"My Orders"}) {
    g_boxes.clear();
    deploy_.packageName.Set(name);
    // The update and the install each check the name and show their own box, which makes two per
    // name.
    EXPECT_EQ(deploy_.UpdatePackage(), E_FAIL);
    EXPECT_EQ(deploy_.InstallComponents(L"C:\\srv.dll"), E_FAIL);
    ASSERT_EQ(g_boxes.size(), 2u);
    EXPECT_EQ(g_boxes[0].caption, L"COM/COM+ Component Property - Validation Failed");
    EXPECT_EQ(g_boxes[0].text, L"Missing or invalid MTS package name");
  }
  EXPECT_TRUE(Log().empty());
  // A missing name object ends before everything, without a box.
  g_boxes.clear();
  // Clear leaves the name unset, which OpenPackage tells apart from the empty text tried above.
  deploy_.packageName.Clear();
  EXPECT_EQ(deploy_.UpdatePackage(), E_ABORT);
  EXPECT_EQ(deploy_.ExportPackageFiles(), E_ABORT);
  EXPECT_TRUE(g_boxes.empty());
}

TEST_F(DeployTest, CatalogFailuresLeaveTheCatalogAlone) {
  ASSERT_EQ(deploy_.UpdatePackage(), S_OK);
  // Each scripted failure is checked against this copy of the state, which has to stay the same
  // byte for byte.
  std::string before = ReadFile(state_);
  struct {
    const char* script;
    HRESULT expected;
  } cases[] = {
      {"fail.CreateCatalog=0x80040154\n", static_cast<HRESULT>(0x80040154)},
      {"fail.Connect=0x800706BA\n", static_cast<HRESULT>(0x800706BA)},
      // Without the count no package can be found: going on would make a second one.
      {"fail.get_Count=0x80004005\n", E_FAIL},
      {"fail.SaveChanges=0x80110401\n", static_cast<HRESULT>(0x80110401)},
  };
  for (const auto& c : cases) {
    Script(c.script);
    EXPECT_EQ(deploy_.UpdatePackage(), c.expected) << c.script;
    EXPECT_EQ(ReadFile(state_), before) << c.script;
  }
  // A catalog that refuses a new package, or its name: the failure, and no package.
  deploy_.packageName.Set(L"Billing");
  Script("fail.Add=0x80110403\n");
  EXPECT_EQ(deploy_.UpdatePackage(), static_cast<HRESULT>(0x80110403));
  EXPECT_EQ(ReadFile(state_), before);
  ClearLog();
  // The name is the first property written to a new package, so failing put_Value stops the update
  // there, before anything is saved.
  Script("fail.put_Value=0x80110402\n");
  EXPECT_EQ(deploy_.UpdatePackage(), static_cast<HRESULT>(0x80110402));
  EXPECT_EQ(ReadFile(state_), before);
  EXPECT_TRUE(Calls("SaveChanges").empty());
}

TEST_F(DeployTest, CheckMtsAdministrationWarnsWhenTheCatalogIsMissing) {
  EXPECT_EQ(CKX_MTSDeploy::CheckMtsAdministration(1), S_OK);
  EXPECT_TRUE(g_boxes.empty());
  Script("fail.CreateCatalog=0x80040154\n");
  // The failure is returned with or without the message; the argument decides only whether the box
  // appears.
  EXPECT_EQ(CKX_MTSDeploy::CheckMtsAdministration(0), static_cast<HRESULT>(0x80040154));
  EXPECT_TRUE(g_boxes.empty());
  EXPECT_EQ(CKX_MTSDeploy::CheckMtsAdministration(1), static_cast<HRESULT>(0x80040154));
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0].caption, L"Error: COM+ Administration Objects Not Found");
  EXPECT_EQ(g_boxes[0].text, ModuleText(KXCOM_IDS_NEEDS_MTS_OBJECTS));
}

TEST_F(DeployTest, InstallSetsTheComponentsOfTheObjects) {
  // Two classes but one record: the second class shows what happens to a component that the
  // project does not know.
  Server server(folder_ + L"\\srv.dll", {L"Sales.Order.1.0", L"Sales.Other.1.0"});
  AddObject(server.classes[0].clsid, L"Sales.Order", L"1.0", L"Requires new", L"Y");
  ASSERT_EQ(deploy_.UpdatePackage(), S_OK);
  // Drops the calls of the update, so that the log holds those of the install alone.
  ClearLog();
  ASSERT_EQ(deploy_.InstallComponents(server.typeLibrary.c_str()), S_OK);
  // COM+ is there: its catalog installs, with no separate type library and no proxy/stub.
  EXPECT_EQ(Calls("InstallComponent"),
            std::vector<std::string>{"InstallComponent Orders|" + Narrow(server.typeLibrary) + "||"});
  Catalog catalog(state_);
  const Catalog::Package* package = catalog.Find("Orders");
  ASSERT_NE(package, nullptr);
  ASSERT_EQ(package->components.size(), 2u);
  for (const auto& component : package->components) {
    if (component.at("ProgID") == "Sales.Order.1.0") {
      EXPECT_EQ(component.at("CLSID"), Narrow(GuidText(server.classes[0].clsid)));
      EXPECT_EQ(component.at("Transaction"), "Requires new");
      EXPECT_EQ(component.at("SecurityEnabled"), "Y");
    } else {
      // A component of no object keeps what the catalog gave it.
      EXPECT_EQ(component.at("Transaction"), "Not Supported");
      EXPECT_EQ(component.at("SecurityEnabled"), "N");
    }
  }
}

TEST_F(DeployTest, SeparateTypeLibraryPath) {
  Server server(folder_ + L"\\srv.tlb", {L"Sales.Order.1.0"});
  // No file is created at this path. The classes are in srv.tlb, the path that TypeLibraryPath
  // derives from srv.dll.
  std::wstring dll = folder_ + L"\\srv.dll";
  deploy_.separateTypeLib = 1;
  ASSERT_EQ(deploy_.UpdatePackage(), S_OK);
  ClearLog();
  ASSERT_EQ(deploy_.InstallComponents(dll.c_str()), S_OK);
  EXPECT_EQ(Calls("InstallComponent"), std::vector<std::string>{"InstallComponent Orders|" + Narrow(dll) + "|" +
                                                                Narrow(server.typeLibrary) + "|"});
  // A name without an extension of two characters keeps its path; a dot of a folder is
  // no extension.
  for (const wchar_t* path : {L"D:\\out\\srv.d", L"D:\\out.v2\\srv"}) {
    ClearLog();
    deploy_.InstallComponents(path);
    EXPECT_EQ(Calls("InstallComponent"),
              std::vector<std::string>{"InstallComponent Orders|" + Narrow(path) + "|" + Narrow(path) + "|"});
  }
}

TEST_F(DeployTest, RedeployRemovesTheReplacedComponentFirst) {
  Server server(folder_ + L"\\srv.dll", {L"Sales.Order.1.0"});
  AddObject(server.classes[0].clsid, L"Sales.Order", L"1.0", L"Required", L"N");
  ASSERT_EQ(deploy_.UpdatePackage(), S_OK);
  // The first install puts the component into the package that the second one has to replace.
  ASSERT_EQ(deploy_.InstallComponents(server.typeLibrary.c_str()), S_OK);
  ClearLog();
  ASSERT_EQ(deploy_.InstallComponents(server.typeLibrary.c_str()), S_OK);
  std::vector<std::string> log = Log();
  // Gives the index of the first log line that starts with the text, or -1 when there is none.
  auto position = [&log](const std::string& line) {
    for (size_t i = 0; i < log.size(); ++i)
      if (log[i].compare(0, line.size(), line) == 0) return static_cast<int>(i);
    return -1;
  };
  // This check is needed before the next: a missing removal gives -1, which would also be less
  // than the position of the install.
  EXPECT_GE(position("Remove 0"), 0);
  EXPECT_LT(position("Remove 0"), position("InstallComponent"));
  Catalog catalog(state_);
  // One component, not two, shows that the second install replaced the first one's.
  ASSERT_EQ(catalog.Find("Orders")->components.size(), 1u);
  EXPECT_EQ(catalog.Find("Orders")->components[0].at("Transaction"), "Required");
}

TEST_F(DeployTest, InstallFailures) {
  Server server(folder_ + L"\\srv.dll", {L"Sales.Order.1.0"});
  AddObject(server.classes[0].clsid, L"Sales.Order", L"1.0", L"Required", L"N");
  // No such package: nothing installed, success.
  EXPECT_EQ(deploy_.InstallComponents(server.typeLibrary.c_str()), S_OK);
  EXPECT_TRUE(Calls("InstallComponent").empty());
  ASSERT_EQ(deploy_.UpdatePackage(), S_OK);
  // Taken when the package has no components yet, so there is nothing to remove and a failed
  // install leaves the state unchanged.
  std::string before = ReadFile(state_);
  Script("fail.InstallComponent=0x80110425\n");
  EXPECT_EQ(deploy_.InstallComponents(server.typeLibrary.c_str()), static_cast<HRESULT>(0x80110425));
  EXPECT_EQ(ReadFile(state_), before);
  Script("fail.GetCollection=0x80110401\n");
  EXPECT_EQ(deploy_.InstallComponents(server.typeLibrary.c_str()), static_cast<HRESULT>(0x80110401));
}

TEST_F(DeployTest, MtsOnlyInstallsAndExportsThroughItsUtilities) {
  // Has to come before the operations, because each of them asks anew whether COM+ is available.
  RemoveComPlusCatalog();
  EXPECT_EQ(CKX_MTSDeploy::IsComPlusAvailable(), 0);
  Server server(folder_ + L"\\srv.dll", {L"Sales.Order.1.0"});
  AddObject(server.classes[0].clsid, L"Sales.Order", L"1.0", L"Supported", L"Y");
  std::wstring packageFile = folder_ + L"\\orders.pak";
  deploy_.exportMtsPackage = 1;
  deploy_.mtsPackageFile.Set(packageFile.c_str());
  ASSERT_EQ(deploy_.UpdatePackage(), S_OK);
  ClearLog();
  ASSERT_EQ(deploy_.InstallComponents(server.typeLibrary.c_str()), S_OK);
  // The MTS utility call carries the files but no package name, unlike the COM+ call, whose log
  // line starts with "Orders".
  EXPECT_EQ(Calls("InstallComponent"),
            std::vector<std::string>{"InstallComponent " + Narrow(server.typeLibrary) + "||"});
  ASSERT_EQ(deploy_.ExportPackageFiles(), S_OK);
  // The export passes the package's key, so the expected line uses the ID from the state file and
  // not the name.
  std::string id = Catalog(state_).Find("Orders")->properties.at("ID");
  EXPECT_EQ(ReadFile(packageFile), "ExportPackage " + id + "|Orders|1\n");
  // An export that fails is a failure.
  DeleteFileW(packageFile.c_str());
  Script("fail.ExportPackage=0x80110435\n");
  EXPECT_EQ(deploy_.ExportPackageFiles(), static_cast<HRESULT>(0x80110435));
  EXPECT_EQ(GetFileAttributesW(packageFile.c_str()), INVALID_FILE_ATTRIBUTES);
  // An export without a file.
  Script("");
  deploy_.mtsPackageFile.Set(L"");
  EXPECT_EQ(deploy_.ExportPackageFiles(), E_ABORT);
}

TEST_F(DeployTest, ComPlusExportsTheApplicationAndItsProxy) {
  // The files' folder has a name outside the ANSI code page: the paths go whole.
  std::wstring exports = folder_ + L"\\\u03a0\u03b1\u03ba\u03ad\u03c4\u03b1";
  // The folder must exist before the exports write their files into it.
  ASSERT_TRUE(CreateDirectoryW(exports.c_str(), nullptr));
  std::wstring serverFile = exports + L"\\orders_svr.msi", proxyFile = exports + L"\\orders_pxy.msi";
  ASSERT_EQ(deploy_.UpdatePackage(), S_OK);
  std::string id = Catalog(state_).Find("Orders")->properties.at("ID");
  deploy_.exportServerApp = 1;
  deploy_.serverAppFile.Set(serverFile.c_str());
  deploy_.exportAppProxy = 1;
  deploy_.appProxyFile.Set(proxyFile.c_str());
  deploy_.exportMtsPackage = 1;  // not for COM+
  deploy_.mtsPackageFile.Set((folder_ + L"\\orders.pak").c_str());
  ASSERT_EQ(deploy_.ExportPackageFiles(), S_OK);
  EXPECT_EQ(ReadFile(serverFile), "ExportApplication " + id + "|Orders|5\n");
  EXPECT_EQ(ReadFile(proxyFile), "ExportApplication " + id + "|Orders|6\n");
  EXPECT_TRUE(Calls("ExportPackage").empty());
  // A requested export without a file name.
  struct {
    int server, proxy;
    const wchar_t *serverName, *proxyName;
    HRESULT expected;
    size_t exports;
  } cases[] = {
      {1, 0, L"", L"", E_ABORT, 0},
      {1, 1, serverFile.c_str(), L"", E_ABORT, 1},
      {0, 1, L"", proxyFile.c_str(), S_OK, 1},
      {0, 0, L"", L"", S_OK, 0},
  };
  for (const auto& c : cases) {
    ClearLog();
    deploy_.exportServerApp = c.server;
    deploy_.exportAppProxy = c.proxy;
    deploy_.serverAppFile.Set(c.serverName);
    deploy_.appProxyFile.Set(c.proxyName);
    EXPECT_EQ(deploy_.ExportPackageFiles(), c.expected);
    EXPECT_EQ(Calls("ExportApplication").size(), c.exports);
  }
  // A failing server export ends before the proxy.
  ClearLog();
  // Both exports are requested and both have names, so the scripted failure is what keeps the
  // second from being tried.
  deploy_.exportServerApp = deploy_.exportAppProxy = 1;
  deploy_.serverAppFile.Set(serverFile.c_str());
  deploy_.appProxyFile.Set(proxyFile.c_str());
  Script("fail.ExportApplication=0x80110435\n");
  EXPECT_EQ(deploy_.ExportPackageFiles(), static_cast<HRESULT>(0x80110435));
  // The failing call is logged as well, so a count of 1 means that the proxy export was not
  // attempted.
  EXPECT_EQ(Calls("ExportApplication").size(), 1u);
}

// ---- The deployment step of a build.

struct Reported {
  // Holds copies, because the step passes pointers to temporary texts that are gone once the
  // callback returns.
  std::vector<std::wstring> status;
  std::vector<Box> messages;
};

void ReportStatus(void* context, const wchar_t* text) { static_cast<Reported*>(context)->status.push_back(text); }
void ReportMessage(void* context, const wchar_t* caption, const wchar_t* text) {
  static_cast<Reported*>(context)->messages.push_back({caption, text});
}

BOOL WINAPI NotAdmin() { return FALSE; }
DWORD Version5() { return 5; }
DWORD Version10() { return 10; }

TEST_F(DeployTest, StepNeedsAnAdministrator) {
  struct {
    DWORD (*version)();
    UINT text;
  } cases[] = {{Version5, KXCOM_IDS_NEEDS_ADMIN_GROUP}, {Version10, KXCOM_IDS_NEEDS_ADMIN_ROLE}};
  for (const auto& c : cases) {
    KXCOMDeploySystem system = {NotAdmin, c.version};
    // The answers are copied, so the local structure may go out of scope.
    KxComSetDeploySystem(&system);
    Reported reported;
    KXCOMDeployOutcome outcome = KXCOM_DEPLOY_NOT_RUN;
    EXPECT_EQ(KxComDeployServer(deploy_, L"C:\\srv.dll", {&reported, ReportStatus, ReportMessage}, &outcome), E_FAIL);
    EXPECT_EQ(outcome, KXCOM_DEPLOY_FAILED);
    // Both catalogs are registered here, so the status line names COM+; it is reported before the
    // rights are checked.
    EXPECT_EQ(reported.status, std::vector<std::wstring>{L"Deploying Components to COM+"});
    ASSERT_EQ(reported.messages.size(), 1u);
    EXPECT_EQ(reported.messages[0].caption, L"Operation Error");
    EXPECT_EQ(reported.messages[0].text, ModuleText(c.text));
  }
  // No collection was read in either pass: the step stopped before it opened the package.
  EXPECT_TRUE(Calls("Populate").empty());
  // Under Wine the user is an administrator, of Windows 6 or later.
  KxComSetDeploySystem(nullptr);
  EXPECT_TRUE(KxComIsUserAnAdmin());
  EXPECT_GE(KxComWindowsMajorVersion(), 6u);
}

TEST_F(DeployTest, StepDeploysAndReportsTheFirstFailure) {
  Server server(folder_ + L"\\srv.dll", {L"Sales.Order.1.0"});
  AddObject(server.classes[0].clsid, L"Sales.Order", L"1.0", L"Supported", L"Y");
  deploy_.exportMtsPackage = 1;
  deploy_.mtsPackageFile.Set(L"orders.pak");
  Reported reported;
  KXCOMDeployOutcome outcome = KXCOM_DEPLOY_NOT_RUN;
  // The reporter keeps the address of reported. Assigning a new Reported() below empties that same
  // object, so the reporter stays valid.
  KXCOMDeployReporter reporter = {&reported, ReportStatus, ReportMessage};
  ASSERT_EQ(KxComDeployServer(deploy_, server.typeLibrary.c_str(), reporter, &outcome), S_OK);
  EXPECT_EQ(outcome, KXCOM_DEPLOY_SUCCEEDED);
  // On COM+ the MTS export is not made: a status line says so.
  EXPECT_EQ(reported.status,
            (std::vector<std::wstring>{L"Deploying Components to COM+", ModuleText(KXCOM_IDS_NO_MTS_EXPORT)}));
  EXPECT_TRUE(reported.messages.empty());
  // The status and the outcome alone would not show an install, so the stored component is checked
  // too.
  EXPECT_EQ(Catalog(state_).Find("Orders")->components.size(), 1u);

  // Without COM+, a COM+ export asked for is announced, and the empty file is E_ABORT.
  RemoveComPlusCatalog();
  deploy_.exportMtsPackage = 0;
  deploy_.exportServerApp = 1;
  reported = Reported();
  // This succeeds although no server file name is set, because without COM+ the export does not
  // look at that setting.
  EXPECT_EQ(KxComDeployServer(deploy_, server.typeLibrary.c_str(), reporter, &outcome), S_OK);
  EXPECT_EQ(reported.status,
            (std::vector<std::wstring>{L"Deploying Components to MTS", ModuleText(KXCOM_IDS_NO_COMPLUS_EXPORT)}));
  // Now the MTS export is requested with an empty file name. The package and the component are
  // deployed first, and the step fails at the export.
  deploy_.exportMtsPackage = 1;
  deploy_.mtsPackageFile.Set(L"");
  reported = Reported();
  EXPECT_EQ(KxComDeployServer(deploy_, server.typeLibrary.c_str(), reporter, &outcome), E_ABORT);
  EXPECT_EQ(outcome, KXCOM_DEPLOY_FAILED);
  ASSERT_EQ(reported.messages.size(), 1u);
  EXPECT_EQ(reported.messages[0].caption, L"Deploying Components to COM+");
  // The message text supplies the "0x", and FormatFailure adds the digits of E_ABORT, 80004004.
  EXPECT_EQ(reported.messages[0].text,
            L"Registration of '" + server.typeLibrary + L"' failed, result code - 0x80004004");

  // Missing administration objects: the warning box, then the failure.
  g_boxes.clear();
  reported = Reported();
  Script("fail.CreateCatalog=0x80040154\n");
  // The failure shows up twice for the user: as the warning box of CheckMtsAdministration and as
  // the step's own message.
  EXPECT_EQ(KxComDeployServer(deploy_, server.typeLibrary.c_str(), reporter, &outcome),
            static_cast<HRESULT>(0x80040154));
  EXPECT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(reported.messages.size(), 1u);
}

// Scripts call the module's export by its ordinal.
TEST_F(DeployTest, ScriptFunctionTellsWhetherComPlusIsThere) {
  wchar_t path[MAX_PATH];
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring module = path;
  module = module.substr(0, module.find_last_of(L'\\') + 1) + L"kxcomgen.dll";
  // The function is called through the built generator module, so its export table is tested along
  // with the code.
  HMODULE generator = LoadLibraryW(module.c_str());
  ASSERT_NE(generator, nullptr);
  typedef int(WINAPI * ScriptFunction)(RtCallContext*, int);
  auto function =
      reinterpret_cast<ScriptFunction>(reinterpret_cast<void*>(GetProcAddress(generator, MAKEINTRESOURCEA(201))));
  ASSERT_NE(function, nullptr);
  // The ordinal and the name must lead to the same address.
  EXPECT_EQ(reinterpret_cast<void*>(function), reinterpret_cast<void*>(GetProcAddress(generator, "kxdv_iscomplus")));
  // The order is fixed: the COM+ registration is removed in the second pass and not restored
  // within the test.
  for (int comPlus : {1, 0}) {
    if (!comPlus) RemoveComPlusCatalog();
    RtCallContext* call = RtCallCreate(nullptr);
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(function(call, 12345), 1);
    // The result is read before the call context is destroyed, since the pointer comes from that
    // context.
    const RtValue* result = RtCallResult(call);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->value.number, comPlus);
    EXPECT_EQ(result->info, 0x0500);
    EXPECT_EQ(result->type, 7);
    RtCallDestroy(call);
  }
  FreeLibrary(generator);
}

}  // namespace
