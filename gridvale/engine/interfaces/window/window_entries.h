// The window-handle entry points: the flat layer through which the function tables,
// the engine's own dialogs and hosts reach a report by its control window (or, where
// the argument says so, by its instance or report object). Each resolves its handle,
// checks it and calls one operation of the engine. Exported by name (include/
// gvnetengine.h gives the results and the ordinals); the layer keeps no state.
//
// Results: 0 success; -1 row, -2 column or style, -3 no current row or item, -4 no
// object, -5 not a report control (or window-less, or a required pointer is null), -6
// object not found, -7 an expression does not compile, -9 a dialog was cancelled, -15
// index; codes of the operations pass through unchanged. No exception leaves one.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "gvnetengine/gvnetengine.h"

// The head of a data-reference record, as a dot-path or an expression that names a
// buffer builds it: the designator flags (GV_BUFFER_* of rowstore/row_buffers.h, with
// 0x1000 and 0x2000 set elsewhere), the addressed row (0-based) and column.
struct GVDataReference {
  // gvParseDataDesignator only adds bits and tests those already present, so this has to hold a
  // defined value before the first word is parsed. With neither the delete nor the filter bit set,
  // gvExtendBufferToRow works on the primary buffer.
  uint16_t designators;
  // Fills the first four bytes together with the designators, which puts row at offset 4 and
  // column at offset 8. Code that casts an untyped pointer to this record depends on that layout.
  uint16_t reserved;
  // Addressing row 4 means the buffer must hold five rows. gvExtendBufferToRow does nothing for a
  // negative row.
  int32_t row;
  // Not read by gvExtendBufferToRow, which takes the column as an argument of its own.
  int32_t column;
};

// Designator bits that only other parts of the engine set.
constexpr uint16_t GV_DESIGNATOR_OBJECT = 0x2000;  // the reference names an object
// With this bit set, gvParseDataDesignator refuses "data", "current", "delete" and "filter" but
// still accepts "primary", "original" and "selected" if nothing else clashes. GV_DESIGNATOR_OBJECT
// blocks only "data".
constexpr uint16_t GV_DESIGNATOR_ROWS = 0x1000;    // the reference names rows of its own

extern "C" {

// Functions with C linkage cannot be overloaded, so a variant needs a name of its own, as the Alt
// and Ex entries have. A definition that includes this header takes its linkage from the
// declaration here, even outside an extern "C" block.
wchar_t* GV_STDCALL gvGetObjectName(GVInstance* instance, void* object, int32_t index);
int32_t GV_STDCALL gvWndGetObjectAtPoint(HWND window, int32_t x, int32_t y, wchar_t** name, int32_t* row);
// The column comes back through a 16-bit pointer and the row through a 32-bit one. Casting the
// address of an int32_t for the column would leave half of that variable unwritten.
int32_t GV_STDCALL gvWndRowColumnAtPoint(HWND window, int32_t x, int32_t y, int32_t* row, int16_t* column);
int32_t GV_STDCALL gvWndObjectAtPoint(HWND window, int32_t x, int32_t y);
int32_t GV_STDCALL gvWndPointToObject(HWND window, const wchar_t* name, int32_t* point, int32_t row);
int32_t GV_STDCALL gvWndGetBandAtPointer(HWND window, wchar_t* text);
int32_t GV_STDCALL gvWndGetObjectAtPointer(HWND window, wchar_t* text);
// The column is 1-based, and the items of rows 1 to rowLimit are measured, or up to the last
// primary row if that comes first. The width starts at 4 pixels and the extra text is added to the
// widest item: 80 for the items and 12 for the text make 92 pixels, which are then converted to
// report units. With a rowLimit of 0 the column gets 4 pixels plus the extra text. The argument
// called printer has no effect.
int32_t GV_STDCALL gvWndAutoSizeColumn(HWND window, int32_t column, int32_t rowLimit, int32_t printer,
                                       const wchar_t* extraText);
LRESULT GV_STDCALL gvWndSendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int32_t GV_STDCALL gvSetLibraryList(GVInstance* instance, const wchar_t* const* paths, int32_t count);
int32_t GV_STDCALL gvWndCheckExpression(HWND window, const wchar_t* text);
// Answers 1 for an accepted word and 0 for a refused one, not with the result codes listed above.
// The reference is cast to GVDataReference without a check, so the compiler cannot catch a pointer
// to something else.
int32_t GV_STDCALL gvParseDataDesignator(void* ignored, void* reference, const wchar_t* word);
int32_t GV_STDCALL gvWndSetOwnerValue(HWND window, int32_t value, GVInstance* instance);
int32_t GV_STDCALL gvWndGetItemString(HWND window, int32_t row, int32_t column, int32_t buffer, int32_t options,
                                      wchar_t* text, int32_t* length);
int32_t GV_STDCALL gvWndGetItemStringAlt(HWND window, int32_t row, int32_t column, int32_t buffer, int32_t options,
                                         wchar_t* text, int32_t* length);
// Here text is a pointer to a pointer, while gvWndGetItemString takes a plain wchar_t pointer. The
// buffer argument also stands in another place, after further, so a call cannot be turned from one
// form to the other by changing the name alone.
int32_t GV_STDCALL gvWndGetItemStringEx(HWND window, int32_t row, int32_t column, wchar_t** text, int32_t further,
                                        int32_t buffer, int32_t original, int32_t* length, void* pool, void* subPool);
// The value is untyped here and in the date and decimal getters, so the compiler cannot check that
// the storage passed suits the item; the caller has to match the two.
int32_t GV_STDCALL gvWndGetItemValue(HWND window, int32_t row, int32_t column, void* value, int32_t buffer,
                                     int32_t original);
int32_t GV_STDCALL gvWndGetItemDate(HWND window, int32_t row, int32_t column, void* value, int32_t buffer,
                                    int32_t original);
int32_t GV_STDCALL gvWndGetItemDecimal(HWND window, int32_t row, int32_t column, void* value, int32_t buffer,
                                       int32_t original);
int32_t GV_STDCALL gvWndGetItemLength(HWND window, int32_t row, int32_t column, int32_t buffer, int32_t original);
int32_t GV_STDCALL gvWndGetItemLengthAlt(HWND window, int32_t row, int32_t column, int32_t buffer, int32_t original);
int32_t GV_STDCALL gvWndGetItemStatus(HWND window, int32_t row, int32_t column, int32_t buffer);
int32_t GV_STDCALL gvWndGetColumnType(HWND window, int32_t column);
int32_t GV_STDCALL gvWndGetColumnValueKind(HWND window, int32_t column);
int32_t GV_STDCALL gvWndSetItemString(HWND window, int32_t row, int32_t column, const wchar_t* value);
// The double is passed by pointer, as are the date and the decimal, while the real and the two
// long setters take their values directly. A caller that reaches these through untyped function
// pointers must keep that difference.
int32_t GV_STDCALL gvWndSetItemDouble(HWND window, int32_t row, int32_t column, const double* value);
int32_t GV_STDCALL gvWndSetItemDate(HWND window, int32_t row, int32_t column, const void* value);
int32_t GV_STDCALL gvWndSetItemDecimal(HWND window, int32_t row, int32_t column, const void* value);
int32_t GV_STDCALL gvWndSetItemReal(HWND window, int32_t row, int32_t column, float value);
int32_t GV_STDCALL gvWndSetItemLong(HWND window, int32_t row, int32_t column, int32_t value);
int32_t GV_STDCALL gvWndSetItemULong(HWND window, int32_t row, int32_t column, uint32_t value);
int32_t GV_STDCALL gvWndSetItemNull(HWND window, int32_t row, int32_t column);
int32_t GV_STDCALL gvWndSetItemStatus(HWND window, int32_t row, int32_t column, int32_t buffer, int32_t status);
int32_t GV_STDCALL gvWndRowId(HWND window, int32_t row, int32_t buffer);
int32_t GV_STDCALL gvWndRowFromId(HWND window, int32_t id, int32_t buffer);
int32_t GV_STDCALL gvWndNextModifiedRow(HWND window, int32_t start, int32_t buffer);
int32_t GV_STDCALL gvWndFindRow(HWND window, const wchar_t* expression, int32_t start, int32_t end);
int32_t GV_STDCALL gvWndFindGroupChange(HWND window, int32_t start, int32_t level);
int32_t GV_STDCALL gvWndFindRequired(HWND window, int32_t buffer, int32_t* row, int32_t* column, wchar_t* columnName,
                                     int32_t updatableOnly);
int32_t GV_STDCALL gvWndGetCurrentPosition(HWND window, int32_t* row, int32_t* column);
int32_t GV_STDCALL gvWndCurrentColumn(HWND window, int32_t nameFlag);
int32_t GV_STDCALL gvWndSetCurrentCell(HWND window, int32_t row, int32_t column);
int32_t GV_STDCALL gvWndGetEditText(HWND window, wchar_t* buffer, int32_t capacity);
int32_t GV_STDCALL gvWndGetEditTextLength(HWND window);
int32_t GV_STDCALL gvWndSetEditText(HWND window, const wchar_t* text);
// The text and length entries from here to gvWndGetColumnObjectTextLength forward their arguments
// unchecked. Their own contribution is GV_ERR_NOT_REPORT when the window does not lead to a
// report; other codes come from the operation behind them.
int32_t GV_STDCALL gvWndGetValidationRule(HWND window, int32_t column, wchar_t* buffer, int32_t capacity);
int32_t GV_STDCALL gvWndGetValidationRuleLength(HWND window, int32_t column);
int32_t GV_STDCALL gvWndSetValidationRule(HWND window, int32_t column, const wchar_t* text);
int32_t GV_STDCALL gvWndGetValueListItem(HWND window, int32_t column, wchar_t* buffer, int32_t capacity, int32_t index);
int32_t GV_STDCALL gvWndGetValueListItemLength(HWND window, int32_t column, int32_t index);
int32_t GV_STDCALL gvWndSetValueListItem(HWND window, int32_t column, const wchar_t* text, int32_t index);
int32_t GV_STDCALL gvWndClearColumnValues(HWND window, int32_t column);
int32_t GV_STDCALL gvWndSetColumnExpression(HWND window, int32_t column, const wchar_t* text);
int32_t GV_STDCALL gvWndGetColumnObjectText(HWND window, int32_t column, wchar_t* buffer, int32_t capacity);
int32_t GV_STDCALL gvWndGetColumnObjectTextLength(HWND window, int32_t column);
int32_t GV_STDCALL gvWndLookupName(HWND window, const wchar_t* name);
int32_t GV_STDCALL gvWndMoveObjectToBand(HWND window, const wchar_t* objectName, const wchar_t* bandName,
                                         int32_t front);
// These declarations are written out, while the definitions are generated by GV_CONNECT_ENTRIES in
// window_columns_entries.cpp. Another text would need its three declarations here as well as a
// line there; without the declarations the new functions would compile with C++ linkage and
// mangled names.
int32_t GV_STDCALL gvWndGetTransactionText1(HWND window, wchar_t* buffer, int32_t capacity);
int32_t GV_STDCALL gvWndGetTransactionTextLength1(HWND window);
int32_t GV_STDCALL gvWndSetTransactionText1(HWND window, const wchar_t* text);
int32_t GV_STDCALL gvWndGetTransactionText2(HWND window, wchar_t* buffer, int32_t capacity);
int32_t GV_STDCALL gvWndGetTransactionTextLength2(HWND window);
int32_t GV_STDCALL gvWndSetTransactionText2(HWND window, const wchar_t* text);
int32_t GV_STDCALL gvWndGetTransactionText3(HWND window, wchar_t* buffer, int32_t capacity);
int32_t GV_STDCALL gvWndGetTransactionTextLength3(HWND window);
int32_t GV_STDCALL gvWndSetTransactionText3(HWND window, const wchar_t* text);
int32_t GV_STDCALL gvWndGetTransactionText4(HWND window, wchar_t* buffer, int32_t capacity);
int32_t GV_STDCALL gvWndGetTransactionTextLength4(HWND window);
int32_t GV_STDCALL gvWndSetTransactionText4(HWND window, const wchar_t* text);
int32_t GV_STDCALL gvWndGetTransactionText5(HWND window, wchar_t* buffer, int32_t capacity);
int32_t GV_STDCALL gvWndGetTransactionTextLength5(HWND window);
int32_t GV_STDCALL gvWndSetTransactionText5(HWND window, const wchar_t* text);
int32_t GV_STDCALL gvWndGetTransactionText6(HWND window, wchar_t* buffer, int32_t capacity);
int32_t GV_STDCALL gvWndGetTransactionTextLength6(HWND window);
int32_t GV_STDCALL gvWndSetTransactionText6(HWND window, const wchar_t* text);
int32_t GV_STDCALL gvWndGetTransactionText7(HWND window, wchar_t* buffer, int32_t capacity);
int32_t GV_STDCALL gvWndGetTransactionTextLength7(HWND window);
int32_t GV_STDCALL gvWndSetTransactionText7(HWND window, const wchar_t* text);
int32_t GV_STDCALL gvWndGetTransactionText8(HWND window, wchar_t* buffer, int32_t capacity);
int32_t GV_STDCALL gvWndGetTransactionTextLength8(HWND window);
int32_t GV_STDCALL gvWndSetTransactionText8(HWND window, const wchar_t* text);
// The result is the table's profile value, not the length of the text. To size the buffer, call
// gvWndGetTableTextLength first and add one element for the terminator.
int32_t GV_STDCALL gvWndGetTableText(HWND window, wchar_t* buffer, int32_t capacity);
int32_t GV_STDCALL gvWndGetTableTextLength(HWND window);
int32_t GV_STDCALL gvWndEndDbRequest(HWND window);
int32_t GV_STDCALL gvWndSetTransaction(HWND window, void* transaction);
int32_t GV_STDCALL gvWndResetTransaction(HWND window);
int32_t GV_STDCALL gvWndRetrieve(HWND window, const void* arguments, int32_t count);
int32_t GV_STDCALL gvWndResetUpdate(HWND window);
int32_t GV_STDCALL gvWndGroupCalc(HWND window);
// The block and its size come back through pointers, while gvWndSetChanges takes the same pair by
// value. The argument named ignored still holds its place between them, so it must be passed.
int32_t GV_STDCALL gvWndGetChanges(HWND window, void** block, int32_t ignored, int32_t* size);
int32_t GV_STDCALL gvWndSetChanges(HWND window, const void* block, int32_t size);
int32_t GV_STDCALL gvWndShareData(HWND window, HWND target);
int32_t GV_STDCALL gvWndShareDataOff(HWND window);
int32_t GV_STDCALL gvWndRowsDiscard(HWND window, int32_t first, int32_t last, int32_t buffer);
int32_t GV_STDCALL gvWndRowsTransfer(HWND window, int32_t start, int32_t end, int32_t sourceBuffer, HWND target,
                                     int32_t targetRow, int32_t targetBuffer, int32_t move);
int32_t GV_STDCALL gvWndSetDetailHeight(HWND window, int32_t first, int32_t last, int32_t height);
int32_t GV_STDCALL gvWndLayOutRows(HWND window);
int32_t GV_STDCALL gvWndOleActivateCell(HWND window, int32_t row, int32_t column, int32_t verb);
int32_t GV_STDCALL gvWndSaveToStorage(HWND window, void* storage, int32_t flag);
int32_t GV_STDCALL gvWndSaveToMemoryImage(HWND window, void** block, int32_t* size);
int32_t GV_STDCALL gvWndCreateFromMemoryImage(HWND window, const void* block, void* context, int32_t length,
                                              void** storage, GVInstance** instance);
// The storage comes before the handle here and in gvLoadAnsiData, against the handle-first order
// of most entries.
int32_t GV_STDCALL gvWndLoadAnsiData(void* storage, HWND window);
int32_t GV_STDCALL gvLoadAnsiData(void* storage, GVInstance* instance);
int32_t GV_STDCALL gvWndGenerateXHTML(HWND window, void* output);
int32_t GV_STDCALL gvWndGenerateHTMLParts(HWND window, void* a1, void* a2, void* a3, void* a4, void* a5, void* a6,
                                          void* a7);
int32_t GV_STDCALL gvWndGenerateTextMode2(HWND window, void* a1, void* a2, void* a3, void* a4);
int32_t GV_STDCALL gvWndApplyWebContext(HWND window, void* context);
// The output facade by instance (model/output_facade.h).
int32_t GV_STDCALL gvGenerateHTMLPage(GVInstance* instance, wchar_t* buffer, int32_t capacity);
int32_t GV_STDCALL gvSetResourceLocator(GVInstance* instance, GV_RESOURCE_LOCATOR locator);
int32_t GV_STDCALL gvSetScriptSink(GVInstance* instance, GV_SCRIPT_SINK sink);
int32_t GV_STDCALL gvSetPictureCallback(GVInstance* instance, GV_PICTURE_CALLBACK callback);
void* GV_STDCALL gvWndGetExternalFunctionHook(HWND window);
// Gives 0 when the window has no control object and when the report is not a crosstab, besides
// being the guard's fallback. A window that is no report control therefore does not show up as -5
// here.
int32_t GV_STDCALL gvWndCrosstabDialog(HWND window);
int32_t GV_STDCALL gvWndExpressionDialog(HWND window, HWND parent, int32_t ignored, void* data, int32_t value);
int32_t GV_STDCALL gvWndExpressionDialogAlt(HWND window, HWND parent, int32_t ignored, void* data, int32_t value);
int32_t GV_STDCALL gvWndSetStyle(HWND window, uint32_t style);
// The mode is passed to the control's SetFocusStyle. There is no result, so a window without a
// control object is ignored without notice, where gvWndSetStyle reports GV_ERR_NOT_REPORT.
void GV_STDCALL gvWndSetDisplayMode(HWND window, int32_t mode);
GVInstance* GV_STDCALL gvWndGetInstance(HWND window);
void* GV_STDCALL gvGetInstanceAddress(HWND window, GVInstance* instance);
int32_t GV_STDCALL gvWndSetSwitch(HWND window, int32_t flag);
int32_t GV_STDCALL gvWndSetHostWord(HWND window, int32_t value);
int32_t GV_STDCALL gvSetInstanceWord(GVInstance* instance, int32_t value);
// The window is the second argument, behind one named ignored, so a caller used to the handle
// coming first must take care.
int32_t GV_STDCALL gvWndSetNotifyWords(int32_t ignored, HWND window, int32_t word, uint32_t mask, GVInstance* instance);
int32_t GV_STDCALL gvWndGetAuxWord(HWND window);
int32_t GV_STDCALL gvWndGetReportCounterA(HWND window);
int32_t GV_STDCALL gvWndGetReportCounterB(HWND window);
// Returns a copy from the instance's pool. A report without a host text gives an empty string, and
// null stands for a window that does not lead to a report.
wchar_t* GV_STDCALL gvWndGetHostText(HWND window);
int32_t GV_STDCALL gvGetInstanceBit7(GVInstance* instance);
// The counterpart of gvWndGetHostText despite the different name: it sets the host text through
// gvReportSetHostText.
int32_t GV_STDCALL gvWndSetBufferText(HWND window, const wchar_t* text);
int32_t GV_STDCALL gvWndFreeBlock(HWND window, void* block);
int32_t GV_STDCALL gvWndStub(HWND window, int32_t value);
// Takes the instance itself, not its window, and reports nothing back.
void GV_STDCALL gvReleaseRuntime(GVInstance* instance);
int32_t GV_STDCALL gvReportStyleCode(void* report);
HWND GV_STDCALL gvReportControlWindow(void* report);
// With two or more print columns the width is their number times the column width: three columns
// of 2000 units give 6000 units, which are then converted to pixels. With 0 or 1 columns the
// report's own width is converted instead. A window without an instance yields GV_ERR_NOT_REPORT
// through the same return value.
int32_t GV_STDCALL gvWndGetLayoutWidthPixels(HWND window);
// The column decides how primary rows are made: when it equals the table's column count they come
// from the buffer's NewRow, otherwise from gvApplyInitialValues. For the delete and filter buffers
// it makes no difference. Rows are added to the instance that owns them, which need not be the one
// passed in.
int32_t GV_STDCALL gvExtendBufferToRow(void* ignored, GVInstance* instance, void* reference, int32_t column);
// The sign of the result gives the order, in the manner of a qsort comparison.
int32_t GV_STDCALL gvCompareColumnObjects(const void* a, const void* b);
IGridvaleFunctions* GV_STDCALL gvGetGridvaleFunctions(void);
// Cell selection (interfaces/window/window_cells.cpp).
int32_t GV_STDCALL gvWndSetCellSelection(HWND window, const wchar_t* text);
wchar_t* GV_STDCALL gvWndGetCellSelection(HWND window);
wchar_t* GV_STDCALL gvWndGetSelectedCellText(HWND window);

}  // extern "C"
