// The report section (GRIDVALE) of the source syntax: every value is collected
// first and stored into the instance only when the whole section read cleanly,
// so that a failing section leaves the instance as it was and a repeated section
// replaces all report settings.
#include <windows.h>

#include <string.h>
#include <wchar.h>

#include <initializer_list>

#include "core/instance.h"
#include "model/gridvale_keywords_internal.h"
#include "model/report_locale.h"
#include "model/rich_text_settings.h"
#include "expr/section_readers.h"
#include "expr/syntax_context.h"
#include "model/syntax_internal.h"
#include "model/syntax_sections.h"

// Parses one report section in two phases. The entry point at the end takes name, equals sign and
// value in a loop, refuses names from the deny list, and has the reader put each value into a
// stack object preset with the defaults. Static tables tie a keyword token to its range, flag bit
// or text slot, so reading and defaulting share one source. Once no further word follows, the
// storing step writes the settings to the instance and partly to the compile context, and hands
// the pool strings over. Strings belong to the collecting object until then, so a failing path
// must free them.
int gvValidBrushMode(int code) { return code >= 1 && code <= 6 ? code : 0; }

namespace {

// Names of the report table that the report section refuses (describe and
// modify attributes only).
bool rejected(int16_t token) {
  switch (token) {
    case GV_RPT_ATTRIBUTES:
    case GV_RPT_BANDS:
    case GV_RPT_COLUMN_COUNT:
    case GV_RPT_DATA:
    case GV_RPT_DATA_HTML:
    case GV_RPT_DATA_HTMLTABLE:
    case GV_RPT_DATA_XHTML:
    case GV_RPT_DATA_XML:
    case GV_RPT_DATA_XMLDTD:
    case GV_RPT_DATA_XMLSCHEMA:
    case GV_RPT_DATA_XMLWEB:
    case GV_RPT_DATA_XSLFO:
    case GV_RPT_DATASTOREHEIGHT:
    case GV_RPT_DATASTOREWIDTH:
    case GV_RPT_FIRSTROWONPAGE:
    case GV_RPT_LASTROWONPAGE:
    case GV_RPT_CROSSTAB_COLUMNS:
    case GV_RPT_CROSSTAB_ROWS:
    case GV_RPT_CROSSTAB_SOURCENAMES:
    case GV_RPT_CROSSTAB_STATICMODE:
    case GV_RPT_CROSSTAB_VALUES:
    case GV_RPT_HEADER:
    case GV_RPT_TRAILER:
    case GV_RPT_HELP_COMMAND:
    case GV_RPT_HELP_FILE:
    case GV_RPT_HELP_TYPEID:
    case GV_RPT_HELP_TYPEID_IMPORTFILE:
    case GV_RPT_HELP_TYPEID_RETRIEVE_ARGUMENT:
    case GV_RPT_HELP_TYPEID_RETRIEVE_CRITERIA:
    case GV_RPT_HELP_TYPEID_SAVEAS:
    case GV_RPT_HELP_TYPEID_SETCROSSTAB:
    case GV_RPT_HELP_TYPEID_SETFILTER:
    case GV_RPT_HELP_TYPEID_SETSORT:
    case GV_RPT_HELP_TYPEID_SETSORTEXPR:
    case GV_RPT_HORIZONTALSCROLLMAXIMUM:
    case GV_RPT_HORIZONTALSCROLLMAXIMUM2:
    case GV_RPT_HORIZONTALSCROLLPOSITION:
    case GV_RPT_HORIZONTALSCROLLPOSITION2:
    case GV_RPT_HORIZONTALSCROLLSPLIT:
    case GV_RPT_VERTICALSCROLLMAXIMUM:
    case GV_RPT_VERTICALSCROLLPOSITION:
    case GV_RPT_NAME:
    case GV_RPT_NESTED:
    case GV_RPT_OBJECTS:
    case GV_RPT_VISUALOBJECTS:
    case GV_RPT_PRINT_PREVIEW_RULERS:
    case GV_RPT_PRINT_PREVIEW_ZOOM:
    case GV_RPT_PUSHCUTCONTROLTONEXTPAGE:
    case GV_RPT_QUERYCLEAR:
    case GV_RPT_QUERYMODE:
    case GV_RPT_QUERYSORT:
    case GV_RPT_READONLY:
    case GV_RPT_REPLACETABWITHSPACE:
    case GV_RPT_RETRIEVE_ASNEEDED:
    case GV_RPT_SCROLLBYPAGE:
    case GV_RPT_SELECTED:
    case GV_RPT_SELECTED_DATA:
    case GV_RPT_SHOWDEFINITION:
    case GV_RPT_SPARSE:
    case GV_RPT_STORAGE:
    case GV_RPT_STORAGEFULL:
    case GV_RPT_STORAGEPAGESIZE:
    case GV_RPT_SYNTAX:
    case GV_RPT_SYNTAX_DATA:
    case GV_RPT_SYNTAX_MODIFIED:
    case GV_RPT_TYPE:
    case GV_RPT_ZOOM:
      return true;
    default:
      return false;
  }
}

// A flag bit of one of the instance's flag words.
struct FlagBit {
  int16_t token;
  // Chooses the instance word through flagWord, which treats anything other than 1, 2 or 3 as the
  // view flags.
  uint8_t word;  // 1 to 4
  uint32_t bit;
  // The state stored when the section does not name the flag; a repeated section therefore falls
  // back to it and not to the earlier section's value.
  bool defaultOn;
};

// The position of a row is also the index of its value in Collected::flags, so readValue and store
// must both walk this same table. Column move, collate and preview outline are the rows that start
// switched on.
constexpr FlagBit kFlagBits[] = {
    {GV_RPT_GRID_COLUMNMOVE, 3, GV_MODE_GRID_COLUMNMOVE, true},
    {GV_RPT_HIDEGRAYLINE, 4, GV_VIEW_HIDEGRAYLINE, false},
    {GV_RPT_SHOWBACKCOLORONXP, 4, GV_VIEW_SHOWBACKCOLORONXP, false},
    {GV_RPT_HTMLGV, 4, GV_VIEW_HTMLGV, false},
    {GV_RPT_NOUSERPROMPT, 3, GV_MODE_NOUSERPROMPT, false},
    {GV_RPT_PRINT_COLLATE, 3, GV_MODE_PRINT_COLLATE, true},
    {GV_RPT_PRINT_PREVIEW_OUTLINE, 4, GV_VIEW_PRINT_PREVIEW_OUTLINE, true},
    {GV_RPT_PRINT_BUTTONS, 4, GV_VIEW_PRINT_BUTTONS, false},
    {GV_RPT_PRINT_PREVIEW_BUTTONS, 4, GV_VIEW_PRINT_PREVIEW_BUTTONS, false},
    {GV_RPT_PRINT_CANUSEDEFAULTPRINTER, 1, GV_F1_PRINT_CANUSEDEFAULTPRINTER, false},
    {GV_RPT_PRINT_CLIPTEXT, 1, GV_F1_PRINT_CLIPTEXT, false},
    {GV_RPT_PRINT_OVERRIDEPRINTJOB, 1, GV_F1_PRINT_OVERRIDEPRINTJOB, false},
    {GV_RPT_PRINT_PREVIEW, 2, GV_STATE_PRINT_PREVIEW, false},
    {GV_RPT_PRINT_PROMPT, 3, GV_MODE_PRINT_PROMPT, false},
    {GV_RPT_PRINT_BACKGROUND, 4, GV_VIEW_PRINT_BACKGROUND, false},
    {GV_RPT_PRINT_PREVIEW_BACKGROUND, 4, GV_VIEW_PRINT_PREVIEW_BACKGROUND, false},
};
constexpr int kFlagCount = sizeof(kFlagBits) / sizeof(kFlagBits[0]);

// The rich-text options and their bits.
struct RichTextBit {
  int16_t token;
  uint32_t bit;
  bool defaultOn;
};

// The read-only and display-only names share one bit, so the later of the two in the section
// decides: readonly=yes followed by displayonly=no sets the bit and then clears it again.
constexpr RichTextBit kRichTextBits[] = {
    {GV_RPT_RICHTEXT_HEADERFOOTER, GV_RTF_HEADERFOOTER, true},
    {GV_RPT_RICHTEXT_POPMENU, GV_RTF_POPMENU, true},
    {GV_RPT_RICHTEXT_WORDWRAP, GV_RTF_WORDWRAP, true},
    {GV_RPT_RICHTEXT_READONLY, GV_RTF_READONLY, false},
    {GV_RPT_RICHTEXT_DISPLAYONLY, GV_RTF_READONLY, false},
    {GV_RPT_RICHTEXT_TABBAR, GV_RTF_TABBAR, false},
    {GV_RPT_RICHTEXT_TOOLBAR, GV_RTF_TOOLBAR, false},
    {GV_RPT_RICHTEXT_RULERBAR, GV_RTF_RULERBAR, false},
    {GV_RPT_RICHTEXT_TABSVISIBLE, GV_RTF_TABSVISIBLE, false},
    {GV_RPT_RICHTEXT_RETURNSVISIBLE, GV_RTF_RETURNSVISIBLE, false},
    {GV_RPT_RICHTEXT_SPACESVISIBLE, GV_RTF_SPACESVISIBLE, false},
    {GV_RPT_RICHTEXT_INPUTFIELDNAMESVISIBLE, GV_RTF_INPUTFIELDNAMESVISIBLE, false},
    {GV_RPT_RICHTEXT_INPUTFIELDSVISIBLE, GV_RTF_INPUTFIELDSVISIBLE, false},
    {GV_RPT_RICHTEXT_PICTUREFRAME, GV_RTF_PICTUREFRAME, false},
};

// An integer attribute: its range (inclusive) and where the value goes.
enum class IntForm { kInteger, kIntegerOrString };
struct IntAttribute {
  int16_t token;
  // Selects the reader: kIntegerOrString values go through gvSyntaxTakeIntegerOrString, the others
  // through gvSyntaxTakeInteger.
  IntForm form;
  int32_t low, high;
  // Not checked against the range. Row resize and the custom page sizes accept values from 1 up
  // but start at 0, so a stored 0 there means that the attribute was not given.
  int32_t defaultValue;
};

// The check looks at the low column alone, so the high value of such a row is ignored and its 0 is
// just a filler.
constexpr int32_t kAny = INT32_MIN;  // no range check (low)
// Row order sets the index in Collected::ints. A new row also needs a line in store, or its value
// is read and dropped, and an entry in fieldWidth unless its field is a signed 16-bit one.
constexpr IntAttribute kIntAttributes[] = {
    {GV_RPT_BRUSHMODE, IntForm::kIntegerOrString, kAny, 0, 0},
    {GV_RPT_COLOR, IntForm::kInteger, kAny, 0, 0x40000000},
    {GV_RPT_TRANSPARENCY, IntForm::kInteger, kAny, 0, 0},
    {GV_RPT_GRADIENT_COLOR, IntForm::kIntegerOrString, kAny, 0, 0x808080},
    {GV_RPT_GRADIENT_TRANSPARENCY, IntForm::kIntegerOrString, kAny, 0, 0},
    {GV_RPT_GRADIENT_ANGLE, IntForm::kIntegerOrString, kAny, 0, 0},
    {GV_RPT_GRADIENT_REPETITION_MODE, IntForm::kIntegerOrString, kAny, 0, 0},
    {GV_RPT_GRADIENT_REPETITION_COUNT, IntForm::kIntegerOrString, kAny, 0, 0},
    {GV_RPT_GRADIENT_FOCUS, IntForm::kIntegerOrString, kAny, 0, 0},
    {GV_RPT_GRADIENT_REPETITION_LENGTH, IntForm::kIntegerOrString, kAny, 0, 100},
    {GV_RPT_GRADIENT_SCALE, IntForm::kIntegerOrString, kAny, 0, 100},
    {GV_RPT_GRADIENT_SPREAD, IntForm::kIntegerOrString, kAny, 0, 100},
    {GV_RPT_PICTURE_MODE, IntForm::kIntegerOrString, kAny, 0, 0},
    {GV_RPT_PICTURE_CLIP_LEFT, IntForm::kIntegerOrString, kAny, 0, 0},
    {GV_RPT_PICTURE_CLIP_RIGHT, IntForm::kIntegerOrString, kAny, 0, 0},
    {GV_RPT_PICTURE_CLIP_TOP, IntForm::kIntegerOrString, kAny, 0, 0},
    {GV_RPT_PICTURE_CLIP_BOTTOM, IntForm::kIntegerOrString, kAny, 0, 0},
    {GV_RPT_PICTURE_BLUR, IntForm::kIntegerOrString, kAny, 0, 0},
    {GV_RPT_PICTURE_TRANSPARENCY, IntForm::kIntegerOrString, kAny, 0, 0},
    {GV_RPT_PICTURE_SCALE_X, IntForm::kIntegerOrString, kAny, 0, 100},
    {GV_RPT_PICTURE_SCALE_Y, IntForm::kIntegerOrString, kAny, 0, 100},
    {GV_RPT_PROCESSING, IntForm::kInteger, 0, 9, 0},
    {GV_RPT_UNITS, IntForm::kInteger, 0, 3, 0},
    {GV_RPT_TIMER_INTERVAL, IntForm::kInteger, kAny, 0, 0},
    {GV_RPT_ROWS_PER_DETAIL, IntForm::kInteger, 1, INT32_MAX, 1},
    {GV_RPT_ROW_RESIZE, IntForm::kInteger, 1, INT32_MAX, 0},
    {GV_RPT_FONT_BIAS, IntForm::kInteger, kAny, 0, 0},
    {GV_RPT_GRID_LINES, IntForm::kInteger, kAny, 0, 0},
    {GV_RPT_GRID_COLOR, IntForm::kInteger, kAny, 0, -1},
    {GV_RPT_PRINT_MARGIN_LEFT, IntForm::kInteger, kAny, 0, 0},
    {GV_RPT_PRINT_MARGIN_RIGHT, IntForm::kInteger, kAny, 0, 0},
    {GV_RPT_PRINT_MARGIN_TOP, IntForm::kInteger, kAny, 0, 0},
    {GV_RPT_PRINT_MARGIN_BOTTOM, IntForm::kInteger, kAny, 0, 0},
    {GV_RPT_PRINT_ORIENTATION, IntForm::kInteger, 0, 3, 0},
    {GV_RPT_PRINT_PAPER_SIZE, IntForm::kInteger, 0, 32000, 0},
    {GV_RPT_PRINT_PAPER_SOURCE, IntForm::kInteger, 0, 32000, 0},
    {GV_RPT_PRINT_COLOR, IntForm::kInteger, 0, 2, 0},
    {GV_RPT_PRINT_COPIES, IntForm::kInteger, 0, INT32_MAX, 0},
    {GV_RPT_PRINT_DUPLEX, IntForm::kInteger, 0, 3, 0},
    {GV_RPT_PRINT_QUALITY, IntForm::kInteger, 0, 4, 0},
    {GV_RPT_PRINT_SCALE, IntForm::kInteger, 0, INT32_MAX, 0},
    {GV_RPT_PRINT_PAGE_RANGEINCLUDE, IntForm::kInteger, kAny, 0, 0},
    {GV_RPT_PRINT_COLUMNS, IntForm::kInteger, 1, INT32_MAX, 1},
    {GV_RPT_PRINT_COLUMNS_WIDTH, IntForm::kInteger, 0, INT32_MAX, 0},
    {GV_RPT_PRINT_CUSTOMPAGE_WIDTH, IntForm::kInteger, 1, INT32_MAX, 0},
    {GV_RPT_PRINT_CUSTOMPAGE_LENGTH, IntForm::kInteger, 1, INT32_MAX, 0},
    {GV_RPT_LABEL_WIDTH, IntForm::kInteger, kAny, 0, 0},
    {GV_RPT_LABEL_HEIGHT, IntForm::kInteger, kAny, 0, 0},
    {GV_RPT_LABEL_ROWS, IntForm::kInteger, kAny, 0, 0},
    {GV_RPT_LABEL_ROWS_SPACING, IntForm::kInteger, kAny, 0, 0},
    {GV_RPT_LABEL_COLUMNS, IntForm::kInteger, kAny, 0, 0},
    {GV_RPT_LABEL_COLUMNS_SPACING, IntForm::kInteger, kAny, 0, 0},
    {GV_RPT_LABEL_ELLIPSE_HEIGHT, IntForm::kInteger, kAny, 0, 0},
    {GV_RPT_LABEL_ELLIPSE_WIDTH, IntForm::kInteger, kAny, 0, 0},
    {GV_RPT_RICHTEXT_BACKCOLOR, IntForm::kInteger, kAny, 0, 0x40000000},
    {GV_RPT_RICHTEXT_INPUTFIELDBACKCOLOR, IntForm::kInteger, kAny, 0, 0x40000000},
};
constexpr int kIntCount = sizeof(kIntAttributes) / sizeof(kIntAttributes[0]);

// The width of the instance field an integer attribute is stored in: 32 bits,
// 16 bits unsigned, or (all others) 16 bits signed.
struct FieldWidth {
  int bits;
  int isUnsigned;
};

// Has to agree with the casts in store: a 32-bit token is stored without narrowing, the others
// through uint16_t or narrow. If a 16-bit field were listed as 32 bits, a value such as 70000
// would pass the check and be stored as 4464.
FieldWidth fieldWidth(int16_t token) {
  switch (token) {
    case GV_RPT_COLOR:
    case GV_RPT_GRADIENT_COLOR:
    case GV_RPT_GRADIENT_REPETITION_COUNT:
    case GV_RPT_GRADIENT_REPETITION_LENGTH:
    case GV_RPT_TIMER_INTERVAL:
    case GV_RPT_ROWS_PER_DETAIL:
    case GV_RPT_PRINT_MARGIN_LEFT:
    case GV_RPT_PRINT_MARGIN_RIGHT:
    case GV_RPT_PRINT_MARGIN_TOP:
    case GV_RPT_PRINT_MARGIN_BOTTOM:
    case GV_RPT_PRINT_COLUMNS_WIDTH:
    case GV_RPT_PRINT_CUSTOMPAGE_WIDTH:
    case GV_RPT_PRINT_CUSTOMPAGE_LENGTH:
    case GV_RPT_RICHTEXT_BACKCOLOR:
    case GV_RPT_RICHTEXT_INPUTFIELDBACKCOLOR:
      return {32, 0};
    case GV_RPT_BRUSHMODE:
    case GV_RPT_UNITS:
    case GV_RPT_TRANSPARENCY:
    case GV_RPT_GRADIENT_TRANSPARENCY:
    case GV_RPT_GRADIENT_ANGLE:
    case GV_RPT_GRADIENT_REPETITION_MODE:
    case GV_RPT_GRADIENT_FOCUS:
    case GV_RPT_GRADIENT_SCALE:
    case GV_RPT_GRADIENT_SPREAD:
    case GV_RPT_PICTURE_MODE:
    case GV_RPT_PICTURE_CLIP_LEFT:
    case GV_RPT_PICTURE_CLIP_RIGHT:
    case GV_RPT_PICTURE_CLIP_TOP:
    case GV_RPT_PICTURE_CLIP_BOTTOM:
    case GV_RPT_PICTURE_BLUR:
    case GV_RPT_PICTURE_TRANSPARENCY:
    case GV_RPT_PICTURE_SCALE_X:
    case GV_RPT_PICTURE_SCALE_Y:
    case GV_RPT_GRID_COLOR:  // kept sign-extended from 16 bits, so 0-65535 are its values too
      return {16, 1};
    default:
      return {16, 0};
  }
}

// Text attributes; `optional` texts may be missing without an error.
struct TextAttribute {
  // Two tokens may name the same slot, as the two printer names do; the one read last then wins.
  int16_t token;
  int slot;
  bool optional;
};

// These are indexes into Collected::texts and textGiven. kTextSlots has to stay last because it
// sizes both arrays.
enum TextSlot {
  kPictureFile,
  kPointer,
  kMessageTitle,
  kOleClass,
  kOleName,
  kPrinterName,
  kDocumentName,
  kFileName,
  kPageRange,
  kLabelName,
  kInitialFile,
  kLocale,
  kTextSlots
};

constexpr TextAttribute kTextAttributes[] = {
    {GV_RPT_PICTURE_FILE, kPictureFile, false},
    {GV_RPT_POINTER, kPointer, false},
    {GV_RPT_MESSAGE_TITLE, kMessageTitle, false},
    {GV_RPT_OLE_CLIENT_CLASS, kOleClass, false},
    {GV_RPT_OLE_CLIENT_NAME, kOleName, false},
    {GV_RPT_PRINT_PRINTERNAME, kPrinterName, true},
    {GV_RPT_PRINTER, kPrinterName, true},
    {GV_RPT_PRINT_DOCUMENTNAME, kDocumentName, false},
    {GV_RPT_PRINT_FILENAME, kFileName, false},
    {GV_RPT_PRINT_PAGE_RANGE, kPageRange, false},
    {GV_RPT_LABEL_NAME, kLabelName, false},
    {GV_RPT_RICHTEXT_INITIALFILE, kInitialFile, false},
    {GV_RPT_LOCALE, kLocale, false},
};

// Everything the section collects before it stores.
struct Collected {
  int32_t ints[kIntCount];
  bool flags[kFlagCount];
  uint32_t richTextFlags = 0;
  // Strings allocated from the context's pool and owned here until store moves them to a field and
  // clears the slot.
  wchar_t* texts[kTextSlots] = {};
  // Set once the attribute has been read, even if an optional text came back null.
  bool textGiven[kTextSlots] = {};
  int selectedMouse = -1;  // -1: follows the style
  // Written by two attributes of opposite sense: dynamic=yes and ignorenew=no both give 1, and the
  // later one in the section counts.
  int crosstab = 0;        // 1: dynamic
  bool labelTopDown = false;
  bool labelSheet = false;
  // The same code that the word roundrectangle gives.
  int16_t labelShape = 6;

  // Starts from the table defaults, so store can write every setting without asking whether it was
  // given.
  Collected() {
    for (int i = 0; i < kIntCount; ++i) ints[i] = kIntAttributes[i].defaultValue;
    for (int i = 0; i < kFlagCount; ++i) flags[i] = kFlagBits[i].defaultOn;
    for (const RichTextBit& bit : kRichTextBits)
      if (bit.defaultOn) richTextFlags |= bit.bit;
  }

  // Searches by token because the position of a row is not known to the caller. A token with no
  // row in the table yields 0 without any error, so a row removed there turns into a stored 0.
  int32_t value(int16_t token) const {
    for (int i = 0; i < kIntCount; ++i)
      if (kIntAttributes[i].token == token) return ints[i];
    return 0;
  }
};

void freeTexts(GVCompileContext* context, Collected& values) {
  // Iterates by reference so that the null is written back to the slot; a second call then finds
  // nothing to free.
  for (wchar_t*& text : values.texts) {
    if (text) KcPoolFree(context->pool, text);
    text = nullptr;
  }
}

// Reads the value of one attribute; false on error.
bool readValue(GVCompileContext* context, int16_t token, Collected& values) {
  for (int i = 0; i < kIntCount; ++i) {
    const IntAttribute& attribute = kIntAttributes[i];
    if (attribute.token != token) continue;
    int32_t value = 0;
    int failed = attribute.form == IntForm::kIntegerOrString ? gvSyntaxTakeIntegerOrString(context, &value)
                                                             : gvSyntaxTakeInteger(context, &value);
    if (failed) return false;
    // Both ends are allowed: units takes 0 to 3, so 3 passes and 4 fails the section.
    if (attribute.low != kAny && (value < attribute.low || value > attribute.high)) return false;
    // A value its field cannot hold is refused rather than wrapped.
    const FieldWidth width = fieldWidth(token);
    // Needed besides the range, since a table range can be wider than the field: print scale has
    // no practical upper limit in its row, yet 40000 does not fit its signed 16-bit field.
    if (!gvSyntaxFitsField(value, width.bits, width.isUnsigned)) {
      gvSyntaxSetErrorPosition(context);
      return false;
    }
    values.ints[i] = value;
    return true;
  }
  for (int i = 0; i < kFlagCount; ++i) {
    if (kFlagBits[i].token != token) continue;
    // Kept apart from the result because a 0 from the reader is also the plain answer no. The flag
    // may be written even on an error, but the caller then discards the whole collection.
    int16_t error = 0;
    values.flags[i] = gvSyntaxTakeBoolean(context, &error) != 0;
    return !error;
  }
  for (const RichTextBit& bit : kRichTextBits) {
    if (bit.token != token) continue;
    int16_t error = 0;
    if (gvSyntaxTakeBoolean(context, &error)) values.richTextFlags |= bit.bit;
    else values.richTextFlags &= ~bit.bit;
    return !error;
  }
  for (const TextAttribute& attribute : kTextAttributes) {
    if (attribute.token != token) continue;
    wchar_t* text = gvSyntaxTakeString(context);
    // Only the printer names may come back without a text; their slot then becomes null and counts
    // as given, which clears a name read earlier in the section.
    if (!text && !attribute.optional) return false;
    // A locale Windows does not know is refused where it stands.
    if (token == GV_RPT_LOCALE && !gvReportLocaleId(text, nullptr)) {
      // The text is not in a slot yet, so the caller's freeTexts would not reach it and it has to
      // be freed here.
      KcPoolFree(context->pool, text);
      gvSyntaxSetErrorPosition(context);
      return false;
    }
    // The slot may be filled already, by the same attribute given twice or by the other printer
    // name; the earlier string is freed before its pointer is overwritten.
    wchar_t*& slot = values.texts[attribute.slot];
    if (slot) KcPoolFree(context->pool, slot);
    slot = text;
    values.textGiven[attribute.slot] = true;
    return true;
  }
  int16_t error = 0;
  switch (token) {
    case GV_RPT_SELECTED_MOUSE:
      // Kept as an integer and not a bool, so that an explicit no (0) stays distinct from the
      // initial -1.
      values.selectedMouse = gvSyntaxTakeBoolean(context, &error);
      return !error;
    case GV_RPT_CROSSTAB_DYNAMIC:
      values.crosstab = gvSyntaxTakeBoolean(context, &error) ? 1 : 0;
      return !error;
    case GV_RPT_CROSSTAB_IGNORENEW:
      // Inverted on purpose of meaning: ignoring new values is the opposite of a dynamic crosstab.
      values.crosstab = gvSyntaxTakeBoolean(context, &error) ? 0 : 1;
      return !error;
    case GV_RPT_LABEL_TOPDOWN:
      values.labelTopDown = gvSyntaxTakeBoolean(context, &error) != 0;
      return !error;
    case GV_RPT_LABEL_SHEET:
      values.labelSheet = gvSyntaxTakeBoolean(context, &error) != 0;
      return !error;
    case GV_RPT_RICHTEXT_CONTROLCHARSVISIBLE:
    case GV_RPT_RICHTEXT_STATUSBAR:
      // The value must still read as a boolean, or the section fails, but it is stored nowhere.
      gvSyntaxTakeBoolean(context, &error);
      return !error;
    case GV_RPT_LABEL_SHAPE: {
      KcLexToken* word = gvSyntaxTake(context, KC_LEX_WORD);
      if (!word) return false;
      // Stays at -1 when no known word matches, which lets the token be released before the
      // failure is returned. The comparison ignores case.
      int16_t shape = -1;
      if (_wcsicmp(word->text, L"rectangle") == 0) shape = 5;
      else if (_wcsicmp(word->text, L"roundrectangle") == 0) shape = 6;
      else if (_wcsicmp(word->text, L"oval") == 0 || _wcsicmp(word->text, L"ellipse") == 0) shape = 3;
      gvSyntaxDrop(context, word);
      if (shape < 0) return false;
      values.labelShape = shape;
      return true;
    }
    default:
      return false;
  }
}

// Changes just the given bits. The flag words also hold bits outside the table, such as the mouse
// selection in stateFlags, and those must survive.
void setBit(uint32_t& word, uint32_t bit, bool on) {
  if (on) word |= bit;
  else word &= ~bit;
}

uint32_t* flagWord(GVInstance* instance, uint8_t word) {
  switch (word) {
    case 1:
      return &instance->flags1;
    case 2:
      return &instance->stateFlags;
    case 3:
      return &instance->modeFlags;
    default:
      return &instance->viewFlags;
  }
}

// Relies on readValue having checked the width of given values; the defaults all fit.
int16_t narrow(int32_t value) { return static_cast<int16_t>(value); }

// Gives a collected text to the instance field (freeing the old one); a text the
// section does not give is none, as in a report section of its own, so that a
// second section keeps nothing of the first.
void storeText(GVCompileContext* context, const Collected& values, int slot, wchar_t*& field) {
  if (field) KcPoolFree(context->pool, field);
  field = values.textGiven[slot] ? values.texts[slot] : nullptr;
}

// Runs only after the whole section was read and reports no error itself. Style and units must be
// stored before the later steps, which read them back from the instance to choose the mouse
// selection and the rich-text measure.
void store(GVCompileContext* context, Collected& values) {
  GVInstance* instance = context->instance;
  auto v = [&](int16_t token) { return values.value(token); };

  instance->timerIntervalSetting = static_cast<uint32_t>(v(GV_RPT_TIMER_INTERVAL));
  instance->units = static_cast<uint16_t>(v(GV_RPT_UNITS));
  instance->presentationStyle = narrow(v(GV_RPT_PROCESSING));
  instance->fontBias = narrow(v(GV_RPT_FONT_BIAS));
  instance->rowsPerDetail = v(GV_RPT_ROWS_PER_DETAIL);
  instance->rowResize = narrow(v(GV_RPT_ROW_RESIZE));
  instance->gridLines = narrow(v(GV_RPT_GRID_LINES));
  // The field is signed while the check admits unsigned 16-bit values: 40000 is stored as -25536,
  // and 65535 becomes -1, the same as the default.
  instance->gridColor = narrow(v(GV_RPT_GRID_COLOR));

  GVPrintSettings& print = instance->print;
  print.marginLeft = v(GV_RPT_PRINT_MARGIN_LEFT);
  print.marginRight = v(GV_RPT_PRINT_MARGIN_RIGHT);
  print.marginTop = v(GV_RPT_PRINT_MARGIN_TOP);
  print.marginBottom = v(GV_RPT_PRINT_MARGIN_BOTTOM);
  print.orientation = narrow(v(GV_RPT_PRINT_ORIENTATION));
  print.paperSize = narrow(v(GV_RPT_PRINT_PAPER_SIZE));
  print.paperSource = narrow(v(GV_RPT_PRINT_PAPER_SOURCE));
  print.color = narrow(v(GV_RPT_PRINT_COLOR));
  const int32_t copies = v(GV_RPT_PRINT_COPIES);
  // Zero, whether written or left as the default, is stored as one copy.
  print.copies = narrow(copies == 0 ? 1 : copies);
  print.duplex = narrow(v(GV_RPT_PRINT_DUPLEX));
  print.quality = narrow(v(GV_RPT_PRINT_QUALITY));
  print.scale = narrow(v(GV_RPT_PRINT_SCALE));
  print.pageRangeInclude = narrow(v(GV_RPT_PRINT_PAGE_RANGEINCLUDE));
  print.columns = narrow(v(GV_RPT_PRINT_COLUMNS));
  print.columnsWidth = v(GV_RPT_PRINT_COLUMNS_WIDTH);
  instance->customPageWidth = v(GV_RPT_PRINT_CUSTOMPAGE_WIDTH);
  instance->customPageLength = v(GV_RPT_PRINT_CUSTOMPAGE_LENGTH);

  GVLabelSettings& label = instance->label;
  label.width = narrow(v(GV_RPT_LABEL_WIDTH));
  label.height = narrow(v(GV_RPT_LABEL_HEIGHT));
  label.rows = narrow(v(GV_RPT_LABEL_ROWS));
  label.rowsSpacing = narrow(v(GV_RPT_LABEL_ROWS_SPACING));
  label.columns = narrow(v(GV_RPT_LABEL_COLUMNS));
  label.columnsSpacing = narrow(v(GV_RPT_LABEL_COLUMNS_SPACING));
  label.ellipseHeight = narrow(v(GV_RPT_LABEL_ELLIPSE_HEIGHT));
  label.ellipseWidth = narrow(v(GV_RPT_LABEL_ELLIPSE_WIDTH));
  label.topDown = values.labelTopDown ? 1 : 0;
  label.sheet = values.labelSheet ? 1 : 0;
  label.shape = values.labelShape;

  storeText(context, values, kPrinterName, print.printerName);
  storeText(context, values, kDocumentName, print.documentName);
  storeText(context, values, kFileName, print.fileName);
  storeText(context, values, kPageRange, print.pageRange);
  storeText(context, values, kMessageTitle, instance->messageTitle);
  storeText(context, values, kLabelName, label.name);
  gvSetReportLocale(instance, values.textGiven[kLocale] ? values.texts[kLocale] : nullptr);
  // The pointer stays a text until the end of the compile parses it.
  if (instance->mousePointer) KcPoolFree(context->pool, instance->mousePointer);
  instance->mousePointer = values.textGiven[kPointer] ? values.texts[kPointer] : nullptr;

  GVInstanceBackground& background = instance->background;
  if (background.loadedPicture) {
    // A loaded picture belongs to the painting code; the run-time frees it with
    // its owner, the compile only lets go of it.
    background.loadedPicture = nullptr;
  }
  // Remembered so that the old name can be freed after the field has received the new one; the
  // comparison there keeps a string that is still in use.
  wchar_t* oldPicture = background.pictureFile;
  // An unknown mode does not fail the section: 9 is read without an error and stored as 0.
  background.brushMode = static_cast<uint16_t>(gvValidBrushMode(v(GV_RPT_BRUSHMODE)));
  background.color = static_cast<uint32_t>(v(GV_RPT_COLOR));
  background.transparency = static_cast<uint16_t>(v(GV_RPT_TRANSPARENCY));
  background.gradientColor = static_cast<uint32_t>(v(GV_RPT_GRADIENT_COLOR));
  background.gradientTransparency = static_cast<uint16_t>(v(GV_RPT_GRADIENT_TRANSPARENCY));
  background.gradientAngle = static_cast<uint16_t>(v(GV_RPT_GRADIENT_ANGLE));
  background.gradientRepetitionMode = static_cast<uint16_t>(v(GV_RPT_GRADIENT_REPETITION_MODE));
  background.gradientRepetitionCount = static_cast<uint32_t>(v(GV_RPT_GRADIENT_REPETITION_COUNT));
  background.gradientRepetitionLength = static_cast<uint32_t>(v(GV_RPT_GRADIENT_REPETITION_LENGTH));
  background.gradientFocus = static_cast<uint16_t>(v(GV_RPT_GRADIENT_FOCUS));
  background.gradientScale = static_cast<uint16_t>(v(GV_RPT_GRADIENT_SCALE));
  background.gradientSpread = static_cast<uint16_t>(v(GV_RPT_GRADIENT_SPREAD));
  // Needs no look at textGiven, because a slot that was never filled is null and this clears the
  // field.
  background.pictureFile = values.texts[kPictureFile];
  if (oldPicture && oldPicture != background.pictureFile) KcPoolFree(context->pool, oldPicture);
  background.pictureMode = static_cast<uint16_t>(v(GV_RPT_PICTURE_MODE));
  background.pictureScaleX = static_cast<uint16_t>(v(GV_RPT_PICTURE_SCALE_X));
  background.pictureScaleY = static_cast<uint16_t>(v(GV_RPT_PICTURE_SCALE_Y));
  background.pictureClipLeft = static_cast<uint16_t>(v(GV_RPT_PICTURE_CLIP_LEFT));
  background.pictureClipRight = static_cast<uint16_t>(v(GV_RPT_PICTURE_CLIP_RIGHT));
  background.pictureClipTop = static_cast<uint16_t>(v(GV_RPT_PICTURE_CLIP_TOP));
  background.pictureClipBottom = static_cast<uint16_t>(v(GV_RPT_PICTURE_CLIP_BOTTOM));
  background.pictureBlur = static_cast<uint16_t>(v(GV_RPT_PICTURE_BLUR));
  background.pictureTransparency = static_cast<uint16_t>(v(GV_RPT_PICTURE_TRANSPARENCY));
  instance->backgroundReserved = 0;

  for (int i = 0; i < kFlagCount; ++i)
    setBit(*flagWord(instance, kFlagBits[i].word), kFlagBits[i].bit, values.flags[i]);
  const int style = instance->presentationStyle;
  // A given value wins, even a no. Without one, the grid, crosstab and grid tree styles turn the
  // selection on and the others turn it off.
  const bool selectedMouse =
      values.selectedMouse >= 0
          ? values.selectedMouse != 0
          : (style == GV_PRESENTATION_GRID || style == GV_PRESENTATION_CROSSTAB || style == GV_PRESENTATION_GRID_TREE);
  setBit(instance->stateFlags, GV_STATE_SELECTED_MOUSE, selectedMouse);

  // This setting and the two OLE texts go to the compile context, not to the instance. The bit is
  // cleared explicitly so that an earlier section's dynamic setting does not remain.
  if (values.crosstab == 1) context->crosstabFlags |= GV_COMPILE_CROSSTAB_DYNAMIC;
  else context->crosstabFlags &= static_cast<uint8_t>(~GV_COMPILE_CROSSTAB_DYNAMIC);
  storeText(context, values, kOleClass, context->oleClientClass);
  storeText(context, values, kOleName, context->oleClientName);

  // Rich-text options are read and checked under any style, but they are stored only for this one.
  if (style == GV_PRESENTATION_RICHTEXT) {
    if (GVRichTextSettings* settings = gvSyntaxRichTextSettings(context)) {
      settings->flags = values.richTextFlags;
      settings->backColor = v(GV_RPT_RICHTEXT_BACKCOLOR);
      settings->inputFieldBackColor = v(GV_RPT_RICHTEXT_INPUTFIELDBACKCOLOR);
      // Depends on the units stored above: 2 gives 1000, while 0, 1 and 3 give 2540.
      settings->measure = instance->units == 2 ? 1000 : 2540;
      storeText(context, values, kInitialFile, settings->initialFile);
      // Cleared here and not in the loop below, since the settings take this text only in this
      // branch; otherwise it must stay in its slot to be freed.
      values.texts[kInitialFile] = nullptr;
    }
  }
  // Every text given has found its owner; what is left was not wanted.
  for (int slot : {kPrinterName, kDocumentName, kFileName, kPageRange, kMessageTitle, kLabelName, kPointer,
                   kPictureFile, kOleClass, kOleName})
    if (values.textGiven[slot] || slot == kPictureFile) values.texts[slot] = nullptr;
  // Frees the locale text, and an initial file that no rich-text settings took. A new text slot
  // handed to a field must be added to the loop above, or this call frees a string that the field
  // still points to.
  freeTexts(context, values);
}

}  // namespace

// Creates the settings on the first call and returns the same block afterwards. The result is null
// without a context or instance, and a null from the allocation is passed on, so callers have to
// test it.
GVRichTextSettings* gvSyntaxRichTextSettings(GVCompileContext* context) {
  GVInstance* instance = context ? context->instance : nullptr;
  if (!instance) return nullptr;
  if (!instance->richTextSettings) {
    instance->richTextSettings =
        static_cast<GVRichTextSettings*>(gvInstanceAlloc(instance, sizeof(GVRichTextSettings)));
  }
  return instance->richTextSettings;
}

// Returns 0 on success and 1 on failure. A section without attributes succeeds and stores the
// defaults.
int gvSyntaxParseGridvaleSection(GVCompileContext* context) {
  if (!context || !context->instance) return 1;
  Collected values;
  for (;;) {
    KcLexToken* word = gvSyntaxTake(context, KC_LEX_WORD);
    if (!word) break;
    const int16_t token = gvLookupKeyword(word->text, gvGridvaleKeywords, gvGridvaleKeywordCount);
    gvSyntaxDrop(context, word);
    // The order counts: the name is judged first, then the equals sign is consumed, and only then
    // can readValue take the value. A negative token is a name the keyword table does not have.
    if (token < 0 || rejected(token) || !gvSyntaxTakeEquals(context) || !readValue(context, token, values)) {
      // Nothing has reached the instance at this point, so the collected strings are all there is
      // to undo.
      freeTexts(context, values);
      return 1;
    }
  }
  store(context, values);
  return 0;
}
