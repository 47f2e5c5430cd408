// Nested reports: the child report a nested report object (kind 11) shows for each
// row of its parent. One child instance serves every row of one nested object; each
// parent row keeps its own copy of the child's rows in an entry, and attaching the
// child to a row moves that entry's rows into the child until it is released again.
// A use count says whether some row is attached: the child holds one row at a time.
//
// Callers pair every successful attach with one release; GVNestedReport does it in
// its destructor. Nothing here throws or shows a message box directly: messages go
// through the instance's message box, which a quiet or prompt-less report answers
// at once.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "core/instance.h"

struct GVGobRecord;
struct GVTableData;

// Band codes of a nested object's band (GVNestedRowEntry::bandCode).
enum : uint16_t {
  GV_NESTED_BAND_DETAIL = 1,
  GV_NESTED_BAND_HEADER = 2,
  GV_NESTED_BAND_FOOTER = 3,
  GV_NESTED_BAND_SUMMARY = 4,
  GV_NESTED_BAND_GROUP_HEADER = 5,
  GV_NESTED_BAND_GROUP_TRAILER = 6,
  GV_NESTED_BAND_BACKGROUND = 7,
  GV_NESTED_BAND_FOREGROUND = 8,
};

// Flags of an entry (GVNestedRowEntry::flags).
enum : uint16_t {
  GV_NESTED_UNUSABLE = 0x200,     // recursion, a rich-text child, a crosstab child with arguments
  GV_NESTED_LOAD_FAILED = 0x400,  // the child could not be loaded
  GV_NESTED_NO_RETRIEVE = 0x800,  // retrieval suppressed for this row
  GV_NESTED_OWN_ROWS = 0x1000,    // the child's definition brought its own rows
  GV_NESTED_CRITERIA_REFUSED = 0x4000,
  GV_NESTED_STALE = 0x8000,  // retrieve and lay out again
};

// Flags of a child's nested context (GVNestedContext::flags).
enum : uint16_t {
  GV_NESTED_CTX_STOP = 0x200,           // on the root: a recursion was found, no more nested retrieval
  GV_NESTED_CTX_RETRIEVING = 0x400,     // the child retrieves now
  GV_NESTED_CTX_NO_RETRIEVAL = 0x1000,  // on the root: no nested retrieval
  GV_NESTED_CTX_PRINTER_UNITS = 0x8000,
};

// One parent row's data for one nested object: the child's three buffers and the
// retrieval arguments its rows were retrieved (or read) with while the child is not
// attached to the row, and what the layout keeps of the child for it.
struct GVNestedRowEntry {
  GVInstance* child;    // the nested object's child instance, null before it is made
  GVGobRecord* object;  // the nested object
  int32_t parentRowId;  // the parent row's id: follows the row through inserts, deletes, sorts
  int32_t rowCount[3];  // primary, deleted, filter: the child's rows for this parent row
  int32_t capacity[3];
  void*** rows[3];
  int32_t currentRow;   // the child's current row for this parent row
  int32_t totalHeight;  // the child's laid-out height for the row, -1 not known
  void* pageTable;      // the child's page records for the row (the layout's), or null
  int32_t pageCount;
  uint16_t bandCode;  // GV_NESTED_BAND_*
  uint16_t flags;     // GV_NESTED_*
  void* arguments;    // the row's GVRetrieveValues (the child's pool), or null
};

// What a child instance's nestedBlock points at. It begins with the GVNestedEntry
// head (the parent), which the rest of the engine reads.
struct GVNestedContext {
  GVNestedEntry head;       // the parent instance
  GVInstance* root;         // the outermost report
  GVGobRecord* object;      // the parent's nested object this child serves
  GVNestedRowEntry* entry;  // the entry attached now, or null
  int32_t parentRow;        // the 0-based parent row attached now, -1 none
  uint16_t useCount;
  uint16_t flags;  // GV_NESTED_CTX_*
  uint16_t depth;  // 1 for a child of the root
  // While the root prints with page breaks: where this child's rows begin, y within the
  // root's page, as the measure of the child that holds them placed it.
  int32_t pageStart;
};

// --- lookups ------------------------------------------------------------------------------

// The nested object of the parent by name (case-insensitive), or null.
GVGobRecord* gvNestedFindObject(GVInstance* parent, const wchar_t* name);
// The nested objects of the report, `except` left out.
int gvNestedCountObjects(const GVInstance* parent, const GVGobRecord* except);
// The nested object's 1-based number among the nested objects of its band kind, 0 when
// the record is no nested object.
int gvNestedObjectNumber(const GVGobRecord* object);
// The band code of the object's band (GV_NESTED_BAND_*), 0 for none.
int gvNestedBandCode(const GVInstance* parent, const GVGobRecord* object);
// The instance of the nested object's child, null before it is loaded (the child is
// not attached by this).
GVInstance* gvNestedChildOf(GVInstance* parent, const GVGobRecord* object);
// The child's nested context, null for an instance that is no nested child.
GVNestedContext* gvNestedContextOf(const GVInstance* instance);

// 1 when a report of that plain entry name loads from the instance's library list
// (the test instance is destroyed at once), else 0.
int gvNestedCanLoad(GVInstance* instance, const wchar_t* name);
// The definition of the report of that plain entry name as a nested object of `parent`
// loads it (from the report file its outermost report was loaded from, else from the
// nearest library list): a new instance that is no nested child and that the caller
// destroys, or null. No message is shown.
GVInstance* gvNestedLoadDefinition(GVInstance* parent, const wchar_t* name);

// --- attaching ------------------------------------------------------------------------------

// Attaches the child of the object to parent row `row` (0-based) and counts one use:
// the child, or null when the row has no entry with a child, or the child is in use
// for another row. `objectIndex` is the object's number - 1 and `band` its band code.
GVInstance* gvNestedReportInstance(GVInstance* parent, int objectIndex, int32_t row, int band, GVGobRecord* object);
// As gvNestedReportInstance for row `row` of the parent's buffer `kind` (0 primary, 1
// delete, 2 filter): a row keeps its entry when it is deleted or filtered out.
GVInstance* gvNestedAttachBufferRow(GVInstance* parent, GVGobRecord* object, int kind, int32_t row);
// Drops one use; at zero the child's rows go back to the entry they came from.
void gvNestedReportRelease(GVInstance* child);
// The row's entry of the object, or null; nothing is created.
GVNestedRowEntry* gvNestedReportEntry(GVInstance* parent, int objectIndex, int32_t row, int band, GVGobRecord* object);
// After a script or the control changed an attached child directly: the entry keeps
// the child's rows as they are now, every entry of the parent is marked stale and
// the parent is laid out again. 1, 0 for an instance that is no attached child.
int gvNestedReportSaveBuffers(GVInstance* child, GVTableData* data);
// 1 plus the number of nested parents above the instance (0 for a null instance) +
// `start` - 1: `start` for a root.
int gvNestedReportDepth(const GVInstance* instance, int start);
// The key paths of a nested child: its object numbers ("2_1") and its parents' 1-based
// rows ("6_4"), innermost first; `text` for an instance that is no nested child. Pool
// texts of `owner` (freed by the caller), null when memory ran out.
wchar_t* gvNestedReportPath(const GVInstance* instance, const wchar_t* text, GVInstance* owner);
wchar_t* gvNestedRowPath(const GVInstance* instance, const wchar_t* text, GVInstance* owner);

// The height of the object's child for parent row `row` (0-based): retrieved when
// needed, its header, rows, summary and (with trail_footer) footer; -1 when the row has
// no child.
int32_t gvNestedExtentForRow(GVInstance* parent, GVGobRecord* object, int32_t row);

// Calls `visit` for every loaded child below the parent, children's children included.
void gvNestedForEachChild(GVInstance* parent, void (*visit)(GVInstance* child, void* argument), void* argument);
// Calls `visit` for every nested object of the parent whose child keeps rows of row
// `row` (0-based) of the parent's buffer `kind` (0 primary, 1 delete, 2 filter), so
// that they can be saved with the row.
void gvNestedForEachRowObject(GVInstance* parent, int kind, int32_t row,
                              void (*visit)(GVGobRecord* object, void* argument), void* argument);

// --- the parent's side ------------------------------------------------------------------------

// Marks every entry of the parent stale: the children are retrieved again when next
// attached.
void gvNestedMarkStale(GVInstance* parent);
// Frees the rows every entry of the parent keeps (the parent's rows are going).
void gvNestedReleaseRowData(GVInstance* parent);
// Destroys the parent's children and their entries (the parent is going, or an
// object's data object changed: `object`, else null for all).
void gvNestedReleaseChildren(GVInstance* parent, GVGobRecord* object);

// Holder of a nested child for one parent row; releases the child (when owning) in
// its destructor and before attaching another row.
class GVNestedReport {
 public:
  explicit GVNestedReport(int owns = 1) : owns_(owns) {}
  GVNestedReport(const GVNestedReport&) = delete;
  GVNestedReport& operator=(const GVNestedReport&) = delete;
  virtual ~GVNestedReport();

  GVInstance* Attach(GVInstance* parent, int objectIndex, int32_t row, int band, GVGobRecord* object);
  // Attach for row `row` of the parent's buffer `kind` (gvNestedAttachBufferRow).
  GVInstance* AttachBufferRow(GVInstance* parent, GVGobRecord* object, int kind, int32_t row);
  void Release();
  int SaveBuffers(GVTableData* data);
  GVInstance* Child() const { return child_; }

  // Loads the child of the object when needed and, with `retrieve`, retrieves its rows
  // for parent row `row` with the nest arguments and the parent's transaction: 1 done
  // (or already done), 0 when nothing could be done (a message said why, once).
  static int RetrieveForRow(GVInstance* parent, GVGobRecord* object, int32_t row, int retrieve, HDC dc);
  // RetrieveForRow, then attach: the child holding the row's rows, or null.
  GVInstance* AttachRetrieved(GVInstance* parent, GVGobRecord* object, int32_t row);

 protected:
  GVInstance* parent_ = nullptr;
  GVInstance* child_ = nullptr;
  int32_t row_ = -1;
  int owns_;
};
