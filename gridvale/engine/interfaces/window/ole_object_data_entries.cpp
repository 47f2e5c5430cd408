// The host entry points of `ole(` gobs' stored data: a gob's data block given out and
// given to another report's gob, and the data of a report's gobs kept beside its library
// entry (the entry's ".bin" companion).
#include <windows.h>

#include <string.h>
#include <wchar.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "core/instance.h"
#include "core/instance_api.h"
#include "core/recovery.h"
#include "files/reportfile/library_entries.h"
#include "gobs/gob_ole_control.h"
#include "gobs/gob_ole_data.h"
#include "gvnetengine/gvnetengine.h"
#include "kxcommon/kc_lib.h"
#include "kxcommon/kc_pool.h"
#include "model/gridvale.h"
#include "ole/ole_control.h"
#include "interfaces/window/named_ole_gob.h"

namespace {

// The companion's form: the mark, a u32 count, then per gob its 1-based place among the
// report's `ole(` gobs (band and gob order), a u32 length and the compound file's bytes.
constexpr char kMark[8] = {'G', 'V', 'O', 'L', 'E', 'D', 'A', '1'};
// 256 MB. Checked against the size the library states before any memory is taken for it, so a
// damaged entry cannot ask for more.
constexpr uint32_t kMostBytes = 256u << 20;

struct PoolDestroyer {
  void operator()(KcPool* pool) const { KcPoolDestroy(pool); }
};
// Serves the load and the paths of a save that leave early. A save that gets to its end calls
// KcLibClose itself, because the result of that call decides whether the save succeeded.
struct LibraryCloser {
  void operator()(KcLibrary* library) const { KcLibFree(library); }
};

// Appends the value in the machine's own byte order, which get32 reads back the same way; on
// Windows 3 is stored as 03 00 00 00.
void put32(std::vector<uint8_t>* out, uint32_t value) {
  const auto* at = reinterpret_cast<const uint8_t*>(&value);
  out->insert(out->end(), at, at + 4);
}

// Needs *at to be no greater than the size, or the unsigned subtraction would wrap. The position
// moves only when a value was read.
bool get32(const std::vector<uint8_t>& bytes, size_t* at, uint32_t* value) {
  if (bytes.size() - *at < 4) return false;
  memcpy(value, bytes.data() + *at, 4);
  *at += 4;
  return true;
}

// The companion's bytes: 1 read, 0 there is none, -1 it cannot be read.
int readCompanion(KCLIB library, const std::wstring& name, std::vector<uint8_t>* out) {
  if (KcLibEntryFind(library, name.c_str()) != 0) return 0;
  KcLibEntryInfoRecord info{};
  if (KcLibEntryInfo(library, name.c_str(), &info) != 0 || info.size > kMostBytes) return -1;
  if (KcLibEntryOpen(library, name.c_str(), KC_LIB_READ, nullptr) != 0) return -1;
  // An entry of size 0 skips the loop and counts as read; its empty bytes are then turned down by
  // the mark test.
  out->resize(info.size);
  uint32_t have = 0;
  // One read may give fewer bytes than asked for, so reading goes on until the stated size is
  // reached. An error or an early end leaves the total short, which gives -1 after the entry has
  // been closed.
  while (have < info.size) {
    const int got = KcLibEntryRead(library, out->data() + have, info.size - have);
    if (got <= 0) break;
    have += static_cast<uint32_t>(got);
  }
  KcLibEntryClose(library);
  return have == info.size ? 1 : -1;
}

// The size is tested first so that the comparison does not run past a short entry.
bool ours(const std::vector<uint8_t>& bytes) {
  return bytes.size() >= sizeof kMark && memcmp(bytes.data(), kMark, sizeof kMark) == 0;
}

// Builds the whole companion in memory before the library is opened, then writes it in one call.
// Returns the number of gobs stored, 0 when none holds data, or -1. With three gobs holding 100, 0
// and 40 bytes, the records carry places 1 and 3, the count is 2 and the body is 12 + 108 + 48 =
// 168 bytes.
int32_t saveLibraryObjects(GVInstance* instance, const wchar_t* library, const wchar_t* entry) {
  std::vector<uint8_t> body(kMark, kMark + sizeof kMark);
  // Holds the place of the count, which is not known until the gobs have been gone through and is
  // then written over at offset 8.
  put32(&body, 0);
  uint32_t count = 0;
  const std::vector<GVOleGobRecord*> gobs = gvOleGobsOf(instance);
  for (size_t i = 0; i < gobs.size(); ++i) {
    // A gob whose object cannot save keeps the data it was given.
    gvOleGobSaveBlock(gobs[i]);
    const GVOleDataBlock* block = gobs[i]->objectData;
    // A gob without data gets no record. The others keep their own place numbers, so the gap does
    // not shift them.
    if (!block || block->length == 0) continue;
    put32(&body, static_cast<uint32_t>(i + 1));
    put32(&body, block->length);
    body.insert(body.end(), block->bytes, block->bytes + block->length);
    ++count;
  }
  memcpy(body.data() + sizeof kMark, &count, 4);
  // Declared before the library that is opened in it: locals are destroyed in reverse order, so
  // the library goes before its pool.
  std::unique_ptr<KcPool, PoolDestroyer> pool(KcPoolCreateAlt(8192));
  if (!pool) return -1;
  std::unique_ptr<KcLibrary, LibraryCloser> target(KcLibOpen(pool.get(), library, KC_LIB_READWRITE, 0));
  if (!target) return -1;
  const std::wstring name = gvLibraryEntryNames(entry).companion;
  // With nothing to store, an earlier companion is removed; left there, the next load would give
  // its old data to gobs that no longer have any.
  if (count == 0) {
    // A companion of another form is the reader's; only this form's goes.
    std::vector<uint8_t> old;
    if (readCompanion(target.get(), name, &old) == 1 && ours(old) && KcLibEntryDelete(target.get(), name.c_str()) != 0)
      return -1;
    return KcLibClose(target.release()) == 0 ? 0 : -1;
  }
  if (KcLibEntryOpen(target.get(), name.c_str(), KC_LIB_READWRITE, nullptr) != 0) return -1;
  const int wrote = KcLibEntryWrite(target.get(), body.data(), static_cast<uint32_t>(body.size()));
  // Closed before either result is tested, so a short write does not leave the entry open.
  const int closed = KcLibEntryClose(target.get());
  if (wrote != static_cast<int>(body.size()) || closed != 0) return -1;
  // release() takes the handle from the smart pointer, so the deleter does not free a library that
  // KcLibClose has already dealt with.
  return KcLibClose(target.release()) == 0 ? static_cast<int32_t>(count) : -1;
}

// Hands each record to the gob at its place and returns how many took it. A missing companion or
// one of another form gives 0, while a library that cannot be opened or a companion that is cut
// short gives -1.
int32_t loadLibraryObjects(GVInstance* instance, const wchar_t* library, const wchar_t* entry, bool load) {
  std::unique_ptr<KcPool, PoolDestroyer> pool(KcPoolCreateAlt(8192));
  if (!pool) return -1;
  std::unique_ptr<KcLibrary, LibraryCloser> source(KcLibOpen(pool.get(), library, KC_LIB_READ, 0));
  if (!source) return -1;
  std::vector<uint8_t> bytes;
  const int read = readCompanion(source.get(), gvLibraryEntryNames(entry).companion, &bytes);
  if (read <= 0) return read;
  if (!ours(bytes)) return 0;
  size_t at = sizeof kMark;
  uint32_t count = 0;
  if (!get32(bytes, &at, &count)) return -1;
  const std::vector<GVOleGobRecord*> gobs = gvOleGobsOf(instance);
  int32_t given = 0;
  for (uint32_t n = 0; n < count; ++n) {
    uint32_t place = 0, length = 0;
    // The length is compared with the bytes that remain, not added to the position first, so a
    // huge value cannot overflow its way past the test.
    if (!get32(bytes, &at, &place) || !get32(bytes, &at, &length) || length > bytes.size() - at) return -1;
    const uint8_t* data = bytes.data() + at;
    // The position moves on before the place is judged, so a skipped record does not throw off the
    // reading of the next.
    at += length;
    // Places count from 1, so 0 would index before the first gob. A place beyond the last can
    // occur when the report now has fewer `ole(` gobs than when it was saved.
    if (place < 1 || place > gobs.size()) continue;
    const int32_t code =
        load ? gvOleGobLoadBlock(gobs[place - 1], data, length) : gvOleGobKeepBlock(gobs[place - 1], data, length);
    // A class that is not allowed still counts as given. Any other code leaves the gob out of the
    // count, and the loop goes on to the next record.
    if (code == 0 || code == KX_OLE_CLASS_NOT_ALLOWED) ++given;
  }
  return given;
}

}  // namespace

extern "C" {

// Meant to be called twice: once with a null buffer for the length, then with a buffer of that
// size.
int32_t GV_STDCALL gvOleGetObjectData(GVInstance* instance, const wchar_t* object, void* buffer, int32_t capacity) {
  if (!gvIsKnownInstance(instance)) return GV_ERR_NOT_REPORT;
  return gvRecover<int32_t>(instance, -1, [&]() -> int32_t {
    GVOleGobRecord* gob = gvNamedOleGob(instance, object);
    if (!gob) return -1;
    // The data of an object unchanged since its last save is the block that save kept, so
    // that the length one call answers is the length of the data the next one copies.
    const KXOLECONTROL* control = gvOleGobControl(gob);
    const bool kept = gob->objectData && gob->objectData->length && control && !control->ObjectChanged();
    if (!kept)
      if (const int32_t code = gvOleGobSaveBlock(gob); code != 0) return code;
    const GVOleDataBlock* block = gob->objectData;
    if (!block || block->length == 0) return 0;
    // Kept within the int32_t range, since a larger length would come out negative and read as an
    // error code.
    if (block->length > 0x7FFFFFF0u) return KX_OLE_NO_MEMORY;
    const auto length = static_cast<int32_t>(block->length);
    // All or nothing: a buffer that is too small gets no bytes, and the length is returned all the
    // same.
    if (buffer && capacity >= length) memcpy(buffer, block->bytes, block->length);
    return length;
  });
}

int32_t GV_STDCALL gvOleSetObjectData(GVInstance* instance, const wchar_t* object, const void* bytes, int32_t length,
                                      int32_t load) {
  if (!gvIsKnownInstance(instance)) return GV_ERR_NOT_REPORT;
  // Refuses a negative length before the cast below, where -1 would become 4294967295. Null bytes
  // with length 0 pass and reach the gob as an empty block.
  if (length < 0 || (length > 0 && !bytes)) return -1;
  return gvRecover<int32_t>(instance, -1, [&]() -> int32_t {
    GVOleGobRecord* gob = gvNamedOleGob(instance, object);
    if (!gob) return -1;
    const auto size = static_cast<uint32_t>(length);
    // A nonzero `load` goes to gvOleGobLoadBlock, zero to gvOleGobKeepBlock; loadLibraryObjects
    // makes the same choice for each record.
    const int32_t code = load ? gvOleGobLoadBlock(gob, bytes, size) : gvOleGobKeepBlock(gob, bytes, size);
    if (instance->window && IsWindow(instance->window)) InvalidateRect(instance->window, nullptr, TRUE);
    return code;
  });
}

int32_t GV_STDCALL gvOleSaveLibraryObjects(GVInstance* instance, const wchar_t* library, const wchar_t* entry) {
  if (!gvIsKnownInstance(instance)) return GV_ERR_NOT_REPORT;
  if (!library || !library[0] || !entry || !entry[0]) return -1;
  return gvRecover<int32_t>(instance, -1, [&] { return saveLibraryObjects(instance, library, entry); });
}

int32_t GV_STDCALL gvOleLoadLibraryObjects(GVInstance* instance, const wchar_t* library, const wchar_t* entry,
                                           int32_t load) {
  if (!gvIsKnownInstance(instance)) return GV_ERR_NOT_REPORT;
  if (!library || !library[0] || !entry || !entry[0]) return -1;
  return gvRecover<int32_t>(instance, -1, [&] {
    const int32_t given = loadLibraryObjects(instance, library, entry, load != 0);
    // One redraw covers all the gobs, and it is left out when none took any data.
    if (given > 0 && instance->window && IsWindow(instance->window)) InvalidateRect(instance->window, nullptr, TRUE);
    return given;
  });
}

}  // extern "C"

static_assert(std::is_same_v<decltype(&gvOleGetObjectData), GV_PFN_gvOleGetObjectData>);
static_assert(std::is_same_v<decltype(&gvOleSetObjectData), GV_PFN_gvOleSetObjectData>);
static_assert(std::is_same_v<decltype(&gvOleSaveLibraryObjects), GV_PFN_gvOleSaveLibraryObjects>);
static_assert(std::is_same_v<decltype(&gvOleLoadLibraryObjects), GV_PFN_gvOleLoadLibraryObjects>);
