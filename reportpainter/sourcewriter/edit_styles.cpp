// A column's edit-style block: the first style bit set of 0x01, 0x80, 0x40, 0x02, 0x04,
// 0x10, 0x08, 0x20 chooses it; its option bits become the style's attributes.
#include <cwchar>
#include <string>

#include "layout/column_controls.h"
#include "layout/control_kinds.h"
#include "sourcewriter/source_sections.h"

namespace {

// One option: the text written when the bit is set, and the one written when it is clear
// (null: nothing).
struct Option {
  // WriteOptions tests this with a plain AND, so the same bit value can stand for different
  // options in different tables. Each table is valid only for the style that owns it.
  uint32_t bit;
  const wchar_t* set;
  const wchar_t* clear;
};

// Walks the table from top to bottom, so row order is output order: moving a row moves its
// attribute in the source. A row whose chosen text is null adds nothing, not even a space, because
// each text carries its own trailing blank.
void WriteOptions(GvSourceWriter* w, uint32_t style, const Option* options, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const wchar_t* text = (style & options[i].bit) ? options[i].set : options[i].clear;
    if (text) pgvWriterAppend(w, text);
  }
}

// The two bits are passed in because each style keeps its case flags elsewhere. Upper is tested
// first and wins if both are set. With prefix "ddlb" and bit 0x1000000 alone the result is
// "ddlb.case=lower "; with neither bit it is "any".
void WriteCase(GvSourceWriter* w, uint32_t style, const wchar_t* prefix, uint32_t upper, uint32_t lower) {
  pgvWriterFormat(w, L"%ls.case=%ls ", prefix, (style & upper) ? L"upper" : (style & lower) ? L"lower" : L"any");
}

// The fallback covers only a missing or empty field. Text that does not start with a number goes
// through _wtoi and gives 0, not the fallback.
int Number(const GvControlRecord* r, const wchar_t* name, int fallback) {
  const wchar_t* text = pgvKindField(r, name);
  return text && *text ? _wtoi(text) : fallback;
}

// A yes/no field of the record: "yes" exactly.
bool YesField(const GvControlRecord* r, const wchar_t* name) {
  // The comparison is case-sensitive, so "Yes" or "1" counts as no, and so does a missing field.
  const wchar_t* text = pgvKindField(r, name);
  return text && wcscmp(text, L"yes") == 0;
}

// The ink edit's recognizer settings and the look of its ink.
void WriteInkAttributes(GvSourceWriter* w, const GvControlRecord* r) {
  // Most of these attributes are left out when the field is missing or at its neutral value.
  // insertastext is written only for an exact "no", the opposite test to the yes/no fields around
  // it.
  const wchar_t* insert = pgvKindField(r, L"inkedit.insertastext");
  if (insert && wcscmp(insert, L"no") == 0) pgvWriterAppend(w, L"inkedit.insertastext=no ");
  if (YesField(r, L"inkedit.usemouseforinput")) pgvWriterAppend(w, L"inkedit.usemouseforinput=yes ");
  // Presence of the field decides here, not its value: a field holding "0" is written as
  // inkedit.inkmode=0, while a missing one writes nothing. The recognition timer follows the same
  // rule.
  if (pgvKindField(r, L"inkedit.inkmode")) pgvWriterFormat(w, L"inkedit.inkmode=%d ", Number(r, L"inkedit.inkmode", 0));
  if (pgvKindField(r, L"inkedit.recognitiontimer"))
    pgvWriterFormat(w, L"inkedit.recognitiontimer=%lu ",
                    static_cast<unsigned long>(Number(r, L"inkedit.recognitiontimer", 0)));
  if (const wchar_t* factoid = pgvKindField(r, L"inkedit.factoid"); factoid && *factoid)
    pgvWriterQuoted(w, L"inkedit.factoid", factoid);
  // Unlike its neighbours this one is written in both states, so a missing field comes out as an
  // explicit "no".
  pgvWriterAppend(w, YesField(r, L"ink.antialiased") ? L"ink.antialiased=yes " : L"ink.antialiased=no ");
  if (YesField(r, L"ink.ignorepressure")) pgvWriterAppend(w, L"ink.ignorepressure=yes ");
  // Zero doubles as "not set" for the pen tip and the colour, so neither is ever written as 0.
  if (const int tip = Number(r, L"ink.pentip", 0)) pgvWriterFormat(w, L"ink.pentip=%d ", tip);
  // Values outside 1 to 255 are dropped rather than clamped: 255 is written, 256 and 0 leave no
  // attribute.
  if (const int transparency = Number(r, L"ink.transparency", 0); transparency >= 1 && transparency <= 255)
    pgvWriterFormat(w, L"ink.transparency=%d ", transparency);
  // The number is read as a signed int, then cast to 32 bits unsigned so that a negative value
  // prints as its unsigned equivalent: "-1" is written as 4294967295.
  if (const int colour = Number(r, L"ink.color", 0))
    pgvWriterFormat(w, L"ink.color=%lu ", static_cast<unsigned long>(static_cast<uint32_t>(colour)));
  if (const int height = Number(r, L"ink.height", 0); height > 0) pgvWriterFormat(w, L"ink.height=%d ", height);
  if (const int width = Number(r, L"ink.width", 0); width > 0) pgvWriterFormat(w, L"ink.width=%d ", width);
}

// A drop-down report name: written bare, "none" when there is none.
void WriteBareName(GvSourceWriter* w, const wchar_t* attribute, const wchar_t* value) {
  pgvWriterFormat(w, L"%ls=%ls ", attribute, value && *value ? value : L"none");
}

}  // namespace

// Returns the single bit that names the style, or 0 when none of the eight is set. Other code can
// switch on the result because at most one bit comes back.
unsigned pgvEditStyleKind(uint32_t editStyle) {
  // The sequence is a precedence, not numeric order, and must not be sorted. With 0x18 set, 0x10
  // is met before 0x08 and wins; with 0x60 set, 0x40 wins over 0x20.
  static const unsigned kOrder[] = {0x01, 0x80, 0x40, 0x02, 0x04, 0x10, 0x08, 0x20};
  for (unsigned bit : kOrder)
    if (editStyle & bit) return bit;
  return 0;
}

// Splits one string into an optional label and up to three values. A TAB ends the label, "/" ends
// a value and "//" is a literal slash. "Paid<TAB>Y/N" gives text Paid, on Y and off N; "Y/N" has
// no TAB, so no checkbox.text is written at all.
void pgvWriteCheckBoxTexts(GvSourceWriter* w, const wchar_t* values) {
  // With no values the on and off texts become a single blank each, not empty strings, and the
  // label is written empty.
  if (!values || !*values) {
    pgvWriterAppend(w, L"checkbox.text=\"\" checkbox.on=\" \" checkbox.off=\" \" ");
    return;
  }
  static const wchar_t* const kValueNames[] = {L"checkbox.on", L"checkbox.off", L"checkbox.other"};
  // The whole string is searched up front because the loop must know, before it reads the first
  // character, whether the first field is a label or already the "on" value.
  const bool labelled = wcschr(values, L'\t') != nullptr;
  bool first = labelled;
  int value = 0;
  std::wstring field;
  const wchar_t* p = values;
  // A leading slash opens the list and would otherwise produce an empty "on" value.
  if (*p == L'/') ++p;
  // The loop has no condition of its own: it ends at the break below, on the terminator or after
  // the third value.
  for (;; ++p) {
    // This test must come before the separator test, or "A//B" would be cut in two. The extra step
    // over the second slash, plus the loop's own, consumes the pair and leaves "A/B" in the field.
    if (*p == L'/' && p[1] == L'/') {
      field += L'/';
      ++p;
      continue;
    }
    // Only the first TAB ends the label. Clearing the flag makes later TABs fall through to the
    // code table rule further down.
    if (first && *p == L'\t') {
      pgvWriterQuoted(w, L"checkbox.text", field.c_str());
      field.clear();
      first = false;
      continue;
    }
    if (*p == L'/' || *p == L'\0') {
      // A "/" at the very end closes the last field: the end opens no further one.
      const bool closed = *p == L'\0' && p > values && p[-1] == L'/' && !(p - 1 > values && p[-2] == L'/');
      // In "Y/N/" the final slash has already written N, so the terminator adds nothing. In
      // "Y/N//" the last two characters are an escaped slash, so the field is still open and "N/"
      // is written as the off text.
      if (!(first && *p == L'\0') && !closed) {
        if (value < 3) pgvWriterQuoted(w, kValueNames[value], field.c_str());
        ++value;
      }
      field.clear();
      // After on, off and other have been written the rest of the string is ignored.
      if (*p == L'\0' || value >= 3) break;
      continue;
    }
    // A TAB inside a value field parts the code table's display text from its data value:
    // the data value after it is what is written.
    if (*p == L'\t' && !first) {
      field.clear();
      continue;
    }
    field += *p;
  }
}

// Reads the shared fields once, then lets the chosen style write its own attributes. `values`
// matters only to a check box without kept texts. A record with none of the style bits writes
// nothing.
void pgvWriteEditStyle(GvSourceWriter* w, const GvControlRecord* r, const wchar_t* values) {
  // The high bits are reused from style to style: 0x80000000 is upper case for an edit, autoselect
  // for a rich edit, sorted for a list box and left text for a check box. A bit therefore has
  // meaning only inside the case that tests it.
  const uint32_t s = r->editStyle;
  // This is not only a text limit: the radio buttons fall back to it for their column count and
  // the edit mask for its spin increment.
  const int limit = Number(r, L"edit.limit", 0);
  // The edit style's focus rectangle: shown unless the column's field says "no".
  const wchar_t* focusField = pgvKindField(r, L"edit.focusrectangle");
  // Case is ignored here, unlike in YesField, so "No" and "NO" also turn the rectangle off. A
  // missing field leaves it on.
  const bool focus = !focusField || _wcsicmp(focusField, L"no") != 0;
  const wchar_t* format = pgvKindField(r, L"edit.format");
  switch (pgvEditStyleKind(s)) {
    case GV_EDIT_EDIT: {
      pgvWriterFormat(w, L"edit.limit=%d ", limit);
      WriteCase(w, s, L"edit", 0x80000000u, 0x40000000u);
      if (format) pgvWriterQuoted(w, L"edit.format", format);
      // The autoselect row has a text for both states, so the attribute appears whether or not the
      // bit is set. The other rows appear only when theirs is.
      static const Option kEdit[] = {{0x20000000, L"edit.autoselect=yes ", L"edit.autoselect=no "},
                                     {0x10000000, L"edit.password=yes ", nullptr},
                                     {0x80000, L"edit.required=yes ", nullptr},
                                     {0x100000, L"edit.nilisnull=yes ", nullptr},
                                     {0x8000000, L"edit.autohscroll=yes ", nullptr},
                                     {0x4000000, L"edit.autovscroll=yes ", nullptr},
                                     {0x2000000, L"edit.hscrollbar=yes ", nullptr},
                                     {0x1000000, L"edit.vscrollbar=yes ", nullptr},
                                     {0x200000, L"edit.displayonly=yes ", nullptr},
                                     {0x800000, L"edit.codetable=yes ", nullptr},
                                     {0x400000, L"edit.validatecode=yes ", nullptr},
                                     {0x40000, L"edit.useellipsis=yes ", nullptr}};
      if (!focus) pgvWriterAppend(w, L"edit.focusrectangle=no ");
      WriteOptions(w, s, kEdit, sizeof kEdit / sizeof kEdit[0]);
      break;
    }
    case GV_EDIT_RICHEDIT: {
      pgvWriterFormat(w, L"richedit.limit=%d ", limit);
      pgvWriterAppend(w, focus ? L"richedit.focusrectangle=yes " : L"richedit.focusrectangle=no ");
      pgvWriterAppend(w, (s & 0x80000000u) ? L"richedit.autoselect=yes " : L"richedit.autoselect=no ");
      // Either of two bits means required. Testing them together writes the attribute once even
      // when both are set.
      if (s & (0x1000000 | 0x80000)) pgvWriterAppend(w, L"richedit.required=yes ");
      static const Option kRich[] = {
          {0x2000000, L"richedit.nilisnull=yes ", nullptr},    {0x40000000, L"richedit.autohscroll=yes ", nullptr},
          {0x20000000, L"richedit.autovscroll=yes ", nullptr}, {0x10000000, L"richedit.hscrollbar=yes ", nullptr},
          {0x8000000, L"richedit.vscrollbar=yes ", nullptr},   {0x4000000, L"richedit.displayonly=yes ", nullptr}};
      WriteOptions(w, s, kRich, sizeof kRich / sizeof kRich[0]);
      break;
    }
    case GV_EDIT_INKEDIT: {
      pgvWriterFormat(w, L"inkedit.limit=%d ", limit);
      if (!focus) pgvWriterAppend(w, L"inkedit.focusrectangle=no ");
      static const Option kInk[] = {{0x20000000, L"inkedit.autoselect=yes ", L"inkedit.autoselect=no "},
                                    {0x80000, L"inkedit.required=yes ", nullptr},
                                    {0x100000, L"inkedit.nilisnull=yes ", nullptr},
                                    {0x2000000, L"inkedit.hscrollbar=yes ", nullptr},
                                    {0x1000000, L"inkedit.vscrollbar=yes ", nullptr},
                                    {0x200000, L"inkedit.displayonly=yes ", nullptr}};
      WriteOptions(w, s, kInk, sizeof kInk / sizeof kInk[0]);
      // These come from named fields of the record, not from style bits, so they cannot be rows of
      // the table above.
      WriteInkAttributes(w, r);
      break;
    }
    case GV_EDIT_DDLB: {
      pgvWriterFormat(w, L"ddlb.limit=%d ", limit);
      if (s & 0x80000000u) pgvWriterAppend(w, L"ddlb.sorted=yes ");
      // allowedit is spelled out in both states, while sorted before it is written only when set.
      pgvWriterAppend(w, (s & 0x40000000) ? L"ddlb.allowedit=yes " : L"ddlb.allowedit=no ");
      WriteCase(w, s, L"ddlb", 0x2000000, 0x1000000);
      static const Option kDdlb[] = {
          {0x400000, L"ddlb.required=yes ", nullptr},      {0x800000, L"ddlb.nilisnull=yes ", nullptr},
          {0x20000000, L"ddlb.autohscroll=yes ", nullptr}, {0x10000000, L"ddlb.vscrollbar=yes ", nullptr},
          {0x8000000, L"ddlb.showlist=yes ", nullptr},     {0x4000000, L"ddlb.useasborder=yes ", nullptr}};
      WriteOptions(w, s, kDdlb, sizeof kDdlb / sizeof kDdlb[0]);
      break;
    }
    case GV_EDIT_CHECKBOX: {
      // The texts the Edit Style dialog gave the column live in the report kept at load.
      wchar_t* on = r->name ? pgvKeptValue(w, (std::wstring(r->name) + L".checkbox.on").c_str()) : nullptr;
      if (on) {
        static const wchar_t* const kTexts[] = {L"checkbox.text", L"checkbox.on", L"checkbox.off", L"checkbox.other"};
        for (const wchar_t* name : kTexts) {
          wchar_t* text = pgvKeptValue(w, (std::wstring(r->name) + L"." + name).c_str());
          // The first three texts are written even when empty; checkbox.other only when it has
          // content. Comparing pointers is enough because `name` is copied from the array itself.
          if (name != kTexts[3] || (text && *text)) pgvWriterQuoted(w, name, text ? text : L"");
          // Each kept text belongs to the caller and goes back to the writer's pool. The loop
          // fetches its own copy of the "on" text, so the probe is freed separately after it.
          if (text) KcPoolFree(w->pool, text);
        }
        KcPoolFree(w->pool, on);
      } else {
        pgvWriteCheckBoxTexts(w, values);
      }
      static const Option kCheck[] = {{0x80000000u, L"checkbox.lefttext=yes ", nullptr},
                                      {0x10000000, L"checkbox.scale=yes ", L"checkbox.scale=no "},
                                      {0x20000000, L"checkbox.threed=yes ", L"checkbox.threed=no "}};
      WriteOptions(w, s, kCheck, sizeof kCheck / sizeof kCheck[0]);
      break;
    }
    case GV_EDIT_DDDW: {
      // The fields are stored under "dddw." but written under "ddgv.", so the two prefixes must
      // not be made alike.
      WriteBareName(w, L"ddgv.name", pgvKindField(r, L"dddw.name"));
      WriteBareName(w, L"ddgv.displaycolumn", pgvKindField(r, L"dddw.displaycolumn"));
      WriteBareName(w, L"ddgv.datacolumn", pgvKindField(r, L"dddw.datacolumn"));
      pgvWriterFormat(w, L"ddgv.percentwidth=%d ddgv.lines=%d ddgv.limit=%d ", Number(r, L"dddw.percentwidth", 0),
                      Number(r, L"dddw.lines", 0), limit);
      pgvWriterAppend(w, (s & 0x80000000u) ? L"ddgv.allowedit=yes " : L"ddgv.allowedit=no ");
      pgvWriterAppend(w, (s & 0x200000) ? L"ddgv.useasborder=yes " : L"ddgv.useasborder=no ");
      WriteCase(w, s, L"ddgv", 0x8000000, 0x4000000);
      // The autoretrieve row is inverted: it has only a clear text, so a set 0x100000 writes
      // nothing and a clear one writes "no".
      static const Option kDddw[] = {
          {0x400000, L"ddgv.required=yes ", nullptr},      {0x800000, L"ddgv.nilisnull=yes ", nullptr},
          {0x40000000, L"ddgv.autohscroll=yes ", nullptr}, {0x1000000, L"ddgv.hsplitscroll=yes ", nullptr},
          {0x2000000, L"ddgv.hscrollbar=yes ", nullptr},   {0x20000000, L"ddgv.vscrollbar=yes ", nullptr},
          {0x100000, nullptr, L"ddgv.autoretrieve=no "},   {0x10000000, L"ddgv.showlist=yes ", nullptr}};
      WriteOptions(w, s, kDddw, sizeof kDddw / sizeof kDddw[0]);
      break;
    }
    case GV_EDIT_RADIOBUTTONS: {
      // A positive column count in the record wins; zero or less falls back to the edit limit, so
      // a count of 0 with a limit of 3 gives three columns.
      pgvWriterFormat(w, L"radiobuttons.columns=%d ", r->columnsAcross > 0 ? r->columnsAcross : limit);
      static const Option kRadio[] = {{0x80000000u, L"radiobuttons.lefttext=yes ", nullptr},
                                      {0x20000000, L"radiobuttons.scale=yes ", L"radiobuttons.scale=no "},
                                      {0x40000000, L"radiobuttons.threed=yes ", L"radiobuttons.threed=no "}};
      WriteOptions(w, s, kRadio, sizeof kRadio / sizeof kRadio[0]);
      break;
    }
    case GV_EDIT_EDITMASK: {
      // The drop-down calendar and spin bits are not rows here because they are tested again
      // below, where they decide whether further attributes are written.
      static const Option kMask[] = {{0x80000000u, L"editmask.required=yes ", nullptr},
                                     {0x40000000, L"editmask.autoskip=yes ", nullptr},
                                     {0x4000000, L"editmask.useformat=yes ", nullptr},
                                     {0x10000000, L"editmask.readonly=yes ", nullptr},
                                     {0x8000000, L"editmask.codetable=yes ", nullptr}};
      WriteOptions(w, s, kMask, sizeof kMask / sizeof kMask[0]);
      if (s & 0x2000000) pgvWriterAppend(w, L"editmask.ddcalendar=yes ");
      if (s & 0x20000000) pgvWriterAppend(w, L"editmask.spin=yes ");
      // The calendar colours only where they differ from their defaults.
      if (s & 0x2000000) {
        if (YesField(r, L"editmask.ddcal_alignright")) pgvWriterAppend(w, L"editmask.ddcal_alignright=yes ");
        static const struct {
          const wchar_t* name;
          unsigned long fallback;
        } kCalendar[] = {{L"editmask.ddcal_backcolor", 0x40000000ul},
                         {L"editmask.ddcal_textcolor", 0x2000000ul},
                         {L"editmask.ddcal_titlebackcolor", 0x800000Dul},
                         {L"editmask.ddcal_titletextcolor", 0x800000Eul},
                         {L"editmask.ddcal_trailingtextcolor", 0x8000011ul}};
        for (const auto& colour : kCalendar) {
          const unsigned long value =
              static_cast<unsigned long>(Number(r, colour.name, static_cast<int>(colour.fallback)));
          // A missing or empty colour field returns its own default, compares equal and writes
          // nothing. A back colour stored as "1073741824" is 0x40000000 and is also left out.
          if (value != colour.fallback) pgvWriterFormat(w, L"%ls=%lu ", colour.name, value);
        }
      }
      // The mask the column's edit mask kind keeps, else the edit format.
      const wchar_t* mask = pgvKindField(r, L"editmask.mask");
      // The attribute is written even when the text is empty. The format steps in only when the
      // mask field is missing; a mask that is present but empty stays empty.
      pgvWriterQuoted(w, L"editmask.mask", mask ? mask : format ? format : L"");
      // The range depends only on its field, whereas the increment below needs the spin bit.
      if (const wchar_t* range = pgvKindField(r, L"editmask.spinrange"))
        pgvWriterQuoted(w, L"editmask.spinrange", range);
      // An increment field that is present is used even if it is empty, which gives 0. Only its
      // absence brings in the edit limit.
      if (s & 0x20000000)
        pgvWriterFormat(w, L"editmask.spinincr=%d ",
                        pgvKindField(r, L"editmask.spinincr") ? Number(r, L"editmask.spinincr", 0) : limit);
      if (!focus) pgvWriterAppend(w, L"editmask.focusrectangle=no ");
      if (s & 0x1000000) pgvWriterAppend(w, L"editmask.useellipsis=yes ");
      break;
    }
    default:
      break;
  }
}
