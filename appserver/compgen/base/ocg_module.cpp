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

}  // namespace kxocg
