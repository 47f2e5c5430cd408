// Painting the canvas: the off-screen composition in its fixed order (background, layer
// 1, band backgrounds, grid, band gobs, layout-column lines, band bars or the label
// outline, layer 2, highlight, tab badges), the attribute selectors, band clipping, the
// visibility test, borders and the text routines.
#include <windows.h>

#include <math.h>

#include <algorithm>
#include <wchar.h>

#include "canvas/canvas_draw.h"
#include "canvas/canvas_internal.h"
#include "kxcommon/kc_draw.h"

namespace kxgvd {

// Records the attribute even when it is null, since DropDownButton later reads state->bk to colour
// the area under its button. A null attribute leaves the DC's background mode and colour as they
// were. There is no test for an unchanged attribute, unlike in the brush, font and pen selectors,
// so the mode is set afresh even after PaintSpecialBackground or Bar has switched it to
// TRANSPARENT.
void SelectBk(KXDrawCanvas* c, KXDrawAttribute* bk) {
  KXDrawState* s = c->state;
  s->bk = bk;
  if (!bk) return;
  const bool transparent = IsTransparentColor(bk->bk.color) || bk->bk.mode == 1;
  SetBkMode(s->dc, transparent ? TRANSPARENT : OPAQUE);
  SetBkColor(s->dc, ColorValue(bk->bk.color));
}

// Skips the GDI call when the brush is already selected, but not for null. Bar, TreeBoxes and
// other routines select stock objects directly and then set state->brush to null, so null means
// the DC's brush is unknown and has to be selected again. Code that bypasses this selector must
// clear the field in the same way.
void SelectBrush(KXDrawCanvas* c, KXDrawAttribute* brush) {
  KXDrawState* s = c->state;
  if (brush == s->brush && brush) return;
  s->brush = brush;
  if (!brush || brush->brush.hatch == 7 || brush->brush.hatch == 8) {
    SelectObject(s->dc, GetStockObject(NULL_BRUSH));
    return;
  }
  // The handle is created on first use and kept in the attribute, so it outlives this paint and is
  // not deleted here. A changed colour or hatch takes effect once brush->gdi has been cleared.
  if (!brush->gdi)
    brush->gdi = brush->brush.hatched ? CreateHatchBrush(brush->brush.hatch, ColorValue(brush->brush.color))
                                      : CreateSolidBrush(ColorValue(brush->brush.color));
  SelectObject(s->dc, brush->gdi);
}

// Uses the same cache rule as SelectBrush: a null font is reselected on each call. When there is
// no attribute or FontHandle yields nothing, the default GUI font is used, so text drawing has a
// valid font either way.
void SelectFont(KXDrawCanvas* c, KXDrawAttribute* font) {
  KXDrawState* s = c->state;
  if (font == s->font && font) return;
  s->font = font;
  HFONT f = font ? FontHandle(c, font, s->dc) : nullptr;
  SelectObject(s->dc, f ? static_cast<HGDIOBJ>(f) : GetStockObject(DEFAULT_GUI_FONT));
}

void SelectPen(KXDrawCanvas* c, KXDrawAttribute* pen) {
  KXDrawState* s = c->state;
  if (pen == s->pen && pen) return;
  s->pen = pen;
  if (!pen) {
    SelectObject(s->dc, GetStockObject(BLACK_PEN));
    return;
  }
  if (!pen->gdi) {
    int width = pen->pen.width;
    // The zoom is a percentage and the division truncates: width 3 at zoom 50 gives 1, and width 1
    // gives 0, which GDI draws one pixel wide. The scaled width is fixed in the cached handle, so
    // a new zoom reaches the pen only after pen->gdi has been cleared.
    if (c->zoom) width = width * c->zoom / 100;
    pen->gdi = CreatePen(pen->pen.style == 5 ? PS_NULL : pen->pen.style, width, ColorValue(pen->pen.color));
  }
  SelectObject(s->dc, pen->gdi);
}

// Compares against the cached colour, so code that calls SetTextColor directly must put the old
// colour back, as DrawTextRoutine does. Otherwise a later call with the cached colour would be
// skipped wrongly.
void SelectTextColor(KXDrawCanvas* c, COLORREF color) {
  KXDrawState* s = c->state;
  if (s->textColor == color) return;
  s->textColor = color;
  SetTextColor(s->dc, color);
}

// Restricts drawing to the gob's band, so that content reaching past the band does not run over a
// bar or a neighbouring band. Gobs without a band, and everything in label mode, get the clip of
// the whole paint rectangle.
void ClipToBand(KXDrawCanvas* c, KXDrawGob* gob) {
  KXDrawState* s = c->state;
  HRGN wanted = s->baseClip;
  if (gob->band && !c->labelMode) {
    HRGN found = nullptr;
    for (auto& entry : s->bandClips)
      if (entry.first == gob->band) found = entry.second;
    if (!found) {
      // The band's region starts below the bar that follows the prior band. If the prior band ends
      // at document y 100, the top is the screen position of 100 + KXDRAW_BAR_HEIGHT; the first
      // band starts at 0. The bar itself lies outside the region.
      const KXDrawBand* prior = gob->band->prior;
      const int top = prior ? ScreenY(c, prior->bottom + KXDRAW_BAR_HEIGHT) : 0;
      found = CreateRectRgn(0, top, c->clientWidth, ScreenY(c, gob->band->bottom));
      // Regions are kept per band for the duration of one paint, and PaintCanvas deletes them at
      // its end.
      s->bandClips.emplace_back(gob->band, found);
    }
    wanted = found;
  }
  // currentClip holds the handle that was asked for, not the intersection built below, so that
  // consecutive gobs of one band cost no further region work. Whoever calls SelectClipRgn directly
  // has to update it too.
  if (wanted == s->currentClip) return;
  s->currentClip = wanted;
  if (wanted == s->baseClip) {
    SelectClipRgn(s->dc, wanted);
  } else {
    // The band region is cut with the paint rectangle so that selecting a band cannot widen the
    // clip beyond it. SelectClipRgn works on a copy, which is why the combined region can be
    // deleted at once.
    HRGN both = CreateRectRgn(0, 0, 0, 0);
    CombineRgn(both, wanted, s->baseClip, RGN_AND);
    SelectClipRgn(s->dc, both);
    DeleteObject(both);
  }
}

// Fills m with the pixels a border needs outside the rectangle, in the order left, top, right,
// bottom. Scaled values are truncated but kept at 1 or more: border 1 gives 1, 1, 4, 4 at factor
// 1.0 and 1, 1, 2, 2 at factor 0.5. DrawBorder and Visible both rely on these numbers, so a border
// that paints further out must be widened here.
void BorderMargins(KXDrawCanvas* c, int border, int m[4]) {
  const double z = ZoomFactor(c);
  auto scaled = [z](double v) {
    const int t = static_cast<int>(trunc(v * z));
    return t < 1 ? 1 : t;
  };
  m[0] = m[1] = m[2] = m[3] = 0;
  switch (border) {
    case 1:
      m[0] = m[1] = 1;
      m[2] = m[3] = scaled(4);
      break;
    case 2:
    case 7:
    case 8:
    case 9:
    case 10:
    case 12:
      m[0] = m[1] = m[2] = m[3] = 1;
      break;
    case 3: {
      const int f = GetSystemMetrics(SM_CXFRAME) < GetSystemMetrics(SM_CYFRAME) ? GetSystemMetrics(SM_CXFRAME)
                                                                                : GetSystemMetrics(SM_CYFRAME);
      m[0] = m[1] = m[2] = m[3] = scaled(f);
      break;
    }
    case 4:
      m[3] = 1;
      break;
    case 5:
    case 6:
    case 11:
      m[0] = m[1] = m[2] = m[3] = scaled(2);
      break;
    default:
      break;
  }
  // Outline mode draws a one-pixel frame around each side in DrawBorder, so each margin must be at
  // least 1 even for a gob without a border.
  if (c->outlineMode)
    for (int i = 0; i < 4; ++i)
      if (m[i] < 1) m[i] = 1;
}

// Tests the rectangle including its border margins, so a gob whose border alone reaches into view
// still counts. RectVisible asks the clip region selected at that moment, which makes the answer
// depend on an earlier ClipToBand. It needs c->state and so works only during a paint.
bool Visible(KXDrawCanvas* c, const RECT& client, int border) {
  int m[4];
  BorderMargins(c, border, m);
  RECT r = Normalized(client);
  r.left -= m[0];
  r.top -= m[1];
  r.right += m[2];
  r.bottom += m[3];
  if (r.left > c->clientWidth || r.top > c->clientHeight) return false;
  return RectVisible(c->state->dc, &r) != FALSE;
}

namespace {

// Empty or inverted rectangles are dropped here, which lets the border code pass strips that
// shrink to nothing. With `exclude` the fill goes through a region with that rectangle cut out,
// leaving those pixels untouched, for instance where a caption interrupts the border.
void Fill(HDC dc, const RECT& r, COLORREF color, const RECT* exclude) {
  if (r.left >= r.right || r.top >= r.bottom) return;
  HBRUSH brush = CreateSolidBrush(color);
  if (exclude) {
    HRGN region = CreateRectRgnIndirect(&r);
    HRGN cut = CreateRectRgnIndirect(exclude);
    CombineRgn(region, region, cut, RGN_DIFF);
    FillRgn(dc, region, brush);
    DeleteObject(cut);
    DeleteObject(region);
  } else {
    FillRect(dc, &r, brush);
  }
  DeleteObject(brush);
}

// A ring of one pixel around `r` (outer edge), top-left in one colour, bottom-right in another.
void Ring(HDC dc, const RECT& r, COLORREF topLeft, COLORREF bottomRight, const RECT* exclude) {
  Fill(dc, {r.left, r.top, r.right, r.top + 1}, topLeft, exclude);
  Fill(dc, {r.left, r.top, r.left + 1, r.bottom}, topLeft, exclude);
  // Bottom and right are filled after top and left, so the shared bottom-left and top-right corner
  // pixels end up in the bottomRight colour.
  Fill(dc, {r.left, r.bottom - 1, r.right, r.bottom}, bottomRight, exclude);
  Fill(dc, {r.right - 1, r.top, r.right, r.bottom}, bottomRight, exclude);
}

COLORREF Step(COLORREF a, COLORREF b, int i, int n) {
  // With a single ring there is no gradient, so the midpoint of both colours is taken; this also
  // keeps n - 1 from being a zero divisor below. With n = 3, channels 0 and 200 give 0, 100 and
  // 200.
  if (n <= 1)
    return RGB((GetRValue(a) + GetRValue(b)) / 2, (GetGValue(a) + GetGValue(b)) / 2, (GetBValue(a) + GetBValue(b)) / 2);
  auto channel = [i, n](int x, int y) { return x + (y - x) * i / (n - 1); };
  return RGB(channel(GetRValue(a), GetRValue(b)), channel(GetGValue(a), GetGValue(b)),
             channel(GetBValue(a), GetBValue(b)));
}

// Draws nested rings from the outside in, blending from the first colour of each pair to the
// second. The loop ends early once the rectangle is used up, so a small area gets fewer rings.
void Shaded(HDC dc, RECT outer, int rings, COLORREF tl0, COLORREF tl1, COLORREF br0, COLORREF br1,
            const RECT* exclude) {
  for (int i = 0; i < rings && outer.left < outer.right && outer.top < outer.bottom; ++i) {
    Ring(dc, outer, Step(tl0, tl1, i, rings), Step(br0, br1, i, rings), exclude);
    InflateRect(&outer, -1, -1);
  }
}

// The drop-down button of borders 7 and 8 inside the right edge of the inclusive
// rectangle `r`; answers the button's left edge.
int DropDownButton(KXDrawCanvas* c, const RECT& r, bool wide, HDC dc) {
  const double z = ZoomFactor(c);
  const int w = (std::max)(1, static_cast<int>(trunc(GetSystemMetrics(SM_CXVSCROLL) * z)));
  const int h = (std::max)(1, static_cast<int>(r.bottom - r.top));
  int e = 0;
  // Chooses the bevel width e: two zoomed pixels, at least 1, reduced when the face would vanish,
  // one pixel for a height of 3 or 4, and none below that. A 17 by 20 button at factor 1.0 gets e
  // = 2 and a face of 13 by 16.
  if (h - 1 >= 4) {
    e = (std::max)(1, static_cast<int>(trunc(2 * z)));
    if (h - 2 * e < 1 || w - 2 * e < 1) e = (h - 1) / 2;
  } else if (h >= 3) {
    e = 1;
  }
  const int right = r.right + 1;
  int left = right - w;
  // The wide form grows to the left by half the face width, so the right edge stays in place: w =
  // 17 and e = 2 add 6 pixels.
  if (wide) left -= (w - 2 * e) / 2;
  const RECT button = {left, r.top, right, r.top + h};
  const KXDrawAttribute* bk = c->state->bk;
  if (bk && bk->bk.mode == 2 && !IsTransparentColor(bk->bk.color)) Fill(dc, button, ColorValue(bk->bk.color), nullptr);
  Shaded(dc, button, e, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_BTNSHADOW),
         GetSysColor(COLOR_3DDKSHADOW), nullptr);
  const RECT face = {button.left + e, button.top + e, button.right - e, button.bottom - e};
  Fill(dc, face, GetSysColor(COLOR_BTNFACE), nullptr);
  // The arrow: horizontal lines, each one lower and one shorter at both ends.
  const int fw = face.right - face.left, fh = face.bottom - face.top;
  // For a face of 13 by 16, f is 8, inset is 2 and start is 5. The lines are then 9, 7, 5, 3 and 1
  // pixels wide, and the loop ends when a reaches or passes b.
  const int f = static_cast<int>(trunc(2.0 / 3.0 * fw));
  const int inset = (std::max)(1, static_cast<int>(trunc(f / 4.0 + 0.5)));
  const int start = (std::max)(1, static_cast<int>(trunc(fh / 3.0)));
  for (int a = face.left + inset, b = face.left + fw - inset, y = face.top + start; a < b && y < face.bottom;
       ++a, --b, ++y)
    Fill(dc, {a, y, b, y + 1}, RGB(0, 0, 0), nullptr);
  return left;
}

}  // namespace

// Paints the border around `given`, whose right and bottom are exclusive, and returns the area
// left for content in the same form. That is `given` itself except for borders 7, 8, 10 and 12,
// which take room at the right edge. Callers should place content by the result.
RECT DrawBorder(KXDrawCanvas* c, RECT given, int border, int kind, const RECT* exclude) {
  HDC dc = c->state->dc;
  // From here on r has inclusive right and bottom edges, while `outer` and the strips given to
  // Fill are exclusive; hence the many + 1 and + 2 terms. A rectangle one pixel wide or high fails
  // the next test and comes back unchanged with nothing drawn.
  RECT r = {given.left, given.top, given.right - 1, given.bottom - 1};
  if (r.left >= r.right || r.top >= r.bottom) return given;
  int m[4];
  BorderMargins(c, border, m);
  RECT outer = {r.left - m[0], r.top - m[1], r.right + 1 + m[2], r.bottom + 1 + m[3]};
  if (c->outlineMode) {
    const COLORREF frame = ColorValue(c->background.color) == GetSysColor(COLOR_BTNFACE) ? GetSysColor(COLOR_BTNSHADOW)
                                                                                         : GetSysColor(COLOR_BTNFACE);
    // This frame is drawn first so that a real border paints over it. Its colour switches to the
    // shadow colour when the canvas background equals the button face, where it would otherwise be
    // invisible.
    RECT f = {r.left - 1, r.top - 1, r.right + 2, r.bottom + 2};
    Ring(dc, f, frame, frame, exclude);
  }
  const COLORREF black = RGB(0, 0, 0);
  switch (border) {
    case 1: {
      Fill(dc, {outer.left, outer.top, outer.right, r.top}, black, exclude);
      Fill(dc, {outer.left, outer.top, r.left, outer.bottom - m[3] + 1}, black, exclude);
      Fill(dc, {outer.left, r.bottom + 1, outer.right - m[2] + 1, r.bottom + 2}, black, exclude);
      Fill(dc, {r.right + 1, outer.top, r.right + 2, r.bottom + 2}, black, exclude);
      // The shadow exists where the right and bottom margins exceed the left and top ones. For
      // {10, 10, 50, 30} at factor 1.0, dx and dy are 3: the lower strip is {14, 31, 54, 34} and
      // the right one {51, 14, 54, 34}, both set in from the box's near corner. Once zoom shrinks
      // the margins to 1 there is no shadow.
      const int dx = m[2] - m[0], dy = m[3] - m[1];
      if (dx > 0 || dy > 0) {
        const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
        Fill(dc, {r.left + dx + 1, r.bottom + 2, outer.right, outer.bottom}, shadow, exclude);
        Fill(dc, {r.right + 2, r.top + dy + 1, outer.right, outer.bottom}, shadow, exclude);
      }
      break;
    }
    case 2:
      Shaded(dc, outer, m[0], black, black, black, black, exclude);
      break;
    case 3:
      Shaded(dc, outer, m[0], GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_BTNHIGHLIGHT),
             GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_BTNSHADOW), exclude);
      break;
    case 4:
      Fill(dc, {r.left + 1, r.bottom + 1, r.right + 1, r.bottom + 1 + m[3]}, black, exclude);
      break;
    case 5:
      // A group box swaps light and dark between the outer and the inner ring, which makes the
      // edge look like a groove; other kinds keep each side dark or light throughout and look
      // sunken. Border 6 does the reverse for a ridge or a raised edge.
      if (kind == KXDRAW_GROUPBOX)
        Shaded(dc, outer, m[0], GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT),
               GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW), exclude);
      else
        Shaded(dc, outer, m[0], GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_3DDKSHADOW),
               GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_3DLIGHT), exclude);
      break;
    case 6:
      if (kind == KXDRAW_GROUPBOX)
        Shaded(dc, outer, m[0], GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW),
               GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT), exclude);
      else
        Shaded(dc, outer, m[0], GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_BTNHIGHLIGHT),
               GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_BTNSHADOW), exclude);
      break;
    case 7:
    case 8:
      // The button's left edge becomes the exclusive right edge of the returned rectangle, so text
      // stops where the button begins.
      r.right = DropDownButton(c, r, border == 8, dc) - 1;
      break;
    case 10:
    case 12: {
      const RECT area = {r.left, r.top, r.right + 1, r.bottom + 1};
      r.right -= border == 10 ? KcDrawOrnament10(&area, dc) : KcDrawOrnament12(&area, dc);
      break;
    }
    case 11:
      Shaded(dc, outer, m[0], GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_3DLIGHT),
             GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_BTNSHADOW), exclude);
      break;
    default:
      break;
  }
  return {r.left, r.top, r.right + 1, r.bottom + 1};
}

// Draws text with the font and background mode already selected in the DC. Format bit 0x1000 sends
// it through KcDrawTextEx and is removed before the call; without that bit plain DrawTextW is
// used. Null text is treated as empty.
void DrawTextRoutine(KXDrawCanvas* c, const wchar_t* text, RECT rect, UINT format, bool disabled, int transparency) {
  HDC dc = c->state->dc;
  if (!text) text = L"";
  auto direct = [&](HDC target, RECT r) {
    if (format & 0x1000) KcDrawTextEx(target, text, -1, &r, format & ~0x1000u, nullptr, 0, 1.0, 0.0, 0);
    else DrawTextW(target, text, -1, &r, format);
  };
  // A text with a transparency is drawn off screen and laid on the drawing with it.
  auto draw = [&](RECT r) {
    KcRotatedText offscreen;
    // If no transparency is wanted or the off-screen surface cannot be set up, the text is drawn
    // opaquely on the DC, so it still appears. After a successful begin, the blit has to come
    // before the end call.
    if (transparency < 1 || !KcRotatedTextBegin(dc, &offscreen, &r, 0, transparency)) {
      direct(dc, r);
      return;
    }
    direct(offscreen.dc, r);
    KcRotatedTextBlit(&offscreen, &r, dc, 0);
    KcRotatedTextEnd(&offscreen);
  };
  if (disabled) {
    const COLORREF old = GetTextColor(dc);
    // The white copy goes down first, two pixels right and down, and the grey text is laid over it
    // for an embossed look. The order matters, as the white would otherwise cover parts of the
    // grey.
    SetTextColor(dc, RGB(255, 255, 255));
    draw({rect.left + 2, rect.top + 2, rect.right + 2, rect.bottom + 2});
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    draw(rect);
    // Restoring the old colour keeps the DC in step with state->textColor, which was not updated
    // here.
    SetTextColor(dc, old);
    return;
  }
  draw(rect);
}

// Returns false without painting when the background is a plain one, which tells the caller to do
// its own solid fill. On success the DC is left in TRANSPARENT mode so that text drawn next does
// not cover the pattern with boxes.
bool PaintSpecialBackground(KXDrawCanvas* c, const KXDrawBackground& background, const RECT& rect, int shape,
                            int cornerWidth, int cornerHeight) {
  if (!KcBackgroundIsSpecial(&background)) return false;
  // The scales are pixels per document unit, measured over 100 units to keep the integer rounding
  // small: 96 pixels for 100 units give 0.96.
  const double sx = LxToPx(c, 100) / 100.0, sy = LyToPy(c, 100) / 100.0;
  KcBackgroundPaint(c->state->dc, &background, &rect, shape, sx, sy, cornerWidth, cornerHeight);
  SetBkMode(c->state->dc, TRANSPARENT);
  return true;
}

namespace {
int BarHeight(const KXDrawCanvas* c) { return c->labelMode ? 0 : KXDRAW_BAR_HEIGHT; }
}  // namespace

// Computes the boxes without painting them. Bit 1 of the result means `expand` applies and bit 2
// means `marker` applies. Outside tree view, or in label mode, it returns 0 and leaves both
// rectangles untouched; otherwise both are filled, even if their bit is not set.
int BandTreeBoxes(const KXDrawCanvas* c, const KXDrawBand* b, RECT* expand, RECT* marker) {
  if (!c->treeView || c->labelMode) return 0;
  // The tree x is where the band's content starts; the room of the extra indent holds the
  // expand box, and a band whose content starts after its level carries the marker.
  const int extra = b->extraIndent ? 16 : 0;
  const int treeX = extra + (b->indentAfterLevel ? b->levelEnd : b->treeIndent);
  const int markerX = extra + b->levelEnd;
  const bool flagged = b->indentAfterLevel != 0, hasExpand = b->extraIndent != 0;
  // The same top and bottom as in BandBackgrounds, so the boxes line up with the painted band.
  // With top 99 and bottom 152 the box starts at y 121 when centred, at 103 for treeView 1 and at
  // 139 for treeView 2. Bands of 17 pixels or less are centred whatever the setting.
  const int top = (b->prior ? ScreenY(c, b->prior->bottom + BarHeight(c)) : ScreenY(c, 0)) - 1;
  const int bottom = ScreenY(c, b->bottom) + 2;
  int y = (top + bottom) / 2 - 4;
  if (bottom - top > 17) {
    if (c->treeView == 1) y = top + 4;
    else if (c->treeView == 2) y = bottom - 13;
  }
  const int ex = ScreenX(c, treeX - 24);
  *expand = {ex, y, ex + 9, y + 9};
  const int mx = ScreenX(c, (flagged ? markerX : treeX) - 24);
  *marker = {mx, y, mx + 8, y + 8};
  int boxes = 0;
  // In an unflagged band marker and expand box share the same x, so at most one bit is set and the
  // expand box wins. A flagged band places the marker by its level end and may show both.
  if (flagged) {
    if (treeX > 0) boxes |= 2;
    if (hasExpand) boxes |= 1;
  } else if (hasExpand) {
    boxes |= 1;
  } else if (treeX > 0) {
    boxes |= 2;
  }
  return boxes;
}

namespace {

// Walks the gob list in order, so later gobs paint over earlier ones of the same pass. c->pass is
// set for the draw operations during the walk and returned to 0 afterwards.
void DrawGobs(KXDrawCanvas* c, int pass) {
  c->pass = static_cast<uint16_t>(pass);
  bool drawn = false;
  for (KXDrawGob* gob = c->firstGob; gob; gob = gob->next) {
    // A group made of gobs handled one by one (a selection) draws in every pass the members
    // that belong to it, wherever the group itself lies.
    const bool loose = gob->kind == KXDRAW_GROUP && PartOf<KXDrawGroupPart>(gob)->loose;
    // Pass 1 also takes groups on layer 0 that belong to no band, so such a group is handed to its
    // draw operation in pass 1 as well as in pass 0.
    const bool take =
        loose ||
        (pass == 0 ? gob->layer == 0
                   : (gob->layer == pass || (pass == 1 && gob->kind == KXDRAW_GROUP && !gob->band && gob->layer == 0)));
    if (!take) continue;
    kDrawOps[gob->kind](c, gob);
    if (!loose) {
      drawn = true;
      continue;
    }
    // A loose group is visited in every pass, so the visit alone proves nothing; it counts as
    // drawn only if one of its members lies on this layer.
    for (KXDrawGob* m = PartOf<KXDrawGroupPart>(gob)->first; m && !drawn; m = m->next) drawn = m->layer == pass;
  }
  // Refreshes the flags that PaintCanvas tests before running passes 1 and 2. An empty layer
  // clears its flag, and later paints then skip that walk until the flag is set again.
  if (pass == 1) c->backgroundUsed = drawn ? 1 : 0;
  if (pass == 2) c->foregroundUsed = drawn ? 1 : 0;
  c->pass = 0;
}

void TreeBoxes(KXDrawCanvas* c, const KXDrawBand* b) {
  RECT expand{}, marker{};
  const int boxes = BandTreeBoxes(c, b, &expand, &marker);
  if (!boxes) return;
  HDC dc = c->state->dc;
  if (boxes & 2) {
    HBRUSH fill = CreateSolidBrush(b->indentAfterLevel ? RGB(0, 255, 0) : RGB(192, 192, 192));
    FillRect(dc, &marker, fill);
    DeleteObject(fill);
  }
  if (boxes & 1) {
    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    // Stock objects were selected past SelectPen and SelectBrush, so the cached values are cleared
    // to force a real selection next time.
    c->state->pen = nullptr;
    c->state->brush = nullptr;
    Rectangle(dc, expand.left, expand.top, expand.right, expand.bottom);
    const int mx = (expand.left + expand.right) / 2, my = (expand.top + expand.bottom) / 2;
    // LineTo leaves out its end point. For a box from 10 to 19 the line covers 12 to 16, centred
    // on mx = 14, so the plus sign is symmetric.
    MoveToEx(dc, expand.left + 2, my, nullptr);
    LineTo(dc, expand.right - 2, my);
    MoveToEx(dc, mx, expand.top + 2, nullptr);
    LineTo(dc, mx, expand.bottom - 2);
  }
}

// Fills each band across the client width, reaching slightly past its edges; BandBars later paints
// over the bar area. A band with a transparent colour is left unfilled, so the canvas background
// and layer 1 show through. The tree boxes come after the fill, which would otherwise hide them.
void BandBackgrounds(KXDrawCanvas* c) {
  HDC dc = c->state->dc;
  for (KXDrawBand* b = c->firstBand; b; b = b->next) {
    const int top = (b->prior ? ScreenY(c, b->prior->bottom + BarHeight(c)) : ScreenY(c, 0)) - 1;
    const RECT area = {0, top, c->clientWidth + 1, ScreenY(c, b->bottom) + 2};
    if (!PaintSpecialBackground(c, b->background, area, 0, 0, 0) && !IsTransparentColor(b->background.color)) {
      HBRUSH brush = CreateSolidBrush(ColorValue(b->background.color));
      FillRect(dc, &area, brush);
      DeleteObject(brush);
    }
    TreeBoxes(c, b);
  }
}

void Grid(KXDrawCanvas* c) {
  HDC dc = c->state->dc;
  const RECT& p = c->state->paintRect;
  // A spacing below 4 is raised to 4, which bounds the number of SetPixel calls and keeps the
  // loops advancing for zero or negative settings.
  const int gx = c->gridX < 4 ? 4 : c->gridX, gy = c->gridY < 4 ? 4 : c->gridY;
  int docLeft = DocumentX(c, p.left), docRight = DocumentX(c, p.right);
  int docBottom = DocumentY(c, p.bottom);
  if (c->labelMode) {
    if (docRight > c->labelWidth) docRight = c->labelWidth;
    if (docBottom > c->labelHeight) docBottom = c->labelHeight;
  }
  // Rounds the left edge up to the next grid multiple: docLeft 13 with gx 8 gives 16. Columns thus
  // stay on the same document positions whichever part is repainted.
  int first = docLeft <= 0 ? 0 : ((docLeft + gx - 1) / gx) * gx;
  const COLORREF black = RGB(0, 0, 0);
  auto row = [&](int y) {
    const int sy = ScreenY(c, y);
    if (sy < p.top || sy >= p.bottom) return;
    for (int x = first; x <= docRight; x += gx) SetPixel(dc, ScreenX(c, x), sy, black);
  };
  if (!c->firstBand || c->labelMode) {
    for (int y = gy; y <= docBottom; y += gy) row(y);
    return;
  }
  // Rows restart in each band, one step below its top: a first band ending at 50 with gy 20 gets
  // rows at 20 and 40. The early break relies on bands being linked from top to bottom.
  for (KXDrawBand* b = c->firstBand; b; b = b->next) {
    const int top = b->prior ? b->prior->bottom + BarHeight(c) : 0;
    if (top > docBottom) break;
    for (int y = top + gy; y < b->bottom + gy && y < b->bottom; y += gy) row(y);
  }
}

void ColumnLines(KXDrawCanvas* c) {
  HDC dc = c->state->dc;
  const COLORREF color = ColorValue(c->background.color) == GetSysColor(COLOR_BTNFACE) ? GetSysColor(COLOR_BTNSHADOW)
                                                                                       : GetSysColor(COLOR_BTNFACE);
  HPEN pen = CreatePen(PS_SOLID, 1, color);
  HGDIOBJ old = SelectObject(dc, pen);
  c->state->pen = nullptr;
  const int bottom = c->lastBand ? ScreenY(c, c->lastBand->bottom) : c->clientHeight;
  auto line = [dc](int x, int from, int to) {
    MoveToEx(dc, x, from, nullptr);
    LineTo(dc, x, to);
  };
  // A bracket in the first band's label switches from full-height lines to the band-by-band search
  // for spanning gobs.
  const bool split = c->firstBand && c->firstBand->label && wcschr(c->firstBand->label, L'[');
  for (KXDrawColumn* col = c->firstColumn; col; col = col->next) {
    const int x = ScreenX(c, col->boundary);
    if (!split) {
      RECT strip = {x - 1, 0, x + 2, bottom};
      if (RectVisible(dc, &strip)) line(x, 0, bottom);
      continue;
    }
    // Band by band: in a bracketed band a gob spanning the line leaves it out there.
    int from = 0;
    for (KXDrawBand* b = c->firstBand; b; b = b->next) {
      // Each segment includes the bar below its band, so neighbouring segments join without gaps;
      // the last is cut at the end of the report.
      int to = ScreenY(c, b->bottom + BarHeight(c));
      if (to > bottom) to = bottom;
      bool spanned = false;
      if (b != c->firstBand && col != c->firstColumn && b->label && wcschr(b->label, L'[')) {
        for (KXDrawGob* gob = c->firstGob; gob && !spanned; gob = gob->next) {
          if (gob->band != b) continue;
          const RECT r = Normalized(ClientRect(c, gob));
          // The gob has to reach clearly past the line on both sides. With left 10 and right 50 a
          // line at x 30 is left out, while one at 12 is still drawn, so a gob merely bordering on
          // the line does not break it.
          spanned = r.left + 2 < x && x + 1 < r.right;
        }
      }
      if (!spanned && to > from) line(x, from, to);
      if (to > from) from = to;
    }
    if (from < bottom) line(x, from, bottom);
  }
  // The old pen goes back first because a pen must not be deleted while it is selected in a DC.
  SelectObject(dc, old);
  DeleteObject(pen);
}

// Draws one bar with its label, followed by an upward arrow. It uses c->state->dc, which lets
// PaintCanvas point it at the target for rich text. The font must be selected before measuring,
// since the arrow stands one space width after the label.
void Bar(KXDrawCanvas* c, const RECT& bar, const wchar_t* label) {
  HDC dc = c->state->dc;
  SelectObject(dc, GetStockObject(BLACK_PEN));
  SelectObject(dc, GetSysColorBrush(COLOR_BTNFACE));
  c->state->pen = nullptr;
  c->state->brush = nullptr;
  SelectFont(c, c->barFont);
  SelectTextColor(c, RGB(0, 0, 0));
  SetBkMode(dc, TRANSPARENT);
  Rectangle(dc, bar.left - 2, bar.top + 1, bar.right + 2, bar.bottom - 1);
  RECT text = bar;
  text.left += 2;
  DrawTextW(dc, label ? label : L"", -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  SIZE labelSize{}, space{};
  GetTextExtentPoint32W(dc, label ? label : L"", label ? lstrlenW(label) : 0, &labelSize);
  GetTextExtentPoint32W(dc, L" ", 1, &space);
  const int x = text.left + labelSize.cx + space.cx;
  int s = space.cx / 2;
  if (s < 1) s = 1;
  // The arrow keeps 4 pixels free at top and bottom, so a bar 8 pixels high or less has no room
  // for it and shows its label alone.
  if (bar.bottom - bar.top > 8) {
    MoveToEx(dc, x, bar.bottom - 4, nullptr);
    LineTo(dc, x, bar.top + 4);
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    const POINT head[5] = {
        {x, bar.bottom - 4}, {x, bar.top + 4}, {x - s, bar.top + 4 + s}, {x + s, bar.top + 4 + s}, {x, bar.top + 4}};
    Polygon(dc, head, 5);
  }
}

void BandBars(KXDrawCanvas* c) {
  for (KXDrawBand* b = c->firstBand; b; b = b->next) {
    RECT bar{};
    kxDrawGetSectionRect(c->window, b, &bar);
    if (!RectVisible(c->state->dc, &bar)) continue;
    Bar(c, bar, b->label);
  }
}

void LabelOutline(KXDrawCanvas* c) {
  HDC dc = c->state->dc;
  SelectObject(dc, GetStockObject(BLACK_PEN));
  // The null brush keeps the inside of the shape open; the gobs are already painted at this point
  // and a filled shape would cover them.
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  c->state->pen = nullptr;
  c->state->brush = nullptr;
  const RECT r = {ScreenX(c, 0), ScreenY(c, 0), ScreenX(c, c->labelWidth), ScreenY(c, c->labelHeight)};
  if (c->labelShape == KXDRAW_ELLIPSE) Ellipse(dc, r.left, r.top, r.right, r.bottom);
  else if (c->labelShape == KXDRAW_ROUNDRECT)
    RoundRect(dc, r.left, r.top, r.right, r.bottom, c->labelCornerWidth, c->labelCornerHeight);
  else Rectangle(dc, r.left, r.top, r.right, r.bottom);
}

void TabBadges(KXDrawCanvas* c) {
  KXDrawTabList* list = c->tabList;
  if (!list) return;
  HDC dc = c->state->dc;
  SelectFont(c, c->barFont);
  SetBkMode(dc, TRANSPARENT);
  SelectObject(dc, GetStockObject(NULL_PEN));
  c->state->pen = nullptr;
  for (int i = 0; i < list->count; ++i) {
    RECT r{};
    // Entries for which no badge rectangle can be had are skipped, while the others keep their
    // index, so the comparison with list->current stays right.
    if (kxDrawGetTabRect(c->window, list->entries[i], &r) != 0) continue;
    if (r.top < 0) {
      // Moves a badge that starts above the window down at full height: top -6 and bottom 10
      // become 0 and 16. The bottom is worked out first because it needs the old top.
      r.bottom = r.bottom - r.top;
      r.top = 0;
    }
    const bool current = i == list->current;
    if (current) {
      HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
      FillRect(dc, &r, red);
      DeleteObject(red);
    }
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    c->state->brush = nullptr;
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
    SelectTextColor(c, current ? RGB(0, 0, 255) : RGB(255, 0, 0));
    wchar_t number[16];
    swprintf(number, 16, L"%d", list->entries[i]->tabOrder);
    DrawTextW(dc, number, -1, &r, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
}

}  // namespace

// Runs one whole paint. The state lives on this function's stack and c->state points to it until
// the end, so the selectors and drawing helpers may be called only in between. Anything they cache
// in it must be released here.
void PaintCanvas(KXDrawCanvas* c, HDC target, const RECT& paintRect) {
  const int w = c->clientWidth, h = c->clientHeight;
  HDC memory = CreateCompatibleDC(target);
  HBITMAP bitmap = memory ? CreateCompatibleBitmap(target, w, h) : nullptr;
  HDC dc = target;
  HGDIOBJ oldBitmap = nullptr;
  // Without a memory DC or bitmap the drawing goes straight to the target, which may flicker but
  // still shows the canvas.
  if (bitmap) {
    dc = memory;
    oldBitmap = SelectObject(memory, bitmap);
  }
  KXDrawState state;
  state.dc = dc;
  state.paintRect = paintRect;
  c->state = &state;
  c->dc = dc;
  // Saved after the bitmap is selected, so that RestoreDC drops the pens, brushes, fonts and clip
  // chosen during the paint while leaving the bitmap in place until it is swapped out below.
  const int saved = SaveDC(dc);
  state.baseClip = CreateRectRgnIndirect(&paintRect);
  SelectClipRgn(dc, state.baseClip);
  state.currentClip = state.baseClip;

  // Canvas background.
  const RECT client = {0, 0, w, h};
  if (KcBackgroundIsSpecial(&c->background)) {
    // White goes down first, so places the special background leaves unpainted have a defined
    // colour.
    PatBlt(dc, 0, 0, paintRect.right, paintRect.bottom, WHITENESS);
    PaintSpecialBackground(c, c->background, client, 0, 0, 0);
  } else {
    HBRUSH brush = CreateSolidBrush(ColorValue(c->background.color));
    HGDIOBJ old = SelectObject(dc, brush);
    PatBlt(dc, 0, 0, paintRect.right, paintRect.bottom, PATCOPY);
    SelectObject(dc, old);
    DeleteObject(brush);
  }

  bool blit = true;
  if (KXDrawRichTextBands* rt = c->richText) {
    // Rich-text reports show only their three bars, straight on the target.
    state.dc = target;
    // The helpers draw through state.dc, so redirecting it sends the bars to the target. The
    // bitmap is then not copied, as it would cover them. The second and third bars both depend on
    // the second label being set.
    c->dc = target;
    const int savedTarget = SaveDC(target);
    for (int i = 0; i < 3; ++i) {
      if (i > 0 && !rt->label[1]) break;
      const RECT& d = rt->rect[i];
      const RECT bar = {ScreenX(c, d.left), ScreenY(c, d.top), ScreenX(c, d.right), ScreenY(c, d.bottom)};
      Bar(c, bar, rt->label[i]);
    }
    RestoreDC(target, savedTarget);
    state.dc = dc;
    blit = false;
  } else {
    if (c->backgroundUsed) DrawGobs(c, 1);
    const bool bands = c->firstBand && !c->labelMode && !c->graphOnly && !c->oleOnly;
    if (bands) BandBackgrounds(c);
    if (!Zoomed(c) && c->showGrid) Grid(c);
    DrawGobs(c, 0);
    // A gob may have left its band's clip selected. Column lines cross bands and the bars lie
    // outside the band regions, so the full paint clip must return first; currentClip is set along
    // with it to keep ClipToBand right. The same is done after layer 2 for the highlight and
    // badges.
    SelectClipRgn(dc, state.baseClip);
    state.currentClip = state.baseClip;
    if (c->firstColumn) ColumnLines(c);
    if (c->labelMode) LabelOutline(c);
    else if (bands) BandBars(c);
    if (c->foregroundUsed) DrawGobs(c, 2);
    SelectClipRgn(dc, state.baseClip);
    state.currentClip = state.baseClip;
    if (KXDrawGob* gob = c->highlightedGob) kHighlightOps[gob->kind](c, gob, dc);
    if (c->mode == 1) TabBadges(c);
  }
  RestoreDC(dc, saved);
  if (bitmap) {
    // Copies the whole client area although just paintRect was composed, so the target's own clip
    // has to confine the copy, as the DC from BeginPaint does.
    if (blit) BitBlt(target, 0, 0, w, h, memory, 0, 0, SRCCOPY);
    SelectObject(memory, oldBitmap);
    DeleteObject(bitmap);
  }
  if (memory) DeleteDC(memory);
  DeleteObject(state.baseClip);
  // The regions made by ClipToBand belong to this paint and are freed here, after the DC has been
  // restored.
  for (auto& entry : state.bandClips) DeleteObject(entry.second);
  c->state = nullptr;
  c->dc = nullptr;
}

}  // namespace kxgvd
