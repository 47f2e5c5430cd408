// The CP_ layer over the Tilvar interface: one process-wide wide session, the library
// list record with each library's single-byte mark, entries read, imported and
// rebuilt, hierarchies listed; errors shown in message boxes. Entries of single-byte
// libraries are read through kxlibdir, which the Tilvar session cannot read.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "cp_internal.h"
#include "kxlibdir/kxlibmgr.h"
#include "kxtoolapi/kxtoolapi.h"

namespace {

struct LibraryItem {
  std::wstring path;
  bool older = false;
};

// The collector of one call: compiler messages or object names.
struct Collector {
  std::vector<std::wstring> items;
  void Add(const wchar_t* text) {
    if (!text) return;
    items.emplace_back(text, wcsnlen(text, 259));
  }
};

KXTILVAR_Session g_session = nullptr;
std::unique_ptr<std::vector<LibraryItem>> g_libraries;
Collector* g_errors = nullptr;
Collector* g_hierarchy = nullptr;
wchar_t g_message[512];

// The letter after "sr" of an entry type's source in a single-byte library.
wchar_t TypeLetter(int type) {
  static const wchar_t letters[] = L"adfmqsuwpjxb";
  return type >= 0 && type <= 11 ? letters[type] : L'w';
}

short Code(int32_t result) { return static_cast<short>(result); }

void CopyMessages(const Collector& collector, CP_MessageText* out) {
  if (!out) return;
  const size_t n = collector.items.size() < CP_MAX_MESSAGES ? collector.items.size() : CP_MAX_MESSAGES;
  for (size_t i = 0; i < n; ++i) {
    const std::wstring& text = collector.items[i];
    const size_t length = text.size() < CP_MESSAGE_CHARS - 1 ? text.size() : CP_MESSAGE_CHARS - 1;
    text.copy(out[i], length);
    out[i][length] = L'\0';
  }
}

void __stdcall HierarchyProc(KXTILVAR_Ancestor* record, void*) {
  if (g_hierarchy && record) g_hierarchy->Add(static_cast<const wchar_t*>(record->name));
}

bool IsOlderLibrary(const wchar_t* library) {
  if (!g_libraries || !library) return false;
  for (const LibraryItem& item : *g_libraries)
    if (item.older && item.path == library) return true;
  return false;
}

// The whole source entry of a single-byte library as wide text, or null.
wchar_t* LoadOlderEntry(const wchar_t* library, const wchar_t* entry, int type) {
  KxlibdirModule reader;
  if (!reader) return nullptr;
  std::wstring name = std::wstring(entry) + L".sr" + TypeLetter(type);
  LM_LibraryHandle* handle = reader->OpenLibrary(library, LM_MODE_READ);
  if (!handle) return nullptr;
  std::wstring pattern = name;
  uint32_t size = 0;
  bool found = false;
  if (reader->ListEntries(handle, pattern.data(), nullptr, nullptr) == LM_OK) {
    for (LM_EntryListItem* item = reader->GetFirstEntry(); item; item = reader->GetNextEntry())
      if (item->name && _wcsicmp(item->name, name.c_str()) == 0) {
        size = item->size;
        found = true;
        break;
      }
  }
  reader->CloseLibrary(handle);
  // A size beyond the file's own is a damaged directory record.
  WIN32_FILE_ATTRIBUTE_DATA file{};
  if (!found || !GetFileAttributesExW(library, GetFileExInfoStandard, &file) ||
      (file.nFileSizeHigh == 0 && size > file.nFileSizeLow))
    return nullptr;
  std::vector<char> bytes;
  try {
    bytes.resize(size + 1);
  } catch (const std::bad_alloc&) {
    return kxdv::CpAllocFailed();
  }
  handle = reader->OpenLibrary(library, LM_MODE_READ);
  if (!handle) return nullptr;
  uint32_t got = 0;
  if (reader->OpenEntry(handle, name.data(), LM_MODE_READ, 0) == LM_OK) {
    while (got < size) {
      const int n = reader->ReadEntry(handle, bytes.data() + got, size - got);
      if (n <= 0) break;
      got += static_cast<uint32_t>(n);
    }
    reader->CloseEntry(handle);
  }
  reader->CloseLibrary(handle);
  // Every byte read is text; the terminator follows the data.
  const int characters = got ? MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(got), nullptr, 0) : 0;
  wchar_t* text = kxdv::CpAllocText(static_cast<size_t>(characters));
  if (!text) return kxdv::CpAllocFailed();
  if (characters) MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(got), text, characters);
  return text;
}

}  // namespace

KXDVAPI int CP_StartTilvar(void) {
  if (!g_session) g_session = KXTILVAR_SessionOpen();
  return 0;
}

KXDVAPI int CP_StopTilvar(void) {
  if (g_session) KXTILVAR_SessionClose(g_session);
  g_session = nullptr;
  g_libraries.reset();
  return 0;
}

KXDVAPI int CP_SetLibraryList(const wchar_t* const* paths, int count) {
  KxlibdirModule reader;
  if (!reader) return 0;
  auto list = std::make_unique<std::vector<LibraryItem>>();
  for (int i = 0; paths && i < count; ++i)
    if (paths[i]) list->push_back({paths[i], reader->IsAnsiLibrary(paths[i]) == 1});
  g_libraries = std::move(list);
  return 0;
}

KXDVAPI int CP_TILVARDisplayError(int code) {
  g_message[0] = L'\0';
  if (g_session) KXTILVAR_SessionGetError(g_session, g_message, 512);
  wchar_t text[600];
  swprintf(text, 600, L"%ls\r\nError No : %d", g_message, code);
  SyMessageBoxText(SyGetIdeContext(), nullptr, L"KXTILVAR Error Message", text, MB_OK);
  return 0;
}

KXDVAPI int CP_DisplayMessage(const wchar_t* text, const wchar_t* caption) {
  SyMessageBoxText(SyGetIdeContext(), nullptr, caption ? caption : L"", text ? text : L"", MB_OK);
  return 0;
}

KXDVAPI int CP_InitAppl(const wchar_t* const* paths, int count, const wchar_t* application, const wchar_t* library) {
  short code = Code(KXTILVAR_SessionSetLibraryList(g_session, reinterpret_cast<const KXTILVAR_TEXT*>(paths), count));
  if (code == KXTILVAR_E_ALREADY_SET) {
    // The session has a list: one new session, one more try.
    if (g_session) KXTILVAR_SessionClose(g_session);
    g_session = KXTILVAR_SessionOpen();
    code = Code(KXTILVAR_SessionSetLibraryList(g_session, reinterpret_cast<const KXTILVAR_TEXT*>(paths), count));
  }
  if (code != 0) {
    CP_TILVARDisplayError(code);
    return code;
  }
  code = Code(KXTILVAR_SessionSetCurrentAppl(g_session, library, application));
  if (code != 0) {
    CP_TILVARDisplayError(code);
    return code;
  }
  return 0;
}

KXDVAPI int CP_CreateLibrary(const wchar_t* name, const wchar_t* comment) {
  return Code(KXTILVAR_LibraryCreate(g_session, name, comment));
}

KXDVAPI wchar_t* CP_LoadObject(const wchar_t* library, const wchar_t* entry, int type) {
  if (!library || !entry) return nullptr;
  if (IsOlderLibrary(library)) return LoadOlderEntry(library, entry, type);
  KXTILVAR_EntryInfo info{};
  short code = Code(KXTILVAR_LibraryEntryInformation(g_session, library, entry, type, &info));
  if (code != 0) {
    CP_DisplayMessage(L"KXTILVAR_LibraryEntryInformation Failed", L"Message");
    CP_TILVARDisplayError(code);
    return nullptr;
  }
  const size_t bytes = info.sourceSize + (wcsnlen(info.comment, 256) + 1) * sizeof(wchar_t);
  const size_t characters = bytes / sizeof(wchar_t);
  wchar_t* text = kxdv::CpAllocText(characters);
  if (!text) return kxdv::CpAllocFailed();
  code = Code(KXTILVAR_LibraryEntryExport(g_session, library, entry, type, text,
                                          static_cast<int32_t>(characters * sizeof(wchar_t))));
  if (code != 0) {
    CP_DisplayMessage(L"KXTILVAR_LibraryEntryExport Failed", L"Message");
    CP_TILVARDisplayError(code);
    kxdv::CpFreeText(text);
    return nullptr;
  }
  return text;
}

KXDVAPI void CP_UnloadObject(wchar_t* text) { kxdv::CpFreeText(text); }

KXDVAPI void __stdcall CP_CompErrorProc(void* record, void*) {
  auto* error = static_cast<KXTILVAR_CompileError*>(record);
  if (g_errors && error) g_errors->Add(static_cast<const wchar_t*>(error->text));
}

KXDVAPI int CP_ImportObject(const wchar_t* source, const wchar_t* library, const wchar_t* entry, int type,
                            const wchar_t* comment, CP_MessageText* messages) {
  if (!source || !library || !entry) return KXTILVAR_E_ARGUMENT;
  const size_t characters = wcslen(source);
  const int32_t length = static_cast<int32_t>(type == KXTILVAR_BINARY ? characters : characters * sizeof(wchar_t));
  // The callback's data: library and entry name one after the other.
  wmemset(g_message, 0, 512);
  const size_t libraryLength = wcsnlen(library, 255);
  wmemcpy(g_message, library, libraryLength);
  wmemcpy(g_message + libraryLength + 1, entry, wcsnlen(entry, 510 - libraryLength));
  Collector collector;
  g_errors = &collector;
  const short code =
      Code(KXTILVAR_CompileEntryImport(g_session, library, entry, type, comment ? comment : L"", source, length,
                                       reinterpret_cast<KXTILVAR_CompileCallback>(CP_CompErrorProc), g_message));
  g_errors = nullptr;
  if (code != 0) CopyMessages(collector, messages);
  return code;
}

KXDVAPI int CP_Rebuild(void* data, CP_MessageText* messages, int type) {
  Collector collector;
  g_errors = &collector;
  const short code = Code(KXTILVAR_ApplicationRebuild(
      g_session, type == 1 ? 1 : 0, reinterpret_cast<KXTILVAR_CompileCallback>(CP_CompErrorProc), data));
  g_errors = nullptr;
  if (code != 0) CopyMessages(collector, messages);
  return code;
}

KXDVAPI int CP_GetObjectHierarchy(const wchar_t* library, const wchar_t* entry, int type, void* data,
                                  CP_MessageText* names) {
  Collector collector;
  g_hierarchy = &collector;
  const short code = Code(KXTILVAR_ObjectQueryHierarchy(g_session, library, entry, type >= 0 && type <= 10 ? type : 0,
                                                        HierarchyProc, data));
  g_hierarchy = nullptr;
  if (code == KXTILVAR_E_COMPILE) {
    wchar_t text[600];
    swprintf(text, 600, L"Error Obtaining Directory of Library %ls", library ? library : L"");
    CP_DisplayMessage(text, L"LibraryDirectory Error");
    return KXTILVAR_E_COMPILE;
  }
  CopyMessages(collector, names);
  return 0;
}
