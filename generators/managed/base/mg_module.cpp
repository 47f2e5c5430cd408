#include "mg_module.h"

#include "kxgenshare/kxgenshare_build.h"

namespace kxmg {
namespace {

HMODULE g_module = nullptr;

std::wstring TextOf(HMODULE module, UINT id) {
  const wchar_t* text = nullptr;
  const int length = LoadStringW(module, id, reinterpret_cast<wchar_t*>(&text), 0);
  return length > 0 && text ? std::wstring(text, length) : std::wstring();
}

}  // namespace

HMODULE Module() { return g_module ? g_module : GetModuleHandleW(nullptr); }

void SetModule(HMODULE module) { g_module = module; }

std::wstring LoadText(UINT id) { return TextOf(Module(), id); }

std::wstring LoadShareText(UINT id) { return TextOf(h_KXBaseGenInstance, id); }

}  // namespace kxmg
