// The client's text conversions and its list of multibyte names.
#include "kxoclclient/kxg_client_lists.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>

#include <kxcommon/kc_pool.h>

// Measures, allocates, then converts. The result excludes the terminator: "server-1" measures 9
// and returns 8. A 0 means either an empty text or a failure, and *out tells them apart: an empty
// copy or null.
int DupAsMultiByte(char** out, const wchar_t* text) {
  if (!out) return 0;
  *out = nullptr;
  if (!text) return 0;
  // The measure counts the terminator.
  const int measured = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (measured <= 0) return 0;
  const int n = measured - 1;
  auto* copy = static_cast<char*>(KcNew(static_cast<size_t>(n) + 1));
  if (!copy) return 0;
  // An empty text skips the second call and gets its terminator below. Otherwise the count must
  // match the measure, or the copy is dropped and *out stays null.
  if (n > 0 && WideCharToMultiByte(CP_ACP, 0, text, -1, copy, n + 1, nullptr, nullptr) != measured) {
    KcDelete(copy);
    return 0;
  }
  copy[n] = 0;
  *out = copy;
  return n;
}

// The reverse of DupAsMultiByte with the same contract. The measure counts wide characters, so the
// allocation multiplies by their size.
int DupAsWide(wchar_t** out, const char* text) {
  if (!out) return 0;
  *out = nullptr;
  if (!text) return 0;
  const int measured = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (measured <= 0) return 0;
  const int n = measured - 1;
  auto* copy = static_cast<wchar_t*>(KcNew((static_cast<size_t>(n) + 1) * sizeof(wchar_t)));
  if (!copy) return 0;
  if (n > 0 && MultiByteToWideChar(CP_ACP, 0, text, -1, copy, n + 1) != measured) {
    KcDelete(copy);
    return 0;
  }
  copy[n] = 0;
  *out = copy;
  return n;
}

KXGMultiByteStringList::KXGMultiByteStringList() : capacity(0), count(0), items(nullptr) {}

KXGMultiByteStringList::KXGMultiByteStringList(uint32_t entries) : KXGMultiByteStringList() { Reserve(entries); }

// Makes room for the source's items plus five, so 13 items give a capacity of 18. Null items are
// skipped, which would shift the later indexes.
KXGMultiByteStringList::KXGMultiByteStringList(const KXGStringList& source) : KXGMultiByteStringList() {
  Reserve(static_cast<uint32_t>(source.itemCount > 0 ? source.itemCount : 0) + 5);
  for (int32_t i = 0; i < source.itemCount; ++i) {
    const wchar_t* item = source.GetAt(i);
    if (item) AddWide(item, wcslen(item));
  }
}

KXGMultiByteStringList::~KXGMultiByteStringList() {
  Clear();
  KcDelete(items);
}

// Refuses a capacity below the count. The new array is made before the old one is freed, so a
// failed allocation leaves the list as it was.
bool KXGMultiByteStringList::Reserve(uint32_t entries) {
  if (entries < static_cast<uint32_t>(count)) return false;
  auto* grown = static_cast<char**>(KcHeapAlloc(sizeof(char*), entries ? entries : 1));
  if (!grown) return false;
  if (count > 0) memcpy(grown, items, count * sizeof(char*));
  KcDelete(items);
  items = grown;
  capacity = entries;
  return true;
}

// Frees the texts but keeps the array and its capacity for the next filling.
void KXGMultiByteStringList::Clear() {
  for (int32_t i = 0; i < count; ++i) {
    KcDelete(items[i]);
    items[i] = nullptr;
  }
  count = 0;
}

// Returns the new index, or -1 without changing the count. No terminator is written, so the text
// relies on KcNew giving zeroed memory.
int KXGMultiByteStringList::Add(const char* bytes, size_t length) {
  if (static_cast<uint32_t>(count) == capacity && !Reserve(capacity + 10)) return -1;
  auto* copy = static_cast<char*>(KcNew(length + 1));
  if (!copy) return -1;
  if (bytes && length) memcpy(copy, bytes, length);
  items[count] = copy;
  return count++;
}

// The limit counts bytes of the result and also sizes the buffer: "component" with 4 is kept as
// "comp".
int KXGMultiByteStringList::AddWide(const wchar_t* text, size_t limit) {
  if (static_cast<uint32_t>(count) == capacity && !Reserve(capacity + 12)) return -1;
  auto* copy = static_cast<char*>(KcNew(limit + 1));
  if (!copy) return -1;
  // wcstombs fills at most `limit` bytes; the buffer's last byte stays zero.
  if (text && limit) wcstombs(copy, text, limit);
  copy[limit] = 0;
  items[count] = copy;
  return count++;
}

const char* KXGMultiByteStringList::GetAt(int index) const {
  return index >= 0 && index < count ? items[index] : nullptr;
}
