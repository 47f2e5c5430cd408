// External slots on instances themselves: creating and destroying them, their pool
// blocks, the host's words, the flag and mode words, the creation record of a
// host-created control, the presentation code and the window-less switch.
#include <windows.h>

#include "control/richtext_host.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "core/module_init.h"
#include "expr/expr_context.h"
#include "core/gob_record.h"
#include "interfaces/tables/external_slots_internal.h"
#include "interfaces/window/window_entries.h"
#include "kxcommon/kc_pool.h"
#include "model/band_records.h"
#include "model/gridvale.h"
#include "expr/syntax_context.h"
#include "rowstore/table_data.h"

namespace {

constexpr uint32_t kModeBit2 = 0x2;
constexpr uint32_t kModeBit8000000 = 0x8000000;
constexpr uint32_t kModeBit40000000 = 0x40000000;
constexpr uint32_t kFlagDropDownChild = 0x10;

void SetBit(uint32_t& word, uint32_t bit, bool on) { word = on ? word | bit : word & ~bit; }

// Frees a block into the instance's pool only when the pool owns it: a host's stray
// pointer is ignored rather than freed into the wrong place.
void FreeOwned(KCPOOL pool, void* block) {
  if (block && KcPoolOwns(pool, block)) KcPoolFree(pool, block);
}

// Every gob record of the instance's bands: header bands, detail, footer, summary,
// background, foreground and each group's header and trailer.
template <class F>
void ForEachGobRecord(GVInstance* instance, F&& visit) {
  auto band = [&](GVBandRecord* record) {
    if (record)
      for (GVGobRecord* gob = record->firstGob; gob; gob = gob->next) visit(gob);
  };
  for (GVBandRecord* header = instance->headerBands; header; header = header->next) band(header);
  for (GVBandRecord* other : {instance->detailBand, instance->footerBand, instance->summaryBand,
                              instance->backgroundBand, instance->foregroundBand})
    band(other);
  for (GVGroupRecord* group = instance->groups; group; group = group->next) {
    band(&group->header);
    band(&group->trailer);
  }
}

}  // namespace

int32_t GV_STDCALL gvExtSetRightToLeft(GVExternal*, GVInstance* instance, int32_t flag) {
  if (!gvExtLive(instance)) return 0;
  const bool on = (flag & 0xFF) != 0;
  return gvExtRun(instance, 0, [&] {
    SetBit(instance->style, GV_STYLE_RIGHT_TO_LEFT, on);
    if (HWND window = instance->window; window && IsWindow(window)) {
      constexpr uint32_t kRtlReading = WS_EX_RIGHT | WS_EX_RTLREADING | WS_EX_LEFTSCROLLBAR;
      const bool mirrored = instance->presentationStyle == GV_PRESENTATION_TREE ||
                            instance->presentationStyle == GV_PRESENTATION_GRID_TREE;
      auto exStyle = static_cast<uint32_t>(GetWindowLongW(window, GWL_EXSTYLE));
      if (mirrored) exStyle = on ? (exStyle & ~kRtlReading) | WS_EX_LAYOUTRTL : exStyle & ~WS_EX_LAYOUTRTL;
      else SetBit(exStyle, kRtlReading, on);
      SetWindowLongW(window, GWL_EXSTYLE, static_cast<LONG>(exStyle));
      gvWndSetStyle(window, instance->style);
    }
    if (instance->report)
      ForEachGobRecord(instance, [&](GVGobRecord* gob) {
        gob->flags =
            on ? gob->flags | GV_GOB_FLAG_RIGHTTOLEFT : gob->flags & static_cast<uint16_t>(~GV_GOB_FLAG_RIGHTTOLEFT);
      });
    return 1;
  });
}

int32_t GV_STDCALL gvExtIsValidInstance(GVExternal*, GVInstance* instance, int32_t, int32_t, int32_t) {
  return gvExtReport(instance) ? 1 : 0;
}

int32_t GV_STDCALL gvExtSetInstanceHostWord(GVExternal*, GVInstance* instance, int32_t value) {
  if (!gvExtLive(instance)) return 0;
  instance->hostSetting = static_cast<uint32_t>(value);
  return 1;
}

int32_t GV_STDCALL gvExtCreate(GVExternal*, const wchar_t* source, const wchar_t*, wchar_t* errorText, int32_t,
                               GVInstance** outInstance) {
  GVInstance* instance = nullptr;
  if (source)
    instance = gvRecover<GVInstance*>(nullptr, nullptr, [&] { return gvCompile(source, errorText, nullptr, nullptr); });
  if (instance) instance->hostOwned = 1;  // the host destroys it (DestroyInstance)
  if (outInstance) *outInstance = instance;
  return 1;
}

int32_t GV_STDCALL gvExtIsLiveInstance(GVExternal*, GVInstance* instance, HWND window, int32_t* outFlag) {
  if (!outFlag) return 0;
  *outFlag = gvIsLiveInstance(instance, window);
  return *outFlag;
}

int32_t GV_STDCALL gvExtReleaseRuntime(GVExternal*, GVInstance* instance) {
  GVGridvale* report = gvExtReport(instance);
  if (!report) return 0;
  return gvExtRun(instance, 0, [&] {
    report->ReleaseRuntime();
    return 1;
  });
}

int32_t GV_STDCALL gvExtDestroyInstance(GVExternal*, GVInstance* instance) {
  if (gvExtLive(instance)) gvExtRun(nullptr, 0, [&] { return gvDestroyInstance(instance); });
  return 1;
}

int32_t GV_STDCALL gvExtPoolAlloc(GVExternal*, GVInstance* instance, int32_t size, void** outBlock) {
  if (!gvExtLive(instance) || !outBlock) return 0;
  *outBlock = size < 0 ? nullptr : KcPoolAlloc(instance->pool, static_cast<size_t>(size), instance->subPool);
  return 1;
}

int32_t GV_STDCALL gvExtPoolAllocByWindow(GVExternal* self, HWND window, int32_t size, void** outBlock) {
  return self->lpVtbl->PoolAlloc(self, gvExtLiveFromWindow(window), size, outBlock);
}

int32_t GV_STDCALL gvExtPoolFree(GVExternal*, GVInstance* instance, void* block) {
  if (gvExtLive(instance)) FreeOwned(instance->pool, block);
  return 1;
}

int32_t GV_STDCALL gvExtPoolFreeByWindow(GVExternal* self, HWND window, void* block) {
  return self->lpVtbl->PoolFree(self, gvExtLiveFromWindow(window), block);
}

int32_t GV_STDCALL gvExtPoolFreeIn(GVExternal*, void* pool, void* block) {
  FreeOwned(static_cast<KCPOOL>(pool), block);
  return 1;
}

int32_t GV_STDCALL gvExtEmpty27(GVExternal*, int32_t, int32_t, int32_t, int32_t, int32_t) { return 0; }

int32_t GV_STDCALL gvExtEmpty28(GVExternal*, int32_t, int32_t) { return 1; }

int32_t GV_STDCALL gvExtPoolFreeIfAny(GVExternal*, void* pool, void* block) {
  FreeOwned(static_cast<KCPOOL>(pool), block);
  return 1;
}

int32_t GV_STDCALL gvExtGetHostWordArray(GVExternal*, HWND window, GVInstance* instance, void** outAddress) {
  GVInstance* owner = window ? gvExtLiveFromWindow(window) : gvExtLive(instance);
  if (!owner || !outAddress) return 0;
  *outAddress = owner->eventArgs;
  return 1;
}

int32_t GV_STDCALL gvExtInitData(GVExternal*, GVInstance* instance) {
  GVGridvale* report = gvExtReport(instance);
  if (!report) return 0;
  return gvExtRun(instance, 0, [&] { return report->InitData() == 1 ? 1 : 0; });
}

int32_t GV_STDCALL gvExtSetWindowlessSwitch(GVExternal*, int32_t value, int32_t* outOld) {
  const int old = gvSetWindowCreation(value);
  if (outOld) *outOld = old;
  return 1;
}

int32_t GV_STDCALL gvExtPrepareCreateRecord(GVExternal*, GVInstance* instance, GVCreateRecord* record) {
  if (!record) return 1;
  const uint32_t incoming = record->style;
  record->style |= GV_STYLE_CREATE_RECORD;
  record->className = GV_WINDOW_CLASS_REPORT;
  record->reserved5 = 0;
  record->reserved6 = 0;
  instance = gvExtLive(instance);
  if (!instance) return 1;
  if (instance->presentationStyle == GV_PRESENTATION_RICHTEXT) {
    record->className = GV_WINDOW_CLASS_RICHTEXT;
    return 1;
  }
  if (incoming & GV_STYLE_OWN_SCROLLBARS) record->style = incoming + 0x101000;
  record->style |= WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  if (record->style & GV_STYLE_RIGHT_TO_LEFT) {
    constexpr uint32_t kRtlReading = WS_EX_RIGHT | WS_EX_RTLREADING | WS_EX_LEFTSCROLLBAR;
    if (instance->presentationStyle == GV_PRESENTATION_TREE || instance->presentationStyle == GV_PRESENTATION_GRID_TREE)
      record->exStyle = (record->exStyle & ~kRtlReading) | WS_EX_LAYOUTRTL;
    else record->exStyle |= kRtlReading;
  }
  if (!record->createParam) record->createParam = instance;
  return 1;
}

int32_t GV_STDCALL gvExtGetPresentationCode(GVExternal*, GVInstance* instance, int32_t* outCode) {
  if (!gvExtLive(instance)) return 0;
  static constexpr int32_t kCodeOfStyle[] = {1, 2, 6, 4, 8, 9, 0, 0, 10, 11};
  const int style = instance->presentationStyle;
  int32_t code = style >= 0 && style <= 9 ? kCodeOfStyle[style] : 0;
  if (instance->rowsPerDetail >= 2 && style != 2) code = 7;
  if (outCode) *outCode = code;
  return 1;
}

int32_t GV_STDCALL gvExtSetDateNames(GVExternal*, GVInstance* instance, const wchar_t* const* months1,
                                     const wchar_t* const* months2, const wchar_t* const* days1,
                                     const wchar_t* const* days2) {
  GVGridvale* report = gvExtReport(instance);
  if (!report) return 0;
  return gvExtRun(instance, 0, [&] {
    report->SetDateNames(months1, months2, days1, days2);
    return 1;
  });
}

int32_t GV_STDCALL gvExtGetChildKind(GVExternal*, GVInstance* instance, int32_t* outKind) {
  if (!gvExtLive(instance)) return 0;
  int32_t kind = 0;
  if (instance->style & kFlagDropDownChild) kind = 1;
  else if (gvHasNestedParent(instance)) kind = 2;
  if (outKind) *outKind = kind;
  return 1;
}

int32_t GV_STDCALL gvExtGetInstanceFlags(GVExternal*, GVInstance* instance, int32_t* outFlags, int32_t) {
  if (!gvExtLive(instance)) return 0;
  if (outFlags) *outFlags = static_cast<int32_t>(instance->style);
  return 1;
}

int32_t GV_STDCALL gvExtSetInstanceFlags(GVExternal*, GVInstance* instance, int32_t flags, int32_t) {
  if (!gvExtLive(instance)) return 0;
  instance->style = static_cast<uint32_t>(flags);
  return 1;
}

int32_t GV_STDCALL gvExtSetModeBit40000000(GVExternal*, GVInstance* instance, int32_t flag) {
  if (!gvExtLive(instance)) return 0;
  SetBit(instance->modeFlags, kModeBit40000000, flag != 0);
  return 1;
}

int32_t GV_STDCALL gvExtGetSharePrimary(GVExternal*, GVInstance* instance, GVInstance** outInstance) {
  if (!gvExtLive(instance)) {
    if (outInstance) *outInstance = nullptr;
    return 0;
  }
  GVTableData* data = instance->rowData;
  if (outInstance) *outInstance = data ? data->primaryInstance : nullptr;
  return 1;
}

int32_t GV_STDCALL gvExtIsNotSharing(GVExternal*, GVInstance* instance, int32_t* outFlag) {
  if (!gvExtLive(instance)) return 0;
  GVTableData* data = instance->rowData;
  if (outFlag) *outFlag = data && data->primaryInstance ? 0 : 1;
  return 1;
}

int32_t GV_STDCALL gvExtSetExternalFunctionHook(GVExternal*, GVInstance* instance, void* hook) {
  if (!gvExtLive(instance)) return 0;
  instance->externalFunction = reinterpret_cast<GVHostFunctionHook>(hook);
  // Expressions parsed from now on (modify, the checks) see the hook too: the context
  // built at compile time holds the hook the instance had then.
  if (instance->exprContext) instance->exprContext->externalHook = instance->externalFunction;
  return 1;
}

int32_t GV_STDCALL gvExtSetExternalFunctionHookChecked(GVExternal* self, GVInstance* instance, void* hook) {
  if (!gvExtReport(instance)) return 0;
  return gvExtSetExternalFunctionHook(self, instance, hook);
}

int32_t GV_STDCALL gvExtGetModeBit2(GVExternal*, GVInstance* instance, int32_t* outFlag) {
  if (!gvExtLive(instance)) return 0;
  if (outFlag) *outFlag = instance->modeFlags & kModeBit2 ? 1 : 0;
  return 1;
}

int32_t GV_STDCALL gvExtSetModeBit8000000(GVExternal*, GVInstance* instance, int32_t flag) {
  if (!gvExtLive(instance)) return 0;
  SetBit(instance->modeFlags, kModeBit8000000, flag == 1);
  return 1;
}

int32_t GV_STDCALL gvExtGetModeBit8000000(GVExternal*, GVInstance* instance, int32_t* outFlag) {
  if (!gvExtLive(instance)) return 0;
  if (outFlag) *outFlag = instance->modeFlags & kModeBit8000000 ? 1 : 0;
  return 1;
}

int32_t GV_STDCALL gvExtEmpty138(GVExternal*, int32_t, int32_t, int32_t, int32_t) { return 1; }
int32_t GV_STDCALL gvExtEmpty139(GVExternal*, int32_t, int32_t) { return 1; }
int32_t GV_STDCALL gvExtEmpty140(GVExternal*) { return 1; }
int32_t GV_STDCALL gvExtEmpty141(GVExternal*) { return 0; }
int32_t GV_STDCALL gvExtEmpty142(GVExternal*, int32_t) { return 1; }
int32_t GV_STDCALL gvExtEmpty143(GVExternal*, int32_t, int32_t, int32_t) { return 1; }

// The run-time reset and notify calls have no counterpart in our shared run-time: they
// pass through as no-ops.
int32_t GV_STDCALL gvExtRuntimeReset(GVExternal*) { return 1; }
int32_t GV_STDCALL gvExtRuntimeNotify(GVExternal*, int32_t) { return 1; }

int32_t GV_STDCALL gvExtGetDataSourceKindMapped(GVExternal*, GVInstance* instance, int32_t* outKind) {
  if (outKind) *outKind = 1;
  if (!gvExtLive(instance) || !instance->rowData) return 0;
  const int kind = instance->rowData->sourceKind;
  if (outKind && kind >= GV_SOURCE_SELECT && kind <= GV_SOURCE_WEBSERVICE) *outKind = kind;
  return 1;
}

// The rich-text settings of a rich-text instance into the host's 170-byte record, laid
// out as the control's creation record (its last word, the control parameters, kept):
// 1, or 0 without a record or for another style.
int32_t GV_STDCALL gvExtGetRichTextSettings(GVExternal*, GVInstance* instance, void* settings) {
  if (!settings || !gvExtLive(instance) || instance->presentationStyle != GV_PRESENTATION_RICHTEXT) return 0;
  gvFillRichTextSettings(instance, 0, static_cast<GVRichTextCreateRecord*>(settings));
  return 1;
}

// A rich-text instance gets its run-time side in the host's window of the class slot 66
// named: 1, or 0 for another style, a missing or foreign window, or one already attached.
int32_t GV_STDCALL gvExtAttachRichTextWindow(GVExternal*, GVInstance* instance, HWND window) {
  instance = gvExtLive(instance);
  if (!instance) return 0;
  return gvExtRun(instance, 0, [&] { return gvAttachRichTextWindow(instance, window); });
}
