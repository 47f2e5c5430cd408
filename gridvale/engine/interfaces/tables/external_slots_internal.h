// The external table's slots, one function per slot, spread over the external_*.cpp
// files by what they work on; external_table.cpp puts them in slot order. Every slot
// resolves its handle to a live instance first (a dead or foreign pointer counts as
// null) and lets no exception out.
#pragma once

#include <stdint.h>
#include <windows.h>

#include <utility>

#include "core/recovery.h"
#include "gvnetengine/gvnetengine.h"

class GVGridvale;
typedef IKX_GV_ExternalFunctions GVExternal;

// What a slot stores for a null handle.
constexpr int32_t kGvExtNoInstance = GV_ERR_NOT_REPORT;

namespace gvext {
// A result into the host's argument (skipped when it gave none), and the slot's 1.
inline int32_t Stored(int32_t* out, int32_t value) {
  if (out) *out = value;
  return 1;
}
// The null-handle answer of the slots that store one: -5, and 0.
inline int32_t NoInstance(int32_t* out) {
  if (out) *out = kGvExtNoInstance;
  return 0;
}
}  // namespace gvext

// The instance when it is a live one, else null.
GVInstance* gvExtLive(GVInstance* instance);
// The live instance of a control window, else null.
GVInstance* gvExtLiveFromWindow(HWND window);
// The report object of a live instance, else null.
GVGridvale* gvExtReport(GVInstance* instance);

// Runs a slot's work for a live instance; an unwind or any exception gives `failure`.
template <class F>
int32_t gvExtRun(GVInstance* instance, int32_t failure, F&& work) noexcept {
  return gvRecover(instance, failure, std::forward<F>(work));
}

int32_t GV_STDCALL gvExtRelease(GVExternal* self);                            // 0
void* GV_THISCALL gvExtDeletingDestructor(GVExternal* self, uint32_t flags);  // 1
int32_t GV_STDCALL gvExtCreateControlEx(GVExternal* self, uint32_t exStyle, const wchar_t* className,
                                        const wchar_t* title, uint32_t style, int32_t x, int32_t y, int32_t width,
                                        int32_t height, HWND parent, int32_t id, int32_t ignored, GVInstance* instance,
                                        HWND* outWindow);  // 2
int32_t GV_STDCALL gvExtCreateControl(GVExternal* self, const wchar_t* className, const wchar_t* title, uint32_t style,
                                      int32_t x, int32_t y, int32_t width, int32_t height, HWND parent,
                                      int32_t menuOrId, int32_t ignored, GVInstance* instance, HWND* outWindow);  // 3
int32_t GV_STDCALL gvExtIsValidInstance(GVExternal* self, GVInstance* instance, int32_t ignored1, int32_t ignored2,
                                        int32_t ignored3);  // 4
int32_t GV_STDCALL gvExtLoadAnsiReportData(GVExternal* self, GVInstance* instance,
                                           void* storage);  // 5
int32_t GV_STDCALL gvExtSetInstanceHostWord(GVExternal* self, GVInstance* instance,
                                            int32_t value);  // 6
int32_t GV_STDCALL gvExtCreateFromLibrary(GVExternal* self, const wchar_t* const* libraries, int32_t count,
                                          const wchar_t* entry, void* context,
                                          GVInstance** outInstance);  // 7
int32_t GV_STDCALL gvExtCreateFromReportFile(GVExternal* self, const wchar_t* path, void* context,
                                             GVInstance** outInstance);  // 8
int32_t GV_STDCALL gvExtCreate(GVExternal* self, const wchar_t* source, const wchar_t* options, wchar_t* errorText,
                               int32_t flag, GVInstance** outInstance);  // 9
int32_t GV_STDCALL gvExtIsLiveInstance(GVExternal* self, GVInstance* instance, HWND window,
                                       int32_t* outFlag);  // 10
int32_t GV_STDCALL gvExtSetOwnerValue(GVExternal* self, HWND window, GVInstance* instance,
                                      int32_t value);                            // 11
int32_t GV_STDCALL gvExtReleaseRuntime(GVExternal* self, GVInstance* instance);  // 12
int32_t GV_STDCALL gvExtSetNotifyWords(GVExternal* self, HWND window, GVInstance* instance, int32_t word,
                                       int32_t eventMask);  // 13
int32_t GV_STDCALL gvExtSetLibraryList(GVExternal* self, GVInstance* instance, const wchar_t* const* paths,
                                       int32_t count);                            // 14
int32_t GV_STDCALL gvExtDestroyInstance(GVExternal* self, GVInstance* instance);  // 15
int32_t GV_STDCALL gvExtSaveIntoLibrary(GVExternal* self, GVInstance* instance, const wchar_t* library,
                                        const wchar_t* entry);  // 16
int32_t GV_STDCALL gvExtPoolAlloc(GVExternal* self, GVInstance* instance, int32_t size,
                                  void** outBlock);  // 17
int32_t GV_STDCALL gvExtPoolAllocByWindow(GVExternal* self, HWND window, int32_t size,
                                          void** outBlock);                             // 18
int32_t GV_STDCALL gvExtPoolFree(GVExternal* self, GVInstance* instance, void* block);  // 19
int32_t GV_STDCALL gvExtPoolFreeByWindow(GVExternal* self, HWND window, void* block);   // 20
int32_t GV_STDCALL gvExtPoolFreeIn(GVExternal* self, void* pool, void* block);          // 21
int32_t GV_STDCALL gvExtSyntaxFromDescription(GVExternal* self, void* pool, void* subPool,
                                              const GVSyntaxDescription* description, const wchar_t* selectText,
                                              const GV_SqlArgumentList* arguments, const wchar_t* presentation,
                                              wchar_t* error, const void* richText, wchar_t** outText);  // 22
int32_t GV_STDCALL gvExtSyntaxFromSQLInTransaction(GVExternal* self, void* transaction, const wchar_t* selectText,
                                                   const GV_SqlArgumentList* arguments, const wchar_t* presentation,
                                                   wchar_t** outError, wchar_t** outText);  // 23
int32_t GV_STDCALL gvExtSyntaxFromSQL(GVExternal* self, void* pool, void* subPool, void* transaction,
                                      const wchar_t* selectText, const GV_SqlArgumentList* arguments,
                                      const wchar_t* presentation, wchar_t* error,
                                      wchar_t** outText);                                  // 24
int32_t GV_STDCALL gvExtSetControlStyleWord(GVExternal* self, HWND window, int32_t word);  // 25
int32_t GV_STDCALL gvExtListReportReferences(GVExternal* self, void* pool, void* subPool, const wchar_t* library,
                                             const wchar_t* entry,
                                             void** outList);  // 26
int32_t GV_STDCALL gvExtEmpty27(GVExternal* self, int32_t ignored1, int32_t ignored2, int32_t ignored3,
                                int32_t ignored4, int32_t ignored5);                    // 27
int32_t GV_STDCALL gvExtEmpty28(GVExternal* self, int32_t ignored1, int32_t ignored2);  // 28
int32_t GV_STDCALL gvExtSubstituteSqlArguments(GVExternal* self, void* pool, const wchar_t* sql, void* transaction,
                                               const GV_SqlArgumentList* arguments, int32_t* outStatus,
                                               wchar_t** outText);                 // 29
int32_t GV_STDCALL gvExtPoolFreeIfAny(GVExternal* self, void* pool, void* block);  // 30
int32_t GV_STDCALL gvExtGetOleManager(GVExternal* self, HWND window, void** out);  // 31
int32_t GV_STDCALL gvExtOleActiveObjectCommand(GVExternal* self, HWND window,
                                               int32_t argument);  // 32
int32_t GV_STDCALL gvExtOleUIDeactivate(GVExternal* self, HWND window, int32_t noRetry, void* data,
                                        int32_t* out);                      // 33
int32_t GV_STDCALL gvExtOleFitActiveObject(GVExternal* self, HWND window);  // 34
int32_t GV_STDCALL gvExtGetHostWordArray(GVExternal* self, HWND window, GVInstance* instance,
                                         void** outAddress);  // 35
int32_t GV_STDCALL gvExtLookupName(GVExternal* self, GVInstance* instance, const wchar_t* name,
                                   int32_t* outNumber);  // 36
int32_t GV_STDCALL gvExtGetDbErrorLength(GVExternal* self, GVInstance* instance,
                                         int32_t* outLength);  // 37
int32_t GV_STDCALL gvExtGetColumnTextAttributeLength(GVExternal* self, GVInstance* instance, int32_t column,
                                                     int32_t* outLength);  // 38
int32_t GV_STDCALL gvExtGetColumnTypeCode(GVExternal* self, GVInstance* instance, int32_t column,
                                          int32_t* outCode);  // 39
int32_t GV_STDCALL gvExtGetItemLength(GVExternal* self, GVInstance* instance, int32_t row, int32_t column,
                                      int32_t buffer, int32_t oldValue,
                                      int32_t* outLength);  // 40
int32_t GV_STDCALL gvExtGetItemLengthByWindow(GVExternal* self, HWND window, int32_t row, int32_t column,
                                              int32_t buffer, int32_t oldValue,
                                              int32_t* outLength);  // 41
int32_t GV_STDCALL gvExtGetItemStringLength(GVExternal* self, GVInstance* instance, int32_t row, int32_t column,
                                            int32_t optionA, int32_t optionB,
                                            int32_t* outLength);  // 42
int32_t GV_STDCALL gvExtGetItemStringLengthByWindow(GVExternal* self, HWND window, int32_t row, int32_t column,
                                                    int32_t optionA, int32_t optionB, int32_t* outLength);  // 43
int32_t GV_STDCALL gvExtGetItemStringLengthEx(GVExternal* self, GVInstance* instance, int32_t row, int32_t column,
                                              int32_t optionA, int32_t optionB,
                                              int32_t* outLength);  // 44
int32_t GV_STDCALL gvExtGetItemFormattedLength(GVExternal* self, GVInstance* instance, int32_t row, int32_t column,
                                               int32_t optionA, int32_t optionB,
                                               int32_t* outLength);  // 45
int32_t GV_STDCALL gvExtGetTextLength(GVExternal* self, GVInstance* instance,
                                      int32_t* outLength);  // 46
int32_t GV_STDCALL gvExtGetTransTextLength1(GVExternal* self, GVInstance* instance,
                                            int32_t* outLength);  // 47
int32_t GV_STDCALL gvExtGetTransTextLength2(GVExternal* self, GVInstance* instance,
                                            int32_t* outLength);  // 48
int32_t GV_STDCALL gvExtGetTransTextLength3(GVExternal* self, GVInstance* instance,
                                            int32_t* outLength);  // 49
int32_t GV_STDCALL gvExtGetTransTextLength4(GVExternal* self, GVInstance* instance,
                                            int32_t* outLength);  // 50
int32_t GV_STDCALL gvExtGetTransTextLength5(GVExternal* self, GVInstance* instance,
                                            int32_t* outLength);  // 51
int32_t GV_STDCALL gvExtGetTransTextLength6(GVExternal* self, GVInstance* instance,
                                            int32_t* outLength);  // 52
int32_t GV_STDCALL gvExtGetTransTextLength7(GVExternal* self, GVInstance* instance,
                                            int32_t* outLength);  // 53
int32_t GV_STDCALL gvExtGetTransTextLength8(GVExternal* self, GVInstance* instance,
                                            int32_t* outLength);  // 54
int32_t GV_STDCALL gvExtGetValidateLength(GVExternal* self, GVInstance* instance, int32_t column,
                                          int32_t* outLength);  // 55
int32_t GV_STDCALL gvExtGetValueLength(GVExternal* self, GVInstance* instance, int32_t column, int32_t index,
                                       int32_t* outLength);                // 56
int32_t GV_STDCALL gvExtInitData(GVExternal* self, GVInstance* instance);  // 57
LRESULT GV_STDCALL gvExtRouteMessage(HWND window, GVInstance* instance, uint32_t message, WPARAM wparam,
                                     LPARAM lparam);  // 58
LRESULT GV_STDCALL gvExtRouteMessage2(HWND window, GVInstance* instance, uint32_t message, WPARAM wparam,
                                      LPARAM lparam);  // 59
int32_t GV_STDCALL gvExtSetWindowlessSwitch(GVExternal* self, int32_t value,
                                            int32_t* outOld);  // 60
int32_t GV_STDCALL gvExtGetLibraryEntryListLength(GVExternal* self, const wchar_t* library,
                                                  int32_t* outLength);  // 61
int32_t GV_STDCALL gvExtGetLibraryEntryList(GVExternal* self, const wchar_t* library, wchar_t* buffer,
                                            int32_t bufferLength);  // 62
int32_t GV_STDCALL gvExtGetLibraryEntryDetailsLength(GVExternal* self, const wchar_t* library,
                                                     int32_t* outLength);  // 63
int32_t GV_STDCALL gvExtGetLibraryEntryDetails(GVExternal* self, const wchar_t* library, wchar_t* buffer,
                                               int32_t bufferLength);  // 64
int32_t GV_STDCALL gvExtGetEditWindow(GVExternal* self, GVInstance* instance,
                                      HWND* outWindow);  // 65
int32_t GV_STDCALL gvExtPrepareCreateRecord(GVExternal* self, GVInstance* instance,
                                            GVCreateRecord* record);  // 66
int32_t GV_STDCALL gvExtGetRichTextSettings(GVExternal* self, GVInstance* instance,
                                            void* settings);  // 67
int32_t GV_STDCALL gvExtAttachRichTextWindow(GVExternal* self, GVInstance* instance,
                                             HWND window);  // 68
int32_t GV_STDCALL gvExtLoadDataFromStorage(GVExternal* self, GVInstance* instance, void* storage,
                                            int32_t ignored);  // 69
int32_t GV_STDCALL gvExtGetPresentationCode(GVExternal* self, GVInstance* instance,
                                            int32_t* outCode);                      // 70
int32_t GV_STDCALL gvExtScrollCommand1325(GVExternal* self, GVInstance* instance);  // 71
int32_t GV_STDCALL gvExtSetReportWordA(GVExternal* self, GVInstance* instance,
                                       int32_t value);  // 72
int32_t GV_STDCALL gvExtSetDateNames(GVExternal* self, GVInstance* instance, const wchar_t* const* months1,
                                     const wchar_t* const* months2, const wchar_t* const* days1,
                                     const wchar_t* const* days2);  // 73
int32_t GV_STDCALL gvExtSetSecondTextOnReportTree(GVExternal* self, GVInstance* instance,
                                                  const wchar_t* text);  // 74
int32_t GV_STDCALL gvExtGetChildKind(GVExternal* self, GVInstance* instance,
                                     int32_t* outKind);                                        // 75
int32_t GV_STDCALL gvExtSetRightToLeft(GVExternal* self, GVInstance* instance, int32_t flag);  // 76
int32_t GV_STDCALL gvExtGetInstanceFlags(GVExternal* self, GVInstance* instance, int32_t* outFlags,
                                         int32_t ignored);  // 77
int32_t GV_STDCALL gvExtSetInstanceFlags(GVExternal* self, GVInstance* instance, int32_t flags,
                                         int32_t ignored);  // 78
int32_t GV_STDCALL gvExtGetGraphOption(GVExternal* self, GVInstance* instance, const wchar_t* name, int32_t* outFlag,
                                       int32_t* outStatus);  // 79
int32_t GV_STDCALL gvExtHasRetrieveStatement(GVExternal* self, GVInstance* instance,
                                             int32_t* outFlag);  // 80
int32_t GV_STDCALL gvExtCheckDecimalText(GVExternal* self, const wchar_t* text, void* decimal,
                                         int32_t* outFlag);  // 81
int32_t GV_STDCALL gvExtDecimalToText(GVExternal* self, const void* decimal, wchar_t* buffer,
                                      int32_t* outFlag);  // 82
int32_t GV_STDCALL gvExtGetDataSourceKind(GVExternal* self, GVInstance* instance,
                                          int32_t* outKind);  // 83
int32_t GV_STDCALL gvExtPaintToDevice(GVExternal* self, GVInstance* instance, HDC dc,
                                      const RECT* rect);  // 84
int32_t GV_STDCALL gvExtSetWebStateWordA(GVExternal* self, GVInstance* instance,
                                         int32_t value);  // 85
int32_t GV_STDCALL gvExtGetColumnCount(GVExternal* self, GVInstance* instance, int16_t* outCount,
                                       int32_t* outStatus);  // 86
int32_t GV_STDCALL gvExtGetColumnNamePointer(GVExternal* self, GVInstance* instance, int32_t column,
                                             const wchar_t** outName, int32_t ignored);  // 87
int32_t GV_STDCALL gvExtExpressionDialog(GVExternal* self, GVInstance* instance, HWND owner, int32_t value,
                                         int32_t secondValue, wchar_t** expression,
                                         int32_t* outStatus);  // 88
int32_t GV_STDCALL gvExtSaveDataToMemory(GVExternal* self, GVInstance* instance, void** outBlob, int32_t* outSize,
                                         int32_t* outStatus);  // 89
int32_t GV_STDCALL gvExtLoadDataFromMemory(GVExternal* self, GVInstance* instance, const void* blob, int32_t length,
                                           int32_t* outStatus);  // 90
int32_t GV_STDCALL gvExtWriteClientScriptLibrary(GVExternal* self, const wchar_t* path, int32_t optionsA,
                                                 int32_t optionsB,
                                                 int32_t* outStatus);  // 91
int32_t GV_STDCALL gvExtSetModeBit40000000(GVExternal* self, GVInstance* instance,
                                           int32_t flag);                       // 92
int32_t GV_STDCALL gvExtRuntimeReset(GVExternal* self);                         // 93
int32_t GV_STDCALL gvExtRefreshGraphs(GVExternal* self, GVInstance* instance);  // 94
int32_t GV_STDCALL gvExtSetReportWordB(GVExternal* self, GVInstance* instance,
                                       int32_t value);  // 95
int32_t GV_STDCALL gvExtGetSharePrimary(GVExternal* self, GVInstance* instance,
                                        GVInstance** outInstance);  // 96
int32_t GV_STDCALL gvExtIsNotSharing(GVExternal* self, GVInstance* instance,
                                     int32_t* outFlag);  // 97
int32_t GV_STDCALL gvExtSetReportWordC(GVExternal* self, GVInstance* instance,
                                       int32_t value);  // 98
int32_t GV_STDCALL gvExtSetExternalFunctionContext(GVExternal* self, GVInstance* instance,
                                                   int32_t value);  // 99
int32_t GV_STDCALL gvExtSetExternalFunctionHook(GVExternal* self, GVInstance* instance,
                                                void* hook);  // 100
int32_t GV_STDCALL gvExtSetExternalFunctionHookChecked(GVExternal* self, GVInstance* instance,
                                                       void* hook);  // 101
int32_t GV_STDCALL gvExtGetFunctionPrototypeListLength(GVExternal* self, int32_t range,
                                                       int32_t* outLength);  // 102
int32_t GV_STDCALL gvExtGetFunctionPrototypeList(GVExternal* self, int32_t range, wchar_t* buffer,
                                                 int32_t bufferLength);  // 103
int32_t GV_STDCALL gvExtCheckExpression(GVExternal* self, GVInstance* instance, const wchar_t* text,
                                        int32_t expectedType, int32_t* outValid, wchar_t* errorBuffer,
                                        int32_t errorLength);  // 104
int32_t GV_STDCALL gvExtVerifyFilter(GVExternal* self, GVInstance* instance, const wchar_t* text, int32_t* outValid,
                                     wchar_t* errorBuffer,
                                     int32_t errorLength);  // 105
int32_t GV_STDCALL gvExtBuildRetrieveArgs(GVExternal* self, GVInstance* instance, const wchar_t* const* texts,
                                          int32_t count,
                                          void** outArguments);  // 106
int32_t GV_STDCALL gvExtFreeRetrieveArgs(GVExternal* self, GVInstance* instance,
                                         void* arguments);  // 107
int32_t GV_STDCALL gvExtGetNestedReportChild(GVExternal* self, GVInstance* instance, const wchar_t* name, int32_t row,
                                             GVInstance** outChild, HWND* outWindow);  // 108
int32_t GV_STDCALL gvExtGetChild(GVExternal* self, GVInstance* instance, const wchar_t* name, GVInstance** outChild,
                                 HWND* outWindow);  // 109
int32_t GV_STDCALL gvExtReleaseNestedChild(GVExternal* self, int32_t ignored, GVInstance* child,
                                           int32_t value);  // 110
int32_t GV_STDCALL gvExtGetCrosstabDefinition(GVExternal* self, GVInstance* instance, wchar_t*** outList1,
                                              int32_t* outCount1, wchar_t*** outList2, int32_t* outCount2,
                                              wchar_t*** outList3, int32_t* outCount3, wchar_t*** outList4,
                                              int32_t* outCount4,
                                              int32_t* outStatus);                            // 111
int32_t GV_STDCALL gvExtSetRetrieveHook(GVExternal* self, GVInstance* instance, void* hook);  // 112
int32_t GV_STDCALL gvExtQueryModeAllowed(GVExternal* self, const wchar_t* text,
                                         int32_t* outFlag);  // 113
int32_t GV_STDCALL gvExtGenerateGridSyntax(GVExternal* self, GVInstance* instance, const wchar_t* text, void* settings,
                                           wchar_t** outText);  // 114
int32_t GV_STDCALL gvExtPrepareCriteriaReport(GVExternal* self, GVInstance* instance,
                                              GVInstance* other);                          // 115
int32_t GV_STDCALL gvExtCopyDataText(GVExternal* self, void* target, GVInstance* source);  // 116
int32_t GV_STDCALL gvExtGetModeBit2(GVExternal* self, GVInstance* instance,
                                    int32_t* outFlag);  // 117
int32_t GV_STDCALL gvExtAcceptCriteriaText(GVExternal* self, GVInstance* instance, int32_t row, int32_t column,
                                           const wchar_t* text,
                                           int32_t* out);  // 118
int32_t GV_STDCALL gvExtQueryCriteriaText(GVExternal* self, GVInstance* instance, wchar_t** outText, int32_t row,
                                          int32_t column, int32_t* out);  // 119
int32_t GV_STDCALL gvExtCountCursorColumns(GVExternal* self, GVInstance* instance,
                                           int16_t* outCount);  // 120
int32_t GV_STDCALL gvExtListCursorColumnWindows(GVExternal* self, GVInstance* instance,
                                                HWND* outWindows);         // 121
int32_t GV_STDCALL gvExtHasGraph(GVExternal* self, GVInstance* instance);  // 122
int32_t GV_STDCALL gvExtListCursorColumnIds(GVExternal* self, GVInstance* instance,
                                            int32_t* outColumns);  // 123
int32_t GV_STDCALL gvExtGetWebStateWordB(GVExternal* self, GVInstance* instance,
                                         int32_t* outValue);  // 124
int32_t GV_STDCALL gvExtSetWebStateWordB(GVExternal* self, GVInstance* instance,
                                         int32_t value);  // 125
int32_t GV_STDCALL gvExtGraphObjectAtPoint(GVExternal* self, GVInstance* instance, const wchar_t* graph, int32_t x,
                                           int32_t y, int32_t* outData, int32_t* outPart,
                                           int32_t* outSeries);  // 126
int32_t GV_STDCALL gvExtGetBandHeight(GVExternal* self, GVInstance* instance, const wchar_t* band, int32_t row,
                                      int32_t* outHeight);  // 127
int32_t GV_STDCALL gvExtGetRowExtraHeight(GVExternal* self, GVInstance* instance, int32_t row,
                                          int32_t* outHeight);  // 128
int32_t GV_STDCALL gvExtIsEmptyLayout(GVExternal* self, GVInstance* instance,
                                      int32_t* outFlag);  // 129
int32_t GV_STDCALL gvExtRemoveWebStateKey(GVExternal* self, GVInstance* instance,
                                          int32_t key);  // 130
int32_t GV_STDCALL gvExtInsertWebStateKey(GVExternal* self, GVInstance* instance,
                                          int32_t key);  // 131
int32_t GV_STDCALL gvExtSetWebStateText(GVExternal* self, GVInstance* instance,
                                        const wchar_t* text);  // 132
int32_t GV_STDCALL gvExtIsWebStateRowMarked(GVExternal* self, GVInstance* instance, int32_t row, int32_t level,
                                            int32_t* outFlag);  // 133
int32_t GV_STDCALL gvExtGetGroupLevelCount(GVExternal* self, GVInstance* instance,
                                           int32_t* outCount);  // 134
int32_t GV_STDCALL gvExtGenerateHTML(GVExternal* self, GVInstance* instance, const wchar_t* options,
                                     wchar_t** outText);  // 135
int32_t GV_STDCALL gvExtSetModeBit8000000(GVExternal* self, GVInstance* instance,
                                          int32_t flag);  // 136
int32_t GV_STDCALL gvExtGetModeBit8000000(GVExternal* self, GVInstance* instance,
                                          int32_t* outFlag);  // 137
int32_t GV_STDCALL gvExtEmpty138(GVExternal* self, int32_t ignored1, int32_t ignored2, int32_t ignored3,
                                 int32_t ignored4);                                      // 138
int32_t GV_STDCALL gvExtEmpty139(GVExternal* self, int32_t ignored1, int32_t ignored2);  // 139
int32_t GV_STDCALL gvExtEmpty140(GVExternal* self);                                      // 140
int32_t GV_STDCALL gvExtEmpty141(GVExternal* self);                                      // 141
int32_t GV_STDCALL gvExtEmpty142(GVExternal* self, int32_t ignored);                     // 142
int32_t GV_STDCALL gvExtEmpty143(GVExternal* self, int32_t ignored1, int32_t ignored2,
                                 int32_t ignored3);                         // 143
int32_t GV_STDCALL gvExtRuntimeNotify(GVExternal* self, int32_t argument);  // 144
int32_t GV_STDCALL gvExtAppendEmptyRows(GVExternal* self, GVInstance* instance, int32_t bufferKind,
                                        int32_t count);  // 145
int32_t GV_STDCALL gvExtGetDataSourceKindMapped(GVExternal* self, GVInstance* instance,
                                                int32_t* outKind);                 // 146
int32_t GV_STDCALL gvExtClearReportWordD(GVExternal* self, GVInstance* instance);  // 147
int32_t GV_STDCALL gvExtGetReportWordD(GVExternal* self, GVInstance* instance,
                                       int32_t* outFlag);  // 148
int32_t GV_STDCALL gvExtSetControlWordA(GVExternal* self, GVInstance* instance,
                                        int32_t value);                          // 149
int32_t GV_STDCALL gvExtSetReportWordE(GVExternal* self, GVInstance* instance);  // 150
int32_t GV_STDCALL gvExtSetControlWordB(GVExternal* self, GVInstance* instance,
                                        int32_t value);  // 151
