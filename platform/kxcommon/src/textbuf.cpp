// Growable wide-text buffers over the global allocation.
#include "kxcommon/kc_textbuf.h"
#include "kxcommon/kc_pool.h"

#include <climits>
#include <cstring>

static_assert(sizeof(void*) != 4 || sizeof(GVTextBuffer) == 16, "the record is 16 bytes");

namespace {

constexpr int32_t kMinimumCapacity = 64;

bool consistent(const GVTextBuffer* b) {
  if (b->length < 0 || b->capacity < 0) return false;
  if (!b->text) return b->length == 0 && b->capacity == 0;
  return b->length < b->capacity;
}

// Makes room for `more` characters after the text; the terminator is counted apart.
int reserve(GVTextBuffer* b, size_t more) {
  const size_t needed = static_cast<size_t>(b->length) + more + 1;
  if (needed > static_cast<size_t>(INT32_MAX)) return KC_TEXTBUF_ENOMEM;
  if (needed <= static_cast<size_t>(b->capacity)) return KC_TEXTBUF_OK;
  size_t capacity = b->capacity < kMinimumCapacity ? kMinimumCapacity : b->capacity;
  while (capacity < needed) capacity = capacity > INT32_MAX / 2 ? INT32_MAX : capacity * 2;
  void* grown = KcHeapRealloc(b->text, capacity * sizeof(wchar_t));
  if (!grown) return KC_TEXTBUF_ENOMEM;
  b->text = static_cast<wchar_t*>(grown);
  b->capacity = static_cast<int32_t>(capacity);
  return KC_TEXTBUF_OK;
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
  void* grown = KcHeapRealloc(buffer->text, (static_cast<size_t>(capacity) + 1) * sizeof(wchar_t));
  if (!grown) return KC_TEXTBUF_ENOMEM;
  if (!buffer->text) static_cast<wchar_t*>(grown)[0] = L'\0';
  buffer->text = static_cast<wchar_t*>(grown);
  buffer->capacity = capacity + 1;
  return KC_TEXTBUF_OK;
}

KCAPI void KcTextBufClear(GVTextBuffer* buffer) {
  if (!buffer) return;
  buffer->length = 0;
  if (buffer->text && buffer->capacity > 0) buffer->text[0] = L'\0';
}

KCAPI void KcTextBufFree(GVTextBuffer* buffer) {
  if (!buffer) return;
  KcDelete(buffer->text);
  *buffer = GVTextBuffer{};
}
