// The modify context: one modify call's scanner, the syntax readers' context it
// embeds, the flags its requests raise, and the readers and shared operations every
// object's Modify slot works with (the request entry points and loop are
// model/modify.h).
//
// Result conventions of the modifiers: gobs and the report object answer 0 done and
// nonzero failed; bands, groups, the table and the attribute objects answer 1 done,
// 0 theirs but failed, -1 not theirs. The "=" is taken once: by the request loop
// before a gob's or a column's modifier, by the report object, its bands, groups,
// band backgrounds and table after they have recognised the attribute.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "kxcommon/kc_lex.h"
#include "kxcommon/kc_list.h"
#include "kxcommon/kc_pool.h"
#include "expr/syntax_context.h"

struct GVInstance;
struct GVGobRecord;
struct GVExprNode;
struct GVExprContext;
class GVGridvale;
class GVGob;

// What the requests ask of the end of the modify, each 0 or 1.
struct GVModifyFlags {
  uint16_t fullRefresh;     // lay the whole report out again and repaint
  uint16_t labelHooks;      // a label report's settings changed
  uint16_t gridLayout;      // lay the grid columns out again
  uint16_t gridRebuild;     // discard and rebuild the grid column table
  uint16_t aggregates;      // recompute the aggregates
  uint16_t gridReorder;     // rebuild the grid column table in column order
  uint16_t crosstabReload;  // reload a redirected crosstab's data
  uint16_t crosstabSynced;  // the request wrote the crosstab display instance itself
  uint16_t crosstabRedef;   // a list of a crosstab of computed rows changed: rebuild it
  uint16_t scrollBars;      // update the scroll bars at the end
  uint16_t stop;            // end the request list after the current request
  uint16_t relayoutMark;    // lay the report out after each later report-level request
};

// One modify call, zeroed before use. The first four fields are the head the
// compile context shares.
struct GVModifyContext {
  KCPOOL pool;                  // the pool of the instance modified
  KCSUBPOOL sub;                // the call's working sub-pool ("gvModify"); tokens live here
  KCLEX scanner;                // over the modify text
  GVInstance* instance;         // whose objects are modified (a crosstab's source while redirected)
  GVInstance* crosstabDisplay;  // the crosstab instance while redirected, else null
  GVInstance* instanceAsked;    // the error text is allocated in its pool
  wchar_t* errorText;           // null, or the text returned
  GVExprContext* exprContext;   // the instance's expression context
  GVCompileContext parser;      // the syntax readers' context over the same scanner
  KCLIST changedObjects;        // gob records whose editors are rebuilt at the end
  GVModifyFlags flags;
  // The engine's own bookkeeping of one call.
  const wchar_t* text;   // the modify text (for "*." requests)
  uint16_t repaint;      // an object asked for its repaint
  uint16_t rowLayout;    // row heights must be computed again
  uint16_t focusLost;    // an object left: the first focus object is found again
  uint16_t displaySize;  // the display size must be passed on again
  uint32_t nameSeed;     // counter of generated object names
};

// --- errors --------------------------------------------------------------------------

// --- the syntax readers' context -----------------------------------------------------

// The embedded parser context, brought up to date with the modify context (scanner,
// instance, expression context) and its error text cleared.
GVCompileContext* gvModifyParser(GVModifyContext* context);
// The instance's current expression context (the context follows it when a table
// change rebuilt it).
GVExprContext* gvModifyExprContext(GVModifyContext* context);
// Rebuilds the instance's expression context (after the columns changed) and hands
// it to the context and its parser.
GVExprContext* gvModifyRebuildExprContext(GVModifyContext* context);

// --- readers over the modify context ---------------------------------------------------
// Each takes at most the tokens it needs; a punctuation token of the wrong text is
// given back.

// A pool copy (instance pool) of a quoted string, or null.
wchar_t* gvModifyTakeString(GVModifyContext* context);
// A pool copy of a word or, failing that, of a quoted string; null when neither.
wchar_t* gvModifyTakeWordOrString(GVModifyContext* context);
// 1 or 0 from TRUE/YES or FALSE/NO as a word or quoted string; anything else sets
// the flag (a word is consumed).
int gvModifyTakeBoolean(GVModifyContext* context, int16_t* error);
// 1 when the next token is the punctuation "=" / `text` (consumed).
int gvModifyTakeEquals(GVModifyContext* context);
int gvModifyTakePunctuation(GVModifyContext* context, const wchar_t* text);
// 1 and the value of a quoted "[+|-]digits" text (no digits: 0); 0 otherwise.
int gvModifyTakeQuotedInteger(GVModifyContext* context, int32_t* value);
// 1 and the value: an optional punctuation token ("-" negates, another is consumed
// and ignored), then an integer token or a quoted integer; 0 otherwise.
int gvModifyTakeLong(GVModifyContext* context, int32_t* value);
// An attribute value of the expected kind: a number with its sign for kinds 35 and
// 36, a quoted string, the words TRUE/FALSE/YES/NO for 34-36 and yes/no for 37; null
// with the flag set when nothing fits or the text does not parse. Values are never
// shared with other attributes.
GVExprNode* gvModifyTakeAttributeValue(GVModifyContext* context, int16_t* error, uint16_t kind);

// --- shared operations of the modifiers ------------------------------------------------

// Frees an attribute value's tree unless the constant table shares it (null is fine).
void gvModifyFreeExpr(GVModifyContext* context, GVExprNode* value);
// Schedules the repaint of the object in every row.
void gvModifyInvalidateGob(GVModifyContext* context, GVGobRecord* record);
// Records a gob whose in-place editor is rebuilt at the end (once; never while
// redirected to a crosstab's source).
void gvModifyTrackChangedGob(GVModifyContext* context, GVGobRecord* record);
// Invalidates the control window of the instance (nothing without a window).
void gvModifyInvalidateWindow(GVInstance* instance, BOOL erase);
// Reads name=value|name=value... from `text` into a new named-expression list
// (values of any kind). On success the list given (when not null) hands its header
// values to the new list and is freed; on failure the result is null with the flag
// set and the list given stays as it was.
GVNamedExprList* gvModifyNamedExpressions(GVModifyContext* context, int16_t* error, const wchar_t* text,
                                          GVNamedExprList* list);
// Frees a named-expression list with its names and values.
void gvModifyFreeNamedExpressions(GVModifyContext* context, GVNamedExprList* list);
// Parses the value's kept text again (as its own kind with `typed`, else any kind; an
// integer keeps its unit axis) and replaces the value; the slot becomes null when the
// text no longer parses. 1 when a value is there afterwards.
int gvRecompileExpr(GVInstance* instance, GVExprNode** slot, int typed);
