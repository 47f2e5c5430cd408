// Loading report instances from library entries and memory images, saving them into
// library entries, and listing what an entry refers to.
//
// A report is two entries of a library: NAME.bin holds the binary object image whole
// (model/image_format.h), NAME.gvo its first 12 bytes. The .gvo entry is what listings
// show and what the loader looks for; its header lets an old or foreign image be
// refused before the body is read, and the loader takes the pair only when both
// headers agree. The save writes the .bin entry first, so a listed .gvo entry always
// has its body.
#include <string.h>
#include <wchar.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "control/instance_api.h"
#include "control/recovery.h"
#include "gobs/gob_record.h"
#include "interfaces/window/loaders.h"
#include "interfaces/window/readable_memory.h"
#include "kxcommon/kc_lib.h"
#include "kxcommon/kc_list.h"
#include "kxcommon/kc_pool.h"
#include "model/band_records.h"
#include "model/describe.h"
#include "model/image_format.h"
#include "model/instance.h"
#include "model/syntax_context.h"
#include "rowdata/table_data.h"

namespace {

// Three 4-byte parts: "PGV" with the first version digit, the other three digits with a zero byte,
// and the count of blocks that follow.
constexpr size_t kImageHeader = 12;
// The second flag word's bit that sends a library save through the report's syntax.
constexpr uint32_t kSaveThroughSyntax = 1u << 25;
constexpr int16_t kCompositeStyle = 5;
// Images handed to gvLoadMemory larger than this are refused (the engine's own are far
// smaller); so are more blocks than the bytes could hold.
constexpr uint64_t kMaxMemoryImage = 256u << 20;

// The version of an image header (its first 8 bytes), or -1 when the digits are not
// there; `swap` tells whether the writer's byte order is the other one.
int headerVersion(const uint8_t* header, bool* swap) {
  // The first digit sits beside the tag letters and is read from the same place in either byte
  // order. Only the second word shows the order, by the end its zero byte is on.
  char digits[4] = {static_cast<char>(header[3]), 0, 0, 0};
  if (header[7] == 0) {
    *swap = false;
    digits[1] = static_cast<char>(header[4]), digits[2] = static_cast<char>(header[5]);
    digits[3] = static_cast<char>(header[6]);
  } else if (header[4] == 0) {
    *swap = true;
    // The word is reversed, so its digits are read backwards. For instance, '3' in byte 3 followed
    // by 0, '5', '0', '1' gives 3105, just as '1', '0', '5', 0 does in the other branch.
    digits[1] = static_cast<char>(header[7]), digits[2] = static_cast<char>(header[6]);
    digits[3] = static_cast<char>(header[5]);
  } else {
    return -1;
  }
  int version = 0;
  for (char d : digits) {
    // Also catches a second word with zeros at both ends: it takes the first branch, and its zero
    // byte is no digit.
    if (d < '0' || d > '9') return -1;
    version = version * 10 + (d - '0');
  }
  return version;
}

bool acceptedHeader(const uint8_t* header, size_t length) {
  bool swap = false;
  // The length is tested first because the tag and version checks read the first 8 bytes. A
  // version of -1 fails the comparison like any old one.
  return length >= kImageHeader && memcmp(header, "PGV", 3) == 0 &&
         headerVersion(header, &swap) >= static_cast<int>(kGVImageVersion);
}

// The entry name looked for and its companion.
struct EntryNames {
  std::wstring entry;
  std::wstring companion;
};
EntryNames namesOf(const wchar_t* entry) {
  EntryNames names;
  names.entry = entry;
  // The last dot counts: "a.b.gvo" has the companion "a.b.bin". A name that has an extension is
  // looked up as given, whatever that extension is.
  const size_t dot = names.entry.rfind(L'.');
  if (dot == std::wstring::npos) {
    // The companion is built before the entry gets its own extension: "orders" gives "orders.bin"
    // and "orders.gvo". In the other order it would become "orders.gvo.bin".
    names.companion = names.entry + L".bin";
    names.entry += L".gvo";
  } else {
    names.companion = names.entry.substr(0, dot) + L".bin";
  }
  return names;
}

struct LibraryCloser {
  // Runs on every early return; a save that must know how the close went releases the library
  // first and calls KcLibClose itself.
  void operator()(KcLibrary* library) const { KcLibFree(library); }
};
using Library = std::unique_ptr<KcLibrary, LibraryCloser>;

struct PoolDestroyer {
  void operator()(KcPool* pool) const { KcPoolDestroy(pool); }
};
using OwnedPool = std::unique_ptr<KcPool, PoolDestroyer>;

// The whole body of an entry, or false.
bool readEntry(KCLIB library, const std::wstring& name, std::vector<uint8_t>* body) {
  KcLibEntryInfoRecord info{};
  if (KcLibEntryInfo(library, name.c_str(), &info) != 0) return false;
  if (KcLibEntryOpen(library, name.c_str(), KC_LIB_READ, nullptr) != 0) return false;
  body->resize(info.size);
  uint32_t have = 0;
  bool ok = true;
  // A read may return less than was asked for, so it is repeated from where the last one ended. An
  // entry of size 0 skips the loop and counts as read, leaving the length checks to the caller.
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

bool writeEntry(KCLIB library, const std::wstring& name, const void* data, uint32_t length, int* status) {
  *status = KcLibEntryOpen(library, name.c_str(), KC_LIB_READWRITE, nullptr);
  if (*status != 0) return false;
  const int wrote = KcLibEntryWrite(library, data, length);
  // The entry is closed even after a failed write. The write's error wins over the close's, since
  // it came first.
  const int closed = KcLibEntryClose(library);
  *status = wrote < 0 ? wrote : closed;
  return *status == 0;
}

// The image of the entry from the first library that holds it.
bool readLibraryImage(const wchar_t* const* libraries, int32_t count, const EntryNames& names, void* context,
                      std::vector<uint8_t>* image) {
  // Declared outside the loop so that it outlives each library opened from it; the library closes
  // at the end of its pass, the pool at the return.
  OwnedPool pool(KcPoolCreateAlt(8192));
  if (!pool) return false;
  KcPoolSetName(pool.get(), L"gvLoadLibrary");
  for (int32_t i = 0; i < count; ++i) {
    if (!libraries[i] || !libraries[i][0]) continue;
    Library library(context ? KcLibOpenForSession(context, pool.get(), libraries[i])
                            : KcLibOpen(pool.get(), libraries[i], KC_LIB_READ, 0));
    // Only a library that cannot be opened or lacks the entry is passed over.
    if (!library || KcLibEntryFind(library.get(), names.entry.c_str()) != 0) continue;
    std::vector<uint8_t> header;
    // From here the search is over: the first library that lists the entry decides, and a bad
    // header or body fails the load rather than falling through to a later library with an entry
    // of the same name.
    if (!readEntry(library.get(), names.entry, &header) || !acceptedHeader(header.data(), header.size()))
      return false;
    // Comparing all 12 bytes catches a pair of which only one half was replaced.
    if (!readEntry(library.get(), names.companion, image) || image->size() < kImageHeader ||
        memcmp(image->data(), header.data(), kImageHeader) != 0)
      return false;
    return true;
  }
  return false;
}

// The loaded instance's own fields: its pool's label, the run-time context, the entry
// it came from and its library list.
GVInstance* adopt(GVInstance* instance, const wchar_t* label, void* context, const wchar_t* entry,
                  const wchar_t* const* libraries, int32_t count) {
  // A failed load passes straight through, so the loaders need no check of their own. Otherwise
  // this takes over the instance: it returns it complete or destroys it and returns null.
  if (!instance) return nullptr;
  KcPoolSetName(instance->pool, label);
  instance->runtimeContext = context;
  // An image from memory has no entry, and so gets neither an entry name nor a library list.
  if (entry) {
    instance->entryName = gvInstanceStrDup(instance, entry);
    if (!instance->entryName || gvApplyLibraryList(instance, libraries, count) != 0) {
      gvDestroyInstance(instance);
      return nullptr;
    }
  }
  return instance;
}

GVInstance* loadLibrary(const wchar_t* const* libraries, int32_t count, const wchar_t* entry, void* context) {
  if (!libraries || count <= 0 || !entry || !entry[0]) return nullptr;
  // A run-time session reads from one library only.
  if (context && count != 1) return nullptr;
  const EntryNames names = namesOf(entry);
  std::vector<uint8_t> image;
  if (!readLibraryImage(libraries, count, names, context, &image)) return nullptr;
  // The loader is given the whole .bin body, header included; the .gvo entry has served its
  // purpose by now.
  GVInstance* instance = gvObjectImageLoad(image.data(), image.size(), nullptr, nullptr, 0);
  return adopt(instance, L"gvLoadLibrary", context, entry, libraries, count);
}

uint32_t readWord(const uint8_t* at, bool swap) {
  uint32_t value;
  // Copied rather than read through a cast pointer, because block lengths can lie at any address.
  // Swapping turns 0x12345678 into 0x78563412.
  memcpy(&value, at, 4);
  if (swap) value = (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
  return value;
}

GVInstance* loadMemory(const GV_MemoryImage* record) {
  GVReadableMemory memory;
  // The record comes from the host, so its memory is probed before any field is read.
  if (!record || !memory.Has(record, sizeof *record)) return nullptr;
  uint8_t header[kImageHeader];
  memcpy(header, &record->header1, 4);
  memcpy(header + 4, &record->header2, 4);
  memcpy(header + 8, &record->count, 4);
  // The tag letters are the writer's business; the version decides.
  memcpy(header, "PGV", 3);
  bool swap = false;
  if (headerVersion(header, &swap) < static_cast<int>(kGVImageVersion)) return nullptr;
  const uint32_t count = readWord(header + 8, swap);
  const auto* chunks = static_cast<const uint8_t*>(record->chunks);
  // Each block takes at least the 4 bytes of its length, so the limit divided by 4 bounds the
  // count: 67108864 blocks.
  if (count == 0 || !chunks || count > kMaxMemoryImage / 4) return nullptr;
  uint64_t total = 0;
  for (uint32_t n = 0; n < count; ++n) {
    // `total` is both the bytes accepted so far and the offset of the next length word. That word
    // must be readable before its value can be used to probe the block.
    if (!memory.Has(chunks + total, 4)) return nullptr;
    const uint32_t length = readWord(chunks + total, swap);
    total += 4;
    if (length > kMaxMemoryImage - total || !memory.Has(chunks + total, length)) return nullptr;
    total += length;
  }
  // The blocks are copied with their length words, as they stand in an image. Two blocks of 10 and
  // 6 bytes give a total of 24 and an image of 36.
  std::vector<uint8_t> image(kImageHeader + static_cast<size_t>(total));
  memcpy(image.data(), header, kImageHeader);
  memcpy(image.data() + kImageHeader, chunks, static_cast<size_t>(total));
  GVInstance* instance = gvObjectImageLoad(image.data(), image.size(), nullptr, nullptr, 0);
  return adopt(instance, L"gvLoadMemory", nullptr, nullptr, nullptr, 0);
}

// --- saving ----------------------------------------------------------------------------

// A temporary instance compiled from the live one's syntax, holding the live stored
// rows on loan while its image is written.
class SyntaxCopy {
 public:
  // Get() returns null when the syntax could not be had or compiled. The copy borrows the live
  // instance's row pointers, so the live instance must outlast it and its stored rows must not
  // change meanwhile.
  explicit SyntaxCopy(GVInstance* live) {
    wchar_t* syntax = Get_Describe(live, L"gridvale.syntax");
    if (!syntax) return;
    wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
    copy_ = gvCompile(syntax, error, nullptr, nullptr);
    // The syntax belongs to the live instance's pool and is given back whether or not it compiled.
    KcPoolFree(live->pool, syntax);
    if (!copy_) return;
    copy_->runtimeContext = live->runtimeContext;
    GVTableData* from = live->rowData;
    GVTableData* to = copy_->rowData;
    // With no stored rows in the live instance nothing is lent, and the copy keeps the rows it was
    // compiled with.
    if (from && to && from->savedRows && from->savedRowCount > 0) {
      ownRows_ = to->savedRows;
      ownCount_ = to->savedRowCount;
      to->savedRows = from->savedRows;
      to->savedRowCount = from->savedRowCount;
      lent_ = true;
    }
  }
  ~SyntaxCopy() {
    if (!copy_) return;
    // The copy must have its own rows back before it is destroyed, so that the destruction deals
    // with those and not with the live instance's.
    if (lent_) {
      copy_->rowData->savedRows = ownRows_;
      copy_->rowData->savedRowCount = ownCount_;
    }
    gvDestroyInstance(copy_);
  }
  // A second object with the same pointers would destroy the instance twice.
  SyntaxCopy(const SyntaxCopy&) = delete;
  SyntaxCopy& operator=(const SyntaxCopy&) = delete;
  GVInstance* Get() const { return copy_; }

 private:
  GVInstance* copy_ = nullptr;
  void*** ownRows_ = nullptr;
  int32_t ownCount_ = 0;
  bool lent_ = false;
};

// The engine's folder, with a trailing backslash.
std::wstring engineFolder() {
  HMODULE self = nullptr;
  // The module is found by an address inside it, so the result does not depend on the file's name.
  // The reference count is left alone, hence no FreeLibrary.
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          reinterpret_cast<LPCWSTR>(&gvSaveLibrary), &self))
    return {};
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(self, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    // GetModuleFileNameW returns the full buffer size when the path was cut, so only a smaller
    // value means a whole path. Otherwise the buffer is doubled, from 260 to 520 and so on.
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  const size_t slash = path.find_last_of(L"\\/");
  // The separator is kept, so that a file name can be appended directly.
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

// Hands the saved entry to the source-control module beside the engine, when there is
// one; its answer does not matter.
void tellSourceControl(const wchar_t* library, const wchar_t* entry) {
  const std::wstring folder = engineFolder();
  if (folder.empty()) return;
  const std::wstring path = folder + L"kxsrcctl.dll";
  // The full path keeps the search to the engine's folder, and the flag makes the module's own
  // dependencies be looked for beside it too.
  HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!module) return;
  using ExportObjectFile = int32_t(WINAPI*)(const wchar_t*, const wchar_t*, BOOL);
  // "@12" is the stdcall decoration for three 4-byte arguments; the export may carry the leading
  // underscore or not.
  FARPROC found = GetProcAddress(module, "_ExportObjectFile@12");
  if (!found) found = GetProcAddress(module, "ExportObjectFile@12");
  if (found) reinterpret_cast<ExportObjectFile>(reinterpret_cast<void*>(found))(library, entry, TRUE);
  FreeLibrary(module);
}

int32_t saveLibrary(GVInstance* instance, const wchar_t* library, const wchar_t* entry) {
  // Declared before the image's guard, so destroyed after it: the image is freed into the pool of
  // `source`, which may be this copy.
  std::unique_ptr<SyntaxCopy> copy;
  GVInstance* source = instance;
  // For these reports the image is written from a freshly compiled copy instead of the live
  // instance. If none can be made the save ends with 0, before the library is opened.
  if (instance->presentationStyle == kCompositeStyle || (instance->stateFlags & kSaveThroughSyntax)) {
    copy = std::make_unique<SyntaxCopy>(instance);
    source = copy->Get();
    if (!source) return 0;
  }
  uint32_t length = 0;
  void* image = gvObjectImageSave(source, &length, 0);
  if (!image) return 0;
  struct FreeImage {
    GVInstance* owner;
    void* block;
    ~FreeImage() { KcPoolFree(owner->pool, block); }
  } freeImage{source, image};
  // The .gvo entry is cut from the front of the image, so a shorter one would be read past its
  // end.
  if (length < kImageHeader) return 0;

  OwnedPool pool(KcPoolCreateAlt(8192));
  if (!pool) return 0;
  KcPoolSetName(pool.get(), L"gvSaveLibrary");
  Library target(KcLibOpen(pool.get(), library, KC_LIB_READWRITE, 0));
  if (!target) return 0;
  const EntryNames names = namesOf(entry);
  int status = 0;
  if (!writeEntry(target.get(), names.companion, image, length, &status) ||
      !writeEntry(target.get(), names.entry, image, static_cast<uint32_t>(kImageHeader), &status))
    return status < 0 ? status : 0;
  // Closed by hand, since the unique_ptr's deleter would discard the result. release() keeps it
  // from closing the library a second time.
  const int closed = KcLibClose(target.release());
  if (closed != 0) return closed;
  // Told only after the close succeeded, and with the names as the caller gave them.
  tellSourceControl(library, entry);
  return 1;
}

// --- references ------------------------------------------------------------------------

struct ReferenceList {
  KCPOOL pool;
  KCSUBPOOL sub;
  KCLIST list;
  void Add(const std::wstring& name) {
    // The list takes the copy once it is appended, and a copy that could not be appended is freed.
    // A name that memory does not suffice for is left out without a sign, and repeated names are
    // not merged.
    if (wchar_t* copy = KcPoolStrDup(pool, name.c_str(), sub)) {
      if (!KcListAppend(list, copy)) KcPoolFree(pool, copy);
    }
  }
};

void listBand(ReferenceList& out, const GVBandRecord* band) {
  // A missing band is an empty one, so callers pass band pointers unchecked.
  for (const GVGobRecord* gob = band ? band->firstGob : nullptr; gob; gob = gob->next) {
    if (gob->kind == GV_GOB_BITMAP) {
      const auto* bitmap = reinterpret_cast<const GVBitmapGobRecord*>(gob);
      if (const wchar_t* file = gvAttrKeptText(bitmap->fileName)) {
        // Only the part before the first tab is the file's name: "logo.bmp", a tab and more text
        // give "logo.bmp".
        const wchar_t* tab = wcschr(file, L'\t');
        out.Add(tab ? std::wstring(file, static_cast<size_t>(tab - file)) : std::wstring(file));
      }
    } else if (gob->kind == GV_GOB_COLUMN) {
      const auto* column = reinterpret_cast<const GVColumnGobRecord*>(gob);
      const auto* dddw = static_cast<const GVDddwSettings*>(column->editSettings);
      // The style is masked because other bits share the field. The settings are read only after
      // the style matched, as the pointer is untyped. A name "states" is listed as "states.gvo".
      if ((column->editStyle & GV_EDIT_STYLE_MASK) == GV_EDIT_STYLE_DDDW && dddw && dddw->name && dddw->name[0])
        out.Add(std::wstring(dddw->name) + L".gvo");
    }
  }
}

void* listReferences(KCPOOL pool, KCSUBPOOL sub, const wchar_t* library, const wchar_t* entry) {
  KCLIST list = KcListCreate(pool, sub);
  // A report that cannot be loaded gives an empty list, which looks the same as one that refers to
  // nothing.
  if (!list || !library || !entry) return list;
  const wchar_t* libraries[] = {library};
  GVInstance* instance = loadLibrary(libraries, 1, entry, nullptr);
  if (!instance) return list;
  ReferenceList out{pool, sub, list};
  try {
    // Header bands and groups are chains, the remaining bands single pointers, so each kind has
    // its own walk. The order of the names follows these walks.
    for (const GVBandRecord* band = instance->headerBands; band; band = band->next) listBand(out, band);
    for (const GVGroupRecord* group = instance->groups; group; group = group->next) {
      listBand(out, &group->header);
      listBand(out, &group->trailer);
    }
    for (const GVBandRecord* band : {instance->detailBand, instance->footerBand, instance->summaryBand,
                                     instance->backgroundBand, instance->foregroundBand})
      listBand(out, band);
  } catch (...) {
  }
  gvDestroyInstance(instance);
  return list;
}

}  // namespace

int gvApplyLibraryList(GVInstance* instance, const wchar_t* const* paths, int count) {
  if (!instance || !instance->pool) return GV_ERR_NOT_REPORT;
  // The old list goes before the new one is even checked, so a refused call leaves the instance
  // with none. For the same reason `paths` must not point into the instance's own list.
  if (wchar_t** list = instance->libraryList) {
    for (wchar_t** name = list; *name; ++name) KcPoolFree(instance->pool, *name);
    KcPoolFree(instance->pool, list);
  }
  instance->libraryList = nullptr;
  instance->libraryCount = 0;
  // The upper limit is what the 16-bit libraryCount can hold.
  if (count < 0 || count > 0xFFFF || (count > 0 && !paths)) return GV_ERR_NOT_REPORT;
  // One slot more than there are names, for the null entry at which the freeing loop above stops.
  auto* list = static_cast<wchar_t**>(gvInstanceAlloc(instance, (static_cast<size_t>(count) + 1) * sizeof(wchar_t*)));
  if (!list) return GV_ERR_NOT_REPORT;
  bool container = false;
  int kept = 0;
  for (int i = 0; i < count; ++i) {
    wchar_t* copy = gvInstanceStrDup(instance, paths[i] ? paths[i] : L"");
    if (!copy) break;  // the list ends where memory did
    // Lowered first so that the searches below find "MAIN.EXE" as well. The stored names are
    // therefore lower case.
    CharLowerW(copy);
    container = container || wcsstr(copy, L".exe") || wcsstr(copy, L".dll") || wcsstr(copy, L".kxd") ||
                wcsstr(copy, L".kxl");
    list[kept++] = copy;
  }
  // The list is kept only if at least one name contains one of the four extensions, and then with
  // all its names; otherwise it is dropped and the call still succeeds. A count of 0 ends here
  // too, which makes it the way to clear the list.
  if (!container) {
    for (int n = 0; n < kept; ++n) KcPoolFree(instance->pool, list[n]);
    KcPoolFree(instance->pool, list);
    return 0;
  }
  instance->libraryList = list;
  instance->libraryCount = static_cast<uint16_t>(kept);
  return 0;
}

GVInstance* GV_STDCALL gvLoadLibrary(const wchar_t* const* libraries, int32_t count, const wchar_t* entry,
                                     void* context) {
  try {
    return loadLibrary(libraries, count, entry, context);
  } catch (...) {
    return nullptr;
  }
}

GVInstance* GV_STDCALL gvLoadMemory(const GV_MemoryImage* image) {
  try {
    return loadMemory(image);
  } catch (...) {
    return nullptr;
  }
}

int32_t GV_STDCALL gvSaveLibrary(GVInstance* instance, const wchar_t* library, const wchar_t* entry) {
  // Bad arguments give GV_ERR_NOT_REPORT, while a save that fails inside gives 0 or the library's
  // negative status.
  if (!gvIsKnownInstance(instance) || !library || !library[0] || !entry || !entry[0]) return GV_ERR_NOT_REPORT;
  return gvRecover(instance, int32_t{0}, [&] { return saveLibrary(instance, library, entry); });
}

void* GV_STDCALL gvListReportReferences(void* pool, void* subPool, const wchar_t* library, const wchar_t* entry) {
  // Without a pool no list can be made, so null here differs from the empty list of a report that
  // did not load.
  if (!pool) return nullptr;
  try {
    return listReferences(static_cast<KCPOOL>(pool), static_cast<KCSUBPOOL>(subPool), library, entry);
  } catch (...) {
    return nullptr;
  }
}

static_assert(std::is_same_v<decltype(&gvLoadLibrary), GV_PFN_gvLoadLibrary>);
static_assert(std::is_same_v<decltype(&gvLoadMemory), GV_PFN_gvLoadMemory>);
static_assert(std::is_same_v<decltype(&gvSaveLibrary), GV_PFN_gvSaveLibrary>);
static_assert(std::is_same_v<decltype(&gvListReportReferences), GV_PFN_gvListReportReferences>);
