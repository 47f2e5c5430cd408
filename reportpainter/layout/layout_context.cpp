// Creating the layout view's painter context and canvas, and printing a library entry's
// layout without a painter.
#include "layout/layout_context.h"

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

#include "canvas/canvas_module.h"
#include "canvas/kxdraw.h"
#include "kxcommon/kc_file.h"
#include "layout/control_record.h"
#include "layout/definition_print.h"
#include "layout/editable_session.h"
#include "layout/ole_objects.h"
#include "layout/painter_bar.h"
#include "layout/painter_services.h"
#include "layout/painter_utils.h"
#include "layout/preview_request.h"
#include "layout/report_loader.h"

namespace {

// Name of the window property under which Bind stores a view's context and pgvContextOfWindow
// finds it.
const wchar_t kProperty[] = L"PROPPGV";

// Gives a string resource copied into the context's pool, with room for `size` characters and the
// terminator. A string that cannot be loaded gives an empty text; null comes back only when the
// allocation fails.
wchar_t* LoadName(GvPainterContext* context, UINT id, int size) {
  auto* text = static_cast<wchar_t*>(
      KcPoolAlloc(context->pool, static_cast<size_t>(size + 1) * sizeof(wchar_t), context->subPool));
  if (!text) return nullptr;
  if (LoadStringW(kxgvd::Module(), id, text, size + 1) <= 0) text[0] = L'\0';
  return text;
}

// The property does not hold the context itself but a global memory block with the pointer in it.
// Readers therefore have to lock the block, and Unbind has to free it. Without memory the window
// simply gets no property.
void Bind(HWND window, GvPainterContext* context) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(void*));
  if (!block) return;
  if (auto* slot = static_cast<GvPainterContext**>(GlobalLock(block))) {
    *slot = context;
    GlobalUnlock(block);
  }
  SetPropW(window, kProperty, block);
}

// RemovePropW hands back the block as it takes the property off, so the block is freed once and a
// second call finds nothing.
void Unbind(HWND window) {
  if (!window || !IsWindow(window)) return;
  if (HGLOBAL block = static_cast<HGLOBAL>(RemovePropW(window, kProperty))) GlobalFree(block);
}

// The shared attributes and the grid.
void PrepareCanvas(GvPainterContext* context, bool layoutView) {
  HWND canvas = context->canvas;
  // The layout view takes its grid from the user's profile, by default 8 by 8, hidden and without
  // snapping. The canvas made for printing gets a fixed hidden grid, so the user's settings do not
  // affect it.
  if (layoutView) {
    kxDrawSetGridXY(canvas, SyProfileGetInt(context->ide, L"gridvale", L"GridX", 8),
                    SyProfileGetInt(context->ide, L"gridvale", L"GridY", 8));
    kxDrawShowGrid(canvas, SyProfileGetInt(context->ide, L"gridvale", L"GridShow", 0));
    kxDrawSnapGrid(canvas, SyProfileGetInt(context->ide, L"gridvale", L"GridOn", 0));
  } else {
    kxDrawSetGridXY(canvas, 4, 4);
    kxDrawShowGrid(canvas, 0);
    kxDrawSnapGrid(canvas, 0);
  }
  kxDrawBkgrnd(canvas, 1, 0xFFFFFF);
  kxDrawBrush(canvas, 7, 0xFFFFFF);
  kxDrawPen(canvas, 0, 1, 0);
  kxDrawPen(canvas, 0, 1, 0);
}

// The painter's default font on the canvas (13 pixels of Tahoma) with its GDI font and
// measures on the view window's device.
void DefaultFont(GvPainterContext* context, HWND view) {
  HWND canvas = context->canvas;
  // The font call is given a height in the canvas's units, so the 13 pixels are converted first.
  KXDrawAttribute* font = kxDrawFont(canvas, kxDrawGetPYtoLY(canvas, 13), 0, 1000, 0, 0, 0, 0, 2, 2, L"Tahoma", 0);
  context->defaultFont = font;
  context->defaultGdiFont = font ? kxDrawGetFontHandle(canvas, font) : nullptr;
  if (HDC dc = GetDC(view)) {
    // The font has to be selected before it is measured, and the old one goes back before the
    // device context is released.
    HGDIOBJ old = context->defaultGdiFont ? SelectObject(dc, context->defaultGdiFont) : nullptr;
    TEXTMETRICW metrics{};
    if (GetTextMetricsW(dc, &metrics)) {
      context->averageCharWidth = static_cast<int16_t>(metrics.tmAveCharWidth);
      context->textHeight = static_cast<int16_t>(metrics.tmHeight);
    }
    if (old) SelectObject(dc, old);
    context->dpiX = GetDeviceCaps(dc, LOGPIXELSX);
    // ApplyDisplay in the graph settings uses this resolution to turn point heights into pixels.
    context->dpiY = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(view, dc);
  }
}

int CALLBACK AddFace(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM data) {
  auto* faces = reinterpret_cast<std::vector<std::wstring>*>(data);
  // Vertical faces ("@...") are not offered.
  if (font->lfFaceName[0] && font->lfFaceName[0] != L'@') faces->push_back(font->lfFaceName);
  // Zero would end the enumeration.
  return 1;
}

}  // namespace

// Collects the installed faces, sorts them and copies them into the context's pool. The caller
// stores the result in context->fonts, where pgvFontListDestroy looks for it. Null means no
// context, no pool or no memory for the record; a list without faces is still a list.
GvFontList* pgvFontListCreate(GvPainterContext* context) {
  if (!context || !context->pool) return nullptr;
  std::vector<std::wstring> faces;
  if (HDC dc = GetDC(nullptr)) {
    LOGFONTW wanted{};
    // With this character set and no face name, GDI reports a face once for each character set it
    // supports, which is where the duplicates removed below come from.
    wanted.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExW(dc, &wanted, AddFace, reinterpret_cast<LPARAM>(&faces), 0);
    ReleaseDC(nullptr, dc);
  }
  // std::unique drops only neighbours, so the sort must come first and ignore case in the same
  // way; "Arial" and "ARIAL" then stand together and one is kept.
  std::sort(faces.begin(), faces.end(),
            [](const std::wstring& a, const std::wstring& b) { return _wcsicmp(a.c_str(), b.c_str()) < 0; });
  faces.erase(
      std::unique(faces.begin(), faces.end(),
                  [](const std::wstring& a, const std::wstring& b) { return _wcsicmp(a.c_str(), b.c_str()) == 0; }),
      faces.end());
  auto* list = static_cast<GvFontList*>(KcPoolAlloc(context->pool, sizeof(GvFontList), context->subPool));
  if (!list) return nullptr;
  list->count = 0;
  list->faces =
      faces.empty()
          ? nullptr
          : static_cast<wchar_t**>(KcPoolAlloc(context->pool, sizeof(wchar_t*) * faces.size(), context->subPool));
  // The count rises only when a copy succeeded, and a failed slot is filled by the next face. The
  // first `count` pointers are therefore never null, which the destroy loop relies on.
  for (size_t i = 0; list->faces && i < faces.size(); ++i)
    if ((list->faces[list->count] = KcPoolStrDup(context->pool, faces[i].c_str(), context->subPool))) ++list->count;
  return list;
}

void pgvFontListDestroy(GvPainterContext* context) {
  if (!context || !context->fonts) return;
  GvFontList* list = context->fonts;
  for (int i = 0; i < list->count; ++i) KcPoolFree(context->pool, list->faces[i]);
  if (list->faces) KcPoolFree(context->pool, list->faces);
  KcPoolFree(context->pool, list);
  // Clearing the pointer makes a second call return at the top.
  context->fonts = nullptr;
}

// Resets the menu record to an empty list with room, and adapts the frame's menu. It reads ide,
// frame, menuWindow and the pool, so those must be set in the context before the call.
void pgvInitMenuState(GvPainterContext* context) {
  if (!context) return;
  GvMenuState& state = context->menuState;
  if (state.entries) KcPoolFree(context->pool, state.entries);
  state.entries = nullptr;
  state.count = 0;
  state.capacity = 0;
  // In the development environment a saved report cannot be deleted from the painter.
  if (context->ide && (context->ide->mode & 0x31) && context->frame) {
    if (HMENU menu = SyGetFrameMenu(nullptr, context->frame)) {
      // The popup is looked for at position 1 when the frame's menu is also the menu window's own,
      // and at 0 otherwise.
      const int position = GetMenu(context->menuWindow) == menu ? 1 : 0;
      if (HMENU popup = GetSubMenu(menu, position)) DeleteMenu(popup, 3123, MF_BYCOMMAND);
    }
  }
  state.first = 1;
  state.second = 3055;
  // Room for 30 more entries.
  if (state.count + 30 >= state.capacity) {
    // Starting from a count and capacity of 0, the test 30 >= 0 holds and the array gets 40
    // entries. The record changes only when the allocation succeeds, so capacity never promises
    // more than there is.
    const int capacity = state.capacity + 40;
    auto* grown = static_cast<uint32_t*>(KcPoolRealloc(
        context->pool, state.entries, sizeof(uint32_t) * static_cast<size_t>(capacity), context->subPool));
    if (grown) {
      state.entries = grown;
      state.capacity = static_cast<int16_t>(capacity);
    }
  }
  // Windows does not redraw a changed menu bar by itself.
  if (context->menuWindow && IsWindow(context->menuWindow)) DrawMenuBar(context->menuWindow);
}

namespace {

// Needs the pool and sub-pool in place, since the loaded texts are allocated there. It also sets
// insertTool, which the printing path resets afterwards.
void Names(GvPainterContext* context) {
  context->painterName = LoadName(context, 3602, 40);
  context->objectName = LoadName(context, 3605, 20);
  pgvMakeNameTable(context);
  context->insertTool = 1;
}

}  // namespace

// Gives null for a null window and for one that Bind never marked or Unbind has cleared.
GvPainterContext* pgvContextOfWindow(HWND window) {
  HGLOBAL block = window ? static_cast<HGLOBAL>(GetPropW(window, kProperty)) : nullptr;
  if (!block) return nullptr;
  GvPainterContext* context = nullptr;
  if (auto* slot = static_cast<GvPainterContext**>(GlobalLock(block))) {
    context = *slot;
    GlobalUnlock(block);
  }
  return context;
}

// Builds the context of a layout view: record, names, canvas, fonts, menus, profile settings and
// sign-on. `creation` points to a pointer to the IDE context; null comes back when that or its
// pool is missing, or the record cannot be allocated. A failed canvas or sign-on does not stop it,
// so callers must be ready for a null canvas and connected 0. pgvFreeLayoutContext undoes the
// work.
GvPainterContext* pgvCreateLayoutContext(HWND view, HWND frame, void* creation) {
  SyIdeContext* ide = creation ? *static_cast<SyIdeContext**>(creation) : nullptr;
  if (!ide || !ide->pool) return nullptr;
  // The record is not placed in the context's own sub-pool, because pgvFreeLayoutContext still
  // writes to it after closing that one.
  auto* context = static_cast<GvPainterContext*>(KcPoolAlloc(ide->pool, sizeof(GvPainterContext), 0));
  if (!context) return nullptr;
  memset(context, 0, sizeof(GvPainterContext));
  // Bound before the canvas is created, since creating a child window already sends messages to
  // the view, and its handlers can then find the context.
  Bind(view, context);
  context->ide = ide;
  context->pool = ide->pool;
  context->subPool = KcSubPoolOpen(ide->pool);
  context->viewWindow = view;
  context->frame = frame;
  // The bits are tested in this order, so the frame wins when both are set; with neither, the
  // menus belong to the IDE's main window.
  context->menuWindow = (ide->mode & 0x10000) ? frame : (ide->mode & 0x8000) ? view : ide->mainWindow;
  context->fileMode = 2;
  context->simplified = (ide->mode & 0xE) != 0;
  Names(context);
  context->canvas = CreateWindowExW(0, L"kxdraw170", L"", 0x56B00000, 0, 0, 0, 0, view, reinterpret_cast<HMENU>(1),
                                    kxgvd::Module(), nullptr);
  if (context->canvas) {
    DefaultFont(context, view);
    PrepareCanvas(context, true);
  }
  context->fonts = pgvFontListCreate(context);
  context->mouseX = context->mouseY = -1;
  pgvResetPainterBar(context);
  pgvInitMenuState(context);
  context->outlineShown = SyProfileGetInt(ide, L"gridvale", L"outline_objects", 0) != 0;
  if (context->outlineShown && context->canvas) kxDrawOutline(context->canvas, 1);
  context->rulersShown = SyProfileGetInt(ide, L"gridvale", L"ruler", 0) != 0;
  SyStatusText(ide, kxgvd::Module(), 3781, 0);
  // connected records that the sign-on worked; only then does pgvFreeLayoutContext sign off.
  if (pgvSignon(context, ide, context->painterName, view, 0)) context->connected = 1;
  pgvReadProxySettings(context);
  SyStatusText(ide, kxgvd::Module(), 3600, 0);
  return context;
}

// Takes the context apart while its pool, canvas and window handles are still in place, and clears
// the record last. The record itself is not freed: it stays allocated, zeroed except for its pool.
void pgvFreeLayoutContext(GvPainterContext* context) {
  if (!context || !context->pool) return;
  if (context->undo) context->undo->Clear();
  // The OLE objects go before the canvas they are shown on.
  pgvReleaseOleObjects(context);
  // The session lets go of its property objects.
  IGV_EditableSession* session = nullptr;
  if (context->site &&
      SUCCEEDED(context->site->QueryService(IID_IGV_EditableSession, IID_IGV_EditableSession,
                                            reinterpret_cast<void**>(&session))) &&
      session) {
    session->ReleaseAllTypes();
    // QueryService returned a reference of its own, which ends here.
    session->Release();
  }
  pgvFreeLayout(context);
  pgvFreeBlobLists(context);
  pgvFreePreviewObjects(context);
  // The table's entries are cleared while the hash that holds them still exists.
  pgvClearNameTable(context);
  if (context->names) KcHashDestroy(context->names);
  context->names = nullptr;
  pgvFontListDestroy(context);
  if (context->menuState.entries) KcPoolFree(context->pool, context->menuState.entries);
  context->menuState.entries = nullptr;
  if (context->connected) {
    PDX_Signoff(context->ide);
    context->connected = 0;
  }
  if (context->rulerFont) DeleteObject(context->rulerFont);
  // Needs viewWindow, so it comes before the record is cleared; from here on the window no longer
  // leads to this context.
  Unbind(context->viewWindow);
  KCPOOL pool = context->pool;
  // The font list, menu entries and names were allocated under this sub-pool, so the calls that
  // free them one by one have to come before it is closed.
  if (context->subPool) KcSubPoolClose(pool, context->subPool);
  memset(context, 0, sizeof(GvPainterContext));
  context->pool = pool;
}

std::wstring pgvPrintDisplayName(const wchar_t* library, const wchar_t* entry) {
  // "library(entry)" without the entry's extension, within the 359 characters of the
  // display name: the library path gives way first.
  std::wstring bare = entry ? entry : L"";
  // Only the last dot counts: "orders.v2.srd" becomes "orders.v2", and a name without a dot is
  // kept whole.
  const size_t dot = bare.find_last_of(L'.');
  if (dot != std::wstring::npos) bare.resize(dot);
  if (bare.size() > 200) bare.resize(200);
  std::wstring name = library ? library : L"";
  // The 2 stands for the parentheses. An entry of 200 characters leaves 359 - 200 - 2 = 157 for
  // the library, so the cut above also keeps this subtraction from going below zero.
  const size_t room = GV_DISPLAY_NAME - 1 - bare.size() - 2;
  if (name.size() > room) name.resize(room);
  return name + L"(" + bare + L")";
}

// Loads the entry into a temporary context with a hidden canvas, prints its definition and removes
// everything again. The result 1 says that the entry was loaded; it does not report whether the
// job printed. Missing arguments or an entry that does not load give 0.
extern "C" int __stdcall PGV_PrintLibraryEntry(SyIdeContext* ide, const wchar_t* library, const wchar_t* entry,
                                               HWND abortWindow, HDC printer) {
  if (!ide || !ide->pool || !library || !entry) return 0;
  const int oldMode = printer ? SetMapMode(printer, MM_TEXT) : 0;
  KCSUBPOOL sub = KcSubPoolOpen(ide->pool);
  // Here the record does lie in the sub-pool, so the context must not be touched once that is
  // closed.
  auto* context = static_cast<GvPainterContext*>(KcPoolAlloc(ide->pool, sizeof(GvPainterContext), sub));
  int result = 0;
  if (context) {
    memset(context, 0, sizeof(GvPainterContext));
    context->ide = ide;
    context->pool = ide->pool;
    context->subPool = sub;
    // The main window only stands in as the view: it is not bound, so pgvContextOfWindow does not
    // lead to this context.
    context->viewWindow = ide->mainWindow;
    context->menuWindow = ide->mainWindow;
    context->simplified = (ide->mode & 0xE) != 0;
    Names(context);
    context->insertTool = 0;
    context->noFrameMenus = 1;
    context->canvas = CreateWindowExW(0, L"kxdraw170", L"", WS_CHILD | WS_BORDER | WS_VSCROLL | WS_HSCROLL, 0, 0, 0, 0,
                                      ide->mainWindow, reinterpret_cast<HMENU>(1), kxgvd::Module(), nullptr);
    if (context->canvas) PrepareCanvas(context, false);
    const std::wstring name = pgvPrintDisplayName(library, entry);
    if (GveObject* report = pgvLoadLibraryEntry(context, name.c_str(), 0)) {
      pgvLoadReport(context, report, true);
      // The report object belongs to this function and is no longer needed once pgvLoadReport has
      // put it on the canvas.
      GveDestroyObject(report);
      // Without a live abort window nothing is printed, though the result is still 1.
      if (abortWindow && IsWindow(abortWindow) && context->canvas) {
        // The canvas takes no mouse or keyboard input while the job runs.
        EnableWindow(context->canvas, FALSE);
        pgvPrintDefinitionJob(context, printer, abortWindow);
      }
      result = 1;
    }
    pgvFreeLayout(context);
    if (context->names) KcHashDestroy(context->names);
    if (context->canvas) {
      EnableWindow(context->canvas, TRUE);
      DestroyWindow(context->canvas);
    }
  }
  KcSubPoolClose(ide->pool, sub);
  // The printer's device context belongs to the caller, so it gets back the mapping mode it came
  // with.
  if (printer) SetMapMode(printer, oldMode);
  return result;
}
