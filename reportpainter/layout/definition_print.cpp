// The definition print: the canvas's picture of the whole layout, drawn at the device's
// resolution below a heading that names the report.
#include "layout/definition_print.h"

#include <algorithm>

#include "canvas/kxdraw.h"

namespace {

// The layout's extent in screen pixels: the bottom of the last band with its bar, the
// rightmost control or band.
SIZE LayoutExtent(HWND canvas) {
  SIZE extent{1, 1};
  // The bands one below the other, each with its bar, in report units.
  const int bar = kxDrawGetSectionBarHeight(canvas);
  int bottom = 0;
  for (KXDrawBand* band = kxDrawGetSectionFirst(canvas); band; band = kxDrawGetSectionNext(canvas, band))
    bottom += std::max(0, static_cast<int>(kxDrawGetSectionHeight(canvas, band))) + bar;
  extent.cy = std::max<LONG>(1, kxDrawGetLYtoPY(canvas, bottom) - kxDrawGetLYtoPY(canvas, 0));
  int right = 0;
  for (KXDrawGob* gob = kxDrawGetGobFirst(canvas); gob; gob = kxDrawGetGobNext(canvas, gob)) {
    RECT rect{};
    if (kxDrawGetGobRect(canvas, gob, &rect)) right = std::max(right, static_cast<int>(rect.right));
  }
  extent.cx = std::max<LONG>(200, kxDrawGetLXtoPX(canvas, right) - kxDrawGetLXtoPX(canvas, 0) + 8);
  extent.cx = std::min<LONG>(extent.cx, 4000);
  extent.cy = std::min<LONG>(extent.cy, 16000);
  return extent;
}

// Sizes the window so that its client area has the size.
void SizeClient(HWND window, SIZE size) {
  RECT outer{}, inner{};
  GetWindowRect(window, &outer);
  GetClientRect(window, &inner);
  const int width = size.cx + (outer.right - outer.left) - inner.right;
  const int height = size.cy + (outer.bottom - outer.top) - inner.bottom;
  SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
}

bool Aborted(HWND abortWindow) {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (!IsDialogMessageW(abortWindow, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  return !IsWindow(abortWindow);
}

}  // namespace

namespace {

// The heading of a library entry's print: the report's name in bold at the top left.
int NameHeading(void* data, HDC printer) {
  auto* context = static_cast<GvPainterContext*>(data);
  const int dpi = std::max(1, GetDeviceCaps(printer, LOGPIXELSY));
  const int margin = dpi / 2;
  HFONT font = CreateFontW(-MulDiv(12, dpi, 72), 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma");
  HGDIOBJ oldFont = font ? SelectObject(printer, font) : nullptr;
  SetBkMode(printer, TRANSPARENT);
  SetTextColor(printer, RGB(0, 0, 0));
  const wchar_t* name = context->displayName[0] ? context->displayName : L"";
  TextOutW(printer, margin, margin, name, static_cast<int>(wcslen(name)));
  if (oldFont) SelectObject(printer, oldFont);
  if (font) DeleteObject(font);
  return margin + MulDiv(24, dpi, 72);
}

}  // namespace

int pgvPrintDefinitionJob(GvPainterContext* context, HDC printer, HWND abortWindow) {
  if (!context || !context->canvas || !printer) return 0;
  // A printer gets a job of its own; a preview's device is drawn on directly.
  const bool job = GetDeviceCaps(printer, TECHNOLOGY) == DT_RASPRINTER;
  if (job) {
    DOCINFOW doc{};
    doc.cbSize = sizeof doc;
    doc.lpszDocName = context->displayName[0] ? context->displayName : L"Gridvale";
    if (StartDocW(printer, &doc) <= 0) return 0;
  }
  const int stopped = pgvPrintLayoutPages(context, printer, abortWindow, NameHeading, context);
  if (job) {
    if (stopped) AbortDoc(printer);
    else EndDoc(printer);
  }
  return stopped ? 0 : 1;
}

int pgvPrintLayoutPages(GvPainterContext* context, HDC printer, HWND abortWindow, GvPrintHeading heading, void* data) {
  if (!context || !context->canvas || !printer) return 1;
  HWND canvas = context->canvas;
  // The canvas shows the whole layout once, into a screen bitmap.
  const SIZE extent = LayoutExtent(canvas);
  RECT old{};
  GetWindowRect(canvas, &old);
  SizeClient(canvas, extent);
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP picture = CreateCompatibleBitmap(screen, extent.cx, extent.cy);
  const int screenDpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  if (!memory || !picture) {
    if (picture) DeleteObject(picture);
    if (memory) DeleteDC(memory);
    return 1;
  }
  HGDIOBJ before = SelectObject(memory, picture);
  RECT all = {0, 0, extent.cx, extent.cy};
  FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SendMessageW(canvas, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT);
  SetWindowPos(canvas, nullptr, 0, 0, old.right - old.left, old.bottom - old.top,
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);

  const bool job = GetDeviceCaps(printer, TECHNOLOGY) == DT_RASPRINTER;
  int stopped = 0;
  const int dpi = std::max(1, GetDeviceCaps(printer, LOGPIXELSY));
  const int pageWidth = GetDeviceCaps(printer, HORZRES), pageHeight = GetDeviceCaps(printer, VERTRES);
  const int margin = dpi / 2;
  const int scaledWidth = MulDiv(extent.cx, dpi, std::max(1, screenDpi));
  const int scaledHeight = MulDiv(extent.cy, dpi, std::max(1, screenDpi));
  // Pages of the layout's height, one after the other, each below the heading.
  for (int top = 0; !stopped && top < scaledHeight;) {
    if (job && StartPage(printer) <= 0) {
      stopped = 1;
      break;
    }
    const int below = heading ? heading(data, printer) : margin;
    const int room = std::max(1, pageHeight - margin - below);
    const int height = std::min(room, scaledHeight - top);
    const int sourceTop = MulDiv(top, extent.cy, scaledHeight);
    const int sourceHeight = std::max(1, MulDiv(height, extent.cy, scaledHeight));
    SetStretchBltMode(printer, COLORONCOLOR);
    StretchBlt(printer, margin, below, std::min(scaledWidth, pageWidth - 2 * margin), height, memory, 0, sourceTop,
               std::min<LONG>(extent.cx, MulDiv(pageWidth - 2 * margin, extent.cx, scaledWidth)), sourceHeight,
               SRCCOPY);
    if (job && EndPage(printer) <= 0) stopped = 1;
    top += height;
    if (!job) break;  // a preview shows the first page
    if (abortWindow && Aborted(abortWindow)) stopped = 1;
  }
  SelectObject(memory, before);
  DeleteObject(picture);
  DeleteDC(memory);
  return stopped;
}
