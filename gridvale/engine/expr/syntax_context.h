// Reading report source: the compile context, keyword tables and the token readers
// every section reader uses. The section table through which the compiler hands
// each section to the reader of the object it makes is in expr/section_readers.h.
//
// Conventions of every reader here:
// - a reader takes at most the tokens it needs; a token of the wrong punctuation
//   is pushed back so that the caller may try another reader, a token of the wrong
//   kind is never taken;
// - section readers return 0 on success and 1 on failure; on failure they either
//   set the context's error text themselves or leave it empty, in which case the
//   section loop records message 93 with the scanner's line and column;
// - error flags are 16-bit words owned by the caller, set to 1 on failure.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "expr/expr_context.h"
#include "expr/expr_node.h"
#include "kxcommon/kc_hash.h"
#include "kxcommon/kc_lex.h"
#include "kxcommon/kc_list.h"
#include "kxcommon/kc_pool.h"

struct GVInstance;
struct GVBandRecord;
struct GVGobRecord;
struct GVHostHooks;
struct GVColumnEntry;

// ---------------------------------------------------------------------------
// Attribute values

// The value of an attribute that may be given as an expression: a typed value
// node of the expression engine (codes 34-43, 175/247, 299, 350, 357, 359). Its
// `text` is the value as written (a constant, or default TAB expression), `tree`
// the parsed expression part (null for a constant), `shared` the mark of the
// constant table. Attributes hold it as a GVExprNode*; cast with gvAttrValue.
typedef GVExprValue GVAttrValue;

inline GVAttrValue* gvAttrValue(GVExprNode* node) { return reinterpret_cast<GVAttrValue*>(node); }
inline const GVAttrValue* gvAttrValue(const GVExprNode* node) { return reinterpret_cast<const GVAttrValue*>(node); }
// The text an attribute value keeps as written (typed values and expression lists
// keep it right after the head); null for a null value.
inline const wchar_t* gvAttrKeptText(const GVExprNode* node) {
  if (!node) return nullptr;
  if (node->code == GV_EXPR_LIST) return reinterpret_cast<const GVExprList*>(node)->text;
  return gvAttrValue(node)->text;
}

// Value kinds an attribute reader asks for (the expected code of the parser).
enum : uint16_t {
  GV_ATTR_BOOLEAN = 34,
  GV_ATTR_NUMBER = 35,
  GV_ATTR_INTEGER = 36,  // coordinates and sizes; the reader sets the unit axis after
  GV_ATTR_TEXT = 37,
  GV_ATTR_FORMAT = 38,  // display format; the reader sets the column type byte after
  GV_ATTR_DATE = 39,
  GV_ATTR_TIME = 40,
  GV_ATTR_DATETIME = 41,
  GV_ATTR_BITMAP = 42,
  GV_ATTR_POINTER = 43,  // mouse pointer
  GV_ATTR_ANY = 175,     // kind chosen from the expression's result class
  GV_ATTR_DECIMAL = 299,
};

// Unit axis of an integer value (GVAttrValue::value.integer.unitAxis).
enum : uint16_t { GV_AXIS_NONE = 0, GV_AXIS_X = 1, GV_AXIS_Y = 2 };

// A named-expression list: a header, the entry count, then `count` pairs and room
// for one more. Lists read by gvSyntaxParseNamedExpressions leave the header null.
struct GVNamedExpr {
  wchar_t* name;      // instance-pool text
  GVExprNode* value;  // a GVAttrValue
};
struct GVNamedExprList {
  GVExprNode* first;  // used by some owners of such lists
  GVExprNode* second;
  wchar_t* text;
  uint16_t count;
  GVNamedExpr entries[1];
};

// ---------------------------------------------------------------------------
// Keyword tables

// One entry of a sorted keyword table: upper-case name, the token the reading
// object switches on, and 1 when Describe lists the name (0 for a synonym).
// Tables are sorted by a case-insensitive comparison in which letters compare as
// lower case ("_" and "." sort before letters).
struct GVKeywordEntry {
  const wchar_t* name;
  int16_t token;
  uint16_t listed;
};

// The entry of `name` (binary search, any case), or null.
const GVKeywordEntry* gvFindKeyword(const wchar_t* name, const GVKeywordEntry* table, int16_t count);
// The token of `name` (binary search, any case), or -1.
int16_t gvLookupKeyword(const wchar_t* name, const GVKeywordEntry* table, int16_t count);
// The name of the first entry with `token` (linear), or null.
const wchar_t* gvLookupKeywordName(int16_t token, const GVKeywordEntry* table, int16_t count);
// The case-insensitive order of keyword tables (<0, 0, >0); tests check tables with it.
int gvKeywordCompare(const wchar_t* a, const wchar_t* b);
// 1 for YES or TRUE, 0 for NO or FALSE (any case), -1 for any other word or null.
int16_t gvBooleanWord(const wchar_t* word);
// The boolean words in keyword order: FALSE, NO, TRUE, YES.
extern const GVKeywordEntry gvBooleanKeywords[4];

// ---------------------------------------------------------------------------
// The compile context

// Capacity of the context's error text, terminator included.
#define GV_SYNTAX_ERROR_SIZE 255

// One placeholder awaiting the second parse at the end of the compile.
struct GVPlaceholderEntry {
  GVExprNode* node;  // the placeholder (flag GV_EXPR_FLAG_PLACEHOLDER)
  uint16_t kind;     // the kind it was expected as
};

// One computed field whose result type was open when read; the end of the
// compile sets its format's type byte from the expression's kind.
struct GVComputeTypeEntry {
  GVExprNode* expression;
  GVExprNode** format;  // the field's slot of its kind-38 value (the value may be null)
};

// The context of one compile, zeroed on the caller's stack. The first four
// fields are the head that the modify context shares.
struct GVCompileContext {
  KCPOOL pool;    // the new instance's pool
  KCSUBPOOL sub;  // the compile's working sub-pool, closed on success
  KCLEX scanner;
  GVInstance* instance;
  wchar_t errorText[GV_SYNTAX_ERROR_SIZE];  // empty while no error was found
  GVExprContext* exprContext;               // made by the table section; null before it
  KCHASH constants;                         // shared constant values keyed by kept text
  KCLIST placeholders;                      // GVPlaceholderEntry*, in the order made
  KCLIST computeTypes;                      // GVComputeTypeEntry*, made on demand
  KCLIST fonts;                             // GVFontRecord* handed out by gvInternFont (null: scan the bands)
  wchar_t* oleClientClass;                  // OLE.CLIENT.CLASS, held until the end
  wchar_t* oleClientName;                   // OLE.CLIENT.NAME
  float release;
  int16_t levelsAsWritten;  // 1 during a compile: header.N/trailer.N use LEVEL as written
  int16_t deferred;         // 1 until the kept texts are compiled
  uint8_t crosstabFlags;    // bit 7: crosstab dynamic (GV_COMPILE_CROSSTAB_DYNAMIC)
};

enum : uint8_t { GV_COMPILE_CROSSTAB_DYNAMIC = 0x80 };

// ---------------------------------------------------------------------------
// Errors

// Records message 93 "Line %d  Column %d: incorrect syntax." with the scanner's
// position unless an error text is already set (the first error wins). Gives 1,
// so that readers may write `return gvSyntaxSetErrorPosition(context);`.
int gvSyntaxSetErrorPosition(GVCompileContext* context);
// Message 93 filled with the scanner's line and column in full (the message's "%d"
// would take 16 bits of each): a new text in the pool, or null.
wchar_t* gvSyntaxPositionMessage(KCPOOL pool, KCSUBPOOL sub, KCLEX scanner);
// Records message `id` (without placeholders) unless an error text is set; gives 1.
int gvSyntaxSetErrorMessage(GVCompileContext* context, uint16_t id);
// 1 when the context holds an error text.
inline int gvSyntaxHasError(const GVCompileContext* context) { return context && context->errorText[0] ? 1 : 0; }

// ---------------------------------------------------------------------------
// Token helpers

// The next token when it is of `kind` (its record, one reference owned by the
// caller), else null.
KcLexToken* gvSyntaxTake(GVCompileContext* context, int kind);
// Drops a taken token's reference (null is fine).
void gvSyntaxDrop(GVCompileContext* context, KcLexToken* token);
// Gives a taken token back, handing over its reference.
void gvSyntaxPushBack(GVCompileContext* context, KcLexToken* token);
// 1 when the next token was of `kind` and was consumed.
int gvSyntaxTakeToken(GVCompileContext* context, int kind);
// Takes a word; when it is in `table` gives its token and the word (a reference
// for the caller) in `*word`; otherwise pushes the word back and gives -1 with
// `*word` null. -2 (and null) when the next token is no word.
int16_t gvSyntaxTakeKeyword(GVCompileContext* context, const GVKeywordEntry* table, int16_t count, KcLexToken** word);

// ---------------------------------------------------------------------------
// Readers over the compile context

// A copy of a quoted string's text in the instance pool, or null (no error).
wchar_t* gvSyntaxTakeString(GVCompileContext* context);
// A lower-cased pool copy of a word; null with the flag set when there is none.
wchar_t* gvSyntaxTakeNameLower(GVCompileContext* context, int16_t* error);
// 1 or 0 from YES/TRUE/NO/FALSE; another word (consumed) or none sets the flag.
int gvSyntaxTakeBoolean(GVCompileContext* context, int16_t* error);
// 1 when the next token is "=", "|" or ","; other punctuation is pushed back.
int gvSyntaxTakeEquals(GVCompileContext* context);
int gvSyntaxTakeBar(GVCompileContext* context);
int gvSyntaxTakeComma(GVCompileContext* context);
int gvSyntaxTakeSemicolon(GVCompileContext* context);
// 0 and the value, or 1 when no integer follows: optional "(", optional "-"
// (other punctuation there is consumed and ignored), the integer, optional ")".
// A number that does not fit 32 bits is an error (message 93 with the position),
// never a wrapped value.
int gvSyntaxTakeInteger(GVCompileContext* context, int32_t* value);
// As gvSyntaxTakeInteger, and a value outside [low, high] (the field it is stored
// in) is the same error.
int gvSyntaxTakeIntegerIn(GVCompileContext* context, int32_t* value, int32_t low, int32_t high);
// 1 when `value` fits a field of `bits` bits (8, 16, 32); an unsigned field takes
// 0 to its maximum and the negative spelling of its upper half.
int gvSyntaxFitsField(int32_t value, int bits, int isUnsigned);
// As gvSyntaxTakeInteger, or failing that a quoted decimal text (which must fit
// 32 bits too).
int gvSyntaxTakeIntegerOrString(GVCompileContext* context, int32_t* value);
// The value of a text of decimal digits only; -1 otherwise (null, empty included).
int32_t gvDigitsToInt(const wchar_t* text);
// 1 yes, 0 no, -1 otherwise: a word, else a quoted string.
int gvSyntaxTakeYesNo(KCPOOL pool, KCLEX scanner);
// The release number of "release N;", 0 when missing or malformed.
double gvSyntaxTakeRelease(GVCompileContext* context);
// 1 when a release number is one the compiler accepts.
int gvSyntaxReleaseAccepted(float release);

// An attribute value from a quoted string, of the expected kind. A text that does
// not parse yet becomes a placeholder, parsed again at the end of the compile. No
// string: null with the flag set. Pass the result to gvSyntaxInternConstant when
// the attribute may share constants.
GVExprNode* gvSyntaxTakeExpression(GVCompileContext* context, int16_t* error, uint16_t kind);
// Parses the expression context's current text (set from `text`) as `kind`;
// null when there is no expression context or the text does not parse.
GVExprNode* gvSyntaxParseText(GVCompileContext* context, const wchar_t* text, uint16_t kind, int withDefault);
// Parses the text as `kind` with the value-with-default flag; a failure gives a
// placeholder over the text. Null only when memory ran out.
GVExprNode* gvSyntaxParseOrPlaceholder(GVCompileContext* context, const wchar_t* text, uint16_t kind, int withDefault);
// The context's constant table (509 buckets in the compile's sub-pool), or null.
KCHASH gvSyntaxCreateConstantTable(GVCompileContext* context);
// Shares equal constants of kinds 36, 37, 38 and 43 within one compile: gives an
// equal registered value (freeing `value`) or registers and gives `value`.
GVExprNode* gvSyntaxInternConstant(GVCompileContext* context, GVExprNode* value);
// gvSyntaxTakeExpression and gvSyntaxInternConstant together, with the unit axis set
// on integers before the sharing compares it. A constant of kind 36 or 37 whose text
// is registered already is given without being parsed again.
GVExprNode* gvSyntaxTakeSharedValue(GVCompileContext* context, int16_t* error, uint16_t kind, uint16_t axis);
// Reads `name="expression" | name="expression" ...` from `text` into `list` (or a
// new list); null with the flag set on error.
GVNamedExprList* gvSyntaxParseNamedExpressions(GVCompileContext* context, int16_t* error, const wchar_t* text,
                                               GVNamedExprList* list);
// Frees an attribute value unless the constant table shares it; a placeholder also
// leaves the list of the second parse.
void gvFreeAttrExpr(GVCompileContext* context, GVExprNode* value);

// ---------------------------------------------------------------------------
// Deferred expressions and the end of a compile

// A placeholder of `kind` over the expression context's current text, recorded for
// the second parse.
GVExprNode* gvSyntaxNewExprNode(GVCompileContext* context, uint16_t kind);
// Records a computed field whose type is settled at the end of the compile; `format`
// is the field's own slot of its display format.
int gvSyntaxAddComputeType(GVCompileContext* context, GVExprNode* expression, GVExprNode** format);
// Compiles the texts kept until the objects are read (expr/syntax_deferred.cpp): the
// mouse pointer, the bands' kept texts and the computed columns' expressions; 0.
int gvSyntaxCompileDeferred(GVCompileContext* context);
// A computed column's value as parsed: a number has no value until evaluated; the
// type and length are the parse context's for this parse.
void gvSyntaxSetComputedColumnType(GVCompileContext* context, GVColumnEntry& column, GVExprNode* value);
// Compiles a kept scanner-token text in `*slot` as `kind` (placeholder on failure).
void gvSyntaxCompileKeptText(GVCompileContext* context, void** slot, uint16_t kind);
void gvSyntaxCompileKeptBandTexts(GVCompileContext* context, GVBandRecord* band);

// ---------------------------------------------------------------------------
// The compile

// Compiles report source into a new instance, or null. With `errorBuffer` (room for
// GV_SYNTAX_ERROR_SIZE characters) the error text is copied there; without, it is
// shown in a message box unless the report set NOUSERPROMPT. `reserved` is unused.
GVInstance* gvCompile(const wchar_t* source, wchar_t* errorBuffer, const GVHostHooks* host, void* reserved);
// The report compile gvCompile runs: the report model's (model/syntax_compile.cpp), which
// it installs while the program starts; every program that links the engine's core takes
// it (the core's link options name it). Without one gvCompile answers null.
typedef GVInstance* (*GVReportCompiler)(const wchar_t* source, wchar_t* errorBuffer, const GVHostHooks* host);
void gvSetReportCompiler(GVReportCompiler compiler);

// Expression context wrappers over an instance: the context built from the
// instance's table (replacing the instance's previous one, which is stored in the
// instance), and a compile of one text with the instance's message policy.
GVExprContext* gvExprContextInit(GVInstance* instance);
// What every expression context over an instance takes from it: the pool, the group
// count, the named objects and the host's function hook. The caller adds the columns
// and the retrieval arguments.
GVExprContextSetup gvExprContextSetupOf(const GVInstance* instance);
GVExprNode* gvExprCompile(GVInstance* instance, const wchar_t* text, uint16_t expected, int alwaysReport);
