// A component-generator deploy of 20 components over the scripted ORB (the classes parsed,
// their IDL written and defined, the package, components and server lists defined, the
// busy wait) against replaying the ORB requests that deploy made, through the same clients,
// with the texts and property lists it sent taken from its log (aim: under 3). Both sides
// deploy with live editing, so neither builds nor uploads libraries.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "../appserver/framework/tests/reflection_doubles.h"
#include "base/ocg_module.h"
#include "base/tests/generator_host.h"
#include "bench_ratio.h"
#include "deploy/ocg_deploy.h"
#include "kxoclclient/ocelin_clients.h"
#include "oclorb/oclorb.h"

namespace {

constexpr int kComponents = 20;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "bench_ocg_deploy: %s\n", what);
  std::exit(1);
}

using Generator = ocgtest::StateGenerator;

// The host of the generators' tests, named for the benchmark, whose application lists the
// bank's library.
struct Host : ocgtest::Host {
  Host() {
    hostName = L"bench";
    application.libraryList = L"C:\\apps\\bank.kxl";
  }
};

// One logged request: its operation and arguments ("TYPE:VALUE", values unescaped).
struct Request {
  std::string operation;
  std::vector<std::wstring> strings;  // the string arguments in order
};

std::wstring Unescape(const std::string& text) {
  std::wstring out;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\\' && i + 1 < text.size()) {
      c = text[++i];
      c = c == 's' ? ' ' : c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c;
    }
    out += static_cast<wchar_t>(static_cast<unsigned char>(c));
  }
  return out;
}

struct Fixture {
  std::wstring folder, script, log;
  Host host;
  doubles::Type base{L"nonvisualobject", KXI_CATEGORY_CLASS};
  doubles::Type number{L"long", KXI_CATEGORY_SIMPLE};
  std::vector<doubles::Type> classes;
  std::vector<doubles::Variable> variables;
  Generator* generator = nullptr;
  std::vector<Request> requests;  // the first deploy's, to replay
};

void ClearLog(const Fixture& f) { std::ofstream(std::string(f.log.begin(), f.log.end()), std::ios::trunc); }

std::vector<Request> ReadLog(const Fixture& f) {
  std::vector<Request> requests;
  std::ifstream in(std::string(f.log.begin(), f.log.end()), std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("orb ", 0) == 0 || line.rfind("log ", 0) == 0 || line.empty()) continue;
    Request request;
    size_t at = line.find(' ');
    request.operation = line.substr(0, at);
    while (at != std::string::npos) {
      const size_t start = at + 1;
      at = line.find(' ', start);
      const std::string token = line.substr(start, at == std::string::npos ? std::string::npos : at - start);
      if (token.rfind("string:", 0) == 0) request.strings.push_back(Unescape(token.substr(7)));
    }
    requests.push_back(std::move(request));
  }
  return requests;
}

Fixture& Setup() {
  static Fixture f = [] {
    Fixture made;
    kxocg::SetModule(GetModuleHandleW(nullptr));
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    made.folder = std::wstring(temp) + L"bench-ocg-deploy-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(made.folder.c_str(), nullptr);
    made.script = made.folder + L"\\orb.script";
    made.log = made.folder + L"\\orb.log";
    std::ofstream(std::string(made.script.begin(), made.script.end())) << "# deploy\n";
    SetEnvironmentVariableW(L"KX_OCLORB_SCRIPT", made.script.c_str());
    SetEnvironmentVariableW(L"KX_OCLORB_LOG", made.log.c_str());
    made.base.system = 1;
    return made;
  }();
  return f;
}

void MakeProject(Fixture& f) {
  f.classes.clear();
  f.variables.clear();
  f.classes.reserve(kComponents);
  f.variables.resize(kComponents * 3);
  for (int i = 0; i < kComponents; ++i) {
    f.classes.emplace_back(L"n_c" + std::to_wstring(i), KXI_CATEGORY_CLASS);
    f.classes.back().ancestor = &f.base;
    for (int v = 0; v < 3; ++v) {
      doubles::Variable& variable = f.variables[i * 3 + v];
      variable.name = L"il_v" + std::to_wstring(v);
      variable.type = &f.number;
      f.classes.back().variables.push_back(&variable);
    }
  }
  // The classes of this project replace the last one's, which are gone.
  f.host.application.classes.clear();
  f.host.application.lookedUp.clear();
  f.host.lines.clear();
  for (doubles::Type& type : f.classes) f.host.application.classes[type.name] = &type;
  f.generator = new Generator();
  f.generator->AddRef();
  f.generator->SetHost(&f.host);
  KXGOCGServerInfo& info = *f.generator->info;
  kxocg::ReplaceString(&info.packageName, L"bank");
  kxocg::ReplaceString(&info.hostName, L"appserver");
  kxocg::ReplaceString(&info.loginId, L"admin");
  kxocg::ReplaceString(&info.password, L"pw");
  info.port = 9000;
  info.liveEditing = 1;
  std::vector<KXIClassDef*> definitions;
  for (doubles::Type& type : f.classes) definitions.push_back(&type);
  kxocg::SetObjects(*f.generator, definitions.data(), kComponents);
  f.generator->TakeLibraryList(L"C:\\apps\\bank.kxl");
  f.generator->libraryFlags[0] = 1;
}

void Deploy(benchmark::State& state) {
  Fixture& f = Setup();
  for (auto _ : state) {
    state.PauseTiming();
    ClearLog(f);
    state.ResumeTiming();
    if (kxocg::Build(*f.generator) != 0) state.SkipWithError("the deploy failed");
  }
}

// The same requests through the same clients: each connection check, lookup, definition,
// refresh and wait as the deploy's log has them.
void ReplayOnce(const Fixture& f) {
  OcelinManagementClient management(L"appserver", 9000, L"admin", L"pw");
  OcelinRepositoryClient repository(L"appserver", 9000, L"admin", L"pw");
  const std::vector<Request>& log = f.requests;
  for (size_t i = 0; i < log.size(); ++i) {
    const Request& r = log[i];
    const std::string& op = r.operation;
    if (op == "createSession") {
      // A session with nothing asked in it is a connection check.
      const bool bare = i + 2 >= log.size() || log[i + 2].operation == "createSession";
      if (bare && i + 1 < log.size() && log[i + 1].strings.size() == 1) {
        if (log[i + 1].strings[0] == L"Ocelin/Management") management.Connect();
        else repository.Connect();
      }
      continue;
    }
    if (op == "create" || op == "isKxServerPlugin") continue;
    KXIString* text = nullptr;
    if (op == "getServerVersion") management.GetServerVersion(&text);
    if (op == "isEjbProxyServer") management.GetServerKind();
    if (op == "getServer") management.GetServer(&text);
    if (op == "hasPendingDeploy") management.HasPendingDeploy();
    if (op == "refresh" && r.strings.size() == 2) management.Refresh(r.strings[0].c_str(), r.strings[1].c_str());
    if (op == "lookupIDL" && r.strings.size() == 1) repository.HasIDL(r.strings[0].c_str());
    if (op == "lookup" && r.strings.size() == 2) {
      KXGStringList list;
      repository.GetProperties(r.strings[0].c_str(), r.strings[1].c_str(), &list);
    }
    if (op == "define" && r.strings.size() >= 2) {
      KXGStringList list;
      for (size_t s = 2; s < r.strings.size(); ++s) list.Add(r.strings[s].c_str());
      repository.Define(r.strings[0].c_str(), r.strings[1].c_str(), &list);
    }
    if (op == "defineIDL") {
      // The texts of one session go in one call.
      std::vector<const wchar_t*> names, texts;
      size_t j = i;
      for (; j < log.size() && log[j].operation == "defineIDL" && log[j].strings.size() == 2; ++j) {
        names.push_back(log[j].strings[0].c_str());
        texts.push_back(log[j].strings[1].c_str());
      }
      repository.DefineIDLs(names.data(), texts.data(), static_cast<int>(names.size()));
      i = j - 1;
    }
    if (text) text->Release();
  }
}

void Replay(benchmark::State& state) {
  Fixture& f = Setup();
  for (auto _ : state) {
    state.PauseTiming();
    ClearLog(f);
    state.ResumeTiming();
    ReplayOnce(f);
  }
}

}  // namespace

int main(int argc, char** argv) {
  Fixture& f = Setup();
  MakeProject(f);
  ClearLog(f);
  if (kxocg::Build(*f.generator) != 0) Fail("the deploy failed");
  f.requests = ReadLog(f);
  size_t defined = 0;
  for (const Request& r : f.requests) defined += r.operation == "define" || r.operation == "defineIDL";
  // The module, each interface, the package, each component and the server.
  if (defined < 1 + kComponents + 1 + kComponents) Fail("the deploy defined too little");
  // The replay makes the very requests the deploy made.
  ClearLog(f);
  ReplayOnce(f);
  const std::vector<Request> replayed = ReadLog(f);
  if (replayed.size() != f.requests.size()) Fail("the replay's requests differ from the deploy's");
  for (size_t i = 0; i < replayed.size(); ++i)
    if (replayed[i].operation != f.requests[i].operation || replayed[i].strings != f.requests[i].strings)
      Fail("the replay's requests differ from the deploy's");
  kxbench::RatioTable table;
  for (int run = 0; run < 5; ++run) {
    table.Add("ocg_deploy/deploy", Deploy, 1)->Unit(benchmark::kMillisecond);
    table.Add("ocg_deploy/replay", Replay, 1)->Unit(benchmark::kMillisecond);
  }
  const int result = table.Run(
      argc, argv, {{"deploy of 20 components over replay (aim < 3)", "ocg_deploy/deploy", "ocg_deploy/replay"}});
  DeleteFileW(f.script.c_str());
  DeleteFileW(f.log.c_str());
  RemoveDirectoryW(f.folder.c_str());
  return result;
}
