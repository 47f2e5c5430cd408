// The report description, the expression checks and the function list.
//
// A description is a flat record of a report's bands (and, filled on demand, its
// column and text objects) with the value texts of their attributes. It points into
// the report's own texts: the report must not be modified or destroyed before
// gvFreeReportDescription. The checks parse an expression against a list of column
// names and leave a message in their context when it is not acceptable.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "kxcommon/kc_hash.h"
#include "kxcommon/kc_list.h"
#include "kxcommon/kc_pool.h"

struct GVInstance;
struct GVGobRecord;

// Band entry kinds.
enum : int16_t {
  GV_DESC_HEADER = 1,
  GV_DESC_DETAIL = 2,
  GV_DESC_SUMMARY = 3,
  GV_DESC_FOOTER = 4,
  GV_DESC_GROUP_HEADER = 5,
  GV_DESC_GROUP_TRAILER = 6,
  GV_DESC_BACKGROUND = 7,
  GV_DESC_FOREGROUND = 8,
};

#pragma pack(push, 1)

// A band entry. The sort list of a group header is a 16-bit count followed by one
// 5-byte key per sort key: a 32-bit column number and 'd' (descending) or 'a'.
struct GVDescBandEntry {
  GVGobRecord* objects;    // the band's first object record
  int32_t height;          // report units
  int16_t kind;            // GV_DESC_*
  int16_t index;           // header index (kind 1), group number from 1 (5, 6)
  int16_t columnCount;     // group key columns (5, 6)
  int32_t* groupColumns;   // their column numbers (5, 6)
  const wchar_t* pointer;  // the mouse-pointer value text
  const wchar_t* background[12];
  uint8_t* sortList;   // kind 5 only, or null
  int32_t groupFlag1;  // kind 5: new page
  int32_t groupFlag2;  // kind 5: reset page count
  int32_t autoHeight;  // height.autosize
  int32_t groupFlag3;  // kind 5: header suppressed
};

struct GVReportDescription {
  GVInstance* instance;  // the described instance (a crosstab's source report)
  KCPOOL pool;
  KCSUBPOOL subPool;
  KCLIST allocations;  // every array the description made
  KCLIST entries;      // GVDescBandEntry*, in band order
  int16_t marker;      // -1
  void* definition;    // the extra definition block; this engine keeps none (null)
};

// Font block: height, width, weight, italic, underline, strikethrough, character set,
// pitch, family, face, orientation, escapement. Background block: color, transparency,
// gradient color, gradient transparency, gradient angle, brush mode, repetition mode,
// repetition count, repetition length, focus, scale, spread. Tooltip block: enabled,
// tip, title, bubble, text color, back color, icon, maximum width, transparency,
// visible delay, initial delay, close button, position. The further texts after the
// font are the effects' transparency and blur and "background.mode".
struct GVDescDisplaySwitches {
  int32_t resizeable, moveable, heightAutosize, slideLeft, slideUpAll, slideUpDirectly, hideSnaked;
};

struct GVDescColumnEntry {
  const wchar_t* visible;
  const wchar_t* name;
  const wchar_t* format;
  const wchar_t* font[12];
  const wchar_t* further[3];
  const wchar_t* background[12];
  const wchar_t* tooltip[13];
  const wchar_t* color;
  const wchar_t* width;
  const wchar_t* height;
  const wchar_t* x;
  const wchar_t* y;
  const wchar_t* alignment;
  const wchar_t* border;
  const wchar_t* tag;
  const wchar_t* pointer;
  const wchar_t* htmlLink;
  const wchar_t* htmlLinkTarget;
  const wchar_t* htmlLinkArguments;
  const wchar_t* valueIsHtml;
  const wchar_t* appendedHtml;
  uint32_t editFlags;
  const wchar_t* editName;
  const wchar_t* dddwTexts[3];   // drop-down report: its name, display and data columns
  const wchar_t* editFirstText;  // an edit style's format, a check box's text
  const wchar_t* protect;
  int16_t rowInDetail;  // 1-based row of an N-up detail
  int16_t dddwPercentWidth;
  int16_t limit;
  int16_t columnNumber;
  int16_t tabSequence;  // its own, or column number x 10 when it has none
  int16_t dddwLines;
  int32_t bitmapName;  // bit 5 of the column flags: the value names a picture
  int16_t editOption;  // focus rectangle of an edit, rich-edit or edit-mask style
  uint16_t accelerator;
  GVDescDisplaySwitches display;
  const wchar_t* accessibleName;
  const wchar_t* accessibleDescription;
  int32_t accessibleRole;
  int32_t extraWords[3];  // this engine keeps no extra record: zero
  int16_t extraValues[4];
  const wchar_t* editMask;
  const wchar_t* editMaskSpinRange;
  int16_t editMaskValues[3];        // focus rectangle, spin increment, calendar flags
  const wchar_t* checkboxTexts[6];  // on, off, other of a check box; the rest null
  int16_t gridBits;                 // a column object's two grid width-mode bits
  uint8_t flagBits;                 // bits 7, 6, 5, 4 from the flag words (4: right to left)
};

struct GVDescTextEntry {
  const wchar_t* visible;
  const wchar_t* name;
  const wchar_t* font[12];
  const wchar_t* further[3];
  const wchar_t* background[12];
  const wchar_t* tooltip[13];
  const wchar_t* color;
  const wchar_t* alignment;
  const wchar_t* x;
  const wchar_t* y;
  const wchar_t* width;
  const wchar_t* height;
  const wchar_t* text;
  const wchar_t* border;
  const wchar_t* tag;
  const wchar_t* pointer;
  const wchar_t* htmlLink;
  const wchar_t* htmlLinkTarget;
  const wchar_t* htmlLinkArguments;
  const wchar_t* valueIsHtml;
  const wchar_t* appendedHtml;
  GVDescDisplaySwitches display;
  const wchar_t* accessibleDescription;
  const wchar_t* accessibleName;
  int32_t accessibleRole;
  int16_t tabSequence;
  const wchar_t* enabled;
  int32_t focusRectangle;  // bit 1 of the display flags
};

#pragma pack(pop)

// Fills the record (zeroed by the caller or not: every field is set) from the
// instance; a null instance or record leaves it as it is.
void gvDescribeReport(GVInstance* instance, GVReportDescription* description);
// Frees the arrays and the lists of the description (not the report's texts).
void gvFreeReportDescription(GVReportDescription* description);
// Fill a zeroed entry from a column (kind 1) or text (kind 7) object record; another
// kind or a null argument leaves the entry as it is.
void gvDescribeColumnObject(GVReportDescription* description, const GVGobRecord* object, GVDescColumnEntry* entry);
void gvDescribeTextObject(void* ignored, const GVGobRecord* object, GVDescTextEntry* entry);

// --- expression checks ---------------------------------------------------------------

// One column name of a check context; entry 0 is not used. The first word holds the
// column's type code as the parser's column entries do (GV_COL_*, rowstore/table_data.h).
struct GVCheckName {
  uint32_t type;
  const wchar_t* name;
  int32_t number;  // set by the check to the entry's position
};

// Prepared by the caller: `count` is the number of columns plus 1, and `names` has
// that many entries (allocate offsetof(GVCheckContext, names) + count entries).
struct GVCheckContext {
  KCPOOL pool;
  KCSUBPOOL subPool;  // a labelled sub-pool takes its place during a check
  int32_t count;
  KCHASH table;        // the parser's name table while a check runs, else null
  wchar_t error[256];  // the message of a refused expression
  GVCheckName names[1];
};

// 1 when the text is a boolean expression without an aggregate function, else 0 with
// the message (8, 9 or 96, or the parser's own) in the context.
int gvInfoVerifyFilter(GVCheckContext* context, const wchar_t* text);
// 1 when the text parses as a computed field's expression, else 0 with the message.
int gvInfoVerifyCompute(GVCheckContext* context, const wchar_t* text);
// A new list (in the context's pool) of pool copies of the names the statement lists,
// or null with the message.
KCLIST gvInfoVerifyStmt(GVCheckContext* context, const wchar_t* text);
// The filter check over an instance's own columns (the external table's and the filter
// dialog's use): 1 valid; 0 with the message in `error` (at most `capacity` characters
// with the terminator; may be null), also for an instance without a table.
int gvInfoVerifyInstanceFilter(GVInstance* instance, const wchar_t* text, wchar_t* error, int capacity);

// The 133 function prototypes with the aggregate scope filled in ("all" for -1, 0 and
// below -3, "page" -2, "crosstab" -3, "group N" for N >= 1), appended to the list box
// (LB_INSERTSTRING at -1) or, without one, as pool copies to the list; then the count
// is 133. With neither nothing happens and the count is left as it was.
void gvFillFunctionList(KCPOOL pool, HWND listBox, int32_t scope, int32_t* count, KCLIST list);
// The number of prototypes.
constexpr int kGVFunctionPrototypeCount = 133;
