// The presentation-string reader: defaults, the clause grammar and the completion step.

#include "model/generate/presentation_string.h"

#include <windows.h>

#include <climits>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <iterator>

#include "core/instance.h"
#include "core/messages.h"
#include "expr/syntax_context.h"

namespace {

// Turns a presentation string into the options and fonts of a GVSyntaxGenContext.
// gvGenParsePresentation lays down the defaults and opens the lexer; ReadClauses then looks up
// each clause name and runs its body parser, which pulls tokens through the shared Reader and
// writes into gen->options. A parser that returns false stops the reading, and the failure is
// raised once the lexer is closed; values stored before that point stay. After a successful read
// gvGenOptionFinish fills in lengths and print margins left open, so it has to follow the clauses.
constexpr int32_t kDefaultColor = 1073741824;     // the window colour
constexpr int32_t kTransparentColor = 536870912;  // transparent background

// Zeroing first leaves the members not set here at 0, such as italic and underline. The 34 is
// 0x22: family 2 in the high four bits and pitch 2 in the low four, the same split that
// ParseFontAttr edits.
void SetFont(LOGFONTW* font, int32_t height) {
  std::memset(font, 0, sizeof(*font));
  font->lfHeight = height;
  font->lfWeight = 400;
  font->lfPitchAndFamily = 34;
  wcscpy(font->lfFaceName, L"Tahoma");
}

// Three quarters of the screen width in report units.
int32_t MaxColumnWidth(const GVSyntaxGenContext* gen) {
  // Multiplying before dividing keeps precision: 1366 pixels give 4098 / 4 = 1024, while 1366 / 4
  // * 3 would give 1023.
  return gvGenPixelsToUnitsX(gen, GetSystemMetrics(SM_CXSCREEN) * 3 / 4);
}

// The reader of one string: the scanner and the context.
struct Reader {
  GVSyntaxGenContext* gen;
  KCLEX lex;

  // Gives the next token if it is of this kind, otherwise null. The caller then holds the token
  // and ends with one Drop or GiveBack.
  KcLexToken* Take(int kind) { return KcLexTakeValue(lex, kind); }
  void Drop(KcLexToken* token) { KcLexRelease(gen->pool, token); }
  void GiveBack(KcLexToken* token) { KcLexPushBack(lex, token, 1); }

  // A pool copy (working sub-pool) of the next string's text, or null.
  wchar_t* TakeString() {
    KcLexToken* token = Take(KC_LEX_STRING);
    if (!token) return nullptr;
    // Copied before the token is released; the copy lives in gen->sub, so the options can keep it
    // after the lexer is closed.
    wchar_t* copy = KcPoolStrDup(gen->pool, token->text, gen->sub);
    Drop(token);
    return copy;
  }

  // "=" punctuation; anything else is given back.
  bool TakeEquals() {
    KcLexToken* token = Take(KC_LEX_PUNCT);
    if (!token) return false;
    const bool equals = wcscmp(token->text, L"=") == 0;
    if (equals) Drop(token);
    else GiveBack(token);
    return equals;
  }

  // An optional "(", an optional punctuation ("-" negates, others are dropped), a whole
  // number (clamped to 32 bits) and the ")" of an opening one.
  bool TakeNumber(int32_t* value) {
    // The opening bracket is remembered so that its partner is demanded at the end: "(5)" and "5"
    // both pass, "(5" fails. A ")" after a bare number is left for the clause's own close.
    const bool open = KcLexTakeToken(lex, KC_LEX_OPEN) != 0;
    bool negative = false;
    if (KcLexToken* sign = Take(KC_LEX_PUNCT)) {
      negative = wcscmp(sign->text, L"-") == 0;
      Drop(sign);
    }
    // A bracket or sign taken before this point is not given back when no integer follows. Callers
    // abandon the clause on false, so nothing rereads them.
    KcLexToken* number = Take(KC_LEX_INTEGER);
    if (!number) return false;
    long long n = 0;
    for (const wchar_t* p = number->text; *p >= L'0' && *p <= L'9'; ++p) {
      n = n * 10 + (*p - L'0');
      // Clamping inside the loop leaves room for the next digit, as 2147483647 * 10 + 9 still fits
      // long long. So 99999999999 ends as 2147483647, or -2147483647 with a minus; INT_MIN cannot
      // occur, which lets ParseFontAttr negate the value without overflow.
      if (n > INT_MAX) n = INT_MAX;
    }
    Drop(number);
    *value = static_cast<int32_t>(negative ? -n : n);
    return !open || KcLexTakeToken(lex, KC_LEX_CLOSE) != 0;
  }

  // Case is ignored. An unknown word is consumed too, but *value keeps what it held and the result
  // is false.
  bool TakeYesNo(int32_t* value) {
    KcLexToken* word = Take(KC_LEX_WORD);
    if (!word) return false;
    bool ok = true;
    if (_wcsicmp(word->text, L"yes") == 0 || _wcsicmp(word->text, L"true") == 0) *value = 1;
    else if (_wcsicmp(word->text, L"no") == 0 || _wcsicmp(word->text, L"false") == 0) *value = 0;
    else ok = false;
    Drop(word);
    return ok;
  }

  // The next keyword of a clause body looked up in `table`: its token, -1 when the body
  // ends (the token is left), -2 for a word the table does not know (the word is left).
  int TakeKeyword(const GVKeywordEntry* table, int16_t count, bool pushUnknown = false) {
    // A body ends at the first token that is no word, normally the closing bracket; ReadClauses
    // checks that it really is one.
    KcLexToken* word = Take(KC_LEX_WORD);
    if (!word) return -1;
    const GVKeywordEntry* entry = nullptr;
    for (int16_t i = 0; i < count && !entry; ++i)
      if (_wcsicmp(word->text, table[i].name) == 0) entry = &table[i];
    // With pushUnknown a known word goes back as well: the caller learns its token and must take
    // the word itself, as ParseFontAttr does. Without it only an unknown word goes back.
    if (!entry || pushUnknown) {
      GiveBack(word);
      return entry ? entry->token : -2;
    }
    Drop(word);
    return entry->token;
  }
};

// ---- clause bodies: each gives true when the body was read -----------------------------------

enum FontKey : int16_t { kCharset, kFace, kFamily, kHeight, kItalic, kPitch, kStrike, kUnderline, kWeight, kWidth };
// The tokens are the switch cases of ParseFontAttr, so rows may stand in any order, but the count
// of 10 passed there must follow the number of rows.
const GVKeywordEntry kFontKeys[] = {{L"FONT.CHARSET", kCharset, 0},      {L"FONT.FACE", kFace, 0},
                                    {L"FONT.FAMILY", kFamily, 0},        {L"FONT.HEIGHT", kHeight, 0},
                                    {L"FONT.ITALIC", kItalic, 0},        {L"FONT.PITCH", kPitch, 0},
                                    {L"FONT.STRIKETHROUGH", kStrike, 0}, {L"FONT.UNDERLINE", kUnderline, 0},
                                    {L"FONT.WEIGHT", kWeight, 0},        {L"FONT.WIDTH", kWidth, 0}};

// 1 after one font keyword and its value, -1 when the next word is no font keyword (it is
// left), 0 on a bad value.
int ParseFontAttr(Reader& r, LOGFONTW* font) {
  // Only a peek: the word stays in the lexer either way, so on -1 ParseObjectClause can look the
  // same word up in its own table.
  const int key = r.TakeKeyword(kFontKeys, 10, true);
  if (key < 0) return -1;
  KcLexToken* word = r.Take(KC_LEX_WORD);
  r.Drop(word);
  if (!r.TakeEquals()) return 0;
  if (key == kFace) {
    KcLexToken* face = r.Take(KC_LEX_STRING);
    if (!face) return 0;
    // lfFaceName holds 32 characters. At most 31 are copied and the last is set to NUL, because
    // wcsncpy adds none when the name fills the limit; longer names are cut.
    wcsncpy(font->lfFaceName, face->text, 31);
    font->lfFaceName[31] = 0;
    r.Drop(face);
    return 1;
  }
  int32_t n = 0;
  if (!r.TakeNumber(&n)) return 0;
  switch (key) {
    case kHeight:
      // A negative height is in points and becomes a negative lfHeight, which GDI reads as
      // character height: -10 at 96 pixels per inch is MulDiv(10, 96, 72) = 13, stored as -13. A
      // positive height is in report units and is converted to pixels.
      font->lfHeight = n < 0 ? -MulDiv(-n, r.gen->logPixelsY, 72) : gvGenUnitsToPixelsY(r.gen, n);
      break;
    case kWidth:
      font->lfWidth = n;
      break;
    case kWeight:
      font->lfWeight = n;
      break;
    case kItalic:
      font->lfItalic = static_cast<BYTE>(n);
      break;
    case kUnderline:
      font->lfUnderline = static_cast<BYTE>(n);
      break;
    case kStrike:
      font->lfStrikeOut = static_cast<BYTE>(n);
      break;
    case kCharset:
      font->lfCharSet = static_cast<BYTE>(n);
      break;
    case kFamily:
      // The family sits in the high four bits, so 2 becomes 0x20 while the pitch bits are kept. A
      // number outside 1 to 5 changes nothing and still counts as read; the pitch below treats
      // numbers outside 0 to 2 the same way.
      if (n >= 1 && n <= 5) font->lfPitchAndFamily = static_cast<BYTE>((font->lfPitchAndFamily & 0x0F) | (n << 4));
      break;
    case kPitch:
      if (n >= 0 && n <= 2) font->lfPitchAndFamily = static_cast<BYTE>((font->lfPitchAndFamily & 0xF0) | n);
      break;
  }
  return 1;
}

// COLUMN and TEXT: font keywords first, then the clause's own table.
bool ParseObjectClause(Reader& r, GVGenFont* target, const GVKeywordEntry* table, int16_t count,
                       int32_t* const* fields) {
  // Collected from zero, not from the defaults: once a font keyword is met, this LOGFONTW replaces
  // target->given whole, and attributes the clause did not name are 0 in it.
  LOGFONTW font;
  std::memset(&font, 0, sizeof(font));
  bool named = false, ok = true;
  for (;;) {
    // The font table is tried on each round, so font keywords and the clause's own keywords may be
    // mixed in any order.
    const int font_result = ParseFontAttr(r, &font);
    if (font_result == 1) {
      named = true;
      continue;
    }
    if (font_result == 0) {
      named = true;
      ok = false;
      break;
    }
    const int key = r.TakeKeyword(table, count);
    if (key == -1) break;
    if (key == -2 || !r.TakeEquals()) {
      ok = false;
      break;
    }
    int32_t value = 0;
    // Tokens from 100 up mark yes/no keys, and the remainder is the index into fields:
    // EDIT.AUTOSELECT is 105, so it is read by TakeYesNo and stored through fields[5].
    const bool yesNo = key >= 100;
    if (!(yesNo ? r.TakeYesNo(&value) : r.TakeNumber(&value))) {
      ok = false;
      break;
    }
    *fields[yesNo ? key - 100 : key] = value;
  }
  if (named) {
    target->given = font;
    target->wasGiven = 1;
  }
  return ok;
}

// Keys and fields are tied by number alone, so a new entry needs a token equal to its place in
// fields, plus 100 for yes/no. The font goes to columnFontInfo, which lies beside the options, not
// in them.
bool ParseColumnClause(Reader& r) {
  GVGenColumnOptions& c = r.gen->options.column;
  int32_t* const fields[] = {&c.backgroundColor, &c.backgroundMode, &c.border,      &c.color,
                             &c.autoHScroll,     &c.autoSelect,     &c.autoVScroll, &c.focusRectangle};
  static const GVKeywordEntry keys[] = {{L"BACKGROUND.COLOR", 0, 0},
                                        {L"BACKGROUND.MODE", 1, 0},
                                        {L"BORDER", 2, 0},
                                        {L"COLOR", 3, 0},
                                        {L"EDIT.AUTOHSCROLL", 104, 0},
                                        {L"EDIT.AUTOSELECT", 105, 0},
                                        {L"EDIT.AUTOVSCROLL", 106, 0},
                                        {L"EDIT.FOCUSRECTANGLE", 107, 0}};
  return ParseObjectClause(r, &r.gen->columnFontInfo, keys, 8, fields);
}

// Shares the loop of the COLUMN clause; all five keys are plain numbers, ALIGNMENT included, so
// none carries the offset of 100.
bool ParseTextClause(Reader& r) {
  GVGenTextOptions& t = r.gen->options.text;
  int32_t* const fields[] = {&t.alignment, &t.backgroundColor, &t.backgroundMode, &t.border, &t.color};
  static const GVKeywordEntry keys[] = {{L"ALIGNMENT", 0, 0},
                                        {L"BACKGROUND.COLOR", 1, 0},
                                        {L"BACKGROUND.MODE", 2, 0},
                                        {L"BORDER", 3, 0},
                                        {L"COLOR", 4, 0}};
  return ParseObjectClause(r, &r.gen->textFontInfo, keys, 5, fields);
}

// What a TYPE word selects.
bool ApplyType(GVSyntaxGenContext* gen, const wchar_t* word) {
  GVGenOptions& o = gen->options;
  struct Type {
    const wchar_t* word;
    int16_t style, subStyle;
  };
  // The position of a row matters, because the switch below picks its case by index: a row
  // inserted in the middle would shift the cases after it. Tree and gridtree share style 6 with
  // group and differ from it only in subStyle.
  static const Type types[] = {{L"tabular", 1, 0}, {L"spreadsheet", 1, 1}, {L"grid", 1, 1},   {L"query", 1, 1},
                               {L"form", 2, 0},    {L"graph", 4, 3},       {L"ole", 8, 6},    {L"group", 6, 0},
                               {L"label", 3, 2},   {L"crosstab", 5, 4},    {L"nested", 7, 5}, {L"tree", 6, 8},
                               {L"gridtree", 6, 9}};
  const Type* type = nullptr;
  for (const Type& t : types)
    if (_wcsicmp(word, t.word) == 0) type = &t;
  if (!type) return false;
  const bool tabularFamily = type->style == 1;
  // Outside the tabular family, a type whose style is already in force changes nothing, so a
  // repeated "form" keeps settings made since the first. Style 1 is exempt because it is also the
  // default: otherwise "grid" in a fresh string would count as already applied and its subStyle 1
  // would be lost.
  if (!tabularFamily && o.style == type->style) return true;
  o.style = type->style;
  o.subStyle = type->subStyle;
  // Types without a case here, such as graph and ole, set nothing beyond style and subStyle.
  switch (type - types) {
    case 0:  // tabular
      o.column.focusRectangle = 1;
      break;
    case 3:  // query
      // A query is a grid with queryMode set, hence the fall through to the grid spacing.
      o.queryMode = 1;
      [[fallthrough]];
    case 1:
    case 2:  // grid
      // These writes set no Given flag. gvGenOptionFinish still leaves them alone while subStyle
      // is 1, since its tabular branch asks for subStyle 0.
      o.leftMargin = o.horizontalSpread = gvGenPixelsToUnitsX(gen, 3);
      o.headerTopMargin = o.headerBottomMargin = o.detailTopMargin = o.detailBottomMargin = gvGenPixelsToUnitsY(gen, 2);
      break;
    case 4:  // form
      o.text.alignment = 1;
      o.column.border = 1;
      o.text.backgroundMode = o.column.backgroundMode = 0;
      o.text.backgroundColor = o.column.backgroundColor = kDefaultColor;
      o.horizontalSpread = gvGenPixelsToUnitsX(gen, 6);
      o.column.focusRectangle = 0;
      break;
    case 8:  // label
      // Replaces the units that came from the source instance or the caller.
      o.units = 2;
      o.column.border = 0;
      o.text.backgroundMode = o.column.backgroundMode = 0;
      o.text.backgroundColor = o.column.backgroundColor = kDefaultColor;
      o.text.alignment = 1;
      o.horizontalSpread = gvGenPixelsToUnitsX(gen, 6);
      break;
    default:
      break;
  }
  return true;
}

bool ParseStyleClause(Reader& r) {
  GVGenOptions& o = r.gen->options;
  // Starts at 20 to stay clear of the length keys, whose tokens 0 to 8 index lengths directly.
  enum { kType = 20, kReport = 21, kQualify = 22 };
  static const GVKeywordEntry keys[] = {{L"DETAIL_BOTTOM_MARGIN", 0, 0},
                                        {L"DETAIL_TOP_MARGIN", 1, 0},
                                        {L"HEADER_BOTTOM_MARGIN", 2, 0},
                                        {L"HEADER_TOP_MARGIN", 3, 0},
                                        {L"HEADERS", 4, 0},
                                        {L"HORIZONTAL_SPREAD", 5, 0},
                                        {L"LEFT_MARGIN", 6, 0},
                                        {L"REPORT", kReport, 0},
                                        {L"TABLE_QUALIFY_NAMES", kQualify, 0},
                                        {L"TYPE", kType, 0},
                                        {L"VERTICAL_SIZE", 7, 0},
                                        {L"VERTICAL_SPREAD", 8, 0}};
  // The Given flag beside each length lets gvGenOptionFinish tell an explicit 0 from a length
  // never mentioned: DETAIL_TOP_MARGIN=0 stores 0 with flag 1 and is kept.
  int32_t* const lengths[][2] = {{&o.detailBottomMargin, &o.detailBottomMarginGiven},
                                 {&o.detailTopMargin, &o.detailTopMarginGiven},
                                 {&o.headerBottomMargin, &o.headerBottomMarginGiven},
                                 {&o.headerTopMargin, &o.headerTopMarginGiven},
                                 {&o.headers, &o.headersGiven},
                                 {&o.horizontalSpread, &o.horizontalSpreadGiven},
                                 {&o.leftMargin, &o.leftMarginGiven},
                                 {&o.verticalSize, &o.verticalSizeGiven},
                                 {&o.verticalSpread, &o.verticalSpreadGiven}};
  for (;;) {
    const int key = r.TakeKeyword(keys, 12);
    if (key == -1) return true;
    if (key == -2 || !r.TakeEquals()) return false;
    if (key == kType) {
      KcLexToken* word = r.Take(KC_LEX_WORD);
      if (!word) return false;
      const bool ok = ApplyType(r.gen, word->text);
      r.Drop(word);
      if (!ok) return false;
    } else if (key == kReport || key == kQualify) {
      int32_t flag = 0;
      if (!r.TakeYesNo(&flag)) return false;
      if (key == kReport) {
        o.reportOnly = flag;
        // REPORT=yes also turns off horizontal autoscroll for columns; REPORT=no leaves it as it
        // stands.
        if (flag) o.column.autoHScroll = 0;
      } else {
        o.qualifyNames = flag;
      }
    } else {
      int32_t value = 0;
      if (!r.TakeNumber(&value)) return false;
      *lengths[key][0] = value;
      *lengths[key][1] = 1;
    }
  }
}

// Colour, units, timer and a few others are gathered in locals and stored only once the whole body
// was read, so a failing clause leaves them alone. Label settings, print margins and most texts go
// straight into the options.
bool ParseReportClause(Reader& r) {
  GVSyntaxGenContext* gen = r.gen;
  GVGenOptions& o = gen->options;
  int32_t color = kDefaultColor;
  // Without a COLOR key the clause takes the source instance's background, or the default colour
  // when a link of the chain is null.
  if (gen->description && gen->description->templ && gen->description->templ->sourceInstance)
    color = static_cast<int32_t>(gen->description->templ->sourceInstance->background.color);
  // subStyle and rowsPerDetail start from the current options, so an earlier TYPE survives a
  // clause without PROCESSING. units, timer and rowResize start at 0 and are stored as 0 when
  // their keys are absent.
  int32_t subStyle = o.subStyle, rowsPerDetail = o.rowsPerDetail, units = 0, timer = 0, rowResize = 0;
  // Built apart from o.richText and copied over it whole only when subStyle ends as 7; otherwise
  // the defaults there stay. In the copy, flags not named are 0 except inputFieldsVisible.
  GVGenRichTextOptions rich{};
  rich.inputFieldsVisible = 1;
  // The order is part of the logic: label sizes, print margins and rich text flags are found by
  // subtracting the first key of their run. A key inserted into a run needs an entry at the same
  // place in its pointer array.
  enum Key : int16_t {
    kColor,
    kDynamic,
    kLabelColumns,
    kLabelColumnsSpacing,
    kLabelEllipseHeight,
    kLabelEllipseWidth,
    kLabelHeight,
    kLabelName,
    kLabelRows,
    kLabelRowsSpacing,
    kLabelShape,
    kLabelSheet,
    kLabelTopDown,
    kLabelWidth,
    kMessageTitle,
    kMarginBottom,
    kMarginLeft,
    kMarginRight,
    kMarginTop,
    kPreviewButtons,
    kProcessing,
    kRichBackColor,
    kRichIgnored,
    kRichDisplayOnly,
    kRichHeaderFooter,
    kRichInitialFile,
    kRichInputFieldBackColor,
    kRichInputFieldNames,
    kRichInputFields,
    kRichPictureFrame,
    kRichPopMenu,
    kRichReturns,
    kRichRulerBar,
    kRichSpaces,
    kRichTabBar,
    kRichTabs,
    kRichToolBar,
    kRichWordWrap,
    kRowResize,
    kRowsPerDetail,
    kTimer,
    kUnits
  };
  // Keywords can share a token: RICHTEXT.READONLY and RICHTEXT.DISPLAYONLY set the same flag, and
  // those on kRichIgnored are accepted without being stored.
  static const GVKeywordEntry keys[] = {{L"COLOR", kColor, 0},
                                        {L"CROSSTAB.DYNAMIC", kDynamic, 0},
                                        {L"LABEL.COLUMNS", kLabelColumns, 0},
                                        {L"LABEL.COLUMNS.SPACING", kLabelColumnsSpacing, 0},
                                        {L"LABEL.ELLIPSE_HEIGHT", kLabelEllipseHeight, 0},
                                        {L"LABEL.ELLIPSE_WIDTH", kLabelEllipseWidth, 0},
                                        {L"LABEL.HEIGHT", kLabelHeight, 0},
                                        {L"LABEL.NAME", kLabelName, 0},
                                        {L"LABEL.ROWS", kLabelRows, 0},
                                        {L"LABEL.ROWS.SPACING", kLabelRowsSpacing, 0},
                                        {L"LABEL.SHAPE", kLabelShape, 0},
                                        {L"LABEL.SHEET", kLabelSheet, 0},
                                        {L"LABEL.TOPDOWN", kLabelTopDown, 0},
                                        {L"LABEL.WIDTH", kLabelWidth, 0},
                                        {L"MESSAGE.TITLE", kMessageTitle, 0},
                                        {L"PRINT.MARGIN.BOTTOM", kMarginBottom, 0},
                                        {L"PRINT.MARGIN.LEFT", kMarginLeft, 0},
                                        {L"PRINT.MARGIN.RIGHT", kMarginRight, 0},
                                        {L"PRINT.MARGIN.TOP", kMarginTop, 0},
                                        {L"PRINT.PREVIEW.BUTTONS", kPreviewButtons, 0},
                                        {L"PROCESSING", kProcessing, 0},
                                        {L"RICHTEXT.BACKCOLOR", kRichBackColor, 0},
                                        {L"RICHTEXT.CONTROLCHARSVISIBLE", kRichIgnored, 0},
                                        {L"RICHTEXT.DISPLAYONLY", kRichDisplayOnly, 0},
                                        {L"RICHTEXT.HEADERFOOTER", kRichHeaderFooter, 0},
                                        {L"RICHTEXT.INITIALFILE", kRichInitialFile, 0},
                                        {L"RICHTEXT.INPUTFIELDBACKCOLOR", kRichInputFieldBackColor, 0},
                                        {L"RICHTEXT.INPUTFIELDNAMESVISIBLE", kRichInputFieldNames, 0},
                                        {L"RICHTEXT.INPUTFIELDSVISIBLE", kRichInputFields, 0},
                                        {L"RICHTEXT.PICTUREFRAME", kRichPictureFrame, 0},
                                        {L"RICHTEXT.POPMENU", kRichPopMenu, 0},
                                        {L"RICHTEXT.READONLY", kRichDisplayOnly, 0},
                                        {L"RICHTEXT.RETURNSVISIBLE", kRichReturns, 0},
                                        {L"RICHTEXT.RULERBAR", kRichRulerBar, 0},
                                        {L"RICHTEXT.SPACESVISIBLE", kRichSpaces, 0},
                                        {L"RICHTEXT.STATUSBAR", kRichIgnored, 0},
                                        {L"RICHTEXT.TABBAR", kRichTabBar, 0},
                                        {L"RICHTEXT.TABSVISIBLE", kRichTabs, 0},
                                        {L"RICHTEXT.TOOLBAR", kRichToolBar, 0},
                                        {L"RICHTEXT.WORDWRAP", kRichWordWrap, 0},
                                        {L"ROW.RESIZE", kRowResize, 0},
                                        {L"ROWS_PER_DETAIL", kRowsPerDetail, 0},
                                        {L"TIMER_INTERVAL", kTimer, 0},
                                        {L"UNITS", kUnits, 0}};
  // Indexed by key - kLabelColumns: LABEL.ROWS lies 6 further on and finds o.label.rows. The null
  // stands at kLabelName, which holds text and has its own case.
  int16_t* const labelSizes[] = {&o.label.columns,      &o.label.columnsSpacing, &o.label.ellipseHeight,
                                 &o.label.ellipseWidth, &o.label.height,         nullptr,
                                 &o.label.rows,         &o.label.rowsSpacing};
  int16_t* const margins[] = {&o.printMarginBottom, &o.printMarginLeft, &o.printMarginRight, &o.printMarginTop};
  // Indexed from kRichDisplayOnly. The first null is the initial file, a string with its own case;
  // the second is the input field back colour, which the null sends on to the number branch.
  int32_t* const richFlags[] = {&rich.displayOnly,
                                &rich.headerFooter,
                                nullptr,
                                nullptr,
                                &rich.inputFieldNamesVisible,
                                &rich.inputFieldsVisible,
                                &rich.pictureFrame,
                                &rich.popMenu,
                                &rich.returnsVisible,
                                &rich.rulerBar,
                                &rich.spacesVisible,
                                &rich.tabBar,
                                &rich.tabsVisible,
                                &rich.toolBar,
                                &rich.wordWrap};
  bool ok = true;
  for (;;) {
    const int key = r.TakeKeyword(keys, static_cast<int16_t>(std::size(keys)));
    if (key == -1) break;
    if (key == -2 || !r.TakeEquals()) {
      ok = false;
      break;
    }
    int32_t n = 0;
    switch (key) {
      case kLabelName:
      case kMessageTitle:
      case kRichInitialFile: {
        wchar_t* text = r.TakeString();
        if (!text) ok = false;
        else if (key == kLabelName) o.label.name = text;
        else if (key == kMessageTitle) o.messageTitle = text;
        else rich.initialFile = text;
        break;
      }
      case kLabelShape: {
        KcLexToken* word = r.Take(KC_LEX_WORD);
        if (!word) {
          ok = false;
          break;
        }
        // The options point at literals, so the word can be released. An unknown shape is no error
        // and leaves the shape unchanged.
        if (_wcsicmp(word->text, L"oval") == 0 || _wcsicmp(word->text, L"ellipse") == 0) o.label.shape = L"oval";
        else if (_wcsicmp(word->text, L"rectangle") == 0) o.label.shape = L"rectangle";
        else if (_wcsicmp(word->text, L"roundrectangle") == 0) o.label.shape = L"roundrectangle";
        r.Drop(word);
        break;
      }
      case kDynamic:
      case kLabelSheet:
      case kLabelTopDown:
      case kPreviewButtons:
      case kRichIgnored:
        // kRichIgnored has its value read as well, so that a bad word fails and the next keyword
        // can be reached.
        if (!r.TakeYesNo(&n)) ok = false;
        else if (key == kDynamic) o.crosstab.dynamic = n;
        else if (key == kLabelSheet) o.label.sheet = n;
        else if (key == kLabelTopDown) o.label.topDown = n;
        else if (key == kPreviewButtons) o.printPreviewButtons = n;
        break;
      default:
        if (key >= kRichDisplayOnly && key <= kRichWordWrap && richFlags[key - kRichDisplayOnly]) {
          if (!r.TakeYesNo(&n)) ok = false;
          else *richFlags[key - kRichDisplayOnly] = n;
          break;
        }
        if (!r.TakeNumber(&n)) {
          ok = false;
          break;
        }
        if (key >= kLabelColumns && key <= kLabelRowsSpacing && labelSizes[key - kLabelColumns])
          *labelSizes[key - kLabelColumns] = static_cast<int16_t>(n);
        else if (key == kLabelWidth) o.label.width = static_cast<int16_t>(n);
        else if (key >= kMarginBottom && key <= kMarginTop) *margins[key - kMarginBottom] = static_cast<int16_t>(n);
        else if (key == kColor) color = n;
        else if (key == kProcessing) subStyle = n;
        else if (key == kRichBackColor) rich.backColor = n;
        else if (key == kRichInputFieldBackColor) rich.inputFieldBackColor = n;
        else if (key == kRowResize) rowResize = n;
        else if (key == kRowsPerDetail) rowsPerDetail = n;
        else if (key == kTimer) timer = n;
        else if (key == kUnits) {
          // Units outside 0 to 3 fail the whole clause.
          if (n < 0 || n > 3) ok = false;
          else units = n;
        }
        break;
    }
    // A break inside the switch leaves only the switch, so failure is carried in ok and the loop
    // is left here.
    if (!ok) break;
  }
  if (!ok) return false;
  o.color = color;
  o.subStyle = static_cast<int16_t>(subStyle);
  o.rowsPerDetail = rowsPerDetail;
  o.units = static_cast<int16_t>(units);
  o.timerInterval = timer;
  o.rowResize = rowResize;
  // Worked out again once o.units is stored, because the limit is held in report units and this
  // clause may have changed them.
  o.maxColumnWidth = MaxColumnWidth(gen);
  // No TYPE word gives subStyle 7, so in this reader it comes from PROCESSING=7. The scale is
  // chosen from the units just stored: 1000 for units 2, 2540 for the others.
  if (o.subStyle == 7) {
    rich.printScale = o.units == 2 ? 1000 : 2540;
    o.richText = rich;
  }
  return true;
}

// Column numbers may be mixed with NEWPAGE and RESETPAGECOUNT in any order. The list reaches the
// options only at the end, so a failure stores no partial list. An empty body gives null and count
// 0, on which gvGenParsePresentation turns a group style into tabular.
bool ParseGroupClause(Reader& r) {
  GVGenOptions& o = r.gen->options;
  int32_t count = 0;
  int16_t* list = nullptr;
  for (;;) {
    const int kind = KcLexNextKind(r.lex);
    if (kind == KC_LEX_WORD) {
      KcLexToken* word = r.Take(KC_LEX_WORD);
      const bool newPage = _wcsicmp(word->text, L"NEWPAGE") == 0;
      const bool reset = _wcsicmp(word->text, L"RESETPAGECOUNT") == 0;
      r.Drop(word);
      if (newPage) o.groupNewPage = 1;
      else if (reset) o.groupResetPageCount = 1;
      else return false;
      continue;
    }
    // Punctuation may start a number because TakeNumber drops one mark before the digits: a
    // separator other than "-" is swallowed there as a sign that does not negate, so numbers can
    // follow one another.
    if (kind != KC_LEX_INTEGER && kind != KC_LEX_OPEN && kind != KC_LEX_PUNCT) break;
    int32_t n = 0;
    if (!r.TakeNumber(&n)) return false;
    // Grows by one slot per number; list is replaced only after the memory was obtained.
    auto* grown = static_cast<int16_t*>(KcPoolRealloc(r.gen->pool, list, (count + 1) * sizeof(int16_t), r.gen->sub));
    if (!grown) return false;
    list = grown;
    list[count++] = static_cast<int16_t>(n);
  }
  o.groupColumns = list;
  o.groupCount = count;
  return true;
}

// COMPUTATIONS: one or more strings kept one after another, each ended by NUL, the list
// by an empty one; the buffer is sized from the strings. An empty string first is the
// empty list of a crosstab whose values are no aggregates: it has no totals.
bool ParseComputations(Reader& r) {
  GVGenCrosstabOptions& c = r.gen->options.crosstab;
  size_t used = 0;
  wchar_t* list = nullptr;
  int32_t count = 0;
  for (;;) {
    KcLexToken* text = r.Take(KC_LEX_STRING);
    if (!text) break;
    const size_t length = wcslen(text->text);
    if (length == 0) {
      r.Drop(text);
      if (count == 0) {
        c.computations = nullptr;
        c.computationCount = 0;
        return true;
      }
      break;
    }
    // Room for the text, its NUL and the NUL that ends the list. "sum" needs 0 + 3 + 2 = 5
    // characters and leaves used at 4; "avg" then needs 4 + 3 + 2 = 9, is written from 4 over the
    // earlier end mark, and leaves used at 8.
    auto* grown =
        static_cast<wchar_t*>(KcPoolRealloc(r.gen->pool, list, (used + length + 2) * sizeof(wchar_t), r.gen->sub));
    if (!grown) {
      r.Drop(text);
      return false;
    }
    list = grown;
    std::wmemcpy(list + used, text->text, length + 1);
    used += length + 1;
    list[used] = 0;
    ++count;
    r.Drop(text);
  }
  // No string at all is an error, unlike the explicit empty string above.
  if (count == 0) return false;
  c.computations = list;
  c.computationCount = count;
  return true;
}

// The enum values index both texts and numbers, so the orders must agree. A non-null entry in
// texts marks a string key; kOnly and kComputations are handled by name, and what remains goes
// through numbers.
bool ParseCrosstabClause(Reader& r) {
  GVGenCrosstabOptions& c = r.gen->options.crosstab;
  enum { kColumns, kComputations, kOnly, kNumColumns, kNumRows, kNumValues, kRows, kSources, kValues };
  static const GVKeywordEntry keys[] = {{L"COLUMNS", kColumns, 0},   {L"COMPUTATIONS", kComputations, 0},
                                        {L"CROSSTABONLY", kOnly, 0}, {L"NUMCOLUMNS", kNumColumns, 0},
                                        {L"NUMROWS", kNumRows, 0},   {L"NUMVALUES", kNumValues, 0},
                                        {L"ROWS", kRows, 0},         {L"SOURCENAMES", kSources, 0},
                                        {L"VALUES", kValues, 0}};
  wchar_t** const texts[] = {&c.columns, nullptr, nullptr,        nullptr,  nullptr,
                             nullptr,    &c.rows, &c.sourceNames, &c.values};
  // Can stop at kNumValues because the keys after it are all strings and never get here.
  int32_t* const numbers[] = {nullptr, nullptr, nullptr, &c.numColumns, &c.numRows, &c.numValues};
  for (;;) {
    const int key = r.TakeKeyword(keys, 9);
    if (key == -1) return true;
    if (key == -2 || !r.TakeEquals()) return false;
    if (texts[key]) {
      wchar_t* text = r.TakeString();
      if (!text) return false;
      *texts[key] = text;
    } else if (key == kOnly) {
      int32_t flag = 0;
      const bool ok = r.TakeYesNo(&flag);
      // A bad word resets the flag to 0 before the clause fails.
      c.crosstabOnly = ok ? flag : 0;
      if (!ok) return false;
    } else if (key == kComputations) {
      if (!ParseComputations(r)) return false;
    } else {
      int32_t n = 0;
      if (!r.TakeNumber(&n)) return false;
      *numbers[key] = n;
    }
  }
}

// The readers write straight into the options. Keys from 3 up are yes/no and the lower ones
// numbers, so a new key has to respect that split.
bool ParseHtmlTableClause(Reader& r) {
  GVGenOptions& o = r.gen->options;
  static const GVKeywordEntry keys[] = {
      {L"BORDER", 0, 0}, {L"CELLPADDING", 1, 0}, {L"CELLSPACING", 2, 0}, {L"GENERATECSS", 3, 0}, {L"NOWRAP", 4, 0}};
  int32_t* const fields[] = {&o.htmlBorder, &o.htmlCellPadding, &o.htmlCellSpacing, &o.htmlGenerateCss, &o.htmlNoWrap};
  for (;;) {
    const int key = r.TakeKeyword(keys, 5);
    if (key == -1) return true;
    if (key == -2 || !r.TakeEquals()) return false;
    if (!(key >= 3 ? r.TakeYesNo(fields[key]) : r.TakeNumber(fields[key]))) return false;
  }
}

// The body is a bare string without keyword or "=", as in TITLE("Sales"). Anything after the
// string fails at the closing bracket in ReadClauses.
bool ParseTitleClause(Reader& r) {
  wchar_t* title = r.TakeString();
  if (!title) return false;
  r.gen->options.title = title;
  return true;
}

// The clauses one after another; false on an error.
bool ReadClauses(Reader& r) {
  enum { kColumn, kCrosstab, kGridvale, kGroup, kHtmlTable, kStyle, kText, kTitle };
  // The tokens index bodies, so the enum and that array keep one order; GRIDVALE is served by
  // ParseReportClause.
  static const GVKeywordEntry clauses[] = {
      {L"COLUMN", kColumn, 0},       {L"CROSSTAB", kCrosstab, 0}, {L"GRIDVALE", kGridvale, 0}, {L"GROUP", kGroup, 0},
      {L"HTMLTABLE", kHtmlTable, 0}, {L"STYLE", kStyle, 0},       {L"TEXT", kText, 0},         {L"TITLE", kTitle, 0}};
  using Body = bool (*)(Reader&);
  static const Body bodies[] = {ParseColumnClause,    ParseCrosstabClause, ParseReportClause, ParseGroupClause,
                                ParseHtmlTableClause, ParseStyleClause,    ParseTextClause,   ParseTitleClause};
  for (;;) {
    if (KcLexNextKind(r.lex) != KC_LEX_WORD) return true;  // the end, or what is ignored
    // A word is sure to be next, so a negative result means an unknown clause name, and that fails
    // the string. A token that is no word ends the reading with success instead.
    const int clause = r.TakeKeyword(clauses, 8);
    if (clause < 0) return false;
    if (!KcLexTakeToken(r.lex, KC_LEX_OPEN)) return false;
    if (!bodies[clause](r)) return false;
    if (!KcLexTakeToken(r.lex, KC_LEX_CLOSE)) return false;
  }
}

}  // namespace

// Clears the whole options block, including anything the caller had put there. The two fonts lie
// outside it and are reset separately.
void gvGenOptionDefaults(GVSyntaxGenContext* gen) {
  GVGenOptions& o = gen->options;
  std::memset(&o, 0, sizeof(o));
  o.style = 1;
  o.color = kDefaultColor;
  if (gen->description && gen->description->templ && gen->description->templ->sourceInstance) {
    const GVInstance* source = gen->description->templ->sourceInstance;
    o.color = static_cast<int32_t>(source->background.color);
    o.units = static_cast<int16_t>(source->units);
  } else {
    o.units = gen->options.units;
  }
  o.rowsPerDetail = 1;
  // One pixel of basic spacing, in report units; ApplyType and gvGenOptionFinish widen it for some
  // styles.
  o.leftMargin = o.horizontalSpread = gvGenPixelsToUnitsX(gen, 1);
  o.headerTopMargin = o.headerBottomMargin = o.detailTopMargin = o.detailBottomMargin = gvGenPixelsToUnitsY(gen, 1);
  o.verticalSpread = gvGenPixelsToUnitsY(gen, 15);
  // The default font is filled in with wasGiven at 0, which tells it apart from a font named in
  // the string, even an identical one.
  SetFont(&gen->columnFontInfo.given, 13);
  gen->columnFontInfo.wasGiven = 0;
  SetFont(&gen->textFontInfo.given, 13);
  gen->textFontInfo.wasGiven = 0;
  // The values are positional and follow the order in which the option structs declare their
  // members, so reordering those members changes what is set here.
  o.column = {0, kTransparentColor, 1, 0, 1, 1, 0, 0};
  o.text = {0, kTransparentColor, 1, 0, 2};
  o.richText.headerFooter = o.richText.wordWrap = o.richText.popMenu = o.richText.inputFieldsVisible = 1;
  o.richText.backColor = o.richText.inputFieldBackColor = kDefaultColor;
  o.htmlCellPadding = o.htmlCellSpacing = 1;
  o.maxColumnWidth = MaxColumnWidth(gen);
}

int gvGenParsePresentation(GVSyntaxGenContext* gen, const wchar_t* text) {
  // Saved because gvGenOptionDefaults wipes the options; put back only when no source instance
  // supplied units.
  const int16_t entryUnits = gen->options.units;
  gvGenOptionDefaults(gen);
  if (!(gen->description && gen->description->templ && gen->description->templ->sourceInstance))
    gen->options.units = entryUnits;
  // A null or empty text is no error: the plain defaults stand and gvGenOptionFinish is not run.
  if (!text || !*text) return 1;
  Reader r{gen, KcLexOpen(gen->pool, gen->sub, text)};
  if (!r.lex) return gvGenFail(gen, GV_MSG_OUT_OF_MEMORY);
  const bool ok = ReadClauses(r);
  // Closed before the result is looked at, so success and failure both release the lexer. Texts
  // kept in the options are pool copies and do not depend on it.
  KcLexClose(r.lex);
  GVGenOptions& o = gen->options;
  // Settled before gvGenOptionFinish, which chooses its spacing by style.
  if (o.style == GV_GEN_STYLE_GROUP && o.groupCount == 0) o.style = GV_GEN_STYLE_TABULAR;
  // Tree and gridtree in ApplyType. No clause sets these tree options, so they get fixed values
  // here.
  if (o.subStyle == 8 || o.subStyle == 9) {
    o.tree.showConnectLines = o.tree.showLeafConnectLines = 1;
    o.tree.showTreeNodeIcon = 0;
    o.tree.defaultExpandLevel = 0;
    o.tree.indent = 32;
  }
  if (!ok) return gvGenFail(gen, 98, text);
  gvGenOptionFinish(gen);
  return 1;
}

// Relies on the Given flags from ParseStyleClause: a length written in the string is kept, and
// only open ones are filled according to style.
void gvGenOptionFinish(GVSyntaxGenContext* gen) {
  GVGenOptions& o = gen->options;
  const bool bordered = o.column.border != 0 || o.text.border != 0;
  // Plain tabular with a border on columns or texts, and style 6 other than gridtree, get 4 pixels
  // of spacing.
  if ((o.style == 1 && o.subStyle == 0 && bordered) || (o.style == 6 && o.subStyle != 9)) {
    if (!o.horizontalSpreadGiven) o.horizontalSpread = gvGenPixelsToUnitsX(gen, 4);
    // Follows the spread, which is therefore settled first: with HORIZONTAL_SPREAD=20 and no
    // LEFT_MARGIN both end as 20.
    if (!o.leftMarginGiven) o.leftMargin = o.horizontalSpread;
    const int32_t four = gvGenPixelsToUnitsY(gen, 4);
    if (!o.headerTopMarginGiven) o.headerTopMargin = four;
    if (!o.headerBottomMarginGiven) o.headerBottomMargin = four;
    if (!o.detailTopMarginGiven) o.detailTopMargin = four;
    if (!o.detailBottomMarginGiven) o.detailBottomMargin = four;
  }
  // A form's open lengths become 8 pixels, taking the place of the spread that ApplyType chose.
  if (o.style == 2) {
    if (!o.leftMarginGiven) o.leftMargin = gvGenPixelsToUnitsX(gen, 8);
    if (!o.horizontalSpreadGiven) o.horizontalSpread = gvGenPixelsToUnitsX(gen, 8);
  }
  // A quarter of a logical inch, worked out in pixels first: 96 / 4 = 24, then converted to report
  // units.
  const int16_t x = static_cast<int16_t>(gvGenPixelsToUnitsX(gen, gen->logPixelsX / 4));
  const int16_t y = static_cast<int16_t>(gvGenPixelsToUnitsY(gen, gen->logPixelsY / 4));
  // Print margins have no Given flag, so 0 means open, and a margin written as 0 gets the quarter
  // inch too.
  if (o.printMarginLeft == 0) o.printMarginLeft = x;
  if (o.printMarginRight == 0) o.printMarginRight = x;
  if (o.printMarginTop == 0) o.printMarginTop = y;
  if (o.printMarginBottom == 0) o.printMarginBottom = y;
}
