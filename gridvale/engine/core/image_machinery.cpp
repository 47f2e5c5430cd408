// The block machinery of the binary object image: the writer's block reservation
// and field stores, the reader's block table with its checks, and byte order.
#include <string.h>

#include <algorithm>

#include "kxcommon/kc_pool.h"
#include "kxcommon/kc_swap.h"
#include "core/image_format.h"

namespace {

// Writes and reads the numbered-block container that holds a saved report. The writer appends
// blocks to one growing byte vector and hands out offsets into it, the field stores fill those
// blocks, and Finish puts the block count into the 12-byte header last. On the reading side
// ReadContainer must succeed first, since it sets the byte order and the block table that
// everything after it uses. Lookup then clears a block for building, a GVImageBuild scope tracks
// it as the current parent, and Done makes its record available to later references. The first
// failure sticks and stops further lookups and allocations.
constexpr uint32_t kHeaderBytes = 12;

template <typename T>
T swapped(T value) {
  // The size picks the swap at compile time; every size other than 2 and 4 falls to the 8-byte
  // one, so T must have one of these three widths.
  if constexpr (sizeof(T) == 2) KcSwap16(&value);
  else if constexpr (sizeof(T) == 4) KcSwap32(&value);
  else KcSwap64(&value);
  return value;
}

}  // namespace

// --- the writer ----------------------------------------------------------------------------

GVImageWriter::GVImageWriter(GVInstance* instance, bool otherByteOrder, uint32_t columns)
    : instance_(instance), swap_(otherByteOrder) {
  // Sized like the report: some twenty records per column and named object.
  const uint64_t named = instance ? instance->namedObjectCount : 0;
  // The sum is taken in 64 bits, so large hints cannot wrap. 10 columns and 30 named objects
  // reserve 840 entries; from 762 together the cap of 16000 applies.
  known_.reserve(static_cast<size_t>(std::min<uint64_t>(21 * (columns + named), 16000)));
  bytes_.reserve(64 * 1024);
  bytes_.resize(kHeaderBytes, 0);
  memcpy(bytes_.data(), "PGV1", 4);
  // The version's last three digits, stored as a 32-bit value whose low bytes they are.
  PutRaw32(4, static_cast<uint32_t>('7') | (static_cast<uint32_t>('0') << 8) | (static_cast<uint32_t>('0') << 16));
}

// Does no bounds check: the four bytes at `position` must already exist, as they do after the
// resize in the constructor and in NewBlock.
void GVImageWriter::PutRaw32(size_t position, uint32_t value) {
  if (swap_) value = swapped(value);
  memcpy(bytes_.data() + position, &value, 4);
}

GVImageBlock GVImageWriter::AddBlock(const void* address, GVImageKind kind, uint32_t length) {
  GVImageBlock block;
  if (!address) return block;
  // The kind is part of the key because a record and its first member can share an address; each
  // kind then gets its own block.
  const Key key{address, kind};
  if (auto found = known_.find(key); found != known_.end()) {
    block.ref = found->second;
    block.offset = offsets_[found->second - 1];
    uint32_t stored;
    // The length is not kept in a table, so it is read back from the four bytes before the block's
    // data and turned back to the machine's order if it was written reversed.
    memcpy(&stored, bytes_.data() + block.offset - 4, 4);
    block.length = swap_ ? swapped(stored) : stored;
    block.existing = true;
    return block;
  }
  block = NewBlock(length);
  // The block is registered as soon as it is reserved, before the caller fills it, so a reference
  // met while writing its children already finds its number.
  known_.emplace(key, block.ref);
  return block;
}

uint32_t GVImageWriter::Find(const void* address, GVImageKind kind) const {
  if (!address) return 0;
  auto found = known_.find(Key{address, kind});
  return found == known_.end() ? 0 : found->second;
}

// Appends the length word and zeroed data at the end. In a new image the first block has its
// length at 12, its data at 16 and reference 1; if it is 10 bytes long, the next length stands at
// 26, as blocks are not padded. The resize may move the whole vector, which is why a block carries
// an offset and no pointer.
GVImageBlock GVImageWriter::NewBlock(uint32_t length) {
  GVImageBlock block;
  const size_t lengthAt = bytes_.size();
  bytes_.resize(lengthAt + 4 + length, 0);
  PutRaw32(lengthAt, length);
  offsets_.push_back(static_cast<uint32_t>(lengthAt + 4));
  block.ref = static_cast<uint32_t>(offsets_.size());
  block.offset = static_cast<uint32_t>(lengthAt + 4);
  block.length = length;
  block.existing = false;
  return block;
}

uint32_t GVImageWriter::AddString(const wchar_t* text) {
  if (!text) return 0;
  // The count includes the terminator: "ab" takes 3 units, a block of 6 bytes.
  const uint32_t units = static_cast<uint32_t>(wcslen(text)) + 1;
  GVImageBlock block = AddBlock(text, GVImageKind::Text, units * 2);
  // This copy does not go through At, which would refuse an existing block, so the test has to be
  // made here.
  if (block.existing) return block.ref;
  // Texts are stored as they are in memory: UTF-16 units are not turned.
  memcpy(bytes_.data() + block.offset, text, units * 2);
  return block.ref;
}

const void* GVImageWriter::Keep(const void* data, size_t bytes) {
  if (!data) return nullptr;
  // At least one byte is allocated, so an empty value gets an address of its own too. The vector
  // owns the buffers through pointers, so its growth does not move them and earlier addresses stay
  // valid as keys.
  kept_.push_back(std::make_unique<uint8_t[]>(bytes ? bytes : 1));
  memcpy(kept_.back().get(), data, bytes);
  return kept_.back().get();
}

// The gate of the field stores: null for reference 0, for a block written before, or for a field
// that does not fit, and the store is then silently dropped. The subtraction avoids overflow of
// offset + width: with length 10 and offset 8, 2 bytes fit and 4 do not.
uint8_t* GVImageWriter::At(const GVImageBlock& block, uint32_t offset, uint32_t width) {
  if (!block.ref || block.existing || offset > block.length || width > block.length - offset) return nullptr;
  return bytes_.data() + block.offset + offset;
}

void GVImageWriter::Put8(const GVImageBlock& block, uint32_t offset, uint8_t value) {
  if (uint8_t* at = At(block, offset, 1)) *at = value;
}

void GVImageWriter::Put16(const GVImageBlock& block, uint32_t offset, uint16_t value) {
  if (uint8_t* at = At(block, offset, 2)) {
    if (swap_) value = swapped(value);
    memcpy(at, &value, 2);
  }
}

void GVImageWriter::Put32(const GVImageBlock& block, uint32_t offset, uint32_t value) {
  if (uint8_t* at = At(block, offset, 4)) {
    if (swap_) value = swapped(value);
    memcpy(at, &value, 4);
  }
}

void GVImageWriter::PutDouble(const GVImageBlock& block, uint32_t offset, double value) {
  if (uint8_t* at = At(block, offset, 8)) {
    if (swap_) KcSwap64(&value);
    memcpy(at, &value, 8);
  }
}

void GVImageWriter::PutFloat(const GVImageBlock& block, uint32_t offset, float value) {
  if (uint8_t* at = At(block, offset, 4)) {
    if (swap_) KcSwap32(&value);
    memcpy(at, &value, 4);
  }
}

void GVImageWriter::PutDecimal(const GVImageBlock& block, uint32_t offset, const KcDecimal& value) {
  if (uint8_t* at = At(block, offset, 16)) {
    // The swap works in place, so it is done on a copy and the caller's value stays as it was.
    KcDecimal copy = value;
    if (swap_) KcSwapDecimal(&copy);
    memcpy(at, &copy, 16);
  }
}

void GVImageWriter::PutDateTime(const GVImageBlock& block, uint32_t offset, const KcDateTime& value) {
  // The whole 12-byte field is checked first, so a block that is too short gets no half-written
  // date. The parts go through Put32 and Put16, which swap each number by itself; the twelfth byte
  // is not written and keeps its zero.
  if (!At(block, offset, 12)) return;
  Put32(block, offset, static_cast<uint32_t>(value.microseconds));
  Put16(block, offset + 4, static_cast<uint16_t>(value.year));
  Put8(block, offset + 6, value.month);
  Put8(block, offset + 7, value.day);
  Put8(block, offset + 8, value.hour);
  Put8(block, offset + 9, value.minute);
  Put8(block, offset + 10, value.second);
}

const std::vector<uint8_t>& GVImageWriter::Finish() {
  // The count is known only now. Adding blocks afterwards would leave it out of date until Finish
  // is called again.
  PutRaw32(8, BlockCount());
  return bytes_;
}

// --- views ---------------------------------------------------------------------------------

uint8_t GVImageView::U8(uint32_t offset) const { return Has(offset, 1) ? data_[offset] : 0; }

uint16_t GVImageView::U16(uint32_t offset) const {
  if (!Has(offset, 2)) return 0;
  uint16_t value;
  memcpy(&value, data_ + offset, 2);
  // The copy above avoids an unaligned read, since blocks are packed and a field may start at any
  // address.
  return swap_ ? swapped(value) : value;
}

uint32_t GVImageView::U32(uint32_t offset) const {
  if (!Has(offset, 4)) return 0;
  uint32_t value;
  memcpy(&value, data_ + offset, 4);
  return swap_ ? swapped(value) : value;
}

double GVImageView::Double(uint32_t offset) const {
  double value = 0;
  if (!Has(offset, 8)) return value;
  memcpy(&value, data_ + offset, 8);
  if (swap_) KcSwap64(&value);
  return value;
}

float GVImageView::Float(uint32_t offset) const {
  float value = 0;
  if (!Has(offset, 4)) return value;
  memcpy(&value, data_ + offset, 4);
  if (swap_) KcSwap32(&value);
  return value;
}

KcDecimal GVImageView::Decimal(uint32_t offset) const {
  KcDecimal value;
  memset(&value, 0, sizeof value);
  if (!Has(offset, 16)) return value;
  memcpy(&value, data_ + offset, 16);
  if (swap_) KcSwapDecimal(&value);
  return value;
}

KcDateTime GVImageView::DateTime(uint32_t offset) const {
  KcDateTime value;
  memset(&value, 0, sizeof value);
  if (!Has(offset, 12)) return value;
  // Mirrors PutDateTime field by field. I32 and I16 already apply the byte order, so the value
  // must not be swapped again as a whole.
  value.microseconds = I32(offset);
  value.year = I16(offset + 4);
  value.month = U8(offset + 6);
  value.day = U8(offset + 7);
  value.hour = U8(offset + 8);
  value.minute = U8(offset + 9);
  value.second = U8(offset + 10);
  return value;
}

// --- the reader ----------------------------------------------------------------------------

GVImageReader::GVImageReader(const void* bytes, size_t size, const GVHostHooks* hostHooks)
    : hooks(hostHooks), bytes_(static_cast<const uint8_t*>(bytes)), size_(bytes ? size : 0) {}

bool GVImageReader::Fail(const wchar_t* message) {
  // Keeping the first message preserves the cause, as later failures are often just its
  // consequences. A null message stands for general damage.
  if (error_.empty()) error_ = message ? message : L"The object image is damaged.";
  return false;
}

bool GVImageReader::ReadContainer() {
  // Must come first: the tests below read bytes 3 to 7 without a check of their own.
  if (size_ < kHeaderBytes) return Fail(L"The object image is too short for its header.");
  if (memcmp(bytes_, "PGV", 3) != 0) return Fail(L"The data is no object image.");
  // The version's digits follow the magic letters; the writer's byte order puts the
  // zero byte of the 32-bit value last or first.
  char digits[4] = {static_cast<char>(bytes_[3]), 0, 0, 0};
  // In the writer's own order bytes 4 to 7 are '7' '0' '0' 0; reversed they are 0 '0' '0' '7', so
  // the digits are taken from 7 down to 5. Either way "1" from the magic and "700" give 1700.
  if (bytes_[7] == 0) {
    digits[1] = static_cast<char>(bytes_[4]), digits[2] = static_cast<char>(bytes_[5]);
    digits[3] = static_cast<char>(bytes_[6]);
  } else if (bytes_[4] == 0) {
    // Set before any number is read, because the block count and all lengths depend on it.
    swap_ = true;
    digits[1] = static_cast<char>(bytes_[7]), digits[2] = static_cast<char>(bytes_[6]);
    digits[3] = static_cast<char>(bytes_[5]);
  } else {
    return Fail(L"The object image has no valid version.");
  }
  uint32_t version = 0;
  for (char d : digits) {
    if (d < '0' || d > '9') return Fail(L"The object image has no valid version.");
    version = version * 10 + static_cast<uint32_t>(d - '0');
  }
  // Only lower numbers are refused; an image with a higher version goes on to the structural
  // checks.
  if (version < kGVImageVersion) return Fail(L"The object image is of a version no longer read.");

  const GVImageView header(bytes_, kHeaderBytes, swap_);
  const uint32_t count = header.U32(8);
  // Every block takes at least its 4-byte length.
  if (count == 0 || count > (size_ - kHeaderBytes) / 4)
    return Fail(L"The object image's block count does not fit its size.");
  // The count was bounded by the size first, so a damaged header cannot ask for a huge table: an
  // image of 20 bytes allows at most 2 blocks.
  entries_.resize(count);
  size_t position = kHeaderBytes;
  for (uint32_t n = 0; n < count; ++n) {
    // `position` never passes size_, because each length is checked before it is added; the
    // unsigned subtractions here therefore cannot wrap.
    if (size_ - position < 4) return Fail(L"The object image ends inside its block list.");
    const uint32_t length = GVImageView(bytes_ + position, 4, swap_).U32(0);
    position += 4;
    if (length > size_ - position) return Fail(L"A block of the object image runs past its end.");
    entries_[n] = Entry{static_cast<uint32_t>(position), length, GVImageKind::Unknown, kUnread, nullptr};
    position += length;
  }
  // The blocks must use up the image exactly.
  if (position != size_) return Fail(L"The object image has bytes after its last block.");
  return true;
}

GVImageView GVImageReader::ViewOf(uint32_t ref) const {
  // An invalid reference gives an empty view, whose reads all return 0, and does not fail the
  // image.
  if (ref == 0 || ref > entries_.size()) return {};
  const Entry& entry = entries_[ref - 1];
  return GVImageView(bytes_ + entry.offset, entry.length, swap_);
}

bool GVImageReader::Check(uint32_t ref) {
  if (ref > entries_.size()) return Fail(L"A reference of the object image names no block.");
  return true;
}

GVImageReader::Look GVImageReader::Lookup(uint32_t ref, GVImageKind kind, uint32_t minLength, bool mayShare,
                                          void** record) {
  if (record) *record = nullptr;
  if (ref == 0 || Failed()) return Look::Null;
  if (!Check(ref)) return Look::Null;
  Entry& entry = entries_[ref - 1];
  // Unknown means the block has not been reached yet, so any kind may still claim it.
  if (entry.kind != GVImageKind::Unknown && entry.kind != kind) {
    Fail(L"A block of the object image is referred to as two kinds of record.");
    return Look::Null;
  }
  // The state is tested before the block order: a shared record already read may well have a lower
  // number than the current parent, and the order test below would wrongly refuse it.
  switch (entry.state) {
    case kBuilding:
      Fail(L"The records of the object image refer to each other in a cycle.");
      return Look::Null;
    case kDone:
      if (!mayShare) {
        Fail(L"A record of the object image that has one owner is referred to twice.");
        return Look::Null;
      }
      if (record) *record = entry.record;
      return Look::Done;
    default:
      break;
  }
  // At the top level parent_ is 0, so block 1 passes. While block 5 is being built, a first
  // reference to block 5 or lower fails, which keeps the descent moving forward through the file.
  if (ref <= parent_) {
    Fail(L"A record of the object image refers forward to a block written before it.");
    return Look::Null;
  }
  if (entry.length < minLength) {
    Fail(L"A block of the object image is shorter than its record.");
    return Look::Null;
  }
  if (depth_ >= kGVImageMaxDepth) {
    Fail(L"The records of the object image are nested too deeply.");
    return Look::Null;
  }
  // The kind is claimed only after all checks pass. The state stays unread until a GVImageBuild is
  // opened, so the caller has to open one before it follows the block's own references.
  entry.kind = kind;
  return Look::Fresh;
}

void* GVImageReader::Finished(uint32_t ref, GVImageKind kind) {
  if (ref == 0 || Failed() || !Check(ref)) return nullptr;
  const Entry& entry = entries_[ref - 1];
  // Never starts building: a block that is unread or still being built fails here, so the target
  // of a link must have been completed earlier.
  if (entry.kind != kind || entry.state != kDone) {
    Fail(L"A link of the object image names a record that is not there.");
    return nullptr;
  }
  return entry.record;
}

void* GVImageReader::Alloc(size_t bytes) {
  if (Failed() || !instance) return nullptr;
  // A request for 0 bytes still takes one, so a null result keeps its single meaning of failure.
  // `instance` has to be set before the first call.
  void* block = KcPoolAlloc(instance->pool, bytes ? bytes : 1, instance->subPool);
  if (!block) {
    Fail(L"Out of memory.");
    return nullptr;
  }
  memset(block, 0, bytes);
  return block;
}

wchar_t* GVImageReader::ReadText(uint32_t ref) {
  if (ref == 0 || Failed() || !Check(ref)) return nullptr;
  Entry& entry = entries_[ref - 1];
  if (entry.kind != GVImageKind::Unknown && entry.kind != GVImageKind::Text) {
    Fail(L"A block of the object image is referred to as two kinds of record.");
    return nullptr;
  }
  // The order rule holds for the first reading only; a text read before may be named again from
  // any later block.
  if (entry.state == kUnread && ref <= parent_) {
    Fail(L"A record of the object image refers forward to a block written before it.");
    return nullptr;
  }
  entry.kind = GVImageKind::Text;
  // Texts have no children, so they are done at once without a build scope. The entry's record
  // stays null, as no single copy stands for the block.
  entry.state = kDone;
  // Every holder gets its own copy: texts are freed one by one by their owners.
  const uint32_t units = entry.length / 2;
  auto* text =
      static_cast<wchar_t*>(KcPoolAlloc(instance->pool, (units ? units : 1) * sizeof(wchar_t), instance->subPool));
  if (!text) {
    Fail(L"Out of memory.");
    return nullptr;
  }
  text[0] = 0;
  if (units) {
    memcpy(text, bytes_ + entry.offset, units * sizeof(wchar_t));
    // Overwrites the last unit whatever it held, so the text ends inside its allocation. A 7-byte
    // block gives 3 units: the odd byte is dropped and two characters remain. A block of 0 or 1
    // bytes gives an empty text.
    text[units - 1] = 0;
  }
  return text;
}

// --- building ------------------------------------------------------------------------------

GVImageBuild::GVImageBuild(GVImageReader& reader, uint32_t ref)
    : reader_(reader), ref_(ref), savedParent_(reader.parent_), view_(reader.ViewOf(ref)) {
  if (ref && ref <= reader.entries_.size()) reader.entries_[ref - 1].state = GVImageReader::kBuilding;
  // The previous parent was saved in the initialisers, so nested scopes restore it in reverse
  // order, like a stack.
  reader.parent_ = ref;
  ++reader.depth_;
}

GVImageBuild::~GVImageBuild() {
  // Restored on every exit, early returns included, so that the siblings read next are compared
  // with the right parent and the depth stays balanced.
  reader_.parent_ = savedParent_;
  --reader_.depth_;
  // A block whose building was abandoned stays refused for good.
  if (ref_ && ref_ <= reader_.entries_.size() && reader_.entries_[ref_ - 1].state == GVImageReader::kBuilding)
    reader_.Fail(nullptr);
}

// Must be called before the scope ends: the destructor fails the whole image if the block is still
// marked as building.
void GVImageBuild::Done(void* record) {
  if (!ref_ || ref_ > reader_.entries_.size()) return;
  auto& entry = reader_.entries_[ref_ - 1];
  entry.state = GVImageReader::kDone;
  entry.record = record;
}
