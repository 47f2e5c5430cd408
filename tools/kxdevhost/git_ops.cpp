// kxdevhost's --git operations. Each runs one export of kxgit.dll on the host's repository
// (or the global configuration while none is open) and prints its result in signed
// decimal, then its out values blank-separated in argument order ("-" for an empty one);
// callbacks print "cb ARG|ARG..." lines as they come. Status lists print "0x%x PATH" lines.
#include "git_ops.h"

#include <windows.h>

#include <cstdio>
#include <map>
#include <vector>

#include "host_ops.h"
#include "kxgit/kxgit.h"

namespace {

HMODULE g_kxgit = nullptr;
KxGitRepository g_repository = nullptr;
KxGitRemote g_remote = nullptr;
GitHost* g_host = nullptr;

template <typename F>
F Export(const char* name) {
  if (!g_kxgit) {
    g_kxgit = kxdevhost::LoadBeside(L"kxgit.dll");
    if (!g_kxgit) {
      fwprintf(stderr, L"kxdevhost: kxgit.dll does not load\n");
      exit(2);
    }
  }
  auto entry = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(g_kxgit, name)));
  if (!entry) {
    fwprintf(stderr, L"kxdevhost: kxgit.dll has no %hs\n", name);
    exit(2);
  }
  return entry;
}

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

std::wstring Wide(const std::string& text) {
  if (text.empty()) return {};
  int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}

// A Linux absolute path becomes its Z: path; anything else stays as written.
std::string PathArgument(const std::wstring& text) {
  if (text.empty() || text[0] != L'/') return Utf8(text);
  std::wstring path = L"Z:" + text;
  for (wchar_t& c : path)
    if (c == L'/') c = L'\\';
  return Utf8(path);
}

std::string Take(const wchar_t* what) { return Utf8(g_host->take(what)); }
std::string TakePath(const wchar_t* what) { return PathArgument(g_host->take(what)); }

// The remaining arguments of the operation as paths; a lone "-" is the empty list.
std::vector<std::string> Files() {
  std::vector<std::string> files;
  while (g_host->moreArguments()) files.push_back(PathArgument(g_host->take(L"FILE")));
  if (files.size() == 1 && files[0] == "-") files.clear();
  return files;
}

struct PathArray {
  std::vector<std::string> texts;
  std::vector<const char*> pointers;
  explicit PathArray(std::vector<std::string> files) : texts(std::move(files)) {
    for (const std::string& t : texts) pointers.push_back(t.c_str());
    pointers.push_back(nullptr);
  }
  const char** data() { return pointers.data(); }
  int count() const { return static_cast<int>(texts.size()); }
};

std::wstring Value(const std::string& text) { return text.empty() ? L"-" : Wide(text); }
std::wstring Value(const char* buffer) { return Value(std::string(buffer)); }

void Result(int result, const std::vector<std::wstring>& values = {}) {
  std::wstring line = std::to_wstring(result);
  for (const std::wstring& v : values) line += L" " + v;
  g_host->line(line);
}

std::wstring Hex(unsigned value) {
  wchar_t text[16];
  swprintf(text, 16, L"0x%x", value);
  return text;
}

int PathCb(const char* path, const char* second, void*) {
  g_host->line(L"cb " + Wide(path ? path : "") + L"|" + Wide(second ? second : ""));
  return 0;
}

int ProgressCb(unsigned current, unsigned total, void*) {
  g_host->line(L"cb " + std::to_wstring(current) + L"|" + std::to_wstring(total));
  return 0;
}

int CheckoutCb(const char* path, size_t done, size_t total, unsigned status, void*) {
  g_host->line(L"cb " + Wide(path ? path : "") + L"|" + std::to_wstring(done) + L"|" + std::to_wstring(total) + L"|" +
               Hex(status));
  return 0;
}

void SetRepository(KxGitRepository repository) {
  if (g_repository && repository != g_repository) Export<repository_free_fn>("repository_free")(g_repository);
  g_repository = repository;
}

// Buffers of 260 bytes, zero-filled, as the module's callers pass them.
struct Buffer {
  char text[260] = {};
};

}  // namespace

void GitOperation(GitHost& host) {
  g_host = &host;
  const std::wstring op = host.take(L"OPERATION");
  static const std::map<std::wstring, std::function<void()>> operations = {
      {L"home",
       [] {
         const std::wstring dir = Wide(TakePath(L"DIR"));
         SetEnvironmentVariableW(L"HOME", dir.c_str());
         SetEnvironmentVariableW(L"USERPROFILE", dir.c_str());
         g_host->line(L"0");
       }},
      {L"temp",
       [] {
         const std::wstring dir = Wide(TakePath(L"DIR"));
         SetEnvironmentVariableW(L"TMP", dir.c_str());
         SetEnvironmentVariableW(L"TEMP", dir.c_str());
         g_host->line(L"0");
       }},
      {L"init", [] { Result(Export<libgit_int_fn>("libgit_int")()); }},
      {L"shutdown",
       [] {
         SetRepository(nullptr);
         Result(Export<libgit_shutdown_fn>("libgit_shutdown")());
       }},
      {L"open",
       [] {
         KxGitRepository repository = nullptr;
         int result = Export<repository_open_fn>("repository_open")(&repository, TakePath(L"PATH").c_str());
         if (repository) SetRepository(repository);
         Result(result);
       }},
      {L"create",
       [] {
         KxGitRepository repository = nullptr;
         int result = Export<create_local_repo_fn>("create_local_repo")(&repository, TakePath(L"PATH").c_str());
         if (repository) SetRepository(repository);
         Result(result);
       }},
      {L"clone",
       [] {
         KxGitRepository repository = nullptr;
         const std::string url = Take(L"URL");
         const std::string path = TakePath(L"PATH");
         int result = Export<clone_fn>("clone")(&repository, url.c_str(), path.c_str(), ProgressCb, nullptr);
         if (repository) SetRepository(repository);
         Result(result);
       }},
      {L"close",
       [] {
         SetRepository(nullptr);
         g_host->line(L"0");
       }},
      {L"add",
       [] {
         PathArray files(Files());
         Result(Export<add_fn>("add")(g_repository, files.data(), files.count(), PathCb, nullptr));
       }},
      {L"commit",
       [] {
         const std::string message = Take(L"MESSAGE");
         PathArray files(Files());
         Result(
             Export<commit_fn>("commit")(g_repository, files.data(), files.count(), message.c_str(), PathCb, nullptr));
       }},
      {L"remove",
       [] {
         const bool keep = Take(L"KEEP") == "1";
         PathArray files(Files());
         Result(Export<git_remove_fn>("git_remove")(g_repository, files.data(), files.count(), keep, PathCb, nullptr));
       }},
      {L"remove-file",
       [] {
         PathArray files(Files());
         Result(Export<remove_file_fn>("remove_file")(g_repository, files.data(), files.count()));
       }},
      {L"remove-dir", [] { Result(Export<remove_dir_fn>("remove_dir")(g_repository, Take(L"DIR").c_str())); }},
      {L"write",
       [] {
         PathArray files(Files());
         std::vector<const char*> paths(files.texts.size(), nullptr);
         std::vector<unsigned> status(files.texts.size(), 0xdeadu);
         int result = Export<write_fn>("write")(g_repository, paths.data(), status.data(), files.data(), files.count());
         std::vector<std::wstring> values;
         for (size_t i = 0; i < status.size(); ++i)
           values.push_back(paths[i] == files.data()[i] ? Hex(status[i]) : L"-");
         Result(result, values);
       }},
      {L"write-all", [] { Result(Export<write_all_fn>("write_all")(g_repository)); }},
      {L"resolve",
       [] {
         PathArray files(Files());
         Result(Export<resolve_fn>("resolve")(g_repository, files.data(), files.count(), PathCb, nullptr));
       }},
      {L"revert",
       [] {
         PathArray files(Files());
         Result(Export<revert_fn>("revert")(g_repository, files.data(), files.count(), CheckoutCb, nullptr));
       }},
      {L"status-list",
       [] {
         std::vector<std::string> args = Files();
         if (args.empty()) {
           fwprintf(stderr, L"kxdevhost: status-list FILES MASK\n");
           exit(2);
         }
         const unsigned mask = static_cast<unsigned>(strtoul(args.back().c_str(), nullptr, 0));
         args.pop_back();
         if (args.size() == 1 && args[0] == "-") args.clear();
         PathArray files(args);
         IGitStatusList* list = Export<CreateStatusListObject_fn>("CreateStatusListObject")();
         int result = Export<status_list_fn>("status_list")(g_repository, files.data(), files.count(), mask, list);
         Result(result);
         for (int i = 0; i < list->GetCount(); ++i)
           g_host->line(Hex(list->GetStatus(i)) + L" " + Wide(list->GetPath(i)));
         Export<DestoryStatusListObject_fn>("DestoryStatusListObject")(list);
       }},
      {L"status-all",
       [] {
         std::vector<const void*> entries(1 << 16, nullptr);
         std::vector<const char*> paths(1 << 16, nullptr);
         int result = Export<status_all_fn>("status_all")(g_repository, entries.data(), paths.data());
         Result(result);
         for (size_t i = 0; i < entries.size() && entries[i]; ++i)
           g_host->line(Hex(*static_cast<const unsigned*>(entries[i])) + L" " + Wide(paths[i]));
       }},
      {L"status-select",
       [] {
         PathArray files(Files());
         std::vector<unsigned> status(files.texts.size(), 0xdeadu);
         int result =
             Export<status_select_fn>("status_select")(g_repository, files.data(), files.count(), status.data());
         std::vector<std::wstring> values;
         for (unsigned s : status) values.push_back(s == 0xdeadu ? L"-" : Hex(s));
         Result(result, values);
       }},
      {L"status-single",
       [] {
         unsigned status = 0xdeadu;
         int result = Export<status_sigle_fn>("status_sigle")(g_repository, &status, TakePath(L"FILE").c_str());
         Result(result, {status == 0xdeadu ? L"-" : Hex(status)});
       }},
      {L"need-revert",
       [] {
         const unsigned status = static_cast<unsigned>(strtoul(Take(L"STATUS").c_str(), nullptr, 0));
         Result(Export<IsNeedRevert_fn>("IsNeedRevert")(status));
       }},
      {L"can-diff", [] { Result(Export<IsCanShowDiff_fn>("IsCanShowDiff")(g_repository, TakePath(L"FILE").c_str())); }},
      {L"can-log", [] { Result(Export<IsCanShowLog_fn>("IsCanShowLog")(g_repository, TakePath(L"FILE").c_str())); }},
      {L"need-merge",
       [] {
         std::string message = Take(L"MESSAGE");
         bool result = Export<IsNeedMergeCommit_fn>("IsNeedMergeCommit")(g_repository, message);
         std::string shown;
         for (char ch : message)
           shown += ch == '\r' ? std::string("\\r") : ch == '\n' ? std::string("\\n") : std::string(1, ch);
         Result(result, {Value(shown)});
       }},
      {L"push", [] { Result(Export<push_fn>("push")(g_repository, Take(L"URL").c_str(), ProgressCb, nullptr)); }},
      {L"pull",
       [] {
         const char* paths[] = {"origin", nullptr};
         Result(Export<pull_fn>("pull")(g_repository, paths, 1, CheckoutCb, nullptr));
       }},
      {L"remote-create",
       [] {
         const std::string name = Take(L"NAME"), url = Take(L"URL");
         KxGitRemote remote = nullptr;
         Result(Export<remote_create_fn>("remote_create")(&remote, g_repository, name.c_str(), url.c_str()));
         if (remote) Export<remote_free_fn>("remote_free")(remote);
       }},
      {L"remote-lookup",
       [] {
         KxGitRemote remote = nullptr;
         Result(Export<remote_lookup_fn>("remote_lookup")(&remote, g_repository, Take(L"NAME").c_str()));
         if (remote) Export<remote_free_fn>("remote_free")(remote);
       }},
      {L"remote-connect",
       [] {
         const std::string url = Take(L"URL"), user = Take(L"USER"), password = Take(L"PASS");
         if (g_remote) Export<remote_free_fn>("remote_free")(g_remote);
         g_remote = nullptr;
         Result(Export<remote_connect_fn>("remote_connect")(&g_remote, url.c_str(), user.c_str(), password.c_str()));
       }},
      {L"remote-disconnect", [] { Result(Export<remote_disconnect_fn>("remote_disconnect")(g_remote)); }},
      {L"remote-free",
       [] {
         Result(Export<remote_free_fn>("remote_free")(g_remote));
         g_remote = nullptr;
       }},
      {L"savecredconfig",
       [] { Result(Export<savecredconfig_fn>("savecredconfig")(g_repository, Take(L"HELPER").c_str())); }},
      {L"deletecredentry", [] { Result(Export<deletecredentry_fn>("deletecredentry")(g_repository)); }},
      {L"setproxy",
       [] {
         const std::string h = Take(L"HOST"), p = Take(L"PORT"), u = Take(L"USER"), w = Take(L"PASS");
         Result(Export<setproxy_fn>("setproxy")(g_repository, h.c_str(), p.c_str(), u.c_str(), w.c_str()));
       }},
      {L"getproxy",
       [] {
         Buffer h, p, u, w;
         int result = Export<getproxy_fn>("getproxy")(g_repository, h.text, 260, p.text, 260, u.text, 260, w.text);
         Result(result, {Value(h.text), Value(p.text), Value(u.text), Value(w.text)});
       }},
      {L"deleteporxyconfig", [] { Result(Export<deleteporxyconfig_fn>("deleteporxyconfig")(g_repository)); }},
      {L"savesignatureconfig",
       [] {
         const std::string n = Take(L"NAME"), e = Take(L"EMAIL");
         Result(Export<savesignatureconfig_fn>("savesignatureconfig")(g_repository, n.c_str(), e.c_str()));
       }},
      {L"getsignatureconfig",
       [] {
         Buffer n, e;
         int result = Export<getsignatureconfig_fn>("getsignatureconfig")(g_repository, n.text, 260, e.text);
         Result(result, {Value(n.text), Value(e.text)});
       }},
      {L"deletesignatureconfig",
       [] { Result(Export<deletesignatureconfig_fn>("deletesignatureconfig")(g_repository)); }},
      {L"setserverinfo",
       [] {
         const std::string url = Take(L"URL"), u = Take(L"USER"), w = Take(L"PASS");
         Result(Export<setserverinfo_fn>("setserverinfo")(g_repository, url.c_str(), u.c_str(), w.c_str()));
       }},
      {L"getserverinfo",
       [] {
         Buffer url, u, w;
         if (g_host->moreArguments()) {
           const std::string given = Take(L"URL");
           if (given != "-") given.copy(url.text, 259);
         }
         int result = Export<getserverinfo_fn>("getserverinfo")(g_repository, url.text, 260, u.text, 260, w.text);
         Result(result, {Value(url.text), Value(u.text), Value(w.text)});
       }},
      {L"base",
       [] {
         Buffer out;
         int result =
             Export<GetBaseTempFilePath_fn>("GetBaseTempFilePath")(g_repository, TakePath(L"FILE").c_str(), out.text);
         Result(result, {Value(out.text)});
       }},
      {L"base-id",
       [] {
         Buffer out;
         int result = Export<GetBaseFileVision_fn>("GetBaseFileVision")(g_repository, "", out.text);
         Result(result, {Value(out.text)});
       }},
      {L"error",
       [] {
         const char* text = Export<error_last_fn>("error_last")();
         g_host->line(text ? Wide(text) : L"(null)");
       }},
  };
  auto operation = operations.find(op);
  if (operation == operations.end()) {
    fwprintf(stderr, L"kxdevhost: unknown --git operation %ls\n", op.c_str());
    exit(2);
  }
  operation->second();
}

void GitClose() {
  if (!g_kxgit) return;
  if (g_remote) Export<remote_free_fn>("remote_free")(g_remote);
  g_remote = nullptr;
  SetRepository(nullptr);
}
