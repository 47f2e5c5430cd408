/*
 * Holds the sorted keyword lists of the gob kinds and of the attribute groups beside them, and
 * finds a word in one of them in any letter case. Each list is turned at compile time into a table
 * that pairs it with a hash index. A lookup first holds the word's marks against the table, then
 * probes the index, or searches by halves when there is no index or the word is not ASCII. A word
 * that is not found and starts with ddgv. is tried once more under dddw. The tables are constant,
 * so lookups share no changing state.
 */
#include "gobs/gob_keywords.h"

#include <wchar.h>

#include <iterator>

namespace {

// The second value of an entry is the token a lookup yields; the third plays no part in the
// lookups here. Token 0 is missing because the mode word exists only in the prefixed lists below.
// The entries stand in the order of their lower-case names, which the search by halves needs,
// while the tokens need not follow that order.
constexpr GVGobKeyword kBackground[] = {
    {L"BRUSHMODE", 1, 1},
    {L"COLOR", 2, 1},
    {L"GRADIENT.ANGLE", 6, 1},
    {L"GRADIENT.COLOR", 4, 1},
    {L"GRADIENT.FOCUS", 10, 1},
    {L"GRADIENT.REPETITION.COUNT", 8, 1},
    {L"GRADIENT.REPETITION.LENGTH", 9, 1},
    {L"GRADIENT.REPETITION.MODE", 7, 1},
    {L"GRADIENT.SCALE", 11, 1},
    {L"GRADIENT.SPREAD", 12, 1},
    {L"GRADIENT.TRANSPARENCY", 5, 1},
    {L"TRANSPARENCY", 3, 1},
};
// Carries the same token for the same attribute as kBackground: BACKGROUND.COLOR and COLOR both
// give 2, BACKGROUND.GRADIENT.ANGLE and GRADIENT.ANGLE both give 6. MODE adds token 0. The header
// and trailer lists repeat these numbers, so a change in one list puts it out of step with the
// others.
constexpr GVGobKeyword kGobBackground[] = {
    {L"BACKGROUND.BRUSHMODE", 1, 1},
    {L"BACKGROUND.COLOR", 2, 1},
    {L"BACKGROUND.GRADIENT.ANGLE", 6, 1},
    {L"BACKGROUND.GRADIENT.COLOR", 4, 1},
    {L"BACKGROUND.GRADIENT.FOCUS", 10, 1},
    {L"BACKGROUND.GRADIENT.REPETITION.COUNT", 8, 1},
    {L"BACKGROUND.GRADIENT.REPETITION.LENGTH", 9, 1},
    {L"BACKGROUND.GRADIENT.REPETITION.MODE", 7, 1},
    {L"BACKGROUND.GRADIENT.SCALE", 11, 1},
    {L"BACKGROUND.GRADIENT.SPREAD", 12, 1},
    {L"BACKGROUND.GRADIENT.TRANSPARENCY", 5, 1},
    {L"BACKGROUND.MODE", 0, 1},
    {L"BACKGROUND.TRANSPARENCY", 3, 1},
};
constexpr GVGobKeyword kHeaderBackground[] = {
    {L"HEADER.BRUSHMODE", 1, 1},
    {L"HEADER.COLOR", 2, 1},
    {L"HEADER.GRADIENT.ANGLE", 6, 1},
    {L"HEADER.GRADIENT.COLOR", 4, 1},
    {L"HEADER.GRADIENT.FOCUS", 10, 1},
    {L"HEADER.GRADIENT.REPETITION.COUNT", 8, 1},
    {L"HEADER.GRADIENT.REPETITION.LENGTH", 9, 1},
    {L"HEADER.GRADIENT.REPETITION.MODE", 7, 1},
    {L"HEADER.GRADIENT.SCALE", 11, 1},
    {L"HEADER.GRADIENT.SPREAD", 12, 1},
    {L"HEADER.GRADIENT.TRANSPARENCY", 5, 1},
    {L"HEADER.MODE", 0, 1},
    {L"HEADER.TRANSPARENCY", 3, 1},
};
// A token alone does not tell header from trailer, as both lists give 2 for their color, so the
// caller has to remember which table it came from.
constexpr GVGobKeyword kTrailerBackground[] = {
    {L"TRAILER.BRUSHMODE", 1, 1},
    {L"TRAILER.COLOR", 2, 1},
    {L"TRAILER.GRADIENT.ANGLE", 6, 1},
    {L"TRAILER.GRADIENT.COLOR", 4, 1},
    {L"TRAILER.GRADIENT.FOCUS", 10, 1},
    {L"TRAILER.GRADIENT.REPETITION.COUNT", 8, 1},
    {L"TRAILER.GRADIENT.REPETITION.LENGTH", 9, 1},
    {L"TRAILER.GRADIENT.REPETITION.MODE", 7, 1},
    {L"TRAILER.GRADIENT.SCALE", 11, 1},
    {L"TRAILER.GRADIENT.SPREAD", 12, 1},
    {L"TRAILER.GRADIENT.TRANSPARENCY", 5, 1},
    {L"TRAILER.MODE", 0, 1},
    {L"TRAILER.TRANSPARENCY", 3, 1},
};
// The ink picture gob offers this table to its section reader beside its own, so these words must
// not clash with those of a gob kind; the common TOOLTIP. prefix sees to that.
constexpr GVGobKeyword kTooltip[] = {
    {L"TOOLTIP.BACKCOLOR", 5, 1},
    {L"TOOLTIP.DELAY.INITIAL", 10, 1},
    {L"TOOLTIP.DELAY.VISIBLE", 9, 1},
    {L"TOOLTIP.ENABLED", 0, 1},
    {L"TOOLTIP.HASCLOSEBUTTON", 11, 1},
    {L"TOOLTIP.ICON", 6, 1},
    {L"TOOLTIP.ISBUBBLE", 3, 1},
    {L"TOOLTIP.MAXWIDTH", 7, 1},
    {L"TOOLTIP.POSITION", 12, 1},
    {L"TOOLTIP.TEXTCOLOR", 4, 1},
    {L"TOOLTIP.TIP", 1, 1},
    {L"TOOLTIP.TITLE", 2, 1},
    {L"TOOLTIP.TRANSPARENCY", 8, 1},
};
// TRANSPARENCY is 0 here and 3 in kBackground: a token has a meaning only together with the table
// that gave it.
constexpr GVGobKeyword kEffects[] = {
    {L"BLUR", 1, 1},
    {L"TRANSPARENCY", 0, 1},
};
constexpr GVGobKeyword kFont[] = {
    {L"FONT.CHARSET", 0, 1},       {L"FONT.ESCAPEMENT", 11, 1}, {L"FONT.FACE", 1, 1},         {L"FONT.FAMILY", 2, 1},
    {L"FONT.HEIGHT", 3, 1},        {L"FONT.ITALIC", 4, 1},      {L"FONT.ORIENTATION", 10, 1}, {L"FONT.PITCH", 5, 1},
    {L"FONT.STRIKETHROUGH", 6, 1}, {L"FONT.UNDERLINE", 9, 1},   {L"FONT.WEIGHT", 7, 1},       {L"FONT.WIDTH", 8, 1},
};
constexpr GVGobKeyword kPen[] = {
    {L"PEN.COLOR", 2, 1},
    {L"PEN.STYLE", 0, 1},
    {L"PEN.WIDTH", 1, 1},
};
constexpr GVGobKeyword kBrush[] = {
    {L"BRUSH.COLOR", 1, 1},
    {L"BRUSH.HATCH", 0, 1},
};
// The tokens count up in name order from 0 to 33, except SIZETODISPLAY, which has 34 and leaves 23
// to 33 to the words after it. A word added with the next free number likewise leaves the other
// tokens as they are.
constexpr GVGobKeyword kBitmap[] = {
    {L"ACCESSIBLEDESCRIPTION", 0, 1},
    {L"ACCESSIBLENAME", 1, 1},
    {L"ACCESSIBLEROLE", 2, 1},
    {L"ATTRIBUTES", 3, 1},
    {L"BAND", 4, 1},
    {L"BORDER", 5, 1},
    {L"ENABLED", 6, 1},
    {L"FILENAME", 7, 1},
    {L"FOCUSRECTANGLE", 8, 1},
    {L"HEIGHT", 9, 1},
    {L"HIDESNAKED", 10, 1},
    {L"HTML.APPENDEDHTML", 11, 1},
    {L"HTML.LINK", 12, 1},
    {L"HTML.LINKARGS", 13, 1},
    {L"HTML.LINKTARGET", 14, 1},
    {L"INVERT", 15, 1},
    {L"MOVEABLE", 16, 1},
    {L"NAME", 17, 1},
    {L"ORIGINALSIZE", 18, 1},
    {L"PAGE", 19, 1},
    {L"POINTER", 20, 1},
    {L"RESIZEABLE", 21, 1},
    {L"ROTATION", 22, 1},
    {L"SIZETODISPLAY", 34, 1},
    {L"SLIDELEFT", 23, 1},
    {L"SLIDEUP", 24, 1},
    {L"STRETCH", 25, 1},
    {L"TABSEQUENCE", 26, 1},
    {L"TAG", 27, 1},
    {L"TRANSPARENTCOLOR", 28, 1},
    {L"TYPE", 29, 1},
    {L"VISIBLE", 30, 1},
    {L"WIDTH", 31, 1},
    {L"X", 32, 1},
    {L"Y", 33, 1},
};
// ACCENT and BORDER share token 6, so code that switches on the token treats them as one
// attribute, while code that needs the word itself must look at the entry's name. The list thus
// has 35 entries for the 34 tokens 0 to 33.
constexpr GVGobKeyword kText[] = {
    {L"ACCENT", 6, 0},
    {L"ACCESSIBLEDESCRIPTION", 0, 1},
    {L"ACCESSIBLENAME", 1, 1},
    {L"ACCESSIBLEROLE", 2, 1},
    {L"ALIGNMENT", 5, 1},
    {L"ATTRIBUTES", 3, 1},
    {L"BAND", 15, 1},
    {L"BORDER", 6, 1},
    {L"COLOR", 4, 1},
    {L"ENABLED", 30, 1},
    {L"FOCUSRECTANGLE", 32, 1},
    {L"HEIGHT", 11, 1},
    {L"HEIGHT.AUTOSIZE", 12, 1},
    {L"HEIGHT.HASMINHEIGHT", 13, 0},
    {L"HIDESNAKED", 23, 0},
    {L"HTML.APPENDEDHTML", 29, 1},
    {L"HTML.LINK", 25, 1},
    {L"HTML.LINKARGS", 27, 1},
    {L"HTML.LINKTARGET", 26, 1},
    {L"HTML.VALUEISHTML", 28, 1},
    {L"MOVEABLE", 17, 1},
    {L"NAME", 7, 1},
    {L"POINTER", 8, 1},
    {L"RESIZEABLE", 16, 1},
    {L"SIZETODISPLAY", 33, 1},
    {L"SLIDELEFT", 21, 1},
    {L"SLIDEUP", 22, 1},
    {L"TABSEQUENCE", 31, 1},
    {L"TAG", 18, 1},
    {L"TEXT", 20, 1},
    {L"TYPE", 19, 1},
    {L"VISIBLE", 24, 1},
    {L"WIDTH", 14, 1},
    {L"X", 9, 1},
    {L"Y", 10, 1},
};
// Has every word of kText but TEXT, though not its numbers: COLOR is 4 there and 5 here, BAND 15
// there and 18 here. ACCENT is again a second name for BORDER, both with 19, which makes 41
// entries for tokens 0 to 39.
constexpr GVGobKeyword kCompute[] = {
    {L"ACCENT", 19, 0},
    {L"ACCESSIBLEDESCRIPTION", 0, 1},
    {L"ACCESSIBLENAME", 1, 1},
    {L"ACCESSIBLEROLE", 2, 1},
    {L"ALIGNMENT", 17, 1},
    {L"ATTRIBUTES", 3, 1},
    {L"BAND", 18, 1},
    {L"BORDER", 19, 1},
    {L"COLOR", 5, 1},
    {L"COLTYPE", 6, 1},
    {L"CROSSTAB.REPEAT", 28, 0},
    {L"ENABLED", 36, 1},
    {L"EXPRESSION", 4, 1},
    {L"FOCUSRECTANGLE", 38, 1},
    {L"FORMAT", 16, 1},
    {L"HEIGHT", 11, 1},
    {L"HEIGHT.AUTOSIZE", 12, 1},
    {L"HEIGHT.HASMINHEIGHT", 13, 0},
    {L"HIDESNAKED", 27, 0},
    {L"HTML.APPENDEDHTML", 35, 1},
    {L"HTML.LINK", 31, 1},
    {L"HTML.LINKARGS", 33, 1},
    {L"HTML.LINKTARGET", 32, 1},
    {L"HTML.VALUEISHTML", 34, 1},
    {L"LINEREMOVE", 29, 1},
    {L"MOVEABLE", 22, 1},
    {L"MULTILINE", 30, 1},
    {L"NAME", 7, 1},
    {L"POINTER", 8, 1},
    {L"RESIZEABLE", 23, 1},
    {L"SIZETODISPLAY", 39, 1},
    {L"SLIDELEFT", 24, 1},
    {L"SLIDEUP", 25, 1},
    {L"TABSEQUENCE", 37, 1},
    {L"TAG", 20, 1},
    {L"TYPE", 21, 1},
    {L"VISIBLE", 26, 1},
    {L"WIDTH", 14, 1},
    {L"WIDTH.AUTOSIZE", 15, 1},
    {L"X", 9, 1},
    {L"Y", 10, 1},
};
constexpr GVGobKeyword kCrosstab[] = {
    {L"ACCESSIBLEDESCRIPTION", 0, 1},
    {L"ACCESSIBLENAME", 1, 1},
    {L"ACCESSIBLEROLE", 2, 1},
    {L"BAND", 3, 0},
    {L"COLUMNS", 4, 1},
    {L"CROSSTABONLY", 5, 0},
    {L"ROWS", 6, 1},
    {L"SOURCENAMES", 7, 0},
    {L"VALUES", 8, 1},
};

// BORDER has token 0 and the accessible words start at 1, unlike kText, where
// ACCESSIBLEDESCRIPTION is 0. No word has 17, so the tokens reach 25 with only 25 entries; an
// array indexed by token needs 26 places.
constexpr GVGobKeyword kGroupBox[] = {
    {L"ACCESSIBLEDESCRIPTION", 1, 1},
    {L"ACCESSIBLENAME", 2, 1},
    {L"ACCESSIBLEROLE", 3, 1},
    {L"ATTRIBUTES", 4, 1},
    {L"BAND", 13, 1},
    {L"BORDER", 0, 1},
    {L"COLOR", 6, 1},
    {L"HEIGHT", 10, 1},
    {L"HEIGHT.AUTOSIZE", 24, 1},
    {L"HIDESNAKED", 11, 0},
    {L"MOVEABLE", 16, 1},
    {L"NAME", 5, 1},
    {L"POINTER", 7, 1},
    {L"RESIZEABLE", 14, 1},
    {L"RIGHTTOLEFT", 15, 1},
    {L"SIZETODISPLAY", 25, 1},
    {L"SLIDELEFT", 21, 1},
    {L"SLIDEUP", 22, 1},
    {L"TAG", 18, 1},
    {L"TEXT", 19, 1},
    {L"TYPE", 20, 1},
    {L"VISIBLE", 23, 1},
    {L"WIDTH", 12, 1},
    {L"X", 8, 1},
    {L"Y", 9, 1},
};
constexpr GVGobKeyword kButton[] = {
    {L"ACCESSIBLEDESCRIPTION", 1, 1},
    {L"ACCESSIBLENAME", 2, 1},
    {L"ACCESSIBLEROLE", 3, 1},
    {L"ACTION", 4, 1},
    {L"ATTRIBUTES", 5, 1},
    {L"BAND", 20, 1},
    {L"BORDER", 0, 1},
    {L"COLOR", 7, 1},
    {L"DEFAULTPICTURE", 9, 1},
    {L"ENABLED", 11, 1},
    {L"FILENAME", 12, 1},
    {L"HEIGHT", 15, 1},
    {L"HIDESNAKED", 16, 0},
    {L"HTEXTALIGN", 17, 1},
    {L"MOVEABLE", 18, 1},
    {L"NAME", 6, 1},
    {L"ORIGINALSIZE", 10, 1},
    {L"PAGE", 19, 1},
    {L"POINTER", 8, 1},
    {L"RESIZEABLE", 21, 1},
    {L"ROTATION", 22, 1},
    {L"SIZETODISPLAY", 34, 1},
    {L"SLIDELEFT", 28, 1},
    {L"SLIDEUP", 29, 1},
    {L"SUPPRESSEVENTPROCESSING", 30, 1},
    {L"TABSEQUENCE", 23, 1},
    {L"TAG", 24, 1},
    {L"TEXT", 25, 1},
    {L"TRANSPARENTCOLOR", 26, 1},
    {L"TYPE", 27, 1},
    {L"VISIBLE", 31, 1},
    {L"VTEXTALIGN", 32, 1},
    {L"WIDTH", 33, 1},
    {L"X", 13, 1},
    {L"Y", 14, 1},
};
// Has the same seventeen words as kRect under other numbers, for example X 1, Y 2 and HEIGHT 3
// against 6, 7 and 8. Handing a token found in one of the two tables to code written for the other
// would pick the wrong attribute.
constexpr GVGobKeyword kEllipse[] = {
    {L"ATTRIBUTES", 0, 1}, {L"BAND", 6, 1},    {L"HEIGHT", 3, 1},      {L"HIDESNAKED", 14, 0},    {L"MOVEABLE", 11, 1},
    {L"NAME", 4, 1},       {L"POINTER", 5, 1}, {L"RESIZEABLE", 10, 1}, {L"SIZETODISPLAY", 16, 1}, {L"SLIDELEFT", 12, 1},
    {L"SLIDEUP", 13, 1},   {L"TAG", 7, 1},     {L"TYPE", 8, 1},        {L"VISIBLE", 15, 1},       {L"WIDTH", 9, 1},
    {L"X", 1, 1},          {L"Y", 2, 1},
};
// The thirteen words that this list and kLine have in common carry the same tokens. The numbers 6
// to 9 differ in use: X, Y, HEIGHT and WIDTH here, the four end coordinates there.
constexpr GVGobKeyword kRect[] = {
    {L"ATTRIBUTES", 0, 1}, {L"BAND", 3, 1},    {L"HEIGHT", 8, 1},      {L"HIDESNAKED", 14, 0},    {L"MOVEABLE", 11, 1},
    {L"NAME", 1, 1},       {L"POINTER", 2, 1}, {L"RESIZEABLE", 10, 1}, {L"SIZETODISPLAY", 16, 1}, {L"SLIDELEFT", 12, 1},
    {L"SLIDEUP", 13, 1},   {L"TAG", 4, 1},     {L"TYPE", 5, 1},        {L"VISIBLE", 15, 1},       {L"WIDTH", 9, 1},
    {L"X", 6, 1},          {L"Y", 7, 1},
};
constexpr GVGobKeyword kRoundRect[] = {
    {L"ATTRIBUTES", 0, 1},
    {L"BAND", 3, 1},
    {L"ELLIPSEHEIGHT", 12, 1},
    {L"ELLIPSEWIDTH", 13, 1},
    {L"HEIGHT", 10, 1},
    {L"HIDESNAKED", 16, 0},
    {L"MOVEABLE", 7, 1},
    {L"NAME", 1, 1},
    {L"POINTER", 2, 1},
    {L"RESIZEABLE", 6, 1},
    {L"SIZETODISPLAY", 18, 1},
    {L"SLIDELEFT", 14, 1},
    {L"SLIDEUP", 15, 1},
    {L"TAG", 4, 1},
    {L"TYPE", 5, 1},
    {L"VISIBLE", 17, 1},
    {L"WIDTH", 11, 1},
    {L"X", 8, 1},
    {L"Y", 9, 1},
};
// By name the order is X1, X2, Y1, Y2, but the tokens go point by point: X1 has 6, Y1 7, X2 8 and
// Y2 9.
constexpr GVGobKeyword kLine[] = {
    {L"ATTRIBUTES", 0, 1}, {L"BAND", 3, 1},     {L"HIDESNAKED", 14, 0}, {L"MOVEABLE", 11, 1},
    {L"NAME", 1, 1},       {L"POINTER", 2, 1},  {L"RESIZEABLE", 10, 1}, {L"SIZETODISPLAY", 16, 1},
    {L"SLIDELEFT", 12, 1}, {L"SLIDEUP", 13, 1}, {L"TAG", 4, 1},         {L"TYPE", 5, 1},
    {L"VISIBLE", 15, 1},   {L"X1", 6, 1},       {L"X2", 8, 1},          {L"Y1", 7, 1},
    {L"Y2", 9, 1},
};
// The order follows lower-case letters: EDITMASK.DDCAL_TRAILINGTEXTCOLOR comes before
// EDITMASK.DDCALENDAR because the underscore (95) sorts before e (101), though it would sort after
// E (69). A dot or a digit sorts before a letter, so HEIGHT.AUTOSIZE follows HEIGHT at once and
// CHECKBOX.3D opens its group. An entry out of place could be missed by the search by halves.
// CHECKBOX.3D and CHECKBOX.THREED have constants of their own, whereas ACCENT uses that of BORDER.
constexpr GVGobKeyword kColumn[] = {
    {L"ACCELERATOR", GV_CK_ACCELERATOR, 1},
    {L"ACCENT", GV_CK_BORDER, 0},
    {L"ACCESSIBLEDESCRIPTION", GV_CK_ACCESSIBLEDESCRIPTION, 1},
    {L"ACCESSIBLENAME", GV_CK_ACCESSIBLENAME, 1},
    {L"ACCESSIBLEROLE", GV_CK_ACCESSIBLEROLE, 1},
    {L"ALIGNMENT", GV_CK_ALIGNMENT, 1},
    {L"ATTRIBUTES", GV_CK_ATTRIBUTES, 1},
    {L"BAND", GV_CK_BAND, 1},
    {L"BINARYHEX", GV_CK_BINARYHEX, 1},
    {L"BITMAPNAME", GV_CK_BITMAPNAME, 1},
    {L"BORDER", GV_CK_BORDER, 1},
    {L"CHECKBOX.3D", GV_CK_CHECKBOX_3D, 1},
    {L"CHECKBOX.LEFTTEXT", GV_CK_CHECKBOX_LEFTTEXT, 1},
    {L"CHECKBOX.OFF", GV_CK_CHECKBOX_OFF, 1},
    {L"CHECKBOX.ON", GV_CK_CHECKBOX_ON, 1},
    {L"CHECKBOX.OTHER", GV_CK_CHECKBOX_OTHER, 1},
    {L"CHECKBOX.SCALE", GV_CK_CHECKBOX_SCALE, 1},
    {L"CHECKBOX.TEXT", GV_CK_CHECKBOX_TEXT, 1},
    {L"CHECKBOX.THREED", GV_CK_CHECKBOX_THREED, 1},
    {L"COLOR", GV_CK_COLOR, 1},
    {L"COLTYPE", GV_CK_COLTYPE, 1},
    {L"COMPUTE", GV_CK_COMPUTE, 1},
    {L"CRITERIA.DIALOG", GV_CK_CRITERIA_DIALOG, 1},
    {L"CRITERIA.OVERRIDE_EDIT", GV_CK_CRITERIA_OVERRIDE_EDIT, 1},
    {L"CRITERIA.REQUIRED", GV_CK_CRITERIA_REQUIRED, 1},
    {L"CROSSTAB.REPEAT", GV_CK_CROSSTAB_REPEAT, 0},
    {L"DBALIAS", GV_CK_DBALIAS, 1},
    {L"DBNAME", GV_CK_DBNAME, 1},
    {L"DDDW.ALLOWEDIT", GV_CK_DDDW_ALLOWEDIT, 1},
    {L"DDDW.AUTOHSCROLL", GV_CK_DDDW_AUTOHSCROLL, 1},
    {L"DDDW.AUTORETRIEVE", GV_CK_DDDW_AUTORETRIEVE, 1},
    {L"DDDW.CASE", GV_CK_DDDW_CASE, 1},
    {L"DDDW.DATACOLUMN", GV_CK_DDDW_DATACOLUMN, 1},
    {L"DDDW.DISPLAYCOLUMN", GV_CK_DDDW_DISPLAYCOLUMN, 1},
    {L"DDDW.HSCROLLBAR", GV_CK_DDDW_HSCROLLBAR, 1},
    {L"DDDW.HSPLITSCROLL", GV_CK_DDDW_HSPLITSCROLL, 1},
    {L"DDDW.IMEMODE", GV_CK_DDDW_IMEMODE, 1},
    {L"DDDW.LIMIT", GV_CK_DDDW_LIMIT, 1},
    {L"DDDW.LINES", GV_CK_DDDW_LINES, 1},
    {L"DDDW.NAME", GV_CK_DDDW_NAME, 1},
    {L"DDDW.NILISNULL", GV_CK_DDDW_NILISNULL, 1},
    {L"DDDW.PERCENTWIDTH", GV_CK_DDDW_PERCENTWIDTH, 1},
    {L"DDDW.REQUIRED", GV_CK_DDDW_REQUIRED, 1},
    {L"DDDW.SHOWLIST", GV_CK_DDDW_SHOWLIST, 1},
    {L"DDDW.USEASBORDER", GV_CK_DDDW_USEASBORDER, 1},
    {L"DDDW.VSCROLLBAR", GV_CK_DDDW_VSCROLLBAR, 1},
    {L"DDLB.ALLOWEDIT", GV_CK_DDLB_ALLOWEDIT, 1},
    {L"DDLB.AUTOHSCROLL", GV_CK_DDLB_AUTOHSCROLL, 1},
    {L"DDLB.CASE", GV_CK_DDLB_CASE, 1},
    {L"DDLB.IMEMODE", GV_CK_DDLB_IMEMODE, 1},
    {L"DDLB.LIMIT", GV_CK_DDLB_LIMIT, 1},
    {L"DDLB.NILISNULL", GV_CK_DDLB_NILISNULL, 1},
    {L"DDLB.REQUIRED", GV_CK_DDLB_REQUIRED, 1},
    {L"DDLB.SHOWLIST", GV_CK_DDLB_SHOWLIST, 1},
    {L"DDLB.SORTED", GV_CK_DDLB_SORTED, 1},
    {L"DDLB.USEASBORDER", GV_CK_DDLB_USEASBORDER, 1},
    {L"DDLB.VSCROLLBAR", GV_CK_DDLB_VSCROLLBAR, 1},
    {L"EDIT.AUTOHSCROLL", GV_CK_EDIT_AUTOHSCROLL, 1},
    {L"EDIT.AUTOSELECT", GV_CK_EDIT_AUTOSELECT, 1},
    {L"EDIT.AUTOVSCROLL", GV_CK_EDIT_AUTOVSCROLL, 1},
    {L"EDIT.CASE", GV_CK_EDIT_CASE, 1},
    {L"EDIT.CODETABLE", GV_CK_EDIT_CODETABLE, 1},
    {L"EDIT.DISPLAYONLY", GV_CK_EDIT_DISPLAYONLY, 1},
    {L"EDIT.FOCUSRECTANGLE", GV_CK_EDIT_FOCUSRECTANGLE, 1},
    {L"EDIT.FORMAT", GV_CK_EDIT_FORMAT, 1},
    {L"EDIT.HSCROLLBAR", GV_CK_EDIT_HSCROLLBAR, 1},
    {L"EDIT.IMEMODE", GV_CK_EDIT_IMEMODE, 1},
    {L"EDIT.LIMIT", GV_CK_EDIT_LIMIT, 1},
    {L"EDIT.NAME", GV_CK_EDIT_NAME, 1},
    {L"EDIT.NILISNULL", GV_CK_EDIT_NILISNULL, 1},
    {L"EDIT.PASSWORD", GV_CK_EDIT_PASSWORD, 1},
    {L"EDIT.REQUIRED", GV_CK_EDIT_REQUIRED, 1},
    {L"EDIT.STYLE", GV_CK_EDIT_STYLE, 1},
    {L"EDIT.USEELLIPSIS", GV_CK_EDIT_USEELLIPSIS, 1},
    {L"EDIT.VALIDATECODE", GV_CK_EDIT_VALIDATECODE, 1},
    {L"EDIT.VSCROLLBAR", GV_CK_EDIT_VSCROLLBAR, 1},
    {L"EDITMASK.AUTOSKIP", GV_CK_EDITMASK_AUTOSKIP, 1},
    {L"EDITMASK.CODETABLE", GV_CK_EDITMASK_CODETABLE, 1},
    {L"EDITMASK.DDCAL_ALIGNRIGHT", GV_CK_EDITMASK_DDCAL_ALIGNRIGHT, 1},
    {L"EDITMASK.DDCAL_BACKCOLOR", GV_CK_EDITMASK_DDCAL_BACKCOLOR, 1},
    {L"EDITMASK.DDCAL_TEXTCOLOR", GV_CK_EDITMASK_DDCAL_TEXTCOLOR, 1},
    {L"EDITMASK.DDCAL_TITLEBACKCOLOR", GV_CK_EDITMASK_DDCAL_TITLEBACKCOLOR, 1},
    {L"EDITMASK.DDCAL_TITLETEXTCOLOR", GV_CK_EDITMASK_DDCAL_TITLETEXTCOLOR, 1},
    {L"EDITMASK.DDCAL_TRAILINGTEXTCOLOR", GV_CK_EDITMASK_DDCAL_TRAILINGTEXTCOLOR, 1},
    {L"EDITMASK.DDCALENDAR", GV_CK_EDITMASK_DDCALENDAR, 1},
    {L"EDITMASK.FOCUSRECTANGLE", GV_CK_EDITMASK_FOCUSRECTANGLE, 1},
    {L"EDITMASK.IMEMODE", GV_CK_EDITMASK_IMEMODE, 1},
    {L"EDITMASK.MASK", GV_CK_EDITMASK_MASK, 1},
    {L"EDITMASK.READONLY", GV_CK_EDITMASK_READONLY, 1},
    {L"EDITMASK.REQUIRED", GV_CK_EDITMASK_REQUIRED, 1},
    {L"EDITMASK.SPIN", GV_CK_EDITMASK_SPIN, 1},
    {L"EDITMASK.SPININCR", GV_CK_EDITMASK_SPININCR, 1},
    {L"EDITMASK.SPINRANGE", GV_CK_EDITMASK_SPINRANGE, 1},
    {L"EDITMASK.USEELLIPSIS", GV_CK_EDITMASK_USEELLIPSIS, 1},
    {L"EDITMASK.USEFORMAT", GV_CK_EDITMASK_USEFORMAT, 1},
    {L"ENABLED", GV_CK_ENABLED, 1},
    {L"FOCUSRECTANGLE", GV_CK_FOCUSRECTANGLE, 1},
    {L"FORMAT", GV_CK_FORMAT, 1},
    {L"HEIGHT", GV_CK_HEIGHT, 1},
    {L"HEIGHT.AUTOSIZE", GV_CK_HEIGHT_AUTOSIZE, 1},
    {L"HEIGHT.HASMINHEIGHT", GV_CK_HEIGHT_HASMINHEIGHT, 0},
    {L"HIDESNAKED", GV_CK_HIDESNAKED, 0},
    {L"HTML.APPENDEDHTML", GV_CK_HTML_APPENDEDHTML, 1},
    {L"HTML.LINK", GV_CK_HTML_LINK, 1},
    {L"HTML.LINKARGS", GV_CK_HTML_LINKARGS, 1},
    {L"HTML.LINKTARGET", GV_CK_HTML_LINKTARGET, 1},
    {L"HTML.VALUEISHTML", GV_CK_HTML_VALUEISHTML, 1},
    {L"ID", GV_CK_ID, 1},
    {L"IDENTITY", GV_CK_IDENTITY, 1},
    {L"INITIAL", GV_CK_INITIAL, 1},
    {L"INK.ANTIALIASED", GV_CK_INK_ANTIALIASED, 1},
    {L"INK.COLOR", GV_CK_INK_COLOR, 1},
    {L"INK.FITTOCURVE", GV_CK_INK_FITTOCURVE, 1},
    {L"INK.HEIGHT", GV_CK_INK_HEIGHT, 1},
    {L"INK.IGNOREPRESSURE", GV_CK_INK_IGNOREPRESSURE, 1},
    {L"INK.PENTIP", GV_CK_INK_PENTIP, 1},
    {L"INK.RASTEROPERATION", GV_CK_INK_RASTEROPERATION, 1},
    {L"INK.TRANSPARENCY", GV_CK_INK_TRANSPARENCY, 1},
    {L"INK.WIDTH", GV_CK_INK_WIDTH, 1},
    {L"INKEDIT.AUTOHSCROLL", GV_CK_INKEDIT_AUTOHSCROLL, 1},
    {L"INKEDIT.AUTOSELECT", GV_CK_INKEDIT_AUTOSELECT, 1},
    {L"INKEDIT.AUTOVSCROLL", GV_CK_INKEDIT_AUTOVSCROLL, 1},
    {L"INKEDIT.CASE", GV_CK_INKEDIT_CASE, 1},
    {L"INKEDIT.CODETABLE", GV_CK_INKEDIT_CODETABLE, 1},
    {L"INKEDIT.DISPLAYONLY", GV_CK_INKEDIT_DISPLAYONLY, 1},
    {L"INKEDIT.EDITBAR", GV_CK_INKEDIT_EDITBAR, 1},
    {L"INKEDIT.FACTOID", GV_CK_INKEDIT_FACTOID, 1},
    {L"INKEDIT.FOCUSRECTANGLE", GV_CK_INKEDIT_FOCUSRECTANGLE, 1},
    {L"INKEDIT.FORMAT", GV_CK_INKEDIT_FORMAT, 1},
    {L"INKEDIT.HSCROLLBAR", GV_CK_INKEDIT_HSCROLLBAR, 1},
    {L"INKEDIT.IMEMODE", GV_CK_INKEDIT_IMEMODE, 1},
    {L"INKEDIT.INKMODE", GV_CK_INKEDIT_INKMODE, 1},
    {L"INKEDIT.INSERTASTEXT", GV_CK_INKEDIT_INSERTASTEXT, 1},
    {L"INKEDIT.LIMIT", GV_CK_INKEDIT_LIMIT, 1},
    {L"INKEDIT.NILISNULL", GV_CK_INKEDIT_NILISNULL, 1},
    {L"INKEDIT.PASSWORD", GV_CK_INKEDIT_PASSWORD, 1},
    {L"INKEDIT.RECOGNITIONTIMER", GV_CK_INKEDIT_RECOGNITIONTIMER, 1},
    {L"INKEDIT.REQUIRED", GV_CK_INKEDIT_REQUIRED, 1},
    {L"INKEDIT.STATUS", GV_CK_INKEDIT_STATUS, 1},
    {L"INKEDIT.USEMOUSEFORINPUT", GV_CK_INKEDIT_USEMOUSEFORINPUT, 1},
    {L"INKEDIT.VALIDATECODE", GV_CK_INKEDIT_VALIDATECODE, 1},
    {L"INKEDIT.VSCROLLBAR", GV_CK_INKEDIT_VSCROLLBAR, 1},
    {L"INKEDIT.ZOOMFACTOR", GV_CK_INKEDIT_ZOOMFACTOR, 1},
    {L"KEY", GV_CK_KEY, 1},
    {L"LINEREMOVE", GV_CK_LINEREMOVE, 1},
    {L"MOVEABLE", GV_CK_MOVEABLE, 1},
    {L"MULTILINE", GV_CK_MULTILINE, 1},
    {L"NAME", GV_CK_NAME, 1},
    {L"POINTER", GV_CK_POINTER, 1},
    {L"PROTECT", GV_CK_PROTECT, 1},
    {L"RADIOBUTTONS.3D", GV_CK_RADIOBUTTONS_3D, 1},
    {L"RADIOBUTTONS.COLUMNS", GV_CK_RADIOBUTTONS_COLUMNS, 1},
    {L"RADIOBUTTONS.LEFTTEXT", GV_CK_RADIOBUTTONS_LEFTTEXT, 1},
    {L"RADIOBUTTONS.SCALE", GV_CK_RADIOBUTTONS_SCALE, 1},
    {L"RADIOBUTTONS.THREED", GV_CK_RADIOBUTTONS_THREED, 1},
    {L"RESIZEABLE", GV_CK_RESIZEABLE, 1},
    {L"RICHEDIT.AUTOHSCROLL", GV_CK_RICHEDIT_AUTOHSCROLL, 1},
    {L"RICHEDIT.AUTOSELECT", GV_CK_RICHEDIT_AUTOSELECT, 1},
    {L"RICHEDIT.AUTOVSCROLL", GV_CK_RICHEDIT_AUTOVSCROLL, 1},
    {L"RICHEDIT.DISPLAYONLY", GV_CK_RICHEDIT_DISPLAYONLY, 1},
    {L"RICHEDIT.FOCUSRECTANGLE", GV_CK_RICHEDIT_FOCUSRECTANGLE, 1},
    {L"RICHEDIT.HSCROLLBAR", GV_CK_RICHEDIT_HSCROLLBAR, 1},
    {L"RICHEDIT.LIMIT", GV_CK_RICHEDIT_LIMIT, 1},
    {L"RICHEDIT.NILISNULL", GV_CK_RICHEDIT_NILISNULL, 1},
    {L"RICHEDIT.REQUIRED", GV_CK_RICHEDIT_REQUIRED, 1},
    {L"RICHEDIT.VSCROLLBAR", GV_CK_RICHEDIT_VSCROLLBAR, 1},
    {L"RIGHTTOLEFT", GV_CK_RIGHTTOLEFT, 1},
    {L"ROW_IN_DETAIL", GV_CK_ROW_IN_DETAIL, 1},
    {L"SIZETODISPLAY", GV_CK_SIZETODISPLAY, 1},
    {L"SLIDELEFT", GV_CK_SLIDELEFT, 1},
    {L"SLIDEUP", GV_CK_SLIDEUP, 1},
    {L"TABSEQUENCE", GV_CK_TABSEQUENCE, 1},
    {L"TAG", GV_CK_TAG, 1},
    {L"TYPE", GV_CK_TYPE, 1},
    {L"UPDATE", GV_CK_UPDATE, 1},
    {L"UPDATEWHERECLAUSE", GV_CK_UPDATEWHERECLAUSE, 1},
    {L"USEINTERNALLEADING", GV_CK_USEINTERNALLEADING, 1},
    {L"VALIDATION", GV_CK_VALIDATION, 1},
    {L"VALIDATIONMSG", GV_CK_VALIDATIONMSG, 1},
    {L"VALUES", GV_CK_VALUES, 1},
    {L"VISIBLE", GV_CK_VISIBLE, 1},
    {L"WIDTH", GV_CK_WIDTH, 1},
    {L"WIDTH.AUTOSIZE", GV_CK_WIDTH_AUTOSIZE, 1},
    {L"X", GV_CK_X, 1},
    {L"Y", GV_CK_Y, 1},
};

// One index per list, built while compiling. The list is itself the template argument, which ties
// each index to its own list, and the index has static storage, so the table may keep its address
// for the whole run.
template <const auto& entries>
constexpr auto kIndex = gvMakeGobKeywordIndex(entries);

template <const auto& entries>
constexpr GVGobKeywordTable makeTable() {
  // A word goes through the index only when all its characters are below 128, and only ASCII
  // letters are folded there. The check stops the build if a list has a name outside that range.
  static_assert(kIndex<entries>.plain, "keywords are ASCII");
  return gvMakeGobKeywordTable(entries, &kIndex<entries>);
}

static_assert(std::size(kColumn) == 185, "column keywords");
// One less than the entries, because ACCENT and BORDER give the same token. A new word with its
// own token raises both numbers, a second name for a token only the first.
static_assert(GV_CK_TOKEN_COUNT == 184, "column tokens");

}  // namespace

// With constinit the build fails unless the table can be filled before any code runs, so a lookup
// made during the static initialization of another file finds it ready.
constinit const GVGobKeywordTable gvBackgroundKeywords = makeTable<kBackground>();
constinit const GVGobKeywordTable gvGobBackgroundKeywords = makeTable<kGobBackground>();
constinit const GVGobKeywordTable gvHeaderBackgroundKeywords = makeTable<kHeaderBackground>();
constinit const GVGobKeywordTable gvTrailerBackgroundKeywords = makeTable<kTrailerBackground>();
constinit const GVGobKeywordTable gvTooltipKeywords = makeTable<kTooltip>();
constinit const GVGobKeywordTable gvEffectsKeywords = makeTable<kEffects>();
constinit const GVGobKeywordTable gvFontKeywords = makeTable<kFont>();
constinit const GVGobKeywordTable gvPenKeywords = makeTable<kPen>();
constinit const GVGobKeywordTable gvBrushKeywords = makeTable<kBrush>();
constinit const GVGobKeywordTable gvBitmapKeywords = makeTable<kBitmap>();
constinit const GVGobKeywordTable gvButtonKeywords = makeTable<kButton>();
constinit const GVGobKeywordTable gvColumnKeywords = makeTable<kColumn>();
constinit const GVGobKeywordTable gvComputeKeywords = makeTable<kCompute>();
constinit const GVGobKeywordTable gvCrosstabKeywords = makeTable<kCrosstab>();
constinit const GVGobKeywordTable gvEllipseKeywords = makeTable<kEllipse>();
constinit const GVGobKeywordTable gvGroupBoxKeywords = makeTable<kGroupBox>();
constinit const GVGobKeywordTable gvLineKeywords = makeTable<kLine>();
constinit const GVGobKeywordTable gvRectKeywords = makeTable<kRect>();
constinit const GVGobKeywordTable gvRoundRectKeywords = makeTable<kRoundRect>();
constinit const GVGobKeywordTable gvTextKeywords = makeTable<kText>();

// Lets other code go through every table defined in this file without naming each. A new table
// must be added here by hand, for nothing checks the list against the definitions above; the ink
// picture's table is kept with its gob and does not appear.
const GVGobKeywordTable* const gvAllGobKeywordTables[] = {&gvBackgroundKeywords,
                                                          &gvGobBackgroundKeywords,
                                                          &gvHeaderBackgroundKeywords,
                                                          &gvTrailerBackgroundKeywords,
                                                          &gvTooltipKeywords,
                                                          &gvEffectsKeywords,
                                                          &gvFontKeywords,
                                                          &gvPenKeywords,
                                                          &gvBrushKeywords,
                                                          &gvBitmapKeywords,
                                                          &gvButtonKeywords,
                                                          &gvColumnKeywords,
                                                          &gvComputeKeywords,
                                                          &gvCrosstabKeywords,
                                                          &gvEllipseKeywords,
                                                          &gvGroupBoxKeywords,
                                                          &gvLineKeywords,
                                                          &gvRectKeywords,
                                                          &gvRoundRectKeywords,
                                                          &gvTextKeywords};
const int gvAllGobKeywordTableCount = static_cast<int>(std::size(gvAllGobKeywordTables));

namespace {

// Whether a word starts with "ddgv." in any case of its ASCII letters: a test made for
// every word a table turns away, so it folds inline rather than through the run-time's
// locale.
bool hasDropDownPrefix(const wchar_t* name) {
  static const wchar_t kPrefix[] = L"ddgv.";
  // A name shorter than five characters is not read past its end: its closing zero differs from
  // the prefix character at that place and ends the loop. For DD that happens at the third
  // character.
  for (int i = 0; i < 5; ++i) {
    wchar_t c = name[i];
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c + 32);
    if (c != kPrefix[i]) return false;
  }
  return true;
}

}  // namespace

namespace {

// The entry of a word through the table's index: found when the word in lower case is
// an entry's name in lower case, as the search by halves finds it in the sorted table
// (its names are distinct in any case). Words beyond ASCII are searched by halves,
// whose folding covers every letter; so are the words of a table without an index.
const GVKeywordEntry* findEntry(const wchar_t* name, const GVGobKeywordTable& table) {
  // Such a table relies wholly on its entries being sorted; the ink picture's is one, as it names
  // no index.
  if (!table.slots) return gvFindKeyword(name, table.entries, table.count);
  uint32_t hash = 0;
  uint32_t length = 0;
  for (wchar_t c; (c = name[length]) != 0; ++length) {
    if (c >= 0x80) return gvFindKeyword(name, table.entries, table.count);
    // The index must have been built with the same steps and the same folding, or a word would
    // start its probe at the wrong slot. Folding first gives Color and COLOR one hash.
    hash = gvGobKeywordHashStep(hash, gvGobFoldAscii(c));
  }
  // Starts at the slot the hash names and goes on to the next while other words are in the way.
  // The only ends are a match and an empty slot, so the index must keep at least one slot empty,
  // or an unknown word would loop for ever.
  for (uint32_t slot = gvGobKeywordHash(hash, length);; ++slot) {
    // The mask wraps the probe back to the first slot after the last, which needs a slot count
    // that is a power of two: with 8 slots and mask 7, slot 9 reads place 1.
    const uint16_t position = table.slots[slot & table.slotMask];
    // Positions are stored from 1, which leaves 0 free to mean an empty slot. Had the word been in
    // the list, the probe would have met it before this slot.
    if (!position) return nullptr;
    const GVKeywordEntry* entry = &table.entries[position - 1];
    const wchar_t* a = name;
    const wchar_t* b = entry->name;
    while (gvGobFoldAscii(*a) == gvGobFoldAscii(*b) && *a) ++a, ++b;
    // Different words can meet in one slot, so the names are compared in full and both must have
    // ended. Looking for HEIGHT against HEIGHT.AUTOSIZE stops with a dot left over, and the probe
    // goes on to the next slot.
    if (!*a && !*b) return entry;
  }
}

}  // namespace

// For a caller with one word and one table. An indexed table gets marks with all bits set, which
// spares the call of gvGobWordMarks; the other tables get the word's real marks. A null word gives
// null, like a word that is not found.
const GVKeywordEntry* gvGobFindKeyword(const wchar_t* name, const GVGobKeywordTable& table) {
  if (!name) return nullptr;
  // An indexed table answers at once; the others are held against their marks first.
  return table.slots ? gvGobFindKeyword(name, GVGobWordMarks{~uint64_t{0}, ~uint64_t{0}}, table)
                     : gvGobFindKeyword(name, gvGobWordMarks(name), table);
}

// For a caller that tries one word on several tables and works out its marks once. The marks must
// be those of this word or all ones; marks of another word could turn a keyword away before it is
// looked for.
const GVKeywordEntry* gvGobFindKeyword(const wchar_t* name, const GVGobWordMarks& marks,
                                       const GVGobKeywordTable& table) {
  // "ddgv." and its "dddw." have one first letter and one length: a word the marks
  // turn away is no drop-down keyword either.
  if (!name || !gvGobTableMayHold(table, marks)) return nullptr;
  const GVKeywordEntry* entry = findEntry(name, table);
  if (entry || !hasDropDownPrefix(name)) return entry;
  // The drop-down report keywords also go by the prefix "ddgv.", as the painter writes them.
  wchar_t spelled[64] = L"DDDW.";
  // The buffer holds 63 characters and the closing zero, and the new prefix is as long as the old
  // one, so the word's length is also that of the copy. No keyword is lost by the limit:
  // DDDW.DISPLAYCOLUMN, the longest with that prefix here, has 18.
  if (wcslen(name) >= std::size(spelled)) return nullptr;
  // Writes from the sixth character on: ddgv.limit becomes DDDW.limit. The mixed case does not
  // matter, as the lookup folds both sides.
  wcscpy(spelled + 5, name + 5);
  // The entry that comes back is named DDDW.LIMIT, so a caller that compares entry names need not
  // know of the second prefix.
  return findEntry(spelled, table);
}

// For callers that need just the number. A missing word gives -1 because 0 is a real token, such
// as that of TOOLTIP.ENABLED; BORDER and ACCENT cannot be told apart from this result.
int gvGobLookupKeyword(const wchar_t* name, const GVGobKeywordTable& table) {
  const GVKeywordEntry* entry = gvGobFindKeyword(name, table);
  return entry ? entry->token : -1;
}
