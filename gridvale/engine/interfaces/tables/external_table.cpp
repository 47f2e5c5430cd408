// The external table object: its slot order, the factory and the object's own two slots,
// and the handle helpers every slot uses.
#include <windows.h>

#include <type_traits>

#include "core/instance.h"
#include "core/instance_api.h"
#include "interfaces/tables/external_slots_internal.h"
#include "kxcommon/kc_pool.h"
#include "model/gridvale.h"

namespace {

const IKX_GV_ExternalFunctionsVtbl kExternalTable = {
    gvExtRelease,
    gvExtDeletingDestructor,
    gvExtCreateControlEx,
    gvExtCreateControl,
    gvExtIsValidInstance,
    gvExtLoadAnsiReportData,
    gvExtSetInstanceHostWord,
    gvExtCreateFromLibrary,
    gvExtCreateFromReportFile,
    gvExtCreate,
    gvExtIsLiveInstance,
    gvExtSetOwnerValue,
    gvExtReleaseRuntime,
    gvExtSetNotifyWords,
    gvExtSetLibraryList,
    gvExtDestroyInstance,
    gvExtSaveIntoLibrary,
    gvExtPoolAlloc,
    gvExtPoolAllocByWindow,
    gvExtPoolFree,
    gvExtPoolFreeByWindow,
    gvExtPoolFreeIn,
    gvExtSyntaxFromDescription,
    gvExtSyntaxFromSQLInTransaction,
    gvExtSyntaxFromSQL,
    gvExtSetControlStyleWord,
    gvExtListReportReferences,
    gvExtEmpty27,
    gvExtEmpty28,
    gvExtSubstituteSqlArguments,
    gvExtPoolFreeIfAny,
    gvExtGetOleManager,
    gvExtOleActiveObjectCommand,
    gvExtOleUIDeactivate,
    gvExtOleFitActiveObject,
    gvExtGetHostWordArray,
    gvExtLookupName,
    gvExtGetDbErrorLength,
    gvExtGetColumnTextAttributeLength,
    gvExtGetColumnTypeCode,
    gvExtGetItemLength,
    gvExtGetItemLengthByWindow,
    gvExtGetItemStringLength,
    gvExtGetItemStringLengthByWindow,
    gvExtGetItemStringLengthEx,
    gvExtGetItemFormattedLength,
    gvExtGetTextLength,
    gvExtGetTransTextLength1,
    gvExtGetTransTextLength2,
    gvExtGetTransTextLength3,
    gvExtGetTransTextLength4,
    gvExtGetTransTextLength5,
    gvExtGetTransTextLength6,
    gvExtGetTransTextLength7,
    gvExtGetTransTextLength8,
    gvExtGetValidateLength,
    gvExtGetValueLength,
    gvExtInitData,
    gvExtRouteMessage,
    gvExtRouteMessage2,
    gvExtSetWindowlessSwitch,
    gvExtGetLibraryEntryListLength,
    gvExtGetLibraryEntryList,
    gvExtGetLibraryEntryDetailsLength,
    gvExtGetLibraryEntryDetails,
    gvExtGetEditWindow,
    gvExtPrepareCreateRecord,
    gvExtGetRichTextSettings,
    gvExtAttachRichTextWindow,
    gvExtLoadDataFromStorage,
    gvExtGetPresentationCode,
    gvExtScrollCommand1325,
    gvExtSetReportWordA,
    gvExtSetDateNames,
    gvExtSetSecondTextOnReportTree,
    gvExtGetChildKind,
    gvExtSetRightToLeft,
    gvExtGetInstanceFlags,
    gvExtSetInstanceFlags,
    gvExtGetGraphOption,
    gvExtHasRetrieveStatement,
    gvExtCheckDecimalText,
    gvExtDecimalToText,
    gvExtGetDataSourceKind,
    gvExtPaintToDevice,
    gvExtSetWebStateWordA,
    gvExtGetColumnCount,
    gvExtGetColumnNamePointer,
    gvExtExpressionDialog,
    gvExtSaveDataToMemory,
    gvExtLoadDataFromMemory,
    gvExtWriteClientScriptLibrary,
    gvExtSetModeBit40000000,
    gvExtRuntimeReset,
    gvExtRefreshGraphs,
    gvExtSetReportWordB,
    gvExtGetSharePrimary,
    gvExtIsNotSharing,
    gvExtSetReportWordC,
    gvExtSetExternalFunctionContext,
    gvExtSetExternalFunctionHook,
    gvExtSetExternalFunctionHookChecked,
    gvExtGetFunctionPrototypeListLength,
    gvExtGetFunctionPrototypeList,
    gvExtCheckExpression,
    gvExtVerifyFilter,
    gvExtBuildRetrieveArgs,
    gvExtFreeRetrieveArgs,
    gvExtGetNestedReportChild,
    gvExtGetChild,
    gvExtReleaseNestedChild,
    gvExtGetCrosstabDefinition,
    gvExtSetRetrieveHook,
    gvExtQueryModeAllowed,
    gvExtGenerateGridSyntax,
    gvExtPrepareCriteriaReport,
    gvExtCopyDataText,
    gvExtGetModeBit2,
    gvExtAcceptCriteriaText,
    gvExtQueryCriteriaText,
    gvExtCountCursorColumns,
    gvExtListCursorColumnWindows,
    gvExtHasGraph,
    gvExtListCursorColumnIds,
    gvExtGetWebStateWordB,
    gvExtSetWebStateWordB,
    gvExtGraphObjectAtPoint,
    gvExtGetBandHeight,
    gvExtGetRowExtraHeight,
    gvExtIsEmptyLayout,
    gvExtRemoveWebStateKey,
    gvExtInsertWebStateKey,
    gvExtSetWebStateText,
    gvExtIsWebStateRowMarked,
    gvExtGetGroupLevelCount,
    gvExtGenerateHTML,
    gvExtSetModeBit8000000,
    gvExtGetModeBit8000000,
    gvExtEmpty138,
    gvExtEmpty139,
    gvExtEmpty140,
    gvExtEmpty141,
    gvExtEmpty142,
    gvExtEmpty143,
    gvExtRuntimeNotify,
    gvExtAppendEmptyRows,
    gvExtGetDataSourceKindMapped,
    gvExtClearReportWordD,
    gvExtGetReportWordD,
    gvExtSetControlWordA,
    gvExtSetReportWordE,
    gvExtSetControlWordB,
};

}  // namespace

GVInstance* gvExtLive(GVInstance* instance) { return gvIsKnownInstance(instance) ? instance : nullptr; }

GVInstance* gvExtLiveFromWindow(HWND window) {
  if (!window || !IsWindow(window)) return nullptr;
  return gvExtLive(gvInstanceFromWindow(window));
}

GVGridvale* gvExtReport(GVInstance* instance) {
  GVGridvale* report = nullptr;
  if (gvExtLive(instance)) gvGetGridvaleObject(instance, &report);
  return report;
}

int32_t GV_STDCALL gvExtRelease(GVExternal* self) {
  if (self) self->lpVtbl->DeletingDestructor(self, 1);
  return 1;
}

void* GV_THISCALL gvExtDeletingDestructor(GVExternal* self, uint32_t flags) {
  self->lpVtbl = nullptr;
  if (flags & 1) KcDelete(self);
  return self;
}

extern "C" IKX_GV_ExternalFunctions* GV_STDCALL CreateExternalFunctions(void) {
  auto* object = static_cast<IKX_GV_ExternalFunctions*>(KcNew(sizeof(IKX_GV_ExternalFunctions)));
  if (object) object->lpVtbl = &kExternalTable;
  return object;
}
static_assert(std::is_same_v<decltype(&CreateExternalFunctions), GV_PFN_CreateExternalFunctions>);
