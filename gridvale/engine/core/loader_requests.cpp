/*
 * Keeps one process-wide pointer to the table of loader functions and hands out a built-in table
 * of harmless answers while none is installed. Callers can therefore call through the returned
 * table without first checking that loaders exist.
 */
#include "core/loader_requests.h"

#include <atomic>

namespace {

GVInstance* GV_STDCALL noLibraryEntry(const wchar_t* const*, int32_t, const wchar_t*, void*) { return nullptr; }
GVInstance* noChild(GVInstance*, const wchar_t*) { return nullptr; }
bool noDropDownRows(GVInstance*, const GVColumnGobRecord*, GVInstance*) { return false; }
bool noNestedRows(GVInstance*, GVInstance*, GVInstance*, int, int32_t) { return false; }
int noLibraryList(GVInstance*, const wchar_t* const*, int) { return -1; }
int32_t GV_STDCALL noStorageRows(void*, GVInstance*, int32_t) { return -1; }
void nothingKept(GVInstance*) {}
int32_t noMemoryImage(GVInstance*, const void*, void*, int32_t, IStorage**, GVInstance**) { return -1; }
int32_t noKeptSource(GVInstance*, const wchar_t*, wchar_t*) { return -1; }
int32_t noReadSource(GVInstance*, const wchar_t*, const wchar_t*) { return -1; }
void noSourceFile(const wchar_t*) {}
int32_t noReportFile(GVReportFile** file) {
  // The out value is cleared too, so a caller that looks at it after -1 finds null.
  if (file) *file = nullptr;
  return -1;
}
int32_t noImageSaved(GVInstance*, void** block, int32_t* size) {
  if (block) *block = nullptr;
  if (size) *size = 0;
  return -1;
}

// The entries are positional and must follow the member order of GVLoaderRequests. nothingKept
// fills both rowsCleared and dropRecord.
const GVLoaderRequests findNothing = {noLibraryEntry, noChild,      noDropDownRows, noNestedRows,  noLibraryList,
                                      noStorageRows,  nothingKept,  nothingKept,    noMemoryImage, noKeptSource,
                                      noReadSource,   noSourceFile, noReportFile,   noImageSaved};

std::atomic<const GVLoaderRequests*> installed{nullptr};

}  // namespace

// Only the pointer is stored, not a copy of the table.
void gvSetLoaderRequests(const GVLoaderRequests* requests) { installed.store(requests); }

const GVLoaderRequests& gvLoaderRequests() {
  const GVLoaderRequests* requests = installed.load();
  return requests ? *requests : findNothing;
}
