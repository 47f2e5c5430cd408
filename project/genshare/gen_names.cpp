// The name checks and small helpers the managed generators share.
#include <windows.h>

#include <shlwapi.h>

#include <cwchar>
#include <cwctype>
#include <iterator>
#include <string>

#include "kxgenshare/kxgenshare_names.h"

namespace {

// The file part of a path: after its last backslash or slash.
const wchar_t* FilePart(const wchar_t* path) {
  // A path without separators is returned whole, one that ends in a separator gives an empty name.
  // The result points into the caller's text and lives only as long as that does.
  const wchar_t* part = path;
  for (const wchar_t* c = path; *c; ++c) {
    if (*c == L'\\' || *c == L'/') part = c + 1;
  }
  return part;
}

// The .NET Framework's own assemblies, which a deployment never copies.
const wchar_t* const kFrameworkAssemblies[] = {
    L"mscorlib.dll",
    L"System.dll",
    L"System.Configuration.dll",
    L"System.Configuration.Install.dll",
    L"System.Data.dll",
    L"System.Data.OracleClient.dll",
    L"System.Deployment.dll",
    L"System.Design.dll",
    L"System.DirectoryServices.dll",
    L"System.DirectoryServices.Protocols.dll",
    L"System.Drawing.dll",
    L"System.Drawing.Design.dll",
    L"System.EnterpriseServices.dll",
    L"System.Management.dll",
    L"System.Messaging.dll",
    L"System.Runtime.Remoting.dll",
    L"System.Runtime.Serialization.Formatters.Soap.dll",
    L"System.Security.dll",
    L"System.ServiceProcess.dll",
    L"System.Transactions.dll",
    L"System.Web.dll",
    L"System.Web.Mobile.dll",
    L"System.Web.RegularExpressions.dll",
    L"System.Web.Services.dll",
    L"System.Windows.Forms.dll",
    L"System.XML.dll",
    L"System.Xml.Linq.dll",
};

// The message is optional; callers that pass null get only the return value.
void SetMessage(CKX_String* message, const wchar_t* text) {
  if (message) message->AssignText(nullptr, text);
}

}  // namespace

// Accepts only ASCII letters, digits, "_" and "-": "my-app_1" passes, while "my app", an accented
// letter or an empty name does not.
KXGSAPI int IsValidWebApplicationName(const wchar_t* text) {
  if (!text || !*text) return 0;
  for (const wchar_t* c = text; *c; ++c) {
    const bool letter = (*c >= L'a' && *c <= L'z') || (*c >= L'A' && *c <= L'Z');
    const bool digit = *c >= L'0' && *c <= L'9';
    if (!letter && !digit && *c != L'_' && *c != L'-') return 0;
  }
  return 1;
}

KXGSAPI int GetCurrentKXAppName(wchar_t* buffer, int size) {
  if (!buffer || size <= 0) return 1;
  // Emptied first, so that the caller has a valid empty string when there is no IDE context; the
  // return value is 1 in that case too.
  buffer[0] = L'\0';
  SyIdeContext* context = SyGetIdeContext();
  if (!context) return 1;
  // The IDE keeps its open application's name in the settings file, where the development
  // core's ProfilePutAppName stores it.
  wchar_t name[261] = {};
  SyProfileGetString(context, L"Application", L"AppName", L"", name, 261);
  wcsncpy(buffer, name, size - 1);
  // wcsncpy adds no terminator when it cuts the name: with size 4, "Sample" is copied as "Sam" and
  // ended here.
  buffer[size - 1] = L'\0';
  return 1;
}

KXGSAPI int GetDefaultBrowserExePath(KXGRunSettings* settings) {
  if (!settings) return 0;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, L"HTTP\\shell\\open\\command", 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
  wchar_t value[1025] = {};
  // 2048 bytes are 1024 characters, one fewer than the array has, which leaves room for the
  // terminator set below. A registry value need not carry one itself.
  DWORD bytes = 2048;
  DWORD type = 0;
  const LONG status = RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value), &bytes);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return 0;
  value[bytes / sizeof(wchar_t) < 1024 ? bytes / sizeof(wchar_t) : 1024] = L'\0';
  std::wstring command = value;
  std::wstring executable;
  const size_t start = command.find_first_not_of(L' ');
  if (start == std::wstring::npos) return 0;
  // A quoted command yields what stands between the quotes, an unquoted one ends at the first
  // space: "C:\web\b.exe" -u and C:\web\b.exe -u both give C:\web\b.exe. Without a closing quote
  // or a space the rest is taken.
  if (command[start] == L'"') {
    const size_t end = command.find(L'"', start + 1);
    executable = command.substr(start + 1, end == std::wstring::npos ? std::wstring::npos : end - start - 1);
  } else {
    const size_t end = command.find(L' ', start);
    executable = command.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
  }
  wchar_t longPath[MAX_PATH * 4] = {};
  const DWORD length = GetLongPathNameW(executable.c_str(), longPath, static_cast<DWORD>(std::size(longPath)));
  // When the long form cannot be had, for instance because the file is missing, the path stays as
  // it was registered.
  if (length > 0 && length < std::size(longPath)) executable = longPath;
  KXIString* made = nullptr;
  // The new string is made before the old one is released, so a failure here leaves the settings
  // unchanged. Afterwards the settings hold the new reference.
  if (FAILED(CreateKXIString(executable.c_str(), &made)) || !made) return 0;
  if (settings->application) settings->application->Release();
  settings->application = made;
  return 1;
}

// Changes the caller's text in place and returns the same pointer, null included; a path without a
// colon in second place is left alone.
KXGSAPI wchar_t* CapitalizeDriveLetter(wchar_t* path) {
  if (path && path[0] && path[1] == L':') path[0] = static_cast<wchar_t>(towupper(path[0]));
  return path;
}

KXGSAPI int DoesFileExist(const wchar_t* path) {
  if (!path) return 0;
  if (GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES) return 1;
  const DWORD error = GetLastError();
  // Only these errors mean that nothing is there. Others, such as denied access, count as
  // existing, and so does a folder.
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_NOT_READY ||
                 error == ERROR_INVALID_NAME || error == ERROR_BAD_NETPATH
             ? 0
             : 1;
}

KXGSAPI void TrimCKX_StringBlank(CKX_String* text) {
  if (!text || text->IsEmpty()) return;
  const wchar_t* value = text->GetText();
  // Works on a copy, because the text being assigned comes from the same object.
  std::wstring trimmed = value ? value : L"";
  const size_t first = trimmed.find_first_not_of(L' ');
  if (first == std::wstring::npos) {
    trimmed.clear();
  } else {
    // Only spaces are trimmed, not tabs. For "  ab " first is 2 and the last non-blank 3, so 2
    // characters are kept.
    trimmed = trimmed.substr(first, trimmed.find_last_not_of(L' ') - first + 1);
  }
  text->AssignText(nullptr, trimmed.c_str());
}

KXGSAPI void SetDefaultNumberedVersion(KXGVersionNumbers* version) {
  if (version) *version = KXGVersionNumbers{};
}

KXGSAPI int IsKXLFileName(const wchar_t* name) {
  if (!name) return 0;
  const size_t length = wcslen(name);
  // The length test comes first, since a shorter name would put the pointer before its start. Case
  // does not matter, and ".kxl" alone passes.
  return length >= 4 && _wcsicmp(name + length - 4, L".kxl") == 0 ? 1 : 0;
}

KXGSAPI int FileNameIsDotNetFrameworkDllName(const wchar_t* name) {
  if (!name || !*name) return 0;
  const wchar_t* part = FilePart(name);
  for (const wchar_t* assembly : kFrameworkAssemblies) {
    // The whole file name has to match, ignoring case: "bin/system.DLL" is found,
    // "System.Other.dll" is not.
    if (_wcsicmp(part, assembly) == 0) return 1;
  }
  return 0;
}

// Returns 1 for a clash, with the message set, and 0 otherwise, with the message untouched. Case
// is ignored: "C:\in\App.dll" clashes with "app.dll".
KXGSAPI int FileNameIsKXAppFileName(const wchar_t* path, const wchar_t* fileName, CKX_String* message) {
  if (!path || !fileName) return 0;
  const wchar_t* slash = wcsrchr(path, L'\\');
  const wchar_t* part = slash ? slash + 1 : path;
  if (_wcsicmp(part, fileName) != 0) return 0;
  const std::wstring text = std::wstring(L"Error: Win32 DLL file \"") + path +
                            L"\" has the same name as the file generated during deployment.";
  SetMessage(message, text.c_str());
  return 1;
}

KXGSAPI int IsValidSetupFileName(const wchar_t* fileName, CKX_String* message) {
  if (!fileName || !*fileName) {
    SetMessage(message, L"Error: Setup file name should not be empty.");
    return 0;
  }
  // An existing file is opened, not replaced, and stays: only a file this check made is
  // removed again.
  HANDLE file = CreateFileW(fileName, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    SetMessage(message,
               L"Cannot create setup file. Please check that the setup file name is valid, the file is not read-only, "
               L"and the directory exists.");
    return 0;
  }
  // With OPEN_ALWAYS a successful call reports through the last error whether the file was already
  // there. It has to be read before CloseHandle or another call can change it.
  const bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
  CloseHandle(file);
  if (!existed) DeleteFileW(fileName);
  return 1;
}
