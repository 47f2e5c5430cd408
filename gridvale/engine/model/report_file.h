// The report-file object: reads and writes a report and its rows in the streams and
// storages of a report file (an OLE compound file or its platform-independent image).
// The report object's storage operations work through it: the one the instance keeps
// when it was loaded from a report file (GVInstance::reportFile), or a new one made for
// the call.
#pragma once

#include <objidl.h>

#include <stdint.h>

#include <unordered_map>

struct GVInstance;

// Results of the report-file operations besides the writers' own.
enum : int32_t {
  GV_REPORTFILE_FAILED = -1,  // nothing to save, or no report-file object
  GV_REPORTFILE_NO_STORAGE = -5,
  GV_REPORTFILE_NO_STREAM = -8,  // a stream or storage could not be created or opened
};

// The "FSInfo" stream: its size, the version and the report object's name (at most
// 63 characters and a terminator, zero-filled).
#pragma pack(push, 2)
struct GVFSInfo {
  uint16_t size;     // 132
  uint16_t version;  // 170
  wchar_t name[64];
};
#pragma pack(pop)
static_assert(sizeof(GVFSInfo) == 132, "FSInfo is 132 bytes");

class GVReportFile {
 public:
  virtual ~GVReportFile() = default;
  // The report with its rows: "FSInfo", the definition ("source" and "object" beside
  // "olestg", the empty "RSM"), the OLE objects, the drop-down children ("gvstg",
  // "gvlookup"), then the data as SaveData. The row count, 0 or -1.
  virtual int32_t Save(GVInstance* instance, IStorage* storage, const GVFSInfo& info, const wchar_t* source,
                       int flags) = 0;
  // The rows of the three buffers, their nested data and their original values, in
  // the order of the report-file format: 0, -8, or the writer's status.
  virtual int32_t SaveData(GVInstance* instance, IStorage* storage, int flags) = 0;
  // The primary buffer's rows into the named stream, their nested data beside it.
  virtual int32_t SaveRows(GVInstance* instance, IStorage* storage, const wchar_t* stream) = 0;
  // A nested child's rows from the named stream, its own nested data from "neststg";
  // with `prepare` the stream is made first when it is missing. -8 when it cannot be
  // opened.
  virtual int32_t LoadNestedRows(GVInstance* child, IStorage* storage, const wchar_t* stream, int prepare) = 0;
  // The rows of every row stream of the storage: the load status; 0 when it has no
  // readable "data" stream.
  virtual int32_t LoadData(GVInstance* instance, IStorage* storage) = 0;
};

// The record a report loaded from a report file keeps (GVInstance::reportFile): what
// lets it load its child reports and data later (files/reportfile/qfr_file.h).
struct GVReportFileRecord {
  void* lookup;              // the child table read from "gvlookup", or null
  IStorage* childNode;       // the open "gvstg" node, while one is kept
  IStorage* rootNode;        // the file's open root node, while one is kept
  wchar_t* path;             // the file's path (memory storages give none), or null
  GVReportFile* reader;      // the report-file object the report was loaded with
  IStorage* nestedNode;      // "neststg" of the last data load (a compound file's copied into
                             // memory): children read their rows there
  IStorage* nestedRoot;      // the memory tree nestedNode lies in, held with it (copies: null)
  int32_t nestedRowHeaders;  // that load read row headers: so do the children's streams
  IStorage* bufferNodes[2];  // "nestdata_deleted" and "nestdata_filtered" of that load, kept
                             // as nestedNode is, or null
  // The rows that load read into the delete and filter buffers: row identifier to the
  // 1-based place the row had in its stream, which names its children's streams there.
  std::unordered_map<int32_t, int32_t> bufferRows[2];
};
