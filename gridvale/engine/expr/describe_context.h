// The describe context: one describe call's scanner, answer text and addressing
// state, and the answer builders every object's Describe slot answers with (the
// request entry points and loop are model/describe.h).
//
// Result conventions of the describers: gobs and the report object answer 0 when
// answered and nonzero otherwise; bands, groups, the table and the attribute
// objects answer 1 answered, 0 theirs but failed, -1 not theirs.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "kxcommon/kc_lex.h"
#include "kxcommon/kc_pool.h"
#include "expr/syntax_context.h"

struct GVInstance;
struct GVGobRecord;
class GVGridvale;
struct GVExprNode;

// One describe call, zeroed before use.
struct GVDescribeContext {
  KCPOOL pool;                  // the pool of the instance asked
  KCSUBPOOL sub;                // the call's working sub-pool; the scanner's tokens live here
  KCLEX scanner;                // over the request text
  GVInstance* instance;         // whose objects are addressed (switched while redirected)
  wchar_t* answer;              // null until the first append
  uint32_t capacity;            // characters
  uint32_t length;              // characters, terminator excluded
  uint32_t nameSeed;            // counter of generated object names; 0 until first needed
  GVInstance* crosstabDisplay;  // the crosstab instance while redirected to its source
  GVInstance* instanceAsked;    // the answer is allocated in its pool
  GVGobRecord* currentObject;   // record of the object or column last addressed by name
  int16_t currentColumn;        // table column of the last addressed column
  // The object the last request named, by its lowered name and the report it was found in:
  // a list of requests asks one object for many attributes in a row.
  GVGridvale* namedReport;
  GVGobRecord* namedRecord;
  wchar_t namedHead[40];
};

// What a describer of a part of the report (a band, a group, the table, a settings
// object, an attribute object) did with a request: it answered; the attribute is its
// own but cannot be described, so the request fails; or the attribute is not its own
// and the caller asks the next part. The report object's and the gobs' answers
// (0 answered, 1 otherwise) and the slots' 1/0/-1 are made from it where they are
// returned.
enum class GVAnswer { Answered, Failed, NotMine };
inline int gvAnswerAsSlot(GVAnswer answer) {
  return answer == GVAnswer::Answered ? 1 : answer == GVAnswer::Failed ? 0 : -1;
}
inline int gvAnswerAsReport(GVAnswer answer) { return answer == GVAnswer::Answered ? 0 : 1; }

// --- answer builders -----------------------------------------------------------------
// Each appends one answer, after a line feed when the answer buffer already exists.
// A pool that cannot grow leaves the buffer as it was; they give 1, or 0 then.

int gvDescribeAppend(GVDescribeContext* context, const wchar_t* text);  // null: empty
int gvDescribeAppendLong(GVDescribeContext* context, long value);
int gvDescribeAppendBoolean(GVDescribeContext* context, int flag);  // "yes" / "no"
// One character right behind the current answer, no line feed before it (the "!"
// of a failed request).
int gvDescribeAppendChar(GVDescribeContext* context, wchar_t character);
// The kept text of an attribute value (kinds 34-43, 182, 299, 350, 357, 359): as it
// stands, or in double quotes with "~" before each inner double quote when it holds
// "?", "!", a tab or a line feed or starts with a double quote; "?" for a value
// without text or of another kind. Without a value: `text` when not empty, else "?".
int gvDescribeAppendValue(GVDescribeContext* context, const GVExprNode* value, const wchar_t* text);
// The listed names of a keyword table, lower-cased, each behind `prefix` (or none),
// TAB-separated. With `first` the list starts a new answer line; without, it continues
// the current line (a TAB before every name).
int gvDescribeAttributeNames(GVDescribeContext* context, const GVKeywordEntry* table, int count, int first,
                             const wchar_t* prefix);

// --- text helpers (new texts in the context's working sub-pool) ----------------------

// "~" before each double quote, backslash and tilde.
wchar_t* gvDescribeEscape(GVDescribeContext* context, const wchar_t* text);
// The code table of a table column as display TAB data entries joined by "/" (every
// "/" inside a value doubled, a missing data value replaced by the display value,
// one "/" at the end); null when the column has no values.
wchar_t* gvDescribeColumnValuesText(GVDescribeContext* context, int column);
// A new unique object name "obj_%lu" (an instance-pool text) from the context's
// seed (the tick count when still 0), neither an object nor a column name; the seed
// keeps the next value. With an object the name becomes its name, registered.
wchar_t* gvDescribeMakeObjectName(GVDescribeContext* context, GVGobRecord* object);
