// What the folders below the report files ask of the file loaders: a report from a
// library, a child report from the file a report was loaded from, the rows such a file
// kept for a drop-down or nested child, a library list, the rows of a storage, the
// report-file record's upkeep, a crosstab's kept source rows, a new report-file
// object, and a report saved as a memory image. The report files'
// loaders (files/reportfile/loader_requests.cpp) install the table while the program
// starts; every program that links the engine's core takes them (the core's link options
// name them), so the table is there before DllMain or main runs.
#pragma once

#include <stdint.h>

#include "gvnetengine/gvnetengine.h"

struct GVInstance;
struct GVColumnGobRecord;
struct IStorage;
class GVReportFile;

struct GVLoaderRequests {
  // gvLoadLibrary: the entry from the first of the libraries that has it; null when none.
  GVInstance*(GV_STDCALL* loadLibrary)(const wchar_t* const* libraries, int32_t count, const wchar_t* entry,
                                       void* context);
  // A child report of `owner` by name from the file it was loaded from; null when none.
  GVInstance* (*loadChild)(GVInstance* owner, const wchar_t* name);
  // The rows the owner's file kept for a drop-down column's child; false when it kept none.
  bool (*loadKeptDropDownRows)(GVInstance* owner, const GVColumnGobRecord* column, GVInstance* child);
  // The rows the root's file kept for a nested child at the parent's row; false when none.
  bool (*loadKeptNestedRows)(GVInstance* root, GVInstance* parent, GVInstance* child, int objectIndex, int32_t row);
  // gvApplyLibraryList: the instance's library list; 0, or an error code.
  int (*applyLibraryList)(GVInstance* instance, const wchar_t* const* paths, int count);
  // gvLoadDataFromStorage: the rows of a storage into the instance.
  int32_t(GV_STDCALL* loadDataFromStorage)(void* storage, GVInstance* instance, int32_t flag);
  // The instance's rows were cleared: the nested storage a data load kept goes with them.
  void (*rowsCleared)(GVInstance* instance);
  // The instance goes: the record of the file it was loaded from is released.
  void (*dropRecord)(GVInstance* instance);
  // gvCreateFromMemoryImage: a new instance from a memory image, over the old one's view.
  int32_t (*createFromMemoryImage)(GVInstance* oldInstance, const void* bytes, void* context, int32_t length,
                                   IStorage** storage, GVInstance** instance);
  // A crosstab's source rows: the primary rows of `source` kept under `stream` in a new
  // temporary compound file (its path into `path`, MAX_PATH + 1 characters), read back
  // into a report of the source's columns, and the file deleted. 0, or an error code.
  int32_t (*keepCrosstabSource)(GVInstance* source, const wchar_t* stream, wchar_t* path);
  int32_t (*readCrosstabSource)(GVInstance* target, const wchar_t* path, const wchar_t* stream);
  void (*dropCrosstabSource)(const wchar_t* path);
  // A new report-file object for current files (the caller deletes it): 0, or -1 with
  // null when memory is short.
  int32_t (*newReportFile)(GVReportFile** file);
  // GVGridvale::SaveToMemoryImage: the instance's report with its rows as a memory image
  // (files/reportfile/memory_image.h): 0, or -1 with both outs 0.
  int32_t (*saveToMemoryImage)(GVInstance* instance, void** block, int32_t* size);
};

// Installs the table (it must outlive every instance); null puts back the table of
// answers that find nothing (no report, no rows, error -1), which gvLoaderRequests gives
// until the loaders install theirs.
void gvSetLoaderRequests(const GVLoaderRequests* requests);
const GVLoaderRequests& gvLoaderRequests();
