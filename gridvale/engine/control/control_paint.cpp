// The paint road of the control: the whole report painted off screen into one bitmap
// of the display size and copied to the window with one BitBlt, the report
// background, and the window reactions that decide what is repainted (resize,
// redraw switch, palettes, the current item).
#include <windows.h>

#include <stdlib.h>
#include <string.h>

#include <iterator>

#include "control/control_object.h"
#include "control/paint_service.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "core/notify.h"
#include "kxcommon/kc_background.h"
#include "kxcommon/kc_picture.h"
#include "layout/print_preview.h"
#include "layout/colours.h"
#include "layout/layout_visitor.h"
#include "layout/page_layout.h"
#include "layout/paint_entry.h"
#include "layout/screen_renderer.h"
#include "layout/scroll_manager.h"
#include "core/units.h"
#include "model/gridvale.h"
#include "model/line_breaks.h"
#include "rowdata/group_breaks.h"
#include "rowdata/retrieve_driver.h"
#include "rowdata/visible_rows.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace {

constexpr uint32_t kTransparent = 0x20000000u;
constexpr UINT kHostBackgroundMessage = 2060;

// The background block as kxcommon's painter reads it, its colours resolved.
KcBackground backgroundOf(const GVInstance* instance) {
  static_assert(sizeof(KcBackground) == sizeof(GVInstanceBackground), "the blocks share a layout");
  KcBackground background;
  memcpy(&background, &instance->background, sizeof(background));
  background.color = (instance->background.color & kTransparent) | gvResolveColor(instance->background.color);
  background.gradientColor =
      (instance->background.gradientColor & kTransparent) | gvResolveColor(instance->background.gradientColor);
  return background;
}

SIZE displaySize(const GVInstance* instance) {
  const GVLayoutState* state = gvLayoutStateIfAny(instance);
  return state ? SIZE{state->displayWidth, state->displayHeight} : SIZE{0, 0};
}

bool inPreview(const GVInstance* instance) { return (instance->stateFlags & GV_STATE_PRINT_PREVIEW) != 0; }

int16_t clamp16(int value) { return static_cast<int16_t>(value < 0 ? 0 : value > 32767 ? 32767 : value); }

// The target of a paint: the caller's context, or the window's between BeginPaint and
// EndPaint; and the rectangle it covers.
struct PaintTarget {
  HWND window;
  HDC caller;
  bool printClient;
  PAINTSTRUCT paint = {};
  HDC dc = nullptr;
  RECT rect = {};

  void Begin(const RECT* given) {
    if (caller) {
      dc = caller;
      if (given) rect = *given;
      else GetUpdateRect(window, &rect, FALSE);
      paint.hdc = caller;
      paint.rcPaint = rect;
    } else {
      dc = BeginPaint(window, &paint);
      rect = paint.rcPaint;
    }
  }
  void End() {
    if (caller) {
      if (!printClient) ValidateRgn(window, nullptr);
    } else if (dc) {
      EndPaint(window, &paint);
    }
  }
};

// The off-screen bitmap of a paint, selected into its memory context; released on
// every path.
struct Offscreen {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;

  bool Make(HDC target, SIZE size) {
    dc = CreateCompatibleDC(target);
    // A right-to-left window's buffer is drawn mirrored as the window is.
    if (dc) SetLayout(dc, GetLayout(target));
    if (dc) bitmap = CreateCompatibleBitmap(target, size.cx, size.cy);
    if (!bitmap) {
      if (dc) DeleteDC(dc);
      dc = nullptr;
      return false;
    }
    old = SelectObject(dc, bitmap);
    return true;
  }
  ~Offscreen() {
    if (dc) {
      SelectObject(dc, old);
      DeleteDC(dc);
    }
    if (bitmap) DeleteObject(bitmap);
  }
};

}  // namespace

int GVGridvaleCtrl::PaintBackground(GVInstance* instance, HDC dc, const RECT* rect, int useRect) {
  if (!instance || !dc || !rect) return 1;
  const bool preview = inPreview(instance);
  const bool transparent = (instance->background.color & kTransparent) != 0;
  KcBackground background = backgroundOf(instance);
  if (!preview && (KcBackgroundIsSpecial(&background) || transparent)) {
    HRGN saved = CreateRectRgn(0, 0, 0, 0);
    const bool hadClip = saved && GetClipRgn(dc, saved) == 1;
    IntersectClipRect(dc, rect->left, rect->top, rect->right, rect->bottom);
    GVGridvaleCtrl* control = nullptr;
    const bool printClient = gvControlOfInstance(instance, &control) && control && control->InPrintClient();
    if (!printClient && KcBackgroundIsTransparent(&background)) {
      // The host draws its own background under a see-through report.
      HGDIOBJ old = SelectObject(dc, GetStockObject(WHITE_BRUSH));
      PatBlt(dc, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, PATCOPY);
      SelectObject(dc, old);
      HWND parent = instance->window ? GetParent(instance->window) : nullptr;
      HWND grandparent = parent ? GetParent(parent) : nullptr;
      if (grandparent)
        SendMessageW(grandparent, kHostBackgroundMessage, reinterpret_cast<WPARAM>(dc),
                     reinterpret_cast<LPARAM>(instance->window));
    }
    RECT layout = *rect;
    if (!useRect && instance->window) GetClientRect(instance->window, &layout);
    HWND rightBar = static_cast<HWND>(instance->ownScrollBars[3]);
    if (rightBar && IsWindow(rightBar) && IsWindowVisible(rightBar)) layout.right -= GetSystemMetrics(SM_CXVSCROLL);
    if (gvIsKnownInstance(instance)) {
      gvLoadBackgroundPicture(&instance->background, instance->pool, instance->subPool, dc, instance->libraryList);
      background.picture = static_cast<KCPICTURE>(instance->background.loadedPicture);
      const double zoomX = gvUnitsToPixelsX(instance, 100) / 100.0;
      const double zoomY = gvUnitsToPixelsY(instance, 100) / 100.0;
      KcBackgroundPaint(dc, &background, &layout, 0, zoomX, zoomY, 0, 0);
    }
    SelectClipRgn(dc, hadClip ? saved : nullptr);
    if (saved) DeleteObject(saved);
    return 1;
  }
  // A transparent colour fills with the null brush: nothing is painted.
  if (transparent) return 1;
  HBRUSH brush = CreateSolidBrush(preview ? GetSysColor(COLOR_BTNFACE) : gvResolveColor(instance->background.color));
  if (!brush) return 1;
  HGDIOBJ old = SelectObject(dc, brush);
  PatBlt(dc, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, PATCOPY);
  SelectObject(dc, old);
  DeleteObject(brush);
  return 1;
}

int GVGridvaleCtrl::Paint(HDC callerDC, const RECT* given) {
  GVInstance* in = instance_;
  HWND window = window_;
  if (!in || !window || !IsWindow(window)) return 0;
  PaintTarget target{window, callerDC, inPrintClient_ != 0};
  const SIZE display = displaySize(in);

  // Printing: the picture the window had when the job began; nothing to show: the
  // background alone.
  if ((in->stateFlags & GV_STATE_PRINTING) || display.cx <= 0 || display.cy <= 0) {
    target.Begin(given);
    BITMAP snapshot = {};
    HDC memory = (in->stateFlags & GV_STATE_PRINTING) && in->screenSnapshot && target.dc &&
                         GetObjectW(in->screenSnapshot, sizeof(snapshot), &snapshot)
                     ? CreateCompatibleDC(target.dc)
                     : nullptr;
    if (memory) {
      HGDIOBJ old = SelectObject(memory, in->screenSnapshot);
      BitBlt(target.dc, 0, 0, snapshot.bmWidth, snapshot.bmHeight, memory, 0, 0, SRCCOPY);
      SelectObject(memory, old);
      DeleteDC(memory);
    } else if (target.dc) {
      PaintBackground(in, target.dc, &target.rect, 0);
    }
    target.End();
    return 0;
  }

  HRGN region = given ? CreateRectRgnIndirect(given) : CreateRectRgn(0, 0, 0, 0);
  if (!given && region) GetUpdateRgn(window, region, FALSE);
  target.Begin(given);
  if (callerDC && !target.printClient) ValidateRgn(window, nullptr);
  if (!target.dc || !region) {
    if (region) DeleteObject(region);
    target.End();
    return 0;
  }
  // A crosstab being retrieved shows the picture it had when the retrieve began, not
  // its rows.
  if (in->presentationStyle == GV_PRESENTATION_CROSSTAB && in->crosstabSnapshot) {
    PaintBackground(in, target.dc, &target.rect, 0);
    if (HDC memory = CreateCompatibleDC(target.dc)) {
      HGDIOBJ old = SelectObject(memory, in->crosstabSnapshot);
      BitBlt(target.dc, 0, 0, display.cx, display.cy, memory, 0, 0, SRCCOPY);
      SelectObject(memory, old);
      DeleteDC(memory);
    }
    DeleteObject(region);
    target.End();
    return 0;
  }
  const DWORD oldBatch = GdiSetBatchLimit(100);
  {
    Offscreen offscreen;
    const bool buffered = offscreen.Make(target.dc, display);
    HDC draw = buffered ? offscreen.dc : target.dc;
    gvSetTextMapMode(draw);

    // Whatever was invalidated meanwhile is painted too.
    if (HRGN more = CreateRectRgn(0, 0, 0, 0)) {
      const int kind = GetUpdateRgn(window, more, FALSE);
      if (kind != NULLREGION && kind != ERROR) {
        CombineRgn(region, region, more, RGN_OR);
        RECT box;
        GetRgnBox(more, &box);
        UnionRect(&target.rect, &target.rect, &box);
      }
      DeleteObject(more);
    }
    if (target.rect.left < 0) target.rect.left = 0;
    if (target.rect.top < 0) target.rect.top = 0;
    // Nothing drawn past the buffer is shown: the part of the region beyond it (a caller's
    // WM_PRINTCLIENT asks for at least 1024 x 1024 pixels) holds no object to draw.
    if (buffered)
      if (HRGN inside = CreateRectRgn(0, 0, display.cx, display.cy)) {
        CombineRgn(region, region, inside, RGN_AND);
        DeleteObject(inside);
      }

    if (buffered && target.printClient) {
      const KcBackground background = backgroundOf(in);
      if (KcBackgroundIsTransparent(&background)) BitBlt(draw, 0, 0, display.cx, display.cy, callerDC, 0, 0, SRCCOPY);
    }
    SelectClipRgn(draw, region);
    PaintBackground(in, draw, &target.rect, 0);

    GVPaintContext context;
    context.dc = draw;
    context.request = &target.paint;
    context.updateRect = target.rect;
    context.updateRegion = region;
    const int split = in->splitOffset;
    if (split) {
      if (HRGN left = CreateRectRgn(0, 0, split, display.cy)) {
        CombineRgn(left, region, left, RGN_AND);
        context.updateRegion = left;
        SelectClipRgn(draw, left);
      }
    }

    // Zoomed preview measures text on the screen as printing lays it out.
    GVGridvale* report = report_;
    const GVLayoutState* state = gvLayoutStateIfAny(in);
    HDC keptScreenDC = nullptr;
    if (report && inPreview(in) && state && state->previewZoom != 0 && state->previewZoom != 100 &&
        !report->WindowDC()) {
      if (gvForcePrintLineBreakSame()) {
        keptScreenDC = GetDC(window);
        report->SetWindowDC(keptScreenDC);
      }
    }

    // A window paint of one pane into the buffer, copied as it is: a place the editor
    // leaves during it is copied again from the finished buffer (RecopyAfterPaint).
    const HRGN outerPainted = paintedRegion_;
    const int outerRecopies = recopyCount_;
    const bool recopies = buffered && !callerDC && !split && !(GetLayout(target.dc) & LAYOUT_RTL);
    paintedRegion_ = recopies ? region : nullptr;
    if (report) gvPaintReport(report, &context);
    const bool live = gvIsLiveInstance(in, window) != 0;
    if (live) paintedRegion_ = outerPainted;
    if (split) {
      if (context.updateRegion != region) DeleteObject(context.updateRegion);
      context.updateRegion = region;
      if (live && report) {
        if (HRGN right = CreateRectRgn(split, 0, display.cx, display.cy)) {
          CombineRgn(right, region, right, RGN_AND);
          context.pane = 1;
          context.updateRegion = right;
          SelectClipRgn(draw, right);
          gvPaintReport(report, &context);
          DeleteObject(right);
          context.pane = 0;
          context.updateRegion = region;
        }
        if (gvIsLiveInstance(in, window)) {
          SelectClipRgn(draw, region);
          if (report->ScrollManager()) report->ScrollManager()->PaintSplitBar(draw);
        }
      }
    }
    // The report (and this control object) may be gone if the host let the control go.
    if (keptScreenDC) {
      if (gvIsLiveInstance(in, window)) report->SetWindowDC(nullptr);
      ReleaseDC(window, keptScreenDC);
    }

    // A host that let the control go during the paint gets nothing copied.
    if (buffered && gvIsLiveInstance(in, window)) {
      HRGN callerClip = callerDC ? CreateRectRgn(0, 0, 0, 0) : nullptr;
      const bool callerHadClip = callerClip && GetClipRgn(callerDC, callerClip) == 1;
      if (callerDC) SelectClipRgn(callerDC, region);
      // In a right-to-left window the buffer already holds the mirrored picture: it is
      // copied pixel for pixel, since a blit into a mirrored context would turn it again.
      const DWORD targetLayout = GetLayout(target.dc), drawLayout = GetLayout(draw);
      const bool mirrored = (targetLayout & LAYOUT_RTL) != 0;
      if (mirrored) SetLayout(target.dc, 0), SetLayout(draw, 0);
      BitBlt(target.dc, 0, 0, display.cx, display.cy, draw, 0, 0, SRCCOPY);
      if (mirrored) SetLayout(target.dc, targetLayout), SetLayout(draw, drawLayout);
      if (recopyCount_ > outerRecopies) Recopy(draw, outerRecopies);
      // The caller's context keeps the clip it came with.
      if (callerDC) SelectClipRgn(callerDC, callerHadClip ? callerClip : nullptr);
      if (callerClip) DeleteObject(callerClip);
    }
    if (live) recopyCount_ = outerRecopies;
  }
  target.End();
  DeleteObject(region);
  if (oldBatch) GdiSetBatchLimit(oldBatch);
  return 0;
}

bool GVGridvaleCtrl::RecopyAfterPaint(const RECT& rect) {
  if (!paintedRegion_ || recopyCount_ >= static_cast<int>(std::size(recopy_)) || rect.right <= rect.left ||
      rect.bottom <= rect.top)
    return false;
  HRGN outside = CreateRectRgnIndirect(&rect);
  if (!outside) return false;
  const int rest = CombineRgn(outside, outside, paintedRegion_, RGN_DIFF);
  DeleteObject(outside);
  if (rest != NULLREGION) return false;
  recopy_[recopyCount_++] = rect;
  return true;
}

void GVGridvaleCtrl::Recopy(HDC buffer, int first) {
  // A context of the window as it is now, its children where the paint left them: the
  // paint's own context may keep the clip of the children where they stood when it began.
  HDC dc = GetDC(window_);
  if (!dc) return;
  for (int i = first; i < recopyCount_; ++i) {
    const RECT& r = recopy_[i];
    BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, buffer, r.left, r.top, SRCCOPY);
  }
  ReleaseDC(window_, dc);
}

int GVGridvaleCtrl::OnSize(int width, int height, UINT sizeType) { return Resized(width, height, sizeType, false); }

int GVGridvaleCtrl::LayOutAgain() {
  RECT client{};
  if (!window_ || !GetClientRect(window_, &client)) return 0;
  return Resized(client.right - client.left, client.bottom - client.top, SIZE_RESTORED, true);
}

int GVGridvaleCtrl::Resized(int width, int height, UINT sizeType, bool layOut) {
  GVInstance* in = instance_;
  GVGridvale* report = report_;
  if (!in || !report) return 0;
  const bool printing = (in->stateFlags & GV_STATE_PRINTING) != 0;
  if (printing) in->stateFlags = (in->stateFlags & ~GV_STATE_PRINTING) | GV_STATE_PRINT_PREVIEW;
  const SIZE old = displaySize(in);
  in->clientWidth = clamp16(width);
  in->clientHeight = clamp16(height);
  report->SetDisplaySize(width, height);
  if (GVPaintService* service = report->PaintService()) service->LayoutBands(width, height);

  // The strips the growth uncovers get the background before the regular paint; a window not
  // shown (one being made) has nothing drawn, and its showing paints it whole.
  if ((width > old.cx || height > old.cy) && window_ && (GetWindowLongW(window_, GWL_STYLE) & WS_VISIBLE)) {
    if (HDC dc = GetDC(window_)) {
      if (width > old.cx) {
        const RECT strip = {old.cx - 1, 0, width, height};
        PaintBackground(in, dc, &strip, 0);
      }
      if (height > old.cy) {
        const RECT strip = {0, old.cy - 1, width, height};
        PaintBackground(in, dc, &strip, 0);
      }
      ReleaseDC(window_, dc);
    }
  }
  if ((height != old.cy || layOut) && !inPreview(in)) {
    gvRunLayout(report, nullptr, 0);
    in->verticalPosition = 0;
    in->topRow = 0;
  } else if (inPreview(in) && !printing && (width != old.cx || height != old.cy || layOut)) {
    // The preview sheet is laid out for the window (its fit zoom follows it).
    gvRunLayout(report, nullptr, 1);
  }
  gvUpdateScrollBars(report);
  if (in->waitingSplit > 0 && width > 0 && report->ScrollManager()) report->ScrollManager()->ApplyWaitingSplit();
  gvComputeVisibleRows(in, 0);
  gvShowPreviewPageRows(in);
  if (in->rowData && in->rowData->primary && in->verticalMaximum > 0 && in->verticalPosition >= in->verticalMaximum)
    gvRetrieveMore(in, 0);
  if (printing) in->stateFlags = (in->stateFlags & ~GV_STATE_PRINT_PREVIEW) | GV_STATE_PRINTING;
  if (gvNotifyWanted(in, 0, 0x8)) {
    in->eventArgs[0] = sizeType;
    in->eventArgs[1] = static_cast<uint32_t>(width);
    in->eventArgs[2] = static_cast<uint32_t>(height);
    gvNotify(in, GV_NOTIFY_RESIZED);
  }
  return 0;
}

LRESULT GVGridvaleCtrl::OnSetRedraw(BOOL redraw) {
  GVInstance* in = instance_;
  HWND window = window_;
  const LRESULT result = window ? DefWindowProcW(window, WM_SETREDRAW, static_cast<WPARAM>(redraw), 0) : 0;
  if (!in) return result;
  if (!redraw) {
    in->stateFlags |= GV_STATE_REDRAW_OFF;
    return result;
  }
  in->stateFlags &= ~GV_STATE_REDRAW_OFF;
  if (in->renderer)
    for (HANDLE child : in->ownScrollBars)
      if (child && IsWindow(static_cast<HWND>(child)))
        in->renderer->InvalidateRect(static_cast<HWND>(child), nullptr, TRUE);
  if (in->stateFlags & GV_STATE_AGGREGATES_DUE) gvRecalcComputedValues(in);
  if ((in->stateFlags & GV_STATE_LAYOUT_DUE) && report_) {
    gvRunLayout(report_, nullptr, 0);
    gvComputeVisibleRows(in, 0);
    gvUpdateScrollBars(report_);
  }
  return result;
}

int GVGridvaleCtrl::OnPaletteChange(UINT) {
  // Pictures are held in 32-bit colour: none has a palette of its own to realize.
  return 0;
}

LRESULT GVGridvaleCtrl::RefreshCurrentItem() {
  GVInstance* in = instance_;
  HWND window = window_;
  if (!in || !window || !IsWindow(window) || !in->renderer) return 0;
  if (in->presentationStyle == GV_PRESENTATION_RICHTEXT || in->presentationStyle == GV_PRESENTATION_GRAPH) {
    in->renderer->InvalidateRect(window, nullptr, TRUE);
    return in->renderer->UpdateWindow(window);
  }
  // The focus rectangle of the current row is drawn on its four edges.
  const GVTableData* data = in->rowData;
  if (in->rowFocusKind == 1 && data && data->currentRow >= 0 && data->firstShownRow >= 0 &&
      data->currentRow >= data->firstShownRow && data->currentRow <= data->lastShownRow) {
    const int32_t y = gvRowPosition(in, data->currentRow, nullptr);
    if (y >= 0) {
      const int32_t top = gvReportToClientY(in, in->detailBand, y, 1);
      const int32_t bottom = top + gvRowHeight(data, data->currentRow);
      const int32_t right = in->clientWidth;
      const RECT edges[4] = {{0, top - 1, right, top + 1},
                             {0, bottom - 1, right, bottom + 1},
                             {-1, top, 1, bottom},
                             {right - 1, top, right + 1, bottom}};
      for (const RECT& edge : edges) in->renderer->InvalidateRect(window, &edge, FALSE);
    }
  }
  return in->renderer->UpdateWindow(window);
}
