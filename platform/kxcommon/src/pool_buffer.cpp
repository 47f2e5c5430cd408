// Texts that grow in a pool, as describe requests and modify texts are built.
#include <cwchar>

#include "kxcommon/kc_pool.h"

namespace {

int Append(KCPOOL pool, KCSUBPOOL sub, wchar_t** buffer, int* used, int* capacity, const wchar_t* text, size_t length) {
  if (!pool || !buffer || !used || !capacity) return 0;
  if (!*buffer) *used = *capacity = 0;
  if (*used < 0 || *capacity < 0 || (*buffer && *used >= *capacity)) return 0;
  const size_t needed = static_cast<size_t>(*used) + length + 1;
  if (needed > 0x3FFFFFFF) return 0;
  if (!*buffer || needed > static_cast<size_t>(*capacity)) {
    size_t room = static_cast<size_t>(*capacity) * 2;
    if (room < needed) room = needed;
    if (room < 256) room = 256;
    auto* grown = static_cast<wchar_t*>(KcPoolRealloc(pool, *buffer, room * sizeof(wchar_t), sub));
    if (!grown) return 0;
    if (!*buffer) grown[0] = L'\0';
    *buffer = grown;
    *capacity = static_cast<int>(room);
  }
  wmemcpy(*buffer + *used, text, length);
  *used += static_cast<int>(length);
  (*buffer)[*used] = L'\0';
  return 1;
}

}  // namespace

KCAPI int KcBufAppendString(KCPOOL pool, KCSUBPOOL sub, wchar_t** buffer, int* used, int* capacity,
                            const wchar_t* text) {
  return Append(pool, sub, buffer, used, capacity, text ? text : L"", text ? wcslen(text) : 0);
}

KCAPI int KcBufAppendChar(KCPOOL pool, KCSUBPOOL sub, wchar_t** buffer, int* used, int* capacity, wchar_t character) {
  return Append(pool, sub, buffer, used, capacity, &character, 1);
}
