// The label presentation: one detail band designs one label, and the layout repeats
// its objects for every label position of the sheet, each clone bound to the row at
// its position's offset. Positions and sizes are worked out in 32 bits (64 while
// multiplying) so that extreme label attributes never overflow.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <unordered_map>

#include "model/gridvale.h"

struct GVInstance;
struct GVExprNode;

// The most rows one detail band of a label report shows.
#define GV_LABEL_MAX_POSITIONS 30000

// Rows per detail of the instance's label settings: columns x rows, within
// 1 .. GV_LABEL_MAX_POSITIONS.
int32_t gvLabelPositions(const GVInstance* instance);
// The label row and column of position `index` (0-based), following label.topdown.
void gvLabelPosition(const GVInstance* instance, int32_t index, int32_t* row, int32_t* column);
// The cell of position `index` in report units inside the detail band: left and top,
// right = left + label.width + 1, bottom = top + label.height + 1.
RECT gvLabelCell(const GVInstance* instance, int32_t index);
// The outline the label painting draws for position `index`, in pixels inside the
// detail band: the cell converted, the last label row one pixel shorter.
RECT gvLabelOutline(const GVInstance* instance, int32_t index);
// The detail band height of the label settings: label.rows x (label.height +
// label.rows.spacing), never below 0.
int32_t gvLabelDetailHeight(const GVInstance* instance);
// The visibility the instance's report object kept for a designed object of its label
// layout, the record's own when it kept none: the gob layer's designedVisibility
// request (gobs/report_requests.h).
GVExprNode* gvLabelDesignedVisibility(const GVInstance* instance, const GVGobRecord* record);

// The report object of the label style (made for style 2 by the report-object factory).
class GVLabelGV : public GVGridvale {
 public:
  using GVGridvale::GVGridvale;
  void LabelSetup() override { LayoutLabels(); }
  void LabelSettingChanged() override { RemoveLabelClones(); }
  // styles/labels.cpp: the sheet's clones, their removal, and the outlines drawn
  // into `dc` with the detail band's origin at (bandLeft, bandTop).
  void LayoutLabels();
  void RemoveLabelClones();
  void PaintLabelShapes(HDC dc, int32_t bandLeft, int32_t bandTop) override;
  // The designed visibility of a hidden label object, else the record's own.
  GVExprNode* DesignedVisibility(const GVGobRecord* record) const;

 private:
  // A clone of a detail object for label position `index` (0-based), kept inside the
  // position's cell; null when memory ran out.
  GVGobRecord* CloneGobForLabel(GVGobRecord* designed, int32_t index, GVExprNode* visibility, GVExprNode* hidden);
  void ClampGobIntoLabel(GVGobRecord* clone, int32_t index, GVExprNode* hidden);
  void ClampLineIntoLabel(GVGobRecord* clone, int32_t index);
  // Takes a clone's record out of the detail band's record list.
  void UnlinkLabelRecord(GVGobRecord* clone);
  // The label report hides its designed objects behind the clones; each keeps the
  // visibility it was designed with here, for the writers and for the next layout.
  void KeepDesignedVisibility(GVGobRecord* designed);
  void RestoreDesignedVisibilities();

  GVExprNode* labelHidden_ = nullptr;  // "0", shared by every hidden object
  std::unordered_map<const GVGobRecord*, GVExprNode*> designedVisibility_;
};
