// The OLE objects of table-blob cells, their temporary files and their control sites.
#include "gobs/blob_cells.h"

#include <ole2.h>
#include <stdio.h>
#include <string.h>

#include <map>
#include <new>
#include <set>
#include <utility>
#include <vector>

#include "core/band_record.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "expr/attr_eval.h"
#include "kxcommon/kc_pool.h"
#include "gobs/gob_embedded.h"
#include "gobs/ole_object_site.h"
#include "gobs/site_slots.h"
#include "ole/call_guard.h"
#include "ole/ole_allow_list.h"
#include "ole/ole_control.h"
#include "rowdata/blob_values.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

// Keeps, for a blob cell that shows an OLE object, a temporary file with the cell's data and, once
// loaded, a control that holds the object. Drawing and verbs look the cell up by its row record
// and column, make it on demand, load the control from the file and then use it. An object's save
// goes the other way: control to block, block to file, then a new value into the row. The cell
// remembers the address of the row value it came from, and a lookup that finds another value there
// drops the cell.
struct GVBlobCellManager {
  GVInstance* instance;
  // The key is the row record's address with the column, not the row number, so inserting or
  // deleting other rows leaves a cell with its own row. The map owns the cells.
  std::map<std::pair<void**, int>, GVBlobCell*> cells;
  // Not owned. closeControl clears it when this cell's control goes, so gvBlobCellCommand does not
  // reach a deleted cell.
  GVBlobCell* activated;  // the cell whose object last ran a verb
};

namespace {

// The managers of the reports that have one (reports live on one thread each).
std::map<GVInstance*, GVBlobCellManager*>& managers() {
  // The lock covers finding, adding and removing managers in this map, not the cells inside a
  // manager.
  static std::map<GVInstance*, GVBlobCellManager*> all;
  return all;
}
CRITICAL_SECTION* managersLock() {
  static CRITICAL_SECTION lock = [] {
    CRITICAL_SECTION made;
    InitializeCriticalSection(&made);
    return made;
  }();
  return &lock;
}

// A path as the file functions take it whatever its length: the long form for a path
// too long for the plain one.
std::wstring fileForm(const std::wstring& path) {
  // A plain path must stay below MAX_PATH characters, the ending null included. Longer ones become
  // "\\?\C:\dir\a.tmp", and a share such as "\\server\share\a.tmp" becomes
  // "\\?\UNC\server\share\a.tmp", which is why its first two backslashes are cut. A path already
  // in the long form is returned as it is, since a second prefix would make it invalid.
  if (path.size() < MAX_PATH || path.compare(0, 4, L"\\\\?\\") == 0) return path;
  if (path.compare(0, 2, L"\\\\") == 0) return L"\\\\?\\UNC\\" + path.substr(2);
  return L"\\\\?\\" + path;
}

// A new empty file in the temporary folder, its whole path; empty when none can be made.
std::wstring newDataFile() {
  // With no buffer the call returns the size with the ending null; with a buffer that is large
  // enough it returns the length without it. A second result that is not below the first therefore
  // means the folder changed to a longer one in between, and the text is not usable.
  const DWORD needed = GetTempPathW(0, nullptr);
  if (needed == 0) return std::wstring();
  std::wstring folder(needed, L'\0');
  const DWORD length = GetTempPathW(needed, folder.data());
  if (length == 0 || length >= needed) return std::wstring();
  folder.resize(length);
  static LONG counter = 0;
  for (int attempt = 0; attempt < 64; ++attempt) {
    wchar_t name[40];
    // Process 0x1A2C on its first file gives "gvb1A2C_1.tmp". The process number separates running
    // processes and the interlocked counter separates threads and calls.
    swprintf(name, 40, L"gvb%lX_%lX.tmp", GetCurrentProcessId(),
             static_cast<unsigned long>(InterlockedIncrement(&counter)));
    const std::wstring path = folder + name;
    // CREATE_NEW fails when the name exists, so a file left behind under a reused process number
    // is not taken over; the loop goes on to the next counter value. The file is closed at once,
    // as only its name is kept.
    HANDLE file =
        CreateFileW(fileForm(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      CloseHandle(file);
      return path;
    }
    // Only a name already taken is worth another attempt. A full disk or a refused folder would
    // fail the same way 64 times.
    if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  return std::wstring();
}

// Replaces the whole file. A length of 0 leaves it empty and `bytes` may then be null, which is
// how a null row value is written. A short write or a failed close counts as failure, and the old
// content is gone by then.
bool writeFile(const std::wstring& path, const void* bytes, uint32_t length) {
  HANDLE file =
      CreateFileW(fileForm(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD done = 0;
  const bool written = length == 0 || (WriteFile(file, bytes, length, &done, nullptr) && done == length);
  return CloseHandle(file) && written;
}

// The file's bytes as a data block (a 32-bit count, then the bytes); false when it cannot
// be read.
bool readBlock(const std::wstring& path, std::vector<uint8_t>* block) {
  HANDLE file = CreateFileW(fileForm(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size = {};
  // The limit keeps the length plus its four-byte count within a signed 32-bit number.
  bool read = GetFileSizeEx(file, &size) && size.QuadPart < 0x7FFFFFF0;
  if (read) {
    const uint32_t length = static_cast<uint32_t>(size.QuadPart);
    // A file of 5 bytes gives a block of 9: the count 5 in the first four, then the data. An empty
    // file gives a block of 4, which gvBlobCellLoad takes as no object.
    block->assign(sizeof(uint32_t) + length, 0);
    memcpy(block->data(), &length, sizeof length);
    DWORD done = 0;
    read = length == 0 || (ReadFile(file, block->data() + sizeof length, length, &done, nullptr) && done == length);
  }
  CloseHandle(file);
  return read;
}

// The common check before a cell is touched: rows count from 0, columns from 1 up to and including
// ColumnCount(), and the column must be a blob. Callers can use data->primary without testing it
// again when the result is not null.
GVTableData* primaryTable(GVInstance* instance, int32_t row, int column) {
  GVTableData* data = instance ? instance->rowData : nullptr;
  if (!data || !data->primary || row < 0 || row >= data->primary->rowCount) return nullptr;
  if (column < 1 || column > data->ColumnCount() || !data->columns[column].IsBlob()) return nullptr;
  return data;
}

// The report window's OLE notice (its wparam 0, its lparam the cell).
constexpr UINT kCellSavedNotice = 1352;

// Does nothing while the cell is loading or drawing: the object may notify its site during those
// calls, and invalidating the window then would make each paint ask for another. Otherwise the
// whole report window is invalidated, not just the cell's rectangle.
void repaint(GVBlobCell* cell) {
  if (!cell || (cell->flags & GV_BLOBCELL_DRAWING)) return;
  HWND window = gvOleSiteReportWindow(cell->instance);
  if (window && IsWindowVisible(window)) InvalidateRect(window, nullptr, TRUE);
}

// ---- the cell's control site (KXROIControlSite_GVB) -------------------------------------

struct KXROIControlSite_GVB : IROIControlSite {
  LONG refs;
  // A plain pointer that does not keep the cell alive. closeControl takes the site off the control
  // before the cell is deleted.
  GVBlobCell* cell;
  GVInstance* instance;
};

GVBlobCell* cellOf(IROIControlSite* site) { return static_cast<KXROIControlSite_GVB*>(site)->cell; }

using gv_site_slots::notImplemented;
using gv_site_slots::notServed;
using gv_site_slots::served;

using gv_site_slots::queryInterface;
ULONG STDMETHODCALLTYPE addRef(IROIControlSite* self) {
  return InterlockedIncrement(&static_cast<KXROIControlSite_GVB*>(self)->refs);
}
ULONG STDMETHODCALLTYPE release(IROIControlSite* self) {
  // The count starts at 0 in newSite, so the site belongs to whoever calls AddRef first and is
  // deleted by the Release that brings the count back to 0.
  const LONG left = InterlockedDecrement(&static_cast<KXROIControlSite_GVB*>(self)->refs);
  if (left == 0) self->vtbl->DeletingDestructor(self, 1);
  return left;
}
void* GV_THISCALL deletingDestructor(IROIControlSite* self, uint32_t flags) {
  // Bit 0 asks for the memory to be freed as well. Without it nothing happens, as the site has no
  // members that need destroying.
  if (flags & 1) delete static_cast<KXROIControlSite_GVB*>(self);
  return self;
}

HRESULT STDMETHODCALLTYPE repaintFlag(IROIControlSite* self, int32_t* failed) {
  repaint(cellOf(self));
  return served(failed);
}
HRESULT STDMETHODCALLTYPE repaintValue(IROIControlSite* self, int32_t, int32_t* failed) {
  repaint(cellOf(self));
  return served(failed);
}
// A save the object made (any code but 8, the control's own) is told to the report
// window, which stores the cell into its row once the object's call is over; without a
// window to tell, the save waits for the verb's end or the cell's store.
HRESULT STDMETHODCALLTYPE onSave(IROIControlSite* self, int32_t code, int32_t* failed) {
  GVBlobCell* cell = cellOf(self);
  if (code != 8 && cell) {
    HWND window = gvOleSiteReportWindow(cell->instance);
    // The message carries the bare cell address, and the cell may be gone by the time it arrives.
    // gvBlobCellSavedNotice therefore compares the address with the living cells before using it.
    // When the post fails, the flag makes gvBlobCellActivate or gvBlobCellCommand store the cell
    // after the verb.
    if (!window || !PostMessageW(window, kCellSavedNotice, 0, reinterpret_cast<LPARAM>(cell)))
      cell->flags |= GV_BLOBCELL_SAVED;
  }
  repaint(cell);
  return served(failed);
}
HRESULT STDMETHODCALLTYPE onClose(IROIControlSite*, int32_t, int32_t* failed) { return served(failed); }

// The answers for slots a report cell does not support, one function for each parameter list. With
// the stdcall convention of 32-bit Windows the called function removes the arguments from the
// stack, so a slot filled with a function of another parameter list would leave the stack wrong.
HRESULT STDMETHODCALLTYPE noFlag(IROIControlSite*, int32_t* failed) { return notImplemented(failed); }
HRESULT STDMETHODCALLTYPE noValue(IROIControlSite*, int32_t, int32_t* failed) { return notImplemented(failed); }
HRESULT STDMETHODCALLTYPE noRect(IROIControlSite*, const RECT*, int32_t* failed) { return notImplemented(failed); }
HRESULT STDMETHODCALLTYPE noOutRect(IROIControlSite*, RECT*, int32_t* failed) { return notImplemented(failed); }
HRESULT STDMETHODCALLTYPE noSaved(IROIControlSite*, const ROISAVEDDATA*, int32_t* failed) {
  return notImplemented(failed);
}
HRESULT STDMETHODCALLTYPE noAccelerator(IROIControlSite*, MSG*, int32_t, int32_t*, int32_t* failed) {
  return notImplemented(failed);
}
HRESULT STDMETHODCALLTYPE noScroll(IROIControlSite*, int32_t, int32_t, int32_t* failed) {
  return notImplemented(failed);
}
HRESULT STDMETHODCALLTYPE noText(IROIControlSite*, const wchar_t*, int32_t* failed) { return notImplemented(failed); }
HRESULT STDMETHODCALLTYPE noWindow(IROIControlSite*, HWND*, int32_t* failed) { return notImplemented(failed); }
HRESULT STDMETHODCALLTYPE noOutValue(IROIControlSite*, int32_t*, int32_t* failed) { return notImplemented(failed); }
HRESULT STDMETHODCALLTYPE noAccelerators(IROIControlSite*, HACCEL*, int32_t*, int32_t* failed) {
  return notImplemented(failed);
}
HRESULT STDMETHODCALLTYPE noOutMenu(IROIControlSite*, HMENU*, int32_t* failed) { return notImplemented(failed); }
HRESULT STDMETHODCALLTYPE noMenu(IROIControlSite*, HMENU, int32_t* failed) { return notImplemented(failed); }
HRESULT STDMETHODCALLTYPE colorNotServed(IROIControlSite*, COLORREF*, int32_t* failed) { return notServed(failed); }
HRESULT STDMETHODCALLTYPE valueNotServed(IROIControlSite*, int32_t*, int32_t* failed) { return notServed(failed); }

HRESULT STDMETHODCALLTYPE reportWindow(IROIControlSite* self, HWND* out, int32_t* failed) {
  if (out) *out = gvOleSiteReportWindow(static_cast<KXROIControlSite_GVB*>(self)->instance);
  return served(failed);
}
// Gives the rectangle of the last drawing, or the one gvBlobCellControlAt worked out for a cell
// not drawn yet. `out` stays untouched when the site has no cell.
HRESULT STDMETHODCALLTYPE cellRect(IROIControlSite* self, RECT* out, int32_t* failed) {
  if (out && cellOf(self)) *out = cellOf(self)->rect;
  return served(failed);
}
// Cell objects open in their own window: a report row has no room to edit them in.
HRESULT STDMETHODCALLTYPE opensOutOfPlace(IROIControlSite*, int32_t* out, int32_t* failed) {
  if (out) *out = 1;
  return served(failed);
}
HRESULT STDMETHODCALLTYPE designMode(IROIControlSite*, int32_t* out, int32_t* failed) {
  if (out) *out = 0;  // run mode
  return served(failed);
}
// Goes with opensOutOfPlace: the one says that objects open in their own window, this one that
// they cannot be activated inside the report.
HRESULT STDMETHODCALLTYPE noInPlace(IROIControlSite*, int32_t* out, int32_t* failed) {
  if (out) *out = 0;
  return served(failed);
}

IROIControlSiteVtbl makeTable() {
  // All slots start as null, and one not assigned below stays null. A slot added to the table type
  // needs a line here, or a control calling it jumps to address 0.
  IROIControlSiteVtbl t = {};
  t.QueryInterface = queryInterface;
  t.AddRef = addRef;
  t.Release = release;
  t.Invalidate = repaintFlag;
  t.OnInPlaceDeactivate = noFlag;
  t.OnDragEnter = t.OnDragOver = t.OnDragLeave = repaintValue;
  t.OnViewChange = t.Reserved9 = repaintValue;
  t.OnSave = onSave;
  t.OnDataSaved = noSaved;
  t.OnRename = repaintValue;
  t.OnClose = onClose;
  t.GiveCopyFeedback = t.GiveMoveFeedback = t.GiveLinkFeedback = t.OnDrop = noFlag;
  t.OnUIActivate = t.OnUIDeactivate = t.RequestUIDeactivate = noFlag;
  t.TranslateAccelerator = noAccelerator;
  t.OnInPlaceActivate = t.OnDeactivated = t.DeactivateAndUndo = t.DiscardUndoState = noValue;
  t.Scroll = noScroll;
  t.Reserved27 = t.OnObjectChanged = t.Reserved29 = t.Reserved31 = noValue;
  t.OnPositionRectChange = t.SetFrameBorderSpace = t.SetUIWindowBorderSpace = t.SetControlRect = noRect;
  t.EnableModeless = t.ContextSensitiveHelp = t.Reserved54 = noValue;
  t.SetStatusText = noText;
  t.GetFrameBorder = t.GetUIWindowBorder = noOutRect;
  t.GetHostWindow = t.GetWindow = reportWindow;
  t.GetFrameWindow = noWindow;
  t.GetFrameIsTopLevel = noOutValue;
  t.GetAccelerators = noAccelerators;
  t.GetPositionRect = t.GetLayoutRect = cellRect;
  t.GetClipRect = noOutRect;
  t.RequestFrameBorderSpace = t.RequestUIWindowBorderSpace = noRect;
  t.GetFrameMenu = noOutMenu;
  t.SetFrameMenu = noMenu;
  t.GetOpensOutOfPlace = t.GetOpensOutOfPlace2 = opensOutOfPlace;
  t.GetDesignMode = designMode;
  t.GetForeColor = t.GetBackColor = colorNotServed;
  t.Reserved58 = t.GetTextAlign = valueNotServed;
  t.CanInPlaceActivate = noInPlace;
  t.DeletingDestructor = deletingDestructor;
  return t;
}
// One table serves all the sites; what differs between them is in the site object, which the
// functions get as their first argument.
const IROIControlSiteVtbl kSiteTable = makeTable();

IROIControlSite* newSite(GVBlobCell* cell) {
  auto* site = new (std::nothrow) KXROIControlSite_GVB;
  if (!site) return nullptr;
  site->vtbl = &kSiteTable;
  site->refs = 0;
  site->cell = cell;
  site->instance = cell->instance;
  return site;
}

// ---- cells ------------------------------------------------------------------------------

void closeControl(GVBlobCell* cell) {
  if (!cell->control) return;
  cell->control->SetSite(nullptr);
  cell->control->Delete();
  cell->control = nullptr;
  roiDetachThread();
  if (GVBlobCellManager* manager = gvBlobCellManager(cell->instance, false); manager && manager->activated == cell)
    manager->activated = nullptr;
}

// The cell's file filled again from the row's value: the object it held goes.
bool fillFromRow(GVBlobCell* cell, GVTableData* data) {
  auto* value = static_cast<GVBlobValue*>(data->primary->GetItem(cell->row, cell->column));
  const bool written = writeFile(cell->dataFile, value ? value->bytes : nullptr, value ? value->length : 0);
  cell->source = value;
  data->primary->ReleaseItem(cell->row, cell->column, value);
  return written;
}

// A control for the cell: 0 or the container's code.
int32_t makeControl(GVBlobCell* cell) {
  if (cell->control) return 0;
  if (const int32_t attached = roiAttachThread(); attached != 0) return attached;
  if (!roiCurrentApplication()) return ROI_NOT_ATTACHED;
  KXOLECONTROL* control = nullptr;
  if (const int32_t made = KXOLECONTROL::Create(&control); made != 0) {
    roiDetachThread();
    return made;
  }
  control->SetSite(newSite(cell));
  // A cell takes no drops and shows its object's content; paste may embed or link, and
  // a link updates itself.
  control->SetDropTarget(0);
  control->SetDisplayType(KX_OLE_DISPLAY_CONTENT);
  control->SetContentsAllowed(KX_OLE_CONTENTS_EITHER);
  control->SetLinkUpdate(KX_OLE_LINK_AUTOMATIC);
  cell->control = control;
  return 0;
}

// Does not touch the manager's map. The caller takes the entry out first, or has not put the cell
// in yet.
void freeCell(GVBlobCell* cell) {
  gvTableBlobRelease(cell);
  delete cell;
}

}  // namespace

// With `make` false it only looks, and null then means the report has no manager. With `make`
// true, null means there was no memory. The lock is held over both the search and the insertion,
// so the map is not changed by another thread in between.
GVBlobCellManager* gvBlobCellManager(GVInstance* instance, bool make) {
  if (!instance) return nullptr;
  EnterCriticalSection(managersLock());
  GVBlobCellManager* manager = nullptr;
  if (auto found = managers().find(instance); found != managers().end()) {
    manager = found->second;
  } else if (make) {
    manager = new (std::nothrow) GVBlobCellManager{instance, {}, nullptr};
    if (manager) managers()[instance] = manager;
  }
  LeaveCriticalSection(managersLock());
  return manager;
}

GVBlobCell* gvBlobCellAt(GVInstance* instance, int32_t row, int column) {
  GVTableData* data = primaryTable(instance, row, column);
  GVBlobCellManager* manager = data ? gvBlobCellManager(instance, false) : nullptr;
  if (!manager) return nullptr;
  const auto found = manager->cells.find({data->primary->RowAt(row), column});
  if (found == manager->cells.end()) return nullptr;
  GVBlobCell* cell = found->second;
  // The record is the same, but its number may have moved since the last lookup, so the stored row
  // is brought up to date here.
  cell->row = row;
  const void* value = data->primary->GetItem(row, column);
  data->primary->ReleaseItem(row, column, const_cast<void*>(value));
  // Another value in the row means the cell's file and object show old data. The entry is dropped
  // and null returned, and gvBlobCellMake then builds a fresh cell from the new value. Pointers to
  // the cell held from before this call are invalid after that.
  if (value != cell->source) {
    manager->cells.erase(found);
    freeCell(cell);
    return nullptr;
  }
  return cell;
}

GVTableBlobGobRecord* gvOleTableBlobOf(GVInstance* instance, int column) {
  GVTableBlobGobRecord* found = nullptr;
  if (!instance) return nullptr;
  // A table blob's id is its column number. The first OLE match in band order wins: once it is
  // found the inner loop ends at once for the remaining bands. The blob's own fields are read only
  // after `kind` has confirmed the type.
  gvForEachBand(instance, [&](GVBandRecord* band) {
    for (GVGobRecord* gob = band ? band->firstGob : nullptr; gob && !found; gob = gob->next) {
      auto* blob = reinterpret_cast<GVTableBlobGobRecord*>(gob);
      if (gob->kind == GV_GOB_TABLEBLOB && blob->id == column && blob->fileType == GV_BLOB_FILE_OLE) found = blob;
    }
  });
  return found;
}

// Returns the living cell, or a new one with its file filled but no control yet; gvBlobCellLoad
// adds that when it is needed. Null comes back for a column no OLE table blob shows.
GVBlobCell* gvBlobCellMake(GVInstance* instance, int32_t row, int column) {
  if (GVBlobCell* cell = gvBlobCellAt(instance, row, column)) return cell;
  GVTableData* data = primaryTable(instance, row, column);
  if (!data || !gvOleTableBlobOf(instance, column)) return nullptr;
  GVBlobCellManager* manager = gvBlobCellManager(instance, true);
  if (!manager) return nullptr;
  auto* cell = new (std::nothrow) GVBlobCell{};
  if (!cell) return nullptr;
  cell->instance = instance;
  cell->rowRecord = data->primary->RowAt(row);
  cell->row = row;
  cell->column = static_cast<int16_t>(column);
  cell->dataFile = newDataFile();
  if (cell->dataFile.empty() || !fillFromRow(cell, data)) {
    freeCell(cell);
    return nullptr;
  }
  // Registered only when the file is filled, so a failed cell is freed above without having been
  // in the map.
  manager->cells[{cell->rowRecord, column}] = cell;
  return cell;
}

// A result of 0 promises a control with an object in it, and callers use cell->control without
// testing it. Calling it again on a loaded cell costs nothing.
int32_t gvBlobCellLoad(GVBlobCell* cell) {
  if (!cell) return KX_OLE_NO_OBJECT;
  if (cell->control && cell->control->HasObject()) return 0;
  std::vector<uint8_t> block;
  if (cell->dataFile.empty() || !readBlock(cell->dataFile, &block) || block.size() <= sizeof(uint32_t))
    return KX_OLE_NO_OBJECT;
  // Stored data names the class a server is started for: only a class the host allows.
  CLSID clsid = CLSID_NULL;
  const uint32_t length = static_cast<uint32_t>(block.size() - sizeof(uint32_t));
  // The class is read from the raw bytes and checked before any control exists, so data of a class
  // that is not allowed is refused without its server being started.
  if (!roiOleBlockClass(block.data() + sizeof(uint32_t), length, &clsid)) return KX_OLE_LOAD_FAILED;
  if (!roiOleClassAllowed(clsid)) return KX_OLE_CLASS_NOT_ALLOWED;
  if (const int32_t made = makeControl(cell); made != 0) return made;
  // Loading can make the object notify its site. The flag keeps those calls from repainting and
  // makes gvBlobCellDraw turn away a paint that arrives meanwhile.
  cell->flags |= GV_BLOBCELL_DRAWING;
  const int32_t loaded = cell->control->LoadFromBlock(reinterpret_cast<const KXOLEDATABLOCK*>(block.data()));
  cell->flags &= static_cast<uint16_t>(~GV_BLOBCELL_DRAWING);
  if (loaded != 0 || !cell->control->HasObject()) {
    closeControl(cell);
    // A load that reports success but leaves no object still has to give a code other than 0.
    return loaded != 0 ? loaded : KX_OLE_LOAD_FAILED;
  }
  cell->linkKind = static_cast<int16_t>(cell->control->linkKind);
  cell->flags |= GV_BLOBCELL_TAKEN;
  return 0;
}

// Writes the object to the cell's file and, with `markRow`, to its row as a new value. Without
// `markRow` the row keeps its old value.
int32_t gvTableBlobStore(GVBlobCell* cell, bool markRow) {
  if (!cell || !cell->control || !cell->control->HasObject()) return KX_OLE_NO_OBJECT;
  GVInstance* instance = cell->instance;
  KXOLEDATABLOCK* block = nullptr;
  int32_t result = cell->control->SaveToBlock(instance->pool, instance->subPool, &block);
  cell->flags |= GV_BLOBCELL_TAKEN;
  bool changed = false;
  // An object that gives no data keeps the cell's file and its row as they are.
  if (result == 0 && block && block->length > 0) {
    if (!writeFile(cell->dataFile, block->bytes, block->length)) {
      result = KX_OLE_FILE_NOT_FILLED;
    } else if (markRow) {
      GVTableData* data = primaryTable(instance, cell->row, cell->column);
      GVBlobValue* value = data ? gvNewBlobValue(instance, block->bytes, block->length) : nullptr;
      if (!value) {
        result = KX_OLE_NO_MEMORY;
      } else {
        value->rowIndex = cell->row;
        // On success the row data takes over the value; on failure it is still ours and goes back
        // to the pool.
        if (data->primary->SetItemTracked(cell->row, cell->column, value) != 0) {
          KcPoolFree(instance->pool, value);
          result = KX_OLE_NO_MEMORY;
        } else {
          // The address is read back because gvBlobCellAt compares it. With the old `source` the
          // next lookup would take this store for a foreign change and throw away the cell with
          // its open object.
          cell->source = data->primary->GetItem(cell->row, cell->column);
          data->primary->ReleaseItem(cell->row, cell->column, const_cast<void*>(cell->source));
          cell->flags |= GV_BLOBCELL_STORED;
          changed = true;
        }
      }
    }
  }
  if (block) KcPoolFree(instance->pool, block);
  // A failed store keeps the flag, so the save is still waiting and the end of the next verb tries
  // again.
  if (result == 0) cell->flags &= static_cast<uint16_t>(~GV_BLOBCELL_SAVED);
  if (changed) repaint(cell);
  return result;
}

// Leaves the cell itself in place, without control or file. A second call then does nothing, and
// gvBlobCellLoad answers KX_OLE_NO_OBJECT.
void gvTableBlobRelease(GVBlobCell* cell) {
  if (!cell) return;
  closeControl(cell);
  if (!cell->dataFile.empty()) {
    DeleteFileW(fileForm(cell->dataFile).c_str());
    cell->dataFile.clear();
  }
}

// Returns 1 when a cell was released. It is 0 when there was none, and also when gvBlobCellAt
// itself has just dropped one whose row value had changed.
int32_t gvBlobCellForget(GVInstance* instance, int32_t row, int column) {
  GVBlobCell* cell = gvBlobCellAt(instance, row, column);
  if (!cell) return 0;
  GVBlobCellManager* manager = gvBlobCellManager(instance, false);
  manager->cells.erase({cell->rowRecord, column});
  freeCell(cell);
  return 1;
}

void gvReleaseBlobCells(GVInstance* instance) {
  EnterCriticalSection(managersLock());
  GVBlobCellManager* manager = nullptr;
  if (auto found = managers().find(instance); found != managers().end()) {
    manager = found->second;
    // Taken out of the map first, so no lookup can find the manager while its cells go. The
    // objects are closed after the lock is left, and other reports' threads do not wait for them.
    managers().erase(found);
  }
  LeaveCriticalSection(managersLock());
  if (!manager) return;
  for (auto& entry : manager->cells) {
    if (entry.second->control) entry.second->control->SetSite(nullptr);
    // closeControl cannot clear this here, because it looks the manager up in the map and no
    // longer finds it.
    manager->activated = nullptr;
    gvTableBlobRelease(entry.second);
    delete entry.second;
  }
  delete manager;
}

// Releases the cells whose row record is no longer in the table and returns how many. With records
// A and C left of A, B and C, a cell keyed by B and column 2 goes and the result is 1. Without a
// table the set is empty and every cell goes.
int32_t gvReleaseOrphanBlobCells(GVInstance* instance) {
  GVBlobCellManager* manager = gvBlobCellManager(instance, false);
  if (!manager || manager->cells.empty()) return 0;
  GVTableData* data = instance->rowData;
  std::set<void**> rows;
  try {
    if (data && data->primary)
      for (int32_t row = 0; row < data->primary->rowCount; ++row) rows.insert(data->primary->RowAt(row));
  } catch (...) {
    // A set only partly filled would make cells of existing rows look orphaned, so nothing is
    // released at all.
    return 0;  // without memory for the sweep the cells wait for the rows' next clearing
  }
  int32_t released = 0;
  for (auto it = manager->cells.begin(); it != manager->cells.end();) {
    if (rows.count(it->first.first)) {
      ++it;
      continue;
    }
    GVBlobCell* cell = it->second;
    // The entry is erased first, which also gives the next position; the cell is freed once the
    // map no longer refers to it.
    it = manager->cells.erase(it);
    freeCell(cell);
    ++released;
  }
  return released;
}

// `notice` may point to a deleted cell, so it is only compared with the addresses in the map and
// not followed. The result is 0 when it is no cell of this report and 1 when it is, even if its
// row has gone and nothing is stored.
int32_t gvBlobCellSavedNotice(GVInstance* instance, const void* notice) {
  GVBlobCellManager* manager = notice ? gvBlobCellManager(instance, false) : nullptr;
  if (!manager) return 0;
  GVBlobCell* cell = nullptr;
  for (const auto& entry : manager->cells)
    if (entry.second == notice) cell = entry.second;
  if (!cell) return 0;  // a cell released since, or another notice
  // Rows inserted or deleted since the cell was last looked up move its row.
  GVTableData* data = instance->rowData;
  int32_t row = -1;
  for (int32_t at = 0; data && data->primary && at < data->primary->rowCount && row < 0; ++at)
    if (data->primary->RowAt(at) == cell->rowRecord) row = at;
  if (row < 0) return 1;
  cell->row = row;
  if (cell->control && cell->control->HasObject()) gvTableBlobStore(cell, true);
  return 1;
}

int32_t gvBlobCellCount(GVInstance* instance) {
  GVBlobCellManager* manager = gvBlobCellManager(instance, false);
  return manager ? static_cast<int32_t>(manager->cells.size()) : 0;
}

namespace {

// The cell's rectangle for its row when it was never drawn: the table blob's box in the
// report's pixels, the row's detail band from its top.
RECT boxOf(GVInstance* instance, GVTableBlobGobRecord* record, int32_t row) {
  // The scope has to stay open for all four evaluations, as an attribute can be an expression that
  // differs from row to row. With x 10, y 4, width 100 and height 50 the result is {10, 4, 110,
  // 54}.
  GVEvalRowScope scope(instance, row);
  const int32_t x = gvEvalAttrLong(instance, record->x), y = gvEvalAttrLong(instance, record->y);
  const int32_t width = gvEvalAttrLong(instance, record->width), height = gvEvalAttrLong(instance, record->height);
  return RECT{x, y, x + width, y + height};
}

}  // namespace

// Makes and loads the cell if needed. The control still belongs to the cell, so the caller must
// not delete it or keep it past the cell's release. `rect` and `code` may be null.
KXOLECONTROL* gvBlobCellControlAt(GVInstance* instance, int32_t row, int column, RECT* rect, int32_t* code) {
  int32_t ignored = 0;
  if (!code) code = &ignored;
  *code = KX_OLE_NO_OBJECT;
  GVTableBlobGobRecord* record = primaryTable(instance, row, column) ? gvOleTableBlobOf(instance, column) : nullptr;
  GVBlobCell* cell = record ? gvBlobCellMake(instance, row, column) : nullptr;
  if (!cell) return nullptr;
  if ((*code = gvBlobCellLoad(cell)) != 0) return nullptr;
  // A rectangle from drawing takes precedence; the computed one is used only while the cell has
  // none.
  if (IsRectEmpty(&cell->rect)) cell->rect = boxOf(instance, record, row);
  if (rect) *rect = cell->rect;
  KXOLECONTROL* control = cell->control;
  return control;
}

// Returns 1 once the object has been asked to draw, whatever the drawing call answers, and 0 when
// there is nothing to draw.
int gvBlobCellDraw(GVInstance* instance, GVTableBlobGobRecord* record, int32_t row, HDC dc, const RECT& rect) {
  if (!instance || !record || !dc || record->fileType != GV_BLOB_FILE_OLE) return 0;
  GVTableData* data = primaryTable(instance, row, record->id);
  if (!data) return 0;
  GVBlobCell* cell = gvBlobCellAt(instance, row, record->id);
  if (!cell) {
    // A null cell shows nothing and needs no record.
    auto* value = data->primary->GetItem(row, record->id);
    data->primary->ReleaseItem(row, record->id, value);
    if (!value) return 0;
    cell = gvBlobCellMake(instance, row, record->id);
  }
  if (!cell || (cell->flags & GV_BLOBCELL_DRAWING)) return 0;
  // Stored before the load, because the object can ask its site for the rectangle while it is
  // loading.
  cell->rect = rect;
  if (gvBlobCellLoad(cell) != 0) return 0;
  cell->flags |= GV_BLOBCELL_DRAWING;
  RECT at = rect;
  // Only the copy moves, by one pixel right and down: {10, 10, 110, 60} is drawn at {11, 11, 111,
  // 61}, while the cell keeps the first rectangle for its site and for verbs.
  if (cell->linkKind == 3) OffsetRect(&at, 1, 1);
  KXOLEDRAWREQUEST request = {dc, at, {0, 0}};
  cell->control->Draw(request);
  cell->flags &= static_cast<uint16_t>(~GV_BLOBCELL_DRAWING);
  return 1;
}

int32_t gvBlobCellActivate(GVInstance* instance, int32_t row, int column, int32_t verb) {
  RECT rect = {};
  int32_t code = 0;
  KXOLECONTROL* control = gvBlobCellControlAt(instance, row, column, &rect, &code);
  if (!control) return code;
  GVBlobCell* cell = gvBlobCellAt(instance, row, column);
  GVBlobCellManager* manager = gvBlobCellManager(instance, false);
  // The verb's rectangle is in 0.1 mm of the screen.
  HDC screen = GetDC(nullptr);
  // 254 tenths of a millimetre make an inch, so at 96 dots per inch pixel 192 becomes 192 * 254 /
  // 96 = 508. Without a screen context 96 is assumed. MulDiv multiplies in 64 bits and rounds to
  // the nearest.
  const int across = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 96,
            down = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen) ReleaseDC(nullptr, screen);
  KXOLEVERBREQUEST request = {6,
                              static_cast<int16_t>(verb),
                              gvOleSiteReportWindow(instance),
                              {MulDiv(rect.left, 254, across), MulDiv(rect.top, 254, down),
                               MulDiv(rect.right, 254, across), MulDiv(rect.bottom, 254, down)},
                              nullptr};
  HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  cell->flags |= GV_BLOBCELL_ACTIVATED;
  const int32_t done = control->DoVerb(&request);
  SetCursor(previous);
  // Only negative codes are failures. Other codes count as success and are returned as 0, and the
  // cell then becomes the one gvBlobCellCommand works on.
  if (done < 0) {
    cell->flags &= static_cast<uint16_t>(~GV_BLOBCELL_ACTIVATED);
    return done;
  }
  if (manager) manager->activated = cell;
  // An object that saved itself during the verb with no window to tell is stored now.
  if (cell->flags & GV_BLOBCELL_SAVED) gvTableBlobStore(cell, true);
  repaint(cell);
  return 0;
}

// Runs a verb on the object activated last, with no rectangle. A result of 1 means that there was
// such an object, not that the verb succeeded.
int32_t gvBlobCellCommand(GVInstance* instance, int32_t verb) {
  GVBlobCellManager* manager = gvBlobCellManager(instance, false);
  GVBlobCell* cell = manager ? manager->activated : nullptr;
  if (!cell || !cell->control || !cell->control->HasObject()) return 0;
  KXOLEVERBREQUEST request = {6, static_cast<int16_t>(verb), gvOleSiteReportWindow(instance), {}, nullptr};
  cell->control->DoVerb(&request);
  if (cell->flags & GV_BLOBCELL_SAVED) gvTableBlobStore(cell, true);
  return 1;
}
