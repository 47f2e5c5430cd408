// External slots that hand their call on: to the loaders, the SQL substitution, the
// function list, the window-handle entry points and the report operations, with the
// table's null-handle rules around them.
#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <string>

#include "control/report_ops.h"
#include "core/instance.h"
#include "interfaces/tables/external_slots_internal.h"
#include "files/reportfile/loaders.h"
#include "control/report_description.h"
#include "interfaces/window/sql_substitute.h"
#include "interfaces/window/window_entries.h"
#include "kxcommon/kc_list.h"
#include "kxcommon/kc_pool.h"
#include "core/units.h"
#include "model/band_records.h"
#include "rowdata/accept_text.h"
#include "rowstore/table_data.h"
#include "styles/nested.h"

using gvext::NoInstance;
using gvext::Stored;

namespace {

// The built-in function prototypes of the scope, joined by tabs. `limit` (characters,
// the terminator included; below 0 none) stops before the first prototype that would not
// fit.
std::wstring Prototypes(int32_t range, int32_t limit) {
  std::wstring joined;
  KCPOOL pool = KcPoolCreate(0);
  if (!pool) return joined;
  KCLIST list = KcListCreate(pool, nullptr);
  if (list) {
    int32_t count = 0;
    gvFillFunctionList(pool, nullptr, range < 0 ? 0 : range, &count, list);
    for (auto* text = static_cast<const wchar_t*>(KcListFirst(list)); text;
         text = static_cast<const wchar_t*>(KcListNext(list))) {
      const size_t grown = joined.size() + (joined.empty() ? 0 : 1) + wcslen(text);
      if (limit >= 0 && grown + 1 > static_cast<size_t>(limit)) break;
      if (!joined.empty()) joined += L'\t';
      joined += text;
    }
    KcListDestroy(list);
  }
  KcPoolDestroy(pool);
  return joined;
}

// An item text read into the instance's pool for its length only; the text is freed.
using ItemText = int32_t (*)(GVGridvale*, int32_t, int32_t, int32_t, int32_t, wchar_t**, int32_t*, KCPOOL, KCSUBPOOL);
int32_t ItemTextLength(GVInstance* instance, ItemText read, int32_t row, int32_t column, int32_t optionA,
                       int32_t optionB, int32_t* outLength) {
  GVGridvale* report = gvExtReport(instance);
  if (!report) {
    NoInstance(outLength);
    return 0;
  }
  return gvExtRun(instance, GV_ERR_NOT_REPORT, [&] {
    wchar_t* text = nullptr;
    int32_t length = 0;
    const int32_t status =
        read(report, row, column, optionA, optionB, &text, &length, instance->pool, instance->subPool);
    if (text) KcPoolFree(instance->pool, text);
    Stored(outLength, status < 0 ? status : length);
    return status;
  });
}

}  // namespace

// ---- loaders and substitution ----

int32_t GV_STDCALL gvExtCreateFromLibrary(GVExternal*, const wchar_t* const* libraries, int32_t count,
                                          const wchar_t* entry, void* context, GVInstance** outInstance) {
  GVInstance* instance = gvLoadLibrary(libraries, count, entry, context);
  if (instance) instance->hostOwned = 1;  // the host destroys it (DestroyInstance)
  if (outInstance) *outInstance = instance;
  return 1;
}

int32_t GV_STDCALL gvExtSaveIntoLibrary(GVExternal*, GVInstance* instance, const wchar_t* library,
                                        const wchar_t* entry) {
  if (!gvExtLive(instance)) return 0;
  return gvSaveLibrary(instance, library, entry) == 1 ? 1 : 0;
}

int32_t GV_STDCALL gvExtListReportReferences(GVExternal*, void* pool, void* subPool, const wchar_t* library,
                                             const wchar_t* entry, void** outList) {
  void* list = gvListReportReferences(pool, subPool, library, entry);
  if (outList) *outList = list;
  return 1;
}

int32_t GV_STDCALL gvExtSubstituteSqlArguments(GVExternal*, void* pool, const wchar_t* sql, void* transaction,
                                               const GV_SqlArgumentList* arguments, int32_t* outStatus,
                                               wchar_t** outText) {
  int32_t status = -2;
  wchar_t* text = gvSubstituteSqlArguments(static_cast<KCPOOL>(pool), sql, static_cast<KcDbTransaction*>(transaction),
                                           arguments, &status);
  if (outStatus) *outStatus = status;
  if (outText) *outText = text;
  else gvPoolFreeIfSet(static_cast<KCPOOL>(pool), nullptr, text);
  return 1;
}

int32_t GV_STDCALL gvExtGetFunctionPrototypeListLength(GVExternal*, int32_t range, int32_t* outLength) {
  if (!outLength) return 0;
  *outLength = gvRecover<int32_t>(nullptr, 0, [&] { return static_cast<int32_t>(Prototypes(range, -1).size()); });
  return 1;
}

int32_t GV_STDCALL gvExtGetFunctionPrototypeList(GVExternal*, int32_t range, wchar_t* buffer, int32_t bufferLength) {
  if (!buffer || bufferLength < 1) return 0;
  buffer[0] = 0;
  return gvRecover<int32_t>(nullptr, 1, [&] {
    const std::wstring joined = Prototypes(range, bufferLength);
    joined.copy(buffer, joined.size());
    buffer[joined.size()] = 0;
    return 1;
  });
}

int32_t GV_STDCALL gvExtVerifyFilter(GVExternal*, GVInstance* instance, const wchar_t* text, int32_t* outValid,
                                     wchar_t* errorBuffer, int32_t errorLength) {
  if (!gvExtLive(instance) || !text || !outValid) return 0;
  return gvExtRun(instance, 1, [&] {
    *outValid = 0;
    // The message is written only for a refused text; a valid one leaves the buffer.
    wchar_t message[256];
    if (gvInfoVerifyInstanceFilter(instance, text, message, 256)) *outValid = 1;
    else gvOpCopyText(message, errorBuffer, errorLength);
    return 1;
  });
}

// ---- window entry points ----

int32_t GV_STDCALL gvExtSetOwnerValue(GVExternal*, HWND window, GVInstance* instance, int32_t value) {
  return gvWndSetOwnerValue(window, value, gvExtLive(instance)) == 0 ? 1 : 0;
}

int32_t GV_STDCALL gvExtSetNotifyWords(GVExternal*, HWND window, GVInstance* instance, int32_t word,
                                       int32_t eventMask) {
  gvWndSetNotifyWords(0, window, word, static_cast<uint32_t>(eventMask), gvExtLive(instance));
  return 1;
}

int32_t GV_STDCALL gvExtSetLibraryList(GVExternal*, GVInstance* instance, const wchar_t* const* paths, int32_t count) {
  if (!gvExtLive(instance)) return 0;
  return gvSetLibraryList(instance, paths, count) == 0 ? 1 : 0;
}

// ---- report operations ----

int32_t GV_STDCALL gvExtLookupName(GVExternal*, GVInstance* instance, const wchar_t* name, int32_t* outNumber) {
  GVGridvale* report = gvExtReport(instance);
  return Stored(outNumber, report && name ? gvLookupName(report, name) : 0);
}

int32_t GV_STDCALL gvExtGetColumnTextAttributeLength(GVExternal*, GVInstance* instance, int32_t column,
                                                     int32_t* outLength) {
  GVGridvale* report = gvExtReport(instance);
  if (!report) return NoInstance(outLength);
  return Stored(outLength, gvReportColumnTextLength(report, column));
}

int32_t GV_STDCALL gvExtGetColumnTypeCode(GVExternal*, GVInstance* instance, int32_t column, int32_t* outCode) {
  GVGridvale* report = gvExtReport(instance);
  if (!report) return 0;
  return Stored(outCode, gvReportColumnTypeCode(report, column));
}

int32_t GV_STDCALL gvExtGetItemLength(GVExternal*, GVInstance* instance, int32_t row, int32_t column, int32_t buffer,
                                      int32_t oldValue, int32_t* outLength) {
  GVGridvale* report = gvExtReport(instance);
  if (!report) return NoInstance(outLength);
  return Stored(outLength, gvGetItemLength(report, row, column, buffer, oldValue));
}

int32_t GV_STDCALL gvExtGetItemLengthByWindow(GVExternal* self, HWND window, int32_t row, int32_t column,
                                              int32_t buffer, int32_t oldValue, int32_t* outLength) {
  return gvExtGetItemLength(self, gvExtLiveFromWindow(window), row, column, buffer, oldValue, outLength);
}

int32_t GV_STDCALL gvExtGetItemStringLength(GVExternal*, GVInstance* instance, int32_t row, int32_t column,
                                            int32_t optionA, int32_t optionB, int32_t* outLength) {
  return ItemTextLength(instance, gvGetItemStringEx, row, column, optionA, optionB, outLength);
}

int32_t GV_STDCALL gvExtGetItemStringLengthByWindow(GVExternal*, HWND window, int32_t row, int32_t column,
                                                    int32_t optionA, int32_t optionB, int32_t* outLength) {
  GVInstance* instance = gvExtLiveFromWindow(window);
  if (!instance) return NoInstance(outLength);
  ItemTextLength(instance, gvGetItemStringEx, row, column, optionA, optionB, outLength);
  return 1;
}

int32_t GV_STDCALL gvExtGetItemStringLengthEx(GVExternal*, GVInstance* instance, int32_t row, int32_t column,
                                              int32_t optionA, int32_t optionB, int32_t* outLength) {
  if (!gvExtReport(instance)) return NoInstance(outLength);
  ItemTextLength(instance, gvReportItemTextEx, row, column, optionA, optionB, outLength);
  return 1;
}

int32_t GV_STDCALL gvExtGetItemFormattedLength(GVExternal*, GVInstance* instance, int32_t row, int32_t column,
                                               int32_t optionA, int32_t optionB, int32_t* outLength) {
  if (!gvExtReport(instance)) return NoInstance(outLength);
  ItemTextLength(instance, gvReportItemFormattedText, row, column, optionA, optionB, outLength);
  return 1;
}

int32_t GV_STDCALL gvExtGetTextLength(GVExternal*, GVInstance* instance, int32_t* outLength) {
  GVGridvale* report = gvExtReport(instance);
  if (!report) return NoInstance(outLength);
  return Stored(outLength, gvReportEditTextLength(report));
}

int32_t GV_STDCALL gvExtGetValidateLength(GVExternal*, GVInstance* instance, int32_t column, int32_t* outLength) {
  GVGridvale* report = gvExtReport(instance);
  if (!report) return NoInstance(outLength);
  return Stored(outLength, gvReportValidationRuleLength(report, column));
}

int32_t GV_STDCALL gvExtGetValueLength(GVExternal*, GVInstance* instance, int32_t column, int32_t index,
                                       int32_t* outLength) {
  GVGridvale* report = gvExtReport(instance);
  if (!report) return NoInstance(outLength);
  return Stored(outLength, gvReportValueListItemLength(report, column, index));
}

// The report and its nested children (those loaded later take it from their parent).
int32_t GV_STDCALL gvExtSetSecondTextOnReportTree(GVExternal*, GVInstance* instance, const wchar_t* text) {
  GVGridvale* report = gvExtReport(instance);
  if (!report) return 0;
  gvReportSetSecondHostText(report, text);
  gvNestedForEachChild(
      instance,
      [](GVInstance* child, void* value) {
        if (child->report) gvReportSetSecondHostText(child->report, static_cast<const wchar_t*>(value));
      },
      const_cast<wchar_t*>(text));
  return 1;
}

int32_t GV_STDCALL gvExtGetChild(GVExternal*, GVInstance* instance, const wchar_t* name, GVInstance** outChild,
                                 HWND* outWindow) {
  GVGridvale* report = gvExtReport(instance);
  GVInstance* child = report && name ? gvReportGetChild(report, name) : nullptr;
  if (outChild) *outChild = child;
  if (outWindow) *outWindow = child ? child->window : nullptr;
  return report ? 1 : 0;
}

int32_t GV_STDCALL gvExtGetRowExtraHeight(GVExternal*, GVInstance* instance, int32_t row, int32_t* outHeight) {
  GVGridvale* report = gvExtReport(instance);
  if (!report) return NoInstance(outHeight);
  return Stored(outHeight, gvReportRowExtraHeight(report, row));
}

int32_t GV_STDCALL gvExtAcceptCriteriaText(GVExternal*, GVInstance* instance, int32_t row, int32_t column,
                                           const wchar_t* text, int32_t* out) {
  if (!gvExtReport(instance)) return NoInstance(out);
  return Stored(out, gvExtRun(instance, GV_ERR_NOT_REPORT, [&] {
                  return gvAcceptCriteriaText(instance, text, static_cast<int16_t>(column), row, 0);
                }));
}

// Band heights in report units. Bands that size themselves answer their design height
// until the layout gives their grown height.
int32_t GV_STDCALL gvExtGetBandHeight(GVExternal*, GVInstance* instance, const wchar_t* band, int32_t row,
                                      int32_t* outHeight) {
  GVGridvale* report = gvExtReport(instance);
  if (!report) return 0;
  if (!outHeight) return 1;
  *outHeight = 0;
  if (!band) return 1;
  std::wstring name = band;
  for (wchar_t& c : name) c = towlower(c);
  auto designHeight = [](const GVBandRecord* record) { return record ? record->height : 0; };
  if (name == L"header") *outHeight = designHeight(instance->headerBands);
  else if (name == L"footer") *outHeight = designHeight(instance->footerBand);
  else if (name == L"summary") *outHeight = designHeight(instance->summaryBand);
  else if (name == L"detail") *outHeight = gvPixelsToUnitsY(instance, gvReportRowExtraHeight(report, row));
  else if (name.rfind(L"header.", 0) == 0 || name.rfind(L"trailer.", 0) == 0) {
    const bool header = name[0] == L'h';
    const int number = _wtoi(name.c_str() + (header ? 7 : 8));
    for (const GVGroupRecord* group = instance->groups; group; group = group->next)
      if (group->level + 1 == number) {
        *outHeight = header ? group->header.height : group->trailer.height;
        break;
      }
  }
  return 1;
}
