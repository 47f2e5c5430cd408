// kxdevhost's operations on the last painter's columns view (GVCS) and
// control list view (GVCL):
//
//   --control-list          GVCL's items in list order, "NAME|KIND|TAG" a line, or "no list"
//   --control-list-sort COL a click on header COL (0 name, 1 tag) of GVCL's list: "sorted"
//   --grid-type ID ROW COL TEXT   the cell ROW, COL of view ID's grid made current, TEXT
//                           typed into it and Enter pressed: the cell's text afterwards, or
//                           "no grid"
//   --grid-drag ID X Y TO TX TY   the left button pressed at X, Y of view ID's grid and the
//                           mouse moved 10 pixels on; the drag that starts is dropped at TX, TY
//                           of TO ("layout" the canvas, or a view id): "dragged" when a drag
//                           loop took the drop, else "no drag"
//   --control-list-rclick N       item N of GVCL's list selected and right-clicked (NM_RCLICK)
//   --control-list-drag N TO TX TY   a drag of item N of GVCL's list (LVN_BEGINDRAG), dropped
//                           as --grid-drag drops: "dragged" or "no drag"
//   --view-windows          a line for each view window shown in the painter's sheet, in
//                           window order: "ID WxH" (ID the view's mark, GVLO for the layout
//                           view, "view" for one without a mark) and, for each child window,
//                           " visible|hidden WxH COLOURS", COLOURS the number of distinct
//                           colours of its box on the screen (at most 9)
// The grids take --send grid:ID and --describe grid:ID through the run group's targets.
#include "views55_ops.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <string>
#include <vector>

#include "gvdesign/gvdesign.h"
#include "gvengine/gve_object.h"
#include "gvnetengine/gvnetengine.h"
#include "host_ops.h"
#include "painter_ops.h"

namespace kxdevhost {

namespace {

constexpr wchar_t kListClass[] = L"KXListView32_100";
constexpr wchar_t kGridClass[] = L"kxgv170";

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
  auto kind =
      reinterpret_cast<PGV_ControlListItemKindFn>(reinterpret_cast<void*>(PainterExport("PGV_ControlListItemKind")));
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

// The drag ops: the drop's window, "layout" the canvas, else a view's window by its id.
HWND DropWindow(const std::wstring& to) {
  if (to == L"layout") return PainterCanvas();
  if (to == L"GVCL") return ControlList();
  return FindChild(Sheet(), L"CKXWS_View", (L"GVVIEW_" + to).c_str());
}

// The drag-drop service's loop reads the mouse from the active window (a thread message
// when there is none): a move to the drop point and the release are queued for it before
// the drag starts. Answers the window they went to.
HWND QueueDrop(const std::wstring& to, long x, long y) {
  HWND target = DropWindow(to);
  if (!target) Fail(L"no drop window " + to);
  POINT point{x, y};
  ClientToScreen(target, &point);
  HWND capture = GetActiveWindow() ? GetActiveWindow() : GetForegroundWindow();
  if (capture) ScreenToClient(capture, &point);
  const LPARAM at = MAKELPARAM(point.x, point.y);
  if (capture) {
    PostMessageW(capture, WM_MOUSEMOVE, MK_LBUTTON, at);
    PostMessageW(capture, WM_LBUTTONUP, 0, at);
  } else {
    PostThreadMessageW(GetCurrentThreadId(), WM_MOUSEMOVE, MK_LBUTTON, at);
    PostThreadMessageW(GetCurrentThreadId(), WM_LBUTTONUP, 0, at);
  }
  return capture;
}

// "dragged" when a drag loop took the queued release, else "no drag" (the queue emptied).
void DragOutcome(HWND capture) {
  MSG left;
  const bool queued =
      PeekMessageW(&left, capture ? capture : reinterpret_cast<HWND>(-1), WM_LBUTTONUP, WM_LBUTTONUP, PM_REMOVE) != 0;
  if (queued)
    PeekMessageW(&left, capture ? capture : reinterpret_cast<HWND>(-1), WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE);
  Settle();
  HostLine(queued ? L"no drag" : L"dragged");
}

void OpGridDrag(const std::vector<std::wstring>& args, size_t& next) {
  const std::wstring id = TakeArgument(args, next, L"ID");
  const long x = TakeNumber(args, next, L"X"), y = TakeNumber(args, next, L"Y");
  const std::wstring to = TakeArgument(args, next, L"TO");
  const long tx = TakeNumber(args, next, L"TX"), ty = TakeNumber(args, next, L"TY");
  HWND grid = Views55Grid(id);
  if (!grid) {
    HostLine(L"no grid");
    return;
  }
  SendMessageW(GetParent(grid), WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(GetAncestor(grid, GA_ROOT)),
               MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
  SendMessageW(grid, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  HWND capture = QueueDrop(to, tx, ty);
  SendMessageW(grid, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x + 10, y + 10));
  SendMessageW(grid, WM_LBUTTONUP, 0, MAKELPARAM(x + 10, y + 10));
  DragOutcome(capture);
}

// A notification of GVCL's list about item N, sent to the list's parent as the list sends it.
void ListNotify(HWND list, UINT code, int item) {
  NMLISTVIEW notice{};
  notice.hdr.hwndFrom = list;
  notice.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(list));
  notice.hdr.code = code;
  notice.iItem = item;
  SendMessageW(GetParent(list), WM_NOTIFY, notice.hdr.idFrom, reinterpret_cast<LPARAM>(&notice));
}

void OpControlListRclick(const std::vector<std::wstring>& args, size_t& next) {
  const int item = static_cast<int>(TakeNumber(args, next, L"N"));
  HWND list = ControlList();
  if (!list) {
    HostLine(L"no list");
    return;
  }
  // The list selects the item under the right button before it reports the click.
  ListView_SetItemState(list, -1, 0, LVIS_SELECTED);
  ListView_SetItemState(list, item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  Settle();
  ListNotify(list, NM_RCLICK, item);
  Settle();
  HostLine(L"");
}

void OpControlListDrag(const std::vector<std::wstring>& args, size_t& next) {
  const int item = static_cast<int>(TakeNumber(args, next, L"N"));
  const std::wstring to = TakeArgument(args, next, L"TO");
  const long tx = TakeNumber(args, next, L"TX"), ty = TakeNumber(args, next, L"TY");
  HWND list = ControlList();
  if (!list) {
    HostLine(L"no list");
    return;
  }
  HWND capture = QueueDrop(to, tx, ty);
  ListNotify(list, LVN_BEGINDRAG, item);
  DragOutcome(capture);
}

// The distinct colours (up to 9) of the window's box as the screen shows it.
int ScreenColours(HWND window) {
  RECT box{};
  GetWindowRect(window, &box);
  const int width = box.right - box.left, height = box.bottom - box.top;
  if (width <= 0 || height <= 0) return 0;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP picture = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  std::vector<uint32_t> colours;
  if (picture && bits) {
    HGDIOBJ old = SelectObject(memory, picture);
    BitBlt(memory, 0, 0, width, height, screen, box.left, box.top, SRCCOPY);
    GdiFlush();
    const auto* pixels = static_cast<const uint32_t*>(bits);
    for (long i = 0; i < static_cast<long>(width) * height && colours.size() < 9; ++i) {
      const uint32_t pixel = pixels[i] & 0xFFFFFFu;
      if (std::find(colours.begin(), colours.end(), pixel) == colours.end()) colours.push_back(pixel);
    }
    SelectObject(memory, old);
  }
  if (picture) DeleteObject(picture);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return static_cast<int>(colours.size());
}

std::wstring Size(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  return std::to_wstring(client.right) + L"x" + std::to_wstring(client.bottom);
}

// The mark of a painter view's window: its GVVIEW_ property, GVLO for the layout view.
BOOL CALLBACK MarkProperty(HWND, LPWSTR name, HANDLE, ULONG_PTR data) {
  if (IS_INTRESOURCE(name) || wcsncmp(name, L"GVVIEW_", 7) != 0) return TRUE;
  *reinterpret_cast<std::wstring*>(data) = name + 7;
  return FALSE;
}

std::wstring ViewMark(HWND view) {
  std::wstring mark;
  EnumPropsExW(view, MarkProperty, reinterpret_cast<LPARAM>(&mark));
  if (!mark.empty()) return mark;
  if (GetPropW(view, L"PROPPGV")) return L"GVLO";
  for (HWND child = GetWindow(view, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (GetPropW(child, L"PROPPGV")) return L"GVLO";
  return L"view";
}

BOOL CALLBACK ShownView(HWND window, LPARAM data) {
  wchar_t name[64] = L"";
  GetClassNameW(window, name, 64);
  // The painter's own views and the development core's (the Properties view).
  if ((wcscmp(name, L"CKXWS_View") == 0 || wcscmp(name, L"CKX_View") == 0) && IsWindowVisible(window))
    reinterpret_cast<std::vector<HWND>*>(data)->push_back(window);
  return TRUE;
}

void OpViewWindows() {
  Settle();
  std::vector<HWND> views;
  EnumChildWindows(Sheet(), ShownView, reinterpret_cast<LPARAM>(&views));
  for (HWND view : views) {
    std::wstring line = ViewMark(view) + L" " + Size(view);
    for (HWND child = GetWindow(view, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      const bool shown = IsWindowVisible(child) != FALSE;
      line += std::wstring(L" ") + (shown ? L"visible " : L"hidden ") + Size(child) + L" " +
              std::to_wstring(shown ? ScreenColours(child) : 0);
    }
    HostLine(line);
  }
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
  return name == L"--control-list" || name == L"--control-list-sort" || name == L"--grid-type" ||
         name == L"--grid-drag" || name == L"--control-list-rclick" || name == L"--control-list-drag" ||
         name == L"--view-windows";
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
  else if (name == L"--grid-drag") OpGridDrag(args, next);
  else if (name == L"--control-list-rclick") OpControlListRclick(args, next);
  else if (name == L"--control-list-drag") OpControlListDrag(args, next);
  else if (name == L"--view-windows") OpViewWindows();
}

}  // namespace kxdevhost
