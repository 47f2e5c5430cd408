// javap.exe for the tests: replays class-file tool runs recorded on the Linux side. It appends
// its command line (as the process got it, 8-bit, then a line feed) to the file named by
// KX_JAVAP_LOG, takes the class name from its last argument and answers from the folder named
// by KX_JAVAP_DIR:
//   CLASS.out   copied to standard output, byte for byte
//   CLASS.err   copied to standard error, byte for byte
//   CLASS.rc    the exit code as decimal text (0 when the file is missing)
//   CLASS.wait  milliseconds to sleep before answering (a tool that hangs)
// A class with none of these files writes "Error: class not found: CLASS" and a line feed to
// standard error and exits 1. A class name holding "\", "/", ":" or ".." has no files; a class
// whose name begins like a device (aux.Foo) has its files like any other.
#include <windows.h>

#include <shellapi.h>

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "kxsupport/shared_log.h"

namespace {

std::string Environment(const char* name) {
  const DWORD size = GetEnvironmentVariableA(name, nullptr, 0);
  if (size == 0) return std::string();
  std::string value(size, '\0');
  const DWORD length = GetEnvironmentVariableA(name, value.data(), size);
  value.resize(length < size ? length : 0);
  return value;
}

std::optional<std::string> ReadWhole(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteAll(DWORD which, const std::string& bytes) {
  HANDLE handle = GetStdHandle(which);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return;
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(bytes.size() - done > 65536 ? 65536 : bytes.size() - done);
    if (!WriteFile(handle, bytes.data() + done, chunk, &written, nullptr) || written == 0) return;
    done += written;
  }
}

std::string LastArgument() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::string last;
  if (argv && argc > 1) {
    const wchar_t* text = argv[argc - 1];
    const int size = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size > 1) {
      last.resize(size - 1);
      WideCharToMultiByte(CP_ACP, 0, text, -1, last.data(), size, nullptr, nullptr);
    }
  }
  if (argv) LocalFree(argv);
  return last;
}

bool PlainName(const std::string& name) {
  return !name.empty() && name.find_first_of("\\/:") == std::string::npos && name.find("..") == std::string::npos;
}

}  // namespace

int main() {
  kxsupport::AppendToSharedLog(L"KX_JAVAP_LOG", std::string(GetCommandLineA()) + "\n");

  const std::string name = LastArgument();
  std::string folder = Environment("KX_JAVAP_DIR");
  if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '\\';
  // A drive path is read as "\\?\" + the full path (its "..", "." and "/" resolved first,
  // which the prefix no longer does), so that a class of a package named like a device
  // (aux.Foo) reads its recording, not the device.
  if (folder.size() > 2 && folder[1] == ':' && (folder[2] == '\\' || folder[2] == '/')) {
    std::string full(MAX_PATH * 4, '\0');
    const DWORD length = GetFullPathNameA(folder.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length > 0 && length < full.size()) {
      full.resize(length);
      folder = full;
    }
    for (char& c : folder)
      if (c == '/') c = '\\';
    folder = "\\\\?\\" + folder;
  }
  std::optional<std::string> out, err, rc, wait;
  if (PlainName(name) && !folder.empty()) {
    const std::string base = folder + name;
    out = ReadWhole(base + ".out");
    err = ReadWhole(base + ".err");
    rc = ReadWhole(base + ".rc");
    wait = ReadWhole(base + ".wait");
  }
  if (!out && !err && !rc && !wait) {
    WriteAll(STD_ERROR_HANDLE, "Error: class not found: " + name + "\n");
    return 1;
  }
  if (wait) Sleep(static_cast<DWORD>(strtoul(wait->c_str(), nullptr, 10)));
  if (out) WriteAll(STD_OUTPUT_HANDLE, *out);
  if (err) WriteAll(STD_ERROR_HANDLE, *err);
  return rc ? static_cast<int>(strtol(rc->c_str(), nullptr, 10)) : 0;
}
