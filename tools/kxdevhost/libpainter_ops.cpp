// kxdevhost's --libpainter group (libpainter_ops.h).
#include "libpainter_ops.h"

#include <windows.h>

#include <cwchar>
#include <string>
#include <utility>

#include "browser_ops.h"
#include "host_ops.h"
#include "kxlibrary/kxbrowserview.h"
#include "kxsystem.h"
#include "drag_ops.h"
#include "lookup_ops.h"
#include "painter_ops.h"
#include "target_ops.h"
#include "view_state_ops.h"

namespace {

// Drives the painter window that kxlibrary.dll creates and reports the outcome of each verb as
// text on the host. Open stores the window in g_window, and the later verbs reach it through
// Window(), so a painter that has gone away is reported as missing instead of being used. View and
// Hold both go through UseView, which can also hand out a browser reference. A held reference is
// independent of the window and outlives Close until ReleaseHeld, the next Hold or the shutdown
// gives it back.
HWND g_window = nullptr;
IUB_Browser* g_held = nullptr;  // a view's browser kept by --libpainter hold

// The static handle belongs to one instantiation, so LoadBeside runs once per function type and
// its result, even a null one, is kept for that type. A library that did not load and an export
// that is not there end in the same Fail.
template <class Fn>
Fn LibraryEntry(const char* name) {
  static HMODULE library = kxdevhost::LoadBeside(L"kxlibrary.dll");
  auto entry = library ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(library, name))) : nullptr;
  if (!entry) kxdevhost::Fail(L"kxlibrary.dll lacks an export of the library painter");
  return entry;
}

using CreateFn = HWND(WINAPI*)(uint32_t, uint32_t, uint32_t, uint32_t, SyIdeContext*);
using LayoutFn = int(WINAPI*)(HWND, wchar_t*, int);
using UseViewFn = HRESULT(WINAPI*)(HWND, int, IUB_Browser**, HWND*);

// g_window can outlast its window, for instance when the painter is closed from its own frame, so
// callers ask here and never read the variable directly.
HWND Window() { return g_window && IsWindow(g_window) ? g_window : nullptr; }

void Open(GitSvnHost& host) {
  uint32_t mode = 0;
  // Base 0 lets MODE be written in decimal or in hex: 1025 and 0x401 open the same pane. Without
  // an argument the mode stays 0.
  if (host.moreArguments()) mode = static_cast<uint32_t>(wcstoul(host.take(L"MODE").c_str(), nullptr, 0));
  auto create = LibraryEntry<CreateFn>("PL_Create");
  // The painter's browsers take their pictures from the IDE's image service.
  kxdevhost::EnsureBrowserServices();
  HWND made = create(0, mode, 0, 0, SyGetIdeContext());
  if (made) {
    // Stored on success only, so a failed open leaves the earlier painter as the current one.
    g_window = made;
    // Mode 1025 is a pane and not a docked form, so the last painter's frame stays what it was.
    if (mode != 1025) kxdevhost::SetPainterFrame(made);
  }
  kxdevhost::Settle();
  host.line(made ? L"opened" : L"not opened");
}

// The tree or list view made the painter's command view, with its browser (a reference of
// the caller's, or null); null when the painter has no such view.
HWND UseView(const std::wstring& which, IUB_Browser** browser) {
  HWND view = nullptr;
  auto use = LibraryEntry<UseViewFn>("PL_PainterUseView");
  // The export takes 1 for the list and 0 for the tree. It is not called at all without a live
  // painter, and then browser keeps the null its caller set.
  if (!Window() || FAILED(use(Window(), which == L"list" ? 1 : 0, browser, &view))) return nullptr;
  return view;
}

// The painter window destroyed, if there is one.
void DestroyPainter() {
  // Going through Window() keeps DestroyWindow from being called on a handle whose window is
  // already gone.
  if (HWND window = Window()) DestroyWindow(window);
  g_window = nullptr;
}

void View(GitSvnHost& host) {
  const std::wstring which = host.take(L"tree|list");
  if (which != L"tree" && which != L"list") kxdevhost::Fail(L"--libpainter view takes tree or list");
  IUB_Browser* browser = nullptr;
  HWND view = UseView(which, &browser);
  if (!view) {
    host.line(L"no view");
    return;
  }
  SetFocus(view);
  if (browser) {
    kxdevhost::AdoptBrowser(browser, which == L"list");
    // Gives back the reference UseView handed out, after AdoptBrowser has had the pointer; browser
    // must not be used below this line.
    browser->Release();
  }
  kxdevhost::Settle();
  host.line(L"view " + which);
}

void Hold(GitSvnHost& host) {
  const std::wstring which = host.take(L"tree|list");
  if (which != L"tree" && which != L"list") kxdevhost::Fail(L"--libpainter hold takes tree or list");
  IUB_Browser* browser = nullptr;
  // A view without a browser counts as "no view" here, whereas View accepts it. The view becomes
  // the command view in this case too, but does not get the focus.
  if (!UseView(which, &browser) || !browser) {
    host.line(L"no view");
    return;
  }
  // The old reference goes only after the new one has arrived: a failed hold keeps what was held,
  // and holding the same browser twice never drops its last reference in between.
  if (g_held) g_held->Release();
  g_held = browser;
  host.line(L"held");
}

void Close(GitSvnHost& host) {
  if (!Window()) {
    host.line(L"no painter");
    return;
  }
  // A browser kept by Hold is left alone, so a later release can show how many references remain
  // once the window is gone.
  DestroyPainter();
  kxdevhost::Settle();
  host.line(L"closed");
}

void ReleaseHeld(GitSvnHost& host) {
  if (!g_held) {
    host.line(L"nothing held");
    return;
  }
  // Release answers the references that remain, so "released 0" means the held one was the last.
  // The pointer is cleared at once so that it is not released again at shutdown.
  const ULONG left = g_held->Release();
  g_held = nullptr;
  host.line(L"released " + std::to_wstring(left));
}

void Layout(GitSvnHost& host) {
  auto layout = LibraryEntry<LayoutFn>("PL_PainterLayout");
  // The first call passes no buffer and only asks for the length; -1 stands in for a missing
  // painter, so both failures share one branch.
  const int length = Window() ? layout(Window(), nullptr, 0) : -1;
  if (length < 0) {
    host.line(L"no painter");
    return;
  }
  // One more character than the length leaves room for the terminator, which the resize below cuts
  // off again: a length of 12 gives a buffer of 13 and a line of 12.
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  layout(Window(), text.data(), length + 1);
  text.resize(static_cast<size_t>(length));
  host.line(text);
}

// The docked views' windows: the tree's and the list's, or null.
HWND FindViewWindow(HWND parent, int which) {
  int seen = 0;
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    wchar_t name[64] = L"";
    GetClassNameW(child, name, 64);
    // The index advances only on a matching class. With which = 1 the first match is passed over
    // at seen = 0 and the second is returned at seen = 1.
    if (wcscmp(name, L"_PLViewClass_") == 0 && seen++ == which) return child;
  }
  // Direct children are tried first, then each subtree. The count starts anew in every parent, so
  // the second view is found only beside a first one under the same parent.
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (HWND found = FindViewWindow(child, which)) return found;
  return nullptr;
}

// The lowest window that holds both windows.
HWND CommonParent(HWND a, HWND b) {
  // IsChild also accepts deeper descendants, so the first hit on the way up from a is the lowest
  // common one.
  for (HWND up = GetParent(a); up; up = GetParent(up))
    if (IsChild(up, b)) return up;
  return nullptr;
}

// The bar between the tree and the list dragged to X (the painter window's client).
void Split(GitSvnHost& host) {
  const int x = static_cast<int>(wcstol(host.take(L"X").c_str(), nullptr, 0));
  HWND painter = Window();
  HWND tree = painter ? FindViewWindow(painter, 0) : nullptr;
  HWND list = painter ? FindViewWindow(painter, 1) : nullptr;
  HWND tiled = tree && list ? CommonParent(tree, list) : nullptr;
  if (!tiled) {
    host.line(L"no bar");
    return;
  }
  // Both views' windows as the tiled container sees them: the bar lies between.
  RECT left{}, right{};
  // Climbs from each view to the direct child of the container that holds it. Both loops end
  // because CommonParent has shown that the container is above both windows.
  HWND a = tree, b = list;
  while (GetParent(a) != tiled) a = GetParent(a);
  while (GetParent(b) != tiled) b = GetParent(b);
  GetWindowRect(a, &left);
  GetWindowRect(b, &right);
  // Window rectangles are in screen coordinates; a count of 2 converts both corners of the
  // rectangle to the container's client area.
  MapWindowPoints(nullptr, tiled, reinterpret_cast<POINT*>(&left), 2);
  MapWindowPoints(nullptr, tiled, reinterpret_cast<POINT*>(&right), 2);
  // Child order says nothing about position, so the rectangles are sorted by their left edge
  // before the gap is measured.
  if (left.left > right.left) std::swap(left, right);
  // Aims at the middle of the gap: a left view ending at 200 and a right one starting at 206 give
  // 203.
  const int barX = (left.right + right.left) / 2, y = (left.top + left.bottom) / 2;
  POINT to{x, y};
  MapWindowPoints(painter, tiled, &to, 1);
  // The mouse messages are sent, not posted, so the container handles press, move and release in
  // this order before Settle runs.
  SendMessageW(tiled, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(barX, y));
  SendMessageW(tiled, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
  SendMessageW(tiled, WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
  kxdevhost::Settle();
  host.line(L"split");
}

// The painter window's pixels on the screen, its sheet in front.
void Picture(GitSvnHost& host) {
  const std::wstring file = host.takePath(L"FILE");
  HWND painter = Window();
  if (!painter) {
    host.line(L"no painter");
    return;
  }
  HWND top = GetAncestor(painter, GA_ROOT);
  // The pixels are read from the screen, so a window lying over the painter would end up in the
  // picture; Settle then lets the repaint finish.
  SetForegroundWindow(top ? top : painter);
  kxdevhost::Settle();
  RECT box{};
  GetWindowRect(painter, &box);
  host.line(kxdevhost::SaveScreen(box, file)
                ? L"picture " + std::to_wstring(box.right - box.left) + L" " + std::to_wstring(box.bottom - box.top)
                : L"picture failed");
}

}  // namespace

HWND LibPainterWindow() { return Window(); }

void LibPainterShutdown() {
  // The window goes before the held reference, and each step copes with having nothing to do.
  DestroyPainter();
  if (g_held) g_held->Release();
  g_held = nullptr;
}

// Takes the verb and hands the host on for the rest of the arguments. The helpers at the end are
// asked in turn until one returns true; Fail is reached only when all of them decline.
void LibPainterOperation(GitSvnHost& host) {
  const std::wstring verb = host.take(L"VERB");
  if (verb == L"open") Open(host);
  else if (verb == L"view") View(host);
  else if (verb == L"layout") Layout(host);
  else if (verb == L"split") Split(host);
  else if (verb == L"picture") Picture(host);
  else if (verb == L"hold") Hold(host);
  else if (verb == L"close") Close(host);
  else if (verb == L"release") ReleaseHeld(host);
  else if (!LookupOperation(verb, host) && !DragOperation(verb, host) && !TargetOperation(verb, host) &&
           !ViewStateOperation(verb, host))
    kxdevhost::Fail(
        L"--libpainter takes open, view, layout, split, picture, hold, close, release, record, owners, status, drag, "
        L"drag-view, drop-view, choose, caption, refresh, wait-refresh, targets");
}
