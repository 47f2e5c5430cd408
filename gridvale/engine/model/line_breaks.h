// Text broken into lines as another device breaks it: a printed report whose text is
// to wrap where the screen wraps it measures its lines on the report's measuring
// context and draws them on the printer as they are.
#pragma once

#include <windows.h>

#include <string>

struct GVInstance;

// The number the KX_ForcePrintLineBreakSame environment switch holds (1 to 9
// characters read as a number), else 0; read once for the process.
int gvForcePrintLineBreakSame();

// The context the report's text is broken into lines on while it prints on `target`:
// the report object's measuring context (a nested child's: that of the report that
// holds it, at the top) when it holds one and it is another context, else null (the
// text breaks on the target itself).
HDC gvLineBreakContext(const GVInstance* instance, HDC target);

// `text` (`length` characters, -1: up to its NUL) with its lines as `measure` breaks
// them in a box `width` pixels of `target` wide: the box and the target's selected font
// are scaled to the measuring context's resolution. Lines are joined by CR LF; the
// blanks at a break are dropped. A word wider than the box stands on a line of its
// own, as word-broken device text keeps it.
std::wstring gvBreakLinesAs(HDC measure, HDC target, const wchar_t* text, int length, int width);
