// Growable wide-text buffers over the global allocation.
#include "kxcommon/kc_textbuf.h"
#include "kxcommon/kc_pool.h"

#include <climits>
#include <cstring>

#include "pool_internal.h"

static_assert(sizeof(void*) != 4 || sizeof(GVTextBuffer) == 16, "the record is 16 bytes");

namespace {

constexpr int32_t kMinimumCapacity = 64;

bool consistent(const GVTextBuffer* b) {
  if ((b->length | b->capacity | b->front) < 0) return false;
  if (!b->text) return (b->length | b->capacity | b->front) == 0;
  return b->length < b->capacity;
}

// The start of the storage, `front` characters before the text.
wchar_t* storageOf(const GVTextBuffer* b) { return b->text ? b->text - b->front : nullptr; }

// Gives the text `capacity` characters of storage after it, the terminator included.
int resize(GVTextBuffer* b, size_t capacity) {
  if (capacity > static_cast<size_t>(INT32_MAX - b->front)) return KC_TEXTBUF_ENOMEM;
  void* grown = KcHeapRealloc(storageOf(b), (b->front + capacity) * sizeof(wchar_t));
  if (!grown) return KC_TEXTBUF_ENOMEM;
  if (!b->text) static_cast<wchar_t*>(grown)[0] = L'\0';
  b->text = static_cast<wchar_t*>(grown) + b->front;
  b->capacity = static_cast<int32_t>(capacity);
  return KC_TEXTBUF_OK;
}

// Makes room for `more` characters after the text; the terminator is counted apart.
int reserve(GVTextBuffer* b, size_t more) {
  const size_t needed = static_cast<size_t>(b->length) + more + 1;
  if (needed > static_cast<size_t>(INT32_MAX)) return KC_TEXTBUF_ENOMEM;
  if (needed <= static_cast<size_t>(b->capacity)) return KC_TEXTBUF_OK;
  size_t capacity = b->capacity < kMinimumCapacity ? kMinimumCapacity : b->capacity;
  while (capacity < needed) capacity = capacity > INT32_MAX / 2 ? INT32_MAX : capacity * 2;
  return resize(b, capacity);
}

// The length of a text. Most texts appended are a few characters long (tags, names,
// values), for which a loop here is quicker than the call into the C runtime.
size_t textLength(const wchar_t* text) {
  const wchar_t* end = text;
  while (*end) ++end;
  return static_cast<size_t>(end - text);
}

}  // namespace

KCAPI int KcTextBufAppend(GVTextBuffer* buffer, const wchar_t* text, int length) {
  if (!buffer || !consistent(buffer)) return KC_TEXTBUF_EINVAL;
  if (!text) return length > 0 ? KC_TEXTBUF_EINVAL : KC_TEXTBUF_OK;
  const size_t count = length < 0 ? textLength(text) : static_cast<size_t>(length);
  // A text inside the storage moves with it when the storage grows.
  const bool inside = buffer->text && text >= buffer->text && text < buffer->text + buffer->capacity;
  const size_t offset = inside ? static_cast<size_t>(text - buffer->text) : 0;
  if (inside && offset + count > static_cast<size_t>(buffer->capacity)) return KC_TEXTBUF_EINVAL;
  const int status = reserve(buffer, count);
  if (status != KC_TEXTBUF_OK) return status;
  const wchar_t* from = inside ? buffer->text + offset : text;
  wchar_t* to = buffer->text + buffer->length;
  if (!inside && count <= 32) {
    for (size_t i = 0; i < count; ++i) to[i] = from[i];
  } else if (count) {
    memmove(to, from, count * sizeof(wchar_t));
  }
  buffer->length += static_cast<int32_t>(count);
  buffer->text[buffer->length] = L'\0';
  return KC_TEXTBUF_OK;
}

KCAPI int KcTextBufAppendChar(GVTextBuffer* buffer, wchar_t unit) {
  if (!buffer || !consistent(buffer)) return KC_TEXTBUF_EINVAL;
  const int status = reserve(buffer, 1);
  if (status != KC_TEXTBUF_OK) return status;
  buffer->text[buffer->length++] = unit;
  buffer->text[buffer->length] = L'\0';
  return KC_TEXTBUF_OK;
}

KCAPI int KcTextBufAppendBuf(GVTextBuffer* buffer, const GVTextBuffer* source) {
  if (!source || !consistent(source)) return KC_TEXTBUF_EINVAL;
  return KcTextBufAppend(buffer, source->text, source->length);
}

KCAPI int KcTextBufReserve(GVTextBuffer* buffer, int32_t capacity) {
  if (!buffer || !consistent(buffer) || capacity < 0) return KC_TEXTBUF_EINVAL;
  if (capacity == INT32_MAX) return KC_TEXTBUF_ENOMEM;
  if (capacity < buffer->capacity) return KC_TEXTBUF_OK;
  return resize(buffer, static_cast<size_t>(capacity) + 1);
}

KCAPI int KcTextBufReserveFront(GVTextBuffer* buffer, int32_t count) {
  if (!buffer || !consistent(buffer) || count < 0) return KC_TEXTBUF_EINVAL;
  if (count <= buffer->front) return KC_TEXTBUF_OK;
  const int32_t capacity = buffer->capacity > 0 ? buffer->capacity : 1;
  if (capacity > INT32_MAX - count) return KC_TEXTBUF_ENOMEM;
  auto* storage =
      static_cast<wchar_t*>(KcHeapRealloc(nullptr, (static_cast<size_t>(count) + capacity) * sizeof(wchar_t)));
  if (!storage) return KC_TEXTBUF_ENOMEM;
  wchar_t* text = storage + count;
  if (buffer->text) memcpy(text, buffer->text, (static_cast<size_t>(buffer->length) + 1) * sizeof(wchar_t));
  else text[0] = L'\0';
  KcDelete(storageOf(buffer));
  buffer->text = text;
  buffer->capacity = capacity;
  buffer->front = count;
  return KC_TEXTBUF_OK;
}

KCAPI int KcTextBufPrepend(GVTextBuffer* buffer, const wchar_t* text, int length) {
  if (!buffer || !consistent(buffer)) return KC_TEXTBUF_EINVAL;
  if (!text) return length > 0 ? KC_TEXTBUF_EINVAL : KC_TEXTBUF_OK;
  const size_t count = length < 0 ? textLength(text) : static_cast<size_t>(length);
  if (count == 0) return KC_TEXTBUF_OK;
  if (buffer->text && text < buffer->text + buffer->capacity && text + count > storageOf(buffer))
    return KC_TEXTBUF_EINVAL;
  if (count <= static_cast<size_t>(buffer->front)) {
    // Into the room in front: the text stays where it is.
    const int32_t n = static_cast<int32_t>(count);
    memcpy(buffer->text - n, text, count * sizeof(wchar_t));
    buffer->text -= n;
    buffer->front -= n;
    buffer->length += n;
    buffer->capacity += n;
    return KC_TEXTBUF_OK;
  }
  const int status = reserve(buffer, count);
  if (status != KC_TEXTBUF_OK) return status;
  memmove(buffer->text + count, buffer->text, (static_cast<size_t>(buffer->length) + 1) * sizeof(wchar_t));
  memcpy(buffer->text, text, count * sizeof(wchar_t));
  buffer->length += static_cast<int32_t>(count);
  return KC_TEXTBUF_OK;
}

KCAPI wchar_t* KcTextBufToPool(GVTextBuffer* buffer, KCPOOL pool, KCSUBPOOL sub, uint32_t* capacity) {
  if (!buffer || !pool || !consistent(buffer)) return nullptr;
  const size_t room = static_cast<size_t>(buffer->front) * sizeof(wchar_t);
  if (buffer->text && room >= kcpool::AdoptRoom()) {
    const uint32_t characters = static_cast<uint32_t>(buffer->capacity);
    void* block = kcpool::AdoptHeapBlock(pool, sub, storageOf(buffer), buffer->text, characters * sizeof(wchar_t));
    if (!block) return nullptr;
    *buffer = GVTextBuffer{};
    if (capacity) *capacity = characters;
    return static_cast<wchar_t*>(block);
  }
  const size_t characters = static_cast<size_t>(buffer->length) + 1;
  auto* block = static_cast<wchar_t*>(KcPoolAlloc(pool, characters * sizeof(wchar_t), sub));
  if (!block) return nullptr;
  if (buffer->text) memcpy(block, buffer->text, characters * sizeof(wchar_t));
  else block[0] = L'\0';
  KcTextBufFree(buffer);
  if (capacity) *capacity = static_cast<uint32_t>(characters);
  return block;
}

KCAPI void KcTextBufClear(GVTextBuffer* buffer) {
  if (!buffer) return;
  buffer->length = 0;
  if (buffer->text && buffer->capacity > 0) buffer->text[0] = L'\0';
}

KCAPI void KcTextBufFree(GVTextBuffer* buffer) {
  if (!buffer) return;
  KcDelete(storageOf(buffer));
  *buffer = GVTextBuffer{};
}
