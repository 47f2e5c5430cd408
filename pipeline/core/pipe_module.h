// The module that holds the pipeline painter's strings, menus and dialogs: kxpipepainter.dll,
// or the program a unit test links the painter into; and the text helpers every file uses.
#pragma once

#include <windows.h>

#include <string>

namespace kxpp {

// Set by DllMain.
void SetModule(HMODULE module);
// The module set, else the one this code was linked into.
HMODULE ThisModule();

// String `id` of the module, empty when it has none.
std::wstring Text(UINT id);
// String `id` used as a printf format for the arguments (at most 4096 characters).
std::wstring Format(UINT id, ...);
std::wstring FormatText(const wchar_t* format, ...);

// A wait cursor for the life of the object; the previous cursor (the arrow when there was
// none) comes back on every path.
class WaitCursor {
 public:
  WaitCursor() : previous_(SetCursor(LoadCursorW(nullptr, IDC_WAIT))) {}
  ~WaitCursor() { SetCursor(previous_ ? previous_ : LoadCursorW(nullptr, IDC_ARROW)); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  HCURSOR previous_;
};

// A function of a deliverable the painter loads by name (their exports are undecorated), or
// null when the module or the function is missing.
template <class Fn>
Fn Export(const wchar_t* module, const char* name) {
  HMODULE handle = LoadLibraryW(module);
  return handle ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(handle, name))) : nullptr;
}

}  // namespace kxpp
