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

/* ==== semantic function table (CreateSemanticFunctions, ordinal 101) ======= */

/* ==== external function table (CreateExternalFunctions, ordinal 100) ======= */

/* ==== transaction function table (GV_CreateTransactionFunctions, 102) ====== */

/* ==== graph function tables (ordinals 103 and 104) ========================= */

/* ==== IGridvaleFunctions ==================================================== */

/* ==== window-handle entry points (by name, from ordinal 200) =============== */

/* ==== loaders and savers (by name, from ordinal 400) ======================= */

/* ==== host entry points (by name, from ordinal 460) ======================== */

/* What no table slot gives a host: its notification callback, the answer it leaves
 * while it handles a notification, the binary object image of an instance, and the
 * message of the last refused item text. Each returns 0 (null for the pointers) for a
 * handle that is no live instance. */

/* The host's notification callback: (control window or null, WM_COMMAND, wParam with
 * the notification code in its high word, control window, the instance's host object,
 * the callback data given with it). The arguments of a notification are in the
 * instance, not in the message; the host answers with gvSetNotifyAnswer, the callback's
 * own result is not used. */
typedef LRESULT(GV_STDCALL* GV_HostNotifyCallback)(HWND window, UINT message, WPARAM wParam,
                                                   LPARAM lParam, void* hostObject,
                                                   uint32_t callbackData);

/* Registers the callback and its data (a null callback removes it): 1, 0 for a bad
 * handle. */
#define GV_ORDINAL_gvSetHostCallback 460
typedef int32_t(GV_STDCALL* GV_PFN_gvSetHostCallback)(GVInstance* instance,
                                                      GV_HostNotifyCallback callback,
                                                      uint32_t callbackData);
/* The answer to the notification being handled: 1, 0 for a bad handle. */
#define GV_ORDINAL_gvSetNotifyAnswer 461
typedef int32_t(GV_STDCALL* GV_PFN_gvSetNotifyAnswer)(GVInstance* instance, int32_t answer);

/* The instance's binary object image: a block of *length bytes that the host owns
 * until it gives it to gvFreeObjectImage (it outlives the instance). Null (*length 0)
 * for a bad handle, a null length pointer or exhausted memory. */
#define GV_ORDINAL_gvSaveObjectImage 462
typedef void*(GV_STDCALL* GV_PFN_gvSaveObjectImage)(GVInstance* instance, int32_t* length);
/* Frees a block made by gvSaveObjectImage: 1; 0 (and nothing freed) for any other
 * pointer, a block freed before included. */
#define GV_ORDINAL_gvFreeObjectImage 463
typedef int32_t(GV_STDCALL* GV_PFN_gvFreeObjectImage)(void* image);
/* A new instance from an image, as the compile slot (external 9) gives one: its data
 * side comes with external slot 57. Null with the reason in `refusal` (cut to
 * `capacity` characters with the terminator; may be null) when the image is refused. */
#define GV_ORDINAL_gvLoadObjectImage 464
typedef GVInstance*(GV_STDCALL* GV_PFN_gvLoadObjectImage)(const void* bytes, int32_t length,
                                                          wchar_t* refusal, int32_t capacity);

/* The message of the instance's last refused item text (what the validation box showed
 * or would have shown), cut to `capacity` characters with the terminator: its whole
 * length, 0 when there is none (the buffer emptied), -5 for a bad handle. Every
 * accepted text clears it. */
#define GV_ORDINAL_gvGetItemErrorText 465
typedef int32_t(GV_STDCALL* GV_PFN_gvGetItemErrorText)(GVInstance* instance, wchar_t* buffer,
                                                       int32_t capacity);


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
