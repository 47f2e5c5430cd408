// The keyword tables of the gob kinds and of their attribute objects: sorted
// {name, token, listed} entries searched case-insensitively. Listed entries are
// the names a describe of "attributes" reports; the others are synonyms or
// accepted-but-unlisted words.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "expr/syntax_context.h"

using GVGobKeyword = GVKeywordEntry;

struct GVGobKeywordTable {
  const GVKeywordEntry* entries;
  int16_t count;
  // Marks of the entries' names, so that most other words are turned away without a
  // search: bit (c & 63) of `firsts` for the first character c of each name (ASCII, in
  // lower case), bit n of `lengths` for each length n (63 for 63 and more). A table
  // made without them keeps every bit set and searches every word.
  uint64_t firsts = ~uint64_t{0};
  uint64_t lengths = ~uint64_t{0};
  // The entries by the hash of their names in lower case (gvGobKeywordHash): slot
  // (hash & slotMask) onwards, each an entry's position + 1 and 0 ending the run. Null
  // for a table made without it, which is searched by halves.
  const uint16_t* slots = nullptr;
  uint16_t slotMask = 0;
};

// The hash of a name by its characters folded to lower case (ASCII only).
constexpr uint32_t gvGobKeywordHashStep(uint32_t hash, wchar_t folded) { return hash * 33u + folded; }
constexpr uint32_t gvGobKeywordHash(uint32_t hash, uint32_t length) { return (hash + length) * 0x9E3779B1u; }
constexpr wchar_t gvGobFoldAscii(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c + 32) : c; }

// The slots of a table of N entries: a power of two, at least twice N.
template <size_t N>
struct GVGobKeywordIndex {
  static constexpr size_t kSlots = [] {
    size_t n = 4;
    while (n < 2 * N) n *= 2;
    return n;
  }();
  uint16_t slots[kSlots] = {};
  bool plain = true;  // every name is ASCII: the index is usable
};

template <size_t N>
constexpr GVGobKeywordIndex<N> gvMakeGobKeywordIndex(const GVKeywordEntry (&entries)[N]) {
  GVGobKeywordIndex<N> index;
  for (size_t i = 0; i < N; ++i) {
    uint32_t hash = 0;
    uint32_t length = 0;
    for (const wchar_t* c = entries[i].name; *c; ++c, ++length) {
      if (*c >= 0x80) index.plain = false;
      hash = gvGobKeywordHashStep(hash, gvGobFoldAscii(*c));
    }
    size_t slot = gvGobKeywordHash(hash, length) & (GVGobKeywordIndex<N>::kSlots - 1);
    while (index.slots[slot]) slot = (slot + 1) & (GVGobKeywordIndex<N>::kSlots - 1);
    index.slots[slot] = static_cast<uint16_t>(i + 1);
  }
  return index;
}

// A table over a sorted array of entries, with its marks and, when given, its index.
template <size_t N>
constexpr GVGobKeywordTable gvMakeGobKeywordTable(const GVKeywordEntry (&entries)[N],
                                                  const GVGobKeywordIndex<N>* index = nullptr) {
  GVGobKeywordTable table{entries, static_cast<int16_t>(N), 0, 0};
  for (const GVKeywordEntry& entry : entries) {
    wchar_t first = entry.name[0];
    int length = 0;
    while (entry.name[length]) ++length;
    if (first >= 0x80) table.firsts = ~uint64_t{0};
    else table.firsts |= uint64_t{1} << (gvGobFoldAscii(first) & 63);
    table.lengths |= uint64_t{1} << (length < 63 ? length : 63);
  }
  if (index && index->plain) {
    table.slots = index->slots;
    table.slotMask = static_cast<uint16_t>(GVGobKeywordIndex<N>::kSlots - 1);
  }
  return table;
}

// The marks of one word, to hold against a table's.
struct GVGobWordMarks {
  uint64_t first;
  uint64_t length;
};

inline GVGobWordMarks gvGobWordMarks(const wchar_t* word) {
  const wchar_t first = word[0];
  int length = 0;
  while (length < 63 && word[length]) ++length;
  GVGobWordMarks marks{~uint64_t{0}, uint64_t{1} << length};
  if (first < 0x80) marks.first = uint64_t{1} << (gvGobFoldAscii(first) & 63);
  return marks;
}

// False when the word cannot be one of the table's entries (case folds one unit to one,
// so a name and its other spellings have the same length; a first letter beyond ASCII
// may fold into it and is always searched).
inline bool gvGobTableMayHold(const GVGobKeywordTable& table, const GVGobWordMarks& marks) {
  return (table.firsts & marks.first) != 0 && (table.lengths & marks.length) != 0;
}

// The token of `name` in the table, or -1 (also for a null name).
int gvGobLookupKeyword(const wchar_t* name, const GVGobKeywordTable& table);
// The entry of `name` (any case), or null.
const GVKeywordEntry* gvGobFindKeyword(const wchar_t* name, const GVGobKeywordTable& table);
// The same for a word whose marks are known.
const GVKeywordEntry* gvGobFindKeyword(const wchar_t* name, const GVGobWordMarks& marks,
                                       const GVGobKeywordTable& table);

// Attribute-object tables.
extern const GVGobKeywordTable gvBackgroundKeywords;         // no prefix (bands), 12
extern const GVGobKeywordTable gvGobBackgroundKeywords;      // "BACKGROUND.", 13
extern const GVGobKeywordTable gvHeaderBackgroundKeywords;   // "HEADER.", 13
extern const GVGobKeywordTable gvTrailerBackgroundKeywords;  // "TRAILER.", 13
extern const GVGobKeywordTable gvTooltipKeywords;
extern const GVGobKeywordTable gvEffectsKeywords;
extern const GVGobKeywordTable gvFontKeywords;
extern const GVGobKeywordTable gvPenKeywords;
extern const GVGobKeywordTable gvBrushKeywords;

// Gob kind tables.
extern const GVGobKeywordTable gvBitmapKeywords;
extern const GVGobKeywordTable gvButtonKeywords;
extern const GVGobKeywordTable gvColumnKeywords;
extern const GVGobKeywordTable gvComputeKeywords;
extern const GVGobKeywordTable gvCrosstabKeywords;
extern const GVGobKeywordTable gvEllipseKeywords;
extern const GVGobKeywordTable gvGroupBoxKeywords;
extern const GVGobKeywordTable gvLineKeywords;
extern const GVGobKeywordTable gvRectKeywords;
extern const GVGobKeywordTable gvRoundRectKeywords;
extern const GVGobKeywordTable gvTextKeywords;

// Every table above, for checks over all of them.
extern const GVGobKeywordTable* const gvAllGobKeywordTables[];
extern const int gvAllGobKeywordTableCount;

// Tokens shared by the simple kinds (rectangle, round rectangle, line, ellipse,
// group box, text, compute, bitmap) come from each kind's own enum in the
// compile code; the column tokens are these.
enum GVColumnKeywordToken : int16_t {
  GV_CK_ACCELERATOR = 0,
  GV_CK_ACCESSIBLEDESCRIPTION,
  GV_CK_ACCESSIBLENAME,
  GV_CK_ACCESSIBLEROLE,
  GV_CK_ALIGNMENT,
  GV_CK_ATTRIBUTES,
  GV_CK_BAND,
  GV_CK_BINARYHEX,
  GV_CK_BITMAPNAME,
  GV_CK_BORDER,
  GV_CK_CHECKBOX_3D,
  GV_CK_CHECKBOX_LEFTTEXT,
  GV_CK_CHECKBOX_OFF,
  GV_CK_CHECKBOX_ON,
  GV_CK_CHECKBOX_OTHER,
  GV_CK_CHECKBOX_SCALE,
  GV_CK_CHECKBOX_TEXT,
  GV_CK_CHECKBOX_THREED,
  GV_CK_COLOR,
  GV_CK_COLTYPE,
  GV_CK_COMPUTE,
  GV_CK_CRITERIA_DIALOG,
  GV_CK_CRITERIA_OVERRIDE_EDIT,
  GV_CK_CRITERIA_REQUIRED,
  GV_CK_CROSSTAB_REPEAT,
  GV_CK_DBALIAS,
  GV_CK_DBNAME,
  GV_CK_DDDW_ALLOWEDIT,
  GV_CK_DDDW_AUTOHSCROLL,
  GV_CK_DDDW_AUTORETRIEVE,
  GV_CK_DDDW_CASE,
  GV_CK_DDDW_DATACOLUMN,
  GV_CK_DDDW_DISPLAYCOLUMN,
  GV_CK_DDDW_HSCROLLBAR,
  GV_CK_DDDW_HSPLITSCROLL,
  GV_CK_DDDW_IMEMODE,
  GV_CK_DDDW_LIMIT,
  GV_CK_DDDW_LINES,
  GV_CK_DDDW_NAME,
  GV_CK_DDDW_NILISNULL,
  GV_CK_DDDW_PERCENTWIDTH,
  GV_CK_DDDW_REQUIRED,
  GV_CK_DDDW_SHOWLIST,
  GV_CK_DDDW_USEASBORDER,
  GV_CK_DDDW_VSCROLLBAR,
  GV_CK_DDLB_ALLOWEDIT,
  GV_CK_DDLB_AUTOHSCROLL,
  GV_CK_DDLB_CASE,
  GV_CK_DDLB_IMEMODE,
  GV_CK_DDLB_LIMIT,
  GV_CK_DDLB_NILISNULL,
  GV_CK_DDLB_REQUIRED,
  GV_CK_DDLB_SHOWLIST,
  GV_CK_DDLB_SORTED,
  GV_CK_DDLB_USEASBORDER,
  GV_CK_DDLB_VSCROLLBAR,
  GV_CK_EDIT_AUTOHSCROLL,
  GV_CK_EDIT_AUTOSELECT,
  GV_CK_EDIT_AUTOVSCROLL,
  GV_CK_EDIT_CASE,
  GV_CK_EDIT_CODETABLE,
  GV_CK_EDIT_DISPLAYONLY,
  GV_CK_EDIT_FOCUSRECTANGLE,
  GV_CK_EDIT_FORMAT,
  GV_CK_EDIT_HSCROLLBAR,
  GV_CK_EDIT_IMEMODE,
  GV_CK_EDIT_LIMIT,
  GV_CK_EDIT_NAME,
  GV_CK_EDIT_NILISNULL,
  GV_CK_EDIT_PASSWORD,
  GV_CK_EDIT_REQUIRED,
  GV_CK_EDIT_STYLE,
  GV_CK_EDIT_USEELLIPSIS,
  GV_CK_EDIT_VALIDATECODE,
  GV_CK_EDIT_VSCROLLBAR,
  GV_CK_EDITMASK_AUTOSKIP,
  GV_CK_EDITMASK_CODETABLE,
  GV_CK_EDITMASK_DDCAL_ALIGNRIGHT,
  GV_CK_EDITMASK_DDCAL_BACKCOLOR,
  GV_CK_EDITMASK_DDCAL_TEXTCOLOR,
  GV_CK_EDITMASK_DDCAL_TITLEBACKCOLOR,
  GV_CK_EDITMASK_DDCAL_TITLETEXTCOLOR,
  GV_CK_EDITMASK_DDCAL_TRAILINGTEXTCOLOR,
  GV_CK_EDITMASK_DDCALENDAR,
  GV_CK_EDITMASK_FOCUSRECTANGLE,
  GV_CK_EDITMASK_IMEMODE,
  GV_CK_EDITMASK_MASK,
  GV_CK_EDITMASK_READONLY,
  GV_CK_EDITMASK_REQUIRED,
  GV_CK_EDITMASK_SPIN,
  GV_CK_EDITMASK_SPININCR,
  GV_CK_EDITMASK_SPINRANGE,
  GV_CK_EDITMASK_USEELLIPSIS,
  GV_CK_EDITMASK_USEFORMAT,
  GV_CK_FORMAT,
  GV_CK_HEIGHT,
  GV_CK_HEIGHT_AUTOSIZE,
  GV_CK_HEIGHT_HASMINHEIGHT,
  GV_CK_HIDESNAKED,
  GV_CK_HTML_APPENDEDHTML,
  GV_CK_HTML_LINK,
  GV_CK_HTML_LINKARGS,
  GV_CK_HTML_LINKTARGET,
  GV_CK_HTML_VALUEISHTML,
  GV_CK_ID,
  GV_CK_IDENTITY,
  GV_CK_INITIAL,
  GV_CK_INK_ANTIALIASED,
  GV_CK_INK_COLOR,
  GV_CK_INK_FITTOCURVE,
  GV_CK_INK_HEIGHT,
  GV_CK_INK_IGNOREPRESSURE,
  GV_CK_INK_PENTIP,
  GV_CK_INK_RASTEROPERATION,
  GV_CK_INK_TRANSPARENCY,
  GV_CK_INK_WIDTH,
  GV_CK_INKEDIT_AUTOHSCROLL,
  GV_CK_INKEDIT_AUTOSELECT,
  GV_CK_INKEDIT_AUTOVSCROLL,
  GV_CK_INKEDIT_CASE,
  GV_CK_INKEDIT_CODETABLE,
  GV_CK_INKEDIT_DISPLAYONLY,
  GV_CK_INKEDIT_EDITBAR,
  GV_CK_INKEDIT_FACTOID,
  GV_CK_INKEDIT_FOCUSRECTANGLE,
  GV_CK_INKEDIT_FORMAT,
  GV_CK_INKEDIT_HSCROLLBAR,
  GV_CK_INKEDIT_IMEMODE,
  GV_CK_INKEDIT_INKMODE,
  GV_CK_INKEDIT_INSERTASTEXT,
  GV_CK_INKEDIT_LIMIT,
  GV_CK_INKEDIT_NILISNULL,
  GV_CK_INKEDIT_PASSWORD,
  GV_CK_INKEDIT_RECOGNITIONTIMER,
  GV_CK_INKEDIT_REQUIRED,
  GV_CK_INKEDIT_STATUS,
  GV_CK_INKEDIT_USEMOUSEFORINPUT,
  GV_CK_INKEDIT_VALIDATECODE,
  GV_CK_INKEDIT_VSCROLLBAR,
  GV_CK_INKEDIT_ZOOMFACTOR,
  GV_CK_KEY,
  GV_CK_LINEREMOVE,
  GV_CK_MOVEABLE,
  GV_CK_MULTILINE,
  GV_CK_NAME,
  GV_CK_POINTER,
  GV_CK_PROTECT,
  GV_CK_RADIOBUTTONS_3D,
  GV_CK_RADIOBUTTONS_COLUMNS,
  GV_CK_RADIOBUTTONS_LEFTTEXT,
  GV_CK_RADIOBUTTONS_SCALE,
  GV_CK_RADIOBUTTONS_THREED,
  GV_CK_RESIZEABLE,
  GV_CK_RICHEDIT_AUTOHSCROLL,
  GV_CK_RICHEDIT_AUTOSELECT,
  GV_CK_RICHEDIT_AUTOVSCROLL,
  GV_CK_RICHEDIT_DISPLAYONLY,
  GV_CK_RICHEDIT_FOCUSRECTANGLE,
  GV_CK_RICHEDIT_HSCROLLBAR,
  GV_CK_RICHEDIT_LIMIT,
  GV_CK_RICHEDIT_NILISNULL,
  GV_CK_RICHEDIT_REQUIRED,
  GV_CK_RICHEDIT_VSCROLLBAR,
  GV_CK_RIGHTTOLEFT,
  GV_CK_ROW_IN_DETAIL,
  GV_CK_SLIDELEFT,
  GV_CK_SLIDEUP,
  GV_CK_TABSEQUENCE,
  GV_CK_TAG,
  GV_CK_TYPE,
  GV_CK_UPDATE,
  GV_CK_UPDATEWHERECLAUSE,
  GV_CK_USEINTERNALLEADING,
  GV_CK_VALIDATION,
  GV_CK_VALIDATIONMSG,
  GV_CK_VALUES,
  GV_CK_VISIBLE,
  GV_CK_WIDTH,
  GV_CK_WIDTH_AUTOSIZE,
  GV_CK_X,
  GV_CK_Y,
  GV_CK_ENABLED,
  GV_CK_FOCUSRECTANGLE,
  GV_CK_SIZETODISPLAY,
  GV_CK_TOKEN_COUNT
};
