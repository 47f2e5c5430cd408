// Creating the layout view's painter context and canvas, and printing a library entry's
// layout without a painter.
#include "layout/layout_context.h"

#include <cwchar>

#include "canvas/canvas_module.h"
#include "canvas/kxdraw.h"
#include "kxcommon/kc_file.h"
#include "layout/control_record.h"
#include "layout/editable_session.h"
#include "layout/painter_services.h"
#include "layout/painter_utils.h"
#include "layout/report_loader.h"

namespace {

const wchar_t kProperty[] = L"PROPPGV";

wchar_t* LoadName(GvPainterContext* context, UINT id, int size) {
  auto* text = static_cast<wchar_t*>(
      KcPoolAlloc(context->pool, static_cast<size_t>(size + 1) * sizeof(wchar_t), context->subPool));
  if (!text) return nullptr;
  if (LoadStringW(kxgvd::Module(), id, text, size + 1) <= 0) text[0] = L'\0';
  return text;
}

void Bind(HWND window, GvPainterContext* context) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(void*));
  if (!block) return;
  if (auto* slot = static_cast<GvPainterContext**>(GlobalLock(block))) {
    *slot = context;
    GlobalUnlock(block);
  }
  SetPropW(window, kProperty, block);
}

void Unbind(HWND window) {
  if (!window || !IsWindow(window)) return;
  if (HGLOBAL block = static_cast<HGLOBAL>(RemovePropW(window, kProperty))) GlobalFree(block);
}

// The shared attributes and the grid.
void PrepareCanvas(GvPainterContext* context, bool layoutView) {
  HWND canvas = context->canvas;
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

void Names(GvPainterContext* context) {
  context->painterName = LoadName(context, 3602, 40);
  context->objectName = LoadName(context, 3605, 20);
  pgvMakeNameTable(context);
  context->insertTool = 1;
}

}  // namespace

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

GvPainterContext* pgvCreateLayoutContext(HWND view, HWND frame, void* creation) {
  SyIdeContext* ide = creation ? *static_cast<SyIdeContext**>(creation) : nullptr;
  if (!ide || !ide->pool) return nullptr;
  auto* context = static_cast<GvPainterContext*>(KcPoolAlloc(ide->pool, sizeof(GvPainterContext), 0));
  if (!context) return nullptr;
  memset(context, 0, sizeof(GvPainterContext));
  Bind(view, context);
  context->ide = ide;
  context->pool = ide->pool;
  context->subPool = KcSubPoolOpen(ide->pool);
  context->viewWindow = view;
  context->frame = frame;
  context->menuWindow = (ide->mode & 0x10000) ? frame : (ide->mode & 0x8000) ? view : ide->mainWindow;
  context->fileMode = 2;
  context->simplified = (ide->mode & 0xE) != 0;
  Names(context);
  context->canvas = CreateWindowExW(0, L"kxdraw170", L"", 0x56B00000, 0, 0, 0, 0, view, reinterpret_cast<HMENU>(1),
                                    kxgvd::Module(), nullptr);
  if (context->canvas) PrepareCanvas(context, true);
  if (HDC dc = GetDC(view)) {
    context->dpiX = GetDeviceCaps(dc, LOGPIXELSX);
    context->dpiY = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(view, dc);
  }
  context->rulersShown = SyProfileGetInt(ide, L"gridvale", L"ruler", 0) != 0;
  SyStatusText(ide, kxgvd::Module(), 3781, 0);
  if (pgvSignon(context, ide, context->painterName, view, 0)) context->connected = 1;
  pgvReadProxySettings(context);
  SyStatusText(ide, kxgvd::Module(), 3600, 0);
  return context;
}

void pgvFreeLayoutContext(GvPainterContext* context) {
  if (!context || !context->pool) return;
  if (context->undo) context->undo->Clear();
  // The session lets go of its property objects.
  IGV_EditableSession* session = nullptr;
  if (context->site &&
      SUCCEEDED(context->site->QueryService(IID_IGV_EditableSession, IID_IGV_EditableSession,
                                            reinterpret_cast<void**>(&session))) &&
      session) {
    session->ReleaseAllTypes();
    session->Release();
  }
  pgvFreeLayout(context);
  pgvClearNameTable(context);
  if (context->names) KcHashDestroy(context->names);
  context->names = nullptr;
  if (context->connected) {
    PDX_Signoff(context->ide);
    context->connected = 0;
  }
  if (context->rulerFont) DeleteObject(context->rulerFont);
  Unbind(context->viewWindow);
  KCPOOL pool = context->pool;
  if (context->subPool) KcSubPoolClose(pool, context->subPool);
  memset(context, 0, sizeof(GvPainterContext));
  context->pool = pool;
}

extern "C" int __stdcall PGV_PrintLibraryEntry(SyIdeContext* ide, const wchar_t* library, const wchar_t* entry,
                                               HWND abortWindow, HDC printer) {
  if (!ide || !ide->pool || !library || !entry) return 0;
  const int oldMode = printer ? SetMapMode(printer, MM_TEXT) : 0;
  KCSUBPOOL sub = KcSubPoolOpen(ide->pool);
  auto* context = static_cast<GvPainterContext*>(KcPoolAlloc(ide->pool, sizeof(GvPainterContext), sub));
  int result = 0;
  if (context) {
    memset(context, 0, sizeof(GvPainterContext));
    context->ide = ide;
    context->pool = ide->pool;
    context->subPool = sub;
    context->viewWindow = ide->mainWindow;
    context->menuWindow = ide->mainWindow;
    context->simplified = (ide->mode & 0xE) != 0;
    Names(context);
    context->insertTool = 0;
    context->canvas = CreateWindowExW(0, L"kxdraw170", L"", WS_CHILD | WS_BORDER | WS_VSCROLL | WS_HSCROLL, 0, 0, 0, 0,
                                      ide->mainWindow, reinterpret_cast<HMENU>(1), kxgvd::Module(), nullptr);
    if (context->canvas) PrepareCanvas(context, false);
    std::wstring name = library;
    if (name.size() > 300) name.resize(300);
    std::wstring bare = entry;
    const size_t dot = bare.find_last_of(L'.');
    if (dot != std::wstring::npos) bare.resize(dot);
    name += L"(" + bare.substr(0, 57) + L")";
    if (GveObject* report = pgvLoadLibraryEntry(context, name.c_str(), 0)) {
      pgvLoadReport(context, report);
      GveDestroyObject(report);
      if (abortWindow && IsWindow(abortWindow) && context->canvas) EnableWindow(context->canvas, FALSE);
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
  if (printer) SetMapMode(printer, oldMode);
  return result;
}
