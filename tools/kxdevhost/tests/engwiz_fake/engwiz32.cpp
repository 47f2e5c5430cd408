// A stand-in of the English-query add-on for the checks: its fourteen functions answer from
// the script file KX_ENGWIZ_SCRIPT (UTF-8, a line per answer, fields apart by "|") and log
// every call to the file KX_ENGWIZ_LOG, a line each ("NAME ARGUMENT ...").
//   sql|QUESTION|SQL          EWEnglishToSQL of QUESTION: 0, SQL and the question restated
//                             as "QUESTION?"
//   fail|QUESTION|CODE|TEXT   EWEnglishToSQL of QUESTION: CODE with TEXT
//   builder|TEXT              the next answer of EWInvokeQueryBuilderDlg, in order: TEXT, "="
//                             the question it was given, "cancel" 1; none left: 1
//   dict|NAME|FILE            EWAskDictName's answer (none: 1)
//   CALL|CODE                 the result of EWAllocEnv, EWAllocConnect, EWLoadDict,
//                             EWInvokeEditor or EWInvokeConnDlg (else 0)
// Without a script every call but the translation succeeds; an unknown question gives 1 and
// "Unknown question.".
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <map>
#include <string>
#include <vector>

namespace {

struct Script {
  std::map<std::wstring, std::wstring> sql;
  std::map<std::wstring, std::pair<int, std::wstring>> failures;
  std::vector<std::wstring> builder;
  size_t nextBuilder = 0;
  bool dict = false;
  std::wstring dictName, dictFile;
  std::map<std::wstring, int> codes;
  bool read = false;
};

Script g_script;
int g_handles = 0;

std::wstring Environment(const wchar_t* name) {
  wchar_t buffer[1024] = L"";
  const DWORD length = GetEnvironmentVariableW(name, buffer, 1024);
  return length > 0 && length < 1024 ? std::wstring(buffer) : std::wstring();
}

std::vector<std::wstring> Split(const std::wstring& line) {
  std::vector<std::wstring> parts;
  size_t start = 0;
  for (;;) {
    const size_t bar = line.find(L'|', start);
    parts.push_back(line.substr(start, bar == std::wstring::npos ? std::wstring::npos : bar - start));
    if (bar == std::wstring::npos) return parts;
    start = bar + 1;
  }
}

Script& TheScript() {
  if (g_script.read) return g_script;
  g_script.read = true;
  const std::wstring path = Environment(L"KX_ENGWIZ_SCRIPT");
  if (path.empty()) return g_script;
  FILE* file = _wfopen(path.c_str(), L"rb");
  if (!file) return g_script;
  std::string bytes;
  char chunk[4096];
  size_t got = 0;
  while ((got = fread(chunk, 1, sizeof chunk, file)) > 0) bytes.append(chunk, got);
  fclose(file);
  const int length = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring text(static_cast<size_t>(length > 0 ? length : 0), L'\0');
  if (length > 0) MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), length);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(L'\n', start);
    if (end == std::wstring::npos) end = text.size();
    std::wstring line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == L'\r') line.pop_back();
    const std::vector<std::wstring> parts = Split(line);
    if (parts[0] == L"sql" && parts.size() >= 3) g_script.sql[parts[1]] = parts[2];
    else if (parts[0] == L"fail" && parts.size() >= 4)
      g_script.failures[parts[1]] = {_wtoi(parts[2].c_str()), parts[3]};
    else if (parts[0] == L"builder" && parts.size() >= 2) g_script.builder.push_back(parts[1]);
    else if (parts[0] == L"dict" && parts.size() >= 3) {
      g_script.dict = true;
      g_script.dictName = parts[1];
      g_script.dictFile = parts[2];
    } else if (parts.size() >= 2) g_script.codes[parts[0]] = _wtoi(parts[1].c_str());
  }
  return g_script;
}

void Log(const std::wstring& line) {
  const std::wstring path = Environment(L"KX_ENGWIZ_LOG");
  if (path.empty()) return;
  FILE* file = _wfopen(path.c_str(), L"ab");
  if (!file) return;
  const std::wstring text = line + L"\n";
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<size_t>(length > 0 ? length : 0), '\0');
  if (length > 0)
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), bytes.data(), length, nullptr,
                        nullptr);
  fwrite(bytes.data(), 1, bytes.size(), file);
  fclose(file);
}

int Code(const wchar_t* call) {
  auto found = TheScript().codes.find(call);
  return found == TheScript().codes.end() ? 0 : found->second;
}

void Copy(wchar_t* to, int size, const std::wstring& from) {
  if (!to || size <= 0) return;
  const size_t n = from.size() < static_cast<size_t>(size - 1) ? from.size() : static_cast<size_t>(size - 1);
  wmemcpy(to, from.c_str(), n);
  to[n] = L'\0';
}

void* NewHandle() { return reinterpret_cast<void*>(static_cast<intptr_t>(0x1000 + ++g_handles)); }

std::wstring Text(const wchar_t* text) { return text ? text : L"(null)"; }

}  // namespace

extern "C" {

int __stdcall EWAllocEnv(void** environment, void* odbc) {
  Log(std::wstring(L"EWAllocEnv ") + (odbc ? L"odbc" : L"none"));
  const int code = Code(L"EWAllocEnv");
  if (environment) *environment = code == 0 ? NewHandle() : nullptr;
  return code;
}

int __stdcall EWAllocConnect(void* environment, void** connection, void* odbc, HWND) {
  Log(std::wstring(L"EWAllocConnect ") + (environment ? L"env " : L"none ") + (odbc ? L"odbc" : L"none"));
  const int code = Code(L"EWAllocConnect");
  if (connection) *connection = code == 0 ? NewHandle() : nullptr;
  return code;
}

int __stdcall EWEnglishToSQL(void*, const wchar_t* question, wchar_t* sql, int sqlSize, wchar_t* restated,
                             int restatedSize, HWND) {
  const std::wstring asked = Text(question);
  Log(L"EWEnglishToSQL " + asked);
  Script& script = TheScript();
  auto found = script.sql.find(asked);
  if (found != script.sql.end()) {
    Copy(sql, sqlSize, found->second);
    Copy(restated, restatedSize, asked + L"?");
    return 0;
  }
  auto failed = script.failures.find(asked);
  if (failed != script.failures.end()) {
    Copy(sql, sqlSize, failed->second.second);
    return failed->second.first;
  }
  Copy(sql, sqlSize, L"Unknown question.");
  return 1;
}

int __stdcall EWInvokeQueryBuilderDlg(void*, const wchar_t* question, wchar_t* buffer, int size, HWND) {
  Log(L"EWInvokeQueryBuilderDlg " + Text(question));
  Script& script = TheScript();
  if (script.nextBuilder >= script.builder.size()) return 1;
  const std::wstring answer = script.builder[script.nextBuilder++];
  if (answer == L"cancel") return 1;
  Copy(buffer, size, answer == L"=" ? Text(question) : answer);
  return 0;
}

int __stdcall EWFreeConnect(void*) {
  Log(L"EWFreeConnect");
  return 0;
}

int __stdcall EWFreeEnv(void*) {
  Log(L"EWFreeEnv");
  return 0;
}

int __stdcall EWInvokeEditor(void*, const wchar_t* objects, const wchar_t* kind, int flags, HWND) {
  Log(L"EWInvokeEditor " + Text(objects) + L" " + Text(kind) + L" " + std::to_wstring(flags));
  return Code(L"EWInvokeEditor");
}

int __stdcall EWInvokeSetDateDlg(void*, HWND) {
  Log(L"EWInvokeSetDateDlg");
  return 0;
}

int __stdcall EWInvokeMapDlg(void*, HWND) {
  Log(L"EWInvokeMapDlg");
  return 0;
}

int __stdcall EWInvokeConnDlg(void*, int* value, HWND) {
  Log(L"EWInvokeConnDlg");
  if (value) *value = 1;
  return Code(L"EWInvokeConnDlg");
}

int __stdcall EWAskDictName(void*, wchar_t* name, wchar_t* file, int size, HWND) {
  Log(L"EWAskDictName");
  Script& script = TheScript();
  if (!script.dict) return 1;
  Copy(name, size, script.dictName);
  Copy(file, size, script.dictFile);
  return 0;
}

int __stdcall EWLoadDict(void*, const wchar_t* text) {
  Log(L"EWLoadDict " + Text(text));
  return Code(L"EWLoadDict");
}

#ifndef ENGWIZ_WITHOUT_SAVE
int __stdcall EWSaveDict(void*) {
  Log(L"EWSaveDict");
  return 0;
}
#endif

int __stdcall EWGetDictPath(void*, wchar_t* buffer, int size) {
  Log(L"EWGetDictPath");
  Copy(buffer, size, L"C:\\lexicons\\chosen.dct");
  return 0;
}

}  // extern "C"
