// The web report container generator's build: the deployment of nv_remote_gridvale with
// its component properties, the database settings and the run-time libraries.
#include "deployment/wg_deploy.h"

#include <cstdint>
#include <cwchar>
#include <cwctype>
#include <initializer_list>
#include <memory>

#include "base/ocg_module.h"
#include "definition/wg_names.h"
#include "deploy/ocg_deploy.h"
#include "kxcommon/kc_lib.h"
#include "kxcommon/kc_pool.h"
#include "kxoclclient/ocelin_clients.h"

namespace kxwg {

namespace {

// The run-time libraries that serve the component.
constexpr const wchar_t* kLiveEditRuntime = L"gvwebrt80.kxd;";
constexpr const wchar_t* kRuntime = L"gvwebrt120.kxd;";
// The "com.talvern.ocelin.component.kx.version" value.
constexpr int kKxVersion = 17;

// The module's string `id` with its "%s", "%d" and "%i" placeholders filled, in order, by
// the texts (copied as they stand: a text is never read as a format).
std::wstring Fill(UINT id, std::initializer_list<std::wstring> texts) {
  return kxocg::Fill(kxocg::LoadText(id), texts);
}

const wchar_t* Flag(int32_t value) { return value ? L"true" : L"false"; }

std::wstring Trimmed(const std::wstring& text) {
  size_t first = 0, last = text.size();
  while (first < last && iswspace(text[first])) ++first;
  while (last > first && iswspace(text[last - 1])) --last;
  return text.substr(first, last - first);
}

bool AnyLibrary(const KXGVGGeneratorState& g) {
  for (const std::wstring& library : g.libraries)
    if (!Trimmed(library).empty()) return true;
  return false;
}

bool AnyConsolidated(const KXGVGGeneratorState& g) {
  for (size_t i = 0; i < g.libraries.size(); ++i)
    if (i >= g.libraryFlags.size() || g.libraryFlags[i] == 0) return true;
  return false;
}

struct ReportWalk {
  std::wstring* out;
};

int AddReport(KcLibEntryRecord* record, void* data) {
  if (!record || !record->name) return 0;
  std::wstring name = record->name;
  const size_t dot = name.find_last_of(L'.');
  if (dot != std::wstring::npos) name.resize(dot);
  *static_cast<ReportWalk*>(data)->out += name + L";";
  return 0;
}

// One build: the steps in order over the generator's state.
class BuildRun {
 public:
  explicit BuildRun(KXGVGGeneratorState& generator) : g_(generator), s_(*generator.settings) {}
  HRESULT Run();

 private:
  std::wstring Host() const { return Text(s_.hostName); }
  std::wstring Login() const { return Text(s_.loginId); }
  std::wstring Password() const { return Text(s_.password); }
  std::wstring Package() const { return Text(s_.packageName); }
  std::wstring Component() const { return Text(s_.componentName); }
  uint32_t Port() const { return static_cast<uint32_t>(s_.port); }

  void Status(UINT id) { g_.SetStatus(kxocg::LoadText(id).c_str()); }
  // An error: "Error: %s" on the IDE's output as an error line (with a host), the text in
  // the error list.
  void Error(const std::wstring& text) {
    if (g_.host) g_.PostHostMessage(Fill(65, {text}), L"");
    g_.CollectMessage(text.c_str());
  }
  void Message(const std::wstring& text) { g_.generationMessages.Add(text.c_str()); }
  void RefreshServerValues() { ReadServerProfile(&s_); }
  void ServerDown(const wchar_t* errorText) {
    const std::wstring error = errorText ? errorText : L"";
    Error(Fill(49, {Host(), std::to_wstring(s_.port), Login(), error}));
    Message(Fill(1106, {Host(), std::to_wstring(s_.port), error}));
  }

  HRESULT CheckManagement(OcelinManagementClient& management, bool askKind);
  HRESULT ConnectRepository(OcelinRepositoryClient& repository);
  HRESULT Validate();
  HRESULT Rebuild();
  HRESULT ComponentVersion(OcelinRepositoryClient& repository);
  HRESULT DefinePackageAndComponent();
  HRESULT GenerateLibraries();
  void UploadLibraries();
  void WriteGenerationMessages();

  KXGVGGeneratorState& g_;
  KXGGVGServerInfo& s_;
};

HRESULT BuildRun::CheckManagement(OcelinManagementClient& management, bool askKind) {
  management.SetServer(Host().c_str(), Port(), Login().c_str(), Password().c_str());
  if (!management.Connect()) {
    ServerDown(management.GetErrorText());
    return KXG_FAIL;
  }
  if (askKind && management.GetServerKind() >= 3) {
    Error(kxocg::LoadText(1171));
    return KXG_FAIL;
  }
  return 0;
}

HRESULT BuildRun::ConnectRepository(OcelinRepositoryClient& repository) {
  repository.SetServer(Host().c_str(), Port(), Login().c_str(), Password().c_str());
  if (repository.Connect()) return 0;
  ServerDown(repository.GetErrorText());
  return KXG_FAIL;
}

HRESULT BuildRun::Validate() {
  if (!AnyLibrary(g_)) {
    Error(kxocg::LoadText(1121));
    return KXG_FAIL;
  }
  if (!s_.liveEditing && g_.consolidatedLibrary.empty() && AnyConsolidated(g_)) {
    Error(kxocg::LoadText(61));
    return KXG_FAIL;
  }
  if (Package().empty()) {
    Error(kxocg::LoadText(63));
    return KXG_FAIL;
  }
  return 0;
}

HRESULT BuildRun::Rebuild() {
  Status(1153);
  RtSession* session = kxocg::ApplicationSession(g_.host);
  if (!session) session = g_.session;
  if (kxocg::RebuildApplication(session, false) == 2) {
    Message(kxocg::LoadText(1154));
    return KXG_FAIL;
  }
  return 0;
}

HRESULT BuildRun::ComponentVersion(OcelinRepositoryClient& repository) {
  if (Package().empty() || Component().empty()) return KXG_FAIL;
  wchar_t* value = nullptr;
  const int found =
      repository.GetComponentProperty(Package().c_str(), Component().c_str(), kxocg::LoadText(109).c_str(), &value);
  if (found == 1) return KXG_FAIL;
  if (found == 0) {
    // A stored version at the top of the range stays there rather than wrapping negative.
    const long long stored = value ? wcstoll(value, nullptr, 10) : 0;
    s_.version = static_cast<int32_t>(stored < 0 ? 1 : stored >= INT32_MAX ? INT32_MAX : stored + 1);
    if (value) KcDelete(value);
  } else {
    s_.version = 1;
  }
  return 0;
}

HRESULT BuildRun::DefinePackageAndComponent() {
  RefreshServerValues();
  OcelinRepositoryClient repository;
  HRESULT status = ConnectRepository(repository);
  if (status != 0) return status;
  OcelinManagementClient management;
  status = CheckManagement(management, false);
  if (status != 0) return status;
  const std::wstring package = Package();
  if (package.empty()) return KXG_FAIL;

  KXGStringList list;
  const bool packageExisted = repository.GetProperties(L"Package", package.c_str(), &list) != 0;
  kxocg::SetProperty(list, kxocg::LoadText(123).c_str(), Text(s_.packageComments).c_str());
  if (!repository.DefinePackage(package.c_str(), &list)) {
    const wchar_t* error = repository.GetErrorText();
    Message(Fill(1101, {package, error ? error : L""}));
    return KXG_FAIL;
  }

  std::wstring serverName = L"Ocelin";
  KXIString* named = nullptr;
  if (management.GetServer(&named) && named) {
    if (!Text(named).empty()) serverName = Text(named);
  }
  if (named) named->Release();

  if (Component().empty()) return E_FAIL;
  const std::wstring fullName = package + L"/" + Component();
  list.Clear();
  if (packageExisted) repository.GetProperties(L"Component", fullName.c_str(), &list);
  const std::wstring reports = ReportObjectList(kxocg::ApplicationSession(g_.host), g_.libraries);
  SetComponentProperties(g_, list, reports, DatabaseSettings(g_.databaseProfile));
  if (!repository.DefineComponent(fullName.c_str(), &list)) {
    const wchar_t* error = repository.GetErrorText();
    Message(Fill(1103, {fullName, error ? error : L""}));
  } else {
    management.Refresh(L"Component", fullName.c_str());
  }

  list.Clear();
  if (!repository.GetProperties(L"Server", serverName.c_str(), &list)) {
    const wchar_t* error = repository.GetErrorText();
    Message(Fill(1101, {package, error ? error : L""}));
    return 0;
  }
  const std::wstring packagesName = kxocg::LoadText(122);
  const wchar_t* packages = kxocg::FindProperty(list, packagesName.c_str());
  if (!packages) return 0;
  const std::wstring value = packages;
  size_t at = 0;
  while (at <= value.size()) {
    size_t end = value.find(L',', at);
    if (end == std::wstring::npos) end = value.size();
    if (Trimmed(value.substr(at, end - at)) == package) return 0;
    at = end + 1;
  }
  // An empty list takes the name alone: no empty entry before it.
  const std::wstring grown = Trimmed(value).empty() ? package : value + L"," + package;
  kxocg::SetProperty(list, packagesName.c_str(), grown.c_str());
  repository.Define(L"Server", serverName.c_str(), &list);
  return 0;
}

HRESULT BuildRun::GenerateLibraries() {
  if (!AnyLibrary(g_)) return KXG_FAIL;
  Status(47);
  g_.builtConsolidatedLibrary.clear();
  g_.builtLibraries.clear();
  std::wstring consolidated;
  if (!g_.consolidatedLibrary.empty() && !kxocg::ConsolidatedOutputPath(g_.consolidatedLibrary, &consolidated)) {
    Error(kxocg::LoadText(57));
    return KXG_FAIL;
  }
  RtSession* session = kxocg::ApplicationSession(g_.host);
  if (!session) {
    Message(kxocg::LoadText(1120));
    return KXG_FAIL;
  }
  std::vector<std::wstring> written;
  std::wstring message;
  kxocg::BuildRuntimeLibraries(session, consolidated, g_.libraries, LibraryModes(g_), g_.ServiceClassNames(),
                               g_.resourceFile, &written, &message);
  if (!message.empty()) Message(message);
  for (const std::wstring& path : written) {
    if (!consolidated.empty() && _wcsicmp(path.c_str(), consolidated.c_str()) == 0) g_.builtConsolidatedLibrary = path;
    else g_.builtLibraries.push_back(path);
  }
  return 0;
}

void BuildRun::UploadLibraries() {
  Status(48);
  OcelinRepositoryClient client(Host().c_str(), Port(), Login().c_str(), Password().c_str());
  std::vector<std::wstring> files;
  if (!g_.builtConsolidatedLibrary.empty()) files.push_back(g_.builtConsolidatedLibrary);
  files.insert(files.end(), g_.builtLibraries.begin(), g_.builtLibraries.end());
  for (const std::wstring& path : files) {
    const std::wstring name = path.substr(path.find_last_of(L"\\/") + 1);
    const std::wstring location = kxocg::RepositoryLocation(Package(), Component(), s_.version, name);
    const wchar_t* error = nullptr;
    switch (kxocg::UploadLibraryFile(client, location, path)) {
      case kxocg::UploadOutcome::OpenFailed:
        Message(Fill(1119, {path}));
        break;
      case kxocg::UploadOutcome::PutFailed:
        error = client.GetErrorText();
        Message(Fill(1105, {location, error ? error : L""}));
        break;
      case kxocg::UploadOutcome::PutByPathFailed:
        error = client.GetErrorText();
        Message(Fill(1103, {Component(), error ? error : L""}));
        break;
      default:
        break;
    }
  }
  for (const std::wstring& path : files) DeleteFileW(path.c_str());
  g_.builtLibraries.clear();
}

void BuildRun::WriteGenerationMessages() {
  g_.PostHostMessage(kxocg::LoadText(1151), nullptr);
  for (int i = 0; i < g_.generationMessages.GetCount(); ++i) {
    const std::wstring message = g_.generationMessages.GetAt(i);
    const bool error = _wcsnicmp(message.c_str(), L"Error", 5) == 0;
    g_.PostHostMessage(Fill(66, {message}), error ? L"" : nullptr);
  }
}

HRESULT BuildRun::Run() {
  if (g_.host) g_.host->BeginBuild(g_.Primary());
  Status(64);
  RefreshServerValues();
  HRESULT status = 0;
  std::unique_ptr<OcelinRepositoryClient> repository;
  {
    OcelinManagementClient management;
    status = CheckManagement(management, true);
  }
  if (status == 0) {
    repository = std::make_unique<OcelinRepositoryClient>();
    status = ConnectRepository(*repository);
  }
  if (status == 0) {
    g_.generationMessages.Clear();
    status = Validate();
    if (status == 0 && !s_.liveEditing) status = Rebuild();
    if (status == 0) status = ComponentVersion(*repository);
    if (status == 0) status = DefinePackageAndComponent();
    if (status == 0 && !s_.liveEditing) {
      status = GenerateLibraries();
      if (status == 0) UploadLibraries();
    }
    WriteGenerationMessages();
  }
  if (g_.host) g_.host->EndBuild();
  return status;
}

}  // namespace

std::vector<int> LibraryModes(const KXGVGGeneratorState& g) {
  std::vector<int> modes;
  for (size_t i = 0; i < g.libraries.size(); ++i) {
    const bool own = i < g.libraryFlags.size() && g.libraryFlags[i] != 0;
    modes.push_back(own ? 0 : g.includeUnreferenced ? 4 : 2);
  }
  return modes;
}

std::wstring RuntimeLibraryList(const KXGVGGeneratorState& g) {
  const bool live = g.settings && g.settings->liveEditing;
  if (live) return kLiveEditRuntime + g.liveEditLibraryList;
  std::wstring list = kRuntime;
  for (size_t i = 0; i < g.libraries.size(); ++i)
    if (i < g.libraryFlags.size() && g.libraryFlags[i] != 0)
      list += L"$" + kxocg::DeployedFileName(g.libraries[i]) + L";";
  if (AnyConsolidated(g) && !g.consolidatedLibrary.empty())
    list += L"$" + kxocg::DeployedFileName(g.consolidatedLibrary) + L";";
  return list;
}

std::wstring ReportObjectList(RtSession* session, const std::vector<std::wstring>& libraries) {
  std::wstring reports;
  if (!session) return reports;
  for (const std::wstring& path : libraries) {
    if (Trimmed(path).empty()) continue;
    KCLIB library = KcLibOpen(RtSessionPool(session), path.c_str(), KC_LIB_READ, 0);
    if (!library) continue;
    ReportWalk walk{&reports};
    KcLibEnumEntries(library, L".*gvo$", AddReport, &walk);
    KcLibClose(library);
  }
  return reports;
}

void SetComponentProperties(const KXGVGGeneratorState& g, KXGStringList& list, const std::wstring& reports,
                            const std::vector<std::pair<std::wstring, std::wstring>>& database) {
  const KXGGVGServerInfo& s = *g.settings;
  auto set = [&](UINT id, const std::wstring& value) {
    kxocg::SetProperty(list, kxocg::LoadText(id).c_str(), value.c_str());
  };
  const std::wstring fullName = Text(s.packageName) + L"/" + Text(s.componentName);
  std::wstring classes;
  for (const std::wstring& name : g.ServiceClassNames()) {
    if (!classes.empty()) classes += L";";
    classes += name;
  }
  set(116, L"kx");
  set(124, std::to_wstring(kKxVersion) + L".0");
  set(100, fullName);
  set(118, kInterfaceName);
  set(117, L"IDL:Gridvale/HTMLGenerator120:1.0");
  set(119, kApplicationName);
  set(120, kComponentClass);
  set(112, L"requires");
  set(111, L"false");
  set(106, L"true");
  set(108, L"true");
  set(113, L"");
  set(127, L"utf8");
  set(110, L"false");
  set(109, std::to_wstring(s.version));
  set(128, std::to_wstring(s.timeout));
  set(129, Flag(s.trace));
  set(140, Flag(s.threadSafe));
  set(138, L"true");
  set(139, reports);
  set(137, classes);
  for (const auto& [name, value] : database) kxocg::SetProperty(list, name.c_str(), value.c_str());
  set(126, Flag(s.liveEditing));
  set(115, Flag(s.instancePooling && !s.liveEditing));
  set(121, RuntimeLibraryList(g));
}

HRESULT Build(KXGVGGeneratorState& generator) {
  if (!generator.settings) return KXG_FAIL;
  return BuildRun(generator).Run();
}

}  // namespace kxwg
