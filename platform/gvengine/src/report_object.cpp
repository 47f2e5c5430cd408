// Report objects over the engine's external function table: slot 9 builds an instance
// from source text, slot 16 saves it into a library, slot 15 destroys it, slot 104 checks
// an expression, slot 111 answers the parsed crosstab definition and slot 0 releases the
// table; the gvOle exports reach its OLE objects.
#include <emmintrin.h>
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

#include "gvengine/gve_object.h"
#include "gvengine/gve_ole.h"
#include "gvengine/gve_storage.h"
#include "gvnetengine/gvnetengine.h"
#include "object_internal.h"

struct GveObject {
  HMODULE engine;
  IKX_GV_ExternalFunctions* table;
  GVInstance* instance;
  IKX_GV_SemanticFunctions* semantic;
  // The engine's entry that reads a notification's arguments, found on first use.
  GV_PFN_gvGetEventArgument eventArgument;
  // The engine's entry that takes a host's answer, found when notifications are forwarded.
  GV_PFN_gvSetNotifyAnswer setAnswer;
  // The host's handler of the control's notifications and its context, when it takes
  // them directly instead of as messages to the control's parent.
  GveNoticeHandler handler;
  void* handlerContext;
  // The library of the compiled entry the object was loaded from; empty for another.
  std::wstring library;
};

HMODULE GveEngine() {
  static const HMODULE engine = LoadLibraryW(L"gvnetengine.dll");
  return engine;
}

namespace {

const IKX_GV_ExternalFunctionsVtbl* Slots(IKX_GV_ExternalFunctions* table) { return table->lpVtbl; }

void Free(GveObject* object) {
  if (object->semantic) object->semantic->lpVtbl->Release(object->semantic);
  if (object->table) {
    if (object->instance) Slots(object->table)->DestroyInstance(object->table, object->instance);
    Slots(object->table)->Release(object->table);
  }
  delete object;
}

// An object with the engine loaded and its table made, before an instance is built.
GveObject* NewObject() {
  auto* object = new (std::nothrow) GveObject{};
  if (!object) return nullptr;
  object->engine = GveEngine();
  auto create = object->engine
                    ? reinterpret_cast<GV_PFN_CreateExternalFunctions>(reinterpret_cast<void*>(
                          GetProcAddress(object->engine, MAKEINTRESOURCEA(GV_ORDINAL_CreateExternalFunctions))))
                    : nullptr;
  object->table = create ? create() : nullptr;
  if (!object->table) {
    Free(object);
    return nullptr;
  }
  return object;
}

// The object when it holds an instance; else it is freed.
GveObject* Built(GveObject* object) {
  if (object && !object->instance) {
    Free(object);
    return nullptr;
  }
  return object;
}

IKX_GV_SemanticFunctions* Semantic(GveObject* object) {
  if (!object->semantic && object->engine) {
    auto create = reinterpret_cast<GV_PFN_CreateSemanticFunctions>(
        reinterpret_cast<void*>(GetProcAddress(object->engine, MAKEINTRESOURCEA(GV_ORDINAL_CreateSemanticFunctions))));
    object->semantic = create ? create() : nullptr;
  }
  return object->semantic;
}

// The length of an engine text, eight characters at a time: an answer can be a whole
// report source. An aligned 16-byte load never reaches into a page the text does not.
size_t TextLength(const wchar_t* text) {
  const wchar_t* p = text;
  for (; reinterpret_cast<uintptr_t>(p) & 15; ++p)
    if (!*p) return static_cast<size_t>(p - text);
  const __m128i zero = _mm_setzero_si128();
  for (;; p += 8) {
    const int found = _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(p)), zero));
    if (found) return static_cast<size_t>(p - text) + (static_cast<unsigned>(__builtin_ctz(found)) >> 1);
  }
}

// A copy of an engine text, which goes back to the instance's pool.
wchar_t* Taken(GveObject* object, wchar_t* text) {
  if (!text) return nullptr;
  const size_t length = TextLength(text);
  auto* copy = static_cast<wchar_t*>(malloc((length + 1) * sizeof(wchar_t)));
  if (copy) wmemcpy(copy, text, length + 1);
  Slots(object->table)->PoolFree(object->table, object->instance, text);
  return copy;
}

// The engine's control class and its window procedure, once the superclass exists.
const wchar_t kEngineControlClass[] = L"rerizir170";
WNDPROC g_engineProcedure = nullptr;

LRESULT CALLBACK ControlProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return CallWindowProcW(g_engineProcedure, window, message, wParam, lParam);
}

HMODULE ThisModule() {
  HMODULE self = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&ControlProcedure), &self);
  return self;
}

bool IsRichText(GveObject* object) {
  wchar_t* style = GveDescribe(object, L"gridvale.processing");
  const bool richText = style && wcscmp(style, L"7") == 0;
  GveFreeString(style);
  return richText;
}

FARPROC EngineEntry(GveObject* object, int ordinal) {
  return object && object->engine ? GetProcAddress(object->engine, MAKEINTRESOURCEA(ordinal)) : nullptr;
}

// The control's notification, passed to the host's handler or else to the control's
// parent; their nonzero answer is the engine's.
LRESULT GV_STDCALL ForwardNotice(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void*, uint32_t data) {
  auto* object = reinterpret_cast<GveObject*>(static_cast<uintptr_t>(data));
  if (!object) return 0;
  LRESULT answer = 0;
  if (object->handler) {
    answer = object->handler(object->handlerContext, window, HIWORD(wParam));
  } else {
    HWND parent = window ? GetParent(window) : nullptr;
    if (!parent) return 0;
    answer = SendMessageW(parent, message, wParam, lParam);
  }
  if (answer && object->setAnswer) object->setAnswer(object->instance, static_cast<int32_t>(answer));
  return 0;
}

// The control's notification given to the host's handler, with no message in between.
int32_t GV_STDCALL HandleNotice(HWND window, int32_t code, void*, uint32_t data) {
  auto* object = reinterpret_cast<GveObject*>(static_cast<uintptr_t>(data));
  return object && object->handler
             ? static_cast<int32_t>(object->handler(object->handlerContext, window, static_cast<UINT>(code)))
             : 0;
}

}  // namespace

int GveForwardNotifications(GveObject* object) { return GveHandleNotifications(object, nullptr, nullptr); }

int GveHandleNotifications(GveObject* object, GveNoticeHandler handler, void* context) {
  if (!object || !object->instance) return 0;
  auto set = reinterpret_cast<GV_PFN_gvSetHostCallback>(
      reinterpret_cast<void*>(EngineEntry(object, GV_ORDINAL_gvSetHostCallback)));
  if (!set) return 0;
  object->setAnswer = reinterpret_cast<GV_PFN_gvSetNotifyAnswer>(
      reinterpret_cast<void*>(EngineEntry(object, GV_ORDINAL_gvSetNotifyAnswer)));
  object->handler = handler;
  object->handlerContext = handler ? context : nullptr;
  const auto data = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(object));
  // A handler is called by the engine directly when it has the entry for it (the control's
  // id is then not looked up for each notification).
  auto setHandler = reinterpret_cast<GV_PFN_gvSetHostHandler>(
      reinterpret_cast<void*>(EngineEntry(object, GV_ORDINAL_gvSetHostHandler)));
  if (handler && setHandler) return setHandler(object->instance, HandleNotice, data) ? 1 : 0;
  return set(object->instance, ForwardNotice, data) ? 1 : 0;
}

uint32_t GveEventArgument(GveObject* object, int index) {
  if (!object) return 0;
  // A retrieve's handler reads an argument for every row: the entry is found once.
  if (!object->eventArgument)
    object->eventArgument = reinterpret_cast<GV_PFN_gvGetEventArgument>(
        reinterpret_cast<void*>(EngineEntry(object, GV_ORDINAL_gvGetEventArgument)));
  auto get = object->eventArgument;
  return get && object->instance && index >= 0 && index < 8 ? get(object->instance, index) : 0;
}

int GveRegisterControlClass(void) {
  if (g_engineProcedure) return 1;
  HMODULE engine = GveEngine();
  WNDCLASSW type{};
  if (!engine || !GetClassInfoW(engine, kEngineControlClass, &type)) return 0;
  const WNDPROC engineProcedure = type.lpfnWndProc;
  type.lpfnWndProc = ControlProcedure;
  type.hInstance = ThisModule();
  type.style &= ~static_cast<UINT>(CS_GLOBALCLASS);
  type.lpszClassName = GVE_CONTROL_CLASS;
  g_engineProcedure = engineProcedure;
  if (!RegisterClassW(&type) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    g_engineProcedure = nullptr;
    return 0;
  }
  return 1;
}

HWND GveCreateControl(const wchar_t* className, const wchar_t* title, DWORD style, int x, int y, int width, int height,
                      HWND parent, int id, HINSTANCE, GveObject* object) {
  if (!object || !object->instance) return nullptr;
  const bool ours = className && _wcsicmp(className, GVE_CONTROL_CLASS) == 0;
  if (!ours || IsRichText(object)) {
    HWND window = nullptr;
    Slots(object->table)
        ->CreateControl(object->table, kEngineControlClass, title, style, x, y, width, height, parent, id, 0,
                        object->instance, &window);
    return window;
  }
  if (!GveRegisterControlClass()) return nullptr;
  // The engine's window takes its report from the creation parameter.
  return CreateWindowExW(0, GVE_CONTROL_CLASS, title ? title : L"", style | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, x, y,
                         width, height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ThisModule(),
                         object->instance);
}

GveObject* GveAdoptInstance(GVInstance* instance) {
  if (!instance) return nullptr;
  GveObject* object = NewObject();
  if (object) object->instance = instance;
  return object;
}

GveObject* GveCreateFromSyntax(const wchar_t* text, wchar_t* error, void*, int) {
  if (error) error[0] = L'\0';
  if (!text) return nullptr;
  GveObject* object = NewObject();
  if (!object) return nullptr;
  Slots(object->table)->Create(object->table, text, L"", error, 0, &object->instance);
  return Built(object);
}

GveObject* GveLoadReportFile(const wchar_t* path, const wchar_t*, void*) {
  if (!path || !path[0]) return nullptr;
  GveObject* object = NewObject();
  if (!object) return nullptr;
  Slots(object->table)->CreateFromReportFile(object->table, path, nullptr, &object->instance);
  return Built(object);
}

GveObject* GveLoadObject(const wchar_t* library, const wchar_t* entry) {
  if (!library || !entry) return nullptr;
  GveObject* object = NewObject();
  if (!object) return nullptr;
  const wchar_t* libraries[1] = {library};
  Slots(object->table)->CreateFromLibrary(object->table, libraries, 1, entry, nullptr, &object->instance);
  object->library = library;
  return Built(object);
}

int GveSetLibraryList(GveObject* object, const wchar_t* const* paths, int count) {
  if (!object || !object->table || !object->instance || count < 0 || (count > 0 && !paths)) return 0;
  std::vector<const wchar_t*> list;
  if (!object->library.empty()) list.push_back(object->library.c_str());
  for (int i = 0; i < count; ++i) {
    if (!paths[i] || !paths[i][0]) continue;
    bool listed = false;
    for (const wchar_t* path : list) listed = listed || _wcsicmp(path, paths[i]) == 0;
    if (!listed) list.push_back(paths[i]);
  }
  return Slots(object->table)
                     ->SetLibraryList(object->table, object->instance, list.data(),
                                      static_cast<int32_t>(list.size())) != 0
             ? 1
             : 0;
}

int GveAttachRetainedData(GveObject* object, const wchar_t* path) {
  if (!object || !object->engine || !object->instance || !path || !path[0]) return 0;
  auto attach = reinterpret_cast<GV_PFN_gvAttachQFRFile>(
      reinterpret_cast<void*>(GetProcAddress(object->engine, "gvAttachQFRFile")));
  if (!attach) return 0;
  attach(object->instance, path);
  return 1;
}

wchar_t* GveDescribe(GveObject* object, const wchar_t* request) {
  IKX_GV_SemanticFunctions* semantic = object && request ? Semantic(object) : nullptr;
  if (!semantic) return nullptr;
  wchar_t* answer = nullptr;
  semantic->lpVtbl->Describe(semantic, object->instance, request, &answer);
  return Taken(object, answer);
}

wchar_t* GveModify(GveObject* object, const wchar_t* text) {
  IKX_GV_SemanticFunctions* semantic = object && text ? Semantic(object) : nullptr;
  if (!semantic) {
    const wchar_t message[] = L"no report";
    auto* copy = static_cast<wchar_t*>(malloc(sizeof(message)));
    if (copy) wmemcpy(copy, message, sizeof(message) / sizeof(wchar_t));
    return copy;
  }
  wchar_t* error = nullptr;
  semantic->lpVtbl->Modify(semantic, object->instance, text, &error);
  return Taken(object, error);
}

void GveFreeString(wchar_t* text) { free(text); }

namespace {

// The engine's two tables for a request on a control window it made.
struct WindowTables {
  IKX_GV_ExternalFunctions* table = nullptr;
  IKX_GV_SemanticFunctions* semantic = nullptr;
  explicit WindowTables(HWND window) {
    HMODULE engine = window && IsWindow(window) ? GetModuleHandleW(L"gvnetengine.dll") : nullptr;
    if (!engine) return;
    auto external = reinterpret_cast<GV_PFN_CreateExternalFunctions>(
        reinterpret_cast<void*>(GetProcAddress(engine, MAKEINTRESOURCEA(GV_ORDINAL_CreateExternalFunctions))));
    auto semantics = reinterpret_cast<GV_PFN_CreateSemanticFunctions>(
        reinterpret_cast<void*>(GetProcAddress(engine, MAKEINTRESOURCEA(GV_ORDINAL_CreateSemanticFunctions))));
    auto instance = reinterpret_cast<GV_PFN_gvWndGetInstance>(
        reinterpret_cast<void*>(GetProcAddress(engine, MAKEINTRESOURCEA(GV_ORDINAL_gvWndGetInstance))));
    // A window the engine does not know as a report control is left alone.
    if (!external || !semantics || !instance || !instance(window)) return;
    table = external();
    semantic = semantics();
  }
  ~WindowTables() {
    if (semantic) semantic->lpVtbl->Release(semantic);
    if (table) table->lpVtbl->Release(table);
  }
  WindowTables(const WindowTables&) = delete;
  WindowTables& operator=(const WindowTables&) = delete;
  bool Ready() const { return table && semantic; }
  // A copy of an engine text of the window's report, which goes back to its pool.
  wchar_t* Taken(HWND window, wchar_t* text) const {
    if (!text) return nullptr;
    const size_t length = TextLength(text);
    auto* copy = static_cast<wchar_t*>(malloc((length + 1) * sizeof(wchar_t)));
    if (copy) wmemcpy(copy, text, length + 1);
    table->lpVtbl->PoolFreeByWindow(table, window, text);
    return copy;
  }
};

}  // namespace

wchar_t* GveDescribeWindow(HWND window, const wchar_t* request) {
  if (!request) return nullptr;
  WindowTables tables(window);
  if (!tables.Ready()) return nullptr;
  wchar_t* answer = nullptr;
  tables.semantic->lpVtbl->DescribeByWindow(tables.semantic, window, request, &answer);
  return tables.Taken(window, answer);
}

int GveSetTransObjectWindow(HWND window, void* transaction) {
  WindowTables tables(window);
  if (!tables.Ready()) return 0;
  HMODULE engine = GetModuleHandleW(L"gvnetengine.dll");
  auto instanceOf = reinterpret_cast<GV_PFN_gvWndGetInstance>(
      reinterpret_cast<void*>(GetProcAddress(engine, MAKEINTRESOURCEA(GV_ORDINAL_gvWndGetInstance))));
  GVInstance* instance = instanceOf ? instanceOf(window) : nullptr;
  if (!instance) return 0;
  int32_t result = -1;
  tables.semantic->lpVtbl->SetTransObject(tables.semantic, instance, transaction, &result);
  return result >= 0 ? 1 : 0;
}

wchar_t* GveModifyWindow(HWND window, const wchar_t* text) {
  WindowTables tables(window);
  if (!text || !tables.Ready()) {
    const wchar_t message[] = L"no report";
    auto* copy = static_cast<wchar_t*>(malloc(sizeof(message)));
    if (copy) wmemcpy(copy, message, sizeof(message) / sizeof(wchar_t));
    return copy;
  }
  wchar_t* error = nullptr;
  tables.semantic->lpVtbl->ModifyByWindow(tables.semantic, window, text, &error);
  return tables.Taken(window, error);
}

int GveExpressionDialog(HWND window, HWND owner, wchar_t* text, int length) {
  HMODULE engine = window && IsWindow(window) ? GetModuleHandleW(L"gvnetengine.dll") : nullptr;
  auto dialog = engine ? reinterpret_cast<GV_PFN_gvWndExpressionDialog>(reinterpret_cast<void*>(
                             GetProcAddress(engine, MAKEINTRESOURCEA(GV_ORDINAL_gvWndExpressionDialog))))
                       : nullptr;
  if (!dialog || !text || length <= 0) return -1;
  return dialog(window, owner, length, text, 1);
}

int GveCheckExpression(GveObject* object, const wchar_t* text, int kind, wchar_t* error, int errorLength) {
  if (error && errorLength > 0) error[0] = L'\0';
  if (!object || !object->instance || !text) return -1;
  int32_t valid = 0;
  if (!Slots(object->table)->CheckExpression(object->table, object->instance, text, kind, &valid, error, errorLength))
    return -1;
  return valid ? 1 : 0;
}

int GveInitData(GveObject* object) {
  if (!object || !object->instance) return 0;
  return Slots(object->table)->InitData(object->table, object->instance) ? 1 : 0;
}

int GveGetCrosstabNames(GveObject* object, GveCrosstabNames* names) {
  if (!names) return -1;
  *names = GveCrosstabNames{};
  if (!object || !object->instance) return -1;
  int32_t counts[4] = {};
  int32_t status = 0;
  Slots(object->table)
      ->GetCrosstabDefinition(object->table, object->instance, &names->lists[0], &counts[0], &names->lists[1],
                              &counts[1], &names->lists[2], &counts[2], &names->lists[3], &counts[3], &status);
  for (int i = 0; i < 4; ++i) names->counts[i] = names->lists[i] ? counts[i] : 0;
  if (status <= 0) GveReleaseCrosstabNames(object, names);
  return status;
}

void GveReleaseCrosstabNames(GveObject* object, GveCrosstabNames* names) {
  if (!names) return;
  for (int i = 0; i < 4; ++i) {
    if (names->lists[i] && object && object->instance) {
      for (int t = 0; t < names->counts[i]; ++t)
        Slots(object->table)->PoolFree(object->table, object->instance, names->lists[i][t]);
      Slots(object->table)->PoolFree(object->table, object->instance, names->lists[i]);
    }
    names->lists[i] = nullptr;
    names->counts[i] = 0;
  }
}

int GveWriteObjectFile(GveObject* object, const wchar_t* library, const wchar_t* entry) {
  if (!object || !library || !entry) return 0;
  return Slots(object->table)->SaveIntoLibrary(object->table, object->instance, library, entry);
}

void GveDestroyObject(GveObject* object) {
  if (object) Free(object);
}

// ---- OLE objects of the report's ole( controls ---------------------------------------------

namespace {

template <class F>
F OleExport(GveObject* object, const char* name) {
  if (!object || !object->engine || !object->instance) return nullptr;
  return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(object->engine, name)));
}

}  // namespace

void* GveOleEngineInstance(GveObject* object) { return object && object->engine ? object->instance : nullptr; }

int GveOleInsertObject(GveObject* object, const wchar_t* control, const wchar_t* classText) {
  auto insert = OleExport<GV_PFN_gvOleInsertObject>(object, "gvOleInsertObject");
  return insert ? insert(object->instance, control, classText ? classText : L"") : GVE_OLE_NO_ENGINE;
}

int GveOleOpenObject(GveObject* object, const wchar_t* control, const wchar_t* path) {
  auto open = OleExport<GV_PFN_gvOleOpenObject>(object, "gvOleOpenObject");
  return open ? open(object->instance, control, path ? path : L"") : GVE_OLE_NO_ENGINE;
}

int GveOleObjectInfo(GveObject* object, const wchar_t* control, wchar_t* buffer, int capacity) {
  if (buffer && capacity > 0) buffer[0] = L'\0';
  auto info = OleExport<GV_PFN_gvOleObjectInfo>(object, "gvOleObjectInfo");
  return info ? info(object->instance, control, buffer, capacity) : GVE_OLE_NO_ENGINE;
}

int GveOleObjectVerb(GveObject* object, const wchar_t* control, int kind, int verb) {
  auto run = OleExport<GV_PFN_gvOleObjectVerb>(object, "gvOleObjectVerb");
  return run ? run(object->instance, control, kind, verb) : GVE_OLE_NO_ENGINE;
}

int GveOleGetObjectData(GveObject* object, const wchar_t* control, void* buffer, int capacity) {
  auto get = OleExport<GV_PFN_gvOleGetObjectData>(object, "gvOleGetObjectData");
  return get ? get(object->instance, control, buffer, capacity) : GVE_OLE_NO_ENGINE;
}

int GveOleSetObjectData(GveObject* object, const wchar_t* control, const void* bytes, int length, int load) {
  auto set = OleExport<GV_PFN_gvOleSetObjectData>(object, "gvOleSetObjectData");
  return set ? set(object->instance, control, bytes, length, load ? 1 : 0) : GVE_OLE_NO_ENGINE;
}

int GveOleSaveLibraryObjects(GveObject* object, const wchar_t* library, const wchar_t* entry) {
  auto save = OleExport<GV_PFN_gvOleSaveLibraryObjects>(object, "gvOleSaveLibraryObjects");
  return save ? save(object->instance, library, entry) : GVE_OLE_NO_ENGINE;
}

int GveOleLoadLibraryObjects(GveObject* object, const wchar_t* library, const wchar_t* entry, int load) {
  auto read = OleExport<GV_PFN_gvOleLoadLibraryObjects>(object, "gvOleLoadLibraryObjects");
  return read ? read(object->instance, library, entry, load ? 1 : 0) : GVE_OLE_NO_ENGINE;
}

// ---- reports in OLE storages -----------------------------------------------------------------

int GveSaveToStorage(GveObject* object, IStorage* storage) {
  auto save = OleExport<GV_PFN_gvSaveReportToStorage>(object, "gvSaveReportToStorage");
  if (!save) return GVE_OLE_NO_ENGINE;
  if (!storage) return -1;
  return save(storage, object->instance, -1);
}

int GveSaveReportFile(GveObject* object, const wchar_t* path) {
  if (!object || !object->instance) return GVE_OLE_NO_ENGINE;
  if (!path || !path[0]) return -1;
  // Written beside the file first, so that a failed save leaves the earlier one.
  const std::wstring fresh = std::wstring(path) + L".new";
  IStorage* storage = nullptr;
  if (FAILED(StgCreateDocfile(fresh.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &storage)) ||
      !storage)
    return -1;
  int rows = GveSaveToStorage(object, storage);
  if (rows >= 0 && FAILED(storage->Commit(STGC_DEFAULT))) rows = -1;
  storage->Release();
  if (rows >= 0 && !MoveFileExW(fresh.c_str(), path, MOVEFILE_REPLACE_EXISTING)) rows = -1;
  if (rows < 0) DeleteFileW(fresh.c_str());
  return rows;
}

namespace {

// Whether the compound file a storage is opened on is sound, read whole from its file
// (the system's reader would walk a looping directory or chain for ever): false for a
// file that is not; true when the storage names no file that can be read beside it.
bool StorageFileSound(HMODULE engine, IStorage* storage) {
  STATSTG stat{};
  if (FAILED(storage->Stat(&stat, STATFLAG_DEFAULT))) return true;
  std::wstring path = stat.pwcsName ? stat.pwcsName : L"";
  CoTaskMemFree(stat.pwcsName);
  if (path.empty()) return true;
  HANDLE file =
      CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return true;
  LARGE_INTEGER size{};
  std::vector<uint8_t> bytes;
  bool read = GetFileSizeEx(file, &size) && size.QuadPart > 0 && size.QuadPart < 0x40000000;
  if (read) {
    bytes.resize(static_cast<size_t>(size.QuadPart));
    DWORD got = 0;
    read = ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) && got == bytes.size();
  }
  CloseHandle(file);
  if (!read) return false;
  auto sound = reinterpret_cast<GV_PFN_gvOleCompoundFileSound>(
      reinterpret_cast<void*>(GetProcAddress(engine, MAKEINTRESOURCEA(GV_ORDINAL_gvOleCompoundFileSound))));
  return sound && sound(bytes.data(), static_cast<int32_t>(bytes.size())) == 1;
}

}  // namespace

GveObject* GveReadFromStorage(IStorage* storage, void*) {
  if (!storage) return nullptr;
  GveObject* object = NewObject();
  if (!object) return nullptr;
  if (object->engine && !StorageFileSound(object->engine, storage)) {
    GveDestroyObject(object);
    return nullptr;
  }
  auto load = reinterpret_cast<GV_PFN_gvLoadFromQFRStorage>(
      reinterpret_cast<void*>(GetProcAddress(object->engine, "gvLoadFromQFRStorage")));
  if (load) object->instance = load(storage, nullptr, 0, nullptr);
  return Built(object);
}

HMETAFILE GveDrawMetafile(GveObject* object, int width, int height) {
  if (!object || !object->instance || width <= 0 || height <= 0) return nullptr;
  width = width > 32767 ? 32767 : width;
  height = height > 32767 ? 32767 : height;
  HDC dc = CreateMetaFileW(nullptr);
  if (!dc) return nullptr;
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowOrgEx(dc, 0, 0, nullptr);
  SetWindowExtEx(dc, width, height, nullptr);
  const RECT box = {0, 0, width, height};
  const int painted = Slots(object->table)->PaintToDevice(object->table, object->instance, dc, &box);
  HMETAFILE picture = CloseMetaFile(dc);
  if (painted != 1 && picture) {
    DeleteMetaFile(picture);
    picture = nullptr;
  }
  return picture;
}

int GveReadRetainedData(GveObject* object, const wchar_t* path) {
  auto read = OleExport<GV_PFN_gvLoadDataFromFile>(object, "gvLoadDataFromFile");
  if (!read) return GVE_OLE_NO_ENGINE;
  if (!path || !path[0] || StgIsStorageFile(path) != S_OK) return -1;
  return read(object->instance, path);
}

int GveCopyStorageToFile(IStorage* storage, const wchar_t* path) {
  if (!storage || !path || !path[0]) return 0;
  IStorage* file = nullptr;
  if (FAILED(StgCreateDocfile(path, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &file)) || !file) return 0;
  const bool copied = SUCCEEDED(storage->CopyTo(0, nullptr, nullptr, file)) && SUCCEEDED(file->Commit(STGC_DEFAULT));
  file->Release();
  return copied ? 1 : 0;
}

namespace {

// The pieces of a comma-separated list: commas inside parentheses or quotes do not
// separate, "~" keeps the character after it.
std::vector<std::wstring> ListPieces(const wchar_t* text) {
  std::vector<std::wstring> pieces(1);
  int depth = 0;
  wchar_t quote = 0;
  for (const wchar_t* c = text; *c; ++c) {
    if (*c == L'~' && c[1]) {
      pieces.back() += *c++;
      pieces.back() += *c;
      continue;
    }
    if (quote) {
      if (*c == quote) quote = 0;
    } else if (*c == L'"' || *c == L'\'') {
      quote = *c;
    } else if (*c == L'(') {
      ++depth;
    } else if (*c == L')' && depth > 0) {
      --depth;
    } else if (*c == L',' && depth == 0) {
      pieces.emplace_back();
      continue;
    }
    pieces.back() += *c;
  }
  for (std::wstring& piece : pieces) {
    const size_t first = piece.find_first_not_of(L" \t\r\n");
    const size_t last = piece.find_last_not_of(L" \t\r\n");
    piece = first == std::wstring::npos ? std::wstring() : piece.substr(first, last - first + 1);
  }
  return pieces;
}

void CopyMessage(const wchar_t* message, wchar_t* error, int errorLength) {
  if (!error || errorLength <= 0) return;
  wcsncpy(error, message, static_cast<size_t>(errorLength - 1));
  error[errorLength - 1] = L'\0';
}

}  // namespace

wchar_t** GveParseExpressionList(GveObject* object, const wchar_t* text, int* count, wchar_t* error, int errorLength) {
  if (count) *count = 0;
  if (error && errorLength > 0) error[0] = L'\0';
  if (!object || !object->instance || !text) return nullptr;
  std::vector<std::wstring> pieces;
  try {
    pieces = ListPieces(text);
  } catch (...) {
    return nullptr;
  }
  if (pieces.size() == 1 && pieces[0].empty()) return nullptr;
  for (const std::wstring& piece : pieces) {
    if (piece.empty()) {
      CopyMessage(L"NULL expression is not valid.", error, errorLength);
      return nullptr;
    }
    if (GveCheckExpression(object, piece.c_str(), GVE_EXPR_ANY, error, errorLength) != 1) {
      // The engine names no reason for some texts (a name it does not know): the piece is named.
      if (error && errorLength > 0 && !error[0])
        CopyMessage((L"Expression is not valid: " + piece).c_str(), error, errorLength);
      return nullptr;
    }
  }
  auto** list = static_cast<wchar_t**>(calloc(pieces.size(), sizeof(wchar_t*)));
  if (!list) return nullptr;
  for (size_t i = 0; i < pieces.size(); ++i) {
    list[i] = static_cast<wchar_t*>(malloc((pieces[i].size() + 1) * sizeof(wchar_t)));
    if (!list[i]) {
      GveFreeExpressionList(list, static_cast<int>(i));
      return nullptr;
    }
    wmemcpy(list[i], pieces[i].c_str(), pieces[i].size() + 1);
  }
  if (count) *count = static_cast<int>(pieces.size());
  return list;
}

void GveFreeExpressionList(wchar_t** list, int count) {
  if (!list) return;
  for (int i = 0; i < count; ++i) free(list[i]);
  free(list);
}
