// Modify of a column: the column gob's own attributes, its edit style with the
// style's settings, and the attributes of the table column it shows. A table column
// without a column gob takes the table column's attributes alone.
//
// Every value is read before anything changes: a refused value leaves the column,
// its edit style included, as it was.
#include <windows.h>

#include <string.h>
#include <wchar.h>

#include "core/instance.h"
#include "expr/expr_parser.h"
#include "gobs/gob_base.h"
#include "gobs/gob_keywords.h"
#include "gobs/gob_modify.h"
#include "gobs/gob_modify_internal.h"
#include "gobs/report_requests.h"
#include "rowdata/table_modify.h"
#include "rowdata/table_object.h"
#include "rowstore/table_data.h"

namespace {

// The yes/no settings of the edit styles: the style and the bits of the edit-style
// word they set (the compile's bits).
struct StyleBits {
  // Keyword token of the setting. styleBitsOf compares on it, so a token may appear in the table
  // only once to have an effect.
  int16_t token;
  // The edit style that owns the setting. StyleFlag switches the column to it when another style
  // is current, even when the setting is being turned off.
  uint32_t style;
  // Mask that is set or cleared as a whole. It can hold more than one bit: the rich edit's
  // required setting covers bits 19 and 24, and turning it off clears both.
  uint32_t bits;
};

// The shifted one is unsigned because the table goes up to bit 31, which a signed int could not
// hold as a positive value.
constexpr uint32_t bit(int n) { return 1u << n; }

// A bit number has a meaning only together with its style: required is bit 19 for an edit but bit
// 22 for a drop-down list box. Two spellings may share a bit, as THREED and 3D do. Bits missing
// from a style's rows are not necessarily free, since Case keeps the letter case in pairs such as
// 30 and 31 of the edit.
constexpr StyleBits kStyleBits[] = {
    {GV_CK_EDIT_USEELLIPSIS, GV_EDIT_STYLE_EDIT, bit(18)},
    {GV_CK_EDIT_REQUIRED, GV_EDIT_STYLE_EDIT, bit(19)},
    {GV_CK_EDIT_NILISNULL, GV_EDIT_STYLE_EDIT, bit(20)},
    {GV_CK_EDIT_DISPLAYONLY, GV_EDIT_STYLE_EDIT, bit(21)},
    {GV_CK_EDIT_VALIDATECODE, GV_EDIT_STYLE_EDIT, bit(22)},
    {GV_CK_EDIT_CODETABLE, GV_EDIT_STYLE_EDIT, bit(23)},
    {GV_CK_EDIT_VSCROLLBAR, GV_EDIT_STYLE_EDIT, bit(24)},
    {GV_CK_EDIT_HSCROLLBAR, GV_EDIT_STYLE_EDIT, bit(25)},
    {GV_CK_EDIT_AUTOVSCROLL, GV_EDIT_STYLE_EDIT, bit(26)},
    {GV_CK_EDIT_AUTOHSCROLL, GV_EDIT_STYLE_EDIT, bit(27)},
    {GV_CK_EDIT_PASSWORD, GV_EDIT_STYLE_EDIT, bit(28)},
    {GV_CK_EDIT_AUTOSELECT, GV_EDIT_STYLE_EDIT, bit(29)},
    {GV_CK_DDLB_REQUIRED, GV_EDIT_STYLE_DDLB, bit(22)},
    {GV_CK_DDLB_NILISNULL, GV_EDIT_STYLE_DDLB, bit(23)},
    {GV_CK_DDLB_USEASBORDER, GV_EDIT_STYLE_DDLB, bit(26)},
    {GV_CK_DDLB_SHOWLIST, GV_EDIT_STYLE_DDLB, bit(27)},
    {GV_CK_DDLB_VSCROLLBAR, GV_EDIT_STYLE_DDLB, bit(28)},
    {GV_CK_DDLB_AUTOHSCROLL, GV_EDIT_STYLE_DDLB, bit(29)},
    {GV_CK_DDLB_ALLOWEDIT, GV_EDIT_STYLE_DDLB, bit(30)},
    {GV_CK_DDLB_SORTED, GV_EDIT_STYLE_DDLB, bit(31)},
    {GV_CK_CHECKBOX_SCALE, GV_EDIT_STYLE_CHECKBOX, bit(28)},
    {GV_CK_CHECKBOX_THREED, GV_EDIT_STYLE_CHECKBOX, bit(29)},
    {GV_CK_CHECKBOX_3D, GV_EDIT_STYLE_CHECKBOX, bit(29)},
    {GV_CK_CHECKBOX_LEFTTEXT, GV_EDIT_STYLE_CHECKBOX, bit(31)},
    {GV_CK_RADIOBUTTONS_SCALE, GV_EDIT_STYLE_RADIOBUTTONS, bit(29)},
    {GV_CK_RADIOBUTTONS_THREED, GV_EDIT_STYLE_RADIOBUTTONS, bit(30)},
    {GV_CK_RADIOBUTTONS_3D, GV_EDIT_STYLE_RADIOBUTTONS, bit(30)},
    {GV_CK_RADIOBUTTONS_LEFTTEXT, GV_EDIT_STYLE_RADIOBUTTONS, bit(31)},
    {GV_CK_DDDW_AUTORETRIEVE, GV_EDIT_STYLE_DDDW, bit(20)},
    {GV_CK_DDDW_USEASBORDER, GV_EDIT_STYLE_DDDW, bit(21)},
    {GV_CK_DDDW_REQUIRED, GV_EDIT_STYLE_DDDW, bit(22)},
    {GV_CK_DDDW_NILISNULL, GV_EDIT_STYLE_DDDW, bit(23)},
    {GV_CK_DDDW_HSPLITSCROLL, GV_EDIT_STYLE_DDDW, bit(24)},
    {GV_CK_DDDW_HSCROLLBAR, GV_EDIT_STYLE_DDDW, bit(25)},
    {GV_CK_DDDW_SHOWLIST, GV_EDIT_STYLE_DDDW, bit(28)},
    {GV_CK_DDDW_VSCROLLBAR, GV_EDIT_STYLE_DDDW, bit(29)},
    {GV_CK_DDDW_AUTOHSCROLL, GV_EDIT_STYLE_DDDW, bit(30)},
    {GV_CK_DDDW_ALLOWEDIT, GV_EDIT_STYLE_DDDW, bit(31)},
    {GV_CK_EDITMASK_USEELLIPSIS, GV_EDIT_STYLE_EDITMASK, bit(24)},
    {GV_CK_EDITMASK_DDCALENDAR, GV_EDIT_STYLE_EDITMASK, bit(25)},
    {GV_CK_EDITMASK_USEFORMAT, GV_EDIT_STYLE_EDITMASK, bit(26)},
    {GV_CK_EDITMASK_CODETABLE, GV_EDIT_STYLE_EDITMASK, bit(27)},
    {GV_CK_EDITMASK_READONLY, GV_EDIT_STYLE_EDITMASK, bit(28)},
    {GV_CK_EDITMASK_SPIN, GV_EDIT_STYLE_EDITMASK, bit(29)},
    {GV_CK_EDITMASK_AUTOSKIP, GV_EDIT_STYLE_EDITMASK, bit(30)},
    {GV_CK_EDITMASK_REQUIRED, GV_EDIT_STYLE_EDITMASK, bit(31)},
    {GV_CK_INKEDIT_REQUIRED, GV_EDIT_STYLE_INKEDIT, bit(19)},
    {GV_CK_INKEDIT_NILISNULL, GV_EDIT_STYLE_INKEDIT, bit(20)},
    {GV_CK_INKEDIT_DISPLAYONLY, GV_EDIT_STYLE_INKEDIT, bit(21)},
    {GV_CK_INKEDIT_VSCROLLBAR, GV_EDIT_STYLE_INKEDIT, bit(24)},
    {GV_CK_INKEDIT_HSCROLLBAR, GV_EDIT_STYLE_INKEDIT, bit(25)},
    {GV_CK_INKEDIT_AUTOVSCROLL, GV_EDIT_STYLE_INKEDIT, bit(26)},
    {GV_CK_INKEDIT_AUTOHSCROLL, GV_EDIT_STYLE_INKEDIT, bit(27)},
    {GV_CK_INKEDIT_AUTOSELECT, GV_EDIT_STYLE_INKEDIT, bit(29)},
    {GV_CK_RICHEDIT_REQUIRED, GV_EDIT_STYLE_RICHEDIT, bit(19) | bit(24)},
    {GV_CK_RICHEDIT_NILISNULL, GV_EDIT_STYLE_RICHEDIT, bit(25)},
    {GV_CK_RICHEDIT_DISPLAYONLY, GV_EDIT_STYLE_RICHEDIT, bit(26)},
    {GV_CK_RICHEDIT_VSCROLLBAR, GV_EDIT_STYLE_RICHEDIT, bit(27)},
    {GV_CK_RICHEDIT_HSCROLLBAR, GV_EDIT_STYLE_RICHEDIT, bit(28)},
    {GV_CK_RICHEDIT_AUTOVSCROLL, GV_EDIT_STYLE_RICHEDIT, bit(29)},
    {GV_CK_RICHEDIT_AUTOHSCROLL, GV_EDIT_STYLE_RICHEDIT, bit(30)},
    {GV_CK_RICHEDIT_AUTOSELECT, GV_EDIT_STYLE_RICHEDIT, bit(31)},
};

// Linear search by token. Null means that the token is no yes/no setting, and EditAttribute then
// goes on to its own switches.
const StyleBits* styleBitsOf(int token) {
  for (const StyleBits& entry : kStyleBits)
    if (entry.token == token) return &entry;
  return nullptr;
}

// The size of the settings block of an edit style; 0 for a style without one.
size_t settingsSize(uint32_t style) {
  // SwitchStyle allocates this many bytes, and Block uses a nonzero size to tell that a missing
  // block has to be made. A style that gets a settings struct needs a case here, and one in
  // SwitchStyle as well if the struct owns memory.
  switch (style) {
    case GV_EDIT_STYLE_EDIT:
      return sizeof(GVEditSettings);
    case GV_EDIT_STYLE_DDDW:
      return sizeof(GVDddwSettings);
    case GV_EDIT_STYLE_CHECKBOX:
      return sizeof(GVCheckboxSettings);
    case GV_EDIT_STYLE_EDITMASK:
      return sizeof(GVEditMaskSettings);
    case GV_EDIT_STYLE_INKEDIT:
      return sizeof(GVInkEditSettings);
    case GV_EDIT_STYLE_RICHEDIT:
      return sizeof(GVRichEditSettings);
    default:
      return 0;
  }
}

// Leaves the target untouched when the value is refused, so callers test the result before they
// use the flag. Any nonzero number counts as yes.
bool takeBoolean(GVModifyContext* context, bool* value) {
  int16_t error = 0;
  const int flag = gvModifyTakeBoolean(context, &error);
  if (error) return false;
  *value = flag != 0;
  return true;
}

// Range test to be made before a value is narrowed to a 16-bit field. Without it 40000 would be
// stored as -25536 instead of being refused.
bool fits16(int32_t value) { return value >= -32768 && value <= 32767; }

// The complement of a 16-bit mask is computed as an int, so it is cast back before it is applied
// to the 16-bit flags.
void putBit(uint16_t& flags, uint16_t mask, bool on) {
  if (on) flags |= mask;
  else flags &= static_cast<uint16_t>(~mask);
}

// One column's modify.
class ColumnModifier {
 public:
  // Made for a single attribute and only borrows its arguments. The record may be null, which
  // stands for a table column that no gob shows; the column number counts from 1.
  ColumnModifier(GVModifyContext* context, GVColumnGobRecord* record, int column)
      : c_(context), r_(record), column_(column) {}

  // 0 done, 1 refused.
  int Apply(const wchar_t* attribute);

 private:
  GVInstance* I() const { return c_->instance; }
  GVGobRecord* Head() const { return r_ ? &r_->head : nullptr; }
  // Table columns count from 1. Entry 0 is not a column of its own, so column 0, a number past the
  // count or an instance without row data all give null.
  GVColumnEntry* Entry() const {
    GVTableData* data = I()->rowData;
    return data && column_ >= 1 && column_ <= data->ColumnCount() ? &data->columns[column_] : nullptr;
  }
  // Strips the setting bits from the edit-style word. Without a gob it gives 0, so callers that go
  // on to change the style check the record first.
  uint32_t Style() const { return r_ ? (r_->editStyle & GV_EDIT_STYLE_MASK) : 0; }
  bool Rich() const { return I()->presentationStyle == GV_PRESENTATION_RICHTEXT; }
  // Only raises a flag in the context. Apply invalidates the gob once at the end, and only when
  // the attribute was accepted.
  void Repaint() { c_->repaint = 1; }
  void Changed() { gvModifyTrackChangedGob(c_, Head()); }

  // Frees the current style's settings block with what it owns, makes the new
  // style's zeroed block and makes the style the word's only bit. Called once the
  // value that needs the switch has been read; false when memory ran out (nothing
  // changed then).
  bool SwitchStyle(uint32_t style);
  // The style made current when it is not; the block of a style that has one.
  template <class Settings>
  Settings* Block(uint32_t style) {
    // A switch is also needed when the style is already current but its settings block does not
    // exist yet. That switch too resets the setting bits of the word, because SwitchStyle writes
    // the bare style.
    if (Style() != style || (settingsSize(style) && !r_->editSettings)) {
      if (!SwitchStyle(style)) return nullptr;
      Changed();
    }
    // The cast is unchecked: the Settings type must be the one that settingsSize names for this
    // style. For a style without a block the result is null even after a successful switch, so
    // such styles call SwitchStyle directly.
    return static_cast<Settings*>(r_->editSettings);
  }

  // This one, EditAttribute and GobAttribute return 0 for done, 1 for refused and a negative
  // number for a token that is not theirs. Apply relies on the negative result to try the next of
  // them. The remaining helpers return 0 or 1 only.
  int EntryAttribute(int token);
  int GobAttribute(int token, const wchar_t* keyword);
  int EditAttribute(int token);
  int StyleFlag(const StyleBits& bits);
  int Case(int token);
  int Limit();
  int Text(int token);
  int Ink(int token);
  int Validation();
  int ValidationMessage();
  int Values();
  int Format();

  // Carries the scanner that values are read from, the pool they live in, and the repaint and
  // rebuild flags that outlast this object.
  GVModifyContext* c_;
  // Null for a table column without a gob. Then only the attributes kept in the table entry can be
  // changed.
  GVColumnGobRecord* r_;
  // Index into the table's columns, checked by Entry on each use and not when it is set.
  int column_;
};

// The new block is allocated before the old one is touched, so running out of memory leaves the
// column complete. The old style must still be in the word while the old block is freed, because
// it selects which struct the block is and what it owns.
bool ColumnModifier::SwitchStyle(uint32_t style) {
  void* block = nullptr;
  if (const size_t bytes = settingsSize(style)) {
    block = gvInstanceAlloc(I(), bytes);
    if (!block) return false;
  }
  KCPOOL pool = c_->pool;
  // Each case frees the texts and expressions that the old block points to; the block itself is
  // freed after the switch. A pointer member added to one of these structs must be freed here, or
  // it leaks on a change of style.
  if (void* old = r_->editSettings) {
    switch (Style()) {
      case GV_EDIT_STYLE_EDIT:
        gvModifyFreeExpr(c_, static_cast<GVEditSettings*>(old)->format);
        break;
      case GV_EDIT_STYLE_EDITMASK: {
        auto* mask = static_cast<GVEditMaskSettings*>(old);
        gvModifyFreeExpr(c_, mask->mask);
        KcPoolFree(pool, mask->spinRange);
        break;
      }
      case GV_EDIT_STYLE_DDDW: {
        auto* dddw = static_cast<GVDddwSettings*>(old);
        for (wchar_t* text : {dddw->name, dddw->displayColumn, dddw->dataColumn}) KcPoolFree(pool, text);
        break;
      }
      case GV_EDIT_STYLE_CHECKBOX: {
        auto* box = static_cast<GVCheckboxSettings*>(old);
        for (wchar_t* text : {box->text, box->on, box->off, box->other}) KcPoolFree(pool, text);
        break;
      }
      case GV_EDIT_STYLE_INKEDIT:
        KcPoolFree(pool, static_cast<GVInkEditSettings*>(old)->factoid);
        break;
      // The rich edit's block ends up here: nothing is freed for it beyond the block itself.
      default:
        break;
    }
    KcPoolFree(pool, old);
  }
  r_->editSettings = block;
  // Plain assignment drops every setting bit of the former style. A required edit (bit 19) that
  // becomes a drop-down list box starts with no settings, so bit 19 cannot be misread under the
  // new style. Bits that belong to the new style must therefore be set after this call.
  r_->editStyle = style;
  // Radio buttons are laid out in at least one column.
  if (style == GV_EDIT_STYLE_RADIOBUTTONS && r_->limit < 1) r_->limit = 1;
  return true;
}

// Reads the value first, so a refused one changes neither style nor bits. Setting DDLB.REQUIRED to
// no on an edit column still turns it into a drop-down list box, with bit 22 clear.
int ColumnModifier::StyleFlag(const StyleBits& bits) {
  bool on = false;
  if (!r_ || !takeBoolean(c_, &on)) return 1;
  if (Style() != bits.style) {
    // SwitchStyle is called directly and not through Block, because drop-down list boxes and radio
    // buttons have no settings block and Block would give null for them.
    if (!SwitchStyle(bits.style)) return 1;
  }
  if (on) r_->editStyle |= bits.bits;
  else r_->editStyle &= ~bits.bits;
  // The edit mask offers either a drop-down calendar or a spin control.
  if (on && bits.token == GV_CK_EDITMASK_DDCALENDAR) r_->editStyle &= ~bit(29);
  // The exclusion works only when one of the two is turned on: spin=yes sets bit 29 and clears bit
  // 25, while spin=no leaves the calendar bit as it was.
  if (on && bits.token == GV_CK_EDITMASK_SPIN) r_->editStyle &= ~bit(25);
  Changed();
  Repaint();
  return 0;
}

// Reduces the value to any, upper or lower, then writes it as two neighbouring bits of the style
// word. The lower-numbered bit stands for lower case and the one above it for upper; both clear
// means any.
int ColumnModifier::Case(int token) {
  if (!r_) return 1;
  // The case is a word, a quoted text or (edit and ink edit only) its number.
  wchar_t* word = gvModifyTakeWordOrString(c_);
  if (!word) {
    // A number is copied into a pool string, so that all three spellings are compared and freed in
    // the same way. The token is released as soon as its text has been copied.
    if (KcLexToken* number = KcLexTakeValue(c_->scanner, KC_LEX_INTEGER)) {
      word = KcPoolStrDup(c_->pool, number->text, c_->sub);
      KcLexRelease(c_->pool, number);
    }
  }
  if (!word) return 1;
  // Number forms are accepted for the edit and the ink edit only. A drop-down with case 1 has its
  // value read and is then refused, before any change of style.
  const bool digits = token == GV_CK_EDIT_CASE || token == GV_CK_INKEDIT_CASE;
  int value = -1;  // 0 any, 1 upper, 2 lower
  if (_wcsicmp(word, L"any") == 0 || (digits && wcscmp(word, L"0") == 0)) value = 0;
  else if (_wcsicmp(word, L"upper") == 0 || (digits && wcscmp(word, L"1") == 0)) value = 1;
  else if (_wcsicmp(word, L"lower") == 0 || (digits && wcscmp(word, L"2") == 0)) value = 2;
  KcPoolFree(c_->pool, word);
  if (value < 0) return 1;
  uint32_t style = GV_EDIT_STYLE_EDIT;
  // Number of the lower-case bit. The edit and ink edit use 30 and 31, the drop-down list box 24
  // and 25, and the drop-down DataWindow style 26 and 27; these pairs are the gaps left in the
  // settings table.
  int lower = 30;
  switch (token) {
    case GV_CK_INKEDIT_CASE:
      style = GV_EDIT_STYLE_INKEDIT;
      break;
    case GV_CK_DDLB_CASE:
      style = GV_EDIT_STYLE_DDLB;
      lower = 24;
      break;
    case GV_CK_DDDW_CASE:
      style = GV_EDIT_STYLE_DDDW;
      lower = 26;
      break;
    default:
      break;
  }
  if (Style() != style && !SwitchStyle(style)) return 1;
  // Both bits are cleared before one is set, so upper and lower cannot be on together. For upper
  // on a DDDW column, bits 26 and 27 are cleared and 27 is set.
  r_->editStyle &= ~(bit(lower) | bit(lower + 1));
  if (value == 1) r_->editStyle |= bit(lower + 1);
  if (value == 2) r_->editStyle |= bit(lower);
  Changed();
  Repaint();
  return 0;
}

// One field serves the limits of several styles and the column count of radio buttons. The style
// is not switched here, so the number is stored whatever the current style is, and it stays in
// place through a later switch; only a switch to radio buttons raises a value below 1 to 1.
int ColumnModifier::Limit() {
  int32_t value = 0;
  if (!r_ || !gvModifyTakeLong(c_, &value) || !fits16(value)) return 1;
  r_->limit = static_cast<int16_t>(value);
  Changed();
  return 0;
}

// The quoted texts and words of the edit-style blocks.
int ColumnModifier::Text(int token) {
  // Takes one text and hands it over to the field that the token selects. The field pointer stays
  // null when the style's block could not be made, and the text is then freed and the request
  // refused.
  if (!r_) return 1;
  // These four may also be written as a bare word; the others need a quoted text.
  const bool wordToo = token == GV_CK_DDDW_NAME || token == GV_CK_DDDW_DATACOLUMN ||
                       token == GV_CK_DDDW_DISPLAYCOLUMN || token == GV_CK_INKEDIT_FACTOID;
  wchar_t* text = wordToo ? gvModifyTakeWordOrString(c_) : gvModifyTakeString(c_);
  if (!text) return 1;
  wchar_t** field = nullptr;
  switch (token) {
    case GV_CK_CHECKBOX_TEXT:
    case GV_CK_CHECKBOX_ON:
    case GV_CK_CHECKBOX_OFF:
    case GV_CK_CHECKBOX_OTHER: {
      auto* box = Block<GVCheckboxSettings>(GV_EDIT_STYLE_CHECKBOX);
      if (!box) break;
      field = token == GV_CK_CHECKBOX_TEXT  ? &box->text
              : token == GV_CK_CHECKBOX_ON  ? &box->on
              : token == GV_CK_CHECKBOX_OFF ? &box->off
                                            : &box->other;
      // Has to follow Block, because a switch of style rewrites the whole word and would lose bit
      // 30. The bit is set for an empty text too.
      if (token == GV_CK_CHECKBOX_OTHER) r_->editStyle |= bit(30);
      break;
    }
    case GV_CK_DDDW_NAME:
    case GV_CK_DDDW_DATACOLUMN:
    case GV_CK_DDDW_DISPLAYCOLUMN: {
      auto* dddw = Block<GVDddwSettings>(GV_EDIT_STYLE_DDDW);
      if (!dddw) break;
      // Lowers the data and display column names in place; the DDDW name keeps its letters as
      // given.
      if (token != GV_CK_DDDW_NAME) CharLowerW(text);
      field = token == GV_CK_DDDW_NAME         ? &dddw->name
              : token == GV_CK_DDDW_DATACOLUMN ? &dddw->dataColumn
                                               : &dddw->displayColumn;
      break;
    }
    case GV_CK_EDITMASK_SPINRANGE: {
      auto* mask = Block<GVEditMaskSettings>(GV_EDIT_STYLE_EDITMASK);
      if (mask) field = &mask->spinRange;
      break;
    }
    case GV_CK_INKEDIT_FACTOID: {
      auto* ink = Block<GVInkEditSettings>(GV_EDIT_STYLE_INKEDIT);
      if (ink) field = &ink->factoid;
      break;
    }
    default:  // EDIT.NAME
      // The name belongs to the column record and not to a settings block, so setting it keeps the
      // current edit style.
      field = &r_->editName;
      Repaint();
      break;
  }
  if (!field) {
    KcPoolFree(c_->pool, text);
    return 1;
  }
  // The old text is freed only now that the new one is certain, and the field then owns the new
  // text.
  KcPoolFree(c_->pool, *field);
  *field = text;
  Changed();
  return 0;
}

int ColumnModifier::EditAttribute(int token) {
  // The table is asked first, so a token listed there does not reach the switches below.
  if (const StyleBits* bits = styleBitsOf(token)) return StyleFlag(*bits);
  switch (token) {
    case GV_CK_EDIT_CASE:
    case GV_CK_INKEDIT_CASE:
    case GV_CK_DDLB_CASE:
    case GV_CK_DDDW_CASE:
      return Case(token);
    case GV_CK_EDIT_LIMIT:
    case GV_CK_DDLB_LIMIT:
    case GV_CK_DDDW_LIMIT:
    case GV_CK_INKEDIT_LIMIT:
    case GV_CK_RICHEDIT_LIMIT:
    case GV_CK_RADIOBUTTONS_COLUMNS:
      return Limit();
    case GV_CK_CHECKBOX_TEXT:
    case GV_CK_CHECKBOX_ON:
    case GV_CK_CHECKBOX_OFF:
    case GV_CK_CHECKBOX_OTHER:
    case GV_CK_DDDW_NAME:
    case GV_CK_DDDW_DATACOLUMN:
    case GV_CK_DDDW_DISPLAYCOLUMN:
    case GV_CK_EDITMASK_SPINRANGE:
    case GV_CK_INKEDIT_FACTOID:
    case GV_CK_EDIT_NAME:
      return Text(token);
    default:
      break;
  }
  // The helpers called above check the record themselves. Everything below uses it directly and
  // depends on this test.
  if (!r_) return 1;
  switch (token) {
    case GV_CK_EDIT_FORMAT: {
      int16_t error = 0;
      GVExprNode* value = gvModifyTakeAttributeValue(c_, &error, GV_ATTR_FORMAT);
      if (error || !value) return 1;
      const GVColumnEntry* entry = Entry();
      // The format expression is given the column's data type before it is stored, with 0 standing
      // in when there is no table entry.
      gvSetFormatType(value, entry ? entry->type : 0);
      auto* edit = Block<GVEditSettings>(GV_EDIT_STYLE_EDIT);
      if (!edit) {
        // Until gvModifyStoreValue takes it, the value is owned here and has to be freed on each
        // refusal.
        gvModifyFreeExpr(c_, value);
        return 1;
      }
      gvModifyStoreValue(c_, Head(), &edit->format, value);
      Repaint();
      return 0;
    }
    case GV_CK_EDIT_FOCUSRECTANGLE:
    case GV_CK_RICHEDIT_FOCUSRECTANGLE:
    case GV_CK_EDITMASK_FOCUSRECTANGLE:
    case GV_CK_INKEDIT_FOCUSRECTANGLE: {
      bool on = false;
      if (!takeBoolean(c_, &on)) return 1;
      // Edit, rich edit and edit mask keep this setting in a field of their own, while the ink
      // edit has it as one bit among its flags. In all four cases the attribute switches the
      // column to its style.
      if (token == GV_CK_EDIT_FOCUSRECTANGLE) {
        auto* edit = Block<GVEditSettings>(GV_EDIT_STYLE_EDIT);
        if (!edit) return 1;
        edit->focusRectangle = on ? 1 : 0;
      } else if (token == GV_CK_RICHEDIT_FOCUSRECTANGLE) {
        auto* rich = Block<GVRichEditSettings>(GV_EDIT_STYLE_RICHEDIT);
        if (!rich) return 1;
        rich->focusRectangle = on ? 1 : 0;
      } else if (token == GV_CK_EDITMASK_FOCUSRECTANGLE) {
        auto* mask = Block<GVEditMaskSettings>(GV_EDIT_STYLE_EDITMASK);
        if (!mask) return 1;
        mask->focusRectangle = on ? 1 : 0;
      } else {
        auto* ink = Block<GVInkEditSettings>(GV_EDIT_STYLE_INKEDIT);
        if (!ink) return 1;
        putBit(ink->flags, GV_INKEDIT_FOCUSRECTANGLE, on);
      }
      Changed();
      return 0;
    }
    case GV_CK_EDIT_IMEMODE:
    case GV_CK_DDLB_IMEMODE:
    case GV_CK_DDDW_IMEMODE:
    case GV_CK_EDITMASK_IMEMODE: {
      int32_t value = 0;
      if (!gvModifyTakeLong(c_, &value) || !fits16(value)) return 1;
      const uint32_t style = token == GV_CK_EDIT_IMEMODE   ? GV_EDIT_STYLE_EDIT
                             : token == GV_CK_DDLB_IMEMODE ? GV_EDIT_STYLE_DDLB
                             : token == GV_CK_DDDW_IMEMODE ? GV_EDIT_STYLE_DDDW
                                                           : GV_EDIT_STYLE_EDITMASK;
      // Block cannot be used here, since the drop-down list box has no settings block. The mode
      // itself lies in the column record, so it outlives later switches of style.
      if (Style() != style && !SwitchStyle(style)) return 1;
      r_->imeMode = static_cast<int16_t>(value);
      Changed();
      return 0;
    }
    case GV_CK_DDDW_LINES:
    case GV_CK_DDDW_PERCENTWIDTH: {
      int32_t value = 0;
      if (!gvModifyTakeLong(c_, &value) || !fits16(value)) return 1;
      // Called after the range check, so that a value such as 40000 is refused without turning the
      // column into a DDDW.
      auto* dddw = Block<GVDddwSettings>(GV_EDIT_STYLE_DDDW);
      if (!dddw) return 1;
      (token == GV_CK_DDDW_LINES ? dddw->lines : dddw->percentWidth) = static_cast<int16_t>(value);
      Changed();
      return 0;
    }
    case GV_CK_EDITMASK_MASK: {
      int16_t error = 0;
      GVExprNode* value = gvModifyTakeAttributeValue(c_, &error, GV_ATTR_TEXT);
      if (error || !value) return 1;
      auto* mask = Block<GVEditMaskSettings>(GV_EDIT_STYLE_EDITMASK);
      if (!mask) {
        gvModifyFreeExpr(c_, value);
        return 1;
      }
      gvModifyStoreValue(c_, Head(), &mask->mask, value);
      Changed();
      return 0;
    }
    case GV_CK_EDITMASK_SPININCR: {
      int32_t value = 0;
      if (!gvModifyTakeLong(c_, &value) || !fits16(value)) return 1;
      auto* mask = Block<GVEditMaskSettings>(GV_EDIT_STYLE_EDITMASK);
      if (!mask) return 1;
      mask->spinIncrement = static_cast<int16_t>(value);
      Changed();
      return 0;
    }
    // The calendar and ink-edit settings below write into their block without
    // switching the style: a column of another style refuses them.
    case GV_CK_EDITMASK_DDCAL_ALIGNRIGHT: {
      bool on = false;
      // The value is read before the style is looked at, so it is consumed from the request even
      // when the column has another style and refuses it.
      if (!takeBoolean(c_, &on) || Style() != GV_EDIT_STYLE_EDITMASK || !r_->editSettings) return 1;
      putBit(static_cast<GVEditMaskSettings*>(r_->editSettings)->calendarFlags, 1, on);
      Changed();
      return 0;
    }
    case GV_CK_EDITMASK_DDCAL_TEXTCOLOR:
    case GV_CK_EDITMASK_DDCAL_TITLETEXTCOLOR:
    case GV_CK_EDITMASK_DDCAL_TRAILINGTEXTCOLOR:
    case GV_CK_EDITMASK_DDCAL_BACKCOLOR:
    case GV_CK_EDITMASK_DDCAL_TITLEBACKCOLOR: {
      int32_t value = 0;
      if (!gvModifyTakeLong(c_, &value) || Style() != GV_EDIT_STYLE_EDITMASK || !r_->editSettings) return 1;
      auto* mask = static_cast<GVEditMaskSettings*>(r_->editSettings);
      int32_t& color = token == GV_CK_EDITMASK_DDCAL_TEXTCOLOR           ? mask->textColor
                       : token == GV_CK_EDITMASK_DDCAL_TITLETEXTCOLOR    ? mask->titleTextColor
                       : token == GV_CK_EDITMASK_DDCAL_TRAILINGTEXTCOLOR ? mask->trailingTextColor
                       : token == GV_CK_EDITMASK_DDCAL_BACKCOLOR         ? mask->backColor
                                                                         : mask->titleBackColor;
      // Setting the colour it already has succeeds without reporting a change.
      if (color != value) {
        color = value;
        Changed();
      }
      return 0;
    }
    case GV_CK_INKEDIT_EDITBAR:
    case GV_CK_INKEDIT_INSERTASTEXT:
    case GV_CK_INKEDIT_USEMOUSEFORINPUT: {
      bool on = false;
      if (!takeBoolean(c_, &on) || Style() != GV_EDIT_STYLE_INKEDIT || !r_->editSettings) return 1;
      const uint16_t mask = token == GV_CK_INKEDIT_EDITBAR        ? GV_INKEDIT_EDITBAR
                            : token == GV_CK_INKEDIT_INSERTASTEXT ? GV_INKEDIT_INSERTASTEXT
                                                                  : GV_INKEDIT_USEMOUSEFORINPUT;
      putBit(static_cast<GVInkEditSettings*>(r_->editSettings)->flags, mask, on);
      Changed();
      return 0;
    }
    case GV_CK_INKEDIT_INKMODE:
    case GV_CK_INKEDIT_RECOGNITIONTIMER:
    case GV_CK_INKEDIT_ZOOMFACTOR: {
      int32_t value = 0;
      if (!gvModifyTakeLong(c_, &value) || Style() != GV_EDIT_STYLE_INKEDIT || !r_->editSettings) return 1;
      auto* ink = static_cast<GVInkEditSettings*>(r_->editSettings);
      if (token == GV_CK_INKEDIT_RECOGNITIONTIMER) {
        ink->recognitionTimer = value;
      } else {
        // Only the ink mode and the zoom factor are 16-bit fields; the recognition timer above
        // takes the full 32-bit number.
        if (!fits16(value)) return 1;
        (token == GV_CK_INKEDIT_INKMODE ? ink->inkMode : ink->zoomFactor) = static_cast<int16_t>(value);
      }
      Changed();
      return 0;
    }
    case GV_CK_INKEDIT_STATUS: {
      // The recognition status belongs to the live ink control: a value is taken
      // and nothing changes.
      int32_t value = 0;
      return gvModifyTakeLong(c_, &value) ? 0 : 1;
    }
    default:
      // Not an edit-style attribute: Apply goes on to GobAttribute.
      return -1;
  }
}

// Works on the table entry alone, so it also serves a column without a gob. An empty text removes
// the rule, and a text that does not parse leaves the old rule in force.
int ColumnModifier::Validation() {
  GVColumnEntry* entry = Entry();
  KcLexToken* token = KcLexTakeValue(c_->scanner, KC_LEX_STRING);
  if (!entry || !token) {
    // The token is taken before the entry is checked, so it has to be released on this path as
    // well.
    if (token) KcLexRelease(c_->pool, token);
    return 1;
  }
  if (!token->text[0]) {
    KcLexRelease(c_->pool, token);
    gvModifyFreeExpr(c_, entry->validation);
    entry->validation = nullptr;
    return 0;
  }
  // A rule is a boolean expression, read as the table section reads it.
  GVExprContext* expr = gvModifyExprContext(c_);
  // The parser reads from the shared expression context, which is pointed at the token's text for
  // this one call. The former text is put back before the token is released; otherwise the context
  // would keep a pointer to freed memory.
  const wchar_t* saved = expr->text;
  expr->text = token->text;
  wchar_t message[GV_EXPR_ERROR_SIZE];
  GVExprNode* value = gvExprParse(expr, GV_ATTR_BOOLEAN, 0, message);
  expr->text = saved;
  KcLexRelease(c_->pool, token);
  if (!value) return 1;
  gvModifyFreeExpr(c_, entry->validation);
  entry->validation = value;
  return 0;
}

// Follows the same steps as Validation, but collects the result first and stores it at a single
// place. An empty text leaves the value null, which clears the message.
int ColumnModifier::ValidationMessage() {
  GVColumnEntry* entry = Entry();
  KcLexToken* token = KcLexTakeValue(c_->scanner, KC_LEX_STRING);
  if (!entry || !token) {
    if (token) KcLexRelease(c_->pool, token);
    return 1;
  }
  GVExprNode* value = nullptr;
  if (token->text[0]) {
    // The message is a string expression, as the table section reads it.
    GVExprContext* expr = gvModifyExprContext(c_);
    const wchar_t* saved = expr->text;
    expr->text = token->text;
    wchar_t message[GV_EXPR_ERROR_SIZE];
    value = gvExprParse(expr, GV_ATTR_TEXT, 0, message);
    expr->text = saved;
    // Parsing alone is not enough here: an expression that does not yield text is freed and
    // refused, and the old message stays.
    if (!value || value->code != GV_ATTR_TEXT) {
      gvModifyFreeExpr(c_, value);
      KcLexRelease(c_->pool, token);
      return 1;
    }
  }
  KcLexRelease(c_->pool, token);
  gvModifyFreeExpr(c_, entry->validationMessage);
  entry->validationMessage = value;
  return 0;
}

int ColumnModifier::Values() {
  GVColumnEntry* entry = Entry();
  // Without a table entry the text is not even read. With one, the pool string becomes the
  // property of the entry.
  wchar_t* text = entry ? gvModifyTakeString(c_) : nullptr;
  if (!text) return 1;
  KcPoolFree(c_->pool, entry->valuesText);
  entry->valuesText = text;
  // The entry may belong to a column without a gob, and then there is nothing to report as
  // changed.
  if (r_) Changed();
  return 0;
}

int ColumnModifier::EntryAttribute(int token) {
  GVColumnEntry* entry = Entry();
  // An invalid column number gives 1 and not -1, so Apply stops here and does not try the
  // edit-style and gob attributes either.
  if (!entry) return 1;
  switch (token) {
    case GV_CK_DBNAME:
    case GV_CK_DBALIAS:
    case GV_CK_INITIAL: {
      wchar_t* text = gvModifyTakeString(c_);
      if (!text) return 1;
      // A reference to the pointer, so that the free and the assignment below act on the entry
      // itself.
      wchar_t*& field = token == GV_CK_DBNAME    ? entry->dbName
                        : token == GV_CK_DBALIAS ? entry->dbAlias
                                                 : entry->initial;
      KcPoolFree(c_->pool, field);
      field = text;
      return 0;
    }
    case GV_CK_IDENTITY:
    case GV_CK_KEY:
    case GV_CK_UPDATE:
    case GV_CK_CRITERIA_DIALOG: {
      bool on = false;
      if (!takeBoolean(c_, &on)) return 1;
      const uint16_t flag = token == GV_CK_IDENTITY ? GV_COLF_IDENTITY
                            : token == GV_CK_KEY    ? GV_COLF_KEY
                            : token == GV_CK_UPDATE ? GV_COLF_UPDATABLE
                                                    : GV_COLF_CRITERIA_DIALOG;
      // The whole flag word is kept, because the key columns are rebuilt with the new flag already
      // in place. If the rebuild fails, the word is restored and the request is refused.
      const uint16_t old = entry->flags;
      putBit(entry->flags, flag, on);
      if (token == GV_CK_KEY && gvTableRebuildKeyColumns(I()) != 0) {
        entry->flags = old;
        return 1;
      }
      if (token == GV_CK_CRITERIA_DIALOG) {
        // Entry 0 sums up the columns: its flag is set while at least one column from 1 up has the
        // criteria dialog. The scan is needed when turning the flag off, as another column may
        // still have it. Row data is known to exist, since Entry found a column in it.
        GVTableData* data = I()->rowData;
        bool any = false;
        for (int c = 1; c <= data->ColumnCount(); ++c)
          if (data->columns[c].flags & GV_COLF_CRITERIA_DIALOG) any = true;
        putBit(data->columns[0].flags, GV_COLF_CRITERIA_DIALOG, any);
      }
      return 0;
    }
    case GV_CK_UPDATEWHERECLAUSE: {
      bool on = false;
      if (!takeBoolean(c_, &on)) return 1;
      // The stored flag has the opposite sense: yes clears the not-in-where bit, and no sets it.
      putBit(entry->flags, GV_COLF_NOT_IN_WHERE, !on);
      return 0;
    }
    case GV_CK_VALIDATION:
      return Validation();
    case GV_CK_VALIDATIONMSG:
      return ValidationMessage();
    case GV_CK_VALUES:
      return Values();
    default:
      return -1;
  }
}

// Needs a gob, which Apply has made sure of. The value is read and range-checked before the ink
// block is created, so a refused value does not leave a new block behind. This block is separate
// from the edit settings, and a switch of edit style does not touch it.
int ColumnModifier::Ink(int token) {
  bool flag = false;
  int32_t value = 0;
  const bool boolean =
      token == GV_CK_INK_ANTIALIASED || token == GV_CK_INK_FITTOCURVE || token == GV_CK_INK_IGNOREPRESSURE;
  // Reads either a yes/no or a number, depending on the token; the variable of the other kind
  // keeps its zero.
  if (boolean ? !takeBoolean(c_, &flag) : !gvModifyTakeLong(c_, &value)) return 1;
  const bool narrow =
      token == GV_CK_INK_PENTIP || token == GV_CK_INK_TRANSPARENCY || token == GV_CK_INK_RASTEROPERATION;
  // Pen tip, transparency and raster operation are stored in 16 bits. Colour, height and width
  // take any 32-bit number.
  if (narrow && !fits16(value)) return 1;
  auto* ink = static_cast<GVColumnInkSettings*>(r_->inkSettings);
  if (!ink) {
    // The block is made at the first ink attribute that is accepted, and later ones reuse it.
    ink = static_cast<GVColumnInkSettings*>(gvInstanceAlloc(I(), sizeof(GVColumnInkSettings)));
    if (!ink) return 1;
    r_->inkSettings = ink;
  }
  if (boolean) {
    const uint16_t mask = token == GV_CK_INK_ANTIALIASED ? 1 : token == GV_CK_INK_FITTOCURVE ? 2 : 4;
    putBit(ink->flags, mask, flag);
    Changed();
    Repaint();
    return 0;
  }
  int32_t old = 0;
  switch (token) {
    case GV_CK_INK_COLOR:
      old = ink->color;
      ink->color = value;
      break;
    case GV_CK_INK_HEIGHT:
      old = ink->height;
      ink->height = value;
      break;
    case GV_CK_INK_WIDTH:
      old = ink->width;
      ink->width = value;
      break;
    case GV_CK_INK_PENTIP:
      old = ink->penTip;
      ink->penTip = static_cast<int16_t>(value);
      break;
    case GV_CK_INK_TRANSPARENCY:
      old = ink->transparency;
      ink->transparency = static_cast<int16_t>(value);
      break;
    default:
      old = ink->rasterOperation;
      ink->rasterOperation = static_cast<int16_t>(value);
      break;
  }
  // Only a number that differs is reported as a change, whereas the yes/no settings above report
  // one each time.
  if (old != value) Changed();
  return 0;
}

// Sets the column's own display format in the record. Unlike the edit style's format, it does not
// make the edit style current.
int ColumnModifier::Format() {
  int16_t error = 0;
  GVExprNode* value = gvModifyTakeAttributeValue(c_, &error, GV_ATTR_FORMAT);
  if (error || !value) return 1;
  const GVColumnEntry* entry = Entry();
  gvSetFormatType(value, entry ? entry->type : 0);
  gvModifyStoreValue(c_, Head(), &r_->format, value);
  Repaint();
  return 0;
}

// The record is not null here. The keyword text is passed along because the attributes common to
// all gobs are looked up by name and not by token.
int ColumnModifier::GobAttribute(int token, const wchar_t* keyword) {
  GVGobRecord* head = Head();
  switch (token) {
    case GV_CK_FORMAT:
      return Format();
    case GV_CK_PROTECT:
      return gvModifyGobValue(c_, head, &r_->protect, GV_ATTR_INTEGER);
    case GV_CK_ALIGNMENT: {
      const int result = gvModifyGobValue(c_, head, &r_->alignment, GV_ATTR_INTEGER);
      if (result == 0) {
        Changed();
        Repaint();
      }
      return result;
    }
    case GV_CK_BITMAPNAME:
    case GV_CK_CRITERIA_REQUIRED:
    case GV_CK_CRITERIA_OVERRIDE_EDIT:
    case GV_CK_USEINTERNALLEADING: {
      bool on = false;
      if (!takeBoolean(c_, &on)) return 1;
      const uint16_t mask = token == GV_CK_BITMAPNAME               ? GV_COLUMN_BITMAPNAME
                            : token == GV_CK_CRITERIA_REQUIRED      ? GV_COLUMN_CRITERIA_REQUIRED
                            : token == GV_CK_CRITERIA_OVERRIDE_EDIT ? GV_COLUMN_CRITERIA_OVERRIDE_EDIT
                                                                    : GV_COLUMN_USEINTERNALLEADING;
      putBit(r_->columnFlags, mask, on);
      return 0;
    }
    case GV_CK_LINEREMOVE:
    case GV_CK_MULTILINE: {
      bool on = false;
      // Outside the rich text presentation the request is refused before its value is read.
      if (!Rich() || !takeBoolean(c_, &on)) return 1;
      putBit(r_->columnFlags, token == GV_CK_LINEREMOVE ? GV_COLUMN_LINEREMOVE : GV_COLUMN_MULTILINE, on);
      return 0;
    }
    case GV_CK_ACCELERATOR: {
      wchar_t* text = gvModifyTakeString(c_);
      if (!text) return 1;
      // Only the first character counts: "&Name" would store the ampersand. An empty text stores
      // the terminating zero.
      r_->accelerator = text[0];
      KcPoolFree(c_->pool, text);
      return 0;
    }
    case GV_CK_TABSEQUENCE: {
      // In a crosstab the tab order is refused before the value is read.
      if (I()->presentationStyle == GV_PRESENTATION_CROSSTAB) return 1;
      int32_t value = 0;
      if (!gvModifyTakeLong(c_, &value) || value < 0 || value > GV_TAB_SEQUENCE_NONE) return 1;
      const GVColumnEntry* entry = Entry();
      // 0 leaves the tab order; a computed column is never a tab stop.
      r_->tabSequence =
          static_cast<int16_t>(value == 0 || (entry && entry->IsComputed()) ? GV_TAB_SEQUENCE_NONE : value);
      // The new number has to be stored before the column gobs are indexed again and the change is
      // announced. A request for 0 is announced as GV_TAB_SEQUENCE_NONE, the value actually
      // stored.
      if (!Rich()) {
        gvIndexColumnGobs(I());
        gvTellTabSequence(I(), Head(), r_->tabSequence);
      }
      return 0;
    }
    case GV_CK_WIDTH_AUTOSIZE: {
      int32_t value = 0;
      if (!gvModifyTakeLong(c_, &value)) return 1;
      // The number has two meanings. In rich text any nonzero value turns the autosize flag on; in
      // a grid it is a value from 0 to 3 kept in the gob's grid bits, and other presentations
      // refuse it.
      if (Rich()) {
        putBit(r_->head.flags, GV_GOB_FLAG_WIDTH_AUTOSIZE, value != 0);
        // The state flag belongs to the whole instance, so turning autosize off for one column
        // does not clear it.
        if (value != 0) I()->stateFlags |= GV_STATE_OBJECT_POINTERS;
        return 0;
      }
      if (!gvIsGridStyle(I()) || value < 0 || value > 3) return 1;
      // A grid rebuild is requested only when the bits really change.
      if (gvGobGridBits(Head()) != value) {
        gvSetGobGridBits(Head(), value);
        c_->flags.gridRebuild = 1;
      }
      return 0;
    }
    case GV_CK_RIGHTTOLEFT: {
      const GVGobView view = gvGobViewOf(I(), head);
      const int result = gvModifyCommonAttribute(c_, view, keyword);
      // Handled as a common attribute like those in the default case, but here success is also
      // reported as a change of the column.
      if (result == 0) Changed();
      return result;
    }
    case GV_CK_INK_ANTIALIASED:
    case GV_CK_INK_FITTOCURVE:
    case GV_CK_INK_IGNOREPRESSURE:
    case GV_CK_INK_COLOR:
    case GV_CK_INK_HEIGHT:
    case GV_CK_INK_WIDTH:
    case GV_CK_INK_PENTIP:
    case GV_CK_INK_TRANSPARENCY:
    case GV_CK_INK_RASTEROPERATION:
      return Ink(token);
    default: {
      const GVGobView view = gvGobViewOf(I(), head);
      return gvModifyCommonAttribute(c_, view, keyword);
    }
  }
}

// Tries the owners of an attribute in a fixed order: attribute objects such as font and
// background, the table entry, the edit style, and last the gob itself. The first one that knows
// the attribute decides the result, and a negative answer passes it on.
int ColumnModifier::Apply(const wchar_t* attribute) {
  GVInstance* instance = I();
  if (r_ && !Rich()) {
    const GVGobView view = gvGobViewOf(instance, Head());
    const int offered = gvModifyGobAttributeObjects(c_, view, attribute);
    // These functions count the other way round: 1 is done, 0 is refused and a negative number
    // means the attribute is not theirs. The result is turned into this class's 0 for done and 1
    // for refused.
    if (offered >= 0) return offered > 0 ? 0 : 1;
  }
  const GVKeywordEntry* found = gvGobFindKeyword(attribute, gvColumnKeywords);
  if (!found) return 1;
  const int token = found->token;
  // ACCENT is another spelling of BORDER. The name has to be replaced here because the common
  // attributes are found by it.
  const wchar_t* keyword = wcscmp(found->name, L"ACCENT") == 0 ? L"BORDER" : found->name;
  switch (token) {
    case GV_CK_ATTRIBUTES:
    case GV_CK_COMPUTE:
    case GV_CK_ID:
    case GV_CK_ROW_IN_DETAIL:
    case GV_CK_NAME:
    case GV_CK_BAND:
    case GV_CK_EDIT_STYLE:
    case GV_CK_TYPE:
    case GV_CK_CROSSTAB_REPEAT:
    case GV_CK_COLTYPE:
    case GV_CK_INKEDIT_CODETABLE:
    case GV_CK_INKEDIT_FORMAT:
    case GV_CK_INKEDIT_IMEMODE:
    case GV_CK_INKEDIT_PASSWORD:
    case GV_CK_INKEDIT_VALIDATECODE:
    case GV_CK_BINARYHEX:
      // These keywords are known but refused before any value is read, so they do not reach the
      // handlers below.
      return 1;
    default:
      break;
  }
  // A table column without an object takes the table's own settings, its alias aside.
  if (!r_ && token == GV_CK_DBALIAS) return 1;
  int result = EntryAttribute(token);
  if (result < 0) {
    // A table column without an object has the table's attributes only.
    if (!r_) return 1;
    result = EditAttribute(token);
    if (result < 0) result = GobAttribute(token, keyword);
    // An attribute that nobody claimed counts as refused, so callers see only 0 or 1.
    if (result < 0) result = 1;
  }
  // SendMessageW returns only after the window has handled the message, so the new value must
  // already be stored at this point.
  if (result == 0 && Rich() && instance->window) SendMessageW(instance->window, 3106, 0, 0);
  // Carries out what Repaint asked for during this change. A refused attribute does not invalidate
  // anything here.
  if (result == 0 && r_ && c_->repaint) gvModifyInvalidateGob(c_, Head());
  return result;
}

}  // namespace

int gvModifyColumn(GVModifyContext* context, GVGobRecord* record, const wchar_t* attribute, int column) {
  if (!context || !attribute || !context->instance) return 1;
  // The kind is checked before the cast below, because only a column gob's record has the layout
  // of GVColumnGobRecord.
  if (record && record->kind != GV_GOB_COLUMN) return 1;
  auto* r = reinterpret_cast<GVColumnGobRecord*>(record);
  // -1 asks for the column that the gob itself shows. Without a gob it becomes 0, which Entry does
  // not accept, so the attribute is refused.
  if (column == -1) column = r ? r->columnNumber : 0;
  return ColumnModifier(context, r, column).Apply(attribute);
}
