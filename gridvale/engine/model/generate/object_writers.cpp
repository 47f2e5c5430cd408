// Column edit styles taken from the connection's catalogue, written onto generated
// column objects; query mode relaxes them for entering search criteria.
#include <windows.h>

#include <string>

#include "kxcommon/kc_db.h"
#include "kxcommon/kc_pool.h"
#include "model/generate/style_writers_internal.h"
#include "model/generate/syntax_generator.h"

namespace gvgen {

// Negative numbers give false, which lets an option table use -1 for an absent second bit and
// keeps the shift count from going negative.
bool Bit(uint32_t word, int bit) { return bit >= 0 && (word >> bit) & 1u; }

// Writes the options in table order. Either of the two bits turns an option on, and orQuery turns
// it on in query mode even with both bits clear. With notInQuery, query mode writes neither the on
// nor the off text. An option that is off and has no off text leaves no trace in the source.
void WriteOptions(GVSyntaxGenContext* gen, uint32_t word, const Option* options, size_t count) {
  const bool query = gen->options.queryMode != 0;
  for (size_t i = 0; i < count; ++i) {
    const Option& o = options[i];
    if (o.notInQuery && query) continue;
    const bool set = Bit(word, o.bit) || Bit(word, o.bit2) || (o.orQuery && query);
    if (set) gvGenWriteText(gen, o.on);
    else if (o.off) gvGenWriteText(gen, o.off);
  }
}

// The upper bit wins when both are set. Callers pass the bit numbers because each edit kind keeps
// its case bits elsewhere: 31 and 30 for edit, 25 and 24 for ddlb, 27 and 26 for ddgv.
void WriteCase(GVSyntaxGenContext* gen, const wchar_t* prefix, uint32_t word, int upper, int lower) {
  gvGenWriteFormatted(gen, L"%ls.case=%ls ", prefix,
                      Bit(word, upper)   ? L"upper"
                      : Bit(word, lower) ? L"lower"
                                         : L"any");
}

// The text is escaped but the attribute name goes out as given. Null text yields an empty pair of
// quotes, and the trailing blank separates the next attribute.
void WriteQuoted(GVSyntaxGenContext* gen, const wchar_t* attribute, const wchar_t* text) {
  gvGenWriteText(gen, attribute);
  gvGenWriteText(gen, L"=\"");
  gvGenWriteEscaped(gen, text);
  gvGenWriteText(gen, L"\" ");
}

}  // namespace gvgen

namespace {

using namespace gvgen;

// The kinds take the low eight bits of the catalogue's option word; the option bits tested in this
// file start at 19, so one word carries both.
enum : uint32_t {
  kEdit = 0x01,
  kDropDownList = 0x02,
  kCheckBox = 0x04,
  kRadioButtons = 0x08,
  kDropDownReport = 0x10,
  kEditMask = 0x20,
  kInkEdit = 0x40,
  kRichEdit = 0x80,
};

// The check box texts: `text` TAB on/off[/other]; one leading "/" is skipped and "//"
// stands for a "/".
void WriteCheckBoxTexts(GVSyntaxGenContext* gen, const wchar_t* value) {
  if (!value) {
    gvGenWriteText(gen, L"checkbox.text=\" \" checkbox.on=\" \" checkbox.off=\" \" ");
    return;
  }
  // Without a tab the whole value is the label, and no on, off or other text is written.
  const wchar_t* tab = wcschr(value, L'\t');
  WriteQuoted(gen, L"checkbox.text",
              std::wstring(value, tab ? static_cast<size_t>(tab - value) : wcslen(value)).c_str());
  if (!tab) return;
  const wchar_t* names[] = {L"checkbox.on", L"checkbox.off", L"checkbox.other"};
  const wchar_t* p = tab + 1;
  // Active, a tab, then /Y/N gives on=Y and off=N. A leading // is kept, since it stands for a
  // slash within the first piece.
  if (*p == L'/' && p[1] != L'/') ++p;
  for (const wchar_t* name : names) {
    // Pieces the value does not reach are left out instead of being written empty.
    if (!*p) break;
    std::wstring piece;
    while (*p) {
      // The double slash has to be tested before the single one, or it would end the piece: a//b/c
      // gives a/b and then c.
      if (p[0] == L'/' && p[1] == L'/') {
        piece += L'/';
        p += 2;
      } else if (*p == L'/') {
        ++p;
        break;
      } else {
        piece += *p++;
      }
    }
    WriteQuoted(gen, name, piece.c_str());
  }
}

// The first three "/"-separated pieces after the tab, each followed by "/".
std::wstring CheckBoxValues(const wchar_t* value) {
  // Active, a tab, then Y/N gives Y/N/. Without a tab, or for null, the result is empty.
  const wchar_t* tab = value ? wcschr(value, L'\t') : nullptr;
  std::wstring out;
  if (!tab) return out;
  const wchar_t* p = tab + 1;
  for (int piece = 0; piece < 3 && *p; ++piece) {
    const wchar_t* end = wcschr(p, L'/');
    out.append(p, end ? static_cast<size_t>(end - p) : wcslen(p));
    out += L'/';
    p = end ? end + 1 : p + wcslen(p);
  }
  return out;
}

// Holds a catalogue edit style for one scope. The destructor returns its strings to the
// transaction's pool, not the generation's, so pointers taken from style must not outlive the
// object, and a copy of it would free them twice.
struct CatalogStyle {
  GVSyntaxGenContext* gen;
  KcDbEditStyle style{};
  bool found = false;
  CatalogStyle(GVSyntaxGenContext* g, const wchar_t* name) : gen(g) {
    // An empty name or a generation without a transaction counts as not found, and the destructor
    // then frees nothing.
    found = name && *name && g->transaction && KcDbCatalogEditStyle(g->transaction, name, &style) == 1;
  }
  ~CatalogStyle() {
    if (!found) return;
    if (style.valueText) KcPoolFree(gen->transaction->pool, style.valueText);
    if (style.format) KcPoolFree(gen->transaction->pool, style.format);
  }
};

// Each kind has its own table because the same setting sits at different bits: nilisnull is bit 20
// for edit and 23 for ddlb. A word must therefore be read with the table of its own kind.
const Option kEditOptions[] = {
    {29, -1, L"edit.autoselect=yes ", L"edit.autoselect=no ", false, false},
    {28, -1, L"edit.password=yes ", nullptr, true, false},
    {19, -1, L"edit.required=yes ", nullptr, true, false},
    {20, -1, L"edit.nilisnull=yes ", nullptr, false, false},
    {27, -1, L"edit.autohscroll=yes ", nullptr, false, true},
    {26, -1, L"edit.autovscroll=yes ", nullptr, false, false},
    {25, -1, L"edit.hscrollbar=yes ", nullptr, false, false},
    {24, -1, L"edit.vscrollbar=yes ", nullptr, false, false},
    {21, -1, L"edit.displayonly=yes ", nullptr, true, false},
    {23, -1, L"edit.codetable=yes ", nullptr, true, false},
    {22, -1, L"edit.validatecode=yes ", nullptr, true, false},
};
const Option kInkOptions[] = {
    {29, -1, L"inkedit.autoselect=yes ", L"inkedit.autoselect=no ", false, false},
    {19, -1, L"inkedit.required=yes ", nullptr, true, false},
    {20, -1, L"inkedit.nilisnull=yes ", nullptr, false, false},
    {25, -1, L"inkedit.hscrollbar=yes ", nullptr, false, false},
    {24, -1, L"inkedit.vscrollbar=yes ", nullptr, false, false},
    {21, -1, L"inkedit.displayonly=yes ", nullptr, true, false},
};
// Required is the one option here with two bits; either 19 or 24 sets it.
const Option kRichOptions[] = {
    {31, -1, L"", L"richedit.autoselect=no ", false, false},
    {19, 24, L"richedit.required=yes ", nullptr, true, false},
    {25, -1, L"richedit.nilisnull=yes ", nullptr, false, false},
    {28, -1, L"richedit.hscrollbar=yes ", nullptr, false, false},
    {27, -1, L"richedit.vscrollbar=yes ", nullptr, false, false},
    {26, -1, L"richedit.displayonly=yes ", nullptr, true, false},
    {30, -1, L"richedit.autohscroll=yes ", nullptr, false, true},
    {29, -1, L"richedit.autovscroll=yes ", nullptr, false, false},
};
const Option kListOptions[] = {
    {22, -1, L"ddlb.required=yes ", nullptr, true, false},    {23, -1, L"ddlb.nilisnull=yes ", nullptr, false, false},
    {29, -1, L"ddlb.autohscroll=yes ", nullptr, false, true}, {28, -1, L"ddlb.vscrollbar=yes ", nullptr, false, false},
    {27, -1, L"ddlb.showlist=yes ", nullptr, true, false},    {26, -1, L"ddlb.useasborder=yes ", nullptr, true, false},
};
const Option kReportOptions[] = {
    {22, -1, L"ddgv.required=yes ", nullptr, true, false},
    {23, -1, L"ddgv.nilisnull=yes ", nullptr, false, false},
    {30, -1, L"ddgv.autohscroll=yes ", nullptr, false, false},
    {24, -1, L"ddgv.hsplitscroll=yes ", nullptr, false, false},
    {25, -1, L"ddgv.hscrollbar=yes ", nullptr, false, false},
    {29, -1, L"ddgv.vscrollbar=yes ", nullptr, false, false},
    {28, -1, L"ddgv.showlist=yes ", nullptr, true, false},
};
const Option kMaskOptions[] = {
    {30, -1, L"editmask.autoskip=yes ", nullptr, false, false},
    {29, -1, L"editmask.spin=yes ", nullptr, false, false},
    {28, -1, L"editmask.readonly=yes ", nullptr, true, false},
    {27, -1, L"editmask.codetable=yes ", nullptr, false, false},
    {31, -1, L"editmask.required=yes ", nullptr, true, false},
    {26, -1, L"editmask.useformat=yes ", nullptr, false, false},
    {25, -1, L"editmask.ddcalendar=yes ", nullptr, false, false},
};

// The kind a style's option word names: the first kind bit set, in this order.
uint32_t KindOf(uint32_t word) {
  // The order decides when several kind bits are set: 0x21, edit with edit mask, counts as edit.
  // Zero means no known kind.
  const uint32_t order[] = {kEdit,     kInkEdit,        kRichEdit,     kDropDownList,
                            kCheckBox, kDropDownReport, kRadioButtons, kEditMask};
  for (uint32_t kind : order)
    if (word & kind) return kind;
  return 0;
}

}  // namespace

// Returns 0 with nothing written when the catalogue has no such style, and 1 otherwise, even if
// the option word names no kind and only edit.name is written.
int gvGenWriteEditStyle(GVSyntaxGenContext* gen, const wchar_t* name) {
  CatalogStyle catalog(gen, name);
  if (!catalog.found) return 0;
  const KcDbEditStyle& style = catalog.style;
  const bool query = gen->options.queryMode != 0;
  WriteQuoted(gen, L"edit.name", name);
  uint32_t word = static_cast<uint32_t>(style.optionWord);
  uint32_t kind = KindOf(word);
  const bool hasValues = style.valueText && style.valueText[0];
  if (query && (kind == kEdit || kind == kEditMask || kind == kCheckBox)) {
    // Criteria are typed or picked, not masked or checked.
    uint32_t relaxed = hasValues ? kDropDownList : kEdit;
    // The case setting moves from edit's bits 31 and 30 to ddlb's 25 and 24, so a forced upper or
    // lower case survives the change to a drop-down list. The style's other options are dropped.
    if (kind == kEdit && hasValues) {
      if (Bit(word, 31)) relaxed |= 1u << 25;
      else if (Bit(word, 30)) relaxed |= 1u << 24;
    } else if (kind == kEdit) {
      relaxed = word;
    }
    // Masks and check boxes go on with a bare kind bit. Keeping their old option bits would
    // misread them: bit 31 is required for an edit mask but upper case for edit.
    word = relaxed;
    kind = KindOf(word);
  }
  // Search criteria are not cut to the column's length. The drop-down report, radio button and
  // edit mask cases read style.limit directly and are not affected.
  const int limit = query ? 0 : style.limit;
  switch (kind) {
    case kEdit:
      gvGenWriteFormatted(gen, L"edit.limit=%d ", limit);
      WriteCase(gen, L"edit", word, 31, 30);
      if (style.format) WriteQuoted(gen, L"edit.format", style.format);
      WriteOptions(gen, word, kEditOptions, std::size(kEditOptions));
      break;
    case kInkEdit:
      gvGenWriteFormatted(gen, L"inkedit.limit=%d ", limit);
      WriteOptions(gen, word, kInkOptions, std::size(kInkOptions));
      gvGenWriteText(gen, L"inkedit.insertastext=no ");
      break;
    case kRichEdit:
      gvGenWriteFormatted(gen, L"richedit.limit=%d ", limit);
      WriteOptions(gen, word, kRichOptions, std::size(kRichOptions));
      break;
    case kDropDownList:
      gvGenWriteFormatted(gen, L"ddlb.limit=%d ", limit);
      if (Bit(word, 31)) gvGenWriteText(gen, L"ddlb.sorted=yes ");
      // Query mode lets the user type into the list, since a criterion need not be one of its
      // values.
      gvGenWriteText(gen, Bit(word, 30) || query ? L"ddlb.allowedit=yes " : L"ddlb.allowedit=no ");
      WriteCase(gen, L"ddlb", word, 25, 24);
      WriteOptions(gen, word, kListOptions, std::size(kListOptions));
      break;
    case kCheckBox:
      WriteCheckBoxTexts(gen, style.valueText);
      if (Bit(word, 31)) gvGenWriteText(gen, L"checkbox.lefttext=yes ");
      gvGenWriteText(gen, Bit(word, 28) ? L"checkbox.scale=yes " : L"checkbox.scale=no ");
      gvGenWriteText(gen, Bit(word, 29) ? L"checkbox.3d=yes " : L"checkbox.3d=no ");
      break;
    case kDropDownReport:
      gvGenWriteFormatted(gen, L"ddgv.percentwidth=0 ddgv.lines=0 ddgv.limit=%d ", static_cast<int>(style.limit));
      gvGenWriteText(gen, Bit(word, 31) || query ? L"ddgv.allowedit=yes " : L"ddgv.allowedit=no ");
      WriteCase(gen, L"ddgv", word, 27, 26);
      WriteOptions(gen, word, kReportOptions, std::size(kReportOptions));
      // Written both ways and turned off in query mode, which the option table cannot express, so
      // it is handled here.
      gvGenWriteText(gen, !query && Bit(word, 21) ? L"ddgv.useasborder=yes " : L"ddgv.useasborder=no ");
      break;
    case kRadioButtons:
      if (query) {
        // Radio buttons are not part of the relaxing above; in query mode they become an editable
        // list with fixed settings, and none of the style's own options are read.
        gvGenWriteText(gen, L"ddlb.limit=0 ddlb.allowedit=yes ddlb.case=any ddlb.autohscroll=yes ddlb.useasborder=no ");
        break;
      }
      // For this kind the limit field holds the number of button columns; for an edit mask it is
      // the spin increment, left out when zero.
      gvGenWriteFormatted(gen, L"radiobuttons.columns=%d ", static_cast<int>(style.limit));
      if (Bit(word, 31)) gvGenWriteText(gen, L"radiobuttons.lefttext=yes ");
      if (Bit(word, 30)) gvGenWriteText(gen, L"radiobuttons.3d=yes ");
      gvGenWriteText(gen, Bit(word, 29) ? L"radiobuttons.scale=yes " : L"radiobuttons.scale=no ");
      break;
    case kEditMask:
      if (style.format) WriteQuoted(gen, L"editmask.mask", style.format);
      else gvGenWriteText(gen, L"editmask.mask=\" \" ");
      WriteOptions(gen, word, kMaskOptions, std::size(kMaskOptions));
      if (style.limit) gvGenWriteFormatted(gen, L"editmask.spinincr=%d ", static_cast<int>(style.limit));
      break;
    default:
      break;
  }
  return 1;
}

// Looks the style up again and goes by its catalogue kind, not the one query mode relaxes it to.
// The result tells whether the style exists, not whether values were written: 1 also comes back
// for a style without values or of a kind that takes none here.
int gvGenWriteValues(GVSyntaxGenContext* gen, const wchar_t* name) {
  CatalogStyle catalog(gen, name);
  if (!catalog.found) return 0;
  const KcDbEditStyle& style = catalog.style;
  const uint32_t kind = KindOf(static_cast<uint32_t>(style.optionWord));
  if (!style.valueText) return 1;
  if (kind == kCheckBox) {
    // A check box needs a value list only in query mode, where gvGenWriteEditStyle has turned it
    // into a drop-down list.
    if (gen->options.queryMode) WriteQuoted(gen, L" values", CheckBoxValues(style.valueText).c_str());
  } else if (kind == kEdit || kind == kDropDownList || kind == kRadioButtons || kind == kEditMask || kind == kInkEdit) {
    WriteQuoted(gen, L" values", style.valueText);
  }
  return 1;
}
