// Font fallback: the installed face that draws a character a face lacks, as the system
// links fonts (the SystemLink key first, then installed faces known to cover Latin,
// Japanese, Chinese, Korean, symbols and emoji), and text drawn with it. Characters are
// code points of any plane.
#pragma once

#include <windows.h>

#include "kxcommon/kc_base.h"

// 1 when an installed face of exactly that name has a glyph for the character.
KCAPI int KcFaceHasCharacter(const wchar_t* face, uint32_t character);

// The glyph index of the character in the installed face, -1 when it has none.
KCAPI int KcFaceGlyph(const wchar_t* face, uint32_t character);

// The face that draws the character for text of `face`: `face` itself when it has it,
// else the first face linked to it or of the fallback list that has it, copied into
// `out` (`outChars` with its NUL). 1 when one was found, 0 when no installed face has it.
KCAPI int KcFallbackFace(const wchar_t* face, uint32_t character, wchar_t* out, int outChars);

// The characters beyond the basic plane that a 'cmap' table (`size` bytes) maps, with
// their glyph indexes, from its Unicode subtable of format 12: pairs (character, glyph)
// in `pairs` (`capacity` pairs), in the order of the characters. Answers the number of
// pairs the table holds (more than `capacity` when they do not all fit).
KCAPI uint32_t KcCmapSupplementary(const BYTE* cmap, uint32_t size, uint32_t* pairs, uint32_t capacity);

// DrawText (format flags as DrawTextExW's) for a text the font selected into `dc` cannot
// draw alone: characters it lacks, or beyond the basic plane, are drawn by the faces
// KcFallbackFace names, on one baseline; lines break at line feeds and, with
// DT_WORDBREAK, at spaces. Answers -1, drawing nothing, when the selected font draws
// every character itself (or is no TrueType font): the caller draws as usual. Otherwise
// the height of the text; with DT_CALCRECT nothing is drawn and the rectangle is set.
KCAPI int KcDrawLinkedText(HDC dc, const wchar_t* text, int length, RECT* rect, UINT format);
