// Conversion of libraries between the single-byte form of the earlier release and the
// current Unicode form: whole libraries entry by entry through the earlier run time
// (kxruntime90, loaded by name), the application rebuilt over the converted libraries,
// the ordered compile list of converted libraries, and the listing of an older library's
// entries into "~~talListEntries.txt".
#include <windows.h>

#include <cwchar>
#include <ctime>
#include <string>
#include <vector>

#include "kxcommon/kc_datetime.h"
#include "kxcommon/kc_format.h"
#include "kxcommon/kc_lib.h"
#include "kxcompiler/kxcompiler.h"
#include "kxdevcore/kxdevcore_convert.h"
#include "kxdevcore/kxdevcore_migrate.h"
#include "kxruntime/rt_class.h"
#include "kxruntime/rt_rebuild.h"
#include "kxruntime/rt_session.h"
#include "kxruntime90.h"
#include "module/dv_module.h"
#include "profile/profile_internal.h"

namespace {

// Rewrites libraries of one form in the other, one entry at a time: bodies pass through
// EntryToCurrent or EntryToOlder into a work file beside the target, and Replace moves that file
// over the target once it is whole. The exported conversions each create a Runtime90, open a
// storage with begin and must call end before the Runtime90 goes out of scope and unloads its DLL.
// An import also maps the classes of the sources to the targets and has the compiler rebuild them.
// The dialog procedures gather the paths, call the import or the export and show the outcome.
std::wstring Wide(const char* text, size_t length) {
  if (!text || length == 0) return {};
  // The first call counts the characters and the second fills them. The length is passed
  // explicitly, so no terminator is needed or counted, and a failed count gives an empty string.
  const int n = MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(length), nullptr, 0);
  std::wstring out(static_cast<size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0) MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(length), out.data(), n);
  return out;
}
std::wstring Wide(const char* text) { return text ? Wide(text, strlen(text)) : std::wstring(); }

// The reverse of Wide, with the same two calls. A character that the ANSI code page lacks becomes
// the system's default character, so a trip through Narrow and back can lose text.
std::string Narrow(const wchar_t* text, size_t length) {
  if (!text || length == 0) return {};
  const int n = WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
  if (n > 0) WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(length), out.data(), n, nullptr, nullptr);
  return out;
}
std::string Narrow(const std::wstring& text) { return Narrow(text.c_str(), text.size()); }

// The earlier run time's entry points, bound by name.
struct Runtime90 {
  // Must stay the first member: members are initialized in the order of their declaration, and
  // each Get below reads this handle. Without the DLL every pointer is null and complete() is
  // false.
  HMODULE module = LoadLibraryW(L"kxruntime90.dll");
  template <class F>
  F Get(const char* name) const {
    return module ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
  }
  kxstg_begin_allocflags_fn begin = Get<kxstg_begin_allocflags_fn>("kxstg_begin_allocflags");
  kxstg_end_fn end = Get<kxstg_end_fn>("kxstg_end");
  FN_RuntimeCreateMinimum_fn createMinimum = Get<FN_RuntimeCreateMinimum_fn>("FN_RuntimeCreateMinimum");
  FN_RuntimeDestroyMinimum_fn destroyMinimum = Get<FN_RuntimeDestroyMinimum_fn>("FN_RuntimeDestroyMinimum");
  ob_build_ordered_compile_list_fn buildList = Get<ob_build_ordered_compile_list_fn>("ob_build_ordered_compile_list");
  ob_free_ordered_compile_list_fn freeList = Get<ob_free_ordered_compile_list_fn>("ob_free_ordered_compile_list");
  LMI_OpenLibrary_fn openLibrary = Get<LMI_OpenLibrary_fn>("LMI_OpenLibrary");
  LMI_CloseLibrary_fn closeLibrary = Get<LMI_CloseLibrary_fn>("LMI_CloseLibrary");
  LMI_LibraryInformation_fn information = Get<LMI_LibraryInformation_fn>("LMI_LibraryInformation");
  LMI_ListEntriesExtended_fn list = Get<LMI_ListEntriesExtended_fn>("LMI_ListEntriesExtended");
  LMI_OpenEntry_fn openEntry = Get<LMI_OpenEntry_fn>("LMI_OpenEntry");
  LMI_CloseEntry_fn closeEntry = Get<LMI_CloseEntry_fn>("LMI_CloseEntry");
  LMI_ReadEntry_fn read = Get<LMI_ReadEntry_fn>("LMI_ReadEntry");
  LMI_CreateLibrary_fn createLibrary = Get<LMI_CreateLibrary_fn>("LMI_CreateLibrary");
  LMI_WriteEntry_fn write = Get<LMI_WriteEntry_fn>("LMI_WriteEntry");
  ob_set_mode_fn setMode = Get<ob_set_mode_fn>("ob_set_mode");
  rt_stop_run_fn stopRun = Get<rt_stop_run_fn>("rt_stop_run");
  ob_set_default_appl_fn setDefault = Get<ob_set_default_appl_fn>("ob_set_default_appl");
  // Unloading makes the bound pointers invalid, so sessions, libraries and storages obtained
  // through them have to be closed while this object still lives.
  ~Runtime90() {
    if (module) FreeLibrary(module);
  }
  Runtime90() = default;
  Runtime90(const Runtime90&) = delete;
  Runtime90& operator=(const Runtime90&) = delete;
  // The conversions test this once, before they open a storage, and can then call each pointer
  // without a check of its own. A function pointer added above belongs in this test too.
  bool complete() const {
    return begin && end && createMinimum && destroyMinimum && buildList && freeList && openLibrary && closeLibrary &&
           information && list && openEntry && closeEntry && read && createLibrary && write && setMode && stopRun &&
           setDefault;
  }
};

bool EndsWith(const std::wstring& name, const wchar_t* suffix) {
  const size_t n = wcslen(suffix);
  return name.size() >= n && _wcsicmp(name.c_str() + name.size() - n, suffix) == 0;
}

// Decides which bodies are recoded as text, by what follows the last dot: an extension that starts
// with "sr" or equals "prj", in either case. "w_main.srw" is text; a name without a dot, or one
// ending in ".pra", is not.
bool IsTextEntry(const std::wstring& name) {
  const size_t dot = name.rfind(L'.');
  if (dot == std::wstring::npos) return false;
  const std::wstring extension = name.substr(dot + 1);
  return _wcsnicmp(extension.c_str(), L"sr", 2) == 0 || _wcsicmp(extension.c_str(), L"prj") == 0;
}

// The application information entry in its older form (337 bytes) and its current one
// (626): the icon, four fonts (10-byte head, face) and two values, field by field.
constexpr size_t kOlderProfile = 337;
// The sum of the field sizes below: 322 bytes of icon, 4 * 74 bytes of fonts and 8 bytes of values
// make 626. The older form has 161 + 4 * 42 + 8 = 337.
constexpr size_t kCurrentProfile = 626;

// Visits the entry's fields in order as visit(older, current, length, text): the field's
// offset in the older and in the current form and its length, in characters for a text
// (single-byte in the older form, wide in the current one, at most length - 1 of them
// kept) and in bytes, the same in both forms, for the others.
template <typename Visit>
void ProfileFields(Visit&& visit) {
  // The icon has 161 characters in both forms, so it takes 161 bytes in the older one and 322 in
  // the current one.
  visit(0, 0, 161, true);
  for (size_t font = 0; font < 4; ++font) {
    // A font takes 10 + 32 = 42 bytes in the older form and 10 + 2 * 32 = 74 in the current one.
    // The second font therefore starts at 203 and at 396.
    const size_t older = 161 + font * 42, current = 322 + font * 74;
    visit(older, current, 10, false);
    visit(older + 10, current + 10, 32, true);
  }
  // The values follow the fourth font: 161 + 4 * 42 = 329 and 322 + 4 * 74 = 618.
  visit(329, 618, 8, false);
}

// Widens the texts and copies the other fields as they are. A body shorter than the older form is
// returned unchanged, because the field offsets would reach past its end.
std::vector<uint8_t> ProfileToCurrent(const std::vector<uint8_t>& older) {
  if (older.size() < kOlderProfile) return older;
  // The zero fill supplies the terminators: the texts are copied without one, and at most length -
  // 1 characters of them.
  std::vector<uint8_t> out(kCurrentProfile, 0);
  ProfileFields([&](size_t from, size_t to, size_t length, bool text) {
    if (!text) {
      memcpy(out.data() + to, older.data() + from, length);
      return;
    }
    const char* start = reinterpret_cast<const char*>(older.data() + from);
    // The field may be filled to its last byte without a terminator, so strnlen keeps the scan
    // inside it.
    const std::wstring wide = Wide(start, strnlen(start, length));
    memcpy(out.data() + to, wide.c_str(), std::min(wide.size(), length - 1) * sizeof(wchar_t));
  });
  return out;
}

// Keeps only what the older form can hold: a body longer than 626 bytes is accepted, and what lies
// beyond its two values is dropped.
std::vector<uint8_t> ProfileToOlder(const std::vector<uint8_t>& current) {
  if (current.size() < kCurrentProfile) return current;
  std::vector<uint8_t> out(kOlderProfile, 0);
  // ProfileFields passes the older offset first in either direction, so the first parameter is the
  // destination here and the source in ProfileToCurrent.
  ProfileFields([&](size_t to, size_t from, size_t length, bool text) {
    if (!text) {
      memcpy(out.data() + to, current.data() + from, length);
      return;
    }
    const auto* start = reinterpret_cast<const wchar_t*>(current.data() + from);
    const std::string narrow = Narrow(start, wcsnlen(start, length));
    memcpy(out.data() + to, narrow.c_str(), std::min(narrow.size(), length - 1));
  });
  return out;
}

// A current entry's body in the older form: texts without their terminator.
std::vector<uint8_t> EntryToOlder(const std::wstring& name, const std::vector<uint8_t>& body) {
  // Tests for at least 626 bytes, not for exactly that many, so that the longer form of the entry
  // with its block is converted as well.
  if (EndsWith(name, L".pra") && body.size() >= kCurrentProfile) return ProfileToOlder(body);
  if (!IsTextEntry(name)) return body;
  const auto* text = reinterpret_cast<const wchar_t*>(body.data());
  // Takes the text up to its first null character, or the whole body when it has none. Dividing by
  // the character size keeps the scan inside the body.
  const std::string narrow = Narrow(text, wcsnlen(text, body.size() / sizeof(wchar_t)));
  return std::vector<uint8_t>(narrow.begin(), narrow.end());
}

// An older entry's body in the current form.
std::vector<uint8_t> EntryToCurrent(const std::wstring& name, const std::vector<uint8_t>& body) {
  // Only a body of exactly 337 bytes is taken for the older profile. Another size passes through
  // unchanged, since a ".pra" name is not a text entry either.
  if (EndsWith(name, L".pra") && body.size() == kOlderProfile) return ProfileToCurrent(body);
  if (!IsTextEntry(name)) return body;
  // Trailing zero bytes are dropped first, so that the terminator added below is the only one.
  // "ab" with one zero byte becomes three wide characters, 6 bytes; an empty text becomes the
  // terminator alone, 2 bytes.
  size_t length = body.size();
  while (length > 0 && body[length - 1] == 0) --length;
  std::wstring text = Wide(reinterpret_cast<const char*>(body.data()), length);
  text.push_back(L'\0');
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  return std::vector<uint8_t>(bytes, bytes + text.size() * sizeof(wchar_t));
}

// A target that is some source itself, by full path.
bool TargetIsASource(const wchar_t* const* sources, const wchar_t* const* targets, int count) {
  // Each target is compared with all the sources, not just with its own: target 0 could be source
  // 1, which would be overwritten before its turn to be read. Full paths make a relative and an
  // absolute spelling of one file compare equal.
  for (int i = 0; i < count; ++i)
    for (int j = 0; j < count; ++j)
      if (_wcsicmp(kxdv::FullPathOf(targets[i]).c_str(), kxdv::FullPathOf(sources[j]).c_str()) == 0) return true;
  return false;
}

// Sources and targets given, and no target that is a source (nothing is deleted then).
bool UsableArguments(const wchar_t* const* sources, const wchar_t* const* targets, int count) {
  // The null checks must come before TargetIsASource, which passes each path on without looking at
  // it.
  if (!sources || !targets || count < 1) return false;
  for (int i = 0; i < count; ++i)
    if (!sources[i] || !targets[i]) return false;
  return !TargetIsASource(sources, targets, count);
}

// Paths in the code page, as the earlier run time takes them.
struct MultiByteList {
  // `which` holds indexes into `paths`, so a part of the sources can be listed. The pointers are
  // taken in a second loop because a growing `names` moves its strings and would leave earlier
  // pointers dangling. They stay valid as long as this object does, so it has to outlive the
  // session call that uses them.
  MultiByteList(const wchar_t* const* paths, const std::vector<int>& which) {
    for (int i : which) names.push_back(Narrow(std::wstring(paths[i])));
    for (const std::string& name : names) pointers.push_back(name.c_str());
  }
  std::vector<std::string> names;
  std::vector<const char*> pointers;
  int count() const { return static_cast<int>(pointers.size()); }
};

std::vector<int> AllOf(int count) {
  std::vector<int> all;
  for (int i = 0; i < count; ++i) all.push_back(i);
  return all;
}

struct EntryName {
  std::string name;
  KX90_EntryRecord record;
};

// Copies the record during the listing. The name goes into a string of its own and the copied
// pointer is cleared, so nothing kept here relies on memory that belongs to the listing.
int CollectEntry(const KX90_EntryRecord* record, void* data) {
  auto* names = static_cast<std::vector<EntryName>*>(data);
  names->push_back({record->name ? record->name : "", *record});
  names->back().record.name = nullptr;
  return 1;
}

// Converts the older library into a new file `work` of the current form: 0, or nonzero.
int ConvertLibrary(const Runtime90& rt, KX90_Storage* storage, const std::wstring& source, const std::wstring& work) {
  KX90_Library* library = rt.openLibrary(storage, Narrow(source).c_str(), KX90_MODE_READ);
  if (!library) return -1;
  char comment[256] = "";
  rt.information(library, comment, sizeof comment);
  std::vector<EntryName> names;
  // A negative count is a failed listing. Zero is accepted and gives a library without entries.
  int result = rt.list(library, ".*", CollectEntry, &names) < 0 ? -1 : 0;
  // A work file left by an interrupted run must not stand in the way of the new library.
  DeleteFileW(work.c_str());
  if (result == 0) result = KcLibCreate(nullptr, work.c_str(), Wide(comment).c_str());
  KCLIB target = result == 0 ? KcLibOpen(nullptr, work.c_str(), KC_LIB_READWRITE, 0) : nullptr;
  if (!target && result == 0) result = -1;
  for (size_t i = 0; result == 0 && i < names.size(); ++i) {
    const EntryName& entry = names[i];
    std::vector<uint8_t> body;
    if (rt.openEntry(library, entry.name.c_str(), KX90_MODE_READ, nullptr) != 0) {
      result = -1;
      break;
    }
    uint8_t chunk[8192];
    // Gathers the whole body before converting it, because a profile or a text cannot be recoded
    // chunk by chunk: a field or a double-byte character could straddle the 8192-byte boundary.
    for (int n; (n = rt.read(library, chunk, sizeof chunk)) > 0;) body.insert(body.end(), chunk, chunk + n);
    rt.closeEntry(library);
    const std::wstring name = Wide(entry.name.c_str());
    const std::vector<uint8_t> converted = EntryToCurrent(name, body);
    KcLibEntryRecord description{};
    const std::wstring entryComment = Wide(entry.record.comment, strnlen(entry.record.comment, 255));
    // wstring::copy adds no terminator; the zero-initialized description provides it.
    entryComment.copy(description.comment, 255);
    description.time = entry.record.time;
    result = KcLibEntryOpen(target, name.c_str(), KC_LIB_READWRITE, &description);
    // An empty body skips the write and leaves an entry of no bytes. For others, a count that
    // differs from the size requested is a failure.
    if (result == 0 && !converted.empty() &&
        KcLibEntryWrite(target, converted.data(), static_cast<uint32_t>(converted.size())) !=
            static_cast<int>(converted.size()))
      result = -1;
    // A failing close counts as a failure of the entry, just as a failing write does.
    const int closed = result == 0 ? KcLibEntryClose(target) : 0;
    if (result == 0) result = closed;
  }
  // The close can still fail after all entries went well, so it is checked too, but it does not
  // hide an earlier error. The file must be closed before it is deleted below or moved by the
  // caller.
  if (target && KcLibClose(target) != 0 && result == 0) result = -1;
  rt.closeLibrary(library);
  if (result != 0) DeleteFileW(work.c_str());
  return result;
}

// `path` replaced by `work` (one move), so a failure keeps the old file.
bool Replace(const std::wstring& work, const std::wstring& path) {
  // The old target stays in place until the move succeeds. On failure the work file is removed, so
  // no stray file remains beside the target.
  if (MoveFileExW(work.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED)) return true;
  DeleteFileW(work.c_str());
  return false;
}

// Appending to the full target name keeps the work file in the target's folder: "c:\app\a.kxl"
// gives "c:\app\a.kxl.~cv". The move in Replace is then normally a rename within one volume.
std::wstring WorkName(const std::wstring& target) { return target + L".~cv"; }

// Tells whether the import should use the run time's default application: for a null or empty
// name, or for this exact pattern text.
bool BuiltIn(const wchar_t* application) {
  return !application || !*application || wcscmp(application, L".*apl$") == 0;
}

// The pairs of the compile list (source entry, library) with each library replaced by its
// target; false when a class lies in a library that is no source.
bool MapLibraries(std::vector<std::wstring>& texts, const std::wstring& entry, const std::wstring& library,
                  const wchar_t* const* sources, const wchar_t* const* targets, int count) {
  // Compares full paths without regard to case, as the compile list may spell a library
  // differently from the caller. The first matching source wins, and its target is appended before
  // the entry name. RtMakeCompileList later receives the strings in that order, so both have to be
  // pushed together.
  for (int i = 0; i < count; ++i) {
    if (_wcsicmp(kxdv::FullPathOf(sources[i]).c_str(), kxdv::FullPathOf(library.c_str()).c_str()) == 0) {
      texts.push_back(targets[i]);
      texts.push_back(entry);
      return true;
    }
  }
  return false;
}

struct CurrentEntry {
  std::wstring name;
  KcLibEntryRecord record;
};

// Does for the current form what CollectEntry does for the older one: an owned name and a cleared
// pointer in the copied record.
int CollectCurrent(KcLibEntryRecord* record, void* data) {
  auto* names = static_cast<std::vector<CurrentEntry>*>(data);
  names->push_back({record->name ? record->name : L"", *record});
  names->back().record.name = nullptr;
  return 1;
}

// Writes the current library `source` as a new older library `work`: 0, or nonzero.
int ExportLibrary(const Runtime90& rt, KX90_Storage* storage, const std::wstring& source, const std::wstring& work) {
  KCLIB library = KcLibOpen(nullptr, source.c_str(), KC_LIB_READ, 0);
  if (!library) return -1;
  KcLibInfo info{};
  KcLibGetInfo(library, &info);
  std::vector<CurrentEntry> names;
  int result = KcLibEnumEntriesMatching(library, L".*", CollectCurrent, &names) < 0 ? -1 : 0;
  DeleteFileW(work.c_str());
  const std::string workName = Narrow(work);
  // Copied into a string of its own, so that a library without a comment gives an empty text and
  // not a null pointer.
  const std::wstring comment = info.comment ? info.comment : L"";
  // The library has to be created before it can be opened for writing, and a failed creation skips
  // both the opening and the loop.
  if (result == 0) result = rt.createLibrary(storage, workName.c_str(), Narrow(comment).c_str());
  KX90_Library* target = result == 0 ? rt.openLibrary(storage, workName.c_str(), KX90_MODE_WRITE) : nullptr;
  if (!target && result == 0) result = -1;
  for (size_t i = 0; result == 0 && i < names.size(); ++i) {
    std::vector<uint8_t> body;
    if (KcLibEntryOpen(library, names[i].name.c_str(), KC_LIB_READ, nullptr) != 0) {
      result = -1;
      break;
    }
    uint8_t chunk[8192];
    for (int n; (n = KcLibEntryRead(library, chunk, sizeof chunk)) > 0;) body.insert(body.end(), chunk, chunk + n);
    KcLibEntryClose(library);
    const std::vector<uint8_t> converted = EntryToOlder(names[i].name, body);
    KX90_EntryRecord description{};
    const std::string entryComment = Narrow(names[i].record.comment, wcsnlen(names[i].record.comment, 255));
    // One wide character can take two bytes in the code page, so the cap is applied again to the
    // narrow text: 200 double-byte characters give 400 bytes, of which 255 are copied.
    entryComment.copy(description.comment, 255);
    description.time = names[i].record.time;
    const std::string name = Narrow(names[i].name);
    result = rt.openEntry(target, name.c_str(), KX90_MODE_WRITE, &description);
    if (result == 0 && !converted.empty() &&
        rt.write(target, converted.data(), static_cast<uint32_t>(converted.size())) !=
            static_cast<int>(converted.size()))
      result = -1;
    const int closed = result == 0 ? rt.closeEntry(target) : 0;
    if (result == 0) result = closed;
  }
  if (target && rt.closeLibrary(target) != 0 && result == 0) result = -1;
  KcLibClose(library);
  if (result != 0) DeleteFileW(work.c_str());
  return result;
}

// The last "KUL" (or "kul") of the text made "KXL" ("kxl").
std::string OlderApplicationLibrary(std::string library) {
  const size_t upper = library.rfind("KUL"), lower = library.rfind("kul");
  // npos is the largest size_t, so std::max alone would choose it whenever one spelling is
  // missing; the tests before it rule that out. In "C:\KUL\app.kul" the matches are at 3 and 11,
  // the later one wins, and the result is "C:\KUL\app.kxl".
  const size_t at = upper == std::string::npos ? lower : lower == std::string::npos ? upper : std::max(upper, lower);
  if (at != std::string::npos) library.replace(at, 3, library[at] == 'K' ? "KXL" : "kxl");
  return library;
}

}  // namespace

// Writes each source to its target in the older form, then opens a minimal session of the older
// run time over the new files to set the default application. Stops at the first failure, and
// targets replaced before it stay replaced. Returns 0 or nonzero; the last parameter is not used.
KXDVAPI int ExportAsciiKxl(RtSession* session, const wchar_t* const* sources, const wchar_t* const* targets, int count,
                           const wchar_t* application, const wchar_t* applicationLibrary, int* status, int32_t*) {
  if (!session || !UsableArguments(sources, targets, count)) return -1;
  Runtime90 rt;
  // GetModuleHandleW only finds a DLL that is already loaded, so the current run time has to be
  // present in the process before the call.
  if (!rt.complete() || !GetModuleHandleW(L"kxruntime.dll")) return -1;
  // From here on each path must reach rt.end below, so errors are carried in `result` and do not
  // return early.
  KX90_Storage* storage = rt.begin(0, 8194);
  if (!storage) return -1;
  int result = 0;
  for (int i = 0; i < count && result == 0; ++i) {
    const std::wstring work = WorkName(targets[i]);
    result = ExportLibrary(rt, storage, sources[i], work);
    if (result == 0 && !Replace(work, targets[i])) result = -1;
  }
  if (result == 0) {
    // Lists the targets, not the sources: the older run time is to open the single-byte files just
    // written. The list is named so that its strings outlive the session.
    const MultiByteList list(targets, AllOf(count));
    if (KX90_Session* minimal = rt.createMinimum(rt.module, list.pointers.data(), list.count(), storage)) {
      rt.setMode(minimal, 5);
      rt.stopRun(minimal);
      const std::string library =
          OlderApplicationLibrary(Narrow(std::wstring(applicationLibrary ? applicationLibrary : L"")));
      rt.setDefault(minimal, library.c_str(), Narrow(std::wstring(application ? application : L"")).c_str());
      rt.destroyMinimum(minimal);
    } else {
      result = -1;
    }
  }
  if (status) *status = 0;
  rt.end(storage);
  return result;
}

// Receives progress from the rebuild during ImportAsciiKxl. ConvertDialog stores its window in
// caller[1]; 32 bits are enough because Windows keeps window handles within 32 significant bits,
// also in a 64-bit process. Codes outside 0 to 4, or a missing window, change nothing, and the
// return is 1 in every case.
KXDVAPI int __stdcall ConvertCallback(void* record) {
  auto* request = static_cast<cm_rebuild_request*>(record);
  if (!request) return 1;
  const HWND dialog = reinterpret_cast<HWND>(static_cast<uintptr_t>(request->caller[1]));
  if (request->code < 0 || request->code > 4 || !dialog) return 1;
  const std::wstring text = kxdv::ProgressText(request);
  SetDlgItemTextW(dialog, 109, text.c_str());
  return 1;
}

// Works in three stages: bring each source to its target, converted or copied; collect the classes
// of the sources in compile order, mapped to the targets; rebuild them with the compiler. The two
// kinds of source need separate compile lists, since each run time reads its own form. The
// rebuild's outcome arrives in `status` and not in the return value, so a caller has to look at
// both.
KXDVAPI int ImportAsciiKxl(RtSession* session, const wchar_t* const* sources, const wchar_t* const* targets, int count,
                           const wchar_t* application, const wchar_t* applicationLibrary, int* status,
                           int32_t* progress) {
  // A library is never converted onto itself: nothing is deleted.
  if (!session || !UsableArguments(sources, targets, count)) return -1;
  Runtime90 rt;
  if (!rt.complete() || !GetModuleHandleW(L"kxruntime.dll")) return -1;
  KX90_Storage* storage = rt.begin(0, 8194);
  if (!storage) return -1;
  int result = 0;
  // Indexes into `sources`, sorted by how the file was brought over; they decide which run time
  // lists its classes.
  std::vector<int> current, converted;
  for (int i = 0; i < count && result == 0; ++i) {
    const std::wstring work = WorkName(targets[i]);
    // A result of 1 selects the conversion. With any other result the file is copied as it is.
    if (KcLibCheckFile(nullptr, sources[i]) == 1) {
      result = ConvertLibrary(rt, storage, sources[i], work);
      if (result == 0 && !Replace(work, targets[i])) result = -1;
      if (result == 0) converted.push_back(i);
    } else {
      // The copy also goes through a work file, so that a copy broken off halfway does not damage
      // an existing target.
      if (!CopyFileW(sources[i], work.c_str(), FALSE) || !Replace(work, targets[i])) result = -1;
      if (result == 0) current.push_back(i);
    }
  }
  std::vector<std::wstring> texts;
  // Turns false on a failed copy or conversion, on a class from a library outside the sources, or
  // without a minimal session; later stages, the rebuild among them, are then skipped.
  bool complete = result == 0;
  if (complete && !current.empty()) {
    std::vector<const wchar_t*> list;
    for (int i : current) list.push_back(sources[i]);
    // The current run time lists the classes from the sources that were copied, so the session's
    // library list is pointed at them for this step and changed to the targets before the rebuild.
    RtSetLibraryList(session, list.data(), static_cast<int>(list.size()));
    RtSetDefaultApplication(session, L"kxruntime.dll", L"__kx_default_application");
    int items = 0, flags = 0;
    cm_compile_list_item* compile = RtAllocGroupMemory(session, 1, &items, &flags);
    for (int i = 0; i < items && complete; ++i)
      complete = MapLibraries(texts, compile[i].entry, compile[i].library, sources, targets, count);
    if (compile) RtFreeGroupMemory(session, compile, items);
  }
  if (complete && !converted.empty()) {
    // Only the converted sources are listed, since the older run time cannot be given a library of
    // the current form.
    const MultiByteList list(sources, converted);
    KX90_Session* minimal = rt.createMinimum(rt.module, list.pointers.data(), list.count(), storage);
    if (!minimal) {
      result = -1;
      complete = false;
    } else {
      int items = 0;
      KX90_CompileItem* compile = rt.buildList(minimal, 1, &items);
      for (int i = 0; i < items && complete; ++i)
        complete = MapLibraries(texts, Wide(compile[i].name), Wide(compile[i].library), sources, targets, count);
      // The list was built in the minimal session, so it is freed before that session is
      // destroyed.
      rt.freeList(minimal, compile, items);
      rt.destroyMinimum(minimal);
    }
  }
  if (complete) {
    // Replaces the list of sources set above. The compile list must be made over the targets,
    // because those are the libraries to be rebuilt.
    RtSetLibraryList(session, targets, count);
    if (BuiltIn(application)) RtSetDefaultApplication(session, L"kxruntime.dll", L"__kx_default_application");
    else RtSetDefaultApplication(session, applicationLibrary ? applicationLibrary : L"", application);
    // The compiler is loaded only when there is something to rebuild, and its function is found by
    // name. The pointer may be used only until the FreeLibrary below.
    HMODULE compiler = LoadLibraryW(L"kxcompiler.dll");
    auto rebuild = compiler ? reinterpret_cast<decltype(&cm_rebuild_from_compile_list)>(
                                  reinterpret_cast<void*>(GetProcAddress(compiler, "cm_rebuild_from_compile_list")))
                            : nullptr;
    if (!rebuild) {
      // A code of its own, apart from the -1 of the other failures: the DLL or its entry point was
      // not found, although the targets have already been written.
      result = -23;
    } else {
      std::vector<const wchar_t*> pointers;
      for (const std::wstring& text : texts) pointers.push_back(text.c_str());
      int items = 0;
      // Two strings make one item, so three classes in `texts` are six pointers and a count of 3.
      // `texts` must not change while `pointers` is in use.
      cm_compile_list_item* compile =
          RtMakeCompileList(session, pointers.data(), static_cast<int>(texts.size() / 2), &items);
      int rebuilt = 0;
      if (status) *status = 0;
      // Clears the errors of an earlier compilation, so that those listed afterwards belong to
      // this rebuild.
      if (auto* context = static_cast<cm_context*>(RtGetSessionCompiler(session))) cm_free_error_list(context);
      // `rebuilt` takes the status when the caller passes no place for it. `progress` is really a
      // cm_rebuild_request, passed as int32_t* by the dialog; with null the rebuild gets no
      // request record.
      if (items > 0)
        rebuild(session, 2, reinterpret_cast<cm_rebuild_request*>(progress), status ? status : &rebuilt, compile, items,
                3);
      if (compile) RtFreeGroupMemory(session, compile, items);
    }
    if (compiler) FreeLibrary(compiler);
  }
  rt.end(storage);
  return result;
}

// Converts every source without testing its form and returns the ordered compile list as text
// pairs, leaving any rebuild to the caller. The strings belong to this module, so the caller must
// not free them and has to copy what it needs beyond the next call.
KXDVAPI wchar_t** ConvertAsciiKxls(RtSession* session, const wchar_t* const* sources, const wchar_t* const* targets,
                                   int count, const wchar_t*, const wchar_t*, int*, int32_t*, int* outCount) {
  // Set first, so that the early returns with null also report zero pairs.
  if (outCount) *outCount = 0;
  if (!session || !outCount || !UsableArguments(sources, targets, count)) return nullptr;
  Runtime90 rt;
  if (!rt.complete()) return nullptr;
  KX90_Storage* storage = rt.begin(0, 8194);
  if (!storage) return nullptr;
  bool ok = true;
  for (int i = 0; i < count && ok; ++i) {
    const std::wstring work = WorkName(targets[i]);
    ok = ConvertLibrary(rt, storage, sources[i], work) == 0 && Replace(work, targets[i]);
  }
  // The pairs live in the module's own block until the next call.
  static std::vector<std::wstring> texts;
  // Points into the strings of `texts`, so both are cleared and refilled together.
  static std::vector<wchar_t*> pointers;
  texts.clear();
  pointers.clear();
  if (ok) {
    // Lists the sources, which are still in the older form that this run time reads.
    const MultiByteList list(sources, AllOf(count));
    if (KX90_Session* minimal = rt.createMinimum(rt.module, list.pointers.data(), list.count(), storage)) {
      int items = 0;
      KX90_CompileItem* compile = rt.buildList(minimal, 1, &items);
      for (int i = 0; i < items; ++i) {
        // The entry name comes first and its library second, the reverse of the order in
        // MapLibraries. The library is the source as the older run time names it, not the target.
        texts.push_back(Wide(compile[i].name));
        texts.push_back(Wide(compile[i].library));
      }
      rt.freeList(minimal, compile, items);
      rt.destroyMinimum(minimal);
    }
  }
  rt.end(storage);
  // Taken only after the last push_back, since growth of `texts` would move the strings. Five
  // classes give ten pointers and a count of 5.
  for (std::wstring& text : texts) pointers.push_back(text.data());
  *outCount = static_cast<int>(texts.size() / 2);
  return pointers.empty() ? nullptr : pointers.data();
}

// Writes one line for each matching entry to a file in the temporary folder. Returns 1 once that
// file has been created, even with no lines in it, and 0 when the arguments, the older run time,
// the storage or the file fail.
KXDVAPI int fListAnsiEntries(RtSession*, const wchar_t* library, const wchar_t* pattern) {
  if (!library || !pattern) return 0;
  Runtime90 rt;
  if (!rt.complete()) return 0;
  KX90_Storage* storage = rt.begin(0, 8194);
  if (!storage) return 0;
  wchar_t folder[MAX_PATH + 1] = L"";
  GetTempPathW(MAX_PATH + 1, folder);
  // GetTempPathW ends the folder with a backslash, so the name is appended directly. The fixed
  // name means that each call replaces the listing before it.
  const std::wstring path = std::wstring(folder) + L"~~talListEntries.txt";
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    rt.end(storage);
    return 0;
  }
  // Both formats are compiled once here and reused for every entry.
  wchar_t general[256], clock[256];
  KcFormatCompileDateTime(general, L"[GENERAL]", 256);
  KcFormatCompileDateTime(clock, L"hh:mm:ss", 256);
  std::vector<EntryName> names;
  if (KX90_Library* handle = rt.openLibrary(storage, Narrow(std::wstring(library)).c_str(), KX90_MODE_READ)) {
    rt.list(handle, Narrow(std::wstring(pattern)).c_str(), CollectEntry, &names);
    rt.closeLibrary(handle);
  }
  for (const EntryName& entry : names) {
    std::wstring name = Wide(entry.name.c_str());
    // Cuts at the first dot. find gives npos for a name without one, and the minimum then keeps
    // the whole name, because resize must not be handed npos.
    name.resize(std::min(name.find(L'.'), name.size()));
    const time_t stamp = entry.record.time;
    tm local{};
    localtime_s(&local, &stamp);
    // The fields go over as struct tm counts them, years from 1900 and months from 0: 15 March
    // 2004 is passed as 104, 2, 15.
    KcDateTime value{0,
                     static_cast<int16_t>(local.tm_year),
                     static_cast<uint8_t>(local.tm_mon),
                     static_cast<uint8_t>(local.tm_mday),
                     static_cast<uint8_t>(local.tm_hour),
                     static_cast<uint8_t>(local.tm_min),
                     static_cast<uint8_t>(local.tm_sec),
                     0};
    wchar_t date[256] = L"", time[256] = L"";
    KcFormatDateTime(date, 256, general, &value, 0);
    KcFormatDateTime(time, 256, clock, &value, 0);
    const std::wstring line = name + L"\t" + date + L" " + time + L"\t" +
                              Wide(entry.record.comment, strnlen(entry.record.comment, 255)) + L"\r\n";
    DWORD written = 0;
    // The line is written as UTF-16 without a byte order mark, and the byte count is twice the
    // number of characters.
    WriteFile(file, line.data(), static_cast<DWORD>(line.size() * sizeof(wchar_t)), &written, nullptr);
  }
  CloseHandle(file);
  rt.end(storage);
  return 1;
}

namespace {

// The libraries of the edit's text: split at ";", runs of ";", CR and LF skipped.
std::vector<std::wstring> SplitLibraries(const std::wstring& text) {
  // Only ";" separates two libraries; a line break is removed just at the ends of a piece.
  // "a.kul;\r\nb.kul \r\n" gives "a.kul" and "b.kul", while two names on separate lines without
  // ";" stay one piece.
  std::vector<std::wstring> libraries;
  size_t at = 0;
  while (at < text.size()) {
    at = text.find_first_not_of(L";\r\n", at);
    if (at == std::wstring::npos) break;
    const size_t stop = std::min(text.find(L';', at), text.size());
    std::wstring library = text.substr(at, stop - at);
    while (!library.empty() && (library.back() == L'\r' || library.back() == L'\n' || library.back() == L' '))
      library.pop_back();
    if (!library.empty()) libraries.push_back(library);
    // Always moves forward: the character at the old position was not a ";", so `stop` lies beyond
    // it.
    at = stop;
  }
  return libraries;
}

// A dot counts only after the last separator. In "C:\app.v2\main" the dot is at 6 and the
// backslash at 9, so the extension is appended and the folder name is not cut.
std::wstring WithExtension(const std::wstring& path, const wchar_t* extension) {
  const size_t slash = path.find_last_of(L"\\/:");
  const size_t dot = path.rfind(L'.');
  const bool hasExtension = dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash);
  return (hasExtension ? path.substr(0, dot) : path) + extension;
}

// The last "KXL" (or "kxl") of the text made "KUL" ("kul").
std::wstring EarlierApplicationLibrary(std::wstring library) {
  const size_t upper = library.rfind(L"KXL"), lower = library.rfind(L"kxl");
  // Chooses the later match as OlderApplicationLibrary does, with npos excluded before std::max.
  // "C:\KXL\app.kxl" becomes "C:\KXL\app.kul", and a text without either spelling is returned
  // unchanged.
  const size_t at = upper == std::wstring::npos ? lower : lower == std::wstring::npos ? upper : std::max(upper, lower);
  if (at != std::wstring::npos) library.replace(at, 3, library[at] == L'K' ? L"KUL" : L"kul");
  return library;
}

}  // namespace

namespace {

// A nonzero status of a conversion: the errors (2) or the end of the output; the
// compiler's error list freed.
void ShowStatus(SyIdeContext* context, int status) {
  if (status == 2) SyShowBuildErrors(context);
  else SyEndBuildOutput(context);
  // The list is freed last, after the errors have been shown.
  if (context->compiler) cm_free_error_list(static_cast<cm_context*>(context->compiler));
}

// The libraries written back to the single-byte form with the application of the
// context's record, a progress record without a function.
void ExportToOlder(SyIdeContext* context, const std::vector<std::wstring>& sources,
                   const std::vector<std::wstring>& targets) {
  const auto* application = static_cast<const KxAppInfo*>(context->application);
  std::vector<const wchar_t*> from, to;
  // Needs one target for each source, in the same order. The pointers refer to the callers'
  // strings, which outlive the call.
  for (size_t i = 0; i < sources.size(); ++i) {
    from.push_back(sources[i].c_str());
    to.push_back(targets[i].c_str());
  }
  cm_rebuild_request progress{};
  int status = 0;
  // Without an application record both names are null, and the export uses empty texts for them.
  ExportAsciiKxl(context->session, from.data(), to.data(), static_cast<int>(from.size()),
                 application ? application->name : nullptr, application ? application->library : nullptr, &status,
                 reinterpret_cast<int32_t*>(&progress));
  if (status != 0) ShowStatus(context, status);
}

}  // namespace

namespace {

// Dialog 103 in both directions: to the current form, or (`older`) back to the
// single-byte form.
INT_PTR ConvertDialog(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam, bool older) {
  // The pointer is null until WM_INITDIALOG has bound the record, and Windows sends some messages
  // before that one, so later cases have to allow for null.
  auto* record = reinterpret_cast<KxMigrateRecord*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG: {
      record = kxdv::BindMigrateRecord(dialog, lparam);
      if (!record) return TRUE;
      SyIdeContext* context = record->context;
      const auto* application = static_cast<const KxAppInfo*>(context->application);
      // Zero-filled, and at most 259 characters are copied, so the text stays terminated.
      wchar_t library[260] = L"";
      if (!older) ProfileGetAppLib(context, library);
      else if (application) wcsncpy(library, application->library, 259);
      // The trailing ";" and line break let the user type or add the next library straight away.
      // Without a library the edit starts empty.
      const std::wstring text = library[0] ? std::wstring(library) + L";\r\n" : std::wstring();
      if (older && context->session) {
        // With locks beside the application, the list of libraries can be neither edited nor
        // extended; the prefilled one remains.
        if (kxdv::LocksBesideApplication(context) > 0) {
          EnableWindow(GetDlgItem(dialog, 108), FALSE);
          EnableWindow(GetDlgItem(dialog, 106), FALSE);
        }
      }
      SetDlgItemTextW(dialog, 108, text.c_str());
      // Puts the caret behind the prefilled text, so that typing adds to it.
      SendDlgItemMessageW(dialog, 108, EM_SETSEL, text.size(), text.size());
      ShowWindow(GetDlgItem(dialog, 107), SW_HIDE);
      return TRUE;
    }
    case WM_CTLCOLORSTATIC:
      return kxdv::WarningTextColors(dialog, 104, wparam, lparam);
    case WM_COMMAND: {
      if (!record) return FALSE;
      SyIdeContext* context = record->context;
      switch (LOWORD(wparam)) {
        case IDOK: {
          const std::wstring text = kxdv::WindowText(GetDlgItem(dialog, 108));
          // Too little text for a name, or nothing but separators in the check below, leaves the
          // dialog open as if OK had not been pressed.
          if (text.size() < 2) return TRUE;
          const std::vector<std::wstring> sources = SplitLibraries(text);
          if (sources.empty()) return TRUE;
          std::vector<std::wstring> targets;
          for (const std::wstring& source : sources) targets.push_back(WithExtension(source, L".kxl"));
          // The work runs inside this message handler, so the controls are disabled before it
          // starts, to keep a second OK or a changed list from coming in while progress is shown.
          for (int id : {IDOK, 105, 106, 107}) EnableWindow(GetDlgItem(dialog, id), FALSE);
          EnableMenuItem(GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
          // The OK button had the focus and is now disabled; a disabled window would leave the
          // dialog without keyboard input.
          SetFocus(GetDlgItem(dialog, IDCANCEL));
          if (older) {
            ExportToOlder(context, sources, targets);
            EndDialog(dialog, IDOK);
            return TRUE;
          }
          wchar_t name[256] = L"", library[260] = L"";
          ProfileGetAppName(context, name);
          ProfileGetAppLib(context, library);
          const std::wstring earlier = EarlierApplicationLibrary(library);
          std::vector<const wchar_t*> from, to;
          for (size_t i = 0; i < sources.size(); ++i) {
            from.push_back(sources[i].c_str());
            to.push_back(targets[i].c_str());
          }
          // Lives on the stack, which is enough because the import returns only after the rebuild.
          // caller[1] is the window that ConvertCallback reads back.
          cm_rebuild_request progress{};
          progress.caller[0] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(context));
          progress.caller[1] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(dialog));
          progress.callback = reinterpret_cast<cm_rebuild_callback>(ConvertCallback);
          int status = 0;
          const int result = ImportAsciiKxl(context->session, from.data(), to.data(), static_cast<int>(from.size()),
                                            name, earlier.c_str(), &status, reinterpret_cast<int32_t*>(&progress));
          // Tested before `result`, because errors of the rebuild come back in `status` while the
          // import itself still returns 0.
          if (status != 0) {
            ShowStatus(context, status);
            EndDialog(dialog, IDCANCEL);
            return TRUE;
          }
          if (result != 0) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
          }
          std::wstring path;
          // Each target is followed by ";", also the last: "a.kxl;b.kxl;". The application's
          // library and path are stored only after these checks, so a failed import leaves the
          // profile as it was.
          for (const std::wstring& target : targets) path += target + L";";
          ProfilePutAppLib(context, earlier.c_str());
          ProfilePutPath(context, earlier.c_str(), name, path.c_str());
          EndDialog(dialog, IDOK);
          return TRUE;
        }
        case IDCANCEL:
          EndDialog(dialog, IDCANCEL);
          return TRUE;
        case 105:
          SyShowHelp(context, older ? 558 : 557);
          return TRUE;
        case 106: {
          int ok = 0;
          // LibList works on the edit itself, so its outcome in `ok` needs no handling here.
          LibList(context, older ? 8 : 2, dialog, GetDlgItem(dialog, 108), nullptr, &ok);
          return TRUE;
        }
        default:
          return FALSE;
      }
    }
    default:
      return FALSE;
  }
}

}  // namespace

KXDVAPI INT_PTR CALLBACK ConvertToWCSProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  return ConvertDialog(dialog, message, wparam, lparam, false);
}

KXDVAPI INT_PTR CALLBACK ConvertToMCSProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  return ConvertDialog(dialog, message, wparam, lparam, true);
}

namespace {

// The entries of an older library matching the pattern: names and comments.
std::vector<std::pair<std::string, std::string>> OlderEntries(const std::wstring& library, const std::string& pattern) {
  // The result carries a marker in front: an empty vector means that the library did not open, one
  // element that it opened without a match, and n + 1 elements that n entries matched. Callers
  // must read real entries from index 1.
  std::vector<std::pair<std::string, std::string>> entries;
  Runtime90 rt;
  // Checks just the five functions used here and not complete(), so a listing works even where one
  // needed only for conversions is absent.
  if (!rt.begin || !rt.end || !rt.openLibrary || !rt.closeLibrary || !rt.list) return entries;
  KX90_Storage* storage = rt.begin(0, 8194);
  if (!storage) return entries;
  if (KX90_Library* handle = rt.openLibrary(storage, Narrow(library).c_str(), KX90_MODE_READ)) {
    rt.list(
        handle, pattern.c_str(),
        [](const KX90_EntryRecord* record, void* data) {
          auto* list = static_cast<std::vector<std::pair<std::string, std::string>>*>(data);
          if (record && record->name)
            list->emplace_back(record->name, std::string(record->comment, strnlen(record->comment, 255)));
          return 0;
        },
        &entries);
    rt.closeLibrary(handle);
    entries.insert(entries.begin(), {std::string(), std::string()});  // marks the library as opened
  }
  rt.end(storage);
  return entries;
}

std::wstring ListText(HWND list, LRESULT index) {
  const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, index, 0);
  if (length == LB_ERR) return {};
  // One more character than the reported length, for the terminator that LB_GETTEXT writes. The
  // text is cut back at its terminator below, since the reported length may be larger than the
  // real one.
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  SendMessageW(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
  text.resize(wcslen(text.c_str()));
  return text;
}

}  // namespace

// Fills the dialog's list with the names of the library's entries that match the suffix, cut
// before their last dot. Returns 1 whenever the library opened, also when no entry matched, and 0
// when it did not.
KXDVAPI int ConvertEnumEntries(void*, HWND dialog, const wchar_t* library, const wchar_t* suffix) {
  if (!dialog || !library) return 0;
  HCURSOR cursor = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  const auto entries = OlderEntries(library, ".*" + Narrow(std::wstring(suffix ? suffix : L"")) + "$");
  HWND list = GetDlgItem(dialog, 10058);
  for (size_t i = 1; i < entries.size(); ++i) {
    const std::wstring name = Wide(entries[i].first.c_str());
    const size_t dot = name.rfind(L'.');
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.substr(0, dot).c_str()));
  }
  // LB_SETCURSEL sends no LBN_SELCHANGE, so the edit is filled here by hand. The text is read back
  // from the list because a sorted list may show another entry first.
  if (entries.size() > 1) {
    SendMessageW(list, LB_SETCURSEL, 0, 0);
    SetDlgItemTextW(dialog, 10056, ListText(list, 0).c_str());
  }
  SetCursor(cursor);
  return entries.empty() ? 0 : 1;
}

// Reacts to a new selection only: copies the name to the edit and looks up the comment of that one
// entry in the older library. Returns 1 when a selection was handled, otherwise 0.
KXDVAPI int ConvertUpdateDialog(void*, HWND dialog, int code, LPARAM) {
  if (!dialog || code != LBN_SELCHANGE) return 0;
  HWND list = GetDlgItem(dialog, 10058);
  const LRESULT selected = SendMessageW(list, LB_GETCURSEL, 0, 0);
  if (selected == LB_ERR) return 0;
  const std::wstring name = ListText(list, selected);
  wchar_t edit[260] = L"";
  GetDlgItemTextW(dialog, 10056, edit, 260);
  // An edit that differs only in case is left as it stands.
  if (_wcsicmp(edit, name.c_str()) != 0) SetDlgItemTextW(dialog, 10056, name.c_str());
  const std::wstring library = ListText(GetDlgItem(dialog, 10070), 0);
  // The entry's name as a pattern: every character but letters and digits escaped.
  std::string pattern = "^";
  // Without the escapes a dot in the name would match any character and could bring up another
  // entry. "w_main" becomes "^w\_main\.sra", and the "$" added below makes the whole name match.
  for (char c : Narrow(name + L".sra")) {
    if (!isalnum(static_cast<unsigned char>(c))) pattern += '\\';
    pattern += c;
  }
  const auto entries = OlderEntries(library, pattern + "$");
  // More than one element means a match behind the marker; otherwise the comment field is cleared,
  // so that it does not show the entry selected before.
  SetDlgItemTextW(dialog, 10023, entries.size() > 1 ? Wide(entries[1].second.c_str()).c_str() : L"");
  return 1;
}

namespace {

INT_PTR RunConvertDialog(HWND owner, void* record, DLGPROC procedure) {
  SyIdeContext* context = SyGetIdeContext();
  // Stands in when the caller passes no record. It can live on this stack because DialogBoxParamW
  // returns only after the dialog has closed.
  KxMigrateRecord made{};
  auto* dialogRecord = static_cast<KxMigrateRecord*>(record);
  if (!dialogRecord) {
    // Without a record and without an IDE context there is nothing to convert for, so the caller
    // sees the same result as for a cancelled dialog.
    if (!context) return IDCANCEL;
    made.context = context;
    made.pool = context->pool;
    dialogRecord = &made;
  }
  if (!owner && dialogRecord->context) owner = dialogRecord->context->mainWindow;
  HCURSOR cursor = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  // Both directions share template 103 from this module; only the dialog procedure differs. The
  // record travels in lparam to WM_INITDIALOG, where it is bound to the window.
  const INT_PTR result =
      DialogBoxParamW(kxdv::Module(), MAKEINTRESOURCEW(103), owner, procedure, reinterpret_cast<LPARAM>(dialogRecord));
  SetCursor(cursor);
  return result;
}

}  // namespace

KXDVAPI INT_PTR ConvertToWCS(HWND owner, void* record) { return RunConvertDialog(owner, record, ConvertToWCSProc); }

KXDVAPI INT_PTR ConvertToMCS(HWND owner, void* record) { return RunConvertDialog(owner, record, ConvertToMCSProc); }
