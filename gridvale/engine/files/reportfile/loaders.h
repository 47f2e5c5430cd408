// Loading and saving report instances: library entries, memory images, report files
// and storages. Every entry
// point here is exported by name (include/gvnetengine/gvnetengine.h gives the types and the
// library entry layout) and lets no exception out.
#pragma once

#include <stdint.h>

#include "gvnetengine/gvnetengine.h"

extern "C" {

// --- library entries and memory images --------------------------------------------------

GVInstance* GV_STDCALL gvLoadLibrary(const wchar_t* const* libraries, int32_t count, const wchar_t* entry,
                                     void* context);
GVInstance* GV_STDCALL gvLoadMemory(const GV_MemoryImage* image);
int32_t GV_STDCALL gvSaveLibrary(GVInstance* instance, const wchar_t* library, const wchar_t* entry);
void* GV_STDCALL gvListReportReferences(void* pool, void* subPool, const wchar_t* library, const wchar_t* entry);

// The library-list rule of the loaders and of gvSetLibraryList: frees the instance's
// list, copies the paths into its pool, lower-cased, null-terminated (a null path as an
// empty one; the list ends where memory did), and keeps the copy with the count of the
// paths it holds only when one names a container of entries (".exe", ".dll" or ".kxd")
// or a library file (".kxl");
// otherwise the instance keeps no list and count 0.
// 0, or -5 without an instance or pool, for a count out of 0..65535 or a null array, or
// when the pool is exhausted (the instance then keeps no list).
}  // extern "C"

int gvApplyLibraryList(GVInstance* instance, const wchar_t* const* paths, int count);

extern "C" {

// --- report files and storages ------------------------------------------------------------

GVInstance* GV_STDCALL gvCreateFromQFRFile(const wchar_t* path, void* context);
GVInstance* GV_STDCALL gvLoadFromQFRStorage(void* storage, void* context, int32_t length, void* outerStorage);
GVInstance* GV_STDCALL gvLoadFromStorageObject(void* storage, void* context);
int32_t GV_STDCALL gvLoadDataFromStorage(void* storage, GVInstance* instance, int32_t flag);
int32_t GV_STDCALL gvLoadDataFromFile(GVInstance* instance, const wchar_t* path);
int32_t GV_STDCALL gvSetQFRRowHeaders(GVInstance* instance, int32_t on);
GVInstance* GV_STDCALL gvLoadChildFromQFR(GVInstance* instance, const wchar_t* child);
void GV_STDCALL gvLoadOleObjectsFromFile(const wchar_t* path, GVInstance* instance);
int32_t GV_STDCALL gvGetQFRDataVersion(const wchar_t* path);
void GV_STDCALL gvAttachQFRFile(GVInstance* instance, const wchar_t* path);
int32_t GV_STDCALL gvSaveQFRFile(const wchar_t* path, int32_t value, GVInstance* instance, int32_t value2,
                                 int32_t value3);
int32_t GV_STDCALL gvSaveQFRStorage(void* storage, int32_t value, GVInstance* instance, int32_t value2, int32_t value3);
int32_t GV_STDCALL gvSaveQFRObjects(const wchar_t* path, HWND window);
int32_t GV_STDCALL gvSaveQFROleObjects(const wchar_t* path, HWND window);
int32_t GV_STDCALL gvSaveQFRData(const wchar_t* path, HWND window);
int32_t GV_STDCALL gvSaveQFRDataToStorage(void* storage, HWND window);
int32_t GV_STDCALL gvCopyQFRData(const wchar_t* source, const wchar_t* target, int32_t value, int32_t value2);
int32_t GV_STDCALL gvCopyQFRDataBetweenStorages(void* source, void* target, int32_t value, int32_t value2);

// --- report files: the complete save, data of a loaded report, the OLE switch -------------

int32_t GV_STDCALL gvSaveReportToStorage(void* storage, GVInstance* instance, int32_t rowHeaders);
int32_t GV_STDCALL gvSaveReportToImageFile(const wchar_t* path, GVInstance* instance, int32_t rowHeaders);
int32_t GV_STDCALL gvLoadReportFileData(GVInstance* instance, int32_t rowHeaders);
void GV_STDCALL gvAllowReportFileOleData(int32_t allow);

}  // extern "C"
