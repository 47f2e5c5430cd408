// The report-file loaders and savers: QFR files and storages come with the report-file
// support. Until then every loader gives null and every saver a failure, without
// touching its arguments beyond the null tests.
#include <type_traits>

#include "interfaces/window/loaders.h"

namespace {
// Given whenever a destination was passed, so a caller can tell a save that was not done from a
// missing path or storage, which gives kMissing.
constexpr int32_t kNotBuilt = -1;
constexpr int32_t kMissing = GV_ERR_NOT_REPORT;
}  // namespace

GVInstance* GV_STDCALL gvCreateFromQFRFile(const wchar_t*, void*) { return nullptr; }
GVInstance* GV_STDCALL gvLoadFromQFRStorage(void*, void*, int32_t, void*) { return nullptr; }
GVInstance* GV_STDCALL gvLoadFromStorageObject(void*, void*) { return nullptr; }
GVInstance* GV_STDCALL gvLoadChildFromQFR(GVInstance*, const wchar_t*) { return nullptr; }
// With no result to return, this loader and gvAttachQFRFile give the caller no sign that nothing
// happened.
void GV_STDCALL gvLoadOleObjectsFromFile(const wchar_t*, GVInstance*) {}
void GV_STDCALL gvAttachQFRFile(GVInstance*, const wchar_t*) {}
// Only the path pointer decides the result: null gives kMissing, and any other path, even an empty
// one, gives kNotBuilt. The instance and the numbers are not looked at.
int32_t GV_STDCALL gvSaveQFRFile(const wchar_t* path, int32_t, GVInstance*, int32_t, int32_t) {
  return path ? kNotBuilt : kMissing;
}
int32_t GV_STDCALL gvSaveQFRStorage(void* storage, int32_t, GVInstance*, int32_t, int32_t) {
  return storage ? kNotBuilt : kMissing;
}
// The window plays no part here, so a null one does not change the code returned.
int32_t GV_STDCALL gvSaveQFRObjects(const wchar_t* path, HWND) { return path ? kNotBuilt : kMissing; }
int32_t GV_STDCALL gvSaveQFROleObjects(const wchar_t* path, HWND) { return path ? kNotBuilt : kMissing; }

// Each assertion compares an entry's pointer type with the matching GV_PFN_ type, so a changed
// parameter or result stops the build here rather than breaking a host that calls through such a
// pointer.
static_assert(std::is_same_v<decltype(&gvCreateFromQFRFile), GV_PFN_gvCreateFromQFRFile>);
static_assert(std::is_same_v<decltype(&gvLoadFromQFRStorage), GV_PFN_gvLoadFromQFRStorage>);
static_assert(std::is_same_v<decltype(&gvLoadFromStorageObject), GV_PFN_gvLoadFromStorageObject>);
static_assert(std::is_same_v<decltype(&gvLoadChildFromQFR), GV_PFN_gvLoadChildFromQFR>);
static_assert(std::is_same_v<decltype(&gvLoadOleObjectsFromFile), GV_PFN_gvLoadOleObjectsFromFile>);
static_assert(std::is_same_v<decltype(&gvAttachQFRFile), GV_PFN_gvAttachQFRFile>);
static_assert(std::is_same_v<decltype(&gvSaveQFRFile), GV_PFN_gvSaveQFRFile>);
static_assert(std::is_same_v<decltype(&gvSaveQFRStorage), GV_PFN_gvSaveQFRStorage>);
static_assert(std::is_same_v<decltype(&gvSaveQFRObjects), GV_PFN_gvSaveQFRObjects>);
static_assert(std::is_same_v<decltype(&gvSaveQFROleObjects), GV_PFN_gvSaveQFROleObjects>);
