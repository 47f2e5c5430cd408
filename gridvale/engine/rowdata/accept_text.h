// Accepting edited item text: the text typed for the current item (or handed in by a
// caller) is checked against the column's type, length, edit style and validation
// rule, converted into a value, announced to the host (item-changed, notification 256,
// mask A 0x200000) and stored. A refused text leaves the item unchanged; the user sees
// the validation message (34, 62 or 101, or the column's own) unless the host's
// item-error answer (notification 512, mask A 0x80000) says otherwise or messages are
// suppressed. The text "null!" (any case) stands for null.
//
// Answers of the item-error notification: 0 refuse and show the message, 1 refuse
// quietly, 2 accept the value, 3 refuse but let the focus move. Answers of the
// item-changed notification: 0 store, 1 refuse (reported as an item error), 2 keep the
// old value without an error.
#pragma once

#include <stdint.h>

struct GVInstance;
struct GVColumnGobRecord;

// Instance flag: the editor's text differs from the item (stateFlags).
enum : uint32_t { GV_STATE_EDIT_CHANGED = 0x8000000u };

// The current item's text: `text` (null for the editor's own text) for the current row
// and column. 1 accepted or nothing to do, 0 refused. `dropDownRow` (0 or less: none)
// names the row of the column's drop-down report whose data value the text stands for.
int gvAcceptText(GVInstance* instance, const wchar_t* text, int32_t dropDownRow);

// A text for the item at `row` (0-based, primary buffer) and `column` as if it had been
// typed into that cell: the item becomes current and the text goes through the same
// checks and events. 1 accepted (or unchanged), 0 refused, -1 for a bad row or column.
int gvAcceptItemText(GVInstance* instance, int32_t row, int column, const wchar_t* text);

// Query mode: the criteria text of an item. 1, or 0 refused.
int gvAcceptCriteriaText(GVInstance* instance, const wchar_t* text, int column, int32_t row, int32_t dropDownRow);

// Checks and converts one text for (0-based row, column) with the edit style of `gob`
// (null: no edit style). A new value block of the column's type, or null when the value
// does not change, when the text is refused or when the text is null; *accepted is 1 for
// an accepted text (with or without a new value), 0 for a refused one. `localeMode`
// GV_NUMBERS_PLAIN reads numbers as KcNumberTextToPlain makes them plain (a decimal
// text as it stands), GV_NUMBERS_POINT with a point and no grouping whatever the
// user's separators (data files), any other mode in the user's locale.
enum : int { GV_NUMBERS_LOCALE = 0, GV_NUMBERS_PLAIN = 1, GV_NUMBERS_POINT = 2 };
void* gvConvertItemText(GVInstance* instance, const wchar_t* text, int32_t row, int column,
                        const GVColumnGobRecord* gob, int* accepted, int localeMode);

// The item-error notification and, by its answer, the validation message: 0 refuse and
// show, 1 refuse quietly, 2 accept, 3 refuse and let the focus move.
int gvReportItemError(GVInstance* instance, const wchar_t* text, const GVColumnGobRecord* gob, int32_t row, int column,
                      int required);

// The message of the last refusal of the instance's item text (what the box showed, or
// would have shown when boxes are suppressed), or null. Cleared by every acceptance.
const wchar_t* gvLastItemError(const GVInstance* instance);

// Edit-style rules of a column's control (null: none of them).
int gvEditEmptyIsNull(const GVColumnGobRecord* gob);
int gvEditRequired(const GVColumnGobRecord* gob);
