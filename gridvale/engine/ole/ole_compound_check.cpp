// The structural check of a compound file in memory.
#include "ole/ole_compound_check.h"

#include <string.h>

#include <vector>

namespace {

constexpr uint32_t kEndOfChain = 0xFFFFFFFEu;
constexpr uint32_t kFree = 0xFFFFFFFFu;
constexpr size_t kEntrySize = 128;
constexpr uint32_t kNoEntry = 0xFFFFFFFFu;

uint32_t u32(const uint8_t* at) {
  uint32_t value;
  memcpy(&value, at, 4);
  return value;
}

class Reader {
 public:
  Reader(const uint8_t* bytes, size_t length) : bytes_(bytes), length_(length) {}

  bool Read() {
    static const uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    if (length_ < 512 || memcmp(bytes_, kSignature, 8) != 0) return false;
    const uint16_t shift = static_cast<uint16_t>(bytes_[0x1E] | (bytes_[0x1F] << 8));
    const uint16_t miniShift = static_cast<uint16_t>(bytes_[0x20] | (bytes_[0x21] << 8));
    if ((shift != 9 && shift != 12) || miniShift != 6) return false;
    sector_ = size_t{1} << shift;
    sectors_ = length_ / sector_ > 0 ? length_ / sector_ - 1 : 0;
    return ReadFat() && ReadDirectory() && CheckTree() && CheckChains();
  }

 private:
  // The bytes of sector `n`, or null when it is not inside the file.
  const uint8_t* Sector(uint32_t n) const { return n < sectors_ ? bytes_ + (size_t{n} + 1) * sector_ : nullptr; }

  bool ReadFat() {
    const uint32_t fatSectors = u32(bytes_ + 0x2C);
    if (fatSectors > sectors_) return false;
    std::vector<uint32_t> where;
    for (uint32_t i = 0; i < 109 && where.size() < fatSectors; ++i) where.push_back(u32(bytes_ + 0x4C + 4 * i));
    const size_t perDifat = sector_ / 4 - 1;
    uint32_t difat = u32(bytes_ + 0x44);
    for (size_t steps = 0; where.size() < fatSectors; ++steps) {
      const uint8_t* at = Sector(difat);
      if (!at || steps > sectors_) return false;
      for (size_t i = 0; i < perDifat && where.size() < fatSectors; ++i) where.push_back(u32(at + 4 * i));
      difat = u32(at + 4 * perDifat);
    }
    for (const uint32_t n : where) {
      const uint8_t* at = Sector(n);
      if (!at) return false;
      for (size_t i = 0; i < sector_ / 4; ++i) fat_.push_back(u32(at + 4 * i));
    }
    return true;
  }

  // Follows a chain of `table` from `start`: false when it leaves the table or loops.
  // Sector chains must also stay inside the file.
  static bool Chain(const std::vector<uint32_t>& table, uint32_t start, size_t inside, std::vector<uint32_t>* out) {
    std::vector<bool> seen(table.size(), false);
    for (uint32_t at = start; at != kEndOfChain;) {
      if (at >= table.size() || at >= inside || seen[at]) return false;
      seen[at] = true;
      if (out) out->push_back(at);
      at = table[at];
    }
    return true;
  }

  bool ReadDirectory() {
    std::vector<uint32_t> chain;
    if (!Chain(fat_, u32(bytes_ + 0x30), sectors_, &chain) || chain.empty()) return false;
    for (const uint32_t n : chain) {
      const uint8_t* at = Sector(n);
      for (size_t i = 0; i + kEntrySize <= sector_; i += kEntrySize) entries_.push_back(at + i);
    }
    return !entries_.empty() && entries_[0][66] == 5;
  }

  // Every entry reached from the root once at most, each child tree inside the directory.
  // Entries the tree does not reach are free, whatever their bytes hold.
  bool CheckTree() {
    std::vector<bool> seen(entries_.size(), false);
    std::vector<uint32_t> pending = {0};
    seen[0] = true;
    while (!pending.empty()) {
      const uint8_t* entry = entries_[pending.back()];
      pending.pop_back();
      const uint8_t type = entry[66];
      if (type != 1 && type != 2 && type != 5) return false;
      if (type == 2) streams_.push_back(entry);
      for (const size_t field : {size_t{68}, size_t{72}, size_t{76}}) {
        const uint32_t next = u32(entry + field);
        if (next == kNoEntry) continue;
        if (field == 76 && type == 2) return false;  // a stream has no children
        if (next >= entries_.size() || seen[next]) return false;
        seen[next] = true;
        pending.push_back(next);
      }
    }
    return true;
  }

  // The sector chains of the streams, the mini stream and the mini table loop nowhere.
  bool CheckChains() {
    const uint32_t cutoff = u32(bytes_ + 0x38);
    std::vector<uint32_t> miniChain;
    if (!Chain(fat_, u32(bytes_ + 0x3C) == kFree ? kEndOfChain : u32(bytes_ + 0x3C), sectors_, &miniChain))
      return false;
    std::vector<uint32_t> miniFat;
    for (const uint32_t n : miniChain)
      for (size_t i = 0; i < sector_ / 4; ++i) miniFat.push_back(u32(Sector(n) + 4 * i));
    const uint32_t rootStart = u32(entries_[0] + 116);
    std::vector<uint32_t> rootChain;
    if (rootStart != kFree && !Chain(fat_, rootStart, sectors_, &rootChain)) return false;
    const size_t miniSectors = rootChain.size() * (sector_ / 64);
    for (const uint8_t* entry : streams_) {
      const uint32_t start = u32(entry + 116), size = u32(entry + 120);
      if (size == 0 || start == kFree) continue;
      const bool small = size < cutoff;
      if (!Chain(small ? miniFat : fat_, start, small ? miniSectors : sectors_, nullptr)) return false;
    }
    return true;
  }

  const uint8_t* bytes_;
  size_t length_;
  size_t sector_ = 512;
  size_t sectors_ = 0;
  std::vector<uint32_t> fat_;
  std::vector<const uint8_t*> entries_;
  std::vector<const uint8_t*> streams_;  // the streams the tree reaches
};

}  // namespace

bool kxOleCompoundFileSound(const void* bytes, size_t length) {
  if (!bytes) return false;
  Reader reader(static_cast<const uint8_t*>(bytes), length);
  return reader.Read();
}
