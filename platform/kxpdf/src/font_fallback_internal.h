// Faces that stand in for the characters a face lacks, as the system links fonts: the
// system's font link for the face first, then installed faces known to cover scripts and
// symbols. A font resolution function asks for the face that draws one character.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace kxpdf {

// The faces, in the order they are tried, that may stand in for the face's missing
// characters: those the system links to the face (the SystemLink key), then our own list.
std::vector<std::wstring> FallbackFaces(const std::wstring& face);

// Whether an installed face of exactly that name has a glyph for the character (a code
// point of any plane). False when no such face is installed.
bool FaceHasCharacter(const std::wstring& face, char32_t c);

// The first of FallbackFaces(face) that has the character; empty when none has it.
std::wstring FallbackFaceFor(const std::wstring& face, char32_t c);

// The characters beyond the basic plane that a face's 'cmap' table maps, with their glyph
// indexes (its format 12 subtable of Unicode), in the order of the characters.
std::vector<std::pair<char32_t, unsigned>> SupplementaryGlyphs(const std::vector<BYTE>& cmap);

}  // namespace kxpdf
