// The text parts of a graph: the title, the legend, the pie labels and the label and value
// texts of its three axes, each with its display attributes (font, colours, alignment,
// auto-size, display format and display expression). The graph's property type reads and
// writes one attribute of one part at a time in the engine's display record of the part,
// keeps the Text page's Alignment and Font.Height items enabled as the part allows, and
// opens the expression dialog of the page's display-expression item.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "kxcommon/kc_string.h"
#include "kxdevcore/kxdevcore_props.h"
#include "propertymodel/gob_types.h"

// Text attribute indexes (a family's position plus 22).
enum GvGraphTextAttribute {
  GV_TEXT_ALIGNMENT = 22,
  GV_TEXT_AUTOSIZE = 23,
  GV_TEXT_BACKCOLOR = 24,
  GV_TEXT_DISPLAY_EXPRESSION = 25,
  GV_TEXT_FONT_CHARSET = 26,
  GV_TEXT_FONT_ESCAPEMENT = 27,
  GV_TEXT_FONT_FACE = 28,
  GV_TEXT_FONT_FAMILY = 29,
  GV_TEXT_FONT_HEIGHT = 30,
  GV_TEXT_FONT_ITALIC = 31,
  GV_TEXT_FONT_ORIENTATION = 32,
  GV_TEXT_FONT_PITCH = 33,
  GV_TEXT_FONT_STRIKETHROUGH = 34,
  GV_TEXT_FONT_UNDERLINE = 35,
  GV_TEXT_FONT_WEIGHT = 36,
  GV_TEXT_FONT_WIDTH = 37,
  GV_TEXT_FORMAT = 38,
  GV_TEXT_TEXTCOLOR = 39
};

// The Text page's item names in the string table.
#define GV_TEXT_ITEM_ALIGNMENT 4322
#define GV_TEXT_ITEM_FONT_HEIGHT 4330
#define GV_TEXT_ITEM_FORMAT 4338

// The prefix of a part's properties on the Text page ("Title." for 1 ... "Pie." for 9);
// null for part 0 and any other number.
const wchar_t* pgvGraphTextPrefixText(int32_t part);

// The state of the graph's property type that the text parts use: the type (whose canvas
// object holds the graph), the property list the type was attached to (or null) and the
// text part chosen on the Text page.
struct GvGraphTextState {
  CMT_GV_TYPE_positionGob* type;  // the graph's property type (painter mode)
  IKX_PropertyList* list;         // not referenced; null before the list attaches
  int32_t part;                   // the Text page's part, 1-9
};

// The engine's graph of the type's canvas object, or null.
void* pgvGraphHandle(CMT_GV_TYPE_positionGob* type);

// TextPartPrefix: the prefix of part 1-9 as a new string (an empty string for any other
// part).
HRESULT pgvGraphTextPartPrefix(int32_t part, IKcString** prefix);
// GetTextAttribute: the value text of attribute `index` (22-39) of `part`. Another index
// answers S_OK with no string. Reading Format offers the display formats of the part's
// class on the type's kept Format item.
HRESULT pgvGraphGetTextAttribute(const GvGraphTextState& state, IKcString** value, int32_t index, int32_t part);
// SetTextAttribute: writes one attribute of `part` and repaints the graph; an AutoSize
// write updates the Text page's items. E_FAIL, with nothing written, for a display
// expression the report does not accept.
HRESULT pgvGraphSetTextAttribute(const GvGraphTextState& state, IKcString* value, int32_t index, int32_t part);
// The display-format class code of a part: the data type 2-5 of the axis of an axis text
// (parts 5-7), else 1 (strings).
int32_t pgvGraphTextFormatCode(void* graph, int32_t part);
// UpdateTextItems: "Dispattr.Alignment" is enabled unless the current part is an axis text
// (5-7); "Dispattr.Font.Height" is enabled exactly when the part is not auto-sized.
void pgvGraphUpdateTextItems(const GvGraphTextState& state);
// OnPropertyCommand of the graph: the "Dispattr.DisplayExpression" item's button opens the
// painter's expression dialog over its value; on OK the item shows the new expression and
// the list's command record (`second`, a KX_PropertyCommand) receives it. Always S_OK.
HRESULT pgvGraphDisplayExpressionCommand(const GvGraphTextState& state, IKX_Property* item, intptr_t second,
                                         int32_t multiple);
