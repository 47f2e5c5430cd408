// One open library: its file, header area, node buffer and the read state of the open
// entry. Every position, count and length taken from the file is checked against the
// file's size and the buffers that hold it; a cycle of node links or of data blocks is an
// error, so a damaged library gives LM_E_FILE rather than wrong data or an endless walk.
#pragma once

#include "kxlibdir/kxlibmgr.h"
#include "lm_alloc.h"
#include "lm_file.h"
#include "kxlibformat.h"

#include <cstdint>
#include <string_view>

namespace kxlib {

using namespace kxlibfile;

// A directory entry as read from a node. `name` points into the buffer holding the node.
struct EntryInfo {
  uint32_t firstBlock = 0;
  uint32_t length = 0;
  uint32_t timeStamp = 0;
  uint16_t commentLength = 0;
  std::string_view name;
};

enum class HandleState { kIdle, kReading, kListing };

}  // namespace kxlib

struct LM_LibraryHandle {
  using EntryInfo = kxlib::EntryInfo;

  // Opens and checks a library; null when the file cannot be opened or holds none. The
  // handle and its buffers live in `pool`; std::bad_alloc when it runs out.
  static kxlib::PoolPtr<LM_LibraryHandle> Open(KxPoolSet* pool, const kxlib::LM_BaseOperation& files,
                                               const wchar_t* path, int mode);
  // Use Open.
  LM_LibraryHandle(KxPoolSet* pool, const kxlib::LM_BaseOperation& files, HANDLE file, int mode);
  ~LM_LibraryHandle();
  LM_LibraryHandle(const LM_LibraryHandle&) = delete;
  LM_LibraryHandle& operator=(const LM_LibraryHandle&) = delete;

  // Closes the file; false (and the file kept) when that fails.
  bool Close();

  int Mode() const { return mode_; }
  kxlib::HandleState State() const { return state_; }
  void SetState(kxlib::HandleState state) { state_ = state; }
  const uint8_t* Header() const { return header_.data(); }

  // Looks a lower-cased name up: 0 (and `found`), LM_E_NOT_FOUND, LM_E_FILE or
  // LM_E_NODE_BEYOND_END.
  int Lookup(std::string_view key, EntryInfo& found);

  // Walks the directory in pre-order (each node's entries, then its left and its right
  // subtree), calling `visit` for every entry; a non-zero result of `visit` ends the
  // walk with that result. 0 or LM_E_FILE; an entry that cannot be parsed ends its
  // node's entries, not the walk, which then gives LM_E_FILE.
  template <class Visit>
  int Walk(const Visit& visit) {
    return WalkNodes(&visit, [](const void* context, const EntryInfo& entry) {
      return (*static_cast<const Visit*>(context))(entry);
    });
  }

  // The entry's fields are consistent with the file (length within the file, comment
  // within the data, a first block when there are data).
  bool Plausible(const EntryInfo& entry) const;

  // Up to 255 bytes of the entry's comment from its first data block, NUL-terminated;
  // empty when the entry is not plausible or the block cannot be read whole.
  void ReadListedComment(const EntryInfo& entry, char (&comment)[256]);

  // Starts reading an entry's data at its first block.
  void StartData(const EntryInfo& entry);
  // Copies up to `count` bytes of the data; the number copied (0 at the end), or
  // LM_E_FILE for a read failure or a damaged chain of blocks: one that leaves the file,
  // runs in a circle, or holds more or fewer bytes than the entry's data length.
  int ReadData(uint8_t* out, uint32_t count);
  // The comment is consumed into this room before the body is read.
  char* CommentRoom() { return comment_; }

 private:
  using VisitFn = int (*)(const void* context, const EntryInfo& entry);
  int WalkNodes(const void* context, VisitFn visit);
  bool LoadHeader(std::wstring_view lowerPath);
  // The node at a file position: 0, LM_E_FILE or LM_E_NODE_BEYOND_END.
  int FindNode(uint64_t position, const uint8_t*& node);
  bool IsRoot(uint64_t position) const { return position == start_ + kxlib::kRootNodeOffset; }
  bool ParseEntry(const uint8_t* node, uint32_t at, EntryInfo& out) const;
  bool LoadBlock(uint64_t position);

  KxPoolSet* pool_;
  const kxlib::LM_BaseOperation& files_;
  HANDLE file_;
  int mode_;
  uint64_t fileSize_ = 0;
  uint64_t start_ = 0;  // from the trailer, else 0
  bool hasTrailer_ = false;
  kxlib::PoolVector<uint8_t> header_;  // the header area; the root node at 1024
  uint32_t nodeSize_ = kxlib::kSmallNodeSize;
  kxlib::PoolVector<uint8_t> node_;  // allocated on first use
  uint64_t nodePosition_ = 0;        // of the node in node_, 0 = none
  kxlib::HandleState state_ = kxlib::HandleState::kIdle;

  // Read state of the open entry.
  kxlib::PoolVector<uint8_t> readAhead_;
  uint64_t readAheadPosition_ = 0;
  uint32_t readAheadLength_ = 0;
  long currentBlock_ = -1;       // offset of the current block in readAhead_
  uint32_t blockRemaining_ = 0;  // bytes of the current block not yet delivered
  uint64_t nextBlock_ = 0;       // the block to read when none is current
  uint32_t dataLeft_ = 0;        // bytes of the entry's data length not yet in a block
  kxlib::PoolHashSet<uint64_t> blocksSeen_;
  bool dataFailed_ = false;
  char comment_[256] = {};
};
