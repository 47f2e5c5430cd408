/* gvnetengine.dll: what a host calls.
 *
 * A host reaches the engine through five function-table factories exported by ordinal
 * (100-104), through the window-handle entry points, the loaders and a few host entry
 * points exported by name, and through the records below, whose layouts are part of the
 * interface. Every slot and entry point uses the standard call (the callee removes the
 * arguments) and takes 32-bit arguments; texts are zero-terminated UTF-16. A table slot
 * takes its object first and returns 1 when it carried out the call, 0 when its handle
 * named nothing, with the operation's result in its last argument, unless its comment
 * says otherwise. The deleting destructors are member functions (this in ECX).
 *
 * Handles: a GVInstance pointer is an instance handle, made by a loader or a create slot
 * and destroyed by external slot 15; a control window holds its instance in window word
 * 0. A handle that is no live instance counts as a null handle.
 */
#ifndef GVNETENGINE_H
#define GVNETENGINE_H

#include <windows.h>

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#ifdef __cplusplus
extern "C" {
#endif

#define GV_STDCALL __stdcall
#if defined(__GNUC__)
#define GV_THISCALL __attribute__((thiscall))
#else
#define GV_THISCALL __thiscall
#endif

#ifdef __cplusplus
#define GV_STATIC_ASSERT(condition, message) static_assert(condition, message)
#else
#define GV_STATIC_ASSERT(condition, message) _Static_assert(condition, message)
#endif

/* Opaque handles. */
typedef struct GVInstance GVInstance;

/* ==== result codes ======================================================== */

/* Codes of the window-handle entry points, passed on by the slots. */
#define GV_OK 0
#define GV_ERR_ROW (-1)          /* row out of range */
#define GV_ERR_COLUMN (-2)       /* column out of range, or refused for the style */
#define GV_ERR_NO_CURRENT (-3)   /* no current row or item */
#define GV_ERR_NO_OBJECT (-4)    /* the column has no object */
#define GV_ERR_NOT_REPORT (-5)   /* not a report control, window-less, or a null pointer */
#define GV_ERR_NOT_FOUND (-6)    /* object not found */
#define GV_ERR_EXPRESSION (-7)   /* an expression does not compile */
#define GV_ERR_CANCELLED (-9)    /* a dialog was cancelled or failed */
#define GV_ERR_INDEX (-15)       /* index out of range */
/* What a semantic slot stores for a null instance handle. */
#define GV_ERR_NO_INSTANCE (-13)
/* What a slot whose operation is not built stores (print slots store -1). */
#define GV_ERR_NOT_BUILT (-5)

/* ==== records that cross the edge ========================================= */

/* Retrieval argument list of SQL substitution (external slot 29): a 16-bit word the
 * engine does not read, the argument count, then `count` entries of 460 bytes. Only the
 * name and the type code are read; the value text is the caller's. */
#define GV_SQLARG_NUMBER 1
#define GV_SQLARG_NUMBER_ARRAY 2
#define GV_SQLARG_STRING 3
#define GV_SQLARG_STRING_ARRAY 4
#define GV_SQLARG_DATETIME 5
#define GV_SQLARG_DATETIME_ARRAY 6
#define GV_SQLARG_DATE 7
#define GV_SQLARG_DATE_ARRAY 8
#define GV_SQLARG_TIME 9
#define GV_SQLARG_TIME_ARRAY 10
#define GV_SQLARG_DECIMAL 11
#define GV_SQLARG_DECIMAL_ARRAY 12
typedef struct GV_SqlArgument {
  wchar_t name[128];   /* zero-terminated, at most 127 significant characters */
  uint8_t type;        /* GV_SQLARG_* */
  uint8_t reserved[3];
  wchar_t value[100];  /* not read by the substitution */
} GV_SqlArgument;
typedef struct GV_SqlArgumentList {
  uint16_t reserved;
  uint16_t count;
  GV_SqlArgument entries[1]; /* `count` entries follow, the first here */
} GV_SqlArgumentList;
GV_STATIC_ASSERT(offsetof(GV_SqlArgument, name) == 0, "argument name");
GV_STATIC_ASSERT(offsetof(GV_SqlArgument, type) == 256, "argument type");
GV_STATIC_ASSERT(offsetof(GV_SqlArgument, reserved) == 257, "argument alignment");
GV_STATIC_ASSERT(offsetof(GV_SqlArgument, value) == 260, "argument value");
GV_STATIC_ASSERT(sizeof(GV_SqlArgument) == 460, "argument entry");
GV_STATIC_ASSERT(offsetof(GV_SqlArgumentList, reserved) == 0, "list word");
GV_STATIC_ASSERT(offsetof(GV_SqlArgumentList, count) == 2, "list count");
GV_STATIC_ASSERT(offsetof(GV_SqlArgumentList, entries) == 4, "list entries");
/* Bytes of a list of n arguments. */
#define GV_SQLARG_LIST_SIZE(n) (4 + 460 * (size_t)(n))

/* ==== semantic function table (CreateSemanticFunctions, ordinal 101) ======= */

/* ==== external function table (CreateExternalFunctions, ordinal 100) ======= */

/* ==== transaction function table (GV_CreateTransactionFunctions, 102) ====== */

/* ==== graph function tables (ordinals 103 and 104) ========================= */

/* ==== IGridvaleFunctions ==================================================== */

/* ==== window-handle entry points (by name, from ordinal 200) =============== */

/* ==== loaders and savers (by name, from ordinal 400) ======================= */

/* Loaders create a window-less instance (destroyed with external slot 15, or attached to
 * a control); they give null on any failure and leave nothing allocated.
 *
 * Library entries: a report is stored in a library as two entries, NAME.gvo and its
 * companion NAME.bin. The .bin entry holds the whole binary object image; the .gvo entry
 * holds the image's first 12 bytes (tag and version, byte-order mark, block count), so
 * that a listing of "\.gvo$" names the reports and a loader refuses an old image before
 * it reads the body. An entry name without a period gets ".gvo" appended; the companion
 * is the name with its extension replaced by ".bin". The libraries are searched in list
 * order; with a run-time context only a one-library list is accepted.
 *
 * QFR report files and storages come with the report-file support: until then the QFR
 * loaders give null, gvLoadDataFromStorage and the QFR savers give -1 (-5 for a null
 * storage or path), gvGetQFRDataVersion gives -1, and gvLoadOleObjectsFromFile and
 * gvAttachQFRFile do nothing. */

/* The image record of gvLoadMemory: the image's first two 32-bit header words as they
 * lie in memory (the tag letters and the first version digit; the other three version
 * digits and the writer's byte-order mark), the block count, and the blocks, each a
 * 32-bit length and that many bytes, one after the other. The version must read 1700 or
 * more; count and lengths are in the writer's byte order. */
typedef struct GV_MemoryImage {
  uint32_t header1;
  uint32_t header2;
  uint32_t count;
  const void* chunks;
} GV_MemoryImage;
GV_STATIC_ASSERT(offsetof(GV_MemoryImage, header1) == 0, "image header 1");
GV_STATIC_ASSERT(offsetof(GV_MemoryImage, header2) == 4, "image header 2");
GV_STATIC_ASSERT(offsetof(GV_MemoryImage, count) == 8, "image count");
GV_STATIC_ASSERT(offsetof(GV_MemoryImage, chunks) == 12, "image chunks");
GV_STATIC_ASSERT(sizeof(GV_MemoryImage) == 16, "image record");

/* gvLoadLibrary(library paths, count, entry name, run-time context or null) */
#define GV_ORDINAL_gvLoadLibrary 400
typedef GVInstance*(GV_STDCALL* GV_PFN_gvLoadLibrary)(const wchar_t* const* libraries, int32_t count,
                                                      const wchar_t* entry, void* context);
#define GV_ORDINAL_gvLoadMemory 401
typedef GVInstance*(GV_STDCALL* GV_PFN_gvLoadMemory)(const GV_MemoryImage* image);
/* gvSaveLibrary(instance, library path, entry name): 1 saved; -5 for a null or dead
 * instance or an empty path or name; 0 when the library cannot be opened (it must
 * exist) or the image cannot be made; a library writer's negative code when an entry
 * cannot be written. After a save the source-control module kxsrcctl.dll beside the
 * engine, when there is one, is handed the entry (ExportObjectFile). */
#define GV_ORDINAL_gvSaveLibrary 402
typedef int32_t(GV_STDCALL* GV_PFN_gvSaveLibrary)(GVInstance* instance, const wchar_t* library,
                                                  const wchar_t* entry);
/* gvListReportReferences(pool, sub-pool, library path, entry name): a new kxcommon list
 * (KCLIST) in the pool of pool copies of the child report entries (NAME.gvo) and bitmap
 * files the entry refers to; empty when the entry cannot be loaded, null for a null
 * pool. The caller owns the list and its strings. */
#define GV_ORDINAL_gvListReportReferences 403
typedef void*(GV_STDCALL* GV_PFN_gvListReportReferences)(void* pool, void* subPool, const wchar_t* library,
                                                         const wchar_t* entry);
#define GV_ORDINAL_gvCreateFromQFRFile 404
typedef GVInstance*(GV_STDCALL* GV_PFN_gvCreateFromQFRFile)(const wchar_t* path, void* context);
#define GV_ORDINAL_gvLoadFromQFRStorage 405
typedef GVInstance*(GV_STDCALL* GV_PFN_gvLoadFromQFRStorage)(void* storage, void* context, int32_t length,
                                                             void* outerStorage);
#define GV_ORDINAL_gvLoadFromStorageObject 406
typedef GVInstance*(GV_STDCALL* GV_PFN_gvLoadFromStorageObject)(void* storage, void* context);
#define GV_ORDINAL_gvLoadDataFromStorage 407
typedef int32_t(GV_STDCALL* GV_PFN_gvLoadDataFromStorage)(void* storage, GVInstance* instance, int32_t flag);
#define GV_ORDINAL_gvLoadChildFromQFR 408
typedef GVInstance*(GV_STDCALL* GV_PFN_gvLoadChildFromQFR)(GVInstance* instance, const wchar_t* child);
#define GV_ORDINAL_gvLoadOleObjectsFromFile 409
typedef void(GV_STDCALL* GV_PFN_gvLoadOleObjectsFromFile)(const wchar_t* path, GVInstance* instance);
#define GV_ORDINAL_gvGetQFRDataVersion 410
typedef int32_t(GV_STDCALL* GV_PFN_gvGetQFRDataVersion)(const wchar_t* path);
#define GV_ORDINAL_gvAttachQFRFile 411
typedef void(GV_STDCALL* GV_PFN_gvAttachQFRFile)(GVInstance* instance, const wchar_t* path);
/* The QFR savers' status is 16-bit, in the low half of the result. */
#define GV_ORDINAL_gvSaveQFRFile 412
typedef int32_t(GV_STDCALL* GV_PFN_gvSaveQFRFile)(const wchar_t* path, int32_t value, GVInstance* instance,
                                                  int32_t value2, int32_t value3);
#define GV_ORDINAL_gvSaveQFRStorage 413
typedef int32_t(GV_STDCALL* GV_PFN_gvSaveQFRStorage)(void* storage, int32_t value, GVInstance* instance,
                                                     int32_t value2, int32_t value3);
#define GV_ORDINAL_gvSaveQFRObjects 414
typedef int32_t(GV_STDCALL* GV_PFN_gvSaveQFRObjects)(const wchar_t* path, HWND window);
#define GV_ORDINAL_gvSaveQFROleObjects 415
typedef int32_t(GV_STDCALL* GV_PFN_gvSaveQFROleObjects)(const wchar_t* path, HWND window);
#define GV_ORDINAL_gvSaveQFRData 416
typedef int32_t(GV_STDCALL* GV_PFN_gvSaveQFRData)(const wchar_t* path, HWND window);
#define GV_ORDINAL_gvSaveQFRDataToStorage 417
typedef int32_t(GV_STDCALL* GV_PFN_gvSaveQFRDataToStorage)(void* storage, HWND window);
#define GV_ORDINAL_gvCopyQFRData 418
typedef int32_t(GV_STDCALL* GV_PFN_gvCopyQFRData)(const wchar_t* source, const wchar_t* target, int32_t value,
                                                  int32_t value2);
#define GV_ORDINAL_gvCopyQFRDataBetweenStorages 419
typedef int32_t(GV_STDCALL* GV_PFN_gvCopyQFRDataBetweenStorages)(void* source, void* target, int32_t value,
                                                                 int32_t value2);

/* ==== host entry points (by name, from ordinal 460) ======================== */

#ifdef __cplusplus
}
#endif

/* ==== GvEngineModule: loading the DLL as a host does (C++) ================= */

#ifdef __cplusplus
#include <string>

/* Loads gvnetengine.dll (by default the one beside the calling program) and finds its
 * exports by ordinal or name. The module is freed with the object. */
class GvEngineModule {
 public:
  explicit GvEngineModule(const wchar_t* path = nullptr) {
    std::wstring file = path ? std::wstring(path) : Beside(L"gvnetengine.dll");
    module_ = LoadLibraryExW(file.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!module_) error_ = L"cannot load " + file + L" (" + std::to_wstring(GetLastError()) + L")";
  }
  ~GvEngineModule() {
    if (module_) FreeLibrary(module_);
  }
  GvEngineModule(const GvEngineModule&) = delete;
  GvEngineModule& operator=(const GvEngineModule&) = delete;

  bool Loaded() const { return module_ != nullptr; }
  HMODULE Handle() const { return module_; }
  /* Why the last load or lookup failed, empty when nothing failed. */
  const std::wstring& Error() const { return error_; }

  /* An export by ordinal or by name, null (and Error() set) when it is missing. */
  template <typename Function>
  Function ByOrdinal(unsigned ordinal) {
    return reinterpret_cast<Function>(Find(reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(ordinal)),
                                           L"ordinal " + std::to_wstring(ordinal)));
  }
  template <typename Function>
  Function ByName(const char* name) {
    std::wstring wide(name, name + strlen(name));
    return reinterpret_cast<Function>(Find(name, wide));
  }

 private:
  static std::wstring Beside(const wchar_t* name) {
    wchar_t self[MAX_PATH] = {};
    DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring folder(self, n);
    size_t slash = folder.find_last_of(L"\\/");
    folder = slash == std::wstring::npos ? std::wstring() : folder.substr(0, slash + 1);
    return folder + name;
  }
  FARPROC Find(LPCSTR what, const std::wstring& label) {
    if (!module_) return nullptr;
    FARPROC found = GetProcAddress(module_, what);
    if (!found) error_ = L"the engine has no export " + label;
    return found;
  }

  HMODULE module_ = nullptr;
  std::wstring error_;
};
#endif

#endif /* GVNETENGINE_H */
