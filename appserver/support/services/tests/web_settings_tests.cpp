// Web-target settings through their script exports: requests of negative ids answered from
// the IDE's workspace and current target (items in order, the stores the orders live in,
// refused and unknown items writing nothing, new web targets), requests of other ids and of
// the brenmoor host handed to the wizard library, Qendra's requests to its own interface,
// the designer and Eclipse hosts' targets, and the wizard library loaded beside this library
// with the current directory left as it was.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kxruntime/rt_call.h"
#include "kxruntime/rt_model.h"
#include "kxsrvsupport/kxsrvsupport.h"
#include "kxsupport/temp.h"
#include "kxsystem.h"

namespace {

using Strings = std::vector<std::wstring>;

std::wstring ProgramFolder() {
  wchar_t self[MAX_PATH + 1] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  const std::wstring path(self);
  return path.substr(0, path.find_last_of(L'\\') + 1);
}

// What a call answers: the result, the names and values handed out, the message.
struct Reply {
  int result = -99;
  Strings names, values;
  std::wstring message = L"<unset>";
};

Strings ArrayTexts(const RtValue* variable) {
  Strings texts;
  if (!variable || variable->type != RT_T_ARRAY) return {L"<no array>"};
  for (int i = 1; i <= RtArrayElements(variable->value.array); ++i) {
    const RtValue* element = RtArrayElementAt(variable->value.array, i);
    texts.push_back(element && element->value.text ? element->value.text : L"<null>");
  }
  return texts;
}

// The host's notices (the frame's).
std::vector<uint32_t> g_notices;
void CALLBACK Listen(void*, int event, uint32_t code, uintptr_t, intptr_t, const wchar_t*, const wchar_t*) {
  if (event == KXS_EVENT_NOTIFY) g_notices.push_back(code);
}

class WebSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = L"Software\\KxTests\\kxsrvsupport_web_" + std::to_wstring(GetCurrentProcessId());
    folder_ = kxsupport::FreshTempPath(L"kxweb_", L"files");
    CreateDirectoryW(folder_.c_str(), nullptr);
    log_ = folder_ + L"\\wizard.log";
    script_ = folder_ + L"\\wizard.txt";
    DeleteFileW(log_.c_str());
    DeleteFileW(script_.c_str());
    SetEnvironmentVariableW(L"KX_WIZFAKE_LOG", log_.c_str());
    SetEnvironmentVariableW(L"KX_WIZFAKE_SCRIPT", script_.c_str());
    SetEnvironmentVariableW(L"KX_QNDEV_LOG", log_.c_str());
    KxsHostSetRegistryRoot(root_.c_str());
    ASSERT_NE(KxsHostCreate(0x10), nullptr);
    KxsHostSetRegistryRoot(root_.c_str());
    KxsHostSetListener(Listen, nullptr);
    g_notices.clear();
  }
  void TearDown() override {
    for (HMODULE module : hosts_) FreeLibrary(module);
    KxsHostSetListener(nullptr, nullptr);
    KxsHostSetWorkspaceFile(L"");
    KxsHostSetProject(L"");
    KxsHostDestroy();
    RegDeleteTreeW(HKEY_CURRENT_USER, root_.c_str());
  }

  // The process looks as if it ran in the program of that image name until the test ends.
  void AsHost(const wchar_t* image) {
    const std::wstring copy = folder_ + L"\\" + image;
    ASSERT_TRUE(CopyFileW((ProgramFolder() + L"kxemptymodule.dll").c_str(), copy.c_str(), FALSE));
    HMODULE module = LoadLibraryW(copy.c_str());
    ASSERT_NE(nullptr, module);
    hosts_.push_back(module);
    ASSERT_NE(nullptr, GetModuleHandleW(image));
  }

  void Script(const std::string& text) { std::ofstream(script_.c_str(), std::ios::binary) << text; }
  Strings Log() {
    Strings lines;
    {
      std::ifstream in(log_.c_str());
      for (std::string line; std::getline(in, line);) lines.push_back(std::wstring(line.begin(), line.end()));
    }
    DeleteFileW(log_.c_str());
    return lines;
  }

  // A target file of the type with the given lines, made the current target.
  std::wstring Target(const wchar_t* name, const std::string& type, const std::string& lines = "") {
    const std::wstring file = folder_ + L"\\" + name;
    std::ofstream(file.c_str(), std::ios::binary) << "Save Format v3.0\r\n" << lines << "type \"" << type << "\";\r\n";
    EXPECT_EQ(1, KxsHostSetTarget(file.c_str()));
    return file;
  }

  static RtValue* Push(RtCallContext* call, int reference) { return RtCallPushArg(call, reference); }
  static void PushIds(RtCallContext* call, const std::vector<int>& ids) {
    RtValue* item = Push(call, 0);
    RtArray* array = RtNewArray(call, 0, 0);
    for (size_t i = 0; i < ids.size(); ++i) {
      RtValue* slot = RtArraySlot(call, array, static_cast<int>(i));
      slot->value.number = static_cast<int16_t>(ids[i]);
      slot->info = RT_INFO_NUMBER;
      slot->type = RT_T_INT;
    }
    item->type = RT_T_ARRAY;
    item->value.array = array;
    item->info = RT_INFO_ARRAY;
  }
  static void PushTexts(RtCallContext* call, const Strings& texts) {
    RtValue* item = Push(call, 0);
    RtArray* array = RtNewArray(call, RT_ARRAY_OF_STRINGS, 0);
    for (size_t i = 0; i < texts.size(); ++i) {
      RtValue* slot = RtArraySlot(call, array, static_cast<int>(i));
      slot->value.text = RtCallStrDup(call, texts[i].c_str());
      slot->info = RT_INFO_STRING;
      slot->type = RT_T_STRING;
    }
    item->type = RT_T_ARRAY;
    item->value.array = array;
    item->info = RT_INFO_ARRAY;
  }

  Reply Call(bool get, const std::vector<int>& ids, const Strings& names, const Strings& values) {
    RtCallContext* call = RtCallCreate(SyGetIdeContext()->session);
    PushIds(call, ids);
    PushTexts(call, names);
    PushTexts(call, values);
    const int refs = get ? 3 : 1;
    for (int i = 0; i < refs; ++i) Push(call, 1)->info = RT_VALUE_NULL;
    const int answered = get ? kxhbx_web_get_settings(call, 3 + refs) : kxhbx_web_set_settings(call, 3 + refs);
    EXPECT_EQ(1, answered);
    Reply reply;
    const RtValue* result = RtCallResult(call);
    if (result) {
      EXPECT_EQ(RT_T_INT, result->type);
      EXPECT_EQ(RT_INFO_NUMBER, result->info);
      reply.result = result->value.number;
    }
    if (get) {
      reply.names = ArrayTexts(RtCallArgValue(call, 3));
      reply.values = ArrayTexts(RtCallArgValue(call, 4));
    }
    const RtValue* message = RtCallArgValue(call, get ? 5 : 3);
    if (message && message->type == RT_T_STRING && message->value.text) reply.message = message->value.text;
    RtCallDestroy(call);
    return reply;
  }
  Reply Get(const std::vector<int>& ids, const Strings& names = {}, const Strings& values = {}) {
    return Call(true, ids, names, values);
  }
  Reply Set(const std::vector<int>& ids, const Strings& names = {}, const Strings& values = {}) {
    return Call(false, ids, names, values);
  }

  std::wstring root_, folder_, log_, script_;
  std::vector<HMODULE> hosts_;
};

TEST_F(WebSettingsTest, WorkspaceRequestsAnswerItsFileAndRefuseChanges) {
  Reply reply = Get({-1});
  EXPECT_EQ(-10000, reply.result);  // no workspace is open
  EXPECT_EQ(Strings{}, reply.names);
  EXPECT_EQ(L"", reply.message);

  KxsHostSetWorkspaceFile(L"C:\\sites\\shop.v2.kxw");
  reply = Get({-1});
  EXPECT_EQ(0, reply.result);
  EXPECT_EQ((Strings{L"Name", L"Path", L"Directory", L"Tool"}), reply.names);
  EXPECT_EQ((Strings{L"shop.v2", L"C:\\sites\\shop.v2.kxw", L"C:\\sites\\", L"KX"}), reply.values);

  // Ids other than the handled ones, no ids.
  EXPECT_EQ(1, Get({-7}).result);
  EXPECT_EQ(1, Get({-3}).result);
  EXPECT_EQ(1, Set({-9}, {L"Name"}, {L"x"}).result);
  reply = Get({});
  EXPECT_EQ(-1, reply.result);
  EXPECT_EQ(Strings{}, reply.names);
  EXPECT_EQ(Strings{}, reply.values);
  EXPECT_EQ(L"", reply.message);
  EXPECT_EQ(-1, Set({}).result);

  struct Case {
    Strings names;
    int result;
  } cases[] = {{{}, 0}, {{L"path"}, 3}, {{L"Directory", L"Tool"}, 3}, {{L"Tool", L"Name"}, 2}};
  for (const Case& c : cases) EXPECT_EQ(c.result, Set({-1}, c.names, Strings(c.names.size(), L"v")).result);
}

TEST_F(WebSettingsTest, TargetRequestsGiveTheTargetAndItsOrders) {
  const std::wstring plain = Target(L"app.kxt", "KX");
  Reply reply = Get({-2});
  EXPECT_EQ(0, reply.result);
  EXPECT_EQ((Strings{L"Name", L"Path", L"Directory"}), reply.names);
  EXPECT_EQ((Strings{L"app", plain, folder_ + L"\\"}), reply.values);

  // A web target without any stored orders.
  const std::wstring web = Target(L"site.kxt", "web", "Root \"pages\";\r\n");
  reply = Get({-2});
  EXPECT_EQ(0, reply.result);
  EXPECT_EQ((Strings{L"Name", L"Path", L"Directory", L"Root", L"Type", L"DeployConfigs", L"BuildConfigs",
                     L"DebugConfigs", L"DBConnections"}),
            reply.names);
  EXPECT_EQ((Strings{L"site", web, folder_ + L"\\", folder_ + L"\\pages", L"Web", L"", L"", L"", L""}), reply.values);

  // A refused first item and an unknown one after an order write nothing.
  const std::string before = kxsupport::ReadFileBytes(web);
  EXPECT_EQ(3, Set({-2}, {L"Type", L"DeployConfigs"}, {L"JSPWeb", L"a"}).result);
  EXPECT_EQ(2, Set({-2}, {L"DeployConfigs", L"Colour"}, {L"a", L"red"}).result);
  EXPECT_EQ(before, kxsupport::ReadFileBytes(web));

  // Orders of the target's own store and of the local one (the group "local" in any case);
  // the readers choose the store by their own group items.
  EXPECT_EQ(
      0,
      Set({-2}, {L"TargetFileName", L"DeployConfigs", L"BuildConfigGroup", L"BuildConfigs", L"DBConnections", L"Root"},
          {L"x", L"dev;prod", L"LOCAL", L"debug", L"sales;hr", folder_ + L"\\www"})
          .result);
  const std::string after = kxsupport::ReadFileBytes(web);
  EXPECT_NE(std::string::npos, after.find("Order \"dev;prod\";")) << after;
  EXPECT_NE(std::string::npos, after.find("DBConnections \"sales;hr\";")) << after;
  EXPECT_NE(std::string::npos, after.find("Root \"www\";")) << after;
  EXPECT_EQ(std::string::npos, after.find("debug")) << after;
  reply = Get({-2}, {L"BuildConfigGroup"}, {L"Local"});
  EXPECT_EQ(
      (Strings{L"site", web, folder_ + L"\\", folder_ + L"\\www", L"Web", L"dev;prod", L"debug", L"", L"sales;hr"}),
      reply.values);
  reply = Get({-2}, {L"DeployConfigGroup"}, {L"local"});
  EXPECT_EQ(L"", reply.values[5]);  // the local store has no deploy order
  EXPECT_EQ(L"", reply.values[6]);  // and the build order is not in the target's own store

  // A JSP web target.
  Target(L"jsp.kxt", "jspweb");
  reply = Get({-2});
  ASSERT_EQ(9u, reply.values.size());
  EXPECT_EQ(L"JSPWeb", reply.values[4]);
  // Without a current target (a plain target cannot take web settings).
  Target(L"plain2.kxt", "KX");
  EXPECT_EQ(-10000, Set({-2}, {L"DeployConfigs"}, {L"a"}).result);
}

TEST_F(WebSettingsTest, NewWebTargetsAreWrittenAndJoinTheWorkspace) {
  const std::wstring file = folder_ + L"\\new\\shop.kxt";
  CreateDirectoryW((folder_ + L"\\new").c_str(), nullptr);
  EXPECT_EQ(-10000, Set({-3}, {L"Root"}, {L"C:\\x"}).result);  // no path
  EXPECT_EQ(-10000, Set({-3}, {L"Path"}, {L""}).result);
  EXPECT_EQ(0, Set({-3}, {L"Path", L"Root", L"Deploy\\Order", L"title"},
                   {file, folder_ + L"\\new\\site\\root", L"dev", L"Shop"})
                   .result);
  const std::string text = kxsupport::ReadFileBytes(file);
  EXPECT_NE(std::string::npos, text.find("type \"web\";")) << text;
  EXPECT_NE(std::string::npos, text.find("Root \"site\\\\root\";")) << text;
  EXPECT_NE(std::string::npos, text.find("@begin Deploy")) << text;
  EXPECT_NE(std::string::npos, text.find("Order \"dev\";")) << text;
  EXPECT_NE(std::string::npos, text.find("title \"Shop\";")) << text;
  // The new target is the workspace's current one.
  Reply reply = Get({-2});
  EXPECT_EQ(0, reply.result);
  ASSERT_EQ(9u, reply.values.size());
  EXPECT_EQ(file, reply.values[1]);
  EXPECT_EQ(L"dev", reply.values[5]);

  const std::wstring jsp = folder_ + L"\\new\\jsp.kxt";
  EXPECT_EQ(0, Set({-4}, {L"Path"}, {jsp}).result);
  EXPECT_NE(std::string::npos, kxsupport::ReadFileBytes(jsp).find("type \"jspweb\";"));
}

TEST_F(WebSettingsTest, OtherIdsGoToTheWizardLibraryBesideThisOne) {
  wchar_t before[MAX_PATH + 1] = {};
  GetCurrentDirectoryW(MAX_PATH, before);
  Script("result=5\nitem=Page=First\nitem=Empty=\nmessage=from the wizard\n");
  // Three names and one value: the others pass as empty strings.
  Reply reply = Get({7, -12}, {L"a", L"b", L"c"}, {L"1"});
  EXPECT_EQ(5, reply.result);
  EXPECT_EQ((Strings{L"Page", L"Empty"}), reply.names);
  EXPECT_EQ((Strings{L"First", L""}), reply.values);
  EXPECT_EQ(L"from the wizard", reply.message);
  EXPECT_EQ(Strings{L"wiz get 7,-12 a=1 b= c="}, Log());

  wchar_t after[MAX_PATH + 1] = {};
  GetCurrentDirectoryW(MAX_PATH, after);
  EXPECT_STREQ(before, after);
  wchar_t loaded[MAX_PATH + 1] = {};
  GetModuleFileNameW(GetModuleHandleW(L"kxwebwizard120.dll"), loaded, MAX_PATH);
  EXPECT_EQ(0, _wcsicmp((ProgramFolder() + L"kxwebwizard120.dll").c_str(), loaded)) << loaded;

  // A finished page of the ids that change targets tells the IDE's frame, when the wizard
  // answers 0; a 16-bit result is what the script gets.
  struct Case {
    int id;
    const char* script;
    int result;
    std::vector<uint32_t> notices;
  } cases[] = {{302, "result=0\n", 0, {0x70000057}},
               {309, "result=0\n", 0, {0x70000057}},
               {301, "result=0\n", 0, {}},
               {302, "result=4\n", 4, {}},
               {303, "result=65537\n", 1, {}}};
  for (const Case& c : cases) {
    Script(c.script);
    g_notices.clear();
    reply = Set({c.id}, {L"A"}, {L"x"});
    EXPECT_EQ(c.result, reply.result) << c.id;
    EXPECT_EQ(c.notices, g_notices) << c.id;
    EXPECT_EQ(L"", reply.message);
    EXPECT_EQ(Strings{L"wiz set " + std::to_wstring(c.id) + L" A=x"}, Log());
  }
}

TEST_F(WebSettingsTest, HostsChooseWhoAnswers) {
  KxsHostSetWorkspaceFile(L"C:\\w\\one.kxw");
  KxsHostSetProject((folder_ + L"\\report.gvp").c_str());
  // Eclipse: the current folder.
  AsHost(L"javaw.exe");
  wchar_t current[MAX_PATH + 1] = {};
  GetCurrentDirectoryW(MAX_PATH, current);
  std::wstring folder = current;
  if (folder.back() != L'\\') folder += L'\\';
  EXPECT_EQ((Strings{L"", folder, folder}), Get({-2}).values);
  // The designer hosts: their current target file.
  AsHost(L"devenv.exe");
  EXPECT_EQ((Strings{L"report", folder_ + L"\\report.gvp", folder_ + L"\\"}), Get({-2}).values);
  // Brenmoor: every request goes to the wizard.
  AsHost(L"brenmoor.exe");
  Script("result=0\n");
  EXPECT_EQ(0, Get({-1}).result);
  EXPECT_EQ(0, Set({-2}, {L"Type"}, {L"Web"}).result);
  EXPECT_EQ((Strings{L"wiz get -1", L"wiz set -2 Type=Web"}), Log());
  for (HMODULE module : hosts_) FreeLibrary(module);
  hosts_.clear();

  // Qendra: negative ids go to its web-settings interface, others still to the wizard.
  AsHost(L"qendra.exe");
  HMODULE qndev = LoadLibraryW((ProgramFolder() + L"qndev.dll").c_str());
  ASSERT_NE(nullptr, qndev);
  hosts_.push_back(qndev);
  Reply reply = Get({-1}, {L"a"}, {L"b"});
  EXPECT_EQ(0, reply.result);
  EXPECT_EQ(Strings{L"Host"}, reply.names);
  EXPECT_EQ(Strings{L"Qendra"}, reply.values);
  EXPECT_EQ(L"qendra", reply.message);
  EXPECT_EQ(L"qendra", Set({-3}, {L"Path"}, {L"x"}).message);
  EXPECT_EQ(0, Get({4}).result);
  EXPECT_EQ((Strings{L"qndev {00E541CB-AF00-11D1-BB3E-000086095DDA}", L"qndev get -1 a=b",
                     L"qndev {00E541CB-AF00-11D1-BB3E-000086095DDA}", L"qndev set -3 Path=x", L"wiz get 4"}),
            Log());
}

}  // namespace
