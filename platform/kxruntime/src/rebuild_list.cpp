// The compile lists of an application rebuild, compiled-entry resets, and the session's
// rebuild flags and library marks.
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "kxruntime/rt_rebuild.h"
#include "rt_internal.h"

namespace {

// Source entry letters and the object extensions they stand for.
struct Letter {
  wchar_t letter;
  const wchar_t* object;
};
constexpr Letter kLetters[] = {{L'a', L"apl"}, {L'd', L"gvo"}, {L'f', L"fun"}, {L'j', L"jjj"},
                               {L'm', L"men"}, {L'p', L"pip"}, {L'q', L"qry"}, {L's', L"str"},
                               {L'u', L"udo"}, {L'w', L"win"}, {L'x', L"xxy"}};

struct Item {
  std::wstring library, entry;
};

int Collect(KcLibEntryRecord* record, void* data) {
  static_cast<std::vector<std::wstring>*>(data)->push_back(record->name);
  return 1;
}

// Every object source entry of the session's libraries, in list order, each as its
// source name or (objects) its object entry name.
std::vector<Item> Walk(RtSession* session, bool objects) {
  std::vector<Item> items;
  for (const std::wstring& library : session->libraries) {
    KCLIB lib = KcLibOpen(session->pool, library.c_str(), KC_LIB_READ, 0);
    if (!lib) continue;
    std::vector<std::wstring> names;
    KcLibEnumEntries(lib, L"\\.sr[adfjmpqsuwx]$", Collect, &names);
    KcLibClose(lib);
    for (std::wstring& name : names) {
      if (objects) {
        const wchar_t* object = RtObjectExtensionOfLetter(name.back());
        name.resize(name.size() - 3);
        name += object;
      }
      items.push_back({library, std::move(name)});
    }
  }
  return items;
}

// One pool block: the items, then their texts.
cm_compile_list_item* MakeList(RtSession* session, const std::vector<Item>& items, int* count) {
  std::vector<const wchar_t*> texts;
  for (const Item& item : items) {
    texts.push_back(item.library.c_str());
    texts.push_back(item.entry.c_str());
  }
  return RtMakeCompileList(session, texts.data(), static_cast<int>(items.size()), count);
}

cm_compile_list_item* List(RtSession* session, bool objects, int* count) {
  if (count) *count = 0;
  if (!session || !count) return nullptr;
  try {
    return MakeList(session, Walk(session, objects), count);
  } catch (...) {
    *count = 0;
    return nullptr;
  }
}

}  // namespace

RTAPI cm_compile_list_item* RtAllocGroupMemory(RtSession* session, int, int* count, int* flags) {
  if (flags) *flags = 3;
  return List(session, false, count);
}

RTAPI cm_compile_list_item* RtListBuildObjects(RtSession* session, int* count) { return List(session, true, count); }

RTAPI cm_compile_list_item* RtMakeCompileList(RtSession* session, const wchar_t* const* texts, int count,
                                              int* outCount) {
  if (outCount) *outCount = 0;
  if (!session || !texts || count <= 0 || !outCount) return nullptr;
  size_t chars = 0;
  for (int i = 0; i < 2 * count; ++i) chars += wcslen(texts[i]) + 1;
  const size_t head = static_cast<size_t>(count) * sizeof(cm_compile_list_item);
  auto* block = static_cast<unsigned char*>(KcPoolAlloc(session->pool, head + chars * sizeof(wchar_t), nullptr));
  if (!block) return nullptr;
  auto* list = reinterpret_cast<cm_compile_list_item*>(block);
  auto* text = reinterpret_cast<wchar_t*>(block + head);
  for (int i = 0; i < 2 * count; ++i) {
    const size_t n = wcslen(texts[i]) + 1;
    std::memcpy(text, texts[i], n * sizeof(wchar_t));
    (i % 2 ? list[i / 2].entry : list[i / 2].library) = text;
    text += n;
  }
  *outCount = count;
  return list;
}

RTAPI const wchar_t* RtObjectExtensionOfLetter(wchar_t letter) {
  for (const Letter& l : kLetters)
    if (l.letter == letter) return l.object;
  return nullptr;
}

RTAPI void RtFreeGroupMemory(RtSession* session, cm_compile_list_item* list, int) {
  if (session && list) KcPoolFree(session->pool, list);
}

RTAPI int RtResetCompiledEntry(RtSession* session, const wchar_t* library, const wchar_t* entry) {
  if (!session || !library || !entry) return 0;
  KCLIB lib = KcLibOpen(session->pool, library, KC_LIB_READWRITE, 0);
  if (!lib) return 0;
  if (KcLibEntryFind(lib, entry) == 0) KcLibEntryDelete(lib, entry);
  return KcLibClose(lib) == 0 ? 1 : 0;
}

RTAPI void RtSetRebuildFlags(RtSession* session, uint32_t flags) {
  if (session) session->rebuildFlags = flags;
}

RTAPI uint32_t RtGetRebuildFlags(RtSession* session) { return session ? session->rebuildFlags : 0; }

RTAPI void RtSetLibraryMark(RtSession* session, int index, int mark) {
  if (!session || index < 0 || static_cast<size_t>(index) >= session->libraries.size()) return;
  if (session->libraryMarks.size() < session->libraries.size()) session->libraryMarks.resize(session->libraries.size());
  session->libraryMarks[static_cast<size_t>(index)] = mark;
}

RTAPI int RtGetLibraryMark(RtSession* session, int index) {
  if (!session || index < 0 || static_cast<size_t>(index) >= session->libraryMarks.size() ||
      static_cast<size_t>(index) >= session->libraries.size())
    return 0;
  return session->libraryMarks[static_cast<size_t>(index)];
}
