// The report file: one report with its definition, OLE objects, child reports and rows
// in a tree of storages and streams, written into an OLE compound file or into the
// platform-independent storage image alike (files/storage/storage.h).
//
// Tree of a complete save, in writing order:
//   "FSInfo"  132 bytes: u16 size 132, u16 version (170; above 99 is a UTF-16 file), the
//             report object's name in 64 UTF-16 units (at most 63 characters, zero-padded)
//   "olestg"  storage, one stream per OLE object: "ole_N", or "ole_N_C" for child C
//   "source"  the report's source syntax, UTF-16 without terminator
//   "object"  "PGV", "1700", byte-order mark, u32 record count, then u32 length + bytes
//             per record of the binary object image
//   "RSM"     empty; only in a storage the caller handed in
//   "gvstg"   only for a report with drop-down or nested children: "source_C" and
//             "object_C" per child C (from 1), and "gvlookup": u32 count, then per child
//             84 bytes of name (42 UTF-16 units) and a u16 child number
//   the data streams of files/reportfile/data_streams.h
// Files older than the UTF-16 form hold single-byte text; GVAnsiQFRFile reads them, and
// the reader choice decides by "FSInfo", else by the "object" header. Every reader
// checks counts and lengths against the bytes a stream holds: a violation refuses the
// stream (-8, or a null report), never a read past the end.
#pragma once

#include <windows.h>
#include <objidl.h>

#include <stddef.h>
#include <stdint.h>

#include "model/report_file.h"

class GVStorage;
class GVStream;
struct GVInstance;
class GVGob;
class GVGridvale;

// Versions of a report file.
enum : uint16_t { GV_QFR_FSINFO_VERSION = 170, GV_QFR_FSINFO_UTF16_ABOVE = 99 };
enum : uint32_t { GV_QFR_OBJECT_VERSION = 1700 };

// Results of the report-file operations (16-bit; 0 or a count is success).
enum : int32_t {
  GV_QFR_OK = 0,
  GV_QFR_WRITTEN = 1,
  GV_QFR_MISSING = -5,  // no path, storage, instance or window
  GV_QFR_STREAM = -8,   // a stream or storage could not be made, opened, read or written
};

// The first bytes of a stream header taken as two little-endian words, and the decimal
// value of the three (bytes 3-5) or four (bytes 3-6) version characters they hold; -1
// when a character is no digit.
int32_t gvQFRVersion3(uint32_t first, uint32_t second);
int32_t gvQFRVersion4(uint32_t first, uint32_t second);

// Slot 0 and 1 of every file object.
class GVFile {
 public:
  virtual ~GVFile() = default;
  // Deletes the object; 0.
  virtual int32_t Release();
};

// A child table read from "gvlookup": names with their child numbers.
class GVQFRChildTable;

// The report-file object. The reader slots differ between current (UTF-16) and older
// single-byte files; everything else is shared. It also answers the report object's
// storage operations (GVReportFile) with the same code.
class GVQFRFile : public GVFile, public GVReportFile {
 public:
  // --- reader slots -----------------------------------------------------------------------
  // One buffer's rows from a data stream, read in the file's text form: 0 or -8.
  virtual int32_t ReadData(GVStream* stream, GVInstance* instance, GVStorage* nested, GVStorage* file, int32_t kind);
  // Original values of one buffer's rows: 0 or -8.
  virtual int32_t ReadOriginalData(GVStream* stream, GVInstance* instance, int32_t kind, GVStorage* file);
  // The drop-down child's rows of one column object from `storage`: 1 when they could
  // not be read, 0 read or nothing to read (the walk over column objects calls it).
  virtual int32_t ReadDropDownData(GVGridvale* report, GVGob* column, GVStorage* storage);
  // The text form of the file (GVQFRTextForm of data_streams.h: 0 UTF-16, 1 single byte).
  virtual int32_t TextForm() const = 0;
  // "gvlookup" into a new table (the caller deletes it): 1 read, 0 refused (table null).
  virtual int32_t ReadChildTable(GVStream* lookup, GVQFRChildTable** table) = 0;
  // "source", or "source_C" for child C (-1: the report itself), compiled with the
  // run-time context: the new instance, or null.
  virtual GVInstance* LoadSource(GVStorage* storage, void* context, int32_t child) = 0;

  // --- writers ------------------------------------------------------------------------------
  // "FSInfo", the definition, OLE objects, children and data: the primary buffer's row
  // count; 0 when the data could not be saved and there are no rows; -1 failure; -5.
  int32_t SaveToStorage(GVStorage* storage, GVInstance* instance, int rowHeaders);
  // The report's OLE objects into "olestg": 0; -5 no instance; -8 no "olestg".
  int32_t SaveOleObjects(GVStorage* storage, GVInstance* instance);
  // "gvstg" with every child's source and object and "gvlookup", only when the report
  // has children: 0; -5; -8 when "gvstg" cannot be made.
  int32_t SaveChildren(GVStorage* storage, GVInstance* instance);
  // The data streams of the three buffers: 0 or -8.
  int32_t SaveData(GVStorage* storage, GVInstance* instance, int rowHeaders);
  // With a window its report's data into the file, committed; without one the file's
  // data emptied. 0, -5, -8.
  int32_t SaveDataToFile(const wchar_t* path, HWND window);
  // The same for an open storage node.
  int32_t SaveWindowData(IStorage* node, HWND window, int rowHeaders);
  // With a window the primary rows into "data", without one "data" emptied: 0, -5, -8.
  int32_t SaveWindowDataToStorage(GVStorage* storage, HWND window);
  // "data" and the storages beside it copied; a failure empties the target's data.
  int32_t CopyData(GVStorage* target, GVStorage* source);

  // --- loaders ------------------------------------------------------------------------------
  // A report from a file (opened read-only, others kept from writing): null when it is
  // no report file or its definition is refused. The loaded report keeps this reader.
  GVInstance* LoadFile(const wchar_t* path, void* context);
  // The same from an open storage.
  GVInstance* LoadFileBlob(void* ignored, void* context, int32_t ignored2, GVStorage* storage);
  // The definition alone ("object", else "source"), without "FSInfo", OLE objects or
  // children.
  GVInstance* LoadStorage(GVStorage* storage, void* context);
  // A child report of a report loaded from a file, by name, when first needed: a new
  // instance, or null.
  GVInstance* LoadGV(GVInstance* instance, const wchar_t* child);
  // Every data stream of the storage into the report, then the report refreshed:
  // 0 or -8 (a missing "data" is -8).
  int32_t LoadData(GVStorage* storage, GVInstance* instance, int rowHeaders);
  // One nested child's "datanest" stream: the read's result, -8 when it is missing.
  int32_t LoadNestedData(GVStorage* storage, GVInstance* child, const wchar_t* reportPath, const wchar_t* rowPath,
                         int32_t nestedIndex, int32_t parentRow);
  // A named stream of a file into the primary buffer: the read's result; -5; -8.
  int32_t LoadDataStream(GVInstance* instance, const wchar_t* path, const wchar_t* stream);
  // The OLE objects of "olestg" handed to the report's OLE objects (child -1: the report).
  void LoadOleObjects(GVStorage* oleStorage, GVInstance* instance, int32_t child);

  // --- the report object's storage operations (model/report_file.h) -------------------------
  int32_t Save(GVInstance* instance, IStorage* storage, const GVFSInfo& info, const wchar_t* source,
               int flags) override;
  int32_t SaveData(GVInstance* instance, IStorage* storage, int flags) override;
  int32_t SaveRows(GVInstance* instance, IStorage* storage, const wchar_t* stream) override;
  int32_t LoadNestedRows(GVInstance* child, IStorage* storage, const wchar_t* stream, int prepare) override;
  int32_t LoadData(GVInstance* instance, IStorage* storage) override;
};

// Current files: UTF-16 text, 86-byte child entries, 530-byte column descriptors.
class GVUnicodeQFRFile final : public GVQFRFile {
 public:
  int32_t TextForm() const override { return 0; }
  int32_t ReadChildTable(GVStream* lookup, GVQFRChildTable** table) override;
  GVInstance* LoadSource(GVStorage* storage, void* context, int32_t child) override;
};

// Older files: single-byte text (code page of "ANSIQFRCodePage" in section "kx"),
// 44-byte child entries.
class GVAnsiQFRFile final : public GVQFRFile {
 public:
  int32_t TextForm() const override { return 1; }
  int32_t ReadChildTable(GVStream* lookup, GVQFRChildTable** table) override;
  GVInstance* LoadSource(GVStorage* storage, void* context, int32_t child) override;
};

// A new report-file object for current files (the caller deletes it): 0, or -1 with
// null when memory is short. The folders below reach it through core/loader_requests.h.
int32_t gvNewUnicodeQFRFile(GVReportFile** file);

// --- reader choice --------------------------------------------------------------------------
// By "FSInfo", else by the "object" header: the open's status with a new reader (the
// caller releases it), or E_FAIL and null when the storage holds neither.
HRESULT gvQFRReaderFromStorage(GVStorage* storage, GVQFRFile** reader);
// The same after opening the path read-only (E_FAIL when it cannot be opened).
HRESULT gvQFRReaderFromPath(const wchar_t* path, GVQFRFile** reader);
// The same for an open node (wrapped without owning).
HRESULT gvQFRReaderFromNode(IStorage* node, GVQFRFile** reader);
// By the header of a data stream ("data"): E_FAIL when the stream is missing.
HRESULT gvSelectQFRReader(GVStorage* storage, const wchar_t* stream, GVQFRFile** reader);
HRESULT gvOpenQFRFile(const wchar_t* path, const wchar_t* stream, GVQFRFile** reader);

// --- the definition saves -------------------------------------------------------------------
// A new compound file with "olestg", "source", "object" and, for a report with children,
// "gvstg" with their definitions (children no row has made yet loaded as the report would
// load them), committed: 1 written; 0 the object or a stream failed; -1 the file could not
// be created; -5 no path; -8 no "olestg", or the children could not be written.
int32_t gvSaveFile(const wchar_t* path, const wchar_t* source, GVInstance* instance);
// The definition alone into a caller's storage, with the empty "RSM" (the export
// gvSaveQFRStorage adds the children as gvSaveFile does): 1; 0; -5 no storage; -8.
int32_t gvSaveStorageStg(GVStorage* storage, const wchar_t* source, GVInstance* instance);
int32_t gvSaveStorageStgEx(GVStorage* storage, const wchar_t* source, GVInstance* instance);
// The children of a control window's report into a file: 0; -5; -8 file not opened.
int32_t gvSaveObjects(const wchar_t* path, HWND window);
// The OLE objects of a control window's report into a file's "olestg": 0; -5; -8.
int32_t gvSaveOleObjectsToFile(const wchar_t* path, HWND window);
// The complete save into a new storage image file (save-as type 12), committed: the
// complete save's result, -1 when the file cannot be made (a failed save leaves none).
int32_t gvSaveReportImageFile(const wchar_t* path, GVInstance* instance, int rowHeaders);

// --- the report's record of its file --------------------------------------------------------
// The record a report loaded from a file keeps (GVInstance::reportFile), made when
// needed; null without an instance or memory.
GVReportFileRecord* gvQFRRecord(GVInstance* instance, int create);
// Releases what the record holds (reader, nodes, table, path) and the record itself;
// the instance keeps none afterwards.
void gvQFRDropRecord(GVInstance* instance);
// Releases the "neststg" a data load kept: nested children retrieve from their database.
void gvQFRForgetNestedStorage(GVReportFileRecord* record);

// A child report of `owner` by name from the file it was loaded from; null when it was
// loaded from none or the file has no such child.
GVInstance* gvQFRLoadChild(GVInstance* owner, const wchar_t* name);

// OLE data in a file is handed to an OLE server only when the host allows it; off until
// a host turns it on (gvtool never does). Objects skipped meanwhile are logged.
void gvQFRAllowOleData(int allow);
int gvQFROleDataAllowed();
