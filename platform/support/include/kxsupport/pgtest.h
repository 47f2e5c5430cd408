// The PostgreSQL test cluster that tools/pgtest.sh starts for the database tests: where it
// is and how to reach it, or why there is none (header only).
#pragma once

#include <windows.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "kxsupport/utf8.h"

namespace kxsupport {

// What the cluster's folder holds: the connection string and credentials, or the reason
// there is no server.
struct PgSettings {
  bool ok = false;
  std::string reason;
  std::wstring connect, user, password;
};

// Reads KX_PGTEST_DIR's connect.txt (else skip.txt), or those of the folder pgtest beside
// the program's own folder.
inline PgSettings ReadPgSettings() {
  PgSettings pg;
  std::wstring dir;
  if (const wchar_t* env = _wgetenv(L"KX_PGTEST_DIR"); env != nullptr && *env != L'\0') {
    dir = env;
  } else {
    wchar_t exe[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    dir = exe;
    dir = dir.substr(0, dir.find_last_of(L"\\/")) + L"\\..\\pgtest";
  }
  auto read = [](const std::wstring& path) -> std::optional<std::vector<std::string>> {
    FILE* f = _wfopen(path.c_str(), L"rb");
    if (f == nullptr) return std::nullopt;
    std::vector<std::string> lines;
    char line[2048];
    while (fgets(line, sizeof(line), f) != nullptr) {
      std::string s = line;
      while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
      lines.push_back(s);
    }
    fclose(f);
    return lines;
  };
  auto wide = [](const std::string& utf8) { return FromUtf8(utf8).value_or(std::wstring()); };
  if (auto lines = read(dir + L"\\connect.txt")) {
    for (const auto& l : *lines) {
      const auto eq = l.find('=');
      if (eq == std::string::npos) continue;
      const std::string key = l.substr(0, eq), value = l.substr(eq + 1);
      if (key == "connect") pg.connect = wide(value);
      if (key == "user") pg.user = wide(value);
      if (key == "password") pg.password = wide(value);
    }
    pg.ok = !pg.connect.empty();
    if (!pg.ok) pg.reason = "connect.txt names no connection";
  } else if (auto skip = read(dir + L"\\skip.txt"); skip && !skip->empty()) {
    pg.reason = "no PostgreSQL server: " + (*skip)[0];
  } else {
    pg.reason = "no PostgreSQL server was started (run tools/pgtest.sh start BUILD/pgtest)";
  }
  return pg;
}

}  // namespace kxsupport
