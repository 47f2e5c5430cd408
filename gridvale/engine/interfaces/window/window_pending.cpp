// Entry points whose work is not written yet: each gives its failure value.
#include "interfaces/window/window_entries.h"

// The parameters are unnamed because the bodies read none of them. Functions that return a pointer
// or a handle give null where the integer ones give -5, so callers test the two kinds differently.
wchar_t* GV_STDCALL gvGetObjectName(GVInstance*, void*, int32_t) { return nullptr; }
// Nothing is written through the output pointers, here or in the other functions of this file. A
// caller must check the result before reading them, or set them beforehand.
int32_t GV_STDCALL gvWndGetObjectAtPoint(HWND, int32_t, int32_t, wchar_t**, int32_t*) { return -5; }
int32_t GV_STDCALL gvWndRowColumnAtPoint(HWND, int32_t, int32_t, int32_t*, int16_t*) { return -5; }
int32_t GV_STDCALL gvWndObjectAtPoint(HWND, int32_t, int32_t) { return -5; }
int32_t GV_STDCALL gvWndPointToObject(HWND, const wchar_t*, int32_t*, int32_t) { return -5; }
int32_t GV_STDCALL gvWndGetBandAtPointer(HWND, wchar_t*) { return -5; }
int32_t GV_STDCALL gvWndGetObjectAtPointer(HWND, wchar_t*) { return -5; }
int32_t GV_STDCALL gvWndAutoSizeColumn(HWND, int32_t, int32_t, int32_t, const wchar_t*) { return -5; }
// The -5 is a message result of pointer size, and no window procedure gets to see the message.
LRESULT GV_STDCALL gvWndSendMessage(HWND, UINT, WPARAM, LPARAM) { return -5; }
int32_t GV_STDCALL gvSetLibraryList(GVInstance*, const wchar_t* const*, int32_t) { return -5; }
int32_t GV_STDCALL gvWndCheckExpression(HWND, const wchar_t*) { return -5; }
int32_t GV_STDCALL gvParseDataDesignator(void*, void*, const wchar_t*) { return -5; }
int32_t GV_STDCALL gvWndSetOwnerValue(HWND, int32_t, GVInstance*) { return -5; }
int32_t GV_STDCALL gvWndGetItemString(HWND, int32_t, int32_t, int32_t, int32_t, wchar_t**, int32_t*) { return -5; }
int32_t GV_STDCALL gvWndGetItemStringAlt(HWND, int32_t, int32_t, int32_t, int32_t, wchar_t**, int32_t*) { return -5; }
int32_t GV_STDCALL gvWndGetItemStringEx(HWND, int32_t, int32_t, wchar_t**, int32_t, int32_t, int32_t, int32_t*, void*, int32_t) { return -5; }
// The value memory stays as the caller left it, so its content means nothing after a -5.
int32_t GV_STDCALL gvWndGetItemValue(HWND, int32_t, int32_t, void*, int32_t, int32_t) { return -5; }
int32_t GV_STDCALL gvWndGetItemDate(HWND, int32_t, int32_t, void*, int32_t, int32_t) { return -5; }
int32_t GV_STDCALL gvWndGetItemDecimal(HWND, int32_t, int32_t, void*, int32_t, int32_t) { return -5; }
int32_t GV_STDCALL gvWndGetItemLength(HWND, int32_t, int32_t, int32_t, int32_t) { return -5; }
int32_t GV_STDCALL gvWndGetItemLengthAlt(HWND, int32_t, int32_t, int32_t, int32_t) { return -5; }
int32_t GV_STDCALL gvWndGetItemStatus(HWND, int32_t, int32_t, int32_t) { return -5; }
int32_t GV_STDCALL gvWndGetColumnType(HWND, int32_t) { return -5; }
int32_t GV_STDCALL gvWndGetColumnValueKind(HWND, int32_t) { return -5; }
// The setters store nothing; the -5 is the only sign that the item still has its old value.
int32_t GV_STDCALL gvWndSetItemString(HWND, int32_t, int32_t, const wchar_t*) { return -5; }
int32_t GV_STDCALL gvWndSetItemDouble(HWND, int32_t, int32_t, const double*) { return -5; }
int32_t GV_STDCALL gvWndSetItemDate(HWND, int32_t, int32_t, const void*) { return -5; }
int32_t GV_STDCALL gvWndSetItemDecimal(HWND, int32_t, int32_t, const void*) { return -5; }
int32_t GV_STDCALL gvWndSetItemReal(HWND, int32_t, int32_t, float) { return -5; }
int32_t GV_STDCALL gvWndSetItemLong(HWND, int32_t, int32_t, int32_t) { return -5; }
int32_t GV_STDCALL gvWndSetItemULong(HWND, int32_t, int32_t, uint32_t) { return -5; }
int32_t GV_STDCALL gvWndSetItemNull(HWND, int32_t, int32_t) { return -5; }
int32_t GV_STDCALL gvWndSetItemStatus(HWND, int32_t, int32_t, int32_t, int32_t) { return -5; }
// The row functions answer with -5, which is no row. A caller has to rule out negative answers
// before using the result as a row, since a test for 0 alone would let -5 through.
int32_t GV_STDCALL gvWndRowId(HWND, int32_t, int32_t) { return -5; }
int32_t GV_STDCALL gvWndRowFromId(HWND, int32_t, int32_t) { return -5; }
int32_t GV_STDCALL gvWndNextModifiedRow(HWND, int32_t, int32_t) { return -5; }
int32_t GV_STDCALL gvWndFindRow(HWND, const wchar_t*, int32_t, int32_t) { return -5; }
int32_t GV_STDCALL gvWndFindGroupChange(HWND, int32_t, int32_t) { return -5; }
// With three outputs besides the result, the row, column and name variables keep whatever they
// held before the call.
int32_t GV_STDCALL gvWndFindRequired(HWND, int32_t, int32_t*, int32_t*, wchar_t**, int32_t) { return -5; }
int32_t GV_STDCALL gvWndGetCurrentPosition(HWND, int32_t*, int32_t*) { return -5; }
int32_t GV_STDCALL gvWndCurrentColumn(HWND, int32_t) { return -5; }
int32_t GV_STDCALL gvWndSetCurrentCell(HWND, int32_t, int32_t) { return -5; }
int32_t GV_STDCALL gvWndGetEditText(HWND, wchar_t*, int32_t) { return -5; }
// A negative length is a failure and not a size: a buffer sized as length + 1 would come to -4.
// The other length functions below need the same check before anything is allocated.
int32_t GV_STDCALL gvWndGetEditTextLength(HWND) { return -5; }
int32_t GV_STDCALL gvWndSetEditText(HWND, const wchar_t*) { return -5; }
// The text buffer is not even terminated, so it must not be read as a string after a -5 unless the
// caller cleared it first.
int32_t GV_STDCALL gvWndGetValidationRule(HWND, int32_t, wchar_t*, int32_t) { return -5; }
int32_t GV_STDCALL gvWndGetValidationRuleLength(HWND, int32_t) { return -5; }
int32_t GV_STDCALL gvWndSetValidationRule(HWND, int32_t, const wchar_t*) { return -5; }
int32_t GV_STDCALL gvWndGetValueListItem(HWND, int32_t, wchar_t*, int32_t, int32_t) { return -5; }
int32_t GV_STDCALL gvWndGetValueListItemLength(HWND, int32_t, int32_t) { return -5; }
int32_t GV_STDCALL gvWndSetValueListItem(HWND, int32_t, const wchar_t*, int32_t) { return -5; }
int32_t GV_STDCALL gvWndClearColumnValues(HWND, int32_t) { return -5; }
int32_t GV_STDCALL gvWndSetColumnExpression(HWND, int32_t, const wchar_t*) { return -5; }
int32_t GV_STDCALL gvWndGetColumnObjectText(HWND, int32_t, wchar_t*, int32_t) { return -5; }
int32_t GV_STDCALL gvWndGetColumnObjectTextLength(HWND, int32_t) { return -5; }
int32_t GV_STDCALL gvWndLookupName(HWND, const wchar_t*) { return -5; }
int32_t GV_STDCALL gvWndMoveObjectToBand(HWND, const wchar_t*, const wchar_t*, int32_t) { return -5; }
// The transaction texts come in eight sets of the same shape, each with a getter, a length and a
// setter. Only the number at the end of the name tells them apart, so a change to one signature
// normally belongs in all eight.
int32_t GV_STDCALL gvWndGetTransactionText1(HWND, wchar_t*, int32_t) { return -5; }
int32_t GV_STDCALL gvWndGetTransactionTextLength1(HWND) { return -5; }
int32_t GV_STDCALL gvWndSetTransactionText1(HWND, const wchar_t*) { return -5; }
int32_t GV_STDCALL gvWndGetTransactionText2(HWND, wchar_t*, int32_t) { return -5; }
int32_t GV_STDCALL gvWndGetTransactionTextLength2(HWND) { return -5; }
int32_t GV_STDCALL gvWndSetTransactionText2(HWND, const wchar_t*) { return -5; }
int32_t GV_STDCALL gvWndGetTransactionText3(HWND, wchar_t*, int32_t) { return -5; }
int32_t GV_STDCALL gvWndGetTransactionTextLength3(HWND) { return -5; }
int32_t GV_STDCALL gvWndSetTransactionText3(HWND, const wchar_t*) { return -5; }
int32_t GV_STDCALL gvWndGetTransactionText4(HWND, wchar_t*, int32_t) { return -5; }
int32_t GV_STDCALL gvWndGetTransactionTextLength4(HWND) { return -5; }
int32_t GV_STDCALL gvWndSetTransactionText4(HWND, const wchar_t*) { return -5; }
int32_t GV_STDCALL gvWndGetTransactionText5(HWND, wchar_t*, int32_t) { return -5; }
int32_t GV_STDCALL gvWndGetTransactionTextLength5(HWND) { return -5; }
int32_t GV_STDCALL gvWndSetTransactionText5(HWND, const wchar_t*) { return -5; }
int32_t GV_STDCALL gvWndGetTransactionText6(HWND, wchar_t*, int32_t) { return -5; }
int32_t GV_STDCALL gvWndGetTransactionTextLength6(HWND) { return -5; }
int32_t GV_STDCALL gvWndSetTransactionText6(HWND, const wchar_t*) { return -5; }
int32_t GV_STDCALL gvWndGetTransactionText7(HWND, wchar_t*, int32_t) { return -5; }
int32_t GV_STDCALL gvWndGetTransactionTextLength7(HWND) { return -5; }
int32_t GV_STDCALL gvWndSetTransactionText7(HWND, const wchar_t*) { return -5; }
int32_t GV_STDCALL gvWndGetTransactionText8(HWND, wchar_t*, int32_t) { return -5; }
int32_t GV_STDCALL gvWndGetTransactionTextLength8(HWND) { return -5; }
int32_t GV_STDCALL gvWndSetTransactionText8(HWND, const wchar_t*) { return -5; }
int32_t GV_STDCALL gvWndGetTableText(HWND, wchar_t*, int32_t) { return -5; }
int32_t GV_STDCALL gvWndGetTableTextLength(HWND) { return -5; }
int32_t GV_STDCALL gvWndEndDbRequest(HWND) { return -5; }
int32_t GV_STDCALL gvWndSetTransaction(HWND, void*) { return -5; }
int32_t GV_STDCALL gvWndResetTransaction(HWND) { return -5; }
int32_t GV_STDCALL gvWndRetrieve(HWND, int32_t, void*) { return -5; }
int32_t GV_STDCALL gvWndResetUpdate(HWND) { return -5; }
int32_t GV_STDCALL gvWndGroupCalc(HWND) { return -5; }
// No block is handed out, so after a -5 there is nothing for the caller to free, and the pointer
// and size must not be used.
int32_t GV_STDCALL gvWndGetChanges(HWND, void**, int32_t, int32_t*) { return -5; }
int32_t GV_STDCALL gvWndSetChanges(HWND, const void*, int32_t) { return -5; }
int32_t GV_STDCALL gvWndShareData(HWND, HWND) { return -5; }
int32_t GV_STDCALL gvWndShareDataOff(HWND) { return -5; }
int32_t GV_STDCALL gvWndRowsDiscard(HWND, int32_t, int32_t, int32_t) { return -5; }
// Neither window's rows are touched, so a caller that gets -5 can go on treating source and target
// as they were.
int32_t GV_STDCALL gvWndRowsTransfer(HWND, int32_t, int32_t, int32_t, HWND, int32_t, int32_t, int32_t) { return -5; }
int32_t GV_STDCALL gvWndSetDetailHeight(HWND, int32_t, int32_t, int32_t) { return -5; }
int32_t GV_STDCALL gvWndOleActivateCell(HWND, int32_t, int32_t, int32_t) { return -5; }
int32_t GV_STDCALL gvWndSaveToStorage(HWND, void*, int32_t) { return -5; }
int32_t GV_STDCALL gvWndSaveToMemoryImage(HWND, void**, int32_t*) { return -5; }
// Both the report and the instance outputs stay unwritten; the caller may use them only after a
// success code.
int32_t GV_STDCALL gvWndCreateFromMemoryImage(HWND, const void*, void*, int32_t, void**, GVInstance**) { return -5; }
int32_t GV_STDCALL gvWndLoadAnsiData(void*, HWND) { return -5; }
int32_t GV_STDCALL gvLoadAnsiData(void*, GVInstance*) { return -5; }
int32_t GV_STDCALL gvWndGenerateXHTML(HWND, void*) { return -5; }
int32_t GV_STDCALL gvWndGenerateHTMLParts(HWND, void*, void*, void*, void*, void*, void*, void*) { return -5; }
int32_t GV_STDCALL gvWndGenerateTextMode2(HWND, void*, void*, void*, void*) { return -5; }
int32_t GV_STDCALL gvWndApplyWebContext(HWND, void*) { return -5; }
// Null stands for no hook, so the result has to be tested before it is called through.
void* GV_STDCALL gvWndGetExternalFunctionHook(HWND) { return nullptr; }
int32_t GV_STDCALL gvWndCrosstabDialog(HWND) { return -5; }
int32_t GV_STDCALL gvWndExpressionDialog(HWND, HWND, int32_t, void*, int32_t) { return -5; }
int32_t GV_STDCALL gvWndExpressionDialogAlt(HWND, HWND, int32_t, void*, int32_t) { return -5; }
int32_t GV_STDCALL gvWndSetStyle(HWND, uint32_t) { return -5; }
// With no return value, this call gives its caller no sign of whether the mode changed.
void GV_STDCALL gvWndSetDisplayMode(HWND, int32_t) {  }
GVInstance* GV_STDCALL gvWndGetInstance(HWND) { return nullptr; }
// A caller must test for null before reading any event argument through this pointer.
void* GV_STDCALL gvGetInstanceAddress(HWND, GVInstance*) { return nullptr; }
int32_t GV_STDCALL gvWndSetSwitch(HWND, int32_t) { return -5; }
int32_t GV_STDCALL gvWndSetHostWord(HWND, int32_t) { return -5; }
int32_t GV_STDCALL gvSetInstanceWord(GVInstance*, int32_t) { return -5; }
int32_t GV_STDCALL gvWndSetNotifyWords(int32_t, HWND, int32_t, uint32_t, GVInstance*) { return -5; }
int32_t GV_STDCALL gvWndGetAuxWord(HWND) { return -5; }
int32_t GV_STDCALL gvWndGetReportCounterA(HWND) { return -5; }
int32_t GV_STDCALL gvWndGetReportCounterB(HWND) { return -5; }
wchar_t* GV_STDCALL gvWndGetHostText(HWND) { return nullptr; }
// The -5 is neither of the two values of a bit. As it is nonzero, a plain truth test would take it
// for a set bit, so callers should compare with 1.
int32_t GV_STDCALL gvGetInstanceBit7(GVInstance*) { return -5; }
int32_t GV_STDCALL gvWndSetBufferText(HWND, const wchar_t*) { return -5; }
int32_t GV_STDCALL gvWndFreeBlock(HWND, void*) { return -5; }
int32_t GV_STDCALL gvWndStub(HWND, int32_t) { return -5; }
// The body is empty: the instance and all it holds are left as they were.
void GV_STDCALL gvReleaseRuntime(GVInstance*) {  }
int32_t GV_STDCALL gvReportStyleCode(void*) { return -5; }
HWND GV_STDCALL gvReportControlWindow(void*) { return nullptr; }
int32_t GV_STDCALL gvWndGetLayoutWidthPixels(HWND) { return -5; }
int32_t GV_STDCALL gvExtendBufferToRow(void*, GVInstance*, void*, int32_t) { return -5; }
// The -5 is a failure value and not an order. Read as a sort callback's answer it would put the
// first object before the second for (a, b) and for (b, a) alike, so it must not be handed to a
// sort.
int32_t GV_STDCALL gvCompareColumnObjects(const void*, const void*) { return -5; }
