// The report's own clauses (the report clause, bands, groups, the rich-text parts)
// and its whole source text, in the order the compiler reads them back.
#include "model/report_syntax.h"

#include <windows.h>

#include <stdarg.h>
#include <string.h>
#include <wchar.h>

#include "core/gob_record.h"
#include "core/instance.h"
#include "model/settings/settings.h"
#include "model/settings/viewport3d.h"
#include "gobs/gob_objects.h"
#include "model/band_records.h"
#include "model/bands.h"
#include "model/gridvale.h"
#include "model/rich_text_settings.h"
#include "expr/syntax_context.h"
#include "model/syntax_sections.h"
#include "rowdata/table_object.h"
#include "rowstore/table_data.h"

// --- the report clause -----------------------------------------------------------------

namespace {

const wchar_t* yesNo(bool on) { return on ? L"yes" : L"no"; }

// The caller passes the test for a value that departs from the default, so options that are on by
// default come with a negated test and a "=no" text.
void writeOption(GVWriteContext* context, bool on, const wchar_t* text) {
  if (on) gvWriteText(context, text);
}

// The report-clause attributes the compiler reads that the fixed part of the
// clause leaves out, each written only when it differs from its default, so that
// a report written and compiled again keeps them. NOUSERPROMPT is not one of
// them: its bit is also the window-less data side's, so writing it would let the
// first describe of a host change the source.
void writeReadBackExtras(GVWriteContext* context, const GVInstance* instance, const GVInstance* printer) {
  gvWriteQuoted(context, L" message.title", instance->messageTitle);
  gvWriteQuoted(context, L" locale", instance->localeName);
  if (instance->fontBias != 0) gvWriteFormat(context, L" font.bias=%d", instance->fontBias);
  if (instance->gridColor != -1) gvWriteFormat(context, L" grid.color=%ld", static_cast<long>(instance->gridColor));

  const int style = instance->presentationStyle;
  // The three grid styles get these two attributes from gvWriteGridvaleClause, whatever their
  // values. The style test here is the exact opposite of the one there, so neither attribute
  // appears twice; change both together.
  if (style != GV_PRESENTATION_GRID && style != GV_PRESENTATION_CROSSTAB && style != GV_PRESENTATION_GRID_TREE) {
    if (instance->gridLines != 0) gvWriteFormat(context, L" grid.lines=%d", instance->gridLines);
    writeOption(context, !(instance->modeFlags & GV_MODE_GRID_COLUMNMOVE), L" grid.columnmove=no");
  }
  // The label style and the others split the work the other way round in gvWriteGridvaleClause,
  // which writes the label settings for a label report and rows_per_detail for the rest. Between
  // the two functions each attribute is written at most once.
  if (style == GV_PRESENTATION_LABEL) {
    if (instance->rowsPerDetail != 1)
      gvWriteFormat(context, L" rows_per_detail=%ld", static_cast<long>(instance->rowsPerDetail));
  } else {
    // Label settings given to a report of another style are kept as given.
    const GVLabelSettings& label = instance->label;
    gvWriteQuoted(context, L" label.name", label.name);
    // Zero counts as not given here, so a label.rows of 0 is left out, while a label report writes
    // its zeros too.
    const struct {
      const wchar_t* name;
      int16_t value;
    } numbers[] = {{L"label.width", label.width},
                   {L"label.height", label.height},
                   {L"label.rows", label.rows},
                   {L"label.rows.spacing", label.rowsSpacing},
                   {L"label.columns", label.columns},
                   {L"label.columns.spacing", label.columnsSpacing},
                   {L"label.ellipse_height", label.ellipseHeight},
                   {L"label.ellipse_width", label.ellipseWidth}};
    for (const auto& number : numbers)
      if (number.value != 0) gvWriteFormat(context, L" %s=%d", number.name, number.value);
    writeOption(context, label.topDown != 0, L" label.topdown=yes");
    writeOption(context, label.sheet != 0, L" label.sheet=yes");
    // A shape other than 3 or 5 writes nothing here; for a label report it is written as
    // roundrectangle.
    if (label.shape == 3) gvWriteText(context, L" label.shape=oval");
    else if (label.shape == 5) gvWriteText(context, L" label.shape=rectangle");
  }

  const GVPrintSettings& print = printer->print;
  gvWriteQuoted(context, L" print.page.range", print.pageRange);
  // Both 0 and 1 copies are taken as the default and left out.
  if (print.copies != 1 && print.copies != 0) gvWriteFormat(context, L" print.copies=%d", print.copies);
  if (print.quality != 0) gvWriteFormat(context, L" print.quality=%d", print.quality);
  if (print.color != 0) gvWriteFormat(context, L" print.color=%d", print.color);
  if (print.duplex != 0) gvWriteFormat(context, L" print.duplex=%d", print.duplex);
  if (print.scale != 0) gvWriteFormat(context, L" print.scale=%d", print.scale);
  if (print.pageRangeInclude != 0) gvWriteFormat(context, L" print.page.rangeinclude=%d", print.pageRangeInclude);
  // Covers the case the fixed part leaves out: it writes the width only beside a column count
  // above 1. With 1 column and a width of 500 the text comes from here; with 2 columns it comes
  // from there.
  if (print.columns <= 1 && print.columnsWidth >= 1)
    gvWriteFormat(context, L" print.columns.width=%ld", static_cast<long>(print.columnsWidth));
  if (printer->customPageWidth >= 1)
    gvWriteFormat(context, L" print.custompage.width=%ld", static_cast<long>(printer->customPageWidth));
  if (printer->customPageLength >= 1)
    gvWriteFormat(context, L" print.custompage.length=%ld", static_cast<long>(printer->customPageLength));
  // Collating is the default, so only its absence is written. This flag and the preview flag come
  // from the printer instance, like the settings above.
  writeOption(context, !(printer->modeFlags & GV_MODE_PRINT_COLLATE), L" print.collate=no");
  writeOption(context, printer->stateFlags & GV_STATE_PRINT_PREVIEW, L" print.preview=yes");

  if (style == GV_PRESENTATION_RICHTEXT && instance->richTextSettings)
    gvWriteQuoted(context, L" richtext.initialfile", instance->richTextSettings->initialFile);
  if (const GVTableData* table = instance->rowData) {
    gvWriteQuoted(context, L" ole.client.class", table->oleClientClass);
    gvWriteQuoted(context, L" ole.client.name", table->oleClientName);
  }
}

}  // namespace

// Writes the attributes in two steps: a fixed part, mostly with explicit values even when they are
// defaults, then the extras that differ from theirs. Most attributes bring their own leading
// blank, so one can be left out without touching its neighbours. Nothing is written without a
// context and an instance.
void gvWriteGridvaleClause(GVWriteContext* context) {
  const GVInstance* instance = context ? context->instance : nullptr;
  if (!instance) return;
  const GVInstanceBackground& background = instance->background;
  gvWriteFormat(context, L"gridvale ( units=%d timer_interval=%ld processing=%d", instance->units,
                static_cast<long>(instance->timerIntervalSetting), instance->presentationStyle);
  gvWriteFormat(context, L" color=%ld", static_cast<long>(background.color));
  gvWriteFormat(context, L" brushmode=%ld", static_cast<long>(gvValidBrushMode(background.brushMode)));
  gvWriteFormat(context, L" transparency=%ld", static_cast<long>(background.transparency));
  gvWriteFormat(context, L" gradient.color=%ld", static_cast<long>(background.gradientColor));
  gvWriteFormat(context, L" gradient.transparency=%ld", static_cast<long>(background.gradientTransparency));
  gvWriteFormat(context, L" gradient.angle=%ld", static_cast<long>(background.gradientAngle));
  gvWriteFormat(context, L" gradient.repetition.mode=%ld", static_cast<long>(background.gradientRepetitionMode));
  gvWriteFormat(context, L" gradient.repetition.count=%ld", static_cast<long>(background.gradientRepetitionCount));
  gvWriteFormat(context, L" gradient.repetition.length=%ld", static_cast<long>(background.gradientRepetitionLength));
  gvWriteFormat(context, L" gradient.focus=%ld", static_cast<long>(background.gradientFocus));
  gvWriteFormat(context, L" gradient.scale=%ld", static_cast<long>(background.gradientScale));
  gvWriteFormat(context, L" gradient.spread=%ld", static_cast<long>(background.gradientSpread));
  if (background.pictureFile) gvWriteQuoted(context, L" picture.file", background.pictureFile);
  gvWriteFormat(context, L" picture.mode=%ld", static_cast<long>(background.pictureMode));
  gvWriteFormat(context, L" picture.scale.x=%ld", static_cast<long>(background.pictureScaleX));
  gvWriteFormat(context, L" picture.scale.y=%ld", static_cast<long>(background.pictureScaleY));
  gvWriteFormat(context, L" picture.clip.left=%ld", static_cast<long>(background.pictureClipLeft));
  gvWriteFormat(context, L" picture.clip.right=%ld", static_cast<long>(background.pictureClipRight));
  gvWriteFormat(context, L" picture.clip.top=%ld", static_cast<long>(background.pictureClipTop));
  gvWriteFormat(context, L" picture.clip.bottom=%ld", static_cast<long>(background.pictureClipBottom));
  gvWriteFormat(context, L" picture.blur=%ld", static_cast<long>(background.pictureBlur));
  gvWriteFormat(context, L" picture.transparency=%ld", static_cast<long>(background.pictureTransparency));
  // The pointer is an attribute value once the compile has finished.
  gvWriteAttribute(context, static_cast<const GVExprNode*>(instance->mousePointer), L" pointer");

  // A print instance replaces the report for the whole print group, flags as well as settings, and
  // htmlgv is read from it too. The attributes before and after this group still come from the
  // report's own instance.
  const GVInstance* printer = context->printInstance ? context->printInstance : instance;
  const GVPrintSettings& print = printer->print;
  gvWriteQuoted(context, L" print.printername", print.printerName);
  gvWriteQuoted(context, L" print.documentname", print.documentName);
  gvWriteQuoted(context, L" print.filename", print.fileName);
  gvWriteFormat(context,
                L" print.orientation=%d print.margin.left=%ld print.margin.right=%ld print.margin.top=%ld "
                L"print.margin.bottom=%ld",
                print.orientation, static_cast<long>(print.marginLeft), static_cast<long>(print.marginRight),
                static_cast<long>(print.marginTop), static_cast<long>(print.marginBottom));
  gvWriteFormat(context, L" print.paper.size=%d print.paper.source=%d", print.paperSize, print.paperSource);
  writeOption(context, printer->flags1 & GV_F1_PRINT_CANUSEDEFAULTPRINTER, L" print.canusedefaultprinter=yes");
  writeOption(context, printer->modeFlags & GV_MODE_PRINT_PROMPT, L" print.prompt=yes");
  writeOption(context, printer->viewFlags & GV_VIEW_PRINT_BUTTONS, L" print.buttons=yes");
  writeOption(context, printer->viewFlags & GV_VIEW_PRINT_PREVIEW_BUTTONS, L" print.preview.buttons=yes");
  // The preview outline is on by default, so this test is negated, unlike those around it.
  writeOption(context, !(printer->viewFlags & GV_VIEW_PRINT_PREVIEW_OUTLINE), L" print.preview.outline=no");
  writeOption(context, printer->viewFlags & GV_VIEW_PRINT_BACKGROUND, L" print.background=yes");
  writeOption(context, printer->viewFlags & GV_VIEW_PRINT_PREVIEW_BACKGROUND, L" print.preview.background=yes");
  writeOption(context, printer->flags1 & GV_F1_PRINT_CLIPTEXT, L" print.cliptext=yes");
  writeOption(context, printer->flags1 & GV_F1_PRINT_OVERRIDEPRINTJOB, L" print.overrideprintjob=yes");
  writeOption(context, printer->viewFlags & GV_VIEW_HTMLGV, L" htmlgv=yes");
  // One column or none is the default and writes no count; a width without a count is left to
  // writeReadBackExtras.
  if (print.columns > 1) {
    gvWriteFormat(context, L" print.columns=%d", print.columns);
    // A width of 0 means "not given" and is not a value the reader accepts.
    if (print.columnsWidth >= 1)
      gvWriteFormat(context, L" print.columns.width=%ld", static_cast<long>(print.columnsWidth));
  }

  // Other styles reach the same two attributes through writeReadBackExtras, which leaves them out
  // at their defaults.
  const int style = instance->presentationStyle;
  if (style == GV_PRESENTATION_GRID || style == GV_PRESENTATION_CROSSTAB || style == GV_PRESENTATION_GRID_TREE) {
    gvWriteFormat(context, L" grid.lines=%d", instance->gridLines);
    writeOption(context, !(instance->modeFlags & GV_MODE_GRID_COLUMNMOVE), L" grid.columnmove=no");
  }
  gvWriteFormat(context, L" selected.mouse=%s", yesNo(instance->stateFlags & GV_STATE_SELECTED_MOUSE));
  gvWriteFormat(context, L" hidegrayline=%s", yesNo(instance->viewFlags & GV_VIEW_HIDEGRAYLINE));
  gvWriteFormat(context, L" showbackcoloronxp=%s", yesNo(instance->viewFlags & GV_VIEW_SHOWBACKCOLORONXP));
  if (instance->rowResize != 0) gvWriteFormat(context, L" row.resize=%d", instance->rowResize);
  // The dynamic crosstab option is the crosstab object's, which takes it from this
  // clause when the report is read again.
  if (style == GV_PRESENTATION_CROSSTAB && instance->report) {
    // FindCrosstabObject may give null, in which case the option is simply not written.
    const auto* crosstab = reinterpret_cast<const GVCrosstabGobRecord*>(instance->report->FindCrosstabObject());
    writeOption(context, crosstab && crosstab->dynamic, L" crosstab.dynamic=yes");
  }
  // A label report spells out its complete label settings, zeros and empty name included, so
  // reading it back does not depend on defaults.
  if (style == GV_PRESENTATION_LABEL) {
    const GVLabelSettings& label = instance->label;
    gvWriteText(context, L" label.name=\"");
    gvWriteEscaped(context, label.name);
    gvWriteText(context, L"\"");
    gvWriteFormat(context,
                  L" label.width=%d label.height=%d label.rows=%d label.rows.spacing=%d label.columns=%d "
                  L"label.columns.spacing=%d",
                  label.width, label.height, label.rows, label.rowsSpacing, label.columns, label.columnsSpacing);
    gvWriteFormat(context, L" label.topdown=%s", yesNo(label.topDown));
    gvWriteFormat(context, L" label.sheet=%s", yesNo(label.sheet));
    gvWriteText(context, L" label.shape=");
    // Shape 3 is oval and 5 is rectangle; every other value falls to roundrectangle.
    gvWriteEscaped(context, label.shape == 3 ? L"oval" : label.shape == 5 ? L"rectangle" : L"roundrectangle");
    gvWriteFormat(context, L" label.ellipse_height=%d label.ellipse_width=%d", label.ellipseHeight, label.ellipseWidth);
  } else if (instance->rowsPerDetail != 1) {
    gvWriteFormat(context, L" rows_per_detail=%ld", static_cast<long>(instance->rowsPerDetail));
  }
  if (style == GV_PRESENTATION_RICHTEXT && instance->richTextSettings) {
    const GVRichTextSettings& settings = *instance->richTextSettings;
    gvWriteFormat(context, L" richtext.inputfieldbackcolor=%ld richtext.backcolor=%ld ",
                  static_cast<long>(settings.inputFieldBackColor), static_cast<long>(settings.backColor));
    // The first three flags are on by default, so they are written as "no" when clear; the
    // remaining ones are off by default and written as "yes" when set. A new flag has to follow
    // the side its default is on, or it is lost when the source is compiled again.
    const uint32_t flags = settings.flags;
    writeOption(context, !(flags & GV_RTF_HEADERFOOTER), L" richtext.headerfooter=no");
    writeOption(context, !(flags & GV_RTF_POPMENU), L" richtext.popmenu=no");
    writeOption(context, !(flags & GV_RTF_WORDWRAP), L" richtext.wordwrap=no");
    writeOption(context, flags & GV_RTF_INPUTFIELDNAMESVISIBLE, L" richtext.inputfieldnamesvisible=yes");
    writeOption(context, flags & GV_RTF_INPUTFIELDSVISIBLE, L" richtext.inputfieldsvisible=yes");
    writeOption(context, flags & GV_RTF_PICTUREFRAME, L" richtext.pictureframe=yes");
    writeOption(context, flags & GV_RTF_TABSVISIBLE, L" richtext.tabsvisible=yes");
    writeOption(context, flags & GV_RTF_RETURNSVISIBLE, L" richtext.returnsvisible=yes");
    writeOption(context, flags & GV_RTF_SPACESVISIBLE, L" richtext.spacesvisible=yes");
    writeOption(context, flags & GV_RTF_TABBAR, L" richtext.tabbar=yes");
    writeOption(context, flags & GV_RTF_RULERBAR, L" richtext.rulerbar=yes");
    writeOption(context, flags & GV_RTF_TOOLBAR, L" richtext.toolbar=yes");
    writeOption(context, flags & GV_RTF_READONLY, L" richtext.displayonly=yes");
  }
  // The extras belong inside the clause, so they go in before the closing bracket.
  writeReadBackExtras(context, instance, printer);
  gvWriteText(context, L")");
  gvWriteLineEnd(context);
}

// --- bands and groups ---------------------------------------------------------------------

void gvWriteBandClause(GVWriteContext* context, const GVBandRecord* band, const wchar_t* kindName,
                       GVObject* background) {
  if (!context || !band || !kindName) return;
  gvWriteText(context, kindName);
  // A lone first band carries no number. Of two bands, the first is written with [1] because it
  // has a next one, and the second with [2] because its headerIndex is 1, though nothing follows
  // it.
  if (band->next || band->headerIndex > 0) gvWriteFormat(context, L"[%d]", band->headerIndex + 1);
  gvWriteFormat(context, L"(height=%ld ", static_cast<long>(band->height));
  if (background) background->WriteSyntax(context);
  gvWriteAttribute(context, static_cast<const GVExprNode*>(band->pointer), L"pointer");
  if (band->autoSize) gvWriteText(context, L" height.autosize=yes");
  gvWriteText(context, L")");
  gvWriteLineEnd(context);
}

namespace {

// A sort entry's text without its outer blanks, and whether it already carries
// its direction (a last letter A or D, or a blank before the last character).
void writeSortEntry(GVWriteContext* context, const GVGroupSortEntry& entry) {
  // A sort entry without a key, or whose key has no text, is treated as empty text.
  const wchar_t* text = entry.key ? gvAttrValue(entry.key)->text : nullptr;
  if (!text) text = L"";
  const wchar_t* begin = text;
  while (*begin == L' ') ++begin;
  // The end never moves before the begin: for a key of blanks only, begin has already reached the
  // terminator, so the length is 0.
  const wchar_t* end = begin + wcslen(begin);
  while (end > begin && end[-1] == L' ') --end;
  const size_t length = static_cast<size_t>(end - begin);
  // The trimmed text needs a terminator of its own for gvWriteEscaped, and the attribute's text
  // must stay as it is, so a pool copy is made and freed at the end. Its size is one character
  // more than the length.
  wchar_t* trimmed = static_cast<wchar_t*>(KcPoolAlloc(context->pool, (length + 1) * sizeof(wchar_t), context->sub));
  if (!trimmed) return;
  memcpy(trimmed, begin, length * sizeof(wchar_t));
  trimmed[length] = 0;
  gvWriteEscaped(context, trimmed);
  const wchar_t last = length ? trimmed[length - 1] : 0;
  const bool directed = last == L'A' || last == L'D' || (length >= 2 && trimmed[length - 2] == L' ');
  if (!directed) gvWriteText(context, entry.descending ? L" D" : L" A");
  KcPoolFree(context->pool, trimmed);
}

}  // namespace

// Writes the group's header and trailer heights, backgrounds and pointers inside the one group
// clause, so these bands need no clause of their own. `number` is the level as the caller counts
// it. A null background is skipped.
void gvWriteGroupClauseWith(GVWriteContext* context, const GVGroupRecord* group, int number, GVObject* headerBackground,
                            GVObject* trailerBackground) {
  if (!context || !group) return;
  gvWriteFormat(context, L"group(level=%d header.height=%ld ", number, static_cast<long>(group->header.height));
  if (group->header.autoSize) gvWriteText(context, L"header.height.autosize=yes ");
  gvWriteFormat(context, L"trailer.height=%ld ", static_cast<long>(group->trailer.height));
  if (group->trailer.autoSize) gvWriteText(context, L"trailer.height.autosize=yes ");
  if (group->headerSuppress) gvWriteText(context, L"header.suppress=yes ");
  gvWriteText(context, L"by=(");
  // A by entry without text is still written, as an empty pair of quotes, so the number and order
  // of the group's keys are kept.
  for (uint16_t i = 0; i < group->byCount; ++i) {
    const wchar_t* text = group->by[i] ? gvAttrValue(group->by[i])->text : nullptr;
    gvWriteText(context, L"\"");
    gvWriteEscaped(context, text ? text : L"");
    gvWriteText(context, L"\" ");
  }
  gvWriteText(context, L" ) ");
  if (headerBackground) headerBackground->WriteSyntax(context);
  gvWriteAttribute(context, static_cast<const GVExprNode*>(group->header.pointer), L"header.pointer");
  if (trailerBackground) trailerBackground->WriteSyntax(context);
  gvWriteAttribute(context, static_cast<const GVExprNode*>(group->trailer.pointer), L"trailer.pointer");
  // All sort entries share one quoted string, separated by commas, where each by entry above has
  // its own quotes. Keys "price" ascending and "qty" descending give sort=" price A, qty D ".
  // Without entries the attribute is left out.
  if (group->sort && group->sort->count > 0) {
    gvWriteText(context, L" sort=\" ");
    for (uint16_t i = 0; i < group->sort->count; ++i) {
      if (i) gvWriteText(context, L", ");
      writeSortEntry(context, group->sort->entries[i]);
    }
    gvWriteText(context, L" \" ");
  }
  if (group->newPage) gvWriteText(context, L"newpage=yes ");
  if (group->resetPageCount) gvWriteText(context, L"resetpagecount=yes ");
  gvWriteText(context, L")");
  gvWriteLineEnd(context);
}

void gvWriteGobList(GVWriteContext* context, GVGob* first) {
  for (GVGob* gob = first; gob; gob = gob->next) {
    // A gob without a record is still written; only a record marked as label-placed holds its
    // clause back. writesClause applies the same rule to the whole source, so the two must stay in
    // step.
    const GVGobRecord* record = gob->Record();
    if (record && (record->flags & GV_GOB_FLAG_LABEL_PLACED)) continue;
    gob->WriteSyntax(context);
  }
}

// --- the whole text -------------------------------------------------------------------------

namespace {

void writeBandObject(GVWriteContext* context, GVBand* band) {
  if (band) band->WriteSyntax(context);
}

// `opening` already holds the part's name and its opening bracket, and the closing one is written
// here. A null text becomes an empty string, so the part appears even when the report has no text
// for it.
void writeRichTextPart(GVWriteContext* context, const wchar_t* opening, const wchar_t* text) {
  gvWriteText(context, opening);
  gvWriteText(context, L"\"");
  gvWriteEscaped(context, text ? text : L"");
  gvWriteText(context, L"\")");
  gvWriteLineEnd(context);
}

// Calls `visit` for every gob of the report's bands, in the order the gobs are written.
template <class Visit>
void forEachBandGob(GVGridvale* report, Visit visit) {
  // Missing bands are passed over, so a report needs none of them. The next gob is read after the
  // visit, so `visit` must not unlink or delete the gob it is given.
  auto list = [&](GVBand* band) {
    if (!band) return;
    for (GVGob* gob = band->FirstGob(); gob; gob = gob->next) visit(gob);
  };
  // Both the size estimate and the writing below walk the gobs through here. Adding a band in this
  // one place therefore keeps the estimate and the text about the same gobs.
  list(report->BackgroundBand());
  for (GVHeaderBand* band = report->FirstHeaderBand(); band; band = band->next) list(band);
  list(report->SummaryBand());
  list(report->FooterBand());
  list(report->DetailBand());
  list(report->ForegroundBand());
  for (GVGroup* group = report->FirstGroup(); group; group = group->next) {
    list(group->Header());
    list(group->Trailer());
  }
}

// Whether the gob list writes the gob's clause (a label-placed record's is not).
bool writesClause(GVGob* gob) {
  const GVGobRecord* record = gob->Record();
  return !(record && (record->flags & GV_GOB_FLAG_LABEL_PLACED));
}

// Room for the whole text of a report written for the first time, made at once rather
// than by growing the buffer piece by piece: each kind of gob is counted at the clause
// length of its first two gobs (written into a scratch text), with an eighth more, and
// each table column at a column clause's usual length.
void reserveWholeSource(GVWriteContext* context, GVGridvale* report) {
  // `characters` is the total length of the sampled clauses, while `count` covers all gobs of the
  // kind, sampled or not.
  struct Kind {
    uint16_t kind;
    uint32_t count;
    uint32_t sampled;
    size_t characters;
  };
  Kind kinds[24];
  int used = 0;
  // Samples go into a context of their own, so the real one holds no trial text and keeps its
  // length. The print instance is set after the init call and handed on, so the samples are
  // written under the same settings.
  GVWriteContext scratch;
  gvWriteContextInit(&scratch, context->instance);
  scratch.printInstance = context->printInstance;
  forEachBandGob(report, [&](GVGob* gob) {
    if (!writesClause(gob)) return;
    // Gobs without a record are counted together under 0xFFFF.
    const uint16_t kind = gob->Record() ? gob->Record()->kind : 0xFFFF;
    int i = 0;
    while (i < used && kinds[i].kind != kind) ++i;
    // Once 24 kinds are known, the gobs of further kinds are counted on the last entry. That can
    // only make the estimate less exact; the text itself does not depend on it.
    if (i == used && used < 24) kinds[used++] = {kind, 0, 0, 0};
    Kind& entry = kinds[i < used ? i : used - 1];
    ++entry.count;
    if (entry.sampled >= 2) return;
    // Going back to length 0 reuses the scratch buffer and makes the length after writing that of
    // this one clause.
    scratch.length = 0;
    gob->WriteSyntax(&scratch);
    entry.characters += scratch.length;
    ++entry.sampled;
  });
  gvWriteContextFree(&scratch);
  size_t gobs = 0;
  // Each entry was sampled at the visit that made it, so the divisor is at least 1. Two samples of
  // 301 characters together and 10 gobs count as 150 * 10 = 1500; with 5 table columns the room
  // asked for is 1500 + 187 + 640 + 4096 = 6423.
  for (int i = 0; i < used; ++i) gobs += kinds[i].characters / kinds[i].sampled * kinds[i].count;
  const GVTableData* data = context->instance->rowData;
  const size_t columns = data ? static_cast<size_t>(data->ColumnCount()) : 0;
  gvWriteReserve(context, gobs + gobs / 8 + columns * 128 + 4096);
}

void writeGroups(GVWriteContext* context, GVGridvale* report) {
  for (GVGroup* group = report->FirstGroup(); group; group = group->next) group->WriteSyntax(context);
}

// The whole text of the report behind what the context holds; `sized` when the buffer
// has its room for it already.
void writeWholeSource(GVWriteContext* context, GVGridvale* report, bool sized) {
  const GVInstance* instance = context->instance;
  // The estimate counts gobs and table columns but not the three rich-text parts, so a rich-text
  // report is not measured this way.
  if (!sized && instance->presentationStyle != GV_PRESENTATION_RICHTEXT) reserveWholeSource(context, report);
  gvWriteFormat(context, L"release %d;%s", 17, L"\r\n");
  gvWriteGridvaleClause(context);
  // A rich-text report takes a path of its own and returns from it: its three text parts stand in
  // place of the band clauses, and the sparse, tree, settings and 3D viewport sections are not
  // written.
  if (instance->presentationStyle == GV_PRESENTATION_RICHTEXT) {
    const GVRichTextSettings* settings = instance->richTextSettings;
    writeRichTextPart(context, L" detail(text=", settings ? settings->detailText : nullptr);
    writeRichTextPart(context, L" header(text=", settings ? settings->headerText : nullptr);
    writeRichTextPart(context, L" footer(text=", settings ? settings->footerText : nullptr);
    if (report->Table()) report->Table()->WriteSyntax(context);
    writeGroups(context, report);
    // The input fields are the report's column and compute gobs. They are written
    // as whole gob clauses, band included, since the compiler places no gob
    // without its band; columns first, then computes.
    for (uint16_t kind : {uint16_t{GV_GOB_COLUMN}, uint16_t{GV_GOB_COMPUTE}})
      forEachBandGob(report, [&](GVGob* gob) {
        const GVGobRecord* record = gob->Record();
        // The bands are walked once per kind, which puts every column before the first compute
        // while each kind keeps its band order. A gob without a record has no kind to match and is
        // left out, unlike in the other styles.
        if (record && record->kind == kind && !(record->flags & GV_GOB_FLAG_LABEL_PLACED)) gob->WriteSyntax(context);
      });
    return;
  }
  // Bands and groups go before the gob clauses, because a gob is placed into a band that must
  // already be known. The background and foreground bands get no clause here, though their gobs
  // are written further down.
  for (GVHeaderBand* band = report->FirstHeaderBand(); band; band = band->next) writeBandObject(context, band);
  writeBandObject(context, report->SummaryBand());
  writeBandObject(context, report->FooterBand());
  writeBandObject(context, report->DetailBand());
  if (report->Table()) report->Table()->WriteSyntax(context);
  writeGroups(context, report);
  // The gob clauses, band by band.
  forEachBandGob(report, [&](GVGob* gob) {
    if (writesClause(gob)) gob->WriteSyntax(context);
  });
  // The clause appears only when the instance holds a sparse text.
  if (instance->sparseText) {
    gvWriteText(context, L"sparse(names=\"");
    gvWriteEscaped(context, instance->sparseText);
    gvWriteText(context, L"\")");
    gvWriteLineEnd(context);
  }
  if (GVVisualObject* tree = report->Tree()) tree->WriteSyntax(context);
  gvWriteSettingsSyntax(context);
  gvWriteViewport3DSyntax(context);
}

}  // namespace

// Adds the source to whatever the context already holds, and does not start it afresh or record
// the written length as gvWriteReportSyntaxTo does. A context without an instance takes the
// report's and keeps it afterwards.
void gvWriteGridvaleSyntax(GVWriteContext* context, GVGridvale* report) {
  if (!context || !report || !report->Instance()) return;
  if (!context->instance) context->instance = report->Instance();
  // Separates the source from the text already in the buffer; an unused context gets no leading
  // line break.
  if (context->buffer) gvWriteChar(context, L'\n');
  writeWholeSource(context, report, false);
}

bool gvWriteReportSyntaxTo(GVWriteContext* context, GVInstance* instance, GVInstance* printInstance) {
  if (!context || !instance || !instance->report) return false;
  // The context is started afresh, so a caller must not pass one whose text it still needs. The
  // print instance is set after this call so that it is not overwritten by it.
  gvWriteContextInit(context, instance);
  context->printInstance = printInstance;
  GVGridvale* report = instance->report;
  // A report object without an instance counts as success with nothing written.
  if (!report->Instance()) return true;
  // A source written again is about as long as the last one: its buffer is made once,
  // with some room for a grown report.
  const uint32_t last = report->WrittenLength();
  // A last length of 3200 reserves 3200 + 200 + 64 = 3464 characters. At 0, the first time,
  // nothing is reserved here and writeWholeSource makes its own estimate instead.
  if (last) gvWriteReserve(context, last + last / 16 + 64);
  writeWholeSource(context, report, last != 0);
  // Kept on the report object for the next call, which sizes its buffer by it.
  report->SetWrittenLength(context->length);
  return true;
}

// The context's buffer is handed to the caller, so the context is not freed here; the caller gives
// the text back to the instance's pool, as SaveToStorage does. The result is null when there is no
// instance or it has no report object.
wchar_t* gvWriteReportSyntax(GVInstance* instance, GVInstance* printInstance) {
  GVWriteContext context;
  if (!gvWriteReportSyntaxTo(&context, instance, printInstance)) return nullptr;
  return context.buffer;
}
