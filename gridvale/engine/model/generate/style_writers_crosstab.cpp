// The crosstab's column and computed-field writers: a description entry of a crosstab
// rebuild carries the template of the object it repeats, and the writer copies the
// template's look (and a column's edit style) onto the generated object. Widths grow
// to fit the entry's label in the heading font, and the first column and last
// computed field to fit "GrandWWWTotal" as well.
#include <windows.h>

#include <algorithm>
#include <cwchar>

#include "model/generate/object_template.h"
#include "model/generate/style_writers_internal.h"
#include "model/generate/syntax_generator.h"

using namespace gvgen;

namespace {

// Finds the template behind a description entry. The entry holds a pointer to a template pointer,
// so both levels are tested before use, and a template of another kind than the one asked for
// counts as none. Both writers at the end of this section return 0 without writing when the result
// is null.
const GVObjectTemplate* TemplateOf(const GVSyntaxGenContext* gen, int entry, int32_t kind) {
  if (!gen->description || entry < 0 || entry >= gen->description->count) return nullptr;
  GVObjectTemplate** cell = gen->description->columns[entry].objectTemplate;
  const GVObjectTemplate* t = cell ? *cell : nullptr;
  return t && t->kind == kind ? t : nullptr;
}

// Template measures are kept as text and read as a leading decimal number. A null or empty text
// gives 0, which leaves the width to the other terms of the maximum it goes into.
int32_t Number(const wchar_t* text) { return text ? static_cast<int32_t>(wcstol(text, nullptr, 10)) : 0; }

// A text measured in the heading's screen font, in report units; 0 without that font.
int32_t ScreenWidth(GVSyntaxGenContext* gen, const wchar_t* text) {
  if (!gen->screenFont || !text || !*text) return 0;
  HDC dc = GetDC(nullptr);
  if (!dc) return 0;
  // The font belongs to gen and is selected just for the measurement. The previous object goes
  // back before the DC is released, so the DC does not leave here with gen's font still in it.
  HGDIOBJ old = SelectObject(dc, gen->screenFont);
  SIZE size{0, 0};
  // A failed measurement counts as 0, so the width then rests on the template and the other
  // minimums.
  if (!GetTextExtentPoint32W(dc, text, static_cast<int>(wcslen(text)), &size)) size.cx = 0;
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return gvGenPixelsToUnitsX(gen, size.cx);
}

// A missing label becomes an empty text, which ScreenWidth measures as 0. There is no fallback to
// dbname here, unlike in the gvGenMeasureText call of gvGenWriteCrosstabColumn.
const wchar_t* Label(const GVSyntaxDescColumn& entry) { return entry.label ? entry.label : L""; }

// This text is measured and not written. The label that gvGenCrosstabFromDesc puts out is "Grand
// Total", so the extra letters reserve some room beyond it.
constexpr const wchar_t* kGrandTotal = L"GrandWWWTotal";

// The options of each edit kind, in the order they are written.
const Option kEditOptions[] = {
    {28, -1, L"edit.password=yes ", nullptr, false, false},
    {19, -1, L"edit.required=yes ", nullptr, false, false},
    {20, -1, L"edit.nilisnull=yes ", nullptr, false, false},
    {27, -1, L"edit.autohscroll=yes ", nullptr, false, false},
    {26, -1, L"edit.autovscroll=yes ", nullptr, false, false},
    {25, -1, L"edit.hscrollbar=yes ", nullptr, false, false},
    {24, -1, L"edit.vscrollbar=yes ", nullptr, false, false},
    {21, -1, L"edit.displayonly=yes ", nullptr, false, false},
    {23, -1, L"edit.codetable=yes ", nullptr, false, false},
    {22, -1, L"edit.validatecode=yes ", nullptr, false, false},
};
// A bit number has its meaning within one edit kind: 28 is password for an edit, vscrollbar for a
// drop-down list box, showlist for a drop-down report and readonly for an edit mask. Each table
// therefore has to be paired with the option word of a template of its own kind.
const Option kInkOptions[] = {
    {19, -1, L"inkedit.required=yes ", nullptr, false, false},
    {20, -1, L"inkedit.nilisnull=yes ", nullptr, false, false},
    {25, -1, L"inkedit.hscrollbar=yes ", nullptr, false, false},
    {24, -1, L"inkedit.vscrollbar=yes ", nullptr, false, false},
    {21, -1, L"inkedit.displayonly=yes ", nullptr, false, false},
};
// Bits 31, 30, 25 and 24 do not appear in this table because WriteTemplateEditStyle turns them
// into sorted, allowedit and the case before it uses the table.
const Option kListOptions[] = {
    {22, -1, L"ddlb.required=yes ", nullptr, false, false},
    {23, -1, L"ddlb.nilisnull=yes ", nullptr, false, false},
    {29, -1, L"ddlb.autohscroll=yes ", nullptr, false, false},
    {28, -1, L"ddlb.vscrollbar=yes ", nullptr, false, false},
    {27, -1, L"ddlb.showlist=yes ", nullptr, false, false},
    {26, -1, L"ddlb.useasborder=yes ", nullptr, false, false},
};
// The autoretrieve row is the one row in these five tables that carries a "no" text as well as a
// "yes" text.
const Option kReportOptions[] = {
    {22, -1, L"ddgv.required=yes ", nullptr, false, false},
    {23, -1, L"ddgv.nilisnull=yes ", nullptr, false, false},
    {30, -1, L"ddgv.autohscroll=yes ", nullptr, false, false},
    {20, -1, L"ddgv.autoretrieve=yes ", L"ddgv.autoretrieve=no ", false, false},
    {24, -1, L"ddgv.hsplitscroll=yes ", nullptr, false, false},
    {25, -1, L"ddgv.hscrollbar=yes ", nullptr, false, false},
    {29, -1, L"ddgv.vscrollbar=yes ", nullptr, false, false},
    {28, -1, L"ddgv.showlist=yes ", nullptr, false, false},
};
// Bit 29 is used twice: for spin=yes here, and in WriteTemplateEditStyle to decide whether the
// spin increment is written.
const Option kMaskOptions[] = {
    {31, -1, L"editmask.required=yes ", nullptr, false, false},
    {30, -1, L"editmask.autoskip=yes ", nullptr, false, false},
    {28, -1, L"editmask.readonly=yes ", nullptr, false, false},
    {27, -1, L"editmask.codetable=yes ", nullptr, false, false},
    {29, -1, L"editmask.spin=yes ", nullptr, false, false},
    {26, -1, L"editmask.useformat=yes ", nullptr, false, false},
    {25, -1, L"editmask.ddcalendar=yes ", nullptr, false, false},
};

// The edit style of a column template, chosen by its kind bits in this order: edit,
// ink edit, drop-down list box, check box (nothing written), drop-down report, radio
// buttons, edit mask. Query mode changes nothing here.
void WriteTemplateEditStyle(GVSyntaxGenContext* gen, const GVObjectTemplate& t) {
  // The kinds are separate bits, so a template with two of them set gets the first branch that
  // matches and nothing from the other. A template with none of them set gets no edit style.
  const uint32_t word = t.editOptions;
  const uint32_t k = t.editKind;
  if (k & GV_TEMPLATE_EDIT) {
    gvGenWriteFormatted(gen, L"edit.limit=%d ", static_cast<int>(t.limit));
    WriteCase(gen, L"edit", word, 31, 30);
    if (t.editFormat) WriteQuoted(gen, L"edit.format", t.editFormat);
    gvGenWriteText(gen, L"edit.focusrectangle=no edit.autoselect=no ");
    WriteOptions(gen, word, kEditOptions, std::size(kEditOptions));
  } else if (k & GV_TEMPLATE_INKEDIT) {
    gvGenWriteFormatted(gen, L"inkedit.limit=%d inkedit.focusrectangle=no inkedit.autoselect=no ",
                        static_cast<int>(t.limit));
    WriteOptions(gen, word, kInkOptions, std::size(kInkOptions));
  } else if (k & GV_TEMPLATE_DROPDOWNLIST) {
    gvGenWriteFormatted(gen, L"ddlb.limit=%d ", static_cast<int>(t.limit));
    if (Bit(word, 31)) gvGenWriteText(gen, L"ddlb.sorted=yes ");
    // allowedit is written in both states, whereas sorted above appears only when its bit is set.
    gvGenWriteText(gen, Bit(word, 30) ? L"ddlb.allowedit=yes " : L"ddlb.allowedit=no ");
    WriteCase(gen, L"ddlb", word, 25, 24);
    WriteOptions(gen, word, kListOptions, std::size(kListOptions));
  } else if (k & GV_TEMPLATE_CHECKBOX) {
    // A check box keeps its own texts in the table column.
  } else if (k & GV_TEMPLATE_DROPDOWNREPORT) {
    if (t.dropDownName) gvGenWriteFormatted(gen, L"ddgv.name=%ls ", t.dropDownName);
    if (t.dropDownDisplay) gvGenWriteFormatted(gen, L"ddgv.displaycolumn=%ls ", t.dropDownDisplay);
    if (t.dropDownData) gvGenWriteFormatted(gen, L"ddgv.datacolumn=%ls ", t.dropDownData);
    gvGenWriteFormatted(gen, L"ddgv.percentwidth=%d ddgv.limit=%d ", static_cast<int>(t.percentWidth),
                        static_cast<int>(t.limit));
    gvGenWriteText(gen, Bit(word, 31) ? L"ddgv.allowedit=yes " : L"ddgv.allowedit=no ");
    gvGenWriteText(gen, Bit(word, 21) ? L"ddgv.useasborder=yes " : L"ddgv.useasborder=no ");
    WriteCase(gen, L"ddgv", word, 27, 26);
    WriteOptions(gen, word, kReportOptions, std::size(kReportOptions));
  } else if (k & GV_TEMPLATE_RADIOBUTTONS) {
    // The one limit field has three uses: the text limit of the edit and drop-down kinds, the
    // column count here and the spin increment of an edit mask. A limit of 3 writes
    // radiobuttons.columns=3 in this branch.
    gvGenWriteFormatted(gen, L"radiobuttons.columns=%d ", static_cast<int>(t.limit));
    if (Bit(word, 31)) gvGenWriteText(gen, L"radiobuttons.lefttext=yes ");
    gvGenWriteText(gen, Bit(word, 29) ? L"radiobuttons.scale=yes " : L"radiobuttons.scale=no ");
    gvGenWriteText(gen, Bit(word, 30) ? L"radiobuttons.3d=yes " : L"radiobuttons.3d=no ");
  } else if (k & GV_TEMPLATE_EDITMASK) {
    WriteOptions(gen, word, kMaskOptions, std::size(kMaskOptions));
    // The mask attribute is written either way; without a mask in the template it holds a single
    // blank.
    if (t.editFormat) WriteQuoted(gen, L"editmask.mask", t.editFormat);
    else gvGenWriteText(gen, L"editmask.mask=\" \" ");
    if (t.spinRange) WriteQuoted(gen, L"editmask.spinrange", t.spinRange);
    if (Bit(word, 29)) gvGenWriteFormatted(gen, L"editmask.spinincr=%d ", static_cast<int>(t.limit));
    gvGenWriteText(gen, L"editmask.focusrectangle=no ");
  }
}

}  // namespace

// Completes a column object whose opening "column(band=detail " the caller has already written,
// down to the closing bracket, and returns the width used so that the caller can place the next
// object. The result is 0 when there is no column template or when generation has failed. id
// counts from 0: the caller passes its own number less one, and id + 1 restores it.
int32_t gvGenWriteCrosstabColumn(GVSyntaxGenContext* gen, int entry, int id, int32_t x) {
  const GVObjectTemplate* t = TemplateOf(gen, entry, GV_TEMPLATE_COLUMN);
  if (!t) return 0;
  const GVSyntaxDescColumn& e = gen->description->columns[entry];
  int32_t width = std::max(Number(t->width), ScreenWidth(gen, Label(e)));
  // The summary band's grand total label stands under entry 0, so that column has to be wide
  // enough for it.
  if (entry == 0) width = std::max(width, ScreenWidth(gen, kGrandTotal));
  // For sub style 4 the cap is applied before the label is measured, so the label wins over the
  // cap. A width of 500 with a maxColumnWidth of 300 becomes 300, and a measured label of 340 then
  // raises it to 340. A cap of 0 or less is ignored.
  if (gen->options.subStyle == 4) {
    if (gen->options.maxColumnWidth > 0) width = std::min(width, gen->options.maxColumnWidth);
    int32_t h = 0, labelWidth = 0;
    gvGenMeasureText(gen, e.label ? e.label : e.dbname, 0, &h, &labelWidth);
    width = std::max(width, labelWidth);
  }
  // The template's y and height are passed on as text, unchanged; x and width are the values
  // worked out for this copy.
  gvGenWriteFormatted(gen, L"id=%d x=\"%ld\" y=\"%ls\" height=\"%ls\" width=\"%i\" ", id + 1, static_cast<long>(x),
                      t->y ? t->y : L"", t->height ? t->height : L"", static_cast<int>(width));
  if (t->format) WriteQuoted(gen, L"format", t->format);
  WriteTemplateEditStyle(gen, *t);
  gvGenWriteFont(gen, &t->font, 0);
  // An attribute the template lacks is left out altogether, while gvGenWriteCrosstabCompute writes
  // it with empty quotes.
  if (t->border) WriteQuoted(gen, L"border", t->border);
  if (t->alignment) WriteQuoted(gen, L"alignment", t->alignment);
  if (t->color) WriteQuoted(gen, L"color", t->color);
  if (t->background.mode) WriteQuoted(gen, L"background.mode", t->background.mode);
  if (t->background.color) WriteQuoted(gen, L"background.color", t->background.color);
  gvGenWriteFormatted(gen, L" name=%ls )", e.name);
  return gen->failed ? 0 : width;
}

// Completes a computed field after the caller has written its opening and expression. minimumWidth
// is a floor: a template width of 200, a minimum of 260 and a label of 240 give 260. The return
// value follows the same rule as for a column, with 0 for no compute template or a failed
// generation.
int32_t gvGenWriteCrosstabCompute(GVSyntaxGenContext* gen, int entry, int32_t x, int32_t minimumWidth, int bold) {
  const GVObjectTemplate* t = TemplateOf(gen, entry, GV_TEMPLATE_COMPUTE);
  if (!t) return 0;
  const GVSyntaxDescColumn& e = gen->description->columns[entry];
  int32_t width = std::max({Number(t->width), minimumWidth, ScreenWidth(gen, Label(e))});
  if (entry == gen->description->count - 1) width = std::max(width, ScreenWidth(gen, kGrandTotal));
  // Null attributes become empty strings, because the %ls fields below need a string to print.
  auto text = [](const wchar_t* s) { return s ? s : L""; };
  gvGenWriteFormatted(gen, L"x=\"%ld\" y=\"%ls\" height=\"%ls\"  width= \"%i\" ", static_cast<long>(x), text(t->y),
                      text(t->height), static_cast<int>(width));
  if (t->format) WriteQuoted(gen, L"format", t->format);
  gvGenWriteFont(gen, &t->font, bold);
  gvGenWriteFormatted(gen, L"border=\"%ls\" alignment=\"%ls\" color=\"%ls\" background.mode=\"%ls\" ", text(t->border),
                      text(t->alignment), text(t->color), text(t->background.mode));
  gvGenWriteFormatted(gen, L"background.color=\"%ls\"  name=%ls )", text(t->background.color), e.name);
  return gen->failed ? 0 : width;
}
