// Object queries over the session's application: the ancestors of an object and the
// objects it refers to, as the run time sees them; and the import of a native extension
// into a library.
#include "kxcommon/kc_lib.h"
#include "kxcompiler/kxcompiler.h"
#include "kxruntime/rt_class.h"
#include "kxruntime/rt_debug.h"
#include "kxruntime/rt_model.h"
#include "kxruntime/rt_session.h"
#include "tilvar_internal.h"

namespace {

// The run time's kind code of a report class.
constexpr uint32_t kKindReport = 16527;

// The run time's kind of an entry type for each query; 0 when the query does not take it.
uint32_t HierarchyKind(int32_t type) {
  switch (type) {
    case KXTILVAR_MENU:
      return RT_SYS_MENU;
    case KXTILVAR_USER_OBJECT:
      return RT_SYS_USEROBJECT;
    case KXTILVAR_WINDOW:
      return RT_SYS_WINDOW;
    default:
      return 0;
  }
}

uint32_t ReferenceKind(int32_t type) {
  switch (type) {
    case KXTILVAR_APPLICATION:
      return RT_SYS_APPLICATION;
    case KXTILVAR_FUNCTION:
      return RT_SYS_FUNCTION_OBJECT;
    default:
      return HierarchyKind(type);
  }
}

int32_t EntryTypeOfKind(uint32_t kind) {
  switch (kind) {
    case RT_SYS_FUNCTION_OBJECT:
      return KXTILVAR_FUNCTION;
    case RT_SYS_STRUCTURE:
      return KXTILVAR_STRUCTURE;
    case RT_SYS_USEROBJECT:
      return KXTILVAR_USER_OBJECT;
    case RT_SYS_APPLICATION:
      return KXTILVAR_APPLICATION;
    case kKindReport:
      return KXTILVAR_REPORT;
    case RT_SYS_MENU:
      return KXTILVAR_MENU;
    default:
      return KXTILVAR_WINDOW;
  }
}

int32_t Finish(Session* session, int32_t code, int id, const wchar_t* argument) {
  TilvarSetMessage(session, code, id, argument);
  return code;
}

// The application, library-list and list-membership checks both queries make: 0 when
// they pass, else the code with its message stored.
int32_t CheckScope(Session* session, const wchar_t* library) {
  if (!session->applicationSet) return Finish(session, KXTILVAR_E_NO_APPLICATION, kMsgNoApplication, nullptr);
  if (!session->libraryListSet) return Finish(session, KXTILVAR_E_NO_LIBRARY_LIST, kMsgListNotSet, nullptr);
  if (!TilvarIsInLibraryList(session, library, 0))
    return Finish(session, KXTILVAR_E_NOT_IN_LIST, kMsgNotInList, library);
  return 0;
}

// A text of the run time as the caller reads it: itself in a wide session, a single-byte
// copy owned by the convertor in a single-byte one.
KXTILVAR_TEXT CallerText(Session* session, TilvarConvertor& convertor, const wchar_t* text) {
  return session->wide ? static_cast<KXTILVAR_TEXT>(text) : static_cast<KXTILVAR_TEXT>(convertor.ToMultiByte(text));
}

}  // namespace

KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_ObjectQueryHierarchy(KXTILVAR_Session session, KXTILVAR_TEXT library,
                                                                 KXTILVAR_TEXT name, int32_t type,
                                                                 KXTILVAR_AncestorCallback callback, void* userData) {
  if (!session || !library || !name) return KXTILVAR_E_ARGUMENT;
  TilvarConvertor convertor(session);
  const wchar_t* path = convertor.ToWide(library);
  const wchar_t* object = convertor.ToWide(name);
  if (!path || !object) return KXTILVAR_E_ARGUMENT;
  const uint32_t kind = HierarchyKind(type);
  if (!kind) return Finish(session, KXTILVAR_E_NO_ANCESTORS, kMsgNoAncestors, object);
  if (const int32_t code = CheckScope(session, path)) return code;
  const std::wstring normal = TilvarNormalisePath(path);
  uint32_t handle = RtFindClassOfKind(session->runtime, normal.c_str(), object, kind);
  if (RT_CLASS_HANDLE_NOT_FOUND(handle)) return Finish(session, KXTILVAR_E_NOT_FOUND, kMsgNotFound, object);
  int reported = 0;
  for (int hops = 0; hops < 64; ++hops) {
    handle = RtNextClass(session->runtime, handle);
    if (RT_CLASS_HANDLE_NOT_FOUND(handle)) break;
    const wchar_t* ancestor = RtClassNameOf(session->runtime, handle);
    if (!ancestor || RtIsSystemClassName(session->runtime, ancestor)) break;
    KXTILVAR_Ancestor record{CallerText(session, convertor, ancestor)};
    if (callback) callback(&record, userData);
    ++reported;
  }
  if (!reported) return Finish(session, KXTILVAR_E_NO_ANCESTORS, kMsgNoAncestors, object);
  return Finish(session, 0, 0, nullptr);
}

KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_ObjectQueryReference(KXTILVAR_Session session, KXTILVAR_TEXT library,
                                                                 KXTILVAR_TEXT name, int32_t type,
                                                                 KXTILVAR_ReferenceCallback callback, void* userData) {
  if (!session || !library || !name) return KXTILVAR_E_ARGUMENT;
  TilvarConvertor convertor(session);
  const wchar_t* path = convertor.ToWide(library);
  const wchar_t* object = convertor.ToWide(name);
  if (!path || !object) return KXTILVAR_E_ARGUMENT;
  const uint32_t kind = ReferenceKind(type);
  if (!kind) return Finish(session, KXTILVAR_E_NO_REFERENCES, kMsgNoReferences, object);
  if (const int32_t code = CheckScope(session, path)) return code;
  const std::wstring normal = TilvarNormalisePath(path);
  RtGroupList* holder = RtGetObjectReferences(session->runtime, normal.c_str(), object, kind);
  if (!holder || !holder->list) {
    if (holder) RtFreeGroupList(session->runtime, holder);
    return Finish(session, KXTILVAR_E_NO_REFERENCES, kMsgNoReferences, object);
  }
  for (uint32_t i = 0; i < holder->count; ++i) {
    const RtReferenceEntry& entry = holder->list[i];
    KXTILVAR_Reference record{};
    record.library = CallerText(session, convertor, entry.library);
    record.name = CallerText(session, convertor, entry.entry);
    record.type = EntryTypeOfKind(entry.kind);
    record.flag = entry.flags ? 1 : 0;
    if (callback) callback(&record, userData);
  }
  RtFreeGroupList(session->runtime, holder);
  return Finish(session, 0, 0, nullptr);
}

// The library is created when missing and made the run time's only library; the
// compiler's import code is returned as it is, and no message is stored.
KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_ImportKXeXtension(KXTILVAR_Session session, KXTILVAR_TEXT library,
                                                              KXTILVAR_TEXT extension) {
  if (!session || !library || !extension) return KXTILVAR_E_ARGUMENT;
  TilvarConvertor convertor(session);
  const wchar_t* path = convertor.ToWide(library);
  const wchar_t* module = convertor.ToWide(extension);
  if (!path || !module) return KXTILVAR_E_ARGUMENT;
  const int created = KcLibCreate(session->pool, path, nullptr);
  if (created != 0 && created != KC_LIB_E_EXISTS) return KXTILVAR_E_IO;
  const wchar_t* list[] = {path};
  RtSetLibraryList(session->runtime, list, 1);
  // The compiler exports its standard-call functions undecorated: bound by name.
  using ImportFn = int(__stdcall*)(RtSession*, const wchar_t*, const wchar_t*);
  HMODULE compiler = GetModuleHandleW(L"kxcompiler.dll");
  auto import =
      compiler ? reinterpret_cast<ImportFn>(reinterpret_cast<void*>(GetProcAddress(compiler, "cm_import_kx_extension")))
               : nullptr;
  return import ? import(session->runtime, path, module) : static_cast<int32_t>(E_FAIL);
}
