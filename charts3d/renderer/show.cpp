// Showing a chart on a device context: the fit, the 640 x 480 tiles and the GDI labels.
#include <algorithm>
#include <cmath>

#include "chart.h"
#include "check.h"
#include "mesh_buffers.h"
#include "tiles.h"

namespace {

// Starts as the point (0, 0), the picture's centre, and only grows, so xmin and ymin stay at or
// below zero and xmax and ymax at or above it. fitToImage relies on this when it takes -xmin and
// xmax as reaches from the centre. A NaN coordinate changes nothing, since its comparisons are
// false and std::min and std::max then return their first argument.
struct Box {
  float xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  void add(const D3DXVECTOR2& p) {
    xmin = std::min(xmin, p.x);
    xmax = std::max(xmax, p.x);
    ymin = std::min(ymin, p.y);
    ymax = std::max(ymax, p.y);
  }
};

// Runs drawLabels in measuring mode first, because that call fills the corners_ read afterwards. A
// label without text is left out of the box, even though drawLabel measures one by its
// measureText_.
Box measureBox(Chart& chart, HDC dc, int x, int y, int width, int height) {
  Box box;
  for (int i = 0, n = chart.cornerCount(); i < n; ++i) box.add(chart.corner(i));
  chart.drawLabels(y, dc, x, width, height, true);
  for (int i = 0, n = chart.fitLabelCount(); i < n; ++i) {
    ChartLabel* label = chart.fitLabel(i);
    if (label->text_.empty()) continue;
    for (const D3DXVECTOR2& c : label->corners_) box.add(c);
  }
  return box;
}

// Extremes of a run of tic boxes, for clipping the axis title beside them.
struct TicExtent {
  // The extent starts inside out: for a picture from 0 to 640, left is 640 and right is 0, so the
  // first tic replaces both. With no tics these values stay, and a title is then held only by the
  // picture's far edge.
  int left, right, top, bottom;
  TicExtent(int l, int t, int w, int h) : left(l + w), right(l), top(t + h), bottom(t) {}
  void add(const RECT& r) {
    left = std::min<int>(left, r.left);
    right = std::max<int>(right, r.right);
    top = std::min<int>(top, r.top);
    bottom = std::max<int>(bottom, r.bottom);
  }
};

}  // namespace

// The order matters: fitToImage sets the tile counts and the projection that the rest reads, the
// background is copied before a tile overwrites the context, and the labels come last, over the
// finished tiles.
void Chart::showChart(HDC dc, int x, int y, int width, int height) {
  setLight();
  fitToImage(dc, x, y, width, height);
  shown_ = RECT{x, y, x + width, y + height};
  wasShown_ = true;
  ComPtr<IDirect3DSurface9> background;
  ComPtr<IDirect3DTexture9> backgroundTile;
  if (transparent_) {
    KX_CHECK(device()->CreateOffscreenPlainSurface(fullImageWidth(), fullImageHeight(),
                                                   session_->presentation_.BackBufferFormat, D3DPOOL_DEFAULT,
                                                   background.GetAddressOf(), NULL));
    SurfaceDC surface(background.Get());
    // The tile grid can be larger than the picture and is centred on it, so the copy starts half
    // the surplus to the left and above. A 1280 wide grid round a 641 wide picture starts 319
    // pixels before x.
    BitBlt(surface.dc(), 0, 0, fullImageWidth(), fullImageHeight(), dc, x - (fullImageWidth() - width) / 2,
           y - (fullImageHeight() - height) / 2, SRCCOPY);
    backgroundTile = createTileTexture(*session_);
  }
  D3DXMATRIX fitted;
  device()->GetTransform(D3DTS_PROJECTION, &fitted);
  // Puts the fitted projection back on every way out of the function, also when a call in the tile
  // loop throws; otherwise the device would keep the shift of one tile.
  struct RestoreProjection {
    IDirect3DDevice9* device;
    D3DXMATRIX* projection;
    ~RestoreProjection() { device->SetTransform(D3DTS_PROJECTION, projection); }
  } restore{device(), &fitted};
  for (int i = 0; i < tilesX_; ++i)
    for (int j = 0; j < tilesY_; ++j) {
      D3DXMATRIX tile = fitted;
      // Clip space is 2 wide per tile, so neighbouring tiles differ by 2. With two tiles the
      // shifts are 1 and -1, with one tile 0. Tiles count downward while clip space y points up,
      // hence the subtraction of shiftY below.
      float shiftX = static_cast<float>((tilesX_ - 1) - 2 * i);
      float shiftY = static_cast<float>((tilesY_ - 1) - 2 * j);
      if (orthogonal_) {
        // An orthographic projection leaves w at 1, so the shift goes into the translation row.
        // Under perspective the result is divided by the view depth, so the shift goes into the
        // row multiplied by that depth and comes out of the division unchanged.
        tile._41 += shiftX;
        tile._42 -= shiftY;
      } else {
        tile._31 += shiftX;
        tile._32 -= shiftY;
      }
      KX_CHECK(device()->Clear(0, 0, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, backgroundColor_, 1.0f, 0));
      if (transparent_) drawBackgroundTile(device(), background.Get(), backgroundTile.Get(), i, j);
      device()->SetTransform(D3DTS_PROJECTION, &tile);
      renderScene();
      copyToDC(kTileWidth * i, kTileHeight * j, dc, x, y, width, height);
    }
  // Labels are laid out once over the whole picture, so the last tile's shift has to be gone
  // before them.
  device()->SetTransform(D3DTS_PROJECTION, &fitted);
  drawLabels(y, dc, x, width, height, false);
}

void Chart::copyToDC(int tileX, int tileY, HDC dc, int x, int y, int width, int height) {
  ComPtr<IDirect3DSurface9> flatTarget = createFlatTarget(*session_);
  copyTileToDC(*session_, flatTarget.Get(), dc, tileX + x - (fullImageWidth() - width) / 2,
               tileY + y - (fullImageHeight() - height) / 2);
}

// Works in three rounds, each measuring again: a zoom that brings an oversized box near the
// picture, then the scale and offset that fit and centre it, then up to four shrinks for labels
// that still reach out.
void Chart::fitToImage(HDC dc, int x, int y, int width, int height) {
  tilesX_ = tilesY_ = 1;
  prepareScene();
  // Measured with the perspective the chart is drawn with, so that the box fills the picture.
  setProjection(perspective_);
  setZoom(1.0f);
  setView();
  // Rounds up: 640 pixels need one tile, 641 need two.
  tilesX_ = width / kTileWidth + (width % kTileWidth ? 1 : 0);
  tilesY_ = height / kTileHeight + (height % kTileHeight ? 1 : 0);
  Box box = measureBox(*this, dc, x, y, width, height);
  float zoom = 1.0f;
  // The zoom stays at 1 when the box already fits; otherwise the worse direction decides. A box
  // 1280 wide in a 640 wide picture gives 2.
  if (width < box.xmax - box.xmin) zoom = (box.xmax - box.xmin) / width;
  if (height < box.ymax - box.ymin) zoom = std::max(zoom, (box.ymax - box.ymin) / height);
  setZoom(zoom);
  setView();
  offsetX_ = offsetY_ = 0;
  box = measureBox(*this, dc, x, y, width, height);
  float spanX = box.xmax - box.xmin, spanY = box.ymax - box.ymin;
  // An empty box (nothing to show) keeps the unscaled picture rather than dividing by zero.
  scale_ = spanX > 0 && spanY > 0 ? std::min(width / spanX, height / spanY)
           : spanX > 0            ? width / spanX
           : spanY > 0            ? height / spanY
                                  : 1.0f;
  // The box's centre as a fraction of half the tile grid: both halvings cancel, so the plain sum
  // is divided by the full size. From -100 to 300 on one 640 tile gives 200 / 640 = 0.3125, which
  // is 100 of 320 pixels.
  offsetX_ = (box.xmin + box.xmax) / (kTileWidth * tilesX_);
  offsetY_ = -(box.ymin + box.ymax) / (kTileHeight * tilesY_);
  setFittedProjection(perspective_);
  // Label text keeps its size while the chart is scaled, so a label can still reach out of
  // the picture after the fit (a pie's labels, a turned one most): the chart shrinks about
  // the picture's centre until the farthest reach fits, each pass measuring the labels again.
  for (int pass = 0; pass < 4; ++pass) {
    box = measureBox(*this, dc, x, y, width, height);
    const float reachX = std::max(-box.xmin, box.xmax), reachY = std::max(-box.ymin, box.ymax);
    float shrink = 1.0f;
    if (reachX > width / 2.0f) shrink = std::min(shrink, width / 2.0f / reachX);
    if (reachY > height / 2.0f) shrink = std::min(shrink, height / 2.0f / reachY);
    // The negated tests also stop on a NaN. An infinite reach gives a shrink of 0, which ends the
    // loop here instead of reducing scale_ to nothing.
    if (!(shrink < 1.0f) || !(shrink > 0.0f)) break;
    scale_ *= shrink;
    setFittedProjection(perspective_);
  }
}

// The tics of an axis go before its title, because the title is clipped against the rectangles
// they leave in rect_. Category and values tics are passed on even when their text is empty, so
// that drawLabel still measures the room they take.
void Chart::drawLabels(int top, HDC dc, int left, int width, int height, bool measureOnly) {
  // Far wider than a picture, so that only the one side replaced below restricts a title.
  const RECT open{-100000, -100000, 100000, 100000};
  for (int i = 0, n = seriesTicCount(); i < n; ++i) {
    ChartLabel* label = seriesTic(i);
    if (!label->text_.empty()) drawLabel(nullptr, dc, *label, left, top, width, height, measureOnly);
  }
  TicExtent categories(left, top, width, height);
  for (int i = 0, n = categoryTicCount(); i < n; ++i) {
    ChartLabel* label = categoryTic(i);
    drawLabel(nullptr, dc, *label, left, top, width, height, measureOnly);
    categories.add(label->rect_);
  }
  bool vertical = isVertical();
  float polar = polarAngle();
  if (hasCategoryAxisTitle()) {
    RECT clip = open;
    if (vertical) {
      if (polar <= D3DX_PI / 2) clip.top = categories.bottom;
      else clip.bottom = categories.top;
    } else if (rotation_ < D3DX_PI) {
      clip.right = categories.left;
    } else {
      clip.left = categories.right;
    }
    drawLabel(&clip, dc, *categoryAxisTitle(), left, top, width, height, measureOnly);
  }
  for (int s = 0, sn = seriesCount(); s < sn; ++s)
    for (int i = 0, in = itemCount(s); i < in; ++i) {
      ChartLabel* label = itemLabel(s, i);
      if (!label->text_.empty()) drawLabel(nullptr, dc, *label, left, top, width, height, measureOnly);
    }
  TicExtent values(left, top, width, height);
  for (int i = 0, n = valuesTicCount(); i < n; ++i) {
    ChartLabel* label = valuesTic(i);
    drawLabel(nullptr, dc, *label, left, top, width, height, measureOnly);
    values.add(label->rect_);
  }
  if (hasValuesAxisTitle()) {
    RECT clip = open;
    if (vertical) {
      if (rotation_ <= D3DX_PI) clip.right = values.left;
      else clip.left = values.right;
    } else if (polar <= D3DX_PI / 2) {
      clip.top = values.bottom;
    } else {
      clip.bottom = values.top;
    }
    drawLabel(&clip, dc, *valuesAxisTitle(), left, top, width, height, measureOnly);
  }
  if (hasSeriesAxisTitle()) drawLabel(nullptr, dc, *seriesAxisTitle(), left, top, width, height, measureOnly);
}

void Chart::drawLabel(const RECT* clip, HDC dc, ChartLabel& label, int left, int top, int width, int height,
                      bool measureOnly) {
  // A label without text is measured by its measureText_ and not drawn. The loan is undone at the
  // end, so callers still see the text as empty.
  bool borrowed = label.text_.empty();
  if (borrowed) {
    label.text_ = label.measureText_;
    measureOnly = true;
  }
  int cx = left + width / 2, cy = top + height / 2;
  D3DXVECTOR2 anchor = projectPoint(D3DXVECTOR3(0, 0, 0), &label.anchor_);
  // Converting a float outside the int range is undefined, so values are clamped, and non-finite
  // ones become 0. The limit of 1e8 also leaves room for the sums that follow.
  auto toInt = [](float v) { return std::isfinite(v) ? static_cast<int>(std::clamp(v, -1e8f, 1e8f)) : 0; };
  int X = cx + toInt(anchor.x), Y = cy - toInt(anchor.y);
  HFONT drawing = CreateFontIndirectW(&label.font_);
  LOGFONTW measuringFont = label.font_;
  // A width of 0 lets GDI choose the font's natural proportions for measuring, while the drawing
  // font keeps the label's own width.
  measuringFont.lfWidth = 0;
  HFONT measuring = CreateFontIndirectW(&measuringFont);
  HGDIOBJ oldFont = SelectObject(dc, measuring);
  UINT oldAlign = GetTextAlign(dc);
  int oldMode = 0;
  COLORREF oldText = 0, oldBack = 0;
  if (!measureOnly) {
    oldMode = GetBkMode(dc);
    oldText = GetTextColor(dc);
    oldBack = GetBkColor(dc);
    SetBkMode(dc, (label.backColor_ & kTransparentColour) ? TRANSPARENT : OPAQUE);
    SetBkColor(dc, label.backColor_ & 0x00FFFFFF);
    SetTextColor(dc, label.textColor_);
  }
  SetTextAlign(dc, label.align_);
  // If measuring the text fails, the corners stay at the centre, where they cannot enlarge a Box.
  for (D3DXVECTOR2& c : label.corners_) c = D3DXVECTOR2(0, 0);
  SIZE size{};
  if (GetTextExtentPoint32W(dc, label.text_.c_str(), static_cast<int>(label.text_.size()), &size)) {
    int w = size.cx, h = size.cy;
    if (clip) {
      if (X < clip->left) X = clip->left;
      else X = std::min<int>(X, clip->right);
      if (Y < clip->top) Y = clip->top;
      else if (Y > clip->bottom) Y = clip->bottom;
    }
    // Escapement counts tenths of a degree, so this means 80 degrees or more. Such text is about
    // as wide on screen as it is high, which is why the centred case below keeps h / 2 from the
    // clip edge instead of half the length.
    bool turned = label.font_.lfEscapement >= 800;
    switch (label.align_ & 6) {
      case TA_LEFT:
        if (clip) {
          if (X < clip->left) X = clip->left;
          else if (X + w > clip->right) X = clip->right - w;
        }
        label.rect_.left = X + label.offsetX_;
        label.rect_.right = label.rect_.left + w;
        break;
      case TA_RIGHT:
        if (clip) {
          if (X > clip->right) X = clip->right;
          else if (X - w < clip->left) X = clip->left + w;
        }
        label.rect_.right = X + label.offsetX_;
        label.rect_.left = label.rect_.right - w;
        break;
      default: {
        int half = w / 2;
        if (clip) {
          if (X - half < clip->left) X = clip->left + (turned ? h / 2 : half);
          else if (X + half > clip->right) X = clip->right - (turned ? h / 2 : half);
        }
        label.rect_.left = X - w / 2;
        label.rect_.right = X + w - w / 2;
      }
    }
    if ((label.align_ & 24) == TA_TOP) {
      label.rect_.top = Y + label.offsetY_;
      label.rect_.bottom = label.rect_.top + h;
    } else {
      // Other alignments centre the text on the anchor: with Y at 100 and a height of 20, the box
      // runs from 90 to 110. Y itself moves too, since TextOutW uses it.
      Y = Y + h / 2;
      label.rect_.bottom = Y;
      label.rect_.top = Y - h;
    }
    const RECT& r = label.rect_;
    // Turned text stands turned about its alignment point: the fit takes in the box where the
    // text is seen, not the upright one.
    float angle = label.font_.lfEscapement / 1800.0f * D3DX_PI, cosA = std::cos(angle), sinA = std::sin(angle);
    float ax = float((label.align_ & 6) == TA_LEFT    ? r.left
                     : (label.align_ & 6) == TA_RIGHT ? r.right
                                                      : (r.left + r.right) / 2);
    float ay = float((label.align_ & 24) == TA_TOP ? r.top : r.bottom);
    // Rotates a corner counterclockwise about the alignment point and returns it relative to the
    // picture's centre with y upward, as Box expects. At 900 the cosine is 0 and the sine 1, so a
    // corner 100 to the right ends up 100 above.
    auto corner = [&](LONG px, LONG py) {
      float dx = px - ax, dy = py - ay;
      float tx = ax + dx * cosA + dy * sinA, ty = ay - dx * sinA + dy * cosA;
      return D3DXVECTOR2(tx - cx, cy - ty);
    };
    label.corners_[0] = corner(r.left, r.top);
    label.corners_[1] = corner(r.left, r.bottom);
    label.corners_[2] = corner(r.right, r.top);
    label.corners_[3] = corner(r.right, r.bottom);
  }
  if (!measureOnly) {
    SelectObject(dc, drawing);
    TextOutW(dc, X + label.offsetX_, Y + label.offsetY_, label.text_.c_str(), static_cast<int>(label.text_.size()));
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBack);
    SetBkMode(dc, oldMode);
  }
  SetTextAlign(dc, oldAlign);
  // The old font goes back first, because GDI does not properly delete a font that is still
  // selected into a context.
  SelectObject(dc, oldFont);
  DeleteObject(drawing);
  DeleteObject(measuring);
  if (borrowed) label.text_.clear();
}
