// The EJB proxy engine over a bean of 200 classes whose javap output was recorded with the real
// tool (bench/ejb_proxy_bean.py, built as bench-data/ejbproxy) and is replayed by the tool's
// stand-in (bin/jdkfake/bin/javap.exe): one EJB_GenerateEJBProxy call inspecting every class and
// writing its proxy, against the same tool runs made plainly, each started as the engine starts
// it (output and error files, a hidden new console) with its output read back and its files
// deleted, all of them gone at the end (aim: under 1.5). The engine's six support classes have
// no recording: both sides run the tool for them as well, since the baseline runs the command
// lines the engine ran.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "kxejbproxy/kxejbproxy.h"

namespace {

constexpr int kClasses = 200;
const char kJavaKey[] = "SOFTWARE\\Talvern\\Korvexstudio\\17.0\\Java";

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "bench_ejb_proxy: %s\n", what.c_str());
  std::exit(1);
}

std::string ReadWhole(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Deletes every file of the work folder.
void ClearFolder(const std::string& folder) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) DeleteFileA((folder + "\\" + found.cFileName).c_str());
  } while (FindNextFileA(search, &found));
  FindClose(search);
}

// The JDK location named for the run, and what was there before it.
class JdkLocation {
 public:
  void Set(const std::string& folder) {
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kJavaKey, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key_, nullptr) !=
        ERROR_SUCCESS)
      Fail("the Java key cannot be written");
    char buffer[1024];
    DWORD size = sizeof buffer, type = 0;
    if (RegQueryValueExA(key_, "JDKLocation", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) ==
        ERROR_SUCCESS) {
      had_ = true;
      type_ = type;
      before_.assign(buffer, size);
    }
    RegSetValueExA(key_, "JDKLocation", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                   static_cast<DWORD>(folder.size() + 1));
  }
  ~JdkLocation() {
    if (!key_) return;
    if (had_)
      RegSetValueExA(key_, "JDKLocation", 0, type_, reinterpret_cast<const BYTE*>(before_.data()),
                     static_cast<DWORD>(before_.size()));
    else RegDeleteValueA(key_, "JDKLocation");
    RegCloseKey(key_);
  }

 private:
  HKEY key_ = nullptr;
  bool had_ = false;
  DWORD type_ = REG_SZ;
  std::string before_;
};

struct Fixture {
  std::string work;                // the current folder of both sides
  std::vector<std::string> lines;  // the command lines the engine ran
  ~Fixture() {
    if (work.empty()) return;
    SetCurrentDirectoryA("\\");
    ClearFolder(work);
    RemoveDirectoryA(work.c_str());
  }
};

Fixture& Setup() {
  static JdkLocation location;
  static Fixture f = [] {
    Fixture made;
    char module[MAX_PATH];
    GetModuleFileNameA(nullptr, module, MAX_PATH);
    std::string bin = module;
    bin.resize(bin.find_last_of("\\/"));
    const std::string records = bin + "\\..\\bench-data\\ejbproxy\\records";
    if (GetFileAttributesA((records + "\\bench.bean.Bean.out").c_str()) == INVALID_FILE_ATTRIBUTES)
      Fail("no recordings in " + records + " (the target bench_ejb_proxy_records makes them)");
    if (GetFileAttributesA((bin + "\\jdkfake\\bin\\javap.exe").c_str()) == INVALID_FILE_ATTRIBUTES)
      Fail("no tool stand-in in " + bin + "\\jdkfake\\bin");
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    made.work = std::string(temp) + "bench-ejb-proxy-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(made.work.c_str(), nullptr);
    ClearFolder(made.work);
    if (!SetCurrentDirectoryA(made.work.c_str())) Fail("no work folder");
    location.Set(bin + "\\jdkfake");
    SetEnvironmentVariableA("KX_JAVAP_DIR", records.c_str());

    // One logged run: the command lines for the baseline, and the proxies it must write.
    const std::string log = made.work + "\\javap.log";
    SetEnvironmentVariableA("KX_JAVAP_LOG", log.c_str());
    char list[32] = "";
    if (EJB_GenerateEJBProxy(nullptr, "kx_", "bench.bean.Bean", "bench.bean.BeanHome", list) != 1)
      Fail("the engine failed on the bean");
    SetEnvironmentVariableA("KX_JAVAP_LOG", nullptr);
    std::istringstream proxies(ReadWhole("ejbproxies.txt"));
    int sources = 0;
    for (std::string line; std::getline(proxies, line);)
      if (line.find(".srx") != std::string::npos) ++sources;
    if (sources != kClasses) Fail("the engine wrote " + std::to_string(sources) + " proxies");
    std::istringstream logged(ReadWhole(log));
    for (std::string line; std::getline(logged, line);)
      if (!line.empty()) made.lines.push_back(line);
    if (made.lines.size() < kClasses) Fail("the engine ran the tool " + std::to_string(made.lines.size()) + " times");
    ClearFolder(made.work);
    return made;
  }();
  return f;
}

void BM_Engine(benchmark::State& state) {
  Fixture& f = Setup();
  for (auto _ : state) {
    char list[32] = "";
    const int result = EJB_GenerateEJBProxy(nullptr, "kx_", "bench.bean.Bean", "bench.bean.BeanHome", list);
    state.PauseTiming();
    if (result != 1) Fail("the engine failed on the bean");
    ClearFolder(f.work);
    state.ResumeTiming();
  }
}

// One tool run as the engine makes it: the output and error files in the current folder as
// the child's streams, waited for, the output read whole, both files deleted (their names go
// to `deleted`).
size_t RunTool(const std::string& commandLine, std::vector<std::string>& deleted) {
  const std::string name = commandLine.substr(commandLine.find_last_of(' ') + 1);
  const std::string outName = name + ".txt", errName = name + ".er";
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE out = CreateFileA(outName.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  HANDLE err = CreateFileA(errName.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  STARTUPINFOA start = {};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
  start.wShowWindow = SW_HIDE;
  start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  start.hStdOutput = out;
  start.hStdError = err;
  PROCESS_INFORMATION process = {};
  std::string line = commandLine;
  DWORD code = 1;
  if (CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NEW_CONSOLE | CREATE_NEW_PROCESS_GROUP,
                     nullptr, nullptr, &start, &process)) {
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  CloseHandle(out);
  CloseHandle(err);
  const size_t size = (code == 0 ? ReadWhole(outName).size() : 0) + ReadWhole(errName).size();
  DeleteFileA(outName.c_str());
  DeleteFileA(errName.c_str());
  deleted.push_back(outName);
  deleted.push_back(errName);
  return size;
}

// Under Wine the new console's host may hold a deleted file a little longer than the tool: the
// engine's call ends with its files gone, so the baseline's runs do too.
void WaitUntilGone(const std::vector<std::string>& names) {
  const DWORD start = GetTickCount();
  for (const std::string& name : names) {
    while (GetFileAttributesA(name.c_str()) != INVALID_FILE_ATTRIBUTES && GetTickCount() - start < 10000) Sleep(1);
  }
}

void BM_PlainRuns(benchmark::State& state) {
  Fixture& f = Setup();
  for (auto _ : state) {
    size_t total = 0;
    std::vector<std::string> deleted;
    for (const std::string& line : f.lines) total += RunTool(line, deleted);
    WaitUntilGone(deleted);
    benchmark::DoNotOptimize(total);
  }
}

}  // namespace

int main(int argc, char** argv) {
  return kxbench::RunAlternating(argc, argv, "engine over 200 recorded classes (aim < 1.5)", "BM_Engine", BM_Engine,
                                 "BM_PlainRuns", BM_PlainRuns);
}
