// The words of the expression language: tables, token helpers, literals and the
// recognition of operands.
#include "expr/expr_lexer_internal.h"

#include <windows.h>

#include <atomic>
#include <charconv>
#include <cstring>
#include <string>

#include "core/messages.h"
#include "expr/expr_internal.h"
#include "expr/expr_parser.h"
#include "core/gob_record.h"
#include "core/column_types.h"

// Turns the scanner's tokens into the leaves of an expression tree, and finds the codes of
// function words and operators by binary search in two sorted tables. A reader takes a token,
// tests it, and then keeps it, releases it or hands it back so that the next reader sees the same
// input. A null node with errorNumber still 0 means "not recognised here"; once errorNumber is
// set, the operand readers stop. gvExprParsePrimary ties them together by trying them in a fixed
// order. gvExprParserOpen must come first, and the context it stores supplies the names and is
// also written to, because a column reference marks its column as referenced.
const GVExprKeyword gvExprKeywords[151] = {{L"ABS", 138},
                                           {L"ACOS", 275},
                                           {L"ASC", 92},
                                           {L"ASCA", 298},
                                           {L"ASIN", 274},
                                           {L"ATAN", 273},
                                           {L"AVG", 54},
                                           {L"BITMAP", 166},
                                           {L"CASE", 258},
                                           {L"CEILING", 108},
                                           {L"CHAR", 93},
                                           {L"CHARA", 297},
                                           {L"COS", 109},
                                           {L"COUNT", 55},
                                           {L"CROSSTABAVG", 192},
                                           {L"CROSSTABAVGDEC", 314},
                                           {L"CROSSTABCOUNT", 193},
                                           {L"CROSSTABMAX", 198},
                                           {L"CROSSTABMAXDEC", 311},
                                           {L"CROSSTABMIN", 194},
                                           {L"CROSSTABMINDEC", 312},
                                           {L"CROSSTABSUM", 191},
                                           {L"CROSSTABSUMDEC", 313},
                                           {L"CUMAVG", 61},
                                           {L"CUMCOUNT", 60},
                                           {L"CUMMAX", 63},
                                           {L"CUMMIN", 67},
                                           {L"CUMPCT", 62},
                                           {L"CUMSUM", 59},
                                           {L"CUMULATIVEAVG", 61},
                                           {L"CUMULATIVECOUNT", 60},
                                           {L"CUMULATIVEMAX", 63},
                                           {L"CUMULATIVEMIN", 67},
                                           {L"CUMULATIVEPERCENT", 62},
                                           {L"CUMULATIVESUM", 59},
                                           {L"CURRENTROW", 270},
                                           {L"DATE", 160},
                                           {L"DATETIME", 161},
                                           {L"DAY", 124},
                                           {L"DAYNAME", 127},
                                           {L"DAYNUMBER", 125},
                                           {L"DAYSAFTER", 126},
                                           {L"DEC", 284},
                                           {L"DESCRIBE", 181},
                                           {L"EXP", 110},
                                           {L"FACT", 111},
                                           {L"FILL", 95},
                                           {L"FILLA", 278},
                                           {L"FIRST", 71},
                                           {L"FONTHEIGHT", 348},
                                           {L"GETPAINTDC", 351},
                                           {L"GETPAINTRECTHEIGHT", 355},
                                           {L"GETPAINTRECTWIDTH", 354},
                                           {L"GETPAINTRECTX", 352},
                                           {L"GETPAINTRECTY", 353},
                                           {L"GETROW", 148},
                                           {L"GETTEXT", 147},
                                           {L"HOUR", 132},
                                           {L"IF", 143},
                                           {L"INT", 112},
                                           {L"INTEGER", 165},
                                           {L"ISDATE", 154},
                                           {L"ISEXPANDED", 338},
                                           {L"ISNULL", 151},
                                           {L"ISNUMBER", 149},
                                           {L"ISROWMODIFIED", 245},
                                           {L"ISROWNEW", 246},
                                           {L"ISSELECTED", 156},
                                           {L"ISTIME", 150},
                                           {L"LARGE", 209},
                                           {L"LAST", 75},
                                           {L"LASTPOS", 272},
                                           {L"LEFT", 96},
                                           {L"LEFTA", 279},
                                           {L"LEFTTRIM", 99},
                                           {L"LEN", 97},
                                           {L"LENA", 277},
                                           {L"LOG", 113},
                                           {L"LOGTEN", 114},
                                           {L"LONG", 163},
                                           {L"LOOKUPDISPLAY", 189},
                                           {L"LOWER", 98},
                                           {L"MATCH", 146},
                                           {L"MAX", 83},
                                           {L"MEDIAN", 217},
                                           {L"MID", 100},
                                           {L"MIDA", 281},
                                           {L"MIN", 87},
                                           {L"MINUTE", 133},
                                           {L"MOD", 115},
                                           {L"MODE", 218},
                                           {L"MONTH", 128},
                                           {L"NOW", 134},
                                           {L"NUMBER", 142},
                                           {L"PAGE", 168},
                                           {L"PAGEABS", 276},
                                           {L"PAGEACROSS", 243},
                                           {L"PAGECOUNT", 169},
                                           {L"PAGECOUNTACROSS", 244},
                                           {L"PAINT", 349},
                                           {L"PERCENT", 52},
                                           {L"PI", 116},
                                           {L"POS", 101},
                                           {L"POSA", 282},
                                           {L"PREVIOUS", 79},
                                           {L"PROFILEINT", 158},
                                           {L"PROFILESTRING", 157},
                                           {L"RAND", 117},
                                           {L"REAL", 164},
                                           {L"RELATIVEDATE", 129},
                                           {L"RELATIVETIME", 135},
                                           {L"REPLACE", 102},
                                           {L"REPLACEA", 283},
                                           {L"RGB", 269},
                                           {L"RICHTEXT", 356},
                                           {L"RICHTEXTFILE", 358},
                                           {L"RIGHT", 103},
                                           {L"RIGHTA", 280},
                                           {L"RIGHTTRIM", 104},
                                           {L"ROUND", 118},
                                           {L"ROWCOUNT", 190},
                                           {L"ROWHEIGHT", 208},
                                           {L"SECOND", 136},
                                           {L"SECONDSAFTER", 137},
                                           {L"SIGN", 119},
                                           {L"SIN", 120},
                                           {L"SMALL", 213},
                                           {L"SPACE", 105},
                                           {L"SQRT", 121},
                                           {L"STDEV", 171},
                                           {L"STDEVP", 172},
                                           {L"STRING", 139},
                                           {L"STRIPRTF", 340},
                                           {L"SUM", 53},
                                           {L"TAN", 122},
                                           {L"TIME", 162},
                                           {L"TODAY", 130},
                                           {L"TRIM", 106},
                                           {L"TRUNCATE", 123},
                                           {L"UPPER", 107},
                                           {L"V3DCURRENTPAGE", 342},
                                           {L"V3DGETPAGE", 341},
                                           {L"V3DGETPAGEHEIGHT", 347},
                                           {L"V3DGETPAGEWIDTH", 346},
                                           {L"V3DGETVIEWPORTHEIGHT", 345},
                                           {L"V3DGETVIEWPORTWIDTH", 344},
                                           {L"V3DPAGEATPOINTER", 343},
                                           {L"VAR", 173},
                                           {L"VARP", 174},
                                           {L"WORDCAP", 188},
                                           {L"YEAR", 131}};

// "^" is stored last although it sorts before the letters without regard to case;
// gvExprReadOperator tests for it separately.
const GVExprKeyword gvExprOperators[17] = {{L"*", 48},   {L"+", 49},        {L"-", 50},   {L"/", 51},     {L"<", 0},
                                           {L"<=", 1},   {L"<>", 2},        {L"=", 3},    {L">", 4},      {L">=", 5},
                                           {L"AND", 44}, {L"BETWEEN", 254}, {L"IN", 249}, {L"LIKE", 248}, {L"NOT", 46},
                                           {L"OR", 45},  {L"^", 159}};

namespace gvexpr {

// Gives the order that the binary search in gvExprFindKeyword relies on, so the tables must be
// sorted by this function and not by plain character value. A word that is a prefix of another
// ends first and sorts first, which is why LEN stands before LENA.
int compareNoCase(const wchar_t* a, const wchar_t* b) {
  for (;; ++a, ++b) {
    wchar_t x = gvFoldChar(*a), y = gvFoldChar(*b);
    if (x != y) return x < y ? -1 : 1;
    if (!x) return 0;
  }
}

bool equalsNoCase(const wchar_t* a, const wchar_t* b) { return compareNoCase(a, b) == 0; }

void release(GVExprParser* parser, KcLexToken* token) {
  if (token) KcLexRelease(parser->pool, token);
}

// The caller's reference is gone after this call in either case: the scanner has the token again,
// or, when KcLexPushBack returns 0, it is released here. Callers must therefore finish with
// token->text before they call it.
void giveBack(GVExprParser* parser, KcLexToken* token) {
  if (token && !KcLexPushBack(parser->scanner, token, 1)) release(parser, token);
}

bool nextIsOpen(GVExprParser* parser) { return KcLexNextKind(parser->scanner) == KC_LEX_OPEN; }

// The size is raised to at least the common head, and the zero fill means that callers set only
// the fields that differ from 0 or null. Callers cast the result to a larger node type, so `bytes`
// must be the size of that type. The parser's node count goes up only when the allocation
// succeeds.
GVExprNode* newNode(GVExprParser* parser, uint16_t code, size_t bytes) {
  if (bytes < sizeof(GVExprNode)) bytes = sizeof(GVExprNode);
  auto* node = static_cast<GVExprNode*>(KcPoolAlloc(parser->pool, bytes, parser->sub));
  if (!node) return gvExprFail(parser, GV_MSG_OUT_OF_MEMORY);
  std::memset(node, 0, bytes);
  node->code = code;
  ++parser->nodes;
  return node;
}

// Operand pointers follow the head directly, so a two-operand code gets the head plus two
// pointers. A count of zero or less still reserves one slot.
GVExprNode* newOperator(GVExprParser* parser, uint16_t code) {
  int n = gvExprOperandCount(code);
  return newNode(parser, code, sizeof(GVExprNode) + sizeof(GVExprNode*) * static_cast<size_t>(n > 0 ? n : 1));
}

}  // namespace gvexpr

using namespace gvexpr;

// The block is cleared before the context is checked, so errorNumber is 0 and both stacks are
// empty even when opening fails. The context is kept by pointer and must outlive the parser. The
// result is 1 only when the scanner could be opened.
int gvExprParserOpen(GVExprParser* parser, GVExprContext* context, const wchar_t* text) {
  if (!parser) return 0;
  std::memset(parser, 0, sizeof(*parser));
  if (!context || !context->pool) return 0;
  parser->pool = context->pool;
  parser->sub = context->sub;
  parser->context = context;
  parser->scanner = KcLexOpen(context->pool, context->sub, text);
  return parser->scanner != nullptr;
}

// Ends the scanner and frees the two work stacks, but leaves the nodes alone: they are separate
// pool blocks, so a finished tree remains usable after the parser is closed. errorNumber and
// errorWord also keep their values for a caller that asks for them later.
void gvExprParserClose(GVExprParser* parser) {
  if (!parser) return;
  if (parser->scanner) KcLexClose(parser->scanner);
  parser->scanner = nullptr;
  KcPoolFree(parser->pool, parser->operators);
  KcPoolFree(parser->pool, parser->operands);
  parser->operators = parser->operands = nullptr;
  parser->operatorTop = parser->operatorFloor = parser->operatorCapacity = 0;
  parser->operandTop = parser->operandFloor = parser->operandCapacity = 0;
}

// The first failure wins; later calls leave its number in place. Returning null lets a reader
// record the error and give up in one statement.
GVExprNode* gvExprFail(GVExprParser* parser, uint16_t id) {
  // Only the number: the text is loaded when a caller asks for it, since many
  // failed parses (values kept as placeholders) never show theirs.
  if (parser && !parser->errorNumber) parser->errorNumber = id;
  return nullptr;
}

// The early return keeps errorWord and errorNumber a pair: without it, a later failure would
// replace the word that belongs to the first number. The word is cut to fit the buffer with its
// terminating zero, and a null word is stored as empty text.
GVExprNode* gvExprFailNaming(GVExprParser* parser, uint16_t id, const wchar_t* word) {
  if (!parser || parser->errorNumber) return nullptr;
  const size_t room = sizeof(parser->errorWord) / sizeof(parser->errorWord[0]);
  const size_t n = word ? wcsnlen(word, room - 1) : 0;
  if (n) std::memcpy(parser->errorWord, word, n * sizeof(wchar_t));
  parser->errorWord[n] = 0;
  return gvExprFail(parser, id);
}

// The word has to be taken first, because only then does nextIsOpen look at the token behind it.
// With "foo(" the message names an unknown function, with a bare "foo" an unknown column. The word
// is copied before giveBack, which may drop the token, and the input is left as it was found.
GVExprNode* gvExprFailUnknownWord(GVExprParser* parser) {
  if (!parser || parser->errorNumber || KcLexNextKind(parser->scanner) != KC_LEX_WORD) return nullptr;
  KcLexToken* word = KcLexTakeValue(parser->scanner, KC_LEX_WORD);
  if (!word) return nullptr;
  const uint16_t id = nextIsOpen(parser) ? GV_MSG_UNKNOWN_FUNCTION : GV_MSG_UNKNOWN_COLUMN;
  gvExprFailNaming(parser, id, word->text);
  giveBack(parser, word);
  return nullptr;
}

// Needs a table sorted by compareNoCase and the exact number of its entries; an entry out of order
// may not be found. For "or" among the 17 operators, the middle entries tested are 8 (">"), 12
// ("IN"), 14 ("NOT") and 15 ("OR"), which gives 45. A null table or word counts as not found.
uint16_t gvExprFindKeyword(const GVExprKeyword* table, int count, const wchar_t* word) {
  if (!table || !word) return GV_EXPR_NO_KEYWORD;
  int low = 0, high = count - 1;
  while (low <= high) {
    int mid = (low + high) / 2;
    int order = compareNoCase(word, table[mid].name);
    if (order == 0) return table[mid].code;
    if (order < 0) high = mid - 1;
    else low = mid + 1;
  }
  return GV_EXPR_NO_KEYWORD;
}

// Ranks run from 1 for AND and OR (44, 45), which share a level, to 7 for "^" (159). In between
// come the comparisons at 2, NOT at 3, LIKE, IN and BETWEEN at 4, "+" and "-" at 5, "*" and "/" at
// 6.
int gvExprPrecedence(GVExprParser* parser, uint16_t code) {
  switch (code) {
    case 44:
    case 45:
      return 1;
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
      return 2;
    case 46:
      return 3;
    case 248:
    case 249:
    case 254:
      return 4;
    // These codes have no entry in gvExprOperators, so gvExprReadOperator does not return them;
    // they rank with LIKE, IN and BETWEEN.
    case 251:
    case 252:
    case 253:
    case 255:
    case 256:
    case 257:
    case 333:
    case 334:
      return 4;
    case 49:
    case 50:
      return 5;
    case 48:
    case 51:
      return 6;
    case 159:
      return 7;
    // A new operator code needs a rank above, or any expression that asks for its rank fails here.
    // The 0 lies below every real rank, so it cannot be mistaken for one.
    default:
      gvExprFail(parser, GV_MSG_NO_PRECEDENCE);
      return 0;
  }
}

uint16_t gvExprLookupKeyword(GVExprParser* parser) {
  KcLexToken* word = KcLexTakeValue(parser->scanner, KC_LEX_WORD);
  if (!word) return GV_EXPR_NO_KEYWORD;
  // The 151 must stay equal to the size of gvExprKeywords: a smaller number hides the last words,
  // a larger one reads past the table. A keyword is consumed whether or not "(" follows, and any
  // other word goes back for the next reader.
  uint16_t code = gvExprFindKeyword(gvExprKeywords, 151, word->text);
  if (code == GV_EXPR_NO_KEYWORD) giveBack(parser, word);
  else release(parser, word);
  return code;
}

uint16_t gvExprReadOperator(GVExprParser* parser) {
  // Operators come as two token kinds: signs such as "<=" as punctuation, and AND, LIKE or NOT as
  // words. Both kinds go through the same table, and a token that is no operator is handed back
  // whole.
  KcLexToken* token = KcLexTakeValue(parser->scanner, KC_LEX_PUNCT);
  if (!token) token = KcLexTakeValue(parser->scanner, KC_LEX_WORD);
  if (!token) return GV_EXPR_NO_KEYWORD;
  uint16_t code = gvExprFindKeyword(gvExprOperators, 17, token->text);
  // The binary search misses "^" because its entry is out of sort order, so it is compared
  // directly once the search has failed.
  if (code == GV_EXPR_NO_KEYWORD && std::wcscmp(token->text, L"^") == 0) code = GV_EXPR_POWER;
  if (code == GV_EXPR_NO_KEYWORD) giveBack(parser, token);
  else release(parser, token);
  return code;
}

// Consumes the token only on a full match without regard to case; otherwise the input is
// unchanged, so callers can test one text after another, as finishColumnRef does with "[" and
// "[-". A longer punctuation token that merely starts with the text does not match.
int gvExprTakeExact(GVExprParser* parser, const wchar_t* text, int kind) {
  KcLexToken* token = KcLexTakeValue(parser->scanner, kind);
  if (!token) return 0;
  if (equalsNoCase(token->text, text)) {
    release(parser, token);
    return 1;
  }
  giveBack(parser, token);
  return 0;
}

// Unlike gvExprTakeExact, this also accepts a token that only begins with the bracket. For "])"
// with "]" wanted, `have` is 2 and `want` is 1, so the scanner backs up one character and ")" is
// read again as a token of its own. If it cannot back up, the token is handed back and the result
// is 0.
int gvExprTakeClosingBracket(GVExprParser* parser, const wchar_t* text, int kind) {
  KcLexToken* token = KcLexTakeValue(parser->scanner, kind);
  if (!token) return 0;
  size_t want = std::wcslen(text);
  size_t have = std::wcslen(token->text);
  if (have == want && std::wcscmp(token->text, text) == 0) {
    release(parser, token);
    return 1;
  }
  // A glued "])" or "],": keep the "]" and read the rest again.
  if (have > want && std::wcsncmp(token->text, text, want) == 0 &&
      KcLexBackUp(parser->scanner, static_cast<int>(have - want))) {
    release(parser, token);
    return 1;
  }
  giveBack(parser, token);
  return 0;
}

// ---- Literals ------------------------------------------------------------------

namespace {

// Zero means "not read yet". The value is shared by all parsers in the process, hence the atomic.
std::atomic<wchar_t> decimalSeparator{0};

wchar_t readProfileSeparator() {
  wchar_t buffer[8] = {};
  // Asks Windows for the user's decimal sign. Only the first character is used, and an empty
  // setting falls back to a point.
  GetProfileStringW(L"intl", L"sDecimal", L".", buffer, 8);
  return buffer[0] ? buffer[0] : L'.';
}

// Reads a number whose decimal point is `separator`, independent of the C run-time
// locale a host may have set.
double readNumber(const wchar_t* text, wchar_t separator) {
  std::string narrow;
  for (const wchar_t* p = text; *p; ++p) {
    // The separator becomes a point here, before the range test, so a separator beyond 0x7F is
    // still accepted. Any other character beyond that range makes the whole number 0.
    wchar_t c = *p == separator ? L'.' : *p;
    if (c > 0x7F) return 0.0;
    narrow += static_cast<char>(c);
  }
  size_t start = narrow.find_first_not_of(" \t");
  if (start == std::string::npos) return 0.0;
  const char* first = narrow.c_str() + start;
  // std::from_chars accepts a minus sign but no plus sign, so a leading "+" has to be skipped by
  // hand.
  if (*first == '+') ++first;
  double value = 0.0;
  auto result = std::from_chars(first, narrow.c_str() + narrow.size(), value);
  // Conversion stops at the first character that does not belong to the number, so "12abc" gives
  // 12. Text without a number and values out of range for a double give 0.
  return result.ec == std::errc() ? value : 0.0;
}

}  // namespace

// Reads the system setting on first use and then answers from the cached value, so a later change
// of the setting is not noticed until the cache is replaced or cleared.
wchar_t gvExprDecimalSeparator(void) {
  wchar_t separator = decimalSeparator.load();
  if (!separator) {
    separator = readProfileSeparator();
    decimalSeparator.store(separator);
  }
  return separator;
}

// Passing 0 clears the cache, and the next call of gvExprDecimalSeparator reads the system setting
// again.
void gvExprSetDecimalSeparator(wchar_t separator) { decimalSeparator.store(separator); }

double gvExprNumberLiteralValue(const wchar_t* text) {
  if (!text) return 0.0;
  wchar_t separator = gvExprDecimalSeparator();
  // At most 511 characters are looked at. Points are turned into the current separator and
  // readNumber turns that back into a point, so with a comma as separator both "1.5" and "1,5"
  // give 1.5.
  std::wstring local(text, wcsnlen(text, 511));
  for (wchar_t& c : local)
    if (c == L'.') c = separator;
  return readNumber(local.c_str(), separator);
}

// ---- Operands ------------------------------------------------------------------

namespace {

constexpr size_t kMaxName = 512;

// The column number and the column object a name stands for (0 when none).
struct NameTarget {
  // Above 0 it is a column number and 0 means no match; -1 marks a column object that has no
  // column, which must not be confused with "no match".
  int column = 0;
  GVGobRecord* object = nullptr;
};

// The name must already be in lower case, as gvExprParseColumnRef passes it. Column names win over
// column objects of the same name, and the objects are searched only when the name is not a
// column's.
NameTarget findColumnByName(GVExprContext* context, const std::wstring& name, bool forLookupDisplay) {
  NameTarget target;
  if (context->columnNames) {
    if (auto* entry = static_cast<GVExprColumnEntry*>(KcHashFind(context->columnNames, name.c_str()))) {
      target.column = entry->number;
      if (forLookupDisplay && context->namedObjects) {
        auto* gob = static_cast<GVGobRecord*>(KcHashFind(context->namedObjects, name.c_str()));
        // An object may bear the name of one column and show another. It is attached only when it
        // shows the column just found; otherwise the reference keeps its number and has no object.
        if (gob && gob->kind == GV_GOB_COLUMN &&
            reinterpret_cast<GVColumnGobRecord*>(gob)->columnNumber == target.column)
          target.object = gob;
      }
      return target;
    }
  }
  if (context->namedObjects) {
    auto* gob = static_cast<GVGobRecord*>(KcHashFind(context->namedObjects, name.c_str()));
    if (gob && gob->kind == GV_GOB_COLUMN) {
      target.column = reinterpret_cast<GVColumnGobRecord*>(gob)->columnNumber;
      // With 0 the word would be given back and tried as some other operand. The -1 makes it count
      // as found, and finishColumnRef then rejects it with GV_MSG_BAD_COLUMN.
      if (target.column == 0) target.column = -1;  // a column object without a column
      target.object = gob;
    }
  }
  return target;
}

// Splits a word into the column name and the original flag; false when the word
// cannot name a column.
bool splitColumnWord(const wchar_t* text, std::wstring& name, bool& original) {
  // Four shapes are understood: "salary", "salary.original", "emp.salary" and
  // "emp.salary.original". All of them give the name "salary"; a prefix is dropped without being
  // checked, and the second and fourth set the flag. The name can come out empty, as for
  // ".original", so the caller has to test for that.
  original = false;
  const wchar_t* dot = std::wcschr(text, L'.');
  if (!dot) {
    name.assign(text);
    return true;
  }
  const wchar_t* rest = dot + 1;
  // This test comes before the prefix rule, so "emp.original" means the original value of the
  // column "emp" and not a column "original" behind a prefix.
  if (equalsNoCase(rest, L"original")) {
    name.assign(text, static_cast<size_t>(dot - text));
    original = true;
    return true;
  }
  const wchar_t* second = std::wcschr(rest, L'.');
  if (!second) {
    name.assign(rest);
    return true;
  }
  if (!equalsNoCase(second + 1, L"original")) return false;
  name.assign(rest, static_cast<size_t>(second - rest));
  original = true;
  return true;
}

// Several storage types share one node code, since the expression only needs to know the kind of
// value. A result of 0 means that the type cannot be used in an expression, and finishColumnRef
// turns it into an error.
uint16_t columnCode(uint8_t type) {
  switch (type) {
    case GV_COL_CHAR:
      return GV_EXPR_COLUMN_STRING;
    case GV_COL_NUMBER:
    case GV_COL_REAL:
    case GV_COL_LONG:
    case GV_COL_ULONG:
      return GV_EXPR_COLUMN_NUMBER;
    case GV_COL_DATETIME:
      return GV_EXPR_COLUMN_DATETIME;
    case GV_COL_DATE:
      return GV_EXPR_COLUMN_DATE;
    case GV_COL_TIME:
      return GV_EXPR_COLUMN_TIME;
    case GV_COL_DECIMAL:
      return GV_EXPR_COLUMN_DECIMAL;
    default:
      return 0;
  }
}

// Reads an integer token's value, -1 when it does not fit in 16 bits.
long integerValue(const KcLexToken* token) {
  const wchar_t* p = token->text;
  long value = 0;
  for (; *p >= L'0' && *p <= L'9'; ++p) {
    value = value * 10 + (*p - L'0');
    // Testing after each digit keeps the value from overflowing a long on any digit string: it is
    // at most 65535 before a step, so at most 655359 after it. For "65536" the last step gives
    // 65536 and the result is -1.
    if (value > 0xFFFF) return -1;
  }
  return *p ? -1 : value;
}

// The offset, row reference and node of a column reference once its number is known.
GVExprNode* finishColumnRef(GVExprParser* parser, long column, bool original, GVGobRecord* object) {
  GVExprContext* context = parser->context;
  // Column numbers start at 1 and columnBound is exclusive. This check has to come before
  // context->columns is indexed below, and it also catches the -1 values from integerValue and
  // findColumnByName.
  if (column <= 0 || column >= context->columnBound) return gvExprFail(parser, GV_MSG_BAD_COLUMN);
  int offset = 0;
  int sign = 0;
  // The scanner joins "[" and "-" into one token, so the sign is known from the bracket: "[2]"
  // gives the row offset 2 and "[-1]" gives -1. Without a bracket the offset stays 0.
  if (gvExprTakeExact(parser, L"[", KC_LEX_PUNCT)) sign = 1;
  else if (gvExprTakeExact(parser, L"[-", KC_LEX_PUNCT)) sign = -1;
  if (sign) {
    KcLexToken* number = KcLexTakeValue(parser->scanner, KC_LEX_INTEGER);
    if (!number) return gvExprFail(parser, GV_MSG_BAD_COLUMN);
    long value = integerValue(number);
    release(parser, number);
    // The offset is stored in a signed 16-bit field, so 32767 is the largest distance in either
    // direction.
    if (value < 0 || value > 0x7FFF) return gvExprFail(parser, GV_MSG_BAD_COLUMN);
    // A plain match would fail where the bracket is glued to what follows, as in "(salary[1])", so
    // the splitting version is used.
    if (!gvExprTakeClosingBracket(parser, L"]", KC_LEX_PUNCT)) return gvExprFail(parser, GV_MSG_BAD_COLUMN);
    offset = sign * static_cast<int>(value);
  }
  GVExprColumnEntry& entry = context->columns[column];
  // Written to the shared context, not to the node, so the mark outlasts this parse, even one that
  // fails later.
  entry.referenced = 1;
  uint16_t code = columnCode(entry.type);
  if (!code) return gvExprFail(parser, GV_MSG_BAD_COLUMN);
  auto* node = reinterpret_cast<GVExprColumnRef*>(newNode(parser, code, sizeof(GVExprColumnRef)));
  if (!node) return nullptr;
  node->column = static_cast<uint16_t>(column);
  node->original = original ? 1 : 0;
  node->rowOffset = static_cast<int16_t>(offset);
  node->columnObject = object;
  return &node->head;
}

// A word not followed by "(", or null (nothing taken).
KcLexToken* takePlainWord(GVExprParser* parser) {
  KcLexToken* word = KcLexTakeValue(parser->scanner, KC_LEX_WORD);
  if (!word) return nullptr;
  // A word before "(" is a call. Leaving it to the function readers lets a column or argument have
  // the same name as a function.
  if (nextIsOpen(parser)) {
    giveBack(parser, word);
    return nullptr;
  }
  return word;
}

}  // namespace

// Accepts a column by number or by name, each with an optional "original" and row offset. An
// unknown name is handed back without an error, so that gvExprParsePrimary can try its other
// meanings, whereas a bad number, offset or column type is an error at once.
GVExprNode* gvExprParseColumnRef(GVExprParser* parser, int forLookupDisplay) {
  if (failed(parser)) return nullptr;
  if (KcLexToken* number = KcLexTakeValue(parser->scanner, KC_LEX_COLUMN)) {
    long column = integerValue(number);
    release(parser, number);
    bool original = false;
    if (KcLexTakeToken(parser->scanner, KC_LEX_COLUMN_PERIOD)) {
      if (!gvExprTakeExact(parser, L"original", KC_LEX_WORD)) return gvExprFail(parser, GV_MSG_BAD_COLUMN);
      original = true;
    }
    return finishColumnRef(parser, column, original, nullptr);
  }
  KcLexToken* word = takePlainWord(parser);
  if (!word) return nullptr;
  std::wstring name;
  bool original = false;
  NameTarget target;
  // An empty or overlong name skips the search and leaves the column at 0, which counts as "no
  // column" below.
  if (splitColumnWord(word->text, name, original) && !name.empty() && name.size() <= kMaxName)
    target = findColumnByName(parser->context, gvLowerCopy(name.c_str(), name.size()), forLookupDisplay != 0);
  if (target.column == 0) {
    giveBack(parser, word);
    return nullptr;
  }
  release(parser, word);
  return finishColumnRef(parser, target.column, original, target.object);
}

GVExprNode* gvExprParseNamedValue(GVExprParser* parser) {
  if (failed(parser)) return nullptr;
  GVExprContext* context = parser->context;
  if (!context->namedObjects && !context->namedValues) return nullptr;
  KcLexToken* word = takePlainWord(parser);
  if (!word) return nullptr;
  const wchar_t* dot = std::wcschr(word->text, L'.');
  // Only the part before the first point is looked up and stored, so "total.x" refers to "total".
  // This differs from a column word, where the part in front of a point can be a prefix.
  size_t length = dot ? static_cast<size_t>(dot - word->text) : std::wcslen(word->text);
  uint16_t code = 0;
  std::wstring name = gvLowerCopy(word->text, length);
  if (length > kMaxName) {
    // too long to name anything
  } else if (context->namedObjects) {
    // When the context has named objects, only they are searched; namedValues is the fallback for
    // a context without them, not a second chance for a name that was not found.
    auto* gob = static_cast<GVGobRecord*>(KcHashFind(context->namedObjects, name.c_str()));
    if (gob && gob->kind == GV_GOB_COMPUTE) {
      const GVExprNode* expression = reinterpret_cast<GVComputeGobRecord*>(gob)->expression;
      // The reference takes its code from the result type of the computed object's expression. A
      // missing expression or a placeholder has no usable type, so the code stays 0 and the word
      // is given back.
      if (expression && !(expression->flags & GV_EXPR_FLAG_PLACEHOLDER)) {
        switch (gvExprResultType(expression)) {
          case GV_CLASS_STRING:
            code = 205;
            break;
          case GV_CLASS_TIME:
            code = 207;
            break;
          case GV_CLASS_DATE:
            code = 206;
            break;
          case GV_CLASS_DECIMAL:
            code = 301;
            break;
          default:
            code = 204;
            break;
        }
      }
    }
  } else if (context->namedValues) {
    auto* value = static_cast<GVExprNamedValue*>(KcHashFind(context->namedValues, name.c_str()));
    if (value && value->kind == 2) {
      // The same codes as for computed objects, chosen here from the type number of the entry:
      // type 1 gives 205, just as a string expression does above. Types not listed become 204.
      switch (value->type) {
        case 1:
          code = 205;
          break;
        case 3:
          code = 206;
          break;
        case 5:
          code = 207;
          break;
        case 10:
          code = 301;
          break;
        default:
          code = 204;
          break;
      }
    }
  }
  if (!code) {
    giveBack(parser, word);
    return nullptr;
  }
  release(parser, word);
  auto* node = reinterpret_cast<GVExprNamedRef*>(newNode(parser, code, sizeof(GVExprNamedRef)));
  if (!node) return nullptr;
  // The node needs its own copy, because the token has been released and `name` ends with this
  // function. The copy is in lower case, the form used for the lookups.
  node->name = KcPoolStrDup(parser->pool, name.c_str(), parser->sub);
  if (!node->name) {
    KcPoolFree(parser->pool, node);
    return gvExprFail(parser, GV_MSG_OUT_OF_MEMORY);
  }
  return &node->head;
}

// The node stores only the zero-based position in the list, so the list must keep its order for as
// long as the tree is used. The whole word is compared, points included, and the first entry with
// that name wins. Host variables are consulted only when the context has no list of retrieval
// arguments.
GVExprNode* gvExprParseArgumentRef(GVExprParser* parser) {
  if (failed(parser)) return nullptr;
  GVExprContext* context = parser->context;
  if (!context->retrieveArgs && !context->hostVars) return nullptr;
  KcLexToken* word = takePlainWord(parser);
  if (!word) return nullptr;
  int index = -1;
  uint16_t code = 0;
  if (GVRetrieveArgList* args = context->retrieveArgs) {
    for (unsigned i = 0; i < args->count && index < 0; ++i) {
      const GVRetrieveArg& arg = args->entries[i];
      if (!arg.name || !equalsNoCase(arg.name, word->text)) continue;
      index = static_cast<int>(i);
      // An argument with the list flag gets 240 whatever its type is, so this test has to come
      // before the switch.
      if (arg.listFlag) {
        code = 240;
        break;
      }
      switch (arg.type) {
        case 1:
          code = 240;
          break;
        case 3:
        case 4:
          code = 241;
          break;
        case 5:
          code = 242;
          break;
        case 10:
          code = 331;
          break;
        default:
          code = 239;
          break;
      }
    }
  } else if (GVExprHostVarList* vars = context->hostVars) {
    for (unsigned i = 0; i < vars->count && index < 0; ++i) {
      const GVExprHostVar& var = vars->entries[i];
      // Entries with a type outside 1 to 12 or without a name are passed over, so a later entry
      // with the same name can still match.
      if (var.type < 1 || var.type > 12 || !var.name || !equalsNoCase(var.name, word->text)) continue;
      index = static_cast<int>(i);
      // The type numbers here are not those of the retrieval arguments: type 1 gives 239 here but
      // 240 above, and the defaults are swapped in the same way. The two switches cannot be
      // merged.
      switch (var.type) {
        case 1:
          code = 239;
          break;
        case 5:
        case 7:
          code = 241;
          break;
        case 9:
          code = 242;
          break;
        case 11:
          code = 331;
          break;
        default:
          code = 240;
          break;
      }
    }
  }
  if (index < 0) {
    giveBack(parser, word);
    return nullptr;
  }
  release(parser, word);
  auto* node = reinterpret_cast<GVExprArgumentRef*>(newNode(parser, code, sizeof(GVExprArgumentRef)));
  if (!node) return nullptr;
  node->index = static_cast<uint16_t>(index);
  return &node->head;
}

namespace {

GVExprNode* parseLiteral(GVExprParser* parser) {
  KCLEX scanner = parser->scanner;
  if (KcLexToken* token = KcLexTakeValue(scanner, KC_LEX_STRING)) {
    auto* node = reinterpret_cast<GVExprStringLiteral*>(newNode(parser, GV_EXPR_STRING, sizeof(GVExprStringLiteral)));
    if (!node) {
      release(parser, token);
      return nullptr;
    }
    // This is the one literal whose token is not released here, since its text is the value. The
    // other branches convert or copy the text first and then let the token go.
    node->token = token;  // the node keeps the reference
    return &node->head;
  }
  KcLexToken* token = KcLexTakeValue(scanner, KC_LEX_INTEGER);
  if (!token) token = KcLexTakeValue(scanner, KC_LEX_REAL);
  if (token) {
    // Integers and reals both become a double, so a whole number is exact only up to 2 to the
    // power of 53. The value is worked out before the release because it is read from the token's
    // text.
    double value = gvExprNumberLiteralValue(token->text);
    release(parser, token);
    auto* node = reinterpret_cast<GVExprNumberLiteral*>(newNode(parser, GV_EXPR_NUMBER, sizeof(GVExprNumberLiteral)));
    if (node) node->value = value;
    return node ? &node->head : nullptr;
  }
  if ((token = KcLexTakeValue(scanner, KC_LEX_DECIMAL))) {
    // The text is copied, up to 511 characters, so the token can be released before the node is
    // allocated and no failure path has to do it.
    std::wstring text(token->text, wcsnlen(token->text, 511));
    release(parser, token);
    auto* node =
        reinterpret_cast<GVExprDecimalLiteral*>(newNode(parser, GV_EXPR_DECIMAL, sizeof(GVExprDecimalLiteral)));
    if (node) KcDecFromText(&node->value, text.c_str());
    return node ? &node->head : nullptr;
  }
  static const struct {
    int kind;
    uint16_t code;
    int parseKind;
  } dates[] = {{KC_LEX_DATE, GV_EXPR_DATE, KC_DT_KIND_DATE},
               {KC_LEX_TIME, GV_EXPR_TIME, KC_DT_KIND_TIME},
               {KC_LEX_DATETIME, GV_EXPR_DATETIME, KC_DT_KIND_DATETIME}};
  for (const auto& d : dates) {
    if (!(token = KcLexTakeValue(scanner, d.kind))) continue;
    auto* node = reinterpret_cast<GVExprDateTimeLiteral*>(newNode(parser, d.code, sizeof(GVExprDateTimeLiteral)));
    // The alternative parser is used only when the first one does not report KC_DT_OK.
    if (node && KcDateTimeParse(&node->value, token->text, d.parseKind) != KC_DT_OK)
      KcDateTimeParseAlt(&node->value, token->text, d.parseKind, 1);
    release(parser, token);
    return node ? &node->head : nullptr;
  }
  return nullptr;
}

}  // namespace

// The order decides what a word means. A column named "today" is found before the keyword, so a
// bare "today" is the column, while "today(" is refused by takePlainWord and reaches the keyword
// lookup. Columns likewise hide named values, and those hide arguments.
GVExprNode* gvExprParsePrimary(GVExprParser* parser) {
  if (failed(parser)) return nullptr;
  GVExprNode* node = nullptr;
  // The loop body runs once; `break` leads each branch to the common check at the end. After each
  // attempt failed() is tested too, because a null node alone does not tell "not mine" from an
  // error.
  do {
    if ((node = gvExprParseColumnRef(parser, 0)) || failed(parser)) break;
    if ((node = parseLiteral(parser)) || failed(parser)) break;
    // Parentheses start a whole new expression, so this function and gvExprParseExpression call
    // each other, one level deeper for each nested pair. The closing parenthesis is asked for only
    // when the inner expression gave a node.
    if (KcLexTakeToken(parser->scanner, KC_LEX_OPEN)) {
      node = gvExprParseExpression(parser);
      if (node && !KcLexTakeToken(parser->scanner, KC_LEX_CLOSE)) node = gvExprFail(parser, GV_MSG_MISSING_PAREN);
      break;
    }
    if ((node = gvExprParseNamedValue(parser)) || failed(parser)) break;
    if ((node = gvExprParseArgumentRef(parser)) || failed(parser)) break;
    uint16_t keyword = gvExprLookupKeyword(parser);
    // The lookup has already consumed the keyword, so gvExprParseFunctionCall starts behind it.
    // Other words were handed back and are still there for gvExprParseExternalCall.
    if (keyword != GV_EXPR_NO_KEYWORD) {
      node = gvExprParseFunctionCall(parser, keyword);
      break;
    }
    node = gvExprParseExternalCall(parser);
  } while (false);
  // A recorded error outweighs a node that was built, so a caller does not receive part of a
  // failed expression. Such a node is not freed here.
  return failed(parser) ? nullptr : node;
}
