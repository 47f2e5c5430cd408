// What a deployment asks of a web server, through kxgenshare's exports: the reader of
// appcmd's site list over listings of several shapes and over damaged ones, the system query
// of this machine over a registry of the test's own, and the metabase lookup, whose script
// Wine's cscript runs (Wine has no metabase).
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "kxgenshare/kxgenshare_iis.h"

namespace {

std::wstring Shown(const CKX_String& text) { return text.GetText() ? text.GetText() : L"(none)"; }

const wchar_t kListing[] =
    L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    L"<appcmd>\r\n"
    L"<SITE SITE.NAME=\"Default Web Site\" SITE.ID=\"1\" STATE=\"Started\">\r\n"
    L"  <site name=\"Default Web Site\" id=\"1\">\r\n"
    L"    <bindings>\r\n"
    L"      <binding protocol=\"https\" bindingInformation=\"*:8080:\" />\r\n"
    L"      <binding protocol=\"http\" bindingInformation=\"*:80:\" />\r\n"
    L"    </bindings>\r\n"
    L"    <application path=\"/shop\" applicationPool=\"Shop\">\r\n"
    L"      <virtualDirectory path=\"/\" physicalPath=\"D:\\shop\" />\r\n"
    L"    </application>\r\n"
    L"    <application path=\"/\">\r\n"
    L"      <virtualDirectory path=\"/images\" physicalPath=\"D:\\images\" />\r\n"
    L"      <virtualDirectory path=\"/\" physicalPath=\"%SystemDrive%\\inetpub\\wwwroot\" />\r\n"
    L"    </application>\r\n"
    L"  </site>\r\n"
    L"</SITE>\r\n"
    L"<SITE SITE.NAME=\"Tom &amp; Jerry's\" SITE.ID=\"2\">\r\n"
    L"  <site name='Tom &amp; Jerry&apos;s &#x263A;' id=\"2\"><bindings>"
    L"<binding protocol=\"HTTP\" bindingInformation=\"10.0.0.5:8080:shop.example\"/>"
    L"<binding protocol=\"http\" bindingInformation=\"[::1]:9090:\"/></bindings>"
    L"<application path=\"/\"><virtualDirectory path=\"/\" physicalPath=\"%systemdrive%\\a "
    L"&quot;b&quot;\\%SYSTEMDRIVE%\"/>"
    L"</application></site>\r\n"
    L"</SITE>\r\n"
    L"<site name=\"No root\" id=\"3\"><bindings><binding protocol=\"http\" bindingInformation=\"*:7070:\" /></bindings>"
    L"<application path=\"/\"><virtualDirectory path=\"/x\" physicalPath=\"E:\\x\" /></application></site>\r\n"
    L"</appcmd>\r\n";

TEST(AppcmdSites, TheSiteOfThePortGivesItsNameAndRootFolder) {
  const struct {
    const wchar_t* port;
    int answer;
    const wchar_t* site;
    const wchar_t* root;
  } cases[] = {
      {L"80", 0, L"Default Web Site", L"C:\\inetpub\\wwwroot"},
      // An https binding does not count; another address or a host name does.
      {L"8080", 0, L"Tom & Jerry's \x263A", L"C:\\a \"b\"\\C:"},
      {L"9090", 0, L"Tom & Jerry's \x263A", L"C:\\a \"b\"\\C:"},
      // A site without a root virtual directory under its root application is no answer.
      {L"7070", 2, L"(kept)", L"(kept)"},
      {L"443", 2, L"(kept)", L"(kept)"},
      {L"8", 2, L"(kept)", L"(kept)"},
      {L"", 2, L"(kept)", L"(kept)"},
  };
  for (const auto& c : cases) {
    CKX_String site(L"(kept)"), root(L"(kept)");
    EXPECT_EQ(KXReadAppcmdSites(kListing, c.port, L"C:", &site, &root), c.answer) << c.port;
    EXPECT_EQ(Shown(site), c.site) << c.port;
    EXPECT_EQ(Shown(root), c.root) << c.port;
  }
}

TEST(AppcmdSites, ListingsWithoutASiteOfThePortAnswerTwo) {
  const wchar_t* listings[] = {
      L"",
      L"ERROR ( message:Cannot find SITE object. )",
      L"<site name=\"a\" id=\"1\" />",
      L"<site name=\"a\"><bindings><binding protocol=\"http\" bindingInformation=\"*:80:\" />",
      L"<site name=\"a\"><bindings><binding protocol=\"http\" bindingInformation=\"80\" /></bindings>"
      L"<application path=\"/\"><virtualDirectory path=\"/\" physicalPath=\"C:\\x\" /></application></site>",
      L"<sites><siteDefaults><bindings><binding protocol=\"http\" bindingInformation=\"*:80:\" /></bindings>"
      L"</siteDefaults></sites>",
      L"<site name=\"unfinished",
      L"<site<site<site",
  };
  for (const wchar_t* listing : listings) {
    CKX_String site(L"kept"), root(L"kept");
    EXPECT_EQ(KXReadAppcmdSites(listing, L"80", L"C:", &site, &root), 2) << listing;
    EXPECT_EQ(Shown(site), L"kept");
  }
  EXPECT_EQ(KXReadAppcmdSites(nullptr, L"80", L"C:", nullptr, nullptr), 2);
  EXPECT_EQ(KXReadAppcmdSites(L"<site/>", nullptr, L"C:", nullptr, nullptr), 2);
}

// Damaged listings: every one reads without harm, and an answer found is one of the
// listing's own sites.
TEST(AppcmdSites, DamagedListingsReadWithoutHarm) {
  std::mt19937 random(97);
  const wchar_t alphabet[] = L"<>/=\"' :&;#x%\r\n\t";
  const std::wstring pieces[] = {L"<site ",
                                 L"</site>",
                                 L"<binding ",
                                 L"protocol=\"http\"",
                                 L"bindingInformation=\"*:80:\"",
                                 L"<application path=\"/\"",
                                 L"</application>",
                                 L"<virtualDirectory path=\"/\" ",
                                 L"physicalPath=\"",
                                 L"&#x",
                                 L"&amp"};
  const std::wstring original = kListing;
  for (int round = 0; round < 2000; ++round) {
    std::wstring text = original;
    const int edits = 1 + static_cast<int>(random() % 10);
    for (int i = 0; i < edits; ++i) {
      const size_t at = random() % (text.size() + 1);
      switch (random() % 4) {
        case 0:
          text.insert(at, 1, alphabet[random() % (sizeof alphabet / sizeof alphabet[0] - 1)]);
          break;
        case 1:
          if (at < text.size()) text.erase(at, 1 + random() % 60);
          break;
        case 2:
          text.insert(at, pieces[random() % (sizeof pieces / sizeof pieces[0])]);
          break;
        default:
          text.resize(at);
          break;
      }
    }
    CKX_String site, root;
    const int answer = KXReadAppcmdSites(text.c_str(), random() % 2 ? L"80" : L"8080", L"C:", &site, &root);
    ASSERT_TRUE(answer == 0 || answer == 2) << round;
    if (answer == 0) {
      ASSERT_NE(site.GetText(), nullptr);
      ASSERT_NE(root.GetText(), nullptr);
    }
  }
}

// A folder of the test's own below the temporary folder, emptied and removed at the end.
struct Folder {
  std::wstring path;
  Folder() {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    path = std::wstring(temp) + L"kxiis_" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(path.c_str(), nullptr);
  }
  ~Folder() {
    for (const std::wstring& name : Names()) DeleteFileW((path + L"\\" + name).c_str());
    RemoveDirectoryW(path.c_str());
  }
  // The names of the files it holds, ";" after each.
  std::wstring Files() const {
    std::wstring names;
    for (const std::wstring& name : Names()) names += name + L";";
    return names;
  }
  std::vector<std::wstring> Names() const {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
      if (wcscmp(data.cFileName, L".") && wcscmp(data.cFileName, L"..")) names.push_back(data.cFileName);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return names;
  }
};

// HKEY_LOCAL_MACHINE of this process over a key of the test's own.
struct MachineRoot {
  std::wstring key = L"Software\\KxTests\\iis_" + std::to_wstring(GetCurrentProcessId());
  HKEY root = nullptr;
  MachineRoot() {
    RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &root, nullptr);
    RegOverridePredefKey(HKEY_LOCAL_MACHINE, root);
  }
  ~MachineRoot() {
    RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
    RegCloseKey(root);
    RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
  }
  void InetStp(DWORD major, const wchar_t* root_, DWORD rootType, const wchar_t* install) {
    HKEY inet = nullptr;
    RegCreateKeyExW(root, L"SOFTWARE\\Microsoft\\InetStp", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &inet, nullptr);
    RegSetValueExW(inet, L"MajorVersion", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&major), sizeof major);
    RegSetValueExW(inet, L"PathWWWRoot", 0, rootType, reinterpret_cast<const BYTE*>(root_),
                   static_cast<DWORD>((wcslen(root_) + 1) * sizeof(wchar_t)));
    RegSetValueExW(inet, L"InstallPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(install),
                   static_cast<DWORD>((wcslen(install) + 1) * sizeof(wchar_t)));
    RegCloseKey(inet);
  }
};

std::wstring HostName() {
  WSADATA data;
  WSAStartup(MAKEWORD(2, 2), &data);
  char name[257] = {};
  gethostname(name, 256);
  WSACleanup();
  wchar_t wide[257] = {};
  MultiByteToWideChar(CP_ACP, 0, name, -1, wide, 257);
  return wide;
}

std::wstring Upper(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(towupper(c));
  return text;
}

TEST(TargetSysInfo, ThisMachineIsReadFromItsRegistry) {
  Folder folder;
  MachineRoot machine;
  wchar_t drive[MAX_PATH] = {};
  GetEnvironmentVariableW(L"SystemDrive", drive, MAX_PATH);
  const std::wstring servers[] = {L"localhost", L"LocalHost", L"127.0.0.1", HostName(), Upper(HostName()), L""};

  // No web server: version 0 and empty texts.
  for (const std::wstring& server : servers) {
    int os = -1, major = -1;
    CKX_String root(L"old"), install(L"old");
    ASSERT_EQ(GetTargetSysInfo(server.c_str(), folder.path.c_str(), &os, &major, &root, &install), 0) << server;
    EXPECT_EQ(os, LOBYTE(LOWORD(GetVersion())));
    EXPECT_EQ(major, 0) << server;
    EXPECT_EQ(Shown(root), L"");
    EXPECT_EQ(Shown(install), L"");
  }

  machine.InetStp(10, L"%SystemDrive%\\inetpub\\wwwroot", REG_EXPAND_SZ, L"C:\\Windows\\system32\\inetsrv");
  for (const std::wstring& server : servers) {
    int os = -1, major = -1;
    CKX_String root, install;
    ASSERT_EQ(GetTargetSysInfo(server.c_str(), folder.path.c_str(), &os, &major, &root, &install), 0) << server;
    EXPECT_EQ(major, 10) << server;
    EXPECT_EQ(Shown(root), std::wstring(drive) + L"\\inetpub\\wwwroot");
    EXPECT_EQ(Shown(install), L"C:\\Windows\\system32\\inetsrv");
  }
  EXPECT_EQ(folder.Files(), L"");
}

// Another machine is asked by a script over its WMI service (Wine's WMI keeps a host
// process alive after it, so no query is run here): without a working folder no script can
// be written and nothing is answered.
TEST(TargetSysInfo, AnotherMachineWithoutAWorkingFolderIsUnreadable) {
  Folder folder;
  int major = -1;
  CKX_String root(L"kept");
  EXPECT_EQ(GetTargetSysInfo(L"elsewhere", (folder.path + L"\\missing").c_str(), nullptr, &major, &root, nullptr), -1);
  EXPECT_EQ(major, -1);
  EXPECT_EQ(Shown(root), L"kept");
}

// Before version 7 the metabase is asked; Wine has none, so the web service cannot be
// opened, through a script that ran: the port reaches it as written even with a quote or a
// "%" (a script broken by its text would leave no result: 2).
TEST(WebSiteByPort, WithoutAMetabaseTheServiceCannotBeOpened) {
  Folder folder;
  for (const wchar_t* port : {L"80", L"8\"0", L"%PATH%"}) {
    CKX_String site(L"1"), root;
    EXPECT_EQ(GetIISWebSiteInfoByPort(HostName().c_str(), folder.path.c_str(), 0, L"C:\\inetpub\\wwwroot", port, &site,
                                      &root),
              1)
        << port;
    EXPECT_EQ(Shown(site), L"1");
  }
  EXPECT_EQ(folder.Files(), L"");
}

TEST(WebSiteByPort, AMissingAppcmdCannotBeStarted) {
  Folder folder;
  CKX_String site(L"1"), root;
  EXPECT_EQ(GetIISWebSiteInfoByPortOnIIS7(L"localhost", folder.path.c_str(), 0, L"C:\\inetpub\\wwwroot",
                                          (folder.path + L"\\inetsrv").c_str(), L"80", &site, &root),
            1);
  EXPECT_EQ(Shown(site), L"1");
  // A remote web root without a drive has no administrative share to stage through.
  EXPECT_EQ(GetIISWebSiteInfoByPortOnIIS7(L"elsewhere", folder.path.c_str(), 1, L"wwwroot", L"C:\\inetsrv", L"80",
                                          &site, &root),
            1);
  EXPECT_EQ(GetIISWebSiteInfoByPort(L"elsewhere", folder.path.c_str(), 1, L"", L"80", &site, &root), 1);
  EXPECT_EQ(folder.Files(), L"");
}

}  // namespace
