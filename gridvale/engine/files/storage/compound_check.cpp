// The compound-file check that runs before the system's storage code opens a file: the
// header's sizes and counts are compared with the file's length, and every sector chain
// the storage code would follow (the sector allocation table and its extension, the
// directory, the small-sector table, the small-stream container and every stream) is
// walked once, so that a chain that leaves the file, loops or is shorter than its
// stream is refused here, never followed into a hang or a read past the end.
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "files/storage/storage_internal.h"

namespace {

constexpr uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr uint32_t kHeaderBytes = 512;
constexpr uint32_t kHeaderFatSlots = 109;
constexpr uint32_t kEndOfChain = 0xFFFFFFFEu;
constexpr uint32_t kNoEntry = 0xFFFFFFFFu;
constexpr uint32_t kEntryBytes = 128;
constexpr uint32_t kMiniSectorBytes = 64;
constexpr uint32_t kMiniStreamCutoff = 4096;
enum : uint8_t { kEntryStorage = 1, kEntryStream = 2, kEntryRoot = 5 };

uint32_t u32(const uint8_t* at) {
  return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
         static_cast<uint32_t>(at[3]) << 24;
}
uint16_t u16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | at[1] << 8); }

class CompoundFile {
 public:
  explicit CompoundFile(HANDLE file) : file_(file) {}

  bool Check() {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file_, &size) || size.QuadPart < kHeaderBytes) return false;
    uint8_t h[kHeaderBytes];
    if (!ReadAt(0, h, sizeof h) || memcmp(h, kSignature, sizeof kSignature) != 0) return false;
    const uint16_t major = u16(h + 0x1A), shift = u16(h + 0x1E);
    if (u16(h + 0x1C) != 0xFFFE || u16(h + 0x20) != 6 || u32(h + 0x38) != kMiniStreamCutoff) return false;
    if (!((major == 3 && shift == 9) || (major == 4 && shift == 12))) return false;
    sectorBytes_ = 1u << shift;
    const uint64_t bytes = static_cast<uint64_t>(size.QuadPart);
    if (bytes < sectorBytes_) return false;
    // Whole sectors after the header's own.
    const uint64_t sectors = bytes / sectorBytes_ - 1;
    if (sectors >= kEndOfChain / 2) return false;
    sectors_ = static_cast<uint32_t>(sectors);
    const uint32_t fatCount = u32(h + 0x2C), directoryStart = u32(h + 0x30);
    const uint32_t miniFatStart = u32(h + 0x3C), miniFatCount = u32(h + 0x40);
    const uint32_t difatStart = u32(h + 0x44), difatCount = u32(h + 0x48);
    if (fatCount == 0 || fatCount > sectors_ || miniFatCount > sectors_ || difatCount > sectors_) return false;
    used_.assign(sectors_, false);
    return ReadFat(h, fatCount, difatStart, difatCount) && ReadDirectory(directoryStart) &&
           ReadMiniFat(miniFatStart, miniFatCount) && CheckEntries();
  }

 private:
  bool ReadAt(uint64_t offset, void* out, uint32_t count) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD read = 0;
    return ReadFile(file_, out, count, &read, &at) && read == count;
  }
  bool ReadSector(uint32_t sector, uint8_t* out) {
    return sector < sectors_ && ReadAt((static_cast<uint64_t>(sector) + 1) * sectorBytes_, out, sectorBytes_);
  }
  // Marks a sector as belonging to one chain or table: false when it lies outside the
  // file or another one already holds it.
  bool Take(uint32_t sector) {
    if (sector >= sectors_ || used_[sector]) return false;
    used_[sector] = true;
    return true;
  }

  bool ReadFat(const uint8_t* header, uint32_t fatCount, uint32_t difatStart, uint32_t difatCount) {
    const uint32_t slots = sectorBytes_ / 4;
    std::vector<uint32_t> fatSectors;
    for (uint32_t i = 0; i < kHeaderFatSlots && fatSectors.size() < fatCount; ++i)
      fatSectors.push_back(u32(header + 0x4C + 4 * i));
    std::vector<uint8_t> sector(sectorBytes_);
    uint32_t next = difatStart;
    for (uint32_t d = 0; d < difatCount && fatSectors.size() < fatCount; ++d) {
      if (!Take(next) || !ReadSector(next, sector.data())) return false;
      for (uint32_t i = 0; i + 1 < slots && fatSectors.size() < fatCount; ++i)
        fatSectors.push_back(u32(sector.data() + 4 * i));
      next = u32(sector.data() + 4 * (slots - 1));
    }
    if (fatSectors.size() < fatCount) return false;
    fat_.reserve(static_cast<size_t>(fatCount) * slots);
    for (uint32_t s : fatSectors) {
      if (!Take(s) || !ReadSector(s, sector.data())) return false;
      for (uint32_t i = 0; i < slots; ++i) fat_.push_back(u32(sector.data() + 4 * i));
    }
    return true;
  }

  // Walks a chain of the sector table from `start`, taking each sector: false when the
  // chain leaves the file or the table, or meets a sector already taken (a loop).
  bool Walk(uint32_t start, std::vector<uint32_t>* chain) {
    chain->clear();
    for (uint32_t s = start; s != kEndOfChain;) {
      if (s >= fat_.size() || !Take(s)) return false;
      chain->push_back(s);
      s = fat_[s];
    }
    return true;
  }

  bool ReadDirectory(uint32_t start) {
    std::vector<uint32_t> chain;
    if (!Walk(start, &chain) || chain.empty()) return false;
    directory_.resize(chain.size() * static_cast<size_t>(sectorBytes_));
    for (size_t i = 0; i < chain.size(); ++i)
      if (!ReadSector(chain[i], directory_.data() + i * sectorBytes_)) return false;
    entries_ = static_cast<uint32_t>(directory_.size() / kEntryBytes);
    return Entry(0)[0x42] == kEntryRoot;
  }

  bool ReadMiniFat(uint32_t start, uint32_t count) {
    if (start == kEndOfChain) return count == 0;
    std::vector<uint32_t> chain;
    if (!Walk(start, &chain) || chain.size() < count) return false;
    std::vector<uint8_t> sector(sectorBytes_);
    for (uint32_t s : chain) {
      if (!ReadSector(s, sector.data())) return false;
      for (uint32_t i = 0; i < sectorBytes_ / 4; ++i) miniFat_.push_back(u32(sector.data() + 4 * i));
    }
    return true;
  }

  const uint8_t* Entry(uint32_t id) const { return directory_.data() + static_cast<size_t>(id) * kEntryBytes; }
  uint64_t EntrySize(const uint8_t* e) const {
    // Files of 512-byte sectors keep only the low word; the high one may be anything.
    return sectorBytes_ == 512 ? u32(e + 0x78) : u32(e + 0x78) | static_cast<uint64_t>(u32(e + 0x7C)) << 32;
  }

  // A stream's chain: in the small-sector table below the cutoff, else in the sector
  // table; long enough for its size.
  bool CheckStream(const uint8_t* e, uint64_t miniStreamBytes) {
    const uint64_t size = EntrySize(e);
    const uint32_t start = u32(e + 0x74);
    if (size == 0) return true;
    std::vector<uint32_t> chain;
    if (size >= kMiniStreamCutoff) {
      if (!Walk(start, &chain)) return false;
      return static_cast<uint64_t>(chain.size()) * sectorBytes_ >= size;
    }
    uint64_t count = 0;
    for (uint32_t s = start; s != kEndOfChain; s = miniFat_[s]) {
      if (s >= miniFat_.size() || static_cast<uint64_t>(s + 1) * kMiniSectorBytes > miniStreamBytes || miniUsed_[s])
        return false;
      miniUsed_[s] = true;
      ++count;
    }
    return count * kMiniSectorBytes >= size;
  }

  // The directory's tree from the root, each entry reached once, with its chain.
  bool CheckEntries() {
    const uint8_t* root = Entry(0);
    const uint64_t miniStreamBytes = EntrySize(root);
    if (miniStreamBytes > 0) {
      std::vector<uint32_t> container;
      if (!Walk(u32(root + 0x74), &container) ||
          static_cast<uint64_t>(container.size()) * sectorBytes_ < miniStreamBytes)
        return false;
    }
    miniUsed_.assign(miniFat_.size(), false);
    std::vector<bool> reached(entries_, false);
    reached[0] = true;
    std::vector<uint32_t> pending;
    if (u32(root + 0x4C) != kNoEntry) pending.push_back(u32(root + 0x4C));
    while (!pending.empty()) {
      const uint32_t id = pending.back();
      pending.pop_back();
      if (id >= entries_ || reached[id]) return false;
      reached[id] = true;
      const uint8_t* e = Entry(id);
      const uint16_t nameBytes = u16(e + 0x40);
      if (nameBytes > 64 || nameBytes % 2 != 0) return false;
      if (e[0x42] == kEntryStream) {
        if (u32(e + 0x4C) != kNoEntry || !CheckStream(e, miniStreamBytes)) return false;
      } else if (e[0x42] == kEntryStorage) {
        if (u32(e + 0x4C) != kNoEntry) pending.push_back(u32(e + 0x4C));
      } else {
        return false;  // an empty or root entry inside the tree
      }
      for (uint32_t link : {u32(e + 0x44), u32(e + 0x48)})
        if (link != kNoEntry) pending.push_back(link);
    }
    return true;
  }

  HANDLE file_;
  uint32_t sectorBytes_ = 512;
  uint32_t sectors_ = 0;
  uint32_t entries_ = 0;
  std::vector<bool> used_, miniUsed_;
  std::vector<uint32_t> fat_, miniFat_;
  std::vector<uint8_t> directory_;
};

}  // namespace

HRESULT gvCheckCompoundFile(const wchar_t* path) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return STG_E_FILENOTFOUND;
  bool sound = false;
  try {
    sound = CompoundFile(file).Check();
  } catch (const std::bad_alloc&) {
    sound = false;
  }
  CloseHandle(file);
  return sound ? S_OK : STG_E_DOCFILECORRUPT;
}
