// kxdevhost's operations on the last painter's columns view (GVCS) and
// control list view (GVCL):
//
//   --control-list          GVCL's items in list order, "NAME|KIND|TAG" a line, or "no list"
//   --control-list-sort COL a click on header COL (0 name, 1 tag) of GVCL's list: "sorted"
//   --grid-type ID ROW COL TEXT   the cell ROW, COL of view ID's grid made current, TEXT
//                           typed into it and Enter pressed: the cell's text afterwards, or
//                           "no grid"
// The grids take --send grid:ID and --describe grid:ID through the run group's targets.
#include "views55_ops.h"

#include <commctrl.h>

#include <cwchar>
#include <string>

#include "gvengine/gve_object.h"
#include "gvnetengine.h"
#include "host_ops.h"
#include "painter_ops.h"

namespace kxdevhost {

namespace {

constexpr wchar_t kListClass[] = L"KXListView32_100";
constexpr wchar_t kGridClass[] = L"kxgv170";

using KindFn = int(__stdcall*)(HWND, int, wchar_t*, int);

HWND Sheet() {
  HWND frame = PainterFrame();
  return frame ? GetParent(frame) : nullptr;
}

struct Search {
  const wchar_t* className;
  const wchar_t* property;
  HWND found;
};

BOOL CALLBACK Visit(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<Search*>(data);
  wchar_t name[64] = L"";
  GetClassNameW(window, name, 64);
  if (_wcsicmp(name, search->className) == 0 && (!search->property || GetPropW(window, search->property))) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

HWND FindChild(HWND parent, const wchar_t* className, const wchar_t* property) {
  Search search{className, property, nullptr};
  if (parent) EnumChildWindows(parent, Visit, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND ControlList() { return FindChild(Sheet(), kListClass, L"GVCL_View"); }

std::wstring ItemText(HWND list, int item, int column) {
  wchar_t text[512] = L"";
  LVITEMW entry{};
  entry.iSubItem = column;
  entry.pszText = text;
  entry.cchTextMax = 512;
  SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&entry));
  return text;
}

void OpControlList() {
  HWND list = ControlList();
  if (!list) {
    HostLine(L"no list");
    return;
  }
  auto kind = reinterpret_cast<KindFn>(reinterpret_cast<void*>(PainterExport("PGV_ControlListItemKind")));
  const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    wchar_t kindText[32] = L"";
    kind(list, i, kindText, 32);
    HostLine(ItemText(list, i, 0) + L"|" + kindText + L"|" + ItemText(list, i, 1));
  }
}

void OpControlListSort(const std::vector<std::wstring>& args, size_t& next) {
  const long column = TakeNumber(args, next, L"COL");
  HWND list = ControlList();
  if (!list) {
    HostLine(L"no list");
    return;
  }
  NMLISTVIEW click{};
  click.hdr.hwndFrom = list;
  click.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(list));
  click.hdr.code = LVN_COLUMNCLICK;
  click.iItem = -1;
  click.iSubItem = static_cast<int>(column);
  SendMessageW(GetParent(list), WM_NOTIFY, click.hdr.idFrom, reinterpret_cast<LPARAM>(&click));
  Settle();
  HostLine(L"sorted");
}

void OpGridType(const std::vector<std::wstring>& args, size_t& next) {
  const std::wstring id = TakeArgument(args, next, L"ID");
  const long row = TakeNumber(args, next, L"ROW");
  const long column = TakeNumber(args, next, L"COL");
  const std::wstring text = TakeArgument(args, next, L"TEXT");
  HWND grid = Views55Grid(id);
  if (!grid) {
    HostLine(L"no grid");
    return;
  }
  HMODULE engine = GetModuleHandleW(L"gvnetengine.dll");
  auto call = [engine](int ordinal) {
    return engine ? reinterpret_cast<void*>(GetProcAddress(engine, MAKEINTRESOURCEA(ordinal))) : nullptr;
  };
  auto setCell = reinterpret_cast<GV_PFN_gvWndSetCurrentCell>(call(GV_ORDINAL_gvWndSetCurrentCell));
  auto setText = reinterpret_cast<GV_PFN_gvWndSetEditText>(call(GV_ORDINAL_gvWndSetEditText));
  auto getItem = reinterpret_cast<GV_PFN_gvWndGetItemString>(call(GV_ORDINAL_gvWndGetItemString));
  if (!setCell || !setText || !getItem) Fail(L"the report engine lacks an export");
  // A click into the grid: the view becomes active and the cell current; the text is typed
  // into the cell's editor and Enter accepts it.
  SendMessageW(GetParent(grid), WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(GetAncestor(grid, GA_ROOT)),
               MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
  SetFocus(grid);
  setCell(grid, static_cast<int32_t>(row), static_cast<int32_t>(column));
  Settle();
  setText(grid, text.c_str());
  SendMessageW(grid, GV_MSG_ACCEPT_TEXT, 0, 0);
  Settle();
  wchar_t cell[1024] = L"";
  int32_t length = 1024;
  getItem(grid, static_cast<int32_t>(row), static_cast<int32_t>(column), 0, 0, cell, &length);
  HostLine(cell);
}

}  // namespace

HWND Views55Grid(const std::wstring& id) {
  HWND sheet = Sheet();
  if (!sheet) return nullptr;
  const std::wstring property = L"GVVIEW_" + id;
  HWND view = FindChild(sheet, L"CKXWS_View", property.c_str());
  return view ? FindChild(view, kGridClass, nullptr) : nullptr;
}

bool IsViews55Operation(const std::wstring& name, const std::vector<std::wstring>& args, size_t next) {
  (void)args;
  (void)next;
  return name == L"--control-list" || name == L"--control-list-sort" || name == L"--grid-type";
}

void Views55Operation(const std::wstring& name, const std::vector<std::wstring>& args, size_t& next) {
  if (!PainterFrame()) {
    while (HasArgument(args, next)) ++next;
    HostLine(L"no painter");
    return;
  }
  if (name == L"--control-list") OpControlList();
  else if (name == L"--control-list-sort") OpControlListSort(args, next);
  else if (name == L"--grid-type") OpGridType(args, next);
}

}  // namespace kxdevhost
