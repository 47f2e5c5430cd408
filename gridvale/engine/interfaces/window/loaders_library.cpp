// Loading report instances from library entries and memory images, saving them into
// library entries, and listing what an entry refers to.
#include <type_traits>

#include "interfaces/window/loaders.h"

GVInstance* GV_STDCALL gvLoadLibrary(const wchar_t* const*, int32_t, const wchar_t*, void*) { return nullptr; }
GVInstance* GV_STDCALL gvLoadMemory(const GV_MemoryImage*) { return nullptr; }
int32_t GV_STDCALL gvSaveLibrary(GVInstance*, const wchar_t*, const wchar_t*) { return GV_ERR_NOT_REPORT; }
void* GV_STDCALL gvListReportReferences(void*, void*, const wchar_t*, const wchar_t*) { return nullptr; }
int gvApplyLibraryList(GVInstance*, const wchar_t* const*, int) { return GV_ERR_NOT_REPORT; }

static_assert(std::is_same_v<decltype(&gvLoadLibrary), GV_PFN_gvLoadLibrary>);
static_assert(std::is_same_v<decltype(&gvLoadMemory), GV_PFN_gvLoadMemory>);
static_assert(std::is_same_v<decltype(&gvSaveLibrary), GV_PFN_gvSaveLibrary>);
static_assert(std::is_same_v<decltype(&gvListReportReferences), GV_PFN_gvListReportReferences>);
