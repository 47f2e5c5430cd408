// Painter frames: each painter's frame window lives in a sheet, a top-level window with the
// painter's menu, in place of the IDE's MDI child. The sheet keeps its frame filling its
// client, asks it before closing and hands it the menu's commands. The command states and
// pane texts the painters set are kept per frame.
#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <map>
#include <string>
#include <vector>

#include "kxs_internal.h"
#include "kxsystem.h"

namespace {

// Makes a two-window pair for each painter, an outer sheet that owns the menu and an inner child
// that runs the painter's own window procedure, and keeps what painters set about themselves.
// Callers hold the inner frame's handle; the sheet is found as its parent, and the frame as the
// sheet's first child. SyGetFrameWindow creates the pair and lists the frame, and SheetProc passes
// size, close and menu messages inward. The setters file their values in g_states under the frame,
// from where the getters read them back. Forget drops both records when the frame goes.
const wchar_t kSheetClass[] = L"KXS_PainterSheet";
constexpr int kSheetWidth = 800, kSheetHeight = 600;

// What painters have set for one frame. An entry comes into being with the first setter that names
// the frame, so a getter that finds none treats the value as not set.
struct FrameState {
  std::map<UINT, int> commands;
  std::map<int, std::wstring> panes;
  std::map<int, std::wstring> statusItems;
  // Written by both SyPainterCommand and SyPainterNotify, so for one control the later call of
  // either replaces the earlier value.
  std::map<UINT, intptr_t> bar;
  std::map<int, intptr_t> toolbarItems;
  std::map<UINT, UINT> toolbarSwaps;  // a toolbar button's command -> the command it shows
  UINT commandSet = 0;
  LOGFONTW font{};
  // Tells a font that was set from the zeroed `font` a new state starts with.
  bool hasFont = false;
};

// Holds the frames, not their sheets. The order decides which painter SyFindOpenPainter asks
// first.
std::vector<HWND> g_frames;  // oldest first
std::map<HWND, FrameState> g_states;

// Relies on the frame being the sheet's only direct child. It gives null while the sheet is being
// created, which is why SheetProc checks the frame before using it.
HWND FrameOfSheet(HWND sheet) { return GetWindow(sheet, GW_CHILD); }

// May run twice for one frame, on closing and again on the destroy notice; the second run finds
// nothing and changes nothing.
void Forget(HWND frame) {
  g_frames.erase(std::remove(g_frames.begin(), g_frames.end(), frame), g_frames.end());
  g_states.erase(frame);
}

LRESULT CALLBACK SheetProc(HWND sheet, UINT message, WPARAM wparam, LPARAM lparam) {
  HWND frame = FrameOfSheet(sheet);
  switch (message) {
    case WM_SIZE:
      if (frame) MoveWindow(frame, 0, 0, LOWORD(lparam), HIWORD(lparam), TRUE);
      return 0;
    case WM_CLOSE:
      // The painter decides: a nonzero answer to WM_CLOSE keeps the sheet and frame open, 0 lets
      // both go.
      if (frame && SendMessageW(frame, WM_CLOSE, 0, 0) != 0) return 0;
      // The records go before the windows do, so that nothing looks up a frame that is half
      // destroyed.
      if (frame) Forget(frame);
      DestroyWindow(sheet);
      return 0;
    // Windows sends menu messages to the window that owns the menu, here the sheet, while the code
    // that handles them is the frame's procedure.
    case WM_COMMAND:
    case WM_INITMENU:
    case WM_INITMENUPOPUP:
      if (frame) return SendMessageW(frame, message, wparam, lparam);
      break;
    case WM_PARENTNOTIFY:
      // Covers a frame destroyed without the sheet's WM_CLOSE. The handle is compared because
      // controls deeper inside the frame can send the same notice.
      if (LOWORD(wparam) == WM_DESTROY && reinterpret_cast<HWND>(lparam) == frame) Forget(frame);
      break;
    default:
      break;
  }
  return DefWindowProcW(sheet, message, wparam, lparam);
}

bool RegisterSheet(HINSTANCE instance) {
  WNDCLASSW existing{};
  // Registering a name twice fails, so an existing class counts as success and the second painter
  // can open.
  if (GetClassInfoW(instance, kSheetClass, &existing)) return true;
  WNDCLASSW wc{};
  wc.lpfnWndProc = SheetProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
  wc.lpszClassName = kSheetClass;
  return RegisterClassW(&wc) != 0;
}

// One frame class per window procedure and module.
std::wstring FrameClass(const SyFrameDescriptor* descriptor) {
  // The name carries both addresses, so painters that share a procedure and module share a class,
  // and others never collide. An empty result means the registration failed.
  wchar_t name[64];
  swprintf(name, 64, L"KXS_PainterFrame_%p_%p", reinterpret_cast<void*>(descriptor->windowProcedure),
           reinterpret_cast<void*>(descriptor->instance));
  WNDCLASSW existing{};
  if (GetClassInfoW(GetModuleHandleW(nullptr), name, &existing)) return name;
  WNDCLASSW wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = descriptor->windowProcedure;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = name;
  return RegisterClassW(&wc) ? name : L"";
}

// Brings a command's state bits to the menu: 2 grays, 4 checks, 8 unchecks. State 6 gives a
// grayed, checked item; state 0 enables it and leaves its check mark as it was. With 4 and 8 both
// set, the uncheck comes last and wins.
void ApplyState(HWND frame, UINT command, int state) {
  HMENU menu = SyGetFrameMenu(nullptr, frame);
  if (!menu) return;
  EnableMenuItem(menu, command, MF_BYCOMMAND | ((state & 2) ? MF_GRAYED : MF_ENABLED));
  if (state & 4) CheckMenuItem(menu, command, MF_BYCOMMAND | MF_CHECKED);
  if (state & 8) CheckMenuItem(menu, command, MF_BYCOMMAND | MF_UNCHECKED);
}

}  // namespace

// Creates the sheet and its frame and returns the frame, or null with nothing left behind but the
// registered classes.
KXSAPI HWND SyGetFrameWindow(SyIdeContext* context, const SyFrameDescriptor* descriptor) {
  if (!descriptor || !descriptor->windowProcedure) return nullptr;
  HINSTANCE self = GetModuleHandleW(nullptr);
  if (!RegisterSheet(self)) return nullptr;
  const std::wstring frameClass = FrameClass(descriptor);
  if (frameClass.empty()) return nullptr;
  HMENU menu = descriptor->instance && descriptor->menu
                   ? LoadMenuW(descriptor->instance, MAKEINTRESOURCEW(descriptor->menu))
                   : nullptr;
  RECT box{0, 0, kSheetWidth, kSheetHeight};
  // Grows the box so that 800 by 600 is the client area; the menu flag adds room for the menu row.
  AdjustWindowRect(&box, WS_OVERLAPPEDWINDOW, menu != nullptr);
  HWND owner = context ? context->mainWindow : nullptr;
  HWND sheet = CreateWindowExW(0, kSheetClass, L"", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, box.right - box.left,
                               box.bottom - box.top, owner, menu, self, nullptr);
  if (!sheet) {
    // Until a window has taken the menu it must be destroyed by hand. Once the sheet exists,
    // destroying the sheet takes the menu along.
    if (menu) DestroyMenu(menu);
    return nullptr;
  }
  RECT client{};
  GetClientRect(sheet, &client);
  HWND frame = CreateWindowExW(0, frameClass.c_str(), L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0,
                               0, client.right, client.bottom, sheet, nullptr, self, nullptr);
  if (!frame) {
    DestroyWindow(sheet);
    return nullptr;
  }
  // Listed only now, so messages the frame handles during its own creation cannot find it through
  // SyFindOpenPainter or SyOpenPainters.
  g_frames.push_back(frame);
  ShowWindow(sheet, SW_SHOWNOACTIVATE);
  return frame;
}

KXSAPI HMENU SyGetFrameMenu(void*, HWND frame) {
  HWND sheet = frame ? GetParent(frame) : nullptr;
  return sheet ? GetMenu(sheet) : nullptr;
}

KXSAPI HWND SyFindOpenPainter(SyIdeContext*, UINT message, WPARAM wparam, void* request) {
  // Works on a copy, since a painter may open or close frames while it answers and so change
  // g_frames. A frame closed meanwhile fails the IsWindow test.
  const std::vector<HWND> frames = g_frames;
  for (HWND frame : frames) {
    if (!IsWindow(frame)) continue;
    // The first nonzero answer ends the search and is itself the window handle returned.
    if (LRESULT answer = SendMessageW(frame, message, wparam, reinterpret_cast<LPARAM>(request)))
      return reinterpret_cast<HWND>(answer);
  }
  return nullptr;
}

// Fills at most `size` handles but returns the full number: 3 open frames and a size of 2 fill two
// and return 3. A null array just counts.
KXSAPI int SyOpenPainters(HWND* frames, int size) {
  int count = 0;
  for (HWND frame : g_frames) {
    if (!IsWindow(frame)) continue;
    if (frames && count < size) frames[count] = frame;
    ++count;
  }
  return count;
}

// The state is kept even when the frame has no menu, so SyGetCommandState can still report it.
KXSAPI void SySetCommandState(void*, HWND frame, UINT command, int state) {
  g_states[frame].commands[command] = state;
  ApplyState(frame, command, state);
}

KXSAPI int SyGetCommandState(HWND frame, UINT command) {
  auto found = g_states.find(frame);
  if (found == g_states.end()) return -1;
  auto state = found->second.commands.find(command);
  return state == found->second.commands.end() ? -1 : state->second;
}

KXSAPI void SySetPaneText(void*, HWND frame, const wchar_t* text, int pane) {
  g_states[frame].panes[pane] = text ? text : L"";
}

// Returns the text's full length even when the copy was cut to fit, so a result of `size` or more
// tells of a cut. -1 means that the pane was never set, 0 that it was set empty.
KXSAPI int SyGetPaneText(HWND frame, int pane, wchar_t* buffer, int size) {
  auto found = g_states.find(frame);
  if (found == g_states.end()) return -1;
  auto text = found->second.panes.find(pane);
  if (text == found->second.panes.end()) return -1;
  if (buffer && size > 0) {
    wcsncpy(buffer, text->second.c_str(), static_cast<size_t>(size) - 1);
    buffer[size - 1] = L'\0';
  }
  return static_cast<int>(text->second.size());
}

// The menu bar does not repaint by itself after items change, so it is redrawn here.
KXSAPI void SyRefreshCommandUI(SyIdeContext*, HWND frame) {
  HWND sheet = frame ? GetParent(frame) : nullptr;
  if (sheet && GetMenu(sheet)) DrawMenuBar(sheet);
}

KXSAPI LRESULT SyStatusBarLayout(HWND, SyIdeContext*, HWND, void* parts) { return reinterpret_cast<LRESULT>(parts); }

KXSAPI void SySetStatusItem(SyIdeContext*, HWND frame, int item, const wchar_t* text) {
  if (!frame) return;
  g_states[frame].statusItems[item] = text ? text : L"";
  if (kxs::TheHost().reportStatus)
    kxs::Report(KXS_EVENT_STATUS_ITEM, static_cast<uint32_t>(item), 0, 0, nullptr, text ? text : L"");
}

KXSAPI int SyGetStatusItem(HWND frame, int item, wchar_t* buffer, int size) {
  auto found = g_states.find(frame);
  if (found == g_states.end()) return -1;
  auto text = found->second.statusItems.find(item);
  if (text == found->second.statusItems.end()) return -1;
  if (buffer && size > 0) {
    wcsncpy(buffer, text->second.c_str(), static_cast<size_t>(size) - 1);
    buffer[size - 1] = L'\0';
  }
  return static_cast<int>(text->second.size());
}

KXSAPI void SyAttachChild(SyIdeContext*, void*) {}

KXSAPI void SyPainterCommand(void*, HWND frame, UINT control, intptr_t value) { g_states[frame].bar[control] = value; }

KXSAPI void SyPainterNotify(void*, HWND frame, UINT control, intptr_t value) { g_states[frame].bar[control] = value; }

KXSAPI void SyPainterFont(void*, HWND frame, const LOGFONTW* font) {
  if (!font) return;
  FrameState& state = g_states[frame];
  state.font = *font;
  state.font.lfFaceName[LF_FACESIZE - 1] = L'\0';
  state.hasFont = true;
}

KXSAPI void SySetFontTools(SyIdeContext*, HWND frame, const LOGFONTW* font) {
  if (frame) SyPainterFont(nullptr, frame, font);
}

// Follows a button through successive swaps. Replacing 10 by 20 stores 10 -> 20; replacing 20 by
// 30 finds button 10 and stores 10 -> 30; replacing 30 by 10 restores the button and erases the
// entry.
KXSAPI void SyFrameSetToolbars(SyIdeContext*, HWND frame, UINT replaced, UINT replacing) {
  if (!frame) return;
  std::map<UINT, UINT>& swaps = g_states[frame].toolbarSwaps;
  // The button that shows `replaced` now, whichever command it was made with.
  UINT button = replaced;
  for (const auto& swap : swaps)
    if (swap.second == replaced) button = swap.first;
  if (button == replacing) swaps.erase(button);
  else swaps[button] = replacing;
  if (kxs::TheHost().reportStatus) {
    wchar_t text[32];
    swprintf(text, 32, L"%u %u", replaced, replacing);
    kxs::Report(KXS_EVENT_TOOLBAR, replaced, replacing, 0, nullptr, text);
  }
}

// A command without a swap shows itself, so it comes back unchanged.
KXSAPI UINT SyGetFrameToolbarButton(HWND frame, UINT command) {
  auto found = g_states.find(frame);
  if (found == g_states.end()) return command;
  auto swap = found->second.toolbarSwaps.find(command);
  return swap == found->second.toolbarSwaps.end() ? command : swap->second;
}

KXSAPI void SySetPainterMode(SyIdeContext*, HWND frame, UINT commandSet) {
  if (frame) g_states[frame].commandSet = commandSet;
}

KXSAPI UINT SyGetPainterMode(HWND frame) {
  auto found = g_states.find(frame);
  return found == g_states.end() ? 0 : found->second.commandSet;
}

KXSAPI void SyPainterToolbarItem(SyIdeContext*, HWND frame, int kind, intptr_t value) {
  g_states[frame].toolbarItems[kind] = value;
}

namespace {

// The value kept under `key` in one of a frame's maps: 1 when there is one.
template <typename Key>
int FindKept(HWND frame, std::map<Key, intptr_t> FrameState::*table, Key key, intptr_t* value) {
  auto found = g_states.find(frame);
  if (found == g_states.end()) return 0;
  const auto& kept = found->second.*table;
  auto item = kept.find(key);
  if (item == kept.end()) return 0;
  if (value) *value = item->second;
  return 1;
}

}  // namespace

KXSAPI int SyGetPainterBar(HWND frame, UINT control, intptr_t* value) {
  return FindKept(frame, &FrameState::bar, control, value);
}

KXSAPI int SyGetPainterToolbarItem(HWND frame, int kind, intptr_t* value) {
  return FindKept(frame, &FrameState::toolbarItems, kind, value);
}

KXSAPI int SyGetPainterFont(HWND frame, LOGFONTW* font) {
  auto found = g_states.find(frame);
  if (found == g_states.end() || !found->second.hasFont) return 0;
  if (font) *font = found->second.font;
  return 1;
}

// 1 only while the painter's sheet is visible and enabled; a sheet disabled, say, by a modal
// dialog gives 0.
KXSAPI int SyPainterQuery(SyIdeContext*, HWND frame) {
  if (!frame || !IsWindow(frame)) return 0;
  HWND sheet = GetParent(frame);
  return sheet && IsWindowVisible(sheet) && IsWindowEnabled(sheet) ? 1 : 0;
}
