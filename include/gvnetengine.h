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

/* Connect and disconnect parameters of the transaction table (slots 1 and 2): the host's
 * image of one transaction. The slots read the texts (a null text counts as empty) and
 * fill the codes and the two texts. */
#pragma pack(push, 1)
typedef struct GVTransactionParams {
  const wchar_t* interfaceName; /* 0 */
  const wchar_t* connectText1;  /* 4: the database */
  const wchar_t* loginName;     /* 8 */
  const wchar_t* loginPassword; /* 12 */
  const wchar_t* serverName;    /* 16 */
  const wchar_t* connectText2;  /* 20: the user id */
  const wchar_t* connectText3;  /* 24: the database password */
  const wchar_t* connectText4;  /* 28 */
  const wchar_t* connectParams; /* 32 */
  uint8_t unused;               /* 36 */
  int32_t status;               /* 37: the record's error code after a failed connect */
  int32_t secondCode;           /* 41: the database's own error number then */
  int32_t thirdCode;            /* 45: always 0 */
  wchar_t message[1024];        /* 49 */
  wchar_t answer[1024];         /* 2097 */
} GVTransactionParams;
#pragma pack(pop)
GV_STATIC_ASSERT(offsetof(GVTransactionParams, interfaceName) == 0, "interface name at 0");
GV_STATIC_ASSERT(offsetof(GVTransactionParams, connectText1) == 4, "first connect text at 4");
GV_STATIC_ASSERT(offsetof(GVTransactionParams, loginName) == 8, "login name at 8");
GV_STATIC_ASSERT(offsetof(GVTransactionParams, loginPassword) == 12, "login password at 12");
GV_STATIC_ASSERT(offsetof(GVTransactionParams, serverName) == 16, "server name at 16");
GV_STATIC_ASSERT(offsetof(GVTransactionParams, connectText2) == 20, "second connect text at 20");
GV_STATIC_ASSERT(offsetof(GVTransactionParams, connectText3) == 24, "third connect text at 24");
GV_STATIC_ASSERT(offsetof(GVTransactionParams, connectText4) == 28, "fourth connect text at 28");
GV_STATIC_ASSERT(offsetof(GVTransactionParams, connectParams) == 32, "connect parameters at 32");
GV_STATIC_ASSERT(offsetof(GVTransactionParams, unused) == 36, "unused byte at 36");
GV_STATIC_ASSERT(offsetof(GVTransactionParams, status) == 37, "status at 37");
GV_STATIC_ASSERT(offsetof(GVTransactionParams, secondCode) == 41, "second code at 41");
GV_STATIC_ASSERT(offsetof(GVTransactionParams, thirdCode) == 45, "third code at 45");
GV_STATIC_ASSERT(offsetof(GVTransactionParams, message) == 49, "message at 49");
GV_STATIC_ASSERT(offsetof(GVTransactionParams, answer) == 2097, "answer at 2097");
GV_STATIC_ASSERT(sizeof(GVTransactionParams) == 4145, "4145 bytes");

/* Window creation record that external slot 66 prepares for a host-created control
 * (six 32-bit words, the caller's). */
#pragma pack(push, 1)
typedef struct GVCreateRecord {
  const wchar_t* className; /* 0: set to the engine's class */
  uint32_t style;           /* 4 */
  uint32_t exStyle;         /* 8 */
  void* createParam;        /* 12: the instance when it was 0 */
  int32_t reserved5;        /* 16: cleared */
  int32_t reserved6;        /* 20: cleared */
} GVCreateRecord;
#pragma pack(pop)
GV_STATIC_ASSERT(offsetof(GVCreateRecord, className) == 0, "class name at 0");
GV_STATIC_ASSERT(offsetof(GVCreateRecord, style) == 4, "style at 4");
GV_STATIC_ASSERT(offsetof(GVCreateRecord, exStyle) == 8, "extended style at 8");
GV_STATIC_ASSERT(offsetof(GVCreateRecord, createParam) == 12, "creation parameter at 12");
GV_STATIC_ASSERT(offsetof(GVCreateRecord, reserved5) == 16, "word 5 at 16");
GV_STATIC_ASSERT(offsetof(GVCreateRecord, reserved6) == 20, "word 6 at 20");
GV_STATIC_ASSERT(sizeof(GVCreateRecord) == 24, "24 bytes");

/* ==== semantic function table (CreateSemanticFunctions, ordinal 101) ======= */

/* ==== external function table (CreateExternalFunctions, ordinal 100) ======= */

/* The host's general entry points: creating and freeing instances and control windows,
 * pool blocks, library entry lists, lengths of the texts the semantic table copies, and
 * instance settings. The instance is resolved to its report where a slot needs one; a null
 * handle (or one that is no live instance) makes the slot return 0 and, where its result
 * argument is a code or a length, store GV_ERR_NOT_REPORT (-5) there. */
typedef struct IKX_GV_ExternalFunctions IKX_GV_ExternalFunctions;
typedef struct IKX_GV_ExternalFunctionsVtbl {
  int32_t(GV_STDCALL* Release)(IKX_GV_ExternalFunctions* self);                           /* 0 */
  void*(GV_THISCALL* DeletingDestructor)(IKX_GV_ExternalFunctions* self, uint32_t flags); /* 1 */
  int32_t(GV_STDCALL* CreateControlEx)(IKX_GV_ExternalFunctions* self, uint32_t exStyle,
                                       const wchar_t* className, const wchar_t* title,
                                       uint32_t style, int32_t x, int32_t y, int32_t width,
                                       int32_t height, HWND parent, int32_t id, int32_t ignored,
                                       GVInstance* instance, HWND* outWindow); /* 2 */
  int32_t(GV_STDCALL* CreateControl)(IKX_GV_ExternalFunctions* self, const wchar_t* className,
                                     const wchar_t* title, uint32_t style, int32_t x, int32_t y,
                                     int32_t width, int32_t height, HWND parent, int32_t menuOrId,
                                     int32_t ignored, GVInstance* instance,
                                     HWND* outWindow); /* 3 */
  int32_t(GV_STDCALL* IsValidInstance)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                       int32_t ignored1, int32_t ignored2,
                                       int32_t ignored3); /* 4 */
  int32_t(GV_STDCALL* LoadAnsiReportData)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                          void* storage); /* 5 */
  int32_t(GV_STDCALL* SetInstanceHostWord)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                           int32_t value); /* 6 */
  int32_t(GV_STDCALL* CreateFromLibrary)(IKX_GV_ExternalFunctions* self,
                                         const wchar_t* const* libraries, int32_t count,
                                         const wchar_t* entry, void* context,
                                         GVInstance** outInstance); /* 7 */
  int32_t(GV_STDCALL* CreateFromReportFile)(IKX_GV_ExternalFunctions* self, const wchar_t* path,
                                            void* context, GVInstance** outInstance); /* 8 */
  int32_t(GV_STDCALL* Create)(IKX_GV_ExternalFunctions* self, const wchar_t* source,
                              const wchar_t* options, wchar_t* errorText, int32_t flag,
                              GVInstance** outInstance); /* 9 */
  int32_t(GV_STDCALL* IsLiveInstance)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                      HWND window, int32_t* outFlag); /* 10 */
  int32_t(GV_STDCALL* SetOwnerValue)(IKX_GV_ExternalFunctions* self, HWND window,
                                     GVInstance* instance, int32_t value); /* 11 */
  int32_t(GV_STDCALL* ReleaseRuntime)(IKX_GV_ExternalFunctions* self,
                                      GVInstance* instance); /* 12 */
  int32_t(GV_STDCALL* SetNotifyWords)(IKX_GV_ExternalFunctions* self, HWND window,
                                      GVInstance* instance, int32_t word,
                                      int32_t eventMask); /* 13 */
  int32_t(GV_STDCALL* SetLibraryList)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                      const wchar_t* const* paths, int32_t count); /* 14 */
  int32_t(GV_STDCALL* DestroyInstance)(IKX_GV_ExternalFunctions* self,
                                       GVInstance* instance); /* 15 */
  int32_t(GV_STDCALL* SaveIntoLibrary)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                       const wchar_t* library, const wchar_t* entry); /* 16 */
  int32_t(GV_STDCALL* PoolAlloc)(IKX_GV_ExternalFunctions* self, GVInstance* instance, int32_t size,
                                 void** outBlock); /* 17 */
  int32_t(GV_STDCALL* PoolAllocByWindow)(IKX_GV_ExternalFunctions* self, HWND window, int32_t size,
                                         void** outBlock); /* 18 */
  int32_t(GV_STDCALL* PoolFree)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                void* block); /* 19 */
  int32_t(GV_STDCALL* PoolFreeByWindow)(IKX_GV_ExternalFunctions* self, HWND window,
                                        void* block);                                       /* 20 */
  int32_t(GV_STDCALL* PoolFreeIn)(IKX_GV_ExternalFunctions* self, void* pool, void* block); /* 21 */
  int32_t(GV_STDCALL* SyntaxFromDescription)(IKX_GV_ExternalFunctions* self, void* pool,
                                             void* report, const wchar_t* description,
                                             const wchar_t* options,
                                             const wchar_t* secondDescription, const wchar_t* text,
                                             void** outError, wchar_t** outText,
                                             void* context); /* 22 */
  int32_t(GV_STDCALL* SyntaxFromSQLInTransaction)(IKX_GV_ExternalFunctions* self, void* transaction,
                                                  const wchar_t* sql, int32_t presentation,
                                                  const wchar_t* options, void** outError,
                                                  wchar_t** outText); /* 23 */
  int32_t(GV_STDCALL* SyntaxFromSQL)(IKX_GV_ExternalFunctions* self, void* pool, void* report,
                                     void* transaction, const wchar_t* sql, int32_t presentation,
                                     const wchar_t* options, void** outError,
                                     wchar_t** outText); /* 24 */
  int32_t(GV_STDCALL* SetControlStyleWord)(IKX_GV_ExternalFunctions* self, HWND window,
                                           int32_t word); /* 25 */
  int32_t(GV_STDCALL* ListReportReferences)(IKX_GV_ExternalFunctions* self, void* pool,
                                            void* subPool, const wchar_t* library,
                                            const wchar_t* entry, void** outList); /* 26 */
  int32_t(GV_STDCALL* Empty27)(IKX_GV_ExternalFunctions* self, int32_t ignored1, int32_t ignored2,
                               int32_t ignored3, int32_t ignored4, int32_t ignored5); /* 27 */
  int32_t(GV_STDCALL* Empty28)(IKX_GV_ExternalFunctions* self, int32_t ignored1,
                               int32_t ignored2); /* 28 */
  int32_t(GV_STDCALL* SubstituteSqlArguments)(IKX_GV_ExternalFunctions* self, void* pool,
                                              const wchar_t* sql, void* transaction,
                                              const void* arguments, int32_t* outStatus,
                                              wchar_t** outText); /* 29 */
  int32_t(GV_STDCALL* PoolFreeIfAny)(IKX_GV_ExternalFunctions* self, void* pool,
                                     void* block); /* 30 */
  int32_t(GV_STDCALL* GetOleManager)(IKX_GV_ExternalFunctions* self, HWND window,
                                     void** out); /* 31 */
  int32_t(GV_STDCALL* OleActiveObjectCommand)(IKX_GV_ExternalFunctions* self, HWND window,
                                              int32_t argument); /* 32 */
  int32_t(GV_STDCALL* OleUIDeactivate)(IKX_GV_ExternalFunctions* self, HWND window, int32_t noRetry,
                                       void* data, int32_t* out);                       /* 33 */
  int32_t(GV_STDCALL* OleFitActiveObject)(IKX_GV_ExternalFunctions* self, HWND window); /* 34 */
  int32_t(GV_STDCALL* GetHostWordArray)(IKX_GV_ExternalFunctions* self, HWND window,
                                        GVInstance* instance, void** outAddress); /* 35 */
  int32_t(GV_STDCALL* LookupName)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                  const wchar_t* name, int32_t* outNumber); /* 36 */
  int32_t(GV_STDCALL* GetDbErrorLength)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                        int32_t* outLength); /* 37 */
  int32_t(GV_STDCALL* GetColumnTextAttributeLength)(IKX_GV_ExternalFunctions* self,
                                                    GVInstance* instance, int32_t column,
                                                    int32_t* outLength); /* 38 */
  int32_t(GV_STDCALL* GetColumnTypeCode)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                         int32_t column, int32_t* outCode); /* 39 */
  int32_t(GV_STDCALL* GetItemLength)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                     int32_t row, int32_t column, int32_t buffer, int32_t oldValue,
                                     int32_t* outLength); /* 40 */
  int32_t(GV_STDCALL* GetItemLengthByWindow)(IKX_GV_ExternalFunctions* self, HWND window,
                                             int32_t row, int32_t column, int32_t buffer,
                                             int32_t oldValue, int32_t* outLength); /* 41 */
  int32_t(GV_STDCALL* GetItemStringLength)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                           int32_t row, int32_t column, int32_t optionA,
                                           int32_t optionB, int32_t* outLength); /* 42 */
  int32_t(GV_STDCALL* GetItemStringLengthByWindow)(IKX_GV_ExternalFunctions* self, HWND window,
                                                   int32_t row, int32_t column, int32_t optionA,
                                                   int32_t optionB, int32_t* outLength); /* 43 */
  int32_t(GV_STDCALL* GetItemStringLengthEx)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                             int32_t row, int32_t column, int32_t optionA,
                                             int32_t optionB, int32_t* outLength); /* 44 */
  int32_t(GV_STDCALL* GetItemFormattedLength)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                              int32_t row, int32_t column, int32_t optionA,
                                              int32_t optionB, int32_t* outLength); /* 45 */
  int32_t(GV_STDCALL* GetTextLength)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                     int32_t* outLength); /* 46 */
  int32_t(GV_STDCALL* GetTransTextLength1)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                           int32_t* outLength); /* 47 */
  int32_t(GV_STDCALL* GetTransTextLength2)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                           int32_t* outLength); /* 48 */
  int32_t(GV_STDCALL* GetTransTextLength3)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                           int32_t* outLength); /* 49 */
  int32_t(GV_STDCALL* GetTransTextLength4)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                           int32_t* outLength); /* 50 */
  int32_t(GV_STDCALL* GetTransTextLength5)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                           int32_t* outLength); /* 51 */
  int32_t(GV_STDCALL* GetTransTextLength6)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                           int32_t* outLength); /* 52 */
  int32_t(GV_STDCALL* GetTransTextLength7)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                           int32_t* outLength); /* 53 */
  int32_t(GV_STDCALL* GetTransTextLength8)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                           int32_t* outLength); /* 54 */
  int32_t(GV_STDCALL* GetValidateLength)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                         int32_t column, int32_t* outLength); /* 55 */
  int32_t(GV_STDCALL* GetValueLength)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                      int32_t column, int32_t index, int32_t* outLength); /* 56 */
  int32_t(GV_STDCALL* InitData)(IKX_GV_ExternalFunctions* self, GVInstance* instance);    /* 57 */
  LRESULT(GV_STDCALL* RouteMessage)
  (HWND window, GVInstance* instance, uint32_t message, WPARAM wparam,
   LPARAM lparam); /* 58: the window in the object's place */
  LRESULT(GV_STDCALL* RouteMessage2)
  (HWND window, GVInstance* instance, uint32_t message, WPARAM wparam,
   LPARAM lparam); /* 59: the window in the object's place */
  int32_t(GV_STDCALL* SetWindowlessSwitch)(IKX_GV_ExternalFunctions* self, int32_t value,
                                           int32_t* outOld); /* 60 */
  int32_t(GV_STDCALL* GetLibraryEntryListLength)(IKX_GV_ExternalFunctions* self,
                                                 const wchar_t* library,
                                                 int32_t* outLength); /* 61 */
  int32_t(GV_STDCALL* GetLibraryEntryList)(IKX_GV_ExternalFunctions* self, const wchar_t* library,
                                           wchar_t* buffer, int32_t bufferLength); /* 62 */
  int32_t(GV_STDCALL* GetLibraryEntryDetailsLength)(IKX_GV_ExternalFunctions* self,
                                                    const wchar_t* library,
                                                    int32_t* outLength); /* 63 */
  int32_t(GV_STDCALL* GetLibraryEntryDetails)(IKX_GV_ExternalFunctions* self,
                                              const wchar_t* library, wchar_t* buffer,
                                              int32_t bufferLength); /* 64 */
  int32_t(GV_STDCALL* GetEditWindow)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                     HWND* outWindow); /* 65 */
  int32_t(GV_STDCALL* PrepareCreateRecord)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                           GVCreateRecord* record); /* 66 */
  int32_t(GV_STDCALL* GetRichTextSettings)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                           void* settings); /* 67 */
  int32_t(GV_STDCALL* AttachRichTextWindow)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                            HWND window); /* 68 */
  int32_t(GV_STDCALL* LoadDataFromStorage)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                           void* storage, int32_t ignored); /* 69 */
  int32_t(GV_STDCALL* GetPresentationCode)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                           int32_t* outCode); /* 70 */
  int32_t(GV_STDCALL* ScrollCommand1325)(IKX_GV_ExternalFunctions* self,
                                         GVInstance* instance); /* 71 */
  int32_t(GV_STDCALL* SetReportWordA)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                      int32_t value); /* 72 */
  int32_t(GV_STDCALL* SetDateNames)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                    const wchar_t* const* months1, const wchar_t* const* months2,
                                    const wchar_t* const* days1,
                                    const wchar_t* const* days2); /* 73 */
  int32_t(GV_STDCALL* SetSecondTextOnReportTree)(IKX_GV_ExternalFunctions* self,
                                                 GVInstance* instance,
                                                 const wchar_t* text); /* 74 */
  int32_t(GV_STDCALL* GetChildKind)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                    int32_t* outKind); /* 75 */
  int32_t(GV_STDCALL* SetRightToLeft)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                      int32_t flag); /* 76 */
  int32_t(GV_STDCALL* GetInstanceFlags)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                        int32_t* outFlags, int32_t ignored); /* 77 */
  int32_t(GV_STDCALL* SetInstanceFlags)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                        int32_t flags, int32_t ignored); /* 78 */
  int32_t(GV_STDCALL* GetGraphOption)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                      const wchar_t* name, int32_t* outFlag,
                                      int32_t* outStatus); /* 79 */
  int32_t(GV_STDCALL* HasRetrieveStatement)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                            int32_t* outFlag); /* 80 */
  int32_t(GV_STDCALL* CheckDecimalText)(IKX_GV_ExternalFunctions* self, const wchar_t* text,
                                        void* decimal, int32_t* outFlag); /* 81 */
  int32_t(GV_STDCALL* DecimalToText)(IKX_GV_ExternalFunctions* self, const void* decimal,
                                     wchar_t* buffer, int32_t* outFlag); /* 82 */
  int32_t(GV_STDCALL* GetDataSourceKind)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                         int32_t* outKind); /* 83 */
  int32_t(GV_STDCALL* PaintToDevice)(IKX_GV_ExternalFunctions* self, GVInstance* instance, HDC dc,
                                     const RECT* rect); /* 84 */
  int32_t(GV_STDCALL* SetWebStateWordA)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                        int32_t value); /* 85 */
  int32_t(GV_STDCALL* GetColumnCount)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                      int16_t* outCount, int32_t* outStatus); /* 86 */
  int32_t(GV_STDCALL* GetColumnNamePointer)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                            int32_t column, const wchar_t** outName,
                                            int32_t ignored); /* 87 */
  int32_t(GV_STDCALL* ExpressionDialog)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                        HWND owner, int32_t value, int32_t secondValue,
                                        wchar_t** expression, int32_t* outStatus); /* 88 */
  int32_t(GV_STDCALL* SaveDataToMemory)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                        void** outBlob, int32_t* outSize,
                                        int32_t* outStatus); /* 89 */
  int32_t(GV_STDCALL* LoadDataFromMemory)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                          const void* blob, int32_t length,
                                          int32_t* outStatus); /* 90 */
  int32_t(GV_STDCALL* WriteClientScriptLibrary)(IKX_GV_ExternalFunctions* self, const wchar_t* path,
                                                int32_t optionsA, int32_t optionsB,
                                                int32_t* outStatus); /* 91 */
  int32_t(GV_STDCALL* SetModeBit40000000)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                          int32_t flag);                                    /* 92 */
  int32_t(GV_STDCALL* RuntimeReset)(IKX_GV_ExternalFunctions* self);                        /* 93 */
  int32_t(GV_STDCALL* RefreshGraphs)(IKX_GV_ExternalFunctions* self, GVInstance* instance); /* 94 */
  int32_t(GV_STDCALL* SetReportWordB)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                      int32_t value); /* 95 */
  int32_t(GV_STDCALL* GetSharePrimary)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                       GVInstance** outInstance); /* 96 */
  int32_t(GV_STDCALL* IsNotSharing)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                    int32_t* outFlag); /* 97 */
  int32_t(GV_STDCALL* SetReportWordC)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                      int32_t value); /* 98 */
  int32_t(GV_STDCALL* SetExternalFunctionContext)(IKX_GV_ExternalFunctions* self,
                                                  GVInstance* instance, int32_t value); /* 99 */
  int32_t(GV_STDCALL* SetExternalFunctionHook)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                               void* hook); /* 100 */
  int32_t(GV_STDCALL* SetExternalFunctionHookChecked)(IKX_GV_ExternalFunctions* self,
                                                      GVInstance* instance, void* hook); /* 101 */
  int32_t(GV_STDCALL* GetFunctionPrototypeListLength)(IKX_GV_ExternalFunctions* self, int32_t range,
                                                      int32_t* outLength); /* 102 */
  int32_t(GV_STDCALL* GetFunctionPrototypeList)(IKX_GV_ExternalFunctions* self, int32_t range,
                                                wchar_t* buffer, int32_t bufferLength); /* 103 */
  int32_t(GV_STDCALL* CheckExpression)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                       const wchar_t* text, int32_t expectedType, int32_t* outValid,
                                       wchar_t* errorBuffer, int32_t errorLength); /* 104 */
  int32_t(GV_STDCALL* VerifyFilter)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                    const wchar_t* text, int32_t* outValid, wchar_t* errorBuffer,
                                    int32_t errorLength); /* 105 */
  int32_t(GV_STDCALL* BuildRetrieveArgs)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                         const wchar_t* const* texts, int32_t count,
                                         void** outArguments); /* 106 */
  int32_t(GV_STDCALL* FreeRetrieveArgs)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                        void* arguments); /* 107 */
  int32_t(GV_STDCALL* GetNestedReportChild)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                            const wchar_t* name, int32_t row, GVInstance** outChild,
                                            HWND* outWindow); /* 108 */
  int32_t(GV_STDCALL* GetChild)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                const wchar_t* name, GVInstance** outChild,
                                HWND* outWindow); /* 109 */
  int32_t(GV_STDCALL* ReleaseNestedChild)(IKX_GV_ExternalFunctions* self, int32_t ignored,
                                          GVInstance* child, int32_t value); /* 110 */
  int32_t(GV_STDCALL* GetCrosstabDefinition)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                             wchar_t*** outList1, int32_t* outCount1,
                                             wchar_t*** outList2, int32_t* outCount2,
                                             wchar_t*** outList3, int32_t* outCount3,
                                             wchar_t*** outList4, int32_t* outCount4,
                                             int32_t* outStatus); /* 111 */
  int32_t(GV_STDCALL* SetRetrieveHook)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                       void* hook); /* 112 */
  int32_t(GV_STDCALL* QueryModeAllowed)(IKX_GV_ExternalFunctions* self, const wchar_t* text,
                                        int32_t* outFlag); /* 113 */
  int32_t(GV_STDCALL* GenerateGridSyntax)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                          const wchar_t* text, void* settings,
                                          wchar_t** outText); /* 114 */
  int32_t(GV_STDCALL* PrepareCriteriaReport)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                             GVInstance* other); /* 115 */
  int32_t(GV_STDCALL* CopyDataText)(IKX_GV_ExternalFunctions* self, void* target,
                                    GVInstance* source); /* 116 */
  int32_t(GV_STDCALL* GetModeBit2)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                   int32_t* outFlag); /* 117 */
  int32_t(GV_STDCALL* AcceptCriteriaText)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                          int32_t row, int32_t column, const wchar_t* text,
                                          int32_t* out); /* 118 */
  int32_t(GV_STDCALL* QueryCriteriaText)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                         wchar_t** outText, int32_t row, int32_t column,
                                         int32_t* out); /* 119 */
  int32_t(GV_STDCALL* CountCursorColumns)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                          int16_t* outCount); /* 120 */
  int32_t(GV_STDCALL* ListCursorColumnWindows)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                               HWND* outWindows);                      /* 121 */
  int32_t(GV_STDCALL* HasGraph)(IKX_GV_ExternalFunctions* self, GVInstance* instance); /* 122 */
  int32_t(GV_STDCALL* ListCursorColumnIds)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                           int32_t* outColumns); /* 123 */
  int32_t(GV_STDCALL* GetWebStateWordB)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                        int32_t* outValue); /* 124 */
  int32_t(GV_STDCALL* SetWebStateWordB)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                        int32_t value); /* 125 */
  int32_t(GV_STDCALL* GraphObjectAtPoint)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                          const wchar_t* graph, int32_t x, int32_t y,
                                          int32_t* outData, int32_t* outPart,
                                          int32_t* outSeries); /* 126 */
  int32_t(GV_STDCALL* GetBandHeight)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                     const wchar_t* band, int32_t row,
                                     int32_t* outHeight); /* 127 */
  int32_t(GV_STDCALL* GetRowExtraHeight)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                         int32_t row, int32_t* outHeight); /* 128 */
  int32_t(GV_STDCALL* IsEmptyLayout)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                     int32_t* outFlag); /* 129 */
  int32_t(GV_STDCALL* RemoveWebStateKey)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                         int32_t key); /* 130 */
  int32_t(GV_STDCALL* InsertWebStateKey)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                         int32_t key); /* 131 */
  int32_t(GV_STDCALL* SetWebStateText)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                       const wchar_t* text); /* 132 */
  int32_t(GV_STDCALL* IsWebStateRowMarked)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                           int32_t row, int32_t level, int32_t* outFlag); /* 133 */
  int32_t(GV_STDCALL* GetGroupLevelCount)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                          int32_t* outCount); /* 134 */
  int32_t(GV_STDCALL* GenerateHTML)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                    const wchar_t* options, wchar_t** outText); /* 135 */
  int32_t(GV_STDCALL* SetModeBit8000000)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                         int32_t flag); /* 136 */
  int32_t(GV_STDCALL* GetModeBit8000000)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                         int32_t* outFlag); /* 137 */
  int32_t(GV_STDCALL* Empty138)(IKX_GV_ExternalFunctions* self, int32_t ignored1, int32_t ignored2,
                                int32_t ignored3, int32_t ignored4); /* 138 */
  int32_t(GV_STDCALL* Empty139)(IKX_GV_ExternalFunctions* self, int32_t ignored1,
                                int32_t ignored2);                                /* 139 */
  int32_t(GV_STDCALL* Empty140)(IKX_GV_ExternalFunctions* self);                  /* 140 */
  int32_t(GV_STDCALL* Empty141)(IKX_GV_ExternalFunctions* self);                  /* 141 */
  int32_t(GV_STDCALL* Empty142)(IKX_GV_ExternalFunctions* self, int32_t ignored); /* 142 */
  int32_t(GV_STDCALL* Empty143)(IKX_GV_ExternalFunctions* self, int32_t ignored1, int32_t ignored2,
                                int32_t ignored3);                                      /* 143 */
  int32_t(GV_STDCALL* RuntimeNotify)(IKX_GV_ExternalFunctions* self, int32_t argument); /* 144 */
  int32_t(GV_STDCALL* AppendEmptyRows)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                       int32_t bufferKind, int32_t count); /* 145 */
  int32_t(GV_STDCALL* GetDataSourceKindMapped)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                               int32_t* outKind); /* 146 */
  int32_t(GV_STDCALL* ClearReportWordD)(IKX_GV_ExternalFunctions* self,
                                        GVInstance* instance); /* 147 */
  int32_t(GV_STDCALL* GetReportWordD)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                      int32_t* outFlag); /* 148 */
  int32_t(GV_STDCALL* SetControlWordA)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                       int32_t value); /* 149 */
  int32_t(GV_STDCALL* SetReportWordE)(IKX_GV_ExternalFunctions* self,
                                      GVInstance* instance); /* 150 */
  int32_t(GV_STDCALL* SetControlWordB)(IKX_GV_ExternalFunctions* self, GVInstance* instance,
                                       int32_t value); /* 151 */
} IKX_GV_ExternalFunctionsVtbl;
struct IKX_GV_ExternalFunctions {
  const IKX_GV_ExternalFunctionsVtbl* lpVtbl;
};
GV_STATIC_ASSERT(sizeof(IKX_GV_ExternalFunctionsVtbl) == 152 * sizeof(void*), "152 slots");
#define GV_ORDINAL_CreateExternalFunctions 100
typedef IKX_GV_ExternalFunctions*(GV_STDCALL* GV_PFN_CreateExternalFunctions)(void);

/* Slots whose operation comes with a later issue: they keep their argument count and their
 * null-handle rule, store GV_ERR_NOT_BUILT (-5) in their result argument (a null pointer
 * where it is a text, window or block) and return 1. */
#define GV_EXTERNAL_STUB_SLOTS                                                                  \
  2, 3, 22, 23, 24, 25, 31, 32, 33, 34, 58, 59, 65, 67, 68, 71, 84, 85, 91, 111, 114, 124, 125, \
      130, 131, 132, 133, 134, 135
/* Report-file and storage-blob slots: until report files come they store -1 in their status
 * (slots 5 and 69 return it; slot 8 stores a null instance) and return 1. */
#define GV_EXTERNAL_FILE_STUB_SLOTS 5, 8, 69, 89, 90
/* Slots that check their handle although they work on the instance record alone: a null
 * handle returns 0 and leaves the result argument as it was (slot 96 stores null). */
#define GV_EXTERNAL_CHECKED_SLOTS 96, 97, 136, 137, 147, 148, 149, 150, 151

/* ==== transaction function table (GV_CreateTransactionFunctions, 102) ====== */

/* Connecting and disconnecting a transaction for the host, and the few operations on a live
 * transaction record it needs. The record (kxcommon's transaction record, handled here as
 * void*) lives in a pool of its own from slot 1 to slot 2. Slots return 1 when done, 0 for a
 * missing record or argument. */
typedef struct IGV_TransactionFunctions IGV_TransactionFunctions;
typedef struct IGV_TransactionFunctionsVtbl {
  int32_t(GV_STDCALL* Release)(IGV_TransactionFunctions* self); /* 0 */
  /* Fills params' codes and texts; a failed connect stores a null record and returns 1. */
  int32_t(GV_STDCALL* Connect)(IGV_TransactionFunctions* self, GVTransactionParams* params,
                               void** outTransaction); /* 1 */
  int32_t(GV_STDCALL* Disconnect)(IGV_TransactionFunctions* self, void* transaction,
                                  GVTransactionParams* params); /* 2: params may be null */
  int32_t(GV_STDCALL* Commit)(IGV_TransactionFunctions* self, void* transaction);           /* 3 */
  int32_t(GV_STDCALL* Rollback)(IGV_TransactionFunctions* self, void* transaction);         /* 4 */
  int32_t(GV_STDCALL* BeginTransaction)(IGV_TransactionFunctions* self, void* transaction); /* 5 */
  int32_t(GV_STDCALL* RequestWithArgument)(IGV_TransactionFunctions* self, void* transaction,
                                           int32_t argument); /* 6 */
  int32_t(GV_STDCALL* RequestValue)(IGV_TransactionFunctions* self, void* transaction,
                                    int32_t argument, int32_t* outValue); /* 7 */
  int32_t(GV_STDCALL* FreeBlock)(IGV_TransactionFunctions* self, void* transaction,
                                 void* block); /* 8 */
  int32_t(GV_STDCALL* GetErrorCode)(IGV_TransactionFunctions* self, void* transaction,
                                    int32_t* outCode); /* 9 */
  int32_t(GV_STDCALL* GetSecondCode)(IGV_TransactionFunctions* self, void* transaction,
                                     int32_t* outCode); /* 10 */
  int32_t(GV_STDCALL* GetRecordIfValid)(IGV_TransactionFunctions* self, void* transaction,
                                        void** outTransaction); /* 11 */
  int32_t(GV_STDCALL* GetValueIfValid)(IGV_TransactionFunctions* self, void* transaction,
                                       int32_t* outValue); /* 12 */
  int32_t(GV_STDCALL* GetAnswerText)(IGV_TransactionFunctions* self, void* transaction,
                                     const wchar_t** outText); /* 13 */
} IGV_TransactionFunctionsVtbl;
struct IGV_TransactionFunctions {
  const IGV_TransactionFunctionsVtbl* lpVtbl;
};
GV_STATIC_ASSERT(sizeof(IGV_TransactionFunctionsVtbl) == 14 * sizeof(void*), "14 slots");
#define GV_ORDINAL_GV_CreateTransactionFunctions 102
/* Stores the new object and returns 1; stores null and returns 0 when it cannot be made. */
typedef int32_t(GV_STDCALL* GV_PFN_GV_CreateTransactionFunctions)(
    IGV_TransactionFunctions** outObject);

/* ==== graph function tables (ordinals 103 and 104) ========================= */

/* The report-graph table (103) and the stand-alone graph table (104) come with the graph
 * issue; until then both factories store null and return 0. */
typedef struct IGV_GraphFunctions IGV_GraphFunctions;
typedef struct IKX_GV_GraphFunctions IKX_GV_GraphFunctions;
#define GV_ORDINAL_GV_CreateGraphFunctions 103
typedef int32_t(GV_STDCALL* GV_PFN_GV_CreateGraphFunctions)(IGV_GraphFunctions** outObject);
#define GV_ORDINAL_CreateGraphFunctions 104
typedef int32_t(GV_STDCALL* GV_PFN_CreateGraphFunctions)(IKX_GV_GraphFunctions** outObject);

/* ==== IGridvaleFunctions ==================================================== */

/* ==== window-handle entry points (by name, from ordinal 200) =============== */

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
