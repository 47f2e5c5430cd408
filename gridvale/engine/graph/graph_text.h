// Graph text: "~" escapes, measuring, rotation, alignment, fitting a text into a box
// and drawing multi-line text through a display definition's font and colours.
// Every operation on an empty text does nothing and answers 1.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "graph/display_definition.h"
#include "graph/graph_value.h"

// The text with its escapes replaced into `output` (`size` units with the terminator;
// the expansion is never longer than the text). 0; -1 null argument or size below 1.
int32_t qfcppExpandEscapes(const wchar_t* text, wchar_t* output, int32_t size);
// 1 + the line feeds after expansion.
int32_t qfcppCountLines(const wchar_t* text);
// The unrotated size; 1 for an empty text, -1 no font, -2 no character widths.
int32_t qfcppTextSize(QFCPPDISPLAYDEF* definition, HDC dc, const wchar_t* text, int32_t* width, int32_t* height);
// The bounding box of the rotated text.
int32_t qfcppTextExtent(QFCPPDISPLAYDEF* definition, HDC attribute, HDC output, const wchar_t* text, int32_t* width,
                        int32_t* height);
int32_t qfcppTextOffset(QFCPPDISPLAYDEF* definition, HDC attribute, HDC output, const wchar_t* text,
                        int32_t extentWidth, int32_t extentHeight, int32_t* x, int32_t* y);
int32_t qfcppLineOffset(QFCPPDISPLAYDEF* definition, HDC attribute, HDC output, int32_t line, int32_t* x, int32_t* y);
// Keeps in `text` (a buffer of `size` units) what fits on the first line inside the box.
int32_t qfcppClipLine(QFCPPDISPLAYDEF* definition, HDC attribute, HDC output, int32_t x, int32_t y, int32_t boxX,
                      int32_t boxY, int32_t boxWidth, int32_t boxHeight, wchar_t* text, int32_t size);
int32_t qfcppFitFont(QFCPPDISPLAYDEF* definition, HDC attribute, HDC output, const wchar_t* text, int32_t boxWidth,
                     int32_t boxHeight);
// Selects font, colours and alignment, saving the old state; 88 overrides take the
// definition's own. The unoriented form leaves the font's orientation as it is.
int32_t qfcppBeginText(QFCPPDISPLAYDEF* definition, HDC attribute, HDC output, int32_t horizontal, int32_t vertical);
int32_t qfcppBeginTextUnoriented(QFCPPDISPLAYDEF* definition, HDC attribute, HDC output, int32_t horizontal,
                                 int32_t vertical);
int32_t qfcppEndText(QFCPPDISPLAYDEF* definition, HDC attribute, HDC output);
void qfcppNormaliseEscapement(QFCPPDISPLAYDEF* definition);
// Copies up to a line feed (at most size - 1 units) and moves the cursor past it.
int32_t qfcppNextLine(wchar_t* output, int32_t size, const wchar_t** cursor);
UINT qfcppDrawTextFlags(int32_t horizontal, int32_t vertical);
// Name tables (strings 5200-5202, 5300-5304, 5700-5705; compared exactly): a name or
// null; a code, or 99 (-1 for rotations) for no match.
const wchar_t* qfcppRotationName(int32_t escapement);
int32_t qfcppRotationCode(const wchar_t* name);
const wchar_t* qfcppAlignmentName(int32_t code);
int32_t qfcppAlignmentCode(const wchar_t* name);
const wchar_t* qfcppLineStyleName(int32_t code);
int32_t qfcppLineStyleCode(const wchar_t* name);
int32_t qfcppCheckAlignment(int32_t code);
int32_t qfcppCheckLineStyle(int32_t code);
// Empty the combo box, then add the names in the drop-down order.
void qfcppFillAlignmentList(HWND combo);
void qfcppFillRotationList(HWND combo);
void qfcppFillLineStyleList(HWND combo);

// Values measured and drawn with their own display definitions.
int32_t qfcppValueTextExtent(QFCPPDATA* value, HDC attribute, HDC output, int32_t* width, int32_t* height);
int32_t qfcppValueFitText(QFCPPDATA* value, HDC attribute, HDC output, int32_t boxWidth, int32_t boxHeight,
                          int32_t limitWidth, int32_t limitHeight, int32_t* width, int32_t* height);
int32_t qfcppValueTextOrigin(QFCPPDATA* value, HDC attribute, HDC output, int32_t anchorX, int32_t anchorY, int32_t* x,
                             int32_t* y, int32_t* width, int32_t* height);
int32_t qfcppValueDrawText(QFCPPDATA* value, HDC attribute, HDC output, int32_t x, int32_t y, int32_t horizontal,
                           int32_t vertical, int32_t boxX, int32_t boxY, int32_t boxWidth, int32_t boxHeight);
int32_t qfcppValueDrawTextUnoriented(QFCPPDATA* value, HDC attribute, HDC output, int32_t x, int32_t y,
                                     int32_t horizontal, int32_t vertical, int32_t boxX, int32_t boxY, int32_t boxWidth,
                                     int32_t boxHeight);
// A double in the "[General]" number format; null when that format cannot be had.
wchar_t* qfcppFormatGeneralNumber(wchar_t* buffer, int32_t capacity, double value);
