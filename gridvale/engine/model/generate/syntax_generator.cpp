// The generation entries, the result text, unit conversions, fonts, column widths, the
// report and htmltable clauses and the plain attribute writers.

#include "model/generate/syntax_generator.h"

#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstring>
#include <cwchar>
#include <new>
#include <vector>

#include "core/messages.h"
#include "model/generate/presentation_string.h"
#include "expr/syntax_writer.h"

namespace {

// Any non-zero flag gives "yes", so an option need not be normalised to 1 before it is written.
const wchar_t* YesNo(int32_t flag) { return flag ? L"yes" : L"no"; }

// A number read from at most the first 30 characters of a text, clamped to 32 bits.
long ReadLong(const wchar_t* text) {
  if (!text) return 0;
  wchar_t digits[31];
  wcsncpy(digits, text, 30);
  // wcsncpy adds no terminator when the text has 30 characters or more, so one is set by hand. An
  // absent text has already given 0, and a text with no leading number gives 0 through wcstoll.
  digits[30] = 0;
  const long long n = wcstoll(digits, nullptr, 10);
  return static_cast<long>(std::clamp<long long>(n, LONG_MIN, LONG_MAX));
}

// Set unless absent or starting with "0".
bool FlagText(const wchar_t* text) { return text && text[0] != L'0'; }

void ScreenMetrics(GVSyntaxGenContext* gen) {
  // The defaults go in first, so a missing screen DC or a failed metrics call still leaves
  // non-zero values. SettleFont, for one, divides by logPixelsY.
  gen->charWidth = 16;
  gen->charHeight = 10;
  gen->logPixelsX = gen->logPixelsY = 96;
  HDC dc = GetDC(nullptr);
  if (!dc) return;
  TEXTMETRICW metrics;
  if (GetTextMetricsW(dc, &metrics)) {
    gen->charWidth = metrics.tmAveCharWidth;
    gen->charHeight = metrics.tmHeight;
  }
  gen->logPixelsX = GetDeviceCaps(dc, LOGPIXELSX);
  gen->logPixelsY = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(nullptr, dc);
}

// The units option read ahead of the full reader: the one character after "units=".
void PreReadUnits(GVSyntaxGenContext* gen, const wchar_t* presentation) {
  if (!presentation) return;
  // The search ignores case and takes the first "units=" wherever it stands in the string. If a
  // digit does not follow, units keeps the 0 of the cleared context, which the conversions treat
  // as their default case.
  for (const wchar_t* p = presentation; *p; ++p)
    if (_wcsnicmp(p, L"units=", 6) == 0) {
      const wchar_t digit = p[6];
      if (digit >= L'0' && digit <= L'9') gen->options.units = static_cast<int16_t>(digit - L'0');
      return;
    }
}

// Which entry is running: gvSyntaxFromDesc passes Description and gvSyntaxFromSQL passes Select.
enum class Mode { Description, Select };

using Writer = int (*)(GVSyntaxGenContext*);

// Picks the writer of the report body. The sub-style matters just for style 6, where 8 and 9 mean
// a tree and others a group. A style not listed falls to the label writer, so the result is never
// null and the entries call it without a test.
Writer StyleWriter(const GVSyntaxGenContext* gen, Mode mode) {
  const GVGenOptions& o = gen->options;
  const bool tree = o.subStyle == 8 || o.subStyle == 9;
  if (mode == Mode::Description) {
    switch (o.style) {
      case 1:
        return gvGenTabularFromDesc;
      case 2:
      case 7:
        return gvGenFormFromDesc;
      case 4:
        return gvGenGraphFromDesc;
      case 5:
        return gvGenCrosstabFromDesc;
      case 6:
        return tree ? gvGenTreeFromDesc : gvGenGroupFromDesc;
      case 8:
        return gvGenOleFromDesc;
      default:
        return gvGenLabelFromDesc;
    }
  }
  switch (o.style) {
    case 1:
    // On the SELECT road style 5 shares the tabular writer, while the description road has a
    // crosstab writer of its own.
    case 5:
      return gvGenTabularFromSelect;
    case 2:
      return gvGenFormFromSelect;
    case 4:
      return gvGenGraphFromSelect;
    case 6:
      return tree ? gvGenTreeFromSelect : gvGenGroupFromSelect;
    case 8:
      return gvGenOleFromSelect;
    default:
      return gvGenLabelFromSelect;
  }
}

// Runs before the pool is even tested, so no message of an earlier call survives in the caller's
// buffer. The error pointer may be null.
void ClearError(GVSyntaxError* error) {
  if (error) error->text[0] = 0;
}

// One generation: opens the working sub-pool, makes the context with the inputs both
// entries share and the screen metrics, runs `body` and gives the text or null.
template <typename Body>
wchar_t* Generate(KCPOOL pool, KCSUBPOOL callerSub, const wchar_t* label, GVSyntaxError* error,
                  const wchar_t* selectText, const GV_SqlArgumentList* arguments, const wchar_t* presentation,
                  Body&& body) {
  ClearError(error);
  if (!pool) return nullptr;
  KCSUBPOOL sub = KcSubPoolOpen(pool);
  if (!sub) return nullptr;
  KcSubPoolSetName(pool, sub, label);
  auto* gen = static_cast<GVSyntaxGenContext*>(KcPoolAlloc(pool, sizeof(GVSyntaxGenContext), sub));
  wchar_t* result = nullptr;
  if (gen) {
    // Later code relies on this clearing: failed, message, text, the fonts and every option start
    // as zero or null.
    std::memset(gen, 0, sizeof(*gen));
    gen->pool = pool;
    gen->callerSub = callerSub;
    gen->sub = sub;
    gen->error = error;
    gen->nameCounter = 1;
    gen->selectText = selectText;
    gen->presentation = presentation;
    // An empty argument list is left as null, so "no arguments" has one form in the context.
    if (arguments && arguments->count != 0) gen->arguments = arguments;
    // The units must be known before the body runs: gvSyntaxFromDesc builds the heading font,
    // whose width is in report units, ahead of the full parse of the presentation string.
    PreReadUnits(gen, presentation);
    ScreenMetrics(gen);
    bool ok = false;
    try {
      // Both tests are needed. A writer can return 0 without setting failed, and failed can be set
      // by an append whose return value was ignored.
      ok = body(gen) && !gen->failed;
    } catch (...) {
      // Allocation can throw, for example the vector in gvGenWriteFormatted. Catching here keeps
      // the exception from skipping the release of the font, the column list and the sub-pool
      // below.
      ok = false;
    }
    if (ok) {
      // The text was grown with callerSub and not with the working sub-pool, so it outlives the
      // close below and passes to the caller.
      result = gen->text;
    } else {
      // A failed append sets the flag but leaves no message, so the general one is supplied here.
      // A message already loaded by gvGenFail is kept.
      if (gen->failed && gen->message == nullptr) gvGenFail(gen, GV_MSG_OUT_OF_MEMORY);
      if (gen->text) KcPoolFree(pool, gen->text);
    }
    // The font is a GDI object and not pool memory, so closing the sub-pool would not release it.
    if (gen->screenFont) DeleteObject(gen->screenFont);
    gvGenMeasureDone(gen);
    if (gen->columnList) KcDbFreeSelectColumns(gen->transaction, gen->columnList);
  }
  KcSubPoolClose(pool, sub);
  return result;
}

}  // namespace

// ---- entries ---------------------------------------------------------------------------

wchar_t* gvSyntaxFromDesc(KCPOOL pool, KCSUBPOOL sub, const GVSyntaxDescription* description, const wchar_t* selectText,
                          const GV_SqlArgumentList* arguments, const wchar_t* presentation, GVSyntaxError* error,
                          const void* /*richText*/) {
  // The body runs in a fixed order: template values, presentation string, header, style body,
  // htmltable clause. The first step to return 0 ends it, and Generate then drops the text written
  // so far.
  return Generate(pool, sub, L"gvSyntaxFromDesc", error, selectText, arguments, presentation,
                  [&](GVSyntaxGenContext* gen) {
                    gen->description = description;
                    if (description && description->templ) {
                      const GVSyntaxDescTemplate* t = description->templ;
                      // The template's pointers are taken over without copying what they point to,
                      // so the description must stay valid until the call returns.
                      gen->headingFont = t->headingFont;
                      gen->headingBackground = t->headingBackground;
                      gen->headingColor = t->headingColor;
                      gen->headingBorder = t->headingBorder;
                      gen->headingHeight = t->headingHeight;
                      gen->columnFont = t->columnFont;
                      gen->columnBackground = t->columnBackground;
                      gen->columnColor = t->columnColor;
                      gen->columnHeight = t->columnHeight;
                      gen->columnBorder = t->columnBorder;
                      if (gen->headingFont) gen->screenFont = gvGenFontFromText(gen, gen->headingFont);
                    }
                    if (!description) return 0;  // nothing to generate from
                    if (!gvGenParsePresentation(gen, presentation)) return 0;
                    if (!gvGenWriteHeader(gen)) return 0;
                    if (!StyleWriter(gen, Mode::Description)(gen)) return 0;
                    return gvGenWriteHtmlTable(gen);
                  });
}

wchar_t* gvSyntaxFromSQL(KCPOOL pool, KCSUBPOOL sub, KcDbTransaction* transaction, const wchar_t* selectText,
                         const GV_SqlArgumentList* arguments, const wchar_t* presentation, GVSyntaxError* error) {
  return Generate(pool, sub, L"gvSyntaxFromSQL", error, selectText, arguments, presentation,
                  [&](GVSyntaxGenContext* gen) {
                    gen->transaction = transaction;
                    // A bad presentation string leaves its message and generation goes on with what
                    // was read.
                    gvGenParsePresentation(gen, presentation);
                    if (!gvGenWriteHeader(gen)) return 0;
                    // An empty SELECT ends with message 103, and the header already written is
                    // freed by Generate. A null selectText passes this test and goes on to the
                    // style writer.
                    if (selectText && !*selectText) return gvGenFail(gen, 103);
                    if (!StyleWriter(gen, Mode::Select)(gen)) return 0;
                    return gvGenWriteHtmlTable(gen);
                  });
}

// ---- appending -------------------------------------------------------------------------

int gvGenWriteText(GVSyntaxGenContext* gen, const wchar_t* text) {
  // Nothing to write counts as success, so callers can pass an optional text without testing it.
  if (!text || !*text) return 1;
  if (gvBufAppendText(gen->pool, gen->callerSub, &gen->text, &gen->capacity, &gen->length, text)) return 1;
  // The flag stays set for the rest of the generation. That lets callers ignore the result of
  // single appends and test gen->failed once at the end, as gvGenWriteHeader does.
  gen->failed = 1;
  return 0;
}

int gvGenWriteChar(GVSyntaxGenContext* gen, wchar_t character) {
  if (gvBufAppendChar(gen->pool, gen->callerSub, &gen->text, &gen->capacity, &gen->length, character)) return 1;
  gen->failed = 1;
  return 0;
}

int gvGenWriteFormatted(GVSyntaxGenContext* gen, const wchar_t* format, ...) {
  va_list values;
  va_start(values, format);
  va_list copy;
  // A va_list can be walked once. The copy serves the measuring pass and the original the printing
  // pass.
  va_copy(copy, values);
  const int needed = _vscwprintf(format, copy);
  va_end(copy);
  int ok = 0;
  if (needed >= 0) {
    // The measured length leaves out the terminator, hence the extra one. "release 17;" with its
    // line break needs 13 characters and gets a buffer of 14. Values are inserted as they are, so
    // text that may hold quotes goes through gvGenWriteEscaped instead.
    std::vector<wchar_t> piece(static_cast<size_t>(needed) + 1);
    vswprintf(piece.data(), piece.size(), format, values);
    ok = gvGenWriteText(gen, piece.data());
  } else {
    gen->failed = 1;
  }
  va_end(values);
  return ok;
}

// Loads the message and copies it to the caller's error buffer, cut to fit. The return is 0 so
// that callers can write "return gvGenFail(...)". It does not set gen->failed, so a caller may
// also keep the message and carry on.
int gvGenFail(GVSyntaxGenContext* gen, uint16_t id, ...) {
  va_list values;
  va_start(values, id);
  wchar_t* message = gvLoadMessageV(gen->pool, gen->sub, id, values);
  va_end(values);
  gen->message = message;
  if (gen->error) {
    // When the message itself cannot be loaded, a fixed text takes its place, so the error buffer
    // is not left empty.
    const wchar_t* text = message ? message : L"Out of Memory!";
    wcsncpy(gen->error->text, text, GV_GEN_ERROR_CHARS - 1);
    gen->error->text[GV_GEN_ERROR_CHARS - 1] = 0;
  }
  return 0;
}

// ---- units -----------------------------------------------------------------------------

namespace {
// (a * multiplier + add) / divisor truncating toward zero, done in 64 bits and clamped so
// that a huge value from a presentation string cannot overflow.
int32_t Scale(int32_t a, long long multiplier, long long add, long long divisor) {
  // Widening before the multiplication matters: the product of two 32-bit values can pass the
  // 32-bit range even when the quotient fits.
  const long long n = static_cast<long long>(a) * multiplier + add;
  return static_cast<int32_t>(std::clamp<long long>(n / divisor, INT_MIN, INT_MAX));
}
// ± half by the value's sign.
long long Half(int32_t a, long long half) { return a >= 0 ? half : -half; }

// Here d is the pixels per inch of the axis, and units 2 and 3 count 1000 and 2540 to the inch.
// The default units differ by axis: at 96 pixels per inch, 100 units across give (67200 + 1536) /
// 3072 = 22 pixels, and 100 down give (9600 + 192) / 384 = 25.
int32_t ToPixels(int16_t units, int32_t a, int32_t d, bool x) {
  switch (units) {
    case 1:
      return a;
    case 2:
      // Adding 499 makes up for the fraction that ToUnits cuts off. At 96 pixels per inch, 10
      // pixels become 104 units, and (104 * 96 + 499) / 1000 brings back 10.
      return Scale(a, d, 499, 1000);
    case 3:
      return Scale(a, d, 1269, 2540);
    default:
      return x ? Scale(a, 7LL * d, Half(a, 1536), 3072) : Scale(a, d, Half(a, 192), 384);
  }
}

int32_t ToUnits(int16_t units, int32_t a, int32_t d, bool x) {
  // The resolution is the divisor in this direction, so a zero or negative one is replaced before
  // use.
  if (d <= 0) d = 96;
  switch (units) {
    case 1:
      return a;
    case 2:
      return Scale(a, 1000, 0, d);
    case 3:
      return Scale(a, 2540, 0, d);
    default:
      // The inverse ratios of ToPixels, 3072 / 7d across and 384 / d down, are doubled above and
      // below so that half the divisor is a whole number. At 96, 22 pixels across give (135168 +
      // 672) / 1344 = 101 units, so a value can shift by a little on a round trip.
      return x ? Scale(a, 6144, Half(a, 7LL * d), 14LL * d) : Scale(a, 768, Half(a, d), 2LL * d);
  }
}
}  // namespace

int32_t gvGenUnitsToPixelsX(const GVSyntaxGenContext* gen, int32_t a) {
  return ToPixels(gen->options.units, a, gen->logPixelsX, true);
}
int32_t gvGenUnitsToPixelsY(const GVSyntaxGenContext* gen, int32_t a) {
  return ToPixels(gen->options.units, a, gen->logPixelsY, false);
}
int32_t gvGenPixelsToUnitsX(const GVSyntaxGenContext* gen, int32_t a) {
  return ToUnits(gen->options.units, a, gen->logPixelsX, true);
}
int32_t gvGenPixelsToUnitsY(const GVSyntaxGenContext* gen, int32_t a) {
  return ToUnits(gen->options.units, a, gen->logPixelsY, false);
}

// ---- report and htmltable clauses ------------------------------------------------------------

int gvGenWriteHeader(GVSyntaxGenContext* gen) {
  // Writes the release line and the whole gridvale clause. Each optional piece brings its own
  // leading blank, so leaving one out cannot join its neighbours. The closing parenthesis comes
  // from whichever branch of the chain below is taken, so a new branch must write it exactly once.
  const GVGenOptions& o = gen->options;
  gvGenWriteFormatted(gen, L"release %d;%ls", 17, L"\r\n");
  gvGenWriteFormatted(gen,
                      L"gridvale(units=%d timer_interval=%ld color=%ld processing=%d "
                      L"print.margin.bottom=%ld print.margin.left=%ld print.margin.right=%ld "
                      L"print.margin.top=%ld print.preview.buttons=%ls ",
                      o.units, static_cast<long>(o.timerInterval), static_cast<long>(o.color), o.subStyle,
                      static_cast<long>(o.printMarginBottom), static_cast<long>(o.printMarginLeft),
                      static_cast<long>(o.printMarginRight), static_cast<long>(o.printMarginTop),
                      YesNo(o.printPreviewButtons));
  if (o.subStyle == 8 || o.subStyle == 9) gvGenWriteText(gen, L" hidegrayline=yes ");
  if (o.messageTitle) {
    gvGenWriteText(gen, L" message.title=\"");
    gvGenWriteEscaped(gen, o.messageTitle);
    // Free text such as this title is escaped between its quotes, since a bare quote would end the
    // attribute early.
    gvGenWriteText(gen, L"\"");
  }
  if (o.rowResize > 0) gvGenWriteFormatted(gen, L" row.resize=%d ", o.rowResize);
  if (o.style == GV_GEN_STYLE_GRAPH || o.style == GV_GEN_STYLE_OLE) gvGenWriteText(gen, L" print.orientation=1 ");
  if (o.subStyle == 2) {
    const GVGenLabelOptions& l = o.label;
    gvGenWriteFormatted(gen,
                        L" label.columns=%d label.columns.spacing=%d label.ellipse_height=%d "
                        L"label.ellipse_width=%d label.height=%d label.rows=%d "
                        L"label.rows.spacing=%d label.shape=%ls label.sheet=%ls "
                        L"label.topdown=%ls label.width=%d",
                        l.columns ? l.columns : 1, l.columnsSpacing, l.ellipseHeight, l.ellipseWidth, l.height,
                        l.rows ? l.rows : 1, l.rowsSpacing, l.shape && *l.shape ? l.shape : L"roundrectangle",
                        YesNo(l.sheet), YesNo(l.topDown), l.width);
    if (l.name) {
      gvGenWriteText(gen, L" label.name=\"");
      gvGenWriteEscaped(gen, l.name);
      gvGenWriteText(gen, L"\")");
    } else {
      gvGenWriteText(gen, L" label.name=\" \")");
    }
  } else if (o.crosstab.dynamic) {
    // The chain takes the first match. A set dynamic flag with a sub-style other than 4 therefore
    // just closes the clause, and rows_per_detail or the rich text options are not looked at.
    gvGenWriteText(gen, o.subStyle == 4 ? L" crosstab.dynamic= yes)" : L")");
  } else if (o.rowsPerDetail != 1) {
    gvGenWriteFormatted(gen, L" rows_per_detail=%d)", o.rowsPerDetail);
  } else if (o.subStyle == 7) {
    const GVGenRichTextOptions& r = o.richText;
    gvGenWriteFormatted(gen,
                        L" richtext.headerfooter=%ls richtext.wordwrap=%ls richtext.popmenu=%ls "
                        L"richtext.displayonly=%ls richtext.rulerbar=%ls richtext.tabbar=%ls "
                        L"richtext.toolbar=%ls richtext.pictureframe=%ls richtext.inputfieldnamesvisible=%ls "
                        L"richtext.inputfieldsvisible=%ls richtext.tabsvisible=%ls richtext.returnsvisible=%ls "
                        L"richtext.spacesvisible=%ls richtext.inputfieldbackcolor=%ld richtext.backcolor=%ld "
                        L"richtext.initialfile=\"",
                        YesNo(r.headerFooter), YesNo(r.wordWrap), YesNo(r.popMenu), YesNo(r.displayOnly),
                        YesNo(r.rulerBar), YesNo(r.tabBar), YesNo(r.toolBar), YesNo(r.pictureFrame),
                        YesNo(r.inputFieldNamesVisible), YesNo(r.inputFieldsVisible), YesNo(r.tabsVisible),
                        YesNo(r.returnsVisible), YesNo(r.spacesVisible), static_cast<long>(r.inputFieldBackColor),
                        static_cast<long>(r.backColor));
    gvGenWriteEscaped(gen, r.initialFile);
    gvGenWriteText(gen, L"\")");
  } else {
    gvGenWriteText(gen, L")");
  }
  return gen->failed ? 0 : 1;
}

int gvGenWriteHtmlTable(GVSyntaxGenContext* gen) {
  const GVGenOptions& o = gen->options;
  gvGenWriteFormatted(gen,
                      L"\r\nhtmltable(border=\"%li\" cellpadding=\"%li\" cellspacing=\"%li\" "
                      L"generatecss=\"%ls\" nowrap=\"%ls\")",
                      static_cast<long>(o.htmlBorder), static_cast<long>(o.htmlCellPadding),
                      static_cast<long>(o.htmlCellSpacing), YesNo(o.htmlGenerateCss), YesNo(o.htmlNoWrap));
  // Both entries call this last, so testing the flag here also catches an append that failed
  // unnoticed in a style writer.
  return gen->failed ? 0 : 1;
}

// ---- fonts -----------------------------------------------------------------------------

namespace {

// A stored table font as a LOGFONT, or false when none is stored.
bool StoredFont(const GVSyntaxGenContext* gen, const KcDbStoredFont& stored, LOGFONTW* font) {
  // Height 0 marks a font that was not stored. The output is untouched in that case.
  if (stored.height == 0) return false;
  std::memset(font, 0, sizeof(*font));
  // A negative height is in points: -10 at 96 pixels per inch gives -13, which Windows reads as
  // character height. A positive one is in 1/64 of the screen's character height: 64 with a
  // charHeight of 16 gives 64 * 16 * 2 / 128 = 16.
  font->lfHeight =
      stored.height < 0 ? -MulDiv(-stored.height, gen->logPixelsY, 72) : stored.height * gen->charHeight * 2 / 128;
  font->lfWeight = stored.weight;
  font->lfItalic = stored.italic;
  font->lfUnderline = stored.underline;
  font->lfStrikeOut = stored.strikethrough;
  font->lfCharSet = stored.charset;
  font->lfPitchAndFamily = stored.pitchAndFamily;
  wcsncpy(font->lfFaceName, stored.face, 31);
  font->lfFaceName[31] = 0;
  return true;
}

// Chooses one font and measures it. In query mode an explicitly given font wins. Otherwise the
// table's stored font comes first, then the given one, then Tahoma if that has no face name. The
// choice is also written back to given.
void SettleFont(GVSyntaxGenContext* gen, GVGenFont* font, const KcDbStoredFont* stored) {
  LOGFONTW chosen = font->given;
  const bool asGiven = gen->options.queryMode && font->wasGiven;
  if (!asGiven && !(stored && StoredFont(gen, *stored, &chosen))) {
    chosen = font->given;
    if (chosen.lfFaceName[0] == 0) {
      chosen.lfHeight = gen->charHeight;
      chosen.lfWeight = 400;
      chosen.lfCharSet = 0;
      chosen.lfPitchAndFamily = 34;
      wcscpy(chosen.lfFaceName, L"Tahoma");
    }
  }
  font->given = chosen;
  font->resolved = chosen;
  // These measures stand if the DC, the font or its metrics cannot be had, so later width and
  // height sums do not work with zeros.
  font->lineHeight = 13;
  font->points = 8;
  font->averageWidth = 5;
  HDC dc = GetDC(nullptr);
  if (!dc) return;
  HFONT handle = CreateFontIndirectW(&chosen);
  if (handle) {
    HGDIOBJ old = SelectObject(dc, handle);
    TEXTMETRICW metrics;
    if (GetTextMetricsW(dc, &metrics)) {
      font->lineHeight = metrics.tmHeight + metrics.tmExternalLeading;
      // Taking off the internal leading leaves the character height, which is what a point size
      // describes. A height of 16 with 3 of leading at 96 pixels per inch gives 13 * 72 / 96,
      // rounded to 10 points.
      font->points = MulDiv(metrics.tmHeight - metrics.tmInternalLeading, 72, gen->logPixelsY);
      font->averageWidth = metrics.tmAveCharWidth;
    }
    // The old font goes back first, because a font must not be deleted while it is selected into a
    // DC.
    SelectObject(dc, old);
    DeleteObject(handle);
  }
  ReleaseDC(nullptr, dc);
}

}  // namespace

// The table of the first column decides the fonts for the whole report, even if the SELECT joins
// several. The columns must be in the context before this call, else the stored fonts are passed
// over. gvGenColumnWidth and others depend on the measures set here.
void gvGenResolveFonts(GVSyntaxGenContext* gen, int labelFlag) {
  const KcDbTableAttributes* table = nullptr;
  if (gen->transaction && gen->columnCount > 0 && gen->columns && gen->columns[0])
    table = gen->columns[0]->tableAttributes;
  SettleFont(gen, &gen->columnFontInfo, table ? &table->data : nullptr);
  SettleFont(gen, &gen->textFontInfo, table ? (labelFlag ? &table->label : &table->heading) : nullptr);
}

// The caller owns the returned font and must delete it. Generate does so for the one kept in
// gen->screenFont.
HFONT gvGenFontFromText(GVSyntaxGenContext* gen, const GVFontText* text) {
  if (!text) return nullptr;
  LOGFONTW font;
  std::memset(&font, 0, sizeof(font));
  const long height = ReadLong(text->height);
  // The sign is tested on the low 16 bits, so a point height written as an unsigned word still
  // counts as negative: "65526" is read as -10 and gives -13 at 96 pixels per inch.
  font.lfHeight = static_cast<int16_t>(height) < 0 ? -MulDiv(-static_cast<int16_t>(height), gen->logPixelsY, 72)
                                                   : height * gen->charHeight * 2 / 128;
  const long width = ReadLong(text->width);
  // The width is in report units, so gen->options.units must already be set. Left at 0, it lets
  // Windows choose the width that suits the height.
  if (width != 0) font.lfWidth = gvGenUnitsToPixelsX(gen, width);
  font.lfWeight = ReadLong(text->weight);
  font.lfItalic = FlagText(text->italic) ? 1 : 0;
  font.lfUnderline = FlagText(text->underline) ? 1 : 0;
  font.lfCharSet = static_cast<BYTE>(ReadLong(text->charset) & 0xFF);
  const long pitch = ReadLong(text->pitch);
  const long family = ReadLong(text->family);
  BYTE pitchFamily = 0;
  if (pitch == 1) pitchFamily |= FIXED_PITCH;
  if (pitch == 2) pitchFamily |= VARIABLE_PITCH;
  // Windows keeps the family in the high four bits and the pitch in the low ones: pitch 2 with
  // family 2 gives 2 + 32 = 34. A family outside 1 to 5 is left as "don't care".
  if (family >= 1 && family <= 5) pitchFamily |= static_cast<BYTE>(family << 4);
  font.lfPitchAndFamily = pitchFamily;
  if (text->face) {
    wcsncpy(font.lfFaceName, text->face, 31);
    font.lfFaceName[31] = 0;
  }
  return CreateFontIndirectW(&font);
}

// The catalogue's display width wins. Without one, the width is a character count times the column
// font's average width, so gvGenResolveFonts must have run first.
int32_t gvGenColumnWidth(GVSyntaxGenContext* gen, const GVSelectColumn* column) {
  int32_t width = 0;
  if (column->displayWidth > 0) {
    // The display width is in 1/32 of the screen's average character: 320 with a charWidth of 8
    // gives 80 pixels, or 366 default units at 96 pixels per inch. The maxColumnWidth cap is not
    // applied to it.
    width = gvGenPixelsToUnitsX(gen, column->displayWidth * gen->charWidth * 2 / 64);
  } else {
    int32_t c = column->length > 0 ? column->length : 8;
    int32_t p = gen->columnFontInfo.averageWidth;
    switch (column->type) {
      case 1:
      case 2:
        // Adds about a fifth more room, at most 5 characters: length 10 becomes 13, and from
        // length 20 on the addition stays at 5.
        c += std::min(c / 5 + 1, 5);
        break;
      case 3:
        // This type and the groups below ignore the column's length and use a fixed count, with
        // one extra pixel per character. With an average width of 5, this one takes 20 * 6 = 120
        // pixels.
        c = 20, p += 1;
        break;
      case 4:
      case 5:
      case 6:
      case 7:
      case 11:
      case 16:
      case 17:
      case 19:
      case 20:
      case 22:
        c = 12, p += 1;
        break;
      case 8:
        c = 10, p += 1;
        break;
      case 9:
        c = 22, p += 1;
        break;
      case 21:
      case 23:
      case 25:
        c = 15, p += 1;
        break;
      case 14:
        if (column->sqlType >= -4 && column->sqlType <= -2) p += 1;
        break;
      default:
        break;
    }
    // Long texts keep to the widest column the screen shows; capped first in pixels so
    // that the conversion cannot overflow.
    const long long pixels = std::min<long long>(static_cast<long long>(c) * p, 65535);
    width = std::min(gvGenPixelsToUnitsX(gen, static_cast<int32_t>(pixels)), gen->options.maxColumnWidth);
  }
  // In query mode a column is at least one inch wide, 439 default units at 96 pixels per inch.
  // This comes after the cap, so it can exceed maxColumnWidth.
  if (gen->options.queryMode) width = std::max(width, gvGenPixelsToUnitsX(gen, gen->logPixelsX));
  return width;
}

// ---- attribute writers -------------------------------------------------------------------

void gvGenWriteFormat(GVSyntaxGenContext* gen, const wchar_t* format) {
  // A null format leaves the attribute out altogether, while an empty one is still written.
  if (!format) return;
  gvGenWriteText(gen, L"format=\"");
  gvGenWriteEscaped(gen, format);
  gvGenWriteText(gen, L"\" ");
}

namespace {
// The name must bring its own equals sign and opening quote. The closing quote and a separating
// blank are added here.
void Quoted(GVSyntaxGenContext* gen, const wchar_t* name, const wchar_t* value) {
  gvGenWriteText(gen, name);
  gvGenWriteEscaped(gen, value);
  gvGenWriteText(gen, L"\" ");
}
}  // namespace

// With bold set, 700 replaces the font's own weight. Underline and italic are written just when
// set, so their absence means off.
void gvGenWriteFont(GVSyntaxGenContext* gen, const GVFontText* font, int bold) {
  if (!font) return;
  Quoted(gen, L"font.face=\"", font->face);
  Quoted(gen, L"font.height=\"", font->height);
  Quoted(gen, L"font.weight=\"", bold ? L"700" : font->weight);
  Quoted(gen, L"font.charset=\"", font->charset);
  Quoted(gen, L"font.pitch=\"", font->pitch);
  Quoted(gen, L"font.family=\"", font->family);
  if (FlagText(font->underline)) gvGenWriteText(gen, L"font.underline=\"1\" ");
  if (FlagText(font->italic)) gvGenWriteText(gen, L"font.italic=\"1\"");
}

void gvGenWriteBackground(GVSyntaxGenContext* gen, const GVBackgroundText* background) {
  if (!background) return;
  // The leading blank keeps this apart from a preceding font.italic="1", which ends without one.
  gvGenWriteText(gen, L" ");
  Quoted(gen, L"background.mode=\"", background->mode);
  Quoted(gen, L"background.color=\"", background->color);
}

// This writer and the two below have no null test of their own: the attribute name and both quotes
// are written whatever the text is.
void gvGenWriteAlignment(GVSyntaxGenContext* gen, const wchar_t* text) { Quoted(gen, L"alignment=\"", text); }
void gvGenWriteColor(GVSyntaxGenContext* gen, const wchar_t* text) { Quoted(gen, L"color =\"", text); }
void gvGenWriteBorder(GVSyntaxGenContext* gen, const wchar_t* text) { Quoted(gen, L"border =\"", text); }
