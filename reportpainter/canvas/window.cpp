// The canvas window classes and the canvas window procedure: the record's creation and
// release, sizing, scrolling, input gates and palettes; also the colour picker's,
// picture button's and toggle tool button's classes.
#include <windows.h>

#include <string.h>
#include <wchar.h>

#include "canvas/canvas_internal.h"
#include "canvas/canvas_module.h"

using namespace kxgvd;

namespace {

// Builds the record in a pool of its own, so that destroying the pool also frees the record. An
// answer of -1 to WM_CREATE makes the window's creation fail; the messages that follow find no
// record and go to the default procedure.
LRESULT Create(HWND window, const CREATESTRUCTW* cs) {
  KCPOOL pool = KcPoolCreate(0);
  if (!pool) return -1;
  KCSUBPOOL sub = KcSubPoolOpen(pool);
  auto* c = static_cast<KXDrawCanvas*>(KcPoolAlloc(pool, sizeof(KXDrawCanvas), sub));
  if (!c) {
    KcPoolDestroy(pool);
    return -1;
  }
  // Fields not set below start at zero, and other code counts on that: a zoom of 0 means 100
  // percent, and the gob and attribute lists start empty. The pool handles are stored after the
  // clearing, which would otherwise wipe them.
  memset(c, 0, sizeof(*c));
  c->pool = pool;
  c->subPool = sub;
  c->window = window;
  c->owner = cs->hwndParent;
  c->controlId = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(cs->hMenu) & 0xFFFF);
  c->handleWidth = static_cast<int16_t>(4 * GetSystemMetrics(SM_CXBORDER));
  c->handleHeight = static_cast<int16_t>(4 * GetSystemMetrics(SM_CYBORDER));
  // The minimum starts above the maximum to mark an empty extent; kxDrawZoom checks for this order
  // before it derives a document size.
  c->extentMinX = c->extentMinY = 2147483647;
  c->extentMaxX = c->extentMaxY = -2147483647 - 1;
  static const LPCWSTR kCursors[6] = {IDC_ARROW, IDC_SIZEWE, IDC_SIZENS, IDC_SIZENESW, IDC_SIZENWSE, IDC_CROSS};
  for (int i = 0; i < 6; ++i) c->cursors[i] = LoadCursorW(nullptr, kCursors[i]);
  // The column cursor comes from the module's own resources, and the system's west-east arrow
  // stands in when it cannot be loaded.
  c->columnCursor = LoadCursorW(Module(), MAKEINTRESOURCEW(2));
  if (!c->columnCursor) c->columnCursor = LoadCursorW(nullptr, IDC_SIZEWE);
  c->lineStepX = c->lineStepY = 50;
  c->snapToGrid = 1;
  c->gridX = c->gridY = 4;
  c->bandOldBottom = -1;
  c->columnOldPosition = -1;
  c->background.color = 0x40000000u;
  HDC dc = GetDC(window);
  TEXTMETRICW tm{};
  // The stock font is selected only to measure a character; the previous font goes back before the
  // DC is released.
  HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  GetTextMetricsW(dc, &tm);
  SelectObject(dc, old);
  c->charWidth = static_cast<uint16_t>(tm.tmAveCharWidth);
  c->charHeight = static_cast<uint16_t>(tm.tmHeight);
  c->dpiX = static_cast<uint16_t>(GetDeviceCaps(dc, LOGPIXELSX));
  c->dpiY = static_cast<uint16_t>(GetDeviceCaps(dc, LOGPIXELSY));
  if (!c->dpiX) c->dpiX = 96;
  if (!c->dpiY) c->dpiY = 96;
  ReleaseDC(window, dc);
  RECT client{};
  GetClientRect(window, &client);
  c->clientWidth = static_cast<int16_t>(client.right);
  c->clientHeight = static_cast<int16_t>(client.bottom);
  c->pageStepX = static_cast<uint16_t>(client.right);
  c->pageStepY = static_cast<uint16_t>(client.bottom);
  // The record must be attached to the window before the bar font is made, because kxDrawFont is
  // given only the window and has to find the record through it.
  RegisterCanvas(c);
  SetWindowLongPtrW(window, 0, reinterpret_cast<LONG_PTR>(c));
  c->barFont = kxDrawFont(window, -7, 0, 1000, 0, 0, 0, 0, 0, 2, L"Tahoma", 0);
  return 0;
}

// Frees what the pool does not own, then the pool itself. The gobs' pictures and graphs, the
// background picture and the attributes' GDI objects are reached through the record, so they have
// to go first.
void Release(HWND window, KXDrawCanvas* c) {
  ReleaseDragDc(c);
  if (c->lassoTimer) KillTimer(window, c->lassoTimer);
  if (c->dragTimer) KillTimer(window, c->dragTimer);
  for (KXDrawGob* gob = c->firstGob; gob; gob = gob->next) {
    DropPicture(gob);
    if (gob->kind == KXDRAW_GRAPH) {
      // A graph gob can hold two graphs, the current one and a loaded one, and each is destroyed
      // separately.
      GraphDestroy(PartOf<KXDrawGraphPart>(gob)->graph);
      PartOf<KXDrawGraphPart>(gob)->graph = nullptr;
      GraphDestroy(PartOf<KXDrawGraphPart>(gob)->loaded);
      PartOf<KXDrawGraphPart>(gob)->loaded = nullptr;
    }
  }
  if (c->background.picture) KcPictureFree(c->background.picture);
  // Cleared before the pool goes, so that the window never points at freed memory.
  SetWindowLongPtrW(window, 0, 0);
  DeleteAttributeObjects(c);
  ForgetCanvas(c);
  // The record lies in this pool, so c is invalid from here on; the caller may still use the
  // window handle, but not c.
  KcPoolDestroy(c->pool);
}

// Since WM_ERASEBKGND erases nothing, the area gained by growing is filled here with the
// background colour. Each strip starts one pixel inside the old edge: from 200 to 300 wide it
// begins at 199 and is 101 wide. The page steps follow the client size, so a page scroll moves by
// one view.
void Size(KXDrawCanvas* c, int w, int h) {
  if (w > c->clientWidth || h > c->clientHeight) {
    HDC dc = GetDC(c->window);
    HBRUSH brush = CreateSolidBrush(ColorValue(c->background.color));
    HGDIOBJ old = SelectObject(dc, brush);
    if (w > c->clientWidth) PatBlt(dc, c->clientWidth - 1, 0, w - c->clientWidth + 1, h, PATCOPY);
    if (h > c->clientHeight) PatBlt(dc, 0, c->clientHeight - 1, w, h - c->clientHeight + 1, PATCOPY);
    SelectObject(dc, old);
    DeleteObject(brush);
    ReleaseDC(c->window, dc);
  }
  c->clientWidth = static_cast<int16_t>(w);
  c->clientHeight = static_cast<int16_t>(h);
  c->pageStepX = static_cast<uint16_t>(w);
  c->pageStepY = static_cast<uint16_t>(h);
}

// Turns a scroll bar request into a pixel step, keeps the position between 0 and the document
// size, then moves the window's content and tells the owner. The position is a reference into the
// record, so changing it changes the scroll state directly.
void Scroll(KXDrawCanvas* c, bool horizontal, WPARAM wParam) {
  const int32_t limit = horizontal ? c->documentWidth : c->documentHeight;
  int32_t& position = horizontal ? c->scrollX : c->scrollY;
  // A line step is never larger than the view: with a step of 50 and a client 30 pixels wide, one
  // line moves 30.
  const int32_t line = horizontal ? (c->lineStepX < c->clientWidth ? c->lineStepX : c->clientWidth)
                                  : (c->lineStepY < c->clientHeight ? c->lineStepY : c->clientHeight);
  const int32_t page = horizontal ? c->pageStepX : (c->pageStepY > c->lineStepY ? c->pageStepY : c->lineStepY);
  int32_t step = 0;
  switch (LOWORD(wParam)) {
    case SB_LINEUP:
      step = -line;
      break;
    case SB_LINEDOWN:
      step = line;
      break;
    case SB_PAGEUP:
      step = -page;
      break;
    case SB_PAGEDOWN:
      step = page;
      break;
    case SB_THUMBTRACK:
      // The thumb is read as a percentage of the document: at 25 in a document of 600 the target
      // is 150, and the current position is subtracted to get the step. The 64-bit product cannot
      // overflow for large documents.
      step = static_cast<int32_t>(static_cast<int64_t>(HIWORD(wParam)) * limit / 100) - position;
      break;
    case SB_TOP:
      step = -position;
      break;
    case SB_BOTTOM:
      step = limit - position;
      break;
    default:
      break;
  }
  // The lower bound is applied last, so it wins. If the document has shrunk to 0 while the
  // position is 80, the step becomes -80.
  if (position + step > limit) step = limit - position;
  if (position + step < 0) step = -position;
  // At either end, and for codes that move nothing, there is neither a repaint nor a notification.
  if (step == 0) return;
  position += step;
  // The limit can be 0 here when the position is just being brought back to 0, so the division
  // needs this guard. The bar is set in percent as well: position 120 of 600 shows as 20.
  if (limit)
    SetScrollPos(c->window, horizontal ? SB_HORZ : SB_VERT,
                 static_cast<int>(static_cast<int64_t>(position) * 100 / limit), TRUE);
  // Redrawing is off while the content shifts. ScrollWindowEx gets no flags and so invalidates
  // nothing itself; the repaint is requested afterwards and carried out at once by UpdateWindow,
  // so the owner hears of the scroll after that.
  SendMessageW(c->window, WM_SETREDRAW, FALSE, 0);
  ScrollWindowEx(c->window, horizontal ? -step : 0, horizontal ? 0 : -step, nullptr, nullptr, nullptr, nullptr, 0);
  SendMessageW(c->window, WM_SETREDRAW, TRUE, 0);
  InvalidateShown(c->window, nullptr, FALSE);
  UpdateWindow(c->window);
  // Sent last, since the owner may do anything in reply, even destroy the canvas; nothing reads
  // the record after it.
  Notify(c, horizontal ? KXDRAWN_HSCROLL : KXDRAWN_VSCROLL);
}

// Every picture of a bitmap or button gob is held as a 32-bit DIB section, which carries
// no palette: realizing one changes no entry on any display, so the answer is always 0
// and nothing is repainted.
LRESULT Palette(KXDrawCanvas*, bool) { return 0; }

// The halves are taken as signed because a captured mouse can be left of or above the client area:
// 0xFFFB is -5, not 65531.
POINT ClientPoint(LPARAM lParam) { return {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))}; }

void Paint(KXDrawCanvas* c) {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(c->window, &ps);
  if (c->clientWidth >= 1 && c->clientHeight >= 1) {
    // The pointer refers to a local structure, so it is set only for the length of PaintCanvas and
    // cleared before this function returns.
    c->paint = &ps;
    PaintCanvas(c, dc, ps.rcPaint);
    c->paint = nullptr;
  }
  EndPaint(c->window, &ps);
}

// The rich-text children's notifications (WM_COMMAND codes of the rich-text module): a click
// (11) makes the child the active one ("RTC") and is told the owner once the child has taken
// it; the focus coming to another child (16) makes it the active one and is told at once.
constexpr UINT kRichTextClickPosted = WM_USER + 0x5A3;
constexpr wchar_t kRichTextActive[] = L"RTC";

// Tells the owner about its rich-text children. A click on a child that is not yet active gives
// KXDRAWN_RTE_ACTIVATE at once and KXDRAWN_RTE_CLICK later from the queue; a click on the active
// one gives only the later message, and focus returning to it gives nothing.
void RichTextChildCommand(KXDrawCanvas* c, WPARAM wParam, HWND child) {
  // WM_COMMAND carries no child window when it comes from a menu or accelerator, and only direct
  // children of the canvas count.
  if (!child || GetParent(child) != c->window) return;
  wchar_t name[16] = L"";
  GetClassNameW(child, name, 16);
  if (wcscmp(name, L"KXRICHTEXT") != 0) return;
  const UINT code = HIWORD(wParam);
  if (code != 11 && code != 16) return;
  // Compared before the property is overwritten, as afterwards the two would always be equal.
  const bool changed = GetPropW(c->window, kRichTextActive) != child;
  if (changed) SetPropW(c->window, kRichTextActive, child);
  // Posted before the notification, because the owner could destroy the canvas while handling it
  // and c->window could then no longer be read.
  if (code == 11) PostMessageW(c->window, kRichTextClickPosted, 0, reinterpret_cast<LPARAM>(child));
  if (changed) Notify(c, KXDRAWN_RTE_ACTIVATE);
}

}  // namespace

// WM_CREATE is handled before the lookup, as no record exists yet. Messages that arrive before it,
// or after WM_DESTROY has released the record, get default handling. Mouse and key editing is also
// off while the canvas counts as zoomed; scrolling, painting and timers go on regardless.
KXDRAW_API LRESULT kxDrawWinProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) return Create(window, reinterpret_cast<const CREATESTRUCTW*>(lParam));
  KXDrawCanvas* c = CanvasOf(window);
  if (!c) return DefWindowProcW(window, message, wParam, lParam);
  // While the canvas prints, the mouse and the keys change nothing.
  const bool editable = !Zoomed(c) && !c->printing;
  switch (message) {
    case WM_DESTROY:
      Release(window, c);
      return DefWindowProcW(window, message, wParam, lParam);
    case WM_SIZE:
      Size(c, LOWORD(lParam), HIWORD(lParam));
      return 0;
    case WM_PAINT:
      // Even with nothing to draw, the BeginPaint and EndPaint pair is needed: it validates the
      // window, and without it Windows would keep sending WM_PAINT.
      if (c->clientWidth < 1 || c->clientHeight < 1) {
        PAINTSTRUCT ps;
        BeginPaint(window, &ps);
        EndPaint(window, &ps);
        return 0;
      }
      Paint(c);
      return 0;
    // Draws the whole client area into the DC the sender supplies, without BeginPaint, so c->paint
    // stays null during this drawing.
    case WM_PRINTCLIENT: {
      RECT all = {0, 0, c->clientWidth, c->clientHeight};
      if (c->clientWidth >= 1 && c->clientHeight >= 1) PaintCanvas(c, reinterpret_cast<HDC>(wParam), all);
      return 0;
    }
    case WM_ERASEBKGND:
      // Claims the background as erased, so the class brush is not painted before each repaint.
      return 1;
    case WM_SETCURSOR:
      // The current cursor is shown only over the client area and outside mode 1, in which the tab
      // editor takes the input. A canvas that cannot be edited shows the arrow, cursors[0].
      if (LOWORD(lParam) == HTCLIENT && c->currentCursor && c->mode != 1)
        SetCursor(editable ? c->currentCursor : c->cursors[0]);
      else SetCursor(c->cursors[0]);
      return 0;
    case WM_GETDLGCODE:
      // Asks a dialog to pass on keys it would otherwise use itself, such as Tab, Enter and the
      // arrows.
      return DefWindowProcW(window, message, wParam, lParam) | DLGC_WANTALLKEYS;
    case WM_CHAR:
      if (editable && c->mode == 1) TabEditorChar(c, static_cast<wchar_t>(wParam));
      if (editable && c->mode != 1) {
        c->typedChar = static_cast<uint32_t>(wParam);
        Notify(c, KXDRAWN_CHAR);
        c->typedChar = 0;
      }
      return 0;
    case WM_KEYDOWN:
      if (editable && c->mode == 1) TabEditorKey(c, wParam);
      else if (editable) KeyDown(c, wParam, lParam);
      return 0;
    case WM_TIMER:
      TimerTick(c, wParam);
      return 0;
    case WM_HSCROLL:
      Scroll(c, true, wParam);
      return 0;
    case WM_VSCROLL:
      Scroll(c, false, wParam);
      return 0;
    case WM_MOUSEMOVE:
      if (editable && c->mode != 1) {
        if (c->lassoMode) LassoMove(c, ClientPoint(lParam));
        else MouseMove(c, wParam, ClientPoint(lParam));
      }
      return 0;
    case WM_LBUTTONDOWN:
      // The focus goes to the parent, not to the canvas, and does so even when the press changes
      // nothing because the canvas is zoomed or printing.
      SetFocus(GetParent(window));
      if (!editable) return 0;
      if (c->mode == 1) {
        TabEditorClick(c, ClientPoint(lParam));
        return 0;
      }
      // A press while an earlier press is still tracked (its button-up never came) ends
      // that drag or lasso first, as its button-up would.
      if (c->lassoMode && c->captured) LassoUp(c);
      else if (c->dragging) EndDrag(c);
      // Ending the earlier action may have led to the canvas being destroyed or replaced, so the
      // record is looked up again before c is used.
      if (CanvasOf(window) != c) return 0;
      if (c->lassoMode) StartLasso(c, ClientPoint(lParam));
      else LeftButtonDown(c, ClientPoint(lParam));
      return 0;
    case WM_LBUTTONUP:
      if (editable && c->mode != 1) {
        if (c->lassoMode) LassoUp(c);
        else LeftButtonUp(c, ClientPoint(lParam));
      }
      return 0;
    case WM_LBUTTONDBLCLK:
      SetFocus(GetParent(window));
      if (editable && c->mode != 1) Notify(c, KXDRAWN_DBLCLK);
      return 0;
    case WM_RBUTTONDOWN:
      SetFocus(GetParent(window));
      if (editable && c->mode != 1) RightButtonDown(c, ClientPoint(lParam));
      return 0;
    case WM_COMMAND:
      RichTextChildCommand(c, wParam, reinterpret_cast<HWND>(lParam));
      return 0;
    // By the time this arrives the child may be gone or another may have become active; in both
    // cases the click is dropped.
    case kRichTextClickPosted:
      // Posted so that the child has placed its caret for the click first.
      if (IsWindow(reinterpret_cast<HWND>(lParam)) &&
          GetPropW(window, kRichTextActive) == reinterpret_cast<HANDLE>(lParam))
        Notify(c, KXDRAWN_RTE_CLICK);
      return 0;
    case WM_QUERYNEWPALETTE:
      return Palette(c, true);
    case WM_PALETTECHANGED:
      if (reinterpret_cast<HWND>(wParam) == window) return 0;
      return Palette(c, false);
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

// ---- the colour picker: a box that shows the colour in its window words ----
KXDRAW_API LRESULT kxDrawColorWinProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      RECT r;
      GetClientRect(window, &r);
      // The colour is kept in the first window word; the mask drops the top byte and leaves the
      // three colour bytes. Window words start at zero, so the box is black until a colour is
      // stored.
      HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(GetWindowLongW(window, 0)) & 0xFFFFFF);
      FillRect(dc, &r, brush);
      DeleteObject(brush);
      // Drawn after the fill, which covers the whole rectangle and would hide the border.
      FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
      EndPaint(window, &ps);
      return 0;
    }
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

// Answers 1 when the user confirms, and 0 on cancel or failure. The custom colours are static, so
// they last between calls and are shared by all owners for the life of the process.
KXDRAW_API int32_t kxDrawColorDlg(HWND owner) {
  static COLORREF custom[16];
  CHOOSECOLORW cc{};
  cc.lStructSize = sizeof(cc);
  cc.hwndOwner = owner;
  cc.lpCustColors = custom;
  cc.Flags = CC_FULLOPEN;
  return ChooseColorW(&cc) ? 1 : 0;
}

KXDRAW_API int32_t KXGVD_Init(HINSTANCE instance) {
  // The module has to be known before a canvas is created, since Create loads the column cursor
  // from it.
  SetModule(instance);
  struct Class {
    const wchar_t* name;
    WNDPROC proc;
    UINT style;
    int extra;
    // A system colour index plus one, the form in which a window class accepts a system colour in
    // place of a brush handle.
    int brush;
  };
  const Class classes[4] = {
      {L"kxdraw170", kxDrawWinProc, 0x400B, 4, COLOR_WINDOW + 1},
      {L"kxdrawbt170", kxDrawBtWinProc, 0x400B, 4, COLOR_BTNFACE + 1},
      {L"kxdrawcolor170", kxDrawColorWinProc, 0x400B, 20, COLOR_BTNFACE + 1},
      {L"kxdrawtb100", kxDrawTBWinProc, 0x4003, 4, COLOR_BTNFACE + 1},
  };
  for (const Class& k : classes) {
    WNDCLASSW wc{};
    wc.style = k.style;
    wc.lpfnWndProc = k.proc;
    wc.cbWndExtra = k.extra;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(k.brush));
    wc.lpszClassName = k.name;
    RegisterClassW(&wc);
  }
  return 1;
}
