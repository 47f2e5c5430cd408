// What a deployment asks of a web server: the system query, the web site bound to a port and
// the reader of appcmd's site list.
#include <winsock2.h>
#include <windows.h>

#include <shellapi.h>

#include <cwchar>
#include <string>
#include <vector>

#include "kxcommon/kc_process.h"
#include "kxgenshare/kxgenshare_iis.h"

namespace {

using std::wstring;

wstring Lower(wstring text) {
  for (wchar_t& c : text)
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  return text;
}

bool SameText(const wstring& a, const wstring& b) { return Lower(a) == Lower(b); }

wstring Text(const wchar_t* text) { return text ? text : L""; }

// This machine's host name as Winsock gives it (empty when unavailable).
wstring HostName() {
  WSADATA data;
  if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return wstring();
  char name[257] = {};
  wstring host;
  if (gethostname(name, 256) == 0) {
    wchar_t wide[257] = {};
    if (MultiByteToWideChar(CP_ACP, 0, name, -1, wide, 257) > 0) host = wide;
  }
  WSACleanup();
  return host;
}

bool IsThisMachine(const wstring& server) {
  if (server.empty() || SameText(server, L"localhost") || server == L"127.0.0.1") return true;
  const wstring host = HostName();
  return !host.empty() && SameText(server, host);
}

// A batch line's inserted text: the command interpreter reads "%" as the start of a variable,
// so it is doubled.
wstring BatchText(const wstring& text) {
  wstring out;
  for (wchar_t c : text) {
    out += c;
    if (c == L'%') out += L'%';
  }
  return out;
}

// A VBScript string literal of the text: double quotes doubled, control characters joined in
// through Chr, so that every value reads back unchanged.
wstring VbsLiteral(const wstring& text) {
  wstring out = L"\"";
  for (wchar_t c : text) {
    if (c == L'"') {
      out += L"\"\"";
    } else if (c < 0x20) {
      out += L"\" & Chr(" + std::to_wstring(static_cast<int>(c)) + L") & \"";
    } else {
      out += c;
    }
  }
  return out + L"\"";
}

// A temporary name in the folder: GetTempFileNameW's with the prefix "kx", its empty file
// deleted, the extension appended. Empty when none can be made.
wstring TempName(const wstring& folder, const wchar_t* extension) {
  wchar_t name[MAX_PATH] = {};
  if (!GetTempFileNameW(folder.c_str(), L"kx", 0, name)) return wstring();
  DeleteFileW(name);
  return wstring(name) + extension;
}

wstring FilePart(const wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  return slash == wstring::npos ? path : path.substr(slash + 1);
}

// Writes the text in the ANSI code page with every line feed as CR LF (a text-mode file).
bool WriteTextFile(const wstring& path, const wstring& text) {
  wstring crlf;
  for (wchar_t c : text) {
    if (c == L'\n') crlf += L'\r';
    crlf += c;
  }
  std::string bytes;
  if (!crlf.empty()) {
    const int size =
        WideCharToMultiByte(CP_ACP, 0, crlf.c_str(), static_cast<int>(crlf.size()), nullptr, 0, nullptr, nullptr);
    bytes.resize(size > 0 ? size : 0);
    if (size > 0)
      WideCharToMultiByte(CP_ACP, 0, crlf.c_str(), static_cast<int>(crlf.size()), bytes.data(), size, nullptr, nullptr);
  }
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok =
      WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size();
  CloseHandle(file);
  return ok;
}

// The whole file as text: UTF-16 after the mark FF FE, UTF-8 (after its mark, or when the
// bytes are valid UTF-8), else the ANSI code page. False when it cannot be read.
bool ReadTextFile(const wstring& path, wstring& text) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  std::string bytes;
  char block[65536];
  DWORD got = 0;
  while (ReadFile(file, block, sizeof block, &got, nullptr) && got > 0) bytes.append(block, got);
  CloseHandle(file);
  text.clear();
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xFE) {
    text.assign(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
    return true;
  }
  size_t start = 0;
  UINT page = CP_UTF8;
  DWORD flags = MB_ERR_INVALID_CHARS;
  if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) start = 3;
  const int length = static_cast<int>(bytes.size() - start);
  if (length == 0) return true;
  int size = MultiByteToWideChar(page, flags, bytes.data() + start, length, nullptr, 0);
  if (size <= 0) {
    page = CP_ACP;
    flags = 0;
    size = MultiByteToWideChar(page, flags, bytes.data() + start, length, nullptr, 0);
  }
  if (size <= 0) return false;
  text.resize(size);
  MultiByteToWideChar(page, flags, bytes.data() + start, length, text.data(), size);
  return true;
}

// Runs the batch file through the command interpreter in the folder and waits for it without
// limit: elevated ("RunAs") on Windows 6 and later, else started directly. False when it
// could not be started or gave no process to wait on (a refused elevation); else the exit
// code is in `exitCode`.
bool RunBatch(const wstring& batch, const wstring& folder, DWORD& exitCode) {
  wchar_t root[MAX_PATH] = {};
  if (!GetEnvironmentVariableW(L"systemroot", root, MAX_PATH)) return false;
  const wstring command = wstring(root) + L"\\system32\\cmd.exe";
  const wstring arguments = L"/d /c call \"" + batch + L"\"";
  HANDLE process = nullptr;
  if (LOBYTE(LOWORD(GetVersion())) >= 6) {
    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    info.hwnd = GetForegroundWindow();
    info.lpVerb = L"RunAs";
    info.lpFile = command.c_str();
    info.lpParameters = arguments.c_str();
    info.lpDirectory = folder.c_str();
    info.nShow = SW_HIDE;
    if (!ShellExecuteExW(&info)) return false;
    process = info.hProcess;
  } else {
    const wstring line = L"\"" + command + L"\" " + arguments;
    if (!KcProcessStart(line.c_str(), folder.c_str(), SW_HIDE, &process)) return false;
  }
  if (!process) return false;
  WaitForSingleObject(process, INFINITE);
  exitCode = 1;
  GetExitCodeProcess(process, &exitCode);
  CloseHandle(process);
  return true;
}

// The server's folder `path` ("X:\...") through its administrative share: \\SERVER\X$\...
wstring AdminShare(const wstring& server, const wstring& path) {
  if (path.size() < 2 || path[1] != L':') return wstring();
  return L"\\\\" + server + L"\\" + path.substr(0, 1) + L"$" + path.substr(2);
}

// The launcher that runs a command line on the server through WMI and waits until its
// process has ended.
wstring RemoteRunScript(const wstring& server, const wstring& commandLine) {
  return L"On Error Resume Next\n"
         L"Set locator = CreateObject(\"WbemScripting.SWbemLocator\")\n"
         L"Set service = locator.ConnectServer(" +
         VbsLiteral(server) +
         L", \"root\\cimv2\")\n"
         L"If Err.Number <> 0 Then WScript.Quit 3\n"
         L"Set proc = service.Get(\"Win32_Process\")\n"
         L"result = proc.Create(" +
         VbsLiteral(commandLine) +
         L", Null, Null, processId)\n"
         L"If result <> 0 Then WScript.Quit 4\n"
         L"Do\n"
         L"\tWScript.Sleep 500\n"
         L"\tSet running = service.ExecQuery(\"Select ProcessId from Win32_Process Where ProcessId = \" & processId)\n"
         L"Loop While running.Count > 0\n"
         L"WScript.Quit 0\n";
}

// Writes the script and a batch file that runs it with cscript (the script's arguments
// after it), runs the batch and deletes both. False when nothing could be run. The script's
// standard handles are the null device, so that a helper process it leaves behind (a WMI
// provider's host) keeps none of the caller's.
bool RunScript(const wstring& folder, const wstring& script, const wstring& arguments) {
  const wstring vbs = TempName(folder, L".vbs");
  const wstring bat = TempName(folder, L".bat");
  if (vbs.empty() || bat.empty()) return false;
  bool ran = false;
  if (WriteTextFile(vbs, script) && WriteTextFile(bat, L"cscript //nologo //B \"" + BatchText(vbs) + L"\" " +
                                                           BatchText(arguments) + L" <nul >nul 2>&1\n")) {
    DWORD code = 0;
    ran = RunBatch(bat, folder, code);
  }
  DeleteFileW(vbs.c_str());
  DeleteFileW(bat.c_str());
  return ran;
}

// The KEY=VALUE lines of a result file.
wstring Value(const wstring& text, const wchar_t* key, bool* found = nullptr) {
  const wstring prefix = wstring(key) + L"=";
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(L'\n', at);
    if (end == wstring::npos) end = text.size();
    wstring line = text.substr(at, end - at);
    if (!line.empty() && line.back() == L'\r') line.pop_back();
    if (line.compare(0, prefix.size(), prefix) == 0) {
      if (found) *found = true;
      return line.substr(prefix.size());
    }
    at = end + 1;
  }
  if (found) *found = false;
  return wstring();
}

void Put(CKX_String* out, const wstring& text) {
  if (out) out->AssignText(nullptr, text.c_str());
}

bool ReadRegistryText(HKEY key, const wchar_t* name, wstring& value) {
  DWORD type = 0, bytes = 0;
  if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ))
    return false;
  std::vector<wchar_t> buffer(bytes / sizeof(wchar_t) + 1, 0);
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &bytes) != ERROR_SUCCESS)
    return false;
  value = buffer.data();
  if (type == REG_EXPAND_SZ) {
    const DWORD size = ExpandEnvironmentStringsW(value.c_str(), nullptr, 0);
    if (size > 0) {
      std::vector<wchar_t> expanded(size + 1, 0);
      ExpandEnvironmentStringsW(value.c_str(), expanded.data(), size + 1);
      value = expanded.data();
    }
  }
  return true;
}

// The remote system query: the operating system's version through root\cimv2, the web
// server's values through the registry provider of root\default.
wstring SysInfoScript(const wstring& server) {
  const wstring moniker = L"\"winmgmts:{impersonationLevel=impersonate}!\\\\\" & " + VbsLiteral(server);
  return L"On Error Resume Next\n"
         L"Set fso = CreateObject(\"Scripting.FileSystemObject\")\n"
         L"Set out = fso.CreateTextFile(WScript.Arguments(0), True)\n"
         L"Set wmi = GetObject(" +
         moniker +
         L" & \"\\root\\cimv2\")\n"
         L"If Err.Number <> 0 Then\n"
         L"\tout.WriteLine \"WMI=0\"\n"
         L"\tout.Close\n"
         L"\tWScript.Quit 2\n"
         L"End If\n"
         L"version = \"\"\n"
         L"For Each os In wmi.ExecQuery(\"Select Version from Win32_OperatingSystem\")\n"
         L"\tversion = os.Version\n"
         L"Next\n"
         L"Set reg = GetObject(" +
         moniker +
         L" & \"\\root\\default:StdRegProv\")\n"
         L"If Err.Number <> 0 Then\n"
         L"\tout.WriteLine \"WMI=0\"\n"
         L"\tout.Close\n"
         L"\tWScript.Quit 2\n"
         L"End If\n"
         L"major = 0\n"
         L"reg.GetDWORDValue &H80000002, \"SOFTWARE\\Microsoft\\InetStp\", \"MajorVersion\", major\n"
         L"If IsNull(major) Then major = 0\n"
         L"root = Null\n"
         L"reg.GetExpandedStringValue &H80000002, \"SOFTWARE\\Microsoft\\InetStp\", \"PathWWWRoot\", root\n"
         L"If IsNull(root) Then reg.GetStringValue &H80000002, \"SOFTWARE\\Microsoft\\InetStp\", \"PathWWWRoot\", "
         L"root\n"
         L"If IsNull(root) Then root = \"\"\n"
         L"install = Null\n"
         L"reg.GetExpandedStringValue &H80000002, \"SOFTWARE\\Microsoft\\InetStp\", \"InstallPath\", install\n"
         L"If IsNull(install) Then reg.GetStringValue &H80000002, \"SOFTWARE\\Microsoft\\InetStp\", \"InstallPath\", "
         L"install\n"
         L"If IsNull(install) Then install = \"\"\n"
         L"out.WriteLine \"OS=\" & version\n"
         L"out.WriteLine \"IIS=\" & major\n"
         L"out.WriteLine \"ROOT=\" & root\n"
         L"out.WriteLine \"INSTALL=\" & install\n"
         L"out.Close\n";
}

// The metabase lookup of the site bound to the port, its result in the file of its first
// argument: "SERVICE=0" when the web service cannot be opened, else SITE= and ROOT= of the
// first site found and "END=1".
wstring MetabaseScript(const wstring& server, const wstring& port) {
  return L"On Error Resume Next\n"
         L"Set fso = CreateObject(\"Scripting.FileSystemObject\")\n"
         L"Set out = fso.CreateTextFile(WScript.Arguments(0), True)\n"
         L"Set service = GetObject(\"IIS://\" & " +
         VbsLiteral(server) +
         L" & \"/w3svc\")\n"
         L"If Err.Number <> 0 Then\n"
         L"\tout.WriteLine \"SERVICE=0\"\n"
         L"Else\n"
         L"\tfound = False\n"
         L"\tFor Each site In service\n"
         L"\t\tIf site.Class = \"IIsWebServer\" And Not found Then\n"
         L"\t\t\tFor Each binding In site.ServerBindings\n"
         L"\t\t\t\tparts = Split(binding, \":\")\n"
         L"\t\t\t\tIf UBound(parts) >= 1 And Not found Then\n"
         L"\t\t\t\t\tIf parts(1) = " +
         VbsLiteral(port) +
         L" Then\n"
         L"\t\t\t\t\t\tSet root = GetObject(site.ADsPath & \"/Root\")\n"
         L"\t\t\t\t\t\tout.WriteLine \"SITE=\" & site.Name\n"
         L"\t\t\t\t\t\tout.WriteLine \"ROOT=\" & root.Path\n"
         L"\t\t\t\t\t\tfound = True\n"
         L"\t\t\t\t\tEnd If\n"
         L"\t\t\t\tEnd If\n"
         L"\t\t\tNext\n"
         L"\t\tEnd If\n"
         L"\tNext\n"
         L"\tout.WriteLine \"END=1\"\n"
         L"End If\n"
         L"out.Close\n";
}

// ---- the reader of appcmd's site list

struct Span {
  const wchar_t* begin;
  const wchar_t* end;
};

bool Space(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }

// The decoded text of an attribute value (the five named references and numeric ones).
wstring Decode(const wchar_t* begin, const wchar_t* end) {
  wstring out;
  for (const wchar_t* p = begin; p < end;) {
    if (*p == L'&') {
      const wchar_t* semi = p + 1;
      while (semi < end && semi - p < 12 && *semi != L';') ++semi;
      if (semi < end && *semi == L';') {
        const wstring name(p + 1, semi);
        unsigned long code = 0;
        bool known = true;
        if (name == L"amp") code = L'&';
        else if (name == L"lt") code = L'<';
        else if (name == L"gt") code = L'>';
        else if (name == L"quot") code = L'"';
        else if (name == L"apos") code = L'\'';
        else if (name.size() > 1 && name[0] == L'#') {
          wchar_t* stop = nullptr;
          code = (name[1] == L'x' || name[1] == L'X') ? wcstoul(name.c_str() + 2, &stop, 16)
                                                      : wcstoul(name.c_str() + 1, &stop, 10);
          known = stop && *stop == 0 && code > 0 && code <= 0x10FFFF && name.size() > (name[1] == L'x' ? 2u : 1u);
        } else {
          known = false;
        }
        if (known) {
          if (code >= 0x10000) {
            code -= 0x10000;
            out += static_cast<wchar_t>(0xD800 + (code >> 10));
            out += static_cast<wchar_t>(0xDC00 + (code & 0x3FF));
          } else {
            out += static_cast<wchar_t>(code);
          }
          p = semi + 1;
          continue;
        }
      }
    }
    out += *p++;
  }
  return out;
}

// One start tag: its name, its attributes and whether it closes itself; `next` is the first
// character after it. False when the span holds no more tags named `name`.
struct Tag {
  const wchar_t* begin = nullptr;  // the "<"
  const wchar_t* next = nullptr;   // after the ">"
  bool empty = false;              // "<name ... />"
  std::vector<std::pair<wstring, wstring>> attributes;

  wstring Get(const wchar_t* name) const {
    for (const auto& a : attributes)
      if (a.first == name) return a.second;
    return wstring();
  }
  bool Has(const wchar_t* name) const {
    for (const auto& a : attributes)
      if (a.first == name) return true;
    return false;
  }
};

bool FindTag(Span span, const wchar_t* name, Tag& tag) {
  const size_t length = wcslen(name);
  for (const wchar_t* p = span.begin; p < span.end; ++p) {
    if (*p != L'<' || static_cast<size_t>(span.end - p) < length + 2) continue;
    if (wcsncmp(p + 1, name, length) != 0) continue;
    const wchar_t after = p[1 + length];
    if (!Space(after) && after != L'>' && after != L'/') continue;
    tag = Tag();
    tag.begin = p;
    const wchar_t* q = p + 1 + length;
    while (q < span.end) {
      while (q < span.end && Space(*q)) ++q;
      if (q >= span.end) break;
      if (*q == L'>') {
        tag.next = q + 1;
        return true;
      }
      if (*q == L'/') {
        if (q + 1 < span.end && q[1] == L'>') {
          tag.empty = true;
          tag.next = q + 2;
          return true;
        }
        ++q;
        continue;
      }
      const wchar_t* nameStart = q;
      while (q < span.end && !Space(*q) && *q != L'=' && *q != L'>' && *q != L'/') ++q;
      wstring attribute(nameStart, q);
      while (q < span.end && Space(*q)) ++q;
      wstring value;
      if (q < span.end && *q == L'=') {
        ++q;
        while (q < span.end && Space(*q)) ++q;
        if (q < span.end && (*q == L'"' || *q == L'\'')) {
          const wchar_t quote = *q++;
          const wchar_t* valueStart = q;
          while (q < span.end && *q != quote) ++q;
          value = Decode(valueStart, q);
          if (q < span.end) ++q;
        } else {
          const wchar_t* valueStart = q;
          while (q < span.end && !Space(*q) && *q != L'>') ++q;
          value = Decode(valueStart, q);
        }
      }
      if (attribute.empty()) {
        if (q < span.end) ++q;  // a stray character: step over it
        continue;
      }
      tag.attributes.emplace_back(std::move(attribute), std::move(value));
    }
    return false;  // an unfinished tag at the end of the text
  }
  return false;
}

// The content of an element whose start tag is `tag`: up to its "</name>", or to the end of
// the span when it is missing; empty for a tag that closes itself.
Span Content(const Tag& tag, Span span, const wchar_t* name) {
  if (tag.empty) return {tag.next, tag.next};
  const wstring close = L"</" + wstring(name);
  for (const wchar_t* p = tag.next; p + close.size() <= span.end; ++p)
    if (wcsncmp(p, close.c_str(), close.size()) == 0) return {tag.next, p};
  return {tag.next, span.end};
}

bool BindsPort(const wstring& information, const wstring& port) {
  const size_t last = information.rfind(L':');
  if (last == wstring::npos || last == 0) return false;
  const size_t before = information.rfind(L':', last - 1);
  if (before == wstring::npos) return false;
  return information.substr(before + 1, last - before - 1) == port;
}

wstring ReplaceSystemDrive(const wstring& path, const wstring& drive) {
  static const wstring token = L"%systemdrive%";
  wstring out;
  size_t at = 0;
  const wstring lower = Lower(path);
  while (at < path.size()) {
    const size_t hit = lower.find(token, at);
    if (hit == wstring::npos) break;
    out += path.substr(at, hit - at) + drive;
    at = hit + token.size();
  }
  return out + path.substr(at < path.size() ? at : path.size());
}

// The system drive of a server: this machine's SystemDrive, or the drive of a remote web root.
wstring SystemDriveOf(int remote, const wstring& webRoot) {
  if (remote) return webRoot.size() >= 2 && webRoot[1] == L':' ? webRoot.substr(0, 2) : L"C:";
  wchar_t drive[MAX_PATH] = {};
  return GetEnvironmentVariableW(L"SystemDrive", drive, MAX_PATH) ? wstring(drive) : wstring(L"C:");
}

}  // namespace

KXGSAPI int KXReadAppcmdSites(const wchar_t* text, const wchar_t* port, const wchar_t* systemDrive, CKX_String* site,
                              CKX_String* rootPath) {
  if (!text || !port) return 2;
  const wstring wanted = port;
  Span all{text, text + wcslen(text)};
  Tag siteTag;
  while (FindTag(all, L"site", siteTag)) {
    const Span body = Content(siteTag, all, L"site");
    all.begin = body.end > siteTag.next ? body.end : siteTag.next;
    bool bound = false;
    Span scan = body;
    Tag binding;
    while (!bound && FindTag(scan, L"binding", binding)) {
      scan.begin = binding.next;
      bound = SameText(binding.Get(L"protocol"), L"http") && BindsPort(binding.Get(L"bindingInformation"), wanted);
    }
    if (!bound) continue;
    scan = body;
    Tag application;
    while (FindTag(scan, L"application", application)) {
      const Span inner = Content(application, scan, L"application");
      scan.begin = inner.end > application.next ? inner.end : application.next;
      if (application.Get(L"path") != L"/") continue;
      Span dirs = inner;
      Tag directory;
      while (FindTag(dirs, L"virtualDirectory", directory)) {
        dirs.begin = directory.next;
        if (directory.Get(L"path") != L"/" || !directory.Has(L"physicalPath")) continue;
        Put(site, siteTag.Get(L"name"));
        Put(rootPath, ReplaceSystemDrive(directory.Get(L"physicalPath"), Text(systemDrive)));
        return 0;
      }
    }
  }
  return 2;
}

KXGSAPI int GetTargetSysInfo(const wchar_t* server, const wchar_t* workFolder, int* osMajor, int* serverMajor,
                             CKX_String* webRoot, CKX_String* installFolder) {
  const wstring name = Text(server);
  if (IsThisMachine(name)) {
    int major = 0;
    wstring root, install;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\InetStp", 0, KEY_READ, &key) == ERROR_SUCCESS) {
      DWORD value = 0, type = 0, bytes = sizeof value;
      if (RegQueryValueExW(key, L"MajorVersion", nullptr, &type, reinterpret_cast<BYTE*>(&value), &bytes) ==
              ERROR_SUCCESS &&
          type == REG_DWORD)
        major = static_cast<int>(value);
      ReadRegistryText(key, L"PathWWWRoot", root);
      ReadRegistryText(key, L"InstallPath", install);
      RegCloseKey(key);
    }
    if (osMajor) *osMajor = LOBYTE(LOWORD(GetVersion()));
    if (serverMajor) *serverMajor = major;
    Put(webRoot, root);
    Put(installFolder, install);
    return 0;
  }
  const wstring folder = Text(workFolder);
  const wstring result = TempName(folder, L".txt");
  if (result.empty()) return -1;
  RunScript(folder, SysInfoScript(name), L"\"" + result + L"\"");
  wstring text;
  const bool read = ReadTextFile(result, text);
  DeleteFileW(result.c_str());
  if (!read) return -1;
  if (Value(text, L"WMI") == L"0") return -2;
  bool hasOs = false, hasMajor = false;
  const wstring version = Value(text, L"OS", &hasOs);
  const wstring major = Value(text, L"IIS", &hasMajor);
  if (!hasOs || !hasMajor) return -1;
  if (osMajor) *osMajor = _wtoi(version.c_str());
  if (serverMajor) *serverMajor = _wtoi(major.c_str());
  Put(webRoot, Value(text, L"ROOT"));
  Put(installFolder, Value(text, L"INSTALL"));
  return 0;
}

namespace {

// Runs the lookup whose result lands in a file: here, or on the server through its web root.
// `command` builds the command line that writes the result to the path it is given (a path
// of the machine that runs it). False when nothing could be started; the result's text in
// `text` (empty when unreadable, `read` false).
template <typename Command>
bool RunLookup(const wstring& server, const wstring& folder, int remote, const wstring& webRoot, Command command,
               wstring& text, bool& read) {
  read = false;
  const wstring local = TempName(folder, L".txt");
  if (local.empty()) return false;
  bool started = false;
  if (!remote) {
    const wstring bat = TempName(folder, L".bat");
    if (!bat.empty() && WriteTextFile(bat, command(local) + L"\n")) {
      DWORD code = 0;
      started = RunBatch(bat, folder, code);
    }
    if (!bat.empty()) DeleteFileW(bat.c_str());
    read = ReadTextFile(local, text);
    DeleteFileW(local.c_str());
    return started;
  }
  DeleteFileW(local.c_str());
  const wstring share = AdminShare(server, webRoot);
  if (share.empty()) return false;
  const wstring onServer = webRoot + L"\\" + FilePart(local);
  const wstring throughShare = share + L"\\" + FilePart(local);
  started = RunScript(folder, RemoteRunScript(server, command(onServer)), wstring());
  read = ReadTextFile(throughShare, text);
  DeleteFileW(throughShare.c_str());
  return started;
}

}  // namespace

KXGSAPI int GetIISWebSiteInfoByPort(const wchar_t* server, const wchar_t* workFolder, int remote,
                                    const wchar_t* webRoot, const wchar_t* port, CKX_String* site,
                                    CKX_String* rootPath) {
  const wstring name = Text(server), folder = Text(workFolder), root = Text(webRoot);
  wstring text;
  bool read = false;
  bool started = false;
  if (!remote) {
    const wstring result = TempName(folder, L".txt");
    if (result.empty()) return 1;
    started = RunScript(folder, MetabaseScript(name, Text(port)), L"\"" + result + L"\"");
    read = ReadTextFile(result, text);
    DeleteFileW(result.c_str());
  } else {
    // The script is staged in the web root and run there against the server itself.
    const wstring share = AdminShare(name, root);
    const wstring staged = TempName(folder, L".vbs");
    if (share.empty() || staged.empty()) return 1;
    const wstring script = share + L"\\" + FilePart(staged);
    if (!WriteTextFile(script, MetabaseScript(L"localhost", Text(port)))) return 1;
    const wstring scriptOnServer = root + L"\\" + FilePart(staged);
    started = RunLookup(
        name, folder, 1, root,
        [&](const wstring& result) { return L"cscript //nologo //B \"" + scriptOnServer + L"\" \"" + result + L"\""; },
        text, read);
    DeleteFileW(script.c_str());
  }
  if (!started) return 1;
  if (!read) return 2;
  if (Value(text, L"SERVICE") == L"0") return 1;
  bool hasSite = false, hasRoot = false;
  const wstring id = Value(text, L"SITE", &hasSite);
  const wstring path = Value(text, L"ROOT", &hasRoot);
  if (!hasSite || !hasRoot) return 2;
  Put(site, id);
  Put(rootPath, path);
  return 0;
}

KXGSAPI int GetIISWebSiteInfoByPortOnIIS7(const wchar_t* server, const wchar_t* workFolder, int remote,
                                          const wchar_t* webRoot, const wchar_t* installFolder, const wchar_t* port,
                                          CKX_String* site, CKX_String* rootPath) {
  const wstring install = Text(installFolder);
  wstring appcmd = install;
  if (!appcmd.empty() && appcmd.back() != L'\\') appcmd += L'\\';
  appcmd += L"appcmd.exe";
  if (!remote && GetFileAttributesW(appcmd.c_str()) == INVALID_FILE_ATTRIBUTES) return 1;
  wstring text;
  bool read = false;
  const bool started = RunLookup(
      Text(server), Text(workFolder), remote, Text(webRoot),
      [&](const wstring& result) {
        // A batch line (local) doubles its "%"; a WMI command line takes the text as it is.
        const wstring tool = remote ? appcmd : BatchText(appcmd);
        const wstring out = remote ? result : BatchText(result);
        return (remote ? L"cmd /c \"\"" : L"\"") + tool + L"\" list sites /config >\"" + out +
               (remote ? L"\"\"" : L"\"");
      },
      text, read);
  if (!started) return 1;
  if (!read) return 2;
  return KXReadAppcmdSites(text.c_str(), Text(port).c_str(), SystemDriveOf(remote, Text(webRoot)).c_str(), site,
                           rootPath);
}
