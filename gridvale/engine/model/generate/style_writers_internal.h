// What the style writers share: the measures of generated objects (text height,
// column heights, headings) and the pieces every style writes the same way.
#pragma once

#include <string>

#include "model/generate/syntax_generator.h"

// The graph and OLE objects, the same on both roads.
void gvGenWriteGraphObject(GVSyntaxGenContext* gen);
void gvGenWriteOleObject(GVSyntaxGenContext* gen);

namespace gvgen {

// The column font's line height + 3 pixels, in report units: the height of one line.
int32_t TextHeight(const GVSyntaxGenContext* gen);
// `lines` text-font lines in report units.
int32_t TextLines(const GVSyntaxGenContext* gen, int lines);
// A result column's height: its catalogue height in 1/64 of the screen's character
// height, else one text line.
int32_t ColumnHeight(const GVSyntaxGenContext* gen, const GVSelectColumn* column);
bool IsBinary(const GVSelectColumn* column);
// The heading of a result column: the catalogue heading (not in query mode), else its
// name made into heading text, under its table's name when the SELECT lists several.
std::wstring Heading(GVSyntaxGenContext* gen, const GVSelectColumn* column);
int HeadingLines(const GVSyntaxGenContext* gen, const GVSelectColumn* column);
// Whether a column takes part in the tab order of an updatable (or query) report.
bool WantsTabOrder(GVSyntaxGenContext* gen, const GVSelectColumn* column);
// The edit limit and case written when the catalogue names no edit style.
void WriteFallbackEdit(GVSyntaxGenContext* gen, const GVSelectColumn* column);
void WriteBitmapAndFormat(GVSyntaxGenContext* gen, const GVSelectColumn* column);
// 2 centred (25), 1 right (24), else 0.
int Alignment(int32_t justification);
// The text alignment option for a heading: 23, 24, 25 give 0, 1, 2, else `given`.
void SetHeadingAlignment(GVSyntaxGenContext* gen, int32_t justification, int32_t given);
// "\r\ntext(band=BAND text=\"...\" x= y= height= width= " with the text escaped.
void WriteHeadingText(GVSyntaxGenContext* gen, const wchar_t* band, const std::wstring& heading, int32_t x, int32_t y,
                      int32_t height, int32_t width);
// The heading's width measured in the text font; its height into *height.
int32_t HeadingWidth(GVSyntaxGenContext* gen, const std::wstring& heading, int32_t* height);

// The width of a description entry's object: its own width, else its length in the
// column font's average characters (8 without a length); capped at the widest object.
int32_t EntryWidth(const GVSyntaxGenContext* gen, const GVSyntaxDescColumn& entry);
// Entry types 2 and 10 to 13 hold numbers.
bool IsNumberType(uint8_t type);
// A message of the string table, or `fallback` when it cannot be loaded.
std::wstring Message(GVSyntaxGenContext* gen, uint16_t id, const wchar_t* fallback);

// One edit-style option: written as `on` when one of its bits is set (or, with
// `orQuery`, in query mode), else as `off` when given.
struct Option {
  int bit;
  int bit2;  // a second bit that also sets it, or -1
  const wchar_t* on;
  const wchar_t* off;
  bool notInQuery;
  bool orQuery;
};
bool Bit(uint32_t word, int bit);
void WriteOptions(GVSyntaxGenContext* gen, uint32_t word, const Option* options, size_t count);
// A case choice: upper for one bit, lower for another, else any.
void WriteCase(GVSyntaxGenContext* gen, const wchar_t* prefix, uint32_t word, int upper, int lower);
// ATTRIBUTE="TEXT" with the text escaped, and a blank.
void WriteQuoted(GVSyntaxGenContext* gen, const wchar_t* attribute, const wchar_t* text);

}  // namespace gvgen
