/*
 * Builds the object that stands for a gob record, chosen by the record's kind, and writes the
 * record back as a section of report syntax. The constructors emplace attribute objects for
 * tooltip, font, effects, background, pen and brush, and hand them addresses inside the record, so
 * an object works on its record's memory and the record must stay in place while the object is
 * used. A section writer checks its record, writes the opening word, lets the attribute objects
 * add their part, writes the remaining fields in a fixed order and closes through EndSection.
 * Memory for the objects comes from one process-wide block cache shared by all the kinds.
 */
#include "gobs/gob_objects.h"

#include "gobs/gob_graph.h"
#include "gobs/gob_nested.h"

#include <stdlib.h>

#include <new>

#include "kxcommon/kc_block_cache.h"

#include "core/instance.h"
#include "gobs/gob_base.h"
#include "core/band_record.h"
#include "core/gob_record.h"
#include "expr/attr_eval.h"
#include "rowstore/table_data.h"

// --- base -----------------------------------------------------------------------------

GVGob::GVGob(GVGobRecord* record) : record_(record) {
  // Without a record no tooltip object is made, so the writers test Tooltip() before they use it.
  if (record_) tooltip_ = &tooltipObject_.emplace(record_);
}

GVGob::~GVGob() = default;

// --- storage --------------------------------------------------------------------------

namespace {

// A report makes and deletes its gob objects by the thousand. The block of a deleted
// object is kept, by its size, for the next object of that size (up to 8 MB in the
// process, beyond which blocks are freed): a report opened after another takes its objects
// from blocks the heap has given out already, and the heap keeps the pages under them in
// use rather than giving them back to the system and taking them again.
constinit KcBlockCache<8, 128> kept(size_t{8} << 20);

}  // namespace

// Gives null instead of throwing when there is no memory. gvCreateGobObject uses this form and
// passes the null on to its caller.
void* GVGob::operator new(size_t size, const std::nothrow_t&) noexcept { return kept.Take(size); }

// Goes through the nothrow form, so both kinds of new draw from the same cache and the sized
// delete below can take back the blocks of either.
void* GVGob::operator new(size_t size) {
  void* object = operator new(size, std::nothrow);
  if (!object) throw std::bad_alloc();
  return object;
}

// The cache files the block under the size given here, so it must be the size the block was taken
// with. When an object is deleted through a base pointer, the language supplies the size of the
// real class only if the destructor is virtual.
void GVGob::operator delete(void* object, size_t size) noexcept { kept.Give(object, size); }

// The language calls this form when a constructor throws inside a nothrow new. It is not told the
// size, so the block cannot be filed in the cache and goes to the heap instead. This depends on
// the cache getting its blocks from malloc.
void GVGob::operator delete(void* object, const std::nothrow_t&) noexcept { free(object); }

// Until each kind answers its own attributes, a gob refuses describe and modify
// (nonzero: failure); the kinds of later work write nothing.
int GVGob::Describe(GVDescribeContext*, const wchar_t*) { return 1; }
int GVGob::Modify(GVModifyContext*, const wchar_t*) { return 1; }
int GVGob::WriteSyntax(GVWriteContext*) { return 0; }

// The size is looked up from the kind, so it is right only while the kind matches the layout the
// record was allocated with. No record gives 0.
uint32_t GVGob::RecordSize() const { return record_ ? gvGobRecordSize(record_->kind) : 0; }

// Closes a section that is already open. A writer must therefore make its early returns before it
// writes the opening word, or the text would keep an unclosed bracket.
void GVGob::EndSection(GVWriteContext* context) {
  gvWriteChar(context, L')');
  gvWriteLineEnd(context);
}

// The kind alone decides which record layout the constructor casts to, so it must be set correctly
// before this call. Null comes back for a null record, for a kind outside the list and for a
// failed allocation, and the caller cannot tell these apart. The caller owns the object returned.
GVGob* gvCreateGobObject(GVGobRecord* record) {
  if (!record) return nullptr;
  switch (record->kind) {
    case GV_GOB_BITMAP:
      return new (std::nothrow) GVBitmapGob(record);
    case GV_GOB_COLUMN:
      return new (std::nothrow) GVColumnGob(record);
    case GV_GOB_COMPUTE:
      return new (std::nothrow) GVComputeGob(record);
    case GV_GOB_ELLIPSE:
      return new (std::nothrow) GVEllipseGob(record);
    case GV_GOB_LINE:
      return new (std::nothrow) GVLineGob(record);
    case GV_GOB_RECTANGLE:
      return new (std::nothrow) GVRectGob(record);
    case GV_GOB_ROUNDRECTANGLE:
      return new (std::nothrow) GVRoundRectGob(record);
    case GV_GOB_TEXT:
      return new (std::nothrow) GVTextGob(record);
    case GV_GOB_TABLEBLOB:
      return new (std::nothrow) GVTableBlobGob(record);
    case GV_GOB_GRAPH:
      return new (std::nothrow) GVGraphGob(record);
    case GV_GOB_CROSSTAB:
      return new (std::nothrow) GVCrosstabGob(record);
    case GV_GOB_REPORT:
      return new (std::nothrow) GVReportGob(record);
    case GV_GOB_OLE:
      return new (std::nothrow) GVOleGob(record);
    case GV_GOB_BUTTON:
      return new (std::nothrow) GVButtonGob(record);
    case GV_GOB_GROUPBOX:
      return new (std::nothrow) GVGroupBoxGob(record);
    case GV_GOB_INKPIC:
      return new (std::nothrow) GVInkPicGob(record);
    default:
      return nullptr;
  }
}

// The object works on the background block inside the band record, so the band must outlive it.
// The same block is passed whatever the prefix is. Null means no band or no memory.
GVBackground* gvCreateBandBackground(GVBandRecord* band, int prefix) {
  if (!band) return nullptr;
  // Any number other than the header and trailer prefixes becomes the plain one, so the cast below
  // only ever sees a value the enum names.
  if (prefix != GV_BG_PREFIX_HEADER && prefix != GV_BG_PREFIX_TRAILER) prefix = GV_BG_PREFIX_NONE;
  return new (std::nothrow) GVBackground(band, reinterpret_cast<GVBackgroundBlock*>(band->background),
                                         static_cast<GVBackgroundPrefix>(prefix));
}

namespace {

// A template because the record types place x, y, height and width at their own offsets; any
// record with those four names fits. The line has two end points instead and does not use it.
template <class Record>
void writeBox(GVWriteContext* context, const Record* r) {
  gvWriteAttribute(context, r->x, L"x");
  gvWriteAttribute(context, r->y, L"y");
  gvWriteAttribute(context, r->height, L"height");
  gvWriteAttribute(context, r->width, L"width");
}

// For the kinds that write all three html attributes: text, compute and column. The bitmap writes
// only the link and the appended html, so it makes those calls itself.
template <class Record>
void writeHtml(GVWriteContext* context, const Record* r) {
  gvGobWriteHtmlLink(context, r->htmlLink);
  gvWriteAttribute(context, r->valueIsHtml, L"html.valueishtml");
  gvWriteAttribute(context, r->appendedHtml, L"html.appendedhtml");
}

template <class Record>
void writeAccessibleNames(GVWriteContext* context, const Record* r) {
  gvWriteAttribute(context, r->accessibleDescription, L"accessibledescription");
  gvWriteAttribute(context, r->accessibleName, L"accessiblename");
}

// The long parameter matters: an int32_t passed here is widened first, so the variable argument
// has the size that %ld reads even where long is 64 bits.
void writeNumber(GVWriteContext* context, const wchar_t* format, long value) { gvWriteFormat(context, format, value); }

// Each part is left out when it has nothing to say: a role of 0, a focus flag that is not set, or
// a tab sequence that is zero, negative or the "none" value. So role 0, no flag and tab 0 write no
// text at all. The focus argument lets a kind without a focus rectangle ignore the flag.
void writeRoleAndTab(GVWriteContext* context, int32_t role, uint16_t flags, int16_t tab, bool focus) {
  if (role) writeNumber(context, L"accessiblerole=%ld ", role);
  if (focus && (flags & GV_GOB_FLAG_FOCUSRECT)) gvWriteText(context, L" focusrectangle=yes ");
  if (tab > 0 && tab != GV_TAB_SEQUENCE_NONE) gvWriteFormat(context, L" tabsequence=%d ", tab);
}

// WIDTH.AUTOSIZE as the section read it: the grid width-mode bits of a grid
// report, the yes/no flag of a rich-text report.
void writeWidthAutosize(GVWriteContext* context, uint32_t gridBits, uint16_t flags) {
  // The grid bits win over the flag. With gridBits 3 and the flag set, only "width.autosize=3 " is
  // written; with gridBits 0 and the flag set, "width.autosize=yes "; with neither, nothing.
  if (gridBits) gvWriteFormat(context, L"width.autosize=%d ", static_cast<int>(gridBits));
  else if (flags & GV_GOB_FLAG_WIDTH_AUTOSIZE) gvWriteText(context, L"width.autosize=yes ");
}

}  // namespace

// --- bitmap ---------------------------------------------------------------------------

GVBitmapGob::GVBitmapGob(GVGobRecord* record) : GVGob(record) {
  // The effects object gets the address of the block inside the record, not a copy. The cast holds
  // only for a record of the bitmap kind, which gvCreateGobObject has checked.
  if (record) effects_ = &effectsObject_.emplace(record, &reinterpret_cast<GVBitmapGobRecord*>(record)->effects);
}

int GVBitmapGob::WriteSyntax(GVWriteContext* context) {
  auto* r = reinterpret_cast<GVBitmapGobRecord*>(Record());
  // A missing context or record returns 0, the same value as a finished section, so the result
  // does not tell the caller whether anything was written. The other section writers do the same.
  if (!context || !r) return 0;
  gvWriteText(context, L"bitmap(");
  gvGobWriteCommonAttributes(context, &r->head);
  if (Tooltip()) Tooltip()->WriteSyntax(context);
  if (effects_) effects_->WriteSyntax(context);
  gvWriteAttribute(context, r->fileName, L"filename");
  writeBox(context, r);
  gvWriteAttribute(context, r->stretch, L"stretch");
  gvWriteAttribute(context, r->border, L"border");
  gvWriteAttribute(context, r->transparentColor, L"transparentcolor");
  gvWriteAttribute(context, r->invert, L"invert");
  gvWriteAttribute(context, r->rotation, L"rotation");
  gvWriteAttribute(context, r->page, L"page");
  // html.valueishtml is not written for a bitmap, so writeHtml does not fit here.
  gvGobWriteHtmlLink(context, r->htmlLink);
  gvWriteAttribute(context, r->appendedHtml, L"html.appendedhtml");
  writeAccessibleNames(context, r);
  if (r->accessibleRole) writeNumber(context, L"accessiblerole=%ld ", r->accessibleRole);
  // originalsize is written in both states, while the focus rectangle below appears only when set.
  // It stands between the role and the focus rectangle, which writeRoleAndTab would write back to
  // back.
  gvWriteText(context, (r->bitmapFlags & GV_BITMAP_ORIGINALSIZE) ? L" originalsize=yes " : L" originalsize=no ");
  if (r->head.flags & GV_GOB_FLAG_FOCUSRECT) gvWriteText(context, L" focusrectangle=yes ");
  if (r->tabSequence > 0 && r->tabSequence != GV_TAB_SEQUENCE_NONE)
    gvWriteFormat(context, L" tabsequence=%d ", r->tabSequence);
  gvWriteAttribute(context, r->enabled, L"enabled");
  EndSection(context);
  return 0;
}

// --- the kinds with a font ----------------------------------------------------------------

GVFontGob::GVFontGob(GVGobRecord* record, GVFontRecord** font, GVGobBackground* background, GVEffectsBlock* effects)
    : GVGob(record), fontSlot_(font) {
  // Must come before the lines below: without a record the font argument is null too, and *font
  // would read through it.
  if (!record) return;
  background_ = &backgroundObject_.emplace(record, background);
  font_ = &fontObject_.emplace(record, *font);
  effects_ = &effectsObject_.emplace(record, effects);
}

// The font object was built from the pointer the record held at construction. fontSlot_ keeps the
// address of that pointer, so after the record's font has been replaced this call hands the font
// object the current one. Until then it still works with the font it was given before.
void GVFontGob::RelinkFont() {
  if (font_ && fontSlot_) font_->Relink(*fontSlot_);
}

// Used by text, compute, group box and button, and it fixes the order font, tooltip, effects,
// background for them. The column writes the same objects in another order and does not call it.
void GVFontGob::WriteAttributeObjects(GVWriteContext* context) {
  if (font_) font_->WriteSyntax(context);
  if (Tooltip()) Tooltip()->WriteSyntax(context);
  if (effects_) effects_->WriteSyntax(context);
  if (background_) background_->WriteSyntax(context);
}

// Each argument tests the record by itself, because the address of a member must not be formed
// from a null pointer. With no record all three are null and the GVFontGob constructor returns
// before it uses them. The type named must be the record type of that kind, since nothing checks
// the cast.
#define GV_FONT_GOB_BASE(Record)                                                 \
  GVFontGob(record, record ? &reinterpret_cast<Record*>(record)->font : nullptr, \
            record ? &reinterpret_cast<Record*>(record)->background : nullptr,   \
            record ? &reinterpret_cast<Record*>(record)->effects : nullptr)

GVColumnGob::GVColumnGob(GVGobRecord* record) : GV_FONT_GOB_BASE(GVColumnGobRecord) {}
GVComputeGob::GVComputeGob(GVGobRecord* record) : GV_FONT_GOB_BASE(GVComputeGobRecord) {}
GVTextGob::GVTextGob(GVGobRecord* record) : GV_FONT_GOB_BASE(GVTextGobRecord) {}
GVGroupBoxGob::GVGroupBoxGob(GVGobRecord* record) : GV_FONT_GOB_BASE(GVGroupBoxGobRecord) {}
GVButtonGob::GVButtonGob(GVGobRecord* record) : GV_FONT_GOB_BASE(GVButtonGobRecord) {}

#undef GV_FONT_GOB_BASE

int GVTextGob::WriteSyntax(GVWriteContext* context) {
  auto* r = reinterpret_cast<GVTextGobRecord*>(Record());
  if (!context || !r) return 0;
  gvWriteText(context, L"text(");
  gvGobWriteCommonAttributes(context, &r->head);
  WriteAttributeObjects(context);
  gvWriteAttribute(context, r->color, L"color");
  gvWriteAttribute(context, r->alignment, L"alignment");
  gvWriteAttribute(context, r->border, L"border");
  writeBox(context, r);
  gvWriteAttribute(context, r->text, L"text");
  writeHtml(context, r);
  writeAccessibleNames(context, r);
  writeRoleAndTab(context, r->accessibleRole, r->head.flags, r->tabSequence, true);
  gvWriteAttribute(context, r->enabled, L"enabled");
  EndSection(context);
  return 0;
}

// crosstab.repeat is written as yes or no, but lineremove and multiline only as yes, so for those
// two a missing attribute in the text means the field is zero.
int GVComputeGob::WriteSyntax(GVWriteContext* context) {
  auto* r = reinterpret_cast<GVComputeGobRecord*>(Record());
  if (!context || !r) return 0;
  gvWriteText(context, L"compute(");
  gvGobWriteCommonAttributes(context, &r->head);
  WriteAttributeObjects(context);
  gvWriteAttribute(context, r->color, L"color");
  writeBox(context, r);
  gvWriteAttribute(context, r->format, L"format");
  gvWriteAttribute(context, r->expression, L"expression");
  gvWriteAttribute(context, r->alignment, L"alignment");
  gvWriteAttribute(context, r->border, L"border");
  writeHtml(context, r);
  gvWriteText(context, r->crosstabRepeat ? L"crosstab.repeat=yes " : L"crosstab.repeat=no ");
  if (r->lineRemove) gvWriteText(context, L"lineremove=yes ");
  if (r->multiLine) gvWriteText(context, L"multiline=yes ");
  // A compute keeps its grid width-mode bits in reserved2, where the column has gridBits. Any
  // nonzero value in that field is therefore written as width.autosize and hides the yes/no flag.
  writeWidthAutosize(context, r->reserved2, r->head.flags);
  writeAccessibleNames(context, r);
  writeRoleAndTab(context, r->accessibleRole, r->head.flags, r->tabSequence, true);
  gvWriteAttribute(context, r->enabled, L"enabled");
  EndSection(context);
  return 0;
}

// The common attributes are not written: the object is found by its kind, and it
// always belongs to the foreground band.
int GVCrosstabGob::WriteSyntax(GVWriteContext* context) {
  auto* r = reinterpret_cast<GVCrosstabGobRecord*>(Record());
  if (!context || !r) return 0;
  gvWriteText(context, L"crosstab(");
  gvWriteAttribute(context, r->columns, L"columns");
  gvWriteAttribute(context, r->rows, L"rows");
  gvWriteAttribute(context, r->values, L"values");
  if (r->sourceNames) {
    // Escaped, so that no text read from a report can end the quoted value early.
    gvWriteText(context, L"sourcenames = \"");
    gvWriteEscaped(context, r->sourceNames);
    gvWriteText(context, L"\" ");
  }
  gvWriteText(context, r->crosstabOnly ? L"crosstabonly=yes " : L"crosstabonly=no ");
  gvWriteText(context, L" band=foreground ");
  writeAccessibleNames(context, r);
  if (r->accessibleRole) writeNumber(context, L"accessiblerole=%ld ", r->accessibleRole);
  EndSection(context);
  return 0;
}

int GVGroupBoxGob::WriteSyntax(GVWriteContext* context) {
  auto* r = reinterpret_cast<GVGroupBoxGobRecord*>(Record());
  if (!context || !r) return 0;
  gvWriteText(context, L"groupbox(");
  gvGobWriteCommonAttributes(context, &r->head);
  WriteAttributeObjects(context);
  gvWriteAttribute(context, r->color, L"color");
  gvWriteAttribute(context, r->border, L"border");
  writeBox(context, r);
  gvWriteAttribute(context, r->text, L"text");
  writeAccessibleNames(context, r);
  if (r->accessibleRole) writeNumber(context, L"accessiblerole=%ld ", r->accessibleRole);
  EndSection(context);
  return 0;
}

// Border, page, rotation and transparent colour are written too, so that every
// attribute a button takes survives its written syntax.
int GVButtonGob::WriteSyntax(GVWriteContext* context) {
  auto* r = reinterpret_cast<GVButtonGobRecord*>(Record());
  if (!context || !r) return 0;
  gvWriteText(context, L"button(");
  gvGobWriteCommonAttributes(context, &r->head);
  WriteAttributeObjects(context);
  gvWriteAttribute(context, r->fileName, L"filename");
  gvWriteAttribute(context, r->action, L"action");
  gvWriteAttribute(context, r->vTextAlign, L"vtextalign");
  gvWriteAttribute(context, r->hTextAlign, L"htextalign");
  writeBox(context, r);
  gvWriteAttribute(context, r->color, L"color");
  gvWriteAttribute(context, r->text, L"text");
  gvWriteAttribute(context, r->border, L"border");
  gvWriteAttribute(context, r->page, L"page");
  gvWriteAttribute(context, r->rotation, L"rotation");
  gvWriteAttribute(context, r->transparentColor, L"transparentcolor");
  // The first three options below are written in both states, so the text states them even when
  // off. The flag for enabled is used only as a fallback.
  const uint16_t flags = r->buttonFlags;
  gvWriteText(context, flags & GV_BUTTON_DEFAULTPICTURE ? L" defaultpicture=yes " : L" defaultpicture=no ");
  gvWriteText(context, flags & GV_BUTTON_ORIGINALSIZE ? L" originalsize=yes " : L" originalsize=no ");
  gvWriteText(context,
              flags & GV_BUTTON_SUPPRESSEVENTS ? L"suppresseventprocessing=yes " : L"suppresseventprocessing=no ");
  // An expression takes precedence over the flag. With no expression and the flag set,
  // "enabled=yes " is written. gvButtonIsEnabled chooses between the two in the same way, so keep
  // them in step.
  if (r->enabled) gvWriteAttribute(context, r->enabled, L"enabled");
  else gvWriteText(context, flags & GV_BUTTON_ENABLED ? L"enabled=yes " : L"enabled=no ");
  writeAccessibleNames(context, r);
  if (r->accessibleRole) writeNumber(context, L"accessiblerole=%ld ", r->accessibleRole);
  if (r->tabSequence > 0 && r->tabSequence != GV_TAB_SEQUENCE_NONE)
    gvWriteFormat(context, L" tabsequence=%d ", r->tabSequence);
  EndSection(context);
  return 0;
}

// --- the column ---------------------------------------------------------------------------

namespace {

// Bits count from 0 at the low end, and both states are written. With word 0x08000000, bit 27
// gives "=yes " and bit 26 gives "=no ".
void yesNo(GVWriteContext* context, const wchar_t* name, uint32_t word, int bit) {
  gvWriteText(context, name);
  gvWriteText(context, (word >> bit) & 1 ? L"=yes " : L"=no ");
}

// A null text is written as an empty quoted value, so the attribute still appears. Callers that
// want it left out test the pointer first, as for checkbox.other.
void quoted(GVWriteContext* context, const wchar_t* name, const wchar_t* text) {
  gvWriteQuoted(context, name, text ? text : L"");
}

// One word holds both the style and its options, and what an option bit means depends on the
// style: bit 31 is upper case for edit, sorted for ddlb, allowedit for dddw and required for
// editmask. The settings block has a type per style as well, so it may be cast only after the
// style is known. The tests run in order and the first match wins; a word with two style bits set
// is written as the earlier style only. If no style matches, nothing is written.
void writeEditStyle(GVWriteContext* context, const GVColumnGobRecord* r) {
  const uint32_t w = r->editStyle;
  const void* block = r->editSettings;
  if (w & GV_EDIT_STYLE_EDIT) {
    // Only the format and the focus rectangle live in the block. Without one they are left out,
    // and the rest is still written from the word and the record.
    if (block) {
      auto* s = static_cast<const GVEditSettings*>(block);
      gvWriteAttribute(context, s->format, L"edit.format");
      if (!s->focusRectangle) gvWriteText(context, L"edit.focusrectangle=no ");
    }
    yesNo(context, L"edit.autohscroll", w, 27);
    yesNo(context, L"edit.autoselect", w, 29);
    yesNo(context, L"edit.autovscroll", w, 26);
    // Bit 31 is tested before bit 30, so upper wins when both are set: 0xC0000000 gives upper,
    // 0x40000000 gives lower, and neither bit gives any. The ink edit, ddlb and dddw styles write
    // no case at all when neither of their bits is set.
    gvWriteText(context, (w >> 31) & 1 ? L"edit.case=upper " : (w >> 30) & 1 ? L"edit.case=lower " : L"edit.case=any ");
    yesNo(context, L"edit.codetable", w, 23);
    yesNo(context, L"edit.displayonly", w, 21);
    yesNo(context, L"edit.hscrollbar", w, 25);
    gvWriteFormat(context, L"edit.imemode=%d ", r->imeMode);
    gvWriteFormat(context, L"edit.limit=%d ", r->limit);
    yesNo(context, L"edit.password", w, 28);
    yesNo(context, L"edit.vscrollbar", w, 24);
    yesNo(context, L"edit.validatecode", w, 22);
    yesNo(context, L"edit.nilisnull", w, 20);
    yesNo(context, L"edit.required", w, 19);
    yesNo(context, L"edit.useellipsis", w, 18);
  } else if (w & GV_EDIT_STYLE_RICHEDIT) {
    if (block && !static_cast<const GVRichEditSettings*>(block)->focusRectangle)
      gvWriteText(context, L"richedit.focusrectangle=no ");
    yesNo(context, L"richedit.autohscroll", w, 30);
    yesNo(context, L"richedit.autoselect", w, 31);
    yesNo(context, L"richedit.autovscroll", w, 29);
    yesNo(context, L"richedit.displayonly", w, 26);
    yesNo(context, L"richedit.hscrollbar", w, 28);
    gvWriteFormat(context, L"richedit.limit=%d ", r->limit);
    yesNo(context, L"richedit.vscrollbar", w, 27);
    yesNo(context, L"richedit.nilisnull", w, 25);
    // Either of two bits, 19 or 24, means required; 0x01000000 alone already gives yes.
    gvWriteText(context, w & ((1u << 19) | (1u << 24)) ? L"richedit.required=yes " : L"richedit.required=no ");
  } else if (w & GV_EDIT_STYLE_INKEDIT) {
    // The block may be null here, so each use of s below is guarded. The options held in the word,
    // the ime mode and the limit are written without it.
    auto* s = static_cast<const GVInkEditSettings*>(block);
    if (s && !(s->flags & GV_INKEDIT_FOCUSRECTANGLE)) gvWriteText(context, L"inkedit.focusrectangle=no ");
    yesNo(context, L"inkedit.autoselect", w, 29);
    yesNo(context, L"inkedit.displayonly", w, 21);
    yesNo(context, L"inkedit.hscrollbar", w, 25);
    gvWriteFormat(context, L"inkedit.imemode=%d ", r->imeMode);
    gvWriteFormat(context, L"inkedit.limit=%d ", r->limit);
    yesNo(context, L"inkedit.vscrollbar", w, 24);
    yesNo(context, L"inkedit.nilisnull", w, 20);
    yesNo(context, L"inkedit.required", w, 19);
    // Options the fixed list leaves out, written when set so that they read back.
    if ((w >> 27) & 1) gvWriteText(context, L"inkedit.autohscroll=yes ");
    if ((w >> 26) & 1) gvWriteText(context, L"inkedit.autovscroll=yes ");
    if ((w >> 31) & 1) gvWriteText(context, L"inkedit.case=upper ");
    else if ((w >> 30) & 1) gvWriteText(context, L"inkedit.case=lower ");
    if (s) {
      if (s->factoid) {
        // Escaped like every quoted text, so that any factoid reads back.
        gvWriteQuoted(context, L"inkedit.Factoid", s->factoid);
      }
      gvWriteText(context, s->flags & GV_INKEDIT_USEMOUSEFORINPUT ? L"inkedit.usemouseforinput=yes "
                                                                  : L"inkedit.usemouseforinput=no ");
      gvWriteText(context,
                  s->flags & GV_INKEDIT_INSERTASTEXT ? L"inkedit.insertastext=yes " : L"inkedit.insertastext=no ");
      gvWriteFormat(context, L"inkedit.recognitiontimer=%d ", s->recognitionTimer);
      gvWriteFormat(context, L"inkedit.inkmode=%d ", s->inkMode);
      // A zoom factor of 0 is left out, while the recognition timer and ink mode above are written
      // even when they are 0.
      if (s->zoomFactor) gvWriteFormat(context, L"inkedit.zoomfactor=%d ", s->zoomFactor);
      if (s->flags & GV_INKEDIT_EDITBAR) gvWriteText(context, L"inkedit.editbar=yes ");
    }
  } else if (w & GV_EDIT_STYLE_DDLB) {
    yesNo(context, L"ddlb.allowedit", w, 30);
    yesNo(context, L"ddlb.autohscroll", w, 29);
    gvWriteFormat(context, L"ddlb.imemode=%d ", r->imeMode);
    gvWriteFormat(context, L"ddlb.limit=%d ", r->limit);
    yesNo(context, L"ddlb.showlist", w, 27);
    yesNo(context, L"ddlb.sorted", w, 31);
    yesNo(context, L"ddlb.useasborder", w, 26);
    yesNo(context, L"ddlb.vscrollbar", w, 28);
    // The case bits of this style are 25 and 24, because bit 31 already means sorted and bit 30
    // allowedit. Upper is again tested first.
    if ((w >> 25) & 1) gvWriteText(context, L"ddlb.case=upper ");
    else if ((w >> 24) & 1) gvWriteText(context, L"ddlb.case=lower ");
    yesNo(context, L"ddlb.nilisnull", w, 23);
    yesNo(context, L"ddlb.required", w, 22);
  } else if ((w & GV_EDIT_STYLE_CHECKBOX) && block) {
    // The block cannot be null here, as the branch condition tests it. A checkbox style without a
    // block goes on to the later style tests and writes none of these attributes.
    auto* s = static_cast<const GVCheckboxSettings*>(block);
    yesNo(context, L"checkbox.lefttext", w, 31);
    yesNo(context, L"checkbox.scale", w, 28);
    yesNo(context, L"checkbox.threed", w, 29);
    quoted(context, L"checkbox.text", s->text);
    quoted(context, L"checkbox.on", s->on);
    quoted(context, L"checkbox.off", s->off);
    // Unlike on and off, which are written as empty when null, the third value is written only
    // when there is one.
    if (s->other) quoted(context, L"checkbox.other", s->other);
  } else if (w & GV_EDIT_STYLE_RADIOBUTTONS) {
    // This style reuses the record's limit field for its number of columns; in the edit styles the
    // same field is written as the limit.
    gvWriteFormat(context, L"radiobuttons.columns=%d ", r->limit);
    yesNo(context, L"radiobuttons.lefttext", w, 31);
    yesNo(context, L"radiobuttons.scale", w, 29);
    yesNo(context, L"radiobuttons.threed", w, 30);
  } else if (w & GV_EDIT_STYLE_DDDW) {
    auto* s = static_cast<const GVDddwSettings*>(block);
    yesNo(context, L"dddw.allowedit", w, 31);
    yesNo(context, L"dddw.autohscroll", w, 30);
    yesNo(context, L"dddw.autoretrieve", w, 20);
    yesNo(context, L"dddw.useasborder", w, 21);
    // The case bits sit at 27 and 26 for this style. As in the ddlb, nothing is written when both
    // are clear.
    if ((w >> 27) & 1) gvWriteText(context, L"dddw.case=upper ");
    else if ((w >> 26) & 1) gvWriteText(context, L"dddw.case=lower ");
    if (s && s->dataColumn) {
      gvWriteText(context, L"dddw.datacolumn=");
      gvWriteText(context, s->dataColumn);
      gvWriteChar(context, L' ');
    }
    if (s && s->displayColumn) {
      gvWriteText(context, L"dddw.displaycolumn=");
      gvWriteText(context, s->displayColumn);
      gvWriteChar(context, L' ');
    }
    yesNo(context, L"dddw.hscrollbar", w, 25);
    yesNo(context, L"dddw.hsplitscroll", w, 24);
    gvWriteFormat(context, L"dddw.imemode=%d ", r->imeMode);
    gvWriteFormat(context, L"dddw.limit=%d ", r->limit);
    if (s && s->name) {
      gvWriteText(context, L"dddw.name=");
      gvWriteText(context, s->name);
      gvWriteChar(context, L' ');
    }
    yesNo(context, L"dddw.nilisnull", w, 23);
    // Both numbers come from the block. percentwidth is written even when 0, but a lines value of
    // 0 is left out.
    if (s) {
      gvWriteFormat(context, L"dddw.percentwidth=%d ", s->percentWidth);
      if (s->lines) gvWriteFormat(context, L"dddw.lines=%d ", s->lines);
    }
    yesNo(context, L"dddw.required", w, 22);
    yesNo(context, L"dddw.showlist", w, 28);
    yesNo(context, L"dddw.vscrollbar", w, 29);
  } else if (w & GV_EDIT_STYLE_EDITMASK) {
    auto* s = static_cast<const GVEditMaskSettings*>(block);
    // Written in both states, and as no when there is no block. The edit, rich edit and ink edit
    // styles write only the no.
    gvWriteText(context, s && s->focusRectangle ? L"editmask.focusrectangle=yes " : L"editmask.focusrectangle=no ");
    yesNo(context, L"editmask.autoskip", w, 30);
    yesNo(context, L"editmask.required", w, 31);
    yesNo(context, L"editmask.readonly", w, 28);
    yesNo(context, L"editmask.codetable", w, 27);
    yesNo(context, L"editmask.ddcalendar", w, 25);
    // The calendar attributes are written only while bit 25, written above as ddcalendar, is set.
    // Each colour is compared with a fixed number and left out when equal: a textColor of
    // 0x2000000 writes nothing, while 255 writes "editmask.ddcal_textcolor=255 ". A change to one
    // of these numbers changes which colours appear in the text.
    if (s && ((w >> 25) & 1)) {
      if (s->calendarFlags & 1) gvWriteText(context, L"editmask.ddcal_alignright=yes ");
      if (s->textColor != 0x2000000) gvWriteFormat(context, L"editmask.ddcal_textcolor=%d ", s->textColor);
      if (s->backColor != 0x40000000) gvWriteFormat(context, L"editmask.ddcal_backcolor=%d ", s->backColor);
      if (s->titleTextColor != 0x800000E)
        gvWriteFormat(context, L"editmask.ddcal_titletextcolor=%d ", s->titleTextColor);
      if (s->titleBackColor != 0x800000D)
        gvWriteFormat(context, L"editmask.ddcal_titlebackcolor=%d ", s->titleBackColor);
      if (s->trailingTextColor != 0x8000011)
        gvWriteFormat(context, L"editmask.ddcal_trailingtextcolor=%d ", s->trailingTextColor);
    }
    yesNo(context, L"editmask.spin", w, 29);
    yesNo(context, L"editmask.useformat", w, 26);
    // The increment and range are written only while bit 29, written above as spin, is set. The
    // mask after them depends on the block alone.
    if (s && ((w >> 29) & 1)) {
      gvWriteFormat(context, L"editmask.spinincr=%d ", s->spinIncrement);
      if (s->spinRange) quoted(context, L"editmask.spinrange", s->spinRange);
    }
    if (s) gvWriteAttribute(context, s->mask, L"editmask.mask");
    gvWriteFormat(context, L"editmask.imemode=%d ", r->imeMode);
    yesNo(context, L"editmask.useellipsis", w, 24);
  }
}

}  // namespace

int GVColumnGob::WriteSyntax(GVWriteContext* context) {
  auto* r = reinterpret_cast<GVColumnGobRecord*>(Record());
  if (!context || !r || !context->instance) return 0;
  GVTableData* data = context->instance->rowData;
  // columnNumber is used as an index into the table's columns, so it must lie from 1 to
  // slotsPerRow - 1; with slotsPerRow 4, the numbers 1 to 3 pass and 4 is refused. This check and
  // the next come before the opening word, so a refused column leaves no half-written section.
  if (!data || r->columnNumber < 1 || r->columnNumber >= data->slotsPerRow) return 0;
  // The id in the text is the number the table keeps for the column, which may differ from the
  // slot index in the record. A column whose number is below 1 is not written.
  const int32_t number = data->columns[r->columnNumber].number;
  if (number < 1) return 0;
  gvWriteText(context, L"column(");
  gvGobWriteCommonAttributes(context, &r->head);
  gvWriteFormat(context, L"id=%d ", number);
  // Left out when a detail holds one row. The record counts from 0 and the text from 1, so a
  // rowInDetail of 0 is written as 1.
  if (context->instance->rowsPerDetail != 1)
    gvWriteFormat(context, L"row_in_detail=%ld ", static_cast<long>(r->rowInDetail + 1));
  writeBox(context, r);
  gvWriteAttribute(context, r->color, L"color");
  gvWriteAttribute(context, r->border, L"border");
  gvWriteAttribute(context, r->alignment, L"alignment");
  gvWriteAttribute(context, r->format, L"format");
  gvWriteAttribute(context, r->protect, L"protect");
  if (r->columnFlags & GV_COLUMN_BITMAPNAME) gvWriteText(context, L"bitmapname=yes ");
  if (r->accelerator) {
    // The record holds a single character; the array makes it a terminated string for
    // gvWriteQuoted. An accelerator of 0 means none and is skipped.
    const wchar_t accelerator[2] = {static_cast<wchar_t>(r->accelerator), 0};
    gvWriteQuoted(context, L"accelerator", accelerator);
  }
  writeHtml(context, r);
  if (r->editName) gvWriteQuoted(context, L"edit.name", r->editName);
  writeEditStyle(context, r);
  // The whole ink group depends on the block: without one none of it is written, and with one
  // every value is, including zeros.
  if (auto* ink = static_cast<const GVColumnInkSettings*>(r->inkSettings)) {
    yesNo(context, L"ink.ignorepressure", ink->flags, 2);
    yesNo(context, L"ink.fittocurve", ink->flags, 1);
    yesNo(context, L"ink.antialiased", ink->flags, 0);
    gvWriteFormat(context, L"ink.color=%d ", ink->color);
    gvWriteFormat(context, L"ink.width=%d ", ink->width);
    gvWriteFormat(context, L"ink.height=%d ", ink->height);
    gvWriteFormat(context, L"ink.pentip=%d ", ink->penTip);
    gvWriteFormat(context, L"ink.transparency=%d ", ink->transparency);
    gvWriteFormat(context, L"ink.rasteroperation=%d ", ink->rasterOperation);
  }
  // These bit numbers index columnFlags, the same word that is tested through the GV_COLUMN_ masks
  // around them, so a new flag must not take bits 7, 6 or 4.
  yesNo(context, L"criteria.required", r->columnFlags, 7);
  yesNo(context, L"criteria.override_edit", r->columnFlags, 6);
  yesNo(context, L"crosstab.repeat", r->columnFlags, 4);
  if (r->columnFlags & GV_COLUMN_LINEREMOVE) gvWriteText(context, L"lineremove=yes ");
  if (r->columnFlags & GV_COLUMN_MULTILINE) gvWriteText(context, L"multiline=yes ");
  writeWidthAutosize(context, r->gridBits, r->head.flags);
  if (background_) background_->WriteSyntax(context);
  if (effects_) effects_->WriteSyntax(context);
  if (Tooltip()) Tooltip()->WriteSyntax(context);
  if (font_) font_->WriteSyntax(context);
  // A column states its tab sequence in every case, with the "none" value written as 0. The text,
  // compute, bitmap and button writers leave the attribute out instead.
  gvWriteFormat(context, L"tabsequence=%d ", r->tabSequence == GV_TAB_SEQUENCE_NONE ? 0 : r->tabSequence);
  writeAccessibleNames(context, r);
  if (r->accessibleRole) writeNumber(context, L"accessiblerole=%ld ", r->accessibleRole);
  EndSection(context);
  return 0;
}

// --- shapes -------------------------------------------------------------------------------

GVShapeGob::GVShapeGob(GVGobRecord* record, GVGobBackground* background, GVPenBlock* pen, GVBrushBlock* brush)
    : GVGob(record) {
  // The macro and the line's constructor pass null blocks when there is no record, so nothing may
  // be built from them.
  if (!record) return;
  background_ = &backgroundObject_.emplace(record, background);
  // The brush is optional: a line passes null, and WriteClosedShapeHead tests brush_ before using
  // it. Background and pen are made for every shape that has a record.
  if (brush) brush_ = &brushObject_.emplace(record, brush);
  pen_ = &penObject_.emplace(record, pen);
}

// Writes the part that ellipse, rectangle and round rectangle have in common and leaves the
// section open. The caller adds the box and any attributes of its own, then calls EndSection.
void GVShapeGob::WriteClosedShapeHead(GVWriteContext* context, const wchar_t* opening) {
  gvWriteText(context, opening);
  gvGobWriteCommonAttributes(context, Record());
  if (pen_) pen_->WriteSyntax(context);
  if (brush_) brush_->WriteSyntax(context);
  if (Tooltip()) Tooltip()->WriteSyntax(context);
  if (background_) background_->WriteSyntax(context);
}

// withBrush only picks the value at run time. The expression still names the brush member, so a
// record type used here must have one even if false is passed.
#define GV_SHAPE_BASE(Record, withBrush)                                                \
  GVShapeGob(record, record ? &reinterpret_cast<Record*>(record)->background : nullptr, \
             record ? &reinterpret_cast<Record*>(record)->pen : nullptr,                \
             record&& withBrush ? &reinterpret_cast<Record*>(record)->brush : nullptr)

GVEllipseGob::GVEllipseGob(GVGobRecord* record) : GV_SHAPE_BASE(GVEllipseGobRecord, true) {}
GVRectGob::GVRectGob(GVGobRecord* record) : GV_SHAPE_BASE(GVRectGobRecord, true) {}
GVRoundRectGob::GVRoundRectGob(GVGobRecord* record) : GV_SHAPE_BASE(GVRoundRectGobRecord, true) {}
// Spelled out without the macro so that the line's record needs no brush member; the null at the
// end means no brush object is made.
GVLineGob::GVLineGob(GVGobRecord* record)
    : GVShapeGob(record, record ? &reinterpret_cast<GVLineGobRecord*>(record)->background : nullptr,
                 record ? &reinterpret_cast<GVLineGobRecord*>(record)->pen : nullptr, nullptr) {}

#undef GV_SHAPE_BASE

int GVEllipseGob::WriteSyntax(GVWriteContext* context) {
  auto* r = reinterpret_cast<GVEllipseGobRecord*>(Record());
  if (!context || !r) return 0;
  WriteClosedShapeHead(context, L"ellipse(");
  writeBox(context, r);
  EndSection(context);
  return 0;
}

int GVRectGob::WriteSyntax(GVWriteContext* context) {
  auto* r = reinterpret_cast<GVRectGobRecord*>(Record());
  if (!context || !r) return 0;
  WriteClosedShapeHead(context, L"rectangle(");
  writeBox(context, r);
  EndSection(context);
  return 0;
}

int GVRoundRectGob::WriteSyntax(GVWriteContext* context) {
  auto* r = reinterpret_cast<GVRoundRectGobRecord*>(Record());
  if (!context || !r) return 0;
  WriteClosedShapeHead(context, L"roundrectangle(");
  writeBox(context, r);
  gvWriteAttribute(context, r->ellipseHeight, L"ellipseheight");
  gvWriteAttribute(context, r->ellipseWidth, L"ellipsewidth");
  EndSection(context);
  return 0;
}

// The order here is background, tooltip, pen, unlike the closed shapes, where the pen comes first,
// so the shared head is not used. The position is two end points instead of a box.
int GVLineGob::WriteSyntax(GVWriteContext* context) {
  auto* r = reinterpret_cast<GVLineGobRecord*>(Record());
  if (!context || !r) return 0;
  gvWriteText(context, L"line(");
  gvGobWriteCommonAttributes(context, &r->head);
  if (background_) background_->WriteSyntax(context);
  if (Tooltip()) Tooltip()->WriteSyntax(context);
  if (pen_) pen_->WriteSyntax(context);
  gvWriteAttribute(context, r->x1, L"x1");
  gvWriteAttribute(context, r->y1, L"y1");
  gvWriteAttribute(context, r->x2, L"x2");
  gvWriteAttribute(context, r->y2, L"y2");
  EndSection(context);
  return 0;
}

// Answers 1 or 0 and never fails: a null button, one without a record or a gob of another kind
// counts as not enabled.
int gvButtonIsEnabled(GVInstance* instance, GVGob* button) {
  GVGobRecord* object = button ? button->Record() : nullptr;
  // The kind must be checked before the cast below, since buttonFlags and enabled exist only in a
  // button's record.
  if (!object || object->kind != GV_GOB_BUTTON) return 0;
  auto* record = reinterpret_cast<GVButtonGobRecord*>(object);
  // The flag answers when there is no expression, and also when there is an expression but no
  // instance to evaluate it in.
  if (!record->enabled || !instance) return (record->buttonFlags & GV_BUTTON_ENABLED) ? 1 : 0;
  const GVTableData* data = instance->rowData;
  // The scope has to exist before gvAttrLong runs, so that the expression is evaluated for the
  // current row. With no row data, or a currentRow of -1, row 0 is used.
  GVEvalRowScope scope(instance, data && data->currentRow >= 0 ? data->currentRow : 0);
  // Any nonzero result, a negative one included, counts as enabled.
  return gvAttrLong(instance, record->enabled) != 0 ? 1 : 0;
}
