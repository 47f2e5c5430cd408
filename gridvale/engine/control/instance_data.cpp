#include "control/instance_data_internal.h"

#include <string.h>

#include <initializer_list>
#include <mutex>
#include <new>
#include <vector>

#include "control/control_object.h"
#include "control/row_focus.h"
#include "core/instance_api.h"
#include "core/module_init.h"
#include "core/recovery.h"
#include "expr/agg.h"
#include "layout/screen_renderer.h"
#include "model/gridvale.h"
#include "rowdata/computed_columns.h"
#include "rowdata/group_breaks.h"
#include "rowdata/retrieve_db.h"
#include "rowstore/row_buffers.h"
#include "rowstore/row_slabs.h"
#include "rowstore/table_data.h"
#include "rowstore/value_format.h"
#include "styles/nested.h"

namespace {

void makeBuffers(GVInstance* instance) {
  GVTableData* data = instance->rowData;
  if (!data) return;
  data->instance = instance;
  if (!data->primary) {
    data->primary = new (std::nothrow) GVDataBuffer(instance, data);
    if (data->primary) {
      data->primary->storageKind = data->storageKind;
      data->primary->tracksPositions = 1;
    }
  }
  if (!data->deleted) data->deleted = new (std::nothrow) GVDeleteBuffer(instance, data);
  if (!data->filter) {
    data->filter = new (std::nothrow) GVFilterBuffer(instance, data);
  } else if (!data->filter->rows) {
    // A filter buffer read from an image has no row arrays yet: attach it again,
    // keeping its row count.
    data->filter->instance = instance;
    data->filter->table = data;
    data->filter->storageKind = data->storageKind;
  }
}

// The steps both set-ups share once the metrics and the window are settled.
void finishDataSide(GVInstance* instance) {
  GVGridvale* report = instance->report;
  if (!instance->screenRenderer) instance->screenRenderer = new (std::nothrow) GVScreenRenderer(instance);
  instance->renderer = instance->screenRenderer;
  instance->eventMask = 0xFFFFFFFFu;
  instance->eventMask2 = 0xFFFFFFFFu;
  if (report && instance->presentationStyle == GV_PRESENTATION_LABEL) report->LabelSetup();
  if ((instance->modeFlags & GV_MODE_HAS_NESTED) && !instance->nestedBlock) {
    instance->stateFlags |= GV_STATE_PRINT_PREVIEW;
    instance->nestedBlock = gvInstanceAlloc(instance, 96);
  }
  if (!instance->numberFormat || !instance->datetimeFormat || !instance->dateFormat || !instance->timeFormat)
    gvCompileDefaultFormats(instance);
  if (instance->style & GV_STYLE_NESTED) instance->style |= GV_STYLE_FOCUS_RECT;
  if (report) {
    report->Bind();
    report->LoadRetainedRows();
    // Rows that came with the report get their group breaks and aggregates now.
    gvRecalcAndRegroup(instance);
  }
  if (instance->timerEnabled) {
    if (instance->timerInterval == 0 || instance->timerInterval > 60000) instance->timerInterval = 60000;
    if (instance->window) {
      SetTimer(instance->window, 1, instance->timerInterval, nullptr);
      instance->timerActive = 1;
    }
  }
  instance->stateFlags &= ~(0x100u | 0x2000u | 0x8000u | 0x2000000u);
  instance->objectTimerCount = 0;
  instance->objectTimerWords[0] = instance->objectTimerWords[1] = 0;
}

uint16_t readDecimalChar(int capacity) {
  std::vector<wchar_t> text(static_cast<size_t>(capacity), L'\0');
  GetProfileStringW(L"intl", L"sDecimal", L".", text.data(), static_cast<DWORD>(capacity));
  return text[0] ? text[0] : L'.';
}

// The user's decimal separator, read once and again only after the user's regional
// settings change (the "intl" section of the profile is kept in the settings key the
// watch is set on). Any change to the key, or the watch ending, reads it anew; where the
// key cannot be watched it is read every time.
class DecimalSetting {
 public:
  static DecimalSetting& Get() {
    static DecimalSetting setting;
    return setting;
  }
  DecimalSetting(const DecimalSetting&) = delete;
  DecimalSetting& operator=(const DecimalSetting&) = delete;

  uint16_t Current() {
    std::lock_guard<std::mutex> hold(lock_);
    if (watching_ && WaitForSingleObject(changed_, 0) == WAIT_TIMEOUT) return value_;
    // The watch is set before the read, so a change after it is never missed.
    watching_ = Watch();
    value_ = readDecimalChar(2);
    return value_;
  }

 private:
  DecimalSetting() : changed_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  ~DecimalSetting() {
    if (key_) RegCloseKey(key_);
    if (changed_) CloseHandle(changed_);
  }

  bool Watch() {
    if (!changed_) return false;
    if (key_) RegCloseKey(key_);
    key_ = nullptr;
    ResetEvent(changed_);
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Control Panel\\International", 0, KEY_NOTIFY, &key_) != ERROR_SUCCESS) {
      key_ = nullptr;
      return false;
    }
    return RegNotifyChangeKeyValue(key_, FALSE, REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_LAST_SET, changed_, TRUE) ==
           ERROR_SUCCESS;
  }

  std::mutex lock_;
  HANDLE changed_ = nullptr;
  HKEY key_ = nullptr;
  bool watching_ = false;
  uint16_t value_ = L'.';
};

}  // namespace

int gvControlInitData(GVGridvale* report) {
  GVInstance* instance = report->Instance();
  if (!gvHasInstanceTag(instance)) return 0;
  report->CreateGeneratorObjects();
  instance->hostSetting = 0;  // the host object's setting, when the host gave an object
  instance->style |= GV_STYLE_DATA_ONLY;
  makeBuffers(instance);
  gvEnsureRecoveryFrame(instance);
  instance->modeFlags |= GV_MODE_DATA_ONLY;
  if (LOBYTE(LOWORD(GetVersion())) >= 4) instance->modeFlags |= GV_MODE_WINDOWS4;
  else instance->modeFlags &= ~GV_MODE_WINDOWS4;
  instance->charWidth = 16;
  instance->charHeight = 10;
  instance->resolutionX = instance->screenResolutionX = 96;
  instance->resolutionY = instance->screenResolutionY = 96;
  instance->decimalChar = DecimalSetting::Get().Current();
  finishDataSide(instance);
  return 1;
}

int gvSetUpWindowDataSide(GVInstance* instance, HWND window, uint32_t style) {
  if (!gvHasInstanceTag(instance)) return 0;
  if (!instance->window) instance->styleWithoutWindow = instance->style;
  instance->window = window;
  instance->style = style;
  if (instance->report) instance->report->CreateGeneratorObjects();
  instance->hostSetting = 0;
  makeBuffers(instance);
  gvEnsureRecoveryFrame(instance);
  if (style & GV_STYLE_DATA_ONLY) instance->modeFlags |= GV_MODE_DATA_ONLY;
  if (LOBYTE(LOWORD(GetVersion())) >= 4) instance->modeFlags |= GV_MODE_WINDOWS4;
  instance->modeFlags &= ~0x80000000u;
  gvReadScreenMetrics(instance);
  instance->decimalChar = DecimalSetting::Get().Current();
  SetScrollRange(window, SB_HORZ, 0, 0, FALSE);
  SetScrollRange(window, SB_VERT, 0, 0, FALSE);
  gvAttachInstance(window, instance);
  if (style & (GV_STYLE_NESTED | GV_STYLE_FOCUS_RECT | GV_STYLE_NO_FOCUS_MARK))
    instance->stateFlags &= ~GV_STATE_SELECTED_MOUSE;
  if (style & GV_STYLE_FOCUS_RECT) instance->rowFocusKind = 1;
  finishDataSide(instance);
  if (!instance->wheelState) instance->wheelState = static_cast<uint8_t*>(gvInstanceAlloc(instance, 14));
  return 1;
}

void gvDetachWindowSide(GVInstance* instance) {
  if (!gvHasInstanceTag(instance)) return;
  HWND window = instance->window && IsWindow(instance->window) ? instance->window : nullptr;
  if (window && instance->timerActive) KillTimer(window, 1);
  if (window && instance->scrollTimer) KillTimer(window, instance->scrollTimer);
  instance->timerActive = 0;
  instance->scrollTimer = 0;
  if (GVInstance* child = instance->dropDownInstance) {
    instance->dropDownInstance = nullptr;
    if (child->window && IsWindow(child->window)) DestroyWindow(child->window);
    else if (child->report) child->report->ReleaseRuntime();
    else gvDestroyInstance(child);
  }
  gvNestedReleaseChildren(instance, nullptr);
  if (window) {
    SetWindowLongPtrW(window, 0, 0);
    if ((instance->style & GV_STYLE_NESTED) && gvModule().notifyAtom)
      RemovePropW(window, reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(gvModule().notifyAtom)));
    RemovePropW(window, GV_CONTROL_PROPERTY);
  }
  instance->accessibleObject = nullptr;
  instance->window = nullptr;
  instance->style = instance->styleWithoutWindow;
  auto* control = static_cast<GVGridvaleCtrl*>(instance->control);
  instance->control = nullptr;
  delete control;  // no member of the control is touched after this
}

int32_t gvControlLoadRetainedRows(GVGridvale* report) {
  GVInstance* instance = report->Instance();
  GVTableData* data = instance ? instance->rowData : nullptr;
  if (!data || !data->primary) return 0;
  GVDataBuffer* primary = data->primary;
  if (data->savedRows) {
    for (int32_t r = 0; r < data->savedRowCount; ++r) {
      void** values = data->savedRows[r];
      // Every retained row becomes a row, even one whose columns are all computed.
      if (primary->rowCount == r && !primary->NewRow(r)) break;
      if (primary->rowCount == r) ++primary->rowCount;
      if (!values) continue;
      for (int c = 1; c <= data->ColumnCount(); ++c) {
        const GVColumnEntry& column = data->columns[c];
        if (column.compute || column.type == GV_COL_BLOB) continue;
        primary->SetItemRaw(r, c, values[c]);
      }
      KcPoolFree(instance->pool, values);
    }
    KcPoolFree(instance->pool, data->savedRows);
    data->savedRows = nullptr;
    data->savedRowCount = 0;
    // Retained rows carry no values for computed columns: make them as a retrieve does.
    for (int32_t r = 0; r < primary->rowCount; ++r) gvComputeRowColumns(instance, primary, r);
  }
  return primary->rowCount;
}

void gvControlReleaseRuntime(GVGridvale* report) {
  GVInstance* instance = report->Instance();
  if (!instance) {
    delete report;
    return;
  }
  HWND window = instance->window && IsWindow(instance->window) ? instance->window : nullptr;
  if (window && instance->timerActive) KillTimer(window, 1);
  if (window && instance->scrollTimer) KillTimer(window, instance->scrollTimer);
  instance->timerActive = 0;
  instance->scrollTimer = 0;
  gvDeleteRowBuffers(instance->rowData);
  for (HCURSOR* cursor : {&instance->dragCursor, &instance->ownCursor}) {
    if (*cursor) DestroyCursor(*cursor);
    *cursor = nullptr;
  }
  if (instance->ownScrollBars[5]) DestroyCursor(static_cast<HCURSOR>(instance->ownScrollBars[5]));
  instance->ownScrollBars[5] = nullptr;
  if (instance->crosstabSnapshot) DeleteObject(instance->crosstabSnapshot);
  instance->crosstabSnapshot = nullptr;
  gvReleaseRowFocusIndicator(instance);
  if (instance->previewRulerFont) DeleteObject(instance->previewRulerFont);
  instance->previewRulerFont = nullptr;
  if (GVInstance* child = instance->dropDownInstance) {
    instance->dropDownInstance = nullptr;
    if (!window) {
      if (child->report) child->report->ReleaseRuntime();
      else gvDestroyInstance(child);
    } else if (child->window && IsWindow(child->window)) {
      DestroyWindow(child->window);
    }
  }
  gvNestedReleaseChildren(instance, nullptr);
  if (window) SetWindowLongPtrW(window, 0, 0);
  instance->tag[0] = 'x';
  instance->accessibleObject = nullptr;
  if (window && (instance->style & GV_STYLE_NESTED) && gvModule().notifyAtom)
    RemovePropW(window, reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(gvModule().notifyAtom)));
  instance->renderer = nullptr;
  delete instance->screenRenderer;
  instance->screenRenderer = nullptr;
  instance->sortCriteria = nullptr;  // pool memory: goes with the pool
  const bool deleteReport = !instance->reportOwnedElsewhere;
  auto* control = static_cast<GVGridvaleCtrl*>(instance->control);
  instance->control = nullptr;
  delete control;
  if (window) RemovePropW(window, GV_CONTROL_PROPERTY);
  gvClearConnectionSettings(instance);
  KCPOOL pool = instance->pool;
  if (deleteReport) {
    instance->report = nullptr;
    delete report;  // no member is touched after this
  }
  gvForgetInstance(instance);
  gvReleaseRowSlabs(instance);
  KcPoolDestroy(pool);
}
