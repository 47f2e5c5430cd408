// The earlier run time's libraries over kxcommon's single-byte form, its storage and its
// minimal sessions.
#include <windows.h>

#include <new>
#include <string>
#include <vector>

#include "kxcommon/kc_lib.h"
#include "kxruntime90.h"

struct KX90_Storage {
  int flags = 0;
};

struct KX90_Session {
  // Kept in the caller's single-byte text; they are widened only when the compile list is built,
  // and that list repeats them unchanged.
  std::vector<std::string> libraries;
  std::string defaultLibrary, defaultApplication;
  int mode = 0;
  bool stopped = false;
};

struct KX90_Library {
  KCLIB handle = nullptr;
};

namespace {

// Measures first, then converts. The length of -1 makes both calls include the terminator: "abc"
// measures 4, fills 4 characters and is cut back to 3. Null text and a failed conversion give an
// empty string.
std::wstring Wide(const char* text) {
  if (!text) return {};
  const int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  std::wstring out(n > 0 ? static_cast<size_t>(n) : 1, L'\0');
  if (n > 0) MultiByteToWideChar(CP_ACP, 0, text, -1, out.data(), n);
  out.resize(wcslen(out.c_str()));
  return out;
}

// The same two steps the other way. Characters the code page lacks come out as its default
// character, so a name need not survive the way there and back.
std::string Narrow(const wchar_t* text) {
  if (!text) return {};
  const int n = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string out(n > 0 ? static_cast<size_t>(n) : 1, '\0');
  if (n > 0) WideCharToMultiByte(CP_ACP, 0, text, -1, out.data(), n, nullptr, nullptr);
  out.resize(strlen(out.c_str()));
  return out;
}

// The caller owns the copy, and ob_free_ordered_compile_list frees it with delete[]. Null when
// memory runs out.
char* Copy(const std::string& text) {
  char* out = new (std::nothrow) char[text.size() + 1];
  if (out) memcpy(out, text.c_str(), text.size() + 1);
  return out;
}

// Carries the caller's callback and data through the one data pointer of the enumeration, so that
// ListOne can hand on a record of the single-byte form.
struct Listing {
  KX90_ListProc callback;
  void* data;
};

int ListOne(KcLibEntryRecord* record, void* data) {
  auto* listing = static_cast<Listing*>(data);
  KX90_EntryRecord out{};
  const std::string comment = Narrow(record->comment);
  // Copies at most 255 bytes; string::copy writes no terminator, so the zeroed record supplies it.
  comment.copy(out.comment, sizeof out.comment - 1);
  out.time = record->time;
  out.size = record->size;
  const std::string name = Narrow(record->name);
  out.name = name.c_str();
  // The callback's answer goes back to the enumeration unchanged. Without a callback the answer is
  // 1, which lets the listing go on, so a caller can just count.
  return listing->callback ? listing->callback(&out, listing->data) : 1;
}

int CollectSource(KcLibEntryRecord* record, void* data) {
  const wchar_t* dot = record->name ? wcsrchr(record->name, L'.') : nullptr;
  // Accepts exactly three characters after the last dot, beginning with a lower-case sr:
  // n_server.sru passes, while n_server.udo and a bare .sr do not.
  if (dot && dot[1] == L's' && dot[2] == L'r' && dot[3] && !dot[4])
    static_cast<std::vector<std::wstring>*>(data)->emplace_back(record->name);
  return 1;
}

}  // namespace

extern "C" {

KX90_Storage* kxstg_begin_allocflags(int flags, int) {
  auto* storage = new (std::nothrow) KX90_Storage;
  if (storage) storage->flags = flags;
  return storage;
}

void kxstg_end(KX90_Storage* storage) { delete storage; }

KX90_Session* FN_RuntimeCreateMinimum(HMODULE, const char* const* libraries, int count, KX90_Storage* storage) {
  // A storage is required here although the session does not keep it. Null paths inside the list
  // are skipped below.
  if (!libraries || count < 1 || !storage) return nullptr;
  auto* session = new (std::nothrow) KX90_Session;
  if (!session) return nullptr;
  try {
    for (int i = 0; i < count; ++i)
      if (libraries[i]) session->libraries.emplace_back(libraries[i]);
  } catch (...) {
    delete session;
    return nullptr;
  }
  return session;
}

void FN_RuntimeDestroyMinimum(KX90_Session* session) { delete session; }

void rt_stop_run(KX90_Session* session) {
  if (session) session->stopped = true;
}

int ob_set_mode(KX90_Session* session, int mode) {
  if (!session) return 0;
  session->mode = mode;
  return 1;
}

int ob_set_default_appl(KX90_Session* session, const char* library, const char* application) {
  if (!session) return 0;
  // A null becomes an empty text, because a std::string must not be assigned from a null pointer.
  session->defaultLibrary = library ? library : "";
  session->defaultApplication = application ? application : "";
  return 1;
}

KX90_CompileItem* ob_build_ordered_compile_list(KX90_Session* session, int, int* count) {
  // Set first, so the returns below leave 0 together with the null list.
  if (count) *count = 0;
  if (!session || !count) return nullptr;
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const std::string& library : session->libraries) {
    const std::wstring path = Wide(library.c_str());
    KCLIB handle = KcLibOpen(nullptr, path.c_str(), KC_LIB_READ, 0);
    // A library that cannot be opened adds nothing, and the others are still listed.
    if (!handle) continue;
    std::vector<std::wstring> names;
    KcLibEnumEntriesMatching(handle, L".*", CollectSource, &names);
    KcLibClose(handle);
    for (const std::wstring& name : names) pairs.emplace_back(Narrow(name.c_str()), library);
  }
  if (pairs.empty()) return nullptr;
  // The empty parentheses set the pointers to null, so the items are never left with undefined
  // values.
  auto* list = new (std::nothrow) KX90_CompileItem[pairs.size()]();
  if (!list) return nullptr;
  for (size_t i = 0; i < pairs.size(); ++i) {
    list[i].name = Copy(pairs[i].first);
    list[i].library = Copy(pairs[i].second);
  }
  *count = static_cast<int>(pairs.size());
  return list;
}

// The count must be the one given with the list. An item whose copy failed holds null, which
// delete[] accepts.
void ob_free_ordered_compile_list(KX90_Session*, KX90_CompileItem* list, int count) {
  if (!list) return;
  for (int i = 0; i < count; ++i) {
    delete[] list[i].name;
    delete[] list[i].library;
  }
  delete[] list;
}

int ob_compile_lib_typedefs(KX90_Session* session) { return session ? 1 : 0; }

KX90_Library* LMI_OpenLibrary(KX90_Storage*, const char* path, int mode) {
  if (!path) return nullptr;
  const std::wstring wide = Wide(path);
  // Asked before opening, so that a library of another form is refused with null. A mode other
  // than KX90_MODE_WRITE opens for reading.
  if (KcLibGetForm(nullptr, wide.c_str()) != KC_LIB_FORM_SINGLE_BYTE) return nullptr;
  KCLIB handle = KcLibOpen(nullptr, wide.c_str(), mode == KX90_MODE_WRITE ? KC_LIB_READWRITE : KC_LIB_READ, 0);
  if (!handle) return nullptr;
  auto* library = new (std::nothrow) KX90_Library;
  if (!library) {
    // No object took over the handle, so it is closed here.
    KcLibClose(handle);
    return nullptr;
  }
  library->handle = handle;
  return library;
}

int LMI_CreateLibrary(KX90_Storage*, const char* path, const char* comment) {
  if (!path) return -1;
  // Wide turns a null comment into an empty one.
  return KcLibCreateEx(nullptr, Wide(path).c_str(), Wide(comment).c_str(), KC_LIB_FORM_SINGLE_BYTE);
}

int LMI_CloseLibrary(KX90_Library* library) {
  if (!library) return -1;
  const int result = KcLibClose(library->handle);
  // The object goes whatever the close answered, so the caller must not use the pointer again,
  // even after an error.
  delete library;
  return result;
}

int LMI_LibraryInformation(KX90_Library* library, char* comment, int size) {
  if (!library || !comment || size < 1) return -1;
  KcLibInfo info{};
  const int result = KcLibGetInfo(library->handle, &info);
  // After an error the buffer gets an empty text, so it can be read in either case.
  const std::string text = result == 0 ? Narrow(info.comment) : std::string();
  // Leaves one byte for the terminator: with a size of 5, "library" becomes "libr" and the zero
  // lands at index 4.
  const size_t n = text.copy(comment, static_cast<size_t>(size - 1));
  comment[n] = '\0';
  return result;
}

int LMI_ListEntriesExtended(KX90_Library* library, const char* pattern, KX90_ListProc callback, void* data) {
  if (!library || !pattern) return -1;
  // It may live on the stack because the enumeration is over when the call returns.
  Listing listing{callback, data};
  return KcLibEnumEntriesMatching(library->handle, Wide(pattern).c_str(), ListOne, &listing);
}

int LMI_OpenEntry(KX90_Library* library, const char* name, int mode, const KX90_EntryRecord* description) {
  if (!library || !name) return -1;
  // Only the comment and the time are taken from the description; the entry's name comes from the
  // argument. Without a description the library engine gets null.
  KcLibEntryRecord record{};
  if (description) {
    const std::wstring comment = Wide(description->comment);
    comment.copy(record.comment, 255);
    record.time = description->time;
  }
  return KcLibEntryOpen(library->handle, Wide(name).c_str(), mode == KX90_MODE_WRITE ? KC_LIB_READWRITE : KC_LIB_READ,
                        description ? &record : nullptr);
}

int LMI_CloseEntry(KX90_Library* library) { return library ? KcLibEntryClose(library->handle) : -1; }

// The open entry belongs to the library handle, so LMI_OpenEntry has to come first and
// LMI_CloseEntry last.
int LMI_ReadEntry(KX90_Library* library, void* buffer, uint32_t count) {
  return library ? KcLibEntryRead(library->handle, buffer, count) : -1;
}

int LMI_WriteEntry(KX90_Library* library, const void* data, uint32_t count) {
  return library ? KcLibEntryWrite(library->handle, data, count) : -1;
}

}  // extern "C"
