// kxsrcctl.dll: a stand-in for the outside Git and SVN module, for tests. It exports the
// functions kxlibrary looks up under their decorated names (kxsrcctl.def aliases them),
// appends one line per call to the file KX_SRCCTL_LOG names:
//
//   FUNCTION ARG|ARG|...
//
// (texts as given, `-` for a null pointer; a password is logged as its length "len=N"),
// and answers from KX_SRCCTL_SCRIPT, a file of lines or the text itself with ";" between
// its entries:
//
//   FUNCTION=R        the result of every call of FUNCTION (0; the queries 1)
//   get.KEY=VALUE     what GetSourControlConfigInfo fills in for key KEY (text or number)
//   system=TEXT       what GetSourceControlSystemType fills in ("Git")
//   type=N            what GetSourceControlType gives (2)
//   canlock=0|1, locked=0|1   GetObjectFolderCanLock's out flags
//   mergesize=N, mergemsg=TEXT   GetMergeMsgMaxSize's length, GitIsNeedMergeCommit's text
//   valid=0|1         what DoesSourceControlValid gives (0)
//   status.PATH=N     what GetStatusByItem gives for an item whose "URL" has that "path"
//                     (-1 for another)
//
// KX_SRCCTL_CommitLoader makes the commit dialogs' loader over a tree file (below).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <map>
#include <string>
#include <vector>

namespace {

std::string Environment(const char* name) {
  char value[4096];
  const DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
  return length && length < sizeof value ? std::string(value, length) : std::string();
}

std::map<std::string, std::string> Script() {
  std::string text = Environment("KX_SRCCTL_SCRIPT");
  if (!text.empty() && GetFileAttributesA(text.c_str()) != INVALID_FILE_ATTRIBUTES) {
    FILE* file = fopen(text.c_str(), "rb");
    text.clear();
    if (file) {
      char buffer[4096];
      for (size_t n; (n = fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
      fclose(file);
    }
  }
  std::map<std::string, std::string> entries;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find_first_of(";\r\n", start);
    if (end == std::string::npos) end = text.size();
    const std::string entry = text.substr(start, end - start);
    const size_t equals = entry.find('=');
    if (equals != std::string::npos) entries[entry.substr(0, equals)] = entry.substr(equals + 1);
    start = end + 1;
  }
  return entries;
}

bool Answer(const std::string& key, std::string& value) {
  const auto entries = Script();
  const auto found = entries.find(key);
  if (found == entries.end()) return false;
  value = found->second;
  return true;
}

long Result(const char* function, long fallback) {
  std::string value;
  return Answer(function, value) ? std::strtol(value.c_str(), nullptr, 0) : fallback;
}

std::string Utf8(const wchar_t* text) {
  if (!text) return "-";
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string out(size > 0 ? size - 1 : 0, '\0');
  if (size > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
  return out;
}

std::wstring Wide(const std::string& text) {
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
  std::wstring out(size > 0 ? size - 1 : 0, L'\0');
  if (size > 1) MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, out.data(), size);
  return out;
}

std::string Length(const wchar_t* password) {
  return password ? "len=" + std::to_string(wcslen(password)) : std::string("-");
}

void Log(const std::string& function, const std::string& arguments) {
  const std::string path = Environment("KX_SRCCTL_LOG");
  if (path.empty()) return;
  FILE* file = fopen(path.c_str(), "ab");
  if (!file) return;
  fprintf(file, "%s %s\n", function.c_str(), arguments.c_str());
  fclose(file);
}

std::string Pointer(const void* value) { return value ? "p" : "-"; }

void Fill(wchar_t* buffer, size_t size, const std::string& text) {
  if (!buffer || !size) return;
  const std::wstring wide = Wide(text);
  const size_t count = wide.size() < size ? wide.size() : size - 1;
  wmemcpy(buffer, wide.c_str(), count);
  buffer[count] = L'\0';
}

long LogonWith(int type, const wchar_t* const* texts, int count) {
  std::string arguments = std::to_string(type);
  for (int i = 0; i < count; ++i) arguments += "|" + (i == 1 ? Length(texts[i]) : Utf8(texts[i]));
  Log("Logon", arguments);
  return Result("Logon", 0);
}

// The run-time string and property-set interfaces, as far as the item's "URL" needs them.
struct Text : IUnknown {
  virtual HRESULT __stdcall Compare(Text*, int*) = 0;
  virtual HRESULT __stdcall GetLength(int*) = 0;
  virtual HRESULT __stdcall GetText(const wchar_t**) = 0;
};
struct Properties : IUnknown {
  virtual HRESULT __stdcall GetPropertyAsString(Text* name, Text** value) = 0;
};
constexpr IID kPropertySet = {0xC025C04B, 0x9402, 0x11D1, {0x98, 0x47, 0x00, 0x60, 0xB0, 0x1A, 0xC6, 0x97}};

// A text property of an object that answers the property set, through kxcommon's strings.
std::wstring PropertyText(IUnknown* object, const wchar_t* key, IUnknown** asObject = nullptr) {
  using Create = HRESULT(__stdcall*)(const wchar_t*, Text**);
  HMODULE common = GetModuleHandleW(L"kxcommon.dll");
  auto create =
      common ? reinterpret_cast<Create>(reinterpret_cast<void*>(GetProcAddress(common, "KcStringCreate"))) : nullptr;
  Properties* set = nullptr;
  std::wstring value;
  if (!create || !object || FAILED(object->QueryInterface(kPropertySet, reinterpret_cast<void**>(&set))) || !set)
    return value;
  Text* name = nullptr;
  Text* answer = nullptr;
  const wchar_t* chars = nullptr;
  if (SUCCEEDED(create(key, &name)) && name && SUCCEEDED(set->GetPropertyAsString(name, &answer)) && answer) {
    if (asObject) {
      *asObject = answer;  // the "URL" bag travels as an object
      answer = nullptr;
    } else if (SUCCEEDED(answer->GetText(&chars)) && chars) {
      value = chars;
    }
  }
  if (answer) answer->Release();
  if (name) name->Release();
  set->Release();
  return value;
}

}  // namespace

std::string ItemPath(void* item) {
  IUnknown* url = nullptr;
  PropertyText(static_cast<IUnknown*>(item), L"URL", &url);
  if (!url) return {};
  const std::wstring path = PropertyText(url, L"path");
  url->Release();
  return path.empty() ? std::string() : Utf8(path.c_str());
}

extern "C" {

long __stdcall Logon3(int type, wchar_t* user, wchar_t* password, wchar_t* url) {
  const wchar_t* texts[] = {user, password, url};
  return LogonWith(type, texts, 3);
}
long __stdcall Logon4(int type, wchar_t* user, wchar_t* password, wchar_t* url, wchar_t* a) {
  const wchar_t* texts[] = {user, password, url, a};
  return LogonWith(type, texts, 4);
}
long __stdcall Logon5(int type, wchar_t* user, wchar_t* password, wchar_t* url, wchar_t* a, wchar_t* b) {
  const wchar_t* texts[] = {user, password, url, a, b};
  return LogonWith(type, texts, 5);
}
long __stdcall Logon6(int type, wchar_t* user, wchar_t* password, wchar_t* url, wchar_t* a, wchar_t* b, wchar_t* c) {
  const wchar_t* texts[] = {user, password, url, a, b, c};
  return LogonWith(type, texts, 6);
}

long __stdcall SVNVerifyServerInfo(const wchar_t* user, const wchar_t* password, const wchar_t* url) {
  Log("SVNVerifyServerInfo", Utf8(user) + "|" + Length(password) + "|" + Utf8(url));
  return Result("SVNVerifyServerInfo", 0);
}
long __stdcall GitVerifyServerInfo(const wchar_t* user, const wchar_t* password, const wchar_t* url) {
  Log("GitVerifyServerInfo", Utf8(user) + "|" + Length(password) + "|" + Utf8(url));
  return Result("GitVerifyServerInfo", 0);
}

// Texts (type 0) are logged as given, except key 2 (the password): its length.
long __stdcall SetSourControlConfigInfo(int key, int type, void* value, long size) {
  std::string shown;
  if (!value) shown = "-";
  else if (type == 0) shown = key == 2 ? Length(static_cast<wchar_t*>(value)) : Utf8(static_cast<wchar_t*>(value));
  else if (type == 1) shown = std::to_string(*static_cast<unsigned char*>(value));
  else shown = std::to_string(*static_cast<long*>(value));
  Log("SetSourControlConfigInfo",
      std::to_string(key) + "|" + std::to_string(type) + "|" + shown + "|" + std::to_string(size));
  return Result("SetSourControlConfigInfo", 0);
}
long __stdcall GetSourControlConfigInfo(int key, int type, void* buffer, long size) {
  Log("GetSourControlConfigInfo",
      std::to_string(key) + "|" + std::to_string(type) + "|" + Pointer(buffer) + "|" + std::to_string(size));
  std::string value;
  if (buffer && Answer("get." + std::to_string(key), value)) {
    if (type == 0) Fill(static_cast<wchar_t*>(buffer), static_cast<size_t>(size), value);
    else if (type == 1) *static_cast<unsigned char*>(buffer) = std::strtol(value.c_str(), nullptr, 0) != 0;
    else *static_cast<long*>(buffer) = std::strtol(value.c_str(), nullptr, 0);
  }
  return Result("GetSourControlConfigInfo", 0);
}
long __stdcall SaveSourceControlInfo() {
  Log("SaveSourceControlInfo", "");
  return Result("SaveSourceControlInfo", 0);
}
long __stdcall SwitchSourcecontrolInfo(const wchar_t* provider) {
  Log("SwitchSourcecontrolInfo", Utf8(provider));
  return Result("SwitchSourcecontrolInfo", 0);
}
int __stdcall GetSourceControlType() {
  Log("GetSourceControlType", "");
  return static_cast<int>(Result("type", 2));
}
long __stdcall GetSourceControlSystemType(wchar_t* buffer, int size) {
  Log("GetSourceControlSystemType", Pointer(buffer) + "|" + std::to_string(size));
  std::string system = "Git";
  Answer("system", system);
  Fill(buffer, size > 0 ? static_cast<size_t>(size) : 0, system);
  return Result("GetSourceControlSystemType", 1);
}

int __stdcall DoesSourceControlValid() {
  Log("DoesSourceControlValid", "");
  return static_cast<int>(Result("valid", 0));
}
int __stdcall GetStatusByItem(void* host, void* item) {
  const std::string path = ItemPath(item);
  Log("GetStatusByItem", Pointer(host) + "|" + (path.empty() ? std::string("-") : path));
  std::string value;
  return !path.empty() && Answer("status." + path, value) ? static_cast<int>(std::strtol(value.c_str(), nullptr, 0))
                                                          : -1;
}
void __stdcall SetTreeViewHandle(HWND tree) {
  char text[32];
  snprintf(text, sizeof text, "%s", tree ? "p" : "-");
  Log("SetTreeViewHandle", text);
}

int __stdcall GitIsCanShowDiff(void* host, void* item) {
  Log("GitIsCanShowDiff", Pointer(host) + "|" + Pointer(item));
  return static_cast<int>(Result("GitIsCanShowDiff", 1));
}
int __stdcall GitIsCanShowLog(void* host, void* item) {
  Log("GitIsCanShowLog", Pointer(host) + "|" + Pointer(item));
  return static_cast<int>(Result("GitIsCanShowLog", 1));
}
long __stdcall SVNIsCanShowLog(void* host, void* item) {
  Log("SVNIsCanShowLog", Pointer(host) + "|" + Pointer(item));
  return Result("SVNIsCanShowLog", 1);
}
long __stdcall GetFileCanShowDiff(void* host, void* item) {
  Log("GetFileCanShowDiff", Pointer(host) + "|" + Pointer(item));
  return Result("GetFileCanShowDiff", 1);
}
long __stdcall GetObjectFolderCanLock(void* host, void* item, wchar_t* folder, bool& canLock, bool& locked) {
  Log("GetObjectFolderCanLock", Pointer(host) + "|" + Pointer(item) + "|" + Pointer(folder));
  canLock = Result("canlock", 0) != 0;
  locked = Result("locked", 0) != 0;
  return Result("GetObjectFolderCanLock", 0);
}
int __stdcall DoesRequireCommentsOnCommit() {
  Log("DoesRequireCommentsOnCommit", "");
  return static_cast<int>(Result("DoesRequireCommentsOnCommit", 0));
}
int __stdcall GetMergeMsgMaxSize(unsigned& length) {
  Log("GetMergeMsgMaxSize", "");
  length = static_cast<unsigned>(Result("mergesize", 0));
  return static_cast<int>(Result("GetMergeMsgMaxSize", 1));
}
int __stdcall GitIsNeedMergeCommit(wchar_t* buffer) {
  Log("GitIsNeedMergeCommit", Pointer(buffer));
  std::string message;
  if (!Answer("mergemsg", message)) return 0;
  const long size = Result("mergesize", 0);
  Fill(buffer, size > 0 ? static_cast<size_t>(size) + 1 : 0, message);
  return 1;
}
long __stdcall SourceControl_EnumActions(void* item, void** actions) {
  Log("SourceControl_EnumActions", Pointer(item));
  if (actions) *actions = nullptr;
  return Result("SourceControl_EnumActions", 0x80004005L);
}
long __stdcall RequestHandle(void* selection, void* host, unsigned command) {
  Log("RequestHandle", Pointer(selection) + "|" + Pointer(host) + "|" + std::to_string(command));
  return Result("RequestHandle", 0);
}
// The painter's copy, move and delete of a library entry keep the version-control folders
// in step: the entry exported for a library, deleted for one.
long __stdcall ExportObjectFile(wchar_t* library, wchar_t* entry, bool unicode) {
  Log("ExportObjectFile", Utf8(library) + "|" + Utf8(entry) + "|" + (unicode ? "1" : "0"));
  return Result("ExportObjectFile", 0);
}
long __stdcall DeleteObjectFile(wchar_t* library, wchar_t* entry) {
  Log("DeleteObjectFile", Utf8(library) + "|" + Utf8(entry));
  return Result("DeleteObjectFile", 0);
}

// The migration's call, 1 before a rebuild and 0 after it, is recorded on the standard
// output as "srcctl SetSourceControlParam N" too (written whole, so that it stands between
// the host's own lines).
void SetSourceControlParam(int value) {
  Log("SetSourceControlParam", std::to_string(value));
  const std::string line = "srcctl SetSourceControlParam " + std::to_string(value) + "\r\n";
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

}  // extern "C"

// ---- Commit loaders over a tree file, one node a line, two blanks of indentation per
// level below the one above it:
//
//   STATUS KIND FLAGS CHECKED PATH
//
// (numbers as in the module's commit nodes: status 1-4, kind 1 a folder, flags bit 0
// locked, checked 0 or 1). A line that is deeper than one level below the line before
// it, or whose numbers do not read, is skipped; a path is cut at 259 characters. The
// loader is ready once READYMS milliseconds have passed since it was made.
namespace {

struct CommitNode {
  wchar_t path[260];
  uint32_t status;
  uint32_t kind;
  uint8_t flags;
  uint8_t padding[3];
  int32_t checked;
  int32_t reserved1;
  CommitNode* next;
  int32_t reserved2;
  CommitNode* firstChild;
  void* state;
};
static_assert(sizeof(CommitNode) == 556, "the commit node is a 556-byte record");

class CommitLoader {
 public:
  virtual void Unused() {}
  virtual unsigned char IsReady() { return GetTickCount() - start_ >= ready_ ? 1 : 0; }
  virtual CommitNode* GetItems() {
    Log("GetItems", std::to_string(count_));
    return root_;
  }
  virtual ~CommitLoader() { Free(root_); }

  CommitLoader(const std::string& text, DWORD readyAfter) : start_(GetTickCount()), ready_(readyAfter) { Read(text); }

 private:
  static void Free(CommitNode* node) {
    while (node) {
      CommitNode* next = node->next;
      Free(node->firstChild);
      delete node;
      node = next;
    }
  }

  void Read(const std::string& text) {
    // The last node of each level, the deepest last.
    std::vector<CommitNode*> last;
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(start, end - start);
      start = end + 1;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      size_t blanks = line.find_first_not_of(' ');
      if (blanks == std::string::npos) continue;
      const size_t depth = blanks / 2;
      if (depth > last.size()) continue;
      unsigned long numbers[4] = {};
      const char* at = line.c_str() + blanks;
      bool read = true;
      for (unsigned long& number : numbers) {
        char* after = nullptr;
        number = std::strtoul(at, &after, 10);
        if (after == at || (*after != ' ' && *after != '\0')) {
          read = false;
          break;
        }
        at = *after ? after + 1 : after;
      }
      if (!read) continue;
      auto* node = new CommitNode();
      const std::wstring path = Wide(at);
      const size_t length = path.size() < 259 ? path.size() : 259;
      wmemcpy(node->path, path.c_str(), length);
      node->status = static_cast<uint32_t>(numbers[0]);
      node->kind = static_cast<uint32_t>(numbers[1]);
      node->flags = static_cast<uint8_t>(numbers[2]);
      node->checked = numbers[3] ? 1 : 0;
      last.resize(depth + 1, nullptr);
      if (last[depth]) {
        last[depth]->next = node;
      } else if (depth == 0) {
        root_ = node;
      } else {
        last[depth - 1]->firstChild = node;
      }
      last[depth] = node;
      ++count_;
    }
  }

  CommitNode* root_ = nullptr;
  DWORD start_;
  DWORD ready_;
  long count_ = 0;
};

}  // namespace

extern "C" {

// A loader over the tree file, ready after `readyAfter` milliseconds; null when the file
// cannot be read.
void* KX_SRCCTL_CommitLoader(const wchar_t* treeFile, unsigned long readyAfter) {
  Log("CommitLoader", Utf8(treeFile) + "|" + std::to_string(readyAfter));
  if (!treeFile) return nullptr;
  HANDLE file = CreateFileW(treeFile, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  std::string text;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got) text.append(buffer, got);
  CloseHandle(file);
  return new CommitLoader(text, readyAfter);
}

void KX_SRCCTL_FreeCommitLoader(void* loader) { delete static_cast<CommitLoader*>(loader); }

}  // extern "C"
