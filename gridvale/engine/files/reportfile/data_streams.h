// The row data streams of report files: the rows of the three buffers with their column
// descriptors, row headers, original values and retrieval arguments, the rows of nested,
// crosstab and drop-down children, and the operations that save, load, empty and copy
// the data of a file. The report-file object's data operations call these; the text
// form says whether the file is a current one (UTF-16) or an older single-byte one.
//
// Results are the report-file layer's: 0, -5 for a missing argument, -8 for a stream or
// storage that cannot be opened, created, read or written, or that breaks the format.
// Every reader checks counts and lengths against the bytes the stream holds and refuses
// the stream (-8) rather than read past its end.
#pragma once

#include <windows.h>

#include <stddef.h>
#include <stdint.h>

class GVStorage;
class GVStream;
struct GVColumnGobRecord;
struct GVInstance;

// Buffer kinds of the data streams.
enum : int32_t { GV_QFR_BUFFER_PRIMARY = 0, GV_QFR_BUFFER_DELETE = 1, GV_QFR_BUFFER_FILTER = 2 };

// How a file keeps its text.
enum GVQFRTextForm : int32_t { GV_QFR_TEXT_UTF16 = 0, GV_QFR_TEXT_SINGLE_BYTE = 1 };

// The row-header flag of an instance: while it is set, saves and loads write and read
// each row's header fields.
int gvQFRRowHeaders(const GVInstance* instance);
void gvQFRSetRowHeaders(GVInstance* instance);
void gvQFRClearRowHeaders(GVInstance* instance);
// Whether a save or load that follows the instance's own choice carries row headers: the
// flag, or the host's gvSetQFRRowHeaders.
int gvQFRRowHeadersAsked(const GVInstance* instance);

// One buffer's rows into a data stream, the rows' nested children into `nested` (may be
// null for a stream of rows alone). `crossName` names the stream a nested crosstab child
// takes its source rows from. 0 or -8.
int32_t gvQFRWriteData(GVStream* stream, GVStorage* nested, GVInstance* instance, int32_t kind,
                       const wchar_t* crossName);
// The original values of one buffer's rows. 0 or -8.
int32_t gvQFRWriteOriginalData(GVStream* stream, GVInstance* instance, int32_t kind);
// A data stream into one buffer; `nested` holds the rows' nested children (may be null),
// `file` the drop-down children of a nested child. 0 or -8.
int32_t gvQFRReadData(GVStream* stream, GVInstance* instance, GVStorage* nested, GVStorage* file, int32_t kind,
                      GVQFRTextForm form);
// An original-value stream into the rows of one buffer. 0 or -8.
int32_t gvQFRReadOriginalData(GVStream* stream, GVInstance* instance, int32_t kind, GVStorage* file,
                              GVQFRTextForm form);

// Every data stream of the report into `storage` ("data", "neststg", the delete and filter
// buffers when they hold rows, the original values), row headers when asked. 0 or -8.
int32_t gvQFRSaveData(GVStorage* storage, GVInstance* instance, int rowHeaders);
// Every data stream of `storage` into the report, then the report refreshed. 0 or -8.
int32_t gvQFRLoadData(GVStorage* storage, GVInstance* instance, int rowHeaders, GVQFRTextForm form);
// One nested child's rows from its "datanest" stream (tried without underscores too);
// the paths may be null. The read's result, -8 when the stream is missing.
int32_t gvQFRLoadNestedData(GVStorage* storage, GVInstance* child, const wchar_t* reportPath, const wchar_t* rowPath,
                            int32_t nestedIndex, int32_t parentRow, GVQFRTextForm form);
// A nested child's rows for parent row `row` from the "neststg" its root report kept at
// its last data load: true when they were read, false when the root keeps none or the
// file holds no rows for it (the child is then retrieved as usual).
bool gvQFRLoadKeptNestedRows(GVInstance* root, GVInstance* parent, GVInstance* child, int objectIndex, int32_t row);
// Before a save: every primary row's nested children (and theirs) made and given their
// rows, from the file the report keeps or from the database, so that the save writes
// each row's child rows and not only those some view happened to show.
void gvQFRBringInNestedRows(GVInstance* parent, int depth = 0);
// A drop-down child an editor made after its report was loaded from a file: its rows
// from the "dataddgv" stream the report kept; false when there is none (the child keeps
// the rows of its definition).
bool gvQFRLoadKeptDropDownRows(GVInstance* owner, const GVColumnGobRecord* column, GVInstance* child);
// A named stream of a file into the primary buffer, without row headers. -5 no path, -8.
int32_t gvQFRLoadDataStream(GVInstance* instance, const wchar_t* path, const wchar_t* stream, GVQFRTextForm form);
// The primary rows of a report into a named stream of a file, the file's root as the
// nested storage, without row headers. 0, -5, -8.
int32_t gvQFRSaveCrosstabData(const wchar_t* path, GVInstance* instance, const wchar_t* stream);

// Empties a file's data: "data" becomes a lone u32 0, "neststg" (and with `oleStorage`
// "olestg") is made again empty. 0 or -8.
int32_t gvQFREmptyData(GVStorage* storage, int oleStorage);
// With a window the report's data into the file (-5 for a window without report), without
// one the file's data emptied; committed. 0, -5, -8.
int32_t gvQFRSaveDataToFile(const wchar_t* path, HWND window);
// The same for a storage the caller holds: with a window the primary rows into "data",
// without one "data" emptied. 0, -5, -8.
int32_t gvQFRSaveWindowDataToStorage(GVStorage* storage, HWND window);
// "data" and the storages beside it from one storage into another; a failure empties the
// target's data. 0 or -8.
int32_t gvQFRCopyData(GVStorage* target, GVStorage* source);
// "data" and "neststg" between two files, committed. 0, -5, -8.
int32_t gvQFRCopyFileData(const wchar_t* target, const wchar_t* source);
// The three-digit version of a storage's "data" stream: -1 when it is missing or short.
int32_t gvQFRDataVersion(GVStorage* storage);

// A crosstab's source rows kept: the primary rows of `source` written under `stream`
// into a new temporary compound file, whose path (at most MAX_PATH characters) goes
// into `path`. 0, -5, or -8 (no file is left behind).
int32_t gvQFRKeepCrosstabSource(GVInstance* source, const wchar_t* stream, wchar_t* path);
// The kept rows of `stream` in the file at `path` into the primary buffer of `target`.
// 0, -5, -8.
int32_t gvQFRReadCrosstabSource(GVInstance* target, const wchar_t* path, const wchar_t* stream);
// Deletes the temporary file of kept source rows, if any.
void gvQFRDropCrosstabSource(const wchar_t* path);

// A stream name without the underscores that follow its first eight characters, as
// older files name nested streams; at most 646 characters are copied. The length
// written, or -1 when `size` cannot hold the result.
int gvQFRStripUnderscores(const wchar_t* name, wchar_t* out, size_t size);
