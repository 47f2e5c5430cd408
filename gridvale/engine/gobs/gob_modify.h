// Modify of the graphic objects and of their attribute objects. The modifiers work
// on the gob records themselves, as describe does; the request loop has taken the
// "=" before a gob's modifier runs, and the value is next in the token stream.
//
// Gob modifiers answer 0 done and 1 failed; the attribute-object modifiers 1 done,
// 0 theirs but failed, -1 not theirs. A modifier reads its whole value before it
// changes anything, so that a failed request leaves the object as it was.
#pragma once

#include "core/gob_record.h"
#include "expr/modify_context.h"

struct GVBandRecord;

// A gob's attribute (any case) by the record's kind.
int gvModifyGobRecord(GVModifyContext* context, GVGobRecord* record, const wchar_t* attribute);
// A column: the record of its column gob, or null for a table column without one;
// `column` -1 takes the record's column number.
int gvModifyColumn(GVModifyContext* context, GVGobRecord* record, const wchar_t* attribute, int column);

// Attribute objects over the blocks inside the records. `gob` is the record whose
// repaint and dependencies follow a change (null for a band's background, whose
// change repaints the window). A band background (prefix 0, 2, 3) takes its "=".
int gvModifyBackground(GVModifyContext* context, GVGobRecord* gob, GVExprNode** mode, GVExprNode** slots, int prefix,
                       const wchar_t* attribute);
int gvModifyTooltip(GVModifyContext* context, GVGobRecord* gob, const wchar_t* attribute);
int gvModifyEffects(GVModifyContext* context, GVGobRecord* gob, GVEffectsBlock* block, const wchar_t* attribute);
// The font of a gob: a font record that other gobs share is copied first and the
// gob's record pointed at the copy.
int gvModifyFont(GVModifyContext* context, GVGobRecord* gob, GVFontRecord** font, const wchar_t* attribute);
int gvModifyPen(GVModifyContext* context, GVGobRecord* gob, GVPenBlock* block, const wchar_t* attribute);
int gvModifyBrush(GVModifyContext* context, GVGobRecord* gob, GVBrushBlock* block, const wchar_t* attribute);

// Stores a new value in a gob's slot: the gob is repainted where it was, the old
// value freed, the new one stored, the gob repainted where it is now and its
// expression dependencies registered again.
void gvModifyStoreValue(GVModifyContext* context, GVGobRecord* gob, GVExprNode** slot, GVExprNode* value);

// Calls `visit` (slot, expected kind, argument) for every expression-valued
// attribute slot of the record, its attribute blocks included (not the shared font).
typedef void (*GVGobSlotVisitor)(GVExprNode** slot, uint16_t kind, void* argument);
void gvForEachGobValueSlot(GVGobRecord* record, GVGobSlotVisitor visit, void* argument);
// Frees every expression-valued attribute of the record and the blocks it owns (the
// shared font excepted), the name included. The record itself stays.
void gvFreeGobValues(GVModifyContext* context, GVGobRecord* record);
