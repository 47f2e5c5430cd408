// Describe of the graphic objects and of their attribute objects. The describers
// read the gob records themselves, so that a gob answers whether or not a gob
// object stands on its record (rich-text input fields have none).
//
// The describers of the parts of a gob (its common answers, its attribute objects)
// give a GVAnswer; the gob's own describe answers 0 when answered and 1 otherwise,
// as the gob objects' Describe slot does.
#pragma once

#include "core/gob_record.h"
#include "expr/describe_context.h"

struct GVBandRecord;

// A gob's attribute (lower or upper case) by the record's kind.
int gvDescribeGobRecord(GVDescribeContext* context, GVGobRecord* record, const wchar_t* attribute);
// A column: the record of its column gob, or null for a table column without one;
// `column` -1 takes the record's column number.
int gvDescribeColumn(GVDescribeContext* context, GVGobRecord* record, const wchar_t* attribute, int column);

// The answers every kind gives the same way (name, band, slides, visible, pointer, tag,
// moveable, resizeable, hidesnaked) by the table's upper-case keyword; not its own for
// another attribute.
GVAnswer gvDescribeCommonGobAnswer(GVDescribeContext* context, const GVGobRecord* record, const wchar_t* keyword);
// The common answers of the gob base.
GVAnswer gvDescribeGobBand(GVDescribeContext* context, const GVGobRecord* record);
GVAnswer gvDescribeSlideLeft(GVDescribeContext* context, const GVGobRecord* record);
GVAnswer gvDescribeSlideUp(GVDescribeContext* context, const GVGobRecord* record);
// The band word of a band record ("detail", "header[2]", "trailer.1" ...), or null.
const wchar_t* gvDescribeBandWord(GVInstance* instance, const GVBandRecord* band, wchar_t* buffer, int capacity);

// Attribute objects, over the blocks inside the records (null blocks answer "?").
// `prefix` is a GVBackgroundPrefix: 0 a band's own list, 1 "background.", 2 "header.",
// 3 "trailer."; `mode` is null for band backgrounds.
GVAnswer gvDescribeBackground(GVDescribeContext* context, GVExprNode** mode, GVExprNode** slots, int prefix,
                              const wchar_t* attribute);
GVAnswer gvDescribeTooltip(GVDescribeContext* context, GVExprNode** block, const wchar_t* attribute);
GVAnswer gvDescribeEffects(GVDescribeContext* context, GVEffectsBlock* block, const wchar_t* attribute);
GVAnswer gvDescribeFont(GVDescribeContext* context, GVFontRecord* font, const wchar_t* attribute);
GVAnswer gvDescribePen(GVDescribeContext* context, GVPenBlock* block, const wchar_t* attribute);
GVAnswer gvDescribeBrush(GVDescribeContext* context, GVBrushBlock* block, const wchar_t* attribute);
