// Client rows and the page context: the literals a page's script holds for its rows,
// the context text that records what the server knew when it wrote the page, and the
// script-string escaper every writer of script text uses.
//
// Script strings are ASCII: every character outside U+0020..U+007E, both quotes, the
// backslash and "<" are written as \uXXXX, so a value can neither end its string nor
// the script block around it (CR, LF, U+2028 and U+2029 included). Script numbers
// always use "." whatever the process locale.
//
// Columns kept from the client (password edits, columns hidden from the client) are
// written as null in rows and as no value in the context.
#pragma once

#include <stdint.h>

#include "kxcommon/kc_textbuf.h"

struct GVInstance;
struct GVTableData;
class GVHTML32;
class GVHTMLTemplateArgs;
class SH_TEMPLATE_EXPANDER;
class GVTemplateSectionCache;

// --- script literals -----------------------------------------------------------------

// Appends `text` (`length` characters, or up to its terminator when negative) with the
// script-string escapes, without quotes. Null appends nothing. KC_TEXTBUF_* results.
int gvAppendScriptEscaped(GVTextBuffer* out, const wchar_t* text, int length = -1);
// A double quote, the escaped text, a double quote; null text gives "null".
int gvAppendScriptString(GVTextBuffer* out, const wchar_t* text, int length = -1);
// The number with `digits` significant digits ("%.*g": 20 for doubles, 10 for reals)
// and "." as the decimal point; infinities and NaN give "null".
int gvAppendScriptNumber(GVTextBuffer* out, double value, int digits);

// --- context literals -----------------------------------------------------------------

// Text with the context escapes: LF "~n", CR "~r", '"' "~\"", "'" "~'", "<" "~060"
// (unless `keepLessThan`: an XHTML page's document escapes it itself), "~" "~~"; every
// other character unchanged.
int gvAppendContextEscaped(GVTextBuffer* out, const wchar_t* text, int length = -1, bool keepLessThan = false);

// 1 when the column's values never go to the client: a password edit column, or one
// hidden from the client. Such columns are null in rows and absent from posted changes.
int gvColumnKeptFromClient(GVInstance* instance, int column);

// --- rows and context ---------------------------------------------------------------

// Flags of a client-rows writer.
enum : uint32_t {
  GV_CLIENTROWS_DISABLE_DATA_CONTEXT = 0x1,    // no change group items
  GV_CLIENTROWS_DISABLE_SELECTED_STATE = 0x2,  // no SelectRow items
  GV_CLIENTROWS_QUERY_RENDERING = 0x4,         // query-mode rendering flag of the page
};

// The XHTML page's form of rows and context. Its change group opens with
// "(xsl base count " and the tree groups before the serial; rows marked written (0x800)
// are left out, a filtered row is reported only when new, and with client-side paging
// new rows are not reported as inserted.
struct GVClientRowsXHTML {
  int32_t serialBase = 0;
  int32_t generationCount = 0;
  const int32_t* treeNodes = nullptr;  // the expanded tree nodes (a tree report's; any count with a list)
  int32_t treeNodeCount = 0;
  // Per node the level it names (1 the outermost group), written "(row level)"; 0, or no
  // array, for every node starting on the row, written as the bare row.
  const int32_t* treeLevels = nullptr;
  const wchar_t* selectedNode = nullptr;  // the selected tree node text, or null
  bool clientSidePaging = false;
  // The row the client makes its new rows from (client-side paging), -1 none: it is
  // created as the page object's rowCreation text and is no change of the context.
  int32_t templateRow = -1;
  // The script-string escape of the page's writer (null: gvAppendScriptEscaped).
  void (*scriptEscape)(GVTextBuffer* out, const wchar_t* text) = nullptr;
};

// What one page's writer of rows and context needs from the generation.
struct GVClientRowsArgs {
  GVInstance* instance = nullptr;
  const wchar_t* objectName = nullptr;  // the client object name ("-" already made "_")
  int32_t firstRowOnPage = 0;
  int32_t serial = 0;
  uint32_t flags = 0;                       // GV_CLIENTROWS_*
  const wchar_t* highlightColor = nullptr;  // selected-row colour text; null "transparent"
  // The page's writer, template and section arguments that open the row objects; without
  // them the engine's own template is expanded with the object name alone.
  GVHTML32* writer = nullptr;
  const wchar_t* templateText = nullptr;
  GVHTMLTemplateArgs* templateArgs = nullptr;
  // The expander of the engine's own template the caller keeps from row to row (null: one
  // is made for each row, and finds its sections again).
  SH_TEMPLATE_EXPANDER* expander = nullptr;
  // The kept expansions of the engine's template sections the caller keeps from row to
  // row (null: every row expands its sections).
  GVTemplateSectionCache* sections = nullptr;
  // A buffer for a row's key that the caller keeps from row to row (null: one of the
  // writer's own for each row).
  GVTextBuffer* keyScratch = nullptr;
  const GVClientRowsXHTML* xhtml = nullptr;  // the XHTML page's form, or null
  // Per column 1..keptColumnCount nonzero when gvColumnKeptFromClient keeps it from the
  // client, as the caller found it for the page (null: asked for every value).
  const uint8_t* keptColumns = nullptr;
  int32_t keptColumnCount = 0;
};

// Writes the client rows and the context of one page. Row numbers are 0-based; buffer
// kinds are the table's (0 primary, 1 deleted, 2 filter). Every operation appends to
// `out` and answers KC_TEXTBUF_* results.
class GVClientRowWriter {
 public:
  explicit GVClientRowWriter(const GVClientRowsArgs& args) : args_(args) {}

  // `$N.rows[$R] = new HTGV_RowClass("key",status,v1,...);` and a line end; for the
  // XHTML template row `$N.rowCreation = "new HTGV_RowClass(...)";`.
  int WriteRowCreation(GVTextBuffer* out, int32_t row);
  // `$N.rowInfos[$R] = new HTGV_RowInfoClass(key,id[,"colour",1]);`; with keyKnown the
  // key is taken from the row object written before it.
  int WriteRowInfoCreation(GVTextBuffer* out, int32_t row, bool keyKnown);
  // The key of a row: "(" and a context value per key column ")".
  int WriteRowKey(GVTextBuffer* out, int kind, int32_t row);
  // One value of a row as a client literal ("null" for null or a kept column); strings
  // in single quotes with `singleQuote`.
  int WriteClientValue(GVTextBuffer* out, int kind, int32_t row, int column, bool singleQuote = false);
  // One value of a row in context form: "(c 1 )" for null, "(c 0 'v')".
  int WriteContextValue(GVTextBuffer* out, int kind, int32_t row, int column, bool original = false);
  // The whole context: the name group and the change group.
  int WriteContext(GVTextBuffer* out);
  // "(serial items...)".
  int WriteContextChanges(GVTextBuffer* out);

 private:
  // The template section that opens a row object of row `row`.
  int OpenRowObject(GVTextBuffer* out, const wchar_t* section, int32_t row);
  // "$N.rows[$R] = new HTGV_RowClass(key, status, values...);" of one primary row.
  int WriteRowCall(GVTextBuffer* out, int32_t row);
  // The primary row's key as a script string.
  int WriteKeyString(GVTextBuffer* out, int32_t row, bool singleQuote = false);
  // A script string in the page's escape, between double or single quotes.
  int WriteScriptString(GVTextBuffer* out, const wchar_t* text, int length, bool singleQuote);
  // "(xsl base count " and the tree groups of an XHTML page.
  int WriteXHTMLPrefix(GVTextBuffer* out);
  // gvColumnKeptFromClient of a column, from the caller's list when it has one.
  bool KeptFromClient(int column) const;

  GVClientRowsArgs args_;
};

// The client rows of one detail row (row object and row information, as the page asks)
// as script text, without the script element; empty when nothing is written.
// `rowsCreated` and `rowInfos` follow the page's settings.
int gvWriteClientRowScript(GVTextBuffer* out, const GVClientRowsArgs& args, int32_t row, bool rowsCreated,
                           bool rowInfos);
