// The draw entries of the gob kinds: each clips to its band, tests visibility, selects its
// attributes and draws the gob in client pixels on the paint's device context.
#include <windows.h>

#include <math.h>

#include <algorithm>

#include "canvas/canvas_draw.h"
#include "canvas/canvas_internal.h"
#include "canvas/canvas_module.h"

namespace kxgvd {

namespace {

HDC Dc(KXDrawCanvas* c) { return c->state->dc; }

// Maps the two corners separately and does not put them in order, so a rectangle stored with its
// sides reversed is still the caller's to sort out, by OrderInPlace before the call or Normalized
// after it.
RECT ClientOf(KXDrawCanvas* c, const RECT& r) {
  return {ScreenX(c, r.left), ScreenY(c, r.top), ScreenX(c, r.right), ScreenY(c, r.bottom)};
}

// Swaps the sides in the caller's own rectangle. OrderedShown passes the gob's stored rectangle,
// so the gob itself keeps the ordered form after its first paint: {50, 10, 20, 40} becomes {20,
// 10, 50, 40}.
void OrderInPlace(RECT* r) {
  if (r->right < r->left) std::swap(r->left, r->right);
  if (r->bottom < r->top) std::swap(r->top, r->bottom);
}

// The gob's transparency: the upper half of its transparency value.
int Transparency(int32_t value) { return static_cast<int16_t>(static_cast<uint32_t>(value) >> 16); }

// True only for a background in mode 2 with a real colour. A null attribute gives false, so
// callers may read bk->bk.color once this has returned true.
bool Opaque(const KXDrawAttribute* bk) { return bk && bk->bk.mode == 2 && !IsTransparentColor(bk->bk.color); }

// Fills a rectangle with the background colour (inside-frame pen and brush of the colour).
void FillBackground(KXDrawCanvas* c, const RECT& r, uint32_t color) {
  HDC dc = Dc(c);
  HBRUSH brush = CreateSolidBrush(ColorValue(color));
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

// Turns a length at zoom factor 1 into whole pixels, rounding toward zero but never giving less
// than 1, so insets do not vanish at small zooms: 2 at a factor of 1.75 gives 3, and 1 at a factor
// of 0.5 gives 1, not 0.
int Scaled(KXDrawCanvas* c, double v) {
  const int t = static_cast<int>(trunc(v * ZoomFactor(c)));
  return t < 1 ? 1 : t;
}

// Loads a picture for a client rectangle of the given size. A null or empty file name gives null
// without calling the loader. DrawBitmap and DrawButton store the result in the gob, where it
// serves later paints until DropPicture frees it.
KCPICTURE LoadPicture(KXDrawCanvas* c, const wchar_t* file, uint32_t flags, uint32_t transparentColor,
                      const RECT& size) {
  if (!file || !*file) return nullptr;
  KcPictureRequest request{};
  request.pool = c->pool;
  request.subPool = c->subPool;
  request.dc = Dc(c);
  request.name = file;
  request.loader = L"imgman2";
  request.flags = flags;
  request.transparentColor = transparentColor;
  request.width = size.right - size.left;
  request.height = size.bottom - size.top;
  return KcPictureLoad(&request);
}

// Clips to the gob's band and gives its rectangle in client pixels; false when none of it,
// border included, falls in the paint.
bool Shown(KXDrawCanvas* c, KXDrawGob* gob, const RECT& rect, int border, RECT* client) {
  // The clip is set even when the answer is false, and it stays on the device context; each draw
  // entry sets the band of its own gob before it draws.
  ClipToBand(c, gob);
  *client = ClientOf(c, rect);
  return Visible(c, *client, border);
}

// The same for a gob whose rectangle is put in order first.
bool OrderedShown(KXDrawCanvas* c, KXDrawGob* gob, RECT* rect, int border, RECT* client) {
  OrderInPlace(rect);
  return Shown(c, gob, *rect, border, client);
}

}  // namespace

// Draws only the curve, so no brush is selected. Like the other draw entries it returns 1 whether
// it drew or found the gob outside the paint.
int DrawArc(KXDrawCanvas* c, KXDrawGob* gob) {
  auto* p = PartOf<KXDrawArcPart>(gob);
  RECT r;
  if (!Shown(c, gob, p->rect, 0, &r)) return 1;
  SelectPen(c, p->pen);
  SelectBk(c, p->bk);
  Arc(Dc(c), r.left, r.top, r.right, r.bottom, static_cast<int16_t>(ScreenX(c, p->start.x)),
      static_cast<int16_t>(ScreenY(c, p->start.y)), static_cast<int16_t>(ScreenX(c, p->end.x)),
      static_cast<int16_t>(ScreenY(c, p->end.y)));
  return 1;
}

// Serves both closed arc kinds, which share the arc's part and differ only in the final GDI call.
// Unlike DrawArc it needs a brush, because the closed figure is filled.
int DrawChordPie(KXDrawCanvas* c, KXDrawGob* gob) {
  auto* p = PartOf<KXDrawArcPart>(gob);
  RECT r;
  if (!Shown(c, gob, p->rect, 0, &r)) return 1;
  SelectPen(c, p->pen);
  SelectBk(c, p->bk);
  SelectBrush(c, p->brush);
  const int sx = ScreenX(c, p->start.x), sy = ScreenY(c, p->start.y);
  const int ex = ScreenX(c, p->end.x), ey = ScreenY(c, p->end.y);
  if (gob->kind == KXDRAW_CHORD) Chord(Dc(c), r.left, r.top, r.right, r.bottom, sx, sy, ex, ey);
  else Pie(Dc(c), r.left, r.top, r.right, r.bottom, sx, sy, ex, ey);
  return 1;
}

// Draws rectangles, ellipses and rounded rectangles from one part. The special background is
// painted first and the figure is drawn over it; the ordinary background is selected only if no
// special one was painted.
int DrawShape(KXDrawCanvas* c, KXDrawGob* gob) {
  auto* p = PartOf<KXDrawShapePart>(gob);
  RECT r;
  if (!OrderedShown(c, gob, &p->rect, 0, &r)) return 1;
  SelectPen(c, p->pen);
  // A missing brush and an unhatched brush both count as style 6; only a hatched brush passes on
  // its own hatch number. Styles 7 and 8 are treated separately below.
  const int brushStyle = p->brush ? (p->brush->brush.hatched ? p->brush->brush.hatch : 6) : 6;
  // Shape number for PaintSpecialBackground, which lets it follow the outline: 2 for an ellipse, 1
  // for a rounded rectangle, 0 for a plain one.
  const int shape = gob->kind == KXDRAW_ELLIPSE ? 2 : (gob->kind == KXDRAW_ROUNDRECT ? 1 : 0);
  bool special = false;
  if (brushStyle != 7) special = PaintSpecialBackground(c, gob->background, r, shape, p->cornerWidth, p->cornerHeight);
  if (!special) SelectBk(c, p->bk);
  SelectBrush(c, p->brush);
  HBRUSH temporary = nullptr;
  HGDIOBJ previous = nullptr;
  // Style 8 fills the figure with the background colour by way of a solid brush made for this
  // call. It is left out when a special background was painted, since the solid fill would cover
  // it.
  if (brushStyle == 8 && !special && p->bk && !IsTransparentColor(p->bk->bk.color)) {
    temporary = CreateSolidBrush(ColorValue(p->bk->bk.color));
    previous = SelectObject(Dc(c), temporary);
  }
  HDC dc = Dc(c);
  if (gob->kind == KXDRAW_RECT) Rectangle(dc, r.left, r.top, r.right, r.bottom);
  else if (gob->kind == KXDRAW_ELLIPSE) Ellipse(dc, r.left, r.top, r.right, r.bottom);
  else RoundRect(dc, r.left, r.top, r.right, r.bottom, p->cornerWidth, p->cornerHeight);
  // The earlier brush goes back first, because GDI cannot properly delete a brush that is still
  // selected. It also leaves the device context with the brush that SelectBrush put there.
  if (temporary) {
    SelectObject(dc, previous);
    DeleteObject(temporary);
  }
  return 1;
}

// Takes its own visibility test instead of Shown, since the two ends may come in any order and may
// span no area at all. The drawing itself uses the ends as stored, so the line keeps its
// direction.
int DrawLine(KXDrawCanvas* c, KXDrawGob* gob) {
  auto* p = PartOf<KXDrawLinePart>(gob);
  const int x1 = ScreenX(c, p->x1), y1 = ScreenY(c, p->y1), x2 = ScreenX(c, p->x2), y2 = ScreenY(c, p->y2);
  ClipToBand(c, gob);
  RECT r = Normalized({x1, y1, x2, y2});
  // A level or upright line has an empty rectangle, and IntersectRect reports no overlap for an
  // empty one. With 2 pixels added on each side, a line at y = 100 is tested as 98 to 102.
  InflateRect(&r, 2, 2);
  RECT meet{};
  if (!IntersectRect(&meet, &r, &c->state->paintRect)) return 1;
  SelectPen(c, p->pen);
  SelectBk(c, p->bk);
  MoveToEx(Dc(c), x1, y1, nullptr);
  LineTo(Dc(c), x2, y2);
  return 1;
}

// Draws the border and then the picture, loading the picture on the first paint that shows the
// gob. If loading fails the border still appears, and the next paint tries again because the field
// is still null.
int DrawBitmap(KXDrawCanvas* c, KXDrawGob* gob) {
  auto* p = PartOf<KXDrawBitmapPart>(gob);
  RECT r;
  if (!Shown(c, gob, p->rect, p->border, &r)) return 1;
  // The value's lower 16 bits are dropped and the upper 16 are read as signed: 0x00320000 gives
  // 50, 0xFFFF0000 gives -1. Anything below 1 takes the plain drawing path.
  const int transparency = Transparency(p->transparency);
  if (!p->picture) {
    // The transparent colour affects the load flags only when one is set (0x20000000 means none
    // here) and the gob is not drawn with transparency; in the transparent case the colour is
    // handed to the drawing call instead.
    const bool colour = p->transparentColor != 0x20000000u && transparency < 1;
    p->picture = LoadPicture(c, p->file, colour ? 0x82000000u : 0x2000000u, p->transparentColor, r);
  }
  DrawBorder(c, r, p->border, gob->kind, nullptr);
  if (!p->picture) return 1;
  if (transparency < 1) {
    KcPictureDrawStretched(p->picture, Dc(c), r.left, r.top, 0, 0);
    // Inverts the pixels already on the device context over the gob's whole rectangle, so it must
    // follow the picture. It applies only on the path without transparency.
    if (p->invert) InvertRect(Dc(c), &r);
  } else {
    KcPictureDrawTransparent(p->picture, Dc(c), &r, transparency,
                             p->transparentColor != 0x20000000u ? static_cast<int32_t>(p->transparentColor) : -1);
  }
  return 1;
}

// Works inward from the client rectangle: background, picture, text, then the border on top. With
// a zoom factor of 1 and a client of {0, 0, 100, 30}, face is {2, 2, 98, 28}, text {3, 3, 97, 27}
// and picture {1, 1, 98, 28}.
int DrawButton(KXDrawCanvas* c, KXDrawGob* gob) {
  auto* p = PartOf<KXDrawButtonPart>(gob);
  ClipToBand(c, gob);
  const RECT client = ClientOf(c, p->rect);
  const int m = Scaled(c, 2), t = Scaled(c, 1);
  RECT face = client;
  InflateRect(&face, -m, -m);
  RECT text = face;
  InflateRect(&text, -t, -t);
  const RECT picture = {face.left - t, face.top - t, face.right, face.bottom};
  if (!Visible(c, face, 11)) return 1;
  SelectFont(c, p->font);
  SelectBk(c, p->bk);
  HDC dc = Dc(c);
  const bool opaque = Opaque(p->bk);
  if (!PaintSpecialBackground(c, gob->background, client, 0, 0, 0) && opaque)
    FillBackground(c, client, p->bk->bk.color);
  // Bit 0x80 chooses the picture's source. When clear, the gob's own file is loaded once and kept;
  // when set, a module bitmap picked by the action is loaded and deleted within each paint, and an
  // action outside 1 to 20 shows no picture.
  if (!(p->flags & 0x80)) {
    if (p->pictureFile && !p->picture) p->picture = LoadPicture(c, p->pictureFile, 0x2000000u, 0, picture);
    if (p->picture) KcPictureDrawStretched(p->picture, dc, picture.left, picture.top, 0, 0);
  } else if (p->action >= 1 && p->action <= 20) {
    // Actions 1 and 2 share bitmap 200, and the rest follow without a gap: action 3 gives 201 and
    // action 20 gives 218.
    const int id = p->action <= 2 ? 200 : p->action + 198;
    HBITMAP bitmap = static_cast<HBITMAP>(
        LoadImageW(Module(), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION | LR_LOADMAP3DCOLORS));
    if (bitmap) {
      BITMAP info{};
      GetObjectW(bitmap, sizeof(info), &info);
      HDC source = CreateCompatibleDC(dc);
      HGDIOBJ old = SelectObject(source, bitmap);
      StretchBlt(dc, picture.left, picture.top, picture.right - picture.left, picture.bottom - picture.top, source, 0,
                 0, info.bmWidth, info.bmHeight, SRCCOPY);
      // The bitmap is taken out of the memory device context before either is deleted, as GDI
      // requires.
      SelectObject(source, old);
      DeleteDC(source);
      DeleteObject(bitmap);
    }
  }
  const bool enabled = (p->flags & 0x20) != 0;
  SelectTextColor(c, ColorValue(p->textColor));
  // The background has been filled by now, so the text is drawn without its own background box.
  if (opaque) SetBkMode(dc, TRANSPARENT);
  DrawTextRoutine(c, p->text, text, p->format, !enabled, Transparency(p->transparency));
  DrawBorder(c, face, 11, gob->kind, nullptr);
  return 1;
}

namespace {

// Measures the font currently selected, so the gob's font must be selected first. Style 1 takes
// the full line height; other styles stop at 13 pixels: a 20-pixel line gives 20 for style 1 and
// 13 otherwise, while a 10-pixel line gives 10 for both.
int GlyphSize(KXDrawCanvas* c, int style) {
  TEXTMETRICW tm{};
  GetTextMetricsW(Dc(c), &tm);
  const int line = tm.tmHeight + tm.tmExternalLeading;
  if (style == 1) return line;
  const int g = line < 13 ? line : 13;
  return g;
}

// Draws an unmarked box or circle of g pixels. Style 1 is drawn with GDI figures in the given
// colours; the others use the system's button control, flat unless the style is 2. A circle is set
// 3 pixels to the right. The background mode is left OPAQUE, so a caller that draws more text must
// set it again.
void Glyph(KXDrawCanvas* c, bool radio, int style, int x, int y, int g, COLORREF textColor, COLORREF bkColor) {
  HDC dc = Dc(c);
  SetBkMode(dc, OPAQUE);
  HPEN pen = CreatePen(PS_SOLID, 1, textColor);
  HBRUSH brush = CreateSolidBrush(bkColor);
  HGDIOBJ oldPen = SelectObject(dc, pen), oldBrush = SelectObject(dc, brush);
  if (style == 1) {
    if (radio) Ellipse(dc, x + 3, y, x + 3 + g, y + g);
    else Rectangle(dc, x, y, x + g, y + g);
  } else {
    RECT r = {x + (radio ? 3 : 0), y, x + (radio ? 3 : 0) + g, y + g};
    DrawFrameControl(dc, &r, DFC_BUTTON, (radio ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK) | (style == 2 ? 0 : DFCS_FLAT));
  }
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
  // The pen and brush were changed here by direct SelectObject calls, and the state's entries for
  // them are cleared afterwards instead of being left as they were.
  c->state->pen = nullptr;
  c->state->brush = nullptr;
}

}  // namespace

// The font is selected before GlyphSize measures it, and the background is painted before text and
// glyph. The glyph sits at the top of the rectangle, on the left unless glyphRight is set.
int DrawCheckbox(KXDrawCanvas* c, KXDrawGob* gob) {
  auto* p = PartOf<KXDrawCheckPart>(gob);
  RECT r;
  if (!Shown(c, gob, p->rect, p->border, &r)) return 1;
  SelectFont(c, p->font);
  SelectBk(c, p->bk);
  SelectTextColor(c, ColorValue(p->textColor));
  // A gob without a border still gets one drawn, with border number 0, when outline mode is on and
  // it carries owner data.
  if (p->border || (c->outlineMode && gob->ownerData)) DrawBorder(c, r, p->border, gob->kind, nullptr);
  const int g = GlyphSize(c, p->glyphStyle);
  RECT text = r;
  // Leaves one and a half glyph widths before the text: with g = 13 the text starts 13 + 6 = 19
  // pixels in.
  if (!p->glyphRight) text.left += g + g / 2;
  HDC dc = Dc(c);
  const bool opaque = Opaque(p->bk);
  const bool special = PaintSpecialBackground(c, gob->background, r, 0, 0, 0);
  if (!special && opaque) FillBackground(c, r, p->bk->bk.color);
  if (opaque || special) SetBkMode(dc, TRANSPARENT);
  DrawTextW(dc, p->text ? p->text : L"", -1, &text, DT_SINGLELINE);
  int x = r.left;
  if (p->glyphRight) x = std::max<int>(r.left, r.right - g);
  else if ((!p->text || !*p->text) && p->centring == 2) x = std::max<int>(r.left, (r.left + r.right - g) / 2);
  // The glyph is filled with the gob's own colour if it has an opaque one, otherwise with the
  // canvas background colour.
  const COLORREF bk = opaque ? ColorValue(p->bk->bk.color) : ColorValue(c->background.color);
  Glyph(c, false, p->glyphStyle, x, r.top, g, ColorValue(p->textColor), bk);
  return 1;
}

// Lays the items out in a grid that fills down each column before moving right.
int DrawRadio(KXDrawCanvas* c, KXDrawGob* gob) {
  auto* p = PartOf<KXDrawRadioPart>(gob);
  RECT r;
  // Leaving on an empty item list also protects the divisions below, since no items would make
  // rows zero.
  if (!Shown(c, gob, p->rect, p->border, &r) || !p->itemCount) return 1;
  SelectFont(c, p->font);
  HDC dc = Dc(c);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  const int line = tm.tmHeight + tm.tmExternalLeading;
  const int g = GlyphSize(c, p->glyphStyle);
  if (p->border || (c->outlineMode && gob->ownerData)) DrawBorder(c, r, p->border, gob->kind, nullptr);
  SelectBk(c, p->bk);
  SelectTextColor(c, ColorValue(p->textColor));
  const bool opaque = Opaque(p->bk);
  const bool special = PaintSpecialBackground(c, gob->background, r, 0, 0, 0);
  if (!special && opaque) FillBackground(c, r, p->bk->bk.color);
  const COLORREF bk = opaque ? ColorValue(p->bk->bk.color) : ColorValue(c->background.color);
  const int columns = p->columns ? p->columns : 1;
  // Rounds up so that all items have a place: 7 items in 3 columns give 3 rows, filled as 3, 3 and
  // 1.
  const int rows = (p->itemCount + columns - 1) / columns;
  const int16_t rowHeight = static_cast<int16_t>((r.bottom - r.top) / rows);
  const int16_t columnWidth = static_cast<int16_t>((r.right - r.left) / columns);
  int item = 0;
  for (int col = 0; col < columns && item < p->itemCount; ++col) {
    const int x0 = r.left + col * columnWidth;
    if (x0 >= r.right) break;
    for (int row = 0; row < rows && item < p->itemCount;) {
      RECT t = {x0 + (p->glyphRight ? 0 : g + g / 2), 0, x0 + columnWidth, 0};
      // Centres one text line in its row and keeps it inside the gob. With rows of 20 pixels and a
      // 16-pixel line, row 1 starts at 20 + 10 - 8 = 22 below the top and ends at 38.
      t.top = std::max<int>(r.top, r.top + row * rowHeight + rowHeight / 2 - line / 2);
      t.bottom = std::min<int>(r.bottom, t.top + line);
      if (t.top >= t.bottom) {
        ++item;
        continue;
      }
      if (opaque || special) SetBkMode(dc, TRANSPARENT);
      DrawTextW(dc, p->items[item] ? p->items[item] : L"", -1, &t, DT_SINGLELINE);
      const int x = p->glyphRight ? std::max<int>(x0, x0 + columnWidth - 2 * g) : x0;
      Glyph(c, true, p->glyphStyle, x, t.top, g, ColorValue(p->textColor), bk);
      // Glyph has changed the background mode, so the gob's background is selected again before
      // the next item's text.
      SelectBk(c, p->bk);
      ++item;
      ++row;
    }
  }
  return 1;
}

int DrawText(KXDrawCanvas* c, KXDrawGob* gob) {
  auto* p = PartOf<KXDrawTextPart>(gob);
  ClipToBand(c, gob);
  RECT r = ClientOf(c, p->rect);
  // The gob counts as visible if it is so with either of its two borders, since each may reach a
  // different distance outside the rectangle.
  if (!Visible(c, r, p->border) && !Visible(c, r, p->border2)) return 1;
  SelectFont(c, p->font);
  SelectBk(c, p->bk);
  SelectTextColor(c, ColorValue(p->textColor));
  // A drop-down button or an ornament takes its room from the text's rectangle.
  if (p->border) r = DrawBorder(c, r, p->border, gob->kind, nullptr);
  // The second border is drawn inside what the first one left, and the text and background then
  // use what remains. The order of the two therefore decides which is the outer one.
  if (p->border2) r = DrawBorder(c, r, p->border2, gob->kind, nullptr);
  if (!p->border && c->outlineMode && gob->ownerData) DrawBorder(c, r, 0, gob->kind, nullptr);
  UINT format = p->format;
  TEXTMETRICW tm{};
  GetTextMetricsW(Dc(c), &tm);
  const int line = tm.tmHeight + tm.tmExternalLeading;
  // A rectangle lower than one and a half lines gets single-line text: word breaking (0x10) is
  // removed and DT_SINGLELINE (0x20) set. With a 16-pixel line a height of 23 switches (46 < 48)
  // and 24 does not.
  if ((r.bottom - r.top) * 2 < line * 3) format = (format & ~0x10u) | 0x20u;
  const bool opaque = Opaque(p->bk);
  const bool special = PaintSpecialBackground(c, gob->background, r, 0, 0, 0);
  if (!special && opaque) FillBackground(c, r, p->bk->bk.color);
  if (opaque || special) {
    SetBkMode(Dc(c), TRANSPARENT);
    if (p->flags & 0x80) format |= DT_RTLREADING;
  }
  DrawTextRoutine(c, p->text, r, format, false, Transparency(p->transparency));
  return 1;
}

// Draws a frame whose top edge runs through the middle of its caption. The caption is measured
// first, because its height decides where the frame begins; then come background, border and text.
int DrawGroupBox(KXDrawCanvas* c, KXDrawGob* gob) {
  auto* p = PartOf<KXDrawTextPart>(gob);
  ClipToBand(c, gob);
  const RECT frame = ClientOf(c, p->rect);
  if (!Visible(c, frame, p->border)) return 1;
  SelectFont(c, p->font);
  SelectBk(c, p->bk);
  SelectTextColor(c, ColorValue(p->textColor));
  HDC dc = Dc(c);
  // At a zoom factor of 1, d is 8 and e is 2: the caption starts 8 pixels in from the frame's side
  // and is 2 pixels wider than the text, which the inset of e - d / 8 = 1 on both sides later
  // takes back.
  const int d = Scaled(c, 8), e = d / 4;
  RECT caption = {frame.left, frame.top, frame.left, frame.top};
  const bool hasText = p->text && *p->text;
  if (hasText) {
    SIZE size{};
    GetTextExtentPoint32W(dc, p->text, lstrlenW(p->text), &size);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    // The measured width includes the '&' as a character, so one average character width is taken
    // off for it. Above 100 percent zoom one average width is added as slack.
    if (wcschr(p->text, L'&')) size.cx -= tm.tmAveCharWidth;
    if (c->zoom > 100) size.cx += tm.tmAveCharWidth;
    caption.bottom = frame.top + size.cy;
    if (p->flags & 0x80) {
      // With flag 0x80 the caption sits at the right: for a frame ending at 200, d = 8, e = 2 and
      // a text width of 50 it runs from 140 to 192. Both cases keep the caption from passing the
      // far side of the frame.
      caption.left = std::max<int>(frame.left, frame.right - d - size.cx - e);
      caption.right = frame.right - d;
    } else {
      caption.left = frame.left + d;
      caption.right = std::min<int>(frame.right, frame.left + d + size.cx + e);
    }
  }
  int m[4];
  BorderMargins(c, p->border, m);
  RECT inner = frame;
  // Without text the caption is empty and adds nothing here. With a 16-pixel caption and a top
  // margin of 2, the frame starts 8 + 1 = 9 pixels lower.
  inner.top = frame.top + (caption.bottom - caption.top) / 2 + m[1] / 2;
  if (Opaque(p->bk)) {
    FillBackground(c, inner, p->bk->bk.color);
    if (hasText) FillBackground(c, caption, p->bk->bk.color);
  }
  DrawBorder(c, inner, p->border, gob->kind, hasText ? &caption : nullptr);
  if (hasText) {
    RECT text = caption;
    InflateRect(&text, -(e - d / 8), 0);
    SetBkMode(dc, TRANSPARENT);
    DrawTextRoutine(c, p->text, text, DT_SINGLELINE | ((p->flags & 0x80) ? DT_RTLREADING : 0), false,
                    Transparency(p->transparency));
  }
  return 1;
}

// Draws members by calling the draw entry of each one's kind, so a group inside a group is drawn
// by recursion. A group outside the paint skips its members altogether, which makes its extents
// matter for whether they appear.
int DrawGroup(KXDrawCanvas* c, KXDrawGob* gob) {
  auto* p = PartOf<KXDrawGroupPart>(gob);
  RECT r = Normalized(ClientRect(c, gob));
  InflateRect(&r, 1, 1);
  RECT meet{};
  if (!IntersectRect(&meet, &r, &c->state->paintRect) && !Visible(c, r, 3)) return 1;
  if (c->outlineMode && !p->loose && (gob->band || gob->layer)) {
    ClipToBand(c, gob);
    DrawBorder(c, r, 0, gob->kind, nullptr);
  }
  for (KXDrawGob* m = p->first; m; m = m->next)
    if (m->layer == c->pass) kDrawOps[m->kind](c, m);
  return 1;
}

int DrawGraph(KXDrawCanvas* c, KXDrawGob* gob) {
  auto* p = PartOf<KXDrawGraphPart>(gob);
  // When the canvas shows just this graph, its rectangle is reset to the window's client size on
  // each paint and so follows a resize.
  if (gob == c->graphOnly) p->rect = {0, 0, c->clientWidth, c->clientHeight};
  RECT r;
  if (!OrderedShown(c, gob, &p->rect, p->border, &r)) return 1;
  if (p->graph) GraphDraw(p->graph, Dc(c), r.left, r.top, r.right - r.left, r.bottom - r.top);
  DrawBorder(c, r, p->border, gob->kind, nullptr);
  return 1;
}

// Paints a black-framed white box and lets the site, if there is one, paint over it; without a
// site the box is what shows. A gob with flag 0x80 is not drawn at all.
int DrawOle(KXDrawCanvas* c, KXDrawGob* gob) {
  auto* p = PartOf<KXDrawOlePart>(gob);
  if (p->flags & 0x80) return 1;
  if (gob == c->oleOnly) p->rect = {0, 0, c->clientWidth, c->clientHeight};
  RECT r;
  if (!OrderedShown(c, gob, &p->rect, p->border, &r)) return 1;
  DrawBorder(c, r, p->border, gob->kind, nullptr);
  HDC dc = Dc(c);
  const int mode = SetBkMode(dc, TRANSPARENT);
  HGDIOBJ pen = SelectObject(dc, GetStockObject(BLACK_PEN));
  HGDIOBJ brush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
  Rectangle(dc, r.left, r.top, r.right, r.bottom);
  // The pen, brush and mode found on entry are put back before the site paints. The stock objects
  // used for the box need no deletion.
  SelectObject(dc, pen);
  SelectObject(dc, brush);
  SetBkMode(dc, mode);
  // The painter's site paints the object's picture over the white box.
  if (auto* site = static_cast<KXDrawOleSite*>(p->site)) site->vtbl->Paint(site, dc, &r, c->window);
  return 1;
}

// Does not draw the report's contents: it stands in a white box with the report's name, if it has
// one, centred in black. The colours are fixed, and the device context gets its former settings
// back at the end.
int DrawReport(KXDrawCanvas* c, KXDrawGob* gob) {
  auto* p = PartOf<KXDrawReportPart>(gob);
  RECT r;
  if (!OrderedShown(c, gob, &p->rect, p->border, &r)) return 1;
  DrawBorder(c, r, p->border, gob->kind, nullptr);
  HDC dc = Dc(c);
  HGDIOBJ pen = SelectObject(dc, GetStockObject(BLACK_PEN));
  HGDIOBJ brush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
  const int mode = SetBkMode(dc, TRANSPARENT);
  const COLORREF color = SetTextColor(dc, RGB(0, 0, 0));
  Rectangle(dc, r.left, r.top, r.right, r.bottom);
  if (p->name) {
    RECT t = r;
    DrawTextW(dc, p->name, -1, &t, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  }
  SelectObject(dc, pen);
  SelectObject(dc, brush);
  SetBkMode(dc, mode);
  SetTextColor(dc, color);
  return 1;
}

}  // namespace kxgvd
