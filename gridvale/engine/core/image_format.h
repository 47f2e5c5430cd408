// The binary object image: a compiled report stored as numbered blocks, every
// pointer of its record tree replaced by a block number, and loaded back without
// the syntax compiler.
//
// Container (little-endian as written here):
//   0  "PGV1"                   magic; its last letter is the version's first digit
//   4  '7' '0' '0' 0            the rest of version 1700; the zero byte tells the byte order
//   8  block count N
//   12 N blocks: a 32-bit length L, then L bytes
// Blocks are numbered from 1 in file order; a reference is a block number, 0 is
// null; block 1 is the instance record.
//
// Writers reserve a record's block before writing what it points to, so a child's
// number is always greater than its parent's, and a record reached twice (by its
// address) is written once. The reader rebuilds each block once, into records of
// the instance's pool. It trusts nothing: every length, count and reference is
// checked against the bytes it has, a block is read as one kind of record only, a
// block not read yet must have a greater number than the block that refers to it,
// only the records the engine shares (typed values, fonts, string constants, texts)
// may be referred to twice, and any violation refuses the whole image.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/instance.h"
#include "kxcommon/kc_datetime.h"
#include "kxcommon/kc_decimal.h"

// The kinds of records an image holds. A block is read as the kind it is first
// reached as; reaching it as another kind refuses the image.
enum class GVImageKind : uint8_t {
  Unknown = 0,
  Instance,
  Text,
  Token,
  Expr,
  ExprArray,
  NullArray,
  SortKeys,
  Distinct,
  NamedExprs,
  Band,
  Group,
  Gob,
  Font,
  EditSettings,
  InkSettings,
  Table,
  ArgList,
  ShortArray,
  UpdateMethods,
  UpdateMethod,
  MethodArgs,
  WebService,
  TextList,
  Filter,
  AggList,
  AggResults,
  SavedRows,
  RowBlock,
  Value,
  RichText,
  Settings,
};

// The version this engine writes; older images are refused.
constexpr uint32_t kGVImageVersion = 1700;
// Nesting of records the reader follows before it refuses an image (the stack
// used per level is small; real reports stay far below).
constexpr int kGVImageMaxDepth = 2000;

// --- writing ---------------------------------------------------------------------------

// A reserved block: its reference, where its data starts in the image, its length,
// and whether the record had been written before (then nothing may be filled in).
struct GVImageBlock {
  uint32_t ref = 0;
  uint32_t offset = 0;
  uint32_t length = 0;
  bool existing = true;
};

// The writer context of one save. The image is built in place: header, then each
// block's length and data in reference order.
class GVImageWriter {
 public:
  // `otherByteOrder` writes every number byte-reversed, as a machine of the other
  // byte order would (the reader's conversion is tested with it). `columns` (the
  // table's slots per row) sizes the writer's tables with the instance's named
  // objects; it is a hint only.
  explicit GVImageWriter(GVInstance* instance, bool otherByteOrder = false, uint32_t columns = 0);

  // Reserves a zeroed block of `length` bytes for the record at `address`, or gives
  // the block made for it before (existing). A null address gives reference 0.
  GVImageBlock AddBlock(const void* address, GVImageKind kind, uint32_t length);
  // Reserves a zeroed block that no later lookup finds: records with one owner
  // whose memory might still be reached twice are stored once per owner.
  GVImageBlock NewBlock(uint32_t length);
  // The reference of the record at `address` written before, or 0.
  uint32_t Find(const void* address, GVImageKind kind) const;
  // A block of the wide text with its terminator, once per address; 0 for null.
  uint32_t AddString(const wchar_t* text);
  // A copy of `bytes` bytes that lives as long as the writer: a value handed out
  // for a moment (and freed after) gets an address no other record of the save
  // can take, so that the lookup by address never mistakes one for another.
  const void* Keep(const void* data, size_t bytes);

  void Put8(const GVImageBlock& block, uint32_t offset, uint8_t value);
  void Put16(const GVImageBlock& block, uint32_t offset, uint16_t value);
  void Put32(const GVImageBlock& block, uint32_t offset, uint32_t value);
  void PutDouble(const GVImageBlock& block, uint32_t offset, double value);
  void PutFloat(const GVImageBlock& block, uint32_t offset, float value);
  void PutDecimal(const GVImageBlock& block, uint32_t offset, const KcDecimal& value);
  void PutDateTime(const GVImageBlock& block, uint32_t offset, const KcDateTime& value);

  GVInstance* Instance() const { return instance_; }
  uint32_t BlockCount() const { return static_cast<uint32_t>(offsets_.size()); }
  // The finished container (the block count filled in).
  const std::vector<uint8_t>& Finish();

 private:
  struct Key {
    const void* address;
    GVImageKind kind;
    bool operator==(const Key& other) const { return address == other.address && kind == other.kind; }
  };
  struct KeyHash {
    size_t operator()(const Key& key) const {
      return std::hash<const void*>()(key.address) ^ static_cast<size_t>(key.kind);
    }
  };
  uint8_t* At(const GVImageBlock& block, uint32_t offset, uint32_t width);
  void PutRaw32(size_t position, uint32_t value);

  GVInstance* instance_;
  bool swap_;
  std::vector<uint8_t> bytes_;
  std::vector<uint32_t> offsets_;  // data offset of block n at index n - 1
  std::unordered_map<Key, uint32_t, KeyHash> known_;
  std::vector<std::unique_ptr<uint8_t[]>> kept_;
};

// --- reading ---------------------------------------------------------------------------

// A block's bytes, read in the image's byte order. Reads past the end give 0; the
// readers check lengths before they read.
class GVImageView {
 public:
  GVImageView() = default;
  GVImageView(const uint8_t* data, uint32_t length, bool swap) : data_(data), length_(length), swap_(swap) {}
  uint32_t Length() const { return length_; }
  bool Has(uint32_t offset, uint32_t width) const { return offset <= length_ && width <= length_ - offset; }
  uint8_t U8(uint32_t offset) const;
  uint16_t U16(uint32_t offset) const;
  int16_t I16(uint32_t offset) const { return static_cast<int16_t>(U16(offset)); }
  uint32_t U32(uint32_t offset) const;
  int32_t I32(uint32_t offset) const { return static_cast<int32_t>(U32(offset)); }
  uint32_t Ref(uint32_t offset) const { return U32(offset); }
  double Double(uint32_t offset) const;
  float Float(uint32_t offset) const;
  KcDecimal Decimal(uint32_t offset) const;
  KcDateTime DateTime(uint32_t offset) const;
  const uint8_t* Data() const { return data_; }

 private:
  const uint8_t* data_ = nullptr;
  uint32_t length_ = 0;
  bool swap_ = false;
};

struct GVHostHooks;

// The reader context of one load over the caller's bytes (kept for the load).
class GVImageReader {
 public:
  enum class Look { Null, Done, Fresh };

  GVImageReader(const void* bytes, size_t size, const GVHostHooks* hooks);

  // Checks the header and every block length; false (with the message) on a bad image.
  bool ReadContainer();

  // Looks a reference up as a record of `kind` of at least `minLength` bytes:
  // Null for 0 (or once the reader has failed); Done with the record read before,
  // only when `mayShare` (else the image is refused); Fresh when the block is to be
  // built now, inside a GVImageBuild scope.
  Look Lookup(uint32_t ref, GVImageKind kind, uint32_t minLength, bool mayShare, void** record);
  // The record of an already read block of `kind`, for links back to records read
  // before (0 gives null; anything else refuses the image).
  void* Finished(uint32_t ref, GVImageKind kind);
  // A pool copy of a text block, its last 16-bit unit forced to zero; null for 0.
  wchar_t* ReadText(uint32_t ref);

  // Refuses the image: the first message is kept; always false.
  bool Fail(const wchar_t* message);
  bool Failed() const { return !error_.empty(); }
  const std::wstring& Error() const { return error_; }

  bool OtherByteOrder() const { return swap_; }
  uint32_t BlockCount() const { return static_cast<uint32_t>(entries_.size()); }
  GVImageView ViewOf(uint32_t ref) const;
  // Allocations in the instance's pool (zeroed); null fails the image.
  void* Alloc(size_t bytes);

  GVInstance* instance = nullptr;
  const GVHostHooks* hooks = nullptr;

 private:
  friend class GVImageBuild;
  enum : uint8_t { kUnread = 0, kBuilding = 1, kDone = 2 };
  struct Entry {
    uint32_t offset;
    uint32_t length;
    GVImageKind kind;
    uint8_t state;
    void* record;
  };
  bool Check(uint32_t ref);

  const uint8_t* bytes_;
  size_t size_;
  bool swap_ = false;
  std::vector<Entry> entries_;
  uint32_t parent_ = 0;  // the block being built
  int depth_ = 0;
  std::wstring error_;
};

// The building of one fresh block: it is marked in progress and becomes the parent
// of the blocks looked up meanwhile; Done stores the record for later links.
class GVImageBuild {
 public:
  GVImageBuild(GVImageReader& reader, uint32_t ref);
  ~GVImageBuild();
  GVImageBuild(const GVImageBuild&) = delete;
  GVImageBuild& operator=(const GVImageBuild&) = delete;
  GVImageView View() const { return view_; }
  void Done(void* record);

 private:
  GVImageReader& reader_;
  uint32_t ref_;
  uint32_t savedParent_;
  GVImageView view_;
};
