// kxtoolfake.exe: a stand-in for the outside tools a managed generator's build starts. Copied
// under the tools' names (kxcstrans.exe, csc.exe, sn.exe ...), it takes its name from its own
// file name, appends one line "NAME|CWD|ARG|..." (UTF-8) to the file named by KX_TOOLFAKE_LOG,
// then does the lines of the file named by KX_TOOLFAKE_SCRIPT that begin with its name, in
// order:
//   NAME.out=TEXT         TEXT and a line end on standard output
//   NAME.write=PATH>TEXT  writes TEXT to PATH (ANSI; PATH!u: UTF-16 with the mark FF FE)
//   NAME.copy=SRC>DST     copies a file, or a folder with everything below it
//   NAME.wait=MS          sleeps
//   NAME.until=PATH       waits until the file PATH exists (at most a minute), polling
//   NAME.exit=N           ends with exit code N (the lines after it are not done)
// TEXT takes the escapes \\ \r \n \t. Relative paths are taken against the working folder.
#include <windows.h>

#include <shellapi.h>

#include <fcntl.h>
#include <io.h>
#include <stdio.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kxsupport/shared_log.h"

namespace {

std::string ToUtf8(const std::wstring& text, UINT codePage = CP_UTF8) {
  if (text.empty()) return std::string();
  const int size =
      WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(size, '\0');
  WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
  return out;
}

std::wstring FromUtf8(const std::string& text) {
  if (text.empty()) return std::wstring();
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(size, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
  return out;
}

std::wstring Environment(const wchar_t* name) {
  wchar_t buffer[32768];
  const DWORD length = GetEnvironmentVariableW(name, buffer, 32768);
  if (length == 0 || length >= 32768) return std::wstring();
  return std::wstring(buffer, length);
}

std::wstring Unescape(const std::wstring& text) {
  std::wstring out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'\\' && i + 1 < text.size()) {
      const wchar_t next = text[i + 1];
      if (next == L'\\' || next == L'r' || next == L'n' || next == L't') {
        out += next == L'\\' ? L'\\' : next == L'r' ? L'\r' : next == L'n' ? L'\n' : L'\t';
        ++i;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

bool WriteFileText(std::wstring path, const std::wstring& text) {
  bool utf16 = false;
  if (path.size() > 2 && path.compare(path.size() - 2, 2, L"!u") == 0) {
    utf16 = true;
    path.resize(path.size() - 2);
  }
  FILE* file = _wfopen(path.c_str(), L"wb");
  if (!file) return false;
  if (utf16) {
    fwrite("\xFF\xFE", 1, 2, file);
    fwrite(text.data(), sizeof(wchar_t), text.size(), file);
  } else {
    const std::string bytes = ToUtf8(text, CP_ACP);
    fwrite(bytes.data(), 1, bytes.size(), file);
  }
  fclose(file);
  return true;
}

bool CopyTree(const std::wstring& source, const std::wstring& target) {
  const DWORD attributes = GetFileAttributesW(source.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return CopyFileW(source.c_str(), target.c_str(), FALSE) != 0;
  CreateDirectoryW(target.c_str(), nullptr);
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((source + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return true;
  bool ok = true;
  do {
    const std::wstring name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    ok = CopyTree(source + L"\\" + name, target + L"\\" + name) && ok;
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return ok;
}

}  // namespace

int wmain() {
  // The lines go out as written, CR LF and all.
  _setmode(_fileno(stdout), _O_BINARY);
  wchar_t modulePath[MAX_PATH];
  GetModuleFileNameW(nullptr, modulePath, MAX_PATH);
  std::wstring name = modulePath;
  name = name.substr(name.find_last_of(L"\\/") + 1);
  if (const size_t dot = name.rfind(L'.'); dot != std::wstring::npos) name.resize(dot);

  wchar_t cwd[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, cwd);

  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::wstring line = name + L"|" + cwd;
  for (int i = 1; i < argc; ++i) line += L"|" + std::wstring(argv[i]);
  LocalFree(argv);
  kxsupport::AppendToSharedLog(L"KX_TOOLFAKE_LOG", ToUtf8(line) + "\n");

  const std::wstring scriptPath = Environment(L"KX_TOOLFAKE_SCRIPT");
  if (scriptPath.empty()) return 0;
  std::ifstream script(scriptPath.c_str(), std::ios::binary);
  std::string raw;
  const std::wstring prefix = name + L".";
  while (std::getline(script, raw)) {
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    const std::wstring entry = FromUtf8(raw);
    if (entry.size() <= prefix.size() || _wcsnicmp(entry.c_str(), prefix.c_str(), prefix.size()) != 0) continue;
    const size_t equals = entry.find(L'=', prefix.size());
    if (equals == std::wstring::npos) continue;
    const std::wstring op = entry.substr(prefix.size(), equals - prefix.size());
    const std::wstring value = entry.substr(equals + 1);
    if (op == L"out") {
      const std::string bytes = ToUtf8(Unescape(value), CP_ACP) + "\r\n";
      fwrite(bytes.data(), 1, bytes.size(), stdout);
      fflush(stdout);
    } else if (op == L"write" || op == L"copy") {
      const size_t arrow = value.find(L'>');
      if (arrow == std::wstring::npos) continue;
      const std::wstring first = value.substr(0, arrow);
      const std::wstring second = value.substr(arrow + 1);
      if (op == L"write") WriteFileText(first, Unescape(second));
      else CopyTree(first, second);
    } else if (op == L"wait") {
      Sleep(static_cast<DWORD>(_wtoi(value.c_str())));
    } else if (op == L"until") {
      for (int poll = 0; poll < 1200 && GetFileAttributesW(value.c_str()) == INVALID_FILE_ATTRIBUTES; ++poll) Sleep(50);
    } else if (op == L"exit") {
      fflush(stdout);
      return _wtoi(value.c_str());
    }
  }
  return 0;
}
