// Operations on the cell selection of the report's control window, through the
// engine's named entry points (no table slot gives them).
#include <type_traits>

#include "session.h"

namespace gvtool {
namespace {

// An entry point of the engine the tool loaded, by name; null when it is missing.
template <class Function>
Function Entry(const char* name) {
  HMODULE module = GetModuleHandleW(L"gvnetengine.dll");
  return module ? reinterpret_cast<Function>(reinterpret_cast<void (*)(void)>(GetProcAddress(module, name))) : nullptr;
}

// The control window, made first if needed; null (with the reason printed) without one.
HWND ControlWindow(Session& session) {
  HWND window = session.EnsureWindow();
  if (!window) Print(L"the control window could not be made");
  return window;
}

// --cells TEXT: sets the selection from its description; 1 read, 0 refused.
void Cells(Session& session, const std::vector<std::wstring>& args) {
  HWND window = ControlWindow(session);
  if (!window) return;
  auto set = Entry<GV_PFN_gvWndSetCellSelection>("gvWndSetCellSelection");
  Print(set ? Number(set(window, args[0].c_str())) : L"!");
}

// --get-cells and --copy-cells: the description, and the selected cells' texts (tab
// between cells, carriage return and line feed between rows).
void PrintSelectionText(Session& session, const char* name) {
  HWND window = ControlWindow(session);
  if (!window) return;
  auto get = Entry<GV_PFN_gvWndGetCellSelection>(name);
  Print(get ? TakeText(session.instance(), get(window)) : L"!");
}
void GetCells(Session& session, const std::vector<std::wstring>&) {
  PrintSelectionText(session, "gvWndGetCellSelection");
}
void CopyCells(Session& session, const std::vector<std::wstring>&) {
  PrintSelectionText(session, "gvWndGetSelectedCellText");
}

static_assert(std::is_same_v<GV_PFN_gvWndGetCellSelection, GV_PFN_gvWndGetSelectedCellText>);

const ToolOperation kOperations[] = {
    {L"--cells", 1, 0, Cells, "--cells TEXT           selects cells by a description (2/4/a/b;7/7/c): 1, or 0 refused"},
    {L"--get-cells", 0, 0, GetCells, "--get-cells            the description of the selected cells"},
    {L"--copy-cells", 0, 0, CopyCells,
     "--copy-cells           the selected cells' texts: tabs between cells, CR LF between rows"},
};
const ToolOperationTable kTable(kOperations, std::size(kOperations));

}  // namespace
}  // namespace gvtool
