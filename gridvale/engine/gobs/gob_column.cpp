// The column section: common gob attributes, then one edit style with its
// settings, chosen by the keyword groups the section used.
#include <string.h>
#include <wchar.h>

#include <string>

#include "core/instance.h"
#include "gobs/gob_attrs.h"
#include "gobs/gob_base.h"
#include "gobs/gob_compile.h"
#include "rowstore/table_data.h"

namespace {

// Keyword groups, in the order the edit style is chosen from them.
enum Group : uint8_t { NONE = 0, RADIO, DDLB, CHECKBOX, DDDW, EDITMASK, INKEDIT, RICHEDIT, EDIT, GROUP_COUNT };
// GROUP_COUNT is 9, so NONE to EDIT take bits 0 to 8 and a set of groups fits a 16-bit word. RADIO
// gives 0x2 and EDIT gives 0x100.
constexpr uint16_t bitOf(Group group) { return static_cast<uint16_t>(1u << group); }

// Indexed by Group, so the entries must stay in the order of the enum. A new group needs its entry
// here at the same position, and one more -1 in ColumnValues::focus.
constexpr uint32_t kStyleBit[GROUP_COUNT] = {0,
                                             GV_EDIT_STYLE_RADIOBUTTONS,
                                             GV_EDIT_STYLE_DDLB,
                                             GV_EDIT_STYLE_CHECKBOX,
                                             GV_EDIT_STYLE_DDDW,
                                             GV_EDIT_STYLE_EDITMASK,
                                             GV_EDIT_STYLE_INKEDIT,
                                             GV_EDIT_STYLE_RICHEDIT,
                                             GV_EDIT_STYLE_EDIT};

// How a group keyword is refused and what it marks.
struct Rule {
  Group group;       // the group whose state the value goes to
  bool marks;        // marks the group as seen
  uint16_t refused;  // groups after which the keyword is refused
};

// Each set leaves out its own group, so one section can use many keywords of the same group. The
// test looks only at groups seen earlier in the section, and the sets are not mirror images of
// each other. More than one group can therefore end up marked, and the search order in
// applyEditStyle then decides the style.
constexpr uint16_t kAfterCheckbox =
    bitOf(RADIO) | bitOf(EDIT) | bitOf(DDLB) | bitOf(DDDW) | bitOf(EDITMASK) | bitOf(INKEDIT);
constexpr uint16_t kAfterDddw =
    bitOf(RADIO) | bitOf(EDIT) | bitOf(CHECKBOX) | bitOf(DDLB) | bitOf(EDITMASK) | bitOf(INKEDIT);
constexpr uint16_t kAfterDdlb =
    bitOf(RADIO) | bitOf(EDIT) | bitOf(CHECKBOX) | bitOf(DDDW) | bitOf(EDITMASK) | bitOf(INKEDIT);
constexpr uint16_t kAfterEdit =
    bitOf(RADIO) | bitOf(DDLB) | bitOf(CHECKBOX) | bitOf(DDDW) | bitOf(EDITMASK) | bitOf(INKEDIT);
constexpr uint16_t kAfterRadio = bitOf(EDIT) | bitOf(DDLB) | bitOf(CHECKBOX) | bitOf(DDDW) | bitOf(EDITMASK);
constexpr uint16_t kAfterEditMask = bitOf(EDIT) | bitOf(DDLB) | bitOf(CHECKBOX) | bitOf(DDDW) | bitOf(RADIO);
constexpr uint16_t kAfterInkEdit =
    bitOf(RADIO) | bitOf(DDLB) | bitOf(CHECKBOX) | bitOf(DDDW) | bitOf(EDITMASK) | bitOf(EDIT);
// The imemode keywords use this shorter set in place of their group's own. For example,
// ddlb.imemode is accepted after an edit keyword, while ddlb.limit is refused there.
constexpr uint16_t kAfterImeMode = bitOf(RADIO) | bitOf(CHECKBOX);
constexpr uint16_t kAfterRichEdit = kAfterInkEdit | bitOf(INKEDIT);

// Expects the upper-case name from the keyword table, as GVGobReader::NextKeyword returns it,
// because the prefixes are compared with case. The tokens in the switch are exceptions to their
// group's rule and must be tested first; the prefix tests below would otherwise give them the
// stricter refusal set.
Rule ruleOf(const wchar_t* name, int token) {
  auto starts = [name](const wchar_t* prefix) { return wcsncmp(name, prefix, wcslen(prefix)) == 0; };
  switch (token) {
    case GV_CK_EDIT_NAME:
    case GV_CK_EDIT_USEELLIPSIS:
      // An unmarked keyword stores its value without choosing the style. With checkbox keywords in
      // the section, edit.name is still accepted and kept for the record, and the style stays
      // checkbox.
      return {EDIT, false, 0};
    case GV_CK_EDITMASK_USEFORMAT:
    case GV_CK_EDITMASK_USEELLIPSIS:
      // These bits are collected under EDITMASK but reach the record only if another edit-mask
      // keyword marks the group.
      return {EDITMASK, false, 0};
    case GV_CK_EDITMASK_DDCAL_TEXTCOLOR:
    case GV_CK_EDITMASK_DDCAL_BACKCOLOR:
    case GV_CK_EDITMASK_DDCAL_TITLETEXTCOLOR:
    case GV_CK_EDITMASK_DDCAL_TITLEBACKCOLOR:
    case GV_CK_EDITMASK_DDCAL_TRAILINGTEXTCOLOR:
    case GV_CK_EDITMASK_SPININCR:
    case GV_CK_EDITMASK_SPINRANGE:
      return {EDITMASK, true, 0};
    case GV_CK_INKEDIT_STATUS:
      return {INKEDIT, true, 0};
    case GV_CK_DDDW_IMEMODE:
      return {DDDW, true, kAfterImeMode};
    case GV_CK_DDLB_IMEMODE:
      return {DDLB, true, kAfterImeMode};
    case GV_CK_EDIT_IMEMODE:
      return {EDIT, true, kAfterImeMode};
    case GV_CK_EDITMASK_IMEMODE:
      return {EDITMASK, true, kAfterImeMode};
    case GV_CK_INKEDIT_IMEMODE:
      return {INKEDIT, true, kAfterImeMode};
    default:
      break;
  }
  // The dot is part of each prefix, which keeps "EDIT." from matching an "EDITMASK." name. The
  // order of these tests therefore does not matter.
  if (starts(L"CHECKBOX.")) return {CHECKBOX, true, kAfterCheckbox};
  if (starts(L"DDDW.")) return {DDDW, true, kAfterDddw};
  if (starts(L"DDLB.")) return {DDLB, true, kAfterDdlb};
  if (starts(L"EDITMASK.")) return {EDITMASK, true, kAfterEditMask};
  if (starts(L"EDIT.")) return {EDIT, true, kAfterEdit};
  if (starts(L"RADIOBUTTONS.")) return {RADIO, true, kAfterRadio};
  if (starts(L"INKEDIT.")) return {INKEDIT, true, kAfterInkEdit};
  if (starts(L"RICHEDIT.")) return {RICHEDIT, true, kAfterRichEdit};
  // Tells takeGroupKeyword to decline the word, so that the column's own switch gets it.
  return {NONE, false, 0};
}

// The yes/no keywords of the groups and their edit-style word bits.
struct BitKeyword {
  int16_t token;
  uint8_t bit;
};
// Bit numbers have a meaning only within one group: 29 is autoselect for EDIT, vscrollbar for DDDW
// and spin for EDITMASK. That is why ColumnValues keeps separate masks per group. The lowest bit
// used is 18, clear of the low byte that applyEditStyle strips. The THREED and 3D spellings share
// one bit.
constexpr BitKeyword kBits[] = {
    {GV_CK_EDIT_USEELLIPSIS, 18},      {GV_CK_EDIT_REQUIRED, 19},       {GV_CK_EDIT_NILISNULL, 20},
    {GV_CK_EDIT_DISPLAYONLY, 21},      {GV_CK_EDIT_VALIDATECODE, 22},   {GV_CK_EDIT_CODETABLE, 23},
    {GV_CK_EDIT_VSCROLLBAR, 24},       {GV_CK_EDIT_HSCROLLBAR, 25},     {GV_CK_EDIT_AUTOVSCROLL, 26},
    {GV_CK_EDIT_AUTOHSCROLL, 27},      {GV_CK_EDIT_PASSWORD, 28},       {GV_CK_EDIT_AUTOSELECT, 29},
    {GV_CK_DDLB_REQUIRED, 22},         {GV_CK_DDLB_NILISNULL, 23},      {GV_CK_DDLB_USEASBORDER, 26},
    {GV_CK_DDLB_SHOWLIST, 27},         {GV_CK_DDLB_VSCROLLBAR, 28},     {GV_CK_DDLB_AUTOHSCROLL, 29},
    {GV_CK_DDLB_ALLOWEDIT, 30},        {GV_CK_DDLB_SORTED, 31},         {GV_CK_CHECKBOX_SCALE, 28},
    {GV_CK_CHECKBOX_THREED, 29},       {GV_CK_CHECKBOX_3D, 29},         {GV_CK_CHECKBOX_LEFTTEXT, 31},
    {GV_CK_RADIOBUTTONS_SCALE, 29},    {GV_CK_RADIOBUTTONS_THREED, 30}, {GV_CK_RADIOBUTTONS_3D, 30},
    {GV_CK_RADIOBUTTONS_LEFTTEXT, 31}, {GV_CK_DDDW_AUTORETRIEVE, 20},   {GV_CK_DDDW_USEASBORDER, 21},
    {GV_CK_DDDW_REQUIRED, 22},         {GV_CK_DDDW_NILISNULL, 23},      {GV_CK_DDDW_HSPLITSCROLL, 24},
    {GV_CK_DDDW_HSCROLLBAR, 25},       {GV_CK_DDDW_SHOWLIST, 28},       {GV_CK_DDDW_VSCROLLBAR, 29},
    {GV_CK_DDDW_AUTOHSCROLL, 30},      {GV_CK_DDDW_ALLOWEDIT, 31},      {GV_CK_EDITMASK_USEELLIPSIS, 24},
    {GV_CK_EDITMASK_DDCALENDAR, 25},   {GV_CK_EDITMASK_USEFORMAT, 26},  {GV_CK_EDITMASK_CODETABLE, 27},
    {GV_CK_EDITMASK_READONLY, 28},     {GV_CK_EDITMASK_SPIN, 29},       {GV_CK_EDITMASK_AUTOSKIP, 30},
    {GV_CK_EDITMASK_REQUIRED, 31},     {GV_CK_INKEDIT_REQUIRED, 19},    {GV_CK_INKEDIT_NILISNULL, 20},
    {GV_CK_INKEDIT_DISPLAYONLY, 21},   {GV_CK_INKEDIT_VSCROLLBAR, 24},  {GV_CK_INKEDIT_HSCROLLBAR, 25},
    {GV_CK_INKEDIT_AUTOVSCROLL, 26},   {GV_CK_INKEDIT_AUTOHSCROLL, 27}, {GV_CK_INKEDIT_AUTOSELECT, 29},
    {GV_CK_RICHEDIT_REQUIRED, 19},     {GV_CK_RICHEDIT_NILISNULL, 25},  {GV_CK_RICHEDIT_DISPLAYONLY, 26},
    {GV_CK_RICHEDIT_VSCROLLBAR, 27},   {GV_CK_RICHEDIT_HSCROLLBAR, 28}, {GV_CK_RICHEDIT_AUTOVSCROLL, 29},
    {GV_CK_RICHEDIT_AUTOHSCROLL, 30},  {GV_CK_RICHEDIT_AUTOSELECT, 31},
};

int bitOfKeyword(int token) {
  for (const BitKeyword& entry : kBits)
    if (entry.token == token) return entry.bit;
  // No bit means the keyword carries some other kind of value, which the switch in
  // takeGroupKeyword reads.
  return -1;
}

// The two case bits (lower, upper) of the groups with a case keyword.
int caseLowerBit(Group group) {
  // The upper-case bit is the next one up: 30 and 31 for EDIT and INKEDIT, 24 and 25 for DDLB, 26
  // and 27 for DDDW. kBits must keep these pairs free within their groups.
  switch (group) {
    case EDIT:
    case INKEDIT:
      return 30;
    case DDLB:
      return 24;
    case DDDW:
      return 26;
    default:
      return -1;
  }
}

// Everything a column section sets before the record is built.
struct ColumnValues {
  GVGobCommonValues common;
  GVGobBackground background{};
  GVEffectsBlock effects{};
  GVFontRecord font{};
  GVExprNode *x = nullptr, *y = nullptr, *height = nullptr, *width = nullptr, *color = nullptr, *alignment = nullptr,
             *border = nullptr, *format = nullptr, *protect = nullptr, *enabled = nullptr, *accessibleName = nullptr,
             *accessibleDescription = nullptr, *valueIsHtml = nullptr, *appendedHtml = nullptr, *link = nullptr,
             *linkTarget = nullptr;
  wchar_t *linkArguments = nullptr, *editName = nullptr;
  // An id of 0 matches no column in columnEntry, so a section that never gives one is rejected at
  // the end.
  int32_t id = 0, rowInDetail = 0, role = 0, tabSequence = GV_TAB_SEQUENCE_NONE, gridBits = 0;
  uint16_t accelerator = 0;
  uint16_t columnFlags = 0;
  // Set by the ink keywords. Without one the record gets no ink settings block.
  bool ink = false;
  GVColumnInkSettings inkSettings{};
  // Edit-style groups.
  uint16_t seen = 0;
  // Bits switched on and bits switched off are kept apart because the style's defaults are merged
  // in only later. With a single mask, a keyword set to "no" could not be told from one never
  // given, and the default would switch the bit on again.
  uint32_t set[GROUP_COUNT] = {};
  uint32_t cleared[GROUP_COUNT] = {};
  int32_t limit[GROUP_COUNT] = {};
  int32_t ime[GROUP_COUNT] = {};
  // -1 means the keyword was not given. The settings blocks test for a value other than 0, so the
  // focus rectangle is on unless the section says no.
  int focus[GROUP_COUNT] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
  GVExprNode* editFormat = nullptr;
  GVExprNode* mask = nullptr;
  wchar_t *dddwName = nullptr, *dddwDisplay = nullptr, *dddwData = nullptr;
  int32_t dddwLines = 0, dddwPercent = 100, radioColumns = 1;
  wchar_t *checkText = nullptr, *checkOn = nullptr, *checkOff = nullptr, *checkOther = nullptr;
  wchar_t* spinRange = nullptr;
  int32_t spinIncrement = 0;
  // The order is text, title text, trailing text, back and title back. The keyword cases and the
  // EDITMASK block both rely on these positions.
  int32_t calendar[5] = {0x2000000, 0x800000E, 0x8000011, 0x40000000, 0x800000D};
  int alignRight = 0;
  wchar_t* factoid = nullptr;
  int32_t recognitionTimer = 0, inkMode = 0, zoomFactor = 0;
  int editBar = 0, useMouse = 0;
};

// Keeps the two masks of a group disjoint, so the last keyword for a bit wins. With
// edit.autoselect=no, bit 29 goes to cleared[EDIT] and later removes the default autoselect; a
// following edit.autoselect=yes moves it back to set[EDIT].
void setBit(ColumnValues& values, Group group, int bit, int on) {
  if (bit < 0) return;
  if (on) {
    values.set[group] |= 1u << bit;
    values.cleared[group] &= ~(1u << bit);
  } else {
    values.cleared[group] |= 1u << bit;
    values.set[group] &= ~(1u << bit);
  }
}

// Valid ids run from 1 to slotsPerRow - 1, so with slotsPerRow 4 the ids 1, 2 and 3 are found.
// Null also stands for a missing instance or row data. The result points into the table's own
// array and is not the caller's to free.
GVColumnEntry* columnEntry(GVInstance* instance, int32_t id) {
  GVTableData* data = instance ? instance->rowData : nullptr;
  if (!data || id < 1 || id >= data->slotsPerRow) return nullptr;
  return &data->columns[id];
}

// A pool copy of a word token as written.
wchar_t* takeWord(GVGobReader& reader, bool lower) {
  // Takes nothing once the section has failed, so the first failure stands and the scanner is not
  // moved further.
  if (reader.Failed()) return nullptr;
  KcLexToken* word = gvSyntaxTake(reader.Context(), KC_LEX_WORD);
  if (!word) {
    reader.Fail();
    return nullptr;
  }
  // The text is copied before the token is dropped, since it is read through the token.
  wchar_t* copy = gvInstanceStrDup(reader.Instance(), word->text);
  gvSyntaxDrop(reader.Context(), word);
  if (!copy) reader.Fail();
  else if (lower) _wcslwr(copy);
  return copy;
}

// The group keyword of `token` (its value read and kept); false when the token is
// no group keyword.
bool takeGroupKeyword(GVGobReader& reader, ColumnValues& v, const wchar_t* name, int token) {
  // A true result means only that the keyword belonged to a group, not that its value was good.
  // Failures are recorded in the reader, and ReadSection stops on them. Returning false for a bad
  // value would pass the keyword on to the column's own switch.
  const Rule rule = ruleOf(name, token);
  if (rule.group == NONE) return false;
  // The group is tested before it is marked and before its value is read, so a refused keyword
  // leaves the collected values untouched.
  if (v.seen & rule.refused) {
    reader.Fail();
    return true;
  }
  if (rule.marks) v.seen |= bitOf(rule.group);
  const Group g = rule.group;
  int flag = 0;
  int32_t number = 0;
  // Yes/no keywords are finished here through the table. A new one needs just a kBits entry,
  // provided that ruleOf knows its prefix.
  const int bit = bitOfKeyword(token);
  if (bit >= 0) {
    reader.Boolean(&flag);
    if (!reader.Failed()) setBit(v, g, bit, flag);
    return true;
  }
  switch (token) {
    case GV_CK_EDIT_CASE:
    case GV_CK_DDLB_CASE:
    case GV_CK_DDDW_CASE:
    case GV_CK_INKEDIT_CASE: {
      wchar_t* word = takeWord(reader, true);
      if (!word) return true;
      const int lower = caseLowerBit(g);
      if (wcscmp(word, L"any") == 0) {
        // "any" records both bits as explicitly off rather than leaving them alone, so it also
        // undoes an earlier lower or upper.
        setBit(v, g, lower, 0);
        setBit(v, g, lower + 1, 0);
      } else if (wcscmp(word, L"lower") == 0) {
        setBit(v, g, lower, 1);
        setBit(v, g, lower + 1, 0);
      } else if (wcscmp(word, L"upper") == 0) {
        setBit(v, g, lower, 0);
        setBit(v, g, lower + 1, 1);
      } else {
        reader.Fail();
      }
      return true;
    }
    case GV_CK_EDIT_FOCUSRECTANGLE:
    case GV_CK_EDITMASK_FOCUSRECTANGLE:
    case GV_CK_INKEDIT_FOCUSRECTANGLE:
    case GV_CK_RICHEDIT_FOCUSRECTANGLE:
      reader.Boolean(&flag);
      v.focus[g] = flag;
      return true;
    case GV_CK_EDITMASK_DDCAL_ALIGNRIGHT:
      reader.Boolean(&v.alignRight);
      return true;
    case GV_CK_INKEDIT_EDITBAR:
      reader.Boolean(&v.editBar);
      return true;
    case GV_CK_INKEDIT_USEMOUSEFORINPUT:
      reader.Boolean(&v.useMouse);
      return true;
    case GV_CK_INKEDIT_INSERTASTEXT:
      reader.Boolean(&flag);
      return true;  // always on
    case GV_CK_EDIT_LIMIT:
    case GV_CK_DDLB_LIMIT:
    case GV_CK_DDDW_LIMIT:
    case GV_CK_INKEDIT_LIMIT:
    case GV_CK_RICHEDIT_LIMIT:
      // The low bound keeps the later cast to 16 bits from wrapping. Large values are accepted
      // here and capped by clampLimit, so a limit of 40000 is stored as 32000 rather than refused.
      reader.Integer(&v.limit[g], -32768, INT32_MAX);
      return true;
    case GV_CK_EDIT_IMEMODE:
    case GV_CK_DDLB_IMEMODE:
    case GV_CK_DDDW_IMEMODE:
    case GV_CK_EDITMASK_IMEMODE:
    case GV_CK_INKEDIT_IMEMODE:
      reader.Integer16(&v.ime[g]);
      return true;
    case GV_CK_DDDW_LINES:
      // Large values are accepted as for the limits, but applyEditStyle turns those above 32000
      // into 0 instead of capping them.
      reader.Integer(&v.dddwLines, -32768, INT32_MAX);
      return true;
    case GV_CK_DDDW_PERCENTWIDTH:
      reader.Integer16(&v.dddwPercent);
      return true;
    case GV_CK_RADIOBUTTONS_COLUMNS:
      reader.Integer(&v.radioColumns, -32768, INT32_MAX);
      return true;
    case GV_CK_EDITMASK_DDCAL_TEXTCOLOR:
      reader.Integer(&v.calendar[0]);
      return true;
    case GV_CK_EDITMASK_DDCAL_TITLETEXTCOLOR:
      reader.Integer(&v.calendar[1]);
      return true;
    case GV_CK_EDITMASK_DDCAL_TRAILINGTEXTCOLOR:
      reader.Integer(&v.calendar[2]);
      return true;
    case GV_CK_EDITMASK_DDCAL_BACKCOLOR:
      reader.Integer(&v.calendar[3]);
      return true;
    case GV_CK_EDITMASK_DDCAL_TITLEBACKCOLOR:
      reader.Integer(&v.calendar[4]);
      return true;
    case GV_CK_EDITMASK_SPININCR:
      reader.Integer16(&v.spinIncrement);
      return true;
    case GV_CK_INKEDIT_INKMODE:
      reader.Integer16(&v.inkMode);
      return true;
    case GV_CK_INKEDIT_RECOGNITIONTIMER:
      reader.Integer(&v.recognitionTimer);
      return true;
    case GV_CK_INKEDIT_ZOOMFACTOR:
      reader.Integer16(&v.zoomFactor);
      return true;
    case GV_CK_INKEDIT_STATUS:
      reader.Integer(&number);
      return true;  // read, not kept
    case GV_CK_DDDW_NAME:
      // The name keeps its case, while the two column names below are lowered.
      v.dddwName = takeWord(reader, false);
      return true;
    case GV_CK_DDDW_DATACOLUMN:
      v.dddwData = takeWord(reader, true);
      return true;
    case GV_CK_DDDW_DISPLAYCOLUMN:
      v.dddwDisplay = takeWord(reader, true);
      return true;
    case GV_CK_CHECKBOX_TEXT:
      reader.String(&v.checkText);
      return true;
    case GV_CK_CHECKBOX_ON:
      reader.String(&v.checkOn);
      return true;
    case GV_CK_CHECKBOX_OFF:
      reader.String(&v.checkOff);
      return true;
    case GV_CK_CHECKBOX_OTHER:
      reader.String(&v.checkOther);
      return true;
    case GV_CK_EDITMASK_SPINRANGE:
      reader.String(&v.spinRange);
      return true;
    case GV_CK_INKEDIT_FACTOID:
      reader.String(&v.factoid);
      return true;
    case GV_CK_EDITMASK_MASK:
      reader.Value(&v.mask, GV_ATTR_TEXT);
      return true;
    case GV_CK_EDIT_FORMAT: {
      // The format needs the column's type, so the id must come earlier in the section than
      // edit.format. Without a known column the section fails.
      GVColumnEntry* entry = columnEntry(reader.Instance(), v.id);
      if (!entry) {
        reader.Fail();
        return true;
      }
      // Read unshared because the next step writes the type into the value; on a shared constant
      // that would change the type for every other user of it. Only the typed value is interned.
      reader.PrivateValue(&v.editFormat, GV_ATTR_FORMAT);
      if (!reader.Failed()) {
        gvSetFormatType(v.editFormat, entry->type);
        v.editFormat = gvSyntaxInternConstant(reader.Context(), v.editFormat);
      }
      return true;
    }
    case GV_CK_EDIT_NAME:
      reader.String(&v.editName);
      return true;
    default:
      // EDIT.STYLE and the ink-edit keywords that only describe answers.
      reader.Fail();
      return true;
  }
}

// Only the top needs a cap, as the readers that fill these values already refuse anything below
// -32768.
int16_t clampLimit(int32_t value) { return static_cast<int16_t>(value > 32000 ? 32000 : value); }

// text TAB on "/" text TAB off ["/" text TAB other], with "/" doubled in the texts.
wchar_t* checkboxValues(GVInstance* instance, const wchar_t* text, const wchar_t* on, const wchar_t* off,
                        const wchar_t* other) {
  // A single "/" separates entries, so one inside a text has to be doubled. A null part gives an
  // empty text.
  auto escaped = [](const wchar_t* part) {
    std::wstring out;
    for (; part && *part; ++part) {
      if (*part == L'/') out += L'/';
      out += *part;
    }
    return out;
  };
  // With text "A/B", on "Y" and off "N" the result is "A//B", tab, "Y/A//B", tab, "N". The display
  // text is repeated for each state, and a third entry follows when there is an other value.
  std::wstring values = escaped(text) + L"\t" + escaped(on) + L"/" + escaped(text) + L"\t" + escaped(off);
  if (other) values += L"/" + escaped(text) + L"\t" + escaped(other);
  return gvInstanceStrDup(instance, values.c_str());
}

// Builds the edit style's word and settings block into the record; false when a
// required setting is missing.
bool applyEditStyle(GVGobReader& reader, ColumnValues& v, GVColumnGobRecord* record, GVColumnEntry* entry) {
  // The first marked group in this order becomes the style, whatever the order of the keywords in
  // the section. EDIT is not listed because it is the fallback, both for its own keywords and for
  // a section that marked no group at all.
  static const Group order[] = {RADIO, DDLB, CHECKBOX, DDDW, EDITMASK, INKEDIT, RICHEDIT};
  Group style = EDIT;
  for (Group group : order)
    if (v.seen & bitOf(group)) {
      style = group;
      break;
    }
  // Bits the style has on unless the section turned them off; they are merged with the collected
  // bits at the end.
  uint32_t defaults = 0;
  GVInstance* instance = reader.Instance();
  void* block = nullptr;
  // The record's limit field is reused by style: radio buttons store their column count there, an
  // edit mask its spin increment and a checkbox 0. Code that reads the field has to look at the
  // edit style first.
  int16_t limit = clampLimit(v.limit[style]);
  int16_t ime = static_cast<int16_t>(v.ime[style]);
  switch (style) {
    case RADIO:
      defaults = 1u << 29;  // scale
      limit = clampLimit(v.radioColumns);
      ime = 0;
      break;
    case DDLB:
      break;
    case CHECKBOX: {
      // A checkbox needs its text, on and off values. The other value is optional.
      if (!v.checkText || !v.checkOn || !v.checkOff) return false;
      defaults = 1u << 28;  // scale
      // No checkbox keyword maps to bit 30, so it follows from the other value alone and cannot be
      // switched off by the section.
      if (v.checkOther) defaults |= 1u << 30;
      auto* settings = static_cast<GVCheckboxSettings*>(gvInstanceAlloc(instance, sizeof(GVCheckboxSettings)));
      if (!settings) return false;
      settings->text = v.checkText;
      settings->on = v.checkOn;
      settings->off = v.checkOff;
      settings->other = v.checkOther;
      block = settings;
      limit = 0;
      ime = 0;
      if (entry) {
        // The column entry holds one values text, so the old one is returned to the pool before it
        // is replaced. When several checkbox sections show the same column, the entry ends up with
        // the text of the last one compiled.
        if (entry->valuesText) KcPoolFree(instance->pool, entry->valuesText);
        entry->valuesText = checkboxValues(instance, v.checkText, v.checkOn, v.checkOff, v.checkOther);
      }
      break;
    }
    case DDDW: {
      // The drop-down needs all three names; if one is missing, the whole section is rejected.
      if (!v.dddwName || !v.dddwDisplay || !v.dddwData) return false;
      defaults = (1u << 20) | (1u << 21);  // autoretrieve, useasborder
      auto* settings = static_cast<GVDddwSettings*>(gvInstanceAlloc(instance, sizeof(GVDddwSettings)));
      if (!settings) return false;
      settings->name = v.dddwName;
      settings->displayColumn = v.dddwDisplay;
      settings->dataColumn = v.dddwData;
      settings->percentWidth = static_cast<int16_t>(v.dddwPercent);
      // Unlike the limits, an oversized line count becomes 0: 32000 is kept and 32001 gives 0.
      settings->lines = static_cast<int16_t>(v.dddwLines > 32000 ? 0 : v.dddwLines);
      block = settings;
      break;
    }
    case EDITMASK: {
      auto* settings = static_cast<GVEditMaskSettings*>(gvInstanceAlloc(instance, sizeof(GVEditMaskSettings)));
      if (!settings) return false;
      settings->mask = v.mask;
      settings->spinRange = v.spinRange;
      // Not given is -1 and counts as on; only an explicit no gives 0.
      settings->focusRectangle = static_cast<uint16_t>(v.focus[EDITMASK] != 0);
      settings->spinIncrement = static_cast<int16_t>(v.spinIncrement);
      settings->textColor = v.calendar[0];
      settings->titleTextColor = v.calendar[1];
      settings->trailingTextColor = v.calendar[2];
      settings->backColor = v.calendar[3];
      settings->titleBackColor = v.calendar[4];
      settings->calendarFlags = static_cast<uint16_t>(v.alignRight ? 1 : 0);
      block = settings;
      // Stored here as well as in the settings block. The edit mask has no limit keyword whose
      // value this could overwrite.
      limit = static_cast<int16_t>(v.spinIncrement);
      break;
    }
    case INKEDIT: {
      defaults = 1u << 29;  // autoselect
      auto* settings = static_cast<GVInkEditSettings*>(gvInstanceAlloc(instance, sizeof(GVInkEditSettings)));
      if (!settings) return false;
      settings->factoid = v.factoid;
      settings->recognitionTimer = v.recognitionTimer;
      settings->inkMode = static_cast<int16_t>(v.inkMode);
      settings->zoomFactor = static_cast<int16_t>(v.zoomFactor);
      // Set without condition, which is why takeGroupKeyword reads the insertastext value and then
      // drops it.
      settings->flags = GV_INKEDIT_INSERTASTEXT;
      if (v.focus[INKEDIT] != 0) settings->flags |= GV_INKEDIT_FOCUSRECTANGLE;
      if (v.editBar) settings->flags |= GV_INKEDIT_EDITBAR;
      if (v.useMouse) settings->flags |= GV_INKEDIT_USEMOUSEFORINPUT;
      block = settings;
      break;
    }
    case RICHEDIT: {
      defaults = 1u << 31;  // autoselect
      // Bit 19 is richedit.required. Bit 24 goes on with it and has no keyword of its own in this
      // group.
      if (v.set[RICHEDIT] & (1u << 19)) v.set[RICHEDIT] |= 1u << 24;
      auto* settings = static_cast<GVRichEditSettings*>(gvInstanceAlloc(instance, sizeof(GVRichEditSettings)));
      if (!settings) return false;
      settings->focusRectangle = static_cast<uint16_t>(v.focus[RICHEDIT] != 0);
      block = settings;
      ime = 0;
      break;
    }
    default: {                                                // EDIT
      defaults = 1u << 29;                                    // autoselect
      // The implied bit is only added to the set mask, so an explicit edit.codetable=no still wins
      // when the masks are merged below.
      if (v.set[EDIT] & (1u << 22)) v.set[EDIT] |= 1u << 23;  // validatecode implies codetable
      auto* settings = static_cast<GVEditSettings*>(gvInstanceAlloc(instance, sizeof(GVEditSettings)));
      if (!settings) return false;
      settings->format = v.editFormat;
      settings->focusRectangle = static_cast<uint16_t>(v.focus[EDIT] != 0);
      block = settings;
      break;
    }
  }
  // Explicit "no" beats both defaults and set bits, and the low byte is stripped from everything
  // except the style bit itself. An EDIT section that only gives a limit ends with its style bit
  // plus 0x20000000, the default autoselect; adding edit.autoselect=no leaves the style bit alone.
  // The record is written only here, after the last check that can fail.
  record->editStyle = kStyleBit[style] | ((defaults | v.set[style]) & ~v.cleared[style] & ~0xFFu);
  record->editSettings = block;
  record->limit = limit;
  record->imeMode = ime;
  return true;
}

}  // namespace

// Compiles one column section into a record and links it into its band. Everything is first
// collected in ColumnValues, because keywords may come in nearly any order and the edit style is
// known only at the end; the checks, the record and the link follow. Returns 0 with the record in
// out, or nonzero with out left null. The section's column must already exist in the instance's
// row data.
int gvColumnCompile(GVCompileContext* context, GVGobRecord** out) {
  if (out) *out = nullptr;
  if (!context || !context->instance) return 1;
  // Runs before the presentation style, the detail band and the columns are read from the instance
  // below.
  if (context->deferred) gvSyntaxCompileDeferred(context);
  GVInstance* instance = context->instance;
  const bool richText = instance->presentationStyle == GV_PRESENTATION_RICHTEXT;
  const bool grid = gvIsGridStyle(instance) != 0;
  GVGobReader reader(context);
  ColumnValues v;
  // The default band; a BAND keyword in the section replaces it.
  v.common.band = instance->detailBand;
  const GVGobReader::Offer offers[] = {{gvTakeBackgroundOffer, &v.background, &gvGobBackgroundKeywords},
                                       {gvTakeEffectsOffer, &v.effects, &gvEffectsKeywords},
                                       {gvTakeTooltipOffer, v.common.tooltip, &gvTooltipKeywords},
                                       {gvTakeFontOffer, &v.font, &gvFontKeywords}};
  // Each word is tried as a common keyword, then as an edit-style group keyword, and last in the
  // switch. The callback returns nothing: a failure goes through the reader, which ends the loop
  // before another word is read.
  reader.ReadSection(offers, 4, gvColumnKeywords, [&](const wchar_t* keyword) {
    const int token = gvGobLookupKeyword(keyword, gvColumnKeywords);
    if (reader.Common(keyword, &v.common)) return;
    if (takeGroupKeyword(reader, v, keyword, token)) return;
    int flag = 0;
    switch (token) {
      case GV_CK_ID:
        // The 16-bit range lets the id be narrowed into the record's column number without
        // wrapping.
        reader.Integer16(&v.id);
        break;
      case GV_CK_ROW_IN_DETAIL: {
        int32_t row = 0;
        reader.Integer(&row);
        // The source counts rows from 1 and the record from 0. With rowsPerDetail 2, the values 1
        // to 3 are accepted and stored as 0 to 2; 0 and 4 are refused.
        if (!reader.Failed() && (row - 1 < 0 || row - 1 > instance->rowsPerDetail)) reader.Fail();
        v.rowInDetail = row - 1;
        break;
      }
      case GV_CK_X:
        reader.Value(&v.x, GV_ATTR_INTEGER, GV_AXIS_X);
        break;
      case GV_CK_WIDTH:
        // In the rich-text style the width is read without an axis, unlike x and the width in
        // other styles.
        reader.Value(&v.width, GV_ATTR_INTEGER, richText ? GV_AXIS_NONE : GV_AXIS_X);
        break;
      case GV_CK_Y:
        reader.Value(&v.y, GV_ATTR_INTEGER, GV_AXIS_Y);
        break;
      case GV_CK_HEIGHT:
        reader.Value(&v.height, GV_ATTR_INTEGER, GV_AXIS_Y);
        break;
      case GV_CK_COLOR:
        reader.Value(&v.color, GV_ATTR_INTEGER);
        break;
      case GV_CK_ALIGNMENT:
        reader.Value(&v.alignment, GV_ATTR_INTEGER);
        break;
      case GV_CK_BORDER:
        reader.Value(&v.border, GV_ATTR_INTEGER);
        break;
      case GV_CK_PROTECT:
        reader.Value(&v.protect, GV_ATTR_INTEGER);
        break;
      case GV_CK_FORMAT: {
        // Typed while still private and interned afterwards, as with edit.format.
        reader.PrivateValue(&v.format, GV_ATTR_FORMAT);
        if (reader.Failed()) break;
        GVColumnEntry* entry = columnEntry(instance, v.id);
        // Unlike edit.format, this does not fail when the column is not yet known: a format placed
        // before the id gets type 0 instead of the column's type.
        gvSetFormatType(v.format, entry ? entry->type : 0);
        v.format = gvSyntaxInternConstant(context, v.format);
        break;
      }
      case GV_CK_ACCESSIBLENAME:
        reader.Value(&v.accessibleName, GV_ATTR_TEXT);
        break;
      case GV_CK_ACCESSIBLEDESCRIPTION:
        reader.Value(&v.accessibleDescription, GV_ATTR_TEXT);
        break;
      case GV_CK_HTML_LINK:
        reader.Value(&v.link, GV_ATTR_TEXT);
        break;
      case GV_CK_HTML_LINKTARGET:
        reader.Value(&v.linkTarget, GV_ATTR_TEXT);
        break;
      case GV_CK_HTML_APPENDEDHTML:
        reader.Value(&v.appendedHtml, GV_ATTR_TEXT);
        break;
      case GV_CK_HTML_VALUEISHTML:
        reader.Value(&v.valueIsHtml, GV_ATTR_BOOLEAN);
        break;
      case GV_CK_HTML_LINKARGS:
        reader.String(&v.linkArguments);
        break;
      case GV_CK_ACCESSIBLEROLE:
        reader.Integer(&v.role);
        break;
      case GV_CK_TABSEQUENCE:
        reader.Integer16(&v.tabSequence);
        break;
      case GV_CK_ACCELERATOR: {
        wchar_t* text = nullptr;
        reader.String(&text);
        if (reader.Failed()) break;
        // Exactly one character is accepted, so an empty text is refused too.
        if (wcslen(text) != 1) reader.Fail();
        else v.accelerator = text[0];
        break;
      }
      case GV_CK_HEIGHT_AUTOSIZE:
        reader.BooleanFlag(&v.common.flags, GV_GOB_FLAG_HEIGHT_AUTOSIZE);
        break;
      case GV_CK_HEIGHT_HASMINHEIGHT:
        reader.BooleanFlag(&v.common.flags, GV_GOB_FLAG_HASMINHEIGHT);
        break;
      case GV_CK_BITMAPNAME:
        reader.BooleanFlag(&v.columnFlags, GV_COLUMN_BITMAPNAME);
        break;
      case GV_CK_CRITERIA_REQUIRED:
        reader.BooleanFlag(&v.columnFlags, GV_COLUMN_CRITERIA_REQUIRED);
        break;
      case GV_CK_CRITERIA_OVERRIDE_EDIT:
        reader.BooleanFlag(&v.columnFlags, GV_COLUMN_CRITERIA_OVERRIDE_EDIT);
        break;
      case GV_CK_CROSSTAB_REPEAT:
        reader.BooleanFlag(&v.columnFlags, GV_COLUMN_CROSSTAB_REPEAT);
        break;
      case GV_CK_LINEREMOVE:
        reader.BooleanFlag(&v.columnFlags, GV_COLUMN_LINEREMOVE);
        break;
      case GV_CK_MULTILINE:
        reader.BooleanFlag(&v.columnFlags, GV_COLUMN_MULTILINE);
        break;
      case GV_CK_ENABLED:
        reader.Value(&v.enabled, GV_ATTR_INTEGER);
        break;
      case GV_CK_FOCUSRECTANGLE:
        reader.BooleanFlag(&v.common.flags, GV_GOB_FLAG_FOCUSRECT);
        break;
      case GV_CK_WIDTH_AUTOSIZE:
        // The same keyword is a numeric width mode in the grid styles and a yes/no flag in the
        // others, so the style decides how the value is read.
        if (grid) reader.Integer(&v.gridBits);
        else reader.BooleanFlag(&v.common.flags, GV_GOB_FLAG_WIDTH_AUTOSIZE);
        break;
      case GV_CK_INK_ANTIALIASED:
      case GV_CK_INK_FITTOCURVE:
      case GV_CK_INK_IGNOREPRESSURE: {
        reader.Boolean(&flag);
        const uint16_t bit = token == GV_CK_INK_ANTIALIASED ? 1 : token == GV_CK_INK_FITTOCURVE ? 2 : 4;
        if (flag) v.inkSettings.flags |= bit;
        else v.inkSettings.flags &= static_cast<uint16_t>(~bit);
        v.ink = true;
        break;
      }
      case GV_CK_INK_COLOR:
        reader.Integer(&v.inkSettings.color);
        v.ink = true;
        break;
      case GV_CK_INK_HEIGHT:
        reader.Integer(&v.inkSettings.height);
        v.ink = true;
        break;
      case GV_CK_INK_WIDTH:
        reader.Integer(&v.inkSettings.width);
        v.ink = true;
        break;
      case GV_CK_INK_PENTIP:
      case GV_CK_INK_TRANSPARENCY:
      case GV_CK_INK_RASTEROPERATION: {
        int32_t number = 0;
        // The pen tip must fit 16 bits or the section fails. The other two accept a full integer
        // and keep its low byte, so 300 is stored as 44.
        if (token == GV_CK_INK_PENTIP) reader.Integer16(&number);
        else reader.Integer(&number);
        if (token == GV_CK_INK_PENTIP) v.inkSettings.penTip = static_cast<int16_t>(number);
        else if (token == GV_CK_INK_TRANSPARENCY) v.inkSettings.transparency = static_cast<int16_t>(number & 0xFF);
        else v.inkSettings.rasterOperation = static_cast<int16_t>(number & 0xFF);
        v.ink = true;
        break;
      }
      default:
        // ATTRIBUTES, COMPUTE, TYPE, USEINTERNALLEADING, BINARYHEX and the keywords
        // of the table's column entries.
        reader.Fail();
        break;
    }
  });
  // The loop also ends quietly when no further keyword follows, so the closing token has to be
  // checked here to catch a list that stops on something else.
  if (reader.Failed() || KcLexNextKind(context->scanner) != KC_LEX_CLOSE) return 1;
  GVColumnEntry* entry = columnEntry(instance, v.id);
  if (!entry) return 1;
  // Position and size are required, except in the rich-text style, where the column may leave them
  // out.
  if (!richText && !(v.x && v.y && v.height && v.width)) return 1;
  if (!v.common.band) return gvSyntaxSetErrorPosition(context);
  // The column's name is the fallback. It must be filled in before gvNewGobRecord, which builds
  // the record's head from the common values, and it is duplicated so that the record does not
  // share the entry's string.
  if (!v.common.name && entry->name) v.common.name = gvInstanceStrDup(instance, entry->name);
  auto* record = reinterpret_cast<GVColumnGobRecord*>(gvNewGobRecord(context, GV_GOB_COLUMN, v.common));
  if (!record) return 1;
  // The first record compiled for a column stays its bound control; later ones for the same column
  // leave it alone.
  if (!entry->boundControl) entry->boundControl = &record->head;
  record->columnNumber = static_cast<int16_t>(v.id);
  record->rowInDetail = v.rowInDetail;
  record->color = v.color;
  record->effects = v.effects;
  record->x = v.x;
  record->y = v.y;
  record->height = v.height;
  record->width = v.width;
  record->alignment = v.alignment;
  record->border = v.border;
  record->protect = v.protect;
  record->accelerator = v.accelerator;
  record->editName = v.editName;
  if (v.ink) {
    auto* ink = static_cast<GVColumnInkSettings*>(gvInstanceAlloc(instance, sizeof(GVColumnInkSettings)));
    if (!ink) return 1;
    *ink = v.inkSettings;
    record->inkSettings = ink;
  }
  record->htmlLink = gvMakeHtmlLink(reader, v.link, v.linkTarget, v.linkArguments);
  // gvMakeHtmlLink returns null both for "no link given" and possibly on failure, so the reader's
  // state is checked rather than the pointer.
  if (reader.Failed()) return 1;
  record->valueIsHtml = v.valueIsHtml;
  record->appendedHtml = v.appendedHtml;
  record->columnFlags = v.columnFlags;
  // The default depends on the column's type, which is why it is chosen here, once the entry is
  // certain.
  record->format = v.format ? v.format : gvDefaultDisplayFormat(context, entry->type);
  // A tab sequence of 0 and any computed column are both stored as GV_TAB_SEQUENCE_NONE. A value
  // of 10 is kept for an ordinary column and dropped for a computed one.
  record->tabSequence =
      static_cast<int16_t>(v.tabSequence == 0 || entry->IsComputed() ? GV_TAB_SEQUENCE_NONE : v.tabSequence);
  record->font = gvInternFont(context, &v.font);
  record->background = v.background;
  // Only the two low bits count, so a mode of 5 is stored as 1.
  record->gridBits = grid ? static_cast<uint32_t>(v.gridBits & 3) : 0;
  record->enabled = v.enabled;
  if (!applyEditStyle(reader, v, record, entry)) return 1;
  record->accessibleDescription = v.accessibleDescription;
  record->accessibleName = v.accessibleName;
  record->accessibleRole = v.role;
  // Linking comes last because the band must receive a complete record; the exits above leave the
  // band unchanged. The right edge is x plus width with non-constant parts counted as 0: x 100 and
  // width 300 give 400, while a width that is an expression gives 100.
  if (gvGobAddToBand(context, v.common.band, &record->head, gvAttrConstant(v.x) + gvAttrConstant(v.width)) != 0)
    return 1;
  if (out) *out = &record->head;
  return 0;
}
