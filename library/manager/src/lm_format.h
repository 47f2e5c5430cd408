// Layout of library files of the single-byte form: where a library starts, its header,
// directory nodes, directory entries and data blocks. All numbers are little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kxlib {

constexpr uint32_t kBlockSize = 512;

// Trailer block: the last 512 bytes of an executable that carries a library.
constexpr char kTrailerSignature[4] = {'T', 'R', 'L', '*'};
constexpr uint32_t kTrailerStartOffset = 4;

// Header.
constexpr char kHeaderSignature[4] = {'H', 'D', 'R', '*'};
constexpr char kProductName[13] = "Korvexstudio";  // with its zero byte
constexpr uint32_t kHeaderProductOffset = 4;
constexpr uint32_t kHeaderVersionOffset = 18;
constexpr uint32_t kHeaderValue2Offset = 22;
constexpr uint32_t kHeaderCommentOffset = 28;
constexpr uint32_t kHeaderCommentEnd = 288;
constexpr uint32_t kHeaderValue1Offset = 288;
constexpr uint32_t kHeaderFirstRead = 2048;  // read at open; the rest by version
constexpr uint32_t kHeaderAreaMax = 4096;
constexpr uint32_t kRootNodeOffset = 1024;   // from the library's start
constexpr uint32_t kLargeNodeSize = 3072;
constexpr uint32_t kSmallNodeSize = 1024;

// Directory node.
constexpr char kNodeSignature[4] = {'N', 'O', 'D', '*'};
constexpr uint32_t kNodeLeftLink = 4;
constexpr uint32_t kNodeRightLink = 12;
constexpr uint32_t kNodeLastNameOffset = 18;
constexpr uint32_t kNodeEntryCount = 20;
constexpr uint32_t kNodeFirstNameOffset = 22;
constexpr uint32_t kNodeFirstEntry = 32;

// Directory entry: 24 bytes, then the NUL-terminated name.
constexpr uint32_t kEntryFirstBlock = 8;
constexpr uint32_t kEntryLength = 12;
constexpr uint32_t kEntryTimeStamp = 16;
constexpr uint32_t kEntryCommentLength = 20;
constexpr uint32_t kEntryNameLength = 22;
constexpr uint32_t kEntryName = 24;

// Data block.
constexpr uint32_t kBlockNextLink = 4;
constexpr uint32_t kBlockUsedBytes = 8;
constexpr uint32_t kBlockData = 10;
constexpr uint32_t kBlockDataMax = kBlockSize - kBlockData;  // 502

inline uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

inline uint32_t ReadU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Versions whose header area is 4096 bytes with 3072-byte nodes; any other version field
// means a 2048-byte header area with 1024-byte nodes.
inline bool IsLargeNodeVersion(const uint8_t* version) {
    static constexpr const char* kVersions[] = {"0200", "0300", "0301", "0400",
                                                "0500", "0600", "0700"};
    for (const char* v : kVersions)
        if (std::memcmp(version, v, 4) == 0) return true;
    return false;
}

}  // namespace kxlib
