// The XSL-FO control renderer: which controls are written, how each is measured into
// a text style, how its text is made, and the page breaks between rows.
#include <windows.h>

#include <wchar.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "core/instance.h"
#include "expr/attr_eval.h"
#include "expr/expr_node.h"
#include "expr/tree_helpers.h"
#include "files/xslfo/xslfo_renderer.h"
#include "files/xslfo/xslfo_writer_internal.h"
#include "core/gob_record.h"
#include "html/control_styles.h"
#include "kxcommon/kc_fontlink.h"
#include "layout/colours.h"
#include "layout/layout_visitor.h"
#include "core/units.h"
#include "model/band_records.h"
#include "model/geometry.h"
#include "model/gridvale.h"
#include "rowdata/code_tables.h"
#include "rowdata/group_breaks.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace {

// A flag bit within a colour, not a shade: on a control's background it means transparent, on a
// band it means the report's own background.
constexpr uint32_t kWindowColour = 0x20000000u;
constexpr uint32_t kShowsNames = 0x20;  // design view: controls show their names
constexpr uint16_t kBitmapResult = 42;  // a computed field that gives a picture
// Edit style bit that takes one line off the line count of a multi-line column.
constexpr uint32_t kOneLineLess = 0x8000000u;
// Edit style bit of check boxes and radio buttons: the label stands left of the mark.
constexpr uint32_t kTextLeft = 0x80000000u;

// Stands in for a missing attribute, so callers can pass a record's optional attribute without
// testing it first.
int32_t AttrLong(GVInstance* instance, GVExprNode* attr, int32_t fallback) {
  return attr ? gvEvalAttrLong(instance, attr) : fallback;
}

// Any missing link on the way to the primary buffer counts as a report without rows.
int32_t RowCount(const GVInstance* instance) {
  return instance && instance->rowData && instance->rowData->primary ? instance->rowData->primary->rowCount : 0;
}

void Position(GVInstance* instance, GVGobRecord* control, GVTextStyle* style) {
  if (control->kind == GV_GOB_BUTTON) {
    // The geometry helpers do not place buttons: their own attributes do.
    auto* button = reinterpret_cast<GVButtonGobRecord*>(control);
    style->x = AttrLong(instance, button->x, 0);
    style->y = AttrLong(instance, button->y, 0);
    style->width = AttrLong(instance, button->width, 0);
    style->height = AttrLong(instance, button->height, 0);
    return;
  }
  gvControlPosition(instance, control, style);
}

// The conversion has no output buffer; only the flag for lost characters is of interest. Without
// best-fit mapping a character that merely resembles one of the code page counts as lost. Null and
// empty texts fit. The answer decides in ApplyFont between a standard font and a list of Windows
// faces.
bool FitsCodePage1252(const wchar_t* text) {
  if (!text || !*text) return true;
  BOOL lost = FALSE;
  WideCharToMultiByte(1252, WC_NO_BEST_FIT_CHARS, text, -1, nullptr, 0, nullptr, &lost);
  return !lost;
}

bool FaceIs(const wchar_t* face, const wchar_t* name) { return _wcsicmp(face, name) == 0; }

// A face as a family name of the list: quoted unless it is one plain word.
std::wstring QuotedFace(const wchar_t* face) {
  // Control characters, quotes and commas are dropped, since they would end the name or the list.
  // "Arial" stays bare and "Times New Roman" is quoted for its blanks. At most LF_FACESIZE - 1
  // characters are kept, and an empty face gives an empty name.
  std::wstring name;
  bool plain = true;
  for (const wchar_t* p = face; *p && name.size() < LF_FACESIZE - 1; ++p) {
    if (*p < 0x20 || *p == L'\'' || *p == L'"' || *p == L',') continue;
    plain = plain && (iswalnum(*p) || *p == L'-');
    name += *p;
  }
  return plain ? name : L"'" + name + L"'";
}

// Font files store their numbers with the high byte first.
uint16_t BigEndian16(const BYTE* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

// The family (name 1) of the name table of the font file GDI takes for `face` when it
// takes the name as one it has (a face it substitutes another file's face for, too), from
// a Windows Unicode record, American English first; empty when it has none or GDI took
// another face for a name it lacks.
std::wstring FileFamily(const wchar_t* face) {
  if (!face || !*face) return std::wstring();
  // The zeroed record and the copy of one character less than the array keep the face name
  // terminated.
  LOGFONTW wanted = {};
  wanted.lfHeight = -20;
  wanted.lfCharSet = DEFAULT_CHARSET;
  wcsncpy(wanted.lfFaceName, face, LF_FACESIZE - 1);
  std::wstring family;
  HFONT font = CreateFontIndirectW(&wanted);
  HDC dc = font ? CreateCompatibleDC(nullptr) : nullptr;
  if (dc) {
    HGDIOBJ old = SelectObject(dc, font);
    wchar_t taken[LF_FACESIZE] = {};
    // GDI always selects some font. Only when it reports the name asked for does the file say
    // anything about this face; otherwise the result stays empty.
    const bool named = GetTextFaceW(dc, LF_FACESIZE, taken) > 0 && FaceIs(taken, wanted.lfFaceName);
    constexpr DWORD kNameTable = 0x656D616E;  // "name" as GetFontData takes a tag
    const DWORD size = named ? GetFontData(dc, kNameTable, 0, nullptr, 0) : GDI_ERROR;
    // The table's header alone takes 6 bytes, so anything shorter cannot be read; a table of a
    // megabyte or more is refused.
    if (size != GDI_ERROR && size >= 6 && size < (1u << 20)) {
      std::vector<BYTE> table(size);
      if (GetFontData(dc, kNameTable, 0, table.data(), size) == size) {
        // The header holds the number of records at byte 2 and the start of the string area at
        // byte 4. Records of 12 bytes follow it, and the loop stops at the last whole record
        // inside the table even if the count claims more.
        const uint32_t count = BigEndian16(&table[2]), strings = BigEndian16(&table[4]);
        int best = -1;
        for (uint32_t i = 0; i < count && 6 + 12 * (i + 1) <= size; ++i) {
          const BYTE* record = &table[6 + 12 * i];
          const uint16_t platform = BigEndian16(record), encoding = BigEndian16(record + 2);
          const uint16_t language = BigEndian16(record + 4), id = BigEndian16(record + 6);
          const uint32_t length = BigEndian16(record + 8), offset = BigEndian16(record + 10);
          // Passes over other names, other platforms and any record whose text would reach past
          // the end of the table.
          if (id != 1 || platform != 3 || (encoding != 0 && encoding != 1) || length < 2 ||
              strings + offset + length > size)
            continue;
          // American English ranks 2 and any other language 1. A record replaces the name only
          // with a higher rank, so among equals the first one stays.
          const int rank = language == 0x409 ? 2 : 1;
          if (rank <= best) continue;
          best = rank;
          family.clear();
          // The text is UTF-16 with the high byte first, read two bytes at a time; an odd last
          // byte is ignored.
          for (uint32_t at = 0; at + 1 < length; at += 2)
            family += static_cast<wchar_t>(BigEndian16(&table[strings + offset + at]));
        }
      }
    }
    // The font has to be out of the device context before it can be deleted.
    SelectObject(dc, old);
    DeleteDC(dc);
  }
  if (font) DeleteObject(font);
  return family;
}

// A face of the family list: its name, then the family of the file that draws it when
// the system substitutes that file's face for the name (a formatter finds fonts by the
// family their files name). When both do not fit in `room` characters, the file's
// family alone.
// FileFamily once per face name in the process: the fonts do not change while it runs, and
// every text control of every row asks for its face.
std::wstring KnownFileFamily(const wchar_t* face) {
  static std::mutex lock;
  static std::map<std::wstring, std::wstring> known;
  const std::wstring key = face ? face : L"";
  {
    // The lock covers only the lookup and the insertion, not the reading of the font. Two threads
    // that miss the same face both read it, and emplace keeps the entry that came first.
    std::lock_guard<std::mutex> guard(lock);
    const auto found = known.find(key);
    if (found != known.end()) return found->second;
  }
  std::wstring family = FileFamily(face);
  std::lock_guard<std::mutex> guard(lock);
  known.emplace(key, family);
  return family;
}

std::wstring FaceEntry(const wchar_t* face, size_t room) {
  // "Arial" drawn from a Liberation Sans file gives "Arial, 'Liberation Sans'", 24 characters. A
  // name without a substitute is returned whatever the room, so a caller with a hard limit has to
  // check the length itself.
  const std::wstring name = QuotedFace(face);
  const std::wstring drawn = KnownFileFamily(face);
  if (drawn.empty() || FaceIs(drawn.c_str(), face)) return name;
  const std::wstring both = name + L", " + QuotedFace(drawn.c_str());
  return both.size() <= room ? both : QuotedFace(drawn.c_str());
}

}  // namespace

std::wstring gvXSLFOFontFamily(const wchar_t* face, int family, int unicode, const wchar_t* text, size_t room) {
  const wchar_t* shown = face ? face : L"";
  // Monospace goes by the face's name, not by the family number: any name that starts with
  // "Courier" counts, in upper or lower case.
  const bool mono = _wcsnicmp(shown, L"Courier", 7) == 0 || FaceIs(shown, L"Lucida Console");
  const bool sans = family == 0 || family == 2;
  if (unicode) {
    // The formatter takes the text's own Windows face when it has it, then the faces
    // that draw the characters it lacks, else a face of the same kind.
    const std::wstring generic = mono ? L"monospace" : sans ? L"sans-serif" : L"serif";
    // The first entry may use what the generic family and its ", " leave over: with a room of 63
    // and "sans-serif" that is 51 characters. The comparison comes before the subtraction because
    // size_t would wrap round below zero.
    const std::wstring name = QuotedFace(shown);
    std::wstring list = name.empty() || name == L"''"
                            ? std::wstring()
                            : FaceEntry(shown, room > generic.size() + 2 ? room - generic.size() - 2 : 0) + L", ";
    std::vector<std::wstring> named;
    // Without a face or a text no fallback faces are looked up, and the list is just the face and
    // the generic family.
    for (const wchar_t* p = text && *shown ? text : L""; *p; ++p) {
      char32_t c = *p;
      // Joins a surrogate pair into one character, so D83D DE00 is looked up as 1F600. A lone
      // surrogate goes through as it is.
      if (c >= 0xD800 && c <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (p[1] - 0xDC00);
        ++p;
      }
      // A character the face has is named with the first other face of the fallback list
      // that has it too: the formatter may lack the face.
      wchar_t other[LF_FACESIZE] = {};
      const bool own = KcFaceHasCharacter(shown, c) != 0;
      // No entry is needed for ASCII, for Latin-1 characters the face has, for a character no
      // fallback face covers, or for a face that is already named. When the face has the character
      // itself, the lookup gets an empty face name, so that it searches the fallback list instead
      // of answering for this face.
      if (c < 0x80 || (c < 0x100 && own) || !KcFallbackFace(own ? L"" : shown, c, other, LF_FACESIZE) ||
          FaceIs(other, shown) || std::find(named.begin(), named.end(), other) != named.end())
        continue;
      // Remembered even if the entry turns out too long for the list, so that the same face is not
      // tried again for each further character.
      named.emplace_back(other);
      const size_t used = list.size() + generic.size() + 2;
      const std::wstring entry = FaceEntry(other, room > used ? room - used : 0) + L", ";
      if (list.size() + entry.size() + generic.size() <= room) list += entry;
    }
    return list + generic;
  }
  // For text within code page 1252 a single standard PDF font name is enough. The symbol faces
  // keep a symbol font, because a text font would show letters in place of their signs.
  if (!sans) {
    if (mono) return L"Courier";
    if (FaceIs(shown, L"Symbol")) return L"Symbol";
    if (FaceIs(shown, L"Webdings")) return L"ZapfDingbats";
    return L"Times";
  }
  return FaceIs(shown, L"Wingdings") ? L"ZapfDingbats" : L"Helvetica";
}

// A single ampersand is dropped and a doubled one gives one. For "&nbsp;" only the ampersand is
// added here and the loop copies the rest, so "R&&D &nbsp;x" becomes "R&D &nbsp;x". A null text
// gives an empty string.
std::wstring gvXSLFOFilterAmpersands(const wchar_t* text) {
  std::wstring out;
  for (const wchar_t* p = text; p && *p; ++p) {
    if (*p != L'&') {
      out += *p;
    } else if (p[1] == L'&') {
      out += L'&';
      ++p;
    } else if (wcsncmp(p, L"&nbsp;", 6) == 0) {
      out += L'&';
    }
  }
  return out;
}

GVXSLFORenderer::GVXSLFORenderer() = default;
GVXSLFORenderer::~GVXSLFORenderer() = default;

// Has to come before the other calls, which use the writer made here. A second call replaces the
// writer and whatever it had gathered.
void GVXSLFORenderer::BeginReport(GVInstance* instance) {
  instance_ = instance;
  report_ = instance ? instance->report : nullptr;
  writer_ = std::make_unique<GVXSLFO>(instance);
}

// The end is exclusive. The step is the number of rows one detail band shows, and at least 1, so a
// loop over the range always moves on.
void GVXSLFORenderer::GetRowRange(int32_t* first, int32_t* end, int32_t* step) {
  *first = 0;
  *end = RowCount(instance_);
  *step = instance_ && instance_->rowsPerDetail > 0 ? instance_->rowsPerDetail : 1;
}

// A nested report opens no body flow of its own. The positions start from zero in either case.
void GVXSLFORenderer::BeginDocument() {
  if (!nested) writer_->BeginBodyFlow();
  widestRight = totalHeight = pagePosition = pictureTop = afterHeight = 0;
}

// A report without rows is still run for row 0; turning that into -1 makes RenderControl skip the
// columns and NextRow return at once.
void GVXSLFORenderer::BeginRow(int32_t row, int) { currentRow_ = row == 0 && RowCount(instance_) == 0 ? -1 : row; }

// The writer finishes its document even when there is no output to receive it.
void GVXSLFORenderer::EndDocument(GVTextBuffer* output) {
  std::wstring text;
  writer_->EndDocument(&text);
  if (output) KcTextBufAppend(output, text.c_str(), static_cast<int>(text.size()));
}

// A band that sizes itself is measured for the given row, as its height depends on the row's data.
// Any other band, or one the report does not find, has its fixed height.
int32_t GVXSLFORenderer::BandHeight(GVBandRecord* band, int32_t row) {
  if (!band || !instance_) return 0;
  if (band->autoSize && report_) {
    if (GVBand* object = report_->FindBand(band)) {
      GVLayout layout(report_, nullptr, 0);
      return layout.MeasureBand(object, row, nullptr, 0, nullptr);
    }
  }
  return gvUnitsToPixelsY(instance_, band->height);
}

namespace {

// A group band the driver writes: one with controls and more than a pixel of height.
bool GroupBandWritten(GVInstance* instance, const GVBandRecord* band) {
  // Asked both when the space for a row is added up and when headers are repeated, so that a band
  // which is not written takes no space either.
  return band->firstGob && gvUnitsToPixelsY(instance, band->height) > 1;
}

}  // namespace

void GVXSLFORenderer::NextRow() {
  // Runs ahead of a row to decide whether the row still fits the page, so currentRow_ must already
  // be set by BeginRow.
  if (!paged || !instance_ || currentRow_ < 0) return;
  const int32_t row = currentRow_;
  int32_t first = 0, end = 0, step = 1;
  GetRowRange(&first, &end, &step);
  const GVGroupRowRecord* breaks = gvRowGroupRecord(instance_, row);
  // The first row starts all groups, so the search begins at the head of the list; later rows
  // start at the group whose value changed, or at none.
  const GVGroupRecord* starting = row == first                 ? instance_->groups
                                  : breaks && breaks->starting ? breaks->starting->record
                                                               : nullptr;
  const GVGroupRecord* ending = breaks && breaks->ending ? breaks->ending->record : nullptr;
  int32_t needed = BandHeight(instance_->detailBand, row);
  bool started = false, ended = false;
  // Once the starting or ending group is met, the flag stays set for the groups after it: a change
  // in an outer group also closes and opens the inner ones. The row is kept together with the
  // headers and trailers written around it.
  for (GVGroupRecord* group = instance_->groups; group; group = group->next) {
    started = started || group == starting;
    ended = ended || group == ending;
    if (started && GroupBandWritten(instance_, &group->header)) needed += BandHeight(&group->header, row);
    if (ended && GroupBandWritten(instance_, &group->trailer)) needed += BandHeight(&group->trailer, row);
  }
  // The last detail takes the summary with it, so the summary does not get a page break of its
  // own.
  if (row + step >= end && instance_->summaryBand && instance_->summaryBand->firstGob)
    needed += BandHeight(instance_->summaryBand, row);
  // A row taller than a page breaks no empty page ahead of itself.
  if (pagePosition + needed <= 10 * writer_->Inch() || pagePosition <= beforeHeight)
    return;  // ten inches of body a page
  // With 1000 units to the inch and rows of 1000, a row at position 9000 ends at exactly 10000 and
  // stays; the next one would end at 11000 and breaks.
  writer_->PageBreak();
  // The new page starts below the page header, and the base for picture offsets must move along
  // with it.
  pagePosition = pictureTop = beforeHeight;
  ++pageCount;
  // The headers of the groups around the row again below the page header.
  for (GVGroupRecord* group = instance_->groups; group && group != starting; group = group->next) {
    // The loop stops at the starting group, because that group and the ones inside it write their
    // headers with the row anyway. Repeating them here would show them twice.
    if (group->headerSuppress || !GroupBandWritten(instance_, &group->header)) continue;
    std::unique_ptr<GVTextRegion> region(CreateRegion(&group->header));
    if (region) region->RenderRows(row, 0, GV_TEXT_NO_END_ROW);
  }
}

// --- which controls, and their names ----------------------------------------------------------

int GVXSLFORenderer::IsRendered(GVGobRecord* control) {
  if (!control) return 0;
  switch (control->kind) {
    case GV_GOB_BITMAP:
    case GV_GOB_COLUMN:
    case GV_GOB_COMPUTE:
    case GV_GOB_GRAPH:
    case GV_GOB_LINE:
    case GV_GOB_REPORT:
    case GV_GOB_TEXT:
      break;
    case GV_GOB_BUTTON: {
      // Buttons with these actions are left out of the document. An unset action counts as 0 and
      // is kept.
      const int32_t action = AttrLong(instance_, reinterpret_cast<GVButtonGobRecord*>(control)->action, 0);
      if (action == 3 || (action >= 8 && action <= 20)) return 0;
      break;
    }
    default:
      // Of the known kinds, those not listed above are left out; a kind numbered above
      // GV_GOB_INKPIC goes on to the visibility test.
      if (control->kind <= GV_GOB_INKPIC) return 0;
      break;
  }
  return gvGobIsVisible(instance_, control) ? 1 : 0;
}

// In the detail band the row number keeps names apart: "go" in row 3 becomes "go_3", and a control
// without a name "no_name_3". The result points into name_ and changes with the next call, which
// is why the callers copy it.
const wchar_t* GVXSLFORenderer::ControlName(GVGobRecord* control) {
  name_ = control->name && *control->name ? control->name : L"no_name";
  if (instance_ && control->band == instance_->detailBand) name_ += L"_" + std::to_wstring(currentRow_);
  if (name_.size() > 397) name_.resize(397);
  return name_.c_str();
}

// --- measuring ---------------------------------------------------------------------------------------

void GVXSLFORenderer::ApplyFont(GVTextStyle* style, const GVFontRecord* font, const GVGobBackground* background,
                                GVExprNode* alignment, uint32_t textColor, int32_t bandColor, const wchar_t* text) {
  // Values outside 0 to 3 fall back to 0.
  style->alignment = static_cast<int16_t>(AttrLong(instance_, alignment, 0));
  if (style->alignment > 3 || style->alignment < 0) style->alignment = 0;
  style->textColor = static_cast<int32_t>(gvResolveColor(textColor));
  // The band's colour shows through a transparent control; a band of the window's
  // colour shows the report's.
  uint32_t band = static_cast<uint32_t>(bandColor);
  if (bandColor != -1 && (band & kWindowColour)) band = instance_->background.color;
  // A band colour of -1 means none was given and is passed on as 0 without being resolved.
  const int32_t shownBand = bandColor == -1 ? 0 : static_cast<int32_t>(gvResolveColor(band));
  // A control without a background colour counts as having the window's colour, which makes it
  // transparent below whatever its mode says.
  const uint32_t back = background && background->slot[GV_BG_COLOR]
                            ? static_cast<uint32_t>(gvEvalAttrLong(instance_, background->slot[GV_BG_COLOR]))
                            : kWindowColour;
  const int32_t mode = background && background->mode ? gvEvalAttrLong(instance_, background->mode) : 1;
  if (mode == 1 || (back & kWindowColour)) {
    style->transparent = 1;
    style->backColor = shownBand;
  } else {
    style->backColor = static_cast<int32_t>(gvResolveColor(back));
  }
  // Without a font record the colours are set, but the font fields of the style keep what they
  // held.
  if (!font) return;
  auto slot = [&](int index) { return font->slot[index]; };
  gvApplyFontFlags(instance_, font, style);
  // A negative height is points; a positive one a height in the output's units.
  const int32_t height = AttrLong(instance_, slot(GV_FONT_HEIGHT), -10);
  // A report measured in pixels sizes its fonts in the pixels of its geometry.
  const int32_t inch = writer_ ? writer_->Inch() : 1000;
  // A height of -10 is 10 points. A positive 167 at 1000 units to the inch is (167 * 72 + 500) /
  // 1000 = 12 points, the half inch being there to round.
  int32_t points = height < 0 ? -height : (height * 72 + inch / 2) / inch;
  const int32_t resolution = inch != 1000 ? inch : instance_->resolutionY > 0 ? instance_->resolutionY : 1000;
  // 12 points at a resolution of 96 give 16. The zoom factors change this height and the character
  // width derived from it, but not the points written to the document.
  int32_t fontHeight = points * resolution / 72;
  if (instance_->zoom > 0 && instance_->zoom != 100) fontHeight = fontHeight * instance_->zoom / 100;
  if ((instance_->stateFlags & GV_STATE_PRINT_PREVIEW) && instance_->previewZoom > 0 && instance_->previewZoom != 100)
    fontHeight = fontHeight * instance_->previewZoom / 100;
  style->fontPixelHeight = fontHeight;
  // A rough width of 60 percent of the height: 16 gives 9. The estimate of wrapped lines depends
  // on it.
  style->avgCharWidth = fontHeight * 60 / 100;
  const wchar_t* face = slot(GV_FONT_FACE) ? gvEvalAttrString(instance_, slot(GV_FONT_FACE)) : nullptr;
  const int family = static_cast<int>(AttrLong(instance_, slot(GV_FONT_FAMILY), 0));
  // The families get the room the style's buffer leaves beside the size: "10pt " takes the two
  // digits and three more characters, and one is kept for the terminator.
  const std::wstring fontText =
      std::to_wstring(points) + L"pt " +
      gvXSLFOFontFamily(face ? face : L"", family, FitsCodePage1252(text) ? 0 : 1, text,
                        GVTextStyle::kFontCapacity - 1 - (std::to_wstring(points).size() + 3));
  // A list that is still too long is cut, so that it never runs over the fixed buffer.
  const size_t kept = std::min(fontText.size(), static_cast<size_t>(GVTextStyle::kFontCapacity - 1));
  wmemcpy(style->font, fontText.c_str(), kept);
  style->font[kept] = 0;
  CHARSETINFO charset = {};
  const DWORD set = static_cast<DWORD>(AttrLong(instance_, slot(GV_FONT_CHARSET), 0));
  // With TCI_SRCCHARSET the function expects the character set's value itself in the pointer
  // argument, hence the cast. A character set Windows does not know gives 1252.
  style->codePage =
      TranslateCharsetInfo(reinterpret_cast<DWORD*>(static_cast<uintptr_t>(set)), &charset, TCI_SRCCHARSET)
          ? static_cast<int32_t>(charset.ciACP)
          : 1252;
}

// Needs the width from Position and the character width from ApplyFont, so it has to run after
// both; without either the height is left alone. It multiplies the height, so it may run only once
// for a filled style.
void GVXSLFORenderer::EstimateWrappedHeight(const wchar_t* text, GVTextStyle* style) {
  if (!text || style->avgCharWidth <= 0 || style->width <= 0) return;
  std::wstring trimmed = text;
  trimmed.erase(0, trimmed.find_first_not_of(L' '));
  trimmed.erase(trimmed.find_last_not_of(L' ') + 1);
  // At least one character to a line, even in a control narrower than a character.
  const size_t perLine = static_cast<size_t>(std::max(style->width / style->avgCharWidth, 1));
  const size_t n = trimmed.size();
  int32_t lines = 1;
  if (n > perLine) {
    size_t start = 0;
    while (lines < 100000) {
      const size_t blank = trimmed.find(L' ', start ? start + 1 : 0);
      ++lines;
      if (blank == std::wstring::npos) break;
      size_t at = blank;
      // Moves on to the last blank that still lies within the line. With 10 characters to a line,
      // "aaaa bbbb cccc" breaks at the blank at 9; the 5 characters from there fit, so the text
      // takes 2 lines.
      for (size_t next = trimmed.find(L' ', blank + 1); next != std::wstring::npos && next - start <= perLine;
           next = trimmed.find(L' ', next + 1))
        at = next;
      if (n - at <= perLine) break;
      start = at;
    }
  }
  style->height *= lines;
  bandTallest = std::max(bandTallest, style->height);
}

const wchar_t* GVXSLFORenderer::GetControlText(GVGobRecord* control, GVTextStyle* style, int32_t row,
                                               int32_t bandColor) {
  // The result points into text_ and holds until the next call. A missing control or instance
  // gives the empty string and leaves the style untouched.
  text_.clear();
  if (!control || !instance_) return text_.c_str();
  // Heights are stretched to the wrapped text only where the detail band can grow with them.
  const bool autoDetail = instance_->detailBand && instance_->detailBand->autoSize;
  // Texts, group boxes and buttons: their text attribute, place and font.
  auto label = [&](auto* record, GVExprNode* alignment) {
    const wchar_t* value = record->text ? gvEvalAttrString(instance_, record->text) : nullptr;
    text_ = value ? value : L"";
    Position(instance_, control, style);
    ApplyFont(style, record->font, &record->background, alignment,
              static_cast<uint32_t>(AttrLong(instance_, record->color, 0)), bandColor, text_.c_str());
  };
  switch (control->kind) {
    case GV_GOB_BITMAP: {
      auto* record = reinterpret_cast<GVBitmapGobRecord*>(control);
      const wchar_t* name = record->fileName ? gvEvalAttrString(instance_, record->fileName) : nullptr;
      text_ = name ? name : L"";
      // Windows separators become the slashes a URI takes.
      std::replace(text_.begin(), text_.end(), L'\\', L'/');
      Position(instance_, control, style);
      break;
    }
    case GV_GOB_LINE: {
      auto* line = reinterpret_cast<GVLineGobRecord*>(control);
      const int32_t x1 = AttrLong(instance_, line->x1, 0), y1 = AttrLong(instance_, line->y1, 0);
      style->x = x1;
      style->y = y1;
      // The extents turn negative when the second point lies left of or above the first;
      // RenderLine puts that right.
      style->width = AttrLong(instance_, line->x2, 0) - x1;
      style->height = AttrLong(instance_, line->y2, 0) - y1;
      break;
    }
    case GV_GOB_ELLIPSE:
    case GV_GOB_GRAPH:
    case GV_GOB_RECTANGLE:
    case GV_GOB_ROUNDRECTANGLE:
      Position(instance_, control, style);
      break;
    case GV_GOB_REPORT:
      PrepareNestedReport(control, style, row);
      break;
    case GV_GOB_TEXT: {
      auto* record = reinterpret_cast<GVTextGobRecord*>(control);
      label(record, record->alignment);
      style->borderStyle = static_cast<int16_t>(AttrLong(instance_, record->border, 0));
      break;
    }
    case GV_GOB_GROUPBOX:
      label(reinterpret_cast<GVGroupBoxGobRecord*>(control), nullptr);
      break;
    case GV_GOB_BUTTON: {
      auto* record = reinterpret_cast<GVButtonGobRecord*>(control);
      label(record, record->hTextAlign);
      // Button alignments are numbered differently: 1 becomes 0, 2 becomes 1, and 0 or 3 becomes
      // 2. This has to follow label, which sets the value through ApplyFont.
      style->alignment = style->alignment == 1 ? 0 : style->alignment == 2 ? 1 : 2;
      break;
    }
    case GV_GOB_COMPUTE: {
      auto* field = reinterpret_cast<GVComputeGobRecord*>(control);
      uint32_t colour = 0;
      GVPoolText value(instance_, gvFormatComputeTextLocale(instance_, field, &colour));
      text_ = value.get() ? value.get() : L"";
      Position(instance_, control, style);
      style->borderStyle = static_cast<int16_t>(AttrLong(instance_, field->border, 0));
      // A colour the display format names is not used for computed fields.
      ApplyFont(style, field->font, &field->background, field->alignment,
                static_cast<uint32_t>(AttrLong(instance_, field->color, 0)), bandColor, text_.c_str());
      if (autoDetail) EstimateWrappedHeight(text_.c_str(), style);
      break;
    }
    case GV_GOB_COLUMN: {
      auto* column = reinterpret_cast<GVColumnGobRecord*>(control);
      // When a detail shows several rows, each column belongs to one of them: with the detail at
      // row 6 and a rowInDetail of 2 it shows row 8. Past the last row the text stays empty and
      // the style unfilled.
      const int32_t at = row + column->rowInDetail;
      if (at < 0 || at >= RowCount(instance_)) break;
      // The column's attributes are expressions that can depend on the row, so the scope has to
      // last until ApplyFont is done.
      GVEvalRowScope scope(instance_, at);
      GVTextBuffer value = {};
      uint32_t colour = 0;
      gvHtmlColumnValueText(instance_, at, column, &value, &colour);
      text_ = value.text ? value.text : L"";
      KcTextBufFree(&value);
      Position(instance_, control, style);
      style->borderStyle = static_cast<int16_t>(AttrLong(instance_, column->border, 0));
      // A colour that came with the value takes precedence over the column's own colour.
      ApplyFont(style, column->font, &column->background, column->alignment,
                colour ? colour : static_cast<uint32_t>(AttrLong(instance_, column->color, 0)), bandColor,
                text_.c_str());
      // At least 1, because the line count below divides by it.
      const int32_t line = style->fontPixelHeight > 0 ? style->fontPixelHeight : 1;
      style->multiLine = style->height >= 2 * line ? 1 : 0;
      if (style->multiLine) {
        // A height of 50 with a font height of 16 gives 3 lines, or 2 with the one-line-less bit.
        style->lineCount = static_cast<int16_t>(style->height / line - ((column->editStyle & kOneLineLess) ? 1 : 0));
      } else {
        style->lineCount = 1;
        if (autoDetail) EstimateWrappedHeight(text_.c_str(), style);
      }
      break;
    }
    default:
      break;
  }
  return text_.c_str();
}

// --- writing the controls ------------------------------------------------------------------------

void GVXSLFORenderer::RenderControl(GVGobRecord* control, GVTextStyle* style, const wchar_t* text) {
  if (!IsRendered(control)) return;
  switch (control->kind) {
    case GV_GOB_BITMAP:
      RenderPicture(style, text);
      break;
    case GV_GOB_COLUMN:
      // A report without rows has -1 here, and no column is written for it.
      if (currentRow_ >= 0) RenderColumn(control, style, text);
      break;
    case GV_GOB_COMPUTE: {
      const auto* value =
          reinterpret_cast<const GVExprValue*>(reinterpret_cast<GVComputeGobRecord*>(control)->expression);
      // A computed field that yields a picture has the picture's name as its text. In design view
      // the text itself is shown.
      if (value && value->head.code == kBitmapResult && !(instance_->stateFlags & kShowsNames))
        RenderPicture(style, text);
      else RenderText(style, text, 0, 1);
      break;
    }
    case GV_GOB_GRAPH:
      RenderGraph(control, style);
      break;
    case GV_GOB_LINE:
      RenderLine(style);
      break;
    case GV_GOB_REPORT:
      RenderNestedReport(style);
      break;
    case GV_GOB_TEXT:
      RenderText(style, text, 1, 1);
      break;
    case GV_GOB_BUTTON:
      RenderButton(control, style, text);
      break;
    default:
      break;
  }
}

void GVXSLFORenderer::RenderText(GVTextStyle* style, const wchar_t* text, int filter, int pageElements) {
  if (positioned_) writer_->BeginPositionedContainer(style);
  const int16_t border = style->borderStyle;
  const int32_t transparent = style->transparent;
  // The container draws the border and the background; the block inside does not.
  style->borderStyle = -1;
  style->transparent = 1;
  const std::wstring shown = filter ? gvXSLFOFilterAmpersands(text) : std::wstring(text ? text : L"");
  writer_->WriteBlock(shown.c_str(), style, 0, pageElements);
  // The style belongs to the caller, so the values changed for the inner block are put back, and
  // before the container is closed.
  style->borderStyle = border;
  style->transparent = transparent;
  if (positioned_) writer_->EndContainer();
}

void GVXSLFORenderer::RenderColumn(GVGobRecord* control, GVTextStyle* style, const wchar_t* text) {
  const uint32_t kind = reinterpret_cast<GVColumnGobRecord*>(control)->editStyle & GV_EDIT_STYLE_MASK;
  if (kind == GV_EDIT_STYLE_RADIOBUTTONS) RenderRadioButtons(control, style, text);
  else if (kind == GV_EDIT_STYLE_CHECKBOX) RenderCheckBox(control, style, text);
  else RenderText(style, text, 0, 0);
}

void GVXSLFORenderer::RenderCheckBox(GVGobRecord* control, GVTextStyle* style, const wchar_t* text) {
  auto* column = reinterpret_cast<GVColumnGobRecord*>(control);
  const auto* settings = static_cast<const GVCheckboxSettings*>(column->editSettings);
  const uint32_t flags = column->editStyle;
  const int threeD = (flags & 0x20000000u) ? 1 : 0, scale = (flags & 0x10000000u) ? 1 : 0;
  const bool textLeft = (flags & kTextLeft) != 0;
  const int size = writer_->MarkSize(style, threeD, scale);
  const wchar_t* on = settings && settings->on ? settings->on : L"";
  // The box is checked only if the text equals the on value exactly, case included. A null text is
  // never checked.
  const int checked = text && wcscmp(text, on) == 0 ? 1 : 0;
  const std::wstring label = gvXSLFOFilterAmpersands(settings ? settings->text : nullptr);
  const std::wstring name = ControlName(control);
  if (positioned_) writer_->BeginPositionedContainer(style);
  if (textLeft) {
    writer_->WriteBlock(label.c_str(), style, 0);
    // Moves the mark to the right end: x 200, width 1000 and a mark of 150 give 950. In the other
    // order the label starts behind the mark and its gap of 100.
    style->x += style->width - size - 100;
  } else {
    writer_->WriteCheckBoxMark(name.c_str(), text, style, checked, threeD, scale);
    style->x += size + 100;
  }
  // The changed x takes effect only in a new container, so the mark and the label each get their
  // own.
  if (positioned_) {
    writer_->EndContainer();
    writer_->BeginPositionedContainer(style);
  }
  if (textLeft) writer_->WriteCheckBoxMark(name.c_str(), on, style, checked, threeD, scale);
  else writer_->WriteBlock(label.c_str(), style, 0);
  if (positioned_) writer_->EndContainer();
  writer_->WriteNewLine();
}

void GVXSLFORenderer::RenderRadioButtons(GVGobRecord* control, GVTextStyle* style, const wchar_t* text) {
  auto* column = reinterpret_cast<GVColumnGobRecord*>(control);
  GVCodeTable* table = gvBuildValueList(instance_, column->columnNumber);
  // Without a list of values there are no buttons to draw, and the column's text is written
  // instead.
  if (!table || table->count <= 0) {
    RenderText(style, text, 0, 0);
    return;
  }
  const uint32_t flags = column->editStyle;
  const int threeD = (flags & 0x40000000u) ? 1 : 0, scale = (flags & 0x20000000u) ? 1 : 0;
  const bool textLeft = (flags & kTextLeft) != 0;
  const int columns = column->limit > 0 ? column->limit : 1;
  const std::wstring name = ControlName(control);
  const int size = writer_->MarkSize(style, threeD, scale);
  const int32_t top = style->y;
  int mode = 0;
  for (int pass = 0; pass < 2; ++pass) {
    // The first pass writes whatever stands on the left for all entries, the second what stands on
    // the right: labels and then marks with the label left, otherwise marks and then labels.
    const bool mark = textLeft == (pass == 1);
    for (int16_t i = 0; i < table->count; ++i) {
      const GVCodeEntry& entry = table->entries[i];
      // The text of the column is its display value, so it is compared with the display side of
      // the entry, while the mark carries the data value.
      const int checked = text && entry.display && wcscmp(text, entry.display) == 0 ? 1 : 0;
      const std::wstring display = gvXSLFOFilterAmpersands(entry.display);
      if ((i + 1) % columns == 0) mode = 2;
      if (positioned_) writer_->BeginPositionedContainer(style);
      if (mark) writer_->WriteRadioMark(name.c_str(), entry.data, style, checked, threeD, scale);
      else writer_->WriteBlock(display.c_str(), style, mode);
      if (positioned_) {
        writer_->EndContainer();
        if (mode == 2) style->y += size + 100;
      }
    }
    if (pass == 0) {
      // Moves to the right-hand part and back up to the first entry, so that the second pass lines
      // up with the first.
      style->x += textLeft ? style->width - size - 100 : size + 100;
      style->y = top;
    }
  }
}

void GVXSLFORenderer::RenderPicture(GVTextStyle* style, const wchar_t* source) {
  // A picture is placed relative to the end of the one before it. With pictureTop 500, y 800 and
  // height 200 the offset is 300, and pictureTop moves to 1000, plus a gap of 40 thousandths in
  // the grid styles.
  const int32_t top = style->y - pictureTop;
  style->y = top;
  writer_->WritePicture(source, style->height, style->width, style);
  const int style_ = instance_->presentationStyle;
  const bool grid =
      style_ == GV_PRESENTATION_GRID || style_ == GV_PRESENTATION_CROSSTAB || style_ == GV_PRESENTATION_GRID_TREE;
  pictureTop = pictureTop + top + style->height + (grid ? writer_->Thousandths(40) : 0);
}

void GVXSLFORenderer::RenderLine(GVTextStyle* style) {
  style->transparent = 1;
  // A box has no negative extent, and a level line's drawing is 0.1 inch high.
  if (style->width < 0) {
    style->x += style->width;
    style->width = -style->width;
  }
  if (style->height < 0) {
    style->y += style->height;
    style->height = -style->height;
  }
  if (style->height < writer_->Thousandths(100)) style->height = writer_->Thousandths(100);
  if (positioned_) writer_->BeginPositionedContainer(style);
  writer_->WriteLine(style);
  if (positioned_) writer_->EndContainer();
}

void GVXSLFORenderer::RenderButton(GVGobRecord* control, GVTextStyle* style, const wchar_t* text) {
  auto* button = reinterpret_cast<GVButtonGobRecord*>(control);
  // Stays null for actions without a picture of their own, which rules out the default picture
  // below.
  const wchar_t* action = nullptr;
  switch (AttrLong(instance_, button->action, 0)) {
    case 1:
    case 2:
      action = L"Retrieve";
      break;
    case 4:
      action = L"PageNext";
      break;
    case 5:
      action = L"PagePrior";
      break;
    case 6:
      action = L"PageFirst";
      break;
    case 7:
      action = L"PageLast";
      break;
    case 10:
      action = L"DeleteRow";
      break;
    case 11:
      action = L"AppendRow";
      break;
    case 12:
      action = L"InsertRow";
      break;
    case 13:
      action = L"Update";
      break;
    default:
      break;
  }
  const std::wstring label = gvXSLFOFilterAmpersands(text);
  const std::wstring name = ControlName(control);
  const wchar_t* picture = button->fileName ? gvEvalAttrString(instance_, button->fileName) : nullptr;
  // The default picture comes first and is named after the action, such as "Retrieve.gif". Next
  // comes the button's own file if it names one, and last a plain button with its label.
  if (action && (button->buttonFlags & GV_BUTTON_DEFAULTPICTURE))
    writer_->WritePictureButton(name.c_str(), (std::wstring(action) + L".gif").c_str(), label.c_str(), style);
  else if (picture && *picture) writer_->WritePictureButton(name.c_str(), picture, label.c_str(), style);
  else writer_->WriteButton(name.c_str(), label.c_str(), style);
}
