// Windows fonts as embedded PDF fonts: each face's TrueType file, taken with GetFontData,
// goes into a temporary file that libharu loads with embedding (it reads the file again
// when it writes the subset, so the files live as long as the document).
#pragma once

#include <windows.h>

#include <hpdf.h>

#include <map>
#include <string>
#include <vector>

namespace kxpdf {

struct PdfFont {
  HPDF_Font font = nullptr;
  double ascent = 0.8;        // per em
  double descent = 0.2;       // per em
  double cellPerEm = 1.0;     // (ascent + descent + external) per em: a positive lfHeight is a cell
  std::vector<bool> covered;  // the basic plane's characters the face has glyphs for
  // Characters beyond the basic plane the face has, each with the free code of the basic
  // plane that draws its glyph (the PDF's text map gives the character back), sorted.
  std::vector<std::pair<char32_t, wchar_t>> aliases;
  std::vector<char32_t> glyphChars;  // by glyph index, a character drawn with it (0 none)
  bool fakeBold = false;             // bold asked for, but the face's file is not bold
  bool fakeItalic = false;           // likewise for italic

  // The code that draws the character in this face, or 0 when the face lacks it.
  wchar_t Code(char32_t c) const;
};

// A piece of a text that one face draws.
struct FontRun {
  const PdfFont* font;
  std::wstring text;
};

class FontCache {
 public:
  FontCache() = default;
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;
  ~FontCache();

  // The PDF font for a logical font (its face, weight and slant), or null with the
  // reason in error. Faces that are not TrueType fall back to Arial, then Tahoma. A face
  // of a TrueType collection is taken from its collection.
  const PdfFont* Get(HPDF_Doc pdf, const LOGFONTW& font, std::wstring& error);
  // The text cut into runs of faces that have its characters: the logical font's own
  // face first, then for what it lacks the faces the system links to it and those of
  // FallbackFaces. A run's text holds the codes its face draws (see PdfFont::aliases).
  // Empty with the reason in error when no face can be had.
  std::vector<FontRun> Runs(HPDF_Doc pdf, const LOGFONTW& font, const std::wstring& text, std::wstring& error);
  // Deletes the temporary files; call after the document is freed.
  void DeleteFiles();

 private:
  bool Load(HPDF_Doc pdf, LOGFONTW font, PdfFont& out, std::wstring& error);

  std::map<std::wstring, PdfFont> fonts_;
  // The face that draws a character a face lacks, by face and character (empty: none), so
  // that a character repeated over a document is looked up once.
  std::map<std::pair<std::wstring, char32_t>, std::wstring> fallbacks_;
  std::vector<std::wstring> files_;
};

}  // namespace kxpdf
