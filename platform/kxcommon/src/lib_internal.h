// The library-file engine's inner types: the file layer, the in-memory directory and the
// open handle. The format itself is described in docs/library-format.md.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "kxcommon/kc_lib.h"
#include "kxlibformat.h"

namespace kc::lib {

using namespace kxlibfile;

// Where things lie in one form of the file.
struct Layout {
  int form = KC_LIB_FORM_SINGLE_BYTE;
  uint32_t rootOffset = kRootNodeOffset;  // the root node, from the library's start
  uint32_t headerArea = kHeaderAreaMax;   // the header with the root node
  uint32_t nodeSize = kLargeNodeSize;
  uint32_t entryFixed = kEntryName;      // bytes of a directory entry before its name
  uint32_t entryTime = kEntryTimeStamp;  // offsets of the entry fields that differ
  uint32_t entryComment = kEntryCommentLength;
  uint32_t entryNameLength = kEntryNameLength;
  uint32_t unit = 1;                            // bytes of one character of a name or text
  uint32_t writerFields = kHeaderEngineFields;  // the engine's own header fields
};

// An entry name as stored: bytes of the single-byte form or UTF-16 code units, one
// element each, so that comparing keys compares the stored names as the reader does.
using Key = std::u16string;

struct Entry {
  Key name;
  uint32_t first = 0;   // the first data block, 0 for no data
  uint32_t length = 0;  // the data's byte count, comment included
  uint32_t time = 0;
  uint16_t commentLength = 0;
};

struct Node {
  uint32_t pos = 0;
  uint32_t left = 0;
  uint32_t parent = 0;
  uint32_t right = 0;
  std::vector<Entry> entries;  // ascending
};

// A file opened through Win32, read and written at absolute positions.
class File {
 public:
  File() = default;
  explicit File(HANDLE handle) : handle_(handle) {}
  File(File&& other) noexcept : handle_(other.handle_) { other.handle_ = INVALID_HANDLE_VALUE; }
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File() { Close(); }

  static File Open(const std::wstring& path, bool write, DWORD disposition);
  bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
  // Reads up to `size` bytes; the count read, or -1.
  int64_t Read(uint64_t pos, void* data, uint32_t size) const;
  bool ReadExact(uint64_t pos, void* data, uint32_t size) const;
  bool Write(uint64_t pos, const void* data, uint32_t size);
  std::optional<uint64_t> Size() const;
  bool Flush();
  bool Close();
  // Counts the writes, so that cached contents can tell they are stale.
  uint64_t Writes() const { return writes_; }

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
  uint64_t writes_ = 0;
};

// A read-ahead window over the file for data blocks: listings read one block per entry,
// and an entry's blocks mostly lie together.
class BlockWindow {
 public:
  // `ahead`: fill the window from `pos` on a miss, else read the one block.
  bool Read(const File& file, uint64_t pos, uint8_t* out, bool ahead);

 private:
  static constexpr uint32_t kSize = 32 * 512;
  std::vector<uint8_t> bytes_;
  uint64_t start_ = 0;
  uint64_t writes_ = ~0ull;
};

// Reads an entry's data through its block chain, checking every block against the file.
class ChainReader {
 public:
  // `whole`: the chain holds exactly `length` bytes (a chain with more is damaged);
  // otherwise only the first `length` bytes are read.
  void Start(uint32_t first, uint32_t length, bool whole = true);
  // Copies up to `size` bytes; the count, or KC_LIB_E_DAMAGED / KC_LIB_E_IO.
  int Read(const KcLibrary& library, uint8_t* out, uint32_t size);
  uint32_t Remaining() const { return remaining_; }

 private:
  int Next(const KcLibrary& library);  // on to the next block of the chain

  uint32_t next_ = 0;
  uint32_t remaining_ = 0;  // data bytes not yet delivered
  uint32_t used_ = 0;
  uint32_t offset_ = 0;
  bool whole_ = true;
  bool ended_ = false;                 // the chain was seen to end with the data
  std::unordered_set<uint32_t> seen_;  // the blocks delivered: a repeat is a cycle
  uint8_t block_[kBlockSize] = {};
};

// An entry being written: its data go into fresh blocks as they come.
struct EntryWriter {
  Key name;
  uint32_t time = 0;
  uint16_t commentLength = 0;
  uint64_t total = 0;
  uint32_t first = 0;
  uint32_t current = 0;  // the block being filled
  uint32_t used = 0;
  uint8_t block[kBlockSize] = {};
  std::vector<uint32_t> blocks;  // every block taken, to give back on failure
  bool failed = false;
};

enum class State { Idle, Reading, Writing, Walking };

// Text conversions between the API's wide text and the stored form: any text lower-cased
// in the stored units (false in *ok when the code page cannot hold it), an entry name.
Key UnitsFromWide(const std::wstring& text, int form, bool* ok);
Key KeyFromWide(const std::wstring& text, int form, bool* ok);
std::wstring WideFromKey(const Key& key, int form);
std::vector<uint8_t> StoredText(const wchar_t* text, int form, uint32_t maxUnits);
std::wstring TextFromStored(const uint8_t* data, size_t bytes, int form);

}  // namespace kc::lib

// An open library.
struct KcLibrary {
  using Entry = kc::lib::Entry;
  using Node = kc::lib::Node;
  using Key = kc::lib::Key;

  // Writes an empty library at `base` of the file (the header area, root node
  // included).
  static int WriteEmpty(kc::lib::File& file, uint64_t base, int form, const wchar_t* comment, uint32_t value1,
                        uint32_t value2);
  // Takes over an open file. `start` is the library's start when known; otherwise the
  // file's name decides whether a trailer is looked for.
  static int Attach(kc::lib::File file, const std::wstring& path, int mode, uint32_t flags,
                    std::optional<uint32_t> start, std::unique_ptr<KcLibrary>& out);
  static int Open(const wchar_t* path, int mode, uint32_t flags, std::unique_ptr<KcLibrary>& out);
  // The form of the library whose header is in `head` (at least 30 bytes), or 0.
  static int FormOf(const uint8_t* head, size_t size);

  int NameKey(const wchar_t* name, Key& key) const;
  std::wstring DisplayName(const Key& key) const { return kc::lib::WideFromKey(key, layout.form); }
  // The reader's lookup: the entry or null.
  Entry* Find(const Key& key, Node** node = nullptr);
  // Visits every entry in directory order until `visit` returns false.
  void Walk(const std::function<bool(const Entry&)>& visit) const;
  int ReadComment(const Entry& entry, std::wstring& comment) const;
  void FillRecord(const Entry& entry, KcLibEntryRecord& record);

  int BeginRead(const Key& key);
  int Read(void* out, uint32_t size);
  int BeginWrite(const Key& key, const wchar_t* comment, uint32_t time);
  int BeginWriteRaw(const Key& key, const std::vector<uint8_t>& comment, uint32_t time);
  int Write(const void* data, uint32_t size);
  int EndWrite();
  int CloseEntry();
  int Remove(const Key& key);
  int SetComment(const wchar_t* comment);
  int Close();
  // Writes a compacted copy of the library at `base` of `out`: header, data blocks and a
  // balanced directory; *endPos receives the position behind it.
  int CopyInto(kc::lib::File& out, uint64_t base, uint64_t* endPos) const;

  bool BlockInRange(uint32_t pos) const;
  bool Writable() const { return mode != KC_LIB_READ; }

  kc::lib::File file;
  std::wstring path;
  int mode = KC_LIB_READ;
  uint32_t flags = 0;
  kc::lib::Layout layout;
  uint32_t start = 0;
  bool appended = false;
  uint64_t trailerPos = 0;  // appended: where the trailer block lies
  uint64_t fileSize = 0;
  uint64_t end = 0;             // where fresh space begins
  std::vector<uint8_t> header;  // the header area before the root node
  uint32_t value1 = 0;
  uint32_t value2 = 0;
  std::wstring comment;
  std::unordered_map<uint32_t, Node> nodes;
  uint32_t root = 0;
  std::vector<uint32_t> freeBlocks;  // back() is the head of the stored list
  std::vector<uint32_t> freeNodes;
  bool headerDirty = false;

  kc::lib::State state = kc::lib::State::Idle;
  kc::lib::ChainReader reader;
  kc::lib::EntryWriter writer;
  std::wstring recordName;
  std::wstring infoComment;
  mutable kc::lib::BlockWindow window;

 private:
  int ParseHeader(const uint8_t* head, size_t size);
  int LoadDirectory();
  void LoadFreeLists();
  bool ParseNode(const uint8_t* bytes, Node& node) const;
  static std::vector<uint8_t> NodeBytes(const Node& node, const kc::lib::Layout& layout);
  bool FitsIn(const Node& node, const Key& key) const;
  bool WriteNode(const Node& node);
  bool WriteHeader();
  bool Barrier();
  int Commit();
  bool EnsureSpace(uint64_t newEnd);
  uint32_t TakeBlock();
  uint32_t TakeNode();
  void GiveBlocks(const std::vector<uint32_t>& blocks);
  void FreeChain(uint32_t first, uint32_t length);
  void FreeNode(uint32_t pos);
  bool FlushBlock(uint32_t pos, uint32_t next);
  int Insert(const Entry& entry);
  bool PushRight(Node& node, const Entry& entry, std::vector<uint32_t>& written);
  void Adopt(Node& target, uint32_t childPos);
};
