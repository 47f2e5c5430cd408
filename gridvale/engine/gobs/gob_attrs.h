// Attribute objects: small objects answering for a group of related attributes
// that several gob kinds (and bands) share, each working on a block inside a
// record it does not own. A kind's compile, describe, modify and write offer each
// attribute to its attribute objects first.
//
// Answer conventions of the attribute objects (describe, modify and the syntax
// takers): 1 handled, 0 the attribute is theirs but failed, -1 not theirs.
#pragma once

#include <stdint.h>

#include "gobs/gob_keywords.h"
#include "core/gob_record.h"
#include "core/object.h"
#include "expr/syntax_context.h"
#include "expr/syntax_writer.h"

struct GVBandRecord;

// Prefix kinds of a background.
enum GVBackgroundPrefix {
  GV_BG_PREFIX_NONE = 0,     // a band's own list
  GV_BG_PREFIX_GOB = 1,      // "background."
  GV_BG_PREFIX_HEADER = 2,   // "header." (group header band)
  GV_BG_PREFIX_TRAILER = 3,  // "trailer." (group trailer band)
};

// The base of the attribute objects: describe and modify answer -1 (not theirs)
// until their kinds answer attributes; WriteSyntax writes the block.
class GVAttributeObject : public GVObject {
 public:
  int Describe(GVDescribeContext* context, const wchar_t* attribute) override;
  int Modify(GVModifyContext* context, const wchar_t* attribute) override;
};

class GVBackground : public GVAttributeObject {
 public:
  // Over a gob's background group (prefix "background.").
  GVBackground(GVGobRecord* gob, GVGobBackground* group);
  // Over a band's or group band's block (prefix kinds 0, 2, 3).
  GVBackground(GVBandRecord* band, GVBackgroundBlock* block, GVBackgroundPrefix prefix);
  int WriteSyntax(GVWriteContext* context) override;

  GVExprNode** Slots() const { return slots_; }
  GVExprNode** ModeSlot() const { return mode_; }
  GVBackgroundPrefix Prefix() const { return prefix_; }

 private:
  GVBandRecord* band_ = nullptr;
  GVGobRecord* gob_ = nullptr;
  GVExprNode** slots_ = nullptr;  // twelve values
  GVExprNode** mode_ = nullptr;   // gob backgrounds only
  GVBackgroundPrefix prefix_;
};

class GVTooltip : public GVAttributeObject {
 public:
  explicit GVTooltip(GVGobRecord* gob) : gob_(gob) {}
  int WriteSyntax(GVWriteContext* context) override;

 private:
  GVGobRecord* gob_;
};

class GVEffects : public GVAttributeObject {
 public:
  GVEffects(GVGobRecord* gob, GVEffectsBlock* block) : gob_(gob), block_(block) {}
  int WriteSyntax(GVWriteContext* context) override;

 private:
  GVGobRecord* gob_;
  GVEffectsBlock* block_;
};

class GVFont : public GVAttributeObject {
 public:
  GVFont(GVGobRecord* gob, GVFontRecord* font) : gob_(gob), font_(font) {}
  int WriteSyntax(GVWriteContext* context) override;
  GVFontRecord* Record() const { return font_; }
  // Points the object at the record's current font record (after the record changed it).
  void Relink(GVFontRecord* font) { font_ = font; }

 private:
  GVGobRecord* gob_;
  GVFontRecord* font_;
};

class GVPen : public GVAttributeObject {
 public:
  GVPen(GVGobRecord* gob, GVPenBlock* block) : gob_(gob), block_(block) {}
  int WriteSyntax(GVWriteContext* context) override;

 private:
  GVGobRecord* gob_;
  GVPenBlock* block_;
};

class GVBrush : public GVAttributeObject {
 public:
  GVBrush(GVGobRecord* gob, GVBrushBlock* block) : gob_(gob), block_(block) {}
  int WriteSyntax(GVWriteContext* context) override;

 private:
  GVGobRecord* gob_;
  GVBrushBlock* block_;
};

// --- syntax takers: 1 consumed, 0 error, -1 not this object's word (given back) ----

int gvSyntaxTakeGobBackground(GVCompileContext* context, GVGobBackground* group);
int gvSyntaxTakeTooltip(GVCompileContext* context, GVExprNode** block);
int gvSyntaxTakeEffects(GVCompileContext* context, GVEffectsBlock* block);
int gvSyntaxTakeFont(GVCompileContext* context, GVFontRecord* font);
int gvSyntaxTakePen(GVCompileContext* context, GVPenBlock* block);
int gvSyntaxTakeBrush(GVCompileContext* context, GVBrushBlock* block);
// The general background form: the table by prefix kind (above 3: "background.").
// `mode` may be null (band backgrounds have no mode slot: their MODE word is read
// and dropped).
int gvSyntaxTakeBackgroundWord(GVCompileContext* context, GVExprNode** mode, GVExprNode** slots, int prefix);

// What the takers of a gob's attribute objects read after their keyword: "=" and the
// value of the keyword's `token` in the taker's table (gvGobBackgroundKeywords,
// gvTooltipKeywords, gvEffectsKeywords, gvFontKeywords, gvPenKeywords, gvBrushKeywords),
// for a word already taken and looked up there. 1 consumed, 0 error.
int gvSyntaxTakeGobBackgroundValue(GVCompileContext* context, GVGobBackground* group, int token);
int gvSyntaxTakeTooltipValue(GVCompileContext* context, GVExprNode** block, int token);
int gvSyntaxTakeEffectsValue(GVCompileContext* context, GVEffectsBlock* block, int token);
int gvSyntaxTakeFontValue(GVCompileContext* context, GVFontRecord* font, int token);
int gvSyntaxTakePenValue(GVCompileContext* context, GVPenBlock* block, int token);
int gvSyntaxTakeBrushValue(GVCompileContext* context, GVBrushBlock* block, int token);

// The shared font record equal to `font` (the twelve values compared) among the
// fonts of the instance's gobs, marked in use; else a pool copy of `font`. Null
// when memory ran out.
GVFontRecord* gvInternFont(GVCompileContext* context, const GVFontRecord* font);
