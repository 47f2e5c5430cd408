// The picture and shape painters of the paint service: pictures in their boxes,
// rectangles, round rectangles, ellipses, lines, group boxes and buttons; and the kinds
// this service does not draw itself (graphs and OLE objects draw through their own objects, ink pictures).
#include <windows.h>

#include "control/paint_gobs_internal.h"
#include "control/paint_service.h"
#include "control/paint_service_internal.h"
#include "core/instance.h"
#include "expr/attr_eval.h"
#include "gobs/button_picture.h"
#include "gobs/gob_graph.h"
#include "gobs/gob_objects.h"
#include "gobs/gob_ole_control.h"
#include "gobs/gob_ole_target.h"
#include "gobs/graph_requests.h"
#include "core/gob_record.h"
#include "kxcommon/kc_picture.h"
#include "layout/colours.h"
#include "core/units.h"
#include "model/geometry.h"
#include "model/gridvale.h"

namespace {

// Brush hatches with a meaning of their own here.
constexpr int32_t kHatchNoFill = 7;
// With this hatch paintShape fills the shape with a solid brush in the gob's own background
// colour. If that colour is transparent, the service's brush is selected instead.
constexpr int32_t kHatchBackground = 8;

// The value picks the GDI call in paintShape and is also handed on to FillShapeBackground, so the
// numbers are shared with that method and can't be reordered here alone.
enum Shape { kRectangle = 0, kRoundRectangle = 1, kEllipse = 2 };

// Borrowed pointers into a gob's record, gathered so that one painter serves three record types.
// The pen, brush and background must be set, because paintShape uses them unchecked. The corner
// nodes may be null and then count as 0.
struct ShapeParts {
  GVPenBlock* pen;
  GVBrushBlock* brush;
  GVGobBackground* background;
  GVExprNode* cornerWidth;
  GVExprNode* cornerHeight;
};

}  // namespace

// Works only under the GV_PAINT_RELEASE_GDI switch; without it the pen and brush stay selected and
// their entries keep their handles. The stock objects go in first because GDI does not properly
// delete a pen or brush that is still selected into a DC.
void gvPaintReleasePenBrush(const GVInstance* instance, GVPaintContext* context) {
  if (!instance || !context || !(instance->paintSwitches & GV_PAINT_RELEASE_GDI) || !context->dc) return;
  SelectObject(context->dc, GetStockObject(BLACK_PEN));
  SelectObject(context->dc, GetStockObject(BLACK_BRUSH));
  if (GVPenEntry* pen = context->pen) {
    if (pen->pen) DeleteObject(pen->pen);
    // The entry itself is not freed here, so its handle is cleared to keep a later user from
    // selecting a deleted pen.
    pen->pen = nullptr;
  }
  if (GVBrushEntry* brush = context->brush) {
    if (brush->brush) DeleteObject(brush->brush);
    brush->brush = nullptr;
  }
  // With both pointers cleared, a second call in the same pass finds nothing left to delete.
  context->pen = nullptr;
  context->brush = nullptr;
}

// --- pictures ------------------------------------------------------------------------------------

int GVPaintService::VisitBitmap(GVBitmapGob* gob) {
  GVInstance* instance = Instance();
  GVPaintContext* context = context_;
  auto* record = gob ? reinterpret_cast<GVBitmapGobRecord*>(gob->Record()) : nullptr;
  if (!instance || !context || !context->dc || !record) return 0;
  HDC dc = context->dc;
  const RECT rect = gvPaintGobRect(this, gob, GV_HEIGHT_VALUE, false);
  const int border = gvGobBorderKind(instance, gob->Record());
  RECT outer;
  // A border can reach past the picture's box, so the outer rectangle decides whether anything is
  // drawn. The picture is tested again against the inner box further down, so a pass that touches
  // just the border never loads the file.
  BorderOuterRect(border, &rect, &outer);
  if (!gvPaintMeets(context, &outer)) return 0;
  int focus = 0;
  gvFocusRectWanted(&focus, instance, gob, &rect);
  if (border) DrawBorder(context, gob, &rect, border, nullptr);

  const wchar_t* name = record->fileName ? gvEvalAttrString(instance, record->fileName) : nullptr;
  // A printed picture may live elsewhere than the one on screen: the host's locator
  // names it.
  wchar_t located[1024];
  // The located name replaces the evaluated one only when the locator reports success and wrote
  // something; otherwise the on-screen name is kept. Since name may then point into the buffer,
  // the buffer has to live until the load below.
  if (name && *name && (instance->stateFlags & GV_STATE_PRINTING) &&
      Report()->CallResourceLocator(name, located, 1024, 0, 0) && located[0])
    name = located;
  if (name && *name && gvPaintMeets(context, &rect)) {
    KcPictureRequest request = gvPictureRequest(instance, dc, name);
    request.flags = 0x6000000;
    // The flag tells the loader that the colour field holds a value. Without the attribute the
    // field stays zero, which would otherwise read as black.
    if (record->transparentColor) {
      request.flags |= KC_PICTURE_TRANSPARENT_COLOR;
      request.transparentColor = static_cast<COLORREF>(gvAttrLong(instance, record->transparentColor));
    }
    request.width = rect.right - rect.left;
    request.height = rect.bottom - rect.top;
    request.page = record->page ? gvAttrLong(instance, record->page) : 0;
    request.rotation = record->rotation ? gvAttrLong(instance, record->rotation) : 0;
    // The loader keeps decoded files by name, so a picture is loaded for each draw and
    // freed right after it: nothing of the device outlives the pass.
    KCPICTURE picture = KcPictureLoad(&request);
    if (picture) {
      const int transparency = record->effects.transparency ? gvAttrLong(instance, record->effects.transparency) : 0;
      // Printing is tested first, so on paper the transparency attribute plays no part. On screen,
      // anything below 1 takes the plain draw and higher values take the blended one.
      if (instance->stateFlags & GV_STATE_PRINTING) {
        KcPictureDrawStretched(picture, dc, rect.left, rect.top, 0, 0);
      } else if (transparency < 1) {
        KcPictureDraw(picture, dc, rect.left, rect.top);
      } else {
        // The blended draw needs to be told the left-out colour again; -1 stands for none, which
        // no COLORREF from the request is meant to equal.
        const int32_t leftOut = record->transparentColor ? static_cast<int32_t>(request.transparentColor) : -1;
        KcPictureDrawTransparent(picture, dc, &rect, transparency, leftOut);
      }
      KcPictureFree(picture);
      // The inversion flips the pixels already in the box, so it has to follow the draw. It sits
      // inside the loaded branch, and a picture that fails to load leaves the box as it was.
      if (record->invert && gvAttrLong(instance, record->invert)) InvertRect(dc, &rect);
    }
  }
  // Drawn last so that neither the picture nor the inversion changes the focus rectangle.
  if (focus) gvPaintFocusRect(instance, dc, &rect);
  return 1;
}

// --- closed shapes ---------------------------------------------------------------------------------

namespace {

// Prepares background, brush and pen, then lets a single GDI call both fill and outline the shape.
// It returns 0 when something needed is missing, and 1 when the shape is drawn or lies outside the
// update area.
int paintShape(GVPaintService* service, GVGob* gob, const ShapeParts& parts, Shape shape) {
  GVInstance* instance = service->Instance();
  GVPaintContext* context = service->Context();
  if (!instance || !context || !context->dc || !gob || !gob->Record()) return 0;
  HDC dc = context->dc;
  const RECT rect = gvPaintGobRect(service, gob, GV_HEIGHT_VALUE, false);
  if (!gvPaintMeets(context, &rect)) return 1;
  const int32_t hatch = parts.brush->hatch ? gvAttrLong(instance, parts.brush->hatch) : 0;
  const uint32_t backColor = static_cast<uint32_t>(gvAttrLong(instance, parts.background->slot[GV_BG_COLOR]));
  const int cornerWidth = parts.cornerWidth ? gvAttrLong(instance, parts.cornerWidth) : 0;
  const int cornerHeight = parts.cornerHeight ? gvAttrLong(instance, parts.cornerHeight) : 0;

  // These two track what this function selected itself. On the paths that use SelectBrush both
  // stay null, and the clean-up at the end leaves the service's brush alone.
  HBRUSH ownBrush = nullptr;
  HGDIOBJ previousBrush = nullptr;
  // Hatch 7 short-circuits the test, so a shape without fill never gets its background painted by
  // this call. When the call reports a fill, the mode turns transparent so that the gaps of a
  // hatch let that fill show through.
  if (hatch != kHatchNoFill &&
      service->FillShapeBackground(parts.background, dc, &rect, shape, cornerWidth, cornerHeight, 0, 0, 0)) {
    SetBkMode(dc, TRANSPARENT);
    // The context keeps its own copy of the DC's mode, 1 for transparent and 0 for opaque.
    // gvPaintText trusts it before asking the DC, so both must change together.
    context->backMode = 1;
    service->SelectBrush(parts.brush, context, 0);
  } else {
    service->SetBackground(parts.background, context, &rect, 0, 0, 0);
    if (hatch == kHatchBackground && !gvIsTransparentColor(backColor)) {
      ownBrush = CreateSolidBrush(gvResolveColor(backColor));
      if (ownBrush) previousBrush = SelectObject(dc, ownBrush);
    } else if (hatch == kHatchNoFill) {
      // A null brush leaves the inside untouched while the pen still draws the outline. It is a
      // stock object, so ownBrush stays null and nothing is deleted for it.
      previousBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    } else {
      service->SelectBrush(parts.brush, context, 0);
    }
  }
  service->SelectPen(parts.pen, context, 0);
  // A lambda because the same outline may be drawn twice, once as an underlay and once with the
  // hatch. The corner sizes matter for the round rectangle alone.
  auto draw = [&] {
    switch (shape) {
      case kEllipse:
        Ellipse(dc, rect.left, rect.top, rect.right, rect.bottom);
        break;
      case kRoundRectangle:
        RoundRect(dc, rect.left, rect.top, rect.right, rect.bottom, cornerWidth, cornerHeight);
        break;
      default:
        Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
        break;
    }
  };
  // A printer's driver may draw a hatch's lines alone whatever the background mode (the
  // PostScript one does): on paper the opaque background colour is laid under the shape
  // first, and the hatch is drawn over it.
  const bool hatched = hatch >= 0 && hatch <= 5;
  // A missing hatch attribute was read as 0, so it counts as hatched here. The mode test skips
  // shapes whose background was already filled above, since those were switched to transparent.
  if (hatched && gvPaintPrinting(instance) && GetBkMode(dc) == OPAQUE) {
    if (HBRUSH back = CreateSolidBrush(GetBkColor(dc))) {
      HGDIOBJ hatchBrush = SelectObject(dc, back);
      draw();
      // The hatch brush must be back in the DC before the second draw, and the underlay brush must
      // be out of it before it is deleted. Transparent mode then keeps the hatch from painting its
      // gaps over the underlay.
      SelectObject(dc, hatchBrush);
      DeleteObject(back);
      SetBkMode(dc, TRANSPARENT);
      context->backMode = 1;
    }
  }
  draw();
  // The brush selected here goes; the service's own stays its business.
  if (previousBrush) SelectObject(dc, previousBrush);
  // Deleted after the earlier brush has been selected back, because a brush still in the DC can't
  // be freed.
  if (ownBrush) DeleteObject(ownBrush);
  gvPaintReleasePenBrush(instance, context);
  return 1;
}

}  // namespace

int GVPaintService::VisitRect(GVRectGob* gob) {
  auto* record = gob ? reinterpret_cast<GVRectGobRecord*>(gob->Record()) : nullptr;
  if (!record) return 0;
  // The null corner nodes become 0 in paintShape. The record is checked before this line because
  // the addresses are taken from inside it.
  return paintShape(this, gob, {&record->pen, &record->brush, &record->background, nullptr, nullptr}, kRectangle);
}

int GVPaintService::VisitRoundRect(GVRoundRectGob* gob) {
  auto* record = gob ? reinterpret_cast<GVRoundRectGobRecord*>(gob->Record()) : nullptr;
  if (!record) return 0;
  // The corner attributes travel as unevaluated nodes, and paintShape works them out for the
  // current row. If either is missing it becomes 0, and the corners come out square.
  return paintShape(this, gob,
                    {&record->pen, &record->brush, &record->background, record->ellipseWidth, record->ellipseHeight},
                    kRoundRectangle);
}

int GVPaintService::VisitEllipse(GVEllipseGob* gob) {
  auto* record = gob ? reinterpret_cast<GVEllipseGobRecord*>(gob->Record()) : nullptr;
  if (!record) return 0;
  return paintShape(this, gob, {&record->pen, &record->brush, &record->background, nullptr, nullptr}, kEllipse);
}

// --- lines -------------------------------------------------------------------------------------------

int GVPaintService::VisitLine(GVLineGob* gob) {
  GVInstance* instance = Instance();
  GVPaintContext* context = context_;
  auto* record = gob ? reinterpret_cast<GVLineGobRecord*>(gob->Record()) : nullptr;
  if (!instance || !context || !context->dc || !record) return 0;
  HDC dc = context->dc;
  const int32_t row = instance->evalRow;
  int32_t x1 = gvAttrLong(instance, record->x1), x2 = gvAttrLong(instance, record->x2);
  int32_t y1 = gvAttrLong(instance, record->y1), y2 = gvAttrLong(instance, record->y2);
  // Sliding moves the nearer end; the other keeps its distance.
  const int32_t dx = Report()->GobXAtRow(gob, context, row) - (x1 < x2 ? x1 : x2);
  // Take a line stored from x 50 to x 10 whose gob now sits at 30. The nearer end is 10, so dx is
  // 20 and the ends become 70 and 30; length and direction are kept. The y values go the same way.
  const int32_t dy = Report()->GobYAtRow(gob, context, row) - (y1 < y2 ? y1 : y2);
  x1 = gvReportToClientX(instance, context->pane, x1 + dx, 1);
  x2 = gvReportToClientX(instance, context->pane, x2 + dx, 1);
  // The row offset is added while the value is still in report coordinates, before the conversion
  // to the client area. It applies to y alone.
  y1 = gvReportToClientY(instance, context->band, y1 + dy + context->rowOffset, 1);
  y2 = gvReportToClientY(instance, context->band, y2 + dy + context->rowOffset, 1);
  // The ends may come in either order, but a RECT needs its smaller values at left and top. The
  // ends themselves stay unsorted for the drawing calls.
  RECT bounds = {x1 < x2 ? x1 : x2, y1 < y2 ? y1 : y2, x1 < x2 ? x2 : x1, y1 < y2 ? y2 : y1};
  RECT grown = bounds;
  // A horizontal line has a rectangle of no height, which IntersectRect treats as empty. For y1 =
  // y2 = 40 the grown one runs from 39 to 41 and can meet the update area.
  InflateRect(&grown, 1, 1);
  if (!gvPaintMeets(context, &grown)) return 1;
  SelectPen(&record->pen, context, 0);
  // The background mode and colour decide how GDI treats the gaps of a dashed or dotted pen, so
  // they are set before the line is drawn.
  SetBackground(&record->background, context, &bounds, 0, 0, 0);
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
  gvPaintReleasePenBrush(instance, context);
  return 1;
}

// --- group boxes ---------------------------------------------------------------------------------------

int GVPaintService::VisitGroupBox(GVGroupBoxGob* gob) {
  GVInstance* instance = Instance();
  GVPaintContext* context = context_;
  auto* record = gob ? reinterpret_cast<GVGroupBoxGobRecord*>(gob->Record()) : nullptr;
  if (!instance || !context || !context->dc || !record) return 0;
  SelectFont(record->font, context, 0, 0);
  RECT frame = gvPaintGobRect(this, gob, GV_HEIGHT_VALUE, false);
  // GroupBoxGeometry gets frame through a writable pointer, so the untouched rectangle is kept
  // here for the visibility test and the background.
  const RECT whole = frame;
  RECT label = {}, labelBack = {}, frameRect = {}, baseline = {};
  GroupBoxGeometry(gob, &frame, &label, &labelBack, &frameRect, &baseline);
  if (!gvPaintMeets(context, &whole)) return 1;
  SetBackground(&record->background, context, &whole, 0, 0, 0);
  SetTextColor(gvAttrLong(instance, record->color), context);
  const int border = gvGobBorderKind(instance, gob->Record());
  // The label's backing rectangle goes along with the frame, while the other painters here pass
  // null. The label text follows the border so that it lies on top of it.
  DrawBorder(context, gob, &frame, border, &labelBack);
  const wchar_t* text = record->text ? gvEvalAttrString(instance, record->text) : nullptr;
  UINT flags = DT_SINGLELINE;
  if (gob->Record()->flags & GV_GOB_FLAG_RIGHTTOLEFT) flags |= DT_RTLREADING;
  if (text && *text && label.right > label.left) gvPaintText(this, context, text, &label, flags);
  gvPaintReleaseFont(instance, context);
  return 1;
}

// A button: its face, its built-in or file picture centred over its text, and the text.
int GVPaintService::VisitButton(GVButtonGob* gob) {
  GVInstance* instance = Instance();
  GVPaintContext* context = context_;
  auto* record = gob ? reinterpret_cast<GVButtonGobRecord*>(gob->Record()) : nullptr;
  if (!instance || !context || !context->dc || !record) return 0;
  RECT face = gvPaintGobRect(this, gob, GV_HEIGHT_VALUE, false);
  if (!gvPaintMeets(context, &face)) return 1;
  // The expression wins when there is one, and the record's flag serves as the fallback.
  const bool enabled =
      record->enabled ? gvAttrLong(instance, record->enabled) != 0 : (record->buttonFlags & GV_BUTTON_ENABLED) != 0;
  // The button the left mouse button holds down (at its own row in the detail band) is
  // drawn pushed, its content one pixel right and down.
  const bool pressed = instance->pressedButton == gob->Record() &&
                       (!instance->report || instance->report->BandOfObject(gob->Record()) != instance->detailBand ||
                        instance->pressedRow == instance->evalRow);
  DrawFrameControl(context->dc, &face, DFC_BUTTON,
                   DFCS_BUTTONPUSH | (enabled ? 0 : DFCS_INACTIVE) | (pressed ? DFCS_PUSHED : 0));
  // The inset of 3 pixels keeps the content off the drawn edge. The shift for a pushed button
  // moves this inner rectangle only, not the face.
  RECT inside = face;
  InflateRect(&inside, -3, -3);
  if (pressed) OffsetRect(&inside, 1, 1);
  if (record->buttonFlags & GV_BUTTON_DEFAULTPICTURE) {
    if (HBITMAP picture = gvLoadButtonPicture(gvAttrLong(instance, record->action), 0)) {
      BITMAP info = {};
      GetObjectW(picture, sizeof info, &info);
      if (HDC source = CreateCompatibleDC(context->dc)) {
        HGDIOBJ old = SelectObject(source, picture);
        // With an inside from 13 to 87 and a picture 24 wide, x is (100 - 24) / 2 = 38, so the
        // picture covers 38 to 62. Its height is centred the same way only when the button has no
        // text.
        const int x = (inside.left + inside.right - info.bmWidth) / 2;
        const int y = record->text ? inside.top : (inside.top + inside.bottom - info.bmHeight) / 2;
        BitBlt(context->dc, x, y, info.bmWidth, info.bmHeight, source, 0, 0, SRCCOPY);
        SelectObject(source, old);
        DeleteDC(source);
        // The text is centred in what remains below the picture. If the memory DC can't be
        // created, this is skipped and the text keeps the whole inside.
        if (record->text) inside.top = y + info.bmHeight;
      }
      // The bitmap belongs to this function. It is freed after the memory DC has let go of it, as
      // a selected bitmap can't be deleted.
      DeleteObject(picture);
    }
  }
  const wchar_t* text = record->text ? gvEvalAttrString(instance, record->text) : nullptr;
  // A tall picture can push the top past the bottom, and then the text is left out.
  if (text && *text && inside.right > inside.left && inside.bottom > inside.top) {
    SelectFont(record->font, context, 0, 0);
    SetTextColor(enabled ? gvAttrLong(instance, record->color) : static_cast<int32_t>(GetSysColor(COLOR_GRAYTEXT)),
                 context);
    const int previous = SetBkMode(context->dc, TRANSPARENT);
    gvPaintText(this, context, text, &inside, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    SetBkMode(context->dc, previous);
    gvPaintReleaseFont(instance, context);
  }
  return 1;
}

// --- graphs -------------------------------------------------------------------------------------------
// The graph object's graph, built for the current row and kept while it is painted.

int GVPaintService::VisitGraph(GVGraphGob* gob) {
  GVInstance* instance = Instance();
  GVPaintContext* context = context_;
  GVGobRecord* gobRecord = gob ? gob->Record() : nullptr;
  // The kind is checked before the record is cast to the graph layout further down.
  if (!instance || !context || !context->dc || !gobRecord || gobRecord->kind != GV_GOB_GRAPH) return 0;
  const RECT rect = gvPaintGobRect(this, gob, GV_HEIGHT_VALUE, false);
  if (!gvPaintMeets(context, &rect)) return 1;
  const int32_t width = rect.right - rect.left, height = rect.bottom - rect.top;
  if (width <= 0 || height <= 0) return 1;
  const GVGraphGobRequests& graphs = gvGraphGobRequests();
  auto* record = reinterpret_cast<GVGraphGobRecord*>(gobRecord);
  void* graph = graphs.build(instance, gobRecord, width, height, context->dc);
  if (!graph) return 1;
  // The mark is set around the paint call alone, so it is not yet on while the graph is built. It
  // must be cleared afterwards, or the record would go on claiming to be in a paint. The graph is
  // not freed here.
  record->graphState |= GV_GRAPHSTATE_PAINTING;
  graphs.paint(graph, context->dc, rect.left, rect.top, width, height);
  record->graphState &= static_cast<uint16_t>(~GV_GRAPHSTATE_PAINTING);
  return 1;
}

// --- OLE objects -------------------------------------------------------------------------------------------
// The object the gob's control holds, fed with its target list's rows and drawn into the
// gob's box; a gob without one shows an empty box.

int GVPaintService::VisitOle(GVOleGob* gob) {
  GVPaintContext* context = context_;
  GVGobRecord* gobRecord = gob ? gob->Record() : nullptr;
  if (!gob) return 0;
  if (!Instance() || !context || !context->dc || !gobRecord || gobRecord->kind != GV_GOB_OLE) return 1;
  const RECT rect = gvPaintGobRect(this, gob, GV_HEIGHT_VALUE, false);
  // Hidden and empty boxes leave before the target is fed, which spares the work of collecting row
  // data for an object that would not be seen.
  if (!gvPaintMeets(context, &rect) || rect.right <= rect.left || rect.bottom <= rect.top) return 1;
  auto* ole = reinterpret_cast<GVOleGobRecord*>(gobRecord);
  // A gob with a target list gives its object the rows' data before it is drawn.
  gvOleGobFeedTarget(ole);
  gvOleGobDraw(ole, context->dc, rect);
  return 1;
}

// --- kinds this service does not draw ----------------------------------------------------------------------
// Records of kind 16 carry no drawing of their own.
int GVPaintService::VisitNode(GVVisualObject* node) { return node ? 1 : 0; }
