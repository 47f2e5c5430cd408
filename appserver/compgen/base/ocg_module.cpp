// The generators' module handle and string-table reads.
#include "base/ocg_module.h"

namespace kxocg {

namespace {

HINSTANCE g_module = nullptr;

}  // namespace

HINSTANCE Module() { return g_module ? g_module : GetModuleHandleW(nullptr); }

void SetModule(HINSTANCE instance) { g_module = instance; }

std::wstring LoadText(UINT id) {
  const wchar_t* text = nullptr;
  const int length = LoadStringW(Module(), id, reinterpret_cast<wchar_t*>(&text), 0);
  return length > 0 && text ? std::wstring(text, static_cast<size_t>(length)) : std::wstring();
}

std::wstring Fill(const std::wstring& format, std::initializer_list<std::wstring> texts) {
  std::wstring out;
  auto next = texts.begin();
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == L'%' && i + 1 < format.size()) {
      const wchar_t c = format[i + 1];
      if (c == L's' || c == L'd' || c == L'i') {
        if (next != texts.end()) out += *next++;
        ++i;
        continue;
      }
      if (c == L'%') {
        out += L'%';
        ++i;
        continue;
      }
    }
    out += format[i];
  }
  return out;
}

}  // namespace kxocg
