// The web-service exposure through the stand-in Java VM library (what the exposure tool is
// asked, what the host's output shows for each answer, the lookups that fail), the run of
// the client application (the stand-in client's arguments and folder, the refusals) and
// the remote-debug request the IDE frame gets (the checks before it, its entries, a text
// too long for its field).
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "base/ocg_module.h"
#include "deploy/ocg_run.h"
#include "deploy/tests/deploy_support.h"
#include "kxcommon/kc_string.h"
#include "kxsupport/temp.h"
#include "kxsystem.h"

namespace {

std::wstring Beside(const wchar_t* file) {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder = path;
  return folder.substr(0, folder.rfind(L'\\') + 1) + file;
}

std::vector<std::wstring> ReadLines(const std::wstring& path) {
  std::vector<std::wstring> lines;
  FILE* in = _wfopen(path.c_str(), L"r, ccs=UTF-8");
  if (!in) return lines;
  wchar_t buffer[4096];
  while (fgetws(buffer, 4096, in)) {
    std::wstring line = buffer;
    while (!line.empty() && (line.back() == L'\n' || line.back() == L'\r')) line.pop_back();
    lines.push_back(line);
  }
  fclose(in);
  return lines;
}

void WriteText(const std::wstring& path, const std::wstring& text) {
  FILE* out = _wfopen(path.c_str(), L"w, ccs=UTF-8");
  ASSERT_NE(out, nullptr);
  fputws(text.c_str(), out);
  fclose(out);
}

IKcString* Shared(const wchar_t* text) {
  IKcString* string = nullptr;
  KcStringCreate(text, &string);
  return string;
}

// What the host heard: boxes ("box CAPTION|TEXT"), frame questions and debug requests.
struct Heard {
  std::vector<std::wstring> lines;
  SyDebugRequest request = {};
  std::vector<std::wstring> entries;
  Heard() { KxsHostSetListener(&Heard::Listen, this); }
  ~Heard() { KxsHostSetListener(nullptr, nullptr); }
  static void CALLBACK Listen(void* data, int event, uint32_t code, uintptr_t, intptr_t l, const wchar_t* caption,
                              const wchar_t* text) {
    auto* heard = static_cast<Heard*>(data);
    if (event == KXS_EVENT_BOX) heard->lines.push_back(L"box " + std::wstring(caption) + L"|" + text);
    if (event == KXS_EVENT_FRAME_QUERY) heard->lines.push_back(L"query " + std::to_wstring(code));
    if (event == KXS_EVENT_DEBUG_REQUEST) {
      heard->lines.push_back(L"request " + std::to_wstring(code));
      heard->request = *reinterpret_cast<const SyDebugRequest*>(l);
      for (uint32_t i = 0; i < heard->request.count; ++i)
        heard->entries.push_back(std::wstring(heard->request.packages[i]) + L"/" + heard->request.components[i]);
      heard->request.packages = heard->request.components = nullptr;
    }
  }
};

class Run : public ::testing::Test {
 protected:
  void SetUp() override {
    kxocg::SetModule(GetModuleHandleW(nullptr));
    folder_ = kxsupport::FreshTempPath(L"ocgrun", L"run");
    CreateDirectoryW(folder_.c_str(), nullptr);
    // A caller may name the stand-in's log (the check that compiles the tool's stub reads
    // the descriptor sent from it).
    log_ = OutsideLog().empty() ? folder_ + L"\\jvm.log" : OutsideLog();
    script_ = folder_ + L"\\jvm.script";
    SetEnvironmentVariableW(L"KX_JVMFAKE_LOG", log_.c_str());
    SetEnvironmentVariableW(L"KX_JVMFAKE_SCRIPT", script_.c_str());
    g_.AddRef();
    g_.SetHost(&host_);
    KXGOCGServerInfo& info = *g_.info;
    kxocg::ReplaceString(&info.packageName, L"bank");
    kxocg::ReplaceString(&info.hostName, L"appserver");
    kxocg::ReplaceString(&info.loginId, L"admin");
    kxocg::ReplaceString(&info.password, L"pw-Run-5");
    info.port = 9000;
  }
  void TearDown() override {
    kxocg::ReleaseJavaVm(&g_);
    g_.SetHost(nullptr);
    for (const wchar_t* file : {L"\\jvm.log", L"\\jvm.script", L"\\client.log", L"\\client.log.end"})
      DeleteFileW((folder_ + file).c_str());
    RemoveDirectoryW((folder_ + L"\\start").c_str());
    RemoveDirectoryW(folder_.c_str());
  }
  // Components named c0, c1, ...: `web` exposed as web services, `debug` marked for remote
  // debugging.
  void Components(const std::vector<bool>& web, const std::vector<bool>& debug = {}) {
    KXGOCGComponentInfo* block = KXGOCGNewComponentBlock(static_cast<int32_t>(web.size()));
    for (size_t i = 0; i < web.size(); ++i) {
      KXGOCGComponentInfo& c = block[i];
      kxocg::ReplaceString(&c.componentName, (L"c" + std::to_wstring(i)).c_str());
      c.serverWebService = web[i] ? 1 : 0;
      c.remoteDebugging = i < debug.size() && debug[i] ? 1 : 0;
      c.adminPort = 8080 + static_cast<int32_t>(i);
      if (c.webApplication) c.webApplication->Release();
      c.webApplication = Shared(i == 0 ? L"ws" : L"");
      if (c.serviceName) c.serviceName->Release();
      c.serviceName = Shared(i == 0 ? L"bank_c0" : L"");
    }
    g_.info->SetComponents(block);
  }
  void RunSettings(const std::wstring& application, const std::wstring& arguments, const std::wstring& startIn) {
    kxocg::ReplaceString(&g_.runSettings.application, application.c_str());
    kxocg::ReplaceString(&g_.runSettings.arguments, arguments.c_str());
    kxocg::ReplaceString(&g_.runSettings.startIn, startIn.c_str());
  }
  std::vector<std::wstring> Output() const {
    std::vector<std::wstring> out;
    for (const std::wstring& line : host_.lines)
      if (line.rfind(L"output ", 0) == 0 || line.rfind(L"error ", 0) == 0) out.push_back(line);
    return out;
  }

  // The log the environment named before the first test, or empty.
  static const std::wstring& OutsideLog() {
    static const std::wstring named = [] {
      wchar_t path[MAX_PATH] = {};
      return GetEnvironmentVariableW(L"KX_JVMFAKE_LOG", path, MAX_PATH) ? std::wstring(path) : std::wstring();
    }();
    return named;
  }
  std::wstring folder_, log_, script_;
  deploytest::Host host_;
  deploytest::Generator g_;
};

const wchar_t kSignature[] =
    L"(Ljava/lang/String;ILjava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;"
    L"Ljava/lang/String;)Ljava/lang/String;";

TEST_F(Run, ExposureAsksTheToolForEachWebServiceAndReportsItsAnswer) {
  const std::wstring succeeded = kxocg::LoadText(10048), failed = kxocg::LoadText(10049);
  const std::wstring lookups[] = {L"FindClass com/talvern/korvexstudio/wst/ravivovoz/ExposeKXComponent",
                                  std::wstring(L"GetStaticMethodID ProcessExposing ") + kSignature};
  const std::wstring call0 = L"call appserver|8080|admin|pw-Run-5|bank/c0|ws|bank_c0";
  const std::wstring call2 = L"call appserver|8082|admin|pw-Run-5|bank/c2||";
  struct Case {
    const wchar_t* script;
    std::vector<std::wstring> calls;  // after the two lookups
    std::vector<std::wstring> output;
  } cases[] = {
      {L"return=http://appserver/ws/bank_c0\nreturn=http://appserver/ws/c2\n",
       {call0, call2},
       {L"output " + succeeded + L"http://appserver/ws/bank_c0", L"output " + succeeded + L"http://appserver/ws/c2"}},
      // An answer beginning "Exception:" fails with its text; a stack trace is cut off.
      {L"return=Exception: no such server\nreturn=Exception: deploy failed\\n\\tat com.talvern.Tool.run(Tool.java:3)\n",
       {call0, call2},
       {L"error " + failed + L"Exception: no such server|", L"error " + failed + L"Exception: deploy failed  |"}},
      // Any other answer is the service, whole.
      {L"return=http://h/ws\\n\\tat com.x\n",
       {call0, call2},
       {L"output " + succeeded + L"http://h/ws  at com.x", L"output " + succeeded + L"http://h/ws  at com.x"}},
      // A Java exception is cleared before the next call and fails with no text; so does no
      // answer at all.
      {L"return=throw\nreturn=null\n",
       {call0, L"ExceptionClear", call2},
       {L"error " + failed + L"|", L"error " + failed + L"|"}},
  };
  for (const Case& c : cases) {
    WriteText(script_, c.script);
    DeleteFileW(log_.c_str());
    host_.lines.clear();
    Components({true, false, true});
    ASSERT_EQ(kxocg::ExposeWebServices(&g_), 0) << c.script;
    std::vector<std::wstring> expected(std::begin(lookups), std::end(lookups));
    expected.insert(expected.end(), c.calls.begin(), c.calls.end());
    EXPECT_EQ(ReadLines(log_), expected) << c.script;
    EXPECT_EQ(Output(), c.output) << c.script;
    kxocg::ReleaseJavaVm(&g_);
    // Every Java string made for a call, and every answer, was deleted.
    EXPECT_EQ(ReadLines(log_).back(), L"destroy 0") << c.script;
  }
}

TEST_F(Run, ExposureWithoutTheToolOrTheVmCallsNothing) {
  const std::wstring find = L"FindClass com/talvern/korvexstudio/wst/ravivovoz/ExposeKXComponent";
  const std::wstring method = std::wstring(L"GetStaticMethodID ProcessExposing ") + kSignature;
  struct Case {
    const wchar_t* script;
    HRESULT result;
    std::vector<std::wstring> log;
  } cases[] = {
      {L"class=0\n", 0, {find, L"ExceptionClear"}},
      {L"method=0\n", 0, {find, method, L"ExceptionClear"}},
      {L"create=-1\n", KX_GEN_FAIL, {}},
  };
  for (const Case& c : cases) {
    WriteText(script_, c.script);
    DeleteFileW(log_.c_str());
    host_.lines.clear();
    Components({true});
    EXPECT_EQ(kxocg::ExposeWebServices(&g_), c.result) << c.script;
    EXPECT_EQ(ReadLines(log_), c.log) << c.script;
    EXPECT_EQ(Output(), std::vector<std::wstring>()) << c.script;
    kxocg::ReleaseJavaVm(&g_);
  }
  // A library that is not there gives no VM either.
  g_.javaVmLibrary = nullptr;
  g_.javaVmModule = L"kxjvm-missing.dll";
  EXPECT_EQ(kxocg::ExposeWebServices(&g_), KX_GEN_FAIL);
}

TEST(RunText, FailureTextLosesItsStackTrace) {
  struct Case {
    const wchar_t* text;
    const wchar_t* shown;
  } cases[] = {
      {L"failed\r\n\tat com.x.Y.z(Y.java)\r\n\tat com.x.Main", L"failed\r\n\t"},
      {L"at com.x first", L""},
      {L"no trace at all", L"no trace at all"},
      {L"", L""},
  };
  for (const Case& c : cases) EXPECT_EQ(kxocg::ExposureFailureText(c.text), c.shown) << c.text;
}

TEST_F(Run, RunStartsTheApplicationWithItsArgumentsInItsFolder) {
  const std::wstring client = Beside(L"kxremote_fake_client.exe");
  const std::wstring clientLog = folder_ + L"\\client.log";
  const std::wstring start = folder_ + L"\\start";
  CreateDirectoryW(start.c_str(), nullptr);
  SetEnvironmentVariableW(L"KX_FAKE_CLIENT_LOG", clientLog.c_str());
  RunSettings(client, L"first \"two words\"", start);
  Heard heard;
  ASSERT_EQ(kxocg::RunProject(&g_), 1);
  std::vector<std::wstring> lines;
  for (int i = 0; i < 500 && (lines = ReadLines(clientLog)).size() < 4; ++i) Sleep(20);
  // The stand-in ends once it sees the end file (it looks every 20 ms).
  WriteText(clientLog + L".end", L"");
  Sleep(300);
  EXPECT_EQ(lines, (std::vector<std::wstring>{L"cwd " + start, L"arg first", L"arg two words", L"started"}));
  EXPECT_EQ(heard.lines, std::vector<std::wstring>());
  for (int i = 0; i < 100 && !DeleteFileW(clientLog.c_str()); ++i) Sleep(20);
}

TEST_F(Run, RunRefusesWhatCannotStart) {
  const std::wstring caption = kxocg::LoadText(1210);
  auto launch = [&](const std::wstring& path) {
    std::wstring text = kxocg::LoadText(1211);
    return L"box " + caption + L"|" + text.replace(text.find(L"%s"), 2, path);
  };
  const std::wstring quoted = folder_ + L"\\a\" b.exe";
  struct Case {
    std::wstring application;
    std::wstring box;
  } cases[] = {
      {L"", L"box " + caption + L"|" + kxocg::LoadText(1209)},
      {L"   ", L"box " + caption + L"|" + kxocg::LoadText(1209)},
      {folder_ + L"\\missing.exe", launch(folder_ + L"\\missing.exe")},
      // A quote would end the program's name early: refused, never started.
      {quoted, launch(quoted)},
  };
  for (const Case& c : cases) {
    RunSettings(c.application, L"", L"");
    Heard heard;
    EXPECT_EQ(kxocg::RunProject(&g_), 0) << c.application;
    EXPECT_EQ(heard.lines, std::vector<std::wstring>{c.box}) << c.application;
  }
}

TEST_F(Run, DebugChecksTheProjectBeforeTheRequest) {
  const std::wstring caption = kxocg::LoadText(3);
  struct Case {
    const wchar_t* name;
    void (*change)(KXGOCGServerInfo& info);
    UINT text;
  } cases[] = {
      {L"package", [](KXGOCGServerInfo& info) { kxocg::ReplaceString(&info.packageName, L""); }, 63},
      {L"host", [](KXGOCGServerInfo& info) { kxocg::ReplaceString(&info.hostName, L""); }, 1202},
      {L"login", [](KXGOCGServerInfo& info) { kxocg::ReplaceString(&info.loginId, L""); }, 1203},
      {L"components", [](KXGOCGServerInfo& info) { info.SetComponents(nullptr); }, 1204},
  };
  for (const Case& c : cases) {
    kxocg::ReplaceString(&g_.info->packageName, L"bank");
    kxocg::ReplaceString(&g_.info->hostName, L"appserver");
    kxocg::ReplaceString(&g_.info->loginId, L"admin");
    Components({false, false}, {true, true});
    c.change(*g_.info);
    Heard heard;
    EXPECT_EQ(kxocg::DebugProject(&g_), KX_GEN_FAIL) << c.name;
    EXPECT_EQ(heard.lines,
              (std::vector<std::wstring>{L"query 1083", L"box " + caption + L"|" + kxocg::LoadText(c.text)}))
        << c.name;
  }
  // The frame says stop: nothing is checked, nothing asked.
  kxocg::ReplaceString(&g_.info->packageName, L"");
  Heard heard;
  KxsHostQueueAnswer(0);
  EXPECT_EQ(kxocg::DebugProject(&g_), 0);
  EXPECT_EQ(heard.lines, std::vector<std::wstring>{L"query 1083"});
}

TEST_F(Run, DebugRequestNamesTheMarkedComponents) {
  RunSettings(L"C:\\apps\\client.exe", L"-v", L"C:\\apps");
  kxocg::ReplaceString(&g_.info->profileName, L"local");
  struct Case {
    std::vector<bool> debug;
    std::vector<std::wstring> entries;
  } cases[] = {
      {{true, false, true}, {L"bank/c0", L"bank/c2"}},
      {{false, false, false}, {}},  // the request goes out with no entries
  };
  for (const Case& c : cases) {
    Components({false, false, false}, c.debug);
    Heard heard;
    ASSERT_EQ(kxocg::DebugProject(&g_), 0);
    EXPECT_EQ(heard.lines, (std::vector<std::wstring>{L"query 1083", L"request 1026"}));
    EXPECT_EQ(heard.entries, c.entries);
    const SyDebugRequest& r = heard.request;
    EXPECT_EQ(r.zero, 0u);
    EXPECT_EQ(r.two, 2u);
    EXPECT_EQ(r.port, 9000u);
    EXPECT_EQ(r.count, c.entries.size());
    EXPECT_STREQ(r.host, L"appserver");
    EXPECT_STREQ(r.loginId, L"admin");
    EXPECT_STREQ(r.password, L"pw-Run-5");
    EXPECT_STREQ(r.profile, L"local");
    EXPECT_STREQ(r.application, L"C:\\apps\\client.exe");
    EXPECT_STREQ(r.arguments, L"-v");
    EXPECT_STREQ(r.startIn, L"C:\\apps");
  }
}

TEST_F(Run, DebugRefusesATextLongerThanItsField) {
  Components({false}, {true});
  const std::wstring longHost(128, L'h'), longPath = L"C:\\" + std::wstring(253, L'p');
  struct Case {
    const wchar_t* name;
    std::wstring host, application;
    bool sent;
  } cases[] = {
      {L"host at its limit", std::wstring(127, L'h'), L"C:\\a.exe", true},
      {L"host one longer", longHost, L"C:\\a.exe", false},
      {L"application at its limit", L"appserver", L"C:\\" + std::wstring(252, L'p'), true},
      {L"application one longer", L"appserver", longPath, false},
  };
  for (const Case& c : cases) {
    kxocg::ReplaceString(&g_.info->hostName, c.host.c_str());
    RunSettings(c.application, L"", L"");
    Heard heard;
    EXPECT_EQ(kxocg::DebugProject(&g_), c.sent ? 0 : KX_GEN_FAIL) << c.name;
    ASSERT_EQ(heard.lines.size(), 2u) << c.name;
    if (c.sent) {
      EXPECT_EQ(heard.lines[1], L"request 1026") << c.name;
      EXPECT_EQ(heard.request.host, c.host) << c.name;
      EXPECT_EQ(heard.request.application, c.application) << c.name;
    } else {
      EXPECT_EQ(heard.lines[1].rfind(L"box ", 0), 0u) << c.name;
      const std::wstring& tooLong = c.host.size() > 127 ? c.host : c.application;
      EXPECT_NE(heard.lines[1].find(tooLong), std::wstring::npos) << c.name;
    }
  }
}

}  // namespace
