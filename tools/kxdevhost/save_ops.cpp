// kxdevhost's report painter saves, on the last painter opened (gvdesign.dll's exports on
// its layout view and its frame's message 1110):
//
//   --save                     the report under its own name (PGV_SaveSource, 0): the result
//   --save-as-library LIB(ENTRY)  message 1110 with {entry ENTRY, path LIB}: the result, or
//                              "! not LIB(ENTRY)"
//   --query-save               PGV_QuerySave: 1 (the close stops) or 0
//   --modified                 "second=N new=N canvas=N" (PGV_SaveState)
// Without an open painter each prints "no painter".
#include "save_ops.h"

#include <windows.h>

#include <cstdint>
#include <cwchar>

#include "host_ops.h"
#include "painter_ops.h"

namespace kxdevhost {

namespace {

// The open request of message 1110: entry and path, 260 characters each, and the rest
// zero.
#pragma pack(push, 2)
struct SaveRequest {
  wchar_t entry[260];
  wchar_t path[260];
  uint16_t requestKind;
  const wchar_t* optionText;
  uint16_t recordKind;
};
#pragma pack(pop)

template <class Fn>
Fn Export(const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(PainterExport(name)));
}

}  // namespace

bool IsSaveOperation(const std::wstring& name) {
  return name == L"--save" || name == L"--save-as-library" || name == L"--query-save" || name == L"--modified";
}

void SaveOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t& next) {
  const std::wstring target = name == L"--save-as-library" ? TakeArgument(args, next, L"LIB(ENTRY)") : L"";
  HWND view = PainterView();
  if (!PainterFrame() || !view) {
    HostLine(L"no painter");
    return;
  }
  if (name == L"--save") {
    HostLine(std::to_wstring(Export<int32_t(__stdcall*)(HWND, int32_t)>("PGV_SaveSource")(view, 0)));
  } else if (name == L"--query-save") {
    HostLine(std::to_wstring(Export<int32_t(__stdcall*)(HWND)>("PGV_QuerySave")(view)));
  } else if (name == L"--modified") {
    int32_t second = 0, isNew = 0, canvas = 0;
    Export<int32_t(__stdcall*)(HWND, int32_t*, int32_t*, int32_t*)>("PGV_SaveState")(view, &second, &isNew, &canvas);
    HostLine(L"second=" + std::to_wstring(second) + L" new=" + std::to_wstring(isNew) + L" canvas=" +
             std::to_wstring(canvas));
  } else {
    const size_t open = target.rfind(L'(');
    if (open == std::wstring::npos || open == 0 || target.back() != L')' || open + 2 >= target.size()) {
      HostLine(L"! not LIB(ENTRY)");
      return;
    }
    SaveRequest save{};
    const std::wstring library = WinePathOf(target.substr(0, open));
    const std::wstring entry = target.substr(open + 1, target.size() - open - 2);
    if (library.size() >= 260 || entry.size() >= 260) {
      HostLine(L"! not LIB(ENTRY)");
      return;
    }
    wcscpy(save.path, library.c_str());
    wcscpy(save.entry, entry.c_str());
    HostLine(std::to_wstring(SendMessageW(PainterFrame(), 1110, 0, reinterpret_cast<LPARAM>(&save))));
  }
}

}  // namespace kxdevhost
