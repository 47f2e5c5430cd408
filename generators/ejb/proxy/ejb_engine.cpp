// The proxy engine: its settings from the Java key, the order of work of one call, the class
// registry and the runs of the JDK's class-file tool.
#include "ejb_engine.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

const char kJavaKey[] = "SOFTWARE\\Talvern\\Korvexstudio\\17.0\\Java";
const char kSysClassPathKey[] = "SOFTWARE\\Talvern\\Korvexstudio\\17.0\\Java\\KXIDEConfig\\KXSysclasspath";

// Classes every proxy set needs besides the bean's own.
const char* const kSupportClasses[] = {
    "java.util.Collections",
    "java.util.Vector",
    "javax.naming.NoInitialContextException",
    "java.lang.ClassNotFoundException",
    "javax.ejb.DuplicateKeyException",
    "javax.ejb.ObjectNotFoundException",
};

// A registry value as text: up to 260 bytes of any type, cut at its first NUL. A DWORD value
// is also handed back as a number. False when the value is missing or does not fit.
bool ReadRegistryValue(HKEY key, const char* name, std::string& text, DWORD* number = nullptr) {
  char buffer[260];
  DWORD size = sizeof buffer;
  DWORD type = 0;
  if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS) {
    return false;
  }
  if (number != nullptr && type == REG_DWORD && size == sizeof(DWORD)) {
    std::memcpy(number, buffer, sizeof(DWORD));
    text = std::to_string(*number);
    return true;
  }
  text.assign(buffer, size);
  const size_t end = text.find('\0');
  if (end != std::string::npos) text.resize(end);
  return true;
}

std::string Environment(const char* name) {
  const DWORD size = GetEnvironmentVariableA(name, nullptr, 0);
  if (size == 0) return {};
  std::string value(size, '\0');
  const DWORD length = GetEnvironmentVariableA(name, value.data(), size);
  value.resize(length < size ? length : 0);
  return value;
}

bool ReadWholeFile(const std::string& name, std::string& text) {
  std::ifstream file(name, std::ios::binary);
  if (!file) return false;
  text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  return true;
}

HANDLE CreateToolFile(const std::string& name) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return CreateFileA(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit,
                     CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The full name of a file of the current folder, in the form that takes every name as a file's
// name: a class of the package aux or con names files such as "aux.Bean.txt", which the plain
// form takes for a device.
std::string InCurrentFolder(const std::string& name) {
  const DWORD size = GetCurrentDirectoryA(0, nullptr);
  std::string folder(size, '\0');
  folder.resize(GetCurrentDirectoryA(size, folder.data()));
  if (folder.empty() || folder.size() >= size) return name;
  if (folder.back() != '\\') folder += '\\';
  if (folder.rfind("\\\\?\\", 0) == 0) return folder + name;
  if (folder.rfind("\\\\", 0) == 0) return "\\\\?\\UNC\\" + folder.substr(2) + name;
  return "\\\\?\\" + folder + name;
}

// The name without a "<...>" part of type arguments.
std::string WithoutTypeArguments(const std::string& name) { return name.substr(0, name.find('<')); }

}  // namespace

std::string BuildClassPathOption(const char* classPath) {
  if (classPath == nullptr) return {};
  std::string option = "-classpath \"";
  option += classPath;
  option += ';';
  const std::string environment = Environment("CLASSPATH");
  if (!environment.empty()) option += environment + ";";
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSysClassPathKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
    std::string text;
    DWORD number = 0;
    long count = 0;
    if (ReadRegistryValue(key, "Count", text, &number)) count = std::strtol(text.c_str(), nullptr, 10);
    // The key holds at most this many entries; a larger count reads no further.
    DWORD values = 0;
    if (RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr, nullptr,
                         nullptr) != ERROR_SUCCESS) {
      values = 0;
    }
    DWORD found = 0;
    for (long i = 0; i < count && found < values; ++i) {
      if (ReadRegistryValue(key, std::to_string(i).c_str(), text)) {
        ++found;
        option += text + ";";
      }
    }
    RegCloseKey(key);
  }
  option += "\" ";
  return option;
}

std::string ReadToolFolder() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kJavaKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
  std::string location;
  const bool present = ReadRegistryValue(key, "JDKLocation", location);
  RegCloseKey(key);
  if (!present) return {};
  return location + (!location.empty() && location.back() == '\\' ? "bin\\" : "\\bin\\");
}

DWORD ReadToolTimeout() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kJavaKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return 60;
  std::string text;
  DWORD number = 0;
  long seconds = 0;
  if (ReadRegistryValue(key, "JavapTimeout", text, &number)) seconds = std::strtol(text.c_str(), nullptr, 10);
  RegCloseKey(key);
  return seconds > 0 ? static_cast<DWORD>(seconds) : 60;
}

EJBToolSettings ReadToolSettings(const char* classPath) {
  EJBToolSettings settings;
  settings.classPathOption = BuildClassPathOption(classPath);
  settings.toolFolder = ReadToolFolder();
  settings.timeoutSeconds = ReadToolTimeout();
  return settings;
}

bool IsJavaClassName(const std::string& name) {
  if (name.empty() || name.front() == '.' || name.back() == '.' || name.find("..") != std::string::npos) {
    return false;
  }
  for (const char c : name) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
        c == '.') {
      continue;
    }
    // A letter or digit of the ANSI code page beyond ASCII.
    WORD type = 0;
    if (static_cast<unsigned char>(c) < 0x80 || !GetStringTypeExA(LOCALE_SYSTEM_DEFAULT, CT_CTYPE1, &c, 1, &type) ||
        (type & (C1_ALPHA | C1_DIGIT)) == 0) {
      return false;
    }
  }
  return true;
}

EJBProxyEngine::EJBProxyEngine(std::string namePrefix, EJBToolSettings settings)
    : namePrefix_(std::move(namePrefix)), settings_(std::move(settings)) {}

EJBProxyEngine::~EJBProxyEngine() = default;

int EJBProxyEngine::Generate(const std::string& remoteInterface, const std::string& homeInterface) {
  int result = 0;
  // Both names are checked before any tool run or file.
  if (!IsJavaClassName(WithoutTypeArguments(homeInterface))) {
    RecordError("Bad Java class name: " + homeInterface);
  } else if (!IsJavaClassName(WithoutTypeArguments(remoteInterface))) {
    RecordError("Bad Java class name: " + remoteInterface);
  } else if (GetOrInspectClass(homeInterface) != nullptr && GetOrInspectClass(remoteInterface) != nullptr) {
    for (const char* support : kSupportClasses) GetOrInspectClass(support);
    WriteMappingAndList(*this, WithoutTypeArguments(remoteInterface));
    result = 1;
  }
  if (!errors_.empty()) WriteErrorFile(*this);
  return result;
}

EJBClassRecord* EJBProxyEngine::FindClass(std::string EJBClassRecord::*name, const std::string& value) {
  for (const auto* records : {&finished_, &underInspection_}) {
    for (const auto& record : *records) {
      if (record.get()->*name == value) return record.get();
    }
  }
  return nullptr;
}

EJBClassRecord* EJBProxyEngine::FindClassByJavaName(const std::string& javaName) {
  return FindClass(&EJBClassRecord::javaName, javaName);
}

EJBClassRecord* EJBProxyEngine::FindClassByProxyName(const std::string& proxyName) {
  return FindClass(&EJBClassRecord::proxyName, proxyName);
}

EJBClassRecord* EJBProxyEngine::GetOrInspectClass(const std::string& requested) {
  const std::string javaName = WithoutTypeArguments(requested);
  if (!IsJavaClassName(javaName)) {
    RecordError("Bad Java class name: " + requested);
    return nullptr;
  }
  if (EJBClassRecord* known = FindClassByJavaName(javaName)) return known;
  auto record = std::make_unique<EJBClassRecord>();
  record->engine = this;
  record->javaName = javaName;
  record->proxyName = MakeProxyName(*this, javaName);
  EJBClassRecord* current = record.get();
  underInspection_.push_back(std::move(record));
  const bool inspected = InspectClass(*current);
  std::unique_ptr<EJBClassRecord> ended = std::move(underInspection_.back());
  underInspection_.pop_back();
  if (!inspected) return nullptr;
  finished_.push_back(std::move(ended));
  return current;
}

void EJBProxyEngine::RecordError(const std::string& text) { errors_.push_back(text); }

bool EJBProxyEngine::InspectClass(EJBClassRecord& record) {
  std::string output, errorText;
  if (!RunClassTool(record.javaName, output, errorText)) {
    RecordError(errorText);
    return false;
  }
  if (output.compare(0, 9, "No source") == 0) output.insert(9, "\r\n");
  // No space directly after a full stop.
  std::string prepared;
  prepared.reserve(output.size());
  for (const char c : output) {
    if (c == ' ' && !prepared.empty() && prepared.back() == '.') continue;
    prepared += c;
  }
  return ReadClassOutput(record, prepared);
}

bool EJBProxyEngine::RunClassTool(const std::string& javaName, std::string& output, std::string& errorText) {
  const std::string outputName = InCurrentFolder(javaName + ".txt");
  const std::string errorName = InCurrentFolder(javaName + ".er");
  const std::string failure = "Can't get information of " + javaName;
  output.clear();
  errorText.clear();
  bool succeeded = false;
  bool timedOut = false;
  HANDLE outputFile = CreateToolFile(outputName);
  HANDLE errorFile = CreateToolFile(errorName);
  if (outputFile != INVALID_HANDLE_VALUE && errorFile != INVALID_HANDLE_VALUE) {
    std::string commandLine =
        "\"" + settings_.toolFolder + "javap\" -s -public " + settings_.classPathOption + javaName;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW | STARTF_USESTDHANDLES;
    startup.wShowWindow = SW_HIDE;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = outputFile;
    startup.hStdError = errorFile;
    PROCESS_INFORMATION process{};
    if (CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                       CREATE_NEW_CONSOLE | CREATE_NEW_PROCESS_GROUP, nullptr, nullptr, &startup, &process)) {
      // A run that lasts longer than the time limit is ended; the limit stays below INFINITE.
      const DWORD seconds = settings_.timeoutSeconds < 2000000 ? settings_.timeoutSeconds : 2000000;
      if (WaitForSingleObject(process.hProcess, seconds * 1000) == WAIT_OBJECT_0) {
        DWORD exitCode = 1;
        succeeded = GetExitCodeProcess(process.hProcess, &exitCode) && exitCode == 0;
      } else {
        timedOut = true;
        TerminateProcess(process.hProcess, 1);
        WaitForSingleObject(process.hProcess, 10000);
      }
      CloseHandle(process.hThread);
      CloseHandle(process.hProcess);
    }
  }
  if (outputFile != INVALID_HANDLE_VALUE) CloseHandle(outputFile);
  if (errorFile != INVALID_HANDLE_VALUE) CloseHandle(errorFile);
  if (succeeded && (!ReadWholeFile(outputName, output) || output.empty())) {
    succeeded = false;
    errorText = failure;
  }
  if (timedOut || !ReadWholeFile(errorName, errorText) || errorText.empty()) errorText = failure;
  DeleteFileA(outputName.c_str());
  DeleteFileA(errorName.c_str());
  // The new console's host may hold the files a little longer than the tool: a name that is
  // still there is waiting for that last handle. The call ends with the files gone.
  const DWORD start = GetTickCount();
  while ((GetFileAttributesA(outputName.c_str()) != INVALID_FILE_ATTRIBUTES ||
          GetFileAttributesA(errorName.c_str()) != INVALID_FILE_ATTRIBUTES) &&
         GetTickCount() - start < 10000) {
    Sleep(1);
  }
  return succeeded;
}
