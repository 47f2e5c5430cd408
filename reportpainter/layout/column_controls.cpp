// Column controls on the canvas: the group with its visible member by edit style, the
// value lists of check boxes and radio buttons, the naming from the column, the layout
// column of the grid styles.
#include "layout/column_controls.h"

#include <cwchar>
#include <cwctype>
#include <string>

#include "layout/painter_utils.h"
#include "layout/report_loader.h"

namespace {

// The option attributes of each edit style and the bit of the flags word each sets.
struct StyleOption {
  // Compared with the low byte of the flags word, which holds the edit style.
  uint32_t style;
  const wchar_t* attribute;
  // Bit numbers are reused between styles: 31 is "sorted" for ddlb but "lefttext" for checkbox.
  // The style must therefore be known before a bit is read.
  int bit;
};

// pgvColumnEditStyle sets these bits and pgvEditStyleOptionText writes them out in this order.
// pgvColumnAccent and pgvCreateColumnControl test some of them as hexadecimal masks (bit 26 is
// 0x4000000), so a bit changed here must be changed there too.
const StyleOption kOptions[] = {
    {GV_EDIT_EDIT, L"edit.autohscroll", 27},
    {GV_EDIT_EDIT, L"edit.autoselect", 29},
    {GV_EDIT_EDIT, L"edit.autovscroll", 26},
    {GV_EDIT_EDIT, L"edit.codetable", 23},
    {GV_EDIT_EDIT, L"edit.displayonly", 21},
    {GV_EDIT_EDIT, L"edit.hscrollbar", 25},
    {GV_EDIT_EDIT, L"edit.password", 28},
    {GV_EDIT_EDIT, L"edit.vscrollbar", 24},
    {GV_EDIT_EDIT, L"edit.validatecode", 22},
    {GV_EDIT_EDIT, L"edit.nilisnull", 20},
    {GV_EDIT_EDIT, L"edit.required", 19},
    {GV_EDIT_EDIT, L"edit.useellipsis", 18},
    {GV_EDIT_DDLB, L"ddlb.allowedit", 30},
    {GV_EDIT_DDLB, L"ddlb.autohscroll", 29},
    {GV_EDIT_DDLB, L"ddlb.showlist", 27},
    {GV_EDIT_DDLB, L"ddlb.sorted", 31},
    {GV_EDIT_DDLB, L"ddlb.useasborder", 26},
    {GV_EDIT_DDLB, L"ddlb.vscrollbar", 28},
    {GV_EDIT_DDLB, L"ddlb.nilisnull", 23},
    {GV_EDIT_DDLB, L"ddlb.required", 22},
    {GV_EDIT_CHECKBOX, L"checkbox.lefttext", 31},
    {GV_EDIT_CHECKBOX, L"checkbox.scale", 28},
    {GV_EDIT_CHECKBOX, L"checkbox.threed", 29},
    {GV_EDIT_RADIOBUTTONS, L"radiobuttons.lefttext", 31},
    {GV_EDIT_RADIOBUTTONS, L"radiobuttons.scale", 29},
    {GV_EDIT_RADIOBUTTONS, L"radiobuttons.threed", 30},
    {GV_EDIT_DDDW, L"dddw.allowedit", 31},
    {GV_EDIT_DDDW, L"dddw.autohscroll", 30},
    {GV_EDIT_DDDW, L"dddw.autoretrieve", 20},
    {GV_EDIT_DDDW, L"dddw.useasborder", 21},
    {GV_EDIT_DDDW, L"dddw.hscrollbar", 25},
    {GV_EDIT_DDDW, L"dddw.hsplitscroll", 24},
    {GV_EDIT_DDDW, L"dddw.nilisnull", 23},
    {GV_EDIT_DDDW, L"dddw.required", 22},
    {GV_EDIT_DDDW, L"dddw.showlist", 28},
    {GV_EDIT_DDDW, L"dddw.vscrollbar", 29},
    {GV_EDIT_EDITMASK, L"editmask.autoskip", 30},
    {GV_EDIT_EDITMASK, L"editmask.required", 31},
    {GV_EDIT_EDITMASK, L"editmask.readonly", 28},
    {GV_EDIT_EDITMASK, L"editmask.codetable", 27},
    {GV_EDIT_EDITMASK, L"editmask.ddcalendar", 25},
    {GV_EDIT_EDITMASK, L"editmask.spin", 29},
    {GV_EDIT_EDITMASK, L"editmask.useformat", 26},
    {GV_EDIT_EDITMASK, L"editmask.useellipsis", 24},
    {GV_EDIT_RICHEDIT, L"richedit.autohscroll", 30},
    {GV_EDIT_RICHEDIT, L"richedit.autoselect", 31},
    {GV_EDIT_RICHEDIT, L"richedit.autovscroll", 29},
    {GV_EDIT_RICHEDIT, L"richedit.displayonly", 26},
    {GV_EDIT_RICHEDIT, L"richedit.hscrollbar", 28},
    {GV_EDIT_RICHEDIT, L"richedit.vscrollbar", 27},
    {GV_EDIT_RICHEDIT, L"richedit.nilisnull", 25},
    {GV_EDIT_INKEDIT, L"inkedit.required", 19},
    {GV_EDIT_INKEDIT, L"inkedit.nilisnull", 20},
    {GV_EDIT_INKEDIT, L"inkedit.displayonly", 21},
    {GV_EDIT_INKEDIT, L"inkedit.vscrollbar", 24},
    {GV_EDIT_INKEDIT, L"inkedit.hscrollbar", 25},
    {GV_EDIT_INKEDIT, L"inkedit.autovscroll", 26},
    {GV_EDIT_INKEDIT, L"inkedit.autohscroll", 27},
    {GV_EDIT_INKEDIT, L"inkedit.autoselect", 29},
};

// The case options: upper and lower case bits of the styles that have them.
struct CaseOption {
  // Case has three states, so it takes two bits; neither set means "any". Within a style these
  // bits must not meet those in kOptions.
  uint32_t style;
  const wchar_t* attribute;
  int upper, lower;
};
const CaseOption kCases[] = {{GV_EDIT_EDIT, L"edit.case", 31, 30},
                             {GV_EDIT_DDLB, L"ddlb.case", 25, 24},
                             {GV_EDIT_DDDW, L"dddw.case", 27, 26},
                             {GV_EDIT_INKEDIT, L"inkedit.case", 31, 30}};

// The words must stay in lower case, since pgvColumnEditStyle folds only the word it reads. Two
// words lead to the rich edit style.
const struct {
  const wchar_t* word;
  uint32_t style;
} kStyles[] = {{L"edit", GV_EDIT_EDIT},         {L"ddlb", GV_EDIT_DDLB},
               {L"checkbox", GV_EDIT_CHECKBOX}, {L"radiobuttons", GV_EDIT_RADIOBUTTONS},
               {L"dddw", GV_EDIT_DDDW},         {L"editmask", GV_EDIT_EDITMASK},
               {L"inkedit", GV_EDIT_INKEDIT},   {L"richtext", GV_EDIT_RICHEDIT},
               {L"richedit", GV_EDIT_RICHEDIT}};

// The report styles whose controls are tied to layout columns; pgvCreateColumnControl positions
// controls differently for them.
bool GridStyle(int style) { return style == 1 || style == 4 || style == 9; }

// A report x on whole pixels moved by `pixels`.
int MovedX(HWND canvas, int x, int pixels) { return kxDrawGetPXtoLX(canvas, kxDrawGetLXtoPX(canvas, x) + pixels); }

// Names the record from its column when it has no name: the column's name when it is a
// free control name, else that name cut to 38 characters with "_" and a number.
void NameFromColumn(GvPainterContext* context, GvControlRecord* record, const GvColumnEntry* column) {
  // A name that does not begin with a letter is not used at all, and the record stays unnamed.
  if (record->name || !column || !column->name || !iswalpha(column->name[0])) return;
  // The plain name counts only when it is both valid and registered; otherwise the numbered names
  // are tried.
  if (pgvIsValidControlName(context, column->name, 1) && pgvRegisterControlName(context, record, column->name)) return;
  // With at most five digits after it, a made name has at most 44 characters. When "salary" is
  // taken, "salary_1" is tried next.
  const std::wstring base = std::wstring(column->name).substr(0, 38) + L"_";
  for (unsigned number = 1; number < 100000; ++number) {
    const std::wstring candidate = base + std::to_wstring(number);
    if (pgvIsValidControlName(context, candidate.c_str(), 1)) {
      pgvRegisterControlName(context, record, candidate.c_str());
      return;
    }
  }
}

}  // namespace

// Writes each option of the style as " name.attribute=value", with "no" written out as well. A
// check box "c" with only bit 31 set gives " c.checkbox.lefttext=yes c.checkbox.scale=no
// c.checkbox.threed=no". The leading spaces let the result be appended to other attributes.
std::wstring pgvEditStyleOptionText(const wchar_t* name, uint32_t editStyle) {
  std::wstring text;
  if (!name || !*name) return text;
  const uint32_t style = editStyle & 0xFF;
  for (const StyleOption& option : kOptions)
    if (option.style == style)
      text += std::wstring(L" ") + name + L"." + option.attribute + ((editStyle >> option.bit) & 1 ? L"=yes" : L"=no");
  // Upper is tested before lower, so it wins if both bits are set.
  for (const CaseOption& option : kCases)
    if (option.style == style)
      text += std::wstring(L" ") + name + L"." + option.attribute +
              ((editStyle >> option.upper) & 1   ? L"=upper"
               : (editStyle >> option.lower) & 1 ? L"=lower"
                                                 : L"=any");
  return text;
}

// The reverse of pgvEditStyleOptionText: reads the item's edit style and options into one flags
// word. Gives 0 when the style is absent or unknown. columnsAcross may be null and is nonzero only
// for radio buttons.
uint32_t pgvColumnEditStyle(GveWalk* walk, int item, int16_t* columnsAcross) {
  if (columnsAcross) *columnsAcross = 0;
  const wchar_t* word = GveWalkItemValue(walk, item, L"edit.style");
  if (!word) return 0;
  uint32_t style = 0;
  // The style words are lower-case ASCII: an ASCII word is folded inline (the run-time's
  // _wcsicmp takes a locale lookup a character), any other compared as before.
  bool ascii = true;
  for (const wchar_t* p = word; *p && ascii; ++p) ascii = *p < 0x80;
  for (const auto& entry : kStyles) {
    bool same = true;
    if (ascii) {
      size_t i = 0;
      for (; same && word[i] && entry.word[i]; ++i)
        same = (word[i] >= L'A' && word[i] <= L'Z' ? static_cast<wchar_t>(word[i] + 32) : word[i]) == entry.word[i];
      // Both words must end together; otherwise "edit" would match the start of "editmask".
      same = same && !word[i] && !entry.word[i];
    } else {
      same = _wcsicmp(word, entry.word) == 0;
    }
    // No early exit is needed, as the words in the table differ and at most one can match.
    if (same) style = entry.style;
  }
  if (!style) return 0;
  uint32_t flags = style;
  // An absent attribute counts as off.
  for (const StyleOption& option : kOptions)
    if (option.style == style && pgvAttributeFlag(GveWalkItemValue(walk, item, option.attribute), 0))
      flags |= 1u << option.bit;
  for (const CaseOption& option : kCases) {
    if (option.style != style) continue;
    const wchar_t* value = GveWalkItemValue(walk, item, option.attribute);
    if (value && pgvStartsWithWord(value, L"upper")) flags |= 1u << option.upper;
    else if (value && pgvStartsWithWord(value, L"lower")) flags |= 1u << option.lower;
  }
  // Radio buttons without a column count get 1.
  if (style == GV_EDIT_RADIOBUTTONS && columnsAcross)
    *columnsAcross = static_cast<int16_t>(pgvAttributeNumber(GveWalkItemValue(walk, item, L"radiobuttons.columns"), 1));
  return flags;
}

// The accent drawn on a column's text member, or 0 for none. Drop-down styles have one only with
// "useasborder": 9 with "showlist", else 8 with "allowedit", else 7. A ddlb with bits 26 and 30
// thus gives 8. For edit masks "spin" (10) goes before "ddcalendar" (12).
int pgvColumnAccent(uint32_t editStyle) {
  if ((editStyle & GV_EDIT_DDLB) && (editStyle & 0x4000000))
    return (editStyle & 0x8000000) ? 9 : (editStyle & 0x40000000) ? 8 : 7;
  if ((editStyle & GV_EDIT_EDITMASK) && (editStyle & 0x20000000)) return 10;
  if ((editStyle & GV_EDIT_EDITMASK) && (editStyle & 0x2000000)) return 12;
  if ((editStyle & GV_EDIT_DDDW) && (editStyle & 0x200000))
    return (editStyle & 0x10000000) ? 9 : (editStyle & 0x80000000u) ? 8 : 7;
  return 0;
}

// Collects only the display values of a code table; the data after each TAB is scanned but
// dropped. "Yes<TAB>Y/No<TAB>N/" gives the two texts "Yes" and "No". A null text gives an empty
// list, null only a missing context or no room. The caller frees the list with pgvFreeValueList.
GvTextList* pgvSplitValueList(GvPainterContext* context, const wchar_t* text) {
  if (!context) return nullptr;
  auto* list = static_cast<GvTextList*>(KcPoolAlloc(context->pool, sizeof(GvTextList), context->subPool));
  if (!list) return nullptr;
  memset(list, 0, sizeof(GvTextList));
  if (!text) return list;
  const wchar_t* p = text;
  if (*p == L'/') ++p;
  std::wstring display;
  // inValue is set between a TAB and the end of the pair; started tells that the current pair has
  // had any character at all.
  bool inValue = false, started = false;
  auto add = [&]() -> bool {
    // The block grows with every text and may move, so list is reassigned. If there is no room,
    // the list stays valid with the texts it already has.
    const size_t size = sizeof(GvTextList) + sizeof(wchar_t*) * static_cast<size_t>(list->count);
    auto* grown = static_cast<GvTextList*>(KcPoolRealloc(context->pool, list, size, context->subPool));
    if (!grown) return false;
    list = grown;
    wchar_t* copy = KcPoolStrDup(context->pool, display.c_str(), context->subPool);
    if (!copy) return false;
    list->texts[list->count++] = copy;
    display.clear();
    inValue = started = false;
    return true;
  };
  for (; *p; ++p) {
    // The doubled slash has to be tested before the single one, or an escaped "/" would end the
    // pair.
    if (*p == L'/' && p[1] == L'/') {
      if (!inValue) display += L'/';
      started = true;
      ++p;
    } else if (*p == L'/') {
      if (!add()) break;
    } else if (*p == L'\t') {
      inValue = started = true;
    } else {
      if (!inValue) display += *p;
      started = true;
    }
  }
  // A last pair without its closing "/" still counts, while a text ending in "/" adds no empty
  // entry.
  if (started) add();
  return list;
}

// The texts are pool blocks of their own and go before the block that points to them.
void pgvFreeValueList(GvPainterContext* context, GvTextList* list) {
  if (!context || !list) return;
  for (int i = 0; i < list->count; ++i) KcPoolFree(context->pool, list->texts[i]);
  KcPoolFree(context->pool, list);
}

// The record's column, by an index counted from 0, or null when the index is out of range or no
// data definition is loaded. The result points into the layout's own array and must not be freed.
const GvColumnEntry* pgvColumnEntryOf(GvPainterContext* context, const GvControlRecord* record) {
  if (!context || !record || !context->layout || !context->layout->data) return nullptr;
  const GvDataDefinition* data = context->layout->data;
  if (record->columnIndex < 0 || record->columnIndex >= data->columnCount || !data->columns) return nullptr;
  return &data->columns[record->columnIndex];
}

// A group's rectangle is that of its last gob, the visible member that pgvCreateColumnControl
// draws.
int pgvGetGroupRect(GvPainterContext* context, KXDrawGob* group, RECT* out) {
  if (!context || !group || !out) return 0;
  KXDrawGob* last = kxDrawGetGroupLast(context->canvas, group);
  return last && kxDrawGetGobRect(context->canvas, last, out) ? 1 : 0;
}

// Moves and sizes a group's member. Note the order of the parameters: height comes before width.
void pgvFitGroupToRect(GvPainterContext* context, KXDrawGob* group, int x, int y, int height, int width) {
  if (!context || !group) return;
  HWND canvas = context->canvas;
  KXDrawGob* first = kxDrawGetGroupFirst(canvas, group);
  if (!first) return;
  // Going to pixels and back puts an edge on a whole pixel. The right and bottom edges are
  // converted as sums, so each is rounded once and not as a rounded start plus a rounded size.
  auto onX = [&](int value) { return kxDrawGetPXtoLX(canvas, kxDrawGetLXtoPX(canvas, value)); };
  auto onY = [&](int value) { return kxDrawGetPYtoLY(canvas, kxDrawGetLYtoPY(canvas, value)); };
  kxDrawSetTextCoord(canvas, first, onX(x), onY(y), onX(x + width), onY(y + height));
  // The group takes its coordinates after its member has been moved.
  kxDrawSetGroupCoord(canvas, group);
}

// Builds a column's control, or rebuilds the one in request->group, and returns the group; null
// without a context or record or when the group cannot be begun. Position and attributes are
// settled first, then one member is drawn between kxDrawGroupBegin and kxDrawGroupEnd.
KXDrawGob* pgvCreateColumnControl(const GvColumnRequest* request) {
  if (!request || !request->context) return nullptr;
  GvPainterContext* context = request->context;
  HWND canvas = context->canvas;
  KXDrawGob* existing = request->group;
  // On a rebuild the record attached to the group is used and request->record is ignored.
  auto* record = existing ? static_cast<GvControlRecord*>(kxDrawGetUserData(canvas, existing)) : request->record;
  if (!record) return nullptr;
  // A rebuild without a band stays in the band (or layer) the control is in.
  KXDrawBand* band = request->band ? request->band : existing ? kxDrawGetSection(canvas, existing) : nullptr;
  const GvColumnEntry* column = pgvColumnEntryOf(context, record);
  // Must come before drawing, because the text member shows the record's name.
  NameFromColumn(context, record, column);

  int left = request->x, right = request->x + request->width;
  const int top = request->y, bottom = request->y + request->height;
  GvLayoutRecord* layout = context->layout;
  KXDrawBand* detail = layout ? layout->detail : nullptr;
  if (GridStyle(context->style)) {
    if (band && band == detail) {
      // The layout column is made once and kept in the record, so a rebuild uses the same one.
      if (!record->layoutColumn)
        record->layoutColumn = kxDrawColumn(canvas, left, right, request->positioning ? request->width : 0);
      int32_t columnX = 0, columnWidth = 0;
      if (request->positioning && kxDrawColumnPosition(canvas, record->layoutColumn, &columnX, &columnWidth)) {
        // The control sits just inside its column: one from pixel 100 to pixel 180 gives a control
        // from 102 to 179.
        left = MovedX(canvas, columnX, 2);
        right = MovedX(canvas, columnX + columnWidth, -1);
      }
    } else if (request->positioning) {
      // Outside the detail the control takes the extent of the detail column it stands over.
      KXDrawColumn* owner = kxDrawColumnGet(canvas, left);
      for (KXDrawGob* gob = kxDrawGetGobFirst(canvas); owner && gob; gob = kxDrawGetGobNext(canvas, gob)) {
        auto* other = static_cast<GvControlRecord*>(kxDrawGetUserData(canvas, gob));
        // Looks for another column control tied to the same layout column; the first with a
        // readable rectangle decides.
        if (!other || other == record || other->kind != GV_KIND_COLUMN || other->layoutColumn != owner) continue;
        RECT shown{};
        if (!pgvGetGroupRect(context, gob, &shown)) continue;
        left = shown.left;
        right = shown.right;
        // In a tree report, a control over the last layout column starts at the leftmost gob of
        // its band instead.
        if (context->tree && !owner->next && band) left = kxDrawGetSectionGobMinX(band);
        break;
      }
    }
  }

  // Attributes the request does not give come from the visible member being replaced.
  KXDrawBackground background{};
  // The pointers lead either to the request's values or to the locals here, which must live until
  // the member is drawn.
  const KXDrawBackground* backgroundOf = request->background;
  uint32_t tooltip[GV_TOOLTIP_TEXTS] = {};
  const uint32_t* tooltipOf = request->tooltip;
  int32_t transparency = 0;
  const int32_t* transparencyOf = request->transparency;
  KXDrawAttribute* font = request->font;
  KXDrawAttribute* bk = request->bk;
  // The old member has to be asked before kxDrawGroupBegin, which is given the existing group to
  // rebuild.
  if (KXDrawGob* last = existing ? kxDrawGetGroupLast(canvas, existing) : nullptr) {
    if (!backgroundOf && kxDrawGetGobBackground(canvas, last, &background)) backgroundOf = &background;
    if (!tooltipOf && kxDrawGetGobTooltip(canvas, last, tooltip)) tooltipOf = tooltip;
    if (!transparencyOf && kxDrawGetGobTransparencyValue(canvas, last, &transparency)) transparencyOf = &transparency;
    if (!font) {
      // -1 is an answer without a font and must not be used as a pointer.
      KXDrawAttribute* had = kxDrawGetTextFont(canvas, last);
      if (had != reinterpret_cast<KXDrawAttribute*>(-1)) font = had;
    }
    if (!bk) bk = kxDrawGetGobBk(canvas, last);
  }
  // Last resorts when neither the request nor an old member gave a font: the painter's default
  // font, then Tahoma at the height of 13 pixels.
  if (!font) font = static_cast<KXDrawAttribute*>(context->defaultFont);
  if (!font) font = kxDrawFont(canvas, kxDrawGetPYtoLY(canvas, 13), 0, 400, 0, 0, 0, 0, 2, 2, L"Tahoma", 1);
  if (!bk) bk = kxDrawBkgrnd(canvas, 1, 0xFFFFFF);

  KXDrawGob* group = kxDrawGroupBegin(canvas, band, record, existing);
  if (!group) return nullptr;
  const uint32_t style = record->editStyle;
  const int border = record->borderValue;
  // Bit 31 is "lefttext" for both check boxes and radio buttons: with the text on the left, the
  // glyph goes to the right. Only the choice members use this value.
  const int glyphRight = (style & 0x80000000u) ? 1 : 0;
  KXDrawGob* member = nullptr;
  // A choice style without a value list falls through to the plain text member below.
  if (column && column->values && (style & (GV_EDIT_RADIOBUTTONS | GV_EDIT_CHECKBOX))) {
    GvTextList* items = pgvSplitValueList(context, column->values);
    if (items && (style & GV_EDIT_RADIOBUTTONS)) {
      // For radio buttons "threed" is bit 30 and "scale" bit 29; "threed" wins when both are set.
      const int glyph = (style & 0x40000000) ? 2 : (style & 0x20000000) ? 1 : 3;
      member = kxDrawRadioButton(canvas, band, nullptr, backgroundOf, tooltipOf, transparencyOf, font, bk, glyph,
                                 items->count, record->columnsAcross > 0 ? record->columnsAcross : 1, items->texts,
                                 request->textColor, border, glyphRight, left, top, right, bottom);
    } else if (items) {
      // The same choice as for radio buttons, but here "threed" is bit 29 and "scale" bit 28.
      const int glyph = (style & 0x20000000) ? 2 : (style & 0x10000000) ? 1 : 3;
      // A check box shows only the first display value as its caption, or nothing for an empty
      // list.
      member = kxDrawCheckbox(canvas, band, nullptr, backgroundOf, tooltipOf, transparencyOf, font, bk, glyph,
                              items->count ? items->texts[0] : L"", request->textColor, border, record->alignment,
                              glyphRight, left, top, right, bottom);
    }
    pgvFreeValueList(context, items);
  }
  // Reached by every other style, and also when a choice member could not be made.
  if (!member) {
    const wchar_t* text = record->name ? record->name : column && column->name ? column->name : L"";
    const int accent = pgvColumnAccent(style);
    // Right to left is the text's alignment 4; otherwise its alignment stays, as a text
    // control's does.
    const int low = (record->flagByte & 0x10) ? 4 : (record->alignment & 0xFFFF);
    // The high half holds the border, or the accent when there is no border; the low half holds
    // the alignment. Accent 7 without a border and with alignment 1 gives 0x00070001.
    const int word = ((border ? border : accent) << 16) | low;
    member = kxDrawText(canvas, band, nullptr, backgroundOf, tooltipOf, transparencyOf, font, bk, text,
                        request->textColor, word, left, top, right, bottom, 0, 0);
    // With both a border and an accent, the word above could carry only the border, so the accent
    // is set separately.
    if (member && accent && border) kxDrawSetTextAccent(canvas, member, border, accent);
  }
  kxDrawGroupEnd(canvas);
  // The tab sequence 32766 is shown as 0.
  kxDrawSetTabOrder(canvas, group, record->tabSequence == 32766 ? 0 : record->tabSequence);
  return group;
}

// Makes a background attribute from a bar slot or a colour. Values 0 to 5 are slots and anything
// larger is the colour itself; a nonzero first picks the slot's background, zero its text colour.
KXDrawAttribute* pgvStandardBackground(GvPainterContext* context, int first, uint32_t slotOrColor) {
  if (!context || !context->canvas) return nullptr;
  // The bar keeps each slot's (text, background) pair.
  const uint32_t color = slotOrColor <= 5 ? context->bar.colours[slotOrColor][first ? 1 : 0] : slotOrColor;
  return kxDrawBkgrnd(context->canvas, (color & 0x20000000u) ? 1 : 0, color);
}

namespace {

// Check boxes and radio buttons are laid out over their rectangle: after a change of
// colour or font they are fitted to the one they had.
void RefitChoices(GvPainterContext* context, KXDrawGob* group, const RECT& before, bool had) {
  // Other styles keep their rectangle as it is, and without a known earlier rectangle there is
  // nothing to fit to.
  const auto* record = static_cast<const GvControlRecord*>(kxDrawGetUserData(context->canvas, group));
  if (!had || !record || !(record->editStyle & (GV_EDIT_CHECKBOX | GV_EDIT_RADIOBUTTONS))) return;
  pgvFitGroupToRect(context, group, before.left, before.top, before.bottom - before.top, before.right - before.left);
}

}  // namespace

// Sets the text colour of a column's visible member or, with background nonzero, its background
// colour.
void pgvSetColumnGroupColor(GvPainterContext* context, KXDrawGob* group, uint32_t color, int background) {
  if (!context || !context->canvas || !group) return;
  HWND canvas = context->canvas;
  KXDrawGob* member = kxDrawGetGroupLast(canvas, group);
  if (!member) return;
  RECT before{};
  // Taken before the change, since RefitChoices needs the rectangle the choices had.
  const bool had = pgvGetGroupRect(context, group, &before) != 0;
  if (background) {
    if (KXDrawAttribute* bk = pgvStandardBackground(context, 1, 3)) kxDrawSetGobBk(canvas, member, bk);
    // The description is read, changed and written back, so that its fields other than the colour
    // survive.
    KXDrawBackground description{};
    if (kxDrawGetGobBackground(canvas, member, &description)) {
      description.color = color;
      kxDrawSetGobBackground(canvas, member, &description);
    }
  } else {
    kxDrawSetTextColor(canvas, member, color);
  }
  RefitChoices(context, group, before, had);
}

// Changes the font of a column's visible member. request->given tells which of face and size
// update the painter's state, request->apply which attributes the new font takes; the others stay
// as in the current font. Returns 0 when the member's font cannot be read or the new one not made.
int pgvApplyFontToGroup(GvPainterContext* context, KXDrawGob* group, const GvFontRequest* request) {
  if (!context || !context->canvas || !group || !request) return 0;
  HWND canvas = context->canvas;
  KXDrawGob* member = kxDrawGetGroupLast(canvas, group);
  KXDrawAttribute* current = member ? kxDrawGetTextFont(canvas, member) : nullptr;
  KXDrawFontInfo font{};
  if (!current || current == reinterpret_cast<KXDrawAttribute*>(-1) || !kxDrawGetFont(canvas, current, &font)) return 0;
  std::wstring face = font.face;
  if ((request->given & GV_FONT_FACE) && request->face && request->face[0]) {
    // Only a face the painter offers is taken.
    const GvFontList* list = context->fonts;
    for (int i = 0; list && i < list->count; ++i)
      if (list->faces[i] && _wcsicmp(list->faces[i], request->face) == 0) face = list->faces[i];
  }
  if (request->given & GV_FONT_SIZE) {
    // Size 0 asks for the default font's height. The result is stored in the bar, where later
    // calls find it too.
    int16_t size = request->size;
    KXDrawFontInfo standard{};
    if (size == 0 && context->defaultFont &&
        kxDrawGetFont(canvas, static_cast<KXDrawAttribute*>(context->defaultFont), &standard))
      size = standard.height;
    if (size != 0) context->bar.fontHeight = size;
  }
  const uint32_t apply = request->apply;
  // A bar height of 0 means none was chosen, so the current height stays.
  const int height = (apply & GV_FONT_SIZE) && context->bar.fontHeight ? context->bar.fontHeight : font.height;
  // Bold, italic, strike and underline come from the bar's state, not from the request, so the bar
  // must be up to date before this call.
  const int weight = (apply & GV_FONT_BOLD) ? (context->bar.bold ? 700 : 400) : font.weight;
  const int italic = (apply & GV_FONT_ITALIC) ? (context->bar.italic ? 1 : 0) : font.italic;
  const int strike = (apply & GV_FONT_STRIKE) ? (context->bar.strike ? 1 : 0) : font.strikeOut;
  const int underline = (apply & GV_FONT_UNDERLINE) ? (context->bar.underline ? 1 : 0) : font.underline;
  // A Windows font face holds 32 characters with its terminator.
  if (face.size() > 31) face.resize(31);
  KXDrawAttribute* made = kxDrawFont(canvas, height, 0, weight, italic, underline, strike, font.charSet, font.pitch,
                                     font.family, (apply & GV_FONT_FACE) ? face.c_str() : font.face, 1);
  if (!made) return 0;
  // The new font exists by now, so a failure has left the control untouched; the rectangle is read
  // before the font can change it.
  RECT before{};
  const bool had = pgvGetGroupRect(context, group, &before) != 0;
  kxDrawSetTextFont(canvas, member, made);
  RefitChoices(context, group, before, had);
  return 1;
}
