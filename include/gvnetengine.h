/* gvnetengine.dll: what a host calls.
 *
 * A host reaches the engine through five function-table factories exported by ordinal
 * (100-104), through the window-handle entry points, the loaders and a few host entry
 * points exported by name, and through the records below, whose layouts are part of the
 * interface. Every slot and entry point uses the standard call (the callee removes the
 * arguments) and takes 32-bit arguments; texts are zero-terminated UTF-16. A table slot
 * takes its object first and returns 1 when it carried out the call, 0 when its handle
 * named nothing, with the operation's result in its last argument, unless its comment
 * says otherwise. The deleting destructors are member functions (this in ECX).
 *
 * Handles: a GVInstance pointer is an instance handle, made by a loader or a create slot
 * and destroyed by external slot 15; a control window holds its instance in window word
 * 0. A handle that is no live instance counts as a null handle.
 */
#ifndef GVNETENGINE_H
#define GVNETENGINE_H

#include <windows.h>

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#ifdef __cplusplus
extern "C" {
#endif

#define GV_STDCALL __stdcall
#if defined(__GNUC__)
#define GV_THISCALL __attribute__((thiscall))
#else
#define GV_THISCALL __thiscall
#endif

#ifdef __cplusplus
#define GV_STATIC_ASSERT(condition, message) static_assert(condition, message)
#else
#define GV_STATIC_ASSERT(condition, message) _Static_assert(condition, message)
#endif

/* Opaque handles. */
typedef struct GVInstance GVInstance;

/* ==== result codes ======================================================== */

/* Codes of the window-handle entry points, passed on by the slots. */
#define GV_OK 0
#define GV_ERR_ROW (-1)          /* row out of range */
#define GV_ERR_COLUMN (-2)       /* column out of range, or refused for the style */
#define GV_ERR_NO_CURRENT (-3)   /* no current row or item */
#define GV_ERR_NO_OBJECT (-4)    /* the column has no object */
#define GV_ERR_NOT_REPORT (-5)   /* not a report control, window-less, or a null pointer */
#define GV_ERR_NOT_FOUND (-6)    /* object not found */
#define GV_ERR_EXPRESSION (-7)   /* an expression does not compile */
#define GV_ERR_CANCELLED (-9)    /* a dialog was cancelled or failed */
#define GV_ERR_INDEX (-15)       /* index out of range */
/* What a semantic slot stores for a null instance handle. */
#define GV_ERR_NO_INSTANCE (-13)
/* What a slot whose operation is not built stores (print slots store -1). */
#define GV_ERR_NOT_BUILT (-5)

/* ==== records that cross the edge ========================================= */

/* ==== semantic function table (CreateSemanticFunctions, ordinal 101) ======= */

/* ==== external function table (CreateExternalFunctions, ordinal 100) ======= */

/* ==== transaction function table (GV_CreateTransactionFunctions, 102) ====== */

/* ==== graph function tables (ordinals 103 and 104) ========================= */

/* ==== IGridvaleFunctions ==================================================== */

/* The static Gridvale functions object: row and item access on an instance for a
 * component outside the engine (gvGetGridvaleFunctions gives it). No reference count:
 * AddRef and Release answer 1 and the object is never freed. Results are COM codes:
 * S_OK, E_FAIL for a null instance or a failed operation, E_NOINTERFACE. The EmptyN
 * slots take their stated number of values and do nothing (S_OK). */
typedef struct IGridvaleFunctions IGridvaleFunctions;
typedef struct IGridvaleFunctionsVtbl {
  HRESULT(GV_STDCALL* QueryInterface)(IGridvaleFunctions* self, const IID* iid, void** object); /* 0 */
  ULONG(GV_STDCALL* AddRef)(IGridvaleFunctions* self); /* 1 */
  ULONG(GV_STDCALL* Release)(IGridvaleFunctions* self); /* 2 */
  HRESULT(GV_STDCALL* IsItemNull)(IGridvaleFunctions* self, GVInstance* instance, int32_t row, int32_t column, int32_t buffer, int32_t original, int32_t* isNull); /* 3: -1 null, 0 not */
  HRESULT(GV_STDCALL* Empty4)(IGridvaleFunctions* self, int32_t, int32_t, int32_t, int32_t); /* 4 */
  HRESULT(GV_STDCALL* InsertRow)(IGridvaleFunctions* self, GVInstance* instance, int32_t beforeRow, int32_t second, int32_t* newRow); /* 5 */
  HRESULT(GV_STDCALL* DeleteRow)(IGridvaleFunctions* self, GVInstance* instance, int32_t row, int32_t second); /* 6 */
  HRESULT(GV_STDCALL* ColumnCount)(IGridvaleFunctions* self, GVInstance* instance, int32_t* count); /* 7 */
  HRESULT(GV_STDCALL* SetItemStatus)(IGridvaleFunctions* self, GVInstance* instance, int32_t row, int32_t column, int32_t buffer, int32_t status); /* 8 */
  HRESULT(GV_STDCALL* Empty9)(IGridvaleFunctions* self, int32_t); /* 9 */
  HRESULT(GV_STDCALL* Empty10)(IGridvaleFunctions* self, int32_t); /* 10 */
  HRESULT(GV_STDCALL* Empty11)(IGridvaleFunctions* self, int32_t, int32_t); /* 11 */
  HRESULT(GV_STDCALL* Empty12)(IGridvaleFunctions* self, int32_t, int32_t); /* 12 */
  HRESULT(GV_STDCALL* Empty13)(IGridvaleFunctions* self, int32_t, int32_t, int32_t, int32_t); /* 13 */
  HRESULT(GV_STDCALL* Empty14)(IGridvaleFunctions* self, int32_t); /* 14 */
  HRESULT(GV_STDCALL* SetItemDouble)(IGridvaleFunctions* self, GVInstance* instance, int32_t row, int32_t column, int32_t buffer, double value); /* 15: the value by value */
  HRESULT(GV_STDCALL* Empty16)(IGridvaleFunctions* self, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t); /* 16 */
  HRESULT(GV_STDCALL* Empty17)(IGridvaleFunctions* self, int32_t, int32_t, int32_t, int32_t, int32_t); /* 17 */
  HRESULT(GV_STDCALL* SetItemString)(IGridvaleFunctions* self, GVInstance* instance, int32_t row, int32_t column, int32_t buffer, const wchar_t* text); /* 18 */
  HRESULT(GV_STDCALL* RowCount)(IGridvaleFunctions* self, GVInstance* instance, int32_t* count); /* 19 */
  HRESULT(GV_STDCALL* FilteredCount)(IGridvaleFunctions* self, GVInstance* instance, int32_t* count); /* 20 */
  HRESULT(GV_STDCALL* DeletedCount)(IGridvaleFunctions* self, GVInstance* instance, int32_t* count); /* 21 */
  HRESULT(GV_STDCALL* GetItemString)(IGridvaleFunctions* self, GVInstance* instance, int32_t row, int32_t column, int32_t buffer, int32_t original, BSTR* text); /* 22: freed with SysFreeString */
  HRESULT(GV_STDCALL* Empty23)(IGridvaleFunctions* self, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t); /* 23 */
  HRESULT(GV_STDCALL* Empty24)(IGridvaleFunctions* self, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t); /* 24 */
  HRESULT(GV_STDCALL* Empty25)(IGridvaleFunctions* self, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t); /* 25 */
  HRESULT(GV_STDCALL* GetItemStatus)(IGridvaleFunctions* self, GVInstance* instance, int32_t row, int32_t column, int32_t buffer, int16_t* status); /* 26 */
  HRESULT(GV_STDCALL* GetColumnTypeCode)(IGridvaleFunctions* self, GVInstance* instance, int32_t column, int16_t* code); /* 27 */
  HRESULT(GV_STDCALL* GetColumnNumber)(IGridvaleFunctions* self, GVInstance* instance, const wchar_t* name, int32_t* number); /* 28 */
  HRESULT(GV_STDCALL* Empty29)(IGridvaleFunctions* self, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t); /* 29 */
} IGridvaleFunctionsVtbl;
struct IGridvaleFunctions { const IGridvaleFunctionsVtbl* lpVtbl; };
GV_STATIC_ASSERT(sizeof(IGridvaleFunctionsVtbl) == 30 * sizeof(void*), "30 slots");
/* The interface id {A0BDF675-0B33-491E-B987-ED428F74D209}. */
static const IID IID_IGridvaleFunctions = {
    0xA0BDF675, 0x0B33, 0x491E, {0xB9, 0x87, 0xED, 0x42, 0x8F, 0x74, 0xD2, 0x09}};
/* The reserved slots, which do nothing. */
#define GV_GRIDVALE_FUNCTIONS_EMPTY_SLOTS 4, 9, 10, 11, 12, 13, 14, 16, 17, 23, 24, 25, 29

/* ==== window-handle entry points (by name, from ordinal 200) =============== */

/* Entry points keyed by a control window (or, where named, an instance or the report
 * object), exported by name at these ordinals. A window that is no report control gives
 * -5 unless the comment says otherwise; results of the engine's operations pass through.
 * The memory-image, storage, HTML, text, OLE, crosstab and expression-dialog entry
 * points are stubs until their issues: they give -5 (gvWndGenerateTextMode2 -1,
 * gvWndCrosstabDialog 0) and change nothing. */
/* new pool string: the object's name (at most 390 characters), "#index", or "gridvale" */
#define GV_ORDINAL_gvGetObjectName 200
typedef wchar_t*(GV_STDCALL* GV_PFN_gvGetObjectName)(GVInstance*, void*, int32_t);
/* 0; -5 bad window or null out pointer; the name is a new pool string */
#define GV_ORDINAL_gvWndGetObjectAtPoint 201
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetObjectAtPoint)(HWND, int32_t, int32_t, wchar_t**, int32_t*);
/* 1 when a row lies at the point, else 0 */
#define GV_ORDINAL_gvWndRowColumnAtPoint 202
typedef int32_t(GV_STDCALL* GV_PFN_gvWndRowColumnAtPoint)(HWND, int32_t, int32_t, int32_t*, int16_t*);
/* 1 when no object lies at the point, 0 when one does (0 for a bad window) */
#define GV_ORDINAL_gvWndObjectAtPoint 203
typedef int32_t(GV_STDCALL* GV_PFN_gvWndObjectAtPoint)(HWND, int32_t, int32_t);
/* 0; -5; -6 no object of that name; point: two words, made relative to the object */
#define GV_ORDINAL_gvWndPointToObject 204
typedef int32_t(GV_STDCALL* GV_PFN_gvWndPointToObject)(HWND, const wchar_t*, int32_t*, int32_t);
/* 1; -5; the text needs room for 40 characters */
#define GV_ORDINAL_gvWndGetBandAtPointer 205
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetBandAtPointer)(HWND, wchar_t*);
/* 1; -5; the text needs room for 430 characters */
#define GV_ORDINAL_gvWndGetObjectAtPointer 206
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetObjectAtPointer)(HWND, wchar_t*);
/* 0; -2; -5 */
#define GV_ORDINAL_gvWndAutoSizeColumn 207
typedef int32_t(GV_STDCALL* GV_PFN_gvWndAutoSizeColumn)(HWND, int32_t, int32_t, int32_t, const wchar_t*);
/* the control's answer; 0 when the window is no report control */
#define GV_ORDINAL_gvWndSendMessage 208
typedef LRESULT(GV_STDCALL* GV_PFN_gvWndSendMessage)(HWND, UINT, WPARAM, LPARAM);
/* 0; -5 */
#define GV_ORDINAL_gvSetLibraryList 209
typedef int32_t(GV_STDCALL* GV_PFN_gvSetLibraryList)(GVInstance*, const wchar_t* const*, int32_t);
/* 0; -7 does not compile; -5 */
#define GV_ORDINAL_gvWndCheckExpression 210
typedef int32_t(GV_STDCALL* GV_PFN_gvWndCheckExpression)(HWND, const wchar_t*);
/* 1 accepted; 0 unknown or clashing (reference: GVDataReference) */
#define GV_ORDINAL_gvParseDataDesignator 211
typedef int32_t(GV_STDCALL* GV_PFN_gvParseDataDesignator)(void*, void*, const wchar_t*);
/* 0; -5: stores the answer to the notification being handled */
#define GV_ORDINAL_gvWndSetOwnerValue 212
typedef int32_t(GV_STDCALL* GV_PFN_gvWndSetOwnerValue)(HWND, int32_t, GVInstance*);
/* options taken as 16 bits; text: a new pool string */
#define GV_ORDINAL_gvWndGetItemString 213
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetItemString)(HWND, int32_t, int32_t, int32_t, int32_t, wchar_t**, int32_t*);
/* options taken as 32 bits */
#define GV_ORDINAL_gvWndGetItemStringAlt 214
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetItemStringAlt)(HWND, int32_t, int32_t, int32_t, int32_t, wchar_t**, int32_t*);
#define GV_ORDINAL_gvWndGetItemStringEx 215
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetItemStringEx)(HWND, int32_t, int32_t, wchar_t**, int32_t, int32_t, int32_t, int32_t*, void*, int32_t);
/* value: a double */
#define GV_ORDINAL_gvWndGetItemValue 216
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetItemValue)(HWND, int32_t, int32_t, void*, int32_t, int32_t);
/* value: a 12-byte date-time */
#define GV_ORDINAL_gvWndGetItemDate 217
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetItemDate)(HWND, int32_t, int32_t, void*, int32_t, int32_t);
/* value: a 16-byte decimal */
#define GV_ORDINAL_gvWndGetItemDecimal 218
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetItemDecimal)(HWND, int32_t, int32_t, void*, int32_t, int32_t);
#define GV_ORDINAL_gvWndGetItemLength 219
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetItemLength)(HWND, int32_t, int32_t, int32_t, int32_t);
#define GV_ORDINAL_gvWndGetItemLengthAlt 220
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetItemLengthAlt)(HWND, int32_t, int32_t, int32_t, int32_t);
#define GV_ORDINAL_gvWndGetItemStatus 221
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetItemStatus)(HWND, int32_t, int32_t, int32_t);
#define GV_ORDINAL_gvWndGetColumnType 222
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetColumnType)(HWND, int32_t);
#define GV_ORDINAL_gvWndGetColumnValueKind 223
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetColumnValueKind)(HWND, int32_t);
#define GV_ORDINAL_gvWndSetItemString 224
typedef int32_t(GV_STDCALL* GV_PFN_gvWndSetItemString)(HWND, int32_t, int32_t, const wchar_t*);
#define GV_ORDINAL_gvWndSetItemDouble 225
typedef int32_t(GV_STDCALL* GV_PFN_gvWndSetItemDouble)(HWND, int32_t, int32_t, const double*);
/* value: a 12-byte date-time */
#define GV_ORDINAL_gvWndSetItemDate 226
typedef int32_t(GV_STDCALL* GV_PFN_gvWndSetItemDate)(HWND, int32_t, int32_t, const void*);
/* value: a 16-byte decimal */
#define GV_ORDINAL_gvWndSetItemDecimal 227
typedef int32_t(GV_STDCALL* GV_PFN_gvWndSetItemDecimal)(HWND, int32_t, int32_t, const void*);
#define GV_ORDINAL_gvWndSetItemReal 228
typedef int32_t(GV_STDCALL* GV_PFN_gvWndSetItemReal)(HWND, int32_t, int32_t, float);
#define GV_ORDINAL_gvWndSetItemLong 229
typedef int32_t(GV_STDCALL* GV_PFN_gvWndSetItemLong)(HWND, int32_t, int32_t, int32_t);
#define GV_ORDINAL_gvWndSetItemULong 230
typedef int32_t(GV_STDCALL* GV_PFN_gvWndSetItemULong)(HWND, int32_t, int32_t, uint32_t);
#define GV_ORDINAL_gvWndSetItemNull 231
typedef int32_t(GV_STDCALL* GV_PFN_gvWndSetItemNull)(HWND, int32_t, int32_t);
#define GV_ORDINAL_gvWndSetItemStatus 232
typedef int32_t(GV_STDCALL* GV_PFN_gvWndSetItemStatus)(HWND, int32_t, int32_t, int32_t, int32_t);
#define GV_ORDINAL_gvWndRowId 233
typedef int32_t(GV_STDCALL* GV_PFN_gvWndRowId)(HWND, int32_t, int32_t);
#define GV_ORDINAL_gvWndRowFromId 234
typedef int32_t(GV_STDCALL* GV_PFN_gvWndRowFromId)(HWND, int32_t, int32_t);
#define GV_ORDINAL_gvWndNextModifiedRow 235
typedef int32_t(GV_STDCALL* GV_PFN_gvWndNextModifiedRow)(HWND, int32_t, int32_t);
#define GV_ORDINAL_gvWndFindRow 236
typedef int32_t(GV_STDCALL* GV_PFN_gvWndFindRow)(HWND, const wchar_t*, int32_t, int32_t);
#define GV_ORDINAL_gvWndFindGroupChange 237
typedef int32_t(GV_STDCALL* GV_PFN_gvWndFindGroupChange)(HWND, int32_t, int32_t);
#define GV_ORDINAL_gvWndFindRequired 238
typedef int32_t(GV_STDCALL* GV_PFN_gvWndFindRequired)(HWND, int32_t, int32_t*, int32_t*, wchar_t**, int32_t);
#define GV_ORDINAL_gvWndGetCurrentPosition 239
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetCurrentPosition)(HWND, int32_t*, int32_t*);
/* the number, or with the flag the name (a pointer) */
#define GV_ORDINAL_gvWndCurrentColumn 240
typedef int32_t(GV_STDCALL* GV_PFN_gvWndCurrentColumn)(HWND, int32_t);
#define GV_ORDINAL_gvWndSetCurrentCell 241
typedef int32_t(GV_STDCALL* GV_PFN_gvWndSetCurrentCell)(HWND, int32_t, int32_t);
#define GV_ORDINAL_gvWndGetEditText 242
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetEditText)(HWND, wchar_t*, int32_t);
#define GV_ORDINAL_gvWndGetEditTextLength 243
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetEditTextLength)(HWND);
#define GV_ORDINAL_gvWndSetEditText 244
typedef int32_t(GV_STDCALL* GV_PFN_gvWndSetEditText)(HWND, const wchar_t*);
#define GV_ORDINAL_gvWndGetValidationRule 245
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetValidationRule)(HWND, int32_t, wchar_t*, int32_t);
#define GV_ORDINAL_gvWndGetValidationRuleLength 246
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetValidationRuleLength)(HWND, int32_t);
#define GV_ORDINAL_gvWndSetValidationRule 247
typedef int32_t(GV_STDCALL* GV_PFN_gvWndSetValidationRule)(HWND, int32_t, const wchar_t*);
#define GV_ORDINAL_gvWndGetValueListItem 248
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetValueListItem)(HWND, int32_t, wchar_t*, int32_t, int32_t);
#define GV_ORDINAL_gvWndGetValueListItemLength 249
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetValueListItemLength)(HWND, int32_t, int32_t);
#define GV_ORDINAL_gvWndSetValueListItem 250
typedef int32_t(GV_STDCALL* GV_PFN_gvWndSetValueListItem)(HWND, int32_t, const wchar_t*, int32_t);
#define GV_ORDINAL_gvWndClearColumnValues 251
typedef int32_t(GV_STDCALL* GV_PFN_gvWndClearColumnValues)(HWND, int32_t);
#define GV_ORDINAL_gvWndSetColumnExpression 252
typedef int32_t(GV_STDCALL* GV_PFN_gvWndSetColumnExpression)(HWND, int32_t, const wchar_t*);
#define GV_ORDINAL_gvWndGetColumnObjectText 253
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetColumnObjectText)(HWND, int32_t, wchar_t*, int32_t);
#define GV_ORDINAL_gvWndGetColumnObjectTextLength 254
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetColumnObjectTextLength)(HWND, int32_t);
#define GV_ORDINAL_gvWndLookupName 255
typedef int32_t(GV_STDCALL* GV_PFN_gvWndLookupName)(HWND, const wchar_t*);
#define GV_ORDINAL_gvWndMoveObjectToBand 256
typedef int32_t(GV_STDCALL* GV_PFN_gvWndMoveObjectToBand)(HWND, const wchar_t*, const wchar_t*, int32_t);
#define GV_ORDINAL_gvWndGetTransactionText1 257
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetTransactionText1)(HWND, wchar_t*, int32_t);
#define GV_ORDINAL_gvWndGetTransactionTextLength1 258
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetTransactionTextLength1)(HWND);
#define GV_ORDINAL_gvWndSetTransactionText1 259
typedef int32_t(GV_STDCALL* GV_PFN_gvWndSetTransactionText1)(HWND, const wchar_t*);
#define GV_ORDINAL_gvWndGetTransactionText2 260
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetTransactionText2)(HWND, wchar_t*, int32_t);
#define GV_ORDINAL_gvWndGetTransactionTextLength2 261
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetTransactionTextLength2)(HWND);
#define GV_ORDINAL_gvWndSetTransactionText2 262
typedef int32_t(GV_STDCALL* GV_PFN_gvWndSetTransactionText2)(HWND, const wchar_t*);
#define GV_ORDINAL_gvWndGetTransactionText3 263
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetTransactionText3)(HWND, wchar_t*, int32_t);
#define GV_ORDINAL_gvWndGetTransactionTextLength3 264
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetTransactionTextLength3)(HWND);
#define GV_ORDINAL_gvWndSetTransactionText3 265
typedef int32_t(GV_STDCALL* GV_PFN_gvWndSetTransactionText3)(HWND, const wchar_t*);
#define GV_ORDINAL_gvWndGetTransactionText4 266
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetTransactionText4)(HWND, wchar_t*, int32_t);
#define GV_ORDINAL_gvWndGetTransactionTextLength4 267
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetTransactionTextLength4)(HWND);
#define GV_ORDINAL_gvWndSetTransactionText4 268
typedef int32_t(GV_STDCALL* GV_PFN_gvWndSetTransactionText4)(HWND, const wchar_t*);
#define GV_ORDINAL_gvWndGetTransactionText5 269
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetTransactionText5)(HWND, wchar_t*, int32_t);
#define GV_ORDINAL_gvWndGetTransactionTextLength5 270
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetTransactionTextLength5)(HWND);
#define GV_ORDINAL_gvWndSetTransactionText5 271
typedef int32_t(GV_STDCALL* GV_PFN_gvWndSetTransactionText5)(HWND, const wchar_t*);
#define GV_ORDINAL_gvWndGetTransactionText6 272
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetTransactionText6)(HWND, wchar_t*, int32_t);
#define GV_ORDINAL_gvWndGetTransactionTextLength6 273
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetTransactionTextLength6)(HWND);
#define GV_ORDINAL_gvWndSetTransactionText6 274
typedef int32_t(GV_STDCALL* GV_PFN_gvWndSetTransactionText6)(HWND, const wchar_t*);
#define GV_ORDINAL_gvWndGetTransactionText7 275
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetTransactionText7)(HWND, wchar_t*, int32_t);
#define GV_ORDINAL_gvWndGetTransactionTextLength7 276
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetTransactionTextLength7)(HWND);
#define GV_ORDINAL_gvWndSetTransactionText7 277
typedef int32_t(GV_STDCALL* GV_PFN_gvWndSetTransactionText7)(HWND, const wchar_t*);
#define GV_ORDINAL_gvWndGetTransactionText8 278
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetTransactionText8)(HWND, wchar_t*, int32_t);
#define GV_ORDINAL_gvWndGetTransactionTextLength8 279
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetTransactionTextLength8)(HWND);
#define GV_ORDINAL_gvWndSetTransactionText8 280
typedef int32_t(GV_STDCALL* GV_PFN_gvWndSetTransactionText8)(HWND, const wchar_t*);
#define GV_ORDINAL_gvWndGetTableText 281
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetTableText)(HWND, wchar_t*, int32_t);
#define GV_ORDINAL_gvWndGetTableTextLength 282
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetTableTextLength)(HWND);
#define GV_ORDINAL_gvWndEndDbRequest 283
typedef int32_t(GV_STDCALL* GV_PFN_gvWndEndDbRequest)(HWND);
#define GV_ORDINAL_gvWndSetTransaction 284
typedef int32_t(GV_STDCALL* GV_PFN_gvWndSetTransaction)(HWND, void*);
#define GV_ORDINAL_gvWndResetTransaction 285
typedef int32_t(GV_STDCALL* GV_PFN_gvWndResetTransaction)(HWND);
#define GV_ORDINAL_gvWndRetrieve 286
typedef int32_t(GV_STDCALL* GV_PFN_gvWndRetrieve)(HWND, int32_t, void*);
#define GV_ORDINAL_gvWndResetUpdate 287
typedef int32_t(GV_STDCALL* GV_PFN_gvWndResetUpdate)(HWND);
#define GV_ORDINAL_gvWndGroupCalc 288
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGroupCalc)(HWND);
#define GV_ORDINAL_gvWndGetChanges 289
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetChanges)(HWND, void**, int32_t, int32_t*);
#define GV_ORDINAL_gvWndSetChanges 290
typedef int32_t(GV_STDCALL* GV_PFN_gvWndSetChanges)(HWND, const void*, int32_t);
#define GV_ORDINAL_gvWndShareData 291
typedef int32_t(GV_STDCALL* GV_PFN_gvWndShareData)(HWND, HWND);
#define GV_ORDINAL_gvWndShareDataOff 292
typedef int32_t(GV_STDCALL* GV_PFN_gvWndShareDataOff)(HWND);
#define GV_ORDINAL_gvWndRowsDiscard 293
typedef int32_t(GV_STDCALL* GV_PFN_gvWndRowsDiscard)(HWND, int32_t, int32_t, int32_t);
#define GV_ORDINAL_gvWndRowsTransfer 294
typedef int32_t(GV_STDCALL* GV_PFN_gvWndRowsTransfer)(HWND, int32_t, int32_t, int32_t, HWND, int32_t, int32_t, int32_t);
#define GV_ORDINAL_gvWndSetDetailHeight 295
typedef int32_t(GV_STDCALL* GV_PFN_gvWndSetDetailHeight)(HWND, int32_t, int32_t, int32_t);
#define GV_ORDINAL_gvWndOleActivateCell 296
typedef int32_t(GV_STDCALL* GV_PFN_gvWndOleActivateCell)(HWND, int32_t, int32_t, int32_t);
#define GV_ORDINAL_gvWndSaveToStorage 297
typedef int32_t(GV_STDCALL* GV_PFN_gvWndSaveToStorage)(HWND, void*, int32_t);
#define GV_ORDINAL_gvWndSaveToMemoryImage 298
typedef int32_t(GV_STDCALL* GV_PFN_gvWndSaveToMemoryImage)(HWND, void**, int32_t*);
#define GV_ORDINAL_gvWndCreateFromMemoryImage 299
typedef int32_t(GV_STDCALL* GV_PFN_gvWndCreateFromMemoryImage)(HWND, const void*, void*, int32_t, void**, GVInstance**);
#define GV_ORDINAL_gvWndLoadAnsiData 300
typedef int32_t(GV_STDCALL* GV_PFN_gvWndLoadAnsiData)(void*, HWND);
#define GV_ORDINAL_gvLoadAnsiData 301
typedef int32_t(GV_STDCALL* GV_PFN_gvLoadAnsiData)(void*, GVInstance*);
#define GV_ORDINAL_gvWndGenerateXHTML 302
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGenerateXHTML)(HWND, void*);
#define GV_ORDINAL_gvWndGenerateHTMLParts 303
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGenerateHTMLParts)(HWND, void*, void*, void*, void*, void*, void*, void*);
#define GV_ORDINAL_gvWndGenerateTextMode2 304
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGenerateTextMode2)(HWND, void*, void*, void*, void*);
#define GV_ORDINAL_gvWndApplyWebContext 305
typedef int32_t(GV_STDCALL* GV_PFN_gvWndApplyWebContext)(HWND, void*);
#define GV_ORDINAL_gvWndGetExternalFunctionHook 306
typedef void*(GV_STDCALL* GV_PFN_gvWndGetExternalFunctionHook)(HWND);
#define GV_ORDINAL_gvWndCrosstabDialog 307
typedef int32_t(GV_STDCALL* GV_PFN_gvWndCrosstabDialog)(HWND);
#define GV_ORDINAL_gvWndExpressionDialog 308
typedef int32_t(GV_STDCALL* GV_PFN_gvWndExpressionDialog)(HWND, HWND, int32_t, void*, int32_t);
#define GV_ORDINAL_gvWndExpressionDialogAlt 309
typedef int32_t(GV_STDCALL* GV_PFN_gvWndExpressionDialogAlt)(HWND, HWND, int32_t, void*, int32_t);
#define GV_ORDINAL_gvWndSetStyle 310
typedef int32_t(GV_STDCALL* GV_PFN_gvWndSetStyle)(HWND, uint32_t);
#define GV_ORDINAL_gvWndSetDisplayMode 311
typedef void(GV_STDCALL* GV_PFN_gvWndSetDisplayMode)(HWND, int32_t);
#define GV_ORDINAL_gvWndGetInstance 312
typedef GVInstance*(GV_STDCALL* GV_PFN_gvWndGetInstance)(HWND);
#define GV_ORDINAL_gvGetInstanceAddress 313
typedef void*(GV_STDCALL* GV_PFN_gvGetInstanceAddress)(HWND, GVInstance*);
#define GV_ORDINAL_gvWndSetSwitch 314
typedef int32_t(GV_STDCALL* GV_PFN_gvWndSetSwitch)(HWND, int32_t);
#define GV_ORDINAL_gvWndSetHostWord 315
typedef int32_t(GV_STDCALL* GV_PFN_gvWndSetHostWord)(HWND, int32_t);
#define GV_ORDINAL_gvSetInstanceWord 316
typedef int32_t(GV_STDCALL* GV_PFN_gvSetInstanceWord)(GVInstance*, int32_t);
#define GV_ORDINAL_gvWndSetNotifyWords 317
typedef int32_t(GV_STDCALL* GV_PFN_gvWndSetNotifyWords)(int32_t, HWND, int32_t, uint32_t, GVInstance*);
#define GV_ORDINAL_gvWndGetAuxWord 318
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetAuxWord)(HWND);
#define GV_ORDINAL_gvWndGetReportCounterA 319
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetReportCounterA)(HWND);
#define GV_ORDINAL_gvWndGetReportCounterB 320
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetReportCounterB)(HWND);
#define GV_ORDINAL_gvWndGetHostText 321
typedef wchar_t*(GV_STDCALL* GV_PFN_gvWndGetHostText)(HWND);
#define GV_ORDINAL_gvGetInstanceBit7 322
typedef int32_t(GV_STDCALL* GV_PFN_gvGetInstanceBit7)(GVInstance*);
#define GV_ORDINAL_gvWndSetBufferText 323
typedef int32_t(GV_STDCALL* GV_PFN_gvWndSetBufferText)(HWND, const wchar_t*);
#define GV_ORDINAL_gvWndFreeBlock 324
typedef int32_t(GV_STDCALL* GV_PFN_gvWndFreeBlock)(HWND, void*);
#define GV_ORDINAL_gvWndStub 325
typedef int32_t(GV_STDCALL* GV_PFN_gvWndStub)(HWND, int32_t);
#define GV_ORDINAL_gvReleaseRuntime 326
typedef void(GV_STDCALL* GV_PFN_gvReleaseRuntime)(GVInstance*);
#define GV_ORDINAL_gvReportStyleCode 327
typedef int32_t(GV_STDCALL* GV_PFN_gvReportStyleCode)(void*);
#define GV_ORDINAL_gvReportControlWindow 328
typedef HWND(GV_STDCALL* GV_PFN_gvReportControlWindow)(void*);
#define GV_ORDINAL_gvWndGetLayoutWidthPixels 329
typedef int32_t(GV_STDCALL* GV_PFN_gvWndGetLayoutWidthPixels)(HWND);
#define GV_ORDINAL_gvExtendBufferToRow 330
typedef int32_t(GV_STDCALL* GV_PFN_gvExtendBufferToRow)(void*, GVInstance*, void*, int32_t);
#define GV_ORDINAL_gvCompareColumnObjects 331
typedef int32_t(GV_STDCALL* GV_PFN_gvCompareColumnObjects)(const void*, const void*);
#define GV_ORDINAL_gvGetGridvaleFunctions 332
typedef IGridvaleFunctions*(GV_STDCALL* GV_PFN_gvGetGridvaleFunctions)(void);

/* ==== loaders and savers (by name, from ordinal 400) ======================= */

/* ==== host entry points (by name, from ordinal 460) ======================== */

#ifdef __cplusplus
}
#endif

/* ==== GvEngineModule: loading the DLL as a host does (C++) ================= */

#ifdef __cplusplus
#include <string>

/* Loads gvnetengine.dll (by default the one beside the calling program) and finds its
 * exports by ordinal or name. The module is freed with the object. */
class GvEngineModule {
 public:
  explicit GvEngineModule(const wchar_t* path = nullptr) {
    std::wstring file = path ? std::wstring(path) : Beside(L"gvnetengine.dll");
    module_ = LoadLibraryExW(file.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!module_) error_ = L"cannot load " + file + L" (" + std::to_wstring(GetLastError()) + L")";
  }
  ~GvEngineModule() {
    if (module_) FreeLibrary(module_);
  }
  GvEngineModule(const GvEngineModule&) = delete;
  GvEngineModule& operator=(const GvEngineModule&) = delete;

  bool Loaded() const { return module_ != nullptr; }
  HMODULE Handle() const { return module_; }
  /* Why the last load or lookup failed, empty when nothing failed. */
  const std::wstring& Error() const { return error_; }

  /* An export by ordinal or by name, null (and Error() set) when it is missing. */
  template <typename Function>
  Function ByOrdinal(unsigned ordinal) {
    return reinterpret_cast<Function>(Find(reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(ordinal)),
                                           L"ordinal " + std::to_wstring(ordinal)));
  }
  template <typename Function>
  Function ByName(const char* name) {
    std::wstring wide(name, name + strlen(name));
    return reinterpret_cast<Function>(Find(name, wide));
  }

 private:
  static std::wstring Beside(const wchar_t* name) {
    wchar_t self[MAX_PATH] = {};
    DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring folder(self, n);
    size_t slash = folder.find_last_of(L"\\/");
    folder = slash == std::wstring::npos ? std::wstring() : folder.substr(0, slash + 1);
    return folder + name;
  }
  FARPROC Find(LPCSTR what, const std::wstring& label) {
    if (!module_) return nullptr;
    FARPROC found = GetProcAddress(module_, what);
    if (!found) error_ = L"the engine has no export " + label;
    return found;
  }

  HMODULE module_ = nullptr;
  std::wstring error_;
};
#endif

#endif /* GVNETENGINE_H */
