/*
 * Finds an installed face that can draw a character another face lacks. FallbackFaceFor walks the
 * names from FallbackFaces and puts them to FaceHasCharacter, which answers from the face's
 * measured coverage. CoverageOf measures a face on first request and keeps the result for the life
 * of the process, under a mutex. Measuring asks GDI about the basic plane and reads the 'cmap'
 * table, through SupplementaryGlyphs, for the planes above it.
 */
#include "font_fallback_internal.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

namespace kxpdf {

namespace {

// Faces with wide coverage of Latin, Greek and Cyrillic first, then those of Japanese,
// Chinese and Korean, then symbols and emoji; whichever of them are installed.
const wchar_t* const kOwnList[] = {
    L"Arial",           L"Tahoma",         L"DejaVu Sans",        L"Segoe UI",        L"Microsoft Sans Serif",
    L"MS UI Gothic",    L"MS Gothic",      L"Yu Gothic",          L"Meiryo",          L"Noto Sans CJK JP",
    L"IPAGothic",       L"Droid Sans Fallback", L"WenQuanYi Micro Hei", L"SimSun",     L"Microsoft YaHei",
    L"Malgun Gothic",   L"Segoe UI Symbol", L"Segoe UI Emoji",    L"Symbola",         L"Noto Sans Symbols2",
    L"Arial Unicode MS"};

// basic stays empty until the face proves installed and then has 0x10000 entries, so installed
// must be tested before basic is indexed.
struct Coverage {
  bool installed = false;
  std::vector<bool> basic;               // by character of the basic plane
  std::vector<char32_t> supplementary;   // sorted
};

std::wstring Lower(std::wstring s) {
  CharLowerBuffW(s.data(), static_cast<DWORD>(s.size()));
  return s;
}

// Font tables are big-endian: bytes 01 02 give 0x0102. A read past the end gives 0 instead of
// overrunning the table.
uint32_t Big16(const std::vector<BYTE>& b, size_t at) {
  return at + 2 <= b.size() ? (uint32_t(b[at]) << 8) | b[at + 1] : 0;
}
uint32_t Big32(const std::vector<BYTE>& b, size_t at) {
  return at + 4 <= b.size() ? (Big16(b, at) << 16) | Big16(b, at + 2) : 0;
}

// The result is never null; a name too long for lfFaceName with its terminator counts as not
// installed.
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
      // Element i holds character i + 1, which leaves out U+0000: the answer for U+0041 is in
      // glyphs[0x40] and goes to basic[0x41].
      std::wstring all(0xFFFF, L'\0');
      for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<wchar_t>(i + 1);
      std::vector<WORD> glyphs(all.size());
      out->basic.assign(0x10000, false);
      if (GetGlyphIndicesW(dc, all.c_str(), static_cast<int>(all.size()), glyphs.data(),
                           GGI_MARK_NONEXISTING_GLYPHS) != GDI_ERROR)
        for (size_t i = 0; i < glyphs.size(); ++i) out->basic[i + 1] = glyphs[i] != 0xFFFF && glyphs[i] != 0;
      // Half of a surrogate pair is no character by itself, whatever glyph the face gives it.
      for (wchar_t c = 0xD800; c <= 0xDFFF; ++c) out->basic[c] = false;
      const DWORD cmapTag = 0x70616d63;  // 'cmap'
      DWORD size = GetFontData(dc, cmapTag, 0, nullptr, 0);
      if (size != GDI_ERROR && size > 4 && size < 16u * 1024 * 1024) {
        std::vector<BYTE> cmap(size);
        if (GetFontData(dc, cmapTag, 0, cmap.data(), size) == size)
          for (const auto& [c, glyph] : SupplementaryGlyphs(cmap))
            if (glyph != 0) out->supplementary.push_back(c);
      }
    }
    // The font has to leave the device context before it is deleted.
    SelectObject(dc, old);
  }
  if (dc) DeleteDC(dc);
  if (font) DeleteObject(font);
  return out;
}

// The lock is held while measuring, so a face is measured once even when threads ask together.
// Entries are never removed, so the reference stays valid after the lock is released. A face found
// missing is remembered too: installing it later goes unnoticed until the process restarts.
const Coverage& CoverageOf(const std::wstring& face) {
  static std::mutex lock;
  static std::map<std::wstring, std::unique_ptr<Coverage>> faces;
  std::lock_guard<std::mutex> hold(lock);
  auto& slot = faces[Lower(face)];
  if (!slot) slot = Measure(face);
  return *slot;
}

}  // namespace

std::vector<std::pair<char32_t, unsigned>> SupplementaryGlyphs(const std::vector<BYTE>& cmap) {
  std::vector<std::pair<char32_t, unsigned>> out;
  uint32_t tables = Big16(cmap, 2);
  for (uint32_t i = 0; i < tables; ++i) {
    uint32_t platform = Big16(cmap, 4 + 8 * i), encoding = Big16(cmap, 6 + 8 * i);
    // Offsets and group counts are summed in 64 bits, so a huge value cannot wrap around and pass
    // the size checks.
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
      // A group may begin in the basic plane, but the index still counts from its first character:
      // for 0xFFF0 to 0x10010 starting at glyph 100, U+10000 gets 100 + 16 = 116.
      for (char32_t c = std::max<char32_t>(first, 0x10000); c <= last && c >= first; ++c) {
        uint64_t index = uint64_t(glyph) + (c - first);
        if (index < 0x10000) out.emplace_back(c, static_cast<unsigned>(index));
        if (c == 0x10FFFF) break;
      }
    }
    // FaceHasCharacter's binary search relies on this order; a character mapped twice keeps its
    // lowest glyph index.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
              out.end());
    return out;
  }
  return out;
}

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
        // "MSGOTHIC.TTC,MS UI Gothic,128,96" gives "MS UI Gothic"; without a second comma the
        // whole rest is the name.
        std::wstring name = entry.substr(comma + 1);
        name = name.substr(0, name.find(L','));
        add(name);
      }
    }
  }
  for (const wchar_t* name : kOwnList) add(name);
  return out;
}

bool FaceHasCharacter(const std::wstring& face, char32_t c) {
  const Coverage& coverage = CoverageOf(face);
  if (!coverage.installed) return false;
  if (c < 0x10000) return coverage.basic[c];
  return std::binary_search(coverage.supplementary.begin(), coverage.supplementary.end(), c);
}

// The list is rebuilt on each call, registry read included; only the coverage is cached. The face
// itself is not tried.
std::wstring FallbackFaceFor(const std::wstring& face, char32_t c) {
  for (const auto& name : FallbackFaces(face))
    if (FaceHasCharacter(name, c)) return name;
  return {};
}

}  // namespace kxpdf
