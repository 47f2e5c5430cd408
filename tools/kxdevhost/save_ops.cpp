// kxdevhost's report painter saves, on the last painter opened (gvdesign.dll's exports on
// its layout view and its frame's message 1110):
//
//   --save                     the shell's Save (PGV_SaveReport, 0): a report kept in a file
//                              under its own name, one kept in a library into its entry
//   --save-as                  the shell's Save As (PGV_SaveReport, 1), through the library's
//                              save dialog or the file dialog
//   --save-container PATH      into a new compound file PATH, committed (PGV_SaveContainer)
//   --saveas-answer LIB ENTRY COMMENT|-  the next save dialog's answer (- no comment)
//   --save-as-library LIB(ENTRY)  message 1110 with {entry ENTRY, path LIB}: the result, or
//                              "! not LIB(ENTRY)"
//   --query-save               PGV_QuerySave: 1 (the close stops) or 0
//   --modified                 "second=N new=N canvas=N" (PGV_SaveState)
// Without an open painter each prints "no painter".
#include "save_ops.h"

#include <windows.h>

#include <cstdint>
#include <cwchar>

#include "gvdesign/gvdesign.h"
#include "host_ops.h"
#include "painter_ops.h"

namespace kxdevhost {

namespace {

template <class Fn>
Fn Export(const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(PainterExport(name)));
}

}  // namespace

bool IsSaveOperation(const std::wstring& name) {
  return name == L"--save" || name == L"--save-as" || name == L"--save-container" || name == L"--saveas-answer" ||
         name == L"--save-as-library" || name == L"--query-save" || name == L"--modified";
}

void SaveOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t& next) {
  if (name == L"--saveas-answer") {
    const std::wstring library = WinePathOf(TakeArgument(args, next, L"LIB"));
    const std::wstring entry = TakeArgument(args, next, L"ENTRY");
    const std::wstring comment = TakeArgument(args, next, L"COMMENT|-");
    QueueKindAnswer(L"save-object", library + L"\t" + entry + L"\t" + (comment == L"-" ? L"" : comment));
    return;
  }
  const std::wstring target = name == L"--save-as-library"  ? TakeArgument(args, next, L"LIB(ENTRY)")
                              : name == L"--save-container" ? WinePathOf(TakeArgument(args, next, L"PATH"))
                                                            : L"";
  HWND view = PainterView();
  if (!PainterFrame() || !view) {
    HostLine(L"no painter");
    return;
  }
  if (name == L"--save" || name == L"--save-as") {
    HostLine(std::to_wstring(Export<PGV_SaveReportFn>("PGV_SaveReport")(view, name == L"--save-as")));
  } else if (name == L"--save-container") {
    HostLine(std::to_wstring(Export<PGV_SaveContainerFn>("PGV_SaveContainer")(view, target.c_str())));
  } else if (name == L"--query-save") {
    HostLine(std::to_wstring(Export<PGV_QuerySaveFn>("PGV_QuerySave")(view)));
  } else if (name == L"--modified") {
    int32_t second = 0, isNew = 0, canvas = 0;
    Export<PGV_SaveStateFn>("PGV_SaveState")(view, &second, &isNew, &canvas);
    HostLine(L"second=" + std::to_wstring(second) + L" new=" + std::to_wstring(isNew) + L" canvas=" +
             std::to_wstring(canvas));
  } else {
    const size_t open = target.rfind(L'(');
    if (open == std::wstring::npos || open == 0 || target.back() != L')' || open + 2 >= target.size()) {
      HostLine(L"! not LIB(ENTRY)");
      return;
    }
    // The open request of message 1110: entry and path, and the rest zero.
    GvOpenRequest save{};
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
