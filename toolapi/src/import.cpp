// Import: source text from an outside tool written as an object's source entry, then the
// object compiled (or a report regenerated) with every compiler message handed to the
// caller's callback.
#include <cstring>
#include <cwchar>

#include "kxcommon/kc_codec.h"
#include "kxcommon/kc_list.h"
#include "kxcompiler/kxcompiler.h"
#include "kxruntime/rt_session.h"
#include "tilvar_internal.h"

namespace {

struct Outcome {
  int32_t code = 0;
  int id = kMsgNone;
};

bool Compiled(int32_t type) {
  return type == 0 || type == 2 || type == 3 || type == 5 || type == 6 || type == 7 || type == 10;
}

// The run time's and the compiler's entry compilers, bound by name: (run-time session,
// library, object entry name, flags) and (run-time session, library, object entry name).
using CompileEntryFn = int(__stdcall*)(RtSession*, const wchar_t*, const wchar_t*, int);
using CheckEntryFn = int(__stdcall*)(RtSession*, const wchar_t*, const wchar_t*);
// (run-time session, library, object entry name, source text, its length, flags).
using CompileSourceFn = int(__stdcall*)(RtSession*, const wchar_t*, const wchar_t*, const wchar_t*, uint32_t, int,
                                        KCLIB);

template <typename T>
T Bind(const wchar_t* module, const char* name) {
  HMODULE handle = GetModuleHandleW(module);
  return handle ? reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(handle, name))) : nullptr;
}

// Compiles the object from its source entry; `source`, when given, is the text just
// stored as that entry, compiled without reading it back, and `open` the library still
// open from storing it, through which the compiled entry is written.
Outcome CompileEntry(Session* session, const wchar_t* library, const std::wstring& name, int32_t type,
                     KXTILVAR_CompileCallback callback, void* userData, bool check,
                     const std::wstring* source = nullptr, KCLIB open = nullptr) {
  if (!Compiled(type)) return {};
  const std::wstring entry = TilvarEntryName(name.c_str(), type, kFormObject);
  int result = 0;
  if (source) {
    if (auto fn = Bind<CompileSourceFn>(L"kxruntime.dll", "RtCompileEntrySource"))
      result =
          fn(session->runtime, library, entry.c_str(), source->data(), static_cast<uint32_t>(source->size()), 1, open);
  } else if (check) {
    if (auto fn = Bind<CheckEntryFn>(L"kxruntime.dll", "RtCheckEntry"))
      result = fn(session->runtime, library, entry.c_str());
  } else if (auto fn = Bind<CompileEntryFn>(L"kxruntime.dll", "RtCompileEntry")) {
    result = fn(session->runtime, library, entry.c_str(), 1);
  }
  if (result == 0) TilvarReportErrors(session, callback, userData);
  cm_free_error_list(session->compiler);
  return result ? Outcome{} : Outcome{KXTILVAR_E_COMPILE, kMsgCompile};
}

Outcome RegenerateEntry(Session* session, const wchar_t* library, const std::wstring& name, int32_t type,
                        KXTILVAR_CompileCallback callback, void* userData, const std::wstring* source = nullptr,
                        KCLIB open = nullptr) {
  if (type == KXTILVAR_REPORT) {
    const std::wstring entry = TilvarEntryName(name.c_str(), type, kFormObject);
    auto fn = Bind<CheckEntryFn>(L"kxcompiler.dll", "cm_regen_gridvale");
    const int result = fn ? fn(session->runtime, library, entry.c_str()) : 0;
    return result ? Outcome{} : Outcome{KXTILVAR_E_COMPILE, kMsgCompile};
  }
  return CompileEntry(session, library, name, type, callback, userData, true, source, open);
}

// The caller's bytes as wide text without a leading byte-order mark of the encoding and
// without the export header.
std::wstring Decode(Session* session, const void* source, int32_t length) {
  std::wstring text;
  const auto* bytes = static_cast<const char*>(source);
  const int encoding = session->importEncoding;
  if (encoding == KXTILVAR_UTF8 || encoding == KXTILVAR_HEXASCII || encoding == KXTILVAR_ANSI_DBCS) {
    int skip = 0;
    if (encoding == KXTILVAR_UTF8 && length >= 3 && std::memcmp(bytes, "\xEF\xBB\xBF", 3) == 0) skip = 3;
    int chars = 0;
    wchar_t* wide = encoding == KXTILVAR_UTF8       ? KcUtf8ToWide(session->pool, bytes + skip, length - skip, &chars)
                    : encoding == KXTILVAR_HEXASCII ? KcHexAsciiToWide(session->pool, bytes, length, &chars)
                                                    : KcPoolMultiByteToWide(session->pool, bytes, length, &chars);
    if (wide) text.assign(wide, static_cast<size_t>(chars));
    KcPoolFree(session->pool, wide);
  } else {
    text.assign(static_cast<size_t>(length) / 2, L'\0');
    if (!text.empty()) std::memcpy(text.data(), bytes, text.size() * 2);
    if (!text.empty() && text[0] == 0xFEFF) text.erase(0, 1);
  }
  // The export header: the marker on line 1, the comments marker on line 2.
  const std::wstring headerMarker = TilvarString(kMsgHeaderMarker);
  const std::wstring commentsMarker = TilvarString(kMsgCommentsMarker);
  const size_t end1 = text.find(L'\n');
  const std::wstring line1 = text.substr(0, end1);
  size_t cut = 0;
  if (!headerMarker.empty() && line1.find(headerMarker) != std::wstring::npos)
    cut = end1 == std::wstring::npos ? text.size() : end1 + 1;
  if (end1 != std::wstring::npos) {
    const size_t end2 = text.find(L'\n', end1 + 1);
    const std::wstring line2 = text.substr(end1 + 1, end2 == std::wstring::npos ? std::wstring::npos : end2 - end1 - 1);
    if (!commentsMarker.empty() && line2.find(commentsMarker) != std::wstring::npos)
      cut = end2 == std::wstring::npos ? text.size() : end2 + 1;
  }
  text.erase(0, cut);
  return text;
}

// Stores the source entry. With `keep`, the library opened for it stays open there on
// success (for the compile that follows), else it is closed.
Outcome ImportEntry(Session* session, const wchar_t* library, const wchar_t* name, int32_t type, const wchar_t* comment,
                    const std::wstring& text, std::wstring& trimmed, KCLIB* keep = nullptr) {
  if (!TilvarIsInLibraryList(session, library, 0)) return {KXTILVAR_E_NOT_IN_LIST, kMsgNotInList};
  if (!session->applicationSet) return {KXTILVAR_E_NO_APPLICATION, kMsgNoApplication};
  if (!TilvarIsValidEntryName(session, name, trimmed)) return {KXTILVAR_E_INVALID_NAME, kMsgInvalidName};
  KCLIB handle = KcLibOpen(session->pool, library, KC_LIB_READWRITE, 0);
  if (!handle) return {KXTILVAR_E_OPEN, kMsgLibraryOpen};
  bool ok = false;
  if (type == KXTILVAR_BINARY) {
    ok = text.size() % 2 == 0 && KcLibEntryWriteHexText(handle, TilvarBinaryName(trimmed.c_str()).c_str(), text.c_str(),
                                                        static_cast<uint32_t>(text.size() / 2)) == 0;
  } else {
    KcLibEntryRecord* description = comment ? KcLibEntryInfoFromComment(session->pool, comment) : nullptr;
    const std::wstring entry = TilvarEntryName(trimmed.c_str(), type, kFormSource);
    if (KcLibEntryOpen(handle, entry.c_str(), KC_LIB_READWRITE, description) == 0) {
      const uint32_t bytes = static_cast<uint32_t>(text.size() * 2);
      const int written = bytes ? KcLibEntryWrite(handle, text.data(), bytes) : 0;
      const int closed = KcLibEntryClose(handle);
      ok = written == static_cast<int>(bytes) && closed == 0;
    }
    KcPoolFree(session->pool, description);
  }
  if (ok && keep && Compiled(type)) {
    *keep = handle;
    return {};
  }
  const int closed = KcLibClose(handle);
  return ok && closed == 0 ? Outcome{} : Outcome{KXTILVAR_E_OPEN, kMsgLibraryOpen};
}

int32_t Finish(Session* session, const Outcome& outcome, const wchar_t* argument) {
  TilvarSetMessage(session, outcome.code, outcome.id, argument);
  return outcome.code;
}

}  // namespace

// Hands every record of the compiler's error list to the callback, then empties the list.
void TilvarReportErrors(Session* session, KXTILVAR_CompileCallback callback, void* userData, bool wideTexts) {
  KCLIST list = cm_get_error_list(session->compiler);
  if (callback && list) {
    for (void* item = KcListFirst(list); item; item = KcListNext(list)) {
      const auto* entry = static_cast<const cm_error_entry*>(item);
      TilvarConvertor convertor(session);
      KXTILVAR_CompileError error{entry->type, entry->second_text, entry->text, entry->number, entry->line};
      if (!session->wide && !wideTexts) {
        error.secondText = convertor.ToMultiByte(entry->second_text);
        error.text = convertor.ToMultiByte(entry->text);
      }
      callback(&error, userData);
    }
  }
  cm_free_error_list(session->compiler);
}

KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_CompileEntryImport(KXTILVAR_Session session, KXTILVAR_TEXT library,
                                                               KXTILVAR_TEXT object, int32_t type,
                                                               KXTILVAR_TEXT comment, const void* source,
                                                               int32_t length, KXTILVAR_CompileCallback callback,
                                                               void* userData) {
  if (!session || !library || !object || !source || length < 1) return KXTILVAR_E_ARGUMENT;
  TilvarConvertor convertor(session);
  const wchar_t* path = convertor.ToWide(library);
  const wchar_t* name = convertor.ToWide(object);
  const wchar_t* note = convertor.Comment(comment);
  if (!path || !name) return KXTILVAR_E_ARGUMENT;
  std::wstring trimmed;
  const std::wstring text = Decode(session, source, length);
  KCLIB open = nullptr;
  Outcome outcome = ImportEntry(session, path, name, type, note, text, trimmed, &open);
  if (outcome.code != 0) return Finish(session, outcome, outcome.id == kMsgInvalidName ? nullptr : path);
  // The library stays open from storing the source to writing the compiled entry: one
  // open per object, as a compile of the stored entry alone takes.
  outcome = RegenerateEntry(session, path, trimmed, type, callback, userData, &text, open);
  if (open && KcLibClose(open) != 0 && outcome.code == 0)
    return Finish(session, {KXTILVAR_E_OPEN, kMsgLibraryOpen}, path);
  return Finish(session, outcome, trimmed.c_str());
}

KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_CompileEntryImportList(
    KXTILVAR_Session session, const KXTILVAR_TEXT* libraries, const KXTILVAR_TEXT* names, const int32_t* types,
    const KXTILVAR_TEXT* comments, const void* const* sources, const int32_t* lengths, int32_t count,
    KXTILVAR_CompileCallback callback, void* userData) {
  if (!session || !libraries || !names || !types || !comments || !sources || !lengths || count < 1)
    return KXTILVAR_E_ARGUMENT;
  for (int i = 0; i < count; ++i)
    if (!libraries[i] || !names[i] || !sources[i] || lengths[i] < 1) return KXTILVAR_E_ARGUMENT;
  TilvarConvertor convertor(session);
  const std::vector<const wchar_t*> paths = convertor.ToWideArray(libraries, count);
  const std::vector<const wchar_t*> objects = convertor.ToWideArray(names, count);
  std::vector<const wchar_t*> notes;
  for (int i = 0; i < count; ++i) notes.push_back(convertor.Comment(comments[i]));
  std::vector<std::wstring> trimmed(static_cast<size_t>(count)), texts(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    texts[i] = Decode(session, sources[i], lengths[i]);
    const Outcome outcome = ImportEntry(session, paths[i], objects[i], types[i], notes[i], texts[i], trimmed[i]);
    if (outcome.code != 0) return Finish(session, outcome, outcome.id == kMsgInvalidName ? nullptr : paths[i]);
  }
  // An object named again later in the list is stored with the later text: that one is
  // read back.
  std::vector<const std::wstring*> stored(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    stored[i] = &texts[i];
    for (int j = i + 1; j < count && stored[i]; ++j)
      if (types[j] == types[i] && _wcsicmp(trimmed[j].c_str(), trimmed[i].c_str()) == 0 &&
          _wcsicmp(paths[j], paths[i]) == 0)
        stored[i] = nullptr;
  }
  for (int i = 0; i < count; ++i) {
    const Outcome outcome = CompileEntry(session, paths[i], trimmed[i], types[i], callback, userData, false, stored[i]);
    if (outcome.code != 0) return Finish(session, outcome, trimmed[i].c_str());
  }
  for (int i = 0; i < count; ++i) {
    const Outcome outcome = RegenerateEntry(session, paths[i], trimmed[i], types[i], callback, userData, stored[i]);
    if (outcome.code != 0) return Finish(session, outcome, trimmed[i].c_str());
  }
  return Finish(session, {}, nullptr);
}

KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_CompileEntryRegenerate(KXTILVAR_Session session, KXTILVAR_TEXT library,
                                                                   KXTILVAR_TEXT object, int32_t type,
                                                                   KXTILVAR_CompileCallback callback, void* userData) {
  if (!session || !library || !object) return KXTILVAR_E_ARGUMENT;
  TilvarConvertor convertor(session);
  const wchar_t* path = convertor.ToWide(library);
  const wchar_t* name = convertor.ToWide(object);
  if (!path || !name) return KXTILVAR_E_ARGUMENT;
  std::wstring trimmed = name;
  TilvarIsValidEntryName(session, name, trimmed);
  if (trimmed.empty()) trimmed = name;
  return Finish(session, RegenerateEntry(session, path, trimmed, type, callback, userData), trimmed.c_str());
}
