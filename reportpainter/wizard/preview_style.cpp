// pgvPreviewStyle: the default source clauses of a new report's presentation style. The
// clauses grow in a text and reach the caller's buffer only when they fit.
#include "wizard/preview_style.h"

#include <cstdarg>
#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <vector>

#include "dialogs/label_dialogs.h"
#include "dialogs/richtext_definition_dialog.h"

namespace {

// Builds the source text that gives a new report its default look. pgvPreviewStyleText does the
// work: it splits the style code into a style and a report-writer flag, reads that style's
// settings, asks a dialog for the nup and rich-text styles, and joins the clauses in a fixed
// order. The local helpers turn settings, border words and fonts into clause values.
// pgvPreviewStyle wraps it for callers with a fixed buffer, turning exceptions and overlong
// results into 0. No state is kept between calls, so a changed setting takes effect on the next
// one.
constexpr int32_t kControlBackground = 536870912;
constexpr int32_t kBorderBackground = 67108864;

// Formats into a buffer that doubles from 512 characters until the text and its terminator fit.
std::wstring Format(const wchar_t* format, ...) {
  std::vector<wchar_t> buffer(512);
  for (;;) {
    va_list args;
    // vswprintf uses up the argument list, so each try has to start it again.
    va_start(args, format);
    const int written = vswprintf(buffer.data(), buffer.size(), format, args);
    va_end(args);
    if (written >= 0 && static_cast<size_t>(written) < buffer.size()) return std::wstring(buffer.data(), written);
    // A negative result can mean a short buffer or a format failure, so growth needs an end: after
    // a failed try above 1048576 characters the result is empty.
    if (buffer.size() > (1u << 20)) return std::wstring();
    buffer.resize(buffer.size() * 2);
  }
}

const wchar_t* YesNo(bool on) { return on ? L"yes" : L"no"; }

// The style name of the setting keys.
const wchar_t* StyleName(int style) {
  // Graph and OLE have no case here, so they share the form's keys, such as "new_form_color".
  switch (style) {
    case GV_STYLE_NESTED:
      return L"nested";
    case GV_STYLE_CROSSTAB:
      return L"crosstab";
    case GV_STYLE_GRID:
      return L"grid";
    case GV_STYLE_GROUP:
      return L"group";
    case GV_STYLE_LABEL:
      return L"label";
    case GV_STYLE_NUP:
      return L"nup";
    case GV_STYLE_RICHTEXT:
      return L"richtext";
    case GV_STYLE_TABULAR:
      return L"tabular";
    default:
      return L"form";
  }
}

std::wstring Setting(SyIdeContext* ide, const std::wstring& key, const wchar_t* fallback, int size) {
  // One zeroed character more than the size passed on, so the text is terminated even if all
  // `size` characters are filled.
  std::vector<wchar_t> buffer(size + 1, L'\0');
  SyProfileGetString(ide, L"Gridvale", key.c_str(), fallback, buffer.data(), size);
  buffer[size] = L'\0';
  return buffer.data();
}

// A colour setting as a decimal engine colour number (32 bits, written as signed).
int32_t ColourOf(const std::wstring& text) {
  // Going through 32 unsigned bits lets a setting be written either way: 4294967295 and -1 both
  // give -1.
  return static_cast<int32_t>(static_cast<uint32_t>(wcstoll(text.c_str(), nullptr, 10)));
}

// The look of a control whose settings are absent; pgvPreviewStyleText replaces the colour and,
// for the form's columns, the border.
struct ControlLook {
  int32_t colour = 0;
  int mode = 1;
  int32_t background = kControlBackground;
  int border = 0;
};

// Matches the word without regard to case. An empty or unknown word changes nothing, so the border
// set beforehand stays; "None" is a match and does clear it.
void ApplyBorderWord(const std::wstring& word, ControlLook& look) {
  struct Word {
    const wchar_t* text;
    int border;
    bool threeD;
  };
  static const Word kWords[] = {{L"None", 0, false},       {L"Underline", 4, false}, {L"Box", 2, false},
                                {L"Shadow Box", 1, false}, {L"3D Raised", 6, true},  {L"3D Lowered", 5, true}};
  for (const Word& w : kWords) {
    if (_wcsicmp(word.c_str(), w.text) != 0) continue;
    look.border = w.border;
    // The 3D borders also change the background mode and colour; the flat ones leave both at their
    // defaults.
    if (w.threeD) {
      look.mode = 0;
      look.background = kBorderBackground;
    }
    return;
  }
}

struct FontWords {
  int height, weight, italic, underline, charset, pitch, family;
  std::wstring face;
};

// Reduces a font record to the numbers and the escaped face that the clauses print, so callers
// must not escape the face again.
FontWords FontOf(const SyGenerationFont& font) {
  FontWords out{};
  out.height = font.height;
  out.weight = font.weight;
  out.italic = font.italic;
  out.underline = font.underline;
  out.charset = font.charset;
  wchar_t face[33] = L"";
  wmemcpy(face, font.face, 32);
  // A face that fills all 32 characters carries no terminator of its own.
  face[32] = L'\0';
  out.face = pgvEscapeQuotes(face);
  const int pitch = font.pitchFamily & 0x0F;
  // The low four bits hold the pitch; the "System" face is given pitch 2 whatever they say, and
  // values other than 1 and 2 become 0.
  out.pitch = _wcsicmp(face, L"system") == 0 ? 2 : (pitch == 1 || pitch == 2 ? pitch : 0);
  const int family = font.pitchFamily & 0xF0;
  // The family sits in the high four bits: 0x20 gives 2, and anything outside 0x10 to 0x50 gives
  // 0.
  out.family = family >= 0x10 && family <= 0x50 ? family >> 4 : 0;
  return out;
}

// The form style's vertical size part from "new_form_wrap_height" (thousandths of a
// centimetre), or the empty text.
std::wstring VerticalSize(SyIdeContext* ide, unsigned units, HWND parent) {
  const int64_t f = SyProfileGetInt(ide, L"Gridvale", L"new_form_wrap_height", 0);
  if (f < 1) return std::wstring();
  const int64_t inch = f * 100 / 254;  // thousandths of an inch, truncated
  int64_t v = 0;
  if (units == 2) {
    // Rounds to whole hundreds, an exact half going down: a setting of 1000 is 393 thousandths of
    // an inch and gives 400, while 50 thousandths would give 0.
    v = (49 + inch) / 100 * 100;
  } else if (units == 3) {
    v = (f + 49) / 100 * 100;
  } else if (units == 0) {
    // Units 0 go through tenths of an inch and then pixels: a setting of 1000 gives q = 4, at 96
    // dpi 38 pixels, and finally 152 units.
    const int64_t q = (49 + inch) / 100;
    int dpi = 96;
    if (HDC dc = GetDC(parent)) {
      dpi = GetDeviceCaps(dc, LOGPIXELSY);
      ReleaseDC(parent, dc);
    }
    if (dpi <= 0) dpi = 96;
    const int64_t pixels = q * dpi * 100 / 1000;
    // Pixels to report units vertically, as the canvas converts them.
    v = (pixels * 768 + dpi) / (2 * static_cast<int64_t>(dpi));
  }
  // A height that rounds to nothing adds no clause, just like a missing setting.
  if (v < 1) return std::wstring();
  return Format(L" vertical_size=%ld", static_cast<long>(v));
}

}  // namespace

std::wstring pgvEscapeQuotes(const std::wstring& text) {
  std::wstring out;
  out.reserve(text.size());
  for (wchar_t c : text) {
    // The tilde is the escape character, so it is escaped too: a"b~ becomes a~"b~~.
    if (c == L'"' || c == L'~') out += L'~';
    out += c;
  }
  return out;
}

std::wstring pgvGenerationFontWords(const SyGenerationFont& font) {
  const FontWords f = FontOf(font);
  return Format(
      L"font.height= %d font.weight=%d font.italic=%d font.underline=%d font.strikethrough=%d font.charset=%d "
      L"font.pitch=%d font.family=%d font.face=\"%ls\"",
      f.height, f.weight, f.italic, f.underline, 0, f.charset, f.pitch, f.family, f.face.c_str());
}

int pgvPreviewOnNew(SyIdeContext* ide) {
  // Size 4 holds "yes" and its terminator; the comparison ignores case, and a missing setting
  // counts as "no".
  return _wcsicmp(Setting(ide, L"PreviewOnNew", L"no", 4).c_str(), L"yes") == 0 ? 1 : 0;
}

int pgvPreviewStyleText(SyIdeContext* ide, int styleCode, HWND parent, std::wstring& text) {
  text.clear();
  // Only the low 16 bits count, read as signed, so the report-writer sign survives in a code
  // passed as 65525, which is -11.
  int style = static_cast<int16_t>(styleCode);
  bool reportWriter = false;
  bool previewButtons = false;
  unsigned units = 0;
  if (style < 0) {
    style = -style;
    reportWriter = true;
  }
  // These two styles take the report-writer form whatever the sign of the code.
  if (style == GV_STYLE_GROUP || style == GV_STYLE_RICHTEXT) reportWriter = true;
  if (reportWriter) {
    // Windows stores 1 for US measure and 0 for metric, so the units become thousandths of an inch
    // (2) or of a centimetre (3).
    units = GetProfileIntW(L"intl", L"iMeasure", 1) == 1 ? 2 : 3;
    previewButtons = true;
  }
  const std::wstring name = StyleName(style);
  const int32_t colour = ColourOf(Setting(ide, L"new_" + name + L"_color", L"1073741824", 32));

  std::wstring gridvale;
  std::wstring richText;
  if (style == GV_STYLE_NUP) {
    // A cancelled dialog ends the build here, with `text` still empty from the clearing at the
    // top.
    const int rows = pgvNupDialog(parent, ide, 2);
    if (rows <= 0) return 0;
    gridvale = Format(L"gridvale(units=%u color=%ld rows_per_detail=%d print.preview.buttons=%ls)", units,
                      static_cast<long>(colour), rows, YesNo(previewButtons));
  } else if (style == GV_STYLE_LABEL) {
    // A sheet of three labels across and ten down, in thousandths of an inch.
    const unsigned labelUnits = 2;
    // The measures add up to a page: across, 188 + 3 * 2625 + 2 * 125 + 188 = 8501; down, 500 + 10
    // * 1000 + 500 = 11000. Change one and the others must still fit. They are in units 2 even
    // where the regional setting is metric.
    gridvale = Format(
        L" gridvale(units=%u color=%ld print.margin.bottom=%u label.name=\"%ls\" label.columns=%u "
        L"label.columns.spacing=%u label.height=%u print.margin.left=%u label.topdown=%ls print.margin.right=%u "
        L"label.rows=%u label.rows.spacing=%u label.sheet=%ls print.margin.top=%u label.width=%u label.shape=%ls "
        L"label.ellipse_width=%u label.ellipse_height=%u )",
        labelUnits, static_cast<long>(colour), 500u, pgvEscapeQuotes(L"").c_str(), 3u, 125u, 1000u, 188u, L"no", 188u,
        10u, 0u, L"yes", 500u, 2625u, L"rectangle", 0u, 0u);
  } else if (style == GV_STYLE_RICHTEXT) {
    wchar_t initialFile[MAX_PATH + 1] = L"";
    GvRichTextDefinition definition{};
    definition.headerFooter = 1;
    definition.popMenu = 1;
    definition.inputFieldsVisible = 1;
    // The dialog takes the measure as units per inch, 1000 or 2540, and its answer is turned back
    // into units below, so the user's choice replaces the regional one.
    definition.measure = units == 2 ? 1000 : 2540;
    definition.backColor = static_cast<uint32_t>(colour);
    definition.inputFieldBackColor = static_cast<uint32_t>(colour);
    // The definition holds only a pointer to this local buffer, which must outlive the dialog and
    // the formatting of its clause.
    definition.initialFile = initialFile;
    definition.ide = ide;
    if (!pgvRichTextDefinitionDialog(parent, &definition)) return 0;
    initialFile[MAX_PATH] = L'\0';
    units = definition.measure == 1000 ? 2 : 3;
    // The parenthesis stays open on purpose: the rich-text part closes it, so the two texts must
    // follow each other directly in the result.
    gridvale = Format(L" gridvale(units=%u ", units);
    richText = Format(
        L"richtext.displayonly=%ls richtext.headerfooter=%ls richtext.wordwrap=%ls richtext.popmenu=%ls "
        L"richtext.rulerbar=%ls richtext.toolbar=%ls richtext.tabbar=%ls richtext.pictureframe=%ls "
        L"richtext.inputfieldnamesvisible=%ls richtext.inputfieldsvisible=%ls richtext.tabsvisible=%ls "
        L"richtext.returnsvisible=%ls richtext.spacesvisible=%ls richtext.inputfieldbackcolor=%ld "
        L"richtext.backcolor=%ld richtext.initialfile=\"%ls\" )",
        YesNo(definition.displayOnly), YesNo(definition.headerFooter), YesNo(definition.wordWrap),
        YesNo(definition.popMenu), YesNo(definition.rulerBar), YesNo(definition.toolBar), YesNo(definition.tabBar),
        YesNo(definition.pictureFrame), YesNo(definition.inputFieldNamesVisible), YesNo(definition.inputFieldsVisible),
        YesNo(definition.tabsVisible), YesNo(definition.returnsVisible), YesNo(definition.spacesVisible),
        static_cast<long>(static_cast<int32_t>(definition.inputFieldBackColor)),
        static_cast<long>(static_cast<int32_t>(definition.backColor)), pgvEscapeQuotes(initialFile).c_str());
  } else {
    gridvale = Format(L"gridvale(units=%u color=%ld print.preview.buttons=%ls)", units, static_cast<long>(colour),
                      YesNo(previewButtons));
  }
  const std::wstring html = Format(L"htmltable(border=%li cellpadding=%li cellspacing=%li generatecss=%ls nowrap=%ls)",
                                   1L, 0L, 0L, L"no", L"yes");

  // Without an IDE context or its defaults, the Windows text colour stands in and the font words
  // are left out further down.
  const SyGenerationDefaults* defaults = ide ? ide->generationDefaults : nullptr;
  const int32_t fallbackColour =
      defaults ? static_cast<int32_t>(defaults->controlColor) : static_cast<int32_t>(GetSysColor(COLOR_WINDOWTEXT));
  ControlLook textLook, columnLook;
  const std::wstring textColour = Setting(ide, L"new_" + name + L"_text_color", L"", 32);
  const std::wstring columnColour = Setting(ide, L"new_" + name + L"_column_color", L"", 32);
  textLook.colour = textColour.empty() ? fallbackColour : ColourOf(textColour);
  columnLook.colour = columnColour.empty() ? fallbackColour : ColourOf(columnColour);
  // Set before the border words are applied, so that a "new_form_column_border" setting can still
  // override the form's box.
  if (style == GV_STYLE_FORM) columnLook.border = 2;
  ApplyBorderWord(Setting(ide, L"new_" + name + L"_text_border", L"", 32), textLook);
  ApplyBorderWord(Setting(ide, L"new_" + name + L"_column_border", L"", 32), columnLook);

  // Only the form, grid and tabular clauses print this; for the other styles the flag shows in the
  // units and, where printed, the preview buttons.
  const wchar_t* report = reportWriter ? L" report=yes" : L"";
  std::wstring styleClause;
  switch (style) {
    case GV_STYLE_NESTED:
      styleClause = L" style(type=nested)";
      break;
    case GV_STYLE_CROSSTAB:
      styleClause = L" style(type=crosstab)";
      break;
    case GV_STYLE_FORM:
      styleClause = Format(L"style(type=form%ls%ls)", report, VerticalSize(ide, units, parent).c_str());
      break;
    case GV_STYLE_GRAPH:
      styleClause = L" style(type=graph)";
      break;
    case GV_STYLE_GRID:
      styleClause = Format(L"style(type=grid%ls)", report);
      break;
    case GV_STYLE_GROUP:
      styleClause = L" style(type=group)";
      break;
    case GV_STYLE_LABEL:
      styleClause = L" style(type=label)";
      break;
    case GV_STYLE_OLE:
      styleClause = L" style(type=ole)";
      break;
    case GV_STYLE_RICHTEXT:
      styleClause = L" style(type=richtext)";
      break;
    // Nup lands here as well: it is a tabular style whose rows_per_detail stands in the gridvale
    // clause.
    default:
      styleClause = Format(L"style(type=tabular%ls)", report);
      break;
  }

  if (defaults) {
    // The form style takes its text font from a different slot than the other styles; the column
    // font is the same for all.
    const FontWords t = FontOf(defaults->fonts[style == GV_STYLE_FORM ? 3 : 2]);
    const FontWords c = FontOf(defaults->fonts[1]);
    text = Format(
        L"%ls text(font.height= %d font.weight=%d font.italic=%d font.underline=%d font.strikethrough=%d "
        L"font.charset=%d font.pitch=%d font.family=%d font.face=\"%ls\" color=%ld background.mode=%d "
        L"background.color=%ld border=%d) column(font.height= %d font.weight=%d font.italic=%d font.underline=%d "
        L"font.strikethrough=%d font.charset=%d font.pitch=%d font.family=%d font.face=\"%ls\" color=%ld "
        L"background.mode=%d background.color=%ld border=%d) %ls %ls %ls",
        styleClause.c_str(), t.height, t.weight, t.italic, t.underline, 0, t.charset, t.pitch, t.family, t.face.c_str(),
        static_cast<long>(textLook.colour), textLook.mode, static_cast<long>(textLook.background), textLook.border,
        c.height, c.weight, c.italic, c.underline, 0, c.charset, c.pitch, c.family, c.face.c_str(),
        static_cast<long>(columnLook.colour), columnLook.mode, static_cast<long>(columnLook.background),
        columnLook.border, gridvale.c_str(), richText.c_str(), html.c_str());
  } else {
    // The same clauses in the same order as above, less the font words.
    text = Format(
        L"%ls text(color=%ld background.mode=%d background.color=%ld border=%d) column(color=%ld "
        L"background.mode=%d background.color=%ld border=%d) %ls %ls",
        styleClause.c_str(), static_cast<long>(textLook.colour), textLook.mode, static_cast<long>(textLook.background),
        textLook.border, static_cast<long>(columnLook.colour), columnLook.mode,
        static_cast<long>(columnLook.background), columnLook.border, (gridvale + richText).c_str(), html.c_str());
  }
  return 1;
}

extern "C" int32_t __stdcall pgvPreviewStyle(SyIdeContext* ide, int32_t style, wchar_t* text, HWND parent) {
  if (!text) return 0;
  // Emptied first, so every return of 0 leaves the caller an empty string.
  text[0] = L'\0';
  if (!ide) ide = SyGetIdeContext();
  // No exception may cross this C interface, so a failed allocation, for instance, is reported as
  // 0.
  try {
    std::wstring clauses;
    if (!pgvPreviewStyleText(ide, style, parent, clauses)) return 0;
    // The terminator needs a place too: 1023 characters fit, 1024 do not. A cut text would lose
    // closing parentheses, so nothing is copied.
    if (clauses.size() >= static_cast<size_t>(kGvPreviewStyleTextSize)) return 0;
    wmemcpy(text, clauses.c_str(), clauses.size() + 1);
    return 1;
  } catch (...) {
    text[0] = L'\0';
    return 0;
  }
}
