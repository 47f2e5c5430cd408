// A column's edit-style element: edit, richedit, inkedit, ddlb, checkbox, ddgv, radiobuttons
// or editmask, chosen by the first style bit set of 0x01, 0x80, 0x40, 0x02, 0x04, 0x10, 0x08,
// 0x20; its option bits become child elements.
#include <cwchar>
#include <string>

#include "layout/column_controls.h"
#include "layout/control_kinds.h"
#include "sourcewriter/source_sections.h"
#include "sourcewriter/xml/xml_writer.h"

namespace {

// One option: the element written "yes" when the bit is set, and whether "no" is written
// when it is clear.
struct Option {
  uint32_t bit;
  const wchar_t* element;
  bool both;
};

// Elements come out in table order, so the order of a table's entries is the order in the
// document. A clear bit whose entry has `both` false leaves no element at all. The name is passed
// twice because the format needs it for the opening and the closing tag.
void WriteOptions(GvSourceWriter* w, uint32_t style, const Option* options, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (style & options[i].bit) pgvXmlFormat(w, L"<%ls>yes</%ls>\n", options[i].element, options[i].element);
    else if (options[i].both) pgvXmlFormat(w, L"<%ls>no</%ls>\n", options[i].element, options[i].element);
  }
}

// Exactly one case element is written. Upper wins when both bits are set, and "any" stands for
// neither. The caller passes the masks because the bits differ by kind: 0x80000000 means upper for
// edit, 0x2000000 for ddlb and 0x8000000 for ddgv.
void WriteCase(GvSourceWriter* w, uint32_t style, uint32_t upper, uint32_t lower) {
  pgvXmlFormat(w, L"<case>%ls</case>\n", (style & upper) ? L"upper" : (style & lower) ? L"lower" : L"any");
}

// The edit style's focus rectangle: shown unless the column's field says "no".
bool FocusShown(const GvControlRecord* r) {
  const wchar_t* field = pgvKindField(r, L"edit.focusrectangle");
  // The comparison ignores case, so "NO" hides the rectangle too, while an absent or empty field,
  // or any other text, leaves it shown.
  return !field || _wcsicmp(field, L"no") != 0;
}

// The fallback covers only a missing or empty field. Text that does not start with a number gives
// 0 from _wtoi, not the fallback.
int Number(const GvControlRecord* r, const wchar_t* name, int fallback) {
  const wchar_t* text = pgvKindField(r, name);
  return text && *text ? _wtoi(text) : fallback;
}

void NameOrNone(GvSourceWriter* w, const wchar_t* element, const wchar_t* value) {
  pgvXmlEscaped(w, element, value && *value ? value : L"none");
}

// The check box's text and values of a column's values text ("label\tON/OFF/OTHER", "//"
// for one "/"), or those the report kept at load gives the column.
void WriteCheckBoxTexts(GvSourceWriter* w, const GvControlRecord* r, const wchar_t* values) {
  // The two tables run in parallel: the path at an index supplies the text of the element at the
  // same index.
  static const wchar_t* const kPaths[] = {L".checkbox.text", L".checkbox.on", L".checkbox.off", L".checkbox.other"};
  static const wchar_t* const kElements[] = {L"text", L"on", L"off", L"other"};
  // The kept "on" value decides the source for all four elements. Without it the values text is
  // used, even if another of the kept paths has a value.
  wchar_t* on = r->name ? pgvKeptValue(w, (std::wstring(r->name) + kPaths[1]).c_str()) : nullptr;
  if (on) {
    // This copy served only as the test; the loop fetches the value again at index 1.
    KcPoolFree(w->pool, on);
    for (int i = 0; i < 4; ++i) {
      wchar_t* text = pgvKeptValue(w, (std::wstring(r->name) + kPaths[i]).c_str());
      // Text, on and off are written even when empty; only "other", at index 3, is left out then.
      if (i != 3 || (text && *text)) pgvXmlEscaped(w, kElements[i], text ? text : L"");
      // The text can be freed here because pgvXmlEscaped has already copied its characters into
      // the output.
      if (text) KcPoolFree(w->pool, text);
    }
    return;
  }
  // With no values at all, on and off each hold a single space and no "other" element is written.
  if (!values || !*values) {
    pgvXmlFormat(w, L"<text></text>\n");
    pgvXmlFormat(w, L"<on> </on>\n");
    pgvXmlFormat(w, L"<off> </off>\n");
    return;
  }
  const wchar_t* p = values;
  // One leading "/" is dropped, otherwise it would end an empty "on" value: "/Y/N" reads as "Y"
  // and "N".
  if (*p == L'/') ++p;
  // The text before a TAB is the check box's text; the values follow.
  int index = wcschr(p, L'\t') ? 0 : 1;
  std::wstring field;
  // For "Active\tY/N" the TAB writes text "Active", the "/" writes on "Y" and the terminator
  // writes off "N". Without a TAB the index starts at 1 and no text element appears.
  for (;; ++p) {
    // The pair must be tested before the single separator: "A//B/C" gives on "A/B" and off "C".
    if (*p == L'/' && p[1] == L'/') {
      field += L'/';
      ++p;
      continue;
    }
    // Only the first TAB ends the label; a later one stays part of its value. A single "/" inside
    // the label is kept as a character.
    if (index == 0 && *p == L'\t') {
      pgvXmlEscaped(w, kElements[0], field.c_str());
      field.clear();
      index = 1;
      continue;
    }
    if (index > 0 && (*p == L'/' || *p == L'\0')) {
      // A "/" at the very end closes the last value: the end opens no further one.
      const bool closed = *p == L'\0' && field.empty() && p > values && p[-1] == L'/';
      // For "Y/N/" the end finds an empty field just after a "/", so no empty "other" element is
      // written.
      if (!closed) pgvXmlEscaped(w, kElements[index++], field.c_str());
      field.clear();
      // Once "other" is written the index is 4 and the rest of the text is ignored.
      if (*p == L'\0' || index > 3) break;
      continue;
    }
    if (*p == L'\0') break;
    field += *p;
  }
}

}  // namespace

// The same bit means different things in different kinds: 0x80000000 is upper case for edit,
// autoselect for richedit, sorted for ddlb and required for editmask. A mask is therefore valid
// only inside its own case. `values` is read for the check box alone.
void pgvWriteXmlEditStyle(GvSourceWriter* w, const GvControlRecord* r, const wchar_t* values) {
  const uint32_t s = r->editStyle;
  // Besides the limit elements, this number stands in for a missing column count in radiobuttons
  // and a missing spin increment in editmask.
  const int limit = Number(r, L"edit.limit", 0);
  const wchar_t* format = pgvKindField(r, L"edit.format");
  const wchar_t* name = pgvKindField(r, L"edit.name");
  // A null name makes pgvXmlOpen leave the attribute out, where an empty one would be written as
  // name="".
  if (name && !*name) name = nullptr;
  switch (pgvEditStyleKind(s)) {
    case GV_EDIT_EDIT: {
      // pgvXmlOpen raises the shared indentation level and pgvXmlClose lowers it, so each case
      // must reach its close before leaving the switch.
      pgvXmlOpen(w, L"edit", L"name", name);
      pgvXmlFormat(w, L"<limit>%d</limit>\n", limit);
      WriteCase(w, s, 0x80000000u, 0x40000000u);
      // An empty format still gives an empty element; only an absent one is skipped.
      if (format) pgvXmlEscaped(w, L"format", format);
      static const Option kEdit[] = {
          {0x20000000, L"autoselect", true}, {0x10000000, L"password", false},   {0x80000, L"required", false},
          {0x100000, L"nilisnull", false},   {0x8000000, L"autohscroll", false}, {0x4000000, L"autovscroll", false},
          {0x2000000, L"hscrollbar", false}, {0x1000000, L"vscrollbar", false},  {0x200000, L"displayonly", false},
          {0x800000, L"codetable", false},   {0x400000, L"validatecode", false}, {0x40000, L"useellipsis", false}};
      WriteOptions(w, s, kEdit, sizeof kEdit / sizeof kEdit[0]);
      pgvXmlClose(w, L"edit");
      break;
    }
    case GV_EDIT_RICHEDIT: {
      pgvXmlOpen(w, L"richedit", L"name", name);
      pgvXmlFormat(w, L"<limit>%d</limit>\n", limit);
      pgvXmlYesNo(w, L"focusrectangle", FocusShown(r));
      // The top bit arrives in the int32_t parameter as a negative number, which works because
      // pgvXmlYesNo only tests for zero.
      pgvXmlYesNo(w, L"autoselect", s & 0x80000000u);
      // Either of the two bits is enough, and both together still give one element.
      if (s & (0x1000000 | 0x80000)) pgvXmlFormat(w, L"<required>yes</required>\n");
      static const Option kRich[] = {{0x2000000, L"nilisnull", false},    {0x40000000, L"autohscroll", false},
                                     {0x20000000, L"autovscroll", false}, {0x10000000, L"hscrollbar", false},
                                     {0x8000000, L"vscrollbar", false},   {0x4000000, L"displayonly", false}};
      WriteOptions(w, s, kRich, sizeof kRich / sizeof kRich[0]);
      pgvXmlClose(w, L"richedit");
      break;
    }
    case GV_EDIT_INKEDIT: {
      pgvXmlOpen(w, L"inkedit", L"name", name);
      pgvXmlFormat(w, L"<limit>%d</limit>\n", limit);
      // These masks carry the same meanings as in the edit table.
      static const Option kInk[] = {{0x20000000, L"autoselect", true}, {0x80000, L"required", false},
                                    {0x100000, L"nilisnull", false},   {0x2000000, L"hscrollbar", false},
                                    {0x1000000, L"vscrollbar", false}, {0x200000, L"displayonly", false}};
      WriteOptions(w, s, kInk, sizeof kInk / sizeof kInk[0]);
      pgvXmlClose(w, L"inkedit");
      break;
    }
    case GV_EDIT_DDLB: {
      pgvXmlOpen(w, L"ddlb", L"name", name);
      pgvXmlFormat(w, L"<limit>%d</limit>\n", limit);
      if (s & 0x80000000u) pgvXmlFormat(w, L"<sorted>yes</sorted>\n");
      pgvXmlYesNo(w, L"allowedit", s & 0x40000000);
      WriteCase(w, s, 0x2000000, 0x1000000);
      static const Option kDdlb[] = {{0x400000, L"required", false},      {0x800000, L"nilisnull", false},
                                     {0x20000000, L"autohscroll", false}, {0x10000000, L"vscrollbar", false},
                                     {0x8000000, L"showlist", false},     {0x4000000, L"useasborder", false}};
      WriteOptions(w, s, kDdlb, sizeof kDdlb / sizeof kDdlb[0]);
      pgvXmlClose(w, L"ddlb");
      break;
    }
    case GV_EDIT_CHECKBOX: {
      pgvXmlOpen(w, L"checkbox", L"name", name);
      WriteCheckBoxTexts(w, r, values);
      if (s & 0x80000000u) pgvXmlFormat(w, L"<lefttext>yes</lefttext>\n");
      pgvXmlYesNo(w, L"scale", s & 0x10000000);
      pgvXmlYesNo(w, L"threed", s & 0x20000000);
      pgvXmlClose(w, L"checkbox");
      break;
    }
    case GV_EDIT_DDDW: {
      pgvXmlOpen(w, L"ddgv", L"name", name);
      // This child element names the "dddw.name" field, while the name attribute of the opening
      // tag holds the style's own "edit.name".
      NameOrNone(w, L"name", pgvKindField(r, L"dddw.name"));
      NameOrNone(w, L"displaycolumn", pgvKindField(r, L"dddw.displaycolumn"));
      NameOrNone(w, L"datacolumn", pgvKindField(r, L"dddw.datacolumn"));
      pgvXmlFormat(w, L"<percentwidth>%d</percentwidth>\n", Number(r, L"dddw.percentwidth", 0));
      pgvXmlFormat(w, L"<lines>%d</lines>\n", Number(r, L"dddw.lines", 0));
      pgvXmlFormat(w, L"<limit>%d</limit>\n", limit);
      pgvXmlYesNo(w, L"allowedit", s & 0x80000000u);
      pgvXmlYesNo(w, L"useasborder", s & 0x200000);
      WriteCase(w, s, 0x8000000, 0x4000000);
      static const Option kDddw[] = {{0x400000, L"required", false},      {0x800000, L"nilisnull", false},
                                     {0x40000000, L"autohscroll", false}, {0x1000000, L"hsplitscroll", false},
                                     {0x2000000, L"hscrollbar", false},   {0x20000000, L"vscrollbar", false}};
      WriteOptions(w, s, kDddw, sizeof kDddw / sizeof kDddw[0]);
      // The test is inverted: the clear bit writes "no" and the set bit writes nothing, which the
      // option table cannot express.
      if (!(s & 0x100000)) pgvXmlFormat(w, L"<autoretrieve>no</autoretrieve>\n");
      if (s & 0x10000000) pgvXmlFormat(w, L"<showlist>yes</showlist>\n");
      pgvXmlClose(w, L"ddgv");
      break;
    }
    case GV_EDIT_RADIOBUTTONS: {
      pgvXmlOpen(w, L"radiobuttons", L"name", name);
      // A count of zero or less gives way to the limit: columnsAcross 0 with limit 3 writes 3.
      pgvXmlFormat(w, L"<columns>%d</columns>\n", r->columnsAcross > 0 ? r->columnsAcross : limit);
      if (s & 0x80000000u) pgvXmlFormat(w, L"<lefttext>yes</lefttext>\n");
      pgvXmlYesNo(w, L"scale", s & 0x20000000);
      pgvXmlYesNo(w, L"threed", s & 0x40000000);
      pgvXmlClose(w, L"radiobuttons");
      break;
    }
    case GV_EDIT_EDITMASK: {
      pgvXmlOpen(w, L"editmask", L"name", name);
      static const Option kMask[] = {{0x80000000u, L"required", false}, {0x40000000, L"autoskip", false},
                                     {0x4000000, L"useformat", false},  {0x10000000, L"readonly", false},
                                     {0x8000000, L"codetable", false},  {0x2000000, L"ddcalendar", false},
                                     {0x20000000, L"spin", false}};
      WriteOptions(w, s, kMask, sizeof kMask / sizeof kMask[0]);
      // The mask the column's edit mask kind keeps, else the edit format.
      const wchar_t* mask = pgvKindField(r, L"editmask.mask");
      // Only an absent mask falls back to the format. An empty one does not, and ends up as the
      // single-space element below.
      if (!mask) mask = format;
      if (mask && *mask) pgvXmlEscaped(w, L"mask", mask);
      else pgvXmlFormat(w, L"<mask> </mask>\n");
      // The range is written whenever the field exists, whatever the spin bit says; the increment
      // below needs the bit.
      if (const wchar_t* range = pgvKindField(r, L"editmask.spinrange")) pgvXmlEscaped(w, L"spinrange", range);
      if (s & 0x20000000)
        pgvXmlFormat(w, L"<spinincr>%d</spinincr>\n",
                     pgvKindField(r, L"editmask.spinincr") ? Number(r, L"editmask.spinincr", 0) : limit);
      if (s & 0x1000000) pgvXmlFormat(w, L"<useellipsis>yes</useellipsis>\n");
      pgvXmlClose(w, L"editmask");
      break;
    }
    default:
      // A column with no edit style writes none, its style name included.
      break;
  }
}
