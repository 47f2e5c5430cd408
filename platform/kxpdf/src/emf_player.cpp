/*
 * Replays the records of a Windows enhanced metafile as drawing operators on one libharu page.
 * GDI's enumeration hands over the records in order; state records update a model of the device
 * context, and drawing records turn logical coordinates into device pixels, build paths and paint
 * them. The page matrix set at the start turns those pixels into PDF points, so everything after
 * it is measured in pixels with y growing downwards. A cached transform, a numbered clip and a
 * memory of the last colours and line settings keep the output short, so code that changes the
 * state behind them has to mark them stale. Fonts, pictures and patterns live in caches the caller
 * passes in, so several pages can share them. The first failure stops the enumeration and its text
 * becomes the error of the whole call.
 */
#include "emf_player_internal.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include <hpdf_doc.h>
#include <hpdf_pages.h>

#include "jpeg_encoder_internal.h"
#include "utf8_internal.h"

namespace kxpdf {

namespace {

constexpr double kPi = 3.14159265358979323846;
// The font size libharu is given; the text matrix scales it to the real height, so that
// no height meets libharu's size limits.
constexpr double kFontUnit = 10.0;

// Used for logical and for device coordinates alike; the type does not tell them apart, so keep
// track of which side of Map a value is on.
struct Point {
  double x = 0, y = 0;
};

// One step of a path. Move and Line use p[0], Curve uses all three points (two controls, then the
// end), and Close uses none, so code that walks the points has to go by kind. The points are
// already device pixels: a later change of transform does not move a path built earlier.
struct PathOp {
  enum Kind { Move, Line, Curve, Close } kind;
  Point p[3];
};
using Path = std::vector<PathOp>;

// A pen as selected, before any scaling. SetStroke turns the width into pixels when a figure is
// painted, so the same pen can give different widths under different transforms.
struct Pen {
  unsigned style = PS_SOLID;  // with the end cap, join and type bits
  double width = 0;           // logical units; cosmetic pens are one pixel
  COLORREF color = 0;
};

// A pattern brush's bitmap as RGB pixels, rows from the top. A monochrome brush draws its
// 0 pixels in the text colour and its 1 pixels in the background colour of the moment.
struct Pattern {
  // For a mono pattern rgb has its full size but stays zeroed; FillPattern fills a copy from set,
  // because the colours are not known until the brush is used.
  int width = 0, height = 0;
  std::vector<BYTE> rgb;
  bool mono = false;
  std::vector<bool> set;  // mono: the pixels that are 1
};

// The pattern is shared and constant, so copying a brush between the object table, the device
// context and saved states copies a pointer and not the pixels.
struct Brush {
  unsigned style = BS_SOLID;  // BS_DIBPATTERNPT for every pattern brush
  COLORREF color = RGB(255, 255, 255);
  unsigned hatch = 0;
  std::shared_ptr<const Pattern> pattern;
};

// An entry of the metafile's object table. Kind tells which one of the members counts; None is
// what a lookup of an unknown stock object gives, and selecting it changes nothing.
struct GdiObject {
  enum Kind { None, PenObject, BrushObject, FontObject, OtherObject } kind = None;
  Pen pen;
  Brush brush;
  LOGFONTW font{};
};

// The clip: none, or the intersection of a union of device rectangles and a path.
struct Clip {
  // An active clip with no rectangles hides everything, while an inactive one hides nothing, so an
  // empty list alone does not tell which of the two holds.
  bool rectsActive = false;
  std::vector<RECT> rects;
  bool pathActive = false;
  Path path;
  int pathFillMode = ALTERNATE;
};

// Everything EMR_SAVEDC saves and EMR_RESTOREDC brings back, copied as a whole. What must survive
// a restore, such as the object table and the path being built, is kept in Player instead.
struct DcState {
  XFORM world{1, 0, 0, 1, 0, 0};
  int mapMode = MM_TEXT;
  POINTL windowOrg{0, 0}, viewportOrg{0, 0};
  SIZEL windowExt{1, 1}, viewportExt{1, 1};
  Pen pen;
  Brush brush;
  LOGFONTW font{};
  COLORREF textColor = 0, bkColor = RGB(255, 255, 255);
  int bkMode = OPAQUE;
  unsigned textAlign = 0;
  int fillMode = ALTERNATE;
  int arcDirection = AD_COUNTERCLOCKWISE;
  DWORD layout = 0;  // LAYOUT_RTL mirrors x about the page's width
  Point current;     // logical
  Clip clip;
  // Names the state of the clip. ApplyClip compares it with the number it last wrote to the page,
  // so a change of the clip without a new number would not reach the PDF.
  unsigned clipVersion = 0;
};

// Drops the top byte, which in a COLORREF flags palette forms and is no colour: 0x020000FF and
// 0x000000FF are both plain red. Without this the comparisons with the remembered colours would
// see a change where there is none.
COLORREF Plain(COLORREF c) { return c & 0x00FFFFFF; }

// Right and bottom edges are exclusive, so rectangles that only touch do not meet: 0 to 10 and 10
// to 20 give left 10 and right 10, which is false. In that case out still holds the empty or
// inverted result and must not be used.
bool Intersect(const RECT& a, const RECT& b, RECT& out) {
  out = {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  return out.left < out.right && out.top < out.bottom;
}

// The intersection of two unions is the union of the pairwise intersections. Overlapping input can
// give overlapping output, which does no harm because the rectangles are used as a union. The list
// can grow to the product of both sizes.
std::vector<RECT> IntersectAll(const std::vector<RECT>& a, const std::vector<RECT>& b) {
  std::vector<RECT> out;
  RECT r;
  for (const auto& x : a)
    for (const auto& y : b)
      if (Intersect(x, y, r)) out.push_back(r);
  return out;
}

// Cuts s out of each rectangle and keeps up to four pieces that do not overlap: full-width strips
// above and below the hole, then the parts left and right of it. Taking 2,3,5,6 from 0,0,10,10
// leaves 0,0,10,3 and 0,6,10,10 and 0,3,2,6 and 5,3,10,6, whose areas add up to 91 of 100.
std::vector<RECT> Subtract(const std::vector<RECT>& a, const RECT& s) {
  std::vector<RECT> out;
  for (const auto& r : a) {
    RECT i;
    if (!Intersect(r, s, i)) {
      out.push_back(r);
      continue;
    }
    if (r.top < i.top) out.push_back({r.left, r.top, r.right, i.top});
    if (i.bottom < r.bottom) out.push_back({r.left, i.bottom, r.right, r.bottom});
    if (r.left < i.left) out.push_back({r.left, i.top, i.left, i.bottom});
    if (i.right < r.right) out.push_back({i.right, i.top, r.right, i.bottom});
  }
  return out;
}

// A record's body, read only as far as its size reaches.
class Record {
 public:
  // Keeps a pointer into the record GDI passed to the callback and owns nothing, so a Record must
  // not outlive that callback.
  explicit Record(const ENHMETARECORD* r) : bytes_(reinterpret_cast<const BYTE*>(r)), size_(r->nSize) {}
  template <typename T>
  const T* As() const {
    // The whole of T has to fit, including the one-element array many record types end with. A
    // record that may lawfully stop before that array has to be read through At instead, as the
    // clip region case does.
    return size_ >= sizeof(T) ? reinterpret_cast<const T*>(bytes_) : nullptr;
  }
  // count items of itemSize at offset, or null when they run past the record.
  const BYTE* At(uint64_t offset, uint64_t count, uint64_t itemSize) const {
    // The arithmetic is done in 64 bits so that 32-bit counts and offsets from the record cannot
    // wrap round to a small sum and pass the test. A count of zero still needs the offset itself
    // to lie within the record.
    return offset + count * itemSize <= size_ ? bytes_ + offset : nullptr;
  }
  DWORD Size() const { return size_; }

 private:
  const BYTE* bytes_;
  DWORD size_;
};

// Plays one metafile onto one page. Its state starts from the defaults below and is not reset by
// Play, so a new Player is needed for each metafile; only the referenced caches carry over.
class Player {
 public:
  Player(HPDF_Doc pdf, HPDF_Page page, DocumentResources& resources)
      : pdf_(pdf),
        page_(page),
        jpeg_(resources.jpegPictures),
        fonts_(resources.fonts),
        pictures_(resources.pictures),
        patterns_(resources.patterns) {}

  bool Play(HENHMETAFILE metafile, int dpiX, int dpiY, int pageWidth, HPDF_REAL pageHeight, std::wstring& error);

 private:
  static int CALLBACK Enumerate(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM self);
  bool OnRecord(const ENHMETARECORD* record);
  bool Fail(const std::wstring& why) {
    // The first reason is kept, since later failures tend to follow from it. Returning false lets
    // a caller write the failure as a single return statement.
    if (error_.empty()) error_ = why;
    return false;
  }

  // Transforms.
  void UpdateTransform();
  // Turns a logical point into device pixels. The matrix is worked out again only when a record
  // has changed something it depends on, so code that reads m_ directly has to make the same dirty
  // check first.
  Point Map(double x, double y) {
    if (transformDirty_) UpdateTransform();
    return {m_[0] * x + m_[2] * y + m_[4], m_[1] * x + m_[3] * y + m_[5]};
  }
  Point Map(const POINTL& p) { return Map(p.x, p.y); }
  double ScaleX() {
    if (transformDirty_) UpdateTransform();
    // The length in pixels of one logical unit along x. Being a length it is not negative and
    // ignores rotation: a quarter turn with a scale of 2 has m_[0] = 0 and m_[1] = 2 and still
    // gives 2, so mirrored axes do not turn widths negative.
    return std::hypot(m_[0], m_[1]);
  }
  double ScaleY() {
    if (transformDirty_) UpdateTransform();
    return std::hypot(m_[2], m_[3]);
  }
  RECT MapRect(const RECTL& r);

  // Geometry in device pixels.
  void AddPolyline(Path& path, const std::vector<Point>& pts, bool move, bool close);
  void AddArc(Path& path, double cx, double cy, double rx, double ry, double t0, double t1, bool move);
  bool ArcAngles(const RECTL& box, const POINTL& start, const POINTL& end, double& t0, double& t1);
  template <typename P>
  bool Poly(const Record& r, int kind);
  template <typename P>
  bool PolyPoly(const Record& r, bool polygon);
  bool Shape(Path path, bool fill);
  void Emit(const Path& path);

  // Painting.
  bool ApplyClip();
  void SetFill(COLORREF c);
  void SetStroke(const Pen& pen);
  void FillHatch(const Path& path, const Brush& brush);
  bool FillPattern(const Path& path, const Brush& brush);
  bool MakePattern(const Record& r, bool mono, std::shared_ptr<const Pattern>& out);
  template <typename P>
  bool PolyDraw(const Record& r);
  void FillRects(const std::vector<RECT>& rects, COLORREF color);
  bool Text(const Record& r, const EMRTEXT& e, bool ansi);
  // Where a record keeps its bitmap and which part of it to draw. The offsets count from the start
  // of the record and are checked by Picture, not by whoever fills this in.
  struct Source {
    uint64_t offBmi, cbBmi, offBits, cbBits;
    DWORD usage;
    int x, y, cx, cy;
    bool dibOrigin;  // y counts from the bottom of a bottom-up bitmap
    // Points at a colour the caller holds, which has to stay alive until Picture returns; null
    // means that no colour is see-through.
    const COLORREF* transparent = nullptr;
    bool blend = false;  // an alpha blend: per-pixel alpha and a constant one
    BLENDFUNCTION blendFunction{};
  };
  bool Picture(const Record& r, const RECTL& dest, const Source& source);
  bool Gradient(const Record& r);
  bool Blt(const Record& r, DWORD rop, const RECTL& dest, bool hasSource);
  bool Region(const Record& r, uint64_t offset, uint64_t size, std::vector<RECT>& rects);
  GdiObject Stock(DWORD index);

  HPDF_Doc pdf_;
  HPDF_Page page_;
  bool jpeg_;
  // The caches are references to the caller's DocumentResources, so an image or pattern made for
  // one page can be found again when the next one is played. They hold libharu handles of the
  // document and must not be used with another one.
  FontCache& fonts_;
  std::unordered_map<std::string, HPDF_Image>& pictures_;
  std::wstring error_;

  DcState dc_;
  // A stack whose entry 0 is the oldest saved state; restoring an entry drops it and everything
  // above it.
  std::vector<DcState> saved_;
  int dpiX_ = 96, dpiY_ = 96;
  int pageWidth_ = 0;  // device pixels
  HPDF_REAL pageHeight_ = 0;
  std::map<std::string, HPDF_Dict>& patterns_;
  // Keyed by the handle index the metafile gives each object. Selecting copies the object out, so
  // deleting or replacing an entry leaves the device context as it is.
  std::map<DWORD, GdiObject> objects_;
  // Pixels per millimetre of the device the metafile was recorded for, taken from its header; the
  // metric and inch mapping modes depend on them. The start value stands for 96 pixels an inch.
  double devicePxPerMmX_ = 96 / 25.4, devicePxPerMmY_ = 96 / 25.4;
  // The logical to device matrix in PDF order: x' = m0 x + m2 y + m4 and y' = m1 x + m3 y + m5. It
  // is valid only while transformDirty_ is false.
  double m_[6] = {1, 0, 0, 1, 0, 0};
  bool transformDirty_ = true;

  bool inPath_ = false;
  // Outlives EMR_ENDPATH, because the records that fill, stroke or clip with the path come after
  // it.
  Path path_;

  // Starts at 1, as 0 is the number of the untouched clip that both the device context and the
  // page begin with.
  unsigned nextClipVersion_ = 1;
  unsigned appliedClip_ = 0;  // the clip version the PDF's state holds; 0 none
  // True while one graphics state save of ApplyClip is open on the page. It must be closed before
  // a different clip is written and at the end of Play, or saves and restores no longer pair up.
  bool clipSaved_ = false;

  // What the PDF's graphics state holds, so that operators are written on change only.
  bool haveFill_ = false, haveStroke_ = false;
  COLORREF fill_ = 0, stroke_ = 0;
  // A width that no pen produces, so the next SetStroke writes its own. The all-ones lineStyle_
  // does the same for the style, which is masked before it is compared.
  double lineWidth_ = -1;
  unsigned lineStyle_ = ~0u;
};

// Rebuilds m_ from the world transform, the mapping mode, the origins and extents and the layout.
// A record that changes one of these has to set transformDirty_, or figures keep landing where the
// old matrix puts them.
void Player::UpdateTransform() {
  const XFORM& w = dc_.world;
  double sx = 1, sy = 1;
  switch (dc_.mapMode) {
    case MM_LOMETRIC:
      // The fixed modes have y growing upwards, hence the negative sy. At 96 pixels an inch a unit
      // of a tenth of a millimetre is 96 / 25.4 / 10 = 0.378 pixels, so 100 units, one centimetre,
      // are 37.8 pixels.
      sx = devicePxPerMmX_ / 10;
      sy = -devicePxPerMmY_ / 10;
      break;
    case MM_HIMETRIC:
      sx = devicePxPerMmX_ / 100;
      sy = -devicePxPerMmY_ / 100;
      break;
    case MM_LOENGLISH:
      sx = devicePxPerMmX_ * 25.4 / 100;
      sy = -devicePxPerMmY_ * 25.4 / 100;
      break;
    case MM_HIENGLISH:
      sx = devicePxPerMmX_ * 25.4 / 1000;
      sy = -devicePxPerMmY_ * 25.4 / 1000;
      break;
    case MM_TWIPS:
      // A twip is 1/1440 inch, and pixels per millimetre times 25.4 are pixels per inch: at 96 of
      // them, 1440 units come to 96 pixels.
      sx = devicePxPerMmX_ * 25.4 / 1440;
      sy = -devicePxPerMmY_ * 25.4 / 1440;
      break;
    case MM_ISOTROPIC:
    case MM_ANISOTROPIC:
      // A zero window extent would divide by zero, so that axis keeps a scale of 1.
      sx = dc_.windowExt.cx ? static_cast<double>(dc_.viewportExt.cx) / dc_.windowExt.cx : 1;
      sy = dc_.windowExt.cy ? static_cast<double>(dc_.viewportExt.cy) / dc_.windowExt.cy : 1;
      if (dc_.mapMode == MM_ISOTROPIC) {
        // Isotropic mode takes the smaller scale for both axes and keeps the sign of each. A
        // window of 100 by 100 on a viewport of 200 by -300 gives 2 and -3, which become 2 and -2.
        double s = std::min(std::fabs(sx), std::fabs(sy));
        sx = sx < 0 ? -s : s;
        sy = sy < 0 ? -s : s;
      }
      break;
    default:
      break;
  }
  // device = (world(p) - windowOrg) * scale + viewportOrg
  m_[0] = w.eM11 * sx;
  m_[1] = w.eM12 * sy;
  m_[2] = w.eM21 * sx;
  m_[3] = w.eM22 * sy;
  // The window origin is taken off before scaling and the viewport origin added after it: with
  // origin 10, scale 2 and viewport origin 5, a logical 20 lands at (20 - 10) * 2 + 5 = 25.
  m_[4] = (w.eDx - dc_.windowOrg.x) * sx + dc_.viewportOrg.x;
  m_[5] = (w.eDy - dc_.windowOrg.y) * sy + dc_.viewportOrg.y;
  if (dc_.layout & LAYOUT_RTL) {
    // The page seen in a mirror: x counts from its right edge.
    m_[0] = -m_[0];
    m_[2] = -m_[2];
    m_[4] = pageWidth_ - m_[4];
  }
  transformDirty_ = false;
}

// Maps two opposite corners and sorts the results, so that the rectangle has left before right and
// top before bottom even when an axis runs backwards, as y does in the metric modes. Rounding to
// whole pixels makes it fit for the clip and the fill rectangles.
RECT Player::MapRect(const RECTL& r) {
  Point a = Map(r.left, r.top), b = Map(r.right, r.bottom);
  return {static_cast<LONG>(std::lround(std::min(a.x, b.x))), static_cast<LONG>(std::lround(std::min(a.y, b.y))),
          static_cast<LONG>(std::lround(std::max(a.x, b.x))), static_cast<LONG>(std::lround(std::max(a.y, b.y)))};
}

// Appends points already mapped to device pixels. With move false the first point becomes a line
// from where the path stands, which joins it to the figure before.
void Player::AddPolyline(Path& path, const std::vector<Point>& pts, bool move, bool close) {
  for (size_t i = 0; i < pts.size(); ++i) path.push_back({i == 0 && move ? PathOp::Move : PathOp::Line, {pts[i]}});
  if (close && !pts.empty()) path.push_back({PathOp::Close, {}});
}

// An elliptic arc in logical units from angle t0 to t1 (radians, counterclockwise on
// the screen for a growing angle), as cubic Béziers of at most a quarter turn.
void Player::AddArc(Path& path, double cx, double cy, double rx, double ry, double t0, double t1, bool move) {
  // The minus before the sine makes a growing angle go counterclockwise on the screen although y
  // runs downwards. Mapping each point afterwards lets rotated and skewed transforms draw correct
  // ellipses.
  auto at = [&](double t) { return Map(cx + rx * std::cos(t), cy - ry * std::sin(t)); };
  // The derivative of the arc at t times the handle length k; added to a segment's start and taken
  // from its end it gives the two control points.
  auto tangent = [&](double t, double k) { return Point{-rx * std::sin(t) * k, -ry * std::cos(t) * k}; };
  path.push_back({move ? PathOp::Move : PathOp::Line, {at(t0)}});
  // One segment for each started quarter turn: 100 degrees need 2 and a full circle 4. The tiny
  // amount taken off keeps a rounding error in an exact multiple from adding a fifth. At least one
  // segment is kept, so an empty sweep gives a curve of no length.
  int segments = std::max(1, static_cast<int>(std::ceil(std::fabs(t1 - t0) / (kPi / 2) - 1e-9)));
  double step = (t1 - t0) / segments;
  // The usual handle length for a Bézier that stands for an arc; for a quarter turn it is 4/3 *
  // tan(22.5 degrees) = 0.5523 of the radius. For a clockwise sweep step and k are negative, which
  // turns the handles round with it.
  double k = 4.0 / 3.0 * std::tan(step / 4);
  for (int i = 0; i < segments; ++i) {
    double a = t0 + step * i, b = a + step;
    Point ta = tangent(a, k), tb = tangent(b, k);
    Point pa{cx + rx * std::cos(a), cy - ry * std::sin(a)}, pb{cx + rx * std::cos(b), cy - ry * std::sin(b)};
    path.push_back({PathOp::Curve, {Map(pa.x + ta.x, pa.y + ta.y), Map(pb.x - tb.x, pb.y - tb.y), at(b)}});
  }
}

// Finds the angles at which the rays from the centre through start and end cross the ellipse. A
// box without width or height has no such angles and gives false, which the caller treats as
// nothing to draw.
bool Player::ArcAngles(const RECTL& box, const POINTL& start, const POINTL& end, double& t0, double& t1) {
  double cx = (box.left + box.right) / 2.0, cy = (box.top + box.bottom) / 2.0;
  double rx = std::fabs(box.right - box.left) / 2.0, ry = std::fabs(box.bottom - box.top) / 2.0;
  if (rx <= 0 || ry <= 0) return false;
  // Dividing by the radii turns the ellipse into a unit circle first, so the angle is the one
  // AddArc expects and not the one seen on the screen. For a box 0,0,200,100 and a start of 200,0
  // both terms are 1, which gives 45 degrees, and the arc starts on that very ray.
  t0 = std::atan2(-(start.y - cy) / ry, (start.x - cx) / rx);
  t1 = std::atan2(-(end.y - cy) / ry, (end.x - cx) / rx);
  // Moves the end angle by whole turns until it lies beyond the start in the drawing direction:
  // counterclockwise from 90 to 0 degrees becomes 90 to 360. Equal angles become a full turn, so
  // identical start and end points draw the whole ellipse.
  if (dc_.arcDirection == AD_COUNTERCLOCKWISE) {
    while (t1 <= t0) t1 += 2 * kPi;
  } else {
    while (t1 >= t0) t1 -= 2 * kPi;
  }
  return true;
}

// Writes the path without painting it. The caller has to follow with a fill, stroke, clip or
// end-path operator, and has to set colours and line settings before, because PDF takes neither
// while a path is under construction.
void Player::Emit(const Path& path) {
  for (const auto& op : path) {
    switch (op.kind) {
      case PathOp::Move:
        HPDF_Page_MoveTo(page_, op.p[0].x, op.p[0].y);
        break;
      case PathOp::Line:
        HPDF_Page_LineTo(page_, op.p[0].x, op.p[0].y);
        break;
      case PathOp::Curve:
        HPDF_Page_CurveTo(page_, op.p[0].x, op.p[0].y, op.p[1].x, op.p[1].y, op.p[2].x, op.p[2].y);
        break;
      case PathOp::Close:
        HPDF_Page_ClosePath(page_);
        break;
    }
  }
}

// Brings the clip on the page up to date with the device context. PDF can only narrow a clip, so
// the old one is dropped by restoring the graphics state and the new one is built inside a fresh
// save. Call it before painting and never inside a save of one's own, since its restore would then
// close the wrong level.
bool Player::ApplyClip() {
  if (appliedClip_ == dc_.clipVersion) return true;
  if (clipSaved_) {
    HPDF_Page_GRestore(page_);
    clipSaved_ = false;
    // The restore also brought back the colours and line settings from before the save, so the
    // remembered values no longer describe the page and have to be written anew.
    haveFill_ = haveStroke_ = false;
    lineWidth_ = -1;
    lineStyle_ = ~0u;
  }
  const Clip& c = dc_.clip;
  if (c.rectsActive || c.pathActive) {
    HPDF_Page_GSave(page_);
    clipSaved_ = true;
    // With no rectangle left, one of no area is clipped to, which hides everything; leaving the
    // clip out would show everything instead.
    if (c.rectsActive) {
      // Rectangles of one direction: the nonzero rule makes their union.
      if (c.rects.empty()) HPDF_Page_Rectangle(page_, 0, 0, 0, 0);
      for (const auto& r : c.rects) HPDF_Page_Rectangle(page_, r.left, r.top, r.right - r.left, r.bottom - r.top);
      HPDF_Page_Clip(page_);
      HPDF_Page_EndPath(page_);
    }
    // A second clip operator narrows the first, so rectangles and path together give the
    // intersection that Clip describes.
    if (c.pathActive && !c.path.empty()) {
      Emit(c.path);
      if (c.pathFillMode == ALTERNATE) HPDF_Page_Eoclip(page_);
      else HPDF_Page_Clip(page_);
      HPDF_Page_EndPath(page_);
    }
  }
  appliedClip_ = dc_.clipVersion;
  return true;
}

void Player::SetFill(COLORREF c) {
  c = Plain(c);
  if (haveFill_ && fill_ == c) return;
  HPDF_Page_SetRGBFill(page_, GetRValue(c) / 255.0f, GetGValue(c) / 255.0f, GetBValue(c) / 255.0f);
  fill_ = c;
  haveFill_ = true;
}

// Writes the stroke colour, width and style of a pen where they differ from what the page holds.
// It has to run before the path is emitted.
void Player::SetStroke(const Pen& pen) {
  COLORREF c = Plain(pen.color);
  if (!haveStroke_ || stroke_ != c) {
    HPDF_Page_SetRGBStroke(page_, GetRValue(c) / 255.0f, GetGValue(c) / 255.0f, GetBValue(c) / 255.0f);
    stroke_ = c;
    haveStroke_ = true;
  }
  // A pen counts as scalable when it is geometric or wider than 1; other pens stay one pixel wide
  // at every scale. The width grows by the mean of both axis scales and does not fall below one
  // pixel: width 5 with scales 2 and 4 gives 15, and width 0.2 there gives 1.
  bool geometric = (pen.style & PS_TYPE_MASK) == PS_GEOMETRIC || pen.width > 1;
  double width = geometric ? std::max(1.0, pen.width * (ScaleX() + ScaleY()) / 2) : 1.0;
  if (width != lineWidth_) {
    HPDF_Page_SetLineWidth(page_, width);
    lineWidth_ = width;
  }
  unsigned style = pen.style & (PS_STYLE_MASK | PS_ENDCAP_MASK | PS_JOIN_MASK);
  if (style != lineStyle_) {
    unsigned dash = style & PS_STYLE_MASK;
    // Dash and gap lengths in user space, which is device pixels here: a dashed pen draws 18 and
    // skips 6. They do not grow with the pen's width.
    static const HPDF_UINT16 dashed[] = {18, 6}, dotted[] = {3, 3}, dashDot[] = {9, 6, 3, 6},
                             dashDotDot[] = {9, 3, 3, 3, 3, 3};
    switch (dash) {
      case PS_DASH:
        HPDF_Page_SetDash(page_, dashed, 2, 0);
        break;
      case PS_DOT:
      case PS_ALTERNATE:
        HPDF_Page_SetDash(page_, dotted, 2, 0);
        break;
      case PS_DASHDOT:
        HPDF_Page_SetDash(page_, dashDot, 4, 0);
        break;
      case PS_DASHDOTDOT:
        HPDF_Page_SetDash(page_, dashDotDot, 6, 0);
        break;
      default:
        HPDF_Page_SetDash(page_, nullptr, 0, 0);
        break;
    }
    unsigned cap = style & PS_ENDCAP_MASK, join = style & PS_JOIN_MASK;
    HPDF_Page_SetLineCap(page_, !geometric || cap == PS_ENDCAP_FLAT ? HPDF_BUTT_END
                                : cap == PS_ENDCAP_SQUARE           ? HPDF_PROJECTING_SCUARE_END
                                                                    : HPDF_ROUND_END);
    HPDF_Page_SetLineJoin(page_, !geometric || join == PS_JOIN_MITER ? HPDF_MITER_JOIN
                                 : join == PS_JOIN_BEVEL             ? HPDF_BEVEL_JOIN
                                                                     : HPDF_ROUND_JOIN);
    lineStyle_ = style;
  }
}

// Hatch lines every eight pixels inside the path, over the background colour when the
// background mode is opaque.
void Player::FillHatch(const Path& path, const Brush& brush) {
  // The box is taken over the control points as well. A Bézier curve stays within the hull of its
  // points, so the box may be too large but not too small, and the clip below trims the hatch
  // lines anyway.
  double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
  for (const auto& op : path)
    for (int i = 0; i < (op.kind == PathOp::Curve ? 3 : op.kind == PathOp::Close ? 0 : 1); ++i) {
      minX = std::min(minX, op.p[i].x), maxX = std::max(maxX, op.p[i].x);
      minY = std::min(minY, op.p[i].y), maxY = std::max(maxY, op.p[i].y);
    }
  // Still inverted when the path has no points at all, for instance only Close steps; there is
  // nothing to hatch then.
  if (minX > maxX) return;
  HPDF_Page_GSave(page_);
  // The colour is set before the path: a path under construction takes no colour.
  const bool opaque = dc_.bkMode == OPAQUE;
  if (opaque) {
    COLORREF c = Plain(dc_.bkColor);
    HPDF_Page_SetRGBFill(page_, GetRValue(c) / 255.0f, GetGValue(c) / 255.0f, GetBValue(c) / 255.0f);
  }
  Emit(path);
  // PDF lets the clip operator stand between a path and its painting operator, so one emitted path
  // both becomes the clip and takes the background. Without a background the path is ended
  // unpainted, and the clip still takes effect.
  if (dc_.fillMode == ALTERNATE) HPDF_Page_Eoclip(page_);
  else HPDF_Page_Clip(page_);
  if (opaque && dc_.fillMode == ALTERNATE) HPDF_Page_Eofill(page_);
  else if (opaque) HPDF_Page_Fill(page_);
  else HPDF_Page_EndPath(page_);
  COLORREF c = Plain(brush.color);
  HPDF_Page_SetRGBStroke(page_, GetRValue(c) / 255.0f, GetGValue(c) / 255.0f, GetBValue(c) / 255.0f);
  HPDF_Page_SetLineWidth(page_, 1);
  HPDF_Page_SetDash(page_, nullptr, 0, 0);
  // Width plus height is enough for a 45 degree line that starts at one side of the box to leave
  // it at another. For a box of 80 by 40 it is 120, and the diagonals run from offset -120 to 120
  // in 31 lines.
  const double step = 8, span = (maxX - minX) + (maxY - minY);
  // Each cross style sets two of the four flags. The brush record turns unknown hatch numbers into
  // solid brushes, so one flag at least is set for brushes that come from it.
  bool horizontal = brush.hatch == HS_HORIZONTAL || brush.hatch == HS_CROSS;
  bool vertical = brush.hatch == HS_VERTICAL || brush.hatch == HS_CROSS;
  bool down = brush.hatch == HS_FDIAGONAL || brush.hatch == HS_DIAGCROSS;
  bool up = brush.hatch == HS_BDIAGONAL || brush.hatch == HS_DIAGCROSS;
  // Starts on a multiple of eight at or above the box, for example 8 for a top of 13, so that the
  // lines of neighbouring figures meet. The counter runs in user space and the clip cuts off what
  // lies outside the figure.
  for (double y = std::floor(minY / step) * step; horizontal && y <= maxY; y += step)
    HPDF_Page_MoveTo(page_, minX, y), HPDF_Page_LineTo(page_, maxX, y);
  for (double x = std::floor(minX / step) * step; vertical && x <= maxX; x += step)
    HPDF_Page_MoveTo(page_, x, minY), HPDF_Page_LineTo(page_, x, maxY);
  for (double d = -span; (down || up) && d <= span; d += step) {
    if (down) HPDF_Page_MoveTo(page_, minX + d, minY), HPDF_Page_LineTo(page_, minX + d + span, minY + span);
    if (up) HPDF_Page_MoveTo(page_, minX + d, maxY), HPDF_Page_LineTo(page_, minX + d + span, maxY - span);
  }
  HPDF_Page_Stroke(page_);
  HPDF_Page_GRestore(page_);
  // The restore undid the colours and the line settings written here; forgetting the remembered
  // ones makes the next figure write its own.
  haveFill_ = haveStroke_ = false;
  lineWidth_ = -1;
  lineStyle_ = ~0u;
}

// Paints a figure with the selected pen and (when fill) brush, or adds it to the open path.
bool Player::Shape(Path path, bool fill) {
  // The figure builders all end here. The path comes in device pixels and by value, so that
  // callers can move theirs in.
  if (path.empty()) return true;
  // Between EMR_BEGINPATH and EMR_ENDPATH nothing is painted; the steps are collected until a
  // later record fills, strokes or clips with them.
  if (inPath_) {
    path_.insert(path_.end(), path.begin(), path.end());
    return true;
  }
  ApplyClip();
  const Brush& brush = dc_.brush;
  bool patterned = fill && brush.style == BS_DIBPATTERNPT && brush.pattern;
  bool solid = fill && brush.style != BS_NULL && brush.style != BS_HATCHED && !patterned;
  bool hatched = fill && brush.style == BS_HATCHED;
  // Pattern and hatch are painted on their own before the outline, so the pen ends up on top of
  // them. A solid fill shares one path and one operator with the outline instead.
  if (patterned && !FillPattern(path, brush)) return false;
  bool stroke = (dc_.pen.style & PS_STYLE_MASK) != PS_NULL;
  if (hatched) FillHatch(path, brush);
  if (!solid && !stroke) return true;
  if (solid) SetFill(brush.color);
  if (stroke) SetStroke(dc_.pen);
  Emit(path);
  bool even = dc_.fillMode == ALTERNATE;
  if (solid && stroke) even ? HPDF_Page_EofillStroke(page_) : HPDF_Page_FillStroke(page_);
  else if (solid) even ? HPDF_Page_Eofill(page_) : HPDF_Page_Fill(page_);
  else HPDF_Page_Stroke(page_);
  return true;
}

// Paints rectangles given in device pixels in one operation. They all run the same way, so the
// nonzero rule paints overlaps once and leaves no holes.
void Player::FillRects(const std::vector<RECT>& rects, COLORREF color) {
  if (rects.empty()) return;
  ApplyClip();
  SetFill(color);
  for (const auto& r : rects) HPDF_Page_Rectangle(page_, r.left, r.top, r.right - r.left, r.bottom - r.top);
  HPDF_Page_Fill(page_);
}

// kind: 0 polyline, 1 polygon, 2 polybezier, 3 polylineto, 4 polybezierto
template <typename P>
bool Player::Poly(const Record& r, int kind) {
  // Reads the points of a polyline, polygon or Bézier record in 16-bit or 32-bit form, with P as
  // the point type. They are copied out one by one, as the record gives no promise about their
  // alignment.
  const auto* head = r.As<EMRPOLYLINE16>();  // the same head as the 32-bit form
  if (!head) return Fail(L"a short polygon record");
  const BYTE* data = r.At(offsetof(EMRPOLYLINE16, apts), head->cpts, sizeof(P));
  if (!data) return Fail(L"a polygon record whose points run past it");
  std::vector<Point> pts(head->cpts);
  for (DWORD i = 0; i < head->cpts; ++i) {
    P p;
    memcpy(&p, data + i * sizeof(P), sizeof(P));
    pts[i] = Map(p.x, p.y);
  }
  bool fromCurrent = kind == 3 || kind == 4;
  if (fromCurrent) {
    // The figures that continue from the current position get it as their first point, so the code
    // below can treat them like the others. The current position then becomes the last point of
    // the record in logical units, also while a path is being collected.
    pts.insert(pts.begin(), Map(dc_.current.x, dc_.current.y));
    if (head->cpts > 0) {
      P last;
      memcpy(&last, data + (head->cpts - 1) * sizeof(P), sizeof(P));
      dc_.current = {static_cast<double>(last.x), static_cast<double>(last.y)};
    }
  }
  Path path;
  if (kind == 2 || kind == 4) {
    if (pts.empty()) return true;
    path.push_back({PathOp::Move, {pts[0]}});
    // The first point starts the curve and each further three make one segment; an incomplete rest
    // is left out. Seven points give two segments, six give one and leave two points unused.
    for (size_t i = 1; i + 2 < pts.size(); i += 3) path.push_back({PathOp::Curve, {pts[i], pts[i + 1], pts[i + 2]}});
  } else {
    AddPolyline(path, pts, true, kind == 1);
  }
  // Inside a path, a figure drawn from the current position continues the figure.
  if (fromCurrent && inPath_ && !path_.empty() && !path.empty()) path.erase(path.begin());
  // Only the polygon kind is filled; lines and curves are stroked even when they return to their
  // start.
  return Shape(std::move(path), kind == 1);
}

template <typename P>
bool Player::PolyPoly(const Record& r, bool polygon) {
  const auto* head = r.As<EMRPOLYPOLYLINE16>();
  if (!head) return Fail(L"a short poly-polygon record");
  const BYTE* counts = r.At(offsetof(EMRPOLYPOLYLINE16, aPolyCounts), head->nPolys, sizeof(DWORD));
  // The points follow the table of counts, so their offset depends on nPolys. It is computed in 64
  // bits to keep a large count from wrapping.
  const BYTE* data =
      r.At(offsetof(EMRPOLYPOLYLINE16, aPolyCounts) + uint64_t(head->nPolys) * sizeof(DWORD), head->cpts, sizeof(P));
  if (!counts || !data) return Fail(L"a poly-polygon record whose points run past it");
  Path path;
  uint64_t used = 0;
  for (DWORD i = 0; i < head->nPolys; ++i) {
    DWORD n;
    memcpy(&n, counts + i * sizeof(DWORD), sizeof(DWORD));
    // The counts are added up in 64 bits and checked before the points are read, so that a wrong
    // count ends in an error and not in a read past the record. Points beyond the sum are ignored.
    if (used + n > head->cpts) return Fail(L"a poly-polygon record whose counts exceed its points");
    std::vector<Point> pts(n);
    for (DWORD k = 0; k < n; ++k) {
      P p;
      memcpy(&p, data + (used + k) * sizeof(P), sizeof(P));
      pts[k] = Map(p.x, p.y);
    }
    used += n;
    AddPolyline(path, pts, true, polygon);
  }
  // All parts go to Shape as one path, so the fill mode decides about overlaps between them: with
  // ALTERNATE a polygon inside another one makes a hole.
  return Shape(std::move(path), polygon);
}

// Lines and Béziers from the current position, each point with its type; a figure closes
// where its point says so. Types GDI would refuse draw nothing.
template <typename P>
bool Player::PolyDraw(const Record& r) {
  const auto* head = r.As<EMRPOLYDRAW16>();  // the same head as the 32-bit form
  if (!head) return Fail(L"a short poly-draw record");
  const uint64_t at = offsetof(EMRPOLYDRAW16, apts);
  const BYTE* data = r.At(at, head->cpts, sizeof(P));
  const BYTE* types = r.At(at + uint64_t(head->cpts) * sizeof(P), head->cpts, 1);
  if (!data || !types) return Fail(L"a poly-draw record whose points run past it");
  // Kept in logical units, because the current position is logical and is updated from them; they
  // are mapped when the path is built.
  std::vector<Point> logical(head->cpts);
  for (DWORD i = 0; i < head->cpts; ++i) {
    P p;
    memcpy(&p, data + i * sizeof(P), sizeof(P));
    logical[i] = {static_cast<double>(p.x), static_cast<double>(p.y)};
  }
  // A first pass over the types, before anything changes: a bad type or a Bézier without its three
  // points then leaves both the current position and the open path as they were.
  for (DWORD i = 0; i < head->cpts; ++i) {
    BYTE type = types[i] & ~PT_CLOSEFIGURE;
    if (type == PT_BEZIERTO) {
      bool three = i + 2 < head->cpts && (types[i + 1] & ~PT_CLOSEFIGURE) == PT_BEZIERTO &&
                   (types[i + 2] & ~PT_CLOSEFIGURE) == PT_BEZIERTO;
      if (!three) return true;
      i += 2;
    } else if (type != PT_MOVETO && type != PT_LINETO) {
      return true;
    }
  }
  Path path;
  // The start of the figure being drawn. A closing flag takes the current position back to it, and
  // a move record sets a new one.
  Point figure = dc_.current;
  path.push_back({PathOp::Move, {Map(figure.x, figure.y)}});
  for (DWORD i = 0; i < head->cpts; ++i) {
    BYTE type = types[i] & ~PT_CLOSEFIGURE;
    DWORD last = i;
    if (type == PT_MOVETO) {
      path.push_back({PathOp::Move, {Map(logical[i].x, logical[i].y)}});
      figure = logical[i];
    } else if (type == PT_LINETO) {
      path.push_back({PathOp::Line, {Map(logical[i].x, logical[i].y)}});
    } else {
      last = i + 2;
      path.push_back({PathOp::Curve,
                      {Map(logical[i].x, logical[i].y), Map(logical[i + 1].x, logical[i + 1].y),
                       Map(logical[last].x, logical[last].y)}});
    }
    dc_.current = logical[last];
    // For a Bézier the flag is read at its third point, the one the figure would close from; flags
    // on its control points have no effect.
    if (types[last] & PT_CLOSEFIGURE) {
      path.push_back({PathOp::Close, {}});
      dc_.current = figure;
    }
    i = last;
  }
  // Inside a path, the figure goes on from where it stands.
  if (inPath_ && !path_.empty()) path.erase(path.begin());
  return Shape(std::move(path), false);
}

// The bitmap of a pattern brush record, decoded by GDI like a picture's.
bool Player::MakePattern(const Record& r, bool mono, std::shared_ptr<const Pattern>& out) {
  // Produces RGB pixels, or for a one-bit mono brush the bits alone, and sets out only on success.
  // The checks come before any memory is taken, and the limit of 1024 * 1024 pixels bounds what
  // one brush can ask for.
  const auto* e = r.As<EMRCREATEDIBPATTERNBRUSHPT>();
  const BYTE* bmi = e ? r.At(e->offBmi, 1, e->cbBmi) : nullptr;
  const BYTE* bits = e ? r.At(e->offBits, 1, e->cbBits) : nullptr;
  if (!bmi || !bits || e->cbBmi < sizeof(BITMAPINFOHEADER)) return Fail(L"a pattern brush whose bitmap runs past it");
  BITMAPINFOHEADER h;
  memcpy(&h, bmi, sizeof h);
  int64_t width = h.biWidth, height = h.biHeight < 0 ? -int64_t(h.biHeight) : h.biHeight;
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > e->cbBmi || width <= 0 || height <= 0 ||
      width * height > 1024 * 1024)
    return Fail(L"a pattern brush with a bad bitmap");
  // Rows of a DIB are padded to four bytes: ten pixels of 24 bits are 240 bits, which round up to
  // 8 words or 32 bytes. The size is checked only for uncompressed data, since compressed rows
  // have no fixed length.
  uint64_t stride = ((uint64_t(width) * h.biBitCount + 31) / 32) * 4;
  bool plain = h.biCompression == BI_RGB || h.biCompression == BI_BITFIELDS;
  if (plain && (h.biBitCount == 0 || stride * height > e->cbBits))
    return Fail(L"a pattern brush whose pixels run past it");
  auto pattern = std::make_shared<Pattern>();
  pattern->width = static_cast<int>(width);
  pattern->height = static_cast<int>(height);
  pattern->rgb.resize(size_t(width) * height * 3);
  if (mono && h.biBitCount == 1 && h.biCompression == BI_RGB) {
    pattern->mono = true;
    pattern->set.resize(size_t(width) * height);
    for (int64_t y = 0; y < height; ++y) {
      // A positive height means the last row is stored first, so rows are turned to run from the
      // top. The leftmost pixel sits in the highest bit: pixel 10 is in byte 1, shifted down by 5.
      const BYTE* row = bits + size_t(h.biHeight > 0 ? height - 1 - y : y) * stride;
      for (int64_t x = 0; x < width; ++x) pattern->set[size_t(y * width + x)] = (row[x / 8] >> (7 - x % 8)) & 1;
    }
    out = pattern;
    return true;
  }
  BITMAPINFO target{};
  // The negative height asks for rows from the top, and at 32 bits a pixel the rows need no
  // padding, so pixel i simply stands at byte i * 4.
  target.bmiHeader = {sizeof(BITMAPINFOHEADER), static_cast<LONG>(width), -static_cast<LONG>(height), 1, 32, BI_RGB};
  void* pixels = nullptr;
  HDC memory = CreateCompatibleDC(nullptr);
  HBITMAP section = memory ? CreateDIBSection(memory, &target, DIB_RGB_COLORS, &pixels, nullptr, 0) : nullptr;
  bool ok = section && pixels;
  if (ok) {
    HGDIOBJ old = SelectObject(memory, section);
    // The extra 1024 zero bytes have room for a full table of 256 colours of four bytes, so a
    // header that names more colours than the record carries makes GDI read zeros and not foreign
    // memory.
    std::vector<BYTE> info(e->cbBmi + 1024, 0);
    memcpy(info.data(), bmi, e->cbBmi);
    // Palette indexes of a pattern brush name the logical palette, which a PDF page has
    // not: they are read as colours of the bitmap's own table.
    ok = SetDIBitsToDevice(memory, 0, 0, static_cast<DWORD>(width), static_cast<DWORD>(height), 0, 0, 0,
                           static_cast<UINT>(height), bits, reinterpret_cast<BITMAPINFO*>(info.data()),
                           DIB_RGB_COLORS) != 0;
    // GDI may batch its work; the section's memory is read directly below, so the batch has to be
    // finished first.
    GdiFlush();
    // The section has to leave the memory context before it can be deleted.
    SelectObject(memory, old);
    for (size_t i = 0; ok && i < size_t(width) * height; ++i) {
      const BYTE* px = static_cast<const BYTE*>(pixels) + i * 4;
      // GDI stores blue, green and red in this order, while libharu wants red first.
      pattern->rgb[i * 3] = px[2];
      pattern->rgb[i * 3 + 1] = px[1];
      pattern->rgb[i * 3 + 2] = px[0];
    }
  }
  if (section) DeleteObject(section);
  if (memory) DeleteDC(memory);
  if (!ok) return Fail(L"GDI cannot decode a pattern brush's bitmap");
  out = pattern;
  return true;
}

// Fills the path with a tiling pattern of the brush's bitmap, laid from the device's
// origin in device pixels as GDI lays it.
bool Player::FillPattern(const Path& path, const Brush& brush) {
  // Both colours of a mono pattern are those of this moment, so one brush can lead to several PDF
  // patterns. The caller has to have applied the clip; this method does not do it.
  const Pattern& pattern = *brush.pattern;
  std::vector<BYTE> rgb = pattern.rgb;
  if (pattern.mono) {
    COLORREF zero = Plain(dc_.textColor), one = Plain(dc_.bkColor);
    for (size_t i = 0; i < pattern.set.size(); ++i) {
      COLORREF c = pattern.set[i] ? one : zero;
      rgb[i * 3] = GetRValue(c), rgb[i * 3 + 1] = GetGValue(c), rgb[i * 3 + 2] = GetBValue(c);
    }
  }
  // A pattern matrix maps to the page's default space and ignores the matrix Play put on the page,
  // so the same pixel to point mapping is repeated here: at 96 dots an inch 0.75 and -0.75, with
  // the page height as offset.
  const double matrix[6] = {72.0 / dpiX_, 0, 0, -72.0 / dpiY_, 0, pageHeight_};
  // The key holds the size, the matrix and the pixels. The size keeps a 2 by 8 bitmap apart from
  // an 8 by 2 one with the same bytes, and the matrix keeps pages of another height or resolution
  // from taking a pattern laid for this one.
  std::string key(reinterpret_cast<const char*>(&pattern.width), sizeof pattern.width);
  key.append(reinterpret_cast<const char*>(&pattern.height), sizeof pattern.height);
  key.append(reinterpret_cast<const char*>(matrix), sizeof matrix);
  key.append(reinterpret_cast<const char*>(rgb.data()), rgb.size());
  // A new entry starts out null. If building the pattern fails it is erased, after which this
  // reference is dead, so those branches return at once.
  HPDF_Dict& object = patterns_[key];
  std::string name = "KxPattern";
  if (!object) {
    HPDF_Image image = HPDF_LoadRawImageFromMem(pdf_, rgb.data(), static_cast<HPDF_UINT>(pattern.width),
                                                static_cast<HPDF_UINT>(pattern.height), HPDF_CS_DEVICE_RGB, 8);
    HPDF_Dict dict = image ? HPDF_DictStream_New(pdf_->mmgr, pdf_->xref) : nullptr;
    HPDF_Array box = dict ? HPDF_Array_New(pdf_->mmgr) : nullptr;
    HPDF_Array place = box ? HPDF_Array_New(pdf_->mmgr) : nullptr;
    HPDF_Dict resources = place ? HPDF_Dict_New(pdf_->mmgr) : nullptr;
    HPDF_Dict xobjects = resources ? HPDF_Dict_New(pdf_->mmgr) : nullptr;
    if (!xobjects) {
      patterns_.erase(key);
      return Fail(L"libharu cannot make a pattern");
    }
    // HPDF_OK is zero, so the sum of the status codes stays zero only when all calls succeed, and
    // one test at the end will do.
    HPDF_STATUS ok = HPDF_Dict_AddName(dict, "Type", "Pattern") + HPDF_Dict_AddNumber(dict, "PatternType", 1) +
                     HPDF_Dict_AddNumber(dict, "PaintType", 1) + HPDF_Dict_AddNumber(dict, "TilingType", 1);
    for (int v : {0, 0, pattern.width, pattern.height}) ok += HPDF_Array_AddNumber(box, v);
    for (double v : matrix) ok += HPDF_Array_AddReal(place, static_cast<HPDF_REAL>(v));
    ok += HPDF_Dict_Add(dict, "BBox", box) + HPDF_Dict_AddNumber(dict, "XStep", pattern.width) +
          HPDF_Dict_AddNumber(dict, "YStep", pattern.height) + HPDF_Dict_Add(dict, "Matrix", place) +
          HPDF_Dict_Add(xobjects, "I", image) + HPDF_Dict_Add(resources, "XObject", xobjects) +
          HPDF_Dict_Add(dict, "Resources", resources);
    char content[96];
    // Draws the bitmap as one cell of the tiling. The cell's y runs downwards like device pixels,
    // while an image has its top edge at y = 1; the negative height puts that edge at 0 and so
    // sets the picture upright.
    snprintf(content, sizeof content, "q %d 0 0 %d 0 %d cm /I Do Q\n", pattern.width, -pattern.height, pattern.height);
    ok += HPDF_Stream_WriteStr(dict->stream, content);
    if (ok != HPDF_OK) {
      patterns_.erase(key);
      return Fail(L"libharu cannot make a pattern");
    }
    object = dict;
  }
  // The page names the pattern in its resources.
  auto* page = static_cast<HPDF_PageAttr>(page_->attr);
  // The pattern object belongs to the document, but each page that uses it has to list it in its
  // own resources, so this part runs also when the pattern came from the cache.
  HPDF_Dict resources = static_cast<HPDF_Dict>(HPDF_Dict_GetItem(page_, "Resources", HPDF_OCLASS_DICT));
  if (!resources || !page || !page->stream) return Fail(L"libharu's page has no resources");
  HPDF_Dict names = static_cast<HPDF_Dict>(HPDF_Dict_GetItem(resources, "Pattern", HPDF_OCLASS_DICT));
  if (!names) {
    names = HPDF_Dict_New(pdf_->mmgr);
    if (!names || HPDF_Dict_Add(resources, "Pattern", names) != HPDF_OK) return Fail(L"libharu cannot name a pattern");
  }
  // The name is built from the pattern's object number, so the same pattern gets the same name
  // every time, is entered once for a page, and does not clash with another pattern.
  name += std::to_string(object->header.obj_id & 0xFFFFFF);
  if (!HPDF_Dict_GetItem(names, name.c_str(), HPDF_OCLASS_DICT) &&
      HPDF_Dict_Add(names, name.c_str(), object) != HPDF_OK)
    return Fail(L"libharu cannot name a pattern");
  HPDF_Page_GSave(page_);
  // The operators are written to the page's stream by hand, inside a save and restore so that the
  // pattern colour space does not stay in force for later fills. They have to come before the
  // path, like any colour.
  HPDF_Stream_WriteStr(page->stream, ("/Pattern cs /" + name + " scn\n").c_str());
  Emit(path);
  if (dc_.fillMode == ALTERNATE) HPDF_Page_Eofill(page_);
  else HPDF_Page_Fill(page_);
  HPDF_Page_GRestore(page_);
  haveFill_ = haveStroke_ = false;
  lineWidth_ = -1;
  lineStyle_ = ~0u;
  return true;
}

GdiObject Player::Stock(DWORD index) {
  GdiObject o;
  // The top bit only marks a stock index in the record and is taken off before GDI is asked:
  // 0x80000007 becomes 7. The object's values are then read from GDI, so stock and created objects
  // are handled alike afterwards.
  HGDIOBJ h = GetStockObject(static_cast<int>(index & 0x7FFFFFFF));
  if (!h) return o;
  switch (GetObjectType(h)) {
    case OBJ_PEN: {
      LOGPEN p{};
      GetObjectW(h, sizeof(p), &p);
      o.kind = GdiObject::PenObject;
      o.pen = {p.lopnStyle, static_cast<double>(p.lopnWidth.x), p.lopnColor};
      break;
    }
    case OBJ_BRUSH: {
      LOGBRUSH b{};
      GetObjectW(h, sizeof(b), &b);
      o.kind = GdiObject::BrushObject;
      o.brush = {b.lbStyle, b.lbColor, static_cast<unsigned>(b.lbHatch)};
      break;
    }
    case OBJ_FONT:
      GetObjectW(h, sizeof(o.font), &o.font);
      o.kind = GdiObject::FontObject;
      break;
    default:
      o.kind = GdiObject::OtherObject;
      break;
  }
  return o;
}

// Copies the rectangles of a region block without mapping them, since some records give them in
// device pixels and others in logical units. A count of zero is valid and gives an empty list,
// which as a clip hides everything.
bool Player::Region(const Record& r, uint64_t offset, uint64_t size, std::vector<RECT>& rects) {
  const BYTE* data = r.At(offset, 1, size);
  if (!data || size < sizeof(RGNDATAHEADER)) return Fail(L"a region that runs past its record");
  RGNDATAHEADER h;
  memcpy(&h, data, sizeof(h));
  // The rectangles begin after the size the header states, which may be more than the known
  // structure, so both the check and the copy go by dwSize.
  if (h.dwSize < sizeof(RGNDATAHEADER) || h.dwSize + uint64_t(h.nCount) * sizeof(RECT) > size)
    return Fail(L"a region whose rectangles run past it");
  rects.resize(h.nCount);
  if (h.nCount) memcpy(rects.data(), data + h.dwSize, h.nCount * sizeof(RECT));
  return true;
}

// A text of an EMRTEXT (whose offsets count from the record's start): characters, or
// with ansi bytes in the code page of the font's character set.
bool Player::Text(const Record& r, const EMRTEXT& e, bool ansi) {
  const BYTE* chars = r.At(e.offString, e.nChars, ansi ? 1 : sizeof(wchar_t));
  if (!chars) return Fail(L"a text record whose characters run past it");
  // With ETO_PDY each advance is a pair of x and y, 8 bytes and not 4; the x part is used. A table
  // missing from the record is not an error, and the text then keeps its natural width.
  bool pdy = (e.fOptions & ETO_PDY) != 0;
  const BYTE* dx = e.offDx && e.nChars ? r.At(e.offDx, e.nChars, pdy ? 8 : 4) : nullptr;
  if (inPath_) return true;
  ApplyClip();

  // The background box is painted even for a text of no characters, a common way of filling a
  // rectangle with the background colour, so the test for an empty text comes after it.
  if (e.fOptions & ETO_OPAQUE) {
    RECT box = MapRect(e.rcl);
    if (box.right > box.left && box.bottom > box.top) FillRects({box}, dc_.bkColor);
  }
  if (e.nChars == 0) return true;

  std::wstring wide;
  if (ansi) {
    UINT codePage = CP_ACP;
    // With TCI_SRCCHARSET the function takes the character set as the pointer value itself, hence
    // the cast. Character set 204, for example, gives code page 1251. When the lookup fails the
    // system's ANSI code page stays.
    CHARSETINFO charset{};
    if (dc_.font.lfCharSet != DEFAULT_CHARSET &&
        TranslateCharsetInfo(reinterpret_cast<DWORD*>(static_cast<uintptr_t>(dc_.font.lfCharSet)), &charset,
                             TCI_SRCCHARSET))
      codePage = charset.ciACP;
    const char* bytes = reinterpret_cast<const char*>(chars);
    int n = MultiByteToWideChar(codePage, 0, bytes, static_cast<int>(e.nChars), nullptr, 0);
    wide.resize(n > 0 ? static_cast<size_t>(n) : 0);
    if (n > 0) MultiByteToWideChar(codePage, 0, bytes, static_cast<int>(e.nChars), wide.data(), n);
    if (wide.empty()) return true;
  } else {
    wide.resize(e.nChars);
    memcpy(wide.data(), chars, e.nChars * sizeof(wchar_t));
  }
  if (e.fOptions & ETO_GLYPH_INDEX) {
    // Glyphs of the selected face, written as the characters it draws with them.
    const PdfFont* own = fonts_.Get(pdf_, dc_.font, error_);
    if (!own) return false;
    std::wstring chars;
    for (wchar_t g : wide) {
      // A glyph the table does not cover or has no character for becomes a space, so the text
      // keeps its number of positions.
      char32_t c = g < own->glyphChars.size() && own->glyphChars[g] ? own->glyphChars[g] : U' ';
      if (c >= 0x10000) {
        // Characters above 0xFFFF need two UTF-16 units: U+1F600 less 0x10000 is 0xF600, which
        // gives 0xD800 + 0x3D and 0xDC00 + 0x200, or D83D DE00.
        chars += static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
        chars += static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
      } else {
        chars += static_cast<wchar_t>(c);
      }
    }
    wide = chars;
  }
  std::vector<FontRun> runs = fonts_.Runs(pdf_, dc_.font, wide, error_);
  if (runs.empty()) return false;
  const PdfFont* font = fonts_.Get(pdf_, dc_.font, error_);
  if (!font) return false;
  // One string for each run at the same index, kept because the width measurement and the drawing
  // both need it.
  std::vector<std::string> utf8;
  for (const auto& run : runs) utf8.push_back(Utf8(run.text));
  double height = dc_.font.lfHeight;
  // A negative height is the em size itself, a positive one is the cell height and is divided by
  // the font's cell to em ratio: -16 gives 16, and 20 at a ratio of 1.25 gives 16 too. Zero takes
  // 12. The result then becomes device pixels.
  double em = height < 0 ? -height : height > 0 ? height / font->cellPerEm : 12;
  em *= ScaleY();
  if (em < 0.01) return true;

  // The direction of the text in device pixels (y grows downwards).
  double angle = dc_.font.lfEscapement / 10.0 * kPi / 180;
  if (transformDirty_) UpdateTransform();
  // Escapement counts tenths of a degree counterclockwise, so the sine's sign depends on whether
  // logical y grows down or up. In MM_TEXT 900 is 90 degrees and gives the direction 0,-1, up the
  // page.
  double flip = m_[3] < 0 ? 1 : -1;
  double lx = std::cos(angle), ly = flip * std::sin(angle);
  Point dir{m_[0] * lx + m_[2] * ly, m_[1] * lx + m_[3] * ly};
  double len = std::hypot(dir.x, dir.y);
  if (len <= 0) return true;
  dir = {dir.x / len, dir.y / len};
  // A right-to-left layout mirrors where the text stands, not its glyphs: the text is
  // placed along the mirrored direction and drawn from its far end, reading as ever.
  const bool mirrored = (dc_.layout & LAYOUT_RTL) != 0;
  const Point along = dir;
  if (mirrored) dir = {-dir.x, -dir.y};
  // A quarter turn counterclockwise from the text's direction on the screen: text running right,
  // 1,0, has its up at 0,-1. It is derived after the mirroring step, so glyphs of a mirrored
  // layout stay upright.
  Point up{dir.y, -dir.x};

  double scale = em / kFontUnit;
  double natural = 0;
  for (size_t i = 0; i < runs.size(); ++i) {
    HPDF_TextWidth w = HPDF_Font_TextWidth(runs[i].font->font, reinterpret_cast<const HPDF_BYTE*>(utf8[i].data()),
                                           static_cast<HPDF_UINT>(utf8[i].size()));
    // libharu measures in thousandths of the em, so 1500 at an em of 20 pixels is 30 pixels.
    natural += w.width / 1000.0 * em;
  }
  double advance = natural;
  // The advances GDI recorded are those of the own face; where another face stands in
  // for missing characters they would spread its glyphs apart, so its text keeps its own.
  bool linked = std::any_of(runs.begin(), runs.end(), [font](const FontRun& run) { return run.font != font; });
  if (dx && !linked) {
    double sum = 0;
    for (DWORD i = 0; i < e.nChars; ++i) {
      INT v;
      memcpy(&v, dx + i * (pdy ? 8 : 4), sizeof(v));
      sum += v;
    }
    // Only the sum of the advances is used, so it does not matter that a double-byte text has more
    // entries than characters. They are logical: 8, 8 and 10 at a scale of 2 make 52 pixels.
    advance = sum * ScaleX();
  }

  bool fromCurrent = (dc_.textAlign & TA_UPDATECP) != 0;
  Point origin = fromCurrent ? Map(dc_.current.x, dc_.current.y) : Map(e.ptlReference);
  // The alignment fields are compared whole because their values share bits: TA_CENTER includes
  // the bit of TA_RIGHT, and TA_BASELINE that of TA_BOTTOM.
  switch (dc_.textAlign & (TA_LEFT | TA_RIGHT | TA_CENTER)) {
    case TA_CENTER:
      origin = {origin.x - along.x * advance / 2, origin.y - along.y * advance / 2};
      break;
    case TA_RIGHT:
      origin = {origin.x - along.x * advance, origin.y - along.y * advance};
      break;
    default:
      break;
  }
  Point baseline = origin;
  switch (dc_.textAlign & (TA_TOP | TA_BOTTOM | TA_BASELINE)) {
    case TA_BASELINE:
      break;
    case TA_BOTTOM:
      baseline = {origin.x + up.x * font->descent * em, origin.y + up.y * font->descent * em};
      break;
    default:
      // The reference point is the top of the cell here, and the baseline lies an ascent below it:
      // an ascent of 0.9 at an em of 20 moves it 18 pixels against the up direction.
      baseline = {origin.x - up.x * font->ascent * em, origin.y - up.y * font->ascent * em};
      break;
  }
  // The text takes the stretch from its origin along the mirrored direction and is drawn from the
  // other end. With an origin at 700 and an advance of 60 the glyphs start at 640 and run right to
  // 700.
  if (mirrored) baseline = {baseline.x + along.x * advance, baseline.y + along.y * advance};
  // Comes before the test for hidden text, since later texts start from the current position
  // whether or not this one shows.
  if (fromCurrent && (dc_.textAlign & (TA_LEFT | TA_RIGHT | TA_CENTER)) == TA_LEFT && len > 0) {
    // The current position moves along the text by its advance, in logical units.
    double logical = advance / std::max(ScaleX(), 1e-9);
    dc_.current.x += logical * std::cos(angle);
    dc_.current.y -= logical * std::sin(angle);
  }

  // The four-sided area along the baseline between two heights above it, negative ones lying
  // below. It follows the text's rotation and serves the background, the clip test and the lines
  // under and through the text.
  auto box = [&](double from, double to) {
    Path p;
    Point a{baseline.x + up.x * from, baseline.y + up.y * from};
    Point b{baseline.x + up.x * to, baseline.y + up.y * to};
    AddPolyline(p,
                {a, {a.x + dir.x * advance, a.y + dir.y * advance}, {b.x + dir.x * advance, b.y + dir.y * advance}, b},
                true, true);
    return p;
  };
  if (dc_.clip.rectsActive) {
    // A text the clip hides wholly is left out: nothing of it would show, and a reader
    // of the page's text would find it all the same.
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    // The bounds of a slanted text box are wider than the box itself, so the test can keep a text
    // that does not show but does not drop one whose box meets a clip rectangle.
    for (const auto& op : box(font->ascent * em, -font->descent * em)) {
      if (op.kind == PathOp::Close) continue;
      x0 = std::min(x0, op.p[0].x), x1 = std::max(x1, op.p[0].x);
      y0 = std::min(y0, op.p[0].y), y1 = std::max(y1, op.p[0].y);
    }
    const bool shows = std::any_of(dc_.clip.rects.begin(), dc_.clip.rects.end(), [&](const RECT& c) {
      return c.left < x1 && x0 < c.right && c.top < y1 && y0 < c.bottom;
    });
    if (!shows) return true;
  }
  // The opaque background mode paints the text's own cell; with ETO_OPAQUE the record's rectangle
  // has been painted already.
  if (dc_.bkMode == OPAQUE && !(e.fOptions & ETO_OPAQUE)) {
    SetFill(dc_.bkColor);
    Emit(box(font->ascent * em, -font->descent * em));
    HPDF_Page_Fill(page_);
  }

  bool clipped = (e.fOptions & ETO_CLIPPED) != 0;
  if (clipped) {
    RECT c = MapRect(e.rcl);
    // This clip belongs to the one text and narrows the one ApplyClip wrote. It is opened and
    // closed within this call, so the clip number stays true.
    HPDF_Page_GSave(page_);
    HPDF_Page_Rectangle(page_, c.left, c.top, c.right - c.left, c.bottom - c.top);
    HPDF_Page_Clip(page_);
    HPDF_Page_EndPath(page_);
  }
  SetFill(dc_.textColor);
  if (font->fakeBold) {
    // Bold as GDI simulates it: the outlines stroked as well as filled.
    SetStroke({PS_GEOMETRIC | PS_SOLID | PS_JOIN_ROUND, 0, dc_.textColor});
    lineWidth_ = std::max(0.5, em * 0.03);  // in user space, as strokes are
    HPDF_Page_SetLineWidth(page_, static_cast<HPDF_REAL>(lineWidth_));
    HPDF_Page_SetTextRenderingMode(page_, HPDF_FILL_THEN_STROKE);
  }
  // Italic as a slant of the glyphs' upright.
  double slant = font->fakeItalic ? 0.21 : 0;
  Point upright{up.x + dir.x * slant, up.y + dir.y * slant};
  HPDF_Page_BeginText(page_);
  // The second column is the up direction, which has a negative y in pixel space and so undoes the
  // page's flip; with a plain matrix the glyphs would stand on their heads.
  HPDF_Page_SetTextMatrix(page_, dir.x * scale, dir.y * scale, upright.x * scale, upright.y * scale, baseline.x,
                          baseline.y);
  size_t shown = 0;
  for (const auto& run : runs) shown += run.text.size();
  // The difference between the recorded and the natural width is spread evenly over the
  // characters, so the ends of the text match GDI while single glyphs may sit slightly off.
  // Dividing by scale turns pixels into text units: 52 against 46 over 3 characters at scale 2
  // gives 1. The limits keep odd advances from throwing the text across the page.
  double spacing = shown > 0 ? (advance - natural) / shown / scale : 0;
  HPDF_Page_SetCharSpace(page_, static_cast<HPDF_REAL>(std::clamp(spacing, -30.0, 300.0)));
  for (size_t i = 0; i < runs.size(); ++i) {
    HPDF_Page_SetFontAndSize(page_, runs[i].font->font, static_cast<HPDF_REAL>(kFontUnit));
    HPDF_Page_ShowText(page_, utf8[i].c_str());
  }
  HPDF_Page_EndText(page_);
  // The rendering mode stays in force after the text object ends, so later texts would come out
  // bold as well.
  if (font->fakeBold) HPDF_Page_SetTextRenderingMode(page_, HPDF_FILL);
  // The lines are drawn after the text object because PDF allows no path inside one. They use the
  // text colour, still the fill colour here, and at an em of 50 the underline reaches from 4 to 7
  // pixels below the baseline.
  if (dc_.font.lfUnderline) {
    Emit(box(-0.08 * em, -0.14 * em));
    HPDF_Page_Fill(page_);
  }
  if (dc_.font.lfStrikeOut) {
    Emit(box(0.25 * em, 0.31 * em));
    HPDF_Page_Fill(page_);
  }
  if (clipped) {
    HPDF_Page_GRestore(page_);
    haveFill_ = haveStroke_ = false;
    lineWidth_ = -1;
    lineStyle_ = ~0u;
  }
  return true;
}

// A device-independent bitmap of a record, drawn into the parallelogram the three corners
// give. The bitmap is decoded by GDI into 32-bit pixels, so every depth, palette and
// compression GDI knows comes out the same.
bool Player::Picture(const Record& r, const RECTL& dest, const Source& source) {
  // A mirrored layout mirrors the pictures too, unless it keeps their orientation.
  const bool keepOrientation = (dc_.layout & (LAYOUT_RTL | LAYOUT_BITMAPORIENTATIONPRESERVED)) ==
                               (LAYOUT_RTL | LAYOUT_BITMAPORIENTATIONPRESERVED);
  const LONG left = keepOrientation ? dest.right : dest.left, right = keepOrientation ? dest.left : dest.right;
  // Three corners are enough for a parallelogram, so rotation, skew and mirroring come out of the
  // transform alone, and a negative destination size turns the picture over by itself.
  Point topLeft = Map(left, dest.top), topRight = Map(right, dest.top), bottomLeft = Map(left, dest.bottom);
  const uint64_t cbBmi = source.cbBmi, cbBits = source.cbBits;
  const BYTE* bmi = r.At(source.offBmi, 1, cbBmi);
  const BYTE* bits = r.At(source.offBits, 1, cbBits);
  if (!bmi || !bits || cbBmi < sizeof(BITMAPINFOHEADER)) return Fail(L"a bitmap that runs past its record");
  BITMAPINFOHEADER h;
  memcpy(&h, bmi, sizeof(h));
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > cbBmi) return Fail(L"a bitmap with a bad header");
  int64_t width = h.biWidth, height = h.biHeight < 0 ? -int64_t(h.biHeight) : h.biHeight;
  // The product is formed in 64 bits and bounded before anything is allocated; the size check of
  // the rows below relies on these limits too.
  if (width <= 0 || height <= 0 || width * height > 64ll * 1024 * 1024) return Fail(L"a bitmap of a bad size");
  bool plain = h.biCompression == BI_RGB || h.biCompression == BI_BITFIELDS;
  uint64_t stride = ((uint64_t(width) * h.biBitCount + 31) / 32) * 4;
  if (plain && (h.biBitCount == 0 || stride * height > cbBits))
    return Fail(L"a bitmap whose pixels run past its record");
  // The part of the bitmap the record draws, clipped to the bitmap.
  int64_t x0 = std::max<int64_t>(0, source.x), x1 = std::min<int64_t>(width, int64_t(source.x) + source.cx);
  // Counts rows from the top in either case: for a bottom-up bitmap 100 high, y = 10 and a height
  // of 20 mean the rows 70 to 90. Bitmaps stored from the top keep y as given.
  int64_t top = source.dibOrigin && h.biHeight > 0 ? height - (int64_t(source.y) + source.cy) : source.y;
  int64_t y0 = std::max<int64_t>(0, top), y1 = std::min<int64_t>(height, top + source.cy);
  // A source part wholly outside the bitmap leaves nothing to draw, which is not an error.
  if (x1 <= x0 || y1 <= y0) return true;
  int w = static_cast<int>(x1 - x0), hgt = static_cast<int>(y1 - y0);
  // The alpha of a blended 32-bit bitmap is read from its bytes: GDI's copy would drop it.
  bool bgra = h.biBitCount == 32 && h.biCompression == BI_RGB;
  if (h.biBitCount == 32 && h.biCompression == BI_BITFIELDS && cbBmi >= h.biSize + 12) {
    DWORD masks[3];
    // The three masks follow the header. Only the usual blue, green, red byte order lets the
    // pixels be read straight from the record; other layouts go through GDI.
    memcpy(masks, bmi + h.biSize, sizeof masks);
    bgra = masks[0] == 0x00FF0000 && masks[1] == 0x0000FF00 && masks[2] == 0x000000FF;
  }
  bool perPixel = source.blend && (source.blendFunction.AlphaFormat & AC_SRC_ALPHA) && bgra;
  BITMAPINFO target{};
  target.bmiHeader = {sizeof(BITMAPINFOHEADER), static_cast<LONG>(width), -static_cast<LONG>(height), 1, 32, BI_RGB};
  void* pixels = nullptr;
  HDC memory = CreateCompatibleDC(nullptr);
  // No section is made when the pixels are read from the record itself, so the clean-up below has
  // to cope with either handle being null.
  HBITMAP section =
      !perPixel && memory ? CreateDIBSection(memory, &target, DIB_RGB_COLORS, &pixels, nullptr, 0) : nullptr;
  bool ok = perPixel || (section && pixels);
  if (ok && !perPixel) {
    HGDIOBJ old = SelectObject(memory, section);
    // The copy needs the header with its colours as a separate, aligned block.
    std::vector<BYTE> info(cbBmi + 1024, 0);
    memcpy(info.data(), bmi, cbBmi);
    ok = SetDIBitsToDevice(memory, 0, 0, static_cast<DWORD>(width), static_cast<DWORD>(height), 0, 0, 0,
                           static_cast<UINT>(height), bits, reinterpret_cast<BITMAPINFO*>(info.data()),
                           source.usage == DIB_PAL_COLORS ? DIB_PAL_COLORS : DIB_RGB_COLORS) != 0;
    GdiFlush();
    SelectObject(memory, old);
  }
  std::vector<HPDF_BYTE> rgb, alpha;
  if (ok) {
    rgb.resize(size_t(w) * hgt * 3);
    if (perPixel) alpha.resize(size_t(w) * hgt);
    for (int y = 0; y < hgt; ++y) {
      const BYTE* row;
      if (perPixel) {
        // The record's own rows may run from the bottom and are turned here; the section's rows
        // were asked for from the top already.
        int64_t line = h.biHeight > 0 ? height - 1 - (y0 + y) : y0 + y;
        row = bits + size_t(line) * stride + size_t(x0) * 4;
      } else {
        row = static_cast<const BYTE*>(pixels) + (size_t(y0 + y) * width + x0) * 4;
      }
      HPDF_BYTE* out = rgb.data() + size_t(y) * w * 3;
      for (int x = 0; x < w; ++x) {
        BYTE b = row[x * 4], g = row[x * 4 + 1], red = row[x * 4 + 2];
        if (perPixel) {
          // Premultiplied colours, as AlphaBlend takes them, made straight for the mask.
          BYTE a = row[x * 4 + 3];
          alpha[size_t(y) * w + x] = a;
          if (a != 0 && a != 255) {
            // For example a stored 64 at alpha 128 becomes 64 * 255 / 128 = 127. Values above
            // their alpha would exceed 255 and are capped. Alpha 255 needs no change, and at alpha
            // 0 the division is impossible and the colour does not show.
            b = static_cast<BYTE>(std::min(255, b * 255 / a));
            g = static_cast<BYTE>(std::min(255, g * 255 / a));
            red = static_cast<BYTE>(std::min(255, red * 255 / a));
          }
        }
        out[x * 3] = red;
        out[x * 3 + 1] = g;
        out[x * 3 + 2] = b;
      }
    }
  }
  if (section) DeleteObject(section);
  if (memory) DeleteDC(memory);
  if (!ok) return Fail(L"GDI cannot decode a bitmap");

  // A mask that is opaque throughout is left out; the picture is then stored like one without
  // alpha and can share an image with it.
  bool masked = std::any_of(alpha.begin(), alpha.end(), [](BYTE a) { return a != 255; });
  // The same picture with the same mask is one image of the document.
  std::string key(reinterpret_cast<const char*>(&w), sizeof w);
  key.append(reinterpret_cast<const char*>(&hgt), sizeof hgt);
  // Plain clears the top byte, so 0xFFFFFFFF cannot be a real key colour and means that there is
  // none, apart even from white.
  COLORREF keyColour = source.transparent ? Plain(*source.transparent) : 0xFFFFFFFF;
  key.append(reinterpret_cast<const char*>(&keyColour), sizeof keyColour);
  key.append(reinterpret_cast<const char*>(rgb.data()), rgb.size());
  if (masked) key.append(reinterpret_cast<const char*>(alpha.data()), alpha.size());
  HPDF_Image& image = pictures_[key];
  if (!image) {
    std::vector<BYTE> jpeg;
    // JPEG changes colours slightly, and a colour key compares exact values, so pictures with a
    // key stay raw, as do those with a mask.
    if (jpeg_ && !masked && !source.transparent && EncodeJpeg(rgb, w, hgt, jpeg))
      image = HPDF_LoadJpegImageFromMem(pdf_, jpeg.data(), static_cast<HPDF_UINT>(jpeg.size()));
    if (!image) {
      // A refused JPEG leaves its error in the document object, where it would make the raw load
      // fail as well.
      HPDF_ResetError(pdf_);
      image = HPDF_LoadRawImageFromMem(pdf_, rgb.data(), static_cast<HPDF_UINT>(w), static_cast<HPDF_UINT>(hgt),
                                       HPDF_CS_DEVICE_RGB, 8);
    }
    if (!image) {
      pictures_.erase(key);
      return Fail(L"libharu cannot take a bitmap");
    }
    if (source.transparent) {
      COLORREF c = keyColour;
      // The mask takes a range for each channel; equal ends make it match exactly one colour.
      HPDF_Image_SetColorMask(image, GetRValue(c), GetRValue(c), GetGValue(c), GetGValue(c), GetBValue(c),
                              GetBValue(c));
    }
    if (masked) {
      HPDF_Image mask = HPDF_LoadRawImageFromMem(pdf_, alpha.data(), static_cast<HPDF_UINT>(w),
                                                 static_cast<HPDF_UINT>(hgt), HPDF_CS_DEVICE_GRAY, 8);
      if (!mask || HPDF_Image_AddSMask(image, mask) != HPDF_OK) {
        pictures_.erase(key);
        return Fail(L"libharu cannot take a bitmap's alpha");
      }
    }
  }
  // Has to come before the save that follows, because it may close and reopen the graphics state
  // that holds the clip.
  ApplyClip();
  HPDF_Page_GSave(page_);
  if (source.blend && source.blendFunction.SourceConstantAlpha != 255) {
    HPDF_ExtGState state = HPDF_CreateExtGState(pdf_);
    if (!state) return Fail(L"libharu cannot make a transparency");
    // The constant alpha of the blend, 128 of 255 being about half. It is set inside the save, so
    // the restore ends it.
    HPDF_ExtGState_SetAlphaFill(state, source.blendFunction.SourceConstantAlpha / 255.0f);
    HPDF_Page_SetExtGState(page_, state);
  }
  // The image's unit square: x along the top edge, y from the bottom edge up.
  HPDF_Page_Concat(page_, topRight.x - topLeft.x, topRight.y - topLeft.y, topLeft.x - bottomLeft.x,
                   topLeft.y - bottomLeft.y, bottomLeft.x, bottomLeft.y);
  // The remembered colours stay valid after this picture, as nothing between the save and the
  // restore sets a colour or a line setting. For a box 10,20,110,70 the matrix above is
  // 100,0,0,-50,10,70, which takes the image's top left, 0,1, to 10,20.
  HPDF_Page_ExecuteXObject(page_, image);
  HPDF_Page_GRestore(page_);
  return true;
}

// Rectangles shade in stripes of a pixel or more (at most 256 a rectangle); triangles
// take the mean of their corners' colours.
bool Player::Gradient(const Record& r) {
  const auto* e = r.As<EMRGRADIENTFILL>();
  if (!e) return Fail(L"a short record");
  const BYTE* vertices = r.At(offsetof(EMRGRADIENTFILL, Ver), e->nVer, sizeof(TRIVERTEX));
  // The mode decides how long an entry of the index table is, three corners or two, and with that
  // how far the table has to reach within the record.
  bool triangles = e->ulMode == GRADIENT_FILL_TRIANGLE;
  uint64_t itemSize = triangles ? sizeof(GRADIENT_TRIANGLE) : sizeof(GRADIENT_RECT);
  const BYTE* items = r.At(offsetof(EMRGRADIENTFILL, Ver) + uint64_t(e->nVer) * sizeof(TRIVERTEX), e->nTri, itemSize);
  if (!vertices || !items) return Fail(L"a gradient whose corners run past it");
  auto vertex = [&](ULONG i) {
    TRIVERTEX v;
    memcpy(&v, vertices + size_t(i) * sizeof(TRIVERTEX), sizeof(v));
    return v;
  };
  auto colour = [](double r, double g, double b) {
    // The channels have 16 bits with the colour in the upper byte: 0xFF00 shifted down by 8 is
    // 255.
    return RGB(static_cast<BYTE>(std::lround(r) >> 8), static_cast<BYTE>(std::lround(g) >> 8),
               static_cast<BYTE>(std::lround(b) >> 8));
  };
  ApplyClip();
  for (DWORD i = 0; i < e->nTri; ++i) {
    // Large enough for either kind of entry; a rectangle fills two of the three.
    ULONG index[3] = {};
    memcpy(index, items + size_t(i) * itemSize, size_t(itemSize));
    int corners = triangles ? 3 : 2;
    // The corner numbers come from the record, so they are checked here before vertex uses them as
    // an offset.
    for (int k = 0; k < corners; ++k)
      if (index[k] >= e->nVer) return Fail(L"a gradient that names a corner it does not have");
    if (triangles) {
      TRIVERTEX a = vertex(index[0]), b = vertex(index[1]), c = vertex(index[2]);
      SetFill(
          colour((a.Red + b.Red + c.Red) / 3.0, (a.Green + b.Green + c.Green) / 3.0, (a.Blue + b.Blue + c.Blue) / 3.0));
      Path p;
      AddPolyline(p, {Map(a.x, a.y), Map(b.x, b.y), Map(c.x, c.y)}, true, true);
      Emit(p);
      HPDF_Page_Fill(page_);
      continue;
    }
    TRIVERTEX a = vertex(index[0]), b = vertex(index[1]);
    Point from = Map(a.x, a.y), to = Map(b.x, b.y);
    bool across = e->ulMode == GRADIENT_FILL_RECT_H;
    double length = across ? to.x - from.x : to.y - from.y;
    // One stripe for each whole pixel of length, from 1 to 256: 10.4 pixels give 10 stripes and
    // 600 give 256 of about 2.3 pixels each.
    int stripes = static_cast<int>(std::clamp(std::fabs(length), 1.0, 256.0));
    for (int k = 0; k < stripes; ++k) {
      // The colour is taken at the middle of the stripe; the first of four lies at 0.125. A
      // negative length works too, as both the offset and the stripe's size then run backwards.
      double t = (k + 0.5) / stripes;
      SetFill(colour(a.Red + (b.Red - a.Red) * t, a.Green + (b.Green - a.Green) * t, a.Blue + (b.Blue - a.Blue) * t));
      double s0 = double(k) / stripes;
      if (across)
        HPDF_Page_Rectangle(page_, from.x + length * s0, std::min(from.y, to.y), length / stripes,
                            std::fabs(to.y - from.y));
      else
        HPDF_Page_Rectangle(page_, std::min(from.x, to.x), from.y + length * s0, std::fabs(to.x - from.x),
                            length / stripes);
      HPDF_Page_Fill(page_);
    }
  }
  return true;
}

// A block transfer: with a source it draws the source's bitmap, without one it fills the
// destination with the brush, black or white.
bool Player::Blt(const Record& r, DWORD rop, const RECTL& dest, bool hasSource) {
  if (hasSource) return true;  // the caller draws the picture
  Path p;
  Point a = Map(dest.left, dest.top), b = Map(dest.right, dest.top), c = Map(dest.right, dest.bottom),
        d = Map(dest.left, dest.bottom);
  AddPolyline(p, {a, b, c, d}, true, true);
  (void)r;
  COLORREF color;
  // Black and white come from the operation alone; a pattern copy asks the selected brush, and a
  // null brush ends in the last branch, which draws nothing.
  if (rop == BLACKNESS) color = 0;
  else if (rop == WHITENESS) color = RGB(255, 255, 255);
  else if (rop == PATCOPY && dc_.brush.style == BS_SOLID) color = dc_.brush.color;
  else if (rop == PATCOPY && dc_.brush.style == BS_HATCHED) {
    ApplyClip();
    FillHatch(p, dc_.brush);
    return true;
  } else if (rop == PATCOPY && dc_.brush.style == BS_DIBPATTERNPT && dc_.brush.pattern) {
    ApplyClip();
    return FillPattern(p, dc_.brush);
  } else {
    return true;  // inversions and masks have no PDF form: left out
  }
  ApplyClip();
  SetFill(color);
  Emit(p);
  HPDF_Page_Fill(page_);
  return true;
}

int CALLBACK Player::Enumerate(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM self) {
  // Nothing may unwind through GDI's enumeration.
  auto* player = reinterpret_cast<Player*>(self);
  try {
    // Returning 0 ends GDI's enumeration, so the first record that fails is the last one played.
    return player->OnRecord(record) ? 1 : 0;
  } catch (...) {
    player->Fail(L"out of memory while drawing the page");
    return 0;
  }
}

bool Player::OnRecord(const ENHMETARECORD* raw) {
  // Eight bytes are the type and the size; anything less could not even be told apart from other
  // records.
  if (!raw || raw->nSize < 8) return Fail(L"a metafile record shorter than its head");
  Record r(raw);
  // Has to run after each change of dc_.clip. Numbers are handed out once, so a changed clip
  // cannot be taken for the one already on the page.
  auto newClip = [this] { dc_.clipVersion = nextClipVersion_++; };
  switch (raw->iType) {
    case EMR_HEADER: {
      const auto* h = r.As<ENHMETAHEADER>();
      if (!h) return Fail(L"a short metafile header");
      if (h->szlMillimeters.cx > 0 && h->szlMillimeters.cy > 0 && h->szlDevice.cx > 0 && h->szlDevice.cy > 0) {
        // For example 1920 pixels over 508 millimetres are 3.78 pixels a millimetre. When the
        // header gives no usable sizes the defaults stay.
        devicePxPerMmX_ = static_cast<double>(h->szlDevice.cx) / h->szlMillimeters.cx;
        devicePxPerMmY_ = static_cast<double>(h->szlDevice.cy) / h->szlMillimeters.cy;
      }
      return true;
    }
    case EMR_EOF:
      return true;

    // State.
    case EMR_SAVEDC:
      if (saved_.size() > 10000) return Fail(L"too many saved states");
      saved_.push_back(dc_);
      return true;
    case EMR_RESTOREDC: {
      const auto* e = r.As<EMRRESTOREDC>();
      if (!e) return Fail(L"a short record");
      // A negative number counts back from the newest state and a positive one names a state from
      // the oldest on: with three saved, -1 gives index 2 and 1 gives index 0. Zero becomes -1 and
      // is ignored.
      int64_t target = e->iRelative < 0 ? int64_t(saved_.size()) + e->iRelative : e->iRelative - 1;
      if (target < 0 || target >= int64_t(saved_.size())) return true;  // GDI ignores it too
      dc_ = saved_[size_t(target)];
      saved_.resize(size_t(target));
      dc_.clipVersion = nextClipVersion_++;  // the PDF's clip is rebuilt from the restored one
      transformDirty_ = true;
      return true;
    }
    case EMR_SETLAYOUT: {
      const auto* e = r.As<EMRSETLAYOUT>();
      if (!e) return Fail(L"a short record");
      dc_.layout = e->iMode;
      transformDirty_ = true;
      return true;
    }
    case EMR_SETMAPMODE: {
      const auto* e = r.As<EMRSETMAPMODE>();
      if (!e) return Fail(L"a short record");
      dc_.mapMode = static_cast<int>(e->iMode);
      transformDirty_ = true;
      return true;
    }
    case EMR_SETWINDOWORGEX:
    case EMR_SETVIEWPORTORGEX: {
      const auto* e = r.As<EMRSETVIEWPORTORGEX>();
      if (!e) return Fail(L"a short record");
      (raw->iType == EMR_SETWINDOWORGEX ? dc_.windowOrg : dc_.viewportOrg) = e->ptlOrigin;
      transformDirty_ = true;
      return true;
    }
    case EMR_SETWINDOWEXTEX:
    case EMR_SETVIEWPORTEXTEX: {
      const auto* e = r.As<EMRSETVIEWPORTEXTEX>();
      if (!e) return Fail(L"a short record");
      // The other modes have fixed scales, so extents set while one of them is active are not
      // stored.
      if (dc_.mapMode == MM_ISOTROPIC || dc_.mapMode == MM_ANISOTROPIC)
        (raw->iType == EMR_SETWINDOWEXTEX ? dc_.windowExt : dc_.viewportExt) = e->szlExtent;
      transformDirty_ = true;
      return true;
    }
    case EMR_SCALEVIEWPORTEXTEX:
    case EMR_SCALEWINDOWEXTEX: {
      const auto* e = r.As<EMRSCALEVIEWPORTEXTEX>();
      if (!e || !e->xDenom || !e->yDenom) return true;
      SIZEL& s = raw->iType == EMR_SCALEWINDOWEXTEX ? dc_.windowExt : dc_.viewportExt;
      // Multiplied in 64 bits before dividing, so that neither the product overflows nor the
      // fraction is lost: 1000 by 3 over 2 gives 1500. Records with a zero denominator were let go
      // above.
      s.cx = static_cast<LONG>(int64_t(s.cx) * e->xNum / e->xDenom);
      s.cy = static_cast<LONG>(int64_t(s.cy) * e->yNum / e->yDenom);
      transformDirty_ = true;
      return true;
    }
    case EMR_SETWORLDTRANSFORM: {
      const auto* e = r.As<EMRSETWORLDTRANSFORM>();
      if (!e) return Fail(L"a short record");
      dc_.world = e->xform;
      transformDirty_ = true;
      return true;
    }
    case EMR_MODIFYWORLDTRANSFORM: {
      const auto* e = r.As<EMRMODIFYWORLDTRANSFORM>();
      if (!e) return Fail(L"a short record");
      const XFORM& a = e->xform;
      XFORM& w = dc_.world;
      auto times = [](const XFORM& x, const XFORM& y) {  // x then y
        return XFORM{x.eM11 * y.eM11 + x.eM12 * y.eM21,       x.eM11 * y.eM12 + x.eM12 * y.eM22,
                     x.eM21 * y.eM11 + x.eM22 * y.eM21,       x.eM21 * y.eM12 + x.eM22 * y.eM22,
                     x.eDx * y.eM11 + x.eDy * y.eM21 + y.eDx, x.eDx * y.eM12 + x.eDy * y.eM22 + y.eDy};
      };
      if (e->iMode == MWT_IDENTITY) w = {1, 0, 0, 1, 0, 0};
      else if (e->iMode == MWT_LEFTMULTIPLY) w = times(a, w);
      else if (e->iMode == MWT_RIGHTMULTIPLY) w = times(w, a);
      else if (e->iMode == 4) w = a;  // MWT_SET
      transformDirty_ = true;
      return true;
    }
    case EMR_SETBKMODE:
    case EMR_SETPOLYFILLMODE:
    case EMR_SETTEXTALIGN:
    case EMR_SETARCDIRECTION: {
      // The four records are alike, a head and one number, so one structure reads them all.
      const auto* e = r.As<EMRSETBKMODE>();
      if (!e) return Fail(L"a short record");
      if (raw->iType == EMR_SETBKMODE) dc_.bkMode = static_cast<int>(e->iMode);
      else if (raw->iType == EMR_SETPOLYFILLMODE) dc_.fillMode = static_cast<int>(e->iMode);
      else if (raw->iType == EMR_SETTEXTALIGN) dc_.textAlign = e->iMode;
      else dc_.arcDirection = static_cast<int>(e->iMode);
      return true;
    }
    case EMR_SETTEXTCOLOR:
    case EMR_SETBKCOLOR: {
      const auto* e = r.As<EMRSETTEXTCOLOR>();
      if (!e) return Fail(L"a short record");
      (raw->iType == EMR_SETTEXTCOLOR ? dc_.textColor : dc_.bkColor) = e->crColor;
      return true;
    }
    case EMR_MOVETOEX: {
      const auto* e = r.As<EMRMOVETOEX>();
      if (!e) return Fail(L"a short record");
      dc_.current = {static_cast<double>(e->ptl.x), static_cast<double>(e->ptl.y)};
      // A move inside a path starts a new figure there; outside one, only the current position
      // changes.
      if (inPath_) path_.push_back({PathOp::Move, {Map(e->ptl)}});
      return true;
    }

    // Objects.
    case EMR_CREATEPEN: {
      const auto* e = r.As<EMRCREATEPEN>();
      if (!e) return Fail(L"a short record");
      GdiObject o;
      o.kind = GdiObject::PenObject;
      o.pen = {e->lopn.lopnStyle, static_cast<double>(e->lopn.lopnWidth.x), e->lopn.lopnColor};
      objects_[e->ihPen] = o;
      return true;
    }
    case EMR_EXTCREATEPEN: {
      const auto* e = r.As<EMREXTCREATEPEN>();
      if (!e) return Fail(L"a short record");
      GdiObject o;
      o.kind = GdiObject::PenObject;
      o.pen = {e->elp.elpPenStyle, static_cast<double>(e->elp.elpWidth), e->elp.elpColor};
      // A pen with a null brush draws nothing, so it is turned into the null style that Shape
      // tests for.
      if (e->elp.elpBrushStyle == BS_NULL) o.pen.style = (o.pen.style & ~PS_STYLE_MASK) | PS_NULL;
      objects_[e->ihPen] = o;
      return true;
    }
    case EMR_CREATEBRUSHINDIRECT: {
      const auto* e = r.As<EMRCREATEBRUSHINDIRECT>();
      if (!e) return Fail(L"a short record");
      GdiObject o;
      o.kind = GdiObject::BrushObject;
      o.brush = {e->lb.lbStyle, e->lb.lbColor, static_cast<unsigned>(e->lb.lbHatch)};
      // FillHatch knows the styles up to HS_DIAGCROSS; any other number falls back to a solid fill
      // in the brush's colour.
      if (o.brush.style == BS_HATCHED && o.brush.hatch > HS_DIAGCROSS) o.brush.style = BS_SOLID;
      objects_[e->ihBrush] = o;
      return true;
    }
    case EMR_CREATEDIBPATTERNBRUSHPT:
    case EMR_CREATEMONOBRUSH: {
      const auto* e = r.As<EMRCREATEDIBPATTERNBRUSHPT>();  // the same layout for both
      if (!e) return Fail(L"a short record");
      GdiObject o;
      o.kind = GdiObject::BrushObject;
      o.brush.style = BS_DIBPATTERNPT;
      if (!MakePattern(r, raw->iType == EMR_CREATEMONOBRUSH, o.brush.pattern)) return false;
      objects_[e->ihBrush] = o;
      return true;
    }
    case EMR_EXTCREATEFONTINDIRECTW: {
      const auto* e = r.As<EMREXTCREATEFONTINDIRECTW>();
      // Some records stop after the plain LOGFONTW. They are accepted, because nothing beyond that
      // part is read below.
      if (!e && r.Size() >= offsetof(EMREXTCREATEFONTINDIRECTW, elfw) + sizeof(LOGFONTW))
        e = reinterpret_cast<const EMREXTCREATEFONTINDIRECTW*>(raw);
      if (!e) return Fail(L"a short font record");
      GdiObject o;
      o.kind = GdiObject::FontObject;
      memcpy(&o.font, &e->elfw.elfLogFont, sizeof(LOGFONTW));
      // Makes sure the face name ends even if the record fills the whole array.
      o.font.lfFaceName[LF_FACESIZE - 1] = 0;
      objects_[e->ihFont] = o;
      return true;
    }
    case EMR_CREATEPALETTE: {
      const auto* e = r.As<EMRSELECTOBJECT>();  // the index comes first
      if (!e) return Fail(L"a short record");
      // Palettes are noted so that their handle is known; selecting one leaves the device context
      // unchanged.
      objects_[e->ihObject].kind = GdiObject::OtherObject;
      return true;
    }
    case EMR_SELECTOBJECT: {
      const auto* e = r.As<EMRSELECTOBJECT>();
      if (!e) return Fail(L"a short record");
      GdiObject o;
      if (e->ihObject & ENHMETA_STOCK_OBJECT) {
        o = Stock(e->ihObject);
      } else {
        auto it = objects_.find(e->ihObject);
        if (it == objects_.end()) return true;
        // A copy, as GDI objects may be deleted by a later record while their values are still in
        // use here. An unknown handle leaves the present selection in place.
        o = it->second;
      }
      if (o.kind == GdiObject::PenObject) dc_.pen = o.pen;
      else if (o.kind == GdiObject::BrushObject) dc_.brush = o.brush;
      else if (o.kind == GdiObject::FontObject) dc_.font = o.font;
      return true;
    }
    case EMR_DELETEOBJECT: {
      const auto* e = r.As<EMRDELETEOBJECT>();
      if (!e) return Fail(L"a short record");
      objects_.erase(e->ihObject);
      return true;
    }

    // Clipping.
    case EMR_INTERSECTCLIPRECT:
    case EMR_EXCLUDECLIPRECT: {
      const auto* e = r.As<EMRINTERSECTCLIPRECT>();
      if (!e) return Fail(L"a short record");
      RECT box = MapRect(e->rclClip);
      Clip& c = dc_.clip;
      if (raw->iType == EMR_INTERSECTCLIPRECT) {
        c.rects = c.rectsActive ? IntersectAll(c.rects, {box}) : std::vector<RECT>{box};
        // A box without area leaves no rectangles, and together with rectsActive that hides
        // everything drawn until the clip changes.
        if (box.left >= box.right || box.top >= box.bottom) c.rects.clear();
      } else {
        // With no clip there is nothing to subtract from, so a rectangle far larger than a page
        // stands for the whole plane.
        if (!c.rectsActive) c.rects = {{-0x4000000, -0x4000000, 0x4000000, 0x4000000}};
        c.rects = Subtract(c.rects, box);
      }
      c.rectsActive = true;
      newClip();
      return true;
    }
    case EMR_OFFSETCLIPRGN: {
      const auto* e = r.As<EMROFFSETCLIPRGN>();
      if (!e) return Fail(L"a short record");
      if (transformDirty_) UpdateTransform();
      // An offset is a distance and not a place, so the matrix is applied without its translation
      // part.
      LONG ox = std::lround(m_[0] * e->ptlOffset.x + m_[2] * e->ptlOffset.y);
      LONG oy = std::lround(m_[1] * e->ptlOffset.x + m_[3] * e->ptlOffset.y);
      for (auto& rc : dc_.clip.rects) OffsetRect(&rc, ox, oy);
      newClip();
      return true;
    }
    case EMR_EXTSELECTCLIPRGN: {
      // A reset (SelectClipRgn with no region) is the 16-byte head without region data.
      const auto* e = reinterpret_cast<const EMREXTSELECTCLIPRGN*>(r.At(0, 1, offsetof(EMREXTSELECTCLIPRGN, RgnData)));
      if (!e) return Fail(L"a short record");
      Clip& c = dc_.clip;
      if (e->cbRgnData == 0) {
        // Only a copy without region data removes the clip, both the rectangles and the path.
        if (e->iMode == RGN_COPY) c = Clip{};
        newClip();
        return true;
      }
      std::vector<RECT> rects;
      if (!Region(r, offsetof(EMREXTSELECTCLIPRGN, RgnData), e->cbRgnData, rects)) return false;
      // The region is in the device's pixels as the program sees them: a mirrored
      // layout mirrors it as GDI does.
      if (dc_.layout & LAYOUT_RTL)
        for (auto& rc : rects) rc = {pageWidth_ - rc.right, rc.top, pageWidth_ - rc.left, rc.bottom};
      // The rectangles are device pixels already and are combined with the clip without going
      // through Map, unlike those of EMR_INTERSECTCLIPRECT.
      switch (e->iMode) {
        case RGN_COPY:
          c.rects = rects;
          c.pathActive = false;
          c.path.clear();
          break;
        case RGN_AND:
          c.rects = c.rectsActive ? IntersectAll(c.rects, rects) : rects;
          break;
        case RGN_DIFF:
          if (!c.rectsActive) c.rects = {{-0x4000000, -0x4000000, 0x4000000, 0x4000000}};
          for (const auto& s : rects) c.rects = Subtract(c.rects, s);
          break;
        default:  // a union; an exclusive one is drawn as the union
          if (c.rectsActive) c.rects.insert(c.rects.end(), rects.begin(), rects.end());
          break;
      }
      c.rectsActive = true;
      newClip();
      return true;
    }
    case EMR_SELECTCLIPPATH: {
      const auto* e = r.As<EMRSELECTCLIPPATH>();
      if (!e) return Fail(L"a short record");
      Clip& c = dc_.clip;
      if (e->iMode == RGN_COPY) c = Clip{};
      c.pathActive = true;
      c.path = path_;
      // The fill mode is stored with the path, since the clip may be written to the page after the
      // mode has changed. The path itself is used up by this record.
      c.pathFillMode = dc_.fillMode;
      path_.clear();
      newClip();
      return true;
    }

    // Paths.
    case EMR_BEGINPATH:
      inPath_ = true;
      path_.clear();
      return true;
    case EMR_ENDPATH:
      inPath_ = false;
      return true;
    case EMR_ABORTPATH:
      inPath_ = false;
      path_.clear();
      return true;
    case EMR_CLOSEFIGURE:
      if (inPath_) path_.push_back({PathOp::Close, {}});
      return true;
    case EMR_FILLPATH:
    case EMR_STROKEPATH:
    case EMR_STROKEANDFILLPATH: {
      Path p = std::move(path_);
      path_.clear();
      // Filling alone is done by giving Shape a null pen for the time of the call; the selected
      // pen is put back whatever the outcome.
      Pen pen = dc_.pen;
      if (raw->iType == EMR_FILLPATH) dc_.pen.style = PS_NULL;
      bool ok = Shape(std::move(p), raw->iType != EMR_STROKEPATH);
      dc_.pen = pen;
      return ok;
    }

    // Lines and figures.
    case EMR_LINETO: {
      const auto* e = r.As<EMRLINETO>();
      if (!e) return Fail(L"a short record");
      Path p;
      // In an open path the figure already stands somewhere, so the first point is added as a line
      // to the current position and no new figure starts.
      AddPolyline(p, {Map(dc_.current.x, dc_.current.y), Map(e->ptl)}, !inPath_ || path_.empty(), false);
      dc_.current = {static_cast<double>(e->ptl.x), static_cast<double>(e->ptl.y)};
      return Shape(std::move(p), false);
    }
    case EMR_POLYLINE:
      return Poly<POINTL>(r, 0);
    case EMR_POLYLINE16:
      return Poly<POINTS>(r, 0);
    case EMR_POLYGON:
      return Poly<POINTL>(r, 1);
    case EMR_POLYGON16:
      return Poly<POINTS>(r, 1);
    case EMR_POLYBEZIER:
      return Poly<POINTL>(r, 2);
    case EMR_POLYBEZIER16:
      return Poly<POINTS>(r, 2);
    case EMR_POLYLINETO:
      return Poly<POINTL>(r, 3);
    case EMR_POLYLINETO16:
      return Poly<POINTS>(r, 3);
    case EMR_POLYBEZIERTO:
      return Poly<POINTL>(r, 4);
    case EMR_POLYBEZIERTO16:
      return Poly<POINTS>(r, 4);
    case EMR_POLYPOLYLINE:
      return PolyPoly<POINTL>(r, false);
    case EMR_POLYPOLYLINE16:
      return PolyPoly<POINTS>(r, false);
    case EMR_POLYPOLYGON:
      return PolyPoly<POINTL>(r, true);
    case EMR_POLYPOLYGON16:
      return PolyPoly<POINTS>(r, true);
    case EMR_RECTANGLE: {
      const auto* e = r.As<EMRRECTANGLE>();
      if (!e) return Fail(L"a short record");
      const RECTL& b = e->rclBox;
      Path p;
      // All four corners are mapped one by one, so a rotated rectangle keeps its shape and does
      // not turn into its bounding box.
      AddPolyline(p, {Map(b.left, b.top), Map(b.right, b.top), Map(b.right, b.bottom), Map(b.left, b.bottom)}, true,
                  true);
      return Shape(std::move(p), true);
    }
    case EMR_ROUNDRECT: {
      const auto* e = r.As<EMRROUNDRECT>();
      if (!e) return Fail(L"a short record");
      double l = std::min(e->rclBox.left, e->rclBox.right), rr = std::max(e->rclBox.left, e->rclBox.right);
      double t = std::min(e->rclBox.top, e->rclBox.bottom), b = std::max(e->rclBox.top, e->rclBox.bottom);
      // The corner radii are held to half the box: a corner height of 20 in a box 10 high gives 5,
      // so opposite corners meet and do not overlap.
      double rx = std::min(std::fabs(e->szlCorner.cx) / 2.0, (rr - l) / 2),
             ry = std::min(std::fabs(e->szlCorner.cy) / 2.0, (b - t) / 2);
      Path p;
      // Four quarter arcs clockwise from the top of the right side. The later ones start with a
      // line from the end of the one before, which draws the straight sides, and the closing step
      // draws the top.
      AddArc(p, rr - rx, t + ry, rx, ry, kPi / 2, 0, true);
      AddArc(p, rr - rx, b - ry, rx, ry, 0, -kPi / 2, false);
      AddArc(p, l + rx, b - ry, rx, ry, -kPi / 2, -kPi, false);
      AddArc(p, l + rx, t + ry, rx, ry, kPi, kPi / 2, false);
      p.push_back({PathOp::Close, {}});
      return Shape(std::move(p), true);
    }
    case EMR_ELLIPSE: {
      const auto* e = r.As<EMRELLIPSE>();
      if (!e) return Fail(L"a short record");
      const RECTL& b = e->rclBox;
      Path p;
      AddArc(p, (b.left + b.right) / 2.0, (b.top + b.bottom) / 2.0, std::fabs(b.right - b.left) / 2.0,
             std::fabs(b.bottom - b.top) / 2.0, 0, 2 * kPi, true);
      p.push_back({PathOp::Close, {}});
      return Shape(std::move(p), true);
    }
    case EMR_ARC:
    case EMR_ARCTO:
    case EMR_CHORD:
    case EMR_PIE: {
      const auto* e = r.As<EMRARC>();
      if (!e) return Fail(L"a short record");
      double t0, t1;
      if (!ArcAngles(e->rclBox, e->ptlStart, e->ptlEnd, t0, t1)) return true;
      const RECTL& b = e->rclBox;
      double cx = (b.left + b.right) / 2.0, cy = (b.top + b.bottom) / 2.0;
      double rx = std::fabs(b.right - b.left) / 2.0, ry = std::fabs(b.bottom - b.top) / 2.0;
      Path p;
      if (raw->iType == EMR_ARCTO) {
        p.push_back({PathOp::Move, {Map(dc_.current.x, dc_.current.y)}});
        AddArc(p, cx, cy, rx, ry, t0, t1, false);
        // The end of the arc lies on the ellipse and seldom at the record's end point, which only
        // gives a direction, so the position is worked out from the angle.
        dc_.current = {cx + rx * std::cos(t1), cy - ry * std::sin(t1)};
        if (inPath_ && !path_.empty()) p.erase(p.begin());
        return Shape(std::move(p), false);
      }
      // A pie starts at the centre and reaches the arc by a line, and closing it draws the second
      // radius. A chord closes straight from end to start, and a plain arc stays open and
      // unfilled.
      if (raw->iType == EMR_PIE) p.push_back({PathOp::Move, {Map(cx, cy)}});
      AddArc(p, cx, cy, rx, ry, t0, t1, raw->iType != EMR_PIE);
      if (raw->iType != EMR_ARC) p.push_back({PathOp::Close, {}});
      return Shape(std::move(p), raw->iType != EMR_ARC);
    }
    case EMR_ANGLEARC: {
      const auto* e = r.As<EMRANGLEARC>();
      if (!e) return Fail(L"a short record");
      if (!std::isfinite(e->eStartAngle) || !std::isfinite(e->eSweepAngle)) return true;
      // A line from the current position to the arc's start, then the arc; turns past a
      // whole one draw the same circle.
      double cx = e->ptlCenter.x, cy = e->ptlCenter.y, radius = e->nRadius;
      double t0 = e->eStartAngle * kPi / 180, sweep = std::clamp<double>(e->eSweepAngle, -360, 360) * kPi / 180;
      // The drawn sweep is held to one turn, but the end position follows the full angle: a sweep
      // of 450 degrees draws a whole circle and leaves the current position 90 degrees past the
      // start.
      double end = (e->eStartAngle + std::fmod(static_cast<double>(e->eSweepAngle), 360.0)) * kPi / 180;
      Path p;
      p.push_back({PathOp::Move, {Map(dc_.current.x, dc_.current.y)}});
      if (radius > 0 && sweep != 0) AddArc(p, cx, cy, radius, radius, t0, t0 + sweep, false);
      else p.push_back({PathOp::Line, {Map(cx + radius * std::cos(t0), cy - radius * std::sin(t0))}});
      dc_.current = {cx + radius * std::cos(end), cy - radius * std::sin(end)};
      if (inPath_ && !path_.empty()) p.erase(p.begin());
      return Shape(std::move(p), false);
    }
    case EMR_POLYDRAW:
      return PolyDraw<POINTL>(r);
    case EMR_POLYDRAW16:
      return PolyDraw<POINTS>(r);
    case EMR_SETPIXELV: {
      const auto* e = r.As<EMRSETPIXELV>();
      // Inside a path a pixel adds nothing and counts as done; the second half of the return
      // reports a short record as the failure.
      if (!e || inPath_) return e != nullptr || Fail(L"a short record");
      Point p = Map(e->ptlPixel);
      ApplyClip();
      SetFill(e->crColor);
      HPDF_Page_Rectangle(page_, p.x, p.y, 1, 1);
      HPDF_Page_Fill(page_);
      return true;
    }
    case EMR_FILLRGN:
    case EMR_PAINTRGN: {
      const auto* e = r.As<EMRFILLRGN>();
      if (!e) return Fail(L"a short record");
      std::vector<RECT> rects;
      uint64_t at = raw->iType == EMR_FILLRGN ? offsetof(EMRFILLRGN, RgnData) : offsetof(EMRPAINTRGN, RgnData);
      DWORD size = raw->iType == EMR_FILLRGN ? e->cbRgnData : reinterpret_cast<const EMRPAINTRGN*>(raw)->cbRgnData;
      if (!Region(r, at, size, rects)) return false;
      // Painting uses the selected brush, filling the one the record names. The brush is passed on
      // from a copy, so the selection in the device context is not touched.
      Brush brush = dc_.brush;
      if (raw->iType == EMR_FILLRGN) {
        auto it = objects_.find(e->ihBrush);
        GdiObject o = e->ihBrush & ENHMETA_STOCK_OBJECT ? Stock(e->ihBrush)
                      : it != objects_.end()            ? it->second
                                                        : GdiObject{};
        if (o.kind != GdiObject::BrushObject) return true;
        brush = o.brush;
      }
      if (brush.style == BS_NULL) return true;
      std::vector<RECT> device;
      // These regions are in logical units and have to be mapped, whereas a clip region comes in
      // device pixels.
      for (const auto& rc : rects) device.push_back(MapRect({rc.left, rc.top, rc.right, rc.bottom}));
      if (brush.style == BS_HATCHED || (brush.style == BS_DIBPATTERNPT && brush.pattern)) {
        Path p;
        // The rectangles form one path, so hatch and pattern run through the region as a whole.
        for (const auto& rc : device)
          AddPolyline(p,
                      {{double(rc.left), double(rc.top)},
                       {double(rc.right), double(rc.top)},
                       {double(rc.right), double(rc.bottom)},
                       {double(rc.left), double(rc.bottom)}},
                      true, true);
        ApplyClip();
        if (brush.style == BS_HATCHED) FillHatch(p, brush);
        else return FillPattern(p, brush);
        return true;
      }
      FillRects(device, brush.color);
      return true;
    }

    // Text.
    case EMR_EXTTEXTOUTW:
    case EMR_EXTTEXTOUTA: {
      const auto* t = r.As<EMREXTTEXTOUTW>();  // the same layout for both
      if (!t) return Fail(L"a short text record");
      return Text(r, t->emrtext, raw->iType == EMR_EXTTEXTOUTA);
    }
    case EMR_POLYTEXTOUTW:
    case EMR_POLYTEXTOUTA: {
      const auto* t = r.As<EMRPOLYTEXTOUTW>();
      if (!t) return Fail(L"a short text record");
      // The table of texts is checked as a whole here, so At cannot give null inside the loop.
      // Character offsets count from the start of the record, which is why the whole record goes
      // to Text and not the entry alone.
      if (t->cStrings < 0 || !r.At(offsetof(EMRPOLYTEXTOUTW, aemrtext), uint64_t(t->cStrings), sizeof(EMRTEXT)))
        return Fail(L"a text record whose texts run past it");
      for (LONG i = 0; i < t->cStrings; ++i) {
        EMRTEXT e;
        memcpy(&e, r.At(offsetof(EMRPOLYTEXTOUTW, aemrtext) + uint64_t(i) * sizeof(EMRTEXT), 1, sizeof(EMRTEXT)),
               sizeof e);
        if (!Text(r, e, raw->iType == EMR_POLYTEXTOUTA)) return false;
      }
      return true;
    }

    // Pictures.
    case EMR_BITBLT:
    case EMR_STRETCHBLT:
    case EMR_TRANSPARENTBLT:
    case EMR_ALPHABLEND: {
      const auto* e = r.As<EMRBITBLT>();
      if (!e) return Fail(L"a short record");
      RECTL dest{e->xDest, e->yDest, e->xDest + e->cxDest, e->yDest + e->cyDest};
      bool source = e->cbBmiSrc != 0 && e->cbBitsSrc != 0;
      if (!source) return raw->iType == EMR_ALPHABLEND || Blt(r, e->dwRop, dest, false);
      // The part all four records share. A plain block transfer has no source size of its own, so
      // the destination's is used; the other three replace it with theirs just below.
      Source src{e->offBmiSrc, e->cbBmiSrc, e->offBitsSrc, e->cbBitsSrc, e->iUsageSrc,
                 e->xSrc,      e->ySrc,     e->cxDest,     e->cyDest,    false};
      if (raw->iType != EMR_BITBLT) {
        const auto* s = r.As<EMRSTRETCHBLT>();  // the same fields as the other two
        if (!s) return Fail(L"a short record");
        src.cx = s->cxSrc;
        src.cy = s->cySrc;
      }
      if (inPath_) return true;
      // A transparent transfer keeps its colour, an alpha blend its function, in the
      // operation word.
      COLORREF key = e->dwRop;
      if (raw->iType == EMR_TRANSPARENTBLT) src.transparent = &key;
      if (raw->iType == EMR_ALPHABLEND) {
        src.blend = true;
        memcpy(&src.blendFunction, &e->dwRop, sizeof(BLENDFUNCTION));
      }
      return Picture(r, dest, src);
    }
    case EMR_STRETCHDIBITS: {
      const auto* e = r.As<EMRSTRETCHDIBITS>();
      if (!e) return Fail(L"a short record");
      if (inPath_ || !e->cbBmiSrc) return true;
      RECTL dest{e->xDest, e->yDest, e->xDest + e->cxDest, e->yDest + e->cyDest};
      return Picture(r, dest,
                     {e->offBmiSrc, e->cbBmiSrc, e->offBitsSrc, e->cbBitsSrc, e->iUsageSrc, e->xSrc, e->ySrc, e->cxSrc,
                      e->cySrc, true});
    }
    case EMR_SETDIBITSTODEVICE: {
      const auto* e = r.As<EMRSETDIBITSTODEVICE>();
      if (!e) return Fail(L"a short record");
      if (inPath_ || !e->cbBmiSrc) return true;
      RECTL dest{e->xDest, e->yDest, e->xDest + e->cxSrc, e->yDest + e->cySrc};
      return Picture(r, dest,
                     {e->offBmiSrc, e->cbBmiSrc, e->offBitsSrc, e->cbBitsSrc, e->iUsageSrc, e->xSrc, e->ySrc, e->cxSrc,
                      e->cySrc, true});
    }
    case EMR_GRADIENTFILL:
      return inPath_ || Gradient(r);
    default:
      // Comments, palettes, colour adjustment and the other records change nothing a PDF shows.
      return true;
  }
}

bool Player::Play(HENHMETAFILE metafile, int dpiX, int dpiY, int pageWidth, HPDF_REAL pageHeight, std::wstring& error) {
  dpiX_ = dpiX;
  dpiY_ = dpiY;
  pageWidth_ = pageWidth;
  pageHeight_ = pageHeight;
  // Device pixels from here on: x to the right, y down from the page's top.
  HPDF_Page_Concat(page_, static_cast<HPDF_REAL>(72.0 / dpiX), 0, 0, static_cast<HPDF_REAL>(-72.0 / dpiY), 0,
                   pageHeight);
  HGDIOBJ font = GetStockObject(SYSTEM_FONT);
  if (font) GetObjectW(font, sizeof(dc_.font), &dc_.font);
  // No device context is given, so GDI draws nothing itself and only hands over the records. The
  // pointer to this player travels along and arrives as self in the callback.
  BOOL done = EnumEnhMetaFile(nullptr, metafile, Enumerate, this, nullptr);
  // Closes the save ApplyClip may have left open, also after a failure, so the page's saves and
  // restores stay paired. The page matrix set above stays in force.
  if (clipSaved_) HPDF_Page_GRestore(page_);
  // The enumeration also ends with false when a record failed, and then the recorded reason is
  // more telling than the general one.
  if (!done || !error_.empty()) {
    error = error_.empty() ? L"the metafile cannot be read" : error_;
    return false;
  }
  return true;
}

}  // namespace

bool PlayMetafile(HPDF_Doc pdf, HPDF_Page page, HENHMETAFILE metafile, int dpiX, int dpiY, int pageWidth,
                  HPDF_REAL pageHeight, DocumentResources& resources, std::wstring& error) {
  // A fresh player for each call, so no device state passes from one metafile to the next; what
  // does pass on is held in resources. The error text is written only when the result is false.
  Player player(pdf, page, resources);
  return player.Play(metafile, dpiX, dpiY, pageWidth, pageHeight, error);
}

}  // namespace kxpdf
