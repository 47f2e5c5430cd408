// Painting a tree report's outline over the rows shown (on the screen, a printed page or
// the preview's sheet): the connecting lines from each node's parent down and across to
// the node, the expand box of every group node with its plus or minus sign, and with
// `showtreenodeicon` the picture its level names for the node's state.
#include <algorithm>
#include <cstdlib>

#include "control/paint_service.h"
#include "control/paint_service_internal.h"
#include "core/instance.h"
#include "core/units.h"
#include "expr/attr_eval.h"
#include "layout/colours.h"
#include "model/gridvale.h"
#include "styles/tree.h"

namespace {

constexpr COLORREF kLineColor = RGB(0x7A, 0x7A, 0x7A);
constexpr COLORREF kSignColor = RGB(0, 0, 0);
constexpr COLORREF kBoxColor = RGB(0xFF, 0xFF, 0xFF);

// A length given in pixels at 100 % on the screen, at the instance's zoom and device.
int32_t zoomPixels(const GVInstance* in, int32_t pixels) {
  GVUnitMetrics plain = gvUnitMetricsOf(in);
  plain.zoom = 100;
  plain.previewZoom = 100;
  plain.printing = 0;
  plain.preview = 0;
  plain.resolutionX = plain.screenResolutionX;
  plain.resolutionY = plain.screenResolutionY;
  return std::max(1, gvUnitsToPixelsX(in, gvPixelsToUnitsXWith(plain, pixels)));
}

class TreeOutline {
 public:
  TreeOutline(GVInstance* in, GVPaintContext* pc, const GVTree* tree, const GVTreeDef* def)
      : in_(in), pc_(pc), tree_(tree), def_(def) {
    box_ = zoomPixels(in, 9);
    icon_ = zoomPixels(in, 16);
    solid_ = gvPaintPrinting(in) != 0;
    scaled_ = solid_ || gvPaintPreview(in);
  }

  // The centre of a node's expand box (or where it would be for a leaf).
  POINT IconPosition(const GVTreeNode* node) const {
    const int32_t x = gvUnitsToPixelsX(in_, node->level * def_->indent) + icon_;
    const int32_t top = gvReportToClientY(in_, in_->detailBand, node->y, 0);
    const int32_t half = box_ / 2;
    int32_t y = top + node->height / 2;
    if ((node->height - box_) / 2 > 4) {
      if (def_->stateIconAlign == 1) y = top + 4 + half;
      if (def_->stateIconAlign == 2) y = top + node->height - half - 4;
    }
    return {gvReportToClientX(in_, pc_->pane, x, 0), y};
  }

  bool IsLeaf(const GVTreeNode* node) const { return node->level >= tree_->LevelCount(); }

  bool LinesTo(const GVTreeNode* node) const {
    return def_->showConnectLines && node->parent && (!IsLeaf(node) || def_->showLeafConnectLines);
  }

  // The lines that join a shown node to its parent: down from the sibling above (or the
  // parent's box) and across to the node; on to a next sibling below the painted rows.
  void Connect(const GVTreeNode* node, int32_t lastRow) {
    if (!LinesTo(node)) return;
    const POINT parent = IconPosition(node->parent);
    const POINT at = IconPosition(node);
    const int32_t from = node->previousSibling ? IconPosition(node->previousSibling).y : parent.y + box_ - box_ / 2;
    Vertical(parent.x, from, at.y);
    const int32_t end =
        IsLeaf(node) ? (def_->showNodeIcon ? at.x + icon_ - icon_ / 2 : at.x + box_ - box_ / 2) : at.x - box_ / 2;
    Horizontal(parent.x, end, at.y);
    if (node->nextSibling && node->nextSibling->row > lastRow)
      Vertical(parent.x, at.y, IconPosition(node->nextSibling).y);
  }

  // A branch that opens above the painted rows and goes on below them crosses them all.
  void CrossFromAbove(const GVTreeNode* firstNode, int32_t firstRow, int32_t lastRow) {
    for (const GVTreeNode* up = firstNode ? firstNode->parent : nullptr; up; up = up->parent)
      if (up->row < firstRow && up->nextSibling && up->nextSibling->row > lastRow && LinesTo(up))
        Vertical(IconPosition(up->parent).x, IconPosition(up).y, IconPosition(up->nextSibling).y);
  }

  // The node's picture: its level's picture for the node's state, centred where a leaf's
  // box would be, and one indent step right of a group node's box. On paper and on the
  // preview's sheet it fills the icon's square at the device's scale.
  void Picture(const GVTreeNode* node) {
    const GVTreeLevel* level = def_->firstLevel;
    for (int32_t i = 0; level && i < node->level; ++i) level = level->next;
    GVExprNode* name = level ? (node->collapsed ? level->collapsedIcon : level->expandedIcon) : nullptr;
    if (!name) return;
    in_->evalRow = node->row;
    const wchar_t* file = gvEvalAttrString(in_, name);
    if (!file || !file[0]) return;
    KcPictureRequest request = gvPictureRequest(in_, pc_->dc, file);
    request.flags = 0x6000000u;
    if (GVExprNode* transparent = node->collapsed ? level->collapsedTransparent : level->expandedTransparent) {
      request.flags |= KC_PICTURE_TRANSPARENT_COLOR;
      request.transparentColor = gvResolveColor(static_cast<uint32_t>(gvEvalAttrLong(in_, transparent)));
    }
    KCPICTURE picture = KcPictureLoad(&request);
    if (!picture) return;
    POINT at = IconPosition(node);
    if (!IsLeaf(node)) at.x += gvUnitsToPixelsX(in_, def_->indent);
    int width = icon_, height = icon_;
    if (!scaled_) KcPictureSize(picture, &width, &height);
    const int x = at.x - width / 2, y = at.y - height / 2;
    if (scaled_) KcPictureDrawStretched(picture, pc_->dc, x, y, width, height);
    else KcPictureDraw(picture, pc_->dc, x, y);
    KcPictureFree(picture);
  }

  // The expand box of a group node: a framed square with a minus, and a plus while the
  // node is collapsed.
  void Box(const GVTreeNode* node) {
    if (IsLeaf(node)) return;
    const POINT at = IconPosition(node);
    const RECT box = {at.x - box_ / 2, at.y - box_ / 2, at.x - box_ / 2 + box_, at.y - box_ / 2 + box_};
    HBRUSH fill = CreateSolidBrush(kBoxColor);
    HBRUSH frame = CreateSolidBrush(kLineColor);
    if (fill) FillRect(pc_->dc, &box, fill);
    if (frame) FrameRect(pc_->dc, &box, frame);
    if (fill) DeleteObject(fill);
    if (frame) DeleteObject(frame);
    const int32_t inset = std::max(2, box_ / 4);
    const int32_t thick = std::max(1, box_ / 9);
    Fill(box.left + inset, at.y - thick / 2, box.right - inset, at.y - thick / 2 + thick, kSignColor);
    if (node->collapsed)
      Fill(at.x - thick / 2, box.top + inset, at.x - thick / 2 + thick, box.bottom - inset, kSignColor);
  }

 private:
  void Fill(int32_t left, int32_t top, int32_t right, int32_t bottom, COLORREF color) {
    if (left >= right || top >= bottom) return;
    HBRUSH brush = CreateSolidBrush(color);
    if (!brush) return;
    const RECT r = {left, top, right, bottom};
    FillRect(pc_->dc, &r, brush);
    DeleteObject(brush);
  }

  // Every second pixel of the line on the screen; a solid one-pixel line on paper.
  void Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    if (solid_) {
      Fill(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1) + (x0 == x1 ? 1 : 0),
           std::max(y0, y1) + (y0 == y1 ? 1 : 0), kLineColor);
      return;
    }
    const int32_t steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    const int32_t dx = x1 > x0 ? 1 : x1 < x0 ? -1 : 0, dy = y1 > y0 ? 1 : y1 < y0 ? -1 : 0;
    // Dots on even client coordinates, so that joining lines meet on a dot.
    for (int32_t i = 0; i < steps; ++i) {
      const int32_t x = x0 + dx * i, y = y0 + dy * i;
      if (((x + y) & 1) == 0) SetPixel(pc_->dc, x, y, kLineColor);
    }
  }
  void Vertical(int32_t x, int32_t y0, int32_t y1) {
    if (y1 > y0) Line(x, y0, x, y1);
  }
  void Horizontal(int32_t x0, int32_t x1, int32_t y) {
    if (x1 > x0) Line(x0, y, x1, y);
  }

  GVInstance* in_;
  GVPaintContext* pc_;
  const GVTree* tree_;
  const GVTreeDef* def_;
  int32_t box_ = 9;
  int32_t icon_ = 16;
  bool solid_ = false;
  bool scaled_ = false;
};

}  // namespace

void GVPaintService::PaintTreeOutline(int32_t firstRow, int32_t lastRow, HRGN detailRegion) {
  GVInstance* in = Instance();
  GVPaintContext* pc = context_;
  GVTree* tree = report_ ? gvReportTree(report_) : nullptr;
  const GVTreeDef* def = tree ? tree->Definition() : nullptr;
  // The nodes hold the positions of the layout pass of the device painted on (the page's
  // rows while printing, the sheet's in preview).
  if (!in || !pc || !def || firstRow < 0 || lastRow < firstRow) return;
  lastRow = std::min(lastRow, tree->RowCount() - 1);
  // The rows' vertical range, one pixel beyond each end.
  int32_t top = INT32_MAX, bottom = INT32_MIN;
  for (int32_t row = firstRow; row <= lastRow; ++row)
    for (const GVTreeNode* node = tree->FirstNodeOfRow(row); node && tree->IsVisible(node); node = node->nextInRow) {
      top = std::min(top, gvReportToClientY(in, in->detailBand, node->y, 0));
      bottom = std::max(bottom, gvReportToClientY(in, in->detailBand, node->y + node->height, 0));
    }
  if (top > bottom) return;
  RECT strip = {0, top - 1, in->clientWidth, bottom + 1};
  HRGN clip = CreateRectRgnIndirect(&strip);
  if (clip && detailRegion) CombineRgn(clip, clip, detailRegion, RGN_AND);
  if (clip && !gvPaintMirror(in)) SelectClipRgn(pc->dc, clip);

  TreeOutline outline(in, pc, tree, def);
  outline.CrossFromAbove(tree->FirstNodeOfRow(firstRow), firstRow, lastRow);
  for (int32_t row = firstRow; row <= lastRow; ++row)
    for (const GVTreeNode* node = tree->FirstNodeOfRow(row); node && tree->IsVisible(node); node = node->nextInRow)
      outline.Connect(node, lastRow);
  // The boxes over the lines' ends.
  for (int32_t row = firstRow; row <= lastRow; ++row)
    for (const GVTreeNode* node = tree->FirstNodeOfRow(row); node && tree->IsVisible(node); node = node->nextInRow)
      outline.Box(node);
  if (def->showNodeIcon) {
    const int32_t evalRow = in->evalRow;
    for (int32_t row = firstRow; row <= lastRow; ++row)
      for (const GVTreeNode* node = tree->FirstNodeOfRow(row); node && tree->IsVisible(node); node = node->nextInRow)
        outline.Picture(node);
    in->evalRow = evalRow;
  }

  SelectClipRgn(pc->dc, nullptr);
  if (clip) DeleteObject(clip);
}
