// What the gob modifiers share: a view of the attribute slots a record of each kind
// has, and the modify of the attributes that several kinds have alike.
#pragma once

#include "gobs/gob_keywords.h"
#include "gobs/gob_modify.h"

// Pointers to the slots of one record; null where the kind has no such attribute.
struct GVGobView {
  GVGobRecord* head = nullptr;
  const GVGobKeywordTable* table = nullptr;
  GVExprNode** x = nullptr;  // a line's x1
  GVExprNode** y = nullptr;  // a line's y1
  GVExprNode** width = nullptr;
  GVExprNode** height = nullptr;
  GVExprNode** x2 = nullptr;
  GVExprNode** y2 = nullptr;
  GVExprNode** color = nullptr;
  GVExprNode** alignment = nullptr;
  GVExprNode** border = nullptr;
  GVExprNode** text = nullptr;
  GVExprNode** format = nullptr;
  GVExprNode** expression = nullptr;
  GVExprNode** protect = nullptr;
  GVExprNode** valueIsHtml = nullptr;
  GVExprNode** appendedHtml = nullptr;
  GVExprNode** accessibleName = nullptr;
  GVExprNode** accessibleDescription = nullptr;
  GVExprNode** enabled = nullptr;
  GVExprNode** fileName = nullptr;
  GVExprNode** stretch = nullptr;
  GVExprNode** invert = nullptr;
  GVExprNode** transparentColor = nullptr;
  GVExprNode** rotation = nullptr;
  GVExprNode** page = nullptr;
  GVExprNode** ellipseHeight = nullptr;
  GVExprNode** ellipseWidth = nullptr;
  int32_t* accessibleRole = nullptr;
  int16_t* tabSequence = nullptr;
  GVHtmlLink** link = nullptr;
  uint16_t* bitmapFlags = nullptr;
  GVExprNode** action = nullptr;
  GVExprNode** vTextAlign = nullptr;
  GVExprNode** hTextAlign = nullptr;
  uint16_t* buttonFlags = nullptr;
  void** cachedPicture = nullptr;  // dropped when the picture's attributes change
  GVGobBackground* background = nullptr;
  GVEffectsBlock* effects = nullptr;
  GVFontRecord** font = nullptr;
  GVPenBlock* pen = nullptr;
  GVBrushBlock* brush = nullptr;
  uint16_t widthAxis = GV_AXIS_X;  // none for a rich-text report's computed fields and columns
};

// The view of a record (kinds 0 to 7, 13 and 14; other kinds give a view without slots).
GVGobView gvGobViewOf(GVInstance* instance, GVGobRecord* record);

// Offers the attribute to the view's attribute objects (background, effects,
// tooltip, font, brush, pen): 1 taken, 0 theirs but failed, -1 none took it.
int gvModifyGobAttributeObjects(GVModifyContext* context, const GVGobView& view, const wchar_t* attribute);

// The attributes several kinds share, by the kind table's own upper-case keyword:
// 0 done, 1 failed, -1 not one of them.
int gvModifyCommonAttribute(GVModifyContext* context, const GVGobView& view, const wchar_t* keyword);

// A value of `kind` (an integer with its axis) stored in a gob slot; 0 done, 1 when it
// does not read.
int gvModifyGobValue(GVModifyContext* context, GVGobRecord* gob, GVExprNode** slot, uint16_t kind,
                     uint16_t axis = GV_AXIS_NONE);
