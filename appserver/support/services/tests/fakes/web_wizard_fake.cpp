// kxwebwizard120.dll (tests only): a stand-in of the web-target wizard library. Each call
// appends a line "wiz get|set IDS NAME=VALUE..." (the ids joined by ",", the items in
// order, each after one blank) to the file KX_WIZFAKE_LOG names, and answers as the script
// that KX_WIZFAKE_SCRIPT names says: lines "result=N" (the result, 0 without it),
// "item=NAME=VALUE" (an item a get hands out, in order) and "message=TEXT". A missing file
// answers 0 with nothing.
#include <windows.h>
#include <oleauto.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "services/web_settings.h"

namespace {

// Empty when the variable is unset, empty or too long. For a value that does not fit, the system
// answers the size needed, which is at least 520 here; the longest value taken is 519 characters.
std::wstring Environment(const wchar_t* name) {
  wchar_t value[MAX_PATH * 2] = {};
  const DWORD n = GetEnvironmentVariableW(name, value, MAX_PATH * 2);
  return n && n < MAX_PATH * 2 ? value : L"";
}

// The length -1 makes the system count the terminator: "ab" gives n = 3 and a string of 2, and the
// second call's terminator lands on the string's own closing null. Empty text gives n = 1 and
// needs no second call.
std::string Utf8(const std::wstring& text) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string out(n > 0 ? n - 1 : 0, '\0');
  if (n > 1) WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), n, nullptr, nullptr);
  return out;
}

std::wstring Wide(const std::string& text) {
  const int n = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
  std::wstring out(n > 0 ? n - 1 : 0, L'\0');
  if (n > 1) MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, out.data(), n);
  return out;
}

void Log(const char* side, const int32_t* ids, const WebSettingItem* items) {
  const std::wstring path = Environment(L"KX_WIZFAKE_LOG");
  if (path.empty()) return;
  std::wstring line = std::wstring(L"wiz ") + (side[0] == 'g' ? L"get " : L"set ");
  // The ids end at a 0 and the items at a null name; a null list counts as empty. Ids 3, 7, 0 with
  // item A = 1 give "3,7 A=1", and a null value leaves nothing after the "=".
  for (const int32_t* id = ids; id && *id; ++id) line += (id == ids ? L"" : L",") + std::to_wstring(*id);
  for (const WebSettingItem* item = items; item && item->name; ++item)
    line += std::wstring(L" ") + item->name + L"=" + (item->value ? item->value : L"");
  // Binary append keeps the lines of earlier calls and writes the line end as a single "\n".
  if (FILE* file = _wfopen(path.c_str(), L"ab")) {
    const std::string bytes = Utf8(line) + "\n";
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
  }
}

struct Script {
  int32_t result = 0;
  std::vector<std::pair<std::wstring, std::wstring>> items;
  std::wstring message;
  // Tells "message=" without text, which answers an empty string, from no message line at all,
  // which answers null.
  bool hasMessage = false;
};

// Read anew on every call, so the script may change between two calls.
Script ReadScript() {
  Script script;
  const std::wstring path = Environment(L"KX_WIZFAKE_SCRIPT");
  FILE* file = path.empty() ? nullptr : _wfopen(path.c_str(), L"rb");
  if (!file) return script;
  char buffer[4096];
  while (fgets(buffer, sizeof buffer, file)) {
    std::string line = buffer;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (line.rfind("result=", 0) == 0) {
      script.result = std::atoi(line.c_str() + 7);
    } else if (line.rfind("message=", 0) == 0) {
      script.message = Wide(line.substr(8));
      script.hasMessage = true;
    } else if (line.rfind("item=", 0) == 0) {
      const std::string pair = line.substr(5);
      // Splits at the first "=" only: "item=A=b=c" gives name A and value "b=c". Without a second
      // "=", the whole rest is the name and the value is empty.
      const size_t equals = pair.find('=');
      script.items.emplace_back(Wide(pair.substr(0, equals)),
                                equals == std::string::npos ? L"" : Wide(pair.substr(equals + 1)));
    }
  }
  fclose(file);
  return script;
}

}  // namespace

// The array comes from the COM allocator and its strings are BSTRs, all the caller's to free. One
// extra entry with a null name marks the end, so an empty script still yields an array of one.
extern "C" int32_t WINAPI qf_KXWizGetSettings(const int32_t* ids, const WebSettingItem* items, WebSettingItem** out,
                                              BSTR* message) {
  Log("get", ids, items);
  const Script script = ReadScript();
  if (out) {
    *out = static_cast<WebSettingItem*>(CoTaskMemAlloc((script.items.size() + 1) * sizeof(WebSettingItem)));
    if (*out) {
      size_t i = 0;
      for (const auto& item : script.items)
        (*out)[i++] = WebSettingItem{SysAllocString(item.first.c_str()), SysAllocString(item.second.c_str())};
      (*out)[i] = WebSettingItem{nullptr, nullptr};
    }
  }
  if (message) *message = script.hasMessage ? SysAllocString(script.message.c_str()) : nullptr;
  return script.result;
}

// Uses the same script as a get, but its item lines have no effect here.
extern "C" int32_t WINAPI qf_KXWizOnFinishClicked(const int32_t* ids, const WebSettingItem* items, BSTR* message) {
  Log("set", ids, items);
  const Script script = ReadScript();
  if (message) *message = script.hasMessage ? SysAllocString(script.message.c_str()) : nullptr;
  return script.result;
}
