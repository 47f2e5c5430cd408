#include "lm_library.h"

#include "lm_text.h"

#include <algorithm>
#include <cstring>

using namespace kxlib;

namespace {

constexpr uint32_t kReadAheadSize = 16384;  // 32 blocks

bool EndsWith(std::wstring_view text, std::wstring_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

bool HasNodeSignature(const uint8_t* node) {
  for (int i = 0; i < 4; ++i) {
    const int c = node[i];
    const int want = kNodeSignature[i];
    if (c != want && !(want >= 'A' && want <= 'Z' && c == want - 'A' + 'a')) return false;
  }
  return true;
}

}  // namespace

PoolPtr<LM_LibraryHandle> LM_LibraryHandle::Open(KxPoolSet* pool, const LM_BaseOperation& files, const wchar_t* path,
                                                 int mode) {
  HANDLE file = files.OpenFile(path, mode);
  if (file == INVALID_HANDLE_VALUE && mode != LM_MODE_READ && files.FileExists(path)) {
    // Another process may hold the file for a moment: wait until the tick count in
    // whole seconds has advanced by five, then try once more.
    const ULONGLONG began = GetTickCount64() / 1000;
    while (GetTickCount64() / 1000 < began + 5) Sleep(100);
    file = files.OpenFile(path, mode);
  }
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  PoolPtr<LM_LibraryHandle> handle;
  try {
    handle = PoolNew<LM_LibraryHandle>(pool, pool, files, file, mode);
  } catch (...) {
    files.CloseFile(file);
    throw;
  }
  // From here the handle's destructor closes the file.
  PoolWString lower(path, PoolAllocator<wchar_t>(pool));
  LowerWide(lower.data());
  if (!handle->LoadHeader(lower)) return nullptr;
  handle->readAhead_.assign(kReadAheadSize + 128, 0);
  return handle;
}

LM_LibraryHandle::LM_LibraryHandle(KxPoolSet* pool, const LM_BaseOperation& files, HANDLE file, int mode)
    : pool_(pool),
      files_(files),
      file_(file),
      mode_(mode),
      header_(PoolAllocator<uint8_t>(pool)),
      node_(PoolAllocator<uint8_t>(pool)),
      readAhead_(PoolAllocator<uint8_t>(pool)),
      blocksSeen_(PoolAllocator<uint64_t>(pool)) {}

LM_LibraryHandle::~LM_LibraryHandle() {
  if (file_ != INVALID_HANDLE_VALUE) files_.CloseFile(file_);
}

bool LM_LibraryHandle::Close() {
  if (file_ == INVALID_HANDLE_VALUE) return true;
  if (!files_.CloseFile(file_)) return false;
  file_ = INVALID_HANDLE_VALUE;
  return true;
}

bool LM_LibraryHandle::LoadHeader(std::wstring_view lowerPath) {
  if (!files_.FileSize(file_, fileSize_)) return false;
  if ((EndsWith(lowerPath, L".exe") || EndsWith(lowerPath, L".dll") || EndsWith(lowerPath, L".ocx")) &&
      fileSize_ >= kBlockSize) {
    uint8_t trailer[8] = {};
    uint32_t got = 0;
    if (!files_.ReadAt(file_, fileSize_ - kBlockSize, trailer, sizeof trailer, got)) return false;
    if (got == sizeof trailer && std::memcmp(trailer, kTrailerSignature, 4) == 0) {
      start_ = ReadU32(trailer + kTrailerStartOffset);
      hasTrailer_ = true;
      if (start_ >= fileSize_) return false;
    }
  }
  header_.assign(kHeaderAreaMax, 0);
  uint32_t got = 0;
  if (!files_.ReadAt(file_, start_, header_.data(), kHeaderFirstRead, got)) return false;
  if (std::memcmp(header_.data() + kHeaderProductOffset, kProductName, sizeof kProductName) != 0) return false;
  if (IsLargeNodeVersion(header_.data() + kHeaderVersionOffset)) {
    if (!files_.ReadAt(file_, start_ + kHeaderFirstRead, header_.data() + kHeaderFirstRead,
                       kHeaderAreaMax - kHeaderFirstRead, got))
      return false;
    nodeSize_ = kLargeNodeSize;
  } else {
    nodeSize_ = kSmallNodeSize;
  }
  return true;
}

int LM_LibraryHandle::FindNode(uint64_t position, const uint8_t*& node) {
  if (IsRoot(position)) {
    node = header_.data() + kRootNodeOffset;
    return LM_OK;
  }
  if (!node_.empty() && position == nodePosition_) {
    node = node_.data();
    return LM_OK;
  }
  if (position >= fileSize_) return LM_E_NODE_BEYOND_END;
  node_.assign(nodeSize_, 0);
  nodePosition_ = 0;
  uint32_t got = 0;
  if (!files_.ReadAt(file_, position, node_.data(), nodeSize_, got)) return LM_E_FILE;
  if (got == 0) return LM_E_NODE_BEYOND_END;
  // A node cut short by the end of the file keeps zeros behind what was read, so
  // nothing of an earlier node shows through.
  nodePosition_ = position;
  node = node_.data();
  return LM_OK;
}

bool LM_LibraryHandle::ParseEntry(const uint8_t* node, uint32_t at, EntryInfo& out) const {
  if (at < kNodeFirstEntry || uint64_t(at) + kEntryName > nodeSize_) return false;
  const uint8_t* e = node + at;
  const uint16_t nameLength = ReadU16(e + kEntryNameLength);
  if (nameLength == 0 || uint64_t(at) + kEntryName + nameLength > nodeSize_) return false;
  const char* name = reinterpret_cast<const char*>(e + kEntryName);
  const size_t n = strnlen(name, nameLength);
  if (n == nameLength) return false;  // no terminating zero byte
  out.firstBlock = ReadU32(e + kEntryFirstBlock);
  out.length = ReadU32(e + kEntryLength);
  out.timeStamp = ReadU32(e + kEntryTimeStamp);
  out.commentLength = ReadU16(e + kEntryCommentLength);
  out.name = std::string_view(name, n);
  return true;
}

bool LM_LibraryHandle::Plausible(const EntryInfo& entry) const {
  if (entry.length > fileSize_ || entry.commentLength > entry.length) return false;
  return entry.length == 0 || (entry.firstBlock != 0 && entry.firstBlock < fileSize_);
}

int LM_LibraryHandle::Lookup(std::string_view key, EntryInfo& found) {
  PoolHashSet<uint64_t> visited{PoolAllocator<uint64_t>(pool_)};
  uint64_t position = start_ + kRootNodeOffset;
  while (position != 0) {
    if (!visited.insert(position).second) return LM_E_FILE;  // the links run in a circle
    const uint8_t* node = nullptr;
    if (int r = FindNode(position, node); r != LM_OK) return r;
    // A node that a listing skips holds nothing a lookup may find.
    if (!IsRoot(position) && !HasNodeSignature(node)) return LM_E_NOT_FOUND;
    const uint16_t firstName = ReadU16(node + kNodeFirstNameOffset);
    if (firstName == 0) return LM_E_NOT_FOUND;
    EntryInfo first, last;
    if (firstName < kEntryName || !ParseEntry(node, firstName - kEntryName, first)) return LM_E_FILE;
    int c = CompareNames(key, first.name);
    if (c < 0) {
      position = ReadU32(node + kNodeLeftLink);
      continue;
    }
    if (c == 0) {
      found = first;
      return LM_OK;
    }
    const uint16_t lastName = ReadU16(node + kNodeLastNameOffset);
    if (lastName < kEntryName || !ParseEntry(node, lastName - kEntryName, last)) return LM_E_FILE;
    c = CompareNames(key, last.name);
    if (c > 0) {
      position = ReadU32(node + kNodeRightLink);
      continue;
    }
    if (c == 0) {
      found = last;
      return LM_OK;
    }
    // Between the first and the last name: here or nowhere.
    const uint16_t count = ReadU16(node + kNodeEntryCount);
    uint32_t at = kNodeFirstEntry;
    for (uint16_t i = 0; i < count; ++i) {
      EntryInfo entry;
      if (!ParseEntry(node, at, entry)) return LM_E_FILE;
      if (CompareNames(key, entry.name) == 0) {
        found = entry;
        return LM_OK;
      }
      at += kEntryName + ReadU16(node + at + kEntryNameLength);
    }
    return LM_E_NOT_FOUND;
  }
  return LM_E_NOT_FOUND;
}

int LM_LibraryHandle::WalkNodes(const void* context, VisitFn visit) {
  PoolHashSet<uint64_t> visited{PoolAllocator<uint64_t>(pool_)};
  PoolVector<uint64_t> pending(1, start_ + kRootNodeOffset, PoolAllocator<uint64_t>(pool_));
  bool damaged = false;
  while (!pending.empty()) {
    const uint64_t position = pending.back();
    pending.pop_back();
    if (!visited.insert(position).second) return LM_E_FILE;  // a circle or shared subtree
    const uint8_t* node = nullptr;
    const int r = FindNode(position, node);
    if (r == LM_E_NODE_BEYOND_END) continue;
    if (r != LM_OK) return r;
    if (!IsRoot(position) && !HasNodeSignature(node)) continue;
    const uint32_t left = ReadU32(node + kNodeLeftLink);
    const uint32_t right = ReadU32(node + kNodeRightLink);
    const uint16_t count = ReadU16(node + kNodeEntryCount);
    uint32_t at = kNodeFirstEntry;
    for (uint16_t i = 0; i < count; ++i) {
      EntryInfo entry;
      // An entry that cannot be parsed hides where the node's next entries lie; the
      // rest of the directory is still walked, and the walk ends in the error.
      if (!ParseEntry(node, at, entry)) {
        damaged = true;
        break;
      }
      if (int v = visit(context, entry); v != 0) return v;
      at += kEntryName + ReadU16(node + at + kEntryNameLength);
    }
    // Pre-order: the left subtree is walked before the right one.
    if (right != 0) pending.push_back(right);
    if (left != 0) pending.push_back(left);
  }
  return damaged ? LM_E_FILE : LM_OK;
}

void LM_LibraryHandle::ReadListedComment(const EntryInfo& entry, char (&comment)[256]) {
  comment[0] = '\0';
  // Fields that do not fit the file leave the comment empty: the entry is still listed,
  // and reading it gives the error.
  if (entry.commentLength == 0 || !Plausible(entry)) return;
  uint8_t block[kBlockSize];
  uint32_t got = 0;
  if (!files_.ReadAt(file_, entry.firstBlock, block, kBlockSize, got) || got != kBlockSize) return;
  const uint32_t used = std::min<uint32_t>(ReadU16(block + kBlockUsedBytes), kBlockDataMax);
  const uint32_t n = std::min<uint32_t>({entry.commentLength, 255u, used});
  std::memcpy(comment, block + kBlockData, n);
  comment[n] = '\0';
}

void LM_LibraryHandle::StartData(const EntryInfo& entry) {
  // Data blocks are always read afresh for a new entry.
  readAheadLength_ = 0;
  currentBlock_ = -1;
  blockRemaining_ = 0;
  nextBlock_ = entry.firstBlock;
  dataLeft_ = entry.length;
  blocksSeen_.clear();
  dataFailed_ = false;
}

bool LM_LibraryHandle::LoadBlock(uint64_t position) {
  // Every block lies whole in the file: one cut short is damage, not the end of the data.
  if (position + kBlockSize > fileSize_ || !blocksSeen_.insert(position).second) return false;
  const bool buffered = readAheadLength_ >= kBlockSize && position >= readAheadPosition_ &&
                        position - readAheadPosition_ <= readAheadLength_ - kBlockSize;
  if (!buffered) {
    uint32_t got = 0;
    if (!files_.ReadAt(file_, position, readAhead_.data(), kReadAheadSize, got)) return false;
    readAheadPosition_ = position;
    readAheadLength_ = got;
    if (got < kBlockSize) return false;
  }
  const uint32_t offset = static_cast<uint32_t>(position - readAheadPosition_);
  const uint16_t used = ReadU16(readAhead_.data() + offset + kBlockUsedBytes);
  // A block holding more than the entry has left means a chain that is not the entry's.
  if (used > kBlockDataMax || used > dataLeft_) return false;
  dataLeft_ -= used;
  currentBlock_ = static_cast<long>(offset);
  blockRemaining_ = used;
  return true;
}

int LM_LibraryHandle::ReadData(uint8_t* out, uint32_t count) {
  if (dataFailed_) return LM_E_FILE;
  uint32_t copied = 0;
  while (copied < count) {
    if (currentBlock_ >= 0 && blockRemaining_ > 0) {
      const uint8_t* block = readAhead_.data() + currentBlock_;
      const uint32_t used = ReadU16(block + kBlockUsedBytes);
      const uint32_t n = std::min(blockRemaining_, count - copied);
      std::memcpy(out + copied, block + kBlockData + (used - blockRemaining_), n);
      copied += n;
      blockRemaining_ -= n;
      continue;
    }
    if (currentBlock_ >= 0) {  // all delivered: on to the successor
      nextBlock_ = ReadU32(readAhead_.data() + currentBlock_ + kBlockNextLink);
      currentBlock_ = -1;
    }
    const uint64_t next = nextBlock_;
    nextBlock_ = 0;
    // The chain must deliver exactly the entry's data length.
    const bool ended = next == 0;
    if (ended && dataLeft_ == 0) break;  // the end of the data
    if (ended || !LoadBlock(next)) {
      dataFailed_ = true;
      return LM_E_FILE;
    }
  }
  return static_cast<int>(copied);
}
