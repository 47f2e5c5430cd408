// Column controls: the group gob that shows one column of the data definition, holding
// one visible member chosen by the column's edit style (a check box, radio buttons, or a
// text with the accent of a drop-down or spin edit), built and rebuilt from the painter
// record; the value lists of check boxes and radio buttons; the group's rectangle.
#pragma once

#include <stdint.h>

#include <string>

#include "canvas/kxdraw.h"
#include "gvengine/gve_walk.h"
#include "layout/control_record.h"
#include "layout/data_definition.h"
#include "layout/painter_context.h"

// Edit style flags of a column's record: the style, then its option bits.
#define GV_EDIT_EDIT 0x1
#define GV_EDIT_DDLB 0x2
#define GV_EDIT_CHECKBOX 0x4
#define GV_EDIT_RADIOBUTTONS 0x8
#define GV_EDIT_DDDW 0x10
#define GV_EDIT_EDITMASK 0x20
#define GV_EDIT_INKEDIT 0x40
#define GV_EDIT_RICHEDIT 0x80

// What builds or rebuilds a column control. The attribute records are optional: a rebuild
// takes the missing ones from the group's current visible member.
typedef struct GvColumnRequest {
  GvPainterContext* context;
  KXDrawBand* band;
  KXDrawGob* group;         // the control to rebuild in place, or null
  GvControlRecord* record;  // used when no group is given
  const KXDrawBackground* background;
  const uint32_t* tooltip;
  const int32_t* transparency;
  KXDrawAttribute* font;
  KXDrawAttribute* bk;
  uint32_t textColor;
  int32_t x, y, height, width;  // report units
  int32_t positioning;          // 1: the control spans its layout column
} GvColumnRequest;

// Builds the control's gobs: the group gob, or null when the canvas made none.
KXDrawGob* pgvCreateColumnControl(const GvColumnRequest* request);
// The display texts of a value list ("Yes\tY/No\tN"): a leading "/" skipped, "//" one
// "/", a TAB ending the display text of its item. An empty list for no text; null only
// when the pool has no room.
GvTextList* pgvSplitValueList(GvPainterContext* context, const wchar_t* text);
void pgvFreeValueList(GvPainterContext* context, GvTextList* list);
// The edit style flags a column control of the walk has (its style and option bits), and
// the radio buttons' columns across.
uint32_t pgvColumnEditStyle(GveWalk* walk, int item, int16_t* columnsAcross);
// The option settings of the edit style flags as attribute text: " NAME.OPTION=yes" or
// "=no" for every option of the style, and its case ("upper", "lower" or "any") when it has
// one; empty without a name.
std::wstring pgvEditStyleOptionText(const wchar_t* name, uint32_t editStyle);
// The accent a text member shows for the edit style flags (a border code 7-12), 0 for none.
int pgvColumnAccent(uint32_t editStyle);
// The data definition's entry of the record's column, or null.
const GvColumnEntry* pgvColumnEntryOf(GvPainterContext* context, const GvControlRecord* record);
// The rectangle of the group's last member in report units: 1 when there is one.
int pgvGetGroupRect(GvPainterContext* context, KXDrawGob* group, RECT* out);
// Sets the first member's rectangle on whole pixels and recomputes the group.
void pgvFitGroupToRect(GvPainterContext* context, KXDrawGob* group, int x, int y, int height, int width);

// The painter's standard background of a colour slot (0-5) of the first (background)
// colour set (`first` 1) or the second (text) set; a value above 5 is the colour itself.
KXDrawAttribute* pgvStandardBackground(GvPainterContext* context, int first, uint32_t slotOrColor);
// Colours the group's visible member: its background (the standard background of slot 3,
// the member's background description taking the colour) or its text colour; check boxes
// and radio buttons keep the group's rectangle.
void pgvSetColumnGroupColor(GvPainterContext* context, KXDrawGob* group, uint32_t color, int background);

// What pgvApplyFontToGroup applies: the face and size it brings (`given`: 1 the face, 2 the
// size), and which of the font's parts take the new values (`apply`: 1 face, 2 size, 4
// weight from the bar's bold, 8 italic, 0x10 strike-out, 0x20 underline).
#define GV_FONT_FACE 0x1
#define GV_FONT_SIZE 0x2
#define GV_FONT_BOLD 0x4
#define GV_FONT_ITALIC 0x8
#define GV_FONT_STRIKE 0x10
#define GV_FONT_UNDERLINE 0x20
typedef struct GvFontRequest {
  const wchar_t* face;
  int16_t size;  // the font height; 0: the painter's default font's
  uint32_t given;
  uint32_t apply;
} GvFontRequest;
// Gives the group's visible member a font made from its current one and the request; the
// size given becomes the painter bar's font height. Check boxes and radio buttons keep the
// group's rectangle. 1 when the font was set.
int pgvApplyFontToGroup(GvPainterContext* context, KXDrawGob* group, const GvFontRequest* request);
