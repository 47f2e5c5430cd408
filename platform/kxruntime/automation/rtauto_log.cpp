// The automation object's call log (KX_RTAUTO_LOG, one UTF-8 line a call) and its script
// (KX_RTAUTO_SCRIPT, lines "rc.METHOD=N" that make a method answer N without writing).
#include <windows.h>

#include <oleauto.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "rtauto.h"

namespace rtauto {
namespace {

std::wstring Environment(const wchar_t* name) {
  wchar_t buffer[1024];
  const DWORD length = GetEnvironmentVariableW(name, buffer, 1024);
  if (length == 0 || length >= 1024) return L"";
  return std::wstring(buffer, length);
}

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int bytes =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(bytes, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), bytes, nullptr, nullptr);
  return out;
}

std::wstring Escaped(const wchar_t* text, size_t length) {
  std::wstring out;
  for (size_t i = 0; i < length; ++i) {
    switch (text[i]) {
      case L'\\':
        out += L"\\\\";
        break;
      case L'\r':
        out += L"\\r";
        break;
      case L'\n':
        out += L"\\n";
        break;
      case L'\t':
        out += L"\\t";
        break;
      default:
        out += text[i];
    }
  }
  return out;
}

}  // namespace

void LogLine(const std::wstring& line) {
  const std::wstring path = Environment(L"KX_RTAUTO_LOG");
  if (path.empty()) return;
  FILE* file = _wfopen(path.c_str(), L"ab");
  if (!file) return;
  const std::string bytes = Utf8(line) + "\n";
  fwrite(bytes.data(), 1, bytes.size(), file);
  fclose(file);
}

bool ScriptedCode(const std::wstring& method, int* code) {
  const std::wstring path = Environment(L"KX_RTAUTO_SCRIPT");
  if (path.empty()) return false;
  FILE* file = _wfopen(path.c_str(), L"rb");
  if (!file) return false;
  const std::string key = "rc." + Utf8(method) + "=";
  char line[512];
  bool found = false;
  while (!found && fgets(line, sizeof line, file)) {
    if (_strnicmp(line, key.c_str(), key.size()) != 0) continue;
    char* end = nullptr;
    const long value = strtol(line + key.size(), &end, 10);
    if (end == line + key.size()) continue;
    *code = static_cast<int>(value);
    found = true;
  }
  fclose(file);
  return found;
}

std::wstring DescribeVariant(const VARIANT& value) {
  const VARIANT* v = &value;
  std::wstring prefix;
  if (v->vt == (VT_BYREF | VT_VARIANT) && v->pvarVal) {
    prefix = L"ref:";
    v = v->pvarVal;
  }
  wchar_t number[64];
  switch (v->vt) {
    case VT_EMPTY:
      return prefix + L"empty";
    case VT_BSTR:
      return prefix + L"bstr:" + (v->bstrVal ? Escaped(v->bstrVal, SysStringLen(v->bstrVal)) : std::wstring());
    case VT_BOOL:
      return prefix + (v->boolVal != VARIANT_FALSE ? L"bool:1" : L"bool:0");
    case VT_I2:
      swprintf(number, 64, L"i2:%d", v->iVal);
      break;
    case VT_I4:
      swprintf(number, 64, L"i4:%ld", v->lVal);
      break;
    case VT_UI1:
      swprintf(number, 64, L"ui1:%u", v->bVal);
      break;
    case VT_UI2:
      swprintf(number, 64, L"ui2:%u", v->uiVal);
      break;
    case VT_UI4:
      swprintf(number, 64, L"ui4:%lu", v->ulVal);
      break;
    case VT_R8:
      swprintf(number, 64, L"r8:%g", v->dblVal);
      break;
    default:
      swprintf(number, 64, L"vt%u", v->vt);
      break;
  }
  return prefix + number;
}

}  // namespace rtauto
