// The library painter's exports: PL_Create opens the painter for the IDE context; the
// painter's window answers what the host and the development tools ask of it.
#include <windows.h>

#include <new>
#include <string>

#include "library_painter.h"
#include "library_view.h"

extern "C" {

HWND WINAPI PL_Create(uint32_t, uint32_t mode, uint32_t, uint32_t, SyIdeContext* context) {
  try {
    auto* painter = new CPL_LibraryPainter(context ? context : SyGetIdeContext());
    HWND made = painter->CreatePainterWindow(static_cast<int32_t>(mode));
    // Without a window nothing holds the painter.
    if (!made) delete painter;
    return made;
  } catch (...) {
    return nullptr;
  }
}

// The painter window's saved-layout text (the view service's), up to size - 1 characters:
// its length, -1 for a window that is no library painter.
int WINAPI PL_PainterLayout(HWND window, wchar_t* buffer, int size) {
  CPL_LibraryPainter* painter = CPL_LibraryPainter::FromWindow(window);
  if (!painter || !painter->ViewService()) return -1;
  IKcString* layout = nullptr;
  std::wstring text;
  if (SUCCEEDED(painter->ViewService()->SaveLayout(&layout)) && layout) {
    const wchar_t* chars = nullptr;
    if (SUCCEEDED(layout->GetText(&chars)) && chars) text = chars;
    layout->Release();
  }
  if (buffer && size > 0) {
    const size_t copied = text.size() < static_cast<size_t>(size) ? text.size() : static_cast<size_t>(size) - 1;
    text.copy(buffer, copied);
    buffer[copied] = L'\0';
  }
  return static_cast<int>(text.size());
}

// Makes the painter's tree (0) or list (1) view the command view and gives it the focus;
// its browser (with a reference) and its window. E_FAIL without such a view.
HRESULT WINAPI PL_PainterUseView(HWND window, int which, IUB_Browser** browser, HWND* view) {
  if (browser) *browser = nullptr;
  if (view) *view = nullptr;
  CPL_LibraryPainter* painter = CPL_LibraryPainter::FromWindow(window);
  CPL_View* chosen = !painter     ? nullptr
                     : which == 0 ? painter->GetTreeView()
                     : which == 1 ? painter->GetListView()
                                  : nullptr;
  if (!chosen) return E_FAIL;
  if (which == 0) painter->SetTreeView(chosen);
  else painter->SetListView(chosen);
  painter->SetFocusView(chosen);
  if (view) *view = chosen->Window();
  if (browser && chosen->Browser()) {
    *browser = chosen->Browser();
    (*browser)->AddRef();
  }
  return S_OK;
}

}  // extern "C"
