/*
 * Turns GDI logical fonts into fonts embedded in a PDF, and splits text into runs whose font has
 * the characters. Runs asks Get for the text's own face and, where that lacks a character, for a
 * linked one; Get answers from its cache or has Load read the face through GDI and pass it to
 * libharu by way of a temporary file. Load also records which characters the face has, gives those
 * beyond the basic plane substitute codes, and rewrites the map back to Unicode to match.
 * Substitute codes must be in libharu's table before the font is made from it. The temporary files
 * stay listed until DeleteFiles or the destructor removes them.
 */
#include "font_cache_internal.h"

#include <hpdf_doc.h>
#include <hpdf_font.h>
#include <hpdf_fontdef.h>
#include <hpdf_mmgr.h>
#include <hpdf_streams.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwctype>

#include "kxcommon/kc_fontlink.h"

namespace kxpdf {

namespace {

// libharu opens files by narrow name; a temporary folder the ANSI code page cannot spell
// is reached by its short name.
bool NarrowPath(const std::wstring& path, std::string& out) {
  auto convert = [&out](const wchar_t* text) {
    BOOL lossy = FALSE;
    // Without WC_NO_BEST_FIT_CHARS a letter could be swapped for a similar one and the path would
    // name another file; with it, such a letter sets lossy and the conversion fails.
    int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text, -1, nullptr, 0, nullptr, &lossy);
    if (n <= 0 || lossy) return false;
    std::string s(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text, -1, s.data(), n, nullptr, &lossy);
    if (lossy) return false;
    // The count n includes the terminating zero, which the string must not hold.
    s.resize(static_cast<size_t>(n - 1));
    out = std::move(s);
    return true;
  };
  if (convert(path.c_str())) return true;
  wchar_t shortName[MAX_PATH];
  DWORD n = GetShortPathNameW(path.c_str(), shortName, MAX_PATH);
  // GetShortPathNameW returns 0 on failure and the size it needs when the buffer is too small,
  // hence both bounds. It needs a file that exists; Load calls this after the file is written.
  return n > 0 && n < MAX_PATH && convert(shortName);
}

// A new temporary file holding the bytes; its name goes to files so that it is deleted
// with the document, also when a later step fails.
bool WriteTemporaryFile(const std::vector<char>& bytes, std::vector<std::wstring>& files, std::wstring& name,
                        std::wstring& error) {
  wchar_t folder[MAX_PATH];
  DWORD n = GetTempPathW(MAX_PATH, folder);
  wchar_t file[MAX_PATH];
  if (n == 0 || n >= MAX_PATH || GetTempFileNameW(folder, L"kxf", 0, file) == 0) {
    error = L"no temporary file for a font";
    return false;
  }
  // GetTempFileNameW, given 0 as its number, has already created the file, so the name is recorded
  // before anything else can fail.
  files.emplace_back(file);
  name = file;
  HANDLE h = CreateFileW(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    error = L"cannot write a font's temporary file";
    return false;
  }
  DWORD written = 0;
  BOOL ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  // CloseHandle stands first so that the handle is closed even when the write failed. A short
  // write counts as a failure too.
  ok = CloseHandle(h) && ok && written == bytes.size();
  if (!ok) error = L"cannot write a font's temporary file";
  return ok;
}

// libharu writes its UTF-8 fonts' ToUnicode map with CID ranges, which a ToUnicode map
// may not hold (readers warn, and strict ones find no text). The codes are the characters
// themselves, so the map is replaced by the identity in character ranges; a code that
// stands for a character beyond the basic plane maps to that character's surrogate pair.
void WriteToUnicode(HPDF_Font font, const std::vector<std::pair<char32_t, wchar_t>>& aliases) {
  auto* attr = static_cast<HPDF_FontAttr>(font->attr);
  if (!attr || !attr->cmap_stream || !attr->cmap_stream->stream) return;
  std::vector<std::pair<wchar_t, char32_t>> byCode;
  for (const auto& [c, code] : aliases) byCode.emplace_back(code, c);
  // The aliases come ordered by character, but the loop below walks the codes upwards.
  std::sort(byCode.begin(), byCode.end());
  std::vector<std::string> ranges, singles;
  char line[64];
  size_t next = 0;
  // A character range may differ only in the last byte of its codes, so the plane is cut into 256
  // blocks by high byte. With one alias at E005, block E0 gives the range E000 to E004, the single
  // E005 and the range E006 to E0FF.
  for (unsigned high = 0; high < 256; ++high) {
    unsigned from = high << 8, last = from | 0xFF;
    // The index next is not reset between blocks, so each alias is visited once.
    for (; next < byCode.size() && unsigned(byCode[next].first) <= last; ++next) {
      unsigned code = byCode[next].first;
      // No range is written when the alias opens the block or directly follows another alias, as
      // it would be empty.
      if (code > from) {
        snprintf(line, sizeof line, "<%04X> <%04X> <%04X>\n", from, code - 1, from);
        ranges.push_back(line);
      }
      // Splits the character into UTF-16 halves: U+1F600 less 0x10000 is F600, whose upper bits 3D
      // give D83D and whose lower ten bits 200 give DE00.
      char32_t c = byCode[next].second - 0x10000;
      snprintf(line, sizeof line, "<%04X> <%04X%04X>\n", code, unsigned(0xD800 + (c >> 10)),
               unsigned(0xDC00 + (c & 0x3FF)));
      singles.push_back(line);
      from = code + 1;
    }
    // An alias on the block's last code leaves from at last + 1, and nothing remains to write.
    if (from <= last) {
      snprintf(line, sizeof line, "<%04X> <%04X> <%04X>\n", from, last, from);
      ranges.push_back(line);
    }
  }
  std::string map =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
  // At most 100 entries a section.
  auto sections = [&map, &line](const std::vector<std::string>& entries, const char* begin, const char* end) {
    // The 256 ranges of a font without aliases become sections of 100, 100 and 56. An empty list
    // writes no section at all.
    for (size_t at = 0; at < entries.size(); at += 100) {
      size_t count = std::min<size_t>(100, entries.size() - at);
      snprintf(line, sizeof line, "%u %s\n", unsigned(count), begin);
      map += line;
      for (size_t i = at; i < at + count; ++i) map += entries[i];
      map += end;
      map += "\n";
    }
  };
  sections(ranges, "beginbfrange", "endbfrange");
  sections(singles, "beginbfchar", "endbfchar");
  map += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
  // Drops the map libharu wrote, since writing to the stream appends.
  HPDF_MemStream_FreeData(attr->cmap_stream->stream);
  HPDF_Stream_WriteStr(attr->cmap_stream->stream, map.c_str());
}

// libharu maps characters to glyphs through the face's table of the basic plane only. The
// characters beyond it that the face has get codes of that plane which neither the face
// nor its table use (the private use area first), as segments added to libharu's copy of
// the table; the font's widths and glyph map are made from it afterwards.
void AddSupplementaryCodes(HPDF_FontDef def, const std::vector<bool>& covered,
                           const std::vector<std::pair<char32_t, unsigned>>& glyphs,
                           std::vector<std::pair<char32_t, wchar_t>>& aliases) {
  // A return with aliases empty means that the face's characters beyond the basic plane have no
  // code, and PdfFont::Code answers 0 for them.
  aliases.clear();
  auto* attr = static_cast<HPDF_TTFontDefAttr>(def->attr);
  HPDF_TTF_CmapRange& cmap = attr->cmap;
  if (glyphs.empty() || cmap.format != 4 || cmap.seg_count_x2 < 2) return;
  const unsigned segments = cmap.seg_count_x2 / 2;
  struct Segment {
    unsigned first, last;
    int delta;
    unsigned rangeOffset;
    bool added;
  };
  std::vector<Segment> old(segments);
  for (unsigned i = 0; i < segments; ++i)
    old[i] = {cmap.start_count[i], cmap.end_count[i], cmap.id_delta[i], cmap.id_range_offset[i], false};
  // The binary search relies on the segments being ordered by their last code, as cmap format 4
  // requires.
  auto inTable = [&old](unsigned code) {
    auto it = std::lower_bound(old.begin(), old.end(), code, [](const Segment& s, unsigned c) { return s.last < c; });
    return it != old.end() && it->first <= code;
  };
  // Free codes, in order: the private use area, then the rest of the plane.
  std::vector<wchar_t> free;
  auto consider = [&](unsigned code) {
    // Both tests are needed: covered holds what GDI reports, inTable what libharu's table maps. A
    // code taken by either would clash with a real character.
    if (!covered[code] && !inTable(code)) free.push_back(static_cast<wchar_t>(code));
  };
  for (unsigned code = 0xE000; code <= 0xF8FF && free.size() < glyphs.size(); ++code) consider(code);
  for (unsigned code = 0x2000; code <= 0xFFEF && free.size() < glyphs.size(); ++code)
    if (code < 0xD800 || code > 0xF8FF) consider(code);
  std::vector<Segment> added;
  for (size_t i = 0; i < glyphs.size() && i < free.size(); ++i) {
    unsigned code = free[i], glyph = glyphs[i].second;
    // Glyph 0 is the missing glyph, and an index past the face's count cannot be drawn. The free
    // code paired with it is left unused.
    if (glyph == 0 || glyph >= attr->num_glyphs) continue;
    aliases.emplace_back(glyphs[i].first, free[i]);
    // Format 4 adds the delta to the code modulo 65536. Glyph 5 at code E000 gets delta 2005 hex:
    // E000 + 2005 is 10005, which wraps to 5.
    int delta = static_cast<int16_t>(static_cast<uint16_t>(glyph - code));
    // Neighbouring codes with neighbouring glyphs share a delta and join into one segment: E000
    // and E001 for glyphs 5 and 6 need only one.
    if (!added.empty() && added.back().last + 1 == code && added.back().delta == delta) added.back().last = code;
    else added.push_back({code, code, delta, 0, true});
  }
  std::vector<Segment> all = old;
  all.insert(all.end(), added.begin(), added.end());
  // Readers search format 4 by last code, so the order must hold after the merge. New codes end at
  // FFEF at the latest, so a closing segment at FFFF stays last.
  std::stable_sort(all.begin(), all.end(), [](const Segment& a, const Segment& b) { return a.last < b.last; });
  // The doubled segment count must fit 16 bits: 0x7FFF segments give FFFE.
  if (added.empty() || all.size() > 0x7FFF) {
    aliases.clear();
    return;
  }
  // A segment that reads the glyph array keeps its place in it: its offset counts from
  // itself, past the segments after it.
  const size_t count = all.size();
  size_t addedAfter = 0;
  for (size_t i = count; i-- > 0;) {
    if (all[i].added) {
      ++addedAfter;
    } else if (all[i].rangeOffset != 0) {
      // Each added segment after this one puts one more 2-byte offset between it and the glyph
      // array: offset 10 with three added after it becomes 16.
      size_t moved = all[i].rangeOffset + 2 * addedAfter;
      // The larger offset no longer fits its 16-bit field. Only the local copy has changed so far,
      // so libharu's table stays as it was.
      if (moved > 0xFFFF) {
        aliases.clear();
        return;
      }
      all[i].rangeOffset = static_cast<unsigned>(moved);
    }
  }
  // The arrays come from the font definition's own memory manager because libharu will free them
  // through it. All four are obtained before an old one is freed, so a failed allocation leaves
  // the table whole.
  auto* ends = static_cast<HPDF_UINT16*>(HPDF_GetMem(def->mmgr, sizeof(HPDF_UINT16) * count));
  auto* starts = static_cast<HPDF_UINT16*>(HPDF_GetMem(def->mmgr, sizeof(HPDF_UINT16) * count));
  auto* deltas = static_cast<HPDF_INT16*>(HPDF_GetMem(def->mmgr, sizeof(HPDF_INT16) * count));
  auto* offsets = static_cast<HPDF_UINT16*>(HPDF_GetMem(def->mmgr, sizeof(HPDF_UINT16) * count));
  if (!ends || !starts || !deltas || !offsets) {
    for (void* p : {static_cast<void*>(ends), static_cast<void*>(starts), static_cast<void*>(deltas),
                    static_cast<void*>(offsets)})
      if (p) HPDF_FreeMem(def->mmgr, p);
    aliases.clear();
    return;
  }
  for (size_t i = 0; i < count; ++i) {
    ends[i] = static_cast<HPDF_UINT16>(all[i].last);
    starts[i] = static_cast<HPDF_UINT16>(all[i].first);
    deltas[i] = static_cast<HPDF_INT16>(all[i].delta);
    offsets[i] = static_cast<HPDF_UINT16>(all[i].rangeOffset);
  }
  HPDF_FreeMem(def->mmgr, cmap.end_count);
  HPDF_FreeMem(def->mmgr, cmap.start_count);
  HPDF_FreeMem(def->mmgr, cmap.id_delta);
  HPDF_FreeMem(def->mmgr, cmap.id_range_offset);
  cmap.end_count = ends;
  cmap.start_count = starts;
  cmap.id_delta = deltas;
  cmap.id_range_offset = offsets;
  cmap.seg_count_x2 = static_cast<HPDF_UINT16>(count * 2);
  // PdfFont::Code finds aliases by binary search on the character, so this order is required.
  std::sort(aliases.begin(), aliases.end());
}

// One table of the face selected into the DC; empty when it has none.
std::vector<BYTE> FontTable(HDC dc, DWORD tag) {
  DWORD size = GetFontData(dc, tag, 0, nullptr, 0);
  std::vector<BYTE> out;
  // GDI_ERROR means the face lacks the table. Above 16 MB a table is treated as absent.
  if (size == GDI_ERROR || size == 0 || size > 16u * 1024 * 1024) return out;
  out.resize(size);
  if (GetFontData(dc, tag, 0, out.data(), size) != size) out.clear();
  return out;
}

// The place in a TrueType collection of the face whose 'name' table is the one given;
// -1 when none of its faces has it.
int CollectionIndex(const std::vector<char>& collection, const std::vector<BYTE>& name) {
  // The cast through BYTE keeps values from 0x80 up from turning negative where char is signed.
  auto byte = [&collection](size_t at) { return static_cast<uint32_t>(static_cast<BYTE>(collection[at])); };
  // A read past the end gives 0 instead of touching memory outside the collection.
  auto u16 = [&](size_t at) { return at + 2 <= collection.size() ? (byte(at) << 8) | byte(at + 1) : 0u; };
  auto u32 = [&](size_t at) { return at + 4 <= collection.size() ? (u16(at) << 16) | u16(at + 2) : 0u; };
  if (name.empty() || collection.size() < 12 || memcmp(collection.data(), "ttcf", 4) != 0) return -1;
  uint32_t faces = u32(8);
  for (uint32_t i = 0; i < faces && i < 4096; ++i) {
    // The face offsets start at byte 12, after the tag, version and count, with four bytes each:
    // face 2 is at byte 20.
    size_t offsets = u32(12 + 4 * size_t(i));
    uint32_t tables = u16(offsets + 4);
    for (uint32_t t = 0; t < tables; ++t) {
      size_t record = offsets + 12 + 16 * size_t(t);
      if (record + 16 > collection.size() || memcmp(collection.data() + record, "name", 4) != 0) continue;
      // The sum of two 32-bit values can exceed 32 bits, so 64-bit variables keep the bounds check
      // below correct.
      uint64_t at = u32(record + 8), length = u32(record + 12);
      if (length == name.size() && at + length <= collection.size() &&
          memcmp(collection.data() + at, name.data(), name.size()) == 0)
        return static_cast<int>(i);
    }
  }
  return -1;
}

// Size and rotation stay out of the key, so one loaded face serves them all. Arial at weight 700
// in italics gives "arial|bi", at weight 400 upright "arial|nr".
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
  // Clearing the list lets the destructor run after an explicit call without trying the same names
  // again.
  files_.clear();
}

const PdfFont* FontCache::Get(HPDF_Doc pdf, const LOGFONTW& font, std::wstring& error) {
  std::wstring key = FontKey(font);
  auto it = fonts_.find(key);
  // Only successes are cached. A fallback face is stored under the key that was asked for, so the
  // next request for that face is a hit, whereas a total failure is tried again each time.
  if (it != fonts_.end()) return &it->second;
  PdfFont loaded;
  std::wstring why;
  bool ok = Load(pdf, font, loaded, why);
  for (const wchar_t* fallback : {L"Arial", L"Tahoma"}) {
    if (ok) break;
    // The copy keeps weight and slant, so a bold request falls back to a bold Arial.
    LOGFONTW other = font;
    wcsncpy(other.lfFaceName, fallback, LF_FACESIZE - 1);
    other.lfFaceName[LF_FACESIZE - 1] = 0;
    ok = Load(pdf, other, loaded, why);
  }
  // The message names the face asked for, but the reason is that of the last attempt.
  if (!ok) {
    error = L"no TrueType font for \"" + std::wstring(font.lfFaceName, wcsnlen(font.lfFaceName, LF_FACESIZE)) +
            L"\": " + why;
    return nullptr;
  }
  // Runs keeps these pointers while later calls to Get add fonts, so the container must not move
  // its elements.
  return &fonts_.emplace(key, loaded).first->second;
}

std::vector<FontRun> FontCache::Runs(HPDF_Doc pdf, const LOGFONTW& font, const std::wstring& text,
                                     std::wstring& error) {
  std::vector<FontRun> runs;
  const PdfFont* own = Get(pdf, font, error);
  // An empty result stands for a failure as well as for empty text; only the failure sets error.
  if (!own) return runs;
  // A face is loaded only for a character it has (every face loaded goes into the file);
  // without any, the own face shows the character as it can.
  std::wstring ownFace(font.lfFaceName, wcsnlen(font.lfFaceName, LF_FACESIZE));
  // The own face is tried first, then the faces already found for this text, so a linked face is
  // reused before another is looked up.
  std::vector<const PdfFont*> faces{own};
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    size_t units = 1;
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      // Joins a surrogate pair: D83D and DE00 give 10000 + F400 + 200, which is 1F600. A surrogate
      // without its partner is left as a single unit.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      units = 2;
    }
    const PdfFont* face = nullptr;
    wchar_t code = 0;
    for (const PdfFont* f : faces)
      if ((code = f->Code(c)) != 0) {
        face = f;
        break;
      }
    // Control characters are not looked up in other faces.
    if (!face && c >= 0x20) {
      // A failed lookup is remembered too, as an empty name, so KcFallbackFace is asked once for
      // each pair of face and character.
      auto [known, added] = fallbacks_.try_emplace({ownFace, c});
      if (added) {
        wchar_t found[LF_FACESIZE] = {};
        if (KcFallbackFace(ownFace.c_str(), c, found, LF_FACESIZE) && _wcsicmp(found, ownFace.c_str()) != 0)
          known->second = found;
      }
      const std::wstring& other = known->second;
      if (!other.empty()) {
        LOGFONTW linked = font;
        wcsncpy(linked.lfFaceName, other.c_str(), LF_FACESIZE - 1);
        linked.lfFaceName[LF_FACESIZE - 1] = 0;
        std::wstring ignored;
        // Get may itself have fallen back to another face, so having a font is not enough: it must
        // have a code for this character. A failure here is not reported, because the own face
        // takes the character.
        if (const PdfFont* f = Get(pdf, linked, ignored); f && (code = f->Code(c)) != 0) {
          faces.push_back(f);
          face = f;
        }
      }
    }
    if (runs.empty() || runs.back().font != (face ? face : own)) runs.push_back({face ? face : own, {}});
    // A found face gets its one-unit code, which for a character beyond the basic plane is the
    // alias; otherwise the original units go in unchanged.
    if (face) runs.back().text += code;
    else runs.back().text.append(text, i, units);
    // The loop adds one itself, so a surrogate pair moves on by two.
    i += units - 1;
  }
  return runs;
}

wchar_t PdfFont::Code(char32_t c) const {
  if (c < 0x10000) return c < covered.size() && covered[c] ? static_cast<wchar_t>(c) : 0;
  // Zero is the lowest possible code, so the search lands on the first alias of this character if
  // there is one.
  auto it = std::lower_bound(aliases.begin(), aliases.end(), std::make_pair(c, wchar_t(0)));
  return it != aliases.end() && it->first == c ? it->second : 0;
}

// On failure out may be partly filled, and a temporary file already made stays in files_ for later
// deletion.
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
  std::vector<BYTE> cmap;
  int index = -1;  // the face's place in its collection; -1 a single face
  TEXTMETRICW metrics{};
  bool ok = dc && old && GetTextMetricsW(dc, &metrics) && (metrics.tmPitchAndFamily & TMPF_TRUETYPE);
  if (ok) {
    // A face of a collection answers the whole collection through 'ttcf'.
    const DWORD collectionTag = 0x66637474;
    DWORD whole = GetFontData(dc, collectionTag, 0, nullptr, 0);
    bool collection = whole != GDI_ERROR && whole > 12;
    DWORD table = collection ? collectionTag : 0;
    DWORD size = collection ? whole : GetFontData(dc, 0, 0, nullptr, 0);
    ok = size != GDI_ERROR && size > 12 && size < 64u * 1024 * 1024;
    if (ok) {
      bytes.resize(size);
      ok = GetFontData(dc, table, 0, bytes.data(), size) == size;
    }
    if (ok && collection) {
      // GDI does not say which face of the collection it selected, so the face's 'name' table is
      // matched against those in the file.
      std::vector<BYTE> name = FontTable(dc, 0x656d616e);  // 'name'
      index = CollectionIndex(bytes, name);
      ok = index >= 0;
    }
    if (ok) cmap = FontTable(dc, 0x70616d63);  // 'cmap'
  }
  if (dc) {
    // GDI does not delete a font that is still selected into a DC, so the old object goes back
    // first.
    if (old) SelectObject(dc, old);
    DeleteDC(dc);
  }
  DeleteObject(font);
  if (!ok) {
    error = L"the face is no TrueType face";
    return false;
  }
  std::wstring file;
  std::string narrow;
  if (!WriteTemporaryFile(bytes, files_, file, error)) return false;
  if (!NarrowPath(file, narrow)) {
    error = L"the temporary folder has no name the ANSI code page can spell";
    return false;
  }
  const char* name = index >= 0
                         ? HPDF_LoadTTFontFromFile2(pdf, narrow.c_str(), static_cast<HPDF_UINT>(index), HPDF_TRUE)
                         : HPDF_LoadTTFontFromFile(pdf, narrow.c_str(), HPDF_TRUE);
  HPDF_FontDef def = name ? HPDF_GetFontDef(pdf, name) : nullptr;
  if (!def) {
    // libharu keeps its error state and refuses further work until it is reset, which would make
    // the fallback faces fail as well.
    HPDF_ResetError(pdf);
    error = L"libharu cannot load the face";
    return false;
  }
  // Which characters the face has: a glyph index for each of the basic plane.
  out.covered.assign(0x10000, false);
  if (HDC probe = CreateCompatibleDC(nullptr)) {
    HFONT again = CreateFontIndirectW(&logical);
    HGDIOBJ before = again ? SelectObject(probe, again) : nullptr;
    if (before) {
      std::wstring all(0xFFFF, L'\0');
      // Position i holds character i + 1, so character 0 is never asked for and stays uncovered.
      for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<wchar_t>(i + 1);
      std::vector<WORD> glyphs(all.size());
      out.glyphChars.assign(0x10000, 0);
      if (GetGlyphIndicesW(probe, all.c_str(), static_cast<int>(all.size()), glyphs.data(),
                           GGI_MARK_NONEXISTING_GLYPHS) != GDI_ERROR) {
        for (size_t i = 0; i < glyphs.size(); ++i) {
          out.covered[i + 1] = glyphs[i] != 0xFFFF;
          // The first character wins when several share a glyph: if space and U+00A0 do, the glyph
          // maps back to the space.
          if (glyphs[i] != 0xFFFF && out.glyphChars[glyphs[i]] == 0) out.glyphChars[glyphs[i]] = all[i];
        }
      }
      for (wchar_t c = 0xD800; c <= 0xDFFF; ++c) out.covered[c] = false;
      // The face's own style (the 'head' table's macStyle); what GDI would simulate is
      // simulated on the page.
      BYTE style[2] = {};
      // The field is big-endian, so its low byte is style[1]: bit 0 means bold and bit 1 italic. A
      // weight of 700 answered by a face without bit 0 sets fakeBold.
      if (GetFontData(probe, 0x64616568, 44, style, 2) == 2) {
        out.fakeBold = logical.lfWeight >= FW_SEMIBOLD && !(style[1] & 1);
        out.fakeItalic = logical.lfItalic && !(style[1] & 2);
      }
      SelectObject(probe, before);
    }
    if (again) DeleteObject(again);
    DeleteDC(probe);
  }
  std::vector<std::pair<char32_t, unsigned>> supplementary;
  if (!cmap.empty()) {
    // The first call only counts, the second fills in pairs of character and glyph.
    std::vector<uint32_t> pairs(
        2 * size_t(KcCmapSupplementary(cmap.data(), static_cast<uint32_t>(cmap.size()), nullptr, 0)));
    uint32_t n = KcCmapSupplementary(cmap.data(), static_cast<uint32_t>(cmap.size()), pairs.data(),
                                     static_cast<uint32_t>(pairs.size() / 2));
    for (uint32_t i = 0; i < n && 2 * size_t(i) + 1 < pairs.size(); ++i) {
      supplementary.emplace_back(pairs[2 * i], pairs[2 * i + 1]);
      // A glyph that a basic-plane character already claims keeps that character.
      if (pairs[2 * i + 1] < out.glyphChars.size() && out.glyphChars[pairs[2 * i + 1]] == 0)
        out.glyphChars[pairs[2 * i + 1]] = pairs[2 * i];
    }
  }
  AddSupplementaryCodes(def, out.covered, supplementary, out.aliases);
  out.font = HPDF_GetFont(pdf, name, "UTF-8");
  if (!out.font) {
    HPDF_ResetError(pdf);
    error = L"libharu cannot load the face";
    return false;
  }
  WriteToUnicode(out.font, out.aliases);
  // The cell height less the internal leading is the em: a height of 1150 with leading 150 gives
  // 1000, so an ascent of 900 becomes 0.9 and cellPerEm 1.15.
  double em = metrics.tmHeight - metrics.tmInternalLeading;
  if (em <= 0) em = 1000;
  out.ascent = metrics.tmAscent / em;
  out.descent = metrics.tmDescent / em;
  out.cellPerEm = metrics.tmHeight / em;
  return true;
}

}  // namespace kxpdf
