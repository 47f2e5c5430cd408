// The XSL-FO document writer: page masters, regions, blocks, tables, pictures and
// the SVG drawings of lines and marks.
#include "files/xslfo/xslfo_writer_internal.h"

#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>

#include "core/instance.h"
#include "html/text_style.h"
#include "layout/colours.h"
#include "model/gridvale.h"
#include "layout/paint_entry.h"
#include "core/units.h"

namespace {

// Collects an XSL-FO document in three separate texts, the header region, the footer region and
// the body flow, with Current() choosing the one that receives the markup. Begin and end calls
// have to pair up, and a header or footer region has to be ended before body content goes on. Page
// size, margins and regions depend on what the walk produced, so the prolog comes last: the
// renderer calls WriteProlog, AppendRegions and EndDocument in that order into one output text. It
// then replaces the fo:freshpage and fo:page-count markers, the first with
// BuildPageSequenceRestart(). The object also holds the instance's resolution for its whole
// lifetime, and each length written depends on that.
constexpr const wchar_t* kFoNamespace = L"http://www.w3.org/1999/XSL/Format";
constexpr const wchar_t* kSvgNamespace = L"http://www.w3.org/2000/svg";
constexpr const wchar_t* kEol = L"\r\n";
// With either bit set in the report's background colour, WriteProlog leaves the page transparent
// and does not resolve a colour.
constexpr uint32_t kWindowColourFlags = 0x40000000u | 0x20000000u;

std::wstring Number(long value) {
  wchar_t digits[16];
  swprintf(digits, 16, L"%ld", value);
  return digits;
}

// How many UTF-16 units at `p` form an XML character: 1, 2 for a surrogate pair, 0 for
// a unit XML cannot hold (a control other than TAB, CR and LF, U+FFFE, U+FFFF or a
// surrogate without its partner).
int XmlUnits(const wchar_t* p) {
  // Reading p[1] is within bounds for a terminated text: a high surrogate at the very end sees the
  // terminator, which is no low surrogate, and so counts as 0 units.
  const wchar_t c = *p;
  if (c >= 0xD800 && c <= 0xDBFF) return p[1] >= 0xDC00 && p[1] <= 0xDFFF ? 2 : 0;
  if (c >= 0xDC00 && c <= 0xDFFF) return 0;
  if (c == 0xFFFE || c == 0xFFFF) return 0;
  return c >= 0x20 || c == L'\t' || c == L'\n' || c == L'\r' ? 1 : 0;
}

// Appends the XML character at `p` (a pair stays whole) and answers the units it took;
// a unit XML cannot hold is dropped.
int AppendXmlChar(std::wstring* out, const wchar_t* p) {
  const int units = XmlUnits(p);
  if (units > 0) out->append(p, static_cast<size_t>(units));
  // At least 1 even when the unit was dropped, so a loop that advances by the result cannot stand
  // still.
  return units > 0 ? units : 1;
}

// An attribute value: the characters a double-quoted value cannot hold as they are.
void AppendAttr(std::wstring* out, const wchar_t* text) {
  // The loop has no step of its own. The named characters are one unit each and reach the ++p at
  // the bottom, while the default case has already advanced by one or two units and continues past
  // it. Line ends are left out, so a value broken over two lines is joined without a blank.
  for (const wchar_t* p = text; p && *p;) {
    switch (*p) {
      case L'&':
        *out += L"&amp;";
        break;
      case L'<':
        *out += L"&lt;";
        break;
      case L'>':
        *out += L"&gt;";
        break;
      case L'"':
        *out += L"&quot;";
        break;
      case L'\r':
      case L'\n':
        break;
      default:
        p += AppendXmlChar(out, p);
        continue;
    }
    ++p;
  }
}

// The point size of a font text: the digits before the first blank or "p".
int Points(const wchar_t* font) { return font ? _wtoi(font) : 0; }

// The size part of a font text ("10pt"), or empty.
std::wstring FontSize(const wchar_t* font) {
  // Splits at the first blank: "10pt Arial" gives "10pt", and a text without a blank is taken
  // whole. WriteFontAttributes takes the family from behind the same blank.
  if (!font || !*font) return L"";
  const wchar_t* blank = wcschr(font, L' ');
  return blank ? std::wstring(font, static_cast<size_t>(blank - font)) : std::wstring(font);
}

// Red is the low byte, as in a Windows COLORREF, so the bytes are written from low to high:
// 0x0000FF becomes "#ff0000".
std::wstring RgbText(uint32_t colour) {
  wchar_t text[16];
  swprintf(text, 16, L"#%02lx%02lx%02lx", static_cast<unsigned long>(colour & 0xFF),
           static_cast<unsigned long>((colour >> 8) & 0xFF), static_cast<unsigned long>((colour >> 16) & 0xFF));
  return text;
}

// A text shorter than the prefix is no problem: wcsncmp stops at its terminator and reports a
// difference.
bool StartsWith(const wchar_t* text, const wchar_t* prefix) { return wcsncmp(text, prefix, wcslen(prefix)) == 0; }

}  // namespace

// Switches the instance to a resolution of 1000 and keeps in savedResolution_ what the destructor
// hands back to undo it. Inch() reads the saved values too, so they must stay untouched while the
// writer lives. Without an instance nothing is switched and lengths count as thousandths of an
// inch.
GVXSLFO::GVXSLFO(GVInstance* instance) : instance_(instance) {
  if (!instance_) return;
  gvUseResolution(instance_, 1000, savedResolution_);
  if (instance_->report) gvInvalidateObjectAttrs(instance_->report);
}

// Undoes the constructor's switch. The report's attributes are invalidated after both changes, so
// that nothing evaluated under one resolution is used under the other.
GVXSLFO::~GVXSLFO() {
  if (!instance_) return;
  gvRestoreResolution(instance_, savedResolution_);
  if (instance_->report) gvInvalidateObjectAttrs(instance_->report);
}

// Chosen anew at each call from region_. A pointer kept across a Begin or End region call would go
// on writing into the former text.
std::wstring* GVXSLFO::Current() {
  if (region_ == kBefore) return &before_;
  if (region_ == kAfter) return &after_;
  return &body_;
}

// --- lengths and colours -------------------------------------------------------------------

int32_t GVXSLFO::Inch() const {
  // The number of units in one inch for the values this writer is given: 1000, or the report's own
  // resolution when it is measured in pixels, with 96 standing in for a saved value that is not
  // positive.
  if (!instance_ || instance_->units != GV_UNITS_PIXELS) return 1000;
  return savedResolution_[3] > 0 ? savedResolution_[3] : 96;
}

// Turns a fixed size in thousandths of an inch into the report's units, rounding up so that a
// small size does not vanish: 100 at 96 pixels an inch is (9600 + 999) / 1000 = 10. The product is
// formed in 64 bits because it can pass 32.
int32_t GVXSLFO::Thousandths(int32_t value) const {
  const int32_t inch = Inch();
  return inch == 1000 ? value : static_cast<int32_t>((static_cast<int64_t>(value) * inch + 999) / 1000);
}

void GVXSLFO::FormatLength(int32_t value, std::wstring* out) const {
  // A report measured in pixels keeps its pixels, written as inches at the report's own
  // resolution: a formatter's "px" has a resolution of its own, which would move every
  // control and the ten-inch page body.
  if (Inch() != 1000) value = static_cast<int32_t>(static_cast<int64_t>(value) * 1000 / Inch());
  // The sign is taken off first and written separately, so that the zero padding and the split
  // before the last three digits see digits alone: -250 becomes "0250" and then "-0.250in".
  const long magnitude = value < 0 ? -static_cast<long>(value) : static_cast<long>(value);
  wchar_t digits[32];
  // Four digits at least leave one in front of the point: 5 becomes "0005" and is written as
  // "0.005in". In a pixel report at 96 an inch, 48 has become 500 by now and gives "0.500in".
  swprintf(digits, 32, L"%04ld", magnitude);
  const size_t length = wcslen(digits);
  if (value < 0) *out += L'-';
  out->append(digits, length - 3);
  *out += L'.';
  out->append(digits + length - 3, 3);
  *out += L"in";
}

std::wstring GVXSLFO::Length(int32_t value) const {
  std::wstring text;
  FormatLength(value, &text);
  return text;
}

// Writes the bare length into the current region; the caller supplies the attribute name and
// quotes around it.
void GVXSLFO::WriteLength(int32_t value) { FormatLength(value, Current()); }

void GVXSLFO::WriteColor(uint32_t value, std::wstring* out) const {
  // A value that still carries the engine's colour flags has no RGB of its own.
  *out += value < 0x1000000u ? RgbText(value) : L"silver";
}

// --- the prolog and the regions ----------------------------------------------------------------

void GVXSLFO::WriteProlog(std::wstring* out, int32_t width, int32_t height, int32_t bottomExtent, int32_t topExtent) {
  afterExtent_ = bottomExtent;
  // Whether there is a header is read from the collected text. EndAfterRegion cuts a header
  // without formatting objects back to nothing, so such a header gets no region in the page
  // masters either.
  const bool before = !before_.empty();
  const bool after = HasAfterRegion();
  // The declaration names the encoding the text is saved in: UTF-16 behind a byte-order
  // mark (a "UTF-16LE" declaration after a mark is refused by parsers).
  *out += L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>";
  *out += kEol;
  *out += std::wstring(L"<fo:root xmlns:fo=\"") + kFoNamespace + L"\">" + kEol;
  *out += std::wstring(L"<fo:layout-master-set>") + kEol;
  const int32_t inch = Inch();
  // The page is at least 8.5 by 11 inches. Wider content gets its width plus half an inch for the
  // two side margins of 0.25in: 9000 thousandths make a page of 9.500in, while 8000 keep 8.5in.
  const std::wstring pageWidth = width > 8 * inch ? Length(width + inch / 2) : L"8.5in";
  // A paged report passes exactly ten inches, which is not more than ten, and so gets 11in. An
  // unpaged one passes its total height, and 14000 thousandths become a single tall page of
  // 15.000in.
  const std::wstring pageHeight = height > 10 * inch ? Length(height + inch) : L"11in";
  std::wstring background = L"transparent";
  if (instance_ && !(instance_->background.color & kWindowColourFlags)) {
    uint32_t colour = instance_->background.color;
    // A value above the 24 bits of RGB has to be resolved first, because RgbText looks at the low
    // three bytes and would drop the rest.
    if (colour >= 0x1000000u) colour = gvResolveColor(colour);
    background = RgbText(colour);
  }
  // Both masters are written alike apart from the name. The sequence master below refers to each
  // by that name, so neither can be left out.
  for (const wchar_t* master : {L"first", L"rest"}) {
    *out += std::wstring(L"<fo:simple-page-master") + kEol + L"margin-right=\"0.25in\" margin-left=\"0.25in\"";
    // Without a footer the page itself keeps the bottom margin. With one, the body gets a bottom
    // margin of the footer's extent instead, so that body and footer do not share the same strip
    // of the page.
    if (!after) *out += L" margin-bottom=\"0.25in\"";
    *out += std::wstring(L" margin-top=\"0.25in\"") + kEol;
    *out += L"page-width=\"" + pageWidth + L"\" page-height=\"" + pageHeight + L"\" master-name=\"" + master + L"\">" +
            kEol;
    // The body's area covers the region before, and a formatter paints it over the page
    // header: with a header the colour goes to the header's region and the body stays clear.
    *out += L"<fo:region-body background-color=\"" + (before ? std::wstring(L"transparent") : background);
    if (after) *out += L"\" margin-bottom=\"" + Length(bottomExtent);
    *out += std::wstring(L"\"/>") + kEol;
    // The regions in the order the page master's content model takes them.
    // A region without an extent is an area of no height, which clips the page header
    // away; the body's content is placed below the header already.
    const std::wstring headerColour =
        background == L"transparent" || background == L"#ffffff" ? L"" : L" background-color=\"" + background + L"\"";
    if (before && topExtent > 0)
      *out += L"<fo:region-before extent=\"" + Length(topExtent) + L"\"" + headerColour + L"/>" + kEol;
    else if (before) *out += L"<fo:region-before" + headerColour + L"/>" + kEol;
    if (after) *out += L"<fo:region-after extent=\"" + Length(bottomExtent) + L"\"/>" + kEol;
    *out += std::wstring(L"</fo:simple-page-master>") + kEol;
  }
  // The last entry opens the first page sequence and leaves it open: the static contents and the
  // flow follow inside it, and EndDocument closes it. The name psmGV must match the one
  // BuildPageSequenceRestart uses.
  const wchar_t* const tail[] = {
      L"<fo:page-sequence-master master-name=\"psmGV\">",
      L"<fo:repeatable-page-master-alternatives>",
      L"<fo:conditional-page-master-reference master-reference=\"first\"",
      L"page-position=\"first\" />",
      L"<fo:conditional-page-master-reference master-reference=\"rest\"",
      L"page-position=\"rest\" />",
      L"<!-- recommended fallback procedure -->",
      L"<fo:conditional-page-master-reference master-reference=\"rest\" />",
      L"</fo:repeatable-page-master-alternatives>",
      L"</fo:page-sequence-master>",
      L"</fo:layout-master-set>",
      L"<fo:page-sequence master-reference=\"psmGV\">",
  };
  for (const wchar_t* line : tail) *out += std::wstring(line) + kEol;
}

void GVXSLFO::BeginBodyFlow() {
  region_ = kBody;
  body_ += std::wstring(L"<fo:flow flow-name=\"xsl-region-body\">") + kEol;
  // Marks the place just behind the flow's own tag, so that EndDocument can tell a flow with
  // content from an empty one.
  flowStart_ = body_.size();
}

void GVXSLFO::BeginBeforeRegion() {
  region_ = kBefore;
  // Taken before the opening tag is appended, because EndAfterRegion cuts back to this place when
  // the region stays empty and the tag has to go as well. The footer uses the same field, so one
  // region must be ended before the other begins.
  regionStart_ = before_.size();
  before_ += std::wstring(L"<fo:static-content flow-name=\"xsl-region-before\">") + kEol;
}

void GVXSLFO::BeginAfterRegion() {
  region_ = kAfter;
  regionStart_ = after_.size();
  after_ += std::wstring(L"<fo:static-content flow-name=\"xsl-region-after\">") + kEol;
}

// One ending serves both regions, since Current() still points at the text of the region that is
// open.
void GVXSLFO::EndBeforeRegion() { EndAfterRegion(); }

void GVXSLFO::EndAfterRegion() {
  // Fetched before region_ goes back to the body; afterwards Current() would answer the body's
  // text.
  std::wstring* text = Current();
  // Ending a region while the body is current changes nothing. Otherwise the search starts one
  // unit past regionStart_ to miss the static-content tag itself. Blanks and line ends left by the
  // control loop do not count as content, nor does ordinary text, whose "less than" signs have
  // been escaped.
  if (region_ != kBody) {
    // A static content without a formatting object is refused: it goes, and its
    // region with it.
    if (text->find(L"<fo:", regionStart_ + 1) == std::wstring::npos) text->resize(regionStart_);
    else *text += std::wstring(L"</fo:static-content>") + kEol;
  }
  region_ = kBody;
}

// --- containers, blocks and texts ----------------------------------------------------------------

void GVXSLFO::BeginPositionedContainer(GVTextStyle* style) {
  *Current() += L"<fo:block-container";
  // A null style gives a container without position, size or background. The tag is closed right
  // after, so attributes cannot be added later.
  if (style) WritePositionAttributes(style);
  *Current() += std::wstring(L">") + kEol;
}

void GVXSLFO::EndContainer() { *Current() += std::wstring(L"</fo:block-container>") + kEol; }

void GVXSLFO::WriteBlock(const wchar_t* text, GVTextStyle* style, int mode, int pageElements) {
  // A null text leaves no block at all, while an empty one still writes an empty block with its
  // attributes.
  if (!text) return;
  *Current() += L"<fo:block";
  if (style) WriteFontAttributes(style);
  *Current() += L">";
  EscapeText(Current(), text, mode, pageElements);
  *Current() += std::wstring(L"</fo:block>") + kEol;
}

void GVXSLFO::WriteInline(const wchar_t* text, GVTextStyle* style, int mode, int pageElements) {
  if (!text) return;
  *Current() += L"<fo:inline";
  if (style) WriteFontAttributes(style);
  *Current() += L">";
  EscapeText(Current(), text, mode, pageElements);
  *Current() += std::wstring(L"</fo:inline>") + kEol;
}

// Adds escaped characters without an element around them. The unnamed argument, where callers pass
// a code page, has no effect because the text is wide already.
void GVXSLFO::WriteText(const wchar_t* text, int, int mode, int pageElements) {
  if (text) EscapeText(Current(), text, mode, pageElements);
}

// Nothing is escaped here, so the caller must pass well-formed markup that fits the place in the
// current region.
void GVXSLFO::WriteRaw(const wchar_t* text) {
  if (text) *Current() += text;
}

void GVXSLFO::WriteNewLine() { *Current() += kEol; }

void GVXSLFO::WriteComment(const wchar_t* text) {
  *Current() += L"<!-- ";
  // "--" cannot stand inside a comment.
  for (const wchar_t* p = text; p && *p;) {
    // A hyphen is dropped when another hyphen or the end follows, which leaves the last of a run
    // inside the text: "a---b" becomes "a-b", and "a-" becomes "a".
    if (*p == L'-' && (p[1] == L'-' || p[1] == 0)) {
      ++p;
      continue;
    }
    p += AppendXmlChar(Current(), p);
  }
  *Current() += L" -->";
}

void GVXSLFO::EscapeText(std::wstring* out, const wchar_t* text, int mode, int pageElements) {
  // The mode tells where line ends go around the text: 1 before it, 2 after it, 3 on both sides, 0
  // none.
  if (mode == 1 || mode == 3) *out += kEol;
  // The loop adds one unit at each turn, so a case that uses up several units moves p by one less
  // than it used.
  for (const wchar_t* p = text; p && *p; ++p) {
    const wchar_t c = *p;
    switch (c) {
      // The line feed stays and the carriage return goes, so a CR LF pair comes out as one line
      // end.
      case L'\n':
        *out += c;
        break;
      case L'\r':
        break;
      case L'"':
        *out += L"&quot;";
        break;
      case L'>':
        *out += L"&gt;";
        break;
      case L'&':
        // "&nbsp;" is HTML's blank that does not break; XML knows it by number only.
        if (StartsWith(p, L"&nbsp;")) {
          *out += L"&#160;";
          // Five here and one from the loop pass over the six units of "&nbsp;".
          p += 5;
        } else {
          *out += L"&amp;";
        }
        break;
      case L'<': {
        const wchar_t* element = nullptr;
        // Two exact element texts may pass as markup, and this only when the caller asks for it.
        // With pageElements 0 the same characters are escaped like any others, so a report text
        // that happens to spell fo:page-count is not taken for the marker when the page number is
        // put in at the end.
        if (pageElements)
          for (const wchar_t* known : {L"<fo:page-number/>", L"<fo:page-count/>"})
            if (StartsWith(p, known)) element = known;
        if (element) {
          *out += element;
          p += wcslen(element) - 1;
        } else {
          *out += L"&lt;";
        }
        break;
      }
      // 0x80 is the euro sign in code page 1252 but a control character in Unicode, so it is
      // written as U+20AC.
      case 0x80:
        *out += L"&#x20AC;";
        break;
      // 0xA3 followed by 0xA4 is written as one yen sign, and the extra step skips the second
      // unit. Without that follower 0xA3 stays as it is.
      case 0xA3:
        if (p[1] == 0xA4) {
          *out += L"&#x00A5;";
          ++p;
        } else {
          *out += c;
        }
        break;
      case L'\t':
        *out += c;
        break;
      default:
        // Controls, U+FFFE, U+FFFF and surrogates without their partner are no XML
        // characters at all; the text goes without them, a pair stays whole.
        if (c >= 0x20) p += AppendXmlChar(out, p) - 1;
        break;
    }
  }
  if (mode == 2 || mode == 3) *out += kEol;
}

// --- attributes ------------------------------------------------------------------------------------

void GVXSLFO::WriteBorder(int kind) {
  // Kind 4 draws the bottom edge alone: of the three values the first is the top, the second both
  // sides and the third the bottom. Kinds outside 0 to 8 write nothing, which WriteButton relies
  // on when it sets -1.
  std::wstring* out = Current();
  switch (kind) {
    case 0:
      *out += L" border-style=\"none\"";
      break;
    case 1:
      *out += L" border-style=\"groove\" border-width=\"0.001in\"";
      break;
    case 2:
      *out += L" border-style=\"solid\" border-width=\"0.001in\"";
      break;
    case 3:
      *out += L" border-style=\"double\" border-width=\"0.001in\"";
      break;
    case 4:
      *out += L" border-style=\"none none solid\" border-width=\"0.001in\"";
      break;
    case 5:
    case 8:
      *out += L" border-style=\"inset\" border-width=\"0.001in\"";
      break;
    case 6:
    case 7:
      *out += L" border-style=\"outset\" border-width=\"0.001in\"";
      break;
    default:
      break;
  }
}

void GVXSLFO::WriteFontAttributes(GVTextStyle* style) {
  std::wstring* out = Current();
  // A back colour of 0 means none rather than black, here as well as in WritePositionAttributes
  // and WriteButton.
  if (style->transparent || style->backColor == 0) {
    *out += L" background-color=\"transparent\"";
  } else {
    *out += L" background-color=\"";
    WriteColor(static_cast<uint32_t>(style->backColor), out);
    *out += L"\"";
  }
  // Without a font text the element gets its background and nothing more: no text colour,
  // alignment or border.
  if (!style->font[0]) return;
  *out += L" color=\"";
  WriteColor(static_cast<uint32_t>(style->textColor), out);
  *out += L"\" font-size=\"";
  AppendAttr(out, FontSize(style->font).c_str());
  *out += L"\" font-family=\"";
  // Everything behind the first blank is the family list: "10pt Arial, sans-serif" gives "Arial,
  // sans-serif". AppendAttr escapes double quotes around a face name, which would otherwise end
  // the attribute.
  const wchar_t* blank = wcschr(style->font, L' ');
  AppendAttr(out, blank ? blank + 1 : L"");
  *out += L"\" font-style=\"";
  *out += style->italic ? L"italic" : L"normal";
  *out += L"\" font-weight=\"";
  *out += style->fontWeight >= 501 ? L"bold" : L"normal";
  *out += L"\"";
  if (style->underline) *out += L" text-decoration=\"underline\"";
  if (style->strikeout) *out += L" text-decoration=\"line-through\"";
  if (!style->underline && !style->strikeout) *out += L" text-decoration=\"none\"";
  switch (style->alignment) {
    case 1:
      *out += L" text-align=\"right\"";
      break;
    case 2:
      *out += L" text-align=\"center\"";
      break;
    case 3:
      *out += L" text-align=\"justify\"";
      break;
    default:
      *out += L" text-align=\"left\"";
      break;
  }
  WriteBorder(style->borderStyle);
}

void GVXSLFO::WritePositionAttributes(GVTextStyle* style) {
  // Writes into a start tag that the caller has opened and not yet closed. It may also change the
  // style it is given, so a caller that needs the old height has to keep it.
  std::wstring* out = Current();
  const bool transparent = style->transparent || style->backColor == 0;
  if (transparent) {
    *out += L" background-color=\"transparent\"";
  } else {
    *out += L" background-color=\"";
    WriteColor(static_cast<uint32_t>(style->backColor), out);
    *out += L"\"";
  }
  if (style->borderStyle == 0) {
    if (transparent) {
      *out += L" border-style=\"solid\" border-width=\"0.001in\" border-color=\"";
      const uint32_t report = instance_ ? instance_->background.color : 0xFFFFFFu;
      WriteColor(report < 0x1000000u ? static_cast<uint32_t>(style->backColor) : gvResolveColor(report), out);
      *out += L"\"";
    } else {
      *out += L" border-style=\"none\"";
    }
  } else if (style->borderStyle > 0 && style->borderStyle <= 8) {
    WriteBorder(style->borderStyle);
  }
  *out += style->absolute ? L" position=\"absolute\"" : L" position=\"relative\"";
  // -1 marks a value that was not given, and its attribute is left out. Zero is a real position or
  // size and is written as "0.000in".
  if (style->x != -1) *out += L" left=\"" + Length(style->x) + L"\"";
  if (style->y != -1) *out += L" top=\"" + Length(style->y) + L"\"";
  if (style->width != -1) *out += L" width=\"" + Length(style->width) + L"\"";
  if (style->height != -1) {
    style->slideHeight = 0;
    // The minimum applies when the font text contains a "p", as in "10pt". For 10 points it is
    // (1670 + 9) / 10 = 167 thousandths, which Thousandths turns into 17 pixels at 96 an inch.
    if (wcschr(style->font, L'p')) {
      // The font's own line at 16.7 thousandths of an inch a point, rounded up.
      const int32_t minimum = Thousandths((Points(style->font) * 167 + 9) / 10);
      // The larger height is stored back into the style, so code using the style after this call
      // works with the height that was written.
      if (style->height < minimum) style->height = minimum;
    }
    *out += L" height=\"" + Length(style->height) + L"\"";
  }
}

// --- boxes, buttons and text boxes ------------------------------------------------------------------

void GVXSLFO::OpenBox(const wchar_t* attributes, GVTextStyle* style) {
  *Current() += std::wstring(L"<fo:block-container") + attributes;
  // The tag stays open on return. The caller adds its last attributes and then the closing
  // bracket, and must do so before writing any content.
  if (style) WritePositionAttributes(style);
}

void GVXSLFO::WriteBoxed(const wchar_t* text, GVTextStyle* style, bool asterisks) {
  OpenBox(L" border-color=\"black\" border-style=\"solid\" border-width=\"0.001in\"", style);
  *Current() += std::wstring(L">") + kEol + L"<fo:block";
  if (style) WriteFontAttributes(style);
  *Current() += L">";
  // One asterisk stands for each UTF-16 unit, so the length of the text reaches the document but
  // its characters do not. A null text gives an empty box.
  if (asterisks) Current()->append(text ? wcslen(text) : 0, L'*');
  else WriteText(text, style ? style->codePage : 1252, 0);
  *Current() += std::wstring(kEol) + L"</fo:block>" + kEol + L"</fo:block-container>" + kEol;
}

// The unnamed first argument does not reach the document. This method, WriteBoxedTextAlt and
// WritePasswordField share WriteBoxed, so a change there alters all three.
void GVXSLFO::WriteBoxedText(const wchar_t*, const wchar_t* text, GVTextStyle* style) {
  WriteBoxed(text, style, false);
}

void GVXSLFO::WriteBoxedTextAlt(const wchar_t*, const wchar_t* text, GVTextStyle* style) {
  WriteBoxed(text, style, false);
}

void GVXSLFO::WritePasswordField(const wchar_t*, const wchar_t* text, GVTextStyle* style) {
  WriteBoxed(text, style, true);
}

void GVXSLFO::WriteButton(const wchar_t*, const wchar_t* text, GVTextStyle* style) {
  *Current() += L"<fo:block-container border-style=\"outset\" border-width=\"0.02in\"";
  if (style) {
    // The container already carries its outset border, and -1 keeps WritePositionAttributes and
    // WriteFontAttributes from adding another style. Unlike the colours below, this value is not
    // put back, so the style leaves the call with it.
    style->borderStyle = -1;
    // A button without a colour of its own is silver; the position attributes write
    // the one background an element may carry.
    const bool silver = style->backColor == 0;
    // Saved because silver is lent to the style just for the container. With the old values back
    // in place, the inner block writes a transparent background and the container's silver shows
    // through it.
    const int32_t back = style->backColor, transparent = style->transparent;
    if (silver) {
      style->backColor = 0xC0C0C0;
      style->transparent = 0;
    }
    WritePositionAttributes(style);
    if (silver) *Current() += L" border-color=\"silver\"";
    style->backColor = back;
    style->transparent = transparent;
  }
  *Current() += std::wstring(L">") + kEol + L"<fo:block";
  if (style) WriteFontAttributes(style);
  *Current() += L">";
  WriteText(text, style ? style->codePage : 1252, 0);
  *Current() += std::wstring(kEol) + L"</fo:block>" + kEol + L"</fo:block-container>" + kEol;
}

// Leaves both the container and the block open. The caller writes the content next and closes them
// with EndTextBox, in the same region.
void GVXSLFO::BeginTextBox(const wchar_t*, int32_t height, int wrap, GVTextStyle* style) {
  OpenBox(L" border-color=\"black\" border-style=\"solid\" border-width=\"0.001in\"", style);
  if (height > 0) *Current() += L" height=\"" + Length(height) + L"\"";
  *Current() += std::wstring(L">") + kEol + L"<fo:block";
  if (style) WriteFontAttributes(style);
  *Current() += wrap ? L" wrap-option=\"wrap\"" : L" wrap-option=\"no-wrap\"";
  *Current() += L">";
}

void GVXSLFO::EndTextBox() { *Current() += std::wstring(L"</fo:block>") + kEol + L"</fo:block-container>" + kEol; }

// --- tables ------------------------------------------------------------------------------------------

void GVXSLFO::BeginTable(std::wstring* out, int bordered, const GVTextStyle* sizeStyle) {
  // Six inches is the least size on each side, counted in the report's own units (576 at 96 pixels
  // an inch). A table 7500 thousandths wide is written as 7.500in, one of 5000 as 6in.
  const int32_t six = 6 * Inch();
  const std::wstring height = sizeStyle && sizeStyle->height > six ? Length(sizeStyle->height) : L"6in";
  const std::wstring width = sizeStyle && sizeStyle->width > six ? Length(sizeStyle->width) : L"6in";
  *out += L"<fo:block-container height=\"" + height + L"\" width=\"" + width + L"\" background-color=\"transparent\">" +
          kEol + L"<fo:table";
  if (bordered)
    *out +=
        L" border-collapse=\"collapse\" border-color=\"black\" border-style=\"solid\" border-width=\"0.001in\" "
        L"height=\"" +
        height + L"\"";
  *out += std::wstring(L" background-color=\"transparent\">") + kEol;
}

// Closes the two elements of BeginTable in the current region, whereas BeginTable writes into the
// text it is handed. That text must already be part of the current region when this is called.
void GVXSLFO::EndTable() { *Current() += std::wstring(L"</fo:table>") + kEol + L"</fo:block-container>" + kEol; }

// A width of 0 or less leaves the choice to the formatter. XSL-FO wants the columns ahead of the
// table body, so these calls belong between BeginTable and BeginTableBody.
void GVXSLFO::WriteTableColumn(std::wstring* out, int32_t width) {
  *out += L"<fo:table-column";
  if (width > 0) *out += L" column-width=\"" + Length(width) + L"\"";
  *out += std::wstring(L"/>") + kEol;
}

// Body, rows and cells have to be nested and closed in reverse order by the caller; the writer
// keeps no record of what is open.
void GVXSLFO::BeginTableBody() { *Current() += std::wstring(L"<fo:table-body>") + kEol; }
void GVXSLFO::EndTableBody() { *Current() += std::wstring(L"</fo:table-body>") + kEol; }
void GVXSLFO::BeginTableRow() { *Current() += std::wstring(L"<fo:table-row>") + kEol; }
void GVXSLFO::EndTableRow() { *Current() += std::wstring(L"</fo:table-row>") + kEol; }

void GVXSLFO::BeginTableCell(GVTextStyle* style, int columnSpan, int rowSpan, int widthPercent) {
  *Current() += L"<fo:table-cell padding=\"2pt\"";
  // The style gives the cell position, size and alignment but no font. The text inside needs a
  // block of its own with the font attributes.
  if (style) {
    WritePositionAttributes(style);
    switch (style->alignment) {
      case 1:
        *Current() += L" text-align=\"right\"";
        break;
      case 2:
        *Current() += L" text-align=\"center\"";
        break;
      case 3:
        *Current() += L" text-align=\"justify\"";
        break;
      default:
        *Current() += L" text-align=\"left\"";
        break;
    }
  }
  // A span of 1 is what XSL-FO assumes, so it is left out, and values of 0 or below are treated
  // the same way.
  if (columnSpan > 1) *Current() += L" number-columns-spanned=\"" + Number(columnSpan) + L"\"";
  if (rowSpan > 1) *Current() += L" number-rows-spanned=\"" + Number(rowSpan) + L"\"";
  if (widthPercent > 0) *Current() += L" width=\"" + Number(widthPercent) + L"%\"";
  *Current() += std::wstring(L">") + kEol;
}

void GVXSLFO::EndTableCell() { *Current() += std::wstring(L"</fo:table-cell>") + kEol; }

// --- pictures -----------------------------------------------------------------------------------------

void GVXSLFO::WritePicture(const wchar_t* source, int32_t height, int32_t width, GVTextStyle* style) {
  std::wstring* out = Current();
  // Given an x, the picture is placed by a small table instead of position attributes: an empty
  // first column as wide as x and, when y is given, an empty first row as high as y. With x 1000
  // and y 500 it stands in the second cell of the second row, one inch across and half an inch
  // down.
  const bool spacer = style && style->x != -1;
  if (spacer) {
    *out +=
        std::wstring(L"<fo:table>") + kEol + L"<fo:table-column column-width=\"" + Length(style->x) + L"\"/>" + kEol;
    if (width != -1) *out += L"<fo:table-column column-width=\"" + Length(width) + L"\"/>" + kEol;
    *out += std::wstring(L"<fo:table-body>") + kEol;
    if (style->y != -1)
      *out += L"<fo:table-row><fo:table-cell height=\"" + Length(style->y) +
              L"\"><fo:block></fo:block></fo:table-cell></fo:table-row>" + kEol;
    *out += L"<fo:table-row><fo:table-cell><fo:block></fo:block></fo:table-cell><fo:table-cell";
    if (height != -1) *out += L" height=\"" + Length(height) + L"\"";
    *out += std::wstring(L">") + kEol;
  }
  *out += L"<fo:block><fo:external-graphic src=\"";
  AppendAttr(out, source);
  *out += L"\"";
  // -1 leaves the attribute out, and the picture then keeps its own size in that direction.
  if (height != -1) *out += L" content-height=\"" + Length(height) + L"\"";
  if (width != -1) *out += L" content-width=\"" + Length(width) + L"\"";
  *out += std::wstring(L"/>") + L"</fo:block>" + kEol;
  // Must follow the same test as the opening above, since it closes the cell, row, body and table
  // opened there.
  if (spacer)
    *out += std::wstring(L"</fo:table-cell>") + kEol + L"</fo:table-row>" + kEol + L"</fo:table-body>" + kEol +
            L"</fo:table>" + kEol;
}

// Takes no style, so the caller provides the container that places it. Both sizes are written as
// given: -1 does not mean "not given" here and would come out as "-0.001in".
void GVXSLFO::WriteGraphic(const wchar_t* source, int32_t height, int32_t width) {
  std::wstring* out = Current();
  // Without a line of text below the picture's baseline the block is the picture's height.
  *out += L"<fo:block font-size=\"0pt\" line-height=\"0pt\"><fo:external-graphic src=\"";
  AppendAttr(out, source);
  *out += L"\" content-height=\"" + Length(height) + L"\" content-width=\"" + Length(width) + L"\"/></fo:block>" + kEol;
}

void GVXSLFO::WritePictureButton(const wchar_t*, const wchar_t* source, const wchar_t*, GVTextStyle* style) {
  std::wstring* out = Current();
  // The same placing by empty column and row as in WritePicture, with the picture's size taken
  // from the style. The outset border and the silver sit on the block around the graphic, so they
  // frame the picture and not the empty cells.
  const bool spacer = style && style->x != -1;
  if (spacer) {
    *out +=
        std::wstring(L"<fo:table>") + kEol + L"<fo:table-column column-width=\"" + Length(style->x) + L"\"/>" + kEol;
    if (style->width != -1) *out += L"<fo:table-column column-width=\"" + Length(style->width) + L"\"/>" + kEol;
    *out += std::wstring(L"<fo:table-body>") + kEol;
    if (style->y != -1)
      *out += L"<fo:table-row><fo:table-cell height=\"" + Length(style->y) +
              L"\"><fo:block></fo:block></fo:table-cell></fo:table-row>" + kEol;
    *out += std::wstring(L"<fo:table-row><fo:table-cell><fo:block></fo:block></fo:table-cell><fo:table-cell>") + kEol;
  }
  *out +=
      L"<fo:block border-style=\"outset\" border-width=\"0.02in\" background-color=\"silver\" "
      L"border-color=\"silver\"><fo:external-graphic src=\"";
  AppendAttr(out, source);
  *out += L"\"";
  if (style && style->width != -1) *out += L" content-width=\"" + Length(style->width) + L"\"";
  if (style && style->height != -1) *out += L" content-height=\"" + Length(style->height) + L"\"";
  *out += std::wstring(L"/>") + L"</fo:block>" + kEol;
  if (spacer)
    *out += std::wstring(L"</fo:table-cell>") + kEol + L"</fo:table-row>" + kEol + L"</fo:table-body>" + kEol +
            L"</fo:table>" + kEol;
}

// --- drawings ----------------------------------------------------------------------------------------

// A foreign object is inline-level: a block holds it, so it may stand in a container.
void GVXSLFO::WriteSvgOpen(const std::wstring& size) {
  *Current() += std::wstring(L"<fo:block><fo:instream-foreign-object>") + kEol + L"<svg:svg xmlns:svg=\"" +
                kSvgNamespace + L"\"" + size + L">" + kEol;
}

void GVXSLFO::WriteLine(GVTextStyle* style) {
  std::wstring size;
  const bool wide = style && style->width != -1;
  const bool high = style && style->height != -1;
  if (wide) size += L" width=\"" + Length(style->width) + L"\"";
  // A line of height 0 would have a drawing area of no height, so it gets a tenth of an inch to be
  // seen in.
  if (high) size += L" height=\"" + Length(style->height == 0 ? Thousandths(100) : style->height) + L"\"";
  WriteSvgOpen(size);
  std::wstring* out = Current();
  *out += std::wstring(L"<svg:g style=\"fill:currentColor; stroke:#000000; stroke-width:0.001in\">") + kEol;
  *out += L"<svg:line x1=\"0\" y1=\"0\"";
  if (wide) *out += L" x2=\"" + Length(style->width) + L"\"";
  // The line runs from the top left corner. A height below 201 thousandths makes it horizontal:
  // 200 gives an end at 0, while 201 gives 0.201in and a slanted line, or an upright one when the
  // width is 0.
  if (high) *out += L" y2=\"" + Length(style->height < Thousandths(201) ? 0 : style->height) + L"\"";
  *out += std::wstring(L"/>") + kEol + L"</svg:g>" + kEol + L"</svg:svg>" + kEol +
          L"</fo:instream-foreign-object></fo:block>" + kEol;
}

int GVXSLFO::MarkSize(const GVTextStyle* style, int threeD, int scale) const {
  // A scaled mark grows with the font, ten units a point, so that 10pt gives the same 100 as the
  // fixed mark and 12pt gives 120. As in the mark writers, threeD overrules scale.
  if (threeD == 0 && scale != 0 && style) return 10 * Points(style->font);
  return 100;
}

void GVXSLFO::WriteCheckBoxMark(const wchar_t*, const wchar_t*, GVTextStyle* style, int checked, int threeD,
                                int scale) {
  std::wstring size = L" width=\"8\" height=\"8\"";
  int n = 10;
  // Scaling needs a style to take the font from and gives way to threeD, whose tick has fixed
  // points in the 8 by 8 box.
  const bool scaled = scale && !threeD && style;
  if (scaled) {
    const std::wstring points = FontSize(style->font);
    size = L" width=\"" + points + L"\" height=\"" + points + L"\"";
    n = Points(style->font);
  }
  WriteSvgOpen(size);
  std::wstring* out = Current();
  *out += std::wstring(L"<svg:g style=\"fill:white; stroke:#000000\">") + kEol;
  *out += L"<svg:rect x=\"0\" y=\"0\"" + size + L"/>" + kEol;
  if (checked) {
    if (threeD) {
      *out += std::wstring(L"<svg:polyline points=\"1,4 3,7 7,1\"/>") + kEol;
    } else if (scale) {
      // The tick's corners are fractions of the point size in whole numbers. For n = 10 they are
      // 2,5 then 3,7 then 8,1: down to the right, then up to the top right.
      wchar_t points[96];
      swprintf(points, 96, L"<svg:polyline points=\"%d,%d %d,%d %d,%d\"/>", n / 4, n / 2, 3 * n / 8, 3 * n / 4,
               7 * n / 8, n / 8);
      *out += std::wstring(points) + kEol;
    } else {
      *out += std::wstring(L"<svg:line x1=\"0\" y1=\"0\" x2=\"8\" y2=\"8\"/>") + kEol +
              L"<svg:line x1=\"0\" y1=\"8\" x2=\"8\" y2=\"0\"/>" + kEol;
    }
  }
  *out += std::wstring(L"</svg:g>") + kEol + L"</svg:svg>" + kEol + L"</fo:instream-foreign-object></fo:block>" + kEol;
}

void GVXSLFO::WriteRadioMark(const wchar_t*, const wchar_t*, GVTextStyle* style, int checked, int threeD, int scale) {
  std::wstring size = L" width=\"10\" height=\"10\"";
  std::wstring circle = L" cx=\"5\" cy=\"5\" r=\"4\"";
  // h is both the centre and half the size of the drawing. At 12pt it is 6, which gives a ring of
  // radius 5 and a dot of radius 2; the fixed drawing has 5, 4 and 1.
  int h = 5;
  if (scale && !threeD && style) {
    const std::wstring points = FontSize(style->font);
    size = L" width=\"" + points + L"\" height=\"" + points + L"\"";
    h = Points(style->font) / 2;
    circle = L" cx=\"" + Number(h) + L"\" cy=\"" + Number(h) + L"\" r=\"" + Number(h - 1) + L"\"";
  }
  WriteSvgOpen(size);
  std::wstring* out = Current();
  *out += std::wstring(L"<svg:g style=\"fill:white; stroke:#000000\">") + kEol;
  *out += L"<svg:circle" + circle + L"/>" + kEol;
  // The dot's radius is kept at 1 or more, so it still shows at 8pt, where h - 4 is 0. It needs
  // its own fill because the group around it fills with white.
  if (checked)
    *out += L"<svg:circle cx=\"" + Number(h) + L"\" cy=\"" + Number(h) + L"\" r=\"" + Number(h - 4 > 0 ? h - 4 : 1) +
            L"\" fill=\"black\"/>" + kEol;
  *out += std::wstring(L"</svg:g>") + kEol + L"</svg:svg>" + kEol + L"</fo:instream-foreign-object></fo:block>" + kEol;
}

// --- page breaks and assembly ---------------------------------------------------------------------------

void GVXSLFO::PageBreak() {
  // The first kBreaksPerSequence calls each write a break block and count it. The next call sets
  // the count back to 0 and leaves a marker where a new page sequence is to begin.
  if (pageBreaks_ >= kBreaksPerSequence) {
    pageBreaks_ = 0;
    // Just the marker is written, because a new page sequence starts on a new page by itself. It
    // stands for the closing of the flow, which makes sense in the body alone; in another region
    // the call falls through to an ordinary break block.
    if (region_ == kBody) {
      body_ += L"<fo:freshpage/>";
      return;
    }
  } else {
    ++pageBreaks_;
  }
  *Current() += std::wstring(L"<fo:block break-before=\"page\"/>") + kEol;
}

void GVXSLFO::UrlEncode(std::wstring* out, const wchar_t* text) {
  for (const wchar_t* p = text; p && *p; ++p) {
    const wchar_t c = *p;
    // Slashes and colons are encoded too, so this suits one part of an address and not a whole
    // one. Letters, digits, the underscore and characters outside ASCII pass unchanged.
    const bool encoded = c == L' ' || c == L'"' || c == L'#' || c == L'%' || c == L'&' || c == L'/' ||
                         (c >= L':' && c <= L'@') || (c >= L'[' && c <= L'^') || c == L'`' || (c >= L'{' && c <= L'~');
    if (encoded) {
      wchar_t code[8];
      // The format pads with a blank and not with a zero. That works because the lowest character
      // encoded is the blank, 0x20, which already has two digits: a blank gives "%20" and a slash
      // "%2F".
      swprintf(code, 8, L"%%%2X", static_cast<unsigned>(c));
      *out += code;
    } else {
      *out += c;
    }
  }
}

// Prepares a text for a script string in double quotes. Single quotes pass unchanged, so the
// result does not suit a string delimited by them.
void GVXSLFO::ScriptEscape(std::wstring* out, const wchar_t* text) {
  for (const wchar_t* p = text; p && *p; ++p) {
    switch (*p) {
      case L'\n':
        *out += L"\\n";
        break;
      case L'\r':
        *out += L"\\r";
        break;
      case L'"':
        *out += L"\\\"";
        break;
      case L'\\':
        *out += L"\\\\";
        break;
      default:
        *out += *p;
        break;
    }
  }
}

// XSL-FO wants the static contents ahead of the flow, so this comes between WriteProlog and
// EndDocument. Without a header, before_ is empty and adds nothing.
void GVXSLFO::AppendRegions(std::wstring* out) {
  *out += before_;
  if (HasAfterRegion()) *out += after_;
}

// Finishes body_ itself before copying it, so a second call would close the document twice. The
// closing tags go to the current region, which must be the body again by then, or they would miss
// the output.
void GVXSLFO::EndDocument(std::wstring* out) {
  // A flow without a block is refused; a report without rows still makes a page.
  if (body_.find(L"<fo:", flowStart_) == std::wstring::npos) body_ += std::wstring(L"<fo:block/>") + kEol;
  *Current() += L"</fo:flow>\r\n</fo:page-sequence>\r\n</fo:root>";
  *out += body_;
}

// Static contents belong to a single page sequence, so header and footer are repeated in the new
// one, or they would be lacking from this point on. Called once the walk is over, when both texts
// are complete. The copies can carry fo:page-count markers of their own, so the renderer puts this
// text in before it replaces those. Page numbers run on, as no initial number is given.
std::wstring GVXSLFO::BuildPageSequenceRestart() const {
  std::wstring text = L"</fo:flow>\r\n</fo:page-sequence>\r\n<fo:page-sequence master-reference=\"psmGV\">\r\n";
  text += before_;
  if (HasAfterRegion()) text += after_;
  text += L"<fo:flow flow-name=\"xsl-region-body\">\r\n\r\n";
  return text;
}
