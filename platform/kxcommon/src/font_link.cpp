#include "kxcommon/kc_fontlink.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

std::vector<std::pair<char32_t, unsigned>> SupplementaryGlyphs(const std::vector<BYTE>& cmap);

// Faces with wide coverage of Latin, Greek and Cyrillic first, then those of Japanese,
// Chinese and Korean, then symbols and emoji; whichever of them are installed.
const wchar_t* const kOwnList[] = {L"Arial",
                                   L"Tahoma",
                                   L"DejaVu Sans",
                                   L"Segoe UI",
                                   L"Microsoft Sans Serif",
                                   L"MS UI Gothic",
                                   L"MS Gothic",
                                   L"Yu Gothic",
                                   L"Meiryo",
                                   L"Noto Sans CJK JP",
                                   L"IPAGothic",
                                   L"Droid Sans Fallback",
                                   L"WenQuanYi Micro Hei",
                                   L"SimSun",
                                   L"Microsoft YaHei",
                                   L"Malgun Gothic",
                                   L"Segoe UI Symbol",
                                   L"Segoe UI Emoji",
                                   L"Symbola",
                                   L"Noto Sans Symbols2",
                                   L"Arial Unicode MS"};

struct Coverage {
  bool installed = false;
  std::vector<WORD> basic;                                   // glyph index by character of the basic plane, 0xFFFF none
  std::vector<std::pair<char32_t, unsigned>> supplementary;  // (character, glyph), sorted
};

std::wstring Lower(std::wstring s) {
  CharLowerBuffW(s.data(), static_cast<DWORD>(s.size()));
  return s;
}

uint32_t Big16(const std::vector<BYTE>& b, size_t at) {
  return at + 2 <= b.size() ? (uint32_t(b[at]) << 8) | b[at + 1] : 0;
}
uint32_t Big32(const std::vector<BYTE>& b, size_t at) {
  return at + 4 <= b.size() ? (Big16(b, at) << 16) | Big16(b, at + 2) : 0;
}

// The 'cmap' table of the font selected into the DC; empty when it has none.
std::vector<BYTE> CmapOf(HDC dc) {
  const DWORD tag = 0x70616d63;  // 'cmap'
  std::vector<BYTE> cmap;
  DWORD size = GetFontData(dc, tag, 0, nullptr, 0);
  if (size == GDI_ERROR || size <= 4 || size >= 16u * 1024 * 1024) return cmap;
  cmap.resize(size);
  if (GetFontData(dc, tag, 0, cmap.data(), size) != size) cmap.clear();
  return cmap;
}

std::unique_ptr<Coverage> Measure(const std::wstring& face) {
  auto out = std::make_unique<Coverage>();
  if (face.empty() || face.size() >= LF_FACESIZE) return out;
  LOGFONTW logical{};
  logical.lfHeight = -100;
  logical.lfCharSet = DEFAULT_CHARSET;
  logical.lfOutPrecision = OUT_TT_ONLY_PRECIS;
  wcsncpy(logical.lfFaceName, face.c_str(), LF_FACESIZE - 1);
  HFONT font = CreateFontIndirectW(&logical);
  HDC dc = font ? CreateCompatibleDC(nullptr) : nullptr;
  HGDIOBJ old = dc ? SelectObject(dc, font) : nullptr;
  if (old) {
    // A face the system does not have is replaced by another: that one is not this face.
    wchar_t got[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, got);
    if (_wcsicmp(got, face.c_str()) == 0) {
      out->installed = true;
      std::wstring all(0xFFFF, L'\0');
      for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<wchar_t>(i + 1);
      out->basic.assign(0x10000, 0xFFFF);
      if (GetGlyphIndicesW(dc, all.c_str(), static_cast<int>(all.size()), out->basic.data() + 1,
                           GGI_MARK_NONEXISTING_GLYPHS) == GDI_ERROR)
        out->basic.assign(0x10000, 0xFFFF);
      for (size_t c = 0xD800; c <= 0xDFFF; ++c) out->basic[c] = 0xFFFF;
      for (const auto& pair : SupplementaryGlyphs(CmapOf(dc)))
        if (pair.second != 0) out->supplementary.push_back(pair);
    }
    SelectObject(dc, old);
  }
  if (dc) DeleteDC(dc);
  if (font) DeleteObject(font);
  return out;
}

const Coverage& CoverageOf(const std::wstring& face) {
  static std::mutex lock;
  static std::map<std::wstring, std::unique_ptr<Coverage>> faces;
  std::lock_guard<std::mutex> hold(lock);
  auto& slot = faces[Lower(face)];
  if (!slot) slot = Measure(face);
  return *slot;
}

std::vector<std::pair<char32_t, unsigned>> SupplementaryGlyphs(const std::vector<BYTE>& cmap) {
  std::vector<std::pair<char32_t, unsigned>> out;
  uint32_t tables = Big16(cmap, 2);
  for (uint32_t i = 0; i < tables; ++i) {
    uint32_t platform = Big16(cmap, 4 + 8 * i), encoding = Big16(cmap, 6 + 8 * i);
    uint64_t at = Big32(cmap, 8 + 8 * i);
    bool unicode = (platform == 3 && encoding == 10) || (platform == 0 && (encoding == 4 || encoding == 6));
    if (!unicode || at + 16 > cmap.size() || Big16(cmap, size_t(at)) != 12) continue;
    uint64_t groups = Big32(cmap, size_t(at + 12));
    if (at + 16 + groups * 12 > cmap.size()) continue;
    for (uint64_t g = 0; g < groups; ++g) {
      size_t p = size_t(at + 16 + g * 12);
      char32_t first = Big32(cmap, p), last = Big32(cmap, p + 4);
      uint32_t glyph = Big32(cmap, p + 8);
      if (last > 0x10FFFF || first > last || last - first > 0x10FFFF) continue;
      for (char32_t c = std::max<char32_t>(first, 0x10000); c <= last && c >= first; ++c) {
        uint64_t index = uint64_t(glyph) + (c - first);
        if (index < 0x10000) out.emplace_back(c, static_cast<unsigned>(index));
        if (c == 0x10FFFF) break;
      }
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
              out.end());
    return out;
  }
  return out;
}

// The faces, in the order they are tried, that may stand in for the face's missing
// characters: those the system links to the face, then our own list.
std::vector<std::wstring> FallbackFaces(const std::wstring& face) {
  std::vector<std::wstring> out;
  auto add = [&out, &face](const std::wstring& name) {
    if (name.empty() || _wcsicmp(name.c_str(), face.c_str()) == 0) return;
    for (const auto& f : out)
      if (_wcsicmp(f.c_str(), name.c_str()) == 0) return;
    out.push_back(name);
  };
  // The system's link: "FILE,FACE[,scaling]" strings, one after another.
  DWORD bytes = 0;
  const wchar_t* key = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\FontLink\\SystemLink";
  if (!face.empty() &&
      RegGetValueW(HKEY_LOCAL_MACHINE, key, face.c_str(), RRF_RT_REG_MULTI_SZ, nullptr, nullptr, &bytes) ==
          ERROR_SUCCESS &&
      bytes > 0 && bytes < 64 * 1024) {
    std::vector<wchar_t> links(bytes / sizeof(wchar_t) + 2, L'\0');
    DWORD size = bytes;
    if (RegGetValueW(HKEY_LOCAL_MACHINE, key, face.c_str(), RRF_RT_REG_MULTI_SZ, nullptr, links.data(), &size) ==
        ERROR_SUCCESS) {
      for (const wchar_t* p = links.data(); *p; p += wcslen(p) + 1) {
        std::wstring entry(p);
        size_t comma = entry.find(L',');
        if (comma == std::wstring::npos) continue;  // a file alone names no face
        std::wstring name = entry.substr(comma + 1);
        name = name.substr(0, name.find(L','));
        add(name);
      }
    }
  }
  for (const wchar_t* name : kOwnList) add(name);
  return out;
}

int GlyphOf(const std::wstring& face, char32_t c) {
  const Coverage& coverage = CoverageOf(face);
  if (!coverage.installed) return -1;
  if (c < 0x10000) return coverage.basic[c] == 0xFFFF ? -1 : coverage.basic[c];
  auto it = std::lower_bound(coverage.supplementary.begin(), coverage.supplementary.end(), std::make_pair(c, 0u));
  return it != coverage.supplementary.end() && it->first == c ? static_cast<int>(it->second) : -1;
}

// One character of a linked text: the font that draws it, the code it is drawn with (a
// character, or a glyph index with ETO_GLYPH_INDEX) and its advance.
struct Item {
  size_t font;  // 0 the selected font, else a fallback's place in the fonts + 1
  bool glyph;
  WORD code;
  int width;
  bool space, lineFeed;
  char32_t character = 0;
};

// A PostScript printer names the glyphs of a face without glyph names by their index
// ("g" and four hex digits) in the file it writes, so a reader of the file cannot tell
// their characters. Before a fallback face's run is drawn, the file is given those
// names' characters in a table per face that the face's font dictionary receives as
// its FontInfo's GlyphNames2Unicode when the driver defines it; Ghostscript reads the
// table into the PDF's text, and a printer ignores it.
bool PostScriptDevice(HDC dc) {
  int escape = POSTSCRIPT_PASSTHROUGH;
  return ExtEscape(dc, QUERYESCSUPPORT, sizeof escape, reinterpret_cast<LPCSTR>(&escape), 0, nullptr) > 0;
}

// The PostScript name of the font selected into the DC (the 'name' table's name 6),
// else its face without spaces, as the driver names the font it defines.
std::string PostScriptName(HDC dc) {
  std::vector<BYTE> names;
  const DWORD tag = 0x656d616e;  // 'name'
  DWORD size = GetFontData(dc, tag, 0, nullptr, 0);
  if (size != GDI_ERROR && size > 6 && size < 4u * 1024 * 1024) {
    names.resize(size);
    if (GetFontData(dc, tag, 0, names.data(), size) != size) names.clear();
  }
  const uint32_t count = Big16(names, 2), strings = Big16(names, 4);
  for (uint32_t i = 0; i < count; ++i) {
    const size_t at = 6 + 12 * size_t(i);
    const uint32_t platform = Big16(names, at), id = Big16(names, at + 6), length = Big16(names, at + 8);
    const size_t from = size_t(strings) + Big16(names, at + 10);
    if (id != 6 || from + length > names.size() || (platform != 1 && platform != 3)) continue;
    std::string out;
    for (size_t k = 0; k < length; k += platform == 3 ? 2 : 1) {
      const uint32_t c = platform == 3 ? Big16(names, from + k) : names[from + k];
      if (c > 0x20 && c < 0x7F && !strchr("()<>[]{}/%", int(c))) out += char(c);
    }
    if (!out.empty()) return out;
  }
  wchar_t face[LF_FACESIZE] = {};
  GetTextFaceW(dc, LF_FACESIZE, face);
  std::string out;
  for (const wchar_t* p = face; *p; ++p)
    if (*p > 0x20 && *p < 0x7F && !wcschr(L"()<>[]{}/%", *p)) out += char(*p);
  return out;
}

void PassThrough(HDC dc, const std::string& code) {
  for (size_t at = 0; at < code.size();) {
    const size_t part = std::min<size_t>(code.size() - at, 60000);
    std::string data(2, '\0');
    data[0] = static_cast<char>(part & 0xFF);
    data[1] = static_cast<char>(part >> 8);
    data.append(code, at, part);
    ExtEscape(dc, POSTSCRIPT_PASSTHROUGH, static_cast<int>(data.size()), data.data(), 0, nullptr);
    at += part;
  }
}

// The table of the run's glyphs (indexes in the font selected into the DC) for the font
// the driver defines under `name`.
void NameGlyphs(HDC dc, const std::string& name, const std::vector<std::pair<WORD, char32_t>>& glyphs) {
  if (name.empty() || glyphs.empty()) return;
  std::string code =
      "\nuserdict /KXG2U known not {userdict /KXG2U 8 dict put userdict /definefont {1 index KXG2U exch known "
      "{dup /FontInfo known not {dup /FontInfo 2 dict put} if dup /FontInfo get /GlyphNames2Unicode KXG2U 4 "
      "index get put} if systemdict /definefont get exec} bind put} if\nKXG2U /" +
      name + " known not {KXG2U /" + name + " 256 dict put} if KXG2U /" + name + " get begin";
  char entry[48];
  for (const auto& [glyph, c] : glyphs) {
    if (c < 0x10000) snprintf(entry, sizeof entry, " /g%04x <%04X> def", glyph, static_cast<unsigned>(c));
    else
      snprintf(entry, sizeof entry, " /g%04x <%04X%04X> def", glyph,
               static_cast<unsigned>(0xD800 + ((c - 0x10000) >> 10)),
               static_cast<unsigned>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    code += entry;
  }
  code += " end\n";
  PassThrough(dc, code);
}

// The 'post' table of the font selected into the DC when it names its glyphs (format 2);
// empty otherwise.
std::vector<BYTE> GlyphNames(HDC dc) {
  const DWORD tag = 0x74736f70;  // 'post'
  std::vector<BYTE> post(4);
  if (GetFontData(dc, tag, 0, post.data(), 4) != 4 || Big32(post, 0) != 0x20000) return {};
  DWORD size = GetFontData(dc, tag, 0, nullptr, 0);
  if (size == GDI_ERROR || size < 34 || size > 16u * 1024 * 1024) return {};
  post.resize(size);
  if (GetFontData(dc, tag, 0, post.data(), size) != size) return {};
  return post;
}

// Whether the PostScript driver cannot show the glyph: it shows a glyph by the name the
// face's 'post' table gives it (`post`, from GlyphNames), and leaves out one whose name
// there is empty or longer than it takes (Symbola names none of its emoji).
bool NamelessGlyph(const std::vector<BYTE>& post, WORD glyph) {
  if (post.size() < 34) return false;
  const uint32_t count = Big16(post, 32);
  if (glyph >= count) return false;
  const uint32_t index = Big16(post, 34 + 2 * size_t(glyph));
  if (index < 258) return false;  // one of the standard Macintosh names
  size_t at = 34 + 2 * size_t(count);
  for (uint32_t n = 258; n < index && at < post.size(); ++n) at += 1 + size_t(post[at]);
  return at >= post.size() || post[at] == 0 || post[at] > 100;
}

// Draws the run's glyphs as their outlines, filled with the text colour: a device that
// cannot show them as text still draws them.
void DrawOutlines(HDC dc, int x, int y, const std::vector<WORD>& glyphs, const std::vector<INT>& advances) {
  const int saved = SaveDC(dc);
  SetBkMode(dc, TRANSPARENT);
  BeginPath(dc);
  ExtTextOutW(dc, x, y, ETO_GLYPH_INDEX, nullptr, reinterpret_cast<const wchar_t*>(glyphs.data()),
              static_cast<UINT>(glyphs.size()), advances.data());
  EndPath(dc);
  HBRUSH ink = CreateSolidBrush(GetTextColor(dc));
  if (ink) {
    SelectObject(dc, ink);
    SelectObject(dc, GetStockObject(NULL_PEN));
    SetPolyFillMode(dc, ALTERNATE);
    FillPath(dc);
  } else {
    AbortPath(dc);
  }
  RestoreDC(dc, saved);
  if (ink) DeleteObject(ink);
}

// A glyph index of a character beyond the basic plane in the font selected into the DC
// (a bold face's glyphs are not the regular one's); -1 none.
int SupplementaryGlyphIn(HDC dc, char32_t c) {
  auto pairs = SupplementaryGlyphs(CmapOf(dc));
  auto it = std::lower_bound(pairs.begin(), pairs.end(), std::make_pair(c, 0u));
  return it != pairs.end() && it->first == c && it->second != 0 && it->second < 0xFFFF ? static_cast<int>(it->second)
                                                                                       : -1;
}

int DrawLinked(HDC dc, std::wstring text, RECT* rect, UINT format) {
  // Most texts have every glyph in the selected font: one look at the glyphs tells, before
  // the font and the mapping are asked for (a text is drawn as usual either way).
  std::vector<WORD> own(text.size());
  if (text.empty() || GetGlyphIndicesW(dc, text.c_str(), static_cast<int>(text.size()), own.data(),
                                       GGI_MARK_NONEXISTING_GLYPHS) == GDI_ERROR)
    return -1;
  bool needed = false;
  for (size_t i = 0; i < text.size() && !needed; ++i)
    needed = (text[i] >= 0xD800 && text[i] <= 0xDFFF) || (text[i] >= 0x20 && own[i] == 0xFFFF);
  if (!needed) return -1;
  TEXTMETRICW metrics{};
  LOGFONTW logical{};
  wchar_t face[LF_FACESIZE] = {};
  HGDIOBJ selected = GetCurrentObject(dc, OBJ_FONT);
  if (!selected || !GetObjectW(selected, sizeof logical, &logical) || !GetTextMetricsW(dc, &metrics) ||
      !(metrics.tmPitchAndFamily & TMPF_TRUETYPE) || !GetTextFaceW(dc, LF_FACESIZE, face))
    return -1;
  // Lines go down the page: a mapping mode whose y grows upwards is left to DrawText.
  POINT probe[2] = {{0, 0}, {0, 100}};
  if (!LPtoDP(dc, probe, 2) || probe[1].y < probe[0].y) return -1;

  if (!(format & DT_NOPREFIX)) {
    // A prefix character marks the next one; two stand for one.
    std::wstring plain;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == L'&' && i + 1 < text.size()) ++i;
      plain += text[i];
    }
    text = plain;
  }
  const bool single = (format & DT_SINGLELINE) != 0, wrap = (format & DT_WORDBREAK) && !single;
  std::vector<std::wstring> faces;  // the fallback faces used, each with its font
  std::vector<HFONT> fonts;
  std::vector<Item> items;
  auto fontOf = [&](const std::wstring& name) -> size_t {
    for (size_t i = 0; i < faces.size(); ++i)
      if (faces[i] == name) return i + 1;
    LOGFONTW other = logical;
    wcsncpy(other.lfFaceName, name.c_str(), LF_FACESIZE - 1);
    other.lfFaceName[LF_FACESIZE - 1] = 0;
    HFONT made = CreateFontIndirectW(&other);
    if (!made) return 0;
    faces.push_back(name);
    fonts.push_back(made);
    return faces.size();
  };
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    if (c == L'\r') continue;
    Item item{0, false, static_cast<WORD>(c < 0x10000 ? c : 0xFFFD), 0, c == L' ' || c == L'\t', c == L'\n', c};
    if (c == L'\t') item.code = L' ';
    if (item.lineFeed && single) item = {0, false, L' ', 0, true, false};
    if (c >= 0x20 && !item.lineFeed) {
      wchar_t other[LF_FACESIZE] = {};
      bool ownHas = c < 0x10000 && GlyphOf(face, c) >= 0;
      if (c < 0x10000 && !ownHas) {
        // The selected font may differ from the face measured (a replacement): its own
        // glyph decides.
        WORD g = 0xFFFF;
        wchar_t w = static_cast<wchar_t>(c);
        if (GetGlyphIndicesW(dc, &w, 1, &g, GGI_MARK_NONEXISTING_GLYPHS) != GDI_ERROR && g != 0xFFFF) ownHas = true;
      }
      if (!ownHas && KcFallbackFace(face, c, other, LF_FACESIZE)) {
        item.font = _wcsicmp(other, face) == 0 ? 0 : fontOf(other);
        if (c >= 0x10000) {
          HGDIOBJ before = item.font ? SelectObject(dc, fonts[item.font - 1]) : nullptr;
          int glyph = SupplementaryGlyphIn(dc, c);
          if (before) SelectObject(dc, before);
          if (glyph >= 0) item = {item.font, true, static_cast<WORD>(glyph), 0, false, false, c};
          else item.font = 0;
        }
      }
    }
    items.push_back(item);
  }
  // Advances, each in its own font.
  for (auto& item : items) {
    if (item.lineFeed) continue;
    HGDIOBJ before = item.font ? SelectObject(dc, fonts[item.font - 1]) : nullptr;
    SIZE size{};
    if (item.glyph) GetTextExtentPointI(dc, &item.code, 1, &size);
    else GetTextExtentPoint32W(dc, reinterpret_cast<const wchar_t*>(&item.code), 1, &size);
    if (before) SelectObject(dc, before);
    item.width = size.cx;
  }
  // Lines: at line feeds, and with word breaks after the last space that fits.
  const int room = rect->right - rect->left;
  std::vector<std::pair<size_t, size_t>> lines;  // [first, end)
  size_t first = 0;
  while (first <= items.size()) {
    size_t end = first;
    int used = 0;
    size_t lastSpace = SIZE_MAX;
    while (end < items.size() && !items[end].lineFeed) {
      // A word that does not fit goes to the next line; a word longer than the line
      // stays whole on its own, as DrawText leaves it.
      if (wrap && used + items[end].width > room && !items[end].space && lastSpace != SIZE_MAX) {
        end = lastSpace;
        break;
      }
      if (items[end].space) lastSpace = end;
      used += items[end].width;
      ++end;
    }
    lines.emplace_back(first, end);
    if (end >= items.size()) break;
    first = end + 1;  // past the line feed or the space it broke at
  }
  const int lineHeight = metrics.tmHeight + ((format & DT_EXTERNALLEADING) ? metrics.tmExternalLeading : 0);
  const int height = lineHeight * static_cast<int>(lines.size());
  int widest = 0;
  for (const auto& [a, b] : lines) {
    int w = 0;
    for (size_t i = a; i < b; ++i) w += items[i].width;
    widest = std::max(widest, w);
  }
  int top = rect->top;
  if (single && (format & DT_VCENTER)) top = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
  else if (single && (format & DT_BOTTOM)) top = rect->bottom - lineHeight;
  if (format & DT_CALCRECT) {
    rect->right = rect->left + (wrap ? std::max(widest, 0) : widest);
    rect->bottom = rect->top + height;
    for (HFONT f : fonts) DeleteObject(f);
    return height;
  }
  const bool postScript = PostScriptDevice(dc);
  const int saved = SaveDC(dc);
  if (!(format & DT_NOCLIP)) IntersectClipRect(dc, rect->left, rect->top, rect->right, rect->bottom);
  SetTextAlign(dc, TA_BASELINE | TA_LEFT | TA_NOUPDATECP);
  for (size_t n = 0; n < lines.size(); ++n) {
    auto [a, b] = lines[n];
    // The spaces a line breaks after are not drawn at its end.
    while (b > a && items[b - 1].space) --b;
    int w = 0;
    for (size_t i = a; i < b; ++i) w += items[i].width;
    int x = rect->left;
    if (format & DT_CENTER) x = rect->left + (room - w) / 2;
    else if (format & DT_RIGHT) x = rect->right - w;
    const int baseline = top + static_cast<int>(n) * lineHeight + metrics.tmAscent;
    for (size_t i = a; i < b;) {
      size_t j = i;
      std::vector<WORD> codes;
      std::vector<INT> advances;
      while (j < b && items[j].font == items[i].font && items[j].glyph == items[i].glyph) {
        codes.push_back(items[j].code);
        advances.push_back(items[j].width);
        ++j;
      }
      int runWidth = 0;
      for (int v : advances) runWidth += v;
      // A run the clip hides wholly is left out, as the PDF leaves it out: the PostScript
      // driver writes every text it is given, and a reader of the page's text would find
      // it there although nothing of it shows.
      const RECT run = {x, baseline - 2 * metrics.tmHeight, x + runWidth, baseline + metrics.tmHeight};
      if (postScript && !(format & DT_NOCLIP) && !RectVisible(dc, &run)) {
        x += runWidth;
        i = j;
        continue;
      }
      HGDIOBJ before = items[i].font ? SelectObject(dc, fonts[items[i].font - 1]) : nullptr;
      bool outlines = false;
      if (postScript) {
        std::vector<std::pair<WORD, char32_t>> glyphs;
        std::vector<WORD> indexes;
        const std::vector<BYTE> names = GlyphNames(dc);
        for (size_t k = i; k < j; ++k) {
          WORD glyph = items[k].code;
          wchar_t w = static_cast<wchar_t>(items[k].code);
          if (!items[k].glyph && GetGlyphIndicesW(dc, &w, 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS) == GDI_ERROR)
            glyph = 0xFFFF;
          indexes.push_back(glyph == 0xFFFF ? 0 : glyph);
          if (glyph != 0xFFFF && items[k].character >= 0x20) {
            glyphs.emplace_back(glyph, items[k].character);
            outlines = outlines || NamelessGlyph(names, glyph);
          }
        }
        if (outlines) DrawOutlines(dc, x, baseline, indexes, advances);
        else if (items[i].font) NameGlyphs(dc, PostScriptName(dc), glyphs);
      }
      if (!outlines)
        ExtTextOutW(dc, x, baseline, items[i].glyph ? ETO_GLYPH_INDEX : 0, nullptr,
                    reinterpret_cast<const wchar_t*>(codes.data()), static_cast<UINT>(codes.size()), advances.data());
      if (before) SelectObject(dc, before);
      for (int v : advances) x += v;
      i = j;
    }
  }
  RestoreDC(dc, saved);
  for (HFONT f : fonts) DeleteObject(f);
  return (single && (format & (DT_VCENTER | DT_BOTTOM))) ? top - rect->top + lineHeight : height;
}

}  // namespace

KCAPI int KcFaceHasCharacter(const wchar_t* face, uint32_t character) {
  return face && GlyphOf(face, character) >= 0 ? 1 : 0;
}

KCAPI int KcFaceGlyph(const wchar_t* face, uint32_t character) { return face ? GlyphOf(face, character) : -1; }

KCAPI int KcFallbackFace(const wchar_t* face, uint32_t character, wchar_t* out, int outChars) {
  if (!face || !out || outChars <= 0) return 0;
  std::wstring found;
  if (GlyphOf(face, character) >= 0) found = face;
  for (const auto& name : FallbackFaces(face)) {
    if (!found.empty()) break;
    if (GlyphOf(name, character) >= 0) found = name;
  }
  if (found.empty() || found.size() >= static_cast<size_t>(outChars)) return 0;
  wcscpy(out, found.c_str());
  return 1;
}

KCAPI uint32_t KcCmapSupplementary(const BYTE* cmap, uint32_t size, uint32_t* pairs, uint32_t capacity) {
  if (!cmap) return 0;
  auto all = SupplementaryGlyphs(std::vector<BYTE>(cmap, cmap + size));
  for (size_t i = 0; pairs && i < all.size() && i < capacity; ++i) {
    pairs[2 * i] = all[i].first;
    pairs[2 * i + 1] = all[i].second;
  }
  return static_cast<uint32_t>(all.size());
}

KCAPI int KcDrawLinkedText(HDC dc, const wchar_t* text, int length, RECT* rect, UINT format) {
  if (!dc || !text || !rect) return -1;
  try {
    return DrawLinked(dc, std::wstring(text, length < 0 ? wcslen(text) : static_cast<size_t>(length)), rect, format);
  } catch (...) {
    return -1;  // out of memory: drawn as usual
  }
}
