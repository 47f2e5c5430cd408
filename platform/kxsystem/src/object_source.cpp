// Whether a library object's export text equals its exported source file in the
// library's source folder (the folder the library painter's hooks name: SySetLibraryPainterHooks).
//
// A synchronisation asks this for every source of a library in turn, so the export texts
// of the last library asked about are kept: all its source entries are read at one
// opening, and kept while the library file keeps its size and time of last writing (no
// handle stays open). A name the kept texts lack is read from the library directly.
#include <windows.h>

#include <cwchar>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "kxcommon/kc_codec.h"
#include "kxcommon/kc_file.h"
#include "kxcommon/kc_lib.h"
#include "kxcommon/kc_pool.h"
#include "kxs_internal.h"
#include "kxsystem.h"

namespace {

bool SourceFolder(const wchar_t* library, wchar_t* folder) {
  const SyLibraryPainterHooks hooks = kxs::LibraryPainterHooks();
  return hooks.sourceFolder && hooks.sourceFolder(library, folder) == S_OK;
}

// The texts kept are given up past this many characters.
constexpr size_t kKeptCharacters = 4u << 20;

struct KeptTexts {
  std::wstring library;
  FILETIME written{};
  uint64_t size = 0;
  bool tooLarge = false;                       // the texts are not kept: every question reads directly
  std::map<std::wstring, std::wstring> texts;  // source entry -> export text
};

std::mutex g_lock;
KeptTexts g_kept;

bool FileStamp(const wchar_t* path, FILETIME& written, uint64_t& size) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(path, GetFileExInfoStandard, &data)) return false;
  written = data.ftLastWriteTime;
  size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  return true;
}

bool IsSourceEntry(const wchar_t* name) {
  const wchar_t* dot = name ? wcsrchr(name, L'.') : nullptr;
  return dot && wcslen(dot) == 4 && _wcsnicmp(dot + 1, L"sr", 2) == 0;
}

int CollectName(KcLibEntryRecord* record, void* data) {
  if (record && IsSourceEntry(record->name)) static_cast<std::vector<std::wstring>*>(data)->push_back(record->name);
  return 0;
}

// The kept texts of the library, read anew when it changed; false when they cannot be
// kept. Under g_lock.
bool KeepTexts(const wchar_t* library, KCPOOL pool) {
  FILETIME written{};
  uint64_t size = 0;
  if (!FileStamp(library, written, size)) return false;
  if (g_kept.library == library && CompareFileTime(&g_kept.written, &written) == 0 && g_kept.size == size)
    return !g_kept.tooLarge;
  g_kept = KeptTexts();
  KCLIB handle = KcLibOpen(pool, library, KC_LIB_READ, 0);
  if (!handle) return false;
  KeptTexts kept;
  std::vector<std::wstring> names;
  const int walked = KcLibEnumEntriesMatching(handle, L"^.*$", CollectName, &names);
  size_t characters = 0;
  for (const std::wstring& name : names) {
    if (characters > kKeptCharacters) break;
    uint32_t length = 0;
    wchar_t* text = walked >= 0 ? KcLibEntryExportText(handle, pool, name.c_str(), &length) : nullptr;
    if (!text) continue;  // read directly when asked for
    characters += length;
    if (characters <= kKeptCharacters) kept.texts[name].assign(text, length);
    KcPoolFree(pool, text);
  }
  KcLibClose(handle);
  // A library written while it was read is read again at the next question.
  FILETIME after{};
  uint64_t sizeAfter = 0;
  if (walked < 0 || !FileStamp(library, after, sizeAfter) || CompareFileTime(&after, &written) != 0 ||
      sizeAfter != size)
    return false;
  kept.library = library;
  kept.written = written;
  kept.size = size;
  if (characters > kKeptCharacters) {
    kept.tooLarge = true;
    kept.texts.clear();
    g_kept = std::move(kept);
    return false;
  }
  g_kept = std::move(kept);
  return true;
}

}  // namespace

// 1 when the export text of the library's source entry `name` equals the text of the file
// of that name in the library's source folder; 0 when they differ or either cannot be read.
KXSAPI int KX_IsObjectSrcSame(void* reserved1, const wchar_t* library, void* reserved2, const wchar_t* name) {
  (void)reserved1;
  (void)reserved2;
  if (!library || !name || !*name) return 0;
  wchar_t folder[MAX_PATH + 1] = {};
  if (!SourceFolder(library, folder)) return 0;
  const size_t length = wcslen(folder) + 1 + wcslen(name);
  if (length > MAX_PATH) return 0;
  wchar_t path[MAX_PATH + 1];
  swprintf(path, MAX_PATH + 1, L"%ls\\%ls", folder, name);
  int characters = 0;
  wchar_t* file = KcFileReadText(path, &characters, nullptr);
  if (!file) return 0;
  int same = 0;
  KCPOOL pool = KcPoolCreate(0);
  bool answered = false;
  try {
    std::lock_guard<std::mutex> hold(g_lock);
    if (pool && KeepTexts(library, pool)) {
      auto found = g_kept.texts.find(name);
      if (found != g_kept.texts.end()) {
        same = found->second.size() == static_cast<size_t>(characters) &&
               wmemcmp(found->second.data(), file, static_cast<size_t>(characters)) == 0;
        answered = true;
      }
    }
  } catch (...) {
    g_kept = KeptTexts();  // out of memory: read directly
  }
  KCLIB handle = !answered && pool ? KcLibOpen(pool, library, KC_LIB_READ, 0) : nullptr;
  if (handle) {
    uint32_t textLength = 0;
    wchar_t* text = KcLibEntryExportText(handle, pool, name, &textLength);
    same = text && textLength == static_cast<uint32_t>(characters) &&
           wmemcmp(text, file, static_cast<size_t>(characters)) == 0;
    if (text) KcPoolFree(pool, text);
    KcLibClose(handle);
  }
  if (pool) KcPoolDestroy(pool);
  KcDelete(file);
  return same;
}
