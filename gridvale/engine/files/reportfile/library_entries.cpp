// Writing report objects into library entries and reading them back.
#include "files/reportfile/library_entries.h"

#include <string.h>
#include <wchar.h>
#include <windows.h>

#include <memory>
#include <mutex>

#include "kxcommon/kc_lib.h"
#include "kxcommon/kc_pool.h"

namespace {

struct LibraryCloser {
  void operator()(KcLibrary* library) const { KcLibFree(library); }
};
using Library = std::unique_ptr<KcLibrary, LibraryCloser>;

struct PoolDestroyer {
  void operator()(KcPool* pool) const { KcPoolDestroy(pool); }
};
using OwnedPool = std::unique_ptr<KcPool, PoolDestroyer>;

// The whole entry, or false when it is missing, larger than any image, or reads short.
bool readEntry(KCLIB library, const std::wstring& name, std::vector<uint8_t>* body) {
  KcLibEntryInfoRecord info{};
  if (KcLibEntryInfo(library, name.c_str(), &info) != 0 || info.size > kGVMaxObjectImage) return false;
  if (KcLibEntryOpen(library, name.c_str(), KC_LIB_READ, nullptr) != 0) return false;
  body->resize(info.size);
  uint32_t have = 0;
  bool ok = true;
  while (have < info.size) {
    const int got = KcLibEntryRead(library, body->data() + have, info.size - have);
    if (got <= 0) {
      ok = false;
      break;
    }
    have += static_cast<uint32_t>(got);
  }
  KcLibEntryClose(library);
  return ok;
}

bool acceptedHeader(const std::vector<uint8_t>& image, bool* swap) {
  return image.size() >= kGVObjectImageHeader && memcmp(image.data(), "PGV", 3) == 0 &&
         gvObjectImageVersion(image.data(), swap) >= 1700;
}

// The record count when every record's length fits the bytes after it, else -1.
int64_t checkedRecords(const std::vector<uint8_t>& image, bool swap) {
  const uint32_t count = gvObjectImageWord(image.data() + 8, swap);
  size_t at = kGVObjectImageHeader;
  if (count > (image.size() - at) / 4) return -1;
  for (uint32_t n = 0; n < count; ++n) {
    if (image.size() - at < 4) return -1;
    const uint32_t length = gvObjectImageWord(image.data() + at, swap);
    at += 4;
    if (length > image.size() - at) return -1;
    at += length;
  }
  return count;
}

// Entries read from libraries that are modules of the process (the run time's and the
// painter's type libraries, read again for every report control made from them). A
// loaded module's file cannot be written while it stays mapped; the entry is still
// taken only while the file has the size and time it had when it was read, and a save
// into the library forgets its entries.
class ModuleEntryCache {
 public:
  static ModuleEntryCache& Get() {
    static ModuleEntryCache cache;
    return cache;
  }

  // The entry's bytes and its companion's as read before, when the file is unchanged.
  bool Find(const wchar_t* library, const std::wstring& entry, std::vector<uint8_t>* body,
            std::vector<uint8_t>* companion) {
    FileStamp stamp;
    if (!StampOf(library, &stamp)) return false;
    std::lock_guard<std::mutex> hold(lock_);
    const Slot* slot = SlotOf(library, entry);
    if (!slot || !(slot->stamp == stamp)) return false;
    *body = slot->body;
    *companion = slot->companion;
    return true;
  }

  void Keep(const wchar_t* library, const std::wstring& entry, const std::vector<uint8_t>& body,
            const std::vector<uint8_t>& companion) {
    FileStamp stamp;
    if (!StampOf(library, &stamp)) return;
    std::lock_guard<std::mutex> hold(lock_);
    if (Slot* slot = SlotOf(library, entry)) {
      slot->stamp = stamp;
      slot->body = body;
      slot->companion = companion;
      return;
    }
    if (slots_.size() >= kSlots) slots_.erase(slots_.begin());
    slots_.push_back(Slot{library, entry, stamp, body, companion});
  }

  void Forget(const wchar_t* library) {
    std::lock_guard<std::mutex> hold(lock_);
    for (size_t n = slots_.size(); n-- > 0;)
      if (_wcsicmp(slots_[n].library.c_str(), library) == 0) slots_.erase(slots_.begin() + static_cast<ptrdiff_t>(n));
  }

 private:
  static constexpr size_t kSlots = 32;
  struct FileStamp {
    DWORD sizeLow = 0, sizeHigh = 0;
    FILETIME written = {};
    bool operator==(const FileStamp& other) const {
      return sizeLow == other.sizeLow && sizeHigh == other.sizeHigh &&
             written.dwLowDateTime == other.written.dwLowDateTime &&
             written.dwHighDateTime == other.written.dwHighDateTime;
    }
  };
  struct Slot {
    std::wstring library, entry;
    FileStamp stamp;
    std::vector<uint8_t> body, companion;
  };

  // The slot of a library's entry (the lock held), or null.
  Slot* SlotOf(const wchar_t* library, const std::wstring& entry) {
    for (Slot& slot : slots_)
      if (_wcsicmp(slot.library.c_str(), library) == 0 && _wcsicmp(slot.entry.c_str(), entry.c_str()) == 0)
        return &slot;
    return nullptr;
  }

  // The file's size and time, when it is the file of a module loaded in the process.
  static bool StampOf(const wchar_t* library, FileStamp* stamp) {
    HMODULE module = GetModuleHandleW(library);
    wchar_t loaded[MAX_PATH * 2], full[MAX_PATH * 2];
    if (!module) return false;
    const DWORD loadedLength = GetModuleFileNameW(module, loaded, MAX_PATH * 2);
    const DWORD fullLength = GetFullPathNameW(library, MAX_PATH * 2, full, nullptr);
    if (loadedLength == 0 || loadedLength >= MAX_PATH * 2 || fullLength == 0 || fullLength >= MAX_PATH * 2 ||
        _wcsicmp(loaded, full) != 0)
      return false;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(library, GetFileExInfoStandard, &data)) return false;
    stamp->sizeLow = data.nFileSizeLow;
    stamp->sizeHigh = data.nFileSizeHigh;
    stamp->written = data.ftLastWriteTime;
    return true;
  }

  std::mutex lock_;
  std::vector<Slot> slots_;
};

bool loadObject(GVLibraryImage* out, const wchar_t* const* libraries, int32_t count, const wchar_t* entry) {
  if (!entry || !entry[0] || !libraries || count <= 0) return false;
  // A run-time session reads from its one library only.
  if (out->session && count != 1) return false;
  const GVLibraryEntryNames names = gvLibraryEntryNames(entry);
  OwnedPool pool(KcPoolCreateAlt(8192));
  if (!pool) return false;
  KcPoolSetName(pool.get(), L"gvLoadLibrary");
  std::vector<uint8_t> body;
  for (int32_t i = 0; i < count; ++i) {
    if (!libraries[i] || !libraries[i][0]) continue;
    // A run-time session's libraries are its own to open.
    if (!out->session && ModuleEntryCache::Get().Find(libraries[i], names.entry, &body, &out->companion)) break;
    Library library(out->session ? KcLibOpenForSession(out->session, pool.get(), libraries[i])
                                 : KcLibOpen(pool.get(), libraries[i], KC_LIB_READ, 0));
    if (!library || KcLibEntryFind(library.get(), names.entry.c_str()) != 0) continue;
    if (!readEntry(library.get(), names.entry, &body)) return false;
    // A missing companion is no failure; one that cannot be read is.
    if (KcLibEntryFind(library.get(), names.companion.c_str()) == 0 &&
        !readEntry(library.get(), names.companion, &out->companion))
      return false;
    if (!out->session) ModuleEntryCache::Get().Keep(libraries[i], names.entry, body, out->companion);
    break;
  }
  if (!acceptedHeader(body, &out->swap)) return false;
  // The earlier two-entry form: the header alone here, the image whole in the companion.
  if (body.size() == kGVObjectImageHeader && gvObjectImageWord(body.data() + 8, out->swap) != 0) {
    if (out->companion.size() < kGVObjectImageHeader ||
        memcmp(out->companion.data(), body.data(), kGVObjectImageHeader) != 0)
      return false;
    body.swap(out->companion);
  }
  const int64_t records = checkedRecords(body, out->swap);
  if (records < 0) return false;
  out->records = static_cast<uint32_t>(records);
  out->image.swap(body);
  return true;
}

}  // namespace

uint32_t gvObjectImageWord(const uint8_t* at, bool swap) {
  uint32_t value;
  memcpy(&value, at, 4);
  if (swap) value = (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
  return value;
}

int gvObjectImageVersion(const uint8_t* header, bool* swap) {
  char digits[4] = {static_cast<char>(header[3]), 0, 0, 0};
  if (header[7] == 0) {
    *swap = false;
    digits[1] = static_cast<char>(header[4]), digits[2] = static_cast<char>(header[5]);
    digits[3] = static_cast<char>(header[6]);
  } else if (header[4] == 0) {
    *swap = true;
    digits[1] = static_cast<char>(header[7]), digits[2] = static_cast<char>(header[6]);
    digits[3] = static_cast<char>(header[5]);
  } else {
    return -1;
  }
  int version = 0;
  for (char d : digits) {
    if (d < '0' || d > '9') return -1;
    version = version * 10 + (d - '0');
  }
  return version;
}

GVLibraryEntryNames gvLibraryEntryNames(const wchar_t* name) {
  GVLibraryEntryNames names;
  names.entry = name;
  const size_t dot = names.entry.rfind(L'.');
  if (dot == std::wstring::npos) {
    names.companion = names.entry + L".bin";
    names.entry += L".gvo";
  } else {
    names.companion = names.entry.substr(0, dot) + L".bin";
  }
  return names;
}

int gvSaveObjectToLibrary(const void* image, uint32_t length, const wchar_t* library, const wchar_t* entry) {
  if (!image || length < kGVObjectImageHeader || !library || !entry || !entry[0]) return 0;
  ModuleEntryCache::Get().Forget(library);
  OwnedPool pool(KcPoolCreateAlt(8192));
  if (!pool) return 0;
  KcPoolSetName(pool.get(), L"gvSaveLibrary");
  Library target(KcLibOpen(pool.get(), library, KC_LIB_READWRITE, 0));
  if (!target) return 0;
  if (KcLibEntryOpen(target.get(), entry, KC_LIB_READWRITE, nullptr) != 0) return 0;
  const int wrote = KcLibEntryWrite(target.get(), image, length);
  const int closed = KcLibEntryClose(target.get());
  if (wrote != static_cast<int>(length) || closed != 0) return 0;
  return KcLibClose(target.release()) == 0 ? 1 : 0;
}

int gvLoadObjectFromLibrary(GVLibraryImage* out, const wchar_t* const* libraries, int32_t count, const wchar_t* entry) {
  if (!out) return 0;
  out->image.clear();
  out->companion.clear();
  out->records = 0;
  out->swap = false;
  if (loadObject(out, libraries, count, entry)) return 1;
  out->image.clear();
  out->companion.clear();
  out->records = 0;
  return 0;
}
