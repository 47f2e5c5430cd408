#include <string.h>

#include <new>

#include "control/control_create.h"
#include "control/cell_selection.h"
#include "control/control_object.h"
#include "control/current_cell.h"
#include "control/dialog_common.h"
#include "control/editor_service.h"
#include "control/instance_data_internal.h"
#include "control/paint_service.h"
#include "control/report_ops.h"
#include "control/richtext_host.h"
#include "core/screen_requests.h"
#include "core/instance_api.h"
#include "core/instance_requests.h"
#include "core/recovery.h"
#include "core/loader_requests.h"
#include "expr/report_queries.h"
#include "gobs/blob_cells.h"
#include "gobs/gob_objects.h"
#include "gobs/ole_object_site.h"
#include "gobs/report_requests.h"
#include "kxcommon/kc_base.h"
#include "layout/grid_painter.h"
#include "layout/layout_visitor.h"
#include "layout/navigation_requests.h"
#include "layout/print_requests.h"
#include "layout/print_service.h"
#include "layout/screen_renderer.h"
#include "layout/scroll_manager.h"
#include "model/band_records.h"
#include "model/describe.h"
#include "model/geometry.h"
#include "model/gridvale.h"
#include "model/layout_requests.h"
#include "model/modify.h"
#include "model/object_names.h"
#include "model/output_facade.h"
#include "model/report_control.h"
#include "model/report_services.h"
#include "model/settings/template_lists.h"
#include "model/style_requests.h"
#include "model/syntax_sections.h"
#include "rowdata/ws_client.h"
#include "rowdata/control_requests.h"
#include "rowdata/query_mode.h"
#include "rowdata/retrieve_db.h"
#include "rowdata/retrieve_driver.h"
#include "rowdata/share_rows.h"
#include "rowstore/row_buffers.h"
#include "rowstore/row_slabs.h"
#include "rowstore/table_data.h"
#include "styles/crosstab_retrieve.h"
#include "styles/labels.h"
#include "styles/nested.h"
#include "styles/report_styles.h"
#include "styles/tree.h"
#include "gobs/ink_cell_site.h"

namespace {

// The services every report object of the engine gets, made and ended here.
class EngineServiceMaker final : public GVReportServiceMaker {
 public:
  IGVGridvaleRenderer* MakeOutput(GVGridvale* report) override { return gvRequestOutputFacade(report); }

  void MakeServices(GVGridvale* report, GVReportServices* services) override {
    if (!services->paint) services->paint = gvCreatePaintService(report);
    if (!services->scroll) services->scroll = new (std::nothrow) GVScrollManager(report);
    if (!services->edit) services->edit = new (std::nothrow) GVEditService(report);
    if (!services->print) services->print = new (std::nothrow) GVPrintService(report);
    services->paintApi = services->paint;
  }

  void EndServices(GVReportServices* services) override {
    delete services->output;
    if (services->paint) services->paint->Delete();
    delete services->print;
    delete services->scroll;
    delete services->edit;
    delete services->richText;
    delete services->gridPainter;
    *services = GVReportServices();
  }
};

EngineServiceMaker engineServices;

// What the row-data layer asks of the control: its dialogs, the in-place editor, a new
// layout, the report's table object and named objects, and the nested rows and blob cells
// of cleared rows.
void layOutReport(GVInstance* instance) { gvRunLayout(instance->report, nullptr, 0); }
GVTable* reportTable(const GVInstance* instance) { return instance->report ? instance->report->Table() : nullptr; }
const GVGobRecord* reportObject(const GVInstance* instance, const wchar_t* lowerName) {
  return instance->report ? instance->report->FindObjectByName(lowerName) : nullptr;
}
void rowsCleared(GVInstance* instance) {
  if (instance->nestedReports) gvNestedReleaseRowData(instance);
  gvReleaseBlobCells(instance);  // the cells' objects and files go with their rows
  gvInkUnloadCells(instance);
}
const GVControlRequests controlRequests = {
    gvAskRetrieveArguments, gvAskFilterText, gvAskSortText,      gvEditorShownValue,        layOutReport, reportTable,
    reportObject,           rowsCleared,     gvCrosstabRetrieve, gvPlaceEditorAfterRetrieve};

void tabSequenceChanged(GVInstance* instance, GVGobRecord* record, int32_t value) {
  if (GVGridvale* report = instance->report) report->OnTabSequenceChanged(record, value);
}

void fontChanged(GVInstance* instance, GVGobRecord* record) {
  if (GVGridvale* report = instance->report)
    if (GVGob* object = report->FindGob(record)) object->RelinkFont();
}

void keepVisibility(GVInstance* instance, GVGobRecord* record) {
  if (GVGobState* state = gvGobState(record)) {
    state->flags |= GV_GOBSTATE_VISIBILITY;
    state->visible = gvGobIsVisible(instance, record);
  }
}

bool isTreeReport(const GVInstance* instance) { return instance->report && instance->report->IsTreeReport(); }

wchar_t* modifyReport(GVInstance* instance, const wchar_t* text) { return gvModify(instance->report, text); }

// What the gob layer asks of the report object and the nested reports: a label
// report's designed visibility, what a gob's modify tells and asks the report object,
// the nested children a nested-report object releases, counts, marks and loads, and the
// bands the gob readers name.
const GVReportRequests reportRequests = {
    gvLabelDesignedVisibility, tabSequenceChanged,   fontChanged,       keepVisibility,  isTreeReport,    modifyReport,
    gvNestedReleaseChildren,   gvNestedCountObjects, gvNestedMarkStale, gvNestedCanLoad, gvSyntaxTakeBand};

// Invalidates or updates the window through a renderer: 1, or 0 without one.
int invalidateOn(GVRenderingEngine* renderer, HWND window, const RECT* area, BOOL erase) {
  if (renderer) renderer->Invalidate(window, area, erase);
  return renderer ? 1 : 0;
}
int updateOn(GVRenderingEngine* renderer, HWND window) {
  if (renderer) renderer->Update(window);
  return renderer ? 1 : 0;
}

int invalidateThroughRenderer(GVInstance* instance, HWND window, const RECT* area, BOOL erase) {
  return instance ? invalidateOn(instance->screenRenderer, window, area, erase) : 0;
}
int updateThroughRenderer(GVInstance* instance, HWND window) {
  return instance ? updateOn(instance->screenRenderer, window) : 0;
}
int invalidateThroughCurrent(GVInstance* instance, HWND window, const RECT* area, BOOL erase) {
  return instance ? invalidateOn(instance->renderer, window, area, erase) : 0;
}
int updateThroughCurrent(GVInstance* instance, HWND window) {
  return instance ? updateOn(instance->renderer, window) : 0;
}

int scrollTo(GVGridvale* report, int what, int32_t pixels) {
  GVScrollManager* manager = report ? report->ScrollManager() : nullptr;
  if (!manager) return 0;
  if (what == GV_SCROLL_TO_VERTICAL) manager->VerticalScroll(nullptr, pixels, GV_SB_TO_POSITION);
  else if (what == GV_SCROLL_TO_SPLIT) manager->SetSplit(pixels);
  else manager->ScrollPaneTo(what == GV_SCROLL_TO_PANE2 ? 1 : 0, pixels);
  return 1;
}

// What the report model asks of the layout: the layout pass, the repaints of the
// renderer drawing now, and the scroll manager's moves.
const GVLayoutRequests layoutRequests = {gvRunLayout, invalidateThroughCurrent, updateThroughCurrent, scrollTo,
                                         gvResortGridColumns};

// What the layers below the layout ask of the screen renderer: its repaints.
const GVScreenRequests screenRequests = {invalidateThroughRenderer, updateThroughRenderer};

GVVisualObject* makeTree(GVInstance* instance) { return gvCreateTree(instance); }

void selectCells(GVInstance* instance, const wchar_t* range) {
  if (auto* control = static_cast<GVGridvaleCtrl*>(instance->control)) control->SelectCells(range);
}

// What the layout's navigation and grid mouse handling ask of the control.
int32_t discardRows(GVInstance* instance, int32_t start, int32_t end, int32_t buffer) {
  return instance->report ? gvReportRowsDiscard(instance->report, start, end, buffer) : -1;
}
const GVNavigationRequests navigationRequests = {gvCurrentItem, selectCells, discardRows};

// What the report object's members ask of the control: its data side, its drawing
// objects, the current row and cell, the cell selection and the rich-text host.
const GVReportControlRequests reportControlRequests = {gvControlInitData,
                                                       gvControlLoadRetainedRows,
                                                       gvControlReleaseRuntime,
                                                       gvControlReleasePaintObjects,
                                                       gvControlFireRowFocusChanging,
                                                       gvControlChangeCurrentRow,
                                                       gvControlMoveEditControl,
                                                       gvControlSelectCellsText,
                                                       gvControlSelectedCellsText,
                                                       gvControlSelectedCellsValues,
                                                       GVRichTextHost::Create};

// What the report model asks of the presentation styles: the style's report object, the
// tree, the tree( reader and image hooks, and a nested report's height for a row.
const GVStyleRequests styleRequests = {gvMakeStyleReport, makeTree, gvSyntaxParseTree, gvInstallTreeImageHooks,
                                       gvNestedExtentForRow};

// What the evaluators ask of the report object: crosstab value groups, describe and new
// object names.
int crosstabColumnInGroup(GVInstance* instance, int column, int group) {
  return instance->report ? instance->report->CrosstabColumnInGroup(column, group) : 0;
}
int crosstabColumnInGroup3(GVInstance* instance, int column, int group, int level, const wchar_t* text) {
  return instance->report ? instance->report->CrosstabColumnInGroup3(column, group, level, text) : 0;
}
const GVReportQueries reportQueries = {crosstabColumnInGroup, crosstabColumnInGroup3, Get_Describe,
                                       gvMakeUniqueObjectName};

// What the layout's print job asks of the control: the print dialog and the cancel dialog.
const GVPrintRequests printRequests = {gvRunPrintDialog, gvCreatePrintCancelDialog};

}  // namespace

void gvReadScreenMetrics(GVInstance* instance) {
  instance->charWidth = 16;
  instance->charHeight = 10;
  int16_t dpiX = 96, dpiY = 96;
  if (HDC dc = GetDC(nullptr)) {
    TEXTMETRICW metrics;
    if (GetTextMetricsW(dc, &metrics)) {
      instance->charHeight = static_cast<int16_t>(metrics.tmHeight);
      instance->charWidth = static_cast<int16_t>(metrics.tmAveCharWidth);
    }
    dpiX = static_cast<int16_t>(GetDeviceCaps(dc, LOGPIXELSX));
    dpiY = static_cast<int16_t>(GetDeviceCaps(dc, LOGPIXELSY));
    ReleaseDC(nullptr, dc);
  }
  instance->resolutionX = instance->screenResolutionX = dpiX;
  instance->resolutionY = instance->screenResolutionY = dpiY;
}

void gvDeleteRowBuffers(GVTableData* data) {
  if (!data) return;
  // The web-service runtime's engines go with the rows they were retrieved for.
  GVWSRuntime::Destroy(data);
  delete data->filter;
  data->filter = nullptr;
  delete data->deleted;
  data->deleted = nullptr;
  gvQueryFreeCriteria(data);  // the other set of rows is kept there
  if (data->primary) data->primary->FreeRows();
  delete data->primary;
  data->primary = nullptr;
}

namespace {

// A fresh instance with the engine's set-up (gvNewInstance of core/instance_api.h).
GVInstance* newInstance(const GVHostHooks* hooks) {
  KCPOOL pool = KcPoolCreateAlt(0);
  if (!pool) return nullptr;
  KcPoolSetName(pool, L"GVInstance");
  auto* instance = static_cast<GVInstance*>(KcPoolAlloc(pool, sizeof(GVInstance), nullptr));
  if (!instance) {
    KcPoolDestroy(pool);
    return nullptr;
  }
  memset(instance, 0, sizeof(GVInstance));
  memcpy(instance->tag, "pgv", 4);
  instance->pool = pool;
  GVInstanceBackground& background = instance->background;
  background.color = 0x40000000;
  background.gradientColor = 0x808080;
  background.gradientScale = 100;
  background.gradientSpread = 100;
  background.gradientRepetitionLength = 100;
  background.pictureScaleX = 100;
  background.pictureScaleY = 100;
  instance->richTextMarker = -1;
  instance->nextObjectId = 1000;
  instance->rowsPerDetail = 1;
  instance->gridColor = -1;
  instance->clickedRow = -1;
  instance->currentEdit = -1;
  instance->editRect.left = -1;
  instance->editCellRow = -1;
  instance->currentPrintPage = -1;
  instance->eventMask = 0xFFFFFFFFu;
  instance->eventMask2 = 0xFFFFFFFFu;
  gvReadScreenMetrics(instance);
  // The report objects of the instance take their services from this set-up.
  gvSetReportServiceMaker(&engineServices);
  gvSetControlRequests(&controlRequests);
  gvSetLayoutRequests(&layoutRequests);
  gvSetScreenRequests(&screenRequests);
  gvSetReportRequests(&reportRequests);
  gvSetReportControlRequests(&reportControlRequests);
  gvSetStyleRequests(&styleRequests);
  gvSetNavigationRequests(&navigationRequests);
  gvSetReportQueries(&reportQueries);
  gvSetPrintRequests(&printRequests);
  if (hooks) {
    instance->hostData = hooks->hostContext;
    instance->externalFunction = hooks->externalFunction;
    instance->resourceLocator = hooks->resourceLocator;
  }
  if (!gvNewDetailBandRecord(instance) || !gvNewFooterBandRecord(instance) || !gvNewHeaderBandRecord(instance) ||
      !gvNewSummaryBandRecord(instance)) {
    KcPoolDestroy(pool);
    return nullptr;
  }
  gvRegisterInstance(instance);
  return instance;
}

}  // namespace

void gvForgetInstance(GVInstance* instance) {
  if (!instance) return;
  gvUnregisterInstance(instance);
  gvRecoveryInstanceGone(instance);
  gvOleForgetInPlace(instance);
}

void gvAttachInstance(HWND window, GVInstance* instance) {
  if (window && IsWindow(window)) SetWindowLongPtrW(window, 0, reinterpret_cast<LONG_PTR>(instance));
}

namespace {

// Destroys a window-less instance with its report object and pool (gvDestroyInstance
// of core/instance_api.h).
int destroyInstance(GVInstance* instance) {
  if (!instance) return 0;
  if (instance->dragCursor) DestroyCursor(instance->dragCursor);
  instance->dragCursor = nullptr;
  // The row file and the report file belong to their own subsystems, which
  // release them through the records they keep here.
  gvReleaseTemplateLists(instance);
  // The nested children go before the rows and objects they were made for.
  gvNestedReleaseChildren(instance, nullptr);
  // A sharing instance's buffers hold its primary's row arrays, and a primary's rows
  // are held by its sharing instances: both end their sharing before anything goes.
  if (instance->rowData) gvShareDataOff(instance, instance);
  // An open as-needed cursor holds its connection until the retrieve is closed.
  gvRetrieveClose(instance);
  gvLoaderRequests().dropRecord(instance);
  gvDeleteRowBuffers(instance->rowData);
  delete instance->screenRenderer;
  instance->screenRenderer = nullptr;
  instance->renderer = nullptr;
  if (GVGridvale* report = instance->report) {
    instance->report = nullptr;
    delete report;
  }
  instance->control = nullptr;
  if (instance->window && IsWindow(instance->window)) RemovePropW(instance->window, L"Gridvale_Control_Property");
  gvClearConnectionSettings(instance);
  KCPOOL pool = instance->pool;
  gvForgetInstance(instance);
  gvReleaseRowSlabs(instance);
  KcPoolDestroy(pool);
  return 1;
}

int initDataSide(GVInstance* instance) { return instance && instance->report ? instance->report->InitData() : 0; }

// What the instance API of core asks of the control, installed while the program starts
// (the core's link options take this object into every program that links the core).
const GVInstanceRequests instanceRequests = {
    newInstance,        destroyInstance,     initDataSide,       gvCreateControlWindowEx,
    gvReportWindowProc, gvListBoxWindowProc, gvStaticWindowProc, gvRichTextWindowProc};

}  // namespace

extern "C" const bool gvControlInstanceSetUp = (gvSetInstanceRequests(&instanceRequests), true);
