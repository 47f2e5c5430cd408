// Layout of library files (docs/library-format.md): where a library starts, its header in
// the single-byte and the Unicode form, directory nodes, directory entries and data blocks.
// kxcommon's library engine writes and reads both forms, kxlibdir reads the single-byte
// one; both take every offset from here. All numbers are little-endian.
#pragma once

#include <cstdint>
#include <cstring>

namespace kxlibfile {

constexpr uint32_t kBlockSize = 512;

// Trailer block: the last 512 bytes of an executable that carries a library.
constexpr char kTrailerSignature[4] = {'T', 'R', 'L', '*'};
constexpr uint32_t kTrailerStartOffset = 4;

// Header, both forms.
constexpr char kHeaderSignature[4] = {'H', 'D', 'R', '*'};
constexpr char kProductName[13] = "Korvexstudio";  // with its zero byte
constexpr uint32_t kHeaderProductOffset = 4;
constexpr char kWriteVersion[4] = {'0', '6', '0', '0'};  // what the engine writes

// Header of the single-byte form.
constexpr uint32_t kHeaderVersionOffset = 18;
constexpr uint32_t kHeaderValue2Offset = 22;
constexpr uint32_t kHeaderCommentOffset = 28;
constexpr uint32_t kHeaderCommentEnd = 288;
constexpr uint32_t kHeaderValue1Offset = 288;
constexpr uint32_t kHeaderEngineFields = 512;
constexpr uint32_t kHeaderFirstRead = 2048;  // kxlibdir reads this at open; the rest by version
constexpr uint32_t kHeaderAreaMax = 4096;
constexpr uint32_t kRootNodeOffset = 1024;  // from the library's start
constexpr uint32_t kLargeNodeSize = 3072;
constexpr uint32_t kSmallNodeSize = 1024;
constexpr uint32_t kSmallHeaderArea = 2048;  // with 1024-byte nodes

// Header of the Unicode form: product name and version in UTF-16.
constexpr uint32_t kUniVersionOffset = 32;
constexpr uint32_t kUniValue1Offset = 40;
constexpr uint32_t kUniValue2Offset = 44;
constexpr uint32_t kUniCommentOffset = 48;  // 256 UTF-16 units, NUL-terminated
constexpr uint32_t kUniEngineFields = 1024;
constexpr uint32_t kUniRootNodeOffset = 1536;
constexpr uint32_t kUniHeaderArea = kUniRootNodeOffset + kLargeNodeSize;

// The engine's own header fields: signature, first free data block, first free node.
constexpr char kEngineSignature[4] = {'K', 'X', 'W', '*'};
constexpr uint32_t kEngineFreeBlocks = 4;
constexpr uint32_t kEngineFreeNodes = 8;
constexpr char kFreeBlockSignature[4] = {'F', 'R', 'E', '*'};
constexpr char kFreeNodeSignature[4] = {'F', 'R', 'N', '*'};
constexpr uint32_t kFreeNextLink = 4;

// Directory node, both forms.
constexpr char kNodeSignature[4] = {'N', 'O', 'D', '*'};
constexpr uint32_t kNodeLeftLink = 4;
constexpr uint32_t kNodeParentLink = 8;
constexpr uint32_t kNodeRightLink = 12;
constexpr uint32_t kNodeLastNameOffset = 18;
constexpr uint32_t kNodeEntryCount = 20;
constexpr uint32_t kNodeFirstNameOffset = 22;
constexpr uint32_t kNodeFirstEntry = 32;

// Directory entry of the single-byte form: 24 bytes, then the NUL-terminated name.
constexpr uint32_t kEntryFirstBlock = 8;
constexpr uint32_t kEntryLength = 12;
constexpr uint32_t kEntryTimeStamp = 16;
constexpr uint32_t kEntryCommentLength = 20;
constexpr uint32_t kEntryNameLength = 22;
constexpr uint32_t kEntryName = 24;

// Directory entry of the Unicode form: 28 bytes, then the UTF-16 name and a zero unit.
constexpr uint32_t kUniEntryTimeStamp = 20;
constexpr uint32_t kUniEntryCommentLength = 24;
constexpr uint32_t kUniEntryNameLength = 26;
constexpr uint32_t kUniEntryName = 28;
constexpr uint32_t kUniMaxCommentBytes = 2 * 255;  // 255 UTF-16 units

// Data block.
constexpr char kDataSignature[4] = {'D', 'A', 'T', '*'};
constexpr uint32_t kBlockNextLink = 4;
constexpr uint32_t kBlockUsedBytes = 8;
constexpr uint32_t kBlockData = 10;
constexpr uint32_t kBlockDataMax = kBlockSize - kBlockData;  // 502

inline uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

inline uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

inline void WriteU16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

inline void WriteU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Versions of the single-byte form whose header area is 4096 bytes with 3072-byte nodes;
// any other version field means a 2048-byte header area with 1024-byte nodes.
inline bool IsLargeNodeVersion(const uint8_t* version) {
  static constexpr const char* kVersions[] = {"0200", "0300", "0301", "0400", "0500", "0600", "0700"};
  for (const char* v : kVersions)
    if (std::memcmp(version, v, 4) == 0) return true;
  return false;
}

}  // namespace kxlibfile
