// The page renderer's input controls: a column written as a text field, password field,
// text area, selection list, check box or radio group, and a computed field written as a
// read-only field. Every value and name goes through the writer's escaping; script
// strings through the script-string escaper.
#include <wchar.h>

#include <string>
#include <vector>

#include "control/report_ops.h"
#include "core/instance.h"
#include "core/messages.h"
#include "core/module_init.h"
#include "expr/attr_eval.h"
#include "model/settings/settings_records.h"
#include "core/gob_record.h"
#include "html/client_rows.h"
#include "html/control_styles.h"
#include "html/element_writer.h"
#include "html/html_page_renderer.h"
#include "html/text_style.h"
#include "html/web_gen_args.h"
#include "kxcommon/kc_serial.h"
#include "model/gridvale.h"
#include "rowdata/code_tables.h"
#include "rowstore/table_data.h"

namespace {

// The events of a locked check box or radio group: its dynamic handlers marked read-only,
// or the read-only sections of its kind.
void AppendLockedEvents(GVHTML32* writer, const wchar_t* templateText, GVHTMLTemplateArgs* args, bool dynamic,
                        const GVTextBuffer& events, const wchar_t* readOnlySection, GVTextBuffer* out) {
  // Dynamic handlers have already been built into events, so that text is reused and just marked.
  // Otherwise the read-only section and the two mouse sections are expanded afresh and events is
  // not used.
  if (dynamic) {
    KcTextBufAppendBuf(out, &events);
    KcTextBufAppend(out, L" kxnetreadonly=1 ", -1);
    return;
  }
  for (const wchar_t* section : {readOnlySection, L"DoubleClickedEvent", L"RButtonDownEvent"})
    writer->ExpandAttributes(templateText, section, args, out);
}

// A tab sequence of 32766 marks a column the user cannot edit: lists are then written as text, and
// check boxes and radio groups come out locked with a tab index of -1.
constexpr int16_t kNoTabOrder = 32766;

// Edit-style bits this file reads (the low byte names the style).
constexpr uint32_t kEditCaseUpper = 0x80000000u, kEditCaseLower = 0x40000000u, kEditAutoSelect = 0x20000000u,
                   kEditPassword = 0x10000000u, kEditAutoHScroll = 0x8000000u, kEditHScrollBar = 0x2000000u,
                   kEditVScrollBar = 0x1000000u, kEditNilIsNull = 0x100000u, kMaskCalendar = 0x2000000u,
                   kInkNoWordWrap = 0x8000000u, kLeftText = 0x80000000u, kDddwAllowEdit = 0x80000000u,
                   kDddwNilIsNull = 0x800000u;

// Gives null both for a null gob and for one of another kind, so callers need a single test before
// they use the column record.
GVColumnGobRecord* columnOf(GVGobRecord* gob) {
  return gob && gob->kind == GV_GOB_COLUMN ? reinterpret_cast<GVColumnGobRecord*>(gob) : nullptr;
}

uint32_t styleOf(const GVColumnGobRecord* column) { return column->editStyle & GV_EDIT_STYLE_MASK; }

const wchar_t* textOf(const GVTextBuffer& buffer) { return buffer.text ? buffer.text : L""; }

// Has no destructor, so copying a set and dropping the source hands its storage over. Whoever
// holds the last copy must call Free or return the set to the spare list.
struct BufferSet {
  GVTextBuffer events{}, id{}, scratch{};
  void Free() {
    KcTextBufFree(&events);
    KcTextBufFree(&id);
    KcTextBufFree(&scratch);
  }
};

// The storage of finished sets, for the thread's next controls: a page writes one set
// per cell, and growing fresh ones each time cost more than the cells' text.
struct SpareSets {
  std::vector<BufferSet> sets;
  ~SpareSets() {
    for (BufferSet& set : sets) set.Free();
  }
};
// One list for each thread, so taking and returning sets needs no lock; the list's destructor
// frees what is left when the thread ends.
thread_local SpareSets spareSets;
constexpr size_t kSpareSets = 4;

// Text buffers, empty at the start, given back on every way out.
struct Buffers : BufferSet {
  Buffers() {
    if (spareSets.sets.empty()) return;
    // The copy takes over the buffers' storage and pop_back then drops the spare entry, leaving
    // this object as the one owner.
    static_cast<BufferSet&>(*this) = spareSets.sets.back();
    spareSets.sets.pop_back();
  }
  ~Buffers() {
    // Cleared rather than freed, since the next control expects empty buffers but can use the
    // storage again.
    for (GVTextBuffer* b : {&events, &id, &scratch}) KcTextBufClear(b);
    if (spareSets.sets.size() < kSpareSets) {
      // The vector may have to allocate and can throw. A destructor must not let that out, so the
      // exception is swallowed and control falls through to Free.
      try {
        spareSets.sets.push_back(*this);
        return;
      } catch (...) {
      }
    }
    Free();
  }
  Buffers(const Buffers&) = delete;
  Buffers& operator=(const Buffers&) = delete;
};

void appendNumber(GVTextBuffer* out, const wchar_t* prefix, long value) {
  KcTextBufAppend(out, prefix, -1);
  const std::wstring digits = std::to_wstring(value);
  KcTextBufAppend(out, digits.c_str(), static_cast<int>(digits.size()));
}

GVCodeTable* codeTableOf(GVInstance* instance, const GVColumnGobRecord* column) {
  return instance ? gvBuildValueList(instance, column->columnNumber) : nullptr;
}

// One entry of a client option array: " [\"display\",\"data\"]", after a comma
// unless it is the first.
void appendOptionEntry(GVTextBuffer* array, const wchar_t* display, const wchar_t* data, bool* first) {
  if (!*first) KcTextBufAppendChar(array, L',');
  *first = false;
  KcTextBufAppend(array, L" [\"", -1);
  // Both parts stand inside a quoted script string, so they go through the script escaper; a null
  // becomes an empty string.
  gvAppendScriptEscaped(array, display ? display : L"");
  KcTextBufAppend(array, L"\",\"", -1);
  gvAppendScriptEscaped(array, data ? data : L"");
  KcTextBufAppend(array, L"\"]", -1);
}

// "<object>.<column>_options = [", the start of a column's client option array.
void openOptionArray(GVTextBuffer* array, const wchar_t* object, const wchar_t* column) {
  // Callers add the entries and then close the array with " ];". For object dw_1 and column dept
  // the text begins dw_1.dept_options = [.
  gvAppendScriptEscaped(array, object ? object : L"");
  KcTextBufAppendChar(array, L'.');
  gvAppendScriptEscaped(array, column ? column : L"");
  KcTextBufAppend(array, L"_options = [", -1);
}

// A script block of its own holding `text`.
void writeScriptBlock(GVHTML32* writer, const GVTextBuffer& text) {
  writer->NewLine();
  writer->BeginScript(L"JavaScript", nullptr);
  writer->WriteString(textOf(text));
  writer->NewLine();
  writer->EndScript();
}

// A drop-down report's rows as its editor reads them.
struct ChildItem {
  std::wstring text;
  // null is set for status -6 and read for status 0; with any other status both stay false and the
  // text is empty.
  bool null = false;
  bool read = false;
};

// Rows are counted from 0 here and from 1 in the lookup, hence row + 1. A column number of 0 or
// less, which callers pass when the child or the column's setting is missing, yields an unread
// item.
ChildItem childItem(GVInstance* child, int32_t row, int32_t column) {
  ChildItem item;
  if (!child || !child->report || column <= 0) return item;
  wchar_t buffer[257] = {};
  int32_t length = 257;
  const int32_t status = gvGetItemString(child->report, row + 1, column, 0, 0, buffer, &length);
  item.null = status == -6;
  item.read = status == 0;
  if (item.read) item.text = buffer;
  return item;
}

// The thin-border move of a drop-down text field by its border kind.
void moveForThinBorder(GVTextStyle* cell, int32_t k) {
  // k is the size of one pixel in the cell's units. The field moves down by top and loses twice
  // that in height, so its middle stays level: border 5 with k 10 adds 30 to y and takes 30 from
  // the width and 60 from the height.
  int top = 0, width = 0, height = 0;
  switch (cell->borderStyle) {
    case 1:
    case 6:
    case 7:
    case 9:
    case 10:
      top = 2;
      width = 2;
      height = 4;
      break;
    case 2:
    case 4:
      top = 1;
      width = 1;
      height = 2;
      break;
    case 3:
      top = 2;
      width = 1;
      height = 4;
      break;
    case 5:
    case 8:
      top = 3;
      width = 3;
      height = 6;
      break;
    default:
      return;
  }
  cell->y += top * k;
  cell->width -= width * k;
  cell->height -= height * k;
}

}  // namespace

const wchar_t* GVHTMLRenderer::AppendedHtml(GVExprNode* appendedHtml) {
  return appendedHtml && instance_ ? gvEvalAttrString(instance_, appendedHtml) : nullptr;
}

// Adds a control's event text in one of two forms: a template section expanded with the row,
// column and name, or plain attributes when dynamic events are in use. Nothing is added unless
// JavaScript is being generated. Callers run templateArgs_.Init and set the switches first.
void GVHTMLRenderer::AppendInputEvents(GVTextBuffer* events, GVGobRecord* control, const wchar_t* name,
                                       const wchar_t* section, const wchar_t* markers, int inputFlags) {
  if (!genArgs_ || !genArgs_->writer || !genArgs_->generateJavaScript || !control) return;
  const GVColumnGobRecord* column = columnOf(control);
  int32_t id = 0, level = 0;
  GetControlBandInfo(control, &id, &level);
  if (!UsesDynamicEvents()) {
    // The caller has set the section's $-letters; the row, column and name are set here.
    templateArgs_.row = rowno_;
    // -1 stands in for the column number when the control is not a column or the caller did not
    // ask for it.
    templateArgs_.column = column && (inputFlags & kInputColumn) ? column->columnNumber : -1;
    templateArgs_.controlName = name;
    templateArgs_.numbers[1] = id;
    templateArgs_.numbers[2] = level;
    genArgs_->writer->ExpandAttributes(templateText_, section, &templateArgs_, events);
    if (inputFlags & kInputOptional) {
      // The optional sections expand to nothing when their switches are off.
      genArgs_->writer->ExpandAttributes(templateText_, L"DoubleClickedEvent", &templateArgs_, events);
      genArgs_->writer->ExpandAttributes(templateText_, L"RButtonDownEvent", &templateArgs_, events);
    }
    return;
  }
  appendNumber(events, L" rowno=", rowno_);
  if (column && (inputFlags & kInputColumn)) appendNumber(events, L" colno=", column->columnNumber);
  KcTextBufAppend(events, L" gobname=\"", -1);
  // The name sits inside a quoted attribute, so it is escaped for HTML here, whereas the numbers
  // need neither quotes nor escaping.
  gvHtmlAppendAttribute(events, name);
  KcTextBufAppendChar(events, L'"');
  if (markers) KcTextBufAppend(events, markers, -1);
  appendNumber(events, L" bandid=", id);
  appendNumber(events, L" grouplevel=", level);
  if (column && (inputFlags & kInputTabOrder) && column->tabSequence != kNoTabOrder)
    appendNumber(events, L" tabseq=", column->tabSequence);
  if ((inputFlags & kInputColumn) && report_ && report_->HasResourceLocator())
    KcTextBufAppend(events, L" HIDEFOCUS ", -1);
}

void GVHTMLRenderer::AppendCellControlId(GVTextBuffer* id) {
  // Leaves id empty unless shared-data rendering is on, and callers test its length to tell. The
  // section is expanded from the row, column and name held in templateArgs_, so Init must have run
  // for this control first.
  if (!genArgs_ || !genArgs_->writer || !genArgs_->shareDataRendering) return;
  genArgs_->writer->ExpandAttributes(templateText_, L"CellControlId", &templateArgs_, id);
}

// Chooses the writer for a column. A picture column goes first, whatever its edit style. Lists,
// radio groups and check boxes settle locking themselves, while edit, ink and mask fields become
// inputs if WritesAsInput agrees; the rest is written as text.
void GVHTMLRenderer::WriteColumn(GVGobRecord* control, GVTextStyle* cell, const wchar_t* text) {
  GVColumnGobRecord* column = columnOf(control);
  if (!column || !cell || !genArgs_) return;
  if (column->head.flags & GV_GOB_FLAG_RIGHTTOLEFT) cell->rtl = 1;
  const uint32_t style = styleOf(column);
  const bool picture = (column->columnFlags & GV_COLUMN_BITMAPNAME) != 0;
  // Without an input form the page is for display: the cell is marked read-only, radio groups and
  // check boxes are drawn locked, and fields and lists come out as text.
  if (!genArgs_->inputForm) {
    cell->readOnly = 1;
    if (picture) WriteColumnPicture(control, cell, text);
    else if (style == GV_EDIT_STYLE_RADIOBUTTONS) WriteRadioButtons(control, cell, text, 1);
    else if (style == GV_EDIT_STYLE_CHECKBOX) WriteCheckBox(control, cell, text, 1);
    else WriteTextControl(control, cell, text, column->htmlLink, column->valueIsHtml, column->appendedHtml, 0);
    return;
  }
  const bool input = WritesAsInput(column, cell);
  if (picture) WriteColumnPicture(control, cell, text);
  else if (style == GV_EDIT_STYLE_DDLB) WriteDropDownListColumn(control, cell, text);
  else if (style == GV_EDIT_STYLE_DDDW) WriteDDGVColumn(control, cell, text);
  else if (style == GV_EDIT_STYLE_RADIOBUTTONS) WriteRadioButtons(control, cell, text, cell->readOnly);
  else if (style == GV_EDIT_STYLE_CHECKBOX) WriteCheckBox(control, cell, text, cell->readOnly);
  else if (style == GV_EDIT_STYLE_EDIT && input) WriteEditColumn(control, cell, text);
  else if (style == GV_EDIT_STYLE_INKEDIT && input) WriteInkEditColumn(control, cell, text);
  else if (style == GV_EDIT_STYLE_EDITMASK && input) WriteEditMaskColumn(control, cell, text);
  else WriteTextControl(control, cell, text, column->htmlLink, column->valueIsHtml, column->appendedHtml, 0);
}

// Decides between an input field and plain text. An editable column is an input; a locked one is
// still an input where the browser has enough script support, unless it has a link or its value is
// HTML, which a field could not show.
bool GVHTMLRenderer::WritesAsInput(GVColumnGobRecord* column, const GVTextStyle* cell) {
  if (!column || !cell || !genArgs_) return false;
  if (!cell->readOnly && column->tabSequence != kNoTabOrder) return true;
  const bool scriptLevel4 = genArgs_->isNetscape ? genArgs_->browserVersion >= 5 : genArgs_->dynamicPage != 0;
  if (!scriptLevel4 || column->htmlLink) return false;
  return !column->valueIsHtml || !gvEvalAttrBool(instance_, column->valueIsHtml);
}

// Writes the edit and ink styles as a text area for several lines, a password field or a text
// field. With ink set, the case, password, focus and length settings are ignored. The two styles
// also read bit 0x8000000 differently: no word wrap for ink, sideways scrolling for edit.
void GVHTMLRenderer::WriteEditField(GVGobRecord* control, GVTextStyle* cell, const wchar_t* text, int ink) {
  GVColumnGobRecord* column = columnOf(control);
  GVHTML32* writer = genArgs_ ? genArgs_->writer : nullptr;
  if (!column || !cell || !writer) return;
  const uint32_t flags = column->editStyle;
  const wchar_t* name = GetControlName(control, -1);
  const std::wstring ownName = name;
  Buffers buffers;
  if (genArgs_->webPage && genArgs_->generateJavaScript) {
    templateArgs_.Init(rowno_, column->columnNumber, ownName.c_str());
    templateArgs_.autoSelect = (flags & kEditAutoSelect) ? 1 : 0;
    templateArgs_.booleans[0] = gvEditStyleRequired(flags);
    templateArgs_.booleans[1] = (flags & kEditNilIsNull) ? 1 : 0;
    // 1 asks for upper case, 2 for lower and 0 for neither. If both bits are set, upper case wins.
    templateArgs_.numbers[0] = ink ? 0 : (flags & kEditCaseUpper) ? 1 : (flags & kEditCaseLower) ? 2 : 0;
    const GVEditSettings* settings = static_cast<const GVEditSettings*>(column->editSettings);
    templateArgs_.booleans[2] = !ink && settings && settings->focusRectangle ? 1 : 0;
    // The markers go only into the dynamic event attributes.
    std::wstring markers;
    if (UsesDynamicEvents()) {
      if (templateArgs_.autoSelect) markers = L" autoselect=1";
      if (gvModule().htmlGenOnKeyPress) markers += L" casetype=" + std::to_wstring(templateArgs_.numbers[0]);
    }
    AppendInputEvents(&buffers.events, control, ownName.c_str(),
                      gvModule().htmlGenOnKeyPress ? L"InputEventsEdit" : L"InputEvents", markers.c_str(),
                      kInputColumn | kInputTabOrder | kInputOptional);
    AppendCellControlId(&buffers.id);
  }
  if (!ink && genArgs_->controlDisable) cell->enabled = 0;
  const wchar_t* appended = AppendedHtml(column->appendedHtml);
  const wchar_t* id = buffers.id.length ? textOf(buffers.id) : nullptr;
  // The width in characters: a cell of 700 with an average character of 70 gives 10. An unknown
  // average gives 0 instead of a division by zero.
  const int size = cell->avgCharWidth > 0 ? cell->width / cell->avgCharWidth : 0;
  const int maxLength = ink ? 0 : column->limit;
  if (cell->multiLine) {
    // An overflow of 6 is replaced by a value chosen from the scroll bar bits: 1 for both bars, 4
    // for horizontal alone, 5 for vertical alone and 2 for none. Ink takes 2, and any other
    // overflow is kept.
    if (cell->overflow == 6)
      cell->overflow = ink                                                      ? 2
                       : (flags & kEditHScrollBar) && (flags & kEditVScrollBar) ? 1
                       : (flags & kEditHScrollBar)                              ? 4
                       : (flags & kEditVScrollBar)                              ? 5
                                                                                : 2;
    // Lines wrap unless the edit style scrolls sideways, by itself or with a bar; ink has a single
    // bit that turns wrapping off.
    const int wrap = ink ? !(flags & kInkNoWordWrap) : !(flags & (kEditAutoHScroll | kEditHScrollBar));
    writer->BeginTextArea(ownName.c_str(), cell->lineCount, -1, wrap, textOf(buffers.events), cell, appended, id);
    writer->WriteText(text, 1, 0);
    writer->EndTextArea();
  } else if (!ink && (flags & kEditPassword)) {
    // The password stays on the server: the field starts empty.
    writer->PasswordField(ownName.c_str(), size, maxLength, L"", textOf(buffers.events), cell, appended, id);
  } else {
    writer->TextField(ownName.c_str(), size, maxLength, text, textOf(buffers.events), cell, 0, appended, id);
  }
}

void GVHTMLRenderer::WriteEditColumn(GVGobRecord* control, GVTextStyle* cell, const wchar_t* text) {
  WriteEditField(control, cell, text, 0);
}

void GVHTMLRenderer::WriteInkEditColumn(GVGobRecord* control, GVTextStyle* cell, const wchar_t* text) {
  WriteEditField(control, cell, text, 1);
}

// Follows the edit field's path, but auto-select is fixed on, the calendar bit picks another event
// section, and the element is a text field in each case.
void GVHTMLRenderer::WriteEditMaskColumn(GVGobRecord* control, GVTextStyle* cell, const wchar_t* text) {
  GVColumnGobRecord* column = columnOf(control);
  GVHTML32* writer = genArgs_ ? genArgs_->writer : nullptr;
  if (!column || !cell || !writer) return;
  const uint32_t flags = column->editStyle;
  const bool calendar = (flags & kMaskCalendar) != 0;
  const std::wstring name = GetControlName(control, -1);
  Buffers buffers;
  if (genArgs_->webPage && genArgs_->generateJavaScript) {
    templateArgs_.Init(rowno_, column->columnNumber, name.c_str());
    templateArgs_.autoSelect = 1;
    templateArgs_.booleans[0] = gvEditStyleRequired(flags);
    const GVEditMaskSettings* settings = static_cast<const GVEditMaskSettings*>(column->editSettings);
    templateArgs_.booleans[2] = settings && settings->focusRectangle ? 1 : 0;
    templateArgs_.booleans[3] = calendar ? 1 : 0;
    AppendInputEvents(&buffers.events, control, name.c_str(), calendar ? L"InputEventsCalendar" : L"InputEvents",
                      calendar ? L" autoselect=1 iscalendar=1" : L" autoselect=1",
                      kInputColumn | kInputTabOrder | kInputOptional);
    AppendCellControlId(&buffers.id);
  }
  if (calendar) SetCalendarWritten();
  if (genArgs_->controlDisable) cell->enabled = 0;
  const int size = cell->avgCharWidth > 0 ? cell->width / cell->avgCharWidth : 0;
  writer->TextField(name.c_str(), size, column->limit, text, textOf(buffers.events), cell, 0,
                    AppendedHtml(column->appendedHtml), buffers.id.length ? textOf(buffers.id) : nullptr);
}

// Writes a code-table list in one of two ways. With dynamic options the cell is a text field plus
// button, and the entries go to the client once as a script array and a frame; otherwise a full
// select element stands in the cell.
void GVHTMLRenderer::WriteDropDownListColumn(GVGobRecord* control, GVTextStyle* cell, const wchar_t* text) {
  GVColumnGobRecord* column = columnOf(control);
  GVHTML32* writer = genArgs_ ? genArgs_->writer : nullptr;
  if (!column || !cell || !writer || WroteLockedAsText(column, cell, text)) return;
  GVCodeTable* table = codeTableOf(instance_, column);
  // Without entries there is nothing to choose from, so the column is written as an edit field.
  if (!table || table->count <= 0) {
    WriteEditColumn(control, cell, text);
    return;
  }
  const bool frame = HasDynamicOptions() != 0;
  const std::wstring name = GetControlName(control, -1);
  Buffers buffers;
  if (genArgs_->webPage && genArgs_->generateJavaScript) {
    templateArgs_.Init(rowno_, column->columnNumber, name.c_str());
    templateArgs_.autoSelect = frame ? 1 : 0;
    templateArgs_.booleans[0] = gvEditStyleRequired(column->editStyle);
    AppendInputEvents(&buffers.events, control, name.c_str(), L"InputEventsWithAcceptText",
                      frame ? L" autoselect=1 isddgv=1" : nullptr, kInputColumn | kInputTabOrder | kInputOptional);
    AppendCellControlId(&buffers.id);
  }
  if (genArgs_->controlDisable) cell->enabled = 0;
  AdjustBorderlessCell(cell);
  const wchar_t* appended = AppendedHtml(column->appendedHtml);
  const wchar_t* id = buffers.id.length ? textOf(buffers.id) : nullptr;
  const wchar_t* shown = text ? text : L"";
  if (frame) {
    const GVTableData* data = instance_ ? instance_->rowData : nullptr;
    const wchar_t* columnName = data ? data->columns[column->columnNumber].name : nullptr;
    const std::wstring key = columnName ? columnName : L"";
    // True for the first row that writes this column. Later rows share the array and frame, which
    // keeps a page of 100 rows from carrying 100 copies of the list.
    const bool firstControl = TakeOptionList(key);
    if (firstControl) {
      GVTextBuffer& array = buffers.scratch;
      openOptionArray(&array, genArgs_->objectName, key.c_str());
      bool first = true;
      for (int16_t i = 0; i < table->count; ++i)
        appendOptionEntry(&array, table->entries[i].display, table->entries[i].data, &first);
      KcTextBufAppend(&array, L" ];", -1);
      writeScriptBlock(writer, array);
    }
    // Written read-only, so a value is chosen from the list and not typed.
    WriteDropDownField(name.c_str(), buffers.events, cell, shown, 1, appended, id);
    if (firstControl) {
      // The frame shows up to five entries and scrolls through the rest.
      const int32_t rowHeight = cell->height > 0 ? cell->height : 0;
      GVTextBuffer rowsHtml = {}, html = {}, script = {};
      if (gvGenerateNestedHTMLText(instance_, control, genArgs_, &rowsHtml)) {
        WriteDDGVFrame(instance_, &html, &rowsHtml, &script, genArgs_->objectName, key.c_str(), cell->width,
                       (table->count + 1) * rowHeight, 5 * rowHeight, table->count);
        KcTextBufAppendBuf(&trailer_, &html);
        KcTextBufAppendBuf(&ddgvScript_, &script);
      }
      KcTextBufFree(&rowsHtml);
      KcTextBufFree(&html);
      KcTextBufFree(&script);
    }
    return;
  }
  writer->BeginSelect(name.c_str(), textOf(buffers.events), cell, appended, id);
  bool selected = false;
  for (int16_t i = 0; i < table->count; ++i) {
    const GVCodeEntry& entry = table->entries[i];
    // The cell's text is compared with the display value, and the first match wins: with two
    // entries shown as Open, the second is written unselected.
    const bool here = !selected && entry.display && wcscmp(shown, entry.display) == 0;
    selected = selected || here;
    writer->Option(entry.data ? entry.data : L"", here ? 1 : 0);
    writer->WriteText(entry.display ? entry.display : L"", 0, 0);
    writer->NewLine();
  }
  if (!selected) {
    // A value outside the table is kept as one more option, so a post sends it back.
    writer->Option(shown, 1);
    writer->WriteText(shown, 0, 0);
    writer->NewLine();
  }
  writer->EndSelect();
}

// Writes the box and its label as separate elements so that each can be placed. The events and
// identifier are built first, then the surrounding span, then box and label in an order that
// depends on the label's side.
void GVHTMLRenderer::WriteCheckBox(GVGobRecord* control, GVTextStyle* style, const wchar_t* text, int readOnly) {
  GVColumnGobRecord* column = columnOf(control);
  GVHTML32* writer = genArgs_ ? genArgs_->writer : nullptr;
  if (!column || !style || !writer) return;
  const GVCheckboxSettings* settings = static_cast<const GVCheckboxSettings*>(column->editSettings);
  const wchar_t* on = settings && settings->on ? settings->on : L"";
  const wchar_t* off = settings && settings->off ? settings->off : L"";
  const wchar_t* label = settings && settings->text ? settings->text : L"";
  const wchar_t* value = text ? text : L"";
  const std::wstring name = GetControlName(control, -1);
  Buffers buffers;
  const bool scripted = genArgs_->webPage && genArgs_->generateJavaScript;
  if (scripted) {
    templateArgs_.Init(rowno_, column->columnNumber, name.c_str());
    // The two values reach the client as script strings.
    GVTextBuffer& values = buffers.scratch;
    // For on Y and off N the text is 'Y', 'N'. It lives in the scratch buffer and
    // templateArgs_.string points at it, so nothing else may use that buffer until the pointer is
    // cleared below.
    KcTextBufAppendChar(&values, L'\'');
    gvAppendScriptEscaped(&values, on);
    KcTextBufAppend(&values, L"', '", -1);
    gvAppendScriptEscaped(&values, off);
    KcTextBufAppendChar(&values, L'\'');
    templateArgs_.string = textOf(values);
    GVTextBuffer markers = {};
    KcTextBufAppend(&markers, L" checkvalue=\"", -1);
    gvHtmlAppendAttribute(&markers, on);
    KcTextBufAppend(&markers, L"\" uncheckvalue=\"", -1);
    gvHtmlAppendAttribute(&markers, off);
    KcTextBufAppendChar(&markers, L'"');
    AppendInputEvents(&buffers.events, control, name.c_str(), L"InputEventsCheckbox", textOf(markers),
                      kInputColumn | kInputTabOrder | kInputOptional);
    KcTextBufFree(&markers);
    // templateArgs_ outlives the buffers, so the pointer is dropped before it can dangle.
    templateArgs_.string = nullptr;
    AppendCellControlId(&buffers.id);
  }
  const bool locked = readOnly || style->readOnly || column->tabSequence == kNoTabOrder;
  GVTextBuffer disabledEvents = {};
  if (locked && scripted && genArgs_->kxNetReadOnlyEvents)
    AppendLockedEvents(writer, templateText_, &templateArgs_, UsesDynamicEvents(), buffers.events,
                       L"ReadOnlyCheckboxEvents", &disabledEvents);
  const int tabIndex = column->tabSequence == kNoTabOrder ? -1 : style->tabIndex;
  GVTextBuffer shownLabel = {};
  AppendEscapedAmpersands(&shownLabel, label);
  const wchar_t* appended = AppendedHtml(column->appendedHtml);
  // A page that makes no cell identifier gets one from object, row and column, such as dw_1_3_5
  // for row 3 and column 5. It serves the label; the box itself is given an identifier just when
  // the page made one.
  const std::wstring id = buffers.id.length
                              ? std::wstring(textOf(buffers.id))
                              : std::wstring(genArgs_->objectName ? genArgs_->objectName : L"") + L"_" +
                                    std::to_wstring(rowno_) + L"_" + std::to_wstring(column->columnNumber);
  const std::wstring labelId = id + L"_t";
  // Placed on the page, the group is a block of its own a little taller than the box,
  // and the box and label stand inside it.
  const bool positioned = style->absolute == 1;
  // Netscape browsers of this age treat a placed block as a layer with a document of its own,
  // where a field needs a form inside the block.
  const bool layered = positioned && genArgs_->isNetscape && genArgs_->browserVersion < 6;
  if (positioned) {
    // The span gets 12 screen pixels of extra height and a settled overflow. The caller's values
    // are put back right after, because box and label are copied from style and must start from
    // the true size. A height of -1 is left alone.
    const int32_t height = style->height;
    const int32_t overflow = style->overflow;
    if (style->height != -1) style->height += ScreenToPagePixels(12);
    if (style->overflow == 6) style->overflow = 2;
    writer->BeginSpan(nullptr, style, nullptr, nullptr);
    style->height = height;
    style->overflow = overflow;
    if (layered) writer->BeginForm(FormName(), L"", L"", nullptr);
  }
  // Inside a placed span positions count from its corner, so the origin is 0; otherwise the cell's
  // own x is added.
  const int32_t originX = positioned ? 0 : style->x;
  GVTextStyle box = *style;
  if (positioned) box.y = 0;
  // The box is a square of 14 screen pixels, or 2 less than the height if that is smaller: a cell
  // 20 pixels high gives 14, one 10 pixels high gives 8.
  const int32_t side = ScreenToPagePixels(14) < style->height - ScreenToPagePixels(2)
                           ? ScreenToPagePixels(14)
                           : style->height - ScreenToPagePixels(2);
  box.width = side;
  box.height = side;
  GVTextStyle labelStyle = *style;
  // A plain copy would share the cell's style identifier; a new serial gives the label a style of
  // its own.
  labelStyle.styleId = static_cast<int32_t>(KcNextSerial());
  if (positioned) labelStyle.x = labelStyle.y = 0;
  labelStyle.width = style->width - side;
  const bool leftText = (column->editStyle & kLeftText) != 0 && shownLabel.length;
  auto writeLabel = [&]() {
    writer->BeginSpan(nullptr, &labelStyle, nullptr, labelId.c_str());
    writer->WriteText(textOf(shownLabel), 0, 0);
    writer->EndSpan();
  };
  auto writeBox = [&]() {
    writer->CheckBox(name.c_str(), value, wcscmp(value, on) == 0 ? 1 : 0, textOf(buffers.events), tabIndex,
                     locked ? 1 : 0, appended, buffers.id.length ? textOf(buffers.id) : nullptr,
                     disabledEvents.length ? textOf(disabledEvents) : nullptr, &box);
  };
  // Without a label the box is centred: a width of 100 and a side of 14 put it 43 from the origin.
  // The empty label is still written, with no width, so its identifier exists on the page.
  if (!shownLabel.length) {
    box.x = originX + (style->width - side) / 2;
    writeBox();
    labelStyle.width = 0;
    writeLabel();
  } else if (leftText) {
    writeLabel();
    box.x = originX + style->width - side;
    writeBox();
  } else {
    if (positioned) box.x = 0;
    writeBox();
    labelStyle.x = originX + side;
    writeLabel();
  }
  if (positioned) {
    if (layered) {
      writer->EndForm();
      if (scripted) WriteLayerFormControl();
    }
    writer->EndSpan();
  }
  writer->NewLine();
  KcTextBufFree(&shownLabel);
  KcTextBufFree(&disabledEvents);
}

// Writes one button per code-table entry, either in running text with line breaks or placed in
// columns. The group's events, identifier and locked state are worked out once, before the loop,
// and shared by the options.
void GVHTMLRenderer::WriteRadioButtons(GVGobRecord* control, GVTextStyle* style, const wchar_t* text, int readOnly) {
  GVColumnGobRecord* column = columnOf(control);
  GVHTML32* writer = genArgs_ ? genArgs_->writer : nullptr;
  if (!column || !style || !writer) return;
  GVCodeTable* table = codeTableOf(instance_, column);
  const int count = table ? table->count : 0;
  const bool locator = report_ && report_->HasResourceLocator();
  // A group with no options is shown as text, and so is a single option when a resource locator is
  // present.
  if (count == 0 || (count < 2 && locator)) {
    WriteTextControl(control, style, text, column->htmlLink, column->valueIsHtml, column->appendedHtml, 0);
    return;
  }
  const int across = column->limit > 0 ? column->limit : 1;
  // Rows needed in a column, rounded up: 7 options with 3 across give (7 + 2) / 3 = 3. The option
  // height is divided by this, so it must not be 0.
  const int perColumn = (count + across - 1) / across > 0 ? (count + across - 1) / across : 1;
  const std::wstring name = GetControlName(control, -1);
  Buffers buffers;
  const bool scripted = genArgs_->webPage && genArgs_->generateJavaScript;
  if (scripted) {
    templateArgs_.Init(rowno_, column->columnNumber, name.c_str());
    AppendInputEvents(&buffers.events, control, name.c_str(), L"InputEventsRadio", nullptr,
                      kInputColumn | kInputTabOrder | kInputOptional);
    AppendCellControlId(&buffers.id);
  }
  const bool locked = readOnly || style->readOnly || column->tabSequence == kNoTabOrder;
  GVTextBuffer disabledEvents = {};
  if (locked && scripted && genArgs_->kxNetReadOnlyEvents)
    AppendLockedEvents(writer, templateText_, &templateArgs_, UsesDynamicEvents(), buffers.events,
                       L"ReadOnlyRadioEvents", &disabledEvents);
  const int tabIndex = column->tabSequence == kNoTabOrder ? -1 : style->tabIndex;
  const wchar_t* appended = AppendedHtml(column->appendedHtml);
  const wchar_t* value = text ? text : L"";
  const std::wstring object = genArgs_->objectName ? genArgs_->objectName : L"";
  const bool positioned = style->absolute == 1;
  const bool layered = positioned && genArgs_->isNetscape && genArgs_->browserVersion < 6;
  // Options stand in columns at their own places only where the page places them.
  const bool columns = genArgs_->webPage && genArgs_->isExplorer && (locator || !genArgs_->gridStyle);
  const bool leftText = (column->editStyle & kLeftText) != 0;
  const int32_t optionWidth = style->width / across;
  // Both borders come off the height before it is shared among the rows: a height of 66 with a
  // border of 3 and 3 rows leaves 20 for each option.
  const int32_t optionHeight = (style->height - 2 * ScreenToPagePixels(GetBorderWidth(style))) / perColumn;
  const int32_t box = optionHeight < ScreenToPagePixels(14) ? optionHeight : ScreenToPagePixels(14);
  // The group's identifier: the cell's when the page makes one, else one of its
  // object, row and column, as a check box has.
  const std::wstring base =
      buffers.id.length ? std::wstring(textOf(buffers.id))
                        : object + L"_" + std::to_wstring(rowno_) + L"_" + std::to_wstring(column->columnNumber);
  if (positioned) {
    writer->BeginSpan(nullptr, style, nullptr, nullptr);
    if (layered) writer->BeginForm(FormName(), L"", L"", nullptr);
  }
  for (int i = 0; i < count; ++i) {
    const GVCodeEntry& entry = table->entries[i];
    // Browsers let one button be on among those with the same name, so an unlocked group passes -1
    // for all its buttons. A locked group passes the option's index instead.
    const std::wstring optionName = (layered ? L"" : object + L"_") + GetControlName(control, locked ? i : -1);
    GVTextBuffer label = {};
    AppendEscapedAmpersands(&label, entry.display ? entry.display : L"");
    const wchar_t* data = entry.data ? entry.data : L"";
    // Radio options match the cell's text against the data value, where the code-table list
    // matches the display value. If nothing matches, no button is checked.
    const int checked = wcscmp(value, data) == 0 ? 1 : 0;
    const wchar_t* lockedEvents = disabledEvents.length ? textOf(disabledEvents) : nullptr;
    if (!columns) {
      if (i && i % across == 0) {
        writer->LineBreak();
        writer->NewLine();
      }
      if (leftText) writer->WriteText(textOf(label), 0, 0);
      writer->RadioButton(optionName.c_str(), data, checked, textOf(buffers.events), tabIndex, locked ? 1 : 0, appended,
                          buffers.id.length ? textOf(buffers.id) : nullptr, nullptr, lockedEvents);
      if (!leftText) writer->WriteText(textOf(label), 0, 0);
    } else {
      // Top to bottom, then the next column to the right.
      const std::wstring optionId = checked ? base : base + L"_" + std::to_wstring(i);
      const std::wstring labelId = optionId + L"_t";
      GVTextBuffer idAttribute = {};
      KcTextBufAppend(&idAttribute, L"ID=\"", -1);
      gvHtmlAppendAttribute(&idAttribute, optionId.c_str());
      KcTextBufAppendChar(&idAttribute, L'"');
      // With 3 to a column, option 4 goes to column 1 and row 1, all counted from 0. The box is
      // then centred in its row: a height of 20 and a box of 14 move it down by 3.
      const int32_t left = (i / perColumn) * optionWidth;
      const int32_t top = (i % perColumn) * optionHeight + (box < optionHeight ? (optionHeight - box) / 2 : 0);
      GVTextStyle boxStyle;
      boxStyle.Reset();
      boxStyle.absolute = 1;
      boxStyle.x = leftText ? left + optionWidth - box : left;
      boxStyle.y = top;
      boxStyle.width = box;
      boxStyle.height = box;
      // The label keeps the rest of the cell's look but needs its own serial and place. Its border
      // is turned off, or each option would be framed like the whole cell.
      GVTextStyle labelStyle = *style;
      labelStyle.styleId = static_cast<int32_t>(KcNextSerial());
      labelStyle.absolute = 1;
      labelStyle.x = leftText ? left : left + box;
      labelStyle.y = (i % perColumn) * optionHeight;
      labelStyle.width = optionWidth - box;
      labelStyle.height = optionHeight;
      labelStyle.borderStyle = 0;
      writer->RadioButton(optionName.c_str(), data, checked, textOf(buffers.events), tabIndex, locked ? 1 : 0, appended,
                          textOf(idAttribute), &boxStyle, lockedEvents);
      writer->BeginSpan(nullptr, &labelStyle, nullptr, labelId.c_str());
      writer->WriteText(textOf(label), 0, 0);
      writer->EndSpan();
      KcTextBufFree(&idAttribute);
    }
    KcTextBufFree(&label);
  }
  if (positioned) {
    if (layered) {
      writer->EndForm();
      if (scripted) WriteLayerFormControl();
    }
    writer->EndSpan();
  }
  KcTextBufFree(&disabledEvents);
}

// Offers three fixed texts as a select. The events carry the column alone, without tab order or
// the optional mouse sections. Unlike the drop-down lists, it does not keep an unlisted value as a
// further option.
void GVHTMLRenderer::WriteQuerySortColumn(GVGobRecord* control, GVTextStyle* cell, const wchar_t* text) {
  GVColumnGobRecord* column = columnOf(control);
  GVHTML32* writer = genArgs_ ? genArgs_->writer : nullptr;
  if (!column || !cell || !writer) return;
  const std::wstring name = GetControlName(control, -1);
  Buffers buffers;
  if (genArgs_->webPage && genArgs_->generateJavaScript) {
    templateArgs_.Init(rowno_, column->columnNumber, name.c_str());
    AppendInputEvents(&buffers.events, control, name.c_str(), L"InputEventsWithAcceptText", nullptr, kInputColumn);
  }
  if (genArgs_->controlDisable) cell->enabled = 0;
  // The texts of the string table, as the client compares them.
  std::wstring choices[3];
  for (int i = 0; i < 3; ++i) {
    wchar_t* message =
        instance_ ? gvLoadMessage(instance_->pool, instance_->subPool, static_cast<uint16_t>(281 + i), 0) : nullptr;
    // The message is copied, cut to 50 characters, before it is given back to the pool. A message
    // that cannot be loaded leaves an empty choice.
    choices[i] = message ? std::wstring(message).substr(0, 50) : L"";
    if (message) KcPoolFree(instance_->pool, message);
  }
  const wchar_t* criterion = text ? text : L"";
  writer->BeginSelect(name.c_str(), textOf(buffers.events), cell, AppendedHtml(column->appendedHtml), nullptr);
  bool matched = false;
  for (int i = 0; i < 2; ++i) {
    const bool here = choices[i] == criterion;
    matched = matched || here;
    writer->Option(choices[i].c_str(), here ? 1 : 0);
    writer->WriteText(choices[i].c_str(), 0, 0);
    writer->NewLine();
  }
  // Written after the loop because its selection depends on the other two: it is chosen whenever
  // neither matched.
  writer->Option(choices[2].c_str(), matched ? 0 : 1);
  writer->WriteText(choices[2].c_str(), 0, 0);
  writer->NewLine();
  writer->EndSelect();
}

// Writes the text field and button that stand in for a select. It changes cell when thin borders
// are on, so a caller that reads the cell's size afterwards sees the reduced values.
void GVHTMLRenderer::WriteDropDownField(const wchar_t* name, const GVTextBuffer& events, GVTextStyle* cell,
                                        const wchar_t* shown, int readOnly, const wchar_t* appended,
                                        const wchar_t* id) {
  GVHTML32* writer = genArgs_->writer;
  GVTextBuffer all = {};
  KcTextBufAppendBuf(&all, &events);
  if (genArgs_->generateJavaScript) writer->ExpandAttributes(templateText_, L"DDGVCellControlId", &templateArgs_, &all);
  if (gvModule().htmlThinBorder) moveForThinBorder(cell, onePixel_);
  writer->TextField(name, 0, 0, shown, textOf(all), cell, readOnly, appended, id);
  writer->DropDownButton(name, nullptr, cell, 0, 0);
  KcTextBufFree(&all);
}

// Returns true after writing the text, and the caller must then write nothing more for the cell.
bool GVHTMLRenderer::WroteLockedAsText(GVColumnGobRecord* column, GVTextStyle* cell, const wchar_t* text) {
  // A list the user cannot change shows its value as text.
  if (!cell->readOnly && column->tabSequence != kNoTabOrder) return false;
  WriteTextControl(&column->head, cell, text, column->htmlLink, column->valueIsHtml, column->appendedHtml, 0);
  return true;
}

// Asking also records the name, so the answer is true once for each column and false from then on.
// Call it at the point where the array is going to be written.
bool GVHTMLRenderer::TakeOptionList(const std::wstring& column) {
  for (const std::wstring& written : writtenOptionLists_)
    if (written == column) return false;
  writtenOptionLists_.push_back(column);
  return true;
}

void GVHTMLRenderer::AdjustBorderlessCell(GVTextStyle* cell) {
  // A cell without a border takes the room of a lowered one, as the browser's own
  // field draws it.
  if (!cell || cell->borderStyle > 0) return;
  // The border is changed for the offset calculation alone and then put back, so the cell keeps
  // its new geometry but is still drawn without a border.
  const int16_t kept = cell->borderStyle;
  cell->borderStyle = 5;
  OffsetForBorder(cell, 2);
  cell->borderStyle = kept;
}

// Writes a list whose rows come from a child report. Two switches shape it: optionMode sends the
// rows to the client as a script array, and frameMode replaces the select by a text field with a
// button. With neither, the usable child rows become options in the cell.
void GVHTMLRenderer::WriteDDGVColumn(GVGobRecord* control, GVTextStyle* cell, const wchar_t* text) {
  GVColumnGobRecord* column = columnOf(control);
  GVHTML32* writer = genArgs_ ? genArgs_->writer : nullptr;
  if (!column || !cell || !writer || WroteLockedAsText(column, cell, text)) return;
  const uint32_t flags = column->editStyle;
  const bool allowEdit = (flags & kDddwAllowEdit) != 0, nilIsNull = (flags & kDddwNilIsNull) != 0;
  const GVDddwSettings* settings = static_cast<const GVDddwSettings*>(column->editSettings);
  const GVTableData* data = instance_ ? instance_->rowData : nullptr;
  // Column numbers start at 1 and are checked against the table before the name is read; without a
  // name the child is not looked up.
  const wchar_t* columnName = data && column->columnNumber >= 1 && column->columnNumber <= data->ColumnCount()
                                  ? data->columns[column->columnNumber].name
                                  : nullptr;
  const std::wstring key = columnName ? columnName : L"";
  // The child is the one the column's editor holds; without it the list holds the text.
  GVInstance* child = report_ && columnName ? gvReportGetChild(report_, columnName) : nullptr;
  // A missing child or setting leaves 0, which childItem answers with unread items.
  const int32_t dataColumn =
      child && settings && settings->dataColumn ? gvLookupName(child->report, settings->dataColumn) : 0;
  const int32_t displayColumn =
      child && settings && settings->displayColumn ? gvLookupName(child->report, settings->displayColumn) : 0;
  const int32_t rows = child && child->rowData ? child->rowData->RowCount(0) : 0;
  const bool dynamic = genArgs_->isExplorer && genArgs_->generateDDGVFrames &&
                       !(genArgs_->pagingState && genArgs_->pagingState->suppressDynamicOptions);
  const bool optionMode = dynamic && rows > 0;
  const bool frameMode = dynamic && report_ && report_->HasResourceLocator();
  const std::wstring name = GetControlName(control, -1);
  Buffers buffers;
  if (genArgs_->webPage && genArgs_->generateJavaScript) {
    templateArgs_.Init(rowno_, column->columnNumber, name.c_str());
    templateArgs_.autoSelect = frameMode ? 1 : 0;
    templateArgs_.booleans[0] = gvEditStyleRequired(flags);
    templateArgs_.booleans[1] = nilIsNull ? 1 : 0;
    const bool either = optionMode || frameMode;
    const wchar_t* section = !either                        ? L"InputEventsWithAcceptText"
                             : genArgs_->browserVersion > 6 ? L"InputEventsDDGVText"
                                                            : L"InputEventsDDGVTextIE6";
    AppendInputEvents(&buffers.events, control, name.c_str(), section,
                      frameMode ? L" autoselect=1 isddgv=1"
                      : either  ? L" isddgv=1"
                                : nullptr,
                      kInputColumn | kInputTabOrder | kInputOptional);
    AppendCellControlId(&buffers.id);
  }
  if (genArgs_->controlDisable) cell->enabled = 0;
  AdjustBorderlessCell(cell);
  const wchar_t* appended = AppendedHtml(column->appendedHtml);
  const wchar_t* id = buffers.id.length ? textOf(buffers.id) : nullptr;
  const wchar_t* shown = text ? text : L"";
  const std::wstring object = genArgs_->objectName ? genArgs_->objectName : L"";
  // The column's first control on the page writes its array, shared object and frame.
  const bool firstControl = (optionMode || frameMode) && TakeOptionList(key);

  if (firstControl) {
    // The option array: every child row, a null one as an empty pair.
    GVTextBuffer& array = buffers.scratch;
    openOptionArray(&array, object.c_str(), key.c_str());
    bool first = true, emptyDisplay = false, nullEntry = false;
    for (int32_t row = 0; row < rows; ++row) {
      const ChildItem display = childItem(child, row, displayColumn);
      const ChildItem value = childItem(child, row, dataColumn);
      if (display.null || value.null) {
        appendOptionEntry(&array, L"", L"", &first);
        nullEntry = true;
        continue;
      }
      emptyDisplay = emptyDisplay || display.text.empty();
      appendOptionEntry(&array, display.text.c_str(), value.text.c_str(), &first);
    }
    // A blank pair is added when a blank can be the value, either because empties count as null in
    // an editable list or because the cell is empty now, unless a null row or a blank display has
    // supplied one.
    if (((allowEdit && nilIsNull) || !*shown) && !emptyDisplay && !nullEntry)
      appendOptionEntry(&array, L"", L"", &first);
    KcTextBufAppend(&array, L" ];", -1);
    writeScriptBlock(writer, array);

    GVHTMLGenRecord* childGen = child ? gvHtmlGenRecord(child, 0) : nullptr;
    const GVHTMLGenState* childState = childGen ? childGen->state : nullptr;
    if (genArgs_->shareDataRendering && childState && childState->masterObjectName && *childState->masterObjectName) {
      // The shared-data object ties the array to the child's columns on the client.
      GVTextBuffer share = {};
      auto add = [&share](const wchar_t* piece) { KcTextBufAppend(&share, piece, -1); };
      auto addEscaped = [&share](const std::wstring& piece) { gvAppendScriptEscaped(&share, piece.c_str()); };
      // For object dw_1, key dept, data column 1, display column 2 and column 5 the text is
      // dw_1.dept_DDGVObj = new HTGV_DDGVClass(dw_1,dw_1.dept_options,1,2,"dept",5); and since it
      // names the array, the array's script block has to come first.
      addEscaped(object);
      add(L".");
      addEscaped(key);
      add(L"_DDGVObj = new HTGV_DDGVClass(");
      addEscaped(object);
      add(L",");
      addEscaped(object);
      add(L".");
      addEscaped(key);
      add(L"_options,");
      add(std::to_wstring(dataColumn).c_str());
      add(L",");
      add(std::to_wstring(displayColumn).c_str());
      add(L",\"");
      addEscaped(key);
      add(L"\",");
      add(std::to_wstring(column->columnNumber).c_str());
      add(L");");
      if (childState->shareDataRenderingAsSlave) {
        addEscaped(object);
        add(L".");
        addEscaped(key);
        add(L"_DDGVObj.share(");
        addEscaped(childState->masterObjectName);
        add(L");");
      }
      writer->NewLine();
      writer->BeginScript(L"JavaScript", nullptr);
      writer->NewLine();
      writer->WriteString(textOf(share));
      writer->NewLine();
      writer->EndScript();
      writer->NewLine();
      KcTextBufFree(&share);
    }
  }

  if (frameMode) {
    WriteDropDownField(name.c_str(), buffers.events, cell, shown, allowEdit ? 0 : 1, appended, id);
  } else {
    writer->BeginSelect(name.c_str(), textOf(buffers.events), cell, appended, id);
    bool childEmptyDisplay = false;
    for (int32_t row = 0; row < rows && !childEmptyDisplay; ++row) {
      const ChildItem display = childItem(child, row, displayColumn);
      childEmptyDisplay = display.read && display.text.empty();
    }
    // In option mode the select starts with just the current value, so a blank is written if the
    // cell is empty. Otherwise the rule is the array's, except that a null row does not count as a
    // blank here.
    bool emptyWritten = optionMode ? !*shown : (((allowEdit && nilIsNull) || !*shown) && !childEmptyDisplay);
    if (emptyWritten) {
      writer->Option(L"", *shown ? 0 : 1);
      writer->NewLine();
    }
    bool matched = false;
    for (int32_t row = 0; row < rows; ++row) {
      const ChildItem display = childItem(child, row, displayColumn);
      const ChildItem value = childItem(child, row, dataColumn);
      // Lets one blank through: a null or empty value is taken while emptyWritten is unset and
      // skipped afterwards. A row whose value could not be read for another reason is skipped too.
      const bool taken = (value.read || (value.null && !emptyWritten)) && (!value.text.empty() || !emptyWritten);
      if (!taken) continue;
      const bool here = display.text == shown;
      matched = matched || here;
      // In option mode just the current choice is written, as the client already has the rest in
      // its array.
      if (!optionMode || here) {
        writer->Option(value.text.c_str(), here ? 1 : 0);
        writer->WriteText(display.text.c_str(), 0, 0);
        writer->NewLine();
      }
      if (value.text.empty()) emptyWritten = true;
    }
    if (!matched && *shown) {
      // A value the child does not list stays on the page, so a post sends it back.
      writer->Option(shown, 1);
      writer->WriteText(shown, 0, 0);
      writer->NewLine();
    }
    writer->EndSelect();
  }

  if (firstControl && child) {
    int32_t width = cell->width;
    const bool childPixels = child->units == 1, parentPixels = instance_->units == 1;
    const int32_t resolution = instance_->resolutionX > 0 ? instance_->resolutionX : 96;
    // Converts the width when parent and child measure differently. At a resolution of 1000, 200
    // parent pixels become 200 * 1000 / 96 = 2083 for the child; if both use the same kind of
    // unit, nothing changes.
    if (childPixels && !parentPixels) width = (96 * width - 96) / resolution;
    else if (parentPixels && !childPixels) width = width * resolution / 96;
    // Taken before the percentage is applied, so a wider list does not get taller: a width of 200
    // at 150 percent gives a height of 400 and a width of 300.
    const int32_t height = 2 * width;
    if (settings && settings->percentWidth > 0) width = width * settings->percentWidth / 100;
    GVTextBuffer rowsHtml = {}, html = {}, script = {};
    int32_t contentHeight = 0;
    // The child report is rendered first because the frame needs its contentHeight. If that fails,
    // the page goes without the frame and the buffers are still freed.
    if (gvGenerateNestedHTML(child, genArgs_, &rowsHtml, &contentHeight)) {
      WriteDDGVFrame(child, &html, &rowsHtml, &script, object.c_str(), key.c_str(), width, height, contentHeight + 300,
                     -1);
      KcTextBufAppendBuf(&trailer_, &html);
      KcTextBufAppendBuf(&ddgvScript_, &script);
    }
    KcTextBufFree(&rowsHtml);
    KcTextBufFree(&html);
    KcTextBufFree(&script);
  }
}
