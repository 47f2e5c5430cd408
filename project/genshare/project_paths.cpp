// The current target's file, project paths relative to its folder and back, the help file.
#include <windows.h>

#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>

#include "kxgenshare/kxgenshare.h"

namespace {

thread_local std::wstring g_answer;

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

// Removes the leading and trailing blanks of the caller's text in place.
void Trim(wchar_t* path) {
  size_t start = 0, length = wcslen(path);
  while (start < length && IsBlank(path[start])) ++start;
  while (length > start && IsBlank(path[length - 1])) --length;
  if (start) wmemmove(path, path + start, length - start);
  path[length - start] = L'\0';
}

std::wstring Backslashed(const wchar_t* text) {
  std::wstring s = text ? text : L"";
  for (wchar_t& c : s)
    if (c == L'/') c = L'\\';
  return s;
}

bool IsAbsolute(const std::wstring& path) {
  return (path.size() >= 2 && path[1] == L':') || (!path.empty() && path[0] == L'\\');
}

// The full form of an absolute path ("." and ".." resolved), the folder not touched.
std::wstring Resolved(const std::wstring& path) {
  const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return path;
  std::wstring full(needed, L'\0');
  const DWORD length = GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
  if (length == 0 || length >= needed) return path;
  full.resize(length);
  return full;
}

// The root ("C:" or "\\server\share") and the names after it.
std::wstring Split(const std::wstring& path, std::vector<std::wstring>& names) {
  size_t at = 0;
  std::wstring root;
  if (path.size() >= 2 && path[1] == L':') {
    root = path.substr(0, 2);
    at = 2;
  } else if (path.rfind(L"\\\\", 0) == 0) {
    size_t end = path.find(L'\\', 2);
    end = end == std::wstring::npos ? path.size() : path.find(L'\\', end + 1);
    if (end == std::wstring::npos) end = path.size();
    root = path.substr(0, end);
    at = end;
  }
  while (at < path.size()) {
    size_t end = path.find(L'\\', at);
    if (end == std::wstring::npos) end = path.size();
    if (end > at) names.push_back(path.substr(at, end - at));
    at = end + 1;
  }
  return root;
}

bool SameName(const std::wstring& a, const std::wstring& b) { return _wcsicmp(a.c_str(), b.c_str()) == 0; }

}  // namespace

KXGSAPI int GetTargetFullName(SyIdeContext* context, wchar_t* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  buffer[0] = L'\0';
  if (!context || !context->services) return 0;
  ISyTarget* target = nullptr;
  if (FAILED(context->services->QueryService(IID_ISyCurrentTarget, reinterpret_cast<void**>(&target)))) {
    target = nullptr;
    ISyWorkspace* workspace = nullptr;
    if (SUCCEEDED(context->services->QueryService(IID_ISyWorkspace, reinterpret_cast<void**>(&workspace))) &&
        workspace) {
      if (FAILED(workspace->GetCurrentTarget(&target))) target = nullptr;
      workspace->Release();
    }
  }
  if (!target) return 0;
  int filled = 0;
  IKcString* path = nullptr;
  const wchar_t* text = nullptr;
  if (SUCCEEDED(target->GetPath(&path)) && path && SUCCEEDED(path->GetText(&text)) && text && *text &&
      wcslen(text) < static_cast<size_t>(size)) {
    wcscpy(buffer, text);
    filled = 1;
  }
  if (path) path->Release();
  target->Release();
  return filled;
}

KXGSAPI const wchar_t* GENTOR_GetRelativeName(wchar_t* path, const wchar_t* base) {
  if (!path) return nullptr;
  Trim(path);
  if (!*path) return path;
  const std::wstring full = Backslashed(path);
  std::wstring folder = Backslashed(base);
  if (!IsAbsolute(full) || folder.empty() || !IsAbsolute(folder)) return (g_answer = full).c_str();
  std::vector<std::wstring> names, folderNames;
  const std::wstring root = Split(Resolved(full), names);
  const std::wstring folderRoot = Split(Resolved(folder), folderNames);
  if (!SameName(root, folderRoot)) return (g_answer = Resolved(full)).c_str();
  size_t common = 0;
  while (common < names.size() && common < folderNames.size() && SameName(names[common], folderNames[common])) ++common;
  std::wstring relative;
  for (size_t i = common; i < folderNames.size(); ++i) relative += L"..\\";
  for (size_t i = common; i < names.size(); ++i) relative += names[i] + (i + 1 < names.size() ? L"\\" : L"");
  if (relative.empty()) relative = L".";
  // A path written with a closing backslash keeps it.
  if (full.back() == L'\\' && relative.back() != L'\\' && relative != L".") relative += L'\\';
  return (g_answer = relative).c_str();
}

KXGSAPI const wchar_t* GENTOR_GetAbsoluteName(wchar_t* path, const wchar_t* base) {
  if (!path) return nullptr;
  Trim(path);
  if (!*path) return path;
  const std::wstring name = Backslashed(path);
  if (IsAbsolute(name)) return (g_answer = Resolved(name)).c_str();
  std::wstring folder = Backslashed(base);
  if (folder.empty()) return (g_answer = name).c_str();
  if (folder.back() != L'\\') folder += L'\\';
  return (g_answer = Resolved(folder + name)).c_str();
}

KXGSAPI const wchar_t* KXGGetHelpFileName(void) {
  static wchar_t file[MAX_PATH] = L"";
  static bool looked = false;
  if (!looked) {
    looked = true;
    SyGetHelpFilePath(L"kxhelp.hlp", file, MAX_PATH);
  }
  return file;
}
