// The HTML page renderer: the page frame (container, data form, page script, form
// completion), row ranges, event attributes, section bookkeeping and the dispatch of
// each control to its writer.
#include "html/html_page_renderer.h"

#include <windows.h>

#include <stdio.h>
#include <wchar.h>

#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "core/instance.h"
#include "core/module_init.h"
#include "expr/attr_eval.h"
#include "model/settings/settings_records.h"
#include "gobs/gob_objects.h"
#include "core/gob_record.h"
#include "html/client_rows.h"
#include "html/element_writer.h"
#include "html/script_library.h"
#include "html/text_style.h"
#include "html/web_gen_args.h"
#include "core/units.h"
#include "model/band_records.h"
#include "model/geometry.h"
#include "model/gridvale.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace {

// The prefix brings its own blank and equals sign, so a call with " rowno=" and 12 appends "
// rowno=12", ready to stand inside a tag. The 32 characters hold the digits and sign of every
// long.
void appendNumber(GVTextBuffer* out, const wchar_t* prefix, long value) {
  wchar_t text[32];
  swprintf(text, 32, L"%ld", value);
  KcTextBufAppend(out, prefix, -1);
  KcTextBufAppend(out, text, -1);
}

// A missing instance, missing row data and a missing primary buffer all count as zero rows, so
// callers treat them like an empty report.
int32_t primaryRowCount(const GVInstance* instance) {
  const GVTableData* data = instance ? instance->rowData : nullptr;
  return data && data->primary ? data->primary->rowCount : 0;
}

// The event and option words of the report's paging state, as the client-script
// switches read them; 0 without a state.
int32_t dynamicEventHookOf(const GVHTMLGenArgs* args) {
  return args && args->pagingState && args->pagingState->dynamicEventHook ? 1 : 0;
}
int32_t doubleClickedEventOf(const GVHTMLGenArgs* args) {
  return args && args->pagingState && args->pagingState->doubleClickedEvent ? 1 : 0;
}
int32_t rButtonDownEventOf(const GVHTMLGenArgs* args) {
  return args && args->pagingState && args->pagingState->rButtonDownEvent ? 1 : 0;
}
int32_t suppressDynamicOptionsOf(const GVHTMLGenArgs* args) {
  return args && args->pagingState && args->pagingState->suppressDynamicOptions ? 1 : 0;
}

// Button actions (the button's action code at the current row).
enum : int {
  kActionPagingFirst = 4,  // next, prior, first, last: 4-7
  kActionPagingLast = 7,
  kActionRowEditFirst = 10,  // delete, append, insert, update: 10-13
  kActionRowEditLast = 13,
  kActionQueryFirst = 18,  // query mode, query sort, query clear: 18-20
  kActionQueryLast = 20,
  // This range encloses the three above it, so CanRenderControl tests it after them; tested first,
  // it would put paging button 5 under the button-rendering word, though paging buttons are
  // otherwise always written.
  kActionKnownFirst = 3,  // the other codes of 3-20 need the button-rendering word
  kActionKnownLast = 20,
};

}  // namespace

// Takes over genArgs, which the destructor deletes. It may be null: the form is then named
// "Default_dataForm" until BeginReport makes arguments from the instance and names the form again.
GVHTMLRenderer::GVHTMLRenderer(GVHTMLGenArgs* genArgs)
    : genArgs_(genArgs), templateArgs_(static_cast<const GVWebGenArgs*>(genArgs)) {
  templateText_ = LoadTemplate(400);
  KcPropBagCreate(&writtenSections_);
  const wchar_t* name = genArgs && genArgs->objectName ? genArgs->objectName : L"Default";
  KcTextBufAppend(&formName_, genArgs ? name : L"Default", -1);
  KcTextBufAppend(&formName_, L"_dataForm", -1);
}

// Deletes the generation arguments whether they were passed in or made by BeginReport, so the
// caller must neither delete them nor use them afterwards.
GVHTMLRenderer::~GVHTMLRenderer() {
  delete genArgs_;
  if (writtenSections_) writtenSections_->Release();
  KcTextBufFree(&formName_);
  KcTextBufFree(&ddgvScript_);
  KcTextBufFree(&trailer_);
  KcTextBufFree(&valueText_);
  KcTextBufFree(&rowScript_);
  KcTextBufFree(&rowKey_);
}

const wchar_t* GVHTMLRenderer::FormName() const { return formName_.text ? formName_.text : L""; }

const wchar_t* GVHTMLRenderer::LoadTemplate(int number) {
  // The engine carries one template, the client-script library.
  return number == 400 ? gvScriptTemplateText() : nullptr;
}

// --- the frame -------------------------------------------------------------------------

void GVHTMLRenderer::BeginReport(GVInstance* instance) {
  // Both pointers are set before the null test, so a call with null detaches the renderer from its
  // former instance instead of leaving the old one in place.
  instance_ = instance;
  report_ = instance ? instance->report : nullptr;
  if (!instance) return;
  scratch_.assign(256, L'\0');
  tabPlaces_.clear();
  cellNames_.clear();
  // KeptColumns rebuilds its table only when the column count differs, so it must be emptied here:
  // a second report with as many columns would otherwise be written with the flags of the first.
  keptColumns_.clear();
  if (!genArgs_) {
    // The allocation does not throw, so genArgs_ can still be null afterwards; that is why the
    // later steps keep testing it.
    genArgs_ = new (std::nothrow) GVHTMLGenArgs(instance);
    templateArgs_.SetGenArgs(static_cast<const GVWebGenArgs*>(genArgs_));
    // Setting the length to 0 discards the name given by the constructor; without it the new name
    // would be appended to "Default_dataForm".
    formName_.length = 0;
    KcTextBufAppend(&formName_, genArgs_ && genArgs_->objectName ? genArgs_->objectName : L"Default", -1);
    KcTextBufAppend(&formName_, L"_dataForm", -1);
  }
  // The conversion needs the instance and the arguments set above, as without them
  // ScreenToPagePixels hands its number back unconverted.
  if (genArgs_ && genArgs_->writer) onePixel_ = ScreenToPagePixels(1);
}

// The end is exclusive. The range is also kept in firstRow_ and endRow_, which ReserveForRows and
// WriteFormCompletion read, so this has to run before them even for a caller that passes null for
// all three results.
void GVHTMLRenderer::GetRowRange(int32_t* first, int32_t* end, int32_t* step) {
  const int32_t rows = primaryRowCount(instance_);
  int32_t s = instance_ && instance_->rowsPerDetail > 0 ? instance_->rowsPerDetail : 1;
  int32_t f = 0, e = rows;
  if (genArgs_ && genArgs_->webPage && genArgs_->pageSize > 0) {
    f = genArgs_->firstRowOnPage;
    const bool labels = instance_ && instance_->presentationStyle == GV_PRESENTATION_LABEL;
    // A page normally holds pageSize steps of s rows: from row 30 with s 3 and page size 10 the
    // end is 60, cut to 50 in a report of 50 rows. Labels with several rows per step get one step
    // whatever the page size, so from row 6 the end is 9.
    e = labels && s > 1 ? f + s : f + s * genArgs_->pageSize;
    if (rows < e) e = rows;
  } else if (genArgs_ && genArgs_->inputForm && genArgs_->firstRow != -1) {
    // A firstRow of -1 means no range was asked for and all rows are taken; a lastRow of -1 means
    // up to the last row. Otherwise lastRow is itself the exclusive end.
    f = genArgs_->firstRow;
    e = genArgs_->lastRow == -1 ? rows : genArgs_->lastRow;
  }
  firstRow_ = f;
  endRow_ = e;
  if (first) *first = f;
  if (end) *end = e;
  if (step) *step = s;
}

// Opens what EndDocument closes. The form and the container block are opened here under the same
// flags that are tested there, so a change to one condition needs the same change in the other.
void GVHTMLRenderer::BeginDocument() {
  if (report_) {
    // The search serves as a walk over the objects: its callback answers 0 for each, so none
    // counts as found. It clears the client-defined mark left from earlier, which
    // WriteDisplayEvents would otherwise take to mean that a computed field is written as an
    // input.
    report_->FindGobIf(
        nullptr,
        [](GVGridvale* report, GVGob* gob, void*) -> int {
          GVGobState* state = report->EnsureObjectState(gob ? gob->Record() : nullptr);
          if (state) state->flags &= static_cast<uint16_t>(~GV_GOBSTATE_CLIENT_DEFINED);
          return 0;
        },
        0);
  }
  if (!genArgs_ || !genArgs_->writer) return;
  GVHTML32* writer = genArgs_->writer;
  if (!genArgs_->webPage) {
    if (genArgs_->postTarget) writer->BeginForm(L"", L"POST", genArgs_->postTarget, nullptr);
    return;
  }
  // No row has begun yet, so event attributes written ahead of the first row carry -1 rather than
  // the last row of an earlier page.
  rowno_ = -1;
  if (genArgs_->containerBlock) {
    GVTextBuffer start = {};
    KcTextBufAppend(&start, L"<DIV ID=\"", -1);
    gvHtmlAppendAttribute(&start, genArgs_->objectName);
    KcTextBufAppend(&start, L"\" >\r\n", -1);
    writer->AppendBefore(start.text, 1);
    KcTextBufFree(&start);
  }
  if (genArgs_->generateJavaScript) {
    WritePageScript();
    if (genArgs_->rowFocusIndicator) WriteRowFocusIndicator();
  }
  // The handler returns false, which keeps the browser from submitting the form by itself, for
  // instance on Enter. In state mode there is no form at all.
  if (!genArgs_->stateMode) writer->BeginForm(FormName(), L"", L"", L" onSubmit=\"{return false;}\"");
}

// The rows of a page take about as much text each as its first one: once that is written,
// the body is made room for the rest at once instead of being copied at every doubling.
void GVHTMLRenderer::ReserveForRows(int32_t row) {
  // Measures once per page. With row 0 begun at a body length of 5000, row 1 at 5400 and an end
  // row of 100, a step takes 400 and 100 steps are left, so the estimate is 45400 and 51075 is
  // reserved.
  if (rowsReserved_ || !genArgs_ || !genArgs_->writer) return;
  const int32_t length = genArgs_->writer->Body().length;
  // The first call only notes where the row began. A row that is not beyond the noted one starts
  // the measurement again, which also keeps the divisor below above zero.
  if (firstRowAt_ < 0 || row <= firstRowAt_) {
    firstRowAt_ = row;
    firstRowBody_ = length;
    return;
  }
  // Set before the estimate is judged, so a page whose estimate is turned down is not measured
  // again at each following row.
  rowsReserved_ = true;
  // Worked out in 64 bits, since text per step times steps left can exceed 32 bits on a long
  // report.
  const int64_t perStep = length - firstRowBody_;
  const int64_t stepsLeft = (static_cast<int64_t>(endRow_) - row) / (row - firstRowAt_) + 1;
  // Later rows run longer (their numbers and names have more digits): an eighth more
  // keeps the last rows from doubling the body once more.
  const int64_t estimate = length + perStep * stepsLeft;
  const int64_t wanted = estimate + estimate / 8;
  // Nothing is reserved when the rows added no text, when only one step is left, or when the size
  // would reach half the 32-bit range; the body then simply grows as it is written. The limit also
  // keeps the cast in range.
  if (perStep > 0 && stepsLeft > 1 && wanted < INT32_MAX / 2)
    genArgs_->writer->ReserveBody(static_cast<int32_t>(wanted));
}

void GVHTMLRenderer::BeginRow(int32_t row, int section) {
  sectionFlag_ = section;
  // Row 0 of an empty report becomes -1. Bands can still be written for it, but WriteControl then
  // leaves out the columns, which have no row to take a value from.
  rowno_ = row == 0 && primaryRowCount(instance_) == 0 ? -1 : row;
  if (section || !genArgs_ || !genArgs_->writer || !genArgs_->webPage) return;
  // The client row of a detail row goes in front of its markup, in the body.
  const bool queryMode = instance_ && (instance_->stateFlags & GV_STATE_QUERY_MODE);
  // A page that shares its data rendering as the slave does not create the rows itself. Query mode
  // overrides the sharing, and the page then creates its rows if it is an input form or
  // scriptable.
  const bool shared = !queryMode && genArgs_->shareDataRendering && genArgs_->shareDataRenderingAsSlave;
  const bool rowsCreated = !shared && (genArgs_->inputForm || genArgs_->clientScriptable);
  // The row's script text keeps its storage from row to row.
  GVTextBuffer& script = rowScript_;
  script.length = 0;
  gvWriteClientRowScript(&script, ClientRowsArgs(), row, rowsCreated, genArgs_->clientScriptable != 0);
  if (script.length > 0) {
    GVHTML32* writer = genArgs_->writer;
    // The script mode belongs to the writer and holds for every later script too, so the previous
    // mode is put back once this script is ended.
    const int previous = writer->SetScriptMode(GV_SCRIPT_MODE_INLINE);
    writer->BeginScript(L"JavaScript", nullptr);
    writer->WriteString(script.text);
    writer->EndScript();
    writer->SetScriptMode(previous);
  }
}

// Nothing is left open by BeginRow, which ends its own script, so there is nothing to close here.
void GVHTMLRenderer::EndRow(int32_t, int) {}

void GVHTMLRenderer::EndDocument(GVTextBuffer* output) {
  // The closing order mirrors BeginDocument: the form lies inside the container block and so ends
  // first. Finish comes last because it hands over the page; with a null output the text stays in
  // the writer.
  if (!genArgs_ || !genArgs_->writer) return;
  GVHTML32* writer = genArgs_->writer;
  if (genArgs_->webPage) {
    if (!genArgs_->stateMode) writer->EndForm();
    if (genArgs_->containerBlock) writer->AppendAfter(L"</DIV>\r\n", 0);
    if (genArgs_->generateJavaScript) WriteFormCompletion();
  } else if (genArgs_->postTarget) {
    writer->EndForm();
  }
  if (output) writer->Finish(output);
}

void GVHTMLRenderer::WriteTrailer(GVTextBuffer* output) {
  if (!genArgs_ || !genArgs_->webPage || !output) return;
  GVHTML32* writer = genArgs_->writer;
  // Starts as "not written" so that a missing section bag leaves the calendar frame out.
  HRESULT hasDates = S_FALSE;
  if (writtenSections_) hasDates = writtenSections_->HasKey(L"DatetimeManagement");
  // The frame goes in only if a calendar was written and the date section was asked for through
  // WriteSectionIfNeeded, on an HTML 4 input form with script. It is added to trailer_ and so must
  // come before the trailer is copied to the output.
  if (writer && calendarWritten_ && genArgs_->html40 && genArgs_->inputForm && genArgs_->generateJavaScript &&
      hasDates == S_OK)
    writer->CalendarFrame(&trailer_, genArgs_->objectName);
  KcTextBufAppendBuf(output, &trailer_);
  // The collected script does not go into the output: it is passed to the sink, and stays
  // unwritten when the writer has none.
  if (writer && writer->scriptSink && ddgvScript_.length > 0) writer->scriptSink(nullptr, 0, ddgvScript_.text);
}

void GVHTMLRenderer::WriteFormCompletion() {
  if (!genArgs_ || !genArgs_->writer) return;
  GVHTML32* writer = genArgs_->writer;
  const int previous = writer->SetScriptMode(GV_SCRIPT_MODE_TAIL);
  writer->BeginScript(L"JavaScript", nullptr);
  templateArgs_.Init(-1, -1);
  // These are the first row and the exclusive end as GetRowRange last left them. They are set
  // after Init, which prepares the shared arguments for each new use.
  templateArgs_.numbers[0] = firstRow_;
  templateArgs_.numbers[1] = endRow_;
  // The field assignments refer to the data form, which state mode does not open; the control
  // completion is written either way.
  if (!genArgs_->stateMode) writer->ExpandSection(templateText_, L"FormFieldAssign", &templateArgs_, nullptr);
  writer->ExpandSection(templateText_, L"ControlCompletion", &templateArgs_, nullptr);
  writer->EndScript();
  writer->SetScriptMode(previous);
}

void GVHTMLRenderer::WriteLayerFormControl() {
  if (!genArgs_ || !genArgs_->writer) return;
  GVHTML32* writer = genArgs_->writer;
  writer->BeginScript(L"JavaScript", nullptr);
  templateArgs_.Init(-1, -1);
  // The counter goes up at each call, so successive expansions get 0, 1, 2 and so on and can be
  // told apart in the page.
  templateArgs_.numbers[0] = layerFormCount_++;
  writer->ExpandSection(templateText_, L"NSLayerFormCtrl", &templateArgs_, nullptr);
  writer->EndScript();
}

void GVHTMLRenderer::WriteRowFocusIndicator() {
  if (!genArgs_ || !genArgs_->writer || !instance_ || !genArgs_->webPage || !genArgs_->html40 ||
      !genArgs_->generateJavaScript || !genArgs_->rowFocusIndicator)
    return;
  GVHTML32* writer = genArgs_->writer;
  const std::wstring name = genArgs_->objectName ? genArgs_->objectName : L"";
  // Kind 1 is a dotted frame made of four hidden blocks of no size, one for each side. For an
  // object named "orders" their ids run from "orders_rowfocusindicator_left" to
  // "orders_rowfocusindicator_bottom". Every other kind is a picture.
  if (instance_->rowFocusKind == 1) {
    static const wchar_t* const kSides[4][2] = {
        {L"rowfocusindicator_left",
         L" style=\"POSITION:absolute; WIDTH:0px; HEIGHT:0px; BACKGROUND-COLOR:transparent; BORDER-LEFT:1px dotted; "
         L"OVERFLOW: hidden; VISIBILITY: hidden;\""},
        {L"rowfocusindicator_top",
         L" style=\"POSITION:absolute; WIDTH:0px; HEIGHT:0px; BACKGROUND-COLOR:transparent; BORDER-TOP:1px dotted; "
         L"OVERFLOW: hidden; VISIBILITY: hidden;\""},
        {L"rowfocusindicator_right",
         L" style=\"POSITION:absolute; WIDTH:0px; HEIGHT:0px; BACKGROUND-COLOR:transparent; BORDER-RIGHT:1px dotted; "
         L"OVERFLOW: hidden; VISIBILITY: hidden;\""},
        {L"rowfocusindicator_bottom",
         L" style=\"POSITION:absolute; WIDTH:0px; HEIGHT:0px; BACKGROUND-COLOR:transparent; BORDER-BOTTOM:1px "
         L"dotted; OVERFLOW: hidden; VISIBILITY: hidden;\""},
    };
    for (const auto& side : kSides) {
      writer->BeginDiv(side[1], nullptr, (name + L"_" + side[0]).c_str());
      writer->EndDiv();
    }
    return;
  }
  // The hidden wrapper is 32 pixels wide and clips its content, so a wider focus picture shows
  // only its left part.
  writer->BeginDiv(
      L" style=\"POSITION:absolute;height:2in;width:32px;LEFT:0px; TOP:0px; OVERFLOW: hidden; VISIBILITY: hidden;\"",
      nullptr, (name + L"_rowfocusindicator_wrapper").c_str());
  GVTextBuffer attrs = {};
  KcTextBufAppend(&attrs, L" id=\"", -1);
  gvHtmlAppendAttribute(&attrs, name.c_str());
  KcTextBufAppend(&attrs, L"_rowfocusindicator\" style=\"POSITION:absolute; LEFT:0px; TOP:0px;\"", -1);
  writer->Image(instance_->rowFocusPictureName, L"Focus", -1, -1, attrs.text, nullptr, 0);
  KcTextBufFree(&attrs);
  writer->NewLine();
  writer->EndDiv();
}

// --- sections ----------------------------------------------------------------------------

void GVHTMLRenderer::WriteSectionIfNeeded(GVTextBuffer* buffer, const wchar_t* section) {
  if (!section || !*section || !writtenSections_) return;
  // Compared with S_OK itself, because S_FALSE is a success code too and would pass a SUCCEEDED
  // test.
  if (writtenSections_->HasKey(section) == S_OK) return;
  // Marked before it is expanded, so a section is handled once however the rest goes; a call made
  // while no writer is present uses up that one time as well.
  writtenSections_->SetValue(section, nullptr);
  if (!genArgs_ || !genArgs_->writer) return;
  // Stays -1 when the section's group has no library file named. Only an answer of 0 skips the
  // expansion, so any other result writes the section into the page.
  int32_t referenced = -1;
  switch (gvScriptSectionGroup(section)) {
    case 0:
      if (genArgs_->commonJSFile && *genArgs_->commonJSFile) referenced = genArgs_->IncludeCommonJSFile(1);
      break;
    case 1:
      if (genArgs_->dateJSFile && *genArgs_->dateJSFile) referenced = genArgs_->IncludeDateJSFile(1);
      break;
    case 2:
      if (genArgs_->numberJSFile && *genArgs_->numberJSFile) referenced = genArgs_->IncludeNumberJSFile(1);
      break;
    case 3:
      if (genArgs_->stringJSFile && *genArgs_->stringJSFile) referenced = genArgs_->IncludeStringJSFile(1);
      break;
    default:
      break;
  }
  if (referenced == 0) return;  // the library file holds it
  genArgs_->writer->ExpandSection(templateText_, section, &templateArgs_, buffer);
}

void GVHTMLRenderer::WriteSectionsIfNeeded(GVTextBuffer* buffer, const wchar_t* const* sections) {
  // One Init serves the whole list, which ends at a null pointer. The arguments are shared with
  // the event attribute writers, so a caller must set its own numbers after this call, not before.
  templateArgs_.Init(-1, -1);
  for (; sections && *sections; ++sections) WriteSectionIfNeeded(buffer, *sections);
}

// --- event attributes -----------------------------------------------------------------------

int GVHTMLRenderer::UsesDynamicEvents() const {
  // Needs Internet Explorer and a page that is not nested; after that either the report's paging
  // state or the module-wide setting is enough.
  if (!genArgs_ || !genArgs_->isExplorer || genArgs_->nestedPage) return 0;
  return dynamicEventHookOf(genArgs_) || gvModule().htmlDynamicEventHook ? 1 : 0;
}

// Writes either identifying attributes or handlers. With dynamic events a detail column in row 3
// gets rowno=3, its gobname, bandid=0 and grouplevel=0, and section is not used. Otherwise the
// section's handlers are expanded, and a nonzero `optional` adds the double-click and right-button
// ones where the paging state has them on.
void GVHTMLRenderer::WriteEventAttributes(GVTextBuffer* buffer, GVGobRecord* control, const wchar_t* section,
                                          const wchar_t* name, int optional) {
  if (!buffer || !genArgs_ || !genArgs_->writer || !genArgs_->generateJavaScript) return;
  // The zeros matter: GetBandInfo writes the level only for group bands and leaves it alone for
  // the others.
  int32_t id = 0, level = 0;
  if (control) GetControlBandInfo(control, &id, &level);
  if (UsesDynamicEvents()) {
    appendNumber(buffer, L" rowno=", rowno_);
    if (control) {
      KcTextBufAppend(buffer, L" gobname=\"", -1);
      gvHtmlAppendAttribute(buffer, name);
      KcTextBufAppendChar(buffer, L'"');
    }
    appendNumber(buffer, L" bandid=", id);
    appendNumber(buffer, L" grouplevel=", level);
    return;
  }
  templateArgs_.Init(rowno_, -1, name);
  templateArgs_.numbers[1] = id;
  templateArgs_.numbers[2] = level;
  genArgs_->writer->ExpandAttributes(templateText_, section, &templateArgs_, buffer);
  if (!optional) return;
  if (doubleClickedEventOf(genArgs_))
    genArgs_->writer->ExpandAttributes(templateText_, L"DoubleClickedEvent", &templateArgs_, buffer);
  if (rButtonDownEventOf(genArgs_))
    genArgs_->writer->ExpandAttributes(templateText_, L"RButtonDownEvent", &templateArgs_, buffer);
}

void GVHTMLRenderer::WriteRegionAttributes(GVTextBuffer* buffer, GVBandRecord* band) {
  if (!genArgs_ || !genArgs_->generateJavaScript) return;
  // UsesDynamicEvents answers 0 for a nested page, so without this test such a page would get the
  // expanded handlers although dynamic events are switched on.
  if (genArgs_->nestedPage && genArgs_->isExplorer && (dynamicEventHookOf(genArgs_) || gvModule().htmlDynamicEventHook))
    return;
  int32_t id = 0, level = 0;
  GetBandInfo(band, &id, &level);
  if (UsesDynamicEvents()) {
    appendNumber(buffer, L" rowno=", rowno_);
    appendNumber(buffer, L" bandid=", id);
    appendNumber(buffer, L" grouplevel=", level);
    return;
  }
  // The region has no control to name, so a fixed name stands in its place. The double-click and
  // right-button handlers have no `optional` switch here and depend on the paging state alone.
  templateArgs_.Init(rowno_, -1, L"gridvale");
  templateArgs_.numbers[1] = id;
  templateArgs_.numbers[2] = level;
  genArgs_->writer->ExpandAttributes(templateText_, L"RegionEvents", &templateArgs_, buffer);
  if (doubleClickedEventOf(genArgs_))
    genArgs_->writer->ExpandAttributes(templateText_, L"DoubleClickedEvent", &templateArgs_, buffer);
  if (rButtonDownEventOf(genArgs_))
    genArgs_->writer->ExpandAttributes(templateText_, L"RButtonDownEvent", &templateArgs_, buffer);
}

// Gives event attributes to controls that are written as display text. The answer is 0 for a
// control that is hidden, of another kind or written as an input, and 1 once the attributes have
// been handled.
int GVHTMLRenderer::WriteDisplayEvents(GVTextBuffer* buffer, GVGobRecord* control, GVTextStyle* cell) {
  if (!control || !genArgs_ || !genArgs_->generateJavaScript || !genArgs_->webPage) return 0;
  if (!IsControlShown(control, cell, 0)) return 0;
  int kind = control->kind;
  // Without an input form a column is only shown, so it takes the text branch. The record is still
  // a column record, which is why that branch looks at control->kind again before choosing the
  // cast.
  if (kind == GV_GOB_COLUMN && !genArgs_->inputForm) kind = GV_GOB_TEXT;
  GVExprNode* appended = nullptr;
  switch (kind) {
    case GV_GOB_TEXT:
      appended = control->kind == GV_GOB_COLUMN ? reinterpret_cast<GVColumnGobRecord*>(control)->appendedHtml
                                                : reinterpret_cast<GVTextGobRecord*>(control)->appendedHtml;
      break;
    case GV_GOB_COLUMN: {
      auto* column = reinterpret_cast<GVColumnGobRecord*>(control);
      // On an input form only a column that cannot be edited counts as display text: its style
      // must be read-only or outside the tab order. A missing style gives 0, as neither can then
      // be known.
      if (!cell || !(cell->readOnly || cell->tabIndex == GV_TAB_SEQUENCE_NONE)) return 0;
      if (column->columnFlags & GV_COLUMN_BITMAPNAME) return 0;
      const uint32_t style = column->editStyle & GV_EDIT_STYLE_MASK;
      if (style & (GV_EDIT_STYLE_RADIOBUTTONS | GV_EDIT_STYLE_CHECKBOX)) return 0;
      appended = column->appendedHtml;
      break;
    }
    case GV_GOB_COMPUTE: {
      auto* compute = reinterpret_cast<GVComputeGobRecord*>(control);
      // A computed field defined on the client is written as an input instead.
      const GVGobState* state = gvGobState(control);
      if (state && (state->flags & GV_GOBSTATE_CLIENT_DEFINED) && genArgs_->inputForm) return 0;
      appended = compute->appendedHtml;
      break;
    }
    default:
      return 0;
  }
  WriteEventAttributes(buffer, control, L"TextEvents", GetControlName(control, -1), 1);
  // The report's own attribute text is evaluated for the current row and follows the handlers, set
  // apart by a blank; an empty result adds nothing.
  if (const wchar_t* extra = gvEvalAttrString(instance_, appended); extra && *extra) {
    KcTextBufAppendChar(buffer, L' ');
    KcTextBufAppend(buffer, extra, -1);
  }
  return 1;
}

// --- which controls are written ----------------------------------------------------------

int GVHTMLRenderer::CanRenderControl(GVGobRecord* control, GVTextStyle* cell, int32_t limit) {
  if (!control) return 0;
  // A limit of 0 or less means no limit. A control that starts exactly at the limit still passes.
  if (cell && limit > 0 && cell->y > limit) return 0;
  switch (control->kind) {
    case GV_GOB_ELLIPSE:
    case GV_GOB_ROUNDRECTANGLE:
    case GV_GOB_TABLEBLOB:
    case GV_GOB_CROSSTAB:
    case GV_GOB_REPORT:
    case GV_GOB_OLE:
    case GV_GOB_INKPIC:
      return 0;
    case GV_GOB_LINE:
      // Only a line whose cell has a height is written; a line without a cell is refused because
      // its height cannot be known.
      return cell && cell->height != 0 ? 1 : 0;
    case GV_GOB_RECTANGLE:
    case GV_GOB_TEXT:
    case GV_GOB_GROUPBOX:
    case GV_GOB_BITMAP:
    case GV_GOB_COLUMN:
    case GV_GOB_COMPUTE:
      return 1;
    case GV_GOB_GRAPH:
      // An image always; painted for the page only when graphs are rendered.
      return 1;
    case GV_GOB_BUTTON: {
      if (!instance_) return 0;
      if ((instance_->stateFlags & GV_STATE_PRINT_PREVIEW) && !(instance_->viewFlags & GV_VIEW_PRINT_PREVIEW_BUTTONS))
        return 0;
      // Evaluated at each call, as the action may be an expression that differs by row. Code 5 is
      // always written, 12 needs button rendering or an input form, 19 needs query mode rendering,
      // 15 needs button rendering, and a code outside 3-20, such as 25, is always written.
      const int action = gvEvalAttrLong(instance_, reinterpret_cast<GVButtonGobRecord*>(control)->action);
      const int buttons = genArgs_ && genArgs_->kxNetButtonRendering;
      if (action >= kActionPagingFirst && action <= kActionPagingLast) return 1;
      if (action >= kActionRowEditFirst && action <= kActionRowEditLast)
        return buttons || (genArgs_ && genArgs_->inputForm) ? 1 : 0;
      if (action >= kActionQueryFirst && action <= kActionQueryLast)
        return genArgs_ && genArgs_->queryModeRendering ? 1 : 0;
      if (action >= kActionKnownFirst && action <= kActionKnownLast) return buttons ? 1 : 0;
      return 1;
    }
    default:
      return 0;
  }
}

int GVHTMLRenderer::IsControlShown(GVGobRecord* control, GVTextStyle* cell, int32_t limit) {
  // The test by kind comes first, so the visibility of a control that cannot be written is not
  // evaluated.
  if (!CanRenderControl(control, cell, limit)) return 0;
  return gvGobIsVisible(instance_, control);
}

void GVHTMLRenderer::RenderControl(GVGobRecord* control, GVTextStyle* cell, int flag) {
  if (IsControlShown(control, cell, 0)) WriteControl(control, cell, flag);
}

void GVHTMLRenderer::WriteControl(GVGobRecord* control, GVTextStyle* cell, int flag) {
  (void)flag;
  if (!control) return;
  // The control's text must be in valueText_ before the call. The pointer leads into that buffer,
  // so the buffer must stay unchanged until the chosen writer is done with it.
  const wchar_t* text = valueText_.text ? valueText_.text : L"";
  switch (control->kind) {
    case GV_GOB_BITMAP:
      WritePicture(control, cell, text);
      break;
    case GV_GOB_COLUMN:
      // While a query sort is being entered, row 0 holds the sort criteria and gets its own
      // writer. Other columns need a real row, so nothing is written when rowno_ is -1.
      if (genArgs_ && genArgs_->queryModeRendering && instance_ && (instance_->stateFlags & GV_STATE_QUERY_MODE) &&
          instance_->querySort && rowno_ == 0)
        WriteQuerySortColumn(control, cell, text);
      else if (rowno_ >= 0) WriteColumn(control, cell, text);
      break;
    case GV_GOB_COMPUTE:
      WriteCompute(control, cell, text);
      break;
    case GV_GOB_ELLIPSE:
      WriteEllipse(control, cell);
      break;
    case GV_GOB_LINE:
      WriteLine(control, cell);
      break;
    case GV_GOB_RECTANGLE:
      WriteRectangle(control, cell);
      break;
    case GV_GOB_ROUNDRECTANGLE:
      WriteRoundRectangle(control, cell);
      break;
    case GV_GOB_TEXT:
      WriteText(control, cell, text);
      break;
    case GV_GOB_GRAPH:
      WriteGraph(control, cell);
      break;
    case GV_GOB_BUTTON:
      WriteButton(control, cell, text);
      break;
    case GV_GOB_GROUPBOX:
      WriteGroupBox(control, cell, text);
      break;
    default:
      break;
  }
}

void GVHTMLRenderer::WriteText(GVGobRecord* text, GVTextStyle* style, const wchar_t* value) {
  auto* record = reinterpret_cast<GVTextGobRecord*>(text);
  WriteTextControl(text, style, value, record->htmlLink, record->valueIsHtml, record->appendedHtml, 1);
}

// These two kinds produce no markup here, and CanRenderControl answers 0 for them as well.
void GVHTMLRenderer::WriteEllipse(GVGobRecord*, GVTextStyle*) {}
void GVHTMLRenderer::WriteRoundRectangle(GVGobRecord*, GVTextStyle*) {}

void GVHTMLRenderer::WriteRectangle(GVGobRecord*, GVTextStyle* style) {
  if (!genArgs_ || !genArgs_->writer) return;
  // The block is empty: everything visible of the rectangle comes from its style.
  genArgs_->writer->BeginDiv(nullptr, style, nullptr);
  genArgs_->writer->EndDiv();
}

// --- links, bands, borders -----------------------------------------------------------------

void GVHTMLRenderer::AppendLinkArguments(GVTextBuffer* buffer, const GVHtmlLink* link, int first) {
  if (!buffer || !link || !genArgs_ || !genArgs_->writer) return;
  // A nonzero `first` leaves out the separator ahead of the first entry only. Entries id with
  // value 7 and code without a value give "id=7&code=NULL", or "&id=7&code=NULL" when arguments
  // already stand before them.
  for (uint16_t i = 0; i < link->count; ++i) {
    const GVHtmlLinkEntry& entry = link->entries[i];
    if (first) first = 0;
    else KcTextBufAppendChar(buffer, L'&');
    KcTextBufAppend(buffer, entry.name, -1);
    KcTextBufAppendChar(buffer, L'=');
    const wchar_t* value = entry.value ? gvEvalAttrString(instance_, entry.value) : nullptr;
    genArgs_->writer->AppendUrlEncoded(buffer, value ? value : L"NULL");
  }
}

void GVHTMLRenderer::GetBandInfo(GVBandRecord* band, int32_t* id, int32_t* level) {
  // The ids are 0 for the detail band, 1 for header, background and foreground, 2 for the footer,
  // 3 for the summary, 4 for a group header and 5 for a group trailer. A null or unknown band
  // keeps 5 as well.
  int32_t bandId = 5;
  if (instance_ && band) {
    bool header = false;
    for (const GVBandRecord* h = instance_->headerBands; h; h = h->next) header = header || h == band;
    if (band == instance_->detailBand) bandId = 0;
    else if (header || band == instance_->backgroundBand || band == instance_->foregroundBand) bandId = 1;
    else if (band == instance_->footerBand) bandId = 2;
    else if (band == instance_->summaryBand) bandId = 3;
    else
      for (GVGroupRecord* group = instance_->groups; group; group = group->next) {
        // The header and trailer bands are part of the group record, so the band is recognised by
        // its address.
        if (&group->header == band || &group->trailer == band) {
          bandId = &group->header == band ? 4 : 5;
          // The only place that sets the level; callers must give it a starting value for all
          // other bands.
          if (level) *level = group->level;
          break;
        }
      }
  }
  if (id) *id = bandId;
}

void GVHTMLRenderer::GetControlBandInfo(GVGobRecord* control, int32_t* id, int32_t* level) {
  GetBandInfo(control ? control->band : nullptr, id, level);
}

int32_t GVHTMLRenderer::GetBorderWidth(const GVTextStyle* style) {
  if (!style) return 0;
  switch (style->borderStyle) {
    case 1:
    case 3:
      return 3;  // shadow box, resize
    case 2:
    case 4:
    case 7:
    case 8:
    case 9:
    case 10:
      return 1;  // box, underline and the kinds 7-10
    case 5:
    case 6:
      return 2;  // 3D raised and lowered
    default:
      return 0;
  }
}

void GVHTMLRenderer::ApplyThinBorder(GVTextStyle* style) {
  // Does nothing unless the module asks for thin borders.
  if (!style || !gvModule().htmlThinBorder) return;
  switch (style->borderStyle) {
    case 0:
    case 1:
    case 3:
    case -1:
      return;
    case 2:
    case 4:
      style->borderStyle = 1;
      return;
    default:
      // With style 5, Internet Explorer keeps the 5 and collapses the border, while other browsers
      // get style 2. A second call would turn that 2 into 1, so a style should pass through here
      // once.
      if (genArgs_ && genArgs_->isExplorer) style->borderCollapse = 1;
      else style->borderStyle = 2;
      return;
  }
}

// --- helpers ----------------------------------------------------------------------------------

wchar_t* GVHTMLRenderer::CopyToScratch(const wchar_t* text) {
  // The result points into scratch_ and lasts until the next call or BeginReport. Capacity doubles
  // until the terminator fits too: 255 characters fit in 256, while 256 need 512. The text must
  // not itself lie in the scratch buffer.
  const size_t length = text ? wcslen(text) : 0;
  size_t capacity = scratch_.empty() ? 256 : scratch_.size();
  while (capacity <= length) capacity *= 2;
  if (capacity != scratch_.size()) scratch_.assign(capacity, L'\0');
  if (length) wmemcpy(scratch_.data(), text, length);
  scratch_[length] = L'\0';
  return scratch_.data();
}

int32_t GVHTMLRenderer::ScreenToPagePixels(int32_t n) {
  if (!instance_ || !genArgs_ || !genArgs_->writer) return n;
  // The number is turned into report units at the screen's resolution and back into pixels at the
  // page's, so the switch has to stand between the two conversions. The writer is left at the
  // milli-inch resolution that the page is written in.
  genArgs_->writer->RestoreResolution();
  const int32_t units = gvPixelsToUnitsX(instance_, n);
  genArgs_->writer->UseMilliInchResolution();
  return gvUnitsToPixelsX(instance_, units);
}

int32_t GVHTMLRenderer::PageToScreenPixels(int32_t n) {
  if (!instance_ || !genArgs_ || !genArgs_->writer) return n;
  // The reverse order of ScreenToPagePixels: units are taken at the page's resolution before the
  // switch. The last step returns the writer to it, without which all later sizes would be
  // converted at the screen's.
  const int32_t units = gvPixelsToUnitsX(instance_, n);
  genArgs_->writer->RestoreResolution();
  const int32_t pixels = gvUnitsToPixelsX(instance_, units);
  genArgs_->writer->UseMilliInchResolution();
  return pixels;
}

int GVHTMLRenderer::HasDynamicOptions() {
  return genArgs_ && genArgs_->isExplorer && genArgs_->generateDDGVFrames && !suppressDynamicOptionsOf(genArgs_) &&
                 report_ && report_->HasResourceLocator()
             ? 1
             : 0;
}

void GVHTMLRenderer::AppendEscapedAmpersands(GVTextBuffer* buffer, const wchar_t* text) {
  if (!buffer || !text) return;
  // A doubled ampersand yields one, and a single one is dropped as a mark: "A&&B" becomes
  // "A&amp;B" and "A&B" becomes "AB". In "&nbsp;" the ampersand is kept and the rest follows as
  // ordinary characters, so the entity survives.
  for (const wchar_t* p = text; *p; ++p) {
    if (*p != L'&') {
      KcTextBufAppendChar(buffer, *p);
    } else if (p[1] == L'&') {
      KcTextBufAppend(buffer, L"&amp;", -1);  // the second "&" is looked at in turn
    } else if (wcsncmp(p, L"&nbsp;", 6) == 0) {
      KcTextBufAppendChar(buffer, L'&');
    }
  }
}

int32_t GVHTMLRenderer::CountWrappedLines(const wchar_t* text, int32_t width, int wordWrap, int32_t maxLines) {
  return gvCountWrappedLines(text, width, wordWrap, maxLines);
}

// Width is counted in characters. Empty text or a width of 0 or less counts as one line. A
// maxLines of -1 means no limit; any other value only ends the scan early, so the answer can be
// greater than maxLines.
int32_t gvCountWrappedLines(const wchar_t* text, int32_t width, int wordWrap, int32_t maxLines) {
  if (!text || !*text || width <= 0) return 1;
  int32_t count = 1;
  const wchar_t* rest = text;
  auto lineLength = [](const wchar_t* start, const wchar_t* feed) {
    int32_t n = static_cast<int32_t>(feed - start);
    // The carriage return of a line end takes no room: "abc" followed by a carriage return and
    // line feed has length 3.
    if (n > 0 && start[n - 1] == L'\r') --n;
    return n;
  };
  // The start of the next line when the current one wraps at a blank.
  auto wrapAt = [width](const wchar_t* start, const wchar_t* limit) -> const wchar_t* {
    // Takes the last blank within the width. For "hello big world" and width 10 that is the blank
    // at 9, so the next line starts at "world". When the first word is wider than the line, it
    // runs over and the break falls at the first blank after it; null means there is no blank.
    const wchar_t* last = nullptr;
    for (const wchar_t* p = start; p < limit; ++p)
      if (*p == L' ' && p - start < width) last = p;
    if (last) return last + 1;
    for (const wchar_t* p = start; p < limit; ++p)
      if (*p == L' ') return p + 1;
    return nullptr;
  };
  while (*rest && (maxLines == -1 || count <= maxLines)) {
    const wchar_t* feed = wcschr(rest, L'\n');
    const wchar_t* end = feed ? feed : rest + wcslen(rest);
    const int32_t length = feed ? lineLength(rest, feed) : static_cast<int32_t>(end - rest);
    if (wordWrap) {
      const wchar_t* blank = wcschr(rest, L' ');
      if (feed) {
        if (length > width && blank) {
          const wchar_t* next = wrapAt(rest, rest + wcslen(rest));
          rest = next ? next : feed + 1;
        } else {
          rest = feed + 1;
        }
      } else {
        // The last line fits or has nowhere to break, and it is already in the count.
        if (length <= width || !blank) break;
        const wchar_t* next = wrapAt(rest, end);
        if (!next) break;
        rest = next;
      }
      ++count;
      continue;
    }
    if (feed) {
      // Without word wrap a long line is cut every `width` characters: 12 characters before a line
      // feed at width 5 take three passes, of 5, 5 and 2.
      if (length > width) rest += width;
      else rest = feed + 1;
      ++count;
      continue;
    }
    // The rest has no more line feeds, so its lines are found by division rounded up, less the one
    // already counted: 12 characters at width 5 make 3 lines and add 2.
    if (length > width) count += (length + width - 1) / width - 1;
    break;
  }
  return count;
}

// --- client rows and the page context ----------------------------------------------------

GVClientRowsArgs GVHTMLRenderer::ClientRowsArgs() {
  // Built anew for each use, so it reflects the current settings. It points to this renderer's own
  // template arguments, key buffer and column flags, so it must not outlive the renderer. Without
  // generation arguments only the instance is set.
  GVClientRowsArgs args;
  args.instance = instance_;
  if (!genArgs_) return args;
  args.objectName = genArgs_->objectName;
  args.firstRowOnPage = genArgs_->firstRowOnPage;
  args.serial = genArgs_->serial;
  args.writer = genArgs_->writer;
  args.templateText = templateText_;
  args.templateArgs = &templateArgs_;
  args.keyScratch = &rowKey_;
  args.keptColumns = KeptColumns(&args.keptColumnCount);
  if (genArgs_->disableDataContext) args.flags |= GV_CLIENTROWS_DISABLE_DATA_CONTEXT;
  if (genArgs_->disableRowSelectedState) args.flags |= GV_CLIENTROWS_DISABLE_SELECTED_STATE;
  if (genArgs_->queryModeRendering) args.flags |= GV_CLIENTROWS_QUERY_RENDERING;
  return args;
}

const uint8_t* GVHTMLRenderer::KeptColumns(int32_t* count) {
  // The columns kept from the client, found once a page rather than once a value.
  const int32_t columns = instance_ && instance_->rowData ? instance_->rowData->ColumnCount() : 0;
  // Columns count from 1 and entry 0 is unused. The extra entry also makes the table of a report
  // without columns differ in size from a cleared one, so it is built only once.
  if (keptColumns_.size() != static_cast<size_t>(columns) + 1) {
    keptColumns_.assign(static_cast<size_t>(columns) + 1, 0);
    for (int32_t c = 1; c <= columns; ++c) keptColumns_[c] = gvColumnKeptFromClient(instance_, c) ? 1 : 0;
  }
  if (count) *count = columns;
  return keptColumns_.data();
}

bool GVHTMLRenderer::ColumnKeptFromClient(int column) {
  int32_t count = 0;
  const uint8_t* kept = KeptColumns(&count);
  // A column number outside the table answers false, so the flags are not read beyond their end.
  return column >= 1 && column <= count && kept[column] != 0;
}

void GVHTMLRenderer::WriteContextChanges(GVTextBuffer* buffer) {
  // This and the methods below pass the work to a short-lived row writer made from fresh
  // arguments. What carries over between calls is in the renderer's shared buffers, not in the
  // writer.
  GVClientRowWriter(ClientRowsArgs()).WriteContextChanges(buffer);
}
void GVHTMLRenderer::WriteContextEscaped(GVTextBuffer* buffer, const wchar_t* text) {
  gvAppendContextEscaped(buffer, text);
}
void GVHTMLRenderer::WriteContextValue(GVTextBuffer* buffer, int kind, int32_t row, int column) {
  GVClientRowWriter(ClientRowsArgs()).WriteContextValue(buffer, kind, row, column);
}
void GVHTMLRenderer::WriteClientValue(GVTextBuffer* buffer, int kind, int32_t row, int column) {
  GVClientRowWriter(ClientRowsArgs()).WriteClientValue(buffer, kind, row, column);
}
void GVHTMLRenderer::WriteRowKey(GVTextBuffer* buffer, int kind, int32_t row) {
  GVClientRowWriter(ClientRowsArgs()).WriteRowKey(buffer, kind, row);
}
void GVHTMLRenderer::WriteContext(GVTextBuffer* buffer) { GVClientRowWriter(ClientRowsArgs()).WriteContext(buffer); }
void GVHTMLRenderer::WriteRowCreation(GVTextBuffer* buffer, int32_t row) {
  GVClientRowWriter(ClientRowsArgs()).WriteRowCreation(buffer, row);
}
void GVHTMLRenderer::WriteRowInfoCreation(GVTextBuffer* buffer, int32_t row, int keyKnown) {
  GVClientRowWriter(ClientRowsArgs()).WriteRowInfoCreation(buffer, row, keyKnown != 0);
}
