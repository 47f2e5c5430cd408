/*
 * Fills one constant table with the loading and saving functions and hands its address to the core
 * during static initialisation, so the core can call them through pointers.
 */
#include "core/loader_requests.h"

#include "files/reportfile/data_streams.h"
#include "files/reportfile/loaders.h"
#include "files/reportfile/memory_image.h"
#include "files/reportfile/qfr_file.h"

namespace {

// Adapts the request, which passes an instance, to a function that works on the instance's
// report-file record.
void rowsCleared(GVInstance* instance) { gvQFRForgetNestedStorage(gvQFRRecord(instance, 0)); }

// The initialisers are positional, so they must stay in the order in which GVLoaderRequests
// declares its fields.
const GVLoaderRequests loaderRequests = {gvLoadLibrary,
                                         gvQFRLoadChild,
                                         gvQFRLoadKeptDropDownRows,
                                         gvQFRLoadKeptNestedRows,
                                         gvApplyLibraryList,
                                         gvLoadDataFromStorage,
                                         rowsCleared,
                                         gvQFRDropRecord,
                                         gvCreateFromMemoryImage,
                                         gvQFRKeepCrosstabSource,
                                         gvQFRReadCrosstabSource,
                                         gvQFRDropCrosstabSource,
                                         gvNewUnicodeQFRFile,
                                         gvSaveToMemoryImage};

}  // namespace

// Installed while the program starts (the core's link options take this object into
// every program that links the core).
extern "C" const bool gvReportFileLoadersSetUp = (gvSetLoaderRequests(&loaderRequests), true);
