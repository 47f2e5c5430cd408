// Conversion of the broker's variable records into run-time variable records.
#include "remote_vars.h"

#include <windows.h>

#include <kxcommon/kc_pool.h>

#include <cstring>

namespace kxremote {

namespace {

// Convert builds info words from these values, adding kNullBit where the server set it: a null
// long ends as 0x1d01. kInfoArray already contains kArrayBit, and an array record gets that value
// with nothing added.
constexpr uint16_t kNullBit = 0x0001;
constexpr uint16_t kArrayBit = 0x2000;
constexpr uint16_t kInfoShort = 0x0500;
constexpr uint16_t kInfoReal = 0x0900;
constexpr uint16_t kInfoPointer = 0x0d00;
constexpr uint16_t kInfoLong = 0x1d00;
constexpr uint16_t kInfoArray = 0x2d00;

// A KcNew wide copy of a multibyte text (ANSI code page), null when it cannot be made.
wchar_t* WideBlock(const std::string& text, int* length = nullptr) {
  // The length argument -1 makes the size include the terminating zero, so "abc" gives size 4 and
  // length 3. An empty text still gives size 1, hence a real block holding an empty string.
  const int size = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
  if (length) *length = size > 0 ? size - 1 : 0;
  if (size <= 0) return nullptr;
  auto* block = static_cast<wchar_t*>(KcNew((static_cast<size_t>(size) + 1) * sizeof(wchar_t)));
  if (block) MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, block, size);
  return block;
}

template <typename T>
uint32_t CopyBlock(const T& value) {
  // The value word of a record has 32 bits, so the block's address is returned in that width; 0
  // means that the allocation failed.
  void* block = KcNew(sizeof(T));
  if (block) std::memcpy(block, &value, sizeof(T));
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(block));
}

uint32_t BoundsBlock(const RemoteVar& v) {
  const size_t dims = v.dimensionCount;  // never more than either bound sequence holds
  // Two 32-bit header words and one pair per dimension: 24 bytes for two dimensions. With none,
  // room for one pair is still taken, which keeps the block at least as large as RemoteBounds.
  auto* bounds = static_cast<RemoteBounds*>(KcNew(sizeof(uint32_t) * 2 + sizeof(int32_t) * 2 * (dims ? dims : 1)));
  if (!bounds) return 0;
  bounds->reference = v.ulongValue;
  bounds->dims = static_cast<int32_t>(dims);
  for (size_t d = 0; d < dims; ++d) {
    // The upper bound comes first: a dimension running from 1 to 9 is stored as 9, 1.
    bounds->pairs[2 * d] = v.upperBounds[d];
    bounds->pairs[2 * d + 1] = v.lowerBounds[d];
  }
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(bounds));
}

// Whether the value word of a converted record points at a block of its own.
bool OwnsValueBlock(const RtDebugVariable& r) {
  // Arrays are tested first because their item.type is still the server's value type, which may be
  // one that otherwise owns no block.
  if (r.item.info == kInfoArray) return true;
  // The null bit is masked off because a null double, string or longlong has its block too. The
  // type test then keeps out object handles, which share kInfoPointer but are plain numbers and
  // must not be freed.
  if ((r.item.info & ~kNullBit) != kInfoPointer) return false;
  return r.item.type == 4 || r.item.type == 6 || r.item.type == 20;
}

void Convert(RtSession* owner, const RemoteVar& v, RtDebugVariable* r, const ConvertOptions& options) {
  r->id = v.tag;
  r->name = WideBlock(v.name);
  uint32_t handle = RT_NO_CLASS_HANDLE;
  if (owner) {
    wchar_t* typeName = WideBlock(v.typeName);
    if (typeName) RtFindClassByName(owner, typeName, &handle);
    KcDelete(typeName);
  }
  r->classHandle = handle;
  int extraLength = 0;
  wchar_t* extra = WideBlock(v.extraText, &extraLength);
  if (extraLength > 1) {
    r->message = extra;
  } else {
    KcDelete(extra);
  }
  r->memberKind = v.aux1;
  r->storage = v.aux2;
  r->declaredType = v.aux3;
  std::memcpy(&r->flags, &v.reference, sizeof(v.reference));  // the word at the flags byte
  r->item.type = v.valueType;
  r->item.info = v.attributes;
  // The array bit wins over the value type. Attributes 0x2000 with type 2 give info 0x2d00, type 2
  // and a bounds block, and the early return keeps the switch from overwriting them.
  if (v.attributes & kArrayBit) {
    r->item.value = BoundsBlock(v);
    r->item.info = kInfoArray;
    return;
  }
  const uint16_t keepNull = v.attributes & kNullBit;
  auto set = [&](uint32_t value, uint16_t info, uint16_t type) {
    r->item.value = value;
    r->item.info = static_cast<uint16_t>(info | keepNull);
    r->item.type = type;
  };
  switch (v.valueType) {
    // Widening through int32_t keeps the sign: -1 is stored as 0xffffffff.
    case 1:
      set(static_cast<uint32_t>(static_cast<int32_t>(v.intValue)), kInfoShort, 1);
      break;
    case 2:
      set(static_cast<uint32_t>(v.longValue), kInfoLong, 2);
      break;
    case 3: {
      uint32_t bits = 0;
      // The float's bit pattern is stored, not a converted number: 1.5 becomes 0x3fc00000.
      std::memcpy(&bits, &v.realValue, sizeof(bits));
      set(bits, kInfoReal, 3);
      break;
    }
    case 4:
      set(CopyBlock(v.doubleValue), kInfoPointer, 4);
      break;
    case 5:
    case 12:
    case 13:
    case 14:
      // Decimals, dates, times and datetimes carry the server's text of the value.
      KcDelete(const_cast<wchar_t*>(r->message));
      r->message = v.textValue.empty() ? nullptr : WideBlock(v.textValue);
      r->item.value = 0;
      break;
    case 6:
      set(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(WideBlock(v.textValue))), kInfoPointer, 6);
      break;
    case 7:
      set(static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(v.boolValue ? 1 : 0))), kInfoShort, 7);
      break;
    case 8:
    case 11:
      r->item.value = 0;
      break;
    case 9:
      set(v.uintValue, kInfoShort, 9);
      break;
    // These types all leave as type 10, so the server's own type number is not kept in the record.
    case 10:
    case 15:
    case 16:
    case 17:
    case 19:
      set(v.ulongValue, kInfoLong, 10);
      break;
    case 18:
    case 21:
      // With characterType21 off, type 21 falls past the type 20 test into the default branch,
      // where its missing 0xc000 bits lead to value 0.
      if (v.valueType == 18 || options.characterType21) {
        set(static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(v.charValue))), kInfoShort, v.valueType);
        break;
      }
      [[fallthrough]];
    case 20:
      if (v.valueType == 20) {
        set(CopyBlock(v.longlongValue), kInfoPointer, 20);
        break;
      }
      [[fallthrough]];
    default:
      if ((v.valueType & 0xc000) != 0 && RT_VI_CLASS(v.attributes) == 3) {
        set(v.ulongValue, kInfoPointer, v.valueType);  // an object handle
      } else {
        r->item.value = 0;
      }
      break;
  }
}

}  // namespace

RtDebugVariable* ConvertRemoteVars(RtSession* owner, const std::vector<RemoteVar>& vars, ConvertOptions options) {
  if (vars.empty()) return nullptr;
  auto* records = static_cast<RtDebugVariable*>(KcNew(sizeof(RtDebugVariable) * vars.size()));
  // A failed allocation looks the same to the caller as an empty list.
  if (!records) return nullptr;
  for (size_t i = 0; i < vars.size(); ++i) Convert(owner, vars[i], &records[i], options);
  return records;
}

// The block does not store its length, so count must be the size of the vector that was converted.
void FreeRemoteVarRecords(RtDebugVariable* records, int count) {
  if (!records) return;
  for (int i = 0; i < count; ++i) {
    RtDebugVariable& r = records[i];
    KcDelete(const_cast<wchar_t*>(r.name));
    KcDelete(const_cast<wchar_t*>(r.message));
    // Ownership is worked out again from item.info and item.type, so both must still hold what
    // Convert wrote. The array itself goes last, since it holds the addresses.
    if (OwnsValueBlock(r)) KcDelete(reinterpret_cast<void*>(static_cast<uintptr_t>(r.item.value)));
  }
  KcDelete(records);
}

}  // namespace kxremote
