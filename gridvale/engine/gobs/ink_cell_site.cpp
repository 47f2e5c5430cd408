// The ink controls of ink picture columns and their site (ink_cell_site.h).
#include "gobs/ink_cell_site.h"

#include <ole2.h>
#include <string.h>

#include <map>
#include <new>
#include <vector>

#include "core/instance.h"
#include "core/instance_api.h"
#include "core/notify.h"
#include "expr/attr_eval.h"
#include "gobs/ink_manager.h"
#include "gobs/ole_object_site.h"
#include "gobs/site_slots.h"
#include "kxcommon/kc_pool.h"
#include "ole/ink_edit_container.h"
#include "ole/ink_picture.h"
#include "ole/ole_control.h"
#include "rowdata/blob_values.h"
#include "rowstore/row_buffers.h"
#include "rowstore/row_file.h"
#include "rowstore/table_data.h"

namespace {

// A cell's place and picture as drawing last left them.
struct GVInkCellPicture {
  RECT rect = {};
  int32_t cachedWidth = 0;
  int32_t cachedHeight = 0;
  HBITMAP cachedBitmap = nullptr;
};

// One ink picture column of a report.
struct GVInkColumn {
  GVInstance* instance = nullptr;
  GVInkPicGobRecord* gob = nullptr;
  KXOLECONTROL* control = nullptr;
  GVAxInkPicture* container = nullptr;  // the window the control was made in
  std::vector<GVInkCellPicture> cells;  // by 0-based row

  GVInkCellPicture& Cell(int32_t row) {
    if (row >= static_cast<int32_t>(cells.size())) cells.resize(static_cast<size_t>(row) + 1);
    return cells[static_cast<size_t>(row)];
  }
};

// The site of a column's control.
struct KXROIControlSite_GVI : IROIControlSite {
  LONG refs;
  GVInkColumn* cell;
  GVInstance* instance;
  RECT rect;
};

// Reports live on one thread each; the map is the process's, and its lock is held only
// while the map itself is read or changed.
SRWLOCK columnsLock = SRWLOCK_INIT;
std::map<GVInstance*, std::vector<GVInkColumn*>>& columns() {
  static std::map<GVInstance*, std::vector<GVInkColumn*>> all;
  return all;
}

CLSID inkClass = CLSID_KXInkPicture;

GVInkColumn* columnOf(GVInstance* instance, const GVInkPicGobRecord* gob) {
  AcquireSRWLockShared(&columnsLock);
  GVInkColumn* held = nullptr;
  auto found = columns().find(instance);
  if (found != columns().end())
    for (GVInkColumn* column : found->second)
      if (column->gob == gob) held = column;
  ReleaseSRWLockShared(&columnsLock);
  return held;
}

KXROIControlSite_GVI* siteOf(IROIControlSite* site) { return static_cast<KXROIControlSite_GVI*>(site); }

using gv_site_slots::notImplemented;
using gv_site_slots::notServed;
using gv_site_slots::served;

void repaint(IROIControlSite* site) {
  HWND window = gvOleSiteReportWindow(siteOf(site)->instance);
  if (window && IsWindowVisible(window)) InvalidateRect(window, nullptr, TRUE);
}

// The written ink replaces the cell's (a picture part the cell carries is kept) and the
// row is marked changed, so the next update writes the cell.
void storeInk(GVInstance* instance, GVInkPicGobRecord* gob, int32_t row, const void* block) {
  GVTableData* data = instance ? instance->rowData : nullptr;
  GVDataBuffer* primary = data ? data->primary : nullptr;
  if (!block || !primary || row < 0 || row >= primary->rowCount || gob->id < 1 || gob->id > data->ColumnCount()) return;
  uint32_t length = 0;
  memcpy(&length, block, sizeof length);
  const auto* bytes = static_cast<const uint8_t*>(block) + sizeof length;
  auto* old = static_cast<GVBlobValue*>(primary->GetItem(row, gob->id));
  GVBlobValue* value = old && old->Second() ? gvNewBlobValue(instance, bytes, length, old->Second(), old->secondLength)
                                            : gvNewBlobValue(instance, bytes, length);
  primary->ReleaseItem(row, gob->id, old);
  if (!value) return;
  value->rowIndex = row;
  if (primary->SetItemTracked(row, gob->id, value) != 0) KcPoolFree(instance->pool, value);
}

using gv_site_slots::queryInterface;
ULONG STDMETHODCALLTYPE addRef(IROIControlSite* self) { return InterlockedIncrement(&siteOf(self)->refs); }
ULONG STDMETHODCALLTYPE release(IROIControlSite* self) {
  const LONG left = InterlockedDecrement(&siteOf(self)->refs);
  if (left == 0) self->vtbl->DeletingDestructor(self, 1);
  return left;
}
void* GV_THISCALL deletingDestructor(IROIControlSite* self, uint32_t flags) {
  if (flags & 1) delete siteOf(self);
  return self;
}

HRESULT STDMETHODCALLTYPE repaintFlag(IROIControlSite* self, int32_t* failed) {
  repaint(self);
  return served(failed);
}
HRESULT STDMETHODCALLTYPE repaintValue(IROIControlSite* self, int32_t, int32_t* failed) {
  repaint(self);
  return served(failed);
}
HRESULT STDMETHODCALLTYPE onDataSaved(IROIControlSite* self, const ROISAVEDDATA* saved, int32_t* failed) {
  KXROIControlSite_GVI* site = siteOf(self);
  if (saved && site->cell && saved->block) {
    storeInk(site->instance, site->cell->gob, saved->row, saved->block);
    gvInkCellChanged(site->instance, site->cell->gob, saved->row);
    CoTaskMemFree(saved->block);  // the block is the site's
  }
  repaint(self);
  return served(failed);
}
HRESULT STDMETHODCALLTYPE onUIDeactivate(IROIControlSite* self, int32_t* failed) {
  gvNotify(siteOf(self)->instance, GV_NOTIFY_OLE_UI_DEACTIVATE);
  return served(failed);
}
HRESULT STDMETHODCALLTYPE requestUIDeactivate(IROIControlSite* self, int32_t* failed) {
  gvOleUIDeactivate(gvOleSiteReportWindow(siteOf(self)->instance), 0, nullptr);
  return served(failed);
}
HRESULT STDMETHODCALLTYPE setControlRect(IROIControlSite* self, const RECT* rect, int32_t* failed) {
  if (rect) siteOf(self)->rect = *rect;
  return served(failed);
}
HRESULT STDMETHODCALLTYPE storedRect(IROIControlSite* self, RECT* out, int32_t* failed) {
  if (out) *out = siteOf(self)->rect;
  return served(failed);
}
// The cell control lives in the report window itself: its rectangles are the cells',
// in the report's pixels, and the mouse it forwards lands on the report.
HRESULT STDMETHODCALLTYPE hostWindow(IROIControlSite* self, HWND* out, int32_t* failed) {
  if (out) *out = gvOleSiteReportWindow(siteOf(self)->instance);
  return served(failed);
}
HRESULT STDMETHODCALLTYPE reportWindow(IROIControlSite* self, HWND* out, int32_t* failed) {
  if (out) *out = gvOleSiteReportWindow(siteOf(self)->instance);
  return served(failed);
}
HRESULT STDMETHODCALLTYPE frameWindow(IROIControlSite* self, HWND* out, int32_t* failed) {
  HWND window = gvOleSiteReportWindow(siteOf(self)->instance);
  if (out) *out = window ? GetAncestor(window, GA_ROOT) : nullptr;
  return served(failed);
}
HRESULT STDMETHODCALLTYPE zeroValue(IROIControlSite*, int32_t* out, int32_t* failed) {
  if (out) *out = 0;
  return served(failed);
}
HRESULT STDMETHODCALLTYPE oneValue(IROIControlSite*, int32_t* out, int32_t* failed) {
  if (out) *out = 1;
  return served(failed);
}
HRESULT STDMETHODCALLTYPE noFlag(IROIControlSite*, int32_t* failed) { return notImplemented(failed); }
HRESULT STDMETHODCALLTYPE noValue(IROIControlSite*, int32_t, int32_t* failed) { return notImplemented(failed); }
HRESULT STDMETHODCALLTYPE noRect(IROIControlSite*, const RECT*, int32_t* failed) { return notImplemented(failed); }
HRESULT STDMETHODCALLTYPE noOutRect(IROIControlSite*, RECT*, int32_t* failed) { return notServed(failed); }
HRESULT STDMETHODCALLTYPE noAccelerator(IROIControlSite*, MSG*, int32_t, int32_t*, int32_t* failed) {
  return notImplemented(failed);
}
HRESULT STDMETHODCALLTYPE noScroll(IROIControlSite*, int32_t, int32_t, int32_t* failed) {
  return notImplemented(failed);
}
HRESULT STDMETHODCALLTYPE noText(IROIControlSite*, const wchar_t*, int32_t* failed) { return notImplemented(failed); }
HRESULT STDMETHODCALLTYPE noAccelerators(IROIControlSite*, HACCEL*, int32_t*, int32_t* failed) {
  return notImplemented(failed);
}
HRESULT STDMETHODCALLTYPE noMenu(IROIControlSite*, HMENU* out, int32_t* failed) {
  if (out) *out = nullptr;
  return notServed(failed);
}
HRESULT STDMETHODCALLTYPE noSetMenu(IROIControlSite*, HMENU, int32_t* failed) { return notImplemented(failed); }
HRESULT STDMETHODCALLTYPE colorNotServed(IROIControlSite*, COLORREF*, int32_t* failed) { return notServed(failed); }
HRESULT STDMETHODCALLTYPE valueNotServed(IROIControlSite*, int32_t*, int32_t* failed) { return notServed(failed); }

const IROIControlSiteVtbl kTable = {
    queryInterface,
    addRef,
    release,
    repaintFlag,   // 3 Invalidate
    repaintFlag,   // 4 OnInPlaceDeactivate
    repaintValue,  // 5 drag enter
    repaintValue,  // 6 drag over
    repaintValue,  // 7 drag leave
    repaintValue,  // 8 OnViewChange
    repaintValue,  // 9
    repaintValue,  // 10 OnSave
    onDataSaved,   // 11 OnDataSaved
    repaintValue,  // 12 OnRename
    repaintValue,  // 13 OnClose
    noFlag,
    noFlag,
    noFlag,               // 14-16 feedback
    noFlag,               // 17 OnDrop
    noFlag,               // 18 OnUIActivate
    onUIDeactivate,       // 19 OnUIDeactivate
    requestUIDeactivate,  // 20 RequestUIDeactivate
    noAccelerator,        // 21 TranslateAccelerator
    noValue,
    noValue,
    noValue,
    noValue,   // 22-25
    noScroll,  // 26 Scroll
    noValue,
    noValue,
    noValue,         // 27-29
    noRect,          // 30 OnPositionRectChange
    noValue,         // 31
    noRect,          // 32 SetFrameBorderSpace
    noRect,          // 33 SetUIWindowBorderSpace
    noValue,         // 34 EnableModeless
    noText,          // 35 SetStatusText
    noValue,         // 36 ContextSensitiveHelp
    setControlRect,  // 37 SetControlRect
    noOutRect,
    noOutRect,       // 38, 39 frame and window borders
    hostWindow,      // 40 GetHostWindow
    reportWindow,    // 41 GetWindow
    frameWindow,     // 42 GetFrameWindow
    zeroValue,       // 43 GetFrameIsTopLevel: no MDI frame
    noAccelerators,  // 44 GetAccelerators
    storedRect,
    storedRect,
    storedRect,  // 45-47 position, layout, clip
    noRect,
    noRect,     // 48, 49
    noMenu,     // 50 GetFrameMenu
    noSetMenu,  // 51 SetFrameMenu
    zeroValue,
    zeroValue,  // 52, 53 the cell opens in place
    noValue,    // 54
    zeroValue,  // 55 GetDesignMode: run mode
    colorNotServed,
    colorNotServed,  // 56, 57 fore and back colours
    valueNotServed,
    valueNotServed,      // 58, 59 GetTextAlign
    oneValue,            // 60 CanInPlaceActivate
    deletingDestructor,  // 61
};

IROIControlSite* newSite(GVInkColumn* column) {
  auto* site = new (std::nothrow) KXROIControlSite_GVI;
  if (!site) return nullptr;
  site->vtbl = &kTable;
  site->refs = 0;
  site->cell = column;
  site->instance = column->instance;
  SetRectEmpty(&site->rect);
  return site;
}

// The gob's settings as property codes of the column's control.
class ControlTarget final : public IGVInkPropertyTarget {
 public:
  explicit ControlTarget(KXOLECONTROL* control) : control_(control) {}
  void SetInkProperty(int32_t code, int32_t value) override {
    const KXOLEINKPROPERTY property = {code, &value};
    kxInkSetProperty(control_, &property);
  }

 private:
  KXOLECONTROL* control_;
};

void freeColumn(GVInkColumn* column) {
  for (GVInkCellPicture& cell : column->cells)
    if (cell.cachedBitmap) DeleteObject(cell.cachedBitmap);
  if (column->control) {
    column->control->Delete();
    roiDetachThread();
  }
  if (column->container) column->container->Destroy();
  delete column;
}

// The column's entry, made when missing (without a control); null without memory.
GVInkColumn* columnEntry(GVInstance* instance, GVInkPicGobRecord* gob) {
  if (GVInkColumn* column = columnOf(instance, gob)) return column;
  auto* column = new (std::nothrow) GVInkColumn;
  if (!column) return nullptr;
  column->instance = instance;
  column->gob = gob;
  AcquireSRWLockExclusive(&columnsLock);
  columns()[instance].push_back(column);
  ReleaseSRWLockExclusive(&columnsLock);
  return column;
}

// The column with its control, made (and the gob's settings applied) when missing; null
// when no ink control can be had.
GVInkColumn* columnMade(GVInstance* instance, GVInkPicGobRecord* gob) {
  GVInkColumn* column = columnEntry(instance, gob);
  if (!column) return nullptr;
  if (column->control) return column;
  if (kxInkPicturesUnavailable() || roiAttachThread() != 0) return nullptr;
  KXOLECONTROL* control = nullptr;
  if (!roiCurrentApplication() || KXOLECONTROL::Create(&control) != 0) {
    roiDetachThread();
    return nullptr;
  }
  control->SetSite(newSite(column));
  control->SetDropTarget(0);
  control->SetDisplayType(KX_OLE_DISPLAY_CONTENT);
  control->SetContentsAllowed(KX_OLE_CONTENTS_EITHER);
  control->SetLinkUpdate(KX_OLE_LINK_AUTOMATIC);
  // The control's ink picture instances are made in a hidden ink picture container in
  // the report window; the live one still activates in place in the report window.
  auto* container = new (std::nothrow) GVAxInkPicture();
  HWND window = gvOleSiteReportWindow(instance);
  if (container) container->HoldColumnControl(control, inkClass);
  if (!container || !container->Create(0, 0, 0, 0, window ? window : HWND_MESSAGE, WS_CHILD, 0)) {
    control->Delete();
    if (container) container->Destroy();
    roiDetachThread();
    return nullptr;
  }
  column->control = control;
  column->container = container;
  ControlTarget target(control);
  gvInkApplySettings(instance, gob, false, &target);
  return column;
}

// The cell's ink as a block (32-bit count, bytes) in `block`; false for none.
bool cellInk(GVInstance* instance, GVInkPicGobRecord* gob, int32_t row, std::vector<uint8_t>* block) {
  GVTableData* data = instance->rowData;
  GVDataBuffer* primary = data ? data->primary : nullptr;
  if (!primary || row < 0 || row >= primary->rowCount || gob->id < 1 || gob->id > data->ColumnCount()) return false;
  auto* value = static_cast<GVBlobValue*>(primary->GetItem(row, gob->id));
  if (value && value->length) {
    block->resize(sizeof(uint32_t) + value->length);
    memcpy(block->data(), &value->length, sizeof(uint32_t));
    memcpy(block->data() + sizeof(uint32_t), value->bytes, value->length);
  }
  primary->ReleaseItem(row, gob->id, value);
  return !block->empty();
}

// The instance's columns (the entries outlive the lock: only the report's own thread
// releases them).
std::vector<GVInkColumn*> columnsOf(GVInstance* instance) {
  std::vector<GVInkColumn*> held;
  AcquireSRWLockShared(&columnsLock);
  auto found = columns().find(instance);
  if (found != columns().end()) held = found->second;
  ReleaseSRWLockShared(&columnsLock);
  return held;
}

// Sends activation kind 2 (hide) with the report window: 1 when sent.
int32_t hide(GVInstance* instance, KXOLECONTROL* control) {
  if (!control || kxInkPicturesUnavailable()) return 0;
  KXOLEINKACTIVATION request = {};
  request.kind = 2;
  request.parent = gvOleSiteReportWindow(instance);
  kxInkActivate(control, &request);
  return 1;
}

bool activeOver(const GVInkColumn* column, int32_t row) {
  const KXOLECONTROL* control = column ? column->control : nullptr;
  return control && control->ink.activeColumn > 0 && control->ink.activeColumn == column->gob->id &&
         control->ink.activeRow == row;
}

void dropPicture(GVInkCellPicture& cell) {
  if (cell.cachedBitmap) DeleteObject(cell.cachedBitmap);
  cell = GVInkCellPicture();
}

const wchar_t* cellPicture(GVInstance* instance, GVInkPicGobRecord* gob) {
  const wchar_t* name = gob->backImage ? gvEvalAttrString(instance, gob->backImage) : nullptr;
  return name && *name ? name : nullptr;
}

}  // namespace

void gvSetInkCellClass(const CLSID* clsid) { inkClass = clsid ? *clsid : CLSID_KXInkPicture; }

KXOLECONTROL* gvInkCellControl(GVInstance* instance, const GVInkPicGobRecord* gob) {
  GVInkColumn* column = columnOf(instance, gob);
  return column ? column->control : nullptr;
}

int32_t gvInkPlaceCell(GVInstance* instance, GVInkPicGobRecord* gob, int32_t row) {
  if (!instance || !gob || row < 0) return -1;
  GVInkColumn* column = columnMade(instance, gob);
  if (!column) return -1;
  HWND window = gvOleSiteReportWindow(instance);
  // A cell not drawn yet gets its place from the report's next painting.
  if (IsRectEmpty(&column->Cell(row).rect) && window && IsWindowVisible(window)) {
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
  }
  std::vector<uint8_t> ink;
  const bool hasInk = cellInk(instance, gob, row, &ink);
  const KXOLEINKACTIVATION request = {
      row, gob->id,
      1,  // show: in place the first time
      0,   window,  column->Cell(row).rect, nullptr, cellPicture(instance, gob), hasInk ? ink.data() : nullptr};
  const int32_t answer = kxInkActivate(column->control, &request);
  if (answer < 0) return answer;
  ControlTarget target(column->control);
  if (answer == KX_INK_ACTIVATED_IN_PLACE && gob->editMode) gvInkApplySettings(instance, gob, true, &target);
  // The live control over the row shows the row's pointer.
  gvInkSetPointer(instance, gob, row, GV_INK_PROP_POINTER, &target);
  return 1;
}

int gvInkDrawCell(GVInstance* instance, GVInkPicGobRecord* gob, int32_t row, HDC dc, const RECT& rect) {
  if (!instance || !gob || !dc || row < 0) return 0;
  // The cell's place is kept for placing the live control over it later.
  GVInkColumn* column = kxInkPicturesUnavailable() ? columnOf(instance, gob) : columnEntry(instance, gob);
  if (!column) return 0;
  GVInkCellPicture& cell = column->Cell(row);
  // Only the screen's painting gives the place the live control goes to.
  if (!(instance->stateFlags & GV_STATE_PRINTING)) cell.rect = rect;
  if (!column->control || kxInkPicturesUnavailable()) return 0;
  std::vector<uint8_t> ink;
  const bool hasInk = cellInk(instance, gob, row, &ink);
  KXOLEINKDRAW request = {row,
                          gob->id,
                          dc,
                          rect,
                          {0, 0},
                          cellPicture(instance, gob),
                          hasInk ? ink.data() : nullptr,
                          cell.cachedWidth,
                          cell.cachedHeight,
                          cell.cachedBitmap};
  kxInkDraw(column->control, &request);
  cell.cachedWidth = request.cachedWidth;
  cell.cachedHeight = request.cachedHeight;
  cell.cachedBitmap = request.cachedBitmap;
  return 1;
}

void gvInkCellChanged(GVInstance* instance, const GVInkPicGobRecord* gob, int32_t row) {
  GVInkColumn* column = columnOf(instance, gob);
  if (column && row >= 0 && row < static_cast<int32_t>(column->cells.size()))
    column->cells[static_cast<size_t>(row)].cachedWidth = 0;
}

int32_t gvInkDeactivateAll(GVInstance* instance) {
  int32_t sent = 0;
  // A control over no cell is hidden already: closing it again on every row change or
  // scroll would only run its object for nothing.
  for (GVInkColumn* column : columnsOf(instance))
    if (column->control && column->control->ink.activeColumn > 0) sent += hide(instance, column->control);
  return sent;
}

int32_t gvInkDeactivate(GVInstance* instance, KXOLECONTROL* control) {
  for (GVInkColumn* column : columnsOf(instance))
    if (column->control == control) return hide(instance, control);
  return 0;
}

int32_t gvInkSaveActiveCell(GVInstance* instance, const GVInkPicGobRecord* gob, int32_t row) {
  GVInkColumn* column = columnOf(instance, gob);
  if (!activeOver(column, row) || kxInkPicturesUnavailable()) return 0;
  kxInkHandBack(column->control, &column->control->ink);
  return 1;
}

int32_t gvInkReloadActiveCell(GVInstance* instance, GVInkPicGobRecord* gob, int32_t row) {
  if (!activeOver(columnOf(instance, gob), row) || kxInkPicturesUnavailable()) return 0;
  gvInkPlaceCell(instance, gob, row);
  return 1;
}

namespace {

// The instances with ink columns that show the rows of `instance`: itself, the one
// owning its rows and every other sharing them.
std::vector<GVInstance*> showingTheRows(GVInstance* instance) {
  std::vector<GVInstance*> showing;
  if (!instance) return showing;
  GVInstance* owner = gvRowsOwner(instance);
  AcquireSRWLockShared(&columnsLock);
  for (const auto& held : columns())
    if (held.first == instance || (owner && gvIsKnownInstance(held.first) && gvRowsOwner(held.first) == owner))
      showing.push_back(held.first);
  ReleaseSRWLockShared(&columnsLock);
  return showing;
}

}  // namespace

void gvInkBlobWriting(GVInstance* instance, int32_t row, int column) {
  for (GVInstance* showing : showingTheRows(instance))
    for (GVInkColumn* held : columnsOf(showing))
      if (held->gob->id == column) gvInkSaveActiveCell(showing, held->gob, row);
}

void gvInkSaveActiveCells(GVInstance* instance) {
  for (GVInstance* showing : showingTheRows(instance))
    for (GVInkColumn* held : columnsOf(showing))
      if (held->control && held->control->ink.activeColumn > 0)
        gvInkSaveActiveCell(showing, held->gob, held->control->ink.activeRow);
}

void gvInkBlobChanged(GVInstance* instance, int32_t row, int column) {
  for (GVInkColumn* held : columnsOf(instance))
    if (held->gob->id == column) {
      gvInkCellChanged(instance, held->gob, row);
      gvInkReloadActiveCell(instance, held->gob, row);
    }
}

int32_t gvInkUnloadCell(GVInstance* instance, const GVInkPicGobRecord* gob, int32_t row) {
  GVInkColumn* column = columnOf(instance, gob);
  if (!column || row < 0) return 0;
  if (activeOver(column, row)) {
    gvInkSaveActiveCell(instance, gob, row);
    hide(instance, column->control);
  }
  if (row < static_cast<int32_t>(column->cells.size())) dropPicture(column->cells[static_cast<size_t>(row)]);
  return column->control ? 1 : 0;
}

void gvInkUnloadCells(GVInstance* instance) {
  for (GVInkColumn* column : columnsOf(instance)) {
    if (column->control && column->control->ink.activeColumn > 0) hide(instance, column->control);
    for (GVInkCellPicture& cell : column->cells) dropPicture(cell);
    column->cells.clear();
  }
}

void gvReleaseInkCellControls(GVInstance* instance) {
  std::vector<GVInkColumn*> held;
  AcquireSRWLockExclusive(&columnsLock);
  auto found = columns().find(instance);
  if (found != columns().end()) {
    held = std::move(found->second);
    columns().erase(found);
  }
  ReleaseSRWLockExclusive(&columnsLock);
  for (GVInkColumn* column : held) freeColumn(column);
}
