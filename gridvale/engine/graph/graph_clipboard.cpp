// The graph's picture on the clipboard: drawn into a bitmap of the graph's size and
// handed over as CF_BITMAP, which the clipboard then owns.
#include "graph/graph_handles.h"
#include <type_traits>

#include "graph/handle_guard.h"

extern "C" int32_t GV_STDCALL bgrClipboard(BGRGRAPH* graph) {
  return bgrOnGraph(graph, -1, [](BGRGRAPH* g) {
    if (g->width <= 0 || g->height <= 0) return -1;
    HDC screen = GetDC(nullptr);
    HDC memory = screen ? CreateCompatibleDC(screen) : nullptr;
    HBITMAP picture = screen ? CreateCompatibleBitmap(screen, g->width, g->height) : nullptr;
    if (screen) ReleaseDC(nullptr, screen);
    if (!memory || !picture) {
      if (memory) DeleteDC(memory);
      if (picture) DeleteObject(picture);
      return -1;
    }
    HGDIOBJ old = SelectObject(memory, picture);
    g->PaintDirect(memory, memory, 0, 0, g->width, g->height);
    SelectObject(memory, old);
    DeleteDC(memory);
    if (!OpenClipboard(g->hostWindow)) {
      DeleteObject(picture);
      return -1;
    }
    EmptyClipboard();
    const bool taken = SetClipboardData(CF_BITMAP, picture) != nullptr;
    CloseClipboard();
    if (!taken) DeleteObject(picture);
    return taken ? 0 : -1;
  });
}
static_assert(std::is_same_v<decltype(&bgrClipboard), GV_PFN_bgrClipboard>);
