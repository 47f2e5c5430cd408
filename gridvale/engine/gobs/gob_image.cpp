// Gob chains, kind parts and attribute blocks of the binary object image.
//
// A gob block starts with the 88-byte common part (next, previous, name, visible,
// band, tag, pointer, a zero word, kind, flags, the 13 tooltip values) and goes on
// with the kind part at offset 88. Attribute values are expression references,
// names and texts string references. Offsets below are from the block's start.
#include "gobs/gob_base.h"
#include "gobs/gob_image.h"

#include <stddef.h>

#include <type_traits>

#include "expr/expr_image.h"
#include "gobs/gob_embedded.h"
#include "gobs/gob_nested.h"
#include "gobs/report_requests.h"
#include "core/band_record.h"
#include "expr/syntax_context.h"

namespace {

using W = GVImageWriter;
using R = GVImageReader;
using V = GVImageView;
using B = GVImageBlock;

// --- attribute blocks --------------------------------------------------------------------

void putExpr(W* w, const B& b, uint32_t offset, const GVExprNode* value) {
  w->Put32(b, offset, gvObjectImageWriteExpr(w, value));
}

// Every node a gob holds is an attribute value.
GVExprNode* getExpr(R* r, const V& v, uint32_t offset) {
  const uint32_t ref = v.Ref(offset);
  return ref ? gvObjectImageReadExpr(r, ref) : nullptr;
}

void putExprs(W* w, const B& b, uint32_t offset, GVExprNode* const* values, int count) {
  for (int i = 0; i < count; ++i) putExpr(w, b, offset + 4 * i, values[i]);
}

void getExprs(R* r, const V& v, uint32_t offset, GVExprNode** values, int count) {
  for (int i = 0; i < count && !r->Failed(); ++i) values[i] = getExpr(r, v, offset + 4 * i);
}

// A gob's link record is stored as the named-expression list it is laid out as.
static_assert(offsetof(GVHtmlLink, entries) == offsetof(GVNamedExprList, entries) &&
                  sizeof(GVHtmlLinkEntry) == sizeof(GVNamedExpr) &&
                  offsetof(GVHtmlLink, count) == offsetof(GVNamedExprList, count),
              "link records are named-expression lists");

// Each block layout below is written once, as a template over the direction: Out
// puts every field at its offset, In reads it back in the same order (the order in
// which shared records are met decides their references).
struct Out {
  W* w;
  const B& b;

  void expr(uint32_t offset, const GVExprNode* value) { putExpr(w, b, offset, value); }
  void exprs(uint32_t offset, GVExprNode* const* values, int count) { putExprs(w, b, offset, values, count); }
  void text(uint32_t offset, const wchar_t* value) { w->Put32(b, offset, w->AddString(value)); }
  void font(uint32_t offset, const GVFontRecord* value) { w->Put32(b, offset, gvFontImageWrite(w, value)); }
  void link(uint32_t offset, const GVHtmlLink* value) {
    w->Put32(b, offset, gvObjectImageWriteNamedExpressions(w, reinterpret_cast<const GVNamedExprList*>(value)));
  }
  void nestArguments(uint32_t offset, const GVExprArray* value) {
    w->Put32(b, offset, gvObjectImageWriteNestArguments(w, value));
  }
  template <class T>
  void u16(uint32_t offset, T value) {
    w->Put16(b, offset, static_cast<uint16_t>(value));
  }
  template <class T>
  void i16(uint32_t offset, T value) {
    u16(offset, value);
  }
  template <class T>
  void u32(uint32_t offset, T value) {
    w->Put32(b, offset, static_cast<uint32_t>(value));
  }
  template <class T>
  void i32(uint32_t offset, T value) {
    u32(offset, value);
  }
  // Stored, but found again after a load rather than read back.
  template <class T>
  void i16Unread(uint32_t offset, T value) {
    u16(offset, value);
  }
  void u8(uint32_t offset, uint8_t value) { w->Put8(b, offset, value); }
};

struct In {
  R* r;
  const V& v;

  void expr(uint32_t offset, GVExprNode*& value) { value = getExpr(r, v, offset); }
  void exprs(uint32_t offset, GVExprNode** values, int count) { getExprs(r, v, offset, values, count); }
  void text(uint32_t offset, wchar_t*& value) { value = r->ReadText(v.Ref(offset)); }
  void font(uint32_t offset, GVFontRecord*& value) { value = gvFontImageRead(r, v.Ref(offset)); }
  void link(uint32_t offset, GVHtmlLink*& value) {
    value = reinterpret_cast<GVHtmlLink*>(gvObjectImageReadNamedExpressions(r, v.Ref(offset)));
  }
  void nestArguments(uint32_t offset, GVExprArray*& value) { value = gvObjectImageReadNestArguments(r, v.Ref(offset)); }
  template <class T>
  void u16(uint32_t offset, T& value) {
    value = static_cast<T>(v.U16(offset));
  }
  template <class T>
  void i16(uint32_t offset, T& value) {
    value = static_cast<T>(v.I16(offset));
  }
  template <class T>
  void u32(uint32_t offset, T& value) {
    value = static_cast<T>(v.U32(offset));
  }
  template <class T>
  void i32(uint32_t offset, T& value) {
    value = static_cast<T>(v.I32(offset));
  }
  template <class T>
  void i16Unread(uint32_t, T& value) {
    value = 0;
  }
  void u8(uint32_t offset, uint8_t& value) { value = v.U8(offset); }
};

// `Rec` is the record type with the constness of the direction's record.
template <class Io, class Rec>
using RecordOf = std::conditional_t<std::is_same_v<Io, Out>, const Rec, Rec>;

// The record of kind `Rec` behind a generic pointer, for the direction `Io`.
template <class Rec, class Io, class P>
RecordOf<Io, Rec>& recordAs(P* p) {
  return *reinterpret_cast<RecordOf<Io, Rec>*>(p);
}

// The gob background group (52 bytes used of its 88): the mode, then the twelve slots.
template <class Io, class G>
void gobBackground(Io& io, uint32_t offset, G& group) {
  io.expr(offset, group.mode);
  io.exprs(offset + 4, group.slot, GV_BG_SLOT_COUNT);
}

template <class Io, class E>
void effects(Io& io, uint32_t offset, E& effects) {
  io.expr(offset, effects.transparency);
  io.expr(offset + 4, effects.blur);
}

// Pen (20 bytes): style, width, colour, a zero word, the changed mark.
template <class Io, class P>
void pen(Io& io, uint32_t offset, P& pen) {
  io.expr(offset, pen.style);
  io.expr(offset + 4, pen.width);
  io.expr(offset + 8, pen.color);
  io.u16(offset + 16, pen.changed);
}

// Brush (8 bytes in the image, 16 in memory): hatch, colour.
template <class Io, class Br>
void brush(Io& io, uint32_t offset, Br& brush) {
  io.expr(offset, brush.hatch);
  io.expr(offset + 4, brush.color);
}

// Font (60 bytes): the slots, then the two kept words and the in-use mark.
template <class Io, class F>
void fontLayout(Io& io, F& font) {
  io.exprs(0, font.slot, GV_FONT_SLOT_COUNT);
  io.u16(52, font.word1);
  io.u16(54, font.inUse);
  io.u32(56, font.word2);
}

// --- kind parts ----------------------------------------------------------------------------

// Bitmap (kind 0).
template <class Io, class G>
void bitmapPart(Io& io, G& g) {
  io.expr(88, g.fileName);
  io.expr(92, g.x);
  io.expr(96, g.y);
  io.expr(100, g.height);
  io.expr(104, g.width);
  io.expr(108, g.stretch);
  io.expr(112, g.invert);
  io.expr(116, g.border);
  io.expr(120, g.transparentColor);
  effects(io, 124, g.effects);
  io.expr(132, g.rotation);
  io.expr(136, g.page);
  io.link(140, g.htmlLink);
  io.expr(144, g.appendedHtml);
  io.expr(152, g.accessibleName);
  io.expr(156, g.accessibleDescription);
  io.i32(160, g.accessibleRole);
  io.u16(164, g.bitmapFlags);
  io.i16(166, g.tabSequence);
  io.expr(168, g.enabled);
}

// Column edit-style settings, by the style bit in the order the styles are tested.
enum class EditBlock { None, Dddw, Edit, RichEdit, InkEdit, EditMask, CheckBox };

EditBlock editBlockOf(uint32_t editStyle) {
  if (editStyle & GV_EDIT_STYLE_DDDW) return EditBlock::Dddw;
  if (editStyle & GV_EDIT_STYLE_EDIT) return EditBlock::Edit;
  if (editStyle & GV_EDIT_STYLE_RICHEDIT) return EditBlock::RichEdit;
  if (editStyle & GV_EDIT_STYLE_INKEDIT) return EditBlock::InkEdit;
  if (editStyle & GV_EDIT_STYLE_EDITMASK) return EditBlock::EditMask;
  if (editStyle & GV_EDIT_STYLE_CHECKBOX) return EditBlock::CheckBox;
  return EditBlock::None;
}

uint32_t editBlockBytes(EditBlock kind) {
  switch (kind) {
    case EditBlock::Dddw:
      return 20;
    case EditBlock::Edit:
      return 8;
    case EditBlock::RichEdit:
      return 2;
    case EditBlock::InkEdit:
      return 16;
    case EditBlock::EditMask:
      return 36;
    case EditBlock::CheckBox:
      return 16;
    default:
      return 0;
  }
}

size_t editRecordBytes(EditBlock kind) {
  switch (kind) {
    case EditBlock::Dddw:
      return sizeof(GVDddwSettings);
    case EditBlock::Edit:
      return sizeof(GVEditSettings);
    case EditBlock::RichEdit:
      return sizeof(GVRichEditSettings);
    case EditBlock::InkEdit:
      return sizeof(GVInkEditSettings);
    case EditBlock::EditMask:
      return sizeof(GVEditMaskSettings);
    case EditBlock::CheckBox:
      return sizeof(GVCheckboxSettings);
    default:
      return 0;
  }
}

// The settings block of `kind`; `settings` is const void* when writing, void* when reading.
template <class Io, class P>
void editSettingsLayout(Io& io, EditBlock kind, P* settings) {
  switch (kind) {
    case EditBlock::Dddw: {
      auto& s = recordAs<GVDddwSettings, Io>(settings);
      io.text(0, s.name);
      io.text(4, s.displayColumn);
      io.text(8, s.dataColumn);
      io.i16(12, s.percentWidth);
      io.i16(14, s.lines);
      // The looked-up column numbers are found again once the drop-down is loaded.
      io.i16Unread(16, s.displayColumnNumber);
      io.i16Unread(18, s.dataColumnNumber);
      break;
    }
    case EditBlock::Edit: {
      auto& s = recordAs<GVEditSettings, Io>(settings);
      io.expr(0, s.format);
      io.u16(4, s.focusRectangle);
      break;
    }
    case EditBlock::RichEdit:
      io.u16(0, recordAs<GVRichEditSettings, Io>(settings).focusRectangle);
      break;
    case EditBlock::InkEdit: {
      auto& s = recordAs<GVInkEditSettings, Io>(settings);
      io.text(0, s.factoid);
      io.i32(4, s.recognitionTimer);
      io.i16(8, s.inkMode);
      io.i16(10, s.unused);
      io.i16(12, s.zoomFactor);
      io.u16(14, s.flags);
      break;
    }
    case EditBlock::EditMask: {
      auto& s = recordAs<GVEditMaskSettings, Io>(settings);
      io.expr(0, s.mask);
      io.text(4, s.spinRange);
      io.u16(8, s.focusRectangle);
      io.i16(10, s.spinIncrement);
      io.i32(12, s.textColor);
      io.i32(16, s.titleTextColor);
      io.i32(20, s.trailingTextColor);
      io.i32(24, s.backColor);
      io.i32(28, s.titleBackColor);
      io.u16(32, s.calendarFlags);
      break;
    }
    case EditBlock::CheckBox: {
      auto& s = recordAs<GVCheckboxSettings, Io>(settings);
      io.text(0, s.text);
      io.text(4, s.on);
      io.text(8, s.off);
      io.text(12, s.other);
      break;
    }
    default:
      break;
  }
}

uint32_t writeEditSettings(W* w, uint32_t editStyle, const void* settings) {
  const EditBlock kind = editBlockOf(editStyle);
  if (!settings || kind == EditBlock::None) return 0;
  B b = w->AddBlock(settings, GVImageKind::EditSettings, editBlockBytes(kind));
  if (b.existing) return b.ref;
  Out out{w, b};
  editSettingsLayout(out, kind, settings);
  return b.ref;
}

void* readEditSettings(R* r, uint32_t ref, uint32_t editStyle) {
  const EditBlock kind = editBlockOf(editStyle);
  if (kind == EditBlock::None) {
    // Drop-down lists and radio buttons keep no settings block.
    if (ref) r->Fail(L"A column of the object image has settings its edit style does not take.");
    return nullptr;
  }
  if (r->Lookup(ref, GVImageKind::EditSettings, editBlockBytes(kind), false, nullptr) != R::Look::Fresh) return nullptr;
  GVImageBuild build(*r, ref);
  const V v = build.View();
  void* settings = r->Alloc(editRecordBytes(kind));
  if (!settings) return nullptr;
  In in{r, v};
  editSettingsLayout(in, kind, settings);
  if (r->Failed()) return nullptr;
  build.Done(settings);
  return settings;
}

// Ink settings (20 bytes): colour, height, width, pen tip, transparency, raster
// operation, flags.
template <class Io, class S>
void inkSettingsLayout(Io& io, S& s) {
  io.i32(0, s.color);
  io.i32(4, s.height);
  io.i32(8, s.width);
  io.i16(12, s.penTip);
  io.i16(14, s.transparency);
  io.i16(16, s.rasterOperation);
  io.u16(18, s.flags);
}

uint32_t writeInkSettings(W* w, const GVColumnInkSettings* s) {
  B b = w->AddBlock(s, GVImageKind::InkSettings, 20);
  if (b.existing) return b.ref;
  Out out{w, b};
  inkSettingsLayout(out, *s);
  return b.ref;
}

GVColumnInkSettings* readInkSettings(R* r, uint32_t ref) {
  if (r->Lookup(ref, GVImageKind::InkSettings, 20, false, nullptr) != R::Look::Fresh) return nullptr;
  GVImageBuild build(*r, ref);
  const V v = build.View();
  auto* s = static_cast<GVColumnInkSettings*>(r->Alloc(sizeof(GVColumnInkSettings)));
  if (!s) return nullptr;
  In in{r, v};
  inkSettingsLayout(in, *s);
  build.Done(s);
  return s;
}

// The column's settings block at 256, written and read by its edit style (read at 232).
void editSettingsField(Out& out, uint32_t offset, uint32_t editStyle, const void* settings) {
  out.w->Put32(out.b, offset, writeEditSettings(out.w, editStyle, settings));
}

void editSettingsField(In& in, uint32_t offset, uint32_t editStyle, void*& settings) {
  settings = readEditSettings(in.r, in.v.Ref(offset), editStyle);
}

// Column (kind 1). The IME mode (264) and the grid width-mode bits (268) sit in bytes
// the layout leaves zero, so that a loaded column keeps what its source said.
template <class Io, class G>
void columnPart(Io& io, G& g) {
  io.font(88, g.font);
  gobBackground(io, 92, g.background);
  io.expr(180, g.color);
  effects(io, 184, g.effects);
  io.expr(192, g.x);
  io.expr(196, g.y);
  io.expr(200, g.height);
  io.expr(204, g.width);
  io.expr(208, g.alignment);
  io.expr(212, g.border);
  io.expr(216, g.format);
  io.expr(220, g.protect);
  io.i32(224, g.rowInDetail);
  io.i16(228, g.columnNumber);
  io.i16(230, g.tabSequence);
  io.u32(232, g.editStyle);
  io.link(236, g.htmlLink);
  io.expr(240, g.valueIsHtml);
  io.expr(244, g.appendedHtml);
  io.text(252, g.editName);
  editSettingsField(io, 256, g.editStyle, g.editSettings);
  io.i16(260, g.limit);
  io.i16(262, g.editIndex);
  io.i16(264, g.imeMode);
  io.u32(268, g.gridBits);
  io.u16(272, g.accelerator);
  io.u16(276, g.columnFlags);
  io.expr(280, g.accessibleName);
  io.expr(284, g.accessibleDescription);
  io.i32(288, g.accessibleRole);
}

void columnKindPart(Out& out, const GVColumnGobRecord& g) {
  columnPart(out, g);
  // Ink settings belong to ink-edit columns with their settings block only.
  if ((g.editStyle & GV_EDIT_STYLE_INKEDIT) && editBlockOf(g.editStyle) == EditBlock::InkEdit && g.editSettings &&
      g.inkSettings)
    out.w->Put32(out.b, 292, writeInkSettings(out.w, static_cast<const GVColumnInkSettings*>(g.inkSettings)));
}

void columnKindPart(In& in, GVColumnGobRecord& g) {
  columnPart(in, g);
  // A spin control and a drop-down calendar exclude each other.
  constexpr uint32_t kSpin = 1u << 29, kCalendar = 1u << 25;
  if (editBlockOf(g.editStyle) == EditBlock::EditMask && (g.editStyle & kSpin)) g.editStyle &= ~kCalendar;
  g.inkSettings = nullptr;
  if (const uint32_t ink = in.v.Ref(292)) {
    if (editBlockOf(g.editStyle) == EditBlock::InkEdit && g.editSettings) g.inkSettings = readInkSettings(in.r, ink);
    else in.r->Fail(L"A column of the object image has ink settings without an ink edit style.");
  }
}

// Computed field (kind 2). Crosstab repeat (242), line remove (244), the grid
// width-mode bits (246) and multi-line (248) sit in bytes the layout leaves zero.
template <class Io, class G>
void computePart(Io& io, G& g) {
  io.font(88, g.font);
  gobBackground(io, 92, g.background);
  io.expr(180, g.color);
  effects(io, 184, g.effects);
  io.expr(192, g.x);
  io.expr(196, g.y);
  io.expr(200, g.height);
  io.expr(204, g.width);
  io.expr(208, g.format);
  io.expr(212, g.expression);
  io.expr(216, g.alignment);
  io.expr(220, g.border);
  io.link(224, g.htmlLink);
  io.expr(228, g.valueIsHtml);
  io.expr(232, g.appendedHtml);
  io.u16(240, g.id);
  io.u16(242, g.crosstabRepeat);
  io.u16(244, g.lineRemove);
  io.u16(246, g.reserved2);
  io.u16(248, g.multiLine);
  io.i16(250, g.tabSequence);
  io.expr(252, g.accessibleName);
  io.expr(256, g.accessibleDescription);
  io.i32(260, g.accessibleRole);
  io.expr(264, g.enabled);
}

// Ellipse (3), rectangle (5) and round rectangle (6): pen 88, brush 108, background
// 116, box 204-216; the round rectangle's corner at 220 and 224.
template <class Io, class G>
void closedShapePart(Io& io, G& g) {
  pen(io, 88, g.pen);
  brush(io, 108, g.brush);
  gobBackground(io, 116, g.background);
  io.expr(204, g.x);
  io.expr(208, g.y);
  io.expr(212, g.height);
  io.expr(216, g.width);
}

template <class Io, class G>
void roundRectPart(Io& io, G& g) {
  closedShapePart(io, g);
  io.expr(220, g.ellipseHeight);
  io.expr(224, g.ellipseWidth);
}

// Line (4): background 88, pen 176, the end points at 196-208.
template <class Io, class G>
void linePart(Io& io, G& g) {
  gobBackground(io, 88, g.background);
  pen(io, 176, g.pen);
  io.expr(196, g.x1);
  io.expr(200, g.y1);
  io.expr(204, g.x2);
  io.expr(208, g.y2);
}

// Text (7).
template <class Io, class G>
void textPart(Io& io, G& g) {
  io.font(88, g.font);
  gobBackground(io, 92, g.background);
  io.expr(180, g.color);
  effects(io, 184, g.effects);
  io.expr(192, g.alignment);
  io.expr(196, g.border);
  io.expr(200, g.x);
  io.expr(204, g.y);
  io.expr(208, g.height);
  io.expr(212, g.width);
  io.expr(216, g.text);
  io.link(220, g.htmlLink);
  io.expr(224, g.valueIsHtml);
  io.expr(228, g.appendedHtml);
  io.expr(232, g.accessibleName);
  io.expr(236, g.accessibleDescription);
  io.i32(240, g.accessibleRole);
  io.expr(244, g.enabled);
  io.i16(248, g.tabSequence);
}

// Group box (14).
template <class Io, class G>
void groupBoxPart(Io& io, G& g) {
  io.font(88, g.font);
  gobBackground(io, 92, g.background);
  io.expr(180, g.color);
  effects(io, 184, g.effects);
  io.expr(196, g.border);
  io.expr(200, g.x);
  io.expr(204, g.y);
  io.expr(208, g.height);
  io.expr(212, g.width);
  io.expr(216, g.text);
  io.expr(220, g.accessibleName);
  io.expr(224, g.accessibleDescription);
  io.i32(228, g.accessibleRole);
}

// Button (13). Transparent colour, rotation and page are kept at 232-240, which the
// record's layout leaves free in the image, so that every attribute survives a load;
// the cached picture (244) never is.
template <class Io, class G>
void buttonPart(Io& io, G& g) {
  io.font(88, g.font);
  gobBackground(io, 92, g.background);
  io.expr(180, g.color);
  effects(io, 184, g.effects);
  io.expr(192, g.action);
  io.expr(196, g.border);
  io.expr(200, g.vTextAlign);
  io.expr(204, g.hTextAlign);
  io.expr(208, g.fileName);
  io.expr(212, g.x);
  io.expr(216, g.y);
  io.expr(220, g.height);
  io.expr(224, g.width);
  io.expr(228, g.text);
  io.expr(232, g.transparentColor);
  io.expr(236, g.rotation);
  io.expr(240, g.page);
  io.u16(248, g.buttonFlags);
  io.i16(250, g.tabSequence);
  io.expr(256, g.accessibleName);
  io.expr(260, g.accessibleDescription);
  io.i32(264, g.accessibleRole);
  io.expr(268, g.enabled);
}

// Nested report (11): the 58-byte part, the record's own layout.
template <class Io, class G>
void reportPart(Io& io, G& g) {
  io.expr(88, g.x);
  io.expr(92, g.y);
  io.expr(96, g.height);
  io.expr(100, g.width);
  io.expr(104, g.border);
  io.text(108, g.criteria);
  io.text(112, g.dataObject);
  io.i32(116, g.lastRow);
  io.nestArguments(120, g.arguments);
  io.i16(124, g.reportNumber);
  io.u16(126, g.reportFlags);
  io.expr(128, g.accessibleName);
  io.expr(132, g.accessibleDescription);
  io.i32(136, g.accessibleRole);
  io.expr(140, g.enabled);
  io.i16(144, g.tabSequence);
}

// OLE object (12): the record's own layout; the stored data, the per-row objects
// and the link texts are not part of the image.
template <class Io, class G>
void olePart(Io& io, G& g) {
  io.expr(88, g.x);
  io.expr(92, g.y);
  io.expr(96, g.height);
  io.expr(100, g.width);
  io.expr(104, g.border);
  io.expr(108, g.groupBy);
  io.expr(112, g.target);
  io.i32(128, g.activation);
  io.i32(132, g.displayType);
  io.i32(136, g.contentsAllowed);
  io.i32(140, g.linkUpdateOptions);
  io.i32(144, g.binaryIndex);
  io.i32(148, g.firstAggregate);
  io.i32(152, g.aggregateEnd);
  io.i16(164, g.range);
  io.u16(166, g.oleFlags);
  io.text(168, g.clientName);
  io.i16(176, g.oleKind);
  io.i16(178, g.tabSequence);
  io.expr(180, g.accessibleName);
  io.expr(184, g.accessibleDescription);
  io.i32(188, g.accessibleRole);
  io.expr(192, g.enabled);
  if constexpr (!std::is_const_v<G>) g.self = &g;
}

// Table blob (8): the 86-byte part, the record's own layout.
template <class Io, class G>
void tableBlobPart(Io& io, G& g) {
  io.expr(88, g.x);
  io.expr(92, g.y);
  io.expr(96, g.height);
  io.expr(100, g.width);
  io.text(104, g.table);
  io.text(108, g.keyClause);
  io.expr(112, g.templateName);
  io.expr(116, g.oleClass);
  io.expr(120, g.clientName);
  io.expr(124, g.border);
  io.i16(128, g.id);
  io.expr(132, g.accessibleName);
  io.expr(136, g.accessibleDescription);
  io.i32(140, g.accessibleRole);
  io.i32(144, g.fileType);
  io.i16(148, g.tabSequence);
  io.expr(150, g.enabled);
  io.u32(154, g.richEditFlags);
  io.u32(158, g.drawMode);
}

// Ink picture (15): the 152-byte part, the record's own layout.
template <class Io, class G>
void inkPicPart(Io& io, G& g) {
  io.expr(88, g.x);
  io.expr(92, g.y);
  io.expr(96, g.height);
  io.expr(100, g.width);
  io.text(104, g.table);
  io.text(108, g.keyClause);
  io.expr(112, g.backImage);
  io.expr(116, g.border);
  io.i16(120, g.id);
  io.i16(122, g.rowInDetail);
  io.i32(124, g.autoErase);
  io.i32(128, g.backColor);
  io.i16(132, g.collectionMode);
  io.i16(134, g.editMode);
  io.i32(136, g.dynamicRendering);
  io.i32(140, g.enabled);
  io.i32(144, g.eraserWidth);
  io.i32(148, g.highContrastInk);
  io.i32(152, g.inkEnabled);
  io.i32(156, g.marginX);
  io.i32(160, g.marginY);
  io.expr(164, g.pointer);
  io.i16(168, g.eraserMode);
  io.i16(170, g.pictureSizeMode);
  io.i32(172, g.antialiased);
  io.i32(176, g.ignorePressure);
  io.i32(180, g.inkColor);
  io.i32(184, g.inkHeight);
  io.i32(188, g.inkWidth);
  io.i16(192, g.penTip);
  io.i16(194, g.transparency);
  io.expr(204, g.accessibleName);
  io.expr(208, g.accessibleDescription);
  io.i32(212, g.accessibleRole);
}

// Crosstab definition (10): the three lists, the source names, the two aggregate
// words, the crosstab-only and dynamic bytes and the accessibility.
template <class Io, class G>
void crosstabPart(Io& io, G& g) {
  io.expr(88, g.columns);
  io.expr(92, g.rows);
  io.expr(96, g.values);
  io.text(100, g.sourceNames);
  io.i32(104, g.firstAggregate);
  io.i32(108, g.aggregateEnd);
  io.u8(112, g.crosstabOnly);
  io.u8(113, g.dynamic);
  io.expr(116, g.accessibleName);
  io.expr(120, g.accessibleDescription);
  io.i32(124, g.accessibleRole);
}

// A graph's display block (84 bytes): the font record's layout, then six values.
template <class Io, class D>
void graphDisplay(Io& io, uint32_t offset, D& d) {
  io.exprs(offset, d.font.slot, GV_FONT_SLOT_COUNT);
  io.u16(offset + 52, d.font.word1);
  io.u16(offset + 54, d.font.inUse);
  io.u32(offset + 56, d.font.word2);
  io.expr(offset + 60, d.backColor);
  io.expr(offset + 64, d.textColor);
  io.expr(offset + 68, d.alignment);
  io.expr(offset + 72, d.format);
  io.expr(offset + 76, d.autosize);
  io.expr(offset + 80, d.displayExpression);
}

// A graph's axis block (260 bytes): 23 values (the two date-time bounds are not
// kept), the axis and the label display blocks.
template <class Io, class A>
void graphAxis(Io& io, uint32_t offset, A& a) {
  for (int i = 0; i < GV_GAXIS_SLOT_COUNT; ++i)
    if (i != GV_GAXIS_MAXVALDATETIME && i != GV_GAXIS_MINVALDATETIME) io.expr(offset + 4 * i, a.slot[i]);
  graphDisplay(io, offset + 92, a.disp);
  graphDisplay(io, offset + 176, a.labelDisp);
}

// Graph (9): the 1166-byte part, the record's own layout; no built graph is kept.
template <class Io, class G>
void graphPart(Io& io, G& g) {
  io.expr(88, g.graphType);
  io.expr(92, g.x);
  io.expr(96, g.y);
  io.expr(100, g.height);
  io.expr(104, g.width);
  io.expr(108, g.color);
  io.expr(112, g.backColor);
  io.expr(116, g.shadeColor);
  io.expr(120, g.series);
  io.expr(124, g.seriesSort);
  io.expr(128, g.category);
  io.expr(132, g.categorySort);
  io.expr(136, g.values);
  io.expr(140, g.title);
  io.expr(144, g.plotNullData);
  io.expr(148, g.render3d);
  graphDisplay(io, 152, g.titleDisp);
  graphDisplay(io, 236, g.pieDisp);
  io.expr(320, g.border);
  graphAxis(io, 324, g.categoryAxis);
  graphAxis(io, 584, g.seriesAxis);
  graphAxis(io, 844, g.valuesAxis);
  io.expr(1104, g.perspective);
  io.expr(1108, g.rotation);
  io.expr(1112, g.elevation);
  io.expr(1116, g.depth);
  io.expr(1120, g.spacing);
  io.expr(1124, g.overlapPercent);
  io.expr(1128, g.legend);
  graphDisplay(io, 1132, g.legendDisp);
  io.i32(1216, g.firstAggregate);
  io.i32(1220, g.aggregateEnd);
  io.i16(1232, g.range);
  io.u16(1234, g.graphState);
  io.expr(1236, g.accessibleName);
  io.expr(1240, g.accessibleDescription);
  io.i32(1244, g.accessibleRole);
  io.expr(1248, g.enabled);
  io.i16(1252, g.tabSequence);
}

// The kinds whose records the engine builds; the others carry their common part only.
template <class Io, class Gob>
void kindPart(Io& io, Gob* g) {
  switch (g->kind) {
    case GV_GOB_BITMAP:
      bitmapPart(io, recordAs<GVBitmapGobRecord, Io>(g));
      break;
    case GV_GOB_COLUMN:
      columnKindPart(io, recordAs<GVColumnGobRecord, Io>(g));
      break;
    case GV_GOB_COMPUTE:
      computePart(io, recordAs<GVComputeGobRecord, Io>(g));
      break;
    case GV_GOB_ELLIPSE:
      closedShapePart(io, recordAs<GVEllipseGobRecord, Io>(g));
      break;
    case GV_GOB_LINE:
      linePart(io, recordAs<GVLineGobRecord, Io>(g));
      break;
    case GV_GOB_RECTANGLE:
      closedShapePart(io, recordAs<GVRectGobRecord, Io>(g));
      break;
    case GV_GOB_ROUNDRECTANGLE:
      roundRectPart(io, recordAs<GVRoundRectGobRecord, Io>(g));
      break;
    case GV_GOB_TEXT:
      textPart(io, recordAs<GVTextGobRecord, Io>(g));
      break;
    case GV_GOB_CROSSTAB:
      crosstabPart(io, recordAs<GVCrosstabGobRecord, Io>(g));
      break;
    case GV_GOB_GROUPBOX:
      groupBoxPart(io, recordAs<GVGroupBoxGobRecord, Io>(g));
      break;
    case GV_GOB_BUTTON:
      buttonPart(io, recordAs<GVButtonGobRecord, Io>(g));
      break;
    case GV_GOB_REPORT:
      reportPart(io, recordAs<GVReportGobRecord, Io>(g));
      break;
    case GV_GOB_OLE:
      olePart(io, recordAs<GVOleGobRecord, Io>(g));
      break;
    case GV_GOB_TABLEBLOB:
      tableBlobPart(io, recordAs<GVTableBlobGobRecord, Io>(g));
      break;
    case GV_GOB_INKPIC:
      inkPicPart(io, recordAs<GVInkPicGobRecord, Io>(g));
      break;
    case GV_GOB_GRAPH:
      graphPart(io, recordAs<GVGraphGobRecord, Io>(g));
      break;
    default:
      break;
  }
}

void writeKindPart(W* w, const B& b, const GVGobRecord* g) {
  Out out{w, b};
  kindPart(out, g);
}

void readKindPart(R* r, const V& v, GVGobRecord* g) {
  In in{r, v};
  kindPart(in, g);
}
}  // namespace

uint32_t gvGobImageBytes(int kind) {
  static const uint16_t bytes[] = {172,  316, 268, 220, 212, 220, 228, 252, 174,
                                   1254, 128, 148, 216, 272, 232, 240, 144};
  if (kind < 0 || kind >= static_cast<int>(sizeof(bytes) / sizeof(bytes[0]))) return 1254;
  return bytes[kind];
}

// --- attribute blocks with blocks of their own ----------------------------------------------

void gvObjectImageWriteBackground(GVImageWriter* writer, const GVImageBlock& block, uint32_t offset,
                                  const GVBackgroundBlock& background) {
  putExprs(writer, block, offset, background.slot, GV_BG_SLOT_COUNT);
}

bool gvObjectImageReadBackground(GVImageReader* reader, const GVImageView& view, uint32_t offset,
                                 GVBackgroundBlock& background) {
  getExprs(reader, view, offset, background.slot, GV_BG_SLOT_COUNT);
  return !reader->Failed();
}

uint32_t gvFontImageWrite(GVImageWriter* writer, const GVFontRecord* font) {
  if (!writer || !font) return 0;
  B b = writer->AddBlock(font, GVImageKind::Font, 60);
  if (b.existing) return b.ref;
  Out out{writer, b};
  fontLayout(out, *font);
  return b.ref;
}

GVFontRecord* gvFontImageRead(GVImageReader* reader, uint32_t ref) {
  if (!reader) return nullptr;
  void* done = nullptr;
  switch (reader->Lookup(ref, GVImageKind::Font, 60, true, &done)) {
    case R::Look::Null:
      return nullptr;
    case R::Look::Done:
      return static_cast<GVFontRecord*>(done);
    case R::Look::Fresh:
      break;
  }
  GVImageBuild build(*reader, ref);
  const V v = build.View();
  auto* font = static_cast<GVFontRecord*>(reader->Alloc(sizeof(GVFontRecord)));
  if (!font) return nullptr;
  In in{reader, v};
  fontLayout(in, *font);
  if (reader->Failed()) return nullptr;
  build.Done(font);
  return font;
}

// --- chains ----------------------------------------------------------------------------------

uint32_t gvObjectImageWriteGob(GVImageWriter* writer, const GVGobRecord* first, uint32_t bandRef) {
  // A label report's clones close the chain and are made again after a load.
  auto clone = [](const GVGobRecord* g) { return (g->flags & GV_GOB_FLAG_LABEL_PLACED) != 0; };
  if (!writer || !first || clone(first)) return 0;
  B block = writer->AddBlock(first, GVImageKind::Gob, gvGobImageBytes(first->kind));
  if (block.existing) return block.ref;
  const uint32_t firstRef = block.ref;
  // The links name the band that holds the chain and the record before in it,
  // as the reader checks them.
  if (!bandRef) bandRef = writer->Find(first->band, GVImageKind::Band);
  uint32_t previousRef = writer->Find(first->previous, GVImageKind::Gob);
  for (const GVGobRecord* g = first; g;) {
    writer->Put16(block, 32, g->kind);
    writer->Put16(block, 34, g->flags);
    writer->Put32(block, 4, previousRef);
    writer->Put32(block, 16, bandRef);
    writer->Put32(block, 8, writer->AddString(g->name));
    putExpr(writer, block, 12, gvWrittenVisibility(writer->Instance(), g));
    putExpr(writer, block, 20, g->tag);
    putExpr(writer, block, 24, g->pointer);
    putExprs(writer, block, 36, g->tooltip, GV_TIP_SLOT_COUNT);
    writeKindPart(writer, block, g);
    const GVGobRecord* next = g->next;
    if (!next || clone(next)) break;
    B nextBlock = writer->AddBlock(next, GVImageKind::Gob, gvGobImageBytes(next->kind));
    writer->Put32(block, 0, nextBlock.ref);
    if (nextBlock.existing) break;
    previousRef = block.ref;
    block = nextBlock;
    g = next;
  }
  return firstRef;
}

GVGobRecord* gvObjectImageReadGob(GVImageReader* reader, uint32_t ref, GVBandRecord* band, uint32_t bandRef,
                                  GVGobRecord** last) {
  if (last) *last = nullptr;
  if (!reader) return nullptr;
  GVGobRecord* first = nullptr;
  GVGobRecord* previous = nullptr;
  uint32_t previousRef = 0;
  for (uint32_t current = ref; current && !reader->Failed();) {
    // Each record belongs to one chain: a block already read is no next record.
    if (reader->Lookup(current, GVImageKind::Gob, 88, false, nullptr) != R::Look::Fresh) break;
    GVImageBuild build(*reader, current);
    const V v = build.View();
    const uint16_t kind = v.U16(32);
    if (v.Length() < gvGobImageBytes(kind) && kind <= GV_GOB_INKPIC) {
      reader->Fail(L"A gob of the object image is shorter than its kind.");
      break;
    }
    if (v.Ref(4) != previousRef || v.Ref(16) != bandRef) {
      reader->Fail(L"A gob of the object image is linked to another band or neighbour.");
      break;
    }
    auto* g = static_cast<GVGobRecord*>(reader->Alloc(gvGobRecordSize(kind)));
    if (!g) break;
    g->kind = kind;
    g->flags = v.U16(34);
    g->previous = previous;
    g->band = band;
    g->name = reader->ReadText(v.Ref(8));
    g->visible = getExpr(reader, v, 12);
    g->tag = getExpr(reader, v, 20);
    // An ink picture comes back without its pointer value (read all the same, as a
    // value other records may share).
    g->pointer = getExpr(reader, v, 24);
    if (kind == GV_GOB_INKPIC) g->pointer = nullptr;
    if (kind == GV_GOB_INKPIC || kind == GV_GOB_TABLEBLOB) gvInstallBlobTargets();
    getExprs(reader, v, 36, g->tooltip, GV_TIP_SLOT_COUNT);
    readKindPart(reader, v, g);
    if (reader->Failed()) break;
    // An OLE object's control is made in its report's pool.
    if (kind == GV_GOB_OLE) reinterpret_cast<GVOleGobRecord*>(g)->instance = reader->instance;
    build.Done(g);
    if (previous) previous->next = g;
    else first = g;
    previous = g;
    previousRef = current;
    current = v.Ref(0);
  }
  if (reader->Failed()) return nullptr;
  if (last) *last = previous;
  return first;
}
