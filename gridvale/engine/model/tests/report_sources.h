// The report sources kept in tests/data (*.srd, UTF-8), and the compile and write
// steps the round-trip, error and mutation tests share.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/instance.h"
#include "core/instance_api.h"
#include "kxcommon/kc_pool.h"
#include "kxsupport/utf8.h"
#include "expr/syntax_context.h"
#include "model/report_syntax.h"

namespace reportsources {

// The fixture folder as a wide Windows path, with a trailing backslash.
inline std::wstring DataFolder() {
  const std::string root = KX_SOURCE_DIR;
  std::wstring folder(root.begin(), root.end());
  folder += L"\\gridvale\\engine\\model\\tests\\data\\";
  std::replace(folder.begin(), folder.end(), L'/', L'\\');
  return folder;
}

inline std::wstring FromUtf8(const std::string& bytes) {
  if (bytes.empty()) return {};
  const int length = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring text(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), length);
  return text;
}

// One fixture's text; empty when the file cannot be read.
inline std::wstring ReadFixture(const std::wstring& name) {
  FILE* in = _wfopen((DataFolder() + name).c_str(), L"rb");
  if (!in) return {};
  std::string bytes;
  char chunk[4096];
  size_t n;
  while ((n = fread(chunk, 1, sizeof chunk, in)) > 0) bytes.append(chunk, n);
  fclose(in);
  return FromUtf8(bytes);
}

// The names of every fixture, sorted.
inline std::vector<std::wstring> FixtureNames() {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((DataFolder() + L"*.srd").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do names.push_back(found.cFileName);
  while (FindNextFileW(search, &found));
  FindClose(search);
  std::sort(names.begin(), names.end());
  return names;
}

// A compile's instance (destroyed with the holder) and its error text.
struct Compiled {
  GVInstance* instance = nullptr;
  std::wstring error;
  Compiled() = default;
  explicit Compiled(const std::wstring& source) {
    wchar_t buffer[GV_SYNTAX_ERROR_SIZE] = {};
    instance = gvCompile(source.c_str(), buffer, nullptr, nullptr);
    buffer[GV_SYNTAX_ERROR_SIZE - 1] = L'\0';
    error = buffer;
  }
  Compiled(const Compiled&) = delete;
  Compiled& operator=(const Compiled&) = delete;
  ~Compiled() {
    if (instance) gvDestroyInstance(instance);
  }
};

// The source the writer gives for an instance; empty when it gives none.
inline std::wstring Written(GVInstance* instance) {
  wchar_t* text = gvWriteReportSyntax(instance, nullptr);
  if (!text) return {};
  std::wstring result(text);
  KcPoolFree(instance->pool, text);
  return result;
}

using kxsupport::Narrow;

}  // namespace reportsources
