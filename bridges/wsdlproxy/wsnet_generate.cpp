// The proxy assembly's generation: the WSDL tool writes C# source into the work folder, the C#
// compiler builds it into a library, the library moves up into the base folder and the proxy
// generator loads it. The tools start in the work folder and are given full paths; the
// process's current directory is never changed. A lock file keeps a second process out of
// the same work folder.
#include <windows.h>

#include <cwchar>
#include <string>

#include "kxcrypto/kxcrypto.h"
#include "wsdl_console.h"
#include "wsdl_context.h"

namespace kxwsdl {

namespace {

constexpr wchar_t kProxyServerKey[] = L"Software\\Talvern\\Korvexstudio\\17.0\\ProxyServer";
constexpr wchar_t kFrameworkKey[] = L"SOFTWARE\\Microsoft\\.NETFramework";
constexpr wchar_t kWorkFolderName[] = L"TmpWebService";
// A command line's longest form; its buffer never grows, so a password in it is wiped whole.
constexpr size_t kCommandLimit = 32767;
// The stored password's buffer in bytes: room for kxcrypto's hex form of the protected blob.
constexpr DWORD kPasswordLimit = 8192;

std::wstring WithSlash(std::wstring folder) {
  if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
  return folder;
}

std::wstring WithoutSlash(std::wstring folder) {
  if (!folder.empty() && folder.back() == L'\\') folder.pop_back();
  return folder;
}

std::wstring ModulePath(HMODULE module) {
  wchar_t path[MAX_PATH * 4];
  const DWORD length = GetModuleFileNameW(module, path, MAX_PATH * 4);
  return length > 0 && length < MAX_PATH * 4 ? std::wstring(path, length) : std::wstring();
}

// The path up to, not including, its last "\" (empty without one).
std::wstring FolderOf(const std::wstring& path) {
  const size_t slash = path.rfind(L'\\');
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

std::wstring CurrentDirectory() {
  wchar_t path[MAX_PATH * 4];
  const DWORD length = GetCurrentDirectoryW(MAX_PATH * 4, path);
  return length > 0 && length < MAX_PATH * 4 ? std::wstring(path, length) : std::wstring();
}

bool IsFolder(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsBlank(const std::wstring& text) { return text.find_first_not_of(L' ') == std::wstring::npos; }

// The name of the first file of the pattern (its folder given), or empty.
std::wstring FirstFile(const std::wstring& pattern) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return std::wstring();
  FindClose(search);
  return found.cFileName;
}

// A string value of an open key read into a buffer of `limit` bytes (400 as the settings
// have it); a missing value, one that does not fit and one of blanks only give the empty text.
std::wstring ReadValue(HKEY key, const wchar_t* name, DWORD limit = 400) {
  std::wstring buffer(limit / sizeof(wchar_t), L'\0');
  DWORD size = limit, type = 0;
  const LSTATUS status = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size);
  std::wstring text;
  if (status == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ)) {
    text.assign(buffer.data(), size / sizeof(wchar_t));
    while (!text.empty() && text.back() == L'\0') text.pop_back();
  }
  SecureZeroMemory(buffer.data(), buffer.size() * sizeof(wchar_t));
  if (IsBlank(text)) {
    SecureZeroMemory(text.data(), text.size() * sizeof(wchar_t));
    return std::wstring();
  }
  return text;
}

std::wstring ReadMachineValue(const wchar_t* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kFrameworkKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return std::wstring();
  std::wstring value = ReadValue(key, name);
  RegCloseKey(key);
  return value;
}

// A text that may hold the proxy password: its buffer is reserved once and wiped when it
// goes (appending within the reserve never leaves a copy behind).
class Secret {
 public:
  Secret() { text_.reserve(kCommandLimit + 1); }
  ~Secret() { Wipe(); }
  Secret(const Secret&) = delete;
  Secret& operator=(const Secret&) = delete;
  // False when the text would outgrow its reserve (it is then left as it was).
  bool Append(const std::wstring& part) {
    if (text_.size() + part.size() > kCommandLimit) return false;
    text_.append(part);
    return true;
  }
  bool Append(const wchar_t* part, size_t length) {
    if (text_.size() + length > kCommandLimit) return false;
    text_.append(part, length);
    return true;
  }
  void Wipe() {
    SecureZeroMemory(text_.data(), text_.capacity() * sizeof(wchar_t));
    text_.clear();
  }
  std::wstring& Text() { return text_; }
  bool Empty() const { return text_.empty(); }

 private:
  std::wstring text_;
};

// The stored password in plain text: kxcrypto decodes and decrypts it; on any failure the
// stored text is kept. At most 199 characters.
void DecryptPassword(Secret& password) {
  IKxCryptor* cryptor = nullptr;
  if (FAILED(CyCreateCryptor(&cryptor, 0, nullptr)) || !cryptor) return;
  BYTE* bytes = nullptr;
  DWORD length = 0;
  wchar_t* plain = nullptr;
  if (SUCCEEDED(cryptor->Decode(password.Text().c_str(), &bytes, &length)) &&
      SUCCEEDED(cryptor->Decrypt(bytes, length, &plain)) && plain) {
    const size_t size = wcslen(plain);
    password.Wipe();
    password.Append(plain, size < 199 ? size : 199);
    SecureZeroMemory(plain, size * sizeof(wchar_t));
  }
  cryptor->Free(plain);
  cryptor->Free(bytes);
  cryptor->Destroy();
}

// The closing quote of a quoted value, after the value's own trailing backslashes doubled (the
// tools' command-line reader takes "\\\"" for a quote inside the value).
bool AppendClosingQuote(Secret& command, const std::wstring& value) {
  size_t backslashes = 0;
  while (backslashes < value.size() && value[value.size() - 1 - backslashes] == L'\\') ++backslashes;
  return command.Append(std::wstring(backslashes, L'\\') + L"\"");
}

// A value of the command line that holds a blank is given in double quotes (a plain one is
// written as it is).
void AppendValue(Secret& command, const std::wstring& value) {
  const bool quote = value.find_first_of(L" \t") != std::wstring::npos;
  if (quote) command.Append(L"\"");
  command.Append(value);
  if (quote) AppendClosingQuote(command, value);
}

// The proxy options of the WSDL tool from the current user's proxy server settings, into
// options. False when a value holds a double quote (the options are then empty).
bool ReadProxyOptions(Secret& options) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kProxyServerKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return true;
  bool sound = true;
  if (ReadValue(key, L"UseProxy") == L"YES") {
    std::wstring host = ReadValue(key, L"Host");
    const std::wstring port = ReadValue(key, L"Port");
    const std::wstring user = ReadValue(key, L"UserName");
    const std::wstring encryption = ReadValue(key, L"Encryption");
    Secret password;
    {
      // kxcrypto's stored form of even a short password is several hundred characters long.
      std::wstring stored = ReadValue(key, L"PassWord", kPasswordLimit);
      password.Append(stored);
      SecureZeroMemory(stored.data(), stored.size() * sizeof(wchar_t));
    }
    if (!password.Empty() && _wcsnicmp(encryption.c_str(), L"YES", 3) == 0) DecryptPassword(password);
    sound = (host + port + user).find(L'"') == std::wstring::npos && password.Text().find(L'"') == std::wstring::npos;
    if (sound) {
      if (host.find(L"//") == std::wstring::npos) host = L"http://" + host;
      options.Append(L"/proxy:");
      if (!port.empty()) {
        options.Append(L"\"" + host + L":" + port + L"\"");
      } else {
        AppendValue(options, host);
      }
      options.Append(L" ");
      if (!user.empty()) {
        options.Append(L"/pu:");
        AppendValue(options, user);
        options.Append(L" /pp:");
        AppendValue(options, password.Text());
        options.Append(L" ");
      }
    }
  }
  RegCloseKey(key);
  return sound;
}

// Runs the command line in the folder with its standard output in BuildLog.txt and its
// standard error in BuildError.txt there; true when it started and ended with 0.
bool RunTool(std::wstring& command, const std::wstring& folder) {
  SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
  HANDLE log = CreateFileW((folder + L"\\BuildLog.txt").c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  HANDLE error = CreateFileW((folder + L"\\BuildError.txt").c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = log;
  startup.hStdError = error;
  PROCESS_INFORMATION process = {};
  bool succeeded = false;
  if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW | CREATE_NEW_PROCESS_GROUP,
                     nullptr, folder.c_str(), &startup, &process)) {
    DWORD code = STILL_ACTIVE;
    do {
      WaitForSingleObject(process.hProcess, INFINITE);
      if (!GetExitCodeProcess(process.hProcess, &code)) break;
    } while (code == STILL_ACTIVE);
    succeeded = code == 0;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  if (log != INVALID_HANDLE_VALUE) CloseHandle(log);
  if (error != INVALID_HANDLE_VALUE) CloseHandle(error);
  return succeeded;
}

// The WSDL tool: beside the IDE services library, else beside the host program, else in the
// .NET SDK's folder.
std::wstring FindWsdlTool() {
  HMODULE services = GetModuleHandleW(L"kxsystem.dll");
  bool loaded = false;
  if (!services) {
    // Mapped only to learn its folder: neither its entry point nor its imports run.
    services = LoadLibraryExW(L"kxsystem.dll", nullptr, DONT_RESOLVE_DLL_REFERENCES);
    loaded = services != nullptr;
  }
  const std::wstring folder = FolderOf(ModulePath(services));
  if (loaded) FreeLibrary(services);
  if (!folder.empty()) return folder + L"\\wsdl.exe";
  const std::wstring sdk = ReadMachineValue(L"sdkInstallRootv2.0");
  return sdk.empty() ? std::wstring() : sdk + L"Bin\\wsdl.exe";
}

// The C# compiler of the newest framework folder below InstallRoot that holds one; "csc.exe"
// (found on the search path) when no folder holds it, empty without InstallRoot.
std::wstring FindCompiler() {
  const std::wstring root = WithSlash(ReadMachineValue(L"InstallRoot"));
  if (root.empty()) return std::wstring();
  for (const wchar_t* pattern : {L"v4.0.*", L"v3.*", L"v2.*", L"v1.1.*"}) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((root + pattern).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) continue;
    std::wstring last;
    do last = found.cFileName;
    while (FindNextFileW(search, &found));
    FindClose(search);
    const std::wstring compiler = root + last + L"\\csc.exe";
    const DWORD attributes = GetFileAttributesW(compiler.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return compiler;
  }
  return L"csc.exe";
}

// The assembly's name for a name the tool or the caller gave: a known extension becomes
// ".dll", any other name gets ".dll" appended.
std::wstring AssemblyNameOf(const std::wstring& name) {
  const size_t dot = name.rfind(L'.');
  if (dot == std::wstring::npos) return name + L".dll";
  const std::wstring extension = name.substr(dot);
  for (const wchar_t* known : {L".cs", L".CS", L".Cs", L".cS", L".DLL", L".dll", L".Dll"})
    if (extension == known) return name.substr(0, dot) + L".dll";
  return name + L".dll";
}

// The existing assembly that belongs to the source of the folder: looked up in the folder's
// parent; the name as the file system spells it, or empty.
std::wstring FindExistingAssembly(const std::wstring& folder, const std::wstring& source) {
  if (source.empty()) return std::wstring();
  const std::wstring parent = WithSlash(FolderOf(WithoutSlash(folder)));
  return FirstFile(parent + AssemblyNameOf(source));
}

// The tool's output name for the assembly name: a known extension cut off, then the folders.
std::wstring OutputNameOf(std::wstring name) {
  if (const size_t dot = name.rfind(L'.'); dot != std::wstring::npos) {
    const std::wstring extension = name.substr(dot);
    for (const wchar_t* known : {L".cs", L".CS", L".Cs", L".cS", L".DLL", L".Dll", L".dll", L"."}) {
      if (extension == known) {
        name.resize(dot);
        break;
      }
    }
  }
  if (const size_t slash = name.rfind(L'\\'); slash != std::wstring::npos) name.erase(0, slash + 1);
  if (const size_t slash = name.rfind(L'/'); slash != std::wstring::npos) name.erase(0, slash + 1);
  return name;
}

bool RunWsdlTool(WsnetContext& context, const std::wstring& assemblyName, Secret& proxyOptions,
                 const std::wstring& work) {
  const std::wstring tool = FindWsdlTool();
  if (tool.empty()) {
    context.lastError = LoadText(kTextNoSdk);
    return false;
  }
  const std::wstring output = OutputNameOf(assemblyName);
  Secret command;
  bool fits = command.Append(L"\"" + tool + L"\" /urlkey:EndpointURL /n:WebService /parsableerrors /nologo /f ");
  fits = fits && command.Append(proxyOptions.Text());
  if (!IsBlank(output)) fits = fits && command.Append(L"/out:\"" + work + L"\\" + output + L".cs\" ");
  fits = fits && command.Append(L"\"" + context.wsdlLocation);
  fits = fits && AppendClosingQuote(command, context.wsdlLocation);
  if (fits && RunTool(command.Text(), work)) return true;
  context.lastError = ReadToolError(work);
  if (context.lastError.empty())
    context.lastError = LoadText(kTextCannotAccessWsdl) + L"(" + context.wsdlLocation + L")";
  return false;
}

bool RunCompiler(WsnetContext& context, const std::wstring& source, const std::wstring& work) {
  const std::wstring compiler = FindCompiler();
  if (compiler.empty()) {
    context.lastError = LoadText(kTextNoFramework);
    return false;
  }
  std::wstring command = L"\"" + compiler + L"\" /t:library /nologo \"" + work + L"\\" + source + L"\"";
  if (RunTool(command, work)) return true;
  context.lastError = ReadToolError(work);
  if (context.lastError.empty()) context.lastError = LoadText(kTextCannotBuild);
  return false;
}

// The built assembly moved from the work folder into its parent.
bool MoveAssemblyUp(const std::wstring& source, const std::wstring& work) {
  const size_t dot = source.rfind(L'.');
  const std::wstring name = (dot == std::wstring::npos ? source : source.substr(0, dot)) + L".dll";
  const std::wstring found = FirstFile(work + L"\\" + name);
  if (found.empty()) return false;
  const std::wstring parent = FolderOf(work);
  if (parent == work) return true;
  const bool copied = CopyFileW((work + L"\\" + found).c_str(), (parent + L"\\" + found).c_str(), FALSE) != 0;
  DeleteFileW((work + L"\\" + found).c_str());
  return copied;
}

// The lock file of the work folder, closed when it goes.
struct Lock {
  HANDLE file = INVALID_HANDLE_VALUE;
  ~Lock() {
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  }
};

int Generate(WsnetContext& context, const wchar_t* assembly, int overwrite) {
  context.lastError.clear();
  context.builtAssembly.clear();
  context.outputFolder.clear();
  context.assemblyPath.clear();
  if (context.wsdlLocation.empty()) {
    context.lastError = LoadText(kTextNoLocation);
    return -3;
  }
  if (context.wsdlLocation.find(L"://") == std::wstring::npos) context.wsdlLocation = L"file://" + context.wsdlLocation;
  // Without the proxy generator no built assembly could be loaded: nothing is built (nor an
  // existing assembly replaced), and the runtime's own failure is the text.
  if (!context.generator) {
    const std::wstring& failure = context.runtime.LastError();
    context.lastError = failure.empty() ? std::wstring(kTextNotLoaded) : failure;
    return -3;
  }
  const std::wstring assemblyName = assembly ? assembly : L"";
  // A double quote in a value the command line quotes would end its quotes.
  Secret proxyOptions;
  if (context.wsdlLocation.find(L'"') != std::wstring::npos || assemblyName.find(L'"') != std::wstring::npos ||
      !ReadProxyOptions(proxyOptions)) {
    context.lastError = LoadText(kTextCannotAccessWsdl);
    return -1;
  }

  // The starting folder: the base folder, else the host program's folder, else the current one.
  const std::wstring host = FolderOf(ModulePath(nullptr));
  std::wstring starting = WithSlash(host.empty() ? CurrentDirectory() : host);
  std::wstring candidate = starting;
  if (!context.baseFolder.empty()) {
    candidate = context.baseFolder;
    starting = WithSlash(context.baseFolder);
  }
  const std::wstring work = starting + kWorkFolderName;
  if (!IsFolder(work) && !CreateDirectoryW(work.c_str(), nullptr)) {
    context.lastError = LoadText(kTextNoTempFolder);
    return -3;
  }
  candidate = WithSlash(candidate);

  Lock lock;
  lock.file =
      CreateFileW((work + L"\\CS.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (lock.file == INVALID_HANDLE_VALUE) {
    context.lastError = LoadText(kTextAnotherSession);
    return -3;
  }
  for (std::wstring stale = FirstFile(work + L"\\*.cs"); !stale.empty(); stale = FirstFile(work + L"\\*.cs"))
    if (!DeleteFileW((work + L"\\" + stale).c_str())) break;

  if (!RunWsdlTool(context, assemblyName, proxyOptions, work)) return -1;
  proxyOptions.Wipe();
  const std::wstring source = FirstFile(work + L"\\*.cs");
  const std::wstring existing = FindExistingAssembly(work, source);
  if (!existing.empty()) {
    if (overwrite == 0) {
      const std::wstring question = L"The assembly '" + existing + L"' already exists.\nDo you want to overwrite it?";
      if (MessageBoxW(nullptr, question.c_str(), L"Confirmation", MB_YESNO | MB_ICONQUESTION | MB_TASKMODAL) != IDYES) {
        context.lastError = LoadText(kTextNameAssigned);
        return -2;
      }
    }
    NewProxyDomain(context, candidate);
  }
  if (!RunCompiler(context, source, work)) return -2;
  if (!MoveAssemblyUp(source, work)) return -2;
  context.outputFolder = candidate;
  context.builtAssembly = FindExistingAssembly(work, source);
  if (context.builtAssembly.empty()) {
    context.outputFolder.clear();
    return -3;
  }
  context.assemblyPath = context.outputFolder + context.builtAssembly;
  return LoadProxyAssembly(context) ? 0 : -3;
}

}  // namespace

}  // namespace kxwsdl

WSNET_EXPORT wsnet_GenerateCSCode(const wchar_t* assembly, int overwrite) {
  return kxwsdl::Guarded(-3, [&]() -> int {
    kxwsdl::WsnetContext* context = kxwsdl::Context();
    if (!context) return -1;
    return kxwsdl::Generate(*context, assembly, overwrite);
  });
}

WSNET_EXPORT wsnet_getSuggestedDllName(wchar_t* buffer) {
  return kxwsdl::Guarded(-1, [&]() -> int {
    kxwsdl::WsnetContext* context = kxwsdl::Context();
    if (!context) return -1;
    using namespace kxwsdl;
    const std::wstring base = context->baseFolder.empty() ? FolderOf(ModulePath(nullptr)) : context->baseFolder;
    std::wstring folder = WithSlash(base) + kWorkFolderName;
    // Without the work folder the current directory is searched.
    if (!IsFolder(folder)) folder = CurrentDirectory();
    return CopyText(FindExistingAssembly(folder, FirstFile(WithSlash(folder) + L"*.cs")), buffer);
  });
}
