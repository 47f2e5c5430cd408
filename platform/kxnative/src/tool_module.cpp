// One module of the native toolchain as the build drives it (kxn_ide.h): the compiler,
// librarian, linker or resource compiler, chosen by KXN_KIND when it is built. The modules
// compile nothing. Each run appends "MODULE FLAGS COMMAND" to kxnative\journal.txt below the
// current folder, copies every input it is given into that folder and leaves what the real
// tool would leave: an object file per source, the precompiled header (a copy of the
// header) when the command asks for one to be written, the built program or library (a
// copy of a small program of ours), the target of the resource compiler untouched.
//
// Settings of section "kxnative": SegmentLimit=N reports message E094 for the first
// generated routine function longer than N bytes, at the line of its opening brace;
// Fail=compile, link or resource makes that module answer failure with an error record;
// Target=PATH makes the linker leave a copy of the program or library PATH as the built file.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kxcommon/kc_profile.h"
#include "kxnative/kxn_ide.h"

#ifndef KXN_KIND
#error KXN_KIND names the module: 0 compiler, 1 librarian, 2 linker, 3 resource compiler
#endif

namespace {

constexpr int kCompiler = 0, kLibrarian = 1, kLinker = 2, kResource = 3;
constexpr const char* kModuleNames[] = {"kxnativec", "kxnativeb", "kxnativel", "kxnativer"};
constexpr const wchar_t* kFailWords[] = {L"compile", L"lib", L"link", L"resource"};
constexpr uint32_t kHandle = 0x4B58u + KXN_KIND;

const KXN_Callbacks* g_callbacks = nullptr;
KXN_StartInfo g_start{};
HMODULE g_self = nullptr;

std::wstring Wide(const std::string& text) {
  if (text.empty()) return std::wstring();
  const int n = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0) MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}

std::wstring FileName(const std::wstring& path) {
  const size_t cut = path.find_last_of(L"\\/:");
  return cut == std::wstring::npos ? path : path.substr(cut + 1);
}

std::wstring JournalFolder() {
  wchar_t current[MAX_PATH];
  const DWORD n = GetCurrentDirectoryW(MAX_PATH, current);
  std::wstring folder = n > 0 && n < MAX_PATH ? std::wstring(current, n) : std::wstring(L".");
  if (folder.back() != L'\\') folder += L'\\';
  folder += L"kxnative";
  CreateDirectoryW(folder.c_str(), nullptr);
  return folder + L"\\";
}

void Journal(const char* command) {
  char flags[16];
  std::snprintf(flags, sizeof flags, "%u,%u,%u,%u", g_start.flags[0], g_start.flags[1], g_start.flags[2],
                g_start.flags[3]);
  std::ofstream out((JournalFolder() + L"journal.txt").c_str(), std::ios::binary | std::ios::app);
  out << kModuleNames[KXN_KIND] << ' ' << flags << ' ' << (command ? command : "") << "\r\n";
}

bool ReadBytes(const std::wstring& path, std::string& bytes) {
  std::ifstream in(path.c_str(), std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

bool WriteBytes(const std::wstring& path, const std::string& bytes) {
  std::ofstream out(path.c_str(), std::ios::binary | std::ios::trunc);
  out << bytes;
  return static_cast<bool>(out);
}

// Keeps a copy of an input in the journal folder.
void Capture(const std::wstring& path) { CopyFileW(path.c_str(), (JournalFolder() + FileName(path)).c_str(), FALSE); }

bool FailWanted() {
  wchar_t word[32] = L"";
  KcProfileGetString(L"kxnative", L"Fail", L"", word, 32);
  return _wcsicmp(word, kFailWords[KXN_KIND]) == 0;
}

int Refuse(const std::string& file, const char* text) {
  const uint16_t flags = file.empty() ? 0 : KXN_MESSAGE_FILE | KXN_MESSAGE_LINE;
  KXN_MessageRecord record{1, flags, text, file.c_str(), 1, 1};
  if (g_callbacks && g_callbacks->printRecord) g_callbacks->printRecord(kHandle, &record);
  return 1;
}

std::string Info(int kind) {
  char buffer[KXN_INFO_BYTES] = "";
  if (!g_callbacks || !g_callbacks->getInfo || g_callbacks->getInfo(kHandle, kind, 0, buffer) != 0)
    return std::string();
  buffer[KXN_INFO_BYTES - 1] = 0;
  return buffer;
}

// The text in double quotes after `key` in the command, empty when there is none.
std::string QuotedAfter(const std::string& command, const char* key) {
  const size_t at = command.find(key);
  if (at == std::string::npos) return std::string();
  const size_t open = command.find('"', at);
  const size_t close = open == std::string::npos ? open : command.find('"', open + 1);
  return close == std::string::npos ? std::string() : command.substr(open + 1, close - open - 1);
}

// The first generated routine function longer than `limit` bytes from its KXWINAPI( line
// to its closing brace: the line of its opening brace, or 0.
int OversizedRoutineLine(const std::string& c, long limit) {
  size_t lineStart = 0;
  int line = 1;
  while (lineStart < c.size()) {
    size_t lineEnd = c.find('\n', lineStart);
    if (lineEnd == std::string::npos) lineEnd = c.size();
    const std::string text = c.substr(lineStart, lineEnd - lineStart);
    if (text.compare(0, 9, "KXWINAPI(") == 0 && text.find(" _fn_") != std::string::npos) {
      // The body: from the first brace, braces counted outside literals and comments.
      size_t at = lineEnd;
      int braceLine = line, depth = 0;
      bool opened = false;
      char quote = 0;
      for (int l = line; at < c.size(); ++at) {
        const char ch = c[at];
        if (ch == '\n') ++l;
        if (quote) {
          if (ch == '\\') ++at;
          else if (ch == quote) quote = 0;
        } else if (ch == '/' && at + 1 < c.size() && c[at + 1] == '*') {
          const size_t end = c.find("*/", at + 2);
          for (size_t i = at; i < (end == std::string::npos ? c.size() : end); ++i)
            if (c[i] == '\n') ++l;
          at = end == std::string::npos ? c.size() : end + 1;
        } else if (ch == '"' || ch == '\'') {
          quote = ch;
        } else if (ch == ';' && !opened) {
          break;  // a prototype
        } else if (ch == '{') {
          if (!opened) braceLine = l;
          opened = true;
          ++depth;
        } else if (ch == '}' && opened && --depth == 0) {
          if (static_cast<long>(at + 1 - lineStart) > limit) return braceLine;
          break;
        }
      }
    }
    lineStart = lineEnd + 1;
    ++line;
  }
  return 0;
}

int Compile(const std::string& command) {
  const std::string source = Info(KXN_INFO_SOURCE), object = Info(KXN_INFO_OBJECT);
  if (source.empty() || object.empty()) return 1;
  const std::wstring sourcePath = Wide(source);
  std::string c;
  if (!ReadBytes(sourcePath, c)) return Refuse(source, "E002: the source cannot be read");
  Capture(sourcePath);
  if (FailWanted()) return Refuse(source, "E001: the compile fails as the settings ask");
  const long limit = KcProfileGetInt(L"kxnative", L"SegmentLimit", 0);
  if (limit > 0) {
    if (const int line = OversizedRoutineLine(c, limit)) {
      char message[400];
      std::snprintf(message, sizeof message, "%s(%d): Error! E094: Segment too large", source.c_str(), line);
      if (g_callbacks && g_callbacks->printMessage) g_callbacks->printMessage(kHandle, message);
    }
  }
  if (!WriteBytes(Wide(object), "KXNOBJ " + source + "\n")) return Refuse(source, "E003: the object cannot be written");
  const std::string pch = QuotedAfter(command, "/fh=");
  if (!pch.empty() && command.find("/fhr!") == std::string::npos) {
    std::wstring header = sourcePath;
    const size_t dot = header.find_last_of(L'.');
    header = (dot == std::wstring::npos ? header : header.substr(0, dot)) + L".h";
    std::string text;
    if (!ReadBytes(header, text) || !WriteBytes(Wide(pch), text))
      return Refuse(source, "E004: the precompiled header cannot be written");
  }
  return 0;
}

int Library(const std::string& command) {
  const size_t at = command.find(" @");
  if (at == std::string::npos) return Refuse("", "E010: no directive file");
  const std::wstring directive = Wide(command.substr(at + 2));
  Capture(directive);
  if (FailWanted()) return Refuse("", "E011: the library build fails as the settings ask");
  return WriteBytes(Wide(command.substr(0, at)) + L".lib", "KXNLIB\n") ? 0 : 1;
}

int Link(const std::string& command) {
  const size_t open = command.find("@'");
  const size_t close = open == std::string::npos ? open : command.find('\'', open + 2);
  if (close == std::string::npos) return Refuse("", "E020: no directive file");
  const std::wstring directive = Wide(command.substr(open + 2, close - open - 2));
  std::string text;
  if (!ReadBytes(directive, text)) return Refuse("", "E021: the directive file cannot be read");
  Capture(directive);
  if (FailWanted()) return Refuse("", "E022: the link fails as the settings ask");
  const size_t name = text.find("Name '");
  const size_t nameEnd = name == std::string::npos ? name : text.find('\'', name + 6);
  if (nameEnd == std::string::npos) return Refuse("", "E023: the directive file names no target");
  const size_t format = text.find("format windows ");
  const bool dll = format != std::string::npos && text.compare(text.find('\n', format) - 4, 4, "dll ") == 0;
  wchar_t self[MAX_PATH];
  const DWORD n = GetModuleFileNameW(g_self, self, MAX_PATH);
  std::wstring program(self, n < MAX_PATH ? n : 0);
  program = program.substr(0, program.find_last_of(L"\\/") + 1) + (dll ? L"kxnlib.dll" : L"kxnprog.exe");
  // A program of the settings' choosing stands for the linked one.
  wchar_t chosen[MAX_PATH] = L"";
  KcProfileGetString(L"kxnative", L"Target", L"", chosen, MAX_PATH);
  if (*chosen) {
    if (GetFileAttributesW(chosen) == INVALID_FILE_ATTRIBUTES)
      return Refuse("", "E025: the program the settings name as the target cannot be read");
    program = chosen;
  }
  // A target named without an extension gets the one of its format.
  std::wstring target = Wide(text.substr(name + 6, nameEnd - name - 6));
  const size_t dot = target.find_last_of(L'.');
  if (dot == std::wstring::npos || dot < target.find_last_of(L"\\/") + 1) target += dll ? L".dll" : L".exe";
  if (!CopyFileW(program.c_str(), target.c_str(), FALSE)) return Refuse("", "E024: the target cannot be written");
  return 0;
}

int Resource(const std::string& command) {
  const size_t first = command.find('"');
  const size_t firstEnd = first == std::string::npos ? first : command.find('"', first + 1);
  const size_t second = firstEnd == std::string::npos ? firstEnd : command.find('"', firstEnd + 1);
  const size_t secondEnd = second == std::string::npos ? second : command.find('"', second + 1);
  if (secondEnd == std::string::npos) return Refuse("", "E030: the command names no script and target");
  const std::string script = command.substr(first + 1, firstEnd - first - 1);
  const std::string target = command.substr(second + 1, secondEnd - second - 1);
  if (GetFileAttributesW(Wide(script).c_str()) == INVALID_FILE_ATTRIBUTES)
    return Refuse(script, "E031: the script cannot be read");
  Capture(Wide(script));
  if (FailWanted()) return Refuse(script, "E032: the resource compile fails as the settings ask");
  if (GetFileAttributesW(Wide(target).c_str()) == INVALID_FILE_ATTRIBUTES)
    return Refuse(target, "E033: the target does not exist");
  return 0;
}

}  // namespace

extern "C" {

__declspec(dllexport) uint32_t __stdcall IDEGetVersion(void) { return 4; }

__declspec(dllexport) uint16_t __stdcall IDEInitDLL(uint32_t, const KXN_Callbacks* callbacks, uint32_t* handle) {
  if (!callbacks || !handle) return 1;
  g_callbacks = callbacks;
  *handle = kHandle;
  return 0;
}

__declspec(dllexport) void __stdcall IDEPassInitInfo(uint32_t, const KXN_StartInfo* info) {
  if (info) g_start = *info;
}

__declspec(dllexport) uint16_t __stdcall IDERunYourSelf(uint32_t handle, const char* command, uint16_t* fatal) {
  if (fatal) *fatal = 0;
  if (handle != kHandle || !command) return 1;
  Journal(command);
  const std::string text(command);
  switch (KXN_KIND) {
    case kCompiler:
      return static_cast<uint16_t>(Compile(text));
    case kLibrarian:
      return static_cast<uint16_t>(Library(text));
    case kLinker:
      return static_cast<uint16_t>(Link(text));
    default:
      return static_cast<uint16_t>(Resource(text));
  }
}

__declspec(dllexport) void __stdcall IDEFiniDLL(uint32_t) { g_callbacks = nullptr; }

__declspec(dllexport) void __stdcall IDEFreeHeap(void) {}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) g_self = instance;
  return TRUE;
}
}
