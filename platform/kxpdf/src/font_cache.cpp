#include "font_cache_internal.h"

#include <hpdf_font.h>
#include <hpdf_streams.h>

#include <cstdio>
#include <cwctype>
#include <iterator>

namespace kxpdf {

namespace {

// libharu opens files by narrow name; a temporary folder the ANSI code page cannot spell
// is reached by its short name.
bool NarrowPath(const std::wstring& path, std::string& out) {
  auto convert = [&out](const wchar_t* text) {
    BOOL lossy = FALSE;
    int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text, -1, nullptr, 0, nullptr, &lossy);
    if (n <= 0 || lossy) return false;
    std::string s(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text, -1, s.data(), n, nullptr, &lossy);
    if (lossy) return false;
    s.resize(static_cast<size_t>(n - 1));
    out = std::move(s);
    return true;
  };
  if (convert(path.c_str())) return true;
  wchar_t shortName[MAX_PATH];
  DWORD n = GetShortPathNameW(path.c_str(), shortName, MAX_PATH);
  return n > 0 && n < MAX_PATH && convert(shortName);
}

// A new temporary file holding the bytes; its name goes to files so that it is deleted
// with the document, also when a later step fails.
bool WriteTemporaryFile(const std::vector<char>& bytes, std::vector<std::wstring>& files,
                        std::wstring& name, std::wstring& error) {
  wchar_t folder[MAX_PATH];
  DWORD n = GetTempPathW(MAX_PATH, folder);
  wchar_t file[MAX_PATH];
  if (n == 0 || n >= MAX_PATH || GetTempFileNameW(folder, L"kxf", 0, file) == 0) {
    error = L"no temporary file for a font";
    return false;
  }
  files.emplace_back(file);
  name = file;
  HANDLE h = CreateFileW(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    error = L"cannot write a font's temporary file";
    return false;
  }
  DWORD written = 0;
  BOOL ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  ok = CloseHandle(h) && ok && written == bytes.size();
  if (!ok) error = L"cannot write a font's temporary file";
  return ok;
}

// libharu writes its UTF-8 fonts' ToUnicode map with CID ranges, which a ToUnicode map
// may not hold (readers warn, and strict ones find no text). The codes are the characters
// themselves, so the map is replaced by the identity in character ranges.
void WriteToUnicode(HPDF_Font font) {
  auto* attr = static_cast<HPDF_FontAttr>(font->attr);
  if (!attr || !attr->cmap_stream || !attr->cmap_stream->stream) return;
  std::string map =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
  char line[40];
  for (int block = 0; block < 256; block += 100) {
    int count = block + 100 <= 256 ? 100 : 256 - block;
    snprintf(line, sizeof line, "%d beginbfrange\n", count);
    map += line;
    for (int high = block; high < block + count; ++high) {
      snprintf(line, sizeof line, "<%02X00> <%02XFF> <%02X00>\n", high, high, high);
      map += line;
    }
    map += "endbfrange\n";
  }
  map += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
  HPDF_MemStream_FreeData(attr->cmap_stream->stream);
  HPDF_Stream_WriteStr(attr->cmap_stream->stream, map.c_str());
}

std::wstring FontKey(const LOGFONTW& font) {
  std::wstring key;
  for (const wchar_t* p = font.lfFaceName; *p && p < font.lfFaceName + LF_FACESIZE; ++p)
    key += static_cast<wchar_t>(std::towlower(*p));
  key += font.lfWeight >= FW_SEMIBOLD ? L"|b" : L"|n";
  key += font.lfItalic ? L"i" : L"r";
  return key;
}

}  // namespace

FontCache::~FontCache() { DeleteFiles(); }

void FontCache::DeleteFiles() {
  for (const auto& f : files_) DeleteFileW(f.c_str());
  files_.clear();
}

const PdfFont* FontCache::Get(HPDF_Doc pdf, const LOGFONTW& font, std::wstring& error) {
  std::wstring key = FontKey(font);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return &it->second;
  PdfFont loaded;
  std::wstring why;
  bool ok = Load(pdf, font, loaded, why);
  for (const wchar_t* fallback : {L"Arial", L"Tahoma"}) {
    if (ok) break;
    LOGFONTW other = font;
    wcsncpy(other.lfFaceName, fallback, LF_FACESIZE - 1);
    other.lfFaceName[LF_FACESIZE - 1] = 0;
    ok = Load(pdf, other, loaded, why);
  }
  if (!ok) {
    error = L"no TrueType font for \"" + std::wstring(font.lfFaceName, wcsnlen(font.lfFaceName, LF_FACESIZE)) +
            L"\": " + why;
    return nullptr;
  }
  return &fonts_.emplace(key, loaded).first->second;
}

std::vector<FontRun> FontCache::Runs(HPDF_Doc pdf, const LOGFONTW& font, const std::wstring& text,
                                     std::wstring& error) {
  std::vector<FontRun> runs;
  const PdfFont* own = Get(pdf, font, error);
  if (!own) return runs;
  // Fallback faces are loaded one at a time, only when no face loaded so far has the
  // character: every face loaded goes into the file. One that cannot be had is passed by;
  // without any, the own face shows the character as it can.
  static const wchar_t* const fallbacks[] = {L"Arial", L"Tahoma", L"DejaVu Sans"};
  std::vector<const PdfFont*> faces{own};
  size_t next = 0;
  for (wchar_t c : text) {
    const PdfFont* face = nullptr;
    for (const PdfFont* f : faces)
      if (f->covered[c]) face = face ? face : f;
    while (!face && c >= 0x20 && next < std::size(fallbacks)) {
      LOGFONTW other = font;
      wcsncpy(other.lfFaceName, fallbacks[next++], LF_FACESIZE - 1);
      other.lfFaceName[LF_FACESIZE - 1] = 0;
      std::wstring ignored;
      if (const PdfFont* f = Get(pdf, other, ignored)) {
        faces.push_back(f);
        if (f->covered[c]) face = f;
      }
    }
    if (!face) face = own;
    if (runs.empty() || runs.back().font != face) runs.push_back({face, {}});
    runs.back().text += c;
  }
  return runs;
}

bool FontCache::Load(HPDF_Doc pdf, LOGFONTW logical, PdfFont& out, std::wstring& error) {
  // Measured at an em of 1000 units, upright, so that the metrics are ratios.
  logical.lfHeight = -1000;
  logical.lfWidth = 0;
  logical.lfEscapement = logical.lfOrientation = 0;
  logical.lfOutPrecision = OUT_TT_ONLY_PRECIS;
  HFONT font = CreateFontIndirectW(&logical);
  if (!font) {
    error = L"the font cannot be made";
    return false;
  }
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = dc ? SelectObject(dc, font) : nullptr;
  std::vector<char> bytes;
  TEXTMETRICW metrics{};
  bool ok = dc && old && GetTextMetricsW(dc, &metrics) && (metrics.tmPitchAndFamily & TMPF_TRUETYPE);
  if (ok) {
    // A face of a collection answers its own tables only through 'ttcf'; those are not
    // loaded here.
    ok = GetFontData(dc, 0x66637474, 0, nullptr, 0) == GDI_ERROR;
    DWORD size = ok ? GetFontData(dc, 0, 0, nullptr, 0) : GDI_ERROR;
    ok = ok && size != GDI_ERROR && size > 12 && size < 64u * 1024 * 1024;
    if (ok) {
      bytes.resize(size);
      ok = GetFontData(dc, 0, 0, bytes.data(), size) == size;
    }
  }
  if (dc) {
    if (old) SelectObject(dc, old);
    DeleteDC(dc);
  }
  DeleteObject(font);
  if (!ok) {
    error = L"the face is no single TrueType file";
    return false;
  }
  std::wstring file;
  std::string narrow;
  if (!WriteTemporaryFile(bytes, files_, file, error)) return false;
  if (!NarrowPath(file, narrow)) {
    error = L"the temporary folder has no name the ANSI code page can spell";
    return false;
  }
  const char* name = HPDF_LoadTTFontFromFile(pdf, narrow.c_str(), HPDF_TRUE);
  out.font = name ? HPDF_GetFont(pdf, name, "UTF-8") : nullptr;
  if (!out.font) {
    HPDF_ResetError(pdf);
    error = L"libharu cannot load the face";
    return false;
  }
  WriteToUnicode(out.font);
  // Which characters the face has: a glyph index for each of the basic plane.
  out.covered.assign(0x10000, false);
  if (HDC probe = CreateCompatibleDC(nullptr)) {
    HFONT again = CreateFontIndirectW(&logical);
    HGDIOBJ before = again ? SelectObject(probe, again) : nullptr;
    if (before) {
      std::wstring all(0xFFFF, L'\0');
      for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<wchar_t>(i + 1);
      std::vector<WORD> glyphs(all.size());
      out.glyphChars.assign(0x10000, 0);
      if (GetGlyphIndicesW(probe, all.c_str(), static_cast<int>(all.size()), glyphs.data(),
                           GGI_MARK_NONEXISTING_GLYPHS) != GDI_ERROR) {
        for (size_t i = 0; i < glyphs.size(); ++i) {
          out.covered[i + 1] = glyphs[i] != 0xFFFF;
          if (glyphs[i] != 0xFFFF && out.glyphChars[glyphs[i]] == 0) out.glyphChars[glyphs[i]] = all[i];
        }
      }
      // The face's own style (the 'head' table's macStyle); what GDI would simulate is
      // simulated on the page.
      BYTE style[2] = {};
      if (GetFontData(probe, 0x64616568, 44, style, 2) == 2) {
        out.fakeBold = logical.lfWeight >= FW_SEMIBOLD && !(style[1] & 1);
        out.fakeItalic = logical.lfItalic && !(style[1] & 2);
      }
      SelectObject(probe, before);
    }
    if (again) DeleteObject(again);
    DeleteDC(probe);
  }
  double em = metrics.tmHeight - metrics.tmInternalLeading;
  if (em <= 0) em = 1000;
  out.ascent = metrics.tmAscent / em;
  out.descent = metrics.tmDescent / em;
  out.cellPerEm = metrics.tmHeight / em;
  return true;
}

}  // namespace kxpdf
