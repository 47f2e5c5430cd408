// The registry script of an automation server run by the run-time (REGEDIT4 in the ANSI code
// page, the Unicode form for texts the code page cannot hold): its program IDs, its CLSID key with the in-process
// server, NotInsertable and the run-time's own keys (the class, the libraries, p-code or machine code), and the type
// library's keys appended once the library is written.
#include <windows.h>

#include <cwchar>
#include <string>

#include "rtauto.h"

namespace rtauto {
namespace {

// A string value as REGEDIT4 writes it: backslashes and quotes escaped; a line break, which
// the form cannot hold, becomes a blank.
std::wstring Quoted(const std::wstring& text) {
  std::wstring out = L"\"";
  for (wchar_t c : text) {
    if (c == L'\\' || c == L'"') out += L'\\';
    out += c == L'\r' || c == L'\n' ? L' ' : c;
  }
  return out + L"\"";
}

// A program ID names a key: at most 39 letters, digits, dots and underscores, not starting
// with a digit or a dot. A backslash or a bracket would name or open another key.
bool IsProgId(const std::wstring& text) {
  if (text.empty() || text.size() > 39 || iswdigit(text[0]) || text[0] == L'.') return false;
  for (wchar_t c : text)
    if (!(c < 128 && (iswalnum(c) || c == L'.' || c == L'_'))) return false;
  return true;
}

// The GUID in the registry's own form, or empty when the text is none.
std::wstring RegistryGuid(const std::wstring& text) {
  GUID guid;
  if (text.size() != 38 || FAILED(CLSIDFromString(text.c_str(), &guid))) return L"";
  wchar_t out[40] = {};
  StringFromGUID2(guid, out, 40);
  return out;
}

// The ANSI code page's bytes of the text, or false when a character has no place there.
bool Ansi(const std::wstring& text, std::string* bytes) {
  const int chars = static_cast<int>(text.size());
  if (chars == 0) return bytes->clear(), true;
  BOOL lost = FALSE;
  const int size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), chars, nullptr, 0, nullptr, &lost);
  if (size <= 0 || lost) return false;
  bytes->assign(size, '\0');
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), chars, bytes->data(), size, nullptr, nullptr);
  return true;
}

std::string Utf16(const std::wstring& text) {
  return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
}

bool WriteBytes(const std::wstring& file, const std::string& bytes, bool append) {
  HANDLE handle = CreateFileW(file.c_str(), append ? FILE_APPEND_DATA : GENERIC_WRITE, 0, nullptr,
                              append ? OPEN_EXISTING : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL ok = WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  return CloseHandle(handle) && ok && written == bytes.size();
}

bool ReadBytes(const std::wstring& file, std::string* bytes) {
  HANDLE handle =
      CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size = {};
  bool ok = GetFileSizeEx(handle, &size) && size.QuadPart < (1 << 28);
  if (ok) {
    bytes->assign(static_cast<size_t>(size.QuadPart), '\0');
    DWORD read = 0;
    ok = bytes->empty() ||
         (ReadFile(handle, bytes->data(), static_cast<DWORD>(bytes->size()), &read, nullptr) && read == bytes->size());
  }
  CloseHandle(handle);
  return ok;
}

const wchar_t kAnsiHeader[] = L"REGEDIT4\r\n";
const wchar_t kUnicodeHeader[] = L"Windows Registry Editor Version 5.00\r\n";
const char kByteOrderMark[] = "\xFF\xFE";

// A registry script: REGEDIT4 in the ANSI code page while every character has its place
// there; otherwise the Unicode form (UTF-16 with its byte-order mark), which regedit reads
// alike, so that no name or path is lost to "?".
class Script {
 public:
  void Key(const std::wstring& path) { text_ += L"\r\n[HKEY_CLASSES_ROOT\\" + path + L"]\r\n"; }
  void Value(const wchar_t* name, const std::wstring& value) {
    text_ += (name ? Quoted(name) : std::wstring(L"@")) + L"=" + Quoted(value) + L"\r\n";
  }
  // kOk, or the failure to open (kCannotOpen) or to write (kWriteError) a new script.
  int Write(const std::wstring& file) const {
    std::string bytes;
    const bool written = Ansi(kAnsiHeader + text_, &bytes)
                             ? WriteBytes(file, bytes, false)
                             : WriteBytes(file, kByteOrderMark + Utf16(kUnicodeHeader + text_), false);
    if (written) return kOk;
    return GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES ? kCannotOpen : kWriteError;
  }
  // Appends to the script in its form; an ANSI script that cannot hold the keys is written
  // again in the Unicode form first. kOk or kRegistryAppend.
  int Append(const std::wstring& file) const {
    std::string existing;
    if (!ReadBytes(file, &existing)) return kRegistryAppend;
    std::string bytes;
    if (existing.rfind(kByteOrderMark, 0) == 0) return WriteBytes(file, Utf16(text_), true) ? kOk : kRegistryAppend;
    if (Ansi(text_, &bytes)) return WriteBytes(file, bytes, true) ? kOk : kRegistryAppend;
    std::wstring wide(existing.size(), L'\0');
    const int chars = existing.empty()
                          ? 0
                          : MultiByteToWideChar(CP_ACP, 0, existing.data(), static_cast<int>(existing.size()),
                                                wide.data(), static_cast<int>(wide.size()));
    wide.resize(chars > 0 ? chars : 0);
    if (wide.rfind(kAnsiHeader, 0) == 0) wide.replace(0, wcslen(kAnsiHeader), kUnicodeHeader);
    return WriteBytes(file, kByteOrderMark + Utf16(wide + text_), false) ? kOk : kRegistryAppend;
  }

 private:
  std::wstring text_;
};

}  // namespace

int WriteRegistryScript(const ServerInfo& server, const std::wstring& file) {
  if (file.empty()) return kNoFileName;
  if (!IsProgId(server.progId)) return kBadProgId;
  const std::wstring clsid = RegistryGuid(server.clsid);
  if (clsid.empty()) return kBadClsid;
  const std::wstring description = server.description.empty() ? server.className : server.description;
  const std::wstring versioned = server.progId + L"." + std::to_wstring(server.major);
  const std::wstring key = L"CLSID\\" + clsid;

  Script script;
  script.Key(server.progId);
  script.Value(nullptr, description);
  script.Key(server.progId + L"\\CLSID");
  script.Value(nullptr, clsid);
  script.Key(server.progId + L"\\CurVer");
  script.Value(nullptr, versioned);
  script.Key(versioned);
  script.Value(nullptr, description);
  script.Key(versioned + L"\\CLSID");
  script.Value(nullptr, clsid);
  // The server's AppID is its CLSID, as it names no application of its own.
  script.Key(key);
  script.Value(nullptr, description);
  script.Value(L"AppID", clsid);
  script.Key(L"AppID\\" + clsid);
  script.Value(nullptr, description);
  script.Key(key + L"\\ProgID");
  script.Value(nullptr, versioned);
  script.Key(key + L"\\VersionIndependentProgID");
  script.Value(nullptr, server.progId);
  script.Key(key + L"\\InProcServer32");
  script.Value(nullptr, ModulePath());
  script.Value(L"ThreadingModel", L"Apartment");
  script.Key(key + L"\\Programmable");
  script.Key(key + L"\\NotInsertable");
  script.Key(key + L"\\Korvexstudio\\ClassName");
  script.Value(nullptr, server.className);
  script.Key(key + L"\\Korvexstudio\\LibraryList");
  script.Value(nullptr, server.libraryList);
  script.Key(key + L"\\Korvexstudio\\BinaryType");
  script.Value(nullptr, server.machineCode ? L"MCODE" : L"PCODE");
  return script.Write(file);
}

// The type library's keys: CLSID\{C}\TypeLib and TypeLib\{T}\MAJOR.MINOR (hexadecimal, as
// the type library loader reads them) with the library's path for Win32, its flags and
// its help folder.
int AppendTypeLibKeys(const TypeLibInfo& info, const std::wstring& clsid, const std::wstring& typeLibGuid,
                      const std::wstring& typeLibPath) {
  if (info.registryFile.empty()) return kOk;
  wchar_t version[32];
  swprintf(version, 32, L"%x.%x", info.server.major, info.server.minor);
  wchar_t lcid[16];
  swprintf(lcid, 16, L"%lx", static_cast<unsigned long>(info.lcid));
  const std::wstring key = L"TypeLib\\" + typeLibGuid + L"\\" + version;
  std::wstring folder = typeLibPath;
  const size_t slash = folder.find_last_of(L"\\/");
  folder = slash == std::wstring::npos ? std::wstring() : folder.substr(0, slash);

  Script script;
  script.Key(L"CLSID\\" + clsid + L"\\TypeLib");
  script.Value(nullptr, typeLibGuid);
  script.Key(key);
  script.Value(nullptr, L"Type Library for " + info.server.className);
  script.Key(key + L"\\" + lcid + L"\\win32");
  script.Value(nullptr, typeLibPath);
  script.Key(key + L"\\FLAGS");
  script.Value(nullptr, L"0");
  script.Key(key + L"\\HELPDIR");
  script.Value(nullptr, folder);
  return script.Append(info.registryFile);
}

}  // namespace rtauto
