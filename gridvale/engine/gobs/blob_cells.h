// The OLE objects of a table blob's cells: each blob cell of the primary buffer that was
// shown, placed or activated gets a cell record with its own OLE control and a temporary
// file holding the object's data between uses. The cells of a report are its blob-cell
// manager's; they go with the rows they belong to when the rows are read again, and all
// of them go with the report. A cell's object is made only from data whose class the
// process's OLE allow list names.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <string>

class KXOLECONTROL;
struct GVInstance;
struct GVTableBlobGobRecord;
struct GVBlobCellManager;

enum : uint16_t {
  GV_BLOBCELL_ACTIVATED = 0x08,  // a verb is running on the object
  GV_BLOBCELL_DRAWING = 0x10,    // being placed or drawn
  GV_BLOBCELL_TAKEN = 0x20,      // the object's data was taken from the control
  GV_BLOBCELL_SAVED = 0x40,      // a save no report window was told of, not stored yet
  GV_BLOBCELL_STORED = 0x80,     // stored into the row
};

struct GVBlobCell {
  GVInstance* instance;
  KXOLECONTROL* control;  // null while none is loaded
  void** rowRecord;       // the row's record in the primary buffer
  int32_t row;            // 0-based, as last looked up
  std::wstring dataFile;  // the whole path of the cell's temporary file
  const void* source;     // the row's value the file holds
  int16_t column;
  int16_t buffer;  // 0 primary
  RECT rect;       // client pixels of the last placement
  int16_t linkKind;
  uint16_t flags;
};

// The report's manager (made when `make` and missing), or null.
GVBlobCellManager* gvBlobCellManager(GVInstance* instance, bool make);
// The cell of a 0-based primary row and a blob column, or null when it has none. A cell
// whose row holds another value than its file (a value replaced without the cell) goes.
GVBlobCell* gvBlobCellAt(GVInstance* instance, int32_t row, int column);
// The cell made (with its temporary file holding the row's blob) when missing: null for a
// row or column that is not a table blob's OLE cell.
GVBlobCell* gvBlobCellMake(GVInstance* instance, int32_t row, int column);
// The cell's control holding its object, loaded from the cell's data when it holds none:
// 0, KX_OLE_NO_OBJECT for a cell without data, KX_OLE_CLASS_NOT_ALLOWED for data whose
// class the allow list does not name (no control is made then), or the container's code.
int32_t gvBlobCellLoad(GVBlobCell* cell);

// Stores the object's data into the cell's file (an object giving no data leaves the old
// file) and, with `markRow`, into the row's cell value, marking the row changed: 0 or a
// code.
int32_t gvTableBlobStore(GVBlobCell* cell, bool markRow);
// Closes the cell's object and deletes its temporary file by its whole path; the cell
// stays in its manager.
void gvTableBlobRelease(GVBlobCell* cell);
// Releases and forgets the cell of a row and column: 1, 0 when there was none.
int32_t gvBlobCellForget(GVInstance* instance, int32_t row, int column);
// Releases every cell of the report (its objects closed, its files deleted) and the
// manager; the report's rows keep their blob values.
void gvReleaseBlobCells(GVInstance* instance);
// Releases the cells whose rows the primary buffer no longer holds: the number released.
int32_t gvReleaseOrphanBlobCells(GVInstance* instance);
// The report window's notice of a save of a cell's object (`notice` the cell, as the
// cell's site posted it): the object is stored into its row, marking it changed. 1 when
// `notice` is one of the report's cells, 0 for anything else (another notice, a cell
// released since).
int32_t gvBlobCellSavedNotice(GVInstance* instance, const void* notice);
// The number of cells the report holds.
int32_t gvBlobCellCount(GVInstance* instance);

// Runs verb `verb` on the object of a row's cell (made and loaded when missing) in the
// cell's rectangle; an object the verb saved is stored into the row: 0 or a code.
int32_t gvBlobCellActivate(GVInstance* instance, int32_t row, int column, int32_t verb);
// The control of a row's cell placed for the row (made and loaded when missing), its
// rectangle in `*rect`: null when the cell has no object or its class is refused (`*code`
// says why).
KXOLECONTROL* gvBlobCellControlAt(GVInstance* instance, int32_t row, int column, RECT* rect, int32_t* code);
// Draws a row's cell object into `rect` of `dc`, keeping the rectangle in the cell: 1 when
// it drew.
int gvBlobCellDraw(GVInstance* instance, GVTableBlobGobRecord* record, int32_t row, HDC dc, const RECT& rect);
// Runs verb `verb` on the report's activated cell object: 1 when there was one.
int32_t gvBlobCellCommand(GVInstance* instance, int32_t verb);

// The table blob of blob column `column` whose file type is ole, or null.
GVTableBlobGobRecord* gvOleTableBlobOf(GVInstance* instance, int column);
