// The web server's check and the direct deployment: the server's name made canonical (a
// table over a resolver of the test's own), the check over a registry root of the test's own
// and kxtoolfake's appcmd, every batch and script text of local and remote servers before
// and from version 7 read back from disk, and a local deployment that Wine's command
// interpreter runs for real over the fake appcmd into a site folder of the test's own. With
// KX_SITE_DIR set, that deployment's site is copied there for the Linux-side check that
// serves it (serve_check.py).
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>
#include <shellapi.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "deploy/tests/tool_folder.h"
#include "deploy/ws_deployment.h"
#include "kxsupport/temp.h"
#include "model/ws_model.h"

namespace {

using namespace wstoolfolder;

std::string Text(const CKX_String& text) { return text.GetText() ? Utf8(text.GetText()) : "(none)"; }

// The names of the folder's files and folders, sorted, "/" after a folder.
std::string Listing(const std::wstring& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return "<none>";
  do {
    if (!wcscmp(data.cFileName, L".") || !wcscmp(data.cFileName, L"..")) continue;
    names.push_back(Utf8(data.cFileName) + ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? "/" : ""));
  } while (FindNextFileW(find, &data));
  FindClose(find);
  std::sort(names.begin(), names.end());
  std::string out;
  for (const std::string& name : names) out += name + " ";
  return out;
}

// ---- the server's name

const std::map<std::string, std::wstring>& Addresses() {
  static const std::map<std::string, std::wstring> addresses = {
      {"webhost", L"10.1.2.3"}, {"alias-of-me", L"192.168.5.7"}, {"loop", L"127.0.0.1"}, {"second-nic", L"192.168.9.9"},
      {"", L"192.168.5.7"},     {"192.168.9.9", L"192.168.9.9"},
  };
  return addresses;
}

bool Resolve(const std::string& name, std::wstring* address) {
  const auto found = Addresses().find(name);
  if (found == Addresses().end()) return false;
  *address = found->second;
  return true;
}

TEST(WebServerName, LocalNamesBecomeTheHostNameAndOthersTheirAddress) {
  const struct {
    const wchar_t* name;
    int32_t result;
    const wchar_t* server;
    int32_t remote;
  } cases[] = {
      {L"localhost", 1, L"mybox", 0},
      {L"LocalHost", 1, L"mybox", 0},
      {L"127.0.0.1", 1, L"mybox", 0},
      {L"192.168.5.7", 1, L"mybox", 0},
      {L"mybox", 1, L"mybox", 0},
      {L"MyBox", 1, L"mybox", 0},
      {L"webhost", 1, L"10.1.2.3", 1},
      {L"WEBHOST", 1, L"10.1.2.3", 1},
      {L"alias-of-me", 1, L"mybox", 0},
      {L"loop", 1, L"mybox", 0},
      // A second address of this machine is not its first one: remote.
      {L"second-nic", 1, L"192.168.9.9", 1},
      {L"192.168.9.9", 1, L"192.168.9.9", 1},
      {L"", 1, L"mybox", 0},
      {L"nowhere", -9, L"nowhere", -1},
  };
  for (const auto& c : cases) {
    std::wstring server = c.name;
    int32_t remote = -1;
    EXPECT_EQ(KXCSTRANSDeployment::CanonicalServer(&server, L"MyBox", L"192.168.5.7", Resolve, &remote), c.result)
        << Utf8(c.name);
    EXPECT_EQ(server, c.server) << Utf8(c.name);
    EXPECT_EQ(remote, c.remote) << Utf8(c.name);
  }
  // Without this machine's address an empty name is this machine's.
  std::wstring server;
  int32_t remote = -1;
  EXPECT_EQ(KXCSTRANSDeployment::CanonicalServer(&server, L"MyBox", L"", Resolve, &remote), 1);
  EXPECT_EQ(server, L"mybox");
  EXPECT_EQ(remote, 0);
}

std::wstring HostName() {
  WSADATA data;
  WSAStartup(MAKEWORD(2, 2), &data);
  char name[257] = {};
  gethostname(name, 256);
  WSACleanup();
  std::wstring host = Wide(name);
  for (wchar_t& c : host)
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  return host;
}

// ---- a folder of the test's own with the fakes, the settings of a web service "shop" and
// HKEY_LOCAL_MACHINE over a key of its own.

class ServerTest : public ShopDeploymentTest {
 protected:
  ServerTest() : ShopDeploymentTest(L"wss") {}

  void SetUp() override {
    // The key standing in for HKEY_LOCAL_MACHINE comes first, so that a failed step below
    // never leaves TearDown a key name to delete that is not the test's own.
    machineKey_ = L"Software\\KxTests\\wsserver_" + std::to_wstring(GetCurrentProcessId());
    RegCreateKeyExW(HKEY_CURRENT_USER, machineKey_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &machine_, nullptr);
    RegOverridePredefKey(HKEY_LOCAL_MACHINE, machine_);
    ShopDeploymentTest::SetUp();
    site_ = root_ + L"\\site";
    inetsrv_ = root_ + L"\\inetsrv";
    windir_ = root_ + L"\\win";
    for (const std::wstring& folder :
         {site_, inetsrv_, windir_, windir_ + L"\\system32", windir_ + L"\\system32\\inetsrv"})
      CreateDirectoryW(folder.c_str(), nullptr);
    ASSERT_TRUE(CopyFake(L"appcmd", inetsrv_ + L"\\appcmd.exe"));
    ASSERT_TRUE(CopyFake(L"appcmd", windir_ + L"\\system32\\inetsrv\\appcmd.exe"));
    wchar_t windir[MAX_PATH] = {};
    GetEnvironmentVariableW(L"windir", windir, MAX_PATH);
    savedWindir_ = windir;
  }
  void TearDown() override {
    RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
    if (machine_) RegCloseKey(machine_);
    if (!machineKey_.empty()) RegDeleteTreeW(HKEY_CURRENT_USER, machineKey_.c_str());
    ShopDeploymentTest::TearDown();
    _wputenv_s(L"windir", savedWindir_.c_str());
  }

  // The web server's values this machine's registry holds.
  void InetStp(DWORD major, const std::wstring& install) {
    HKEY inet = nullptr;
    RegCreateKeyExW(machine_, L"SOFTWARE\\Microsoft\\InetStp", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &inet, nullptr);
    RegSetValueExW(inet, L"MajorVersion", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&major), sizeof major);
    const std::wstring root = L"%SystemDrive%\\inetpub\\wwwroot";
    RegSetValueExW(inet, L"PathWWWRoot", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(root.c_str()),
                   static_cast<DWORD>((root.size() + 1) * sizeof(wchar_t)));
    RegSetValueExW(inet, L"InstallPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(install.c_str()),
                   static_cast<DWORD>((install.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(inet);
  }

  std::wstring site_, inetsrv_, windir_, machineKey_, savedWindir_;
  HKEY machine_ = nullptr;
};

// appcmd's site list as the fake prints it (the script's escapes: \\ for a backslash).
const std::string kSites =
    "appcmd.out=<site name=\"Default Web Site\" id=\"1\"><bindings>"
    "<binding protocol=\"http\" bindingInformation=\"*:80:\" /></bindings><application path=\"/\">"
    "<virtualDirectory path=\"/\" physicalPath=\"%SystemDrive%\\\\inetpub\\\\wwwroot\" /></application></site>\n"
    "appcmd.out=<site name=\"Shop Site\" id=\"2\"><bindings>"
    "<binding protocol=\"http\" bindingInformation=\"*:8080:\" /></bindings><application path=\"/\">"
    "<virtualDirectory path=\"/\" physicalPath=\"D:\\\\sites\\\\shop\" /></application></site>\n"
    "appcmd.out=<site name=\"Deep\" id=\"3\"><bindings>"
    "<binding protocol=\"http\" bindingInformation=\"*:9999:\" /></bindings><application path=\"/\">"
    "<virtualDirectory path=\"/\" physicalPath=\"D:\\\\" +
    std::string(300, 'd') + "\" /></application></site>\n";

TEST_F(ServerTest, TheCheckFindsTheSiteOfThePortOnThisMachine) {
  wchar_t drive[MAX_PATH] = {};
  GetEnvironmentVariableW(L"SystemDrive", drive, MAX_PATH);
  // This machine's name in capitals and its first address name it too.
  std::wstring upperHost = HostName(), address;
  for (wchar_t& c : upperHost) c = static_cast<wchar_t>(towupper(c));
  {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    char name[257] = {};
    gethostname(name, 256);
    if (hostent* host = gethostbyname(name); host && host->h_addr_list && host->h_addr_list[0]) {
      in_addr first;
      memcpy(&first, host->h_addr_list[0], sizeof first);
      address = Wide(inet_ntoa(first));
    }
    WSACleanup();
  }
  const std::wstring byName = upperHost + L":8080", byAddress = address + L":8080";
  const struct {
    const wchar_t* serverName;
    DWORD major;  // 0: no InetStp key at all
    bool appcmd;  // the install folder holds appcmd
    int32_t result;
    std::wstring siteRoot;
    const char* site;
  } cases[] = {
      {L"LocalHost:8080", 10, true, 1, L"D:\\sites\\shop", "Shop Site"},
      {L"127.0.0.1", 10, true, 1, std::wstring(drive) + L"\\inetpub\\wwwroot", "Default Web Site"},
      {byName.c_str(), 10, true, 1, L"D:\\sites\\shop", "Shop Site"},
      {byAddress.c_str(), 10, true, 1, L"D:\\sites\\shop", "Shop Site"},
      {L"localhost:81", 10, true, -5, L"", "1"},
      {L"localhost", 0, true, -1, L"", "1"},
      {L"localhost", 10, false, -1, L"", "1"},
      // Before version 7 the metabase is asked, which Wine does not have.
      {L"localhost", 6, true, -1, L"", "1"},
      // A site folder longer than the scripts take fails the check, never cut.
      {L"localhost:9999", 10, true, -5, L"", "Deep"},
  };
  for (const auto& c : cases) {
    RegDeleteTreeW(machine_, L"SOFTWARE");
    if (c.major) InetStp(c.major, c.appcmd ? inetsrv_ : root_ + L"\\nowhere");
    Script(kSites);
    settings_.ServerName = CKX_String(c.serverName);
    KXCSTRANSDeployment deployment(&settings_);
    EXPECT_EQ(deployment.CheckWebServer(), c.result) << Utf8(c.serverName) << " " << c.major;
    EXPECT_EQ(deployment.server_, HostName());
    EXPECT_EQ(deployment.remoteServer_, 0);
    EXPECT_EQ(deployment.siteRoot_, c.siteRoot) << Utf8(c.serverName);
    EXPECT_EQ(Text(deployment.site_), c.site);
  }
  EXPECT_TRUE(Contains(DeployLog(), "Error: The web site's folder \"D:\\" + std::string(300, 'd') +
                                        "\" is longer than 255 characters.\r\n"))
      << DeployLog();
  // appcmd was asked for the sites with their configuration, in the temporary folder.
  EXPECT_TRUE(Contains(ToolLog(), "appcmd|" + Utf8(temp_) + "|list|sites|/config\n")) << ToolLog();
  EXPECT_EQ(Listing(temp_), "DeployLog.txt ");
}

// ---- every batch and script text

// The scripts of a deployment whose check set the fields as given, read back from disk.
struct Written {
  std::string deploy, createVdir, createVroot, rcreateVdir, rcreateVroot, pool, folders;
  std::wstring poolBatch, folderBatch;
};

class ScriptTest : public ServerTest {
 protected:
  Written Write(bool remote, int32_t major) {
    // Each round starts from an empty web application folder.
    RemoveTree(W());
    KXCSTRANSDeployment deployment(&settings_);
    deployment.remoteServer_ = remote;
    deployment.serverMajorVersion_ = major;
    deployment.server_ = remote ? L"10.1.2.3" : L"mybox";
    deployment.siteRoot_ = remote ? L"\\\\10.1.2.3\\D$\\web root" : L"C:\\inetpub\\wwwroot";
    deployment.site_ = CKX_String(major >= 7 ? L"Default Web Site" : L"1");
    deployment.serverInstallFolder_ = CKX_String(L"C:\\Windows\\system32\\inetsrv");
    CreateDirectoryW(W().c_str(), nullptr);
    const std::wstring batch = temp_ + L"\\deploytoserver.bat";
    deployment.WriteDeployScript(batch);
    Written w;
    w.deploy = File(batch);
    w.createVdir = File(W() + L"\\createvdir_shop.bat");
    w.createVroot = File(W() + L"\\createvroot_shop.vbs");
    w.rcreateVdir = File(W() + L"\\rcreatevdir_shop.bat");
    w.rcreateVroot = File(W() + L"\\rcreatevroot_shop.vbs");
    // The pool and folder batch files are the temporary ones the deployment batch calls.
    std::istringstream lines(w.deploy);
    std::string line;
    std::vector<std::string> calls;
    while (std::getline(lines, line))
      if (line.rfind("call \"", 0) == 0) calls.push_back(line.substr(6, line.find('"', 6) - 6));
    if (major >= 7 && calls.size() == 4) {
      w.poolBatch = Wide(calls[2]);
      w.pool = File(w.poolBatch);
    }
    if (!calls.empty()) {
      w.folderBatch = Wide(calls.back());
      w.folders = File(w.folderBatch);
    }
    return w;
  }
};

// The explicit line end on disk: a blank, CR, then CR LF from the text-mode writer.
std::string X(const std::string& line) { return line + " \r\r\n"; }
std::string P(const std::string& line) { return line + "\r\n"; }

TEST_F(ScriptTest, TheDeploymentBatchCopiesCreatesAndCleansUpInOrder) {
  for (int32_t major : {6, 10}) {
    const Written w = Write(false, major);
    const std::string t = Utf8(temp_), v = "shop", wf = Utf8(W()), r = "C:\\inetpub\\wwwroot";
    std::string expected = X("call \"" + wf + "\\deploytoserver.bat\"") + X("del \"" + wf + "\\deploytoserver.bat\"") +
                           X("call \"" + wf + "\\createvdir_shop.bat\"");
    if (major > 6) expected += X("call \"" + Utf8(w.poolBatch) + "\"");
    expected += X("if not exist \"" + r + "\\shop\" mkdir \"" + r + "\\shop\"") +
                X("xcopy /Y /E /D \"" + wf + "\" \"" + r + "\\shop\"") + X("rd /S /Q \"" + wf + "\"") +
                X("if not exist \"" + r + "\\shop_root\" mkdir \"" + r + "\\shop_root\"") +
                X("xcopy /Y /E /D \"" + t + "\\shop_root\" \"" + r + "\\shop_root\"") +
                X("rd /S /Q \"" + t + "\\shop_root\"") + X("call \"" + Utf8(w.folderBatch) + "\"") +
                X("del \"" + t + "\\deploytoserver.bat\"");
    EXPECT_EQ(w.deploy, expected) << major;
    // The file-copy script of an empty project only says so.
    EXPECT_EQ(File(W() + L"\\deploytoserver.bat"), "echo successful");
  }
}

TEST_F(ScriptTest, VirtualDirectoryScriptsOfEveryServerKind) {
  const std::string wf = Utf8(W());
  // Below version 7, this machine: the metabase script and the batch that runs it.
  Written w = Write(false, 6);
  EXPECT_EQ(w.createVdir, P("if not exist \"C:\\inetpub\\wwwroot\\shop\" mkdir \"C:\\inetpub\\wwwroot\\shop\"") +
                              P("\"" + wf + "\\createvroot_shop.vbs\"") +
                              P("del \"" + wf + "\\createvroot_shop.vbs\"") +
                              P("del \"" + wf + "\\createvdir_shop.bat\""));
  const std::string in = " \t\t\t\t";
  EXPECT_EQ(
      w.createVroot,
      P("Dim vRoot,vBaseDir,vDir,vTempDir,webSite") + P(in + "On Error Resume Next") +
          P(in + "set webSite = GetObject(\"IIS://mybox/w3svc/1\") ") + P(in + "if IsObject(webSite)=False then") +
          P(in + "\tDisplay \"Unable to locate the default Web site. IIS must be installed\"") + P(in + "else") +
          P(in + "\tset vRoot = webSite.GetObject(\"IIsWebVirtualDir\",\"Root\")") + P(in + "\tErr.Number = 0") +
          P(in + "\tSet vBaseDir = GetObject(vRoot.ADsPath & \"/shop\")") + P(in + "\tif Err.Number <> 0 then") +
          P(in + "\t\tErr.Number = 0") + P(in + "\t\tSet vBaseDir = vRoot.Create(\"IIsWebVirtualDir\",\"shop\")") +
          P(in + "\tend if") + P(in + "\tvBaseDir.AccessRead = true") + P(in + "\tvBaseDir.Accessflags = 529") +
          P(in + "\tvBaseDir.AppCreate False") + P(in + "\tvBaseDir.SetInfo") + P(in + "end if"));
  EXPECT_EQ(w.rcreateVdir, "<missing>");
  EXPECT_EQ(w.rcreateVroot, "<missing>");

  // From version 7, this machine: appcmd only.
  w = Write(false, 10);
  const std::string appcmd = "C:\\Windows\\system32\\inetsrv\\appcmd";
  EXPECT_EQ(w.createVdir,
            P("if not exist \"C:\\inetpub\\wwwroot\\shop\" mkdir \"C:\\inetpub\\wwwroot\\shop\"") +
                P(appcmd + " add apppool /name:\"KXDotnet4AppPool\" /managedRuntimeVersion:v4.0 "
                           "/Enable32BitAppOnWin64:true /managedPipelineMode:Classic ") +
                P(appcmd + " add app /site.name:\"Default Web Site\" /path:\"/shop\" "
                           "/physicalPath:\"C:\\inetpub\\wwwroot\\shop\" /ApplicationPool:\"KXDotnet4AppPool\"") +
                P("del \"" + wf + "\\createvdir_shop.bat\""));
  EXPECT_EQ(w.createVroot, "<missing>");

  // Another machine: {R} \\10.1.2.3\D$\web root, {Q} D:\web root; the launcher starts the
  // server's own batch there.
  const std::string r = "\\\\10.1.2.3\\D$\\web root", q = "D:\\web root";
  const std::string launcher = P("Dim locator ") + P("Dim service ") + P("Dim proc ") + P("Dim fso ") +
                               P("targetname = wscript.arguments(0)") + P("batchfilename = wscript.arguments(1)") +
                               P("Set locator = CreateObject(\"WbemScripting.SWbemLocator\") ") +
                               P("Set service = locator.ConnectServer(targetname,\"root\\cimv2\") ") +
                               P("Set proc = service.Get(\"Win32_Process\") ") +
                               P("result = proc.Create(batchfilename, Null, Null, intProcessId)");
  for (int32_t major : {6, 10}) {
    w = Write(true, major);
    std::string copyAndLaunch;
    if (major < 7) copyAndLaunch += X("xcopy /H /D /Y \"" + wf + "\\rcreatevroot_shop.vbs\" \"" + r + "\"\\");
    copyAndLaunch += X("xcopy /H /D /Y \"" + wf + "\\rcreatevdir_shop.bat\" \"" + r + "\"\\") +
                     X("\"" + wf + "\\createvroot_shop.vbs\" 10.1.2.3 \"" + q + "\\rcreatevdir_shop.bat\"") +
                     X("del \"" + wf + "\\rcreatevroot_shop.vbs\"") + X("del \"" + wf + "\\rcreatevdir_shop.bat\"") +
                     X("del \"" + wf + "\\createvroot_shop.vbs\"") + X("del \"" + wf + "\\createvdir_shop.bat\"");
    EXPECT_EQ(w.createVdir, copyAndLaunch) << major;
    EXPECT_EQ(w.createVroot, launcher) << major;
    // The metabase script is written for every version (from 7 on it is deleted uncopied).
    EXPECT_TRUE(Contains(w.rcreateVroot, "GetObject(\"IIS://10.1.2.3/w3svc/")) << major;
    if (major < 7) {
      EXPECT_EQ(w.rcreateVdir, P("if not exist \"" + q + "\\shop\" mkdir \"" + q + "\\shop\"") +
                                   P("\"" + q + "\\rcreatevroot_shop.vbs\"") +
                                   P("del \"" + q + "\\rcreatevroot_shop.vbs\"") +
                                   P("del \"" + q + "\\rcreatevdir_shop.bat\""));
    } else {
      EXPECT_EQ(w.rcreateVdir,
                P("if not exist \"" + q + "\\shop\" mkdir \"" + q + "\\shop\"") +
                    P(appcmd + " add apppool /name:\"KXDotnet4AppPool\" /managedRuntimeVersion:v4.0 "
                               "/Enable32BitAppOnWin64:true /managedPipelineMode:Classic ") +
                    P(appcmd + " add app /site.name:\"Default Web Site\" /path:\"/shop\" /physicalPath:\"" + q +
                      "\\shop\" /ApplicationPool:\"KXDotnet4AppPool\"") +
                    P("del \"" + q + "\\rcreatevdir_shop.bat\""));
    }
  }
}

TEST_F(ScriptTest, PoolAndFolderScriptsRunHereOrThroughTheServersShare) {
  const std::string wf = Utf8(W()), t = Utf8(temp_);
  _wputenv_s(L"windir", L"C:\\WINDOWS");
  Written w = Write(false, 10);
  const std::string k = Utf8(w.poolBatch);
  ASSERT_EQ(k.rfind(wf + "\\kx", 0), 0u) << k;
  const std::string stem = k.substr(0, k.size() - 4);
  // Three temporary names made in order: the script, the batch, the listing.
  std::istringstream pool(w.pool);
  std::string line1, line2;
  std::getline(pool, line1);
  std::getline(pool, line2);
  const std::string y = line2.substr(1, line2.find(".vbs\"") - 1);
  const std::string u = line1.substr(line1.find(">\"") + 2, line1.rfind(".txt\"") - line1.find(">\"") - 2);
  EXPECT_EQ(w.pool, X("C:\\WINDOWS\\system32\\inetsrv\\appcmd list app \"Default Web Site/shop\" >\"" + u + ".txt\"") +
                        X("\"" + y + ".vbs\" \"" + u + ".txt\" \"C:\\WINDOWS\\system32\\inetsrv\\appcmd\"") +
                        X("del \"" + u + ".txt\"") + X("del \"" + y + ".vbs\"") + X("del \"" + k + "\""));
  EXPECT_EQ(File(Wide(y) + L".vbs"), [] {
    std::string text;
    for (wchar_t c : KXCSTRANSDeployment::AppPoolScriptText())
      text += c == L'\n' ? std::string("\r\n") : std::string(1, char(c));
    return text;
  }());
  // The pool script: 39 lines, the pool taken between the colon and the last ")".
  const std::wstring poolScript = KXCSTRANSDeployment::AppPoolScriptText();
  EXPECT_EQ(std::count(poolScript.begin(), poolScript.end(), L'\n'), 39);
  EXPECT_TRUE(Contains(Utf8(poolScript), "   MyFile.WriteLine(cmdname1) \n\tMyFile.Close \n"));

  // The folder permissions, this machine: the batch deletes itself.
  const std::string m = "C:\\inetpub\\wwwroot\\shop\\temp", o = "C:\\inetpub\\wwwroot\\shop_root";
  const std::string fb = Utf8(w.folderBatch);
  ASSERT_EQ(fb.rfind(t + "\\kx", 0), 0u) << fb;
  const std::string folderLines[] = {
      "net user ASPNET   ",
      "@if errorlevel 1 (echo ASPNET [IIS 5] was not found.) else (goto grantuser)   ",
      "goto groupstep_iis6   ",
      ":grantuser   ",
      "cacls \"" + m + "\" /t /e /c /g ASPNET:f   ",
      "cacls \"" + o + "\" /t /e /c /g ASPNET:f   ",
      ":groupstep_iis6    ",
      "net localgroup IIS_WPG    ",
      "@if errorlevel 1 (echo IIS_WPG [IIS 6] was not found.) else (goto grantgroup_iis6)    ",
      "goto groupstep_iis7    ",
      ":grantgroup_iis6    ",
      "cacls \"" + m + "\" /t /e /c /g IIS_WPG:f    ",
      "cacls \"" + o + "\" /t /e /c /g IIS_WPG:f     ",
      ":groupstep_iis7    ",
      "net localgroup IIS_IUSRS    ",
      "@if errorlevel 1 (echo IIS_IUSRS [IIS 7] was not found.) else (goto grantgroup_iis7)     ",
      "goto end   ",
      ":grantgroup_iis7    ",
      "cacls \"" + m + "\" /t /e /c /g IIS_IUSRS:f    ",
      "cacls \"" + o + "\" /t /e /c /g IIS_IUSRS:f     ",
      ":end",
  };
  std::string folders;
  for (const std::string& line : folderLines) folders += (folders.empty() ? "" : " \t\t\t\t") + line + "\r\n";
  folders += " \t\t\t\tdel  \"" + fb + "\"";
  EXPECT_EQ(w.folders, folders);

  // Another machine: the pool batch and the permissions are copied into the site and started
  // there with the server's own paths.
  w = Write(true, 10);
  const std::string r = "\\\\10.1.2.3\\D$\\web root", p = "D:\\web root\\shop";
  const std::string k2 = Utf8(w.poolBatch);
  std::istringstream remotePool(w.pool);
  std::getline(remotePool, line1);
  std::getline(remotePool, line2);
  std::getline(remotePool, line2);
  const std::string y2 = line2.substr(1, line2.find(".vbs\"") - 1);
  EXPECT_EQ(w.pool,
            X("xcopy /H /D /Y \"" + wf + "\\kxchangeapppoolpropfordotnetdeployment.vbs\" \"" + r + "\\shop\"\\") +
                X("xcopy /H /D /Y \"" + wf + "\\kxchangeapppoolpropfordotnetdeployment.bat\" \"" + r + "\\shop\"\\") +
                X("\"" + y2 + ".vbs\" 10.1.2.3 \"" + p + "\\kxchangeapppoolpropfordotnetdeployment.bat\"") +
                X("del \"" + wf + "\\kxchangeapppoolpropfordotnetdeployment.vbs\"") +
                X("del \"" + wf + "\\kxchangeapppoolpropfordotnetdeployment.bat\"") + X("del \"" + y2 + ".vbs\"") +
                X("del \"" + k2 + "\""));
  const std::string serverPool = File(W() + L"\\kxchangeapppoolpropfordotnetdeployment.bat");
  const std::string appcmd = "C:\\Windows\\system32\\inetsrv\\appcmd";
  const size_t listed = serverPool.find(">\"") + 2;
  const std::string u2 = serverPool.substr(listed, serverPool.find('"', listed) - listed);
  EXPECT_EQ(u2.rfind(p + "\\kx", 0), 0u) << u2;
  EXPECT_EQ(serverPool,
            X(appcmd + " list app \"Default Web Site/shop\" >\"" + u2 + "\"") +
                X("\"" + p + "\\kxchangeapppoolpropfordotnetdeployment.vbs\" \"" + u2 + "\" \"" + appcmd + "\"") +
                X("del \"" + u2 + "\"") + X("del \"" + p + "\\kxchangeapppoolpropfordotnetdeployment.vbs\"") +
                X("del \"" + p + "\\kxchangeapppoolpropfordotnetdeployment.bat\""));
  const std::string fb2 = Utf8(w.folderBatch);
  const std::string launchLine = w.folders.substr(w.folders.find("\r\n") + 2);
  const std::string y3 = launchLine.substr(1, launchLine.find(".vbs\"") - 1);
  EXPECT_EQ(w.folders, X("xcopy /H /D /Y \"" + t + "\\kxconfigdirfordotnetdeployment.bat\" \"" + r + "\\shop\"\\") +
                           X("\"" + y3 + ".vbs\" 10.1.2.3 \"" + p + "\\kxconfigdirfordotnetdeployment.bat\"") +
                           X("del \"" + t + "\\kxconfigdirfordotnetdeployment.bat\"") + X("del \"" + y3 + ".vbs\"") +
                           X("del \"" + fb2 + "\""));
  const std::string serverFolders = File(temp_ + L"\\kxconfigdirfordotnetdeployment.bat");
  EXPECT_TRUE(Contains(serverFolders, "cacls \"" + p + "\\temp\" /t /e /c /g ASPNET:f   \r\n"));
  EXPECT_TRUE(Contains(serverFolders, "cacls \"" + p + "_root\" /t /e /c /g IIS_IUSRS:f     \r\n"));
  // The server runs its own copy from the application's folder.
  EXPECT_TRUE(serverFolders.size() > 10 && serverFolders.substr(serverFolders.rfind('\n') + 1) ==
                                               " \t\t\t\tdel  \"" + p + "\\kxconfigdirfordotnetdeployment.bat\"");
}

// Inserted values go into batch lines with "%" doubled and into VBScript literals with their
// quotes doubled.
TEST_F(ScriptTest, InsertedValuesAreEscapedForTheirScripts) {
  KXCSTRANSDeployment deployment(&settings_);
  deployment.serverMajorVersion_ = 6;
  deployment.server_ = L"mybox";
  deployment.siteRoot_ = L"C:\\100%\\www";
  deployment.site_ = CKX_String(L"1\"&x");
  CreateDirectoryW(W().c_str(), nullptr);
  CKX_String batch;
  deployment.WriteVirtualDirectoryScript(&batch);
  EXPECT_EQ(Text(batch), Utf8(W() + L"\\createvdir_shop.bat"));
  EXPECT_TRUE(Contains(File(W() + L"\\createvdir_shop.bat"), "mkdir \"C:\\100%%\\www\\shop\""));
  EXPECT_TRUE(Contains(File(W() + L"\\createvroot_shop.vbs"), "GetObject(\"IIS://mybox/w3svc/1\"\"&x\") "));
}

TEST_F(ScriptTest, TheFileCopyScriptTakesResourcesLibrariesAndReferences) {
  const std::wstring lib1 = root_ + L"\\lib1.kxl", lib2 = root_ + L"\\lib2.kxl";
  WriteBytes(root_ + L"\\lib1.kxd", "runtime");
  settings_.ResourceFiles = {CKX_String(L"C:\\res\\a.txt"), CKX_String(L"C:\\data\\"), CKX_String(L"C:\\flat\\"),
                             CKX_String(L"C:\\100%\\b.txt")};
  settings_.resourceFolders = {CKX_String(L"C:\\res"), CKX_String(L"C:\\data"), CKX_String(L"C:\\flat"),
                               CKX_String(L"C:\\100%")};
  settings_.resourceSubfolders = {1, 1, 0, 0};
  settings_.AssemblyFiles = {CKX_String(L"C:\\x\\System.Web.dll"), CKX_String(L"C:\\x\\My.dll")};
  settings_.Win32DllFiles = {CKX_String(L"C:\\n\\native.dll")};
  settings_.KXLibraryFiles = {CKX_String(lib1.c_str()), CKX_String(lib2.c_str())};
  KXCSTRANSDeployment deployment(&settings_);
  deployment.siteRoot_ = L"C:\\www";
  CreateDirectoryW(W().c_str(), nullptr);
  deployment.WriteFileCopyScript(W() + L"\\deploytoserver.bat");
  const std::string g = "C:\\www\\shop\\..\\shop_root\\file\\common\\";
  EXPECT_EQ(File(W() + L"\\deploytoserver.bat"),
            P("xcopy /H /D /Y \"C:\\res\\a.txt\" \"" + g + "C\\res\\\"") +
                P("xcopy /H /E /D /Y \"C:\\data\\*.*\" \"" + g + "C\\data\\\"") +
                P("xcopy /H /D /Y \"C:\\flat\\*.*\" \"" + g + "C\\flat\\\"") +
                P("xcopy /H /D /Y \"C:\\100%%\\b.txt\" \"" + g + "C\\100%%\\\"") +
                P("xcopy /H /D /Y \"C:\\n\\native.dll\" \"C:\\www\\shop\\bin\\\"") +
                P("xcopy /H /D /Y \"C:\\x\\My.dll\" \"C:\\www\\shop\\bin\\\"") +
                P("xcopy /H /D /Y \"" + Utf8(root_) + "\\lib1.kxd\" \"" + g + "c\\~pl_\\\"") + "echo successful");
}

TEST_F(ScriptTest, ADeploymentBatchThatCannotBeWrittenFailsTheDeployment) {
  KXCSTRANSDeployment deployment(&settings_);
  deployment.siteRoot_ = site_;
  deployment.serverMajorVersion_ = 10;
  CreateDirectoryW(W().c_str(), nullptr);
  // A folder in the batch file's place.
  CreateDirectoryW((temp_ + L"\\deploytoserver.bat").c_str(), nullptr);
  EXPECT_EQ(deployment.DeployToServer(), 0);
  deployment.CloseLog();
  EXPECT_EQ(DeployLog(),
            "Error: Cannot create a batch file to deploy webapp.Error: Deploying Korvexstudio .NET "
            "assemblies failed.\r\n");
  EXPECT_EQ(ToolLog(), "<missing>");
}

// A web service as the emitter would leave it, with its code inline.
const char kService[] =
    "<%@ WebService Language=\"C#\" Class=\"Shop\" %>\r\n"
    "using System.Web.Services;\r\n"
    "[WebService(Namespace = \"http://tempuri.org/\")]\r\n"
    "public class Shop : WebService {\r\n"
    "  [WebMethod] public string of_hello(string name) { return \"Hello \" + name; }\r\n"
    "}\r\n";

// ---- a local deployment run by Wine's command interpreter over the fake appcmd (Wine's
// interpreter starts no script by its file type, so the pool script's line does nothing
// there; the next test runs that script itself)

TEST_F(ServerTest, ALocalDeploymentCopiesTheServiceAndCreatesTheApplication) {
  _wputenv_s(L"windir", windir_.c_str());
  Script("appcmd.out=APP \"Shop Site/shop\" (applicationPool:KXDotnet4AppPool)\n");
  CreateDirectoryW(W().c_str(), nullptr);
  CreateDirectoryW((W() + L"\\bin").c_str(), nullptr);
  WriteBytes(W() + L"\\bin\\shop.dll", "assembly");
  WriteBytes(W() + L"\\Shop.asmx", kService);
  for (const wchar_t* folder : {L"\\shop_root", L"\\shop_root\\file", L"\\shop_root\\file\\common"})
    CreateDirectoryW((temp_ + folder).c_str(), nullptr);
  WriteBytes(temp_ + L"\\shop_root\\file\\common\\data.txt", "data");
  // One object with a selected function: the test page links its service.
  auto* model = new NVOsInfo;
  model->kxls.emplace_back();
  model->kxls[0].nvos.emplace_back();
  NVOInfo& object = model->kxls[0].nvos[0];
  object.name = CKX_String(L"n_shop");
  object.webServiceName = CKX_String(L"Shop");
  object.funcs.emplace_back();
  object.funcs[0].name = CKX_String(L"of_hello");
  object.funcs[0].selected = 1;
  settings_.SetModel(model);
  const std::wstring resources = root_ + L"\\res";
  CreateDirectoryW(resources.c_str(), nullptr);
  WriteBytes(resources + L"\\logo.png", "png");
  settings_.ResourceFiles = {CKX_String((resources + L"\\logo.png").c_str())};
  settings_.resourceFolders = {CKX_String(resources.c_str())};
  settings_.resourceSubfolders = {0};
  KXCSTRANSDeployment deployment(&settings_);
  deployment.server_ = HostName();
  deployment.siteRoot_ = site_;
  deployment.serverMajorVersion_ = 10;
  deployment.site_ = CKX_String(L"Shop Site");
  deployment.serverInstallFolder_ = CKX_String(inetsrv_.c_str());
  ASSERT_TRUE(deployment.WriteTestPage(L"TestWebService.htm"));
  ASSERT_EQ(deployment.DeployToServer(), 1) << DeployLog();
  deployment.CloseLog();
  EXPECT_TRUE(Contains(DeployLog(), "Deploying Korvexstudio .NET assemblies succeeded.\r\n")) << DeployLog();
  EXPECT_TRUE(Contains(File(site_ + L"\\shop\\TestWebService.htm"), "<a href=\"http://localhost/shop/Shop.asmx\">"));
  // The site for the check that serves it.
  wchar_t out[MAX_PATH] = {};
  if (GetEnvironmentVariableW(L"KX_SITE_DIR", out, MAX_PATH)) {
    const std::wstring from = site_ + L"\\*" + std::wstring(1, L'\0'), to = std::wstring(out) + std::wstring(1, L'\0');
    SHFILEOPSTRUCTW op = {};
    op.wFunc = FO_COPY;
    op.pFrom = from.c_str();
    op.pTo = to.c_str();
    op.fFlags = FOF_NO_UI;
    SHFileOperationW(&op);
  }
  // The service and the virtual file system are in the site; nothing is left behind.
  EXPECT_EQ(File(site_ + L"\\shop\\bin\\shop.dll"), "assembly");
  EXPECT_EQ(File(site_ + L"\\shop\\Shop.asmx"), kService);
  EXPECT_EQ(File(site_ + L"\\shop_root\\file\\common\\data.txt"), "data");
  std::wstring copied = resources.substr(0, 1) + resources.substr(2);
  EXPECT_EQ(File(site_ + L"\\shop_root\\file\\common\\" + copied + L"\\logo.png"), "png");
  EXPECT_EQ(Listing(site_ + L"\\shop"), "Shop.asmx TestWebService.htm bin/ ");
  EXPECT_EQ(Listing(temp_), "DeployLog.txt ");
  const std::string tools = ToolLog();
  const std::string physical = Utf8(site_) + "\\shop";
  EXPECT_EQ(tools, "appcmd|" + Utf8(temp_) +
                       "|add|apppool|/name:KXDotnet4AppPool|/managedRuntimeVersion:v4.0|"
                       "/Enable32BitAppOnWin64:true|/managedPipelineMode:Classic\n"
                       "appcmd|" +
                       Utf8(temp_) + "|add|app|/site.name:Shop Site|/path:/shop|/physicalPath:" + physical +
                       "|/ApplicationPool:KXDotnet4AppPool\n"
                       "appcmd|" +
                       Utf8(temp_) + "|list|app|Shop Site/shop\n");
}

// The pool script run by cscript as the pool batch runs it: over appcmd's listing of the
// application it lists the pool's configuration and sets the three values only when one
// differs.
TEST_F(ServerTest, ThePoolScriptSetsOnlyAPoolThatDiffers) {
  const struct {
    const char* listing;  // the fake appcmd's answer: configuration lines, then the application
    bool listed;          // the pool's configuration was asked for
    bool set;             // the pool's settings were set
  } cases[] = {
      {"appcmd.out=<add name=\"KXDotnet4AppPool\" managedPipelineMode=\"Integrated\" />\n"
       "appcmd.out=APP \"Shop Site/shop\" (applicationPool:KXDotnet4AppPool)\n",
       true, true},
      {"appcmd.out=<add name=\"KXDotnet4AppPool\" enable32BitAppOnWin64=\"true\" managedPipelineMode=\"Classic\" "
       "managedRuntimeVersion=\"v4.0\" />\n"
       "appcmd.out=APP \"Shop Site/shop\" (applicationPool:KXDotnet4AppPool)\n",
       true, false},
      // A listing without the application's pool leaves the pool as it is.
      {"appcmd.out=ERROR ( message:Cannot find APP object. )\n", false, false},
  };
  const std::wstring script = root_ + L"\\pool.vbs", listing = root_ + L"\\listing.txt";
  ASSERT_TRUE(KXCSTRANSDeployment::WriteTextFile(script, KXCSTRANSDeployment::AppPoolScriptText()));
  const std::wstring appcmd = inetsrv_ + L"\\appcmd";
  wchar_t system[MAX_PATH] = {};
  GetSystemDirectoryW(system, MAX_PATH);
  for (const auto& c : cases) {
    DeleteFileW(toolLog_.c_str());
    Script(c.listing);
    // The listing as the pool batch's first line leaves it.
    const std::string lines = c.listing;
    std::string text;
    for (size_t at = 0; (at = lines.find("appcmd.out=", at)) != std::string::npos;) {
      const size_t end = lines.find('\n', at);
      text += lines.substr(at + 11, end - at - 11) + "\r\n";
      at = end;
    }
    WriteBytes(listing, text);
    std::wstring command = L"\"" + std::wstring(system) + L"\\cscript.exe\" //nologo //B \"" + script + L"\" \"" +
                           listing + L"\" \"" + appcmd + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                               root_.c_str(), &startup, &process));
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    const std::string tools = ToolLog();
    EXPECT_EQ(Contains(tools, "|list|apppool|KXDotnet4AppPool|/config\n"), c.listed) << tools;
    EXPECT_EQ(Contains(tools,
                       "|set|apppool|KXDotnet4AppPool|/Enable32BitAppOnWin64:true|/managedPipelineMode:Classic|"
                       "/managedRuntimeVersion:v4.0\n"),
              c.set)
        << tools;
    // The one-line batch it made is gone.
    EXPECT_FALSE(kxsupport::FileExists(listing + L".bat"));
  }
}

}  // namespace
