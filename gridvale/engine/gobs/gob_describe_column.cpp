// Describe of a column: the column gob's own attributes, its edit style, and the
// attributes of the table column it shows. A table column without a column gob
// answers the same way without a record.
#include <windows.h>

#include <wchar.h>

#include <initializer_list>

#include "core/instance.h"
#include "gobs/gob_attrs.h"
#include "gobs/gob_base.h"
#include "gobs/gob_describe.h"
#include "gobs/gob_keywords.h"
#include "rowdata/table_syntax.h"
#include "rowstore/table_data.h"

namespace {

// The yes/no settings of the edit styles: the style they belong to and their bit of
// the edit-style word.
struct StyleBit {
  int16_t token;
  uint32_t style;
  uint8_t bit;
};

constexpr StyleBit kStyleBits[] = {
    {GV_CK_EDIT_REQUIRED, GV_EDIT_STYLE_EDIT, 19},
    {GV_CK_EDIT_NILISNULL, GV_EDIT_STYLE_EDIT, 20},
    {GV_CK_EDIT_DISPLAYONLY, GV_EDIT_STYLE_EDIT, 21},
    {GV_CK_EDIT_VALIDATECODE, GV_EDIT_STYLE_EDIT, 22},
    {GV_CK_EDIT_CODETABLE, GV_EDIT_STYLE_EDIT, 23},
    {GV_CK_EDIT_VSCROLLBAR, GV_EDIT_STYLE_EDIT, 24},
    {GV_CK_EDIT_HSCROLLBAR, GV_EDIT_STYLE_EDIT, 25},
    {GV_CK_EDIT_AUTOVSCROLL, GV_EDIT_STYLE_EDIT, 26},
    {GV_CK_EDIT_AUTOHSCROLL, GV_EDIT_STYLE_EDIT, 27},
    {GV_CK_EDIT_PASSWORD, GV_EDIT_STYLE_EDIT, 28},
    {GV_CK_EDIT_AUTOSELECT, GV_EDIT_STYLE_EDIT, 29},
    {GV_CK_DDLB_REQUIRED, GV_EDIT_STYLE_DDLB, 22},
    {GV_CK_DDLB_NILISNULL, GV_EDIT_STYLE_DDLB, 23},
    {GV_CK_DDLB_USEASBORDER, GV_EDIT_STYLE_DDLB, 26},
    {GV_CK_DDLB_SHOWLIST, GV_EDIT_STYLE_DDLB, 27},
    {GV_CK_DDLB_VSCROLLBAR, GV_EDIT_STYLE_DDLB, 28},
    {GV_CK_DDLB_AUTOHSCROLL, GV_EDIT_STYLE_DDLB, 29},
    {GV_CK_DDLB_ALLOWEDIT, GV_EDIT_STYLE_DDLB, 30},
    {GV_CK_DDLB_SORTED, GV_EDIT_STYLE_DDLB, 31},
    {GV_CK_CHECKBOX_SCALE, GV_EDIT_STYLE_CHECKBOX, 28},
    {GV_CK_CHECKBOX_THREED, GV_EDIT_STYLE_CHECKBOX, 29},
    {GV_CK_CHECKBOX_3D, GV_EDIT_STYLE_CHECKBOX, 29},
    {GV_CK_CHECKBOX_LEFTTEXT, GV_EDIT_STYLE_CHECKBOX, 31},
    {GV_CK_RADIOBUTTONS_SCALE, GV_EDIT_STYLE_RADIOBUTTONS, 29},
    {GV_CK_RADIOBUTTONS_THREED, GV_EDIT_STYLE_RADIOBUTTONS, 30},
    {GV_CK_RADIOBUTTONS_3D, GV_EDIT_STYLE_RADIOBUTTONS, 30},
    {GV_CK_RADIOBUTTONS_LEFTTEXT, GV_EDIT_STYLE_RADIOBUTTONS, 31},
    {GV_CK_DDDW_AUTORETRIEVE, GV_EDIT_STYLE_DDDW, 20},
    {GV_CK_DDDW_USEASBORDER, GV_EDIT_STYLE_DDDW, 21},
    {GV_CK_DDDW_REQUIRED, GV_EDIT_STYLE_DDDW, 22},
    {GV_CK_DDDW_NILISNULL, GV_EDIT_STYLE_DDDW, 23},
    {GV_CK_DDDW_HSPLITSCROLL, GV_EDIT_STYLE_DDDW, 24},
    {GV_CK_DDDW_HSCROLLBAR, GV_EDIT_STYLE_DDDW, 25},
    {GV_CK_DDDW_SHOWLIST, GV_EDIT_STYLE_DDDW, 28},
    {GV_CK_DDDW_VSCROLLBAR, GV_EDIT_STYLE_DDDW, 29},
    {GV_CK_DDDW_AUTOHSCROLL, GV_EDIT_STYLE_DDDW, 30},
    {GV_CK_DDDW_ALLOWEDIT, GV_EDIT_STYLE_DDDW, 31},
    {GV_CK_EDITMASK_DDCALENDAR, GV_EDIT_STYLE_EDITMASK, 25},
    {GV_CK_EDITMASK_CODETABLE, GV_EDIT_STYLE_EDITMASK, 27},
    {GV_CK_EDITMASK_READONLY, GV_EDIT_STYLE_EDITMASK, 28},
    {GV_CK_EDITMASK_SPIN, GV_EDIT_STYLE_EDITMASK, 29},
    {GV_CK_EDITMASK_AUTOSKIP, GV_EDIT_STYLE_EDITMASK, 30},
    {GV_CK_EDITMASK_REQUIRED, GV_EDIT_STYLE_EDITMASK, 31},
    {GV_CK_INKEDIT_REQUIRED, GV_EDIT_STYLE_INKEDIT, 19},
    {GV_CK_INKEDIT_NILISNULL, GV_EDIT_STYLE_INKEDIT, 20},
    {GV_CK_INKEDIT_DISPLAYONLY, GV_EDIT_STYLE_INKEDIT, 21},
    {GV_CK_INKEDIT_VSCROLLBAR, GV_EDIT_STYLE_INKEDIT, 24},
    {GV_CK_INKEDIT_HSCROLLBAR, GV_EDIT_STYLE_INKEDIT, 25},
    {GV_CK_INKEDIT_AUTOVSCROLL, GV_EDIT_STYLE_INKEDIT, 26},
    {GV_CK_INKEDIT_AUTOHSCROLL, GV_EDIT_STYLE_INKEDIT, 27},
    {GV_CK_INKEDIT_AUTOSELECT, GV_EDIT_STYLE_INKEDIT, 29},
    {GV_CK_RICHEDIT_NILISNULL, GV_EDIT_STYLE_RICHEDIT, 25},
    {GV_CK_RICHEDIT_DISPLAYONLY, GV_EDIT_STYLE_RICHEDIT, 26},
    {GV_CK_RICHEDIT_VSCROLLBAR, GV_EDIT_STYLE_RICHEDIT, 27},
    {GV_CK_RICHEDIT_HSCROLLBAR, GV_EDIT_STYLE_RICHEDIT, 28},
    {GV_CK_RICHEDIT_AUTOVSCROLL, GV_EDIT_STYLE_RICHEDIT, 29},
    {GV_CK_RICHEDIT_AUTOHSCROLL, GV_EDIT_STYLE_RICHEDIT, 30},
    {GV_CK_RICHEDIT_AUTOSELECT, GV_EDIT_STYLE_RICHEDIT, 31},
};

// The case keywords: their style and lower-case bit (the upper-case bit follows it).
struct CaseBits {
  int16_t token;
  uint32_t style;
  uint8_t lowerBit;
};
constexpr CaseBits kCaseBits[] = {
    {GV_CK_EDIT_CASE, GV_EDIT_STYLE_EDIT, 30},
    {GV_CK_DDLB_CASE, GV_EDIT_STYLE_DDLB, 24},
    {GV_CK_DDDW_CASE, GV_EDIT_STYLE_DDDW, 26},
    {GV_CK_INKEDIT_CASE, GV_EDIT_STYLE_INKEDIT, 30},
};

// The style word, tested in the order the styles are answered.
const wchar_t* styleWord(uint32_t word) {
  if (word & GV_EDIT_STYLE_EDIT) return L"edit";
  if (word & GV_EDIT_STYLE_RICHEDIT) return L"richtext";
  if (word & GV_EDIT_STYLE_INKEDIT) return L"inkedit";
  if (word & GV_EDIT_STYLE_DDLB) return L"ddlb";
  if (word & GV_EDIT_STYLE_DDDW) return L"dddw";
  if (word & GV_EDIT_STYLE_CHECKBOX) return L"checkbox";
  if (word & GV_EDIT_STYLE_EDITMASK) return L"editmask";
  if (word & GV_EDIT_STYLE_RADIOBUTTONS) return L"radiobuttons";
  return L"?";
}

const wchar_t* columnTypeWord(const GVColumnEntry& column, wchar_t* buffer) {
  switch (column.type) {
    case GV_COL_CHAR:
      wsprintfW(buffer, L"char(%ld)", static_cast<long>(column.size > 0 ? column.size - 1 : 0));
      return buffer;
    case GV_COL_NUMBER:
      return L"number";
    case GV_COL_DATETIME:
      return L"datetime";
    case GV_COL_DATE:
      return L"date";
    case GV_COL_TIME:
      return L"time";
    case GV_COL_TIMESTAMP:
      return L"timestamp";
    case GV_COL_BLOB:
      return L"blob";
    case GV_COL_DECIMAL:
      wsprintfW(buffer, L"decimal(%d)", static_cast<int>(column.decimals));
      return buffer;
    case GV_COL_REAL:
      return L"real";
    case GV_COL_LONG:
      return L"long";
    case GV_COL_ULONG:
      return L"ulong";
    default:
      return L"?";
  }
}

class ColumnAnswer {
 public:
  ColumnAnswer(GVDescribeContext* context, GVColumnGobRecord* record, GVColumnEntry* entry, int column)
      : c_(context), r_(record), entry_(entry), column_(column) {}

  GVAnswer Answer(int token);

 private:
  void Text(const wchar_t* text) { gvDescribeAppend(c_, text); }
  void TextOrUnknown(const wchar_t* text) { gvDescribeAppend(c_, text && text[0] ? text : L"?"); }
  void Value(const GVExprNode* value) { gvDescribeAppendValue(c_, value, nullptr); }
  void Long(long value) { gvDescribeAppendLong(c_, value); }
  void Boolean(int flag) { gvDescribeAppendBoolean(c_, flag); }
  void Escaped(const wchar_t* text) {
    wchar_t* escaped = gvDescribeEscape(c_, text);
    Text(escaped);
    if (escaped) KcPoolFree(c_->pool, escaped);
  }
  int Style() const { return r_ ? static_cast<int>(r_->editStyle & GV_EDIT_STYLE_MASK) : 0; }
  bool HasStyle(uint32_t style) const { return r_ && (r_->editStyle & style); }
  bool Bit(int bit) const { return r_ && (r_->editStyle & (1u << bit)); }
  int Presentation() const { return c_->instance ? c_->instance->presentationStyle : 0; }
  bool Grid() const {
    const int style = Presentation();
    return style == GV_PRESENTATION_GRID || style == GV_PRESENTATION_CROSSTAB || style == GV_PRESENTATION_GRID_TREE;
  }
  template <class Settings>
  Settings* Block(uint32_t style) const {
    return HasStyle(style) ? static_cast<Settings*>(r_->editSettings) : nullptr;
  }
  GVAnswer GobAnswer(int token);
  GVAnswer TableAnswer(int token);
  GVAnswer EditAnswer(int token);

  GVDescribeContext* c_;
  GVColumnGobRecord* r_;
  GVColumnEntry* entry_;
  int column_;
};

GVAnswer ColumnAnswer::Answer(int token) {
  GVAnswer result = GobAnswer(token);
  if (result == GVAnswer::NotMine) result = TableAnswer(token);
  if (result == GVAnswer::NotMine) result = EditAnswer(token);
  return result;
}

GVAnswer ColumnAnswer::GobAnswer(int token) {
  GVGobRecord* head = r_ ? &r_->head : nullptr;
  const GVColumnInkSettings* ink = r_ ? static_cast<const GVColumnInkSettings*>(r_->inkSettings) : nullptr;
  switch (token) {
    case GV_CK_ACCESSIBLEDESCRIPTION:
      Value(r_ ? r_->accessibleDescription : nullptr);
      return GVAnswer::Answered;
    case GV_CK_ACCESSIBLENAME:
      Value(r_ ? r_->accessibleName : nullptr);
      return GVAnswer::Answered;
    case GV_CK_COLOR:
      Value(r_ ? r_->color : nullptr);
      return GVAnswer::Answered;
    case GV_CK_X:
      Value(r_ ? r_->x : nullptr);
      return GVAnswer::Answered;
    case GV_CK_Y:
      Value(r_ ? r_->y : nullptr);
      return GVAnswer::Answered;
    case GV_CK_HEIGHT:
      Value(r_ ? r_->height : nullptr);
      return GVAnswer::Answered;
    case GV_CK_WIDTH:
      Value(r_ ? r_->width : nullptr);
      return GVAnswer::Answered;
    case GV_CK_ALIGNMENT:
      Value(r_ ? r_->alignment : nullptr);
      return GVAnswer::Answered;
    case GV_CK_FORMAT:
      Value(r_ ? r_->format : nullptr);
      return GVAnswer::Answered;
    case GV_CK_POINTER:
      Value(head ? head->pointer : nullptr);
      return GVAnswer::Answered;
    case GV_CK_TAG:
      Value(head ? head->tag : nullptr);
      return GVAnswer::Answered;
    case GV_CK_BORDER:
      Value(r_ ? r_->border : nullptr);
      return GVAnswer::Answered;
    case GV_CK_ACCESSIBLEROLE:
      Long(r_ ? r_->accessibleRole : 0);
      return GVAnswer::Answered;
    case GV_CK_ATTRIBUTES:
      gvDescribeAttributeNames(c_, gvColumnKeywords.entries, gvColumnKeywords.count, 1, nullptr);
      for (const GVGobKeywordTable* table : {&gvGobBackgroundKeywords, &gvTooltipKeywords, &gvFontKeywords})
        gvDescribeAttributeNames(c_, table->entries, table->count, 0, nullptr);
      return GVAnswer::Answered;
    case GV_CK_BAND:
      if (head) return gvDescribeGobBand(c_, head);
      Text(L"?");
      return GVAnswer::Answered;
    case GV_CK_SLIDELEFT:
      return gvDescribeSlideLeft(c_, head);
    case GV_CK_SLIDEUP:
      return gvDescribeSlideUp(c_, head);
    case GV_CK_ID:
      Long(column_);
      return GVAnswer::Answered;
    case GV_CK_NAME:
      TextOrUnknown(head && head->name && head->name[0] ? head->name : entry_ ? entry_->name : nullptr);
      return GVAnswer::Answered;
    case GV_CK_TYPE:
      Text(L"column");
      return GVAnswer::Answered;
    case GV_CK_TABSEQUENCE:
      if (!r_) Text(L"?");
      else Long(r_->tabSequence == GV_TAB_SEQUENCE_NONE ? 0 : r_->tabSequence);
      return GVAnswer::Answered;
    case GV_CK_HEIGHT_AUTOSIZE:
    case GV_CK_HEIGHT_HASMINHEIGHT:
    case GV_CK_BITMAPNAME: {
      if (!r_) {
        Text(L"?");
        return GVAnswer::Answered;
      }
      if (token == GV_CK_BITMAPNAME) Boolean(r_->columnFlags & GV_COLUMN_BITMAPNAME);
      else
        Boolean(head->flags &
                (token == GV_CK_HEIGHT_AUTOSIZE ? GV_GOB_FLAG_HEIGHT_AUTOSIZE : GV_GOB_FLAG_HASMINHEIGHT));
      return GVAnswer::Answered;
    }
    case GV_CK_USEINTERNALLEADING:
    case GV_CK_CRITERIA_REQUIRED:
    case GV_CK_CRITERIA_OVERRIDE_EDIT: {
      // A column without an object has no such settings: the request is answered
      // with nothing.
      if (!r_) return GVAnswer::Answered;
      const uint16_t bit = token == GV_CK_USEINTERNALLEADING  ? GV_COLUMN_USEINTERNALLEADING
                           : token == GV_CK_CRITERIA_REQUIRED ? GV_COLUMN_CRITERIA_REQUIRED
                                                              : GV_COLUMN_CRITERIA_OVERRIDE_EDIT;
      Boolean(r_->columnFlags & bit);
      return GVAnswer::Answered;
    }
    case GV_CK_MOVEABLE:
    case GV_CK_RESIZEABLE:
    case GV_CK_RIGHTTOLEFT:
    case GV_CK_SIZETODISPLAY:
    case GV_CK_HIDESNAKED: {
      if (!r_) {
        Text(L"?");
        return GVAnswer::Answered;
      }
      const uint16_t bit = token == GV_CK_MOVEABLE        ? GV_GOB_FLAG_MOVEABLE
                           : token == GV_CK_RESIZEABLE    ? GV_GOB_FLAG_RESIZEABLE
                           : token == GV_CK_RIGHTTOLEFT   ? GV_GOB_FLAG_RIGHTTOLEFT
                           : token == GV_CK_SIZETODISPLAY ? GV_GOB_FLAG_SIZETODISPLAY
                                                          : GV_GOB_FLAG_HIDESNAKED;
      Text(head->flags & bit ? L"1" : L"0");
      return GVAnswer::Answered;
    }
    case GV_CK_PROTECT:
      if (!r_) Text(L"?");
      else if (!r_->protect) Text(L"0");
      else Value(r_->protect);
      return GVAnswer::Answered;
    case GV_CK_VISIBLE:
      if (!r_) Text(L"0");
      else if (!head->visible) Text(L"1");
      else Value(head->visible);
      return GVAnswer::Answered;
    case GV_CK_WIDTH_AUTOSIZE:
      if (Presentation() == GV_PRESENTATION_RICHTEXT) {
        if (!r_) Text(L"?");
        else Text(head->flags & GV_GOB_FLAG_WIDTH_AUTOSIZE ? L"1" : L"0");
        return GVAnswer::Answered;
      }
      if (!Grid()) return GVAnswer::Failed;
      if (!r_) Text(L"?");
      else Long(static_cast<long>(r_->gridBits));
      return GVAnswer::Answered;
    case GV_CK_ENABLED:
      if (!r_) Text(L"?");
      else if (!r_->enabled) Text(L"1");
      else Value(r_->enabled);
      return GVAnswer::Answered;
    case GV_CK_FOCUSRECTANGLE:
      if (!r_) Text(L"?");
      else Boolean(head->flags & GV_GOB_FLAG_FOCUSRECT);
      return GVAnswer::Answered;
    case GV_CK_LINEREMOVE:
    case GV_CK_MULTILINE:
      if (Presentation() != GV_PRESENTATION_RICHTEXT) return GVAnswer::Failed;
      if (!r_) Text(L"?");
      else Boolean(r_->columnFlags & (token == GV_CK_LINEREMOVE ? GV_COLUMN_LINEREMOVE : GV_COLUMN_MULTILINE));
      return GVAnswer::Answered;
    case GV_CK_ACCELERATOR: {
      const wchar_t accelerator[2] = {r_ ? static_cast<wchar_t>(r_->accelerator) : L'\0', L'\0'};
      TextOrUnknown(accelerator);
      return GVAnswer::Answered;
    }
    case GV_CK_HTML_LINK:
      Value(r_ && r_->htmlLink ? r_->htmlLink->link : nullptr);
      return GVAnswer::Answered;
    case GV_CK_HTML_LINKTARGET:
      Value(r_ && r_->htmlLink ? r_->htmlLink->target : nullptr);
      return GVAnswer::Answered;
    case GV_CK_HTML_LINKARGS:
      TextOrUnknown(r_ && r_->htmlLink ? r_->htmlLink->arguments : nullptr);
      return GVAnswer::Answered;
    case GV_CK_HTML_VALUEISHTML:
      Value(r_ ? r_->valueIsHtml : nullptr);
      return GVAnswer::Answered;
    case GV_CK_HTML_APPENDEDHTML:
      Value(r_ ? r_->appendedHtml : nullptr);
      return GVAnswer::Answered;
    case GV_CK_INK_ANTIALIASED:
    case GV_CK_INK_FITTOCURVE:
    case GV_CK_INK_IGNOREPRESSURE: {
      if (!ink) {
        Text(L"?");
        return GVAnswer::Answered;
      }
      const int bit = token == GV_CK_INK_ANTIALIASED ? 0 : token == GV_CK_INK_FITTOCURVE ? 1 : 2;
      Boolean(ink->flags & (1u << bit));
      return GVAnswer::Answered;
    }
    case GV_CK_INK_COLOR:
      if (ink) Long(ink->color);
      else Text(L"?");
      return GVAnswer::Answered;
    case GV_CK_INK_HEIGHT:
      if (ink) Long(ink->height);
      else Text(L"?");
      return GVAnswer::Answered;
    case GV_CK_INK_WIDTH:
      if (ink) Long(ink->width);
      else Text(L"?");
      return GVAnswer::Answered;
    case GV_CK_INK_PENTIP:
      if (ink) Long(ink->penTip);
      else Text(L"?");
      return GVAnswer::Answered;
    case GV_CK_INK_TRANSPARENCY:
      if (ink) Long(ink->transparency);
      else Text(L"?");
      return GVAnswer::Answered;
    case GV_CK_INK_RASTEROPERATION:
      if (ink) Long(ink->rasterOperation);
      else Text(L"?");
      return GVAnswer::Answered;
    case GV_CK_ROW_IN_DETAIL:
    case GV_CK_CROSSTAB_REPEAT:
      return GVAnswer::Failed;  // written and compiled, never described
    default:
      return GVAnswer::NotMine;
  }
}

GVAnswer ColumnAnswer::TableAnswer(int token) {
  switch (token) {
    case GV_CK_COMPUTE:
    case GV_CK_DBNAME:
    case GV_CK_DBALIAS:
    case GV_CK_INITIAL:
    case GV_CK_IDENTITY:
    case GV_CK_KEY:
    case GV_CK_UPDATE:
    case GV_CK_CRITERIA_DIALOG:
    case GV_CK_BINARYHEX:
    case GV_CK_UPDATEWHERECLAUSE:
    case GV_CK_VALIDATION:
    case GV_CK_VALIDATIONMSG:
    case GV_CK_VALUES:
    case GV_CK_COLTYPE:
      break;
    default:
      return GVAnswer::NotMine;
  }
  if (!entry_) {
    Text(L"?");
    return GVAnswer::Answered;
  }
  const GVColumnEntry& e = *entry_;
  switch (token) {
    case GV_CK_COMPUTE:
      // A compiled compute is a value with its kept text; before the end of the
      // compile it is the text itself.
      if (e.compute && e.type != GV_COL_PENDING) Value(static_cast<const GVExprNode*>(e.compute));
      else TextOrUnknown(static_cast<const wchar_t*>(e.compute));
      return GVAnswer::Answered;
    case GV_CK_DBNAME:
      TextOrUnknown(e.dbName);
      return GVAnswer::Answered;
    case GV_CK_DBALIAS:
      TextOrUnknown(e.dbAlias);
      return GVAnswer::Answered;
    case GV_CK_INITIAL:
      Text(e.initial ? e.initial : L"null");
      return GVAnswer::Answered;
    case GV_CK_IDENTITY:
      Boolean(e.flags & GV_COLF_IDENTITY);
      return GVAnswer::Answered;
    case GV_CK_KEY:
      Boolean(e.flags & GV_COLF_KEY);
      return GVAnswer::Answered;
    case GV_CK_UPDATE:
      Boolean(e.flags & GV_COLF_UPDATABLE);
      return GVAnswer::Answered;
    case GV_CK_CRITERIA_DIALOG:
      Boolean(e.flags & GV_COLF_CRITERIA_DIALOG);
      return GVAnswer::Answered;
    case GV_CK_BINARYHEX:
      Boolean(e.flags & GV_COLF_BINARYHEX);
      return GVAnswer::Answered;
    case GV_CK_UPDATEWHERECLAUSE:
      Boolean(!(e.flags & GV_COLF_NOT_IN_WHERE));
      return GVAnswer::Answered;
    case GV_CK_VALIDATION:
      Value(e.validation);
      return GVAnswer::Answered;
    case GV_CK_VALIDATIONMSG:
      Value(e.validationMessage);
      return GVAnswer::Answered;
    case GV_CK_VALUES: {
      wchar_t* values = gvDescribeColumnValuesText(c_, column_);
      TextOrUnknown(values);
      if (values) KcPoolFree(c_->pool, values);
      return GVAnswer::Answered;
    }
    default: {
      wchar_t buffer[32];
      Text(columnTypeWord(e, buffer));
      return GVAnswer::Answered;
    }
  }
}

GVAnswer ColumnAnswer::EditAnswer(int token) {
  for (const StyleBit& entry : kStyleBits) {
    if (entry.token != token) continue;
    if (HasStyle(entry.style)) Boolean(Bit(entry.bit));
    else Text(L"?");
    return GVAnswer::Answered;
  }
  for (const CaseBits& entry : kCaseBits) {
    if (entry.token != token) continue;
    if (!HasStyle(entry.style)) Text(L"?");
    else if (Bit(entry.lowerBit + 1)) Text(L"upper");
    else if (Bit(entry.lowerBit)) Text(L"lower");
    else Text(L"any");
    return GVAnswer::Answered;
  }
  auto* edit = Block<GVEditSettings>(GV_EDIT_STYLE_EDIT);
  auto* dddw = Block<GVDddwSettings>(GV_EDIT_STYLE_DDDW);
  auto* checkbox = Block<GVCheckboxSettings>(GV_EDIT_STYLE_CHECKBOX);
  auto* mask = Block<GVEditMaskSettings>(GV_EDIT_STYLE_EDITMASK);
  auto* inkEdit = Block<GVInkEditSettings>(GV_EDIT_STYLE_INKEDIT);
  auto* richEdit = Block<GVRichEditSettings>(GV_EDIT_STYLE_RICHEDIT);
  const bool calendar = mask && Bit(25);
  switch (token) {
    case GV_CK_EDIT_STYLE:
      Text(r_ ? styleWord(r_->editStyle) : L"?");
      return GVAnswer::Answered;
    case GV_CK_EDIT_FORMAT:
      if (edit) Value(edit->format);
      else Text(L"?");
      return GVAnswer::Answered;
    case GV_CK_EDIT_FOCUSRECTANGLE:
      if (edit) Boolean(edit->focusRectangle);
      else Text(L"?");
      return GVAnswer::Answered;
    case GV_CK_EDIT_IMEMODE:
      if (edit) Long(r_->imeMode);
      else Text(L"?");
      return GVAnswer::Answered;
    case GV_CK_EDIT_LIMIT:
    case GV_CK_DDLB_LIMIT:
    case GV_CK_DDDW_LIMIT:
    case GV_CK_INKEDIT_LIMIT:
    case GV_CK_RICHEDIT_LIMIT:
      if (r_) Long(r_->limit);
      else Text(L"?");
      return GVAnswer::Answered;
    case GV_CK_EDIT_NAME:
      TextOrUnknown(r_ ? r_->editName : nullptr);
      return GVAnswer::Answered;
    case GV_CK_EDIT_USEELLIPSIS:
    case GV_CK_EDITMASK_USEFORMAT:
    case GV_CK_EDITMASK_USEELLIPSIS:
      // Settings every style keeps in the word, whatever the style.
      if (r_) Boolean(Bit(token == GV_CK_EDIT_USEELLIPSIS ? 18 : token == GV_CK_EDITMASK_USEFORMAT ? 26 : 24));
      return GVAnswer::Answered;
    case GV_CK_DDLB_IMEMODE:
      if (HasStyle(GV_EDIT_STYLE_DDLB)) Long(r_->imeMode);
      else Text(L"?");
      return GVAnswer::Answered;
    case GV_CK_CHECKBOX_TEXT:
      TextOrUnknown(checkbox ? checkbox->text : nullptr);
      return GVAnswer::Answered;
    case GV_CK_CHECKBOX_ON:
      TextOrUnknown(checkbox ? checkbox->on : nullptr);
      return GVAnswer::Answered;
    case GV_CK_CHECKBOX_OFF:
      TextOrUnknown(checkbox ? checkbox->off : nullptr);
      return GVAnswer::Answered;
    case GV_CK_CHECKBOX_OTHER:
      TextOrUnknown(checkbox ? checkbox->other : nullptr);
      return GVAnswer::Answered;
    case GV_CK_RADIOBUTTONS_COLUMNS:
      if (HasStyle(GV_EDIT_STYLE_RADIOBUTTONS)) Long(r_->limit);
      else Text(L"?");
      return GVAnswer::Answered;
    case GV_CK_DDDW_NAME:
      TextOrUnknown(dddw ? dddw->name : nullptr);
      return GVAnswer::Answered;
    case GV_CK_DDDW_DISPLAYCOLUMN:
      TextOrUnknown(dddw ? dddw->displayColumn : nullptr);
      return GVAnswer::Answered;
    case GV_CK_DDDW_DATACOLUMN:
      TextOrUnknown(dddw ? dddw->dataColumn : nullptr);
      return GVAnswer::Answered;
    case GV_CK_DDDW_LINES:
      if (dddw) Long(dddw->lines);
      else Text(L"?");
      return GVAnswer::Answered;
    case GV_CK_DDDW_PERCENTWIDTH:
      if (dddw) Long(dddw->percentWidth);
      else Text(L"?");
      return GVAnswer::Answered;
    case GV_CK_DDDW_IMEMODE:
      if (dddw) Long(r_->imeMode);
      else Text(L"?");
      return GVAnswer::Answered;
    case GV_CK_EDITMASK_MASK:
      if (mask) Value(mask->mask);
      else Text(L"?");
      return GVAnswer::Answered;
    case GV_CK_EDITMASK_IMEMODE:
      if (mask) Long(r_->imeMode);
      else Text(L"?");
      return GVAnswer::Answered;
    case GV_CK_EDITMASK_SPININCR:
      if (mask) Long(mask->spinIncrement);
      else Text(L"?");
      return GVAnswer::Answered;
    case GV_CK_EDITMASK_FOCUSRECTANGLE:
      if (mask) Boolean(mask->focusRectangle);
      else Text(L"?");
      return GVAnswer::Answered;
    case GV_CK_EDITMASK_DDCAL_ALIGNRIGHT:
      if (calendar) Boolean(mask->calendarFlags & 1);
      else Text(L"?");
      return GVAnswer::Answered;
    case GV_CK_EDITMASK_DDCAL_TEXTCOLOR:
      if (calendar) Long(mask->textColor);
      else Text(L"?");
      return GVAnswer::Answered;
    case GV_CK_EDITMASK_DDCAL_BACKCOLOR:
      if (calendar) Long(mask->backColor);
      else Text(L"?");
      return GVAnswer::Answered;
    case GV_CK_EDITMASK_DDCAL_TITLETEXTCOLOR:
      if (calendar) Long(mask->titleTextColor);
      else Text(L"?");
      return GVAnswer::Answered;
    case GV_CK_EDITMASK_DDCAL_TITLEBACKCOLOR:
      if (calendar) Long(mask->titleBackColor);
      else Text(L"?");
      return GVAnswer::Answered;
    case GV_CK_EDITMASK_DDCAL_TRAILINGTEXTCOLOR:
      if (calendar) Long(mask->trailingTextColor);
      else Text(L"?");
      return GVAnswer::Answered;
    case GV_CK_EDITMASK_SPINRANGE:
      if (mask && mask->spinRange) Escaped(mask->spinRange);
      else Text(L"?");
      return GVAnswer::Answered;
    case GV_CK_INKEDIT_EDITBAR:
    case GV_CK_INKEDIT_INSERTASTEXT:
    case GV_CK_INKEDIT_USEMOUSEFORINPUT:
    case GV_CK_INKEDIT_FOCUSRECTANGLE: {
      if (!inkEdit) {
        Text(L"?");
        return GVAnswer::Answered;
      }
      const uint16_t bit = token == GV_CK_INKEDIT_EDITBAR            ? GV_INKEDIT_EDITBAR
                           : token == GV_CK_INKEDIT_INSERTASTEXT     ? GV_INKEDIT_INSERTASTEXT
                           : token == GV_CK_INKEDIT_USEMOUSEFORINPUT ? GV_INKEDIT_USEMOUSEFORINPUT
                                                                     : GV_INKEDIT_FOCUSRECTANGLE;
      Boolean(inkEdit->flags & bit);
      return GVAnswer::Answered;
    }
    case GV_CK_INKEDIT_FACTOID:
      if (inkEdit && inkEdit->factoid) Escaped(inkEdit->factoid);
      else Text(L"DEFAULT");
      return GVAnswer::Answered;
    case GV_CK_INKEDIT_INKMODE:
      if (inkEdit) Long(inkEdit->inkMode);
      else Text(L"?");
      return GVAnswer::Answered;
    case GV_CK_INKEDIT_RECOGNITIONTIMER:
      if (inkEdit) Long(inkEdit->recognitionTimer);
      else Text(L"?");
      return GVAnswer::Answered;
    case GV_CK_INKEDIT_ZOOMFACTOR:
      if (inkEdit) Long(inkEdit->zoomFactor);
      else Text(L"?");
      return GVAnswer::Answered;
    case GV_CK_INKEDIT_IMEMODE:
      if (inkEdit) Long(r_->imeMode);
      else Text(L"?");
      return GVAnswer::Answered;
    case GV_CK_INKEDIT_STATUS:
      // The live ink edit control answers its recognition status; without one
      // (window-less, or not the current cell) the status is 0.
      Long(0);
      return GVAnswer::Answered;
    case GV_CK_RICHEDIT_FOCUSRECTANGLE:
      if (richEdit) Boolean(richEdit->focusRectangle);
      else Text(L"?");
      return GVAnswer::Answered;
    case GV_CK_RICHEDIT_REQUIRED:
      if (HasStyle(GV_EDIT_STYLE_RICHEDIT)) Boolean(Bit(19) || Bit(24));
      else Text(L"?");
      return GVAnswer::Answered;
    default:
      // INKEDIT.CODETABLE, INKEDIT.FORMAT, INKEDIT.PASSWORD, INKEDIT.VALIDATECODE
      return GVAnswer::Failed;
  }
}

}  // namespace

int gvDescribeColumn(GVDescribeContext* context, GVGobRecord* record, const wchar_t* attribute, int column) {
  if (!context || !attribute) return 1;
  if (record && record->kind != GV_GOB_COLUMN) return 1;
  auto* r = reinterpret_cast<GVColumnGobRecord*>(record);
  if (r) {
    // The attribute's first letter and length are taken once: most attributes are the
    // column's own, and each attribute object would turn them away by the same marks.
    const GVGobWordMarks marks = gvGobWordMarks(attribute);
    GVAnswer answer = GVAnswer::NotMine;
    if (gvGobTableMayHold(gvGobBackgroundKeywords, marks))
      answer = gvDescribeBackground(context, &r->background.mode, r->background.slot, GV_BG_PREFIX_GOB, attribute);
    if (answer == GVAnswer::NotMine && gvGobTableMayHold(gvEffectsKeywords, marks))
      answer = gvDescribeEffects(context, &r->effects, attribute);
    if (answer == GVAnswer::NotMine && gvGobTableMayHold(gvTooltipKeywords, marks))
      answer = gvDescribeTooltip(context, r->head.tooltip, attribute);
    if (answer == GVAnswer::NotMine && gvGobTableMayHold(gvFontKeywords, marks))
      answer = gvDescribeFont(context, r->font, attribute);
    if (answer != GVAnswer::NotMine) return gvAnswerAsReport(answer);
  }
  const int token = gvGobLookupKeyword(attribute, gvColumnKeywords);
  if (token < 0) return 1;
  if (column == -1) column = r ? r->columnNumber : 0;
  GVTableData* data = context->instance ? context->instance->rowData : nullptr;
  GVColumnEntry* entry = data && column >= 1 && column <= data->ColumnCount() ? &data->columns[column] : nullptr;
  return gvAnswerAsReport(ColumnAnswer(context, r, entry, column).Answer(token));
}
